// fuzz/PropertyWritesTarget.cpp
// Property writes by name, as animations and filter inputs make them. The input picks a class of
// the kit or the pack, then a sequence of writes: a property of the class (or a name from raw
// bytes) and a value of any kind built from raw bytes (NaN, infinities, huge and negative numbers
// come with them). Each written property is read back; a control is then painted.
// Allowed: success or an rtl::Exception (the setters' and accessors' fixed messages).
#include "FuzzTarget.h"

#include "orvanta/ovGPMeters.h"
#include "platform/rtl/Rtti.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "zephra/ZPAnimation.h"
#include "zephra/ZPImage.h"
#include "zephra/ZPTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace fuzz_property_writes {

namespace {

using zephra::TZPValue;

struct TSubject {
    const char* Name;
    std::function<rtl::TObject*(vcl::TForm* AForm)> Make; // owned by the form, or freed by the caller
    bool OwnedByForm;
};

const TSubject Subjects[] = {
    {"TovGPMeter",
     [](vcl::TForm* F) {
         auto* M = new orvanta::TovGPMeter(F);
         M->SetParent(F);
         M->SetBounds(0, 0, 60, 60);
         return static_cast<rtl::TObject*>(M);
     },
     true},
    {"TZPValueTween",
     [](vcl::TForm* F) { return static_cast<rtl::TObject*>(new zephra::TZPValueTween(F, "Left", TZPValue(10))); },
     false},
    {"TZPImage", [](vcl::TForm*) { return static_cast<rtl::TObject*>(new zephra::TZPImage()); }, false},
};

TZPValue MakeValue(fuzz::TInput& AIn, rtl::TObject* AInstance, vcl::TForm* AForm) {
    const auto F = AIn.Floats<16>();
    switch (AIn.Byte() % 10) {
    case 0:
        return TZPValue();
    case 1: {
        rtl::TObject* const Objects[] = {nullptr, AForm, AInstance};
        return TZPValue(Objects[AIn.Byte() % 3]);
    }
    case 2:
        return TZPValue(F[0]);
    case 3:
        return TZPValue(AIn.Int32());
    case 4:
        return TZPValue(zephra::TZPPoint{F[0], F[1]});
    case 5:
        return TZPValue(zephra::TZPRect{F[0], F[1], F[2], F[3]});
    case 6:
        return TZPValue(zephra::TZPSize{F[0], F[1]});
    case 7:
        return TZPValue(zephra::TZPColorF{F[0], F[1], F[2], F[3]});
    case 8:
        return TZPValue(zephra::TZPMatrix{F[0], F[1], F[2], F[3], F[4], F[5], F[6], F[7], F[8]});
    default:
        return TZPValue(zephra::TZPMatrix3D{F[0], F[1], F[2], F[3], F[4], F[5], F[6], F[7], F[8], F[9], F[10],
                                            F[11], F[12], F[13], F[14], F[15]});
    }
}

} // namespace

void FuzzOne(const uint8_t* AData, size_t ASize) {
    fuzz::TInput In(AData, ASize);
    const TSubject& Subject = Subjects[In.Byte() % std::size(Subjects)];
    rtl::Owned<vcl::TForm> Form(rtl::Create<vcl::TForm>(nullptr));
    Form->SetBounds(0, 0, 80, 80);
    rtl::TObject* Instance = Subject.Make(Form.get());
    rtl::Owned<rtl::TObject> Free(Subject.OwnedByForm ? nullptr : Instance);
    const std::vector<const rtl::TRttiProperty*> Properties = rtl::GetProperties(Instance->ClassType());

    for (int Writes = 0; Writes < 16 && !In.Empty(); ++Writes) {
        const size_t Pick = In.Byte() % (Properties.size() + 1);
        const std::string Name = Pick < Properties.size() ? Properties[Pick]->Name() : In.Text(24);
        const TZPValue Value = MakeValue(In, Instance, Form.get());
        try {
            zephra::ZPSetValue(Instance, Name, Value);
            zephra::ZPGetValue(Instance, Name);
        } catch (const rtl::Exception&) {
            // A setter or accessor refused the value with its message; the object stays usable.
        }
    }
    if (auto* Control = dynamic_cast<vcl::TWinControl*>(Instance)) {
        vcl::TBitmap Target(80, 80);
        fuzz::PaintControl(Control, &Target);
    }
}

} // namespace fuzz_property_writes
