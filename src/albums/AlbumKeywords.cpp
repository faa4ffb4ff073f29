#include "albums/AlbumKeywords.h"

#include "albums/AlbumTree.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/PictureFormat.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"

namespace lumo {

QString AlbumKeywordsFor(const TAlbumTree& tree, const QString& path) {
    QStringList names;
    for (const QString& albumPath : tree.GetContainingAlbums(path)) {
        const QString name = albumPath.mid(albumPath.lastIndexOf(u'\\') + 1);
        if (!name.isEmpty() && !name.startsWith(u'_'))
            names << name;
    }
    return names.join(QStringLiteral("; "));
}

QString AlbumKeywordsWrongTypeNotice(const QString& path) {
    return NativePath(path) + QStringLiteral("\r") +
           QStringLiteral(
               "in Alben gefunden, Keywords können aber bei diesem Bildtyp nicht gespeichert werden");
}

TAlbumKeywordsResult StoreAlbumKeywords(const TAlbumTree& tree, const QString& path,
                                        const std::function<void()>& beforeQuestion) {
    const QString k = AlbumKeywordsFor(tree, path);
    if (k.isEmpty())
        return {};
    // Metadata is kept in JPEG files only: other types, PNG among them, are reported.
    if (GetPictType(path) != pf_jpg)
        return {false, ak_WrongType};
    TExifDataEx record;
    record.LoadFromFile(path);
    const QString stored = record.Keywords();
    if (!stored.isEmpty()) {
        if (stored == k)
            return {};
        if (beforeQuestion)
            beforeQuestion();
        const int answer =
            MsgBox().YesNoCancel(NativePath(path) + QStringLiteral("\r") + QStringLiteral("aus Alben:\r") +
                                 k + QStringLiteral("\raus Exif:\r") + stored + QStringLiteral("\r\r") +
                                 QStringLiteral("Sollen die Albumdaten als Exif gespeichert werden?"));
        if (answer == mr_No)
            return {false, ak_No};
        if (answer != mr_Yes)
            return {false, ak_Cancel};
    }
    record.SetKeywords(k);
    SetSoftwareEntry(record);
    return {true, ak_Done, StoreExif(path, record)};
}

} // namespace lumo
