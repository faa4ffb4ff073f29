// brimlo-tool filetypes: which picture types open with the program by default, and making it
// the default or taking that back, as the page "Dateitypen" of the options does.
#include "common/ProgramInfo.h"
#include "platform/XdgFileTypes.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

namespace lumo::tool {

namespace {

// Without --register or --unregister this only reports the state of each extension. With one of
// them it changes the association first and then reports.
int RunFileTypes(const QStringList& raw) {
    const TToolArgs args(raw, {}, {QStringLiteral("register"), QStringLiteral("unregister")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    const bool doRegister = args.flag(QStringLiteral("register"));
    const bool doUnregister = args.flag(QStringLiteral("unregister"));
    // The two flags exclude each other.
    if (doRegister && doUnregister)
        return UsageError(QStringLiteral("Nur eines von --register und --unregister."));
    QStringList extensions;
    // Each argument is lower-cased and loses one leading dot, so ".JPG" becomes "jpg". It must
    // then be one of RegistrableExtensions().
    for (QString ext : args.positional()) {
        ext = ext.toLower();
        if (ext.startsWith(u'.'))
            ext.remove(0, 1);
        // The loop stops at the first unknown extension, so extensions.size() equals the index of
        // the current argument. The error therefore quotes that argument exactly as typed, for
        // example ".XYZ".
        if (!RegistrableExtensions().contains(ext))
            return UsageError(QStringLiteral("Unbekannte Endung: %1 (möglich: %2)")
                                  .arg(args.positional().at(extensions.size()),
                                       RegistrableExtensions().join(QStringLiteral(", "))));
        extensions << ext;
    }
    // A change needs explicit extensions, while a plain listing without any shows all registrable
    // ones.
    if ((doRegister || doUnregister) && extensions.isEmpty())
        return UsageError(QStringLiteral("Mindestens eine Endung erwartet."));
    if (extensions.isEmpty())
        extensions = RegistrableExtensions();

    // The desktop entry starts the program beside this companion.
    TXdgFileTypes types(QStringLiteral("brimlo.desktop"),
                        ProgramInfo().programFolder + QStringLiteral("brimlo"));
    int status = kExitOk;
    // A failure on one extension is reported and sets the failing status, but the remaining
    // extensions are still processed.
    for (const QString& ext : extensions) {
        if ((doRegister && !types.Register(ext)) || (doUnregister && !types.Unregister(ext))) {
            PrintError(QStringLiteral("Die Zuordnung von .%1 konnte nicht geändert werden.").arg(ext));
            status = kExitFailed;
        }
    }
    // The state is read again after the changes, so the lines show the result for every extension,
    // including the ones whose change failed.
    for (const QString& ext : extensions)
        PrintLine(u'.' + ext +
                  (types.IsRegistered(ext) ? QStringLiteral(" registriert")
                                           : QStringLiteral(" nicht registriert")));
    return status;
}

} // namespace

std::vector<TToolCommand> FileTypeCommands() {
    return {
        {QStringLiteral("filetypes"), QStringLiteral("filetypes [--register | --unregister] [ENDUNG…]"),
         QStringLiteral(
             "zeigt, ob Bilder der Endungen (ohne Angabe: jpg, jpeg, gif, bmp, png, emf, wmf) "
             "für den Benutzer standardmäßig mit dem Programm geöffnet werden; mit --register wird "
             "es dafür zum Standardprogramm, mit --unregister wird das Programm, das es vorher "
             "war, wieder Standardprogramm"),
         RunFileTypes},
    };
}

} // namespace lumo::tool
