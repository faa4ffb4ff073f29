#include "catalogue/FolderListing.h"

#include "catalogue/PicList.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/PictureFiles.h"
#include "common/PictureFormat.h"
#include "imaging/JpegStructure.h"
#include "imaging/Metafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdlib>
#include <limits>

namespace lumo {

namespace {

struct TListedFile {
    QString name;
    TFileStamp stamp;
};

std::vector<TListedFile> ListFolder(const QString& folder) {
    std::vector<TListedFile> files;
    for (const TPictureFileInfo& f : ListPictureFiles(folder))
        files.push_back({f.name, DateTimeToFileStamp(f.lastModified)});
    return files;
}

} // namespace

QStringList ListFolderPictures(const QString& folder) {
    QStringList names;
    for (const auto& f : ListFolder(folder))
        names << f.name;
    return names;
}

void LoadPicturesOfFolder(const QString& folder, TPicList& list) {
    list.Clear();
    const QString base = IncludeTrailingSeparator(folder);
    for (const auto& f : ListFolder(base))
        list.AddFile(base + f.name, f.stamp);
    list.SortNow();
}

QSize GetPictureSize(const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        return {0, 0};
    switch (GetPictType(fileName)) {
    case pf_jpg:
        return JpegFileFrameSize(fileName).value_or(QSize(0, 0));
    case pf_gif: {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return {0, 0};
        const QByteArray head = f.read(13);
        if (head.size() < 13)
            return {0, 0};
        return {qFromLittleEndian<quint16>(head.constData() + 6),
                qFromLittleEndian<quint16>(head.constData() + 8)};
    }
    case pf_bmp: {
        QSize size(32, 32);
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return size;
        const QByteArray head = f.read(1078);
        if (head.size() >= 22 && qFromLittleEndian<qint32>(head.constData() + 14) == 12) {
            size = QSize(qFromLittleEndian<quint16>(head.constData() + 18),
                         qFromLittleEndian<quint16>(head.constData() + 20));
        } else if (head.size() >= 26) {
            // A negative height means top-down rows; INT_MIN has no positive counterpart.
            const qint32 h = qFromLittleEndian<qint32>(head.constData() + 22);
            size = QSize(qFromLittleEndian<qint32>(head.constData() + 18),
                         h == std::numeric_limits<qint32>::min() ? 0 : std::abs(h));
        }
        return size;
    }
    case pf_emf: {
        if (auto size = MetafileNominalSize(fileName))
            return *size;
        MsgBox().Notice(
            QStringLiteral("Die Metadatei \"%1\" kann nicht geladen werden.").arg(NativePath(fileName)));
        return {32, 32};
    }
    default:
        return {0, 0};
    }
}

} // namespace lumo
