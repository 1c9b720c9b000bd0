// platform/vcl/ListBoxControl.cpp
// The "LISTBOX" window class: items, selection, scrolling, input, notices and painting.
#include "platform/vcl/ListBoxControl.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/vcl/EditBuffer.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace vcl {

using namespace win;

namespace {

// A wheel notch scrolls a single-column list by this many items; a multi-column list scrolls by
// one column per notch instead.
constexpr int RowsPerNotch = 3;
// Keys typed less than this many milliseconds apart extend the type-ahead prefix; a longer pause
// starts a new prefix.
constexpr uint32_t TypeAheadMs = 1000;

// GetKeyState sets the high bit, which makes the result negative, while the key is held at the
// time of the current message.
bool KeyDown(int AKey) {
    return GetKeyState(AKey) < 0;
}

// Case-insensitive prefix test over whole code points.
bool StartsWithNoCase(const std::string& AText, const std::string& APrefix) {
    // Rejects early, without lowercasing either string, only a prefix longer than four times the
    // text's byte count; any shorter prefix is decided by comparing the lowercased strings.
    if (APrefix.size() > AText.size() * 4)
        return false;
    const std::string Text = rtl::LowerCase(AText), Prefix = rtl::LowerCase(APrefix);
    // compare reads at most Prefix.size() bytes of Text, so a shorter Text cannot match: "apple"
    // against "ap" compares "ap" with "ap" and matches, while "a" against "ap" does not.
    return Text.compare(0, Prefix.size(), Prefix) == 0;
}

// The sign follows rtl::CompareText: negative when A sorts before B. Sorted insertion and exact
// searches both use it, so they agree on which items count as equal.
int CompareNoCase(const std::string& A, const std::string& B) {
    return rtl::CompareText(A, B);
}

// Per-window state of a list box or of a combo box's drop-down list. ListBoxWndProc creates it on
// the window's first message through Lists().Deliver, and every message then goes through Handle.
class TListBoxWindow {
public:
    // The style is read from the window first, then taken from the CREATESTRUCT when one is given.
    // With LBS_COMBOBOX, lpCreateParams carries the owning combo's window.
    TListBoxWindow(HWND Wnd, const CREATESTRUCT* ACreate)
        : FWnd(Wnd), FStyle(DWORD(GetWindowLong(Wnd, GWL_STYLE))) {
        if (ACreate)
            FStyle = DWORD(ACreate->style);
        if (ACreate && (ACreate->style & LBS_COMBOBOX))
            FCombo = static_cast<HWND>(ACreate->lpCreateParams);
        // The wish for each bar is taken once, here. WM_STYLECHANGED refreshes FStyle but not
        // these two flags.
        FWantsVBar = FStyle & WS_VSCROLL;
        FWantsHBar = FStyle & WS_HSCROLL;
        // This memory DC exists only to select the font and read its text metrics.
        // SetFont(nullptr) starts it on the stock default GUI font.
        FMeasureDC = gdi::CreateCompatibleDC(nullptr);
        SetFont(nullptr);
    }
    // Only the measuring DC is freed. FFont is never deleted here; it comes from WM_SETFONT.
    ~TListBoxWindow() {
        if (FMeasureDC)
            gdi::DeleteDC(FMeasureDC);
    }

    LRESULT Handle(UINT AMsg, WPARAM W, LPARAM L);
    // These counters are bumped by UpdateScrollInfo, UpdateColumnScrollInfo and PaintItem.
    // GetListBoxWork reads them and ResetListBoxWork zeroes them.
    TListBoxWork Work;

private:
    // One list entry, which moves with its index when items are inserted or erased.
    struct TItem {
        // Filled only when HasStrings() holds at insertion. Otherwise the pointer passed as text
        // is stored in Data instead.
        std::string Text;
        ULONG_PTR Data = 0;
        // Measured height, used only by a variable owner-drawn list. ItemHeight reads any value
        // below 1 as 1.
        int Height = 0;
        // Used only in multi-select lists; a single-select list keeps its selection in FCurSel.
        bool Selected = false;
    };

    // --- styles and geometry
    // Read at every item and message: kept here, refreshed when the window's style changes.
    DWORD Style() const { return FStyle; }
    bool OwnerDraw() const { return Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    // Columns hold whole rows of one height, so a multi-column list measures once, as a fixed one.
    bool Variable() const { return (Style() & LBS_OWNERDRAWVARIABLE) && !MultiColumn(); }
    bool MultiColumn() const { return Style() & LBS_MULTICOLUMN; }
    // A plain list always keeps text. An owner-drawn one keeps text only with LBS_HASSTRINGS.
    bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
    bool Multiple() const { return Style() & LBS_MULTIPLESEL; }
    // When both selection bits are set, LBS_MULTIPLESEL wins and the list does not behave as
    // extended.
    bool Extended() const { return (Style() & LBS_EXTENDEDSEL) && !Multiple(); }
    bool MultiSelect() const { return Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    bool NoSelection() const { return Style() & LBS_NOSEL; }
    int Count() const { return int(FItems.size()); }
    // Every index read from messages or stored in FCurSel, FCaret or FAnchor is checked with this
    // before FItems is indexed.
    bool Valid(int AIndex) const { return AIndex >= 0 && AIndex < Count(); }
    // Heights are at least 1, so the loops that add heights always advance. An invalid index in a
    // variable list falls back to FItemHeight, which lets an empty list still size its focus
    // rectangle.
    int ItemHeight(int AIndex) const {
        return Variable() && Valid(AIndex) ? std::max(1, FItems[size_t(AIndex)].Height)
                                           : std::max(1, FItemHeight);
    }
    // The rectangle is read fresh on every call, so layout always follows the current size. Its
    // left and top are 0, so right and bottom are the width and height.
    RECT Client() const {
        RECT R;
        GetClientRect(FWnd, &R);
        return R;
    }
    // Items that fit whole from the top index (at least one).
    int WholeRows() const;
    // The top index that shows the last item at the bottom (the last column at the right).
    int MaxTop() const;
    // A top index the list can take: in range, and a column's first item in a multi-column list.
    int ClampTop(int ATop) const;
    // Multi-column lists: items run down a column of whole rows, then on in the next column; the
    // list scrolls by columns, its top index always a column's first item.
    int ColumnRows() const { return std::max(1, int(Client().bottom) / std::max(1, FItemHeight)); }
    // A width of 0 from FColumnWidth means 15 average characters; with FAveCharWidth 6 that is 90
    // pixels.
    int ColumnWidth() const { return std::max(1, FColumnWidth > 0 ? FColumnWidth : 15 * FAveCharWidth); }
    // Ceiling division: 25 items in columns of 10 rows need 3 columns.
    int ColumnCount() const { return (Count() + ColumnRows() - 1) / ColumnRows(); }
    int WholeColumns() const { return std::max(1, int(Client().right) / ColumnWidth()); }
    // Items a Page key moves by.
    int PageStep() const {
        // A single-column page keeps one row of overlap: 10 whole rows page by 9. A multi-column
        // page covers every whole column shown: 10 rows by 3 columns page by 30.
        return MultiColumn() ? ColumnRows() * WholeColumns() : std::max(1, WholeRows() - 1);
    }
    RECT ItemRect(int AIndex) const;
    RECT ShownItemRect(int AIndex) const;
    // The item under a client point; AOutside set when the point is beside every item.
    int ItemAt(int X, int Y, bool& AOutside) const;
    // The notices of a combo's list, and its owner-draw requests, go to the combo rather than to
    // the list's parent.
    HWND NotifyTarget() const { return FCombo ? FCombo : GetParent(FWnd); }
    // Inside a combo, the combo's control ID is reported, so its owner sees one control.
    int ControlId() const { return GetDlgCtrlID(FCombo ? FCombo : FWnd); }

    void SetFont(HFONT AFont);
    void MeasureFixed();
    int MeasureItem(int AIndex);

    // --- layout and scrolling
    void LayoutChanged();
    void UpdateScrollInfo();
    void UpdateColumnScrollInfo();
    bool SetTop(int ATop);
    void EnsureVisible(int AIndex);
    void ScrollMessage(int ABar, WPARAM W);

    // --- items
    int Insert(int AIndex, const char* AText, ULONG_PTR AData);
    int SortedPosition(const std::string& AText) const;
    LRESULT Delete(int AIndex);
    void Reset();
    int Find(int AStart, const char* AText, bool AExact) const;
    void InvalidateItem(int AIndex);

    // --- selection
    int CurSel() const { return MultiSelect() ? FCaret : FCurSel; }
    void SetCaret(int AIndex);
    void SelectOnly(int AIndex);
    void SelectRange(int AFrom, int ATo, bool AValue, bool AClearOthers);
    // false when the window went away
    bool NotifySelChange();
    bool Notify(WORD ACode);

    // --- input
    void KeyDownMessage(WPARAM AKey);
    void MoveByKey(int ATarget);
    void CharMessage(char32_t AChar);
    void MouseDown(int X, int Y, bool ADouble);
    void MouseMove(int X, int Y, bool AButton);
    void MouseUp(int X, int Y);
    void DragTo(int AIndex);
    void AutoScrollTick();

    // --- painting
    HBRUSH AskColors(HDC DC);
    void Erase(HDC DC);
    void Paint(HDC DC);
    // False when the window went away.
    bool PaintItem(HDC DC, int AIndex, const RECT& R, HBRUSH ABrush, bool AEnabled);
    void PaintPlainItem(HDC DC, int AIndex, const RECT& R, HBRUSH ABrush);
    void SendDrawItem(HDC DC, int AIndex, const RECT& R, UINT AAction, UINT AState);

    HWND FWnd;
    // Cached copy of GWL_STYLE; WM_STYLECHANGED keeps it current.
    DWORD FStyle = 0;
    // Set only when the window was created with LBS_COMBOBOX. It decides where notices go and how
    // mouse presses are handled.
    HWND FCombo = nullptr;
    bool FWantsVBar = false;
    bool FWantsHBar = false;
    std::vector<TItem> FItems;
    HDC FMeasureDC = nullptr;
    // Null means the stock default GUI font, which both SetFont and Paint select in its place.
    HFONT FFont = nullptr;
    // tmHeight of the current font. A fixed owner-drawn list offers it as the default in
    // WM_MEASUREITEM.
    int FFontHeight = 13;
    // Row height of fixed lists and of every multi-column layout. It follows the font only for
    // lists that are not owner-drawn; otherwise it comes from WM_MEASUREITEM or LB_SETITEMHEIGHT.
    int FItemHeight = 13;
    int FAveCharWidth = 6;
    int FColumnWidth = 0; // 0: 15 average characters
    // First shown item. ClampTop keeps it in range and, in a multi-column list, on a column's
    // first item.
    int FTop = 0;
    // Selection of a single-select list, -1 for none. Delete and Insert shift it with the items.
    int FCurSel = -1;
    // Item with the focus rectangle. In a multi-select list it is also what CurSel and
    // LB_GETCURSEL report.
    int FCaret = -1;
    // Fixed end of a Shift-extended range, moved by plain clicks and key moves.
    int FAnchor = -1;
    bool FFocused = false;
    // Cleared by WM_SETREDRAW(FALSE). While it is clear, layout changes only set FLayoutPending,
    // and WM_SETREDRAW(TRUE) replays them once.
    bool FRedraw = true;
    bool FLayoutPending = false;
    // ShowScrollBar resizes the client, which sends WM_SIZE and could re-enter UpdateScrollInfo;
    // this flag stops that inner pass.
    bool FUpdatingBars = false;
    // Wheel delta short of one WHEEL_DELTA notch, kept so that fine-grained wheels add up to whole
    // notches.
    int FWheelRest = 0;
    // Type-ahead prefix in UTF-8, together with the tick count of its last key.
    std::string FTyped;
    uint32_t FTypedAt = 0;
    int FHorizontalExtent = 0;
    std::vector<int> FTabStops;
    // Mouse: a press in the items, dragging the selection; the combo's list also its open state.
    bool FDragging = false;
    // Set by ComboListSetDropped while the combo's list is open. Presses then only highlight
    // items, and the combo picks or closes.
    bool FDropped = false;
    // True when the press in an open list landed on an item. A release then picks only if this is
    // set, so dragging in from outside picks nothing.
    bool FDownInList = false;
    // True when a press in an open list went to its scroll bar. On WM_CAPTURECHANGED the list then
    // takes the capture back instead of reporting it lost.
    bool FBarTracking = false;
};

// Registry of per-window states keyed by window handle. As a function-local static it is built on
// first use, before any list message.
detail::TWindowStates<TListBoxWindow>& Lists() {
    static detail::TWindowStates<TListBoxWindow> States;
    return States;
}

// A sent message can destroy the window. Callers check this after each send and touch their
// members again only while the window is still registered.
bool Alive(HWND Wnd) {
    return IsWindow(Wnd) && Lists().Contains(Wnd);
}

// --- geometry -------------------------------------------------------------------------------

int TListBoxWindow::WholeRows() const {
    const int Height = int(Client().bottom);
    if (!Variable())
        return std::max(1, Height / std::max(1, FItemHeight));
    int Used = 0, Rows = 0;
    for (int I = FTop; I < Count(); ++I) {
        Used += ItemHeight(I);
        if (Used > Height)
            break;
        ++Rows;
    }
    return std::max(1, Rows);
}

// Multi-column: 3 columns of 10 rows with 2 shown whole give (3 - 2) * 10 = 10. Fixed: 20 items
// with 7 whole rows give 13. Variable: the loop walks back from the end while the tail still fits
// whole.
int TListBoxWindow::MaxTop() const {
    if (MultiColumn())
        return std::max(0, ColumnCount() - WholeColumns()) * ColumnRows();
    if (!Variable())
        return std::max(0, Count() - WholeRows());
    const int Height = int(Client().bottom);
    int Used = 0, Top = Count();
    while (Top > 0 && Used + ItemHeight(Top - 1) <= Height) {
        Used += ItemHeight(Top - 1);
        --Top;
    }
    // When not even the last item fits, Top stays at Count and is cut to the last item. An empty
    // list gives 0.
    return std::min(Top, std::max(0, Count() - 1));
}

int TListBoxWindow::ClampTop(int ATop) const {
    // Rounded down to a column start: with 10 rows per column, 23 becomes 20. The multi-column
    // MaxTop is already such a multiple.
    const int Top = std::clamp(ATop, 0, MaxTop());
    return MultiColumn() ? Top - Top % ColumnRows() : Top;
}

// The rectangle is relative to the current top and may lie outside the client. With 10 rows of 13
// pixels, 90-pixel columns and FTop 20, item 34 sits at left 90, top 52. Items before the top get
// negative coordinates. For a variable list, the cost grows with the distance from FTop.
RECT TListBoxWindow::ItemRect(int AIndex) const {
    const RECT C = Client();
    if (MultiColumn()) {
        const int Rows = ColumnRows(), Width = ColumnWidth(), Height = std::max(1, FItemHeight);
        const int Left = (AIndex / Rows - FTop / Rows) * Width, Top = AIndex % Rows * Height;
        return RECT{Left, Top, Left + Width, Top + Height};
    }
    int Top = 0;
    if (!Variable()) {
        Top = (AIndex - FTop) * std::max(1, FItemHeight);
    } else if (AIndex >= FTop) {
        for (int I = FTop; I < AIndex; ++I)
            Top += ItemHeight(I);
    } else {
        for (int I = AIndex; I < FTop; ++I)
            Top -= ItemHeight(I);
    }
    return RECT{0, Top, C.right, Top + ItemHeight(AIndex)};
}

// The item's rectangle when some of it is in the client, else an empty one. Heights are added up
// only as far as the client reaches, so a long variable-height list costs what it shows.
RECT TListBoxWindow::ShownItemRect(int AIndex) const {
    const RECT C = Client();
    RECT R{};
    if (MultiColumn() || !Variable()) {
        // Multi-column and fixed rectangles cost nothing to compute. A variable item before FTop
        // keeps the empty rectangle and so counts as not shown.
        R = ItemRect(AIndex);
    } else if (AIndex >= FTop) {
        int Top = 0;
        for (int I = FTop; I < AIndex && Top < C.bottom; ++I)
            Top += ItemHeight(I);
        if (Top < C.bottom)
            R = RECT{0, Top, C.right, Top + ItemHeight(AIndex)};
    }
    // Callers test R.bottom > R.top, so the empty RECT stands for an item that is not in view.
    if (R.bottom <= 0 || R.top >= C.bottom || R.right <= 0 || R.left >= C.right)
        return RECT{};
    return R;
}

// Always returns a valid index of a non-empty list, the nearest item to the point. AOutside flags
// a point beside the client, below the last item or in the part row under the last whole one. An
// empty list returns 0 and is always outside.
int TListBoxWindow::ItemAt(int X, int Y, bool& AOutside) const {
    const RECT C = Client();
    AOutside = X < 0 || X >= C.right || Y < 0 || Y >= C.bottom;
    if (Count() == 0) {
        AOutside = true;
        return 0;
    }
    int Index;
    if (MultiColumn()) {
        const int Rows = ColumnRows(), Width = ColumnWidth(), Height = std::max(1, FItemHeight);
        // Floor division, so negative X reaches earlier columns: X -1 with width 90 gives column
        // -1, not 0.
        const int Column = X >= 0 ? X / Width : -1 - (-X - 1) / Width;
        // The part row under the last whole one belongs to no item.
        const int Row = std::clamp(Y >= 0 ? Y / Height : -1, 0, Rows - 1);
        if (Y < 0 || Y >= Rows * Height)
            AOutside = true;
        Index = FTop + Column * Rows + Row;
        if (Index < 0)
            AOutside = true;
    } else if (!Variable()) {
        const int H = std::max(1, FItemHeight);
        // The same floor division: Y -5 with 13-pixel rows gives FTop - 1, the item just above the
        // top.
        Index = FTop + (Y >= 0 ? Y / H : -1 - (-Y - 1) / H);
    } else {
        Index = FTop;
        int Top = 0;
        if (Y < 0) {
            // Walks up from FTop, subtracting heights until the item's top is at or above Y.
            while (Index > 0 && Top > Y)
                Top -= ItemHeight(--Index);
        } else {
            while (Index < Count() - 1 && Top + ItemHeight(Index) <= Y)
                Top += ItemHeight(Index++);
            // Past the last item's bottom the index moves to Count, which the check below flags as
            // outside before clamping back.
            if (Top + ItemHeight(Index) <= Y)
                ++Index;
        }
    }
    if (Index >= Count())
        AOutside = true;
    return std::clamp(Index, 0, Count() - 1);
}

void TListBoxWindow::SetFont(HFONT AFont) {
    FFont = AFont;
    // The previous object returned by SelectObject is dropped; only the metrics of the new font
    // are wanted.
    gdi::SelectObject(FMeasureDC, AFont ? HGDIOBJ(AFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::TEXTMETRIC Metrics;
    gdi::GetTextMetrics(FMeasureDC, &Metrics);
    FFontHeight = std::max(1, int(Metrics.tmHeight));
    FAveCharWidth = std::max(1, int(Metrics.tmAveCharWidth));
    // Owner-drawn lists keep the height their owner measured, so a font change does not override
    // it.
    if (!OwnerDraw())
        FItemHeight = FFontHeight;
}

// A fixed owner-drawn list asks once, when it is made.
void TListBoxWindow::MeasureFixed() {
    MEASUREITEMSTRUCT M;
    M.CtlType = FCombo ? ODT_COMBOBOX : ODT_LISTBOX;
    M.CtlID = UINT(ControlId());
    M.itemID = 0;
    M.itemWidth = UINT(Client().right);
    M.itemHeight = UINT(FFontHeight);
    const HWND Wnd = FWnd;
    SendMessage(NotifyTarget(), WM_MEASUREITEM, WPARAM(M.CtlID), reinterpret_cast<LPARAM>(&M));
    if (Alive(Wnd))
        FItemHeight = MeasuredItemHeight(M.itemHeight);
}

// Called for variable lists on insertion. The preset height is FItemHeight. The result comes back
// even if the window died during the send, so the caller must check Alive before storing it.
int TListBoxWindow::MeasureItem(int AIndex) {
    MEASUREITEMSTRUCT M;
    M.CtlType = FCombo ? ODT_COMBOBOX : ODT_LISTBOX;
    M.CtlID = UINT(ControlId());
    M.itemID = UINT(AIndex);
    M.itemWidth = UINT(Client().right);
    M.itemHeight = UINT(FItemHeight);
    M.itemData = FItems[size_t(AIndex)].Data;
    SendMessage(NotifyTarget(), WM_MEASUREITEM, WPARAM(M.CtlID), reinterpret_cast<LPARAM>(&M));
    return MeasuredItemHeight(M.itemHeight);
}

// --- layout and scrolling -------------------------------------------------------------------

void TListBoxWindow::LayoutChanged() {
    // With redraw off, only the pending flag is set, and the same work runs when redraw returns.
    if (!FRedraw) {
        FLayoutPending = true;
        return;
    }
    FTop = ClampTop(FTop);
    UpdateScrollInfo();
    InvalidateRect(FWnd, nullptr, TRUE);
}

// The vertical bar counts items: range 0..Count-1, page WholeRows, position FTop. With 20 items, 7
// rows and top 13, the thumb ends on 19, the last item.
void TListBoxWindow::UpdateScrollInfo() {
    if (FUpdatingBars)
        return;
    if (MultiColumn()) {
        FUpdatingBars = true;
        UpdateColumnScrollInfo();
        FUpdatingBars = false;
        return;
    }
    if (!FWantsVBar)
        return;
    FUpdatingBars = true;
    ++Work.ScrollInfoUpdates;
    // FTop > 0 keeps the bar shown while the list is scrolled, even if everything would fit from
    // the start.
    const bool Overflows = Count() > WholeRows() || FTop > 0;
    const bool KeepBar = Style() & LBS_DISABLENOSCROLL;
    // Showing or hiding the bar resizes the client; the rows stay, so once is enough.
    ShowScrollBar(FWnd, SB_VERT, Overflows || KeepBar);
    SCROLLINFO Info;
    Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (KeepBar ? SIF_DISABLENOSCROLL : 0);
    Info.nMin = 0;
    Info.nMax = std::max(0, Count() - 1);
    Info.nPage = UINT(WholeRows());
    Info.nPos = FTop;
    SetScrollInfo(FWnd, SB_VERT, &Info, TRUE);
    FUpdatingBars = false;
}

// The horizontal bar counts columns. A multi-column list never scrolls vertically, so its vertical
// bar stays hidden whatever its style says.
void TListBoxWindow::UpdateColumnScrollInfo() {
    ++Work.ScrollInfoUpdates;
    if (FWantsVBar)
        ShowScrollBar(FWnd, SB_VERT, FALSE);
    if (!FWantsHBar)
        return;
    const bool KeepBar = Style() & LBS_DISABLENOSCROLL;
    // The bar takes the height of a row or more; fewer rows mean more columns, so a list that
    // overflowed without it still does with it, and the top moves to its item's new column.
    ShowScrollBar(FWnd, SB_HORZ, ColumnCount() > WholeColumns() || FTop > 0 || KeepBar);
    // Showing the horizontal bar can shrink ColumnRows, so the top is re-clamped onto a column
    // start before the position is written.
    FTop = ClampTop(FTop);
    SCROLLINFO Info;
    Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (KeepBar ? SIF_DISABLENOSCROLL : 0);
    Info.nMin = 0;
    Info.nMax = std::max(0, ColumnCount() - 1);
    Info.nPage = UINT(WholeColumns());
    Info.nPos = FTop / ColumnRows();
    SetScrollInfo(FWnd, SB_HORZ, &Info, TRUE);
}

// Returns whether the top moved. Only the bar position is updated, not its range, and the whole
// client is repainted.
bool TListBoxWindow::SetTop(int ATop) {
    const int Top = ClampTop(ATop);
    if (Top == FTop)
        return false;
    FTop = Top;
    if (!FRedraw) {
        FLayoutPending = true;
        return true;
    }
    SCROLLINFO Info;
    Info.fMask = SIF_POS;
    if (MultiColumn()) {
        Info.nPos = FTop / ColumnRows();
        if (FWantsHBar)
            SetScrollInfo(FWnd, SB_HORZ, &Info, TRUE);
    } else if (FWantsVBar) {
        Info.nPos = FTop;
        SetScrollInfo(FWnd, SB_VERT, &Info, TRUE);
    }
    InvalidateRect(FWnd, nullptr, TRUE);
    return true;
}

// Multi-column: with 10 rows, 2 whole columns and FTop 0, item 34 is in column 3, so the top
// becomes (3 - 2 + 1) * 10 = 20, showing columns 2 and 3. A fixed list brings the item to the
// bottom row: item 30 with 7 rows gives top 24.
void TListBoxWindow::EnsureVisible(int AIndex) {
    if (!Valid(AIndex))
        return;
    if (MultiColumn()) {
        const int Rows = ColumnRows(), Column = AIndex / Rows, First = FTop / Rows, Whole = WholeColumns();
        if (Column < First)
            SetTop(Column * Rows);
        else if (Column >= First + Whole)
            SetTop((Column - Whole + 1) * Rows);
        return;
    }
    if (AIndex < FTop) {
        SetTop(AIndex);
        return;
    }
    // An item that is only partly visible still scrolls; only one whose bottom is within the
    // client stays put.
    if (const RECT R = ShownItemRect(AIndex); R.bottom > R.top && R.bottom <= Client().bottom)
        return;
    if (!Variable()) {
        SetTop(AIndex - WholeRows() + 1);
        return;
    }
    // A variable list walks back from the item while earlier items still fit above it, so the item
    // ends at the bottom.
    int Top = AIndex, Used = ItemHeight(AIndex);
    while (Top > 0 && Used + ItemHeight(Top - 1) <= Client().bottom)
        Used += ItemHeight(--Top);
    SetTop(Top);
}

// ABar is the bar the list scrolls by: SB_VERT counts items, SB_HORZ (multi-column) columns.
void TListBoxWindow::ScrollMessage(int ABar, WPARAM W) {
    // A vertical message to a multi-column list, or a horizontal one to a single-column list, is
    // ignored.
    if ((ABar == SB_HORZ) != MultiColumn())
        return;
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(FWnd, ABar, &Info);
    // The 16-bit position of the message holds only while the range fits in it.
    const bool Tracking = LOWORD(W) == SB_THUMBTRACK;
    // HIWORD carries only 16 bits, so past 0xFFFF the position comes from the bar itself:
    // nTrackPos while dragging the thumb, nPos otherwise.
    const int Thumb = Info.nMax <= 0xFFFF ? int(HIWORD(W)) : (Tracking ? Info.nTrackPos : Info.nPos);
    // The work is done in bar units, columns or items, and converted back to an item index by Unit
    // for SetTop.
    const int Unit = ABar == SB_HORZ ? ColumnRows() : 1;
    const int Page = ABar == SB_HORZ ? WholeColumns() : std::max(1, WholeRows() - 1);
    int Target = FTop / Unit;
    switch (LOWORD(W)) {
    case SB_LINEUP:
        Target -= 1;
        break;
    case SB_LINEDOWN:
        Target += 1;
        break;
    case SB_PAGEUP:
        Target -= Page;
        break;
    case SB_PAGEDOWN:
        Target += Page;
        break;
    case SB_TOP:
        Target = 0;
        break;
    case SB_BOTTOM:
        Target = MaxTop() / Unit;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        Target = Thumb;
        break;
    default:
        // Other codes, such as SB_ENDSCROLL, leave the list as it is. Out-of-range targets from
        // the others are clamped by SetTop.
        return;
    }
    SetTop(Target * Unit);
}

// --- items ----------------------------------------------------------------------------------

int TListBoxWindow::SortedPosition(const std::string& AText) const {
    // After equal items, so sorting is stable.
    const auto It =
        std::upper_bound(FItems.begin(), FItems.end(), AText,
                         [](const std::string& T, const TItem& I) { return CompareNoCase(T, I.Text) < 0; });
    // This binary search assumes FItems is already in CompareNoCase order. Inserting "B" into "a",
    // "b", "b", "c" gives index 3.
    return int(It - FItems.begin());
}

// In a list without strings, the text pointer itself becomes the item's data, and a nonzero AData
// overrides it. An index below 0 or past the end appends.
int TListBoxWindow::Insert(int AIndex, const char* AText, ULONG_PTR AData) {
    TItem Item;
    if (HasStrings())
        Item.Text = AText ? AText : "";
    else
        Item.Data = reinterpret_cast<ULONG_PTR>(AText);
    if (AData)
        Item.Data = AData;
    int Index = AIndex;
    if (Index < 0 || Index > Count())
        Index = Count();
    FItems.insert(FItems.begin() + Index, std::move(Item));
    // Stored indices at or after the insertion point move down with their items.
    if (FCurSel >= Index)
        ++FCurSel;
    if (FCaret >= Index)
        ++FCaret;
    if (FAnchor >= Index)
        ++FAnchor;
    // A variable item is measured after insertion, so the owner sees its final index and data.
    if (Variable()) {
        const HWND Wnd = FWnd;
        const int Height = MeasureItem(Index);
        if (!Alive(Wnd))
            return Index;
        FItems[size_t(Index)].Height = Height;
    }
    // Only what is visible and the bar change.
    if (FRedraw) {
        FTop = ClampTop(FTop);
        UpdateScrollInfo();
        const RECT R = MultiColumn() ? ItemRect(Index) : ShownItemRect(Index), C = Client();
        if (MultiColumn()) {
            // The items after it move down their column and on into the next ones.
            if (Index < FTop) {
                InvalidateRect(FWnd, nullptr, TRUE);
            } else if (R.left < C.right) {
                const RECT After{R.left, 0, C.right, C.bottom};
                InvalidateRect(FWnd, &After, TRUE);
            }
        } else if (R.bottom > 0 && R.top < C.bottom) {
            const RECT Below{0, R.top, C.right, C.bottom};
            InvalidateRect(FWnd, &Below, TRUE);
        }
    } else {
        FLayoutPending = true;
    }
    return Index;
}

// Returns the number of items left. A selection or anchor on the deleted item is cleared, and
// later ones move up.
LRESULT TListBoxWindow::Delete(int AIndex) {
    if (!Valid(AIndex))
        return LB_ERR;
    FItems.erase(FItems.begin() + AIndex);
    auto Shift = [AIndex](int& AValue) {
        if (AValue == AIndex)
            AValue = -1;
        else if (AValue > AIndex)
            --AValue;
    };
    Shift(FCurSel);
    Shift(FAnchor);
    // The caret stays at its position, now on the next item, unless it falls off the end. With 5
    // items, caret 4 and item 4 deleted, the caret becomes 3. With caret 3 and item 1 deleted, it
    // becomes 2.
    if (FCaret > AIndex || (FCaret == AIndex && FCaret >= Count()))
        FCaret = Count() ? std::min(FCaret, Count()) - (FCaret > AIndex ? 1 : 0) : -1;
    if (FCaret >= Count())
        FCaret = Count() - 1;
    LayoutChanged();
    return Count();
}

void TListBoxWindow::Reset() {
    FItems.clear();
    FTop = 0;
    FCurSel = FCaret = FAnchor = -1;
    LayoutChanged();
}

// Searches after AStart and wraps, checking each item once: with 5 items and AStart 3 the order is
// 4, 0, 1, 2, 3. AStart -1, or anything out of range, starts at item 0. In a list without strings,
// AText's pointer value is compared with the data.
int TListBoxWindow::Find(int AStart, const char* AText, bool AExact) const {
    if (Count() == 0 || !AText)
        return int(LB_ERR);
    const std::string Text = AText;
    const int From = AStart < -1 || AStart >= Count() ? 0 : AStart + 1;
    for (int K = 0; K < Count(); ++K) {
        const int I = (From + K) % Count();
        const TItem& Item = FItems[size_t(I)];
        if (!HasStrings()) {
            if (Item.Data == reinterpret_cast<ULONG_PTR>(AText))
                return I;
            continue;
        }
        if (AExact ? CompareNoCase(Item.Text, Text) == 0 : StartsWithNoCase(Item.Text, Text))
            return I;
    }
    return int(LB_ERR);
}

// Does nothing while redraw is off or when the item is out of view.
void TListBoxWindow::InvalidateItem(int AIndex) {
    if (!Valid(AIndex) || !FRedraw)
        return;
    const RECT R = ShownItemRect(AIndex);
    if (R.bottom > R.top)
        InvalidateRect(FWnd, &R, TRUE);
}

// --- selection ------------------------------------------------------------------------------

void TListBoxWindow::SetCaret(int AIndex) {
    if (AIndex == FCaret)
        return;
    InvalidateItem(FCaret);
    FCaret = AIndex;
    InvalidateItem(FCaret);
}

// Also moves the caret there. AIndex -1 clears the whole selection. Only rows whose state changed
// are repainted.
void TListBoxWindow::SelectOnly(int AIndex) {
    if (!MultiSelect()) {
        if (FCurSel != AIndex) {
            InvalidateItem(FCurSel);
            FCurSel = AIndex;
            InvalidateItem(FCurSel);
        }
        SetCaret(AIndex);
        return;
    }
    for (int I = 0; I < Count(); ++I) {
        const bool Want = I == AIndex;
        if (FItems[size_t(I)].Selected != Want) {
            FItems[size_t(I)].Selected = Want;
            InvalidateItem(I);
        }
    }
    SetCaret(AIndex);
}

// The ends may come in either order. With AClearOthers, every item outside the range is deselected
// too.
void TListBoxWindow::SelectRange(int AFrom, int ATo, bool AValue, bool AClearOthers) {
    const int From = std::min(AFrom, ATo), To = std::max(AFrom, ATo);
    for (int I = 0; I < Count(); ++I) {
        const bool Inside = I >= From && I <= To;
        if (!Inside && !AClearOthers)
            continue;
        const bool Want = Inside ? AValue : false;
        if (FItems[size_t(I)].Selected != Want) {
            FItems[size_t(I)].Selected = Want;
            InvalidateItem(I);
        }
    }
}

// Sends WM_COMMAND with the control ID and code, naming the combo when inside one. Returns false
// once the receiver has destroyed the window.
bool TListBoxWindow::Notify(WORD ACode) {
    const HWND Wnd = FWnd;
    if (const HWND Target = NotifyTarget())
        SendMessage(Target, WM_COMMAND, MAKEWPARAM(ControlId(), ACode),
                    reinterpret_cast<LPARAM>(FCombo ? FCombo : Wnd));
    return Alive(Wnd);
}

bool TListBoxWindow::NotifySelChange() {
    if (FCombo) {
        // The combo reports its own notices; its list only tells it what the user chose.
        const HWND Wnd = FWnd;
        SendMessage(FCombo, detail::ComboListKeyMoved, WPARAM(CurSel()), 0);
        return Alive(Wnd);
    }
    // Without LBS_NOTIFY, selection changes are not reported, and the caller goes on as if the
    // window were alive.
    if (!(Style() & LBS_NOTIFY))
        return true;
    return Notify(LBN_SELCHANGE);
}

// --- input ----------------------------------------------------------------------------------

void TListBoxWindow::MoveByKey(int ATarget) {
    if (Count() == 0)
        return;
    const int Target = std::clamp(ATarget, 0, Count() - 1);
    const bool Shift = KeyDown(VK_SHIFT), Ctrl = KeyDown(VK_CONTROL);
    if (Multiple() || (Extended() && Ctrl && !Shift)) {
        SetCaret(Target);
        EnsureVisible(Target);
        return;
    }
    if (Extended() && Shift) {
        if (!Valid(FAnchor))
            FAnchor = Valid(FCaret) ? FCaret : Target;
        SelectRange(FAnchor, Target, true, true);
        SetCaret(Target);
    } else {
        // A single-select list reports a change only when the selection actually moved.
        // Multi-select always reports, because others were cleared.
        const bool Changed = MultiSelect() ? true : FCurSel != Target;
        SelectOnly(Target);
        FAnchor = Target;
        if (!Changed) {
            EnsureVisible(Target);
            return;
        }
    }
    EnsureVisible(Target);
    NotifySelChange();
}

void TListBoxWindow::KeyDownMessage(WPARAM AKey) {
    if (Count() == 0)
        return;
    // Keys move from the caret, then from the selection; -1 when neither is set.
    const int From = Valid(FCaret) ? FCaret : (Valid(FCurSel) ? FCurSel : -1);
    if (MultiColumn() && (AKey == VK_LEFT || AKey == VK_RIGHT)) {
        // Left and Right step to the same row of the neighbouring column, the first or last item
        // when there is none.
        const int Rows = ColumnRows();
        // With 10 rows and the caret on 14, Right gives 24. MoveByKey clamps targets past either
        // end to the first or last item.
        MoveByKey(From < 0 ? 0 : From + (AKey == VK_LEFT ? -Rows : Rows));
        return;
    }
    // Returns -1 for keys other than arrows, Page, Home and End.
    const int Target = detail::KeyTarget(AKey, From, PageStep(), Count());
    if (Target >= 0) {
        MoveByKey(Target);
        return;
    }
    switch (AKey) {
    case VK_SPACE:
        if (MultiSelect() && Valid(FCaret)) {
            TItem& Item = FItems[size_t(FCaret)];
            // Extended without Ctrl keeps only the caret selected; Multiple, or Extended with
            // Ctrl, toggles it.
            if (Extended() && !KeyDown(VK_CONTROL)) {
                SelectOnly(FCaret);
            } else {
                Item.Selected = !Item.Selected;
                InvalidateItem(FCaret);
            }
            FAnchor = FCaret;
            NotifySelChange();
        }
        break;
    default:
        break;
    }
}

// Type-ahead: a prefix typed within a second of the last key. A single character looks after the
// current item (and wraps), so repeating it walks the items that start with it.
void TListBoxWindow::CharMessage(char32_t AChar) {
    if (AChar < 32 || Count() == 0 || !HasStrings())
        return;
    const uint32_t Now = rtl::GetTickCount();
    // The unsigned subtraction still gives the right gap when the tick count wraps.
    if (FTyped.empty() || Now - FTypedAt > TypeAheadMs)
        FTyped.clear();
    FTypedAt = Now;
    FTyped += EncodeUtf8(std::u32string_view(&AChar, 1));
    const int Current = Valid(FCaret) ? FCaret : (Valid(FCurSel) ? FCurSel : -1);
    // DecodeUtf8 counts code points, so one accented character is a single key, whatever its byte
    // count.
    const bool Single = DecodeUtf8(FTyped).size() == 1;
    // A longer prefix searches from the current item itself, so it stays where it is while it
    // still matches. With "cat", "cow", "dog" and the caret on 0, "c" moves to "cow", and "co"
    // then keeps it.
    const int Start = Single ? Current : Current - 1;
    const int Found = Find(Start, FTyped.c_str(), false);
    if (Found >= 0)
        MoveByKey(Found);
}

// The list takes the focus first, unless its combo is open; a combo list that is not a child
// window gives the focus to the combo.
void TListBoxWindow::MouseDown(int X, int Y, bool ADouble) {
    const HWND Wnd = FWnd;
    if (!FDropped && GetFocus() != Wnd) {
        SetFocus(FCombo && !(Style() & WS_CHILD) ? FCombo : Wnd);
        if (!Alive(Wnd))
            return;
    }
    bool Outside = false;
    const int Index = ItemAt(X, Y, Outside);
    if (FDropped) {
        RECT Window;
        GetWindowRect(Wnd, &Window);
        POINT P{X, Y};
        ClientToScreen(Wnd, &P);
        const bool InWindow =
            P.x >= Window.left && P.x < Window.right && P.y >= Window.top && P.y < Window.bottom;
        // A press outside the open list's window tells the combo that the capture is lost; closing
        // is left to the combo.
        if (!InWindow) {
            SendMessage(FCombo, detail::ComboListCaptureLost, 0, 0);
            return;
        }
        const RECT C = Client();
        if (X < 0 || X >= C.right || Y < 0 || Y >= C.bottom) {
            // The capture turns a press on the frame into a client one: the bar still gets it.
            const LPARAM Screen = MAKELPARAM(P.x, P.y);
            // Only a scroll-bar hit is passed on as a non-client press; a press on the rest of the
            // frame is dropped.
            const LRESULT Hit = SendMessage(Wnd, WM_NCHITTEST, 0, Screen);
            if (Hit == HTVSCROLL && Alive(Wnd))
                SendMessage(Wnd, WM_NCLBUTTONDOWN, WPARAM(Hit), Screen);
            return;
        }
        FDownInList = !Outside;
        if (!Outside)
            SelectOnly(Index);
        return;
    }
    // Empty and LBS_NOSEL lists ignore presses, once the focus has moved.
    if (Count() == 0 || NoSelection())
        return;
    if (ADouble) {
        // A combo always gets LBN_DBLCLK; a plain list gets it only with LBS_NOTIFY.
        if (!Outside && (Style() & LBS_NOTIFY || FCombo))
            Notify(LBN_DBLCLK);
        return;
    }
    // A press below the last item, or beside the items, does nothing. One above the client goes on
    // with the clamped item.
    if (Outside && Y >= 0)
        return;
    const bool Shift = KeyDown(VK_SHIFT), Ctrl = KeyDown(VK_CONTROL);
    bool Changed = true;
    if (Multiple()) {
        FItems[size_t(Index)].Selected = !FItems[size_t(Index)].Selected;
        InvalidateItem(Index);
        FAnchor = Index;
        SetCaret(Index);
    } else if (Extended() && Shift) {
        if (!Valid(FAnchor))
            FAnchor = Index;
        // Shift selects from the anchor, and keeps the other selected items only while Ctrl is
        // held too.
        SelectRange(FAnchor, Index, true, !Ctrl);
        SetCaret(Index);
    } else if (Extended() && Ctrl) {
        FItems[size_t(Index)].Selected = !FItems[size_t(Index)].Selected;
        InvalidateItem(Index);
        FAnchor = Index;
        SetCaret(Index);
    } else {
        // Only the plain single-select path can leave the selection unchanged; every other path
        // reports a change.
        Changed = MultiSelect() || FCurSel != Index;
        SelectOnly(Index);
        FAnchor = Index;
    }
    EnsureVisible(Index);
    // LBS_MULTIPLESEL presses toggle items and do not drag. The capture is taken in every case, so
    // the release reaches this window.
    FDragging = !Multiple();
    SetCapture(Wnd);
    if (Changed)
        NotifySelChange();
}

// An extended list selects from the anchor to the item, clearing others unless Ctrl is held. A
// single-select list moves its selection. Returning to the same item does no work and sends no
// notice.
void TListBoxWindow::DragTo(int AIndex) {
    if (!Valid(AIndex))
        return;
    if (Extended()) {
        if (AIndex == FCaret)
            return;
        SelectRange(Valid(FAnchor) ? FAnchor : AIndex, AIndex, true, !KeyDown(VK_CONTROL));
        SetCaret(AIndex);
        EnsureVisible(AIndex);
        NotifySelChange();
        return;
    }
    if (AIndex == FCurSel)
        return;
    SelectOnly(AIndex);
    EnsureVisible(AIndex);
    NotifySelChange();
}

// An open combo list follows the pointer with the highlight. Otherwise only a drag with the button
// held moves the selection.
void TListBoxWindow::MouseMove(int X, int Y, bool AButton) {
    bool Outside = false;
    if (FDropped) {
        const RECT C = Client();
        if (X < 0 || X >= C.right || Y < 0 || Y >= C.bottom || Count() == 0)
            return;
        // Hovering moves the highlight only; the combo's selection waits for a click or a key.
        const int Index = ItemAt(X, Y, Outside);
        if (!Outside)
            SelectOnly(Index);
        return;
    }
    if (!FDragging || !AButton)
        return;
    const RECT C = Client();
    // A multi-column list scrolls sideways, so leaving it sideways scrolls it.
    const bool Beyond = MultiColumn() ? X < 0 || X >= C.right : Y < 0 || Y >= C.bottom;
    if (Beyond) {
        // Beyond the items the timer scrolls; the selection follows it.
        SetTimer(FWnd, ListBoxAutoScrollTimer, 50, nullptr);
        return;
    }
    KillTimer(FWnd, ListBoxAutoScrollTimer);
    const int Index = ItemAt(X, Y, Outside);
    DragTo(Index);
}

// Reads the pointer at each tick, so holding it still keeps scrolling. The timer stops once the
// drag ends, the capture is lost, or the pointer is back inside.
void TListBoxWindow::AutoScrollTick() {
    if (!FDragging || GetCapture() != FWnd) {
        KillTimer(FWnd, ListBoxAutoScrollTimer);
        return;
    }
    POINT P;
    GetCursorPos(&P);
    ScreenToClient(FWnd, &P);
    const RECT C = Client();
    if (MultiColumn()) {
        if (P.x >= 0 && P.x < C.right) {
            KillTimer(FWnd, ListBoxAutoScrollTimer);
            return;
        }
        const int Rows = ColumnRows();
        SetTop(FTop + (P.x < 0 ? -Rows : Rows));
        // The selection follows into the first or last whole column shown, on the pointer's row.
        const int Column = P.x < 0 ? 0 : WholeColumns() - 1;
        const int Row = std::clamp(int(P.y) / std::max(1, FItemHeight), 0, Rows - 1);
        // The last column may be part-filled, so the index is cut to the last item.
        DragTo(std::min(Count() - 1, FTop + Column * Rows + Row));
        return;
    }
    if (P.y < 0) {
        SetTop(FTop - 1);
        // Scrolling up by one row selects the new top item. Scrolling down selects the last whole
        // row.
        DragTo(FTop);
    } else if (P.y >= C.bottom) {
        SetTop(FTop + 1);
        DragTo(std::min(Count() - 1, FTop + WholeRows() - 1));
    } else {
        KillTimer(FWnd, ListBoxAutoScrollTimer);
    }
}

void TListBoxWindow::MouseUp(int X, int Y) {
    if (FDropped) {
        bool Outside = false;
        const int Index = ItemAt(X, Y, Outside);
        // Picks only when both the press and the release were on items.
        const bool Picked = FDownInList && !Outside;
        FDownInList = false;
        if (Picked)
            SendMessage(FCombo, detail::ComboListPicked, WPARAM(Index), 0);
        return;
    }
    if (FDragging) {
        FDragging = false;
        KillTimer(FWnd, ListBoxAutoScrollTimer);
        if (GetCapture() == FWnd)
            ReleaseCapture();
    }
}

// --- painting -------------------------------------------------------------------------------

HBRUSH TListBoxWindow::AskColors(HDC DC) {
    gdi::SetTextColor(DC, GetSysColor(IsWindowEnabled(FWnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    gdi::SetBkColor(DC, GetSysColor(COLOR_WINDOW));
    HBRUSH Brush = nullptr;
    if (const HWND Target = NotifyTarget())
        Brush = reinterpret_cast<HBRUSH>(SendMessage(Target, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(DC),
                                                     reinterpret_cast<LPARAM>(FWnd)));
    return Brush ? Brush : gdi::GetSysColorBrush(COLOR_WINDOW);
}

void TListBoxWindow::Erase(HDC DC) {
    const HWND Wnd = FWnd;
    // AskColors sends a message, so the window may be gone afterwards.
    const HBRUSH Brush = AskColors(DC);
    if (!Alive(Wnd))
        return;
    // Every item paints its whole rectangle (an owner-drawn one is asked to), so only the client
    // area beside the items is erased: each pixel is painted once.
    const RECT C = Client();
    auto Fill = [&](int ALeft, int ATop, int ARight, int ABottom) {
        const RECT R{ALeft, ATop, std::min(ARight, int(C.right)), ABottom};
        if (R.left < R.right && R.top < R.bottom)
            gdi::FillRect(DC, &R, Brush);
    };
    const int Shown = std::max(0, Count() - FTop);
    if (MultiColumn()) {
        const int Rows = ColumnRows(), Width = ColumnWidth(), Height = std::max(1, FItemHeight);
        // With 10 rows of 13 pixels and 15 items shown, column 0 is full, column 1 is filled from
        // 65 down, and each later column from 0 down.
        for (int Column = 0; Column * Width < C.right; ++Column)
            Fill(Column * Width, std::clamp(Shown - Column * Rows, 0, Rows) * Height, (Column + 1) * Width,
                 C.bottom);
        return;
    }
    int Covered = 0;
    if (!Variable()) {
        // The product is taken in 64 bits, so a long list of tall rows cannot overflow before it
        // is cut to the client height.
        Covered = int(std::min<int64_t>(int64_t(Shown) * std::max(1, FItemHeight), C.bottom));
    } else {
        for (int I = FTop; I < Count() && Covered < C.bottom; ++I)
            Covered += ItemHeight(I);
    }
    Fill(0, std::min(Covered, int(C.bottom)), C.right, C.bottom);
}

// An empty list sends itemID -1 with data 0.
void TListBoxWindow::SendDrawItem(HDC DC, int AIndex, const RECT& R, UINT AAction, UINT AState) {
    DRAWITEMSTRUCT D;
    D.CtlType = FCombo ? ODT_COMBOBOX : ODT_LISTBOX;
    D.CtlID = UINT(ControlId());
    D.itemID = UINT(AIndex);
    D.itemAction = AAction;
    D.itemState = AState;
    D.hwndItem = FCombo ? FCombo : FWnd;
    D.hDC = DC;
    D.rcItem = R;
    D.itemData = Valid(AIndex) ? FItems[size_t(AIndex)].Data : 0;
    // The owner leaves the DC as it found it (a vcl canvas deselects what it selected).
    SendMessage(NotifyTarget(), WM_DRAWITEM, WPARAM(D.CtlID), reinterpret_cast<LPARAM>(&D));
}

// A disabled window shows no highlight. The text colour is restored afterwards, so the next item
// starts from the colour AskColors set.
void TListBoxWindow::PaintPlainItem(HDC DC, int AIndex, const RECT& R, HBRUSH ABrush) {
    const TItem& Item = FItems[size_t(AIndex)];
    const bool Selected = MultiSelect() ? Item.Selected : AIndex == FCurSel;
    const bool Shown = Selected && IsWindowEnabled(FWnd);
    const COLORREF Text = gdi::GetTextColor(DC);
    gdi::FillRect(DC, &R, Shown ? gdi::GetSysColorBrush(COLOR_HIGHLIGHT) : ABrush);
    if (Shown)
        gdi::SetTextColor(DC, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT T{R.left + 2, R.top, R.right - 2, R.bottom};
    UINT Flags = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX;
    if (Style() & LBS_USETABSTOPS)
        Flags |= gdi::DT_EXPANDTABS;
    if (GetWindowLong(FWnd, GWL_EXSTYLE) & WS_EX_RTLREADING)
        Flags |= gdi::DT_RIGHT | gdi::DT_RTLREADING;
    gdi::DrawText(DC, Item.Text.data(), int(Item.Text.size()), &T, Flags);
    gdi::SetTextColor(DC, Text);
    // The focus rectangle is drawn only on the caret of a focused list, and never in an open combo
    // list.
    if (AIndex == FCaret && FFocused && !FDropped)
        gdi::DrawFocusRect(DC, &R);
}

void TListBoxWindow::Paint(HDC DC) {
    const HWND Wnd = FWnd;
    const RECT C = Client();
    RECT Box;
    // An empty clip means there is nothing to paint.
    if (gdi::GetClipBox(DC, &Box) == gdi::NULLREGION)
        return;
    const bool Owner = OwnerDraw();
    if (Count() == 0) {
        // An owner-drawn empty list still shows where the focus is.
        if (Owner && FFocused) {
            const RECT R{0, 0, C.right, ItemHeight(0)};
            SendDrawItem(DC, -1, R, ODA_FOCUS, ODS_FOCUS);
        } else if (FFocused && !FDropped) {
            const RECT R{0, 0, C.right, ItemHeight(0)};
            gdi::DrawFocusRect(DC, &R);
        }
        return;
    }
    HBRUSH Brush = nullptr;
    const HGDIOBJ OldFont =
        gdi::SelectObject(DC, FFont ? HGDIOBJ(FFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    // Owner-drawn lists skip AskColors and leave colours to their owner, but still get the list's
    // font selected.
    if (!Owner) {
        Brush = AskColors(DC);
        if (!Alive(Wnd))
            return;
        gdi::SetBkMode(DC, gdi::TRANSPARENT);
    }
    const bool Enabled = IsWindowEnabled(Wnd);
    // Only the rows (and columns) the clip touches are laid out and drawn.
    if (MultiColumn()) {
        const int Rows = ColumnRows(), Width = ColumnWidth(), Height = std::max(1, FItemHeight);
        // The bottom stops at the last whole row, so the part row under it stays erased.
        const int Right = std::min(Box.right, C.right), Bottom = std::min(Box.bottom, Rows * Height);
        for (int Column = std::max(0, int(Box.left) / Width); Column * Width < Right; ++Column)
            for (int Row = std::max(0, int(Box.top) / Height); Row * Height < Bottom; ++Row) {
                const int Index = FTop + Column * Rows + Row;
                // The inner loop stops at the end of the items. Later columns then start past the
                // end and stop at once.
                if (Index >= Count())
                    break;
                const RECT R{Column * Width, Row * Height, (Column + 1) * Width, (Row + 1) * Height};
                if (!PaintItem(DC, Index, R, Brush, Enabled))
                    return;
            }
        gdi::SelectObject(DC, OldFont);
        return;
    }
    int Index = FTop;
    int Top = 0;
    // A fixed list jumps to the first row the clip touches: clip top 40 with 13-pixel rows starts
    // at FTop + 3, at y 39.
    if (!Variable() && Box.top > 0) {
        Index = FTop + Box.top / std::max(1, FItemHeight);
        Top = (Index - FTop) * std::max(1, FItemHeight);
    }
    for (; Index < Count() && Top < std::min(Box.bottom, C.bottom); ++Index) {
        const int H = ItemHeight(Index);
        const RECT R{0, Top, C.right, Top + H};
        Top += H;
        // A variable list walks from FTop and skips rows that end above the clip.
        if (R.bottom <= Box.top)
            continue;
        if (!PaintItem(DC, Index, R, Brush, Enabled))
            return;
    }
    gdi::SelectObject(DC, OldFont);
}

// Owner-drawn state: ODS_SELECTED from the selection, ODS_FOCUS on the focused caret except in an
// open combo list, ODS_DISABLED when the window is off. Returns false once the owner has destroyed
// the window.
bool TListBoxWindow::PaintItem(HDC DC, int AIndex, const RECT& R, HBRUSH ABrush, bool AEnabled) {
    ++Work.PaintedItems;
    if (!OwnerDraw()) {
        PaintPlainItem(DC, AIndex, R, ABrush);
        return true;
    }
    const bool Selected = MultiSelect() ? FItems[size_t(AIndex)].Selected : AIndex == FCurSel;
    UINT State = 0;
    if (Selected)
        State |= ODS_SELECTED;
    if (AIndex == FCaret && FFocused && !FDropped)
        State |= ODS_FOCUS;
    if (!AEnabled)
        State |= ODS_DISABLED;
    const HWND Wnd = FWnd;
    SendDrawItem(DC, AIndex, R, ODA_DRAWENTIRE, State);
    return Alive(Wnd);
}

// --- messages -------------------------------------------------------------------------------

LRESULT TListBoxWindow::Handle(UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_CREATE:
        // A fixed owner-drawn list is measured once, here. Returning -1 fails the creation if the
        // owner destroyed the window while measuring.
        if (OwnerDraw() && !Variable()) {
            MeasureFixed();
            if (!Alive(FWnd))
                return -1;
        }
        UpdateScrollInfo();
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_SETFONT:
        // The redraw flag in L is not read; LayoutChanged repaints unless redraw is off.
        SetFont(reinterpret_cast<HFONT>(W));
        LayoutChanged();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont);
    case WM_SIZE:
        // During a bar update, the WM_SIZE caused by ShowScrollBar is skipped, since that update
        // already recomputes the layout.
        if (!FUpdatingBars)
            LayoutChanged();
        return 0;
    case WM_SETREDRAW: {
        const bool Was = FRedraw;
        FRedraw = W != 0;
        DefWindowProc(FWnd, AMsg, W, L);
        // Layout changes made while redraw was off are applied once, when it comes back on.
        if (FRedraw && !Was && FLayoutPending) {
            FLayoutPending = false;
            LayoutChanged();
        }
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(FWnd, nullptr, TRUE);
        return 0;
    case WM_STYLECHANGED:
        if (int(W) == GWL_STYLE && L)
            FStyle = reinterpret_cast<const STYLESTRUCT*>(L)->styleNew;
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_SETFOCUS:
        FFocused = true;
        // A focused list with items always has a caret: the selection, or else the first item.
        if (!Valid(FCaret) && Count())
            FCaret = Valid(FCurSel) ? FCurSel : 0;
        InvalidateItem(FCaret);
        // An empty list draws its focus rectangle over the first row, so the whole client is
        // repainted.
        if (Count() == 0)
            InvalidateRect(FWnd, nullptr, TRUE);
        if (Style() & LBS_NOTIFY)
            Notify(LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        FFocused = false;
        InvalidateItem(FCaret);
        if (Count() == 0)
            InvalidateRect(FWnd, nullptr, TRUE);
        if (Style() & LBS_NOTIFY)
            Notify(LBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        // The dialog manager leaves arrows and characters to the list, for moving and type-ahead.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        KeyDownMessage(W);
        return 0;
    case WM_CHAR:
        CharMessage(char32_t(W));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        MouseDown(GET_X_LPARAM(L), GET_Y_LPARAM(L), AMsg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(GET_X_LPARAM(L), GET_Y_LPARAM(L), (W & MK_LBUTTON) != 0);
        return 0;
    case WM_LBUTTONUP:
        MouseUp(GET_X_LPARAM(L), GET_Y_LPARAM(L));
        return 0;
    case WM_NCLBUTTONDOWN:
        // Marks a press on the open list's bar, so the capture change that follows is not reported
        // as lost.
        if (FDropped)
            FBarTracking = true;
        return DefWindowProc(FWnd, AMsg, W, L);
    // L is the window taking the capture. Any drag ends here.
    case WM_CAPTURECHANGED:
        FDragging = false;
        KillTimer(FWnd, ListBoxAutoScrollTimer);
        if (FDropped) {
            if (FBarTracking) {
                // The bar's tracker had the mouse; the open list takes it back.
                if (reinterpret_cast<HWND>(L) != FWnd && !GetCapture()) {
                    FBarTracking = false;
                    SetCapture(FWnd);
                }
            } else if (reinterpret_cast<HWND>(L) != FWnd) {
                // An open list losing the capture to another window tells the combo.
                SendMessage(FCombo, detail::ComboListCaptureLost, 0, 0);
            }
        }
        return 0;
    case WM_TIMER:
        if (W == ListBoxAutoScrollTimer) {
            AutoScrollTick();
            return 0;
        }
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_MOUSEWHEEL: {
        // Truncating division keeps the sign in the rest: two 60 deltas give no notch, then one.
        // 120 scrolls up three items, and -120 scrolls down three.
        FWheelRest += GET_WHEEL_DELTA_WPARAM(W);
        const int Notches = FWheelRest / WHEEL_DELTA;
        FWheelRest -= Notches * WHEEL_DELTA;
        // A multi-column list turns a column a notch.
        if (Notches)
            SetTop(FTop - (MultiColumn() ? ColumnRows() : RowsPerNotch) * Notches);
        return 0;
    }
    case WM_VSCROLL:
        ScrollMessage(SB_VERT, W);
        return 0;
    case WM_HSCROLL:
        ScrollMessage(SB_HORZ, W);
        return 0;
    case WM_ERASEBKGND:
        Erase(reinterpret_cast<HDC>(W));
        // A nonzero result tells the caller the background is erased.
        return 1;
    case WM_PAINT:
        // WM_PAINT with a DC in W paints into that DC, without BeginPaint.
        if (W) {
            Paint(reinterpret_cast<HDC>(W));
        } else {
            PAINTSTRUCT P;
            const HDC DC = BeginPaint(FWnd, &P);
            if (DC && Alive(FWnd))
                Paint(DC);
            EndPaint(FWnd, &P);
        }
        return 0;
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(W));
        return 0;

    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const auto* Text = reinterpret_cast<const char*>(L);
        int Index = AMsg == LB_INSERTSTRING ? int(W) : -1;
        // Only LB_ADDSTRING sorts. LB_INSERTSTRING goes to W even in an LBS_SORT list, and W -1
        // appends.
        if (AMsg == LB_ADDSTRING && (Style() & LBS_SORT) && HasStrings())
            Index = SortedPosition(Text ? Text : "");
        return Insert(Index, Text, 0);
    }
    case LB_DELETESTRING:
        return Delete(int(W));
    case LB_RESETCONTENT:
        Reset();
        return 0;
    case LB_GETCOUNT:
        return Count();
    case LB_GETTEXT: {
        if (!Valid(int(W)))
            return LB_ERR;
        const TItem& Item = FItems[size_t(W)];
        if (!HasStrings()) {
            // A list without strings copies the item's data bytes to L instead of text.
            if (L)
                std::memcpy(reinterpret_cast<void*>(L), &Item.Data, sizeof Item.Data);
            return sizeof Item.Data;
        }
        if (L) {
            // The copy includes the terminator, so L must hold the length plus one. The result is
            // the length without the terminator.
            std::memcpy(reinterpret_cast<char*>(L), Item.Text.c_str(), Item.Text.size() + 1);
        }
        return LRESULT(Item.Text.size());
    }
    case LB_GETTEXTLEN:
        if (!Valid(int(W)))
            return LB_ERR;
        return HasStrings() ? LRESULT(FItems[size_t(W)].Text.size()) : LRESULT(sizeof(ULONG_PTR));
    case LB_GETITEMDATA:
        return Valid(int(W)) ? LRESULT(FItems[size_t(W)].Data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!Valid(int(W)))
            return LB_ERR;
        FItems[size_t(W)].Data = ULONG_PTR(L);
        return TRUE;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return Find(int(W), reinterpret_cast<const char*>(L), AMsg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        // A prefix search from after W; multi-select lists refuse it. No notice is sent.
        const int Found = Find(int(W), reinterpret_cast<const char*>(L), false);
        if (Found < 0 || MultiSelect())
            return LB_ERR;
        SelectOnly(Found);
        EnsureVisible(Found);
        return Found;
    }
    case LB_SETCURSEL: {
        if (MultiSelect())
            return LB_ERR;
        // W -1 clears the selection and returns -1. Any other invalid index also clears it, but
        // returns LB_ERR. No notice is sent.
        const int Index = Valid(int(W)) ? int(W) : -1;
        SelectOnly(Index);
        FAnchor = Index;
        EnsureVisible(Index);
        return Index < 0 && int(W) != -1 ? LB_ERR : Index;
    }
    case LB_GETCURSEL:
        // A multi-select list reports its caret.
        return Valid(CurSel()) ? CurSel() : LB_ERR;
    case LB_SETSEL: {
        if (!MultiSelect())
            return LB_ERR;
        const int Index = int(L);
        // L -1 sets or clears every item. The caret and anchor stay, and no notice is sent.
        if (Index == -1) {
            SelectRange(0, Count() - 1, W != 0, false);
            return 0;
        }
        if (!Valid(Index))
            return LB_ERR;
        FItems[size_t(Index)].Selected = W != 0;
        InvalidateItem(Index);
        return 0;
    }
    case LB_GETSEL:
        if (!Valid(int(W)))
            return LB_ERR;
        return MultiSelect() ? FItems[size_t(W)].Selected : int(W) == FCurSel;
    case LB_GETSELCOUNT: {
        if (!MultiSelect())
            return LB_ERR;
        return std::count_if(FItems.begin(), FItems.end(), [](const TItem& I) { return I.Selected; });
    }
    case LB_GETSELITEMS: {
        if (!MultiSelect())
            return LB_ERR;
        // W is the capacity of L. With a null L, the matches are only counted, up to W.
        auto* Out = reinterpret_cast<int*>(L);
        int N = 0;
        for (int I = 0; I < Count() && N < int(W); ++I)
            if (FItems[size_t(I)].Selected) {
                if (Out)
                    Out[N] = I;
                ++N;
            }
        return N;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (!MultiSelect())
            return LB_ERR;
        // LB_SELITEMRANGE packs both 16-bit ends into L, and W says whether to select.
        // LB_SELITEMRANGEEX takes the ends from W and L and deselects when they come reversed: W 5
        // and L 2 deselect items 2 to 5.
        int From = AMsg == LB_SELITEMRANGE ? LOWORD(L) : int(W);
        int To = AMsg == LB_SELITEMRANGE ? HIWORD(L) : int(L);
        bool Value = AMsg == LB_SELITEMRANGE ? W != 0 : From <= To;
        if (Count())
            SelectRange(std::clamp(From, 0, Count() - 1), std::clamp(To, 0, Count() - 1), Value, false);
        return 0;
    }
    case LB_GETTOPINDEX:
        return FTop;
    case LB_SETTOPINDEX:
        if (int(W) < 0)
            return LB_ERR;
        // Past the end clamps, so paging towards the end stops there.
        SetTop(int(W));
        return 0;
    case LB_GETITEMRECT: {
        const int Index = int(W);
        // Index 0 of an empty list is accepted and gives the first row's rectangle.
        if (!Valid(Index) && !(Index == 0 && Count() == 0))
            return LB_ERR;
        if (auto* R = reinterpret_cast<RECT*>(L))
            *R = ItemRect(Index);
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        bool Outside = false;
        const int Index = ItemAt(GET_X_LPARAM(L), GET_Y_LPARAM(L), Outside);
        // The low word is the index; the high word is 1 when the point is beside the items.
        return LRESULT(MAKELONG(WORD(Index), WORD(Outside ? 1 : 0)));
    }
    case LB_SETITEMHEIGHT: {
        // The height is the low word of L. A variable list sets item W's height; any other list
        // sets the height shared by every row.
        const int Height = LOWORD(L);
        if (Height <= 0 || Height > MaxListItemHeight)
            return LB_ERR;
        if (Variable()) {
            if (!Valid(int(W)))
                return LB_ERR;
            FItems[size_t(W)].Height = Height;
        } else {
            FItemHeight = Height;
        }
        LayoutChanged();
        return 0;
    }
    case LB_GETITEMHEIGHT:
        // A variable list reads item W's height; any other list reads its shared height.
        return ItemHeight(Variable() ? int(W) : 0);
    case LB_SETCARETINDEX:
        if (!Valid(int(W)))
            return LB_ERR;
        SetCaret(int(W));
        EnsureVisible(int(W));
        return 0;
    case LB_GETCARETINDEX:
        // With neither a caret nor a selection, the caret reads as 0.
        return Valid(FCaret) ? FCaret : (Valid(FCurSel) ? FCurSel : 0);
    case LB_SETANCHORINDEX:
        if (!Valid(int(W)))
            return LB_ERR;
        FAnchor = int(W);
        return 0;
    case LB_GETANCHORINDEX:
        return FAnchor;
    case LB_SETHORIZONTALEXTENT:
        FHorizontalExtent = int(W);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return FHorizontalExtent;
    case LB_SETCOLUMNWIDTH:
        // Zero or negative widths are ignored. Only a multi-column list is laid out again.
        if (int(W) > 0 && int(W) != FColumnWidth) {
            FColumnWidth = int(W);
            if (MultiColumn())
                LayoutChanged();
        }
        return LB_OKAY;
    case LB_SETTABSTOPS:
        // L holds W ints; a null L clears the stops.
        FTabStops.assign(reinterpret_cast<const int*>(L), reinterpret_cast<const int*>(L) + (L ? int(W) : 0));
        InvalidateRect(FWnd, nullptr, TRUE);
        return TRUE;
    case LB_INITSTORAGE:
        // Room for W more items is reserved, and the capacity is returned.
        FItems.reserve(FItems.size() + size_t(W));
        return LRESULT(FItems.capacity());

    case detail::ComboListSetDropped:
        // Opening or closing the list clears any half-done press or bar tracking.
        FDropped = W != 0;
        FDownInList = false;
        FBarTracking = false;
        return 0;
    case detail::ComboListKey: {
        // The combo passes navigation keys here while its list is shown. The selection moves
        // without a notice, and the new index is returned to the combo; keys that do not navigate
        // give LB_ERR.
        const int Target =
            detail::KeyTarget(W, Valid(FCurSel) ? FCurSel : -1, std::max(1, WholeRows() - 1), Count());
        if (Target < 0)
            return LB_ERR;
        SelectOnly(Target);
        EnsureVisible(Target);
        return Target;
    }
    default:
        return DefWindowProc(FWnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    RegisterListBoxClass();
}

} // namespace

// With From 5, page 9 and 20 items, Next gives 14 and Prior gives 5 - 9, clamped to 0. With no
// current item (From -1), Up and Down give 0 and Next gives the page size. Keys that do not
// navigate give -1, as does an empty list.
int detail::KeyTarget(WPARAM AKey, int AFrom, int APage, int ACount) {
    if (ACount <= 0)
        return -1;
    int Target;
    switch (AKey) {
    case VK_UP:
        Target = AFrom < 0 ? 0 : AFrom - 1;
        break;
    case VK_DOWN:
        Target = AFrom + 1;
        break;
    case VK_PRIOR:
        Target = AFrom < 0 ? 0 : AFrom - APage;
        break;
    case VK_NEXT:
        Target = AFrom < 0 ? APage : AFrom + APage;
        break;
    case VK_HOME:
        Target = 0;
        break;
    case VK_END:
        Target = ACount - 1;
        break;
    default:
        return -1;
    }
    return std::clamp(Target, 0, ACount - 1);
}

namespace {

// Registers both window classes when the unit initializes.
const rtl::TUnitRegistration Registration("ListBoxControl", {}, InitializeUnit, nullptr);

} // namespace

// Deliver creates the state on the window's first message. A CREATESTRUCT is passed only when that
// message is WM_NCCREATE or WM_CREATE.
LRESULT ListBoxWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    // The capture goes while the state is still there to hear of it.
    if (AMsg == WM_NCDESTROY && GetCapture() == Wnd)
        ReleaseCapture();
    return Lists().Deliver(Wnd, AMsg, W, L, [](HWND AWnd, UINT AFirst, LPARAM AParam) {
        const bool Creating = AFirst == WM_NCCREATE || AFirst == WM_CREATE;
        return std::make_shared<TListBoxWindow>(AWnd, Creating ? reinterpret_cast<const CREATESTRUCT*>(AParam)
                                                               : nullptr);
    });
}

void RegisterListBoxClass() {
    // Plain lists and combo lists share one window procedure. CS_DBLCLKS makes double clicks
    // arrive as WM_LBUTTONDBLCLK.
    detail::RegisterControlClass(ListBoxClassName, ListBoxWndProc, CS_DBLCLKS);
    detail::RegisterControlClass(ComboListBoxClassName, ListBoxWndProc, CS_DBLCLKS);
}

TListBoxWork GetListBoxWork(HWND Wnd) {
    const TListBoxWindow* List = Lists().Find(Wnd);
    // A window without list state reports zeroed counters.
    return List ? List->Work : TListBoxWork();
}

void ResetListBoxWork(HWND Wnd) {
    if (TListBoxWindow* List = Lists().Find(Wnd))
        List->Work = TListBoxWork();
}

} // namespace vcl
