#include "imaging/JpegStructure.h"
#include "metadata/ExifFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

QString Tool() {
    return BinDir() + QStringLiteral("brimlo-tool");
}

} // namespace

TEST(EditCommands, RotateTurnsLosslesslyOrEncodesAnewAndSaysWhich) {
    const QString perfect = RealFile(QStringLiteral("jpeg_orientation/hopper_orientation_6.jpg"));
    const QString imperfect = RealFile(QStringLiteral("jpeg_orientation/orientation_landscape_6.jpg"));
    if (perfect.isEmpty() || imperfect.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString a = CopyInto(dir.path(), perfect);
    const QString b = CopyInto(dir.path(), imperfect);
    const auto r = RunProgram(Tool(), {QStringLiteral("rotate"), a, b, QStringLiteral("--right")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], a + QStringLiteral("\tverlustfrei gedreht"));
    EXPECT_EQ(lines[1], b + QStringLiteral("\tneu kodiert"));
    EXPECT_EQ(ReadOrientation(a), 1);
    EXPECT_EQ(ReadOrientation(b), 1);
    EXPECT_EQ(JpegFileFrameSize(b), QSize(600, 450));
}

TEST(EditCommands, RotateAutoTurnsOnlyTaggedPicturesAndASecondRunNone) {
    QTemporaryDir dir;
    QStringList files;
    for (const char* name :
         {"hopper_orientation_3.jpg", "hopper_orientation_8.jpg", "orientation_landscape_1.jpg"}) {
        const QString source = RealFile(QStringLiteral("jpeg_orientation/") + QLatin1String(name));
        if (source.isEmpty())
            GTEST_SKIP() << "no test data";
        files << CopyInto(dir.path(), source);
    }
    const QByteArray untouched = ReadAll(files[2]);
    auto r = RunProgram(Tool(), QStringList{QStringLiteral("rotate"), QStringLiteral("--auto")} + files);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out), files[0] + QStringLiteral("\tverlustfrei gedreht\n") + files[1] +
                                            QStringLiteral("\tverlustfrei gedreht\n") + files[2] +
                                            QString::fromUtf8("\tunverändert (Ausrichtung 1)\n"));
    EXPECT_EQ(ReadAll(files[2]), untouched);
    r = RunProgram(Tool(), QStringList{QStringLiteral("rotate"), QStringLiteral("--auto")} + files);
    EXPECT_EQ(QString::fromUtf8(r.out).count(QString::fromUtf8("unverändert (Ausrichtung 1)")), 3);
}

TEST(EditCommands, RotateUsageAndFailures) {
    QTemporaryDir dir;
    const QString ico = dir.filePath(QStringLiteral("x.ico"));
    WriteAll(ico, QByteArray("ico"));
    const struct {
        QStringList args;
        int exitCode;
        const char* stderrHas;
    } cases[] = {
        {{QStringLiteral("rotate"), ico}, 2, "Genau eine"},
        {{QStringLiteral("rotate"), ico, QStringLiteral("--left"), QStringLiteral("--right")},
         2,
         "Genau eine"},
        {{QStringLiteral("rotate"), QStringLiteral("--left")}, 2, "Keine Datei"},
        {{QStringLiteral("rotate"), ico, QStringLiteral("--left"), QStringLiteral("--quality"),
          QStringLiteral("0")},
         2,
         "--quality"},
        {{QStringLiteral("rotate"), ico, QStringLiteral("--180")},
         1,
         "Das Speichern im Format .ico wird derzeit nicht"},
        {{QStringLiteral("rotate"), dir.filePath(QStringLiteral("fehlt.jpg")), QStringLiteral("--left")},
         1,
         "gibt es nicht"},
    };
    for (const auto& c : cases) {
        const auto r = RunProgram(Tool(), c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.stderrHas)))
            << c.args.join(u' ').toStdString() << ": " << r.err.constData();
    }
    EXPECT_EQ(ReadAll(ico), QByteArray("ico"));
}

TEST(EditCommands, CropNamesByDateAndStoresTheCentredFormat) {
    const QString source = RealFile(QStringLiteral("jpeg_camera/olympus_c720uz.jpg")); // 1984 x 1488
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), source);
    const QString byDate = dir.filePath(QStringLiteral("20040425_171014.jpg"));
    const struct {
        QStringList args;
        QString written;
        QSize size;
    } cases[] = {
        {{QStringLiteral("--format"), QStringLiteral("13 x 9")}, byDate, {1984, 1373}},
        {{QStringLiteral("--format"), QStringLiteral("13 x 9"), QStringLiteral("--date-stamp")},
         dir.filePath(QStringLiteral("20040425_171014_00.jpg")),
         {1984, 1373}},
        {{QStringLiteral("--format"), QStringLiteral("9x13 cm"), QStringLiteral("--orientation"),
          QStringLiteral("portrait"), QStringLiteral("--to"), dir.filePath(QStringLiteral("p.jpg"))},
         dir.filePath(QStringLiteral("p.jpg")),
         {1030, 1488}},
        {{QStringLiteral("--format"), QStringLiteral("1920x1080 Pixel"), QStringLiteral("--to"),
          dir.filePath(QStringLiteral("px.png"))},
         dir.filePath(QStringLiteral("px.png")),
         {1920, 1080}},
    };
    for (const auto& c : cases) {
        const auto r = RunProgram(Tool(), QStringList{QStringLiteral("crop"), file} + c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(QString::fromUtf8(r.out).trimmed(),
                  QStringLiteral("%1\t%2 x %3").arg(c.written).arg(c.size.width()).arg(c.size.height()));
        EXPECT_EQ(QImageReader(c.written).size(), c.size);
    }
    EXPECT_EQ(ReadOrientation(byDate), 1);
    // the stamp changes the bottom right corner only
    const QImage plain(byDate), stamped(dir.filePath(QStringLiteral("20040425_171014_00.jpg")));
    const auto diff = [&](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                n += qAbs(qGray(plain.pixel(x, y)) - qGray(stamped.pixel(x, y))) > 40;
        return n;
    };
    EXPECT_GT(diff(QRect(1000, 1200, 984, 173)), 50);
    EXPECT_EQ(diff(QRect(0, 0, 1984, 1100)), 0);
    // wrong formats and types
    const auto png =
        RunProgram(Tool(), {QStringLiteral("crop"), file, QStringLiteral("--format"), QStringLiteral("16x9"),
                            QStringLiteral("--to"), dir.filePath(QStringLiteral("x.png"))});
    EXPECT_EQ(png.exitCode, 1);
    EXPECT_TRUE(
        QString::fromUtf8(png.err).contains(QStringLiteral("Format .png wird derzeit nicht unterstützt.")));
    for (const char* bad : {"9 x x", "abc", "13,5"}) {
        const auto r = RunProgram(
            Tool(), {QStringLiteral("crop"), file, QStringLiteral("--format"), QString::fromUtf8(bad)});
        EXPECT_EQ(r.exitCode, 2) << bad;
    }
}

// A new file never replaces its own source, nor another file unless --overwrite says so;
// names that differ only in letter case are different files.
TEST(EditCommands, ANewFileNeverReplacesItsSourceOrAnotherFileBySurprise) {
    const QString camera = RealFile(QStringLiteral("jpeg_camera/olympus_c720uz.jpg"));
    if (camera.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), camera, QStringLiteral("bild.jpg"));
    const QString other = dir.filePath(QStringLiteral("andere.jpg"));
    const QByteArray source = ReadAll(file);
    const QByteArray otherBytes = QByteArray("ein anderes Bild");
    const auto crop = [&](const QString& to, bool overwrite) {
        QStringList args = {QStringLiteral("crop"),     file,
                            QStringLiteral("--format"), QStringLiteral("13 x 9"),
                            QStringLiteral("--to"),     to};
        if (overwrite)
            args << QStringLiteral("--overwrite");
        return RunProgram(Tool(), args);
    };
    const auto adjust = [&](const QString& to, bool overwrite) {
        QStringList args = {QStringLiteral("adjust"), file, QStringLiteral("--bw"), QStringLiteral("0"),
                            QStringLiteral("--out"),  to};
        if (overwrite)
            args << QStringLiteral("--overwrite");
        return RunProgram(Tool(), args);
    };
    for (const auto& command : {std::function<TProcessResult(const QString&, bool)>(crop),
                                std::function<TProcessResult(const QString&, bool)>(adjust)}) {
        WriteAll(other, otherBytes);
        // The source itself: refused, even with --overwrite.
        auto r = command(file, true);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("Quelldatei selbst")))
            << r.err.constData();
        EXPECT_EQ(ReadAll(file), source);
        // Another file: only with --overwrite.
        r = command(other, false);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("--overwrite"))) << r.err.constData();
        EXPECT_EQ(ReadAll(other), otherBytes);
        r = command(other, true);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(JpegFileFrameSize(other).has_value());
        // Another spelling of the name is another file; the source stays.
        const QString upper = dir.filePath(QStringLiteral("BILD.JPG"));
        QFile::remove(upper);
        r = command(upper, false);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(QFileInfo::exists(upper));
        EXPECT_EQ(ReadAll(file), source);
    }
    // Exporting into the picture's own folder under its own name: refused, the original stays.
    auto r = RunProgram(Tool(), {QStringLiteral("export"), file, QStringLiteral("--to"), dir.path(),
                                 QStringLiteral("--max"), QStringLiteral("800x600")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("fehlgeschlagen: ") + file))
        << r.out.constData();
    EXPECT_EQ(ReadAll(file), source);
    // Into another folder holding that name: skipped unless --overwrite.
    const QString elsewhere = dir.filePath(QStringLiteral("ziel"));
    QDir().mkpath(elsewhere);
    WriteAll(elsewhere + QStringLiteral("/bild.jpg"), otherBytes);
    r = RunProgram(Tool(), {QStringLiteral("export"), file, QStringLiteral("--to"), elsewhere,
                            QStringLiteral("--max"), QStringLiteral("800x600")});
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("übersprungen: "))) << r.out.constData();
    EXPECT_EQ(ReadAll(elsewhere + QStringLiteral("/bild.jpg")), otherBytes);
    r = RunProgram(Tool(),
                   {QStringLiteral("export"), file, QStringLiteral("--to"), elsewhere,
                    QStringLiteral("--max"), QStringLiteral("800x600"), QStringLiteral("--overwrite")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(JpegFileFrameSize(elsewhere + QStringLiteral("/bild.jpg")), QSize(800, 600));
}

// A picture cut off in its data is not stored as if whole (its missing part grey) unless
// --force says so; the file stays as it was.
TEST(EditCommands, ACutOffPictureIsStoredOnlyWithForce) {
    const QString cut = RealFile(QStringLiteral("jpeg_broken/truncated_small.jpg"));
    if (cut.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("abgeschnitten.jpg"));
    const QByteArray before = ReadAll(cut);
    for (const QStringList& args :
         {QStringList{QStringLiteral("rotate"), file, QStringLiteral("--right")},
          QStringList{QStringLiteral("crop"), file, QStringLiteral("--format"), QStringLiteral("4x3"),
                      QStringLiteral("--to"), dir.filePath(QStringLiteral("a.jpg"))},
          QStringList{QStringLiteral("adjust"), file, QStringLiteral("--bw"), QStringLiteral("0"),
                      QStringLiteral("--out"), dir.filePath(QStringLiteral("b.jpg"))}}) {
        WriteAll(file, before);
        auto r = RunProgram(Tool(), args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("unvollständig"))) << r.err.constData();
        EXPECT_EQ(ReadAll(file), before);
        r = RunProgram(Tool(), args + QStringList{QStringLiteral("--force")});
        EXPECT_EQ(r.exitCode, 0) << args.join(u' ').toStdString() << ": " << r.err.constData();
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("a.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("b.jpg"))));
}

// A phone JPEG whose Exif block is near its 64 KB limit: the turn, its new thumbnail and the
// software mark are written in one step (what had to give way is said), so each run turns
// the picture exactly once.
TEST(EditCommands, ATurnIsWrittenWholeInOneStep) {
    const QString phone = RealFile(QStringLiteral("jpeg_camera/sonyericsson_u10i_phone_xmp.jpg"));
    if (phone.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), phone);
    const QSize size = *JpegFileFrameSize(file);
    for (int run = 1; run <= 2; ++run) {
        const auto r = RunProgram(Tool(), {QStringLiteral("rotate"), file, QStringLiteral("--right")});
        ASSERT_EQ(r.exitCode, 0) << run << ": " << r.err.constData();
        EXPECT_EQ(JpegFileFrameSize(file), run == 1 ? size.transposed() : size) << run;
        EXPECT_EQ(ReadOrientation(file), 1);
        const auto tags = ExifToolRead({file}, {QStringLiteral("Software")});
        if (!tags.isEmpty())
            EXPECT_TRUE(
                tags[0].value(QStringLiteral("Software")).toString().contains(QStringLiteral("Lumo")));
    }
}
