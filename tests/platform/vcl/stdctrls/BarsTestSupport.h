// tests/platform/vcl/stdctrls/BarsTestSupport.h
// A recording parent window, a fake clock and mouse helpers for the bar and spin tests. Every
// test here runs on the headless back end.
#pragma once
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Types.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace barstest {

// A top-level window at (100, 100) that logs what its children tell it, each entry stamped with
// the fake clock's milliseconds since the test began:
//   "VSCROLL code pos" / "HSCROLL code pos" (lParam must be the child, else "from?")
//   "NOTIFY code ..." with the record's fields the tests look at, "COMMAND id code", "DRAWITEM part data"
// NotifyAnswer decides WM_NOTIFY's answer (0 when unset). NM_CUSTOMDRAW, which every paint of
// some bars sends, is logged ("NOTIFY CUSTOMDRAW stage spec state") and answered only with
// LogCustomDraw set; otherwise it is answered 0 unseen.
class TRecordingParent {
public:
    explicit TRecordingParent(int AWidth = 400, int AHeight = 300);
    ~TRecordingParent();
    TRecordingParent(const TRecordingParent&) = delete;
    TRecordingParent& operator=(const TRecordingParent&) = delete;

    win::HWND Handle() const { return FWnd; }
    // A visible child of the given class, style and bounds with id 1.
    win::HWND Child(const char* AClass, win::DWORD AStyle, int X, int Y, int AWidth, int AHeight);

    std::vector<std::string> Log;
    std::function<win::LRESULT(const win::NMHDR&)> NotifyAnswer;
    bool LogCustomDraw = false;
    std::function<void(win::UINT, win::WPARAM, win::LPARAM)> OnMessage;

private:
    static win::LRESULT Proc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
    win::HWND FWnd = nullptr;
};

// Replaces rtl's clock while alive; Advance moves it and runs what became due.
class TFakeClock {
public:
    TFakeClock();
    ~TFakeClock();
    void Advance(double AMilliseconds);
    // Milliseconds since construction.
    int Elapsed() const;
};

// A borderless form at (100, 100), 400 x 300, shown; the test frees it.
vcl::TForm* MakeForm();

// The client area of a child window as its top-level window shows it, once pending paints ran.
win::TPixelImage GrabClient(win::HWND Wnd);

// Runs the message loop until nothing is left (timers only when due).
void Pump();

// Left button at a client point of Wnd, through the input queue, then Pump.
void Press(win::HWND Wnd, int X, int Y);
void Release(win::HWND Wnd, int X, int Y);
void MoveTo(win::HWND Wnd, int X, int Y);

} // namespace barstest
