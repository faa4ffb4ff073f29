/*
 * Runs the copy as a chain of steps on the thread that owns the run. Start sums the progress total
 * and hands name planning to a one-thread pool. Planned gets the names by a queued call, records
 * the photos left out, makes the target folder while noting each folder made, and calls CopyNext.
 * CopyNext asks the overwrite question on this thread and hands one copy to the pool; the pool's
 * queued CopyDone then calls CopyNext again. Finish ends the chain, removes the empty folders made
 * and pops the file handler's counters pushed by Start.
 */
#include "workflows/PhotoImportRun.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "workflows/FileHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>

namespace lumo {

TPhotoImportRun::TPhotoImportRun(TPhotoImportJob job, QObject* parent)
    : QObject(parent), FJob(std::move(job)), FPool(std::make_unique<QThreadPool>()),
      FStop(std::make_shared<std::atomic<bool>>(false)) {
    // Normalised once here, so that folder plus name joins into a path in every later step.
    FJob.sourceFolder = IncludeTrailingSeparator(QDir::fromNativeSeparators(FJob.sourceFolder));
    FJob.targetFolder = IncludeTrailingSeparator(QDir::fromNativeSeparators(FJob.targetFolder));
    // One photo at a time: the copy service serves one thread at a time.
    FPool->setMaxThreadCount(1);
}

// The flag keeps any further copy from starting, and waitForDone lets a running plan or copy end
// before the pool goes. The counters are popped here only when Finish never ran.
TPhotoImportRun::~TPhotoImportRun() {
    *FStop = true;
    FPool->waitForDone();
    if (FCountersPushed)
        TFileHandler::Instance().PopCounters();
}

void TPhotoImportRun::Start() {
    // A second Start does nothing, so the counters are pushed only once.
    if (FStarted)
        return;
    FStarted = true;
    qint64 total = 0;
    // Each photo is rounded down on its own, the same way later steps add it. For example, 250 and
    // 1,049 bytes give 2 + 10 = 12, so the progress reaches exactly this total when every photo is
    // handled.
    for (const QString& name : FJob.picts)
        total += ProgressUnits(QFileInfo(FJob.sourceFolder + name).size());
    emit ProgressMaximum(total);

    // The import keeps its own "Alle" answer and counts apart from other copies.
    TFileHandler::Instance().PushCountersAndClear();
    FCountersPushed = true;
    if (FJob.overwriteWithoutAsking)
        TFileHandler::Instance().SetCopyAll(true);

    // The job and the flag are captured by value, so the worker reads nothing the owning thread
    // changes; only the queued call back touches this.
    FPool->start([this, job = FJob, stop = FStop] {
        // Every name in the target folder is taken, hidden ones too.
        const QStringList taken =
            QDir(job.targetFolder)
                .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        auto items =
            PlanImportNames(job.sourceFolder, job.picts, taken, job.naming, [&stop] { return stop->load(); });
        // The queued call makes Planned run on the run's thread and only after Start has returned,
        // however fast planning is.
        QMetaObject::invokeMethod(
            this, [this, items = std::move(items)]() mutable { Planned(std::move(items)); },
            Qt::QueuedConnection);
    });
}

void TPhotoImportRun::Stop() {
    *FStop = true;
}

void TPhotoImportRun::Planned(std::vector<TImportItem> items) {
    // A stop during planning ends the run here, before any folder is made.
    if (*FStop) {
        Finish(TImportEnd::Stopped);
        return;
    }
    FItems = std::move(items);
    QSet<QString> planned;
    for (const TImportItem& item : FItems)
        planned.insert(item.sourceName);
    // Photos missing from the plan count as done at once, so the progress still reaches its
    // maximum.
    qint64 leftOutUnits = 0;
    for (const QString& name : FJob.picts)
        if (!planned.contains(name)) {
            FLeftOut << name;
            leftOutUnits += ProgressUnits(QFileInfo(FJob.sourceFolder + name).size());
        }
    emit PlanReady();
    if (!FLeftOut.isEmpty()) {
        FProgress += leftOutUnits;
        emit Progress(FProgress);
    }
    TFileHandler& handler = TFileHandler::Instance();
    // Connected only while this run makes its target, so folders made by other copies are not
    // recorded and later removed.
    const auto made = connect(&handler, &TFileHandler::OnFolderCreated, this,
                              [this](const QString& folder) { FFoldersMade << folder; });
    try {
        handler.ForceDirectories(FJob.targetFolder);
    } catch (const ELumoError& e) {
        // Disconnected on the failing path as well as below, before Finish removes what was made.
        disconnect(made);
        MsgBox().ErrInfo(e.Message());
        Finish(TImportEnd::FolderFailed);
        return;
    }
    disconnect(made);
    CopyNext();
}

void TPhotoImportRun::CopyNext() {
    TFileHandler& handler = TFileHandler::Instance();
    for (;;) {
        if (*FStop) {
            Finish(TImportEnd::Stopped);
            return;
        }
        // FNext walks FItems, and reaching its end is the only way to end as Completed.
        if (FNext >= int(FItems.size())) {
            Finish(TImportEnd::Completed);
            return;
        }
        const int index = FNext;
        const QString source = FJob.sourceFolder + FItems[size_t(index)].sourceName;
        const QString target = FJob.targetFolder + FItems[size_t(index)].targetName;
        // A source that vanished after planning skips the question; its copy still starts and its
        // result decides the outcome.
        if (QFileInfo::exists(source)) {
            const int answer = handler.AskOverwrite(source, target);
            if (answer == cr_CancelAll) {
                Finish(TImportEnd::Cancelled);
                return;
            }
            // An answer of cr_Done means this photo is not copied: it is counted as skipped and
            // its units are still added.
            if (answer == cr_Done) {
                ++FNext;
                ++FSkipped;
                FProgress += ProgressUnits(QFileInfo(source).size());
                emit PhotoDone(index, ir_Skipped);
                emit Progress(FProgress);
                continue;
            }
            // The continue returns to the loop head, whose stop check ends the run as Stopped.
            if (*FStop) // stopped while the question was open
                continue;
        }
        // The next copy begins only from CopyDone, so at most one copy runs. LastError is read on
        // the worker right after its own copy.
        FPool->start([this, index, source, target, &handler] {
            const int result = handler.CopyFile(source, target, std::nullopt, 1);
            QMetaObject::invokeMethod(
                this,
                [this, index, result, reason = handler.LastError()] { CopyDone(index, result, reason); },
                Qt::QueuedConnection);
        });
        return;
    }
}

void TPhotoImportRun::CopyDone(int index, int result, const QString& reason) {
    const TImportItem& item = FItems[size_t(index)];
    ++FNext;
    TImportResult r = ir_Copied;
    if (result == cr_Done) {
        ++FCopied;
    } else {
        r = ir_Failed;
        FFailed << item.sourceName;
        FFailureReasons << reason;
    }
    // The same per-photo units that Start summed, so a failed copy advances the progress as a
    // copied one does.
    FProgress += ProgressUnits(QFileInfo(FJob.sourceFolder + item.sourceName).size());
    emit PhotoDone(index, r);
    emit Progress(FProgress);
    CopyNext();
}

void TPhotoImportRun::Finish(TImportEnd end) {
    // Reached from several paths (stop, cancel, folder failure, completion); only the first call
    // counts.
    if (FFinished)
        return;
    FFinished = true;
    FEnd = end;
    RemoveEmptyFoldersMade();
    if (FCountersPushed) {
        TFileHandler::Instance().PopCounters();
        // Cleared so that the destructor does not pop the counters a second time.
        FCountersPushed = false;
    }
    emit Finished();
}

void TPhotoImportRun::RemoveEmptyFoldersMade() {
    // Innermost first; a folder holding anything (also put there meanwhile) stays.
    for (auto it = FFoldersMade.crbegin(); it != FFoldersMade.crend(); ++it)
        if (QDir().rmdir(*it))
            FRemovedFolders << IncludeTrailingSeparator(*it);
}

} // namespace lumo
