// orvanta/ovControlsUnit.cpp: start-up and shut-down binding the pack's standard-control classes to their hooks
#include "orvanta/ovControls.h"

#include "platform/rtl/Object.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Styles.h"

#include <vector>

namespace orvanta {

namespace {

// Pairs a control class with the style hook class that the style engine is given for it; entries
// are built only through Bind.
struct TBinding {
    rtl::TClass Control;
    vcl::TStyleHookClass Hook;
};

// Builds a pair from the control's static class info and the hook type, so each list entry names
// its pair by type alone and needs no control instance.
template <class TControlT, class THookT> TBinding Bind() {
    return {TControlT::StaticClassInfo(), vcl::TStyleHookClass::Of<THookT>()};
}

// Registration order: bars, memo, lists, combos, views, spin, scroll bar, rich edit. Both a
// published class and its custom base are bound where both exist.
std::vector<TBinding> Registered() {
    // Several controls share one hook: TovListBoxStyleHook serves four list classes, and the combo
    // box, extended combo box and list view hooks serve two classes each, giving 18 pairs in all.
    return {
        Bind<TovStatusBar, TovStatusBarStyleHook>(),
        Bind<TovCoolBar, TovCoolBarStyleHook>(),
        Bind<TovToolBar, TovToolBarStyleHook>(),
        Bind<TovMemo, TovScrollingStyleHook>(),
        Bind<TovCustomListBox, TovListBoxStyleHook>(),
        Bind<TovListBox, TovListBoxStyleHook>(),
        Bind<TovCheckListBox, TovListBoxStyleHook>(),
        Bind<TovColorListBox, TovListBoxStyleHook>(),
        Bind<TovComboBox, TovComboBoxStyleHook>(),
        Bind<TovColorBox, TovComboBoxStyleHook>(),
        Bind<TovCustomComboBoxEx, TovComboBoxExStyleHook>(),
        Bind<TovComboBoxEx, TovComboBoxExStyleHook>(),
        Bind<TovCustomListView, TovListViewStyleHook>(),
        Bind<TovListView, TovListViewStyleHook>(),
        Bind<TovTreeView, TovTreeViewStyleHook>(),
        Bind<TovUpDown, TovUpDownStyleHook>(),
        Bind<TovScrollBar, TovScrollBarStyleHook>(),
        Bind<TovRichEdit, TovRichEditStyleHook>(),
    };
}

// Removal runs in an order of its own (bars, memo, lists, combos, views, spin, scroll bar, rich
// edit, with the tree view between the two list views), which observers of the engine see.
std::vector<TBinding> Unregistered() {
    // Holds the same 18 pairs as Registered and differs only in order, so each hook registered at
    // start-up is removed at shut-down; a pair added to or dropped from one list has to be changed
    // in the other as well.
    return {
        Bind<TovStatusBar, TovStatusBarStyleHook>(),
        Bind<TovToolBar, TovToolBarStyleHook>(),
        Bind<TovCoolBar, TovCoolBarStyleHook>(),
        Bind<TovMemo, TovScrollingStyleHook>(),
        Bind<TovCustomListBox, TovListBoxStyleHook>(),
        Bind<TovListBox, TovListBoxStyleHook>(),
        Bind<TovCheckListBox, TovListBoxStyleHook>(),
        Bind<TovColorListBox, TovListBoxStyleHook>(),
        Bind<TovComboBox, TovComboBoxStyleHook>(),
        Bind<TovColorBox, TovComboBoxStyleHook>(),
        Bind<TovCustomComboBoxEx, TovComboBoxExStyleHook>(),
        Bind<TovComboBoxEx, TovComboBoxExStyleHook>(),
        Bind<TovCustomListView, TovListViewStyleHook>(),
        Bind<TovTreeView, TovTreeViewStyleHook>(),
        Bind<TovListView, TovListViewStyleHook>(),
        Bind<TovUpDown, TovUpDownStyleHook>(),
        Bind<TovScrollBar, TovScrollBarStyleHook>(),
        Bind<TovRichEdit, TovRichEditStyleHook>(),
    };
}

// Runs in two phases, streaming classes first and style hooks second; FinalizeUnit undoes them in
// the opposite phase order.
void InitializeUnit() {
    // Lists 15 classes, which are the published ones; the custom bases TovCustomListBox,
    // TovCustomComboBoxEx and TovCustomListView are left out here but still get hooks below.
    rtl::RegisterClasses({TovStatusBar::StaticClassInfo(), TovCoolBar::StaticClassInfo(),
                          TovToolBar::StaticClassInfo(), TovMemo::StaticClassInfo(),
                          TovListBox::StaticClassInfo(), TovCheckListBox::StaticClassInfo(),
                          TovColorListBox::StaticClassInfo(), TovComboBox::StaticClassInfo(),
                          TovColorBox::StaticClassInfo(), TovComboBoxEx::StaticClassInfo(),
                          TovListView::StaticClassInfo(), TovTreeView::StaticClassInfo(),
                          TovUpDown::StaticClassInfo(), TovScrollBar::StaticClassInfo(),
                          TovRichEdit::StaticClassInfo()});
    // Each pair goes to the single engine returned by TStyleManager::Engine, in Registered's
    // order.
    for (const TBinding& B : Registered())
        vcl::TStyleManager::Engine().RegisterStyleHook(B.Control, B.Hook);
}

// Removes every hook before unregistering the classes, which reverses the phase order of
// InitializeUnit.
void FinalizeUnit() {
    for (const TBinding& B : Unregistered())
        vcl::TStyleManager::Engine().UnRegisterStyleHook(B.Control, B.Hook);
    // Unregisters the same 15 classes that InitializeUnit registered.
    rtl::UnRegisterClasses({TovStatusBar::StaticClassInfo(), TovCoolBar::StaticClassInfo(),
                            TovToolBar::StaticClassInfo(), TovMemo::StaticClassInfo(),
                            TovListBox::StaticClassInfo(), TovCheckListBox::StaticClassInfo(),
                            TovColorListBox::StaticClassInfo(), TovComboBox::StaticClassInfo(),
                            TovColorBox::StaticClassInfo(), TovComboBoxEx::StaticClassInfo(),
                            TovListView::StaticClassInfo(), TovTreeView::StaticClassInfo(),
                            TovUpDown::StaticClassInfo(), TovScrollBar::StaticClassInfo(),
                            TovRichEdit::StaticClassInfo()});
}

// Hands the start-up and shut-down pair to the unit system under the name "ovControls", with
// "ovDrawUtils" as its only listed dependency.
const rtl::TUnitRegistration Registration("ovControls", {"ovDrawUtils"}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace orvanta

RTL_KEEP_UNIT;
