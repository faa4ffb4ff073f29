// Overview sheets printed into PDF files and read back as pictures (pdftoppm) and text
// (pdftotext): pages, picture boxes where the layout puts them, the header.
#include "print/OverviewPrint.h"

#include "common/Errors.h"
#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

QColor ColourOf(int i) {
    return QColor::fromHsv((i * 47) % 360, 220, 200);
}

// A folder of `n` one-colour pictures, 4:3 landscape and, every third, portrait.
QStringList Pictures(const QString& folder, int n) {
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < n; ++i) {
        QImage image(i % 3 == 2 ? QSize(120, 160) : QSize(160, 120), QImage::Format_RGB32);
        image.fill(ColourOf(i));
        const QString file =
            folder + QStringLiteral("Clip'201705%1_14-%2.jpg").arg(10 + i).arg(i, 2, 10, QLatin1Char('0'));
        WriteAll(file, EncodeJpeg(image, 95));
        files << file;
    }
    return files;
}

void SetUpPdf(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(300);
}

bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

} // namespace

TEST(OverviewPrint, PagesPictureBoxesAndHeadersOfAPrintedSheet) {
    if (!HaveProgram(QStringLiteral("pdftoppm")) || !HaveProgram(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Videos/Band3/");
    const QStringList files = Pictures(folder, 40);
    TOverviewSettings settings;
    settings.tapeName = QStringLiteral("Sommer");
    settings.perLine = 3;
    settings.alternate = true;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, pdf);
    const TPageGeometry page = PageGeometryOf(printer);
    const int pages =
        PrintOverview(printer, OverviewContentOf(files, settings, QDir::toNativeSeparators(folder)));

    // The layout on the same printer decides where every picture must be.
    const TOverviewLayout l = MeasureOverviewOn(printer, page, settings);
    const auto ranges = PaginateOverview(l, settings.perLine, int(files.size()));
    ASSERT_EQ(pages, int(ranges.size()));
    ASSERT_GE(pages, 2) << "forty pictures, three per line, fill more than one A4 page";

    ASSERT_EQ(RunProgram(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                          dir.filePath(QStringLiteral("p"))})
                  .exitCode,
              0);
    const QStringList shots =
        QDir(dir.path()).entryList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(shots.size(), pages);
    for (const TOverviewPageRange& range : ranges) {
        SCOPED_TRACE(range.pageNr);
        const QImage sheet(dir.filePath(shots[range.pageNr - 1]));
        ASSERT_FALSE(sheet.isNull());
        const int x0 = l.LineStart(range.pageNr, settings.alternate) + page.offset.x();
        for (int k = 0; k < range.count; ++k) {
            const int index = range.first + k;
            const int x = x0 + (k % settings.perLine) * (l.picWidth + kOverviewGap);
            const int y = l.top + l.headerHeight + (k / settings.perLine) * l.lineHeight + page.offset.y();
            const QRect box = PictureRect(l, x, y, index % 3 == 2 ? QSize(120, 160) : QSize(160, 120), false);
            EXPECT_TRUE(Near(sheet.pixelColor(box.center()), ColourOf(index)))
                << "picture " << index << " at " << box.center().x() << "," << box.center().y();
            // Inside the cell but outside a portrait picture the paper stays white.
            if (index % 3 == 2)
                EXPECT_EQ(sheet.pixelColor(x + 3, box.center().y()), QColor(Qt::white))
                    << "picture " << index;
        }
    }

    const auto text =
        RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QString all = QString::fromUtf8(text.out);
    EXPECT_TRUE(all.contains(QStringLiteral("Band: Sommer"))) << text.out.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(all.contains(QStringLiteral("Seite 2")));
    EXPECT_TRUE(all.contains(QStringLiteral("Band3")));
    EXPECT_TRUE(all.contains(QStringLiteral("10.05.2017 14-00"))) << "the first picture's caption";
}

// ... and leaves no half PDF under the name: a file printed before stays as it was.
TEST(OverviewPrint, APictureThatCannotBeDecodedEndsThePrintWithItsError) {
    QTemporaryDir dir;
    QStringList files = Pictures(dir.path() + QStringLiteral("/a/"), 4);
    WriteAll(files[2], "no picture at all");
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    WriteAll(pdf, "%PDF-1.4 the sheets printed yesterday");
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, pdf);
    try {
        PrintOverview(printer, OverviewContentOf(files, TOverviewSettings(), QStringLiteral("a")));
        FAIL() << "no error";
    } catch (const ELumoError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Das Bild \"%1\" kann nicht gedruckt werden:")
                                               .arg(QDir::toNativeSeparators(files[2]))))
            << e.Message().toStdString();
    }
    EXPECT_EQ(ReadAll(pdf), QByteArray("%PDF-1.4 the sheets printed yesterday"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.pdf")});
    EXPECT_EQ(printer.outputFileName(), pdf) << "the printer keeps its file for the next job";
}

// The companion prints on the same code; a margin that is no number prints nothing.
TEST(OverviewPrint, TheCompanionPrintsAFolderIntoAPdf) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Videos/");
    Pictures(folder, 7);
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    const QString pdf = dir.filePath(QStringLiteral("o.pdf"));
    auto r = RunProgram(tool, {QStringLiteral("overview"), folder, QStringLiteral("--pdf"), pdf,
                               QStringLiteral("--per-line"), QStringLiteral("4"), QStringLiteral("--margin"),
                               QStringLiteral("2.5")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("7 Bilder auf 1 Seiten: ") + pdf + u'\n');
    EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF"));

    const QString none = dir.filePath(QStringLiteral("none.pdf"));
    r = RunProgram(tool, {QStringLiteral("overview"), folder, QStringLiteral("--pdf"), none,
                          QStringLiteral("--margin"), QStringLiteral("abc")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err).trimmed(), QStringLiteral("Fehlerhafte Angabe der Heftrandbreite"));
    EXPECT_FALSE(QFileInfo::exists(none));
    EXPECT_EQ(RunProgram(tool, {QStringLiteral("overview"), folder}).exitCode, 2) << "no PDF named";

    // A picture that cannot be printed: the command fails and leaves no PDF.
    WriteAll(folder + QStringLiteral("Clip'20170601_10-00.jpg"), QByteArray(200, 'x'));
    const QString broken = dir.filePath(QStringLiteral("broken.pdf"));
    r = RunProgram(tool, {QStringLiteral("overview"), folder, QStringLiteral("--pdf"), broken});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(broken));
}
