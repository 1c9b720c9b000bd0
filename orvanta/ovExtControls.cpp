// orvanta/ovExtControls.cpp: the pack's scroll box with its painted background and flicker-free scrolling
#include "orvanta/ovExtControls.h"

#include "orvanta/ovElementPainters.h"
#include "orvanta/ovOSProbes.h"
#include "orvanta/ovStyledColors.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

namespace orvanta {

using vcl::TRect;

namespace {

// How far a child may stick out of the client area and still count as in view.
constexpr int InViewGrace = 2;
// Both delays are in milliseconds and are passed to SetTimer. WndProc kills the rescale timer on
// its first tick. It kills the FluentUI timer on the first tick at which IsFluentUIOpaque holds,
// so each normally works as a one-shot delayed redraw.
constexpr win::UINT RescaleRedrawMs = 10;
constexpr win::UINT FluentUIRedrawMs = 10;

// Tests a single component-state flag. The setters and the lock checks use it to skip window work
// during design time, streaming or teardown.
bool StateHas(const rtl::TComponent* AComponent, rtl::TComponentStateItem AItem) {
    return AComponent->GetComponentState().Contains(AItem);
}

} // namespace

// --- TovCustomScrollBox

RTL_DESCRIBE(TovCustomScrollBox, B) {
    using T = TovCustomScrollBox;
    B.Published("Wallpapers", &T::GetWallpapers, &T::SetWallpapers)
        .Published("WallpaperIndex", &T::GetWallpaperIndex, &T::SetWallpaperIndex)
        .Published("CustomImages", &T::GetCustomImages, &T::SetCustomImages)
        .Published("CustomBackgroundImageIndex", &T::GetCustomBackgroundImageIndex,
                   &T::SetCustomBackgroundImageIndex)
        .Published("FullUpdate", &T::GetFullUpdate, &T::SetFullUpdate)
        .Published("FluentUIOpaque", &T::GetFluentUIOpaque, &T::SetFluentUIOpaque)
        .Published("StorePaintBuffer", &T::GetStorePaintBuffer, &T::SetStorePaintBuffer)
        .Published("MouseWheelSupport", &T::GetMouseWheelSupport, &T::SetMouseWheelSupport);
}

// With tracking on, the bars send scroll messages while the thumb is dragged, not only on release.
// When ScrollLockWanted holds, WndProc wraps each of those messages in a redraw lock.
TovCustomScrollBox::TovCustomScrollBox(rtl::TComponent* AOwner) : vcl::TScrollBox(AOwner) {
    GetHorzScrollBar()->SetTracking(true);
    GetVertScrollBar()->SetTracking(true);
}

// Both references are cleared through the same setters used for any reassignment. The FullRedraw
// they may trigger returns at once when there is no parent or window.
TovCustomScrollBox::~TovCustomScrollBox() {
    SetWallpapers(nullptr);
    SetCustomImages(nullptr);
}

void TovCustomScrollBox::SetBackgroundStyle(TovsbBackgroundStyle AValue) {
    // An unchanged value returns without repainting; any real change repaints through FullRedraw.
    if (FBackgroundStyle == AValue)
        return;
    FBackgroundStyle = AValue;
    FullRedraw();
}

void TovCustomScrollBox::SetWallpapers(TovCustomImageCollection* AValue) {
    // Repaints only when ReplaceReference reports that the stored pointer changed.
    if (ReplaceReference(FWallpapers, AValue))
        FullRedraw();
}

void TovCustomScrollBox::SetWallpaperIndex(int AValue) {
    if (FWallpaperIndex == AValue)
        return;
    FWallpaperIndex = AValue;
    FullRedraw();
}

void TovCustomScrollBox::SetCustomImages(TovCustomImageCollection* AValue) {
    if (ReplaceReference(FCustomImages, AValue))
        FullRedraw();
}

void TovCustomScrollBox::SetCustomBackgroundImageIndex(int AValue) {
    if (FCustomBackgroundImageIndex == AValue)
        return;
    FCustomBackgroundImageIndex = AValue;
    FullRedraw();
}

void TovCustomScrollBox::SetStorePaintBuffer(bool AValue) {
    // Turning this on allocates nothing; EraseBackground creates the buffer on the next erase.
    // Turning it off frees the buffer, so GetPaintBuffer returns null until the option is on again
    // and a paint has happened.
    FStorePaintBuffer = AValue;
    if (!AValue)
        FPaintBuffer.reset();
}

void TovCustomScrollBox::SetFluentUIOpaque(bool AValue) {
    if (FFluentUIOpaque == AValue)
        return;
    FFluentUIOpaque = AValue;
    // During design, loading or destruction only the flag is stored. CreateParams and CreateWnd
    // read it when the window is next created.
    if (StateHas(this, rtl::csDesigning) || StateHas(this, rtl::csLoading) ||
        StateHas(this, rtl::csDestroying))
        return;
    // Recreating the window is how the WS_EX_LAYERED style added in CreateParams is applied or
    // removed.
    if (FluentUISupported())
        Perform(win::CM_RECREATEWND, 0, 0);
}

bool TovCustomScrollBox::IsFluentUIOpaque() const {
    return FFluentUIOpaque && !StateHas(this, rtl::csDesigning) && FluentUISupported();
}

void TovCustomScrollBox::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    // On removal the matching pointer is cleared. WallpaperAvailable and CustomImageAvailable then
    // report false instead of reaching the destroyed collection.
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FWallpapers)
        FWallpapers = nullptr;
    if (AComponent == FCustomImages)
        FCustomImages = nullptr;
}

vcl::TBitmap* TovCustomScrollBox::GetClientSizedPaintBuffer() {
    // Gives null when buffering is off, when no buffer exists yet, or when the buffer is empty.
    if (!FStorePaintBuffer || !FPaintBuffer || FPaintBuffer->GetEmpty())
        return nullptr;
    const TRect R = GetClientRect();
    // A buffer of the wrong size also gives null. For example, with a 300x200 client and a 300x180
    // buffer left from before a resize, it stays null until the next erase resizes the buffer.
    if (FPaintBuffer->GetWidth() != R.Width() || FPaintBuffer->GetHeight() != R.Height())
        return nullptr;
    return FPaintBuffer.get();
}

bool TovCustomScrollBox::WallpaperAvailable() const {
    return FWallpapers && FWallpapers->IsIndexAvailable(FWallpaperIndex);
}

bool TovCustomScrollBox::CustomImageAvailable() const {
    return FCustomImages && FCustomImages->IsIndexAvailable(FCustomBackgroundImageIndex);
}

// --- redrawing

void TovCustomScrollBox::FullRedraw() {
    // Without a window or parent there is nothing to repaint yet.
    if (!GetParent() || !HandleAllocated())
        return;
    // RDW_UPDATENOW paints synchronously, so the box and its children are repainted before this
    // returns. WM_NCPAINT with wParam 1 then repaints the whole frame, including the scroll bars,
    // which this RedrawWindow call leaves out.
    win::RedrawWindow(GetHandle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
    win::SendMessage(GetHandle(), win::WM_NCPAINT, 1, 0);
}

void TovCustomScrollBox::LockRedraw() {
    // Only the 0-to-1 step turns redrawing off. For example, a ScrollBy inside a locked WM_VSCROLL
    // moves the count 1, 2, 1, and only the final unlock reaches 0.
    if (FLockCount++ == 0)
        win::SendMessage(GetHandle(), win::WM_SETREDRAW, win::FALSE, 0);
}

void TovCustomScrollBox::UnlockRedraw() {
    // An unlock at count 0 is ignored, so the counter never goes negative.
    if (FLockCount == 0 || --FLockCount > 0)
        return;
    // Turning redrawing back on does not repaint what changed while it was off, so FullRedraw
    // follows.
    win::SendMessage(GetHandle(), win::WM_SETREDRAW, win::TRUE, 0);
    FullRedraw();
}

bool TovCustomScrollBox::ScrollLockWanted() const {
    // Scroll messages lock only when auto scroll is on or IgnoreAutoScroll stands in for it.
    return FFullUpdate && (GetAutoScroll() || FIgnoreAutoScroll) && GetVisible() && HandleAllocated();
}

bool TovCustomScrollBox::SizeLockWanted() const {
    if (!FFullUpdate || !GetVisible() || !HandleAllocated())
        return false;
    // A resize locks whenever an image is available.
    if (WallpaperAvailable() || CustomImageAvailable())
        return true;
    // A plain panel fill or the system style needs no lock. Any other style under a custom style
    // locks only when a bar has moved off position 0.
    return FBackgroundStyle != ovsbsPanel && !vcl::StyleServices(this)->IsSystemStyle() &&
           (GetHorzScrollBar()->GetPosition() > 0 || GetVertScrollBar()->GetPosition() > 0);
}

bool TovCustomScrollBox::MayLock() const {
    // No locking while streaming in or tearing down.
    return HandleAllocated() && !StateHas(this, rtl::csLoading) && !StateHas(this, rtl::csDestroying);
}

bool TovCustomScrollBox::IsOutOfView(vcl::TControl* AControl) {
    // Maps the control's client origin into this box's client coordinates through screen
    // coordinates. The far corner comes from the control's client size.
    const vcl::TPoint TopLeft = ScreenToClient(AControl->ClientToScreen(vcl::TPoint{0, 0}));
    const TRect Client = AControl->GetClientRect();
    const vcl::TPoint BottomRight{TopLeft.X + Client.Width(), TopLeft.Y + Client.Height()};
    const TRect R = GetClientRect();
    const TRect Grown{R.Left - InViewGrace, R.Top - InViewGrace, R.Right + InViewGrace,
                      R.Bottom + InViewGrace};
    const auto Inside = [&](vcl::TPoint P) {
        return P.X >= Grown.Left && P.X <= Grown.Right && P.Y >= Grown.Top && P.Y <= Grown.Bottom;
    };
    // Both corners must lie within the client rect grown by InViewGrace. With a client width of
    // 300, a control at x = -2 is in view and x = -3 is not. A right edge of 302 is in view and
    // 303 is not.
    return !Inside(TopLeft) || !Inside(BottomRight);
}

template <class F> void TovCustomScrollBox::InViewLocked(vcl::TControl* AControl, F AOperation) {
    // No control, no auto scroll, FullUpdate off, or a control already in view: the operation runs
    // without a lock.
    if (!AControl || !(GetAutoScroll() || FIgnoreAutoScroll) || !FFullUpdate || !IsOutOfView(AControl)) {
        AOperation();
        return;
    }
    // A control that is still loading is scrolled without a lock.
    const bool Lock = MayLock() && !StateHas(AControl, rtl::csLoading);
    if (Lock)
        LockRedraw();
    // The guard releases the lock when the scope ends, whichever way AOperation leaves it, so the
    // count stays balanced.
    const rtl::TScopeExit Unlock([&] {
        if (Lock)
            UnlockRedraw();
    });
    AOperation();
}

void TovCustomScrollBox::ScrollInView(vcl::TControl* AControl) {
    InViewLocked(AControl, [&] { inherited::ScrollInView(AControl); });
}

void TovCustomScrollBox::AutoScrollInView(vcl::TControl* AControl) {
    InViewLocked(AControl, [&] { inherited::AutoScrollInView(AControl); });
}

void TovCustomScrollBox::ScrollBy(int ADeltaX, int ADeltaY) {
    // Without FullUpdate or a window, the inherited scroll runs as is. Otherwise it runs with
    // redrawing off, and one full redraw follows at the unlock.
    if (!FFullUpdate || !HandleAllocated()) {
        inherited::ScrollBy(ADeltaX, ADeltaY);
        return;
    }
    LockRedraw();
    const rtl::TScopeExit Unlock([this] { UnlockRedraw(); });
    inherited::ScrollBy(ADeltaX, ADeltaY);
}

// --- background

void TovCustomScrollBox::DrawBackgroundStyle(vcl::TCanvas* ACanvas, const TRect& ARect) {
    switch (FBackgroundStyle) {
    case ovsbsFormBackground:
        DrawFormBackground(ACanvas, ARect);
        break;
    case ovsbsTabSheet:
        // The tab pane gets a rect grown 4 px on each side. For example, (0,0,200,100) becomes
        // (-4,-4,204,104).
        DrawTabPaneBackground(ACanvas,
                              TRect{ARect.Left - 4, ARect.Top - 4, ARect.Right + 4, ARect.Bottom + 4});
        break;
    case ovsbsPanel:
        ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
        // A solid fill in the control's colour, mapped through GetStyledSystemColor.
        ACanvas->GetBrush()->SetColor(GetStyledSystemColor(GetColor()));
        ACanvas->FillRect(ARect);
        break;
    }
}

void TovCustomScrollBox::EraseBackground(win::HDC DC) {
    const TRect R = GetClientRect();
    const double Scale = GetScaleFactor();
    vcl::TCanvas Canvas;
    Canvas.SetHandle(DC);
    // Detaches the borrowed erase DC from the temporary canvas on every return path.
    const rtl::TScopeExit Release([&] { Canvas.SetHandle(nullptr); });
    // A solid wallpaper covers everything: nothing under it needs painting.
    if (!FStorePaintBuffer && WallpaperAvailable() && FWallpapers->IsSolidDrawing(FWallpaperIndex)) {
        // Here the custom image is drawn over the wallpaper; the buffered path below uses the
        // opposite order. This shortcut is skipped while a paint buffer is kept, so that the
        // buffer always holds the full composite.
        FWallpapers->Draw(&Canvas, R, FWallpaperIndex, Scale);
        if (CustomImageAvailable())
            FCustomImages->Draw(&Canvas, R, FCustomBackgroundImageIndex, Scale);
        return;
    }
    // FullUpdate is on by default, so the buffered path is the usual one. An empty client rect
    // paints nothing at all.
    if (R.IsEmpty() || FFullUpdate || FStorePaintBuffer ||
        (FBackgroundStyle != ovsbsPanel && GetAutoScroll())) {
        if (R.IsEmpty())
            return;
        std::unique_ptr<vcl::TBitmap> Temporary;
        vcl::TBitmap* Buffer;
        // The kept buffer survives between erases. The temporary one is freed when this returns.
        if (FStorePaintBuffer) {
            if (!FPaintBuffer)
                FPaintBuffer = std::make_unique<vcl::TBitmap>();
            Buffer = FPaintBuffer.get();
        } else {
            Temporary = std::make_unique<vcl::TBitmap>();
            Buffer = Temporary.get();
        }
        Buffer->SetPixelFormat(vcl::pf32bit);
        // The bitmap is resized only when the client size differs.
        if (Buffer->GetWidth() != R.Width() || Buffer->GetHeight() != R.Height())
            Buffer->SetSize(R.Width(), R.Height());
        const TRect Local{0, 0, R.Width(), R.Height()};
        vcl::TCanvas* C = Buffer->GetCanvas();
        // Layers from bottom to top: the style, the custom image, then the wallpaper. The window
        // gets the finished bitmap in a single draw.
        DrawBackgroundStyle(C, Local);
        if (CustomImageAvailable())
            FCustomImages->Draw(C, Local, FCustomBackgroundImageIndex, Scale);
        if (WallpaperAvailable())
            FWallpapers->Draw(C, Local, FWallpaperIndex, Scale);
        Canvas.Draw(R.Left, R.Top, Buffer);
        return;
    }
    DrawBackgroundStyle(&Canvas, R);
}

// --- window

void TovCustomScrollBox::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // Adds the layered style only for FluentUIOpaque outside the designer on systems that support
    // it.
    if (IsFluentUIOpaque())
        AParams.ExStyle |= win::WS_EX_LAYERED;
}

void TovCustomScrollBox::CreateWnd() {
    inherited::CreateWnd();
    if (!IsFluentUIOpaque())
        return;
    // Alpha 255 makes the layered window fully opaque. A layered window shows nothing until its
    // attributes are set. The timer then forces a full repaint shortly after.
    win::SetLayeredWindowAttributes(GetHandle(), 0, 255, win::LWA_ALPHA);
    if (GetVisible())
        win::SetTimer(GetHandle(), FluentUITimerId, FluentUIRedrawMs, nullptr);
}

void TovCustomScrollBox::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // After a rescale the redraw is deferred to a timer rather than done here. It is skipped while
    // loading, hidden or without a window.
    if (!StateHas(this, rtl::csLoading) && GetVisible() && HandleAllocated())
        win::SetTimer(GetHandle(), RescaleTimerId, RescaleRedrawMs, nullptr);
}

void TovCustomScrollBox::WheelScrollStep(vcl::TMessage& Message) {
    vcl::TControlScrollBar* Horz = GetHorzScrollBar();
    vcl::TControlScrollBar* Vert = GetVertScrollBar();
    // The key flags must equal MK_SHIFT exactly, so Shift+Ctrl does not count as Shift.
    const bool ShiftOnly = win::LOWORD(Message.WParam) == win::MK_SHIFT;
    vcl::TControlScrollBar* Bar = nullptr;
    // Shift alone with both bars visible picks the horizontal bar. Otherwise the vertical bar is
    // picked if visible, else the horizontal one. So Shift with only the horizontal bar visible
    // still scrolls horizontally.
    if (ShiftOnly && Horz->IsScrollBarVisible() && Vert->IsScrollBarVisible())
        Bar = Horz;
    else if (Vert->IsScrollBarVisible())
        Bar = Vert;
    else if (Horz->IsScrollBarVisible())
        Bar = Horz;
    // The wheel message is marked handled even when no bar is visible; the inherited handler never
    // sees it.
    Message.Result = 0;
    if (!Bar)
        return;
    // The signed wheel delta selects only the direction. A delta of 240 moves one Increment, the
    // same as 120.
    const int Delta = short(win::HIWORD(Message.WParam));
    if (Delta > 0)
        Bar->SetPosition(Bar->GetPosition() - Bar->GetIncrement());
    else if (Delta < 0)
        Bar->SetPosition(Bar->GetPosition() + Bar->GetIncrement());
}

void TovCustomScrollBox::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<win::HDC>(Message.WParam));
        // Returning 1 reports the background as erased, so the inherited erase does not run.
        Message.Result = 1;
        return;
    case win::WM_SIZE: {
        // Wrapping the inherited resize handling in a lock gives one repaint after the new layout.
        const bool Lock = SizeLockWanted();
        if (Lock)
            LockRedraw();
        inherited::WndProc(Message);
        if (Lock)
            UnlockRedraw();
        return;
    }
    case win::WM_MOUSEWHEEL:
        // Without MouseWheelSupport the wheel message goes to the inherited handler at the end.
        if (!FMouseWheelSupport)
            break;
        [[fallthrough]];
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
    case win::CM_GESTURE: {
        const bool Lock = ScrollLockWanted();
        if (Lock)
            LockRedraw();
        const rtl::TScopeExit Unlock([&] {
            if (Lock)
                UnlockRedraw();
        });
        // Only the wheel skips the inherited handler; the other scroll messages still reach it
        // inside the lock.
        if (Message.Msg == win::WM_MOUSEWHEEL)
            WheelScrollStep(Message);
        else
            inherited::WndProc(Message);
        return;
    }
    case win::WM_TIMER:
        // The rescale timer always fires once and then repaints.
        if (Message.WParam == RescaleTimerId) {
            win::KillTimer(GetHandle(), RescaleTimerId);
            FullRedraw();
            Message.Result = 0;
            return;
        }
        if (Message.WParam == FluentUITimerId) {
            // The FluentUI timer keeps ticking until the box is layered. RDW_FRAME also repaints
            // the non-client area.
            if (IsFluentUIOpaque()) {
                win::KillTimer(GetHandle(), FluentUITimerId);
                win::RedrawWindow(GetHandle(), nullptr, nullptr,
                                  win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME |
                                      win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
            }
            // Both own timer ids are consumed here; any other timer reaches the inherited handler.
            Message.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    inherited::WndProc(Message);
}

RTL_DESCRIBE(TovScrollBox, B) {
    using T = TovScrollBox;
    // The concrete box publishes BackgroundStyle and a chosen set of inherited properties.
    B.Published("BackgroundStyle", &T::GetBackgroundStyle, &T::SetBackgroundStyle)
        .Publish("Align")
        .Publish("Anchors")
        .Publish("AutoScroll")
        .Publish("HorzScrollBar")
        .Publish("VertScrollBar")
        .Publish("Visible");
}

// --- TovScrollBoxStyleHook

RTL_DESCRIBE(TovScrollBoxStyleHook, B) {}

TovScrollBoxStyleHook::TovScrollBoxStyleHook(vcl::TWinControl* AControl) : TovScrollingStyleHook(AControl) {
    OverrideEraseBkgnd = true;
    // The brush colour is fixed at construction: the style's panel colour when the client element
    // is styled, else the control's own colour.
    GetBrush()->SetColor(AControl->GetStyleElements().Contains(vcl::seClient)
                             ? StyleServices()->GetStyleColor(vcl::scPanel)
                             : AControl->GetColor());
}

void TovScrollBoxStyleHook::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_ERASEBKGND: {
        vcl::TCanvas Canvas;
        Canvas.SetHandle(reinterpret_cast<win::HDC>(Message.WParam));
        // Paints the hook's plain background into the erase DC. Handled stops the message here, so
        // the box's image painting does not run under a custom style.
        PaintBackground(&Canvas);
        Canvas.SetHandle(nullptr);
        Message.Result = 1;
        Handled = true;
        return;
    }
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
        inherited::WndProc(Message);
        // The styled frame is refreshed once a scroll ends (SB_ENDSCROLL), not after every step.
        if (win::LOWORD(Message.WParam) == win::SB_ENDSCROLL)
            RefreshFrame();
        return;
    default:
        break;
    }
    inherited::WndProc(Message);
}

} // namespace orvanta
