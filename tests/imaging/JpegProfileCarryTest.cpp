#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "support/TestSupport.h"

#include <QColorSpace>
#include <QImage>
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

// A fresh stream as the program writes it: SOI, JFIF, Exif, XMP, then the coded picture.
QByteArray EncodedWithMetadata() {
    const QByteArray exif = kExifSignature + QByteArray("II*\0\x08\0\0\0\0\0\0\0\0\0", 14);
    const QByteArray xmp = kXmpSignature + QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    return *ReplaceMetadataSegments(EncodeJpeg(Noise(32, 24), 90), exif, xmp);
}

// Where segments go in: after the stream's leading JFIF, Exif and XMP segments.
qsizetype AfterHead(const QByteArray& jpeg) {
    const QList<TJpegSegment> segments = JpegSegments(jpeg);
    qsizetype at = 2;
    for (const TJpegSegment& s : segments) {
        if (s.marker != 0xE0 && s.marker != 0xE1)
            break;
        at += 4 + s.payload.size();
    }
    return at;
}

QList<TJpegSegment> Only(const QByteArray& jpeg, int marker) {
    QList<TJpegSegment> found;
    for (const TJpegSegment& s : JpegSegments(jpeg))
        if (s.marker == marker)
            found << s;
    return found;
}

} // namespace

TEST(JpegProfileCarry, CarriesCompleteFittingProfilesAndTheFirstIptcBlock) {
    const QByteArray encoded = EncodedWithMetadata();
    ASSERT_GE(JpegSegments(encoded).size(), 3);
    ASSERT_EQ(JpegSegments(encoded)[2].marker, 0xE1);
    const QByteArray profile = AdobeRgbProfile();
    ASSERT_GE(profile.size(), 128);
    const QList<QByteArray> rgb = IccChunks(profile, 2);
    const QList<QByteArray> three = IccChunks(profile, 3);
    const QList<QByteArray> grey = IccChunks(WithColourSpace(profile, "GRAY"), 2);
    const QList<QByteArray> cmyk = IccChunks(WithColourSpace(profile, "CMYK"), 1);
    const QByteArray iptc = IptcSegment("Am Hafen", {"Boote", "Abend"});
    const QByteArray iptc2 = IptcSegment("Zweiter Block", {});
    const QByteArray comment = JpegSegmentBytes(0xFE, "Kommentar");
    const QByteArray otherApp13 = JpegSegmentBytes(0xED, "Adobe_CM\0\1\2");
    const QByteArray otherApp2 = JpegSegmentBytes(0xE2, QByteArray("MPF\0II*\0", 8));
    // An IPTC block too long for one segment, its resource running on into the next.
    const QByteArray whole = IptcSegment("Ein langer Text", {"Boote"}).sliced(4);
    const QByteArray splitA = JpegSegmentBytes(0xED, whole.first(40));
    const QByteArray splitB = JpegSegmentBytes(0xED, whole.first(14) + whole.sliced(40));
    // A chunk that names a count of three among two.
    QByteArray miscounted = rgb[1];
    miscounted[4 + 13] = 3;
    const struct {
        const char* name;
        QList<QByteArray> source;  // segments after the source's JFIF header
        QList<QByteArray> carried; // what the new stream gains, in this order
    } cases[] = {
        {"split profile and IPTC", {rgb[0], comment, iptc, rgb[1]}, {rgb[0], rgb[1], iptc}},
        {"chunks kept in the order they stand", {rgb[1], rgb[0]}, {rgb[1], rgb[0]}},
        {"three chunks", {three[0], three[1], three[2], otherApp2}, {three[0], three[1], three[2]}},
        {"one chunk", {IccChunks(profile, 1)[0]}, {IccChunks(profile, 1)[0]}},
        {"nothing to carry", {comment, otherApp2, otherApp13}, {}},
        {"grey profile for a colour stream", {grey[0], grey[1], iptc}, {iptc}},
        {"CMYK profile for a colour stream", {cmyk[0], iptc}, {iptc}},
        {"a chunk missing", {rgb[0], iptc}, {iptc}},
        {"a chunk twice", {rgb[0], rgb[1], rgb[1]}, {}},
        {"counts disagree", {rgb[0], miscounted}, {}},
        {"first of two IPTC blocks", {iptc, iptc2}, {iptc}},
        {"IPTC block split over two segments", {splitA, splitB, iptc2}, {splitA, splitB}},
        {"split IPTC block whose rest is missing", {splitA, comment, splitB}, {splitA}},
    };
    const qsizetype at = AfterHead(encoded);
    for (const auto& c : cases) {
        const QByteArray source = InsertAfterJfif(EncodeJpeg(Noise(16, 8), 80), c.source.join());
        const QByteArray expected = encoded.first(at) + c.carried.join() + encoded.sliced(at);
        EXPECT_EQ(CarryProfileAndIptc(encoded, source), expected) << c.name;
    }
}

TEST(JpegProfileCarry, DamagedSourcesGiveTheStreamUnchanged) {
    const QByteArray encoded = EncodedWithMetadata();
    const QByteArray good = InsertAfterJfif(
        EncodeJpeg(Noise(16, 8), 80), IccChunks(AdobeRgbProfile(), 2).join() + IptcSegment("Text", {"Wort"}));
    ASSERT_NE(CarryProfileAndIptc(encoded, good), encoded);
    const qsizetype iccAt = good.indexOf("ICC_PROFILE") - 4;
    QByteArray noMarker = good;
    noMarker[iccAt] = 0x00; // the walk meets no marker
    QByteArray tooLong = good;
    tooLong[iccAt + 2] = char(0xFF); // the chunk claims more than the stream holds
    ASSERT_LT(tooLong.size(), 0xFF00);
    const struct {
        const char* name;
        QByteArray source;
    } cases[] = {
        {"empty", {}},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n") + good},
        {"cut inside the profile", good.first(iccAt + 200)},
        {"no marker where one belongs", noMarker},
        {"a length past the end", tooLong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CarryProfileAndIptc(encoded, c.source), encoded) << c.name;
    // A damaged new stream is not touched either.
    EXPECT_EQ(CarryProfileAndIptc(encoded.first(40), good), encoded.first(40));
}

TEST(JpegProfileCarry, AStreamWithItsOwnProfileOrIptcGainsNoSecond) {
    const QList<QByteArray> own = IccChunks(WithColourSpace(AdobeRgbProfile(), "RGB "), 1);
    const QByteArray ownIptc = IptcSegment("Eigener", {});
    const QByteArray source = InsertAfterJfif(
        EncodeJpeg(Noise(16, 8), 80), IccChunks(AdobeRgbProfile(), 2).join() + IptcSegment("Fremd", {}));
    const QByteArray withProfile = InsertAfterJfif(EncodeJpeg(Noise(32, 24), 90), own[0]);
    const QByteArray withIptc = InsertAfterJfif(EncodeJpeg(Noise(32, 24), 90), ownIptc);

    const QByteArray a = CarryProfileAndIptc(withProfile, source);
    EXPECT_EQ(Only(a, 0xE2).size(), 1);
    EXPECT_EQ(Only(a, 0xED).size(), 1);
    const QByteArray b = CarryProfileAndIptc(withIptc, source);
    EXPECT_EQ(Only(b, 0xE2).size(), 2);
    ASSERT_EQ(Only(b, 0xED).size(), 1);
    EXPECT_EQ(JpegSegmentBytes(0xED, Only(b, 0xED)[0].payload), ownIptc);
}

TEST(JpegProfileCarry, RealFiles) {
    LUMO_REQUIRE_TESTDATA();
    const QByteArray encoded = EncodedWithMetadata();
    const struct {
        const char* file;
        qsizetype profileChunks; // carried into a three-component stream
        qsizetype iptcSegments;
    } cases[] = {
        {"jpeg_structure/icc_profile_big_multichunk.jpg", 7, 0},
        {"jpeg_structure/many_segments_mpf_exiftool.jpg", 1, 1}, // among FPXR and MPF APP2s
        {"jpeg_cmyk/cmyk_ycck_multiple_icc_xmp_iptc.jpg", 0, 1}, // a CMYK profile stays behind
        {"jpeg_iptc/iptc_split_app13s.jpg", 0, 2},               // one block in two segments
        {"jpeg_iptc/iptc_two_app13_each_with_iptc.jpg", 0, 1},   // two whole blocks: the first
        {"jpeg_iptc/iptc_none_noapp13.jpg", 0, 0},
    };
    for (const auto& c : cases) {
        const QString path = RealFile(QString::fromLatin1(c.file));
        ASSERT_FALSE(path.isEmpty()) << c.file;
        const QByteArray source = ReadAll(path);
        const QByteArray out = CarryProfileAndIptc(encoded, source);
        const QList<TJpegSegment> chunks = Only(out, 0xE2);
        EXPECT_EQ(chunks.size(), c.profileChunks) << c.file;
        QList<TJpegSegment> sourceChunks;
        for (const TJpegSegment& s : Only(source, 0xE2))
            if (s.payload.startsWith(kIccSignature))
                sourceChunks << s;
        if (c.profileChunks > 0) {
            EXPECT_EQ(chunks, sourceChunks) << c.file;
        }
        const QList<TJpegSegment> app13 = Only(out, 0xED);
        ASSERT_EQ(app13.size(), c.iptcSegments) << c.file;
        EXPECT_EQ(app13, Only(source, 0xED).first(c.iptcSegments)) << c.file;
        // Everything else is the new stream as it was.
        EXPECT_TRUE(SameCompressedData(out, encoded)) << c.file;
        EXPECT_EQ(out.size() - encoded.size(), [&] {
            qsizetype n = 0;
            for (const auto& s : chunks)
                n += 4 + s.payload.size();
            for (const auto& s : app13)
                n += 4 + s.payload.size();
            return n;
        }()) << c.file;
    }
}
