// platform/vcl/Controls.cpp: TControl, the base of every control, and helpers controls share
#include "platform/vcl/Controls.h"

#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ControlRecords.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Identifiers.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMetrics.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace vcl {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Free functions

win::HCURSOR CursorHandle(TCursor ACursor) {
    // Every cursor value not matched below, including any custom one, falls through to the arrow.
    // crNone alone yields no cursor handle, and several pairs share one system cursor (crVSplit
    // with crSizeNS, crNoDrop with crNo, crSQLWait with crHourGlass).
    int Id = win::IDC_ARROW;
    switch (ACursor) {
    case crNone:
        return nullptr;
    case crCross:
        Id = win::IDC_CROSS;
        break;
    case crIBeam:
        Id = win::IDC_IBEAM;
        break;
    case crSizeNESW:
        Id = win::IDC_SIZENESW;
        break;
    case crSizeNS:
    case crVSplit:
        Id = win::IDC_SIZENS;
        break;
    case crSizeNWSE:
        Id = win::IDC_SIZENWSE;
        break;
    case crSizeWE:
    case crHSplit:
        Id = win::IDC_SIZEWE;
        break;
    case crUpArrow:
        Id = win::IDC_UPARROW;
        break;
    case crHourGlass:
    case crSQLWait:
        Id = win::IDC_WAIT;
        break;
    case crNo:
    case crNoDrop:
        Id = win::IDC_NO;
        break;
    case crAppStart:
        Id = win::IDC_APPSTARTING;
        break;
    case crHelp:
        Id = win::IDC_HELP;
        break;
    case crHandPoint:
        Id = win::IDC_HAND;
        break;
    case crSizeAll:
        Id = win::IDC_SIZEALL;
        break;
    default:
        break;
    }
    // A null instance asks LoadCursor for a predefined system cursor by its identifier, so the
    // returned handle is shared and not owned by the caller.
    return win::LoadCursor(nullptr, Id);
}

// Builds the shift state from the key flags that mouse messages carry in WParam. Those flags have
// no Alt bit, so Alt is read from the live keyboard state instead.
TShiftState KeysToShiftState(win::WPARAM AKeys) {
    TShiftState S;
    if (AKeys & win::MK_SHIFT)
        S.Include(ssShift);
    if (AKeys & win::MK_CONTROL)
        S.Include(ssCtrl);
    if (AKeys & win::MK_LBUTTON)
        S.Include(ssLeft);
    if (AKeys & win::MK_RBUTTON)
        S.Include(ssRight);
    if (AKeys & win::MK_MBUTTON)
        S.Include(ssMiddle);
    // GetKeyState returns a negative value while the key is down, because the high bit of its
    // short result is set.
    if (win::GetKeyState(win::VK_MENU) < 0)
        S.Include(ssAlt);
    return S;
}

// Unlike KeysToShiftState, every flag here comes from the keyboard state at the time of the call,
// which suits code that has no message in hand.
TShiftState KeyboardStateToShiftState() {
    TShiftState S;
    if (win::GetKeyState(win::VK_SHIFT) < 0)
        S.Include(ssShift);
    if (win::GetKeyState(win::VK_CONTROL) < 0)
        S.Include(ssCtrl);
    if (win::GetKeyState(win::VK_MENU) < 0)
        S.Include(ssAlt);
    if (win::GetKeyState(win::VK_LBUTTON) < 0)
        S.Include(ssLeft);
    if (win::GetKeyState(win::VK_RBUTTON) < 0)
        S.Include(ssRight);
    if (win::GetKeyState(win::VK_MBUTTON) < 0)
        S.Include(ssMiddle);
    return S;
}

// Shift and Ctrl come from the keyboard state, but Alt comes from the key message's LParam. Alt is
// tested against AltMask, the context bit that Windows sets in a keystroke's LParam while Alt is
// held.
TShiftState KeyDataToShiftState(win::LPARAM AKeyData) {
    constexpr win::LPARAM AltMask = 0x20000000;
    TShiftState S;
    if (win::GetKeyState(win::VK_SHIFT) < 0)
        S.Include(ssShift);
    if (win::GetKeyState(win::VK_CONTROL) < 0)
        S.Include(ssCtrl);
    if (AKeyData & AltMask)
        S.Include(ssAlt);
    return S;
}

// Only right-to-left modes change the flags, and every such mode adds DT_RTLREADING. The
// bdRightToLeftReadingOnly mode keeps the requested alignment.
win::UINT TControl::DrawTextBiDiModeFlags(win::UINT AFlags) const {
    if (FBiDiMode == bdLeftToRight)
        return AFlags;
    // Full right-to-left mode mirrors the alignment. Left becomes right and right becomes left,
    // while centred text is left as it is. For example, DT_RIGHT|DT_SINGLELINE comes back as
    // DT_SINGLELINE|DT_RTLREADING.
    if (FBiDiMode != bdRightToLeftReadingOnly) {
        const win::UINT Horizontal = AFlags & (gdi::DT_LEFT | gdi::DT_RIGHT | gdi::DT_CENTER);
        if (Horizontal == gdi::DT_LEFT)
            AFlags |= gdi::DT_RIGHT;
        else if (Horizontal == gdi::DT_RIGHT)
            AFlags &= ~gdi::DT_RIGHT;
    }
    return AFlags | gdi::DT_RTLREADING;
}

// The stored control is cleared once the system reports that no window holds capture, for example
// after another window took it. This keeps callers from seeing a stale capture owner.
TControl* GetCaptureControl() {
    if (GCaptureControl && !win::GetCapture())
        GCaptureControl = nullptr;
    return GCaptureControl;
}

// A null argument releases the system capture as well as the stored control.
void SetCaptureControl(TControl* AControl) {
    if (!AControl) {
        GCaptureControl = nullptr;
        win::ReleaseCapture();
        return;
    }
    // A non-windowed control has no handle of its own, so capture goes to its parent's window
    // while the control itself is recorded as the capture owner.
    TWinControl* Window =
        AControl->Is<TWinControl>() ? static_cast<TWinControl*>(AControl) : AControl->GetParent();
    // A non-windowed control without a parent cannot take capture, and the call then does nothing.
    if (!Window)
        return;
    win::SetCapture(Window->GetHandle());
    GCaptureControl = AControl;
}

// Starts from the innermost window under the point and walks up the native parent chain. It stops
// at the first window that maps back to a TWinControl, so native child windows that belong to no
// control still resolve to their owning control.
TWinControl* FindVCLWindow(const TPoint& APos) {
    for (win::HWND Wnd = win::WindowFromPoint(APos); Wnd; Wnd = win::GetParent(Wnd))
        if (TWinControl* C = TWinControl::FindControl(Wnd))
            return C;
    return nullptr;
}

TControl* GetMouseControl() {
    return GMouseControl;
}

void SetWindowHandleObserver(TWindowHandleObserver* AObserver) {
    GHandleObserver = AObserver;
}

// ---------------------------------------------------------------------------------------------
// TSizeConstraints, TPadding

RTL_DESCRIBE(TSizeConstraints, B) {
    B.Published("MaxHeight", &TSizeConstraints::GetMaxHeight, &TSizeConstraints::SetMaxHeight)
        .Published("MaxWidth", &TSizeConstraints::GetMaxWidth, &TSizeConstraints::SetMaxWidth)
        .Published("MinHeight", &TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight)
        .Published("MinWidth", &TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth);
}

// Copies all four limits directly, without the min/max reconciliation that the setters do. It then
// reapplies them to the owning control once.
void TSizeConstraints::Assign(rtl::TPersistent* ASource) {
    if (ASource && ASource->Is<TSizeConstraints>()) {
        const auto* S = static_cast<TSizeConstraints*>(ASource);
        FMinWidth = S->FMinWidth;
        FMinHeight = S->FMinHeight;
        FMaxWidth = S->FMaxWidth;
        FMaxHeight = S->FMaxHeight;
        Changed();
        return;
    }
    inherited::Assign(ASource);
}

// A negative value is stored as 0. A maximum of 0 means unlimited, so the maximum is raised only
// when it is set and lies below the new minimum. For example, with MaxWidth 100, SetMinWidth(150)
// also moves MaxWidth to 150.
void TSizeConstraints::SetMinWidth(int AValue) {
    if (AValue == FMinWidth)
        return;
    FMinWidth = std::max(AValue, 0);
    if (FMaxWidth > 0 && FMaxWidth < FMinWidth)
        FMaxWidth = FMinWidth;
    Changed();
}

void TSizeConstraints::SetMinHeight(int AValue) {
    if (AValue == FMinHeight)
        return;
    FMinHeight = std::max(AValue, 0);
    if (FMaxHeight > 0 && FMaxHeight < FMinHeight)
        FMaxHeight = FMinHeight;
    Changed();
}

// A nonzero maximum below the current minimum pulls the minimum down to it. For example, with
// MinWidth 80, SetMaxWidth(50) leaves both at 50, while SetMaxWidth(0) removes the limit and
// leaves MinWidth alone.
void TSizeConstraints::SetMaxWidth(int AValue) {
    if (AValue == FMaxWidth)
        return;
    FMaxWidth = std::max(AValue, 0);
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth)
        FMinWidth = FMaxWidth;
    Changed();
}

void TSizeConstraints::SetMaxHeight(int AValue) {
    if (AValue == FMaxHeight)
        return;
    FMaxHeight = std::max(AValue, 0);
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight)
        FMinHeight = FMaxHeight;
    Changed();
}

// Each maximum is applied before its minimum, so the minimum wins whenever the two conflict. Zero
// maxima impose no cap.
void TSizeConstraints::Apply(int& AWidth, int& AHeight) const {
    if (FMaxWidth > 0 && AWidth > FMaxWidth)
        AWidth = FMaxWidth;
    if (AWidth < FMinWidth)
        AWidth = FMinWidth;
    if (FMaxHeight > 0 && AHeight > FMaxHeight)
        AHeight = FMaxHeight;
    if (AHeight < FMinHeight)
        AHeight = FMinHeight;
}

// Reapplies the constraints by passing the control's current bounds back through SetBounds, whose
// FitBounds enforces the new limits. While the component is loading, this is skipped so that
// streamed sizes are not trimmed before all properties have arrived.
void TSizeConstraints::Changed() {
    if (FControl && !FControl->GetComponentState().Contains(rtl::csLoading))
        FControl->SetBounds(FControl->FLeft, FControl->FTop, FControl->FWidth, FControl->FHeight);
}

RTL_DESCRIBE(TPadding, B) {
    B.Published("Left", &TPadding::GetLeft, &TPadding::SetLeft)
        .Published("Top", &TPadding::GetTop, &TPadding::SetTop)
        .Published("Right", &TPadding::GetRight, &TPadding::SetRight)
        .Published("Bottom", &TPadding::GetBottom, &TPadding::SetBottom);
}

// The owning control is laid out again once after all four sides are copied, not once per side.
void TPadding::Assign(rtl::TPersistent* ASource) {
    if (ASource && ASource->Is<TPadding>()) {
        const auto* S = static_cast<TPadding*>(ASource);
        FLeft = S->FLeft;
        FTop = S->FTop;
        FRight = S->FRight;
        FBottom = S->FBottom;
        if (FControl)
            FControl->Realign();
        return;
    }
    inherited::Assign(ASource);
}

// Shared by the four side setters. The value is clamped to the platform's extent range before it
// is compared, so a value outside the range that clamps to the current one causes no realign.
void TPadding::Set(int& AField, int AValue) {
    AValue = win::ClampExtent(AValue);
    if (AField == AValue)
        return;
    AField = AValue;
    if (FControl)
        FControl->Realign();
}

// ---------------------------------------------------------------------------------------------
// TControl

RTL_DESCRIBE(TControl, B) {
    B.Published("Left", &TControl::GetLeft, &TControl::SetLeft)
        .Published("Top", &TControl::GetTop, &TControl::SetTop)
        .Published("Width", &TControl::GetWidth, &TControl::SetWidth)
        .Published("Height", &TControl::GetHeight, &TControl::SetHeight)
        .Published("Cursor", &TControl::GetCursor, &TControl::SetCursor, CursorTypeInfo())
        .Published("Hint", &TControl::GetHint, &TControl::SetHint)
        .Public("ClientWidth", &TControl::GetClientWidth, &TControl::SetClientWidth)
        .Public("ClientHeight", &TControl::GetClientHeight, &TControl::SetClientHeight)
        .Public("Visible", &TControl::GetVisible, &TControl::SetVisible)
        .Public("Enabled", &TControl::GetEnabled, &TControl::SetEnabled)
        .Protected("Action", &TControl::GetAction, &TControl::SetAction)
        .Protected("Align", &TControl::GetAlign, &TControl::SetAlign)
        .Protected("Anchors", &TControl::GetAnchors, &TControl::SetAnchors)
        .Protected("BiDiMode", &TControl::GetBiDiMode, &TControl::SetBiDiMode)
        .Protected("Caption", &TControl::GetCaption, &TControl::SetCaption)
        .Protected("Color", &TControl::GetColor, &TControl::SetColor, TColorTypeInfo())
        .Protected("Constraints", &TControl::GetConstraints, &TControl::SetConstraints)
        .Protected("DragCursor", &TControl::GetDragCursor, &TControl::SetDragCursor, CursorTypeInfo())
        .Protected("DragKind", &TControl::GetDragKind, &TControl::SetDragKind)
        .Protected("DragMode", &TControl::GetDragMode, &TControl::SetDragMode)
        .Protected("Font", &TControl::GetFont, &TControl::SetFont)
        .Protected("ParentBiDiMode", &TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode)
        .Protected("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor)
        .Protected("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont)
        .Protected("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint)
        .Protected("PopupMenu", &TControl::GetPopupMenu, &TControl::SetPopupMenu)
        .Protected("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint)
        .Protected("StyleElements", &TControl::GetStyleElements, &TControl::SetStyleElements)
        .Protected("StyleName", &TControl::GetStyleName, &TControl::SetStyleName)
        .Protected("Touch", &TControl::GetTouch, &TControl::SetTouch)
        .Protected("OnCanResize", &TControl::OnCanResize, &TControl::OnCanResize)
        .Protected("OnClick", &TControl::OnClick, &TControl::OnClick)
        .Protected("OnConstrainedResize", &TControl::OnConstrainedResize, &TControl::OnConstrainedResize)
        .Protected("OnContextPopup", &TControl::OnContextPopup, &TControl::OnContextPopup)
        .Protected("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick)
        .Protected("OnDragDrop", &TControl::OnDragDrop, &TControl::OnDragDrop)
        .Protected("OnDragOver", &TControl::OnDragOver, &TControl::OnDragOver)
        .Protected("OnEndDock", &TControl::OnEndDock, &TControl::OnEndDock)
        .Protected("OnEndDrag", &TControl::OnEndDrag, &TControl::OnEndDrag)
        .Protected("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown)
        .Protected("OnMouseEnter", &TControl::OnMouseEnter, &TControl::OnMouseEnter)
        .Protected("OnMouseLeave", &TControl::OnMouseLeave, &TControl::OnMouseLeave)
        .Protected("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove)
        .Protected("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp)
        .Protected("OnMouseWheel", &TControl::OnMouseWheel, &TControl::OnMouseWheel)
        .Protected("OnMouseWheelDown", &TControl::OnMouseWheelDown, &TControl::OnMouseWheelDown)
        .Protected("OnMouseWheelUp", &TControl::OnMouseWheelUp, &TControl::OnMouseWheelUp)
        .Protected("OnResize", &TControl::OnResize, &TControl::OnResize)
        .Protected("OnStartDock", &TControl::OnStartDock, &TControl::OnStartDock)
        .Protected("OnStartDrag", &TControl::OnStartDrag, &TControl::OnStartDrag)
        .Protected("OnGesture", &TControl::OnGesture, &TControl::OnGesture);
}

// New controls capture the mouse, produce click events, take a caption and accept double-clicks by
// default. The constructor also creates the size constraints and the font that the control owns.
TControl::TControl(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner), FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks},
      FConstraints(std::make_unique<TSizeConstraints>(this)), FFont(std::make_unique<TFont>()) {
    // Edits to the font reach the control through FontChanged, which decides whether the font is
    // still inherited from the parent.
    FFont->OnChange = rtl::MakeEvent<&TControl::FontChanged>(this);
    // Messages go through WndProc until SetWindowProc installs a replacement.
    FWindowProc = rtl::MakeEvent<&TControl::WndProc>(this);
}

// Removing itself from the parent's lists, and clearing the global mouse and capture pointers,
// keeps other code from holding a pointer to a destroyed control.
TControl::~TControl() {
    if (FParent)
        FParent->RemoveControl(this);
    if (GMouseControl == this)
        GMouseControl = nullptr;
    if (GCaptureControl == this) {
        GCaptureControl = nullptr;
        win::ReleaseCapture();
    }
    // The link unregisters from its action; nothing may call back into this control afterwards.
    FActionLink.reset();
}

// Detaching the action here, while the object is still whole, also removes the free notification
// registered on that action.
void TControl::BeforeDestruction() {
    inherited::BeforeDestruction();
    SetAction(nullptr);
}

// --- messages

win::LRESULT TControl::Perform(win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
    // Delivery is synchronous and skips the system message queue. The handler's Result is returned
    // to the caller.
    TMessage M{AMsg, W, L, 0};
    DeliverMessage(M);
    return M.Result;
}

// An installed style hook sees each message first and can consume it, in which case the window
// procedure never runs.
void TControl::DeliverMessage(TMessage& Message) {
    if (FStyleHook && FStyleHook->HandleMessage(Message))
        return;
    FWindowProc(Message);
}

void TControl::SetWindowProc(TWndMethod AValue) {
    // Passing an empty method restores the control's own WndProc, so the procedure is never left
    // unset.
    FWindowProc = AValue ? AValue : rtl::MakeEvent<&TControl::WndProc>(this);
}

void TControl::SetStyleHook(std::unique_ptr<TStyleHookSlot> AHook) {
    FStyleHook = std::move(AHook);
}

// Adjusts mouse messages according to the control style before Dispatch routes them. For example,
// without csDoubleClicks a left double-click is delivered as a plain button-down.
void TControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
        if (!FControlStyle.Contains(csDoubleClicks))
            Message.Msg = win::WM_LBUTTONDOWN;
        // Left presses capture the mouse so that the matching button-up arrives even when it is
        // released outside the control. csClicked marks the press that MouseButtonUp later turns
        // into a Click.
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(true);
        if (FControlStyle.Contains(csClickEvents))
            FControlState.Include(csClicked);
        break;
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDBLCLK:
        if (!FControlStyle.Contains(csDoubleClicks))
            Message.Msg -= 1; // the matching button-down
        break;
    case win::WM_LBUTTONUP:
        FControlState.Exclude(csLButtonDown);
        break;
    default:
        break;
    }
    Dispatch(Message);
}

// Routes mouse and internal notification messages to the virtual handlers. Any message without a
// case goes to DefaultHandler.
void TControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_LBUTTONDOWN:
        MouseButtonDown(Message, mbLeft, false);
        return;
    case win::WM_LBUTTONDBLCLK:
        MouseButtonDown(Message, mbLeft, true);
        return;
    case win::WM_RBUTTONDOWN:
        MouseButtonDown(Message, mbRight, false);
        return;
    case win::WM_RBUTTONDBLCLK:
        MouseButtonDown(Message, mbRight, true);
        return;
    case win::WM_MBUTTONDOWN:
        MouseButtonDown(Message, mbMiddle, false);
        return;
    case win::WM_MBUTTONDBLCLK:
        MouseButtonDown(Message, mbMiddle, true);
        return;
    case win::WM_LBUTTONUP:
        MouseButtonUp(Message, mbLeft);
        return;
    case win::WM_RBUTTONUP:
        MouseButtonUp(Message, mbRight);
        return;
    case win::WM_MBUTTONUP:
        MouseButtonUp(Message, mbMiddle);
        return;
    case win::WM_MOUSEMOVE: {
        // The default handling may destroy the control, so the token is checked before any member
        // is touched again.
        const rtl::TLifeWatch Alive = GetAliveToken();
        DefaultHandler(Message);
        if (Alive.expired())
            return;
        const TPoint P = MessagePoint(Message);
        MouseMove(KeysToShiftState(Message.WParam), P.X, P.Y);
        return;
    }
    case win::WM_MOUSEWHEEL:
        // A handled wheel message returns 1 and skips default processing. Otherwise the default
        // handler may pass it on.
        if (DoMouseWheel(KeysToShiftState(win::GET_KEYSTATE_WPARAM(Message.WParam)),
                         win::GET_WHEEL_DELTA_WPARAM(Message.WParam), MessagePoint(Message))) {
            Message.Result = 1;
            return;
        }
        DefaultHandler(Message);
        return;
    case win::WM_CONTEXTMENU: {
        TPoint Pos = MessagePoint(Message);
        // A context-menu message whose position is (-1,-1) was raised from the keyboard. No mouse
        // point exists then, so handlers receive (-1,-1) instead of a client point.
        const bool FromKeyboard = Pos.X == -1 && Pos.Y == -1;
        const TPoint Local = FromKeyboard ? TPoint(-1, -1) : ScreenToClient(Pos);
        bool Handled = false;
        DoContextPopup(Local, Handled);
        if (Handled) {
            Message.Result = 1;
            return;
        }
        TPopupMenu* Menu = GetPopupMenu();
        if (Menu && Menu->GetAutoPopup()) {
            // A keyboard-raised menu opens at the control's top-left corner in screen coordinates.
            if (FromKeyboard)
                Pos = ClientToScreen(TPoint(0, 0));
            Menu->SetPopupComponent(this);
            Menu->Popup(Pos.X, Pos.Y);
            Message.Result = 1;
            return;
        }
        // A non-windowed control without a popup menu hands the request to its parent, passing the
        // original screen coordinates along.
        if (!Is<TWinControl>() && FParent) {
            Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
            return;
        }
        DefaultHandler(Message);
        return;
    }
    case win::CM_ENABLEDCHANGED:
    case win::CM_COLORCHANGED:
    case win::CM_FONTCHANGED:
        Invalidate();
        return;
    case win::CM_VISIBLECHANGED:
        InvalidateControl(true);
        return;
    case win::CM_PARENTCOLORCHANGED:
        // SetColor clears FParentColor as a side effect, so the flag is set again here to keep
        // following the parent.
        if (FParentColor && FParent) {
            SetColor(FParent->GetColor());
            FParentColor = true;
        }
        return;
    case win::CM_PARENTFONTCHANGED:
        if (FParentFont && FParent) {
            // With FUpdatingFont held true for the copy, FontChanged does not clear FParentFont.
            // TRestore puts back the previous value when the scope ends.
            const rtl::TRestore Updating(FUpdatingFont, true);
            FFont->Assign(FParent->GetFont());
        }
        return;
    case win::CM_PARENTSHOWHINTCHANGED:
        // A notice is sent only when the inherited value actually differs, so children are not
        // told about a change that did not happen.
        if (FParentShowHint && FParent && FShowHint != FParent->GetShowHint()) {
            FShowHint = FParent->GetShowHint();
            Perform(win::CM_SHOWHINTCHANGED, 0, 0);
        }
        return;
    case win::CM_PARENTBIDIMODECHANGED:
        if (FParentBiDiMode && FParent && FBiDiMode != FParent->GetBiDiMode()) {
            FBiDiMode = FParent->GetBiDiMode();
            Perform(win::CM_BIDIMODECHANGED, 0, 0);
        }
        return;
    case win::CM_MOUSEENTER:
        if (OnMouseEnter)
            OnMouseEnter(this);
        return;
    case win::CM_MOUSELEAVE:
        if (OnMouseLeave)
            OnMouseLeave(this);
        return;
    case win::CM_HITTEST:
        // The whole rectangle of the control counts as client area for hit testing.
        Message.Result = win::HTCLIENT;
        return;
    default:
        DefaultHandler(Message);
        return;
    }
}

// The base control does no default processing. Windowed descendants are the ones that give
// messages to their window.
void TControl::DefaultHandler(TMessage&) {}

void TControl::MouseButtonDown(TMessage& Message, TMouseButton AButton, bool ADouble) {
    // The window's own handling may send notices whose handlers free the control.
    const rtl::TLifeWatch Alive = GetAliveToken();
    DefaultHandler(Message);
    if (Alive.expired())
        return;
    const TPoint P = MessagePoint(Message);
    TShiftState Shift = KeysToShiftState(Message.WParam);
    // A double-click adds ssDouble and, for the left button with csClickEvents, fires DblClick
    // before MouseDown. MouseDown still runs afterwards, so handlers see both events.
    if (ADouble) {
        Shift.Include(ssDouble);
        if (AButton == mbLeft && FControlStyle.Contains(csClickEvents)) {
            DblClick();
            if (Alive.expired())
                return;
        }
    }
    MouseDown(AButton, Shift, P.X, P.Y);
}

// Handles the release of every mouse button, with three steps special to the left one and the
// right one.
void TControl::MouseButtonUp(TMessage& Message, TMouseButton AButton) {
    const rtl::TLifeWatch Alive = GetAliveToken();
    DefaultHandler(Message);
    if (Alive.expired())
        return;
    const TPoint P = MessagePoint(Message);
    // The left button ends the capture taken on press. It raises Click only for a press marked
    // csClicked that is released inside the client rectangle. For example, in an 80×20 control a
    // release at (85,5) clears the mark but does not click.
    if (AButton == mbLeft) {
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(false);
        if (FControlState.Contains(csClicked)) {
            FControlState.Exclude(csClicked);
            if (GetClientRect().Contains(P)) {
                Click();
                if (Alive.expired())
                    return;
            }
        }
    }
    MouseUp(AButton, KeysToShiftState(Message.WParam), P.X, P.Y);
    // After a right-button release, a context-menu message carrying the release point in screen
    // coordinates goes back through Dispatch. The control must still be alive for this, since
    // MouseUp may free it.
    if (AButton == mbRight && !Alive.expired()) {
        const TPoint S = ClientToScreen(P);
        Perform(win::WM_CONTEXTMENU, 0, PointParam(S));
    }
}

// --- parent

void TControl::SetParent(TWinControl* AParent) {
    // FParent is never written directly here. The change goes through the old parent's
    // RemoveControl and the new parent's InsertControl.
    if (FParent == AParent)
        return;
    if (AParent == this)
        throw rtl::EInvalidOperation("A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

rtl::TComponent* TControl::GetParentComponent() const {
    return FParent;
}

// A parent component that is not a windowed control is ignored, and the call then leaves the
// current parent in place.
void TControl::SetParentComponent(rtl::TComponent* AParent) {
    if (AParent && AParent->Is<TWinControl>())
        SetParent(static_cast<TWinControl*>(AParent));
}

// --- geometry

void TControl::UpdateBoundsFields(int ALeft, int ATop, int AWidth, int AHeight) {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
}

// OnCanResize may change the proposed size through its reference arguments, or refuse the resize
// by setting Result to false.
bool TControl::CanResize(int& ANewWidth, int& ANewHeight) {
    bool Result = true;
    if (OnCanResize)
        OnCanResize(this, ANewWidth, ANewHeight, Result);
    return Result;
}

// Coordinates are clamped first, then negative sizes are raised to 0, then the constraints apply,
// then sizes are clamped to the extent range. For example, a width of -10 with MinWidth 50 ends as
// 50.
void TControl::FitBounds(int& ALeft, int& ATop, int& AWidth, int& AHeight) {
    ALeft = win::ClampCoordinate(ALeft);
    ATop = win::ClampCoordinate(ATop);
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    FConstraints->Apply(AWidth, AHeight);
    AWidth = win::ClampExtent(AWidth);
    AHeight = win::ClampExtent(AHeight);
    // The resize query runs only when the size really changes. A refusal keeps the current width
    // and height, while the new position still applies.
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
        AWidth = FWidth;
        AHeight = FHeight;
    }
    // A handler may answer anything.
    AWidth = win::ClampExtent(AWidth);
    AHeight = win::ClampExtent(AHeight);
}

// Nothing is invalidated or notified when the fitted bounds equal the current ones.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    int W = AWidth, H = AHeight;
    FitBounds(ALeft, ATop, W, H);
    if (ALeft == FLeft && ATop == FTop && W == FWidth && H == FHeight)
        return;
    const bool Sized = W != FWidth || H != FHeight;
    // The old rectangle is invalidated before the fields change and the new one after, so both
    // areas are repainted.
    InvalidateControl(true);
    UpdateBoundsFields(ALeft, ATop, W, H);
    Invalidate();
    RequestAlign();
    if (FParent)
        FParent->ControlBoundsChanged(this);
    // OnResize fires only for a size change made outside loading. A pure move from (10,10) to
    // (20,10) at the same size sets no Sized flag.
    if (Sized && !GetComponentState().Contains(rtl::csLoading))
        Resize();
}

// The base control has no frame, so its client area is its full size placed at the origin.
TRect TControl::GetClientRect() {
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int AValue) {
    SetClientSize(AValue, GetClientHeight());
}

void TControl::SetClientHeight(int AValue) {
    SetClientSize(GetClientWidth(), AValue);
}

// Keeps the difference between the outer and client size while setting the client size. For
// example, with width 100 and client width 96, SetClientWidth(200) asks for width 204. The 64-bit
// sum cannot overflow before it is clamped.
void TControl::SetClientSize(int AWidth, int AHeight) {
    const TRect C = GetClientRect();
    SetBounds(FLeft, FTop, win::ClampExtent(int64_t(FWidth) - C.Width() + AWidth),
              win::ClampExtent(int64_t(FHeight) - C.Height() + AHeight));
}

// Sums the positions up the parent chain. A control without a parent uses its own left and top as
// its origin.
TPoint TControl::GetClientOrigin() {
    if (!FParent)
        return TPoint(FLeft, FTop);
    const TPoint P = FParent->GetClientOrigin();
    return TPoint(P.X + FLeft, P.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& APoint) {
    const TPoint O = GetClientOrigin();
    return TPoint(APoint.X + O.X, APoint.Y + O.Y);
}

TPoint TControl::ScreenToClient(const TPoint& APoint) {
    const TPoint O = GetClientOrigin();
    return TPoint(APoint.X - O.X, APoint.Y - O.Y);
}

// Any change of alignment resets the anchors to left and top. The parent then realigns its
// children.
void TControl::SetAlign(TAlign AValue) {
    if (FAlign == AValue)
        return;
    const TAlign Old = FAlign;
    FAlign = AValue;
    FAnchors = TAnchors{akLeft, akTop};
    if (Old != alNone || AValue != alNone)
        if (FParent)
            FParent->Realign();
}

// Only stores the anchors. No realign is requested.
void TControl::SetAnchors(TAnchors AValue) {
    FAnchors = AValue;
}

// Only aligned controls make the parent lay its children out again.
void TControl::RequestAlign() {
    if (FParent && FAlign != alNone)
        FParent->Realign();
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}

// --- appearance

void TControl::SetText(const std::string& AValue) {
    // The native window text is updated only when a handle exists. CM_TEXTCHANGED is sent in
    // either case.
    if (FText == AValue)
        return;
    FText = AValue;
    if (auto* W = dynamic_cast<TWinControl*>(this); W && W->HandleAllocated())
        win::SetWindowText(W->FHandle, FText.c_str());
    Perform(win::CM_TEXTCHANGED, 0, 0);
}

void TControl::SetColor(TColor AValue) {
    // An explicit set always stops color inheritance, even when the value is unchanged.
    if (FColor == AValue) {
        FParentColor = false;
        return;
    }
    FColor = AValue;
    FParentColor = false;
    Perform(win::CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool AValue) {
    if (FParentColor == AValue)
        return;
    FParentColor = AValue;
    if (AValue && FParent)
        Perform(win::CM_PARENTCOLORCHANGED, 0, 0);
}

// Changes made while FUpdatingFont is set come from the parent or from scaling. Any other edit
// means the control now owns its font, so inheritance stops.
void TControl::FontChanged(rtl::TObject*) {
    if (!FUpdatingFont)
        FParentFont = false;
    Perform(win::CM_FONTCHANGED, 0, 0);
}

// Switching inheritance on copies the parent's font at once through the CM_PARENTFONTCHANGED
// handler.
void TControl::SetParentFont(bool AValue) {
    if (FParentFont == AValue)
        return;
    FParentFont = AValue;
    if (AValue && FParent)
        Perform(win::CM_PARENTFONTCHANGED, 0, 0);
}

// The parent is asked to show this control before the control itself becomes visible.
void TControl::Show() {
    if (GetParent())
        GetParent()->ShowControl(this);
    SetVisible(true);
}

void TControl::SetVisible(bool AValue) {
    if (FVisible == AValue)
        return;
    FVisible = AValue;
    // WParam carries the new visibility as 1 or 0.
    Perform(win::CM_VISIBLECHANGED, AValue ? 1 : 0, 0);
    RequestAlign();
}

void TControl::SetEnabled(bool AValue) {
    if (FEnabled == AValue)
        return;
    FEnabled = AValue;
    Perform(win::CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor AValue) {
    if (FCursor == AValue)
        return;
    FCursor = AValue;
    Perform(win::CM_CURSORCHANGED, 0, 0);
}

// Inheritance is cleared before the equality check, so setting the current value still detaches
// the hint setting from the parent.
void TControl::SetShowHint(bool AValue) {
    FParentShowHint = false;
    if (FShowHint == AValue)
        return;
    FShowHint = AValue;
    Perform(win::CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool AValue) {
    if (FParentShowHint == AValue)
        return;
    FParentShowHint = AValue;
    if (AValue && FParent)
        Perform(win::CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* AValue) {
    ReplaceReference(FPopupMenu, AValue);
}

void TControl::SetStyleElements(TStyleElements AValue) {
    if (FStyleElements == AValue)
        return;
    FStyleElements = AValue;
    UpdateStyleElements();
}

// The handle observer is told only about windowed controls whose handle exists. The change message
// and repaint go out for every control.
void TControl::SetStyleName(const std::string& AValue) {
    if (FStyleName == AValue)
        return;
    FStyleName = AValue;
    auto* Windowed = dynamic_cast<TWinControl*>(this);
    if (Windowed && Windowed->HandleAllocated() && GHandleObserver)
        GHandleObserver->StyleNameChanged(Windowed);
    Perform(win::CM_STYLECHANGED, 0, 0);
    Invalidate();
}

// As with ShowHint, any explicit set stops following the parent's mode, even when the value is
// unchanged.
void TControl::SetBiDiMode(TBiDiMode AValue) {
    FParentBiDiMode = false;
    if (FBiDiMode == AValue)
        return;
    FBiDiMode = AValue;
    Perform(win::CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool AValue) {
    if (FParentBiDiMode == AValue)
        return;
    FParentBiDiMode = AValue;
    if (AValue && FParent)
        Perform(win::CM_PARENTBIDIMODECHANGED, 0, 0);
}

// A control is showing only if it is visible and every parent up the chain is showing. A
// parentless base control therefore never counts as showing.
bool TControl::Showing() const {
    return FVisible && FParent && FParent->Showing();
}

// Windowed and non-windowed children sit in separate parent lists. The end of each list is the
// front, so the control is moved there.
void TControl::BringToFront() {
    if (!FParent)
        return;
    auto Move = [this](auto& AList) {
        auto It = std::find(AList.begin(), AList.end(), this);
        if (It == AList.end())
            return;
        AList.erase(It);
        // The cast turns this into the list's element type so that one lambda serves both lists.
        AList.push_back(static_cast<typename std::remove_reference_t<decltype(AList)>::value_type>(this));
    };
    if (auto* W = dynamic_cast<TWinControl*>(this)) {
        Move(FParent->FWinControls);
        // A windowed control also moves to the top of the native z-order, without moving, sizing
        // or activating its window.
        if (W->HandleAllocated())
            win::SetWindowPos(W->FHandle, win::HWND_TOP, 0, 0, 0, 0,
                              win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    } else {
        Move(FParent->FControls);
        // A non-windowed control has no native window, and it is repainted to show its new
        // stacking.
        Invalidate();
    }
    if (FAlign != alNone)
        FParent->Realign();
}

// Mirrors BringToFront: the control moves to the start of its list, which is the back, and a
// handle goes to the bottom of the native z-order.
void TControl::SendToBack() {
    if (!FParent)
        return;
    auto Move = [this](auto& AList) {
        auto It = std::find(AList.begin(), AList.end(), this);
        if (It == AList.end())
            return;
        AList.erase(It);
        AList.insert(AList.begin(),
                     static_cast<typename std::remove_reference_t<decltype(AList)>::value_type>(this));
    };
    if (auto* W = dynamic_cast<TWinControl*>(this)) {
        Move(FParent->FWinControls);
        if (W->HandleAllocated())
            win::SetWindowPos(W->FHandle, win::HWND_BOTTOM, 0, 0, 0, 0,
                              win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    } else {
        Move(FParent->FControls);
        Invalidate();
    }
    if (FAlign != alNone)
        FParent->Realign();
}

// --- painting

void TControl::InvalidateControl(bool AErase) {
    if (!FParent || !FParent->HandleAllocated())
        return;
    const win::RECT R = GetBoundsRect();
    win::InvalidateRect(FParent->FHandle, &R, AErase ? win::TRUE : win::FALSE);
}

void TControl::Invalidate() {
    // Hidden controls are not invalidated. The background is erased unless the control declares
    // itself opaque.
    if (FVisible)
        InvalidateControl(!FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
    if (FParent)
        FParent->Update();
}

// Invalidates, then has the parent process pending paints at once instead of waiting for the
// queue.
void TControl::Repaint() {
    if (!FVisible || !FParent || !FParent->HandleAllocated())
        return;
    Invalidate();
    FParent->Update();
}

// --- scaling

int TControl::ScaleValue(int AValue) const {
    return rtl::MulDiv(AValue, FCurrentPPI, 96);
}

int TControl::GetSystemMetrics(int AIndex) const {
    return rtl::MulDiv(win::GetSystemMetrics(AIndex), FCurrentPPI, 96);
}

void TControl::ScaleForPPI(int ANewPPI) {
    // Non-positive and unchanged PPI values are ignored.
    if (ANewPPI <= 0 || ANewPPI == FCurrentPPI)
        return;
    ChangeScale(ANewPPI, FCurrentPPI, true);
}

// Scales by the ratio AM/AD and ignores a ratio of 1 or a zero divisor. The current PPI is updated
// only for a DPI change, not for other rescaling.
void TControl::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    if (AM == AD || AD == 0)
        return;
    FScaleFactor = FScaleFactor * AM / AD;
    if (AIsDpiChange)
        FCurrentPPI = rtl::MulDiv(FCurrentPPI, AM, AD);
    // A top-level control keeps its screen position, and only its size scales. For example, going
    // from 96 to 144 turns a child at left 20 with width 100 into left 30 with width 150.
    const bool TopLevel = !FParent;
    SetBounds(TopLevel ? FLeft : rtl::MulDiv(FLeft, AM, AD), TopLevel ? FTop : rtl::MulDiv(FTop, AM, AD),
              rtl::MulDiv(FWidth, AM, AD), rtl::MulDiv(FHeight, AM, AD));
    // A font inherited from the parent is left alone here, because it follows the parent's font.
    // The font's own height is scaled only when the control owns it.
    if (!FParentFont) {
        const rtl::TRestore Updating(FUpdatingFont, true);
        FFont->SetHeight(rtl::MulDiv(FFont->GetHeight(), AM, AD));
    }
}

// --- actions

TBasicAction* TControl::GetAction() const {
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() {
    return std::make_unique<TControlActionLink>(this);
}

// A null action unregisters from the old action and destroys the link.
void TControl::SetAction(TBasicAction* AValue) {
    if (!AValue) {
        if (FActionLink) {
            if (TBasicAction* Old = FActionLink->GetAction())
                Old->RemoveFreeNotification(this);
            FActionLink.reset();
        }
        return;
    }
    // The link is created on first use, and its general change notices are routed to
    // DoActionChange.
    if (!FActionLink) {
        FActionLink = CreateActionLink();
        FActionLink->OnChange = rtl::MakeEvent<&TControl::DoActionChange>(this);
    }
    if (TBasicAction* Old = FActionLink->GetAction(); Old && Old != AValue)
        Old->RemoveFreeNotification(this);
    FActionLink->SetAction(AValue);
    // While loading, only properties still at their defaults take the action's values. Loaded
    // applies them again once streaming ends.
    ActionChange(AValue, GetComponentState().Contains(rtl::csLoading));
    // Registering for free notification lets Notification drop the link when the action is
    // removed.
    AValue->FreeNotification(this);
}

// A general change of the action: properties the control set for itself stay (the action's
// per-property changes reach the control through the link's setters).
void TControl::DoActionChange(rtl::TObject* Sender) {
    // Notices from any sender other than the control's own link are ignored.
    if (FActionLink && Sender == FActionLink.get())
        ActionChange(FActionLink->GetAction(), true);
}

// With ACheckDefaults set, the action's value is copied only where the control still has its
// default: empty caption, enabled, empty hint, visible, or no OnClick. For example, a control
// whose caption was loaded as "Save" keeps it when the action's caption is "Open".
void TControl::ActionChange(rtl::TObject* ASender, bool ACheckDefaults) {
    if (!ASender || !ASender->Is<TCustomAction>())
        return;
    auto* A = static_cast<TCustomAction*>(ASender);
    if (!ACheckDefaults || FText.empty())
        SetCaption(A->GetCaption());
    if (!ACheckDefaults || FEnabled)
        SetEnabled(A->GetEnabled());
    // The hint is written to the field directly, without going through SetHint.
    if (!ACheckDefaults || FHint.empty())
        FHint = A->GetHint();
    if (!ACheckDefaults || FVisible)
        SetVisible(A->GetVisible());
    if (!ACheckDefaults || !OnClick)
        OnClick = A->GetOnExecute();
}

void TControl::InitiateAction() {
    if (FActionLink)
        FActionLink->Update();
}

// An OnClick handler that differs from the action's execute handler takes precedence. Otherwise
// the action executes, except at design time, where a plain OnClick is called when one is set.
void TControl::Click() {
    TBasicAction* A = GetAction();
    if (OnClick && A && !(OnClick == A->GetOnExecute()))
        OnClick(this);
    else if (!GetComponentState().Contains(rtl::csDesigning) && FActionLink)
        FActionLink->Execute(this);
    else if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
    if (OnMouseDown)
        OnMouseDown(this, AButton, AShift, X, Y);
}

void TControl::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
    if (OnMouseUp)
        OnMouseUp(this, AButton, AShift, X, Y);
}

void TControl::MouseMove(TShiftState AShift, int X, int Y) {
    if (OnMouseMove)
        OnMouseMove(this, AShift, X, Y);
}

// OnMouseWheel is offered the event first. If it leaves the event unhandled, the
// direction-specific event for a negative or positive delta is asked. A zero delta is reported as
// unhandled.
bool TControl::DoMouseWheel(TShiftState AShift, int AWheelDelta, TPoint AMousePos) {
    bool Handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, AShift, AWheelDelta, AMousePos, Handled);
    if (Handled)
        return true;
    if (AWheelDelta < 0)
        return DoMouseWheelDown(AShift, AMousePos);
    if (AWheelDelta > 0)
        return DoMouseWheelUp(AShift, AMousePos);
    return false;
}

bool TControl::DoMouseWheelDown(TShiftState AShift, TPoint AMousePos) {
    bool Handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, AShift, AMousePos, Handled);
    return Handled;
}

bool TControl::DoMouseWheelUp(TShiftState AShift, TPoint AMousePos) {
    bool Handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, AShift, AMousePos, Handled);
    return Handled;
}

void TControl::DoContextPopup(TPoint AMousePos, bool& AHandled) {
    if (OnContextPopup)
        OnContextPopup(this, AMousePos, AHandled);
}

// Goes through GetCaptureControl, which clears a capture owner the system no longer honours.
bool TControl::GetMouseCapture() const {
    return GetCaptureControl() == this;
}

// Releasing only when this control holds capture keeps one control from freeing another control's
// capture.
void TControl::SetMouseCapture(bool AValue) {
    if (GetMouseCapture() == AValue)
        return;
    SetCaptureControl(AValue ? this : nullptr);
}

// Streamed properties are all set by now, so the action is applied with default checks. Values
// loaded for the control stay.
void TControl::Loaded() {
    inherited::Loaded();
    if (FActionLink)
        ActionChange(FActionLink->GetAction(), true);
}

// Only removals matter. A popup menu or action that is going away must no longer be referenced.
void TControl::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FPopupMenu)
        FPopupMenu = nullptr;
    // A dying action has already let go of its links by the time its owner-level notice comes.
    if (FActionLink && (AComponent == FActionLink->GetAction() || !FActionLink->GetAction()))
        FActionLink.reset();
}

// --- TControlActionLink

RTL_DESCRIBE(TControlActionLink, B) {}

// Each Is...Linked check also requires the control's current value to equal the action's. A
// control whose caption was changed to something else stops following the action's caption.
bool TControlActionLink::IsCaptionLinked() {
    return inherited::IsCaptionLinked() && FControl->GetCaption() == CustomAction()->GetCaption();
}

bool TControlActionLink::IsEnabledLinked() {
    return inherited::IsEnabledLinked() && FControl->GetEnabled() == CustomAction()->GetEnabled();
}

bool TControlActionLink::IsHintLinked() {
    return inherited::IsHintLinked() && FControl->GetHint() == CustomAction()->GetHint();
}

bool TControlActionLink::IsVisibleLinked() {
    return inherited::IsVisibleLinked() && FControl->GetVisible() == CustomAction()->GetVisible();
}

// The execute handler counts as linked only while the control's OnClick is still the action's own
// handler.
bool TControlActionLink::IsOnExecuteLinked() {
    return FAction && FControl->OnClick == FAction->GetOnExecute();
}

// Each setter forwards the action's new value only while that property is linked, so values the
// control set for itself are kept.
void TControlActionLink::SetCaption(const std::string& AValue) {
    if (IsCaptionLinked())
        FControl->SetCaption(AValue);
}

void TControlActionLink::SetEnabled(bool AValue) {
    if (IsEnabledLinked())
        FControl->SetEnabled(AValue);
}

void TControlActionLink::SetHint(const std::string& AValue) {
    if (IsHintLinked())
        FControl->SetHint(AValue);
}

void TControlActionLink::SetVisible(bool AValue) {
    if (IsVisibleLinked())
        FControl->SetVisible(AValue);
}

void TControlActionLink::SetOnExecute(const rtl::TNotifyEvent& AValue) {
    if (IsOnExecuteLinked())
        FControl->OnClick = AValue;
}

} // namespace vcl
