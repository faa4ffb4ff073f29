// brimlo-tool decode: a picture decoded as the picture display decodes it.
#include "common/FileNames.h"
#include "imaging/PictureDecoder.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QRegularExpression>

namespace lumo::tool {

namespace {

int RunDecode(const QStringList& raw) {
    const TToolArgs args(raw, {QStringLiteral("fit"), QStringLiteral("out")}, {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Mindestens ein Bild erwartet."));
    const auto out = args.value(QStringLiteral("out"));
    if (out && args.positional().size() != 1)
        return UsageError(QStringLiteral("--out erwartet genau ein Bild."));
    TDisplayDecodeOptions options;
    if (const auto fit = args.value(QStringLiteral("fit"))) {
        static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
        const auto m = size.match(*fit);
        if (!m.hasMatch())
            return UsageError(QStringLiteral("--fit erwartet BREITExHÖHE, etwa 1200x800."));
        options.fitInto = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    int result = kExitOk;
    for (const QString& file : args.positional()) {
        const TDisplayDecoded decoded = DecodeForDisplay(file, options);
        if (decoded.image.isNull()) {
            PrintError(decoded.error);
            result = kExitFailed;
            continue;
        }
        // Path, the picture's own size, the size decoded, the reduction (1, 2, 4 or 8).
        PrintLine(QStringLiteral("%1\t%2x%3\t%4x%5\t%6")
                      .arg(NativePath(file))
                      .arg(decoded.pictureSize.width())
                      .arg(decoded.pictureSize.height())
                      .arg(decoded.image.width())
                      .arg(decoded.image.height())
                      .arg(decoded.scaleDenom));
        if (out && !decoded.image.save(*out, "PNG")) {
            PrintError(
                QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(NativePath(*out)));
            result = kExitFailed;
        }
    }
    return result;
}

} // namespace

std::vector<TToolCommand> PictureCommands() {
    return {
        {QStringLiteral("decode"), QStringLiteral("decode BILD… [--fit BREITExHÖHE] [--out DATEI.png]"),
         QStringLiteral(
             "dekodiert Bilder wie die Bildanzeige, mit --fit nur so groß, wie das in diese Fläche "
             "eingepasste Bild es braucht; gibt Pfad, Bildgröße, dekodierte Größe und Verkleinerung "
             "aus"),
         RunDecode},
    };
}

} // namespace lumo::tool
