/*
 * Checks the Exif text codecs and date handling against fixed bytes. XP tags are UTF-16
 * little-endian with one closing NUL, and UserComment carries an eight-byte charset code in either
 * byte order. ASCII tags are read as UTF-8, or else as Windows-1252, and Exif date texts are
 * parsed and written back. Only the last test depends on the TZ variable.
 */
#include "metadata/ExifText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST(ExifText, XpTagsAreUtf16LeWithOneNul) {
    const QString text = QStringLiteral("Grüße Ω 😀");
    const QByteArray bytes = EncodeXpBytes(text);
    // QString counts UTF-16 units, so the emoji counts twice: 5 + 1 + 1 + 1 + 2 = 10 units, and
    // with the NUL that makes 22 bytes.
    EXPECT_EQ(bytes.size(), (text.size() + 1) * 2);
    EXPECT_EQ(bytes.left(4), QByteArray("G\0r\0", 4));
    EXPECT_EQ(bytes.right(2), QByteArray("\0\0", 2));
    EXPECT_EQ(DecodeXpBytes(bytes), text);
    EXPECT_EQ(DecodeXpBytes(QByteArray("a\0b\0\0\0\0\0", 8)), QStringLiteral("ab")) << "padding NULs go too";
}

TEST(ExifText, UserCommentCodes) {
    const struct {
        QByteArray bytes;
        bool bigEndianFile;
        const char* expected;
    } cases[] = {
        {QByteArray("ASCII\0\0\0Hello", 13), false, "Hello"},
        {QByteArray("ASCII\0\0\0Hello  \0\0\0", 18), false, "Hello"},
        {QByteArray("UNICODE\0H\0i\0", 12), false, "Hi"},
        {QByteArray("UNICODE\0H\0i\0", 12), true, "Hi"},
        {QByteArray("UNICODE\0\0H\0i", 12), true, "Hi"},
        {QByteArray("UNICODE\0\0H\0i\0\0", 14), false, "Hi"},
        {QByteArray("JIS\0\0\0\0\0Hello", 13), false, ""},
        {QByteArray("\0\0\0\0\0\0\0\0Hello", 13), false, ""},
        {QByteArray("ASCII\0\0\0H", 9), false, ""}, // 9 bytes or fewer carry nothing
    };
    // The second case drops trailing blanks and NULs. The fourth requires UNICODE text laid out
    // little-endian to decode even in a big-endian file. JIS and an all-NUL code give nothing.
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUserComment(c.bytes, c.bigEndianFile), QString::fromUtf8(c.expected))
            << c.bytes.toHex().toStdString();
    // Writing and reading back in both byte orders keeps a CRLF and characters outside Latin-1.
    for (const bool bigEndian : {false, true})
        EXPECT_EQ(DecodeUserComment(EncodeUserComment(QStringLiteral("Zeile\r\nßΩ"), bigEndian), bigEndian),
                  QStringLiteral("Zeile\r\nßΩ"));
}

TEST(ExifText, AsciiTagsReadUtf8OrWindows1252) {
    EXPECT_EQ(DecodeAsciiBytes(QByteArray("Canon\0\0\0", 8)), QStringLiteral("Canon"));
    EXPECT_EQ(DecodeAsciiBytes(QByteArray("K\xC3\xB6ln")), QStringLiteral("Köln"));
    // These bytes are not valid UTF-8, so Windows-1252 applies: 0xF6 is ö and 0x80 is the euro
    // sign.
    EXPECT_EQ(DecodeAsciiBytes(QByteArray("K\xF6ln \x80")), QStringLiteral("Köln €"));
}

TEST(ExifText, Dates) {
    EXPECT_EQ(ParseExifDateText(QStringLiteral("2017:10:25 17:19:52")),
              QDateTime(QDate(2017, 10, 25), QTime(17, 19, 52)));
    EXPECT_EQ(ParseExifDateText(QStringLiteral("2017-10-25T17:19")),
              QDateTime(QDate(2017, 10, 25), QTime(17, 19)));
    // A zero date, a day that does not exist and a blank placeholder all give no value.
    EXPECT_FALSE(ParseExifDateText(QStringLiteral("0000:00:00 00:00:00")));
    EXPECT_FALSE(ParseExifDateText(QStringLiteral("2017:02:30 10:00:00")));
    EXPECT_FALSE(ParseExifDateText(QStringLiteral("    :  :     :  :  ")));
    EXPECT_EQ(ExifDateTextOf(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))),
              QStringLiteral("2001:02:03 04:05:06"));
}

// A camera clock not yet put forward writes a time of the hour that summer time skips. The
// text stays as the camera wrote it, and the moment is the one of the time before the change.
TEST(ExifText, ATimeInTheHourSummerTimeSkipsKeepsItsText) {
    test::TScopedEnv zone("TZ", "Europe/Berlin");
    // On the March day of the cases, local clocks skip the hour from 02:00. So 02:30 counts with
    // the one-hour winter offset, giving 01:30 UTC, and 02:00 and 03:00 name the same moment,
    // 01:00 UTC. In July the offset is two hours.
    const struct {
        const char* text;
        qint64 utcSeconds; // since the epoch
    } cases[] = {
        {"2024:03:31 02:30:00", QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC).toSecsSinceEpoch()},
        {"2024:03:31 02:00:00", QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC).toSecsSinceEpoch()},
        {"2024:03:31 03:00:00", QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC).toSecsSinceEpoch()},
        {"2024:07:01 12:00:00", QDateTime(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC).toSecsSinceEpoch()},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseExifDateText(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed && parsed->isValid()) << c.text;
        // The text of a skipped time must come back unchanged, so the parsed value keeps the wall
        // time the camera wrote.
        EXPECT_EQ(ExifDateTextOf(*parsed), QString::fromLatin1(c.text));
        EXPECT_EQ(parsed->toSecsSinceEpoch(), c.utcSeconds) << c.text;
    }
}
