#include "browse/ExifStoreWorkflow.h"

#include "browse/BrowseController.h"
#include "browse/FileCommands.h"
#include "browse/JpgQuality.h"
#include "browse/PictureDisplay.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/PictureFormat.h"
#include "platform/FileSystemServices.h"

#include <QThread>

namespace lumo {

TExifStoreWorkflow::TExifStoreWorkflow(TBrowseController& browse, TPictureDisplay& display,
                                       TFileCommands& files, TJpgQuality& quality, QObject* parent)
    : QObject(parent), FBrowse(browse), FDisplay(display), FFiles(files), FQuality(quality) {}

TExifStoreWorkflow::~TExifStoreWorkflow() {
    if (FThread) {
        FStop = true;
        FThread->wait();
        delete FThread;
    }
}

QStringList TExifStoreWorkflow::TargetFiles(bool* single) const {
    TPicList& list = FBrowse.PicList();
    QStringList files;
    if (list.GetSelectCount() >= 2) {
        for (int i : list.SelectedIndexes())
            files << list.Pictures(i).FFileName;
    } else if (!FDisplay.FileName().isEmpty()) {
        files << FDisplay.FileName();
    }
    if (single)
        *single = files.size() == 1 && list.GetSelectCount() < 2;
    return files;
}

TStorePlan TExifStoreWorkflow::Plan(const QStringList& files, TOtherPictures others, const QString& notice) {
    TStorePlan plan;
    for (const QString& file : files) {
        const TPictureFormat type = GetPictType(file);
        if (type == pf_jpg) {
            plan.tasks << TStoreTask{file, TStoreKind::st_Jpeg, 0};
            continue;
        }
        if (others == TOtherPictures::op_Skip)
            continue;
        if (others == TOtherPictures::op_Notice) {
            MsgBox().Info(notice);
            continue;
        }
        if (type == pf_bmp || type == pf_gif) {
            const int answer = MsgBox().YesNoCancel(
                QStringLiteral("Für das vorliegende Dateiformat des Bildes können keine Metainformationen\r"
                               "gespeichert werden. Möchten Sie das Bild im JPG-Format speichern?"));
            if (answer == mr_Cancel) {
                plan.cancelled = true;
                return plan;
            }
            if (answer != mr_Yes)
                continue;
            if (const auto quality = FQuality.AskJpgQuality())
                plan.tasks << TStoreTask{file, TStoreKind::st_ConvertToJpeg, *quality};
            continue;
        }
        // The answer changes nothing: the picture stays as it is.
        MsgBox().IgnoreCancel(QStringLiteral("Bilder des Typs ") + ExtractFileExt(file) +
                              (type == pf_png ? QStringLiteral(" können noch nicht mit Textinformationen "
                                                               "gespeichert werden.")
                                              : QStringLiteral(" können nicht mit Textinformationen "
                                                               "gespeichert werden.")));
    }
    return plan;
}

bool TExifStoreWorkflow::Start(const QList<TStoreTask>& tasks, TRecordChange change) {
    if (FThread || tasks.isEmpty())
        return false;
    FStop = false;
    FJob = std::make_unique<TMetadataStoreJob>(tasks, std::move(change));
    FJob->SetBackground(FDisplay.Options().transparentBackground);
    FJob->SetDisposeOld(
        [](const QString& path, QString* error) { return FileSystem().MoveToTrash(path, error); });
    FJob->SetProgress([this](int done, int total, const QString& path) {
        // Handed over without waiting: the worker never waits for the window.
        QMetaObject::invokeMethod(
            this, [this, done, total, path] { emit Progress(done, total, path); }, Qt::QueuedConnection);
    });
    FOutcome = std::make_unique<TStoreOutcome>();
    FThread = QThread::create(
        [job = FJob.get(), outcome = FOutcome.get(), stop = &FStop] { *outcome = job->Run(stop); });
    connect(FThread, &QThread::finished, this, &TExifStoreWorkflow::Finish, Qt::QueuedConnection);
    emit Started(int(tasks.size()));
    FThread->start();
    return true;
}

void TExifStoreWorkflow::Stop() {
    FStop = true;
}

void TExifStoreWorkflow::WaitForFinished() {
    if (!FThread)
        return;
    FThread->wait();
    Finish();
}

void TExifStoreWorkflow::Finish() {
    // A late call for a store already finished (WaitForFinished came first) finds nothing.
    if (!FThread || !FThread->isFinished())
        return;
    FThread->wait();
    delete FThread;
    FThread = nullptr;
    const TStoreOutcome outcome = std::move(*FOutcome);
    FOutcome.reset();
    FJob.reset();

    for (const TStoreConversion& c : outcome.converted)
        FFiles.FollowRenamedPicture(c.oldPath, c.newPath);
    for (const QString& path : outcome.stored) {
        FBrowse.FollowPictureChange(path);
        FDisplay.MetadataStored(path);
    }
    // New files in the folder: it is read again, the current picture stays where it was.
    if (!outcome.converted.isEmpty())
        FBrowse.UpdateView();

    emit Finished(outcome);
    const QString report = ReportText(outcome);
    if (!report.isEmpty()) {
        if (outcome.failures.isEmpty())
            MsgBox().Info(report);
        else
            MsgBox().ErrInfo(report);
    }
}

QString TExifStoreWorkflow::ReportText(const TStoreOutcome& outcome) {
    QString text;
    if (!outcome.failures.isEmpty()) {
        text =
            outcome.failures.size() == 1
                ? QStringLiteral("Ein Bild konnte nicht gespeichert werden:")
                : QStringLiteral("%1 Bilder konnten nicht gespeichert werden:").arg(outcome.failures.size());
        for (const TStoreFailure& f : outcome.failures) {
            // The reason names the file itself where it can; otherwise the name goes first.
            const QString file = NativePath(f.path);
            text += QStringLiteral("\r\r") +
                    (f.reason.contains(file) ? f.reason : file + QStringLiteral(":\r") + f.reason);
        }
    }
    if (!outcome.notes.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\r");
        text += QStringLiteral("Hinweise zum Speichern:");
        for (const QString& note : outcome.notes)
            text += QStringLiteral("\r") + note;
    }
    return text;
}

} // namespace lumo
