#include "metadata/MetadataCache.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFiles.h"
#include "metadata/ExifCollection.h"
#include "metadata/MetadataLines.h"

#include <QFile>
#include <QFileInfo>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace lumo {

std::unique_lock<std::mutex> LockCacheFile(const QString& folder) {
    static std::mutex registryMutex;
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    const QString key = QFileInfo(TExifCollection::FileNameFor(folder)).absoluteFilePath();
    std::mutex* m;
    {
        std::lock_guard guard(registryMutex);
        auto& slot = locks[key];
        if (!slot)
            slot = std::make_unique<std::mutex>();
        m = slot.get();
    }
    return std::unique_lock<std::mutex>(*m);
}

void UpdateCacheEntry(TExifCollection& collection, const QString& file) {
    const QString name = ExtractFileName(file);
    if (!QFileInfo(file).isFile() || !IsListedPictureName(name)) {
        collection.RemoveEntry(name);
        return;
    }
    collection.PutEntry(name, ReadPictureMetadataLines(file));
}

void UpdateCacheForFile(const QString& file) {
    const QString folder = ExtractFilePath(file);
    auto lock = LockCacheFile(folder);
    TExifCollection collection(folder);
    UpdateCacheEntry(collection, file);
    collection.Save();
}

void UpdateCacheForFiles(const QStringList& files) {
    std::map<QString, QStringList> byFolder;
    for (const QString& file : files)
        byFolder[ExtractFilePath(file)] << file;
    std::optional<ELumoError> first;
    for (const auto& [folder, inFolder] : byFolder) {
        auto lock = LockCacheFile(folder);
        TExifCollection collection(folder);
        for (const QString& file : inFolder) {
            try {
                UpdateCacheEntry(collection, file);
            } catch (const ELumoError& e) {
                if (!first)
                    first = e;
            }
        }
        collection.Save();
    }
    if (first)
        throw *first;
}

std::unique_ptr<TExifCollection> BuildFolderCache(const QString& folder) {
    const QString dir = IncludeTrailingSeparator(folder);
    auto lock = LockCacheFile(dir);
    // What the old file held is replaced anyway, so its damaged lines are no news.
    auto collection = std::make_unique<TExifCollection>(dir, &TIni::IgnoreOnErrorEncoding);
    collection->Clear();
    for (const TPictureFileInfo& f : ListPictureFiles(dir)) {
        try {
            UpdateCacheEntry(*collection, dir + f.name);
        } catch (const ELumoError&) {
            // A picture whose metadata cannot be read is listed without values.
            collection->PutEntry(f.name, PictureMetadataLines(dir + f.name, nullptr));
        }
    }
    collection->SaveToFile(collection->FileName(), TIniEncoding::UTF8);
    return collection;
}

void CheckFolderCache(const QString& folder, const std::atomic<bool>* stop, const TCacheErrorSink& onError) {
    const QString dir = IncludeTrailingSeparator(folder);
    const auto stopped = [stop] {
        return stop && stop->load();
    };
    const std::vector<TPictureFileInfo> files = ListPictureFiles(dir);
    std::unordered_map<QString, const TPictureFileInfo*> byName;
    for (const auto& f : files)
        byName.emplace(f.name, &f);

    // Which entries go and which pictures must be read, decided under the lock. The entries
    // as they were then tell later whether another writer renewed them meanwhile.
    // A damaged cache file is reported where the other errors of this check go; the next
    // save writes it clean.
    const TEncodingErrorHandler encodingError = [&onError](TIni& cache, int lineNr) {
        if (onError)
            onError(cache.FileName(), TIni::EncodingErrorText(cache.FileName(), lineNr));
    };
    QStringList toRead;
    std::unordered_map<QString, QString> snapshot;
    {
        auto lock = LockCacheFile(dir);
        TExifCollection collection(dir, encodingError);
        std::set<QString> seen;
        for (int i = collection.Count() - 1; i >= 0; --i) {
            if (stopped())
                return; // what changed so far is saved with the collection
            const QString section = collection.getSectionNames(i);
            if (!section.startsWith(u'P'))
                continue;
            const QString name = section.mid(2);
            const auto it = byName.find(name);
            if (it == byName.end()) {
                collection.ClearSection(section);
                continue;
            }
            seen.insert(name);
            const QString stamp = collection.getsections(i).getString(u"TS");
            if (stamp != WindowsFileTimeText(it->second->lastModified)) {
                toRead << name;
                snapshot.emplace(name, collection.getsections(i).GetSectionText());
            }
        }
        for (const auto& f : files)
            if (!seen.count(f.name))
                toRead << f.name;
    }
    if (toRead.isEmpty())
        return;

    // Reading pictures is the slow part; it runs without holding the cache.
    std::vector<std::pair<QString, QStringList>> entries;
    for (const QString& name : toRead) {
        if (stopped())
            break;
        try {
            entries.emplace_back(name, ReadPictureMetadataLines(dir + name));
        } catch (const ELumoError& e) {
            if (onError)
                onError(dir + name, e.Message());
            // A picture new to the cache is listed without values, as when the cache is
            // built, so it is not read and reported again at every check; one that had an
            // entry keeps it.
            if (!snapshot.count(name))
                entries.emplace_back(name, PictureMetadataLines(dir + name, nullptr));
        }
    }

    // Merged into the cache as it is now: an entry another writer renewed meanwhile stays,
    // ours is taken only where nobody else touched it and the picture is still as read.
    auto lock = LockCacheFile(dir);
    TExifCollection collection(dir, encodingError);
    for (const auto& [name, lines] : entries) {
        const TIniSection* now = collection.getSectionByName(TExifCollection::SectionFor(name));
        const auto before = snapshot.find(name);
        const bool untouched =
            before == snapshot.end() ? now == nullptr : (now && now->GetSectionText() == before->second);
        if (!untouched)
            continue;
        const QString current = FileTimeStampText(dir + name);
        if (!current.isEmpty() && !lines.isEmpty() && lines.back() == QStringLiteral("TS=") + current)
            collection.PutEntry(name, lines);
    }
}

void UpdateExifCollection(const QString& folder, bool hasPictures, const TCacheErrorSink& onError) {
    if (hasPictures) {
        CheckFolderCache(folder, nullptr, onError);
        return;
    }
    auto lock = LockCacheFile(folder);
    QFile::remove(TExifCollection::FileNameFor(folder));
}

TExifLog::TExifLog(QString albumFolder) : FFolder(IncludeTrailingSeparator(albumFolder)) {}

QString TExifLog::FileName() const {
    return FFolder + QStringLiteral("ExifLog.txt");
}

void TExifLog::Reset() {
    std::lock_guard guard(FMutex);
    QFile::remove(FileName());
}

void TExifLog::Add(const QString& path, const QString& message) {
    std::lock_guard guard(FMutex);
    QFile f(FileName());
    const bool isNew = !f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    if (isNew)
        f.write("\xEF\xBB\xBF");
    QString m = message;
    m.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    f.write((NativePath(path) + QStringLiteral(" \t") + m + QStringLiteral("\r\n")).toUtf8());
}

} // namespace lumo
