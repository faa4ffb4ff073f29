#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace lumo::test {

// A JPEG file with everything a store must keep, built around a plain stream from the encoder:
// JFIF with 300 dpi, Exif (make, model, orientation, capture date, pixel sizes), XMP with an
// extended part in two segments, an RGB colour profile in two chunks, two Photoshop blocks with
// IPTC (a caption in the first, a by-line in the second), a comment, application segments
// APP3 to APP13 and APP15 of makers' kinds, an Adobe segment, an MPF index naming the
// second picture that follows the first, and some bytes after that.
struct TRichJpegParts {
    QByteArray plain;    // the coded picture (its own APP0 is left out)
    QByteArray second;   // the preview after the picture; empty: no MPF index, no preview
    int orientation = 1; // the Exif orientation tag
    QByteArray after = "MAKERTRAILER-0123456789"; // after the preview (or the picture)
    bool withColourProfile = true;
};
QByteArray RichJpeg(const TRichJpegParts& parts);

// The texts RichJpeg puts in, as exiftool reads them back.
inline const QString kRichComment = QStringLiteral("Ein Kommentar im JPEG");
inline const QString kRichCaption = QStringLiteral("Boote am Abend");
inline const QString kRichByLine = QStringLiteral("Erika Muster");

// A Photoshop APP13 segment whose IPTC block holds these records (number, value) of record 2.
QByteArray IptcRecordsSegment(const QList<QPair<int, QByteArray>>& records);

// An APP2 "MPF" segment naming a first picture of `firstLength` bytes and a second one of
// `secondLength` bytes at `secondOffset` (counted from the MPF header, as the format has it).
QByteArray MpfSegment(quint32 firstLength, quint32 secondLength, quint32 secondOffset);

// The segments of a JPEG file before its first scan that are no coding segments (APPn, COM),
// each whole (marker, length, payload), in order; and the bytes after its picture (its EOI).
QList<QByteArray> StoredSegments(const QByteArray& jpeg);
QByteArray BytesAfterPicture(const QByteArray& jpeg);

} // namespace lumo::test
