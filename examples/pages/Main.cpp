// A page view with two pages made in code: the first shows a picture through a sepia filter, the
// second a slider that drives a round meter. "Next page" flips between them in 3D.
// `pages --shot FILE.png` runs without a display, saves the first page as a PNG and exits.
#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Backend.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "zephra/ZPControls.h"
#include "zephra/ZPImage.h"
#include "zephra/ZPImageView.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

class TPagesForm : public vcl::TForm {
    RTL_CLASS(TPagesForm, vcl::TForm)
public:
    explicit TPagesForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetCaption("Pages");
        SetClientWidth(420);
        SetClientHeight(300);

        Pages = rtl::Create<zephra::TZPPageView>(this);
        Pages->SetParent(this);
        Pages->SetBounds(0, 0, 420, 250);
        // Pages->Add() makes the item's page and makes it current; with transitions on, each new
        // page would play the flip. Off while building, on again for the user's flips.
        Pages->SetTransitionEnabled(false);
        zephra::TZPPageViewPage* First = Pages->GetPages()->Add()->GetPage();
        zephra::TZPPageViewPage* Second = Pages->GetPages()->Add()->GetPage();
        Pages->SetPageIndex(0);
        Pages->SetTransitionEnabled(true);

        // The picture, drawn here; a program would load one with GetPicture()->LoadFromFile.
        auto Picture = std::make_unique<vcl::TBitmap>();
        Picture->SetSize(200, 150);
        for (int Band = 0; Band < 4; ++Band) {
            const vcl::TColor Colors[] = {vcl::clRed, vcl::clLime, vcl::clBlue, vcl::clYellow};
            Picture->GetCanvas()->GetBrush()->SetColor(Colors[Band]);
            Picture->GetCanvas()->FillRect(vcl::Rect(Band * 50, 0, Band * 50 + 50, 150));
        }
        Image = rtl::Create<zephra::TZPImageView>(First);
        Image->SetParent(First);
        Image->SetBounds(10, 10, 400, 230);
        Image->GetPicture()->SetGraphic(Picture.get());
        // The view owns its filter; the picture is the filter's input, the view shows its output.
        Image->SetContentFilter(zephra::TZPFilter::CreateWithName("SepiaTone").release());

        Meter = rtl::Create<orvanta::TovGPMeter>(Second);
        Meter->SetParent(Second);
        Meter->SetBounds(110, 10, 200, 200);
        Slider = rtl::Create<orvanta::TovGPSlider>(Second);
        Slider->SetParent(Second);
        Slider->SetBounds(10, 215, 400, 30);
        Slider->SetMaxValue(Meter->GetMaxValue());
        Slider->OnChange = rtl::TNotifyEvent::Make<&TPagesForm::SliderChanged>(this);

        auto* Next = rtl::Create<orvanta::TovGPButton>(this);
        Next->SetParent(this);
        Next->SetBounds(300, 258, 110, 34);
        Next->SetCaption("Next page");
        Next->OnClick = rtl::TNotifyEvent::Make<&TPagesForm::NextPage>(this);
    }

    // Saves what the window shows as a PNG once it has been painted, then closes the form.
    void ShotAndClose(const std::string& APath) {
        ShotPath = APath;
        auto* Timer = rtl::Create<vcl::TTimer>(this);
        Timer->SetInterval(100);
        Timer->SetOnTimer(rtl::TNotifyEvent::Make<&TPagesForm::TakeShot>(this));
    }

    zephra::TZPPageView* Pages = nullptr;
    zephra::TZPImageView* Image = nullptr;
    orvanta::TovGPMeter* Meter = nullptr;
    orvanta::TovGPSlider* Slider = nullptr;
    bool ShotSaved = false;

private:
    void SliderChanged(rtl::TObject*) { Meter->SetValue(Slider->GetValue()); }
    void NextPage(rtl::TObject*) { Pages->SetPageIndex(1 - Pages->GetPageIndex()); }

    void TakeShot(rtl::TObject* ASender) {
        static_cast<vcl::TTimer*>(ASender)->SetEnabled(false);
        Repaint();
        win::PresentWindows();
        // The headless screen keeps every window's last presented pixels.
        ShotSaved = win::GetHeadlessBackend()->GrabWindow(Handle()).SavePng(ShotPath);
        Close();
    }

    std::string ShotPath;
};

RTL_DESCRIBE(TPagesForm, B) {}

int main(int argc, char** argv) {
    const bool Shot = argc == 3 && std::strcmp(argv[1], "--shot") == 0;
    if (Shot)
        win::SetBackend(win::CreateHeadlessBackend()); // before the units start: no display needed
    rtl::InitializeUnits();
    vcl::Application()->Initialize();
    TPagesForm* Form = nullptr;
    vcl::Application()->CreateForm(Form);
    if (Shot)
        Form->ShotAndClose(argv[2]);
    vcl::Application()->Run();
    const bool Saved = Form->ShotSaved;
    rtl::FinalizeUnits();
    if (Shot && !Saved) {
        std::fprintf(stderr, "pages: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
