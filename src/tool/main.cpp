#include "common/ProgramInfo.h"
#include "tool/ToolCommand.h"

#include <QGuiApplication>

using namespace lumo;
using namespace lumo::tool;

namespace {

void PrintHelp() {
    PrintLine(QStringLiteral("brimlo-tool – Befehlszeilenbegleiter von ") + ProgramInfo().caption());
    PrintLine(QString());
    PrintLine(QStringLiteral("Aufruf: brimlo-tool BEFEHL [OPTIONEN] [ARGUMENTE]"));
    PrintLine(QString());
    PrintLine(QStringLiteral("  --version    gibt die Programmversion aus"));
    PrintLine(QStringLiteral("  --help       zeigt diese Hilfe"));
    if (!ToolCommands().empty()) {
        PrintLine(QString());
        PrintLine(QStringLiteral("Befehle:"));
        for (const auto& c : ToolCommands()) {
            PrintLine(QStringLiteral("  ") + c.usage);
            PrintLine(QStringLiteral("      ") + c.summary);
        }
    }
    PrintLine(QString());
    PrintLine(
        QStringLiteral("Ergebnisse erscheinen auf der Standardausgabe, eines je Zeile; Meldungen auf der "
                       "Fehlerausgabe."));
    PrintLine(
        QStringLiteral("Rückgabewert: 0 Erfolg, 1 Vorgang fehlgeschlagen, 2 falscher Aufruf (bei eval auch: "
                       "Bedingung nicht übersetzbar), 3 Bedingung nicht auswertbar (eval)."));
}

// Qt's own remarks (fonts, runtime folders) are no concern of the tool's callers.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        PrintError(message);
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietQtMessages);
    // Text thumbnails need fonts, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InitProgramInfo(QCoreApplication::applicationFilePath(), BuiltVersionText());

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return UsageError(QStringLiteral("Kein Befehl angegeben."));
    const QString first = args.takeFirst();
    if (first == u"--version") {
        PrintLine(ProgramInfo().caption());
        return kExitOk;
    }
    if (first == u"--help" || first == u"-h" || first == u"help") {
        PrintHelp();
        return kExitOk;
    }
    for (const auto& c : ToolCommands())
        if (c.name == first)
            return c.run(args);
    return UsageError(QStringLiteral("Unbekannter Befehl: ") + first);
}
