// The arithmetic of printed overview sheets, without a printer.
#include "print/OverviewLayout.h"

#include "print/PrintUnits.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace lumo;

TEST(PrintUnits, ConversionsRoundAsTheirRulesSay) {
    const struct {
        const char* what;
        int got;
        int expected;
    } cases[] = {
        {"1 inch in hundredths of a millimetre at 300 dpi", HmmToPixels(2540, 300), 300},
        {"1,27 mm at 300 dpi (15.0)", HmmToPixels(127, 300), 15},
        {"halves away from zero: 4,23 mm at 300 dpi is 49.96", HmmToPixels(423, 300), 50},
        {"pixels back to hundredths", PixelsToHmm(50, 300), 423},
        {"1,8 cm in twips: Round(1020.47)", CmToTwips(1.8), 1020},
        {"0,5 cm in twips", CmToTwips(0.5), 283},
        {"a negative margin", CmToTwips(-1.0), -567},
        {"1,8 cm on the page at 300 dpi, offset 50", CmToPagePixels(1.8, 300, 50), 163},
        {"1,8 cm at 600 dpi, offset 0", CmToPagePixels(1.8, 600, 0), 425},
        {"0 cm with offset 50 lies before the printable area", CmToPagePixels(0, 300, 50), -50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(OverviewLayout, MeasuredPages) {
    const struct {
        const char* what;
        TPageGeometry page;
        int perLine;
        double margin;
        int th6, th12;
        int left, top, cellWidth, picWidth, picHeight, lineHeight, linesPerPage;
    } cases[] = {
        // The worked example: 300 dpi, 1,8 cm, offset 50, 2400 wide, 6 per line.
        {"example", {300, 300, {2400, 3400}, {50, 50}}, 6, 1.8, 25, 50, 163, 9, 372, 364, 291, 329, 10},
        {"no offset, 3 per line",
         {300, 300, {2480, 3508}, {0, 0}},
         3,
         1.8,
         25,
         50,
         213,
         59,
         755,
         747,
         598,
         636,
         5},
        {"a margin inside the offset counts as 0",
         {300, 300, {2400, 3400}, {300, 80}},
         6,
         0.5,
         25,
         50,
         0,
         0,
         399,
         391,
         313,
         351,
         9},
        {"a negative margin counts as 0",
         {600, 600, {4800, 6800}, {0, 0}},
         4,
         -1,
         50,
         100,
         0,
         118,
         1199,
         1191,
         953,
         1028,
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TOverviewLayout l = MeasureOverview(c.page, c.perLine, c.margin, c.th6, c.th12);
        EXPECT_EQ(l.left, c.left);
        EXPECT_EQ(l.top, c.top);
        EXPECT_EQ(l.cellWidth, c.cellWidth);
        EXPECT_EQ(l.picWidth, c.picWidth);
        EXPECT_EQ(l.picHeight, c.picHeight);
        EXPECT_EQ(l.lineHeight, c.lineHeight);
        EXPECT_EQ(l.headerHeight, 2 * c.th12);
        EXPECT_EQ(l.linesPerPage, c.linesPerPage);
        EXPECT_EQ(l.lineLimit, c.page.size.height() - (2 * c.th6 + c.picHeight));
    }
}

TEST(OverviewLayout, PicturesKeepTheirProportionsInTheCellUnlessStretched) {
    const TOverviewLayout l = MeasureOverview({300, 300, {2400, 3400}, {50, 50}}, 6, 1.8, 25, 50);
    const struct {
        const char* what;
        QSize picture;
        bool stretch;
        QRect expected;
    } cases[] = {
        {"portrait 3000 x 4000: full height, 73 in", {3000, 4000}, false, {1073, 500, 218, 291}},
        {"landscape 4:3 is wider than 5:4: full width, centred down",
         {4000, 3000},
         false,
         {1000, 509, 364, 273}},
        {"wide 16:9: full width, centred down", {1920, 1080}, false, {1000, 543, 364, 205}},
        {"exactly 5:4 fills the cell", {500, 400}, false, {1000, 500, 364, 291}},
        {"stretched fills the cell", {3000, 4000}, true, {1000, 500, 364, 291}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureRect(l, 1000, 500, c.picture, c.stretch), c.expected) << c.what;
}

TEST(OverviewLayout, PagesHoldWholeLinesAndNoEmptyPageFollows) {
    // Room for exactly two lines: the header from 9, lines of 329 from 109; a line may start
    // above 1000 - (50 + 291).
    TOverviewLayout l = MeasureOverview({300, 300, {2400, 1000}, {50, 50}}, 6, 1.8, 25, 50);
    ASSERT_EQ(l.lineLimit, 659);
    const struct {
        int pictures;
        std::vector<int> perPage;
    } cases[] = {{13, {12, 1}}, {12, {12}}, {1, {1}}, {0, {}}, {25, {12, 12, 1}}};
    for (const auto& c : cases) {
        std::vector<int> counts;
        int next = 0;
        for (const TOverviewPageRange& page : PaginateOverview(l, 6, c.pictures)) {
            EXPECT_EQ(page.first, next);
            EXPECT_EQ(page.pageNr, int(counts.size()) + 1);
            next += page.count;
            counts.push_back(page.count);
        }
        EXPECT_EQ(counts, c.perPage) << c.pictures << " pictures";
    }
    // A page too small for a single line still takes one line, so printing ends.
    l.lineLimit = 0;
    EXPECT_EQ(PaginateOverview(l, 6, 13).size(), 3u);
}

TEST(OverviewLayout, HeadersAndTheMarginText) {
    TOverviewSettings s;
    s.tapeName = QStringLiteral("B7");
    EXPECT_EQ(OverviewHeader(s, QStringLiteral("/v/Videos/Band3"), 2),
              QStringLiteral("Band: B7    Verzeichnis /v/Videos/Band3    Seite 2"));
    s.alternate = true;
    EXPECT_EQ(OverviewHeader(s, QStringLiteral("/v"), 1),
              QStringLiteral("Band: B7    Verzeichnis /v    Seite 1"));
    EXPECT_EQ(OverviewHeader(s, QStringLiteral("/v"), 2),
              QStringLiteral("Seite 2    Band: B7    Verzeichnis /v"));

    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ParseMarginCm(QStringLiteral("1,8")), std::optional(1.8));
    EXPECT_EQ(ParseMarginCm(QStringLiteral(" 0 ")), std::optional(0.0));
    EXPECT_EQ(ParseMarginCm(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(ParseMarginCm(QString()), std::nullopt);
    QLocale::setDefault(before);
}
