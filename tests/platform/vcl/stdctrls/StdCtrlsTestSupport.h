// tests/platform/vcl/stdctrls/StdCtrlsTestSupport.h
// A form that records the notices its standard controls send, a fake clock, and input helpers.
// Everything runs on the headless back end.
#pragma once
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Clock.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTestSupport.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace stdtest {

// One notice as the parent saw it, with the sender's state at that moment.
struct TNotice {
    std::string Name;       // "LBN_SELCHANGE", "CBN_DROPDOWN", "WM_DRAWITEM", "WM_CTLCOLORLISTBOX", ...
    int Item = 0;           // itemID of WM_DRAWITEM / WM_MEASUREITEM
    win::UINT State = 0;    // itemState of WM_DRAWITEM
    win::UINT Action = 0;   // itemAction of WM_DRAWITEM
    int CurSel = 0;         // CB_GETCURSEL / LB_GETCURSEL of the sender when the notice came
    bool ListShown = false; // a combo's drop-down list visible when the notice came
};

// A borderless form at (100, 100) that logs the notices of its children before they are reflected.
class TRecordingForm : public vcl::TForm {
    RTL_CLASS(TRecordingForm, vcl::TForm)
public:
    explicit TRecordingForm(rtl::TComponent* AOwner);

    std::vector<TNotice> Notices;
    // The notices' names, those starting with APrefix.
    std::vector<std::string> Names(const std::string& APrefix = "") const;
    std::vector<TNotice> Only(const std::string& APrefix) const;
    // Called with every notice as it comes (a test may destroy the sender there).
    std::function<void(const TNotice&, win::HWND)> OnNotice;

protected:
    void WndProc(vcl::TMessage& Message) override;
};

// The control-model tests' helpers: the message pump, the fake clock, the headless screen.
using vcltest::Headless;
using vcltest::Pump;
using vcltest::Rgb;
using vcltest::TFakeClock;

// Screen point of a control's client point.
win::POINT ScreenPoint(vcl::TWinControl* AControl, int X, int Y);
// Left click at a control's client point, with keys held.
void ClickAt(vcl::TWinControl* AControl, int X, int Y, bool AShift = false, bool ACtrl = false);
void Key(int AVirtualKey, char32_t AChar = 0);

// Tahoma -11, the font every expected geometry here is measured in.
void UseTestFont(vcl::TControl* AControl);

class StdCtrlsFixture : public testing::Test {
protected:
    StdCtrlsFixture();
    ~StdCtrlsFixture() override;
    template <class T> T* Add(int X, int Y, int W, int H) {
        T* Control = rtl::Create<T>(Form);
        UseTestFont(Control);
        Control->SetBounds(X, Y, W, H);
        Control->SetParent(Form);
        return Control;
    }
    void Show();

    TFakeClock Clock;
    TRecordingForm* Form = nullptr;
};

} // namespace stdtest
