#pragma once

#include "albums/ExportScaled.h"

#include <QObject>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

namespace lumo {

// What an export run is to do.
struct TExportJob {
    QStringList sources;      // in the order of the picture list
    QString targetFolder;     // each picture goes there under its own file name
    std::optional<QSize> box; // none: copied unchanged; else fitted into this box
    QString targetSuffix;     // scaled only: the targets' extension (without dot) in place of the source's
};

// How a run ended.
enum class TExportEnd {
    Completed, // every picture handled (written, skipped or reported)
    Cancelled, // the user answered Abbrechen to an overwrite question, or stopped the run
    CopyFailed // an unchanged copy did not succeed: the run stopped there
};

// Exports pictures into a folder, the work spread over all cores, without a window.
//
// Copied unchanged, each picture goes through the copy service (option 0: asks when the
// target exists) one after the other; a picture that is not copied ends the run with the
// notice "<source>\rkonnte nicht kopiert werden.". Scaled, each picture is written by
// WriteScaledCopy on a worker thread, several at once; a failure is told in a plain notice
// and the run goes on.
//
// Questions and notices come up on the user-interface thread in the order of the pictures,
// exactly as if the pictures were handled one after the other: a question is asked only
// when every picture before it is finished and reported. Worker threads never ask and never
// wait for the user-interface thread; they hand their results over by queued calls. The
// run lives on the user-interface thread.
class TExportRun : public QObject {
    Q_OBJECT
public:
    explicit TExportRun(TExportJob job, QObject* parent = nullptr);
    // Stops the run and waits for the pictures in work (workers never wait for this thread).
    ~TExportRun() override;

    // Worker threads; by default as many as there are cores.
    void SetThreadCount(int threads);
    // Begins; Finished follows (at once for an empty list).
    void Start();
    // No further picture is begun; those in work finish or are abandoned unwritten. The run
    // ends as cancelled.
    void Stop();

    bool Running() const { return FStarted && !FFinished; }
    // Pictures counted so far: written, or for unchanged copies also skipped by the answer.
    int Count() const { return FCount; }
    TExportEnd End() const { return FEnd; }

signals:
    // Each picture as it is reported, in order: how it ended and the file written.
    void PictureReported(int index, lumo::TExportResult result, const QString& written);
    // After every picture, with the count.
    void Progress(int count);
    void Finished();

private:
    // Reports finished pictures in order and begins further ones, as far as questions and
    // the number of workers allow. Re-entered from a question's event loop it only notes
    // that it must look again.
    void Pump();
    bool ReportNext();
    bool BeginNext();
    QString TargetOf(int index) const;
    void Done(int index, TExportOutcome outcome);

    TExportJob FJob;
    std::unique_ptr<QThreadPool> FPool;
    std::shared_ptr<std::atomic<bool>> FStop;
    std::vector<std::optional<TExportOutcome>> FResults;
    QSet<QString> FInWork; // the files pictures in work are writing
    int FNextBegin = 0;
    int FNextReport = 0;
    int FInFlight = 0;
    int FCount = 0;
    int FThreads = 1;
    bool FStarted = false;
    bool FFinished = false;
    bool FStopped = false;
    bool FPumping = false;
    bool FPumpAgain = false;
    TExportEnd FEnd = TExportEnd::Completed;
};

} // namespace lumo
