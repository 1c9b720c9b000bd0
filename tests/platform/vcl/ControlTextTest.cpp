// tests/platform/vcl/ControlTextTest.cpp
// What a control's reading order does to DrawText flags, and the shift state of a key message.
#include "VclTestSupport.h"

#include "platform/gdi/Text.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"

using namespace vcl;
using namespace vcltest;

namespace {

// For bdRightToLeft, a left or right alignment swaps and DT_RTLREADING is added, while DT_CENTER
// and flags such as DT_WORDBREAK pass through. bdRightToLeftReadingOnly keeps the alignment and
// only adds DT_RTLREADING. bdLeftToRight returns the flags as given.
TEST(ControlText, DrawTextFlagsFollowTheReadingOrder) {
    using namespace gdi;
    const struct {
        TBiDiMode Mode;
        win::UINT In, Out;
    } Cases[] = {
        {bdLeftToRight, DT_LEFT | DT_WORDBREAK, DT_LEFT | DT_WORDBREAK},
        {bdLeftToRight, DT_RIGHT, DT_RIGHT},
        {bdRightToLeft, DT_LEFT | DT_WORDBREAK, DT_RIGHT | DT_WORDBREAK | DT_RTLREADING},
        {bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
        {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
        {bdRightToLeftNoAlign, DT_LEFT, DT_RIGHT | DT_RTLREADING},
        {bdRightToLeftReadingOnly, DT_LEFT, DT_LEFT | DT_RTLREADING},
        {bdRightToLeftReadingOnly, DT_RIGHT, DT_RIGHT | DT_RTLREADING},
    };
    // One control serves every case; its mode is set again before each one.
    TControl Control(nullptr);
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(C.Mode) << " flags " << C.In);
        Control.SetBiDiMode(C.Mode);
        EXPECT_EQ(Control.DrawTextBiDiModeFlags(C.In), C.Out);
    }
}

// Bit 0x20000000 of the key data alone yields ssAlt. Shift and control come from the keyboard
// state, which follows the keys only once their queued messages are dispatched, so the loops drain
// the queue before each check.
TEST(ControlText, KeyDataGivesAltFromTheContextBitAndShiftAndCtrlFromTheKeyboard) {
    // Clears key state left by earlier tests; the same call at the end leaves none for later
    // tests.
    win::ResetInputState();
    // Keys reach the key state as a focused window's queue gives them out.
    rtl::Owned<TForm> Form(rtl::Create<TForm>(nullptr));
    Form->Show();
    // With no key down and no bit set, the state is empty.
    EXPECT_EQ(KeyDataToShiftState(0), TShiftState{});
    EXPECT_EQ(KeyDataToShiftState(0x20000000), TShiftState{ssAlt});
    Headless().PressKey(win::VK_SHIFT);
    Headless().PressKey(win::VK_CONTROL);
    win::MSG Msg;
    while (win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE))
        win::DispatchMessage(&Msg);
    EXPECT_EQ(KeyDataToShiftState(0), (TShiftState{ssShift, ssCtrl}));
    Headless().ReleaseKey(win::VK_CONTROL);
    Headless().ReleaseKey(win::VK_SHIFT);
    while (win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE))
        win::DispatchMessage(&Msg);
    win::ResetInputState();
}

} // namespace
