#include "common/AtomicFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace lumo;
using lumo::test::ReadAll;
using lumo::test::WriteAll;

TEST(AtomicFile, WritesAndReplaces) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    ASSERT_TRUE(WriteFileAtomically(path, "one"));
    EXPECT_EQ(ReadAll(path), QByteArray("one"));
    ASSERT_TRUE(WriteFileAtomically(path, "two, longer"));
    EXPECT_EQ(ReadAll(path), QByteArray("two, longer"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.ini")})
        << "no temporary file stays behind";
}

TEST(AtomicFile, KeepsThePermissionsOfTheReplacedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.jpg"));
    WriteAll(path, "old");
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(QFile::permissions(path) & 0xF0FF, perms & 0xF0FF) << "owner, group and other bits";
}

// A file without write permission: the superuser may replace it and it stays read-only;
// anyone else gets a German reason and the original stays.
TEST(AtomicFile, AReadOnlyFileStaysReadOnlyOrIsLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.jpg"));
    WriteAll(path, "old");
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    QString error;
    const bool written = WriteFileAtomically(path, "new", &error);
    if (::geteuid() == 0) {
        ASSERT_TRUE(written) << error.toStdString();
        EXPECT_EQ(ReadAll(path), QByteArray("new"));
    } else {
        EXPECT_FALSE(written);
        EXPECT_EQ(error, QStringLiteral("Die Datei ist schreibgeschützt."));
        EXPECT_EQ(ReadAll(path), QByteArray("old"));
    }
    EXPECT_EQ(QFile::permissions(path) & 0xF0FF, readOnly & 0xF0FF);
}

TEST(AtomicFile, AFolderThatCannotBeWrittenLeavesTheOriginal) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    WriteAll(path, "original");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QString error;
    EXPECT_FALSE(WriteFileAtomically(path, "replacement", &error));
    EXPECT_FALSE(error.isEmpty());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadAll(path), QByteArray("original"));
}

TEST(AtomicFile, AFailingRenameLeavesTheOriginal) {
    // A non-empty folder in the file's place cannot be replaced by a rename.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
    QString error;
    EXPECT_FALSE(WriteFileAtomically(path, "data", &error));
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inner")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("blocked")})
        << "the temporary file is removed again";
}

// A settings file kept elsewhere and linked into place stays linked.
TEST(AtomicFile, ALinkStaysALinkAndItsFileIsRewritten) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("kept/brimlo.ini"));
    QDir().mkpath(dir.filePath(QStringLiteral("kept")));
    WriteAll(real, "old");
    const QString link = dir.filePath(QStringLiteral("brimlo.ini"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(WriteFileAtomically(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(real), QByteArray("new"));
}
