#include "browse/FolderTreeView.h"
#include "browse/ThumbGrid.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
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

namespace {

// Lets the tree's model read the file system until `done` holds (at most ten seconds).
template <class F> bool WaitFor(F done) {
    for (int i = 0; i < 1000 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

QString NameAt(const QTreeView& tree, const QPoint& p) {
    return tree.indexAt(p).data().toString();
}

} // namespace

TEST(FolderTree, FoldersBeginningWithADotAreNotShown) {
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QDir().mkpath(root + QStringLiteral(".versteckt/innen"));
    QDir().mkpath(root + QStringLiteral("sichtbar/Rom"));
    QDir().mkpath(root + QStringLiteral("zuletzt"));
    TFolderTreeView tree;
    tree.resize(300, 400);
    tree.show();
    // Asking for a hidden folder's path must not bring its parent into the tree.
    EXPECT_FALSE(tree.SelectPath(root + QStringLiteral(".versteckt/innen/")));
    ASSERT_TRUE(tree.SelectPath(root + QStringLiteral("sichtbar/Rom/")));
    auto* model = tree.model();
    const QModelIndex parent = tree.currentIndex().parent().parent();
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(parent) == 3; }));
    QStringList shown;
    for (int row = 0; row < model->rowCount(parent); ++row)
        if (!tree.isRowHidden(row, parent))
            shown << model->index(row, 0, parent).data().toString();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"sichtbar", "zuletzt"}));
}

TEST(FolderTree, ChangesOfTheFileSystemDoNotMoveTheRowsInView) {
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    for (char c = 'c'; c <= 'z'; ++c)
        QDir().mkpath(root + QStringLiteral("Ordner_") + QLatin1Char(c));
    TFolderTreeView tree;
    tree.resize(300, 160);
    tree.show();
    ASSERT_TRUE(tree.SelectPath(root + QStringLiteral("Ordner_z/")));
    const QModelIndex parent = tree.currentIndex().parent();
    auto* model = tree.model();
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(parent) == 24; }));
    QTest::qWait(50); // the model sorts after the rows arrive
    const auto rowOf = [&](const QString& name) {
        for (int row = 0; row < model->rowCount(parent); ++row)
            if (model->index(row, 0, parent).data().toString() == name)
                return model->index(row, 0, parent);
        return QModelIndex();
    };

    // Pointing at a row: it stays under the mouse while a folder appears above it.
    tree.scrollTo(rowOf(QStringLiteral("Ordner_m")), QAbstractItemView::PositionAtTop);
    const QPoint pointed(20, tree.visualRect(rowOf(QStringLiteral("Ordner_o"))).center().y());
    QCursor::setPos(tree.viewport()->mapToGlobal(pointed));
    QTest::mouseMove(tree.viewport(), pointed);
    ASSERT_EQ(NameAt(tree, pointed), QStringLiteral("Ordner_o"));
    QDir().mkpath(root + QStringLiteral("Ordner_a"));
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(parent) == 25 && rowOf("Ordner_a").row() == 0; }));
    QTest::qWait(50);
    EXPECT_EQ(NameAt(tree, pointed), QStringLiteral("Ordner_o"));

    // Pointing elsewhere, the selected row out of view: the top row stays where it is while
    // folders appear and vanish above it.
    QCursor::setPos(tree.mapToGlobal(QPoint(2000, 2000)));
    tree.scrollTo(rowOf(QStringLiteral("Ordner_m")), QAbstractItemView::PositionAtTop);
    const QPoint top(5, 2);
    ASSERT_EQ(NameAt(tree, top), QStringLiteral("Ordner_m"));
    const int y = tree.visualRect(rowOf(QStringLiteral("Ordner_m"))).top();
    QDir().mkpath(root + QStringLiteral("Ordner_b"));
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(parent) == 26 && rowOf("Ordner_b").row() == 1; }));
    QTest::qWait(50);
    EXPECT_EQ(NameAt(tree, top), QStringLiteral("Ordner_m"));
    EXPECT_EQ(tree.visualRect(rowOf(QStringLiteral("Ordner_m"))).top(), y);
    QDir(root + QStringLiteral("Ordner_c")).removeRecursively();
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(parent) == 25; }));
    EXPECT_EQ(NameAt(tree, top), QStringLiteral("Ordner_m"));

    // The selected row in view stays in its place.
    ASSERT_TRUE(tree.SelectPath(root + QStringLiteral("Ordner_p/")));
    const int selectedY = tree.visualRect(tree.currentIndex()).top();
    ASSERT_TRUE(tree.viewport()->rect().contains(QPoint(5, selectedY + 2)));
    QDir().mkpath(root + QStringLiteral("Ordner_o1"));
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(parent) == 26; }));
    QTest::qWait(50);
    EXPECT_EQ(tree.visualRect(tree.currentIndex()).top(), selectedY);
    EXPECT_EQ(tree.currentIndex().data().toString(), QStringLiteral("Ordner_p"));
}

namespace {

// Records what the tree asks while grid pictures are dragged over it; the folder "fotos"
// is the pictures' own.
class TRecordingDropTarget : public TPictureDropTarget {
public:
    QStringList over;
    QStringList dropped;
    bool DragOverFolder(const QString& folder) override {
        over << folder;
        return !folder.endsWith(QStringLiteral("fotos/"));
    }
    void DropPicturesOnFolder(const QString& folder, Qt::KeyboardModifiers modifiers) override {
        dropped << folder + (modifiers & Qt::ShiftModifier ? QStringLiteral(" +Shift") : QString());
    }
};

} // namespace

TEST(FolderTree, GridPicturesDraggedOverAFolderHighlightItOpenItAfterASecondAndDropThere) {
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QDir().mkpath(root + QStringLiteral("fotos"));
    QDir().mkpath(root + QStringLiteral("ziel/innen"));
    TFolderTreeView tree;
    TRecordingDropTarget target;
    tree.SetPictureDropTarget(&target);
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(tree.SelectPath(root + QStringLiteral("fotos/")));
    auto* model = static_cast<QFileSystemModel*>(tree.model());
    const QModelIndex ziel = model->index(root + QStringLiteral("ziel"));
    ASSERT_TRUE(WaitFor([&] { return tree.visualRect(ziel).isValid() && model->hasChildren(ziel); }));
    tree.collapse(ziel);
    // Other programs change the folders around meanwhile, so rows may move: each event is
    // sent where the row is at that moment, as the mouse over it would.
    const auto onZiel = [&] {
        return tree.visualRect(ziel).center();
    };
    const auto onFotos = [&] {
        return tree.visualRect(model->index(root + QStringLiteral("fotos"))).center();
    };

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(root + QStringLiteral("a.jpg"))});
    QDragEnterEvent fromFileManager(onZiel(), Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(tree.viewport(), &fromFileManager);
    EXPECT_FALSE(fromFileManager.isAccepted()) << "the main window takes files from the file manager";

    QMimeData pictures;
    pictures.setData(QString::fromLatin1(TThumbGrid::kPictureMime), "0");
    QDragEnterEvent enter(onZiel(), Qt::MoveAction, &pictures, Qt::LeftButton, {});
    QApplication::sendEvent(tree.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent own(onFotos(), Qt::MoveAction, &pictures, Qt::LeftButton, {});
    QApplication::sendEvent(tree.viewport(), &own);
    EXPECT_FALSE(own.isAccepted()) << "not onto the pictures' own folder";
    QDragMoveEvent move(onZiel(), Qt::MoveAction, &pictures, Qt::LeftButton, {});
    QApplication::sendEvent(tree.viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(target.over, (QStringList{root + QStringLiteral("fotos/"), root + QStringLiteral("ziel/")}));
    EXPECT_EQ(tree.DropFolder(), root + QStringLiteral("ziel/"));
    EXPECT_EQ(tree.SelectedPath(), root + QStringLiteral("fotos/")) << "the highlight selects nothing";
    EXPECT_FALSE(tree.isExpanded(ziel));
    EXPECT_TRUE(WaitFor([&] {
        QDragMoveEvent rest(onZiel(), Qt::MoveAction, &pictures, Qt::LeftButton, {});
        QApplication::sendEvent(tree.viewport(), &rest);
        return tree.isExpanded(ziel);
    })) << "opened after resting on it";

    QDropEvent drop(onZiel(), Qt::MoveAction, &pictures, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(tree.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(tree.DropFolder().isEmpty());
    EXPECT_TRUE(target.dropped.isEmpty()) << "handled once the drag has ended";
    EXPECT_TRUE(WaitFor([&] { return !target.dropped.isEmpty(); }));
    EXPECT_EQ(target.dropped, QStringList{root + QStringLiteral("ziel/ +Shift")});
}
