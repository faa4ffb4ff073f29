#pragma once

#include "workflows/DateTools.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lumo {

// What the OK of the date dialog does to each picture: the choice of the new date, the
// targets it is written to and the suffix of new names.
struct TRedateSettings {
    TDateChoice choice;
    TTimevalues targets = tv_DateTimeOriginal | tv_FileName;
    QString suffix;
};

// What became of one file.
struct TRedateResult {
    QString file;   // as given
    QString path;   // where it is now: its new name, or `file`
    QDateTime date; // the new date (wall clock); invalid when the file had none
    bool exifWritten = false;
    bool timeSet = false;
};

// A whole run: the files processed in order, the collected problems ("Fehler bei:"), and
// how it ended.
struct TRedateOutcome {
    std::vector<TRedateResult> results;
    QStringList failures;
    QString error;        // a picture that could not be loaded or saved ended the run
    bool stopped = false; // ended by the stop request before all files were done
};

// Re-dates pictures without any window; the dialog runs it on a worker thread, the
// companion program directly. Renaming goes through the renamer the caller gives, which
// moves the file, lets everything that names it follow, and tells a failure itself.
class TRedateJob {
public:
    // True when the file now has the new name.
    using TRenamer = std::function<bool(const QString& from, const QString& to)>;
    // Before each file (its index and path); false stops the run there.
    using TProgress = std::function<bool(int index, const QString& file)>;

    TRedateJob(TRedateSettings settings, TRenamer renamer);

    // One file, in this order so that a later step does not undo an earlier one: the Exif
    // dates (JPEG only; other types pass silently), the file time, the name. Per-file
    // problems are added to `failList` and the next step still runs. A JPEG whose metadata
    // cannot be loaded or saved throws ELumoError naming the file.
    TRedateResult Process(const QString& file, QStringList& failList) const;
    // Every file in order until the end, a stop, or an ELumoError (kept in `error`).
    TRedateOutcome Run(const QStringList& files, const TProgress& progress = {}) const;

    // The renamer of the companion program: moves the file in one step and lets the
    // metadata caches of both names follow; a failure is told on `report`.
    static TRenamer PlainRenamer(const std::function<void(const QString& text)>& report);
    // "Umbenennen von … in … gescheitert".
    static QString RenameFailedText(const QString& from, const QString& to);

private:
    TRedateSettings FSettings;
    TRenamer FRenamer;
};

// The question before re-dating several pictures: count + " Bilder:\r" + what is done + "?".
QString RedateQuestion(int count, TTimevalues targets);
// The closing notice: "Fehler bei:\r" and each line ended by CR LF.
QString FailureListText(const QStringList& failures);

} // namespace lumo
