#include "common/PictureFiles.h"

#include "common/FileNames.h"
#include "common/FolderWalk.h"

#include <QDir>
#include <algorithm>

namespace lumo {

const QStringList& FolderPictureExtensions() {
    static const QStringList extensions = {
        QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".bmp"), QStringLiteral(".gif"),
        QStringLiteral(".wmf"), QStringLiteral(".emf"),  QStringLiteral(".png")};
    return extensions;
}

bool IsListedPictureName(const QString& name) {
    const QString ext = ExtractFileExt(name);
    for (const QString& e : FolderPictureExtensions())
        if (SameFileName(ext, e))
            return true;
    return false;
}

std::vector<TPictureFileInfo> ListPictureFiles(const QString& folder) {
    const QDir dir(folder);
    std::vector<TPictureFileInfo> files;
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (IsListedPictureName(info.fileName()))
            files.push_back({info.fileName(), info.lastModified(), info.size()});
    }
    std::sort(files.begin(), files.end(), [](const TPictureFileInfo& a, const TPictureFileInfo& b) {
        return LocaleCompareNames(a.name, b.name) < 0;
    });
    return files;
}

QStringList SubfoldersDepthFirst(const QString& folder, bool sortByPath) {
    QStringList out;
    TFolderWalk walk(folder);
    walk.Next(); // the folder itself
    while (auto sub = walk.Next())
        out << *sub;
    if (sortByPath)
        std::stable_sort(out.begin(), out.end(),
                         [](const QString& a, const QString& b) { return CompareFileNames(a, b) < 0; });
    return out;
}

} // namespace lumo
