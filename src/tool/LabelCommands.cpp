// brimlo-tool labels: pictures on a label sheet, printed into a PDF file.
#include "common/Errors.h"
#include "print/LabelSheet.h"
#include "print/OverviewPrint.h"
#include "print/PdfOutput.h"
#include "print/PrintUnits.h"
#include "settings/Ini.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace lumo::tool {

namespace {

// Loads a label form from the forms file, places the pictures on its labels and paints one A4 page
// into a PDF at the requested resolution.
int RunLabels(const QStringList& raw) {
    const TToolArgs args(raw, {QStringLiteral("pdf"), QStringLiteral("forms"), QStringLiteral("dpi")},
                         {QStringLiteral("list"), QStringLiteral("all")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    // Without --forms, LabelFormsFile() is used. When that is empty, the error names
    // InstalledLabelFormsFile() instead, so the message always shows a path.
    const QString formsFile = args.value(QStringLiteral("forms")).value_or(LabelFormsFile());
    if (formsFile.isEmpty() || !QFileInfo::exists(formsFile)) {
        PrintError(QStringLiteral("Die Datei mit den Etikettenformaten \"%1\" fehlt.")
                       .arg(formsFile.isEmpty() ? InstalledLabelFormsFile() : formsFile));
        return kExitFailed;
    }
    TIni forms(formsFile, TIniEncoding::UTF8, &TIni::IgnoreOnErrorEncoding, false);
    // --list returns before the picture and --pdf checks, so it needs neither.
    if (args.flag(QStringLiteral("list"))) {
        for (const QString& name : LabelFormNames(forms))
            PrintLine(name);
        return kExitOk;
    }
    if (args.positional().size() < 2)
        return UsageError(QStringLiteral("Ein Etikettenformat und mindestens ein Bild erwartet."));
    const auto pdf = args.value(QStringLiteral("pdf"));
    if (!pdf)
        return UsageError(QStringLiteral("--pdf DATEI fehlt."));
    bool ok = true;
    // The resolution defaults to 300 and must lie between 72 and 1200.
    const int dpi = args.value(QStringLiteral("dpi")).value_or(QStringLiteral("300")).toInt(&ok);
    if (!ok || dpi < 72 || dpi > 1200)
        return UsageError(QStringLiteral("--dpi erwartet eine Zahl von 72 bis 1200."));
    const QString form = args.positional().front();
    // An unknown form name is reported with the forms file before LoadForm is tried.
    if (!LabelFormNames(forms).contains(form)) {
        PrintError(
            QStringLiteral("Das Etikettenformat \"%1\" gibt es in \"%2\" nicht.").arg(form, formsFile));
        return kExitFailed;
    }
    TEtiPage sheet;
    // Any problem reported by LoadForm stops the command, and all of the problems are printed
    // together.
    const QStringList problems = sheet.LoadForm(forms, form, formsFile);
    if (!problems.isEmpty()) {
        PrintError(problems.join(u'\r'));
        return kExitFailed;
    }
    // The pictures go onto the labels in order; with --all they repeat until every label has one.
    const QStringList pictures = args.positional().mid(1);
    // With --all, every label gets a picture, cycling through them. For example, 3 pictures on 8
    // labels give 0,1,2,0,1,2,0,1. Without --all, surplus pictures are dropped. The modulo is
    // never by zero, because at least two positional arguments were required.
    const int labels =
        args.flag(QStringLiteral("all")) ? sheet.Count() : std::min<int>(sheet.Count(), pictures.size());
    for (int i = 0; i < labels; ++i)
        sheet.SetLabelPicture(i, pictures[i % pictures.size()]);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(dpi);
    printer.setDocName(kLabelJobTitle);
    try {
        // Commit() is reached only after painting succeeded. An early return or an exception skips
        // it.
        TPdfOutput output(printer);
        QPainter painter;
        if (!painter.begin(&printer)) {
            PrintError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(*pdf));
            return kExitFailed;
        }
        const TPageGeometry page = PageGeometryOf(printer);
        int printed = 0;
        // The inner catch ends the painter before the error travels on to the outer catch, which
        // prints it.
        try {
            printed = DrawLabelsOnPage(painter, sheet, page.dpiX, page.dpiY, page.offset, LoadPictureForCell);
        } catch (const ELumoError&) {
            painter.end();
            throw;
        }
        painter.end();
        output.Commit();
        // The count printed is the number DrawLabelsOnPage reports as drawn.
        PrintLine(QStringLiteral("%1 Etiketten: %2").arg(printed).arg(*pdf));
    } catch (const ELumoError& e) {
        PrintError(e.Message());
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

std::vector<TToolCommand> LabelCommands() {
    return {
        {QStringLiteral("labels"),
         QStringLiteral("labels FORMAT BILD… --pdf DATEI [--all] [--forms DATEI] [--dpi N] | labels --list "
                        "[--forms DATEI]"),
         QStringLiteral(
             "druckt die Bilder der Reihe nach auf die Etiketten eines Formats in eine PDF-Datei (mit --all "
             "wiederholt, bis jedes Etikett eines hat); --list nennt die Formate"),
         RunLabels},
    };
}

} // namespace lumo::tool
