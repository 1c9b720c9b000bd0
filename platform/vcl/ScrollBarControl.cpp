// platform/vcl/ScrollBarControl.cpp
// The "SCROLLBAR" window class over the window system's standard bar.
#include "platform/vcl/ScrollBarControl.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"

namespace vcl {

using namespace win;

namespace {

bool IsVertical(HWND Wnd) {
    // Orientation is read from the SBS_VERT style on each call, never cached.
    return (GetWindowLong(Wnd, GWL_STYLE) & SBS_VERT) != 0;
}

void Request(HWND Wnd, int ACode) {
    // The request code goes in the low word with a high word of 0, and the bar's own handle goes
    // in lParam. A bar without a parent drops the request.
    if (const HWND Parent = GetParent(Wnd))
        SendMessage(Parent, IsVertical(Wnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(ACode, 0),
                    reinterpret_cast<LPARAM>(Wnd));
}

// The request a key asks for, -1 for other keys.
int KeyRequest(WPARAM AKey) {
    // Up and Left share SB_LINEUP, and Down and Right share SB_LINEDOWN. The result -1 tells both
    // key handlers to ignore the key.
    switch (AKey) {
    case VK_UP:
    case VK_LEFT:
        return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT:
        return SB_LINEDOWN;
    case VK_PRIOR:
        return SB_PAGEUP;
    case VK_NEXT:
        return SB_PAGEDOWN;
    case VK_HOME:
        return SB_TOP;
    case VK_END:
        return SB_BOTTOM;
    default:
        return -1;
    }
}

void Paint(HWND Wnd, HDC ADC) {
    PAINTSTRUCT PS;
    // WM_PAINT carries no DC and needs BeginPaint/EndPaint to validate the area. WM_PRINTCLIENT
    // passes a DC in W, which is painted into as it is.
    const HDC DC = ADC ? ADC : BeginPaint(Wnd, &PS);
    PaintScrollBarControl(Wnd, DC);
    if (!ADC)
        EndPaint(Wnd, &PS);
}

void InitializeUnit() {
    RegisterScrollBarClass();
}

// Start-up registers the window class.
const rtl::TUnitRegistration Registration("ScrollBarControl", {}, InitializeUnit, nullptr);

} // namespace

LRESULT ScrollBarWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_CREATE: {
        // A new bar starts with nMax 100 and is not redrawn yet.
        SCROLLINFO Info;
        Info.fMask = SIF_RANGE;
        Info.nMax = 100;
        SetScrollInfo(Wnd, SB_CTL, &Info, FALSE);
        return 0;
    }
    case WM_NCDESTROY:
        // Tracking is cancelled before the window goes away, so no tracking state for this bar
        // survives it.
        CancelScrollBarControlTracking(Wnd, FALSE);
        return DefWindowProc(Wnd, AMsg, W, L);
    case WM_ERASEBKGND:
        // Returning 1 claims the erase, since painting covers the whole client area.
        return 1;
    case WM_PAINT:
        Paint(Wnd, reinterpret_cast<HDC>(W));
        return 0;
    case WM_PRINTCLIENT:
        Paint(Wnd, reinterpret_cast<HDC>(W));
        return 0;
    // The whole bar is repainted, without erasing, when it is enabled, disabled or resized.
    case WM_ENABLE:
    case WM_SIZE:
        InvalidateRect(Wnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Only a tab-stop bar takes focus on click. IsWindow guards tracking in case focus
        // handling destroyed the window.
        if (GetWindowLong(Wnd, GWL_STYLE) & WS_TABSTOP)
            SetFocus(Wnd);
        if (IsWindow(Wnd))
            StartScrollBarControlTracking(Wnd, POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)});
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // Moves and the button release feed the tracker started on button down.
        ScrollBarControlTrackInput(Wnd, AMsg, L);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining capture, so losing it to another window cancels tracking.
        if (reinterpret_cast<HWND>(L) != Wnd)
            CancelScrollBarControlTracking(Wnd);
        return 0;
    case WM_GETDLGCODE:
        // Asking for arrow keys keeps dialog navigation from taking them away from the bar.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        // Auto-repeat sends WM_KEYDOWN again, so a held key sends repeated requests. Each release
        // of a mapped key then sends one SB_ENDSCROLL.
        if (const int Code = KeyRequest(W); Code >= 0)
            Request(Wnd, Code);
        return 0;
    case WM_KEYUP:
        if (KeyRequest(W) >= 0)
            Request(Wnd, SB_ENDSCROLL);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(Wnd, nullptr, FALSE);
        return 0;
    case SBM_SETPOS:
        return SetScrollPos(Wnd, SB_CTL, int(W), BOOL(L));
    case SBM_GETPOS:
        return GetScrollPos(Wnd, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // The position before the change is returned. Only SBM_SETRANGEREDRAW redraws.
        const int Old = GetScrollPos(Wnd, SB_CTL);
        SetScrollRange(Wnd, SB_CTL, int(W), int(L), AMsg == SBM_SETRANGEREDRAW);
        return Old;
    }
    case SBM_GETRANGE:
        return GetScrollRange(Wnd, SB_CTL, reinterpret_cast<int*>(W), reinterpret_cast<int*>(L));
    case SBM_ENABLE_ARROWS:
        return EnableScrollBar(Wnd, SB_CTL, UINT(W));
    case SBM_SETSCROLLINFO:
        return SetScrollInfo(Wnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(L), BOOL(W));
    case SBM_GETSCROLLINFO:
        return GetScrollInfo(Wnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(L));
    case SBM_GETSCROLLBARINFO:
        // The bar is the window's client area, hence OBJID_CLIENT.
        return GetScrollBarInfo(Wnd, OBJID_CLIENT, reinterpret_cast<SCROLLBARINFO*>(L));
    default:
        return DefWindowProc(Wnd, AMsg, W, L);
    }
}

void RegisterScrollBarClass() {
    // CS_DBLCLKS is what delivers WM_LBUTTONDBLCLK, which the procedure treats as a press.
    detail::RegisterControlClass(ScrollBarClassName, ScrollBarWndProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace vcl
