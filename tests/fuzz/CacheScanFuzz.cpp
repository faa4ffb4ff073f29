// Fuzz target: the input is a metadata cache file. Wherever the fast reading of the file's
// bytes gives an answer, it must be the answer of the INI store for every condition here,
// matches or error alike; otherwise the program aborts, which the fuzzer reports.
#include "common/Errors.h"
#include "common/MsgBoxScripted.h"
#include "search/CacheScan.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "settings/IniStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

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
        // evaluation may fail on some records
        "K.Matches(T) and 'Gabi' in K",
        "(R * 1000000) > 0 and 'Gabi' in K",
        "K.Mid(R, 2) = 'ab' or 'Gabi' in T",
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
        std::optional<QStringList> fast;
        QString fastError;
        try {
            fast = MatchingCacheRecords(file, condition);
        } catch (const ELumoError& e) {
            fastError = e.Message();
        }
        if (!fast && fastError.isEmpty())
            continue; // not in the plain form: the store reads it
        QStringList slow;
        QString slowError;
        try {
            slow = MatchingStoreRecords(store, condition);
        } catch (const ELumoError& e) {
            slowError = e.Message();
        }
        if (fastError != slowError || (fast && *fast != slow)) {
            fprintf(stderr, "the fast reading differs from the store for %s\n", texts[i]);
            abort();
        }
    }
    return 0;
}
