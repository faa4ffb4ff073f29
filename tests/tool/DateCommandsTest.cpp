#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

QByteArray Jpeg() {
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(Qt::green);
    return EncodeJpeg(img, 90);
}

QStringList Names(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

} // namespace

TEST(DateCommands, RedatesRenamesFollowsTheAlbumsAndListsFailures) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/Bilder/");
    const QString rom = base + QStringLiteral("Rom/");
    QDir().mkpath(rom);
    WriteAll(rom + QStringLiteral("IMG_1.jpg"), Jpeg());
    WriteAll(rom + QStringLiteral("IMG_2.jpg"), Jpeg());
    WriteAll(rom + QStringLiteral("scan.jpg"), Jpeg());
    const QString albums = base + QStringLiteral("Album.hal");
    WriteAll(albums, "\x02Reise\r\nRom\\IMG_2.jpg\r\n");

    // The same manual date for two pictures: the second gets the counter; with --albums
    // the album file follows.
    auto r = RunProgram(
        tool, {QStringLiteral("redate"), rom + QStringLiteral("IMG_1.jpg"), rom + QStringLiteral("IMG_2.jpg"),
               QStringLiteral("--source"), QStringLiteral("manual"), QStringLiteral("--date"),
               QStringLiteral("2017-10-25 17:19:52"), QStringLiteral("--set"),
               QStringLiteral("orig,file-time,file-name"), QStringLiteral("--albums"), albums});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), rom + QStringLiteral("IMG_1.jpg → ") + rom +
                                            QStringLiteral("20171025_171952.jpg (25.10.2017 17:19:52)\n") +
                                            rom + QStringLiteral("IMG_2.jpg → ") + rom +
                                            QStringLiteral("20171025_171952_01.jpg (25.10.2017 17:19:52)\n"));
    EXPECT_EQ(Names(rom),
              (QStringList{QStringLiteral("20171025_171952.jpg"), QStringLiteral("20171025_171952_01.jpg"),
                           QStringLiteral("scan.jpg")}));
    EXPECT_EQ(QFileInfo(rom + QStringLiteral("20171025_171952_01.jpg")).lastModified(),
              QDateTime(QDate(2017, 10, 25), QTime(17, 19, 52)));
    const QByteArray album = ReadAll(albums);
    EXPECT_TRUE(album.contains("Rom/20171025_171952_01.jpg")) << album.toStdString();
    EXPECT_FALSE(album.contains("IMG_2.jpg")) << album.toStdString();
    if (HaveProgram(QStringLiteral("exiftool"))) {
        EXPECT_EQ(
            ExifToolRead({rom + QStringLiteral("20171025_171952.jpg")}, {QStringLiteral("DateTimeOriginal")})
                .value(0)
                .value(QStringLiteral("DateTimeOriginal"))
                .toString(),
            QStringLiteral("2017:10:25 17:19:52"));
    }

    // Earlier by a day and 02:30 from the Exif date just written; the scan has no date.
    r = RunProgram(tool, {QStringLiteral("redate"), rom + QStringLiteral("20171025_171952.jpg"),
                          rom + QStringLiteral("scan.jpg"), QStringLiteral("--shift"),
                          QStringLiteral("-1 02:30"), QStringLiteral("--set"), QStringLiteral("file-name"),
                          QStringLiteral("--suffix"), QStringLiteral("_Rom")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.out),
              rom + QStringLiteral("20171025_171952.jpg → ") + rom +
                  QStringLiteral("20171024_144952_Rom.jpg (24.10.2017 14:49:52)\n") + rom +
                  QStringLiteral("scan.jpg: kein Datum\n"));
    EXPECT_EQ(QString::fromUtf8(r.err),
              QStringLiteral("Fehler bei:\n%1scan.jpg: Datumsinfo fehlt\n").arg(rom));

    // Wrong calls.
    for (const QStringList& wrong : {QStringList{QStringLiteral("redate")},
                                     QStringList{QStringLiteral("redate"), QStringLiteral("a.jpg"),
                                                 QStringLiteral("--source"), QStringLiteral("manual")},
                                     QStringList{QStringLiteral("redate"), QStringLiteral("a.jpg"),
                                                 QStringLiteral("--source"), QStringLiteral("bauch")},
                                     QStringList{QStringLiteral("redate"), QStringLiteral("a.jpg"),
                                                 QStringLiteral("--shift"), QStringLiteral("1000 00:00")},
                                     QStringList{QStringLiteral("redate"), QStringLiteral("a.jpg"),
                                                 QStringLiteral("--set"), QStringLiteral("orig,alles")}})
        EXPECT_EQ(RunProgram(tool, wrong).exitCode, 2) << wrong.join(u' ').toStdString();
}

TEST(DateCommands, CenturyBeforeNames) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    const QString f = dir.path() + u'/';
    for (const char* name : {"1710251719.jpg", "980101.jpg", "2017_x.jpg"})
        WriteAll(f + QString::fromLatin1(name), Jpeg());
    const auto r = RunProgram(tool, {QStringLiteral("century"), f + QStringLiteral("1710251719.jpg"),
                                     f + QStringLiteral("980101.jpg"), f + QStringLiteral("2017_x.jpg")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Names(f), (QStringList{QStringLiteral("19980101_.jpg"), QStringLiteral("20171025_1719.jpg"),
                                     QStringLiteral("2017_x.jpg")}));
    EXPECT_TRUE(QString::fromUtf8(r.out).endsWith(QStringLiteral("2017_x.jpg: unverändert\n")));
}
