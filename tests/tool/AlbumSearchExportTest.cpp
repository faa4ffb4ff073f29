#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A base folder with fotos/a.jpg (Gabi), fotos/2017/b.jpg (Anna), fotos/c.jpg (gabi) and the
// album file: Reisen (c) with the sub-album Rom (a, b), and Familie (a).
class AlbumTool : public ::testing::Test {
protected:
    QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    QString base = dir.path() + QStringLiteral("/Bilder/");
    QString hal = base + QStringLiteral("Album.hal");
    QString a = base + QStringLiteral("fotos/a.jpg");
    QString b = base + QStringLiteral("fotos/2017/b.jpg");
    QString c = base + QStringLiteral("fotos/c.jpg");

    void SetUp() override {
        QDir().mkpath(base + QStringLiteral("fotos/2017"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        const struct {
            QString path;
            const char* keywords;
        } pictures[] = {{a, "Gabi"}, {b, "Anna"}, {c, "gabi"}};
        for (const auto& p : pictures) {
            WriteAll(p.path, EncodeJpeg(image, 80));
            ASSERT_EQ(RunProgram(tool, {QStringLiteral("set"), p.path, QStringLiteral("--keywords"),
                                        QString::fromUtf8(p.keywords)})
                          .exitCode,
                      0);
        }
        WriteAll(hal, "\x02Reisen\r\nfotos\\c.jpg\r\n\x02\tRom\r\nfotos\\a.jpg\r\nfotos\\2017\\b.jpg\r\n"
                      "\x02"
                      "Familie\r\nfotos\\a.jpg\r\n");
    }
    QStringList Lines(const QStringList& args, int expectedExit = 0) {
        const TProcessResult r = RunProgram(tool, args);
        EXPECT_EQ(r.exitCode, expectedExit) << QString::fromUtf8(r.err).toStdString();
        return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    }
};

} // namespace

TEST_F(AlbumTool, SearchInAnAlbumFiltersItsPicturesAsTheAlbumViewDoes) {
    const QString search = QStringLiteral("search");
    const QString album = QStringLiteral("--album");
    EXPECT_EQ(Lines({search, hal, album, QStringLiteral("Reisen"), QStringLiteral("'abi' in K")}),
              QStringList{c})
        << "its own pictures";
    EXPECT_EQ(Lines({search, hal, album, QStringLiteral("Reisen"), QStringLiteral("--show-sub"),
                     QStringLiteral("2"), QStringLiteral("'abi' in K")}),
              (QStringList{a, c}))
        << "with those of the sub-albums";
    EXPECT_EQ(Lines({search, hal, album, QStringLiteral("Reisen\\Rom"), QStringLiteral("--text"),
                     QStringLiteral("GABI"), QStringLiteral("--ignore-case")}),
              QStringList{a});
    EXPECT_EQ(Lines({search, hal, album, QStringLiteral("Rom"), QStringLiteral("_ = 'a.jpg'")}),
              QStringList())
        << "the record name is the full path";
    EXPECT_EQ(Lines({search, hal, album, QStringLiteral("reisen/rom"), QStringLiteral("F = 'a.jpg'")}),
              QStringList{a});

    TProcessResult r =
        RunProgram(tool, {search, hal, album, QStringLiteral("Urlaub"), QStringLiteral("K = ''")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err).trimmed(),
              QStringLiteral("Das Album \"Urlaub\" gibt es in der Albumdatei nicht."));
    r = RunProgram(tool, {search, hal, album, QStringLiteral("Rom"), QStringLiteral("K and")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(QString::fromUtf8(r.err).trimmed(), QStringLiteral("nach and wird ein Operand erwartet"));
}

TEST_F(AlbumTool, ExportCopiesAnAlbumFlatOrWithItsFolders) {
    const QString flat = dir.path() + QStringLiteral("/flach");
    EXPECT_EQ(
        Lines({QStringLiteral("albums"), QStringLiteral("export"), hal, QStringLiteral("Reisen"), flat}),
        QStringList{QStringLiteral("1 Bild kopiert.")});
    EXPECT_EQ(Lines({QStringLiteral("albums"), QStringLiteral("export"), hal, QStringLiteral("Reisen"), flat,
                     QStringLiteral("--with-subalbums")}),
              QStringList{QStringLiteral("3 Bilder kopiert.")});
    EXPECT_EQ(QDir(flat).entryList(QDir::Files, QDir::Name), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));

    const QString structured = dir.path() + QStringLiteral("/mit Ordnern");
    EXPECT_EQ(Lines({QStringLiteral("albums"), QStringLiteral("export"), hal, QStringLiteral("Reisen"),
                     structured, QStringLiteral("--structure")}),
              QStringList{QStringLiteral("3 Bilder kopiert.")});
    EXPECT_TRUE(QFileInfo::exists(structured + QStringLiteral("/fotos/2017/b.jpg")));
    EXPECT_EQ(Lines({QStringLiteral("albums"), QStringLiteral("--pictures"),
                     structured + QStringLiteral("/Reisen.hal")}),
              (QStringList{QStringLiteral("Reisen (1)"), structured + QStringLiteral("/fotos/c.jpg"),
                           QStringLiteral("  Rom (2)"), structured + QStringLiteral("/fotos/2017/b.jpg"),
                           structured + QStringLiteral("/fotos/a.jpg")}))
        << "the album file written finds the copies";

    const TProcessResult r =
        RunProgram(tool, {QStringLiteral("albums"), QStringLiteral("export"), hal, QStringLiteral("Rom"),
                          base + QStringLiteral("innen"), QStringLiteral("--structure")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        QString::fromUtf8(r.err).trimmed(),
        QStringLiteral("Dateien können entweder auf ein anderes Laufwerk oder\nin einen Ordner außerhalb des "
                       "aktuellen Basisordners\nfür Bilder exportiert werden."));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("innen")));
    EXPECT_EQ(
        RunProgram(tool, {QStringLiteral("albums"), QStringLiteral("export"), hal, QStringLiteral("Rom")})
            .exitCode,
        2);
}
