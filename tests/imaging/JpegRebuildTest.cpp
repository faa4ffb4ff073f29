// A picture encoded anew, dressed as the file it came from (segments, trailer), and the MPF
// index that points behind the picture corrected for its new length.
#include "imaging/JpegRebuild.h"

#include "common/Errors.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegFileParts.h"
#include "imaging/JpegStructure.h"
#include "support/JpegFixtures.h"
#include "support/TestSupport.h"

#include <QColorSpace>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

QImage Noise(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    return image;
}

QByteArray AdobeRgbProfile() {
    return QColorSpace(QColorSpace::AdobeRgb).iccProfile();
}

// The profile with another colour space named in its header.
QByteArray WithColourSpace(QByteArray profile, const char* space) {
    profile.replace(16, 4, QByteArray(space, 4));
    return profile;
}

// A source: SOI, the segments, then the coded picture of a plain stream (its JFIF left out).
QByteArray SourceWith(const QList<QByteArray>& segments, const QByteArray& after = {}) {
    const QByteArray plain = EncodeJpeg(Noise(16, 8), 80);
    const qsizetype coded = 2 + 2 + ((uchar(plain[4]) << 8) | uchar(plain[5]));
    return QByteArray("\xFF\xD8", 2) + segments.join() + plain.sliced(coded) + after;
}

quint32 EntryField(const QByteArray& file, int entry, int field) {
    const qsizetype header = file.indexOf(QByteArray("MPF\0", 4)) + 4;
    return qFromLittleEndian<quint32>(file.constData() + header + 8 + 2 + 3 * 12 + 4 + 16 * entry + field);
}

} // namespace

TEST(JpegRebuild, SegmentsStayInTheirOrderAroundTheNewCoding) {
    const QByteArray encoded = EncodeJpeg(Noise(32, 24), 90);
    const QByteArray profile = AdobeRgbProfile();
    const QList<QByteArray> rgb = IccChunks(profile, 2);
    const QList<QByteArray> grey = IccChunks(WithColourSpace(profile, "GRAY"), 2);
    const QList<QByteArray> cmyk = IccChunks(WithColourSpace(profile, "CMYK"), 1);
    const QByteArray jfif =
        JpegSegmentBytes(0xE0, QByteArray("JFIF\0\1\2\2\0\x76\0\x76\0\0", 14)); // 118 dpcm
    const QByteArray comment = JpegSegmentBytes(0xFE, "Kommentar");
    const QByteArray iptc = IptcSegment("Am Hafen", {"Boote"});
    const QByteArray iptc2 = IptcSegment("Zweiter Block", {});
    const QByteArray app4 = JpegSegmentBytes(0xE4, QByteArray("SCALADO\0", 8) + QByteArray(500, 'x'));
    const QByteArray adobeCmyk = JpegSegmentBytes(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\2", 12));
    const QByteArray adobeYcc = JpegSegmentBytes(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\1", 12));
    QByteArray missing = rgb[1];
    missing[4 + 13] = 3; // names a count of three among two: not a whole profile
    const struct {
        const char* name;
        QList<QByteArray> source; // segments of the source
        QList<QByteArray> kept;   // what the new file holds before its coding
        const char* note;         // a note that must be there; empty: none at all
    } cases[] = {
        {"everything kept",
         {jfif, rgb[0], comment, iptc, rgb[1], iptc2, app4},
         {jfif, rgb[0], comment, iptc, rgb[1], iptc2, app4},
         ""},
        {"chunks in the order they stand", {rgb[1], rgb[0]}, {rgb[1], rgb[0]}, ""},
        {"grey profile for a colour picture", {grey[0], grey[1], iptc}, {iptc}, "Farbprofil (Graustufen)"},
        {"CMYK profile for a colour picture", {cmyk[0], iptc}, {iptc}, "Farbprofil (CMYK)"},
        {"a profile that is not whole stays as it was", {rgb[0], missing}, {rgb[0], missing}, ""},
        {"Adobe names the new transform", {adobeCmyk, comment}, {adobeYcc, comment}, ""},
    };
    for (const auto& c : cases) {
        const TJpegRebuilt r = RebuildOnSource(encoded, SourceWith(c.source));
        EXPECT_EQ(StoredSegments(r.jpeg), c.kept) << c.name;
        EXPECT_TRUE(SameCompressedData(r.jpeg, encoded)) << c.name;
        if (*c.note)
            EXPECT_TRUE(r.notes.join(u'|').contains(QString::fromUtf8(c.note)))
                << c.name << ": " << r.notes.join(u'|').toStdString();
        else
            EXPECT_TRUE(r.notes.isEmpty()) << c.name << ": " << r.notes.join(u'|').toStdString();
        const auto parts = ReadJpegFileParts(r.jpeg);
        ASSERT_TRUE(parts && parts->complete) << c.name;
        EXPECT_EQ(parts->frameSize, QSize(32, 24)) << c.name;
    }
}

TEST(JpegRebuild, BytesAfterThePictureStayAndStrayBytesAreNamed) {
    const QByteArray encoded = EncodeJpeg(Noise(32, 24), 90);
    const QByteArray comment = JpegSegmentBytes(0xFE, "Kommentar");
    const QByteArray trailer = QByteArray("FotoStation\0", 12) + QByteArray(300, '\x1C');
    const TJpegRebuilt kept = RebuildOnSource(encoded, SourceWith({comment}, trailer));
    EXPECT_EQ(BytesAfterPicture(kept.jpeg), trailer);
    EXPECT_TRUE(kept.notes.isEmpty());
    // Junk between two segments (as some writers leave it) is not part of either.
    const TJpegRebuilt junk = RebuildOnSource(encoded, SourceWith({comment + "JUNK", comment}));
    EXPECT_EQ(StoredSegments(junk.jpeg), (QList<QByteArray>{comment, comment}));
    EXPECT_TRUE(junk.notes.join(u'|').contains(QStringLiteral("4 Bytes")))
        << junk.notes.join(u'|').toStdString();
}

TEST(JpegRebuild, ASourceWhoseSegmentsCannotBeWalkedIsRefused) {
    const QByteArray encoded = EncodeJpeg(Noise(32, 24), 90);
    const QByteArray good = SourceWith(IccChunks(AdobeRgbProfile(), 2));
    const qsizetype iccAt = good.indexOf("ICC_PROFILE") - 4;
    QByteArray tooLong = good;
    tooLong[iccAt + 2] = char(0xFF); // the chunk claims more than the file holds
    for (const QByteArray& source :
         {QByteArray(), QByteArray("\x89PNG\r\n\x1a\n") + good, good.first(iccAt + 200), tooLong})
        EXPECT_THROW(RebuildOnSource(encoded, source), ELumoError);
}

TEST(JpegRebuild, TheMpfIndexFollowsThePictureItPointsPast) {
    const QByteArray second = EncodeJpeg(Noise(8, 8), 70);
    TRichJpegParts parts;
    parts.plain = EncodeJpeg(Noise(16, 16), 80);
    parts.second = second;
    const QByteArray original = RichJpeg(parts);
    const qsizetype header = original.indexOf(QByteArray("MPF\0", 4)) + 4;
    ASSERT_EQ(original.mid(header + EntryField(original, 1, 8), second.size()), second);

    // The new file: a longer picture and a longer head before the index.
    const TJpegRebuilt rebuilt = RebuildOnSource(EncodeJpeg(Noise(64, 48), 95), original);
    const QByteArray grown =
        rebuilt.jpeg.first(2) + JpegSegmentBytes(0xFE, QByteArray(333, 'c')) + rebuilt.jpeg.sliced(2);
    const TJpegRebuilt fixed = CorrectMpfIndex(grown, original);
    EXPECT_TRUE(fixed.notes.isEmpty()) << fixed.notes.join(u'|').toStdString();
    const qsizetype newHeader = fixed.jpeg.indexOf(QByteArray("MPF\0", 4)) + 4;
    const auto layout = ReadJpegFileParts(fixed.jpeg);
    ASSERT_TRUE(layout);
    EXPECT_EQ(EntryField(fixed.jpeg, 0, 4), quint32(layout->pictureEnd)) << "the first picture's length";
    EXPECT_EQ(EntryField(fixed.jpeg, 0, 8), 0u);
    EXPECT_EQ(EntryField(fixed.jpeg, 1, 4), quint32(second.size()));
    EXPECT_EQ(fixed.jpeg.mid(newHeader + EntryField(fixed.jpeg, 1, 8), second.size()), second);

    // A trailer that changed cannot be pointed into: the index goes, and the note says so.
    const TJpegRebuilt lost = CorrectMpfIndex(grown.first(grown.size() - 5), original);
    EXPECT_EQ(lost.jpeg.indexOf(QByteArray("MPF\0", 4)), -1);
    EXPECT_EQ(lost.notes.size(), 1);
    // An entry that pointed past the end of the file points there still.
    QByteArray nowhere = original;
    qToLittleEndian<quint32>(0x7FFFFFF0u, nowhere.data() + header + 8 + 2 + 3 * 12 + 4 + 16 + 8);
    const TJpegRebuilt left =
        CorrectMpfIndex(RebuildOnSource(EncodeJpeg(Noise(64, 48), 95), nowhere).jpeg, nowhere);
    EXPECT_TRUE(left.notes.isEmpty());
    EXPECT_EQ(EntryField(left.jpeg, 1, 8), 0x7FFFFFF0u);
    // A file without an index comes back as it is.
    const QByteArray plain = EncodeJpeg(Noise(16, 16), 80);
    EXPECT_EQ(CorrectMpfIndex(plain, plain).jpeg, plain);
}

TEST(JpegRebuild, StalePreviewsAreNamed) {
    TRichJpegParts parts;
    parts.plain = EncodeJpeg(Noise(16, 16), 80);
    EXPECT_TRUE(StalePicturesNote(RichJpeg(parts)).isEmpty()) << "only bytes after the picture";
    parts.second = EncodeJpeg(Noise(8, 8), 70);
    EXPECT_FALSE(StalePicturesNote(RichJpeg(parts)).isEmpty()) << "a preview named by MPF";
    EXPECT_FALSE(StalePicturesNote(parts.plain + QByteArray(16, '\0') + parts.second).isEmpty())
        << "a JPEG right after the picture";
}
