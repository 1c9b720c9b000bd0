// platform/vcl/ScrollBars.cpp
// TScrollBar: the vcl control over the "SCROLLBAR" window.
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ScrollBarControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/SystemMetrics.h"

#include <algorithm>

namespace vcl {

RTL_DESCRIBE(TScrollBar, B) {
    B.Publish("Align")
        .Publish("Anchors")
        .Publish("Enabled")
        .Published("Kind", &TScrollBar::GetKind, &TScrollBar::SetKind)
        .Published("LargeChange", &TScrollBar::GetLargeChange, &TScrollBar::SetLargeChange)
        .Published("Max", &TScrollBar::GetMax, &TScrollBar::SetMax)
        .Published("Min", &TScrollBar::GetMin, &TScrollBar::SetMin)
        .Published("PageSize", &TScrollBar::GetPageSize, &TScrollBar::SetPageSize)
        .Published("Position", &TScrollBar::GetPosition, &TScrollBar::SetPosition)
        .Published("SmallChange", &TScrollBar::GetSmallChange, &TScrollBar::SetSmallChange)
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("Visible")
        .Published("OnChange", &TScrollBar::OnChange, &TScrollBar::OnChange)
        .Published("OnScroll", &TScrollBar::OnScroll, &TScrollBar::OnScroll);
}

TScrollBar::TScrollBar(rtl::TComponent* AOwner) : TWinControl(AOwner) {
    // The default is 121 pixels wide by the system's horizontal bar height.
    SetBounds(GetLeft(), GetTop(), 121, win::GetSystemMetrics(win::SM_CYHSCROLL));
    SetTabStop(true);
    FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque};
}

// Width and height swap so a horizontal bar turns on end, for example 121x17 becomes 17x121. While
// loading, the stored bounds are left as read. The window is recreated because SBS_VERT is chosen
// only in CreateParams.
void TScrollBar::SetKind(TScrollBarKind AValue) {
    if (FKind == AValue)
        return;
    FKind = AValue;
    if (!GetComponentState().Contains(rtl::csLoading))
        SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    RecreateWnd();
}

void TScrollBar::SetPageSize(int AValue) {
    // Values below 0 or above Span() are ignored without error.
    if (FPageSize == AValue || AValue < 0 || AValue > Span())
        return;
    FPageSize = AValue;
    UpdateWindowInfo();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    // Max below Min throws, and nothing changes. The position is clamped into the new range: (150,
    // 0, 100) gives 100. The page size is cut to fit Span(), and OnChange fires only if the
    // position actually moved, after the window is updated.
    if (AMax < AMin)
        throw rtl::EInvalidOperation("Scroll bar property out of range");
    const int Position = std::clamp(APosition, AMin, AMax);
    const bool Moved = Position != FPosition;
    FMin = AMin;
    FMax = AMax;
    FPosition = Position;
    FPageSize = int(std::min<int64_t>(FPageSize, Span()));
    UpdateWindowInfo();
    if (Moved)
        Change();
}

// One SIF_ALL call sends range, page and position together. Without a handle nothing is sent, and
// CreateWnd sends the state later.
void TScrollBar::UpdateWindowInfo() {
    if (!HandleAllocated())
        return;
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    Info.nMin = FMin;
    Info.nMax = FMax;
    Info.nPage = win::UINT(FPageSize);
    Info.nPos = FPosition;
    win::SetScrollInfo(GetHandle(), win::SB_CTL, &Info, win::TRUE);
}

void TScrollBar::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    RegisterScrollBarClass();
    AParams.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
    win::WNDCLASS Bar;
    win::GetClassInfo(nullptr, ScrollBarClassName, &Bar);
    AParams.WindowClass.lpfnWndProc = Bar.lpfnWndProc;
    // The class redraw styles are dropped, so resizes repaint only through the procedure's WM_SIZE
    // handling.
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TScrollBar::CreateWnd() {
    inherited::CreateWnd();
    UpdateWindowInfo();
}

void TScrollBar::Change() {
    if (OnChange)
        OnChange(this);
}

void TScrollBar::Scroll(TScrollCode AScrollCode, int& AScrollPos) {
    if (OnScroll)
        OnScroll(this, AScrollCode, AScrollPos);
}

void TScrollBar::DoScroll(TMessage& Message) {
    const int Code = win::LOWORD(Message.WParam);
    // Codes above SB_ENDSCROLL are ignored. SB_ENDSCROLL itself passes through with the position
    // unchanged, so OnScroll still sees it.
    if (Code > win::SB_ENDSCROLL)
        return;
    // Steps near the ends of the int range leave it for a moment: wide until clamped.
    int64_t Pos = FPosition;
    switch (Code) {
    case win::SB_LINEUP:
        Pos -= FSmallChange;
        break;
    case win::SB_LINEDOWN:
        Pos += FSmallChange;
        break;
    case win::SB_PAGEUP:
        Pos -= FLargeChange;
        break;
    case win::SB_PAGEDOWN:
        Pos += FLargeChange;
        break;
    case win::SB_THUMBPOSITION:
    case win::SB_THUMBTRACK:
        // The message's 16 bits hold the place only while the range fits in them.
        if (Span() <= 0x10000 && FMin >= 0) {
            Pos = win::HIWORD(Message.WParam);
        } else {
            win::SCROLLINFO Info;
            Info.fMask = win::SIF_ALL;
            win::GetScrollInfo(GetHandle(), win::SB_CTL, &Info);
            Pos = Code == win::SB_THUMBTRACK ? Info.nTrackPos : Info.nPos;
        }
        break;
    case win::SB_TOP:
        Pos = FMin;
        break;
    case win::SB_BOTTOM:
        Pos = FMax;
        break;
    default:
        break;
    }
    // With a page, the last reachable position is Max - PageSize + 1: Min 0, Max 100, Page 10
    // gives 91. The 64-bit arithmetic keeps this from overflowing near the int limits.
    const int Last = FPageSize > 0 ? int(std::max<int64_t>(FMin, int64_t(FMax) - FPageSize + 1)) : FMax;
    int Clamped = int(std::clamp<int64_t>(Pos, FMin, Last));
    // OnScroll receives the clamped value by reference and may change it; the value it leaves is
    // the one applied.
    Scroll(TScrollCode(Code), Clamped);
    SetPosition(Clamped);
}

void TScrollBar::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    // The window paints itself, background included.
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
        DefaultHandler(Message);
        return;
    // The parent reflects the bar's WM_HSCROLL/WM_VSCROLL back to it as CN_HSCROLL/CN_VSCROLL.
    case win::CN_HSCROLL:
    case win::CN_VSCROLL:
        DoScroll(Message);
        Message.Result = 0;
        return;
    default:
        inherited::Dispatch(Message);
    }
}

namespace {

void InitializeUnit() {
    rtl::RegisterClass(TScrollBar::StaticClassInfo());
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TScrollBar::StaticClassInfo());
}

// Lists ScrollBarControl as a dependency of this unit.
const rtl::TUnitRegistration Registration("ScrollBars", {"ScrollBarControl"}, InitializeUnit, FinalizeUnit);

} // namespace

RTL_KEEP_UNIT;

} // namespace vcl
