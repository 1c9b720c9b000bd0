// zephra/ZPDXView.cpp
// The Direct3D view control, its background capture and the palette component.
#include "zephra/ZPDXView.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Timers.h"

#include <algorithm>
#include <cstring>

namespace zephra {

namespace {

// Registers the view's class so that programs and form streaming can find TZPDXView by its
// registered name.
void InitializeUnit() {
    rtl::RegisterClasses({TZPDXView::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TZPDXView::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ZPDXView", {"ZPRender"}, InitializeUnit, FinalizeUnit);

// Passes a device-context handle as a message WPARAM, the way the erase and paint messages below
// expect it.
win::WPARAM DCParam(win::HDC ADC) {
    return reinterpret_cast<win::WPARAM>(ADC);
}

// Sets or clears the control's paint-copy mark.
void MarkPaintCopy(vcl::TControl* AControl, bool AMarked) {
    // Reads the whole state set and writes it back so that only the csPaintCopy flag changes and
    // any other flags survive.
    vcl::TControlState State = AControl->GetControlState();
    if (AMarked)
        State.Include(vcl::csPaintCopy);
    else
        State.Exclude(vcl::csPaintCopy);
    AControl->SetControlState(State);
}

// Strict comparisons, so rectangles that only share an edge do not intersect: with A.Right = 10
// and B.Left = 10, the result is false. An empty rectangle never intersects anything.
bool Intersects(const vcl::TRect& A, const vcl::TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// A transparent, premultiplied 32-bit bitmap of the size.
void MakeDIB32(vcl::TBitmap* ABitmap, int AWidth, int AHeight) {
    ABitmap->SetPixelFormat(vcl::pf32bit);
    ABitmap->SetHandleType(vcl::bmDIB);
    ABitmap->SetAlphaFormat(vcl::afPremultiplied);
    ABitmap->SetSize(AWidth, AHeight);
}

} // namespace

// Programs reach the unit by name only (filters by registered name, views from forms).
RTL_KEEP_UNIT;

RTL_DESCRIBE(TZPCustomDXView, B) {
    B.Protected("FillColor", &TZPCustomDXView::GetFillColor, &TZPCustomDXView::SetFillColor,
                vcl::TColorTypeInfo())
        .Protected("OnRender", &TZPCustomDXView::OnRender, &TZPCustomDXView::OnRender)
        .Protected("Transparent", &TZPCustomDXView::GetTransparent, &TZPCustomDXView::SetTransparent);
}

// The buffer starts at 0x0 and the texture at 1x1. DoLayout gives both the control's size once the
// view is transparent and has a positive width and height.
TZPCustomDXView::TZPCustomDXView(rtl::TComponent* AOwner)
    : vcl::TCustomControl(AOwner), FParentBuffer(rtl::MakeOwned<vcl::TBitmap>()),
      FParentTexture(rtl::MakeOwned<TDXMapTexture>(TZPTextureAttrs{}, 1, 1, pfBGRX)) {
    FControlStyle.Include(vcl::csOpaque);
    MakeDIB32(FParentBuffer.get(), 0, 0);
}

TZPCustomDXView::~TZPCustomDXView() {
    FRenderWnd.reset();
    FParentTexture.reset();
    FParentBuffer.reset();
}

// DoLayout returns at once unless the view is transparent and sized, so a view made transparent
// before construction ends gets its buffers here.
void TZPCustomDXView::AfterConstruction() {
    inherited::AfterConstruction();
    DoLayout();
}

void TZPCustomDXView::SetTransparent(bool AValue) {
    if (FTransparent == AValue)
        return;
    FTransparent = AValue;
    // Only turning transparency on rebuilds the buffers. PrepareParentBuffers returns at once for
    // an opaque view, so turning it off only repaints with the fill colour.
    if (FTransparent)
        DoLayout();
    PrepareParentBuffers();
    Invalidate();
}

void TZPCustomDXView::SetFillColor(vcl::TColor AValue) {
    if (FFillColor == AValue)
        return;
    FFillColor = AValue;
    Invalidate();
}

void TZPCustomDXView::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    AParams.Style |= win::WS_CHILD | win::WS_CLIPSIBLINGS;
    AParams.WindowClass.style |= win::CS_OWNDC;
}

void TZPCustomDXView::CreateHandle() {
    inherited::CreateHandle();
    // A render window is made only for a positive size, and Resize adjusts an existing one but
    // never creates it. A view whose handle is made at zero size paints nothing until its handle
    // is recreated.
    if (GetWidth() > 0 && GetHeight() > 0)
        FRenderWnd =
            rtl::MakeOwned<TDXRenderWindow>(GetHandle(), TZPRenderWindowAttrs{}, GetWidth(), GetHeight());
}

// The render window is released before the window handle it was built on goes away.
void TZPCustomDXView::DestroyWindowHandle() {
    FRenderWnd.reset();
    inherited::DestroyWindowHandle();
}

void TZPCustomDXView::Resize() {
    inherited::Resize();
    if (FRenderWnd)
        FRenderWnd->Resize(GetWidth(), GetHeight());
    DoLayout();
}

void TZPCustomDXView::Loaded() {
    inherited::Loaded();
}

void TZPCustomDXView::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // The background is not recaptured here. The timer defers it, and Dispatch kills the timer and
    // refreshes on WM_TIMER.
    if (FTransparent && HandleAllocated())
        win::SetTimer(GetHandle(), ZPDXView::RescaleTimerId, ZPDXView::RescaleTimerDelay, nullptr);
}

void TZPCustomDXView::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    // The frame covers the whole client area: erasing would only flicker.
    case win::WM_ERASEBKGND:
        Message.Result = 1;
        return;
    // After a move, the parent pixels behind the view differ, so the background is captured again.
    case win::WM_MOVE:
        inherited::Dispatch(Message);
        UpdateBackground();
        return;
    case win::WM_TIMER:
        inherited::Dispatch(Message);
        // Killed whatever the view is now, so a view made opaque meanwhile does not keep it.
        if (Message.WParam == ZPDXView::RescaleTimerId) {
            win::KillTimer(GetHandle(), ZPDXView::RescaleTimerId);
            if (FTransparent)
                UpdateBackground();
        }
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

void TZPCustomDXView::UpdateBackground() {
    if (!FTransparent)
        return;
    // With no render window or matching sizes, only the picture is recaptured. Otherwise, for
    // example a 200x100 view with a 180x100 window, the window is resized and DoLayout rebuilds
    // both buffers, which also recaptures.
    if (!FRenderWnd || (FRenderWnd->GetWidth() == GetWidth() && FRenderWnd->GetHeight() == GetHeight())) {
        PrepareParentBuffers();
    } else {
        FRenderWnd->Resize(GetWidth(), GetHeight());
        DoLayout();
    }
    Invalidate();
}

void TZPCustomDXView::DoLayout() {
    if (!FTransparent || GetWidth() <= 0 || GetHeight() <= 0)
        return;
    MakeDIB32(FParentBuffer.get(), GetWidth(), GetHeight());
    FParentTexture = rtl::MakeOwned<TDXMapTexture>(TZPTextureAttrs{}, GetWidth(), GetHeight(), pfBGRX);
    PrepareParentBuffers();
}

void TZPCustomDXView::PrepareParentBuffers() {
    if (!FTransparent || GetWidth() <= 0 || GetHeight() <= 0)
        return;
    // The parent is painted into the buffer, then copied row by row into the mapped texture. Rows
    // are Pitch bytes apart, so row 3 with Pitch 1024 starts at byte 3072, whatever Width is.
    ZPDXView::GetParentImage(this, FParentBuffer->GetCanvas());
    // Both have the control's size after DoLayout; the smaller one bounds the copy all the same.
    const int Width = std::min(FParentBuffer->GetWidth(), FParentTexture->GetWidth());
    const int Height = std::min(FParentBuffer->GetHeight(), FParentTexture->GetHeight());
    void* Bits = nullptr;
    int Pitch = 0;
    FParentTexture->Map(Bits, Pitch);
    // The texture is unmapped even if a conversion throws.
    rtl::TScopeExit Unmap([this] { FParentTexture->Unmap(); });
    for (int Y = 0; Y < Height; ++Y)
        ConvertScanline(FParentBuffer->ScanLine(Y), static_cast<uint8_t*>(Bits) + size_t(Y) * size_t(Pitch),
                        Width, pfBGRX, pfBGRX);
}

void TZPCustomDXView::Paint() {
    if (!FRenderWnd)
        return;
    Render();
    // csPaintCopy is set while GetParentImage captures this control for another view. Only then is
    // the frame read back and drawn onto the canvas.
    if (!GetControlState().Contains(vcl::csPaintCopy))
        return;
    // Captured by someone else: the frame goes onto the canvas too. DIB rows are top-down like the
    // back buffer's, so no flip.
    auto Frame = rtl::MakeOwned<vcl::TBitmap>();
    MakeDIB32(Frame.get(), GetWidth(), GetHeight());
    FRenderWnd->ReadPixels(Frame->ScanLine(0), vcl::Rect(0, 0, GetWidth(), GetHeight()), false);
    Canvas()->Draw(0, 0, Frame.get());
}

void TZPCustomDXView::Render() {
    DoPreRender();
    // DoPreRender runs even when there is nothing to render into.
    TDXRenderHelper* Helper = FRenderWnd ? FRenderWnd->GetRender() : nullptr;
    if (!Helper)
        return;
    Helper->BeginRender();
    // EndRender and Present run even if DoRender or the OnRender handler throws.
    rtl::TScopeExit Finish([this, Helper] {
        Helper->EndRender();
        FRenderWnd->Present();
    });
    DoRender();
}

void TZPCustomDXView::DoRender() {
    TDXRenderHelper* Helper = FRenderWnd->GetRender();
    // A transparent view first lays the captured parent picture over its whole area. An opaque one
    // clears to the style-adjusted fill colour. OnRender then draws on top in both cases.
    if (FTransparent)
        Helper->ComposeRect(ZPRect(0, 0, float(GetWidth()), float(GetHeight())), FParentTexture.get());
    else
        Helper->Clear(ColorToZPColorF(GetStyleColor(FFillColor, nullptr)));
    if (OnRender)
        OnRender(Helper);
}

// The platform publishes the usual control members; the view adds its own two.
RTL_DESCRIBE(TZPDXView, B) {
    B.Publish("FillColor").Publish("OnRender");
}

namespace ZPDXView {

// Draws what lies behind AControl onto ACanvas in AControl's own coordinates. That is the parent's
// background and painting, then each visible overlapping graphic sibling that comes before
// AControl in the parent's control list. Does nothing without a parent.
void GetParentImage(vcl::TControl* AControl, vcl::TCanvas* ACanvas) {
    vcl::TWinControl* Parent = AControl->GetParent();
    if (!Parent)
        return;
    const win::HDC DC = ACanvas->GetHandle();
    // The parent carries the paint-copy mark only during the capture. The scope exit clears it
    // even on an exception.
    MarkPaintCopy(Parent, true);
    rtl::TScopeExit ParentMark([Parent] { MarkPaintCopy(Parent, false); });
    {
        const int Saved = gdi::SaveDC(DC);
        rtl::TScopeExit Restore([DC, Saved] { gdi::RestoreDC(DC, Saved); });
        // Shifting the origin by the control's negated position maps it onto the canvas. For a
        // control at (40,20), parent pixel (40,20) lands at canvas (0,0).
        gdi::SetViewportOrgEx(DC, -AControl->GetLeft(), -AControl->GetTop(), nullptr);
        const vcl::TRect Client = Parent->GetClientRect();
        gdi::IntersectClipRect(DC, Client.Left, Client.Top, Client.Right, Client.Bottom);
        Parent->Perform(win::WM_ERASEBKGND, DCParam(DC), DCParam(DC));
        // A form only erases its background here; PaintWindow is not called for it.
        if (!dynamic_cast<vcl::TCustomForm*>(Parent))
            Parent->PaintWindow(DC);
    }
    const vcl::TRect Bounds = AControl->GetBoundsRect();
    // The loop stops at AControl, so siblings after it in the list are never drawn. Windowed
    // siblings are skipped here because only graphic controls are painted through this DC.
    for (int I = 0; I < Parent->GetControlCount(); ++I) {
        vcl::TControl* Sibling = Parent->GetControl(I);
        if (Sibling == AControl)
            break;
        if (!dynamic_cast<vcl::TGraphicControl*>(Sibling) || !Sibling->GetVisible() ||
            !Intersects(Sibling->GetBoundsRect(), Bounds))
            continue;
        MarkPaintCopy(Sibling, true);
        rtl::TScopeExit SiblingMark([Sibling] { MarkPaintCopy(Sibling, false); });
        const int Saved = gdi::SaveDC(DC);
        rtl::TScopeExit Restore([DC, Saved] { gdi::RestoreDC(DC, Saved); });
        // A sibling at (50,30) behind a control at (40,20) gets origin (10,10), and its clip is
        // its own size in its own coordinates.
        gdi::SetViewportOrgEx(DC, Sibling->GetLeft() - AControl->GetLeft(),
                              Sibling->GetTop() - AControl->GetTop(), nullptr);
        gdi::IntersectClipRect(DC, 0, 0, Sibling->GetWidth(), Sibling->GetHeight());
        Sibling->Perform(win::WM_PAINT, DCParam(DC), 0);
    }
}

} // namespace ZPDXView

} // namespace zephra
