#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace Exiv2 {
class ExifData;
class XmpData;
} // namespace Exiv2

namespace lumo {

struct TXmpName;

// The capture, digitizing and modification dates of a picture.
enum class TExifDate { Original, Digitized, Modified };

// Which date ReadExifDate tries first: 0 modification, original, digitized; 1 original,
// digitized, modification; 2 digitized, original, modification.
enum TExifDateSource { ds_Modified = 0, ds_Original = 1, ds_Digitized = 2 };

// A field changed on a record: its caption as the user knows it and the length of its new
// text, so that a text too long to store can be named.
struct TChangedField {
    QString caption;
    qsizetype length = 0;
};

// One picture's metadata record: the Exif directories (IFD0, Exif, GPS, IFD1 with the
// thumbnail) and the XMP packet. Fields are read and written by the rules of the program:
// Windows XP tags for the texts, the Windows rating tag, and XMP properties updated only
// where the packet already holds them.
class TExifDataEx {
public:
    TExifDataEx();
    ~TExifDataEx();
    TExifDataEx(const TExifDataEx& other);
    TExifDataEx& operator=(const TExifDataEx& other);
    TExifDataEx(TExifDataEx&&) noexcept;
    TExifDataEx& operator=(TExifDataEx&&) noexcept;

    // ASCII tags reject non-ASCII text ("Tag may contain only ASCII string data") while on;
    // off, they take Windows-1252.
    bool EnforceASCII() const { return FEnforceASCII; }
    void SetEnforceASCII(bool on) { FEnforceASCII = on; }

    // -- loading. A file that is no JPEG or has no metadata gives an empty record; a file
    // that exists but cannot be read, or whose metadata cannot be parsed, throws ELumoError.
    void LoadFromFile(const QString& path);
    void LoadFromJpegData(const QByteArray& data);
    // Faster reading for records that are only read, never stored: maker notes stay
    // undecoded. StoreExif refuses such a record, and so does every copy of it.
    void LoadForReading(const QString& path);
    bool ReadOnly() const { return FReadOnly; }
    // The Exif block alone: a TIFF structure, with or without leading "Exif\0\0".
    void LoadFromExifBlock(const QByteArray& block);
    // The Exif block as a TIFF structure (the metadata side file's content), written the
    // way StoreExif writes it.
    QByteArray ExifBlock() const;
    void Clear();
    bool isEmpty() const;
    bool HasXmpPacket() const;
    bool XmpChanged() const { return FXmpChanged; }
    bool BigEndian() const;

    // -- fields (texts exactly as read; setting an empty text removes the field)
    QString Title() const;
    void SetTitle(const QString& text);
    QString Subject() const;
    void SetSubject(const QString& text);
    QString Keywords() const; // XPKeywords as stored
    void SetKeywords(const QString& text);
    QString Description() const;
    void SetDescription(const QString& text);
    QString Comments() const;
    void SetComments(const QString& text);
    QString Author() const;
    void SetAuthor(const QString& text);
    QString Model() const;
    void SetModel(const QString& text);
    QString Make() const;
    QString Software() const;
    void SetSoftware(const QString& text);
    // 0 (none) to 5.
    int Rating() const;
    void SetRating(int stars);
    // 1..8; 0 when missing or invalid.
    int Orientation() const;
    void SetOrientation(int value);
    std::optional<QDateTime> Date(TExifDate which) const;
    void SetDate(TExifDate which, const std::optional<QDateTime>& value);
    void SetPixelDimensions(int width, int height);
    // Where the XMP packet repeats the picture's size (exif:PixelXDimension, tiff:ImageWidth,
    // ...), it says these; for stores of new pixels (other writes leave the packet's sizes).
    void SetXmpPixelDimensions(int width, int height);

    // XPKeywords trimmed; when that is ">B", the description holds the keywords.
    QString getKeywordsEx() const;

    // -- embedded thumbnail (IFD1)
    bool HasThumbnail() const;
    QByteArray ThumbnailData() const;
    void SetThumbnail(const QByteArray& jpeg);
    void RemoveThumbnail();

    // For the report and the writer: the codec's own data.
    const Exiv2::ExifData& ExifData() const;
    Exiv2::ExifData& ExifData();
    const Exiv2::XmpData& XmpData() const;
    // The XMP packet with every change made so far.
    const QByteArray& XmpPacket() const;
    // The Exif block (TIFF structure) the record was loaded from; empty for a new record.
    // The writer keeps every byte of it that no change concerns.
    const QByteArray& ExifBase() const;
    // The fields changed since loading, in the order of their first change.
    const std::vector<TChangedField>& ChangedFields() const { return FChangedFields; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    bool FEnforceASCII = true;
    bool FXmpChanged = false;
    bool FReadOnly = false;
    std::vector<TChangedField> FChangedFields;

    void Changed(const char* caption, const QString& text);
    QString UserCommentText() const;
    void LoadFile(const QString& path, bool readOnly);
    void LoadJpeg(const QByteArray& data, bool readOnly);

    void WriteAscii(const char* key, const QString& text);
    void SetNumber(const char* key, uint32_t value, bool longIfNew = false);
    void UpdateXmp(const TXmpName& property, const QString& value, bool keywordList = false);
};

// Exiv2 needs setting up once before any thread reads metadata; its log goes to our own
// handler. Called by every entry point; safe to call again.
void InitMetadataLibrary();

// Turns the codec's failures into a German message.
QString MetadataErrorText(const std::exception& e);

} // namespace lumo
