/*
 * Tests the hook on rtl's monotonic clock. ClockOverride installs a function that returns a double
 * owned by the test and removes it in its destructor. While it lives, seconds and tick counts
 * follow that value; once it is gone, real time resumes.
 */
#include "platform/rtl/Clock.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

struct ClockOverride {
    explicit ClockOverride(double& ANow) {
        SetMonotonicClock([&ANow] { return ANow; });
    }
    ~ClockOverride() { SetMonotonicClock(nullptr); }
};

TEST(Clock, TestClockDrivesSecondsAndTicksUntilRemoved) {
    const double RealBefore = MonotonicSeconds();
    {
        double Now = 12.0;
        ClockOverride Override(Now);
        EXPECT_EQ(MonotonicSeconds(), 12.0);
        EXPECT_EQ(GetTickCount(), 12000u);
        Now = 12.0169;
        // 12.0169 s is 12016.9 ms, and the tick count drops the fraction.
        EXPECT_EQ(GetTickCount(), 12016u);
        Now = 4294967.2965; // 2^32 ms + 0.5 ms: the tick count wraps
        EXPECT_EQ(GetTickCount(), 0u);
    }
    const double RealAfter = MonotonicSeconds();
    EXPECT_GE(RealAfter, RealBefore);
    EXPECT_NE(RealAfter, 12.0);
}

TEST(Clock, SleepLastsAtLeastItsInterval) {
    const double Before = MonotonicSeconds();
    Sleep(20);
    EXPECT_GE(MonotonicSeconds() - Before, 0.020);
}

} // namespace
