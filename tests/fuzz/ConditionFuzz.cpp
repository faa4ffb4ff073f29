// Fuzz target: condition text is compiled and, when it compiles, evaluated against a
// small record. Neither may crash, whatever the text.
#include "common/Errors.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/SectEU.h"
#include "settings/IniSection.h"

#include <cstdint>

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TCompiledCondition c = CompileCondition(text, PictureSearchEnvironment());
    if (!c.root)
        return 0;
    static TIniSection record = [] {
        TIniSection s;
        s.SetKWSectionLines({QStringLiteral("T=Urlaub am See (2017)"), QStringLiteral("K=Gabi; Rom"),
                             QStringLiteral("R=4"), QStringLiteral("C=x=\"a\"+\"b\""),
                             QStringLiteral("DO=20170523")});
        return s;
    }();
    TSectEU sect;
    sect.SetName(QStringLiteral("IMG_0001 (Rom).jpg"));
    sect.setSection(&record);
    try {
        c.root->evaluate(sect);
        c.root->boolValue();
        c.root->ExpressionString();
    } catch (const ELumoError&) {
    }
    return 0;
}
