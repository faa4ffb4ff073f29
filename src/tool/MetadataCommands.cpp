// brimlo-tool report, get, set: the metadata of picture files.
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataEditor.h"
#include "metadata/MetadataLines.h"
#include "metadata/MetadataReport.h"
#include "metadata/MetadataStoreJob.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettingsFile.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QFileInfo>
#include <functional>
#include <optional>

namespace lumo::tool {

namespace {

// Both "\r\n" and a lone '\r' become '\n' before splitting, so "a\r\nb\rc" prints three lines.
void PrintText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    for (const QString& line : t.split(u'\n'))
        PrintLine(line);
}

// A folder among the files of report and get is a wrong call: they read single pictures.
std::optional<QString> FolderAmong(const QStringList& files) {
    // The first folder found is enough to refuse the whole call.
    for (const QString& file : files)
        if (QFileInfo(file).isDir())
            return QStringLiteral("\"%1\" ist ein Ordner; erwartet werden Bilddateien.").arg(file);
    return std::nullopt;
}

// Runs `print` for each file (its name first when there are several); a missing file or a
// failure is reported and makes the result kExitFailed, the others still run.
int ForEachFile(const QStringList& files, const std::function<void(const QString&)>& print) {
    int status = kExitOk;
    for (const QString& file : files) {
        // The file name is printed as a header only when several files are given.
        if (files.size() > 1)
            PrintLine(file);
        if (!QFileInfo::exists(file)) {
            PrintError(QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(file));
            status = kExitFailed;
            continue;
        }
        try {
            print(file);
        } catch (const ELumoError& e) {
            PrintError(e.Message());
            status = kExitFailed;
        }
    }
    return status;
}

// The text fields given on the command line; true when there is at least one.
bool TextFieldsOf(const TToolArgs& args, TMetadataEdit& edit) {
    edit.title = args.value(QStringLiteral("title"));
    edit.author = args.value(QStringLiteral("author"));
    edit.subject = args.value(QStringLiteral("subject"));
    edit.keywords = args.value(QStringLiteral("keywords"));
    edit.description = args.value(QStringLiteral("description"));
    edit.comments = args.value(QStringLiteral("comments"));
    // The edit counts as containing text if any one of the six options is present.
    return edit.title || edit.author || edit.subject || edit.keywords || edit.description || edit.comments;
}

// The same usage message is shared by set and edit.
const QString kRatingUsage = QStringLiteral("--rating erwartet eine Zahl von 0 bis 5.");

// --rating when given; false when it is not a number from 0 to 5.
bool RatingOf(const TToolArgs& args, std::optional<int>& rating) {
    // An absent --rating succeeds and leaves rating unset. A bad value is still stored in rating,
    // but the false result makes the caller stop first.
    const auto r = args.value(QStringLiteral("rating"));
    if (!r)
        return true;
    bool ok = false;
    rating = r->toInt(&ok);
    return ok && *rating >= 0 && *rating <= 5;
}

// Prints MetadataSummaryText for each file at level 0, 1 or 2. Without --level the level is 1.
int RunReport(const QStringList& raw) {
    const TToolArgs args(raw, {QStringLiteral("level")}, {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    bool ok = true;
    const int level = args.value(QStringLiteral("level")).value_or(QStringLiteral("1")).toInt(&ok);
    if (!ok || level < 0 || level > 2)
        return UsageError(QStringLiteral("--level erwartet 0, 1 oder 2."));
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Keine Datei angegeben."));
    // A folder among the arguments refuses the whole call before anything is read. A missing file,
    // by contrast, is reported by ForEachFile while the other files continue.
    if (const auto folder = FolderAmong(args.positional()))
        return UsageError(*folder);
    return ForEachFile(args.positional(), [level](const QString& file) {
        const QString text = MetadataSummaryText(file, level);
        // An empty summary prints nothing, not even a blank line.
        if (!text.isEmpty())
            PrintText(text);
    });
}

int RunGet(const QStringList& raw) {
    const TToolArgs args(raw, {}, {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Keine Datei angegeben."));
    if (const auto folder = FolderAmong(args.positional()))
        return UsageError(*folder);
    // Prints the metadata lines of each file exactly as ReadPictureMetadataLines returns them.
    return ForEachFile(args.positional(), [](const QString& file) {
        for (const QString& line : ReadPictureMetadataLines(file))
            PrintLine(line);
    });
}

// Loads each JPEG's record, changes the requested fields and stores it with StoreExif. Every file
// is handled on its own, and one that cannot be stored marks the status failed without stopping
// the rest.
int RunSet(const QStringList& raw) {
    const TToolArgs args(raw,
                         {QStringLiteral("title"), QStringLiteral("author"), QStringLiteral("subject"),
                          QStringLiteral("keywords"), QStringLiteral("description"),
                          QStringLiteral("comments"), QStringLiteral("rating"), QStringLiteral("model")},
                         {QStringLiteral("cut")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Keine Datei angegeben."));
    TMetadataEdit edit;
    const bool texts = TextFieldsOf(args, edit);
    std::optional<int> rating;
    if (!RatingOf(args, rating))
        return UsageError(kRatingUsage);
    const auto model = args.value(QStringLiteral("model"));
    // At least one text field, --rating or --model must be given.
    if (!texts && !rating && !model)
        return UsageError(QStringLiteral("Nichts zu setzen: mindestens ein Feld angeben."));
    // Overlong keywords are refused before any file is opened. With --cut this check is skipped
    // and the keywords go on as given.
    if (edit.keywords && !args.flag(QStringLiteral("cut"))) {
        if (const int excess = KeywordExcessBytes(*edit.keywords); excess > 0) {
            PrintError(QStringLiteral(
                           "Die Angabe der Schlüsselwörter überschreitet die Anzahl der möglichen Zeichen "
                           "um %1 Zeichen.\rMit --cut wird sie auf die mögliche Länge gekürzt.")
                           .arg(excess));
            return kExitFailed;
        }
    }
    int status = kExitOk;
    // Every problem with a file is thrown as ELumoError, caught for that file alone, printed, and
    // turned into the failing status.
    for (const QString& file : args.positional()) {
        try {
            if (!QFileInfo::exists(file))
                throw ELumoError(QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(file));
            if (QFileInfo(file).isDir())
                throw ELumoError(QStringLiteral("\"%1\" ist ein Ordner, kein Bild.").arg(file));
            // Only JPEG files can take the fields, and the message names the extension of the
            // refused file.
            if (GetPictType(file) != pf_jpg)
                throw ELumoError(
                    QStringLiteral("Bilder des Typs %1 können nicht mit Textinformationen gespeichert "
                                   "werden.")
                        .arg(ExtractFileExt(file)));
            TExifDataEx record;
            record.LoadFromFile(file);
            if (model) {
                // ASCII enforcement is switched on before the model is set, so SetModel already
                // applies it.
                record.SetEnforceASCII(true);
                record.SetModel(*model); // ASCII only; refused before anything is written
            }
            if (texts)
                ApplyEditorToRecord(record, edit, false);
            if (rating)
                record.SetRating(*rating);
            // The Software entry is set on every stored record, whatever fields were given.
            SetSoftwareEntry(record);
            // What had to give way so that the texts fit is said, not hidden.
            for (const QString& note : StoreExif(file, record))
                PrintError(QStringLiteral("%1: %2").arg(file, note));
        } catch (const ELumoError& e) {
            PrintError(e.Message());
            status = kExitFailed;
        }
    }
    return status;
}

// The preset texts of the "Scan" section of a settings file, exactly as kept.
std::optional<TMetadataEdit> ReadPresets(const QString& file) {
    // Gives nullopt when the path is not an existing file. Otherwise all six fields are set, each
    // falling back to the default of its key.
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    TUserSettingsFile settings(file);
    const auto read = [&settings](const keys::TTextKey& k) {
        return settings.readString(QString::fromLatin1(k.section), QString::fromLatin1(k.key),
                                   QString::fromLatin1(k.def));
    };
    TMetadataEdit presets;
    presets.title = read(keys::ScanTitle);
    presets.author = read(keys::ScanAuthor);
    presets.subject = read(keys::ScanSubject);
    presets.keywords = read(keys::ScanKeywords);
    presets.description = read(keys::ScanDescription);
    presets.comments = read(keys::ScanComments);
    return presets;
}

// The window's way of storing texts, by the same worker code: the fields given are
// normalised, keywords cut to 255 characters, the Software entry set; a rating only when
// given. Keywords longer than 255 UTF-8 bytes need an answer to the window's question:
// --cut (Ja) or --in-description (Nein, ">B" and the keywords in the description).
int RunEdit(const QStringList& raw) {
    // The value options are the six text fields, --rating and --settings; --presets, --cut and
    // --in-description are flags.
    const TToolArgs args(
        raw,
        {QStringLiteral("title"), QStringLiteral("author"), QStringLiteral("subject"),
         QStringLiteral("keywords"), QStringLiteral("description"), QStringLiteral("comments"),
         QStringLiteral("rating"), QStringLiteral("settings")},
        {QStringLiteral("presets"), QStringLiteral("cut"), QStringLiteral("in-description")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Keine Datei angegeben."));
    TMetadataEdit edit;
    const bool texts = TextFieldsOf(args, edit);
    std::optional<int> rating;
    if (!RatingOf(args, rating))
        return UsageError(kRatingUsage);
    // The rating is also put into edit, so ApplyEditorToRecord can write it.
    if (rating)
        edit.rating = *rating;
    std::optional<TMetadataEdit> presets;
    if (args.flag(QStringLiteral("presets"))) {
        // --settings is read only together with --presets. Without it, the settings file is
        // located the way the program does it.
        QString file = args.value(QStringLiteral("settings")).value_or(QString());
        if (file.isEmpty()) {
            try {
                file = LocateSettingsFile(QStringLiteral("brimlo"));
            } catch (const ELumoError& e) {
                PrintError(e.Message());
                return kExitFailed;
            }
        }
        presets = ReadPresets(file);
        if (!presets) {
            PrintError(QStringLiteral("Die Einstellungsdatei \"%1\" mit den Vorgabetexten gibt es nicht.")
                           .arg(file));
            return kExitFailed;
        }
    }
    // --presets alone is enough to have something to store.
    if (!texts && !rating && !presets)
        return UsageError(QStringLiteral("Nichts zu speichern: mindestens ein Feld oder --presets angeben."));
    if (args.flag(QStringLiteral("cut")) && args.flag(QStringLiteral("in-description")))
        return UsageError(QStringLiteral("--cut und --in-description schließen einander aus."));
    if (edit.keywords) {
        if (const int excess = KeywordExcessBytes(*edit.keywords); excess > 0) {
            // The trimmed keywords replace any --description given, and the keyword field keeps
            // only the ">B" marker.
            if (args.flag(QStringLiteral("in-description"))) {
                edit.description = TrimKeywords(*edit.keywords);
                edit.keywords = QStringLiteral(">B");
            } else if (!args.flag(QStringLiteral("cut"))) {
                // Only the first line of the window's question is kept, up to the first '\r'. The
                // rest is replaced by the hint about --cut and --in-description.
                QString question = KeywordLengthQuestion(excess);
                PrintError(
                    question.left(question.indexOf(u'\r')) +
                    QStringLiteral("\rMit --cut wird sie gekürzt, mit --in-description in der Beschreibung "
                                   "gespeichert."));
                return kExitFailed;
            }
        }
    }
    int status = kExitOk;
    QList<TStoreTask> tasks;
    for (const QString& file : args.positional()) {
        // Each file is checked first. One with a problem is reported and left out, and the others
        // still go into the job.
        QString problem;
        if (!QFileInfo::exists(file))
            problem = QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(file);
        else if (QFileInfo(file).isDir())
            problem = QStringLiteral("\"%1\" ist ein Ordner, kein Bild.").arg(file);
        else if (const TPictureFormat type = GetPictType(file); type != pf_jpg)
            problem =
                QStringLiteral("%1: Bilder des Typs %2 können %3mit Textinformationen gespeichert werden.")
                    .arg(file, ExtractFileExt(file),
                         type == pf_png ? QStringLiteral("noch nicht ") : QString());
        if (!problem.isEmpty()) {
            PrintError(problem);
            status = kExitFailed;
            continue;
        }
        tasks << TStoreTask{file, TStoreKind::st_Jpeg, 0};
    }
    // single is true only when --rating was given, and it is passed on to ApplyEditorToRecord.
    const bool single = rating.has_value();
    // The lambda captures by value and runs for each record: presets first, then the command-line
    // fields, so given fields are applied after the presets; the Software entry is set last.
    TMetadataStoreJob job(tasks, [edit, presets, texts, single](TExifDataEx& record) {
        if (presets)
            ApplyPresetsToRecord(record, *presets);
        if (texts || single)
            ApplyEditorToRecord(record, edit, single);
        SetSoftwareEntry(record);
    });
    // Stored files go to standard output, while failures and notes go to the error output.
    const TStoreOutcome outcome = job.Run();
    for (const QString& file : outcome.stored)
        PrintLine(file);
    for (const TStoreFailure& f : outcome.failures) {
        // When a reason already contains the native path, it is printed alone so that the path
        // does not appear twice.
        PrintError(f.reason.contains(NativePath(f.path)) ? f.reason
                                                         : f.path + QStringLiteral(": ") + f.reason);
        status = kExitFailed;
    }
    // What had to give way so that the texts fit is said, not hidden.
    for (const QString& note : outcome.notes)
        PrintError(note);
    return status;
}

} // namespace

// Registers the four metadata commands report, get, set and edit, each with its usage line, help
// text and handler.
std::vector<TToolCommand> MetadataCommands() {
    return {
        {QStringLiteral("report"), QStringLiteral("report [--level 0|1|2] DATEI…"),
         QStringLiteral("zeigt die Exif-Zusammenfassung jeder Datei (Stufe 1, wenn nicht angegeben)"),
         RunReport},
        {QStringLiteral("get"), QStringLiteral("get DATEI…"),
         QStringLiteral(
             "gibt die Zeilen des Metadaten-Caches jeder Datei aus (T=, A=, D=, K=, C=, S=, M=, R=, DO=, "
             "TS=)"),
         RunGet},
        {QStringLiteral("set"),
         QStringLiteral("set DATEI… [--title T] [--author A] [--subject S] [--keywords K] [--description D] "
                        "[--comments C] [--rating 0-5] [--model M] [--cut]"),
         QStringLiteral(
             "schreibt die angegebenen Felder in JPEG-Dateien; zu lange Schlüsselwörter nur mit --cut "
             "(gekürzt)"),
         RunSet},
        {QStringLiteral("edit"),
         QStringLiteral(
             "edit DATEI… [--title T] [--author A] [--subject S] [--keywords K] [--description D] "
             "[--comments C] [--rating 0-5] [--presets [--settings DATEI]] [--cut | --in-description]"),
         QStringLiteral(
             "speichert Texte wie \"Obiges im Bild speichern\" der Seite Exif (Eingaben normalisiert, "
             "Schlüsselwörter höchstens 255 Zeichen, Software-Eintrag); --presets nimmt die "
             "Vorgabetexte; zu lange Schlüsselwörter mit --cut gekürzt oder mit --in-description in "
             "der Beschreibung"),
         RunEdit},
    };
}

} // namespace lumo::tool
