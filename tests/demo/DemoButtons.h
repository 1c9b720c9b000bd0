// tests/demo/DemoButtons.h
// The demo's three vector buttons ("Change values", "Flip page", "Ok") set up as its form stream
// sets them, for the button tests and the benchmark.
#pragma once
#include "orvanta/ovGPControls.h"
#include "platform/vcl/Graphics.h"

namespace demotest {

// The look the three share, in a scheme colour: translucent gradient fills, a translucent
// normal frame, black text.
inline void ConfigureDemoButton(orvanta::TovGPButton* B, vcl::TColor AScheme) {
    using namespace orvanta;
    TovGPButtonOptions* O = B->GetOptions();
    O->SetNormalColor(AScheme);
    O->SetHotColor(AScheme);
    O->SetPressedColor(AScheme);
    O->SetFocusedColor(AScheme);
    O->SetDisabledColor(vcl::clBtnFace);
    O->SetFrameNormalColor(AScheme);
    O->SetFrameHotColor(AScheme);
    O->SetFramePressedColor(AScheme);
    O->SetFrameFocusedColor(AScheme);
    O->SetFrameDisabledColor(vcl::clBtnShadow);
    O->SetFrameWidth(2);
    O->SetFontNormalColor(vcl::clBlack);
    O->SetFontHotColor(vcl::clBlack);
    O->SetFontPressedColor(vcl::clBlack);
    O->SetFontFocusedColor(vcl::clBlack);
    O->SetFontDisabledColor(vcl::clBtnShadow);
    O->SetNormalColorAlpha(20);
    O->SetHotColorAlpha(50);
    O->SetPressedColorAlpha(100);
    O->SetFocusedColorAlpha(20);
    O->SetFrameNormalColorAlpha(100);
    O->SetShapeCornerRadius(10);
    O->SetShapeFillStyle(ovgpsfGradient);
    O->SetShapeFillGradientAngle(90);
    O->SetShapeFillGradientPressedAngle(-90);
    O->SetShapeFillGradientColorOffset(25);
    O->SetStyleColors(true);
    B->SetAnimation(true);
    B->SetTransparentBackground(true);
    B->SetDrawTextMode(ovdtmGDI);
    B->SetCanFocused(true);
}

// "Change values": 134 x 40, a capsule in red, Tahoma 11 px bold.
inline void ConfigureChangeValues(orvanta::TovGPButton* B) {
    B->SetCaption("Change values");
    B->GetFont()->SetName("Tahoma");
    B->GetFont()->SetHeight(-11);
    B->GetFont()->SetStyle({vcl::fsBold});
    B->GetOptions()->SetShapeStyle(orvanta::ovgpRoundedLeftRight);
    ConfigureDemoButton(B, vcl::clRed);
    B->SetBounds(B->GetLeft(), B->GetTop(), 134, 40);
}

} // namespace demotest
