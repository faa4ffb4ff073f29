#include "metadata/MetadataStoreJob.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "imaging/PictureDecoder.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataCache.h"

#include <QFileInfo>

namespace lumo {

TMetadataStoreJob::TMetadataStoreJob(QList<TStoreTask> tasks, TRecordChange change)
    : FTasks(std::move(tasks)), FChange(std::move(change)) {}

TStoreOutcome TMetadataStoreJob::Run(const std::atomic<bool>* stop) {
    TStoreOutcome outcome;
    const int total = int(FTasks.size());
    for (int i = 0; i < total; ++i) {
        if (stop && stop->load()) {
            outcome.stopped = true;
            break;
        }
        const TStoreTask& task = FTasks[i];
        if (FProgress)
            FProgress(i, total, task.path);
        try {
            if (task.kind == TStoreKind::st_ConvertToJpeg)
                Convert(task, outcome);
            else
                StoreJpeg(task, outcome);
        } catch (const ELumoError& e) {
            outcome.failures << TStoreFailure{task.path, e.Message()};
        } catch (const std::exception& e) {
            // The codec's own failures: reported like the others, the run goes on.
            outcome.failures << TStoreFailure{task.path, MetadataErrorText(e)};
        }
    }
    if (FProgress && !outcome.stopped)
        FProgress(total, total, QString());
    return outcome;
}

void TMetadataStoreJob::StoreJpeg(const TStoreTask& task, TStoreOutcome& outcome) {
    if (!QFileInfo(task.path).isFile())
        throw ELumoError(QStringLiteral("Die Datei \"%1\" gibt es nicht mehr.").arg(NativePath(task.path)));
    TExifDataEx record;
    record.LoadFromFile(task.path);
    FChange(record);
    QStringList notes;
    try {
        notes = StoreExif(task.path, record);
    } catch (const EMetadataDropped&) {
        outcome.stored << task.path; // written, without its metadata: the reason follows
        throw;
    }
    outcome.stored << task.path;
    for (const QString& note : notes)
        outcome.notes << NativePath(task.path) + QStringLiteral(": ") + note;
}

void TMetadataStoreJob::Convert(const TStoreTask& task, TStoreOutcome& outcome) {
    const QString target = ChangeFileExt(task.path, QStringLiteral(".jpg"));
    // An existing picture of that name is never written over.
    if (QFileInfo::exists(target))
        throw ELumoError(
            QStringLiteral("Die Datei \"%1\" gibt es schon; das Bild wurde nicht als JPG gespeichert.")
                .arg(NativePath(target)));
    TDisplayDecodeOptions options;
    options.background = FBackground;
    QString error;
    const QImage picture = DecodePictureForDisplay(task.path, options, &error);
    if (picture.isNull())
        throw ELumoError(QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden: %2")
                             .arg(NativePath(task.path), error));
    TExifDataEx record;
    FChange(record);
    TJpegStoreOptions store;
    store.quality = task.quality;
    const QStringList notes = SaveJpegWithExif(target, picture, record, store);
    outcome.stored << target;
    outcome.converted << TStoreConversion{task.path, target};
    for (const QString& note : notes)
        outcome.notes << NativePath(target) + QStringLiteral(": ") + note;
    if (FDisposeOld) {
        QString reason;
        if (!FDisposeOld(task.path, &reason))
            outcome.failures << TStoreFailure{
                task.path, QStringLiteral("Das Bild wurde als \"%1\" gespeichert, konnte aber nicht in den "
                                          "Papierkorb verschoben werden%2")
                               .arg(NativePath(target),
                                    reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason)};
        else
            try {
                UpdateCacheForFile(task.path); // the old file's entry goes
            } catch (const ELumoError&) {
                // Nothing left to read: the folder's next check tidies up.
            }
    }
}

} // namespace lumo
