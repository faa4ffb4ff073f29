#include "metadata/MetadataStoreJob.h"

#include "common/FileNames.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataEditor.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

class StoreJob : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.path() + u'/';

    QString Camera(const QString& name, const QString& as = {}) {
        const QString source = RealFile(QStringLiteral("jpeg_camera_small/") + name);
        if (source.isEmpty())
            return {};
        const QString copy = CopyInto(dir.path(), source, as);
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }
    static TRecordChange Editor(const TMetadataEdit& edit, bool single) {
        return [edit, single](TExifDataEx& record) {
            ApplyEditorToRecord(record, edit, single);
        };
    }
    static QVariantMap Read(const QString& file) {
        const auto r = ExifToolRead({file}, {QStringLiteral("XPTitle"), QStringLiteral("XPKeywords"),
                                             QStringLiteral("XPSubject"), QStringLiteral("Rating"),
                                             QStringLiteral("ImageDescription"), QStringLiteral("Software"),
                                             QStringLiteral("Model")});
        return r.isEmpty() ? QVariantMap() : r.front();
    }
};

} // namespace

TEST_F(StoreJob, ManyPicturesGetTheCheckedFieldsAndKeepTheirOthers) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString a = Camera(QStringLiteral("canon_eos-40d_small.jpg"));
    const QString b = Camera(QStringLiteral("canon_ixus-400_small.jpg"));
    // b has a subject and a rating of its own, which an unchecked subject and a store into
    // many pictures leave alone.
    {
        TExifDataEx record;
        record.LoadFromFile(b);
        record.SetEnforceASCII(false);
        record.SetSubject(QStringLiteral("Eigener Betreff"));
        record.SetRating(4);
        (void)StoreExif(b, record);
    }
    const QString modelBefore = Read(b).value(QStringLiteral("Model")).toString();
    TMetadataEdit edit;
    edit.title = QStringLiteral("  Sommer  in   Köln ");
    edit.keywords = QStringLiteral("a;  b ;");
    edit.rating = 2;
    QStringList progress;
    TMetadataStoreJob job({{a, TStoreKind::st_Jpeg, 0}, {b, TStoreKind::st_Jpeg, 0}}, Editor(edit, false));
    job.SetProgress([&progress](int done, int total, const QString& path) {
        progress << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(ExtractFileName(path));
    });
    const TStoreOutcome outcome = job.Run();
    EXPECT_EQ(outcome.stored, (QStringList{a, b}));
    EXPECT_TRUE(outcome.failures.isEmpty());
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(progress,
              (QStringList{QStringLiteral("0/2 canon_eos-40d_small.jpg"),
                           QStringLiteral("1/2 canon_ixus-400_small.jpg"), QStringLiteral("2/2 ")}));
    const QVariantMap ra = Read(a);
    EXPECT_EQ(ra.value(QStringLiteral("XPTitle")).toString(), QStringLiteral("Sommer in Köln"));
    EXPECT_EQ(ra.value(QStringLiteral("XPKeywords")).toString(), QStringLiteral("a; b "));
    EXPECT_FALSE(ra.contains(QStringLiteral("Rating"))) << "many pictures: the rating is not written";
    EXPECT_TRUE(ra.value(QStringLiteral("Software")).toString().contains(QStringLiteral("Vandor Lumo ")));
    const QVariantMap rb = Read(b);
    EXPECT_EQ(rb.value(QStringLiteral("XPTitle")).toString(), QStringLiteral("Sommer in Köln"));
    EXPECT_EQ(rb.value(QStringLiteral("XPSubject")).toString(), QStringLiteral("Eigener Betreff"));
    EXPECT_EQ(rb.value(QStringLiteral("Rating")).toInt(), 4);
    EXPECT_EQ(rb.value(QStringLiteral("Model")).toString(), modelBefore);
}

TEST_F(StoreJob, OnePictureTakesTheRatingAndAnEmptyCheckedFieldIsRemoved) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString a = Camera(QStringLiteral("canon_eos-40d_small.jpg"));
    {
        TExifDataEx record;
        record.LoadFromFile(a);
        record.SetEnforceASCII(false);
        record.SetTitle(QStringLiteral("alt"));
        (void)StoreExif(a, record);
    }
    TMetadataEdit edit;
    edit.title = QString();
    edit.rating = 3;
    const TStoreOutcome outcome = TMetadataStoreJob({{a, TStoreKind::st_Jpeg, 0}}, Editor(edit, true)).Run();
    ASSERT_EQ(outcome.stored, QStringList{a});
    const QVariantMap r = Read(a);
    EXPECT_FALSE(r.contains(QStringLiteral("XPTitle")));
    EXPECT_EQ(r.value(QStringLiteral("Rating")).toInt(), 3);
}

TEST_F(StoreJob, AFailingPictureIsReportedAndTheOthersAreStored) {
    LUMO_REQUIRE_TESTDATA();
    const QString a = Camera(QStringLiteral("canon_eos-40d_small.jpg"));
    const QString gone = folder + QStringLiteral("weg.jpg");
    const QString broken = folder + QStringLiteral("kaputt.jpg");
    WriteAll(broken, "kein JPEG");
    const QByteArray brokenBefore = ReadAll(broken);
    const QString c = Camera(QStringLiteral("canon_ixus-400_small.jpg"));
    TMetadataEdit edit;
    edit.title = QStringLiteral("Titel");
    const TStoreOutcome outcome = TMetadataStoreJob({{a, TStoreKind::st_Jpeg, 0},
                                                     {gone, TStoreKind::st_Jpeg, 0},
                                                     {broken, TStoreKind::st_Jpeg, 0},
                                                     {c, TStoreKind::st_Jpeg, 0}},
                                                    Editor(edit, false))
                                      .Run();
    EXPECT_EQ(outcome.stored, (QStringList{a, c}));
    ASSERT_EQ(outcome.failures.size(), 2);
    EXPECT_EQ(outcome.failures[0].path, gone);
    EXPECT_TRUE(outcome.failures[0].reason.contains(QStringLiteral("gibt es nicht mehr")));
    EXPECT_EQ(outcome.failures[1].path, broken);
    EXPECT_FALSE(outcome.failures[1].reason.isEmpty());
    EXPECT_EQ(ReadAll(broken), brokenBefore);
    TExifDataEx record;
    record.LoadFromFile(c);
    EXPECT_EQ(record.Title(), QStringLiteral("Titel"));
}

TEST_F(StoreJob, AStopEndsTheRunBetweenPictures) {
    LUMO_REQUIRE_TESTDATA();
    const QString a = Camera(QStringLiteral("canon_eos-40d_small.jpg"));
    const QString b = Camera(QStringLiteral("canon_ixus-400_small.jpg"));
    const QByteArray bBefore = ReadAll(b);
    std::atomic<bool> stop{false};
    TMetadataEdit edit;
    edit.title = QStringLiteral("Titel");
    TMetadataStoreJob job({{a, TStoreKind::st_Jpeg, 0}, {b, TStoreKind::st_Jpeg, 0}},
                          [&](TExifDataEx& record) {
                              ApplyEditorToRecord(record, edit, false);
                              stop = true; // the user stops while the first picture is written
                          });
    const TStoreOutcome outcome = job.Run(&stop);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.stored, QStringList{a});
    EXPECT_EQ(ReadAll(b), bBefore);
}

TEST_F(StoreJob, AGifBecomesAJpegWithTheTextsAndGoesAway) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString gif = CopyInto(dir.path(), RealFile(QStringLiteral("gif/hopper_comment.gif")));
    QFile(gif).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QStringList disposed;
    TMetadataEdit edit;
    edit.title = QStringLiteral("Grace");
    edit.keywords = QStringLiteral("Porträt;");
    edit.rating = 5;
    TMetadataStoreJob job({{gif, TStoreKind::st_ConvertToJpeg, 90}}, Editor(edit, true));
    job.SetDisposeOld([&disposed](const QString& path, QString*) {
        disposed << path;
        return QFile::remove(path);
    });
    const TStoreOutcome outcome = job.Run();
    const QString jpg = folder + QStringLiteral("hopper_comment.jpg");
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.value(0).reason.toStdString();
    EXPECT_EQ(outcome.stored, QStringList{jpg});
    ASSERT_EQ(outcome.converted.size(), 1);
    EXPECT_EQ(outcome.converted[0].oldPath, gif);
    EXPECT_EQ(outcome.converted[0].newPath, jpg);
    EXPECT_EQ(disposed, QStringList{gif});
    const QVariantMap r = Read(jpg);
    EXPECT_EQ(r.value(QStringLiteral("XPTitle")).toString(), QStringLiteral("Grace"));
    EXPECT_EQ(r.value(QStringLiteral("XPKeywords")).toString(), QStringLiteral("Porträt"));
    EXPECT_EQ(r.value(QStringLiteral("Rating")).toInt(), 5);
    const auto quality =
        RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q %m"), jpg});
    if (quality.exitCode == 0)
        EXPECT_EQ(QString::fromUtf8(quality.out).trimmed(), QStringLiteral("90 JPEG"));
}

TEST_F(StoreJob, AConversionNeverWritesOverAnExistingJpeg) {
    LUMO_REQUIRE_TESTDATA();
    const QString gif = CopyInto(dir.path(), RealFile(QStringLiteral("gif/hopper_comment.gif")));
    const QString jpg =
        Camera(QStringLiteral("canon_eos-40d_small.jpg"), QStringLiteral("hopper_comment.jpg"));
    const QByteArray before = ReadAll(jpg);
    bool disposed = false;
    TMetadataStoreJob job({{gif, TStoreKind::st_ConvertToJpeg, 90}}, Editor(TMetadataEdit{}, true));
    job.SetDisposeOld([&disposed](const QString&, QString*) { return disposed = true; });
    const TStoreOutcome outcome = job.Run();
    EXPECT_TRUE(outcome.stored.isEmpty());
    ASSERT_EQ(outcome.failures.size(), 1);
    EXPECT_TRUE(outcome.failures[0].reason.contains(QStringLiteral("gibt es schon")));
    EXPECT_EQ(ReadAll(jpg), before);
    EXPECT_FALSE(disposed);
    EXPECT_TRUE(QFileInfo::exists(gif));
}

TEST_F(StoreJob, PresetsAreTakenExactlyAsKept) {
    LUMO_REQUIRE_TESTDATA();
    const QString a = Camera(QStringLiteral("canon_eos-40d_small.jpg"));
    TMetadataEdit presets;
    presets.title = QStringLiteral("  zwei  Blanks ");
    presets.keywords = QStringLiteral("a;  b;");
    presets.description = QString();
    const TStoreOutcome outcome =
        TMetadataStoreJob({{a, TStoreKind::st_Jpeg, 0}}, [presets](TExifDataEx& record) {
            ApplyPresetsToRecord(record, presets);
        }).Run();
    ASSERT_EQ(outcome.stored, QStringList{a});
    TExifDataEx record;
    record.LoadFromFile(a);
    EXPECT_EQ(record.Title(), QStringLiteral("  zwei  Blanks "));
    EXPECT_EQ(record.Keywords(), QStringLiteral("a;  b;"));
    EXPECT_TRUE(record.Description().isEmpty());
}
