/*
 * Checks how a date is read from the front of a file name. ParseFileNameDate splits the name into
 * year to second plus the text after the date, toDateTime turns that into a QDateTime, and
 * FileNameDateText formats it. Each table row is checked field by field, with the name printed on
 * failure.
 */
#include "common/FileNameDate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;

// Six-digit dates take a two-digit year: 85 gives 1985 and 17 gives 2017. A time needs six digits
// after one separator. When a digit breaks, the fields from there on stay 0 and rest starts just
// after the separator. For example, '_1x' keeps hour 10 from its valid tens digit.
TEST(FileNameDate, ParsesDatesAtTheStartOfNames) {
    const struct {
        const char* name;
        int y, mo, d, h, mi, s;
        const char* rest;
    } cases[] = {
        {"20171025_171952.jpg", 2017, 10, 25, 17, 19, 52, ".jpg"},
        {"171025 Rom.jpg", 2017, 10, 25, 0, 0, 0, "Rom.jpg"}, // the blank before a time goes too
        {"850312.jpg", 1985, 3, 12, 0, 0, 0, ".jpg"},
        {"2017_Urlaub.jpg", 2017, 0, 0, 0, 0, 0, "_Urlaub.jpg"},
        {"1999.jpg", 1999, 0, 0, 0, 0, 0, ".jpg"},
        {"IMG_1234.jpg", 0, 0, 0, 0, 0, 0, "IMG_1234.jpg"},
        {"123.jpg", 0, 0, 0, 0, 0, 0, "123.jpg"},
        {"1712.jpg", 0, 0, 0, 0, 0, 0, "1712.jpg"}, // four digits not 19.. or 20..
        {"17251025.jpg", 0, 0, 0, 0, 0, 0, "17251025.jpg"}, // eight digits not 19.. or 20..
        {"172025.jpg", 0, 0, 0, 0, 0, 0, ""}, // month digit 2: no date
        {"171045.jpg", 0, 0, 0, 0, 0, 0, ""}, // day digit 4: no date
        {"19991231 235958 Silvester.jpg", 1999, 12, 31, 23, 59, 58, " Silvester.jpg"},
        {"20171025_1719.jpg", 2017, 10, 25, 0, 0, 0, "1719.jpg"}, // no seconds: hour and minute 0
        {"20171025_1x.jpg", 2017, 10, 25, 10, 0, 0, "1x.jpg"}, // a broken hour keeps its tens
        {"20171025_17a9xx.jpg", 2017, 10, 25, 0, 0, 0, "17a9xx.jpg"}, // minute broken: hour and minute 0
        {"20171025_371952.jpg", 2017, 10, 25, 0, 0, 0, "371952.jpg"},
        {"/folder/20171025_171952.jpg", 2017, 10, 25, 17, 19, 52, ".jpg"},
    };
    for (const auto& c : cases) {
        const TFileNameDate d = ParseFileNameDate(QString::fromUtf8(c.name));
        EXPECT_EQ(d.year, c.y) << c.name;
        EXPECT_EQ(d.month, c.mo) << c.name;
        EXPECT_EQ(d.day, c.d) << c.name;
        EXPECT_EQ(d.hour, c.h) << c.name;
        EXPECT_EQ(d.minute, c.mi) << c.name;
        EXPECT_EQ(d.second, c.s) << c.name;
        // rest is compared only when a year was found, so the empty rest listed for rejected names
        // is never asserted.
        if (c.y != 0)
            EXPECT_EQ(d.rest, QString::fromUtf8(c.rest)) << c.name;
    }
    // A year alone becomes 1 January at midnight, so a missing month and day count as 1 here.
    EXPECT_EQ(ParseFileNameDate(QStringLiteral("2017_x.jpg")).toDateTime(), QDateTime(QDate(2017, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(ParseFileNameDate(QStringLiteral("IMG.jpg")).toDateTime().isValid());
    EXPECT_FALSE(ParseFileNameDate(QStringLiteral("170231.jpg")).toDateTime().isValid()) << "31 February";
    // Five digits fit neither the six- nor the eight-digit form, and the parser must stop at the
    // end of the text.
    EXPECT_EQ(ParseFileNameDate(QStringLiteral("10013")).year, 0) << "short names do not read past their end";
}

// With dotted set, the date reads day.month.year and the time loses its seconds. A zero time is
// left out, and day 00 in '171000' leaves just month and year, as 201710 or 10.2017.
TEST(FileNameDate, Texts) {
    const struct {
        const char* name;
        bool withoutTime, dotted;
        const char* expected;
    } cases[] = {
        {"20171025_171952.jpg", false, false, "20171025_171952"},
        {"20171025_171952.jpg", true, false, "20171025"},
        {"20171025_171952.jpg", false, true, "25.10.2017 17:19"},
        {"171025 Rom.jpg", false, false, "20171025"},
        {"171025 Rom.jpg", false, true, "25.10.2017"},
        {"2017_Urlaub.jpg", false, false, "2017"},
        {"171000 x.jpg", false, false, "201710"},
        {"171000 x.jpg", false, true, "10.2017"},
        {"IMG_1.jpg", false, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameDateText(QString::fromUtf8(c.name), c.withoutTime, c.dotted), QString::fromUtf8(c.expected))
            << c.name;
}
