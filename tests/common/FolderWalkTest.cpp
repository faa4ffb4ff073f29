// The folder walk: every folder once, each followed by the whole of its own subtree, dot
// folders and links left out.
#include "common/FolderWalk.h"

#include "common/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;

TEST(FolderWalk, GivesEachFolderBeforeItsWholeSubtree) {
    QTemporaryDir dir;
    const QString top = dir.path() + u'/';
    for (const char* rel : {"A/A1", "A/A2/X", "A/A2/Y", "B", "C/C1/C2", ".thumbs/D", "A/.git"})
        ASSERT_TRUE(QDir().mkpath(top + QString::fromUtf8(rel)));
    QFile::link(top, top + QStringLiteral("A/back")); // a link up the tree

    QStringList walked;
    TFolderWalk walk(dir.path());
    while (auto folder = walk.Next())
        walked << *folder;

    QStringList expected;
    for (const char* rel :
         {"", "A/", "A/A1/", "A/A2/", "A/A2/X/", "A/A2/Y/", "B/", "C/", "C/C1/", "C/C1/C2/"})
        expected << top + QString::fromUtf8(rel);
    ASSERT_EQ(walked.size(), expected.size()) << walked.join(u' ').toStdString();
    EXPECT_EQ(walked.front(), top);
    for (const QString& folder : expected) {
        // The folders below this one come right after it, none elsewhere.
        const qsizetype at = walked.indexOf(folder);
        ASSERT_GE(at, 0) << folder.toStdString();
        qsizetype below = 0;
        for (const QString& other : expected)
            below += other != folder && other.startsWith(folder);
        for (qsizetype i = at + 1; i <= at + below; ++i)
            EXPECT_TRUE(walked[i].startsWith(folder)) << walked.join(u' ').toStdString();
    }
    EXPECT_FALSE(walk.Next()) << "over stays over";
    EXPECT_EQ(SubfoldersDepthFirst(dir.path(), false), walked.mid(1));
}
