#include "albums/AlbumTree.h"
#include "albums/AlbumTreeController.h"
#include "albums/AlbumTreeModel.h"
#include "albums/AlbumTreeView.h"
#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

class AlbumController : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TAlbumTree tree;
    TAlbumTreeController controller{tree};
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    std::unique_ptr<TUserSettings> previousSettings =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));

    ~AlbumController() override { SetSettings(std::move(previousSettings)); }

    QString Enabled() const {
        QString flags;
        for (const TAlbumMenuItem& item : controller.DoPopup())
            flags += item.separator ? u'|' : (item.enabled ? u'1' : u'0');
        return flags;
    }
};

} // namespace

TEST_F(AlbumController, MenuTextsIconsAndEnabling) {
    const auto items = controller.DoPopup();
    QStringList texts;
    QList<int> icons;
    for (const auto& item : items) {
        texts << (item.separator ? QStringLiteral("-") : item.text);
        icons << item.icon;
    }
    EXPECT_EQ(texts, (QStringList{"Bild zu diesem Album hinzufügen", "Bild aus diesem Album entfernen", "-",
                                  "neuer Unterordner", "neuer Nachbarordner", "Ordner entfernen",
                                  "Ordner umbenennen", "alphabetisch sortieren", "-", "Exportieren",
                                  "Importieren"}));
    EXPECT_EQ(icons, (QList<int>{7, 6, -1, 0, 1, 5, 8, 4, -1, 2, 3}));

    TAlbumNode* a = tree.AddAlbum(nullptr, QStringLiteral("A"));
    a->Add(QStringLiteral("/p/in.jpg"), true);
    struct {
        const char* what;
        TAlbumNode* popUp;
        const char* shown;
        const char* flags;
    } cases[] = {
        {"nothing under the mouse, no picture", nullptr, "", "00|10001|00"},
        {"picture not in the album", a, "/p/out.jpg", "10|11111|01"},
        {"picture in the album", a, "/p/IN.jpg", "01|11111|01"},
        {"no picture shown", a, "", "00|11111|01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tree.SetPopUpNode(c.popUp);
        controller.SetShownPicture(QString::fromUtf8(c.shown));
        EXPECT_EQ(Enabled(), QString::fromUtf8(c.flags));
    }
    controller.SetExportHandler([](TAlbumNode*) {});
    EXPECT_EQ(Enabled(), QStringLiteral("00|11111|11"));
}

TEST_F(AlbumController, TheFirstAlbumAsksForTheBaseFolder) {
    const QString question = QStringLiteral(
        "In der Baumansicht der Ordner (linke Leiste) muss jetzt\rderjenige Ordner eingestellt sein, der "
        "(zusammen "
        "mit all\rseinen Unterordnern) alle Ihre zu verwaltenden Bilder enthält.\r\rWenn das gerade nicht "
        "der Fall "
        "ist, antworten Sie mit \"Nein\",\rstellen dann diesen Ordner ein und versuchen es noch einmal.");
    QString folder = dir.filePath(QStringLiteral("gibtsnicht"));
    controller.SetSelectedFolderSource([&folder] { return folder; });

    box->QueueAnswer(mr_No);
    controller.Execute(TAlbumCommand::NewChild);
    EXPECT_EQ(box->Texts(), QStringList{question});
    EXPECT_EQ(tree.AlbumCount(), 0);

    box->Clear();
    box->QueueAnswer(mr_Yes);
    controller.Execute(TAlbumCommand::NewChild);
    EXPECT_EQ(
        box->Texts().last(),
        QStringLiteral("Sie müssen in der Baumansicht der Ordner erst\rden Ordner einstellen, der alle Ihre "
                       "Bilder und\rBild-Unterordner enthält bzw. aufnehmen soll."));
    EXPECT_EQ(tree.AlbumCount(), 0);

    folder = dir.path();
    box->QueueAnswer(mr_Yes);
    TAlbumNode* edited = nullptr;
    QObject::connect(&tree, &TAlbumTree::EditNameRequested, [&](TAlbumNode* n) { edited = n; });
    controller.Execute(TAlbumCommand::NewChild);
    ASSERT_EQ(tree.AlbumCount(), 1);
    EXPECT_EQ(tree.First()->Text(), QStringLiteral("neu"));
    EXPECT_EQ(edited, tree.First()) << "its name is edited in place";
    EXPECT_EQ(tree.FileName(), dir.path() + QStringLiteral("/Album.hal"));
    EXPECT_EQ(ReadSetting(keys::AlbumsDir, QString()), dir.path() + u'/');

    box->Clear();
    tree.SetPopUpNode(nullptr);
    controller.Execute(TAlbumCommand::NewChild);
    EXPECT_TRUE(box->Texts().isEmpty()) << "once the file is known, no more questions";
    EXPECT_EQ(tree.TopCount(), 2);
}

TEST_F(AlbumController, SubAndSiblingAlbumsGoWhereTheMouseWas) {
    tree.SetAlbumFolder(dir.path());
    TAlbumNode* a = tree.AddAlbum(nullptr, QStringLiteral("A"));
    TAlbumNode* b = tree.AddAlbum(nullptr, QStringLiteral("B"));
    tree.SetPopUpNode(b);
    controller.Execute(TAlbumCommand::NewChild);
    EXPECT_EQ(b->Count(), 1);
    EXPECT_TRUE(b->Expanded());
    controller.Execute(TAlbumCommand::NewSibling);
    QStringList order;
    tree.ForEach([&](TAlbumNode& n) { order << n.Path(); });
    EXPECT_EQ(order, (QStringList{"A", "neu", "B", "B\\neu"}));
    EXPECT_EQ(a->Index(), 0);
}

TEST_F(AlbumController, RemovingAnAlbumAsksWithItsCounts) {
    struct {
        int pictures;
        int albums;
        const char* counts;
    } cases[] = {{3, 0, "3 Bilder"}, {0, 2, "2 Unterordner"}, {4, 1, "1 Unterordner und 4 Bilder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counts);
        TAlbumNode* n = tree.AddAlbum(nullptr, QStringLiteral("Rom"));
        for (int i = 0; i < c.pictures; ++i)
            n->Add(QStringLiteral("/p/%1.jpg").arg(i), true);
        for (int i = 0; i < c.albums; ++i)
            tree.AddAlbum(n, QStringLiteral("s"));
        tree.SetSelected(n);
        box->Clear();
        box->QueueAnswer(mr_No);
        controller.Execute(TAlbumCommand::Remove);
        EXPECT_EQ(box->Texts(),
                  QStringList{QStringLiteral("Der Ordner \"Rom\" enthält  ") + QLatin1String(c.counts) +
                              QStringLiteral(".\r\rMöchten Sie diesen Ordner dennoch einschließlich "
                                             "aller\renthaltenen Bildverweise entfernen?\r\r(Die Bilder "
                                             "selbst bleiben jedenfalls erhalten.)")});
        EXPECT_TRUE(tree.Contains(n));
        box->QueueAnswer(mr_Yes);
        controller.Execute(TAlbumCommand::Remove);
        EXPECT_FALSE(tree.Contains(n));
    }
    TAlbumNode* empty = tree.AddAlbum(nullptr, QStringLiteral("leer"));
    tree.SetSelected(empty);
    box->Clear();
    controller.Execute(TAlbumCommand::Remove);
    EXPECT_TRUE(box->Texts().isEmpty()) << "an empty album goes without a question";
    EXPECT_EQ(tree.AlbumCount(), 0);
}

TEST_F(AlbumController, ImportAddsTheListedNamesToTheSelectedAlbum) {
    TAlbumNode* a = tree.AddAlbum(nullptr, QStringLiteral("A"));
    a->Add(QStringLiteral("/p/schon.jpg"), true);
    tree.SetSelected(a);
    tree.SetPopUpNode(a);
    const QString list = dir.filePath(QStringLiteral("liste.alb"));
    WriteAll(list, "/p/neu.jpg\r\n/p/SCHON.jpg\r\n\r\n/p/\xFC.jpg\r\n");
    dialogs->QueueAnswer(list);
    controller.Execute(TAlbumCommand::Import);
    ASSERT_EQ(dialogs->Requests().size(), 1u);
    EXPECT_EQ(dialogs->Requests()[0].title, QStringLiteral("Dateinamenliste importieren..."));
    EXPECT_EQ(dialogs->Requests()[0].filters, QStringLiteral("*.alb (*.alb);;Alle Dateien (*)"));
    EXPECT_EQ(a->FileList()->ToStringList(), (QStringList{"/p/neu.jpg", "/p/schon.jpg", "/p/ü.jpg"}));
}

TEST_F(AlbumController, TheModelMarksAlbumsHoldingTheShownPictureAndRenamesInPlace) {
    TAlbumNode* a = tree.AddAlbum(nullptr, QStringLiteral("A"));
    TAlbumNode* b = tree.AddAlbum(a, QStringLiteral("B"));
    b->Add(QStringLiteral("/p/x.jpg"), true);
    TAlbumTreeModel model(tree);
    model.SetShownPicture(QStringLiteral("/p/x.jpg"));
    const QModelIndex ia = model.index(0, 0);
    const QModelIndex ib = model.index(0, 0, ia);
    EXPECT_EQ(model.NodeOf(ib), b);
    EXPECT_EQ(model.parent(ib), ia);
    EXPECT_EQ(model.data(ib, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(model.data(ib, Qt::BackgroundRole).value<QColor>(), QColor(240, 224, 192));
    EXPECT_FALSE(model.data(ia, Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model.flags(ib) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(ib, QStringLiteral("Bella"), Qt::EditRole));
    EXPECT_EQ(b->Path(), QStringLiteral("A\\Bella"));
}

TEST_F(AlbumController, TheViewDrawsTheMarkAndKeepsExpansionInTheTree) {
    TAlbumNode* a = tree.AddAlbum(nullptr, QStringLiteral("Alben"));
    TAlbumNode* b = tree.AddAlbum(a, QStringLiteral("Markiert"));
    b->Add(QStringLiteral("/p/x.jpg"), true);
    tree.SetExpanded(a, true);
    TAlbumTreeView view(controller);
    view.resize(200, 120);
    view.Model().SetShownPicture(QStringLiteral("/p/x.jpg"));
    view.show();
    const QModelIndex ib = view.Model().IndexOf(b);
    EXPECT_TRUE(view.isExpanded(view.Model().IndexOf(a)));
    const QImage shot = view.viewport()->grab().toImage();
    const QRect r = view.visualRect(ib);
    int beige = 0;
    for (int x = r.left(); x <= r.right(); ++x)
        beige += shot.pixelColor(x, r.center().y()) == QColor(240, 224, 192);
    EXPECT_GT(beige, r.width() / 3) << "the marked album's label stands on beige";
    view.collapse(view.Model().IndexOf(a));
    EXPECT_FALSE(a->Expanded());
}

// The views read the tree (and so take its lock) as soon as they hear of a change: every
// structure command must tell them after the lock is given up, also while a shown picture
// makes the view ask each album whether it holds it.
TEST_F(AlbumController, StructureCommandsWithAPictureShownAndAViewAttached) {
    tree.SetAlbumFolder(dir.path());
    TAlbumNode* a = tree.AddAlbum(nullptr, QStringLiteral("Zoo"));
    TAlbumNode* b = tree.AddAlbum(a, QStringLiteral("Affen"));
    tree.AddAlbum(nullptr, QStringLiteral("Berge"));
    b->Add(QStringLiteral("/p/x.jpg"), true);
    tree.SetExpanded(a, true);
    TAlbumTreeView view(controller);
    view.resize(240, 200);
    controller.SetShownPicture(QStringLiteral("/p/x.jpg"));
    view.Model().SetShownPicture(QStringLiteral("/p/x.jpg"));
    view.show();
    box->SetResponder([](const TMsgRequest&) { return int(mr_Yes); });

    const struct {
        const char* what;
        TAlbumCommand command;
    } cases[] = {
        {"neuer Unterordner", TAlbumCommand::NewChild},
        {"neuer Nachbarordner", TAlbumCommand::NewSibling},
        {"alphabetisch sortieren", TAlbumCommand::Sort},
        {"Ordner entfernen", TAlbumCommand::Remove},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tree.SetPopUpNode(b);
        TWatchdog watch(c.what, 20);
        const int before = tree.AlbumCount();
        controller.Execute(c.command);
        tree.CloseEdit();
        view.viewport()->grab(); // the view draws every album, asking each for the picture
        EXPECT_EQ(tree.AlbumCount() - before, c.command == TAlbumCommand::Remove ? -1
                                              : c.command == TAlbumCommand::Sort ? 0
                                                                                 : 1);
    }
    {
        TWatchdog watch("moving an album", 20);
        EXPECT_TRUE(tree.MoveAlbum(tree.First(), nullptr));
        view.viewport()->grab();
    }
    QStringList order;
    tree.ForEach([&](TAlbumNode& n) { order << n.Path(); });
    // Sorted, the new sibling (selected for its name) removed, the first album moved last.
    EXPECT_EQ(order, (QStringList{"Zoo", "Zoo\\Affen", "Zoo\\Affen\\neu", "Berge"}));
}
