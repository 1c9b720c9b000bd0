// zephra/ZPImageView.h
// The palette view that shows one picture (or one image-collection item) on an image layer, over
// a solid or checkerboard background, with zoom, rotations, filter and shadow.
#pragma once
#include "platform/vcl/Graphics.h"
#include "platform/vcl/PngImage.h"
#include "zephra/ZPLayerView.h"

#include <memory>

// Package builds for hosts without image collections leave the collection members out.
#ifndef ZEPHRA_IMAGE_COLLECTIONS
#define ZEPHRA_IMAGE_COLLECTIONS 1
#endif

#if ZEPHRA_IMAGE_COLLECTIONS
namespace vcl {
class TCustomImageCollection;
}
#endif

namespace zephra {

enum class TZPBackgroundMode : uint8_t { bmSolidColor, bmCheckerboard };
RTL_ENUM(TZPBackgroundMode, bmSolidColor, bmCheckerboard)

// Every pixel's alpha byte set to 0 on a 32-bit bitmap; other bitmaps are left alone.
void InitAlpha(vcl::TBitmap* ABitmap);

// Shows a picture (or an image collection's image) on a layer over a solid or checkerboard
// background: scaled by ContentMode, rotated in 3D, faded and shadowed. The picture is the input of
// ContentFilter when one is set, and the view shows the filter's output. A library of its own:
// link Zephra::zephra_imageview.
class TZPImageView : public TZPCustomLayerView {
    RTL_CLASS(TZPImageView, TZPCustomLayerView)
public:
    explicit TZPImageView(rtl::TComponent* AOwner);
    ~TZPImageView() override;

    vcl::TPicture* GetPicture() const { return FPicture.get(); }
    // Copies AValue; the picture's change then reloads the image.
    void SetPicture(vcl::TPicture* AValue);
    // The layer the picture is shown on; the view's.
    TZPLayer* GetImageLayer() const { return FImageLayer; }
    // What is shown; null when there is nothing to show.
    TZPImage* GetImage() const { return FImage.get(); }

    TZPBackgroundMode GetBackgroundMode() const { return FBackgroundMode; }
    void SetBackgroundMode(TZPBackgroundMode AValue);
    bool GetAnimatable() const { return FAnimatable; }
    void SetAnimatable(bool AValue) { FAnimatable = AValue; }
    float GetScale() const { return FScale; }
    // Kept within 0.1..10; NaN is ignored. Animates at run time like the angles.
    void SetScale(float AValue);

#if ZEPHRA_IMAGE_COLLECTIONS
    bool GetImageCollectionScaled() const { return FImageCollectionScaled; }
    void SetImageCollectionScaled(bool AValue) { FImageCollectionScaled = AValue; }
    vcl::TCustomImageCollection* GetImageCollection() const { return FImageCollection; }
    void SetImageCollection(vcl::TCustomImageCollection* AValue);
    // The property names carry their historic spelling; forms store them so.
    int GetImageCollecitonWidth() const { return FImageCollectionWidth; }
    void SetImageCollecitonWidth(int AValue);  // only values > 0
    int GetImageCollecitonHeight() const { return FImageCollectionHeight; }
    void SetImageCollecitonHeight(int AValue); // only values > 0
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    bool GetImageCollecitonProportional() const { return FImageCollectionProportional; }
    void SetImageCollecitonProportional(bool AValue);
#endif

    // Forwarded to the image layer.
    TZPContentMode GetContentMode() const { return FImageLayer->GetContentMode(); }
    void SetContentMode(TZPContentMode AValue) { FImageLayer->SetContentMode(AValue); }
    TZPFilter* GetContentFilter() const { return FImageLayer->GetContentFilter(); }
    // The image layer takes AValue and frees the previous filter.
    void SetContentFilter(TZPFilter* AValue) { FImageLayer->SetContentFilter(AValue); }
    float GetRotationAngle() const { return FImageLayer->GetRotationAngle(); }
    void SetRotationAngle(float AValue);
    float GetXRotationAngle() const { return FImageLayer->GetXRotationAngle(); }
    void SetXRotationAngle(float AValue);
    float GetYRotationAngle() const { return FImageLayer->GetYRotationAngle(); }
    void SetYRotationAngle(float AValue);
    float GetOpacity() const { return FImageLayer->GetOpacity(); }
    void SetOpacity(float AValue);
    const TZPColorF& GetShadowColor() const { return FImageLayer->GetShadowColor(); }
    void SetShadowColor(const TZPColorF& AValue) { FImageLayer->SetShadowColor(AValue); }
    float GetShadowRadius() const { return FImageLayer->GetShadowRadius(); }
    void SetShadowRadius(float AValue) { FImageLayer->SetShadowRadius(AValue); }
    const TZPPoint& GetShadowOffset() const { return FImageLayer->GetShadowOffset(); }
    void SetShadowOffset(const TZPPoint& AValue) { FImageLayer->SetShadowOffset(AValue); }
    bool GetShowShadow() const { return FImageLayer->GetShowShadow(); }
    void SetShowShadow(bool AValue) { FImageLayer->SetShowShadow(AValue); }

    // The image layer with its shadow, without the background, on a transparent bitmap of the
    // view's size (premultiplied 32-bit).
    std::unique_ptr<vcl::TBitmap> GrabToBitmap();
    // The same as a PNG image with straight alpha.
    std::unique_ptr<vcl::TPngImage> GrabToPngImage();

    // Reloads the image from the collection item or the picture and shows it. Nothing while the
    // view is loading or being destroyed.
    void DoChange(rtl::TObject* Sender);

protected:
    void Loaded() override;
    void DoLayout() override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    // False while designing or loading: changes then show at once instead of animating.
    bool IsAnimatable() const;

private:
    void UpdateBackgroundMode();
    // Runs ASet inside a disabled transaction unless the view animates.
    template <class F> void Animated(F ASet);
#if ZEPHRA_IMAGE_COLLECTIONS
    bool LoadCollectionItem();
#endif
    void FreeImage();

    rtl::Owned<vcl::TPicture> FPicture;
    rtl::Owned<TZPImage> FImage;
    TZPLayer* FImageOwner = nullptr; // in the root's tree
    TZPLayer* FImageLayer = nullptr; // in the owner's tree
    TZPBackgroundMode FBackgroundMode = TZPBackgroundMode::bmSolidColor;
    bool FAnimatable = true;
    float FScale = 1;
#if ZEPHRA_IMAGE_COLLECTIONS
    bool FImageCollectionScaled = true;
    vcl::TCustomImageCollection* FImageCollection = nullptr;
    int FImageCollectionWidth = 200;
    int FImageCollectionHeight = 200;
    int FImageIndex = -1;
    bool FImageCollectionProportional = true;
#endif
};

} // namespace zephra
