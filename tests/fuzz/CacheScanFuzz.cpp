// Fuzz target: the input is a metadata cache file. Wherever the fast reading of the file's
// bytes gives an answer, it must be the answer of the INI store for every condition here;
// otherwise the program aborts, which the fuzzer reports.
#include "common/Errors.h"
#include "common/MsgBoxScripted.h"
#include "search/CacheScan.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "settings/IniStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const texts[] = {
        "'Gabi' in K",
        "'Gabi' in K and R>=3",
        "'GABI' in (K).ToUpper",
        "'Gabi' in __",
        "'K=Gabi' in __",
        "'ö' in T or 'a' in _K",
        "not 'Gabi' in K",
        "F = 'a.jpg'",
        "'[' in C",
        "'\r' in __",
        "_ = 'a.jpg' or 'Gabi' in _",
        "R > 1",
        "'a' in __ and 'Gab' in K",
    };
    static std::vector<std::unique_ptr<TOperand>> conditions = [] {
        std::vector<std::unique_ptr<TOperand>> list;
        for (const char* text : texts)
            list.push_back(CompileCondition(QString::fromUtf8(text), PictureSearchEnvironment()).root);
        return list;
    }();
    static TScopedScriptedMsgBox quiet;

    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TIniStream store;
    store.SetEncoding(TIniEncoding::UTF8);
    store.LoadFromBytes(file);
    for (size_t i = 0; i < conditions.size(); ++i) {
        TOperand& condition = *conditions[i];
        try {
            const auto fast = MatchingCacheRecords(file, condition);
            if (fast && *fast != MatchingStoreRecords(store, condition)) {
                fprintf(stderr, "the fast reading differs from the store for %s\n", texts[i]);
                abort();
            }
        } catch (const ELumoError&) {
        }
    }
    return 0;
}
