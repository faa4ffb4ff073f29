// brimlo-tool fullscreen: where a picture lands on the full screen, and the frame painted.
#include "browse/DisplayPainting.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "imaging/PictureDecoder.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsFile.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"
#include "view/FullScreenController.h"

#include <QPainter>
#include <QRegularExpression>

namespace lumo::tool {

namespace {

// Accepts "WIDTHxHEIGHT" with one to five digits per side, both at least 1. For example,
// "1920x1080" becomes QSize(1920, 1080); anything else gives nullopt.
std::optional<QSize> ParseSize(const QString& text) {
    static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const auto m = size.match(text);
    if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(2).toInt() < 1)
        return std::nullopt;
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

// Formats the edges as "Left,Top,Right,Bottom", for example "0,60,1919,1019".
QString Edges(const TRectEdges& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// Decodes one picture the way the full screen shows it, feeds it to a TFullScreenController sized
// to the given screen, optionally zooms, and prints the geometry as one tab-separated line. With
// --out it also writes the painted frame.
int RunFullScreen(const QStringList& raw) {
    const TToolArgs args(
        raw,
        {QStringLiteral("screen"), QStringLiteral("zoom"), QStringLiteral("spot"), QStringLiteral("out")},
        {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau ein Bild erwartet."));
    const QString file = args.positional().front();
    // Without --screen the screen is taken as 1920x1080.
    QSize screen(1920, 1080);
    if (const auto s = args.value(QStringLiteral("screen"))) {
        const auto parsed = ParseSize(*s);
        if (!parsed)
            return UsageError(QStringLiteral("--screen erwartet BREITExHÖHE, etwa 1920x1080."));
        screen = *parsed;
    }
    std::optional<int> zoom;
    if (const auto z = args.value(QStringLiteral("zoom"))) {
        bool ok = false;
        // The zoom is given in per mille, so 1000 means 1:1. Zero, negative values and non-numbers
        // are refused.
        zoom = z->toInt(&ok);
        if (!ok || *zoom < 1)
            return UsageError(QStringLiteral("--zoom erwartet Promille, etwa 1000 für 1:1."));
    }
    std::optional<QPoint> spot;
    if (const auto p = args.value(QStringLiteral("spot"))) {
        // Both coordinates may be negative and may have up to six digits, so a point outside the
        // picture can be asked for.
        static const QRegularExpression point(QStringLiteral("^(-?\\d{1,6}),(-?\\d{1,6})$"));
        const auto m = point.match(*p);
        if (!m.hasMatch())
            return UsageError(QStringLiteral("--spot erwartet X,Y in Bildpunkten."));
        spot = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    }
    // The settings' defaults decide the caption, as in a fresh program.
    if (!HasSettings())
        SetSettings(std::make_unique<TUserSettingsFile>(QString()));

    // Decoded as the main window decodes it for the full screen; zoomed, with every pixel.
    TDisplayDecodeOptions options;
    // Only without --zoom is the picture decoded fitted into the screen. With a zoom it keeps its
    // full size, so zoomed views have every pixel.
    if (!zoom)
        options.fitInto = screen;
    const TDisplayDecoded decoded = DecodeForDisplay(file, options);
    // A null image is the decoder's sign of failure, and its error text is printed.
    if (decoded.image.isNull()) {
        PrintError(decoded.error);
        return kExitFailed;
    }
    TFullScreenPicture picture;
    picture.bitmap = decoded.image;
    picture.pictureSize = decoded.pictureSize;
    picture.orientation = ReadOrientation(file);
    // Texts, keywords and author are read only for JPEG files. A read error is printed, but the
    // picture is still laid out, just without those texts.
    if (GetPictType(file) == pf_jpg) {
        TExifDataEx record;
        try {
            record.LoadForReading(file);
            picture.texts = getExifTexts(record);
            picture.keywords = record.getKeywordsEx();
            picture.author = record.Author();
        } catch (const ELumoError& e) {
            PrintError(NativePath(file) + u'\r' + e.Message());
        }
    }
    TFullScreenController c;
    c.SetScreenSize(screen);
    // The date callback is installed before UpdatePict, so it is already in place when the picture
    // is handed over.
    c.SetOnPictureChange([&] { c.SetDateStr(PictureDateText(file, false, true, true)); });
    c.UpdatePict(picture);
    // A missing zoom keeps the controller's current zoom, and a missing spot means the centre of
    // the upright bitmap. For example, a 4000x3000 bitmap centres on (2000, 1500).
    if (zoom || spot) {
        const QSize upright = c.CurBmpSize();
        c.ZoomTo(zoom.value_or(c.Geometry().Zoom()),
                 spot.value_or(QPoint(upright.width() / 2, upright.height() / 2)));
    }
    const TFullScreenGeometry& g = c.Geometry();
    // Path, upright size, fitted rectangle (right and bottom inclusive), fit zoom, zoom,
    // visible part and its place on the screen (right and bottom exclusive).
    PrintLine(QStringLiteral("%1\t%2x%3\t%4\t%5\t%6\t%7\t%8")
                  .arg(NativePath(file))
                  .arg(g.PictureSize().width())
                  .arg(g.PictureSize().height())
                  .arg(Edges(g.FullPictRect()))
                  .arg(g.MinZoom())
                  .arg(g.Zoom())
                  .arg(Edges(g.SrcRect()))
                  .arg(Edges(g.TargetRect())));
    // The frame has exactly the screen size. The painter is ended before save() so that all
    // painting is finished in the image.
    if (const auto out = args.value(QStringLiteral("out"))) {
        QImage frame(screen, QImage::Format_RGB32);
        QPainter p(&frame);
        c.Paint(p);
        p.end();
        if (!frame.save(*out, "PNG")) {
            PrintError(
                QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(NativePath(*out)));
            return kExitFailed;
        }
    }
    return kExitOk;
}

} // namespace

// Registers the "fullscreen" command with its usage line, its help text and RunFullScreen.
std::vector<TToolCommand> FullScreenCommands() {
    return {
        {QStringLiteral("fullscreen"),
         QStringLiteral(
             "fullscreen BILD [--screen BREITExHÖHE] [--zoom PROMILLE] [--spot X,Y] [--out DATEI.png]"),
         QStringLiteral(
             "zeigt, wo das Bild im Vollbild liegt: aufgerichtete Größe, eingepasstes Rechteck, "
             "Einpass-Zoom, Zoom, sichtbarer Ausschnitt und sein Platz auf dem Bildschirm; mit --out "
             "das Vollbild als PNG"),
         RunFullScreen},
    };
}

} // namespace lumo::tool
