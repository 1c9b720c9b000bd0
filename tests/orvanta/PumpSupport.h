// tests/orvanta/PumpSupport.h
// Message pumping and a fake clock for the pack's tests that drive windows and timers.
#pragma once
#include "platform/rtl/Clock.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

namespace pumpsupport {

// Runs the loop until nothing is left (timers only when due), then presents.
inline void Pump() {
    win::MSG Msg;
    for (int I = 0; I < 10000 && win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE); ++I) {
        if (Msg.message == win::WM_QUIT)
            break;
        win::TranslateMessage(&Msg);
        win::DispatchMessage(&Msg);
    }
    win::PresentWindows();
}

// Replaces the clock while alive, so window timers fire only when the test moves time.
class TFakeClock {
public:
    TFakeClock() {
        Now() = 1000.0;
        rtl::SetMonotonicClock([] { return Now(); });
    }
    ~TFakeClock() { rtl::SetMonotonicClock(nullptr); }
    TFakeClock(const TFakeClock&) = delete;
    TFakeClock& operator=(const TFakeClock&) = delete;
    void Advance(double AMilliseconds) { Now() += AMilliseconds / 1000.0; }

private:
    static double& Now() {
        static double Value = 0;
        return Value;
    }
};

} // namespace pumpsupport
