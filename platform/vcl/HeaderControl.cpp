// platform/vcl/HeaderControl.cpp
// The "SysHeader32" window class: sections, hit tests, divider tracking, notices and painting.
#include "platform/vcl/HeaderControl.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageLists.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Styles.h"
#include "platform/vcl/ViewSupport.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/SysColors.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <vector>

namespace vcl {

using namespace win;
using gdi::HIMAGELIST;

namespace {

// Implements the header window as a vector of sections whose widths, summed from the left, give
// every section's position. Because the vector is never reordered, an order value always equals
// the section's index. HeaderWndProc passes messages through the Headers() registry to
// THeaderWindow::Handle. HDM_* messages edit the vector, mouse messages drive divider tracking and
// button presses, and painting sends NM_CUSTOMDRAW before drawing each section with
// DrawHeaderSection. The parent's handler runs during each notice, so the code that follows checks
// Alive() and re-validates indices before it touches sections again.
struct TSection {
    int Width = 50;
    std::string Text;
    int Format = HDF_LEFT | HDF_STRING;
    LPARAM Param = 0;
    int Image = -1;
};

// The per-window state, kept in the Headers() registry. Mouse capture is shared by divider
// tracking (FTracking) and button presses (FPressed), and at most one of them is active at a time.
class THeaderWindow : public TViewState {
public:
    explicit THeaderWindow(HWND Wnd);

    LRESULT Handle(UINT AMsg, WPARAM W, LPARAM L) override;

private:
    // Reads the style from the window on every call, so a style changed with SetWindowLong takes
    // effect at the next hit or paint without any message.
    DWORD Style() const { return DWORD(GetWindowLong(FWnd, GWL_STYLE)); }
    int Count() const { return int(FSections.size()); }
    bool ValidIndex(int I) const { return I >= 0 && I < Count(); }
    int LeftOf(int AIndex) const;
    // The index is not checked here, so callers must pass a valid one.
    RECT SectionRect(int AIndex) const;
    UINT HitTest(POINT P, int& AItem) const;
    void FillItem(HDITEMW& AOut, int AIndex) const;

    int Insert(int AIndex, const HDITEMW& AItem);
    bool Remove(int AIndex);
    LRESULT GetItem(int AIndex, HDITEMW& AItem) const;
    // Applies AItem's fields; width changes ask HDN_ITEMCHANGINGW first. False when refused.
    bool SetItem(int AIndex, const HDITEMW& AItem);
    LRESULT Notify(UINT ACode, int AItem, HDITEMW* APitem = nullptr);

    void MouseDown(int X, int Y, bool ADouble);
    void MouseMove(int X, int Y);
    void MouseUp();
    void EndTracking(bool ANotify);

    void Paint(HDC DC) override;
    void DrawSection(HDC DC, const RECT& ARect, int AIndex);

    // Vector order is the left-to-right order on screen and also the order value reported in
    // iOrder.
    std::vector<TSection> FSections;
    HFONT FFont = nullptr;
    TTextMeasure FMeasure;
    // Height of the current font as measured by FMeasure. HDM_LAYOUT adds 8 to it, so the default
    // 13 gives a 21-pixel header.
    int FFontHeight = 13;
    HIMAGELIST FImages = nullptr;
    int FTracking = -1; // the section whose divider is dragged
    // Cursor X and section width when the drag began. Each move computes the width as
    // FTrackStartWidth + (X - FTrackStartX).
    int FTrackStartX = 0;
    int FTrackStartWidth = 0;
    int FPressed = -1;  // the section pressed as a button
    // True while the cursor is still over the pressed section. It decides the sunken look and
    // whether the release sends HDN_ITEMCLICKW.
    bool FPressedInside = false;
    // Section under the cursor when HDS_HOTTRACK is set, or -1 for none.
    int FHot = -1;
};

// A function-local static, so the registry is built on first use, whatever order the units start
// up in.
TViewStates<THeaderWindow>& Headers() {
    static TViewStates<THeaderWindow> States;
    return States;
}

THeaderWindow::THeaderWindow(HWND Wnd) : TViewState(Wnd) {}

// Sums the widths of the sections before AIndex. An index past the end yields the total width.
// With widths 50, 80, 30, LeftOf(2) is 130 and LeftOf(5) is 160.
int THeaderWindow::LeftOf(int AIndex) const {
    int X = 0;
    for (int I = 0; I < AIndex && I < Count(); ++I)
        X += FSections[size_t(I)].Width;
    return X;
}

// Spans the full client height. A zero-wide section gives an empty rect, which Paint skips.
RECT THeaderWindow::SectionRect(int AIndex) const {
    RECT Client;
    GetClientRect(FWnd, &Client);
    const int Left = LeftOf(AIndex);
    return RECT{Left, 0, Left + FSections[size_t(AIndex)].Width, Client.bottom};
}

// Outside-the-client flags combine: a point above and to the left gets HHT_ABOVE | HHT_TOLEFT,
// with AItem left at -1.
UINT THeaderWindow::HitTest(POINT P, int& AItem) const {
    AItem = -1;
    RECT Client;
    GetClientRect(FWnd, &Client);
    UINT Flags = 0;
    if (P.y < 0)
        Flags |= HHT_ABOVE;
    if (P.y >= Client.bottom)
        Flags |= HHT_BELOW;
    if (P.x < 0)
        Flags |= HHT_TOLEFT;
    if (P.x >= Client.right)
        Flags |= HHT_TORIGHT;
    if (Flags)
        return Flags;
    // Dividers first: the zone about an edge wins over the section it overlaps. A zero-wide
    // section has no divider of its own; the right half of the zone before it opens it.
    int Right = 0;
    // With widths 50, 0, 40, the zone for the first edge is 47..52. At x=48 the result is
    // HHT_ONDIVIDER for section 0. At x=51 it is HHT_ONDIVOPEN for section 1, because section 1 is
    // zero wide.
    for (int I = 0; I < Count(); ++I) {
        Right += FSections[size_t(I)].Width;
        if (P.x < Right - 3 || P.x >= Right + 3)
            continue;
        if (P.x >= Right && I + 1 < Count() && FSections[size_t(I + 1)].Width == 0) {
            AItem = I + 1;
            return HHT_ONDIVOPEN;
        }
        if (FSections[size_t(I)].Width > 0) {
            AItem = I;
            return HHT_ONDIVIDER;
        }
    }
    // Section bodies are half-open [Left, Left + W), so a zero-wide section never matches. Points
    // right of the last section but inside the client get HHT_NOWHERE.
    int Left = 0;
    for (int I = 0; I < Count(); ++I) {
        const int W = FSections[size_t(I)].Width;
        if (P.x >= Left && P.x < Left + W) {
            AItem = I;
            return HHT_ONHEADER;
        }
        Left += W;
    }
    return HHT_NOWHERE;
}

// Fills every field except the text; pszText and cchTextMax are left as they were. iOrder is the
// index because sections keep their order.
void THeaderWindow::FillItem(HDITEMW& AOut, int AIndex) const {
    const TSection& S = FSections[size_t(AIndex)];
    AOut.mask = HDI_WIDTH | HDI_FORMAT | HDI_LPARAM | HDI_IMAGE | HDI_ORDER;
    AOut.cxy = S.Width;
    AOut.fmt = S.Format;
    AOut.lParam = S.Param;
    AOut.iImage = S.Image;
    AOut.iOrder = AIndex;
}

// Returns the parent's answer. For HDN_ITEMCHANGINGW and HDN_BEGINTRACKW, callers treat non-zero
// as a refusal.
LRESULT THeaderWindow::Notify(UINT ACode, int AItem, HDITEMW* APitem) {
    NMHEADERW N;
    N.iItem = AItem;
    N.pitem = APitem;
    return NotifyParent(FWnd, N.hdr, ACode);
}

int THeaderWindow::Insert(int AIndex, const HDITEMW& AItem) {
    // Out-of-range positions are clamped: -5 inserts at 0, and 99 with three sections appends at
    // 3. The index actually used is returned.
    const int Index = std::clamp(AIndex, 0, Count());
    TSection S;
    // Fields missing from the mask keep TSection's defaults: 50 wide, left-aligned string, no
    // image. A negative width becomes 0.
    if (AItem.mask & HDI_WIDTH)
        S.Width = std::max(AItem.cxy, 0);
    if (AItem.mask & HDI_TEXT)
        S.Text = AItem.pszText ? AItem.pszText : "";
    if (AItem.mask & HDI_FORMAT)
        S.Format = AItem.fmt;
    if (AItem.mask & HDI_LPARAM)
        S.Param = AItem.lParam;
    if (AItem.mask & HDI_IMAGE)
        S.Image = AItem.iImage;
    FSections.insert(FSections.begin() + Index, S);
    InvalidateRect(FWnd, nullptr, TRUE);
    return Index;
}

bool THeaderWindow::Remove(int AIndex) {
    if (!ValidIndex(AIndex))
        return false;
    // Tracking ends without HDN_ENDTRACKW, since the erase below may shift or remove the tracked
    // index.
    if (FTracking >= 0)
        EndTracking(false);
    FSections.erase(FSections.begin() + AIndex);
    // Indices after AIndex shift down by one, so the stored pressed and hot indices would point at
    // the wrong sections and are cleared.
    FPressed = FHot = -1;
    InvalidateRect(FWnd, nullptr, TRUE);
    return true;
}

// Copies only the fields named in mask. The text is copied with cchTextMax as its limit. A bad
// index returns FALSE and leaves AItem untouched.
LRESULT THeaderWindow::GetItem(int AIndex, HDITEMW& AItem) const {
    if (!ValidIndex(AIndex))
        return FALSE;
    const TSection& S = FSections[size_t(AIndex)];
    if (AItem.mask & HDI_WIDTH)
        AItem.cxy = S.Width;
    if (AItem.mask & HDI_TEXT)
        CopyTextOut(S.Text, AItem.pszText, AItem.cchTextMax);
    if (AItem.mask & HDI_FORMAT)
        AItem.fmt = S.Format;
    if (AItem.mask & HDI_LPARAM)
        AItem.lParam = S.Param;
    if (AItem.mask & HDI_IMAGE)
        AItem.iImage = S.Image;
    if (AItem.mask & HDI_ORDER)
        AItem.iOrder = AIndex;
    return TRUE;
}

bool THeaderWindow::SetItem(int AIndex, const HDITEMW& AItem) {
    if (!ValidIndex(AIndex))
        return false;
    // Works on a copy, so clamping leaves the caller's struct alone. The parent sees the clamped
    // width in pitem and may edit it, and whatever it leaves is what gets applied.
    HDITEMW Asked = AItem;
    if (Asked.mask & HDI_WIDTH)
        Asked.cxy = std::max(Asked.cxy, 0);
    // The index is checked again because the parent's handler ran in between.
    if (Notify(HDN_ITEMCHANGINGW, AIndex, &Asked) != 0 || !Alive() || !ValidIndex(AIndex))
        return false;
    TSection& S = FSections[size_t(AIndex)];
    if (Asked.mask & HDI_WIDTH)
        S.Width = Asked.cxy;
    if (Asked.mask & HDI_TEXT)
        S.Text = Asked.pszText ? Asked.pszText : "";
    if (Asked.mask & HDI_FORMAT)
        S.Format = Asked.fmt;
    if (Asked.mask & HDI_LPARAM)
        S.Param = Asked.lParam;
    if (Asked.mask & HDI_IMAGE)
        S.Image = Asked.iImage;
    InvalidateRect(FWnd, nullptr, TRUE);
    HDITEMW Done = Asked;
    Notify(HDN_ITEMCHANGEDW, AIndex, &Done);
    // The change is already applied, but the result is false if the window did not outlive
    // HDN_ITEMCHANGEDW.
    return Alive();
}

// --- mouse --------------------------------------------------------------------------------------

void THeaderWindow::MouseDown(int X, int Y, bool ADouble) {
    int Item = -1;
    const UINT Hit = HitTest(POINT{X, Y}, Item);
    // Divider zones win over section bodies, so a click near an edge starts sizing. For
    // HHT_ONDIVOPEN, Item is the zero-wide section, which the drag grows from 0.
    if (Hit & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        if (ADouble) {
            // A double click on a divider only notifies; no tracking starts.
            Notify(HDN_DIVIDERDBLCLICKW, Item);
            return;
        }
        HDITEMW Info;
        FillItem(Info, Item);
        if (Notify(HDN_BEGINTRACKW, Item, &Info) != 0 || !Alive() || !ValidIndex(Item))
            return;
        FTracking = Item;
        FTrackStartX = X;
        FTrackStartWidth = FSections[size_t(Item)].Width;
        // Capture keeps moves and the release arriving when the cursor leaves the window during
        // the drag.
        SetCapture(FWnd);
        return;
    }
    if (!(Hit & HHT_ONHEADER))
        return;
    if (ADouble) {
        Notify(HDN_ITEMDBLCLICKW, Item);
        return;
    }
    // Without HDS_BUTTONS a single click does nothing. A double click on a section is notified
    // whatever the style.
    if (Style() & HDS_BUTTONS) {
        FPressed = Item;
        FPressedInside = true;
        SetCapture(FWnd);
        InvalidateRect(FWnd, nullptr, TRUE);
    }
}

void THeaderWindow::MouseMove(int X, int Y) {
    if (FTracking >= 0) {
        HDITEMW Item;
        Item.mask = HDI_WIDTH;
        // The width is measured from the drag's origin, not the last move. Starting at 80 wide
        // with X=200, X=170 gives 50 and X=100 gives max(0, -20) = 0. A refused width is simply
        // tried again on the next move.
        Item.cxy = std::max(0, FTrackStartWidth + X - FTrackStartX);
        // SetItem runs only when the width really changes, so each change sends exactly one
        // HDN_ITEMCHANGINGW and one HDN_ITEMCHANGEDW pair.
        if (ValidIndex(FTracking) && Item.cxy != FSections[size_t(FTracking)].Width)
            SetItem(FTracking, Item);
        return;
    }
    int Item = -1;
    const UINT Hit = HitTest(POINT{X, Y}, Item);
    if (FPressed >= 0) {
        // Repaints only when the cursor crosses into or out of the pressed section.
        const bool Inside = (Hit & HHT_ONHEADER) && Item == FPressed;
        if (Inside != FPressedInside) {
            FPressedInside = Inside;
            InvalidateRect(FWnd, nullptr, TRUE);
        }
        return;
    }
    // A divider zone is not hot, so moving onto an edge clears the highlight.
    const int Hot = (Style() & HDS_HOTTRACK) && (Hit & HHT_ONHEADER) ? Item : -1;
    if (Hot != FHot) {
        FHot = Hot;
        InvalidateRect(FWnd, nullptr, TRUE);
        // Leave tracking is requested only when a section becomes hot; the resulting WM_MOUSELEAVE
        // clears FHot.
        if (Hot >= 0) {
            TRACKMOUSEEVENT Track;
            Track.dwFlags = TME_LEAVE;
            Track.hwndTrack = FWnd;
            TrackMouseEvent(&Track);
        }
    }
}

void THeaderWindow::EndTracking(bool ANotify) {
    const int Item = FTracking;
    // FTracking is cleared before ReleaseCapture. Otherwise the WM_CAPTURECHANGED that
    // ReleaseCapture sends would find tracking still active and send a second HDN_ENDTRACKW.
    FTracking = -1;
    if (GetCapture() == FWnd)
        ReleaseCapture();
    if (ANotify && Alive() && ValidIndex(Item)) {
        HDITEMW Info;
        // The notice carries the final width.
        FillItem(Info, Item);
        Notify(HDN_ENDTRACKW, Item, &Info);
    }
}

void THeaderWindow::MouseUp() {
    if (FTracking >= 0) {
        EndTracking(true);
        return;
    }
    if (FPressed >= 0) {
        const int Item = FPressed;
        const bool Inside = FPressedInside;
        // Cleared before ReleaseCapture so the WM_CAPTURECHANGED handler does not act on the press
        // again.
        FPressed = -1;
        if (GetCapture() == FWnd)
            ReleaseCapture();
        InvalidateRect(FWnd, nullptr, TRUE);
        // The click is reported only if the button was released over the same section it went down
        // on.
        if (Inside && Alive())
            Notify(HDN_ITEMCLICKW, Item);
    }
}

// --- painting -----------------------------------------------------------------------------------

void THeaderWindow::DrawSection(HDC DC, const RECT& ARect, int AIndex) {
    // An index below zero draws the filler right of the last section, with no text or image.
    THeaderSectionLook Look;
    Look.Background = AIndex < 0;
    Look.Pressed = AIndex >= 0 && AIndex == FPressed && FPressedInside;
    Look.Hot = AIndex >= 0 && AIndex == FHot;
    Look.Images = FImages;
    if (AIndex >= 0) {
        const TSection& S = FSections[size_t(AIndex)];
        Look.Text = S.Text;
        Look.Format = S.Format;
        Look.Image = S.Image;
    }
    // Style comes from the control found for the parent window. The classic text colour comes from
    // ViewSysColor.
    DrawHeaderSection(DC, ARect, Look, StyleServices(TWinControl::FindControl(GetParent(FWnd))),
                      ViewSysColor(FWnd, COLOR_BTNTEXT));
}

void THeaderWindow::Paint(HDC DC) {
    RECT Client;
    GetClientRect(FWnd, &Client);
    NMCUSTOMDRAW Cd;
    Cd.dwDrawStage = CDDS_PREPAINT;
    Cd.hdc = DC;
    Cd.rc = Client;
    // A CDRF_SKIPDEFAULT answer leaves all drawing to the parent; nothing is drawn here.
    const LRESULT Answer = NotifyParent(FWnd, Cd.hdr, NM_CUSTOMDRAW);
    if (!Alive() || (Answer & CDRF_SKIPDEFAULT))
        return;
    const int Saved = gdi::SaveDC(DC);
    // Falls back to the stock DEFAULT_GUI_FONT until WM_SETFONT gives a font.
    gdi::SelectObject(DC, FFont ? HGDIOBJ(FFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    int Right = 0;
    for (int I = 0; I < Count() && Alive(); ++I) {
        const RECT R = SectionRect(I);
        Right = R.right;
        // Zero-wide sections get neither drawing nor an item notice, but Right still advances to
        // their edge.
        if (R.right <= R.left)
            continue;
        LRESULT ItemAnswer = CDRF_DODEFAULT;
        // Per-section notices are sent only if the prepaint answer asked for them.
        if (Answer & CDRF_NOTIFYITEMDRAW) {
            NMCUSTOMDRAW Item;
            Item.dwDrawStage = CDDS_ITEMPREPAINT;
            Item.hdc = DC;
            Item.rc = R;
            Item.dwItemSpec = UINT_PTR(I);
            // The pressed section reports CDIS_SELECTED even when the cursor has moved off it. A
            // section that is both pressed and hot reports only selected.
            Item.uItemState = I == FPressed ? CDIS_SELECTED : (I == FHot ? CDIS_HOT : 0);
            Item.lItemlParam = FSections[size_t(I)].Param;
            ItemAnswer = NotifyParent(FWnd, Item.hdr, NM_CUSTOMDRAW);
            if (!Alive())
                return;
        }
        if (!(ItemAnswer & CDRF_SKIPDEFAULT))
            DrawSection(DC, R, I);
    }
    if (!Alive())
        return;
    // What is right of the last section looks like an empty section.
    if (Right < Client.right)
        DrawSection(DC, RECT{Right, 0, Client.right + 2, Client.bottom}, -1);
    gdi::RestoreDC(DC, Saved);
}

// --- messages -----------------------------------------------------------------------------------

LRESULT THeaderWindow::Handle(UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_NCDESTROY:
        if (GetCapture() == FWnd)
            ReleaseCapture();
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_SETFONT: {
        // Only the handle is stored; the font is not copied, and it is the caller's to keep alive.
        // A non-zero L asks for a redraw.
        FFont = reinterpret_cast<HFONT>(W);
        FFontHeight = FMeasure.SetFont(FFont);
        if (L)
            InvalidateRect(FWnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // These arrive only because the class is registered with CS_DBLCLKS.
        MouseDown(GET_X_LPARAM(L), GET_Y_LPARAM(L), AMsg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(GET_X_LPARAM(L), GET_Y_LPARAM(L));
        return 0;
    case WM_LBUTTONUP:
        MouseUp();
        return 0;
    case WM_MOUSELEAVE:
        if (FHot >= 0) {
            FHot = -1;
            InvalidateRect(FWnd, nullptr, TRUE);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // L is the window taking capture. When another window takes it, the drag ends with
        // HDN_ENDTRACKW and the press is cancelled with no click.
        if (FTracking >= 0 && reinterpret_cast<HWND>(L) != FWnd) {
            const int Item = FTracking;
            FTracking = -1;
            HDITEMW Info;
            if (ValidIndex(Item)) {
                FillItem(Info, Item);
                Notify(HDN_ENDTRACKW, Item, &Info);
            }
        }
        if (FPressed >= 0 && reinterpret_cast<HWND>(L) != FWnd) {
            FPressed = -1;
            InvalidateRect(FWnd, nullptr, TRUE);
        }
        return 0;
    case WM_SETCURSOR: {
        POINT P;
        GetCursorPos(&P);
        ScreenToClient(FWnd, &P);
        int Item = -1;
        // Shows the sizing cursor over divider zones, the same places where a press starts
        // tracking.
        if (HitTest(P, Item) & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
            SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        return DefWindowProc(FWnd, AMsg, W, L);
    }
    case WM_ERASEBKGND:
        // Returns non-zero without erasing; Paint covers the client with sections and the filler.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintMessage(AMsg, W);

    case HDM_GETITEMCOUNT:
        return Count();
    case HDM_INSERTITEMA:
    case HDM_INSERTITEMW:
        // The A and W messages share one handler because text is UTF-8 in both. A null L fails
        // with -1.
        return L ? Insert(int(W), *reinterpret_cast<const HDITEMW*>(L)) : -1;
    case HDM_DELETEITEM:
        return Remove(int(W));
    case HDM_GETITEMA:
    case HDM_GETITEMW:
        return L ? GetItem(int(W), *reinterpret_cast<HDITEMW*>(L)) : FALSE;
    case HDM_SETITEMA:
    case HDM_SETITEMW:
        return L ? SetItem(int(W), *reinterpret_cast<const HDITEMW*>(L)) : FALSE;
    case HDM_LAYOUT: {
        auto* Layout = reinterpret_cast<HDLAYOUT*>(L);
        if (!Layout || !Layout->prc || !Layout->pwpos)
            return FALSE;
        // With the default font height of 13 the header is 21 pixels tall, or 0 with HDS_HIDDEN.
        // The header takes the top of prc at prc's width, and prc->top moves down by that height
        // for the caller's remaining layout.
        const int Height = (GetWindowLong(FWnd, GWL_STYLE) & HDS_HIDDEN) ? 0 : FFontHeight + 8;
        Layout->pwpos->hwnd = FWnd;
        Layout->pwpos->x = Layout->prc->left;
        Layout->pwpos->y = Layout->prc->top;
        Layout->pwpos->cx = Layout->prc->right - Layout->prc->left;
        Layout->pwpos->cy = Height;
        Layout->pwpos->flags = 0;
        Layout->prc->top += Height;
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* Info = reinterpret_cast<HDHITTESTINFO*>(L);
        if (!Info)
            return -1;
        // Returns the section index, or -1 when the point is on neither a section nor a divider.
        Info->flags = HitTest(Info->pt, Info->iItem);
        return Info->iItem;
    }
    case HDM_GETITEMRECT: {
        auto* R = reinterpret_cast<RECT*>(L);
        if (!R || !ValidIndex(int(W)))
            return FALSE;
        *R = SectionRect(int(W));
        return TRUE;
    }
    case HDM_SETIMAGELIST: {
        // The previous list is returned and not destroyed; image lists stay the caller's.
        const HIMAGELIST Old = FImages;
        FImages = reinterpret_cast<HIMAGELIST>(L);
        InvalidateRect(FWnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(Old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(FImages);
    case HDM_ORDERTOINDEX:
        return ValidIndex(int(W)) ? LRESULT(W) : -1;
    case HDM_GETORDERARRAY: {
        // Sections are never reordered: the order is the identity.
        auto* Order = reinterpret_cast<int*>(L);
        // W is the array's capacity; an array smaller than Count() fails.
        if (!Order || int(W) < Count())
            return FALSE;
        for (int I = 0; I < Count(); ++I)
            Order[I] = I;
        return TRUE;
    }
    default:
        return DefWindowProc(FWnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    // Runs at the unit's start-up through the registration below.
    RegisterHeaderClass();
}

const rtl::TUnitRegistration Registration("HeaderControl", {}, InitializeUnit, nullptr);

} // namespace

RTL_KEEP_UNIT;

// The face is themed only if the style is enabled and DrawElement succeeds. Otherwise it is filled
// with COLOR_BTNFACE and given a raised edge, or a sunken one while pressed.
void DrawHeaderSection(HDC DC, const RECT& ARect, const THeaderSectionLook& ALook, TCustomStyleServices* AStyle,
                       COLORREF AClassicText) {
    TCustomStyleServices* Style = AStyle;
    const bool Pressed = ALook.Pressed;
    const TRect R(ARect.left, ARect.top, ARect.right, ARect.bottom);
    const bool Themed = Style && Style->Enabled() &&
                        Style->DrawElement(DC, Pressed ? thHeaderItemPressed : (ALook.Hot ? thHeaderItemHot : thHeaderItemNormal), R);
    if (!Themed) {
        RECT Edge = ARect;
        gdi::FillRect(DC, &Edge, gdi::GetSysColorBrush(COLOR_BTNFACE));
        gdi::DrawEdge(DC, &Edge, Pressed ? gdi::BDR_SUNKENOUTER : gdi::EDGE_RAISED, gdi::BF_RECT);
    }
    if (ALook.Background)
        return;
    // Text sits 6 pixels in from each side. While pressed it shifts 1 pixel right and down, so the
    // label appears to sink with the face.
    RECT Text{ARect.left + 6, ARect.top, ARect.right - 6, ARect.bottom};
    if (Pressed)
        Text = RECT{Text.left + 1, Text.top + 1, Text.right + 1, Text.bottom + 1};
    if (ALook.Images && (ALook.Format & HDF_IMAGE) && ALook.Image >= 0) {
        int IW = 0, IH = 0;
        gdi::ImageList_GetIconSize(ALook.Images, &IW, &IH);
        // The image is centred vertically, and the text then starts 4 pixels after the image's
        // width.
        gdi::ImageList_Draw(ALook.Images, ALook.Image, DC, Text.left, (ARect.top + ARect.bottom - IH) / 2,
                            gdi::ILD_TRANSPARENT);
        Text.left += IW + 4;
    }
    if (ALook.Format & (HDF_SORTUP | HDF_SORTDOWN)) {
        // The arrow takes the right end of the section.
        const RECT Arrow{Text.right - 9, ARect.top, Text.right, ARect.bottom};
        Text.right -= 12;
        const TRect AR(Arrow.left, Arrow.top, Arrow.right, Arrow.bottom);
        if (!(Style && Style->Enabled() &&
              Style->DrawElement(DC, (ALook.Format & HDF_SORTUP) ? thHeaderSortArrowSortedUp : thHeaderSortArrowSortedDown, AR))) {
            const int CX = (Arrow.left + Arrow.right) / 2, CY = (Arrow.top + Arrow.bottom) / 2;
            const bool Up = ALook.Format & HDF_SORTUP;
            // The classic arrow is four rows of widths 1, 3, 5 and 7. Up starts at CY-2 with its
            // tip at the top; down starts at CY+1 and grows upward, so its tip is at the bottom.
            // With CX=50, the widest row spans x 47..53.
            for (int I = 0; I < 4; ++I) {
                const int Y = Up ? CY - 2 + I : CY + 1 - I;
                const RECT Line{CX - I, Y, CX + I + 1, Y + 1};
                gdi::FillRect(DC, &Line, gdi::GetSysColorBrush(COLOR_BTNSHADOW));
            }
        }
    }
    UINT Align = gdi::DT_LEFT;
    if ((ALook.Format & HDF_JUSTIFYMASK) == HDF_RIGHT)
        Align = gdi::DT_RIGHT;
    else if ((ALook.Format & HDF_JUSTIFYMASK) == HDF_CENTER)
        Align = gdi::DT_CENTER;
    // Long labels are cut with an ellipsis on one line, and ampersands print as they are.
    const UINT Flags = Align | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS;
    if (Themed) {
        TRect TR(Text.left, Text.top, Text.right, Text.bottom);
        // Themed text always uses the normal item's details, whether the section is hot or
        // pressed.
        Style->DrawText(DC, GetElementDetails(thHeaderItemNormal), ALook.Text, TR, Flags);
    } else {
        gdi::SetTextColor(DC, AClassicText);
        gdi::DrawText(DC, ALook.Text.c_str(), int(ALook.Text.size()), &Text, Flags);
    }
}

LRESULT HeaderWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    // Every message for every header window goes through the shared registry's Dispatch.
    return Headers().Dispatch(Wnd, AMsg, W, L);
}

void RegisterHeaderClass() {
    // CS_DBLCLKS is what makes the WM_LBUTTONDBLCLK that Handle turns into divider and section
    // double-click notices.
    detail::RegisterControlClass(HeaderClassName, HeaderWndProc, CS_DBLCLKS);
}

} // namespace vcl
