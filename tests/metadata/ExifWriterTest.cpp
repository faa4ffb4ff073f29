// Storing metadata: sizes checked before writing, byte orders, texts kept as they were, and
// the only case in which a record is cleared.
#include "metadata/ExifWriter.h"

#include "common/Errors.h"
#include "common/ProgramInfo.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifFile.h"
#include "metadata/ExifText.h"
#include "metadata/TiffEditor.h"
#include "metadata/XmpEditor.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A picture JPEG compresses badly: its thumbnail takes real room in the Exif block.
QImage Noise(int w, int h) {
    // Every pixel comes from a generator with a fixed seed, so each run gets the same image and
    // the same compressed sizes, which the measured limits below rely on.
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, random.generate());
    return img;
}

// An ASCII tag's bytes: the text and its NUL.
QByteArray Text(const char* bytes) {
    // Text("Alt 1") gives six bytes, the literal's NUL included.
    return QByteArray(bytes, qsizetype(strlen(bytes)) + 1);
}

TTiffValue Raw(uint16_t type, const QByteArray& bytes) {
    // The count is the byte length divided by the type's unit size. Eleven ASCII bytes of type 2
    // make a count of 11, and four bytes of type 4 a count of 1. The bytes are carried inline,
    // with the flag false and no separate data.
    return {type, uint32_t(bytes.size() / TiffTypeSize(type)), bytes, false, {}};
}

// Each test gets its own temporary directory. The count numbers every file made in it and is
// shared by JpegWith and Copy, so no two paths collide.
class ExifWriter : public ::testing::Test {
protected:
    QTemporaryDir dir;
    int count = 0;

    // A JPEG whose Exif block is `block`, and whose XMP packet is `packet` (none if empty).
    QString JpegWith(const QByteArray& block, const QByteArray& packet = {}) {
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(++count));
        // The picture is the same 64×48 noise for every file; only the metadata segments differ.
        const QByteArray jpeg = EncodeJpeg(Noise(64, 48), 80);
        // An empty block or packet leaves that segment out; otherwise the matching signature is
        // put in front of it.
        WriteAll(path, *ReplaceMetadataSegments(jpeg, block.isEmpty() ? QByteArray() : kExifSignature + block,
                                                packet.isEmpty() ? QByteArray() : kXmpSignature + packet));
        return path;
    }
    // A camera-like picture: Make, Model, a date, a UserComment reserve and, if asked, a
    // large thumbnail at the end.
    QString CameraJpeg(bool thumbnail, bool bigEndian = false) {
        // Starts from an empty set of directories in the chosen byte order, which every number
        // written by hand below must follow too.
        TTiffEditor e({}, bigEndian);
        e.Set(TTiffDir::Ifd0, 0x010F, {Raw(2, QByteArray("Kamerawerk\0", 11))});
        e.Set(TTiffDir::Ifd0, 0x0110, {Raw(2, QByteArray("Modell 7\0", 9))});
        e.Set(TTiffDir::Exif, 0x9003, {Raw(2, QByteArray("2017:10:25 17:19:52\0", 20))});
        // UserComment holds the ASCII charset code and 56 blanks, 64 bytes in all.
        e.Set(TTiffDir::Exif, 0x9286, {Raw(7, QByteArray("ASCII\0\0\0", 8) + QByteArray(56, ' '))});
        if (thumbnail) {
            // Noise at quality 95 makes a large thumbnail, so the title limits with and without it
            // differ by more than the 2000 characters the length test asserts.
            const QByteArray thumb = EncodeJpeg(Noise(160, 120), 95);
            QByteArray six(2, '\0');
            bigEndian ? qToBigEndian<quint16>(6, six.data()) : qToLittleEndian<quint16>(6, six.data());
            QByteArray length(4, '\0');
            bigEndian ? qToBigEndian<quint32>(quint32(thumb.size()), length.data())
                      : qToLittleEndian<quint32>(quint32(thumb.size()), length.data());
            e.Set(TTiffDir::Ifd1, 0x0103, {Raw(3, six)});
            // Unlike Raw, the offset entry has count 1, no inline bytes and the flag set, with the
            // thumbnail passed as its data. The length entry next to it is the thumbnail's byte
            // size.
            e.Set(TTiffDir::Ifd1, 0x0201, {{4, 1, {}, true, thumb}});
            e.Set(TTiffDir::Ifd1, 0x0202, {Raw(4, length)});
        }
        return JpegWith(e.Result());
    }
    static TExifDataEx Load(const QString& path) {
        TExifDataEx r;
        r.LoadFromFile(path);
        return r;
    }
    // Copies a tag's stored bytes in the record's byte order; a missing tag gives an empty array.
    static QByteArray RawTag(const TExifDataEx& r, const char* key) {
        const auto it = r.ExifData().findKey(Exiv2::ExifKey(key));
        if (it == r.ExifData().end())
            return {};
        QByteArray b(qsizetype(it->size()), '\0');
        it->copy(reinterpret_cast<Exiv2::byte*>(b.data()),
                 r.BigEndian() ? Exiv2::bigEndian : Exiv2::littleEndian);
        return b;
    }
    // Stores `text` into one field of a copy of `original` the way the editor does.
    QStringList Store(const QString& path, void (TExifDataEx::*set)(const QString&), const QString& text) {
        TExifDataEx r = Load(path);
        // These are the editor's steps: ASCII enforcement off, the field set, the Software entry
        // added, then StoreExif, whose notes are handed back. A refusal arrives as an exception.
        r.SetEnforceASCII(false);
        (r.*set)(text);
        SetSoftwareEntry(r);
        return StoreExif(path, r);
    }
    QString Copy(const QString& path) {
        // Each case works on a fresh copy, so no write leaks into the next case or into the file
        // it was copied from.
        return CopyInto(dir.path(), path, QStringLiteral("c%1.jpg").arg(++count));
    }
};

} // namespace

TEST_F(ExifWriter, TextsUpToTheSegmentLimit) {
    // How long a title fits: measured with a short one, each further character takes two bytes.
    const auto longestTitle = [&](const QString& fixture) {
        // The probe title has 10 characters, and the room left in the block is divided by two,
        // since each further Ω takes two bytes in XPTitle. With 1001 bytes left, the limit is 10 +
        // 500 = 510 characters.
        const QString probe = Copy(fixture);
        EXPECT_TRUE(Store(probe, &TExifDataEx::SetTitle, QString(10, u'x')).isEmpty());
        return 10 + int((kMaxExifBlock - ExifTiffOf(ReadAll(probe)).size()) / 2);
    };
    const QString withThumb = CameraJpeg(true);
    const QString noThumb = CameraJpeg(false);
    const int limitWith = longestTitle(withThumb);
    const int limitWithout = longestTitle(noThumb);
    // The thumbnail's cost must exceed 2000 characters, or the cases between the two limits would
    // test nothing.
    ASSERT_GT(limitWithout - limitWith, 2000) << "the thumbnail takes room";

    enum TOutcome { o_Stored, o_ThumbnailGivenUp, o_Refused };
    const struct {
        const char* what;
        // A reference, so the thumbnail check below can tell which file a case uses by comparing
        // addresses.
        const QString& fixture;
        int length;
        TOutcome outcome;
    } cases[] = {
        {"with thumbnail, just below the limit", withThumb, limitWith, o_Stored},
        {"with thumbnail, just above the limit", withThumb, limitWith + 1, o_ThumbnailGivenUp},
        {"with thumbnail, near the limit without it", withThumb, limitWithout - 100, o_ThumbnailGivenUp},
        {"with thumbnail, far above", withThumb, 40000, o_Refused},
        {"without thumbnail, just below the limit", noThumb, limitWithout, o_Stored},
        {"without thumbnail, just above the limit", noThumb, limitWithout + 1, o_Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Copy(c.fixture);
        const QByteArray before = ReadAll(path);
        // Ω is one UTF-16 unit, matching the two-bytes-per-character measure above.
        const QString title = QString(c.length, QChar(0x3A9)); // Ω
        try {
            const QStringList notes = Store(path, &TExifDataEx::SetTitle, title);
            // Reaching this point means the store returned, which a refused case must not do; the
            // ASSERT ends the test here.
            ASSERT_NE(c.outcome, o_Refused) << "stored";
            const TExifDataEx back = Load(path);
            EXPECT_EQ(back.Title(), title);
            EXPECT_EQ(back.Model(), QStringLiteral("Modell 7"));
            EXPECT_LE(ExifTiffOf(ReadAll(path)).size(), kMaxExifBlock);
            EXPECT_TRUE(SameCompressedData(before, ReadAll(path)));
            // Above the limit, a file with a thumbnail gives up the thumbnail, keeps the whole
            // title and says so in exactly one note. Without a thumbnail there is nothing to drop,
            // so the write is refused.
            if (c.outcome == o_Stored) {
                EXPECT_TRUE(notes.isEmpty()) << notes.join(u'|').toStdString();
                EXPECT_EQ(back.HasThumbnail(), &c.fixture == &withThumb);
            } else {
                EXPECT_FALSE(back.HasThumbnail());
                ASSERT_EQ(notes.size(), 1);
                EXPECT_TRUE(notes[0].contains(QStringLiteral("Vorschaubild wurde entfernt")))
                    << notes[0].toStdString();
            }
        } catch (const ELumoError& e) {
            // A refusal must name the field and the size limit in its message.
            EXPECT_EQ(c.outcome, o_Refused) << e.what();
            EXPECT_TRUE(
                e.Message().contains(QStringLiteral("Das Feld \"Titel\" kann nicht gespeichert werden")))
                << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("64 KB (65.527 Bytes)"))) << e.what();
            EXPECT_EQ(ReadAll(path), before) << "byte for byte as it was";
        }
    }
}

// Comments go into both XPComment and UserComment. When both copies do not fit, UserComment must
// be emptied, XPComment kept and one note given.
TEST_F(ExifWriter, ACommentTooLongForTwoCopiesEmptiesTheUserComment) {
    const QString fixture = CameraJpeg(false);
    const QString probe = Copy(fixture);
    ASSERT_TRUE(Store(probe, &TExifDataEx::SetComments, QString(10, u'x')).isEmpty());
    const qsizetype room = kMaxExifBlock - ExifTiffOf(ReadAll(probe)).size();
    // Both copies take four bytes a character; XPComment alone two.
    const struct {
        const char* what;
        int length;
        bool userCommentKept;
    } cases[] = {
        {"both copies just fit", 10 + int(room / 4), true},
        {"only XPComment fits", 10 + int(room / 4) + 1, false},
    };
    // With 4001 bytes of room, 10 + 1000 characters add 4000 bytes and fit twice. With 1011
    // characters the additions come to 4004 bytes, so only XPComment fits.
    for (const auto& c : cases) {
        const QString path = Copy(fixture);
        const QString text = QString(c.length, QChar(0xE4));
        const QStringList notes = Store(path, &TExifDataEx::SetComments, text);
        const TExifDataEx back = Load(path);
        EXPECT_EQ(back.Comments(), text) << c.what;
        const QByteArray userComment = RawTag(back, "Exif.Photo.UserComment");
        if (c.userCommentKept) {
            EXPECT_TRUE(notes.isEmpty()) << c.what;
            // The file is little-endian, so UserComment is decoded that way.
            EXPECT_EQ(DecodeUserComment(userComment, false), text) << c.what;
        } else {
            // Emptied means the eight-byte charset field left all NUL, with no text after it.
            EXPECT_EQ(userComment, QByteArray(8, '\0')) << c.what << ": emptied";
            ASSERT_EQ(notes.size(), 1) << c.what;
            EXPECT_TRUE(notes[0].contains(QStringLiteral("UserComment"))) << notes[0].toStdString();
        }
    }
}

TEST_F(ExifWriter, XmpNearItsLimitIsWrittenWithoutPadding) {
    // The packet's size is set by filler bytes in xmp:Label and by padding blanks before the
    // closing instruction.
    const auto packetOf = [](const QString& title, int filler, int padding) {
        return QByteArray("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                          "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                          "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Label=\"") +
               QByteArray(filler, 'f') + "\"><dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
               title.toUtf8() + "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>\n" +
               QByteArray(padding, ' ') + "<?xpacket end=\"w\"?>";
    };
    // The filler is chosen so that the packet with 2000 bytes of padding ends 10 bytes below
    // kMaxXmpPacket.
    const int filler = int(kMaxXmpPacket - packetOf(QStringLiteral("alt"), 0, 2000).size()) - 10;
    const QByteArray original = packetOf(QStringLiteral("alt"), filler, 2000);
    ASSERT_EQ(original.size(), kMaxXmpPacket - 10) << "just below the limit, 2000 bytes of it padding";
    const struct {
        const char* what;
        int titleLength;
        bool stored;
    } cases[] = {
        {"fits once the padding is gone", 1500, true},
        {"exactly at the limit without padding", 3 + 2000 + 10, true},
        {"one byte above the limit", 3 + 2000 + 10 + 1, false},
        {"far above", 6000, false},
    };
    // Giving up the padding lets the title grow from the 3 bytes of "alt" by 2000 + 10 bytes. A
    // title of 2013 one-byte characters fills the packet exactly, and 2014 overflows it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = JpegWith({}, original);
        const QByteArray before = ReadAll(path);
        const QString title(c.titleLength, u't');
        TExifDataEx r = Load(path);
        r.SetTitle(title);
        try {
            EXPECT_TRUE(StoreExif(path, r).isEmpty());
            // A successful store is allowed only for a case expected to fit.
            ASSERT_TRUE(c.stored);
            const QByteArray packet = FindJpegMetadata(ReadAll(path)).xmpPacket;
            // One blank line before the closing instruction, nothing of the padding.
            EXPECT_EQ(packet, WithoutXmpPadding(packetOf(title, filler, 0)));
            EXPECT_LE(packet.size(), kMaxXmpPacket);
        } catch (const ELumoError& e) {
            EXPECT_FALSE(c.stored) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Das Feld \"Titel\""))) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("64 KB (65.504 Bytes)"))) << e.what();
            EXPECT_EQ(ReadAll(path), before);
        }
    }
    // A write that leaves the packet alone leaves its padding too.
    const QString path = JpegWith({}, original);
    SetPictureRating(path, 2);
    EXPECT_EQ(FindJpegMetadata(ReadAll(path)).xmpPacket, original);
}

// A UNICODE UserComment must follow the byte order of its file. This is checked from the raw bytes
// and, where they are installed, by exiftool and exiv2.
TEST_F(ExifWriter, UnicodeUserCommentInTheFilesByteOrder) {
    const QString text = QStringLiteral("Grüße Ω ✓ 東京");
    const struct {
        bool bigEndian;
        QByteArray start; // "UNICODE\0" and "G" in the file's order
    } cases[] = {{false, QByteArray("UNICODE\0G\0", 10)}, {true, QByteArray("UNICODE\0\0G", 10)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bigEndian ? "MM" : "II");
        const QString path = CameraJpeg(false, c.bigEndian);
        ASSERT_TRUE(Store(path, &TExifDataEx::SetComments, text).isEmpty());
        const TExifDataEx back = Load(path);
        ASSERT_EQ(back.BigEndian(), c.bigEndian);
        const QByteArray raw = RawTag(back, "Exif.Photo.UserComment");
        EXPECT_TRUE(raw.startsWith(c.start)) << raw.toHex().toStdString();
        EXPECT_EQ(DecodeUserComment(raw, c.bigEndian), text);
        if (HaveProgram(QStringLiteral("exiftool"))) {
            const auto read =
                ExifToolRead({path}, {QStringLiteral("ExifIFD:UserComment"), QStringLiteral("Warning")});
            ASSERT_EQ(read.size(), 1);
            EXPECT_EQ(read[0].value(QStringLiteral("UserComment")).toString(), text);
            EXPECT_FALSE(read[0].contains(QStringLiteral("Warning")))
                << read[0].value(QStringLiteral("Warning")).toString().toStdString();
        }
        if (HaveProgram(QStringLiteral("exiv2"))) {
            const auto r = RunProgram(QStringLiteral("exiv2"),
                                      {QStringLiteral("-q"), QStringLiteral("-Pt"), QStringLiteral("-g"),
                                       QStringLiteral("Exif.Photo.UserComment"), path});
            // exiv2 prints the charset in front of the text, so the whole line is compared.
            EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), QStringLiteral("charset=Unicode ") + text);
        }
    }
}

// A rating write adds this program's entry to the camera's Software text and keeps the camera's
// bytes, whether UTF-8 or Windows-1252. An entry already there is replaced rather than repeated.
TEST_F(ExifWriter, TheCamerasSoftwareTextKeepsItsBytes) {
    const struct {
        const char* what;
        QByteArray software;
    } cases[] = {
        {"UTF-8", Text("Kamera \xC3\x9C \xE2\x9C\x93 1.0")},
        {"Windows-1252", Text("Kamera \xDC \x80 1.0")},
        {"with our entry already", Text("Kamera \xE2\x9C\x93; Vandor Lumo  0.0.9.1")},
    };
    for (const auto& c : cases) {
        TTiffEditor e({}, false);
        e.Set(TTiffDir::Ifd0, 0x0131, {Raw(2, c.software)});
        const QString path = JpegWith(e.Result());
        SetPictureRating(path, 3);
        const QByteArray after = RawTag(Load(path), "Exif.Image.Software");
        // The camera part ends at an existing entry or before the NUL. For the Windows-1252 case
        // the text has 14 bytes plus its NUL, so the first 14 must match, followed by "; Vandor
        // Lumo ".
        const qsizetype kept =
            c.software.indexOf("; Vandor") >= 0 ? c.software.indexOf("; Vandor") : c.software.size() - 1;
        EXPECT_EQ(after.left(kept), c.software.left(kept)) << c.what;
        EXPECT_EQ(after.mid(kept, 14), QByteArray("; Vandor Lumo ")) << c.what;
        // Read back, the text must equal what SoftwareEntryText builds from the decoded camera
        // text, the mark and the running version.
        EXPECT_EQ(Load(path).Software(),
                  SoftwareEntryText(DecodeAsciiBytes(c.software), QString::fromLatin1(kSoftwareMark),
                                    ProgramInfo().versionText))
            << c.what;
    }
}

TEST_F(ExifWriter, XmpEditsLeaveTheRestOfThePacket) {
    const QByteArray packet("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Kamera 1.0\"><rdf:RDF "
                            "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                            "<rdf:Description rdf:about=\"uuid:faf5bdd5-ba3d-11da-ad31-d33d75182f1b\" "
                            "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"1\" xmp:Label=\"Rot\"/>"
                            "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>");
    const QString path = JpegWith({}, packet);
    SetPictureRating(path, 4);
    // Only the rating attribute may change; every other byte of the packet must come back as it
    // was.
    QByteArray expected = packet;
    expected.replace("xmp:Rating=\"1\"", "xmp:Rating=\"4\"");
    EXPECT_EQ(FindJpegMetadata(ReadAll(path)).xmpPacket, expected)
        << "rdf:about stays, no xmpMM:InstanceID, the toolkit's name stays";
    EXPECT_EQ(Load(path).Rating(), 4);
}

// The file carries a rating, rating percents and a namespace declared twice. After one star is
// set, exiftool with -a lists every copy, and each of the five lines must hold the value 1.
TEST_F(ExifWriter, EveryRatingFieldFollowsDuplicateNamespacesIncluded) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString path =
        Copy(RealFile(QStringLiteral("jpeg_windows/windows_rating4_ratingpercent63_ms75_xpauthor.jpg")));
    SetPictureRating(path, 1);
    const auto r = RunProgram(QStringLiteral("exiftool"),
                              {QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-s"),
                               QStringLiteral("-Rating"), QStringLiteral("-RatingPercent"), path});
    const QString out = QString::fromUtf8(r.out);
    EXPECT_EQ(out.count(QRegularExpression(QStringLiteral(":\\s+1\\n"))), 5) << out.toStdString();
    EXPECT_EQ(out.count(u'\n'), 5) << "IFD0 and XMP rating, IFD0 and both XMP percents" << out.toStdString();
}

// A record loaded only for reading keeps that mark through copy construction and assignment, and
// every path that would write it must throw.
TEST_F(ExifWriter, RecordsLoadedForReadingAreNeverStored) {
    const QString path = CameraJpeg(true);
    ASSERT_TRUE(Store(path, &TExifDataEx::SetTitle, QStringLiteral("Titel")).isEmpty());
    const QByteArray before = ReadAll(path);
    TExifDataEx reading;
    reading.LoadForReading(path);
    const TExifDataEx copied(reading);
    TExifDataEx assigned;
    assigned = reading;
    for (const TExifDataEx* source :
         std::initializer_list<const TExifDataEx*>{&reading, &copied, &assigned}) {
        TExifDataEx r = *source;
        EXPECT_TRUE(r.ReadOnly());
        r.SetTitle(QStringLiteral("Neu"));
        // Storing must give a plain refusal about read-only use. EMetadataDropped is caught first,
        // so a record that was cleared instead of refused fails on its own.
        try {
            (void)StoreExif(path, r);
            ADD_FAILURE() << "stored";
        } catch (const EMetadataDropped& e) {
            ADD_FAILURE() << "cleared: " << e.what();
        } catch (const ELumoError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("nur zum Lesen"))) << e.what();
        }
        EXPECT_EQ(ReadAll(path), before) << "not emptied by clearing and writing again";
        // Building a new JPEG from the record, or asking for its Exif block, must refuse as well.
        EXPECT_THROW((void)SaveJpegWithExif(dir.filePath(QStringLiteral("neu.jpg")), Noise(40, 30), r,
                                            {.quality = 90}),
                     ELumoError);
        EXPECT_THROW(r.ExifBlock(), ELumoError);
    }
}

// A record that cannot be encoded is the one case in which the file is written without metadata.
// StoreExif must then throw EMetadataDropped, naming the Exif entries and the embedded thumbnail
// that were lost.
TEST_F(ExifWriter, OnlyARecordThatCannotBeEncodedIsClearedAndThatIsSaid) {
    const QString path = CameraJpeg(true);
    ASSERT_TRUE(Store(path, &TExifDataEx::SetTitle, QStringLiteral("Titel")).isEmpty());
    const QByteArray before = ReadAll(path);
    TExifDataEx r = Load(path);
    // A maker-note value of a camera the picture does not come from: nothing can write it.
    r.ExifData()["Exif.Canon.OwnerName"] = std::string("Jemand");
    try {
        (void)StoreExif(path, r);
        ADD_FAILURE() << "reported as success";
    } catch (const EMetadataDropped& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("ohne Metadaten gespeichert"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Exif-Einträge"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("das eingebettete Vorschaubild"))) << e.what();
    }
    // Afterwards the file reads as empty, while its compressed picture is unchanged.
    EXPECT_TRUE(Load(path).isEmpty());
    EXPECT_TRUE(SameCompressedData(before, ReadAll(path)));
}

// Saving a new picture with a record loaded from a real camera file must carry the maker note
// over, exactly as exiftool reads it.
TEST_F(ExifWriter, AnEditedPictureKeepsItsMakerNote) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    // Dumps the maker-note group as JSON with binary values. The SourceFile entry is removed,
    // since the two paths differ.
    const auto makerNote = [](const QString& path) {
        const auto r = RunProgram(QStringLiteral("exiftool"),
                                  {QStringLiteral("-j"), QStringLiteral("-a"), QStringLiteral("-u"),
                                   QStringLiteral("-G1"), QStringLiteral("-b"),
                                   QStringLiteral("-MakerNotes:all"), path});
        QString text = QString::fromUtf8(r.out);
        text.remove(QRegularExpression(QStringLiteral("\"SourceFile\": \"[^\"]*\",")));
        // Where the preview lies in the file moves with the file's head; the preview itself is compared.
        text.remove(QRegularExpression(QStringLiteral("\"[A-Za-z]+:PreviewImageStart\": \\d+,?")));
        return text;
    };
    for (const char* name :
         {"jpeg_camera/canon_powershot-a85_orient8.jpg", "jpeg_progressive/nikon_d300_progressive.jpeg",
          "jpeg_camera_small/olympus_e-1_exiftool.jpg"}) {
        const QString original = RealFile(QString::fromLatin1(name));
        TExifDataEx record;
        record.LoadFromFile(original);
        // The same output name is reused, so each save overwrites the one before.
        const QString edited = dir.filePath(QStringLiteral("gedreht.jpg"));
        EXPECT_TRUE(SaveJpegWithExif(edited, Noise(120, 90), record, {.quality = 90}).isEmpty()) << name;
        const QString before = makerNote(original);
        // More than 500 characters makes sure a real maker note was read, rather than an empty
        // result that would compare equal.
        EXPECT_GT(before.size(), 500) << name;
        EXPECT_EQ(makerNote(edited), before) << name;
    }
}

// IFD0 holds Model twice. Reading takes the first value, and writing the field must leave a single
// Model tag.
TEST_F(ExifWriter, AFieldWrittenIsOneTagWhereADamagedDirectoryHeldItTwice) {
    TTiffEditor e({}, false);
    e.Set(TTiffDir::Ifd0, 0x0110, {Raw(2, Text("Alt 1")), Raw(2, Text("Alt 2"))});
    const QString path = JpegWith(e.Result());
    ASSERT_EQ(Load(path).Model(), QStringLiteral("Alt 1"));
    SetCameraModel(path, QStringLiteral("Neu"));
    const TExifDataEx back = Load(path);
    EXPECT_EQ(back.Model(), QStringLiteral("Neu"));
    int models = 0;
    for (const Exiv2::Exifdatum& d : back.ExifData())
        models += d.key() == "Exif.Image.Model";
    EXPECT_EQ(models, 1);
}
