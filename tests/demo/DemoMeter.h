// tests/demo/DemoMeter.h
// The demo's round meter ("ovGPMeter1" of its main form) set up as the form stream sets it, on a
// shown headless form, for the meter tests and the benchmark.
#pragma once
#include "orvanta/ovGPMeters.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Object.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <cstdint>
#include <memory>

namespace demotest {

// Windows are composed in memory; must run before the first window exists.
inline void UseHeadlessScreen() {
    if (!win::GetHeadlessBackend())
        win::SetBackend(win::CreateHeadlessBackend());
}

// In stream order: the range comes before the value.
inline void ConfigureDemoMeter(orvanta::TovGPMeter* M) {
    using namespace orvanta;
    M->GetFont()->SetName("Arial");
    M->GetFont()->SetHeight(-15);
    M->GetFont()->SetStyle({vcl::fsBold});
    M->SetArrowType(ovgpatArrow);
    M->SetArrowColor(0x000080FF);
    M->SetArrowColorAlpha(255);
    M->SetFrameWidth(3);
    M->SetArrowWidth(5);
    M->SetArrowShadow(true);
    M->SetCenterFrameColor(0x000080FF);
    M->SetCenterFrameColorAlpha(255);
    M->SetCenterFillColor(0x00003162);
    M->SetCenterFillColorAlpha(255);
    M->SetCenterFillStyle(ovgpsfGradient);
    M->SetCenterFillGradientAngle(90);
    M->SetCenterFrameWidth(4);
    M->SetFormatStrValue("##0");
    M->SetFormatStrLabel("##0");
    M->SetFrameColor(0x00D56A00);
    M->SetFrameShadow(true);
    M->SetFillColor(vcl::clLime);
    M->SetFillColorAlpha(50);
    M->SetFillStyle(ovgpsfGradient);
    M->SetFillGradientAngle(90);
    M->SetMaxValue(8000);
    M->SetMinValue(0);
    M->SetValueTextColor(0x000080FF);
    M->SetValueHint("rpm");
    M->SetValueHintColor(vcl::clWindowText);
    M->SetScaleSteps(8);
    M->SetScaleSubSteps(4);
    TovScaleSection* Section = M->GetScaleSections()->Add();
    Section->SetStartValue(6500);
    Section->SetEndValue(8000);
    Section->SetColor(vcl::clRed);
    Section->SetColorAlpha(150);
    M->SetScaleDivider(1000);
    M->SetTicksColor(vcl::clWindowText);
    M->SetTicksColorAlpha(150);
    M->SetTicksWidth(5);
    M->SetTicksSmallWidth(2);
    M->SetShowValue(true);
    M->SetShowScaleTicks(true);
    M->SetShowScaleLabels(true);
    M->SetShowImage(true);
}

// The demo's 120-degree meter ("ovGPMeter1201"), without its colour handler.
inline void ConfigureDemoMeter120(orvanta::TovGPMeter120* M) {
    using namespace orvanta;
    M->GetFont()->SetName("Arial");
    M->GetFont()->SetHeight(-11);
    M->GetFont()->SetStyle({});
    M->SetArrowColor(vcl::clBtnText);
    M->SetArrowColorAlpha(255);
    M->SetArrowType(ovgpatLine);
    M->SetArrowWidth(2);
    M->SetArrowShadow(true);
    M->SetCenterFrameColor(vcl::clBtnText);
    M->SetCenterFrameColorAlpha(255);
    M->SetCenterFillColor(vcl::clBtnText);
    M->SetCenterFillColorAlpha(50);
    M->SetCenterFillStyle(ovgpsfGradient);
    M->SetCenterFrameWidth(2);
    M->SetFormatStrLabel("##0");
    M->SetFormatStrValue("##0.0");
    M->SetMinValue(0);
    M->SetMaxValue(100);
    M->SetValueHint("%");
    M->SetScaleSteps(5);
    M->SetScaleSubSteps(2);
    TovScaleSection* Section = M->GetScaleSections()->Add();
    Section->SetColor(vcl::clBtnText);
    Section->SetColorAlpha(30);
    M->SetScaleDivider(1);
    M->SetTicksColor(vcl::clWindowText);
    M->SetTicksColorAlpha(200);
    M->SetTicksWidth(2);
    M->SetTicksSmallWidth(2);
    M->SetShowScaleTicks(true);
    M->SetShowScaleLabels(true);
    M->SetShowImage(true);
    M->SetShowValueAsHint(false);
}

// The demo's vertical meter ("ovGPHVMeter2").
inline void ConfigureDemoHVMeterVertical(orvanta::TovGPHVMeter* M) {
    using namespace orvanta;
    M->GetFont()->SetName("Tahoma");
    M->GetFont()->SetHeight(-11);
    M->GetFont()->SetStyle({vcl::fsBold});
    M->SetArrowColor(vcl::clBtnText);
    M->SetArrowShadow(true);
    M->SetFormatStrLabel("##0.0");
    M->SetMinValue(-1);
    M->SetVertical(true);
    M->SetMaxValue(1);
    M->SetSmoothTicks(true);
    M->SetScaleSteps(10);
    M->SetScaleSubSteps(4);
    const struct {
        double Start, End;
        vcl::TColor Color;
    } Sections[] = {
        {-1, -0.5, vcl::clRed}, {-0.5, 0, vcl::clGreen}, {0, 0.32, vcl::clYellow}, {0.32, 1, 0x00FF8000}};
    for (const auto& S : Sections) {
        TovScaleSection* Section = M->GetScaleSections()->Add();
        Section->SetStartValue(S.Start);
        Section->SetEndValue(S.End);
        Section->SetColor(S.Color);
        Section->SetColorAlpha(100);
    }
    M->SetTicksColor(vcl::clBtnText);
    M->SetTicksColorAlpha(150);
    M->SetTicksWidth(2);
    M->SetTicksSmallWidth(2);
    M->SetTrackColor(vcl::clBtnText);
    M->SetTrackColorAlpha(100);
    M->SetTrackProgressColor(vcl::clHighlight);
    M->SetTrackProgressColorAlpha(255);
    M->SetScalePosition(ovgpspBeforeTrack);
    M->SetShowArrow(true);
    M->SetShowProgress(false);
    M->SetShowProgressFromValue(false);
}

// The demo's horizontal meter ("ovGPHVMeter1"), without its colour handlers; it stores no font.
inline void ConfigureDemoHVMeterHorizontal(orvanta::TovGPHVMeter* M) {
    using namespace orvanta;
    M->SetArrowColor(0x000080FF);
    M->SetArrowShadow(true);
    M->SetFormatStrLabel("##0");
    M->SetMinValue(-50);
    M->SetVertical(false);
    M->SetMaxValue(50);
    M->SetSmoothTicks(true);
    M->SetScaleSteps(4);
    M->SetScaleSubSteps(5);
    M->SetTicksColor(vcl::clBtnText);
    M->SetTicksColorAlpha(150);
    M->SetTicksWidth(2);
    M->SetTicksSmallWidth(2);
    M->SetTrackColor(0x000080FF);
    M->SetTrackColorAlpha(50);
    M->SetTrackProgressColor(0x000080FF);
    M->SetTrackProgressColorAlpha(150);
    M->SetScalePosition(ovgpspBeforeTrack);
    M->SetShowArrow(true);
    M->SetShowProgress(true);
    M->SetShowProgressFromValue(true);
}

// The demo's duration slider ("Duration"), at 500, without its change handler.
inline void ConfigureDemoSlider(orvanta::TovGPSlider* S) {
    using namespace orvanta;
    S->SetCanFocused(false);
    S->SetFormatStrLabel("##0");
    S->SetMinValue(0);
    S->SetMaxValue(1000);
    S->SetJumpWhenClick(false);
    S->SetValue(500);
    S->SetValueChangeStep(1);
    S->SetValueChangeWithStep(false);
    S->SetSmoothTicks(true);
    S->SetScaleSteps(10);
    S->SetScaleSubSteps(5);
    S->SetThumbColor(vcl::clHighlight);
    S->SetThumbDisbaledColor(vcl::clBtnShadow);
    S->SetThumbShadow(true);
    S->SetTicksColor(vcl::clBtnText);
    S->SetTicksColorAlpha(150);
    S->SetTicksWidth(2);
    S->SetTicksSmallWidth(1);
    S->SetTrackColor(vcl::clBtnText);
    S->SetTrackColorAlpha(50);
    S->SetTrackProgressColor(vcl::clHighlight);
    S->SetTrackProgressColorAlpha(255);
    S->SetShowScaleTicks(false);
    S->SetShowScaleLabels(false);
    S->SetScalePosition(ovgpspBoth);
    S->SetShowProgress(true);
}

// The demo's bounds of its four linear and arc controls (left, top, width, height).
struct TDemoBounds {
    int Left, Top, Width, Height;
};
constexpr TDemoBounds DemoMeter120Bounds{426, 20, 200, 116};
constexpr TDemoBounds DemoHVMeterVerticalBounds{349, 23, 66, 358};
constexpr TDemoBounds DemoHVMeterHorizontalBounds{26, 394, 592, 47};
constexpr TDemoBounds DemoSliderBounds{6, 43, 256, 32};

// A borderless clBtnFace form, shown, that owns what is made on it.
class TMeterForm {
public:
    TMeterForm(int AWidth = 240, int AHeight = 240) {
        UseHeadlessScreen();
        FForm.reset(rtl::Create<vcl::TForm>(nullptr));
        FForm->SetBorderStyle(vcl::bsNone);
        FForm->SetPosition(vcl::poDesigned);
        FForm->SetColor(vcl::clBtnFace);
        FForm->SetBounds(20, 20, AWidth, AHeight);
        FForm->Show();
    }

    vcl::TForm* Form() const { return FForm.get(); }

    // A meter of class T on the form at (ALeft, ATop), 192 pixels, as the demo shows it.
    template <class T = orvanta::TovGPMeter> T* AddDemoMeter(int ALeft = 0, int ATop = 0) {
        T* Meter = AddMeter<T>(ALeft, ATop);
        ConfigureDemoMeter(Meter);
        return Meter;
    }
    // A control of class T on the form at the given bounds.
    template <class T> T* AddControl(const TDemoBounds& ABounds) {
        T* Control = rtl::Create<T>(FForm.get());
        Control->SetParent(FForm.get());
        Control->SetBounds(ABounds.Left, ABounds.Top, ABounds.Width, ABounds.Height);
        return Control;
    }
    template <class T = orvanta::TovGPMeter> T* AddMeter(int ALeft = 0, int ATop = 0, int ASize = 192) {
        T* Meter = rtl::Create<T>(FForm.get());
        Meter->SetParent(FForm.get());
        Meter->SetBounds(ALeft, ATop, ASize, ASize);
        return Meter;
    }

private:
    rtl::Owned<vcl::TForm> FForm;
};

// A control's own painting, read back: it paints into a 32-bit bitmap of its size.
inline std::unique_ptr<vcl::TBitmap> Capture(vcl::TWinControl* AControl) {
    auto Bitmap = std::make_unique<vcl::TBitmap>();
    Bitmap->SetPixelFormat(vcl::pf32bit);
    Bitmap->SetSize(AControl->GetWidth(), AControl->GetHeight());
    AControl->PaintTo(Bitmap->GetCanvas()->GetHandle(), 0, 0);
    gdi::GdiFlush();
    return Bitmap;
}

// 0xRRGGBB of an opaque bitmap pixel.
inline uint32_t Rgb(vcl::TBitmap* ABitmap, int X, int Y) {
    gdi::GdiFlush();
    return static_cast<const uint32_t*>(ABitmap->ScanLine(Y))[X] & 0xFFFFFF;
}

} // namespace demotest
