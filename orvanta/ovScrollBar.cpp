// orvanta/ovScrollBar.cpp: the styled scroll bar, painted on an overlay window above the real one
#include "orvanta/ovControls.h"

#include "platform/gdi/Gdi.h"
#include "platform/rtl/Math.h"
#include "platform/win/Gestures.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

using namespace vcl;

namespace {

// Rounds through rtl::Round. Callers only divide by a range they have checked is non-zero.
int RoundDiv(double ANumerator, double ADenominator) {
    return int(rtl::Round(ANumerator / ADenominator));
}

// One bar along the y axis: [0, L) long, AThick wide; the horizontal bar transposes it.
TovScrollBarParts CalcAlong(int AThick, int L, int B, bool AEnabled, const win::SCROLLINFO& I) {
    // A zero or negative thickness returns the parts as default-built, which gives no buttons,
    // track or thumb.
    TovScrollBarParts P;
    if (AThick <= 0)
        return P;
    P.Up = TRect(0, 0, AThick, B);
    P.Down = TRect(0, L - B, AThick, L);
    // In a bar shorter than two buttons, each button gives up half the shortfall, but never below
    // half a button. Example: B=17, L=30 gives Cut=2, Up.Bottom=max(15,8)=15 and
    // Down.Top=min(15,22)=15, so the buttons meet at 15.
    if (L < 2 * B) {
        const int Cut = (2 * B - L) / 2;
        P.Up.Bottom = std::max(P.Up.Bottom - Cut, B / 2);
        P.Down.Top = std::min(P.Down.Top + Cut, L - B / 2);
    }
    // The track always spans from one full button length to the other, even when the buttons were
    // shrunk above.
    P.Track = TRect(0, B, AThick, L - B);
    const int Range = I.nMax - I.nMin;
    // A disabled bar or an empty range gets no thumb.
    if (!AEnabled || Range == 0)
        return P;
    const int TrackTop = P.Track.Top;
    const int TH = P.Track.Height();
    const int Page = int(I.nPage);
    int Top = 0;
    int Bottom = 0;
    // With a page, Top maps nPos and Bottom maps the last visible unit onto the track. Example:
    // TH=100, Range=200, nPos=40, Page=21 gives Top=+20 and Bottom=+30. That is 10 pixels, below
    // B=17, so the thumb becomes 17 long at +round(83*40/179)=+19.
    if (Page > 0) {
        Top = TrackTop + RoundDiv(double(TH) * (I.nPos - I.nMin), Range);
        Bottom = TrackTop + RoundDiv(double(TH) * (I.nPos + Page - I.nMin - 1), Range);
        if (Bottom - Top < B) {
            Top = Range == Page ? TrackTop
                                : TrackTop + RoundDiv(double(TH - B) * (I.nPos - I.nMin), Range - Page);
            Bottom = Top + B;
        }
    } else {
        // Without a page, the thumb is one button long and moves over the track length minus its
        // own.
        Top = TrackTop + RoundDiv(double(TH - B) * (I.nPos - I.nMin), Range);
        Bottom = Top + B;
    }
    // The thumb never reaches into the down button.
    Bottom = std::min(Bottom, P.Down.Top);
    // When less than one button length is left between the buttons, Thumb stays default-built and
    // no thumb is drawn.
    if (P.Down.Top - P.Up.Bottom >= B)
        P.Thumb = TRect(0, Top, AThick, Bottom);
    return P;
}

// Swaps x and y, so the layout worked out for a vertical bar serves a horizontal one.
TRect Transposed(const TRect& R) {
    return TRect(R.Top, R.Left, R.Bottom, R.Right);
}

// The test is half-open on the right and bottom edges. An empty rectangle never contains a point,
// so a missing part is never hit.
bool Contains(const TRect& R, int X, int Y) {
    return !R.IsEmpty() && X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

// Normal, Hot, Pressed and Disabled follow each other in every part's run of the family.
TThemedScrollBar WithState(TThemedScrollBar ANormal, int AOffset) {
    return TThemedScrollBar(int(ANormal) + AOffset);
}

// The inverse of WithState: a pressed state gives 2 and a hot one gives 1.
int StateOffset(TThemedScrollBar AState, TThemedScrollBar ANormal) {
    return int(AState) - int(ANormal);
}

} // namespace

TovScrollBarParts CalcScrollBarParts(bool AVertical, int AWidth, int AHeight, int AButtonSize, bool AEnabled,
                                     const win::SCROLLINFO& AInfo) {
    if (AVertical)
        return CalcAlong(AWidth, AHeight, AButtonSize, AEnabled, AInfo);
    // For a horizontal bar the height is the thickness and the width the length. Each rectangle is
    // then transposed back into x and y.
    TovScrollBarParts P = CalcAlong(AHeight, AWidth, AButtonSize, AEnabled, AInfo);
    return {Transposed(P.Up), Transposed(P.Down), Transposed(P.Track), Transposed(P.Thumb)};
}

// --- TovScrollBar

RTL_DESCRIBE(TovScrollBar, B) {}

TovScrollBar::TovScrollBar(rtl::TComponent* AOwner) : TScrollBar(AOwner) {
    // The bar is drawn without a frame, takes no tab stop and uses no 3D look.
    SetControlStyle(GetControlStyle().Exclude(csFramed));
    SetTabStop(false);
    SetCtl3D(false);
}

void TovScrollBar::WndProc(TMessage& Message) {
    if (Message.Msg == win::WM_GESTURENOTIFY) {
        // Touch panning must not reach the bar: every gesture is blocked.
        const win::GESTURECONFIG Config{0, 0, win::GC_ALLGESTURES};
        // The configuration is applied to this window only. Result 1 and the early return keep the
        // message from reaching the base.
        win::SetGestureConfig(GetHandle(), 0, 1, &Config, sizeof(Config));
        Message.Result = 1;
        return;
    }
    inherited::WndProc(Message);
}

// --- TovScrollBarStyleHook::TovScrollWindow

RTL_DESCRIBE(TovScrollBarStyleHook::TovScrollWindow, B) {}

TovScrollBarStyleHook::TovScrollWindow::TovScrollWindow(rtl::TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(GetControlStyle().Include(csOverrideStylePaint));
}

TovScrollBarStyleHook::TovScrollWindow::~TovScrollWindow() = default;

void TovScrollBarStyleHook::TovScrollWindow::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // The overlay becomes a child of FParentWnd rather than a popup. WS_EX_NOPARENTNOTIFY keeps
    // the parent from getting WM_PARENTNOTIFY when it is created or destroyed.
    AParams.Style = (AParams.Style & ~win::WS_POPUP) | win::WS_CHILD | win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN;
    AParams.ExStyle |= win::WS_EX_NOPARENTNOTIFY;
    AParams.WndParent = FParentWnd;
}

void TovScrollBarStyleHook::TovScrollWindow::PaintToDC(win::HDC DC) {
    // The hook clears FStyleHook before deleting the overlay, so a paint that comes after the hook
    // is gone draws nothing.
    if (FStyleHook)
        FStyleHook->PaintScroll(DC);
}

void TovScrollBarStyleHook::TovScrollWindow::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_NCHITTEST:
        // HTTRANSPARENT makes the system send the mouse input to the window below in the same
        // thread, which is the real scroll bar.
        Message.Result = win::HTTRANSPARENT;
        return;
    case win::WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case win::WM_PAINT: {
        win::PAINTSTRUCT PS;
        win::BeginPaint(GetHandle(), &PS);
        // Painting goes to the whole-window DC, not PS.hdc. BeginPaint and EndPaint still validate
        // the update region, so WM_PAINT is not sent again.
        win::HDC DC = win::GetWindowDC(GetHandle());
        PaintToDC(DC);
        win::ReleaseDC(GetHandle(), DC);
        win::EndPaint(GetHandle(), &PS);
        Message.Result = 0;
        return;
    }
    default:
        break;
    }
    inherited::WndProc(Message);
}

// --- TovScrollBarStyleHook

RTL_DESCRIBE(TovScrollBarStyleHook, B) {}

TovScrollBarStyleHook::TovScrollBarStyleHook(TWinControl* AControl) : TMouseTrackControlStyleHook(AControl) {}

TovScrollBarStyleHook::~TovScrollBarStyleHook() {
    if (FScrollWnd) {
        // The back pointer is cleared before the delete, so any paint during destruction does
        // nothing.
        FScrollWnd->FStyleHook = nullptr;
        delete FScrollWnd;
        FScrollWnd = nullptr;
    }
}

bool TovScrollBarStyleHook::AcceptMessage(TMessage&) {
    // The hook takes messages only while seClient is among the control's style elements.
    return GetControl()->GetStyleElements().Contains(seClient);
}

bool TovScrollBarStyleHook::IsVertical() const {
    // Without a window the bar counts as horizontal.
    return GetHandle() && (win::GetWindowLong(GetHandle(), win::GWL_STYLE) & win::SBS_VERT);
}

TovScrollBarParts TovScrollBarStyleHook::GetParts() const {
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    // When no scroll info can be read, a zeroed record gives range 0, and CalcAlong then places no
    // thumb.
    if (!GetHandle() || !win::GetScrollInfo(GetHandle(), win::SB_CTL, &Info))
        Info = win::SCROLLINFO();
    const bool Vertical = IsVertical();
    const int B = GetSystemMetrics(Vertical ? win::SM_CYVTHUMB : win::SM_CXHTHUMB);
    return CalcScrollBarParts(Vertical, GetControl()->GetWidth(), GetControl()->GetHeight(), B,
                              GetControl()->GetEnabled(), Info);
}

// Drawing order: fill the background, draw the track between the buttons, then the thumb, then
// both buttons. The buffer is copied to DC in one BitBlt.
void TovScrollBarStyleHook::PaintScroll(win::HDC DC) {
    TCustomStyleServices* Style = StyleServices();
    if (!Style || !Style->Available())
        return;
    const int W = GetControl()->GetWidth();
    const int H = GetControl()->GetHeight();
    if (W <= 0 || H <= 0)
        return;
    const bool Vertical = IsVertical();
    const bool Enabled = GetControl()->GetEnabled();
    const TovScrollBarParts P = GetParts();
    TBitmap Buffer;
    Buffer.SetPixelFormat(pf32bit);
    Buffer.SetSize(W, H);
    TCanvas* C = Buffer.GetCanvas();
    C->GetBrush()->SetColor(Style->GetSystemColor(clBtnFace));
    C->FillRect(TRect(0, 0, W, H));
    win::HDC BDC = C->GetHandle();
    // The track is drawn in the actual gap between the possibly shrunk buttons, not in P.Track.
    const TRect Between = Vertical ? TRect(0, P.Up.Bottom, W, P.Down.Top) : TRect(P.Up.Right, 0, P.Down.Left, H);
    if (!Between.IsEmpty())
        Style->DrawElement(BDC, Vertical ? tsUpperTrackVertNormal : tsUpperTrackHorzNormal, Between);
    // A disabled bar shows no thumb, even if one was computed.
    if (Enabled && !P.Thumb.IsEmpty())
        Style->DrawElement(BDC, GetSliderState(), P.Thumb);
    if (!P.Up.IsEmpty())
        Style->DrawElement(BDC, Enabled ? GetUpState() : Vertical ? tsArrowBtnUpDisabled : tsArrowBtnLeftDisabled,
                           P.Up);
    if (!P.Down.IsEmpty())
        Style->DrawElement(BDC,
                           Enabled ? GetDownState() : Vertical ? tsArrowBtnDownDisabled : tsArrowBtnRightDisabled,
                           P.Down);
    gdi::BitBlt(DC, 0, 0, W, H, BDC, 0, 0, gdi::SRCCOPY);
}

void TovScrollBarStyleHook::UpdateScrollWindow(bool ACreate) {
    TWinControl* Control = GetControl();
    if (FScrollWnd && (!FScrollWnd->HandleAllocated() || !win::IsWindow(FScrollWnd->GetHandle()))) {
        // The parent's window was remade and took ours with it.
        FScrollWnd->FStyleHook = nullptr;
        delete FScrollWnd;
        FScrollWnd = nullptr;
        // Forcing ACreate means an overlay lost this way is always rebuilt below.
        ACreate = true;
    }
    if (!FScrollWnd) {
        // The overlay is a child of the parent's window, so nothing is made until that parent has
        // a handle.
        if (!ACreate || !Control->GetParent() || !Control->GetParent()->HandleAllocated())
            return;
        // The unique_ptr frees the overlay if HandleNeeded throws. FScrollWnd only takes ownership
        // once a window exists.
        auto Wnd = std::make_unique<TovScrollWindow>(nullptr);
        Wnd->FStyleHook = this;
        Wnd->FVertical = IsVertical();
        Wnd->FParentWnd = Control->GetParent()->GetHandle();
        const TRect R = Control->GetBoundsRect();
        Wnd->SetBounds(R.Left, R.Top, R.Width(), R.Height());
        Wnd->HandleNeeded();
        FScrollWnd = Wnd.release();
        // HWND_TOP puts the overlay above the bar among the parent's children. SWP_NOREDRAW defers
        // painting until it is shown.
        win::SetWindowPos(FScrollWnd->GetHandle(), win::HWND_TOP, R.Left, R.Top, R.Width(), R.Height(),
                          win::SWP_NOREDRAW);
        if (Control->GetVisible())
            win::ShowWindow(FScrollWnd->GetHandle(), win::SW_SHOWNA);
        return;
    }
    // An existing overlay is only moved and shown while the bar itself is visible.
    if (Control->GetVisible() && win::IsWindowVisible(GetHandle())) {
        const TRect R = Control->GetBoundsRect();
        win::SetWindowPos(FScrollWnd->GetHandle(), win::HWND_TOP, R.Left, R.Top, R.Width(), R.Height(),
                          win::SWP_SHOWWINDOW);
    }
}

void TovScrollBarStyleHook::RepaintScrollWindow() {
    if (FScrollWnd && FScrollWnd->HandleAllocated())
        win::RedrawWindow(FScrollWnd->GetHandle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
}

void TovScrollBarStyleHook::MouseDown(int X, int Y) {
    const TovScrollBarParts P = GetParts();
    const bool V = IsVertical();
    // Vertical and horizontal bars keep separate state fields, and V picks the set for this bar.
    TThemedScrollBar& Up = V ? FVUpState : FHUpState;
    TThemedScrollBar& Down = V ? FVDownState : FHDownState;
    TThemedScrollBar& Slider = V ? FVSliderState : FHSliderState;
    const TThemedScrollBar UpN = V ? tsArrowBtnUpNormal : tsArrowBtnLeftNormal;
    const TThemedScrollBar DownN = V ? tsArrowBtnDownNormal : tsArrowBtnRightNormal;
    const TThemedScrollBar SliderN = V ? tsThumbBtnVertNormal : tsThumbBtnHorzNormal;
    // Only the first part hit, tested in the order up, down, thumb, becomes pressed (offset 2).
    // The overlay is repainted even when nothing was hit.
    if (Contains(P.Up, X, Y))
        Up = WithState(UpN, 2);
    else if (Contains(P.Down, X, Y))
        Down = WithState(DownN, 2);
    else if (Contains(P.Thumb, X, Y))
        Slider = WithState(SliderN, 2);
    RepaintScrollWindow();
}

void TovScrollBarStyleHook::MouseUp(int X, int Y) {
    const TovScrollBarParts P = GetParts();
    const bool V = IsVertical();
    struct TPart {
        TThemedScrollBar& State;
        TThemedScrollBar Normal;
        const TRect& Rect;
    };
    TPart Parts[] = {{V ? FVSliderState : FHSliderState, V ? tsThumbBtnVertNormal : tsThumbBtnHorzNormal, P.Thumb},
                     {V ? FVUpState : FHUpState, V ? tsArrowBtnUpNormal : tsArrowBtnLeftNormal, P.Up},
                     {V ? FVDownState : FHDownState, V ? tsArrowBtnDownNormal : tsArrowBtnRightNormal, P.Down}};
    // Only the first pressed part is released. It becomes hot when the pointer is still over it,
    // otherwise normal.
    for (TPart& Part : Parts)
        if (StateOffset(Part.State, Part.Normal) == 2) {
            Part.State = WithState(Part.Normal, Contains(Part.Rect, X, Y) ? 1 : 0);
            break;
        }
    RepaintScrollWindow();
}

void TovScrollBarStyleHook::MouseMove(int X, int Y) {
    const TovScrollBarParts P = GetParts();
    // With no thumb, because the bar is disabled or too short, hover states are not tracked.
    if (P.Thumb.IsEmpty())
        return;
    const bool V = IsVertical();
    bool Changed = false;
    auto Track = [&](TThemedScrollBar& State, TThemedScrollBar Normal, const TRect& R) {
        // A pressed part keeps its look while the pointer moves; only normal and hot swap.
        if (StateOffset(State, Normal) == 2)
            return;
        const TThemedScrollBar Want = WithState(Normal, Contains(R, X, Y) ? 1 : 0);
        if (Want != State) {
            State = Want;
            Changed = true;
        }
    };
    Track(V ? FVSliderState : FHSliderState, V ? tsThumbBtnVertNormal : tsThumbBtnHorzNormal, P.Thumb);
    Track(V ? FVDownState : FHDownState, V ? tsArrowBtnDownNormal : tsArrowBtnRightNormal, P.Down);
    Track(V ? FVUpState : FHUpState, V ? tsArrowBtnUpNormal : tsArrowBtnLeftNormal, P.Up);
    if (Changed)
        RepaintScrollWindow();
}

void TovScrollBarStyleHook::MouseLeave() {
    bool Changed = false;
    // Only hot states go back to normal, for both orientations. Pressed parts stay pressed when
    // the pointer leaves.
    auto Cool = [&](TThemedScrollBar& State, TThemedScrollBar Normal) {
        if (StateOffset(State, Normal) == 1) {
            State = Normal;
            Changed = true;
        }
    };
    Cool(FVSliderState, tsThumbBtnVertNormal);
    Cool(FVUpState, tsArrowBtnUpNormal);
    Cool(FVDownState, tsArrowBtnDownNormal);
    Cool(FHSliderState, tsThumbBtnHorzNormal);
    Cool(FHUpState, tsArrowBtnLeftNormal);
    Cool(FHDownState, tsArrowBtnRightNormal);
    if (Changed)
        RepaintScrollWindow();
}

void TovScrollBarStyleHook::CaptureChanged(win::HWND ANewCapture) {
    bool Changed = false;
    auto Release = [&](TThemedScrollBar& State, TThemedScrollBar Normal) {
        if (StateOffset(State, Normal) == 2) {
            State = Normal;
            Changed = true;
        }
    };
    Release(FVUpState, tsArrowBtnUpNormal);
    Release(FVDownState, tsArrowBtnDownNormal);
    Release(FHUpState, tsArrowBtnLeftNormal);
    Release(FHDownState, tsArrowBtnRightNormal);
    // The bar takes the capture back for its own tracking: the thumb is still held then.
    if (ANewCapture != GetHandle()) {
        Release(FVSliderState, tsThumbBtnVertNormal);
        Release(FHSliderState, tsThumbBtnHorzNormal);
    }
    if (Changed)
        RepaintScrollWindow();
}

void TovScrollBarStyleHook::WndProc(TMessage& Message) {
    // X and Y are decoded for every message, but only the mouse cases read them.
    const int X = win::GET_X_LPARAM(Message.LParam);
    const int Y = win::GET_Y_LPARAM(Message.LParam);
    switch (Message.Msg) {
    case win::WM_NCPAINT:
    case win::WM_MOVE:
    case win::WM_SIZE:
    case win::WM_WINDOWPOSCHANGED:
        // A bar whose window was remade inside a parent's new window may be placed before its
        // frame is painted: placing a shown bar makes the overlay too.
        UpdateScrollWindow(Message.Msg == win::WM_NCPAINT || win::IsWindowVisible(GetHandle()));
        break;
    case win::WM_SHOWWINDOW:
    case win::CM_VISIBLECHANGED:
        if (FScrollWnd && FScrollWnd->HandleAllocated()) {
            // WM_SHOWWINDOW carries the new visibility in WParam; CM_VISIBLECHANGED reads the
            // control's Visible instead.
            const bool Show = Message.Msg == win::WM_SHOWWINDOW ? Message.WParam != 0 : GetControl()->GetVisible();
            win::ShowWindow(FScrollWnd->GetHandle(), Show ? win::SW_SHOWNA : win::SW_HIDE);
            if (Show)
                UpdateScrollWindow(false);
        }
        break;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
        MouseDown(X, Y);
        break;
    case win::WM_LBUTTONUP:
        MouseUp(X, Y);
        break;
    case win::WM_MOUSEMOVE:
        // The base and then the default procedure run first, so the bar's own thumb tracking
        // happens before hover states are worked out.
        inherited::WndProc(Message);
        CallDefaultProc(Message);
        MouseMove(X, Y);
        Handled = true;
        return;
    case win::WM_CAPTURECHANGED:
        // LParam of WM_CAPTURECHANGED is the window gaining capture. A zero there falls back to
        // the current capture.
        CaptureChanged(win::HWND(Message.LParam) ? win::HWND(Message.LParam) : win::GetCapture());
        break;
    case win::WM_MOUSEWHEEL:
        CallDefaultProc(Message);
        // The wheel moves the position, so the whole bar is invalidated after the default
        // handling.
        Invalidate();
        Handled = true;
        return;
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
        CallDefaultProc(Message);
        RepaintScrollWindow();
        Handled = true;
        return;
    case win::WM_PAINT:
    case win::WM_ERASEBKGND:
    case win::CN_HSCROLL:
    case win::CN_VSCROLL:
        // These messages do not go on to the base. The overlay is redrawn instead, and it paints
        // over the real bar.
        RepaintScrollWindow();
        return;
    case win::CM_SEPAINT:
        if (FScrollWnd)
            FScrollWnd->PaintToDC(reinterpret_cast<win::HDC>(Message.WParam));
        Handled = true;
        return;
    case win::CM_SENCPAINT:
        Message.Result = win::SE_RESULT;
        Handled = true;
        return;
    default:
        break;
    }
    inherited::WndProc(Message);
}

} // namespace orvanta
