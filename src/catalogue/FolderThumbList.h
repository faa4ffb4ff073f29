#pragma once

#include "common/FileStamp.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace lumo {

class TThumbnails;

// One cached thumbnail: the picture's stamp when it was made, and the picture, kept as it
// came (decoded, or as the compressed JPEG of the thumbnail file until first drawn).
class TThumbnail {
public:
    TFileStamp FDat = kNoFileStamp;

    // The bitmap, decoded from the stored JPEG on first use; null when that fails.
    const QImage& Bitmap();
    void SetBitmap(QImage image);
    void SetStored(QByteArray jpeg);
    bool HasPicture() const { return !FBmp.isNull() || !FJpeg.isEmpty(); }
    // The JPEG as the thumbnail file holds it (quality 60), encoded once when needed.
    QByteArray StoredJpeg();

private:
    QImage FBmp;
    QByteArray FJpeg;
    bool FDecodeFailed = false;
};

// The thumbnails of one folder, by file name (sorted ignoring case), and its thumbnail file.
class TFolderThumbList {
public:
    TFolderThumbList(TThumbnails* owner, QString folder);
    ~TFolderThumbList(); // saves first when modified
    TFolderThumbList(const TFolderThumbList&) = delete;
    TFolderThumbList& operator=(const TFolderThumbList&) = delete;

    const QString& Folder() const { return FFolder; }
    int Count() const { return int(FItems.size()); }
    bool Modified() const { return FModified; }
    void SetModified(bool m) { FModified = m; }

    TThumbnail* Find(const QString& name);
    TThumbnail& Put(const QString& name);
    bool Remove(const QString& name);
    QStringList Names() const;

    // Reads a thumbnail file; stops quietly at a damaged entry. Entries of pictures that no
    // longer exist are dropped (and the list marked modified).
    void LoadFromFile(const QString& fileName);
    // Writes the folder's thumbnail file when modified and the folder can be written.
    void saveToFileIfModified();

private:
    struct Entry {
        QString name;
        std::unique_ptr<TThumbnail> thumb;
    };
    size_t LowerBound(const QString& name) const;

    TThumbnails* FOwner;
    QString FFolder;
    std::vector<Entry> FItems;
    bool FModified = false;
};

} // namespace lumo
