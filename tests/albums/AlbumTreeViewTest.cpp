#include "albums/AlbumTreeView.h"

#include "albums/AlbumDrop.h"
#include "albums/AlbumTree.h"
#include "albums/AlbumTreeController.h"
#include "albums/AlbumTreeModel.h"
#include "common/DragMime.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Records what the tree view reports and takes what `accept` says.
class TRecordingDropTarget : public TAlbumDropTarget {
public:
    std::function<bool(const TAlbumDrag&, TAlbumNode*)> accept = [](const TAlbumDrag&, TAlbumNode*) {
        return true;
    };
    QStringList over, dropped;
    int left = 0;

    static QString Describe(const TAlbumDrag& drag, TAlbumNode* target) {
        const QString what =
            drag.source == TAlbumDrag::GridPicture ? QStringLiteral("picture %1").arg(drag.pictureIndex)
            : drag.source == TAlbumDrag::Folder    ? QStringLiteral("folder ") + drag.folder
                                                   : QStringLiteral("album ") + drag.album->Path();
        return what + QStringLiteral(" -> ") + (target ? target->Path() : QStringLiteral("(none)"));
    }
    bool DragOverAlbum(const TAlbumDrag& drag, TAlbumNode* target) override {
        over << Describe(drag, target);
        return accept(drag, target);
    }
    void DropOnAlbum(const TAlbumDrag& drag, TAlbumNode* target, Qt::KeyboardModifiers modifiers) override {
        dropped << Describe(drag, target) +
                       (modifiers & Qt::ShiftModifier ? QStringLiteral(" +Shift") : QString());
    }
    void DragLeftAlbums() override { ++left; }
};

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

TEST(AlbumTreeView, DragsOverTheTreeHighlightOpenAndDropAfterTheDrag) {
    TAlbumTree tree;
    TAlbumTreeController controller(tree);
    TAlbumNode* reisen = tree.AddAlbum(nullptr, QStringLiteral("Reisen"));
    tree.AddAlbum(reisen, QStringLiteral("Italien"));
    TAlbumNode* familie = tree.AddAlbum(nullptr, QStringLiteral("Familie"));
    TAlbumTreeView view(controller);
    TRecordingDropTarget target;
    view.SetDropTarget(&target);
    view.resize(200, 300);
    view.show();
    const auto at = [&](TAlbumNode* node) {
        return view.visualRect(view.Model().IndexOf(node)).center();
    };
    ASSERT_FALSE(view.isExpanded(view.Model().IndexOf(reisen)));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.jpg"))});
    QDragEnterEvent fromFileManager(at(familie), Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &fromFileManager);
    EXPECT_FALSE(fromFileManager.isAccepted()) << "files of the file manager are not taken here";
    QMimeData foreignAlbum;
    foreignAlbum.setData(QString::fromLatin1(kAlbumMime), "Reisen");
    QDragEnterEvent fromElsewhere(at(familie), Qt::MoveAction, &foreignAlbum, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &fromElsewhere);
    EXPECT_FALSE(fromElsewhere.isAccepted()) << "an album from another tree";

    QMimeData picture;
    picture.setData(QString::fromLatin1(kGridPictureMime), "3");
    QDragEnterEvent enter(at(familie), Qt::MoveAction, &picture, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent overFamilie(at(familie), Qt::MoveAction, &picture, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &overFamilie);
    EXPECT_TRUE(overFamilie.isAccepted());
    EXPECT_EQ(view.DropAlbum(), familie);
    EXPECT_EQ(target.over.last(), QStringLiteral("picture 3 -> Familie"));

    target.accept = [&](const TAlbumDrag&, TAlbumNode* node) {
        return node != familie;
    };
    QDragMoveEvent refused(at(familie), Qt::MoveAction, &picture, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(view.DropAlbum(), nullptr) << "a refused album is not highlighted";

    // Resting on a collapsed album opens it after a second.
    EXPECT_TRUE(WaitFor([&] {
        QDragMoveEvent rest(at(reisen), Qt::MoveAction, &picture, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &rest);
        return view.isExpanded(view.Model().IndexOf(reisen));
    })) << "opened after resting on it";

    QMimeData folder;
    folder.setData(QString::fromLatin1(kFolderMime), QStringLiteral("/fotos/Rom/").toUtf8());
    QDragMoveEvent folderOver(at(reisen), Qt::LinkAction, &folder, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &folderOver);
    EXPECT_TRUE(folderOver.isAccepted());
    EXPECT_EQ(target.over.last(), QStringLiteral("folder /fotos/Rom/ -> Reisen"));

    QDropEvent drop(at(reisen), Qt::MoveAction, &picture, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(view.DropAlbum(), nullptr);
    EXPECT_GE(target.left, 1) << "the status text is given back";
    EXPECT_TRUE(target.dropped.isEmpty()) << "handled once the drag has ended";
    EXPECT_TRUE(WaitFor([&] { return !target.dropped.isEmpty(); }));
    EXPECT_EQ(target.dropped, QStringList{QStringLiteral("picture 3 -> Reisen +Shift")});
}

TEST(AlbumTreeView, AnAlbumHoldingTheShownPictureStaysRedOnBeigeWhenSelected) {
    TAlbumTree tree;
    TAlbumTreeController controller(tree);
    TAlbumNode* familie = tree.AddAlbum(nullptr, QStringLiteral("Familie"));
    familie->Add(QStringLiteral("/fotos/a.jpg"), true);
    TAlbumTreeView view(controller);
    view.resize(200, 100);
    view.show();
    tree.SetSelected(familie);
    view.Model().SetShownPicture(QStringLiteral("/fotos/a.jpg"));
    const QRect row = view.visualRect(view.Model().IndexOf(familie));
    const QImage image = view.viewport()->grab(row).toImage();
    int beige = 0, red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            beige += c == TAlbumTreeModel::kMarkBackground;
            red += c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(beige, row.width() * row.height() / 4) << "the label's background";
    EXPECT_GT(red, 5) << "the label's text";
}
