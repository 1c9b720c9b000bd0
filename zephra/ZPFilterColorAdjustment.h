// zephra/ZPFilterColorAdjustment.h
// Colour adjustment filters: clamp, gamma, hue.
#pragma once
#include "zephra/ZPFilterCore.h"

namespace zephra {

// Every channel, alpha too, between InputMinColor and InputMaxColor.
class TZPColorClampFilter : public TZPFilter {
    RTL_CLASS(TZPColorClampFilter, TZPFilter)
public:
    TZPColorClampFilter();
    // All three filters report the category ColorAdjustment.
    static std::string GetCategoty() { return "ColorAdjustment"; }
    void Defaults() override;
    // Runs the kernel on each call and produces an image of the input's extent.
    TZPImage* GetOutputImage() override;

    const TZPColorF& GetInputMinColor() const { return FInputMinColor; }
    // Unlike the scalar inputs of the other two filters, the colours are stored without clamping.
    void SetInputMinColor(const TZPColorF& AValue) { FInputMinColor = AValue; }
    const TZPColorF& GetInputMaxColor() const { return FInputMaxColor; }
    void SetInputMaxColor(const TZPColorF& AValue) { FInputMaxColor = AValue; }
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    // No initializer here; Defaults sets Null and White, and until then the colours hold whatever
    // TZPColorF's default gives.
    TZPColorF FInputMinColor;
    TZPColorF FInputMaxColor;
    TZPImage* FInputImage = nullptr;
    // Set once in the constructor and handed to Apply on each output request.
    TZPProgram* FKernel = nullptr;
};

// Colour channels raised to InputPower; alpha kept.
class TZPGammaAdjustFilter : public TZPFilter {
    RTL_CLASS(TZPGammaAdjustFilter, TZPFilter)
public:
    TZPGammaAdjustFilter();
    static std::string GetCategoty() { return "ColorAdjustment"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    float GetInputPower() const { return FInputPower; }
    void SetInputPower(float AValue); // clamps to 0.25..4
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    // Matches the value that Defaults writes.
    float FInputPower = 0.75f;
    // Published as InputPower_Min and InputPower_Max and read by SetInputPower as its bounds.
    float FInputPowerMin = 0.25f;
    float FInputPowerMax = 4;
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

// The hue turned by InputAngle degrees; alpha kept.
class TZPHueAdjustFilter : public TZPFilter {
    RTL_CLASS(TZPHueAdjustFilter, TZPFilter)
public:
    TZPHueAdjustFilter();
    static std::string GetCategoty() { return "ColorAdjustment"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    float GetInputAngle() const { return FInputAngle; }
    void SetInputAngle(float AValue); // clamps to -180..180
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }

private:
    // Zero, the same value that Defaults writes.
    float FInputAngle = 0;
    // Published as InputAngle_Min and InputAngle_Max; SetInputAngle clamps to these, so changing
    // them changes the accepted range.
    float FInputAngleMin = -180;
    float FInputAngleMax = 180;
    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
};

} // namespace zephra
