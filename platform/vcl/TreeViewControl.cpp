// platform/vcl/TreeViewControl.cpp
// The "SysTreeView32" window class: items, layout, scrolling, input, notices and painting.
#include "platform/vcl/TreeViewControl.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageLists.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Styles.h"
#include "platform/vcl/ViewSupport.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace vcl {

// One tree item; its address is the HTREEITEM handed to callers. Parent, First/Last children and
// Next/Prev siblings form doubly linked child lists under each parent.
struct TTreeItemRecord {
    HTREEITEM Parent = nullptr;
    HTREEITEM First = nullptr;
    HTREEITEM Last = nullptr;
    HTREEITEM Next = nullptr;
    HTREEITEM Prev = nullptr;
    std::string Text;
    bool TextCallback = false;
    int Image = 0;
    int SelectedImage = 0;
    // -1 means no expanded image; DrawRow uses it only when it is 0 or more.
    int ExpandedImage = -1;
    int Children = 0; // cChildren as set: 1 shows a button before any child exists
    win::UINT State = 0;
    win::LPARAM Param = 0;
    // The root keeps -1, and Insert sets parent level plus one, so top-level items are level 0.
    int Level = -1;
    int TextWidth = -1; // measured lazily
    int Row = -1;       // index among the visible rows at the last reindex
};

using namespace win;
using gdi::HIMAGELIST;

namespace {

// All-ones sentinel meaning "use the system colour". The colour getters return it unchanged.
constexpr COLORREF DefaultColor = COLORREF(-1);

class TTreeWindow : public TViewState {
public:
    explicit TTreeWindow(HWND Wnd);

    LRESULT Handle(UINT AMsg, WPARAM W, LPARAM L) override;

    // Counters read and reset through GetTreeViewWork and ResetTreeViewWork.
    TTreeViewWork Work;

private:
    DWORD Style() const { return DWORD(GetWindowLong(FWnd, GWL_STYLE)); }
    // The style is read from the window on every call, so style changes take effect at once
    // without a cached copy.
    bool Has(DWORD AStyle) const { return (Style() & AStyle) != 0; }
    // The root is in FItems but is refused here, so callers can never act on the sentinel as an
    // item.
    bool Valid(HTREEITEM AItem) const { return AItem && FItems.count(AItem) && AItem != &FRoot; }
    // Null and TVI_ROOT both mean the sentinel root.
    HTREEITEM Resolve(HTREEITEM AItem) { return (!AItem || AItem == TVI_ROOT) ? &FRoot : AItem; }
    bool HasChildren(HTREEITEM AItem);
    bool Expanded(HTREEITEM AItem) const { return (AItem->State & TVIS_EXPANDED) != 0; }
    // The state image index sits in bits 12 to 15. For example, state 0x2000 gives 2, the checked
    // box.
    int StateImage(HTREEITEM AItem) const { return int((AItem->State & TVIS_STATEIMAGEMASK) >> 12); }
    double Scale() const { return ViewScale(FWnd); }

    // --- layout
    void SetFont(HFONT AFont);
    void ComputeRowHeight();
    int ClientWidth() const;
    int ClientHeight() const;
    // At least one row is counted even when the client is shorter than a row. For example, height
    // 100 with rows of 16 gives 6.
    int WholeRows() const { return std::max(1, ClientHeight() / FRowHeight); }
    // The largest first row that still fills the screen. For example, 20 rows with 6 whole rows on
    // screen gives 14.
    int MaxTop() { return std::max(0, RowCount() - WholeRows()); }
    void Reindex();
    int RowCount() {
        Reindex();
        return int(FRows.size());
    }
    // The row of a visible item, -1 under a collapsed ancestor.
    int RowOf(HTREEITEM AItem);
    int TextWidth(HTREEITEM AItem);
    int ItemX0(HTREEITEM AItem) const;
    int StateWidth() const;
    int ImageWidth() const;
    RECT TextBox(HTREEITEM AItem, int ARow);
    void LayoutChanged();
    void UpdateScrollBars();

    // --- scrolling
    void ScrollTo(int ATop, int AX);
    void EnsureVisible(HTREEITEM AItem);
    void InvalidateItem(HTREEITEM AItem);

    // --- items
    HTREEITEM Insert(const TVINSERTSTRUCTW& AInsert);
    void Link(HTREEITEM AParent, HTREEITEM AItem, HTREEITEM AAfter);
    void Unlink(HTREEITEM AItem);
    bool Delete(HTREEITEM AItem);
    bool NotifyDeleted(HTREEITEM AItem);
    void Free(HTREEITEM AItem);
    void SortChildren(HTREEITEM AParent, bool ARecurse, PFNTVCOMPARE ACompare, LPARAM AData);
    // An item's text, image (or selected image) and children as shown, asking the parent for
    // callbacks.
    std::string ItemText(HTREEITEM AItem);
    int ItemImage(HTREEITEM AItem, bool ASelected);
    int ItemChildren(HTREEITEM AItem);
    // TVN_GETDISPINFOW for the fields AMask names; AAnswer holds the parent's reply.
    void AskDisplayInfo(HTREEITEM AItem, UINT AMask, TVITEMW& AAnswer, std::string* AText);
    LRESULT GetItem(TVITEMW& AItem);
    LRESULT SetItem(const TVITEMW& AItem);
    HTREEITEM GetNext(HTREEITEM AItem, UINT ARelation);

    // --- changes with their notices; false when refused or the window went away
    bool ChangeState(HTREEITEM AItem, UINT ANewState);
    bool ToggleCheck(HTREEITEM AItem);
    bool Select(HTREEITEM AItem, UINT AAction);
    bool Expand(HTREEITEM AItem, UINT ACode);
    void ExpandAll(HTREEITEM AItem);
    void FillItem(TVITEMW& AOut, HTREEITEM AItem) const;

    // --- input
    UINT HitTest(POINT P, HTREEITEM& AItem);
    void MouseDown(int X, int Y, bool ADouble);
    void KeyDown(WPARAM AKey);
    void CharTyped(char32_t AChar);

    // --- painting
    void Paint(HDC DC) override;
    void DrawRow(HDC DC, HTREEITEM AItem, int ARow, COLORREF AText, COLORREF ATextBk);
    void DrawLines(HDC DC, HTREEITEM AItem, int ARow);
    void DrawButton(HDC DC, HTREEITEM AItem, int ARow);
    COLORREF BkColor() const;
    COLORREF TextColor() const;

    // Sentinel parent of the top-level items. It is always expanded, and it is registered in
    // FItems with a null owner, so parent lookups accept it.
    TTreeItemRecord FRoot;
    // Owns every record. Erasing an entry destroys the item.
    std::unordered_map<HTREEITEM, std::unique_ptr<TTreeItemRecord>> FItems;
    // Visible rows in order, trustworthy only while FRowsDirty is false.
    std::vector<HTREEITEM> FRows;
    bool FRowsDirty = true;
    HTREEITEM FSelected = nullptr;
    TTextMeasure FMeasure;
    HFONT FFont = nullptr;
    int FFontHeight = 13;
    int FRowHeight = 16;
    // 0 means the height is computed from the font and images.
    int FFixedRowHeight = 0;
    int FIndent = 19;
    // Index of the row at the top of the client. FScrollX is the horizontal pixel offset.
    int FTop = 0;
    int FScrollX = 0;
    // Widest row seen, in unscrolled pixels. It only grows, and is reset when the font or an image
    // list changes.
    int FMaxWidth = 0;
    HIMAGELIST FImages = nullptr;
    HIMAGELIST FStateImages = nullptr;
    COLORREF FBkColor = DefaultColor;
    COLORREF FTextColor = DefaultColor;
    COLORREF FLineColor = DefaultColor;
    bool FFocused = false;
    bool FPressed = false;
    bool FRedraw = true;
    // Guards against re-entry: showing or hiding a scroll bar resizes the client, which sends
    // WM_SIZE back here.
    bool FUpdatingBars = false;
    // Wheel delta left over below one notch, carried to the next message.
    int FWheelRest = 0;
    TTypeAhead FTypeAhead;
};

// Function-local registry of tree states per window, created on first use.
TViewStates<TTreeWindow>& Trees() {
    static TViewStates<TTreeWindow> States;
    return States;
}

TTreeWindow::TTreeWindow(HWND Wnd) : TViewState(Wnd) {
    // The root enters FItems with no owner so that Insert accepts it as a parent. Being expanded
    // lets the top-level items show as rows.
    FItems.emplace(&FRoot, nullptr);
    FRoot.State = TVIS_EXPANDED;
    SetFont(nullptr);
}

// --- layout -------------------------------------------------------------------------------------

void TTreeWindow::SetFont(HFONT AFont) {
    FFont = AFont;
    FFontHeight = FMeasure.SetFont(AFont);
    // Cached widths were measured with the old font, so all are marked for re-measuring.
    for (auto& [Item, Owned] : FItems)
        Item->TextWidth = -1;
    ComputeRowHeight();
}

void TTreeWindow::ComputeRowHeight() {
    int ImageHeight = 0, Ignored = 0;
    if (FImages)
        gdi::ImageList_GetIconSize(FImages, &Ignored, &ImageHeight);
    // A fixed height wins. Otherwise the row takes the larger of the font height plus 3 and the
    // icon height. For example, font 13 with 16-pixel icons gives 16, and font 20 gives 23.
    FRowHeight = FFixedRowHeight > 0 ? FFixedRowHeight : std::max(FFontHeight + 3, ImageHeight);
}

int TTreeWindow::ClientWidth() const {
    RECT R;
    GetClientRect(FWnd, &R);
    return R.right - R.left;
}

int TTreeWindow::ClientHeight() const {
    RECT R;
    GetClientRect(FWnd, &R);
    return R.bottom - R.top;
}

void TTreeWindow::Reindex() {
    if (!FRowsDirty)
        return;
    FRowsDirty = false;
    ++Work.Reindexes;
    FRows.clear();
    // Depth first over expanded items, without recursion: trees may be deep.
    HTREEITEM Item = FRoot.First;
    while (Item) {
        // The row is cached on the item so RowOf can check it without a search.
        Item->Row = int(FRows.size());
        FRows.push_back(Item);
        if (Item->First && Expanded(Item)) {
            Item = Item->First;
            continue;
        }
        // With no next sibling, climb until an ancestor has one. Reaching the root ends the walk.
        while (Item && !Item->Next)
            Item = Item->Parent == &FRoot ? nullptr : Item->Parent;
        if (Item)
            Item = Item->Next;
    }
}

int TTreeWindow::RowOf(HTREEITEM AItem) {
    // A collapsed ancestor rules the item out before any reindex. The cached Row is then checked
    // against FRows because an item hidden since the last reindex keeps its old Row.
    for (HTREEITEM P = AItem->Parent; P && P != &FRoot; P = P->Parent)
        if (!Expanded(P))
            return -1;
    Reindex();
    return (AItem->Row >= 0 && AItem->Row < int(FRows.size()) && FRows[size_t(AItem->Row)] == AItem) ? AItem->Row
                                                                                                      : -1;
}

int TTreeWindow::TextWidth(HTREEITEM AItem) {
    // Callback text is asked for and measured on every call. Stored text is measured once, until
    // the text or the font changes.
    if (AItem->TextCallback)
        return FMeasure.Width(ItemText(AItem));
    if (AItem->TextWidth < 0)
        AItem->TextWidth = FMeasure.Width(AItem->Text);
    return AItem->TextWidth;
}

int TTreeWindow::ItemX0(HTREEITEM AItem) const {
    // One indent per level, plus one more with TVS_LINESATROOT for the root button. For example,
    // indent 19 at level 1 with lines at root gives 38, minus the scroll offset.
    return FIndent * (AItem->Level + (Has(TVS_LINESATROOT) ? 1 : 0)) - FScrollX;
}

int TTreeWindow::StateWidth() const {
    // The state cell plus a 3-pixel gap, present for checkboxes or when a state image list is set.
    return Has(TVS_CHECKBOXES) || FStateImages ? ScaledStateIconSize(Scale()) + 3 : 0;
}

int TTreeWindow::ImageWidth() const {
    int Width = 0, Height = 0;
    if (FImages && gdi::ImageList_GetIconSize(FImages, &Width, &Height))
        return Width + 3;
    return 0;
}

RECT TTreeWindow::TextBox(HTREEITEM AItem, int ARow) {
    // The label starts after the state and image cells and a 2-pixel gap, and is 6 pixels wider
    // than the text. For example, x0 38, no state cell and 16-pixel icons give left 38+19+2 = 59,
    // and text 40 wide gives right 105.
    const int Left = ItemX0(AItem) + StateWidth() + ImageWidth() + 2;
    const int Top = (ARow - FTop) * FRowHeight;
    return RECT{Left, Top, Left + TextWidth(AItem) + 6, Top + FRowHeight};
}

// Items, expansion, font or size changed: rows and bars follow, unless redrawing is off, in which
// case WM_SETREDRAW 1 does it once.
void TTreeWindow::LayoutChanged() {
    FRowsDirty = true;
    if (!FRedraw)
        return;
    // Rows may have shrunk, so the top row is pulled back into range.
    FTop = std::clamp(FTop, 0, MaxTop());
    UpdateScrollBars();
    InvalidateRect(FWnd, nullptr, TRUE);
}

void TTreeWindow::UpdateScrollBars() {
    if (FUpdatingBars || !FRedraw)
        return;
    FUpdatingBars = true;
    ++Work.ScrollInfoUpdates;
    // The widest row seen grows by the rows on screen; rows never shown do not count.
    const int Count = RowCount();
    // The loop covers the partly shown row below the last whole one.
    for (int Row = FTop; Row < std::min(Count, FTop + WholeRows() + 1); ++Row)
        FMaxWidth = std::max(FMaxWidth, int(TextBox(FRows[size_t(Row)], Row).right) + FScrollX);
    if (!Has(TVS_NOSCROLL)) {
        // The vertical range is the last row index with a page of whole rows. The horizontal bar
        // is set only when vertical scrolling is allowed too.
        SetViewScrollBar(FWnd, SB_VERT, RowCount() - 1, WholeRows(), FTop);
        if (!Has(TVS_NOHSCROLL))
            SetViewScrollBar(FWnd, SB_HORZ, FMaxWidth - 1, ClientWidth(), FScrollX);
    }
    FUpdatingBars = false;
}

// --- scrolling ----------------------------------------------------------------------------------

void TTreeWindow::ScrollTo(int ATop, int AX) {
    const int Top = std::clamp(ATop, 0, MaxTop());
    // Horizontal scroll stops once the widest row's right end reaches the client's right edge, and
    // is always 0 under TVS_NOHSCROLL.
    const int X = Has(TVS_NOHSCROLL) ? 0 : std::clamp(AX, 0, std::max(0, FMaxWidth - ClientWidth()));
    // An unchanged position skips the bar update and the repaint.
    if (Top == FTop && X == FScrollX)
        return;
    FTop = Top;
    FScrollX = X;
    UpdateScrollBars();
    InvalidateRect(FWnd, nullptr, TRUE);
}

void TTreeWindow::EnsureVisible(HTREEITEM AItem) {
    bool Opened = false;
    // Collapsed ancestors are opened directly, with no expanding notices, and each is marked as
    // expanded once.
    for (HTREEITEM P = AItem->Parent; P && P != &FRoot; P = P->Parent)
        if (!Expanded(P)) {
            P->State |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
            Opened = true;
        }
    if (Opened)
        LayoutChanged();
    const int Row = RowOf(AItem);
    if (Row < 0)
        return;
    // Scrolling is minimal. An item above the top becomes the top row, and an item below becomes
    // the bottom row. For example, FTop 10, 6 whole rows and row 18 scroll to 13, showing rows 13
    // to 18.
    if (Row < FTop)
        ScrollTo(Row, FScrollX);
    else if (Row >= FTop + WholeRows())
        ScrollTo(Row - WholeRows() + 1, FScrollX);
}

void TTreeWindow::InvalidateItem(HTREEITEM AItem) {
    const int Row = RowOf(AItem);
    // A hidden item has row -1 and fails the first test, because FTop is never negative. The upper
    // bound still accepts the partly shown row.
    if (Row < FTop || Row > FTop + WholeRows())
        return;
    const RECT R{0, (Row - FTop) * FRowHeight, ClientWidth(), (Row - FTop + 1) * FRowHeight};
    InvalidateRect(FWnd, &R, TRUE);
}

// --- items --------------------------------------------------------------------------------------

void TTreeWindow::Link(HTREEITEM AParent, HTREEITEM AItem, HTREEITEM AAfter) {
    AItem->Parent = AParent;
    // TVI_FIRST, or a parent with no children yet, puts the item at the front.
    if (AAfter == TVI_FIRST || !AParent->Last) {
        AItem->Next = AParent->First;
        if (AParent->First)
            AParent->First->Prev = AItem;
        AParent->First = AItem;
        if (!AParent->Last)
            AParent->Last = AItem;
        return;
    }
    HTREEITEM After = AParent->Last;
    if (AAfter == TVI_SORT) {
        // Stable and case-insensitive: after the last sibling that does not sort after it.
        After = nullptr;
        const std::string Text = ItemText(AItem);
        // For example, with siblings "apple" and "Cherry", inserting "banana" stops after "apple"
        // and lands between the two. Equal texts go after existing ones.
        for (HTREEITEM S = AParent->First; S && rtl::CompareText(ItemText(S), Text) <= 0; S = S->Next)
            After = S;
        if (!After) {
            Link(AParent, AItem, TVI_FIRST);
            return;
        }
    } else if (AAfter != TVI_LAST && Valid(AAfter) && AAfter->Parent == AParent) {
        After = AAfter;
    }
    AItem->Prev = After;
    AItem->Next = After->Next;
    if (After->Next)
        After->Next->Prev = AItem;
    else
        AParent->Last = AItem;
    After->Next = AItem;
}

void TTreeWindow::Unlink(HTREEITEM AItem) {
    HTREEITEM Parent = AItem->Parent;
    if (AItem->Prev)
        AItem->Prev->Next = AItem->Next;
    else
        Parent->First = AItem->Next;
    if (AItem->Next)
        AItem->Next->Prev = AItem->Prev;
    else
        Parent->Last = AItem->Prev;
    // Only the sibling links are cleared. Parent still points at the old parent, which Delete
    // reads afterwards.
    AItem->Next = AItem->Prev = nullptr;
}

HTREEITEM TTreeWindow::Insert(const TVINSERTSTRUCTW& AInsert) {
    HTREEITEM Parent = Resolve(AInsert.hParent);
    // Only the root or a registered item can be a parent.
    if (!FItems.count(Parent))
        return nullptr;
    auto Owned = std::make_unique<TTreeItemRecord>();
    HTREEITEM Item = Owned.get();
    const TVITEMEXW& Src = AInsert.itemex;
    if (Src.mask & TVIF_TEXT) {
        // The callback marker means the parent is asked for the text each time it is needed, so no
        // text is stored.
        Item->TextCallback = Src.pszText == LPSTR_TEXTCALLBACKW;
        if (!Item->TextCallback)
            Item->Text = Src.pszText ? Src.pszText : "";
    }
    if (Src.mask & TVIF_IMAGE)
        Item->Image = Src.iImage;
    if (Src.mask & TVIF_SELECTEDIMAGE)
        Item->SelectedImage = Src.iSelectedImage;
    if (Src.mask & TVIF_EXPANDEDIMAGE)
        Item->ExpandedImage = Src.iExpandedImage;
    if (Src.mask & TVIF_PARAM)
        Item->Param = Src.lParam;
    if (Src.mask & TVIF_CHILDREN)
        Item->Children = Src.cChildren;
    if (Src.mask & TVIF_STATE)
        Item->State = Src.state & Src.stateMask & ~TVIS_SELECTED;
    if (Has(TVS_CHECKBOXES) && StateImage(Item) == 0)
        Item->State |= INDEXTOSTATEIMAGEMASK(1);
    Item->Level = Parent->Level + 1;
    // The record is registered before linking, so a sorted insert that asks the parent for texts
    // already finds it valid.
    FItems.emplace(Item, std::move(Owned));
    Link(Parent, Item, AInsert.hInsertAfter);
    // Hidden under a collapsed parent, the new item changes no row.
    if (Parent == &FRoot || RowOf(Parent) >= 0) {
        if (Parent == &FRoot || Expanded(Parent))
            LayoutChanged();
        else if (!Parent->Next || Parent->First == Item)
            InvalidateItem(Parent); // its button may have appeared
    }
    return Item;
}

// TVN_DELETEITEMW for the item and its subtree, children first; false when the window went away.
bool TTreeWindow::NotifyDeleted(HTREEITEM AItem) {
    // Recursion runs once per tree level. Any notice that destroys the window stops the walk.
    for (HTREEITEM C = AItem->First; C; C = C->Next)
        if (!NotifyDeleted(C))
            return false;
    NMTREEVIEWW N;
    N.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    N.itemOld.hItem = AItem;
    N.itemOld.lParam = AItem->Param;
    NotifyParent(FWnd, N.hdr, TVN_DELETEITEMW);
    return Alive();
}

void TTreeWindow::Free(HTREEITEM AItem) {
    std::vector<HTREEITEM> Stack{AItem};
    while (!Stack.empty()) {
        HTREEITEM Item = Stack.back();
        Stack.pop_back();
        // Children are read before the record is erased, because erasing destroys it.
        for (HTREEITEM C = Item->First; C; C = C->Next)
            Stack.push_back(C);
        FItems.erase(Item);
    }
}

bool TTreeWindow::Delete(HTREEITEM AItem) {
    if (AItem == &FRoot) {
        // Deleting the root removes the top-level items from the last, one by one, stopping if the
        // window goes away.
        while (FRoot.Last)
            if (!Delete(FRoot.Last))
                return false;
        return true;
    }
    if (!Valid(AItem))
        return false;
    // Where the selection goes if it is inside the deleted subtree.
    bool SelectionInside = false;
    // Walks up from the selection to see whether it lies in the doomed subtree.
    for (HTREEITEM S = FSelected; S && S != &FRoot; S = S->Parent)
        if (S == AItem)
            SelectionInside = true;
    // The selection passes to the next sibling, otherwise to the previous one, otherwise to the
    // parent. The root counts as no heir.
    HTREEITEM Heir = AItem->Next ? AItem->Next : (AItem->Prev ? AItem->Prev : AItem->Parent);
    if (Heir == &FRoot)
        Heir = nullptr;
    // The deletion notices run before anything is unlinked, so handlers still see the items.
    if (!NotifyDeleted(AItem))
        return false;
    if (!Valid(AItem))
        return true; // a handler deleted it meanwhile
    if (SelectionInside)
        FSelected = nullptr;
    HTREEITEM Parent = AItem->Parent;
    Unlink(AItem);
    Free(AItem);
    // A parent left childless loses its expanded flags, so a later child starts collapsed.
    if (Parent != &FRoot && !Parent->First)
        Parent->State &= ~(TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    LayoutChanged();
    // The heir is selected through Select, so the parent gets the usual selection notices.
    if (SelectionInside && Heir && Valid(Heir))
        Select(Heir, TVC_UNKNOWN);
    return Alive();
}

void TTreeWindow::SortChildren(HTREEITEM AParent, bool ARecurse, PFNTVCOMPARE ACompare, LPARAM AData) {
    std::vector<HTREEITEM> Children;
    for (HTREEITEM C = AParent->First; C; C = C->Next)
        Children.push_back(C);
    // Stable sort. With a callback the items' lParams are compared, and otherwise the texts are
    // compared without case.
    std::stable_sort(Children.begin(), Children.end(), [&](HTREEITEM A, HTREEITEM B) {
        return ACompare ? ACompare(A->Param, B->Param, AData) < 0
                        : rtl::CompareText(ItemText(A), ItemText(B)) < 0;
    });
    // The child list is rebuilt in sorted order. Rows are refreshed by the caller's LayoutChanged.
    AParent->First = AParent->Last = nullptr;
    HTREEITEM Prev = nullptr;
    for (HTREEITEM C : Children) {
        C->Prev = Prev;
        C->Next = nullptr;
        if (Prev)
            Prev->Next = C;
        else
            AParent->First = C;
        Prev = C;
    }
    AParent->Last = Prev;
    if (ARecurse)
        for (HTREEITEM C : Children)
            SortChildren(C, true, ACompare, AData);
}

void TTreeWindow::FillItem(TVITEMW& AOut, HTREEITEM AItem) const {
    AOut.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    AOut.hItem = AItem;
    // A null item gives zero state and param, as for "no old selection".
    AOut.state = AItem ? AItem->State : 0;
    AOut.stateMask = 0xFFFF;
    AOut.lParam = AItem ? AItem->Param : 0;
}

bool TTreeWindow::HasChildren(HTREEITEM AItem) {
    // Real children count first. A cChildren of 1 shows a button before any child exists, and the
    // callback value asks the parent.
    return AItem->First || AItem->Children > 0 ||
           (AItem->Children == I_CHILDRENCALLBACK && ItemChildren(AItem) > 0);
}

std::string TTreeWindow::ItemText(HTREEITEM AItem) {
    if (!AItem->TextCallback)
        return AItem->Text;
    TVITEMW Answer;
    std::string Text;
    AskDisplayInfo(AItem, TVIF_TEXT, Answer, &Text);
    return Text;
}

int TTreeWindow::ItemImage(HTREEITEM AItem, bool ASelected) {
    const int Image = ASelected ? AItem->SelectedImage : AItem->Image;
    if (Image != I_IMAGECALLBACK)
        return Image;
    TVITEMW Answer;
    // I_IMAGENONE is preset, so a parent that does not answer leaves the item without an image.
    Answer.iImage = Answer.iSelectedImage = I_IMAGENONE;
    AskDisplayInfo(AItem, ASelected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE, Answer, nullptr);
    return ASelected ? Answer.iSelectedImage : Answer.iImage;
}

int TTreeWindow::ItemChildren(HTREEITEM AItem) {
    // Real children give 1 whatever cChildren holds.
    if (AItem->First)
        return 1;
    if (AItem->Children != I_CHILDRENCALLBACK)
        return AItem->Children;
    TVITEMW Answer;
    AskDisplayInfo(AItem, TVIF_CHILDREN, Answer, nullptr);
    return Answer.cChildren;
}

void TTreeWindow::AskDisplayInfo(HTREEITEM AItem, UINT AMask, TVITEMW& AAnswer, std::string* AText) {
    // Room for any text a row shows; a longer answer is cut, as the parent's copy does.
    char Buffer[1024] = {};
    NMTVDISPINFOW N;
    // Starts from the caller's Answer, so values preset there survive when the parent leaves a
    // field alone.
    N.item = AAnswer;
    N.item.mask = AMask;
    N.item.hItem = AItem;
    N.item.state = AItem->State;
    N.item.stateMask = 0xFFFF;
    N.item.lParam = AItem->Param;
    N.item.pszText = Buffer;
    N.item.cchTextMax = int(sizeof Buffer);
    NotifyParent(FWnd, N.hdr, TVN_GETDISPINFOW);
    AAnswer = N.item;
    if (AText)
        *AText = DisplayInfoText(N.item.pszText, Buffer, sizeof Buffer);
    // The returned item must not point into Buffer, which is gone once this returns.
    AAnswer.pszText = nullptr;
}

LRESULT TTreeWindow::GetItem(TVITEMW& AItem) {
    HTREEITEM Item = AItem.hItem;
    if (!Valid(Item))
        return FALSE;
    // Callback fields are gathered first, because each may notify the parent.
    if (AItem.mask & TVIF_TEXT)
        CopyTextOut(ItemText(Item), AItem.pszText, AItem.cchTextMax);
    if (AItem.mask & TVIF_IMAGE)
        AItem.iImage = ItemImage(Item, false);
    if (AItem.mask & TVIF_SELECTEDIMAGE)
        AItem.iSelectedImage = ItemImage(Item, true);
    if (AItem.mask & TVIF_CHILDREN)
        AItem.cChildren = ItemChildren(Item);
    // A notice may have destroyed the window or deleted the item, so the stored fields are read
    // only after this check.
    if (!Alive() || !Valid(Item))
        return FALSE;
    if (AItem.mask & TVIF_PARAM)
        AItem.lParam = Item->Param;
    if (AItem.mask & TVIF_STATE)
        AItem.state = Item->State & AItem.stateMask;
    if (AItem.mask & TVIF_EXPANDEDIMAGE)
        static_cast<TVITEMEXW&>(AItem).iExpandedImage = Item->ExpandedImage;
    return TRUE;
}

LRESULT TTreeWindow::SetItem(const TVITEMW& AItem) {
    HTREEITEM Item = AItem.hItem;
    if (!Valid(Item))
        return FALSE;
    bool Relayout = false;
    if (AItem.mask & TVIF_TEXT) {
        Item->TextCallback = AItem.pszText == LPSTR_TEXTCALLBACKW;
        // Switching to a callback clears the stored text. Either way the cached width is dropped.
        Item->Text = AItem.pszText && !Item->TextCallback ? AItem.pszText : "";
        Item->TextWidth = -1;
    }
    if (AItem.mask & TVIF_IMAGE)
        Item->Image = AItem.iImage;
    if (AItem.mask & TVIF_SELECTEDIMAGE)
        Item->SelectedImage = AItem.iSelectedImage;
    if (AItem.mask & TVIF_EXPANDEDIMAGE)
        Item->ExpandedImage = static_cast<const TVITEMEXW&>(AItem).iExpandedImage;
    if (AItem.mask & TVIF_PARAM)
        Item->Param = AItem.lParam;
    if (AItem.mask & TVIF_CHILDREN)
        Item->Children = AItem.cChildren;
    if (AItem.mask & TVIF_STATE) {
        // The caret is TVM_SELECTITEM's; here only the other bits change.
        const UINT Mask = AItem.stateMask & ~TVIS_SELECTED;
        const UINT New = (Item->State & ~Mask) | (AItem.state & Mask);
        if (New != Item->State) {
            // Flipping the expanded bit here changes the rows, and it goes through the item-change
            // notices, not the expanding ones.
            Relayout = ((New ^ Item->State) & TVIS_EXPANDED) != 0;
            if (!ChangeState(Item, New))
                return Alive() ? FALSE : TRUE;
        }
    }
    if (Relayout)
        LayoutChanged();
    else
        InvalidateItem(Item);
    return TRUE;
}

HTREEITEM TTreeWindow::GetNext(HTREEITEM AItem, UINT ARelation) {
    const bool Known = Valid(AItem);
    switch (ARelation) {
    case TVGN_ROOT: return FRoot.First;
    case TVGN_CARET: return FSelected;
    // The first visible item is the row at FTop, or null when there are no rows.
    case TVGN_FIRSTVISIBLE: Reindex(); return FTop < int(FRows.size()) ? FRows[size_t(FTop)] : nullptr;
    case TVGN_LASTVISIBLE: Reindex(); return FRows.empty() ? nullptr : FRows.back();
    // No drop highlight is kept, so this is always null.
    case TVGN_DROPHILITE: return nullptr;
    // Null or TVI_ROOT gives the first top-level item.
    case TVGN_CHILD: return AItem == TVI_ROOT || !AItem ? FRoot.First : (Known ? AItem->First : nullptr);
    default: break;
    }
    if (!Known)
        return nullptr;
    switch (ARelation) {
    case TVGN_NEXT: return AItem->Next;
    case TVGN_PREVIOUS: return AItem->Prev;
    // Top-level items report no parent, not the sentinel.
    case TVGN_PARENT: return AItem->Parent == &FRoot ? nullptr : AItem->Parent;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const int Row = RowOf(AItem);
        if (Row < 0)
            return nullptr;
        // Steps one row through FRows, which RowOf has just reindexed.
        const int Other = Row + (ARelation == TVGN_NEXTVISIBLE ? 1 : -1);
        return Other >= 0 && Other < int(FRows.size()) ? FRows[size_t(Other)] : nullptr;
    }
    default: return nullptr;
    }
}

// --- changes ------------------------------------------------------------------------------------

bool TTreeWindow::ChangeState(HTREEITEM AItem, UINT ANewState) {
    NMTVITEMCHANGE N;
    N.uChanged = TVIF_STATE;
    N.hItem = AItem;
    N.uStateOld = AItem->State;
    N.uStateNew = ANewState;
    N.lParam = AItem->Param;
    // A non-zero answer to TVN_ITEMCHANGINGW refuses the change. The window or the item may also
    // be gone after the notice.
    if (NotifyParent(FWnd, N.hdr, TVN_ITEMCHANGINGW) != 0 || !Alive() || !Valid(AItem))
        return false;
    AItem->State = ANewState;
    InvalidateItem(AItem);
    // The changed notice carries the same old and new states as the changing one.
    NMTVITEMCHANGE Done = N;
    NotifyParent(FWnd, Done.hdr, TVN_ITEMCHANGEDW);
    return Alive();
}

// Unchecked (1) and checked (2) swap; other state images are left alone.
bool TTreeWindow::ToggleCheck(HTREEITEM AItem) {
    const int Image = StateImage(AItem);
    if (Image != 1 && Image != 2)
        return false;
    // For example, state 0x1000 (unchecked) becomes 0x2000, and the bits outside the state image
    // mask are kept.
    const UINT New = (AItem->State & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(Image == 1 ? 2 : 1);
    return ChangeState(AItem, New);
}

bool TTreeWindow::Select(HTREEITEM AItem, UINT AAction) {
    // Reselecting the current item sends no notices and succeeds.
    if (AItem == FSelected)
        return true;
    NMTREEVIEWW N;
    N.action = AAction;
    FillItem(N.itemOld, FSelected);
    FillItem(N.itemNew, AItem);
    if (NotifyParent(FWnd, N.hdr, TVN_SELCHANGINGW) != 0 || !Alive())
        return false;
    // The changing handler may have deleted the target.
    if (AItem && !Valid(AItem))
        return false;
    // The old selection may have been deleted during the notice, and it is then dropped.
    HTREEITEM Old = FSelected && Valid(FSelected) ? FSelected : nullptr;
    if (Old) {
        Old->State &= ~TVIS_SELECTED;
        InvalidateItem(Old);
    }
    FSelected = AItem;
    if (AItem) {
        AItem->State |= TVIS_SELECTED;
        // Opens collapsed ancestors and scrolls the item into view before it is redrawn.
        EnsureVisible(AItem);
        InvalidateItem(AItem);
    }
    NMTREEVIEWW Done;
    Done.action = AAction;
    FillItem(Done.itemOld, Old);
    FillItem(Done.itemNew, AItem);
    NotifyParent(FWnd, Done.hdr, TVN_SELCHANGEDW);
    return Alive();
}

bool TTreeWindow::Expand(HTREEITEM AItem, UINT ACode) {
    if (!Valid(AItem))
        return false;
    // The low two bits pick the action: TVE_COLLAPSE 1, TVE_EXPAND 2, TVE_TOGGLE 3. For example, a
    // toggle on a collapsed item opens it.
    const UINT Action = ACode & 0x3;
    const bool Open = Action == TVE_TOGGLE ? !Expanded(AItem) : Action == TVE_EXPAND;
    // No action, no change needed, or nothing to expand: returns false without notices.
    if (Action == 0 || Open == Expanded(AItem) || !HasChildren(AItem))
        return false;
    NMTREEVIEWW N;
    N.action = Open ? TVE_EXPAND : TVE_COLLAPSE;
    FillItem(N.itemNew, AItem);
    if (NotifyParent(FWnd, N.hdr, TVN_ITEMEXPANDINGW) != 0 || !Alive() || !Valid(AItem))
        return false;
    if (Open)
        AItem->State |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        AItem->State &= ~TVIS_EXPANDED;
    LayoutChanged();
    // Collapsing over the selection moves it to the collapsed item.
    if (!Open)
        for (HTREEITEM S = FSelected ? FSelected->Parent : nullptr; S && S != &FRoot; S = S->Parent)
            if (S == AItem) {
                if (!Select(AItem, TVC_UNKNOWN))
                    return false;
                break;
            }
    if (!Valid(AItem))
        return false;
    NMTREEVIEWW Done;
    Done.action = N.action;
    FillItem(Done.itemNew, AItem);
    NotifyParent(FWnd, Done.hdr, TVN_ITEMEXPANDEDW);
    return Alive();
}

void TTreeWindow::ExpandAll(HTREEITEM AItem) {
    std::vector<HTREEITEM> Stack{AItem};
    // Depth first, stopping as soon as the window is destroyed.
    while (!Stack.empty() && Alive()) {
        HTREEITEM Item = Stack.back();
        Stack.pop_back();
        // Expand notices may delete items that are still waiting on the stack.
        if (!Valid(Item))
            continue;
        Expand(Item, TVE_EXPAND);
        if (!Alive() || !Valid(Item))
            return;
        // Children are pushed last to first, so the first child is handled next.
        for (HTREEITEM C = Item->Last; C; C = C->Prev)
            Stack.push_back(C);
    }
}

// --- input --------------------------------------------------------------------------------------

UINT TTreeWindow::HitTest(POINT P, HTREEITEM& AItem) {
    AItem = nullptr;
    RECT Client;
    GetClientRect(FWnd, &Client);
    UINT Flags = 0;
    // The outside flags combine, so a point above and to the left gets both TVHT_ABOVE and
    // TVHT_TOLEFT with no item.
    if (P.y < 0)
        Flags |= TVHT_ABOVE;
    if (P.y >= Client.bottom)
        Flags |= TVHT_BELOW;
    if (P.x < 0)
        Flags |= TVHT_TOLEFT;
    if (P.x >= Client.right)
        Flags |= TVHT_TORIGHT;
    if (Flags)
        return Flags;
    // For example, y 40 with rows of 16 and FTop 3 hits row 5.
    const int Row = FTop + P.y / FRowHeight;
    if (Row >= RowCount())
        return TVHT_NOWHERE;
    HTREEITEM Item = FRows[size_t(Row)];
    AItem = Item;
    const int X0 = ItemX0(Item);
    if (P.x < X0) {
        // The button zone is the indent just left of x0, and only items that draw a button have
        // one. Anything further left is indent.
        const bool OnButton = Has(TVS_HASBUTTONS) && HasChildren(Item) && (Item->Level > 0 || Has(TVS_LINESATROOT)) &&
                              P.x >= X0 - FIndent;
        return OnButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    }
    int X = X0;
    if (const int W = StateWidth(); W && P.x < (X += W))
        return TVHT_ONITEMSTATEICON;
    if (const int W = ImageWidth(); W && P.x < (X += W))
        return TVHT_ONITEMICON;
    const RECT Box = TextBox(Item, Row);
    // The gap between the image cell and the label counts as the icon.
    if (P.x < Box.left)
        return TVHT_ONITEMICON;
    return P.x < Box.right ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
}

void TTreeWindow::MouseDown(int X, int Y, bool ADouble) {
    if (GetFocus() != FWnd)
        SetFocus(FWnd);
    if (!Alive())
        return;
    HTREEITEM Item = nullptr;
    const UINT Hit = HitTest(POINT{X, Y}, Item);
    if (!Item)
        return;
    if (Hit == TVHT_ONITEMBUTTON) {
        Expand(Item, TVE_TOGGLE);
        return;
    }
    if (Hit == TVHT_ONITEMSTATEICON && Has(TVS_CHECKBOXES)) {
        ToggleCheck(Item);
        return;
    }
    // With TVS_FULLROWSELECT, the indent and the space right of the label also select.
    const bool OnItem = (Hit & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) ||
                        (Has(TVS_FULLROWSELECT) && (Hit & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT)));
    if (ADouble) {
        // A non-zero NM_DBLCLK answer stops the default toggle.
        if (NotifyParent(FWnd, NM_DBLCLK) != 0 || !Alive() || !Valid(Item))
            return;
        if (OnItem)
            Expand(Item, TVE_TOGGLE);
        return;
    }
    if (!OnItem)
        return;
    if (!Select(Item, TVC_BYMOUSE))
        return;
    FPressed = true;
    // Capture makes the button-up arrive here, which clears FPressed and sends NM_CLICK.
    SetCapture(FWnd);
}

void TTreeWindow::KeyDown(WPARAM AKey) {
    NMTVKEYDOWN N;
    N.wVKey = WORD(AKey);
    // The parent hears every key first. Its answer is ignored, but it may destroy the window.
    NotifyParent(FWnd, N.hdr, TVN_KEYDOWN);
    if (!Alive())
        return;
    const int Count = RowCount();
    if (Count == 0)
        return;
    // -1 when nothing is selected or the selection is hidden. Down then picks row 0.
    const int Caret = FSelected ? RowOf(FSelected) : -1;
    auto SelectRow = [&](int ARow) {
        ARow = std::clamp(ARow, 0, Count - 1);
        Select(FRows[size_t(ARow)], TVC_BYKEYBOARD);
    };
    HTREEITEM Item = FSelected;
    switch (AKey) {
    case VK_UP: SelectRow(Caret < 0 ? 0 : Caret - 1); break;
    case VK_DOWN: SelectRow(Caret + 1); break;
    case VK_HOME: SelectRow(0); break;
    case VK_END: SelectRow(Count - 1); break;
    // For example, with FTop 10 and 6 whole rows: a caret at 12 moves to the top row 10, and a
    // caret at 10 moves a page up to 5. SelectRow clamps the result.
    case VK_PRIOR: SelectRow(Caret <= FTop ? Caret - (WholeRows() - 1) : FTop); break;
    case VK_NEXT: {
        // For example, with FTop 10 and 6 whole rows the bottom row is 15. A caret at 12 moves to
        // 15, and a caret at 15 moves to 20.
        const int Bottom = FTop + WholeRows() - 1;
        SelectRow(Caret >= Bottom ? Caret + WholeRows() - 1 : Bottom);
        break;
    }
    case VK_RIGHT:
        if (!Item)
            SelectRow(0);
        else if (HasChildren(Item) && !Expanded(Item))
            Expand(Item, TVE_EXPAND);
        else if (Item->First)
            Select(Item->First, TVC_BYKEYBOARD);
        break;
    case VK_LEFT:
        if (!Item)
            SelectRow(0);
        else if (Expanded(Item) && HasChildren(Item))
            Expand(Item, TVE_COLLAPSE);
        else if (Item->Parent != &FRoot)
            Select(Item->Parent, TVC_BYKEYBOARD);
        break;
    case VK_ADD:
        if (Item)
            Expand(Item, TVE_EXPAND);
        break;
    case VK_SUBTRACT:
        if (Item)
            Expand(Item, TVE_COLLAPSE);
        break;
    case VK_MULTIPLY:
        if (Item)
            ExpandAll(Item);
        break;
    case VK_SPACE:
        if (Item && Has(TVS_CHECKBOXES))
            ToggleCheck(Item);
        break;
    case VK_RETURN: NotifyParent(FWnd, NM_RETURN); break;
    default: break;
    }
}

void TTreeWindow::CharTyped(char32_t AChar) {
    // Control characters are ignored. Space is left to KeyDown when it toggles checkboxes.
    if (AChar < 0x20 || (AChar == U' ' && Has(TVS_CHECKBOXES)))
        return;
    const int Count = RowCount();
    const int Caret = FSelected ? RowOf(FSelected) : -1;
    const int Found = FTypeAhead.Find(AChar, Caret, Count, [this](int I) {
        // Fetching a text may notify the parent, so each lookup rechecks that the window and the
        // row still exist.
        return Alive() && I < int(FRows.size()) ? ItemText(FRows[size_t(I)]) : std::string();
    });
    if (Found >= 0 && Alive() && Found < int(FRows.size()))
        Select(FRows[size_t(Found)], TVC_BYKEYBOARD);
}

// --- painting -----------------------------------------------------------------------------------

COLORREF TTreeWindow::BkColor() const {
    return FBkColor != DefaultColor ? FBkColor : ViewSysColor(FWnd, COLOR_WINDOW);
}

COLORREF TTreeWindow::TextColor() const {
    // A disabled window always uses gray text, ignoring any custom colour.
    if (!IsWindowEnabled(FWnd))
        return ViewSysColor(FWnd, COLOR_GRAYTEXT);
    return FTextColor != DefaultColor ? FTextColor : ViewSysColor(FWnd, COLOR_WINDOWTEXT);
}

void TTreeWindow::Paint(HDC DC) {
    RECT Clip;
    gdi::GetClipBox(DC, &Clip);
    RECT Client;
    GetClientRect(FWnd, &Client);
    NMTVCUSTOMDRAW Cd;
    const auto Begun = BeginViewPaint(DC, Clip, Client, BkColor(), FFont, Cd.nmcd);
    if (!Begun)
        return;
    const auto [Answer, Saved] = *Begun;
    const int Count = RowCount();
    // Only the rows the clip touches are drawn. For example, clip 20 to 50 with rows of 16 and
    // FTop 4 gives rows 5 to 7.
    const int First = FTop + std::max(0, int(Clip.top)) / FRowHeight;
    const int Last = std::min(Count - 1, FTop + (int(Clip.bottom) - 1) / FRowHeight);
    for (int Row = First; Row <= Last && Alive(); ++Row) {
        HTREEITEM Item = FRows[size_t(Row)];
        const int Top = (Row - FTop) * FRowHeight;
        const RECT RowRect{0, Top, Client.right, Top + FRowHeight};
        // The widest row grows with each row painted, feeding the horizontal bar.
        FMaxWidth = std::max(FMaxWidth, int(TextBox(Item, Row).right) + FScrollX);
        const bool Selected = Item == FSelected;
        COLORREF Text = TextColor(), TextBk = BkColor();
        // Focused selection uses the highlight colours. Unfocused selection is marked only with
        // TVS_SHOWSELALWAYS, in button face.
        if (Selected && FFocused) {
            Text = ViewSysColor(FWnd, COLOR_HIGHLIGHTTEXT);
            TextBk = ViewSysColor(FWnd, COLOR_HIGHLIGHT);
        } else if (Selected && Has(TVS_SHOWSELALWAYS)) {
            TextBk = ViewSysColor(FWnd, COLOR_BTNFACE);
        }
        LRESULT ItemAnswer = CDRF_DODEFAULT;
        if (Answer & CDRF_NOTIFYITEMDRAW) {
            NMTVCUSTOMDRAW I;
            I.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            I.nmcd.hdc = DC;
            I.nmcd.rc = RowRect;
            I.nmcd.dwItemSpec = reinterpret_cast<UINT_PTR>(Item);
            I.nmcd.uItemState = (Selected ? CDIS_SELECTED : 0) | (Selected && FFocused ? CDIS_FOCUS : 0);
            I.nmcd.lItemlParam = Item->Param;
            I.clrText = Text;
            I.clrTextBk = TextBk;
            I.iLevel = Item->Level;
            ++Work.ItemStages;
            // The item prepaint answer may replace the text colours and may ask to skip the
            // default drawing or to get a postpaint notice.
            ItemAnswer = NotifyParent(FWnd, I.nmcd.hdr, NM_CUSTOMDRAW);
            // The notice may delete items, this one too: the rows on screen are no longer those
            // being walked, and the deletion invalidated the window, so the next paint shows them.
            if (!Alive() || !Valid(Item) || FRowsDirty)
                break;
            Text = I.clrText;
            TextBk = I.clrTextBk;
        }
        if (!(ItemAnswer & CDRF_SKIPDEFAULT)) {
            ++Work.PaintedRows;
            DrawRow(DC, Item, Row, Text, TextBk);
        }
        if (ItemAnswer & CDRF_NOTIFYPOSTPAINT) {
            NMTVCUSTOMDRAW I;
            I.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            I.nmcd.hdc = DC;
            I.nmcd.rc = RowRect;
            I.nmcd.dwItemSpec = reinterpret_cast<UINT_PTR>(Item);
            I.nmcd.uItemState = (Selected ? CDIS_SELECTED : 0) | (Selected && FFocused ? CDIS_FOCUS : 0);
            I.nmcd.lItemlParam = Item->Param;
            I.clrText = Text;
            I.clrTextBk = TextBk;
            I.iLevel = Item->Level;
            ++Work.ItemStages;
            NotifyParent(FWnd, I.nmcd.hdr, NM_CUSTOMDRAW);
            // A postpaint handler that changed the rows ends the walk, like the prepaint case.
            if (FRowsDirty)
                break;
        }
    }
    if (!Alive())
        return;
    // The saved DC state is restored before the final postpaint notice, so the parent draws on the
    // DC as it was handed in.
    gdi::RestoreDC(DC, Saved);
    if (Answer & CDRF_NOTIFYPOSTPAINT) {
        NMTVCUSTOMDRAW Post;
        Post.nmcd.dwDrawStage = CDDS_POSTPAINT;
        Post.nmcd.hdc = DC;
        Post.nmcd.rc = Client;
        NotifyParent(FWnd, Post.nmcd.hdr, NM_CUSTOMDRAW);
    }
}

void TTreeWindow::DrawLines(HDC DC, HTREEITEM AItem, int ARow) {
    const COLORREF Color = FLineColor != DefaultColor ? FLineColor : ViewSysColor(FWnd, COLOR_GRAYTEXT);
    const int Top = (ARow - FTop) * FRowHeight, Bottom = Top + FRowHeight, Mid = Top + FRowHeight / 2;
    const bool Rooted = Has(TVS_LINESATROOT);
    // The line column is the middle of the indent just left of the item.
    auto Column = [&](HTREEITEM AOf) { return ItemX0(AOf) - FIndent + FIndent / 2; };
    // Dots on even pixel sums keep the pattern continuous between rows.
    auto VLine = [&](int X, int Y0, int Y1) {
        for (int Y = Y0 + ((X + Y0) & 1); Y < Y1; Y += 2)
            gdi::SetPixelV(DC, X, Y, Color);
    };
    auto HLine = [&](int X0, int X1, int Y) {
        for (int X = X0 + ((X0 + Y) & 1); X < X1; X += 2)
            gdi::SetPixelV(DC, X, Y, Color);
    };
    if (AItem->Level > 0 || Rooted) {
        const int X = Column(AItem);
        HLine(X, ItemX0(AItem), Mid);
        const bool FirstOfAll = AItem->Parent == &FRoot && !AItem->Prev;
        // The very first top-level item starts its line at the middle, and a last sibling ends it
        // just below the middle.
        VLine(X, FirstOfAll ? Mid : Top, AItem->Next ? Bottom : Mid + 1);
    }
    for (HTREEITEM P = AItem->Parent; P && P != &FRoot; P = P->Parent)
        if (P->Next && (P->Level > 0 || Rooted))
            VLine(Column(P), Top, Bottom);
}

void TTreeWindow::DrawButton(HDC DC, HTREEITEM AItem, int ARow) {
    const int Top = (ARow - FTop) * FRowHeight;
    const int CX = ItemX0(AItem) - FIndent + FIndent / 2, CY = Top + FRowHeight / 2;
    // A 9-pixel square centred on the line column. For example, CX 28 gives 24 to 33.
    const RECT Box{CX - 4, CY - 4, CX + 5, CY + 5};
    TCustomStyleServices* Style = StyleServices(TWinControl::FindControl(FWnd));
    // Style services draw the glyph when enabled and able; otherwise a framed box with a minus
    // draws, and a plus when collapsed.
    if (Style && Style->Enabled() &&
        Style->DrawElement(DC, Expanded(AItem) ? ttGlyphOpened : ttGlyphClosed, TRect(Box.left, Box.top, Box.right, Box.bottom)))
        return;
    const HBRUSH Face = gdi::CreateSolidBrush(BkColor());
    gdi::FillRect(DC, &Box, Face);
    gdi::DeleteObject(Face);
    const COLORREF Frame = ViewSysColor(FWnd, COLOR_GRAYTEXT), Glyph = ViewSysColor(FWnd, COLOR_WINDOWTEXT);
    FillSolid(DC, RECT{Box.left, Box.top, Box.right, Box.top + 1}, Frame);
    FillSolid(DC, RECT{Box.left, Box.bottom - 1, Box.right, Box.bottom}, Frame);
    FillSolid(DC, RECT{Box.left, Box.top, Box.left + 1, Box.bottom}, Frame);
    FillSolid(DC, RECT{Box.right - 1, Box.top, Box.right, Box.bottom}, Frame);
    FillSolid(DC, RECT{CX - 2, CY, CX + 3, CY + 1}, Glyph);
    if (!Expanded(AItem))
        FillSolid(DC, RECT{CX, CY - 2, CX + 1, CY + 3}, Glyph);
}

void TTreeWindow::DrawRow(HDC DC, HTREEITEM AItem, int ARow, COLORREF AText, COLORREF ATextBk) {
    const int Top = (ARow - FTop) * FRowHeight;
    if (Has(TVS_HASLINES))
        DrawLines(DC, AItem, ARow);
    if (Has(TVS_HASBUTTONS) && HasChildren(AItem) && (AItem->Level > 0 || Has(TVS_LINESATROOT)))
        DrawButton(DC, AItem, ARow);
    int X = ItemX0(AItem);
    if (const int W = StateWidth()) {
        const int Image = StateImage(AItem);
        // A state image list draws the state index as its image. Without one, indexes 1 and 2 draw
        // a checkbox.
        if (FStateImages && Image > 0) {
            int IW = 0, IH = 0;
            gdi::ImageList_GetIconSize(FStateImages, &IW, &IH);
            gdi::ImageList_Draw(FStateImages, Image, DC, X, Top + (FRowHeight - IH) / 2, gdi::ILD_TRANSPARENT);
        } else if (Image == 1 || Image == 2) {
            // The checkbox is 13 pixels scaled, centred in the state cell.
            const int Side = int(rtl::Round(13 * Scale()));
            const int Size = W - 3;
            const RECT Box{X + (Size - Side) / 2, Top + (FRowHeight - Side) / 2, X + (Size - Side) / 2 + Side,
                           Top + (FRowHeight - Side) / 2 + Side};
            TCustomStyleServices* Style = StyleServices(TWinControl::FindControl(FWnd));
            const TThemedButton Part = Image == 2 ? tbCheckBoxCheckedNormal : tbCheckBoxUncheckedNormal;
            if (!(Style && Style->Enabled() &&
                  Style->DrawElement(DC, Part, TRect(Box.left, Box.top, Box.right, Box.bottom)))) {
                RECT R = Box;
                gdi::DrawFrameControl(DC, &R, gdi::DFC_BUTTON,
                                      gdi::DFCS_BUTTONCHECK | (Image == 2 ? gdi::DFCS_CHECKED : 0));
            }
        }
        X += W;
    }
    if (const int W = ImageWidth()) {
        int Index = ItemImage(AItem, AItem == FSelected);
        // The expanded image replaces the normal image only for expanded items that are not
        // selected.
        if (AItem != FSelected && Expanded(AItem) && AItem->ExpandedImage >= 0)
            Index = AItem->ExpandedImage;
        // An image callback may have destroyed the window or deleted the item.
        if (!Alive() || !Valid(AItem))
            return;
        int IW = 0, IH = 0;
        gdi::ImageList_GetIconSize(FImages, &IW, &IH);
        // Indexes outside the list, such as I_IMAGENONE, draw nothing.
        if (Index >= 0 && Index < gdi::ImageList_GetImageCount(FImages))
            gdi::ImageList_Draw(FImages, Index, DC, X, Top + (FRowHeight - IH) / 2, gdi::ILD_TRANSPARENT);
    }
    RECT Box = TextBox(AItem, ARow);
    const bool Selected = AItem == FSelected;
    if (Has(TVS_FULLROWSELECT) && Selected)
        Box = RECT{0, Box.top, ClientWidth(), Box.bottom};
    // The label box is filled only when its background differs from the window colour.
    if (ATextBk != BkColor()) {
        const HBRUSH Brush = gdi::CreateSolidBrush(ATextBk);
        gdi::FillRect(DC, &Box, Brush);
        gdi::DeleteObject(Brush);
    }
    gdi::SetTextColor(DC, AText);
    RECT TextRect{Box.left + 3, Box.top, Box.right, Box.bottom};
    // Under full-row selection the text still starts at the label.
    if (Has(TVS_FULLROWSELECT) && Selected)
        TextRect.left = TextBox(AItem, ARow).left + 3;
    const std::string Text = ItemText(AItem);
    if (!Alive() || !Valid(AItem))
        return;
    gdi::DrawText(DC, Text.c_str(), int(Text.size()), &TextRect,
                  gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | gdi::DT_NOCLIP);
    if (Selected && FFocused)
        gdi::DrawFocusRect(DC, &Box);
}

// --- messages -----------------------------------------------------------------------------------

LRESULT TTreeWindow::Handle(UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_CREATE:
        LayoutChanged();
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_NCDESTROY:
        if (GetCapture() == FWnd)
            ReleaseCapture();
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_SETFONT:
        SetFont(reinterpret_cast<HFONT>(W));
        // Row widths change with the font, so the widest row is measured again.
        FMaxWidth = 0;
        LayoutChanged();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont);
    case WM_SIZE:
        // Skipped while the bars are being set, whose resize would re-enter the bar update.
        if (!FUpdatingBars)
            LayoutChanged();
        return 0;
    case WM_STYLECHANGED:
        if (W == WPARAM(GWL_STYLE) && Has(TVS_CHECKBOXES))
            for (auto& [Item, Owned] : FItems)
                if (Item != &FRoot && StateImage(Item) == 0)
                    Item->State |= INDEXTOSTATEIMAGEMASK(1);
        LayoutChanged();
        return 0;
    case WM_SETREDRAW:
        DefWindowProc(FWnd, AMsg, W, L);
        FRedraw = W != 0;
        // Turning redraw back on does the work LayoutChanged skipped; the rows were already marked
        // dirty.
        if (FRedraw) {
            FTop = std::clamp(FTop, 0, MaxTop());
            UpdateScrollBars();
            InvalidateRect(FWnd, nullptr, TRUE);
        }
        return 0;
    case WM_ENABLE:
        InvalidateRect(FWnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        FFocused = true;
        if (FSelected)
            InvalidateItem(FSelected);
        NotifyParent(FWnd, NM_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        FFocused = false;
        if (FSelected)
            InvalidateItem(FSelected);
        NotifyParent(FWnd, NM_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        // Arrow keys and characters come to the tree, not to dialog navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        KeyDown(W);
        return 0;
    case WM_CHAR:
        CharTyped(char32_t(W));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        MouseDown(GET_X_LPARAM(L), GET_Y_LPARAM(L), AMsg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_LBUTTONUP:
        if (FPressed) {
            FPressed = false;
            if (GetCapture() == FWnd)
                ReleaseCapture();
            if (Alive())
                NotifyParent(FWnd, NM_CLICK);
        }
        return 0;
    case WM_CAPTURECHANGED:
        FPressed = false;
        return 0;
    case WM_RBUTTONDOWN:
        if (GetFocus() != FWnd)
            SetFocus(FWnd);
        return 0;
    case WM_RBUTTONUP:
        // Unless the parent handles NM_RCLICK, the default window procedure runs and produces the
        // context menu message.
        if (NotifyParent(FWnd, NM_RCLICK) == 0 && Alive())
            return DefWindowProc(FWnd, AMsg, W, L);
        return 0;
    case WM_MOUSEWHEEL: {
        FWheelRest += GET_WHEEL_DELTA_WPARAM(W);
        // Three rows per notch. For example, two deltas of 60 scroll 3 rows up on the second, and
        // a delta of -120 scrolls 3 rows down.
        const int Notches = FWheelRest / WHEEL_DELTA;
        FWheelRest -= Notches * WHEEL_DELTA;
        if (Notches)
            ScrollTo(FTop - 3 * Notches, FScrollX);
        return 0;
    }
    case WM_VSCROLL:
        if (LOWORD(W) != SB_ENDSCROLL)
            ScrollTo(ScrollRequestTarget(FWnd, SB_VERT, W, FTop, WholeRows(), MaxTop()), FScrollX);
        return 0;
    case WM_HSCROLL:
        if (LOWORD(W) != SB_ENDSCROLL)
            ScrollTo(FTop, ScrollRequestTarget(FWnd, SB_HORZ, W, FScrollX, ClientWidth(), FMaxWidth, 5));
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, leaving it to painting.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintMessage(AMsg, W);

    case TVM_INSERTITEMA:
    case TVM_INSERTITEMW:
        return L ? reinterpret_cast<LRESULT>(Insert(*reinterpret_cast<const TVINSERTSTRUCTW*>(L))) : 0;
    case TVM_DELETEITEM:
        // Null or TVI_ROOT deletes every item.
        return Delete(Resolve(reinterpret_cast<HTREEITEM>(L)));
    case TVM_EXPAND:
        return Expand(reinterpret_cast<HTREEITEM>(L), UINT(W));
    case TVM_GETITEMRECT: {
        auto* R = reinterpret_cast<RECT*>(L);
        if (!R)
            return FALSE;
        HTREEITEM Item;
        // The item handle arrives in the first bytes of the RECT. A non-zero W asks for the label
        // box, otherwise the whole row, relative to FTop.
        std::memcpy(&Item, R, sizeof Item);
        if (!Valid(Item))
            return FALSE;
        const int Row = RowOf(Item);
        if (Row < 0)
            return FALSE;
        if (W)
            *R = TextBox(Item, Row);
        else
            *R = RECT{0, (Row - FTop) * FRowHeight, ClientWidth(), (Row - FTop + 1) * FRowHeight};
        return TRUE;
    }
    case TVM_GETCOUNT:
        // The root sentinel is not counted.
        return LRESULT(FItems.size() - 1);
    case TVM_GETINDENT:
        return FIndent;
    case TVM_SETINDENT:
        // A negative indent becomes 0.
        FIndent = std::max(int(W), 0);
        LayoutChanged();
        return 0;
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(W == TVSIL_STATE ? FStateImages : FImages);
    case TVM_SETIMAGELIST: {
        // W picks the state list or the normal list. The old list is returned, not destroyed.
        HIMAGELIST& Slot = W == TVSIL_STATE ? FStateImages : FImages;
        const HIMAGELIST Old = Slot;
        Slot = reinterpret_cast<HIMAGELIST>(L);
        ComputeRowHeight();
        FMaxWidth = 0;
        LayoutChanged();
        return reinterpret_cast<LRESULT>(Old);
    }
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(GetNext(reinterpret_cast<HTREEITEM>(L), UINT(W)));
    case TVM_SELECTITEM: {
        HTREEITEM Item = reinterpret_cast<HTREEITEM>(L);
        if (Item && !Valid(Item))
            return FALSE;
        if (W == TVGN_CARET)
            return Select(Item, TVC_UNKNOWN);
        if (W == TVGN_FIRSTVISIBLE && Item) {
            EnsureVisible(Item);
            // After unfolding, the item is scrolled to the top, as far as MaxTop allows.
            ScrollTo(RowOf(Item), FScrollX);
            return TRUE;
        }
        // A drop-highlight request succeeds without doing anything. Other codes fail.
        return W == TVGN_DROPHILITE;
    }
    case TVM_GETITEMA:
    case TVM_GETITEMW:
        return L ? GetItem(*reinterpret_cast<TVITEMW*>(L)) : FALSE;
    case TVM_SETITEMA:
    case TVM_SETITEMW:
        return L ? SetItem(*reinterpret_cast<const TVITEMW*>(L)) : FALSE;
    case TVM_GETVISIBLECOUNT:
        return WholeRows();
    case TVM_HITTEST: {
        auto* Info = reinterpret_cast<TVHITTESTINFO*>(L);
        if (!Info)
            return 0;
        Info->flags = HitTest(Info->pt, Info->hItem);
        return reinterpret_cast<LRESULT>(Info->hItem);
    }
    case TVM_ENSUREVISIBLE: {
        HTREEITEM Item = reinterpret_cast<HTREEITEM>(L);
        if (!Valid(Item))
            return FALSE;
        EnsureVisible(Item);
        return TRUE;
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        HTREEITEM Parent;
        PFNTVCOMPARE Compare = nullptr;
        LPARAM Data = 0;
        if (AMsg == TVM_SORTCHILDRENCB) {
            const auto* Sort = reinterpret_cast<const TVSORTCB*>(L);
            if (!Sort)
                return FALSE;
            Parent = Resolve(Sort->hParent);
            Compare = Sort->lpfnCompare;
            Data = Sort->lParam;
        } else {
            Parent = Resolve(reinterpret_cast<HTREEITEM>(L));
        }
        if (!FItems.count(Parent))
            return FALSE;
        // Only TVM_SORTCHILDREN with a non-zero W sorts the whole subtree.
        SortChildren(Parent, AMsg == TVM_SORTCHILDREN && W, Compare, Data);
        LayoutChanged();
        return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
        const int Old = FRowHeight;
        // A zero or negative W returns to the computed height. The height before the change is
        // returned.
        FFixedRowHeight = int(W) > 0 ? int(W) : 0;
        ComputeRowHeight();
        LayoutChanged();
        return Old;
    }
    case TVM_GETITEMHEIGHT:
        return FRowHeight;
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR:
    case TVM_SETLINECOLOR: {
        COLORREF& Slot = AMsg == TVM_SETBKCOLOR ? FBkColor : (AMsg == TVM_SETTEXTCOLOR ? FTextColor : FLineColor);
        const COLORREF Old = Slot;
        Slot = COLORREF(L);
        InvalidateRect(FWnd, nullptr, TRUE);
        // Colours go back as signed 32-bit values, so the default sentinel reads as -1.
        return LRESULT(int32_t(Old));
    }
    case TVM_GETBKCOLOR:
        return LRESULT(int32_t(FBkColor));
    case TVM_GETTEXTCOLOR:
        return LRESULT(int32_t(FTextColor));
    case TVM_GETLINECOLOR:
        return LRESULT(int32_t(FLineColor));
    case TVM_GETITEMSTATE: {
        HTREEITEM Item = reinterpret_cast<HTREEITEM>(W);
        // The state is masked by L, and an unknown item gives 0.
        return Valid(Item) ? LRESULT(Item->State & UINT(L)) : 0;
    }
    default:
        return DefWindowProc(FWnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    // The window class is registered when the unit initialises.
    RegisterTreeViewClass();
}

const rtl::TUnitRegistration Registration("TreeViewControl", {}, InitializeUnit, nullptr);

} // namespace

RTL_KEEP_UNIT;

namespace {

} // namespace

LRESULT TreeViewWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    // Every message goes through the registry, which finds the window's tree state.
    return Trees().Dispatch(Wnd, AMsg, W, L);
}

void RegisterTreeViewClass() {
    detail::RegisterControlClass(TreeViewClassName, TreeViewWndProc, CS_DBLCLKS);
}

TTreeViewWork GetTreeViewWork(HWND Wnd) {
    TTreeWindow* Tree = Trees().Find(Wnd);
    // An unknown window gives zeroed counters.
    return Tree ? Tree->Work : TTreeViewWork();
}

void ResetTreeViewWork(HWND Wnd) {
    if (TTreeWindow* Tree = Trees().Find(Wnd))
        Tree->Work = TTreeViewWork();
}

} // namespace vcl
