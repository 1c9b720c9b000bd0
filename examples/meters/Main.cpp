// A form with two round meters that a timer animates, by property name, with an ease-in-out curve.
// Run it with a number of seconds to have it close itself: `meters 1`.
#include "orvanta/ovGPMeters.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "zephra/ZPAnimation.h"

#include <cstdlib>

class TMetersForm : public vcl::TForm {
    RTL_CLASS(TMetersForm, vcl::TForm)
public:
    explicit TMetersForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetCaption("Two meters");
        SetClientWidth(420);
        SetClientHeight(220);
        Left = AddMeter(10);
        Right = AddMeter(215);
        Timer = rtl::Create<vcl::TTimer>(this);
        Timer->SetInterval(700);
        Timer->SetOnTimer(rtl::TNotifyEvent::Make<&TMetersForm::Animate>(this));
    }

    void CloseAfter(double ASeconds) {
        auto* Stop = rtl::Create<vcl::TTimer>(this);
        Stop->SetInterval(unsigned(ASeconds * 1000));
        Stop->SetOnTimer(rtl::TNotifyEvent::Make<&TMetersForm::Stop>(this));
    }

    orvanta::TovGPMeter* Left = nullptr;
    orvanta::TovGPMeter* Right = nullptr;
    vcl::TTimer* Timer = nullptr;

private:
    orvanta::TovGPMeter* AddMeter(int X) {
        auto* Meter = rtl::Create<orvanta::TovGPMeter>(this);
        Meter->SetParent(this);
        Meter->SetBounds(X, 10, 195, 195);
        return Meter;
    }

    // Each tick sends both needles somewhere new; the tween writes "Value" through the property
    // system, so any published numeric property of any component animates the same way.
    void Animate(rtl::TObject*) {
        Tween(Left, std::rand() % 101);
        Tween(Right, std::rand() % 101);
    }

    void Stop(rtl::TObject*) { Close(); }

    static void Tween(orvanta::TovGPMeter* AMeter, int ATo) {
        auto* T = rtl::Create<zephra::TZPValueTween>(AMeter, "Value", zephra::TZPValue(double(ATo)));
        T->SetDuration(0.6);
        T->SetTimingFunction(zephra::EaseInOutTimingFunc);
        T->Start(); // frees itself when finished
    }
};

RTL_DESCRIBE(TMetersForm, B) {}

int main(int argc, char** argv) {
    rtl::InitializeUnits(); // starts every linked unit: fonts, drawing, class registrations
    vcl::Application()->SetTitle("Meters");
    vcl::Application()->Initialize();
    TMetersForm* Form = nullptr;
    vcl::Application()->CreateForm(Form); // the first form created is the main form
    if (argc > 1)
        Form->CloseAfter(std::atof(argv[1]));
    vcl::Application()->Run(); // until the main form closes
    rtl::FinalizeUnits();
    return 0;
}
