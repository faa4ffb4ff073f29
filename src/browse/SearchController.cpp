#include "browse/SearchController.h"

#include "browse/BrowseController.h"
#include "common/BusyCursor.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/PictureSearch.h"

#include <QMetaObject>

namespace lumo {

TSearchController::TSearchController(TBrowseController& browse, QObject* parent)
    : QObject(parent), FBrowse(browse) {}

TSearchController::~TSearchController() {
    Abandon();
}

void TSearchController::RunSearch(const QString& condition) {
    Abandon();
    QStringList candidates;
    QString folder;
    if (FBrowse.ShowMode() == sm_Album) {
        TPicList& list = FBrowse.PicList();
        for (int i = 0; i < list.Count(); ++i)
            candidates << list.Pictures(i).FFileName;
    } else {
        folder = FBrowse.FolderTree() ? FBrowse.FolderTree()->SelectedPath() : FBrowse.Directory();
        if (folder.isEmpty()) {
            MsgBox().Notice(QStringLiteral("Wählen Sie bitte einen Ordner aus!"));
            return;
        }
    }
    auto compiled =
        std::make_shared<TCompiledCondition>(CompileCondition(condition, PictureSearchEnvironment()));
    if (!compiled->root || !compiled->error.isEmpty()) {
        MsgBox().ErrInfo(compiled->error);
        ShowOutcome({candidates, {}});
        emit Finished();
        return;
    }

    const unsigned generation = ++FGeneration;
    FStop = false;
    {
        std::lock_guard lock(FMutex);
        FDone = false;
        FOutcome = {};
        FProgressPosted = false;
    }
    FBusy = std::make_unique<TBusyCursor>();
    FThread = std::jthread([this, generation, condition, compiled, candidates, folder, hook = FFolderHook] {
        TOutcome outcome;
        const auto progress = [this, generation, &hook](const QString& d) {
            if (hook)
                hook(d);
            Progress(d, generation);
            return !FStop.load();
        };
        try {
            outcome.result = SearchPictures(condition, *compiled->root, candidates, folder, progress);
        } catch (const ELumoError& e) {
            outcome.error = e.Message();
        } catch (const std::exception& e) {
            outcome.error = QString::fromLocal8Bit(e.what());
        }
        {
            std::lock_guard lock(FMutex);
            FOutcome = std::move(outcome);
            FDone = true;
        }
        QMetaObject::invokeMethod(
            this, [this, generation] { Finish(generation); }, Qt::QueuedConnection);
    });
}

void TSearchController::Progress(const QString& folder, unsigned generation) {
    // One hand-over at a time: the status shows the newest folder when the window gets to it.
    {
        std::lock_guard lock(FMutex);
        FFolderNow = folder;
        if (FProgressPosted)
            return;
        FProgressPosted = true;
    }
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            QString folderNow;
            {
                std::lock_guard lock(FMutex);
                FProgressPosted = false;
                folderNow = FFolderNow;
            }
            if (generation == FGeneration && Running())
                FBrowse.SetStatusText(NativePath(folderNow));
        },
        Qt::QueuedConnection);
}

void TSearchController::Stop() {
    FStop = true;
}

void TSearchController::Abandon() {
    if (!FThread.joinable())
        return;
    FStop = true;
    ++FGeneration; // whatever the thread still hands over is stale now
    FThread.join();
    FBusy.reset();
}

void TSearchController::Wait() {
    if (!FThread.joinable())
        return;
    FThread.join();
    Finish(FGeneration);
}

void TSearchController::Finish(unsigned generation) {
    if (generation != FGeneration)
        return;
    TOutcome outcome;
    {
        std::lock_guard lock(FMutex);
        if (!FDone)
            return;
        FDone = false;
        outcome = std::move(FOutcome);
    }
    if (FThread.joinable())
        FThread.join();
    FBusy.reset();
    ShowOutcome(outcome);
    emit Finished();
}

void TSearchController::ShowOutcome(const TOutcome& outcome) {
    if (!outcome.error.isEmpty()) {
        MsgBox().ErrInfo(outcome.error);
        FBrowse.SetStatusText(QString());
        return;
    }
    FBrowse.ShowSearchResult(outcome.result);
}

} // namespace lumo
