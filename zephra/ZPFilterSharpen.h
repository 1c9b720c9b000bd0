// zephra/ZPFilterSharpen.h
// The sharpen filter.
#pragma once
#include "zephra/ZPFilterCore.h"

namespace zephra {

// The colour plus InputAmount times the difference of the upper-left and lower-right neighbours;
// alpha kept.
class TZPSharpenFilter : public TZPFilter {
    RTL_CLASS(TZPSharpenFilter, TZPFilter)
public:
    TZPSharpenFilter();
    static std::string GetCategoty() { return "Sharpen"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    float GetInputAmount() const { return FInputAmount; }
    void SetInputAmount(float AValue); // clamps to 0..2
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    float FInputAmount = 1;
    float FInputAmountMin = 0;
    float FInputAmountMax = 2;
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

} // namespace zephra
