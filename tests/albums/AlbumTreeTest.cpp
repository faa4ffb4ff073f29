#include "albums/AlbumTree.h"

#include "common/MsgBoxScripted.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Urlaub (u.jpg) > 2017 > Rom, Neapel; Urlaub > 2018; Familie (f.jpg)
class AlbumTreeOps : public ::testing::Test {
public:
    TAlbumTree tree;
    TAlbumNode* urlaub = tree.AddAlbum(nullptr, QStringLiteral("Urlaub"));
    TAlbumNode* y2017 = tree.AddAlbum(urlaub, QStringLiteral("2017"));
    TAlbumNode* rom = tree.AddAlbum(y2017, QStringLiteral("Rom"));
    TAlbumNode* neapel = tree.AddAlbum(y2017, QStringLiteral("Neapel"));
    TAlbumNode* y2018 = tree.AddAlbum(urlaub, QStringLiteral("2018"));
    TAlbumNode* familie = tree.AddAlbum(nullptr, QStringLiteral("Familie"));

    void SetUp() override {
        urlaub->Add(QStringLiteral("/b/u.jpg"), true);
        familie->Add(QStringLiteral("/b/f.jpg"), true);
    }
    static QStringList Pictures(const TAlbumNode* n) {
        return n->FileList() ? n->FileList()->ToStringList() : QStringList();
    }
};

} // namespace

TEST_F(AlbumTreeOps, PathsLevelsAndTreeOrder) {
    EXPECT_EQ(neapel->Path(), QStringLiteral("Urlaub\\2017\\Neapel"));
    EXPECT_EQ(neapel->Level(), 2);
    EXPECT_EQ(urlaub->GetFirstLeaf(), rom);
    EXPECT_EQ(familie->GetFirstLeaf(), familie);
    QStringList order;
    tree.ForEach([&](TAlbumNode& n) { order << n.Text(); });
    EXPECT_EQ(order, (QStringList{"Urlaub", "2017", "Rom", "Neapel", "2018", "Familie"}));
}

TEST_F(AlbumTreeOps, AddingToAnAlbumWithSubAlbumsFillsEveryAlbumWithoutSubAlbumsBelow) {
    QSignalSpy spy(&tree, &TAlbumTree::NotifyChangeNodeContents);
    EXPECT_TRUE(urlaub->Add(QStringLiteral("/b/x.jpg"), false));
    EXPECT_EQ(Pictures(urlaub), QStringList{QStringLiteral("/b/u.jpg")}) << "not into the album itself";
    for (TAlbumNode* leaf : {rom, neapel, y2018})
        EXPECT_EQ(Pictures(leaf), QStringList{QStringLiteral("/b/x.jpg")}) << leaf->Text().toStdString();
    EXPECT_TRUE(Pictures(y2017).isEmpty());
    EXPECT_EQ(spy.last().at(0).value<TAlbumNode*>(), urlaub);

    EXPECT_TRUE(urlaub->Add(QStringLiteral("/b/own.jpg"), true)) << "this node only";
    EXPECT_TRUE(Pictures(urlaub).contains(QStringLiteral("/b/own.jpg")));
}

TEST_F(AlbumTreeOps, AddingWhatIsThereInOtherCaseChangesNothing) {
    QSignalSpy spy(&tree, &TAlbumTree::NotifyChangeNodeContents);
    EXPECT_FALSE(familie->Add(QStringLiteral("/B/F.JPG"), true));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(Pictures(familie), QStringList{QStringLiteral("/b/f.jpg")});
    EXPECT_TRUE(familie->InAlbum(QStringLiteral("/B/F.jpg")));
}

TEST(AlbumFileList, KeepsTwoRealFilesThatDifferOnlyInCase) {
    QTemporaryDir dir;
    WriteAll(dir.filePath(QStringLiteral("IMG.jpg")), "a");
    WriteAll(dir.filePath(QStringLiteral("img.jpg")), "b");
    if (QDir(dir.path()).entryList(QDir::Files).size() != 2)
        GTEST_SKIP() << "this file system folds case";
    TFileList list;
    EXPECT_TRUE(list.Add(dir.filePath(QStringLiteral("img.jpg"))));
    EXPECT_TRUE(list.Add(dir.filePath(QStringLiteral("IMG.jpg"))));
    EXPECT_FALSE(list.Add(dir.filePath(QStringLiteral("Img.jpg")))) << "no such file: the same picture";
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf(dir.filePath(QStringLiteral("img.jpg"))), 1) << "the exact spelling is found";
    EXPECT_EQ(list.RemoveAll(dir.filePath(QStringLiteral("img.jpg"))), 1) << "only that one goes";
    EXPECT_EQ(list.ToStringList(), QStringList{dir.filePath(QStringLiteral("IMG.jpg"))});
}

TEST_F(AlbumTreeOps, MembershipQueries) {
    rom->Add(QStringLiteral("/b/f.jpg"), true);
    neapel->Add(QStringLiteral("/b/f.jpg"), true);
    EXPECT_EQ(tree.InAnyAlbum(QStringLiteral("/b/nix.jpg")), 0);
    EXPECT_EQ(tree.InAnyAlbum(QStringLiteral("/b/u.jpg")), 1);
    EXPECT_EQ(tree.InAnyAlbum(QStringLiteral("/B/F.JPG")), 2) << "two or more";
    EXPECT_EQ(tree.GetContainingAlbums(QStringLiteral("/b/f.jpg")),
              (QStringList{"Urlaub\\2017\\Rom", "Urlaub\\2017\\Neapel", "Familie"}));
    EXPECT_TRUE(tree.GetContainingAlbums(QStringLiteral("/b/nix.jpg")).isEmpty());
    tree.SetSelected(familie);
    EXPECT_TRUE(tree.InSelectedALbum(QStringLiteral("/b/f.jpg")));
    EXPECT_FALSE(tree.InSelectedALbum(QStringLiteral("/b/u.jpg")));
}

TEST_F(AlbumTreeOps, CollectingPicturesOfSubAlbums) {
    rom->Add(QStringLiteral("/b/r1.jpg"), true);
    rom->Add(QStringLiteral("/b/both.jpg"), true);
    neapel->Add(QStringLiteral("/b/both.jpg"), true);
    y2018->Add(QStringLiteral("/b/both.jpg"), true);
    neapel->Add(QStringLiteral("/b/n1.jpg"), true);
    TFileList all;
    urlaub->AddPicturesOfChildren(all);
    EXPECT_EQ(all.ToStringList(), (QStringList{"/b/both.jpg", "/b/n1.jpg", "/b/r1.jpg"}));

    TFileList common;
    for (const QString& fn : Pictures(urlaub->GetFirstLeaf()))
        common.Add(fn);
    urlaub->OnlyAllLeafes(common);
    EXPECT_EQ(common.ToStringList(), QStringList{QStringLiteral("/b/both.jpg")});

    tree.AddAlbum(y2017, QStringLiteral("leer"));
    urlaub->OnlyAllLeafes(common);
    EXPECT_TRUE(common.IsEmpty()) << "an empty album without sub-albums empties the selection";
}

TEST_F(AlbumTreeOps, RenamingAndRemovingPictures) {
    rom->Add(QStringLiteral("/b/u.jpg"), true);
    rom->Add(QStringLiteral("/b/a.jpg"), true);
    tree.RenamePicture(QStringLiteral("/B/U.JPG"), QStringLiteral("/b/0.jpg"), true);
    EXPECT_EQ(Pictures(rom), (QStringList{"/b/0.jpg", "/b/a.jpg"})) << "still sorted";
    EXPECT_EQ(Pictures(urlaub), QStringList{QStringLiteral("/b/0.jpg")});

    tree.SetPopUpNode(rom);
    EXPECT_TRUE(tree.RemoveFromAlbum(QStringLiteral("/b/a.jpg")));
    EXPECT_FALSE(tree.RemoveFromAlbum(QStringLiteral("/b/a.jpg")));
    tree.DelFromAnyAlbum(QStringLiteral("/b/0.JPG"));
    EXPECT_EQ(tree.InAnyAlbum(QStringLiteral("/b/0.jpg")), 0);
}

TEST_F(AlbumTreeOps, AFolderRenameMovesOnlyWholeFolderNames) {
    familie->Add(QStringLiteral("/b/Rom/1.jpg"), true);
    familie->Add(QStringLiteral("/b/Rom 2017/2.jpg"), true);
    familie->Add(QStringLiteral("/b/Rom/sub/3.jpg"), true);
    tree.UpdateFolderName(QStringLiteral("/b/Rom"), QStringLiteral("/b/Italien"));
    EXPECT_EQ(Pictures(familie),
              (QStringList{"/b/f.jpg", "/b/Italien/1.jpg", "/b/Italien/sub/3.jpg", "/b/Rom 2017/2.jpg"}));
}

TEST_F(AlbumTreeOps, StructureChangesMarkModified) {
    EXPECT_TRUE(tree.Modified());
    struct {
        const char* what;
        std::function<bool(AlbumTreeOps&)> change;
    } cases[] = {
        {"expand",
         [](AlbumTreeOps& t) {
             t.tree.SetExpanded(t.urlaub, true);
             return true;
         }},
        {"rename",
         [](AlbumTreeOps& t) {
             return t.tree.RenameAlbum(t.rom, QStringLiteral("Roma"));
         }},
        {"sort",
         [](AlbumTreeOps& t) {
             return t.tree.SortAlbums();
         }},
        {"move",
         [](AlbumTreeOps& t) {
             return t.tree.MoveAlbum(t.y2018, t.familie);
         }},
        {"delete",
         [](AlbumTreeOps& t) {
             return t.tree.DeleteAlbum(t.neapel);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        tree.SetModified();
        QTemporaryDir dir;
        tree.SetAlbumFolder(dir.path());
        tree.SaveIfModified();
        ASSERT_FALSE(tree.Modified());
        EXPECT_TRUE(c.change(*this));
        EXPECT_TRUE(tree.Modified());
    }
    QStringList order;
    tree.ForEach([&](TAlbumNode& n) { order << n.Path(); });
    EXPECT_EQ(order,
              (QStringList{"Familie", "Familie\\2018", "Urlaub", "Urlaub\\2017", "Urlaub\\2017\\Roma"}));
}

TEST_F(AlbumTreeOps, RenamingKeepsNamesTheFileCanHold) {
    EXPECT_FALSE(tree.RenameAlbum(rom, QStringLiteral("   ")));
    EXPECT_TRUE(tree.RenameAlbum(rom, QStringLiteral("  Rom\t2017\x03 ")));
    EXPECT_EQ(rom->Text(), QStringLiteral("Rom2017")) << "leading blanks would read back as levels";
    EXPECT_FALSE(tree.MoveAlbum(urlaub, rom)) << "not below itself";
    EXPECT_FALSE(tree.MoveAlbum(urlaub, urlaub));
}

TEST_F(AlbumTreeOps, RemovingAnAlbumSelectsItsPreviousSiblingOrParent) {
    tree.SetSelected(neapel);
    tree.DeleteAlbum(neapel);
    EXPECT_EQ(tree.Selected(), rom);
    tree.DeleteAlbum(rom);
    EXPECT_EQ(tree.Selected(), y2017);
    tree.SetPopUpNode(y2017);
    tree.DeleteAlbum(urlaub);
    EXPECT_EQ(tree.PopUpNode(), nullptr) << "no dangling album under the mouse";
    EXPECT_EQ(tree.Selected(), familie);
}

TEST_F(AlbumTreeOps, WhatAnAlbumWithSubAlbumsShows) {
    rom->Add(QStringLiteral("/b/both.jpg"), true);
    neapel->Add(QStringLiteral("/b/both.jpg"), true);
    y2018->Add(QStringLiteral("/b/both.jpg"), true);
    rom->Add(QStringLiteral("/b/r.jpg"), true);
    urlaub->Add(QStringLiteral("/b/both.jpg"), true);
    EXPECT_EQ(AlbumPicturesToShow(*urlaub, 0), (QStringList{"/b/both.jpg", "/b/u.jpg"})) << "its own only";
    EXPECT_EQ(AlbumPicturesToShow(*urlaub, 1), QStringList{QStringLiteral("/b/both.jpg")})
        << "what every album below holds; its own u.jpg is not in all of them";
    EXPECT_EQ(AlbumPicturesToShow(*urlaub, 2), (QStringList{"/b/both.jpg", "/b/r.jpg", "/b/u.jpg"}));
    EXPECT_EQ(AlbumPicturesToShow(*familie, 1), QStringList{QStringLiteral("/b/f.jpg")}) << "no sub-albums";
    tree.AddAlbum(y2018, QStringLiteral("leer"));
    EXPECT_TRUE(AlbumPicturesToShow(*urlaub, 1).isEmpty()) << "one empty album below: nothing";
}
