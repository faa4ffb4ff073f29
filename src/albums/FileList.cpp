/*
 * Keeps an album's paths in one vector sorted by Compare, so CaselessRange finds the block of
 * entries equal with case ignored by binary search and a short scan. IndexOf, Add and RemoveAll
 * work inside that block, and the disk is consulted only when Add meets a case variant.
 */
#include "albums/FileList.h"

#include "common/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace lumo {

namespace {

// The name stands in its folder's listing with exactly this spelling.
bool ListedExactly(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    // contains compares case-sensitively, so a spelling that only a case-ignoring lookup finds
    // fails here.
    return QDir(ExtractFilePath(path))
        .entryList(QDir::Files | QDir::Hidden | QDir::System)
        .contains(ExtractFileName(path));
}

// Two spellings that differ only in case are two pictures only where the file system
// keeps both as separate files.
bool DistinctFiles(const QString& a, const QString& b) {
    return ListedExactly(a) && ListedExactly(b);
}

} // namespace

// Example: "A.jpg" and "a.jpg" are equal with case ignored, then the exact comparison puts "A.jpg"
// first because 'A' sorts before 'a'.
int TFileList::Compare(QStringView a, QStringView b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    if (c != 0)
        return c;
    return a.compare(b, Qt::CaseSensitive);
}

std::pair<size_t, size_t> TFileList::CaselessRange(QStringView fileName) const {
    // Requires FItems sorted by Compare, whose first key is this same case-ignoring order.
    const auto lower =
        std::lower_bound(FItems.begin(), FItems.end(), fileName, [](const QString& e, QStringView f) {
            return e.compare(f, Qt::CaseInsensitive) < 0;
        });
    auto upper = lower;
    while (upper != FItems.end() && upper->compare(fileName, Qt::CaseInsensitive) == 0)
        ++upper;
    return {static_cast<size_t>(lower - FItems.begin()), static_cast<size_t>(upper - FItems.begin())};
}

int TFileList::IndexOf(QStringView fileName) const {
    const auto [lower, upper] = CaselessRange(fileName);
    if (lower == upper)
        return -1;
    for (size_t i = lower; i < upper; ++i)
        if (FItems[i] == fileName)
            return static_cast<int>(i);
    return static_cast<int>(lower);
}

bool TFileList::Add(const QString& fileName) {
    const auto [lower, upper] = CaselessRange(fileName);
    // An exact duplicate, or a case variant that is not a separate file beside it on disk, counts
    // as the same picture.
    for (size_t i = lower; i < upper; ++i)
        if (FItems[i] == fileName || !DistinctFiles(FItems[i], fileName))
            return false;
    size_t at = lower;
    // Within the caseless block the new name takes its place by exact spelling, keeping the
    // Compare order.
    while (at < upper && Compare(FItems[at], fileName) < 0)
        ++at;
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), fileName);
    return true;
}

bool TFileList::Remove(QStringView fileName) {
    const int i = IndexOf(fileName);
    if (i < 0)
        return false;
    RemoveAt(i);
    return true;
}

int TFileList::RemoveAll(QStringView fileName) {
    const auto [lower, upper] = CaselessRange(fileName);
    for (size_t i = lower; i < upper; ++i) {
        if (FItems[i] == fileName) {
            RemoveAt(static_cast<int>(i));
            return 1;
        }
    }
    // No exact spelling: the whole caseless block goes; an empty block removes nothing and returns
    // 0.
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(lower),
                 FItems.begin() + static_cast<std::ptrdiff_t>(upper));
    return static_cast<int>(upper - lower);
}

void TFileList::IntersectWith(const TFileList& other) {
    // Contains falls back to case-ignoring matches, so "X.JPG" stays when other holds "x.jpg"; the
    // order is kept.
    std::erase_if(FItems, [&other](const QString& e) { return !other.Contains(e); });
}

} // namespace lumo
