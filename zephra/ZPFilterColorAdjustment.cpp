// zephra/ZPFilterColorAdjustment.cpp
// The colour adjustment filters: clamp, gamma and hue.
#include "zephra/ZPFilterColorAdjustment.h"

#include "platform/rtl/Units.h"

namespace zephra {

namespace {

// Registers the three classes and lists them under ColorClamp, GammaAdjust and HueAdjust; the unit
// depends only on ZPFilterCore.
void InitializeUnit() {
    rtl::RegisterClasses({TZPColorClampFilter::StaticClassInfo(), TZPGammaAdjustFilter::StaticClassInfo(),
                          TZPHueAdjustFilter::StaticClassInfo()});
    TZPFilter::RegisterFilter<TZPColorClampFilter>("ColorClamp");
    TZPFilter::RegisterFilter<TZPGammaAdjustFilter>("GammaAdjust");
    TZPFilter::RegisterFilter<TZPHueAdjustFilter>("HueAdjust");
}

// Undoes the class registration done in InitializeUnit.
void FinalizeUnit() {
    rtl::UnRegisterClasses({TZPColorClampFilter::StaticClassInfo(), TZPGammaAdjustFilter::StaticClassInfo(),
                            TZPHueAdjustFilter::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ZPFilterColorAdjustment", {"ZPFilterCore"}, InitializeUnit,
                                          FinalizeUnit);

} // namespace

// Programs reach the unit by name only (filters by registered name, views from forms).
RTL_KEEP_UNIT;

// ---- ColorClamp -------------------------------------------------------------------------------

RTL_DESCRIBE(TZPColorClampFilter, B) {
    B.Published("InputMinColor", &TZPColorClampFilter::GetInputMinColor,
                &TZPColorClampFilter::SetInputMinColor)
        .Published("InputMaxColor", &TZPColorClampFilter::GetInputMaxColor,
                   &TZPColorClampFilter::SetInputMaxColor)
        .Published("InputImage", &TZPColorClampFilter::GetInputImage, &TZPColorClampFilter::SetInputImage);
}

TZPColorClampFilter::TZPColorClampFilter() {
    // Two colour entries fill the block: min at 0 and max at 16, each 16 long, together making up
    // the 32.
    FKernel = CachedKernel(ClassName(), [] {
        return MakePixelKernel("ColorClamp.frag", 32, {{"InputMinColor", 0, 16}, {"InputMaxColor", 16, 16}});
    });
}

// Defaults span Null to White on the stub image; the colour setters do no clamping, so any pair is
// kept as given.
void TZPColorClampFilter::Defaults() {
    FInputMinColor = Null;
    FInputMaxColor = White;
    FInputImage = GetStubImage();
}

// The output has the input's extent, and the kernel gets the image and both bounds.
TZPImage* TZPColorClampFilter::GetOutputImage() {
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)),
                 {"InputImage", "InputMinColor", "InputMaxColor"});
}

// ---- GammaAdjust ------------------------------------------------------------------------------

RTL_DESCRIBE(TZPGammaAdjustFilter, B) {
    // As with the blur, the _Min and _Max entries publish the range fields, so hosts can read
    // 0.25..4.
    B.Published("InputPower", &TZPGammaAdjustFilter::GetInputPower, &TZPGammaAdjustFilter::SetInputPower)
        .Published("InputPower_Min", &TZPGammaAdjustFilter::FInputPowerMin)
        .Published("InputPower_Max", &TZPGammaAdjustFilter::FInputPowerMax)
        .Published("InputImage", &TZPGammaAdjustFilter::GetInputImage, &TZPGammaAdjustFilter::SetInputImage);
}

TZPGammaAdjustFilter::TZPGammaAdjustFilter() {
    // Same kernel layout as the blur: one 4-long entry at 0 of a 16-long block.
    FKernel = CachedKernel(ClassName(), [] {
        return MakePixelKernel("GammaAdjust.frag", 16, {{"InputPower", 0, 4}});
    });
}

// The default 0.75 is written directly, inside the 0.25..4 range that the setter enforces.
void TZPGammaAdjustFilter::Defaults() {
    FInputPower = 0.75f;
    FInputImage = GetStubImage();
}

// Example: 10 becomes 4 and 0.1 becomes 0.25, so the power stays positive.
void TZPGammaAdjustFilter::SetInputPower(float AValue) {
    FInputPower = ClampInput(AValue, FInputPowerMin, FInputPowerMax);
}

TZPImage* TZPGammaAdjustFilter::GetOutputImage() {
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage", "InputPower"});
}

// ---- HueAdjust --------------------------------------------------------------------------------

RTL_DESCRIBE(TZPHueAdjustFilter, B) {
    // Publishes the angle with its -180..180 bounds.
    B.Published("InputAngle", &TZPHueAdjustFilter::GetInputAngle, &TZPHueAdjustFilter::SetInputAngle)
        .Published("InputAngle_Min", &TZPHueAdjustFilter::FInputAngleMin)
        .Published("InputAngle_Max", &TZPHueAdjustFilter::FInputAngleMax)
        .Published("InputImage", &TZPHueAdjustFilter::GetInputImage, &TZPHueAdjustFilter::SetInputImage);
}

TZPHueAdjustFilter::TZPHueAdjustFilter() {
    // One 4-long angle entry at 0 of a 16-long block, as in the gamma kernel.
    FKernel = CachedKernel(ClassName(), [] {
        return MakePixelKernel("HueAdjust.frag", 16, {{"InputAngle", 0, 4}});
    });
}

// The default turns the hue by zero degrees.
void TZPHueAdjustFilter::Defaults() {
    FInputAngle = 0;
    FInputImage = GetStubImage();
}

// Example: -270 becomes -180 and 200 becomes 180; values are cut at the bounds, not wrapped round
// the circle.
void TZPHueAdjustFilter::SetInputAngle(float AValue) {
    FInputAngle = ClampInput(AValue, FInputAngleMin, FInputAngleMax);
}

// The output has the input's extent.
TZPImage* TZPHueAdjustFilter::GetOutputImage() {
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage", "InputAngle"});
}

} // namespace zephra
