#include "imaging/JpegFileParts.h"

namespace lumo {

namespace {

// Markers that stand alone, without a length: TEM, RSTn, SOI.
bool StandsAlone(int marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

bool IsSof(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

bool IsCodingMarker(int marker) {
    return IsSof(marker) || marker == 0xC4 /* DHT */ || marker == 0xCC /* DAC */ ||
           marker == 0xDB /* DQT */ || marker == 0xDC /* DNL */ || marker == 0xDD /* DRI */ ||
           marker == 0xDE /* DHP */ || marker == 0xDF /* EXP */;
}

std::optional<TJpegFileParts> ReadJpegFileParts(QByteArrayView file) {
    const qsizetype size = file.size();
    const auto byte = [&](qsizetype i) {
        return static_cast<unsigned char>(file[i]);
    };
    if (size < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    TJpegFileParts parts;
    // Where the next marker begins at or after `pos`; bytes before it are not the file's
    // structure. `size` when there is none.
    const auto nextMarker = [&](qsizetype pos) {
        while (pos + 1 < size && !(byte(pos) == 0xFF && byte(pos + 1) != 0x00 && byte(pos + 1) != 0xFF))
            ++pos;
        return pos + 1 < size ? pos : size;
    };
    qsizetype pos = 2;
    // Up to the first scan: every segment must be whole.
    for (;;) {
        if (pos + 2 > size)
            return std::nullopt;
        if (byte(pos) != 0xFF) {
            const qsizetype next = nextMarker(pos);
            parts.strayBytes += next - pos;
            pos = next;
            continue;
        }
        const int marker = byte(pos + 1);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x00 || StandsAlone(marker)) {
            parts.strayBytes += 2;
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || pos + 4 > size)
            return std::nullopt;
        const qsizetype length = (byte(pos + 2) << 8) | byte(pos + 3);
        if (length < 2 || pos + 2 + length > size)
            return std::nullopt;
        const TJpegPart part{marker, pos, pos + 2 + length};
        if (marker == 0xDA) {
            parts.scanStart = pos;
            break;
        }
        if (IsSof(marker) && !parts.frameSize.isValid() && length >= 8) {
            parts.frameSize =
                QSize((byte(pos + 7) << 8) | byte(pos + 8), (byte(pos + 5) << 8) | byte(pos + 6));
            parts.components = byte(pos + 9);
        }
        parts.segments.push_back(part);
        pos = part.end;
    }
    // The scans: after each SOS header the entropy-coded data runs to the next marker that is
    // neither a stuffed zero nor a restart; then come tables, further scans or the EOI.
    while (pos + 2 <= size) {
        if (byte(pos) != 0xFF || byte(pos + 1) == 0x00 || (byte(pos + 1) >= 0xD0 && byte(pos + 1) <= 0xD7)) {
            pos = nextMarker(pos + 1);
            continue;
        }
        const int marker = byte(pos + 1);
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xD9) {
            parts.pictureEnd = pos + 2;
            parts.complete = true;
            return parts;
        }
        if (StandsAlone(marker)) {
            pos += 2;
            continue;
        }
        if (pos + 4 > size)
            break;
        const qsizetype length = (byte(pos + 2) << 8) | byte(pos + 3);
        if (length < 2 || pos + 2 + length > size)
            break;
        const TJpegPart part{marker, pos, pos + 2 + length};
        if (marker != 0xDA && !IsCodingMarker(marker))
            parts.segments.push_back(part);
        pos = part.end;
        if (marker == 0xDA)
            pos = nextMarker(pos);
    }
    parts.pictureEnd = size; // cut off inside the picture
    return parts;
}

} // namespace lumo
