// zephra/ZPFilterStylize.cpp
// The stylize filters: 3x3 convolution and pixellation.
#include "zephra/ZPFilterStylize.h"

#include "platform/rtl/Units.h"

namespace zephra {

namespace {

void InitializeUnit() {
    // Registers both classes, then enters each under the name CreateWithName looks up.
    rtl::RegisterClasses({TZPConvolution3X3Filter::StaticClassInfo(), TZPPixellateFilter::StaticClassInfo()});
    TZPFilter::RegisterFilter<TZPConvolution3X3Filter>("Convolution3X3");
    TZPFilter::RegisterFilter<TZPPixellateFilter>("Pixellate");
}

void FinalizeUnit() {
    // Removes the class registrations only; the filter names stay registered.
    rtl::UnRegisterClasses(
        {TZPConvolution3X3Filter::StaticClassInfo(), TZPPixellateFilter::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ZPFilterStylize", {"ZPFilterCore"}, InitializeUnit, FinalizeUnit);

} // namespace

// Programs reach the unit by name only (filters by registered name, views from forms).
RTL_KEEP_UNIT;

// ---- Convolution3X3 ---------------------------------------------------------------------------

RTL_DESCRIBE(TZPConvolution3X3Filter, B) {
    // None of the three inputs is clamped; any matrix or bias is accepted.
    B.Published("InputWeights", &TZPConvolution3X3Filter::GetInputWeights,
                &TZPConvolution3X3Filter::SetInputWeights)
        .Published("InputBias", &TZPConvolution3X3Filter::GetInputBias,
                   &TZPConvolution3X3Filter::SetInputBias)
        .Published("InputImage", &TZPConvolution3X3Filter::GetInputImage,
                   &TZPConvolution3X3Filter::SetInputImage);
}

TZPConvolution3X3Filter::TZPConvolution3X3Filter() {
    // The bias shares the weights' third register: the matrix upload leaves its fourth float alone.
    FKernel = CachedKernel(ClassName(), [] {
        // InputWeights fills 11 floats (44 bytes), so the bias can sit in the 12th float of the
        // same 48-byte buffer.
        return MakePixelKernel("Convolution3X3.frag", 48, {{"InputWeights", 0, 44}, {"InputBias", 44, 4}});
    });
}

void TZPConvolution3X3Filter::Defaults() {
    // Defaults runs from AfterConstruction, so these values replace the member initialisers.
    FInputWeights = ConvolutionIdentity;
    FInputBias = 0;
    FInputImage = GetStubImage();
}

TZPImage* TZPConvolution3X3Filter::GetOutputImage() {
    // SetVariables uploads the weights as a matrix record, the bias as a float, and binds the
    // image to texture slot 0.
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage", "InputWeights", "InputBias"});
}

// ---- Pixellate --------------------------------------------------------------------------------

RTL_DESCRIBE(TZPPixellateFilter, B) {
    // The _Min and _Max fields are published so an editor can show the 1..100 range that
    // SetInputScale enforces.
    B.Published("InputScale", &TZPPixellateFilter::GetInputScale, &TZPPixellateFilter::SetInputScale)
        .Published("InputScale_Min", &TZPPixellateFilter::FInputScaleMin)
        .Published("InputScale_Max", &TZPPixellateFilter::FInputScaleMax)
        .Published("InputImage", &TZPPixellateFilter::GetInputImage, &TZPPixellateFilter::SetInputImage);
}

TZPPixellateFilter::TZPPixellateFilter() {
    FKernel = CachedKernel(ClassName(), [] {
        // The scale is the only variable: one float at the start of a 16-byte buffer.
        return MakePixelKernel("Pixellate.frag", 16, {{"InputScale", 0, 4}});
    });
}

void TZPPixellateFilter::Defaults() {
    FInputScale = 8;
    FInputImage = GetStubImage();
}

void TZPPixellateFilter::SetInputScale(float AValue) {
    // For example, 0 becomes 1, 250 becomes 100, and NaN becomes 1.
    FInputScale = ClampInput(AValue, FInputScaleMin, FInputScaleMax);
}

TZPImage* TZPPixellateFilter::GetOutputImage() {
    // The output keeps the input's extent and size; the image is bound to texture slot 0.
    return Apply(FKernel, InPlaceOptions(ExtentOf(FInputImage)), {"InputImage", "InputScale"});
}

} // namespace zephra
