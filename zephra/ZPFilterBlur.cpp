// zephra/ZPFilterBlur.cpp
// The box blur filter.
#include "zephra/ZPFilterBlur.h"

#include "platform/rtl/Units.h"

namespace zephra {

namespace {

// Runs when the unit registry initializes this unit, which depends only on ZPFilterCore; it makes
// the class known and lists it under the filter name BoxBlur.
void InitializeUnit() {
    rtl::RegisterClasses({TZPBoxBlurFilter::StaticClassInfo()});
    TZPFilter::RegisterFilter<TZPBoxBlurFilter>("BoxBlur");
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TZPBoxBlurFilter::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ZPFilterBlur", {"ZPFilterCore"}, InitializeUnit, FinalizeUnit);

} // namespace

// Programs reach the unit by name only (filters by registered name, views from forms).
RTL_KEEP_UNIT;

// InputRadius_Min and InputRadius_Max publish the bound fields themselves, so a host can read the
// range that SetInputRadius clamps to.
RTL_DESCRIBE(TZPBoxBlurFilter, B) {
    B.Published("InputRadius", &TZPBoxBlurFilter::GetInputRadius, &TZPBoxBlurFilter::SetInputRadius)
        .Published("InputRadius_Min", &TZPBoxBlurFilter::FInputRadiusMin)
        .Published("InputRadius_Max", &TZPBoxBlurFilter::FInputRadiusMax)
        .Published("InputImage", &TZPBoxBlurFilter::GetInputImage, &TZPBoxBlurFilter::SetInputImage);
}

TZPBoxBlurFilter::TZPBoxBlurFilter() {
    FKernel = CachedKernel(ClassName(), [] {
        return MakePixelKernel("BoxBlur.frag", 16, {{"InputRadius", 0, 4}});
    });
}

void TZPBoxBlurFilter::Defaults() {
    FInputRadius = 10;
    FInputImage = GetStubImage();
}

// Out-of-range values are pulled to the nearest bound: 150 becomes 100 and -3 becomes 0.
void TZPBoxBlurFilter::SetInputRadius(float AValue) {
    FInputRadius = ClampInput(AValue, FInputRadiusMin, FInputRadiusMax);
}

TZPImage* TZPBoxBlurFilter::GetOutputImage() {
    // The output has the input's extent, and the kernel is handed the image and the radius by
    // name.
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage", "InputRadius"});
}

} // namespace zephra
