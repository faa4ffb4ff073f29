#include "browse/SearchController.h"

#include "browse/BrowseController.h"
#include "browse/FolderHistory.h"
#include "browse/PictureDisplay.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "settings/FolderSettings.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <future>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A browse controller without windows over a small picture tree: top/ with a.jpg (Gabi,
// rating 3), top/2017/ with IMG_0001.jpg (Anna, 5) and z.jpg (none), top/2017/Rom/ with
// b.jpg (gabi, none) and a hidden top/.thumbs/ with c.jpg (Gabi, 5).
class Search : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString top = dir.path() + QStringLiteral("/top/");
    TScopedScriptedMsgBox box;
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    TFolderHistory history{Settings(), QStringLiteral("FolderHist")};
    TPictureDisplay display;
    TBrowseController browse{display, history, 100};
    TSearchController search{browse};
    QString a = top + QStringLiteral("a.jpg");
    QString img = top + QStringLiteral("2017/IMG_0001.jpg");
    QString z = top + QStringLiteral("2017/z.jpg");
    QString b = top + QStringLiteral("2017/Rom/b.jpg");

    Search() {
        browse.SetGridSize(640, 318);
        QDir().mkpath(top + QStringLiteral("2017/Rom"));
        QDir().mkpath(top + QStringLiteral(".thumbs"));
        Picture(a, QStringLiteral("Gabi; Urlaub"), 3);
        Picture(img, QStringLiteral("Anna"), 5);
        Picture(z, QString(), 0);
        Picture(b, QStringLiteral("gabi"), 0);
        Picture(top + QStringLiteral(".thumbs/c.jpg"), QStringLiteral("Gabi"), 5);
    }
    ~Search() override {
        search.Abandon();
        QThreadPool::globalInstance()->waitForDone();
        SetSettings(std::move(previous));
    }
    static void Picture(const QString& path, const QString& keywords, int rating) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        WriteAll(path, EncodeJpeg(image, 80));
        TExifDataEx r;
        r.SetKeywords(keywords);
        r.SetRating(rating);
        StoreExif(path, r);
        QFile::remove(ExtractFilePath(path) + QStringLiteral("ExifCol.txt"));
    }
    void Open(const QString& folder) {
        browse.SelectFolder(folder);
        browse.ShowPendingPicture();
        QThreadPool::globalInstance()->waitForDone();
    }
    QStringList Listed() {
        QStringList paths;
        for (int i = 0; i < browse.PicList().Count(); ++i)
            paths << browse.PicList().Pictures(i).FFileName;
        return paths;
    }
    void Run(const QString& condition) {
        search.RunSearch(condition);
        search.Wait();
        browse.ShowPendingPicture();
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

} // namespace

TEST_F(Search, AFolderSearchShowsItsResultInTheOrderFoundWithItsTexts) {
    QSignalSpy headers(&browse, &TBrowseController::GridHeaderChanged);
    QSignalSpy statuses(&browse, &TBrowseController::StatusTextChanged);
    Open(top);
    // Progress shows the folder being searched, while the window goes on.
    std::promise<void> shown;
    std::shared_future<void> release = shown.get_future().share();
    search.SetFolderHook([&](const QString& folder) {
        if (folder == top + QStringLiteral("2017/Rom/"))
            release.wait();
    });
    QSignalSpy finished(&search, &TSearchController::Finished);
    search.RunSearch(QStringLiteral("R >= 0"));
    EXPECT_TRUE(WaitFor([&] {
        return !statuses.isEmpty() &&
               statuses.last().at(0).toString() == NativePath(top + QStringLiteral("2017/"));
    })) << "the folder being searched";
    EXPECT_TRUE(search.Running());
    // A picture that went meanwhile is left out of the result.
    QFile::remove(z);
    shown.set_value();
    ASSERT_TRUE(WaitFor([&] { return !finished.isEmpty(); }));
    browse.ShowPendingPicture();

    EXPECT_EQ(Listed(), (QStringList{a, img, b})) << "the walk's order, not sorted; .thumbs not searched";
    EXPECT_EQ(browse.ShowMode(), sm_SearchResult);
    EXPECT_EQ(browse.CountStatusText(), QStringLiteral("3 Bilder im Suchergebnis"));
    EXPECT_EQ(statuses.last().at(0).toString(), QStringLiteral("3 Bilder im Suchergebnis"));
    EXPECT_EQ(headers.last().at(0).toString(), QStringLiteral("Gefundene Bilder"));
    EXPECT_EQ(browse.GridCurrent(), 0);
    EXPECT_EQ(browse.TopRow(), 0);
    EXPECT_EQ(display.FileName(), a) << "the first picture is shown";
    EXPECT_FALSE(search.Running());

    // A second search while the result is shown searches the folder again.
    Run(QStringLiteral("'Gabi' in K"));
    EXPECT_EQ(Listed(), QStringList{a});
    EXPECT_EQ(browse.CountStatusText(), QStringLiteral("1 Bild im Suchergebnis"));
    EXPECT_TRUE(box->Requests().empty());
}

TEST_F(Search, TheIndexOfTheFolderLeftIsKept) {
    Open(top + QStringLiteral("2017/"));
    browse.setCurrentPictNrAndSel(1);
    Run(QStringLiteral("R >= 5"));
    EXPECT_EQ(Listed(), QStringList{img});
    EXPECT_EQ(TFolderSettings(top + QStringLiteral("2017/")).PictIdx(), 1)
        << "leaving the folder for a result stores its picture as leaving it for another does";
}

TEST_F(Search, NothingFoundCompileAndEvaluationErrors) {
    Open(top);
    const QStringList folderList = Listed();
    Run(QStringLiteral("'niemand' in K"));
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(browse.ShowMode(), sm_SearchResult)
        << "the grid says \"Es wurden\", \"keine Bilder\", \"gefunden\"";
    EXPECT_EQ(browse.CountStatusText(), QStringLiteral("0 Bilder im Suchergebnis"));
    EXPECT_TRUE(display.FileName().isEmpty());

    // Evaluation errors: the message, and the list and view stay as they are.
    Open(top);
    Run(QStringLiteral("R >= 3 and K"));
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("ErrInfo"));
    EXPECT_FALSE(box->Requests()[0].text.isEmpty());
    EXPECT_EQ(browse.ShowMode(), sm_Folder);
    EXPECT_EQ(Listed(), folderList);

    // A condition that does not compile: the message, then an empty result.
    box->Clear();
    Run(QStringLiteral("K and"));
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("ErrInfo"));
    EXPECT_EQ(box->Requests()[0].text, QStringLiteral("nach and wird ein Operand erwartet"));
    EXPECT_EQ(browse.ShowMode(), sm_SearchResult);
    EXPECT_TRUE(Listed().isEmpty());
    box->Clear();
    Run(QString());
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Requests()[0].text, QString()) << "an empty condition shows an empty message";
}

TEST_F(Search, WithoutAFolderTheUserIsAskedToChooseOne) {
    Run(QStringLiteral("'Gabi' in K"));
    ASSERT_EQ(box->Texts(), QStringList{QStringLiteral("Wählen Sie bitte einen Ordner aus!")});
    EXPECT_EQ(browse.ShowMode(), sm_Folder);
    EXPECT_FALSE(search.Running());
}

TEST_F(Search, AnAlbumSearchFiltersTheShownAlbumInItsOrder) {
    const QString where = QStringLiteral("Album \"A\"");
    browse.ShowList(sm_Album, {b, z, img, a}, where, where);
    const QStringList albumOrder = Listed();
    ASSERT_EQ(albumOrder.size(), 4);
    Run(QStringLiteral("R >= 3"));
    QStringList expected;
    for (const QString& p : albumOrder)
        if (p == a || p == img)
            expected << p;
    EXPECT_EQ(Listed(), expected) << "the album's pictures that match, in the album's order";
    EXPECT_EQ(browse.ShowMode(), sm_SearchResult);

    browse.ShowList(sm_Album, {b, z, img, a}, where, where);
    Run(QStringLiteral("_ = 'IMG_0001.jpg'"));
    EXPECT_TRUE(Listed().isEmpty()) << "in an album the record name is the full path";
    browse.ShowList(sm_Album, {b, z, img, a}, where, where);
    Run(QStringLiteral("F = 'IMG_0001.jpg'"));
    EXPECT_EQ(Listed(), QStringList{img});

    // A condition that does not compile leaves the whole album as the result.
    browse.ShowList(sm_Album, {b, z, img, a}, where, where);
    Run(QStringLiteral("K and"));
    EXPECT_EQ(Listed(), albumOrder);
    EXPECT_EQ(browse.ShowMode(), sm_SearchResult);
}

TEST_F(Search, StoppedItShowsWhatWasFoundBefore) {
    Open(top);
    search.SetFolderHook([&](const QString& folder) {
        if (folder == top + QStringLiteral("2017/"))
            search.Stop(); // Escape while the first folder is searched
    });
    Run(QStringLiteral("R >= 0"));
    EXPECT_EQ(Listed(), QStringList{a});
    EXPECT_EQ(browse.ShowMode(), sm_SearchResult);
}

TEST_F(Search, AbandonedItShowsNothing) {
    Open(top);
    const QStringList folderList = Listed();
    search.SetFolderHook([&](const QString& folder) {
        if (folder == top + QStringLiteral("2017/"))
            QThread::msleep(50);
    });
    search.RunSearch(QStringLiteral("R >= 0"));
    search.Abandon();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(browse.ShowMode(), sm_Folder);
    EXPECT_EQ(Listed(), folderList);
}
