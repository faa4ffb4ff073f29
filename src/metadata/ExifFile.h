#pragma once

#include "common/Errors.h"
#include "metadata/ExifDataEx.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// Reading and writing the metadata of picture files.
namespace lumo {

// The mark every picture the program writes carries in its Software tag.
inline constexpr const char* kSoftwareMark = "Vandor Lumo ";

// True for an existing JPEG whose metadata record, once read, is not empty.
bool HasExifData(const QString& path);
// The first valid date in the order `source` gives; nothing for other types, missing files
// and pictures without a valid date.
std::optional<QDateTime> ReadExifDate(const QString& path, TExifDateSource source);
// "dd.mm.yyyy hh:mm:ss" / "dd.mm.yyyy" with separators, "yyyymmdd_hhmmss" / "yyyymmdd"
// without; the short forms at exactly midnight. Empty without a date.
QString ExifDateText(const QString& path, TExifDateSource source, bool withSeparators);
// The IFD0 orientation of a JPEG (1..8); 0 for other types and missing tags.
int ReadOrientation(const QString& path);

// The Software text after storing: an earlier entry of `mark` is replaced, otherwise the
// entry is appended after "; ".
QString SoftwareEntryText(const QString& current, const QString& mark, const QString& version);
// Sets the program's own Software entry on a record.
void SetSoftwareEntry(TExifDataEx& record);

// The file was written without its metadata because its record could not be encoded; the
// message says what was lost. Never a success.
class EMetadataDropped : public ELumoError {
public:
    using ELumoError::ELumoError;
};

// Writes the record into the JPEG file, changing exactly what the record changed (see
// WriteExifIntoJpeg): every other tag, the maker note, previews, IPTC, untouched XMP
// properties and the compressed picture stay as they were. The new file is assembled and
// its sizes checked in memory, then written to a temporary file beside the picture and
// renamed over it, keeping its permissions. Returns what was given up so that the rest fits
// (German notes for the user; normally none). A text that does not fit, a damaged Exif block
// that would have to change, a read-only record or a file error throw ELumoError naming the
// file, and the file stays byte for byte as it was. Only a record that cannot be encoded at
// all is cleared and written again; then EMetadataDropped tells what was lost. Afterwards
// the folder's metadata cache follows.
[[nodiscard]] QStringList StoreExif(const QString& path, TExifDataEx& record);

// The rating of a JPEG (0..5); other types show a notice and change nothing. What the
// store gave up is shown as a notice.
void SetPictureRating(const QString& path, int stars);
// The camera model of a JPEG (ASCII only); other types show a notice.
void SetCameraModel(const QString& path, const QString& model);

// How an edited picture is stored as a JPEG (SaveJpegWithExif).
struct TJpegStoreOptions {
    int quality = 95;    // 1..100
    int orientation = 1; // the orientation tag the pixels need (1: they are upright)
    // The whole JPEG file the pixels came from (read before anything is written; it may be
    // the very file written); empty for pixels of another source.
    QByteArray source;
    QSize thumbnailBox = QSize(160, 120); // the new embedded thumbnail fits in here
    QSize dotsPerInch;                    // without a source JPEG: the resolution the JFIF header names
};

// Encodes an edited picture as a new baseline JPEG with the record's metadata (its maker
// note kept), the orientation tag the pixels need, a new embedded thumbnail and the Software
// entry, assembled completely in memory and written in one step through a temporary file.
// When the pixels came from a JPEG (`options.source`), the new file is dressed as that one
// was (RebuildOnSource): every segment in its order, the JFIF density, what follows the
// picture, the MPF index corrected (CorrectMpfIndex); a grey source picture that is still
// grey stays a grey JPEG. Returns what could not stay and what was given up so that the
// texts fit (German notes). Throws ELumoError naming the file when the source cannot be
// walked, the metadata does not fit or the file cannot be written; nothing is written then.
[[nodiscard]] QStringList SaveJpegWithExif(const QString& path, const QImage& picture,
                                           const TExifDataEx& record, const TJpegStoreOptions& options);
// Writes a JPEG stream whose compressed data was turned without decoding (see
// TurnJpegLosslessly) into `path`: `record`, loaded from the file before the turn, goes in
// with Orientation 1, a new embedded thumbnail within 160 x 160 made from the turned data
// and the Software entry; every other segment of the stream stays as it is. Written through
// a temporary file; the metadata cache follows. `original` is the file before the turn: its
// MPF index is corrected for the new picture size. Returns what was given up so that the
// texts fit and what could not stay (a preview behind the picture still shows the old
// state); throws ELumoError naming the file, which then stays as it was.
[[nodiscard]] QStringList StoreTurnedJpeg(const QString& path, const QByteArray& jpeg,
                                          const TExifDataEx& record, const QByteArray& original);
// Replaces the embedded thumbnail of a JPEG by one within 160 x 160 made from the picture;
// the picture data is not re-encoded.
void RefreshEmbeddedThumbnail(const QString& path);

// The texts shown with a picture: the trimmed title, then each non-empty one of subject,
// description (left out when the keywords are ">B") and comments, a blank line between.
QString getExifTexts(const TExifDataEx& record);

// The IFD1 thumbnail with letterbox bands trimmed to the picture's aspect; null when none.
QImage GetEmbeddedThumbnail(const QString& path);
QImage TrimLetterbox(const QImage& thumbnail, const QSize& picture);

// The metadata side file (".Exif") kept while a picture is edited by another program.
QString ExifSidecarPath(const QString& path);
void SaveExifSidecar(const QString& path);
// When the picture's record is empty and a side file exists, stores the side file's
// metadata into the picture and refreshes its thumbnail. True when it did.
bool RestoreExifFromSidecar(const QString& path);

// After every metadata write of a picture: the folder's metadata cache follows, then the
// hook (the program's other bookkeeping) runs.
void SetAfterStoreHook(std::function<void(const QString& path)> hook);
void NotifyPictureStored(const QString& path);

} // namespace lumo
