// tests/orvanta/GPMemoTestSupport.h
// Message pumping and a fake clock for the painted scroll bar and GDI+ memo tests.
#pragma once
#include "platform/rtl/Clock.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

namespace gpmemotest {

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

// Window timers fire only when the test moves time.
class TClock {
public:
    TClock() {
        Now() = 1000.0;
        rtl::SetMonotonicClock([] { return Now(); });
    }
    ~TClock() { rtl::SetMonotonicClock(nullptr); }
    TClock(const TClock&) = delete;
    TClock& operator=(const TClock&) = delete;
    void Advance(double AMilliseconds) {
        Now() += AMilliseconds / 1000.0;
        Pump();
    }

private:
    static double& Now() {
        static double Value = 0;
        return Value;
    }
};

} // namespace gpmemotest
