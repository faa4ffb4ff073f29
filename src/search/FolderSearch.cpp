#include "search/FolderSearch.h"

#include "common/Errors.h"
#include "common/FolderWalk.h"
#include "metadata/ExifCollection.h"
#include "metadata/MetadataCache.h"
#include "search/CacheScan.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "settings/Ini.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace lumo {

namespace {

bool HasCache(const QString& folder) {
    const QString file = TExifCollection::FileNameFor(folder);
    return QFileInfo::exists(file) || QFileInfo::exists(MirrorPath(file));
}

std::unique_ptr<TExifCollection> LoadOrBuildCache(const QString& folder) {
    if (!HasCache(folder))
        return BuildFolderCache(folder);
    auto lock = LockCacheFile(folder);
    return std::make_unique<TExifCollection>(folder);
}

// Matches a folder's cache file straight from its bytes; nothing when the folder has no such
// file or it is not in the plain form (the slow way then applies). The bytes go into the
// worker's own buffer, which keeps its memory from file to file.
std::optional<QStringList> MatchFolderFast(const QString& folder, TOperand& condition, QByteArray& buffer) {
    auto lock = LockCacheFile(folder);
    QFile f(TExifCollection::FileNameFor(folder));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = f.size();
    if (buffer.capacity() < size)
        buffer.reserve(size + size / 4);
    buffer.resize(size);
    if (f.read(buffer.data(), size) != size)
        return std::nullopt;
    return MatchingCacheRecords(buffer, condition, folder);
}

// What a worker found in one folder.
struct TFolderResult {
    std::optional<QStringList> names; // nothing: the slow way applies
    QString error;
    bool done = false;
};

// The folders known so far and what the workers made of them; shared under `mutex`. Only
// the calling thread adds folders.
struct TSharedWork {
    std::mutex mutex;
    std::condition_variable moreWork;   // a folder was added, the walk ended, or stop
    std::condition_variable folderDone; // a worker finished a folder
    std::deque<QString> folders;
    std::deque<TFolderResult> results;
    size_t next = 0;             // the next folder nobody has taken
    size_t awaited = size_t(-1); // the folder the calling thread waits for
    bool walkOver = false;
    bool stop = false;
};

// Takes the next folder nobody has taken yet and matches it; false when there is none.
// Called with the lock held, which it gives up while it works.
bool MatchNextFolder(TSharedWork& work, std::unique_lock<std::mutex>& lock, TOperand& condition,
                     QByteArray& buffer) {
    if (work.next >= work.folders.size())
        return false;
    const size_t i = work.next++;
    const QString folder = work.folders[i];
    lock.unlock();
    TFolderResult result;
    try {
        result.names = MatchFolderFast(folder, condition, buffer);
    } catch (const ELumoError& e) {
        result.error = e.Message();
    } catch (const std::exception& e) {
        // Whatever it was, this folder is done, so the search never waits forever.
        result.error = QString::fromLocal8Bit(e.what());
    }
    result.done = true;
    lock.lock();
    work.results[i] = std::move(result);
    if (i == work.awaited)
        work.folderDone.notify_one();
    return true;
}

void RunWorker(TSharedWork& work, TOperand& condition) {
    QByteArray buffer;
    std::unique_lock lock(work.mutex);
    for (;;) {
        work.moreWork.wait(lock,
                           [&] { return work.stop || work.walkOver || work.next < work.folders.size(); });
        if (work.stop || !MatchNextFolder(work, lock, condition, buffer))
            return; // stopped, or the walk is over and every folder taken
    }
}

// The worker threads; however the search ends, they are stopped and joined.
class TWorkers {
public:
    explicit TWorkers(TSharedWork& work) : FWork(work) {}
    TWorkers(const TWorkers&) = delete;
    TWorkers& operator=(const TWorkers&) = delete;
    ~TWorkers() {
        {
            std::lock_guard lock(FWork.mutex);
            FWork.stop = true;
        }
        FWork.moreWork.notify_all();
        FThreads.clear(); // joins
    }
    void Start(TOperand& condition) {
        FThreads.emplace_back([this, &condition] { RunWorker(FWork, condition); });
    }

private:
    TSharedWork& FWork;
    std::vector<std::jthread> FThreads;
};

} // namespace

QStringList SearchFolderTree(const QString& condition, TOperand& compiled, const QString& folder,
                             const TSearchProgress& progress) {
    // The calling thread matches folders too while it waits, so it counts as one worker.
    const int workers = std::clamp(QThread::idealThreadCount() - 1, 0, 7);
    std::vector<std::unique_ptr<TOperand>> copies;
    for (int i = 0; i < workers; ++i)
        copies.push_back(CompileCondition(condition, PictureSearchEnvironment()).root);

    TSharedWork work;
    TWorkers threads(work);
    for (auto& copy : copies)
        threads.Start(*copy);

    // The walk stays this many folders ahead of the merging, so the workers never run dry;
    // walking much further ahead would only delay the first progress report.
    const size_t ahead = size_t(16 * (workers + 1));
    TFolderWalk walk(folder);
    bool walking = true;
    const auto walkOn = [&] {
        const std::optional<QString> next = walk.Next();
        {
            std::lock_guard lock(work.mutex);
            if (next) {
                work.folders.push_back(*next);
                work.results.emplace_back();
            } else {
                work.walkOver = true;
            }
        }
        work.moreWork.notify_all();
        walking = next.has_value();
    };

    QStringList list;
    QByteArray buffer;
    for (size_t merged = 0;; ++merged) {
        // Only this thread adds folders, so it reads their number without the lock.
        while (walking && work.folders.size() < merged + ahead)
            walkOn();
        if (merged == work.folders.size())
            break;
        const QString d = work.folders[merged];
        if (progress && !progress(d))
            break;
        TFolderResult result;
        {
            std::unique_lock lock(work.mutex);
            work.awaited = merged;
            while (!work.results[merged].done)
                if (!MatchNextFolder(work, lock, compiled, buffer))
                    work.folderDone.wait(lock, [&] { return work.results[merged].done; });
            result = std::move(work.results[merged]);
        }
        if (!result.error.isEmpty())
            throw ELumoError(result.error);
        if (result.names) {
            list.append(std::move(*result.names));
            continue;
        }
        list << MatchingStoreRecords(*LoadOrBuildCache(d), compiled, d);
    }
    return list;
}

} // namespace lumo
