// zephra/ZPFilterGenerator.h
// Generator filters: a checkerboard, a plain colour and noise over InputRect.
#pragma once
#include "zephra/ZPFilterCore.h"

namespace zephra {

// Square cells of InputWidth pixels counted from InputRect's top-left corner; that cell is
// InputColor1.
class TZPCheckerboardGeneratorFilter : public TZPFilter {
    RTL_CLASS(TZPCheckerboardGeneratorFilter, TZPFilter)
public:
    // Takes this class's kernel; the defaults come later, from AfterConstruction.
    TZPCheckerboardGeneratorFilter();
    static std::string GetCategoty() { return "Generator"; }
    void Defaults() override;
    // Draws over InputRect and gives the output that same extent.
    TZPImage* GetOutputImage() override;

    const TZPColorF& GetInputColor1() const { return FInputColor1; }
    void SetInputColor1(const TZPColorF& AValue) { FInputColor1 = AValue; }
    const TZPColorF& GetInputColor2() const { return FInputColor2; }
    void SetInputColor2(const TZPColorF& AValue) { FInputColor2 = AValue; }
    float GetInputWidth() const { return FInputWidth; }
    void SetInputWidth(float AValue); // clamps to 1..1000
    const TZPRect& GetInputRect() const { return FInputRect; }
    void SetInputRect(const TZPRect& AValue) { FInputRect = AValue; }

private:
    TZPColorF FInputColor1;
    TZPColorF FInputColor2;
    float FInputWidth = 10;
    // Published as InputWidth_Min, the lower bound for SetInputWidth.
    float FInputWidthMin = 1;
    // Published as InputWidth_Max, the upper bound for SetInputWidth.
    float FInputWidthMax = 1000;
    // Both where the cells are counted from and the output's extent.
    TZPRect FInputRect;
    // Set by the constructor to the kernel looked up under the class name; null until then.
    TZPProgram* FKernel = nullptr;
};

// InputColor over InputRect.
class TZPColorGeneratorFilter : public TZPFilter {
    RTL_CLASS(TZPColorGeneratorFilter, TZPFilter)
public:
    // Takes the one-colour kernel; Defaults later sets white over a 100 by 100 extent.
    TZPColorGeneratorFilter();
    static std::string GetCategoty() { return "Generator"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    const TZPColorF& GetInputColor() const { return FInputColor; }
    void SetInputColor(const TZPColorF& AValue) { FInputColor = AValue; }
    const TZPRect& GetInputRect() const { return FInputRect; }
    void SetInputRect(const TZPRect& AValue) { FInputRect = AValue; }

private:
    TZPColorF FInputColor;
    // The output's extent; the colour fills all of it.
    TZPRect FInputRect;
    TZPProgram* FKernel = nullptr;
};

// Opaque noise from the texture coordinate: the same for the same extent.
class TZPRandomGeneratorFilter : public TZPFilter {
    RTL_CLASS(TZPRandomGeneratorFilter, TZPFilter)
public:
    // Takes the buffer-less noise kernel; InputRect is the only input.
    TZPRandomGeneratorFilter();
    static std::string GetCategoty() { return "Generator"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    const TZPRect& GetInputRect() const { return FInputRect; }
    void SetInputRect(const TZPRect& AValue) { FInputRect = AValue; }

private:
    // The output's extent; the noise is keyed to the texture coordinate across this area.
    TZPRect FInputRect;
    // Set by the constructor; the kernel is built without a variable buffer.
    TZPProgram* FKernel = nullptr;
};

} // namespace zephra
