// tests/platform/vcl/stdctrls/ComboBoxExTest.cpp
// The extended combo box: inner combo, messages in and notices out, item layout with indents.
#include "StdCtrlsTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ComboBoxExControl.h"
#include "platform/vcl/ImageLists.h"

namespace stdtest {

using namespace vcl;

namespace {

class TComboExTest : public StdCtrlsFixture {
protected:
    // The image list holds one red 16 x 16 image. Every item "Wg0" to "Wg2" uses image 0 and the
    // given indent, and the form owns the image list.
    TComboBoxEx* MakeCombo(TComboBoxExStyle AStyle, int AIndent) {
        Images = rtl::Create<TImageList>(Form);
        TBitmap Red;
        Red.SetSize(16, 16);
        Red.GetCanvas()->GetBrush()->SetColor(clRed);
        Red.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
        Images->Add(&Red, nullptr);
        TComboBoxEx* Combo = Add<TComboBoxEx>(10, 10, 150, 22);
        Combo->SetStyle(AStyle);
        Combo->SetImages(Images);
        for (int I = 0; I < 3; ++I)
            Combo->GetItemsEx()->AddItem("Wg" + std::to_string(I), 0, 0, -1, AIndent, nullptr);
        Show();
        return Combo;
    }
    TImageList* Images = nullptr;
};

} // namespace

TEST_F(TComboExTest, AnInnerComboCarriesTheItemsAndItsNoticesLeaveOutside) {
    TComboBoxEx* Combo = MakeCombo(csExDropDownList, 0);
    const win::HWND Outer = Combo->GetHandle(), Inner = Combo->GetComboHandle();
    ASSERT_NE(Inner, nullptr);
    EXPECT_EQ(win::GetParent(Inner), Outer);
    // CBEM_GETEDITCONTROL answers 0 for a drop-down list and nonzero for the editable style
    // checked at the end.
    EXPECT_EQ(win::SendMessage(Outer, CBEM_GETEDITCONTROL, 0, 0), 0) << "a drop-down list has no edit";
    EXPECT_EQ(win::SendMessage(Outer, CB_GETCOUNT, 0, 0), 3) << "CB_* pass inward";
    EXPECT_EQ(win::SendMessage(Inner, CB_GETCOUNT, 0, 0), 3);
    Combo->SetItemIndex(2);
    EXPECT_EQ(win::SendMessage(Inner, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Combo->GetText(), "Wg2");

    Combo->SetFocus();
    Pump();
    Form->Notices.clear();
    // From item 2, Up selects item 1, and exactly one CBN_ notice, CBN_SELCHANGE, reaches the form
    // through the outer window.
    Key(win::VK_UP);
    ASSERT_EQ(Form->Names("CBN_"), (std::vector<std::string>{"CBN_SELCHANGE"}));
    EXPECT_EQ(Combo->GetItemIndex(), 1);

    TComboBoxEx* Editable = MakeCombo(csExDropDown, 0);
    EXPECT_NE(win::SendMessage(Editable->GetHandle(), CBEM_GETEDITCONTROL, 0, 0), 0);
}

TEST_F(TComboExTest, TheOuterWindowHearsNothingOfTheInnerCombosMaking) {
    TComboBoxEx* Combo = MakeCombo(csExDropDown, 0);
    Form->Notices.clear();
    // Recreated while the form watches: the outer window is announced, its inner combo is not.
    std::vector<std::string> Seen;
    // Counts each child-creation notice while the style change recreates the control. Only one,
    // from the outer handle, may arrive.
    Form->OnNotice = [&](const TNotice& N, win::HWND Sender) {
        if (N.Name == "WM_PARENTNOTIFY create")
            Seen.push_back(Sender == Combo->GetHandle() ? "outer" : "other");
    };
    Combo->SetStyle(csExDropDownList);
    EXPECT_EQ(Seen, (std::vector<std::string>{"outer"}));
    const win::HWND Inner = Combo->GetComboHandle();
    // The inner combo carries WS_EX_NOPARENTNOTIFY, which is why its own creation is not
    // announced.
    EXPECT_TRUE(win::GetWindowLong(Inner, win::GWL_EXSTYLE) & win::WS_EX_NOPARENTNOTIFY);
}

TEST_F(TComboExTest, ItemsStartAtTheirIndentWithTheImageThenTheCaption) {
    struct TCase {
        int Indent;
        int ImageX;
    };
    // The image starts at 5 + 10 * indent: indent 2 gives 25.
    const TCase Cases[] = {{0, 5}, {1, 15}, {2, 25}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "indent " << C.Indent);
        TComboBoxEx* Combo = MakeCombo(csExDropDownList, C.Indent);
        // A press near the right edge of the 150-px combo must open its list.
        ClickAt(Combo, 140, 10);
        ASSERT_TRUE(Combo->GetDroppedDown());
        COMBOBOXINFO Info;
        win::SendMessage(Combo->GetComboHandle(), CB_GETCOMBOBOXINFO, 0,
                         reinterpret_cast<win::LPARAM>(&Info));
        win::POINT Origin{0, 0};
        win::ClientToScreen(Info.hwndList, &Origin);
        Pump();
        const win::TPixelImage Screen = Headless().GrabScreen();
        // Row 10 is the middle of item 0 in the dropped list, which starts 1 px down with 18-px
        // items.
        const int Row = 1 + 18 / 2; // item 0's middle (items are the 16-px image + 2)
        auto At = [&](int X) { return Screen.Rgb(Origin.x + X, Origin.y + Row); };
        int FirstRed = -1;
        for (int X = 0; X < 60 && FirstRed < 0; ++X)
            if (At(X) == Rgb(clRed))
                FirstRed = X;
        EXPECT_EQ(FirstRed, C.ImageX);
        // The image is 16 px wide: red from ImageX through ImageX + 15 and not at ImageX + 16.
        EXPECT_EQ(At(C.ImageX + 15), Rgb(clRed));
        EXPECT_NE(At(C.ImageX + 16), Rgb(clRed));
        // The caption is drawn from 5 px after the image; nothing before that but background.
        int FirstInk = -1;
        for (int Y = 0; Y < 18 && FirstInk < 0; ++Y)
            for (int X = C.ImageX + 16; X < C.ImageX + 40; ++X)
                if (Screen.Rgb(Origin.x + X, Origin.y + Y) != Rgb(clWindow) &&
                    Screen.Rgb(Origin.x + X, Origin.y + Y) != Rgb(clHighlight)) {
                    FirstInk = FirstInk < 0 ? X : std::min(FirstInk, X);
                }
        EXPECT_GE(FirstInk, C.ImageX + 21);
        EXPECT_LE(FirstInk, C.ImageX + 23);
        // Escape closes the dropped list before the combo is deleted for the next case.
        Key(win::VK_ESCAPE);
        delete Combo;
    }
}

} // namespace stdtest
