// orvanta/ovScrollingStyleHook.cpp: the style hook that paints a control's system scroll bars in the custom
// style
#include "orvanta/ovControls.h"
#include "orvanta/ovOSProbes.h"
#include "orvanta/ovStyledColors.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Windows.h"

namespace orvanta {

using vcl::TPoint;
using vcl::TRect;

namespace {

// SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED: the frame is asked
// for again and repainted, nothing else changes.
constexpr win::UINT FrameRefreshFlags =
    win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_FRAMECHANGED;
static_assert(FrameRefreshFlags == 0x37);

// Only unpacks x and y. Whether they are screen or client coordinates depends on the message: NC
// messages give screen, client mouse messages give client.
TPoint ScreenPoint(win::LPARAM L) {
    return TPoint{win::GET_X_LPARAM(L), win::GET_Y_LPARAM(L)};
}

// Used wherever the float drag position becomes a scroll position, so every comparison rounds the
// same way.
int RoundPos(float AValue) {
    return int(rtl::Round(AValue));
}

void FillWithColor(win::HDC DC, const TRect& R, vcl::TColor AColor) {
    // A brush is created and deleted on each call, so no GDI object outlives the fill.
    const win::HBRUSH Brush = gdi::CreateSolidBrush(vcl::ColorToRGB(AColor));
    const win::RECT Rect{R.Left, R.Top, R.Right, R.Bottom};
    gdi::FillRect(DC, &Rect, Brush);
    gdi::DeleteObject(Brush);
}

} // namespace

// --- TovScrollWindow

RTL_DESCRIBE(TovScrollWindow, B) {}

TovScrollWindow::TovScrollWindow(rtl::TComponent* AOwner) : vcl::TWinControl(AOwner) {
    vcl::TControlStyle Style = GetControlStyle();
    // csOverrideStylePaint is added to the overlay's control style.
    Style.Include(vcl::csOverrideStylePaint);
    SetControlStyle(Style);
    // Shown and hidden by its hook only.
    SetVisible(false);
}

void TovScrollWindow::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // Without a parent window the overlay stays top-level, as popup bars must.
    if (GetParentWindow())
        AParams.Style |= win::WS_CHILD | win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN;
    AParams.ExStyle |= win::WS_EX_NOPARENTNOTIFY;
    // Popup bars get WS_EX_TOOLWINDOW, so no taskbar button appears, and WS_EX_TOPMOST to stay
    // above the drop-down. This relies on FIsPopupWindow being set before the handle is made.
    if (FStyleHook && FStyleHook->FIsPopupWindow)
        AParams.ExStyle |= win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST;
}

void TovScrollWindow::PaintToDC(win::HDC DC) {
    if (!FStyleHook)
        return;
    vcl::TWinControl* Control = FStyleHook->GetControl();
    // A control with no area draws no bar.
    if (Control->GetWidth() <= 0 || Control->GetHeight() <= 0)
        return;
    if (FVertical)
        FStyleHook->DrawVertScroll(DC);
    else
        FStyleHook->DrawHorzScroll(DC);
}

void TovScrollWindow::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case win::WM_NCHITTEST:
        // Clicks belong to the system bar below. The first visit refreshes the control's frame,
        // which the pointer may have left in a hot look of its own.
        if (FStyleHook && !FStyleHook->FIsMouseInScrolls && !FStyleHook->FIsPopupWindow) {
            FStyleHook->FIsMouseInScrolls = true;
            // On XP the frame is repainted through WM_NCPAINT with FNeedUpdateNCArea set, which
            // lets the hook's WM_NCPAINT run the default paint first. Other systems refresh the
            // frame with SetWindowPos.
            if (IsWindowsXP()) {
                FStyleHook->FNeedUpdateNCArea = true;
                win::SendMessage(FStyleHook->GetHandle(), win::WM_NCPAINT, 0, 0);
            } else {
                FStyleHook->RefreshFrame();
            }
        }
        Message.Result = win::HTTRANSPARENT;
        return;
    case win::WM_PAINT: {
        win::PAINTSTRUCT PS;
        const win::HWND Wnd = GetHandle();
        const win::HDC DC =
            Message.WParam ? reinterpret_cast<win::HDC>(Message.WParam) : win::BeginPaint(Wnd, &PS);
        if (FStyleHook) {
            // DrawScroll blits at the bar's window-relative corner, so shifting the window origin
            // by R makes that corner land at the overlay's 0,0. SaveDC and RestoreDC undo the
            // shift.
            const TRect R = FVertical ? FStyleHook->GetVertScrollRect() : FStyleHook->GetHorzScrollRect();
            const int Saved = gdi::SaveDC(DC);
            gdi::OffsetWindowOrgEx(DC, R.Left, R.Top, nullptr);
            PaintToDC(DC);
            gdi::RestoreDC(DC, Saved);
        }
        if (!Message.WParam)
            win::EndPaint(Wnd, &PS);
        Message.Result = 0;
        return;
    }
    default:
        break;
    }
    inherited::WndProc(Message);
}

// --- TovScrollingStyleHook

RTL_DESCRIBE(TovScrollingStyleHook, B) {}

TovScrollingStyleHook::TovScrollingStyleHook(vcl::TWinControl* AControl)
    : vcl::TMouseTrackControlStyleHook(AControl) {
    OverridePaintNC = true;
}

TovScrollingStyleHook::~TovScrollingStyleHook() {
    // Raising FInitingScrollBars makes PaintScroll, PaintNC and the CM_SENCPAINT overlay paint do
    // nothing while the overlays are destroyed.
    FInitingScrollBars = true;
    FreeScrollWindows();
    FInitingScrollBars = false;
}

void TovScrollingStyleHook::FreeScrollWindows() {
    // Each overlay is unhooked before it is freed, so it cannot call back into this hook.
    // FreeAndNil leaves both fields null for the next CreateScrollWindows.
    for (TovScrollWindow** W : {&FVertScrollWnd, &FHorzScrollWnd})
        if (*W) {
            (*W)->SetScrollingHook(nullptr);
            rtl::FreeAndNil(*W);
        }
}

bool TovScrollingStyleHook::CheckPopupWindow() {
    const win::HWND H = GetHandle();
    if (!H)
        return false;
    // A tool-window extended style or WS_POPUP marks the control as a popup.
    return (win::GetWindowLong(H, win::GWL_EXSTYLE) & win::WS_EX_TOOLWINDOW) ||
           (win::GetWindowLong(H, win::GWL_STYLE) & win::WS_POPUP);
}

void TovScrollingStyleHook::ResetScrollStates() {
    FVertSliderState = vcl::tsThumbBtnVertNormal;
    FVertUpState = vcl::tsArrowBtnUpNormal;
    FVertDownState = vcl::tsArrowBtnDownNormal;
    FHorzSliderState = vcl::tsThumbBtnHorzNormal;
    FHorzUpState = vcl::tsArrowBtnLeftNormal;
    FHorzDownState = vcl::tsArrowBtnRightNormal;
}

// --- geometry

int TovScrollingStyleHook::BorderOffset() {
    // Returns the frame width in pixels: 2 for a client edge, 1 for WS_BORDER, 0 for neither or
    // without a window.
    const win::HWND H = GetHandle();
    if (!H)
        return 0;
    if (win::GetWindowLong(H, win::GWL_EXSTYLE) & win::WS_EX_CLIENTEDGE)
        return 2;
    return (win::GetWindowLong(H, win::GWL_STYLE) & win::WS_BORDER) ? 1 : 0;
}

// The rectangles are relative to the window's top-left corner: the client origin moved by the
// frame, which is what the system bars are laid out in, wherever the vertical bar sits.
TPoint TovScrollingStyleHook::ToControl(TPoint AScreen) {
    win::RECT WR{};
    win::GetWindowRect(GetHandle(), &WR);
    return TPoint{AScreen.X - WR.left, AScreen.Y - WR.top};
}

TRect TovScrollingStyleHook::ToScreen(const TRect& ARect) {
    win::RECT WR{};
    win::GetWindowRect(GetHandle(), &WR);
    return TRect{ARect.Left + WR.left, ARect.Top + WR.top, ARect.Right + WR.left, ARect.Bottom + WR.top};
}

TRect TovScrollingStyleHook::ScrollRect(bool AVertical) {
    const win::HWND H = GetHandle();
    // An empty rectangle stands for "no bar": no window, failed query or hidden bar. Callers test
    // IsEmpty for that.
    if (!H || !win::IsWindow(H))
        return {};
    win::SCROLLBARINFO Info;
    if (!win::GetScrollBarInfo(H, AVertical ? win::OBJID_VSCROLL : win::OBJID_HSCROLL, &Info) ||
        (Info.rgstate[0] & win::STATE_SYSTEM_INVISIBLE))
        return {};
    const TRect Bar =
        TRect{Info.rcScrollBar.left, Info.rcScrollBar.top, Info.rcScrollBar.right, Info.rcScrollBar.bottom};
    const TPoint TopLeft = ToControl(TPoint{Bar.Left, Bar.Top});
    // The crosswise size comes from the system metric, while the length comes from the bar's own
    // rectangle.
    if (AVertical)
        return vcl::Bounds(TopLeft.X, TopLeft.Y, GetSystemMetrics(win::SM_CXVSCROLL), Bar.Height());
    return vcl::Bounds(TopLeft.X, TopLeft.Y, Bar.Width(), GetSystemMetrics(win::SM_CYHSCROLL));
}

TRect TovScrollingStyleHook::GetVertScrollRect() {
    return ScrollRect(true);
}

TRect TovScrollingStyleHook::GetHorzScrollRect() {
    return ScrollRect(false);
}

TRect TovScrollingStyleHook::GetVertUpButtonRect() {
    const TRect R = GetVertScrollRect();
    if (R.IsEmpty())
        return {};
    // Each arrow is as long as the thumb metric but at most half the bar. Example: a 20-pixel bar
    // with a 17-pixel metric gets two 10-pixel arrows that meet without overlapping.
    return TRect{R.Left, R.Top, R.Right,
                 R.Top + std::min(GetSystemMetrics(win::SM_CYVTHUMB), R.Height() / 2)};
}

TRect TovScrollingStyleHook::GetVertDownButtonRect() {
    const TRect R = GetVertScrollRect();
    if (R.IsEmpty())
        return {};
    return TRect{R.Left, R.Bottom - std::min(GetSystemMetrics(win::SM_CYVTHUMB), R.Height() / 2), R.Right,
                 R.Bottom};
}

TRect TovScrollingStyleHook::GetVertTrackRect() {
    const TRect R = GetVertScrollRect();
    const int Arrow = GetSystemMetrics(win::SM_CYVTHUMB);
    const TRect T{R.Left, R.Top + Arrow, R.Right, R.Bottom - Arrow};
    // A bar shorter than two full arrows yields an empty track, and the thumb-drag code then
    // refuses to start.
    return T.IsEmpty() ? TRect{} : T;
}

TRect TovScrollingStyleHook::GetHorzUpButtonRect() {
    const TRect R = GetHorzScrollRect();
    if (R.IsEmpty())
        return {};
    return TRect{R.Left, R.Top, R.Left + std::min(GetSystemMetrics(win::SM_CXHTHUMB), R.Width() / 2),
                 R.Bottom};
}

TRect TovScrollingStyleHook::GetHorzDownButtonRect() {
    const TRect R = GetHorzScrollRect();
    if (R.IsEmpty())
        return {};
    return TRect{R.Right - std::min(GetSystemMetrics(win::SM_CXHTHUMB), R.Width() / 2), R.Top, R.Right,
                 R.Bottom};
}

TRect TovScrollingStyleHook::GetHorzTrackRect() {
    const TRect R = GetHorzScrollRect();
    const int Arrow = GetSystemMetrics(win::SM_CXHTHUMB);
    const TRect T{R.Left + Arrow, R.Top, R.Right - Arrow, R.Bottom};
    return T.IsEmpty() ? TRect{} : T;
}

// The system's thumb, re-projected onto the hook's track when the hook's thumb metric differs from
// the system bar's thickness (the system arrows are as long as the bar is thick).
TRect TovScrollingStyleHook::SliderRect(bool AVertical) {
    const TRect Bar = ScrollRect(AVertical);
    if (Bar.IsEmpty())
        return {};
    win::SCROLLBARINFO Info;
    win::GetScrollBarInfo(GetHandle(), AVertical ? win::OBJID_VSCROLL : win::OBJID_HSCROLL, &Info);
    // A hidden or unavailable (disabled) system bar has no thumb to show.
    if (Info.rgstate[0] & (win::STATE_SYSTEM_INVISIBLE | win::STATE_SYSTEM_UNAVAILABLE))
        return {};
    // The system reports a thumb of zero length when there is none, and that gives an empty
    // rectangle.
    if (Info.xyThumbBottom <= Info.xyThumbTop)
        return {};
    // Everything below runs along the bar: "start" is top or left, "length" height or width.
    const int Thick = AVertical ? GetSystemMetrics(win::SM_CXHTHUMB) : GetSystemMetrics(win::SM_CYVTHUMB);
    const int BarStart = AVertical ? Bar.Top : Bar.Left;
    const int BarLength = AVertical ? Bar.Height() : Bar.Width();
    // B is the system bar's thickness, which is also the length of the system's arrows that the
    // system thumb positions are measured past.
    const int B = AVertical ? Bar.Width() : Bar.Height();
    const auto Make = [&](int AStart, int AEnd) {
        return AVertical ? TRect{Bar.Left, AStart, Bar.Left + Thick, AEnd}
                         : TRect{AStart, Bar.Top, AEnd, Bar.Top + Thick};
    };
    const int SysTop = BarStart + Info.xyThumbTop;
    const int SysLength = Info.xyThumbBottom - Info.xyThumbTop;
    const TRect System = Make(SysTop, SysTop + SysLength);
    // When the sizes agree, the system thumb is used as it is.
    if (Thick == B)
        return System;

    win::SCROLLINFO SI;
    SI.fMask = win::SIF_RANGE | win::SIF_PAGE | win::SIF_POS | win::SIF_TRACKPOS;
    win::GetScrollInfo(GetHandle(), AVertical ? win::SB_VERT : win::SB_HORZ, &SI);
    const TRect Track = AVertical ? GetVertTrackRect() : GetHorzTrackRect();
    const int TrackStart = AVertical ? Track.Top : Track.Left;
    const int TrackLength = AVertical ? Track.Height() : Track.Width();
    // Offset is where the system thumb starts, measured from the end of the system's first arrow.
    const int Offset = SysTop - BarStart - B;
    // With a page, the thumb's length and offset are scaled from the system track S onto the
    // hook's track. Example: BarLength=200, B=17 gives S=166. With TrackLength=160, SysLength=50
    // and Offset=30, Length=48 and Top=TrackStart+28; int64 keeps the products from overflowing.
    if (SI.nPage != 0) {
        const int S = BarLength - 2 * B;
        if (S <= 0)
            return System;
        const int Length = int(int64_t(SysLength) * TrackLength / S);
        if (Length >= Thick / 2) {
            const int Top = TrackStart + int(int64_t(TrackLength) * Offset / S);
            return Make(Top, Top + Length);
        }
        // A scaled thumb shorter than half the thickness gets a fixed length of half the
        // thickness. It is placed over the track length that remains past that fixed length.
        const int L = Thick / 2;
        const int S2 = S - SysLength;
        if (S2 <= 0)
            return System;
        const int Top = TrackStart + int(int64_t(TrackLength - L) * Offset / S2);
        return Make(Top, Top + L);
    }
    // Without a page, the system thumb is one arrow long, so its free travel is the bar minus
    // three arrows. The hook's thumb is Thick long.
    const int L = Thick;
    const int S2 = BarLength - 3 * B;
    if (S2 <= 0)
        return System;
    const int Top = TrackStart + int(int64_t(TrackLength - L) * Offset / S2);
    return Make(Top, Top + L);
}

TRect TovScrollingStyleHook::GetVertSliderRect() {
    return SliderRect(true);
}

TRect TovScrollingStyleHook::GetHorzSliderRect() {
    return SliderRect(false);
}

// --- overlays

TRect TovScrollingStyleHook::OverlayRect(bool AVertical) {
    return AVertical ? GetVertScrollRect() : GetHorzScrollRect();
}

void TovScrollingStyleHook::PlaceOverlay(TovScrollWindow* AWnd, const TRect& ARect, win::UINT AFlags) {
    // SWP_NOACTIVATE is always added, so placing an overlay never takes focus from the control.
    AFlags |= win::SWP_NOACTIVATE;
    // A top-level overlay is placed in screen coordinates and kept topmost. A child overlay is
    // placed in the parent's client coordinates, through the control's Left and Top.
    if (!AWnd->GetParentWindow()) {
        win::RECT WR{};
        win::GetWindowRect(GetHandle(), &WR);
        win::SetWindowPos(AWnd->GetHandle(), win::HWND_TOPMOST, WR.left + ARect.Left, WR.top + ARect.Top,
                          ARect.Width(), ARect.Height(), AFlags);
    } else {
        vcl::TWinControl* C = GetControl();
        win::SetWindowPos(AWnd->GetHandle(), win::HWND_TOP, C->GetLeft() + ARect.Left,
                          C->GetTop() + ARect.Top, ARect.Width(), ARect.Height(), AFlags);
    }
}

void TovScrollingStyleHook::CreateScrollWindows() {
    // Guards against re-entry while overlays are built or freed, and does nothing before the
    // control has a window. The scope guard clears the flag on every exit.
    if (FInitingScrollBars || !GetHandle())
        return;
    FInitingScrollBars = true;
    const rtl::TScopeExit Done([this] { FInitingScrollBars = false; });
    ResetScrollStates();
    // The flag must be set before the handles are made, because TovScrollWindow::CreateParams
    // reads it.
    FIsPopupWindow = CheckPopupWindow();
    // A popup's bars (a drop-down list) float over everything in screen coordinates; so do a
    // top-level control's, having no parent window to live in.
    const win::HWND ParentWnd = FIsPopupWindow ? nullptr : win::GetParent(GetHandle());
    const bool ControlShown = GetControl()->GetVisible() || FIsPopupWindow;
    for (const bool Vertical : {true, false}) {
        auto* W = rtl::Create<TovScrollWindow>(nullptr);
        (Vertical ? FVertScrollWnd : FHorzScrollWnd) = W;
        // The hook, orientation and parent window are set before HandleNeeded, since CreateParams
        // uses them when the window is made.
        W->SetScrollingHook(this);
        W->SetVertical(Vertical);
        W->SetParentWindow(ParentWnd);
        W->HandleNeeded();
        const TRect R = OverlayRect(Vertical);
        PlaceOverlay(W, R, win::SWP_NOREDRAW);
        // An overlay is shown only when its bar exists and the control is shown; popups always
        // count as shown.
        win::ShowWindow(W->GetHandle(), !R.IsEmpty() && ControlShown ? win::SW_SHOWNA : win::SW_HIDE);
    }
}

void TovScrollingStyleHook::UpdateScroll() {
    // If either overlay has lost its window, both are freed and rebuilt. Rebuilding already places
    // and shows them, so the routine returns at once.
    if ((FVertScrollWnd && !FVertScrollWnd->HandleAllocated()) ||
        (FHorzScrollWnd && !FHorzScrollWnd->HandleAllocated())) {
        FInitingScrollBars = true;
        FreeScrollWindows();
        FInitingScrollBars = false;
        CreateScrollWindows();
        return;
    }
    // For a hidden non-popup control the overlays are left where they are.
    if (!GetControl()->GetVisible() && !FIsPopupWindow)
        return;
    for (const bool Vertical : {true, false}) {
        TovScrollWindow* W = Vertical ? FVertScrollWnd : FHorzScrollWnd;
        if (!W || !W->HandleAllocated())
            continue;
        const TRect R = OverlayRect(Vertical);
        // A bar that went away hides its overlay. Otherwise the overlay is moved onto the bar and
        // shown.
        if (R.IsEmpty())
            win::ShowWindow(W->GetHandle(), win::SW_HIDE);
        else
            PlaceOverlay(W, R, win::SWP_SHOWWINDOW);
    }
}

void TovScrollingStyleHook::PaintScroll() {
    // Nothing is painted while overlays are being created or freed, and only visible overlays are
    // repainted.
    if (FInitingScrollBars)
        return;
    for (TovScrollWindow* W : {FVertScrollWnd, FHorzScrollWnd})
        if (W && W->HandleAllocated() && win::IsWindowVisible(W->GetHandle()))
            W->Repaint();
}

void TovScrollingStyleHook::RefreshFrame() {
    // FrameRefreshFlags makes the system recompute and repaint the frame without moving, sizing or
    // reordering the window.
    if (GetHandle() && win::IsWindow(GetHandle()))
        win::SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0, FrameRefreshFlags);
}

// --- painting

void TovScrollingStyleHook::DrawVertScroll(win::HDC ADC) {
    DrawScroll(ADC, true);
}

void TovScrollingStyleHook::DrawHorzScroll(win::HDC ADC) {
    DrawScroll(ADC, false);
}

// Composed in a bitmap of the bar's size, then copied in one step so the overlay never shows a
// half-drawn bar.
void TovScrollingStyleHook::DrawScroll(win::HDC ADC, bool AVertical) {
    if (!GetHandle() || !ADC)
        return;
    // R is window-relative. Local subtracts R's corner so each part lands at its place in the
    // bar-sized buffer.
    const TRect R = ScrollRect(AVertical);
    if (R.Width() <= 0 || R.Height() <= 0)
        return;
    vcl::TBitmap Buffer;
    Buffer.SetPixelFormat(vcl::pf32bit);
    Buffer.SetSize(R.Width(), R.Height());
    const win::HDC BDC = Buffer.GetCanvas()->GetHandle();
    const auto Local = [&](TRect X) {
        return TRect{X.Left - R.Left, X.Top - R.Top, X.Right - R.Left, X.Bottom - R.Top};
    };
    vcl::TCustomStyleServices* Styles = StyleServices();
    // Without an available style only the blit runs.
    if (Styles->Available()) {
        const TRect Up = AVertical ? GetVertUpButtonRect() : GetHorzUpButtonRect();
        const TRect Down = AVertical ? GetVertDownButtonRect() : GetHorzDownButtonRect();
        const TRect Slider = AVertical ? GetVertSliderRect() : GetHorzSliderRect();
        // The track fills exactly the gap between the two arrow rectangles, so short bars with
        // half-length arrows leave no hole.
        const TRect Track = AVertical ? TRect{R.Left, Up.Bottom, R.Right, Down.Top}
                                      : TRect{Up.Right, R.Top, Down.Left, R.Bottom};
        if (!Track.IsEmpty())
            Styles->DrawElement(BDC, AVertical ? vcl::tsUpperTrackVertNormal : vcl::tsUpperTrackHorzNormal,
                                Local(Track));
        if (!Slider.IsEmpty())
            Styles->DrawElement(BDC, AVertical ? FVertSliderState : FHorzSliderState, Local(Slider));
        // Without a thumb both arrows are drawn disabled, whatever their stored state.
        const bool NoThumb = Slider.IsEmpty();
        const vcl::TThemedScrollBar UpState = AVertical
                                                  ? (NoThumb ? vcl::tsArrowBtnUpDisabled : FVertUpState)
                                                  : (NoThumb ? vcl::tsArrowBtnLeftDisabled : FHorzUpState);
        const vcl::TThemedScrollBar DownState =
            AVertical ? (NoThumb ? vcl::tsArrowBtnDownDisabled : FVertDownState)
                      : (NoThumb ? vcl::tsArrowBtnRightDisabled : FHorzDownState);
        Styles->DrawElement(BDC, UpState, Local(Up));
        Styles->DrawElement(BDC, DownState, Local(Down));
    }
    // The buffer goes back to the bar's window-relative position in ADC. That is why WM_PAINT
    // shifts the overlay's origin first.
    gdi::BitBlt(ADC, R.Left, R.Top, R.Width(), R.Height(), BDC, 0, 0, gdi::SRCCOPY);
}

void TovScrollingStyleHook::DrawBorder() {
    if (StyleServices()->Available() || !HasBorder())
        PaintControlBorder(true);
}

void TovScrollingStyleHook::PaintBorderToDC(win::HDC ADC) {
    const win::HWND H = GetHandle();
    if (!H || !ADC)
        return;
    vcl::TWinControl* C = GetControl();
    TRect R{0, 0, C->GetWidth(), C->GetHeight()};
    const win::DWORD Style = win::DWORD(win::GetWindowLong(H, win::GWL_STYLE));
    const win::DWORD ExStyle = win::DWORD(win::GetWindowLong(H, win::GWL_EXSTYLE));
    // A client edge is drawn as the style's edit frame and narrows R by two pixels. A plain
    // WS_BORDER gets a one-pixel frame in the styled window-frame colour.
    if (ExStyle & win::WS_EX_CLIENTEDGE) {
        StyleServices()->DrawElement(ADC, vcl::teEditTextNormal, R);
        R = TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
    } else if (Style & win::WS_BORDER) {
        const win::HBRUSH Brush =
            gdi::CreateSolidBrush(vcl::ColorToRGB(GetStyledSystemColor(vcl::clWindowFrame)));
        const win::RECT Frame{R.Left, R.Top, R.Right, R.Bottom};
        gdi::FrameRect(ADC, &Frame, Brush);
        gdi::DeleteObject(Brush);
    }
    // With both bars present, the square where they meet is filled with the styled button face
    // colour. It sits on the left when WS_EX_LEFTSCROLLBAR puts the vertical bar there.
    if ((Style & win::WS_VSCROLL) && (Style & win::WS_HSCROLL)) {
        const int W = GetSystemMetrics(win::SM_CXVSCROLL);
        const int Ht = GetSystemMetrics(win::SM_CYHSCROLL);
        const int Left = (ExStyle & win::WS_EX_LEFTSCROLLBAR) ? R.Left : R.Right - W;
        FillWithColor(ADC, TRect{Left, R.Bottom - Ht, Left + W, R.Bottom},
                      GetStyledSystemColor(vcl::clBtnFace));
    }
}

void TovScrollingStyleHook::Paint(vcl::TCanvas*) {
    PaintScroll();
}

// The background is painted first, so the overlays are repainted after it and stay on top.
void TovScrollingStyleHook::PaintBackground(vcl::TCanvas* ACanvas) {
    inherited::PaintBackground(ACanvas);
    PaintScroll();
}

void TovScrollingStyleHook::PaintNC(vcl::TCanvas*) {
    // The overlays are created on the first non-client paint, then placed on the current bars and
    // repainted after the border.
    if (FInitingScrollBars)
        return;
    DrawBorder();
    if (!FVertScrollWnd)
        CreateScrollWindows();
    UpdateScroll();
    PaintScroll();
}

// --- mouse

void TovScrollingStyleHook::NCMouseMove(vcl::TMessage& Message) {
    // LParam holds screen coordinates here; ToControl makes them window-relative like the part
    // rectangles.
    const TPoint P = ToControl(ScreenPoint(Message.LParam));
    const bool VertThumb = !GetVertSliderRect().IsEmpty();
    const bool HorzThumb = !GetHorzSliderRect().IsEmpty();
    bool Changed = false;
    // Only normal and hot swap (Hot is Normal+1), so a pressed part is left alone. A bar's arrows
    // follow the pointer only when that bar has a thumb.
    const auto Follow = [&](vcl::TThemedScrollBar& AState, vcl::TThemedScrollBar ANormal,
                            const TRect& ARect) {
        const vcl::TThemedScrollBar Hot = vcl::TThemedScrollBar(ANormal + 1);
        const bool Inside = ARect.Contains(P);
        if (AState == ANormal && Inside) {
            AState = Hot;
            Changed = true;
        } else if (AState == Hot && !Inside) {
            AState = ANormal;
            Changed = true;
        }
    };
    if (VertThumb)
        Follow(FVertSliderState, vcl::tsThumbBtnVertNormal, GetVertSliderRect());
    if (HorzThumb)
        Follow(FHorzSliderState, vcl::tsThumbBtnHorzNormal, GetHorzSliderRect());
    if (VertThumb) {
        Follow(FVertDownState, vcl::tsArrowBtnDownNormal, GetVertDownButtonRect());
        Follow(FVertUpState, vcl::tsArrowBtnUpNormal, GetVertUpButtonRect());
    }
    if (HorzThumb) {
        Follow(FHorzDownState, vcl::tsArrowBtnRightNormal, GetHorzDownButtonRect());
        Follow(FHorzUpState, vcl::tsArrowBtnLeftNormal, GetHorzUpButtonRect());
    }
    if (Changed)
        PaintScroll();
}

void TovScrollingStyleHook::NCButtonDown(vcl::TMessage& Message) {
    const TPoint Screen = ScreenPoint(Message.LParam);
    const TPoint P = ToControl(Screen);
    // FScrollPos starts at the current position, and FPrevScrollPos holds the pointer's screen
    // coordinate along the bar. DragThumb measures each move from it.
    const auto StartDrag = [&](int ABar, int APointer) {
        FLeftButtonDown = true;
        win::SCROLLINFO SI;
        SI.fMask = win::SIF_ALL;
        win::GetScrollInfo(GetHandle(), ABar, &SI);
        FListPos = FScrollPos = float(SI.nPos);
        FPrevScrollPos = APointer;
    };
    // A thumb drag needs a non-empty track. The vertical bar is tested first.
    if (GetVertSliderRect().Contains(P) && !GetVertTrackRect().IsEmpty()) {
        StartDrag(win::SB_VERT, Screen.Y);
        FVertSliderState = vcl::tsThumbBtnVertPressed;
    } else if (GetHorzSliderRect().Contains(P) && !GetHorzTrackRect().IsEmpty()) {
        StartDrag(win::SB_HORZ, Screen.X);
        FHorzSliderState = vcl::tsThumbBtnHorzPressed;
    } else {
        // The system bar performs the click (repeat, pages); the arrow only looks pressed.
        if (!GetVertSliderRect().IsEmpty()) {
            if (GetVertDownButtonRect().Contains(P))
                FVertDownState = vcl::tsArrowBtnDownPressed;
            if (GetVertUpButtonRect().Contains(P))
                FVertUpState = vcl::tsArrowBtnUpPressed;
        }
        if (!GetHorzSliderRect().IsEmpty()) {
            if (GetHorzDownButtonRect().Contains(P))
                FHorzDownState = vcl::tsArrowBtnRightPressed;
            if (GetHorzUpButtonRect().Contains(P))
                FHorzUpState = vcl::tsArrowBtnLeftPressed;
        }
        // This path returns before Handled is set and without capture, so the click is left for
        // the system's own handling.
        PaintScroll();
        return;
    }
    PaintScroll();
    // With capture taken, later moves arrive as WM_MOUSEMOVE in client coordinates, and MouseMove
    // turns them back into screen ones.
    win::SetCapture(GetHandle());
    Message.Result = 0;
    Handled = true;
}

bool TovScrollingStyleHook::ThumbWaitsOutsideTrack(bool AVertical, int APointer) {
    const TRect T = ToScreen(AVertical ? GetVertTrackRect() : GetHorzTrackRect());
    const int Start = AVertical ? T.Top : T.Left;
    const int End = AVertical ? T.Bottom : T.Right;
    // Outside the track the thumb waits: coming back towards it moves nothing until the pointer is
    // inside again, measured from the edge it crossed.
    if (APointer < Start && APointer >= FPrevScrollPos) {
        FPrevScrollPos = Start;
        return true;
    }
    if (APointer > End && APointer <= FPrevScrollPos) {
        FPrevScrollPos = End;
        return true;
    }
    return false;
}

bool TovScrollingStyleHook::DragThumb(bool AVertical, TPoint AScreen) {
    const TRect Track = AVertical ? GetVertTrackRect() : GetHorzTrackRect();
    if (Track.IsEmpty())
        return false;
    const TRect T = ToScreen(Track);
    const int Pointer = AVertical ? AScreen.Y : AScreen.X;
    const int Start = AVertical ? T.Top : T.Left;
    const int End = AVertical ? T.Bottom : T.Right;
    if (ThumbWaitsOutsideTrack(AVertical, Pointer))
        return false;
    const int Bar = AVertical ? win::SB_VERT : win::SB_HORZ;
    win::SCROLLINFO SI;
    SI.fMask = win::SIF_ALL;
    win::GetScrollInfo(GetHandle(), Bar, &SI);
    // If the position changed elsewhere, the float is resynced so the drag continues from the real
    // position.
    if (RoundPos(FScrollPos) != SI.nPos)
        FScrollPos = float(SI.nPos);
    // Pixels moved over track length, times the range. Example: a 200-pixel track, range 0..1000
    // and a 10-pixel move add 50.
    FScrollPos += float(Pointer - FPrevScrollPos) / float(End - Start) * float(SI.nMax - SI.nMin);
    FScrollPos = std::clamp(FScrollPos, float(SI.nMin), float(SI.nMax));
    // With a page the position stops at nMax-nPage+1. Example: nMax=1000 and nPage=100 give 901.
    if (SI.nPage != 0 && RoundPos(FScrollPos) > SI.nMax - int(SI.nPage) + 1)
        FScrollPos = float(SI.nMax - int(SI.nPage) + 1);
    FPrevScrollPos = Pointer;
    const int NewPos = RoundPos(FScrollPos);
    // Only an integer change is sent on. FScrollPos keeps the fraction, so slow drags still add
    // up. The position is set without redraw and announced as SB_THUMBTRACK.
    if (NewPos != SI.nPos) {
        win::SCROLLINFO Set;
        Set.fMask = win::SIF_POS;
        Set.nPos = NewPos;
        win::SetScrollInfo(GetHandle(), Bar, &Set, win::FALSE);
        win::PostMessage(GetHandle(), AVertical ? win::WM_VSCROLL : win::WM_HSCROLL,
                         win::MAKEWPARAM(win::SB_THUMBTRACK, NewPos), 0);
        PaintScroll();
    }
    return true;
}

void TovScrollingStyleHook::MouseMove(vcl::TMessage& Message) {
    // During a drag, LParam holds client coordinates and is turned into screen ones for DragThumb.
    // The vertical bar wins when both thumbs are pressed.
    if (FVertSliderState == vcl::tsThumbBtnVertPressed || FHorzSliderState == vcl::tsThumbBtnHorzPressed) {
        TPoint Screen = ScreenPoint(Message.LParam);
        win::POINT Pt{Screen.X, Screen.Y};
        win::ClientToScreen(GetHandle(), &Pt);
        DragThumb(FVertSliderState == vcl::tsThumbBtnVertPressed, TPoint{Pt.x, Pt.y});
        Message.Result = 0;
        Handled = true;
        return;
    }
    // Away from a drag the pointer is in the client area, so any hot part cools back to normal
    // (Hot-1).
    const auto Cool = [this](vcl::TThemedScrollBar& AState, vcl::TThemedScrollBar AHot) {
        if (AState == AHot) {
            AState = vcl::TThemedScrollBar(AHot - 1);
            PaintScroll();
        }
    };
    Cool(FHorzSliderState, vcl::tsThumbBtnHorzHot);
    Cool(FVertSliderState, vcl::tsThumbBtnVertHot);
    Cool(FHorzUpState, vcl::tsArrowBtnLeftHot);
    Cool(FHorzDownState, vcl::tsArrowBtnRightHot);
    Cool(FVertUpState, vcl::tsArrowBtnUpHot);
    Cool(FVertDownState, vcl::tsArrowBtnDownHot);
    CallDefaultProc(Message);
    if (FLeftButtonDown)
        PaintScroll();
    Handled = true;
}

bool TovScrollingStyleHook::ReleaseArrows(TPoint P) {
    bool Changed = false;
    const auto Release = [&](vcl::TThemedScrollBar& AState, vcl::TThemedScrollBar ANormal,
                             const TRect& ARect) {
        // Only pressed arrows (Normal+2) change: hot if the pointer is over them, otherwise
        // normal. The return value says whether any changed.
        if (AState != vcl::TThemedScrollBar(ANormal + 2))
            return;
        AState = ARect.Contains(P) ? vcl::TThemedScrollBar(ANormal + 1) : ANormal;
        Changed = true;
    };
    Release(FVertUpState, vcl::tsArrowBtnUpNormal, GetVertUpButtonRect());
    Release(FVertDownState, vcl::tsArrowBtnDownNormal, GetVertDownButtonRect());
    Release(FHorzUpState, vcl::tsArrowBtnLeftNormal, GetHorzUpButtonRect());
    Release(FHorzDownState, vcl::tsArrowBtnRightNormal, GetHorzDownButtonRect());
    return Changed;
}

void TovScrollingStyleHook::ButtonUp(vcl::TMessage& Message) {
    // Releasing the button outside the control ends the pointer's stay on the bars.
    if (!FMouseInControl && FLeftButtonDown)
        FIsMouseInScrolls = false;
    win::POINT Pt{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
    win::ClientToScreen(GetHandle(), &Pt);
    const TPoint P = ToControl(TPoint{Pt.x, Pt.y});
    for (const bool Vertical : {true, false}) {
        vcl::TThemedScrollBar& State = Vertical ? FVertSliderState : FHorzSliderState;
        const vcl::TThemedScrollBar Normal = Vertical ? vcl::tsThumbBtnVertNormal : vcl::tsThumbBtnHorzNormal;
        if (State != vcl::TThemedScrollBar(Normal + 2))
            continue;
        const win::HWND H = GetHandle();
        const win::UINT Msg = Vertical ? win::WM_VSCROLL : win::WM_HSCROLL;
        // SB_THUMBPOSITION carries the final rounded position. SB_ENDSCROLL is posted after
        // capture is released, so both arrive after this handler ends, in that order.
        win::PostMessage(H, Msg, win::MAKEWPARAM(win::SB_THUMBPOSITION, RoundPos(FScrollPos)), 0);
        FLeftButtonDown = false;
        // The thumb stays hot if the pointer is still over it, otherwise it returns to normal.
        State = (Vertical ? GetVertSliderRect() : GetHorzSliderRect()).Contains(P)
                    ? vcl::TThemedScrollBar(Normal + 1)
                    : Normal;
        PaintScroll();
        Message.Result = 0;
        Handled = true;
        win::ReleaseCapture();
        win::PostMessage(H, Msg, win::MAKEWPARAM(win::SB_ENDSCROLL, 0), 0);
        return;
    }
    ReleaseArrows(P);
    FLeftButtonDown = false;
    PaintScroll();
}

void TovScrollingStyleHook::NCButtonUp(vcl::TMessage& Message) {
    if (!FMouseInControl)
        FIsMouseInScrolls = false;
    // A drag ending on the frame only resets the pressed thumb to normal; no SB_THUMBPOSITION or
    // SB_ENDSCROLL is posted on this path.
    if (FVertSliderState == vcl::tsThumbBtnVertPressed || FHorzSliderState == vcl::tsThumbBtnHorzPressed) {
        FLeftButtonDown = false;
        if (FVertSliderState == vcl::tsThumbBtnVertPressed)
            FVertSliderState = vcl::tsThumbBtnVertNormal;
        if (FHorzSliderState == vcl::tsThumbBtnHorzPressed)
            FHorzSliderState = vcl::tsThumbBtnHorzNormal;
        PaintScroll();
    } else {
        const TPoint P = ToControl(ScreenPoint(Message.LParam));
        const bool VertThumb = !GetVertSliderRect().IsEmpty();
        const bool HorzThumb = !GetHorzSliderRect().IsEmpty();
        // Here each arrow is set from the pointer position alone, which also clears a pressed
        // state. This happens only for bars that have a thumb.
        const auto Follow = [&](vcl::TThemedScrollBar& AState, vcl::TThemedScrollBar ANormal,
                                const TRect& ARect) {
            AState = ARect.Contains(P) ? vcl::TThemedScrollBar(ANormal + 1) : ANormal;
        };
        if (VertThumb) {
            Follow(FVertUpState, vcl::tsArrowBtnUpNormal, GetVertUpButtonRect());
            Follow(FVertDownState, vcl::tsArrowBtnDownNormal, GetVertDownButtonRect());
        }
        if (HorzThumb) {
            Follow(FHorzUpState, vcl::tsArrowBtnLeftNormal, GetHorzUpButtonRect());
            Follow(FHorzDownState, vcl::tsArrowBtnRightNormal, GetHorzDownButtonRect());
        }
        CallDefaultProc(Message);
        if (VertThumb || HorzThumb)
            PaintScroll();
    }
    Handled = true;
}

void TovScrollingStyleHook::MouseLeave() {
    inherited::MouseLeave();
    // While the button is held, the pointer still counts as on the bars, so the drag's frame look
    // stays.
    if (!FLeftButtonDown)
        FIsMouseInScrolls = false;
    // Hot is Normal+1 for every part, so subtracting one cools any hot state.
    for (vcl::TThemedScrollBar* S : {&FVertSliderState, &FHorzSliderState})
        if (*S == vcl::tsThumbBtnVertHot || *S == vcl::tsThumbBtnHorzHot)
            *S = vcl::TThemedScrollBar(*S - 1);
    for (vcl::TThemedScrollBar* S : {&FVertUpState, &FVertDownState, &FHorzUpState, &FHorzDownState})
        if (*S == vcl::tsArrowBtnUpHot || *S == vcl::tsArrowBtnDownHot || *S == vcl::tsArrowBtnLeftHot ||
            *S == vcl::tsArrowBtnRightHot)
            *S = vcl::TThemedScrollBar(*S - 1);
    PaintScroll();
}

// --- messages

void TovScrollingStyleHook::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_NCMOUSEMOVE:
        // The base sees the move first, then the hover states follow the pointer.
        inherited::WndProc(Message);
        NCMouseMove(Message);
        return;
    case win::WM_NCLBUTTONDOWN:
    case win::WM_NCLBUTTONDBLCLK:
        NCButtonDown(Message);
        return;
    case win::WM_MOUSEMOVE:
        inherited::WndProc(Message);
        MouseMove(Message);
        return;
    case win::WM_LBUTTONUP:
        ButtonUp(Message);
        return;
    case win::WM_NCLBUTTONUP:
        NCButtonUp(Message);
        return;
    case win::WM_CAPTURECHANGED: {
        win::POINT Pt{};
        win::GetCursorPos(&Pt);
        // The cursor position decides whether each released arrow shows hot or normal.
        if (ReleaseArrows(ToControl(TPoint{Pt.x, Pt.y})))
            PaintScroll();
        CallDefaultProc(Message);
        Handled = true;
        return;
    }
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
    case win::WM_MOUSEWHEEL:
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_LBUTTONDOWN:
        // Each of these can move a scroll position or change a part's look, so the default
        // handling runs first and the overlays are repainted after it.
        CallDefaultProc(Message);
        PaintScroll();
        Handled = true;
        return;
    case win::WM_SHOWWINDOW:
        CallDefaultProc(Message);
        for (const bool Vertical : {true, false})
            if (TovScrollWindow* W = Vertical ? FVertScrollWnd : FHorzScrollWnd; W && W->HandleAllocated())
                win::ShowWindow(W->GetHandle(), Message.WParam && !OverlayRect(Vertical).IsEmpty()
                                                    ? win::SW_SHOWNA
                                                    : win::SW_HIDE);
        Handled = true;
        return;
    case win::WM_WINDOWPOSCHANGED: {
        CallDefaultProc(Message);
        const auto* Pos = reinterpret_cast<const win::WINDOWPOS*>(Message.LParam);
        // A hide hides both overlays. Every other position change moves them onto the bars.
        if (Pos && (Pos->flags & win::SWP_HIDEWINDOW)) {
            for (TovScrollWindow* W : {FVertScrollWnd, FHorzScrollWnd})
                if (W && W->HandleAllocated())
                    win::ShowWindow(W->GetHandle(), win::SW_HIDE);
        } else {
            UpdateScroll();
        }
        Handled = true;
        return;
    }
    case win::CM_VISIBLECHANGED:
        if (GetControl()->HandleAllocated()) {
            const bool Shown = GetControl()->GetVisible();
            for (const bool Vertical : {true, false})
                if (TovScrollWindow* W = Vertical ? FVertScrollWnd : FHorzScrollWnd;
                    W && W->HandleAllocated())
                    win::ShowWindow(W->GetHandle(), Shown && !OverlayRect(Vertical).IsEmpty() ? win::SW_SHOWNA
                                                                                              : win::SW_HIDE);
        }
        break;
    case win::WM_MOVE:
        CallDefaultProc(Message);
        // When overlays exist, the frame is refreshed at the new place before they are placed.
        if (FVertScrollWnd || FHorzScrollWnd)
            RefreshFrame();
        UpdateScroll();
        Handled = true;
        return;
    case win::WM_SIZE:
        CallDefaultProc(Message);
        UpdateScroll();
        Handled = true;
        return;
    case win::WM_CLOSE:
        // Hooked controls are children or drop-downs, closed by hiding.
        Handled = true;
        return;
    case win::CM_SENCPAINT: {
        // The border goes into the DC given in WParam first, then each overlay's bar. The overlays
        // are skipped while they are being built or freed.
        Message.Result = win::SE_RESULT;
        Handled = true;
        const auto DC = reinterpret_cast<win::HDC>(Message.WParam);
        PaintBorderToDC(DC);
        if (!FInitingScrollBars)
            for (TovScrollWindow* W : {FVertScrollWnd, FHorzScrollWnd})
                if (W)
                    W->PaintToDC(DC);
        return;
    }
    case win::WM_NCPAINT:
        // While the default paint below runs, a WM_NCPAINT that reaches here again is marked
        // handled and not painted twice.
        if (FCallNCDefPaint) {
            Handled = true;
            return;
        }
        // The older system paints its own frame once the pointer reached an overlay; let it, then
        // paint over it.
        if (FNeedUpdateNCArea && IsWindowsXP()) {
            FCallNCDefPaint = true;
            CallDefaultProc(Message);
            FCallNCDefPaint = false;
            FNeedUpdateNCArea = false;
        }
        // The base then paints the styled frame over whatever the default paint left.
        break;
    default:
        break;
    }
    inherited::WndProc(Message);
}

} // namespace orvanta
