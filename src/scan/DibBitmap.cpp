#include "scan/DibBitmap.h"

#include "common/Errors.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace lumo {

namespace {

quint32 U32(const QByteArray& d, int at) {
    return qFromLittleEndian<quint32>(d.constData() + at);
}
quint16 U16(const QByteArray& d, int at) {
    return qFromLittleEndian<quint16>(d.constData() + at);
}

QRgb Opaque(quint8 r, quint8 g, quint8 b) {
    return qRgb(r, g, b);
}

} // namespace

QSize DibDotsPerInch(const QByteArray& dib) {
    if (dib.size() < 40 || U32(dib, 0) < 40)
        return {};
    const auto dpi = [&](int at) {
        const qint32 perMetre = qint32(U32(dib, at));
        return perMetre > 0 ? int(std::lround(perMetre * 0.0254)) : 0;
    };
    const QSize d(dpi(24), dpi(28));
    return d.width() > 0 && d.height() > 0 ? d : QSize();
}

QImage DibToBitmap32(const QByteArray& dib) {
    const auto tooShort = [] {
        return ELumoError(QStringLiteral("Das gescannte Bild ist unvollständig."));
    };
    if (dib.size() < 12)
        throw tooShort();
    const quint32 headerSize = U32(dib, 0);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        throw tooShort();
    const bool core = headerSize == 12;
    if (!core && headerSize < 40)
        throw tooShort();
    qint64 width, height;
    int bits;
    quint32 used = 0, compression = 0;
    if (core) {
        width = U16(dib, 4);
        height = U16(dib, 6);
        bits = U16(dib, 10);
    } else {
        width = qint32(U32(dib, 4));
        height = qint32(U32(dib, 8));
        bits = U16(dib, 14);
        compression = U32(dib, 16);
        used = U32(dib, 32);
    }
    // A negative height marks rows stored from the top down.
    const bool topDown = height < 0;
    height = std::abs(height);
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        throw tooShort();
    const qint64 stride = ((width * bits + 31) / 32) * 4;
    qint64 tableEntries = used;
    if (tableEntries == 0 && bits <= 8 && (bits == 1 || bits == 4 || bits == 8))
        tableEntries = qint64(1) << bits;
    const int entrySize = core ? 3 : 4;
    qint64 offset = headerSize;
    // Bit-field masks follow a 40-byte header for 16 and 32 bits.
    if (!core && headerSize == 40 && compression == 3)
        offset += 12;
    // Memory of exactly header and rows holds no colour table.
    bool hasTable = tableEntries > 0;
    if (hasTable && offset + stride * height == dib.size())
        hasTable = false;
    const qint64 tableAt = offset;
    if (hasTable)
        offset += tableEntries * entrySize;
    if (offset + stride * height > dib.size())
        throw tooShort();

    QImage image(int(width), int(height), QImage::Format_RGB32);
    image.fill(Qt::black);
    const auto* data = reinterpret_cast<const uchar*>(dib.constData());
    const auto tableColour = [&](int index) -> QRgb {
        if (index >= tableEntries)
            return Opaque(0, 0, 0);
        const uchar* e = data + tableAt + qint64(index) * entrySize;
        return Opaque(e[2], e[1], e[0]);
    };
    if (bits != 1 && bits != 8 && bits != 24 && bits != 32)
        return image;
    for (qint64 y = 0; y < height; ++y) {
        const uchar* row = data + offset + (topDown ? y : height - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x) {
            switch (bits) {
            case 24:
                out[x] = Opaque(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            case 32:
                out[x] = qFromLittleEndian<quint32>(row + 4 * x);
                break;
            case 8:
                out[x] = hasTable ? tableColour(row[x]) : Opaque(row[x], row[x], row[x]);
                break;
            case 1:
                out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? Opaque(255, 255, 255) : Opaque(0, 0, 0);
                break;
            }
        }
    }
    return image;
}

QByteArray MakeDib(int width, int height, int bitsPerPixel, const QByteArray& rows, int bytesPerRow,
                   bool greyTable) {
    const int stride = ((width * bitsPerPixel + 31) / 32) * 4;
    const int entries = bitsPerPixel == 8 && greyTable ? 256 : bitsPerPixel == 1 ? 2 : 0;
    QByteArray dib(40 + entries * 4 + qint64(stride) * height, '\0');
    char* d = dib.data();
    qToLittleEndian<quint32>(40, d);
    qToLittleEndian<qint32>(width, d + 4);
    qToLittleEndian<qint32>(height, d + 8);
    qToLittleEndian<quint16>(1, d + 12);
    qToLittleEndian<quint16>(bitsPerPixel, d + 14);
    qToLittleEndian<quint32>(quint32(qint64(stride) * height), d + 20);
    qToLittleEndian<quint32>(entries, d + 32);
    for (int i = 0; i < entries; ++i) {
        const quint8 v = entries == 2 ? quint8(i * 255) : quint8(i);
        d[40 + 4 * i] = char(v);
        d[40 + 4 * i + 1] = char(v);
        d[40 + 4 * i + 2] = char(v);
    }
    char* pixels = d + 40 + entries * 4;
    const int copy = std::min(stride, bytesPerRow);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + qint64(height - 1 - y) * stride, rows.constData() + qint64(y) * bytesPerRow,
                    copy);
    return dib;
}

} // namespace lumo
