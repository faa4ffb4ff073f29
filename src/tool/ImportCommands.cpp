// brimlo-tool import: "Fotos übernehmen" for scripts.
#include "common/Errors.h"
#include "common/FileNames.h"
#include "platform/AppFolders.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettingsFile.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"
#include "workflows/PhotoImport.h"
#include "workflows/PhotoImportRun.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

namespace lumo::tool {

namespace {

// The album folder the program would take: the one of the user's settings, else the
// pictures folder.
QString DefaultAlbumFolder() {
    try {
        const QString file = LocateSettingsFile(QStringLiteral("brimlo"));
        // The settings are read only when the located path is an existing file. An empty album
        // entry also falls back to the pictures folder below.
        if (QFileInfo(file).isFile()) {
            TUserSettingsFile settings(file);
            const QString folder = settings.readString(QString::fromLatin1(keys::AlbumsDir.section),
                                                       QString::fromLatin1(keys::AlbumsDir.key), QString());
            if (!folder.isEmpty())
                return folder;
        }
    } catch (const ELumoError&) {
        // No settings file to be found: the pictures folder as for a first start.
    }
    return PicturesFolder();
}

// Configures a TPhotoImport from the options, prints its texts and target folder, then runs the
// copy job in a local event loop. Each photo gets one line, and the counters come at the end.
int RunImport(const QStringList& raw) {
    const TToolArgs args(
        raw,
        {QStringLiteral("to"), QStringLiteral("since"), QStringLiteral("taken"), QStringLiteral("addition")},
        {QStringLiteral("no-rename")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau ein Quellordner erwartet."));
    std::optional<QDate> since;
    if (const auto s = args.value(QStringLiteral("since"))) {
        // --since must be an ISO date such as 2020-05-31; any date QDate rejects is a usage error.
        const QDate day = QDate::fromString(*s, Qt::ISODate);
        if (!day.isValid())
            return UsageError(QStringLiteral("--since erwartet ein Datum JJJJ-MM-TT."));
        since = day;
    }
    TImportNaming naming;
    // Renaming is on unless --no-rename is given, and the addition defaults to "a".
    naming.rename = !args.flag(QStringLiteral("no-rename"));
    naming.addition = args.value(QStringLiteral("addition")).value_or(QStringLiteral("a"));
    if (const auto taken = args.value(QStringLiteral("taken"))) {
        // suffix, skip and overwrite map to the three tk_ values. Without --taken, naming.taken
        // keeps the default of TImportNaming.
        if (*taken == u"suffix")
            naming.taken = tk_Addition;
        else if (*taken == u"skip")
            naming.taken = tk_Skip;
        else if (*taken == u"overwrite")
            naming.taken = tk_Overwrite;
        else
            return UsageError(QStringLiteral("--taken erwartet suffix, skip oder overwrite."));
    }
    // Making the source absolute lets relative arguments work. The trailing separator lets source
    // names be appended directly when failures are printed.
    const QString source = IncludeTrailingSeparator(
        QFileInfo(QDir::fromNativeSeparators(args.positional().front())).absoluteFilePath());
    if (!QFileInfo(source).isDir()) {
        PrintError(NativePath(source) + QStringLiteral("\rQuellordner existiert nicht."));
        return kExitFailed;
    }

    // The import is set up in this order: the since date, then activation with the album and
    // source folders, then the naming. Its texts and its job are read only after all three.
    TPhotoImport import;
    import.SetSince(since);
    // Without --to the album folder comes from DefaultAlbumFolder, meaning the settings entry or
    // else the pictures folder.
    const auto to = args.value(QStringLiteral("to"));
    import.Activate(to ? QFileInfo(QDir::fromNativeSeparators(*to)).absoluteFilePath() : DefaultAlbumFolder(),
                    source);
    import.SetNaming(naming);
    PrintLine(import.CountText());
    PrintLine(import.CopyText());
    TPhotoImportJob job = import.Job();
    PrintLine(QStringLiteral("Zielordner: ") + NativePath(job.targetFolder));
    // With nothing to copy, the run is not started. The zero counters are printed and the command
    // succeeds.
    if (job.picts.isEmpty()) {
        PrintLine(QStringLiteral("0 kopiert, 0 übersprungen, 0 fehlgeschlagen"));
        return kExitOk;
    }
    // Asked for on the command line: names taken are overwritten without a question. Else
    // the question keeps the existing file (its default answer).
    job.overwriteWithoutAsking = naming.rename && naming.taken == tk_Overwrite;

    TPhotoImportRun run(job);
    int skipped = 0;
    // Names the plan leaves out are printed and counted as skipped. They are added to the
    // per-photo skips counted below.
    QObject::connect(&run, &TPhotoImportRun::PlanReady, [&] {
        for (const QString& name : run.LeftOut()) {
            PrintLine(QStringLiteral("übersprungen: ") + name);
            ++skipped;
        }
    });
    // The index of PhotoDone selects the item from Items(), which gives both source and target
    // name.
    QObject::connect(&run, &TPhotoImportRun::PhotoDone, [&](int index, TImportResult result) {
        const TImportItem& item = run.Items()[size_t(index)];
        switch (result) {
        case ir_Copied:
            PrintLine(QStringLiteral("kopiert: ") + item.sourceName + QStringLiteral(" -> ") +
                      NativePath(job.targetFolder + item.targetName));
            break;
        case ir_Skipped:
            PrintLine(QStringLiteral("übersprungen: ") + item.sourceName);
            ++skipped;
            break;
        case ir_Failed:
            PrintLine(QStringLiteral("fehlgeschlagen: ") + item.sourceName);
            // The newest entry of FailureReasons() is taken as the reason for this photo.
            PrintError(NativePath(job.sourceFolder + item.sourceName) + QStringLiteral("\rnicht kopiert: ") +
                       run.FailureReasons().back());
            break;
        }
    });
    QEventLoop loop;
    QObject::connect(&run, &TPhotoImportRun::Finished, &loop, &QEventLoop::quit);
    run.Start();
    // As with export, the loop is entered only if the run is still going after Start(), so a run
    // that finished at once cannot leave exec() waiting.
    if (run.Running())
        loop.exec();
    PrintLine(QStringLiteral("%1 kopiert, %2 übersprungen, %3 fehlgeschlagen")
                  .arg(run.Copied())
                  .arg(skipped)
                  .arg(run.Failed().size()));
    // The command fails when the target folder could not be made or when any photo failed. Skips
    // alone do not fail it.
    return run.End() == TImportEnd::FolderFailed || !run.Failed().isEmpty() ? kExitFailed : kExitOk;
}

} // namespace

// Registers the "import" command with its usage line, its help text and RunImport.
std::vector<TToolCommand> ImportCommands() {
    return {
        {QStringLiteral("import"),
         QStringLiteral("import QUELLORDNER [--to ALBUMORDNER] [--since JJJJ-MM-TT] [--no-rename] "
                        "[--taken suffix|skip|overwrite] [--addition TEXT]"),
         QStringLiteral(
             "übernimmt die JPG-Bilder eines Ordners (Speicherkarte, Kamera) wie \"Fotos übernehmen\" in den "
             "Ordner Jahr/Monat/Tag des ältesten Bildes unter dem Albumordner (ohne --to der der "
             "Einstellungen), "
             "benannt nach Aufnahmezeit (sonst Dateidatum); --since nur ab diesem Tag geänderte Bilder; bei "
             "vergebenen Namen --taken suffix (Zusatz --addition, vorgegeben \"a\", sonst _001), skip (nicht "
             "übernehmen) oder overwrite (ohne Rückfrage überschreiben); mit --no-rename bleiben vorhandene "
             "Dateien erhalten; je Bild eine Zeile (kopiert, übersprungen, fehlgeschlagen), am Ende die "
             "Zähler"),
         RunImport},
    };
}

} // namespace lumo::tool
