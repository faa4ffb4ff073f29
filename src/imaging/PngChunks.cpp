#include "imaging/PngChunks.h"

#include "common/Errors.h"

#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace lumo {

namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

bool Is(const TPngChunk& chunk, const char* type) {
    return chunk.type == type;
}

const TPngChunk* Find(const std::vector<TPngChunk>& chunks, const char* type) {
    const auto it =
        std::find_if(chunks.begin(), chunks.end(), [&](const TPngChunk& c) { return Is(c, type); });
    return it == chunks.end() ? nullptr : &*it;
}

// The header's colour type and bit depth.
struct THeader {
    int depth = 8;
    int colourType = 0; // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool Grey() const { return colourType == 0 || colourType == 4; }
    bool Alpha() const { return colourType == 4 || colourType == 6; }
};

std::optional<THeader> HeaderOf(const std::vector<TPngChunk>& chunks) {
    const TPngChunk* ihdr = Find(chunks, "IHDR");
    if (!ihdr || ihdr->data.size() < 13)
        return std::nullopt;
    return THeader{static_cast<unsigned char>(ihdr->data[8]), static_cast<unsigned char>(ihdr->data[9])};
}

quint16 Read16(const QByteArray& data, qsizetype at) {
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(data.constData() + at));
}

QByteArray Bytes16(quint16 value) {
    QByteArray out(2, '\0');
    qToBigEndian(value, reinterpret_cast<uchar*>(out.data()));
    return out;
}

// A sample of `fromDepth` bits scaled to `toDepth` bits.
quint16 Rescale(quint32 value, int fromDepth, int toDepth) {
    const quint32 fromMax = (1u << fromDepth) - 1, toMax = (1u << toDepth) - 1;
    return quint16(fromMax == 0 ? 0 : (value * toMax + fromMax / 2) / fromMax);
}

// The background colour in the new colour type; nothing when it cannot be said there.
std::optional<QByteArray> ConvertBackground(const QByteArray& data, const THeader& from, const THeader& to,
                                            const QByteArray& fromPalette, const QByteArray& toPalette) {
    if (from.colourType == to.colourType && from.depth == to.depth &&
        (from.colourType != 3 || fromPalette == toPalette))
        return data;
    // The colour in 16 bits per channel.
    quint32 r, g, b;
    if (from.colourType == 3) {
        const int index = data.isEmpty() ? -1 : static_cast<unsigned char>(data[0]);
        if (index < 0 || 3 * index + 2 >= fromPalette.size())
            return std::nullopt;
        r = Rescale(static_cast<unsigned char>(fromPalette[3 * index]), 8, 16);
        g = Rescale(static_cast<unsigned char>(fromPalette[3 * index + 1]), 8, 16);
        b = Rescale(static_cast<unsigned char>(fromPalette[3 * index + 2]), 8, 16);
    } else if (from.Grey() && data.size() >= 2) {
        r = g = b = Rescale(Read16(data, 0), from.depth, 16);
    } else if (!from.Grey() && data.size() >= 6) {
        r = Rescale(Read16(data, 0), from.depth, 16);
        g = Rescale(Read16(data, 2), from.depth, 16);
        b = Rescale(Read16(data, 4), from.depth, 16);
    } else {
        return std::nullopt;
    }
    if (to.colourType == 3) {
        // The nearest entry of the new palette.
        int best = -1;
        qint64 bestDistance = 0;
        for (int i = 0; 3 * i + 2 < toPalette.size(); ++i) {
            const auto d = [&](int c, quint32 v) {
                const qint64 e = qint64(Rescale(static_cast<unsigned char>(toPalette[3 * i + c]), 8, 16)) - v;
                return e * e;
            };
            const qint64 distance = d(0, r) + d(1, g) + d(2, b);
            if (best < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        if (best < 0)
            return std::nullopt;
        return QByteArray(1, char(best));
    }
    if (to.Grey()) {
        if (r != g || g != b)
            return std::nullopt;
        return Bytes16(Rescale(r, 16, to.depth));
    }
    return Bytes16(Rescale(r, 16, to.depth)) + Bytes16(Rescale(g, 16, to.depth)) +
           Bytes16(Rescale(b, 16, to.depth));
}

// The significant bits in the new colour type; nothing when they cannot be said there.
std::optional<QByteArray> ConvertSignificantBits(const QByteArray& data, const THeader& from,
                                                 const THeader& to) {
    // Per channel: grey or red, green, blue, then alpha.
    const int colourChannels = from.Grey() ? 1 : 3;
    if (data.size() < colourChannels + (from.Alpha() ? 1 : 0))
        return std::nullopt;
    const int sampleDepth = from.colourType == 3 ? 8 : from.depth;
    QByteArray colour = data.first(colourChannels);
    const char alpha = from.Alpha() ? data[colourChannels] : char(sampleDepth);
    if (to.Grey() && colour.size() == 3) {
        if (colour[0] != colour[1] || colour[1] != colour[2])
            return std::nullopt;
        colour = colour.first(1);
    } else if (!to.Grey() && colour.size() == 1) {
        colour = QByteArray(3, colour[0]);
    }
    const int limit = to.colourType == 3 ? 8 : to.depth;
    for (char& c : colour)
        c = char(std::min<int>(static_cast<unsigned char>(c), limit));
    if (to.Alpha())
        colour.append(char(std::min<int>(static_cast<unsigned char>(alpha), limit)));
    return colour;
}

// The colour space named in the header of an embedded ICC profile ("GRAY", "RGB ", ...);
// nothing when it cannot be read.
std::optional<QByteArray> IccpColourSpace(const QByteArray& data) {
    const qsizetype name = data.indexOf('\0');
    if (name < 0 || name + 2 > data.size() || data[name + 1] != 0)
        return std::nullopt;
    const QByteArray compressed = data.sliced(name + 2);
    QByteArray head(128, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    z.avail_in = uInt(compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(head.data());
    z.avail_out = uInt(head.size());
    const int status = inflate(&z, Z_SYNC_FLUSH);
    const uLong got = z.total_out;
    inflateEnd(&z);
    if ((status != Z_OK && status != Z_STREAM_END) || got < 20)
        return std::nullopt;
    return head.sliced(16, 4);
}

// The time of the last change, as the chunk holds it: now, in UTC.
QByteArray Now() {
    const QDateTime t = QDateTime::currentDateTimeUtc();
    QByteArray out = Bytes16(quint16(t.date().year()));
    for (int v : {t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second()})
        out.append(char(v));
    return out;
}

// Where a chunk must stand: before the palette, between palette and data, or by where it was.
enum TPlace { pl_BeforePalette, pl_AfterPalette, pl_AsItWas };

TPlace PlaceOf(const QByteArray& type) {
    static const QByteArrayList before = {"iCCP", "sRGB", "gAMA", "cHRM", "sBIT", "cICP", "mDCv", "cLLi"};
    static const QByteArrayList after = {"bKGD", "hIST"};
    if (before.contains(type))
        return pl_BeforePalette;
    if (after.contains(type))
        return pl_AfterPalette;
    return pl_AsItWas;
}

// Ancillary chunks whose meaning does not depend on the pixels' layout; kept as they are.
// Among them the unsafe-to-copy ones the PNG rules let an editor keep when it knows them.
bool KeptAsItIs(const QByteArray& type) {
    static const QByteArrayList known = {"gAMA", "cHRM", "sRGB", "cICP", "mDCv", "cLLi", "pHYs",
                                         "sPLT", "oFFs", "pCAL", "sCAL", "sTER", "tEXt", "zTXt",
                                         "iTXt", "eXIf", "gIFg", "gIFx", "orNT", "vpAg"};
    if (known.contains(type))
        return true;
    // Other ancillary chunks marked safe to copy (the fourth letter small).
    return type.size() == 4 && (type[0] & 0x20) && (type[3] & 0x20);
}

// The PNG's type names for the notes.
QString SpaceName(const QByteArray& space) {
    return space.trimmed() == "GRAY" ? QStringLiteral("Graustufen") : QString::fromLatin1(space.trimmed());
}

} // namespace

std::optional<std::vector<TPngChunk>> ReadPngChunks(QByteArrayView png) {
    if (!png.startsWith(kPngSignature))
        return std::nullopt;
    std::vector<TPngChunk> chunks;
    qsizetype pos = kPngSignature.size();
    while (pos + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(png.data() + pos));
        if (length > 0x7FFFFFFFu || pos + 12 + qsizetype(length) > png.size())
            return std::nullopt;
        TPngChunk chunk{png.sliced(pos + 4, 4).toByteArray(), png.sliced(pos + 8, length).toByteArray()};
        pos += 12 + qsizetype(length);
        const bool end = chunk.type == "IEND";
        chunks.push_back(std::move(chunk));
        if (end)
            return chunks.front().type == "IHDR" ? std::optional(std::move(chunks)) : std::nullopt;
    }
    return std::nullopt;
}

QByteArray WritePngChunks(const std::vector<TPngChunk>& chunks) {
    QByteArray out = kPngSignature;
    for (const TPngChunk& chunk : chunks) {
        char length[4];
        qToBigEndian(quint32(chunk.data.size()), length);
        out.append(length, 4);
        const qsizetype typeAt = out.size();
        out.append(chunk.type);
        out.append(chunk.data);
        uLong crc = crc32(0L, Z_NULL, 0);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(out.constData() + typeAt), uInt(out.size() - typeAt));
        char crcBytes[4];
        qToBigEndian(quint32(crc), crcBytes);
        out.append(crcBytes, 4);
    }
    return out;
}

bool IsAnimatedPng(const std::vector<TPngChunk>& chunks) {
    return Find(chunks, "acTL") != nullptr;
}

TPngRebuilt RebuildPngOnSource(QByteArrayView encoded, QByteArrayView source) {
    const auto from = ReadPngChunks(source);
    const auto fresh = ReadPngChunks(encoded);
    if (!from || !HeaderOf(*from))
        throw ELumoError(QStringLiteral("Die PNG-Datei ist beschädigt; was sie außer dem Bild enthält, lässt "
                                        "sich nicht übernehmen."));
    if (!fresh || !HeaderOf(*fresh))
        throw ELumoError(QStringLiteral("Das neu kodierte Bild ist keine vollständige PNG-Datei."));
    if (IsAnimatedPng(*from))
        throw ELumoError(QStringLiteral("Das PNG-Bild ist animiert; es kann nur als Ganzes gedreht werden, "
                                        "nicht bearbeitet."));
    const THeader was = *HeaderOf(*from), now = *HeaderOf(*fresh);
    const TPngChunk* oldPalette = Find(*from, "PLTE");
    const TPngChunk* newPalette = Find(*fresh, "PLTE");
    const QByteArray fromPalette = oldPalette ? oldPalette->data : QByteArray();
    const QByteArray toPalette = newPalette ? newPalette->data : QByteArray();

    TPngRebuilt result;
    std::vector<TPngChunk> beforePalette, afterPalette, afterData;
    bool seenPalette = false, seenData = false;
    const QString dropped =
        QStringLiteral("Der Abschnitt \"%1\" der PNG-Datei passt nicht mehr zum gespeicherten "
                       "Bild und wurde weggelassen.");
    for (const TPngChunk& chunk : *from) {
        const QByteArray& type = chunk.type;
        if (type == "PLTE") {
            seenPalette = true;
            continue;
        }
        if (type == "IDAT") {
            seenData = true;
            continue;
        }
        if (type == "IHDR" || type == "IEND" || type == "tRNS")
            continue; // the new picture's own
        TPngChunk kept = chunk;
        if (type == "bKGD") {
            const auto converted = ConvertBackground(chunk.data, was, now, fromPalette, toPalette);
            if (!converted) {
                result.notes << dropped.arg(QStringLiteral("bKGD (Hintergrundfarbe)"));
                continue;
            }
            kept.data = *converted;
        } else if (type == "sBIT") {
            const auto converted = ConvertSignificantBits(chunk.data, was, now);
            if (!converted) {
                result.notes << dropped.arg(QStringLiteral("sBIT (signifikante Bits)"));
                continue;
            }
            kept.data = *converted;
        } else if (type == "hIST") {
            if (now.colourType != 3 || fromPalette != toPalette) {
                result.notes << dropped.arg(QStringLiteral("hIST (Farbhäufigkeiten)"));
                continue;
            }
        } else if (type == "iCCP") {
            const auto space = IccpColourSpace(chunk.data);
            const QByteArray wanted = now.Grey() ? QByteArray("GRAY") : QByteArray("RGB ");
            if (space && *space != wanted) {
                result.notes << QStringLiteral(
                                    "Das Farbprofil (%1) passt nicht zu den Farben des gespeicherten "
                                    "Bildes (%2) und wurde nicht übernommen.")
                                    .arg(SpaceName(*space), SpaceName(wanted));
                continue;
            }
        } else if (type == "tIME") {
            kept.data = Now();
        } else if (type == "dSIG") {
            result.notes << dropped.arg(QStringLiteral("dSIG (Signatur über die alten Bilddaten)"));
            continue;
        } else if (!KeptAsItIs(type)) {
            throw ELumoError(
                QStringLiteral("Die PNG-Datei enthält den Abschnitt \"%1\", der zu den alten Bilddaten "
                               "gehört und nur vom Programm verstanden wird, das ihn geschrieben hat. "
                               "Er kann in einem veränderten Bild weder bleiben noch ohne Verlust "
                               "entfallen; die Datei bleibt unverändert.")
                    .arg(QString::fromLatin1(type)));
        }
        switch (PlaceOf(type)) {
        case pl_BeforePalette:
            beforePalette.push_back(std::move(kept));
            break;
        case pl_AfterPalette:
            afterPalette.push_back(std::move(kept));
            break;
        case pl_AsItWas:
            (seenData ? afterData : seenPalette ? afterPalette : beforePalette).push_back(std::move(kept));
            break;
        }
    }
    std::vector<TPngChunk> out;
    out.push_back(*Find(*fresh, "IHDR"));
    out.insert(out.end(), beforePalette.begin(), beforePalette.end());
    if (newPalette)
        out.push_back(*newPalette);
    out.insert(out.end(), afterPalette.begin(), afterPalette.end());
    if (const TPngChunk* transparency = Find(*fresh, "tRNS"))
        out.push_back(*transparency);
    for (const TPngChunk& chunk : *fresh)
        if (Is(chunk, "IDAT"))
            out.push_back(chunk);
    out.insert(out.end(), afterData.begin(), afterData.end());
    out.push_back(TPngChunk{"IEND", {}});
    result.png = WritePngChunks(out);
    return result;
}

} // namespace lumo
