/*
 * Tests TSoundList, which joins a local list with a global list file into one numbered run of
 * titles, local titles first. The local list is read from a folder's list file or, when that file
 * is absent, made from the folder's own sound files. Each test writes sound files and list files
 * into a temporary folder. With L local titles, position i below L is local title i and position L
 * + j is global title j; -1 means before the first title. The tests cover reading list lines,
 * which calls keep or reset the position, the search for the next existing title, the choice of
 * the first song, and path lookup.
 */
#include "view/SoundList.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

class SoundList : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The trailing slash lets root + relative form full paths directly.
    QString root = dir.path() + u'/';
    TSoundList list;

    // A sound file (its content does not matter to the list).
    QString Song(const QString& relative) {
        const QString path = root + relative;
        QDir().mkpath(ExtractFolder(path));
        WriteAll(path, "RIFF");
        return path;
    }
    QString ListFile(const QString& relative, const QByteArray& text) {
        const QString path = root + relative;
        QDir().mkpath(ExtractFolder(path));
        WriteAll(path, text);
        return path;
    }
    // Keeps the final slash. A path without any slash gives an empty folder, because lastIndexOf
    // returns -1.
    static QString ExtractFolder(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }
    // Local songs a, b and global songs x, y, z, all present.
    void TwoLocalThreeGlobal() {
        const QString a = Song("folder/a.mp3"), b = Song("folder/b.mp3");
        Song("music/x.mp3");
        Song("music/y.mp3");
        Song("music/z.mp3");
        list.setFileNameLocal(root + "folder/bgsound.txt");
        list.SetFileNameGlobal(
            ListFile("base/bgsound.txt",
                     (root + "music/x.mp3\n" + root + "music/y.mp3\n" + root + "music/z.mp3\n").toUtf8()));
        ASSERT_EQ(list.LocalSound(), (QStringList{a, b}));
        ASSERT_EQ(list.Count(), 5);
    }
};

} // namespace

// Only the .mp3 and .WAV files are taken; the .ogg file and the folder named e.mp3 are not. The
// sort ignores case, so C comes after b. getFileNames with true returns the path with an L after
// it. Index 3, past the last entry, and index -1 both give an empty string.
TEST_F(SoundList, AFolderWithoutListFileGivesItsSoundFilesSortedIgnoringCase) {
    Song("folder/b.WAV");
    Song("folder/a.mp3");
    Song("folder/C.mp3");
    Song("folder/d.ogg");
    QDir().mkpath(root + "folder/e.mp3"); // a folder, not a file
    list.setFileNameLocal(root + "folder/bgsound.txt");
    const QString f = root + "folder/";
    EXPECT_EQ(list.LocalSound(), (QStringList{f + "a.mp3", f + "b.WAV", f + "C.mp3"}));
    EXPECT_EQ(list.getFileNames(1, true), f + "b.WAVL");
    EXPECT_EQ(list.getFileNames(1, false), f + "b.WAV");
    EXPECT_EQ(list.getFileNames(3, true), QString()) << "beyond the list";
    EXPECT_EQ(list.getFileNames(-1, false), QString());
}

TEST_F(SoundList, ListFileLinesBecomeEntries) {
    const struct {
        const char* name;
        QByteArray text;
        QString base;
        QStringList entries;
    } cases[] = {
        {"an empty line between two entries",
         "/m/one.mp3\r\n\r\n/m/two.mp3\r\n",
         "",
         {"/m/one.mp3", "/m/two.mp3"}},
        {"the base folder in place of the colon, as stored",
         ":Jazz\\Take1.mp3\n",
         "D:\\Musik\\",
         {"D:\\Musik\\Jazz\\Take1.mp3"}},
        {"an empty base folder leaves a relative path", ":x.mp3\n", "", {"x.mp3"}},
        {"a base folder stored without its final separator (as the folder chooser gives it) gets one",
         ":x.mp3\n",
         "/daten/Hintergrund",
         {"/daten/Hintergrund/x.mp3"}},
        {"a colon inside a line stays", "C:/a:b.mp3\n", "/base/", {"C:/a:b.mp3"}},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF/m/Lieder/\xC3\xBC"
         "ber.mp3\n",
         "",
         {QStringLiteral("/m/Lieder/über.mp3")}},
        {"no mark: the 8-bit code page",
         "/m/\xFC"
         "ber.mp3\n",
         "",
         {QStringLiteral("/m/über.mp3")}},
    };
    // Each case is read once as the global file and once as the local file, into a fresh list, so
    // nothing carries over from the previous case.
    for (const auto& c : cases) {
        TSoundList l;
        l.SetSoundBaseDir(c.base);
        l.SetFileNameGlobal(ListFile("global/bgsound.txt", c.text));
        EXPECT_EQ(l.GlobalSound(), c.entries) << c.name;
        l.setFileNameLocal(ListFile("local/bgsound.txt", c.text));
        EXPECT_EQ(l.LocalSound(), c.entries) << c.name;
    }
}

// setSongNr ignores 5 (with five titles, one past the end) and -1. Scanning the folder again keeps
// the position. Reading a list file resets it to -1. A global file that does not exist keeps both
// the position and the three old global entries.
TEST_F(SoundList, ReadingAListFileStartsOverScanningAFolderKeepsThePosition) {
    TwoLocalThreeGlobal();
    list.setSongNr(3);
    EXPECT_EQ(list.SongNr(), 3);
    list.setSongNr(5);
    EXPECT_EQ(list.SongNr(), 3) << "beyond the list: unchanged";
    list.setSongNr(-1);
    EXPECT_EQ(list.SongNr(), 3);
    list.setFileNameLocal(root + "folder/bgsound.txt");
    EXPECT_EQ(list.SongNr(), 3) << "a folder scan keeps the position";
    list.SetFileNameGlobal(root + "base/bgsound.txt");
    EXPECT_EQ(list.SongNr(), -1) << "a list file read";
    list.setSongNr(2);
    list.SetFileNameGlobal(root + "nowhere/bgsound.txt");
    EXPECT_EQ(list.SongNr(), 2) << "a missing global file changes nothing";
    EXPECT_EQ(list.GlobalSound().size(), 3);
    list.setFileNameLocal(ListFile("folder/bgsound.txt", (root + "music/z.mp3").toUtf8()));
    EXPECT_EQ(list.SongNr(), -1);
    EXPECT_EQ(list.LocalSound(), QStringList{root + "music/z.mp3"});
}

// With true the position is advanced before the title is read, so from -1 the first call gives a.
// From 4, the last position, it wraps to 0. With false the title at the current position is
// returned, for example y at 3.
TEST_F(SoundList, TitlesFollowInOrderAndWrapAround) {
    TwoLocalThreeGlobal();
    const QString a = root + "folder/a.mp3", b = root + "folder/b.mp3";
    const QString x = root + "music/x.mp3", y = root + "music/y.mp3", z = root + "music/z.mp3";
    QStringList played;
    for (int i = 0; i < 7; ++i)
        played << list.NextSoundFileName(true);
    EXPECT_EQ(played, (QStringList{a, b, x, y, z, a, b}));

    list.setSongNr(4);
    EXPECT_EQ(list.NextSoundFileName(true), a) << "from the last title on to the first local one";
    EXPECT_EQ(list.SongNr(), 0);
    list.setSongNr(3);
    EXPECT_EQ(list.NextSoundFileName(false), y) << "without increment the title itself";
    EXPECT_EQ(list.SongNr(), 3);
}

// From 2 the increment reaches 3, where y is missing, so z at 4 follows. With y and z gone, the
// step from 3 to 4 wraps to x at 2, the start of the global list. With no local file left,
// position 0 finds nothing locally and takes x at 2 + 0. With nothing left at all, the result is
// empty and the position stays at 3, where the increment put it.
TEST_F(SoundList, MissingFilesArePassedOverWithinTheirList) {
    TwoLocalThreeGlobal();
    const QString x = root + "music/x.mp3", z = root + "music/z.mp3";
    QFile::remove(root + "music/y.mp3");
    list.setSongNr(2);
    EXPECT_EQ(list.NextSoundFileName(true), z) << "y is missing";
    EXPECT_EQ(list.SongNr(), 4);
    // Global titles wrap round their own list: from z back to x, not into the local list.
    QFile::remove(z);
    list.setSongNr(3);
    EXPECT_EQ(list.NextSoundFileName(true), x);
    EXPECT_EQ(list.SongNr(), 2);

    // Every local file gone: the global list from its start.
    QFile::remove(root + "folder/a.mp3");
    QFile::remove(root + "folder/b.mp3");
    list.setSongNr(0);
    EXPECT_EQ(list.NextSoundFileName(false), x);
    EXPECT_EQ(list.SongNr(), 2) << "L + its position";

    // Nothing playable at all: empty, the position as the increment left it.
    QFile::remove(x);
    list.setSongNr(2);
    EXPECT_EQ(list.NextSoundFileName(true), QString());
    EXPECT_EQ(list.SongNr(), 3);
}

// Searches from the given index through one list, wrapping round at most once. Index 1 is missing,
// so c follows. Index 3 is a folder, so the search wraps to a. The out-of-range indexes -4 and 9
// also give a. A list whose only entry is missing, or an empty list, gives an empty string.
TEST_F(SoundList, SearchingOneListWrapsRoundItOnce) {
    const QString a = Song("s/a.mp3"), c = Song("s/c.mp3");
    const QStringList entries{a, root + "s/missing.mp3", c, root + "s"};
    EXPECT_EQ(TSoundList::NextSoundFileName0(entries, 0), a);
    EXPECT_EQ(TSoundList::NextSoundFileName0(entries, 1), c);
    EXPECT_EQ(TSoundList::NextSoundFileName0(entries, 3), a) << "a folder is no title; wrapped to the start";
    EXPECT_EQ(TSoundList::NextSoundFileName0(entries, -4), a);
    EXPECT_EQ(TSoundList::NextSoundFileName0(entries, 9), a);
    EXPECT_EQ(TSoundList::NextSoundFileName0({root + "gone.mp3"}, 0), QString());
    EXPECT_EQ(TSoundList::NextSoundFileName0({}, 0), QString());
}

// When there are local titles, FirstSong sets position 0 whatever the random source returns. With
// only global titles, the random source is asked for a number below the count, 3, and the position
// becomes that number minus 1. For example, r = 0 gives -1, and the next title without increment
// is then global title 0.
TEST_F(SoundList, TheFirstSongIsTheFirstLocalOneElseARandomGlobalOne) {
    TwoLocalThreeGlobal();
    list.SetRandom([](int) { return 2; });
    list.FirstSong();
    EXPECT_EQ(list.SongNr(), 0);

    TSoundList global;
    global.SetFileNameGlobal(root + "base/bgsound.txt");
    int asked = -1;
    for (int r = 0; r < 3; ++r) {
        global.SetRandom([&](int n) {
            asked = n;
            return r;
        });
        global.FirstSong();
        EXPECT_EQ(asked, 3);
        EXPECT_EQ(global.SongNr(), r - 1);
        // The show then starts at max(r - 1, 0).
        EXPECT_EQ(global.NextSoundFileName(false), global.GlobalSound()[std::max(r - 1, 0)]) << r;
    }
    // The program's own random source stays within the list.
    TSoundList own;
    own.SetFileNameGlobal(root + "base/bgsound.txt");
    for (int i = 0; i < 50; ++i) {
        own.FirstSong();
        ASSERT_GE(own.SongNr(), -1);
        ASSERT_LE(own.SongNr(), 1);
    }
    // One global title: -1, and it plays.
    TSoundList one;
    one.SetFileNameGlobal(ListFile("one/bgsound.txt", (root + "music/x.mp3").toUtf8()));
    one.FirstSong();
    EXPECT_EQ(one.SongNr(), -1);
    EXPECT_EQ(one.NextSoundFileName(false), root + "music/x.mp3");
    // No titles at all.
    TSoundList none;
    none.FirstSong();
    EXPECT_EQ(none.SongNr(), -1);
    EXPECT_EQ(none.NextSoundFileName(true), QString());
}

// A path written with backslashes resolves to the existing file with forward slashes. A path that
// names a folder gives an empty string.
TEST_F(SoundList, EntriesWrittenWithBackslashesAreFound) {
    const QString song = Song("m/Jazz/Take1.mp3");
    const QString written = root + "m\\Jazz\\Take1.mp3";
    EXPECT_EQ(TSoundList::SoundFilePath(written), song);
    EXPECT_EQ(TSoundList::SoundFilePath(song), song);
    EXPECT_EQ(TSoundList::SoundFilePath(root + "m"), QString()) << "a folder";
}
