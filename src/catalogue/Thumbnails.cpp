#include "catalogue/Thumbnails.h"

#include "catalogue/ThumbMaker.h"
#include "common/Errors.h"
#include "common/FileNames.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QCoreApplication>
#include <QRunnable>

namespace lumo {

namespace {
constexpr qint64 kStoreMinimumSize = 10240;
constexpr int kMaxThumbnails = 300;
// Thumbnail files written before this moment have thumbnails of an older kind.
const QDateTime kOldestValidThumbFile(QDate(2014, 11, 4), QTime(22, 56, 38));
} // namespace

// Makes one thumbnail on a worker thread and hands it to the cache's thread.
class TThumbJob : public QRunnable {
public:
    TThumbJob(TThumbnails* owner, QString file, TFileStamp stamp, int size, bool allowExif)
        : FOwner(owner), FFile(std::move(file)), FStamp(stamp), FSize(size), FAllowExif(allowExif) {
        setAutoDelete(true);
    }
    void run() override {
        QImage image;
        bool failed = false;
        try {
            image = MakeThumb(FFile, FSize, FAllowExif);
        } catch (const std::exception&) {
            // Whatever the decoder or the metadata library threw: this picture is broken.
            failed = true;
            image = TextThumbnail(QStringLiteral("defektes Bild"), FFile, FSize);
        }
        QMetaObject::invokeMethod(
            FOwner, [owner = FOwner, file = FFile, stamp = FStamp, image, failed] { owner->JobDone(file, stamp, image, failed); },
            Qt::QueuedConnection);
    }
    const QString& File() const { return FFile; }

private:
    TThumbnails* FOwner;
    QString FFile;
    TFileStamp FStamp;
    int FSize;
    bool FAllowExif;
};

TThumbnails::TThumbnails(int thumbnailSize, QObject* parent) : QObject(parent), FThumbnailSize(thumbnailSize) {
    FPool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

TThumbnails::~TThumbnails() {
    FPool.clear();
    FPool.waitForDone();
    FFolders.clear(); // each list saves itself
}

int TThumbnails::ThumbCount() const {
    int n = 0;
    for (const auto& [folder, list] : FFolders)
        n += list->Count();
    return n;
}

QString TThumbnails::ThumbFileName() const {
    return FThumbnailSize == 100 ? QStringLiteral("Thumbnails.thm")
                                 : QStringLiteral("Thumbnails%1.thm").arg(FThumbnailSize);
}

TFolderThumbList* TThumbnails::FolderList(const QString& folder) {
    const auto it = FFolders.find(IncludeTrailingSeparator(folder));
    return it == FFolders.end() ? nullptr : it->second.get();
}

TFolderThumbList& TThumbnails::FolderListFor(const QString& folder) {
    if (auto it = FFolders.find(folder); it != FFolders.end())
        return *it->second;
    // Bound the memory: drop whole folders, picked at random, before taking a new one.
    while (FFolders.size() >= 2 && ThumbCount() > kMaxThumbnails) {
        auto victim = FFolders.begin();
        std::advance(victim, QRandomGenerator::global()->bounded(int(FFolders.size())));
        FFolders.erase(victim); // saves it first when modified
    }
    auto list = std::make_unique<TFolderThumbList>(this, folder);
    const QString file = folder + ThumbFileName();
    const QFileInfo info(file);
    if (info.exists() && info.lastModified() > kOldestValidThumbFile)
        list->LoadFromFile(file);
    return *FFolders.emplace(folder, std::move(list)).first->second;
}

void TThumbnails::Store(TFolderThumbList& list, const QString& name, const QString& file, TFileStamp stamp,
                        QImage image, bool isNew) {
    TThumbnail& t = list.Put(name);
    t.FDat = stamp;
    t.SetBitmap(std::move(image));
    // Small files are quicker to make again than to store.
    if (!isNew || QFileInfo(file).size() > kStoreMinimumSize)
        list.SetModified(true);
}

const QImage& TThumbnails::GetThumbBmp(const QString& file, bool allowExifThumb) {
    const QString folder = ExtractFilePath(file);
    const QString name = ExtractFileName(file);
    TFolderThumbList& list = FolderListFor(folder);
    const TFileStamp stamp = FileStamp(file);
    TThumbnail* t = list.Find(name);
    if (t && t->FDat == stamp && !t->Bitmap().isNull())
        return t->Bitmap();
    if (auto p = FPending.find(file); p != FPending.end()) {
        if (FPool.tryTake(p->job))
            delete p->job; // not started: made right here instead
        FPending.erase(p);
    }
    if (!t) {
        Store(list, name, file, stamp, MakeThumb(file, FThumbnailSize, allowExifThumb), true);
    } else {
        QImage image;
        try {
            image = MakeThumb(file, FThumbnailSize, allowExifThumb);
        } catch (const ELumoError&) {
            image = QImage(1, 1, QImage::Format_RGB32);
            image.fill(Qt::white);
        }
        Store(list, name, file, stamp, std::move(image), false);
    }
    return list.Find(name)->Bitmap();
}

const QImage* TThumbnails::PeekThumb(const QString& file, bool allowExifThumb) {
    const QString folder = ExtractFilePath(file);
    const QString name = ExtractFileName(file);
    TFolderThumbList& list = FolderListFor(folder);
    const TFileStamp stamp = FileStamp(file);
    if (TThumbnail* t = list.Find(name); t && t->FDat == stamp) {
        const QImage& bmp = t->Bitmap();
        if (!bmp.isNull() || !t->HasPicture())
            return &bmp;
    }
    if (auto f = FFailed.find(file); f != FFailed.end() && f->first == stamp)
        return &f->second;
    Enqueue(file, stamp, allowExifThumb);
    return nullptr;
}

void TThumbnails::Enqueue(const QString& file, TFileStamp stamp, bool allowExif) {
    if (auto p = FPending.find(file); p != FPending.end()) {
        p->round = FRound;
        p->order = FRoundOrder++;
        return;
    }
    auto* job = new TThumbJob(this, file, stamp, FThumbnailSize, allowExif);
    FPending.insert(file, {job, stamp, allowExif, FRound, FRoundOrder});
    // Earlier requests of a round run first: they are the cells the user sees first.
    FPool.start(job, -FRoundOrder);
    ++FRoundOrder;
}

void TThumbnails::BeginRequestRound() {
    ++FRound;
    FRoundOrder = 0;
}

void TThumbnails::EndRequestRound() {
    for (auto it = FPending.begin(); it != FPending.end();) {
        if (it->round == FRound) {
            ++it;
            continue;
        }
        // Scrolled out of view before it started: not worth making now.
        if (FPool.tryTake(it->job)) {
            delete it->job;
            it = FPending.erase(it);
        } else {
            ++it; // already running; its result is kept
        }
    }
}

void TThumbnails::WaitForBackgroundWork() {
    FPool.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

void TThumbnails::JobDone(const QString& file, TFileStamp stamp, const QImage& image, bool failed) {
    const auto p = FPending.find(file);
    if (p == FPending.end() || p->stamp != stamp)
        return; // superseded
    FPending.erase(p);
    if (failed) {
        FFailed.insert(file, {stamp, image});
    } else {
        TFolderThumbList& list = FolderListFor(ExtractFilePath(file));
        const QString name = ExtractFileName(file);
        Store(list, name, file, stamp, image, list.Find(name) == nullptr);
    }
    emit ThumbnailReady(file);
}

void TThumbnails::InvalidateThumb(const QString& file) {
    FFailed.remove(file);
    if (TFolderThumbList* list = FolderList(ExtractFilePath(file)))
        list->Remove(ExtractFileName(file));
}

void TThumbnails::save() {
    for (auto& [folder, list] : FFolders)
        list->saveToFileIfModified();
}

void TThumbnails::save1Folder(const QString& folder) {
    if (TFolderThumbList* list = FolderList(folder))
        list->saveToFileIfModified();
}

} // namespace lumo
