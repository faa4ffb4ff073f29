#include "browse/FileDrop.h"

#include "albums/AlbumTree.h"
#include "common/MsgBoxScripted.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

TEST(FileDrop, CopiesKeepTheirTimeMovesTakeTheAlbumsAlongAndExistingTargetsStay) {
    QTemporaryDir dir;
    const QString from = dir.path() + QStringLiteral("/von/");
    const QString to = dir.path() + QStringLiteral("/nach/");
    QDir().mkpath(from);
    QDir().mkpath(to);
    WriteAll(from + QStringLiteral("a.jpg"), "aaaa");
    WriteAll(from + QStringLiteral("b.jpg"), "bbbb");
    WriteAll(from + QStringLiteral("c.jpg"), "new c");
    WriteAll(to + QStringLiteral("c.jpg"), "old c");
    const QDateTime old = QDateTime::currentDateTime().addDays(-400);
    {
        QFile f(from + QStringLiteral("a.jpg"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    TScopedScriptedMsgBox box;
    EXPECT_TRUE(
        DropFilesToDir(to, {from + QStringLiteral("a.jpg"), from + QStringLiteral("c.jpg")}, false, nullptr));
    EXPECT_EQ(ReadAll(to + QStringLiteral("a.jpg")), QByteArray("aaaa"));
    EXPECT_EQ(QFileInfo(to + QStringLiteral("a.jpg")).lastModified().toSecsSinceEpoch(),
              old.toSecsSinceEpoch());
    EXPECT_TRUE(QFileInfo::exists(from + QStringLiteral("a.jpg"))) << "copied, not moved";
    EXPECT_EQ(ReadAll(to + QStringLiteral("c.jpg")), QByteArray("old c"));
    EXPECT_EQ(box->Texts(), QStringList{from + QStringLiteral("c.jpg\rexistiert bereits.")});

    TAlbumTree albums;
    albums.AddAlbum(nullptr, QStringLiteral("A"))->Add(from + QStringLiteral("b.jpg"), true);
    EXPECT_TRUE(DropFilesToDir(to, {from + QStringLiteral("b.jpg")}, true, &albums));
    EXPECT_FALSE(QFileInfo::exists(from + QStringLiteral("b.jpg")));
    EXPECT_EQ(ReadAll(to + QStringLiteral("b.jpg")), QByteArray("bbbb"));
    EXPECT_EQ(albums.First()->FileList()->ToStringList(), QStringList{to + QStringLiteral("b.jpg")});
}
