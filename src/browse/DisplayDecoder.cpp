#include "browse/DisplayDecoder.h"

#include "common/ErrorHandler.h"
#include "common/QtMessages.h"
#include "imaging/JpegCodec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtConcurrent/qtconcurrenttask.h>

namespace lumo {

namespace {

// The current picture, the two ahead and the one behind, and a spare.
constexpr int kMaxPictures = 5;
constexpr qint64 kMaxBytes = 200LL * 1024 * 1024;
// How long closing waits for a decode that does not stop when cancelled.
constexpr int kCloseWaitMs = 500;

qint64 Bytes(const TDisplayPicture& p) {
    return p.image.sizeInBytes();
}

} // namespace

// What the workers share with the decoder: where results go, as long as it exists.
struct TDisplayDecoder::TShared {
    QMutex mutex;
    TDisplayDecoder* receiver = nullptr;

    // Hands a result to the decoder's thread. Posting does not wait for that thread, so the
    // lock is never held while the decoder waits for it.
    void Deliver(quint64 id, TDisplayPicture picture, bool cancelled) {
        QMutexLocker lock(&mutex);
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver,
            [r = receiver, id, picture = std::move(picture), cancelled] {
                r->Finished(id, picture, cancelled);
            },
            Qt::QueuedConnection);
    }
};

TDisplayDecoder::TDisplayDecoder(QObject* parent)
    : QObject(parent), FShared(std::make_shared<TShared>()), FPool(std::make_unique<QThreadPool>()) {
    FShared->receiver = this;
    FDecode = [](const QString& path, const TDisplayDecodeOptions& options, const std::atomic<bool>& cancel) {
        return DecodeForDisplay(path, options, &cancel);
    };
    // One picture to show and one ahead at the same time.
    FPool->setMaxThreadCount(2);
}

TDisplayDecoder::~TDisplayDecoder() {
    {
        QMutexLocker lock(&FShared->mutex);
        FShared->receiver = nullptr;
    }
    for (auto& [id, job] : FJobs) {
        job.cancel->store(true);
        job.future.cancel();
    }
    FJobs.clear();
    FPool->clear();
    if (!FPool->waitForDone(kCloseWaitMs)) {
        // Destroying the pool would wait for the decode; it ends with the process instead.
        qCWarning(lcLumo) << "a picture decode does not stop; closing without waiting for it";
        (void)FPool.release();
    }
}

void TDisplayDecoder::SetOptions(const TDisplayDecodeOptions& options) {
    if (options.background != FOptions.background || options.screen != FOptions.screen)
        FCache.clear();
    FOptions = options;
}

int TDisplayDecoder::ScaleFor(const QSize& pictureSize, const QSize& box) {
    return JpegScaleDenomForFit(pictureSize, box);
}

bool TDisplayDecoder::Suffices(const TDisplayPicture& picture, const QSize& box) {
    return picture.scaleDenom <= ScaleFor(picture.pictureSize, box);
}

bool TDisplayDecoder::BoxCovers(const QSize& have, const QSize& wanted) {
    if (have.isEmpty())
        return true;
    if (wanted.isEmpty())
        return false;
    return have.width() >= wanted.width() && have.height() >= wanted.height();
}

TDisplayDecodeOptions TDisplayDecoder::OptionsFor(const QSize& box) const {
    TDisplayDecodeOptions options = FOptions;
    options.fitInto = box;
    return options;
}

namespace {

TDisplayPicture Decoded(const QString& path, const TDisplayDecoder::TDecodeFunction& decode,
                        const TDisplayDecodeOptions& options, const std::atomic<bool>& cancel,
                        bool* cancelled) {
    TDisplayPicture picture;
    picture.path = path;
    // Taken before reading: a file changed meanwhile counts as changed afterwards.
    picture.version = TFileVersion::Of(path);
    TDisplayDecoded decoded;
    try {
        decoded = decode(path, options, cancel);
    } catch (const std::exception&) {
        decoded = TDisplayDecoded();
        decoded.error = UnhandledErrorText(std::current_exception());
    }
    *cancelled = decoded.cancelled || cancel.load();
    picture.image = std::move(decoded.image);
    picture.pictureSize = picture.image.isNull() ? QSize() : decoded.pictureSize;
    picture.scaleDenom = picture.image.isNull() ? 1 : decoded.scaleDenom;
    return picture;
}

} // namespace

TDisplayPicture TDisplayDecoder::DecodeNow(const QString& path, const QSize& box) {
    ++FDecodeCount;
    const std::atomic<bool> never{false};
    bool cancelled = false;
    TDisplayPicture picture = Decoded(path, FDecode, OptionsFor(box), never, &cancelled);
    Keep(picture);
    return picture;
}

std::optional<TDisplayPicture> TDisplayDecoder::Cached(const QString& path) {
    for (auto it = FCache.begin(); it != FCache.end(); ++it) {
        if (it->path != path)
            continue;
        if (it->version != TFileVersion::Of(path)) {
            FCache.erase(it); // another program changed the file
            return std::nullopt;
        }
        FCache.splice(FCache.begin(), FCache, it);
        return FCache.front();
    }
    return std::nullopt;
}

void TDisplayDecoder::Keep(const TDisplayPicture& picture) {
    for (auto it = FCache.begin(); it != FCache.end(); ++it) {
        if (it->path != picture.path)
            continue;
        // A decode with more pixels of the same file stays.
        if (it->version == picture.version && it->scaleDenom < picture.scaleDenom) {
            FCache.splice(FCache.begin(), FCache, it);
            return;
        }
        FCache.erase(it);
        break;
    }
    FCache.push_front(picture);
    qint64 bytes = 0;
    for (const TDisplayPicture& p : FCache)
        bytes += Bytes(p);
    while (FCache.size() > 1 && (int(FCache.size()) > kMaxPictures || bytes > kMaxBytes)) {
        bytes -= Bytes(FCache.back());
        FCache.pop_back();
    }
}

quint64 TDisplayDecoder::Start(const QString& path, const QSize& box, bool requested) {
    ++FDecodeCount;
    const quint64 id = FNextId++;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto work = [shared = FShared, decode = FDecode, id, path, options = OptionsFor(box), cancel] {
        bool cancelled = false;
        TDisplayPicture picture = Decoded(path, decode, options, *cancel, &cancelled);
        shared->Deliver(id, std::move(picture), cancelled);
    };
    TJob job;
    job.path = path;
    job.box = box;
    job.requested = requested;
    job.cancel = cancel;
    // The picture to show goes before any decode ahead that has not started.
    job.future =
        QtConcurrent::task(std::move(work)).onThreadPool(*FPool).withPriority(requested ? 1 : 0).spawn();
    FJobs.emplace(id, std::move(job));
    return id;
}

void TDisplayDecoder::Cancel(std::map<quint64, TJob>::iterator job) {
    job->second.cancel->store(true);
    job->second.future.cancel(); // one not started yet does not start
    FJobs.erase(job);
}

void TDisplayDecoder::Finished(quint64 id, const TDisplayPicture& picture, bool cancelled) {
    const auto it = FJobs.find(id);
    if (it == FJobs.end())
        return; // cancelled meanwhile
    const bool requested = it->second.requested;
    FJobs.erase(it);
    if (cancelled)
        return; // a picture decoded only in part
    Keep(picture);
    if (requested)
        emit Ready(picture);
}

void TDisplayDecoder::Request(const QString& path, const QSize& box) {
    bool running = false;
    for (auto it = FJobs.begin(); it != FJobs.end();) {
        auto next = std::next(it);
        TJob& job = it->second;
        if (!running && job.path == path && BoxCovers(job.box, box)) {
            job.requested = true;
            running = true;
        } else if (job.requested) {
            job.requested = false;
            if (!FAhead.contains(job.path))
                Cancel(it);
        }
        it = next;
    }
    if (!running)
        Start(path, box, true);
}

bool TDisplayDecoder::RequestPending() const {
    for (const auto& [id, job] : FJobs)
        if (job.requested)
            return true;
    return false;
}

QSize TDisplayDecoder::RequestBox() const {
    for (const auto& [id, job] : FJobs)
        if (job.requested)
            return job.box;
    return {};
}

void TDisplayDecoder::CancelRequest() {
    for (auto it = FJobs.begin(); it != FJobs.end(); ++it) {
        if (!it->second.requested)
            continue;
        if (FAhead.contains(it->second.path))
            it->second.requested = false;
        else
            Cancel(it);
        return;
    }
}

void TDisplayDecoder::WaitForRequest() {
    for (auto& [id, job] : FJobs) {
        if (!job.requested)
            continue;
        // A decode that has not started runs here and now.
        QFuture<void> future = job.future;
        future.waitForFinished();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        return;
    }
}

void TDisplayDecoder::DecodeAhead(const QStringList& paths, const QSize& box) {
    FAhead = paths;
    for (auto it = FJobs.begin(); it != FJobs.end();) {
        auto next = std::next(it);
        if (!it->second.requested && !paths.contains(it->second.path))
            Cancel(it);
        it = next;
    }
    for (const QString& path : paths) {
        if (const auto cached = Cached(path); cached && Suffices(*cached, box))
            continue;
        bool running = false;
        for (const auto& [id, job] : FJobs)
            running = running || (job.path == path && BoxCovers(job.box, box));
        if (!running)
            Start(path, box, false);
    }
}

void TDisplayDecoder::CancelAhead() {
    FAhead.clear();
    for (auto it = FJobs.begin(); it != FJobs.end();) {
        auto next = std::next(it);
        if (!it->second.requested)
            Cancel(it);
        it = next;
    }
    FCache.clear();
}

void TDisplayDecoder::WaitForIdle() {
    while (!FJobs.empty()) {
        QFuture<void> future = FJobs.begin()->second.future;
        future.waitForFinished();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

} // namespace lumo
