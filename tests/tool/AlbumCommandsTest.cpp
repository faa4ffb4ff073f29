#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo::test;

TEST(AlbumCommands, PrintsTheTreeWithCountsAndOptionallyThePictures) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("Bilder"));
    QDir().mkpath(base);
    const QString file = base + QStringLiteral("/Album.hal");
    WriteAll(file, "\x02Urlaub\x03\r\n\x02\t2017\r\n2017\\a.jpg\r\n../Scans/b.jpg\r\n\x02Leer\r\n");
    auto r = RunProgram(tool, {QStringLiteral("albums"), file});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("Urlaub (0)\n  2017 (2)\nLeer (0)\n"));
    r = RunProgram(tool, {QStringLiteral("albums"), QStringLiteral("--pictures"), file});
    EXPECT_EQ(QString::fromUtf8(r.out),
              QStringLiteral("Urlaub (0)\n  2017 (2)\n%1/2017/a.jpg\n%2/Scans/b.jpg\nLeer (0)\n")
                  .arg(base, dir.path()));

    WriteAll(file, "\x02Urlaub\r\n\x02\t\tZu tief\r\n");
    r = RunProgram(tool, {QStringLiteral("albums"), file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err).trimmed(),
              QStringLiteral("Ungültige Ebene (2) für Eintrag \"Zu tief\""));
    EXPECT_EQ(
        RunProgram(tool, {QStringLiteral("albums"), dir.filePath(QStringLiteral("fehlt.hal"))}).exitCode, 1);
}
