// tests/platform/vcl/stdctrls/MultiColumnListBoxTest.cpp
// Multi-column list boxes: items down columns of whole rows, scrolling by columns, keys across
// columns, clicks, painting only the columns shown, and Columns on TListBox. Drags and the wheel
// are in ListBoxTest, beside the one-column cases.
#include "StdCtrlsTestSupport.h"

#include "platform/vcl/ListBoxControl.h"
#include "platform/win/ScrollBars.h"

#include <algorithm>

namespace stdtest {

using namespace vcl;

namespace {

// 120 x 100 with a client edge, two columns: the client is 116 wide, so each column 58; the 30
// items need 5 columns, the horizontal bar shows and leaves 79 pixels: 6 rows of 13 a column, and
// the last top index is that of column 3 (18).
class TMultiColumnTest : public StdCtrlsFixture {
protected:
    TListBox* MakeList(int AItems = 30, TListBoxStyle AStyle = lbStandard) {
        TListBox* List = Add<TListBox>(0, 0, 120, 100);
        List->SetStyle(AStyle);
        List->SetItemHeight(13); // as the font's rows, for the owner-drawn list too
        List->SetColumns(2);
        for (int I = 0; I < AItems; ++I)
            List->GetItems()->Add("Item " + std::to_string(I));
        Show();
        return List;
    }
    // left, top, right, bottom
    static std::vector<int> ItemRect(win::HWND W, int AIndex) {
        win::RECT R{};
        win::SendMessage(W, LB_GETITEMRECT, win::WPARAM(AIndex), reinterpret_cast<win::LPARAM>(&R));
        return {int(R.left), int(R.top), int(R.right), int(R.bottom)};
    }
    int Changes() const {
        const std::vector<std::string> Names = Form->Names();
        return int(std::count(Names.begin(), Names.end(), "LBN_SELCHANGE"));
    }
};

} // namespace

TEST_F(TMultiColumnTest, ItemsRunDownWholeRowsThenIntoTheNextColumn) {
    TListBox* List = MakeList();
    const win::HWND W = List->GetHandle();
    win::RECT Client;
    win::GetClientRect(W, &Client);
    EXPECT_EQ(Client.right, 116) << "no vertical bar";
    EXPECT_EQ(Client.bottom, 79) << "the horizontal bar shows";
    const win::DWORD Style = win::DWORD(win::GetWindowLong(W, win::GWL_STYLE));
    EXPECT_TRUE(Style & win::WS_HSCROLL);
    EXPECT_FALSE(Style & win::WS_VSCROLL);

    struct TRectCase {
        int Index;
        std::vector<int> Expected;
    };
    const TRectCase Rects[] = {
        {0, {0, 0, 58, 13}},
        {5, {0, 65, 58, 78}},
        {6, {58, 0, 116, 13}},
        {13, {116, 13, 174, 26}}, // beyond the client, in the third column
    };
    for (const TRectCase& C : Rects)
        EXPECT_EQ(ItemRect(W, C.Index), C.Expected) << "item " << C.Index;

    struct TPointCase {
        int X, Y;
        win::LRESULT Expected;
    };
    const TPointCase Points[] = {
        {60, 14, 7},
        {100, 60, 10},
        {5, 78, win::LRESULT(win::MAKELONG(5, 1))}, // the part row under the last whole one
        {5, -3, win::LRESULT(win::MAKELONG(0, 1))},
    };
    for (const TPointCase& C : Points)
        EXPECT_EQ(win::SendMessage(W, LB_ITEMFROMPOINT, 0, win::MAKELPARAM(C.X, C.Y)), C.Expected)
            << C.X << "," << C.Y;

    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    ASSERT_TRUE(win::GetScrollInfo(W, win::SB_HORZ, &Info));
    EXPECT_EQ(Info.nMin, 0);
    EXPECT_EQ(Info.nMax, 4);
    EXPECT_EQ(Info.nPage, 2u);
    EXPECT_EQ(Info.nPos, 0);

    // The top index is always a column's first item, and stops with the last column at the right.
    EXPECT_EQ(win::SendMessage(W, LB_SETTOPINDEX, 8, 0), LB_OKAY);
    EXPECT_EQ(List->GetTopIndex(), 6);
    win::SendMessage(W, LB_SETTOPINDEX, 29, 0);
    EXPECT_EQ(List->GetTopIndex(), 18);
    EXPECT_EQ(win::SendMessage(W, LB_SETTOPINDEX, win::WPARAM(-1), 0), LB_ERR);
    Info.fMask = win::SIF_POS;
    win::GetScrollInfo(W, win::SB_HORZ, &Info);
    EXPECT_EQ(Info.nPos, 3);
    EXPECT_EQ(win::SendMessage(W, LB_ITEMFROMPOINT, 0, win::MAKELPARAM(60, 70)), 29);
}

TEST_F(TMultiColumnTest, ScrollsByColumns) {
    struct TCase {
        const char* Name;
        win::UINT Msg;
        int Code, Thumb, From, Expected;
    };
    const TCase Cases[] = {
        {"line right", win::WM_HSCROLL, win::SB_LINEDOWN, 0, 0, 6},
        {"line left", win::WM_HSCROLL, win::SB_LINEUP, 0, 12, 6},
        {"line left at the start", win::WM_HSCROLL, win::SB_LINEUP, 0, 0, 0},
        {"page right: two columns", win::WM_HSCROLL, win::SB_PAGEDOWN, 0, 0, 12},
        {"page right near the end", win::WM_HSCROLL, win::SB_PAGEDOWN, 0, 12, 18},
        {"thumb to column 1", win::WM_HSCROLL, win::SB_THUMBPOSITION, 1, 18, 6},
        {"thumb tracking", win::WM_HSCROLL, win::SB_THUMBTRACK, 2, 0, 12},
        {"end", win::WM_HSCROLL, win::SB_BOTTOM, 0, 0, 18},
        {"home", win::WM_HSCROLL, win::SB_TOP, 0, 18, 0},
        {"the vertical bar's messages do nothing", win::WM_VSCROLL, win::SB_LINEDOWN, 0, 0, 0},
    };
    TListBox* List = MakeList();
    const win::HWND W = List->GetHandle();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        win::SendMessage(W, LB_SETTOPINDEX, win::WPARAM(C.From), 0);
        ASSERT_EQ(List->GetTopIndex(), C.From);
        win::SendMessage(W, C.Msg, win::MAKEWPARAM(win::WORD(C.Code), win::WORD(C.Thumb)), 0);
        EXPECT_EQ(List->GetTopIndex(), C.Expected);
    }
}

TEST_F(TMultiColumnTest, KeysMoveAcrossColumnsAndBringTheItemIntoView) {
    struct TCase {
        int From, Key, Expected, Top;
    };
    const TCase Cases[] = {
        {0, win::VK_RIGHT, 6, 0},    {6, win::VK_RIGHT, 12, 6}, // into the third column: the view follows
        {12, win::VK_LEFT, 6, 6},                               // still shown
        {27, win::VK_RIGHT, 29, 18},                            // no column to the right: the last item
        {3, win::VK_LEFT, 0, 0},                                // none to the left: the first
        {7, win::VK_DOWN, 8, 0}, // Up and Down stay item by item, through the column's end
        {11, win::VK_DOWN, 12, 6},   {0, win::VK_NEXT, 12, 6}, // a page is the columns shown
        {29, win::VK_PRIOR, 17, 12}, {0, win::VK_END, 29, 18},
    };
    TListBox* List = MakeList();
    List->SetFocus();
    Pump();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "from " << C.From << " key " << C.Key);
        List->SetItemIndex(C.From);
        Form->Notices.clear();
        Key(C.Key);
        EXPECT_EQ(List->GetItemIndex(), C.Expected);
        EXPECT_EQ(List->GetTopIndex(), C.Top);
        EXPECT_EQ(Changes(), 1);
    }
}

TEST_F(TMultiColumnTest, PaintsOnlyTheColumnsAndRowsShown) {
    TListBox* List = MakeList(30, lbOwnerDrawFixed);
    const win::HWND W = List->GetHandle();
    struct TCase {
        const char* Name;
        win::RECT Invalid;
        int Painted;
    };
    const TCase Cases[] = {
        {"all", {0, 0, 116, 79}, 12},
        {"two rows of the second column", {60, 0, 70, 20}, 2},
        {"the part row under the items", {0, 78, 116, 79}, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Pump();
        ResetListBoxWork(W);
        win::InvalidateRect(W, &C.Invalid, win::TRUE);
        win::UpdateWindow(W);
        EXPECT_EQ(GetListBoxWork(W).PaintedItems, C.Painted);
    }

    // The selection shows where its item lies: item 7 is the second row of the second column.
    List->SetStyle(lbStandard);
    List->SetItemIndex(7);
    Pump();
    const win::TPixelImage Shot = vcltest::GrabWindow(Form->GetHandle());
    auto Pixel = [&](int X, int Y) { return Shot.Pixel(2 + X, 2 + Y) & 0xFFFFFF; }; // client at (2, 2)
    EXPECT_EQ(Pixel(110, 13 + 6), Rgb(clHighlight));
    EXPECT_EQ(Pixel(59, 13 + 1), Rgb(clHighlight));
    EXPECT_NE(Pixel(56, 13 + 6), Rgb(clHighlight)) << "item 1, first column";
    EXPECT_NE(Pixel(110, 6), Rgb(clHighlight)) << "item 6";
}

TEST_F(TMultiColumnTest, ClicksSelectAcrossColumns) {
    TListBox* List = MakeList();
    ClickAt(List, 60, 30); // second column, third row
    EXPECT_EQ(List->GetItemIndex(), 8);
    ClickAt(List, 60, 78); // the part row: no item
    EXPECT_EQ(List->GetItemIndex(), 8);
}

TEST_F(TMultiColumnTest, ColumnsSetTheColumnWidthFromTheClientAndKeepTheItems) {
    TListBox* List = MakeList();
    List->SetItemIndex(20);
    List->SetColumns(3); // a new window
    const win::HWND W = List->GetHandle();
    EXPECT_EQ(List->GetCount(), 30);
    EXPECT_EQ(List->GetItemIndex(), 20);
    EXPECT_EQ(ItemRect(W, 6)[0] - ItemRect(W, 0)[0], 38) << "116 / 3";

    List->SetWidth(184); // client 180: 60 a column
    Pump();
    EXPECT_EQ(ItemRect(W, 6)[0] - ItemRect(W, 0)[0], 60);

    List->SetColumns(0); // back to one column that scrolls by rows
    const win::HWND One = List->GetHandle();
    EXPECT_FALSE(win::GetWindowLong(One, win::GWL_STYLE) & win::WS_HSCROLL);
    EXPECT_TRUE(win::GetWindowLong(One, win::GWL_STYLE) & win::WS_VSCROLL);
    EXPECT_EQ(ItemRect(One, 1)[1] - ItemRect(One, 0)[1], 13);
    EXPECT_EQ(ItemRect(One, 1)[0], 0);
    EXPECT_EQ(ItemRect(One, 1)[2], 163); // 184 less the edges and the vertical bar
}

} // namespace stdtest
