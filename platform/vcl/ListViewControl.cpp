// platform/vcl/ListViewControl.cpp
// The "SysListView32" window class: items, columns, the four views' layout, scrolling, input,
// notices and painting.
#include "platform/vcl/ListViewControl.h"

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
#include "platform/vcl/HeaderControl.h"
#include "platform/vcl/ListBoxControl.h"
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
#include <numeric>
#include <vector>

namespace vcl {

using namespace win;
using gdi::HIMAGELIST;

namespace {

constexpr COLORREF DefaultColor = COLORREF(-1);
constexpr int IconCellWidth = 75;

struct TSubItem {
    std::string Text;
    bool TextCallback = false;
    int Image = I_IMAGENONE;
};

struct TItem {
    std::string Text;
    std::vector<TSubItem> Sub; // sub-items 1.., as far as set
    bool TextCallback = false;
    int Image = 0;
    UINT State = 0;
    LPARAM Param = 0;
    int Indent = 0;
    int TextWidth = -1;
};

struct TColumn {
    int Format = LVCFMT_LEFT;
    int Width = 50;
    std::string Text;
    int Image = -1;
    int SubItem = 0;
};

class TListWindow : public TViewState {
public:
    explicit TListWindow(HWND Wnd);

    LRESULT Handle(UINT AMsg, WPARAM W, LPARAM L) override;

    TListViewWork Work;

private:
    DWORD Style() const { return DWORD(GetWindowLong(FWnd, GWL_STYLE)); }
    DWORD View() const { return Style() & LVS_TYPEMASK; }
    bool Report() const { return View() == LVS_REPORT; }
    bool HasEx(DWORD AStyle) const { return (FExStyle & AStyle) != 0; }
    bool OwnerData() const { return (Style() & LVS_OWNERDATA) != 0; }
    int Count() const { return int(FItems.size()); }
    bool ValidIndex(int I) const { return I >= 0 && I < Count(); }
    double Scale() const { return ViewScale(FWnd); }

    // --- layout
    void SetFont(HFONT AFont);
    void ComputeMetrics();
    RECT Client() const;
    int HeaderHeight() const;
    int ViewTop() const { return Report() ? HeaderHeight() : 0; }
    int ViewHeight() const { return std::max(0, int(Client().bottom) - ViewTop()); }
    int WholeRows() const { return std::max(1, ViewHeight() / FRowHeight); }
    int TotalColumnWidth() const;
    int ColumnLeft(int AColumn) const;
    int TextWidth(int AIndex);
    int StateIconWidth() const { return HasEx(LVS_EX_CHECKBOXES) ? ScaledStateIconSize(Scale()) + 2 : 0; }
    SIZE ImageSize(WPARAM AList) const;
    // Grid cells of the non-report views.
    SIZE CellSize();
    int CellsPerLine();
    int ListColumnWidth();
    int ContentHeight();
    RECT Bounds(int AIndex);
    RECT IconRect(int AIndex);
    RECT LabelRect(int AIndex);
    RECT SelectBounds(int AIndex);
    RECT SubItemRect(int AIndex, int ASub);
    RECT SubItemIconRect(int AIndex, int ASub);
    RECT SubItemLabelRect(int AIndex, int ASub);
    // The items whose rows may meet a band of client rows.
    void VisibleRange(int ATop, int ABottom, int& AFirst, int& ALast);
    int TopIndex();
    void LayoutChanged();
    void UpdateScrollBars();
    void PlaceHeader();
    void SyncHeaderItem(int AColumn, bool AInsert);

    // --- scrolling
    void ScrollToPixels(int AX, int AY);
    void ScrollUnits(bool AVertical, WPARAM W);
    void ScrollBy(int ADx, int ADy);
    void EnsureVisible(int AIndex);
    void InvalidateItem(int AIndex);

    // --- items and columns
    int Insert(const LVITEMW& AItem);
    bool Delete(int AIndex);
    bool DeleteAll();
    LRESULT GetItem(LVITEMW& AItem);
    LRESULT SetItem(const LVITEMW& AItem);
    // An item's (ASub 0) or sub-item's text and image, asking the parent for callbacks.
    std::string SubText(int AIndex, int ASub);
    int SubImage(int AIndex, int ASub);
    // The sub-item image the report shows in a cell, -1 for none.
    int ShownSubImage(int AIndex, int ASub);
    // LVN_GETDISPINFOW for the fields AMask names; false when the window went away meanwhile.
    bool AskDisplayInfo(int AIndex, int ASub, UINT AMask, std::string* AText, int* AImage);
    void SetVirtualCount(int ACount);
    int InsertColumn(int AIndex, const LVCOLUMNW& AColumn);
    bool SetColumnWidth(int AColumn, int AWidth);
    void Sort(std::function<bool(int, int)> ALess);
    int Find(int AStart, const LVFINDINFOW& AInfo);
    int NextItem(int AStart, UINT AFlags);

    // --- changes with their notices; false when refused or the window went away
    bool ChangeState(int AIndex, UINT ANewState);
    bool ChangeAll(UINT AState, UINT AMask);
    // Makes AIndex the focused item and the only selected one (or, with AToggle, flips it).
    bool SelectOnly(int AIndex);
    bool SelectRange(int AFrom, int ATo);
    bool ToggleCheck(int AIndex);

    // --- input
    UINT HitTest(POINT P, int& AItem, int* ASub = nullptr);
    void MouseDown(int X, int Y, bool ADouble);
    void KeyDown(WPARAM AKey);
    void CharTyped(char32_t AChar);
    LRESULT HeaderNotice(NMHDR* AHeader);

    // --- painting
    void Paint(HDC DC) override;
    void DrawOwnerRow(HDC DC, int AIndex);
    void DrawItem(HDC DC, int AIndex, LRESULT AAnswer, NMLVCUSTOMDRAW& ACd);
    void DrawCell(HDC DC, int AIndex, int ASub, COLORREF AText);
    void DrawCheck(HDC DC, const RECT& ACell, bool AChecked);
    COLORREF BkColor() const { return FBkColor != DefaultColor ? FBkColor : ViewSysColor(FWnd, COLOR_WINDOW); }
    COLORREF TextColor() const {
        if (!IsWindowEnabled(FWnd))
            return ViewSysColor(FWnd, COLOR_GRAYTEXT);
        return FTextColor != DefaultColor ? FTextColor : ViewSysColor(FWnd, COLOR_WINDOWTEXT);
    }

    std::vector<TItem> FItems;
    std::vector<TColumn> FColumns;
    HWND FHeader = nullptr;
    DWORD FExStyle = 0;
    TTextMeasure FMeasure;
    HFONT FFont = nullptr;
    int FFontHeight = 13;
    int FRowHeight = 17;
    int FScrollX = 0;
    int FScrollY = 0;
    int FFocus = -1;
    int FMark = -1;
    int FSelectedCount = 0;
    int FMaxTextWidth = 0; // widest label measured, for the list and icon cells
    HIMAGELIST FImages[3] = {nullptr, nullptr, nullptr};
    COLORREF FBkColor = DefaultColor;
    COLORREF FTextColor = DefaultColor;
    COLORREF FTextBkColor = DefaultColor;
    bool FGroupView = false;
    bool FFocused = false;
    bool FPressed = false;
    int FPressedItem = -1;
    bool FRedraw = true;
    bool FUpdatingBars = false;
    int FWheelRest = 0;
    TTypeAhead FTypeAhead;
};

TViewStates<TListWindow>& Lists() {
    static TViewStates<TListWindow> States;
    return States;
}

TListWindow::TListWindow(HWND Wnd) : TViewState(Wnd) {
    SetFont(nullptr);
}

// --- layout -------------------------------------------------------------------------------------

void TListWindow::SetFont(HFONT AFont) {
    FFont = AFont;
    FFontHeight = FMeasure.SetFont(AFont);
    for (TItem& Item : FItems)
        Item.TextWidth = -1;
    FMaxTextWidth = 0;
    ComputeMetrics();
}

SIZE TListWindow::ImageSize(WPARAM AList) const {
    int W = 0, H = 0;
    if (AList < 3 && FImages[AList])
        gdi::ImageList_GetIconSize(FImages[AList], &W, &H);
    return SIZE{W, H};
}

void TListWindow::ComputeMetrics() {
    FRowHeight = std::max(FFontHeight + 4, int(ImageSize(LVSIL_SMALL).cy) + 1);
}

RECT TListWindow::Client() const {
    RECT R;
    GetClientRect(FWnd, &R);
    return R;
}

int TListWindow::HeaderHeight() const {
    return Report() && !(Style() & LVS_NOCOLUMNHEADER) ? FFontHeight + 8 : 0;
}

int TListWindow::TotalColumnWidth() const {
    int Sum = 0;
    for (const TColumn& C : FColumns)
        Sum += C.Width;
    return Sum;
}

int TListWindow::ColumnLeft(int AColumn) const {
    int X = 0;
    for (int I = 0; I < AColumn && I < int(FColumns.size()); ++I)
        X += FColumns[size_t(I)].Width;
    return X;
}

int TListWindow::TextWidth(int AIndex) {
    if (FItems[size_t(AIndex)].TextCallback) {
        // The parent's answer may differ next time: measured each time, only the widest is kept.
        const int Width = FMeasure.Width(SubText(AIndex, 0));
        FMaxTextWidth = std::max(FMaxTextWidth, Width);
        return Width;
    }
    TItem& Item = FItems[size_t(AIndex)];
    if (Item.TextWidth < 0) {
        Item.TextWidth = FMeasure.Width(Item.Text);
        FMaxTextWidth = std::max(FMaxTextWidth, Item.TextWidth);
    }
    return Item.TextWidth;
}

int TListWindow::ListColumnWidth() {
    if (FMaxTextWidth == 0)
        for (int I = 0; I < Count(); ++I)
            TextWidth(I);
    return StateIconWidth() + int(ImageSize(LVSIL_SMALL).cx) + 2 + FMaxTextWidth + 8;
}

SIZE TListWindow::CellSize() {
    switch (View()) {
    case LVS_ICON: return SIZE{IconCellWidth, ImageSize(LVSIL_NORMAL).cy + 6 + 2 * FFontHeight};
    case LVS_SMALLICON:
    case LVS_LIST: return SIZE{ListColumnWidth(), FRowHeight};
    default: return SIZE{TotalColumnWidth(), FRowHeight};
    }
}

// Items per line: per row across for the icon views, per column down for the list view.
int TListWindow::CellsPerLine() {
    const SIZE Cell = CellSize();
    if (View() == LVS_LIST)
        return std::max(1, int(Client().bottom) / std::max(1, int(Cell.cy)));
    return std::max(1, int(Client().right) / std::max(1, int(Cell.cx)));
}

int TListWindow::ContentHeight() {
    if (Report())
        return Count() * FRowHeight;
    if (View() == LVS_LIST)
        return int(Client().bottom);
    const int Lines = (Count() + CellsPerLine() - 1) / CellsPerLine();
    return Lines * int(CellSize().cy);
}

RECT TListWindow::Bounds(int AIndex) {
    if (Report()) {
        const int Top = ViewTop() + AIndex * FRowHeight - FScrollY;
        return RECT{-FScrollX, Top, -FScrollX + TotalColumnWidth(), Top + FRowHeight};
    }
    const SIZE Cell = CellSize();
    const int PerLine = CellsPerLine();
    int Col, Row;
    if (View() == LVS_LIST) {
        Col = AIndex / PerLine;
        Row = AIndex % PerLine;
    } else {
        Col = AIndex % PerLine;
        Row = AIndex / PerLine;
    }
    const int Left = Col * Cell.cx - FScrollX, Top = Row * Cell.cy - FScrollY;
    return RECT{Left, Top, Left + Cell.cx, Top + Cell.cy};
}

RECT TListWindow::IconRect(int AIndex) {
    const RECT B = Bounds(AIndex);
    if (View() == LVS_ICON) {
        const SIZE Image = ImageSize(LVSIL_NORMAL);
        const int Left = B.left + (B.right - B.left - Image.cx) / 2;
        return RECT{Left, B.top + 2, Left + Image.cx, B.top + 2 + Image.cy};
    }
    const int Left = B.left + 2 + StateIconWidth() + FItems[size_t(AIndex)].Indent * int(ImageSize(LVSIL_SMALL).cx);
    return RECT{Left, B.top, Left + ImageSize(LVSIL_SMALL).cx, B.bottom};
}

RECT TListWindow::LabelRect(int AIndex) {
    const RECT B = Bounds(AIndex);
    const RECT I = IconRect(AIndex);
    if (View() == LVS_ICON) {
        const int Width = std::min(int(B.right - B.left), TextWidth(AIndex) + 4);
        const int Left = B.left + (B.right - B.left - Width) / 2;
        return RECT{Left, I.bottom + 2, Left + Width, B.bottom};
    }
    if (Report())
        return RECT{I.right + 2, B.top, std::max(I.right + 2, -FScrollX + ColumnLeft(1)), B.bottom};
    return RECT{I.right + 2, B.top, std::min(int(B.right), int(I.right) + 2 + TextWidth(AIndex) + 4), B.bottom};
}

RECT TListWindow::SelectBounds(int AIndex) {
    if (Report() && HasEx(LVS_EX_FULLROWSELECT))
        return Bounds(AIndex);
    const RECT I = IconRect(AIndex), L = LabelRect(AIndex);
    return RECT{std::min(I.left, L.left), std::min(I.top, L.top), std::max(I.right, L.right),
                std::max(I.bottom, L.bottom)};
}

RECT TListWindow::SubItemRect(int AIndex, int ASub) {
    const RECT B = Bounds(AIndex);
    const int Left = B.left + ColumnLeft(ASub);
    return RECT{Left, B.top, Left + FColumns[size_t(ASub)].Width, B.bottom};
}

RECT TListWindow::SubItemIconRect(int AIndex, int ASub) {
    const RECT Cell = SubItemRect(AIndex, ASub);
    const int Width = HasEx(LVS_EX_SUBITEMIMAGES) ? int(ImageSize(LVSIL_SMALL).cx) : 0;
    const int Left = std::min(int(Cell.right), int(Cell.left) + (Width ? 2 : 0));
    return RECT{Left, Cell.top, std::min(int(Cell.right), Left + Width), Cell.bottom};
}

RECT TListWindow::SubItemLabelRect(int AIndex, int ASub) {
    RECT Cell = SubItemRect(AIndex, ASub);
    if (ShownSubImage(AIndex, ASub) >= 0)
        Cell.left = std::min(Cell.right, SubItemIconRect(AIndex, ASub).right + 2);
    return Cell;
}

void TListWindow::VisibleRange(int ATop, int ABottom, int& AFirst, int& ALast) {
    AFirst = 0;
    ALast = -1;
    if (Count() == 0)
        return;
    if (Report()) {
        const int Y0 = std::max(ATop, ViewTop()) - ViewTop() + FScrollY;
        const int Y1 = ABottom - ViewTop() + FScrollY;
        AFirst = std::clamp(Y0 / FRowHeight, 0, Count());
        ALast = std::min(Count() - 1, (Y1 - 1) / FRowHeight);
        return;
    }
    const SIZE Cell = CellSize();
    const int PerLine = CellsPerLine();
    if (View() == LVS_LIST) {
        const int FirstCol = FScrollX / std::max(1, int(Cell.cx));
        const int Cols = int(Client().right) / std::max(1, int(Cell.cx)) + 2;
        AFirst = std::min(Count(), FirstCol * PerLine);
        ALast = std::min(Count() - 1, (FirstCol + Cols) * PerLine - 1);
        return;
    }
    const int FirstLine = std::max(0, (ATop + FScrollY) / std::max(1, int(Cell.cy)));
    const int LastLine = (ABottom + FScrollY - 1) / std::max(1, int(Cell.cy));
    AFirst = std::min(Count(), FirstLine * PerLine);
    ALast = std::min(Count() - 1, (LastLine + 1) * PerLine - 1);
}

int TListWindow::TopIndex() {
    int First, Last;
    VisibleRange(ViewTop(), int(Client().bottom), First, Last);
    return Count() ? First : 0;
}

void TListWindow::LayoutChanged() {
    if (!FRedraw)
        return;
    UpdateScrollBars();
    InvalidateRect(FWnd, nullptr, TRUE);
}

void TListWindow::UpdateScrollBars() {
    if (FUpdatingBars || !FRedraw)
        return;
    FUpdatingBars = true;
    ++Work.ScrollInfoUpdates;
    const RECT C = Client();
    // Keep the scroll position inside the content that is left.
    const int MaxY = std::max(0, ContentHeight() - ViewHeight());
    if (Report() && !FGroupView)
        FScrollY = std::clamp(FScrollY, 0, std::max(0, Count() - WholeRows()) * FRowHeight);
    else if (View() != LVS_LIST)
        FScrollY = std::clamp(FScrollY, 0, MaxY);
    if (!(Style() & LVS_NOSCROLL)) {
        if (Report()) {
            if (FGroupView)
                SetViewScrollBar(FWnd, SB_VERT, ContentHeight() - 1, ViewHeight(), FScrollY);
            else
                SetViewScrollBar(FWnd, SB_VERT, Count() - 1, WholeRows(), FScrollY / FRowHeight);
            FScrollX = std::clamp(FScrollX, 0, std::max(0, TotalColumnWidth() - int(C.right)));
            SetViewScrollBar(FWnd, SB_HORZ, TotalColumnWidth() - 1, C.right, FScrollX);
        } else if (View() == LVS_LIST) {
            const int ColWidth = std::max(1, int(CellSize().cx));
            const int Cols = (Count() + CellsPerLine() - 1) / CellsPerLine();
            const int Whole = std::max(1, int(C.right) / ColWidth);
            FScrollX = std::clamp(FScrollX / ColWidth, 0, std::max(0, Cols - Whole)) * ColWidth;
            SetViewScrollBar(FWnd, SB_VERT, 0, 0, 0);
            SetViewScrollBar(FWnd, SB_HORZ, Cols - 1, Whole, FScrollX / ColWidth);
        } else {
            FScrollX = 0;
            SetViewScrollBar(FWnd, SB_HORZ, 0, 0, 0);
            SetViewScrollBar(FWnd, SB_VERT, ContentHeight() - 1, ViewHeight(), FScrollY);
        }
    }
    PlaceHeader();
    FUpdatingBars = false;
}

void TListWindow::PlaceHeader() {
    if (!FHeader)
        return;
    const RECT C = Client();
    const bool Shown = HeaderHeight() > 0;
    SetWindowPos(FHeader, nullptr, -FScrollX, 0, C.right + FScrollX, HeaderHeight(),
                 SWP_NOZORDER | SWP_NOACTIVATE | (Shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TListWindow::SyncHeaderItem(int AColumn, bool AInsert) {
    if (!FHeader)
        return;
    const TColumn& C = FColumns[size_t(AColumn)];
    HDITEMW Item;
    Item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
    Item.cxy = C.Width;
    Item.pszText = const_cast<char*>(C.Text.c_str());
    Item.fmt = (C.Format & LVCFMT_JUSTIFYMASK) | HDF_STRING | ((C.Format & LVCFMT_IMAGE) ? HDF_IMAGE : 0);
    Item.iImage = C.Image;
    SendMessage(FHeader, AInsert ? HDM_INSERTITEMW : HDM_SETITEMW, WPARAM(AColumn), reinterpret_cast<LPARAM>(&Item));
}

// --- scrolling ----------------------------------------------------------------------------------

void TListWindow::ScrollToPixels(int AX, int AY) {
    const int OldX = FScrollX, OldY = FScrollY;
    FScrollX = std::max(0, AX);
    FScrollY = std::max(0, AY);
    UpdateScrollBars();
    if (FScrollX != OldX || FScrollY != OldY)
        InvalidateRect(FWnd, nullptr, TRUE);
}

// LVM_SCROLL: pixels, rounded to the view's units.
void TListWindow::ScrollBy(int ADx, int ADy) {
    if (Report()) {
        const int Dy = FGroupView ? ADy : int(rtl::Round(double(ADy) / FRowHeight)) * FRowHeight;
        ScrollToPixels(FScrollX + ADx, FScrollY + Dy);
    } else if (View() == LVS_LIST) {
        const int ColWidth = std::max(1, int(CellSize().cx));
        ScrollToPixels(FScrollX + int(rtl::Round(double(ADx) / ColWidth)) * ColWidth, 0);
    } else {
        ScrollToPixels(0, FScrollY + ADy);
    }
}

void TListWindow::ScrollUnits(bool AVertical, WPARAM W) {
    if (LOWORD(W) == SB_ENDSCROLL)
        return;
    if (AVertical) {
        if (Report() && !FGroupView) {
            const int Row = FScrollY / FRowHeight;
            const int Target = ScrollRequestTarget(FWnd, SB_VERT, W, Row, WholeRows(), Count());
            ScrollToPixels(FScrollX, Target * FRowHeight);
        } else if (View() != LVS_LIST) {
            const int Line = Report() ? FRowHeight : int(CellSize().cy);
            ScrollToPixels(FScrollX, ScrollRequestTarget(FWnd, SB_VERT, W, FScrollY, ViewHeight(), ContentHeight(), Line));
        }
        return;
    }
    if (View() == LVS_LIST) {
        const int ColWidth = std::max(1, int(CellSize().cx));
        const int Whole = std::max(1, int(Client().right) / ColWidth);
        const int Col = ScrollRequestTarget(FWnd, SB_HORZ, W, FScrollX / ColWidth, Whole, Count());
        ScrollToPixels(Col * ColWidth, 0);
    } else if (Report()) {
        ScrollToPixels(ScrollRequestTarget(FWnd, SB_HORZ, W, FScrollX, Client().right, TotalColumnWidth(), 8), FScrollY);
    }
}

void TListWindow::EnsureVisible(int AIndex) {
    if (!ValidIndex(AIndex))
        return;
    const RECT B = Bounds(AIndex);
    const RECT C = Client();
    if (Report() || View() != LVS_LIST) {
        if (B.top < ViewTop())
            ScrollToPixels(FScrollX, FScrollY - (ViewTop() - B.top));
        else if (B.bottom > C.bottom) {
            int Dy = B.bottom - C.bottom;
            if (Report() && !FGroupView)
                Dy = (Dy + FRowHeight - 1) / FRowHeight * FRowHeight;
            ScrollToPixels(FScrollX, FScrollY + Dy);
        }
    } else {
        if (B.left < 0)
            ScrollToPixels(FScrollX + B.left, 0);
        else if (B.right > C.right)
            ScrollToPixels(FScrollX + int(CellSize().cx) * ((B.right - C.right + CellSize().cx - 1) / CellSize().cx), 0);
    }
}

void TListWindow::InvalidateItem(int AIndex) {
    if (!ValidIndex(AIndex) || !FRedraw)
        return;
    RECT B = Bounds(AIndex);
    if (Report()) {
        B.left = 0;
        B.right = Client().right;
    }
    InvalidateRect(FWnd, &B, TRUE);
}

// --- items and columns --------------------------------------------------------------------------

int TListWindow::Insert(const LVITEMW& AItem) {
    if (OwnerData())
        return -1;
    TItem Item;
    if (AItem.mask & LVIF_TEXT) {
        Item.TextCallback = AItem.pszText == LPSTR_TEXTCALLBACKW;
        if (!Item.TextCallback)
            Item.Text = AItem.pszText ? AItem.pszText : "";
    }
    if (AItem.mask & LVIF_IMAGE)
        Item.Image = AItem.iImage;
    if (AItem.mask & LVIF_PARAM)
        Item.Param = AItem.lParam;
    if (AItem.mask & LVIF_INDENT)
        Item.Indent = AItem.iIndent;
    if (AItem.mask & LVIF_STATE)
        Item.State = AItem.state & AItem.stateMask & ~(LVIS_SELECTED | LVIS_FOCUSED);
    if (HasEx(LVS_EX_CHECKBOXES) && !(Item.State & LVIS_STATEIMAGEMASK))
        Item.State |= 1u << 12;
    int Index = std::clamp(AItem.iItem, 0, Count());
    if (Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool Down = Style() & LVS_SORTDESCENDING;
        // Binary search over the shown texts, callbacks included.
        const std::string Text = Item.TextCallback ? std::string() : Item.Text;
        int Lo = 0, Hi = Count();
        while (Lo < Hi) {
            const int Mid = (Lo + Hi) / 2;
            const int C = rtl::CompareText(Text, SubText(Mid, 0));
            if (Down ? C > 0 : C < 0)
                Hi = Mid;
            else
                Lo = Mid + 1;
        }
        if (!Alive())
            return -1;
        Index = Lo;
    }
    if (Index == Count())
        FItems.push_back(std::move(Item));
    else
        FItems.insert(FItems.begin() + Index, std::move(Item));
    if (FFocus >= Index)
        ++FFocus;
    if (FMark >= Index)
        ++FMark;
    LayoutChanged();
    NMLISTVIEW N;
    N.iItem = Index;
    N.lParam = FItems[size_t(Index)].Param;
    NotifyParent(FWnd, N.hdr, LVN_INSERTITEM);
    return Alive() ? Index : -1;
}

bool TListWindow::Delete(int AIndex) {
    if (!ValidIndex(AIndex))
        return false;
    NMLISTVIEW N;
    N.iItem = AIndex;
    N.lParam = FItems[size_t(AIndex)].Param;
    NotifyParent(FWnd, N.hdr, LVN_DELETEITEM);
    if (!Alive() || !ValidIndex(AIndex))
        return false;
    if (FItems[size_t(AIndex)].State & LVIS_SELECTED)
        --FSelectedCount;
    FItems.erase(FItems.begin() + AIndex);
    if (FFocus == AIndex)
        FFocus = -1;
    else if (FFocus > AIndex)
        --FFocus;
    if (FMark == AIndex)
        FMark = -1;
    else if (FMark > AIndex)
        --FMark;
    LayoutChanged();
    return true;
}

bool TListWindow::DeleteAll() {
    NMLISTVIEW N;
    N.iItem = -1;
    const bool Quiet = NotifyParent(FWnd, N.hdr, LVN_DELETEALLITEMS) != 0;
    if (!Alive())
        return false;
    if (!Quiet)
        for (int I = 0; I < Count(); ++I) {
            NMLISTVIEW D;
            D.iItem = I;
            D.lParam = FItems[size_t(I)].Param;
            NotifyParent(FWnd, D.hdr, LVN_DELETEITEM);
            if (!Alive())
                return false;
        }
    FItems.clear();
    FFocus = FMark = -1;
    FSelectedCount = 0;
    FMaxTextWidth = 0;
    FScrollY = 0;
    LayoutChanged();
    return true;
}

std::string TListWindow::SubText(int AIndex, int ASub) {
    const TItem& Item = FItems[size_t(AIndex)];
    const TSubItem* Sub = ASub > 0 && ASub - 1 < int(Item.Sub.size()) ? &Item.Sub[size_t(ASub - 1)] : nullptr;
    // An owner-data list has no texts of its own, sub-items included.
    const bool Callback = ASub == 0 ? Item.TextCallback : (Sub ? Sub->TextCallback : OwnerData());
    if (!Callback)
        return ASub == 0 ? Item.Text : (Sub ? Sub->Text : std::string());
    std::string Text;
    AskDisplayInfo(AIndex, ASub, LVIF_TEXT, &Text, nullptr);
    return Text;
}

int TListWindow::SubImage(int AIndex, int ASub) {
    const TItem& Item = FItems[size_t(AIndex)];
    int Image = OwnerData() ? I_IMAGECALLBACK : I_IMAGENONE;
    if (ASub == 0)
        Image = Item.Image;
    else if (ASub > 0 && ASub - 1 < int(Item.Sub.size()))
        Image = Item.Sub[size_t(ASub - 1)].Image;
    if (Image == I_IMAGECALLBACK) {
        Image = I_IMAGENONE;
        AskDisplayInfo(AIndex, ASub, LVIF_IMAGE, nullptr, &Image);
    }
    return Image;
}

int TListWindow::ShownSubImage(int AIndex, int ASub) {
    if (!Report() || ASub <= 0 || !HasEx(LVS_EX_SUBITEMIMAGES) || !FImages[LVSIL_SMALL])
        return -1;
    const int Image = SubImage(AIndex, ASub);
    return Image >= 0 && Image < gdi::ImageList_GetImageCount(FImages[LVSIL_SMALL]) ? Image : -1;
}

bool TListWindow::AskDisplayInfo(int AIndex, int ASub, UINT AMask, std::string* AText, int* AImage) {
    // Room for any text a cell shows; a longer answer is cut, as the parent's copy does.
    char Buffer[1024] = {};
    NMLVDISPINFOW N;
    N.item.mask = AMask;
    N.item.iItem = AIndex;
    N.item.iSubItem = ASub;
    N.item.pszText = Buffer;
    N.item.cchTextMax = int(sizeof Buffer);
    N.item.iImage = AImage ? *AImage : 0;
    N.item.state = FItems[size_t(AIndex)].State;
    N.item.lParam = FItems[size_t(AIndex)].Param;
    NotifyParent(FWnd, N.hdr, LVN_GETDISPINFOW);
    if (AText) {
        // The parent may point pszText at its own text instead of filling the buffer.
        const char* Text = N.item.pszText;
        if (Text == Buffer)
            AText->assign(Buffer, strnlen(Buffer, sizeof Buffer));
        else if (Text && Text != LPSTR_TEXTCALLBACKW)
            AText->assign(Text);
        else
            AText->clear();
    }
    if (AImage)
        *AImage = N.item.iImage;
    return Alive();
}

// An owner-data list's items carry only what the list keeps itself: state.
void TListWindow::SetVirtualCount(int ACount) {
    const int N = std::max(0, ACount);
    for (int I = N; I < Count(); ++I)
        if (FItems[size_t(I)].State & LVIS_SELECTED)
            --FSelectedCount;
    TItem Virtual;
    Virtual.TextCallback = true;
    Virtual.Image = I_IMAGECALLBACK;
    if (HasEx(LVS_EX_CHECKBOXES))
        Virtual.State = 1u << 12;
    FItems.resize(size_t(N), Virtual);
    if (FFocus >= N)
        FFocus = -1;
    if (FMark >= N)
        FMark = -1;
    FMaxTextWidth = 0;
    LayoutChanged();
}

LRESULT TListWindow::GetItem(LVITEMW& AItem) {
    if (!ValidIndex(AItem.iItem) || AItem.iSubItem < 0)
        return FALSE;
    if (AItem.mask & LVIF_TEXT)
        CopyTextOut(SubText(AItem.iItem, AItem.iSubItem), AItem.pszText, AItem.cchTextMax);
    if (AItem.mask & LVIF_IMAGE)
        AItem.iImage = SubImage(AItem.iItem, AItem.iSubItem);
    if (!Alive() || !ValidIndex(AItem.iItem))
        return FALSE;
    const TItem& Item = FItems[size_t(AItem.iItem)];
    if (AItem.mask & LVIF_PARAM)
        AItem.lParam = Item.Param;
    if (AItem.mask & LVIF_STATE)
        AItem.state = Item.State & AItem.stateMask;
    if (AItem.mask & LVIF_INDENT)
        AItem.iIndent = Item.Indent;
    return TRUE;
}

LRESULT TListWindow::SetItem(const LVITEMW& AItem) {
    if (!ValidIndex(AItem.iItem) || AItem.iSubItem < 0)
        return FALSE;
    // The parent holds an owner-data list's texts and images.
    if (OwnerData() && (AItem.mask & (LVIF_TEXT | LVIF_IMAGE)))
        return FALSE;
    TItem& Item = FItems[size_t(AItem.iItem)];
    if (AItem.iSubItem > 0 && (AItem.mask & (LVIF_TEXT | LVIF_IMAGE)) && int(Item.Sub.size()) < AItem.iSubItem)
        Item.Sub.resize(size_t(AItem.iSubItem));
    if (AItem.mask & LVIF_TEXT) {
        const bool Callback = AItem.pszText == LPSTR_TEXTCALLBACKW;
        const std::string Text = AItem.pszText && !Callback ? AItem.pszText : "";
        if (AItem.iSubItem == 0) {
            Item.Text = Text;
            Item.TextCallback = Callback;
            Item.TextWidth = -1;
        } else {
            Item.Sub[size_t(AItem.iSubItem - 1)].Text = Text;
            Item.Sub[size_t(AItem.iSubItem - 1)].TextCallback = Callback;
        }
    }
    if (AItem.iSubItem > 0 && (AItem.mask & LVIF_IMAGE))
        Item.Sub[size_t(AItem.iSubItem - 1)].Image = AItem.iImage;
    if (AItem.iSubItem == 0) {
        if (AItem.mask & LVIF_IMAGE)
            Item.Image = AItem.iImage;
        if (AItem.mask & LVIF_PARAM)
            Item.Param = AItem.lParam;
        if (AItem.mask & LVIF_INDENT)
            Item.Indent = AItem.iIndent;
        if (AItem.mask & LVIF_STATE) {
            const UINT New = (Item.State & ~AItem.stateMask) | (AItem.state & AItem.stateMask);
            if (New != Item.State && !ChangeState(AItem.iItem, New))
                return FALSE;
        }
    }
    InvalidateItem(AItem.iItem);
    return TRUE;
}

int TListWindow::InsertColumn(int AIndex, const LVCOLUMNW& AColumn) {
    const int Index = std::clamp(AIndex, 0, int(FColumns.size()));
    TColumn C;
    if (AColumn.mask & LVCF_FMT)
        C.Format = AColumn.fmt;
    if (AColumn.mask & LVCF_WIDTH)
        C.Width = std::max(0, AColumn.cx);
    if (AColumn.mask & LVCF_TEXT)
        C.Text = AColumn.pszText ? AColumn.pszText : "";
    if (AColumn.mask & LVCF_IMAGE)
        C.Image = AColumn.iImage;
    C.SubItem = (AColumn.mask & LVCF_SUBITEM) ? AColumn.iSubItem : Index;
    FColumns.insert(FColumns.begin() + Index, C);
    SyncHeaderItem(Index, true);
    LayoutChanged();
    return Index;
}

bool TListWindow::SetColumnWidth(int AColumn, int AWidth) {
    if (AColumn < 0 || AColumn >= int(FColumns.size()))
        return false;
    int Width = AWidth;
    if (AWidth == LVSCW_AUTOSIZE || AWidth == LVSCW_AUTOSIZE_USEHEADER) {
        Width = 0;
        for (int I = 0; I < Count(); ++I) {
            Width = std::max(Width, FMeasure.Width(SubText(I, AColumn)));
        }
        if (AColumn == 0)
            Width += 2 + StateIconWidth() + int(ImageSize(LVSIL_SMALL).cx) + 2;
        Width += 12;
        if (AWidth == LVSCW_AUTOSIZE_USEHEADER) {
            Width = std::max(Width, FMeasure.Width(FColumns[size_t(AColumn)].Text) + 12);
        }
    }
    FColumns[size_t(AColumn)].Width = std::max(0, Width);
    SyncHeaderItem(AColumn, false);
    LayoutChanged();
    return true;
}

void TListWindow::Sort(std::function<bool(int, int)> ALess) {
    std::vector<int> Order(FItems.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), ALess);
    std::vector<TItem> Sorted;
    Sorted.reserve(FItems.size());
    int Focus = -1, Mark = -1;
    for (size_t I = 0; I < Order.size(); ++I) {
        if (Order[I] == FFocus)
            Focus = int(I);
        if (Order[I] == FMark)
            Mark = int(I);
        Sorted.push_back(std::move(FItems[size_t(Order[I])]));
    }
    FItems = std::move(Sorted);
    FFocus = Focus;
    FMark = Mark;
    InvalidateRect(FWnd, nullptr, TRUE);
}

int TListWindow::Find(int AStart, const LVFINDINFOW& AInfo) {
    const int N = Count();
    if (N == 0)
        return -1;
    const int Start = AStart < 0 ? 0 : AStart + 1;
    const int Span = (AInfo.flags & LVFI_WRAP) ? N : N - std::min(Start, N);
    const std::string Wanted = AInfo.psz ? rtl::LowerCase(AInfo.psz) : std::string();
    for (int K = 0; K < Span; ++K) {
        const int I = (Start + K) % N;
        if (AInfo.flags & LVFI_PARAM) {
            if (FItems[size_t(I)].Param == AInfo.lParam)
                return I;
        } else if (AInfo.flags & (LVFI_STRING | LVFI_PARTIAL)) {
            const std::string Text = rtl::LowerCase(SubText(I, 0));
            if (!Alive() || !ValidIndex(I))
                return -1;
            if ((AInfo.flags & LVFI_PARTIAL) ? Text.compare(0, Wanted.size(), Wanted) == 0 : Text == Wanted)
                return I;
        }
    }
    return -1;
}

int TListWindow::NextItem(int AStart, UINT AFlags) {
    const UINT Want = AFlags & (LVNI_FOCUSED | LVNI_SELECTED);
    if (AFlags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT)) {
        if (!ValidIndex(AStart))
            return -1;
        const int Step = (AFlags & (LVNI_ABOVE | LVNI_TOLEFT)) ? -1 : 1;
        const int Next = AStart + Step;
        return ValidIndex(Next) ? Next : -1;
    }
    if (Want == LVNI_FOCUSED)
        return FFocus > AStart ? FFocus : -1;
    for (int I = std::max(0, AStart + 1); I < Count(); ++I)
        if ((FItems[size_t(I)].State & Want) == Want)
            return I;
    return -1;
}

// --- changes ------------------------------------------------------------------------------------

bool TListWindow::ChangeState(int AIndex, UINT ANewState) {
    TItem& Item = FItems[size_t(AIndex)];
    NMLISTVIEW N;
    N.iItem = AIndex;
    N.uOldState = Item.State;
    N.uNewState = ANewState;
    N.uChanged = LVIF_STATE;
    N.lParam = Item.Param;
    if (NotifyParent(FWnd, N.hdr, LVN_ITEMCHANGING) != 0 || !Alive() || !ValidIndex(AIndex))
        return false;
    TItem& Changed = FItems[size_t(AIndex)];
    const UINT Old = Changed.State;
    if ((Old ^ ANewState) & LVIS_SELECTED)
        FSelectedCount += (ANewState & LVIS_SELECTED) ? 1 : -1;
    if ((ANewState & LVIS_FOCUSED) && FFocus != AIndex) {
        // One focused item: the old one loses it without a notice of its own.
        if (ValidIndex(FFocus)) {
            FItems[size_t(FFocus)].State &= ~LVIS_FOCUSED;
            InvalidateItem(FFocus);
        }
        FFocus = AIndex;
    } else if (!(ANewState & LVIS_FOCUSED) && FFocus == AIndex) {
        FFocus = -1;
    }
    Changed.State = ANewState;
    InvalidateItem(AIndex);
    NMLISTVIEW Done = N;
    Done.uOldState = Old;
    NotifyParent(FWnd, Done.hdr, LVN_ITEMCHANGED);
    return Alive();
}

bool TListWindow::ChangeAll(UINT AState, UINT AMask) {
    NMLISTVIEW N;
    N.iItem = -1;
    N.uNewState = AState & AMask;
    N.uChanged = LVIF_STATE;
    if (NotifyParent(FWnd, N.hdr, LVN_ITEMCHANGING) != 0 || !Alive())
        return false;
    // Focus goes to one item only: setting it for all is ignored.
    const UINT Mask = AMask & ~LVIS_FOCUSED;
    FSelectedCount = 0;
    for (TItem& Item : FItems) {
        Item.State = (Item.State & ~Mask) | (AState & Mask);
        if (Item.State & LVIS_SELECTED)
            ++FSelectedCount;
    }
    if ((AMask & LVIS_FOCUSED) && !(AState & LVIS_FOCUSED) && ValidIndex(FFocus)) {
        FItems[size_t(FFocus)].State &= ~LVIS_FOCUSED;
        FFocus = -1;
    }
    InvalidateRect(FWnd, nullptr, TRUE);
    NMLISTVIEW Done = N;
    NotifyParent(FWnd, Done.hdr, LVN_ITEMCHANGED);
    return Alive();
}

bool TListWindow::SelectOnly(int AIndex) {
    // Items losing the selection or the focus come first, in index order.
    for (int I = 0; I < Count() && (FSelectedCount > 0 || ValidIndex(FFocus)); ++I) {
        if (I == AIndex)
            continue;
        const UINT Old = FItems[size_t(I)].State;
        const UINT New = Old & ~(LVIS_SELECTED | LVIS_FOCUSED);
        if (New != Old && !ChangeState(I, New))
            return false;
        if (FSelectedCount <= 0 && FFocus < 0)
            break;
    }
    if (!ValidIndex(AIndex))
        return true;
    const UINT Old = FItems[size_t(AIndex)].State;
    const UINT New = Old | LVIS_SELECTED | LVIS_FOCUSED;
    FMark = AIndex;
    if (New != Old && !ChangeState(AIndex, New))
        return false;
    EnsureVisible(AIndex);
    return true;
}

bool TListWindow::SelectRange(int AFrom, int ATo) {
    const int Lo = std::min(AFrom, ATo), Hi = std::max(AFrom, ATo);
    for (int I = 0; I < Count(); ++I) {
        const UINT Old = FItems[size_t(I)].State;
        UINT New = (I >= Lo && I <= Hi) ? (Old | LVIS_SELECTED) : (Old & ~LVIS_SELECTED);
        if (I == ATo)
            New |= LVIS_FOCUSED;
        else
            New &= ~LVIS_FOCUSED;
        if (New != Old && !ChangeState(I, New))
            return false;
    }
    EnsureVisible(ATo);
    return true;
}

bool TListWindow::ToggleCheck(int AIndex) {
    const UINT Old = FItems[size_t(AIndex)].State;
    const UINT Image = (Old & LVIS_STATEIMAGEMASK) >> 12;
    if (Image != 1 && Image != 2)
        return false;
    return ChangeState(AIndex, (Old & ~LVIS_STATEIMAGEMASK) | ((Image == 1 ? 2u : 1u) << 12));
}

// --- input --------------------------------------------------------------------------------------

UINT TListWindow::HitTest(POINT P, int& AItem, int* ASub) {
    AItem = -1;
    if (ASub)
        *ASub = 0;
    const RECT C = Client();
    UINT Flags = 0;
    if (P.y < ViewTop())
        Flags |= LVHT_ABOVE;
    if (P.y >= C.bottom)
        Flags |= LVHT_BELOW;
    if (P.x < 0)
        Flags |= LVHT_TOLEFT;
    if (P.x >= C.right)
        Flags |= LVHT_TORIGHT;
    if (Flags)
        return Flags;
    int First, Last;
    VisibleRange(P.y, P.y + 1, First, Last);
    for (int I = First; I <= Last; ++I) {
        const RECT B = Bounds(I);
        if (P.x < B.left || P.x >= B.right || P.y < B.top || P.y >= B.bottom)
            continue;
        AItem = I;
        if (ASub && Report()) {
            for (int S = 0; S < int(FColumns.size()); ++S) {
                const RECT Cell = SubItemRect(I, S);
                if (P.x >= Cell.left && P.x < Cell.right)
                    *ASub = S;
            }
        }
        const RECT Icon = IconRect(I), Label = LabelRect(I);
        if (HasEx(LVS_EX_CHECKBOXES) && View() != LVS_ICON && P.x >= B.left + 2 && P.x < Icon.left)
            return LVHT_ONITEMSTATEICON;
        if (P.x >= Icon.left && P.x < Icon.right && P.y >= Icon.top && P.y < Icon.bottom)
            return LVHT_ONITEMICON;
        if (P.x >= Label.left && P.x < Label.right && P.y >= Label.top && P.y < Label.bottom)
            return LVHT_ONITEMLABEL;
        if (Report() && HasEx(LVS_EX_FULLROWSELECT))
            return LVHT_ONITEMLABEL;
        AItem = Report() ? I : -1;
        return LVHT_NOWHERE;
    }
    return LVHT_NOWHERE;
}

void TListWindow::MouseDown(int X, int Y, bool ADouble) {
    if (GetFocus() != FWnd)
        SetFocus(FWnd);
    if (!Alive())
        return;
    int Item = -1;
    const UINT Hit = HitTest(POINT{X, Y}, Item);
    if (ADouble) {
        NMITEMACTIVATE N;
        N.iItem = (Hit & LVHT_ONITEM) ? Item : -1;
        N.ptAction = POINT{X, Y};
        if (Hit == LVHT_ONITEMSTATEICON && ValidIndex(Item) && HasEx(LVS_EX_CHECKBOXES)) {
            ToggleCheck(Item);
            return;
        }
        NotifyParent(FWnd, N.hdr, NM_DBLCLK);
        if (Alive() && (Hit & LVHT_ONITEM)) {
            NMITEMACTIVATE A = N;
            NotifyParent(FWnd, A.hdr, LVN_ITEMACTIVATE);
        }
        return;
    }
    FPressed = true;
    FPressedItem = (Hit & LVHT_ONITEM) ? Item : -1;
    if (Hit == LVHT_ONITEMSTATEICON && HasEx(LVS_EX_CHECKBOXES)) {
        ToggleCheck(Item);
        return;
    }
    const bool Multi = !(Style() & LVS_SINGLESEL);
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0, Shift = GetKeyState(VK_SHIFT) < 0;
    if (!(Hit & LVHT_ONITEM)) {
        if (!Ctrl && !Shift)
            SelectOnly(-1);
        return;
    }
    if (Multi && Shift && ValidIndex(FMark))
        SelectRange(FMark, Item);
    else if (Multi && Ctrl) {
        const UINT Old = FItems[size_t(Item)].State;
        FMark = Item;
        ChangeState(Item, (Old ^ LVIS_SELECTED) | LVIS_FOCUSED);
    } else
        SelectOnly(Item);
}

void TListWindow::KeyDown(WPARAM AKey) {
    NMLVKEYDOWN N;
    N.wVKey = WORD(AKey);
    NotifyParent(FWnd, N.hdr, LVN_KEYDOWN);
    if (!Alive() || Count() == 0)
        return;
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0, Shift = GetKeyState(VK_SHIFT) < 0;
    const bool Multi = !(Style() & LVS_SINGLESEL);
    const int Focus = FFocus;
    int Page = Report() ? WholeRows() : CellsPerLine();
    const int Top = TopIndex();
    int Target = -1;
    switch (AKey) {
    case VK_UP: Target = Focus < 0 ? 0 : Focus - (View() == LVS_ICON || View() == LVS_SMALLICON ? CellsPerLine() : 1); break;
    case VK_DOWN: Target = Focus < 0 ? 0 : Focus + (View() == LVS_ICON || View() == LVS_SMALLICON ? CellsPerLine() : 1); break;
    case VK_LEFT:
        if (View() == LVS_LIST)
            Target = Focus - CellsPerLine();
        else if (!Report())
            Target = Focus - 1;
        else
            ScrollToPixels(FScrollX - 8, FScrollY);
        break;
    case VK_RIGHT:
        if (View() == LVS_LIST)
            Target = Focus + CellsPerLine();
        else if (!Report())
            Target = Focus + 1;
        else
            ScrollToPixels(FScrollX + 8, FScrollY);
        break;
    case VK_HOME: Target = 0; break;
    case VK_END: Target = Count() - 1; break;
    case VK_NEXT: {
        Page = std::max(1, Page);
        const int Bottom = Top + Page - 1;
        Target = Focus < Bottom ? Bottom : Focus + Page - 1;
        break;
    }
    case VK_PRIOR: Target = Focus > Top ? Top : Focus - (Page - 1); break;
    case VK_SPACE:
        if (ValidIndex(Focus)) {
            if (HasEx(LVS_EX_CHECKBOXES))
                ToggleCheck(Focus);
            else if (Ctrl && Multi)
                ChangeState(Focus, FItems[size_t(Focus)].State ^ LVIS_SELECTED);
            else
                SelectOnly(Focus);
        }
        return;
    case 'A':
        if (Ctrl && Multi)
            ChangeAll(LVIS_SELECTED, LVIS_SELECTED);
        return;
    case VK_RETURN: {
        NotifyParent(FWnd, NM_RETURN);
        if (Alive() && ValidIndex(Focus)) {
            NMITEMACTIVATE A;
            A.iItem = Focus;
            NotifyParent(FWnd, A.hdr, LVN_ITEMACTIVATE);
        }
        return;
    }
    default: return;
    }
    if (Target < 0 && AKey != VK_UP && AKey != VK_PRIOR && AKey != VK_LEFT)
        return;
    Target = std::clamp(Target, 0, Count() - 1);
    if (Multi && Shift && ValidIndex(FMark)) {
        const int Mark = FMark;
        SelectRange(Mark, Target);
        FMark = Mark;
    } else {
        SelectOnly(Target);
    }
}

void TListWindow::CharTyped(char32_t AChar) {
    if (AChar < 0x20 || (AChar == U' ' && HasEx(LVS_EX_CHECKBOXES)))
        return;
    const int Found = FTypeAhead.Find(AChar, FFocus, Count(), [this](int I) {
        return Alive() && ValidIndex(I) ? SubText(I, 0) : std::string();
    });
    if (Found >= 0 && Alive() && ValidIndex(Found))
        SelectOnly(Found);
}

LRESULT TListWindow::HeaderNotice(NMHDR* AHeader) {
    const UINT Code = AHeader->code;
    if (Code == NM_CUSTOMDRAW)
        return CDRF_DODEFAULT;
    auto* N = reinterpret_cast<NMHEADERW*>(AHeader);
    const HWND Parent = GetParent(FWnd);
    auto Forward = [&]() -> LRESULT {
        return Parent ? SendMessage(Parent, WM_NOTIFY, WPARAM(AHeader->idFrom), reinterpret_cast<LPARAM>(AHeader)) : 0;
    };
    if (Code == HDN_ITEMCHANGEDW && N->pitem && (N->pitem->mask & HDI_WIDTH) && N->iItem >= 0 &&
        N->iItem < int(FColumns.size())) {
        // The columns follow before anyone hears of it, so the notice sees the new layout.
        FColumns[size_t(N->iItem)].Width = N->pitem->cxy;
        UpdateScrollBars();
        InvalidateRect(FWnd, nullptr, TRUE);
    }
    const LRESULT Answer = Forward();
    if (!Alive())
        return Answer;
    if (Code == HDN_ITEMCLICKW && !(Style() & LVS_NOSORTHEADER)) {
        NMLISTVIEW C;
        C.iItem = -1;
        C.iSubItem = N->iItem;
        NotifyParent(FWnd, C.hdr, LVN_COLUMNCLICK);
    } else if (Code == HDN_DIVIDERDBLCLICKW && Answer == 0) {
        SetColumnWidth(N->iItem, LVSCW_AUTOSIZE);
    }
    return Answer;
}

// --- painting -----------------------------------------------------------------------------------

void TListWindow::DrawCheck(HDC DC, const RECT& ACell, bool AChecked) {
    const int Side = int(rtl::Round(13 * Scale()));
    const int Size = ScaledStateIconSize(Scale());
    const int Left = ACell.left + (Size - Side) / 2;
    const int Top = ACell.top + (ACell.bottom - ACell.top - Side) / 2;
    const RECT Box{Left, Top, Left + Side, Top + Side};
    TCustomStyleServices* Style = StyleServices(TWinControl::FindControl(FWnd));
    if (Style && Style->Enabled() &&
        Style->DrawElement(DC, AChecked ? tbCheckBoxCheckedNormal : tbCheckBoxUncheckedNormal,
                           TRect(Box.left, Box.top, Box.right, Box.bottom)))
        return;
    RECT R = Box;
    gdi::DrawFrameControl(DC, &R, gdi::DFC_BUTTON, gdi::DFCS_BUTTONCHECK | (AChecked ? gdi::DFCS_CHECKED : 0));
}

void TListWindow::DrawCell(HDC DC, int AIndex, int ASub, COLORREF AText) {
    const std::string Text = SubText(AIndex, ASub);
    const int Image = ShownSubImage(AIndex, ASub);
    if (!Alive() || !ValidIndex(AIndex))
        return;
    RECT R = ASub == 0 ? LabelRect(AIndex) : SubItemRect(AIndex, ASub);
    int Inset = ASub == 0 ? 2 : 6;
    if (Image >= 0) {
        const RECT Icon = SubItemIconRect(AIndex, ASub);
        const int IconHeight = int(ImageSize(LVSIL_SMALL).cy);
        gdi::ImageList_Draw(FImages[LVSIL_SMALL], Image, DC, Icon.left, Icon.top + (Icon.bottom - Icon.top - IconHeight) / 2,
                            gdi::ILD_TRANSPARENT);
        R.left = std::min(R.right, Icon.right + 2);
        Inset = 0;
    }
    UINT Align = gdi::DT_LEFT;
    if (Report() && ASub < int(FColumns.size())) {
        const int Format = FColumns[size_t(ASub)].Format & LVCFMT_JUSTIFYMASK;
        if (Format == LVCFMT_RIGHT)
            Align = gdi::DT_RIGHT;
        else if (Format == LVCFMT_CENTER)
            Align = gdi::DT_CENTER;
    }
    UINT Flags = Align | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS;
    if (View() == LVS_ICON)
        Flags |= gdi::DT_CENTER | gdi::DT_WORDBREAK;
    else
        Flags |= gdi::DT_SINGLELINE | gdi::DT_VCENTER;
    R.left += Inset;
    R.right -= ASub == 0 ? 2 : 6;
    gdi::SetTextColor(DC, AText);
    gdi::DrawText(DC, Text.c_str(), int(Text.size()), &R, Flags);
}

void TListWindow::DrawItem(HDC DC, int AIndex, LRESULT AAnswer, NMLVCUSTOMDRAW& ACd) {
    const UINT State = FItems[size_t(AIndex)].State;
    const bool Selected = State & LVIS_SELECTED;
    const bool ShowSel = Selected && (FFocused || (Style() & LVS_SHOWSELALWAYS));
    COLORREF Text = ACd.clrText;
    if (ShowSel) {
        const RECT S = SelectBounds(AIndex);
        RECT Fill = S;
        if (!(Report() && HasEx(LVS_EX_FULLROWSELECT)))
            Fill.left = LabelRect(AIndex).left;
        if (View() == LVS_ICON)
            Fill = LabelRect(AIndex);
        FillSolid(DC, Fill, ViewSysColor(FWnd, FFocused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        if (FFocused)
            Text = ViewSysColor(FWnd, COLOR_HIGHLIGHTTEXT);
    } else if (ACd.clrTextBk != BkColor() && ACd.clrTextBk != DefaultColor) {
        const RECT L = LabelRect(AIndex);
        const HBRUSH Brush = gdi::CreateSolidBrush(ACd.clrTextBk);
        gdi::FillRect(DC, &L, Brush);
        gdi::DeleteObject(Brush);
    }
    const RECT B = Bounds(AIndex);
    if (HasEx(LVS_EX_CHECKBOXES)) {
        const UINT Image = (State & LVIS_STATEIMAGEMASK) >> 12;
        if (FImages[LVSIL_STATE] && Image > 0) {
            const SIZE S = ImageSize(LVSIL_STATE);
            gdi::ImageList_Draw(FImages[LVSIL_STATE], int(Image), DC, B.left + 2, B.top + (B.bottom - B.top - S.cy) / 2,
                                gdi::ILD_TRANSPARENT);
        } else if (Image == 1 || Image == 2) {
            const RECT Cell{B.left + 2, B.top, B.left + 2 + ScaledStateIconSize(Scale()), View() == LVS_ICON ? B.top + 20 : B.bottom};
            DrawCheck(DC, Cell, Image == 2);
        }
    }
    const WPARAM List = View() == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL;
    const int ItemImage = FImages[List] ? SubImage(AIndex, 0) : -1;
    if (!Alive() || !ValidIndex(AIndex))
        return;
    if (ItemImage >= 0 && ItemImage < gdi::ImageList_GetImageCount(FImages[List])) {
        const RECT I = IconRect(AIndex);
        const SIZE S = ImageSize(List);
        gdi::ImageList_Draw(FImages[List], ItemImage, DC, I.left, I.top + (I.bottom - I.top - S.cy) / 2,
                            ShowSel && FFocused ? gdi::ILD_BLEND50 : gdi::ILD_TRANSPARENT);
    }
    const int Columns = Report() ? std::max(1, int(FColumns.size())) : 1;
    for (int Sub = 0; Sub < Columns && Alive(); ++Sub) {
        LRESULT SubAnswer = CDRF_DODEFAULT;
        NMLVCUSTOMDRAW SubCd = ACd;
        if (Report() && (AAnswer & CDRF_NOTIFYSUBITEMDRAW)) {
            SubCd.nmcd.dwDrawStage = CDDS_SUBITEM | CDDS_ITEMPREPAINT;
            SubCd.iSubItem = Sub;
            if (Sub < int(FColumns.size()))
                SubCd.nmcd.rc = SubItemRect(AIndex, Sub);
            ++Work.ItemStages;
            SubAnswer = NotifyParent(FWnd, SubCd.nmcd.hdr, NM_CUSTOMDRAW);
            if (!Alive())
                return;
        }
        if (!(SubAnswer & CDRF_SKIPDEFAULT) && (Sub == 0 || Sub < int(FColumns.size()))) {
            const bool Highlighted = ShowSel && FFocused && (Sub == 0 || HasEx(LVS_EX_FULLROWSELECT));
            DrawCell(DC, AIndex, Sub, Highlighted ? Text : (Sub == 0 ? SubCd.clrText : SubCd.clrText));
        }
        if (SubAnswer & CDRF_NOTIFYPOSTPAINT) {
            NMLVCUSTOMDRAW Post = SubCd;
            Post.nmcd.dwDrawStage = CDDS_SUBITEM | CDDS_ITEMPOSTPAINT;
            ++Work.ItemStages;
            NotifyParent(FWnd, Post.nmcd.hdr, NM_CUSTOMDRAW);
            if (!Alive())
                return;
        }
    }
    if (!Alive() || !ValidIndex(AIndex))
        return;
    if (Report() && HasEx(LVS_EX_GRIDLINES)) {
        const COLORREF Grid = ViewSysColor(FWnd, COLOR_BTNFACE);
        FillSolid(DC, RECT{B.left, B.bottom - 1, B.right, B.bottom}, Grid);
        for (int C = 0; C < int(FColumns.size()); ++C) {
            const RECT Cell = SubItemRect(AIndex, C);
            FillSolid(DC, RECT{Cell.right - 1, B.top, Cell.right, B.bottom}, Grid);
        }
    }
    if (FFocused && AIndex == FFocus) {
        RECT Focus = SelectBounds(AIndex);
        if (!(Report() && HasEx(LVS_EX_FULLROWSELECT)))
            Focus.left = LabelRect(AIndex).left;
        if (View() == LVS_ICON)
            Focus = LabelRect(AIndex);
        gdi::DrawFocusRect(DC, &Focus);
    }
}

// An owner-drawn report: the parent draws each whole row.
void TListWindow::DrawOwnerRow(HDC DC, int AIndex) {
    const TItem& Item = FItems[size_t(AIndex)];
    DRAWITEMSTRUCT Draw;
    Draw.CtlType = ODT_LISTVIEW;
    Draw.CtlID = UINT(GetDlgCtrlID(FWnd));
    Draw.itemID = UINT(AIndex);
    Draw.itemAction = ODA_DRAWENTIRE;
    Draw.itemState = ((Item.State & LVIS_SELECTED) ? ODS_SELECTED : 0) | (FFocused && AIndex == FFocus ? ODS_FOCUS : 0);
    Draw.hwndItem = FWnd;
    Draw.hDC = DC;
    Draw.rcItem = Bounds(AIndex);
    Draw.itemData = ULONG_PTR(Item.Param);
    if (const HWND Parent = GetParent(FWnd))
        SendMessage(Parent, WM_DRAWITEM, WPARAM(Draw.CtlID), reinterpret_cast<LPARAM>(&Draw));
}

void TListWindow::Paint(HDC DC) {
    RECT Clip;
    gdi::GetClipBox(DC, &Clip);
    const RECT C = Client();
    const HBRUSH Bk = gdi::CreateSolidBrush(BkColor());
    gdi::FillRect(DC, &Clip, Bk);
    gdi::DeleteObject(Bk);

    NMLVCUSTOMDRAW Cd;
    Cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    Cd.nmcd.hdc = DC;
    Cd.nmcd.rc = C;
    const LRESULT Answer = NotifyParent(FWnd, Cd.nmcd.hdr, NM_CUSTOMDRAW);
    if (!Alive() || (Answer & CDRF_SKIPDEFAULT))
        return;
    const int Saved = gdi::SaveDC(DC);
    gdi::SelectObject(DC, FFont ? HGDIOBJ(FFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    if (Report())
        gdi::IntersectClipRect(DC, 0, ViewTop(), C.right, C.bottom);
    int First, Last;
    VisibleRange(std::max(int(Clip.top), ViewTop()), int(Clip.bottom), First, Last);
    for (int I = First; I <= Last && Alive(); ++I) {
        const RECT B = Bounds(I);
        if (B.bottom <= Clip.top || B.top >= Clip.bottom || B.right <= Clip.left || B.left >= Clip.right)
            continue;
        const TItem& Item = FItems[size_t(I)];
        NMLVCUSTOMDRAW ItemCd;
        ItemCd.nmcd.hdc = DC;
        ItemCd.nmcd.rc = B;
        ItemCd.nmcd.dwItemSpec = UINT_PTR(I);
        ItemCd.nmcd.uItemState = ((Item.State & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                                 ((FFocused && I == FFocus) ? CDIS_FOCUS : 0) | (HasEx(LVS_EX_CHECKBOXES) && ((Item.State >> 12) == 2) ? CDIS_CHECKED : 0);
        ItemCd.nmcd.lItemlParam = Item.Param;
        ItemCd.clrText = TextColor();
        ItemCd.clrTextBk = FTextBkColor != DefaultColor ? FTextBkColor : BkColor();
        LRESULT ItemAnswer = CDRF_DODEFAULT;
        if (Answer & CDRF_NOTIFYITEMDRAW) {
            ItemCd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            ++Work.ItemStages;
            ItemAnswer = NotifyParent(FWnd, ItemCd.nmcd.hdr, NM_CUSTOMDRAW);
            if (!Alive())
                return;
        }
        if (!(ItemAnswer & CDRF_SKIPDEFAULT)) {
            ++Work.PaintedRows;
            if (Report() && (Style() & LVS_OWNERDRAWFIXED))
                DrawOwnerRow(DC, I);
            else
                DrawItem(DC, I, ItemAnswer, ItemCd);
            if (!Alive())
                return;
        }
        if (ItemAnswer & CDRF_NOTIFYPOSTPAINT) {
            NMLVCUSTOMDRAW Post = ItemCd;
            Post.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            Post.nmcd.rc = B;
            ++Work.ItemStages;
            NotifyParent(FWnd, Post.nmcd.hdr, NM_CUSTOMDRAW);
            if (!Alive())
                return;
        }
    }
    gdi::RestoreDC(DC, Saved);
    if (Answer & CDRF_NOTIFYPOSTPAINT) {
        NMLVCUSTOMDRAW Post;
        Post.nmcd.dwDrawStage = CDDS_POSTPAINT;
        Post.nmcd.hdc = DC;
        Post.nmcd.rc = C;
        NotifyParent(FWnd, Post.nmcd.hdr, NM_CUSTOMDRAW);
    }
}

// --- messages -----------------------------------------------------------------------------------

LRESULT TListWindow::Handle(UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_CREATE: {
        RegisterHeaderClass();
        // The header is the first child in every view; only the report view shows it.
        FHeader = CreateWindowEx(0, HeaderClassName, "", WS_CHILD | HDS_BUTTONS | HDS_HORZ | HDS_FULLDRAG, 0, 0, 0, 0,
                                 FWnd, nullptr, nullptr, nullptr);
        SendMessage(FHeader, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), 0);
        LayoutChanged();
        return DefWindowProc(FWnd, AMsg, W, L);
    }
    case WM_NCDESTROY:
        if (GetCapture() == FWnd)
            ReleaseCapture();
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_SETFONT:
        SetFont(reinterpret_cast<HFONT>(W));
        if (FHeader)
            SendMessage(FHeader, WM_SETFONT, W, L);
        LayoutChanged();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont);
    case WM_SIZE:
        if (!FUpdatingBars)
            LayoutChanged();
        return 0;
    case WM_STYLECHANGED:
        FScrollX = FScrollY = 0;
        LayoutChanged();
        return 0;
    case WM_SETREDRAW:
        DefWindowProc(FWnd, AMsg, W, L);
        FRedraw = W != 0;
        if (FRedraw) {
            UpdateScrollBars();
            InvalidateRect(FWnd, nullptr, TRUE);
        }
        return 0;
    case WM_ENABLE:
        InvalidateRect(FWnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        FFocused = AMsg == WM_SETFOCUS;
        for (int I = 0; I < Count() && FSelectedCount > 0; ++I)
            if (FItems[size_t(I)].State & LVIS_SELECTED)
                InvalidateItem(I);
        InvalidateItem(FFocus);
        NotifyParent(FWnd, FFocused ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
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
            NMITEMACTIVATE N;
            N.iItem = FPressedItem;
            N.ptAction = POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)};
            NotifyParent(FWnd, N.hdr, NM_CLICK);
        }
        return 0;
    case WM_RBUTTONDOWN:
        if (GetFocus() != FWnd)
            SetFocus(FWnd);
        return 0;
    case WM_RBUTTONUP: {
        NMITEMACTIVATE N;
        HitTest(POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)}, N.iItem);
        N.ptAction = POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)};
        if (NotifyParent(FWnd, N.hdr, NM_RCLICK) == 0 && Alive())
            return DefWindowProc(FWnd, AMsg, W, L);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        FWheelRest += GET_WHEEL_DELTA_WPARAM(W);
        const int Notches = FWheelRest / WHEEL_DELTA;
        FWheelRest -= Notches * WHEEL_DELTA;
        if (Notches) {
            if (View() == LVS_LIST)
                ScrollBy(-Notches * int(CellSize().cx), 0);
            else
                ScrollBy(0, -3 * Notches * (Report() ? FRowHeight : int(CellSize().cy)));
        }
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        ScrollUnits(AMsg == WM_VSCROLL, W);
        return 0;
    case WM_NOTIFY: {
        auto* Header = reinterpret_cast<NMHDR*>(L);
        if (Header && FHeader && Header->hwndFrom == FHeader)
            return HeaderNotice(Header);
        return DefWindowProc(FWnd, AMsg, W, L);
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintMessage(AMsg, W);

    case LVM_GETITEMCOUNT:
        return Count();
    case LVM_SETITEMCOUNT:
        if (OwnerData())
            SetVirtualCount(int(W));
        else
            FItems.reserve(size_t(std::clamp(int(W), 0, 1 << 24)));
        return TRUE;
    case LVM_INSERTITEMW:
        return L ? Insert(*reinterpret_cast<const LVITEMW*>(L)) : -1;
    case LVM_DELETEITEM:
        return Delete(int(W));
    case LVM_DELETEALLITEMS:
        return DeleteAll();
    case LVM_GETITEMW:
        return L ? GetItem(*reinterpret_cast<LVITEMW*>(L)) : FALSE;
    case LVM_SETITEMW:
        return L ? SetItem(*reinterpret_cast<const LVITEMW*>(L)) : FALSE;
    case LVM_GETITEMTEXTW: {
        auto* Item = reinterpret_cast<LVITEMW*>(L);
        if (!Item || !ValidIndex(int(W)) || Item->iSubItem < 0)
            return 0;
        const std::string Text = SubText(int(W), Item->iSubItem);
        CopyTextOut(Text, Item->pszText, Item->cchTextMax);
        return Item->pszText ? LRESULT(std::strlen(Item->pszText)) : 0;
    }
    case LVM_SETITEMTEXTW: {
        auto* Item = reinterpret_cast<LVITEMW*>(L);
        if (!Item)
            return FALSE;
        LVITEMW Text = *Item;
        Text.mask = LVIF_TEXT;
        Text.iItem = int(W);
        return SetItem(Text);
    }
    case LVM_SETITEMSTATE: {
        const auto* Item = reinterpret_cast<const LVITEMW*>(L);
        if (!Item)
            return FALSE;
        if (int(W) == -1)
            return ChangeAll(Item->state, Item->stateMask);
        if (!ValidIndex(int(W)))
            return FALSE;
        const UINT Old = FItems[size_t(W)].State;
        const UINT New = (Old & ~Item->stateMask) | (Item->state & Item->stateMask);
        return New == Old || ChangeState(int(W), New);
    }
    case LVM_GETITEMSTATE:
        return ValidIndex(int(W)) ? LRESULT(FItems[size_t(W)].State & UINT(L)) : 0;
    case LVM_GETNEXTITEM:
        return NextItem(int(W), UINT(LOWORD(L)));
    case LVM_GETSELECTEDCOUNT:
        return FSelectedCount;
    case LVM_GETSELECTIONMARK:
        return FMark;
    case LVM_SETSELECTIONMARK: {
        const int Old = FMark;
        FMark = int(L);
        return Old;
    }
    case LVM_GETITEMRECT: {
        auto* R = reinterpret_cast<RECT*>(L);
        if (!R || !ValidIndex(int(W)))
            return FALSE;
        switch (R->left) {
        case LVIR_BOUNDS: *R = Bounds(int(W)); break;
        case LVIR_ICON: *R = IconRect(int(W)); break;
        case LVIR_LABEL: *R = LabelRect(int(W)); break;
        case LVIR_SELECTBOUNDS: *R = SelectBounds(int(W)); break;
        default: return FALSE;
        }
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* R = reinterpret_cast<RECT*>(L);
        if (!R || !ValidIndex(int(W)) || !Report() || R->top < 0 || R->top >= std::max(1, int(FColumns.size())))
            return FALSE;
        const int Sub = R->top, Code = R->left;
        if (Sub == 0)
            *R = Code == LVIR_BOUNDS ? Bounds(int(W)) : (Code == LVIR_ICON ? IconRect(int(W)) : LabelRect(int(W)));
        else if (Code == LVIR_ICON)
            *R = SubItemIconRect(int(W), Sub);
        else if (Code == LVIR_LABEL)
            *R = SubItemLabelRect(int(W), Sub);
        else
            *R = SubItemRect(int(W), Sub);
        return Alive();
    }
    case LVM_GETITEMPOSITION: {
        auto* P = reinterpret_cast<POINT*>(L);
        if (!P || !ValidIndex(int(W)))
            return FALSE;
        const RECT B = Bounds(int(W));
        *P = POINT{B.left, B.top};
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* Info = reinterpret_cast<LVHITTESTINFO*>(L);
        if (!Info)
            return -1;
        Info->flags = HitTest(Info->pt, Info->iItem, AMsg == LVM_SUBITEMHITTEST ? &Info->iSubItem : nullptr);
        return Info->iItem;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(int(W));
        return ValidIndex(int(W));
    case LVM_SCROLL:
        ScrollBy(int(W), int(L));
        return TRUE;
    case LVM_REDRAWITEMS:
        for (int I = std::max(0, int(W)); I <= std::min(Count() - 1, int(L)); ++I)
            InvalidateItem(I);
        return TRUE;
    case LVM_UPDATE:
        InvalidateItem(int(W));
        return TRUE;
    case LVM_ARRANGE:
        InvalidateRect(FWnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETTOPINDEX:
        return TopIndex();
    case LVM_GETCOUNTPERPAGE: {
        if (Report())
            return WholeRows();
        if (View() == LVS_LIST)
            return CellsPerLine() * std::max(1, int(Client().right) / std::max(1, int(CellSize().cx)));
        return Count();
    }
    case LVM_GETORIGIN: {
        auto* P = reinterpret_cast<POINT*>(L);
        if (!P)
            return FALSE;
        *P = Report() || View() == LVS_LIST ? POINT{0, 0} : POINT{FScrollX, FScrollY};
        return TRUE;
    }
    case LVM_GETVIEWRECT: {
        auto* R = reinterpret_cast<RECT*>(L);
        if (!R)
            return FALSE;
        *R = RECT{-FScrollX, ViewTop() - FScrollY, -FScrollX + (Report() ? TotalColumnWidth() : int(Client().right)),
                  ViewTop() - FScrollY + ContentHeight()};
        return TRUE;
    }
    case LVM_GETITEMSPACING: {
        const SIZE Cell = CellSize();
        return MAKELONG(WORD(Cell.cx), WORD(Cell.cy));
    }
    case LVM_GETSTRINGWIDTHW: {
        const char* Text = reinterpret_cast<const char*>(L);
        if (!Text)
            return 0;
        return FMeasure.Width(Text);
    }
    case LVM_FINDITEMW:
        return L ? Find(int(W), *reinterpret_cast<const LVFINDINFOW*>(L)) : -1;
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: {
        auto Compare = reinterpret_cast<PFNLVCOMPARE>(L);
        if (!Compare || OwnerData())
            return FALSE;
        const LPARAM Data = LPARAM(W);
        if (AMsg == LVM_SORTITEMS) {
            // The comparer sees the items' data; copy them, the items move while sorting.
            std::vector<LPARAM> Params;
            Params.reserve(FItems.size());
            for (const TItem& Item : FItems)
                Params.push_back(Item.Param);
            Sort([&](int A, int B) { return Compare(Params[size_t(A)], Params[size_t(B)], Data) < 0; });
        } else {
            Sort([&](int A, int B) { return Compare(LPARAM(A), LPARAM(B), Data) < 0; });
        }
        return TRUE;
    }
    case LVM_INSERTCOLUMNW:
        return L ? InsertColumn(int(W), *reinterpret_cast<const LVCOLUMNW*>(L)) : -1;
    case LVM_DELETECOLUMN:
        if (int(W) < 0 || int(W) >= int(FColumns.size()))
            return FALSE;
        FColumns.erase(FColumns.begin() + int(W));
        for (TItem& Item : FItems)
            if (int(W) >= 1 && int(W) - 1 < int(Item.Sub.size()))
                Item.Sub.erase(Item.Sub.begin() + int(W) - 1);
        if (FHeader)
            SendMessage(FHeader, HDM_DELETEITEM, W, 0);
        LayoutChanged();
        return TRUE;
    case LVM_GETCOLUMNW: {
        auto* Column = reinterpret_cast<LVCOLUMNW*>(L);
        if (!Column || int(W) < 0 || int(W) >= int(FColumns.size()))
            return FALSE;
        const TColumn& C = FColumns[size_t(W)];
        if (Column->mask & LVCF_FMT)
            Column->fmt = C.Format;
        if (Column->mask & LVCF_WIDTH)
            Column->cx = C.Width;
        if (Column->mask & LVCF_TEXT)
            CopyTextOut(C.Text, Column->pszText, Column->cchTextMax);
        if (Column->mask & LVCF_IMAGE)
            Column->iImage = C.Image;
        if (Column->mask & LVCF_SUBITEM)
            Column->iSubItem = C.SubItem;
        if (Column->mask & LVCF_ORDER)
            Column->iOrder = int(W);
        return TRUE;
    }
    case LVM_SETCOLUMNW: {
        const auto* Column = reinterpret_cast<const LVCOLUMNW*>(L);
        if (!Column || int(W) < 0 || int(W) >= int(FColumns.size()))
            return FALSE;
        TColumn& C = FColumns[size_t(W)];
        if (Column->mask & LVCF_FMT)
            C.Format = Column->fmt;
        if (Column->mask & LVCF_WIDTH)
            C.Width = std::max(0, Column->cx);
        if (Column->mask & LVCF_TEXT)
            C.Text = Column->pszText ? Column->pszText : "";
        if (Column->mask & LVCF_IMAGE)
            C.Image = Column->iImage;
        SyncHeaderItem(int(W), false);
        LayoutChanged();
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        if (Report())
            return int(W) >= 0 && int(W) < int(FColumns.size()) ? FColumns[size_t(W)].Width : 0;
        return View() == LVS_LIST ? CellSize().cx : 0;
    case LVM_SETCOLUMNWIDTH:
        return SetColumnWidth(int(W), int(int16_t(LOWORD(L))));
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(FHeader);
    case LVM_GETIMAGELIST:
        return W < 3 ? reinterpret_cast<LRESULT>(FImages[W]) : 0;
    case LVM_SETIMAGELIST: {
        if (W >= 3)
            return 0;
        const HIMAGELIST Old = FImages[W];
        FImages[W] = reinterpret_cast<HIMAGELIST>(L);
        if (W == LVSIL_SMALL && FHeader)
            SendMessage(FHeader, HDM_SETIMAGELIST, 0, L);
        ComputeMetrics();
        LayoutChanged();
        return reinterpret_cast<LRESULT>(Old);
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD Old = FExStyle;
        const DWORD Mask = W ? DWORD(W) : 0xFFFFFFFFu;
        FExStyle = (FExStyle & ~Mask) | (DWORD(L) & Mask);
        if ((FExStyle & LVS_EX_CHECKBOXES) && !(Old & LVS_EX_CHECKBOXES))
            for (TItem& Item : FItems)
                if (!(Item.State & LVIS_STATEIMAGEMASK))
                    Item.State |= 1u << 12;
        LayoutChanged();
        return LRESULT(Old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return LRESULT(FExStyle);
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
        COLORREF& Slot = AMsg == LVM_SETBKCOLOR ? FBkColor : (AMsg == LVM_SETTEXTCOLOR ? FTextColor : FTextBkColor);
        Slot = COLORREF(L) == gdi::CLR_NONE || COLORREF(L) == gdi::CLR_DEFAULT ? DefaultColor : COLORREF(L);
        InvalidateRect(FWnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETBKCOLOR:
        return LRESULT(BkColor());
    case LVM_GETTEXTCOLOR:
        return LRESULT(TextColor());
    case LVM_GETTEXTBKCOLOR:
        return LRESULT(FTextBkColor != DefaultColor ? FTextBkColor : BkColor());
    case LVM_ENABLEGROUPVIEW: {
        const bool Was = FGroupView;
        FGroupView = W != 0;
        if (!FGroupView)
            FScrollY = FScrollY / FRowHeight * FRowHeight;
        LayoutChanged();
        return Was == FGroupView ? 0 : 1;
    }
    case LVM_ISGROUPVIEWENABLED:
        return FGroupView;
    default:
        return DefWindowProc(FWnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    RegisterListViewClass();
}

const rtl::TUnitRegistration Registration("ListViewControl", {}, InitializeUnit, nullptr);

} // namespace

RTL_KEEP_UNIT;

LRESULT ListViewWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    return Lists().Dispatch(Wnd, AMsg, W, L);
}

void RegisterListViewClass() {
    RegisterHeaderClass();
    detail::RegisterControlClass(ListViewClassName, ListViewWndProc, CS_DBLCLKS);
}

TListViewWork GetListViewWork(HWND Wnd) {
    TListWindow* List = Lists().Find(Wnd);
    return List ? List->Work : TListViewWork();
}

void ResetListViewWork(HWND Wnd) {
    if (TListWindow* List = Lists().Find(Wnd))
        List->Work = TListViewWork();
}

} // namespace vcl
