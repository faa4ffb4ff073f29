#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace lumo {

class TExifCollection;

// Where the errors of a cache check go: the background check writes them to its log, a
// check in the foreground shows them.
using TCacheErrorSink = std::function<void(const QString& path, const QString& message)>;

// One lock per cache file: the background check and the program's own changes never
// write over each other's entries.
std::unique_lock<std::mutex> LockCacheFile(const QString& folder);

// Replaces the picture's entry with its current lines, or removes it when the file is gone
// or is no picture the folder listing shows. Throws ELumoError when the picture's metadata
// cannot be read.
void UpdateCacheEntry(TExifCollection& collection, const QString& file);
// The same in the picture's folder cache, saved at once.
void UpdateCacheForFile(const QString& file);
// The same for many files: each folder's cache is read and saved once. The first picture
// whose metadata cannot be read is thrown as ELumoError after all others were done.
void UpdateCacheForFiles(const QStringList& files);
// Makes and saves the cache of a folder that has none.
std::unique_ptr<TExifCollection> BuildFolderCache(const QString& folder);
// Brings a folder's cache up to date: entries of vanished pictures go, stale and missing
// ones are read anew. `stop` (may be null) ends the check early; errors go to `onError`.
void CheckFolderCache(const QString& folder, const std::atomic<bool>* stop, const TCacheErrorSink& onError);
// After a folder was opened: the cache is checked when the folder has pictures, otherwise
// its file is deleted.
void UpdateExifCollection(const QString& folder, bool hasPictures, const TCacheErrorSink& onError);

// The background check's error log "ExifLog.txt" in the album folder.
class TExifLog {
public:
    explicit TExifLog(QString albumFolder);
    void Reset(); // deletes the file
    void Add(const QString& path, const QString& message);
    QString FileName() const;

private:
    QString FFolder;
    std::mutex FMutex;
};

} // namespace lumo
