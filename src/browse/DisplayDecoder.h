#pragma once

#include "imaging/PictureDecoder.h"
#include "platform/FileIdentity.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>

class QThreadPool;

namespace lumo {

// The file as it was when a picture was decoded from it: size, modification time and which
// file it is (a file replaced under the same name differs).
using TFileVersion = TFileIdentity;

// A picture decoded for the display.
struct TDisplayPicture {
    QString path;
    QImage image;         // null: the file could not be decoded
    QSize pictureSize;    // the picture's own size; `image` is smaller when reduced
    int scaleDenom = 1;   // 1: full pixels; 2, 4 or 8: a JPEG reduced by DCT scaling
    TFileVersion version; // the file it was decoded from
};

// Decodes pictures for the display on worker threads and keeps the last few in a small
// cache, so that stepping to a neighbour shows it without waiting. A fitted view needs a
// picture only about as large as its panel: a JPEG is then decoded reduced (see
// `ScaleFor`); an empty box asks for full pixels.
//
// Everything but the decoding itself belongs to the thread that created the decoder: the
// workers hand their results over as queued calls. A running decode is cancelled when its
// picture is no longer wanted; closing never waits long for one (see the destructor).
class TDisplayDecoder : public QObject {
    Q_OBJECT
public:
    // How one file is decoded; runs on worker threads and should stop early once `cancel` is
    // set. The default is DecodeForDisplay.
    using TDecodeFunction = std::function<TDisplayDecoded(
        const QString& path, const TDisplayDecodeOptions& options, const std::atomic<bool>& cancel)>;

    explicit TDisplayDecoder(QObject* parent = nullptr);
    // Cancels all decodes and waits for a running one at most a moment: a decode that does
    // not stop (a file on a hanging network drive, say) is left to finish unseen.
    ~TDisplayDecoder() override;

    void SetDecodeFunction(TDecodeFunction decode) { FDecode = std::move(decode); }
    // Background colour and screen size for the decodes; a change empties the cache.
    void SetOptions(const TDisplayDecodeOptions& options);

    // The DCT reduction a fitted view in `box` allows for a picture of that size: the largest
    // whose decode still fills the box. 1 (full pixels) for an empty box.
    static int ScaleFor(const QSize& pictureSize, const QSize& box);
    // The picture has enough pixels for a view in `box` (an empty box needs full pixels).
    static bool Suffices(const TDisplayPicture& picture, const QSize& box);
    // A decode for box `have` serves a view in box `wanted` too.
    static bool BoxCovers(const QSize& have, const QSize& wanted);

    // Decodes now, on the calling thread, and keeps the result in the cache.
    TDisplayPicture DecodeNow(const QString& path, const QSize& box);
    // The cached picture of the file, whatever its resolution; a cached picture whose file
    // changed since is dropped instead.
    std::optional<TDisplayPicture> Cached(const QString& path);

    // The picture to show next: decoded on a worker before any decode-ahead, unless a decode
    // of it for at least that box runs already. `Ready` follows on this thread. A previous
    // request that is not among the pictures decoded ahead is cancelled.
    void Request(const QString& path, const QSize& box);
    bool RequestPending() const;
    // The box of the pending request (empty: full pixels).
    QSize RequestBox() const;
    // Drops the pending request; its decode stops unless it is wanted ahead.
    void CancelRequest();
    // Waits for the pending request and hands it over (`Ready`) before returning.
    void WaitForRequest();

    // Decodes these pictures into the cache, in this order, unless they are there already;
    // decodes ahead of pictures not named any more are cancelled.
    void DecodeAhead(const QStringList& paths, const QSize& box);
    // Another folder: every decode ahead is cancelled and the cache emptied.
    void CancelAhead();
    // Waits until every decode started so far is done and handed over (tests, benchmarks).
    void WaitForIdle();

    int CachedCount() const { return int(FCache.size()); }
    // How many decodes were started (not taken from the cache) since the decoder was made.
    int DecodeCount() const { return FDecodeCount; }

signals:
    // The requested picture, decoded.
    void Ready(const lumo::TDisplayPicture& picture);

private:
    struct TShared;
    struct TJob {
        QString path;
        QSize box;
        bool requested = false;
        std::shared_ptr<std::atomic<bool>> cancel;
        QFuture<void> future;
    };
    quint64 Start(const QString& path, const QSize& box, bool requested);
    void Finished(quint64 id, const TDisplayPicture& picture, bool cancelled);
    void Keep(const TDisplayPicture& picture);
    void Cancel(std::map<quint64, TJob>::iterator job);
    TDisplayDecodeOptions OptionsFor(const QSize& box) const;

    TDecodeFunction FDecode;
    TDisplayDecodeOptions FOptions;
    std::shared_ptr<TShared> FShared;
    std::unique_ptr<QThreadPool> FPool;
    std::map<quint64, TJob> FJobs; // by start order
    quint64 FNextId = 1;
    QStringList FAhead;
    std::list<TDisplayPicture> FCache; // most recently used first
    int FDecodeCount = 0;
};

} // namespace lumo
