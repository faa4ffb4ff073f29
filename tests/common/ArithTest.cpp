#include "common/Arith.h"

#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace lumo;

struct MulDivCase {
    int32_t a, b, c, expected;
};

class MulDivTest : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, RoundsHalvesAwayFromZero) {
    const auto& p = GetParam();
    EXPECT_EQ(MulDiv(p.a, p.b, p.c), p.expected) << p.a << "*" << p.b << "/" << p.c;
}

INSTANTIATE_TEST_SUITE_P(Table, MulDivTest,
                         ::testing::Values(MulDivCase{10, 10, 4, 25},   // exact
                                           MulDivCase{5, 1, 2, 3},      // 2.5 -> 3
                                           MulDivCase{-5, 1, 2, -3},    // -2.5 -> -3
                                           MulDivCase{5, -1, 2, -3},    //
                                           MulDivCase{-5, -1, 2, 3},    //
                                           MulDivCase{5, 1, -2, -3},    // divisor sign counts too
                                           MulDivCase{7, 1, 3, 2},      // 2.33 -> 2
                                           MulDivCase{8, 1, 3, 3},      // 2.67 -> 3
                                           MulDivCase{-8, 1, 3, -3},    //
                                           MulDivCase{1, 1, 0, -1},     // division by zero
                                           MulDivCase{0, 5, 0, -1},     //
                                           MulDivCase{65536, 65536, 1, -1},          // 2^32 overflows
                                           MulDivCase{2147483647, 2, 2, 2147483647}, // 64-bit product
                                           MulDivCase{-2147483647 - 1, 1, 1, -2147483647 - 1},
                                           MulDivCase{-2147483647 - 1, -1, 1, -1},   // 2^31 overflows
                                           MulDivCase{1920, 96, 144, 1280},
                                           MulDivCase{1200, 96, 144, 800}));

struct RoundCase {
    double x;
    int64_t expected;
};

class RoundTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTest, RoundsHalvesToEven) {
    EXPECT_EQ(Round(GetParam().x), GetParam().expected) << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTest,
                         ::testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{0.5, 0},
                                           RoundCase{1.5, 2}, RoundCase{-0.5, 0}, RoundCase{-1.5, -2},
                                           RoundCase{-2.5, -2}, RoundCase{2.4999, 2}, RoundCase{2.5001, 3},
                                           RoundCase{-2.6, -3}, RoundCase{1e10 + 0.5, 10000000000LL}));
