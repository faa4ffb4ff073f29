#include "browse/FolderTreeView.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;

TEST(FolderTree, SelectsFoldersAndReportsAnInPlaceRename) {
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QDir().mkpath(root + QStringLiteral("Urlaub/Rom"));
    TFolderTreeView tree;
    QSignalSpy selected(&tree, &TFolderTreeView::FolderSelected);
    ASSERT_TRUE(tree.SelectPath(root + QStringLiteral("Urlaub/Rom/")));
    EXPECT_EQ(tree.SelectedPath(), root + QStringLiteral("Urlaub/Rom/"));
    EXPECT_EQ(selected.count(), 0) << "selecting from the program does not count as the user's choice";
    EXPECT_FALSE(tree.SelectPath(root + QStringLiteral("gibtsnicht/")));

    QSignalSpy renamed(&tree, &TFolderTreeView::FolderRenamed);
    auto* model = static_cast<QFileSystemModel*>(tree.model());
    ASSERT_TRUE(model->setData(tree.currentIndex(), QStringLiteral("Roma"), Qt::EditRole));
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed[0][0].toString(), root + QStringLiteral("Urlaub/Rom"));
    EXPECT_EQ(renamed[0][1].toString(), root + QStringLiteral("Urlaub/Roma"));
    EXPECT_TRUE(QDir(root + QStringLiteral("Urlaub/Roma")).exists());
}
