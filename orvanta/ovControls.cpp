// orvanta/ovControls.cpp
// The painted-control bases: buffered painting, capture of the parent's background, and state
// changes animated through buffered animation.
#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blits.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Surface.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/Styles.h"
#include "platform/win/BufferedAnimation.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/OSVersion.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace orvanta {

namespace {

constexpr win::UINT_PTR FluentUITimerId = 101;
constexpr win::UINT_PTR AnimationPhaseTimerId = 1;
constexpr win::UINT AnimationPhaseMs = 350;
constexpr win::DWORD CrossFadeMs = 150;
constexpr unsigned MousePollMs = 100;
// Layered windows are usable from this build of Windows 10 on.
constexpr int FluentUIMinBuild = 17134;

bool IsDesigning(const rtl::TComponent* AComponent) {
    return AComponent->GetComponentState().Contains(rtl::csDesigning);
}

// Vista or later with the entry point bound by the drawing unit's start-up.
bool BufferedAnimationAvailable() {
    return win::TOSVersion::Check(6) && BeginBufferedAnimation != nullptr;
}

} // namespace

bool FluentUISupported() {
    return IsWindows10OrLater() && GetWindowsBuild() >= FluentUIMinBuild;
}

bool IsDigitsOnly(std::string_view AText) {
    if (AText.empty())
        return false;
    for (char C : AText)
        if (C < '0' || C > '9')
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TovCustomControl

RTL_DESCRIBE(TovCustomControl, B) {
    using C = TovCustomControl;
    // The platform publishes the usual control members. Every descendant but the panel streams the
    // next two; the panel drives transparency itself.
    B.Published("TransparentBackground", &C::GetTransparentBackground, &C::SetTransparentBackground)
        .Published("DrawTextMode", &C::GetDrawTextMode, &C::SetDrawTextMode)
        .Published("FluentUIOpaque", &C::GetFluentUIOpaque, &C::SetFluentUIOpaque)
        .Published("OnChangeScale", &C::OnChangeScale, &C::OnChangeScale)
        .Public("StorePaintBuffer", &C::GetStorePaintBuffer, &C::SetStorePaintBuffer)
        .Public("ForceDraw", &C::GetForceDraw, &C::SetForceDraw)
        .Public("GetControlBG", &C::GetControlBG, &C::SetControlBG);
}

// Everything a kept face depends on besides the descendant's own static properties, which bump
// the face generation.
struct TFaceKey {
    int Width = 0;
    int Height = 0;
    double ScaleFactor = 1;
    int PPI = 96;
    std::string StyleName;
    unsigned long long StyleGeneration = 0;
    TovDrawTextMode DrawTextMode = ovdtmGDI;
    bool TransparentBackground = false;
    TovsCtrlState CtrlState = ovsNormal;
    unsigned long long FaceGeneration = 0;
    unsigned Layout = 0;

    bool operator==(const TFaceKey&) const = default;
};

TovCustomControl::TovCustomControl(rtl::TComponent* AOwner)
    : vcl::TCustomControl(AOwner), FParentBGBuffer(std::make_unique<vcl::TBitmap>()) {}

void TovCustomControl::Paint() {
    const vcl::TRect R = FDrawInClientRect ? GetClientRect() : vcl::Rect(0, 0, GetWidth(), GetHeight());
    const int W = R.Width();
    const int H = R.Height();
    if (W <= 0 || H <= 0)
        return;
    // Only what the target can show is drawn, into a buffer of that size placed where it shows, so
    // a control far larger than its window costs what shows of it. A kept buffer is drawn whole:
    // children read it as their background.
    const vcl::TRect Shown = FStorePaintBuffer ? vcl::Rect(0, 0, W, H) : ShownPart(W, H);
    if (Shown.IsEmpty())
        return;
    // The buffer is this paint's own until it ends. A handler called while drawing may repaint the
    // control (a new caption or size paints at once): that nested paint draws into a buffer of its
    // own and, being newer, is the one shown and kept. Or the handler may free the control: then
    // nothing of it is touched again.
    const rtl::TLifeWatch Alive = GetAliveToken();
    const unsigned ThisPaint = ++FPaintCount;
    std::unique_ptr<vcl::TBitmap> Buffer;
    if (FStorePaintBuffer && FPaintBuffer)
        Buffer = std::move(FPaintBuffer);
    else if (FFaceLayers && FFaceBuffer)
        Buffer = std::move(FFaceBuffer);
    else
        Buffer = std::make_unique<vcl::TBitmap>();
    Buffer->SetSize(Shown.Width(), Shown.Height());
    rtl::TScopeExit Keep([&] {
        if (Alive.expired() || FPaintCount != ThisPaint)
            return;
        if (FStorePaintBuffer)
            FPaintBuffer = std::move(Buffer);
        else if (FFaceLayers)
            FFaceBuffer = std::move(Buffer);
    });
    if (FTransparentBackground && !FStopEraseBackground)
        GetParentBG();
    gdi::SetWindowOrgEx(Buffer->GetCanvas()->GetHandle(), Shown.Left, Shown.Top, nullptr);
    DrawBackground(Buffer->GetCanvas());
    if (FFaceLayers)
        DrawWithFace(Buffer.get(), W, H, Shown, GetCtrlState());
    else
        DrawControl(Buffer->GetCanvas(), GetCtrlState());
    if (Alive.expired() || FPaintCount != ThisPaint)
        return;
    // Blits read the source through its origin.
    gdi::SetWindowOrgEx(Buffer->GetCanvas()->GetHandle(), 0, 0, nullptr);
    GetCanvas()->Draw(Shown.Left, Shown.Top, Buffer.get());
}

vcl::TRect TovCustomControl::ShownPart(int AWidth, int AHeight) {
    win::RECT Box;
    if (gdi::GetClipBox(GetCanvas()->GetHandle(), &Box) == gdi::ERROR)
        return vcl::Rect(0, 0, AWidth, AHeight);
    const vcl::TRect Shown(std::max(Box.left, 0), std::max(Box.top, 0), std::min(Box.right, AWidth),
                           std::min(Box.bottom, AHeight));
    return Shown.IsEmpty() ? vcl::TRect() : Shown;
}

void TovCustomControl::SetFaceLayers(bool AValue) {
    FFaceLayers = AValue;
    if (!AValue) {
        FFace.reset();
        FFaceBuffer.reset();
    }
}

void TovCustomControl::DrawControlPart(vcl::TCanvas*, TovsCtrlState, TovFacePart) {}

void TovCustomControl::DrawControlParts(vcl::TCanvas* ACanvas, TovsCtrlState ACtrlState) {
    const rtl::TLifeWatch Alive = GetAliveToken();
    for (const TovFacePart Part : {ovfpUnder, ovfpDynamic, ovfpOver}) {
        DrawControlPart(ACanvas, ACtrlState, Part);
        if (Alive.expired())
            return; // a handler freed the control
    }
}

namespace {

// A bitmap's pixels as its painter leaves them (the painter stays active): rows of Stride pixels.
struct TPixelRows {
    uint32_t* Bits = nullptr;
    ptrdiff_t Stride = 0;
    uint32_t* Row(int Y) const { return Bits + Y * Stride; }
};

TPixelRows PixelRows(vcl::TBitmap& ABitmap) {
    gdi::TSurface* Surface = ABitmap.HandleAllocated() ? gdi::GetBitmapSurface(ABitmap.GetHandle()) : nullptr;
    if (!Surface)
        return {};
    return {static_cast<uint32_t*>(Surface->PainterBits()), Surface->Stride() / ptrdiff_t(sizeof(uint32_t))};
}

// Whether the pixels of ARect are the same in both bitmaps, each placed at its origin.
bool SamePixels(vcl::TBitmap& A, vcl::TPoint AOrigin, vcl::TBitmap& B, vcl::TPoint BOrigin,
                const vcl::TRect& ARect) {
    const TPixelRows RowsA = PixelRows(A), RowsB = PixelRows(B);
    if (!RowsA.Bits || !RowsB.Bits)
        return false;
    for (int Y = ARect.Top; Y < ARect.Bottom; ++Y)
        if (std::memcmp(RowsA.Row(Y - AOrigin.Y) + (ARect.Left - AOrigin.X),
                        RowsB.Row(Y - BOrigin.Y) + (ARect.Left - BOrigin.X),
                        size_t(ARect.Width()) * sizeof(uint32_t)) != 0)
            return false;
    return true;
}

// The pixels of ARect from the source to the target, each bitmap placed at its origin.
void CopyPixels(vcl::TBitmap& ATarget, vcl::TPoint ATargetOrigin, vcl::TBitmap& ASource,
                vcl::TPoint ASourceOrigin, const vcl::TRect& ARect) {
    const TPixelRows To = PixelRows(ATarget), From = PixelRows(ASource);
    if (!To.Bits || !From.Bits)
        return;
    for (int Y = ARect.Top; Y < ARect.Bottom; ++Y)
        std::memcpy(To.Row(Y - ATargetOrigin.Y) + (ARect.Left - ATargetOrigin.X),
                    From.Row(Y - ASourceOrigin.Y) + (ARect.Left - ASourceOrigin.X),
                    size_t(ARect.Width()) * sizeof(uint32_t));
}

// Makes a kept bitmap at least AWidth x AHeight: a face keeps its bitmaps across size changes, so
// a control resized back and forth allocates nothing, and makes them again only when they would
// hold more than four times what is needed. Only the part in use is ever read.
void Reserve(vcl::TBitmap& ABitmap, int AWidth, int AHeight) {
    const int W = ABitmap.GetWidth(), H = ABitmap.GetHeight();
    const bool TooLarge = int64_t(W) * H > 4 * int64_t(AWidth) * AHeight;
    if (W >= AWidth && H >= AHeight && !TooLarge)
        return;
    ABitmap.SetSize(0, 0); // nothing to keep of the old pixels
    ABitmap.SetSize(TooLarge ? AWidth : std::max(W, AWidth), TooLarge ? AHeight : std::max(H, AHeight));
}

// A bitmap of the source's format holding ARect of the source at its top left and drawing in the
// source's coordinates.
void CopyBitmap(vcl::TBitmap& ATarget, vcl::TBitmap& ASource, vcl::TPoint ASourceOrigin,
                const vcl::TRect& ARect) {
    ATarget.SetPixelFormat(ASource.GetPixelFormat());
    Reserve(ATarget, ARect.Width(), ARect.Height());
    CopyPixels(ATarget, ARect.TopLeft(), ASource, ASourceOrigin, ARect);
    gdi::SetWindowOrgEx(ATarget.GetCanvas()->GetHandle(), ARect.Left, ARect.Top, nullptr);
}

// a * b / 255, rounded as the raster engine rounds its blends.
inline uint32_t Mul255(uint32_t A, uint32_t B) {
    const uint32_t T = A * B + 128;
    return (T + (T >> 8)) >> 8;
}

// Premultiplied source over destination.
inline uint32_t SourceOver(uint32_t S, uint32_t D) {
    const uint32_t Keep = 255 - (S >> 24);
    return S + (Mul255(D >> 24, Keep) << 24) + (Mul255((D >> 16) & 0xFF, Keep) << 16) +
           (Mul255((D >> 8) & 0xFF, Keep) << 8) + Mul255(D & 0xFF, Keep);
}

bool Covers(const vcl::TRect& AOuter, const vcl::TRect& AInner) {
    return AInner.Left >= AOuter.Left && AInner.Top >= AOuter.Top && AInner.Right <= AOuter.Right &&
           AInner.Bottom <= AOuter.Bottom;
}

// Pixels Left..Right-1 of one row; empty when Left >= Right.
struct TSpan {
    int Left = 0, Right = 0;
    bool Empty() const { return Left >= Right; }
    bool Holds(const TSpan& A) const { return A.Empty() || (A.Left >= Left && A.Right <= Right); }
    TSpan Joined(const TSpan& A) const {
        return Empty() ? A : A.Empty() ? *this : TSpan{std::min(Left, A.Left), std::max(Right, A.Right)};
    }
    bool operator==(const TSpan&) const = default;
};

} // namespace

// Everything a kept face holds. The under part is kept drawn on the background it was drawn on, so
// laying it is a copy; the over part is kept drawn over the under part, so that every pixel the
// dynamic content left alone takes the exact direct result. Only pixels the dynamic content changed
// need the over part alone, blended onto them: that is drawn, clipped, only on the rows and spans
// dynamic content has reached so far, so building a face draws the over part about once, not
// twice. The face covers only the part of the control that was shown when it was built.
struct TovCustomControl::TFace {
    TFaceKey Key;
    vcl::TRect Extent;       // in the control's coordinates; each bitmap has its size
    vcl::TBitmap Background; // what the under part was drawn on
    vcl::TBitmap Under;      // the background with the under part
    vcl::TBitmap Composite;  // the under bitmap with the over part drawn on it
    vcl::TBitmap Over;       // the over part alone, premultiplied, on transparent black, where OverRows say
    std::vector<TSpan> OverRows; // per row of the extent, in the control's x; empty until needed

    // False when a handler freed the control while its parts were drawn.
    bool Build(TovCustomControl& AControl, vcl::TBitmap& ABuffer, const vcl::TRect& AExtent,
               TovsCtrlState AState) {
        Extent = AExtent;
        const vcl::TPoint Origin = Extent.TopLeft();
        // The buffer holds exactly the extent.
        CopyBitmap(Background, ABuffer, Origin, Extent);
        CopyBitmap(Under, ABuffer, Origin, Extent);
        const rtl::TLifeWatch Alive = AControl.GetAliveToken();
        AControl.DrawControlPart(Under.GetCanvas(), AState, ovfpUnder);
        if (Alive.expired())
            return false;
        CopyBitmap(Composite, Under, Origin, Extent);
        AControl.DrawControlPart(Composite.GetCanvas(), AState, ovfpOver);
        OverRows.assign(size_t(Extent.Height()), TSpan{});
        return !Alive.expired();
    }

    // Onto a buffer of AShown (inside the extent) that holds the under part and the dynamic content.
    void LayOver(TovCustomControl& AControl, vcl::TBitmap& ABuffer, const vcl::TRect& AShown,
                 TovsCtrlState AState) {
        const TPixelRows Target = PixelRows(ABuffer), Plain = PixelRows(Under), Exact = PixelRows(Composite);
        if (!Target.Bits || !Plain.Bits || !Exact.Bits)
            return;
        const int X = AShown.Left - Extent.Left, W = AShown.Width();
        // Where the dynamic content changed the under part, row by row.
        std::vector<TSpan> Changed(size_t(AShown.Height()));
        bool Missing = false;
        for (int Y = AShown.Top; Y < AShown.Bottom; ++Y) {
            const uint32_t* D = Target.Row(Y - AShown.Top);
            const uint32_t* U = Plain.Row(Y - Extent.Top) + X;
            if (std::memcmp(D, U, size_t(W) * sizeof(uint32_t)) == 0)
                continue;
            int First = 0, Last = W - 1;
            while (D[First] == U[First])
                ++First;
            while (D[Last] == U[Last])
                --Last;
            const TSpan Span{AShown.Left + First, AShown.Left + Last + 1};
            Changed[size_t(Y - AShown.Top)] = Span;
            Missing = Missing || !OverRows[size_t(Y - Extent.Top)].Holds(Span);
        }
        if (Missing)
            DrawOverAlone(AControl, AState, AShown.Top, Changed);
        const TPixelRows Alone = PixelRows(Over);
        for (int Y = AShown.Top; Y < AShown.Bottom; ++Y) {
            uint32_t* D = Target.Row(Y - AShown.Top);
            const uint32_t* C = Exact.Row(Y - Extent.Top) + X;
            if (Changed[size_t(Y - AShown.Top)].Empty()) {
                std::memcpy(D, C, size_t(W) * sizeof(uint32_t));
                continue;
            }
            const uint32_t* U = Plain.Row(Y - Extent.Top) + X;
            const uint32_t* O = Alone.Bits ? Alone.Row(Y - Extent.Top) + X : nullptr;
            for (int I = 0; I < W; ++I)
                D[I] = D[I] == U[I] ? C[I] : O ? SourceOver(O[I], D[I]) : D[I];
        }
    }

private:
    // The over part alone, drawn again on every row AChanged (from row ATop) reaches past what is
    // drawn, over the joined span, and clipped to those spans: clipped drawing costs what it covers.
    void DrawOverAlone(TovCustomControl& AControl, TovsCtrlState AState, int ATop,
                       const std::vector<TSpan>& AChanged) {
        Over.SetPixelFormat(vcl::pf32bit);
        Over.SetAlphaFormat(vcl::afPremultiplied);
        Reserve(Over, Extent.Width(), Extent.Height());
        // A rebuilt face may have moved its extent without changing its size.
        gdi::SetWindowOrgEx(Over.GetCanvas()->GetHandle(), Extent.Left, Extent.Top, nullptr);
        const TPixelRows Rows = PixelRows(Over);
        if (!Rows.Bits)
            return;
        // Rows to draw again with their new spans; they stay unusable until the drawing is done.
        std::vector<std::pair<int, TSpan>> Redo;
        for (size_t I = 0; I < AChanged.size(); ++I) {
            const int Y = ATop + int(I);
            TSpan& Drawn = OverRows[size_t(Y - Extent.Top)];
            if (Drawn.Holds(AChanged[I]))
                continue;
            const TSpan Span = Drawn.Joined(AChanged[I]);
            Drawn = TSpan{};
            std::memset(Rows.Row(Y - Extent.Top) + (Span.Left - Extent.Left), 0,
                        size_t(Span.Right - Span.Left) * sizeof(uint32_t));
            Redo.emplace_back(Y, Span);
        }
        // One rectangle for each run of rows with the same span, in the bitmap's own pixels.
        const auto Clip = gdi::CreateRectRgn(0, 0, 0, 0);
        rtl::TScopeExit FreeClip([&] { gdi::DeleteObject(Clip); });
        for (size_t I = 0; I < Redo.size();) {
            size_t Next = I + 1;
            while (Next < Redo.size() && Redo[Next].first == Redo[Next - 1].first + 1 &&
                   Redo[Next].second == Redo[I].second)
                ++Next;
            const TSpan& S = Redo[I].second;
            const auto Band =
                gdi::CreateRectRgn(S.Left - Extent.Left, Redo[I].first - Extent.Top, S.Right - Extent.Left,
                                   Redo[Next - 1].first + 1 - Extent.Top);
            gdi::CombineRgn(Clip, Clip, Band, gdi::RGN_OR);
            gdi::DeleteObject(Band);
            I = Next;
        }
        const win::HDC DC = Over.GetCanvas()->GetHandle();
        const int Saved = gdi::SaveDC(DC);
        {
            rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
            gdi::ExtSelectClipRgn(DC, Clip, gdi::RGN_AND);
            AControl.DrawControlPart(Over.GetCanvas(), AState, ovfpOver);
        }
        for (const auto& [Y, Span] : Redo)
            OverRows[size_t(Y - Extent.Top)] = Span;
    }
};

void TovCustomControl::DrawWithFace(vcl::TBitmap* ABuffer, int AWidth, int AHeight, const vcl::TRect& AShown,
                                    TovsCtrlState ACtrlState) {
    vcl::TCustomStyleServices* Style = vcl::StyleServices(this);
    TFaceKey Key{AWidth,
                 AHeight,
                 GetScaleFactor(),
                 GetCurrentPPI(),
                 Style ? Style->Name() : std::string(),
                 vcl::TStyleManager::Generation(),
                 FDrawTextMode,
                 FTransparentBackground,
                 ACtrlState,
                 FFaceGeneration,
                 GetFaceLayout()};
    // The face is out of FFace for the whole paint: a part that raises leaves no half-built face
    // behind, and a handler that repaints the control at another size (a nested paint building a
    // face of its own) cannot change the one this paint lays.
    std::unique_ptr<TFace> Face = std::move(FFace);
    const rtl::TLifeWatch Alive = GetAliveToken();
    if (!Face || !(Face->Key == Key) || !Covers(Face->Extent, AShown) ||
        !SamePixels(Face->Background, Face->Extent.TopLeft(), *ABuffer, AShown.TopLeft(), AShown)) {
        // The old face's bitmaps are drawn over whole, so a rebuild at the same size reuses their
        // memory.
        if (!Face)
            Face = std::make_unique<TFace>();
        Face->Key = std::move(Key);
        if (!Face->Build(*this, *ABuffer, AShown, ACtrlState))
            return;
        ++FFaceBuilds;
    }
    CopyPixels(*ABuffer, AShown.TopLeft(), Face->Under, Face->Extent.TopLeft(), AShown);
    DrawControlPart(ABuffer->GetCanvas(), ACtrlState, ovfpDynamic);
    if (Alive.expired())
        return;
    Face->LayOver(*this, *ABuffer, AShown, ACtrlState);
    if (!Alive.expired() && !FFace)
        FFace = std::move(Face); // a nested paint's face is the newer one
}

TovCustomControl::~TovCustomControl() = default;

void TovCustomControl::RePaintControl() {
    // A handler called while painting may free the control.
    const rtl::TLifeWatch Alive = GetAliveToken();
    rtl::TRestore<bool> StopErase(FStopEraseBackground, true, Alive);
    rtl::TRestore<bool> Force(FForceDraw, true, Alive);
    Repaint();
}

void TovCustomControl::UpdateControls() {
    std::vector<vcl::TControl*> Children;
    for (int I = 0; I < GetControlCount(); ++I)
        Children.push_back(GetControl(I));
    for (vcl::TControl* Child : Children) {
        // A handler further up the list may have removed or hidden it.
        if (!ContainsControl(Child) || !Child->GetVisible())
            continue;
        if (auto* Windowed = dynamic_cast<vcl::TWinControl*>(Child)) {
            if (Windowed->HandleAllocated())
                win::SendMessage(Windowed->GetHandle(), WM_PARENTBGCHANGED, 0, 0);
        } else if (dynamic_cast<vcl::TGraphicControl*>(Child))
            Child->Perform(WM_PARENTBGCHANGED, 0, 0);
    }
}

void TovCustomControl::FullUpdateControl() {
    const rtl::TLifeWatch Alive = GetAliveToken();
    rtl::TRestore<bool> Full(FFullUpdating, true, Alive);
    RePaintControl();
    if (!Alive.expired())
        UpdateControls();
}

void TovCustomControl::RefreshBackground() {
    const rtl::TLifeWatch Alive = GetAliveToken();
    GetParentBG();
    RePaintControl();
    if (!Alive.expired())
        UpdateControls();
}

void TovCustomControl::SetRedraw(bool AValue, bool AUpdate) {
    if (!HandleAllocated())
        return;
    const win::HWND Wnd = GetHandle();
    win::SendMessage(Wnd, win::WM_SETREDRAW, AValue ? 1 : 0, 0);
    if (AValue && AUpdate)
        win::RedrawWindow(Wnd, nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
}

void TovCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // While the parent moves, no child may paint itself into an erase DC with a stale background.
    // Earlier values come back afterwards: the children's own SetBounds run inside this one.
    std::vector<std::pair<TovCustomControl*, bool>> Children;
    if (GetControlStyle().Contains(vcl::csAcceptsControls))
        for (int I = 0; I < GetControlCount(); ++I)
            if (auto* Child = dynamic_cast<TovCustomControl*>(GetControl(I)))
                Children.emplace_back(Child, Child->FForceDraw);
    rtl::TScopeExit RestoreChildren([&] {
        for (const auto& [Child, Forced] : Children)
            if (ContainsControl(Child))
                Child->FForceDraw = Forced;
    });
    for (const auto& Entry : Children)
        Entry.first->FForceDraw = true;
    rtl::TRestore<bool> Force(FForceDraw, true);
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TovCustomControl::ScaleForPPI(int ANewPPI) {
    DisableAlign();
    rtl::TScopeExit Enable([this] { EnableAlign(); });
    inherited::ScaleForPPI(ANewPPI);
}

void TovCustomControl::SetTransparentBackground(bool AValue) {
    FTransparentBackground = AValue;
}

void TovCustomControl::SetStorePaintBuffer(bool AValue) {
    FStorePaintBuffer = AValue;
    if (!AValue)
        FPaintBuffer.reset();
}

void TovCustomControl::SetDrawTextMode(TovDrawTextMode AValue) {
    if (FDrawTextMode == AValue)
        return;
    FDrawTextMode = AValue;
    RePaintControl();
}

void TovCustomControl::SetFluentUIOpaque(bool AValue) {
    if (FFluentUIOpaque == AValue)
        return;
    FFluentUIOpaque = AValue;
    const rtl::TComponentState State = GetComponentState();
    if (State.Contains(rtl::csDesigning) || State.Contains(rtl::csLoading) ||
        State.Contains(rtl::csDestroying))
        return;
    if (FluentUISupported())
        Perform(win::CM_RECREATEWND, 0, 0);
}

bool TovCustomControl::IsFluentUIOpaque() const {
    return !IsDesigning(this) && FFluentUIOpaque && FluentUISupported();
}

bool TovCustomControl::CanDrawOnBackground() {
    return !FForceDraw && !FFromWMPaint && FDrawOnBackground && !GetControlState().Contains(vcl::csPaintCopy);
}

vcl::TWinControl* TovCustomControl::BackgroundParent() const {
    vcl::TWinControl* P = GetParent();
    if (FUseOnlyParentBackground && P && P->GetParent())
        return P->GetParent();
    return P;
}

vcl::TBitmap* TovCustomControl::KeptBufferOf(vcl::TWinControl* AParent) {
    auto* Pack = dynamic_cast<TovCustomControl*>(AParent);
    if (!Pack || !Pack->FStorePaintBuffer || !Pack->FPaintBuffer)
        return nullptr;
    vcl::TBitmap* Buffer = Pack->FPaintBuffer.get();
    if (Buffer->GetEmpty() || Buffer->GetWidth() != Pack->GetWidth() ||
        Buffer->GetHeight() != Pack->GetHeight())
        return nullptr;
    return Buffer;
}

void TovCustomControl::GetParentBG() {
    if (!FTransparentBackground) {
        FUpdateParentBuffer = false;
        if (!FParentBGBuffer->GetEmpty())
            FParentBGBuffer->SetSize(0, 0);
        return;
    }
    vcl::TWinControl* BGParent = BackgroundParent();
    if (FBlurBackground)
        FParentBGBuffer->SetPixelFormat(vcl::pf32bit);
    const int W = GetWidth();
    const int H = GetHeight();
    if (W <= 0 || H <= 0)
        return;
    if (FParentBGBuffer->GetWidth() != W || FParentBGBuffer->GetHeight() != H)
        FParentBGBuffer->SetSize(W, H);

    auto* PackParent = dynamic_cast<TovCustomControl*>(BGParent);
    if (PackParent)
        PackParent->SetControlBG(true);
    rtl::TScopeExit Capturing([PackParent] {
        if (PackParent)
            PackParent->SetControlBG(false);
    });

    vcl::TWinControl* P = GetParent();
    const bool OnlyParent = FUseOnlyParentBackground && P && P->GetParent();
    vcl::TCanvas* Target = FParentBGBuffer->GetCanvas();
    auto* ScrollBox = dynamic_cast<TovCustomScrollBox*>(BGParent);
    if (vcl::TBitmap* BoxBuffer = ScrollBox ? ScrollBox->GetClientSizedPaintBuffer() : nullptr) {
        // The box keeps its background at its client size; this control's bounds are in its client.
        Target->CopyRect(vcl::Rect(0, 0, W, H), BoxBuffer->GetCanvas(), GetBoundsRect());
    } else if (vcl::TBitmap* Kept = FUpdateParentBuffer ? nullptr : KeptBufferOf(BGParent)) {
        const vcl::TRect Source = OnlyParent ? P->GetBoundsRect() : GetBoundsRect();
        Target->CopyRect(vcl::Rect(0, 0, W, H), Kept->GetCanvas(), Source);
    } else
        DrawParentBackground(OnlyParent ? P : this, Target);
    if (FBlurBackground)
        StackBlurBitmap(FParentBGBuffer.get(), FBlurBackgroundAmount);
    FUpdateParentBuffer = false;
}

TovsCtrlState TovCustomControl::GetCtrlState() {
    return GetEnabled() ? ovsNormal : ovsDisabled;
}

void TovCustomControl::DrawBackground(vcl::TCanvas* ACanvas) {
    if (!FTransparentBackground)
        return;
    if (FParentBGBuffer->GetWidth() != GetWidth() || FParentBGBuffer->GetHeight() != GetHeight())
        GetParentBG();
    vcl::TWinControl* BGParent = BackgroundParent();
    auto* PackParent = dynamic_cast<TovCustomControl*>(BGParent);
    auto* ScrollBox = dynamic_cast<TovCustomScrollBox*>(BGParent);
    if ((PackParent && PackParent->FStorePaintBuffer) || (ScrollBox && ScrollBox->GetStorePaintBuffer()))
        ACanvas->Draw(FBackgroundLeft, FBackgroundTop, FParentBGBuffer.get());
    else
        ACanvas->Draw(0, 0, FParentBGBuffer.get());
}

void TovCustomControl::DrawControl(vcl::TCanvas*, TovsCtrlState) {}

void TovCustomControl::HandleEraseBackground(vcl::TMessage& Message) {
    if (CanDrawOnBackground())
        PaintWindow(reinterpret_cast<win::HDC>(Message.WParam));
    Message.Result = 1;
}

void TovCustomControl::WndProc(vcl::TMessage& Message) {
    inherited::WndProc(Message);
    // The one redraw a layered window needs once it shows; the message alone is checked first,
    // since other handlers may have freed the control.
    if (Message.Msg != win::WM_TIMER || Message.WParam != FluentUITimerId || !IsFluentUIOpaque())
        return;
    win::KillTimer(GetHandle(), FluentUITimerId);
    win::RedrawWindow(GetHandle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                          win::RDW_UPDATENOW);
}

void TovCustomControl::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_ERASEBKGND:
        HandleEraseBackground(Message);
        return;
    case win::WM_PAINT: {
        rtl::TRestore<bool> FromPaint(FFromWMPaint, true, GetAliveToken());
        inherited::Dispatch(Message);
        return;
    }
    case win::WM_SIZE: {
        const rtl::TLifeWatch Alive = GetAliveToken();
        inherited::Dispatch(Message);
        if (!Alive.expired() && (FTransparentBackground || FStorePaintBuffer)) {
            if (FStorePaintBuffer)
                Repaint();
            if (!Alive.expired())
                UpdateControls();
        }
        return;
    }
    case win::WM_MOVE: {
        const rtl::TLifeWatch Alive = GetAliveToken();
        inherited::Dispatch(Message);
        if (!Alive.expired() && FTransparentBackground)
            RefreshBackground();
        return;
    }
    case WM_PARENTBGCHANGED:
        if (FTransparentBackground)
            RefreshBackground();
        return;
    case win::CM_ENABLEDCHANGED: {
        const rtl::TLifeWatch Alive = GetAliveToken();
        inherited::Dispatch(Message);
        if (!Alive.expired())
            RePaintControl();
        return;
    }
    // What every look shows: the kept face is stale after these.
    case win::CM_FONTCHANGED:
    case win::CM_COLORCHANGED:
    case win::CM_BIDIMODECHANGED:
    case win::CM_SYSCOLORCHANGE:
        FaceChanged();
        inherited::Dispatch(Message);
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

void TovCustomControl::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    if (IsFluentUIOpaque())
        AParams.ExStyle |= win::WS_EX_LAYERED;
}

void TovCustomControl::CreateWnd() {
    inherited::CreateWnd();
    if (!IsFluentUIOpaque())
        return;
    SetTransparentBackground(false);
    win::SetLayeredWindowAttributes(GetHandle(), 0, 255, win::LWA_ALPHA);
    if (GetVisible())
        win::SetTimer(GetHandle(), FluentUITimerId, 10, nullptr);
}

void TovCustomControl::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    const double Before = GetScaleFactor();
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    if (GetScaleFactor() != Before && OnChangeScale)
        OnChangeScale(this);
}

void TovCustomControl::UpdateStyleElements() {
    RePaintControl();
}

// ---------------------------------------------------------------------------------------------
// TovCustomActiveControl

RTL_DESCRIBE(TovCustomActiveControl, B) {
    using C = TovCustomActiveControl;
    B.Public("Animation", &C::GetAnimation, &C::SetAnimation);
}

TovCustomActiveControl::TovCustomActiveControl(rtl::TComponent* AOwner) : TovCustomControl(AOwner) {}

TovCustomActiveControl::~TovCustomActiveControl() {
    StopMouseTimer();
}

void TovCustomActiveControl::Paint() {
    if (FCanAnimate && CanAnimate()) {
        const win::HDC DC = GetCanvas()->GetHandle();
        // A running cross-fade draws its own frame.
        if (BufferedPaintRenderAnimation && BufferedPaintRenderAnimation(GetHandle(), DC))
            return;
        if (AnimatedPaint(DC))
            return;
    }
    inherited::Paint();
}

void TovCustomActiveControl::CheckMouseLeave(rtl::TObject*) {
    win::POINT P{};
    win::GetCursorPos(&P);
    if (!HandleAllocated() || win::WindowFromPoint(P) != GetHandle())
        MouseLeft(); // frees the timer whose tick this is
}

void TovCustomActiveControl::DoMouseEnter() {
    if (FAnimation && CanAnimate())
        OpenAnimationPhase();
    RePaintControl();
}

void TovCustomActiveControl::DoMouseLeave() {
    if (FAnimation && CanAnimate())
        OpenAnimationPhase();
    RePaintControl();
}

bool TovCustomActiveControl::CanAnimate() {
    if (IsDesigning(this) || !GetEnabled() || !GetVisible() || !FAnimation)
        return false;
    const TovsCtrlState State = GetCtrlState();
    if (State != ovsNormal && State != ovsHot && !(State == ovsFocused && CanAnimateFocused()))
        return false;
    return BufferedAnimationAvailable();
}

bool TovCustomActiveControl::CanAnimateFocused() {
    return false;
}

bool TovCustomActiveControl::AnimatedPaint(win::HDC ADC) {
    if (!BufferedAnimationAvailable())
        return false;
    const TovsCtrlState State = GetCtrlState();
    win::BP_ANIMATIONPARAMS Params;
    Params.cbSize = sizeof(Params);
    Params.dwFlags = 0;
    Params.style = win::BPAS_LINEAR;
    Params.dwDuration = State != FOldCtrlState ? CrossFadeMs : 0;
    const win::RECT R = GetClientRect();
    win::HDC From = nullptr;
    win::HDC To = nullptr;
    const win::HANIMATIONBUFFER Animation = BeginBufferedAnimation(
        GetHandle(), ADC, &R, win::BPBF_COMPATIBLEBITMAP, nullptr, &Params, &From, &To);
    // A handler called while painting may free the control.
    const rtl::TLifeWatch Alive = GetAliveToken();
    rtl::TScopeExit After([this, Animation, &Alive] {
        if (Animation && EndBufferedAnimation)
            EndBufferedAnimation(Animation, win::TRUE);
        if (!Alive.expired())
            FOldCtrlState = GetCtrlState();
    });
    if (!Animation)
        return false;
    const bool ThroughBitmap = Params.dwDuration > 0;
    if (From)
        PaintStateTo(From, FOldCtrlState, ThroughBitmap);
    if (To && !Alive.expired())
        PaintStateTo(To, State, ThroughBitmap);
    return true;
}

TovsCtrlState TovCustomActiveControl::GetCtrlState() {
    if (!GetEnabled())
        return ovsDisabled;
    return FMouseIn ? ovsHot : ovsNormal;
}

void TovCustomActiveControl::MouseMove(vcl::TShiftState AShift, int X, int Y) {
    const rtl::TLifeWatch Alive = GetAliveToken();
    inherited::MouseMove(AShift, X, Y);
    if (Alive.expired())
        return;
    // The right and bottom edges count as inside.
    const bool Inside = X >= 0 && X <= GetWidth() && Y >= 0 && Y <= GetHeight();
    if (!FMouseIn && Inside)
        MouseEntered();
    else if (FMouseIn && !Inside)
        MouseLeft();
}

void TovCustomActiveControl::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    // The user's enter and leave handlers, and the repaints after them, may free the control.
    case win::CM_MOUSEENTER: {
        const rtl::TLifeWatch Alive = GetAliveToken();
        inherited::Dispatch(Message);
        if (!Alive.expired() && !FMouseIn)
            MouseEntered();
        return;
    }
    case win::CM_MOUSELEAVE: {
        const rtl::TLifeWatch Alive = GetAliveToken();
        inherited::Dispatch(Message);
        if (!Alive.expired() && FMouseIn) {
            MouseLeft();
            if (!Alive.expired())
                FOldCtrlState = GetCtrlState();
        }
        return;
    }
    case win::WM_TIMER:
        inherited::Dispatch(Message);
        if (Message.WParam == AnimationPhaseTimerId) {
            win::KillTimer(GetHandle(), AnimationPhaseTimerId);
            FCanAnimate = false;
            if (BufferedAnimationAvailable() && BufferedPaintStopAllAnimations)
                BufferedPaintStopAllAnimations(GetHandle());
        }
        return;
    // A captured background that moved or changed cannot be cross-faded.
    case win::WM_MOVE:
        if (FTransparentBackground)
            FCanAnimate = false;
        inherited::Dispatch(Message);
        return;
    case WM_PARENTBGCHANGED:
        inherited::Dispatch(Message);
        if (FTransparentBackground)
            FCanAnimate = false;
        return;
    case win::WM_ERASEBKGND:
        if (!FFromWMPaint)
            FCanAnimate = false;
        inherited::Dispatch(Message);
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

void TovCustomActiveControl::MouseEntered() {
    FMouseIn = true;
    StartMouseTimer();
    DoMouseEnter();
}

void TovCustomActiveControl::MouseLeft() {
    StopMouseTimer();
    FMouseIn = false;
    DoMouseLeave();
}

void TovCustomActiveControl::StartMouseTimer() {
    StopMouseTimer();
    FMouseTimer = rtl::MakeOwned<vcl::TTimer>(nullptr);
    FMouseTimer->SetInterval(MousePollMs);
    FMouseTimer->SetOnTimer(rtl::MakeEvent<&TovCustomActiveControl::CheckMouseLeave>(this));
    FMouseTimer->SetEnabled(true);
}

void TovCustomActiveControl::StopMouseTimer() {
    if (!FMouseTimer)
        return;
    FMouseTimer->SetEnabled(false);
    FMouseTimer.reset();
}

void TovCustomActiveControl::OpenAnimationPhase() {
    FCanAnimate = true;
    if (!HandleAllocated())
        return;
    win::KillTimer(GetHandle(), AnimationPhaseTimerId);
    win::SetTimer(GetHandle(), AnimationPhaseTimerId, AnimationPhaseMs, nullptr);
}

void TovCustomActiveControl::PaintStateTo(win::HDC ADC, TovsCtrlState AState, bool AThroughBitmap) {
    const int W = GetWidth();
    const int H = GetHeight();
    if (W <= 0 || H <= 0)
        return;
    if (!AThroughBitmap) {
        vcl::TCanvas Canvas;
        Canvas.SetHandle(ADC);
        rtl::TScopeExit Release([&Canvas] { Canvas.SetHandle(nullptr); });
        DrawBackground(&Canvas);
        DrawControl(&Canvas, AState);
        return;
    }
    vcl::TBitmap Bitmap;
    Bitmap.SetPixelFormat(vcl::pf32bit);
    Bitmap.SetSize(W, H);
    DrawBackground(Bitmap.GetCanvas());
    DrawControl(Bitmap.GetCanvas(), AState);
    SetBitmapAlpha(&Bitmap, 255);
    gdi::BLENDFUNCTION Blend;
    Blend.BlendOp = gdi::AC_SRC_OVER;
    Blend.BlendFlags = 0;
    Blend.SourceConstantAlpha = 255;
    Blend.AlphaFormat = gdi::AC_SRC_ALPHA;
    gdi::AlphaBlend(ADC, 0, 0, W, H, Bitmap.GetCanvas()->GetHandle(), 0, 0, W, H, Blend);
}

} // namespace orvanta
