// zephra/ZPFilterGenerator.cpp
// The generator filters: checkerboard, plain colour and noise.
#include "zephra/ZPFilterGenerator.h"

#include "platform/rtl/Units.h"

namespace zephra {

namespace {

// Registers the three classes with the runtime's class registry, then enters each under the name
// that TZPFilter::CreateWithName looks up.
void InitializeUnit() {
    rtl::RegisterClasses({TZPCheckerboardGeneratorFilter::StaticClassInfo(),
                          TZPColorGeneratorFilter::StaticClassInfo(),
                          TZPRandomGeneratorFilter::StaticClassInfo()});
    TZPFilter::RegisterFilter<TZPCheckerboardGeneratorFilter>("CheckerboardGenerator");
    TZPFilter::RegisterFilter<TZPColorGeneratorFilter>("ColorGenerator");
    TZPFilter::RegisterFilter<TZPRandomGeneratorFilter>("RandomGenerator");
}

void FinalizeUnit() {
    // Removes only the class registrations; the filter names added in InitializeUnit are not
    // touched here.
    rtl::UnRegisterClasses({TZPCheckerboardGeneratorFilter::StaticClassInfo(),
                            TZPColorGeneratorFilter::StaticClassInfo(),
                            TZPRandomGeneratorFilter::StaticClassInfo()});
}

// Lists ZPFilterCore as the unit this one depends on, with the two functions above as its start-up
// and shut-down.
const rtl::TUnitRegistration Registration("ZPFilterGenerator", {"ZPFilterCore"}, InitializeUnit,
                                          FinalizeUnit);

// The 100 by 100 extent at the origin that every generator's Defaults gives InputRect.
const TZPRect DefaultRect = ZPRect(0, 0, 100, 100);

} // namespace

// Programs reach the unit by name only (filters by registered name, views from forms).
RTL_KEEP_UNIT;

// ---- CheckerboardGenerator --------------------------------------------------------------------

RTL_DESCRIBE(TZPCheckerboardGeneratorFilter, B) {
    // InputWidth_Min and InputWidth_Max are published as plain fields, so an editor can read the
    // range that SetInputWidth clamps to.
    B.Published("InputColor1", &TZPCheckerboardGeneratorFilter::GetInputColor1,
                &TZPCheckerboardGeneratorFilter::SetInputColor1)
        .Published("InputColor2", &TZPCheckerboardGeneratorFilter::GetInputColor2,
                   &TZPCheckerboardGeneratorFilter::SetInputColor2)
        .Published("InputWidth", &TZPCheckerboardGeneratorFilter::GetInputWidth,
                   &TZPCheckerboardGeneratorFilter::SetInputWidth)
        .Published("InputWidth_Min", &TZPCheckerboardGeneratorFilter::FInputWidthMin)
        .Published("InputWidth_Max", &TZPCheckerboardGeneratorFilter::FInputWidthMax)
        .Published("InputRect", &TZPCheckerboardGeneratorFilter::GetInputRect,
                   &TZPCheckerboardGeneratorFilter::SetInputRect);
}

TZPCheckerboardGeneratorFilter::TZPCheckerboardGeneratorFilter() {
    // The kernel is looked up under the class name, and the lambda is what builds it.
    FKernel = CachedKernel(ClassName(), [] {
        // Buffer layout in bytes: the two colours take 16 each at 0 and 16, the width is one float
        // at 32, and OutputExtent's four floats start at 48, leaving bytes 36 to 47 unused.
        return MakePixelKernel("CheckerboardGenerator.frag", 64,
                               {{"InputColor1", 0, 16},
                                {"InputColor2", 16, 16},
                                {"InputWidth", 32, 4},
                                {"OutputExtent", 48, 16}});
    });
}

// Runs from TZPFilter::AfterConstruction and writes the fields directly, without the clamp; 10 is
// already inside 1..1000.
void TZPCheckerboardGeneratorFilter::Defaults() {
    FInputColor1 = White;
    FInputColor2 = Black;
    FInputWidth = 10;
    FInputRect = DefaultRect;
}

void TZPCheckerboardGeneratorFilter::SetInputWidth(float AValue) {
    // For example, 0.5 becomes 1, 5000 becomes 1000, and NaN becomes 1.
    FInputWidth = ClampInput(AValue, FInputWidthMin, FInputWidthMax);
}

TZPImage* TZPCheckerboardGeneratorFilter::GetOutputImage() {
    // SetVariables uploads the colours as records, the width as a float, and OutputExtent as X, Y,
    // Width, Height. The output takes InputRect's extent and size.
    return Apply(FKernel, InPlaceOptions(FInputRect),
                 {"InputColor1", "InputColor2", "InputWidth", "OutputExtent"});
}

// ---- ColorGenerator ---------------------------------------------------------------------------

RTL_DESCRIBE(TZPColorGeneratorFilter, B) {
    B.Published("InputColor", &TZPColorGeneratorFilter::GetInputColor,
                &TZPColorGeneratorFilter::SetInputColor)
        .Published("InputRect", &TZPColorGeneratorFilter::GetInputRect,
                   &TZPColorGeneratorFilter::SetInputRect);
}

TZPColorGeneratorFilter::TZPColorGeneratorFilter() {
    FKernel = CachedKernel(ClassName(), [] {
        // One 16-byte register that holds only the colour.
        return MakePixelKernel("ColorGenerator.frag", 16, {{"InputColor", 0, 16}});
    });
}

void TZPColorGeneratorFilter::Defaults() {
    FInputColor = White;
    FInputRect = DefaultRect;
}

TZPImage* TZPColorGeneratorFilter::GetOutputImage() {
    // An empty or negative InputRect makes Apply return the output without drawing.
    return Apply(FKernel, InPlaceOptions(FInputRect), {"InputColor"});
}

// ---- RandomGenerator --------------------------------------------------------------------------

RTL_DESCRIBE(TZPRandomGeneratorFilter, B) {
    B.Published("InputRect", &TZPRandomGeneratorFilter::GetInputRect,
                &TZPRandomGeneratorFilter::SetInputRect);
}

TZPRandomGeneratorFilter::TZPRandomGeneratorFilter() {
    // No pixel-stage buffer: the shader reads nothing but its texture coordinate.
    FKernel = CachedKernel(ClassName(), [] { return MakePixelKernel("RandomGenerator.frag"); });
}

void TZPRandomGeneratorFilter::Defaults() {
    FInputRect = DefaultRect;
}

TZPImage* TZPRandomGeneratorFilter::GetOutputImage() {
    // The list is empty, so nothing is uploaded and the result depends on the extent alone.
    return Apply(FKernel, InPlaceOptions(FInputRect), {});
}

} // namespace zephra
