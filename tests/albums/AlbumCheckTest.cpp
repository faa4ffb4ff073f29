/*
 * Tests the album check over a temporary folder that holds neu/a.jpg, neu/b.jpg, neu/c.jpg and
 * da.jpg, with albums naming missing paths such as alt/… and weg.jpg. File and message dialogs are
 * scripted: answers are queued or given by a responder, and every request is recorded. The tests
 * cover a picture found once leading to its folder's other pictures being found, a cancelled
 * search followed by the stop question, changes and closing refused while the check waits for an
 * answer, and questions asked on the user-interface thread while the check runs on a worker.
 */
#include "albums/AlbumSession.h"
#include "albums/AlbumTree.h"
#include "albums/AlbumTreeController.h"
#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Pictures that were in "alt/" and now live in "neu/"; "weg.jpg" is gone for good.
class AlbumCheck : public ::testing::Test {
protected:
    // Removed with the fixture; Path joins a relative name onto it.
    QTemporaryDir dir;
    QString Path(const QString& rel) const { return dir.filePath(rel); }
    TAlbumTree tree;
    // Both scripted services replace the real dialogs for the fixture's lifetime and record each
    // request.
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    // Collects every state text the check reports, in order.
    QStringList states;

    void SetUp() override {
        // "alt" is never made, so every alt/ entry is missing, while da.jpg and the neu/ pictures
        // exist.
        QDir().mkpath(Path(QStringLiteral("neu")));
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            WriteAll(Path(QStringLiteral("neu/") + QLatin1String(name)), "x");
        WriteAll(Path(QStringLiteral("da.jpg")), "x");
    }
    TAlbumNode* Album(const QString& name, const QStringList& rel) {
        TAlbumNode* n = tree.AddAlbum(nullptr, name);
        for (const QString& r : rel)
            n->Add(Path(r), true);
        return n;
    }
    void Check(const std::atomic<bool>* stop = nullptr) {
        tree.checkFiles(stop, [this](const QString& s) { states << s; });
    }
    static QStringList Pictures(const TAlbumNode* n) {
        // A node without a file list reads as empty.
        return n->FileList() ? n->FileList()->ToStringList() : QStringList();
    }
};

} // namespace

TEST_F(AlbumCheck, OneLocatedPictureRepairsTheRestOfItsFolderWithoutQuestions) {
    TAlbumNode* first =
        Album(QStringLiteral("Eins"), {QStringLiteral("alt/b.jpg"), QStringLiteral("da.jpg")});
    TAlbumNode* second =
        Album(QStringLiteral("Zwei"), {QStringLiteral("alt/a.jpg"), QStringLiteral("alt/c.jpg")});
    // Only one answer is queued, for b.jpg, the first missing entry met.
    dialogs->QueueAnswer(Path(QStringLiteral("neu/b.jpg")));
    Check();
    ASSERT_EQ(dialogs->Requests().size(), 1u) << "only the first missing picture needs the user";
    const TFileDialogRequest& r = dialogs->Requests()[0];
    EXPECT_EQ(r.title, QStringLiteral("Wiederfinden von ") + Path(QStringLiteral("alt/b.jpg")));
    // alt/ does not exist, so the dialog starts in the temporary folder itself.
    EXPECT_EQ(r.startFolder, dir.path() + u'/') << "the missing folder's nearest existing parent";
    EXPECT_EQ(r.filters, QStringLiteral("*.jpg (*.jpg)"));
    EXPECT_TRUE(box->Requests().empty());
    EXPECT_EQ(Pictures(first),
              (QStringList{Path(QStringLiteral("da.jpg")), Path(QStringLiteral("neu/b.jpg"))}));
    EXPECT_EQ(Pictures(second),
              (QStringList{Path(QStringLiteral("neu/a.jpg")), Path(QStringLiteral("neu/c.jpg"))}));
    // The folder where the located picture was found is kept as the place to look.
    EXPECT_EQ(tree.FindPathes(), QStringList{Path(QStringLiteral("neu/"))});
    // Four entries in two album nodes were checked, counted across both albums.
    EXPECT_EQ(states, (QStringList{QStringLiteral("Albumdateien prüfen"),
                                   QStringLiteral("4 Bilder in 2 Albumknoten überprüft")}));
    EXPECT_FALSE(tree.AlbumChecking());
    EXPECT_TRUE(tree.Modified());
}

TEST_F(AlbumCheck, ACancelledSearchRemovesTheEntryAndYesStopsTheCheck) {
    TAlbumNode* first = Album(QStringLiteral("Eins"), {QStringLiteral("weg.jpg"), QStringLiteral("da.jpg")});
    TAlbumNode* second = Album(QStringLiteral("Zwei"), {QStringLiteral("auch-weg.png")});
    TAlbumNode* third = Album(QStringLiteral("Drei"), {QStringLiteral("nie-geprueft.jpg")});
    // Events in order: the weg.jpg search is cancelled and No goes on, then the auch-weg.png
    // search is cancelled and Yes stops.
    dialogs->QueueCancel();
    box->QueueAnswer(mr_No); // go on checking
    dialogs->QueueCancel();
    box->QueueAnswer(mr_Yes); // stop
    Check();
    EXPECT_EQ(box->Texts(), (QStringList(2, QStringLiteral("Prüfen der Albumeinträge abbrechen?"))));
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("NoYes"));
    // The second search's filter follows the missing file's extension.
    EXPECT_EQ(dialogs->Requests()[1].filters, QStringLiteral("*.png (*.png)"));
    EXPECT_EQ(Pictures(first), QStringList{Path(QStringLiteral("da.jpg"))}) << "given up: removed";
    EXPECT_EQ(Pictures(second), QStringList{Path(QStringLiteral("auch-weg.png"))})
        << "stopped: left as it was";
    EXPECT_EQ(Pictures(third).size(), 1) << "not checked after the stop";
    // The count covers the three entries looked at before the stop, in the one node finished.
    EXPECT_EQ(states.last(), QStringLiteral("3 Bilder in 1 Albumknoten überprüft"));
}

TEST_F(AlbumCheck, ChangesAreRefusedWhileTheCheckRunsAndClosingWaits) {
    TAlbumNode* first = Album(QStringLiteral("Eins"), {QStringLiteral("weg.jpg")});
    TAlbumTreeController controller(tree);
    tree.SetPopUpNode(first);
    QStringList during;
    // The responder runs while the check waits for the answer, so the changes tried inside it meet
    // the running check.
    box->SetResponder([&](const TMsgRequest& r) {
        if (r.text == QStringLiteral("Prüfen der Albumeinträge abbrechen?")) {
            // The user works on while the check waits for the answer.
            controller.NewSubAlbum();
            EXPECT_FALSE(first->Add(Path(QStringLiteral("da.jpg")), true));
            EXPECT_TRUE(controller.DoPopup().empty()) << "the menu does not open";
            during << QString::number(tree.AlbumCount());
            return int(mr_No);
        }
        return int(mr_OK);
    });
    Check();
    EXPECT_EQ(during, QStringList{QStringLiteral("1")}) << "no album was added";
    const QString patience = QStringLiteral("Bitte noch etwas Geduld - Album wird noch überprüft.");
    // The question is followed by three notices, as many as the actions tried inside the
    // responder.
    EXPECT_EQ(box->Texts(), (QStringList{QStringLiteral("Prüfen der Albumeinträge abbrechen?"), patience,
                                         patience, patience}));
    EXPECT_EQ(box->Requests()[1].operation, QStringLiteral("Notice"));
}

TEST_F(AlbumCheck, RunsOnAWorkerWhileItsQuestionsAreAskedOnTheUserInterfaceThread) {
    Album(QStringLiteral("Eins"), {QStringLiteral("alt/a.jpg")});
    QThread* asked = nullptr;
    box->SetResponder([&](const TMsgRequest&) {
        asked = QThread::currentThread();
        return int(mr_No);
    });
    // The check runs on its own thread while this thread keeps handling events, so requests sent
    // to it from the worker are served.
    std::unique_ptr<QThread> worker(QThread::create([this] { Check(); }));
    worker->start();
    while (!worker->wait(10))
        QCoreApplication::processEvents();
    // The responder records the thread it ran on, which must be the application's main thread.
    EXPECT_EQ(asked, QCoreApplication::instance()->thread());
    EXPECT_EQ(dialogs->Requests().size(), 1u);
    // With no answer queued for the search, alt/a.jpg ends up removed from the album.
    EXPECT_TRUE(tree.First()->FileList()->IsEmpty());
}

TEST_F(AlbumCheck, ClosingIsRefusedWhileTheCheckRuns) {
    TAlbumSession session;
    session.Tree().AddAlbum(nullptr, QStringLiteral("A"))->Add(Path(QStringLiteral("weg.jpg")), true);
    session.Tree().SetAlbumFolder(dir.path());
    bool refused = false;
    box->SetResponder([&](const TMsgRequest& r) {
        if (r.text == QStringLiteral("Prüfen der Albumeinträge abbrechen?"))
            refused = !session.PrepareClose();
        return int(mr_No);
    });
    session.RunCheck(nullptr, {});
    EXPECT_TRUE(refused);
    EXPECT_TRUE(box->Texts().contains(QStringLiteral("Album wird noch geprüft")));
    // Once the check is over, closing succeeds and saves the album file, whose bytes are compared
    // as a whole.
    EXPECT_TRUE(session.PrepareClose());
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Album.hal"))), QByteArray("\x02"
                                                                     "A\r\n"))
        << "saved at closing";
}
