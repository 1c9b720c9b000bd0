// tests/platform/vcl/stdctrls/StdStyleHooksTest.cpp
// The standard controls' style hooks measure the controls' own parts in the controls' window
// coordinates: the window scroll bars' pieces and the combo's drop-down button.
#include "StdCtrlsTestSupport.h"

#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/ListBoxControl.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/win/ScrollBars.h"

namespace stdtest {

using namespace vcl;

namespace {

// The hooks' measures are for their descendants; these open them up.
class TOpenScrollingHook : public TScrollingStyleHook {
public:
    using TScrollingStyleHook::HorzScrollRect;
    using TScrollingStyleHook::HorzSliderRect;
    using TScrollingStyleHook::TScrollingStyleHook;
    using TScrollingStyleHook::VertDownButtonRect;
    using TScrollingStyleHook::VertScrollRect;
    using TScrollingStyleHook::VertSliderRect;
    using TScrollingStyleHook::VertTrackRect;
    using TScrollingStyleHook::VertUpButtonRect;
};

class TOpenComboHook : public TComboBoxStyleHook {
public:
    using TComboBoxStyleHook::ButtonRect;
    using TComboBoxStyleHook::TComboBoxStyleHook;
};

using StdStyleHooks = StdCtrlsFixture;

} // namespace

// A 120 x 100 list box with a client edge on a form away from the screen's corner: the vertical bar
// lies inside the edge at the right, 17 wide, its arrows 17 high, the thumb at the track's top
// and, scrolled to the end, at its bottom.
TEST_F(StdStyleHooks, ScrollingHookMeasuresTheBarsInWindowCoordinates) {
    TListBox* List = Add<TListBox>(10, 20, 120, 100);
    for (int I = 0; I < 100; ++I)
        List->GetItems()->Add(std::string("Item ").append(std::to_string(I)));
    Show();
    TOpenScrollingHook Hook(List);
    EXPECT_EQ(Hook.VertScrollRect(), TRect(101, 2, 118, 98));
    EXPECT_EQ(Hook.VertUpButtonRect(), TRect(101, 2, 118, 19));
    EXPECT_EQ(Hook.VertDownButtonRect(), TRect(101, 81, 118, 98));
    EXPECT_EQ(Hook.VertTrackRect(), TRect(101, 19, 118, 81));
    EXPECT_TRUE(Hook.HorzScrollRect().IsEmpty()) << "no horizontal bar shown";
    EXPECT_TRUE(Hook.HorzSliderRect().IsEmpty());
    const TRect AtTop = Hook.VertSliderRect();
    EXPECT_EQ(AtTop.Top, 19);
    EXPECT_EQ(AtTop.Left, 101);
    EXPECT_EQ(AtTop.Right, 118);
    win::SendMessage(List->GetHandle(), LB_SETTOPINDEX, 93, 0);
    EXPECT_EQ(Hook.VertSliderRect().Bottom, 81);
    EXPECT_EQ(Hook.VertSliderRect().Height(), AtTop.Height());

    // Disabled (everything fits): the bar is there, without a thumb.
    List->GetItems()->Clear();
    List->GetItems()->Add("only");
    win::ShowScrollBar(List->GetHandle(), win::SB_VERT, win::TRUE);
    EXPECT_TRUE(Hook.VertSliderRect().IsEmpty());
}

TEST_F(StdStyleHooks, ComboHookTakesTheCombosOwnButton) {
    struct Case {
        TComboBoxStyle Style;
        TRect Button;
    };
    const Case Cases[] = {
        {csDropDownList, TRect(126, 2, 143, 19)},
        {csDropDown, TRect(126, 2, 143, 19)},
        {csSimple, TRect()},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(C.Style));
        TComboBox* Combo = Add<TComboBox>(5, 5, 145, 21);
        Combo->SetStyle(C.Style);
        Show();
        EXPECT_EQ(TOpenComboHook(Combo).ButtonRect(), C.Button);
        Combo->Free();
    }
}

} // namespace stdtest
