// zephra/ZPFilterChain.h
// Glow and drop-shadow filters: small graphs of the blur, monochrome, crop and compositing
// filters, wired anew on every request.
#pragma once
#include "zephra/ZPFilterColorEffect.h"
#include "zephra/ZPFilterComposite.h"
#include "zephra/ZPFilterCore.h"

namespace zephra {

// The monochrome filter of the shadows: InputIntensity (the shadow's opacity) scales alpha too, so
// a black shadow gets lighter with it.
class TZPShadowMonochromeFilter : public TZPColorMonochromeFilter {
    RTL_CLASS(TZPShadowMonochromeFilter, TZPColorMonochromeFilter)
public:
    TZPShadowMonochromeFilter() = default;

protected:
    std::string_view PixelShader() const override { return "ShadowMonochrome.frag"; }
};

// The input over its blurred silhouette in InputColor; the output grows by the blur margin.
class TZPGlowFilter : public TZPFilter {
    RTL_CLASS(TZPGlowFilter, TZPFilter)
public:
    TZPGlowFilter() : TZPGlowFilter(false) {}
    ~TZPGlowFilter() override;
    static std::string GetCategoty() { return "Effects"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }
    float GetInputRadius() const { return FInputRadius; }
    void SetInputRadius(float AValue) { FInputRadius = AValue; }
    const TZPColorF& GetInputColor() const { return FInputColor; }
    void SetInputColor(const TZPColorF& AValue) { FInputColor = AValue; }
    float GetInputIntensity() const { return FInputIntensity; }
    void SetInputIntensity(float AValue) { FInputIntensity = AValue; }

    TZPGaussianBlurFilter* GetBlur() const { return FBlur.get(); }
    TZPColorMonochromeFilter* GetMonochrome() const { return FMonochrome.get(); }
    TZPSourceOverCompositingFilter* GetBlend() const { return FBlend.get(); }

protected:
    // With AClamp the blur keeps the input's extent and there is no crop.
    explicit TZPGlowFilter(bool AClamp);
    void ValueChanged() override;
    // Blur and monochrome fed from the inputs.
    void WireSilhouette();

    rtl::Owned<TZPGaussianBlurFilter> FBlur;
    rtl::Owned<TZPCropFilter> FCrop;
    rtl::Owned<TZPColorMonochromeFilter> FMonochrome;
    rtl::Owned<TZPSourceOverCompositingFilter> FBlend;
    TZPImage* FInputImage = nullptr;
    float FInputRadius = 5;
    TZPColorF FInputColor;
    float FInputIntensity = 2;
};

// The glow inside the input's own extent.
class TZPGlowClampFilter : public TZPGlowFilter {
    RTL_CLASS(TZPGlowClampFilter, TZPGlowFilter)
public:
    TZPGlowClampFilter() : TZPGlowFilter(true) {}
    TZPImage* GetOutputImage() override;
};

// The input over its blurred silhouette in InputColor at InputOpacity, moved by InputOffset; the
// output holds both.
class TZPShadowFilter : public TZPFilter {
    RTL_CLASS(TZPShadowFilter, TZPFilter)
public:
    TZPShadowFilter() : TZPShadowFilter(false) {}
    ~TZPShadowFilter() override;
    static std::string GetCategoty() { return "Effects"; }
    void Defaults() override;
    TZPImage* GetOutputImage() override;

    TZPImage* GetInputImage() const { return FInputImage; }
    void SetInputImage(TZPImage* AValue) { FInputImage = AValue; }
    float GetInputRadius() const { return FInputRadius; }
    void SetInputRadius(float AValue) { FInputRadius = AValue; }
    const TZPColorF& GetInputColor() const { return FInputColor; }
    void SetInputColor(const TZPColorF& AValue) { FInputColor = AValue; }
    const TZPPoint& GetInputOffset() const { return FInputOffset; }
    void SetInputOffset(const TZPPoint& AValue) { FInputOffset = AValue; }
    float GetInputOpacity() const { return FInputOpacity; }
    void SetInputOpacity(float AValue) { FInputOpacity = AValue; }

    TZPGaussianBlurFilter* GetBlur() const { return FBlur.get(); }
    TZPColorMonochromeFilter* GetMonochrome() const { return FMonochrome.get(); }
    TZPSourceOverCompositingFilter* GetBlend() const { return FBlend.get(); }

protected:
    // With AClamp the blur keeps the input's extent.
    explicit TZPShadowFilter(bool AClamp);
    void ValueChanged() override;
    // Blur and monochrome fed from the inputs.
    void WireSilhouette();

    rtl::Owned<TZPGaussianBlurFilter> FBlur;
    rtl::Owned<TZPCropFilter> FCrop;
    rtl::Owned<TZPCropFilter> FCrop2;
    rtl::Owned<TZPColorMonochromeFilter> FMonochrome;
    rtl::Owned<TZPSourceOverCompositingFilter> FBlend;
    TZPImage* FInputImage = nullptr;
    float FInputRadius = 3;
    TZPColorF FInputColor;
    TZPPoint FInputOffset;
    float FInputOpacity = 0.5f;
};

// The shadow inside the input's own extent: moved by InputOffset and cut at the extent's edge.
class TZPShadowClampFilter : public TZPShadowFilter {
    RTL_CLASS(TZPShadowClampFilter, TZPShadowFilter)
public:
    TZPShadowClampFilter() : TZPShadowFilter(true) {}
    TZPImage* GetOutputImage() override;
};

} // namespace zephra
