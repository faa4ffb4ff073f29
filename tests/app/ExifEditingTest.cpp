/*
 * Tests TExifEditing, which links the Exif page's inputs to the browse controller, the display,
 * the file commands and an asynchronous store workflow, here without a main window. The fixture
 * builds that chain by hand over a temporary folder of picture copies. It swaps in a scripted
 * message box that also records whether it was asked off the user-interface thread, and a file
 * system whose trash is a test folder; the destructor puts the previous services back after the
 * thread pool finishes. Tests type into the page, call a command, wait on the workflow, then read
 * the files back through TExifDataEx or exiftool and check the questions asked, in order.
 */
#include "app/ExifEditing.h"

#include "albums/AlbumNode.h"
#include "albums/AlbumTree.h"
#include "albums/FileList.h"
#include "app/ExifPage.h"
#include "app/KeywordListBox.h"
#include "app/StarBox.h"
#include "browse/BrowseController.h"
#include "browse/ExifStoreWorkflow.h"
#include "browse/FileCommands.h"
#include "browse/FolderHistory.h"
#include "browse/HistoryComboBox.h"
#include "browse/JpgQuality.h"
#include "browse/PictureDisplay.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "common/UiThread.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "metadata/KeywordLists.h"
#include "platform/FileSystemServices.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Scripted answers that also notice a question asked off the user-interface thread.
class TThreadCheckingBox : public TMsgBoxScripted {
public:
    // The flag is atomic because Show can run on a worker thread while the test reads the flag on
    // the main thread.
    std::atomic<bool> askedOffUiThread{false};
    int Show(const TMsgRequest& request) override {
        // The check happens before answering; the answer itself still comes from the base class's
        // queue.
        if (!OnUiThread())
            askedOffUiThread = true;
        return TMsgBoxScripted::Show(request);
    }
};

// The trash is a folder of the test.
class TTestTrash : public TFileSystemServices {
public:
    // The trash folder is created in the fixture's constructor, before any picture is moved there.
    QString folder;
    QStringList trashed;
    // Records each path, then renames the file into the folder under the same file name and
    // returns the result of the rename; the second parameter is ignored.
    bool MoveToTrash(const QString& path, QString*) override {
        trashed << path;
        return QFile::rename(path, folder + ExtractFileName(path));
    }
};

// Prefix of the small camera pictures among the test data.
const QString kCamera = QStringLiteral("jpeg_camera_small/");

// The editing of the "Exif" page without a main window, over a folder "fotos" of copies of
// real camera pictures (a.jpg, b.jpg, c.jpg), a GIF and a PNG.
class ExifEditing : public ::testing::Test {
protected:
    // Declaration order matters here: root and fotos use dir, history reads Settings() after the
    // settings swap just above it, and files needs browse, display and albums to be built first.
    QTemporaryDir dir;
    QString root = dir.path() + u'/';
    QString fotos = root + QStringLiteral("fotos/");
    TThreadCheckingBox* box = nullptr;
    std::unique_ptr<TMsgBox> previousBox;
    // The settings are replaced during member initialization so that history, declared after this
    // member, already reads the new settings.
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    TTestTrash* trash = nullptr;
    std::unique_ptr<TFileSystemServices> previousFs;
    TFolderHistory history{Settings(), QStringLiteral("FolderHist")};
    TPictureDisplay display;
    TBrowseController browse{display, history, 100};
    TAlbumTree albums;
    // files gets the album tree, so renaming a file through it updates the album's reference, as
    // the GIF test checks.
    TFileCommands files{browse, display, &albums};
    TJpgQuality quality;
    TExifPage page;
    std::unique_ptr<TExifEditing> editing;

    // The message box and the file system are installed before editing exists; box and trash are
    // raw pointers into objects owned by the installed services.
    ExifEditing() {
        auto b = std::make_unique<TThreadCheckingBox>();
        box = b.get();
        previousBox = SetMsgBox(std::move(b));
        auto fs = std::make_unique<TTestTrash>();
        fs->folder = root + QStringLiteral("Papierkorb/");
        QDir().mkpath(fs->folder);
        trash = fs.get();
        previousFs = SetFileSystem(std::move(fs));
        // The grid size is set before any folder is selected.
        browse.SetGridSize(640, 318);
        // The lambda gives the folder in which the keyword and subject lists are looked up.
        editing =
            std::make_unique<TExifEditing>(page, browse, display, files, quality, [this] { return root; });
    }
    // editing is destroyed first, and the thread pool is drained, so no worker can still use the
    // services; they are then restored in the reverse order of installation.
    ~ExifEditing() override {
        editing.reset();
        QThreadPool::globalInstance()->waitForDone();
        SetFileSystem(std::move(previousFs));
        SetMsgBox(std::move(previousBox));
        SetSettings(std::move(previous));
    }

    void SetUp() override {
        LUMO_REQUIRE_TESTDATA();
        QDir().mkpath(fotos);
        Copy(kCamera + QStringLiteral("canon_eos-40d_small.jpg"), QStringLiteral("a.jpg"));
        Copy(kCamera + QStringLiteral("canon_ixus-400_small.jpg"), QStringLiteral("b.jpg"));
        Copy(kCamera + QStringLiteral("canon_powershot-a520_exiv2.jpg"), QStringLiteral("c.jpg"));
        Copy(QStringLiteral("gif/hopper_comment.gif"), QStringLiteral("d.gif"));
        Copy(QStringLiteral("png/pngsuite_palette8.png"), QStringLiteral("e.png"));
        // The folder is loaded and its first picture shown, so each test starts with a current
        // picture.
        browse.SelectFolder(fotos);
        browse.ShowPendingPicture();
        QThreadPool::globalInstance()->waitForDone(); // the folder's cache check
    }

    QString Copy(const QString& real, const QString& name) {
        const QString copy = CopyInto(fotos, RealFile(real), name);
        // Owner read and write are set so that the stores can rewrite each copy whatever the
        // source file's permissions were.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }
    QString Path(const QString& name) const { return fotos + name; }
    // Gives a negative value for a file missing from the list, which the tests use to check
    // removals.
    int Index(const QString& name) { return browse.PicList().FindPictureByFileName(Path(name)); }
    // Makes `name` the current picture and selects exactly `selected` (names).
    void Show(const QString& name, const QStringList& selected = {}) {
        // The current picture is selected along with it, and the named ones are added to that
        // selection.
        browse.setCurrentPictNrAndSel(Index(name));
        browse.ShowPendingPicture();
        for (const QString& s : selected)
            browse.PicList().setSelected(Index(s), true);
    }
    void SetTexts(const QString& title, const QString& keywords) {
        page.SetText(ef_Title, title);
        page.SetText(ef_Keywords, keywords);
    }
    // Returns whether a store was started, and waits for the workflow so the files can be read
    // back right away.
    bool Store() {
        const bool started = editing->StoreEditor();
        editing->Workflow().WaitForFinished();
        return started;
    }
    static TExifDataEx Record(const QString& path) {
        TExifDataEx record;
        record.LoadFromFile(path);
        return record;
    }
    static QVariantMap Tool(const QString& path) {
        // Asks exiftool for the XP tags, Rating, ImageDescription and Model of one file, giving an
        // empty map when nothing comes back.
        const auto r = ExifToolRead({path}, {QStringLiteral("XPTitle"), QStringLiteral("XPKeywords"),
                                             QStringLiteral("XPSubject"), QStringLiteral("Rating"),
                                             QStringLiteral("ImageDescription"), QStringLiteral("Model")});
        return r.isEmpty() ? QVariantMap() : r.front();
    }
};

} // namespace

TEST_F(ExifEditing, ShowingAPictureFillsTheEditorWithItsRecord) {
    {
        // The record is written straight to the file before it is shown, so the editor reads what
        // is on disk.
        TExifDataEx r = Record(Path(QStringLiteral("b.jpg")));
        r.SetEnforceASCII(false);
        r.SetTitle(QStringLiteral("  Motorrad "));
        r.SetKeywords(QStringLiteral(">B"));
        r.SetDescription(QStringLiteral("Zeile 1\r\nZeile 2\r\n"));
        r.SetRating(4);
        (void)StoreExif(Path(QStringLiteral("b.jpg")), r);
    }
    Show(QStringLiteral("b.jpg"));
    // Shown texts are trimmed, trailing line breaks are dropped from the description, and the
    // keywords keep their stored form.
    EXPECT_EQ(page.Text(ef_Title), QStringLiteral("Motorrad"));
    EXPECT_EQ(page.Text(ef_Keywords), QStringLiteral(">B")) << "the keywords as stored";
    EXPECT_EQ(page.Text(ef_Description), QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(page.Stars()->StarCount(), 4);
    EXPECT_EQ(page.ModelBox()->currentText(), Record(Path(QStringLiteral("b.jpg"))).Model());
    // A GIF without a record empties every field and sets the stars to zero.
    Show(QStringLiteral("d.gif"));
    for (int f = 0; f < kExifFieldCount; ++f)
        EXPECT_TRUE(page.Text(TExifField(f)).isEmpty()) << f;
    EXPECT_EQ(page.Stars()->StarCount(), 0);
}

TEST_F(ExifEditing, OnePictureTakesTheTextsAndTheRatingExiftoolReadsThem) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    Show(QStringLiteral("a.jpg"));
    // The store collapses runs of spaces and drops the final separator: "  Leguan   im Gras "
    // becomes "Leguan im Gras", and "a;  b ;" becomes "a; b ".
    SetTexts(QStringLiteral("  Leguan   im Gras "), QStringLiteral("a;  b ;"));
    page.SetText(ef_Description, QStringLiteral("  erste Zeile\r\nzweite Zeile  "));
    page.Stars()->SetStarCount(3);
    ASSERT_TRUE(Store());
    const QVariantMap r = Tool(Path(QStringLiteral("a.jpg")));
    EXPECT_EQ(r.value(QStringLiteral("XPTitle")).toString(), QStringLiteral("Leguan im Gras"));
    EXPECT_EQ(r.value(QStringLiteral("XPKeywords")).toString(), QStringLiteral("a; b "));
    EXPECT_EQ(r.value(QStringLiteral("ImageDescription")).toString(),
              QStringLiteral("erste Zeile\r\nzweite Zeile"))
        << "CR LF, as Windows programs read it";
    EXPECT_EQ(r.value(QStringLiteral("Rating")).toInt(), 3);
    EXPECT_EQ(page.Text(ef_Title), QStringLiteral("Leguan im Gras")) << "the editor shows what was stored";
    EXPECT_TRUE(box->Requests().empty());
    // A successful single store asks nothing, and no question reached the message box from a
    // worker thread.
    EXPECT_FALSE(box->askedOffUiThread);
}

TEST_F(ExifEditing, ManyPicturesKeepTheirRatingsAndTheirUncheckedFields) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    for (const QString& name : {QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}) {
        TExifDataEx r = Record(Path(name));
        r.SetEnforceASCII(false);
        r.SetSubject(QStringLiteral("Betreff von ") + name);
        // b gets rating 2 and c gets 0, so the checks below can tell kept ratings from written
        // ones.
        r.SetRating(name == QStringLiteral("b.jpg") ? 2 : 0);
        (void)StoreExif(Path(name), r);
    }
    Show(QStringLiteral("a.jpg"),
         {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    // The tooltip names the number of selected pictures, 3 here.
    editing->UpdateStoreHint();
    EXPECT_EQ(page.StoreButton()->toolTip(),
              QStringLiteral("Exif-Texte aus den Eingabefeldern den 3 ausgewählten Bildern speichern"));
    SetTexts(QStringLiteral("Urlaub"), QStringLiteral("Sommer"));
    page.SetText(ef_Subject, QStringLiteral("wird nicht gespeichert"));
    // Unchecking a field excludes it from the store and disables its input.
    page.Check(ef_Subject)->setChecked(false);
    EXPECT_FALSE(page.Input(ef_Subject)->isEnabled()) << "an unchecked field's input is disabled";
    // With several pictures selected the stars are not written: a stays without Rating and b keeps
    // 2.
    page.Stars()->SetStarCount(5);
    ASSERT_TRUE(Store());
    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}) {
        const QVariantMap r = Tool(Path(name));
        EXPECT_EQ(r.value(QStringLiteral("XPTitle")).toString(), QStringLiteral("Urlaub"))
            << name.toStdString();
        EXPECT_EQ(r.value(QStringLiteral("XPKeywords")).toString(), QStringLiteral("Sommer"))
            << name.toStdString();
    }
    EXPECT_FALSE(Tool(Path(QStringLiteral("a.jpg"))).contains(QStringLiteral("Rating")));
    EXPECT_EQ(Tool(Path(QStringLiteral("b.jpg"))).value(QStringLiteral("Rating")).toInt(), 2);
    EXPECT_EQ(Tool(Path(QStringLiteral("b.jpg"))).value(QStringLiteral("XPSubject")).toString(),
              QStringLiteral("Betreff von b.jpg"));
    EXPECT_EQ(Tool(Path(QStringLiteral("c.jpg"))).value(QStringLiteral("XPSubject")).toString(),
              QStringLiteral("Betreff von c.jpg"));
    EXPECT_FALSE(Tool(Path(QStringLiteral("a.jpg"))).contains(QStringLiteral("XPSubject")));
}

TEST_F(ExifEditing, TheKeywordCheckAsksAndEachAnswerDoesItsPart) {
    // 256 characters plus ';' make the keywords one character longer than the 255 allowed.
    const QString tooLong = QString(256, u'k');
    struct Case {
        const char* what;
        int answer;
        bool stored;
        QString keywords, description;
    } cases[] = {
        {"Ja: cut to 255", mr_Yes, true, QString(255, u'k'), QString()},
        {"Nein: kept in the description", mr_No, true, QStringLiteral(">B"), tooLong},
        {"Abbrechen: nothing stored", mr_Cancel, false, QString(), QString()},
    };
    for (const auto& c : cases) {
        // Each case restores a fresh copy, and updatePictureFileDate tells the list that the file
        // changed.
        Copy(kCamera + QStringLiteral("canon_eos-40d_small.jpg"), QStringLiteral("a.jpg"));
        browse.PicList().updatePictureFileDate(Path(QStringLiteral("a.jpg")));
        // The bytes before the store let the Cancel case prove that nothing was written.
        const QByteArray before = ReadAll(Path(QStringLiteral("a.jpg")));
        Show(QStringLiteral("a.jpg"));
        SetTexts(QStringLiteral("Titel"), tooLong + QStringLiteral(";"));
        page.SetText(ef_Description, QString());
        page.Check(ef_Description)->setChecked(c.answer != mr_No); // Nein checks it again
        box->Clear();
        box->QueueAnswer(c.answer);
        EXPECT_EQ(Store(), c.stored) << c.what;
        ASSERT_EQ(box->Requests().size(), 1u) << c.what;
        EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("NoYesCancel")) << c.what;
        EXPECT_TRUE(box->Requests()[0].text.startsWith(QStringLiteral(
            "Die Angabe der Schlüsselwörter überschreitet die Anzahl der möglichen Zeichen um 1 "
            "Zeichen.\r")))
            << c.what;
        if (!c.stored) {
            EXPECT_EQ(ReadAll(Path(QStringLiteral("a.jpg"))), before) << c.what;
            continue;
        }
        const TExifDataEx r = Record(Path(QStringLiteral("a.jpg")));
        EXPECT_EQ(r.Keywords(), c.keywords) << c.what;
        EXPECT_EQ(r.Description(), c.description) << c.what;
        // The expectations take getKeywordsEx as the description when one was stored, and the
        // keywords otherwise.
        EXPECT_EQ(r.getKeywordsEx(), c.description.isEmpty() ? c.keywords : c.description) << c.what;
    }
}

TEST_F(ExifEditing, ThreeHundredBytesOfKeywordsAskForFortyFiveTooMany) {
    Show(QStringLiteral("a.jpg"));
    // 150 characters of U+00E4 take two bytes each in UTF-8, 300 bytes, which is 45 over the 255
    // allowed; the question's default answer is No.
    SetTexts(QStringLiteral("Titel"), QString(150, QChar(0xE4)));
    box->QueueAnswer(mr_Cancel);
    EXPECT_FALSE(Store());
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Requests()[0].text, KeywordLengthQuestion(45));
    EXPECT_EQ(box->Requests()[0].defaultButton, mr_No);
}

TEST_F(ExifEditing, AGifAnsweredJaBecomesAJpegAndThePngStaysAsItIs) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QByteArray pngBefore = ReadAll(Path(QStringLiteral("e.png")));
    // The GIF is put into an album so the test can check that the album follows the converted
    // file.
    TAlbumNode* album = albums.AddAlbum(nullptr, QStringLiteral("Reise"));
    album->Add(Path(QStringLiteral("d.gif")), true);
    Show(QStringLiteral("a.jpg"),
         {QStringLiteral("a.jpg"), QStringLiteral("d.gif"), QStringLiteral("e.png")});
    SetTexts(QStringLiteral("Grace"), QStringLiteral("Porträt"));
    box->QueueAnswer(mr_Yes);    // the GIF as JPEG
    box->QueueAnswer(mr_Cancel); // the PNG notice: the answer changes nothing
    ASSERT_TRUE(Store());
    ASSERT_EQ(box->Requests().size(), 2u) << box->Texts().join(u'|').toStdString();
    EXPECT_EQ(box->Requests()[0].text,
              QStringLiteral(
                  "Für das vorliegende Dateiformat des Bildes können keine Metainformationen\rgespeichert "
                  "werden. Möchten Sie das Bild im JPG-Format speichern?"));
    EXPECT_EQ(box->Requests()[0].defaultButton, mr_Yes);
    EXPECT_EQ(
        box->Requests()[1].text,
        QStringLiteral("Bilder des Typs .png können noch nicht mit Textinformationen gespeichert werden."));
    EXPECT_EQ(box->Requests()[1].operation, QStringLiteral("IgnoreCancel"));
    const QString jpg = Path(QStringLiteral("d.jpg"));
    ASSERT_TRUE(QFileInfo::exists(jpg));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("d.gif"))));
    // The GIF goes to the test trash instead of being deleted.
    EXPECT_EQ(trash->trashed, QStringList{Path(QStringLiteral("d.gif"))});
    EXPECT_EQ(Tool(jpg).value(QStringLiteral("XPTitle")).toString(), QStringLiteral("Grace"));
    EXPECT_EQ(Tool(jpg).value(QStringLiteral("XPKeywords")).toString(), QStringLiteral("Porträt"));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("e.png"))), pngBefore);
    EXPECT_GE(Index(QStringLiteral("d.jpg")), 0) << "the list shows the new file";
    EXPECT_LT(Index(QStringLiteral("d.gif")), 0);
    // The album entry now names the new JPEG.
    EXPECT_EQ(album->FileList()->ToStringList(), QStringList{jpg}) << "the album refers to the new file";
    EXPECT_EQ(Tool(Path(QStringLiteral("a.jpg"))).value(QStringLiteral("XPTitle")).toString(),
              QStringLiteral("Grace"));
}

TEST_F(ExifEditing, ConversionAnswersNeinSkipsAbbrechenStopsTheRest) {
    const QByteArray gifBefore = ReadAll(Path(QStringLiteral("d.gif")));
    const QByteArray cBefore = ReadAll(Path(QStringLiteral("c.jpg")));
    // List order: a.jpg, b.jpg, c.jpg, d.gif, e.png — the GIF comes after the JPEGs, so a
    // second GIF before them shows the stop.
    Copy(QStringLiteral("gif/hopper_comment.gif"), QStringLiteral("b0.gif"));
    // UpdateView reloads the list so b0.gif, copied after SetUp, is in it.
    browse.UpdateView();
    browse.ShowPendingPicture();
    Show(QStringLiteral("a.jpg"), {QStringLiteral("a.jpg"), QStringLiteral("b0.gif"), QStringLiteral("c.jpg"),
                                   QStringLiteral("d.gif")});
    SetTexts(QStringLiteral("Titel"), QString());
    box->QueueAnswer(mr_No);     // b0.gif skipped
    box->QueueAnswer(mr_Cancel); // d.gif: the command stops here
    ASSERT_TRUE(Store());
    // Only the two GIFs are asked about, and a.jpg and c.jpg are still written.
    EXPECT_EQ(box->Requests().size(), 2u);
    EXPECT_EQ(Record(Path(QStringLiteral("a.jpg"))).Title(), QStringLiteral("Titel"));
    EXPECT_EQ(Record(Path(QStringLiteral("c.jpg"))).Title(), QStringLiteral("Titel"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("b0.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("d.jpg"))));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("d.gif"))), gifBefore);
    EXPECT_NE(ReadAll(Path(QStringLiteral("c.jpg"))), cBefore);

    // Cancelled at the first picture: nothing at all is written.
    const QByteArray cStored = ReadAll(Path(QStringLiteral("c.jpg")));
    // With b0.gif first, Cancel on its question stops the store before anything is written, so
    // Store returns false and c.jpg keeps its bytes.
    Show(QStringLiteral("b0.gif"), {QStringLiteral("b0.gif"), QStringLiteral("c.jpg")});
    SetTexts(QStringLiteral("anders"), QString());
    box->Clear();
    box->QueueAnswer(mr_Cancel);
    EXPECT_FALSE(Store());
    EXPECT_EQ(ReadAll(Path(QStringLiteral("c.jpg"))), cStored);
}

TEST_F(ExifEditing, ThePictureThatFailsIsReportedAtTheEndWithItsReason) {
    // b.jpg is overwritten with plain text, so it can no longer be read as a JPEG;
    // updatePictureFileDate lets the list notice.
    WriteAll(Path(QStringLiteral("b.jpg")), "kein JPEG");
    browse.PicList().updatePictureFileDate(Path(QStringLiteral("b.jpg")));
    Show(QStringLiteral("a.jpg"),
         {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    SetTexts(QStringLiteral("Titel"), QString());
    ASSERT_TRUE(Store());
    EXPECT_EQ(Record(Path(QStringLiteral("a.jpg"))).Title(), QStringLiteral("Titel"));
    EXPECT_EQ(Record(Path(QStringLiteral("c.jpg"))).Title(), QStringLiteral("Titel"));
    // The failing file does not stop the others; one ErrInfo message names its native path at the
    // end.
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("ErrInfo"));
    EXPECT_TRUE(
        box->Requests()[0].text.startsWith(QStringLiteral("Ein Bild konnte nicht gespeichert werden:")));
    EXPECT_TRUE(box->Requests()[0].text.contains(NativePath(Path(QStringLiteral("b.jpg")))));
    EXPECT_FALSE(box->askedOffUiThread);
}

TEST_F(ExifEditing, StoringRunsBesideTheWindowAndCanBeStopped) {
    TWatchdog watchdog("store beside the window", 60);
    // Each task takes one permit, so the test decides when every picture may go on.
    QSemaphore release;
    std::atomic<int> written{0};
    TExifStoreWorkflow& workflow = editing->Workflow();
    QList<TStoreTask> tasks;
    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")})
        tasks << TStoreTask{Path(name), TStoreKind::st_Jpeg, 0};
    QStringList progress;
    QObject::connect(&workflow, &TExifStoreWorkflow::Progress, [&](int done, int total, const QString&) {
        progress << QStringLiteral("%1/%2").arg(done).arg(total);
    });
    // The callback runs on a worker for each picture and blocks in acquire until the test releases
    // it.
    ASSERT_TRUE(workflow.Start(tasks, [&](TExifDataEx& record) {
        release.acquire(); // each picture waits for the test
        record.SetEnforceASCII(false);
        record.SetTitle(QStringLiteral("x"));
        ++written;
    }));
    EXPECT_TRUE(workflow.Running());
    // While a store runs, the button is disabled and StoreEditor refuses to start a second one.
    EXPECT_FALSE(page.StoreButton()->isEnabled()) << "one store at a time";
    EXPECT_FALSE(editing->StoreEditor());
    // The window goes on handling events while the worker waits.
    bool timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    // qWait processes events, so the timer firing shows the window stays responsive while the
    // worker blocks.
    QTest::qWait(20);
    EXPECT_TRUE(timerRan);
    release.release(); // the first picture
    // Waiting for the first write makes the Stop below land after at least one picture is done.
    while (written < 1)
        QTest::qWait(5);
    // Stop comes before the releases: a worker already waiting can finish, but c.jpg is never
    // written, and at most a and b count.
    workflow.Stop();
    release.release(2); // nothing more is taken after the stop
    workflow.WaitForFinished();
    EXPECT_FALSE(workflow.Running());
    EXPECT_TRUE(page.StoreButton()->isEnabled());
    EXPECT_EQ(Record(Path(QStringLiteral("a.jpg"))).Title(), QStringLiteral("x"));
    EXPECT_NE(Record(Path(QStringLiteral("c.jpg"))).Title(), QStringLiteral("x"));
    EXPECT_LE(written.load(), 2);
    EXPECT_FALSE(progress.isEmpty());
}

TEST_F(ExifEditing, AStarClickRatesTheCurrentPictureOnly) {
    Show(QStringLiteral("b.jpg"),
         {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    const QByteArray aBefore = ReadAll(Path(QStringLiteral("a.jpg")));
    page.SetText(ef_Title, QStringLiteral("noch nicht gespeichert"));
    page.resize(600, 900);
    page.show();
    TStarBox* stars = page.Stars();
    QTest::mouseMove(stars, QPoint(20, 8));
    // Hovering only previews the rating; nothing is stored until the click.
    EXPECT_EQ(stars->StarCount(), 2) << "(20 + 14) / 16";
    // The click at x = 37 gives (37 + 14) / 16 = 3 stars.
    QTest::mouseClick(stars, Qt::LeftButton, {}, QPoint(2 * 16 + 5, 8));
    // Only the current b.jpg is rated; a.jpg keeps its bytes, the typed title stays, and the
    // display's metadata shows 3.
    EXPECT_EQ(Record(Path(QStringLiteral("b.jpg"))).Rating(), 3);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("a.jpg"))), aBefore);
    EXPECT_EQ(page.Text(ef_Title), QStringLiteral("noch nicht gespeichert")) << "the texts typed stay";
    EXPECT_EQ(display.Metadata().Rating(), 3);
}

TEST_F(ExifEditing, PresetsAreKeptShownAndApplied) {
    Show(QStringLiteral("a.jpg"));
    SetTexts(QStringLiteral("  Vorgabe-Titel "), QStringLiteral("x; y;"));
    page.SetText(ef_Author, QStringLiteral("Ich"));
    page.SetText(ef_Subject, QString());
    page.SetText(ef_Description, QStringLiteral("Zeile 1\r\nZeile 2"));
    page.SetText(ef_Comments, QString());
    // The presets store the title trimmed and the keywords without the final separator.
    editing->PresetsFromEditor();
    EXPECT_EQ(ReadSetting(keys::ScanTitle), QStringLiteral("Vorgabe-Titel"));
    EXPECT_EQ(ReadSetting(keys::ScanKeywords), QStringLiteral("x; y"));
    // Title, author and subject are followed by a space after the colon and the other labels are
    // not; lines are joined with CR LF, which the page shows as LF.
    EXPECT_EQ(TExifEditing::PresetDisplayText(),
              QStringLiteral("Titel: Vorgabe-Titel\r\nAutor: Ich\r\nBetreff: \r\nSchlüsselwörter:x; y\r\n"
                             "Beschreibung:Zeile 1\r\nZeile 2\r\nKommentare:"));
    EXPECT_EQ(
        page.PresetDisplay()->toPlainText(),
        QString(TExifEditing::PresetDisplayText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    {
        TExifDataEx r = Record(Path(QStringLiteral("c.jpg")));
        r.SetEnforceASCII(false);
        r.SetAuthor(QStringLiteral("Fremder"));
        (void)StoreExif(Path(QStringLiteral("c.jpg")), r);
    }
    Show(QStringLiteral("b.jpg"),
         {QStringLiteral("b.jpg"), QStringLiteral("c.jpg"), QStringLiteral("d.gif")});
    // An unchecked author is not applied, so c.jpg keeps the author stored above.
    page.Check(ef_Author)->setChecked(false);
    // The presets go to b.jpg and c.jpg; d.gif is passed over without a question.
    ASSERT_TRUE(editing->UsePresets());
    editing->Workflow().WaitForFinished();
    EXPECT_TRUE(box->Requests().empty()) << "other types are passed over silently";
    for (const QString& name : {QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}) {
        const TExifDataEx r = Record(Path(name));
        EXPECT_EQ(r.Title(), QStringLiteral("Vorgabe-Titel")) << name.toStdString();
        EXPECT_EQ(r.Keywords(), QStringLiteral("x; y")) << name.toStdString();
        EXPECT_EQ(r.Description(), QStringLiteral("Zeile 1\r\nZeile 2")) << name.toStdString();
    }
    EXPECT_EQ(Record(Path(QStringLiteral("c.jpg"))).Author(), QStringLiteral("Fremder")) << "unchecked";
    EXPECT_EQ(page.Text(ef_Title), QStringLiteral("Vorgabe-Titel"))
        << "the current picture's record is shown";

    // Clearing removes the setting, so the read falls back to its "?" default.
    editing->ClearPresets();
    EXPECT_EQ(Settings().readString(QStringLiteral("Scan"), QStringLiteral("Title"), QStringLiteral("?")),
              QStringLiteral("?"));
    EXPECT_EQ(TExifEditing::PresetDisplayText(),
              QStringLiteral("Titel: \r\nAutor: \r\nBetreff: \r\n"
                             "Schlüsselwörter:\r\nBeschreibung:\r\nKommentare:"));
}

TEST_F(ExifEditing, TheCameraModelOfManyPicturesIsAskedFor) {
    Show(QStringLiteral("a.jpg"),
         {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("e.png")});
    page.ModelBox()->setEditText(QStringLiteral("Testkamera"));
    // Yes answers the question about several pictures; the PNG then gets a notice, and both JPEGs
    // are written.
    box->QueueAnswer(mr_Yes);
    editing->CorrectCameraModel();
    editing->Workflow().WaitForFinished();
    ASSERT_EQ(box->Requests().size(), 2u);
    EXPECT_EQ(
        box->Requests()[0].text,
        QStringLiteral(
            "Soll bei den ausgewählten 3 Bildern\r\"Testkamera\" als Kameramodell eingetragen werden?"));
    EXPECT_EQ(box->Requests()[0].defaultButton, mr_No);
    EXPECT_EQ(box->Requests()[1].text,
              QStringLiteral("Für dieses Bildformat ist das Speichern des Kameramodells nicht vorgesehen."));
    EXPECT_EQ(Record(Path(QStringLiteral("a.jpg"))).Model(), QStringLiteral("Testkamera"));
    EXPECT_EQ(Record(Path(QStringLiteral("b.jpg"))).Model(), QStringLiteral("Testkamera"));

    // One picture: no question; a model that is not ASCII is refused and nothing written.
    Show(QStringLiteral("c.jpg"));
    const QByteArray before = ReadAll(Path(QStringLiteral("c.jpg")));
    box->Clear();
    page.ModelBox()->setEditText(QStringLiteral("Kämera"));
    // With one picture there is no question, and the non-ASCII model is refused with the error
    // text before anything is written.
    editing->CorrectCameraModel();
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_TRUE(box->Requests()[0].text.contains(QStringLiteral("Tag may contain only ASCII string data")));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("c.jpg"))), before);
}

TEST_F(ExifEditing, TheKeywordPickerFillsPicksAndForgets) {
    // The keyword list is written under root, where the editing's lambda points.
    WriteAll(KeywordListPath(root),
             EncodeKeywordFile({QStringLiteral("Berg"), QStringLiteral("Meer"), QStringLiteral("Rom")}));
    Show(QStringLiteral("a.jpg"));
    page.resize(600, 900);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    THistoryComboBox* keywords = page.HistoryBox(ef_Keywords);
    // Focusing the keywords box shows the picker panel filled from the list.
    keywords->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(page.PickerPanel()->isVisible());
    EXPECT_EQ(page.Picker()->Entries(),
              (QStringList{QStringLiteral("Berg"), QStringLiteral("Meer"), QStringLiteral("Rom")}));

    page.SetText(ef_Keywords, QStringLiteral("Italien"));
    // Row 2 is "Rom"; picking it appends it after "; " and puts it among the recent keywords.
    page.Picker()->setCurrentRow(2);
    editing->PickSelected(false);
    EXPECT_EQ(page.Text(ef_Keywords), QStringLiteral("Italien; Rom"));
    EXPECT_EQ(editing->Picker().Recent(), QStringList{QStringLiteral("Rom")});
    // Refilling puts the recent keywords first, then a separator, then the full list.
    editing->FillPicker();
    EXPECT_EQ(page.Picker()->Entries(),
              (QStringList{QStringLiteral("Rom"), KeywordSeparator(), QStringLiteral("Berg"),
                           QStringLiteral("Meer"), QStringLiteral("Rom")}));

    // Shift+Enter in the box: to the end of the keyword reached, the list gets the focus.
    page.SetText(ef_Keywords, QStringLiteral("Urlaub; Italien; Rom"));
    keywords->setFocus(Qt::TabFocusReason);
    // With the cursor inside "Urlaub", Shift+Enter cuts the text after that keyword and its
    // separator and moves the focus to the picker.
    keywords->lineEdit()->setCursorPosition(3);
    QTest::keyClick(keywords, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(page.Text(ef_Keywords), QStringLiteral("Urlaub; "));
    EXPECT_TRUE(page.Picker()->hasFocus());
    // Typing M jumps to "Meer" at row 3, behind the recent entry and the separator.
    QTest::keyClick(page.Picker(), Qt::Key_M);
    EXPECT_EQ(page.Picker()->currentRow(), 3) << "typing jumps behind the recent keywords";

    // The keywords box's history loses every entry with the keyword.
    keywords->History().SetItems({QStringLiteral("Rom; Meer"), QStringLiteral("Berg")});
    page.Picker()->setCurrentRow(0);
    // Deleting "Rom" removes it from the recent keywords, from the list and from every history
    // entry that contains it.
    editing->DeleteSelectedEntry();
    EXPECT_EQ(page.Picker()->Entries(),
              (QStringList{KeywordSeparator(), QStringLiteral("Berg"), QStringLiteral("Meer")}));
    EXPECT_TRUE(editing->Picker().Recent().isEmpty());
    EXPECT_EQ(keywords->History().Items(), QStringList{QStringLiteral("Berg")});

    // Another input takes the focus: the picker hides.
    page.Input(ef_Title)->setFocus(Qt::TabFocusReason);
    // Focusing the title input hides the picker.
    QApplication::processEvents();
    EXPECT_FALSE(page.PickerPanel()->isVisible());
    // SaveState writes the recent keywords, empty here after the deletion.
    editing->SaveState();
    EXPECT_TRUE(ReadSetting(keys::KeywordsRecent).isEmpty());
}

TEST_F(ExifEditing, AMissingKeywordListIsCollectedFirst) {
    {
        TExifDataEx r = Record(Path(QStringLiteral("b.jpg")));
        r.SetEnforceASCII(false);
        r.SetKeywords(QStringLiteral("Motorrad; Gelb"));
        (void)StoreExif(Path(QStringLiteral("b.jpg")), r);
    }
    // The keyword list does not exist yet, so FillPicker has to build it from the folder's
    // pictures.
    ASSERT_FALSE(QFileInfo::exists(KeywordListPath(root)));
    editing->FillPicker();
    // The collected keywords come out sorted, Gelb before Motorrad, and the subject list is
    // written along with them.
    EXPECT_EQ(page.Picker()->Entries(), (QStringList{QStringLiteral("Gelb"), QStringLiteral("Motorrad")}));
    EXPECT_TRUE(QFileInfo::exists(SubjectListPath(root)));
}
