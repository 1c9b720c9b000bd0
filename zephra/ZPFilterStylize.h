// zephra/ZPFilterStylize.h
// Stylize filters: a 3x3 convolution and pixellation.
#pragma once
#include "zephra/ZPFilterCore.h"

namespace zephra {

// Every channel, alpha too: the neighbourhood weighed by InputWeights (row 1 the row above,
// column 1 the left neighbour) plus InputBias, clamped to 0..1.
class TZPConvolution3X3Filter : public TZPFilter {
    RTL_CLASS(TZPConvolution3X3Filter, TZPFilter)
public:
    TZPConvolution3X3Filter();
    static std::string GetCategoty() { return "Stylize"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    const TZPMatrix& GetInputWeights() const { return FInputWeights; }
    void SetInputWeights(const TZPMatrix& AValue) { FInputWeights = AValue; }
    float GetInputBias() const { return FInputBias; }
    void SetInputBias(float AValue) { FInputBias = AValue; }
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    TZPMatrix FInputWeights;
    float FInputBias = 0;
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

// Blocks of InputScale x InputScale texels, each the colour at its centre.
class TZPPixellateFilter : public TZPFilter {
    RTL_CLASS(TZPPixellateFilter, TZPFilter)
public:
    TZPPixellateFilter();
    static std::string GetCategoty() { return "Stylize"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    float GetInputScale() const { return FInputScale; }
    void SetInputScale(float AValue); // clamps to 1..100
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    float FInputScale = 8;
    float FInputScaleMin = 1;
    float FInputScaleMax = 100;
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

} // namespace zephra
