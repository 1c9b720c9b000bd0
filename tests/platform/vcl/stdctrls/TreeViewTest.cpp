// tests/platform/vcl/stdctrls/TreeViewTest.cpp
// The tree view window: geometry, notices and their order, keys, check boxes, custom draw,
// batched inserts and a window destroyed by its own notice.
#include "ViewTestSupport.h"

#include "platform/vcl/TreeViewControl.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace viewtest {
namespace {

using namespace vcl;
using namespace win;

// Turns the notice codes the tests follow into short names. Any other code gives an empty string,
// which Names() uses to drop it. The map is built once, on the first call.
std::string CodeName(UINT ACode) {
    static const std::map<UINT, std::string> Names = {
        {TVN_SELCHANGINGW, "SELCHANGING"},         {TVN_SELCHANGEDW, "SELCHANGED"},
        {TVN_ITEMEXPANDINGW, "ITEMEXPANDING"},     {TVN_ITEMEXPANDEDW, "ITEMEXPANDED"},
        {TVN_ITEMCHANGINGW, "ITEMCHANGING"},       {TVN_ITEMCHANGEDW, "ITEMCHANGED"},
        {TVN_DELETEITEMW, "DELETEITEM"},           {NM_CLICK, "NM_CLICK"},
        {NM_DBLCLK, "NM_DBLCLK"},                  {NM_CUSTOMDRAW, "NM_CUSTOMDRAW"},
    };
    const auto It = Names.find(ACode);
    return It == Names.end() ? "" : It->second;
}

class Tree : public testing::Test {
protected:
    // A tree of 200 x 200 with the given styles.
    HWND Make(DWORD AStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, int AWidth = 200) {
        Wnd = Parent.AddChild(TreeViewClassName, AStyle, AWidth, 200);
        return Wnd;
    }
    // Appends the item as the last child of AParent. Its lParam is its index in Texts (0 for the
    // first item added), taken before the push. The text pointer only has to live through the
    // send, which AText does.
    HTREEITEM Add(const std::string& AText, HTREEITEM AParent = TVI_ROOT) {
        TVINSERTSTRUCTW Insert;
        Insert.hParent = AParent;
        Insert.hInsertAfter = TVI_LAST;
        Insert.itemex.mask = TVIF_TEXT | TVIF_PARAM;
        Insert.itemex.pszText = const_cast<char*>(AText.c_str());
        Insert.itemex.lParam = LPARAM(Texts.size());
        Texts.push_back(AText);
        return reinterpret_cast<HTREEITEM>(SendMessage(Wnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Insert)));
    }
    // A null handle gives "(none)", so a selection notice with no old item still gives a readable
    // note. At most 64 characters are read, including the terminator.
    std::string Text(HTREEITEM AItem) {
        if (!AItem)
            return "(none)";
        char Buffer[64];
        TVITEMW Item;
        Item.mask = TVIF_TEXT;
        Item.hItem = AItem;
        Item.pszText = Buffer;
        Item.cchTextMax = sizeof Buffer;
        SendMessage(Wnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item));
        return Buffer;
    }
    // TVGN_CARET gives the selected item.
    HTREEITEM Caret() { return reinterpret_cast<HTREEITEM>(SendMessage(Wnd, TVM_GETNEXTITEM, TVGN_CARET, 0)); }
    void SelectItem(HTREEITEM AItem) { SendMessage(Wnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(AItem)); }
    void ExpandItem(HTREEITEM AItem, UINT ACode = TVE_EXPAND) {
        SendMessage(Wnd, TVM_EXPAND, ACode, reinterpret_cast<LPARAM>(AItem));
    }
    bool IsExpanded(HTREEITEM AItem) {
        return SendMessage(Wnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(AItem), TVIS_EXPANDED) != 0;
    }
    // On input, TVM_GETITEMRECT takes the item handle in the first bytes of the RECT, hence the
    // copy. A true wParam asks for the text box only. The result is false when the item is not
    // visible, for example under a collapsed parent.
    bool ItemRect(HTREEITEM AItem, bool ATextOnly, RECT& ARect) {
        std::memcpy(static_cast<void*>(&ARect), &AItem, sizeof AItem);
        return SendMessage(Wnd, TVM_GETITEMRECT, ATextOnly, reinterpret_cast<LPARAM>(&ARect)) != 0;
    }
    // The centre of an item's label.
    POINT LabelOf(HTREEITEM AItem) {
        RECT R;
        // EXPECT rather than ASSERT, as a function that returns a value cannot use ASSERT.
        EXPECT_TRUE(ItemRect(AItem, true, R));
        return POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
    }
    // The names of the logged notices, without custom draw.
    std::vector<std::string> Names() {
        std::vector<std::string> Out;
        for (const TNotice& N : Parent.Log)
            if (N.Code != NM_CUSTOMDRAW && !CodeName(N.Code).empty())
                Out.push_back(CodeName(N.Code) + (N.Note.empty() ? "" : " " + N.Note));
        return Out;
    }

    // Receives the tree's notices. Each one goes into Log with the Note written by OnNotify, and
    // OnNotify's return value is the answer the tree gets, which is how the tests refuse changes.
    TNoticeParent Parent;
    HWND Wnd = nullptr;
    // Every text added through Add, indexed by the item's lParam.
    std::vector<std::string> Texts;
};

TEST_F(Tree, RowsAndTextBoxesFollowLevelIndentScrollAndCheckBoxes) {
    struct Case {
        const char* Name;
        DWORD Style;
        int ScrollX;
        LONG TextLeft;
    };
    // The expected lefts differ only by column widths. With lines at root the label starts at 40;
    // without them it is 21, one indent of 19 fewer; check boxes add 19 more, giving 59; a
    // 10-pixel scroll gives 30.
    const Case Cases[] = {
        {"lines at root", TVS_HASBUTTONS | TVS_LINESATROOT, 0, 40},
        {"scrolled 10 px", TVS_HASBUTTONS | TVS_LINESATROOT, 10, 30},
        {"check boxes", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES, 0, 59},
        {"no lines at root", TVS_HASBUTTONS, 0, 21},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Narrow, so a long label lets the tree scroll sideways.
        Make(C.Style, 80);
        HTREEITEM Root = Add("root");
        HTREEITEM Child = Add("a rather long label for the child");
        // The first copy is added at the root and deleted again, so the child that is measured is
        // inserted after a deletion.
        SendMessage(Wnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Child));
        Child = Add("a rather long label for the child", Root);
        HTREEITEM Hidden = Add("hidden", Child);
        ExpandItem(Root);
        EXPECT_EQ(SendMessage(Wnd, TVM_GETITEMHEIGHT, 0, 0), 16);
        EXPECT_EQ(SendMessage(Wnd, TVM_GETINDENT, 0, 0), 19);
        if (C.ScrollX)
            SendMessage(Wnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, C.ScrollX), 0);
        RECT Text, Row;
        ASSERT_TRUE(ItemRect(Child, true, Text));
        ASSERT_TRUE(ItemRect(Child, false, Row));
        EXPECT_EQ(Text.left, C.TextLeft);
        EXPECT_EQ(Text.top, 16);
        EXPECT_EQ(Text.bottom, 32);
        RECT Client;
        GetClientRect(Wnd, &Client);
        // Only the text box follows level, indent and scroll; the full row always spans the client
        // width.
        EXPECT_EQ(Row, (RECT{0, 16, Client.right, 32})) << "the whole row is unscrolled";
        RECT Ignored;
        EXPECT_FALSE(ItemRect(Hidden, true, Ignored)) << "under a collapsed parent";
        EXPECT_FALSE(ItemRect(Hidden, false, Ignored));
        // Each case destroys its tree, so the next Make starts from an empty window.
        DestroyWindow(Wnd);
    }
}

TEST_F(Tree, MouseNoticesComeInOrderAndVetoesHold) {
    Make();
    HTREEITEM A = Add("A"), B = Add("B"), P = Add("Parent");
    Add("child", P);
    SelectItem(A);
    // Writes the old and new item of each selection notice into the note, so the expected list
    // shows which items the selection moved between.
    Parent.OnNotify = [&](NMHDR* H, std::string& Note) -> LRESULT {
        if (H->code == TVN_SELCHANGINGW || H->code == TVN_SELCHANGEDW) {
            auto* N = reinterpret_cast<NMTREEVIEWW*>(H);
            Note = Text(N->itemOld.hItem) + ">" + Text(N->itemNew.hItem);
        }
        return 0;
    };
    Parent.Clear();
    const POINT LB = LabelOf(B);
    Click(Wnd, LB.x, LB.y);
    EXPECT_EQ(Names(), (std::vector<std::string>{"SELCHANGING A>B", "SELCHANGED A>B", "NM_CLICK"}));
    EXPECT_EQ(Caret(), B);

    Parent.Clear();
    const POINT LP = LabelOf(P);
    DoubleClick(Wnd, LP.x, LP.y);
    // A double click on a collapsed parent's label expands it, and NM_DBLCLK comes before the
    // expand notices.
    EXPECT_EQ(Names(), (std::vector<std::string>{"NM_DBLCLK", "ITEMEXPANDING", "ITEMEXPANDED"}));
    EXPECT_TRUE(IsExpanded(P));

    Parent.Clear();
    RECT Row;
    ItemRect(P, false, Row);
    // The button sits in the indent column before the item's x0 (19).
    SendMessage(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, Row.top + 8));
    SendMessage(Wnd, WM_LBUTTONUP, 0, MAKELPARAM(9, Row.top + 8));
    EXPECT_EQ(Names(), (std::vector<std::string>{"ITEMEXPANDING", "ITEMEXPANDED"}));
    EXPECT_FALSE(IsExpanded(P));

    // Refused: nothing changes and the "-ED" notice never comes.
    Parent.OnNotify = [](NMHDR* H, std::string&) -> LRESULT {
        // A nonzero answer refuses: selection change, expansion and the double click's default
        // action.
        return H->code == TVN_SELCHANGINGW || H->code == TVN_ITEMEXPANDINGW || H->code == NM_DBLCLK;
    };
    Parent.Clear();
    Click(Wnd, LabelOf(A).x, LabelOf(A).y);
    DoubleClick(Wnd, LP.x, LP.y);
    SendMessage(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, Row.top + 8));
    // Each action stops at the notice that was refused; the click on A does not go on to NM_CLICK.
    EXPECT_EQ(Names(), (std::vector<std::string>{"SELCHANGING", "NM_DBLCLK", "ITEMEXPANDING"}));
    EXPECT_EQ(Caret(), B);
    EXPECT_FALSE(IsExpanded(P));
}

TEST_F(Tree, CheckBoxesToggleAndEveryStateChangeAsksFirst) {
    Make(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
    HTREEITEM A = Add("A");
    Add("B");
    SelectItem(A);
    // The state image index is bits 12-15 of the item state: 1 is unchecked and 2 is checked.
    auto StateImage = [&](HTREEITEM AItem) {
        return int(SendMessage(Wnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(AItem), TVIS_STATEIMAGEMASK) >> 12);
    };
    EXPECT_EQ(StateImage(A), 1) << "new items start unchecked";
    bool Refuse = false;
    int ImageDuringChanged = -1;
    // Reads the image while ITEMCHANGED is being handled, to show that the change is already made
    // by then. Refuse decides, for each step, whether ITEMCHANGING is refused.
    Parent.OnNotify = [&](NMHDR* H, std::string& Note) -> LRESULT {
        if (H->code == TVN_ITEMCHANGINGW || H->code == TVN_ITEMCHANGEDW) {
            auto* N = reinterpret_cast<NMTVITEMCHANGE*>(H);
            char Buffer[32];
            std::snprintf(Buffer, sizeof Buffer, "%X>%X", N->uStateOld & 0xF000, N->uStateNew & 0xF000);
            Note = Buffer;
            if (H->code == TVN_ITEMCHANGEDW)
                ImageDuringChanged = StateImage(N->hItem);
            return H->code == TVN_ITEMCHANGINGW && Refuse;
        }
        return 0;
    };
    struct Step {
        const char* Name;
        std::function<void()> Act;
        bool Refuse;
        std::vector<std::string> Notices;
        int Image;
    };
    const Step Steps[] = {
        {"space", [&] { Key(Wnd, VK_SPACE); }, false, {"ITEMCHANGING 1000>2000", "ITEMCHANGED 1000>2000"}, 2},
        {"state icon press",
         [&] {
             RECT Row;
             ItemRect(A, false, Row);
             // The state icon follows the level-0 item's 19-pixel indent column, so x = 19 + 8
             // lands inside it, at the row's middle height.
             Click(Wnd, 19 + 8, Row.top + 8);
         },
         false, {"ITEMCHANGING 2000>1000", "ITEMCHANGED 2000>1000"}, 1},
        {"set in code",
         [&] {
             TVITEMW Item;
             Item.mask = TVIF_STATE;
             Item.hItem = A;
             Item.state = INDEXTOSTATEIMAGEMASK(2);
             Item.stateMask = TVIS_STATEIMAGEMASK;
             SendMessage(Wnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&Item));
         },
         false, {"ITEMCHANGING 1000>2000", "ITEMCHANGED 1000>2000"}, 2},
        {"refused", [&] { Key(Wnd, VK_SPACE); }, true, {"ITEMCHANGING 2000>1000"}, 2},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        Refuse = S.Refuse;
        Parent.Clear();
        S.Act();
        EXPECT_EQ(Names(), S.Notices);
        EXPECT_EQ(StateImage(A), S.Image);
        // After a refused step ImageDuringChanged still holds the previous step's value, so it is
        // only checked when the change went through.
        if (!S.Refuse) {
            EXPECT_EQ(ImageDuringChanged, S.Image) << "the change is made before ITEMCHANGED";
        }
    }
    EXPECT_EQ(Caret(), A) << "a press on the state icon does not select";
}

TEST_F(Tree, DeletionNotifiesChildrenFirstAndMovesTheSelection) {
    Make();
    HTREEITEM P = Add("P");
    HTREEITEM C1 = Add("C1", P), C2 = Add("C2", P);
    HTREEITEM Q = Add("Q");
    ExpandItem(P);
    SelectItem(C2);
    std::vector<HTREEITEM> Deleted;
    Parent.OnNotify = [&](NMHDR* H, std::string&) -> LRESULT {
        if (H->code == TVN_DELETEITEMW)
            Deleted.push_back(reinterpret_cast<NMTREEVIEWW*>(H)->itemOld.hItem);
        return 0;
    };
    // Deleting P takes both of its children; each child is reported before P.
    EXPECT_TRUE(SendMessage(Wnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(P)));
    EXPECT_EQ(Deleted, (std::vector<HTREEITEM>{C1, C2, P}));
    EXPECT_EQ(SendMessage(Wnd, TVM_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(Caret(), Q) << "the selection moves to the next sibling of the deleted subtree";
    // P's handle no longer names an item, so deleting it again fails, and reading C1 fails too.
    EXPECT_FALSE(SendMessage(Wnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(P))) << "a stale handle fails";
    TVITEMW Stale;
    Stale.mask = TVIF_TEXT;
    Stale.hItem = C1;
    EXPECT_FALSE(SendMessage(Wnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Stale)));
}

TEST_F(Tree, CollapsingOverTheSelectionMovesItToTheNode) {
    Make();
    HTREEITEM P = Add("P");
    HTREEITEM C = Add("C", P);
    ExpandItem(P);
    SelectItem(C);
    Parent.Clear();
    ExpandItem(P, TVE_COLLAPSE);
    EXPECT_EQ(Caret(), P);
    // Collapsing over the selected child moves the selection inside the expand: the selection
    // notices come between ITEMEXPANDING and ITEMEXPANDED.
    EXPECT_EQ(Names(), (std::vector<std::string>{"ITEMEXPANDING", "SELCHANGING", "SELCHANGED", "ITEMEXPANDED"}));
}

TEST_F(Tree, KeysWalkExpandAndSearch) {
    // The fake clock decides whether typed characters count as one search, so the typing steps
    // below control its timing exactly.
    vcltest::TFakeClock Clock;
    Make();
    HTREEITEM A = Add("A");
    Add("A1", A);
    Add("A2", A);
    HTREEITEM B = Add("B");
    HTREEITEM B1 = Add("B1", B);
    HTREEITEM C = Add("C");
    HTREEITEM CC = Add("CC", C);
    Add("CCC", CC);
    ExpandItem(A);
    SelectItem(A);
    struct Step {
        int Key;
        char32_t Char;
        HTREEITEM Caret;
        bool BExpanded;
    };
    // A null caret means that step only checks B's expansion. Down three times goes from A through
    // A1 and A2 to B. Right expands the collapsed B, then moves to B1. Left goes back to B, then
    // collapses it. End goes to C, the last visible row.
    const Step Steps[] = {
        {VK_DOWN, 0, nullptr, false}, {VK_DOWN, 0, nullptr, false}, {VK_DOWN, 0, B, false},
        {VK_RIGHT, 0, B, true},       {VK_RIGHT, 0, B1, true},      {VK_LEFT, 0, B, true},
        {VK_LEFT, 0, B, false},       {VK_END, 0, C, false},
    };
    int I = 0;
    for (const Step& S : Steps) {
        SCOPED_TRACE(I++);
        Key(Wnd, S.Key);
        if (S.Caret) {
            EXPECT_EQ(Caret(), S.Caret);
        }
        EXPECT_EQ(IsExpanded(B), S.BExpanded);
    }
    // VK_MULTIPLY expands C and every node below it.
    Key(Wnd, VK_MULTIPLY);
    EXPECT_TRUE(IsExpanded(C));
    EXPECT_TRUE(IsExpanded(CC)) << "* expands the whole subtree";
    struct Typed {
        double After;
        char32_t Char;
        HTREEITEM Caret;
    };
    // Rows now: A A1 A2 B C CC CCC, the caret on C.
    const Typed Typing[] = {
        {2000, U'b', B},  // one character searches after the caret
        {2000, U'c', C},  //
        {300, U'C', CC},  // "cc" within a second: from the caret, without regard to case
        {2000, U'c', HTREEITEM(nullptr)},
        {2000, U'a', A},  // wraps
    };
    HTREEITEM CCC = reinterpret_cast<HTREEITEM>(SendMessage(Wnd, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(CC)));
    for (const Typed& T : Typing) {
        Clock.Advance(T.After);
        Char(Wnd, T.Char);
        EXPECT_EQ(Caret(), T.Caret ? T.Caret : CCC) << char(T.Char);
    }
}

TEST_F(Tree, CustomDrawVisitsOnlyRowsInTheClip) {
    Make(TVS_HASBUTTONS | TVS_LINESATROOT);
    HTREEITEM Items[3] = {Add("one"), Add("two"), Add("three")};
    vcltest::Pump();
    bool SkipDefault = false;
    Parent.OnNotify = [&](NMHDR* H, std::string& Note) -> LRESULT {
        if (H->code != NM_CUSTOMDRAW)
            return 0;
        auto* Cd = reinterpret_cast<NMTVCUSTOMDRAW*>(H);
        switch (Cd->nmcd.dwDrawStage) {
        // Asking for item draw and post-paint at pre-paint is what makes the per-item and the
        // final notices come.
        case CDDS_PREPAINT: Note = "pre"; return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_POSTPAINT: Note = "post"; return 0;
        case CDDS_ITEMPREPAINT: {
            Note = "item " + Text(reinterpret_cast<HTREEITEM>(Cd->nmcd.dwItemSpec)) + " " +
                   std::to_string(Cd->nmcd.rc.left) + "," + std::to_string(Cd->nmcd.rc.top);
            if (SkipDefault) {
                const HBRUSH Magenta = gdi::CreateSolidBrush(RGB(255, 0, 255));
                gdi::FillRect(Cd->nmcd.hdc, &Cd->nmcd.rc, Magenta);
                gdi::DeleteObject(Magenta);
                // The magenta fill is the only thing drawn in the row; the post-paint notice is
                // still asked for.
                return CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTPAINT;
            }
            return CDRF_NOTIFYPOSTPAINT;
        }
        case CDDS_ITEMPOSTPAINT:
            Note = "itempost " + Text(reinterpret_cast<HTREEITEM>(Cd->nmcd.dwItemSpec));
            return 0;
        default: return 0;
        }
    };
    InvalidateRect(Wnd, nullptr, TRUE);
    // The log is cleared after the invalidation; the paint and its notices only happen in the
    // pump.
    Parent.Clear();
    vcltest::Pump();
    // The rows come at tops 0, 16 and 32, one 16-pixel row apart, each item's pre-paint followed
    // by its post-paint.
    EXPECT_EQ(Parent.Notes(), (std::vector<std::string>{"pre", "item one 0,0", "itempost one", "item two 0,16",
                                                         "itempost two", "item three 0,32", "itempost three",
                                                         "post"}));
    RECT Row;
    ItemRect(Items[1], false, Row);
    // Only the second row is invalid, so only "two" is visited, between the whole paint's pre and
    // post.
    InvalidateRect(Wnd, &Row, TRUE);
    Parent.Clear();
    vcltest::Pump();
    EXPECT_EQ(Parent.Notes(), (std::vector<std::string>{"pre", "item two 0,16", "itempost two", "post"}));

    // Skipping the default leaves the handler's pixels alone: no text, line or button over them.
    SkipDefault = true;
    InvalidateRect(Wnd, nullptr, TRUE);
    vcltest::Pump();
    // The tree sits at (0, 0) of its borderless parent.
    const TPixelImage Pixels = vcltest::GrabWindow(Parent.Handle());
    ASSERT_GE(Pixels.Width, 180);
    // The three rows cover y 0 to 47. Masking with 0xFFFFFF compares only the colour bytes of each
    // pixel.
    for (int Y = 0; Y < 48; ++Y)
        for (int X = 0; X < 180; ++X)
            ASSERT_EQ(Pixels.Pixel(X, Y) & 0xFFFFFF, 0xFF00FFu) << X << "," << Y;
}

TEST_F(Tree, InsertsWithRedrawOffTouchNothingUntilRedrawComesBack) {
    Make();
    vcltest::Pump();
    SendMessage(Wnd, WM_SETREDRAW, FALSE, 0);
    // Zeroes the tree's work counters, so only work done from here on is counted.
    ResetTreeViewWork(Wnd);
    for (int I = 0; I < 1000; ++I)
        Add("item " + std::to_string(I));
    vcltest::Pump();
    TTreeViewWork Work = GetTreeViewWork(Wnd);
    EXPECT_EQ(Work.PaintedRows, 0);
    EXPECT_EQ(Work.ScrollInfoUpdates, 0);
    EXPECT_EQ(Work.Reindexes, 0);
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(Wnd, SB_VERT, &Info);
    // With redraw off, the scroll range is not updated while the 1000 items go in.
    EXPECT_EQ(Info.nMax, 0);
    SendMessage(Wnd, WM_SETREDRAW, TRUE, 0);
    vcltest::Pump();
    Work = GetTreeViewWork(Wnd);
    // Turning redraw back on does the held-back work once: one scroll info update and one reindex
    // for all 1000 items.
    EXPECT_EQ(Work.ScrollInfoUpdates, 1);
    EXPECT_EQ(Work.Reindexes, 1);
    GetScrollInfo(Wnd, SB_VERT, &Info);
    // 1000 rows give a range of 0 to 999.
    EXPECT_EQ(Info.nMax, 999);
    EXPECT_GT(Work.PaintedRows, 0);
    // 200 / 16 + 1 = 13: twelve full rows plus one cut off at the bottom.
    EXPECT_LE(Work.PaintedRows, 200 / 16 + 1) << "only the rows on screen";
}

TEST_F(Tree, AWindowDestroyedByItsOwnNoticeIsLeftCleanly) {
    // Every case builds a fresh tree and destroys it while handling one of these notices.
    for (UINT Fatal : {TVN_SELCHANGEDW, TVN_ITEMEXPANDINGW, TVN_DELETEITEMW, UINT(NM_CLICK)}) {
        SCOPED_TRACE(CodeName(Fatal));
        Make();
        HTREEITEM A = Add("A");
        Add("A1", A);
        HTREEITEM B = Add("B");
        Parent.OnNotify = [&](NMHDR* H, std::string&) -> LRESULT {
            if (H->code == Fatal)
                DestroyWindow(H->hwndFrom);
            return 0;
        };
        // Deleting A sends DELETEITEM, first for A1. A double click on A's label sends
        // ITEMEXPANDING. A click on B sends SELCHANGED and then NM_CLICK.
        if (Fatal == TVN_DELETEITEMW) {
            SendMessage(Wnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(A));
        } else if (Fatal == TVN_ITEMEXPANDINGW) {
            DoubleClick(Wnd, LabelOf(A).x, LabelOf(A).y);
        } else {
            const POINT P = LabelOf(B);
            Click(Wnd, P.x, P.y);
        }
        EXPECT_FALSE(IsWindow(Wnd));
        EXPECT_EQ(GetCapture(), nullptr);
        // The handler holds a reference to the loop's Fatal, so it is cleared before the loop
        // variable goes.
        Parent.OnNotify = nullptr;
    }
}

// Callback texts, images and children are the parent's: asked for whenever the tree reads, draws,
// lays out or searches them, answered in the tree's buffer or the parent's own text, never kept.
TEST_F(Tree, CallbackTextsImagesAndChildrenAreAskedForEachTimeTheyAreNeeded) {
    Make();
    TVINSERTSTRUCTW Insert;
    Insert.hParent = TVI_ROOT;
    Insert.hInsertAfter = TVI_LAST;
    Insert.itemex.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    // Text, both images and the child count are all left to the parent; lParam 7 lets the handler
    // check which item it is asked about.
    Insert.itemex.pszText = LPSTR_TEXTCALLBACKW;
    Insert.itemex.iImage = I_IMAGECALLBACK;
    Insert.itemex.iSelectedImage = I_IMAGECALLBACK;
    Insert.itemex.cChildren = I_CHILDRENCALLBACK;
    Insert.itemex.lParam = 7;
    const HTREEITEM Node =
        reinterpret_cast<HTREEITEM>(SendMessage(Wnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Insert)));
    ASSERT_NE(Node, nullptr);
    Add("zebra");

    int Round = 0, Children = 1;
    // Static, so the pointer handed back to the tree stays valid after the handler returns.
    static char Own[] = "the parent's own";
    bool OwnText = false;
    // Each request is noted by its mask. The text counts up, so a repeated read shows whether
    // anything was kept.
    Parent.OnNotify = [&](NMHDR* H, std::string& Note) -> LRESULT {
        if (H->code != TVN_GETDISPINFOW)
            return 0;
        auto* D = reinterpret_cast<NMTVDISPINFOW*>(H);
        EXPECT_EQ(D->item.hItem, Node);
        EXPECT_EQ(D->item.lParam, 7);
        Note = std::to_string(D->item.mask);
        if (D->item.mask & TVIF_TEXT) {
            if (OwnText)
                D->item.pszText = Own;
            else
                std::snprintf(D->item.pszText, size_t(D->item.cchTextMax), "node %d", ++Round);
        }
        if (D->item.mask & TVIF_IMAGE)
            D->item.iImage = 4;
        if (D->item.mask & TVIF_SELECTEDIMAGE)
            D->item.iSelectedImage = 5;
        if (D->item.mask & TVIF_CHILDREN)
            D->item.cChildren = Children;
        return 0;
    };
    // Reads one field at a time. The notes below show that each read asks the parent for exactly
    // that field.
    auto Field = [&](UINT AMask) {
        TVITEMW Item;
        Item.mask = AMask;
        Item.hItem = Node;
        SendMessage(Wnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item));
        return AMask == TVIF_IMAGE           ? Item.iImage
               : AMask == TVIF_SELECTEDIMAGE ? Item.iSelectedImage
                                             : Item.cChildren;
    };
    EXPECT_EQ(Text(Node), "node 1");
    EXPECT_EQ(Text(Node), "node 2") << "nothing of the answer is kept";
    OwnText = true;
    EXPECT_EQ(Text(Node), "the parent's own");
    OwnText = false;
    Parent.Clear();
    EXPECT_EQ(Field(TVIF_IMAGE), 4);
    EXPECT_EQ(Field(TVIF_SELECTEDIMAGE), 5);
    EXPECT_EQ(Field(TVIF_CHILDREN), 1);
    EXPECT_EQ(Parent.Notes(),
              (std::vector<std::string>{std::to_string(TVIF_IMAGE), std::to_string(TVIF_SELECTEDIMAGE),
                                        std::to_string(TVIF_CHILDREN)}));

    // The button follows the answer for children.
    RECT Row;
    ASSERT_TRUE(ItemRect(Node, false, Row));
    TVHITTESTINFO Hit;
    // x = 19 / 2 is the middle of the first indent column, where a level-0 item's button would be.
    Hit.pt = POINT{19 / 2, (Row.top + Row.bottom) / 2};
    for (const int Kids : {1, 0}) {
        SCOPED_TRACE(Kids);
        Children = Kids;
        SendMessage(Wnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit));
        // The answer is asked for again at hit-test time: with 0 children the button is gone.
        EXPECT_EQ((Hit.flags & TVHT_ONITEMBUTTON) != 0, Kids == 1);
    }

    // Type-ahead searches the answered text; a paint asks for the text it draws.
    Char(Wnd, U'n');
    EXPECT_EQ(Caret(), Node);
    InvalidateRect(Wnd, nullptr, TRUE);
    Parent.Clear();
    vcltest::Pump();
    const std::vector<std::string> Notes = Parent.Notes();
    // The paint must have asked for the text at least once; the number of requests is not fixed.
    EXPECT_NE(std::find(Notes.begin(), Notes.end(), std::to_string(TVIF_TEXT)), Notes.end());
    // Cleared before the test ends, so the handler never runs after the locals it refers to are
    // gone.
    Parent.OnNotify = nullptr;
}

} // namespace
} // namespace viewtest
