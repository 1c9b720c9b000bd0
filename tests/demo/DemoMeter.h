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
