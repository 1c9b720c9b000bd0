// tests/platform/vcl/realwindow/ExposedWindow.h
// Waiting for a real window to reach the screen, for the tests that look at one.
#pragma once
#include "platform/rtl/Clock.h"
#include "platform/vcl/Forms.h"
#include "platform/win/backends/QtBackend.h"

namespace vcltest {

// Handles messages until the native window of AWnd is exposed, for at most ten seconds, then a
// little longer so the window manager's first configure and expose have come through. False when
// the window never appeared.
inline bool WaitUntilExposed(win::HWND AWnd) {
    const double Deadline = rtl::MonotonicSeconds() + 10;
    while (!win::IsNativeWindowExposed(AWnd) && rtl::MonotonicSeconds() < Deadline) {
        vcl::Application()->ProcessMessages();
        rtl::Sleep(10);
    }
    if (!win::IsNativeWindowExposed(AWnd))
        return false;
    for (int I = 0; I < 10; ++I) {
        vcl::Application()->ProcessMessages();
        rtl::Sleep(10);
    }
    return true;
}

} // namespace vcltest
