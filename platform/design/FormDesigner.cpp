// platform/design/FormDesigner.cpp
// The form designer stand-in: designing state, installation, lookup by name, change count.
#include "platform/design/FormDesigner.h"

#include "platform/rtl/SysUtils.h"

namespace design {

TFormDesigner::TFormDesigner(vcl::TCustomForm* AForm) : FForm(AForm) {
    FForm->SetDesigning(true);
    FForm->SetDesigner(this);
}

TFormDesigner::~TFormDesigner() {
    if (FForm->GetDesigner() == this)
        FForm->SetDesigner(nullptr);
}

rtl::TComponent* TFormDesigner::GetComponent(std::string_view AName) const {
    if (AName.empty())
        return nullptr;
    if (rtl::SameText(FForm->GetName(), AName))
        return FForm;
    return FForm->FindComponent(AName);
}

} // namespace design
