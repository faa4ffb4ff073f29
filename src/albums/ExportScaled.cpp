#include "albums/ExportScaled.h"

#include "common/Arith.h"
#include "common/ErrorHandler.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/PictureFormat.h"
#include "common/WholeFile.h"
#include "imaging/Bitmap32.h"
#include "imaging/GifWriter.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "imaging/PictureDecoder.h"
#include "imaging/PictureWriter.h"
#include "imaging/Upright.h"
#include "metadata/ExifFile.h"

#include <QFile>
#include <QFileInfo>

namespace lumo {

namespace {

// The source picture as a 32-bit bitmap turned upright by its orientation tag, already
// reduced where the JPEG decoder can do that for free; its full upright size goes to `full`.
// The copy carries no metadata, so a camera picture kept sideways with a tag that says how to
// turn it would show sideways everywhere if its pixels were not turned here. A null image
// when stopped.
QImage LoadForExport(const QString& source, const QSize& box, QSize* full, const std::atomic<bool>* stop) {
    if (GetPictType(source) == pf_jpg) {
        const QByteArray data = ReadWholeFile(source);
        const int orientation = ReadOrientation(source);
        int denom = 1;
        if (const auto layout = ReadJpegLayout(data); layout && !layout->frameSize.isEmpty()) {
            const QSize upright = UprightSize(layout->frameSize, orientation);
            denom = JpegScaleDenomFor(layout->frameSize, UprightSize(ExportSize(upright, box), orientation));
        }
        TJpegDecoded decoded = DecodeJpeg(data, TJpegDecodeOptions{denom, {}, stop});
        *full = UprightSize(decoded.fullSize, orientation);
        return Upright(decoded.image, orientation);
    }
    TDisplayDecoded decoded = DecodeForDisplay(source, TDisplayDecodeOptions{}, stop);
    if (decoded.cancelled)
        return {};
    if (decoded.image.isNull())
        throw ELumoError(decoded.error);
    *full = decoded.pictureSize;
    return std::move(decoded.image);
}

} // namespace

QSize ExportSize(const QSize& picture, const QSize& box) {
    const int W = picture.width(), H = picture.height();
    const int w = box.width(), h = box.height();
    int a = W, b = H;
    if (w < a) {
        b = MulDiv(b, w, a);
        a = w;
    }
    if (h < b) {
        a = W;
        b = H;
        if (h < H) {
            a = MulDiv(W, h, H);
            b = h;
        }
    }
    return QSize(std::max(1, a), std::max(1, b));
}

std::optional<TExportResult> AskExportOverwrite(const QString& target) {
    const QString written = SavedPictureName(target);
    if (!QFileInfo::exists(written))
        return std::nullopt;
    switch (MsgBox().YesNoCancel(QStringLiteral("Datei\r") + NativePath(written) +
                                 QStringLiteral("\rexistiert bereits.\r\rSoll sie überschrieben werden?"))) {
    case mr_Yes:
        return std::nullopt;
    case mr_No:
        return er_Skipped;
    default:
        return er_CancelAll;
    }
}

TExportOutcome WriteScaledCopy(const QString& source, const QString& target, const QSize& box,
                               const std::atomic<bool>* stop) {
    TExportOutcome out;
    if (!CanSavePictureType(target)) {
        out.error = UnsupportedFormatText(ExtractFileExt(target));
        return out;
    }
    try {
        QSize full;
        const QImage loaded = LoadForExport(source, box, &full, stop);
        if (loaded.isNull()) {
            out.result = er_Skipped;
            return out;
        }
        const QImage scaled = ScaleImage(loaded, ExportSize(full, box), sq_Draft);
        if (scaled.isNull())
            throw ELumoError(
                QStringLiteral("Das Bild \"%1\" kann nicht verkleinert werden.").arg(NativePath(source)));
        TPictureSaveOptions options;
        options.jpegQuality = 95;
        if (GetPictType(target) == pf_gif)
            options.gifBitsPerPixel = GifBitsPerPixel(source);
        out.written = SavePictureByType(scaled, target, options);
        out.result = er_Done;
    } catch (const std::exception&) {
        // Also a picture too large for the memory: this picture fails, the export goes on.
        out.result = er_Failed;
        out.error = UnhandledErrorText(std::current_exception());
    }
    return out;
}

TExportOutcome ExportScaledCopy(const QString& source, const QString& target, const QSize& box) {
    if (const auto answer = AskExportOverwrite(target)) {
        TExportOutcome out;
        out.result = *answer;
        return out;
    }
    return WriteScaledCopy(source, target, box);
}

QString ExportFailureText(const QString& source, const QString& error) {
    return error.isEmpty() ? NativePath(source) + QStringLiteral("\rkonnte nicht kopiert werden.") : error;
}

} // namespace lumo
