// zephra/ZPFilterColorEffect.h
// Colour effect filters: invert, monochrome, posterize, mask to alpha, sepia tone.
#pragma once
#include "zephra/ZPFilterCore.h"

namespace zephra {

// rgb = a - rgb.
class TZPColorInvertFilter : public TZPFilter {
    RTL_CLASS(TZPColorInvertFilter, TZPFilter)
public:
    TZPColorInvertFilter();
    static std::string GetCategoty() { return "ColorEffect"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

// The luminance times InputIntensity times InputColor; alpha kept.
class TZPColorMonochromeFilter : public TZPFilter {
    RTL_CLASS(TZPColorMonochromeFilter, TZPFilter)
public:
    TZPColorMonochromeFilter() = default;
    // Takes the kernel of the most-derived class, then sets the defaults.
    void AfterConstruction() override;
    static std::string GetCategoty() { return "ColorEffect"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    const TZPColorF& GetInputColor() const { return FInputColor; }
    void SetInputColor(const TZPColorF& AValue) { FInputColor = AValue; }
    float GetInputIntensity() const { return FInputIntensity; }
    void SetInputIntensity(float AValue); // clamps to 0..4
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

protected:
    // The pixel shader; descendants with the same inputs bring their own.
    virtual std::string_view PixelShader() const { return "ColorMonochrome.frag"; }

private:
    TZPColorF FInputColor;
    float FInputIntensity = 1;
    float FInputIntensityMin = 0;
    float FInputIntensityMax = 4;
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

// Each colour channel floored to InputLevels steps.
class TZPColorPosterizeFilter : public TZPFilter {
    RTL_CLASS(TZPColorPosterizeFilter, TZPFilter)
public:
    TZPColorPosterizeFilter();
    static std::string GetCategoty() { return "ColorEffect"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    float GetInputLevels() const { return FInputLevels; }
    void SetInputLevels(float AValue); // clamps to 1..100
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    float FInputLevels = 10;
    float FInputLevelsMin = 1;
    float FInputLevelsMax = 100;
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

// The red channel into all four.
class TZPMaskToAlphaFilter : public TZPFilter {
    RTL_CLASS(TZPMaskToAlphaFilter, TZPFilter)
public:
    TZPMaskToAlphaFilter();
    static std::string GetCategoty() { return "ColorEffect"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

// The sepia matrix, then all four channels scaled by InputIntensity.
class TZPSepiaToneFilter : public TZPFilter {
    RTL_CLASS(TZPSepiaToneFilter, TZPFilter)
public:
    TZPSepiaToneFilter();
    static std::string GetCategoty() { return "ColorEffect"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    float GetInputIntensity() const { return FInputIntensity; }
    void SetInputIntensity(float AValue); // clamps to 0..1
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    float FInputIntensity = 1;
    float FInputIntensityMin = 0;
    float FInputIntensityMax = 1;
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

} // namespace zephra
