// tests/platform/vcl/stdctrls/CheckListBoxTest.cpp
// TCheckListBox: where a press toggles, Space, states kept per item; colour lists.
#include "StdCtrlsTestSupport.h"

#include "platform/vcl/CheckListBox.h"
#include "platform/vcl/ColorLists.h"

namespace stdtest {

using namespace vcl;

namespace {

// Each MakeList builds a fresh three-item list whose OnClickCheck raises ClickChecks. The caller
// deletes it.
class TCheckListTest : public StdCtrlsFixture {
protected:
    TCheckListBox* MakeList(TBiDiMode AMode = bdLeftToRight) {
        TCheckListBox* List = Add<TCheckListBox>(0, 0, 200, 100);
        List->SetBiDiMode(AMode);
        for (const char* S : {"one", "two", "three"})
            List->GetItems()->Add(S);
        List->OnClickCheck = rtl::MakeEvent<&TCheckListTest::ClickCheck>(this);
        Show();
        return List;
    }
    void ClickCheck(rtl::TObject*) { ++ClickChecks; }
    int ClickChecks = 0;
};

} // namespace

TEST_F(TCheckListTest, APressInsideTheCheckAreaTogglesIt) {
    struct TCase {
        TBiDiMode Mode;
        int X;
        bool Toggles;
    };
    // The client is 196 wide (a 2-px edge each side); right to left the area is its last 17 px.
    const TCase Cases[] = {
        {bdLeftToRight, 16, true},  {bdLeftToRight, 17, false},  {bdLeftToRight, 0, true},
        {bdRightToLeft, 179, true}, {bdRightToLeft, 178, false},
    };
    // A press at y 13 + 6 is item 1 with 13-px rows. Left to right, x 0 to 16 toggles (17 px) and
    // 17 does not. Right to left, 179 = 196 - 17 is the first pixel of the area.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "x " << C.X << (C.Mode == bdRightToLeft ? " right to left" : ""));
        TCheckListBox* List = MakeList(C.Mode);
        ClickChecks = 0;
        ClickAt(List, C.X, 13 + 6);
        EXPECT_EQ(List->GetChecked(1), C.Toggles);
        // The OnClickCheck count must match the toggle: one event exactly when the state changed,
        // none otherwise.
        EXPECT_EQ(ClickChecks, C.Toggles ? 1 : 0);
        EXPECT_EQ(List->GetItemIndex(), 1) << "the press selects either way";
        delete List;
    }
}

TEST_F(TCheckListTest, SpaceTogglesTheFocusedItemAndGrayedOnlyWhenAllowed) {
    TCheckListBox* List = MakeList();
    List->SetItemIndex(2);
    List->SetFocus();
    Pump();
    // Without AllowGrayed, Space alternates checked and unchecked. Once allowed, two presses from
    // unchecked go to checked, then grayed. Four toggles give four OnClickCheck calls.
    Key(win::VK_SPACE, U' ');
    EXPECT_EQ(List->GetState(2), cbChecked);
    Key(win::VK_SPACE, U' ');
    EXPECT_EQ(List->GetState(2), cbUnchecked);
    List->SetAllowGrayed(true);
    Key(win::VK_SPACE, U' ');
    Key(win::VK_SPACE, U' ');
    EXPECT_EQ(List->GetState(2), cbGrayed);
    EXPECT_EQ(ClickChecks, 4);
    List->SetItemEnabled(2, false);
    Key(win::VK_SPACE, U' ');
    EXPECT_EQ(List->GetState(2), cbGrayed) << "a disabled item keeps its state";
}

TEST_F(TCheckListTest, StatesFollowTheirItems) {
    TCheckListBox* List = MakeList();
    List->SetChecked(2, true);
    // Inserting at 0 moves the checked item from index 2 to 3. Deleting index 1 brings it back to
    // 2. Index 3 is then past the end and throws.
    List->GetItems()->Insert(0, "zero");
    EXPECT_TRUE(List->GetChecked(3));
    List->GetItems()->Delete(1);
    EXPECT_TRUE(List->GetChecked(2));
    EXPECT_FALSE(List->GetChecked(0));
    EXPECT_THROW(List->GetChecked(3), rtl::EListError);
    List->SetBorderStyle(bsNone); // a new window keeps the states
    EXPECT_TRUE(List->GetChecked(2));
    List->GetItems()->Clear();
    EXPECT_THROW(List->GetState(0), rtl::EListError);
}

TEST_F(TCheckListTest, TheCheckBoxIsDrawnBesideTheText) {
    TCheckListBox* List = MakeList();
    List->SetChecked(0, true);
    List->SetItemIndex(1);
    Pump();
    // The grab is of the form's window, and pixel offsets below are shifted by the list's 2-px
    // client origin. Alpha is masked off before comparing with colours.
    const win::TPixelImage Shot = Headless().GrabWindow(Form->GetHandle());
    // Client origin (2, 2): the check box's middle of item 0 is dark (the mark), of item 1 it is
    // the box's light inside; past the area item 1 is highlighted.
    auto Pixel = [&](int X, int Y) { return Shot.Pixel(2 + X, 2 + Y) & 0xFFFFFF; };
    EXPECT_NE(Pixel(8, 6), Pixel(8, 13 + 6)) << "checked and unchecked boxes differ";
    EXPECT_EQ(Pixel(30, 13 + 1), Rgb(clHighlight));
    EXPECT_NE(Pixel(1, 13 + 1), Rgb(clHighlight)) << "the check area keeps the list's colour";
}

using TColorListTest = StdCtrlsFixture;

// The style set decides which colours are listed and whether names are identifiers or pretty
// names. Standard 16 plus extended 4 gives 20, and the 30 system colours plus clNone give 31.
TEST_F(TColorListTest, StylesChooseTheColoursAndTheirNames) {
    struct TCase {
        TColorBoxStyle Style;
        size_t Count;
        const char* First;
        const char* Last;
    };
    const TCase Cases[] = {
        {{cbStandardColors}, 16, "clBlack", "clWhite"},
        {{cbStandardColors, cbExtendedColors}, 20, "clBlack", "clMedGray"},
        {{cbExtendedColors, cbPrettyNames}, 4, "Money Green", "Med Gray"},
        {{cbSystemColors, cbIncludeNone}, 31, "clNone", "clMenuBar"},
        {{cbSystemColors, cbPrettyNames}, 30, "Scroll Bar", "Menu Bar"},
    };
    for (const TCase& C : Cases) {
        const std::vector<TNamedColor> Colors = ColorListOf(C.Style);
        ASSERT_EQ(Colors.size(), C.Count) << C.First;
        EXPECT_EQ(Colors.front().Name, C.First);
        EXPECT_EQ(Colors.back().Name, C.Last);
    }
}

TEST_F(TColorListTest, SelectedFollowsTheListedColour) {
    TColorListBox* List = Add<TColorListBox>(0, 0, 150, 100);
    TColorBox* Box = Add<TColorBox>(0, 110, 150, 22);
    Show();
    // The two classes each have their own SetSelected and GetSelected, so the lambdas pick the
    // right one by dynamic_cast. A colour that is not listed reads back as clBlack.
    for (auto* Control : std::initializer_list<TWinControl*>{List, Box}) {
        SCOPED_TRACE(Control->ClassName());
        auto Select = [&](TColor C) {
            if (auto* L = dynamic_cast<TColorListBox*>(Control))
                L->SetSelected(C);
            else
                static_cast<TColorBox*>(Control)->SetSelected(C);
        };
        auto Selected = [&] {
            if (auto* L = dynamic_cast<TColorListBox*>(Control))
                return L->GetSelected();
            return static_cast<TColorBox*>(Control)->GetSelected();
        };
        Select(clSkyBlue);
        EXPECT_EQ(Selected(), clSkyBlue);
        Select(TColor(0x123456)); // not listed
        EXPECT_EQ(Selected(), clBlack);
    }
    List->SetSelected(clRed);
    // Changing the style rebuilds the list yet keeps red, which the new style still lists. With
    // pretty names its caption is "Red".
    List->SetStyle({cbStandardColors, cbPrettyNames});
    EXPECT_EQ(List->GetSelected(), clRed) << "a new style keeps a colour it still lists";
    EXPECT_EQ(List->GetColorNames(List->GetItemIndex()), "Red");
}

} // namespace stdtest
