// The page "Übersicht": its controls, the preview and the print command with scripted
// answers.
#include "print/OverviewPage.h"

#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "print/PrintDialogService.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

class OverviewPageFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));
    TScopedScriptedMsgBox box;
    TPrintDialogScripted* dialog = nullptr;
    std::unique_ptr<TPrintDialogService> previousDialogs = [this] {
        auto scripted = std::make_unique<TPrintDialogScripted>();
        dialog = scripted.get();
        return SetPrintDialogs(std::move(scripted));
    }();
    QPrinter printer{QPrinter::HighResolution};
    QStringList files;
    TOverviewPage page{printer,
                       {[this] { return files; },
                        [] { return QStringLiteral("/v/Videos/Band 1"); },
                        [](int index) {
                            QImage thumb(80, 60, QImage::Format_RGB32);
                            thumb.fill(index == 0 ? Qt::red : Qt::blue);
                            return thumb;
                        },
                        {}}};

    OverviewPageFixture() {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(300);
    }
    ~OverviewPageFixture() override {
        SetPrintDialogs(std::move(previousDialogs));
        SetSettings(std::move(previous));
    }
    void Picture(const QString& name) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        files << dir.filePath(name);
        WriteAll(files.back(), EncodeJpeg(image, 90));
    }
};

} // namespace

TEST(OverviewPreviewBox, KeepsTheProportionsOfA4AndIsCentred) {
    const struct {
        QSize panel;
        QRect box;
    } cases[] = {
        {{210, 297}, {0, 0, 210, 297}},
        {{400, 297}, {95, 0, 210, 297}},  // too wide: full height
        {{210, 600}, {0, 151, 210, 297}}, // too high: full width
        {{100, 100}, {14, 0, 71, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewBox(c.panel), c.box) << c.panel.width() << " x " << c.panel.height();
}

TEST_F(OverviewPageFixture, PicturesPerLineAreStoredAndWhatIsNoCountGivesWay) {
    EXPECT_EQ(page.PerLine()->text(), QStringLiteral("6")) << "the setting's default";
    const struct {
        const char* typed;
        const char* shown;
        int perLine;
    } cases[] = {{"4", "4", 4}, {"abc", "4", 4}, {"0", "4", 4}, {"-2", "4", 4}, {" 8 ", " 8 ", 8}};
    for (const auto& c : cases) {
        page.PerLine()->setText(QString::fromLatin1(c.typed));
        emit page.PerLine()->editingFinished();
        EXPECT_EQ(page.PerLine()->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(page.Settings().perLine, c.perLine) << c.typed;
        EXPECT_EQ(ReadSetting(keys::PicPerLine), c.perLine) << c.typed;
    }
}

TEST_F(OverviewPageFixture, ThePreviewShowsTheFirstPageWithThumbnailsInTheirCells) {
    Picture(QStringLiteral("a.jpg"));
    Picture(QStringLiteral("b.jpg"));
    page.PerLine()->setText(QStringLiteral("2"));
    emit page.PerLine()->editingFinished();
    page.Stretch()->setChecked(true);
    const QSize box(420, 594); // a fifth of... a 300 dpi A4 page scaled to about 17 %
    const QImage preview = page.PreviewImage(box);
    ASSERT_EQ(preview.size(), box);
    // Where the layout puts the two cells on the printer page, scaled into the box.
    const TPageGeometry geometry = PageGeometryOf(printer);
    const TOverviewLayout l = MeasureOverviewOn(printer, geometry, page.Settings());
    const double sx = double(box.width()) / geometry.size.width();
    const double sy = double(box.height()) / geometry.size.height();
    const int y = l.top + l.headerHeight + l.picHeight / 2;
    for (int i = 0; i < 2; ++i) {
        const int x = l.left + i * (l.picWidth + kOverviewGap) + l.picWidth / 2;
        EXPECT_EQ(preview.pixelColor(int(x * sx), int(y * sy)), i == 0 ? QColor(Qt::red) : QColor(Qt::blue))
            << i;
    }
    EXPECT_EQ(preview.pixelColor(box.width() / 2, box.height() - 10), QColor(Qt::white)) << "no more lines";
}

TEST_F(OverviewPageFixture, PrintingAsksForThePrinterAndRefusesAMarginThatIsNoNumber) {
    EXPECT_EQ(page.Print(), 0) << "an empty list prints nothing";
    EXPECT_EQ(dialog->runs, 0) << "...and asks for nothing";
    Picture(QStringLiteral("Clip'20170523_14-30.jpg"));

    EXPECT_EQ(page.Print(), 0) << "the dialog cancelled";
    EXPECT_EQ(dialog->runs, 1);
    EXPECT_TRUE(box->Requests().empty());

    dialog->pdfFile = dir.filePath(QStringLiteral("sheet.pdf"));
    page.Margin()->setText(QStringLiteral("abc"));
    EXPECT_EQ(page.Print(), 0);
    EXPECT_EQ(box->Texts(), QStringList{QStringLiteral("Fehlerhafte Angabe der Heftrandbreite")});
    EXPECT_FALSE(QFileInfo::exists(dialog->pdfFile));

    page.Margin()->setText(QLocale().toString(2.5, 'f', 1));
    EXPECT_EQ(page.Print(), 1);
    EXPECT_TRUE(ReadAll(dialog->pdfFile).startsWith("%PDF"));
    EXPECT_EQ(printer.docName(), QStringLiteral("LumoNameAndVersion"));
}
