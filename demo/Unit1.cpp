// demo/Unit1.cpp: the main form's handlers, its unit and the class registration of its resource
#include "demo/Unit1.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPExtControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/win/Shell.h"
#include "zephra/ZPAnimation.h"
#include "zephra/ZPControls.h"

#include <cmath>

namespace demo {

TForm1* Form1 = nullptr;
zephra::TZPValueTween* Animation1 = nullptr;
zephra::TZPValueTween* Animation2 = nullptr;
zephra::TZPValueTween* Animation3 = nullptr;
zephra::TZPValueTween* Animation4 = nullptr;

namespace {

// Stops and frees the meter's previous animation, then sends the meter to ATarget over the
// slider's duration. The target is a float value, never an int: the tween interpolates floats.
void Animate(zephra::TZPValueTween*& AVariable, rtl::TComponent* AMeter, double ATarget,
             const orvanta::TovGPSlider* ADuration) {
    if (AVariable) {
        AVariable->Stop();
        rtl::FreeAndNil(AVariable);
    }
    AVariable = rtl::Create<zephra::TZPValueTween>(AMeter, "Value", zephra::TZPValue(ATarget));
    AVariable->SetFreeOnFinished(false);
    AVariable->SetDuration(double(rtl::Round(ADuration->GetValue())) / 1000.0);
    AVariable->Start();
}

// A NaN fails both comparisons, so it paints red too.
bool OutsideCalmBand(double AValue) { return !(std::abs(AValue) <= 25); }

} // namespace

void TForm1::ovGPButton5Click(rtl::TObject*) {
    Animate(Animation1, ovGPMeter1, double(rtl::Random(8000)), Duration);
    Animate(Animation2, ovGPMeter1201, double(rtl::Random(100)), Duration);
    Animate(Animation3, ovGPHVMeter1, double(rtl::Random(100) - 50), Duration);
    Animate(Animation4, ovGPHVMeter2, double(rtl::Random(200) - 100) / 100.0, Duration);
}

void TForm1::ovGPButton1Click(rtl::TObject*) {
    ZPPageView1->SetTransitionKind(zephra::TZPPageViewTransitionKind::zppv3DYRotation);
    ZPPageView1->SetPageIndex(1);
}

void TForm1::ovGPButton2Click(rtl::TObject*) {
    ZPPageView1->SetTransitionKind(zephra::TZPPageViewTransitionKind::zppv3DXRotation);
    ZPPageView1->SetPageIndex(0);
}

void TForm1::ZPPageView1ChangePage(rtl::TObject*) {
    if (ZPPageView1->GetPageIndex() == 1)
        ovGPButton2->SetFocus();
    else
        ovGPButton5->SetFocus();
}

void TForm1::DurationChange(rtl::TObject*) {
    DurationLabel->SetCaption("Duration (" + rtl::IntToStr(rtl::Round(Duration->GetValue())) + "ms):");
}

void TForm1::ovGPHVMeter1GetArrowColor(rtl::TObject*, vcl::TColor& AColor, uint8_t&) {
    if (OutsideCalmBand(ovGPHVMeter1->GetValue()))
        AColor = vcl::clRed;
}

void TForm1::ovGPHVMeter1GetProgressColor(rtl::TObject*, vcl::TColor& AColor, uint8_t&) {
    if (OutsideCalmBand(ovGPHVMeter1->GetValue()))
        AColor = vcl::clRed;
}

void TForm1::ovGPMeter1201GetArrowColor(rtl::TObject*, vcl::TColor& AColor, uint8_t&) {
    if (!(ovGPMeter1201->GetValue() >= 20))
        AColor = vcl::clRed;
}

void TForm1::ovButton10Click(rtl::TObject*) {
    // Nothing to report when no browser opener is installed: the link simply does nothing.
    win::ShellExecuteW(nullptr, "open", kHomeAddress, "", "", win::SW_SHOWNORMAL);
}

// The engine has let go of the tweens by now (its unit finalizes before the forms go), so
// freeing them here touches nothing else. The variables are cleared so a second form in the same
// process never frees them again.
void TForm1::FormDestroy(rtl::TObject*) {
    rtl::FreeAndNil(Animation1);
    rtl::FreeAndNil(Animation2);
    rtl::FreeAndNil(Animation3);
    rtl::FreeAndNil(Animation4);
}

RTL_DESCRIBE(TForm1, B) {
    B.Field("ZPPageView1", &TForm1::ZPPageView1)
        .Field("ZPPageViewPage2", &TForm1::ZPPageViewPage2)
        .Field("ovPanel1", &TForm1::ovPanel1)
        .Field("ovLabel28", &TForm1::ovLabel28)
        .Field("ovGPButton2", &TForm1::ovGPButton2)
        .Field("ovLabel1", &TForm1::ovLabel1)
        .Field("ovLabel4", &TForm1::ovLabel4)
        .Field("ovButton10", &TForm1::ovButton10)
        .Field("ZPPageViewPage1", &TForm1::ZPPageViewPage1)
        .Field("ovGPMeter1201", &TForm1::ovGPMeter1201)
        .Field("ovGPHVMeter2", &TForm1::ovGPHVMeter2)
        .Field("ovGPHVMeter1", &TForm1::ovGPHVMeter1)
        .Field("ovGPButton5", &TForm1::ovGPButton5)
        .Field("Duration", &TForm1::Duration)
        .Field("DurationLabel", &TForm1::DurationLabel)
        .Field("ovGPMeter1", &TForm1::ovGPMeter1)
        .Field("ovGPButton1", &TForm1::ovGPButton1)
        .Field("ovGPMemo2", &TForm1::ovGPMemo2)
        .Method<&TForm1::ovGPButton5Click>("ovGPButton5Click")
        .Method<&TForm1::ovGPButton1Click>("ovGPButton1Click")
        .Method<&TForm1::ovGPButton2Click>("ovGPButton2Click")
        .Method<&TForm1::ZPPageView1ChangePage>("ZPPageView1ChangePage")
        .Method<&TForm1::DurationChange>("DurationChange")
        .Method<&TForm1::ovGPHVMeter1GetArrowColor>("ovGPHVMeter1GetArrowColor")
        .Method<&TForm1::ovGPHVMeter1GetProgressColor>("ovGPHVMeter1GetProgressColor")
        .Method<&TForm1::ovGPMeter1201GetArrowColor>("ovGPMeter1201GetArrowColor")
        .Method<&TForm1::ovButton10Click>("ovButton10Click")
        .Method<&TForm1::FormDestroy>("FormDestroy");
}

namespace {

// "Forms" comes first so that it finalizes last: the application and its forms go after every
// library unit, as the program's shut-down expects. The pack's style hooks, captions and extended
// controls start before the kit's device and filters.
const rtl::TUnitRegistration Registration("Unit1",
                                          {"Forms", "ZPAnimation", "ovDrawUtils", "GdiPlus", "ovControls",
                                           "ovDlgStrs", "ovColorDialog", "ovExtControls", "ovModernControls",
                                           "ZPRender", "ZPFilterCore", "ZPImage", "ZPLayer", "ZPLayerView",
                                           "ZPControls", "ovGPMeters", "ovGPExtControls"},
                                          nullptr, nullptr);

} // namespace

} // namespace demo
