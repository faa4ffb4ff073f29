#pragma once

#include "workflows/ImportNaming.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class QThreadPool;

namespace lumo {

// What an import is to copy.
struct TPhotoImportJob {
    QString sourceFolder;
    QString targetFolder; // made with its missing parents before the first copy
    QStringList picts;    // the names of the photos to copy, in descending name order
    TImportNaming naming;
    // Targets that exist are overwritten without the question (as after "Alle").
    bool overwriteWithoutAsking = false;
};

// How one photo of the import ended.
enum TImportResult { ir_Copied, ir_Skipped, ir_Failed };

// How the import ended.
enum class TImportEnd {
    Completed,   // every photo handled
    Stopped,     // Stop was called: the photos before it are copied, the rest not
    Cancelled,   // the overwrite question was answered Abbrechen
    FolderFailed // the target folder could not be made (its message was shown); nothing copied
};

// Copies the photos of an import into their target folder, one after the other, off the
// user-interface thread.
//
// A worker first works out the target names (reading every photo's capture date, against
// the names already in the target folder), then the target folder is made, then each photo
// is copied by the copy service, which keeps its modification time. The overwrite question
// for a target that exists ("… jünger!\rTrotzdem kopieren?", Ja, Nein, Alle, Abbrechen) is
// asked on the user-interface thread before that photo's copy begins; the worker never asks
// and never waits for this thread, it hands its results over by queued calls. A copy is
// written beside its target and renamed over it only when complete, so a stop never leaves
// a partial photo. The run lives on the user-interface thread. The folders it had to make
// and left empty (nothing copied, a failure, a stop) are removed again at its end.
class TPhotoImportRun : public QObject {
    Q_OBJECT
public:
    explicit TPhotoImportRun(TPhotoImportJob job, QObject* parent = nullptr);
    // Stops and waits for the photo being copied (the worker never waits for this thread).
    ~TPhotoImportRun() override;

    // Begins; Finished follows (never before Start returns).
    void Start();
    // No further photo is begun; the one being copied is finished.
    void Stop();

    bool Running() const { return FStarted && !FFinished; }
    TImportEnd End() const { return FEnd; }
    // The photos with their target names, once planned (PlanReady).
    const std::vector<TImportItem>& Items() const { return FItems; }
    // The photos left out because their names were taken ("nicht übernehmen").
    const QStringList& LeftOut() const { return FLeftOut; }
    int Copied() const { return FCopied; }
    int Skipped() const { return FSkipped; }
    // The photos whose copy failed, by source name.
    const QStringList& Failed() const { return FFailed; }
    // Why each of them failed, in the same order (German, "Der Datenträger ist voll.").
    const QStringList& FailureReasons() const { return FFailureReasons; }
    // The folders this run made that it left empty and removed again at its end.
    const QStringList& RemovedFolders() const { return FRemovedFolders; }

    // The progress unit: the photos' sizes count in hundreds of bytes.
    static qint64 ProgressUnits(qint64 bytes) { return bytes / 100; }

signals:
    // The total of the progress, in ProgressUnits of the sizes of all photos of the job.
    void ProgressMaximum(qint64 maximum);
    void PlanReady();
    // After each photo (also one skipped): the progress so far.
    void Progress(qint64 value);
    void PhotoDone(int index, lumo::TImportResult result);
    void Finished();

private:
    void Planned(std::vector<TImportItem> items);
    void CopyNext();
    void CopyDone(int index, int result, const QString& reason);
    void Finish(TImportEnd end);
    void RemoveEmptyFoldersMade();

    TPhotoImportJob FJob;
    std::unique_ptr<QThreadPool> FPool;
    std::shared_ptr<std::atomic<bool>> FStop;
    std::vector<TImportItem> FItems;
    QStringList FLeftOut;
    QStringList FFailed;
    QStringList FFailureReasons;
    QStringList FFoldersMade; // outermost first
    QStringList FRemovedFolders;
    int FNext = 0;
    int FCopied = 0;
    int FSkipped = 0;
    qint64 FProgress = 0;
    bool FStarted = false;
    bool FFinished = false;
    bool FCountersPushed = false;
    TImportEnd FEnd = TImportEnd::Completed;
};

} // namespace lumo
