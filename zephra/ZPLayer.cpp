// zephra/ZPLayer.cpp
#include "zephra/ZPLayer.h"

#include "platform/gdiplus/Bitmaps.h"
#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Pens.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zephra {

namespace {

// Single-precision equality with the default tolerance the records use.
bool SameSingle(float A, float B) {
    // Two values are equal within 1e-4 of the smaller magnitude, and never closer than 1e-4
    // absolute. For example, 1000 and 1000.05 give Epsilon 0.1 and count as equal, and 0 and
    // 0.00005 also count as equal. The exact test comes first so that equal infinities match. A
    // NaN matches nothing, not even itself.
    const float Epsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-4f, 1e-4f);
    return A == B || std::fabs(A - B) <= Epsilon;
}

// A Null colour means no background: the pipeline then composes no background and may skip the
// compose pass entirely.
bool IsNullColor(const TZPColorF& AColor) {
    return SameValue(AColor, Null);
}

// A rectangle counts as having area only when it is finite with non-zero width and height;
// negative sizes still count. The compose filter divides by this rectangle's width and height, so
// it relies on this test.
bool HasArea(const TZPRect& R) {
    return std::isfinite(R.X) && std::isfinite(R.Y) && std::isfinite(R.Width) && std::isfinite(R.Height) &&
           R.Width != 0 && R.Height != 0;
}

const rtl::TUnitRegistration Registration("ZPLayer", {"ZPImage", "ZPAnimation"}, nullptr);

} // namespace

// ---- Child list -------------------------------------------------------------------------------

RTL_DESCRIBE(TZPLayers, B) {}

// Clear frees every child, so children die together with the list.
TZPLayers::~TZPLayers() {
    Clear();
}

// Removes only the first match and does nothing when the layer is absent.
void TZPLayers::Remove(TZPLayer* ALayer) {
    const auto It = std::find(FLayers.begin(), FLayers.end(), ALayer);
    if (It != FLayers.end())
        FLayers.erase(It);
}

bool TZPLayers::Contains(const TZPLayer* ALayer) const {
    return std::find(FLayers.begin(), FLayers.end(), ALayer) != FLayers.end();
}

void TZPLayers::Clear() {
    // A child removes itself from this list while it is destroyed.
    while (!FLayers.empty()) {
        // The child is popped before it is freed, so its own attempt to leave this list finds
        // nothing and the loop sees each child exactly once.
        TZPLayer* Last = FLayers.back();
        FLayers.pop_back();
        Last->SetParent(nullptr);
        Last->Free();
    }
}

// ---- Layer ------------------------------------------------------------------------------------

RTL_DESCRIBE(TZPLayer, B) {
    // Animate and the tweens use these same names ("Position", "Opacity", "RotationAngle", …), and
    // FAnimations is keyed by them.
    B.Public("Position", &TZPLayer::GetPosition, &TZPLayer::SetPosition)
        .Public("Size", &TZPLayer::GetSize, &TZPLayer::SetSize)
        .Public("AnchorPoint", &TZPLayer::GetAnchorPoint, &TZPLayer::SetAnchorPoint)
        .Public("Transform", &TZPLayer::GetTransform, &TZPLayer::SetTransform)
        .Public("LayersTransform", &TZPLayer::GetLayersTransform, &TZPLayer::SetLayersTransform)
        .Public("BackgroundColor", &TZPLayer::GetBackgroundColor, &TZPLayer::SetBackgroundColor)
        .Public("ShadowColor", &TZPLayer::GetShadowColor, &TZPLayer::SetShadowColor)
        .Public("ShadowOffset", &TZPLayer::GetShadowOffset, &TZPLayer::SetShadowOffset)
        .Public("Content", &TZPLayer::GetContent, &TZPLayer::SetContent)
        .Public("ContentMode", &TZPLayer::GetContentMode, &TZPLayer::SetContentMode)
        .Public("Parent", &TZPLayer::GetParent, &TZPLayer::SetParent)
        .Public("TagFloat", &TZPLayer::TagFloat, &TZPLayer::TagFloat)
        .Public("TagInt", &TZPLayer::TagInt, &TZPLayer::TagInt)
        .Published("Opacity", &TZPLayer::GetOpacity, &TZPLayer::SetOpacity)
        .Published("RotationAngle", &TZPLayer::GetRotationAngle, &TZPLayer::SetRotationAngle)
        .Published("XRotationAngle", &TZPLayer::GetXRotationAngle, &TZPLayer::SetXRotationAngle)
        .Published("YRotationAngle", &TZPLayer::GetYRotationAngle, &TZPLayer::SetYRotationAngle)
        .Published("Visible", &TZPLayer::GetVisible, &TZPLayer::SetVisible)
        .Published("ShowShadow", &TZPLayer::GetShowShadow, &TZPLayer::SetShowShadow)
        .Published("ShadowRadius", &TZPLayer::GetShadowRadius, &TZPLayer::SetShadowRadius);
}

// Each layer owns its child list, its shadow filter and a compose filter of its own, which
// UpdateDrawContent may replace.
TZPLayer::TZPLayer()
    : FLayers(std::make_unique<TZPLayers>(this)), FShadow(TZPFilter::CreateWithName("Shadow")),
      FComposeFilter(rtl::MakeOwned<TZPLayerComposeFilter>()) {}

TZPLayer::~TZPLayer() {
    // Cleared first so that no update callback fires into the owner while the layer is torn down.
    OnUpdate = nullptr;
    // No step may write to a destroyed layer. Only live animations are reached: after the kit's
    // shut-down the engine has already freed them.
    for (TZPAnimation* Animation : FAnimations.Values())
        Animation->Stop();
    // Any entry left by a stopped animation goes too, so nothing in the map points at a tween once
    // the layer is gone.
    FAnimations.Clear();
    if (FParent) {
        // The layer leaves the parent's list directly instead of through TZPLayer::Remove, so the
        // parent gets no Update from a layer that is dying.
        FParent->GetLayers()->Remove(this);
        FParent = nullptr;
    }
    FContentFilter.reset();
    FComposeFilter.reset();
    // Resetting the list frees every child through TZPLayers::Clear.
    FLayers.reset();
    FShadow.reset();
    FDrawContent.reset();
}

void TZPLayer::BeginUpdate() {
    // Opens an enabled transaction, so setters called before the matching EndUpdate animate
    // instead of applying at once. Calls must be paired.
    TZPTransaction::BeginUpdate(true);
}

void TZPLayer::EndUpdate() {
    TZPTransaction::EndUpdate();
}

bool TZPLayer::IsAncestor(const TZPLayer* ALayer) const {
    // Walks up from the parent, so the result is true for the parent, the grandparent and so on,
    // and false for the layer itself.
    for (const TZPLayer* P = FParent; P; P = P->FParent)
        if (P == ALayer)
            return true;
    return false;
}

void TZPLayer::Add(TZPLayer* ALayer) {
    // Adding an ancestor would close a cycle in the tree, and adding a current child would be a
    // duplicate; both are ignored, as are null and self.
    if (!ALayer || ALayer == this || ALayer->FParent == this || FLayers->Contains(ALayer) || IsAncestor(ALayer))
        return;
    // Reparenting first detaches the layer from its old parent, which updates that parent.
    if (ALayer->FParent)
        ALayer->FParent->Remove(ALayer);
    FLayers->Add(ALayer);
    ALayer->FParent = this;
    Update();
}

void TZPLayer::Remove(TZPLayer* ALayer) {
    // A layer that is not a child of this one is left alone, so its FParent is never cleared by a
    // stranger.
    if (!ALayer || !FLayers->Contains(ALayer))
        return;
    FLayers->Remove(ALayer);
    ALayer->FParent = nullptr;
    Update();
}

void TZPLayer::RemoveFromParent() {
    if (FParent)
        FParent->Remove(this);
}

void TZPLayer::DoUpdate() {
    // Each update bubbles up to the root, and OnUpdate fires at every level that has a handler.
    if (FParent)
        FParent->Update();
    if (OnUpdate)
        OnUpdate(this);
}

void TZPLayer::Redraw() {
    // Repeated calls between two renders trigger Update only once; GetOutputImage clears the flag.
    if (FNeedRedraw)
        return;
    FNeedRedraw = true;
    Update();
}

void TZPLayer::NeedBackgroundUpdate() {
    FNeedBackgroundUpdate = true;
    Update();
}

void TZPLayer::NeedUpdateShadow() {
    FNeedUpdateShadow = true;
    Update();
}

// ---- Setters ----------------------------------------------------------------------------------

bool TZPLayer::IsAnimationDisabled() const {
    // Changes animate only inside an enabled transaction and only on a layer with a parent, so a
    // root layer always takes values at once. Tweens open a disabled transaction, which makes
    // their own writes direct.
    return !(TZPTransaction::Current()->Enabled && FParent);
}

void TZPLayer::Animate(std::string_view AName, const TZPValue& AToValue, bool ARedrawAtEnd) {
    TZPLayerValueTween::CreateForLayer(this, AName, AToValue, ARedrawAtEnd);
}

void TZPLayer::SetPosition(const TZPPoint& AValue) {
    if (SameValue(AValue, FPosition))
        return;
    // While animating, the field keeps its old value; the tween writes it step by step through
    // this same setter.
    if (!IsAnimationDisabled())
        return Animate("Position", AValue);
    FPosition = AValue;
    Update();
}

void TZPLayer::SetSize(const TZPSize& AValue) {
    if (SameValue(AValue, FSize))
        return;
    if (!IsAnimationDisabled())
        return Animate("Size", AValue, true);
    FSize = AValue;
    // The background and the drawn bitmap are both sized from FSize, so both must be rebuilt.
    NeedBackgroundUpdate();
    Redraw();
}

void TZPLayer::SetAnchorPoint(const TZPPoint& AValue) {
    if (SameValue(AValue, FAnchorPoint))
        return;
    if (!IsAnimationDisabled())
        return Animate("AnchorPoint", AValue);
    FAnchorPoint = AValue;
    Update();
}

void TZPLayer::SetTransform(const TZPMatrix3D& AValue) {
    if (SameValue(AValue, FTransform))
        return;
    if (!IsAnimationDisabled())
        return Animate("Transform", AValue);
    FTransform = AValue;
    Update();
}

void TZPLayer::SetOpacity(float AValue) {
    if (SameSingle(AValue, FOpacity))
        return;
    if (!IsAnimationDisabled())
        return Animate("Opacity", AValue);
    FOpacity = AValue;
    Update();
}

void TZPLayer::SetBackgroundColor(const TZPColorF& AValue) {
    if (SameValue(AValue, FBackgroundColor))
        return;
    if (!IsAnimationDisabled())
        return Animate("BackgroundColor", AValue);
    FBackgroundColor = AValue;
    NeedBackgroundUpdate();
}

// Shared by the three angle setters, which pass their field and their property name.
void TZPLayer::SetAngle(float& AField, std::string_view AName, float AValue) {
    if (SameSingle(AValue, AField))
        return;
    if (!IsAnimationDisabled())
        return Animate(AName, AValue);
    AField = AValue;
    // Assigned directly: the stored angles are the truth, whatever Transform held.
    FTransform = GetRotationTransform();
    Update();
}

void TZPLayer::SetRotationAngle(float AValue) {
    SetAngle(FRotationAngle, "RotationAngle", AValue);
}

void TZPLayer::SetXRotationAngle(float AValue) {
    SetAngle(FXRotationAngle, "XRotationAngle", AValue);
}

void TZPLayer::SetYRotationAngle(float AValue) {
    SetAngle(FYRotationAngle, "YRotationAngle", AValue);
}

// Not animated: visibility switches at once, even inside an enabled transaction.
void TZPLayer::SetVisible(bool AValue) {
    if (AValue == FVisible)
        return;
    FVisible = AValue;
    Update();
}

void TZPLayer::SetShowShadow(bool AValue) {
    if (AValue == FShowShadow)
        return;
    // The shadow properties are not animated either; each change only marks the shadow for
    // recasting.
    FShowShadow = AValue;
    NeedUpdateShadow();
}

void TZPLayer::SetShadowColor(const TZPColorF& AValue) {
    if (SameValue(AValue, FShadowColor))
        return;
    FShadowColor = AValue;
    NeedUpdateShadow();
}

void TZPLayer::SetShadowOffset(const TZPPoint& AValue) {
    if (SameValue(AValue, FShadowOffset))
        return;
    FShadowOffset = AValue;
    NeedUpdateShadow();
}

void TZPLayer::SetShadowRadius(float AValue) {
    if (SameSingle(AValue, FShadowRadius))
        return;
    FShadowRadius = AValue;
    NeedUpdateShadow();
}

void TZPLayer::SetContentMode(TZPContentMode AValue) {
    if (AValue == FContentMode)
        return;
    FContentMode = AValue;
    // Placement is recomputed in UpdateDrawContent, and Redraw also reruns any draw handler.
    Redraw();
}

void TZPLayer::SetContent(TZPImage* AValue) {
    if (AValue == FContent)
        return;
    FContent = AValue;
    // Dropping the content drops the cached shadow, so no stale shadow is reused when new content
    // arrives.
    if (!AValue)
        FShadowImage = nullptr;
    Redraw();
}

void TZPLayer::SetContentFilter(TZPFilter* AValue) {
    if (AValue == FContentFilter.get())
        return;
    // The layer takes ownership and frees the previous filter. Passing the current filter again is
    // a no-op, which keeps it from being freed.
    FContentFilter.reset(AValue);
    Redraw();
}

void TZPLayer::SetOnDrawLayer(const TDrawLayerEvent& AValue) {
    FOnDrawLayer = AValue;
    // Always redraws, so the new handler, or FContent when the handler is cleared, is used on the
    // next render.
    Redraw();
}

// ---- Geometry ---------------------------------------------------------------------------------

TZPMatrix3D TZPLayer::GetRotationTransform() const {
    const TZPMatrix3D X = CreateRotationMatrix(FXRotationAngle, ZPPoint3D(1, 0, 0));
    const TZPMatrix3D Y = CreateRotationMatrix(FYRotationAngle, ZPPoint3D(0, 1, 0));
    const TZPMatrix3D Z = CreateRotationMatrix(FRotationAngle, ZPPoint3D(0, 0, 1));
    // The product X·Y·Z of the three axis rotations. The order matters once more than one angle is
    // non-zero.
    return Multiply(Multiply(X, Y), Z);
}

TZPMatrix3D TZPLayer::GetAbsoluteTransform() const {
    // Shifts the anchor point to the origin, so the transform pivots on it. Anchor (0.5, 0.5) on a
    // 100×40 layer shifts by (-50, -20).
    TZPMatrix3D M =
        CreateTranslateMatrix(-FAnchorPoint.X * FSize.Width, -FAnchorPoint.Y * FSize.Height, 0);
    M = Multiply(M, FTransform);
    if (FParent)
        M = Multiply(M, FParent->FLayersTransform);
    M = Multiply(M, CreateTranslateMatrix(FPosition.X, FPosition.Y, 0));
    if (FParent)
        M = Multiply(M, FParent->GetAbsoluteTransform());
    return M;
}

bool TZPLayer::ContainsPoint(const TZPPoint& APoint) const {
    // The point is tested in the layer's local space by casting a ray through the inverse of its
    // absolute transform.
    const TZPMatrix3D A = GetAbsoluteTransform();
    const TZPMatrix3D I = InverseMatrix(A);
    TZPVector3D Start;
    TZPVector3D Direction;
    // Without perspective (m34 of 0), the ray runs straight down the z axis from far in front of
    // the layer.
    if (A.m34 == 0) {
        Start = Transform(ZPVector3D(APoint.X, APoint.Y, 65535, 1), I);
        Direction = Transform(ZPVector3D(0, 0, -1, 0), I);
    } else {
        // The eye sits over the parent's centre; a root under perspective has no parent, so its
        // own size stands in.
        const TZPSize Around = FParent ? FParent->FSize : FSize;
        Start = Transform(ZPVector3D(Around.Width / 2, Around.Height / 2, -65535, 1), I);
        const TZPVector3D Through = Transform(ZPVector3D(APoint.X, APoint.Y, 0, 1), I);
        Direction = Normalize(Subtract(Through, Start));
    }
    // W 0 marks a direction, which translation must not move.
    Direction.W = 0;
    TZPVector3D Hit;
    if (!RayCastPlaneIntersect(Start, Direction, ZPVector3D(0, 0, 0, 1), ZPVector3D(0, 0, 1, 0), Hit))
        return false;
    // The test is half-open. On a 100×50 layer, x 20 hits and x 100 misses.
    return Hit.X >= 0 && Hit.X < FSize.Width && Hit.Y >= 0 && Hit.Y < FSize.Height;
}

TZPLayer* TZPLayer::HitTest(const TZPPoint& APoint) {
    // Later children are tested first, so where direct children overlap the last one added
    // answers. Grandchildren are never returned.
    for (int I = FLayers->Count() - 1; I >= 0; --I)
        if (TZPLayer* Child = FLayers->Layers(I); Child->ContainsPoint(APoint))
            return Child;
    return ContainsPoint(APoint) ? this : nullptr;
}

// ---- Animation bookkeeping ----------------------------------------------------------------------

TZPAnimation* TZPLayer::AnimationForProperty(std::string_view AName) const {
    TZPAnimation* Animation = nullptr;
    // Returns null when no animation runs for the name.
    return FAnimations.TryGetValue(AName, Animation) ? Animation : nullptr;
}

void TZPLayer::AddAnimationForProperty(std::string_view AName, TZPAnimation* AAnimation) {
    // An entry left behind by an animation that never finished (no engine ran it) gives way.
    FAnimations.Remove(AName);
    FAnimations.Add(AName, AAnimation);
    AAnimation->Start();
}

void TZPLayer::RemoveAnimationForProperty(std::string_view AName, TZPAnimation*) {
    // Removal goes by name alone; the animation argument is not consulted.
    FAnimations.Remove(AName);
}

// ---- Drawing pipeline -------------------------------------------------------------------------

TZPImage* TZPLayer::GetOutputImage() {
    FOutputImage = nullptr;
    // The extent starts at the layer's bounds, and the content filter or the shadow may widen it
    // below.
    FOutputExtent = GetBounds();
    // A background colour is part of the shadow's input, so a background change with a colour
    // recasts the shadow.
    if (FNeedBackgroundUpdate && !IsNullColor(FBackgroundColor))
        FNeedUpdateShadow = true;
    // Drawing must come before the shadow, which is cast from the output the draw step leaves.
    UpdateDrawContent();
    UpdateShadow();
    // The flags are cleared only after both steps, since both of them read the flags.
    FNeedRedraw = false;
    FNeedBackgroundUpdate = false;
    FNeedUpdateShadow = false;
    return FOutputImage;
}

bool TZPLayer::DoDrawLayer() {
    // Without a handler, the drawn bitmap is released and the caller falls back to FContent.
    if (!FOnDrawLayer) {
        FDrawContent.reset();
        return false;
    }
    // Rounded as rtl::Round does, with halves going to even: a width of 100.5 gives a 100-pixel
    // bitmap.
    const int Width = int(rtl::Round(FSize.Width));
    const int Height = int(rtl::Round(FSize.Height));
    gdip::TGPBitmap Bitmap(Width, Height, gdip::PixelFormat32bppARGB);
    {
        // The graphics object is scoped so it is released before the bitmap is copied into the
        // image.
        gdip::TGPGraphics Graphics(&Bitmap);
        Graphics.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        Graphics.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
        FOnDrawLayer(&Graphics, ZPRect(0, 0, FSize.Width, FSize.Height));
    }
    if (!FDrawContent)
        FDrawContent = TZPImage::CreateEmpty();
    // FDrawContent is reused across redraws and only refilled.
    FDrawContent->InitWithGPBitmap(&Bitmap);
    return true;
}

TZPRect TZPLayer::PlaceContent(const TZPRect& AContent) const {
    const TZPRect B = GetBounds();
    TZPRect R = AContent;
    // Free space is negative when the content is larger than the bounds, and the content then
    // overhangs.
    const float FreeX = B.Width - R.Width;
    const float FreeY = B.Height - R.Height;
    switch (FContentMode) {
    case TZPContentMode::cmStretch:
        return B;
    case TZPContentMode::cmAspectFit:
        return AspectFitRect(AContent, B);
    case TZPContentMode::cmAspectFill:
        return AspectFillRect(AContent, B);
    case TZPContentMode::cmCenter:
        // Whole pixels, so a centred picture is not resampled; halves go to even.
        R.X = float(rtl::Round(FreeX / 2));
        R.Y = float(rtl::Round(FreeY / 2));
        break;
    // Modes set only the axes they name; every other axis keeps AContent's own origin.
    case TZPContentMode::cmTop:
        R.X = FreeX / 2;
        break;
    case TZPContentMode::cmBottom:
        R.Y = FreeY;
        R.X = FreeX / 2;
        break;
    case TZPContentMode::cmLeft:
        R.Y = FreeY / 2;
        break;
    case TZPContentMode::cmRight:
        R.Y = FreeY / 2;
        R.X = FreeX;
        break;
    case TZPContentMode::cmTopLeft:
        break;
    case TZPContentMode::cmTopRight:
        R.X = FreeX;
        break;
    case TZPContentMode::cmBottomLeft:
        R.Y = FreeY;
        break;
    case TZPContentMode::cmBottomRight:
        R.Y = FreeY;
        R.X = FreeX;
        break;
    }
    return R;
}

void TZPLayer::UpdateDrawContent() {
    if (FNeedRedraw) {
        // The draw handler's bitmap wins over FContent; the output source changes, so the shadow
        // must be recast.
        FOutputContent = DoDrawLayer() ? FDrawContent.get() : FContent;
        NeedUpdateShadow();
    }
    if (FOutputContent)
        FDrawContentExtent = PlaceContent(FOutputContent->GetExtent());
    // Content at the layer's own extent over no background composes to itself, texel for texel:
    // the full-size pass is skipped and the content is the output.
    const bool ContentIsOutput = FOutputContent && IsNullColor(FBackgroundColor) &&
                                 FDrawContentExtent == GetBounds() &&
                                 FOutputContent->GetExtent() == GetBounds();
    if (ContentIsOutput) {
        FOutputImage = FOutputContent;
        FComposeSkipped = true;
    } else if (FOutputContent || !IsNullColor(FBackgroundColor)) {
        // std::exchange reads and clears the skip flag in one step. After a skipped run the
        // filter's inputs may be stale, so they are set again.
        if (FNeedRedraw || FNeedBackgroundUpdate || std::exchange(FComposeSkipped, false)) {
            TZPFilter* Compose = FComposeFilter.get();
            Compose->SetValue("InputRect", GetBounds());
            if (FOutputContent) {
                Compose->SetValue("InputImageDest", FDrawContentExtent);
                // The image travels as a plain object value, the only form the filter value
                // accepts here.
                Compose->SetValue("InputImage", TZPValue(static_cast<rtl::TObject*>(FOutputContent)));
                // Passed as a float flag; GetOutputImage treats anything above 0 as present.
                Compose->SetValue("InputImageExists", 1.0f);
            } else {
                Compose->SetValue("InputImageExists", 0.0f);
                Compose->SetValue("InputImageDest", GetBounds());
            }
            Compose->SetValue("InputBackgroundColor", FBackgroundColor);
        }
        FOutputImage = FComposeFilter->GetOutputImage();
    } else if (FComposeFilter->GetOutputTarget()) {
        // Nothing left to compose: the target goes with the content it held, so an emptied layer
        // keeps no texture; content coming back makes a fresh one.
        FComposeFilter = rtl::MakeOwned<TZPLayerComposeFilter>();
    }
    if (FContentFilter) {
        // Set on every run, so the content filter renders again at every pre-render.
        FContentFilter->SetValue("InputImage", TZPValue(static_cast<rtl::TObject*>(FOutputImage)));
        FOutputImage = FContentFilter->GetOutputImage();
    }
    if (FOutputImage)
        FOutputExtent = FOutputImage->GetExtent();
}

void TZPLayer::UpdateShadow() {
    // A hidden shadow keeps FShadowImage cached, and the output stays unshadowed.
    if (!FShowShadow)
        return;
    // A shadow belongs to the output it was cast from: a layer that has lost its output shows no
    // shadow left over from an earlier run.
    if (!FOutputImage) {
        FShadowImage = nullptr;
        return;
    }
    // Recasts on any change to the output or the shadow, or when nothing is cached yet.
    if (FNeedUpdateShadow || FNeedRedraw || FNeedBackgroundUpdate || !FShadowImage) {
        // The output at its own extent: transparent parts cast nothing, so the shadow follows the
        // placed content without borrowing its rectangle.
        FShadow->SetValue("InputImage", TZPValue(static_cast<rtl::TObject*>(FOutputImage)));
        FShadow->SetValue("InputRadius", FShadowRadius);
        FShadow->SetValue("InputColor", FShadowColor);
        FShadow->SetValue("InputOffset", FShadowOffset);
        FShadowImage = FShadow->GetOutputImage();
    }
    if (FShadowImage) {
        // The shadow filter's output replaces the layer's output; when the filter yields nothing,
        // the plain output stays.
        FOutputImage = FShadowImage;
        FOutputExtent = FShadowImage->GetExtent();
    }
}

// ---- Oval layer -------------------------------------------------------------------------------

RTL_DESCRIBE(TZPOvalLayer, B) {}

TZPOvalLayer::TZPOvalLayer()
    : FBrush(std::make_unique<gdip::TGPSolidBrush>(0xFFFFFFFF)), FPen(std::make_unique<gdip::TGPPen>(0xFF000000, 1)) {
    SetOnDrawLayer(TDrawLayerEvent::Make<&TZPOvalLayer::DrawLayer>(this));
}

TZPOvalLayer::~TZPOvalLayer() = default;

void TZPOvalLayer::SetBrush(gdip::TGPBrush* AValue) {
    // The layer takes ownership and frees the old one. Null is allowed and skips that step when
    // drawing. There is no Redraw: the change shows on the next one.
    if (AValue != FBrush.get())
        FBrush.reset(AValue);
}

void TZPOvalLayer::SetPen(gdip::TGPPen* AValue) {
    if (AValue != FPen.get())
        FPen.reset(AValue);
}

void TZPOvalLayer::DrawLayer(gdip::TGPGraphics* AGraphics, const TZPRect& ARect) {
    // Insets by half the pen width so the stroke stays inside the bitmap. A 100×50 rectangle with
    // a 4-pixel pen gives the ellipse (2, 2, 96, 46).
    const float Inset = FPen ? FPen->GetWidth() / 2 : 0;
    const TZPRect R = InflateRect(ARect, -Inset, -Inset);
    const gdip::TGPRectF Ellipse{R.X, R.Y, R.Width, R.Height};
    if (FBrush)
        AGraphics->FillEllipse(FBrush.get(), Ellipse);
    if (FPen)
        AGraphics->DrawEllipse(FPen.get(), Ellipse);
}

// ---- Implicit animations ----------------------------------------------------------------------

RTL_DESCRIBE(TZPLayerValueTween, B) {}

TZPLayerValueTween::TZPLayerValueTween(TZPLayer* ALayer, std::string APropertyName, const TZPValue& AToValue)
    : TZPValueTween(ALayer, std::move(APropertyName), AToValue) {}

TZPLayerValueTween* TZPLayerValueTween::CreateForLayer(TZPLayer* ALayer, std::string_view APropertyName,
                                                       const TZPValue& AToValue, bool ARedrawAtEnd) {
    // Stopping the running tween first means a new one starts from the current value;
    // AddAnimationForProperty then drops its entry.
    if (TZPAnimation* Running = ALayer->AnimationForProperty(APropertyName))
        Running->Stop();
    auto* Animation = new TZPLayerValueTween(ALayer, std::string(APropertyName), AToValue);
    Animation->FRedrawAtEnd = ARedrawAtEnd;
    // The duration is read when the tween is created, from whatever transaction is current then.
    Animation->SetDuration(TZPTransaction::Current()->Duration);
    ALayer->AddAnimationForProperty(APropertyName, Animation);
    return Animation;
}

void TZPLayerValueTween::DoProcess(double NormalizedTime) {
    // The disabled transaction makes each written value go straight to the field; otherwise every
    // step would spawn another tween. The scope guard pops it even if the step throws.
    TZPTransaction::BeginUpdate(false);
    rtl::TScopeExit Pop([] { TZPTransaction::EndUpdate(); });
    inherited::DoProcess(NormalizedTime);
}

void TZPLayerValueTween::DoFinish() {
    inherited::DoFinish();
    // Only a layer target holds an entry to remove, and only then is the final Redraw (asked for
    // by SetSize) issued.
    if (auto* Layer = dynamic_cast<TZPLayer*>(GetTarget())) {
        Layer->RemoveAnimationByValue(this);
        if (FRedrawAtEnd)
            Layer->Redraw();
    }
}

// ---- Compose filter -----------------------------------------------------------------------------

RTL_DESCRIBE(TZPLayerComposeFilter, B) {
    // These names must match the SetValue strings in UpdateDrawContent.
    B.Published("InputImage", &TZPLayerComposeFilter::InputImage, &TZPLayerComposeFilter::InputImage)
        .Published("InputRect", &TZPLayerComposeFilter::InputRect, &TZPLayerComposeFilter::InputRect)
        .Published("InputImageDest", &TZPLayerComposeFilter::InputImageDest,
                   &TZPLayerComposeFilter::InputImageDest)
        .Published("InputBackgroundColor", &TZPLayerComposeFilter::InputBackgroundColor,
                   &TZPLayerComposeFilter::InputBackgroundColor)
        .Published("InputImageExists", &TZPLayerComposeFilter::InputImageExists,
                   &TZPLayerComposeFilter::InputImageExists);
}

TZPLayerComposeFilter::TZPLayerComposeFilter() {
    // The shader is built once per kernel name and shared afterwards. Its 48-byte pixel buffer
    // holds the flag at offset 0 (4 bytes used of its 16-byte register), the rectangle at 16 and
    // the colour at 32, each 16 bytes.
    FKernel = CachedKernel("TZPLayerComposeFilter", [] {
        auto Shader = TDXShader::CreateEmbedded("PassThrough.vert", "LayerCompose.frag", ZPVertexLayout);
        Shader->DefineBuffer(ptPixel, 48);
        Shader->DefineVariable(ptPixel, "InputImageExists", 0, 4);
        Shader->DefineVariable(ptPixel, "InputBackgroudRect", 16, 16);
        Shader->DefineVariable(ptPixel, "InputBackgroundColor", 32, 16);
        return rtl::Owned<TZPProgram>(Shader.release());
    });
}

void TZPLayerComposeFilter::Defaults() {
    // The filter starts with the stub image rather than null as its input.
    InputImage = GetStubImage();
}

TZPImage* TZPLayerComposeFilter::GetOutputImage() {
    const TZPKernelOptions Options = KernelOptions(InputRect, LocalRect(InputRect));
    // The normal path binds the image. A flag of 0 also takes this path, since no division is
    // made.
    if (HasArea(InputImageDest) || !(InputImageExists > 0))
        return Apply(FKernel, Options, {"InputImage", "InputBackgroundColor", "InputImageExists"});
    // Content placed nowhere (no area, or not a number) would divide by zero: the background
    // alone is composed, and no texture is bound.
    TZPKernelOptions BackgroundOnly = Options;
    // The callback forces the shader's flag to 0 when the kernel activates, whatever
    // InputImageExists holds. For example, a width of 0 with a flag of 1 composes the background
    // alone.
    BackgroundOnly.Callback = TIFCallbackProc::Make<&TZPLayerComposeFilter::ClearImageExists>(this);
    return Apply(FKernel, BackgroundOnly, {"InputBackgroundColor"});
}

void TZPLayerComposeFilter::ClearImageExists(TZPProgram* AKernel, TZPKernelAction AAction) {
    if (AAction == kaActivate && AKernel)
        AKernel->SetValue("InputImageExists", 0.0f);
}

void TZPLayerComposeFilter::Render(TZPProgram*, const TZPKernelOptions& AOptions) {
    TDXRenderTexture* Target = GetOutputTarget();
    if (!Target)
        return;
    const TZPRect& R = InputRect;
    const TZPRect& D = InputImageDest;
    // The quad always covers the whole output; only its texture coordinates change.
    const TZPRect Whole = LocalRect(AOptions.OutputExtent);
    if (!HasArea(D)) {
        Target->GetRender()->TexRect(Whole, ZPRect(0, 0, 1, 1));
        return;
    }
    Target->GetRender()->TexRect(
        Whole, ZPRect((R.X - D.X) / D.Width, (R.Y - D.Y) / D.Height, R.Width / D.Width, R.Height / D.Height));
}

} // namespace zephra
