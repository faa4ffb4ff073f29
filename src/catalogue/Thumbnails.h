#pragma once

#include "catalogue/FolderThumbList.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <map>
#include <memory>

namespace lumo {

class TThumbJob;

// The thumbnail cache: thumbnails of one size, per folder in memory and in each folder's
// thumbnail file. Thumbnails are made on a small pool of worker threads; the cache itself
// and its files belong to the user-interface thread alone.
class TThumbnails : public QObject {
    Q_OBJECT
public:
    explicit TThumbnails(int thumbnailSize, QObject* parent = nullptr);
    ~TThumbnails() override; // saves every modified folder list

    int ThumbnailSize() const { return FThumbnailSize; }
    int ThumbCount() const;
    int FolderCount() const { return int(FFolders.size()); }
    // "Thumbnails.thm" for size 100, otherwise "Thumbnails" + size + ".thm".
    QString ThumbFileName() const;

    // The thumbnail of a picture, made now if it is missing or stale. Throws ELumoError when
    // a GIF, PNG or metafile cannot be loaded.
    const QImage& GetThumbBmp(const QString& file, bool allowExifThumb);
    // Never waits: the thumbnail when it is current, otherwise null while it is made in the
    // background; ThumbnailReady tells when it is there.
    const QImage* PeekThumb(const QString& file, bool allowExifThumb);

    // Requests between these two calls form one round: requests of earlier rounds that were
    // not asked for again and have not started are dropped; the rest run first come first.
    void BeginRequestRound();
    void EndRequestRound();
    int PendingCount() const { return int(FPending.size()); }
    // Waits until the background work is done (tests and the command-line tool).
    void WaitForBackgroundWork();

    void InvalidateThumb(const QString& file);
    void save();
    void save1Folder(const QString& folder);
    TFolderThumbList* FolderList(const QString& folder);

signals:
    void ThumbnailReady(const QString& file);

private:
    friend class TThumbJob;
    struct TPending {
        TThumbJob* job; // owned by the pool while queued
        TFileStamp stamp;
        bool allowExif;
        quint64 round;
        int order;
    };
    TFolderThumbList& FolderListFor(const QString& folder);
    void Store(TFolderThumbList& list, const QString& name, const QString& file, TFileStamp stamp, QImage image,
               bool isNew);
    void JobDone(const QString& file, TFileStamp stamp, const QImage& image, bool failed);
    void Enqueue(const QString& file, TFileStamp stamp, bool allowExif);

    int FThumbnailSize;
    std::map<QString, std::unique_ptr<TFolderThumbList>> FFolders; // by folder path
    QThreadPool FPool;
    QHash<QString, TPending> FPending;
    QHash<QString, std::pair<TFileStamp, QImage>> FFailed; // pictures that could not be loaded
    quint64 FRound = 0;
    int FRoundOrder = 0;
};

} // namespace lumo
