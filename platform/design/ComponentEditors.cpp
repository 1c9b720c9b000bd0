// platform/design/ComponentEditors.cpp
// The component editor base and the verbless default editor.
#include "platform/design/ComponentEditors.h"

namespace design {

RTL_DESCRIBE(TComponentEditor, B) {}
RTL_DESCRIBE(TDefaultEditor, B) {}

void TComponentEditor::Initialize(rtl::TComponent* AComponent, IDesigner* ADesigner) {
    FComponent = AComponent;
    FDesigner = ADesigner;
}

std::string TComponentEditor::GetVerb(int) {
    return {};
}

void TComponentEditor::ExecuteVerb(int) {}

void TComponentEditor::Edit() {
    if (GetVerbCount() > 0)
        ExecuteVerb(0);
}

} // namespace design
