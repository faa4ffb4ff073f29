// brimlo-tool rotate: turning and mirroring picture files as the main window stores them.
#include "common/Errors.h"
#include "common/FileNames.h"
#include "edit/EditedPictureStore.h"
#include "edit/Orientation.h"
#include "metadata/ExifFile.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QFileInfo>

namespace lumo::tool {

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

int RunRotate(const QStringList& raw) {
    std::set<QString> flags{QStringLiteral("auto")};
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
    int quality = 95;
    if (const auto q = args.value(QStringLiteral("quality"))) {
        bool ok = false;
        quality = q->toInt(&ok);
        if (!ok || quality < 1 || quality > 100)
            return UsageError(QStringLiteral("--quality erwartet eine Zahl von 1 bis 100."));
    }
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
            const TEditStoreResult r = store.TurnFile(file, *turn);
            if (r.kind == TEditStoreResult::es_Unsupported) {
                PrintError(NativePath(file) + QStringLiteral(": ") + r.message);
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

} // namespace

std::vector<TToolCommand> EditCommands() {
    return {
        {QStringLiteral("rotate"),
         QStringLiteral("rotate DATEI… (--left | --right | --180 | --mirror-h | --mirror-v | --auto) "
                        "[--quality 1..100]"),
         QStringLiteral(
             "dreht oder spiegelt Bilder und speichert sie wie das Hauptfenster: JPEG verlustfrei, "
             "wo die Bildgröße es erlaubt, sonst neu kodiert (Qualität --quality, 95); Ausrichtung 1, "
             "neues Vorschaubild, übrige Metadaten bleiben; --auto dreht nach der Ausrichtung der Kamera "
             "(3, 6, 8)"),
         RunRotate},
    };
}

} // namespace lumo::tool
