// brimlo-tool copy: the copy service for scripts.
#include "common/Errors.h"
#include "common/FileNames.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"
#include "workflows/FileHandler.h"

#include <QDir>
#include <QFileInfo>

namespace lumo::tool {

namespace {

int RunCopy(const QStringList& raw) {
    const TToolArgs args(raw, {QStringLiteral("option")}, {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    bool ok = true;
    const int option = args.value(QStringLiteral("option")).value_or(QStringLiteral("0")).toInt(&ok);
    if (!ok || option < 0 || option > 6 || option == 5)
        return UsageError(QStringLiteral("--option erwartet 0, 1, 2, 3, 4 oder 6."));
    if (args.positional().size() < 2)
        return UsageError(QStringLiteral("Mindestens eine Quelldatei und ein Zielordner erwartet."));
    QStringList sources = args.positional();
    const QString folder = IncludeTrailingSeparator(QDir::fromNativeSeparators(sources.takeLast()));

    TFileHandler& handler = TFileHandler::Instance();
    handler.PushCountersAndClear();
    try {
        handler.ForceDirectories(folder);
    } catch (const ELumoError& e) {
        PrintError(e.Message());
        return kExitFailed;
    }
    int failed = 0;
    TSuccess last = tc_fail;
    const auto connection = QObject::connect(&handler, &TFileHandler::OnFileCopyEnd,
                                             [&last](TSuccess success) { last = success; });
    for (const QString& given : sources) {
        const QString source = QDir::fromNativeSeparators(given);
        last = tc_fail;
        const int result = handler.CopyFile(source, folder + ExtractFileName(source), std::nullopt, option);
        if (result == cr_Failed) {
            PrintLine(QStringLiteral("fehlgeschlagen: ") + given);
            ++failed;
        } else if (last == tc_success) {
            PrintLine(QStringLiteral("kopiert: ") + given);
        } else {
            PrintLine(QStringLiteral("übersprungen: ") + given);
        }
        if (result == cr_CancelAll)
            break;
    }
    QObject::disconnect(connection);
    PrintLine(QStringLiteral("%1 kopiert (%2 Bytes), %3 übersprungen (%4 Bytes), %5 fehlgeschlagen")
                  .arg(handler.FilesCopied())
                  .arg(handler.BytesCopied())
                  .arg(handler.FilesSkipped())
                  .arg(handler.BytesSkipped())
                  .arg(failed));
    handler.PopCounters();
    return failed > 0 ? kExitFailed : kExitOk;
}

} // namespace

std::vector<TToolCommand> CopyCommands() {
    return {
        {QStringLiteral("copy"), QStringLiteral("copy QUELLE… ZIELORDNER [--option 0|1|2|3|4|6]"),
         QStringLiteral(
             "kopiert Dateien wie das Programm in einen Ordner (wird angelegt) und behält ihre "
             "Änderungszeit; "
             "Option 0 fragt bei vorhandenem Ziel (ohne Eingabe: nein), 1 überschreibt, 2 überspringt, 3 und "
             "4 "
             "vergleichen und fragen bei neuerem oder anders großem Ziel, 6 vergleicht und überschreibt "
             "alles "
             "Ungleiche; je Datei eine Zeile (kopiert, übersprungen, fehlgeschlagen), am Ende die Zähler"),
         RunCopy},
    };
}

} // namespace lumo::tool
