// brimlo-tool overview: the overview sheets of a folder, printed into a PDF file.
#include "catalogue/FolderListing.h"
#include "catalogue/PicList.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "print/OverviewPrint.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QDir>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>

namespace lumo::tool {

namespace {

int RunOverview(const QStringList& raw) {
    const TToolArgs args(raw,
                         {QStringLiteral("pdf"), QStringLiteral("per-line"), QStringLiteral("margin"),
                          QStringLiteral("tape"), QStringLiteral("dpi")},
                         {QStringLiteral("alternate"), QStringLiteral("stretch")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau ein Ordner erwartet."));
    const auto pdf = args.value(QStringLiteral("pdf"));
    if (!pdf)
        return UsageError(QStringLiteral("--pdf DATEI fehlt."));
    TOverviewSettings settings;
    bool ok = true;
    settings.perLine = args.value(QStringLiteral("per-line")).value_or(QStringLiteral("6")).toInt(&ok);
    if (!ok || settings.perLine < 1 || settings.perLine > 50)
        return UsageError(QStringLiteral("--per-line erwartet eine Zahl von 1 bis 50."));
    if (const auto margin = args.value(QStringLiteral("margin"))) {
        // Either decimal separator: scripts write a point, German users a comma.
        QString text = *margin;
        const auto cm = ParseMarginCm(text.replace(u'.', QLocale().decimalPoint()));
        if (!cm || *cm < 0) {
            PrintError(QStringLiteral("Fehlerhafte Angabe der Heftrandbreite"));
            return kExitFailed;
        }
        settings.marginCm = *cm;
    }
    settings.tapeName = args.value(QStringLiteral("tape")).value_or(settings.tapeName);
    settings.alternate = args.flag(QStringLiteral("alternate"));
    settings.stretch34 = args.flag(QStringLiteral("stretch"));
    const int dpi = args.value(QStringLiteral("dpi")).value_or(QStringLiteral("300")).toInt(&ok);
    if (!ok || dpi < 72 || dpi > 1200)
        return UsageError(QStringLiteral("--dpi erwartet eine Zahl von 72 bis 1200."));

    const QString folder = args.positional().front();
    if (!QDir(folder).exists()) {
        PrintError(QStringLiteral("Den Ordner \"%1\" gibt es nicht.").arg(folder));
        return kExitFailed;
    }
    TPicList list;
    LoadPicturesOfFolder(QDir(folder).absolutePath(), list);
    if (list.Count() == 0) {
        PrintError(QStringLiteral("Der Ordner \"%1\" enthält keine Bilder.").arg(folder));
        return kExitFailed;
    }
    QStringList files;
    for (int i = 0; i < list.Count(); ++i)
        files << list.Pictures(i).FFileName;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(dpi);
    try {
        const int pages = PrintOverview(
            printer, OverviewContentOf(files, settings, NativePath(QDir(folder).absolutePath())));
        PrintLine(QStringLiteral("%1 Bilder auf %2 Seiten: %3").arg(files.size()).arg(pages).arg(*pdf));
    } catch (const ELumoError& e) {
        PrintError(e.Message());
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

std::vector<TToolCommand> PrintCommands() {
    return {
        {QStringLiteral("overview"),
         QStringLiteral(
             "overview ORDNER --pdf DATEI [--per-line N] [--margin CM] [--tape NAME] [--alternate] "
             "[--stretch] [--dpi N]"),
         QStringLiteral(
             "druckt die Übersichtsblätter eines Ordners (Bilder mit Datum aus dem Dateinamen) in eine "
             "PDF-Datei, A4, 300 dpi, wenn nicht angegeben"),
         RunOverview},
    };
}

} // namespace lumo::tool
