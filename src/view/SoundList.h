#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace lumo {

// The background sound's titles: the local list of the folder on display (its "bgsound.txt",
// else its own ".mp3" and ".wav" files) and the global list of the album folder (its
// "bgsound.txt"), and the number of the current title.
//
// Both lists count as one: with L local and G global entries, numbers 0 .. L-1 are the local
// entries and L .. L+G-1 the global ones, in order. Entries are texts as the list files give
// them; one that names no file stays and is passed over when a title is chosen.
class TSoundList {
public:
    TSoundList();

    // The folder an entry beginning with ":" is written relative to ("Opt"/"SndBaseDir"); it
    // is put in place of the ":" exactly as stored, so it ends with its separator.
    const QString& SoundBaseDir() const { return FSoundBaseDir; }
    void SetSoundBaseDir(const QString& folder) { FSoundBaseDir = folder; }

    // The global list file: when it exists, its entries replace the global list and the
    // position goes back to "no title yet". When it does not, the previous list stays.
    void SetFileNameGlobal(const QString& path);
    const QString& FileNameGlobal() const { return FFileNameGlobal; }
    // A folder's list file ("bgsound.txt" in it): when it exists, its entries replace the local
    // list and the position goes back to "no title yet". Otherwise the local list becomes the
    // ".mp3" and ".wav" files of the file's folder (either letter case), sorted by name
    // ignoring case, and the position stays.
    void setFileNameLocal(const QString& value);

    // The first title of a show: the first local one; without local titles a random global
    // one, so the next choice starts at max(Random(G) - 1, 0).
    void FirstSong();
    int SongNr() const { return FSongNr; }
    // Sets the position when it is a number of the list; otherwise nothing.
    void setSongNr(int value);

    // The entry with that number, with "L" or "G" appended when `withGlobalLocalMarker`;
    // empty beyond the list.
    QString getFileNames(int index, bool withGlobalLocalMarker) const;
    int Count() const { return int(FLocalSound.size() + FGlobalSound.size()); }
    const QStringList& LocalSound() const { return FLocalSound; }
    const QStringList& GlobalSound() const { return FGlobalSound; }

    // The next title to play: one on with `increment`, wrapping to 0 past the end; the first
    // entry from there that names a file, searched round its own list (and, from the local
    // list, on into the global list from its start). The position becomes the title's. Empty
    // when no entry of the lists searched names a file; the position then stays where the
    // increment left it.
    QString NextSoundFileName(bool increment);
    // The first entry of `list` from position `nr` to the end, then from the start to before
    // `nr`, that names a file; empty when none does.
    static QString NextSoundFileName0(const QStringList& list, int nr);

    // The entry as a path on this system: the entry when it names a file, else the entry
    // with backslashes as separators if that names one; empty when neither is a file.
    static QString SoundFilePath(const QString& entry);
    // The lines of a list file as entries: empty lines dropped, a leading ":" replaced by
    // the base folder.
    static QStringList PrepareEntries(const QStringList& lines, const QString& baseDir);

    // The random source of FirstSong: a number 0 .. n-1, 0 for n = 0 (tests give their own).
    void SetRandom(std::function<int(int)> random) { FRandom = std::move(random); }

private:
    static int FindPlayable(const QStringList& list, int nr);
    bool ReadListFile(const QString& path, QStringList& into) const;

    QStringList FGlobalSound;
    QStringList FLocalSound;
    QString FFileNameGlobal;
    QString FSoundBaseDir;
    int FSongNr = -1; // -1: no title chosen yet, the next increment gives title 0
    std::function<int(int)> FRandom;
};

} // namespace lumo
