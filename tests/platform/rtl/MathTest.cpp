/*
 * Checks the integer conversions, MulDiv, SameValue and the seeded random generator against tables
 * of cases. Each table is an array of small structs walked with SCOPED_TRACE, so a failing row
 * names its input. Round must round halves to even exactly, even near 2^53 and 2^63. Trunc, Ceil
 * and Floor must handle sign and negative zero, and all four throw EInvalidOp for NaN, infinities
 * and values outside int64.
 */
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

using namespace rtl;

namespace {

struct RoundCase {
    double Value;
    int64_t Expected;
};

TEST(Round, HalfToEvenExactForEveryDouble) {
    // 0.49999999999999994 is the largest double below 0.5, and it must give 0, not 1 as adding 0.5
    // and flooring would. 2.5000000000000004 lies just above the tie, so it goes up to 3.
    const RoundCase Cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497},
        {-0.5, 0},
        {-1.5, -2},
        {2.5000000000000004, 3},
        {-0.49999999999999994, 0},
        {9007199254740993.0, 9007199254740992}, // not representable: the literal is 2^53
        {-0x1p63, INT64_MIN},
        {0x1p63 - 1024, INT64_MAX - 1023},
    };
    for (const auto& C : Cases) {
        // hexfloat prints the exact bits, so neighbouring doubles such as 2.5 and the one just
        // above it show apart in a failure trace.
        SCOPED_TRACE(testing::Message() << std::hexfloat << C.Value);
        EXPECT_EQ(Round(C.Value), C.Expected);
    }
}

struct ConversionCase {
    double Value;
    int64_t Trunc, Ceil, Floor;
};

TEST(Round, TruncCeilFloor) {
    const ConversionCase Cases[] = {
        {2.7, 2, 3, 2},  {-2.7, -2, -2, -3},
        {-0.0, 0, 0, 0}, {-0.2, 0, 0, -1},
        {5, 5, 5, 5},    {4503599627370497.0, 4503599627370497, 4503599627370497, 4503599627370497},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Value);
        EXPECT_EQ(Trunc(C.Value), C.Trunc);
        EXPECT_EQ(Ceil(C.Value), C.Ceil);
        EXPECT_EQ(Floor(C.Value), C.Floor);
    }
}

TEST(Round, NonFiniteOrOutOfRangeIsInvalidOp) {
    // 0x1p63 is one past INT64_MAX, so it is out of range, while -0x1p63 itself is accepted above;
    // scaling it by 1.0000001 pushes it just below INT64_MIN.
    const double Bad[] = {std::nan(""), INFINITY, -INFINITY, 1e19, -1e19, 0x1p63, -0x1p63 * 1.0000001};
    for (double V : Bad) {
        SCOPED_TRACE(V);
        EXPECT_THROW(Round(V), EInvalidOp);
        EXPECT_THROW(Trunc(V), EInvalidOp);
        EXPECT_THROW(Ceil(V), EInvalidOp);
        EXPECT_THROW(Floor(V), EInvalidOp);
    }
    try {
        Round(std::nan(""));
        FAIL();
    } catch (const EInvalidOp& E) {
        EXPECT_STREQ(E.what(), "Invalid floating point operation");
    }
}

struct MulDivCase {
    int32_t A, B, C, Expected;
};

TEST(MulDiv, ExactProductRoundedHalfAwayFromZero) {
    // 255*10/100 = 25.5 rounds away from zero to 26, and -7/2 = -3.5 to -4. A zero divisor gives
    // -1, and so does a quotient outside int32, such as INT_MAX*2 or INT_MIN/-1.
    // INT_MAX*INT_MAX/INT_MAX = INT_MAX shows the product is kept exact.
    const MulDivCase Cases[] = {
        {255, 10, 100, 26},
        {-255, 10, 100, -26},
        {-7, 1, 2, -4},
        {7, 3, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {7, 1, -2, -4},
        {-7, 1, -2, 4},
        {5, 1, 3, 2},
        {4, 1, 3, 1},
        {INT_MIN, 1, -1, -1}, // 2^31 does not fit
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {96, 120, 96, 120},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.A << " * " << C.B << " / " << C.C);
        EXPECT_EQ(MulDiv(C.A, C.B, C.C), C.Expected);
    }
}

TEST(SameValue, RelativeDefaultAndExplicitEpsilon) {
    // 0.1+0.2 differs from 0.3 in the last bit yet counts as equal. The default tolerance is
    // relative, so 1e20 against a value 1e-14 larger also matches.
    EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
    EXPECT_TRUE(SameValue(1e20, 1e20 * (1 + 1e-14)));
    EXPECT_FALSE(SameValue(1.0, 1.0001));
    EXPECT_TRUE(SameValue(1.0, 1.0001, 0.001));
    EXPECT_FALSE(SameValue(0, std::nan("")));
}

TEST(Random, SeededSequenceRepeatsAndStaysInRange) {
    auto Draw = [] {
        std::vector<int64_t> R;
        for (int I = 0; I < 200; ++I) {
            R.push_back(Random(10));
            R.push_back(RandomRange(5, -3));
            R.push_back(static_cast<int64_t>(Random() * 1e9));
        }
        return R;
    };
    // The same seed must replay the same mixed sequence of calls, and a different seed must change
    // it.
    SetRandSeed(1234);
    const auto First = Draw();
    SetRandSeed(1234);
    EXPECT_EQ(Draw(), First);
    SetRandSeed(99);
    EXPECT_NE(Draw(), First);

    std::set<int64_t> Tens, Ranges;
    // Draws are stored in triples: Random(10), RandomRange(5, -3), then Random() scaled to 1e9.
    // With 200 rounds every value in each range is expected to appear at least once.
    for (size_t I = 0; I < First.size(); I += 3) {
        Tens.insert(First[I]);
        Ranges.insert(First[I + 1]);
        EXPECT_GE(First[I + 2], 0);
        EXPECT_LT(First[I + 2], 1000000000);
    }
    EXPECT_EQ(Tens, (std::set<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // RandomRange takes its bounds in either order and leaves out the larger one, so (5, -3)
    // yields -3..4.
    EXPECT_EQ(Ranges, (std::set<int64_t>{-3, -2, -1, 0, 1, 2, 3, 4}));
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    EXPECT_EQ(RandomRange(INT_MIN, INT_MIN), INT_MIN);
}

} // namespace
