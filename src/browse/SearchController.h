#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace lumo {

class TBrowseController;
class TBusyCursor;

// The main window's search command (RunSearch): the shown album's pictures, or the folder
// selected in the folder tree with all folders below it, searched for a condition beside the
// user-interface thread. The folder being searched shows in the status bar; Stop (Escape)
// ends the search with what was found so far. The result replaces the picture list when
// the search ends.
//
// The search thread touches no widget and no message box: it hands its progress and its
// result to the user-interface thread as queued calls and never waits for that thread.
class TSearchController : public QObject {
    Q_OBJECT
public:
    explicit TSearchController(TBrowseController& browse, QObject* parent = nullptr);
    ~TSearchController() override;

    // Starts a search; a search still running is abandoned first. Without a folder outside
    // album view the user is told to choose one; a condition that does not compile is shown
    // and the untouched candidates become the result (none in folder view, the whole album
    // in album view).
    void RunSearch(const QString& condition);
    bool Running() const { return FThread.joinable(); }
    // Ends the search after the folder under way; what was found is shown.
    void Stop();
    // Ends the search and forgets it: the user went on to something else.
    void Abandon();
    // Waits until the search has ended and shows its result now (tests, closing).
    void Wait();
    // Runs on the search thread before each folder is searched, before Stop is looked at
    // (tests, to stop at a known place).
    void SetFolderHook(std::function<void(const QString& folder)> hook) { FFolderHook = std::move(hook); }

signals:
    // The result (or the error) has been shown.
    void Finished();

private:
    struct TOutcome {
        QStringList result;
        QString error; // an evaluation error: the list stays as it was
    };
    void Finish(unsigned generation);
    void ShowOutcome(const TOutcome& outcome);
    void Progress(const QString& folder, unsigned generation);

    TBrowseController& FBrowse;
    std::jthread FThread;
    std::atomic<bool> FStop{false};
    unsigned FGeneration = 0; // counts the searches; read on the user-interface thread only
    std::unique_ptr<TBusyCursor> FBusy;
    std::function<void(const QString&)> FFolderHook;

    // Handed over from the search thread.
    std::mutex FMutex;
    bool FDone = false;
    TOutcome FOutcome;
    QString FFolderNow;
    bool FProgressPosted = false;
};

} // namespace lumo
