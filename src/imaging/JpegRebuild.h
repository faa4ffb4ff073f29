#pragma once

#include <QByteArray>
#include <QStringList>

namespace lumo {

// A JPEG file written anew, and what could not stay as it was (German, for the user).
struct TJpegRebuilt {
    QByteArray jpeg;
    QStringList notes;
};

// A picture encoded anew from the pixels of `source` (a whole JPEG file), dressed as that file
// was: SOI; every segment that stood in the source before its picture data, in its order —
// JFIF header with its density, Exif, XMP and extended XMP, colour profile, IPTC blocks,
// FlashPix, maker segments APP3..APP15, comments —; then the tables, frame and scans of
// `encoded` (a stream straight from the encoder, whose own header segments give way to the
// source's); then whatever followed the source's picture, byte for byte. Only what describes
// the coding is made to fit the new one: an Adobe segment names the new colour transform, and
// a colour profile for other channels than the new stream's (a CMYK profile of a picture now
// stored as RGB) is left out with a note. Bytes between the source's segments that belong to
// none are left out with a note. The Exif and XMP segments stay as they were; the caller
// writes the record into them (WriteExifIntoJpeg), and corrects the MPF index afterwards
// (CorrectMpfIndex). A picture following the source's (a preview of a phone or camera) still
// shows the old state; the notes say so. Throws ELumoError (German, without the file's name)
// when `source` or `encoded` is no JPEG whose segments can be walked.
TJpegRebuilt RebuildOnSource(QByteArrayView encoded, QByteArrayView source);

// The MPF index (APP2 "MPF") of a file written anew from `original`, corrected for where its
// pictures now stand: the first picture's length becomes that of the new primary picture, and
// every picture that stood in the original's trailer is found at its place in the new file's
// trailer (the trailer itself must have stayed as it was). Entries that pointed past the end
// of the original stay as they were (they pointed nowhere before either). When an entry
// cannot be placed (it pointed into the primary picture, or the trailer changed), the index
// is left out and a note says so. A file without MPF index comes back unchanged.
TJpegRebuilt CorrectMpfIndex(const QByteArray& rewritten, QByteArrayView original);

// The note for a picture stored behind the primary one that still shows the unedited state:
// empty when `file` has none (no MPF entry beyond the first, and no JPEG right after the
// picture).
QString StalePicturesNote(QByteArrayView file);

} // namespace lumo
