// tests/platform/vcl/ExtCtrlsTest.cpp
// TTimer on the fake clock.
#include "VclTestSupport.h"

#include "platform/vcl/ExtCtrls.h"

using namespace vcl;
using namespace vcltest;

namespace {

struct TTicks {
    int Count = 0;
    bool FreeOnTick = false;
    // With FreeOnTick set, the ticking timer is freed from inside its own handler.
    void Tick(rtl::TObject* Sender) {
        ++Count;
        if (FreeOnTick)
            Sender->Free();
    }
};

class TimerTest : public testing::Test {
protected:
    // Created without an owner; callers wrap it in TOwned or free it themselves.
    TTimer* MakeTimer(unsigned AInterval) {
        auto* T = Make<TTimer>(nullptr);
        T->SetInterval(AInterval);
        T->SetOnTimer(rtl::MakeEvent<&TTicks::Tick>(&Ticks));
        return T;
    }
    // Moves the clock in steps and lets the loop deliver what is due after each.
    void Run(double AMilliseconds, double AStep = 10) {
        // Each step advances the fake clock and then pumps, so a tick is seen at the first step
        // boundary at or after its due time. Run(90) with the default step makes nine 10 ms steps.
        for (double T = 0; T < AMilliseconds; T += AStep) {
            Clock.Advance(AStep);
            Pump();
        }
    }

    TFakeClock Clock;
    TTicks Ticks;
};

TEST_F(TimerTest, TicksEveryIntervalWhileEnabled) {
    TOwned<TTimer> Timer(MakeTimer(100));
    EXPECT_TRUE(Timer->IsRunning());
    Run(90);
    EXPECT_EQ(Ticks.Count, 0);
    // The tenth step reaches 100 ms and the first tick. Run(200) then brings the ticks at 200 and
    // 300 ms, three in all.
    Run(10);
    EXPECT_EQ(Ticks.Count, 1);
    Run(200);
    EXPECT_EQ(Ticks.Count, 3);
    Timer->SetEnabled(false);
    EXPECT_FALSE(Timer->IsRunning());
    Run(500);
    EXPECT_EQ(Ticks.Count, 3);
}

TEST_F(TimerTest, ANewIntervalStartsThePeriodAfresh) {
    TOwned<TTimer> Timer(MakeTimer(100));
    Run(60);
    // The new period counts from this call at 60 ms, so the next tick is due at 140.
    Timer->SetInterval(80);
    Run(60); // 120 ms since the start: the old period would have ticked
    EXPECT_EQ(Ticks.Count, 0);
    Run(20);
    EXPECT_EQ(Ticks.Count, 1);
}

TEST_F(TimerTest, WithoutAHandlerOrAnIntervalNothingRuns) {
    TOwned<TTimer> Silent(Make<TTimer>(nullptr));
    EXPECT_FALSE(Silent->IsRunning());
    // An interval of 0 keeps even a timer with a handler stopped.
    TOwned<TTimer> Zero(MakeTimer(0));
    EXPECT_FALSE(Zero->IsRunning());
    Run(2000, 100);
    EXPECT_EQ(Ticks.Count, 0);
}

TEST_F(TimerTest, ATimerFreedInItsOwnHandlerTicksNoMore) {
    TTicks Doomed;
    Doomed.FreeOnTick = true;
    auto* Freed = Make<TTimer>(nullptr);
    Freed->SetInterval(50);
    Freed->SetOnTimer(rtl::MakeEvent<&TTicks::Tick>(&Doomed));
    TOwned<TTimer> Other(MakeTimer(50));
    // At 50 ms both timers tick once and Freed frees itself. After that, Other alone ticks again
    // at 100 and 150.
    Run(50);
    EXPECT_EQ(Doomed.Count, 1);
    EXPECT_EQ(Ticks.Count, 1);
    Run(100);
    EXPECT_EQ(Doomed.Count, 1);
    EXPECT_EQ(Ticks.Count, 3);
}

} // namespace
