#include "imaging/JpegStructure.h"

#include <QFile>
#include <algorithm>
#include <iterator>
#include <vector>

namespace lumo {

std::optional<TJpegLayout> ReadJpegLayout(QByteArrayView data) {
    const auto byte = [&](qsizetype i) {
        return static_cast<unsigned char>(data[i]);
    };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    TJpegLayout layout;
    qsizetype pos = 2;
    while (pos + 4 <= data.size()) {
        if (byte(pos) != 0xFF)
            return std::nullopt;
        const unsigned char marker = byte(pos + 1);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9)
            return std::nullopt; // end of image before any scan
        const int length = (byte(pos + 2) << 8) | byte(pos + 3);
        if (length < 2 || pos + 2 + length > data.size())
            return std::nullopt;
        const bool isSof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isSof && !layout.frameSize.isValid() && length >= 8) {
            const int height = (byte(pos + 5) << 8) | byte(pos + 6);
            const int width = (byte(pos + 7) << 8) | byte(pos + 8);
            layout.frameSize = QSize(width, height);
            layout.components = byte(pos + 9);
            layout.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        }
        if (marker == 0xDA) {
            layout.scanStart = pos;
            return layout.frameSize.isValid() ? std::optional(layout) : std::nullopt;
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

std::optional<QSize> JpegFileFrameSize(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Headers normally fit in the first 64 KB; metadata-heavy files need more.
    for (qint64 chunk = 65536; chunk <= 16 * 1024 * 1024; chunk *= 4) {
        f.seek(0);
        const QByteArray head = f.read(chunk);
        if (auto layout = ReadJpegLayout(head))
            return layout->frameSize;
        if (head.size() < chunk)
            break;
    }
    return std::nullopt;
}

namespace {

struct TSegment {
    qsizetype start; // offset of the 0xFF marker byte
    qsizetype end;   // offset after the segment
    int marker;
};

// The segments before the first scan; nothing for a stream that cannot be walked.
std::optional<std::vector<TSegment>> SegmentsBeforeScan(QByteArrayView data, qsizetype& scanStart) {
    const auto byte = [&](qsizetype i) {
        return static_cast<unsigned char>(data[i]);
    };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    std::vector<TSegment> segments;
    qsizetype pos = 2;
    while (pos + 4 <= data.size()) {
        if (byte(pos) != 0xFF)
            return std::nullopt;
        const int marker = byte(pos + 1);
        if (marker == 0xDA) {
            scanStart = pos;
            return segments;
        }
        if (marker == 0xFF || marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            const qsizetype step = marker == 0xFF ? 1 : 2;
            segments.push_back({pos, pos + step, -1});
            pos += step;
            continue;
        }
        if (marker == 0xD9)
            return std::nullopt;
        const int length = (byte(pos + 2) << 8) | byte(pos + 3);
        if (length < 2 || pos + 2 + length > data.size())
            return std::nullopt;
        segments.push_back({pos, pos + 2 + length, marker});
        pos += 2 + length;
    }
    return std::nullopt;
}

bool StartsWith(QByteArrayView data, const TSegment& s, const QByteArray& signature) {
    return s.marker >= 0 && s.end - s.start - 4 >= signature.size() &&
           data.sliced(s.start + 4, signature.size()) == signature;
}

// Where the packet of an XMP payload begins: after the namespace, its NUL, and the blanks
// some writers put before the NUL; -1 for any other payload.
qsizetype XmpPacketStart(QByteArrayView payload) {
    const QByteArrayView ns = QByteArrayView(kXmpSignature).chopped(1);
    if (!payload.startsWith(ns))
        return -1;
    qsizetype at = ns.size();
    while (at < payload.size() && payload[at] == ' ')
        ++at;
    return at < payload.size() && payload[at] == '\0' ? at + 1 : -1;
}

// An Exif payload that carries no TIFF header of its own continues the one before it.
bool IsExifContinuation(QByteArrayView payload) {
    if (!payload.startsWith(kExifSignature))
        return false;
    const QByteArrayView rest = payload.sliced(kExifSignature.size());
    return !rest.startsWith(QByteArrayView("MM\0*", 4)) && !rest.startsWith(QByteArrayView("II*\0", 4));
}

QByteArrayView PayloadOf(QByteArrayView data, const TSegment& s) {
    return data.sliced(s.start + 4, s.end - s.start - 4);
}

// The segments that continue the Exif segment at `first`: APP1 Exif segments right after
// it without a TIFF header of their own, as writers split a block too large for one.
size_t ContinuationsAfter(QByteArrayView data, const std::vector<TSegment>& segments, size_t first) {
    size_t n = 0;
    while (first + 1 + n < segments.size() && segments[first + 1 + n].marker == 0xE1 &&
           IsExifContinuation(PayloadOf(data, segments[first + 1 + n])))
        ++n;
    return n;
}

void AppendSegment(QByteArray& out, int marker, const QByteArray& payload) {
    const qsizetype length = payload.size() + 2;
    out.append(char(0xFF));
    out.append(char(marker));
    out.append(char((length >> 8) & 0xFF));
    out.append(char(length & 0xFF));
    out.append(payload);
}

} // namespace

TJpegMetadata FindJpegMetadata(QByteArrayView data) {
    TJpegMetadata found;
    const auto byte = [&](qsizetype i) {
        return static_cast<unsigned char>(data[i]);
    };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return found;
    qsizetype pos = 2;
    bool continuing = false; // the segment before was the Exif segment or its continuation
    while (pos + 4 <= data.size() && byte(pos) == 0xFF) {
        const int marker = byte(pos + 1);
        if (marker == 0xFF || marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            break;
        const int length = (byte(pos + 2) << 8) | byte(pos + 3);
        if (length < 2 || pos + 2 + length > data.size())
            break;
        const QByteArrayView payload = data.sliced(pos + 4, length - 2);
        const bool continuation = continuing && marker == 0xE1 && IsExifContinuation(payload);
        continuing = false;
        if (continuation) {
            found.exifTiff += payload.sliced(kExifSignature.size());
            continuing = true;
        } else if (marker == 0xE1 && found.exifTiff.isEmpty() && payload.startsWith(kExifSignature)) {
            found.exifTiff = payload.sliced(kExifSignature.size()).toByteArray();
            continuing = true;
        } else if (const qsizetype packet = marker == 0xE1 ? XmpPacketStart(payload) : -1;
                   packet >= 0 && found.xmpPacket.isEmpty()) {
            found.xmpPacket = payload.sliced(packet).toByteArray();
        }
        pos += 2 + length;
    }
    return found;
}

std::optional<QByteArray> ReadJpegHead(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    // Headers normally fit in the first 64 KB; large profiles or XMP need more.
    QByteArray head;
    for (qint64 chunk = 65536; chunk <= 64 * 1024 * 1024; chunk *= 4) {
        head += f.read(chunk - head.size());
        if (head.size() < chunk)
            return head; // the whole file
        qsizetype scan = -1;
        if (SegmentsBeforeScan(head, scan))
            return head;
    }
    return head;
}

QByteArray ExifTiffOf(QByteArrayView jpeg) {
    qsizetype scan = -1;
    const auto segments = SegmentsBeforeScan(jpeg, scan);
    if (!segments)
        return {};
    for (size_t i = 0; i < segments->size(); ++i) {
        const TSegment& s = (*segments)[i];
        if (s.marker != 0xE1 || !StartsWith(jpeg, s, kExifSignature))
            continue;
        QByteArray tiff = PayloadOf(jpeg, s).sliced(kExifSignature.size()).toByteArray();
        const size_t more = ContinuationsAfter(jpeg, *segments, i);
        for (size_t k = 1; k <= more; ++k)
            tiff += PayloadOf(jpeg, (*segments)[i + k]).sliced(kExifSignature.size());
        return tiff;
    }
    return {};
}

std::optional<QByteArray> ReplaceMetadataSegments(QByteArrayView jpeg, const QByteArray& exifPayload,
                                                  const QByteArray& xmpPayload) {
    constexpr qsizetype kMaxPayload = 65533;
    if (exifPayload.size() > kMaxPayload || xmpPayload.size() > kMaxPayload)
        return std::nullopt;
    qsizetype scan = -1;
    const auto segments = SegmentsBeforeScan(jpeg, scan);
    if (!segments)
        return std::nullopt;
    QByteArray out;
    out.reserve(jpeg.size() + exifPayload.size() + xmpPayload.size());
    out.append(jpeg.first(2));
    bool exifDone = exifPayload.isEmpty();
    Q_UNUSED(exifDone);
    bool xmpDone = xmpPayload.isEmpty();
    bool exifSeen = false;
    bool xmpSeen = false;
    size_t i = 0;
    // A JFIF header stays first; the Exif and XMP segments follow it when they are new.
    if (!segments->empty() && (*segments)[0].marker == 0xE0) {
        out.append(jpeg.sliced((*segments)[0].start, (*segments)[0].end - (*segments)[0].start));
        i = 1;
    }
    const bool hasExif = std::any_of(segments->begin(), segments->end(), [&](const TSegment& s) {
        return s.marker == 0xE1 && StartsWith(jpeg, s, kExifSignature);
    });
    const bool hasXmp = std::any_of(segments->begin(), segments->end(), [&](const TSegment& s) {
        return s.marker == 0xE1 && XmpPacketStart(PayloadOf(jpeg, s)) >= 0;
    });
    if (!hasExif && !exifDone) {
        AppendSegment(out, 0xE1, exifPayload);
        exifDone = true;
    }
    if (!hasXmp && !hasExif && !xmpDone) {
        AppendSegment(out, 0xE1, xmpPayload);
        xmpDone = true;
    }
    for (; i < segments->size(); ++i) {
        const TSegment& s = (*segments)[i];
        if (s.marker == 0xE1 && !exifSeen && StartsWith(jpeg, s, kExifSignature)) {
            exifSeen = true;
            i += ContinuationsAfter(jpeg, *segments, i); // the new block replaces them all
            if (!exifPayload.isEmpty())
                AppendSegment(out, 0xE1, exifPayload);
            if (!hasXmp && !xmpDone) {
                AppendSegment(out, 0xE1, xmpPayload);
                xmpDone = true;
            }
            continue;
        }
        if (s.marker == 0xE1 && !xmpSeen && XmpPacketStart(PayloadOf(jpeg, s)) >= 0) {
            xmpSeen = true;
            if (!xmpPayload.isEmpty())
                AppendSegment(out, 0xE1, xmpPayload);
            continue;
        }
        out.append(jpeg.sliced(s.start, s.end - s.start));
    }
    out.append(jpeg.sliced(scan));
    return out;
}

bool SameCompressedData(QByteArrayView a, QByteArrayView b) {
    const auto la = ReadJpegLayout(a);
    const auto lb = ReadJpegLayout(b);
    if (!la || !lb)
        return false;
    return a.sliced(la->scanStart) == b.sliced(lb->scanStart);
}

} // namespace lumo
