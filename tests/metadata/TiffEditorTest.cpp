// The Exif block editor: what cameras and other programs wrote keeps every byte.
#include "metadata/TiffEditor.h"

#include "common/Errors.h"
#include "metadata/ExifDataEx.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

constexpr uint16_t kXpTitle = 0x9C9B;
constexpr uint16_t kRating = 0x4746;
constexpr uint16_t kUserComment = 0x9286;

// A camera's block as the codec lays it out: IFD0, the Exif directory with a maker note and
// a UserComment reserve, IFD1 with the thumbnail last; then `padding` zero bytes, as some
// cameras fill their segment.
QByteArray CameraBlock(bool bigEndian, int padding) {
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = std::string("Kamerawerk");
    exif["Exif.Image.Model"] = std::string("Modell 7");
    exif["Exif.Image.Software"] = std::string("Firmware 1.00");
    exif["Exif.Photo.DateTimeOriginal"] = std::string("2017:10:25 17:19:52");
    QByteArray note("MAKER\0\1\0", 8);
    for (int i = 0; i < 300; ++i)
        note.append(char(i * 7));
    Exiv2::DataValue noteValue(Exiv2::undefined);
    noteValue.read(reinterpret_cast<const Exiv2::byte*>(note.constData()), long(note.size()),
                   Exiv2::littleEndian);
    exif.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &noteValue);
    const QByteArray reserve(264, '\0');
    Exiv2::DataValue comment(Exiv2::undefined);
    comment.read(reinterpret_cast<const Exiv2::byte*>(reserve.constData()), long(reserve.size()),
                 Exiv2::littleEndian);
    exif.add(Exiv2::ExifKey("Exif.Photo.UserComment"), &comment);
    QByteArray thumb(3000, '\0');
    thumb[0] = char(0xFF);
    thumb[1] = char(0xD8);
    for (int i = 2; i < thumb.size(); ++i)
        thumb[i] = char(i % 251);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
                                            long(thumb.size()));
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size())) +
           QByteArray(padding, '\0');
}

Exiv2::ExifData Decode(const QByteArray& block) {
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(block.constData()),
                              uint32_t(block.size()));
    return exif;
}

QByteArray Bytes(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end())
        return {};
    QByteArray b(qsizetype(it->size()), '\0');
    it->copy(reinterpret_cast<Exiv2::byte*>(b.data()), Exiv2::littleEndian);
    return b;
}

TTiffValue Undefined(const QByteArray& bytes) {
    return {7, uint32_t(bytes.size()), bytes, false, {}};
}

TTiffValue Short(uint16_t v, bool bigEndian) {
    QByteArray b(2, '\0');
    bigEndian ? qToBigEndian(v, b.data()) : qToLittleEndian(v, b.data());
    return {3, 1, b, false, {}};
}

// Where the camera's data ends: after the last non-zero byte.
qsizetype CameraEnd(const QByteArray& block) {
    qsizetype end = block.size();
    while (end > 0 && block[end - 1] == '\0')
        --end;
    return end;
}

// Every byte but the header's offset of the first directory.
bool SameCameraBytes(const QByteArray& before, const QByteArray& after, qsizetype end) {
    if (after.size() < end)
        return false;
    return before.left(4) == after.left(4) && before.mid(8, end - 8) == after.mid(8, end - 8);
}

} // namespace

TEST(TiffEditor, CameraBytesStayWhereTheyWere) {
    const struct {
        bool bigEndian;
        int padding;
    } cases[] = {{false, 0}, {true, 0}, {false, 4000}, {true, 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bigEndian ? "MM" : "II") << " padding " << c.padding);
        const QByteArray base = CameraBlock(c.bigEndian, c.padding);
        const QByteArray title = QByteArray("T\0i\0t\0e\0l\0\0\0", 12);
        const QByteArray comment = QByteArray("UNICODE\0", 8) + QByteArray(600, 'x');
        TTiffEditor editor(base, false);
        editor.Set(TTiffDir::Ifd0, kXpTitle, {Undefined(title)});
        editor.Set(TTiffDir::Ifd0, kRating, {Short(4, c.bigEndian)});
        editor.Set(TTiffDir::Exif, kUserComment, {Undefined(comment)}); // larger than its reserve
        const QByteArray result = editor.Result();
        EXPECT_TRUE(SameCameraBytes(base, result, CameraEnd(base)));
        if (c.padding > 0)
            EXPECT_LE(result.size(), base.size()) << "the padding takes the new data";
        else
            EXPECT_GT(result.size(), base.size());
        const Exiv2::ExifData was = Decode(base);
        const Exiv2::ExifData now = Decode(result);
        EXPECT_EQ(Bytes(now, "Exif.Image.XPTitle"), title);
        EXPECT_EQ(now.findKey(Exiv2::ExifKey("Exif.Image.Rating"))->toLong(), 4);
        EXPECT_EQ(Bytes(now, "Exif.Photo.UserComment"), comment);
        for (const char* key : {"Exif.Image.Make", "Exif.Image.Software", "Exif.Photo.DateTimeOriginal",
                                "Exif.Photo.MakerNote", "Exif.Thumbnail.JPEGInterchangeFormatLength"})
            EXPECT_EQ(Bytes(now, key), Bytes(was, key)) << key;
        EXPECT_EQ(Exiv2::ExifThumbC(now).copy().size_, 3000);
    }
}

TEST(TiffEditor, RepeatedWritesReuseTheirOwnPart) {
    // Each write lays the program's part out anew, so the block does not grow with every
    // change, and nothing of an earlier text lingers there.
    const QByteArray base = CameraBlock(false, 0);
    QByteArray block = base;
    std::map<int, qsizetype> sizeForLength;
    for (int round = 0; round < 12; ++round) {
        const int length = round % 2 ? 40 : 900;
        QByteArray title(length * 2, 'a' + char(round));
        title.append(2, '\0');
        TTiffEditor editor(block, false, round > 0);
        editor.Set(TTiffDir::Ifd0, kXpTitle, {Undefined(title)});
        editor.Set(TTiffDir::Ifd0, kRating, {Short(uint16_t(round % 5 + 1), false)});
        block = editor.Result();
        EXPECT_TRUE(SameCameraBytes(base, block, base.size())) << round;
        EXPECT_EQ(Bytes(Decode(block), "Exif.Image.XPTitle"), title) << round;
        if (round > 0) {
            const char earlier = 'a' + char(round - 1);
            EXPECT_FALSE(block.contains(QByteArray(20, earlier)))
                << "round " << round << ": the old title is gone";
        }
        if (sizeForLength.count(length))
            EXPECT_EQ(block.size(), sizeForLength[length]) << round;
        else
            sizeForLength[length] = block.size();
    }
}

TEST(TiffEditor, AThumbnailAtTheEndGivesItsRoomBack) {
    for (const bool bigEndian : {false, true}) {
        const QByteArray base = CameraBlock(bigEndian, 0);
        TTiffEditor keeping(base, false);
        keeping.RemoveDir(TTiffDir::Ifd1);
        EXPECT_GT(keeping.Result().size(), base.size()) << "by default the camera's part stays whole";
        TTiffEditor editor(base, false);
        editor.SetReclaimCameraTail(true);
        editor.RemoveDir(TTiffDir::Ifd1);
        const QByteArray result = editor.Result();
        EXPECT_LT(result.size(), base.size() - 3000 + 400) << "cut where the thumbnail was";
        const Exiv2::ExifData now = Decode(result);
        EXPECT_EQ(Exiv2::ExifThumbC(now).copy().size_, 0);
        EXPECT_EQ(Bytes(now, "Exif.Photo.MakerNote"), Bytes(Decode(base), "Exif.Photo.MakerNote"));
        EXPECT_EQ(Bytes(now, "Exif.Image.Model"), QByteArray("Modell 7\0", 9));
    }
}

TEST(TiffEditor, NewBlocksAndDamagedOnes) {
    // A new block holds exactly what was set, in the order asked for.
    for (const bool bigEndian : {false, true}) {
        TTiffEditor fresh({}, bigEndian);
        fresh.Set(TTiffDir::Exif, kUserComment, {Undefined(QByteArray("ASCII\0\0\0Hallo", 13))});
        fresh.Set(TTiffDir::Ifd0, kRating, {Short(3, bigEndian)});
        const QByteArray block = fresh.Result();
        EXPECT_TRUE(block.startsWith(bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4)));
        TExifDataEx record;
        record.LoadFromExifBlock(block);
        EXPECT_EQ(record.Rating(), 3);
        EXPECT_EQ(record.Comments(), QStringLiteral("Hallo"));
        EXPECT_EQ(record.BigEndian(), bigEndian);
    }

    // A first directory outside the block, a header of no byte order: refused, not guessed.
    QByteArray broken = CameraBlock(false, 0);
    qToLittleEndian<quint32>(quint32(broken.size() + 100), broken.data() + 4);
    TTiffEditor lost(broken, false);
    lost.Set(TTiffDir::Ifd0, kRating, {Short(1, false)});
    EXPECT_THROW(lost.Result(), ELumoError);
    TTiffEditor headless(QByteArray("XX*\0\0\0\0\0", 8), false);
    headless.Set(TTiffDir::Ifd0, kRating, {Short(1, false)});
    EXPECT_THROW(headless.Result(), ELumoError);

    // A value that reaches past the end was unreadable and must stay so.
    const QByteArray base = CameraBlock(false, 0);
    const QByteArray cut = base.left(base.size() - 2000); // the thumbnail now runs past the end
    TTiffEditor truncated(cut, false);
    truncated.Set(TTiffDir::Ifd0, kXpTitle, {Undefined(QByteArray(400, 'x'))});
    try {
        (void)truncated.Result();
        ADD_FAILURE() << "no error";
    } catch (const ELumoError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("reicht über ihr Ende hinaus"))) << e.what();
    }
    TTiffEditor unchanged(base, false);
    EXPECT_EQ(unchanged.Result(), base) << "no change, no new bytes";
}
