/*
 * Checks the packing of a local QDateTime into a 32-bit DOS date-time stamp and back, the -1 given
 * for anything outside its range, and the stamp read from a file's modification time.
 */
#include "common/FileStamp.h"

#include <QFile>
#include <QTemporaryDir>
#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace lumo;

struct StampCase {
    QDateTime local;
    uint32_t expected;
};

// The fields run from high to low bits: years since 1980, month, day, hour, minute, and seconds
// halved. For 1980-01-01 00:00:59, month 1 at bit 21 and day 1 at bit 16 give 0x00210000, and 59
// div 2 = 29 adds 0x1D.
TEST(FileStamp, PacksLocalTimeAsDosDateTime) {
    const StampCase cases[] = {
        // the first representable moment
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), 0x00210000u},
        // odd seconds are rounded down to the even second below
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 59)), 0x0021001Du},
        {QDateTime(QDate(2014, 11, 4), QTime(13, 45, 31)), (34u << 25) | (11u << 21) | (4u << 16) | (13u << 11) | (45u << 5) | 15u},
        // the year 2044 sets the sign bit of the signed stamp
        {QDateTime(QDate(2044, 6, 30), QTime(23, 59, 58)), (64u << 25) | (6u << 21) | (30u << 16) | (23u << 11) | (59u << 5) | 29u},
    };
    for (const auto& c : cases) {
        // The stamp is signed, so year 64 in the 2044 row lands in bit 31 and is compared after a
        // cast to unsigned.
        EXPECT_EQ(uint32_t(DateTimeToFileStamp(c.local)), c.expected) << c.local.toString().toStdString();
    }
}

TEST(FileStamp, OutOfRangeAndInvalidGiveMinusOne) {
    // Seven year bits hold 1980 to 2107, so both 1979 and 2108 fall outside and give -1.
    EXPECT_EQ(DateTimeToFileStamp(QDateTime(QDate(1979, 12, 31), QTime(23, 59, 59))), -1);
    EXPECT_EQ(DateTimeToFileStamp(QDateTime(QDate(2108, 1, 1), QTime(0, 0))), -1);
    EXPECT_EQ(DateTimeToFileStamp(QDateTime()), -1);
    EXPECT_FALSE(FileStampToDateTime(-1).isValid());
}

TEST(FileStamp, UnpacksWhatItPacked) {
    const QDateTime t(QDate(2021, 2, 28), QTime(7, 8, 10));
    EXPECT_EQ(FileStampToDateTime(DateTimeToFileStamp(t)), t);
}

TEST(FileStamp, OfFilesOnDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.jpg"));
    EXPECT_EQ(FileStamp(path), -1) << "missing file";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The 21 odd seconds are halved on both sides of the comparison, so the expectation needs no
    // rounding of its own.
    const QDateTime when(QDate(2019, 5, 17), QTime(18, 30, 21));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(FileStamp(path), DateTimeToFileStamp(when));
    EXPECT_EQ(FileStamp(dir.path()), -1) << "a folder is not a file";
}
