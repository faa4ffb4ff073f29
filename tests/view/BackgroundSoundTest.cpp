/*
 * Exercises the background music of a slide show against a fake player that records every command
 * it gets. The fixture writes two local and three global titles into a temporary directory, along
 * with a bgsound.txt that lists the global ones. It then calls SetSoundBaseDir and FolderLoaded on
 * them, and only after that installs a notice collector. The tests drive the show through
 * StartShow, the continue timer, NextSong and PlayTitle. Each one compares the fake's last call,
 * or its whole call list, with the expected play, stop and close sequence.
 */
#include "view/BackgroundSound.h"

#include "FakeSoundPlayer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Two local titles (a, b in the folder) and three global ones (x, y, z in the album folder's
// list), played by a fake player.
class Music : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/folder/");
    QString album = dir.path() + QStringLiteral("/album/");
    // Kept only to steer and inspect the fake: sound owns it through the unique_ptr and deletes
    // it. The pointer must be declared before sound so that it is already set when sound is built.
    TFakeSoundPlayer* player = new TFakeSoundPlayer;
    TBackgroundSound sound{std::unique_ptr<TSoundPlayer>(player)};
    QStringList notices;

    Music() {
        QDir().mkpath(folder);
        QDir().mkpath(album);
        for (const char* name : {"a.mp3", "b.wav"})
            WriteAll(folder + QString::fromLatin1(name), "RIFF");
        for (const char* name : {"x.mp3", "y.mp3", "z.mp3"})
            WriteAll(album + QString::fromLatin1(name), "RIFF");
        // Each colon entry names a file relative to the base folder given to SetSoundBaseDir. The
        // last test shows this: the same kind of line resolves against another folder.
        WriteAll(album + QStringLiteral("bgsound.txt"), ":x.mp3\r\n:y.mp3\r\n:z.mp3\r\n");
        // The first argument is the folder the colon entries resolve against, and the second is
        // the one bgsound.txt is read from. Here they are the same;
        // ANewBaseFolderReadsTheGlobalListAgain separates them.
        sound.SetSoundBaseDir(album, album);
        sound.FolderLoaded(folder);
        sound.SetNotice([this](const QString& text) { notices << text; });
    }
    // Gives an empty string when the player has had no call yet, so a check before any play fails
    // plainly instead of reading past the end.
    QString Played() const { return player->calls.isEmpty() ? QString() : player->calls.last(); }
};

} // namespace

TEST_F(Music, TheOptionsListShowsMarkerAndFileName) {
    // Local titles come first with the L marker, then global ones with G, each in the order given,
    // which makes the indexes 0 to 4 used by the later tests.
    EXPECT_EQ(sound.Titles(), (QStringList{"L a.mp3", "L b.wav", "G x.mp3", "G y.mp3", "G z.mp3"}));
}

TEST_F(Music, AShowStartsWithTheFirstLocalTitleAndTheTimerFollowsEachEnd) {
    sound.StartShow();
    EXPECT_EQ(Played(), "play " + folder + "a.mp3");
    // Playing on: nothing happens.
    player->position = 500;
    // Position 500 of a length of 1000 is not the end, so the timer leaves the title playing.
    sound.TimerMusicContinueTimer();
    EXPECT_EQ(Played(), "play " + folder + "a.mp3");
    // At its end (position = length) the next title follows.
    player->position = player->length;
    sound.TimerMusicContinueTimer();
    EXPECT_EQ(Played(), "play " + folder + "b.wav");
    // A stopped player at its end, too; one not ready does not count.
    player->mode = TPlayerMode::Stopped;
    player->position = player->length;
    sound.TimerMusicContinueTimer();
    EXPECT_EQ(Played(), "play " + album + "x.mp3");
    // A player that is not ready has position and length both 0, which equal each other, yet this
    // does not count as an end and nothing new is played.
    player->mode = TPlayerMode::NotReady;
    player->position = player->length = 0;
    sound.TimerMusicContinueTimer();
    EXPECT_EQ(Played(), "play " + album + "x.mp3");
    // With 2 local and 3 global titles at number 4 the next is the first local one.
    sound.SoundList().setSongNr(4);
    sound.NextSong(true);
    EXPECT_EQ(Played(), "play " + folder + "a.mp3");
    EXPECT_EQ(sound.SoundList().SongNr(), 0);
}

TEST_F(Music, NothingPlayableStopsAndClosesThePlayer) {
    sound.StartShow();
    for (const char* name : {"folder/a.mp3", "folder/b.wav", "album/x.mp3", "album/y.mp3", "album/z.mp3"})
        QFile::remove(dir.path() + u'/' + QString::fromLatin1(name));
    // Cleared so that only the commands caused by the NextSong below are compared.
    player->calls.clear();
    sound.NextSong(true);
    // With every file gone, NextSong stops and closes the player instead of playing; no notice is
    // given for this case.
    EXPECT_EQ(player->calls, (QStringList{"stop", "close"}));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(Music, PauseResumeAndTheEndOfAShow) {
    sound.StartShow();
    // Started by hand so that StopShow's stopping of the timer can be seen below.
    sound.TimerMusicContinue().start();
    sound.PauseShow();
    EXPECT_EQ(player->mode, TPlayerMode::Paused);
    sound.ResumeShow();
    EXPECT_EQ(player->mode, TPlayerMode::Playing);
    player->calls.clear();
    sound.StopShow();
    EXPECT_EQ(player->calls, (QStringList{"stop", "close"}));
    EXPECT_FALSE(sound.TimerMusicContinue().isActive());
    // A show that starts while a title plays stops and closes it first.
    player->mode = TPlayerMode::Playing;
    player->calls.clear();
    sound.StartShow();
    EXPECT_EQ(player->calls, (QStringList{"stop", "close", "play " + folder + "a.mp3"}));
}

TEST_F(Music, WithoutSoundItSaysSoOnceAndPlaysNothing) {
    player->available = false;
    sound.StartShow();
    sound.NextSong(true);
    sound.PlayTitle(3, true);
    // Three calls that each want sound produce exactly one notice.
    EXPECT_EQ(notices, QStringList{QStringLiteral(
                           "Es ist keine Tonausgabe verfügbar.\rDie Dia-Show läuft ohne Hintergrundmusik.")});
    for (const QString& call : player->calls)
        EXPECT_FALSE(call.startsWith("play")) << call.toStdString();
}

TEST_F(Music, ADoubleClickedTitlePlaysAtOnceAndOnlyAShowGoesOnFromIt) {
    // Index 3 is y.mp3: indexes 0 and 1 are local, and 2 to 4 are x, y and z. False plays the
    // title without starting the continue timer.
    sound.PlayTitle(3, false);
    EXPECT_EQ(Played(), "play " + album + "y.mp3");
    EXPECT_EQ(sound.SoundList().SongNr(), 3);
    EXPECT_FALSE(sound.TimerMusicContinue().isActive()) << "no show: no title follows";
    sound.PlayTitle(1, true);
    EXPECT_EQ(player->calls.mid(player->calls.size() - 3),
              (QStringList{"stop", "close", "play " + folder + "b.wav"}));
    EXPECT_TRUE(sound.TimerMusicContinue().isActive());
    // A title whose file is gone: the player plays the file it had.
    QFile::remove(album + "z.mp3");
    // Index 4 is z.mp3, just removed; the fake records a PlayAgain of its current file instead of
    // a new play.
    sound.PlayTitle(4, false);
    EXPECT_EQ(Played(), "again");
}

TEST_F(Music, ANewBaseFolderReadsTheGlobalListAgain) {
    const QString other = dir.path() + QStringLiteral("/other/");
    QDir().mkpath(other);
    WriteAll(other + QStringLiteral("w.mp3"), "RIFF");
    WriteAll(album + QStringLiteral("bgsound.txt"), ":w.mp3\r\n");
    sound.SetSoundBaseDir(other, album);
    // The entry w.mp3 from the album's list file resolves against the new base folder, other.
    EXPECT_EQ(sound.SoundList().GlobalSound(), QStringList{other + "w.mp3"});
}
