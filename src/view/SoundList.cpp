/*
 * Holds the background sound titles as two lists, local entries before global ones, with one song
 * number FSongNr counting across both. Both lists come from list files whose lines starting with
 * ':' are taken relative to the base folder; a local path that does not read as a list file
 * instead collects the mp3 and wav files of its folder. FirstSong picks the starting number, and
 * NextSoundFileName moves on, skipping entries whose file cannot be found.
 */
#include "view/SoundList.h"

#include "common/FileNames.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>

namespace lumo {

TSoundList::TSoundList() = default;

QStringList TSoundList::PrepareEntries(const QStringList& lines, const QString& baseDir) {
    // The base folder is meant with its final separator; one chosen by the folder dialog or
    // typed without it must not glue the folder's name to the file's.
    const QString base = IncludeTrailingSeparator(baseDir);
    QStringList entries;
    entries.reserve(lines.size());
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        // Example: with base "/music/", the line ":a.mp3" becomes "/music/a.mp3"; other lines stay
        // as written, and empty lines are dropped.
        entries << (line.startsWith(u':') ? base + line.mid(1) : line);
    }
    return entries;
}

bool TSoundList::ReadListFile(const QString& path, QStringList& into) const {
    if (!QFileInfo(path).isFile())
        return false;
    const std::optional<QStringList> lines = ReadTextFileLines(path);
    if (!lines)
        return false;
    into = PrepareEntries(*lines, FSoundBaseDir);
    return true;
}

void TSoundList::SetFileNameGlobal(const QString& path) {
    QStringList entries;
    if (!ReadListFile(path, entries))
        return;
    FFileNameGlobal = path;
    FGlobalSound = entries;
    // Set to -1 so that the next incrementing NextSoundFileName starts at entry 0.
    FSongNr = -1;
}

void TSoundList::setFileNameLocal(const QString& value) {
    QStringList entries;
    if (ReadListFile(value, entries)) {
        FLocalSound = entries;
        FSongNr = -1;
        return;
    }
    // A path that does not read as a list is taken as a folder: its mp3 and wav files, hidden ones
    // included, become the local list.
    FLocalSound.clear();
    const QString folder = ExtractFilePath(value);
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    for (const char* pattern : {"*.mp3", "*.wav"})
        for (const QString& name :
             dir.entryList({QString::fromLatin1(pattern)}, QDir::Files | QDir::Hidden, QDir::Name))
            FLocalSound << folder + name;
    // A stable sort in locale order merges the two pattern lists, each of which came sorted by
    // name.
    std::stable_sort(FLocalSound.begin(), FLocalSound.end(),
                     [](const QString& a, const QString& b) { return LocaleCompareNames(a, b) < 0; });
}

void TSoundList::FirstSong() {
    if (!FLocalSound.isEmpty()) {
        FSongNr = 0;
        return;
    }
    const int g = int(FGlobalSound.size());
    // The global start is random in [0, g); FRandom, when set, replaces the generator, and its
    // result is clamped to that range. The stored number is one less because the first
    // NextSoundFileName(true) adds one: with g 5 and r 3, FSongNr is 2 and the first title is
    // index 3.
    const int r = g <= 0    ? 0
                  : FRandom ? std::clamp(FRandom(g), 0, g - 1)
                            : QRandomGenerator::global()->bounded(g);
    FSongNr = r - 1;
}

void TSoundList::setSongNr(int value) {
    if (value >= 0 && value < Count())
        FSongNr = value;
}

QString TSoundList::getFileNames(int index, bool withGlobalLocalMarker) const {
    const int l = int(FLocalSound.size());
    if (index >= 0 && index < l)
        return FLocalSound[index] + (withGlobalLocalMarker ? QStringLiteral("L") : QString());
    if (index >= l && index < Count())
        return FGlobalSound[index - l] + (withGlobalLocalMarker ? QStringLiteral("G") : QString());
    return {};
}

QString TSoundList::SoundFilePath(const QString& entry) {
    if (entry.isEmpty())
        return {};
    if (QFileInfo(entry).isFile())
        return entry;
    // Lists written for another system name their folders with backslashes.
    QString slashed = entry;
    slashed.replace(u'\\', u'/');
    if (slashed != entry && QFileInfo(slashed).isFile())
        return slashed;
    return {};
}

int TSoundList::FindPlayable(const QStringList& list, int nr) {
    const int n = int(list.size());
    // Searches from nr to the end, then wraps to the entries before nr; returns -1 when no entry
    // resolves to a file.
    for (int i = std::max(nr, 0); i < n; ++i)
        if (!SoundFilePath(list[i]).isEmpty())
            return i;
    for (int i = 0; i < std::min(nr, n); ++i)
        if (!SoundFilePath(list[i]).isEmpty())
            return i;
    return -1;
}

QString TSoundList::NextSoundFileName0(const QStringList& list, int nr) {
    const int found = FindPlayable(list, nr);
    return found < 0 ? QString() : list[found];
}

QString TSoundList::NextSoundFileName(bool increment) {
    if (increment)
        ++FSongNr;
    // Wraps past the end: with 3 titles, FSongNr 2 incremented to 3 becomes 0.
    if (FSongNr >= Count())
        FSongNr = 0;
    const int l = int(FLocalSound.size());
    if (FSongNr < l) {
        const int found = FindPlayable(FLocalSound, FSongNr);
        if (found >= 0) {
            FSongNr = found;
            return FLocalSound[found];
        }
        // No local title plays: on into the global list from its start.
        const int global = FindPlayable(FGlobalSound, 0);
        if (global >= 0) {
            FSongNr = l + global;
            return FGlobalSound[global];
        }
        return {};
    }
    // A global number searches only the global list, wrapping within it and never back into the
    // local titles.
    const int found = FindPlayable(FGlobalSound, FSongNr - l);
    if (found < 0)
        return {};
    FSongNr = l + found;
    return FGlobalSound[found];
}

} // namespace lumo
