#include "platform/FileSystemServices.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace lumo;
using namespace lumo::test;

TEST(FileSystemServices, RenamingNeverReplacesUnlessAskedAndNeverCopies) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.jpg"));
    const QString b = dir.filePath(QStringLiteral("b.jpg"));
    WriteAll(a, "aaa");
    WriteAll(b, "bbb");
    TFileSystemServices& fs = FileSystem();
    int error = 0;
    EXPECT_FALSE(fs.RenameFile(a, b, false, &error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(ReadAll(a), QByteArray("aaa"));
    EXPECT_EQ(ReadAll(b), QByteArray("bbb"));
    EXPECT_TRUE(fs.RenameFile(a, b, true));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(ReadAll(b), QByteArray("aaa"));

    // Only the letter case changes: on this file system another name.
    const QString upper = dir.filePath(QStringLiteral("B.JPG"));
    EXPECT_TRUE(fs.RenameFile(b, upper, false));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("B.JPG")});
    EXPECT_FALSE(fs.IgnoresCase(upper));

    EXPECT_FALSE(fs.RenameFile(dir.filePath(QStringLiteral("fehlt.jpg")), a, false, &error));
    EXPECT_EQ(error, ENOENT);
}

TEST(FileSystemServices, FoldersFilesAndDevices) {
    QTemporaryDir dir;
    TFileSystemServices& fs = FileSystem();
    const QString sub = dir.filePath(QStringLiteral("sub"));
    EXPECT_TRUE(fs.MakeFolder(sub + u'/'));
    int error = 0;
    EXPECT_FALSE(fs.MakeFolder(sub, &error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_FALSE(fs.MakeFolder(dir.filePath(QStringLiteral("x/y")), &error));
    EXPECT_EQ(error, ENOENT);

    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(sub, link));
    EXPECT_TRUE(fs.SameFile(sub, link));
    EXPECT_TRUE(fs.SameFile(sub + u'/', sub));
    EXPECT_FALSE(fs.SameFile(sub, dir.path()));
    EXPECT_FALSE(fs.SameFile(sub, dir.filePath(QStringLiteral("fehlt"))));
    EXPECT_TRUE(fs.SameFileSystem(sub, dir.path()));
    EXPECT_FALSE(fs.SameFileSystem(sub, dir.filePath(QStringLiteral("fehlt"))));

    // Another file system, where the machine has one beside the temporary folder.
    struct stat a {
    }, b{};
    if (::stat("/proc", &b) == 0 && ::stat(QFile::encodeName(dir.path()).constData(), &a) == 0 &&
        a.st_dev != b.st_dev)
        EXPECT_FALSE(fs.SameFileSystem(dir.path(), QStringLiteral("/proc")));
}
