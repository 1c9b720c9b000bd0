// platform/vcl/WinControlMessages.cpp: a windowed control's messages, dispatched by family
#include "platform/vcl/Controls.h"

#include "platform/gdi/Shapes.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ControlRecords.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBoxControl.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"

#include <memory>

namespace vcl {

using namespace detail;

// --- messages

void TWinControl::WndProc(TMessage& Message) {
    // A mouse move first updates the hover control. A message then taken by a non-windowed child,
    // either the one under the point or the one holding the capture, stops here.
    if (IsMouseMessage(Message.Msg)) {
        if (Message.Msg == win::WM_MOUSEMOVE)
            TrackMouse(Message);
        if (IsControlMouseMsg(Message))
            return;
    }
    inherited::WndProc(Message);
}

// Only points inside the client area choose a target: the child control there, else this control;
// outside, the hover control is cleared. Leave tracking is asked for on every such move, so a
// later WM_MOUSELEAVE clears the hover in DispatchMouseMessage.
void TWinControl::TrackMouse(TMessage& Message) {
    const TPoint P = MessagePoint(Message);
    TControl* Target = nullptr;
    if (GetClientRect().Contains(P)) {
        Target = ControlAtPos(P, false);
        if (!Target)
            Target = this;
    }
    if (Target && FHandle) {
        win::TRACKMOUSEEVENT Track;
        Track.dwFlags = win::TME_LEAVE;
        Track.hwndTrack = FHandle;
        win::TrackMouseEvent(&Track);
    }
    SetMouseControl(Target);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
    TControl* Target = nullptr;
    TControl* Capture = GetCaptureControl();
    // While this window holds the system capture, only a captured direct child gets the message; a
    // captured control with another parent leaves it to normal handling.
    if (Capture && win::GetCapture() == FHandle) {
        if (Capture->FParent != this)
            return false;
        Target = Capture;
    } else {
        Target = ControlAtPos(MessagePoint(Message), false);
    }
    if (!Target)
        return false;
    const TPoint P = MessagePoint(Message);
    // The point moves into the target's coordinates: (50, 30) over a child at left 40 and top 20
    // becomes (10, 10).
    TMessage Routed{Message.Msg, Message.WParam, PointParam(TPoint(P.X - Target->FLeft, P.Y - Target->FTop)),
                    0};
    Target->Perform(Routed);
    Message.Result = Routed.Result;
    return true;
}

// The child's control gets CN_BASE plus the message, and its result is passed back; a window
// without a control, or this control's own window, goes to the default handler.
void TWinControl::ReflectToChild(TMessage& Message, win::HWND AChild) {
    TWinControl* Child = FindControl(AChild);
    if (Child && Child != this) {
        Message.Result = Child->Perform(win::CN_BASE + Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    DefaultHandler(Message);
}

// WM_DRAWITEM names the drawn window. WM_MEASUREITEM names none, so the control id in wParam is
// compared, and id 0 never matches. Any other message never counts.
bool TWinControl::IsOwnNotice(const TMessage& Message) const {
    if (!FHandle || !Message.LParam)
        return false;
    if (Message.Msg == win::WM_DRAWITEM)
        return reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam)->hwndItem == FHandle;
    if (Message.Msg == win::WM_MEASUREITEM)
        return Message.WParam && win::GetDlgCtrlID(FHandle) == int(Message.WParam);
    return false;
}

void TWinControl::SetCursorFor(TMessage& Message) {
    // The low word of lParam is the hit-test code.
    const bool Client = win::LOWORD(uintptr_t(Message.LParam)) == win::LOWORD(uintptr_t(win::HTCLIENT));
    const TCursor ScreenCursor = Screen()->GetCursor();
    // A screen cursor other than crDefault wins in any client area, whichever window asks.
    if (Client && ScreenCursor != crDefault) {
        win::SetCursor(CursorHandle(ScreenCursor));
        Message.Result = 1;
        return;
    }
    // A child asking: let it choose its own cursor.
    if (reinterpret_cast<win::HWND>(Message.WParam) != FHandle) {
        Message.Result = 0;
        return;
    }
    // The cursor of the non-windowed child under the mouse, or else this control's own, is used;
    // crDefault leaves the choice to the default handler.
    if (Client) {
        win::POINT P;
        win::GetCursorPos(&P);
        win::ScreenToClient(FHandle, &P);
        TControl* Target = ControlAtPos(TPoint(P), false);
        const TCursor Cursor = Target ? Target->GetCursor() : GetCursor();
        if (Cursor != crDefault) {
            win::SetCursor(CursorHandle(Cursor));
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
    // Each family claims its own set of messages, with no message in two sets, and the first one
    // that returns true ends the dispatch. Mouse buttons, moves and the parent-change notices
    // below go to the inherited handling, and everything else goes to the default handler.
    if (DispatchPaintMessage(Message) || DispatchWindowMessage(Message) || DispatchMouseMessage(Message) ||
        DispatchNotification(Message) || DispatchKeyMessage(Message) || DispatchControlMessage(Message))
        return;
    switch (Message.Msg) {
    case win::CM_PARENTCOLORCHANGED:
    case win::CM_PARENTFONTCHANGED:
    case win::CM_PARENTSHOWHINTCHANGED:
    case win::CM_PARENTBIDIMODECHANGED:
    case win::CM_MOUSEENTER:
    case win::CM_MOUSELEAVE:
    case win::CM_HITTEST:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK:
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONUP:
    case win::WM_MOUSEMOVE:
    case win::WM_MOUSEWHEEL:
    case win::WM_CONTEXTMENU:
        inherited::Dispatch(Message);
        return;
    default:
        DefaultHandler(Message);
        return;
    }
}

bool TWinControl::DispatchPaintMessage(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_PAINT: {
        if (Message.WParam) {
            // Painting into a foreign DC leaves the update region alone.
            PaintHandler(reinterpret_cast<win::HDC>(Message.WParam));
            return true;
        }
        // The scope guard calls EndPaint on every exit, even without a DC or when PaintHandler
        // throws.
        win::PAINTSTRUCT Paint;
        const win::HDC DC = win::BeginPaint(FHandle, &Paint);
        const rtl::TScopeExit End([Wnd = FHandle, &Paint] { win::EndPaint(Wnd, &Paint); });
        if (DC)
            PaintHandler(DC);
        return true;
    }
    case win::WM_PRINTCLIENT: {
        // csPrintClient is set only while PaintHandler runs, and the guard clears it on any exit.
        FControlState.Include(csPrintClient);
        const rtl::TScopeExit Reset([this] { FControlState.Exclude(csPrintClient); });
        PaintHandler(reinterpret_cast<win::HDC>(Message.WParam));
        return true;
    }
    case win::WM_ERASEBKGND: {
        const win::RECT R = GetClientRect();
        gdi::FillRect(reinterpret_cast<win::HDC>(Message.WParam), &R, FBrush->GetHandle());
        // A result of 1 tells the window that the background is erased.
        Message.Result = 1;
        return true;
    }
    default:
        return false;
    }
}

bool TWinControl::DispatchWindowMessage(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_WINDOWPOSCHANGED:
        // Bounds are updated before the default handler sends WM_SIZE and WM_MOVE, so the
        // realignment under WM_SIZE sees the new size.
        UpdateBounds();
        DefaultHandler(Message);
        return true;
    case win::WM_SIZE:
        DefaultHandler(Message);
        // While loading, Realign and Resize are skipped.
        if (!GetComponentState().Contains(rtl::csLoading)) {
            Realign();
            Resize();
        }
        return true;
    case win::WM_NCDESTROY: {
        DefaultHandler(Message);
        // Global hover and capture pointers into this control or its children are cleared, as are
        // the DCs of canvases drawing on them, so none of them outlives the window.
        if (GMouseControl && IsChildOf(GMouseControl, this))
            GMouseControl = nullptr;
        if (GCaptureControl && IsChildOf(GCaptureControl, this))
            GCaptureControl = nullptr;
        auto& Canvases = CanvasesWithDC();
        // Walked from the end, so canvases leaving the list during FreeHandle do not shift the
        // ones still to visit.
        for (size_t I = Canvases.size(); I-- > 0;)
            if (Canvases[I]->GetControl() && IsChildOf(Canvases[I]->GetControl(), this))
                Canvases[I]->FreeHandle();
        // The window loses its link to this control, and the control loses its handle.
        win::RemoveProp(FHandle, ControlProperty);
        FHandle = nullptr;
        return true;
    }
    default:
        return false;
    }
}

bool TWinControl::DispatchMouseMessage(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_SETCURSOR:
        SetCursorFor(Message);
        return true;
    case win::WM_MOUSELEAVE:
        // The hover is cleared only when it is this control or a direct child.
        if (GMouseControl && (GMouseControl == this || GMouseControl->FParent == this))
            SetMouseControl(nullptr);
        DefaultHandler(Message);
        return true;
    case win::WM_CAPTURECHANGED:
        // Cleared only once the capture has really left this window.
        if (GCaptureControl && IsChildOf(GCaptureControl, this) && win::GetCapture() != FHandle)
            GCaptureControl = nullptr;
        DefaultHandler(Message);
        return true;
    default:
        return false;
    }
}

// Notifications a child sends its parent come back to the child as CN_* messages.
bool TWinControl::DispatchNotification(TMessage& Message) {
    win::HWND Child = nullptr;
    switch (Message.Msg) {
    case win::WM_COMMAND:
    case win::WM_CTLCOLORMSGBOX:
    case win::WM_CTLCOLOREDIT:
    case win::WM_CTLCOLORLISTBOX:
    case win::WM_CTLCOLORBTN:
    case win::WM_CTLCOLORDLG:
    case win::WM_CTLCOLORSCROLLBAR:
    case win::WM_CTLCOLORSTATIC:
    case win::WM_VKEYTOITEM:
    case win::WM_CHARTOITEM:
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
        // lParam names the child. For a WM_COMMAND from a menu or an accelerator it is null, so
        // the message reaches the default handler.
        Child = reinterpret_cast<win::HWND>(Message.LParam);
        break;
    case win::WM_NOTIFY:
        if (const auto* Header = reinterpret_cast<const win::NMHDR*>(Message.LParam))
            Child = Header->hwndFrom;
        break;
    case win::WM_DRAWITEM:
    case win::WM_MEASUREITEM:
    case win::WM_DELETEITEM:
    case win::WM_COMPAREITEM:
        // Owner-draw notices name the child by its id.
        if (Message.WParam && FHandle)
            Child = win::GetDlgItem(FHandle, int(Message.WParam));
        // A control drawing or measuring through its own window (a combo's face, a hook painting an
        // item) gets its notice back as if its parent had reflected it.
        if (!Child && IsOwnNotice(Message)) {
            Message.Result = Perform(win::CN_BASE + Message.Msg, Message.WParam, Message.LParam);
            return true;
        }
        break;
    default:
        return false;
    }
    if (Child)
        ReflectToChild(Message, Child);
    else
        DefaultHandler(Message);
    return true;
}

bool TWinControl::DispatchKeyMessage(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_SETFOCUS: {
        DefaultHandler(Message);
        // After the default focus handling, the parent form learns which control is focused.
        if (TCustomForm* Form = GetParentForm(this))
            Form->SetFocusedControl(this);
        return true;
    }
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
    case win::WM_CHAR:
        DoKeyMessage(Message);
        return true;
    case win::CN_KEYDOWN:
    case win::CN_SYSKEYDOWN:
        // 1 when the form took the key as a dialog key.
        Message.Result = DoDialogKey(Message) ? 1 : 0;
        return true;
    case win::CN_CHAR:
    case win::CN_SYSCHAR: {
        // The form gets CM_DIALOGCHAR for every Alt character, and for a plain one only when the
        // control does not want characters; the result is 1 when the form handled it.
        const bool WantsChars = (Perform(win::WM_GETDLGCODE, 0, 0) & win::DLGC_WANTCHARS) != 0;
        TCustomForm* Form = GetParentForm(this);
        Message.Result = 0;
        if (Form && (Message.Msg == win::CN_SYSCHAR || !WantsChars))
            Message.Result = Form->Perform(win::CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0 ? 1 : 0;
        return true;
    }
    case win::CM_DIALOGKEY:
    case win::CM_DIALOGCHAR:
        // Passed on to the children.
        Broadcast(Message);
        return true;
    case win::CM_ENTER:
        DoEnter();
        return true;
    case win::CM_EXIT:
        DoExit();
        return true;
    default:
        return false;
    }
}

// Changes of the control's own state, passed on to its children where they follow their parent.
bool TWinControl::DispatchControlMessage(TMessage& Message) {
    switch (Message.Msg) {
    case win::CM_RECREATEWND: {
        // Focus is noted before the handle goes. A new handle is made only for a visible control
        // and, with a parent, only once the parent has a window; otherwise creation waits.
        const bool HadFocus = Focused();
        DestroyHandle();
        if (FParent ? FParent->HandleAllocated() && GetVisible() : GetVisible())
            CreateHandle();
        if (HadFocus && FHandle && CanFocus())
            win::SetFocus(FHandle);
        return true;
    }
    case win::CM_VISIBLECHANGED:
        // Realigned only when becoming visible.
        UpdateShowing();
        if (GetVisible())
            Realign();
        return true;
    case win::CM_ENABLEDCHANGED:
        if (FHandle)
            win::EnableWindow(FHandle, GetEnabled() ? win::TRUE : win::FALSE);
        inherited::Dispatch(Message);
        return true;
    case win::CM_COLORCHANGED:
        // The brush takes the new colour before the children hear of it.
        FBrush->SetColor(GetColor());
        NotifyControls(win::CM_PARENTCOLORCHANGED);
        inherited::Dispatch(Message);
        return true;
    case win::CM_FONTCHANGED:
        NotifyControls(win::CM_PARENTFONTCHANGED);
        inherited::Dispatch(Message);
        return true;
    case win::CM_SHOWHINTCHANGED:
        NotifyControls(win::CM_PARENTSHOWHINTCHANGED);
        // Unlike colour and font changes, not passed to the inherited handling.
        return true;
    case win::CM_BIDIMODECHANGED:
        if (FHandle) {
            // The vertical scroll bar follows the reading order; the frame is laid out again.
            const win::LONG ExStyle = win::GetWindowLong(FHandle, win::GWL_EXSTYLE);
            // Only a changed style is written, then applied with SWP_FRAMECHANGED without moving
            // or resizing.
            const win::LONG Wanted = GetBiDiMode() == bdRightToLeft ? (ExStyle | win::WS_EX_LEFTSCROLLBAR)
                                                                    : (ExStyle & ~win::LONG(win::WS_EX_LEFTSCROLLBAR));
            if (Wanted != ExStyle) {
                win::SetWindowLong(FHandle, win::GWL_EXSTYLE, Wanted);
                win::SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                                  win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE |
                                      win::SWP_FRAMECHANGED);
            }
        }
        NotifyControls(win::CM_PARENTBIDIMODECHANGED);
        return true;
    default:
        return false;
    }
}

void TWinControl::DoKeyMessage(TMessage& Message) {
    // A handler may free the control, so the token is checked before anything else touches it.
    // Handlers may change the key: the new value goes to the default handler, and 0 swallows the
    // message, so setting Key to 0 in OnKeyPress keeps the character out.
    const rtl::TLifeWatch Alive = GetAliveToken();
    if (Message.Msg == win::WM_CHAR) {
        char32_t Key = char32_t(Message.WParam);
        KeyPress(Key);
        if (Alive.expired())
            return;
        if (Key == 0)
            return;
        Message.WParam = Key;
        DefaultHandler(Message);
        return;
    }
    // Virtual keys fit a WORD, and the shift state is read from the keyboard.
    win::WORD Key = win::WORD(Message.WParam);
    const TShiftState Shift = KeyboardStateToShiftState();
    if (Message.Msg == win::WM_KEYDOWN || Message.Msg == win::WM_SYSKEYDOWN)
        KeyDown(Key, Shift);
    else
        KeyUp(Key, Shift);
    if (Alive.expired() || Key == 0)
        return;
    Message.WParam = Key;
    DefaultHandler(Message);
}

// Only Tab, the arrows, Return, Execute, Escape and Cancel can be dialog keys. The control keeps a
// key when CM_WANTSPECIALKEY answers nonzero or its dialog code has the matching bit, so a control
// wanting DLGC_WANTTAB keeps Tab. Otherwise the form gets CM_DIALOGKEY, and true means it took the
// key.
bool TWinControl::DoDialogKey(TMessage& Message) {
    const int Key = int(Message.WParam);
    win::LRESULT Mask = 0;
    switch (Key) {
    case win::VK_TAB:
        Mask = win::DLGC_WANTTAB;
        break;
    case win::VK_LEFT:
    case win::VK_RIGHT:
    case win::VK_UP:
    case win::VK_DOWN:
        Mask = win::DLGC_WANTARROWS;
        break;
    case win::VK_RETURN:
    case win::VK_EXECUTE:
    case win::VK_ESCAPE:
    case win::VK_CANCEL:
        Mask = win::DLGC_WANTALLKEYS;
        break;
    default:
        return false;
    }
    if (Perform(win::CM_WANTSPECIALKEY, Message.WParam, Message.LParam) != 0)
        return false;
    if (Perform(win::WM_GETDLGCODE, 0, 0) & Mask)
        return false;
    TCustomForm* Form = GetParentForm(this);
    return Form && Form->Perform(win::CM_DIALOGKEY, Message.WParam, Message.LParam) != 0;
}

// The key goes by reference so that OnKeyDown can change or zero it for DoKeyMessage.
void TWinControl::KeyDown(win::WORD& AKey, TShiftState AShift) {
    if (OnKeyDown)
        OnKeyDown(this, AKey, AShift);
}

void TWinControl::KeyUp(win::WORD& AKey, TShiftState AShift) {
    if (OnKeyUp)
        OnKeyUp(this, AKey, AShift);
}

void TWinControl::KeyPress(char32_t& AKey) {
    if (OnKeyPress)
        OnKeyPress(this, AKey);
}

// Reached through CM_ENTER, as DoExit is through CM_EXIT.
void TWinControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

} // namespace vcl
