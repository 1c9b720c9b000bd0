// platform/vcl/UpDowns.cpp
// TCustomUpDown and TUpDown over the platform's up-down window.
#include "platform/rtl/Units.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/UpDownControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBars.h"

#include <algorithm>

namespace vcl {

// Each property is described at protected level with its getter and setter; TUpDown's description
// further down publishes them by name.
RTL_DESCRIBE(TCustomUpDown, B) {
    B.Protected("AlignButton", &TCustomUpDown::GetAlignButton, &TCustomUpDown::SetAlignButton)
        .Protected("ArrowKeys", &TCustomUpDown::GetArrowKeys, &TCustomUpDown::SetArrowKeys)
        .Protected("Associate", &TCustomUpDown::GetAssociate, &TCustomUpDown::SetAssociate)
        .Protected("Increment", &TCustomUpDown::GetIncrement, &TCustomUpDown::SetIncrement)
        .Protected("Max", &TCustomUpDown::GetMax, &TCustomUpDown::SetMax)
        .Protected("Min", &TCustomUpDown::GetMin, &TCustomUpDown::SetMin)
        .Protected("Orientation", &TCustomUpDown::GetOrientation, &TCustomUpDown::SetOrientation)
        .Protected("Position", &TCustomUpDown::GetPosition, &TCustomUpDown::SetPosition)
        .Protected("Thousands", &TCustomUpDown::GetThousands, &TCustomUpDown::SetThousands)
        .Protected("Wrap", &TCustomUpDown::GetWrap, &TCustomUpDown::SetWrap)
        .Protected("OnChanging", &TCustomUpDown::OnChanging, &TCustomUpDown::OnChanging)
        .Protected("OnClick", &TCustomUpDown::OnClick, &TCustomUpDown::OnClick);
}

// The default 17 by 25 is the vertical shape; SetOrientation swaps the two sides when the
// orientation changes.
TCustomUpDown::TCustomUpDown(rtl::TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(GetLeft(), GetTop(), 17, 25);
    FControlStyle.Exclude(csCaptureMouse);
    FControlStyle.Exclude(csSetCaption);
    FControlStyle.Include(csOpaque);
}

// The value is kept even without a window, since CreateWnd sends the stored range. The pair is
// sent as given, so Min may exceed Max; SetPosition orders the pair before clamping.
void TCustomUpDown::SetMin(int AValue) {
    FMin = AValue;
    if (HandleAllocated())
        win::SendMessage(GetHandle(), UDM_SETRANGE32, win::WPARAM(FMin), win::LPARAM(FMax));
}

void TCustomUpDown::SetMax(int AValue) {
    FMax = AValue;
    if (HandleAllocated())
        win::SendMessage(GetHandle(), UDM_SETRANGE32, win::WPARAM(FMin), win::LPARAM(FMax));
}

int TCustomUpDown::GetPosition() {
    // With a window, the window's position wins and refreshes the field, so FPosition can lag
    // behind clicks until it is read here; Dispatch reads the field first to keep the old value.
    if (HandleAllocated())
        FPosition = int(win::SendMessage(GetHandle(), UDM_GETPOS32, 0, 0));
    return FPosition;
}

void TCustomUpDown::SetPosition(int AValue) {
    // std::clamp needs the low bound first, hence the ordering: with Min 100 and Max 0, a request
    // for 150 stores 100 and one for -5 stores 0.
    FPosition = std::clamp(AValue, std::min(FMin, FMax), std::max(FMin, FMax));
    if (HandleAllocated())
        win::SendMessage(GetHandle(), UDM_SETPOS32, 0, win::LPARAM(FPosition));
}

void TCustomUpDown::SetIncrement(int AValue) {
    if (FIncrement == AValue)
        return;
    FIncrement = AValue;
    SendAccel();
}

// A single entry at zero seconds makes every step, from the first, move by FIncrement. Without a
// window nothing is sent; CreateWnd calls this again.
void TCustomUpDown::SendAccel() {
    if (!HandleAllocated())
        return;
    UDACCEL Accel;
    Accel.nSec = 0;
    Accel.nInc = win::UINT(FIncrement);
    win::SendMessage(GetHandle(), UDM_SETACCEL, 1, reinterpret_cast<win::LPARAM>(&Accel));
}

void TCustomUpDown::SetAssociate(TWinControl* AValue) {
    if (FAssociate == AValue)
        return;
    // The control itself or another up-down is refused without notice, and the old buddy stays.
    if (AValue == this || (AValue && AValue->Is<TCustomUpDown>()))
        return;
    if (FAssociate) {
        if (HandleAllocated())
            win::SendMessage(GetHandle(), UDM_SETBUDDY, 0, 0);
        FAssociate->RemoveFreeNotification(this);
    }
    FAssociate = AValue;
    if (!AValue)
        return;
    AValue->FreeNotification(this);
    // Clearing both saved rectangles keeps SendBuddy from undoing bounds recorded for the previous
    // buddy. While loading, the placement is left to CreateWnd.
    FAssociateBefore = FAssociateAfter = TRect();
    // The buddy's window and this one's must both exist for the placement.
    if (GetParent() && AValue->GetParent() && !GetComponentState().Contains(rtl::csLoading))
        SendBuddy();
}

// Attaching can change the buddy's bounds, so they are recorded before and after. If the buddy
// still has the bounds the last attach left, they are undone first, so a repeat attach, as
// CreateWnd makes, starts from the buddy's own bounds instead of compounding the change; a buddy
// moved since keeps its new bounds as the base. An empty After means nothing was recorded yet.
void TCustomUpDown::SendBuddy() {
    const win::RECT Now = FAssociate->GetBoundsRect(), After = FAssociateAfter;
    if (Now == After && After != win::RECT{})
        FAssociate->SetBoundsRect(FAssociateBefore);
    FAssociateBefore = FAssociate->GetBoundsRect();
    win::SendMessage(GetHandle(), UDM_SETBUDDY, reinterpret_cast<win::WPARAM>(FAssociate->GetHandle()), 0);
    FAssociateAfter = FAssociate->GetBoundsRect();
}

// This and the other style setters below take effect only through RecreateWnd, because
// CreateParams reads them.
void TCustomUpDown::SetAlignButton(TUDAlignButton AValue) {
    if (FAlignButton == AValue)
        return;
    FAlignButton = AValue;
    RecreateWnd();
}

void TCustomUpDown::SetThousands(bool AValue) {
    if (FThousands == AValue)
        return;
    FThousands = AValue;
    RecreateWnd();
}

// A freed buddy is forgotten by both this control and its window, so neither refers to it
// afterwards.
void TCustomUpDown::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation == rtl::opRemove && AComponent == FAssociate) {
        FAssociate = nullptr;
        if (HandleAllocated())
            win::SendMessage(GetHandle(), UDM_SETBUDDY, 0, 0);
    }
}

void TCustomUpDown::SetOrientation(TUDOrientation AValue) {
    if (FOrientation == AValue)
        return;
    FOrientation = AValue;
    // The default 17 by 25 becomes 25 by 17; while loading, the streamed bounds already fit the
    // orientation and are kept.
    if (!GetComponentState().Contains(rtl::csLoading))
        SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    RecreateWnd();
}

void TCustomUpDown::SetWrap(bool AValue) {
    if (FWrap == AValue)
        return;
    FWrap = AValue;
    RecreateWnd();
}

void TCustomUpDown::SetArrowKeys(bool AValue) {
    if (FArrowKeys == AValue)
        return;
    FArrowKeys = AValue;
    RecreateWnd();
}

void TCustomUpDown::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    RegisterUpDownClass();
    if (FOrientation == udHorizontal)
        AParams.Style |= UDS_HORZ;
    if (FWrap)
        AParams.Style |= UDS_WRAP;
    if (FArrowKeys)
        AParams.Style |= UDS_ARROWKEYS;
    // UDS_SETBUDDYINT is always set, so the window writes its position into the buddy's text.
    AParams.Style |= UDS_SETBUDDYINT | (FAlignButton == udLeft ? UDS_ALIGNLEFT : UDS_ALIGNRIGHT);
    if (!FThousands)
        AParams.Style |= UDS_NOTHOUSANDS;
    win::WNDCLASS Spin;
    win::GetClassInfo(nullptr, UpDownClassName, &Spin);
    // The window procedure of UpDownClassName's class, looked up after RegisterUpDownClass runs,
    // becomes this control's.
    AParams.WindowClass.lpfnWndProc = Spin.lpfnWndProc;
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TCustomUpDown::CreateWnd() {
    // Copied first: once a handle exists, GetPosition would replace the field with the new
    // window's own position.
    const int Position = FPosition;
    inherited::CreateWnd();
    // The range goes in before the position, so the position is checked against this control's
    // range.
    win::SendMessage(GetHandle(), UDM_SETRANGE32, win::WPARAM(FMin), win::LPARAM(FMax));
    win::SendMessage(GetHandle(), UDM_SETPOS32, 0, win::LPARAM(Position));
    SendAccel();
    if (FAssociate && FAssociate->GetParent())
        SendBuddy();
}

bool TCustomUpDown::CanChange() {
    bool Allow = true;
    if (OnChanging)
        OnChanging(this, Allow);
    return Allow;
}

void TCustomUpDown::Click(TUDBtnType AButton) {
    if (OnClick)
        OnClick(this, AButton);
}

// Painting and erasing bypass TWinControl, whose WM_ERASEBKGND would fill the client area with the
// control's brush.
void TCustomUpDown::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    // The window paints itself, background included.
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
        DefaultHandler(Message);
        return;
    // A WM_NOTIFY the parent reflected back. For UDN_DELTAPOS a nonzero result stops the move, so
    // a veto from OnChanging keeps the position; other notices go on to TWinControl.
    case win::CN_NOTIFY: {
        auto* N = reinterpret_cast<NMUPDOWN*>(Message.LParam);
        if (N->hdr.code != UDN_DELTAPOS) {
            inherited::Dispatch(Message);
            return;
        }
        Message.Result = CanChange() ? 0 : 1;
        return;
    }
    case win::CN_HSCROLL:
    case win::CN_VSCROLL:
        // The old value comes from the cache and the new one from the window through GetPosition,
        // which refreshes the cache. Only the two values are compared: with Min 0, Max 10 and
        // Wrap, going up from 10 to 0 reports btPrev.
        if (win::LOWORD(Message.WParam) == win::SB_THUMBPOSITION) {
            const int Old = FPosition;
            const int Now = GetPosition();
            if (Now != Old)
                Click(Now > Old ? btNext : btPrev);
        }
        Message.Result = 0;
        return;
    default:
        inherited::Dispatch(Message);
    }
}

RTL_DESCRIBE(TUpDown, B) {
    B.Publish("AlignButton")
        .Publish("Anchors")
        .Publish("ArrowKeys")
        .Publish("Associate")
        .Publish("Enabled")
        .Publish("Increment")
        .Publish("Max")
        .Publish("Min")
        .Publish("Orientation")
        .Publish("Position")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("Thousands")
        .Publish("Visible")
        .Publish("Wrap")
        .Publish("OnChanging")
        .Publish("OnClick");
}

namespace {

void InitializeUnit() {
    rtl::RegisterClass(TUpDown::StaticClassInfo());
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TUpDown::StaticClassInfo());
}

// The unit "UpDowns" depends on "UpDownControl"; its initializer registers TUpDown's class
// information and its finalizer removes it.
const rtl::TUnitRegistration Registration("UpDowns", {"UpDownControl"}, InitializeUnit, FinalizeUnit);

} // namespace

RTL_KEEP_UNIT;

} // namespace vcl
