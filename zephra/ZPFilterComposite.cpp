// zephra/ZPFilterComposite.cpp
// The source-over compositing filter.
#include "zephra/ZPFilterComposite.h"

#include "platform/rtl/Units.h"

namespace zephra {

namespace {

void InitializeUnit() {
    rtl::RegisterClasses({TZPSourceOverCompositingFilter::StaticClassInfo()});
    // The filter is reachable by the name SourceOverCompositing as well as through its class info.
    TZPFilter::RegisterFilter<TZPSourceOverCompositingFilter>("SourceOverCompositing");
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TZPSourceOverCompositingFilter::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ZPFilterComposite", {"ZPFilterCore"}, InitializeUnit,
                                          FinalizeUnit);

} // namespace

// Programs reach the unit by name only (filters by registered name, views from forms).
RTL_KEEP_UNIT;

RTL_DESCRIBE(TZPSourceOverCompositingFilter, B) {
    B.Published("InputImage", &TZPSourceOverCompositingFilter::GetInputImage,
                &TZPSourceOverCompositingFilter::SetInputImage)
        .Published("InputBackgroundImage", &TZPSourceOverCompositingFilter::GetInputBackgroundImage,
                   &TZPSourceOverCompositingFilter::SetInputBackgroundImage);
}

TZPSourceOverCompositingFilter::TZPSourceOverCompositingFilter() {
    // The kernel has no buffer; both images reach the shader by name, and there are no numeric
    // inputs.
    FKernel = CachedKernel(ClassName(), [] { return MakePixelKernel("SourceOverCompositing.frag"); });
}

void TZPSourceOverCompositingFilter::Defaults() {
    FInputImage = GetStubImage();
    // Both inputs start as the stub image, so a freshly created filter composites stub over stub
    // until real images are set.
    FInputBackgroundImage = GetStubImage();
}

TZPImage* TZPSourceOverCompositingFilter::GetOutputImage() {
    // Only InputImage's extent sets the output's size and origin; InputBackgroundImage's extent is
    // never read here.
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage", "InputBackgroundImage"});
}

} // namespace zephra
