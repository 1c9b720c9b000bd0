// platform/win/DefWindowProc.cpp: the default window procedure
#include "platform/win/WindowRecords.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMetrics.h"

#include <QMargins>
#include <algorithm>
#include <cstring>

namespace win {

using namespace detail;

// --- default procedure ----------------------------------------------------------------------

namespace {

// With PRF_CHECKVISIBLE a hidden window prints nothing. The frame is drawn in window coordinates.
// Client parts are drawn after the origin moves to the client's top-left and clipping is cut to
// the client area.
LRESULT DefaultPrint(TWindow* W, HDC DC, LPARAM AFlags) {
    const HWND Wnd = W->Handle;
    if ((AFlags & PRF_CHECKVISIBLE) && !IsWindowVisible(Wnd))
        return 0;
    if (AFlags & PRF_NONCLIENT)
        DrawFrame(W, DC);
    // A request for only the non-client part returns before the DC is saved.
    if (!(AFlags & (PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN)))
        return 0;
    // Guards against the window being destroyed by a WM_ERASEBKGND or WM_PRINTCLIENT handler.
    TWindowRef Ref(W);
    const int Saved = gdi::SaveDC(DC);
    gdi::OffsetWindowOrgEx(DC, -W->Client.left(), -W->Client.top(), nullptr);
    gdi::IntersectClipRect(DC, 0, 0, W->Client.width(), W->Client.height());
    if (AFlags & PRF_ERASEBKGND)
        SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
    if ((AFlags & PRF_CLIENT) && Ref.Alive())
        SendMessage(Wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), AFlags);
    if ((AFlags & PRF_CHILDREN) && Ref.Alive()) {
        // Handles are collected before any message is sent, because handlers may change the child
        // list. Each child is then looked up again and skipped if it is gone.
        std::vector<HWND> Children;
        for (TWindow* C : W->Children)
            if (C->Visible())
                Children.push_back(C->Handle);
        for (HWND Child : Children) {
            TWindow* C = Lookup(Child);
            if (!C)
                continue;
            const int ChildSaved = gdi::SaveDC(DC);
            // Origin offsets add up. For example, a parent client area at (2,20) and a child Rect
            // at (10,5) map the child's (0,0) to DC point (12,25).
            gdi::OffsetWindowOrgEx(DC, -C->Rect.left(), -C->Rect.top(), nullptr);
            gdi::IntersectClipRect(DC, 0, 0, C->Rect.width(), C->Rect.height());
            // Children were filtered to visible ones already, so the visibility check is dropped.
            // Each child prints its own children the same way.
            SendMessage(Child, WM_PRINT, reinterpret_cast<WPARAM>(DC), AFlags & ~PRF_CHECKVISIBLE);
            gdi::RestoreDC(DC, ChildSaved);
        }
    }
    gdi::RestoreDC(DC, Saved);
    return 0;
}

// Converts the screen point to window coordinates. A point outside the window rectangle or its
// shape gives HTNOWHERE. Otherwise the result is HTCLIENT or HTBORDER; there are no caption or
// sizing zones.
LRESULT DefaultHitTest(TWindow* W, LPARAM L) {
    const QPoint P = QPoint(GET_X_LPARAM(L), GET_Y_LPARAM(L)) - ScreenOrigin(W);
    if (!QRect(QPoint(0, 0), W->Rect.size()).contains(P))
        return HTNOWHERE;
    if (W->Shape && !W->Shape->contains(P))
        return HTNOWHERE;
    return W->Client.contains(P) ? HTCLIENT : HTBORDER;
}

} // namespace

LRESULT DefWindowProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    TWindow* Window = Lookup(Wnd);
    // Messages for unknown handles return 0.
    if (!Window)
        return 0;
    switch (AMsg) {
    case WM_NCCREATE: {
        const auto* Create = reinterpret_cast<const CREATESTRUCT*>(L);
        if (Create && Create->lpszName)
            Window->Text = Create->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        // A non-zero W means L points to NCCALCSIZE_PARAMS, and only its first rectangle is
        // changed; otherwise L is a plain RECT. The insets never invert the rectangle. For
        // example, if the insets exceed the width, right becomes equal to left. Scroll bars are
        // then taken off.
        RECT* R = W ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(L)->rgrc[0] : reinterpret_cast<RECT*>(L);
        if (!R)
            return 0;
        const QMargins M = FrameInsets(Window->Style, Window->ExStyle, Window->IsChild());
        R->left += M.left();
        R->top += M.top();
        R->right = std::max(R->left, R->right - M.right());
        R->bottom = std::max(R->top, R->bottom - M.bottom());
        SubtractScrollBars(Window, *R);
        return 0;
    }
    case WM_NCHITTEST: {
        const LRESULT Hit = DefaultHitTest(Window, L);
        const QPoint P = QPoint(GET_X_LPARAM(L), GET_Y_LPARAM(L)) - ScreenOrigin(Window);
        // Scroll bars are only tested where the plain hit test found the border.
        const LRESULT Bar = Hit == HTBORDER ? ScrollBarHitTest(Window, P) : 0;
        return Bar ? Bar : Hit;
    }
    case WM_NCLBUTTONDOWN:
        StartScrollBarTracking(Window, LRESULT(W), POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)});
        return 0;
    case WM_NCPAINT: {
        // A window with no non-client area has nothing to draw.
        if (Window->Client == QRect(QPoint(0, 0), Window->Rect.size()))
            return 0;
        const HDC DC = GetWindowDC(Wnd);
        DrawFrame(Window, DC);
        ReleaseDC(Wnd, DC);
        return 0;
    }
    case WM_NCACTIVATE:
        return TRUE;
    case WM_ERASEBKGND: {
        // Returns 1 only when the class brush painted the background.
        if (!Window->Class->Info.hbrBackground)
            return 0;
        EraseWithClassBrush(Window, reinterpret_cast<HDC>(W));
        return 1;
    }
    case WM_PAINT: {
        // A paint into a given DC leaves the update region alone.
        if (W)
            return 0;
        // Otherwise BeginPaint and EndPaint are called with nothing drawn between them.
        PAINTSTRUCT Paint;
        BeginPaint(Wnd, &Paint);
        EndPaint(Wnd, &Paint);
        return 0;
    }
    case WM_PRINT:
        return DefaultPrint(Window, reinterpret_cast<HDC>(W), L);
    case WM_SETREDRAW:
        // A zero W turns redrawing off; any other value turns it back on.
        Window->RedrawOff = W == 0;
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* Pos = reinterpret_cast<const WINDOWPOS*>(L);
        if (!Pos)
            return 0;
        // The WM_MOVE handler may destroy the window, so WM_SIZE is sent only if it is still
        // alive. A child reports its client position in the parent; a top-level window reports the
        // screen position of its client area.
        TWindowRef Ref(Window);
        if (!(Pos->flags & SWP_NOMOVE))
            SendMessage(Wnd, WM_MOVE, 0,
                        PointParam(Window->Parent ? ClientPosInParent(Window)
                                                  : ScreenOrigin(Window) + Window->Client.topLeft()));
        if (!(Pos->flags & SWP_NOSIZE) && Ref.Alive())
            SendMessage(Wnd, WM_SIZE, SizeKind(Window),
                        MAKELPARAM(Window->Client.width(), Window->Client.height()));
        return 0;
    }
    case WM_GETMINMAXINFO: {
        auto* Info = reinterpret_cast<MINMAXINFO*>(L);
        if (Info) {
            // The maximised size is the whole screen at the origin. Track limits come from the
            // system metrics.
            const SIZE Screen = GetBackend().GetScreenSize();
            Info->ptMaxSize = POINT{Screen.cx, Screen.cy};
            Info->ptMaxPosition = POINT{0, 0};
            Info->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            Info->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        }
        return 0;
    }
    case WM_SETTEXT: {
        const char* Text = reinterpret_cast<const char*>(L);
        Window->Text = Text ? Text : "";
        // Only top-level windows other than the desktop pass their text to the back end as a
        // native title. Children just store it.
        if (!Window->IsChild() && !IsDesktop(Window))
            GetBackend().SetNativeTitle(Wnd, Window->Text);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* Buffer = reinterpret_cast<char*>(L);
        if (!Buffer || W == 0)
            return 0;
        // W is the buffer size, including the terminator. At most W-1 bytes are copied and the
        // count is returned. For example, text "Hello" with W=4 gives "Hel" and returns 3.
        const size_t Count = std::min(Window->Text.size(), size_t(W) - 1);
        std::memcpy(Buffer, Window->Text.data(), Count);
        Buffer[Count] = 0;
        return LRESULT(Count);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(Window->Text.size());
    case WM_CLOSE:
        DestroyWindow(Wnd);
        return 0;
    case WM_SETCURSOR: {
        // Parents get the first say; a parent asked about a child only passes the question up.
        if (Window->Parent && SendMessage(Window->Parent->Handle, WM_SETCURSOR, W, L))
            return TRUE;
        if (reinterpret_cast<HWND>(W) != Wnd)
            return FALSE;
        // The hit-test code sits in the low word of L. It is sign-extended so negative codes stay
        // negative.
        const auto Hit = LRESULT(SHORT(LOWORD(uintptr_t(L))));
        // In the client area the class cursor wins if there is one. Without one, FALSE leaves the
        // cursor as it is. Outside the client area the arrow is set.
        if (Hit == HTCLIENT) {
            if (Window->Class->Info.hCursor) {
                SetCursor(Window->Class->Info.hCursor);
                return TRUE;
            }
            return FALSE;
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        // A non-zero answer from the parent wins; otherwise the window activates.
        if (Window->Parent)
            if (const LRESULT R = SendMessage(Window->Parent->Handle, WM_MOUSEACTIVATE, W, L))
                return R;
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // Activation gives the window focus unless it is minimised.
        if (LOWORD(W) != WA_INACTIVE && !(Window->Style & WS_MINIMIZE))
            SetFocus(Wnd);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
        // Wheel and context-menu messages travel up to the parent. A top-level window answers 0.
        if (Window->Parent)
            return SendMessage(Window->Parent->Handle, AMsg, W, L);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window.
        if (W == WPARAM(VK_F4) && (HIWORD(uintptr_t(L)) & 0x2000))
            SendMessage(TopLevelOf(Window)->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        // Bit 0x2000 of the high word marks Alt held. Without it, F4 is ignored here.
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are ignored when matching.
        switch (W & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(Wnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(Wnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(Wnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(Wnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    // Both questions are always answered yes.
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_NOTIFYFORMAT:
        // Always reports Unicode notifications.
        return NFR_UNICODE;
    default:
        return 0;
    }
}

} // namespace win
