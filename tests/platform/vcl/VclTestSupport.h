// tests/platform/vcl/VclTestSupport.h
// Controls that log what reaches them, a fake clock, and pixel helpers for the control-model tests.
// Every test in this program runs on the headless back end.
#pragma once
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Clock.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vcltest {

// The log every recording control writes to: "Name:WM_PAINT", "Name:Paint", ...
std::vector<std::string>& Log();
std::string MessageName(win::UINT AMsg);
// Log entries whose message part is one of ANames (all when empty).
std::vector<std::string> Trace(const std::set<std::string>& ANames = {});
// Logs AMessage as ATag's, the way the recording controls do (only messages MessageName knows).
void Record(const std::string& ATag, const vcl::TMessage& AMessage);

// A painted windowed control that logs the messages reaching its WndProc (those in the watch list)
// and its Paint calls, and fills itself with Fill when painting.
class TRecordingControl : public vcl::TCustomControl {
    RTL_CLASS(TRecordingControl, vcl::TCustomControl)
public:
    explicit TRecordingControl(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}

    std::string Tag = "C";
    vcl::TColor Fill = vcl::clRed;
    int Paints = 0;
    std::function<void()> OnPaintHook;
    // Answers given instead of the control's own handling.
    std::function<bool(vcl::TMessage&)> Answer;
    win::LRESULT WantSpecialKey = 0;

    using vcl::TCustomControl::Canvas;

protected:
    void WndProc(vcl::TMessage& Message) override;
    void Paint() override;
};

// A windowless control that logs like TRecordingControl.
class TRecordingGraphic : public vcl::TGraphicControl {
    RTL_CLASS(TRecordingGraphic, vcl::TGraphicControl)
public:
    explicit TRecordingGraphic(rtl::TComponent* AOwner) : vcl::TGraphicControl(AOwner) {}

    std::string Tag = "G";
    vcl::TColor Fill = vcl::clBlue;
    int Paints = 0;

protected:
    void WndProc(vcl::TMessage& Message) override;
    void Paint() override;
};

// A borderless form at a fixed place, so screen probes know where to look.
class TPlainForm : public vcl::TForm {
    RTL_CLASS(TPlainForm, vcl::TForm)
public:
    explicit TPlainForm(rtl::TComponent* AOwner);
};

// Runs the message loop until nothing is left (timers only when due), then presents.
void Pump();

// Replaces the clock while alive; Advance moves it.
class TFakeClock {
public:
    TFakeClock();
    ~TFakeClock();
    void Advance(double AMilliseconds);

private:
    double FNow = 1000.0;
};

// 0x00RRGGBB of a system or plain colour.
uint32_t Rgb(vcl::TColor AColor);
// 0x00RRGGBB of a 32-bit bitmap's pixel.
uint32_t BitmapRgb(vcl::TBitmap* ABitmap, int X, int Y);
// A window's pixels as the headless screen shows them.
win::TPixelImage GrabWindow(win::HWND Wnd);
win::HeadlessBackend& Headless();

// Frees a component at scope exit (components own children; tests own the roots).
template <class T> struct TOwned {
    T* Object;
    explicit TOwned(T* AObject) : Object(AObject) {}
    ~TOwned() {
        if (Object)
            Object->Free();
    }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;
    T* operator->() const { return Object; }
    T* get() const { return Object; }
};

template <class T, class... A> T* Make(A&&... AArgs) {
    return rtl::Create<T>(std::forward<A>(AArgs)...);
}

} // namespace vcltest
