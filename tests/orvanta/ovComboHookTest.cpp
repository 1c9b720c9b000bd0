// tests/orvanta/ovComboHookTest.cpp
// The combo box hook under the dark style: the combo's style and button geometry, the drop-down
// list's frame and scroll bar geometry, the thumb drag, arrow repeat and paging on the list's
// timer, and what the combo itself keeps painting.
#include "PumpSupport.h"

#include "orvanta/ovControls.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvanta;
using pumpsupport::Pump;
using pumpsupport::TFakeClock;
using vcl::TRect;

namespace {

// A control that is no combo of the platform's, with the combo style bits of the test.
class TForeignBox : public vcl::TCustomControl {
    RTL_CLASS(TForeignBox, vcl::TCustomControl)
public:
    explicit TForeignBox(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}
    // Style bits that CreateParams ORs into the window style. They take effect only when the
    // window is made, so set them before the handle exists.
    win::DWORD Bits = 0;

protected:
    void CreateParams(vcl::TCreateParams& AParams) override {
        inherited::CreateParams(AParams);
        AParams.Style |= Bits;
    }
};
RTL_DESCRIBE(TForeignBox, B) {}

// A platform combo that is not the pack's, hooked for this test; it notes the item data of each
// item it is asked to draw.
class TForeignCombo : public vcl::TComboBox {
    RTL_CLASS(TForeignCombo, vcl::TComboBox)
public:
    explicit TForeignCombo(rtl::TComponent* AOwner) : vcl::TComboBox(AOwner) {}
    std::vector<std::pair<int, win::ULONG_PTR>> Drawn;

protected:
    // Records the item index and item data of each CN_DRAWITEM before the normal handling runs. A
    // message with a null LParam passes through unrecorded.
    void Dispatch(vcl::TMessage& Message) override {
        if (Message.Msg == win::CN_DRAWITEM)
            if (const auto* D = reinterpret_cast<const vcl::DRAWITEMSTRUCT*>(Message.LParam))
                Drawn.push_back({int(D->itemID), D->itemData});
        inherited::Dispatch(Message);
    }
};
RTL_DESCRIBE(TForeignCombo, B) {}

// Counts the items drawn on a combo's face (the face's item rectangle starts at x 4).
class TFaceCounter : public rtl::TObject {
    RTL_CLASS(TFaceCounter, rtl::TObject)
public:
    int Paints = 0;
    // The comparison adds 1 or 0, so a rectangle starting at any other x leaves the count alone.
    void DrawItem(int, vcl::TOwnerDrawState, vcl::TCanvas*, const TRect& R) { Paints += R.Left == 4; }
};
RTL_DESCRIBE(TFaceCounter, B) {}

// Counts the top-index requests that reach the list after the hook.
struct TTopIndexCounter {
    // Static so the captureless window procedure can reach it. Each constructor resets it, so only
    // one counter can be live at a time.
    static inline int Count = 0;
    static inline win::WNDPROC Previous = nullptr;
    win::HWND List;
    win::WNDPROC Instance;
    explicit TTopIndexCounter(win::HWND AList) : List(AList) {
        Count = 0;
        // Read before the new procedure is installed, so each LB_SETTOPINDEX sent to the list
        // window is counted and then handed on down the existing chain.
        Previous = reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtr(AList, win::GWLP_WNDPROC));
        Instance = win::MakeObjectInstance([](win::HWND W, win::UINT M, win::WPARAM WP, win::LPARAM LP) {
            if (M == vcl::LB_SETTOPINDEX)
                ++Count;
            return win::CallWindowProc(Previous, W, M, WP, LP);
        });
        win::SetWindowLongPtr(AList, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(Instance));
    }
    // Puts the previous procedure back before freeing the instance, so the window never points at
    // a freed procedure.
    ~TTopIndexCounter() {
        win::SetWindowLongPtr(List, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(Previous));
        win::FreeObjectInstance(Instance);
    }
};

class ComboHook : public testing::Test {
protected:
    // The dark style is set before any control is made, so each combo gets its hook when it is
    // created. A borderless form at a designed 50,50 with 400 x 300 keeps every coordinate
    // predictable.
    ComboHook() {
        vcl::TStyleManager::SetStyle("Dark");
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(50, 50, 400, 300);
    }
    // Frees the form and pumps so its destruction is handled, then returns to the system style so
    // later tests start unstyled.
    ~ComboHook() override {
        Form->Free();
        Pump();
        vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
    }

    // A 100-wide owner-drawn combo of ACount items 15 high, its list open and made 100 x 122.
    TovComboBox* OpenCombo(int ACount, vcl::TComboBoxStyle AStyle = vcl::csOwnerDrawFixed,
                           int AListHeight = 122) {
        auto* C = rtl::Create<TovComboBox>(Form);
        C->SetStyle(AStyle);
        C->SetItemHeight(15);
        C->SetParent(Form);
        C->SetBounds(10, 10, 100, 22);
        for (int I = 0; I < ACount; ++I)
            C->GetItems()->Add("item " + std::to_string(I));
        Form->Show();
        Pump();
        // A csSimple combo's list is always shown, so there is nothing to drop down.
        if (AStyle != vcl::csSimple)
            C->SetDroppedDown(true);
        // Resizes the list in place, without moving or activating it, so every geometry check
        // starts from a 100 x AListHeight list window.
        win::SetWindowPos(C->GetListHandle(), nullptr, 0, 0, 100, AListHeight,
                          win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        Pump();
        return C;
    }
    // Yields nullptr when the control has no hook or its hook is of another class.
    static TovComboBoxStyleHook* Hook(vcl::TWinControl* AControl) {
        return dynamic_cast<TovComboBoxStyleHook*>(vcl::TCustomStyleEngine::GetHook(AControl));
    }
    static int Top(TovComboBox* C) {
        return int(win::SendMessage(C->GetListHandle(), vcl::LB_GETTOPINDEX, 0, 0));
    }
    static void SetTop(TovComboBox* C, int ATop) {
        win::SendMessage(C->GetListHandle(), vcl::LB_SETTOPINDEX, win::WPARAM(ATop), 0);
    }
    // Coordinates are in the list's client space. Only a press carries MK_LBUTTON, so the moves of
    // a drag arrive with no button flag.
    static void Send(TovComboBox* C, win::UINT AMsg, int X, int Y) {
        win::SendMessage(C->GetListHandle(), AMsg, AMsg == win::WM_LBUTTONDOWN ? win::MK_LBUTTON : 0,
                         win::MAKELPARAM(X, Y));
    }

    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
};

// Each bit pattern gets its own TForeignBox and a hook built directly on it. The last case, zero
// bits, expects csDropDown.
TEST_F(ComboHook, ComboStyleOfAForeignWindowComesFromItsStyleBits) {
    const std::pair<win::DWORD, vcl::TComboBoxStyle> Cases[] = {
        {0x03, vcl::csDropDownList}, {0x13, vcl::csOwnerDrawFixed},    {0x22, vcl::csDropDown},
        {0x21, vcl::csSimple},       {0x33, vcl::csOwnerDrawVariable}, {0x00, vcl::csDropDown},
    };
    for (const auto& [Bits, Expected] : Cases) {
        SCOPED_TRACE(testing::Message() << "style bits " << Bits);
        auto* Box = rtl::Create<TForeignBox>(Form);
        Box->Bits = Bits;
        Box->SetParent(Form);
        // The style bits exist only once the window is made, so the handle is forced before the
        // probe reads them.
        Box->HandleNeeded();
        TovComboBoxStyleHook Probe(Box);
        EXPECT_EQ(Probe.GetComboBoxStyle(), Expected);
        Box->Free();
    }
}

TEST_F(ComboHook, ButtonRectangleFollowsTheReadingOrder) {
    auto* Combo = rtl::Create<TovComboBox>(Form);
    Combo->SetStyle(vcl::csDropDownList);
    Combo->SetItemHeight(16);
    Combo->SetParent(Form);
    Combo->SetBounds(10, 10, 120, 22);
    Form->Show();
    Pump();
    ASSERT_EQ(Combo->GetClientRect(), TRect(0, 0, 120, 22));
    ASSERT_NE(Hook(Combo), nullptr);
    // The client area is 120 x 22 and the button is 16 wide, 2 in from the edges: right edge 120 -
    // 2 = 118, left edge 118 - 16 = 102, top 2, bottom 22 - 2 = 20.
    EXPECT_EQ(Hook(Combo)->GetButtonRect(), TRect(102, 2, 118, 20));
    Combo->SetBiDiMode(vcl::bdRightToLeft);
    // Right-to-left mirrors the same 16-pixel button to the left edge, 2 to 18.
    EXPECT_EQ(Hook(Combo)->GetButtonRect(), TRect(2, 2, 18, 20));
}

TEST_F(ComboHook, ListFrameAndBarGeometry) {
    auto* Combo = OpenCombo(20);
    TovComboBoxStyleHook* H = Hook(Combo);
    ASSERT_NE(H, nullptr);
    ASSERT_EQ(H->GetListHandle(), Combo->GetListHandle()) << "subclassed from its creation notice";
    win::RECT Window{}, Client{};
    win::GetWindowRect(Combo->GetListHandle(), &Window);
    ASSERT_EQ(Window.right - Window.left, 100);
    ASSERT_EQ(Window.bottom - Window.top, 122);
    // The bar spans x 82 to 99, a width of 17. It sits inside the 100 x 122 window with one pixel
    // left at the right, top and bottom.
    EXPECT_EQ(H->ListBoxVertScrollRect(), TRect(82, 1, 99, 121));
    EXPECT_EQ(H->ListBoxVertUpButtonRect().Bottom, 18);
    // The arrows are 18 high at each end, leaving a track from y 18 to 104, 86 pixels long.
    EXPECT_EQ(H->ListBoxVertDownButtonRect().Top, 104);
    win::GetClientRect(Combo->GetListHandle(), &Client);
    // The client area is narrowed by the bar on one side and the frame on the other. It is 122 - 2
    // = 120 high, so 15-high items show 8 whole rows.
    EXPECT_EQ(Client.right, 100 - 1 - 18) << "inset 18 on the bar's side, 1 on the other";
    EXPECT_EQ(Client.bottom, 120);
}

TEST_F(ComboHook, ThumbPlacementAndInvisibleCount) {
    struct TCase {
        int Count, Top;
        vcl::TComboBoxStyle Style;
        int ThumbTop, ThumbBottom, Invisible;
    };
    // Twenty items with 8 rows visible leave 12 hidden. The thumb takes about 8/20 of the 86-pixel
    // track, so 34 pixels, from 18 to 52 at top 0 and from 70 to 104 at the last top of 12. With
    // 1000 items the thumb stays 8 high and ends at the track's bottom.
    const TCase Cases[] = {
        {20, 0, vcl::csOwnerDrawFixed, 18, 52, 12},
        {20, 11, vcl::csOwnerDrawFixed, 65, 99, 12},
        {20, 12, vcl::csOwnerDrawFixed, 70, 104, 12},
        {5, 0, vcl::csOwnerDrawFixed, 18, 103, 0},
        {1000, 0, vcl::csOwnerDrawFixed, 18, 26, 992},
        {1000, 992, vcl::csOwnerDrawFixed, 96, 104, 992},
        {20, 5, vcl::csSimple, 40, 74, 12},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Count << " items, top " << C.Top);
        auto* Combo = OpenCombo(C.Count, C.Style);
        SetTop(Combo, C.Top);
        ASSERT_EQ(Top(Combo), C.Top);
        const TRect Thumb = Hook(Combo)->ListBoxVertSliderRect();
        EXPECT_EQ(Thumb.Top, C.ThumbTop);
        EXPECT_EQ(Thumb.Bottom, C.ThumbBottom);
        EXPECT_EQ(Hook(Combo)->GetInvisibleCount(), C.Invisible);
        // Closes the list before the combo is freed. csSimple has no drop-down to close.
        if (C.Style != vcl::csSimple)
            Combo->SetDroppedDown(false);
        Combo->Free();
        Pump();
    }
    // Without items the thumb is the whole track and the count keeps its last value.
    auto* Combo = OpenCombo(20);
    // Reads the thumb once while the items exist, so the invisible count holds 12 before the list
    // is emptied.
    Hook(Combo)->ListBoxVertSliderRect();
    // Sent to the list window itself, so the items vanish without going through the combo's Items.
    win::SendMessage(Combo->GetListHandle(), vcl::LB_RESETCONTENT, 0, 0);
    const TRect Thumb = Hook(Combo)->ListBoxVertSliderRect();
    EXPECT_EQ(Thumb.Top, 18);
    EXPECT_EQ(Thumb.Bottom, 104);
    EXPECT_EQ(Hook(Combo)->GetInvisibleCount(), 12);
}

TEST_F(ComboHook, DraggingTheThumbMovesTheTopWithinRange) {
    auto* Combo = OpenCombo(20);
    TTopIndexCounter Counter(Combo->GetListHandle());
    // y 30 lies on the thumb (18 to 52 at top 0), so the press starts a drag.
    Send(Combo, win::WM_LBUTTONDOWN, 90, 30);
    EXPECT_EQ(Hook(Combo)->GetVSliderState(), vcl::tsThumbBtnVertPressed);
    // A 26-pixel move along the 86-pixel track for 20 items is about 6 rows.
    Send(Combo, win::WM_MOUSEMOVE, 90, 56);
    EXPECT_EQ(Top(Combo), 6);
    const int Requests = TTopIndexCounter::Count;
    // One more pixel is still row 6, so the top does not change.
    Send(Combo, win::WM_MOUSEMOVE, 90, 57);
    EXPECT_EQ(TTopIndexCounter::Count, Requests) << "an unchanged top sends nothing";
    // Far past the track's end, the top stops at 12, the invisible count.
    Send(Combo, win::WM_MOUSEMOVE, 90, 500);
    EXPECT_EQ(Top(Combo), 12) << "clamped where the last item shows";
    Send(Combo, win::WM_LBUTTONUP, 90, 500);
    EXPECT_EQ(Hook(Combo)->GetVSliderState(), vcl::tsThumbBtnVertNormal);
}

// Fake time drives the list's timer. The top is read after each pump.
TEST_F(ComboHook, HeldArrowRepeatsAfterADelayThenFastAndResumesFast) {
    TFakeClock Clock;
    auto* Combo = OpenCombo(40);
    const auto After = [&](double AMs) {
        Clock.Advance(AMs);
        Pump();
        return Top(Combo);
    };
    // y 110 lies on the down arrow (its top is 104), so the press scrolls one row at once.
    Send(Combo, win::WM_LBUTTONDOWN, 90, 110);
    EXPECT_EQ(Top(Combo), 1);
    EXPECT_EQ(After(300), 1) << "the first tick only switches to the fast repeat";
    EXPECT_EQ(After(50), 2);
    EXPECT_EQ(After(50), 3);
    // Only 20 ms into a 50 ms period, so the stop is checked part-way through an interval.
    Clock.Advance(20);
    Send(Combo, win::WM_MOUSEMOVE, 90, 60); // off the arrow, still over the bar
    EXPECT_EQ(Hook(Combo)->GetVDownState(), vcl::tsArrowBtnDownNormal);
    EXPECT_EQ(After(80), 3) << "stopped";
    // Back on the arrow with the button still held, stepping resumes at 50 ms without the 300 ms
    // delay again.
    Send(Combo, win::WM_MOUSEMOVE, 90, 110);
    EXPECT_EQ(After(50), 4);
    EXPECT_EQ(After(50), 5);
    // After release, no further ticks move the top.
    Send(Combo, win::WM_LBUTTONUP, 90, 110);
    EXPECT_EQ(After(200), 5);
}

TEST_F(ComboHook, PagingRepeatsUntilTheThumbReachesThePointer) {
    TFakeClock Clock;
    auto* Combo = OpenCombo(20);
    const auto After = [&](double AMs) {
        Clock.Advance(AMs);
        Pump();
        return Top(Combo);
    };
    // y 70 is below the thumb (18 to 52), so the press pages down at once, from 0 to 7.
    Send(Combo, win::WM_LBUTTONDOWN, 90, 70);
    EXPECT_EQ(Top(Combo), 7);
    // The pointer moves to y 100, which becomes the target the paging runs toward.
    Send(Combo, win::WM_MOUSEMOVE, 90, 100);
    EXPECT_EQ(After(50), 7) << "paging down starts at 50 ms";
    // Paging stops at the last top, 12, where the thumb spans 70 to 104 and so covers the pointer
    // at y 100.
    EXPECT_EQ(After(50), 12);
    EXPECT_EQ(After(50), 12);
    EXPECT_EQ(Hook(Combo)->GetListBoxTimerCode(), -1) << "stopped on the thumb";
    Send(Combo, win::WM_LBUTTONUP, 90, 100);

    // With top 12 the thumb starts at 70, so y 25 is above it and the press pages up, from 12 to
    // 5.
    Send(Combo, win::WM_LBUTTONDOWN, 90, 25);
    EXPECT_EQ(Top(Combo), 5);
    // Paging up waits 300 ms before its first repeat; the next 50 ms step reaches 0.
    EXPECT_EQ(After(300), 5) << "paging up starts at 300 ms";
    EXPECT_EQ(After(50), 0);
    Send(Combo, win::WM_LBUTTONUP, 90, 25);
}

// Items are 40 high in a 62-high list, so the 60-high client area shows a single whole row.
TEST_F(ComboHook, APageOfOneRowStillMoves) {
    auto* Combo = rtl::Create<TovComboBox>(Form);
    Combo->SetStyle(vcl::csOwnerDrawFixed);
    Combo->SetItemHeight(40);
    Combo->SetParent(Form);
    Combo->SetBounds(10, 10, 100, 22);
    for (int I = 0; I < 10; ++I)
        Combo->GetItems()->Add("item " + std::to_string(I));
    Form->Show();
    Pump();
    Combo->SetDroppedDown(true);
    win::SetWindowPos(Combo->GetListHandle(), nullptr, 0, 0, 100, 62,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    Pump();
    const TRect Track = Hook(Combo)->ListBoxVertTrackRectDown();
    ASSERT_FALSE(Track.IsEmpty());
    // A press in the middle of the lower track must still advance the top by one row.
    Send(Combo, win::WM_LBUTTONDOWN, 90, (Track.Top + Track.Bottom) / 2);
    EXPECT_EQ(Top(Combo), 1);
    Send(Combo, win::WM_LBUTTONUP, 90, (Track.Top + Track.Bottom) / 2);
}

TEST_F(ComboHook, SelectionNoticesStopTheTimerAndItemClicksResetTheBar) {
    TFakeClock Clock;
    auto* Combo = OpenCombo(20);
    // A press on the down arrow starts the list's timer under code 2.
    Send(Combo, win::WM_LBUTTONDOWN, 90, 110);
    ASSERT_EQ(Hook(Combo)->GetListBoxTimerCode(), 2);
    // The selection notice arrives at the combo as CN_COMMAND, with the combo's own handle in
    // LParam.
    Combo->Perform(win::CN_COMMAND, win::MAKEWPARAM(0, vcl::CBN_SELCHANGE),
                   reinterpret_cast<win::LPARAM>(Combo->GetHandle()));
    EXPECT_EQ(Hook(Combo)->GetListBoxTimerCode(), -1);
    Send(Combo, win::WM_LBUTTONUP, 90, 110);

    // Hovering the thumb makes it hot, which the next check relies on.
    Send(Combo, win::WM_MOUSEMOVE, 90, 30);
    ASSERT_EQ(Hook(Combo)->GetVSliderState(), vcl::tsThumbBtnVertHot);
    // A press at x 30 lands among the items, left of the bar, and returns the thumb to its normal
    // state.
    Send(Combo, win::WM_LBUTTONDOWN, 30, 30);
    EXPECT_EQ(Hook(Combo)->GetVSliderState(), vcl::tsThumbBtnVertNormal);
}

TEST_F(ComboHook, APushButtonComboPaintsItselfWhileItsListIsStyled) {
    auto* Combo = OpenCombo(20, vcl::csDropDownList);
    ASSERT_TRUE(Combo->IsPushButtonFace());
    TFaceCounter Counter;
    Combo->OnDrawItem = TovDrawItemEvent::Make<&TFaceCounter::DrawItem>(&Counter);
    // Closing, selecting item 1 and reopening gives the face something to draw while the list is
    // open.
    Combo->SetDroppedDown(false);
    Combo->SetItemIndex(1);
    Combo->SetDroppedDown(true);
    Pump();
    Combo->Repaint();
    Pump();
    EXPECT_GT(Counter.Paints, 0) << "the control's own face";
    win::RECT Client{};
    win::GetClientRect(Combo->GetListHandle(), &Client);
    // 81 is the same client width as a hooked 100-wide list: 100 - 1 - 18.
    EXPECT_EQ(Client.right, 81) << "the list keeps the hook's frame and bar";
    // Cleared before Counter goes out of scope, because the combo lives on until the fixture frees
    // the form.
    Combo->OnDrawItem = nullptr;
}

TEST_F(ComboHook, AForeignOwnerDrawnComboGetsEachItemsData) {
    // Registered before the combo is made, so the combo is hooked when its window is created.
    vcl::TStyleManager::Engine().RegisterStyleHook<TForeignCombo, TovComboBoxStyleHook>();
    auto* Combo = rtl::Create<TForeignCombo>(Form);
    Combo->SetStyle(vcl::csOwnerDrawFixed);
    Combo->SetParent(Form);
    Combo->SetBounds(10, 10, 120, 22);
    for (int I = 0; I < 3; ++I)
        Combo->GetItems()->AddObject("item", reinterpret_cast<rtl::TObject*>(uintptr_t(0x10 * (I + 1))));
    Form->Show();
    Combo->SetItemIndex(2);
    Pump();
    // Clears the draws of the first show, so only those caused by the repaint below are checked.
    Combo->Drawn.clear();
    Combo->Repaint();
    Pump();
    ASSERT_FALSE(Combo->Drawn.empty());
    EXPECT_EQ(Combo->Drawn.back(), (std::pair<int, win::ULONG_PTR>{2, 0x30}));
    // The combo is freed and its destruction pumped before its class's hook is unregistered.
    Combo->Free();
    Pump();
    vcl::TStyleManager::Engine().UnRegisterStyleHook<TForeignCombo, TovComboBoxStyleHook>();
}

TEST_F(ComboHook, FreeingAComboWithItsListOpenAndTheTimerRunning) {
    TFakeClock Clock;
    auto* Combo = OpenCombo(20);
    // A press on the down arrow leaves the list's timer running when the combo is freed.
    Send(Combo, win::WM_LBUTTONDOWN, 90, 110);
    ASSERT_GT(Hook(Combo)->GetListBoxTimerCode(), 0);
    const win::HWND List = Combo->GetListHandle();
    Combo->Free();
    Pump();
    // Fake time past the repeat delay lets any pending timer message arrive after the free.
    Clock.Advance(500);
    Pump();
    EXPECT_FALSE(win::IsWindow(List));
}

} // namespace
