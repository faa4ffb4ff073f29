#include "imaging/JpegCodec.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataLines.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {
QString NewJpeg(const QTemporaryDir& dir, const QString& name) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::gray);
    const QString path = dir.filePath(name);
    WriteAll(path, EncodeJpeg(img, 80));
    return path;
}
void SetTime(const QString& path, const QDateTime& t) {
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(t, QFileDevice::FileModificationTime);
}
} // namespace

TEST(MetadataLines, FileTimesAreWindowsFileTimesInHex) {
    const QDateTime t(QDate(2017, 10, 25), QTime(15, 19, 52), Qt::UTC);
    EXPECT_EQ(WindowsFileTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)), 116444736000000000ULL);
    EXPECT_EQ(WindowsFileTimeText(t), QStringLiteral("01D34DA4B45F5C00"));
}

TEST(MetadataLines, ValuesAreMadeSingleLine) {
    EXPECT_EQ(SingleLineValue(QStringLiteral("  a\r\nb  ")), QStringLiteral("a\x05" "b"));
    EXPECT_EQ(SingleLineValue(QStringLiteral("x") + QChar(0) + QStringLiteral("rest")), QStringLiteral("x"));
    EXPECT_EQ(SingleLineValue(QStringLiteral("\ta\n")), QStringLiteral("\ta"));
    EXPECT_EQ(MultiLineValue(QStringLiteral("a\x05" "b")), QStringLiteral("a\r\nb"));
}

TEST(MetadataLines, LinesOfPictures) {
    QTemporaryDir dir;
    const QDateTime when(QDate(2020, 5, 6), QTime(7, 8, 9));

    const QString jpeg = NewJpeg(dir, QStringLiteral("IMG_1.jpg"));
    TExifDataEx r;
    r.SetEnforceASCII(false);
    r.SetTitle(QStringLiteral(" Titel "));
    r.SetDescription(QStringLiteral("a\r\nb"));
    r.SetKeywords(QStringLiteral(">B"));
    r.SetComments(QStringLiteral("Kommentar"));
    r.SetSubject(QStringLiteral("Betreff"));
    r.SetAuthor(QStringLiteral("Anna"));
    r.SetModel(QStringLiteral(" EOS "));
    r.SetRating(5);
    r.SetDate(TExifDate::Original, QDateTime(QDate(2017, 10, 25), QTime(17, 19, 52)));
    EXPECT_TRUE(StoreExif(jpeg, r).isEmpty());
    SetTime(jpeg, when);
    EXPECT_EQ(ReadPictureMetadataLines(jpeg),
              (QStringList{QStringLiteral("T=Titel"), QStringLiteral("A=Anna"), QStringLiteral("D=a\x05" "b"),
                           QStringLiteral("K=a\x05" "b"), QStringLiteral("C=Kommentar"), QStringLiteral("S=Betreff"),
                           QStringLiteral("M=: EOS"), QStringLiteral("R=5"), QStringLiteral("DO=20171025"),
                           QStringLiteral("TS=") + WindowsFileTimeText(when)}));

    const QString bmp = dir.filePath(QStringLiteral("20171025_x.bmp"));
    QImage(4, 4, QImage::Format_RGB32).save(bmp);
    SetTime(bmp, when);
    EXPECT_EQ(ReadPictureMetadataLines(bmp),
              (QStringList{QStringLiteral("DO=20171025"), QStringLiteral("TS=") + WindowsFileTimeText(when)}));

    const QString plain = NewJpeg(dir, QStringLiteral("scan.jpg"));
    SetTime(plain, when);
    EXPECT_EQ(ReadPictureMetadataLines(plain),
              (QStringList{QStringLiteral("DO=1"), QStringLiteral("TS=") + WindowsFileTimeText(when)}));

    EXPECT_EQ(ReadPictureMetadataLines(NewJpeg(dir, QStringLiteral("2017 Herbst.jpg"))).first(), QStringLiteral("DO=2017"))
        << "a year alone";
    EXPECT_EQ(ReadPictureMetadataLines(NewJpeg(dir, QStringLiteral("171000 x.jpg"))).first(), QStringLiteral("DO=201710"))
        << "year and month";
}
