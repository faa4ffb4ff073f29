#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo::test;

namespace {

QSize SizeOf(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.size();
}

// Bits per pixel of a GIF's global colour table.
int GifTableBits(const QString& path) {
    const QByteArray gif = ReadAll(path);
    return gif.size() > 10 && (uchar(gif[10]) & 0x80) ? (uchar(gif[10]) & 7) + 1 : 0;
}

} // namespace

TEST(ExportCommands, ExportsScaledOrUnchangedAndSaysPerPictureWhatHappened) {
    LUMO_REQUIRE_TESTDATA();
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    const QString to = dir.filePath(QStringLiteral("ziel/"));
    QDir().mkpath(to);
    const QString camera = RealFiles(QStringLiteral("jpeg_camera")).value(0);
    const QString gif = RealFile(QStringLiteral("gif/gif87a_807x606.gif"));
    const QString wmf = dir.filePath(QStringLiteral("zeichnung.wmf"));
    WriteAll(wmf, "keine echte Datei");
    const QString name = QFileInfo(camera).fileName();

    auto r = RunProgram(tool, {QStringLiteral("export"), camera, wmf, gif, QStringLiteral("--to"), to,
                               QStringLiteral("--format"), QStringLiteral("4")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out),
              QStringLiteral("exportiert: %1%2\nfehlgeschlagen: %3\nexportiert: %1gif87a_807x606.gif\n"
                             "2 exportiert, 0 übersprungen, 1 fehlgeschlagen\n")
                  .arg(to, name, wmf));
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        QStringLiteral("Das Speichern im Format .wmf wird derzeit nicht unterstützt.")));
    const QSize full = SizeOf(camera);
    EXPECT_LE(SizeOf(to + name).width(), 800);
    EXPECT_LE(SizeOf(to + name).height(), 600);
    EXPECT_TRUE(SizeOf(to + name).width() == 800 || SizeOf(to + name).height() == 600) << full.width();
    EXPECT_EQ(SizeOf(to + QStringLiteral("gif87a_807x606.gif")), QSize(799, 600));
    EXPECT_EQ(GifTableBits(to + QStringLiteral("gif87a_807x606.gif")), GifTableBits(gif))
        << "the source's bit depth";

    // Another type by --type; a JPEG source gives a GIF of 8 bits.
    r = RunProgram(tool,
                   {QStringLiteral("export"), camera, QStringLiteral("--to"), to, QStringLiteral("--max"),
                    QStringLiteral("200x200"), QStringLiteral("--type"), QStringLiteral("gif")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString asGif = to + QFileInfo(camera).completeBaseName() + QStringLiteral(".gif");
    EXPECT_EQ(SizeOf(asGif).width(), 200);
    EXPECT_EQ(GifTableBits(asGif), 8);

    // Unchanged: a byte-for-byte copy; an existing target is kept.
    const QString plain = dir.filePath(QStringLiteral("unveraendert/"));
    QDir().mkpath(plain);
    r = RunProgram(tool, {QStringLiteral("export"), camera, QStringLiteral("--to"), plain,
                          QStringLiteral("--format"), QStringLiteral("0")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ReadAll(plain + name), ReadAll(camera));
    r = RunProgram(tool, {QStringLiteral("export"), camera, QStringLiteral("--to"), plain,
                          QStringLiteral("--format"), QStringLiteral("0")});
    EXPECT_EQ(
        QString::fromUtf8(r.out),
        QStringLiteral("übersprungen: %1\n0 exportiert, 1 übersprungen, 0 fehlgeschlagen\n").arg(camera));
}

TEST(ExportCommands, WrongUsageAndAMissingFolder) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    const QString to = dir.path();
    const QString a = dir.filePath(QStringLiteral("a.jpg"));
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{a, QStringLiteral("--format"), QStringLiteral("1")}, 2},
        {{a, QStringLiteral("--to"), to}, 2},
        {{a, QStringLiteral("--to"), to, QStringLiteral("--format"), QStringLiteral("1"),
          QStringLiteral("--max"), QStringLiteral("9x9")},
         2},
        {{a, QStringLiteral("--to"), to, QStringLiteral("--format"), QStringLiteral("5")}, 2},
        {{a, QStringLiteral("--to"), to, QStringLiteral("--max"), QStringLiteral("0x600")}, 2},
        {{a, QStringLiteral("--to"), to, QStringLiteral("--max"), QStringLiteral("abc")}, 2},
        {{a, QStringLiteral("--to"), to, QStringLiteral("--format"), QStringLiteral("1"),
          QStringLiteral("--type"), QStringLiteral("tif")},
         2},
        {{a, QStringLiteral("--to"), to, QStringLiteral("--format"), QStringLiteral("0"),
          QStringLiteral("--type"), QStringLiteral("png")},
         2},
        {{QStringLiteral("--to"), to, QStringLiteral("--format"), QStringLiteral("1")}, 2},
        {{a, QStringLiteral("--to"), to + QStringLiteral("/fehlt"), QStringLiteral("--format"),
          QStringLiteral("1")},
         1},
    };
    for (const auto& c : cases) {
        const auto r = RunProgram(tool, QStringList{QStringLiteral("export")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(u' ').toStdString();
    }
}
