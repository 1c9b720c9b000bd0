// tests/platform/vcl/stdctrls/GalleryMain.cpp
// std_controls_gallery: the gallery form in a real window, for a look by hand. With a number of
// seconds as its argument it closes itself after that long.
#include "Gallery.h"

#include "platform/rtl/Units.h"
#include "platform/vcl/ExtCtrls.h"

#include <cstdlib>

namespace {

class TCloser : public rtl::TComponent {
    RTL_CLASS(TCloser, rtl::TComponent)
public:
    TCloser(rtl::TComponent* AOwner, vcl::TForm* AForm, double ASeconds)
        : rtl::TComponent(AOwner), FForm(AForm) {
        auto* Timer = new vcl::TTimer(this);
        Timer->SetInterval(unsigned(ASeconds * 1000));
        Timer->SetOnTimer(rtl::TNotifyEvent::Make<&TCloser::Close>(this));
    }

private:
    void Close(rtl::TObject*) { FForm->Close(); }
    vcl::TForm* FForm;
};

RTL_DESCRIBE(TCloser, B) {}

} // namespace

int main(int argc, char** argv) {
    rtl::InitializeUnits();
    vcl::Application()->SetTitle("Standard controls");
    vcl::Application()->Initialize();
    stdgallery::TGalleryForm* Form = nullptr;
    vcl::Application()->CreateForm(Form);
    Form->SetBorderStyle(vcl::bsSingle);
    if (argc > 1)
        new TCloser(Form, Form, std::atof(argv[1]));
    vcl::Application()->Run();
    rtl::FinalizeUnits();
    return 0;
}
