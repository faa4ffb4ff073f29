/*
 * Runs whole imports on a temporary card and album and checks what arrives in the target. The
 * fixture's Job builds a TPhotoImportJob the way the dialog does, RunToEnd starts a
 * TPhotoImportRun and waits in a local event loop for Finished, and results are read back through
 * End, Copied, Skipped, LeftOut, Failed and the other accessors. The fixture's scripted message
 * box records each question and answers from a queue, so the overwrite question is answered
 * without a user. The tests cover real camera files judged by exiftool, the per-photo overwrite
 * question, a stop from the copy thread, a target folder that cannot be made, same-second photos
 * under every choice for taken names, and a full disk put in through SetFileSystem.
 */
#include "workflows/PhotoImportRun.h"

#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "platform/FileSystemServices.h"
#include "support/TestSupport.h"
#include "workflows/FileHandler.h"
#include "workflows/PhotoImport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Sets only the modification time; QFile::setFileTime needs the file open.
void SetTime(const QString& path, const QDateTime& time) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

QDateTime Time(const QString& path) {
    return QFileInfo(path).lastModified();
}

// The shade makes each photo's bytes differ, so a copy can be matched to its source by content.
void MakePhoto(const QString& path, const QDateTime& captured, int shade) {
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(QColor(shade, 120, 200));
    WriteAll(path, EncodeJpeg(img, 85));
    TExifDataEx r;
    r.LoadFromFile(path);
    r.SetDate(TExifDate::Original, captured);
    ASSERT_TRUE(StoreExif(path, r).isEmpty());
    // The file time lies three seconds after the capture, so a name wrongly taken from the file
    // time would show.
    SetTime(path, captured.addSecs(3));
}

// Runs an import to its end within the watchdog's time.
void RunToEnd(TPhotoImportRun& run) {
    // Bounds how long the loop below may wait.
    TWatchdog watchdog("photo import", 60);
    QEventLoop loop;
    // Connected before Start, so a Finished sent during Start is not missed.
    QObject::connect(&run, &TPhotoImportRun::Finished, &loop, &QEventLoop::quit);
    run.Start();
    // If the run already finished inside Start, quit found no running loop to end, so exec would
    // wait forever; this check skips it.
    if (run.Running())
        loop.exec();
    ASSERT_FALSE(run.Running());
}

// Hidden files are listed too, so a leftover hidden partial copy would show up; name order matches
// the sorted expectations.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The date name the rules give for a photo, worked out from what exiftool reads in it: the
// capture date, else the digitizing date, else the modification date; without a valid one
// the file time.
QString ExpectedName(const QVariantMap& tags, const QDateTime& fileTime) {
    // The tags are tried in this order, and the first one that parses as yyyy:MM:dd HH:mm:ss wins.
    for (const char* tag : {"DateTimeOriginal", "CreateDate", "ModifyDate"}) {
        const QDateTime d = QDateTime::fromString(tags.value(QString::fromLatin1(tag)).toString(),
                                                  QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        // Midnight gives a date-only name: 2020:03:01 00:00:00 becomes 20200301.JPG, while
        // 2020:03:01 08:15:30 becomes 20200301_081530.JPG.
        if (d.isValid())
            return d.toString(d.time() == QTime(0, 0) ? QStringLiteral("yyyyMMdd")
                                                      : QStringLiteral("yyyyMMdd_HHmmss")) +
                   QStringLiteral(".JPG");
    }
    // Without a valid tag the file time is used with a two-digit year, as in 200301_080000.JPG.
    return fileTime.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral(".JPG");
}

class PhotoImportRunTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // A camera-like folder depth, which SetUp creates before every test.
    QString card = dir.path() + QStringLiteral("/card/DCIM/100CAMERA/");
    QString album = dir.path() + QStringLiteral("/Bilder/");
    TScopedScriptedMsgBox box;

    void SetUp() override { QDir().mkpath(card); }

    // Builds the job the way the dialog does: Activate surveys the card and dates the target under
    // the album from the earliest photo, then the naming is set.
    TPhotoImportJob Job(const TImportNaming& naming) {
        TPhotoImport import;
        import.Activate(album, card);
        import.SetNaming(naming);
        return import.Job();
    }
};

} // namespace

TEST_F(PhotoImportRunTest,
       RealCameraPhotosGoIntoTheDatedFolderUnderTheirCaptureTimesAndASecondImportCopiesNothing) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool is needed to judge the names";
    const QStringList real = RealFiles(QStringLiteral("jpeg_camera"));
    // At least ten files, so with i % 3 the card times spread over three weeks.
    ASSERT_GE(real.size(), 10);
    // Camera names and card times: the first photo is the earliest, on 1 March 2020.
    const QDateTime first(QDate(2020, 3, 1), QTime(8, 0, 0));
    QStringList sources;
    for (int i = 0; i < real.size(); ++i) {
        const QString copy =
            CopyInto(card, real[i], QStringLiteral("IMG_%1.JPG").arg(i + 1, 4, 10, QChar(u'0')));
        // Photo i lies i minutes after the first plus 7 days times i % 3. For example, IMG_0002 is
        // 7 days and 1 minute later and IMG_0004 is 3 minutes later. None is earlier than the
        // first, so the target is 2020/03/01/.
        SetTime(copy, first.addSecs(60 * i + 7 * 86400 * (i % 3)));
        sources << copy;
    }
    // exiftool reads the dates apart from the code under test, so the expected names are derived
    // separately.
    const QList<QVariantMap> tags =
        ExifToolRead(sources, {QStringLiteral("EXIF:DateTimeOriginal"), QStringLiteral("EXIF:CreateDate"),
                               QStringLiteral("EXIF:ModifyDate")});
    ASSERT_EQ(tags.size(), sources.size());

    TPhotoImportJob job = Job(TImportNaming{true, tk_Addition, QStringLiteral("a")});
    const QString target = album + QStringLiteral("2020/03/01/");
    EXPECT_EQ(job.targetFolder, target);
    TPhotoImportRun run(job);
    RunToEnd(run);
    EXPECT_EQ(run.End(), TImportEnd::Completed);
    EXPECT_EQ(run.Copied(), real.size());
    // No question may have been asked; the joined texts show any that were.
    EXPECT_TRUE(box->Requests().empty()) << box->Texts().join(u'|').toStdString();

    QStringList expected;
    for (int i = 0; i < sources.size(); ++i) {
        // The source's file time is the fallback, and the copy must keep that same time.
        const QString name = ExpectedName(tags[i], Time(sources[i]));
        expected << name;
        const QString copied = target + name;
        ASSERT_TRUE(QFileInfo::exists(copied)) << sources[i].toStdString() << " -> " << name.toStdString();
        EXPECT_EQ(Time(copied), Time(sources[i])) << name.toStdString() << ": the file time is kept";
        EXPECT_EQ(ReadAll(copied), ReadAll(sources[i])) << name.toStdString();
    }
    expected.sort();
    // Comparing the sorted names with the whole folder catches extra files as well as missing
    // ones.
    EXPECT_EQ(FilesIn(target), expected) << "nothing else, no partial files";

    // The same card again, names already taken left out: nothing is copied or touched.
    job = Job(TImportNaming{true, tk_Skip, QStringLiteral("a")});
    // With tk_Skip every date name is already present, so each photo is left out and nothing is
    // asked.
    TPhotoImportRun again(job);
    RunToEnd(again);
    EXPECT_EQ(again.End(), TImportEnd::Completed);
    EXPECT_EQ(again.Copied(), 0);
    EXPECT_EQ(again.LeftOut().size(), real.size());
    EXPECT_EQ(FilesIn(target), expected);
    EXPECT_TRUE(box->Requests().empty());
}

TEST_F(PhotoImportRunTest, TheOverwriteQuestionComesPerPhotoUntilAlle) {
    // Photos at 17:19:01 to 17:19:03 get the names 20171025_171901 to 20171025_171903, each
    // already present with content "old".
    const QDateTime shot(QDate(2017, 10, 25), QTime(17, 19, 0));
    for (int i = 1; i <= 3; ++i)
        MakePhoto(card + QStringLiteral("IMG_%1.JPG").arg(i), shot.addSecs(i), 40 * i);
    const QString target = album + QStringLiteral("2017/10/25/");
    QDir().mkpath(target);
    for (int i = 1; i <= 3; ++i)
        WriteAll(target + QStringLiteral("20171025_17190%1.JPG").arg(i), "old");

    // Walked in descending name order: IMG_3 is asked first.
    box->QueueAnswer(mr_No);
    // IMG_3 is answered No and IMG_2 All, after which IMG_1 is copied without asking.
    box->QueueAnswer(mr_All);
    TPhotoImportRun run(Job(TImportNaming{true, tk_Overwrite, QStringLiteral("a")}));
    RunToEnd(run);
    EXPECT_EQ(run.End(), TImportEnd::Completed);
    ASSERT_EQ(box->Requests().size(), 2u) << "after Alle nothing is asked";
    // The question names the existing target file in native path form.
    EXPECT_EQ(box->Requests()[0].text, NativePath(target + QStringLiteral("20171025_171903.JPG")) +
                                           QStringLiteral(" jünger!\rTrotzdem kopieren?"));
    EXPECT_EQ(box->Requests()[0].buttons, (std::vector<int>{mr_Yes, mr_No, mr_Cancel, mr_All}));
    // The No answer left the old content in place.
    EXPECT_EQ(ReadAll(target + QStringLiteral("20171025_171903.JPG")), "old") << "answered Nein";
    EXPECT_EQ(ReadAll(target + QStringLiteral("20171025_171902.JPG")),
              ReadAll(card + QStringLiteral("IMG_2.JPG")));
    EXPECT_EQ(ReadAll(target + QStringLiteral("20171025_171901.JPG")),
              ReadAll(card + QStringLiteral("IMG_1.JPG")));
    // Two files replaced, and one skipped by the No answer.
    EXPECT_EQ(run.Copied(), 2);
    EXPECT_EQ(run.Skipped(), 1);

    // Abbrechen ends the run: the photos after it stay as they were.
    for (int i = 1; i <= 3; ++i)
        WriteAll(target + QStringLiteral("20171025_17190%1.JPG").arg(i), "old");
    // Old contents and recorded questions are reset, so the second run is judged on its own.
    box->Clear();
    box->QueueAnswer(mr_Yes);
    // Yes for IMG_3, then Cancel at IMG_2: the run ends as Cancelled, with IMG_3 replaced and
    // IMG_2 and IMG_1 untouched.
    box->QueueAnswer(mr_Cancel);
    TPhotoImportRun cancelled(Job(TImportNaming{true, tk_Overwrite, QStringLiteral("a")}));
    RunToEnd(cancelled);
    EXPECT_EQ(cancelled.End(), TImportEnd::Cancelled);
    EXPECT_EQ(box->Requests().size(), 2u);
    EXPECT_EQ(ReadAll(target + QStringLiteral("20171025_171903.JPG")),
              ReadAll(card + QStringLiteral("IMG_3.JPG")));
    EXPECT_EQ(ReadAll(target + QStringLiteral("20171025_171902.JPG")), "old");
    EXPECT_EQ(ReadAll(target + QStringLiteral("20171025_171901.JPG")), "old");
}

TEST_F(PhotoImportRunTest, CopiesOffTheUserInterfaceThreadAndAStopEndsAfterTheCurrentPhoto) {
    const QDateTime shot(QDate(2017, 10, 25), QTime(17, 19, 0));
    // In descending order IMG_4, captured at 17:19:04, is copied first.
    for (int i = 1; i <= 4; ++i)
        MakePhoto(card + QStringLiteral("IMG_%1.JPG").arg(i), shot.addSecs(i), 40 * i);
    TPhotoImportRun run(Job(TImportNaming{true, tk_Addition, QStringLiteral("a")}));
    QThread* copyThread = nullptr;
    // The stop comes while the first photo is being copied.
    const auto connection = QObject::connect(
        &TFileHandler::Instance(), &TFileHandler::OnFileCopyStart, &TFileHandler::Instance(),
        [&] {
            // A direct connection runs this on the thread that emits OnFileCopyStart, so it
            // records the copying thread.
            copyThread = QThread::currentThread();
            // Stopping during the first copy still lets that photo finish, but no other is copied.
            run.Stop();
        },
        Qt::DirectConnection);
    std::vector<int> progress;
    // Records each progress value; only one report is expected, for the one photo copied.
    QObject::connect(&run, &TPhotoImportRun::Progress, [&](qint64 v) { progress.push_back(int(v)); });
    RunToEnd(run);
    // The lambda captures locals by reference and the handler is reached through Instance(), not
    // owned by the test, so the connection is cut before the locals go away.
    QObject::disconnect(connection);
    EXPECT_NE(copyThread, nullptr);
    // The copy ran on a thread other than the test's.
    EXPECT_NE(copyThread, QThread::currentThread());
    EXPECT_EQ(run.End(), TImportEnd::Stopped);
    EXPECT_EQ(run.Copied(), 1);
    const QString target = album + QStringLiteral("2017/10/25/");
    // Exactly one photo, whole, with nothing partial beside it.
    EXPECT_EQ(FilesIn(target), QStringList{QStringLiteral("20171025_171904.JPG")})
        << "whole, and nothing partial";
    EXPECT_EQ(ReadAll(target + QStringLiteral("20171025_171904.JPG")),
              ReadAll(card + QStringLiteral("IMG_4.JPG")));
    ASSERT_EQ(progress.size(), 1u);
    // The single progress report equals ProgressUnits of IMG_4's size.
    EXPECT_EQ(progress[0],
              TPhotoImportRun::ProgressUnits(QFileInfo(card + QStringLiteral("IMG_4.JPG")).size()));
}

TEST_F(PhotoImportRunTest, AFolderThatCannotBeMadeEndsTheRunWithItsMessage) {
    MakePhoto(card + QStringLiteral("IMG_1.JPG"), QDateTime(QDate(2017, 10, 25), QTime(17, 19, 0)), 50);
    // A plain file named file stands where a folder is needed, so making file/2017/ must fail.
    WriteAll(dir.path() + QStringLiteral("/file"), "x");
    // Default naming; only the target is replaced.
    TPhotoImportJob job = Job({});
    job.targetFolder = dir.path() + QStringLiteral("/file/2017/");
    TPhotoImportRun run(job);
    RunToEnd(run);
    EXPECT_EQ(run.End(), TImportEnd::FolderFailed);
    EXPECT_EQ(run.Copied(), 0);
    // One message, and no photo copied.
    ASSERT_EQ(box->Requests().size(), 1u);
    // The first folder that cannot be made is named: the file standing in the way.
    EXPECT_TRUE(box->Requests()[0].text.startsWith(NativePath(dir.path() + QStringLiteral("/file")) +
                                                   QStringLiteral("\rkann nicht angelegt werden (")))
        << box->Requests()[0].text.toStdString();
}

// Three photos of the same second: whatever is chosen for names already taken, no photo of
// the import replaces another, nothing is asked about a photo the import itself copied,
// and the count says what is in the target.
TEST_F(PhotoImportRunTest, PhotosOfTheSameSecondAllArriveWithEveryChoice) {
    const QDateTime shot(QDate(2017, 10, 25), QTime(17, 19, 52));
    for (int i = 1; i <= 3; ++i)
        MakePhoto(card + QStringLiteral("IMG_%1.JPG").arg(i), shot, 40 * i);
    const QString target = album + QStringLiteral("2017/10/25/");
    // Listed as FilesIn sorts them: _001 comes before _a because '0' sorts below 'a', although the
    // plan hands out _a before _001.
    const QStringList names = {QStringLiteral("20171025_171952.JPG"),
                               QStringLiteral("20171025_171952_001.JPG"),
                               QStringLiteral("20171025_171952_a.JPG")};
    // Each choice starts from an empty target, so no name is taken and no question may come up.
    for (const TTakenChoice taken : {tk_Addition, tk_Skip, tk_Overwrite}) {
        QDir(target).removeRecursively();
        box->Clear();
        TPhotoImportRun run(Job(TImportNaming{true, taken, QStringLiteral("a")}));
        RunToEnd(run);
        EXPECT_EQ(run.End(), TImportEnd::Completed) << taken;
        EXPECT_EQ(run.Copied(), 3) << taken;
        EXPECT_TRUE(box->Requests().empty()) << taken << ": " << box->Texts().join(u' ').toStdString();
        EXPECT_EQ(FilesIn(target), names) << taken;
        // Descending source names: IMG_3 gets the plain name.
        EXPECT_EQ(ReadAll(target + names[0]), ReadAll(card + QStringLiteral("IMG_3.JPG"))) << taken;
        // IMG_2 gets the addition _a (names[2]) and IMG_1 the counter _001 (names[1]).
        EXPECT_EQ(ReadAll(target + names[2]), ReadAll(card + QStringLiteral("IMG_2.JPG"))) << taken;
        EXPECT_EQ(ReadAll(target + names[1]), ReadAll(card + QStringLiteral("IMG_1.JPG"))) << taken;
    }

    // The same card again with "overwrite": each photo replaces its own copy of the first
    // time, after one question answered Alle.
    for (const QString& name : names)
        WriteAll(target + name, "old");
    box->Clear();
    // One All answer covers all three replacements.
    box->QueueAnswer(mr_All);
    TPhotoImportRun again(Job(TImportNaming{true, tk_Overwrite, QStringLiteral("a")}));
    RunToEnd(again);
    EXPECT_EQ(again.Copied(), 3);
    // Only the first replacement asks.
    EXPECT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(FilesIn(target), names);
    // IMG_2 replaced its own _a copy from the first import.
    EXPECT_EQ(ReadAll(target + names[2]), ReadAll(card + QStringLiteral("IMG_2.JPG")));
}

// An import whose copies all fail (the disk is full) says why per photo and leaves no empty
// dated folders behind; folders that were there before stay.
TEST_F(PhotoImportRunTest, AFailedImportSaysWhyAndRemovesTheFoldersItMade) {
    // File system services whose flush always fails with ENOSPC, so every copy fails as on a full
    // disk.
    class TFullDisk : public TFileSystemServices {
    public:
        bool FlushToDisk(QFileDevice&) override {
            errno = ENOSPC;
            return false;
        }
    };
    MakePhoto(card + QStringLiteral("IMG_1.JPG"), QDateTime(QDate(2017, 10, 25), QTime(17, 19, 0)), 50);
    MakePhoto(card + QStringLiteral("IMG_2.JPG"), QDateTime(QDate(2017, 10, 25), QTime(17, 20, 0)), 90);
    // 2017 exists before the import, so only 2017/10/ and 2017/10/25/ are made by it.
    QDir().mkpath(album + QStringLiteral("2017"));
    // The job is built with the real file system before the failing one is put in place.
    TPhotoImportRun run(Job({}));
    // SetFileSystem returns the previous services, which are put back right after the run so that
    // later code uses the real disk.
    auto previous = SetFileSystem(std::make_unique<TFullDisk>());
    RunToEnd(run);
    SetFileSystem(std::move(previous));
    // Failed copies do not end the run; it still completes.
    EXPECT_EQ(run.End(), TImportEnd::Completed);
    EXPECT_EQ(run.Copied(), 0);
    // Failures are listed in the order the photos were tried, descending by name.
    EXPECT_EQ(run.Failed(), (QStringList{QStringLiteral("IMG_2.JPG"), QStringLiteral("IMG_1.JPG")}));
    EXPECT_EQ(run.FailureReasons(), (QStringList{QStringLiteral("Der Datenträger ist voll."),
                                                 QStringLiteral("Der Datenträger ist voll.")}));
    // The deepest folder comes first, since a folder can be removed only after its subfolder is
    // gone.
    EXPECT_EQ(run.RemovedFolders(),
              (QStringList{album + QStringLiteral("2017/10/25/"), album + QStringLiteral("2017/10/")}));
    EXPECT_TRUE(QFileInfo(album + QStringLiteral("2017")).isDir()) << "there before the import";
    EXPECT_FALSE(QFileInfo::exists(album + QStringLiteral("2017/10")));
}
