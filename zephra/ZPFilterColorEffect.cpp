// zephra/ZPFilterColorEffect.cpp
// The colour effect filters: invert, monochrome, posterize, mask to alpha, sepia.
#include "zephra/ZPFilterColorEffect.h"

#include "platform/rtl/Units.h"

namespace zephra {

namespace {

void InitializeUnit() {
    // The five classes are registered with the class registry first; the filter names below are
    // registered separately, so a filter can be created by name as well as by class.
    rtl::RegisterClasses({TZPColorInvertFilter::StaticClassInfo(),
                          TZPColorMonochromeFilter::StaticClassInfo(),
                          TZPColorPosterizeFilter::StaticClassInfo(), TZPMaskToAlphaFilter::StaticClassInfo(),
                          TZPSepiaToneFilter::StaticClassInfo()});
    // Each registered name is the string used to create the filter by name; it differs from the
    // class name, so renaming a class leaves the name unchanged.
    TZPFilter::RegisterFilter<TZPColorInvertFilter>("ColorInvert");
    TZPFilter::RegisterFilter<TZPColorMonochromeFilter>("ColorMonochrome");
    TZPFilter::RegisterFilter<TZPColorPosterizeFilter>("ColorPosterize");
    TZPFilter::RegisterFilter<TZPMaskToAlphaFilter>("MaskToAlpha");
    TZPFilter::RegisterFilter<TZPSepiaToneFilter>("SepiaTone");
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TZPColorInvertFilter::StaticClassInfo(),
                            TZPColorMonochromeFilter::StaticClassInfo(),
                            TZPColorPosterizeFilter::StaticClassInfo(),
                            TZPMaskToAlphaFilter::StaticClassInfo(), TZPSepiaToneFilter::StaticClassInfo()});
}

// The unit names ZPFilterCore as its dependency and gives InitializeUnit and FinalizeUnit as its
// start and end steps.
const rtl::TUnitRegistration Registration("ZPFilterColorEffect", {"ZPFilterCore"}, InitializeUnit,
                                          FinalizeUnit);

} // namespace

// Programs reach the unit by name only (filters by registered name, views from forms).
RTL_KEEP_UNIT;

// ---- ColorInvert ------------------------------------------------------------------------------

RTL_DESCRIBE(TZPColorInvertFilter, B) {
    B.Published("InputImage", &TZPColorInvertFilter::GetInputImage, &TZPColorInvertFilter::SetInputImage);
}

TZPColorInvertFilter::TZPColorInvertFilter() {
    // The factory lambda passed to CachedKernel builds the shader; it is keyed by ClassName().
    // This kernel takes no buffer, so the only input it needs is the image.
    FKernel = CachedKernel(ClassName(), [] { return MakePixelKernel("ColorInvert.frag"); });
}

void TZPColorInvertFilter::Defaults() {
    FInputImage = GetStubImage();
}

TZPImage* TZPColorInvertFilter::GetOutputImage() {
    // InPlaceOptions makes the output extent equal the input's extent, with a local extent of the
    // same size at the origin. Each output pixel therefore reads the input pixel at the same
    // place, and the output is never larger than the input.
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage"});
}

// ---- ColorMonochrome --------------------------------------------------------------------------

RTL_DESCRIBE(TZPColorMonochromeFilter, B) {
    // The _Min and _Max entries publish the clamp bounds as fields, next to the property they
    // limit.
    B.Published("InputColor", &TZPColorMonochromeFilter::GetInputColor,
                &TZPColorMonochromeFilter::SetInputColor)
        .Published("InputIntensity", &TZPColorMonochromeFilter::GetInputIntensity,
                   &TZPColorMonochromeFilter::SetInputIntensity)
        .Published("InputIntensity_Min", &TZPColorMonochromeFilter::FInputIntensityMin)
        .Published("InputIntensity_Max", &TZPColorMonochromeFilter::FInputIntensityMax)
        .Published("InputImage", &TZPColorMonochromeFilter::GetInputImage,
                   &TZPColorMonochromeFilter::SetInputImage);
}

void TZPColorMonochromeFilter::AfterConstruction() {
    // This runs in AfterConstruction rather than the constructor because PixelShader() is virtual.
    // Called from the constructor, it would resolve to this class's own shader even in a
    // descendant.
    FKernel = CachedKernel(ClassName(), [this] {
        // The 32-byte pixel buffer holds InputColor in bytes 0 to 15 (four floats) and
        // InputIntensity in bytes 16 to 19. That fills two 16-byte registers.
        return MakePixelKernel(PixelShader(), 32, {{"InputColor", 0, 16}, {"InputIntensity", 16, 4}});
    });
    // FKernel must already be assigned when the base step runs, because that step goes on to set
    // the defaults.
    inherited::AfterConstruction();
}

void TZPColorMonochromeFilter::Defaults() {
    FInputColor = White;
    FInputIntensity = 1;
    FInputImage = GetStubImage();
}

void TZPColorMonochromeFilter::SetInputIntensity(float AValue) {
    // Values are clamped, not rejected. For example, 5 becomes 4, -1 becomes 0 and NaN becomes 0.
    FInputIntensity = ClampInput(AValue, FInputIntensityMin, FInputIntensityMax);
}

TZPImage* TZPColorMonochromeFilter::GetOutputImage() {
    // The names listed here match both the published properties and the buffer variables declared
    // for the kernel.
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)),
                 {"InputImage", "InputColor", "InputIntensity"});
}

// ---- ColorPosterize ---------------------------------------------------------------------------

RTL_DESCRIBE(TZPColorPosterizeFilter, B) {
    B.Published("InputLevels", &TZPColorPosterizeFilter::GetInputLevels,
                &TZPColorPosterizeFilter::SetInputLevels)
        .Published("InputLevels_Min", &TZPColorPosterizeFilter::FInputLevelsMin)
        .Published("InputLevels_Max", &TZPColorPosterizeFilter::FInputLevelsMax)
        .Published("InputImage", &TZPColorPosterizeFilter::GetInputImage,
                   &TZPColorPosterizeFilter::SetInputImage);
}

TZPColorPosterizeFilter::TZPColorPosterizeFilter() {
    FKernel = CachedKernel(ClassName(), [] {
        // The 16-byte buffer is one register, and InputLevels takes its first four bytes.
        return MakePixelKernel("ColorPosterize.frag", 16, {{"InputLevels", 0, 4}});
    });
}

void TZPColorPosterizeFilter::Defaults() {
    FInputLevels = 10;
    FInputImage = GetStubImage();
}

void TZPColorPosterizeFilter::SetInputLevels(float AValue) {
    // Clamping keeps at least one level. For example, 0.5 becomes 1 and 150 becomes 100.
    FInputLevels = ClampInput(AValue, FInputLevelsMin, FInputLevelsMax);
}

TZPImage* TZPColorPosterizeFilter::GetOutputImage() {
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage", "InputLevels"});
}

// ---- MaskToAlpha ------------------------------------------------------------------------------

RTL_DESCRIBE(TZPMaskToAlphaFilter, B) {
    B.Published("InputImage", &TZPMaskToAlphaFilter::GetInputImage, &TZPMaskToAlphaFilter::SetInputImage);
}

TZPMaskToAlphaFilter::TZPMaskToAlphaFilter() {
    // Like the invert kernel, this one has no buffer and reads only the image.
    FKernel = CachedKernel(ClassName(), [] { return MakePixelKernel("MaskToAlpha.frag"); });
}

void TZPMaskToAlphaFilter::Defaults() {
    FInputImage = GetStubImage();
}

TZPImage* TZPMaskToAlphaFilter::GetOutputImage() {
    // The output extent is the input's extent; only the shader changes the pixels.
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage"});
}

// ---- SepiaTone --------------------------------------------------------------------------------

RTL_DESCRIBE(TZPSepiaToneFilter, B) {
    B.Published("InputIntensity", &TZPSepiaToneFilter::GetInputIntensity,
                &TZPSepiaToneFilter::SetInputIntensity)
        .Published("InputIntensity_Min", &TZPSepiaToneFilter::FInputIntensityMin)
        .Published("InputIntensity_Max", &TZPSepiaToneFilter::FInputIntensityMax)
        .Published("InputImage", &TZPSepiaToneFilter::GetInputImage, &TZPSepiaToneFilter::SetInputImage);
}

TZPSepiaToneFilter::TZPSepiaToneFilter() {
    FKernel = CachedKernel(ClassName(), [] {
        // InputIntensity takes the first four bytes of the single 16-byte register.
        return MakePixelKernel("SepiaTone.frag", 16, {{"InputIntensity", 0, 4}});
    });
}

void TZPSepiaToneFilter::Defaults() {
    FInputIntensity = 1;
    FInputImage = GetStubImage();
}

void TZPSepiaToneFilter::SetInputIntensity(float AValue) {
    // The range is 0 to 1. For example, 1.5 becomes 1 and NaN becomes 0.
    FInputIntensity = ClampInput(AValue, FInputIntensityMin, FInputIntensityMax);
}

TZPImage* TZPSepiaToneFilter::GetOutputImage() {
    // The output has the input's size and position, so sepia can be chained without moving the
    // picture.
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage", "InputIntensity"});
}

} // namespace zephra
