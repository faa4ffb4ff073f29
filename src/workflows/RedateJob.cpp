/*
 * Re-dates pictures one at a time. Process takes the new date from the dialog's choice and writes
 * it to the chosen targets, adding each step's problem to the fail list. Run calls Process for
 * every file until the progress callback refuses or an ELumoError ends it. The caller supplies the
 * renamer; PlainRenamer builds one that renames and refreshes the cache entries of both names.
 * RedateQuestion and FailureListText build the texts shown before and after a run.
 */
#include "workflows/RedateJob.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataCache.h"
#include "platform/FileSystemServices.h"

namespace lumo {

TRedateJob::TRedateJob(TRedateSettings settings, TRenamer renamer)
    : FSettings(std::move(settings)), FRenamer(std::move(renamer)) {}

TRedateResult TRedateJob::Process(const QString& file, QStringList& failList) const {
    TRedateResult r;
    r.file = file;
    r.path = file;
    // With no valid date, no step runs and path stays the given file.
    r.date = getNewDate(FSettings.choice, file, &failList);
    if (!r.date.isValid())
        return r;
    const TTimevalues targets = FSettings.targets;
    const QString shown = NativePath(file);

    // Any Exif target counts, but only JPEGs are loaded and written.
    if ((targets & kExifTargets) && GetPictType(file) == pf_jpg) {
        TExifDataEx record;
        record.LoadFromFile(file);
        if (targets & tv_DateTimeOriginal)
            record.SetDate(TExifDate::Original, r.date);
        if (targets & tv_DateTimeDigitized)
            record.SetDate(TExifDate::Digitized, r.date);
        if (targets & tv_DateTime)
            record.SetDate(TExifDate::Modified, r.date);
        SetSoftwareEntry(record);
        // Only EMetadataDropped is caught here; other errors from loading or storing reach Run and
        // end the run.
        try {
            // What the store had to give up so that the rest fits is told, never dropped.
            for (const QString& note : StoreExif(file, record))
                failList.append(shown + QStringLiteral(": ") + note);
            r.exifWritten = true;
        } catch (const EMetadataDropped& e) {
            failList.append(shown + QStringLiteral(": Exif-Info nicht aktualisiert"));
            failList.append(e.Message());
        }
    }

    if (targets & tv_FileTime) {
        bool openFailed = false;
        // openFailed tells a file that could not be opened apart from a time that could not be
        // set, giving two different messages.
        if (SetFileWallTime(file, r.date, &openFailed))
            r.timeSet = true;
        else if (openFailed)
            failList.append(shown + QStringLiteral(": kann nicht geöffnet werden"));
        else
            failList.append(shown + QStringLiteral(": FileDate nicht neu gesetzt"));
    }

    // The rename comes last because the earlier steps all use the original path `file`.
    if (targets & tv_FileName) {
        const QString target = DateFileName(file, r.date, FSettings.suffix);
        // With no renamer, or one that fails, path stays the original file.
        if (FRenamer && FRenamer(file, target))
            r.path = target;
    }
    return r;
}

TRedateOutcome TRedateJob::Run(const QStringList& files, const TProgress& progress) const {
    TRedateOutcome outcome;
    for (int i = 0; i < files.size(); ++i) {
        // The callback is asked before each file; stopping at index 2 leaves two results, and the
        // file at index 2 is not touched.
        if (progress && !progress(i, files[i])) {
            outcome.stopped = true;
            break;
        }
        try {
            outcome.results.push_back(Process(files[i], outcome.failures));
        } catch (const ELumoError& e) {
            outcome.error = e.Message();
            break;
        }
    }
    return outcome;
}

QString TRedateJob::RenameFailedText(const QString& from, const QString& to) {
    return QStringLiteral("Umbenennen von\r") + NativePath(from) + QStringLiteral("\rin\r") + NativePath(to) +
           QStringLiteral("\rgescheitert");
}

TRedateJob::TRenamer TRedateJob::PlainRenamer(const std::function<void(const QString&)>& report) {
    return [report](const QString& from, const QString& to) {
        if (!FileSystem().RenameFile(from, to, false)) {
            if (report)
                report(RenameFailedText(from, to));
            return false;
        }
        // The rename has already succeeded, so a cache error for either name still returns true.
        for (const QString& path : {from, to}) {
            try {
                UpdateCacheForFile(path);
            } catch (const ELumoError&) {
                // The entry is read again by the folder's next check, which reports it.
            }
        }
        return true;
    };
}

QString RedateQuestion(int count, TTimevalues targets) {
    // For example, 3 with tv_DateTimeOriginal and tv_FileName gives "3 Bilder:\rDatumsangabe(n)
    // ändern und umbenennen?".
    const bool dates = targets & (kExifTargets | tv_FileTime);
    const bool name = targets & tv_FileName;
    QString text = QString::number(count) + QStringLiteral(" Bilder:\r");
    if (dates)
        text += QStringLiteral("Datumsangabe(n) ändern");
    if (dates && name)
        text += QStringLiteral(" und ");
    if (name)
        text += QStringLiteral("umbenennen");
    return text + u'?';
}

// An empty list still gives the heading; two entries give the heading followed by each entry and
// CR LF.
QString FailureListText(const QStringList& failures) {
    QString text = QStringLiteral("Fehler bei:\r");
    for (const QString& line : failures)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace lumo
