// tests/platform/vcl/ScrollBoxTest.cpp
// The scroll box: ranges from the children, scrolling by line, page and thumb, and focus.
#include "VclTestSupport.h"

#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/ScrollBars.h"

using namespace vcl;

namespace vcltest {
namespace {

class ScrollBoxTest : public testing::Test {
protected:
    ScrollBoxTest() {
        Box->SetBounds(0, 0, 200, 150);
        Box->SetParent(Form);
        // The child spans y 300..350, so the vertical range the box needs is 350.
        Child->SetBounds(10, 300, 80, 50);
        Child->SetParent(Box);
        Form->Show();
        Pump();
    }
    ~ScrollBoxTest() override {
        // The form owns the box and the child, so freeing it frees all three; the pump then
        // handles the resulting window messages.
        Form->Free();
        Pump();
    }
    void Scroll(int ACode, int APos = 0) {
        Log().clear();
        // MAKEWPARAM puts the scroll code in the low word and the thumb position in the high word,
        // as WM_VSCROLL expects.
        win::SendMessage(Box->Handle(), win::WM_VSCROLL, win::MAKEWPARAM(ACode, APos), 0);
    }

    TPlainForm* Form = Make<TPlainForm>(nullptr);
    TScrollBox* Box = Make<TScrollBox>(Form);
    TRecordingControl* Child = Make<TRecordingControl>(Form);
};

TEST_F(ScrollBoxTest, RangeCoversTheChildrenAndABarShowsWhileItExceedsTheClient) {
    EXPECT_EQ(Box->GetVertScrollBar()->GetRange(), 350);
    EXPECT_TRUE(Box->GetVertScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(Box->GetHorzScrollBar()->IsScrollBarVisible());
    // The visible vertical bar takes 17 pixels of the 200-pixel width.
    EXPECT_EQ(Box->GetClientWidth(), 200 - 17);
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    win::GetScrollInfo(Box->Handle(), win::SB_VERT, &Info);
    // The scroll range runs 0..349, so nMax is range minus 1; the page is the client height of
    // 150.
    EXPECT_EQ(Info.nMax, 349);
    EXPECT_EQ(Info.nPage, 150u);
    // The child now ends at 100, inside the 150-pixel client, so the bar hides and the full width
    // comes back.
    Child->SetTop(50);
    EXPECT_FALSE(Box->GetVertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(Box->GetClientWidth(), 200);
}

TEST_F(ScrollBoxTest, ScrollRequestsMoveTheChildrenAndRepaint) {
    struct Case {
        int Code, Pos, Position;
    };
    // Positions traced: a line down gives 8; a page down adds 150 to give 158; a line up takes 8
    // back to give 150; thumb tracking without tracking enabled stays at 150; thumb position sets
    // 40; bottom is 350 - 150 = 200; top is 0.
    const Case Cases[] = {{win::SB_LINEDOWN, 0, 8},      {win::SB_PAGEDOWN, 0, 158},   {win::SB_LINEUP, 0, 150},
                          {win::SB_THUMBTRACK, 40, 150}, {win::SB_THUMBPOSITION, 40, 40}, {win::SB_BOTTOM, 0, 200},
                          {win::SB_TOP, 0, 0}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "code " << C.Code);
        Scroll(C.Code, C.Pos);
        EXPECT_EQ(Box->GetVertScrollBar()->GetPosition(), C.Position);
        EXPECT_EQ(Child->GetTop(), 300 - C.Position);
        EXPECT_EQ(win::GetScrollPos(Box->Handle(), win::SB_VERT), C.Position);
    }
    // With tracking on, a thumb-track message moves the children at once instead of waiting for
    // the thumb position.
    Box->GetVertScrollBar()->SetTracking(true);
    Scroll(win::SB_THUMBTRACK, 60);
    EXPECT_EQ(Child->GetTop(), 300 - 60);
    Pump();
    EXPECT_FALSE(Trace({"Paint"}).empty()) << "the moved child repaints";
}

TEST_F(ScrollBoxTest, FocusBringsAChildIntoViewByTheLeastScroll) {
    TEdit* Edit = Make<TEdit>(Form);
    Edit->SetBounds(10, 400, 80, 21);
    Edit->SetParent(Box);
    Pump();
    Edit->SetFocus();
    // The edit spans y 400..421, and the least scroll lines its bottom up with the client bottom:
    // 421 - 150 = 271, which leaves its top at 129.
    EXPECT_EQ(Box->GetVertScrollBar()->GetPosition(), 421 - 150);
    EXPECT_EQ(Edit->GetTop(), 150 - 21);
    Scroll(win::SB_TOP);
    Box->ScrollInView(Child);
    // From the top, the child spans y 300..350, so scrolling to 200 puts its bottom at 150 and its
    // top at 100.
    EXPECT_EQ(Box->GetVertScrollBar()->GetPosition(), 350 - 150) << "brought up to the bottom edge";
    EXPECT_EQ(Child->GetTop(), 100);
    // A second call changes nothing, because the child is already fully visible.
    Box->ScrollInView(Child);
    EXPECT_EQ(Box->GetVertScrollBar()->GetPosition(), 200) << "already in view";
}

} // namespace
} // namespace vcltest
