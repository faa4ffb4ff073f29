#include "browse/AlbumOperations.h"

#include "albums/AlbumSession.h"
#include "albums/AlbumTree.h"
#include "browse/BrowseController.h"
#include "browse/FolderHistory.h"
#include "browse/PictureDisplay.h"
#include "common/DialogServiceScripted.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// The album operations without windows over a folder "fotos" of small JPEG pictures a.jpg
// to f.jpg, with the album tree of a session whose base folder is the temporary folder.
class Albums : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString base = dir.path() + u'/';
    QString fotos = base + QStringLiteral("fotos/");
    TScopedScriptedMsgBox box;
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    TFolderHistory history{Settings(), QStringLiteral("FolderHist")};
    TPictureDisplay display;
    TBrowseController browse{display, history, 100};
    TAlbumSession session;
    TAlbumTree& tree = session.Tree();
    TAlbumOperations ops{browse, display, session};

    Albums() {
        browse.SetGridSize(640, 318);
        QDir().mkpath(fotos);
        for (const char* name : {"a", "b", "c", "d", "e", "f"})
            Picture(P(name), QString());
        tree.SetAlbumFolder(base);
        QObject::connect(&tree, &TAlbumTree::NotifyChangeNodeContents, &ops,
                         &TAlbumOperations::AlbumContentsChanged);
    }
    ~Albums() override {
        QThreadPool::globalInstance()->waitForDone();
        SetSettings(std::move(previous));
    }
    QString P(const char* name) const { return fotos + QString::fromLatin1(name) + QStringLiteral(".jpg"); }
    static void Picture(const QString& path, const QString& keywords) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        WriteAll(path, EncodeJpeg(image, 80));
        if (!keywords.isEmpty()) {
            TExifDataEx r;
            r.SetKeywords(keywords);
            StoreExif(path, r);
        }
    }
    static QString Keywords(const QString& path) {
        TExifDataEx r;
        r.LoadFromFile(path);
        return r.Keywords();
    }
    TAlbumNode* Album(const QString& name, const QStringList& pictures, TAlbumNode* parent = nullptr) {
        TAlbumNode* node = tree.AddAlbum(parent, name);
        for (const QString& p : pictures)
            node->Add(p, true);
        return node;
    }
    static QStringList Own(const TAlbumNode* node) {
        return node->FileList() ? node->FileList()->ToStringList() : QStringList();
    }
    void Open(const QString& folder) {
        browse.SelectFolder(folder);
        browse.ShowPendingPicture();
        QThreadPool::globalInstance()->waitForDone();
    }
    QStringList Listed() {
        QStringList names;
        for (int i = 0; i < browse.PicList().Count(); ++i)
            names << ExtractFileName(browse.PicList().Pictures(i).FFileName);
        return names;
    }
    int IndexOf(const char* name) { return browse.PicList().FindPictureByFileName(P(name)); }
};

} // namespace

TEST_F(Albums, AnAlbumWithSubAlbumsShowsWhatShowSubAlbSays) {
    TAlbumNode* parent = Album(QStringLiteral("Reisen"), {P("a"), P("c")});
    Album(QStringLiteral("Rom"), {P("a"), P("b"), P("c")}, parent);
    TAlbumNode* paris = Album(QStringLiteral("Paris"), {P("b"), P("c"), P("d")}, parent);
    TAlbumNode* leer = Album(QStringLiteral("Leer"), {});
    const struct {
        int showSubAlb;
        QStringList shown;
    } cases[] = {
        {0, {"a.jpg", "c.jpg"}},                   // its own
        {1, {"b.jpg", "c.jpg"}},                   // what every leaf holds; own "a" is not in Paris
        {2, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}}, // own and all below, once each
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showSubAlb);
        WriteSetting(keys::ShowSubAlb, c.showSubAlb);
        QSignalSpy headers(&browse, &TBrowseController::GridHeaderChanged);
        ops.SelectAlbumNode(parent);
        EXPECT_EQ(Listed(), c.shown);
        EXPECT_EQ(browse.ShowMode(), sm_Album);
        EXPECT_EQ(ops.CurAlbumNode(), parent);
        EXPECT_EQ(browse.CountStatusText(),
                  QStringLiteral("%1 Bilder im Album \"Reisen\"").arg(c.shown.size()));
        ASSERT_FALSE(headers.isEmpty());
        EXPECT_EQ(headers.last().at(0).toString(), QStringLiteral("Album \"Reisen\""));
    }
    // A leaf without pictures: with 1 nothing is shown.
    paris->Del(P("b"));
    paris->Del(P("c"));
    paris->Del(P("d"));
    WriteSetting(keys::ShowSubAlb, 1);
    ops.SelectAlbumNode(parent);
    EXPECT_TRUE(Listed().isEmpty());
    ops.SelectAlbumNode(leer);
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(browse.CountStatusText(), QStringLiteral("0 Bilder im Album \"Leer\""));
}

TEST_F(Albums, TheSamePositionNotTheSamePictureAndTheShownAlbumFollowsItsChanges) {
    TAlbumNode* album = Album(QStringLiteral("Urlaub"), {P("a"), P("b"), P("c"), P("d")});
    Open(fotos);
    browse.setCurrentPictNrAndSel(2);
    tree.SetSelected(album);
    ops.SelectAlbumNode(album);
    browse.ShowPendingPicture();
    EXPECT_EQ(browse.CurrentPictNr(), 2);
    EXPECT_EQ(browse.CountStatusText(), QStringLiteral("4 Bilder im Album \"Urlaub\""));
    album->Add(P("e"), false);
    EXPECT_EQ(Listed(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    album->Del(P("a"));
    EXPECT_EQ(Listed(), (QStringList{"b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    // Another album's change, or a change in folder view, leaves the list alone.
    Album(QStringLiteral("Anderes"), {P("f")})->Add(P("a"), false);
    EXPECT_EQ(Listed().size(), 4);
    Open(fotos);
    album->Add(P("f"), false);
    EXPECT_EQ(browse.ShowMode(), sm_Folder);
    EXPECT_EQ(Listed().size(), 6);
}

TEST_F(Albums, WhatADragOverTheAlbumTreeMayDrop) {
    TAlbumNode* reisen = Album(QStringLiteral("Reisen"), {});
    TAlbumNode* italien = Album(QStringLiteral("Italien"), {P("b")}, reisen);
    TAlbumNode* other = Album(QStringLiteral("Familie"), {});
    Open(fotos);
    const int a = IndexOf("a"), b = IndexOf("b");
    bool playing = false;
    ops.SetSlideShowRunning([&] { return playing; });
    using D = TAlbumDrag;
    const struct {
        const char* what;
        TAlbumDrag drag;
        TAlbumNode* target;
        bool playing;
        bool accepted;
    } cases[] = {
        {"a picture not in the album", D{D::GridPicture, a, nullptr, {}}, italien, false, true},
        {"a picture already in it", D{D::GridPicture, b, nullptr, {}}, italien, false, false},
        {"a picture over empty space", D{D::GridPicture, a, nullptr, {}}, nullptr, false, false},
        {"an album onto another", D{D::Album, -1, other, {}}, italien, false, true},
        {"an album onto empty space", D{D::Album, -1, italien, {}}, nullptr, false, true},
        {"an album onto itself", D{D::Album, -1, italien, {}}, italien, false, false},
        {"an album into its own sub-album", D{D::Album, -1, reisen, {}}, italien, false, false},
        {"a folder onto an album", D{D::Folder, -1, nullptr, fotos}, other, false, true},
        {"a folder over empty space", D{D::Folder, -1, nullptr, fotos}, nullptr, false, false},
        {"a picture during a slide show", D{D::GridPicture, a, nullptr, {}}, italien, true, false},
        {"a folder during a slide show", D{D::Folder, -1, nullptr, fotos}, other, true, false},
    };
    for (const auto& c : cases) {
        playing = c.playing;
        EXPECT_EQ(ops.DragOverAlbum(c.drag, c.target), c.accepted) << c.what;
    }
    playing = false;
    QSignalSpy statuses(&browse, &TBrowseController::StatusTextChanged);
    ops.DragOverAlbum(D{D::GridPicture, a, nullptr, {}}, italien);
    EXPECT_EQ(statuses.last().at(0).toString(), QStringLiteral("Reisen\\Italien"));
    ops.DragOverAlbum(D{D::GridPicture, a, nullptr, {}}, nullptr);
    EXPECT_EQ(statuses.last().at(0).toString(), browse.CountStatusText());
}

TEST_F(Albums, DroppingGridPicturesAddsTheSelectionOrTheOneDragged) {
    TAlbumNode* ziel = Album(QStringLiteral("Ziel"), {});
    TAlbumNode* reisen = Album(QStringLiteral("Reisen"), {});
    TAlbumNode* rom = Album(QStringLiteral("Rom"), {}, reisen);
    TAlbumNode* paris = Album(QStringLiteral("Paris"), {}, reisen);
    Open(fotos);
    TPicList& list = browse.PicList();
    list.SetSelectedCell(IndexOf("a"));
    list.setSelected(IndexOf("c"), true);
    list.setSelected(IndexOf("e"), true);
    ops.DropOnAlbum({TAlbumDrag::GridPicture, IndexOf("c"), nullptr, {}}, ziel, {});
    EXPECT_EQ(Own(ziel), (QStringList{P("a"), P("c"), P("e")})) << "three selected, all three";
    list.SetSelectedCell(IndexOf("f"));
    ops.DropOnAlbum({TAlbumDrag::GridPicture, IndexOf("f"), nullptr, {}}, ziel, {});
    EXPECT_EQ(Own(ziel), (QStringList{P("a"), P("c"), P("e"), P("f")}));
    ops.DropOnAlbum({TAlbumDrag::GridPicture, IndexOf("f"), nullptr, {}}, reisen, Qt::ShiftModifier);
    EXPECT_TRUE(Own(reisen).isEmpty()) << "an album with sub-albums passes it on to them";
    EXPECT_EQ(Own(rom), QStringList{P("f")});
    EXPECT_EQ(Own(paris), QStringList{P("f")});
    EXPECT_EQ(Own(ziel).size(), 4) << "Shift moves only in album view";
}

TEST_F(Albums, ShiftInAlbumViewMovesThePictureFromTheShownAlbum) {
    TAlbumNode* shown = Album(QStringLiteral("Urlaub"), {P("a"), P("b"), P("c")});
    TAlbumNode* ziel = Album(QStringLiteral("Ziel"), {});
    tree.SetSelected(shown);
    ops.SelectAlbumNode(shown);
    browse.setCurrentPictNrAndSel(1);
    browse.ShowPendingPicture();
    ASSERT_EQ(display.FileName(), P("b"));
    ops.DropOnAlbum({TAlbumDrag::GridPicture, 1, nullptr, {}}, ziel, Qt::ShiftModifier);
    EXPECT_EQ(Own(shown), (QStringList{P("a"), P("c")}));
    EXPECT_EQ(Own(ziel), QStringList{P("b")});
    EXPECT_EQ(Listed(), (QStringList{"a.jpg", "c.jpg"})) << "the album is shown again";
    browse.ShowPendingPicture();
    EXPECT_EQ(display.FileName(), P("c")) << "the picture now at the current cell";
    // Without Shift it is added and stays.
    ops.DropOnAlbum({TAlbumDrag::GridPicture, 0, nullptr, {}}, ziel, {});
    EXPECT_EQ(Own(shown), (QStringList{P("a"), P("c")}));
    EXPECT_EQ(Own(ziel), (QStringList{P("a"), P("b")}));
}

TEST_F(Albums, DroppingAnAlbumMakesItTheLastChildOrTheLastTopAlbum) {
    TAlbumNode* reisen = Album(QStringLiteral("Reisen"), {});
    Album(QStringLiteral("Rom"), {}, reisen);
    TAlbumNode* paris = Album(QStringLiteral("Paris"), {P("a")});
    TAlbumNode* familie = Album(QStringLiteral("Familie"), {});
    ops.DropOnAlbum({TAlbumDrag::Album, -1, paris, {}}, reisen, {});
    EXPECT_EQ(paris->Parent(), reisen);
    EXPECT_EQ(paris->Index(), 1);
    EXPECT_EQ(paris->Path(), QStringLiteral("Reisen\\Paris"));
    ops.DropOnAlbum({TAlbumDrag::Album, -1, reisen, {}}, nullptr, {});
    EXPECT_EQ(tree.First(), familie);
    EXPECT_EQ(reisen->Index(), 1) << "the last top-level album, with its sub-albums";
    EXPECT_EQ(reisen->Count(), 2);
    ops.DropOnAlbum({TAlbumDrag::Album, -1, familie, {}}, familie, {});
    EXPECT_EQ(familie->Index(), 0) << "onto itself nothing happens";
    EXPECT_TRUE(tree.Modified());
}

TEST_F(Albums, DroppingAFolderAsksToAddTheRestOrToRemoveThemAll) {
    TAlbumNode* reisen = Album(QStringLiteral("Reisen"), {});
    TAlbumNode* rom = Album(QStringLiteral("Rom"), {P("b"), P("d")}, reisen);
    Open(fotos);
    const TAlbumDrag folder{TAlbumDrag::Folder, -1, nullptr, fotos};
    box->QueueAnswer(mr_No);
    ops.DropOnAlbum(folder, rom, {});
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("YesNo"));
    EXPECT_EQ(
        box->Requests()[0].text,
        QStringLiteral("Von den Bildern des Ordners \r  ") + NativePath(fotos) +
            QStringLiteral("\rsind im Album \"Reisen\\Rom\"\r2 Bilder bereits drin,\r4 Bilder sind noch "
                           "nicht drin.\r\rSollen letztere dem Album hinzugefügt werden?"));
    EXPECT_EQ(Own(rom).size(), 2) << "No changes nothing";
    box->QueueAnswer(mr_Yes);
    ops.DropOnAlbum(folder, rom, {});
    EXPECT_EQ(Own(rom).size(), 6);
    box->Clear();
    box->QueueAnswer(mr_Yes);
    ops.DropOnAlbum(folder, rom, {});
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(
        box->Requests()[0].text,
        QStringLiteral("Alle Bildern des Ordners \r  ") + NativePath(fotos) +
            QStringLiteral("\rsind bereits im Album \"Reisen\\Rom\"\r\rSollen sie alle aus diesem Album "
                           "entfernt werden?"));
    EXPECT_TRUE(Own(rom).isEmpty());
}

TEST_F(Albums, AlbumNamesGoIntoTheKeywordsByTheirCodes) {
    // In tree order: Urlaub, Reisen\Italien, _privat.
    Picture(P("c"), QStringLiteral("Urlaub; Italien"));
    Picture(P("d"), QStringLiteral("Alt"));
    Picture(P("f"), QStringLiteral("Alt2"));
    const QString bmp = fotos + QStringLiteral("g.bmp");
    QImage(8, 8, QImage::Format_RGB32).save(bmp);
    Album(QStringLiteral("Urlaub"), {P("a"), P("c"), P("d"), P("f"), bmp});
    TAlbumNode* reisen = Album(QStringLiteral("Reisen"), {});
    Album(QStringLiteral("Italien"), {P("a"), P("c")}, reisen);
    Album(QStringLiteral("_privat"), {P("a"), P("b")});
    Open(fotos);
    browse.setCurrentPictNrAndSel(IndexOf("b"));
    browse.ShowPendingPicture();
    const QByteArray b = ReadAll(P("b")), c = ReadAll(P("c")), d = ReadAll(P("d"));

    QStringList shownAtQuestion;
    box->SetResponder([&](const TMsgRequest& r) {
        shownAtQuestion << ExtractFileName(display.FileName());
        return r.text.contains(QStringLiteral("Alt2")) ? int(mr_Yes) : int(mr_No);
    });
    ops.AlbumNamesToKeywords();

    EXPECT_EQ(Keywords(P("a")), QStringLiteral("Urlaub; Italien"))
        << "names in tree order, \"_privat\" left out";
    EXPECT_EQ(ReadAll(P("b")), b) << "only in \"_privat\": nothing to do";
    EXPECT_EQ(ReadAll(P("c")), c) << "equal already: no question, no change";
    EXPECT_EQ(ReadAll(P("d")), d) << "No keeps the picture's own keywords";
    EXPECT_EQ(Keywords(P("f")), QStringLiteral("Urlaub")) << "Yes replaces them";
    ASSERT_EQ(box->Requests().size(), 3u);
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("YesNoCancel"));
    EXPECT_EQ(box->Requests()[0].text,
              NativePath(P("d")) + QStringLiteral("\raus Alben:\rUrlaub\raus Exif:\rAlt\r\rSollen die "
                                                  "Albumdaten als Exif gespeichert werden?"));
    EXPECT_EQ(shownAtQuestion.value(0), QStringLiteral("d.jpg")) << "the picture asked about is shown";
    EXPECT_EQ(box->Requests()[2].operation, QStringLiteral("Notice"));
    EXPECT_EQ(
        box->Requests()[2].text,
        NativePath(bmp) +
            QStringLiteral(
                "\rin Alben gefunden, Keywords können aber bei diesem Bildtyp nicht gespeichert werden"));
    browse.ShowPendingPicture();
    EXPECT_EQ(display.FileName(), P("b")) << "the current picture is the one before";

    // Cancel ends the run: later pictures stay as they are.
    Picture(P("d"), QStringLiteral("Alt"));
    Picture(P("f"), QStringLiteral("Alt2"));
    box->Clear();
    box->SetResponder([](const TMsgRequest&) { return int(mr_Cancel); });
    ops.AlbumNamesToKeywords();
    EXPECT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(Keywords(P("f")), QStringLiteral("Alt2"));
}

TEST_F(Albums, TheBaseFolderCommandLoadsTheAlbumsOfTheChosenFolder) {
    TScopedScriptedDialogs dialogs;
    Album(QStringLiteral("Alt"), {P("a")});
    const QString other = base + QStringLiteral("Andere/");
    QDir().mkpath(other);
    WriteAll(other + QStringLiteral("Album.hal"), "\x02Neu\r\nx.jpg\r\n");
    dialogs->QueueCancel();
    ops.ChooseAlbumFolder();
    ASSERT_EQ(dialogs->Requests().size(), 1u);
    EXPECT_EQ(dialogs->Requests()[0].kind, TFileDialogKind::PickFolder);
    EXPECT_EQ(dialogs->Requests()[0].title, QStringLiteral("Ordner der Albumdatei..."));
    EXPECT_TRUE(dialogs->Requests()[0].startFolder.endsWith(QStringLiteral("/Album")))
        << "without a base folder yet: a folder \"Album\" in the pictures folder";
    EXPECT_EQ(tree.First()->Text(), QStringLiteral("Alt")) << "cancelled: nothing changes";

    tree.SaveToFile(base + QStringLiteral("Album.hal"));
    dialogs->QueueAnswer(ExcludeTrailingSeparator(other));
    ops.ChooseAlbumFolder();
    EXPECT_EQ(session.AlbumFolder(), other);
    EXPECT_EQ(session.BackgroundSoundFile(), other + QStringLiteral("bgsound.txt"));
    EXPECT_EQ(QDir::fromNativeSeparators(ReadSetting(keys::AlbumsDir, QString())), other);
    EXPECT_EQ(tree.First()->Text(), QStringLiteral("Neu"));
    EXPECT_EQ(Own(tree.First()), QStringList{other + QStringLiteral("x.jpg")});

    // The next time the folder chosen is proposed; a folder without albums changes nothing.
    const QString empty = base + QStringLiteral("Leer/");
    QDir().mkpath(empty);
    dialogs->QueueAnswer(empty);
    ops.ChooseAlbumFolder();
    EXPECT_EQ(QDir::fromNativeSeparators(dialogs->Requests()[2].startFolder), other);
    EXPECT_EQ(tree.First()->Text(), QStringLiteral("Neu"));
}
