// brimlo-tool export: the export of "Beste Bilder exportieren" for scripts.
#include "albums/ExportFormats.h"
#include "albums/ExportRun.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>

namespace lumo::tool {

namespace {

// Parses the export options into a TExportJob, runs a TExportRun inside a local event loop, and
// prints one line per reported picture plus the final counters. Usage errors return before any
// file is touched.
int RunExport(const QStringList& raw) {
    // The first list names the options read with value(); the second names --overwrite, which is
    // read with flag().
    const TToolArgs args(
        raw, {QStringLiteral("to"), QStringLiteral("format"), QStringLiteral("max"), QStringLiteral("type")},
        {QStringLiteral("overwrite")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Mindestens ein Bild erwartet."));
    const auto to = args.value(QStringLiteral("to"));
    if (!to)
        return UsageError(QStringLiteral("--to ZIELORDNER fehlt."));
    const auto format = args.value(QStringLiteral("format"));
    const auto max = args.value(QStringLiteral("max"));
    // Exactly one of --format and --max must be given. Giving both is refused, and so is giving
    // neither.
    if (format.has_value() == max.has_value())
        return UsageError(QStringLiteral("Entweder --format N oder --max BREITExHÖHE angeben."));

    TExportJob job;
    if (format) {
        bool ok = false;
        const int index = format->toInt(&ok);
        // Anything that is not a number is refused, as are indices below zero and indices from
        // kExportUserBox upward. Own sizes go through --max instead.
        if (!ok || index < 0 || index >= kExportUserBox)
            return UsageError(
                QStringLiteral("--format erwartet 0 bis 4 (für eigene Maße --max BREITExHÖHE)."));
        // The kExportUnchanged index leaves job.box unset, so the pictures are copied as they are.
        // Every other index takes its box from the ExportFormats table.
        if (index != kExportUnchanged)
            job.box = ExportFormats()[size_t(index)].box;
    } else {
        // Each side must have one to five digits, and a zero side is refused by the check below.
        // For example, "800x600" becomes QSize(800, 600), while "0x600", "800X600" and "800 x 600"
        // are all usage errors.
        static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
        const auto m = size.match(*max);
        if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(2).toInt() < 1)
            return UsageError(QStringLiteral("--max erwartet BREITExHÖHE, etwa 800x600."));
        job.box = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    if (const auto type = args.value(QStringLiteral("type"))) {
        static const QStringList types = {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("gif"),
                                          QStringLiteral("bmp")};
        if (!types.contains(*type))
            return UsageError(QStringLiteral("--type erwartet jpg, png, gif oder bmp."));
        // This check relies on job.box having been set above. It refuses --type together with the
        // unchanged format, because a plain copy keeps its own file type.
        if (!job.box)
            return UsageError(
                QStringLiteral("--type gilt nur für verkleinerte Bilder, nicht für --format 0."));
        job.targetSuffix = *type;
    }
    // The target is given forward slashes and a trailing separator, so that file names can be
    // appended to it. The folder must already exist; it is not created here.
    const QString folder = IncludeTrailingSeparator(QDir::fromNativeSeparators(*to));
    if (!QFileInfo(folder).isDir()) {
        PrintError(NativePath(folder) + QStringLiteral("\rZielordner existiert nicht."));
        return kExitFailed;
    }
    job.targetFolder = folder;
    // The sources are appended in the order of the positional arguments. This is why the index of
    // a report below can pick the argument as the user typed it.
    for (const QString& source : args.positional())
        job.sources << QDir::fromNativeSeparators(source);

    // The overwrite questions of the run: printed, and answered as the command line says.
    const TScopedAnswer answer(args.flag(QStringLiteral("overwrite")) ? mr_Yes : mr_No);
    TExportRun run(job);
    int written = 0, skipped = 0, failed = 0;
    // The handler captures the counters by reference, which is fine because the run and the loop
    // both end before this function returns.
    QObject::connect(&run, &TExportRun::PictureReported,
                     [&](int index, TExportResult result, const QString& file) {
                         const QString& source = args.positional()[index];
                         switch (result) {
                         case er_Done:
                             // A picture reported as done without a target file counts as skipped,
                             // not as written.
                             if (file.isEmpty()) {
                                 PrintLine(QStringLiteral("übersprungen: ") + source);
                                 ++skipped;
                             } else {
                                 PrintLine(QStringLiteral("exportiert: ") + NativePath(file));
                                 ++written;
                             }
                             break;
                         case er_Skipped:
                         // A cancel-all report is counted as a skip for that picture, just like a
                         // plain skip.
                         case er_CancelAll:
                             PrintLine(QStringLiteral("übersprungen: ") + source);
                             ++skipped;
                             break;
                         case er_Failed:
                             PrintLine(QStringLiteral("fehlgeschlagen: ") + source);
                             ++failed;
                             break;
                         }
                     });
    // Finished quits the loop. Checking Running() after Start() keeps exec() from being entered
    // when the run already finished inside Start(): its Finished would have fired before the loop
    // ran, and exec() would then never return.
    QEventLoop loop;
    QObject::connect(&run, &TExportRun::Finished, &loop, &QEventLoop::quit);
    run.Start();
    if (run.Running())
        loop.exec();
    PrintLine(QStringLiteral("%1 exportiert, %2 übersprungen, %3 fehlgeschlagen")
                  .arg(written)
                  .arg(skipped)
                  .arg(failed));
    // Skips do not fail the command. Only a failed picture or a run that ended with CopyFailed
    // gives kExitFailed.
    return failed > 0 || run.End() == TExportEnd::CopyFailed ? kExitFailed : kExitOk;
}

} // namespace

// Registers the "export" command with its usage line, its German help text and RunExport as its
// handler.
std::vector<TToolCommand> ExportCommands() {
    return {
        {QStringLiteral("export"),
         QStringLiteral(
             "export BILD… --to ZIELORDNER (--format N | --max BREITExHÖHE) [--type jpg|png|gif|bmp] "
             "[--overwrite]"),
         QStringLiteral(
             "exportiert Bilder wie \"Beste Bilder exportieren\" in einen vorhandenen Ordner: --format 0 "
             "kopiert unverändert, 1 bis 4 verkleinert auf 1920x1080, 1600x1200, 2400x1800 oder 800x600, "
             "--max auf eigene Maße (nie vergrößert); --type speichert verkleinerte Bilder in diesem "
             "Format; vorhandene Ziele werden nur mit --overwrite ersetzt (sonst übersprungen), ein Bild "
             "nie durch sich selbst; je Bild eine Zeile (exportiert, übersprungen, fehlgeschlagen), am Ende "
             "die Zähler"),
         RunExport},
    };
}

} // namespace lumo::tool
