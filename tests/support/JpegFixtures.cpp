/*
 * Builds JPEG test files byte by byte and takes files apart again for comparison. RichJpeg keeps
 * only the coded part of a plain stream, puts a long run of metadata segments from the helpers
 * here in front of it, patches in an MPF index once the total size is known, and appends a second
 * picture and trailing bytes. StoredSegments and BytesAfterPicture walk a file by segment lengths,
 * so tests can compare what was kept with what went in.
 */
#include "support/JpegFixtures.h"

#include "support/TestSupport.h"

#include <QColorSpace>
#include <QtEndian>

namespace lumo::test {

namespace {

QByteArray Le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray Le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// One directory entry: tag, type, count and either the value (up to 4 bytes) or the offset
// of `data`, which goes into the data area.
struct TEntry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray data;
};

// A little-endian TIFF directory at `at` (from the TIFF header), its data right after it.
QByteArray Directory(const QList<TEntry>& entries, quint32 at, quint32 next) {
    QByteArray dir = Le16(quint16(entries.size()));
    QByteArray area;
    // The area follows the count (2), the 12-byte entries and the next offset (4); four entries at
    // 8 put it at 8 + 2 + 48 + 4 = 62.
    const quint32 areaAt = at + 2 + 12 * quint32(entries.size()) + 4;
    for (const TEntry& e : entries) {
        dir += Le16(e.tag) + Le16(e.type) + Le32(e.count);
        if (e.data.size() <= 4) {
            dir += e.data + QByteArray(4 - e.data.size(), '\0');
        } else {
            dir += Le32(areaAt + quint32(area.size()));
            area += e.data;
            if (area.size() % 2)
                area += '\0';
        }
    }
    return dir + Le32(next) + area;
}

QByteArray Ascii(const char* text) {
    return QByteArray(text) + '\0';
}

QByteArray ExifPayload(int orientation, int width, int height) {
    const QByteArray make = Ascii("Testwerk"), model = Ascii("Testkamera 3000");
    // IFD0 at 8; its size: 2 + 4 entries * 12 + 4 + data.
    const quint32 ifd0Size = 2 + 4 * 12 + 4 + quint32(make.size() + model.size() + 1) / 2 * 2 + 2;
    const quint32 exifAt = 8 + ifd0Size;
    QByteArray ifd0 = Directory({{0x010F, 2, quint32(make.size()), make},
                                 {0x0110, 2, quint32(model.size()), model},
                                 {0x0112, 3, 1, Le16(quint16(orientation))},
                                 {0x8769, 4, 1, Le32(exifAt)}},
                                8, 0);
    // Directory yields 80 bytes; padding to 82 puts the Exif directory exactly at exifAt.
    ifd0.resize(ifd0Size, '\0');
    const QByteArray exif = Directory({{0x9003, 2, 20, Ascii("2017:10:25 17:19:52")},
                                       {0xA002, 4, 1, Le32(quint32(width))},
                                       {0xA003, 4, 1, Le32(quint32(height))}},
                                      exifAt, 0);
    // Offsets count from the TIFF header after "Exif\0\0", whose last four bytes place IFD0 at 8.
    return QByteArray("Exif\0\0", 6) + QByteArray("II*\0", 4) + Le32(8) + ifd0 + exif;
}

const QByteArray kGuid = "0123456789ABCDEF0123456789ABCDEF";

QByteArray XmpPayload() {
    return QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
           "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' "
           "xmlns:dc='http://purl.org/dc/elements/1.1/' xmpNote:HasExtendedXMP='" +
           kGuid +
           "'><dc:subject><rdf:Bag><rdf:li>Hafen</rdf:li></rdf:Bag></dc:subject></rdf:Description>"
           "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

QList<QByteArray> ExtendedXmpSegments() {
    const QByteArray packet =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
        "photoshop:Instructions='Ausgelagert in den erweiterten Teil'/></rdf:RDF></x:xmpmeta>";
    QList<QByteArray> segments;
    // The first piece takes half bytes from 0, the second the rest from half on, so an odd length
    // leaves the extra byte in the second.
    const qsizetype half = packet.size() / 2;
    for (qsizetype at : {qsizetype(0), half}) {
        const QByteArray piece = packet.mid(at, at == 0 ? half : -1);
        QByteArray payload("http://ns.adobe.com/xmp/extension/\0", 35);
        QByteArray full(4, '\0'), offset(4, '\0');
        qToBigEndian(quint32(packet.size()), full.data());
        qToBigEndian(quint32(at), offset.data());
        // Each segment holds the identifier with NUL (35 bytes), the 32-character GUID, the
        // packet's full length and this piece's offset as big-endian numbers, then the piece.
        segments << JpegSegmentBytes(0xE1, payload + kGuid + full + offset + piece);
    }
    return segments;
}

// The coded part of a plain stream: everything after its SOI and leading APPn segments.
QByteArray CodedPart(const QByteArray& plain) {
    // Each APPn segment after SOI is skipped by its length, which counts its own two bytes but not
    // the marker, hence 2 + length.
    qsizetype at = 2;
    while (at + 4 <= plain.size() && uchar(plain[at]) == 0xFF && uchar(plain[at + 1]) >= 0xE0 &&
           uchar(plain[at + 1]) <= 0xEF)
        at += 2 + ((uchar(plain[at + 2]) << 8) | uchar(plain[at + 3]));
    return plain.sliced(at);
}

// The picture's size from its SOF0 header.
QPair<int, int> FrameSize(const QByteArray& plain) {
    const qsizetype sof = plain.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {0, 0};
    // After marker, length and precision, height and width follow as big-endian 16-bit numbers at
    // +5 and +7; the pair is returned width first.
    return {(uchar(plain[sof + 7]) << 8) | uchar(plain[sof + 8]),
            (uchar(plain[sof + 5]) << 8) | uchar(plain[sof + 6])};
}

} // namespace

QByteArray IptcRecordsSegment(const QList<QPair<int, QByteArray>>& records) {
    const auto dataSet = [](int number, const QByteArray& value) {
        QByteArray d;
        d.append(char(0x1C)).append(char(2)).append(char(number));
        d.append(char(value.size() >> 8)).append(char(value.size() & 0xFF));
        return d + value;
    };
    // A data set is 0x1C, record 2, its number and a big-endian 16-bit size before the value; data
    // set 0 always opens the list.
    QByteArray iptc = dataSet(0, QByteArray("\0\4", 2));
    for (const auto& [number, value] : records)
        iptc += dataSet(number, value);
    QByteArray payload("Photoshop 3.0\0", 14);
    payload += "8BIM";
    // A 2-byte resource id, an empty name padded to two bytes and the block's 32-bit big-endian
    // size precede the IPTC data, which is padded to even length.
    payload.append(char(0x04)).append(char(0x04));
    payload.append(2, '\0');
    const qsizetype size = iptc.size();
    payload.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    payload += iptc;
    if (size % 2)
        payload.append('\0');
    return JpegSegmentBytes(0xED, payload);
}

QByteArray MpfSegment(quint32 firstLength, quint32 secondLength, quint32 secondOffset) {
    // Header, then the index directory at 8: version, number of pictures, entry list.
    const quint32 listAt = 8 + 2 + 3 * 12 + 4;
    QByteArray tiff = QByteArray("II*\0", 4) + Le32(8);
    tiff += Le16(3);
    tiff += Le16(0xB000) + Le16(7) + Le32(4) + QByteArray("0100");
    tiff += Le16(0xB001) + Le16(4) + Le32(1) + Le32(2);
    tiff += Le16(0xB002) + Le16(7) + Le32(32) + Le32(listAt);
    tiff += Le32(0);
    // Representative baseline primary picture; a large thumbnail (full HD class) after it.
    tiff += Le32(0x20030000) + Le32(firstLength) + Le32(0) + Le16(0) + Le16(0);
    tiff += Le32(0x00010002) + Le32(secondLength) + Le32(secondOffset) + Le16(0) + Le16(0);
    return JpegSegmentBytes(0xE2, QByteArray("MPF\0", 4) + tiff);
}

QByteArray RichJpeg(const TRichJpegParts& parts) {
    const auto [width, height] = FrameSize(parts.plain);
    QList<QByteArray> head;
    head << JpegSegmentBytes(0xE0, QByteArray("JFIF\0\1\2\1\1\x2C\1\x2C\0\0", 14)); // 300 x 300 dpi
    head << JpegSegmentBytes(0xE1, ExifPayload(parts.orientation, width, height));
    head << JpegSegmentBytes(0xE1, XmpPayload());
    head << ExtendedXmpSegments();
    if (parts.withColourProfile)
        head << IccChunks(QColorSpace(QColorSpace::AdobeRgb).iccProfile(), 2);
    const qsizetype mpfIndex = head.size();
    if (!parts.second.isEmpty())
        head << MpfSegment(0, 0, 0);
    head << JpegSegmentBytes(0xE3, QByteArray("Meta\0\0\0\x0A", 8) + QByteArray(40, 'k'));
    head << JpegSegmentBytes(0xE4, QByteArray("SCALADO\0", 8) + QByteArray(3000, 's'));
    head << JpegSegmentBytes(0xE5, QByteArray("RMETA\0", 6) + QByteArray(60, 'r'));
    head << JpegSegmentBytes(0xE6, QByteArray("GoPro\0", 6) + QByteArray(50, 'g'));
    for (int n = 7; n <= 12; ++n)
        head << JpegSegmentBytes(0xE0 + n,
                                 QByteArray("APP") + QByteArray::number(n) + QByteArray(20, char('a' + n)));
    head << IptcRecordsSegment({{120, kRichCaption.toUtf8()}, {25, "Hafen"}});
    head << IptcRecordsSegment({{80, kRichByLine.toUtf8()}});
    head << JpegSegmentBytes(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\1", 12));
    head << JpegSegmentBytes(0xEF, QByteArray("APP15-Daten"));
    head << JpegSegmentBytes(0xFE, kRichComment.toUtf8());
    QByteArray primary = QByteArray("\xFF\xD8", 2) + head.join() + CodedPart(parts.plain);
    if (!parts.second.isEmpty()) {
        // The index counts from its own header, 8 bytes into its segment.
        qsizetype segmentAt = 2;
        for (qsizetype i = 0; i < mpfIndex; ++i)
            segmentAt += head[i].size();
        // Past marker and length (4) and "MPF\0" (4) begins the TIFF header the offsets count
        // from.
        const qsizetype headerAt = segmentAt + 4 + 4;
        // The second picture starts where the primary ends, so its offset is the primary's size
        // less headerAt, and the first length is that whole size, MPF segment included.
        const QByteArray mpf = MpfSegment(quint32(primary.size()), quint32(parts.second.size()),
                                          quint32(primary.size() - headerAt));
        primary.replace(segmentAt, mpf.size(), mpf);
    }
    return primary + parts.second + parts.after;
}

QList<QByteArray> StoredSegments(const QByteArray& jpeg) {
    QList<QByteArray> found;
    qsizetype at = 2;
    // Stops at the first scan or at a byte that is no marker; every segment is skipped by its
    // length, but only APPn and COM are kept.
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const int marker = uchar(jpeg[at + 1]);
        if (marker == 0xDA)
            break;
        const qsizetype length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)
            found << jpeg.mid(at, 2 + length);
        at += 2 + length;
    }
    return found;
}

QByteArray BytesAfterPicture(const QByteArray& jpeg) {
    // To the scan by the segments' lengths (their payloads may hold any bytes)...
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA)
        at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
    if (at + 4 > jpeg.size() || uchar(jpeg[at + 1]) != 0xDA)
        return {};
    at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
    // ... then through the coded data, where 0xFF is followed by a stuffed zero or a restart.
    for (; at + 1 < jpeg.size(); ++at) {
        if (uchar(jpeg[at]) != 0xFF)
            continue;
        const int next = uchar(jpeg[at + 1]);
        if (next == 0xD9)
            return jpeg.sliced(at + 2);
        if (next != 0x00 && (next < 0xD0 || next > 0xD7) && next != 0xFF)
            return {}; // another scan or table: not a plain baseline stream
    }
    // No EOI also gives empty, so an empty result means either nothing follows or no plain EOI was
    // found.
    return {};
}

} // namespace lumo::test
