// platform/win/Input.cpp: routing mouse and keyboard input; focus, capture and activation
#include "platform/win/Input.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/WindowRecords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>

namespace win {

using namespace detail;

namespace {

// --- state ----------------------------------------------------------------------------------

std::mutex GInputLock;
// Events wait here from QueueInput until FetchInput routes them, and every access holds
// GInputLock. The queue is built on first use, so input can be queued before other statics are
// made.
std::deque<TInputEvent>& InputQueue() {
    static rtl::TNoDestroy<std::deque<TInputEvent>> Queue;
    return *Queue;
}
// Each byte uses 0x80 for down and 0x01 as a toggle. This copy follows events as they are queued.
// InputState().KeyState changes only when a message is removed, so GetAsyncKeyState and
// GetKeyState can disagree while events are pending.
std::array<BYTE, 256> GAsyncState{}; // under GInputLock
// The last queued pointer position. It can be ahead of the message now being handled.
POINT GCursorPos{0, 0};              // under GInputLock

// Focus, capture, activation, tracking, click history and message-time key state live here and are
// read and written without GInputLock.
TInputState& InputState() {
    return Sys().Input;
}

// True when Wnd is ARoot or a descendant of it through parent links. A null or dead handle gives
// false, because Lookup finds nothing.
bool InTree(const TWindow* ARoot, HWND Wnd) {
    for (TWindow* C = Lookup(Wnd); C; C = C->Parent)
        if (C == ARoot)
            return true;
    return false;
}

// A fresh press flips the toggle bit, and an auto-repeat down does not, because 0x80 is already
// set. For example, 0x00 pressed gives 0x81, a repeat stays 0x81, and the release gives 0x01.
void ApplyKey(std::array<BYTE, 256>& AState, int AVirtualKey, bool ADown) {
    auto Set = [&](int K) {
        if (ADown) {
            if (!(AState[size_t(K)] & 0x80))
                AState[size_t(K)] ^= 0x01;
            AState[size_t(K)] |= 0x80;
        } else {
            AState[size_t(K)] &= 0x7F;
        }
    };
    // Masking with 0xFF keeps the index inside the 256-entry array.
    Set(AVirtualKey & 0xFF);
    // A generic modifier also marks its left-hand key, so GetKeyState(VK_LSHIFT) agrees with
    // VK_SHIFT. A generic key is not mapped to the right-hand variants.
    switch (AVirtualKey) {
    case VK_SHIFT:
        Set(VK_LSHIFT);
        break;
    case VK_CONTROL:
        Set(VK_LCONTROL);
        break;
    case VK_MENU:
        Set(VK_LMENU);
        break;
    default:
        break;
    }
}

// Callers pass the state after the event's own button is applied, so a button-down message already
// lists its button and a button-up no longer does.
WPARAM MouseKeyFlags(const std::array<BYTE, 256>& AState) {
    WPARAM Flags = 0;
    if (AState[VK_LBUTTON] & 0x80)
        Flags |= MK_LBUTTON;
    if (AState[VK_RBUTTON] & 0x80)
        Flags |= MK_RBUTTON;
    if (AState[VK_MBUTTON] & 0x80)
        Flags |= MK_MBUTTON;
    if (AState[VK_XBUTTON1] & 0x80)
        Flags |= MK_XBUTTON1;
    if (AState[VK_XBUTTON2] & 0x80)
        Flags |= MK_XBUTTON2;
    if (AState[VK_SHIFT] & 0x80)
        Flags |= MK_SHIFT;
    if (AState[VK_CONTROL] & 0x80)
        Flags |= MK_CONTROL;
    return Flags;
}

// --- hit testing ----------------------------------------------------------------------------

struct THit {
    // Null with Transparent false means no window took the point.
    TWindow* Window = nullptr;
    LRESULT Code = HTNOWHERE;
    // Set when nothing in the subtree claimed the point (HTTRANSPARENT, or a window destroyed
    // during the test), so the caller goes on to windows below.
    bool Transparent = false;
};

// Children are tried from the end of the list (topmost) down, recursing into those whose shape
// holds the point. If none of them claims it, W answers through WM_NCHITTEST.
THit DescendAt(TWindow* W, QPoint AScreen) {
    const QPoint Local = AScreen - ScreenOrigin(W);
    if (W->Client.contains(Local)) {
        const QPoint ClientPoint = Local - W->Client.topLeft();
        // Handles are collected before any message is sent, because WM_NCHITTEST handlers can
        // destroy windows and change the Children list. Each handle is looked up again before use.
        std::vector<HWND> Children;
        for (auto It = W->Children.rbegin(); It != W->Children.rend(); ++It)
            if ((*It)->Visible() && WindowShapeInParent(*It).contains(ClientPoint))
                Children.push_back((*It)->Handle);
        for (HWND Child : Children) {
            TWindow* C = Lookup(Child);
            if (!C)
                continue;
            // A disabled child hands the pointer to its parent.
            if (!C->Enabled())
                break;
            THit Hit = DescendAt(C, AScreen);
            if (!Hit.Transparent)
                return Hit;
        }
    }
    if (W->Destroyed)
        return {nullptr, HTNOWHERE, true};
    // Ref watches W across the SendMessage. If the handler destroys W, the result counts as
    // transparent instead of naming a dead window.
    TWindowRef Ref(W);
    const LRESULT Code = SendMessage(W->Handle, WM_NCHITTEST, 0, MAKELPARAM(AScreen.x(), AScreen.y()));
    if (!Ref.Alive() || Code == HTTRANSPARENT)
        return {nullptr, HTNOWHERE, true};
    return {W, Code, false};
}

// Top-level windows are scanned from the end of the list (topmost) down, skipping hidden and
// minimized ones. When nothing claims the point, the result is the default hit: no window,
// HTNOWHERE.
THit HitAt(POINT APoint) {
    const QPoint P(APoint.x, APoint.y);
    std::vector<HWND> Tops;
    for (auto It = Sys().TopLevels.rbegin(); It != Sys().TopLevels.rend(); ++It)
        Tops.push_back((*It)->Handle);
    for (HWND Top : Tops) {
        TWindow* T = Lookup(Top);
        if (!T || !T->Visible() || (T->Style & WS_MINIMIZE))
            continue;
        if (!WindowShapeInParent(T).contains(P))
            continue;
        THit Hit = DescendAt(T, P);
        if (!Hit.Transparent)
            return Hit;
    }
    return {};
}

// A leave is due when the pointer is over another window, or over the part of the tracked window
// that is not tracked. For example, with TME_NONCLIENT tracking, moving into the client area
// (HTCLIENT) counts as leaving.
bool IsLeaving(const THit& AHover) {
    TWindow* Tracked = Lookup(Live(InputState().Tracked));
    if (!Tracked)
        return false;
    if (AHover.Window != Tracked)
        return true;
    if (InputState().TrackFlags & TME_NONCLIENT)
        return AHover.Code == HTCLIENT;
    return AHover.Code != HTCLIENT;
}

// This relies on each up message being down + 1, and on the double-click message being down + 2
// (used by RouteMouse). X buttons always get the client message.
UINT ButtonMessage(int AButton, bool ADown, bool ANonClient) {
    UINT Base;
    switch (AButton) {
    case VK_RBUTTON:
        Base = ANonClient ? WM_NCRBUTTONDOWN : WM_RBUTTONDOWN;
        break;
    case VK_MBUTTON:
        Base = ANonClient ? WM_NCMBUTTONDOWN : WM_MBUTTONDOWN;
        break;
    case VK_XBUTTON1:
    case VK_XBUTTON2:
        Base = WM_XBUTTONDOWN;
        break;
    default:
        Base = ANonClient ? WM_NCLBUTTONDOWN : WM_LBUTTONDOWN;
        break;
    }
    return ADown ? Base : Base + 1;
}

// A double click needs CS_DBLCLKS, the same window and button as the last recorded press, that
// press not itself a double, a gap of at most GetDoubleClickTime, and an offset within half the
// SM_CXDOUBLECLK/SM_CYDOUBLECLK box. The WasDouble check makes a triple click read down, double,
// down.
bool IsDoubleClick(TWindow* ATarget, int AButton, const TInputEvent& AEvent) {
    if (!(ATarget->Class->Info.style & CS_DBLCLKS))
        return false;
    if (InputState().LastClick.WasDouble || InputState().LastClick.Wnd != ATarget->Handle ||
        InputState().LastClick.Button != AButton)
        return false;
    if (AEvent.Time - InputState().LastClick.Time > GetDoubleClickTime())
        return false;
    return std::abs(AEvent.Point.x - InputState().LastClick.Point.x) <=
               GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(AEvent.Point.y - InputState().LastClick.Point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

// Drops the front event under the lock. An empty queue is left as it is.
void PopInput() {
    std::lock_guard Lock(GInputLock);
    if (!InputQueue().empty())
        InputQueue().pop_front();
}

void UpdateHoverTop(TWindow* AHover);

// Turns the front mouse event into a message. Returns false when the event yields none (it is
// then consumed) or the message does not pass the filter (it is then kept).
enum class TRouted { Message, Consumed, Filtered };

// Key state, click history, activation and WM_SETCURSOR change only when the message is removed
// and passes the filter. The hit test's WM_NCHITTEST and the hover cursor update run even on a
// peek.
TRouted RouteMouse(const TInputEvent& E, MSG* M, HWND AFilter, UINT AMin, UINT AMax, bool ARemove) {
    THit Hover;
    // PointerLeft skips hit testing. Hover then names no window, so any tracked window counts as
    // left.
    if (E.Kind != TInputEvent::TKind::PointerLeft)
        Hover = HitAt(E.Point);
    // The leave message comes before the event's own message. The event stays queued (see
    // FetchInput) and is routed again once tracking is cleared.
    if (IsLeaving(Hover)) {
        const bool NonClient = InputState().TrackFlags & TME_NONCLIENT;
        *M = MSG{InputState().Tracked, NonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0, E.Time, E.Point, 0};
        if (!MatchesFilter(M->hwnd, AFilter) || !InRange(M->message, AMin, AMax))
            return TRouted::Filtered;
        // Tracking is cleared only on removal, so a peek returns the same leave message again.
        if (ARemove) {
            InputState().Tracked = nullptr;
            InputState().TrackFlags = 0;
        }
        return TRouted::Message;
    }
    if (E.Kind == TInputEvent::TKind::PointerLeft)
        return TRouted::Consumed;

    UpdateHoverTop(Hover.Window);
    // Capture wins over hover. The captured window gets every mouse message as a client message
    // (NonClient is false), even outside its bounds or when its top-level window is disabled.
    TWindow* Target = Lookup(Live(InputState().Capture));
    const bool Captured = Target != nullptr;
    if (!Target) {
        Target = Hover.Window;
        // Input to a disabled top-level window (one behind a modal window) is dropped.
        if (!Target || !TopLevelOf(Target)->Enabled())
            return TRouted::Consumed;
    }
    const bool NonClient = !Captured && Hover.Code != HTCLIENT;

    // Works on a copy, so a filtered or peeked message leaves KeyState unchanged. The copy is
    // stored back only when the message is removed.
    std::array<BYTE, 256> State = InputState().KeyState;
    if (E.Kind == TInputEvent::TKind::MouseDown || E.Kind == TInputEvent::TKind::MouseUp)
        ApplyKey(State, E.Button, E.Kind == TInputEvent::TKind::MouseDown);
    const WPARAM Keys = MouseKeyFlags(State);
    // Client coordinates can be negative under capture. With the client origin at screen (100,50),
    // the pointer at (90,60) gives (-10,10).
    const QPoint Client = QPoint(E.Point.x, E.Point.y) - (ScreenOrigin(Target) + Target->Client.topLeft());
    const LPARAM ClientPos = MAKELPARAM(Client.x(), Client.y());
    const LPARAM ScreenPos = MAKELPARAM(E.Point.x, E.Point.y);

    *M = MSG{Target->Handle, 0, 0, 0, E.Time, E.Point, 0};
    bool Double = false;
    switch (E.Kind) {
    case TInputEvent::TKind::MouseMove:
        M->message = NonClient ? WM_NCMOUSEMOVE : WM_MOUSEMOVE;
        M->wParam = NonClient ? WPARAM(Hover.Code) : Keys;
        M->lParam = NonClient ? ScreenPos : ClientPos;
        break;
    case TInputEvent::TKind::MouseDown:
    case TInputEvent::TKind::MouseUp: {
        const bool Down = E.Kind == TInputEvent::TKind::MouseDown;
        M->message = ButtonMessage(E.Button, Down, NonClient);
        if (Down && IsDoubleClick(Target, E.Button, E)) {
            M->message += 2;
            Double = true;
        }
        const bool XButton = E.Button == VK_XBUTTON1 || E.Button == VK_XBUTTON2;
        // Non-client button messages carry the hit-test code and the screen position. X buttons
        // always take the client form, with 1 or 2 in the high word for which button.
        if (NonClient && !XButton) {
            M->wParam = WPARAM(Hover.Code);
            M->lParam = ScreenPos;
        } else {
            M->wParam = Keys | (XButton ? MAKEWPARAM(0, E.Button == VK_XBUTTON1 ? 1 : 2) : 0);
            M->lParam = ClientPos;
        }
        break;
    }
    case TInputEvent::TKind::Wheel:
    case TInputEvent::TKind::HWheel:
        M->message = E.Kind == TInputEvent::TKind::Wheel ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
        // Wheel messages carry the key flags in the low word and the delta in the high word, with
        // a screen position rather than a client one.
        M->wParam = MAKEWPARAM(int(Keys), E.WheelDelta);
        M->lParam = ScreenPos;
        break;
    default:
        return TRouted::Consumed;
    }
    if (!MatchesFilter(M->hwnd, AFilter) || !InRange(M->message, AMin, AMax))
        return TRouted::Filtered;
    if (!ARemove)
        return TRouted::Message;

    InputState().KeyState = State;
    if (E.Kind == TInputEvent::TKind::MouseDown) {
        InputState().LastClick = TLastClick{Target->Handle, E.Button, E.Time, E.Point, Double};
        if (!Captured) {
            // Clicking an inactive top-level window activates it unless it declines.
            TWindow* Top = TopLevelOf(Target);
            // Activation on click happens only for a press without capture, on a top-level window
            // that is not already active and lacks WS_EX_NOACTIVATE.
            if (Top->Handle != Live(InputState().Active) && !(Top->ExStyle & WS_EX_NOACTIVATE)) {
                const HWND TargetHandle = Target->Handle;
                const LRESULT Answer = SendMessage(TargetHandle, WM_MOUSEACTIVATE, WPARAM(Top->Handle),
                                                   MAKELPARAM(int(Hover.Code), int(M->message)));
                // Each Lookup after a SendMessage re-checks that the handler did not destroy the
                // window. The "eat" answers drop the click itself.
                if ((Answer == MA_ACTIVATE || Answer == MA_ACTIVATEANDEAT) && Lookup(Top->Handle))
                    SetActiveWindow(Top->Handle);
                if (Answer == MA_ACTIVATEANDEAT || Answer == MA_NOACTIVATEANDEAT || !Lookup(TargetHandle))
                    return TRouted::Consumed;
            }
        }
    }
    // WM_SETCURSOR goes to the hovered window on moves and presses, and is skipped under capture.
    // The routed message is dropped if the handler destroyed its target.
    if (!Captured && Hover.Window &&
        (E.Kind == TInputEvent::TKind::MouseMove || E.Kind == TInputEvent::TKind::MouseDown)) {
        SendMessage(Hover.Window->Handle, WM_SETCURSOR, WPARAM(Hover.Window->Handle),
                    MAKELPARAM(int(Hover.Code), int(M->message)));
        if (!Lookup(M->hwnd))
            return TRouted::Consumed;
    }
    return TRouted::Message;
}

// Key messages go to the focus window. With no focus, they go to the active top-level window as
// system keys. With neither, the event is dropped.
TRouted RouteKey(const TInputEvent& E, MSG* M, HWND AFilter, UINT AMin, UINT AMax, bool ARemove) {
    TWindow* Target = Lookup(Live(InputState().Focus));
    const bool NoFocus = Target == nullptr;
    if (!Target)
        Target = Lookup(Live(InputState().Active));
    if (!Target)
        return TRouted::Consumed;
    const bool Down = E.Kind == TInputEvent::TKind::KeyDown;
    std::array<BYTE, 256> State = InputState().KeyState;
    // WasDown is read before ApplyKey, so an auto-repeat down sets the previous-state bit.
    const bool WasDown = State[size_t(E.VirtualKey & 0xFF)] & 0x80;
    ApplyKey(State, E.VirtualKey, Down);
    const bool Alt = State[VK_MENU] & 0x80;
    const bool Control = State[VK_CONTROL] & 0x80;
    // Alt without Control (AltGr is Control+Alt), F10, or no focus window: the system keys.
    const bool System =
        (Alt && !Control) || E.VirtualKey == VK_F10 || NoFocus || (E.VirtualKey == VK_MENU && !Control);
    // The lParam is built as: repeat count 1 in the low word, the scan code in bits 16-23,
    // extended in bit 24, Alt context in bit 29, previous state in bit 30 and transition in bit
    // 31. A fresh down with scan code 0x1E gives 0x001E0001.
    LPARAM L = 1 | LPARAM((E.ScanCode & 0xFF) << 16);
    if (E.Extended)
        L |= LPARAM(1) << 24;
    if (Alt && System)
        L |= LPARAM(1) << 29;
    // A key-up always has the previous-state bit set.
    if (Down ? WasDown : true)
        L |= LPARAM(1) << 30;
    if (!Down)
        L |= LPARAM(DWORD(1) << 31);
    UINT Message;
    if (Down)
        Message = System ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else
        Message = System ? WM_SYSKEYUP : WM_KEYUP;
    *M = MSG{Target->Handle, Message,    WPARAM(E.VirtualKey), LPARAM(DWORD(L)),
             E.Time,         GCursorPos, Down ? E.Char : 0};
    if (!MatchesFilter(M->hwnd, AFilter) || !InRange(M->message, AMin, AMax))
        return TRouted::Filtered;
    if (ARemove)
        InputState().KeyState = State;
    return TRouted::Message;
}

// The cursor is reshown only when the pointer crosses to a different top-level window (or to
// none), not on every move.
void UpdateHoverTop(TWindow* AHover) {
    const HWND Top = AHover ? TopLevelOf(AHover)->Handle : nullptr;
    if (Top != InputState().HoverTop) {
        InputState().HoverTop = Top;
        ShowCurrentCursor();
    }
}

// The owner is chosen if it can take activation. Otherwise the topmost visible, enabled,
// non-minimized, activatable top-level window is chosen, other than AGoing or one it owns. Returns
// null when none qualifies.
HWND NextWindowToActivate(TWindow* AGoing) {
    if (AGoing->Owner && AGoing->Owner->Visible() && AGoing->Owner->Enabled() && !AGoing->Owner->Destroying)
        return AGoing->Owner->Handle;
    auto& Tops = Sys().TopLevels;
    for (auto It = Tops.rbegin(); It != Tops.rend(); ++It) {
        TWindow* T = *It;
        if (T != AGoing && T->Visible() && T->Enabled() && !T->Destroying && !(T->Style & WS_MINIMIZE) &&
            !(T->ExStyle & WS_EX_NOACTIVATE) && T->Owner != AGoing)
            return T->Handle;
    }
    return nullptr;
}

} // namespace

// --- queue side -----------------------------------------------------------------------------

void QueueInput(const TInputEvent& AEvent) {
    {
        // The async key state and the cursor position are updated as each event arrives, so
        // GetAsyncKeyState and GetCursorPos reflect events not yet fetched.
        std::lock_guard Lock(GInputLock);
        TInputEvent E = AEvent;
        // A time of 0 means the event is stamped with the current tick count.
        if (E.Time == 0)
            E.Time = rtl::GetTickCount();
        auto& Queue = InputQueue();
        switch (E.Kind) {
        case TInputEvent::TKind::MouseMove:
        case TInputEvent::TKind::Wheel:
        case TInputEvent::TKind::HWheel:
            GCursorPos = E.Point;
            break;
        case TInputEvent::TKind::MouseDown:
        case TInputEvent::TKind::MouseUp:
            GCursorPos = E.Point;
            ApplyKey(GAsyncState, E.Button, E.Kind == TInputEvent::TKind::MouseDown);
            break;
        case TInputEvent::TKind::KeyDown:
        case TInputEvent::TKind::KeyUp:
            ApplyKey(GAsyncState, E.VirtualKey, E.Kind == TInputEvent::TKind::KeyDown);
            break;
        default:
            break;
        }
        // Only the latest of consecutive moves matters.
        if (E.Kind == TInputEvent::TKind::MouseMove && !Queue.empty() &&
            Queue.back().Kind == TInputEvent::TKind::MouseMove)
            Queue.back() = E;
        else
            Queue.push_back(E);
    }
    // Woken after the lock is released, so the loop can take GInputLock at once.
    WakeLoop();
}

// Empties the queue and both key states. Focus, capture, activation and tracking go back to their
// defaults, and any native capture is dropped.
void ResetInputState() {
    RequireMainThread();
    {
        std::lock_guard Lock(GInputLock);
        InputQueue().clear();
        GAsyncState.fill(0);
    }
    InputState() = TInputState();
    if (Backend* B = ActiveBackend())
        B->SetNativeCapture(nullptr);
}

namespace detail {

// Takes the stored handle by reference and clears it once its window is gone, so later reads see
// null.
HWND Live(HWND& AWnd) {
    if (AWnd && !Lookup(AWnd))
        AWnd = nullptr;
    return AWnd;
}

bool HasInput() {
    std::lock_guard Lock(GInputLock);
    return !InputQueue().empty();
}

// The front is read under the lock but routed without it, since routing sends messages. Host
// events are handled and popped whatever the filter. A filtered front event returns false and
// stays queued, which holds back every event behind it.
bool FetchInput(MSG* AMsg, HWND AFilter, UINT AMin, UINT AMax, bool ARemove) {
    for (;;) {
        TInputEvent E;
        {
            std::lock_guard Lock(GInputLock);
            if (InputQueue().empty())
                return false;
            E = InputQueue().front();
        }
        TRouted Result;
        switch (E.Kind) {
        case TInputEvent::TKind::KeyDown:
        case TInputEvent::TKind::KeyUp:
            Result = RouteKey(E, AMsg, AFilter, AMin, AMax, ARemove);
            break;
        case TInputEvent::TKind::Activated:
            // Popped before acting, so the event is not handled twice if its handlers fetch input.
            PopInput();
            if (TWindow* W = Lookup(E.Window); W && W->Visible() && W->Enabled())
                SetActiveWindow(E.Window);
            continue;
        case TInputEvent::TKind::Moved:
            PopInput();
            FollowHostBounds(E.Window, E.Point, E.Size);
            continue;
        case TInputEvent::TKind::Destroyed:
            // The host took the native window away: the window goes too, as if destroyed here.
            PopInput();
            if (TWindow* W = Lookup(E.Window); W && !W->IsChild())
                DestroyWindow(E.Window);
            continue;
        default:
            Result = RouteMouse(E, AMsg, AFilter, AMin, AMax, ARemove);
            break;
        }
        if (Result == TRouted::Filtered)
            return false;
        if (Result == TRouted::Consumed) {
            PopInput();
            continue;
        }
        // A leave message leaves the event that caused it queued for the next call.
        const bool Leave = AMsg->message == WM_MOUSELEAVE || AMsg->message == WM_NCMOUSELEAVE;
        // A fetch that does not remove leaves the event for the next call, as a peek should.
        if (ARemove && !Leave)
            PopInput();
        return true;
    }
}

// Called for a window whose subtree is going. Capture, focus, tracking and click history pointing
// into it are cleared, and activation passes on if W is the active top-level window.
void ForgetWindowInput(TWindow* W) {
    if (InTree(W, Live(InputState().Capture))) {
        const HWND Old = InputState().Capture;
        InputState().Capture = nullptr;
        if (Backend* B = ActiveBackend())
            B->SetNativeCapture(nullptr);
        // State is cleared before the message, so a handler that asks GetCapture finds none.
        SendMessage(Old, WM_CAPTURECHANGED, 0, 0);
    }
    if (InTree(W, Live(InputState().Focus))) {
        const HWND Old = InputState().Focus;
        InputState().Focus = nullptr;
        SendMessage(Old, WM_KILLFOCUS, 0, 0);
    }
    if (InTree(W, Live(InputState().Tracked))) {
        InputState().Tracked = nullptr;
        InputState().TrackFlags = 0;
    }
    if (InputState().LastClick.Wnd && InTree(W, InputState().LastClick.Wnd))
        InputState().LastClick = TLastClick();
    // With no successor, Active is cleared directly and W still gets the inactive messages.
    if (!W->IsChild() && Live(InputState().Active) == W->Handle) {
        const HWND Next = NextWindowToActivate(W);
        if (Next)
            SetActiveWindow(Next);
        else if (InputState().Active == W->Handle) {
            InputState().Active = nullptr;
            SendMessage(W->Handle, WM_NCACTIVATE, FALSE, 0);
            SendMessage(W->Handle, WM_ACTIVATE, WA_INACTIVE, 0);
        }
    }
    if (InputState().HoverTop == TopLevelOf(W)->Handle && !W->IsChild())
        InputState().HoverTop = nullptr;
}

// Hiding moves activation only when there is a successor. Otherwise the hidden window stays
// active.
void OnWindowHidden(TWindow* W) {
    if (!W->IsChild() && Live(InputState().Active) == W->Handle)
        if (const HWND Next = NextWindowToActivate(W))
            SetActiveWindow(Next);
}

void OnTopLevelShown(TWindow* W, bool AActivate) {
    if (AActivate && W->Enabled() && !(W->ExStyle & WS_EX_NOACTIVATE))
        SetActiveWindow(W->Handle);
}

// A disabled subtree gives up capture and focus through the public calls, so the usual messages
// are sent.
void OnWindowDisabled(TWindow* W) {
    if (InTree(W, Live(InputState().Capture)))
        ReleaseCapture();
    if (InTree(W, Live(InputState().Focus)))
        SetFocus(nullptr);
}

} // namespace detail

// --- capture, focus, activation -------------------------------------------------------------

HWND SetCapture(HWND Wnd) {
    // Native capture goes to the top-level window. The previous holder gets WM_CAPTURECHANGED with
    // the new window in lParam, and is returned.
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W)
        return nullptr;
    const HWND Old = Live(InputState().Capture);
    InputState().Capture = Wnd;
    if (Backend* B = ActiveBackend())
        B->SetNativeCapture(TopLevelOf(W)->Handle);
    if (Old && Old != Wnd)
        SendMessage(Old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Wnd));
    return Old;
}

BOOL ReleaseCapture() {
    RequireMainThread();
    const HWND Old = Live(InputState().Capture);
    InputState().Capture = nullptr;
    if (Backend* B = ActiveBackend())
        B->SetNativeCapture(nullptr);
    if (Old)
        SendMessage(Old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return Live(InputState().Capture);
}

// Focusing a window inside an inactive top-level window activates that top-level window first.
// Activation handlers can destroy Wnd, which gives null. A null Wnd only clears the focus.
HWND SetFocus(HWND Wnd) {
    RequireMainThread();
    if (Wnd) {
        TWindow* W = Lookup(Wnd);
        if (!W)
            return nullptr;
        const HWND Top = TopLevelOf(W)->Handle;
        if (Top != Live(InputState().Active)) {
            SetActiveWindow(Top);
            if (!Lookup(Wnd))
                return nullptr;
        }
    }
    const HWND Old = Live(InputState().Focus);
    if (Old == Wnd)
        return Old;
    // The focus has moved before the window losing it hears of it: a control that repaints on
    // WM_KILLFOCUS asks GetFocus for its state and must no longer find itself.
    const bool OldWasTold = Old != InputState().FocusUntold;
    InputState().Focus = Wnd;
    // FocusUntold marks a window given focus but not yet sent WM_SETFOCUS. If it loses focus
    // before then, it gets no WM_KILLFOCUS either. For example, when A's WM_KILLFOCUS moves the
    // focus from B to C, B hears nothing.
    InputState().FocusUntold = Wnd;
    if (Old && OldWasTold)
        SendMessage(Old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Wnd), 0);
    // The losing window's handler may have moved the focus on (then the window passed over hears
    // of neither), or destroyed the window gaining it.
    if (!Wnd || Live(InputState().Focus) != Wnd)
        return Old;
    InputState().FocusUntold = nullptr;
    // wParam names the previous focus only if that window still exists.
    SendMessage(Wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(Lookup(Old) ? Old : nullptr), 0);
    return Old;
}

HWND GetFocus() {
    return Live(InputState().Focus);
}

// Any window maps to its top-level window, and the desktop is refused. Every step re-checks that
// Active is still New, because the handlers of earlier messages may activate something else.
HWND SetActiveWindow(HWND Wnd) {
    RequireMainThread();
    TWindow* W = nullptr;
    if (Wnd) {
        W = Lookup(Wnd);
        if (!W)
            return nullptr;
        W = TopLevelOf(W);
        if (W == Sys().Desktop)
            return nullptr;
    }
    const HWND New = W ? W->Handle : nullptr;
    const HWND Old = Live(InputState().Active);
    if (Old == New)
        return Old;
    InputState().Active = New;
    if (Old) {
        SendMessage(Old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(Old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(New));
        if (TWindow* O = Lookup(Old);
            O && InTree(O, Live(InputState().Focus)) && InputState().Active == New) {
            const HWND Focus = InputState().Focus;
            InputState().Focus = nullptr;
            SendMessage(Focus, WM_KILLFOCUS, 0, 0);
        }
    }
    if (New && Lookup(New) && InputState().Active == New) {
        SendMessage(New, WM_NCACTIVATE, TRUE, 0);
        if (TWindow* N = Lookup(New)) {
            SendMessage(New, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, (N->Style & WS_MINIMIZE) ? 1 : 0),
                        reinterpret_cast<LPARAM>(Lookup(Old) ? Old : nullptr));
            // The backend is told last, after the window's own handlers have run.
            if (Backend* B = ActiveBackend(); B && Lookup(New))
                B->ActivateNativeWindow(New);
        }
    }
    return Old;
}

HWND GetActiveWindow() {
    return Live(InputState().Active);
}
BOOL SetForegroundWindow(HWND Wnd) {
    // Succeeds when Wnd exists and some window is active afterwards, which need not be Wnd.
    return Lookup(Wnd) && (SetActiveWindow(Wnd), GetActiveWindow() != nullptr);
}
HWND GetForegroundWindow() {
    return Live(InputState().Active);
}

// --- keyboard and pointer state -------------------------------------------------------------

SHORT GetKeyState(int AVirtualKey) {
    // Down maps to the high bit and the toggle to the low bit. A byte of 0x81 gives 0x8001, a
    // negative SHORT. This reads the message-time state.
    const BYTE S = InputState().KeyState[size_t(AVirtualKey & 0xFF)];
    return SHORT(((S & 0x80) ? 0x8000 : 0) | (S & 0x01));
}

SHORT GetAsyncKeyState(int AVirtualKey) {
    std::lock_guard Lock(GInputLock);
    const BYTE S = GAsyncState[size_t(AVirtualKey & 0xFF)];
    // The async state reports only the down bit, never the toggle.
    return SHORT((S & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* AState) {
    if (!AState)
        return FALSE;
    // The caller's buffer must hold 256 bytes.
    std::memcpy(AState, InputState().KeyState.data(), InputState().KeyState.size());
    return TRUE;
}

HWND WindowFromPoint(POINT APoint) {
    RequireMainThread();
    const THit Hit = HitAt(APoint);
    return Hit.Window ? Hit.Window->Handle : nullptr;
}

BOOL GetCursorPos(POINT* APoint) {
    if (!APoint)
        return FALSE;
    std::lock_guard Lock(GInputLock);
    *APoint = GCursorPos;
    return TRUE;
}

// The native cursor moves, and a synthetic move is queued, so windows hear of it through normal
// routing.
BOOL SetCursorPos(int X, int Y) {
    if (Backend* B = ActiveBackend())
        B->SetCursorPos(POINT{X, Y});
    TInputEvent E;
    E.Kind = TInputEvent::TKind::MouseMove;
    E.Point = POINT{X, Y};
    QueueInput(E);
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* AEvent) {
    RequireMainThread();
    if (!AEvent || AEvent->cbSize != sizeof(TRACKMOUSEEVENT))
        return FALSE;
    if (AEvent->dwFlags & TME_QUERY) {
        AEvent->hwndTrack = Live(InputState().Tracked);
        // A tracked window reports TME_LEAVE plus its non-client flag. The hover time is always 0.
        AEvent->dwFlags = InputState().Tracked ? (InputState().TrackFlags | TME_LEAVE) : 0;
        AEvent->dwHoverTime = 0;
        return TRUE;
    }
    // Any request with TME_HOVER is refused, even together with TME_LEAVE.
    if (AEvent->dwFlags & TME_HOVER)
        return FALSE;
    // Cancelling only clears tracking when hwndTrack is the tracked window.
    if (AEvent->dwFlags & TME_CANCEL) {
        if (Live(InputState().Tracked) == AEvent->hwndTrack) {
            InputState().Tracked = nullptr;
            InputState().TrackFlags = 0;
        }
        return TRUE;
    }
    // Flags without TME_LEAVE change nothing, yet return TRUE.
    if (!(AEvent->dwFlags & TME_LEAVE))
        return TRUE;
    TWindow* W = Lookup(AEvent->hwndTrack);
    if (!W)
        return FALSE;
    POINT Pos;
    GetCursorPos(&Pos);
    const THit Hit = HitAt(Pos);
    const bool NonClient = AEvent->dwFlags & TME_NONCLIENT;
    // Uses the last queued cursor position. Over means the pointer is in the part of W that is
    // being tracked.
    const bool Over = Hit.Window == W && (NonClient ? Hit.Code != HTCLIENT : Hit.Code == HTCLIENT);
    if (!Over) {
        // Already outside: the leave notice comes at once.
        PostMessage(AEvent->hwndTrack, NonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // Replaces any earlier tracking, because only one window is tracked at a time.
    InputState().Tracked = AEvent->hwndTrack;
    InputState().TrackFlags = AEvent->dwFlags & TME_NONCLIENT;
    return TRUE;
}

// A fixed 500 ms, also used by IsDoubleClick.
UINT GetDoubleClickTime() {
    return 500;
}

} // namespace win
