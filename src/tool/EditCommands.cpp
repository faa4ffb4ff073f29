// brimlo-tool rotate: turning and mirroring picture files as the main window stores them.
#include "browse/DisplayPainting.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "common/WholeFile.h"
#include "edit/CropFormat.h"
#include "edit/CropPicture.h"
#include "edit/CropStore.h"
#include "edit/Cropper.h"
#include "edit/EditedPictureStore.h"
#include "edit/Orientation.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegFileParts.h"
#include "imaging/PictureDecoder.h"
#include "imaging/Upright.h"
#include "metadata/ExifFile.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QFileInfo>

namespace lumo::tool {

// A JPEG whose picture is cut off or damaged decodes with grey where data is missing.
bool DamagedJpeg(const QString& file) {
    if (GetPictType(file) != pf_jpg)
        return false;
    try {
        const QByteArray bytes = ReadWholeFile(file);
        const auto parts = ReadJpegFileParts(bytes);
        return !parts || !parts->complete || !DecodeJpeg(bytes).warning.isEmpty();
    } catch (const ELumoError&) {
        return true;
    }
}

namespace {

struct TOpOption {
    const char* flag;
    TOrientationOp op;
};
const TOpOption kOps[] = {
    {"left", TOrientationOp::RotateLeft90}, {"right", TOrientationOp::RotateRight90},
    {"180", TOrientationOp::Rotate180},     {"mirror-h", TOrientationOp::FlipHorz},
    {"mirror-v", TOrientationOp::FlipVert},
};

QString HowStored(const TEditStoreResult& r) {
    return r.lossless ? QStringLiteral("verlustfrei gedreht") : QStringLiteral("neu kodiert");
}

// Why a store wrote nothing; the file stays as it was.
QString NotStoredText(const QString& file, const TEditStoreResult& r) {
    switch (r.kind) {
    case TEditStoreResult::es_Incomplete:
        return QStringLiteral(
                   "%1: Das Bild ist unvollständig oder beschädigt; was fehlt, wäre grau. Es wird nur mit "
                   "--force so gespeichert. Die Datei bleibt unverändert.")
            .arg(NativePath(file));
    case TEditStoreResult::es_Changed:
        return QStringLiteral(
                   "%1: Die Datei wurde während der Bearbeitung von einem anderen Programm verändert. Sie "
                   "bleibt, wie sie jetzt ist.")
            .arg(NativePath(file));
    case TEditStoreResult::es_Cancelled:
        return QStringLiteral("%1: nicht gespeichert.").arg(NativePath(file));
    default:
        return NativePath(file) + QStringLiteral(": ") + r.message;
    }
}

int RunRotate(const QStringList& raw) {
    std::set<QString> flags{QStringLiteral("auto"), QStringLiteral("force")};
    for (const TOpOption& o : kOps)
        flags.insert(QString::fromLatin1(o.flag));
    const TToolArgs args(raw, {QStringLiteral("quality")}, flags);
    if (!args.error().isEmpty())
        return UsageError(args.error());
    std::optional<TOrientationOp> op;
    int chosen = args.flag(QStringLiteral("auto")) ? 1 : 0;
    for (const TOpOption& o : kOps)
        if (args.flag(QString::fromLatin1(o.flag))) {
            op = o.op;
            ++chosen;
        }
    if (chosen != 1)
        return UsageError(QStringLiteral(
            "Genau eine der Angaben --left, --right, --180, --mirror-h, --mirror-v oder --auto erwartet."));
    const std::optional<int> jpegQuality = args.jpegQuality();
    if (!jpegQuality)
        return UsageError(QString::fromUtf8(kQualityUsage));
    const int quality = *jpegQuality;
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Keine Datei angegeben."));
    TEditedPictureStore store([quality] { return std::optional<int>(quality); });
    int status = kExitOk;
    // One line per picture: its path, then what was done.
    for (const QString& file : args.positional()) {
        try {
            if (!QFileInfo(file).isFile())
                throw ELumoError(QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(file));
            std::optional<TOrientationOp> turn = op;
            if (!op) {
                const int tag = ReadOrientation(file);
                turn = TurnForOrientationTag(tag);
                if (!turn) {
                    PrintLine(
                        QStringLiteral("%1\tunverändert (Ausrichtung %2)").arg(NativePath(file)).arg(tag));
                    continue;
                }
            }
            TPixelOrigin origin;
            origin.incompleteAccepted = args.flag(QStringLiteral("force"));
            const TEditStoreResult r = store.TurnFile(file, *turn, origin);
            if (r.kind != TEditStoreResult::es_Stored) {
                PrintError(NotStoredText(file, r));
                status = kExitFailed;
                continue;
            }
            PrintLine(NativePath(r.path) + u'\t' + HowStored(r));
            for (const QString& note : r.notes)
                PrintError(NativePath(r.path) + QStringLiteral(": ") + note);
        } catch (const ELumoError& e) {
            PrintError(e.Message());
            status = kExitFailed;
        }
    }
    return status;
}

int RunCrop(const QStringList& raw) {
    const TToolArgs args(
        raw,
        {QStringLiteral("format"), QStringLiteral("orientation"), QStringLiteral("to"),
         QStringLiteral("quality")},
        {QStringLiteral("date-stamp"), QStringLiteral("overwrite"), QStringLiteral("force")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau eine Bilddatei erwartet."));
    const QString file = args.positional().first();
    const auto format = args.value(QStringLiteral("format"));
    if (!format)
        return UsageError(QStringLiteral("--format fehlt, etwa --format \"13 x 9\" oder \"9x13 cm\"."));
    // "13 x 9" is accepted as well as the list's own spelling "13x9".
    QString entry = *format;
    entry.replace(QStringLiteral(" x "), QStringLiteral("x"));
    TCropTarget target;
    const TFormatEntry parsed = ParseFormatEntry(entry, target.FormatProp);
    if (parsed.kind == TFormatEntry::fe_Malformed ||
        (parsed.kind == TFormatEntry::fe_Size && (parsed.prop.x() <= 0 || parsed.prop.y() <= 0)))
        return UsageError(QStringLiteral("Das Format \"%1\" ist nicht lesbar.").arg(*format));
    TOrientationChoice choice = oc_Automatic;
    if (const auto o = args.value(QStringLiteral("orientation"))) {
        if (*o == QStringLiteral("portrait"))
            choice = oc_Portrait;
        else if (*o == QStringLiteral("landscape"))
            choice = oc_Landscape;
        else if (*o != QStringLiteral("auto"))
            return UsageError(QStringLiteral("--orientation erwartet auto, portrait oder landscape."));
    }
    const std::optional<int> jpegQuality = args.jpegQuality();
    if (!jpegQuality)
        return UsageError(QString::fromUtf8(kQualityUsage));
    const int quality = *jpegQuality;
    try {
        if (!QFileInfo(file).isFile())
            throw ELumoError(QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(file));
        if (GetPictType(file) == pf_emf)
            throw ELumoError(
                QStringLiteral("Diese Funktion ist für Bilder\rdes Typs .wmf oder .emf nicht vorgesehen."));
        if (!args.flag(QStringLiteral("force")) && DamagedJpeg(file))
            throw ELumoError(NotStoredText(file, TEditStoreResult{TEditStoreResult::es_Incomplete}));
        QString error;
        QImage picture = DecodePictureForDisplay(file, {}, &error);
        if (picture.isNull())
            throw ELumoError(
                error.isEmpty()
                    ? QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden.").arg(NativePath(file))
                    : error);
        // As the window's page: the picture as it is seen, turned upright by its orientation
        // tag, so that the orientation and the date stamp follow it; stored upright then.
        TCropPixels pixels = cp_AsStored;
        if (const int tag = ReadOrientation(file); tag == 3 || tag == 6 || tag == 8) {
            picture = Upright(picture, tag);
            pixels = cp_Upright;
        }
        // The tab's default: the largest centred part of the format over the whole picture.
        TCropTarget::TControls controls;
        controls.entryText = entry;
        controls.fitEnabled = parsed.fitEnabled;
        target.FormatProp = parsed.prop;
        target.ApplyTargetFormat(controls, picture.size());
        target.FFormatKind = OrientationFor(choice, picture.size());
        target.RecalcTargetSize(controls, picture.size());
        TCropper frame;
        frame.setBoundsRect({0, 0, picture.width(), picture.height()});
        frame.setWidthHeightRelation(target.Relation);
        frame.setDefaultInnerRect();
        QImage result =
            CropResult(picture, InnerRectInPicture(frame.innerRect(), picture.size(), picture.size()));
        if (args.flag(QStringLiteral("date-stamp")))
            StampDate(result, PictureDateText(file, false, true, true), target.TargetFmt.y());
        QString to = args.value(QStringLiteral("to")).value_or(QString());
        if (to.isEmpty()) {
            // As "Dateiname automatisch": named by the picture's date beside it, else by its own name.
            const QString date = PictureDateText(file, false, false, true);
            const QString folder = QFileInfo(file).absolutePath() + u'/';
            to = UniqueCropName(date.isEmpty() ? file : folder + date + QStringLiteral(".jpg"));
        } else if (const QString refused = RefusedTarget(file, to, args.flag(QStringLiteral("overwrite")));
                   !refused.isEmpty()) {
            throw ELumoError(refused);
        }
        const QSize exact =
            target.PixelSized(controls) ? QSize(target.TargetFmt.x(), target.TargetFmt.y()) : QSize();
        const TEditStoreResult r =
            StoreCrop(result, to, file, pixels, exact, [quality] { return std::optional<int>(quality); });
        if (r.kind == TEditStoreResult::es_Unsupported) {
            PrintError(NativePath(to) + QStringLiteral(": ") + r.message);
            return kExitFailed;
        }
        const QSize written = exact.isValid() ? exact : result.size();
        PrintLine(
            QStringLiteral("%1\t%2 x %3").arg(NativePath(r.path)).arg(written.width()).arg(written.height()));
        for (const QString& note : r.notes)
            PrintError(NativePath(r.path) + QStringLiteral(": ") + note);
    } catch (const ELumoError& e) {
        PrintError(e.Message());
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

std::vector<TToolCommand> EditCommands() {
    return {
        {QStringLiteral("rotate"),
         QStringLiteral("rotate DATEI… (--left | --right | --180 | --mirror-h | --mirror-v | --auto) "
                        "[--quality 1..100] [--force]"),
         QStringLiteral(
             "dreht oder spiegelt Bilder und speichert sie wie das Hauptfenster: JPEG verlustfrei, "
             "wo die Bildgröße es erlaubt, sonst neu kodiert (Qualität --quality, 95); Ausrichtung 1, "
             "neues Vorschaubild, alles übrige der Datei bleibt (Segmente, Daten hinter dem Bild, bei GIF "
             "alle Einzelbilder, bei PNG Transparenz und Textabschnitte); --auto dreht nach der Ausrichtung "
             "der Kamera (3, 6, 8); ein unvollständiges Bild nur mit --force"),
         RunRotate},
        {QStringLiteral("crop"),
         QStringLiteral(
             "crop DATEI --format \"13 x 9\" [--orientation auto|portrait|landscape] [--date-stamp] "
             "[--to DATEI [--overwrite]] [--quality 1..100] [--force]"),
         QStringLiteral(
             "schneidet den größten mittigen Ausschnitt im Format aus (cm-Maße, Pixel, Verhältnis) und "
             "speichert ihn als neues Bild mit den Metadaten des Originals; ohne --to nach dem Aufnahmedatum "
             "benannt (_00, _01 … wenn vergeben); --date-stamp blendet das Datum ein; ein vorhandenes Ziel "
             "nur mit --overwrite, nie die Quelldatei selbst; ein unvollständiges Bild nur mit --force"),
         RunCrop},
    };
}

} // namespace lumo::tool
