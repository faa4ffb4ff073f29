#include "catalogue/Thumbnails.h"
#include "common/Cp1252.h"
#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A JPEG of at least 10240 bytes (noise does not compress).
QByteArray BigJpeg(QColor base, int seed) {
    QImage img(240, 160, QImage::Format_RGB32);
    quint32 v = quint32(seed) * 2654435761u;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            v = v * 1664525u + 1013904223u;
            img.setPixel(x, y, qRgb((base.red() + int(v >> 24)) / 2, (base.green() + int((v >> 16) & 0xFF)) / 2,
                                    (base.blue() + int((v >> 8) & 0xFF)) / 2));
        }
    return EncodeJpeg(img, 95);
}

void SetTime(const QString& path, const QDateTime& t) {
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(t, QFileDevice::FileModificationTime);
}

struct TEntry {
    qint32 stamp;
    QString name;
    QByteArray jpeg;
};

// Reads a thumbnail file by its published layout.
std::vector<TEntry> ReadEntries(const QByteArray& data, bool utf8) {
    std::vector<TEntry> entries;
    qsizetype pos = data.startsWith(QByteArray("THM\0", 4)) ? 8 : 0;
    while (pos < data.size()) {
        TEntry e;
        e.stamp = qFromLittleEndian<qint32>(data.constData() + pos);
        const int n = qFromLittleEndian<quint16>(data.constData() + pos + 4);
        const QByteArray raw = data.mid(pos + 6, n);
        e.name = utf8 ? QString::fromUtf8(raw) : DecodeCp1252(raw);
        const qint64 end = qFromLittleEndian<quint32>(data.constData() + pos + 6 + n);
        e.jpeg = data.mid(pos + 10 + n, end - (pos + 10 + n));
        entries.push_back(e);
        pos = end;
    }
    return entries;
}

class Thumbnails : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + u'/'; }
    QString Put(const QString& name, const QByteArray& data) {
        const QString p = folder() + name;
        WriteAll(p, data);
        SetTime(p, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 6)));
        return p;
    }
};

} // namespace

TEST_F(Thumbnails, FileLayoutByteByByte) {
    const QString big = Put(QStringLiteral("Straße ä.jpg"), BigJpeg(Qt::red, 1));
    const QString small = Put(QStringLiteral("klein.jpg"), EncodeJpeg(QImage(8, 8, QImage::Format_RGB32), 50));
    ASSERT_GE(QFileInfo(big).size(), 10240);
    ASSERT_LT(QFileInfo(small).size(), 10240);
    {
        TThumbnails cache(100);
        EXPECT_EQ(cache.GetThumbBmp(big, true).size(), QSize(100, 66));
        EXPECT_FALSE(cache.GetThumbBmp(small, true).isNull());
        EXPECT_EQ(cache.ThumbCount(), 2);
    }
    const QByteArray data = ReadAll(folder() + QStringLiteral("Thumbnails.thm"));
    ASSERT_GE(data.size(), 8);
    EXPECT_EQ(data.left(8), QByteArray("THM\0\0\0\0\1", 8));
    const auto entries = ReadEntries(data, true);
    ASSERT_EQ(entries.size(), 1u) << "a file below 10240 bytes is not stored";
    EXPECT_EQ(entries[0].name, QStringLiteral("Straße ä.jpg"));
    EXPECT_EQ(entries[0].stamp, DateTimeToFileStamp(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 6))));
    EXPECT_EQ(DecodeJpeg(entries[0].jpeg).image.size(), QSize(100, 66));
    EXPECT_EQ(qFromLittleEndian<quint16>(data.constData() + 12), QByteArray("Straße ä.jpg").size())
        << "the name length counts UTF-8 bytes";

    // Read back: nothing is made again, nothing is written again.
    const QDateTime written = QFileInfo(folder() + QStringLiteral("Thumbnails.thm")).lastModified();
    TThumbnails again(100);
    EXPECT_EQ(again.GetThumbBmp(big, true).size(), QSize(100, 66));
    EXPECT_FALSE(again.FolderList(folder())->Modified());
    again.save();
    EXPECT_EQ(QFileInfo(folder() + QStringLiteral("Thumbnails.thm")).lastModified(), written);
}

TEST_F(Thumbnails, StaleDeletedAndLargerSizes) {
    const QString a = Put(QStringLiteral("a.jpg"), BigJpeg(Qt::red, 1));
    const QString b = Put(QStringLiteral("b.jpg"), BigJpeg(Qt::green, 2));
    {
        TThumbnails cache(100);
        cache.GetThumbBmp(a, true);
        cache.GetThumbBmp(b, true);
    }
    // b is replaced by another picture with another time; a is deleted.
    WriteAll(b, BigJpeg(Qt::blue, 3));
    SetTime(b, QDateTime(QDate(2021, 5, 6), QTime(7, 8, 10)));
    QFile::remove(a);
    {
        TThumbnails cache(100);
        const QImage t = cache.GetThumbBmp(b, true);
        EXPECT_GT(qBlue(t.pixel(50, 30)), qRed(t.pixel(50, 30))) << "the stale thumbnail was made anew";
        EXPECT_TRUE(cache.FolderList(folder())->Modified());
    }
    const auto entries = ReadEntries(ReadAll(folder() + QStringLiteral("Thumbnails.thm")), true);
    ASSERT_EQ(entries.size(), 1u) << "the deleted picture's entry is gone";
    EXPECT_EQ(entries[0].name, QStringLiteral("b.jpg"));
    EXPECT_EQ(entries[0].stamp, DateTimeToFileStamp(QDateTime(QDate(2021, 5, 6), QTime(7, 8, 10))));

    TThumbnails large(160);
    EXPECT_EQ(large.ThumbFileName(), QStringLiteral("Thumbnails160.thm"));
    EXPECT_EQ(large.GetThumbBmp(b, true).size(), QSize(160, 106)) << "never read from the size-100 file";
    large.save();
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("Thumbnails160.thm")));
}

TEST_F(Thumbnails, OldFormatAndOldFiles) {
    const QString pic = Put(QStringLiteral("Köln.jpg"), BigJpeg(Qt::red, 1));
    QImage black(100, 66, QImage::Format_RGB32);
    black.fill(Qt::black);
    const QByteArray green = EncodeJpeg(black, 60);
    // The oldest format: no header, names in the 8-bit code page.
    QByteArray old;
    const QByteArray name = EncodeCp1252(u"Köln.jpg");
    char b4[4];
    qToLittleEndian<qint32>(DateTimeToFileStamp(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 6))), b4);
    old.append(b4, 4);
    char b2[2];
    qToLittleEndian<quint16>(quint16(name.size()), b2);
    old.append(b2, 2);
    old.append(name);
    qToLittleEndian<quint32>(quint32(old.size() + 4 + green.size()), b4);
    old.append(b4, 4);
    old.append(green);
    const QString thm = folder() + QStringLiteral("Thumbnails.thm");
    WriteAll(thm, old);
    {
        TThumbnails cache(100);
        const QImage t = cache.GetThumbBmp(pic, true);
        EXPECT_LT(qRed(t.pixel(5, 5)), 50) << "taken from the old file, not made from the red picture";
        EXPECT_FALSE(cache.FolderList(folder())->Modified());
    }
    // A file from before 4 November 2014 22:56:38 is not trusted.
    SetTime(thm, QDateTime(QDate(2014, 11, 4), QTime(22, 56, 38)));
    {
        TThumbnails cache(100);
        EXPECT_GT(qRed(cache.GetThumbBmp(pic, true).pixel(5, 5)), 100) << "made anew";
    }
    EXPECT_TRUE(ReadAll(thm).startsWith(QByteArray("THM\0", 4))) << "written over at the save";
    // A damaged file keeps what was read before the fault.
    QByteArray damaged = ReadAll(thm);
    damaged.append("\x01\x02\x03");
    WriteAll(thm, damaged);
    TThumbnails cache(100);
    cache.GetThumbBmp(pic, true);
    EXPECT_EQ(cache.FolderList(folder())->Count(), 1);
}

TEST_F(Thumbnails, ManyFoldersDropARandomOneBeforeTheNext) {
    QTemporaryDir other, third;
    TThumbnails cache(100);
    for (int i = 0; i < 151; ++i)
        cache.GetThumbBmp(folder() + QStringLiteral("missing%1.jpg").arg(i), true);
    for (int i = 0; i < 150; ++i)
        cache.GetThumbBmp(other.path() + QStringLiteral("/missing%1.jpg").arg(i), true);
    EXPECT_EQ(cache.FolderCount(), 2);
    EXPECT_EQ(cache.ThumbCount(), 301);
    cache.GetThumbBmp(third.path() + QStringLiteral("/x.jpg"), true);
    EXPECT_EQ(cache.FolderCount(), 2) << "one of the two was dropped";
    EXPECT_TRUE(cache.FolderList(third.path()) != nullptr);
}

TEST_F(Thumbnails, BackgroundThumbnailsArriveWithoutWaiting) {
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << Put(QStringLiteral("p%1.jpg").arg(i), BigJpeg(Qt::red, i));
    TThumbnails cache(100);
    QSignalSpy ready(&cache, &TThumbnails::ThumbnailReady);
    cache.BeginRequestRound();
    for (const QString& f : files)
        EXPECT_EQ(cache.PeekThumb(f, true), nullptr) << "never made while asked";
    cache.EndRequestRound();
    cache.WaitForBackgroundWork();
    EXPECT_EQ(ready.count(), 6);
    for (const QString& f : files) {
        const QImage* t = cache.PeekThumb(f, true);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->size(), QSize(100, 66));
    }
    EXPECT_EQ(cache.PendingCount(), 0);
    EXPECT_TRUE(cache.FolderList(folder())->Modified());

    // A round that no longer asks for a queued picture drops it.
    TThumbnails fresh(160);
    fresh.BeginRequestRound();
    for (const QString& f : files)
        fresh.PeekThumb(f, true);
    fresh.EndRequestRound();
    fresh.BeginRequestRound();
    fresh.PeekThumb(files[0], true);
    fresh.EndRequestRound();
    fresh.WaitForBackgroundWork();
    EXPECT_EQ(fresh.PendingCount(), 0);
    EXPECT_NE(fresh.PeekThumb(files[0], true), nullptr);
}
