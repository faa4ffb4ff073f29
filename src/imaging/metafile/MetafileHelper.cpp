// brimlo-metafile: renders WMF (libwmf, GD renderer) and EMF (libemf2svg + Qt SVG) pictures
// for the program in a process of its own, so a damaged file cannot bring the program down.
//   brimlo-metafile --size FILE                -> "LMF1", nominal width, height
//   brimlo-metafile --render FILE WIDTH HEIGHT -> the same, then width, height and the
//                                                 premultiplied ARGB32 pixels
// Numbers are 32-bit little-endian. Errors: a German message on stderr, exit code 1.
#include "common/QtMessages.h"
#include "imaging/Metafile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace {

void Put32(QByteArray& out, qint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

[[noreturn]] void Fail(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    std::exit(1);
}

// The file being drawn, named in every message about it.
QString& FileName() {
    static QString name;
    return name;
}

[[noreturn]] void Damaged(const char* kind) {
    Fail(QStringLiteral("Die %1-Datei \"%2\" ist beschädigt.").arg(QLatin1String(kind), FileName()));
}

constexpr quint16 kMetaCreateRegion = 0x06FF;
// Record size in 16-bit words of a region with no scans: the record header (3) and the
// region header (nextInChain, type, count, size, scan count, max scan, bounds: 11).
constexpr quint32 kEmptyRegionRecordWords = 14;

// Some writers put a region record that holds only part of a region header (a bounding
// rectangle, say). libwmf then refuses the whole file as damaged, although every other
// record is well-formed. Such a record becomes an empty region, which keeps the object
// numbers of the following records right; everything else stays as it was.
QByteArray RepairShortRegions(const QByteArray& data) {
    const bool placeable = data.size() >= 22 && qFromLittleEndian<quint32>(data.constData()) == 0x9AC6CDD7u;
    const qsizetype header = placeable ? 22 : 0;
    if (data.size() < header + 18)
        return data;
    const qsizetype firstRecord =
        header + qsizetype(qFromLittleEndian<quint16>(data.constData() + header + 2)) * 2;
    QByteArray out = data.left(firstRecord);
    qsizetype p = firstRecord;
    bool repaired = false;
    quint32 largest = 0;
    while (p + 6 <= data.size()) {
        const quint32 words = qFromLittleEndian<quint32>(data.constData() + p);
        const quint16 function = qFromLittleEndian<quint16>(data.constData() + p + 4);
        if (words < 3 || qint64(words) * 2 > data.size() - p)
            return data; // not a record walk we understand: leave it to the library
        if (function == kMetaCreateRegion && words < kEmptyRegionRecordWords) {
            QByteArray record(qsizetype(kEmptyRegionRecordWords) * 2, '\0');
            qToLittleEndian(kEmptyRegionRecordWords, record.data());
            qToLittleEndian(kMetaCreateRegion, record.data() + 4);
            out += record;
            repaired = true;
            largest = std::max(largest, kEmptyRegionRecordWords);
        } else {
            out += data.mid(p, qsizetype(words) * 2);
            largest = std::max(largest, words);
        }
        p += qsizetype(words) * 2;
        if (function == 0)
            break; // the end record
    }
    if (!repaired)
        return data;
    out += data.mid(p);
    // The header's file size and largest record, both in words.
    qToLittleEndian(quint32((out.size() - header) / 2), out.data() + header + 6);
    qToLittleEndian(std::max(largest, qFromLittleEndian<quint32>(out.constData() + header + 12)),
                    out.data() + header + 12);
    return out;
}

bool IsEmf(const QByteArray& data) {
    return data.size() >= 88 && qFromLittleEndian<qint32>(data.constData()) == 1 && data.mid(40, 4) == " EMF";
}

// libwmf with the GD renderer: plays the file into a true-colour image of `size`.
QImage RenderWmf(QByteArray data, QSize size, QSize* nominal) {
    data = RepairShortRegions(data);
    wmfAPI* api = nullptr;
    wmfAPI_Options options = {};
    options.function = wmf_gd_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None)
        Fail(QStringLiteral("Die WMF-Bibliothek lässt sich nicht starten."));
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), long(data.size())) != wmf_E_None) {
        wmf_api_destroy(api);
        Fail(QStringLiteral("Die WMF-Datei \"%1\" kann nicht gelesen werden.").arg(FileName()));
    }
    wmfD_Rect bbox;
    if (wmf_scan(api, 0, &bbox) != wmf_E_None) {
        wmf_api_destroy(api);
        Damaged("WMF");
    }
    unsigned int w = 0, h = 0;
    wmf_display_size(api, &w, &h, 96, 96);
    *nominal = QSize(int(w), int(h));
    if (size.isEmpty()) {
        wmf_api_destroy(api);
        return {};
    }
    wmf_gd_t* gd = WMF_GD_GetData(api);
    gd->type = wmf_gd_image;
    gd->width = unsigned(size.width());
    gd->height = unsigned(size.height());
    gd->bbox = bbox;
    if (wmf_play(api, 0, &bbox) != wmf_E_None || !gd->gd_image) {
        wmf_api_destroy(api);
        Damaged("WMF");
    }
    const int* pixels = wmf_gd_image_pixels(gd->gd_image);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const unsigned p = unsigned(pixels[y * size.width() + x]);
            const int alpha = 255 - int((p >> 24) & 0x7F) * 255 / 127; // GD: 0 opaque, 127 clear
            line[x] = qPremultiply(qRgba(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), alpha));
        }
    }
    wmf_api_destroy(api);
    return image;
}

// libemf2svg turns the records into SVG, which Qt draws.
QImage RenderEmf(QByteArray data, QSize size, QSize* nominal) {
    *nominal = lumo::MetafileHeaderSize(data).value_or(QSize(0, 0));
    if (size.isEmpty())
        return {};
    generatorOptions options = {};
    options.nameSpace = nullptr; // plain <svg> elements: Qt's reader does not follow prefixes
    options.svgDelimiter = true;
    options.emfplus = true;
    options.imgWidth = size.width();
    options.imgHeight = size.height();
    char* svg = nullptr;
    size_t svgLength = 0;
    const int ok = emf2svg(data.data(), size_t(data.size()), &svg, &svgLength, &options);
    if (!ok || !svg) {
        std::free(svg);
        Damaged("EMF");
    }
    QByteArray document(svg, qsizetype(svgLength));
    while (document.endsWith('\0'))
        document.chop(1);
    QSvgRenderer renderer(document);
    std::free(svg);
    if (!renderer.isValid())
        Damaged("EMF");
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Its error output becomes the program's message: only our own German texts go there.
    lumo::InstallQtMessageFilter();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool render = args.size() == 4 && args[0] == u"--render";
    if (!render && !(args.size() == 2 && args[0] == u"--size"))
        Fail(QStringLiteral("Aufruf: brimlo-metafile --size DATEI | --render DATEI BREITE HÖHE"));
    FileName() = QDir::toNativeSeparators(args[1]);
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(args[1]));
    const QByteArray data = file.readAll();
    QSize size;
    if (render) {
        size = QSize(args[2].toInt(), args[3].toInt());
        if (size.width() <= 0 || size.height() <= 0 || size.width() > 20000 || size.height() > 20000)
            Fail(QStringLiteral("Ungültige Zielgröße."));
    }
    QSize nominal;
    const QImage image = IsEmf(data) ? RenderEmf(data, size, &nominal) : RenderWmf(data, size, &nominal);
    QByteArray out("LMF1");
    Put32(out, nominal.width());
    Put32(out, nominal.height());
    if (render) {
        Put32(out, image.width());
        Put32(out, image.height());
        for (int y = 0; y < image.height(); ++y)
            out.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    return 0;
}
