#pragma once

#include "metadata/MetadataCache.h"

#include <QMutex>
#include <QThread>
#include <atomic>
#include <functional>

namespace lumo {

// The check that runs once after start-up at idle priority: it brings the metadata caches
// of the album folder and all its subfolders up to date and then runs the album check.
// It reports progress only by texts handed to the user-interface thread.
class TThreadUpdateExifAndAlbChk : public QThread {
    Q_OBJECT
public:
    using TAlbumCheck = std::function<void(TThreadUpdateExifAndAlbChk& thread)>;

    explicit TThreadUpdateExifAndAlbChk(QString albumFolder, QObject* parent = nullptr);
    ~TThreadUpdateExifAndAlbChk() override;

    // Runs after the cache check unless the thread was asked to stop.
    void SetAlbumCheck(TAlbumCheck check) { FAlbumCheck = std::move(check); }
    void RequestStop() { FStop = true; }
    bool StopRequested() const { return FStop; }
    const std::atomic<bool>& StopFlag() const { return FStop; }
    // Asks the thread to stop and waits for it, checking every 200 ms; events keep being
    // handled meanwhile, so the thread's questions to the user can still be answered.
    void StopAndWait();

    // Stores the text and hands it to the user-interface thread without waiting.
    void StateMsg(const QString& s);
    QString State() const;
    TExifLog& Log() { return FLog; }

signals:
    void StateChanged(const QString& text);
    // A problem in the album folder itself, for the user to see.
    void ErrorFound(const QString& path, const QString& message);

protected:
    void run() override;

private:
    QString FAlbumFolder;
    TAlbumCheck FAlbumCheck;
    std::atomic<bool> FStop{false};
    mutable QMutex FStateMutex;
    QString FState;
    TExifLog FLog;
};

} // namespace lumo
