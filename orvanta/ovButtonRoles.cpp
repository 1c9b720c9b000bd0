// orvanta/ovButtonRoles.cpp
// The dialog roles the push buttons share: which dialog keys a default or cancel button answers,
// and the modal result a click hands its form.
#include "orvanta/ovControls.h"

#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"

namespace orvanta {

bool AnswersDialogKey(vcl::TWinControl* AButton, const vcl::TMessage& AMessage, bool AActiveDefault,
                      bool ACancel) {
    const int Key = int(AMessage.WParam);
    const bool Enter = Key == win::VK_RETURN && AActiveDefault && AButton->GetEnabled();
    const bool Escape = Key == win::VK_ESCAPE && ACancel && vcl::KeyDataToShiftState(AMessage.LParam).Empty();
    return (Enter || Escape) && AButton->CanFocus();
}

void SetParentFormModalResult(vcl::TControl* AControl, vcl::TModalResult AResult) {
    if (vcl::TCustomForm* Form = vcl::GetParentForm(AControl))
        Form->SetModalResult(AResult);
}

} // namespace orvanta
