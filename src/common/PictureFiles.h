#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace lumo {

// The extensions a folder listing takes, in mask order (icons are never listed).
const QStringList& FolderPictureExtensions();
bool IsListedPictureName(const QString& name);

struct TPictureFileInfo {
    QString name; // without folder
    QDateTime lastModified;
    qint64 size = 0;
};

// The picture files of a folder: every regular file, hidden or not, with one of the listed
// extensions, sorted by the locale ignoring case. Names that differ only in case are all
// listed.
std::vector<TPictureFileInfo> ListPictureFiles(const QString& folder);

// The subfolders of a folder at any depth, each followed by its own subfolders; folders
// whose name begins with "." are skipped with everything below them. `sortByPath` sorts
// the whole list by full path ignoring case; otherwise the file system's order is kept.
QStringList SubfoldersDepthFirst(const QString& folder, bool sortByPath);

} // namespace lumo
