#pragma once

#include "metadata/MetadataStoreJob.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

class QThread;

namespace lumo {

class TBrowseController;
class TFileCommands;
class TJpgQuality;
class TPictureDisplay;

// What storing does with pictures that carry no metadata.
enum class TOtherPictures {
    op_Convert, // the editor's texts: BMP and GIF may become JPEG, the others get a notice
    op_Skip,    // the presets: passed over silently
    op_Notice,  // the camera model: a notice for each
};

// The pictures to store into, settled before anything is written.
struct TStorePlan {
    QList<TStoreTask> tasks;
    bool cancelled = false; // a conversion question was cancelled: the pictures after it stay
};

// Storing texts into pictures of the list on display, the way the window does it: the
// questions are asked first on the user-interface thread, in list order; then the pictures
// are written on a worker thread, with progress and a stop, while the window stays usable;
// at the end the list, the albums, the caches, the grid and the display follow, and what
// failed is reported in one message.
class TExifStoreWorkflow : public QObject {
    Q_OBJECT
public:
    TExifStoreWorkflow(TBrowseController& browse, TPictureDisplay& display, TFileCommands& files,
                       TJpgQuality& quality, QObject* parent = nullptr);
    // A store still running is stopped and awaited.
    ~TExifStoreWorkflow() override;

    // The pictures a store works on: every selected one in list order when two or more are
    // selected, otherwise the current picture alone (`single`: its rating goes with it).
    QStringList TargetFiles(bool* single) const;
    // Asks what the user decides for each picture that is no JPEG and returns what is to be
    // written; questions and notices come in list order. `notice` is what op_Notice shows.
    TStorePlan Plan(const QStringList& files, TOtherPictures others, const QString& notice = {});

    // Starts writing; false (and nothing done) while another store runs or with nothing to
    // write.
    bool Start(const QList<TStoreTask>& tasks, TRecordChange change);
    bool Running() const { return FThread != nullptr; }
    // Asks a running store to end after the picture it is writing.
    void Stop();
    // Waits for a running store and its bookkeeping (closing, tests).
    void WaitForFinished();

    // The one message at the end: the pictures that failed with their reasons, then what
    // was given up so that texts fit. Empty when all went well.
    static QString ReportText(const TStoreOutcome& outcome);

signals:
    void Started(int total);
    void Progress(int done, int total, const QString& path);
    // After the bookkeeping; the report of what failed follows.
    void Finished(const lumo::TStoreOutcome& outcome);

private:
    void Finish();

    TBrowseController& FBrowse;
    TPictureDisplay& FDisplay;
    TFileCommands& FFiles;
    TJpgQuality& FQuality;
    QThread* FThread = nullptr;
    std::unique_ptr<TMetadataStoreJob> FJob;
    std::unique_ptr<TStoreOutcome> FOutcome;
    std::atomic<bool> FStop{false};
};

} // namespace lumo
