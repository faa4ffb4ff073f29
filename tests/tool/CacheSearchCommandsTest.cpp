#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

TEST(CacheSearchCommands, CacheAndSearchAFolderTree) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    WriteAll(dir.filePath(QStringLiteral("a.jpg")), EncodeJpeg(img, 80));
    WriteAll(dir.filePath(QStringLiteral("sub/b.jpg")), EncodeJpeg(img, 80));
    ASSERT_EQ(RunProgram(tool, {QStringLiteral("set"), dir.filePath(QStringLiteral("sub/b.jpg")), QStringLiteral("--keywords"),
                                QStringLiteral("Gabi")})
                  .exitCode,
              0);
    auto r = RunProgram(tool, {QStringLiteral("cache"), dir.path(), QStringLiteral("--recursive")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(r.out), dir.path() + QStringLiteral("/\n") + dir.path() + QStringLiteral("/sub/\n"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("ExifCol.txt"))));
    r = RunProgram(tool, {QStringLiteral("search"), dir.path(), QStringLiteral("'Gabi' in K")});
    EXPECT_EQ(QString::fromUtf8(r.out), dir.filePath(QStringLiteral("sub/b.jpg")) + u'\n');
    r = RunProgram(tool, {QStringLiteral("search"), dir.path(), QStringLiteral("--text"), QStringLiteral("gabi"),
                          QStringLiteral("--ignore-case")});
    EXPECT_EQ(QString::fromUtf8(r.out), dir.filePath(QStringLiteral("sub/b.jpg")) + u'\n');
    r = RunProgram(tool, {QStringLiteral("search"), dir.path(), QStringLiteral("K and")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(QString::fromUtf8(r.err).trimmed(), QStringLiteral("nach and wird ein Operand erwartet"));
}
