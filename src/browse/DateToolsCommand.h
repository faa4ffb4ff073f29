#pragma once

#include "workflows/RedateJob.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QWidget;

namespace lumo {

class TBrowseController;
class TFileCommands;
class TFormDate;
class TPictureDisplay;

// The main window's command "Datumsänderungen/Umbenennung...": the dialog "Datum setzen..."
// on the pictures of the list, then either the re-dating (Exif dates, file time, name) of
// the chosen pictures beside the user-interface thread, or the century before their names.
// While the run goes on, the window stays usable: the status bar shows the picture under
// way, Stop (Escape) ends the run after that picture, and the problems are shown once at
// the end ("Fehler bei:").
//
// The worker touches no widget and no message box: every rename it makes and everything
// it has to tell is handed to the user-interface thread in order, as queued calls; it
// never waits for that thread.
class TDateTools : public QObject {
    Q_OBJECT
public:
    TDateTools(TBrowseController& browse, TFileCommands& files, TPictureDisplay& display,
               QWidget* dialogParent = nullptr, QObject* parent = nullptr);
    ~TDateTools() override;

    // Shows the dialog modally and returns how it was closed (TFormDate::TOutcome). Tests
    // put their own answer in place of the user's.
    void SetDialogRunner(std::function<int(TFormDate&)> runner) { FRunner = std::move(runner); }
    // The dialog, made on first use.
    TFormDate& Form();

    // The command.
    void Execute();
    bool Running() const { return FThread.joinable(); }
    // Ends the run after the picture under way.
    void Stop() { FStop = true; }
    // Waits for the run and hands over everything it left (closing, tests).
    void Wait();
    // Runs on the worker before each picture (tests, to stop at a known place).
    void SetPictureHook(std::function<void(int index)> hook) { FPictureHook = std::move(hook); }

signals:
    // A run has ended and its problems have been shown.
    void Finished();
    void RunningChanged(bool running);

private:
    void Redate(const QStringList& files, const TRedateSettings& settings);
    void Century(const QStringList& files);
    // The worker's rename: on disk and in the caches there, the rest on this thread.
    bool RenameOnWorker(const QString& from, const QString& to);
    void Finish(const TRedateOutcome& outcome);
    // From the worker: queued, run in the order given.
    void Hand(std::function<void()> fn);
    void RunHanded();

    TBrowseController& FBrowse;
    TFileCommands& FFiles;
    TPictureDisplay& FDisplay;
    QPointer<QWidget> FDialogParent;
    std::unique_ptr<TFormDate> FForm;
    std::function<int(TFormDate&)> FRunner;
    std::function<void(int)> FPictureHook;
    std::jthread FThread;
    std::atomic<bool> FStop{false};

    std::mutex FMutex;
    std::deque<std::function<void()>> FHanded;
};

} // namespace lumo
