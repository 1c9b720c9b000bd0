// platform/vcl/UpDownControl.cpp
// The "msctls_updown32" window class: halves, stepping, repeat, notices and painting.
#include "platform/vcl/UpDownControl.h"

#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"


namespace vcl {

using namespace win;

namespace {

enum class THalf { None, Up, Down };

struct TUpDown {
    int Lower = 0;
    int Upper = 100;
    int Pos = 0;
    HWND Buddy = nullptr;
    int Base = 10;
    THalf Pressed = THalf::None;
    bool Repeating = false;
};

detail::TWindowStates<TUpDown>& UpDowns() {
    static detail::TWindowStates<TUpDown> States;
    return States;
}

TUpDown* StateOf(HWND Wnd) {
    return UpDowns().Find(Wnd);
}

bool IsHorizontal(HWND Wnd) {
    return (GetWindowLong(Wnd, GWL_STYLE) & UDS_HORZ) != 0;
}

// The two halves in client coordinates: [0] increases, [1] decreases.
void Halves(HWND Wnd, RECT& AUp, RECT& ADown) {
    RECT C;
    GetClientRect(Wnd, &C);
    const int W = C.right, H = C.bottom;
    if (IsHorizontal(Wnd)) {
        AUp = RECT{W - W / 2, 0, W, H};
        ADown = RECT{0, 0, W / 2, H};
    } else {
        AUp = RECT{0, 0, W, H / 2};
        ADown = RECT{0, H - H / 2, W, H};
    }
}

bool Inside(const RECT& R, POINT P) {
    return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

THalf HalfAt(HWND Wnd, POINT P) {
    RECT Up, Down;
    Halves(Wnd, Up, Down);
    if (Inside(Up, P))
        return THalf::Up;
    if (Inside(Down, P))
        return THalf::Down;
    return THalf::None;
}

void SetBuddyText(HWND Wnd, const TUpDown& S) {
    if (!S.Buddy || !IsWindow(S.Buddy) || !(GetWindowLong(Wnd, GWL_STYLE) & UDS_SETBUDDYINT))
        return;
    SetWindowText(S.Buddy, std::to_string(S.Pos).c_str());
}

// One step of the pressed half; the window may be gone afterwards.
void Step(HWND Wnd, THalf AHalf) {
    TUpDown* S = StateOf(Wnd);
    if (!S || AHalf == THalf::None)
        return;
    const bool Wrap = (GetWindowLong(Wnd, GWL_STYLE) & UDS_WRAP) != 0;
    const int Delta = AHalf == THalf::Up ? 1 : -1;
    const int Low = std::min(S->Lower, S->Upper), High = std::max(S->Lower, S->Upper);
    if (!Wrap && ((Delta > 0 && S->Pos >= High) || (Delta < 0 && S->Pos <= Low)))
        return;
    const HWND Parent = GetParent(Wnd);
    NMUPDOWN N;
    N.hdr.hwndFrom = Wnd;
    N.hdr.idFrom = UINT_PTR(GetWindowLongPtr(Wnd, GWLP_ID));
    N.hdr.code = UDN_DELTAPOS;
    N.iPos = S->Pos;
    N.iDelta = Delta;
    if (Parent && SendMessage(Parent, WM_NOTIFY, WPARAM(N.hdr.idFrom), reinterpret_cast<LPARAM>(&N)) != 0)
        return;
    S = StateOf(Wnd);
    if (!S)
        return;
    int Pos = S->Pos + N.iDelta;
    if (Pos > High)
        Pos = Wrap ? Low : High;
    else if (Pos < Low)
        Pos = Wrap ? High : Low;
    S->Pos = Pos;
    SetBuddyText(Wnd, *S);
    if (Parent && IsWindow(Wnd))
        SendMessage(Parent, IsHorizontal(Wnd) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, Pos & 0xFFFF),
                    reinterpret_cast<LPARAM>(Wnd));
}

void EndPress(HWND Wnd) {
    TUpDown* S = StateOf(Wnd);
    if (!S || S->Pressed == THalf::None)
        return;
    S->Pressed = THalf::None;
    S->Repeating = false;
    KillTimer(Wnd, UpDownRepeatTimer);
    InvalidateRect(Wnd, nullptr, FALSE);
}

void DrawHalf(HWND Wnd, HDC DC, const RECT& R, bool AUp, bool APressed) {
    const bool Horz = IsHorizontal(Wnd);
    const bool Enabled = IsWindowEnabled(Wnd);
    TCustomStyleServices* Style = StyleServices();
    const int State = !Enabled ? 3 : APressed ? 2 : 0;
    const TThemedSpin Base = Horz ? (AUp ? tsUpHorzNormal : tsDownHorzNormal) : (AUp ? tsUpNormal : tsDownNormal);
    if (Style && Style->Enabled() && Style->DrawElement(DC, TThemedSpin(Base + State), TRect(R.left, R.top, R.right, R.bottom)))
        return;
    RECT Face = R;
    UINT Kind = Horz ? (AUp ? gdi::DFCS_SCROLLRIGHT : gdi::DFCS_SCROLLLEFT) : (AUp ? gdi::DFCS_SCROLLUP : gdi::DFCS_SCROLLDOWN);
    if (!Enabled)
        Kind |= gdi::DFCS_INACTIVE;
    else if (APressed)
        Kind |= gdi::DFCS_PUSHED;
    gdi::DrawFrameControl(DC, &Face, gdi::DFC_SCROLL, Kind);
}

void Paint(HWND Wnd, HDC ADC) {
    PAINTSTRUCT PS;
    const HDC DC = ADC ? ADC : BeginPaint(Wnd, &PS);
    const TUpDown* S = StateOf(Wnd);
    RECT C, Up, Down;
    GetClientRect(Wnd, &C);
    Halves(Wnd, Up, Down);
    // An odd size leaves a middle row or column to neither half.
    gdi::FillRect(DC, &C, gdi::GetSysColorBrush(COLOR_BTNFACE));
    DrawHalf(Wnd, DC, Up, true, S && S->Pressed == THalf::Up);
    DrawHalf(Wnd, DC, Down, false, S && S->Pressed == THalf::Down);
    if (!ADC)
        EndPaint(Wnd, &PS);
}

LRESULT Handle(HWND Wnd, TUpDown& S, UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        Paint(Wnd, reinterpret_cast<HDC>(W));
        return 0;
    case WM_ENABLE:
        InvalidateRect(Wnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const THalf Half = HalfAt(Wnd, POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)});
        if (Half == THalf::None || !IsWindowEnabled(Wnd))
            return 0;
        S.Pressed = Half;
        SetCapture(Wnd);
        InvalidateRect(Wnd, nullptr, FALSE);
        SetTimer(Wnd, UpDownRepeatTimer, 500, nullptr);
        Step(Wnd, Half);
        return 0;
    }
    case WM_TIMER:
        if (W != UpDownRepeatTimer)
            return DefWindowProc(Wnd, AMsg, W, L);
        if (S.Pressed == THalf::None || GetCapture() != Wnd) {
            EndPress(Wnd);
            return 0;
        }
        if (!S.Repeating) {
            S.Repeating = true;
            SetTimer(Wnd, UpDownRepeatTimer, 50, nullptr);
        }
        {
            POINT P;
            GetCursorPos(&P);
            ScreenToClient(Wnd, &P);
            if (HalfAt(Wnd, P) == S.Pressed)
                Step(Wnd, S.Pressed);
        }
        return 0;
    case WM_LBUTTONUP:
        if (S.Pressed != THalf::None) {
            EndPress(Wnd);
            if (GetCapture() == Wnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(L) != Wnd)
            EndPress(Wnd);
        return 0;
    case WM_KEYDOWN:
        if (GetWindowLong(Wnd, GWL_STYLE) & UDS_ARROWKEYS) {
            if (W == VK_UP || W == VK_RIGHT)
                Step(Wnd, THalf::Up);
            else if (W == VK_DOWN || W == VK_LEFT)
                Step(Wnd, THalf::Down);
        }
        return 0;
    case UDM_SETRANGE:
        S.Upper = short(LOWORD(L));
        S.Lower = short(HIWORD(L));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(WORD(S.Upper), WORD(S.Lower));
    case UDM_SETRANGE32:
        S.Lower = int(W);
        S.Upper = int(L);
        return 0;
    case UDM_GETRANGE32:
        if (W)
            *reinterpret_cast<int*>(W) = S.Lower;
        if (L)
            *reinterpret_cast<int*>(L) = S.Upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int Old = S.Pos;
        const int Value = AMsg == UDM_SETPOS ? int(short(LOWORD(L))) : int(L);
        S.Pos = std::clamp(Value, std::min(S.Lower, S.Upper), std::max(S.Lower, S.Upper));
        SetBuddyText(Wnd, S);
        return Old;
    }
    case UDM_GETPOS:
        return MAKELONG(WORD(S.Pos), 0);
    case UDM_GETPOS32:
        if (L)
            *reinterpret_cast<BOOL*>(L) = FALSE;
        return S.Pos;
    case UDM_SETBUDDY: {
        const HWND Old = S.Buddy;
        S.Buddy = reinterpret_cast<HWND>(W);
        SetBuddyText(Wnd, S);
        return reinterpret_cast<LRESULT>(Old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(S.Buddy);
    case UDM_SETBASE: {
        const int Old = S.Base;
        if (W != 10 && W != 16)
            return 0;
        S.Base = int(W);
        return Old;
    }
    case UDM_GETBASE:
        return S.Base;
    case UDM_SETACCEL:
        return TRUE;
    case UDM_GETACCEL:
        return 0;
    default:
        return DefWindowProc(Wnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    RegisterUpDownClass();
}

const rtl::TUnitRegistration Registration("UpDownControl", {}, InitializeUnit, nullptr);

} // namespace

LRESULT UpDownWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    if (AMsg == WM_NCDESTROY)
        KillTimer(Wnd, UpDownRepeatTimer);
    return UpDowns().Dispatch(Wnd, AMsg, W, L, Handle);
}

void RegisterUpDownClass() {
    detail::RegisterControlClass(UpDownClassName, UpDownWndProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace vcl
