// zephra/ZPFilterComposite.h
// The compositing filter: one image over another, premultiplied source over.
#pragma once
#include "zephra/ZPFilterCore.h"

namespace zephra {

// InputImage over InputBackgroundImage, both sampled at the same texture coordinates over the
// input's extent: the caller aligns the two images.
class TZPSourceOverCompositingFilter : public TZPFilter {
    RTL_CLASS(TZPSourceOverCompositingFilter, TZPFilter)
public:
    TZPSourceOverCompositingFilter();
    static std::string GetCategoty() { return "Composite"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }
    TZPImage* GetInputBackgroundImage() const { return FInputBackgroundImage; }
    void SetInputBackgroundImage(TZPImage* AValue) { FInputBackgroundImage = AValue; }

private:
    TZPImage* FInputImage = nullptr;
    TZPImage* FInputBackgroundImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

} // namespace zephra
