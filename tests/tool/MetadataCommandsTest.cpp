#include "imaging/JpegCodec.h"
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
    ASSERT_EQ(Run({QStringLiteral("set"), a, QStringLiteral("--author"), QStringLiteral("Anna")}).exitCode, 0);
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
