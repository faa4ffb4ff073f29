// Every real camera JPEG: write texts and a rating, then let exiftool and exiv2 judge.
#include "common/Errors.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataEditor.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Umlauts, ß, a dash and Ω, plus a CRLF in the comments, so both outside readers must return text
// beyond ASCII exactly.
const QString kTitle = QStringLiteral("Grüße aus Köln – Ω");
const QString kSubject = QStringLiteral("Straßenfest");
const QString kKeywords = QStringLiteral("Urlaub; Köln; Dom");
const QString kComments = QStringLiteral("Erste Zeile\r\nZweite Zeile mit ä");
const QString kAuthor = QStringLiteral("Jürgen Müller");
// A file outside the broken folder whose Exif block is cut off inside a value: growing the
// block would make that value read other bytes, so writes are refused.
const QStringList kValueBeyondTheEnd = {
    QStringLiteral("jpeg_windows_rating1_ratingpercent20_darktable_pentax.jpg")};

// Gathers the files of every subfolder matching jpeg_* under the directory RealFile gives for an
// empty name, in name order, so the exiv2 sample below picks the same files on every run.
QStringList AllRealJpegs() {
    QStringList files;
    const QDir real(RealFile(QString()));
    for (const QString& folder : real.entryList({QStringLiteral("jpeg_*")}, QDir::Dirs, QDir::Name))
        files << RealFiles(folder);
    return files;
}

// An MPF index without the lengths and places of its pictures, which follow the file's layout.
QByteArray WithoutMpfPlaces(QByteArray payload) {
    // The payload begins with the four-byte MPF signature, so the TIFF header that all offsets
    // count from starts at 4. Under 12 bytes there is no header and IFD offset to read, and the
    // payload comes back untouched.
    const qsizetype tiff = 4;
    if (payload.size() < tiff + 8)
        return payload;
    const bool big = payload.mid(tiff, 2) == "MM";
    // Reads 1 to 4 bytes in the header's order: the bytes 0x12 0x34 give 0x1234 when the header is
    // MM and 0x3412 otherwise.
    const auto read = [&](qsizetype at, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= quint32(uchar(payload[at + (big ? i : bytes - 1 - i)])) << (8 * (bytes - 1 - i));
        return v;
    };
    const qsizetype ifd = tiff + read(tiff + 4, 4);
    // Walks the 12-byte entries after the IFD's 16-bit count. The IFD is found at the offset
    // stored 4 bytes into the header, and the walk stops at the count or at an entry that would
    // run past the payload.
    for (quint32 i = 0; ifd + 2 + 12 * (i + 1) <= payload.size() && i < read(ifd, 2); ++i) {
        const qsizetype entry = ifd + 2 + 12 * i;
        if (read(entry, 2) != 0xB002)
            continue;
        // The entry's offset points at 16-byte records whose total length is the entry's count
        // field. Bytes 4 to 11 of each record are zeroed, and a record cut off by the payload or
        // by that length stays as it is.
        const qsizetype list = tiff + read(entry + 8, 4);
        for (qsizetype at = list; at + 16 <= std::min<qsizetype>(payload.size(), list + read(entry + 4, 4));
             at += 16)
            payload.replace(at + 4, 8, QByteArray(8, '\0'));
    }
    return payload;
}

// The segments that must survive a metadata write unchanged: all but Exif and XMP (and in an
// MPF index the places of its pictures, which follow the new length of the Exif block).
QList<TJpegSegment> OtherSegments(const QByteArray& jpeg) {
    QList<TJpegSegment> kept;
    for (TJpegSegment s : JpegSegments(jpeg)) {
        const bool exif = s.marker == 0xE1 && s.payload.startsWith(QByteArray("Exif\0", 5));
        const bool xmp = s.marker == 0xE1 && s.payload.startsWith("http://ns.adobe.com/xap/1.0/");
        // MPF is kept but compared without those places, since a longer Exif block shifts every
        // later picture.
        if (s.marker == 0xE2 && s.payload.startsWith(QByteArray("MPF\0", 4)))
            s.payload = WithoutMpfPlaces(s.payload);
        if (!exif && !xmp)
            kept << s;
    }
    return kept;
}

} // namespace

// The edit is written twice. The second pass works over this program's own output, and the later
// check that Software names the program exactly once relies on it.
TEST(ExifRoundTrip, OtherProgramsReadExactlyWhatWasWritten) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")) || !HaveProgram(QStringLiteral("exiv2")))
        GTEST_SKIP() << "exiftool or exiv2 missing";
    QTemporaryDir dir;
    QStringList written;
    int refused = 0;
    for (const QString& original : AllRealJpegs()) {
        // Flattens the path below the data root with underscores. Broken files then start with
        // jpeg_broken, kValueBeyondTheEnd matches by that name, and copies from different folders
        // cannot collide.
        const QString name = QDir(RealFile(QString())).relativeFilePath(original).replace(u'/', u'_');
        const QString path = CopyInto(dir.path(), original, name);
        const QByteArray before = ReadAll(path);
        TMetadataEdit edit;
        edit.title = kTitle;
        edit.subject = kSubject;
        edit.keywords = kKeywords;
        edit.comments = kComments;
        edit.author = kAuthor;
        edit.rating = 4;
        try {
            for (int pass = 0; pass < 2; ++pass) {
                TExifDataEx record;
                record.LoadFromFile(path);
                ApplyEditorToRecord(record, edit, true);
                EXPECT_TRUE(StoreExif(path, record).isEmpty()) << name.toStdString();
            }
        } catch (const ELumoError& e) {
            // Only damaged files may refuse, with a message, and they stay as they were.
            const bool damaged = name.startsWith(u"jpeg_broken") ||
                                 (kValueBeyondTheEnd.contains(name) &&
                                  e.Message().contains(QStringLiteral("reicht über ihr Ende hinaus")));
            EXPECT_TRUE(damaged) << name.toStdString() << ": " << e.what();
            EXPECT_FALSE(e.Message().isEmpty());
            EXPECT_EQ(ReadAll(path), before) << name.toStdString();
            ++refused;
            continue;
        }
        const QByteArray after = ReadAll(path);
        // A successful write may change only metadata: the compressed picture and every other
        // segment stay as they were.
        EXPECT_TRUE(SameCompressedData(before, after)) << name.toStdString();
        EXPECT_EQ(OtherSegments(after), OtherSegments(before))
            << name.toStdString() << ": IPTC, ICC, comments kept";
        written << path;
    }
    // A floor on written files and a cap on refusals, so a writer that refuses most files cannot
    // pass by skipping them.
    EXPECT_GE(written.size(), 185);
    EXPECT_LE(refused, 14);

    const auto read = ExifToolRead(written, {QStringLiteral("XPTitle"), QStringLiteral("XPSubject"),
                                             QStringLiteral("XPKeywords"), QStringLiteral("XPComment"),
                                             QStringLiteral("XPAuthor"), QStringLiteral("IFD0:Rating"),
                                             QStringLiteral("Software")});
    // There must be one map per written file, or the checks below would cover fewer files without
    // failing.
    ASSERT_EQ(read.size(), written.size());
    for (const QVariantMap& m : read) {
        const std::string file = m.value(QStringLiteral("SourceFile")).toString().toStdString();
        EXPECT_EQ(m.value(QStringLiteral("XPTitle")).toString(), kTitle) << file;
        EXPECT_EQ(m.value(QStringLiteral("XPSubject")).toString(), kSubject) << file;
        EXPECT_EQ(m.value(QStringLiteral("XPKeywords")).toString(), kKeywords) << file;
        EXPECT_EQ(m.value(QStringLiteral("XPComment")).toString(), kComments) << file;
        EXPECT_EQ(m.value(QStringLiteral("XPAuthor")).toString(), kAuthor) << file;
        // The map is keyed by bare tag names, so the value asked for as IFD0:Rating is found under
        // Rating.
        EXPECT_EQ(m.value(QStringLiteral("Rating")).toInt(), 4) << file;
        const QString software = m.value(QStringLiteral("Software")).toString();
        EXPECT_EQ(software.count(QStringLiteral("Vandor Lumo")), 1) << file << ": " << software.toStdString();
    }

    // exiv2 reads the same texts (one file per maker family is enough to judge the codec).
    for (int i = 0; i < written.size(); i += 7) {
        // Checks every seventh file from the first. With 190 files that is indices 0, 7, …, 189,
        // so 28 runs.
        const auto r = RunProgram(QStringLiteral("exiv2"),
                                  {QStringLiteral("-q"), QStringLiteral("-Pkt"), QStringLiteral("-g"),
                                   QStringLiteral("Exif.Image.XP"), QStringLiteral("-g"),
                                   QStringLiteral("Exif.Image.Rating"), written[i]});
        const QString out = QString::fromUtf8(r.out);
        EXPECT_TRUE(out.contains(QStringLiteral("Exif.Image.XPTitle                           ") + kTitle) ||
                    out.contains(kTitle))
            << written[i].toStdString() << out.toStdString();
        EXPECT_TRUE(out.contains(kAuthor)) << written[i].toStdString();
        EXPECT_TRUE(out.contains(kKeywords)) << written[i].toStdString();
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Exif.Image.Rating\\s+4"))))
            << written[i].toStdString();
    }
}

// Reading a broken file's texts, rating and thumbnail may fail only with an ELumoError whose
// message mentions Metadaten or Datei. Any other exception escapes and fails the test, and a read
// without error passes.
TEST(ExifRoundTrip, BrokenFilesGiveGermanErrorsNotCrashes) {
    LUMO_REQUIRE_TESTDATA();
    for (const QString& file : RealFiles(QStringLiteral("jpeg_broken"))) {
        try {
            TExifDataEx record;
            record.LoadFromFile(file);
            record.Title();
            record.Comments();
            record.Rating();
            record.HasThumbnail();
            GetEmbeddedThumbnail(file);
        } catch (const ELumoError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Metadaten")) ||
                        e.Message().contains(QStringLiteral("Datei")))
                << e.what();
        }
    }
}
