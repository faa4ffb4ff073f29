/*
 * Checks the text formats: file sizes in binary units with a decimal comma, German day.month
 * dates, compact digit-only dates, and day numbers counted from 30 December 1899, with fractions
 * for the time of day.
 */
#include "common/Texts.h"

#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace lumo;

// Below 1024 the byte count is shown as is. Above that it is divided by 1024 per unit and shown
// with three decimals, so 1536 gives 1,500 KB. TB is the largest unit, so 5000 TB stays in TB.
TEST(Texts, SizeTextUsesBinaryUnitsAndDecimalComma) {
    const struct {
        int64_t bytes;
        const char* expected;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1,000 KB"},
        {1536, "1,500 KB"},
        {1048575, "1023,999 KB"},
        {1048576, "1,000 MB"},
        {3LL * 1024 * 1024 * 1024 + 512LL * 1024 * 1024, "3,500 GB"},
        {1024LL * 1024 * 1024 * 1024, "1,000 TB"},
        {5000LL * 1024 * 1024 * 1024 * 1024, "5000,000 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.bytes).toStdString(), c.expected) << c.bytes;
}

TEST(Texts, DateTexts) {
    const QDateTime t(QDate(2009, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(FileTimeText(t).toStdString(), "07.03.09 14:05:09");
    EXPECT_EQ(CaptureDateText(t).toStdString(), "07.03.2009 14:05:09");
    // The time is left out only at exactly midnight; one second past, it is shown.
    EXPECT_EQ(CaptureDateText(QDateTime(QDate(2009, 3, 7), QTime(0, 0))).toStdString(), "07.03.2009");
    EXPECT_EQ(CaptureDateText(QDateTime(QDate(2009, 3, 7), QTime(0, 0, 1))).toStdString(), "07.03.2009 00:00:01");
    EXPECT_EQ(CompactDateTimeText(t).toStdString(), "20090307_140509");
    EXPECT_EQ(CompactDateText(t.date()).toStdString(), "20090307");
}

// 31 December 1899 is 1 and 1 January 1900 is 2. Counting on to 28 February gives 60 and 1 March
// gives 61, so no 29 February 1900 is counted. Half a day, 0.5, is noon.
TEST(Texts, DayNumbersCountFromThe30thOfDecember1899) {
    EXPECT_EQ(DateToDayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DateToDayNumber(QDate(1899, 12, 31)), 1);
    EXPECT_EQ(DateToDayNumber(QDate(1900, 3, 1)), 61);
    EXPECT_EQ(DateToDayNumber(QDate(2026, 12, 12)), 46368);
    EXPECT_EQ(DayNumberToDate(46368), QDate(2026, 12, 12));
    const QDateTime noon(QDate(2000, 1, 1), QTime(12, 0));
    EXPECT_DOUBLE_EQ(DateTimeToDays(noon), 36526.5);
    EXPECT_EQ(DaysToDateTime(36526.5), noon);
}
