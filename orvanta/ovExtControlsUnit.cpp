// orvanta/ovExtControlsUnit.cpp: start-up and shut-down binding the font pickers and the scroll box to their
// hooks
#include "orvanta/ovExtControls.h"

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

// Registration order; shut-down removes the same pairs in the same order.
std::vector<TBinding> Bindings() {
    return {
        Bind<TovFontComboBox, TovComboBoxStyleHook>(), Bind<TovFontSizeComboBox, TovComboBoxStyleHook>(),
        Bind<TovFontListBox, TovListBoxStyleHook>(),   Bind<TovScrollBox, TovScrollBoxStyleHook>(),
        Bind<TovFrameBar, TovScrollBoxStyleHook>(),
    };
}

// Forms name these classes without any code referring to them.
const std::vector<rtl::TClass>& StreamedClasses() {
    static const std::vector<rtl::TClass> Classes = {
        TovScrollBox::StaticClassInfo(), TovFontListBox::StaticClassInfo(),
        TovFontComboBox::StaticClassInfo(), TovFontSizeComboBox::StaticClassInfo(),
        TovFrameBar::StaticClassInfo()};
    return Classes;
}

void InitializeUnit() {
    for (rtl::TClass C : StreamedClasses())
        rtl::RegisterClass(C);
    for (const TBinding& B : Bindings())
        vcl::TStyleManager::Engine().RegisterStyleHook(B.Control, B.Hook);
}

void FinalizeUnit() {
    for (const TBinding& B : Bindings())
        vcl::TStyleManager::Engine().UnRegisterStyleHook(B.Control, B.Hook);
    for (rtl::TClass C : StreamedClasses())
        rtl::UnRegisterClass(C);
}

const rtl::TUnitRegistration Registration("ovExtControls",
                                          {"ScrollBox", "Frames", "ovDrawUtils", "ovControls"},
                                          InitializeUnit, FinalizeUnit);

} // namespace

} // namespace orvanta

// Forms may name these controls without any code calling the unit.
RTL_KEEP_UNIT;
