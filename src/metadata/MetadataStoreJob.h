#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace lumo {

class TExifDataEx;

// How one picture receives its texts.
enum class TStoreKind {
    st_Jpeg,          // its own record, changed and stored back
    st_ConvertToJpeg, // a BMP or GIF: encoded as a ".jpg" beside it with a new record, then trashed
};

struct TStoreTask {
    QString path;
    TStoreKind kind = TStoreKind::st_Jpeg;
    int quality = 95; // st_ConvertToJpeg: the JPEG quality settled beforehand
};

// A picture that could not be stored, and why (German, for the report at the end).
struct TStoreFailure {
    QString path;
    QString reason;
};

struct TStoreConversion {
    QString oldPath;
    QString newPath;
};

// What storing did, for the bookkeeping and the report that follow on the user-interface
// thread.
struct TStoreOutcome {
    QStringList stored;                // every file written, in task order (new JPEGs under their new name)
    QList<TStoreConversion> converted; // pictures now stored as JPEG
    QList<TStoreFailure> failures;
    QStringList notes; // what a store gave up so that the rest fits, "file: note"
    bool stopped = false;
};

// The change every record receives (the editor's fields, the presets, a camera model).
// It runs on the worker thread and may only use what it holds by value.
using TRecordChange = std::function<void(TExifDataEx& record)>;

// Storing texts into many pictures, written to run on a worker thread: it touches no
// widget and asks nothing. Everything the user had to decide (conversions, quality) is
// settled in the tasks beforehand; a picture that fails is noted with its reason and the
// others are still stored.
class TMetadataStoreJob {
public:
    TMetadataStoreJob(QList<TStoreTask> tasks, TRecordChange change);

    // The background a converted picture's transparent parts are put on.
    void SetBackground(const QColor& color) { FBackground = color; }
    // Moves a converted picture's old file away (the trash); false with a reason when it
    // could not. Without it the old file stays.
    void SetDisposeOld(std::function<bool(const QString& path, QString* error)> dispose) {
        FDisposeOld = std::move(dispose);
    }
    // Heard before each picture: how many are done, of how many, and which comes now.
    void SetProgress(std::function<void(int done, int total, const QString& path)> progress) {
        FProgress = std::move(progress);
    }

    // Runs the tasks in order; a set `stop` ends the run between two pictures.
    TStoreOutcome Run(const std::atomic<bool>* stop = nullptr);

    const QList<TStoreTask>& Tasks() const { return FTasks; }

private:
    void StoreJpeg(const TStoreTask& task, TStoreOutcome& outcome);
    void Convert(const TStoreTask& task, TStoreOutcome& outcome);

    QList<TStoreTask> FTasks;
    TRecordChange FChange;
    QColor FBackground = Qt::white;
    std::function<bool(const QString&, QString*)> FDisposeOld;
    std::function<void(int, int, const QString&)> FProgress;
};

} // namespace lumo
