/*
 * Checks the temporary file written beside a target and then committed over it. The tests cover
 * its hidden name pattern, the shortening of long names, replacement on Commit, removal when
 * dropped without Commit, the German reason when it cannot be created, and the sweep that deletes
 * leftovers older than a given run start.
 */
#include "common/TemporaryFiles.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace lumo;
using lumo::test::ReadAll;
using lumo::test::WriteAll;

namespace {

// Lists files including hidden ones, since every temporary name starts with a dot.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// The pattern is a dot, the target name, a dot, six lowercase letters or digits, and the fixed
// suffix. Each rejected row breaks exactly one of these parts.
TEST(TemporaryFiles, OneRecognisablePatternBesideTheTarget) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("IMG_0001.JPG"));
    TTemporaryFile temp(target);
    ASSERT_TRUE(temp.IsOpen()) << temp.ErrorText().toStdString();
    const QString name = QFileInfo(temp.File().fileName()).fileName();
    EXPECT_TRUE(name.startsWith(QStringLiteral(".IMG_0001.JPG."))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".lumo-tmp"))) << name.toStdString();
    EXPECT_EQ(QFileInfo(temp.File().fileName()).absolutePath(), QFileInfo(target).absolutePath());
    EXPECT_TRUE(IsTemporaryFileName(name));

    const struct {
        const char* name;
        bool ours;
    } names[] = {
        {".IMG_0001.JPG.k3x9q2.lumo-tmp", true},
        {".a.000000.lumo-tmp", true},
        {"IMG_0001.JPG.k3x9q2", false},           // another program's temporary file
        {".IMG_0001.JPG.k3x9q2.part", false},     // a browser's download
        {"IMG_0001.JPG.k3x9q2.lumo-tmp", false},  // not hidden: the user's own
        {".IMG_0001.JPG.K3X9Q2.lumo-tmp", false}, // not our letters
        {".IMG_0001.JPG.k3x9q.lumo-tmp", false},  // one letter short
        {".IMG_0001.JPG.k3x9q2.lumo-tmp.jpg", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(IsTemporaryFileName(QString::fromUtf8(n.name)), n.ours) << n.name;
}

// 125 copies of 'ä' take 250 bytes in UTF-8, so the target fits in 255 bytes but the dot, tag and
// suffix would not. The shortened name must still match the pattern, and Commit must still reach
// the full target name.
TEST(TemporaryFiles, ALongNameIsShortenedToWhatTheFileSystemTakes) {
    QTemporaryDir dir;
    // 250 bytes in two-byte letters: the target fits, the temporary name had to be cut.
    const QString target = dir.filePath(QString(125, QChar(u'ä')));
    TTemporaryFile temp(target);
    ASSERT_TRUE(temp.IsOpen()) << temp.ErrorText().toStdString();
    const QString name = QFileInfo(temp.File().fileName()).fileName();
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(IsTemporaryFileName(name));
    temp.File().write("x");
    ASSERT_TRUE(temp.Commit()) << temp.ErrorText().toStdString();
    EXPECT_EQ(ReadAll(target), QByteArray("x"));
}

// Leaving scope without Commit deletes the temporary file and leaves the target as it was. After
// Commit only the target remains, holding the new bytes.
TEST(TemporaryFiles, CommitReplacesTheTargetAndAnAbandonedFileGoes) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.jpg"));
    WriteAll(target, "old");
    {
        TTemporaryFile temp(target);
        temp.File().write("abandoned");
    }
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(ReadAll(target), QByteArray("old"));
    {
        TTemporaryFile temp(target);
        temp.File().write("new");
        ASSERT_TRUE(temp.Commit());
    }
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(ReadAll(target), QByteArray("new"));
}

TEST(TemporaryFiles, AFolderThatCannotTakeItGivesAGermanReason) {
    QTemporaryDir dir;
    // The missing subfolder makes creation fail, so IsOpen is false and ErrorText holds the German
    // text for ENOENT.
    TTemporaryFile temp(dir.filePath(QStringLiteral("missing/a.jpg")));
    EXPECT_FALSE(temp.IsOpen());
    EXPECT_EQ(temp.ErrorText(), QStringLiteral("Die Datei oder der Ordner existiert nicht."));
}

// What a killed run left is removed; what is written now, by this process or another one
// started meanwhile, and every file not of our pattern stays.
TEST(TemporaryFiles, LeftoversOlderThanTheRunGoTheRestStays) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QStringList theirs = {QStringLiteral("IMG_0001.JPG"), QStringLiteral("IMG_0001.JPG.k3x9q2"),
                                QStringLiteral(".IMG_0001.JPG.k3x9q2.part"),
                                QStringLiteral("IMG_0001.JPG.k3x9q2.lumo-tmp")};
    for (const QString& name : theirs)
        WriteAll(folder + name, "user");
    WriteAll(folder + QStringLiteral(".IMG_0002.JPG.abcdef.lumo-tmp"), "left by a kill");
    // This file is created before runStart yet survives the sweep, so age alone does not decide
    // removal.
    TTemporaryFile open(folder + QStringLiteral("IMG_0003.JPG"));
    ASSERT_TRUE(open.IsOpen());
    // The pauses keep the file times on either side of runStart, so times taken close together
    // cannot tie.
    QThread::msleep(20);
    const QDateTime runStart = QDateTime::currentDateTimeUtc();
    QThread::msleep(20);
    WriteAll(folder + QStringLiteral(".IMG_0004.JPG.ghijkl.lumo-tmp"), "another run writes now");

    // Only the file left by a kill is removed, hence the count of 1. Files of other patterns, the
    // open one and the one written after runStart all stay.
    EXPECT_EQ(RemoveTemporaryLeftovers(folder, runStart), 1);
    QStringList expected = theirs;
    expected << QFileInfo(open.File().fileName()).fileName()
             << QStringLiteral(".IMG_0004.JPG.ghijkl.lumo-tmp");
    expected.sort();
    QStringList left = Entries(folder);
    left.sort();
    EXPECT_EQ(left, expected);
}
