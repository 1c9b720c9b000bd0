// platform/vcl/ListViewControlWindow.h
// The list view window's state, shared by the files that implement it (layout, scrolling, input
// and messages in ListViewControl.cpp, items in ListViewControlItems.cpp, painting in
// ListViewControlPaint.cpp); nothing outside them includes it.
#pragma once
#include "platform/gdi/ImageLists.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/vcl/ViewSupport.h"
#include "platform/win/Windows.h"

#include <functional>
#include <string>
#include <vector>

namespace vcl::listview {

using namespace win;
using gdi::HIMAGELIST;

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
    COLORREF BkColor() const {
        return FBkColor != DefaultColor ? FBkColor : ViewSysColor(FWnd, COLOR_WINDOW);
    }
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

// The state of every list view window, by handle.
TViewStates<TListWindow>& Lists();

} // namespace vcl::listview
