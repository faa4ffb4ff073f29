// Label sheets: forms read from a forms file, their geometry on screen and on the printer,
// the page "Etikettendruck" with scripted answers, and a printed sheet read back by pixels.
#include "print/LabelSheet.h"

#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "print/LabelPage.h"
#include "print/PrintDialogService.h"
#include "settings/Ini.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

const QByteArray kForms =
    "[Zwei]\r\nW=6000\r\nH=3000\r\n1=1000,2000\r\n2=8000,2000\r\n4=1000,9000\r\n\r\n"
    "[Drei]\r\nW=7000\r\nH=3700\r\n1=0,50\r\n2=7000,50\r\n3=0,3750\r\n4=0,0\r\n5=7000,3750\r\n\r\n"
    "[Kaputt]\r\nH=abc\r\n1=100,100\r\n2=200;x\r\n3=300,300\r\n";

TIni FormsIn(const QTemporaryDir& dir) {
    const QString file = dir.filePath(QStringLiteral("LabForms.dat"));
    WriteAll(file, kForms);
    return TIni(file, TIniEncoding::UTF8, &TIni::IgnoreOnErrorEncoding, false);
}

} // namespace

TEST(LabelSheet, FormsReadToTheirFirstMissingOrEmptyLabel) {
    QTemporaryDir dir;
    TIni forms = FormsIn(dir);
    EXPECT_EQ(LabelFormNames(forms), (QStringList{"Drei", "Kaputt", "Zwei"}));
    TEtiPage page;
    EXPECT_TRUE(page.LoadForm(forms, QStringLiteral("Zwei"), forms.FileName()).isEmpty());
    EXPECT_EQ(page.Count(), 2) << "keys 1, 2 and 4: label 4 is not reached";
    EXPECT_EQ(page.Etikett().FWidth, 6000);
    EXPECT_EQ(page.Item(1).FOrigin, QPoint(8000, 2000));
    EXPECT_TRUE(page.LoadForm(forms, QStringLiteral("Drei"), forms.FileName()).isEmpty());
    EXPECT_EQ(page.Count(), 3) << "\"0,0\" ends the list";
}

TEST(LabelSheet, AFaultyFormIsNamedInGermanAndKeepsWhatCouldBeRead) {
    QTemporaryDir dir;
    TIni forms = FormsIn(dir);
    TEtiPage page;
    const QStringList problems = page.LoadForm(forms, QStringLiteral("Kaputt"), forms.FileName());
    const QString file = QDir::toNativeSeparators(forms.FileName());
    ASSERT_EQ(problems.size(), 3) << problems.join(u'|').toStdString();
    EXPECT_EQ(problems[0],
              QStringLiteral("Im Etikettenformat \"Kaputt\" der Datei \"%1\" fehlt die Angabe W.").arg(file));
    EXPECT_EQ(problems[1],
              QStringLiteral("Im Etikettenformat \"Kaputt\" der Datei \"%1\" ist H=abc keine gültige Größe "
                             "(ganze Hundertstel Millimeter).")
                  .arg(file));
    EXPECT_TRUE(problems[2].startsWith(
        QStringLiteral("Im Etikettenformat \"Kaputt\" der Datei \"%1\" ist das Etikett 2 fehlerhaft")
            .arg(file)));
    EXPECT_EQ(page.Count(), 1);
    EXPECT_EQ(page.Etikett().FWidth, 0) << "a label of no size is neither shown nor printed";
    EXPECT_TRUE(page.LoadForm(forms, QStringLiteral("gibt es nicht"), forms.FileName()).size() == 2);
    EXPECT_EQ(page.Count(), 0);
}

TEST(LabelSheet, PrintRectanglesForTwoFormsAtTwoResolutions) {
    const TEtikett a{6000, 3000};
    const TEtikett b{7000, 3700};
    const struct {
        const char* what;
        QPoint origin;
        TEtikett etikett;
        int dpi;
        QPoint offsetHmm;
        QRect expected; // left, top, right, bottom
    } cases[] = {
        {"600 dpi, offset 100 px = 423",
         {1000, 2000},
         a,
         600,
         {423, 423},
         QRect(QPoint(136, 373), QPoint(1554, 1081))},
        {"300 dpi, no offset", {1000, 2000}, a, 300, {0, 0}, QRect(QPoint(118, 236), QPoint(827, 591))},
        {"300 dpi, offset 50 px = 423",
         {8000, 2000},
         a,
         300,
         {423, 423},
         QRect(QPoint(895, 186), QPoint(1604, 541))},
        {"second form, 300 dpi", {7000, 3750}, b, 300, {0, 0}, QRect(QPoint(827, 443), QPoint(1654, 880))},
        {"second form, 600 dpi, offset",
         {0, 50},
         b,
         600,
         {423, 212},
         QRect(QPoint(-100, -38), QPoint(1554, 836))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelPrintRect(c.origin, c.etikett, c.dpi, c.dpi, c.offsetHmm), c.expected) << c.what;
    EXPECT_EQ(NewLabelPictureSize(a, 300, false), QSize(709, 354));
    EXPECT_EQ(NewLabelPictureSize(a, 300, true), QSize(354, 709));
    EXPECT_EQ(NewLabelPictureSize(b, 600, false), QSize(1654, 874));
}

TEST(LabelSheet, TheSheetImageScalesClicksAndToggles) {
    QTemporaryDir dir;
    TIni forms = FormsIn(dir);
    TEtiPage page;
    page.LoadForm(forms, QStringLiteral("Zwei"), forms.FileName());
    EXPECT_EQ(page.FitImage(QSize(424, 1000)), QSize(424, 598)) << "as wide as the panel, 212 : 299";
    EXPECT_EQ(page.FitImage(QSize(1000, 598)), QSize(424, 598)) << "as high as the panel";
    EXPECT_EQ(page.ZoomDenom(), 200);
    EXPECT_EQ(page.ScreenRect(0), QRect(QPoint(20, 40), QPoint(140, 100)));
    const struct {
        QPoint at;
        int label;
    } clicks[] = {{{20, 40}, 0}, {{140, 100}, 0}, {{141, 100}, -1}, {{160, 40}, 1}, {{5, 5}, -1}};
    for (const auto& c : clicks)
        EXPECT_EQ(page.ItemAtPos(c.at.x(), c.at.y()), c.label) << c.at.x() << "," << c.at.y();
    page.ToggleLabelPicture(1, QStringLiteral("/p/a.jpg"));
    EXPECT_TRUE(page.GetAtLeast1LabelFilled());
    page.ToggleLabelPicture(1, QStringLiteral("/p/b.jpg"));
    EXPECT_EQ(page.Item(1).FPictFileName, QStringLiteral("/p/b.jpg")) << "another picture replaces it";
    page.ToggleLabelPicture(1, QStringLiteral("/p/b.jpg"));
    EXPECT_FALSE(page.GetAtLeast1LabelFilled()) << "the same picture again takes it off";

    page.SetLabelPicture(0, QStringLiteral("/p/a.jpg"));
    QImage image(QSize(424, 598), QImage::Format_RGB32);
    QPainter painter(&image);
    page.Draw(painter, image.size(), [](const QString&, QSize size) {
        QImage red(size, QImage::Format_RGB32);
        red.fill(Qt::red);
        return red;
    });
    painter.end();
    EXPECT_EQ(image.pixelColor(80, 70), QColor(Qt::red)) << "label 1 shows its picture";
    EXPECT_EQ(image.pixelColor(220, 70), QColor(Qt::white)) << "label 2 is empty";
    EXPECT_EQ(image.pixelColor(300, 300), QColor(221, 221, 221)) << "the sheet";
}

namespace {

class LabelPageFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    TPrintDialogScripted* printDialog = nullptr;
    std::unique_ptr<TPrintDialogService> previousPrint = [this] {
        auto scripted = std::make_unique<TPrintDialogScripted>();
        printDialog = scripted.get();
        return SetPrintDialogs(std::move(scripted));
    }();
    QPrinter printer{QPrinter::HighResolution};
    QString current;
    QStringList opened;
    TLabelPage page{printer,
                    {[this] { return current; },
                     {},
                     [this](const QString& f) {
                         opened << f;
                     }}};

    LabelPageFixture() {
        // The user's own forms file, where the program looks first.
        QDir().mkpath(QFileInfo(UserLabelFormsFile()).absolutePath());
        WriteAll(UserLabelFormsFile(), kForms);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(300);
        page.resize(500, 700);
    }
    ~LabelPageFixture() override {
        QFile::remove(UserLabelFormsFile());
        SetPrintDialogs(std::move(previousPrint));
        SetSettings(std::move(previous));
    }
    QString Picture(const QString& name, QColor colour) {
        QImage image(300, 150, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = dir.filePath(name);
        WriteAll(file, EncodeJpeg(image, 95));
        return file;
    }
};

} // namespace

TEST_F(LabelPageFixture, TheRememberedFormAndChoicesComeBackAndClicksChooseLabels) {
    WriteSetting(keys::SelEti, QStringLiteral("Zwei"));
    WriteSetting(keys::EtiDpi, 2);
    WriteSetting(keys::NewEti90, true);
    page.FirstShow();
    EXPECT_EQ(page.Forms()->currentText(), QStringLiteral("Zwei"));
    EXPECT_EQ(page.Sheet().Count(), 2);
    EXPECT_EQ(page.Resolution()->currentText(), QStringLiteral("600"));
    page.Forms()->setCurrentText(QStringLiteral("Drei"));
    EXPECT_EQ(ReadSetting(keys::SelEti), QStringLiteral("Drei"));
    EXPECT_EQ(page.Sheet().Count(), 3);

    current = QStringLiteral("/p/x.jpg");
    page.ClickAt(page.Sheet().ScreenRect(2).center());
    EXPECT_EQ(page.Sheet().Item(2).FPictFileName, current);
    page.ClickAt(page.Sheet().ScreenRect(2).center());
    EXPECT_TRUE(page.Sheet().Item(2).FPictFileName.isEmpty());
}

TEST_F(LabelPageFixture, ANewLabelPictureHasTheLabelsSizeAndOpensInAnEditor) {
    WriteSetting(keys::SelEti, QStringLiteral("Zwei"));
    WriteSetting(keys::NewEti90, true);
    page.FirstShow();
    page.Resolution()->setCurrentIndex(0);
    dialogs->QueueAnswer(dir.filePath(QStringLiteral("etikett")));
    const QString file = page.NewLabelPicture();
    EXPECT_EQ(file, dir.filePath(QStringLiteral("etikett.jpg")));
    EXPECT_EQ(DecodeJpeg(ReadAll(file)).image.size(), QSize(354, 709)) << "300 dpi, turned (remembered on)";
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_EQ(QDir::fromNativeSeparators(ReadSetting(keys::EtiDir)), dir.path() + u'/');
}

TEST_F(LabelPageFixture, PrintingPutsEachChosenPictureInsideItsLabel) {
    if (!HaveProgram(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "poppler-utils missing";
    WriteSetting(keys::SelEti, QStringLiteral("Zwei"));
    page.FirstShow();
    EXPECT_EQ(page.Print(), 0);
    EXPECT_EQ(box->Texts(),
              QStringList{QStringLiteral("Es muss für mindestens Etikett ein Bild ausgewählt werden.")});

    page.Sheet().SetLabelPicture(1, Picture(QStringLiteral("blau.jpg"), QColor(20, 60, 220)));
    printDialog->pdfFile = dir.filePath(QStringLiteral("etiketten.pdf"));
    EXPECT_EQ(page.Print(), 1);
    EXPECT_EQ(printer.docName(), QStringLiteral("Lumo Etikett"));
    ASSERT_EQ(RunProgram(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                          printDialog->pdfFile, dir.filePath(QStringLiteral("s"))})
                  .exitCode,
              0);
    const QImage sheet(dir.filePath(QStringLiteral("s-1.png")));
    ASSERT_FALSE(sheet.isNull());
    // Label 2 at (80 mm, 20 mm), 60 x 30 mm, on the sheet at 300 dpi.
    const QRect label(QPoint(945, 236), QPoint(1654, 591));
    for (const QPoint inside :
         {label.center(), label.topLeft() + QPoint(6, 6), label.bottomRight() - QPoint(6, 6)})
        EXPECT_LT(std::abs(sheet.pixelColor(inside).blue() - 220), 30) << inside.x() << "," << inside.y();
    for (const QPoint outside :
         {label.topLeft() - QPoint(8, 8), label.bottomRight() + QPoint(8, 8), QPoint(472, 413)})
        EXPECT_EQ(sheet.pixelColor(outside), QColor(Qt::white)) << outside.x() << "," << outside.y();
}

TEST(LabelCommand, TheCompanionPrintsLabelsIntoAPdfAndNamesFaultyForms) {
    QTemporaryDir dir;
    TIni forms = FormsIn(dir);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString picture = dir.filePath(QStringLiteral("g.jpg"));
    WriteAll(picture, EncodeJpeg(image, 90));
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    const QString pdf = dir.filePath(QStringLiteral("l.pdf"));
    auto r =
        RunProgram(tool, {QStringLiteral("labels"), QStringLiteral("Drei"), picture, QStringLiteral("--all"),
                          QStringLiteral("--pdf"), pdf, QStringLiteral("--forms"), forms.FileName()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("3 Etiketten: ") + pdf + u'\n');
    // A picture that cannot be printed fails the command and leaves the PDF printed before.
    const QByteArray before = ReadAll(pdf);
    const QString broken = dir.filePath(QStringLiteral("kaputt.jpg"));
    WriteAll(broken, QByteArray(100, 'x'));
    r = RunProgram(tool, {QStringLiteral("labels"), QStringLiteral("Drei"), broken, QStringLiteral("--pdf"),
                          pdf, QStringLiteral("--forms"), forms.FileName()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QDir::toNativeSeparators(broken))) << r.err.toStdString();
    EXPECT_EQ(ReadAll(pdf), before);
    r = RunProgram(tool, {QStringLiteral("labels"), QStringLiteral("Kaputt"), picture,
                          QStringLiteral("--pdf"), pdf, QStringLiteral("--forms"), forms.FileName()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("fehlt die Angabe W")))
        << r.err.toStdString();
    r = RunProgram(tool, {QStringLiteral("labels"), QStringLiteral("--list"), QStringLiteral("--forms"),
                          forms.FileName()});
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("Drei\nKaputt\nZwei\n"));
}
