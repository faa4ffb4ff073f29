#include "catalogue/FolderThumbList.h"

#include "catalogue/Thumbnails.h"
#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "imaging/JpegCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

namespace lumo {

namespace {

constexpr qint64 kStoreMinimumSize = 10240;
const QByteArray kSignature("THM\0", 4);

// Names order ignoring case, with a fixed order between names that differ only in case.
int CompareEntryNames(const QString& a, const QString& b) {
    const int c = CompareFileNames(a, b);
    return c != 0 ? c : QString::compare(a, b, Qt::CaseSensitive);
}

void Append32(QByteArray& out, qint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

// ---- TThumbnail

const QImage& TThumbnail::Bitmap() {
    if (FBmp.isNull() && !FJpeg.isEmpty() && !FDecodeFailed) {
        try {
            FBmp = DecodeJpeg(FJpeg).image;
        } catch (const ELumoError&) {
            FDecodeFailed = true;
        }
    }
    return FBmp;
}

void TThumbnail::SetBitmap(QImage image) {
    FBmp = std::move(image);
    FJpeg.clear();
    FDecodeFailed = false;
}

void TThumbnail::SetStored(QByteArray jpeg) {
    FJpeg = std::move(jpeg);
    FBmp = QImage();
    FDecodeFailed = false;
}

QByteArray TThumbnail::StoredJpeg() {
    if (FJpeg.isEmpty() && !FBmp.isNull())
        FJpeg = EncodeJpeg(FBmp, 60);
    return FJpeg;
}

// ---- TFolderThumbList

TFolderThumbList::TFolderThumbList(TThumbnails* owner, QString folder) : FOwner(owner), FFolder(std::move(folder)) {}

TFolderThumbList::~TFolderThumbList() {
    saveToFileIfModified();
}

size_t TFolderThumbList::LowerBound(const QString& name) const {
    auto it = std::lower_bound(FItems.begin(), FItems.end(), name,
                               [](const Entry& e, const QString& n) { return CompareEntryNames(e.name, n) < 0; });
    return size_t(it - FItems.begin());
}

TThumbnail* TFolderThumbList::Find(const QString& name) {
    const size_t i = LowerBound(name);
    if (i < FItems.size() && FItems[i].name == name)
        return FItems[i].thumb.get();
    return nullptr;
}

TThumbnail& TFolderThumbList::Put(const QString& name) {
    const size_t i = LowerBound(name);
    if (i < FItems.size() && FItems[i].name == name)
        return *FItems[i].thumb;
    auto it = FItems.insert(FItems.begin() + qsizetype(i), Entry{name, std::make_unique<TThumbnail>()});
    return *it->thumb;
}

bool TFolderThumbList::Remove(const QString& name) {
    const size_t i = LowerBound(name);
    if (i < FItems.size() && FItems[i].name == name) {
        FItems.erase(FItems.begin() + qsizetype(i));
        return true;
    }
    return false;
}

QStringList TFolderThumbList::Names() const {
    QStringList names;
    for (const auto& e : FItems)
        names << e.name;
    return names;
}

void TFolderThumbList::LoadFromFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = f.readAll();
    qsizetype pos = 0;
    bool utf8 = false;
    if (data.startsWith(kSignature) && data.size() >= 8) {
        utf8 = qFromLittleEndian<quint32>(data.constData() + 4) != 0;
        pos = 8;
    }
    while (pos < data.size()) {
        if (pos + 6 > data.size())
            return; // a damaged entry ends the reading; what came before stays
        const qint32 stamp = qFromLittleEndian<qint32>(data.constData() + pos);
        const quint16 length = qFromLittleEndian<quint16>(data.constData() + pos + 4);
        pos += 6;
        if (pos + length + 4 > data.size())
            return;
        const QByteArray rawName = data.mid(pos, length);
        pos += length;
        const qint64 end = qFromLittleEndian<quint32>(data.constData() + pos);
        pos += 4;
        if (end <= pos || end > data.size())
            return;
        const QByteArray jpeg = data.mid(pos, end - pos);
        pos = end;
        if (jpeg.size() < 4 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8)
            return;
        const QString name = utf8 ? QString::fromUtf8(rawName) : DecodeCp1252(rawName);
        if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
            return;
        if (!QFileInfo::exists(FFolder + name)) {
            FModified = true; // rewrite the file without it
            continue;
        }
        TThumbnail& t = Put(name);
        t.FDat = stamp;
        t.SetStored(jpeg);
    }
}

void TFolderThumbList::saveToFileIfModified() {
    if (!FModified)
        return;
    // A folder on read-only media never gets a thumbnail file.
    const QString probe = FFolder + QStringLiteral("$~test~$.$$$");
    {
        QFile test(probe);
        if (!test.open(QIODevice::WriteOnly))
            return;
    }
    QFile::remove(probe);
    QByteArray out = kSignature;
    Append32(out, 1 << 24); // the bytes 00 00 00 01: names are UTF-8
    for (auto& e : FItems) {
        if (!e.thumb->HasPicture())
            continue;
        const QFileInfo info(FFolder + e.name);
        if (!info.exists() || info.size() < kStoreMinimumSize)
            continue;
        const QByteArray jpeg = e.thumb->StoredJpeg();
        if (jpeg.isEmpty())
            continue;
        QByteArray name = e.name.toUtf8();
        if (name.size() > 0xFFFF)
            continue;
        Append32(out, DateTimeToFileStamp(info.lastModified()));
        char len[2];
        qToLittleEndian<quint16>(quint16(name.size()), len);
        out.append(len, 2);
        out.append(name);
        Append32(out, qint32(out.size() + 4 + jpeg.size()));
        out.append(jpeg);
    }
    if (WriteFileAtomically(FFolder + FOwner->ThumbFileName(), out))
        FModified = false;
}

} // namespace lumo
