#include "albums/ClassAList.h"
#include "albums/ExportFormats.h"
#include "albums/ExportRun.h"
#include "albums/ExportScaled.h"
#include "albums/FormExp1A.h"
#include "catalogue/PicList.h"
#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "imaging/GifWriter.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "imaging/Upright.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "settings/Setting.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

QImage Scene(int w, int h, QRgb tint) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromRgb(tint));
    g.setColorAt(1, Qt::white);
    p.fillRect(img.rect(), g);
    p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), Qt::darkGreen);
    return img;
}

QSize PictureSize(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.size();
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class BestExport : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString source = dir.path() + QStringLiteral("/fotos/");
    QString target = dir.path() + QStringLiteral("/ziel/");
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;

    void SetUp() override {
        QDir().mkpath(source);
        QDir().mkpath(target);
    }

    // Camera-like JPEGs "IMG_1.jpg"... of 1200 x 900 (every third one upright).
    QStringList MakePictures(int count) {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            const bool upright = i % 3 == 0;
            const QString path = source + QStringLiteral("IMG_%1.jpg").arg(i);
            WriteAll(path, EncodeJpeg(
                               Scene(upright ? 900 : 1200, upright ? 1200 : 900, qRgb(20 * i, 40, 200)), 90));
            paths << path;
        }
        return paths;
    }

    // A dialog set up for `format` and the target folder, as the user leaves it before Start.
    std::unique_ptr<TFormExp1A> Dialog(const QStringList& pictures, int format) {
        auto d = std::make_unique<TFormExp1A>();
        d->SetThreadCount(2);
        d->Prepare(pictures);
        d->ComboBoxFormat->setCurrentIndex(format);
        d->EditTargetDir->setText(target);
        return d;
    }

    // Presses Start and waits until the export is over.
    static bool StartAndWait(TFormExp1A& d) {
        TWatchdog watchdog("export run", 60);
        if (!d.Start())
            return false;
        while (d.Running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return true;
    }

    QStringList Notices() {
        QStringList texts;
        for (const TMsgRequest& r : box.box().Requests())
            if (r.operation == u"Notice")
                texts << r.text;
        return texts;
    }
};

} // namespace

TEST(ExportSize, FitsIntoTheBoxNeverEnlargesAndRoundsLikeMulDiv) {
    struct TCase {
        QSize picture, box, expected;
    };
    const TCase cases[] = {
        {{4000, 3000}, {800, 600}, {800, 600}},
        {{3000, 4000}, {800, 600}, {450, 600}},
        {{640, 480}, {800, 600}, {640, 480}},
        {{800, 600}, {800, 600}, {800, 600}},
        {{1001, 751}, {800, 600}, {800, 600}},
        {{801, 601}, {800, 600}, {800, 600}},
        {{333, 1000}, {800, 600}, {200, 600}},
        {{1000, 999}, {800, 600}, {601, 600}},
        {{4, 3}, {2, 10}, {2, 2}},
        {{1080, 1920}, {1920, 1080}, {608, 1080}},
        {{1000, 1}, {800, 600}, {800, 1}},
        {{5000, 3}, {800, 600}, {800, 1}},
        {{3, 5000}, {800, 600}, {1, 600}},
        {{4000, 3000}, {1, 1}, {1, 1}},
        {{2592, 1944}, {1600, 1200}, {1600, 1200}},
        {{4000, 2250}, {2400, 1800}, {2400, 1350}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ExportSize(c.picture, c.box), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " into " << c.box.width() << "x"
            << c.box.height();
}

TEST(ExportFormats, TheListAndTheSizeEdits) {
    const auto& f = ExportFormats();
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[0].text, QStringLiteral("unverändert"));
    EXPECT_EQ(f[1].text, QStringLiteral("für 1920 x 1080 optimieren (Full HD)"));
    EXPECT_EQ(f[1].box, QSize(1920, 1080));
    EXPECT_EQ(f[2].text, QStringLiteral("für 1600 x 1200 optimiert"));
    EXPECT_EQ(f[2].box, QSize(1600, 1200));
    EXPECT_EQ(f[3].text, QStringLiteral("max. 2400 x 1800"));
    EXPECT_EQ(f[3].box, QSize(2400, 1800));
    EXPECT_EQ(f[4].text, QStringLiteral("max. 800 x 600"));
    EXPECT_EQ(f[4].box, QSize(800, 600));
    EXPECT_EQ(f[5].text, QStringLiteral("nutzerspezifische Vorgabe"));

    struct TEdit {
        const char* text;
        std::optional<int> value;
    };
    const TEdit edits[] = {{"640", 640}, {"  640", 640}, {"+12", 12},         {"-5", -5},
                           {"abc", {}},  {"", {}},       {"12a", {}},         {"640 ", {}},
                           {"-", {}},    {"1.5", {}},    {"99999999999", {}}, {"\t7", 7}};
    for (const TEdit& e : edits)
        EXPECT_EQ(ParseSizeEdit(QString::fromLatin1(e.text)), e.value) << '"' << e.text << '"';
}

TEST(ExportFormats, TheMarkedPicturesOfTheListInItsOrder) {
    TPicList list;
    list.AddFile(QStringLiteral("/a/IMG_3.jpg"));
    list.AddFile(QStringLiteral("/b/img_1.JPG"));
    list.AddFile(QStringLiteral("/a/IMG_2.jpg"));
    list.AddFile(QStringLiteral("/c/IMG_1.jpg"));
    TClassAList classA;
    classA.Toggle(QStringLiteral("IMG_1.jpg"));
    classA.Toggle(QStringLiteral("IMG_3.jpg"));
    // In an album the 1A list of the folder last opened decides, by name alone.
    EXPECT_EQ(PicturesToExport(list, classA, false),
              (QStringList{QStringLiteral("/a/IMG_3.jpg"), QStringLiteral("/b/img_1.JPG"),
                           QStringLiteral("/c/IMG_1.jpg")}));
    EXPECT_EQ(PicturesToExport(list, classA, true).size(), 4);
}

TEST_F(BestExport, ScaledCopiesAreFittedIntoTheBoxAsJpegAtQuality95WithoutMetadata) {
    LUMO_REQUIRE_TESTDATA();
    const QStringList cameras = RealFiles(QStringLiteral("jpeg_camera"));
    ASSERT_GE(cameras.size(), 3);
    for (const QString& camera : cameras.mid(0, 3)) {
        const QString name = QFileInfo(camera).fileName();
        const TExportOutcome outcome = ExportScaledCopy(camera, target + name, QSize(800, 600));
        ASSERT_EQ(outcome.result, er_Done) << name.toStdString() << outcome.error.toStdString();
        EXPECT_EQ(outcome.written, target + name);
        const QSize full = UprightSize(PictureSize(camera), ReadOrientation(camera));
        EXPECT_EQ(PictureSize(target + name), ExportSize(full, QSize(800, 600))) << name.toStdString();
        if (HaveProgram(QStringLiteral("identify"))) {
            const auto r = RunProgram(QStringLiteral("identify"),
                                      {QStringLiteral("-format"), QStringLiteral("%Q"), target + name});
            EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), QStringLiteral("95")) << name.toStdString();
        }
        const auto tags =
            ExifToolRead({target + name}, {QStringLiteral("Make"), QStringLiteral("DateTimeOriginal"),
                                           QStringLiteral("Software")});
        ASSERT_EQ(tags.size(), 1);
        EXPECT_FALSE(tags[0].contains(QStringLiteral("Make"))) << name.toStdString();
        EXPECT_FALSE(tags[0].contains(QStringLiteral("DateTimeOriginal"))) << name.toStdString();
        EXPECT_FALSE(tags[0].contains(QStringLiteral("Software"))) << name.toStdString();
    }
}

TEST_F(BestExport, CameraPicturesKeptSidewaysAreWrittenUpright) {
    // The copy has no orientation tag, so its pixels must be turned as the tag said: a picture
    // red on the left and blue on the right, tagged "turn 90 degrees clockwise", comes out
    // portrait with red at the top.
    QImage scene(1600, 1200, QImage::Format_RGB32);
    scene.fill(Qt::blue);
    QPainter(&scene).fillRect(QRect(0, 0, 800, 1200), Qt::red);
    const struct {
        int orientation;
        QSize size;
        QRgb top, bottom;
    } cases[] = {
        {1, {400, 300}, qRgb(255, 0, 0), qRgb(255, 0, 0)}, // the left half is red
        {6, {300, 400}, qRgb(255, 0, 0), qRgb(0, 0, 255)},
        {8, {300, 400}, qRgb(0, 0, 255), qRgb(255, 0, 0)},
        {3, {400, 300}, qRgb(0, 0, 255), qRgb(0, 0, 255)}, // the left half is now blue
    };
    for (const auto& c : cases) {
        const QString name = QStringLiteral("o%1.jpg").arg(c.orientation);
        WriteAll(source + name, EncodeJpeg(scene, 92));
        TExifDataEx record;
        record.LoadFromFile(source + name);
        record.SetOrientation(c.orientation);
        ASSERT_TRUE(StoreExif(source + name, record).isEmpty());
        ASSERT_EQ(ExportScaledCopy(source + name, target + name, QSize(400, 400)).result, er_Done);
        const QImage out = QImage(target + name).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(out.size(), c.size) << c.orientation;
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
        };
        EXPECT_TRUE(near(out.pixel(20, 20), c.top)) << c.orientation;
        EXPECT_TRUE(near(out.pixel(20, out.height() - 20), c.bottom)) << c.orientation;
    }
}

TEST_F(BestExport, TheReducedDecodeLooksLikeTheFullOne) {
    // A JPEG decoded at an eighth of its size and scaled must show the same picture as one
    // decoded at full size and scaled: the fast path must not shift or tint it.
    const QImage scene = Scene(3200, 2400, qRgb(200, 40, 40));
    WriteAll(source + QStringLiteral("gross.jpg"), EncodeJpeg(scene, 92));
    WriteAll(source + QStringLiteral("gross.png"), QByteArray());
    ASSERT_TRUE(scene.save(source + QStringLiteral("gross.png"), "PNG"));
    ASSERT_EQ(ExportScaledCopy(source + QStringLiteral("gross.jpg"), target + QStringLiteral("a.png"),
                               QSize(400, 300))
                  .result,
              er_Done);
    ASSERT_EQ(ExportScaledCopy(source + QStringLiteral("gross.png"), target + QStringLiteral("b.png"),
                               QSize(400, 300))
                  .result,
              er_Done);
    const QImage a = QImage(target + QStringLiteral("a.png")).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(target + QStringLiteral("b.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), QSize(400, 300));
    ASSERT_EQ(b.size(), QSize(400, 300));
    int worst = 0;
    for (int y = 2; y < 298; y += 3)
        for (int x = 2; x < 398; x += 3) {
            // Away from the edges of the green block, where a pixel of shift shows.
            if (std::abs(x - 100) < 3 || std::abs(x - 300) < 3 || std::abs(y - 75) < 3 ||
                std::abs(y - 225) < 3)
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    EXPECT_LE(worst, 12);
}

TEST_F(BestExport, EveryTypeIsWrittenByItsTargetAndOthersGiveTheMessage) {
    const QImage scene = Scene(1000, 750, qRgb(10, 100, 200));
    ASSERT_TRUE(scene.save(source + QStringLiteral("a.BMP"), "BMP"));
    WriteAll(source + QStringLiteral("b.gif"), EncodeGif(scene, 4));
    ASSERT_TRUE(scene.save(source + QStringLiteral("c.PNG"), "PNG"));
    struct TCase {
        const char* source;
        const char* target;
        TExportResult result;
        const char* written;
        const char* error;
    };
    const TCase cases[] = {
        {"a.BMP", "a.BMP", er_Done, "a.bmp", ""},
        {"b.gif", "b.gif", er_Done, "b.gif", ""},
        {"c.PNG", "c.PNG", er_Done, "c.png", ""},
        {"c.PNG", "c.jpeg", er_Done, "c.jpeg", ""},
        {"c.PNG", "c.wmf", er_Failed, "", "Das Speichern im Format .wmf wird derzeit nicht unterstützt."},
        {"fehlt.jpg", "fehlt.jpg", er_Failed, "", "*"},
    };
    for (const TCase& c : cases) {
        const TExportOutcome o = WriteScaledCopy(source + QString::fromLatin1(c.source),
                                                 target + QString::fromLatin1(c.target), QSize(400, 400));
        EXPECT_EQ(o.result, c.result) << c.target;
        if (c.result == er_Done) {
            EXPECT_EQ(o.written, target + QString::fromLatin1(c.written));
            EXPECT_EQ(PictureSize(o.written), QSize(400, 300)) << c.target;
            if (o.written.endsWith(u".gif")) {
                EXPECT_EQ(GifBitsPerPixel(o.written), 4) << "as many bits as the source GIF";
            }
        } else if (QByteArray(c.error) == "*") {
            EXPECT_FALSE(o.error.isEmpty()) << c.target;
        } else {
            EXPECT_EQ(o.error, QString::fromUtf8(c.error));
        }
    }
    EXPECT_EQ(FilesIn(target), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("b.gif"),
                                            QStringLiteral("c.jpeg"), QStringLiteral("c.png")}));
}

TEST_F(BestExport, TheDialogExportsTheChosenPicturesScaledAndSaysHowMany) {
    const QStringList pictures = MakePictures(7);
    auto d = Dialog(pictures, 4);
    EXPECT_EQ(d->LabelSelCount->text(), QStringLiteral("7 Bilder ausgewählt"));
    ASSERT_TRUE(StartAndWait(*d));
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(Notices(), QStringList{QStringLiteral("7 Bilder kopiert")});
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(PictureSize(target + QStringLiteral("IMG_%1.jpg").arg(i)),
                  i % 3 == 0 ? QSize(450, 600) : QSize(800, 600))
            << i;
    EXPECT_EQ(FilesIn(target).size(), 7) << "no temporary file left";
    EXPECT_EQ(d->ProgressBar->value(), 7);
    EXPECT_EQ(ReadSetting(keys::ExportFormatIndex), 4);
    EXPECT_EQ(ReadSetting(keys::ExportDir), target);
}

TEST_F(BestExport, AMissingTargetFolderIsToldAndNothingStarts) {
    const QStringList pictures = MakePictures(2);
    auto d = Dialog(pictures, 4);
    const QString missing = dir.path() + QStringLiteral("/nicht-da");
    d->EditTargetDir->setText(missing);
    EXPECT_FALSE(StartAndWait(*d));
    EXPECT_EQ(Notices(), QStringList{missing + QStringLiteral("/\rZielordner existiert nicht.")});
    EXPECT_FALSE(QFileInfo::exists(missing));
    d->EditTargetDir->clear();
    EXPECT_FALSE(StartAndWait(*d));
    EXPECT_EQ(Notices().size(), 2);
}

TEST_F(BestExport, ABadUserSizeFocusesItsEditAndNothingStarts) {
    const QStringList pictures = MakePictures(2);
    struct TCase {
        const char* width;
        const char* height;
        const char* focused; // object name, or nothing when the export runs
    };
    const TCase cases[] = {
        {"abc", "200", "EditMaxWidth"}, {"300", "x1", "EditMaxHeight"}, {"", "200", "EditMaxWidth"},
        {"0", "200", "EditMaxWidth"},   {" 300", "+200", nullptr},
    };
    for (const TCase& c : cases) {
        auto d = Dialog(pictures, kExportUserBox);
        d->EditMaxWidth->setText(QString::fromLatin1(c.width));
        d->EditMaxHeight->setText(QString::fromLatin1(c.height));
        d->ButtonStart->setFocus();
        const bool started = StartAndWait(*d);
        EXPECT_EQ(started, c.focused == nullptr) << c.width << " x " << c.height;
        if (c.focused) {
            ASSERT_TRUE(d->focusWidget()) << c.width;
            EXPECT_EQ(d->focusWidget()->objectName(), QString::fromLatin1(c.focused))
                << c.width << " x " << c.height;
            EXPECT_TRUE(FilesIn(target).isEmpty());
        } else {
            EXPECT_EQ(PictureSize(target + QStringLiteral("IMG_1.jpg")), QSize(267, 200));
            EXPECT_EQ(ReadSetting(keys::ExportMaxWidth), 300);
            EXPECT_EQ(ReadSetting(keys::ExportMaxHeight), 200);
        }
    }
}

TEST_F(BestExport, AnExistingFileIsAskedForAndNoKeepsIt) {
    const QStringList pictures = MakePictures(6);
    WriteAll(target + QStringLiteral("IMG_2.jpg"), "alt");
    WriteAll(target + QStringLiteral("IMG_5.jpg"), "alt");
    box->QueueAnswer(mr_No);
    box->QueueAnswer(mr_Yes);
    auto d = Dialog(pictures, 4);
    ASSERT_TRUE(StartAndWait(*d));
    ASSERT_EQ(box->Requests().size(), 3u);
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("YesNoCancel"));
    EXPECT_EQ(box->Requests()[0].text,
              QStringLiteral("Datei\r") + target +
                  QStringLiteral("IMG_2.jpg\rexistiert bereits.\r\rSoll sie überschrieben werden?"));
    EXPECT_EQ(box->Requests()[1].text,
              QStringLiteral("Datei\r") + target +
                  QStringLiteral("IMG_5.jpg\rexistiert bereits.\r\rSoll sie überschrieben werden?"));
    EXPECT_EQ(box->Requests()[2].text, QStringLiteral("5 Bilder kopiert"))
        << "a skipped picture is not counted";
    EXPECT_EQ(ReadAll(target + QStringLiteral("IMG_2.jpg")), QByteArray("alt"));
    EXPECT_EQ(PictureSize(target + QStringLiteral("IMG_5.jpg")), QSize(800, 600));
}

TEST_F(BestExport, CancelAtAQuestionEndsTheExportAfterThePicturesBefore) {
    const QStringList pictures = MakePictures(9);
    WriteAll(target + QStringLiteral("IMG_4.jpg"), "alt");
    box->QueueAnswer(mr_Cancel);
    auto d = Dialog(pictures, 4);
    ASSERT_TRUE(StartAndWait(*d));
    EXPECT_EQ(Notices(), QStringList{QStringLiteral("3 Bilder kopiert")});
    EXPECT_EQ(FilesIn(target), (QStringList{QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_2.jpg"),
                                            QStringLiteral("IMG_3.jpg"), QStringLiteral("IMG_4.jpg")}));
    EXPECT_EQ(ReadAll(target + QStringLiteral("IMG_4.jpg")), QByteArray("alt"));
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(BestExport, TwoPicturesOfTheSameNameAskAsIfOneFollowedTheOther) {
    // An album may hold two pictures of one name from different folders: the second finds
    // the first one's copy and asks, however many workers there are.
    const QStringList pictures = MakePictures(4);
    const QString other = dir.path() + QStringLiteral("/andere/");
    QDir().mkpath(other);
    WriteAll(other + QStringLiteral("IMG_1.jpg"), EncodeJpeg(Scene(1600, 1200, qRgb(0, 0, 0)), 90));
    box->QueueAnswer(mr_No);
    auto d =
        Dialog(QStringList{pictures[0], other + QStringLiteral("IMG_1.jpg"), pictures[1], pictures[2]}, 4);
    ASSERT_TRUE(StartAndWait(*d));
    ASSERT_EQ(box->Requests().size(), 2u);
    EXPECT_EQ(box->Requests()[0].text,
              QStringLiteral("Datei\r") + target +
                  QStringLiteral("IMG_1.jpg\rexistiert bereits.\r\rSoll sie überschrieben werden?"));
    EXPECT_EQ(box->Requests()[1].text, QStringLiteral("3 Bilder kopiert"));
}

TEST_F(BestExport, AFailedPictureIsToldAndTheExportGoesOn) {
    QStringList pictures = MakePictures(3);
    WriteAll(source + QStringLiteral("zeichnung.wmf"), "keine echte Datei");
    WriteAll(source + QStringLiteral("kaputt.jpg"), "kein JPEG");
    pictures.insert(1, source + QStringLiteral("zeichnung.wmf"));
    pictures.insert(3, source + QStringLiteral("kaputt.jpg"));
    auto d = Dialog(pictures, 4);
    ASSERT_TRUE(StartAndWait(*d));
    const QStringList notices = Notices();
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[0], QStringLiteral("Das Speichern im Format .wmf wird derzeit nicht unterstützt."));
    EXPECT_FALSE(notices[1].isEmpty());
    EXPECT_EQ(notices[2], QStringLiteral("3 Bilder kopiert"));
    EXPECT_EQ(FilesIn(target), (QStringList{QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_2.jpg"),
                                            QStringLiteral("IMG_3.jpg")}));
}

TEST_F(BestExport, UnchangedCopiesGoThroughTheCopyServiceAndStopAtTheFirstFailure) {
    const QStringList pictures = MakePictures(4);
    WriteAll(target + QStringLiteral("IMG_2.jpg"), "alt");
    box->QueueAnswer(mr_No); // keep IMG_2: counted
    auto d = Dialog(pictures, kExportUnchanged);
    ASSERT_TRUE(StartAndWait(*d));
    ASSERT_EQ(box->Requests().size(), 2u);
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("YesNoAllCancel"));
    EXPECT_EQ(box->Requests()[0].text, target + QStringLiteral("IMG_2.jpg jünger!\rTrotzdem kopieren?"));
    EXPECT_EQ(box->Requests()[1].text, QStringLiteral("4 Bilder kopiert"));
    EXPECT_EQ(ReadAll(target + QStringLiteral("IMG_2.jpg")), QByteArray("alt"));
    for (const QString& p : {pictures[0], pictures[2], pictures[3]})
        EXPECT_EQ(ReadAll(target + QFileInfo(p).fileName()), ReadAll(p));
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // A picture that cannot be copied ends the export; the dialog stays open.
    box->Clear();
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    auto again = Dialog({pictures[0], source + QStringLiteral("fehlt.jpg"), pictures[1]}, kExportUnchanged);
    again->show();
    ASSERT_TRUE(StartAndWait(*again));
    EXPECT_EQ(Notices(), QStringList{source + QStringLiteral("fehlt.jpg\rkonnte nicht kopiert werden.")});
    EXPECT_EQ(FilesIn(target), QStringList{QStringLiteral("IMG_1.jpg")});
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(again->ButtonStart->isEnabled());

    // Abbrechen at the copy service's question ends it the same way.
    box->Clear();
    box->QueueAnswer(mr_Cancel);
    ASSERT_TRUE(StartAndWait(*again));
    EXPECT_EQ(Notices(), QStringList{pictures[0] + QStringLiteral("\rkonnte nicht kopiert werden.")});
    EXPECT_TRUE(again->isVisible());
}

TEST_F(BestExport, StoppingLeavesOnlyWholeFiles) {
    const QStringList pictures = MakePictures(12);
    auto d = Dialog(pictures, 4);
    ASSERT_TRUE(d->Start());
    d->reject(); // Escape or "Abbrechen" while it runs
    {
        TWatchdog watchdog("stopped export", 60);
        while (d->Running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    const QStringList files = FilesIn(target);
    EXPECT_LT(files.size(), 12);
    for (const QString& f : files)
        EXPECT_EQ(PictureSize(target + f), f == u"IMG_3.jpg" || f == u"IMG_6.jpg" || f == u"IMG_9.jpg"
                                               ? QSize(450, 600)
                                               : QSize(800, 600))
            << f.toStdString();
    ASSERT_EQ(Notices().size(), 1);
    EXPECT_EQ(Notices()[0], QStringLiteral("%1 Bilder kopiert").arg(files.size()));
}

TEST_F(BestExport, NoticesAndQuestionsComeInTheOrderOfThePictures) {
    QStringList pictures = MakePictures(6);
    WriteAll(source + QStringLiteral("kaputt.jpg"), "kein JPEG");
    pictures.insert(1, source + QStringLiteral("kaputt.jpg"));
    WriteAll(target + QStringLiteral("IMG_2.jpg"), "alt");
    WriteAll(target + QStringLiteral("IMG_4.jpg"), "alt");
    box->SetResponder([](const TMsgRequest&) { return int(mr_Yes); });
    auto d = Dialog(pictures, 4);
    ASSERT_TRUE(StartAndWait(*d));
    QStringList seen;
    for (const TMsgRequest& r : box->Requests())
        seen << (r.operation == u"Notice" && r.text.endsWith(u" Bilder kopiert") ? r.text
                 : r.operation == u"Notice"                                      ? QStringLiteral("Fehler")
                                            : QFileInfo(r.text.section(u'\r', 1, 1)).fileName());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Fehler"), QStringLiteral("IMG_2.jpg"),
                                 QStringLiteral("IMG_4.jpg"), QStringLiteral("6 Bilder kopiert")}));
}
