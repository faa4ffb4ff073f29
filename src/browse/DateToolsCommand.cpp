#include "browse/DateToolsCommand.h"

#include "albums/AlbumTree.h"
#include "browse/BrowseController.h"
#include "browse/FileCommands.h"
#include "browse/FileDrop.h"
#include "browse/FormDate.h"
#include "browse/PictureDisplay.h"
#include "catalogue/Thumbnails.h"
#include "common/BusyCursor.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "platform/FileSystemServices.h"

#include <QMetaObject>
#include <QSet>
#include <QWidget>

namespace lumo {

TDateTools::TDateTools(TBrowseController& browse, TFileCommands& files, TPictureDisplay& display,
                       QWidget* dialogParent, QObject* parent)
    : QObject(parent), FBrowse(browse), FFiles(files), FDisplay(display), FDialogParent(dialogParent) {}

TDateTools::~TDateTools() {
    FStop = true;
    if (FThread.joinable())
        FThread.join();
}

TFormDate& TDateTools::Form() {
    if (!FForm)
        FForm = std::make_unique<TFormDate>(FDialogParent.data());
    return *FForm;
}

void TDateTools::Execute() {
    if (Running())
        return;
    TPicList& list = FBrowse.PicList();
    if (list.Count() == 0) {
        MsgBox().Notice(QStringLiteral("Der gewählte Ordner enthält keine Bilder."));
        return;
    }
    QStringList files;
    for (int i = 0; i < list.Count(); ++i)
        files << list.Pictures(i).FFileName;
    TFormDate& form = Form();
    form.Prepare(files, list.SelectedIndexes(), FBrowse.GridCurrent());
    const int outcome = FRunner ? FRunner(form) : form.exec();
    if (outcome != TFormDate::fd_Ok && outcome != TFormDate::fd_Century)
        return;
    const QStringList chosen = form.ChosenEntries();
    if (chosen.isEmpty()) {
        MsgBox().Notice(QStringLiteral("Es wurden keine Bilder ausgewählt."));
        return;
    }
    if (outcome == TFormDate::fd_Century) {
        Century(chosen);
        return;
    }
    const TRedateSettings settings = form.Settings();
    if (chosen.size() > 1 && MsgBox().YesNo(RedateQuestion(int(chosen.size()), settings.targets)) != mr_Yes)
        return;
    Redate(chosen, settings);
}

void TDateTools::Century(const QStringList& files) {
    TBusyCursor busy;
    for (const QString& file : files) {
        const auto name = CenturyFileName(ExtractFileName(file));
        if (!name)
            continue;
        const QString target = ExtractFilePath(file) + *name;
        if (FFiles.RenamePictureFile(file, target))
            FBrowse.PicList().updatePictureFileDate(target);
    }
}

void TDateTools::Redate(const QStringList& files, const TRedateSettings& settings) {
    FStop = false;
    emit RunningChanged(true);
    const int count = int(files.size());
    FThread = std::jthread([this, files, settings, count, hook = FPictureHook] {
        const TRedateJob job(
            settings, [this](const QString& from, const QString& to) { return RenameOnWorker(from, to); });
        const TRedateOutcome outcome = job.Run(files, [&](int i, const QString& file) {
            if (hook)
                hook(i);
            if (FStop)
                return false;
            Hand([this, i, count, file] {
                FBrowse.SetStatusText(QStringLiteral("Datum setzen: %1 von %2 – %3")
                                          .arg(i + 1)
                                          .arg(count)
                                          .arg(NativePath(file)));
            });
            return true;
        });
        Hand([this, outcome] { Finish(outcome); });
    });
}

bool TDateTools::RenameOnWorker(const QString& from, const QString& to) {
    // The albums could not follow while their check runs: the picture keeps its name.
    if (!FFiles.MayRenameNow(from)) {
        Hand([] { MsgBox().Notice(TAlbumTree::PatienceText()); });
        return false;
    }
    if (!FileSystem().RenameFile(from, to, false)) {
        Hand([from, to] { MsgBox().Notice(TRedateJob::RenameFailedText(from, to)); });
        return false;
    }
    FollowInCache(from);
    FollowInCache(to);
    Hand([this, from, to] { FFiles.FollowRenamedPictureInViews(from, to); });
    return true;
}

void TDateTools::Hand(std::function<void()> fn) {
    {
        std::lock_guard lock(FMutex);
        FHanded.push_back(std::move(fn));
    }
    QMetaObject::invokeMethod(this, &TDateTools::RunHanded, Qt::QueuedConnection);
}

void TDateTools::RunHanded() {
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(FMutex);
            if (FHanded.empty())
                return;
            fn = std::move(FHanded.front());
            FHanded.pop_front();
        }
        fn();
    }
}

void TDateTools::Wait() {
    if (FThread.joinable())
        FThread.join();
    RunHanded();
}

void TDateTools::Finish(const TRedateOutcome& outcome) {
    if (FThread.joinable())
        FThread.join();
    // The records follow the new file times and metadata; the shown picture is read again.
    TPicList& list = FBrowse.PicList();
    bool shownChanged = false;
    for (const TRedateResult& r : outcome.results) {
        if (!r.date.isValid())
            continue;
        list.updatePictureFileDate(r.path);
        if (r.exifWritten)
            FBrowse.Thumbnails().InvalidateThumb(r.path);
        shownChanged = shownChanged || (r.exifWritten && FDisplay.FileName() == r.path);
    }
    if (shownChanged) {
        const QString shown = FDisplay.FileName();
        FDisplay.SetFileName(QString());
        FDisplay.ShowPicture(list, list.FindPictureByFileName(shown));
    }
    FBrowse.RelayoutList();
    FBrowse.SetStatusText(QString());
    emit RunningChanged(false);
    if (!outcome.error.isEmpty())
        MsgBox().ErrInfo(outcome.error);
    if (!outcome.failures.isEmpty())
        MsgBox().Notice(FailureListText(outcome.failures));
    emit Finished();
}

} // namespace lumo
