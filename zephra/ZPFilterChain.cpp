// zephra/ZPFilterChain.cpp
// The glow and shadow filters, wired from blur, monochrome, crop and compositing filters.
#include "zephra/ZPFilterChain.h"

#include "platform/rtl/Units.h"

namespace zephra {

namespace {

// Registers the four filter classes and their names; TZPShadowMonochromeFilter is described below
// but not registered here.
void InitializeUnit() {
    rtl::RegisterClasses({TZPGlowFilter::StaticClassInfo(), TZPGlowClampFilter::StaticClassInfo(),
                          TZPShadowFilter::StaticClassInfo(), TZPShadowClampFilter::StaticClassInfo()});
    TZPFilter::RegisterFilter<TZPGlowFilter>("Glow");
    TZPFilter::RegisterFilter<TZPGlowClampFilter>("GlowClamp");
    TZPFilter::RegisterFilter<TZPShadowFilter>("Shadow");
    TZPFilter::RegisterFilter<TZPShadowClampFilter>("ShadowClamp");
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TZPGlowFilter::StaticClassInfo(), TZPGlowClampFilter::StaticClassInfo(),
                            TZPShadowFilter::StaticClassInfo(), TZPShadowClampFilter::StaticClassInfo()});
}

// Depends on the three units whose filters the glow and shadow graphs are built from.
const rtl::TUnitRegistration Registration("ZPFilterChain",
                                          {"ZPFilterCore", "ZPFilterColorEffect", "ZPFilterComposite"},
                                          InitializeUnit, FinalizeUnit);

// The blur of the input through the writers, and the monochrome filter colouring it.
void FeedSilhouette(TZPGaussianBlurFilter* ABlur, TZPColorMonochromeFilter* AMonochrome, TZPImage* AImage,
                    float ARadius, const TZPColorF& AColor, float AIntensity) {
    ABlur->SetInputImage(AImage);
    ABlur->SetInputRadius(ARadius);
    // The blur's output is taken only after its image and radius are set, so the monochrome filter
    // is fed the blur of the current inputs.
    AMonochrome->SetInputImage(ABlur->GetOutputImage());
    AMonochrome->SetInputColor(AColor);
    AMonochrome->SetInputIntensity(AIntensity);
}

// The clamp blur is held through the base type, so the graphs call either blur the same way.
rtl::Owned<TZPGaussianBlurFilter> MakeBlur(bool AClamp) {
    if (AClamp)
        return rtl::MakeOwned<TZPGaussianBlurClampFilter>();
    return rtl::MakeOwned<TZPGaussianBlurFilter>();
}

} // namespace

// Programs reach the unit by name only (filters by registered name, views from forms).
RTL_KEEP_UNIT;

// An empty description: this subclass publishes nothing of its own.
RTL_DESCRIBE(TZPShadowMonochromeFilter, B) {}

// ---- Glow -------------------------------------------------------------------------------------

RTL_DESCRIBE(TZPGlowFilter, B) {
    B.Published("InputImage", &TZPGlowFilter::GetInputImage, &TZPGlowFilter::SetInputImage)
        .Published("InputRadius", &TZPGlowFilter::GetInputRadius, &TZPGlowFilter::SetInputRadius)
        .Published("InputColor", &TZPGlowFilter::GetInputColor, &TZPGlowFilter::SetInputColor)
        .Published("InputIntensity", &TZPGlowFilter::GetInputIntensity, &TZPGlowFilter::SetInputIntensity);
}

// In clamp mode FCrop stays null; only TZPGlowClampFilter passes true, and its GetOutputImage
// never touches FCrop.
TZPGlowFilter::TZPGlowFilter(bool AClamp)
    : FBlur(MakeBlur(AClamp)), FCrop(AClamp ? nullptr : rtl::MakeOwned<TZPCropFilter>()),
      FMonochrome(rtl::MakeOwned<TZPColorMonochromeFilter>()),
      FBlend(rtl::MakeOwned<TZPSourceOverCompositingFilter>()) {}

// Frees the sub-filters in the body, in reverse order of construction, while the TZPFilter base
// part still exists.
TZPGlowFilter::~TZPGlowFilter() {
    FBlend.reset();
    FMonochrome.reset();
    FCrop.reset();
    FBlur.reset();
}

// A red silhouette blurred by 5 at intensity 2, behind the stub image.
void TZPGlowFilter::Defaults() {
    FInputImage = GetStubImage();
    FInputRadius = 5;
    FInputColor = Red;
    FInputIntensity = 2;
}

// The base is notified first, then each sub-filter that exists, so the clamp variant's null crop
// is skipped.
void TZPGlowFilter::ValueChanged() {
    inherited::ValueChanged();
    for (TZPFilter* Sub : {static_cast<TZPFilter*>(FBlur.get()), static_cast<TZPFilter*>(FCrop.get()),
                           static_cast<TZPFilter*>(FMonochrome.get()), static_cast<TZPFilter*>(FBlend.get())})
        if (Sub)
            ValueChangedOf(Sub);
}

void TZPGlowFilter::WireSilhouette() {
    FeedSilhouette(FBlur.get(), FMonochrome.get(), FInputImage, FInputRadius, FInputColor, FInputIntensity);
}

// The input is cropped to the extent of the blur's output, then laid by source-over on the
// coloured silhouette, so both layers are framed alike.
TZPImage* TZPGlowFilter::GetOutputImage() {
    WireSilhouette();
    FCrop->SetInputImage(FInputImage);
    FCrop->SetInputRect(ExtentOf(FBlur->GetOutputImage()));
    FBlend->SetInputImage(FCrop->GetOutputImage());
    FBlend->SetInputBackgroundImage(FMonochrome->GetOutputImage());
    return FBlend->GetOutputImage();
}

// The clamp variants list the same inputs as their twins: hosts enumerate a filter's own names.
RTL_DESCRIBE(TZPGlowClampFilter, B) {
    B.Publish("InputImage").Publish("InputRadius").Publish("InputColor").Publish("InputIntensity");
}

// With no crop, the raw input goes over the silhouette, whose clamp blur keeps the input's extent.
TZPImage* TZPGlowClampFilter::GetOutputImage() {
    WireSilhouette();
    FBlend->SetInputImage(FInputImage);
    FBlend->SetInputBackgroundImage(FMonochrome->GetOutputImage());
    return FBlend->GetOutputImage();
}

// ---- Shadow -----------------------------------------------------------------------------------

RTL_DESCRIBE(TZPShadowFilter, B) {
    // The shadow publishes InputOffset and InputOpacity where the glow has InputIntensity.
    B.Published("InputImage", &TZPShadowFilter::GetInputImage, &TZPShadowFilter::SetInputImage)
        .Published("InputRadius", &TZPShadowFilter::GetInputRadius, &TZPShadowFilter::SetInputRadius)
        .Published("InputColor", &TZPShadowFilter::GetInputColor, &TZPShadowFilter::SetInputColor)
        .Published("InputOffset", &TZPShadowFilter::GetInputOffset, &TZPShadowFilter::SetInputOffset)
        .Published("InputOpacity", &TZPShadowFilter::GetInputOpacity, &TZPShadowFilter::SetInputOpacity);
}

// The clamp variant's Crop2 cuts the moved shadow to the input's extent instead of framing it.
TZPShadowFilter::TZPShadowFilter(bool AClamp)
    : FBlur(MakeBlur(AClamp)), FCrop(AClamp ? nullptr : rtl::MakeOwned<TZPCropFilter>()),
      FCrop2(rtl::MakeOwned<TZPCropFilter>()), FMonochrome(rtl::MakeOwned<TZPShadowMonochromeFilter>()),
      FBlend(rtl::MakeOwned<TZPSourceOverCompositingFilter>()) {}

// Same teardown as the glow, with Crop2 freed between the monochrome filter and Crop.
TZPShadowFilter::~TZPShadowFilter() {
    FBlend.reset();
    FMonochrome.reset();
    FCrop2.reset();
    FCrop.reset();
    FBlur.reset();
}

// A half-opaque black silhouette blurred by 3 and offset by (0,3).
void TZPShadowFilter::Defaults() {
    FInputImage = GetStubImage();
    FInputRadius = 3;
    FInputColor = Black;
    FInputOffset = {0, 3};
    FInputOpacity = 0.5f;
}

void TZPShadowFilter::ValueChanged() {
    inherited::ValueChanged();
    for (TZPFilter* Sub : {static_cast<TZPFilter*>(FBlur.get()), static_cast<TZPFilter*>(FCrop.get()),
                           static_cast<TZPFilter*>(FCrop2.get()), static_cast<TZPFilter*>(FMonochrome.get()),
                           static_cast<TZPFilter*>(FBlend.get())})
        if (Sub)
            ValueChangedOf(Sub);
}

// Passes InputOpacity in the slot where the glow passes its intensity, so the opacity drives the
// monochrome filter's intensity.
void TZPShadowFilter::WireSilhouette() {
    FeedSilhouette(FBlur.get(), FMonochrome.get(), FInputImage, FInputRadius, FInputColor, FInputOpacity);
}

TZPImage* TZPShadowFilter::GetOutputImage() {
    WireSilhouette();
    FCrop->SetInputImage(FInputImage);
    const TZPRect Blurred = ExtentOf(FBlur->GetOutputImage());
    // Example with a blurred extent of (0,0)-(10,10) and offset (0,3): the shifted copy is
    // (0,3)-(10,13) and Frame is their union (0,0)-(10,13); the input is cropped to Frame and the
    // silhouette to Frame moved back, (0,-3)-(10,10).
    const TZPRect Frame = UnionRect(Blurred, OffsetRect(Blurred, FInputOffset.X, FInputOffset.Y));
    FCrop->SetInputRect(Frame);
    FCrop2->SetInputImage(FMonochrome->GetOutputImage());
    FCrop2->SetInputRect(OffsetRect(Frame, -FInputOffset.X, -FInputOffset.Y));
    // The input is the foreground and the cropped silhouette the background of the source-over
    // blend.
    FBlend->SetInputImage(FCrop->GetOutputImage());
    FBlend->SetInputBackgroundImage(FCrop2->GetOutputImage());
    return FBlend->GetOutputImage();
}

RTL_DESCRIBE(TZPShadowClampFilter, B) {
    B.Publish("InputImage")
        .Publish("InputRadius")
        .Publish("InputColor")
        .Publish("InputOffset")
        .Publish("InputOpacity");
}

// Example with an input of (0,0)-(10,10) and offset (0,3): the silhouette is cropped to
// (0,-3)-(10,7), a rect of the input's own size, and the raw input goes over it.
TZPImage* TZPShadowClampFilter::GetOutputImage() {
    WireSilhouette();
    const TZPRect Input = ExtentOf(FInputImage);
    FCrop2->SetInputImage(FMonochrome->GetOutputImage());
    FCrop2->SetInputRect(OffsetRect(Input, -FInputOffset.X, -FInputOffset.Y));
    FBlend->SetInputImage(FInputImage);
    FBlend->SetInputBackgroundImage(FCrop2->GetOutputImage());
    return FBlend->GetOutputImage();
}

} // namespace zephra
