// brimlo-tool adjust: the tonal adjustments of the display page on a picture file.
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "edit/EditSource.h"
#include "edit/EditedPictureStore.h"
#include "edit/GradationCurve.h"
#include "edit/Histogram.h"
#include "edit/ToneAdjustments.h"
#include "imaging/JpegCodec.h"
#include "imaging/PictureDecoder.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace lumo::tool {

namespace {

// Accepts only a whole decimal number within lo..hi inclusive; text that does not parse, such as
// "5x", or lies outside the range, such as 51 for 0..50, gives no value.
std::optional<int> IntIn(const QString& text, int lo, int hi) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Names are compared after lower-casing, so "Rot" and "ROT" match; green is accepted with the
// umlaut or as "gruen".
std::optional<TColorChannel> ChannelNamed(const QString& name) {
    const QString n = name.toLower();
    if (n == QStringLiteral("rot"))
        return ch_red;
    if (n == QStringLiteral("grün") || n == QStringLiteral("gruen"))
        return ch_green;
    if (n == QStringLiteral("blau"))
        return ch_blue;
    if (n == QStringLiteral("alle"))
        return ch_total;
    return std::nullopt;
}

// "X:Y,X:Y,X:Y": the three movable key points in ascending x.
std::optional<TGradationCurve::TKeyPoints> CurvePoints(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,3}):(\\d{1,3}),(\\d{1,3}):(\\d{1,3}),(\\d{1,3}):(\\d{1,3})$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The end points are fixed at 0:0 and 255:255. Each parsed point must not lie left of the one
    // before, so "10:20,128:128,100:200" fails at the third point, while equal x values pass. The
    // pattern allows three digits, so 300 is caught by the range test.
    TGradationCurve::TKeyPoints points = {QPoint(0, 0), {}, {}, {}, QPoint(255, 255)};
    for (int i = 0; i < 3; ++i) {
        const int x = m.captured(2 * i + 1).toInt(), y = m.captured(2 * i + 2).toInt();
        if (x > 255 || y > 255 || x < points[i].x())
            return std::nullopt;
        points[i + 1] = QPoint(x, y);
    }
    return points;
}

// Joins the four per-channel values with single spaces, in array order.
QString Numbers(const std::array<int, 4>& values) {
    return QStringLiteral("%1 %2 %3 %4").arg(values[0]).arg(values[1]).arg(values[2]).arg(values[3]);
}

// Stores the adjusted picture as a new file dressed as the window dresses the file it stores
// an adjustment into: by the target's type, a JPEG with the source's metadata, orientation tag,
// segments and what follows its picture, a PNG, GIF or BMP with the source's transparency and
// chunks where the type is the source's. A target that is the source itself, or exists
// without `overwrite`, is refused. An error message, empty when stored.
QString Write(const QImage& picture, const QString& target, const QString& source, bool overwrite) {
    // The target is checked before the source is opened, so a refused target costs no decoding.
    if (const QString refused = RefusedTarget(source, target, overwrite); !refused.isEmpty())
        return refused;
    try {
        TEditSource from;
        // The edit source is prepared in a fixed order: the picture is shown, then the edit
        // begins, and only then is its origin handed to the store.
        from.PictureShown(source, TDisplayDecodeOptions().background);
        from.EditBegins(TFileIdentity::Of(source));
        // The quality callback always answers 95, so that quality is used whenever the store asks
        // for one.
        const TEditStoreResult r = TEditedPictureStore([] {
                                       return std::optional<int>(95);
                                   }).StoreBeside(target, source, picture, from.Origin());
        // Only an unsupported target counts as a failure; notes from a successful store are
        // printed per target, and the write still succeeds.
        if (r.kind == TEditStoreResult::es_Unsupported)
            return r.message;
        for (const QString& note : r.notes)
            PrintError(NativePath(target) + QStringLiteral(": ") + note);
        return {};
    } catch (const ELumoError& e) {
        return e.Message();
    }
}

int RunAdjust(const QStringList& raw) {
    // The first list names options that take a value, the second bare flags.
    const TToolArgs args(raw,
                         {QStringLiteral("out"), QStringLiteral("stretch"), QStringLiteral("channel"),
                          QStringLiteral("contrast"), QStringLiteral("bw"), QStringLiteral("curve")},
                         {QStringLiteral("sepia"), QStringLiteral("overwrite"), QStringLiteral("force")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    // Exactly one positional argument, the picture file, is allowed.
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau ein Bild erwartet."));
    const auto stretch = args.value(QStringLiteral("stretch"));
    const auto bw = args.value(QStringLiteral("bw"));
    const auto curve = args.value(QStringLiteral("curve"));
    const bool sepia = args.flag(QStringLiteral("sepia"));
    // At most one of the four adjustments may be given; --contrast and --channel modify them and
    // are not counted.
    if (int(stretch.has_value()) + int(bw.has_value()) + int(curve.has_value()) + int(sepia) > 1)
        return UsageError(QStringLiteral("Nur eine der Anpassungen --stretch, --bw, --sepia, --curve."));

    int position = 1; // the contrast slider's default
    // The stretch value doubles as the contrast position and wins over --contrast when both are
    // given; without either the position stays 1. The position also sets the histogram's limits
    // when no adjustment runs.
    if (const auto c = args.value(QStringLiteral("contrast")); c || stretch) {
        const auto p = IntIn(stretch ? *stretch : *c, 0, 50);
        if (!p)
            return UsageError(QStringLiteral("Die Kontraststufe ist 0 bis 50 (Zehntel Promille)."));
        position = *p;
    }
    TColorChannel channel = ch_total;
    if (const auto c = args.value(QStringLiteral("channel"))) {
        const auto named = ChannelNamed(*c);
        if (!named)
            return UsageError(QStringLiteral("--channel erwartet rot, grün, blau oder alle."));
        channel = *named;
    }
    int tone = 0;
    if (bw) {
        const auto p = IntIn(*bw, 0, kMaxTone);
        if (!p)
            return UsageError(QStringLiteral("--bw erwartet die Tönung 0 (grau) bis 4 (sepia)."));
        tone = *p;
    }
    // Sepia is monochrome at the highest tone, set after the --bw check so that either route ends
    // in the same conversion.
    if (sepia)
        tone = kMaxTone;
    std::optional<TGradationCurve::TKeyPoints> points;
    if (curve) {
        points = CurvePoints(*curve);
        if (!points)
            return UsageError(QStringLiteral("--curve erwartet drei Punkte X:Y,X:Y,X:Y (0 bis 255, X "
                                             "aufsteigend)."));
    }
    const auto out = args.value(QStringLiteral("out"));
    // Adjusting needs a target; without an adjustment the command only prints the histogram, and
    // an --out given then stores the unadjusted bitmap.
    if ((stretch || bw || sepia || curve) && !out)
        return UsageError(QStringLiteral("--out DATEI fehlt."));

    const QString file = args.positional().first();
    const TDisplayDecoded decoded = DecodeForDisplay(file, {});
    if (decoded.image.isNull()) {
        PrintError(decoded.error);
        return kExitFailed;
    }
    // A JPEG cut off or damaged decodes with grey where data is missing: not stored as whole.
    if (out && !args.flag(QStringLiteral("force")) && DamagedJpeg(file)) {
        PrintError(
            QStringLiteral("%1: Das Bild ist unvollständig oder beschädigt; was fehlt, wäre grau. Es wird "
                           "nur mit --force so gespeichert.")
                .arg(NativePath(file)));
        return kExitFailed;
    }
    // The picture is converted before the histogram is taken, so the printed numbers and the
    // adjustment refer to the same pixels.
    QImage picture = AdjustableBitmap(decoded.image);
    const THistogram h = ComputeHistogram(picture, position);
    // The histogram as the display page shows it: limits and scales per channel (red,
    // green, blue, all).
    PrintLine(QStringLiteral("dunkel\t") + Numbers(h.FMinSignificantColorComponent));
    PrintLine(QStringLiteral("hell\t") + Numbers(h.FMaxSignificantColorComponent));
    PrintLine(QStringLiteral("skala\t") + Numbers(h.FMaxIntensity));
    try {
        if (stretch) {
            const TStretchLimits limits = StretchLimits(h, channel);
            StretchContrast(picture, limits);
            PrintLine(QStringLiteral("faktor\t%1 %2 %3")
                          .arg(StretchFactor(limits.lo[0], limits.hi[0]))
                          .arg(StretchFactor(limits.lo[1], limits.hi[1]))
                          .arg(StretchFactor(limits.lo[2], limits.hi[2])));
        } else if (bw || sepia) {
            // The red channel's bright limit from the histogram goes to the monochrome conversion.
            ConvertToMonochrome(picture, tone, h.FMaxSignificantColorComponent[ch_red]);
        } else if (points) {
            TGradationCurve gradation;
            gradation.SetKeyPoints(*points);
            // The curve's lookup table is applied, and its result replaces the picture.
            picture = ApplyGradation(picture, gradation.Table());
        }
    } catch (const ELumoError& e) {
        PrintError(e.Message());
        return kExitFailed;
    }
    if (out) {
        if (const QString error = Write(picture, *out, file, args.flag(QStringLiteral("overwrite")));
            !error.isEmpty()) {
            PrintError(error);
            return kExitFailed;
        }
    }
    return kExitOk;
}

} // namespace

// Registers the command with its name, usage line, help text and handler.
std::vector<TToolCommand> AdjustCommands() {
    return {
        {QStringLiteral("adjust"),
         QStringLiteral("adjust BILD [--contrast 0..50] [--stretch 0..50 [--channel rot|grün|blau|alle] | "
                        "--bw 0..4 | --sepia | --curve X:Y,X:Y,X:Y] [--out DATEI [--overwrite]] [--force]"),
         QStringLiteral(
             "gibt die Helligkeitsverteilung des Bildes aus (dunkle und helle Grenze, Skala je "
             "Kanal rot, grün, blau, alle) und passt es wie die Seite \"Anzeigen/Bearbeiten\" an: "
             "Kontrast optimieren mit der Kontraststufe, s/w mit Tönung, Sepia oder eine "
             "Gradationskurve durch drei Punkte; schreibt das Ergebnis nach DATEI, mit allem, was "
             "die Quelle außer den Bildpunkten enthält; ein vorhandenes Ziel nur mit --overwrite, nie "
             "die Quelle selbst; ein unvollständiges Bild nur mit --force"),
         RunAdjust},
    };
}

} // namespace lumo::tool
