/*
 * Surveys folders for the import dialog. SurveyImportSource lists the JPEGs of a source folder,
 * their time range, and the ones at or after a start day. The text functions turn that survey into
 * German status lines. ImportTargetInfo and DeepestExistingFolder look at the target side, and
 * ImportAutoDir builds a year/month/day subpath from the earliest time.
 */
#include "workflows/ImportSurvey.h"

#include "common/FileNames.h"
#include "common/FolderWalk.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace lumo {

namespace {

QString DayText(const QDateTime& t) {
    return t.toString(QStringLiteral("dd.MM.yy"));
}

// Whether a folder holds a JPEG directly.
bool HoldsPicture(const QString& folder) {
    const QStringList names = QDir(folder).entryList(QDir::Files);
    return std::any_of(names.begin(), names.end(), IsImportPicture);
}

bool SubfolderHoldsPicture(const QString& folder) {
    TFolderWalk walk(folder);
    // The walk's first result is the folder itself, which at the only call site holds no JPEG, so
    // only subfolders are checked.
    walk.Next(); // the folder itself
    while (const auto sub = walk.Next())
        if (HoldsPicture(*sub))
            return true;
    return false;
}

} // namespace

bool IsImportPicture(const QString& fileName) {
    // Only the extension counts: any file whose extension SameFileName matches with .JPG.
    return SameFileName(ExtractFileExt(fileName), u".JPG");
}

TImportSurvey SurveyImportSource(const QString& sourceFolder, const std::optional<QDate>& since) {
    TImportSurvey survey;
    if (sourceFolder.isEmpty())
        return survey;
    const QString folder = IncludeTrailingSeparator(QDir::fromNativeSeparators(sourceFolder));
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::NoSort);
    // Names that CompareFileNames finds equal are ordered by plain comparison, so the order does
    // not depend on the directory listing.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int c = CompareFileNames(a.fileName(), b.fileName());
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    const std::optional<QDateTime> from =
        since ? std::optional<QDateTime>(QDateTime(*since, QTime(0, 0))) : std::nullopt;
    // Walked from the last name to the first, so picts comes out in descending name order.
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (!IsImportPicture(it->fileName()))
            continue;
        ++survey.jpegCount;
        const QDateTime time = it->lastModified();
        // Earliest and latest cover every JPEG, including those before the start day.
        if (!survey.earliest || time < *survey.earliest)
            survey.earliest = time;
        if (!survey.latest || time > *survey.latest)
            survey.latest = time;
        if (from && time < *from)
            continue;
        survey.picts << it->fileName();
    }
    // Subfolders are searched only when the folder itself holds no JPEG.
    if (survey.jpegCount == 0)
        survey.subfoldersWithPictures = SubfolderHoldsPicture(folder);
    return survey;
}

QString ImportCountText(const TImportSurvey& survey, bool ownDisplay) {
    if (survey.jpegCount == 0) {
        QString text = QStringLiteral("enthält keine JPG-Bilder");
        if (survey.subfoldersWithPictures)
            text += QStringLiteral(", hat aber Unterordner mit Bildern.");
        return text;
    }
    QString text = survey.jpegCount == 1 ? QStringLiteral("1 JPG-Bild")
                                         : QString::number(survey.jpegCount) + QStringLiteral(" JPG-Bilder");
    if (!ownDisplay)
        return text;
    // jpegCount is above 0 here, so both times are set; a single day is shown once, otherwise as
    // first "bis" last.
    QString dates = DayText(*survey.earliest);
    if (const QString last = DayText(*survey.latest); last != dates)
        dates += QStringLiteral(" bis ") + last;
    return QStringLiteral("Der Ordner enthält ") + text + QStringLiteral(" (") + dates + u')';
}

QString ImportCopyCountText(const TImportSurvey& survey) {
    return QString::number(survey.picts.size()) + QStringLiteral(" Bilder zu kopieren");
}

QString ImportBrowseText(const QString& folder, const std::optional<QDate>& since) {
    const TImportSurvey survey = SurveyImportSource(folder, since);
    return ImportCountText(survey, false) + QStringLiteral(", ") + ImportCopyCountText(survey);
}

QString ImportAutoDir(const std::optional<QDateTime>& earliest) {
    if (!earliest)
        return {};
    // Uses forward slashes and a four-digit year, and ends in a slash; empty without a time.
    return earliest->toString(QStringLiteral("yyyy/MM/dd/"));
}

TImportTargetInfo ImportTargetInfo(const QString& targetFolder) {
    TImportTargetInfo info;
    const QString folder = IncludeTrailingSeparator(QDir::fromNativeSeparators(targetFolder));
    // An empty or missing folder gives exists false and a hint that the folder will be created.
    if (targetFolder.isEmpty() || !QFileInfo(folder).isDir()) {
        info.text = QStringLiteral("Ordner existiert noch nicht");
        info.hint =
            QStringLiteral("Der Ordner wird automatisch angelegt,\rwenn der Kopiervorgang gestartet wird.");
        return info;
    }
    info.exists = true;
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files);
    // Only direct entries are counted, without . and ..
    const qsizetype folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    info.text = QStringLiteral("Ordner enthält direkt ") + QString::number(folders) +
                QStringLiteral(" Unterordner und ") + QString::number(files.size()) +
                QStringLiteral(" Dateien");
    if (const auto jpegs = std::count_if(files.begin(), files.end(), IsImportPicture); jpegs > 0)
        info.warning = QStringLiteral("Der Zielordner enthält bereits ") + QString::number(jpegs) +
                       QStringLiteral(" JPG-Bilder.");
    return info;
}

QString DeepestExistingFolder(const QString& path, const QString& fallback) {
    // Walks up one parent at a time until a folder exists; once ParentFolder yields an empty
    // string, fallback is returned.
    for (QString folder = IncludeTrailingSeparator(QDir::fromNativeSeparators(path)); !folder.isEmpty();
         folder = ParentFolder(folder))
        if (QFileInfo(folder).isDir())
            return folder;
    return fallback;
}

} // namespace lumo
