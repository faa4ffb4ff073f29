/*
 * Drives one export run on the user-interface thread. BeginNext hands pictures to a thread pool:
 * unchanged copies one at a time through the copy service, scaled copies several at once. Workers
 * post each outcome back by a queued call to Done, which stores it in FResults by index and calls
 * Pump. Pump alternates ReportNext, which reports stored results strictly in list order, with
 * BeginNext until neither moves, then emits Finished once. Stop only prevents further pictures
 * from being begun.
 */
#include "albums/ExportRun.h"

#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "imaging/PictureWriter.h"
#include "platform/FileIdentity.h"
#include "workflows/FileHandler.h"

#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

namespace lumo {

namespace {

QString SameFileText(const QString& source) {
    return NativePath(source) +
           QStringLiteral(
               "\rwürde sich selbst überschreiben: Das Ziel ist die Datei selbst. Sie bleibt unverändert.");
}

} // namespace

// FResults gets one empty slot per source, so Done can store by index; the trailing separator lets
// TargetOf simply append the file name.
TExportRun::TExportRun(TExportJob job, QObject* parent)
    : QObject(parent), FJob(std::move(job)), FPool(std::make_unique<QThreadPool>()),
      FStop(std::make_shared<std::atomic<bool>>(false)), FResults(size_t(FJob.sources.size())) {
    FJob.targetFolder = IncludeTrailingSeparator(FJob.targetFolder);
    SetThreadCount(QThread::idealThreadCount());
}

// The shared stop flag makes running decodes end early, and waiting for the pool keeps workers
// from outliving the object they post to; counters pushed by Start are popped when the run never
// finished.
TExportRun::~TExportRun() {
    *FStop = true;
    FPool->waitForDone();
    if (Running() && !FJob.box)
        TFileHandler::Instance().PopCounters();
}

void TExportRun::SetThreadCount(int threads) {
    FThreads = std::max(1, threads);
    FPool->setMaxThreadCount(FThreads);
}

void TExportRun::Start() {
    if (FStarted)
        return;
    FStarted = true;
    // An unchanged copy keeps its own "Alle" answer and counts apart from other copies.
    if (!FJob.box)
        TFileHandler::Instance().PushCountersAndClear();
    Pump();
}

void TExportRun::Stop() {
    if (!Running() || FStopped)
        return;
    FStopped = true;
    *FStop = true;
    FEnd = TExportEnd::Cancelled;
    Pump();
}

QString TExportRun::TargetOf(int index) const {
    const QString name = ExtractFileName(FJob.sources[index]);
    if (FJob.box && !FJob.targetSuffix.isEmpty())
        return FJob.targetFolder + ChangeFileExt(name, u'.' + FJob.targetSuffix);
    return FJob.targetFolder + name;
}

void TExportRun::Pump() {
    // A question's own event loop can deliver Done and re-enter here; the flag makes the outer
    // loop go round again instead of nesting.
    if (FPumping) {
        FPumpAgain = true;
        return;
    }
    FPumping = true;
    // Until nothing moves: an answer gives a result at once, a result may allow a question.
    for (bool moved = true; moved || FPumpAgain;) {
        FPumpAgain = false;
        moved = false;
        while (ReportNext())
            moved = true;
        while (!FStopped && BeginNext())
            moved = true;
    }
    FPumping = false;
    // Finished needs every picture begun (or the run stopped), no worker busy and every begun
    // picture reported; FFinished makes it fire once, and an empty list meets this on the first
    // Pump.
    const bool allBegun = FStopped || FNextBegin == int(FResults.size());
    if (FStarted && !FFinished && allBegun && FInFlight == 0 && FNextReport == FNextBegin) {
        FFinished = true;
        if (!FJob.box)
            TFileHandler::Instance().PopCounters();
        emit Finished();
    }
}

bool TExportRun::ReportNext() {
    // Only the next picture in order is reported, and only once its result is there; a later
    // finished picture waits behind a slower earlier one.
    if (FNextReport >= FNextBegin || !FResults[size_t(FNextReport)])
        return false;
    const int index = FNextReport++;
    const TExportOutcome outcome = *std::exchange(FResults[size_t(index)], std::nullopt);
    // Frees the file name so that a later picture writing the same file may begin.
    FInWork.remove(outcome.written);
    const QString& source = FJob.sources[index];
    emit PictureReported(index, outcome.result, outcome.result == er_Done ? outcome.written : QString());
    if (!FJob.box) {
        if (outcome.result == er_Done) {
            ++FCount;
        } else {
            // An unchanged copy stops at the first picture it cannot copy.
            FStopped = true;
            FEnd = TExportEnd::CopyFailed;
            MsgBox().Notice(NativePath(source) + QStringLiteral("\rkonnte nicht kopiert werden."));
        }
    } else {
        switch (outcome.result) {
        case er_Done:
            ++FCount;
            break;
        case er_Failed:
            MsgBox().Notice(ExportFailureText(source, outcome.error));
            break;
        case er_CancelAll: // already stopped when the answer was given
        case er_Skipped:
            break;
        }
    }
    emit Progress(FCount);
    return true;
}

bool TExportRun::BeginNext() {
    if (FNextBegin >= int(FResults.size()))
        return false;
    const int index = FNextBegin;
    const QString source = FJob.sources[index];
    const QString target = TargetOf(index);
    // Questions need allReported, so they come up in list order after every earlier notice.
    const bool allReported = FNextReport == FNextBegin;

    // A picture exported into its own folder under its own name would be written over itself.
    if (TFileIdentity::SameFile(source, FJob.box ? SavedPictureName(target) : target)) {
        ++FNextBegin;
        FResults[size_t(index)] = TExportOutcome{er_Failed, SameFileText(source), {}};
        return true;
    }
    if (!FJob.box) {
        // One copy at a time through the shared copy service; its question comes first.
        if (FInFlight > 0 || !allReported)
            return false;
        TFileHandler& handler = TFileHandler::Instance();
        if (QFileInfo::exists(source)) {
            const int answer = handler.AskOverwrite(source, target);
            // A non-negative answer decides the picture without copying; otherwise the copy goes
            // ahead on the pool.
            if (answer >= 0) {
                ++FNextBegin;
                FResults[size_t(index)] = TExportOutcome{answer == cr_Done ? er_Done : er_CancelAll, {}, {}};
                return true;
            }
        }
        ++FNextBegin;
        ++FInFlight;
        // The result comes back by a queued call, so Done, FResults and Pump stay on the
        // user-interface thread.
        FPool->start([this, index, source, target, &handler] {
            const int result = handler.CopyFile(source, target, std::nullopt, 1);
            TExportOutcome outcome{result == cr_Done ? er_Done : er_Failed, {}, target};
            QMetaObject::invokeMethod(
                this, [this, index, outcome] { Done(index, outcome); }, Qt::QueuedConnection);
        });
        return true;
    }

    // Enough work queued to keep every worker busy.
    if (FInFlight >= 2 * FThreads)
        return false;
    const QString written = SavedPictureName(target);
    // A question, or a file another picture of this run is still writing, waits until
    // everything before it is finished, so the file on disk tells the truth.
    if (FInWork.contains(written) && !allReported)
        return false;
    if (CanSavePictureType(target) && QFileInfo::exists(written)) {
        if (!allReported)
            return false;
        // Yes, or a file gone meanwhile, gives nothing and the picture is written; No and Cancel
        // store the answer as its result.
        if (const auto answer = AskExportOverwrite(target)) {
            ++FNextBegin;
            FResults[size_t(index)] = TExportOutcome{*answer, {}, {}};
            if (*answer == er_CancelAll) {
                FStopped = true;
                FEnd = TExportEnd::Cancelled;
            }
            return true;
        }
        if (FStopped) // stopped while the question was open
            return false;
    }
    ++FNextBegin;
    ++FInFlight;
    FInWork.insert(written);
    const QSize box = *FJob.box;
    // The flag is captured by shared pointer, which keeps it alive for the worker.
    FPool->start([this, index, source, target, box, stop = FStop] {
        TExportOutcome outcome = WriteScaledCopy(source, target, box, stop.get());
        QMetaObject::invokeMethod(
            this, [this, index, outcome] { Done(index, outcome); }, Qt::QueuedConnection);
    });
    return true;
}

void TExportRun::Done(int index, TExportOutcome outcome) {
    --FInFlight;
    // Outcomes without a written name get the name BeginNext put into FInWork, so ReportNext
    // removes the right entry.
    if (outcome.written.isEmpty() && FJob.box)
        outcome.written = SavedPictureName(TargetOf(index));
    FResults[size_t(index)] = std::move(outcome);
    Pump();
}

} // namespace lumo
