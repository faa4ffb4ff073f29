#include "common/ProgramInfo.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataEditor.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

class MetadataCommands : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QString NewJpeg(const QString& name) {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString path = dir.filePath(name);
        WriteAll(path, EncodeJpeg(img, 80));
        return path;
    }
    TProcessResult Run(const QStringList& args) { return RunProgram(tool, args); }
};

} // namespace

TEST_F(MetadataCommands, SetGetAndReport) {
    const QString a = NewJpeg(QStringLiteral("a.jpg"));
    const QString b = NewJpeg(QStringLiteral("b.jpg"));
    auto r = Run({QStringLiteral("set"), a, b, QStringLiteral("--title"),
                  QStringLiteral("  Sommer  in   Köln "), QStringLiteral("--keywords"),
                  QStringLiteral("a;  b ;"), QStringLiteral("--rating"), QStringLiteral("3")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = Run({QStringLiteral("get"), a});
    EXPECT_EQ(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("T=Sommer in Köln"));
    EXPECT_EQ(lines[1], QStringLiteral("K=a; b")) << "one trailing blank, trimmed in the cache";
    EXPECT_EQ(lines[2], QStringLiteral("R=3"));
    r = Run({QStringLiteral("get"), a, b});
    EXPECT_TRUE(QString::fromUtf8(r.out).startsWith(a + u'\n')) << "a path line before each file";
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(u'\n' + b + u'\n'));
    r = Run({QStringLiteral("report"), QStringLiteral("--level"), QStringLiteral("0"), a});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.out).startsWith(
        QStringLiteral("Exif (kleine Auswahl):\nRating: * * * \nTitle: Sommer in Köln\n")))
        << r.out.toStdString();
}

TEST_F(MetadataCommands, RefusalsLeaveTheFileAlone) {
    const QString a = NewJpeg(QStringLiteral("a.jpg"));
    const QByteArray before = ReadAll(a);
    auto r = Run({QStringLiteral("set"), a, QStringLiteral("--model"), QStringLiteral("Kämera")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("Tag may contain only ASCII string data")));
    EXPECT_EQ(ReadAll(a), before);

    const QString tooLong = QString(150, QChar(0xE4)); // 300 UTF-8 bytes
    r = Run({QStringLiteral("set"), a, QStringLiteral("--keywords"), tooLong});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("um 45 Zeichen"))) << r.err.toStdString();
    EXPECT_EQ(ReadAll(a), before);
    r = Run({QStringLiteral("set"), a, QStringLiteral("--keywords"), QString(256, u'k'),
             QStringLiteral("--cut")});
    EXPECT_EQ(r.exitCode, 0);
    r = Run({QStringLiteral("get"), a});
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("K=") + QString(255, u'k') + u'\n'));

    const QString png = dir.filePath(QStringLiteral("p.png"));
    QImage(4, 4, QImage::Format_RGB32).save(png);
    r = Run({QStringLiteral("set"), png, QStringLiteral("--title"), QStringLiteral("x")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        QStringLiteral("Bilder des Typs .png können nicht mit Textinformationen gespeichert werden.")));
    EXPECT_EQ(Run({QStringLiteral("set"), a}).exitCode, 2) << "nothing to set";
    EXPECT_EQ(Run({QStringLiteral("set"), a, QStringLiteral("--rating"), QStringLiteral("6")}).exitCode, 2);
    EXPECT_EQ(Run({QStringLiteral("report"), QStringLiteral("--level"), QStringLiteral("3"), a}).exitCode, 2);
    EXPECT_EQ(Run({QStringLiteral("get"), dir.filePath(QStringLiteral("missing.jpg"))}).exitCode, 1);
}

// A folder where a picture is expected: report and get read single pictures, so that is a
// wrong call; set says the folder is no picture and changes nothing in it.
TEST_F(MetadataCommands, AFolderIsNoPicture) {
    const QString a = NewJpeg(QStringLiteral("a.jpg"));
    const QByteArray before = ReadAll(a);
    for (const char* command : {"report", "get"}) {
        SCOPED_TRACE(command);
        const auto r = Run({QString::fromLatin1(command), a, dir.path()});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(
            QString::fromUtf8(r.err).contains(QStringLiteral("ist ein Ordner; erwartet werden Bilddateien.")))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    const auto r = Run({QStringLiteral("set"), dir.path(), QStringLiteral("--rating"), QStringLiteral("2")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        QStringLiteral("\"%1\" ist ein Ordner, kein Bild.").arg(dir.path())))
        << r.err.toStdString();
    EXPECT_EQ(ReadAll(a), before);
}

TEST_F(MetadataCommands, TextsTooLongForTheFileAreRefusedByName) {
    const QString a = NewJpeg(QStringLiteral("a.jpg"));
    ASSERT_EQ(Run({QStringLiteral("set"), a, QStringLiteral("--author"), QStringLiteral("Anna")}).exitCode,
              0);
    const QByteArray before = ReadAll(a);
    auto r = Run({QStringLiteral("set"), a, QStringLiteral("--title"), QString(40000, QChar(0x3A9))});
    EXPECT_EQ(r.exitCode, 1);
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.contains(QStringLiteral("Das Feld \"Titel\" kann nicht gespeichert werden")) &&
                err.contains(QStringLiteral("64 KB")))
        << r.err.toStdString();
    EXPECT_EQ(ReadAll(a), before) << "nothing written, not even the other fields";

    const QString comment(12000, u'k');
    r = Run({QStringLiteral("set"), a, QStringLiteral("--comments"), comment});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = Run({QStringLiteral("get"), a});
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("C=") + comment + u'\n'));
}

namespace {

QVariantMap ExifTexts(const QString& file) {
    const auto r =
        ExifToolRead({file}, {QStringLiteral("XPTitle"), QStringLiteral("XPAuthor"), QStringLiteral("Artist"),
                              QStringLiteral("XPSubject"), QStringLiteral("XPKeywords"),
                              QStringLiteral("ImageDescription"), QStringLiteral("XPComment"),
                              QStringLiteral("Rating"), QStringLiteral("Software")});
    QVariantMap m = r.isEmpty() ? QVariantMap() : r.front();
    m.remove(QStringLiteral("SourceFile"));
    return m;
}

} // namespace

// The command stores exactly what the "Exif" page stores: the same record rules, applied to
// copies of a camera picture, give the same tags.
TEST_F(MetadataCommands, EditStoresAsTheWindowDoes) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString source = RealFile(QStringLiteral("jpeg_camera_small/canon_eos-40d_small.jpg"));
    const QString byTool = CopyInto(dir.path(), source, QStringLiteral("tool.jpg"));
    const QString byWindow = CopyInto(dir.path(), source, QStringLiteral("window.jpg"));
    TMetadataEdit edit;
    edit.title = QStringLiteral("  Sommer  in   Köln ");
    edit.author = QStringLiteral("Anna");
    edit.keywords = QStringLiteral("a;  b ;");
    edit.description = QStringLiteral("  Zeile 1\nZeile 2 ");
    edit.rating = 4;
    {
        TExifDataEx record;
        record.LoadFromFile(byWindow);
        ApplyEditorToRecord(record, edit, true);
        (void)StoreExif(byWindow, record);
    }
    const auto r = Run({QStringLiteral("edit"), byTool, QStringLiteral("--title"), *edit.title,
                        QStringLiteral("--author"), *edit.author, QStringLiteral("--keywords"),
                        *edit.keywords, QStringLiteral("--description"), *edit.description,
                        QStringLiteral("--rating"), QStringLiteral("4")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), byTool + u'\n');
    const QVariantMap tool = ExifTexts(byTool);
    QVariantMap window = ExifTexts(byWindow);
    // The tool stamps the built version; this test program knows none.
    QVariantMap toolTexts = tool;
    toolTexts.remove(QStringLiteral("Software"));
    window.remove(QStringLiteral("Software"));
    EXPECT_EQ(toolTexts, window);
    EXPECT_EQ(tool.value(QStringLiteral("XPTitle")).toString(), QStringLiteral("Sommer in Köln"));
    EXPECT_EQ(tool.value(QStringLiteral("XPKeywords")).toString(), QStringLiteral("a; b "));
    EXPECT_EQ(tool.value(QStringLiteral("Rating")).toInt(), 4);
    EXPECT_TRUE(tool.value(QStringLiteral("Software"))
                    .toString()
                    .endsWith(QStringLiteral("Vandor Lumo  ") + BuiltVersionText()))
        << tool.value(QStringLiteral("Software")).toString().toStdString();
    // Without --rating the rating stays, as when many pictures are stored.
    ASSERT_EQ(
        Run({QStringLiteral("edit"), byTool, QStringLiteral("--subject"), QStringLiteral("x")}).exitCode, 0);
    EXPECT_EQ(ExifTexts(byTool).value(QStringLiteral("Rating")).toInt(), 4);
}

TEST_F(MetadataCommands, EditNeedsAnAnswerForKeywordsTooLong) {
    const QString a = NewJpeg(QStringLiteral("a.jpg"));
    const QByteArray before = ReadAll(a);
    const QString tooLong = QString(256, u'k') + u';';
    auto r = Run({QStringLiteral("edit"), a, QStringLiteral("--keywords"), tooLong});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("um 1 Zeichen."))) << r.err.toStdString();
    EXPECT_EQ(ReadAll(a), before);

    r = Run({QStringLiteral("edit"), a, QStringLiteral("--keywords"), tooLong, QStringLiteral("--cut")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    TExifDataEx record;
    record.LoadFromFile(a);
    EXPECT_EQ(record.Keywords(), QString(255, u'k'));

    r = Run({QStringLiteral("edit"), a, QStringLiteral("--keywords"), tooLong,
             QStringLiteral("--in-description")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    record.LoadFromFile(a);
    EXPECT_EQ(record.Keywords(), QStringLiteral(">B"));
    EXPECT_EQ(record.Description(), QString(256, u'k'));
    EXPECT_EQ(record.getKeywordsEx(), QString(256, u'k'));
    EXPECT_EQ(Run({QStringLiteral("edit"), a, QStringLiteral("--keywords"), tooLong, QStringLiteral("--cut"),
                   QStringLiteral("--in-description")})
                  .exitCode,
              2);
}

TEST_F(MetadataCommands, EditGivesThePresetsAndReportsPicturesItCannotStore) {
    const QString a = NewJpeg(QStringLiteral("a.jpg"));
    const QString b = NewJpeg(QStringLiteral("b.jpg"));
    {
        TExifDataEx record;
        record.LoadFromFile(b);
        record.SetEnforceASCII(false);
        record.SetDescription(QStringLiteral("alt"));
        record.SetComments(QStringLiteral("bleibt nicht"));
        (void)StoreExif(b, record);
    }
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QImage(4, 4, QImage::Format_RGB32).save(png);
    const QByteArray pngBefore = ReadAll(png);
    const QString settingsFile = dir.filePath(QStringLiteral("Vandor/brimlo.ini"));
    {
        TUserSettingsFile settings(settingsFile);
        settings.writeString(QStringLiteral("Scan"), QStringLiteral("Title"), QStringLiteral("  Vorgabe "));
        settings.writeString(QStringLiteral("Scan"), QStringLiteral("Keywords"), QStringLiteral("x;  y"));
        settings.writeString(QStringLiteral("Scan"), QStringLiteral("Description"), QStringLiteral("neu"));
        settings.Save();
    }
    const auto r =
        Run({QStringLiteral("edit"), a, png, b, QStringLiteral("--presets"), QStringLiteral("--settings"),
             settingsFile, QStringLiteral("--author"), QStringLiteral("  Anna   B ")});
    EXPECT_EQ(r.exitCode, 1) << "the PNG could not be stored";
    EXPECT_EQ(QString::fromUtf8(r.out), a + u'\n' + b + u'\n');
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        QStringLiteral("Bilder des Typs .png können noch nicht mit Textinformationen gespeichert werden.")))
        << r.err.toStdString();
    EXPECT_EQ(ReadAll(png), pngBefore);
    for (const QString& file : {a, b}) {
        TExifDataEx record;
        record.LoadFromFile(file);
        EXPECT_EQ(record.Title(), QStringLiteral("  Vorgabe ")) << "presets exactly as kept";
        EXPECT_EQ(record.Keywords(), QStringLiteral("x;  y"));
        EXPECT_EQ(record.Description(), QStringLiteral("neu"));
        EXPECT_TRUE(record.Comments().isEmpty()) << "an empty preset removes the field";
        EXPECT_EQ(record.Author(), QStringLiteral("Anna B")) << "a field given goes over the preset";
    }
    const auto missing = Run({QStringLiteral("edit"), a, QStringLiteral("--presets"),
                              QStringLiteral("--settings"), dir.filePath(QStringLiteral("fehlt.ini"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(Run({QStringLiteral("edit"), a}).exitCode, 2) << "nothing to store";
}
