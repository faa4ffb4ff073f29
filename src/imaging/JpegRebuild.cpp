/*
 * Rebuilds a JPEG around new pixels while keeping what its source file stored beside the picture.
 * RebuildOnSource walks both files with ReadJpegFileParts, copies the source's segments and
 * trailer around the new stream's tables, frame and scans, and collects German notes on what
 * changed. CorrectMpfIndex runs later on that rewritten file: FindMpfIndex reads the MPF index of
 * both files, and the entries' lengths and offsets are rewritten in place. StalePicturesNote looks
 * for a JPEG stored behind the primary picture, through MPF offsets or right after the EOI.
 */
#include "imaging/JpegRebuild.h"

#include "common/Errors.h"
#include "imaging/JpegFileParts.h"
#include "imaging/JpegStructure.h"

#include <QtEndian>
#include <optional>

namespace lumo {

namespace {

// The explicit length keeps the trailing NUL as part of the signature.
const QByteArray kMpfSignature("MPF\0", 4);
const QByteArray kAdobeSignature("Adobe", 5);

// The colour space named in the header of the profile that the ICC chunks make ("RGB ",
// "GRAY", "CMYK", ...); nothing unless every chunk gives the same count and each sequence
// number from 1 to that count comes exactly once.
std::optional<QByteArray> ProfileColourSpace(QByteArrayView file, const std::vector<TJpegPart>& chunks) {
    // Each payload is the 12-byte signature, then the sequence number at byte 12 and the chunk
    // count at byte 13.
    constexpr qsizetype kHead = 14; // signature, sequence number, count
    const size_t count = chunks.size();
    // The count sits in one byte, so more than 255 chunks cannot form one profile.
    if (count == 0 || count > 255)
        return std::nullopt;
    std::vector<QByteArrayView> pieces(count);
    for (const TJpegPart& chunk : chunks) {
        const QByteArrayView payload = chunk.Payload(file);
        if (payload.size() < kHead || static_cast<unsigned char>(payload[13]) != count)
            return std::nullopt;
        const size_t sequence = static_cast<unsigned char>(payload[12]);
        // Slots start null, so a second chunk with the same sequence number fails. An empty piece
        // sliced from real data is not null, so it also counts as taken.
        if (sequence < 1 || sequence > count || !pieces[sequence - 1].isNull())
            return std::nullopt;
        pieces[sequence - 1] = payload.sliced(kHead);
    }
    QByteArray profile;
    for (const QByteArrayView piece : pieces)
        profile += piece;
    // The assembled profile must hold the 128-byte ICC header; bytes 16 to 19 of that header name
    // the data colour space.
    if (profile.size() < 128) // shorter than a profile header
        return std::nullopt;
    return profile.sliced(16, 4);
}

// The ICC colour space a stream of so many components is read in.
QByteArray ColourSpaceOfComponents(int components) {
    switch (components) {
    case 1:
        return QByteArrayLiteral("GRAY");
    case 3:
        return QByteArrayLiteral("RGB ");
    case 4:
        return QByteArrayLiteral("CMYK");
    default:
        return {};
    }
}

// Trimming turns "RGB " into "RGB"; only "GRAY" is replaced by the German word.
QString ColourSpaceName(const QByteArray& space) {
    const QByteArray name = space.trimmed();
    return name == "GRAY" ? QStringLiteral("Graustufen") : QString::fromLatin1(name);
}

// Turns an unreadable file into an ELumoError carrying `what`, so callers can dereference the
// result without checking it.
std::optional<TJpegFileParts> PartsOrThrow(QByteArrayView file, const QString& what) {
    auto parts = ReadJpegFileParts(file);
    if (!parts)
        throw ELumoError(what);
    return parts;
}

// The MPF index of a file: where its TIFF header stands and where each 16-byte entry of its
// MP entry list lies, with the byte order to read them in.
struct TMpfIndex {
    // The bounds of the whole APP2 segment, so WithoutSegment can cut it out entirely.
    qsizetype segmentStart = -1, segmentEnd = -1;
    qsizetype header = -1; // offsets in the index count from here
    bool bigEndian = false;
    std::vector<qsizetype> entries; // file offsets of the entries
};

// There is no range check: callers make sure `at + 4` lies inside the segment.
quint32 Read32(QByteArrayView file, qsizetype at, bool big) {
    const auto* p = reinterpret_cast<const uchar*>(file.data() + at);
    return big ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
}

quint16 Read16(QByteArrayView file, qsizetype at, bool big) {
    const auto* p = reinterpret_cast<const uchar*>(file.data() + at);
    return big ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
}

// Writes in place, so the entry offsets found in the rewritten file must still be valid in `file`.
void Write32(QByteArray& file, qsizetype at, quint32 value, bool big) {
    auto* p = reinterpret_cast<uchar*>(file.data() + at);
    if (big)
        qToBigEndian(value, p);
    else
        qToLittleEndian(value, p);
}

// Nothing when the file has no MPF segment; an index without entries when it has one that
// cannot be read.
std::optional<TMpfIndex> FindMpfIndex(QByteArrayView file, const TJpegFileParts& parts) {
    for (const TJpegPart& part : parts.segments) {
        if (part.marker != 0xE2 || !part.Holds(file, kMpfSignature))
            continue;
        TMpfIndex index;
        index.segmentStart = part.start;
        index.segmentEnd = part.end;
        // The TIFF header comes after the marker, the length and the 4-byte signature.
        index.header = part.start + 4 + kMpfSignature.size();
        const qsizetype end = part.end;
        if (index.header + 8 > end)
            return index;
        const QByteArrayView order = file.sliced(index.header, 4);
        if (order == QByteArrayView("MM\0*", 4))
            index.bigEndian = true;
        else if (order != QByteArrayView("II*\0", 4))
            return index;
        const bool big = index.bigEndian;
        // The IFD offset counts from the TIFF header and must lie past its 8 bytes.
        const qsizetype ifd = index.header + Read32(file, index.header + 4, big);
        if (ifd < index.header + 8 || ifd + 2 > end)
            return index;
        const int count = Read16(file, ifd, big);
        // IFD entries are 12 bytes each. The loop stops at the first entry that would run past the
        // segment.
        for (int i = 0; i < count && ifd + 2 + 12 * (i + 1) <= end; ++i) {
            const qsizetype entry = ifd + 2 + 12 * i;
            if (Read16(file, entry, big) != 0xB002) // MPEntry
                continue;
            const quint32 bytes = Read32(file, entry + 4, big);
            const qsizetype list = index.header + Read32(file, entry + 8, big);
            // The MP entry list must hold whole 16-byte entries inside the segment. Example: bytes
            // 32 gives two entries, at `list` and `list + 16`.
            if (bytes < 16 || bytes % 16 != 0 || list < index.header + 8 || list + qsizetype(bytes) > end)
                return index;
            for (quint32 k = 0; k < bytes / 16; ++k)
                index.entries.push_back(list + 16 * k);
        }
        // Only the first MPF segment is considered.
        return index;
    }
    return std::nullopt;
}

TJpegRebuilt WithoutSegment(const QByteArray& file, qsizetype start, qsizetype end, const QString& note) {
    TJpegRebuilt result;
    // Keeps everything before `start` and from `end` on, so [start, end) is cut out.
    result.jpeg = file.first(start) + file.sliced(end);
    result.notes << note;
    return result;
}

} // namespace

TJpegRebuilt RebuildOnSource(QByteArrayView encoded, QByteArrayView source) {
    const auto from =
        PartsOrThrow(source, QStringLiteral("Der Aufbau der JPEG-Datei ist beschädigt; was sie "
                                            "außer dem Bild enthält, lässt sich nicht übernehmen."));
    const auto fresh =
        PartsOrThrow(encoded, QStringLiteral("Das neu kodierte Bild ist keine vollständige JPEG-Datei."));
    if (!fresh->complete)
        throw ELumoError(QStringLiteral("Das neu kodierte Bild ist keine vollständige JPEG-Datei."));
    TJpegRebuilt result;
    // The new coding: its tables and frame, then its scans to the end of the picture.
    QByteArray coding;
    // Only the new stream's coding segments are kept; its own JFIF or other header segments are
    // discarded.
    for (const TJpegPart& part : fresh->segments)
        if (IsCodingMarker(part.marker))
            coding += encoded.sliced(part.start, part.Size());
    // From the first SOS up to and including the EOI.
    const QByteArrayView scans = encoded.sliced(fresh->scanStart, fresh->pictureEnd - fresh->scanStart);

    // A profile for other channels than the new stream's would misdraw every pixel.
    std::vector<TJpegPart> chunks;
    for (const TJpegPart& part : from->segments)
        if (part.marker == 0xE2 && part.Holds(source, kIccSignature))
            chunks.push_back(part);
    const std::optional<QByteArray> space = ProfileColourSpace(source, chunks);
    const QByteArray newSpace = ColourSpaceOfComponents(fresh->components);
    // An unreadable profile (no value) is kept. Example: a CMYK profile with a 3-component new
    // stream compares "CMYK" with "RGB " and is dropped.
    const bool dropProfile = space && *space != newSpace;
    if (dropProfile)
        result.notes << QStringLiteral("Das Farbprofil (%1) passt nicht zu den Farben des neu gespeicherten "
                                       "Bildes (%2) und wurde nicht übernommen.")
                            .arg(ColourSpaceName(*space), ColourSpaceName(newSpace));

    QByteArray& out = result.jpeg;
    out.reserve(source.size() + encoded.size());
    // The SOI, which ReadJpegFileParts has already checked.
    out.append(source.first(2));
    bool codingDone = false;
    for (const TJpegPart& part : from->segments) {
        // The new coding goes where the source's first coding segment stood; the source's own
        // tables and frame are skipped.
        if (IsCodingMarker(part.marker)) {
            if (!codingDone)
                out.append(coding);
            codingDone = true;
            continue;
        }
        // Every chunk of a mismatched profile is left out.
        if (dropProfile && part.marker == 0xE2 && part.Holds(source, kIccSignature))
            continue;
        QByteArray bytes = source.sliced(part.start, part.Size()).toByteArray();
        // Adobe's segment names the colour transform of the coding: the new one's.
        constexpr qsizetype kTransformAt = 4 + 11;
        if (part.marker == 0xEE && part.Holds(source, kAdobeSignature) && bytes.size() > kTransformAt)
            bytes[kTransformAt] = char(fresh->components == 3 ? 1 : 0);
        out.append(bytes);
    }
    // If the source had no coding segment before its first scan, the coding goes right before the
    // scans.
    if (!codingDone)
        out.append(coding);
    out.append(scans);
    // Empty when the source has no EOI.
    out.append(from->Trailer(source));
    if (from->strayBytes > 0)
        result.notes << QStringLiteral("%1 Bytes zwischen den Segmenten, die zu keinem Segment gehörten, "
                                       "wurden weggelassen.")
                            .arg(from->strayBytes);
    if (const QString stale = StalePicturesNote(source); !stale.isEmpty())
        result.notes << stale;
    return result;
}

TJpegRebuilt CorrectMpfIndex(const QByteArray& rewritten, QByteArrayView original) {
    // Starts as an unchanged copy; entries are patched in result.jpeg.
    TJpegRebuilt result{rewritten, {}};
    const auto now = ReadJpegFileParts(rewritten);
    const auto was = ReadJpegFileParts(original);
    if (!now)
        return result;
    const auto index = FindMpfIndex(rewritten, *now);
    if (!index)
        return result;
    const QString dropped =
        QStringLiteral("Der MPF-Index (die Verweise auf weitere Bilder in der Datei) ließ "
                       "sich nicht anpassen und wurde weggelassen.");
    const auto before = was ? FindMpfIndex(original, *was) : std::nullopt;
    // `before` exists only when `was` does, so `was` is read only after that test. The index is
    // dropped when the entry counts differ or either file lacks an EOI.
    if (!before || before->entries.size() != index->entries.size() || index->entries.empty() ||
        !now->complete || !was->complete)
        return WithoutSegment(rewritten, index->segmentStart, index->segmentEnd, dropped);
    const bool big = index->bigEndian;
    // Entries are moved only if the bytes after the picture are identical.
    const bool sameTrailer = now->Trailer(rewritten) == was->Trailer(original);
    for (size_t i = 0; i < index->entries.size(); ++i) {
        const qsizetype entry = index->entries[i];
        const quint32 offset = Read32(original, before->entries[i] + 8, before->bigEndian);
        const quint32 length = Read32(original, before->entries[i] + 4, before->bigEndian);
        if (offset == 0) { // the primary picture, from the file's start
            // The new primary picture runs from offset 0 to after its EOI.
            Write32(result.jpeg, entry + 4, quint32(now->pictureEnd), big);
            Write32(result.jpeg, entry + 8, 0, big);
            continue;
        }
        // Offsets count from the TIFF header. Example: header 30, offset 5200 gives at 5230;
        // pictureEnd 5000 makes intoTrailer 230.
        const qsizetype at = before->header + qsizetype(offset);
        if (at >= original.size())
            continue; // it pointed nowhere before either
        const qsizetype intoTrailer = at - was->pictureEnd;
        // An entry pointing before the old picture's end, or running past the file, cannot be
        // placed.
        if (!sameTrailer || intoTrailer < 0 ||
            intoTrailer + qsizetype(length) > original.size() - was->pictureEnd)
            return WithoutSegment(rewritten, index->segmentStart, index->segmentEnd, dropped);
        // Continuing the example: new pictureEnd 4000 and header 30 give 4000 + 230 - 30 = 4200.
        const qsizetype moved = now->pictureEnd + intoTrailer - index->header;
        // The offset is stored in 32 bits and must be positive; 0 would mean the primary picture.
        if (moved <= 0 || moved > 0xFFFFFFFFLL)
            return WithoutSegment(rewritten, index->segmentStart, index->segmentEnd, dropped);
        Write32(result.jpeg, entry + 4, length, big);
        Write32(result.jpeg, entry + 8, quint32(moved), big);
    }
    return result;
}

QString StalePicturesNote(QByteArrayView file) {
    const auto parts = ReadJpegFileParts(file);
    if (!parts || !parts->complete)
        return {};
    // Counts only a SOI followed by another marker's 0xFF, behind the primary picture.
    const auto startsPicture = [&](qsizetype at) {
        return at >= parts->pictureEnd && at + 3 <= file.size() &&
               file.sliced(at, 3) == QByteArrayView("\xFF\xD8\xFF", 3);
    };
    bool stale = false;
    if (const auto index = FindMpfIndex(file, *parts)) {
        // Every entry with a non-zero offset is tested; a single hit is enough.
        for (const qsizetype entry : index->entries) {
            const quint32 offset = Read32(file, entry + 8, index->bigEndian);
            stale = stale || (offset != 0 && startsPicture(index->header + qsizetype(offset)));
        }
    }
    // Skips zero padding. Example: EOI ends at 1000, zeros fill 1000 to 1015, and "\xFF\xD8\xFF"
    // at 1016 counts as a stored picture.
    qsizetype at = parts->pictureEnd;
    while (at < file.size() && file[at] == '\0')
        ++at;
    stale = stale || startsPicture(at);
    if (!stale)
        return {};
    return QStringLiteral("Hinter dem Bild ist ein weiteres Bild gespeichert (etwa eine Vorschau des "
                          "Geräts). Es wurde unverändert übernommen und zeigt noch den Stand vor der "
                          "Bearbeitung.");
}

} // namespace lumo
