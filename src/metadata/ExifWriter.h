#pragma once

#include "common/Errors.h"

#include <QByteArray>
#include <QStringList>

namespace lumo {

class TExifDataEx;

// The largest Exif block (TIFF structure, after "Exif\0\0") and XMP packet (after its
// namespace signature) one JPEG APP1 segment holds.
inline constexpr qsizetype kMaxExifBlock = 65533 - 6;
inline constexpr qsizetype kMaxXmpPacket = 65533 - 29;

// A record that cannot be encoded at all; the only failure after which the metadata is
// cleared and written again. Too long texts, damaged blocks and read-only records are
// refused with other errors and never reach that step.
class EExifEncodeError : public ELumoError {
public:
    using ELumoError::ELumoError;
};

// The new stream, and what the write gave up so that the rest fits (German, for the user).
struct TExifWriteResult {
    QByteArray jpeg;
    QStringList notes;
};

// Whether the embedded thumbnail may be given up when the texts need its room.
enum class TThumbnailRule { MayGiveUp, Keep };

// Puts a record into a JPEG stream. The Exif block is the block the record was loaded from
// with exactly the record's changes (every other byte, the maker note and the previews it
// points to included, stays at its offset); the XMP packet is the record's, without padding
// when it changed; every other segment and the compressed picture data stay as they were.
// Sizes are checked before anything is returned. When the Exif block outgrows its segment,
// a grown UserComment is emptied (the comment stays in XPComment), then the thumbnail is
// given up if `rule` allows; when it still does not fit, or the XMP packet does not, the
// write is refused with a German message naming the field and the limit. The record
// follows what was written (pixel dimensions, anything given up); on an error it stays as
// it was. Throws ELumoError for a read-only record, a damaged block that would have to
// change and a text that does not fit; EExifEncodeError for a record that cannot be encoded.
TExifWriteResult WriteExifIntoJpeg(const QByteArray& jpeg, TExifDataEx& record, TThumbnailRule rule);

// The record's Exif block as a TIFF structure, written the same way (no size limit).
QByteArray EncodeExifBlock(const TExifDataEx& record);

// The refusal for storing a record that was loaded for reading only.
QString ReadOnlyRecordText();

} // namespace lumo
