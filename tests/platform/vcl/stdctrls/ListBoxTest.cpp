// tests/platform/vcl/stdctrls/ListBoxTest.cpp
// The list box window and TListBox: geometry, scrolling, selection, keys, owner drawing, batches.
#include "StdCtrlsTestSupport.h"

#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/vcl/ListBoxControl.h"
#include "platform/win/ScrollBars.h"

#include <algorithm>
#include <cstdio>

namespace stdtest {

using namespace vcl;

namespace {

// Tests a list box window and the TListBox wrapper over it: each test puts a list on the fixture's
// form, shows it, drives it through window messages, simulated keys, mouse moves and clock ticks,
// and then checks scroll info, the top index, the selection, paint counters and the notices the
// form has logged. MakeList, Changes and Selection are helpers that the tests share. Changes
// counts everything in Form->Notices, so a test clears that log just before the step it measures.
// Tests that loop over cases free each list and pump messages before building the next one, so
// every case starts on an empty form.
class TListBoxTest : public StdCtrlsFixture {
protected:
    // Items are added before Show. The default 120 x 100 size leaves seven whole 13-pixel rows,
    // and the page, top-index and key numbers in the tests below are based on that.
    TListBox* MakeList(int AItems, int W = 120, int H = 100) {
        TListBox* List = Add<TListBox>(0, 0, W, H);
        for (int I = 0; I < AItems; ++I)
            List->GetItems()->Add("Item " + std::to_string(I));
        Show();
        return List;
    }
    // Counts every LBN_SELCHANGE logged since Form->Notices was last cleared. Notices from setup
    // are included unless the test clears the log first.
    int Changes() const {
        const std::vector<std::string> Names = Form->Names();
        return int(std::count(Names.begin(), Names.end(), "LBN_SELCHANGE"));
    }
    // Asks GetSelected for each index in turn and returns the selected ones in ascending order.
    // The result is empty when nothing is selected.
    std::vector<int> Selection(TListBox* AList) {
        std::vector<int> Result;
        for (int I = 0; I < AList->GetCount(); ++I)
            if (AList->GetSelected(I))
                Result.push_back(I);
        return Result;
    }
};

} // namespace

TEST_F(TListBoxTest, ScrollInfoAndTopIndexFollowWholeRows) {
    TListBox* List = MakeList(100);
    const win::HWND W = List->GetHandle();
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    ASSERT_TRUE(win::GetScrollInfo(W, win::SB_VERT, &Info));
    EXPECT_EQ(Info.nMin, 0);
    // The range runs from 0 to the item count minus one, so 100 items give 0..99.
    EXPECT_EQ(Info.nMax, 99);
    EXPECT_EQ(Info.nPage, 7u); // (100 - 4) div 13
    EXPECT_EQ(Info.nPos, 0);
    win::RECT Client;
    win::GetClientRect(W, &Client);
    EXPECT_EQ(Client.right, 99); // 120 - 2 x 2 edge - 17 bar

    // Asking for top index 98 is clamped so that the last page stays full: 100 items less 7 rows
    // per page gives 93.
    EXPECT_EQ(win::SendMessage(W, LB_SETTOPINDEX, 98, 0), LB_OKAY);
    EXPECT_EQ(win::SendMessage(W, LB_GETTOPINDEX, 0, 0), 93);
    // A top index of -1 is refused with LB_ERR and leaves the earlier top index of 93 in place.
    EXPECT_EQ(win::SendMessage(W, LB_SETTOPINDEX, win::WPARAM(-1), 0), LB_ERR);
    EXPECT_EQ(win::SendMessage(W, LB_GETTOPINDEX, 0, 0), 93);
}

TEST_F(TListBoxTest, BarShowsOnlyWhileItemsOverflow) {
    // Three items fit in the seven whole rows, so the bar starts hidden. Ten items overflow them
    // and the bar shows. Clearing the list hides it again.
    TListBox* List = MakeList(3);
    const win::HWND W = List->GetHandle();
    EXPECT_FALSE(win::GetWindowLong(W, win::GWL_STYLE) & win::WS_VSCROLL);
    for (int I = 3; I < 10; ++I)
        List->GetItems()->Add("more");
    EXPECT_TRUE(win::GetWindowLong(W, win::GWL_STYLE) & win::WS_VSCROLL);
    List->GetItems()->Clear();
    EXPECT_FALSE(win::GetWindowLong(W, win::GWL_STYLE) & win::WS_VSCROLL);
}

TEST_F(TListBoxTest, ItemFromPointGivesTheNearestItem) {
    struct TCase {
        int X, Y;
        win::LRESULT Expected;
    };
    // With 13-pixel rows: y 20 lies in row 1. y 60 lies below the last row, which ends at 39, so
    // the answer is item 2 with 1 in the high word to mark the point as outside. y -4 lies above
    // the list and gives item 0, also outside.
    const TCase Cases[] = {
        {5, 20, 1},
        {5, 60, win::LRESULT(win::MAKELONG(2, 1))}, // below the last item: nearest, outside
        {5, 0, 0},
        {5, -4, win::LRESULT(win::MAKELONG(0, 1))},
    };
    TListBox* List = MakeList(3);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "y " << C.Y);
        EXPECT_EQ(win::SendMessage(List->GetHandle(), LB_ITEMFROMPOINT, 0, win::MAKELPARAM(C.X, C.Y)),
                  C.Expected);
    }
    // With the second argument true, a point outside every item gives -1. With false, the same
    // point gives the nearest item, 2.
    EXPECT_EQ(List->ItemAtPos(TPoint(5, 60), true), -1);
    EXPECT_EQ(List->ItemAtPos(TPoint(5, 60), false), 2);
}

TEST_F(TListBoxTest, OwnerDrawPaintsEachVisibleItemOnceAfterTheErase) {
    TListBox* List = Add<TListBox>(0, 0, 120, 100);
    List->SetStyle(lbOwnerDrawFixed);
    for (const char* S : {"a", "b", "c"})
        List->GetItems()->Add(S);
    Show();
    List->SetItemIndex(1);
    List->SetFocus();
    Pump();
    // The log is cleared after setup, so only the repaint forced by the next two lines is checked.
    Form->Notices.clear();
    win::InvalidateRect(List->GetHandle(), nullptr, win::TRUE);
    win::UpdateWindow(List->GetHandle());
    // The erase shows up as one WM_CTLCOLORLISTBOX. After it comes one WM_DRAWITEM per visible
    // item, in index order, and no item is drawn twice.
    ASSERT_EQ(Form->Names(),
              (std::vector<std::string>{"WM_CTLCOLORLISTBOX", "WM_DRAWITEM", "WM_DRAWITEM", "WM_DRAWITEM"}));
    const std::vector<TNotice>& N = Form->Notices;
    EXPECT_EQ(N[1].Item, 0);
    EXPECT_EQ(N[1].State, 0u);
    EXPECT_EQ(N[2].Item, 1);
    // Item 1 was made current and the list has focus, so its state carries both ODS_SELECTED and
    // ODS_FOCUS.
    EXPECT_EQ(N[2].State, ODS_SELECTED | ODS_FOCUS);
    EXPECT_EQ(N[3].Item, 2);
    for (int I = 1; I <= 3; ++I)
        EXPECT_EQ(N[size_t(I)].Action, ODA_DRAWENTIRE);

    // An empty owner-drawn list that has focus still gets one WM_DRAWITEM, with item -1 and
    // ODA_FOCUS, so that the parent can draw the focus cue.
    List->GetItems()->Clear();
    Pump();
    Form->Notices.clear();
    win::InvalidateRect(List->GetHandle(), nullptr, win::TRUE);
    win::UpdateWindow(List->GetHandle());
    ASSERT_EQ(Form->Names(), (std::vector<std::string>{"WM_CTLCOLORLISTBOX", "WM_DRAWITEM"}));
    EXPECT_EQ(Form->Notices[1].Item, -1);
    EXPECT_EQ(Form->Notices[1].Action, ODA_FOCUS);
    EXPECT_EQ(Form->Notices[1].State, ODS_FOCUS);
}

TEST_F(TListBoxTest, OnlyRowsInTheClipArePainted) {
    // 10000 items in a 200-high list, scrolled to index 5000. The pump lets that scroll's repaint
    // finish before the counters are reset.
    TListBox* List = MakeList(10000, 120, 200);
    const win::HWND W = List->GetHandle();
    win::SendMessage(W, LB_SETTOPINDEX, 5000, 0);
    Pump();
    ResetListBoxWork(W);
    // Rows 13 to 26 cover exactly the second visible row, so invalidating them paints one item and
    // not the whole visible page.
    const win::RECT Row{0, 13, 50, 26};
    win::InvalidateRect(W, &Row, win::TRUE);
    win::UpdateWindow(W);
    EXPECT_EQ(GetListBoxWork(W).PaintedItems, 1);
}

// Items paint their whole rectangles, so the erase covers only the rest of the client: whatever
// was on the screen before must be gone everywhere after a repaint.
TEST_F(TListBoxTest, ARepaintLeavesNothingOfTheOldPixels) {
    struct TCase {
        const char* Name;
        int Items, Top, Columns, ColumnWidth;
        TListBoxStyle Style;
    };
    // The cases cover a list scrolled to the end, owner drawing, an empty list, and two-column
    // lists with a short last column and a strip to the right. These are the areas where the erase
    // and the item rectangles must meet without a gap.
    const TCase Cases[] = {
        {"three items", 3, 0, 0, 0, lbStandard},
        {"scrolled to the end", 100, 98, 0, 0, lbStandard},
        {"owner-drawn", 3, 0, 0, 0, lbOwnerDrawFixed},
        {"empty", 0, 0, 0, 0, lbStandard},
        {"columns: a short last one, the part row, a strip to the right", 9, 0, 2, 50, lbStandard},
        {"columns scrolled to the end", 30, 29, 2, 0, lbOwnerDrawFixed},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TListBox* List = Add<TListBox>(0, 0, 120, 100);
        List->SetStyle(C.Style);
        List->SetItemHeight(13);
        List->SetColumns(C.Columns);
        for (int I = 0; I < C.Items; ++I)
            List->GetItems()->Add("Item " + std::to_string(I));
        Show();
        const win::HWND W = List->GetHandle();
        // LB_SETCOLUMNWIDTH is sent only when a case gives a width; zero keeps the list's default.
        if (C.ColumnWidth)
            win::SendMessage(W, LB_SETCOLUMNWIDTH, win::WPARAM(C.ColumnWidth), 0);
        List->SetTopIndex(C.Top);
        Pump();
        win::RECT Client;
        win::GetClientRect(W, &Client);
        const win::HDC DC = win::GetDC(W);
        // The client area is painted magenta directly through a DC, outside any paint cycle. After
        // that the whole list is invalidated and repainted, and any magenta pixel left over counts
        // as a failure.
        const win::HBRUSH Magenta = gdi::CreateSolidBrush(win::RGB(255, 0, 255));
        gdi::FillRect(DC, &Client, Magenta);
        gdi::DeleteObject(Magenta);
        win::ReleaseDC(W, DC);
        win::InvalidateRect(W, nullptr, win::TRUE);
        win::UpdateWindow(W);
        const win::TPixelImage Shot = vcltest::GrabWindow(Form->GetHandle());
        int Left = 0;
        // Pixels are read 2 pixels in from the grab's origin, the same edge width the scroll test
        // subtracts, and the scan covers every client pixel.
        for (int Y = 0; Y < Client.bottom; ++Y)
            for (int X = 0; X < Client.right; ++X)
                Left += (Shot.Pixel(2 + X, 2 + Y) & 0xFFFFFF) == 0xFF00FF;
        EXPECT_EQ(Left, 0);
        // Each case frees its list, so the next case's list is the only one on the form.
        List->Free();
    }
}

TEST_F(TListBoxTest, ExtendedSelectionByMouse) {
    TListBox* List = Add<TListBox>(0, 0, 120, 100);
    List->SetMultiSelect(true);
    List->SetExtendedSelect(true);
    for (int I = 0; I < 6; ++I)
        List->GetItems()->Add("Item " + std::to_string(I));
    Show();
    Form->Notices.clear();
    // With 13-pixel rows, RowY gives a point 6 pixels into a row: index 2 maps to y 32.
    auto RowY = [](int AIndex) { return AIndex * 13 + 6; };
    ClickAt(List, 10, RowY(2));
    // The extra true argument makes this click extend the selection from item 2 to item 5 as a
    // range. The next click's second flag toggles item 3 alone, which leaves 2, 4 and 5 selected.
    ClickAt(List, 10, RowY(5), true);
    EXPECT_EQ(Selection(List), (std::vector<int>{2, 3, 4, 5}));
    ClickAt(List, 10, RowY(3), false, true);
    EXPECT_EQ(Selection(List), (std::vector<int>{2, 4, 5}));
    std::vector<std::string> Changes;
    for (const std::string& N : Form->Names())
        if (N == "LBN_SELCHANGE")
            Changes.push_back(N);
    // Three clicks give three LBN_SELCHANGE notices, one for each user change.
    EXPECT_EQ(Changes.size(), 3u);

    Form->Notices.clear();
    // LB_SETSEL with wParam 1 and index 0 selects item 0 from code. No notice follows, because
    // only changes made by the user are reported.
    win::SendMessage(List->GetHandle(), LB_SETSEL, 1, 0);
    EXPECT_TRUE(List->GetSelected(0));
    EXPECT_TRUE(Form->Notices.empty());
}

TEST_F(TListBoxTest, TypeAheadSearchesByPrefixWithinASecond) {
    TListBox* List = Add<TListBox>(0, 0, 120, 100);
    for (const char* S : {"apple", "banana", "blueberry", "cherry"})
        List->GetItems()->Add(S);
    Show();
    List->SetItemIndex(0);
    List->SetFocus();
    Pump();
    // From "apple", the key 'b' moves to the first item starting with b, which is "banana".
    Key('B', U'b');
    EXPECT_EQ(List->GetItemIndex(), 1);
    Clock.Advance(500);
    // Half a second later the typed prefix becomes "bl", which finds "blueberry".
    Key('L', U'l');
    EXPECT_EQ(List->GetItemIndex(), 2);
    // After two seconds the prefix starts over. A single 'b' searches after the current item 2: it
    // passes "cherry", wraps to the top and lands on "banana".
    Clock.Advance(2000);
    Key('B', U'b');
    EXPECT_EQ(List->GetItemIndex(), 1); // one character looks after the current item and wraps
}

TEST_F(TListBoxTest, KeysPageByWholeRowsLessOneAndNotifyOnlyForTheUser) {
    TListBox* List = MakeList(100);
    List->SetItemIndex(0);
    List->SetFocus();
    Pump();
    Form->Notices.clear();
    // Page down moves by the seven whole rows less one: 0 to 6, then 6 to 12.
    Key(win::VK_NEXT);
    EXPECT_EQ(List->GetItemIndex(), 6);
    Key(win::VK_NEXT);
    EXPECT_EQ(List->GetItemIndex(), 12);
    Key(win::VK_END);
    EXPECT_EQ(List->GetItemIndex(), 99);
    // End selects item 99 and scrolls so the last page is full: the top index is 100 - 7 = 93.
    EXPECT_EQ(List->GetTopIndex(), 93);
    Key(win::VK_UP);
    EXPECT_EQ(List->GetItemIndex(), 98);
    // Four user keys give four notices. The SetItemIndex call below changes the selection from
    // code and gives none.
    EXPECT_EQ(Changes(), 4);
    Form->Notices.clear();
    List->SetItemIndex(3);
    EXPECT_EQ(Changes(), 0);
}

// A notch turns three rows, or one column of a multi-column list.
TEST_F(TListBoxTest, WheelScrollsThreeRowsOrAColumnANotch) {
    struct TCase {
        int Columns, Items, AfterOne, AfterThree;
    };
    // With no columns, a notch scrolls three rows, so one notch gives 3 and three notches give 9.
    // In the two-column list a notch moves one column of six rows, so the results are 6 and 18.
    const TCase Cases[] = {{0, 100, 3, 9}, {2, 30, 6, 18}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Columns << " columns");
        TListBox* List = MakeList(C.Items);
        List->SetColumns(C.Columns);
        // The pointer is moved over the list so that the wheel input goes to it.
        const win::POINT P = ScreenPoint(List, 10, 10);
        Headless().MoveMouse(P.x, P.y);
        List->SetFocus();
        Pump();
        // -120 is one notch down. The -240 after it adds two more, for three in total.
        Headless().TurnWheel(-120);
        Pump();
        EXPECT_EQ(List->GetTopIndex(), C.AfterOne);
        Headless().TurnWheel(-240);
        Pump();
        EXPECT_EQ(List->GetTopIndex(), C.AfterThree);
        List->Free();
        Pump();
    }
}

TEST_F(TListBoxTest, InsertsWithRedrawOffTouchNothingUntilRedrawComesBack) {
    TListBox* List = MakeList(0);
    const win::HWND W = List->GetHandle();
    Pump();
    ResetListBoxWork(W);
    // BeginUpdate holds off painting and scroll-bar updates for all 1000 inserts. The checks below
    // show both counters still at zero and nMax still at 0.
    List->GetItems()->BeginUpdate();
    for (int I = 0; I < 1000; ++I)
        List->GetItems()->Add("row");
    Pump();
    EXPECT_EQ(GetListBoxWork(W).PaintedItems, 0);
    EXPECT_EQ(GetListBoxWork(W).ScrollInfoUpdates, 0);
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    win::GetScrollInfo(W, win::SB_VERT, &Info);
    EXPECT_EQ(Info.nMax, 0);
    List->GetItems()->EndUpdate();
    Pump();
    // EndUpdate brings a single scroll-info update that covers the whole batch, with nMax = 999.
    EXPECT_EQ(GetListBoxWork(W).ScrollInfoUpdates, 1);
    win::GetScrollInfo(W, win::SB_VERT, &Info);
    EXPECT_EQ(Info.nMax, 999);
    // Seven whole rows and the part of the eighth above the bottom edge.
    EXPECT_EQ(GetListBoxWork(W).PaintedItems, 8);
}

TEST_F(TListBoxTest, ItemsLiveWithoutAWindowAndSurviveRecreation) {
    // The list is created with the form as its owner but without a parent, so it has no window
    // handle. Items and the item index are kept in the wrapper until a window exists.
    TListBox* List = rtl::Create<TListBox>(Form);
    UseTestFont(List);
    List->GetItems()->Add("b");
    List->GetItems()->Add("a");
    List->SetItemIndex(1);
    EXPECT_FALSE(List->HandleAllocated());
    EXPECT_EQ(List->GetItems()->Get(1), "a");
    // The list gets a window once it has a parent and is shown, and the wrapper's two items are
    // carried into it together with the 40 added afterwards: 2 + 40 = 42.
    List->SetParent(Form);
    for (int I = 0; I < 40; ++I) {
        char Text[16];
        std::snprintf(Text, sizeof Text, "x%d", I);
        List->GetItems()->Add(Text);
    }
    Show();
    EXPECT_EQ(List->GetCount(), 42);
    EXPECT_EQ(List->GetItemIndex(), 1);
    List->SetTopIndex(20);
    List->SetItemIndex(25);
    const win::HWND Before = List->GetHandle();
    List->SetBorderStyle(bsNone); // recreates the window
    EXPECT_NE(List->GetHandle(), Before);
    EXPECT_EQ(List->GetCount(), 42);
    EXPECT_EQ(List->GetItems()->Get(0), "b");
    EXPECT_EQ(List->GetTopIndex(), 20);
    EXPECT_EQ(List->GetItemIndex(), 25);
    // Turning sorting on reorders the items already present, so "a" moves ahead of "b".
    List->SetSorted(true);
    EXPECT_EQ(List->GetCount(), 42);
    EXPECT_EQ(List->GetItems()->Get(0), "a");
    EXPECT_EQ(List->GetItems()->Get(1), "b");
}

TEST_F(TListBoxTest, DestroyedInItsOwnSelChangeHandler) {
    TListBox* List = MakeList(5);
    bool Freed = false;
    // The handler deletes the list on the first LBN_SELCHANGE. Freed stops a second delete if
    // another notice arrives.
    Form->OnNotice = [&](const TNotice& N, win::HWND) {
        if (N.Name == "LBN_SELCHANGE" && !Freed) {
            Freed = true;
            delete List;
        }
    };
    ClickAt(List, 10, 20);
    EXPECT_TRUE(Freed);
    // The click that led to the deletion must not leave the mouse captured.
    EXPECT_EQ(win::GetCapture(), nullptr);
}

} // namespace stdtest

namespace stdtest {

// A drag out of the items scrolls a row a tick (a column sideways in a multi-column list) and the
// selection follows on the pointer's row; the release stops it.
TEST_F(TListBoxTest, ADragOutOfTheItemsScrollsAndSelectsAsItGoes) {
    struct TCase {
        const char* Name;
        int Columns, StartX, StartY, OutX, OutY, Ticks, Top, Item;
    };
    // Rows are 13 pixels high. The first case drags below the list for 3 ticks: top 3, and the
    // selection moves to the last whole row, 3 + 7 - 1 = 9. The second drags right for 2 ticks,
    // two columns of six rows: top 12, and the selection moves to row 1 of the column that starts
    // at 18, which is 19.
    const TCase Cases[] = {
        {"below, one column", 0, 10, 6, 10, 120, 3, 3, 9},     // the last whole row
        {"right, two columns", 2, 10, 20, 130, 20, 2, 12, 19}, // the second row of the last column shown
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TListBox* List = Add<TListBox>(0, 0, 120, 100);
        List->SetColumns(C.Columns);
        for (int I = 0; I < 30; ++I)
            List->GetItems()->Add("Item " + std::to_string(I));
        Show();
        const win::POINT Start = ScreenPoint(List, C.StartX, C.StartY);
        Headless().MoveMouse(Start.x, Start.y);
        Headless().PressButton();
        Pump();
        // The press selects the row under the pointer: y 6 gives row 0 and y 20 gives row 1.
        ASSERT_EQ(List->GetItemIndex(), C.StartY / 13);
        const win::POINT Out = ScreenPoint(List, C.OutX, C.OutY);
        Headless().MoveMouse(Out.x, Out.y);
        Pump();
        // Each 60 ms tick of the test clock, followed by a pump, lets the list scroll one step.
        for (int Tick = 0; Tick < C.Ticks; ++Tick) {
            Clock.Advance(60);
            Pump();
        }
        EXPECT_EQ(List->GetTopIndex(), C.Top);
        EXPECT_EQ(List->GetItemIndex(), C.Item);
        Headless().ReleaseButton();
        Pump();
        EXPECT_EQ(win::GetCapture(), nullptr);
        // Clock time after the release must not scroll any further.
        Clock.Advance(200);
        Pump();
        EXPECT_EQ(List->GetTopIndex(), C.Top) << "the release stops the scrolling";
        List->Free();
        Pump();
    }
}

} // namespace stdtest
