// tests/platform/vcl/realwindow/ExposedWindow.h
// Waiting for a real window to reach the screen and reading it back, for the tests that look at one.
#pragma once
#include "platform/rtl/Clock.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Painting.h"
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

// Repaints the whole window, presents it and reads back what the screen shows of it.
inline bool GrabExposedWindow(win::HWND AWnd, win::TPixelImage& AImage) {
    win::RedrawWindow(AWnd, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                          win::RDW_UPDATENOW);
    win::PresentWindows();
    return win::GrabNativeWindow(AWnd, AImage);
}

} // namespace vcltest
