#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo::test;

namespace {

void SetTime(const QString& path, const QDateTime& time) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

// The capture date of a real camera file, as exiftool reads it.
QString CaptureName(const QString& path) {
    const auto tags = ExifToolRead({path}, {QStringLiteral("EXIF:DateTimeOriginal")});
    const QDateTime d =
        QDateTime::fromString(tags.value(0).value(QStringLiteral("DateTimeOriginal")).toString(),
                              QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return d.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

} // namespace

TEST(ImportCommands, ImportsIntoTheDatedFolderAndASecondRunLeavesTakenNamesOut) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool is needed to judge the names";
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    const QString card = dir.filePath(QStringLiteral("card/"));
    const QString album = dir.filePath(QStringLiteral("Bilder/"));
    QDir().mkpath(card);
    const QString a = CopyInto(card, RealFile(QStringLiteral("jpeg_camera/canon_powershot-g11.jpg")),
                               QStringLiteral("IMG_0001.JPG"));
    const QString b =
        CopyInto(card, RealFile(QStringLiteral("jpeg_camera/sanyo_s1.jpg")), QStringLiteral("IMG_0002.JPG"));
    const QString c = CopyInto(card, RealFile(QStringLiteral("jpeg_camera/nikon_coolpix-e990.jpg")),
                               QStringLiteral("IMG_0003.jpeg"));
    SetTime(a, QDateTime(QDate(2021, 7, 4), QTime(9, 15, 0)));
    SetTime(b, QDateTime(QDate(2021, 7, 5), QTime(10, 0, 30)));
    SetTime(c, QDateTime(QDate(2021, 7, 1), QTime(8, 0, 0)));
    const QString target = album + QStringLiteral("2021/07/04/");
    const QString named = CaptureName(a) + QStringLiteral(".JPG");

    auto r = RunProgram(tool, {QStringLiteral("import"), card, QStringLiteral("--to"), album});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(
        QString::fromUtf8(r.out),
        QStringLiteral("Der Ordner enthält 2 JPG-Bilder (04.07.21 bis 05.07.21)\n2 Bilder zu kopieren\n") +
            QStringLiteral("Zielordner: ") + target + QStringLiteral("\nkopiert: IMG_0002.JPG -> ") + target +
            QStringLiteral("210705_100030.JPG\nkopiert: IMG_0001.JPG -> ") + target + named +
            QStringLiteral("\n2 kopiert, 0 übersprungen, 0 fehlgeschlagen\n"));
    EXPECT_EQ(QFileInfo(target + named).lastModified(), QFileInfo(a).lastModified());

    r = RunProgram(tool, {QStringLiteral("import"), card, QStringLiteral("--to"), album,
                          QStringLiteral("--taken"), QStringLiteral("skip")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.out).endsWith(
        QStringLiteral("übersprungen: IMG_0002.JPG\nübersprungen: IMG_0001.JPG\n0 kopiert, 2 übersprungen, 0 "
                       "fehlgeschlagen\n")))
        << r.out.toStdString();

    r = RunProgram(tool,
                   {QStringLiteral("import"), card, QStringLiteral("--to"), album, QStringLiteral("--since"),
                    QStringLiteral("2021-07-05"), QStringLiteral("--addition"), QStringLiteral("#")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(r.out).contains(QStringLiteral("kopiert: IMG_0002.JPG -> ") + target +
                                          QStringLiteral("210705_100030_001.JPG\n1 kopiert, 0 übersprungen, "
                                                         "0 fehlgeschlagen\n")))
        << r.out.toStdString();

    // Without renaming an existing file is kept: the question's default answer is Nein.
    r = RunProgram(
        tool, {QStringLiteral("import"), card, QStringLiteral("--to"), album, QStringLiteral("--no-rename")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = RunProgram(
        tool, {QStringLiteral("import"), card, QStringLiteral("--to"), album, QStringLiteral("--no-rename")});
    EXPECT_TRUE(
        QString::fromUtf8(r.out).endsWith(QStringLiteral("0 kopiert, 2 übersprungen, 0 fehlgeschlagen\n")))
        << r.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("IMG_0001.JPG")));
}

TEST(ImportCommands, WrongCallsAndMissingFolders) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{}, 2, "Genau ein Quellordner erwartet."},
        {{dir.path(), QStringLiteral("--since"), QStringLiteral("5.10.2021")},
         2,
         "--since erwartet ein Datum JJJJ-MM-TT."},
        {{dir.path(), QStringLiteral("--taken"), QStringLiteral("rename")},
         2,
         "--taken erwartet suffix, skip oder overwrite."},
        {{dir.filePath(QStringLiteral("gone"))}, 1, "Quellordner existiert nicht."},
    };
    for (const auto& c : cases) {
        const auto r = RunProgram(tool, QStringList{QStringLiteral("import")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}

// Three card files of the same second (no capture date: their file times) imported with
// "overwrite": all three arrive, and the count says so.
TEST(ImportCommands, SameSecondPhotosAllArriveWithOverwrite) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    const QString card = dir.filePath(QStringLiteral("card/"));
    const QString album = dir.filePath(QStringLiteral("Bilder/"));
    QDir().mkpath(card);
    for (int i = 1; i <= 3; ++i) {
        const QString photo = card + QStringLiteral("IMG_000%1.JPG").arg(i);
        WriteAll(photo, QByteArray("photo ") + QByteArray::number(i));
        SetTime(photo, QDateTime(QDate(2021, 7, 4), QTime(9, 15, 0)));
    }
    const auto r = RunProgram(tool, {QStringLiteral("import"), card, QStringLiteral("--to"), album,
                                     QStringLiteral("--taken"), QStringLiteral("overwrite")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(r.out).endsWith(QStringLiteral("3 kopiert, 0 übersprungen, 0 fehlgeschlagen\n")))
        << r.out.toStdString();
    const QString target = album + QStringLiteral("2021/07/04/");
    EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("210704_091500.JPG"), QStringLiteral("210704_091500_001.JPG"),
                           QStringLiteral("210704_091500_a.JPG")}));
    EXPECT_EQ(ReadAll(target + QStringLiteral("210704_091500_a.JPG")), QByteArray("photo 2"));
}
