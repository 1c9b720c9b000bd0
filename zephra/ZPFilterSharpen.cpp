// zephra/ZPFilterSharpen.cpp
// The sharpen filter.
#include "zephra/ZPFilterSharpen.h"

#include "platform/rtl/Units.h"

namespace zephra {

namespace {

void InitializeUnit() {
    rtl::RegisterClasses({TZPSharpenFilter::StaticClassInfo()});
    // The name under which TZPFilter::CreateWithName finds this class.
    TZPFilter::RegisterFilter<TZPSharpenFilter>("Sharpen");
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TZPSharpenFilter::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ZPFilterSharpen", {"ZPFilterCore"}, InitializeUnit, FinalizeUnit);

} // namespace

// Programs reach the unit by name only (filters by registered name, views from forms).
RTL_KEEP_UNIT;

RTL_DESCRIBE(TZPSharpenFilter, B) {
    // The _Min and _Max fields are published so an editor can show the 0..2 range that
    // SetInputAmount enforces.
    B.Published("InputAmount", &TZPSharpenFilter::GetInputAmount, &TZPSharpenFilter::SetInputAmount)
        .Published("InputAmount_Min", &TZPSharpenFilter::FInputAmountMin)
        .Published("InputAmount_Max", &TZPSharpenFilter::FInputAmountMax)
        .Published("InputImage", &TZPSharpenFilter::GetInputImage, &TZPSharpenFilter::SetInputImage);
}

TZPSharpenFilter::TZPSharpenFilter() {
    FKernel = CachedKernel(ClassName(), [] {
        // A 16-byte buffer with the amount as its first float.
        return MakePixelKernel("Sharpen.frag", 16, {{"InputAmount", 0, 4}});
    });
}

void TZPSharpenFilter::Defaults() {
    FInputAmount = 1;
    // The shared empty stub image, so the filter has an input before one is set.
    FInputImage = GetStubImage();
}

void TZPSharpenFilter::SetInputAmount(float AValue) {
    FInputAmount = ClampInput(AValue, FInputAmountMin, FInputAmountMax);
}

TZPImage* TZPSharpenFilter::GetOutputImage() {
    // An input without extent makes Apply return the output without drawing.
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage", "InputAmount"});
}

} // namespace zephra
