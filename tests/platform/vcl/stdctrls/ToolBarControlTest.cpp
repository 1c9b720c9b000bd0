// tests/platform/vcl/stdctrls/ToolBarControlTest.cpp
// The tool bar window: layout, the drop-down arrow part, clicks, checks and notices, hot tracking,
// button records; TToolBar's buttons, events and drop-down menus.
#include "BarsTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ToolBarControl.h"
#include "platform/win/backends/HeadlessBackend.h"

using namespace vcl;
using namespace barstest;

namespace {

TBBUTTON Button(int ACommand, win::BYTE AStyle, int AImage = 0, const char* AText = nullptr) {
    TBBUTTON B;
    B.idCommand = ACommand;
    B.iBitmap = AImage;
    B.fsStyle = AStyle;
    B.fsState = TBSTATE_ENABLED;
    B.iString = reinterpret_cast<win::LONG_PTR>(AText);
    return B;
}

// button, button, separator, drop-down, check: ids equal indexes.
win::HWND MakeBar(TRecordingParent& AParent, win::DWORD AStyle = TBSTYLE_FLAT, bool AArrows = true) {
    const win::HWND Bar = AParent.Child(ToolBarClassName, AStyle, 0, 0, 300, 26);
    if (AArrows)
        win::SendMessage(Bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    const TBBUTTON Buttons[] = {Button(0, BTNS_BUTTON), Button(1, BTNS_BUTTON), Button(2, BTNS_SEP),
                                Button(3, BTNS_DROPDOWN), Button(4, BTNS_CHECK)};
    win::SendMessage(Bar, TB_ADDBUTTONS, 5, reinterpret_cast<win::LPARAM>(Buttons));
    return Bar;
}

win::RECT ItemRect(win::HWND Bar, int AIndex) {
    win::RECT R{};
    win::SendMessage(Bar, TB_GETITEMRECT, win::WPARAM(AIndex), reinterpret_cast<win::LPARAM>(&R));
    return R;
}

std::string Str(const win::RECT& R) {
    return std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) + "," +
           std::to_string(R.bottom);
}

TEST(ToolBarControl, LaysButtonsOutLeftToRightWithTheArrowPartOnDropDowns) {
    TRecordingParent Parent;
    const win::HWND Bar = MakeBar(Parent);
    const char* Expected[] = {"0,0,23,22", "23,0,46,22", "46,0,54,22", "54,0,92,22", "92,0,115,22"};
    for (int I = 0; I < 5; ++I)
        EXPECT_EQ(Str(ItemRect(Bar, I)), Expected[I]) << I;
    win::RECT Drop{};
    EXPECT_TRUE(win::SendMessage(Bar, TB_GETITEMDROPDOWNRECT, 3, reinterpret_cast<win::LPARAM>(&Drop)));
    EXPECT_EQ(Str(Drop), "77,0,92,22");
    EXPECT_FALSE(win::SendMessage(Bar, TB_GETITEMDROPDOWNRECT, 0, reinterpret_cast<win::LPARAM>(&Drop)));
    EXPECT_FALSE(win::SendMessage(Bar, TB_GETITEMDROPDOWNRECT, 9, reinterpret_cast<win::LPARAM>(&Drop)));
}

TEST(ToolBarControl, WithoutDrawnArrowsADropDownIsAPlainButtonWide) {
    TRecordingParent Parent;
    const win::HWND Bar = MakeBar(Parent, TBSTYLE_FLAT, false);
    EXPECT_EQ(Str(ItemRect(Bar, 3)), "54,0,77,22");
    win::RECT Drop{};
    EXPECT_FALSE(win::SendMessage(Bar, TB_GETITEMDROPDOWNRECT, 3, reinterpret_cast<win::LPARAM>(&Drop)));
}

TEST(ToolBarControl, WrapStateOrAWrapableOverflowStartsARow) {
    struct Case {
        win::DWORD Style;
        int Width;
        int WrapAfter; // -1: none
        const char* Third;
        int Rows;
    } const Cases[] = {
        {0, 300, -1, "46,0,54,22", 1},
        {0, 300, 1, "0,22,8,44", 2},
        {TBSTYLE_WRAPABLE, 60, -1, "46,0,54,22", 3},
        {TBSTYLE_WRAPABLE, 50, -1, "0,22,8,44", 3},
        {0, 50, -1, "46,0,54,22", 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << C.Style << " width " << C.Width << " wrap after " << C.WrapAfter);
        TRecordingParent Parent;
        const win::HWND Bar = MakeBar(Parent, C.Style);
        win::SetWindowPos(Bar, nullptr, 0, 0, C.Width, 66, win::SWP_NOMOVE | win::SWP_NOZORDER);
        if (C.WrapAfter >= 0)
            win::SendMessage(Bar, TB_SETSTATE, win::WPARAM(C.WrapAfter), TBSTATE_ENABLED | TBSTATE_WRAP);
        EXPECT_EQ(Str(ItemRect(Bar, 2)), C.Third);
        EXPECT_EQ(win::SendMessage(Bar, TB_GETROWS, 0, 0), C.Rows);
    }
}

TEST(ToolBarControl, ArrowPartAsksForTheMenuAndTheMainPartClicks) {
    TRecordingParent Parent;
    const win::HWND Bar = MakeBar(Parent);
    Press(Bar, 85, 10); // the arrow part, 77..92
    Release(Bar, 85, 10);
    Press(Bar, 60, 10); // the main part
    EXPECT_TRUE(win::SendMessage(Bar, TB_ISBUTTONPRESSED, 3, 0) == 0); // pressed is the drawing's, not the state's
    Release(Bar, 60, 10);
    Press(Bar, 10, 10); // released outside: nothing
    Release(Bar, 10, 40);
    Press(Bar, 50, 10); // a separator does nothing
    Release(Bar, 50, 10);
    const std::vector<std::string> Expected = {"0 NOTIFY TBN_DROPDOWN 3", "0 COMMAND 3 0"};
    EXPECT_EQ(Parent.Log, Expected);
    EXPECT_EQ(win::GetCapture(), nullptr);
}

TEST(ToolBarControl, WholeDropDownAsksForTheMenuFromAnywhere) {
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ToolBarClassName, TBSTYLE_FLAT, 0, 0, 300, 26);
    const TBBUTTON Whole = Button(7, BTNS_WHOLEDROPDOWN);
    win::SendMessage(Bar, TB_ADDBUTTONS, 1, reinterpret_cast<win::LPARAM>(&Whole));
    EXPECT_EQ(Str(ItemRect(Bar, 0)), "0,0,38,22");
    win::RECT Drop{};
    EXPECT_FALSE(win::SendMessage(Bar, TB_GETITEMDROPDOWNRECT, 0, reinterpret_cast<win::LPARAM>(&Drop)));
    Press(Bar, 5, 10);
    Release(Bar, 5, 10);
    const std::vector<std::string> Expected = {"0 NOTIFY TBN_DROPDOWN 7"};
    EXPECT_EQ(Parent.Log, Expected);
}

TEST(ToolBarControl, CheckButtonsToggleAndACheckGroupKeepsOne) {
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ToolBarClassName, TBSTYLE_FLAT, 0, 0, 300, 26);
    const TBBUTTON Buttons[] = {Button(10, BTNS_CHECK), Button(11, BTNS_CHECKGROUP), Button(12, BTNS_CHECKGROUP),
                                Button(13, BTNS_CHECKGROUP)};
    win::SendMessage(Bar, TB_ADDBUTTONS, 4, reinterpret_cast<win::LPARAM>(Buttons));
    auto Checked = [&] {
        std::string S;
        for (int Id = 10; Id <= 13; ++Id)
            S += win::SendMessage(Bar, TB_ISBUTTONCHECKED, win::WPARAM(Id), 0) ? '1' : '0';
        return S;
    };
    auto ClickAt = [&](int X) {
        Press(Bar, X, 10);
        Release(Bar, X, 10);
    };
    ClickAt(10);
    EXPECT_EQ(Checked(), "1000");
    ClickAt(10);
    EXPECT_EQ(Checked(), "0000");
    ClickAt(30);
    EXPECT_EQ(Checked(), "0100");
    ClickAt(80);
    EXPECT_EQ(Checked(), "0001");
    ClickAt(80); // a checked group button stays checked
    EXPECT_EQ(Checked(), "0001");
    EXPECT_EQ(Parent.Log.size(), 5u);
}

TEST(ToolBarControl, HotItemFollowsThePointerOverEnabledButtons) {
    TRecordingParent Parent;
    const win::HWND Bar = MakeBar(Parent);
    win::SendMessage(Bar, TB_ENABLEBUTTON, 1, win::FALSE);
    const std::pair<int, int> Cases[] = {{10, 0}, {30, -1}, {50, -1}, {100, 4}, {200, -1}};
    for (const auto& [X, Hot] : Cases) {
        MoveTo(Bar, X, 10);
        EXPECT_EQ(win::SendMessage(Bar, TB_GETHOTITEM, 0, 0), Hot) << "x " << X;
    }
    MoveTo(Bar, 10, 10);
    MoveTo(Parent.Handle(), 10, 200);
    EXPECT_EQ(win::SendMessage(Bar, TB_GETHOTITEM, 0, 0), -1);
}

TEST(ToolBarControl, ButtonRecordsComeBackWithTheirTextCutAtAWholeCodePoint) {
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ToolBarClassName, TBSTYLE_FLAT, 0, 0, 300, 26);
    const TBBUTTON B = Button(5, BTNS_CHECK, 2, "\xC3\xA9t\xC3\xA9"); // 3 code points, 5 bytes
    win::SendMessage(Bar, TB_ADDBUTTONS, 1, reinterpret_cast<win::LPARAM>(&B));
    TBBUTTONINFO Info;
    char Text[5];
    Info.dwMask = TBIF_TEXT | TBIF_IMAGE | TBIF_STYLE | TBIF_COMMAND;
    Info.pszText = Text;
    Info.cchText = sizeof Text; // room for 4 bytes: the second é does not fit whole
    EXPECT_EQ(win::SendMessage(Bar, TB_GETBUTTONINFO, 5, reinterpret_cast<win::LPARAM>(&Info)), 0);
    EXPECT_STREQ(Text, "\xC3\xA9t");
    EXPECT_EQ(Info.iImage, 2);
    EXPECT_EQ(Info.fsStyle, BTNS_CHECK);
    EXPECT_EQ(win::SendMessage(Bar, TB_GETBUTTONTEXT, 5, 0), 5);
    EXPECT_EQ(win::SendMessage(Bar, TB_GETBUTTONINFO, 6, reinterpret_cast<win::LPARAM>(&Info)), -1);
    EXPECT_EQ(win::SendMessage(Bar, TB_COMMANDTOINDEX, 5, 0), 0);
    TBBUTTON Back;
    EXPECT_TRUE(win::SendMessage(Bar, TB_GETBUTTON, 0, reinterpret_cast<win::LPARAM>(&Back)));
    EXPECT_EQ(Back.idCommand, 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(Back.iString), "\xC3\xA9t\xC3\xA9");
}

// --- TToolBar -----------------------------------------------------------------------------------

struct TBarSink : rtl::TObject {
    std::vector<std::string> Events;
    TToolBar* BarToFree = nullptr;
    void ButtonClick(rtl::TObject* Sender) {
        Events.push_back("click " + std::to_string(static_cast<TToolButton*>(Sender)->GetIndex()));
    }
    void MenuPopup(rtl::TObject*) {
        Events.push_back("popup");
        win::GetHeadlessBackend()->PressKey(win::VK_DOWN);
        win::GetHeadlessBackend()->PressKey(win::VK_RETURN);
    }
    void ItemClick(rtl::TObject*) {
        Events.push_back("item");
        if (BarToFree)
            BarToFree->Free();
    }
};

class ToolBarTest : public testing::Test {
protected:
    ToolBarTest() {
        Bar->SetParent(Form);
        const TToolButtonStyle Styles[] = {tbsButton, tbsButton, tbsSeparator, tbsDropDown, tbsCheck};
        for (TToolButtonStyle Style : Styles) {
            auto* B = rtl::Create<TToolButton>(Form);
            B->SetStyle(Style);
            B->SetParent(Bar);
            B->OnClick = rtl::TNotifyEvent::Make<&TBarSink::ButtonClick>(&Sink);
        }
        Pump();
    }
    ~ToolBarTest() override {
        Form->Free();
        Pump();
    }

    vcl::TForm* Form = MakeForm();
    TToolBar* Bar = rtl::Create<TToolBar>(Form);
    TBarSink Sink;
};

TEST_F(ToolBarTest, ButtonsSitOnTheWindowsButtonsWithTheirIndexAsId) {
    ASSERT_EQ(Bar->GetButtonCount(), 5);
    EXPECT_EQ(win::SendMessage(Bar->GetHandle(), TB_BUTTONCOUNT, 0, 0), 5);
    const int Lefts[] = {0, 23, 46, 54, 92};
    for (int I = 0; I < 5; ++I) {
        EXPECT_EQ(Bar->GetButton(I)->GetLeft(), Lefts[I]) << I;
        EXPECT_EQ(win::SendMessage(Bar->GetHandle(), TB_COMMANDTOINDEX, win::WPARAM(I), 0), I);
    }
    Bar->GetButton(1)->SetVisible(false);
    EXPECT_EQ(Bar->GetButton(3)->GetLeft(), 31);
    EXPECT_THROW(Bar->GetButton(5), rtl::EListError);
    Bar->GetButton(0)->Free();
    EXPECT_EQ(Bar->GetButtonCount(), 4);
    EXPECT_EQ(win::SendMessage(Bar->GetHandle(), TB_BUTTONCOUNT, 0, 0), 4);
}

TEST_F(ToolBarTest, ClicksReachTheButtonsAndCheckButtonsTrackDown) {
    const win::HWND Wnd = Bar->GetHandle();
    Press(Wnd, 30, 10);
    Release(Wnd, 30, 10);
    Press(Wnd, 100, 10);
    Release(Wnd, 100, 10);
    EXPECT_TRUE(Bar->GetButton(4)->GetDown());
    Bar->GetButton(4)->SetDown(false);
    EXPECT_FALSE(win::SendMessage(Wnd, TB_ISBUTTONCHECKED, 4, 0));
    const std::vector<std::string> Expected = {"click 1", "click 4"};
    EXPECT_EQ(Sink.Events, Expected);
}

TEST_F(ToolBarTest, ArrowPartPopsTheDropdownMenuAndAnItemMayFreeTheBar) {
    auto* Menu = rtl::Create<TPopupMenu>(Form);
    auto* Item = rtl::Create<TMenuItem>(Menu);
    Item->SetCaption("Free the bar");
    Item->OnClick = rtl::TNotifyEvent::Make<&TBarSink::ItemClick>(&Sink);
    Menu->GetItems()->Add(Item);
    Menu->OnPopup = rtl::TNotifyEvent::Make<&TBarSink::MenuPopup>(&Sink);
    Bar->GetButton(3)->SetDropdownMenu(Menu);
    Sink.BarToFree = Bar;
    const win::HWND Wnd = Bar->GetHandle();
    Press(Wnd, 85, 10);
    Release(Wnd, 85, 10);
    const std::vector<std::string> Expected = {"popup", "item"};
    EXPECT_EQ(Sink.Events, Expected);
    EXPECT_FALSE(win::IsWindow(Wnd));
    EXPECT_FALSE(Menu->IsPoppedUp());
    EXPECT_EQ(win::GetCapture(), nullptr);
}

TEST_F(ToolBarTest, EdgeBordersAndBorderWidthFrameTheClient) {
    struct Case {
        TEdgeBorders Edges;
        int BorderWidth;
        int Left, Top, Right, Bottom; // client insets
    } const Cases[] = {
        {TEdgeBorders{ebTop}, 0, 0, 2, 0, 0},
        {TEdgeBorders{ebLeft, ebTop, ebRight, ebBottom}, 0, 2, 2, 2, 2},
        {TEdgeBorders{}, 3, 3, 3, 3, 3},
        {TEdgeBorders{ebBottom}, 1, 1, 1, 1, 3},
    };
    Bar->SetAlign(alNone);
    Bar->SetBounds(0, 0, 200, 40);
    for (const auto& C : Cases) {
        Bar->SetEdgeBorders(C.Edges);
        Bar->SetBorderWidth(C.BorderWidth);
        const TRect Client = Bar->GetClientRect();
        const TPoint Origin = Bar->ScreenToClient(Bar->ClientToScreen(TPoint(0, 0)));
        win::RECT Window;
        win::GetWindowRect(Bar->GetHandle(), &Window);
        const TPoint Screen = Bar->ClientToScreen(TPoint(0, 0));
        EXPECT_EQ(Screen.X - Window.left, C.Left);
        EXPECT_EQ(Screen.Y - Window.top, C.Top);
        EXPECT_EQ(Client.Width(), 200 - C.Left - C.Right);
        EXPECT_EQ(Client.Height(), 40 - C.Top - C.Bottom);
        EXPECT_EQ(Origin.X, 0);
    }
}

} // namespace
