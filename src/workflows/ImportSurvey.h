#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// What an import of new photos finds in its source folder and its target folder, and the
// texts the import dialog shows about them. Nothing here needs a window.
namespace lumo {

// True for the names the import takes: the extension ".JPG" in any letter case (".jpeg"
// does not count).
bool IsImportPicture(const QString& fileName);

// The JPEG files of one source folder (not its subfolders).
struct TImportSurvey {
    int jpegCount = 0;                 // every JPEG of the folder, also those before `since`
    std::optional<QDateTime> earliest; // the earliest and latest modification time of them
    std::optional<QDateTime> latest;
    QStringList picts; // names (without folder) of those to copy, in descending name order
    // Only looked at when the folder holds no JPEG: a subfolder at any depth holds one.
    bool subfoldersWithPictures = false;
};

// Surveys the folder: its files sorted by name ignoring case, walked from the last to the
// first; every JPEG counts and gives its time to earliest and latest; those modified before
// the day `since` (00:00 local time) are not to be copied. An empty or missing folder gives
// an empty survey.
TImportSurvey SurveyImportSource(const QString& sourceFolder, const std::optional<QDate>& since);

// "enthält keine JPG-Bilder" (", hat aber Unterordner mit Bildern." added when a subfolder
// holds some), "1 JPG-Bild" or n + " JPG-Bilder". `ownDisplay` (the import dialog, not the
// folder dialog) adds the dates: "Der Ordner enthält 5 JPG-Bilder (24.10.17 bis 25.10.17)".
QString ImportCountText(const TImportSurvey& survey, bool ownDisplay);
// n + " Bilder zu kopieren".
QString ImportCopyCountText(const TImportSurvey& survey);
// What the folder dialog shows for a highlighted folder: the count text and the copy text
// joined by ", ".
QString ImportBrowseText(const QString& folder, const std::optional<QDate>& since);

// The dated part of the target below the album folder for the earliest time: year, month
// and day folders with a trailing separator ("2017/10/24/"); empty without a time.
QString ImportAutoDir(const std::optional<QDateTime>& earliest);

// What the import dialog says about its target folder.
struct TImportTargetInfo {
    bool exists = false;
    QString text;    // "Ordner enthält direkt 2 Unterordner und 7 Dateien" / "Ordner existiert noch nicht"
    QString warning; // "Der Zielordner enthält bereits 5 JPG-Bilder." when it holds JPEGs
    QString hint;    // for a folder still to be made: that the copy makes it
};
TImportTargetInfo ImportTargetInfo(const QString& targetFolder);

// Where the target chooser starts: the deepest existing folder of `path` (with trailing
// separator), or `fallback` when not even the top of it exists.
QString DeepestExistingFolder(const QString& path, const QString& fallback);

} // namespace lumo
