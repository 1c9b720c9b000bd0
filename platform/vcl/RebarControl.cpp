// platform/vcl/RebarControl.cpp
// The "ReBarWindow32" window class: bands, rows, headers, gripper drags, notices and painting.
#include "platform/vcl/RebarControl.h"

#include "platform/base/Extents.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/vcl/Styles.h"
#include "platform/vcl/ViewSupport.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vcl {

using namespace win;

namespace {

// One band's settings as RB_INSERTBAND and RB_SETBANDINFO give them, plus what the last layout
// placed: Header, Row, Rect and Chevron are rewritten by every Layout.
struct TBand {
    UINT Style = 0;
    COLORREF Fore = 0, Back = 0;
    std::string Text;
    int Image = -1;
    HWND Child = nullptr;
    int MinChildWidth = 0;
    int MinChildHeight = 0;
    int Width = 0;
    UINT Id = 0;
    LPARAM Data = 0;
    int HeaderSize = -1; // -1: from the gripper, image and text
    int Ideal = 0;       // the child's ideal width; 0: none
    RECT Chevron{};      // from the last layout; empty while not shown
    // From the last layout, along / across the bar: the rectangle in client coordinates is built
    // from these by orientation.
    RECT Rect{};
    // The header size the last layout used: HeaderSize when that is 0 or more, else what HeaderOf
    // built from the gripper, image and title.
    int Header = 0;
    // Index into TRebar::RowHeights of the row the band was placed in; it is only kept up to date
    // for visible bands.
    int Row = 0;
    int TextWidth = -1; // the title's width in the bar's font; -1 until measured
};

// Per-window state of one bar, held in the Rebars() table and found again by window handle.
struct TRebar {
    std::vector<TBand> Bands;
    gdi::HIMAGELIST Images = nullptr;
    HFONT Font = nullptr;
    // Thickness of each row across the bar, rebuilt by every Layout; its size is the row count
    // RB_GETROWCOUNT reports.
    std::vector<int> RowHeights;
    int Thickness = 0; // the rows' total at the last notice
    int Dragged = -1;   // the band whose gripper is held
    // Distance along the bar from the dragged band's start to the point pressed, so the band's
    // edge keeps that distance from the pointer instead of jumping to it.
    int GrabOffset = 0;
    int ChevronPushed = -1; // the band whose chevron is being pushed
    // While redrawing is off (WM_SETREDRAW 0) a fill of many bands lays out once, when it is
    // switched back on.
    bool Redraw = true;
    // Set by Relayout while Redraw is off; WM_SETREDRAW with a nonzero value turns it into one
    // layout.
    bool LayoutPending = false;
};

// A function-local static, so the table exists before any bar's first message.
detail::TWindowStates<TRebar>& Rebars() {
    static detail::TWindowStates<TRebar> States;
    return States;
}

TRebar* StateOf(HWND Wnd) {
    return Rebars().Find(Wnd);
}

bool IsVertical(HWND Wnd) {
    return (GetWindowLong(Wnd, GWL_STYLE) & CCS_VERT) != 0;
}

bool Visible(const TBand& B) {
    return !(B.Style & RBBS_HIDDEN);
}

// The header is the gripper zone, then the image when the index is within the image list, then the
// title unless RBBS_HIDETITLE. A vertical bar runs down, so the image's height counts instead of
// its width.
int HeaderOf(HWND Wnd, const TRebar& R, TBand& B) {
    if (B.HeaderSize >= 0)
        return B.HeaderSize;
    int Header = RebarGripperZone;
    int ImageW = 0, ImageH = 0;
    if (R.Images && B.Image >= 0 && B.Image < gdi::ImageList_GetImageCount(R.Images)) {
        gdi::ImageList_GetIconSize(R.Images, &ImageW, &ImageH);
        Header += IsVertical(Wnd) ? ImageH + RebarImageGapVert : ImageW + RebarImageGap;
    }
    if (!B.Text.empty() && !(B.Style & RBBS_HIDETITLE)) {
        // Measured once per title and font: a bar of many bands lays out without measuring again.
        if (B.TextWidth < 0)
            B.TextWidth = detail::TextWidthOn(Wnd, R.Font, B.Text);
        Header += B.TextWidth + RebarTextGap;
    }
    return Header;
}

// A nonzero MinChildHeight wins; otherwise the child's current window size across the bar is used,
// its width when the bar is vertical.
int ChildThickness(HWND Wnd, const TBand& B) {
    int Thick = B.MinChildHeight;
    if (B.Child && IsWindow(B.Child) && Thick == 0) {
        RECT C;
        GetWindowRect(B.Child, &C);
        Thick = IsVertical(Wnd) ? C.right - C.left : C.bottom - C.top;
    }
    return Thick;
}

// Reads B.Header, so it is only meaningful once a layout or HeaderOf has set it.
int MinWidth(const TBand& B) {
    return B.Header + B.MinChildWidth;
}

// Space on each side of a child across the bar: a row is 2 * ChildMargin thicker than its thickest
// child.
constexpr int ChildMargin = 2;

// Builds a client rectangle from along/across bounds. Example: Oriented(true, 10, 0, 50, 24) gives
// {0, 10, 24, 50}, while false gives {10, 0, 50, 24}.
RECT Oriented(bool AVertical, int AAlongFrom, int AAcrossFrom, int AAlongTo, int AAcrossTo) {
    return AVertical ? RECT{AAcrossFrom, AAlongFrom, AAcrossTo, AAlongTo} : RECT{AAlongFrom, AAcrossFrom, AAlongTo, AAcrossTo};
}

// Places the bands and their children; sends RBN_HEIGHTCHANGE when the rows' total changed. The
// bar may be gone afterwards.
void Layout(HWND Wnd, TRebar& R) {
    const bool Vert = IsVertical(Wnd);
    RECT C;
    GetClientRect(Wnd, &C);
    const int Length = Vert ? C.bottom : C.right;
    // Rows first: which bands, and how thick.
    R.RowHeights.clear();
    int Row = -1;
    for (TBand& B : R.Bands) {
        // Every band gets its header, hidden ones too, so ReadInfo and RB_GETBANDBORDERS have a
        // value for them.
        B.Header = HeaderOf(Wnd, R, B);
        if (!Visible(B))
            continue;
        // The first visible band, or a visible one marked RBBS_BREAK, opens a row; a hidden band's
        // break is skipped with it.
        if (Row < 0 || (B.Style & RBBS_BREAK)) {
            R.RowHeights.push_back(0);
            ++Row;
        }
        B.Row = Row;
        // Example: a band whose child is 20 pixels thick makes its row at least 20 + 2 * 2 = 24
        // thick.
        R.RowHeights[size_t(Row)] = std::max(R.RowHeights[size_t(Row)], ChildThickness(Wnd, B) + 2 * ChildMargin);
    }
    // The visible bands of a row follow one another: one pass places them all.
    int Across = 0, Along = 0, Current = -1;
    TBand* Last = nullptr;
    // Ends a row: when its bands fall short of the bar's length, the last one is stretched to the
    // end; then Across moves past the row's thickness.
    const auto EndRow = [&] {
        if (Last && Along < Length) {
            if (Vert)
                Last->Rect.bottom = Length;
            else
                Last->Rect.right = Length;
        }
        Across += R.RowHeights[size_t(Current)];
    };
    for (TBand& B : R.Bands) {
        if (!Visible(B))
            continue;
        if (B.Row != Current) {
            if (Current >= 0)
                EndRow();
            Current = B.Row;
            Along = 0;
            Last = nullptr;
        }
        // A band is never narrower than its header plus minimum child width. Example: Width 0,
        // Header 30, MinChildWidth 50 gives 80.
        const int W = std::max(B.Width, MinWidth(B));
        B.Rect = Oriented(Vert, Along, Across, Along + W, Across + R.RowHeights[size_t(Current)]);
        Along += W;
        Last = &B;
    }
    if (Current >= 0)
        EndRow();
    const bool Borders = (GetWindowLong(Wnd, GWL_STYLE) & RBS_BANDBORDERS) != 0;
    for (TBand& B : R.Bands) {
        B.Chevron = RECT{};
        if (!Visible(B))
            continue;
        // With RBS_BANDBORDERS the last 2 pixels of a band are left for the etched edge PaintBand
        // draws there.
        const int BandTo = (Vert ? B.Rect.bottom : B.Rect.right) - (Borders ? 2 : 0);
        const int Room = BandTo - (Vert ? B.Rect.top : B.Rect.left) - B.Header;
        // A chevron appears only when the band asks for one, has an ideal width, lacks room for
        // it, and has room for the chevron itself. Example: Room 60, Ideal 100, chevron width 10
        // shows it; Room 8 does not.
        if ((B.Style & RBBS_USECHEVRON) && B.Ideal > 0 && Room < B.Ideal && Room >= RebarChevronWidth)
            B.Chevron = Oriented(Vert, BandTo - RebarChevronWidth, Vert ? B.Rect.left : B.Rect.top, BandTo,
                                 Vert ? B.Rect.right : B.Rect.bottom);
    }
    for (TBand& B : R.Bands) {
        // Children of hidden bands are hidden; the others are placed after the header and before
        // the chevron or border.
        if (!B.Child || !IsWindow(B.Child))
            continue;
        if (!Visible(B)) {
            ShowWindow(B.Child, SW_HIDE);
            continue;
        }
        const int Thick = ChildThickness(Wnd, B);
        const int AlongFrom = (Vert ? B.Rect.top : B.Rect.left) + B.Header;
        const bool Chevron = B.Chevron.right > B.Chevron.left;
        const int AlongTo = Chevron ? (Vert ? B.Chevron.top : B.Chevron.left)
                                    : (Vert ? B.Rect.bottom : B.Rect.right) - (Borders ? 2 : 0);
        const int AcrossFrom = (Vert ? B.Rect.left : B.Rect.top) + ChildMargin;
        // std::max keeps the width from going negative when the header is longer than the band.
        const RECT P = Oriented(Vert, AlongFrom, AcrossFrom, std::max(AlongFrom, AlongTo), AcrossFrom + Thick);
        SetWindowPos(B.Child, nullptr, P.left, P.top, P.right - P.left, P.bottom - P.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    InvalidateRect(Wnd, nullptr, FALSE);
    // The bar is resized and its parent told only when the rows' total thickness changed.
    if (Across == R.Thickness)
        return;
    R.Thickness = Across;
    if (!(GetWindowLong(Wnd, GWL_STYLE) & CCS_NORESIZE)) {
        RECT W;
        GetWindowRect(Wnd, &W);
        // Frame is the non-client thickness across the bar, added so the client area ends up
        // exactly Across thick.
        const int Frame = Vert ? (W.right - W.left) - C.right : (W.bottom - W.top) - C.bottom;
        SetWindowPos(Wnd, nullptr, 0, 0, Vert ? Across + Frame : W.right - W.left,
                     Vert ? W.bottom - W.top : Across + Frame, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The notice is sent synchronously and its handler may destroy the bar, so nothing follows it
    // here.
    if (const HWND Parent = GetParent(Wnd)) {
        NMHDR N;
        N.hwndFrom = Wnd;
        N.idFrom = UINT_PTR(GetWindowLongPtr(Wnd, GWLP_ID));
        N.code = RBN_HEIGHTCHANGE;
        SendMessage(Parent, WM_NOTIFY, WPARAM(N.idFrom), reinterpret_cast<LPARAM>(&N));
    }
}

// Layout may notify, and the notice may destroy the bar: re-find the state before using it again.
void Relayout(HWND Wnd) {
    // The state is looked up afresh each time because a caller's earlier notice may have destroyed
    // the bar.
    TRebar* R = StateOf(Wnd);
    if (R && !R->Redraw)
        R->LayoutPending = true;
    else if (R)
        Layout(Wnd, *R);
}

// Sizes are kept in the coordinate range, so a row's sums of them cannot overflow.
void ApplyInfo(TBand& B, const REBARBANDINFO& I) {
    // Only members whose RBBIM_ bit is set in fMask are changed; the rest keep their values.
    if (I.fMask & RBBIM_STYLE)
        B.Style = I.fStyle;
    if (I.fMask & RBBIM_COLORS) {
        B.Fore = I.clrFore;
        B.Back = I.clrBack;
    }
    if (I.fMask & RBBIM_TEXT) {
        B.Text = I.lpText ? I.lpText : "";
        // New text must be measured again, so the cached width is dropped.
        B.TextWidth = -1;
    }
    if (I.fMask & RBBIM_IMAGE)
        B.Image = I.iImage;
    if (I.fMask & RBBIM_CHILD)
        B.Child = I.hwndChild;
    if (I.fMask & RBBIM_CHILDSIZE) {
        B.MinChildWidth = win::ClampExtent(I.cxMinChild);
        B.MinChildHeight = win::ClampExtent(I.cyMinChild);
    }
    if (I.fMask & RBBIM_SIZE)
        B.Width = win::ClampExtent(I.cx);
    if (I.fMask & RBBIM_ID)
        B.Id = I.wID;
    if (I.fMask & RBBIM_LPARAM)
        B.Data = I.lParam;
    if (I.fMask & RBBIM_HEADERSIZE)
        B.HeaderSize = win::ClampExtent(I.cxHeader);
    if (I.fMask & RBBIM_IDEALSIZE)
        B.Ideal = win::ClampExtent(I.cxIdeal);
}

void ReadInfo(const TBand& B, REBARBANDINFO& I) {
    if (I.fMask & RBBIM_STYLE)
        I.fStyle = B.Style;
    if (I.fMask & RBBIM_COLORS) {
        I.clrFore = B.Fore;
        I.clrBack = B.Back;
    }
    // Copies at most cch - 1 bytes and backs off over UTF-8 continuation bytes so no character is
    // cut. Example: "aé" (61 C3 A9) with cch 3 gives N = 2, byte 2 is A9, so N = 1 and only "a" is
    // copied.
    if ((I.fMask & RBBIM_TEXT) && I.lpText && I.cch > 0) {
        size_t N = std::min(B.Text.size(), size_t(I.cch - 1));
        while (N > 0 && N < B.Text.size() && (static_cast<unsigned char>(B.Text[N]) & 0xC0) == 0x80)
            --N;
        std::memcpy(I.lpText, B.Text.data(), N);
        I.lpText[N] = 0;
    }
    if (I.fMask & RBBIM_IMAGE)
        I.iImage = B.Image;
    if (I.fMask & RBBIM_CHILD)
        I.hwndChild = B.Child;
    if (I.fMask & RBBIM_CHILDSIZE) {
        I.cxMinChild = UINT(B.MinChildWidth);
        I.cyMinChild = UINT(B.MinChildHeight);
    }
    // Reports the width layout actually uses, never less than header plus minimum child width.
    if (I.fMask & RBBIM_SIZE)
        I.cx = UINT(std::max(B.Width, MinWidth(B)));
    if (I.fMask & RBBIM_ID)
        I.wID = B.Id;
    if (I.fMask & RBBIM_LPARAM)
        I.lParam = B.Data;
    if (I.fMask & RBBIM_HEADERSIZE)
        I.cxHeader = UINT(B.Header);
    if (I.fMask & RBBIM_IDEALSIZE)
        I.cxIdeal = UINT(B.Ideal);
}

// --- gripper drag -------------------------------------------------------------------------------

int AlongOf(HWND Wnd, POINT P) {
    return IsVertical(Wnd) ? P.y : P.x;
}

int BandStart(HWND Wnd, const TBand& B) {
    return IsVertical(Wnd) ? B.Rect.top : B.Rect.left;
}

int BandEnd(HWND Wnd, const TBand& B) {
    return IsVertical(Wnd) ? B.Rect.bottom : B.Rect.right;
}

// The visible band before AIndex in its row, or -1.
int LeftNeighbour(const TRebar& R, int AIndex) {
    for (int I = AIndex - 1; I >= 0; --I)
        if (Visible(R.Bands[size_t(I)]))
            return R.Bands[size_t(I)].Row == R.Bands[size_t(AIndex)].Row ? I : -1;
    return -1;
}

// True when no visible band follows or the next visible one starts a new row.
bool IsLastInRow(const TRebar& R, int AIndex) {
    for (size_t I = size_t(AIndex) + 1; I < R.Bands.size(); ++I)
        if (Visible(R.Bands[I]))
            return R.Bands[I].Row != R.Bands[size_t(AIndex)].Row;
    return true;
}

// Stops at the first visible, draggable band holding P; only its first RebarGripperZone pixels
// count, and the first band of a row gives -1 because it has no neighbour whose edge could move.
int GripperAt(HWND Wnd, const TRebar& R, POINT P) {
    for (size_t I = 0; I < R.Bands.size(); ++I) {
        const TBand& B = R.Bands[I];
        if (!Visible(B) || (B.Style & (RBBS_NOGRIPPER | RBBS_FIXEDSIZE)))
            continue;
        const RECT& Rc = B.Rect;
        if (P.x < Rc.left || P.x >= Rc.right || P.y < Rc.top || P.y >= Rc.bottom)
            continue;
        const int Along = AlongOf(Wnd, P) - BandStart(Wnd, B);
        return Along < RebarGripperZone && LeftNeighbour(R, int(I)) >= 0 ? int(I) : -1;
    }
    return -1;
}

// Moves the edge between the dragged band and its left neighbour, keeping both at their minimum
// widths. Example: neighbour starts at 0, band ends at 300, minimum widths 40 and 50, pointer
// gives 280: the edge is held at 250, so the neighbour gets 250 and the band 50.
void Drag(HWND Wnd, TRebar& R, POINT P) {
    const int I = R.Dragged;
    const int Left = LeftNeighbour(R, I);
    if (Left < 0)
        return;
    TBand& A = R.Bands[size_t(Left)];
    TBand& B = R.Bands[size_t(I)];
    const int From = BandStart(Wnd, A), To = BandEnd(Wnd, B);
    int Boundary = AlongOf(Wnd, P) - R.GrabOffset;
    Boundary = std::min(Boundary, To - MinWidth(B));
    Boundary = std::max(Boundary, From + MinWidth(A));
    if (Boundary == BandStart(Wnd, B))
        return;
    A.Width = Boundary - From;
    // The last band of a row keeps its Width because EndRow stretches it to the bar's end anyway.
    if (!IsLastInRow(R, I))
        B.Width = To - Boundary;
    Layout(Wnd, R);
}

// --- chevrons ----------------------------------------------------------------------------------

bool Inside(const RECT& R, POINT P) {
    return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

// An empty Chevron rectangle holds no point, so bands without a chevron never match.
int ChevronAt(const TRebar& R, POINT P) {
    for (size_t I = 0; I < R.Bands.size(); ++I)
        if (Visible(R.Bands[I]) && Inside(R.Bands[I].Chevron, P))
            return int(I);
    return -1;
}

// Shows band AIndex's chevron pushed while its parent hears of it (a menu usually runs modally
// inside); the bar may be gone afterwards.
void PushChevron(HWND Wnd, TRebar& R, int AIndex, LPARAM AParam) {
    // The notice's fields are copied out before anything is sent, so B is not read after the
    // parent runs.
    const TBand& B = R.Bands[size_t(AIndex)];
    NMREBARCHEVRON N;
    N.uBand = UINT(AIndex);
    N.wID = B.Id;
    N.lParam = B.Data;
    N.rc = B.Chevron;
    N.lParamNM = AParam;
    R.ChevronPushed = AIndex;
    InvalidateRect(Wnd, &B.Chevron, FALSE);
    UpdateWindow(Wnd);
    NotifyParent(Wnd, N.hdr, RBN_CHEVRONPUSHED);
    // The parent may have destroyed the bar during the notice; the state is re-found and only
    // reset if it still exists.
    if (TRebar* Now = StateOf(Wnd); Now && IsWindow(Wnd)) {
        Now->ChevronPushed = -1;
        InvalidateRect(Wnd, nullptr, FALSE);
    }
}

// --- painting -----------------------------------------------------------------------------------

// Two small arrows pointing along the bar: more of the band lies beyond.
void DrawChevron(HDC DC, const RECT& ARect, bool AVertical, bool APushed) {
    // Each arrow is five one-pixel dots in a V along the bar. Example: the first arrow's dots lie
    // at -3, -2, -1, -2, -3 along and the second at +1 to +3; pushed moves all by one pixel.
    RECT Face = ARect;
    if (APushed)
        gdi::DrawEdge(DC, &Face, gdi::BDR_SUNKENOUTER, gdi::BF_RECT);
    const HBRUSH Ink = gdi::GetSysColorBrush(COLOR_BTNTEXT);
    const int CX = (ARect.left + ARect.right) / 2 + (APushed ? 1 : 0);
    const int CY = (ARect.top + ARect.bottom) / 2 + (APushed ? 1 : 0);
    for (int Arrow = 0; Arrow < 2; ++Arrow)
        for (int I = -2; I <= 2; ++I) {
            const int Along = Arrow * 4 - 3 + (2 - std::abs(I));
            const RECT Dot = AVertical ? RECT{CX + I, CY + Along, CX + I + 1, CY + Along + 1}
                                       : RECT{CX + Along, CY + I, CX + Along + 1, CY + I + 1};
            gdi::FillRect(DC, &Dot, Ink);
        }
}

void PaintBand(HWND Wnd, HDC DC, const TRebar& R, const TBand& B, bool ABorders) {
    const bool Vert = IsVertical(Wnd);
    const RECT& Rc = B.Rect;
    // The gripper is a 4-pixel raised strip 2 pixels in from the band's start.
    if (!(B.Style & RBBS_NOGRIPPER)) {
        RECT Grip = Vert ? RECT{Rc.left + 2, Rc.top + 2, Rc.right - 2, Rc.top + 6}
                         : RECT{Rc.left + 2, Rc.top + 2, Rc.left + 6, Rc.bottom - 2};
        gdi::DrawEdge(DC, &Grip, gdi::BDR_RAISEDINNER, gdi::BF_RECT);
    }
    int Along = (Vert ? Rc.top : Rc.left) + RebarGripperZone;
    if (R.Images && B.Image >= 0 && B.Image < gdi::ImageList_GetImageCount(R.Images)) {
        int W = 0, H = 0;
        gdi::ImageList_GetIconSize(R.Images, &W, &H);
        const int X = Vert ? (Rc.left + Rc.right - W) / 2 : Along;
        const int Y = Vert ? Along : (Rc.top + Rc.bottom - H) / 2;
        gdi::ImageList_Draw(R.Images, B.Image, DC, X, Y, gdi::ILD_TRANSPARENT);
        Along += Vert ? H + RebarImageGapVert : W + RebarImageGap;
    }
    if (!B.Text.empty() && !(B.Style & RBBS_HIDETITLE)) {
        // The title box runs from after the image to where the header, and so the child, begins.
        RECT Text = Vert ? RECT{Rc.left, Along, Rc.right, Rc.top + B.Header}
                         : RECT{Along, Rc.top, Rc.left + B.Header, Rc.bottom};
        gdi::DrawText(DC, B.Text.c_str(), int(B.Text.size()), &Text,
                      gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | (Vert ? gdi::DT_CENTER : gdi::DT_LEFT));
    }
    if (B.Chevron.right > B.Chevron.left)
        DrawChevron(DC, B.Chevron, Vert, R.ChevronPushed == int(&B - R.Bands.data()));
    if (ABorders) {
        RECT Edge = Rc;
        gdi::DrawEdge(DC, &Edge, gdi::EDGE_ETCHED, Vert ? gdi::BF_BOTTOM : gdi::BF_RIGHT);
    }
}

void Paint(HWND Wnd, HDC ADC) {
    PAINTSTRUCT PS;
    // WM_PRINTCLIENT passes a DC in W and it is drawn into as given; WM_PAINT passes none and
    // BeginPaint/EndPaint are used.
    const HDC DC = ADC ? ADC : BeginPaint(Wnd, &PS);
    const TRebar* R = StateOf(Wnd);
    RECT C;
    GetClientRect(Wnd, &C);
    // The active look's face and text colours (the system ones unless a custom style is active).
    TCustomStyleServices* Style = StyleServices();
    const COLORREF Face = COLORREF(ColorToRGB(Style ? Style->GetSystemColor(clBtnFace) : clBtnFace));
    const COLORREF Text = COLORREF(ColorToRGB(Style ? Style->GetSystemColor(clBtnText) : clBtnText));
    const HBRUSH Brush = gdi::CreateSolidBrush(Face);
    // The whole client is filled first, even with no state, since WM_ERASEBKGND erases nothing.
    gdi::FillRect(DC, &C, Brush);
    gdi::DeleteObject(Brush);
    if (R) {
        // SaveDC/RestoreDC put back the font, background mode and text colour, leaving a caller's
        // DC as it was.
        const int Saved = gdi::SaveDC(DC);
        gdi::SelectObject(DC, R->Font ? gdi::HGDIOBJ(R->Font) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
        gdi::SetBkMode(DC, gdi::TRANSPARENT);
        gdi::SetTextColor(DC, Text);
        const bool Borders = (GetWindowLong(Wnd, GWL_STYLE) & RBS_BANDBORDERS) != 0;
        // Only bands that reach the area being painted: a bar may hold far more than it shows.
        RECT Box = C;
        // An empty clip region paints no band; when the clip box cannot be read, the whole client
        // is assumed.
        if (const int Kind = gdi::GetClipBox(DC, &Box); Kind == gdi::NULLREGION)
            Box = RECT{};
        else if (Kind == gdi::ERROR)
            Box = C;
        for (const TBand& B : R->Bands)
            if (Visible(B) && B.Rect.left < Box.right && B.Rect.right > Box.left && B.Rect.top < Box.bottom &&
                B.Rect.bottom > Box.top)
                PaintBand(Wnd, DC, *R, B, Borders);
        gdi::RestoreDC(DC, Saved);
    }
    if (!ADC)
        EndPaint(Wnd, &PS);
}

// --- messages -----------------------------------------------------------------------------------

bool ValidIndex(const TRebar& R, WPARAM W) {
    // The int check rejects values such as WPARAM(-1) that would wrap to negative indexes.
    return int(W) >= 0 && W < R.Bands.size();
}

LRESULT Handle(HWND Wnd, TRebar& R, UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_ERASEBKGND:
        // Nonzero says the background is handled; Paint fills it, which avoids a flash of erased
        // background.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        Paint(Wnd, reinterpret_cast<HDC>(W));
        return 0;
    case WM_SIZE:
        Relayout(Wnd);
        return 0;
    case WM_SETFONT:
        R.Font = reinterpret_cast<HFONT>(W);
        for (TBand& B : R.Bands)
            B.TextWidth = -1;
        Relayout(Wnd);
        return 0;
    case WM_SETREDRAW: {
        R.Redraw = W != 0;
        // Pending is taken before DefWindowProc and the layout runs after it, once drawing is back
        // on.
        const bool Pending = R.Redraw && R.LayoutPending;
        R.LayoutPending = false;
        const LRESULT Result = DefWindowProc(Wnd, AMsg, W, L);
        if (Pending)
            Relayout(Wnd);
        return Result;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(R.Font);
    case WM_LBUTTONDOWN: {
        const POINT P{GET_X_LPARAM(L), GET_Y_LPARAM(L)};
        // A chevron is tested before a gripper; pushing one starts no drag.
        if (const int Chevron = ChevronAt(R, P); Chevron >= 0) {
            PushChevron(Wnd, R, Chevron, 0);
            return 0;
        }
        const int I = GripperAt(Wnd, R, P);
        if (I < 0)
            return 0;
        R.Dragged = I;
        // Capture keeps mouse moves coming to the bar while the pointer leaves it.
        R.GrabOffset = AlongOf(Wnd, P) - BandStart(Wnd, R.Bands[size_t(I)]);
        SetCapture(Wnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        // Moves count only while this bar still holds the capture.
        if (R.Dragged >= 0 && GetCapture() == Wnd)
            Drag(Wnd, R, POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)});
        return 0;
    case WM_LBUTTONUP:
        if (R.Dragged >= 0) {
            R.Dragged = -1;
            if (GetCapture() == Wnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // L names the window taking the capture; losing it to another window ends the drag.
        if (reinterpret_cast<HWND>(L) != Wnd)
            R.Dragged = -1;
        return 0;
    case RB_INSERTBANDA:
    case RB_INSERTBANDW: {
        const auto* Info = reinterpret_cast<const REBARBANDINFO*>(L);
        if (!Info)
            return FALSE;
        TBand B;
        ApplyInfo(B, *Info);
        // A negative or too-large index appends the band at the end.
        const int At = int(W) < 0 || W > R.Bands.size() ? int(R.Bands.size()) : int(W);
        R.Bands.insert(R.Bands.begin() + At, B);
        // Inserting or deleting shifts band indexes, so any drag in progress is dropped.
        R.Dragged = -1;
        Relayout(Wnd);
        return TRUE;
    }
    case RB_DELETEBAND:
        if (!ValidIndex(R, W))
            return FALSE;
        if (const HWND Child = R.Bands[W].Child; Child && IsWindow(Child))
            ShowWindow(Child, SW_HIDE);
        R.Bands.erase(R.Bands.begin() + int(W));
        R.Dragged = -1;
        Relayout(Wnd);
        return TRUE;
    case RB_SETBANDINFOA:
    case RB_SETBANDINFOW: {
        const auto* Info = reinterpret_cast<const REBARBANDINFO*>(L);
        if (!Info || !ValidIndex(R, W))
            return FALSE;
        ApplyInfo(R.Bands[W], *Info);
        Relayout(Wnd);
        return TRUE;
    }
    case RB_GETBANDINFOA:
    case RB_GETBANDINFOW: {
        auto* Info = reinterpret_cast<REBARBANDINFO*>(L);
        if (!Info || !ValidIndex(R, W))
            return FALSE;
        ReadInfo(R.Bands[W], *Info);
        return TRUE;
    }
    case RB_GETBANDCOUNT:
        return LRESULT(R.Bands.size());
    case RB_GETROWCOUNT:
        return LRESULT(R.RowHeights.size());
    case RB_GETROWHEIGHT:
        // Gives 0 for an invalid index or a hidden band, which belongs to no row.
        return ValidIndex(R, W) && Visible(R.Bands[W]) ? R.RowHeights[size_t(R.Bands[W].Row)] : 0;
    case RB_GETBARHEIGHT:
        return std::max(R.Thickness, 0);
    case RB_GETRECT:
        if (!L || !ValidIndex(R, W))
            return FALSE;
        *reinterpret_cast<RECT*>(L) = Visible(R.Bands[W]) ? R.Bands[W].Rect : RECT{};
        return TRUE;
    case RB_GETBANDBORDERS: {
        if (!L || !ValidIndex(R, W))
            return 0;
        const bool Borders = (GetWindowLong(Wnd, GWL_STYLE) & RBS_BANDBORDERS) != 0;
        const int Header = R.Bands[W].Header, Side = Borders ? 2 : 0;
        *reinterpret_cast<RECT*>(L) = IsVertical(Wnd) ? RECT{ChildMargin, Header, ChildMargin, Side}
                                                      : RECT{Header, ChildMargin, Side, ChildMargin};
        return 0;
    }
    case RB_IDTOINDEX:
        for (size_t I = 0; I < R.Bands.size(); ++I)
            if (R.Bands[I].Id == UINT(W))
                return LRESULT(I);
        // The first band with the id wins; -1 when none has it.
        return -1;
    case RB_SHOWBAND:
        if (!ValidIndex(R, W))
            return FALSE;
        // A nonzero L shows the band, zero hides it.
        R.Bands[W].Style = L ? R.Bands[W].Style & ~RBBS_HIDDEN : R.Bands[W].Style | RBBS_HIDDEN;
        Relayout(Wnd);
        return TRUE;
    case RB_PUSHCHEVRON:
        // Only a chevron placed by the last layout can be pushed.
        if (!ValidIndex(R, W) || !Visible(R.Bands[W]) || R.Bands[W].Chevron.right <= R.Bands[W].Chevron.left)
            return 0;
        PushChevron(Wnd, R, int(W), L);
        return 0;
    case RB_SETBARINFO: {
        const auto* Info = reinterpret_cast<const REBARINFO*>(L);
        if (!Info)
            return FALSE;
        if (Info->fMask & RBIM_IMAGELIST)
            R.Images = Info->himl;
        // The header includes the image, so a new image list changes the layout.
        Relayout(Wnd);
        return TRUE;
    }
    case RB_GETBARINFO: {
        auto* Info = reinterpret_cast<REBARINFO*>(L);
        if (!Info)
            return FALSE;
        if (Info->fMask & RBIM_IMAGELIST)
            Info->himl = R.Images;
        return TRUE;
    }
    default:
        return DefWindowProc(Wnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    RegisterRebarClass();
}

const rtl::TUnitRegistration Registration("RebarControl", {}, InitializeUnit, nullptr);

} // namespace

// Dispatch finds this window's TRebar and hands the message to Handle.
LRESULT RebarWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    return Rebars().Dispatch(Wnd, AMsg, W, L, Handle);
}

void RegisterRebarClass() {
    // CS_DBLCLKS makes the class receive double-click messages.
    detail::RegisterControlClass(RebarClassName, RebarWndProc, CS_DBLCLKS);
}

} // namespace vcl
