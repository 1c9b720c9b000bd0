// platform/vcl/ScrollBox.cpp
// Scroll bar settings, auto-scrolling of children and the scroll box.
#include "platform/vcl/ScrollBox.h"

#include "platform/rtl/Units.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"

#include <algorithm>

namespace vcl {

// --- TControlScrollBar --------------------------------------------------------------------------

RTL_DESCRIBE(TControlScrollBar, B) {
    using T = TControlScrollBar;
    B.Published("Increment", &T::GetIncrement, &T::SetIncrement)
        .Published("Range", &T::GetRange, &T::SetRange)
        .Published("Position", &T::GetPosition, &T::SetPosition)
        .Published("Tracking", &T::GetTracking, &T::SetTracking)
        .Published("Visible", &T::GetVisible, &T::SetVisible);
}

// The plain fields are copied directly. The range, and then the position, go through their
// setters, so the bars refresh and the position is clamped against the new range. The kind and the
// owning control are not copied.
void TControlScrollBar::Assign(rtl::TPersistent* ASource) {
    auto* S = dynamic_cast<TControlScrollBar*>(ASource);
    if (!S) {
        inherited::Assign(ASource);
        return;
    }
    FIncrement = S->FIncrement;
    FTracking = S->FTracking;
    FVisible = S->FVisible;
    SetRange(S->FRange);
    SetPosition(S->FPosition);
}

// The client width for a horizontal bar, the client height for a vertical one.
int TControlScrollBar::ClientSize() const {
    const TRect R = FControl->GetClientRect();
    return FKind == sbHorizontal ? R.Width() : R.Height();
}

bool TControlScrollBar::IsScrollBarVisible() const {
    // A bar shows only while enabled and its content is larger than the client: range 500 with
    // client 300 shows it, and range 300 does not.
    return FVisible && FRange > ClientSize();
}

void TControlScrollBar::SetPosition(int AValue) {
    // Range 500 with client 300 allows 0..200. A hidden bar pins the position to 0.
    const int Limit = IsScrollBarVisible() ? FRange - ClientSize() : 0;
    const int P = std::clamp(AValue, 0, std::max(Limit, 0));
    if (P == FPosition)
        return;
    // Delta is old minus new, so moving the position forward shifts the content back: going from 0
    // to 50 calls ScrollBy(-50).
    const int Delta = FPosition - P;
    FPosition = P;
    if (FKind == sbHorizontal)
        FControl->ScrollBy(Delta, 0);
    else
        FControl->ScrollBy(0, Delta);
    Update();
}

void TControlScrollBar::SetRange(int AValue) {
    // Negative ranges become 0. With AutoScroll on, the owner's UpdateScrollBars replaces the
    // range with the children's extent.
    FRange = std::max(AValue, 0);
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool AValue) {
    FVisible = AValue;
    FControl->UpdateScrollBars();
}

void TControlScrollBar::Update() {
    if (!FControl->HandleAllocated())
        return;
    const win::HWND Wnd = FControl->GetHandle();
    const int Bar = FKind == sbHorizontal ? win::SB_HORZ : win::SB_VERT;
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    Info.nMin = 0;
    // The window's maximum is inclusive, so range 500 becomes 0..499 with a page of the client
    // size. A negative client size gives a page of 0.
    Info.nMax = std::max(FRange - 1, 0);
    Info.nPage = win::UINT(ClientSize() + 1 > 0 ? ClientSize() : 0);
    Info.nPos = FPosition;
    win::SetScrollInfo(Wnd, Bar, &Info, win::TRUE);
}

void TControlScrollBar::ScrollMessage(win::WPARAM W) {
    const int Code = win::LOWORD(W);
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    win::GetScrollInfo(FControl->GetHandle(), FKind == sbHorizontal ? win::SB_HORZ : win::SB_VERT, &Info);
    // The message's 16-bit position holds only while the range fits in it.
    const int Thumb = Info.nMax <= 0xFFFF ? int(win::HIWORD(W)) : (Code == win::SB_THUMBTRACK ? Info.nTrackPos : Info.nPos);
    switch (Code) {
    case win::SB_LINEUP: SetPosition(FPosition - FIncrement); break;
    case win::SB_LINEDOWN: SetPosition(FPosition + FIncrement); break;
    // A page step is one client size. SB_BOTTOM passes the full range, which SetPosition clamps to
    // the last position.
    case win::SB_PAGEUP: SetPosition(FPosition - ClientSize()); break;
    case win::SB_PAGEDOWN: SetPosition(FPosition + ClientSize()); break;
    case win::SB_TOP: SetPosition(0); break;
    case win::SB_BOTTOM: SetPosition(FRange); break;
    // While dragging, content follows only with Tracking on. The final SB_THUMBPOSITION always
    // applies.
    case win::SB_THUMBTRACK:
        if (FTracking)
            SetPosition(Thumb);
        break;
    case win::SB_THUMBPOSITION: SetPosition(Thumb); break;
    default: break;
    }
}

// --- TScrollingWinControl -----------------------------------------------------------------------

RTL_DESCRIBE(TScrollingWinControl, B) {
    using T = TScrollingWinControl;
    B.Protected("AutoScroll", &T::GetAutoScroll, &T::SetAutoScroll)
        .Protected("HorzScrollBar", &T::GetHorzScrollBar, &T::SetHorzScrollBar)
        .Protected("VertScrollBar", &T::GetVertScrollBar, &T::SetVertScrollBar);
}

TScrollingWinControl::TScrollingWinControl(rtl::TComponent* AOwner)
    : TWinControl(AOwner), FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool AValue) {
    if (FAutoScroll == AValue)
        return;
    FAutoScroll = AValue;
    // Turning auto-scroll off scrolls back to 0, so children return to their unscrolled places.
    if (!AValue) {
        FHorzScrollBar->SetPosition(0);
        FVertScrollBar->SetPosition(0);
    }
    UpdateScrollBars();
}

void TScrollingWinControl::ScrollBy(int ADeltaX, int ADeltaY) {
    if (!ADeltaX && !ADeltaY)
        return;
    // The window system moves the windowed children; the windowless ones move here.
    if (HandleAllocated())
        win::ScrollWindowEx(GetHandle(), ADeltaX, ADeltaY, nullptr, nullptr, nullptr, nullptr,
                            win::SW_SCROLLCHILDREN | win::SW_INVALIDATE | win::SW_ERASE);
    // FUpdating stops those SetBounds calls from rebuilding the bars midway. The previous value is
    // restored, so a caller that already set it keeps it.
    const bool Was = FUpdating;
    FUpdating = true;
    for (int I = 0; I < ControlCount(); ++I) {
        TControl* C = Controls(I);
        if (!C->Is<TWinControl>() || !static_cast<TWinControl*>(C)->HandleAllocated())
            C->SetBounds(C->GetLeft() + ADeltaX, C->GetTop() + ADeltaY, C->GetWidth(), C->GetHeight());
    }
    FUpdating = Was;
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
    if (!AControl || AControl == this)
        return;
    // The control's rectangle in this control's client coordinates.
    TRect R = AControl->GetBoundsRect();
    // Each parent between AControl and this control shifts the rectangle by the gap between its
    // client origin and this control's.
    for (TWinControl* P = AControl->GetParent(); P && P != this; P = P->GetParent()) {
        const TPoint Inner = P->GetClientOrigin(), Outer = GetClientOrigin();
        const int DX = Inner.X - Outer.X, DY = Inner.Y - Outer.Y;
        R = TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
    }
    const TRect Client = GetClientRect();
    // A negative start scrolls back by the start. An end past the client scrolls forward by the
    // overflow, but never past the start, so the leading edge stays visible. With client 300:
    // 250..400 scrolls 100, and 100..500 scrolls 100, bringing the left edge to 0.
    auto Least = [](int AStart, int AEnd, int ASize) {
        if (AStart < 0)
            return AStart;
        if (AEnd > ASize)
            return std::min(AEnd - ASize, AStart);
        return 0;
    };
    const int DX = Least(R.Left, R.Right, Client.Width());
    const int DY = Least(R.Top, R.Bottom, Client.Height());
    if (DX)
        FHorzScrollBar->SetPosition(FHorzScrollBar->GetPosition() + DX);
    if (DY)
        FVertScrollBar->SetPosition(FVertScrollBar->GetPosition() + DY);
}

void TScrollingWinControl::AutoScrollInView(TControl* AControl) {
    if (FAutoScroll)
        ScrollInView(AControl);
}

void TScrollingWinControl::UpdateScrollBars() {
    // The guard stops the scrolling and resizing set off below from re-entering this method.
    if (FUpdating)
        return;
    FUpdating = true;
    if (FAutoScroll) {
        int Right = 0, Bottom = 0;
        for (int I = 0; I < ControlCount(); ++I) {
            const TControl* C = Controls(I);
            if (!C->GetVisible())
                continue;
            // Adding the current position measures children in unscrolled coordinates: a child at
            // left -50 with width 200 at position 80 gives 230. Hidden children do not count.
            Right = std::max(Right, C->GetLeft() + C->GetWidth() + FHorzScrollBar->GetPosition());
            Bottom = std::max(Bottom, C->GetTop() + C->GetHeight() + FVertScrollBar->GetPosition());
        }
        // The fields are set directly because SetRange would call back into this method. Without
        // AutoScroll the ranges stay as set.
        FHorzScrollBar->FRange = Right;
        FVertScrollBar->FRange = Bottom;
    }
    if (HandleAllocated()) {
        // Showing one bar narrows the client for the other: settle twice.
        for (int Pass = 0; Pass < 2; ++Pass) {
            win::ShowScrollBar(GetHandle(), win::SB_HORZ, FHorzScrollBar->IsScrollBarVisible());
            win::ShowScrollBar(GetHandle(), win::SB_VERT, FVertScrollBar->IsScrollBarVisible());
        }
        for (TControlScrollBar* B : {FHorzScrollBar.get(), FVertScrollBar.get()}) {
            FUpdating = false;
            // SetPosition returns early when the value does not change, so Update below still
            // sends range, page and position to the window.
            B->SetPosition(B->FPosition); // back inside a range that shrank
            FUpdating = true;
            B->Update();
        }
    }
    FUpdating = false;
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& ARect) {
    inherited::AlignControls(AControl, ARect);
    // Alignment may have moved children, so the ranges are measured again.
    UpdateScrollBars();
}

void TScrollingWinControl::ControlBoundsChanged(TControl*) {
    UpdateScrollBars();
}

void TScrollingWinControl::CreateWnd() {
    inherited::CreateWnd();
    UpdateScrollBars();
}

void TScrollingWinControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
        // A message with a control in lParam comes from a scroll-bar child and is left to the
        // inherited handler. Only the window's own bars, with lParam 0, drive these objects.
        if (Message.LParam)
            break;
        (Message.Msg == win::WM_HSCROLL ? FHorzScrollBar : FVertScrollBar)->ScrollMessage(Message.WParam);
        Message.Result = 0;
        return;
    case win::WM_SIZE:
        // The inherited handling runs first so the new client size is known before the bars
        // settle.
        inherited::Dispatch(Message);
        UpdateScrollBars();
        return;
    case win::CM_FOCUSCHANGED: {
        auto* Focused = reinterpret_cast<TControl*>(Message.LParam);
        // The walk starts at the focused control's parent, so the focused control counts only when
        // this control is one of its ancestors.
        for (TControl* C = Focused ? Focused->GetParent() : nullptr; C; C = C->GetParent())
            if (C == this) {
                AutoScrollInView(Focused);
                break;
            }
        inherited::Dispatch(Message);
        return;
    }
    default:
        break;
    }
    inherited::Dispatch(Message);
}

// --- TScrollBox ---------------------------------------------------------------------------------

RTL_DESCRIBE(TScrollBox, B) {
    B.Publish("Align")
        .Publish("Anchors")
        .Publish("AutoScroll")
        .Publish("Color")
        .Publish("Enabled")
        .Publish("Font")
        .Publish("HorzScrollBar")
        .Publish("ParentColor")
        .Publish("ParentFont")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("VertScrollBar")
        .Publish("Visible");
}

TScrollBox::TScrollBox(rtl::TComponent* AOwner) : TScrollingWinControl(AOwner) {
    // Children can be dropped into the box. The default size is 185x41.
    FControlStyle.Include(csAcceptsControls);
    SetBounds(GetLeft(), GetTop(), 185, 41);
}

namespace {

void InitializeUnit() {
    rtl::RegisterClass(TScrollBox::StaticClassInfo());
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TScrollBox::StaticClassInfo());
}

// Start-up registers TScrollBox, and shutdown unregisters it.
const rtl::TUnitRegistration Registration("ScrollBox", {}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace vcl
