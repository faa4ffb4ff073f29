// The per-folder metadata cache "ExifCol.txt", checked against pictures whose metadata
// another program (exiftool) wrote.
#include "common/FileStamp.h"
#include "imaging/JpegCodec.h"
#include "metadata/BackgroundCheck.h"
#include "metadata/ExifCollection.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataCache.h"
#include "metadata/MetadataLines.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace lumo;
using namespace lumo::test;

namespace {

QByteArray Jpeg(int w = 64, int h = 48) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    return EncodeJpeg(img, 80);
}

void SetTime(const QString& path, const QDateTime& t) {
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(t, QFileDevice::FileModificationTime);
}

const QDateTime kWhen(QDate(2019, 7, 1), QTime(12, 0, 0));

} // namespace

TEST(MetadataCache, FileFormatForPicturesWrittenByAnotherProgram) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    QTemporaryDir dir;
    const auto path = [&](const char* n) { return dir.filePath(QString::fromUtf8(n)); };
    WriteAll(path("b.jpg"), Jpeg());
    WriteAll(path("a.jpg"), Jpeg());
    WriteAll(path("c.jpg"), Jpeg());
    QImage(4, 4, QImage::Format_RGB32).save(path("20171025_x.bmp"));
    WriteAll(path("notes.txt"), "not a picture");
    // exiftool writes the tags the way other programs do.
    RunProgram(QStringLiteral("exiftool"),
               {QStringLiteral("-overwrite_original"), QStringLiteral("-XPTitle=Sommer  "), QStringLiteral("-Artist=Anna"),
                QStringLiteral("-ImageDescription=Zeile eins\r\nZeile zwei"), QStringLiteral("-XPKeywords=>B"),
                QStringLiteral("-XPComment=Köln"), QStringLiteral("-XPSubject=Betreff"), QStringLiteral("-Make= Canon "),
                QStringLiteral("-Model=EOS"), QStringLiteral("-Rating=4"),
                QStringLiteral("-DateTimeOriginal=2017:10:25 17:19:52"), path("a.jpg")});
    RunProgram(QStringLiteral("exiftool"), {QStringLiteral("-overwrite_original"), QStringLiteral("-XPAuthor=Jürgen"),
                                            QStringLiteral("-Model=Cam"), path("b.jpg")});
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "20171025_x.bmp"})
        SetTime(path(n), kWhen);

    CheckFolderCache(dir.path(), nullptr, {});
    const QString expected = QStringLiteral(
                                 "\uFEFF[P_20171025_x.bmp]\r\nDO=20171025\r\nTS=%1\r\n\r\n"
                                 "[P_a.jpg]\r\nT=Sommer\r\nA=Anna\r\nD=Zeile eins\u0005Zeile zwei\r\n"
                                 "K=Zeile eins\u0005Zeile zwei\r\nC=Köln\r\nS=Betreff\r\nM=Canon: EOS\r\nR=4\r\n"
                                 "DO=20171025\r\nTS=%1\r\n\r\n"
                                 "[P_b.jpg]\r\nA=Jürgen\r\nM=: Cam\r\nTS=%1\r\n\r\n"
                                 "[P_c.jpg]\r\nDO=1\r\nTS=%1\r\n\r\n")
                                 .arg(WindowsFileTimeText(kWhen));
    EXPECT_EQ(QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("ExifCol.txt")))), expected.mid(1));
    EXPECT_TRUE(ReadAll(dir.filePath(QStringLiteral("ExifCol.txt"))).startsWith("\xEF\xBB\xBF"));

    // A deleted picture loses its entry, a touched one is read again.
    const QString before = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("ExifCol.txt"))));
    QFile::remove(path("c.jpg"));
    RunProgram(QStringLiteral("exiftool"), {QStringLiteral("-overwrite_original"), QStringLiteral("-XPTitle=Neu"), path("b.jpg")});
    const QDateTime later = kWhen.addSecs(3600);
    SetTime(path("b.jpg"), later);
    CheckFolderCache(dir.path(), nullptr, {});
    const QString after = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("ExifCol.txt"))));
    EXPECT_FALSE(after.contains(QStringLiteral("[P_c.jpg]")));
    EXPECT_TRUE(after.contains(QStringLiteral("[P_b.jpg]\r\nT=Neu\r\nA=Jürgen\r\nM=: Cam\r\nTS=") + WindowsFileTimeText(later)));
    EXPECT_TRUE(after.contains(QStringLiteral("[P_a.jpg]\r\nT=Sommer")));
}

TEST(MetadataCache, StoringMetadataUpdatesTheEntryAndEmptyFoldersLoseTheFile) {
    QTemporaryDir dir;
    const QString pic = dir.filePath(QStringLiteral("p.jpg"));
    WriteAll(pic, Jpeg());
    TExifDataEx r;
    r.SetTitle(QStringLiteral("Erster"));
    EXPECT_TRUE(StoreExif(pic, r).isEmpty());
    EXPECT_TRUE(QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("ExifCol.txt")))).contains(QStringLiteral("T=Erster")));
    r.SetTitle(QStringLiteral("Zweiter"));
    EXPECT_TRUE(StoreExif(pic, r).isEmpty());
    const QString text = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("ExifCol.txt"))));
    EXPECT_TRUE(text.contains(QStringLiteral("T=Zweiter")));
    EXPECT_FALSE(text.contains(QStringLiteral("Erster")));

    // Renaming: both names are updated; the old name's entry disappears.
    const QString renamed = dir.filePath(QStringLiteral("q.jpg"));
    QFile::rename(pic, renamed);
    UpdateCacheForFile(pic);
    UpdateCacheForFile(renamed);
    const QString afterRename = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("ExifCol.txt"))));
    EXPECT_FALSE(afterRename.contains(QStringLiteral("[P_p.jpg]")));
    EXPECT_TRUE(afterRename.contains(QStringLiteral("[P_q.jpg]\r\nT=Zweiter")));

    QFile::remove(renamed);
    UpdateExifCollection(dir.path(), false, {});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("ExifCol.txt"))));
}

TEST(MetadataCache, FilesFollowedInBulkAndOnlyPicturesAreEntered) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a/"));
    const QString b = dir.filePath(QStringLiteral("b/"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    WriteAll(a + QStringLiteral("eins.jpg"), Jpeg());
    WriteAll(a + QStringLiteral("notiz.txt"), "not a picture");
    UpdateCacheForFile(a + QStringLiteral("eins.jpg"));
    UpdateCacheForFile(a + QStringLiteral("notiz.txt"));
    const QString before = QString::fromUtf8(ReadAll(a + QStringLiteral("ExifCol.txt")));
    EXPECT_TRUE(before.contains(QStringLiteral("[P_eins.jpg]")));
    EXPECT_FALSE(before.contains(QStringLiteral("notiz"))) << "the folder listing does not show it";

    // Moved from a to b: both caches follow at once.
    QFile::rename(a + QStringLiteral("eins.jpg"), b + QStringLiteral("eins.jpg"));
    WriteAll(b + QStringLiteral("zwei.png"), "a picture by its name");
    UpdateCacheForFiles(
        {a + QStringLiteral("eins.jpg"), b + QStringLiteral("eins.jpg"), b + QStringLiteral("zwei.png")});
    EXPECT_FALSE(ReadAll(a + QStringLiteral("ExifCol.txt")).contains("[P_eins.jpg]"));
    const QByteArray after = ReadAll(b + QStringLiteral("ExifCol.txt"));
    EXPECT_TRUE(after.contains("[P_eins.jpg]"));
    EXPECT_TRUE(after.contains("[P_zwei.png]"));
}

TEST(MetadataCache, ConcurrentWritersNeverLoseEachOthersChanges) {
    QTemporaryDir dir;
    for (int i = 0; i < 60; ++i)
        WriteAll(dir.filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'))), Jpeg(200, 150));
    for (int round = 0; round < 5; ++round) {
        QFile::remove(dir.filePath(QStringLiteral("ExifCol.txt")));
        std::thread background([&] { CheckFolderCache(dir.path(), nullptr, {}); });
        // Meanwhile the program stores titles into some of the pictures.
        for (int i = 0; i < 60; i += 7) {
            const QString pic = dir.filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            TExifDataEx r;
            r.LoadFromFile(pic);
            r.SetTitle(QStringLiteral("Titel %1-%2").arg(round).arg(i));
            EXPECT_TRUE(StoreExif(pic, r).isEmpty());
        }
        background.join();
        const QString text = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("ExifCol.txt"))));
        for (int i = 0; i < 60; i += 7)
            EXPECT_TRUE(text.contains(QStringLiteral("T=Titel %1-%2\r\n").arg(round).arg(i)))
                << "round " << round << " picture " << i;
        EXPECT_EQ(text.count(QStringLiteral("[P_")), 60);
    }
}

TEST(MetadataCache, BackgroundCheckWalksTheTreeAndLogsUnreadablePictures) {
    QTemporaryDir dir;
    const QString album = dir.path() + u'/';
    QDir().mkpath(album + QStringLiteral("2017/Rom"));
    QDir().mkpath(album + QStringLiteral(".hidden"));
    WriteAll(album + QStringLiteral("top.jpg"), Jpeg());
    WriteAll(album + QStringLiteral("2017/a.jpg"), Jpeg());
    WriteAll(album + QStringLiteral(".hidden/h.jpg"), Jpeg());
    // A JPEG whose Exif block is damaged.
    QByteArray broken = Jpeg();
    broken.insert(2, QByteArray("\xFF\xE1\x00\x10" "Exif\0\0" "XXXXXX", 16));
    WriteAll(album + QStringLiteral("2017/Rom/kaputt.jpg"), broken);

    TThreadUpdateExifAndAlbChk thread(album);
    QStringList states;
    QObject::connect(&thread, &TThreadUpdateExifAndAlbChk::StateChanged, [&](const QString& s) { states << s; });
    bool albumChecked = false;
    thread.SetAlbumCheck([&](TThreadUpdateExifAndAlbChk&) { albumChecked = true; });
    thread.start(QThread::IdlePriority);
    thread.StopAndWait(); // asked to stop at once: the caches below may stay unchecked
    QCoreApplication::processEvents();
    EXPECT_EQ(states.value(0), QStringLiteral("Aktualität des Exif-Caches prüfen"));
    EXPECT_EQ(states.value(states.size() - 1), QStringLiteral("Exif-Cache überprüft"));
    EXPECT_FALSE(albumChecked) << "a stopped check runs no album check";

    TThreadUpdateExifAndAlbChk full(album);
    states.clear();
    QObject::connect(&full, &TThreadUpdateExifAndAlbChk::StateChanged, [&](const QString& s) { states << s; });
    full.SetAlbumCheck([&](TThreadUpdateExifAndAlbChk&) { albumChecked = true; });
    full.start(QThread::IdlePriority);
    ASSERT_TRUE(full.wait(30000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(albumChecked);
    EXPECT_EQ(states, (QStringList{QStringLiteral("Aktualität des Exif-Caches prüfen"), album + QStringLiteral("2017/"),
                                   album + QStringLiteral("2017/Rom/"), QStringLiteral("Exif-Cache überprüft")}));
    EXPECT_TRUE(QFileInfo::exists(album + QStringLiteral("ExifCol.txt")));
    EXPECT_TRUE(QFileInfo::exists(album + QStringLiteral("2017/ExifCol.txt")));
    EXPECT_FALSE(QFileInfo::exists(album + QStringLiteral(".hidden/ExifCol.txt"))) << "dot-folders are skipped";
    const QByteArray log = ReadAll(album + QStringLiteral("ExifLog.txt"));
    EXPECT_TRUE(log.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(log).contains(album + QStringLiteral("2017/Rom/kaputt.jpg \t")));
    EXPECT_TRUE(log.endsWith("\r\n"));
}
