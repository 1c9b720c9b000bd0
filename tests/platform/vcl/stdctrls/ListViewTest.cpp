// tests/platform/vcl/stdctrls/ListViewTest.cpp
// The list view window and its header: report geometry, scrolling units, hit tests, divider
// drags, selection notices, keys, custom draw, large lists and a window destroyed by its notice.
#include "ViewTestSupport.h"

#include "platform/gdi/ImageLists.h"
#include "platform/vcl/HeaderControl.h"
#include "platform/vcl/ListBoxControl.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"

#include <cstdio>
#include <map>
#include <set>

namespace viewtest {
namespace {

using namespace vcl;
using namespace win;

// Tests the raw list view window class and its header using messages only. The fixture creates a
// report view as a child of a TNoticeParent, which logs each notice and lets a test answer it
// through OnNotify or OnMessage. CodeName maps the codes the tests check to short names, and Names
// filters the log to those, adding any note a handler wrote. Make builds columns 100, 80 and 60
// wide and inserts items with redraw off. Tests then check rectangles, scroll units, hit tests,
// notice order and refusals, paint counts from the work counters, and that a window destroyed by
// its own notice leaves no capture. Looping tests destroy the window and image list before the
// next Make.
std::string CodeName(UINT ACode) {
    static const std::map<UINT, std::string> Names = {
        {LVN_ITEMCHANGING, "ITEMCHANGING"}, {LVN_ITEMCHANGED, "ITEMCHANGED"},   {LVN_COLUMNCLICK, "COLUMNCLICK"},
        {LVN_DELETEITEM, "DELETEITEM"},     {LVN_DELETEALLITEMS, "DELETEALL"},  {NM_CLICK, "NM_CLICK"},
        {HDN_BEGINTRACKW, "BEGINTRACK"},    {HDN_ITEMCHANGINGW, "HDCHANGING"},  {HDN_ITEMCHANGEDW, "HDCHANGED"},
        {HDN_ENDTRACKW, "ENDTRACK"},        {HDN_ITEMCLICKW, "HDITEMCLICK"},
    };
    const auto It = Names.find(ACode);
    return It == Names.end() ? "" : It->second;
}

class ListView : public testing::Test {
protected:
    // Frees the small image list only when Make created one and the test has not already destroyed
    // it.
    ~ListView() override {
        if (Images)
            gdi::ImageList_Destroy(Images);
    }
    // A report view of AWidth x AHeight with columns 100, 80, 60 and ACount items "item N" with
    // sub-items "N.1", "N.2".
    HWND Make(int ACount, int AWidth = 300, int AHeight = 200, DWORD AStyle = 0, bool ASmallImages = false) {
        // Each call replaces Wnd. The earlier window stays in place unless the test destroyed it.
        Wnd = Parent.AddChild(ListViewClassName, LVS_REPORT | AStyle, AWidth, AHeight);
        if (ASmallImages) {
            Images = gdi::ImageList_Create(16, 16, gdi::ILC_COLOR32, 4, 4);
            SendMessage(Wnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(Images));
        }
        const int Widths[] = {100, 80, 60};
        for (int C = 0; C < 3; ++C) {
            LVCOLUMNW Column;
            Column.mask = LVCF_WIDTH | LVCF_TEXT;
            Column.cx = Widths[C];
            std::string Caption = "col " + std::to_string(C);
            Column.pszText = Caption.data();
            SendMessage(Wnd, LVM_INSERTCOLUMNW, WPARAM(C), reinterpret_cast<LPARAM>(&Column));
        }
        // Redraw is turned off while the items go in and back on afterwards, and one pump then
        // lets the list settle before the test starts.
        SendMessage(Wnd, WM_SETREDRAW, FALSE, 0);
        for (int I = 0; I < ACount; ++I)
            Add(I);
        SendMessage(Wnd, WM_SETREDRAW, TRUE, 0);
        vcltest::Pump();
        return Wnd;
    }
    void Add(int I) {
        std::string Text = "item " + std::to_string(I);
        LVITEMW Item;
        Item.mask = LVIF_TEXT | LVIF_PARAM;
        Item.iItem = I;
        Item.pszText = Text.data();
        Item.lParam = I;
        SendMessage(Wnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Item));
        for (int S = 1; S <= 2; ++S) {
            std::string Sub = std::to_string(I) + "." + std::to_string(S);
            LVITEMW SubItem;
            SubItem.iSubItem = S;
            SubItem.pszText = Sub.data();
            SendMessage(Wnd, LVM_SETITEMTEXTW, WPARAM(I), reinterpret_cast<LPARAM>(&SubItem));
        }
    }
    // LVM_GETITEMRECT reads the LVIR code from left on input. A refused request fails the test.
    RECT ItemRect(int AIndex, int ACode) {
        RECT R;
        R.left = ACode;
        EXPECT_TRUE(SendMessage(Wnd, LVM_GETITEMRECT, WPARAM(AIndex), reinterpret_cast<LPARAM>(&R)));
        return R;
    }
    // The sub-item index goes in top and LVIR_BOUNDS goes in left.
    RECT SubRect(int AIndex, int ASub) {
        RECT R;
        R.top = ASub;
        R.left = LVIR_BOUNDS;
        EXPECT_TRUE(SendMessage(Wnd, LVM_GETSUBITEMRECT, WPARAM(AIndex), reinterpret_cast<LPARAM>(&R)));
        return R;
    }
    UINT State(int AIndex, UINT AMask = LVIS_SELECTED | LVIS_FOCUSED) {
        return UINT(SendMessage(Wnd, LVM_GETITEMSTATE, WPARAM(AIndex), LPARAM(AMask)));
    }
    // Searching from -1 returns the first focused item, or -1 when no item has focus.
    int Focused() { return int(SendMessage(Wnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)); }
    HWND Header() { return reinterpret_cast<HWND>(SendMessage(Wnd, LVM_GETHEADER, 0, 0)); }
    // Codes with no name in CodeName are skipped. A non-empty note is appended after a space.
    std::vector<std::string> Names() {
        std::vector<std::string> Out;
        for (const TNotice& N : Parent.Log)
            if (!CodeName(N.Code).empty())
                Out.push_back(CodeName(N.Code) + (N.Note.empty() ? "" : " " + N.Note));
        return Out;
    }
    // Notes every item-change notice with its item and states.
    void NoteChanges(std::function<LRESULT(NMLISTVIEW*)> AAnswer = nullptr) {
        Parent.OnNotify = [this, AAnswer](NMHDR* H, std::string& Note) -> LRESULT {
            if (H->code == LVN_ITEMCHANGING || H->code == LVN_ITEMCHANGED) {
                auto* N = reinterpret_cast<NMLISTVIEW*>(H);
                char Buffer[48];
                std::snprintf(Buffer, sizeof Buffer, "%d %X>%X", N->iItem, N->uOldState & 0xFFFF, N->uNewState & 0xFFFF);
                Note = Buffer;
                if (AAnswer)
                    return AAnswer(N);
            }
            return 0;
        };
    }

    TNoticeParent Parent;
    HWND Wnd = nullptr;
    gdi::HIMAGELIST Images = nullptr;
};

TEST_F(ListView, ReportRectanglesFollowColumnsImagesAndCheckBoxes) {
    struct Case {
        const char* Name;
        DWORD ExStyle;
        bool SmallImages;
        RECT Icon, Label, Select;
    };
    // The header is 21 high and rows are 17, so row 0 spans 21 to 38. Check boxes move the icon
    // from x 2 to x 20. Without images the icon rectangle has zero width at x 2 and the label
    // starts at 4. Full-row select widens the select bounds to the full 0..240.
    const Case Cases[] = {
        {"small images", 0, true, {2, 21, 18, 38}, {20, 21, 100, 38}, {2, 21, 100, 38}},
        {"check boxes", LVS_EX_CHECKBOXES, true, {20, 21, 36, 38}, {38, 21, 100, 38}, {20, 21, 100, 38}},
        {"full-row select", LVS_EX_FULLROWSELECT, true, {2, 21, 18, 38}, {20, 21, 100, 38}, {0, 21, 240, 38}},
        {"no images", 0, false, {2, 21, 2, 38}, {4, 21, 100, 38}, {2, 21, 100, 38}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Make(3, 300, 200, 0, C.SmallImages);
        SendMessage(Wnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(C.ExStyle));
        EXPECT_EQ(ItemRect(0, LVIR_BOUNDS), (RECT{0, 21, 240, 38}));
        EXPECT_EQ(ItemRect(0, LVIR_ICON), C.Icon);
        EXPECT_EQ(ItemRect(0, LVIR_LABEL), C.Label);
        EXPECT_EQ(ItemRect(0, LVIR_SELECTBOUNDS), C.Select);
        EXPECT_EQ(SubRect(0, 1), (RECT{100, 21, 180, 38}));
        EXPECT_EQ(SubRect(1, 2), (RECT{180, 38, 240, 55}));
        RECT HeaderRect;
        GetWindowRect(Header(), &HeaderRect);
        EXPECT_EQ(HeaderRect.bottom - HeaderRect.top, 21);
        // The window and image list are destroyed at the end of each case so the next Make starts
        // fresh.
        DestroyWindow(Wnd);
        gdi::ImageList_Destroy(Images);
        Images = nullptr;
    }
}

TEST_F(ListView, ScrollTakesPixelsRoundedToTheViewsUnits) {
    struct Case {
        bool GroupView;
        int Dy;
        LONG FirstTop; // item 0's top after the scroll
    };
    // In report view a scroll moves whole 17-pixel rows, rounded to the nearest: 40 and 26 both
    // become 2 rows (34 pixels), and 8 becomes none. Group view scrolls by pixels, so 10 moves
    // item 0 from 21 to 11.
    const Case Cases[] = {{false, 40, 21 - 2 * 17}, {false, 26, 21 - 2 * 17}, {false, 8, 21}, {true, 10, 11}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Dy) + (C.GroupView ? " in group view" : ""));
        Make(100);
        SendMessage(Wnd, LVM_ENABLEGROUPVIEW, C.GroupView, 0);
        SendMessage(Wnd, LVM_SCROLL, 0, C.Dy);
        EXPECT_EQ(ItemRect(0, LVIR_BOUNDS).top, C.FirstTop);
        SCROLLINFO Info;
        Info.fMask = SIF_ALL;
        GetScrollInfo(Wnd, SB_VERT, &Info);
        // In rows, (21 - (21 - 34)) / 17 gives position 2.
        EXPECT_EQ(Info.nPos, C.GroupView ? C.Dy : (21 - C.FirstTop) / 17) << "rows, or pixels in group view";
        DestroyWindow(Wnd);
    }
}

TEST_F(ListView, HeaderHitTestsFindSectionsAndDividers) {
    Make(0);
    struct Case {
        int X;
        int Item;
        UINT Flags;
    };
    // The divider zone around the edge at 100 covers 97 to 102, and section 1 starts at 103. Near
    // the last edge, at 240, x 237 is on the divider and x 243 is nowhere.
    const Case Cases[] = {
        {50, 0, HHT_ONHEADER},   {96, 0, HHT_ONHEADER},  {97, 0, HHT_ONDIVIDER}, {102, 0, HHT_ONDIVIDER},
        {103, 1, HHT_ONHEADER},  {237, 2, HHT_ONDIVIDER}, {243, -1, HHT_NOWHERE},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.X);
        HDHITTESTINFO Info;
        Info.pt = POINT{C.X, 5};
        EXPECT_EQ(SendMessage(Header(), HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&Info)), C.Item);
        EXPECT_EQ(Info.flags, C.Flags);
    }
    // A zero-wide section after column 0: the right half of the divider zone opens it.
    HDITEMW Zero;
    Zero.mask = HDI_WIDTH;
    Zero.cxy = 0;
    SendMessage(Header(), HDM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&Zero));
    HDHITTESTINFO Open;
    // With a zero-wide section 1 at the edge at 100, x 101 opens it with HHT_ONDIVOPEN, while x 98
    // still grabs section 0's divider.
    Open.pt = POINT{101, 5};
    EXPECT_EQ(SendMessage(Header(), HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&Open)), 1);
    EXPECT_EQ(Open.flags, HHT_ONDIVOPEN);
    Open.pt = POINT{98, 5};
    EXPECT_EQ(SendMessage(Header(), HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&Open)), 0);
    EXPECT_EQ(Open.flags, HHT_ONDIVIDER);
}

TEST_F(ListView, ADividerDragNotifiesAndRelaysTheList) {
    Make(3);
    LONG SubLeftAtChange = -1;
    bool RefuseTrack = false, RefuseChange = false;
    Parent.OnNotify = [&](NMHDR* H, std::string& Note) -> LRESULT {
        if (H->code == HDN_ITEMCHANGEDW) {
            auto* N = reinterpret_cast<NMHEADERW*>(H);
            Note = std::to_string(N->pitem->cxy);
            // Sub-item 1's left edge is read inside the changed notice, which shows that the list
            // has already relaid its columns when it is told.
            SubLeftAtChange = SubRect(0, 1).left;
        }
        // Answering TRUE to BEGINTRACK or ITEMCHANGING refuses the track or the change.
        if (H->code == HDN_BEGINTRACKW)
            return RefuseTrack;
        if (H->code == HDN_ITEMCHANGINGW)
            return RefuseChange;
        return 0;
    };
    const HWND H = Header();
    auto Drag = [&] {
        SendMessage(H, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5));
        SendMessage(H, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 5));
        SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(120, 5));
    };
    Drag();
    EXPECT_EQ(Names(), (std::vector<std::string>{"BEGINTRACK", "HDCHANGING", "HDCHANGED 120", "ENDTRACK"}));
    EXPECT_EQ(SubLeftAtChange, 120) << "sub-items moved before the change is told";
    EXPECT_EQ(SendMessage(Wnd, LVM_GETCOLUMNWIDTH, 0, 0), 120);

    struct Refusal {
        bool Track, Change;
        std::vector<std::string> Notices;
    };
    // A refused BEGINTRACK ends the drag after that one notice. A refused ITEMCHANGING still ends
    // tracking but gives no change notice. In both cases the width stays 120.
    for (const Refusal& R : {Refusal{true, false, {"BEGINTRACK"}}, Refusal{false, true, {"BEGINTRACK", "HDCHANGING", "ENDTRACK"}}}) {
        RefuseTrack = R.Track;
        RefuseChange = R.Change;
        Parent.Clear();
        SendMessage(H, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 5));
        SendMessage(H, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 5));
        SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
        EXPECT_EQ(Names(), R.Notices);
        EXPECT_EQ(SendMessage(Wnd, LVM_GETCOLUMNWIDTH, 0, 0), 120);
    }

    // A click on a section: the header's notice, then the list's.
    RefuseChange = false;
    Parent.Clear();
    // x 150 now falls in section 1, which spans 120 to 200. A press and release without a move is
    // a click rather than a drag.
    SendMessage(H, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 5));
    SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
    EXPECT_EQ(Names(), (std::vector<std::string>{"HDITEMCLICK", "COLUMNCLICK"}));
}

TEST_F(ListView, SelectionChangesNotifyOldItemsFirstAndRefusalsHold) {
    Make(5);
    NoteChanges();
    SendMessage(Wnd, WM_SETFOCUS, 0, 0);
    Key(Wnd, VK_HOME);
    ASSERT_EQ(State(0), LVIS_SELECTED | LVIS_FOCUSED);
    Parent.Clear();
    const RECT Label = ItemRect(2, LVIR_LABEL);
    Click(Wnd, Label.left + 5, Label.top + 5);
    // 3 is selected plus focused. The old item loses its state before the new item gains it, and
    // NM_CLICK comes last.
    EXPECT_EQ(Names(), (std::vector<std::string>{"ITEMCHANGING 0 3>0", "ITEMCHANGED 0 3>0", "ITEMCHANGING 2 0>3",
                                                 "ITEMCHANGED 2 0>3", "NM_CLICK"}));
    EXPECT_EQ(SendMessage(Wnd, LVM_GETSELECTEDCOUNT, 0, 0), 1);

    // The answer refuses every change to item 4. The click still clears item 2, so the selected
    // count drops to 0, and item 4 stays unselected.
    NoteChanges([](NMLISTVIEW* N) -> LRESULT { return N->iItem == 4; });
    Parent.Clear();
    const RECT Refused = ItemRect(4, LVIR_LABEL);
    Click(Wnd, Refused.left + 5, Refused.top + 5);
    EXPECT_EQ(State(4), 0u) << "item 4 refused its change";
    EXPECT_EQ(SendMessage(Wnd, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

TEST_F(ListView, SelectAllOverAHundredThousandItemsIsOnePair) {
    Make(100000);
    NoteChanges();
    SendMessage(Wnd, WM_SETFOCUS, 0, 0);
    Parent.Clear();
    vcltest::Headless().PressKey(VK_CONTROL);
    vcltest::Pump();
    Key(Wnd, 'A');
    vcltest::Headless().ReleaseKey(VK_CONTROL);
    vcltest::Pump();
    // Ctrl+A over 100000 items gives a single pair with item -1, not one pair per item. The 2 is
    // the selected bit.
    EXPECT_EQ(Names(), (std::vector<std::string>{"ITEMCHANGING -1 0>2", "ITEMCHANGED -1 0>2"}));
    EXPECT_EQ(SendMessage(Wnd, LVM_GETSELECTEDCOUNT, 0, 0), 100000);

    // A full repaint of the huge list visits the rows on screen only.
    Parent.OnNotify = [](NMHDR* H, std::string&) -> LRESULT {
        return H->code == NM_CUSTOMDRAW && reinterpret_cast<NMCUSTOMDRAW*>(H)->dwDrawStage == CDDS_PREPAINT
                   ? CDRF_NOTIFYITEMDRAW
                   : 0;
    };
    // The list scrolls to row 50000 before the counters are reset, so only the invalidated repaint
    // is counted.
    SendMessage(Wnd, LVM_SCROLL, 0, 50000 * 17);
    ResetListViewWork(Wnd);
    InvalidateRect(Wnd, nullptr, TRUE);
    vcltest::Pump();
    // (200 - 21) / 17 gives 10 whole rows, and the check allows one more for a row that is only
    // partly shown.
    const int Rows = (200 - 21) / 17;
    EXPECT_GT(GetListViewWork(Wnd).ItemStages, 0);
    EXPECT_LE(GetListViewWork(Wnd).ItemStages, Rows + 1);
}

TEST_F(ListView, KeysMoveByPagesAndCheckBoxesToggle) {
    // 21 + 10 * 17: ten whole rows.
    Make(100, 300, 191);
    ASSERT_EQ(SendMessage(Wnd, LVM_GETCOUNTPERPAGE, 0, 0), 10);
    SendMessage(Wnd, WM_SETFOCUS, 0, 0);
    Key(Wnd, VK_HOME);
    // Page down moves by the count per page less one: 0 to 9 to 18.
    for (int Expected : {9, 18}) {
        Key(Wnd, VK_NEXT);
        EXPECT_EQ(Focused(), Expected);
    }
    Key(Wnd, VK_END);
    EXPECT_EQ(Focused(), 99);
    // End focuses item 99, and the top index becomes 100 - 10 = 90.
    EXPECT_EQ(SendMessage(Wnd, LVM_GETTOPINDEX, 0, 0), 90);

    SendMessage(Wnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    NoteChanges();
    Parent.Clear();
    // Space on the focused item toggles its check box. The state image index, held in bits 12 and
    // above, goes from 1 to 2.
    Key(Wnd, VK_SPACE);
    EXPECT_EQ(State(99, LVIS_STATEIMAGEMASK), 0x2000u);
    const RECT Bounds = ItemRect(98, LVIR_BOUNDS);
    Click(Wnd, 10, Bounds.top + 8);
    EXPECT_EQ(State(98, LVIS_STATEIMAGEMASK), 0x2000u) << "a press on the state icon";
    EXPECT_EQ(State(98), 0u) << "does not select";
    EXPECT_EQ(Names(), (std::vector<std::string>{"ITEMCHANGING 99 1003>2003", "ITEMCHANGED 99 1003>2003",
                                                 "ITEMCHANGING 98 1000>2000", "ITEMCHANGED 98 1000>2000", "NM_CLICK"}));
}

TEST_F(ListView, CustomDrawStagesPerRowAndSubItem) {
    Make(3);
    bool SubItems = false;
    Parent.OnNotify = [&](NMHDR* H, std::string& Note) -> LRESULT {
        if (H->code != NM_CUSTOMDRAW || H->hwndFrom != Wnd)
            return 0;
        auto* Cd = reinterpret_cast<NMLVCUSTOMDRAW*>(H);
        const std::string Item = std::to_string(Cd->nmcd.dwItemSpec);
        switch (Cd->nmcd.dwDrawStage) {
        // The answer at pre-paint asks for per-item notices and for the final post-paint notice.
        case CDDS_PREPAINT: Note = "pre"; return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_POSTPAINT: Note = "post"; return 0;
        case CDDS_ITEMPREPAINT:
            Note = "item " + Item + " top " + std::to_string(Cd->nmcd.rc.top);
            // Sub-item notices are requested only once SubItems is set, so the first pass gets
            // item notices alone.
            return CDRF_NOTIFYPOSTPAINT | (SubItems ? CDRF_NOTIFYSUBITEMDRAW : 0);
        case CDDS_ITEMPOSTPAINT: Note = "itempost " + Item; return 0;
        case CDDS_SUBITEM | CDDS_ITEMPREPAINT: Note = "sub " + Item + "." + std::to_string(Cd->iSubItem); return 0;
        default: return 0;
        }
    };
    InvalidateRect(Wnd, nullptr, TRUE);
    Parent.Clear();
    vcltest::Pump();
    // Item tops fall at 21, 38 and 55, one 17-pixel row apart, below the header.
    EXPECT_EQ(Parent.Notes(), (std::vector<std::string>{"pre", "item 0 top 21", "itempost 0", "item 1 top 38",
                                                         "itempost 1", "item 2 top 55", "itempost 2", "post"}));
    SubItems = true;
    // Invalidating row 1 alone brings notices for that row only, including sub-items 0, 1 and 2.
    RECT Row = ItemRect(1, LVIR_BOUNDS);
    InvalidateRect(Wnd, &Row, TRUE);
    Parent.Clear();
    vcltest::Pump();
    EXPECT_EQ(Parent.Notes(), (std::vector<std::string>{"pre", "item 1 top 38", "sub 1.0", "sub 1.1", "sub 1.2",
                                                         "itempost 1", "post"}));
}

TEST_F(ListView, AnOwnerDrawnReportAsksItsParentForEachRowOnScreen) {
    // The height 21 + 5 * 17 holds five whole rows.
    Make(50, 300, 21 + 5 * 17, LVS_OWNERDRAWFIXED);
    std::vector<std::string> Rows;
    Parent.OnMessage = [&](UINT AMsg, WPARAM, LPARAM L, LRESULT& AResult) {
        if (AMsg != WM_DRAWITEM)
            return false;
        const auto* Draw = reinterpret_cast<const DRAWITEMSTRUCT*>(L);
        Rows.push_back(std::to_string(Draw->itemID) + " " + std::to_string(Draw->rcItem.top) + " " +
                       std::to_string(Draw->itemState) + " " + std::to_string(Draw->itemData));
        EXPECT_EQ(Draw->CtlType, ODT_LISTVIEW);
        EXPECT_EQ(Draw->hwndItem, Wnd);
        AResult = TRUE;
        return true;
    };
    LVITEMW Selected;
    Selected.state = LVIS_SELECTED;
    Selected.stateMask = LVIS_SELECTED;
    SendMessage(Wnd, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&Selected));
    // Item 1 is selected before a 10-row scroll, so it is off screen. Items 10 to 14 are drawn,
    // and only 11 has itemState 1 (ODS_SELECTED).
    SendMessage(Wnd, LVM_SCROLL, 0, 10 * 17);
    SendMessage(Wnd, LVM_SETITEMSTATE, 11, reinterpret_cast<LPARAM>(&Selected));
    InvalidateRect(Wnd, nullptr, TRUE);
    Rows.clear();
    vcltest::Pump();
    // Each row's itemData is the lParam Add gave it, and rcItem.top steps by 17 from 21.
    EXPECT_EQ(Rows, (std::vector<std::string>{"10 21 0 10", "11 38 1 11", "12 55 0 12", "13 72 0 13", "14 89 0 14"}));
    Parent.OnMessage = nullptr;
}

TEST_F(ListView, InsertsWithRedrawOffLeaveTheBarsUntilRedrawReturns) {
    Make(0);
    SendMessage(Wnd, WM_SETREDRAW, FALSE, 0);
    ResetListViewWork(Wnd);
    for (int I = 0; I < 1000; ++I)
        Add(I);
    vcltest::Pump();
    EXPECT_EQ(GetListViewWork(Wnd).ScrollInfoUpdates, 0);
    EXPECT_EQ(GetListViewWork(Wnd).PaintedRows, 0);
    SendMessage(Wnd, WM_SETREDRAW, TRUE, 0);
    vcltest::Pump();
    // One scroll-info update arrives for all 1000 inserts, once redraw is turned back on.
    EXPECT_EQ(GetListViewWork(Wnd).ScrollInfoUpdates, 1);
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(Wnd, SB_VERT, &Info);
    EXPECT_EQ(Info.nMax, 999);
}

TEST_F(ListView, DeletingEverythingCanSilenceThePerItemNotices) {
    for (bool Quiet : {false, true}) {
        SCOPED_TRACE(Quiet);
        Make(3);
        // Returning TRUE to LVN_DELETEALLITEMS stops the per-item LVN_DELETEITEM notices.
        Parent.OnNotify = [Quiet](NMHDR* H, std::string&) -> LRESULT { return H->code == LVN_DELETEALLITEMS && Quiet; };
        Parent.Clear();
        SendMessage(Wnd, LVM_DELETEALLITEMS, 0, 0);
        const std::vector<std::string> Expected =
            Quiet ? std::vector<std::string>{"DELETEALL"}
                  : std::vector<std::string>{"DELETEALL", "DELETEITEM", "DELETEITEM", "DELETEITEM"};
        EXPECT_EQ(Names(), Expected);
        EXPECT_EQ(SendMessage(Wnd, LVM_GETITEMCOUNT, 0, 0), 0);
        DestroyWindow(Wnd);
    }
}

TEST_F(ListView, AWindowDestroyedByItsOwnNoticeIsLeftCleanly) {
    for (UINT Fatal : {LVN_COLUMNCLICK, LVN_ITEMCHANGED, HDN_ITEMCHANGEDW}) {
        SCOPED_TRACE(CodeName(Fatal));
        Make(3);
        const HWND List = Wnd;
        Parent.OnNotify = [&](NMHDR* H, std::string&) -> LRESULT {
            if (H->code == Fatal && IsWindow(List))
                DestroyWindow(List);
            return 0;
        };
        const HWND H = Header();
        if (Fatal == LVN_ITEMCHANGED) {
            const RECT Label = ItemRect(1, LVIR_LABEL);
            Click(Wnd, Label.left + 5, Label.top + 5);
        } else {
            // The column click is a press at x 50, inside section 0. The header change comes from
            // dragging the divider at 100 by 20 pixels.
            const int X = Fatal == HDN_ITEMCHANGEDW ? 100 : 50;
            SendMessage(H, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, 5));
            // Destroying the list also destroys its header, so each later message first checks
            // that the header still exists.
            if (IsWindow(H))
                SendMessage(H, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(X + 20, 5));
            if (IsWindow(H))
                SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(X + 20, 5));
        }
        EXPECT_FALSE(IsWindow(List));
        EXPECT_FALSE(IsWindow(H));
        EXPECT_EQ(GetCapture(), nullptr);
        Parent.OnNotify = nullptr;
    }
}

// What a parent is asked for: "item.sub text|image".
std::string DispInfoNote(const NMLVDISPINFOW& D) {
    std::string Note = std::to_string(D.item.iItem) + "." + std::to_string(D.item.iSubItem);
    if (D.item.mask & LVIF_TEXT)
        Note += " text";
    if (D.item.mask & LVIF_IMAGE)
        Note += " image";
    return Note;
}

// Callback texts and images are the parent's: asked for whenever they are read, searched or drawn,
// answered in the list's buffer or in the parent's own text, and never kept.
TEST_F(ListView, CallbackTextsAndImagesAreAskedForEachTimeTheyAreNeeded) {
    // Small images and LVS_EX_SUBITEMIMAGES are set so that image callbacks apply to the item and
    // to its sub-items.
    Make(0, 300, 200, 0, true);
    SendMessage(Wnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_SUBITEMIMAGES, LVS_EX_SUBITEMIMAGES);
    LVITEMW Item;
    Item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    Item.pszText = LPSTR_TEXTCALLBACKW;
    Item.iImage = I_IMAGECALLBACK;
    Item.lParam = 70;
    // Item 0 asks for both its text and its image by callback, with lParam 70.
    ASSERT_EQ(SendMessage(Wnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Item)), 0);
    std::string Plain = "plain";
    Item.iItem = 1;
    Item.pszText = Plain.data();
    Item.iImage = 0;
    Item.lParam = 71;
    // Item 1 holds plain text and image 0 with lParam 71, and its sub-item 1 asks for both by
    // callback.
    ASSERT_EQ(SendMessage(Wnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Item)), 1);
    LVITEMW Sub;
    Sub.mask = LVIF_TEXT | LVIF_IMAGE;
    Sub.iItem = 1;
    Sub.iSubItem = 1;
    Sub.pszText = LPSTR_TEXTCALLBACKW;
    Sub.iImage = I_IMAGECALLBACK;
    ASSERT_TRUE(SendMessage(Wnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&Sub)));

    int Round = 0;
    // The array is static so that the pointer handed back in pszText stays valid after the handler
    // returns.
    static char Own[] = "the parent's own";
    std::vector<LPARAM> Params;
    Parent.OnNotify = [&](NMHDR* H, std::string& Note) -> LRESULT {
        if (H->code != LVN_GETDISPINFOW)
            return 0;
        auto* D = reinterpret_cast<NMLVDISPINFOW*>(H);
        Note = DispInfoNote(*D);
        Params.push_back(D->item.lParam);
        // Sub-item 1's text is answered by pointing pszText at the parent's own string. Any other
        // text is written into the list's buffer with a counter that rises on each request. Image
        // requests get index 3.
        if ((D->item.mask & LVIF_TEXT) && D->item.iSubItem == 1)
            D->item.pszText = Own;
        else if (D->item.mask & LVIF_TEXT)
            std::snprintf(D->item.pszText, size_t(D->item.cchTextMax), "asked %d", ++Round);
        if (D->item.mask & LVIF_IMAGE)
            D->item.iImage = 3;
        return 0;
    };
    auto Text = [&](int AIndex, int ASub) {
        char Buffer[32] = {};
        LVITEMW Get;
        Get.iSubItem = ASub;
        Get.pszText = Buffer;
        Get.cchTextMax = sizeof Buffer;
        SendMessage(Wnd, LVM_GETITEMTEXTW, WPARAM(AIndex), reinterpret_cast<LPARAM>(&Get));
        return std::string(Buffer);
    };
    auto Image = [&](int AIndex, int ASub) {
        LVITEMW Get;
        Get.mask = LVIF_IMAGE;
        Get.iItem = AIndex;
        Get.iSubItem = ASub;
        SendMessage(Wnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Get));
        return Get.iImage;
    };
    struct Read {
        std::function<std::string()> Value;
        const char* Expected;
        const char* Asked; // the notice's note, "" for none
    };
    // Item 0 is asked again on every read ("asked 1", then "asked 2"), which shows nothing is
    // cached. Stored values such as the plain text and image 0 never ask. Item 0's sub-item 2 was
    // never set, so it reads empty and asks nothing.
    const Read Reads[] = {
        {[&] { return Text(0, 0); }, "asked 1", "0.0 text"},
        {[&] { return Text(0, 0); }, "asked 2", "0.0 text"},
        {[&] { return Text(1, 1); }, "the parent's own", "1.1 text"},
        {[&] { return Text(1, 0); }, "plain", ""},
        {[&] { return Text(0, 2); }, "", ""},
        {[&] { return std::to_string(Image(0, 0)); }, "3", "0.0 image"},
        {[&] { return std::to_string(Image(1, 1)); }, "3", "1.1 image"},
        {[&] { return std::to_string(Image(1, 0)); }, "0", ""},
        {[&] { return std::to_string(Image(1, 2)); }, "-2", ""}, // I_IMAGENONE
    };
    for (const Read& R : Reads) {
        SCOPED_TRACE(R.Expected);
        Parent.Clear();
        EXPECT_EQ(R.Value(), R.Expected);
        EXPECT_EQ(Parent.Notes(), *R.Asked ? std::vector<std::string>{R.Asked} : std::vector<std::string>{});
    }
    // A sub-item index below 0 names nothing: refused, nothing read past the sub-items.
    LVITEMW Below;
    Below.mask = LVIF_TEXT | LVIF_IMAGE;
    Below.iItem = 1;
    Below.iSubItem = -1;
    EXPECT_FALSE(SendMessage(Wnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Below)));
    EXPECT_EQ(SendMessage(Wnd, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&Below)), 0);

    // A partial search for "ASKED" matches item 0 through its callback text, so the search also
    // asks the parent. The match ignores case.
    LVFINDINFOW Find;
    Find.flags = LVFI_PARTIAL;
    Find.psz = "ASKED";
    EXPECT_EQ(SendMessage(Wnd, LVM_FINDITEMW, WPARAM(-1), reinterpret_cast<LPARAM>(&Find)), 0);

    // A paint asks for what it draws, with the item's data.
    InvalidateRect(Wnd, nullptr, TRUE);
    Parent.Clear();
    Params.clear();
    vcltest::Pump();
    // The paint asks for item 0's image then its text, and for sub-item 1.1's text then its image.
    // Each request carries the item's lParam: 70, 70, 71, 71.
    EXPECT_EQ(Parent.Notes(), (std::vector<std::string>{"0.0 image", "0.0 text", "1.1 text", "1.1 image"}));
    EXPECT_EQ(Params, (std::vector<LPARAM>{70, 70, 71, 71}));
    Parent.OnNotify = nullptr;
}

// An owner-data list holds only a count: the parent gives every text and image, asked only for
// the rows painted; selection stays the list's; nothing can be inserted, given text or sorted.
TEST_F(ListView, AnOwnerDataListAsksOnlyForTheRowsItShowsAndKeepsTheirState) {
    // Five whole rows are shown.
    Make(0, 300, 21 + 5 * 17, LVS_OWNERDATA);
    std::set<int> Rows;
    Parent.OnNotify = [&](NMHDR* H, std::string&) -> LRESULT {
        if (H->code != LVN_GETDISPINFOW)
            return 0;
        auto* D = reinterpret_cast<NMLVDISPINFOW*>(H);
        Rows.insert(D->item.iItem);
        if (D->item.mask & LVIF_TEXT)
            std::snprintf(D->item.pszText, size_t(D->item.cchTextMax), "row %d.%d", D->item.iItem,
                          D->item.iSubItem);
        return 0;
    };
    // Only a count is set, and every text comes from the parent.
    SendMessage(Wnd, LVM_SETITEMCOUNT, 100000, 0);
    EXPECT_EQ(SendMessage(Wnd, LVM_GETITEMCOUNT, 0, 0), 100000);
    // After scrolling 500 rows, the repaint asks only for rows 500 to 504.
    SendMessage(Wnd, LVM_SCROLL, 0, 500 * 17);
    InvalidateRect(Wnd, nullptr, TRUE);
    Rows.clear();
    vcltest::Pump();
    EXPECT_EQ(Rows, (std::set<int>{500, 501, 502, 503, 504}));

    char Buffer[32] = {};
    LVITEMW Get;
    Get.iSubItem = 2;
    Get.pszText = Buffer;
    Get.cchTextMax = sizeof Buffer;
    // Reading text directly asks the parent even for a row that is not shown, here 99999, sub-item
    // 2.
    SendMessage(Wnd, LVM_GETITEMTEXTW, 99999, reinterpret_cast<LPARAM>(&Get));
    EXPECT_STREQ(Buffer, "row 99999.2");

    std::string Text = "mine";
    LVITEMW Insert;
    Insert.mask = LVIF_TEXT;
    Insert.pszText = Text.data();
    // Insert returns -1, and setting text and sorting are refused, which leaves the count at
    // 100000.
    EXPECT_EQ(SendMessage(Wnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Insert)), -1);
    EXPECT_FALSE(SendMessage(Wnd, LVM_SETITEMTEXTW, 3, reinterpret_cast<LPARAM>(&Insert)));
    EXPECT_FALSE(SendMessage(Wnd, LVM_SORTITEMS, 0,
                             reinterpret_cast<LPARAM>(+[](LPARAM, LPARAM, LPARAM) { return 0; })));
    EXPECT_EQ(SendMessage(Wnd, LVM_GETITEMCOUNT, 0, 0), 100000);

    LVITEMW Selected;
    Selected.state = LVIS_SELECTED;
    Selected.stateMask = LVIS_SELECTED;
    // The selection is held by the list itself: after selecting 99999 the count is 1, and a search
    // finds 99999.
    SendMessage(Wnd, LVM_SETITEMSTATE, 99999, reinterpret_cast<LPARAM>(&Selected));
    EXPECT_EQ(SendMessage(Wnd, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(Wnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 99999);
    // A shorter count drops the items past it with their selection.
    SendMessage(Wnd, LVM_SETITEMCOUNT, 1000, 0);
    EXPECT_EQ(SendMessage(Wnd, LVM_GETITEMCOUNT, 0, 0), 1000);
    EXPECT_EQ(SendMessage(Wnd, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(Wnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), -1);
    Parent.OnNotify = nullptr;
}

} // namespace
} // namespace viewtest
