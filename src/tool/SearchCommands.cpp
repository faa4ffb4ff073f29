// brimlo-tool eval: try a condition on one record before searching a collection.
#include "common/Errors.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/SectEU.h"
#include "settings/IniSection.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

namespace lumo::tool {

namespace {

constexpr int kExitEvaluation = 3;

int RunEval(const QStringList& raw) {
    const TToolArgs args(raw, {QStringLiteral("name")}, {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Keine Bedingung angegeben."));
    const QString condition = args.positional().front();
    TIniSection record;
    record.SetKWSectionLines(args.positional().mid(1));
    TCompiledCondition compiled = CompileCondition(condition, PictureSearchEnvironment());
    if (!compiled.root) {
        PrintError(compiled.error.isEmpty() ? QStringLiteral("Die Bedingung ist leer.") : compiled.error);
        return kExitUsage;
    }
    PrintLine(compiled.correctedString);
    TSectEU sect;
    sect.SetName(args.value(QStringLiteral("name")).value_or(QString()));
    sect.setSection(&record);
    try {
        compiled.root->evaluate(sect);
        PrintLine(compiled.root->boolValue() ? QStringLiteral("true") : QStringLiteral("false"));
    } catch (const ELumoError& e) {
        PrintError(e.Message());
        return kExitEvaluation;
    }
    return kExitOk;
}

} // namespace

std::vector<TToolCommand> SearchCommands() {
    return {
        {QStringLiteral("eval"), QStringLiteral("eval BEDINGUNG [--name NAME] [SCHLÜSSEL=WERT…]"),
         QStringLiteral("übersetzt eine Suchbedingung, gibt ihre Normalform aus und wertet sie für einen Datensatz "
                        "aus (true/false); Fehler beim Übersetzen: Rückgabewert 2, beim Auswerten: 3"),
         RunEval},
    };
}

} // namespace lumo::tool
