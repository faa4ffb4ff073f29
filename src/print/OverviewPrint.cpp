#include "print/OverviewPrint.h"

#include "catalogue/Pict.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "imaging/PictureDecoder.h"
#include "print/PdfOutput.h"

#include <QPainter>
#include <QPrinter>

namespace lumo {

QImage LoadPictureForCell(const QString& path, QSize cell) {
    if (GetPictType(path) == pf_jpg) {
        const QSize full = JpegFileFrameSize(path).value_or(QSize());
        const int denom = full.isValid() ? JpegScaleDenomFor(full, cell) : 1;
        try {
            return DecodeJpegFile(path, denom).image;
        } catch (const ELumoError& e) {
            throw ELumoError(QStringLiteral("Das Bild \"%1\" kann nicht gedruckt werden:\r%2")
                                 .arg(NativePath(path), e.Message()));
        }
    }
    TDisplayDecodeOptions options;
    options.screen = cell;
    QString error;
    QImage image = DecodePictureForDisplay(path, options, &error);
    if (image.isNull())
        throw ELumoError(
            QStringLiteral("Das Bild \"%1\" kann nicht gedruckt werden:\r%2").arg(NativePath(path), error));
    return image;
}

QString OverviewCaption(const QString& file) {
    return TPict(nullptr, file, 0).getRarovavezazDateTimeFromFileName();
}

TOverviewContent OverviewContentOf(const QStringList& files, const TOverviewSettings& settings,
                                   const QString& folder) {
    TOverviewContent content;
    content.settings = settings;
    content.folder = folder;
    content.pictureCount = int(files.size());
    content.picture = [files](int index, QSize cell) {
        return LoadPictureForCell(files[index], cell);
    };
    content.caption = [files](int index) {
        return TPict(nullptr, files[index], 0).getRarovavezazDateTimeFromFileName();
    };
    return content;
}

int PrintOverview(QPrinter& printer, const TOverviewContent& content, const std::function<bool()>& between) {
    if (content.pictureCount <= 0)
        return 0;
    printer.setDocName(kOverviewJobTitle);
    const TPageGeometry page = PageGeometryOf(printer);
    TPdfOutput pdf(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ELumoError(QStringLiteral("Der Druck kann nicht begonnen werden."));
    const TOverviewLayout layout = MeasureOverviewOn(printer, page, content.settings);
    TOverviewContent checked = content;
    bool stopped = false;
    checked.picture = [&](int index, QSize cell) {
        if (stopped || (between && !between())) {
            stopped = true;
            return QImage();
        }
        return content.picture(index, cell);
    };
    int printed = 0;
    try {
        for (const TOverviewPageRange& range :
             PaginateOverview(layout, content.settings.perLine, content.pictureCount)) {
            if (stopped)
                break;
            if (printed > 0)
                printer.newPage();
            DrawOverviewPage(painter, layout, checked, range);
            ++printed;
        }
    } catch (...) {
        painter.end(); // the pages so far go out on paper; a PDF file is not left half done
        throw;
    }
    painter.end();
    pdf.Commit();
    return printed;
}

} // namespace lumo
