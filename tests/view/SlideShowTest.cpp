/*
 * Tests the slide show controller against a real browse controller working on a temporary tree of
 * fake picture files. The window, the keep-awake request and the sound player are fakes that
 * record what the show asks of them. Each test builds folders with Folder, positions the browser
 * and starts the show with Start, then drives the timer by hand through Walk, which records the
 * folder name and picture number after each tick. Members are built in declaration order, so the
 * settings are swapped before the history reads Settings(), and the show is built last over the
 * objects it refers to.
 */
#include "view/SlideShow.h"

#include "FakeSoundPlayer.h"
#include "browse/BrowseController.h"
#include "browse/FolderHistory.h"
#include "browse/FolderOrder.h"
#include "browse/PictureDisplay.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "platform/KeepAwake.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"
#include "view/BackgroundSound.h"
#include "view/BrowseSlideShowPictures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Counts Request calls apart from the current flag, so a test can check that starting an already
// playing show does not request a second time.
class TFakeKeepAwake : public TKeepAwake {
public:
    bool requested = false;
    int requests = 0;
    void Request() override {
        requested = true;
        ++requests;
    }
    void Release() override { requested = false; }
    bool Requested() const override { return requested; }
};

// AskYes records its question like Notice and returns answerYes. onMessages lets a test act in the
// middle of a step, because the show lets messages run through ProcessMessages while it walks.
class TFakeWindow : public TSlideShowWindow {
public:
    // Starts as the label the show sets back when it stops, so the end of a walk can be checked
    // against the starting value.
    QString label = QStringLiteral("•");
    bool formatHidden = false, shift = false, enterPause = false, answerYes = true;
    int ends = 0, reloads = 0, fullScreen = 0;
    QStringList messages;
    std::function<void()> onMessages; // what the user does while a walk lets messages run

    void ShowFullScreen() override { ++fullScreen; }
    void EnterFullScreen() override {}
    void ProcessMessages() override {
        if (onMessages)
            onMessages();
    }
    bool ShiftHeld() const override { return shift; }
    void EndOfPictures() override { ++ends; }
    void SetStateLabel(const QString& text) override { label = text; }
    void SetFormatPageHidden(bool hidden) override { formatHidden = hidden; }
    void ReloadCurrent() override { ++reloads; }
    void SetEnterPause() override { enterPause = true; }
    void Notice(const QString& text) override { messages << text; }
    bool AskYes(const QString& text) override {
        messages << text;
        return answerYes;
    }
};

// The browse controller's pictures, with the walk kept below the test's own folder.
class TBoundedPictures : public TBrowseSlideShowPictures {
public:
    TBoundedPictures(TBrowseController& browse, QString root)
        : TBrowseSlideShowPictures(browse), FBrowseRef(browse), FRoot(std::move(root)) {}
    // Refuses the step when the folder that would come next in the tree is not below FRoot. The
    // show then ends at the last folder of the temporary tree instead of walking on outside it.
    // Otherwise the base class moves on.
    bool NextFolder() override {
        if (!PathStartsWith(NextFolderInTree(FBrowseRef.Directory()), FRoot))
            return false;
        return TBrowseSlideShowPictures::NextFolder();
    }

private:
    TBrowseController& FBrowseRef;
    QString FRoot;
};

// A slide show over a tree of folders of small picture files, without windows.
class SlideShow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root = dir.path() + QStringLiteral("/tree/");
    TScopedScriptedMsgBox box;
    // Swaps in a fresh TUserSettingsFile before any member below reads Settings(); the destructor
    // puts the returned previous settings back.
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    TFolderHistory history{Settings(), QStringLiteral("FolderHist")};
    TPictureDisplay display;
    TBrowseController browse{display, history, 100};
    TBoundedPictures pictures{browse, root};
    TFakeWindow window;
    // Kept as a raw pointer so tests can read the fake's mode. The unique_ptr on the next line
    // gives ownership to sound, so player is valid only while sound lives.
    TFakeSoundPlayer* player = new TFakeSoundPlayer;
    TBackgroundSound sound{std::unique_ptr<TSoundPlayer>(player)};
    TFakeKeepAwake awake;
    QTimer slideTimer;
    // Declared last because it holds references to the pictures, window, sound, keep-awake and
    // timer above it.
    TSlideShow show{pictures, window, sound, awake, slideTimer};

    SlideShow() {
        browse.SetGridSize(640, 318);
        // Both lambdas capture this and so read the show's state at each call, not at
        // construction.
        browse.SetSlideShow([this] { return show.Playing(); }, [this] { return show.DiaShowOnly1A(); });
        // Each time the browser moves on to another folder, the sound list goes back to its first
        // song.
        browse.SetOnNextFolder([this] { sound.SoundList().FirstSong(); });
    }
    ~SlideShow() override { SetSettings(std::move(previous)); }

    // Writes `pictures` files named P0.jpg, P1.jpg and so on, whose content is no image. With
    // classA it also writes a ClassASel.1A list: a header line, then one name per line, each ended
    // by CRLF. For example, {"P1.jpg", "P3.jpg"} gives three lines: the header, P1.jpg and P3.jpg.
    QString Folder(const QString& name, int pictures, const QStringList& classA = {}) {
        const QString folder = root + name + u'/';
        QDir().mkpath(folder);
        for (int i = 0; i < pictures; ++i)
            WriteAll(folder + QStringLiteral("P%1.jpg").arg(i), "not really a picture");
        if (!classA.isEmpty())
            WriteAll(folder + QStringLiteral("ClassASel.1A"),
                     ("Lumo.PictSelList\r\n" + classA.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
        return folder;
    }
    // Where the show is: the folder's own name and the picture's number.
    QString Where() const {
        // For example, "2:0" is the first picture of folder 2. An empty folder gives number -1, as
        // in the empty-folder test.
        return FolderOwnName(browse.Directory()) + u':' + QString::number(browse.CurrentPictNr());
    }
    // Steps until the show stops (at most `limit`), noting where each step went.
    QStringList Walk(int limit = 20) {
        QStringList steps;
        // Leaves the loop as soon as the state is no longer sl_playing, so the last entry is where
        // the stopping step left the browser. The test calls the timer handler itself instead of
        // waiting for the QTimer.
        for (int i = 0; i < limit && show.State() == sl_playing; ++i) {
            show.TimerSlideShowTimer();
            // Settles the browser on the picture the tick chose before Where reads it.
            browse.ShowPendingPicture();
            steps << Where();
        }
        return steps;
    }
    void Start(const QString& folder, int index, bool only1A = false) {
        browse.SelectFolder(folder);
        browse.setCurrentPictNr(index);
        browse.ShowPendingPicture();
        show.ActionViewDiashowExecute(only1A);
    }
};

} // namespace

// With the interval setting 25 the timer is expected at 2500 ms. The show starts at picture 1 of
// folder 1, not at its first picture.
TEST_F(SlideShow, ItWalksOnIntoTheFollowingFoldersAndStopsAtTheEnd) {
    const QString first = Folder("1", 3);
    Folder("2", 2);
    Folder("2/x", 1);
    Folder("3", 1);
    WriteSetting(keys::SlInt, 25);
    Start(first, 1);
    EXPECT_EQ(show.State(), sl_playing);
    EXPECT_EQ(Where(), "1:1") << "the show starts at the current picture";
    EXPECT_TRUE(slideTimer.isActive());
    EXPECT_EQ(slideTimer.interval(), 2500);
    EXPECT_EQ(window.label, ">");
    EXPECT_TRUE(window.formatHidden);
    EXPECT_TRUE(awake.Requested());
    EXPECT_TRUE(sound.TimerMusicContinue().isActive());

    // The subfolder 2/x follows its parent and comes before 3. The repeated 3:0 is the tick that
    // finds no following folder below root and stops the show.
    EXPECT_EQ(Walk(), (QStringList{"1:2", "2:0", "2:1", "x:0", "3:0", "3:0"}));
    EXPECT_EQ(show.State(), sl_stopped);
    EXPECT_EQ(window.ends, 1) << "the information sound, once";
    EXPECT_EQ(window.label, "•");
    EXPECT_FALSE(window.formatHidden);
    EXPECT_FALSE(awake.Requested()) << "the keep-awake request is released";
    EXPECT_FALSE(slideTimer.isActive());
    EXPECT_FALSE(sound.TimerMusicContinue().isActive());
}

// Folder 2 has a 1A list, but no picture in it matches, so the walk passes from folder 1 straight
// to folder 3. The end is announced once.
TEST_F(SlideShow, OnlyThe1APicturesAreShownAndFoldersWithoutAreSkipped) {
    const QString first = Folder("1", 5, {"P1.jpg", "P3.jpg"});
    Folder("2", 3, {"gone.jpg"}); // a 1A list, but none of its pictures here
    Folder("3", 4, {"P2.jpg"});
    Start(first, 0, true);
    EXPECT_TRUE(show.DiaShowOnly1A());
    EXPECT_EQ(Walk(), (QStringList{"1:1", "1:3", "3:2", "3:3"}));
    EXPECT_EQ(show.State(), sl_stopped);
    EXPECT_EQ(window.ends, 1);
}

// Reaching a folder with no 1A list stops the show on 2:0 without calling EndOfPictures.
TEST_F(SlideShow, AFolderWithoutA1AListStopsTheShowOnItsFirstPicture) {
    const QString first = Folder("1", 3, {"P1.jpg"});
    Folder("2", 3);
    Start(first, 0, true);
    EXPECT_EQ(Walk(), (QStringList{"1:1", "2:0"}));
    EXPECT_EQ(show.State(), sl_stopped);
    EXPECT_EQ(window.ends, 0) << "quietly";
}

// Starting on the last picture of folder 1, the first tick enters the empty folder 2, where the
// picture number is -1, and the show stops there without reaching 3.
TEST_F(SlideShow, AnEmptyFolderOnTheWayStopsTheShow) {
    const QString first = Folder("1", 2);
    Folder("2", 0);
    Folder("3", 2);
    Start(first, 1);
    EXPECT_EQ(Walk(), (QStringList{"2:-1"}));
    EXPECT_EQ(show.State(), sl_stopped);
}

TEST_F(SlideShow, EscapeDuringTheWalkEndsTheShow) {
    const QString first = Folder("1", 2);
    Folder("2", 2);
    Start(first, 1);
    // Sets the cancel request during the first step. That step still ends on 1:1, and the show
    // stops.
    window.onMessages = [this] {
        browse.SetCanceling(true);
    };
    EXPECT_EQ(Walk(), (QStringList{"1:1"}));
    EXPECT_EQ(show.State(), sl_stopped);
    EXPECT_EQ(window.ends, 1);
    // A new start clears the request.
    window.onMessages = nullptr;
    show.ActionViewDiashowExecute(false);
    EXPECT_FALSE(browse.Canceling());
    EXPECT_EQ(Walk(1), (QStringList{"2:0"}));
}

// Without Walk, Where shows the position right after the tick. With Shift held the tick leaves the
// picture where it is.
TEST_F(SlideShow, ShiftHeldSkipsTheStep) {
    const QString first = Folder("1", 3);
    Start(first, 0);
    window.shift = true;
    show.TimerSlideShowTimer();
    EXPECT_EQ(Where(), "1:0");
    window.shift = false;
    show.TimerSlideShowTimer();
    EXPECT_EQ(Where(), "1:1");
}

// A file song.mp3 in the folder gives the sound something to play, so the test can check that the
// player follows pause and resume.
TEST_F(SlideShow, SpacePausesAndResumesWithOneStepAtOnce) {
    const QString first = Folder("1", 4);
    WriteAll(first + "song.mp3", "RIFF");
    sound.FolderLoaded(first);
    Start(first, 0);
    EXPECT_EQ(player->mode, TPlayerMode::Playing);
    show.TogglePause();
    EXPECT_EQ(show.State(), sl_Paused);
    EXPECT_EQ(window.label, "||");
    EXPECT_TRUE(window.enterPause);
    EXPECT_EQ(player->mode, TPlayerMode::Paused);
    EXPECT_FALSE(slideTimer.isActive());
    EXPECT_FALSE(awake.Requested());
    EXPECT_GE(window.reloads, 1);
    EXPECT_EQ(Where(), "1:0");
    show.TogglePause();
    EXPECT_EQ(show.State(), sl_playing);
    EXPECT_EQ(Where(), "1:1") << "resuming steps at once";
    EXPECT_EQ(player->mode, TPlayerMode::Playing);
    EXPECT_TRUE(slideTimer.isActive());
    EXPECT_TRUE(awake.Requested());
    // Pausing with Shift held keeps the music.
    window.shift = true;
    show.TogglePause();
    EXPECT_EQ(player->mode, TPlayerMode::Playing);
    window.shift = false;
    // The pause item of the full screen resumes a stopped show as well; Space does not.
    show.SetSlideShowState(sl_stopped);
    show.TogglePause();
    EXPECT_EQ(show.State(), sl_stopped);
    show.MeDiaPauseClick();
    EXPECT_EQ(show.State(), sl_playing);
    show.MeDiaPauseClick();
    EXPECT_EQ(show.State(), sl_Paused);
}

// An empty list gives a notice and no show, though the full screen is still shown. A date-sorted
// list asks first: No keeps the show stopped, Yes starts it.
TEST_F(SlideShow, TheStartAsksAboutAnEmptyOrUnsortedList) {
    const QString empty = Folder("leer", 0);
    browse.SelectFolder(empty);
    show.ActionViewDiashowExecute(false);
    EXPECT_EQ(window.messages, QStringList{"Bilderliste ist leer."});
    EXPECT_EQ(show.State(), sl_stopped);
    EXPECT_EQ(window.fullScreen, 1) << "the full screen shows anyway";

    const QString first = Folder("1", 3);
    browse.SelectFolder(first);
    browse.Sort(TSortCommand::Date);
    window.messages.clear();
    window.answerYes = false;
    show.ActionViewDiashowExecute(false);
    EXPECT_EQ(
        window.messages,
        QStringList{"Die Bilderliste ist momentan nicht aufsteigend nach\rNamen sortiert.\rTrotzdem als "
                    "Diashow zeigen?"});
    EXPECT_EQ(show.State(), sl_stopped);
    window.answerYes = true;
    show.ActionViewDiashowExecute(false);
    EXPECT_EQ(show.State(), sl_playing);
    // Started again while playing: nothing more.
    window.messages.clear();
    show.ActionViewDiashowExecute(false);
    EXPECT_TRUE(window.messages.isEmpty());
    EXPECT_EQ(awake.requests, 1);
}

// Passes only1A as true, yet the album's three entries are all walked, including P0.jpg of folder
// 1, which is not in its 1A list. Where stays on folder 1 because no folder is opened. The last
// tick stays on the last entry and stops the show.
TEST_F(SlideShow, AnAlbumEndsWithItsLastPictureAndIgnoresThe1AList) {
    const QString a = Folder("1", 2, {"P1.jpg"});
    const QString b = Folder("2", 2);
    browse.SelectFolder(a);
    browse.ShowList(sm_Album, {a + "P0.jpg", a + "P1.jpg", b + "P0.jpg"}, "Album", "Album");
    browse.setCurrentPictNr(0);
    show.ActionViewDiashowExecute(true);
    EXPECT_EQ(Walk(), (QStringList{"1:1", "1:2", "1:2"}));
    EXPECT_EQ(show.State(), sl_stopped);
    EXPECT_EQ(browse.ShowMode(), sm_Album) << "no folder was opened";
}
