// platform/vcl/UpDownControl.cpp
// The "msctls_updown32" window class: halves, stepping, repeat, notices and painting.
#include "platform/vcl/UpDownControl.h"

#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Clock.h"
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

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace vcl {

using namespace win;

namespace {

enum class THalf { None, Up, Down };

// Per-window state, found by the window handle through UpDowns(); every handler reads and writes
// it there.
struct TUpDown {
    // Lower and Upper may be stored in either order: each user takes min and max of the two, so an
    // inverted range such as 100 to 0 still clamps correctly.
    int Lower = 0;
    int Upper = 100;
    // Not clamped when the range changes; only stepping, UDM_SETPOS and reading the buddy bring it
    // back inside.
    int Pos = 0;
    HWND Buddy = nullptr;
    int Base = 10;
    THalf Pressed = THalf::None;
    // Set on the first repeat tick, once the timer has been switched from the 500 ms delay to the
    // 50 ms rate.
    bool Repeating = false;
    double PressedAt = 0; // seconds, for the acceleration
    // Applied in list order, not sorted by nSec: with these defaults the step is 1, then 5 from 2
    // s, then 20 from 5 s of holding.
    std::vector<UDACCEL> Accel{{0, 1}, {2, 5}, {5, 20}};
};

// A function-local static, so the store exists before the first window message needs it, whatever
// the order of static initialisation.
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
    // For a width of 7, W / 2 is 3, so the up half is columns 4 to 6 and the down half is columns
    // 0 to 2. Column 3 belongs to neither half, and a click there is ignored.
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

bool Has(HWND Wnd, DWORD AStyle) {
    return (DWORD(GetWindowLong(Wnd, GWL_STYLE)) & AStyle) != 0;
}

std::string FormatPosition(HWND Wnd, const TUpDown& S) {
    char Text[32];
    if (S.Base == 16) {
        // A negative position is printed as its unsigned 32-bit pattern: for example, -1 becomes
        // 0xFFFFFFFF.
        std::snprintf(Text, sizeof Text, "0x%X", unsigned(S.Pos));
        return Text;
    }
    char Digits[16];
    const int Count =
        std::snprintf(Digits, sizeof Digits, "%lld", S.Pos < 0 ? -(long long)S.Pos : (long long)S.Pos);
    const bool Thousands = !Has(Wnd, UDS_NOTHOUSANDS);
    int Out = 0;
    if (S.Pos < 0)
        Text[Out++] = '-';
    for (int I = 0; I < Count; ++I) {
        // A comma goes before each digit that has a multiple of three digits after it. For
        // 1234567, Count is 7, so commas go before digits 1 and 4, giving 1,234,567.
        if (Thousands && I > 0 && (Count - I) % 3 == 0)
            Text[Out++] = ',';
        Text[Out++] = Digits[I];
    }
    Text[Out] = 0;
    return Text;
}

void SetBuddyText(HWND Wnd, const TUpDown& S) {
    if (!S.Buddy || !IsWindow(S.Buddy) || !Has(Wnd, UDS_SETBUDDYINT))
        return;
    SetWindowText(S.Buddy, FormatPosition(Wnd, S).c_str());
}

// The buddy's text as a position: true when it reads as a number (thousands separators allowed in
// base 10).
bool ParseBuddy(const std::string& AText, int ABase, int& AValue) {
    std::string Text;
    for (char C : AText)
        if (C != ' ' && !(ABase == 10 && C == ','))
            Text += C;
    // The size check leaves a bare "0x" alone; strtoll then rejects it.
    if (ABase == 16 && Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X'))
        Text.erase(0, 2);
    if (Text.empty())
        return false;
    char* End = nullptr;
    const long long Value = std::strtoll(Text.c_str(), &End, ABase);
    // Trailing characters that are not digits, or values outside 32 bits, make the whole text
    // fail. AValue is then left unchanged.
    if (*End || Value < INT32_MIN || Value > INT32_MAX)
        return false;
    AValue = int(Value);
    return true;
}

// Takes the position from the buddy's text when it has one to give; false when the text is no
// number.
bool ReadBuddy(HWND Wnd, TUpDown& S) {
    // With no usable buddy, the stored position stands, and the result counts as a successful
    // read.
    if (!S.Buddy || !IsWindow(S.Buddy) || !Has(Wnd, UDS_SETBUDDYINT))
        return true;
    char Text[64] = {};
    GetWindowText(S.Buddy, Text, int(sizeof Text));
    int Value = 0;
    if (!ParseBuddy(Text, S.Base, Value))
        return false;
    // A number outside the range still counts as read; it is clamped into the range, not reported
    // as an error.
    S.Pos = std::clamp(Value, std::min(S.Lower, S.Upper), std::max(S.Lower, S.Upper));
    return true;
}

// The step of a press held for AHeld seconds.
int AccelStep(const TUpDown& S, double AHeld) {
    // Whole milliseconds: a repeat due at a second's mark must count as that second.
    const long long Held = std::llround(AHeld * 1000.0);
    // Steps past INT_MAX are INT_MAX, so that a step down can negate it.
    auto StepOf = [](UINT AInc) { return int(std::min<UINT>(AInc, INT_MAX)); };
    // The first entry applies from the moment of the press, even if its nSec is not 0. The loop
    // then takes the last entry whose nSec has passed. With the defaults, 2.0 s held is 2000 ms,
    // which is at least 2000, so the step is 5.
    int Step = S.Accel.empty() ? 1 : StepOf(S.Accel.front().nInc);
    for (const UDACCEL& A : S.Accel)
        if (Held >= 1000LL * A.nSec)
            Step = StepOf(A.nInc);
    return Step;
}

// One step of the pressed half by AStep; the window may be gone afterwards.
void Step(HWND Wnd, THalf AHalf, int AStep = 1) {
    TUpDown* S = StateOf(Wnd);
    if (!S || AHalf == THalf::None)
        return;
    // Text typed into the buddy becomes the starting point, so the step is taken from what the
    // user sees.
    ReadBuddy(Wnd, *S);
    const bool Wrap = (GetWindowLong(Wnd, GWL_STYLE) & UDS_WRAP) != 0;
    const int Delta = AHalf == THalf::Up ? AStep : -AStep;
    const int Low = std::min(S->Lower, S->Upper), High = std::max(S->Lower, S->Upper);
    // Without wrapping, a press at the limit sends no notice at all.
    if (!Wrap && ((Delta > 0 && S->Pos >= High) || (Delta < 0 && S->Pos <= Low)))
        return;
    const HWND Parent = GetParent(Wnd);
    NMUPDOWN N;
    N.hdr.hwndFrom = Wnd;
    N.hdr.idFrom = UINT_PTR(GetWindowLongPtr(Wnd, GWLP_ID));
    N.hdr.code = UDN_DELTAPOS;
    N.iPos = S->Pos;
    N.iDelta = Delta;
    // A non-zero reply vetoes the step, leaving the position and the buddy untouched.
    if (Parent && SendMessage(Parent, WM_NOTIFY, WPARAM(N.hdr.idFrom), reinterpret_cast<LPARAM>(&N)) != 0)
        return;
    // The handler may have destroyed the control, so its state is looked up again, not used
    // through the old pointer.
    S = StateOf(Wnd);
    if (!S)
        return;
    // The handler may have changed the delta to anything: wide until back in range.
    const int64_t Wide = int64_t(S->Pos) + N.iDelta;
    int Pos = int(std::clamp<int64_t>(Wide, Low, High));
    // Wrapping jumps to the opposite end rather than carrying over the excess. With a range of 0
    // to 100, position 98 and a delta of 5, the sum is 103: this gives 100 without UDS_WRAP and 0
    // with it.
    if (Wrap && Wide > High)
        Pos = Low;
    else if (Wrap && Wide < Low)
        Pos = High;
    S->Pos = Pos;
    SetBuddyText(Wnd, *S);
    // Only the low 16 bits of the position fit into the WPARAM's high word. A parent that needs
    // the full value must ask for UDM_GETPOS32.
    if (Parent && IsWindow(Wnd))
        SendMessage(Parent, IsHorizontal(Wnd) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, Pos & 0xFFFF),
                    reinterpret_cast<LPARAM>(Wnd));
}

// --- the buddy ----------------------------------------------------------------------------------

// Places the up-down at the buddy's right (left) end, the buddy giving up the width.
void AlignToBuddy(HWND Wnd, HWND ABuddy) {
    const bool Right = Has(Wnd, UDS_ALIGNRIGHT), Left = Has(Wnd, UDS_ALIGNLEFT);
    if (!Right && !Left)
        return;
    RECT B, Own;
    GetWindowRect(ABuddy, &B);
    GetWindowRect(Wnd, &Own);
    const int Width = Own.right - Own.left;
    POINT TopLeft{B.left, B.top};
    if (const HWND Parent = GetParent(ABuddy))
        ScreenToClient(Parent, &TopLeft);
    // Example: a buddy 100 wide and an up-down 17 wide leave the buddy 83 wide. With right
    // alignment the up-down sits at the buddy's x + 83; with left alignment the buddy moves right
    // by 17.
    const int BuddyW = std::max(0, int(B.right - B.left) - Width), H = B.bottom - B.top;
    const int BuddyX = Left ? TopLeft.x + Width : TopLeft.x;
    SetWindowPos(ABuddy, nullptr, BuddyX, TopLeft.y, BuddyW, H, SWP_NOZORDER | SWP_NOACTIVATE);
    POINT Place{Left ? TopLeft.x : TopLeft.x + BuddyW, TopLeft.y};
    // Place is computed in the buddy parent's coordinates, so it is converted through the screen
    // when the two windows have different parents.
    if (GetParent(Wnd) != GetParent(ABuddy)) {
        if (const HWND Parent = GetParent(ABuddy))
            ClientToScreen(Parent, &Place);
        if (const HWND Parent = GetParent(Wnd))
            ScreenToClient(Parent, &Place);
    }
    SetWindowPos(Wnd, nullptr, Place.x, Place.y, Width, H, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Buddies held for their arrow keys: the up-down and the buddy's own procedure.
struct THeldBuddy {
    HWND UpDown = nullptr;
    WNDPROC Saved = nullptr;
};

std::map<HWND, THeldBuddy>& HeldBuddies() {
    static std::map<HWND, THeldBuddy> Map;
    return Map;
}

LRESULT BuddyProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    const auto It = HeldBuddies().find(Wnd);
    if (It == HeldBuddies().end())
        return DefWindowProc(Wnd, AMsg, W, L);
    // A copy is taken because Step can destroy windows, and ReleaseBuddy or WM_NCDESTROY may then
    // erase the map entry this iterator points to.
    const THeldBuddy Held = It->second;
    if (AMsg == WM_KEYDOWN && (W == VK_UP || W == VK_DOWN) && IsWindow(Held.UpDown)) {
        if (const TUpDown* S = StateOf(Held.UpDown))
            Step(Held.UpDown, W == VK_UP ? THalf::Up : THalf::Down, AccelStep(*S, 0));
        // The arrow key is consumed whenever the up-down still exists, so the buddy's own
        // procedure never sees it.
        return 0;
    }
    if (AMsg == WM_NCDESTROY) {
        HeldBuddies().erase(Wnd);
        // The original procedure is restored only if BuddyProc is still installed, so a later
        // subclass is not overwritten.
        if (GetWindowLongPtr(Wnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&BuddyProc))
            SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Held.Saved));
    }
    return CallWindowProc(Held.Saved, Wnd, AMsg, W, L);
}

void HoldBuddy(HWND Wnd, HWND ABuddy) {
    // A buddy that is already held only switches to the new up-down. Subclassing it again would
    // save BuddyProc as its own Saved procedure, and messages would then loop.
    if (HeldBuddies().count(ABuddy)) {
        HeldBuddies()[ABuddy].UpDown = Wnd;
        return;
    }
    THeldBuddy Held;
    Held.UpDown = Wnd;
    Held.Saved = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(ABuddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc)));
    HeldBuddies()[ABuddy] = Held;
}

// Gives the buddy its own procedure back, unless someone subclassed it after us: then the hold
// stays, passing everything on, and only forgets the up-down.
void ReleaseBuddy(HWND ABuddy) {
    const auto It = HeldBuddies().find(ABuddy);
    if (It == HeldBuddies().end())
        return;
    if (!IsWindow(ABuddy)) {
        HeldBuddies().erase(It);
        return;
    }
    if (GetWindowLongPtr(ABuddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&BuddyProc)) {
        SetWindowLongPtr(ABuddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(It->second.Saved));
        HeldBuddies().erase(It);
    } else {
        It->second.UpDown = nullptr;
    }
}

// A no-op unless a press is active, so WM_LBUTTONUP and WM_CAPTURECHANGED can both call it for the
// same press.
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
    // The state is added as an offset to the normal element of each half: 0 for normal, 2 for
    // pressed, 3 for disabled.
    const int State = !Enabled ? 3 : APressed ? 2 : 0;
    const TThemedSpin Base = Horz ? (AUp ? tsUpHorzNormal : tsDownHorzNormal) : (AUp ? tsUpNormal : tsDownNormal);
    // When styles are off, or the style cannot draw the element, the classic frame-control arrow
    // is drawn instead.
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
    // WM_PRINTCLIENT passes its DC in W. Otherwise, the window is painted through BeginPaint and
    // EndPaint.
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
        // Nothing needs erasing, because Paint fills the whole client area itself.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        Paint(Wnd, reinterpret_cast<HDC>(W));
        return 0;
    case WM_ENABLE:
        InvalidateRect(Wnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so a quick second click arrives as a double-click; it is handled
    // as a press so that each click steps.
    case WM_LBUTTONDBLCLK: {
        const THalf Half = HalfAt(Wnd, POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)});
        if (Half == THalf::None || !IsWindowEnabled(Wnd))
            return 0;
        S.Pressed = Half;
        S.PressedAt = rtl::MonotonicSeconds();
        SetCapture(Wnd);
        InvalidateRect(Wnd, nullptr, FALSE);
        // The timer is set before the first step, because Step can destroy the window and nothing
        // about the press may be touched after it.
        SetTimer(Wnd, UpDownRepeatTimer, 500, nullptr);
        Step(Wnd, Half, AccelStep(S, 0));
        return 0;
    }
    case WM_TIMER:
        if (W != UpDownRepeatTimer)
            return DefWindowProc(Wnd, AMsg, W, L);
        // Losing the capture to another window, or a press already ended, stops the repeat on its
        // next tick.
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
            // Moving the pointer off the pressed half pauses the stepping without ending the
            // press; moving back onto it resumes.
            if (HalfAt(Wnd, P) == S.Pressed)
                Step(Wnd, S.Pressed, AccelStep(S, rtl::MonotonicSeconds() - S.PressedAt));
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
        // L is the window gaining the capture; the press ends only when another window takes it.
        if (reinterpret_cast<HWND>(L) != Wnd)
            EndPress(Wnd);
        return 0;
    case WM_KEYDOWN:
        if (GetWindowLong(Wnd, GWL_STYLE) & UDS_ARROWKEYS) {
            if (W == VK_UP || W == VK_RIGHT)
                Step(Wnd, THalf::Up, AccelStep(S, 0));
            else if (W == VK_DOWN || W == VK_LEFT)
                Step(Wnd, THalf::Down, AccelStep(S, 0));
        }
        return 0;
    case UDM_SETRANGE:
        // The range is passed as two signed 16-bit values, with the upper limit in the low word
        // and the lower limit in the high word.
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
        // UDM_SETPOS takes a signed 16-bit value, while UDM_SETPOS32 takes all 32 bits. The reply
        // is the position before the change, not the clamped new one.
        const int Value = AMsg == UDM_SETPOS ? int(short(LOWORD(L))) : int(L);
        S.Pos = std::clamp(Value, std::min(S.Lower, S.Upper), std::max(S.Lower, S.Upper));
        SetBuddyText(Wnd, S);
        return Old;
    }
    case UDM_GETPOS: {
        const bool Read = ReadBuddy(Wnd, S);
        // The high word is 1 when the buddy's text is not a number; the low word carries only 16
        // bits of the position.
        return MAKELONG(WORD(S.Pos), Read ? 0 : 1);
    }
    case UDM_GETPOS32: {
        const bool Read = ReadBuddy(Wnd, S);
        if (L)
            *reinterpret_cast<BOOL*>(L) = Read ? FALSE : TRUE;
        return S.Pos;
    }
    case UDM_SETBUDDY: {
        const HWND Old = S.Buddy;
        // Setting the same buddy again keeps its hold and only re-aligns it and rewrites its text.
        if (Old && Old != reinterpret_cast<HWND>(W))
            ReleaseBuddy(Old);
        S.Buddy = reinterpret_cast<HWND>(W);
        if (S.Buddy && IsWindow(S.Buddy)) {
            AlignToBuddy(Wnd, S.Buddy);
            if (Has(Wnd, UDS_ARROWKEYS))
                HoldBuddy(Wnd, S.Buddy);
        }
        SetBuddyText(Wnd, S);
        return reinterpret_cast<LRESULT>(Old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(S.Buddy);
    case UDM_SETBASE: {
        const int Old = S.Base;
        // Any other base is refused with a reply of 0, leaving the base unchanged. The buddy's
        // text is not rewritten until the next change.
        if (W != 10 && W != 16)
            return 0;
        S.Base = int(W);
        return Old;
    }
    case UDM_GETBASE:
        return S.Base;
    case UDM_SETACCEL: {
        const auto* Accel = reinterpret_cast<const UDACCEL*>(L);
        if (!Accel || W == 0)
            return FALSE;
        // W entries are copied, so the caller's array is not referenced afterwards.
        S.Accel.assign(Accel, Accel + W);
        return TRUE;
    }
    case UDM_GETACCEL: {
        if (auto* Out = reinterpret_cast<UDACCEL*>(L))
            for (size_t I = 0; I < std::min(size_t(W), S.Accel.size()); ++I)
                Out[I] = S.Accel[I];
        // Copies at most W entries, but always returns the full count, so a call with a null
        // buffer asks for the size.
        return LRESULT(S.Accel.size());
    }
    default:
        return DefWindowProc(Wnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    RegisterUpDownClass();
}

// Registers the window class at start-up through InitializeUnit.
const rtl::TUnitRegistration Registration("UpDownControl", {}, InitializeUnit, nullptr);

} // namespace

LRESULT UpDownWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    if (AMsg == WM_NCDESTROY) {
        // The timer is stopped and the buddy released here, before Dispatch, while this window's
        // state can still be found.
        KillTimer(Wnd, UpDownRepeatTimer);
        if (const TUpDown* S = StateOf(Wnd); S && S->Buddy)
            ReleaseBuddy(S->Buddy);
    }
    return UpDowns().Dispatch(Wnd, AMsg, W, L, Handle);
}

void RegisterUpDownClass() {
    detail::RegisterControlClass(UpDownClassName, UpDownWndProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace vcl
