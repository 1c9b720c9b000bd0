// platform/vcl/ListViewControl.cpp
// The "SysListView32" window class: the four views' layout, scrolling, input and the window's
// messages; its items live in ListViewControlItems.cpp, its painting in ListViewControlPaint.cpp.
#include "platform/vcl/ListViewControl.h"
#include "platform/vcl/ListViewControlWindow.h"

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
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace vcl {

using namespace win;

namespace listview {

// Function-local static registry, built on the first call; ListViewWndProc dispatches every
// message through it and the work-counter accessors at the end of the file look windows up in it.
TViewStates<TListWindow>& Lists() {
    static TViewStates<TListWindow> States;
    return States;
}

TListWindow::TListWindow(HWND Wnd) : TViewState(Wnd) {
    // Runs the whole font path once at construction, so the font height and row height are set
    // before any WM_SETFONT arrives.
    SetFont(nullptr);
}

// --- layout -------------------------------------------------------------------------------------

void TListWindow::SetFont(HFONT AFont) {
    // A new font makes every cached width stale: -1 marks an item as unmeasured, and a zero widest
    // width makes ListColumnWidth remeasure all items. ComputeMetrics then rebuilds the row height
    // from the new font height.
    FFont = AFont;
    FFontHeight = FMeasure.SetFont(AFont);
    for (TItem& Item : FItems)
        Item.TextWidth = -1;
    FMaxTextWidth = 0;
    ComputeMetrics();
}

SIZE TListWindow::ImageSize(WPARAM AList) const {
    int W = 0, H = 0;
    // FImages has three slots, as the bound here shows. An index out of range or an empty slot
    // yields 0x0, so the layout arithmetic still works with no image lists set.
    if (AList < 3 && FImages[AList])
        gdi::ImageList_GetIconSize(FImages[AList], &W, &H);
    return SIZE{W, H};
}

void TListWindow::ComputeMetrics() {
    // Rows fit either the font plus 4 pixels or the small icon plus 1, whichever is larger. For
    // example, a 13-pixel font with 16-pixel icons gives max(17, 17) = 17.
    FRowHeight = std::max(FFontHeight + 4, int(ImageSize(LVSIL_SMALL).cy) + 1);
}

RECT TListWindow::Client() const {
    RECT R;
    GetClientRect(FWnd, &R);
    return R;
}

int TListWindow::HeaderHeight() const {
    // Only the report view without LVS_NOCOLUMNHEADER has a header, sized as font height plus 8
    // (13 gives 21). Zero elsewhere is what makes PlaceHeader hide it.
    return Report() && !(Style() & LVS_NOCOLUMNHEADER) ? FFontHeight + 8 : 0;
}

int TListWindow::TotalColumnWidth() const {
    int Sum = 0;
    for (const TColumn& C : FColumns)
        Sum += C.Width;
    return Sum;
}

// Sums the widths of the columns before AColumn. An index past the end stops at the last column
// and so yields the total width. With widths 100, 80 and 60, ColumnLeft(2) is 180 and
// ColumnLeft(5) is 240.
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
    // Static texts are measured once and cached in the item. Both paths raise FMaxTextWidth, which
    // in this file only grows until SetFont resets it to zero.
    TItem& Item = FItems[size_t(AIndex)];
    if (Item.TextWidth < 0) {
        Item.TextWidth = FMeasure.Width(Item.Text);
        FMaxTextWidth = std::max(FMaxTextWidth, Item.TextWidth);
    }
    return Item.TextWidth;
}

int TListWindow::ListColumnWidth() {
    // A zero widest width means nothing has been measured since the last reset, so every item is
    // measured once to seed it.
    if (FMaxTextWidth == 0)
        for (int I = 0; I < Count(); ++I)
            TextWidth(I);
    // The list column holds the state icon, the small icon, a 2-pixel gap, the widest text and an
    // 8-pixel margin. No state icon, 16-pixel icons and 60-pixel text give 86.
    return StateIconWidth() + int(ImageSize(LVSIL_SMALL).cx) + 2 + FMaxTextWidth + 8;
}

SIZE TListWindow::CellSize() {
    // The icon view uses a fixed cell width, with height for the large icon, 6 pixels and two text
    // lines. The small-icon and list views share the list column width and row height. The report
    // cell is a row spanning all columns.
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
    // The list view counts rows down the client height, the icon views count cells across the
    // width; both guard against zero-sized cells and never return less than 1. A 200-pixel client
    // with 17-pixel rows holds 11.
    if (View() == LVS_LIST)
        return std::max(1, int(Client().bottom) / std::max(1, int(Cell.cy)));
    return std::max(1, int(Client().right) / std::max(1, int(Cell.cx)));
}

int TListWindow::ContentHeight() {
    // The report view stacks rows. The list view scrolls sideways, so its height is just the
    // client height. The icon views round lines up: 25 items at 4 per line need 7 lines.
    if (Report())
        return Count() * FRowHeight;
    if (View() == LVS_LIST)
        return int(Client().bottom);
    const int Lines = (Count() + CellsPerLine() - 1) / CellsPerLine();
    return Lines * int(CellSize().cy);
}

// Returns the cell in client coordinates with the scroll offsets already subtracted; report rows
// start below the header at ViewTop.
RECT TListWindow::Bounds(int AIndex) {
    if (Report()) {
        const int Top = ViewTop() + AIndex * FRowHeight - FScrollY;
        return RECT{-FScrollX, Top, -FScrollX + TotalColumnWidth(), Top + FRowHeight};
    }
    const SIZE Cell = CellSize();
    const int PerLine = CellsPerLine();
    int Col, Row;
    // The list view fills columns top to bottom, the icon views fill rows left to right. With 11
    // rows per column, index 25 in the list view lands in column 2, row 3.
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
    // The icon view centres the large icon horizontally, 2 pixels below the cell top. The other
    // views place the small icon after a 2-pixel margin, the state icon and Indent small-icon
    // widths, spanning the row height.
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
    // Under a large icon the label is centred, its width the text plus 4, capped at the cell
    // width, running to the cell bottom.
    if (View() == LVS_ICON) {
        const int Width = std::min(int(B.right - B.left), TextWidth(AIndex) + 4);
        const int Left = B.left + (B.right - B.left - Width) / 2;
        return RECT{Left, I.bottom + 2, Left + Width, B.bottom};
    }
    // In the report view the label runs from the icon to the left edge of column 1. With a single
    // column that edge is the total width; the max keeps the rect from being inverted.
    if (Report())
        return RECT{I.right + 2, B.top, std::max(I.right + 2, -FScrollX + ColumnLeft(1)), B.bottom};
    // The small-icon and list labels end after the text plus 4 pixels, never past the cell's right
    // edge.
    return RECT{I.right + 2, B.top, std::min(int(B.right), int(I.right) + 2 + TextWidth(AIndex) + 4), B.bottom};
}

RECT TListWindow::SelectBounds(int AIndex) {
    // Full-row select in the report view selects the whole row; otherwise the selection is the
    // union of the icon and the label.
    if (Report() && HasEx(LVS_EX_FULLROWSELECT))
        return Bounds(AIndex);
    const RECT I = IconRect(AIndex), L = LabelRect(AIndex);
    return RECT{std::min(I.left, L.left), std::min(I.top, L.top), std::max(I.right, L.right),
                std::max(I.bottom, L.bottom)};
}

// The span of column ASub within the row. Callers in this file keep ASub below the column count.
RECT TListWindow::SubItemRect(int AIndex, int ASub) {
    const RECT B = Bounds(AIndex);
    const int Left = B.left + ColumnLeft(ASub);
    return RECT{Left, B.top, Left + FColumns[size_t(ASub)].Width, B.bottom};
}

RECT TListWindow::SubItemIconRect(int AIndex, int ASub) {
    const RECT Cell = SubItemRect(AIndex, ASub);
    // The icon slot is only as wide as a small icon when LVS_EX_SUBITEMIMAGES is set; otherwise it
    // is empty at the cell's left edge. Both edges are clamped to the cell's right edge so narrow
    // columns don't spill.
    const int Width = HasEx(LVS_EX_SUBITEMIMAGES) ? int(ImageSize(LVSIL_SMALL).cx) : 0;
    const int Left = std::min(int(Cell.right), int(Cell.left) + (Width ? 2 : 0));
    return RECT{Left, Cell.top, std::min(int(Cell.right), Left + Width), Cell.bottom};
}

RECT TListWindow::SubItemLabelRect(int AIndex, int ASub) {
    RECT Cell = SubItemRect(AIndex, ASub);
    // The text starts 2 pixels past the sub-item image only when ShownSubImage reports one, and
    // never beyond the cell's right edge.
    if (ShownSubImage(AIndex, ASub) >= 0)
        Cell.left = std::min(Cell.right, SubItemIconRect(AIndex, ASub).right + 2);
    return Cell;
}

void TListWindow::VisibleRange(int ATop, int ABottom, int& AFirst, int& ALast) {
    // The outputs form an inclusive index range. An empty list gives 0..-1, so callers' loops run
    // zero times.
    AFirst = 0;
    ALast = -1;
    if (Count() == 0)
        return;
    if (Report()) {
        // Client y values become content y values by removing the header and adding the scroll.
        // With header 21, scroll 34, rows of 17 and span 21..200: Y0 = 34 gives first 2, and Y1 =
        // 213 gives last (212) / 17 = 12.
        const int Y0 = std::max(ATop, ViewTop()) - ViewTop() + FScrollY;
        const int Y1 = ABottom - ViewTop() + FScrollY;
        AFirst = std::clamp(Y0 / FRowHeight, 0, Count());
        ALast = std::min(Count() - 1, (Y1 - 1) / FRowHeight);
        return;
    }
    const SIZE Cell = CellSize();
    const int PerLine = CellsPerLine();
    if (View() == LVS_LIST) {
        // The list view ignores the vertical span and takes the columns visible across the client,
        // plus two more to cover partly shown columns.
        const int FirstCol = FScrollX / std::max(1, int(Cell.cx));
        const int Cols = int(Client().right) / std::max(1, int(Cell.cx)) + 2;
        AFirst = std::min(Count(), FirstCol * PerLine);
        ALast = std::min(Count() - 1, (FirstCol + Cols) * PerLine - 1);
        return;
    }
    // The icon views convert the pixel span into lines and take every item on those lines.
    const int FirstLine = std::max(0, (ATop + FScrollY) / std::max(1, int(Cell.cy)));
    const int LastLine = (ABottom + FScrollY - 1) / std::max(1, int(Cell.cy));
    AFirst = std::min(Count(), FirstLine * PerLine);
    ALast = std::min(Count() - 1, (LastLine + 1) * PerLine - 1);
}

// The first item shown below the header, or 0 when the list is empty.
int TListWindow::TopIndex() {
    int First, Last;
    VisibleRange(ViewTop(), int(Client().bottom), First, Last);
    return Count() ? First : 0;
}

void TListWindow::LayoutChanged() {
    // While redraw is off nothing is updated; turning WM_SETREDRAW back on does the full update
    // instead.
    if (!FRedraw)
        return;
    UpdateScrollBars();
    InvalidateRect(FWnd, nullptr, TRUE);
}

void TListWindow::UpdateScrollBars() {
    // FUpdatingBars blocks re-entry, because setting scroll bars may resize the client and the
    // WM_SIZE handler would start the layout again.
    if (FUpdatingBars || !FRedraw)
        return;
    FUpdatingBars = true;
    // Counts updates for GetListViewWork; ResetListViewWork zeroes it.
    ++Work.ScrollInfoUpdates;
    const RECT C = Client();
    // Keep the scroll position inside the content that is left.
    const int MaxY = std::max(0, ContentHeight() - ViewHeight());
    // A report without groups scrolls in whole rows. Its limit is the rows that don't fit, times
    // the row height: 50 items with 10 whole rows of 17 pixels give at most 680.
    if (Report() && !FGroupView)
        FScrollY = std::clamp(FScrollY, 0, std::max(0, Count() - WholeRows()) * FRowHeight);
    else if (View() != LVS_LIST)
        FScrollY = std::clamp(FScrollY, 0, MaxY);
    // With LVS_NOSCROLL the bars and horizontal positions are left alone, though the vertical
    // clamp above still applies.
    if (!(Style() & LVS_NOSCROLL)) {
        if (Report()) {
            // A grouped report's bar is in pixels; a plain report's bar is in rows, with range
            // Count - 1, page WholeRows and position as a row index. The horizontal bar is in
            // pixels across the column widths.
            if (FGroupView)
                SetViewScrollBar(FWnd, SB_VERT, ContentHeight() - 1, ViewHeight(), FScrollY);
            else
                SetViewScrollBar(FWnd, SB_VERT, Count() - 1, WholeRows(), FScrollY / FRowHeight);
            FScrollX = std::clamp(FScrollX, 0, std::max(0, TotalColumnWidth() - int(C.right)));
            SetViewScrollBar(FWnd, SB_HORZ, TotalColumnWidth() - 1, C.right, FScrollX);
        } else if (View() == LVS_LIST) {
            // The list view scrolls in whole columns. FScrollX is snapped to a column boundary and
            // clamped so the last page of columns fills the client. With 25 items, 11 per column
            // and 86-pixel columns in a 200-pixel client there are 3 columns, 2 whole ones show,
            // so FScrollX is at most 86.
            const int ColWidth = std::max(1, int(CellSize().cx));
            const int Cols = (Count() + CellsPerLine() - 1) / CellsPerLine();
            const int Whole = std::max(1, int(C.right) / ColWidth);
            FScrollX = std::clamp(FScrollX / ColWidth, 0, std::max(0, Cols - Whole)) * ColWidth;
            SetViewScrollBar(FWnd, SB_VERT, 0, 0, 0);
            SetViewScrollBar(FWnd, SB_HORZ, Cols - 1, Whole, FScrollX / ColWidth);
        } else {
            // The icon views never scroll sideways.
            FScrollX = 0;
            SetViewScrollBar(FWnd, SB_HORZ, 0, 0, 0);
            SetViewScrollBar(FWnd, SB_VERT, ContentHeight() - 1, ViewHeight(), FScrollY);
        }
    }
    // Done last, since both the client width and FScrollX may have changed above.
    PlaceHeader();
    FUpdatingBars = false;
}

void TListWindow::PlaceHeader() {
    if (!FHeader)
        return;
    const RECT C = Client();
    const bool Shown = HeaderHeight() > 0;
    // The header is shifted left by the horizontal scroll and widened by the same amount, so its
    // items stay over their columns.
    SetWindowPos(FHeader, nullptr, -FScrollX, 0, C.right + FScrollX, HeaderHeight(),
                 SWP_NOZORDER | SWP_NOACTIVATE | (Shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TListWindow::SyncHeaderItem(int AColumn, bool AInsert) {
    if (!FHeader)
        return;
    // Copies one column into the header, inserting a new item or updating the one at AColumn.
    const TColumn& C = FColumns[size_t(AColumn)];
    HDITEMW Item;
    Item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
    Item.cxy = C.Width;
    Item.pszText = const_cast<char*>(C.Text.c_str());
    // Only the justification bits carry over, plus the string flag and HDF_IMAGE when the column
    // has LVCFMT_IMAGE.
    Item.fmt = (C.Format & LVCFMT_JUSTIFYMASK) | HDF_STRING | ((C.Format & LVCFMT_IMAGE) ? HDF_IMAGE : 0);
    Item.iImage = C.Image;
    // pszText points into the column's own string, which the synchronous SendMessage uses before
    // returning.
    SendMessage(FHeader, AInsert ? HDM_INSERTITEMW : HDM_SETITEMW, WPARAM(AColumn), reinterpret_cast<LPARAM>(&Item));
}

// --- scrolling ----------------------------------------------------------------------------------

void TListWindow::ScrollToPixels(int AX, int AY) {
    const int OldX = FScrollX, OldY = FScrollY;
    // Only negative positions are clamped here; UpdateScrollBars applies the upper limits. The
    // repaint follows only if the clamped position actually moved.
    FScrollX = std::max(0, AX);
    FScrollY = std::max(0, AY);
    UpdateScrollBars();
    if (FScrollX != OldX || FScrollY != OldY)
        InvalidateRect(FWnd, nullptr, TRUE);
}

// LVM_SCROLL: pixels, rounded to the view's units.
void TListWindow::ScrollBy(int ADx, int ADy) {
    if (Report()) {
        // A report without groups rounds to whole rows: 25 pixels with 17-pixel rows rounds 1.47
        // to one row, so 17. The list view rounds to whole columns and ignores ADy; the icon views
        // ignore ADx.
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
    // The end-of-scroll notice carries no new position, so it is ignored.
    if (LOWORD(W) == SB_ENDSCROLL)
        return;
    if (AVertical) {
        // A plain report hands ScrollRequestTarget row units (position, page, count) and converts
        // the answer back to pixels. The other vertical cases pass pixels with a line step of one
        // row or cell; the list view has no vertical scrolling.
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
    // Horizontally the list view works in whole columns. The report view works in pixels with an
    // 8-pixel line. The icon views have no horizontal scrolling.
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
    // The vertical views scroll just far enough to put the item below the header or above the
    // client bottom. A plain report rounds a downward step up to whole rows: 5 pixels with
    // 17-pixel rows becomes 17.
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
        // The list view scrolls left by the overshoot, or right by enough whole columns: a
        // 30-pixel overshoot with 86-pixel columns moves one column.
        if (B.left < 0)
            ScrollToPixels(FScrollX + B.left, 0);
        else if (B.right > C.right)
            ScrollToPixels(FScrollX + int(CellSize().cx) * ((B.right - C.right + CellSize().cx - 1) / CellSize().cx), 0);
    }
}

void TListWindow::InvalidateItem(int AIndex) {
    // Does nothing for a bad index or while redraw is off. Report rows are invalidated across the
    // whole client width, not only across their columns.
    if (!ValidIndex(AIndex) || !FRedraw)
        return;
    RECT B = Bounds(AIndex);
    if (Report()) {
        B.left = 0;
        B.right = Client().right;
    }
    InvalidateRect(FWnd, &B, TRUE);
}
// --- input --------------------------------------------------------------------------------------

UINT TListWindow::HitTest(POINT P, int& AItem, int* ASub) {
    // A point above the header or outside the client returns only position flags and no item.
    // Otherwise only the items in a one-pixel-tall visible range are tested.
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
        // ASub ends as the column whose span holds the point, or stays 0 when the point is past
        // every column.
        if (ASub && Report()) {
            for (int S = 0; S < int(FColumns.size()); ++S) {
                const RECT Cell = SubItemRect(I, S);
                if (P.x >= Cell.left && P.x < Cell.right)
                    *ASub = S;
            }
        }
        const RECT Icon = IconRect(I), Label = LabelRect(I);
        // Tests run in order. With checkboxes outside the icon view, the strip from 2 pixels into
        // the cell up to the icon is the state icon. Next come the icon and the label; under
        // full-row select, any other point in the row counts as the label.
        if (HasEx(LVS_EX_CHECKBOXES) && View() != LVS_ICON && P.x >= B.left + 2 && P.x < Icon.left)
            return LVHT_ONITEMSTATEICON;
        if (P.x >= Icon.left && P.x < Icon.right && P.y >= Icon.top && P.y < Icon.bottom)
            return LVHT_ONITEMICON;
        if (P.x >= Label.left && P.x < Label.right && P.y >= Label.top && P.y < Label.bottom)
            return LVHT_ONITEMLABEL;
        if (Report() && HasEx(LVS_EX_FULLROWSELECT))
            return LVHT_ONITEMLABEL;
        // A report row hit outside its parts still gives the item index with LVHT_NOWHERE; the
        // other views report no item.
        AItem = Report() ? I : -1;
        return LVHT_NOWHERE;
    }
    return LVHT_NOWHERE;
}

void TListWindow::MouseDown(int X, int Y, bool ADouble) {
    // Focus is taken first, and it notifies the parent. The parent may destroy the window in
    // response, so nothing continues unless it is still alive.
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
        // A double click on a checkbox only toggles it again; any other double click sends
        // NM_DBLCLK, then LVN_ITEMACTIVATE if the window survived and the click was on an item.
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
    // Records the press so WM_LBUTTONUP can send NM_CLICK with the item pressed here.
    FPressed = true;
    FPressedItem = (Hit & LVHT_ONITEM) ? Item : -1;
    if (Hit == LVHT_ONITEMSTATEICON && HasEx(LVS_EX_CHECKBOXES)) {
        ToggleCheck(Item);
        return;
    }
    const bool Multi = !(Style() & LVS_SINGLESEL);
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0, Shift = GetKeyState(VK_SHIFT) < 0;
    // A click on empty space clears the selection unless Ctrl or Shift is held.
    if (!(Hit & LVHT_ONITEM)) {
        if (!Ctrl && !Shift)
            SelectOnly(-1);
        return;
    }
    // Shift extends from the mark. Ctrl toggles only this item's selection, moves the mark to it
    // and focuses it. A plain click selects only this item.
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
    // The parent hears of the key first and may destroy the window, hence the Alive check.
    NotifyParent(FWnd, N.hdr, LVN_KEYDOWN);
    if (!Alive() || Count() == 0)
        return;
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0, Shift = GetKeyState(VK_SHIFT) < 0;
    const bool Multi = !(Style() & LVS_SINGLESEL);
    const int Focus = FFocus;
    // Page size is the whole rows in the report view, cells per line elsewhere.
    int Page = Report() ? WholeRows() : CellsPerLine();
    const int Top = TopIndex();
    int Target = -1;
    switch (AKey) {
    // The icon views move a whole line for up and down; the others move one item. With no focus,
    // up and down go to the first item.
    case VK_UP: Target = Focus < 0 ? 0 : Focus - (View() == LVS_ICON || View() == LVS_SMALLICON ? CellsPerLine() : 1); break;
    case VK_DOWN: Target = Focus < 0 ? 0 : Focus + (View() == LVS_ICON || View() == LVS_SMALLICON ? CellsPerLine() : 1); break;
    // In the list view, left and right jump one column of items. In the icon views they move one
    // item. In the report view they scroll 8 pixels sideways.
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
    // Page Down goes to the last fully shown item first, then pages on. With top 10 and page 10
    // the bottom is 19: focus 12 goes to 19, and focus 19 goes to 28.
    case VK_NEXT: {
        Page = std::max(1, Page);
        const int Bottom = Top + Page - 1;
        Target = Focus < Bottom ? Bottom : Focus + Page - 1;
        break;
    }
    // Page Up mirrors Page Down: it goes to the top item first, then back a page less one.
    case VK_PRIOR: Target = Focus > Top ? Top : Focus - (Page - 1); break;
    case VK_SPACE:
        if (ValidIndex(Focus)) {
            // Space toggles the checkbox when there are checkboxes. Otherwise Ctrl+Space toggles
            // selection in multi-select, and plain Space selects the focused item alone.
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
        // The parent may destroy the window during NM_RETURN, so LVN_ITEMACTIVATE is only sent
        // afterwards if the window is still alive.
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
    // A negative target from Up, Page Up or Left clamps to the first item; from the other keys it
    // means there is nothing to move to.
    if (Target < 0 && AKey != VK_UP && AKey != VK_PRIOR && AKey != VK_LEFT)
        return;
    Target = std::clamp(Target, 0, Count() - 1);
    if (Multi && Shift && ValidIndex(FMark)) {
        // The anchor is saved and put back, so repeated Shift moves keep extending from the same
        // mark whatever SelectRange does to it.
        const int Mark = FMark;
        SelectRange(Mark, Target);
        FMark = Mark;
    } else {
        SelectOnly(Target);
    }
}

void TListWindow::CharTyped(char32_t AChar) {
    // Control characters are ignored. So is a space when checkboxes are on, since KeyDown has
    // already toggled the check.
    if (AChar < 0x20 || (AChar == U' ' && HasEx(LVS_EX_CHECKBOXES)))
        return;
    // The text callback checks Alive and the index again on each call, because fetching an item's
    // text may ask the parent, which can change or destroy the list.
    const int Found = FTypeAhead.Find(AChar, FFocus, Count(), [this](int I) {
        return Alive() && ValidIndex(I) ? SubText(I, 0) : std::string();
    });
    if (Found >= 0 && Alive() && ValidIndex(Found))
        SelectOnly(Found);
}

LRESULT TListWindow::HeaderNotice(NMHDR* AHeader) {
    const UINT Code = AHeader->code;
    // Header custom draw is answered with default drawing and not forwarded.
    if (Code == NM_CUSTOMDRAW)
        return CDRF_DODEFAULT;
    auto* N = reinterpret_cast<NMHEADERW*>(AHeader);
    const HWND Parent = GetParent(FWnd);
    // Forwards the header's notice unchanged to the list's parent, under the header's own id; with
    // no parent the answer is 0.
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
    // After the parent has seen the raw notice, a header click becomes LVN_COLUMNCLICK unless
    // LVS_NOSORTHEADER is set. A divider double-click autosizes the column only if the parent
    // answered 0.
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
// --- messages -----------------------------------------------------------------------------------

LRESULT TListWindow::Handle(UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_CREATE: {
        // Registered again here, so creation works even if the class was never registered through
        // RegisterListViewClass.
        RegisterHeaderClass();
        // The header is the first child in every view; only the report view shows it.
        FHeader = CreateWindowEx(0, HeaderClassName, "", WS_CHILD | HDS_BUTTONS | HDS_HORZ | HDS_FULLDRAG, 0, 0, 0, 0,
                                 FWnd, nullptr, nullptr, nullptr);
        SendMessage(FHeader, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), 0);
        LayoutChanged();
        return DefWindowProc(FWnd, AMsg, W, L);
    }
    case WM_NCDESTROY:
        // Releases capture only if this window holds it, so capture isn't left on a window being
        // destroyed.
        if (GetCapture() == FWnd)
            ReleaseCapture();
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_SETFONT:
        // The header gets the same font and the same redraw flag in lParam.
        SetFont(reinterpret_cast<HFONT>(W));
        if (FHeader)
            SendMessage(FHeader, WM_SETFONT, W, L);
        LayoutChanged();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont);
    case WM_SIZE:
        // A resize caused by setting the scroll bars is skipped, to avoid re-entering the layout.
        if (!FUpdatingBars)
            LayoutChanged();
        return 0;
    case WM_STYLECHANGED:
        // Scroll offsets are reset because each view measures scrolling in different units.
        FScrollX = FScrollY = 0;
        LayoutChanged();
        return 0;
    case WM_SETREDRAW:
        // The default handling runs first. Turning redraw back on then catches up with the bars
        // and the painting skipped while it was off.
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
        // Selected items and the focused item are repainted because their look follows focus. The
        // loop is skipped entirely when nothing is selected.
        FFocused = AMsg == WM_SETFOCUS;
        for (int I = 0; I < Count() && FSelectedCount > 0; ++I)
            if (FItems[size_t(I)].State & LVIS_SELECTED)
                InvalidateItem(I);
        InvalidateItem(FFocus);
        NotifyParent(FWnd, FFocused ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        // Asks a dialog to pass arrow keys and characters to the list instead of using them for
        // navigation.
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
        // NM_CLICK only follows a press that began in this control. It carries the pressed item
        // and the point where the button was released.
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
        // HitTest also sets N.iItem, -1 when the point is not on an item. A zero answer from the
        // parent passes the release on to default handling, if the window still exists.
        HitTest(POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)}, N.iItem);
        N.ptAction = POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)};
        if (NotifyParent(FWnd, N.hdr, NM_RCLICK) == 0 && Alive())
            return DefWindowProc(FWnd, AMsg, W, L);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // Partial wheel deltas add up until a whole notch is reached, and the remainder is kept:
        // two deltas of 60 make one notch. A positive delta scrolls up or left, one column per
        // notch in the list view or three rows or lines per notch otherwise.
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
        // Returns 1 to mark the background erase as handled, which leaves all drawing to
        // PaintMessage.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintMessage(AMsg, W);

    case LVM_GETITEMCOUNT:
        return Count();
    case LVM_SETITEMCOUNT:
        // Owner-data lists take the count as their virtual size. Other lists only reserve storage,
        // with negative counts taken as 0 and capped at 1 << 24 items.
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
        // The text is copied into the caller's buffer within cchTextMax, and the length of what
        // landed there is returned.
        CopyTextOut(Text, Item->pszText, Item->cchTextMax);
        return Item->pszText ? LRESULT(std::strlen(Item->pszText)) : 0;
    }
    case LVM_SETITEMTEXTW: {
        auto* Item = reinterpret_cast<LVITEMW*>(L);
        if (!Item)
            return FALSE;
        // Works on a copy with a text-only mask and the index from wParam, so the caller's other
        // fields are ignored.
        LVITEMW Text = *Item;
        Text.mask = LVIF_TEXT;
        Text.iItem = int(W);
        return SetItem(Text);
    }
    case LVM_SETITEMSTATE: {
        const auto* Item = reinterpret_cast<const LVITEMW*>(L);
        if (!Item)
            return FALSE;
        // Index -1 applies the change to every item.
        if (int(W) == -1)
            return ChangeAll(Item->state, Item->stateMask);
        if (!ValidIndex(int(W)))
            return FALSE;
        const UINT Old = FItems[size_t(W)].State;
        // Only bits in stateMask change: old 0x3, mask 0x2 and state 0 give 0x1. An unchanged
        // state returns TRUE without calling ChangeState.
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
        // The new mark is stored unchecked and the previous one is returned.
        const int Old = FMark;
        FMark = int(L);
        return Old;
    }
    case LVM_GETITEMRECT: {
        auto* R = reinterpret_cast<RECT*>(L);
        if (!R || !ValidIndex(int(W)))
            return FALSE;
        // The rect's left field carries the LVIR_ code on input and is overwritten with the
        // result.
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
        // In the report view only, the sub-item comes in the rect's top field and the code in its
        // left field. Sub-item 0 is allowed even with no columns.
        if (!R || !ValidIndex(int(W)) || !Report() || R->top < 0 || R->top >= std::max(1, int(FColumns.size())))
            return FALSE;
        const int Sub = R->top, Code = R->left;
        // Sub-item 0 uses the item's own rects. Any code other than icon or label is treated as
        // bounds.
        if (Sub == 0)
            *R = Code == LVIR_BOUNDS ? Bounds(int(W)) : (Code == LVIR_ICON ? IconRect(int(W)) : LabelRect(int(W)));
        else if (Code == LVIR_ICON)
            *R = SubItemIconRect(int(W), Sub);
        else if (Code == LVIR_LABEL)
            *R = SubItemLabelRect(int(W), Sub);
        else
            *R = SubItemRect(int(W), Sub);
        // TRUE unless the window went away during the call.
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
        // Both messages return the item index; only LVM_SUBITEMHITTEST fills iSubItem.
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
        // The range is clamped to existing items.
        for (int I = std::max(0, int(W)); I <= std::min(Count() - 1, int(L)); ++I)
            InvalidateItem(I);
        return TRUE;
    case LVM_UPDATE:
        InvalidateItem(int(W));
        return TRUE;
    case LVM_ARRANGE:
        // Positions follow from the index, so arranging is just a repaint.
        InvalidateRect(FWnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETTOPINDEX:
        return TopIndex();
    case LVM_GETCOUNTPERPAGE: {
        // The report view counts whole rows. The list view counts rows per column times whole
        // columns. The icon views report every item.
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
        // Cell width in the low word, cell height in the high word.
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
        // Owner-data lists can't be sorted.
        if (!Compare || OwnerData())
            return FALSE;
        const LPARAM Data = LPARAM(W);
        if (AMsg == LVM_SORTITEMS) {
            // The comparer sees the items' data; copy them, the items move while sorting.
            std::vector<LPARAM> Params;
            Params.reserve(FItems.size());
            for (const TItem& Item : FItems)
                Params.push_back(Item.Param);
            // A negative comparator result puts A first. LVM_SORTITEMS compares the items' lParam
            // values; LVM_SORTITEMSEX compares their indices.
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
        // Sub-item texts are stored from column 1 on, so column W's text sits at Sub[W - 1];
        // column 0 has none to erase.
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
        // Negative widths become 0, and a null text becomes an empty string. The header item is
        // synced whatever the mask held.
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
        // Outside the report view only the list view has a column width: its cell width.
        return View() == LVS_LIST ? CellSize().cx : 0;
    case LVM_SETCOLUMNWIDTH:
        // The width comes from the signed low word, so negative LVSCW_ codes such as
        // LVSCW_AUTOSIZE (-1) survive.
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
        // The small image list also serves the header, and it sets the row height, hence
        // ComputeMetrics. The previous list is returned.
        if (W == LVSIL_SMALL && FHeader)
            SendMessage(FHeader, HDM_SETIMAGELIST, 0, L);
        ComputeMetrics();
        LayoutChanged();
        return reinterpret_cast<LRESULT>(Old);
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD Old = FExStyle;
        // A zero mask means every bit.
        const DWORD Mask = W ? DWORD(W) : 0xFFFFFFFFu;
        FExStyle = (FExStyle & ~Mask) | (DWORD(L) & Mask);
        // Turning checkboxes on gives each item that has no state image the state image index 1 in
        // bits 12 to 15.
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
        // CLR_NONE and CLR_DEFAULT are both stored as DefaultColor.
        Slot = COLORREF(L) == gdi::CLR_NONE || COLORREF(L) == gdi::CLR_DEFAULT ? DefaultColor : COLORREF(L);
        InvalidateRect(FWnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETBKCOLOR:
        return LRESULT(BkColor());
    case LVM_GETTEXTCOLOR:
        return LRESULT(TextColor());
    case LVM_GETTEXTBKCOLOR:
        // A default text background falls back to the background colour.
        return LRESULT(FTextBkColor != DefaultColor ? FTextBkColor : BkColor());
    case LVM_ENABLEGROUPVIEW: {
        const bool Was = FGroupView;
        FGroupView = W != 0;
        // Leaving group view snaps the scroll to whole rows, since a plain report scrolls by rows:
        // 40 pixels with 17-pixel rows becomes 34.
        if (!FGroupView)
            FScrollY = FScrollY / FRowHeight * FRowHeight;
        LayoutChanged();
        // Returns 1 only when the setting actually changed.
        return Was == FGroupView ? 0 : 1;
    }
    case LVM_ISGROUPVIEWENABLED:
        return FGroupView;
    default:
        return DefWindowProc(FWnd, AMsg, W, L);
    }
}

} // namespace listview

namespace {

using listview::Lists;
using listview::TListWindow;

// Runs when the unit initializes, registering the window class; the registration below names no
// finalizer.
void InitializeUnit() {
    RegisterListViewClass();
}

const rtl::TUnitRegistration Registration("ListViewControl", {}, InitializeUnit, nullptr);

} // namespace

RTL_KEEP_UNIT;

// Every message for a list window goes through the shared registry to its TListWindow.
LRESULT ListViewWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    return Lists().Dispatch(Wnd, AMsg, W, L);
}

void RegisterListViewClass() {
    // The header class is registered first, since each list view creates a header child in
    // WM_CREATE.
    RegisterHeaderClass();
    // CS_DBLCLKS lets WM_LBUTTONDBLCLK arrive, so MouseDown can see double clicks.
    detail::RegisterControlClass(ListViewClassName, ListViewWndProc, CS_DBLCLKS);
}

TListViewWork GetListViewWork(HWND Wnd) {
    TListWindow* List = Lists().Find(Wnd);
    // An unknown window yields default-constructed counters.
    return List ? List->Work : TListViewWork();
}

void ResetListViewWork(HWND Wnd) {
    // Does nothing for an unknown window.
    if (TListWindow* List = Lists().Find(Wnd))
        List->Work = TListViewWork();
}

} // namespace vcl
