// tests/platform/win/TimersTest.cpp
#include "WinTestSupport.h"

#include <algorithm>

namespace wintest {
namespace {

using Timers = WinFixture;

struct TStep {
    char Op; // S set, K kill, A advance, T expect the ticks now due, D destroy
    // Index into the two windows of a case: 0 is "a", 1 is "b".
    int Window;
    UINT_PTR Id;
    int Ms;
    const char* Ticks; // for T: "a1,b1"
};

struct TTimerCase {
    const char* What;
    std::vector<TStep> Steps;
};

// Each helper fills only the fields its step uses.
TStep Set(int AWindow, UINT_PTR AId, int AMs) {
    return {'S', AWindow, AId, AMs, ""};
}
TStep Kill(int AWindow, UINT_PTR AId) {
    return {'K', AWindow, AId, 0, ""};
}
TStep Wait(int AMs) {
    return {'A', 0, 0, AMs, ""};
}
TStep Ticks(const char* AExpected) {
    return {'T', 0, 0, 0, AExpected};
}
TStep Destroy(int AWindow) {
    return {'D', AWindow, 0, 0, ""};
}

TEST_F(Timers, AreKeyedByWindowAndIdOnTheMonotonicClock) {
    // Re-arming at 60 moves the due time from 100 to 160, so nothing at 120 and a1 at 160; b at 50
    // ms ticks at 50 and again at 100 with a; after 500 ms of missed periods one tick is queued
    // and the next comes at 600; a 1 ms period acts as 10 ms, so nothing at 5 and a2 at 10.
    const TTimerCase Cases[] = {
        {"re-arming restarts the period",
         {Set(0, 1, 100), Wait(60), Set(0, 1, 100), Wait(60), Ticks(""), Wait(40), Ticks("a1")}},
        {"equal ids on two windows are two timers",
         {Set(0, 1, 100), Set(1, 1, 50), Wait(50), Ticks("b1"), Wait(50), Ticks("a1,b1")}},
        {"KillTimer drops a pending tick", {Set(0, 1, 100), Wait(150), Kill(0, 1), Ticks("")}},
        {"five missed periods give one tick",
         {Set(0, 1, 100), Wait(500), Ticks("a1"), Wait(50), Ticks(""), Wait(50), Ticks("a1")}},
        {"periods below 10 ms count as 10 ms", {Set(0, 2, 1), Wait(5), Ticks(""), Wait(5), Ticks("a2")}},
        {"timers die with their window", {Set(0, 1, 100), Destroy(0), Wait(100), Ticks("")}},
    };
    for (const TTimerCase& C : Cases) {
        SCOPED_TRACE(C.What);
        // New windows per case, so no timer survives from the previous case; the Pump clears their
        // creation messages.
        const HWND Windows[2] = {Create({"a", nullptr, 0, 0, 10, 10}), Create({"b", nullptr, 20, 0, 10, 10})};
        Pump();
        int StepNo = 0;
        for (const TStep& S : C.Steps) {
            SCOPED_TRACE(testing::Message() << "step " << StepNo++);
            switch (S.Op) {
            case 'S':
                EXPECT_EQ(SetTimer(Windows[S.Window], S.Id, UINT(S.Ms), nullptr), S.Id);
                break;
            case 'K':
                EXPECT_TRUE(KillTimer(Windows[S.Window], S.Id));
                break;
            case 'A':
                Advance(S.Ms);
                break;
            case 'D':
                DestroyWindow(Windows[S.Window]);
                break;
            case 'T': {
                // Timers due at the same moment may come in either order.
                std::vector<std::string> Due;
                MSG Msg;
                // Ticks are removed without dispatching, so each step reads only what is due at
                // that moment.
                while (PeekMessage(&Msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
                    Due.push_back(NameOf(Msg.hwnd) + std::to_string(Msg.wParam));
                std::sort(Due.begin(), Due.end());
                std::string Seen;
                for (const std::string& D : Due)
                    Seen += (Seen.empty() ? "" : ",") + D;
                EXPECT_EQ(Seen, S.Ticks);
                break;
            }
            default:
                FAIL();
            }
        }
        for (HWND W : Windows)
            DestroyWindow(W);
    }
}

TEST_F(Timers, ATimerKilledInItsOwnTickStops) {
    const HWND Top = Create({"top", nullptr, 0, 0, 10, 10});
    int Ticks = 0;
    // The handler answers timer 10 itself, killing it and requesting a redraw inside the same
    // tick.
    On(Top, [&](HWND W, UINT M, WPARAM Id, LPARAM) -> std::optional<LRESULT> {
        if (M == WM_TIMER && Id == 10) {
            ++Ticks;
            KillTimer(W, 10);
            RedrawWindow(W, nullptr, nullptr, 0x585);
            return 0;
        }
        return std::nullopt;
    });
    SetTimer(Top, 10, 10, nullptr);
    // Five 10 ms periods pass, yet only the first tick may arrive.
    for (int I = 0; I < 5; ++I) {
        Advance(10);
        Pump();
    }
    EXPECT_EQ(Ticks, 1);
}

TEST_F(Timers, ProcedureTimersReachTheirProcedureOnly) {
    // Static because a TIMERPROC must be a plain function, and a lambda converts to one only
    // without captures.
    static std::vector<std::pair<HWND, UINT_PTR>> Calls;
    Calls.clear();
    const TIMERPROC Proc = [](HWND W, UINT, UINT_PTR Id, DWORD) { Calls.emplace_back(W, Id); };
    const HWND Top = Create({"top", nullptr, 0, 0, 10, 10});
    // With a null window the id passed is not used; SetTimer returns a new nonzero one.
    const UINT_PTR ThreadId = SetTimer(nullptr, 0, 20, Proc);
    EXPECT_NE(ThreadId, 0u);
    EXPECT_NE(SetTimer(nullptr, 0, 20, Proc), ThreadId) << "each null-window timer gets its own id";
    // The expected calls below hold only the first null-window timer, so this kill must remove the
    // second, whose id is therefore ThreadId + 1.
    KillTimer(nullptr, ThreadId + 1);
    SetTimer(Top, 4, 20, Proc);
    ClearLog();
    Advance(20);
    Pump();
    // The procedure gets the window and the timer id; the null-window timer comes first.
    EXPECT_EQ(Calls, (std::vector<std::pair<HWND, UINT_PTR>>{{nullptr, ThreadId}, {Top, 4}}));
    EXPECT_TRUE(Trace({WM_TIMER}).empty()) << "the window procedure is bypassed";
    KillTimer(nullptr, ThreadId);
}

} // namespace
} // namespace wintest
