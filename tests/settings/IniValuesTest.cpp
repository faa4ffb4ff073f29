// Typed reads and writes of the INI store.
#include "common/Errors.h"
#include "settings/Ini.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {
// A store without file holding one value "v" in section "s".
class ValueStore {
public:
    // The text after "v=" goes in as given, leading blanks included, so each case controls the
    // exact value.
    explicit ValueStore(const QString& value) { FIni.ReadFromString(QStringLiteral("[s]\r\nv=") + value); }
    TIni& ini() { return FIni; }

private:
    TIni FIni{QString()};
};
const QString S = QStringLiteral("s");
const QString V = QStringLiteral("v");
} // namespace

// A present value that does not parse or exceeds 32 bits reads as 0, not as the default; leading
// blanks and '+' are accepted, a trailing blank is not, hex works with "$" or "0x", and
// "$FFFFFFFF" wraps to -1.
TEST(IniValues, ReadInteger) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},     {"  42", 42}, {"-7", -7},     {"+5", 5},    {"$1F", 31},       {"0x1f", 31},
        {"0X1F", 31},   {"-$10", -16}, {"12abc", 0},  {"42 ", 0},   {"1.5", 0},        {"abc", 0},
        {"$", 0},       {"-", 0},     {"99999999999", 0}, {"$FFFFFFFF", -1}, {"2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        ValueStore st(QString::fromLatin1(c.text));
        EXPECT_EQ(st.ini().ReadInteger(S, V, 99), c.expected) << c.text;
    }
    TIni empty{QString()};
    EXPECT_EQ(empty.ReadInteger(S, V, 99), 99) << "missing gives the default";
}

TEST(IniValues, ReadInt64FloatAndBool) {
    // Unlike ReadInteger, an unparsable value here yields the default, not 0.
    EXPECT_EQ(ValueStore(QStringLiteral("123456789012")).ini().ReadInt64(S, V, 7), 123456789012LL);
    EXPECT_EQ(ValueStore(QStringLiteral("12x")).ini().ReadInt64(S, V, 7), 7) << "invalid gives the default";
    EXPECT_EQ(ValueStore(QStringLiteral("x")).ini().ReadFloat(S, V, 2.5), 2.5);

    const struct {
        const char* text;
        bool expected;
    } bools[] = {{"1", true}, {"2", true}, {"Y", true}, {"yes", true}, {"false", true},
                 {"0", false}, {"-1", false}, {"00", true}, {" 1", false}};
    // Each case passes the opposite of its expected result as default, so it proves the text was
    // read; "false" and "00" read true while "-1" reads false.
    for (const auto& c : bools)
        EXPECT_EQ(ValueStore(QString::fromLatin1(c.text)).ini().ReadBool(S, V, !c.expected), c.expected) << c.text;
    TIni empty{QString()};
    EXPECT_TRUE(empty.ReadBool(S, V, true));
}

TEST(IniValues, DoublesAreSixteenHexDigitsOfTheirBits) {
    TIni ini{QString()};
    // 1.0 has sign 0, exponent field 3FF and a zero fraction, hence 3FF and thirteen zeros.
    ini.WriteDouble(S, V, 1.0);
    EXPECT_EQ(ini.ReadString(S, V, {}), QStringLiteral("3FF0000000000000"));
    ini.WriteDouble(S, V, 0.1);
    EXPECT_EQ(ini.ReadString(S, V, {}), QStringLiteral("3FB999999999999A"));
    // Reading the bits back gives exactly 0.1's double, with no decimal rounding.
    EXPECT_EQ(ini.ReadDouble(S, V, 0), 0.1);
    EXPECT_EQ(ValueStore(QStringLiteral("3ff0")).ini().ReadDouble(S, V, 5.0), 5.0) << "not 16 digits";
}

TEST(IniValues, ReadPoint) {
    // A minus sign negates what follows, so "--5" gives 5, and each coordinate may be hex after
    // '$'.
    const struct {
        const char* text;
        QPoint expected;
    } cases[] = {{"10,20", {10, 20}}, {"-5,7", {-5, 7}}, {"--5,-7", {5, -7}}, {"$10,$a", {16, 10}},
                 {"-$10,0", {-16, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(ValueStore(QString::fromLatin1(c.text)).ini().ReadPoint(S, V, QStringLiteral("0,0")), c.expected)
            << c.text;
    TIni empty{QString()};
    EXPECT_EQ(empty.ReadPoint(S, V, QStringLiteral("3,4")), QPoint(3, 4)) << "missing: the default text";
    // A value without comma throws, and so does an empty default text for a missing key.
    EXPECT_THROW(ValueStore(QStringLiteral("5")).ini().ReadPoint(S, V, QStringLiteral("0,0")), ELumoError);
    EXPECT_THROW(empty.ReadPoint(S, V, QString()), ELumoError);
}
