// zephra/ZPFilterBlur.h
// The box blur: one pass of sixteen reads along a cross.
#pragma once
#include "zephra/ZPFilterCore.h"

namespace zephra {

// Sixteen reads InputRadius texels apart along the row and the column (the centre four times),
// averaged; the output keeps the input's extent.
class TZPBoxBlurFilter : public TZPFilter {
    RTL_CLASS(TZPBoxBlurFilter, TZPFilter)
public:
    TZPBoxBlurFilter();
    static std::string GetCategoty() { return "Blur"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    float GetInputRadius() const { return FInputRadius; }
    void SetInputRadius(float AValue); // clamps to 0..100
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    float FInputRadius = 10;
    float FInputRadiusMin = 0;
    float FInputRadiusMax = 100;
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

} // namespace zephra
