// orvanta/ovControlsUnit.cpp: start-up and shut-down binding the pack's standard-control classes to their hooks
#include "orvanta/ovControls.h"

#include "platform/rtl/Object.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Styles.h"

#include <vector>

namespace orvanta {

namespace {

struct TBinding {
    rtl::TClass Control;
    vcl::TStyleHookClass Hook;
};

template <class TControlT, class THookT> TBinding Bind() {
    return {TControlT::StaticClassInfo(), vcl::TStyleHookClass::Of<THookT>()};
}

// Registration order. Classes of the pack that wrap other standard controls join at their places
// as they are written.
std::vector<TBinding> Registered() {
    return {
        Bind<TovStatusBar, TovStatusBarStyleHook>(),
        Bind<TovCustomListBox, TovListBoxStyleHook>(),
        Bind<TovListBox, TovListBoxStyleHook>(),
        Bind<TovCheckListBox, TovListBoxStyleHook>(),
        Bind<TovColorListBox, TovListBoxStyleHook>(),
        Bind<TovComboBox, TovComboBoxStyleHook>(),
        Bind<TovColorBox, TovComboBoxStyleHook>(),
        Bind<TovCustomComboBoxEx, TovComboBoxExStyleHook>(),
        Bind<TovComboBoxEx, TovComboBoxExStyleHook>(),
        Bind<TovUpDown, TovUpDownStyleHook>(),
        Bind<TovScrollBar, TovScrollBarStyleHook>(),
    };
}

// Removal runs in an order of its own (bars, memo, lists, combos, views, spin, scroll bar, rich
// edit), which observers of the engine see.
std::vector<TBinding> Unregistered() {
    return {
        Bind<TovStatusBar, TovStatusBarStyleHook>(),
        Bind<TovCustomListBox, TovListBoxStyleHook>(),
        Bind<TovListBox, TovListBoxStyleHook>(),
        Bind<TovCheckListBox, TovListBoxStyleHook>(),
        Bind<TovColorListBox, TovListBoxStyleHook>(),
        Bind<TovComboBox, TovComboBoxStyleHook>(),
        Bind<TovColorBox, TovComboBoxStyleHook>(),
        Bind<TovCustomComboBoxEx, TovComboBoxExStyleHook>(),
        Bind<TovComboBoxEx, TovComboBoxExStyleHook>(),
        Bind<TovUpDown, TovUpDownStyleHook>(),
        Bind<TovScrollBar, TovScrollBarStyleHook>(),
    };
}

void InitializeUnit() {
    rtl::RegisterClasses({TovScrollBar::StaticClassInfo(), TovUpDown::StaticClassInfo(), TovStatusBar::StaticClassInfo()});
    rtl::RegisterClasses({TovListBox::StaticClassInfo(), TovCheckListBox::StaticClassInfo(), TovComboBox::StaticClassInfo()});
    rtl::RegisterClasses({TovColorListBox::StaticClassInfo(), TovColorBox::StaticClassInfo(), TovComboBoxEx::StaticClassInfo()});
    for (const TBinding& B : Registered())
        vcl::TStyleManager::Engine().RegisterStyleHook(B.Control, B.Hook);
}

void FinalizeUnit() {
    for (const TBinding& B : Unregistered())
        vcl::TStyleManager::Engine().UnRegisterStyleHook(B.Control, B.Hook);
    rtl::UnRegisterClasses({TovColorListBox::StaticClassInfo(), TovColorBox::StaticClassInfo(), TovComboBoxEx::StaticClassInfo()});
    rtl::UnRegisterClasses({TovListBox::StaticClassInfo(), TovCheckListBox::StaticClassInfo(), TovComboBox::StaticClassInfo()});
    rtl::UnRegisterClasses({TovScrollBar::StaticClassInfo(), TovUpDown::StaticClassInfo(), TovStatusBar::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ovControls", {"ovDrawUtils"}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace orvanta

RTL_KEEP_UNIT;
