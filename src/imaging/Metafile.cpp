#include "imaging/Metafile.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/ProgramFiles.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <mutex>

namespace lumo {

namespace {

constexpr int kHelperTimeoutMs = 20000;

QString& HelperPath() {
    static QString path;
    return path;
}

qint32 I32(const QByteArray& b, int offset) {
    return qFromLittleEndian<qint32>(b.constData() + offset);
}
qint16 I16(const QByteArray& b, int offset) {
    return qFromLittleEndian<qint16>(b.constData() + offset);
}

QString DamagedText(const QString& path) {
    return QStringLiteral("Die Metadatei \"%1\" ist beschädigt.").arg(NativePath(path));
}

// Runs the helper on `args` (the file is the second); its stdout starts with "LMF1", the
// nominal width and height.
QByteArray RunHelper(const QStringList& args) {
    QProcess process;
    process.setProgram(MetafileHelperPath());
    process.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start();
    if (!process.waitForStarted(kHelperTimeoutMs))
        throw ELumoError(QStringLiteral("Das Hilfsprogramm für Metadateien fehlt: %1")
                             .arg(NativePath(MetafileHelperPath())));
    process.closeWriteChannel();
    QByteArray out;
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(kHelperTimeoutMs) && process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            throw ELumoError(
                QStringLiteral("Die Metadatei \"%1\" konnte nicht rechtzeitig gezeichnet werden.")
                    .arg(NativePath(args.value(1))));
        }
        out += process.readAllStandardOutput();
    }
    out += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !out.startsWith("LMF1")) {
        const QString message = QString::fromUtf8(process.readAllStandardError()).trimmed();
        throw ELumoError(message.isEmpty() ? DamagedText(args.value(1)) : message);
    }
    return out;
}

} // namespace

void SetMetafileHelperPath(const QString& path) {
    HelperPath() = path;
}

QString MetafileHelperPath() {
    if (!HelperPath().isEmpty())
        return HelperPath();
    return ProgramHelperFile(QStringLiteral("brimlo-metafile"));
}

std::optional<QSize> MetafileHeaderSize(const QByteArray& head) {
    if (head.size() >= 88 && I32(head, 0) == 1 && head.mid(40, 4) == " EMF") {
        // EMF: the frame in 0.01 mm, as 96 DPI pixels.
        const qint64 w = qint64(I32(head, 32)) - I32(head, 24);
        const qint64 h = qint64(I32(head, 36)) - I32(head, 28);
        return QSize(int((w * 96 + 1270) / 2540), int((h * 96 + 1270) / 2540));
    }
    if (head.size() >= 22 && quint32(I32(head, 0)) == 0x9AC6CDD7u) {
        // Placeable WMF: bounding box in units of `inch` per inch.
        const int inch = quint16(I16(head, 14));
        if (inch == 0)
            return QSize(0, 0);
        const int w = std::abs(int(I16(head, 10)) - int(I16(head, 6)));
        const int h = std::abs(int(I16(head, 12)) - int(I16(head, 8)));
        return QSize((w * 96 + inch / 2) / inch, (h * 96 + inch / 2) / inch);
    }
    return std::nullopt;
}

std::optional<QSize> MetafileNominalSize(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = f.read(128);
    if (auto size = MetafileHeaderSize(head))
        return size;
    // A WMF without placeable header: the helper plays it to measure.
    if (head.size() >= 18 && (I16(head, 0) == 1 || I16(head, 0) == 2) && I16(head, 2) == 9) {
        try {
            const QByteArray out = RunHelper({QStringLiteral("--size"), path});
            if (out.size() >= 12)
                return QSize(I32(out, 4), I32(out, 8));
        } catch (const ELumoError&) {
        }
    }
    return std::nullopt;
}

QImage RenderMetafile(const QString& path, const QSize& size) {
    if (size.isEmpty())
        throw ELumoError(QStringLiteral("Eine Metadatei kann nicht ohne Größe gezeichnet werden."));
    const QByteArray out = RunHelper(
        {QStringLiteral("--render"), path, QString::number(size.width()), QString::number(size.height())});
    if (out.size() < 20)
        throw ELumoError(DamagedText(path));
    const int w = I32(out, 12);
    const int h = I32(out, 16);
    if (w != size.width() || h != size.height() || out.size() != 20 + qint64(w) * h * 4)
        throw ELumoError(DamagedText(path));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        memcpy(image.scanLine(y), out.constData() + 20 + qint64(y) * w * 4, size_t(w) * 4);
    return image;
}

} // namespace lumo
