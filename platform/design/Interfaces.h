// platform/design/Interfaces.h
// What editors see of the designer that hosts them, and the shared vocabulary of property editors.
#pragma once
#include "platform/rtl/Component.h"
#include "platform/vcl/Forms.h"

#include <functional>
#include <string>
#include <string_view>

namespace design {

// The designer of one root (a form): finds the root's components by name and hears of changes.
class IDesigner : public vcl::IDesignerHook {
public:
    // The root itself by its name, else the component of that name it owns; null when none.
    virtual rtl::TComponent* GetComponent(std::string_view AName) const = 0;
};

// How a host shows and edits a property.
enum TPropertyAttribute {
    paValueList,     // the value is picked from GetValues
    paSubProperties, // the value has properties of its own
    paDialog,        // Edit opens a dialog
    paMultiSelect,   // editable with several components selected
    paAutoUpdate,    // SetValue on every change of the text
    paSortList,      // GetValues' list is shown sorted
    paReadOnly,
    paRevertable,
};
RTL_ENUM(TPropertyAttribute, paValueList, paSubProperties, paDialog, paMultiSelect, paAutoUpdate, paSortList,
         paReadOnly, paRevertable)
using TPropertyAttributes = rtl::TSet<TPropertyAttribute>;

using TGetStrProc = std::function<void(const std::string& AValue)>;

} // namespace design
