// demo/Unit1.h: the ValueTween main form, whose components all come from its form resource
#pragma once
#include "platform/vcl/Forms.h"

#include <cstdint>

namespace orvanta {
class TovButton;
class TovGPButton;
class TovGPHVMeter;
class TovGPMemo;
class TovGPMeter;
class TovGPMeter120;
class TovGPSlider;
class TovLabel;
class TovPanel;
} // namespace orvanta

namespace zephra {
class TZPPageView;
class TZPPageViewPage;
class TZPValueTween;
} // namespace zephra

namespace demo {

// The address the link button shows and opens.
inline constexpr const char* kHomeAddress = "https://zephra.dev";

// Built by streaming TFORM1: no constructor body, no overrides, no OnCreate. The published fields
// are bound by name while the resource is read; the handlers are bound by name after a signature
// check.
class TForm1 : public vcl::TForm {
    RTL_CLASS(TForm1, vcl::TForm)
public:
    using vcl::TForm::TForm;

    zephra::TZPPageView* ZPPageView1 = nullptr;
    zephra::TZPPageViewPage* ZPPageViewPage2 = nullptr;
    orvanta::TovPanel* ovPanel1 = nullptr;
    orvanta::TovLabel* ovLabel28 = nullptr;
    orvanta::TovGPButton* ovGPButton2 = nullptr;
    orvanta::TovLabel* ovLabel1 = nullptr;
    orvanta::TovLabel* ovLabel4 = nullptr;
    orvanta::TovButton* ovButton10 = nullptr;
    zephra::TZPPageViewPage* ZPPageViewPage1 = nullptr;
    orvanta::TovGPMeter120* ovGPMeter1201 = nullptr;
    orvanta::TovGPHVMeter* ovGPHVMeter2 = nullptr;
    orvanta::TovGPHVMeter* ovGPHVMeter1 = nullptr;
    orvanta::TovGPButton* ovGPButton5 = nullptr;
    orvanta::TovGPSlider* Duration = nullptr;
    orvanta::TovLabel* DurationLabel = nullptr;
    orvanta::TovGPMeter* ovGPMeter1 = nullptr;
    orvanta::TovGPButton* ovGPButton1 = nullptr;
    orvanta::TovGPMemo* ovGPMemo2 = nullptr;

    void ovGPButton5Click(rtl::TObject* Sender);
    void ovGPButton1Click(rtl::TObject* Sender);
    void ovGPButton2Click(rtl::TObject* Sender);
    void ZPPageView1ChangePage(rtl::TObject* Sender);
    void DurationChange(rtl::TObject* Sender);
    void ovGPHVMeter1GetArrowColor(rtl::TObject* Sender, vcl::TColor& AColor, uint8_t& AAlpha);
    void ovGPHVMeter1GetProgressColor(rtl::TObject* Sender, vcl::TColor& AColor, uint8_t& AAlpha);
    void ovGPMeter1201GetArrowColor(rtl::TObject* Sender, vcl::TColor& AColor, uint8_t& AAlpha);
    void ovButton10Click(rtl::TObject* Sender);
    void FormDestroy(rtl::TObject* Sender);
};

extern TForm1* Form1;

// The meters' running animations; the form frees each before replacing it and when it goes.
extern zephra::TZPValueTween* Animation1;
extern zephra::TZPValueTween* Animation2;
extern zephra::TZPValueTween* Animation3;
extern zephra::TZPValueTween* Animation4;

} // namespace demo
