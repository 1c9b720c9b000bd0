// zephra/ZPFilterCore.h
// The geometry filters (crop, affine transform, affine clamp, rotation) and the two-pass Gaussian
// blur, with what every shader filter of the kit shares: ranged inputs and one-pass kernels.
#pragma once
#include "zephra/ZPImage.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace zephra {

// ---- Shared by the shader filters -------------------------------------------------------------

// A ranged input's writer: below AMin or NaN gives AMin, above AMax gives AMax.
float ClampInput(float AValue, float AMin, float AMax);
// Single-precision same-value test: within 0.0001 of the smaller magnitude (at least 0.0001).
bool SameSingle(float A, float B);

struct TZPShaderVariableDef {
    std::string_view Name;
    int Offset;
    int Length;
};
// The pass-through vertex shader with APixelShader (an embedded "Name.frag"); with ABufferSize > 0
// a pixel-stage buffer of that size defining AVariables.
rtl::Owned<TDXShader> MakePixelKernel(std::string_view APixelShader, int ABufferSize = 0,
                                      std::initializer_list<TZPShaderVariableDef> AVariables = {});
// Draws the input one to one over AExtent: the output has the input's extent and size.
TZPKernelOptions InPlaceOptions(const TZPRect& AExtent);
// The extent of an image input (an unset input has none).
TZPRect ExtentOf(TZPImage* AImage);

// ---- Geometry ---------------------------------------------------------------------------------

// Cuts InputRect out of the input, or places the input inside a larger transparent InputRect.
class TZPCropFilter : public TZPFilter {
    RTL_CLASS(TZPCropFilter, TZPFilter)
public:
    TZPCropFilter();
    static std::string GetCategoty() { return "GeometryAdjustment"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    const TZPRect& GetInputRect() const { return FInputRect; }
    void SetInputRect(const TZPRect& AValue); // ValueChanged when it differs
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue); // ValueChanged when it differs

private:
    TZPProgram* FKernel = nullptr;
    TZPRect FInputRect;
    TZPImage* FInputImage = nullptr;
};

// Transforms the input by InputTransform about its centre, in its own pixel proportions, and grows
// the output to hold the whole result.
class TZPAffineTransformFilter : public TZPFilter {
    RTL_CLASS(TZPAffineTransformFilter, TZPFilter)
public:
    TZPAffineTransformFilter() = default;
    // Takes the kernel of the most-derived class, then sets the defaults.
    void AfterConstruction() override;
    static std::string GetCategoty() { return "GeometryAdjustment"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    // InputTransform in the input's pixel proportions.
    TZPMatrix OutputMatrix() const;
    // What the vertex shader multiplies the quad by: the input centred in the output, transformed
    // in the output's pixel proportions.
    TZPMatrix KernelMatrix() const;
    // Sends KernelMatrix as "Affine" when the kernel is activated.
    void Callback(TZPProgram* AKernel, TZPKernelAction AAction);

    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }
    const TZPMatrix& GetInputTransform() const { return FInputTransform; }
    void SetInputTransform(const TZPMatrix& AValue) { FInputTransform = AValue; }
    TZPPoint GetInflateLeftTop() const { return FInflateLeftTop; }
    TZPPoint GetInflateRightBottom() const { return FInflateRightBottom; }

protected:
    TZPProgram* FKernel = nullptr;
    TZPImage* FInputImage = nullptr;
    TZPPoint FInflateLeftTop;
    TZPPoint FInflateRightBottom;
    TZPRect FOutputExtent;
    TZPMatrix FInputTransform;
};

// The affine transform inside the input's own extent, applied in the pixel proportions of
// InputRect; what leaves the extent is cut off.
class TZPAffineClampFilter : public TZPAffineTransformFilter {
    RTL_CLASS(TZPAffineClampFilter, TZPAffineTransformFilter)
public:
    TZPAffineClampFilter() = default;
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    const TZPRect& GetInputRect() const { return FInputRect; }
    void SetInputRect(const TZPRect& AValue) { FInputRect = AValue; }

private:
    TZPRect FInputRect;
};

// Turns the input by InputAngle degrees (counter-clockwise on screen) through an owned affine
// filter; the output grows to hold the turned image.
class TZPRotationFilter : public TZPFilter {
    RTL_CLASS(TZPRotationFilter, TZPFilter)
public:
    TZPRotationFilter();
    ~TZPRotationFilter() override;
    static std::string GetCategoty() { return "GeometryAdjustment"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    float GetInputAngle() const { return FInputAngle; }
    void SetInputAngle(float AValue) { FInputAngle = AValue; }
    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }
    TZPAffineTransformFilter* GetAffineFilter() const { return FAffineFilter.get(); }

protected:
    // The affine filter renders again with the rotation.
    void ValueChanged() override;

private:
    rtl::Owned<TZPAffineTransformFilter> FAffineFilter;
    float FInputAngle = 0;
    float FInputAngleMin = -180;
    float FInputAngleMax = 180;
    TZPImage* FInputImage = nullptr;
};

// ---- Gaussian blur ----------------------------------------------------------------------------

// One axis of the Gaussian blur. Radii of 20 and more take taps 2 (50 and more: 3) texels apart
// with a kernel for the reduced radius, each tap averaging the texels around it.
class TZPCustomGaussionFilter : public TZPFilter {
    RTL_CLASS(TZPCustomGaussionFilter, TZPFilter)
public:
    TZPCustomGaussionFilter() = default;
    void Defaults() override;
    TZPImage* GetOutputImage() override;
    // On a driver that convolves on the CPU, the pass goes there; otherwise, or when that fails, the
    // pixel shader draws it.
    void Render(TZPProgram* AKernel, const TZPKernelOptions& AOptions) override;
    // On kaActivate: "KernelSize", "Quality" and "Weights" for the radius.
    void Callback(TZPProgram* AKernel, TZPKernelAction AAction);
    // The pixel shader's weights for a radius laid out texel by texel, centre first: the spaced
    // taps of large radii with the averaging of each tap folded in.
    static std::vector<float> TexelWeights(float ARadius);

    // Tap spacing in texels for a radius.
    static int QualityFor(float ARadius);
    // How far the pass grows its output on each side: 0 when clamping or at radius 0, else 3r
    // rounded up.
    int Offset() const;

    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }
    float GetInputRadius() const { return FInputRadius; }
    void SetInputRadius(float AValue) { FInputRadius = AValue; }
    bool GetClamp() const { return FClamp; }
    void SetClamp(bool AValue) { FClamp = AValue; }

protected:
    bool ConvolveOnDevice(const TZPKernelOptions& AOptions);

    // What the last render blurred and where: an input texture whose pixels have not changed since,
    // blurred the same way into the same output, need not be blurred again.
    struct TLastRun {
        TZPTexture* Input = nullptr;
        uint64_t InputSerial = 0;
        uint64_t OutputSerial = 0;
        float Radius = 0;
        TZPRect Output;
        TZPRect Local;
    };
    bool SameAsLastRun(const TLastRun& ARun) const;
    TLastRun FLastRun;

    TZPImage* FInputImage = nullptr;
    TZPProgram* FKernel = nullptr;
    float FInputRadius = 0;
    bool FClamp = false;
    bool FVertical = false;
};

class TZPGaussianHFilter : public TZPCustomGaussionFilter {
    RTL_CLASS(TZPGaussianHFilter, TZPCustomGaussionFilter)
public:
    TZPGaussianHFilter();
};

class TZPGaussianVFilter : public TZPCustomGaussionFilter {
    RTL_CLASS(TZPGaussianVFilter, TZPCustomGaussionFilter)
public:
    TZPGaussianVFilter();
};

// The horizontal pass, then the vertical one on its output. The output grows by 3 × InputRadius
// on every side so the blur can spread beyond the input's edges.
class TZPGaussianBlurFilter : public TZPFilter {
    RTL_CLASS(TZPGaussianBlurFilter, TZPFilter)
public:
    TZPGaussianBlurFilter();
    ~TZPGaussianBlurFilter() override;
    static std::string GetCategoty() { return "Blur"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue); // ValueChanged when it differs
    float GetInputRadius() const { return FInputRadius; }
    // A negative radius or NaN is 0; ValueChanged when it differs. Not limited to InputRadius_Max.
    void SetInputRadius(float AValue);
    TZPGaussianHFilter* GetBlurH() const { return FBlurH.get(); }
    TZPGaussianVFilter* GetBlurV() const { return FBlurV.get(); }

protected:
    void ValueChanged() override;
    void SetClamp(bool AValue);

private:
    rtl::Owned<TZPGaussianVFilter> FBlurV;
    rtl::Owned<TZPGaussianHFilter> FBlurH;
    TZPImage* FInputImage = nullptr;
    float FInputRadius = 5;
    float FInputRadiusMin = 0;
    float FInputRadiusMax = 100;
};

// The Gaussian blur inside the input's own extent: edges fade towards transparent.
class TZPGaussianBlurClampFilter : public TZPGaussianBlurFilter {
    RTL_CLASS(TZPGaussianBlurClampFilter, TZPGaussianBlurFilter)
public:
    TZPGaussianBlurClampFilter();
};

} // namespace zephra
