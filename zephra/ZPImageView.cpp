// zephra/ZPImageView.cpp
// The image view: loading the picture or collection item into the image layer, the background,
// and the setters that animate at run time.
#include "zephra/ZPImageView.h"

#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "zephra/ZPFilterGenerator.h"

#if ZEPHRA_IMAGE_COLLECTIONS
#include "platform/vcl/ImageCollection.h"
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zephra {

namespace {

// Runs ABody with layer changes applied at once.
template <class F> void WithoutAnimation(F ABody) {
    // The guard ends the update even when ABody raises, so every BeginUpdate is matched by an
    // EndUpdate and later layer changes are not left without animation by a stray open update.
    TZPTransaction::BeginUpdate(false);
    rtl::TScopeExit Pop([] { TZPTransaction::EndUpdate(); });
    ABody();
}

void InitializeUnit() {
    rtl::RegisterClasses({TZPImageView::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TZPImageView::StaticClassInfo());
}

// The registration names ZPLayerView as the unit this one depends on, and pairs registering the
// view's class with unregistering it.
const rtl::TUnitRegistration Registration("ZPImageView", {"ZPLayerView"}, InitializeUnit, FinalizeUnit);

} // namespace

// Forms reach the view by class name only.
RTL_KEEP_UNIT;

// Clears only the alpha byte, which is the fourth byte of each 4-byte pixel, in every row of a
// 32-bit bitmap; null and other pixel formats are left untouched. Pixels the collection then
// leaves undrawn stay fully transparent.
void InitAlpha(vcl::TBitmap* ABitmap) {
    if (!ABitmap || ABitmap->GetPixelFormat() != vcl::pf32bit)
        return;
    for (int Y = 0; Y < ABitmap->GetHeight(); ++Y) {
        auto* Row = static_cast<uint8_t*>(ABitmap->ScanLine(Y));
        for (int X = 0; X < ABitmap->GetWidth(); ++X)
            Row[X * 4 + 3] = 0;
    }
}

RTL_DESCRIBE(TZPImageView, B) {
    // The picture is set in code only: form resources carry no picture data the reader could take.
    B.Public("Picture", &TZPImageView::GetPicture, &TZPImageView::SetPicture)
        .Public("ImageLayer", &TZPImageView::GetImageLayer, nullptr)
        .Published("BackgroundMode", &TZPImageView::GetBackgroundMode, &TZPImageView::SetBackgroundMode)
        .Published("Animatable", &TZPImageView::GetAnimatable, &TZPImageView::SetAnimatable)
        .Published("Scale", &TZPImageView::GetScale, &TZPImageView::SetScale)
#if ZEPHRA_IMAGE_COLLECTIONS
        .Published("ImageCollectionScaled", &TZPImageView::GetImageCollectionScaled,
                   &TZPImageView::SetImageCollectionScaled)
        .Published("ImageCollection", &TZPImageView::GetImageCollection, &TZPImageView::SetImageCollection)
        .Published("ImageCollecitonWidth", &TZPImageView::GetImageCollecitonWidth,
                   &TZPImageView::SetImageCollecitonWidth)
        .Published("ImageCollecitonHeight", &TZPImageView::GetImageCollecitonHeight,
                   &TZPImageView::SetImageCollecitonHeight)
        .Published("ImageIndex", &TZPImageView::GetImageIndex, &TZPImageView::SetImageIndex)
        .Published("ImageCollecitonProportional", &TZPImageView::GetImageCollecitonProportional,
                   &TZPImageView::SetImageCollecitonProportional)
#endif
        .Published("ContentMode", &TZPImageView::GetContentMode, &TZPImageView::SetContentMode)
        .Published("ContentFilter", &TZPImageView::GetContentFilter, &TZPImageView::SetContentFilter)
        .Published("RotationAngle", &TZPImageView::GetRotationAngle, &TZPImageView::SetRotationAngle)
        .Published("XRotationAngle", &TZPImageView::GetXRotationAngle, &TZPImageView::SetXRotationAngle)
        .Published("YRotationAngle", &TZPImageView::GetYRotationAngle, &TZPImageView::SetYRotationAngle)
        .Published("Opacity", &TZPImageView::GetOpacity, &TZPImageView::SetOpacity)
        .Published("ShadowColor", &TZPImageView::GetShadowColor, &TZPImageView::SetShadowColor)
        .Published("ShadowRadius", &TZPImageView::GetShadowRadius, &TZPImageView::SetShadowRadius)
        .Published("ShadowOffset", &TZPImageView::GetShadowOffset, &TZPImageView::SetShadowOffset)
        .Published("ShowShadow", &TZPImageView::GetShowShadow, &TZPImageView::SetShowShadow);
    PublishLayerViewProperties(B);
}

// The layer tree is root, then FImageOwner, then FImageLayer. The owner carries the scale
// transform, the image layer carries rotation, opacity and the image content, and the root carries
// the perspective sublayer transform and the background filter.
TZPImageView::TZPImageView(rtl::TComponent* AOwner)
    : TZPCustomLayerView(AOwner), FPicture(rtl::MakeOwned<vcl::TPicture>()), FImage(TZPImage::CreateEmpty()) {
    FPicture->OnChange = rtl::TNotifyEvent::Make<&TZPImageView::DoChange>(this);
    TZPLayer* Root = GetLayer();
    Root->SetLayersTransform(CreatePerspectiveMatrix(1000));
    // Each raw pointer is taken before release hands the layer to its parent. The 500 by 500 sizes
    // are replaced by DoLayout, and the whole tree is built without animation.
    WithoutAnimation([&] {
        auto Layer = rtl::MakeOwned<TZPLayer>();
        Layer->SetSize(ZPSize(500, 500));
        auto Owner = rtl::MakeOwned<TZPLayer>();
        Owner->SetSize(ZPSize(500, 500));
        FImageLayer = Layer.get();
        Owner->Add(Layer.release());
        FImageOwner = Owner.get();
        UpdateBackgroundMode();
        Root->Add(Owner.release());
    });
}

// OnChange is cleared first so that freeing the picture cannot reach DoChange on a view that is
// part way through destruction.
TZPImageView::~TZPImageView() {
    FPicture->OnChange = nullptr;
    FreeImage();
    FPicture.reset();
}

void TZPImageView::FreeImage() {
    // The layer must never point at a freed image, even when what follows raises.
    if (FImageLayer)
        FImageLayer->SetContent(nullptr);
    FImage.reset();
}

// Designing and loading never animate, whatever Animatable holds.
bool TZPImageView::IsAnimatable() const {
    const rtl::TComponentState State = GetComponentState();
    if (State.Contains(rtl::csDesigning) || State.Contains(rtl::csLoading))
        return false;
    return FAnimatable;
}

template <class F> void TZPImageView::Animated(F ASet) {
    if (IsAnimatable())
        ASet();
    else
        WithoutAnimation(ASet);
}

// DoChange does nothing while csLoading is set, so the image is first loaded here, once every
// streamed property is in place.
void TZPImageView::Loaded() {
    inherited::Loaded();
    DoChange(this);
}

#if ZEPHRA_IMAGE_COLLECTIONS
// Returns false when there is no collection or the index is not available, so DoChange falls back
// to the picture. The item is drawn into a W by H 32-bit DIB.
bool TZPImageView::LoadCollectionItem() {
    if (!FImageCollection || !FImageCollection->IsIndexAvailable(FImageIndex))
        return false;
    const int W = FImageCollectionWidth, H = FImageCollectionHeight;
    vcl::TBitmap Bitmap;
    Bitmap.SetPixelFormat(vcl::pf32bit);
    Bitmap.SetHandleType(vcl::bmDIB);
    Bitmap.SetSize(W, H);
    InitAlpha(&Bitmap);
    FImageCollection->Draw(Bitmap.GetCanvas(), vcl::Rect(0, 0, W, H), FImageIndex, FImageCollectionProportional);
    // The collection draws premultiplied: the rows go up as they are, not as straight alpha.
    std::vector<uint8_t> Bits(size_t(W) * size_t(H) * 4);
    // Rows are copied one ScanLine at a time into a tightly packed buffer of W*4 bytes each. For
    // example, 16 by 16 gives 64-byte rows and 1024 bytes in all, the layout InitWithBits reads.
    for (int Y = 0; Y < H; ++Y)
        std::memcpy(Bits.data() + size_t(Y) * size_t(W) * 4, Bitmap.ScanLine(Y), size_t(W) * 4);
    if (!FImage)
        FImage = TZPImage::CreateEmpty();
    FImage->InitWithBits(Bits.data(), pfBGRA, W, H);
    return true;
}
#endif

// A collection item wins over the picture. An empty or missing graphic frees the image, and the
// layer then gets null content.
void TZPImageView::DoChange(rtl::TObject*) {
    // A view being destroyed may still hear of its collection going; the kit may be shut down.
    const rtl::TComponentState State = GetComponentState();
    if (State.Contains(rtl::csLoading) || State.Contains(rtl::csDestroying))
        return;
    bool Shown = false;
#if ZEPHRA_IMAGE_COLLECTIONS
    Shown = LoadCollectionItem();
#endif
    if (!Shown) {
        vcl::TGraphic* Graphic = FPicture->GetGraphic();
        if (Graphic && !Graphic->GetEmpty()) {
            if (!FImage)
                FImage = TZPImage::CreateEmpty();
            FImage->InitWithGraphic(Graphic);
        } else {
            FreeImage();
        }
    }
    // Layout runs before the content is set, so the layers already have the view's size when the
    // image is attached.
    DoLayout();
    FImageLayer->SetContent(FImage.get());
    FImageLayer->Redraw();
}

// Returns after the inherited layout while the layers are not built yet. Otherwise both layers
// take the view's size and are placed at its centre; a 200 by 100 view gives position (100, 50).
void TZPImageView::DoLayout() {
    inherited::DoLayout();
    if (!FImageOwner)
        return;
    const float W = float(GetWidth()), H = float(GetHeight());
    WithoutAnimation([&] {
        FImageOwner->SetSize(ZPSize(W, H));
        FImageOwner->SetPosition(ZPPoint(W / 2, H / 2));
        FImageLayer->SetPosition(ZPPoint(W / 2, H / 2));
        FImageLayer->SetSize(ZPSize(W, H));
    });
    // The background is rebuilt so the checkerboard rectangle follows the new size.
    UpdateBackgroundMode();
}

// Solid colour removes the root's content filter. Any other mode builds a new checkerboard filter
// on every call, covering the view's bounds with squares of width 10, and hands its ownership to
// the root layer.
void TZPImageView::UpdateBackgroundMode() {
    WithoutAnimation([&] {
        if (FBackgroundMode == TZPBackgroundMode::bmSolidColor) {
            GetLayer()->SetContentFilter(nullptr);
            return;
        }
        rtl::Owned<TZPFilter> Filter = TZPFilter::CreateWithName("CheckerboardGenerator");
        Filter->SetValue("InputRect", ZPRect(0, 0, float(GetWidth()), float(GetHeight())));
        Filter->SetValue("InputColor2", ChessSilver);
        Filter->SetValue("InputWidth", 10.0f);
        GetLayer()->SetContentFilter(Filter.release());
    });
}

void TZPImageView::SetBackgroundMode(TZPBackgroundMode AValue) {
    if (AValue == FBackgroundMode)
        return;
    FBackgroundMode = AValue;
    UpdateBackgroundMode();
    Invalidate();
}

// Animated applies the change through an animation only when IsAnimatable, and applies it at once
// otherwise.
void TZPImageView::SetRotationAngle(float AValue) {
    Animated([&] { FImageLayer->SetRotationAngle(AValue); });
}

void TZPImageView::SetXRotationAngle(float AValue) {
    Animated([&] { FImageLayer->SetXRotationAngle(AValue); });
}

void TZPImageView::SetYRotationAngle(float AValue) {
    Animated([&] { FImageLayer->SetYRotationAngle(AValue); });
}

void TZPImageView::SetOpacity(float AValue) {
    Animated([&] { FImageLayer->SetOpacity(AValue); });
}

// NaN and an unchanged value are ignored. Other values are clamped to [0.1, 10], so 25 becomes 10
// and 0 becomes 0.1. The scale is uniform and applied to the owner layer, so the image layer's
// rotations happen inside the scaled space.
void TZPImageView::SetScale(float AValue) {
    if (std::isnan(AValue) || rtl::SameValue(AValue, FScale))
        return;
    FScale = std::clamp(AValue, 0.1f, 10.0f);
    Animated([&] { FImageOwner->SetTransform(CreateScaleMatrix(FScale, FScale, FScale)); });
}

// The copy goes into FPicture, whose OnChange handler is DoChange.
void TZPImageView::SetPicture(vcl::TPicture* AValue) {
    FPicture->Assign(AValue);
}

#if ZEPHRA_IMAGE_COLLECTIONS
// The image is reloaded only when ReplaceReference reports a change.
void TZPImageView::SetImageCollection(vcl::TCustomImageCollection* AValue) {
    if (ReplaceReference(FImageCollection, AValue))
        DoChange(this);
}

// Non-positive sizes are ignored, which keeps the bitmap LoadCollectionItem draws into at least 1
// by 1.
void TZPImageView::SetImageCollecitonWidth(int AValue) {
    if (AValue <= 0 || AValue == FImageCollectionWidth)
        return;
    FImageCollectionWidth = AValue;
    DoChange(this);
}

void TZPImageView::SetImageCollecitonHeight(int AValue) {
    if (AValue <= 0 || AValue == FImageCollectionHeight)
        return;
    FImageCollectionHeight = AValue;
    DoChange(this);
}

// Any index is accepted; an index the collection does not have makes DoChange fall back to the
// picture.
void TZPImageView::SetImageIndex(int AValue) {
    if (AValue == FImageIndex)
        return;
    FImageIndex = AValue;
    DoChange(this);
}

void TZPImageView::SetImageCollecitonProportional(bool AValue) {
    if (AValue == FImageCollectionProportional)
        return;
    FImageCollectionProportional = AValue;
    DoChange(this);
}
#endif

// The reference is cleared before the reload, so DoChange never draws from the collection being
// removed.
void TZPImageView::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
#if ZEPHRA_IMAGE_COLLECTIONS
    if (AOperation == rtl::opRemove && AComponent && AComponent == FImageCollection) {
        FImageCollection = nullptr;
        DoChange(this);
    }
#endif
}

// For a DPI change from 96 to 144 (AM 144, AD 96), a 32 by 32 item becomes 48 by 48. std::max
// keeps each side at least 1. The item sizes change before the inherited scaling, and the image is
// reloaded and the shadow radius scaled by the same ratio afterwards, but only when a collection
// is assigned.
void TZPImageView::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    // MulDiv by a zero divisor gives -1, and a zero multiplier would empty the items: neither is a
    // scale change items can follow.
    const bool Scaling = AM > 0 && AD > 0;
#if ZEPHRA_IMAGE_COLLECTIONS
    const bool ScaleItems = FImageCollectionScaled && Scaling;
    if (ScaleItems) {
        FImageCollectionWidth = std::max(1, rtl::MulDiv(FImageCollectionWidth, AM, AD));
        FImageCollectionHeight = std::max(1, rtl::MulDiv(FImageCollectionHeight, AM, AD));
    }
#endif
    inherited::ChangeScale(AM, AD, AIsDpiChange);
#if ZEPHRA_IMAGE_COLLECTIONS
    if (FImageCollection && ScaleItems) {
        DoChange(this);
        SetShadowRadius(GetShadowRadius() * float(AM) / float(AD));
    }
#else
    (void)Scaling;
#endif
}

// The result is a premultiplied 32-bit DIB the size of the view, rendered from FImageLayer alone,
// without the root's background. The caller owns it.
std::unique_ptr<vcl::TBitmap> TZPImageView::GrabToBitmap() {
    auto Bitmap = std::make_unique<vcl::TBitmap>();
    Bitmap->SetPixelFormat(vcl::pf32bit);
    Bitmap->SetHandleType(vcl::bmDIB);
    Bitmap->SetAlphaFormat(vcl::afPremultiplied);
    Bitmap->SetSize(GetWidth(), GetHeight());
    RenderToBitmap(Bitmap.get(), FImageLayer);
    return Bitmap;
}

// The intermediate bitmap is freed on return; only the PNG is handed to the caller.
std::unique_ptr<vcl::TPngImage> TZPImageView::GrabToPngImage() {
    const std::unique_ptr<vcl::TBitmap> Bitmap = GrabToBitmap();
    auto Png = std::make_unique<vcl::TPngImage>();
    CopyPngFromBitmap(Bitmap.get(), Png.get());
    return Png;
}

} // namespace zephra
