// zephra/design/ZPDesigner.h
// The kit's design-time unit: what the host's palette shows, the page view's ActivePage drop-down
// and the four page verbs of the page view and its pages.
#pragma once
#include "platform/design/ComponentEditors.h"
#include "platform/design/PropertyEditors.h"

namespace zephra {

// String resources of the verbs' texts.
inline constexpr unsigned SNewPage = 65520;
inline constexpr unsigned SDeletePage = 65521;
inline constexpr unsigned SPriorPage = 65522;
inline constexpr unsigned SNextPage = 65523;

// A sorted drop-down of the named pages of the edited page view.
class TZPPageViewActivePageProperty : public design::TComponentProperty {
    RTL_CLASS(TZPPageViewActivePageProperty, design::TComponentProperty)
public:
    TZPPageViewActivePageProperty() = default;

    design::TPropertyAttributes GetAttributes() override { return {design::paValueList, design::paSortList}; }
    // Only pages of the edited view: another view's pages on the same form are not listed.
    void GetValues(const design::TGetStrProc& AProc) override;
};

// New, delete, next and prior page, on a page view or on one of its pages.
class TZPPageViewEditor : public design::TDefaultEditor {
    RTL_CLASS(TZPPageViewEditor, design::TDefaultEditor)
public:
    TZPPageViewEditor() = default;

    int GetVerbCount() override { return 4; }
    // 0 "New page", 1 "Delete page", 2 "Next page", 3 "Prior page"; "" for any other index.
    std::string GetVerb(int AIndex) override;
    // Acts on the edited view, or on the view a selected page sits on; nothing without one. Every
    // index run on a view is reported to the designer, when there is one, even when it changed
    // nothing (the last page's "Next page").
    void ExecuteVerb(int AIndex) override;
};

// The package's registration: the page class for streaming, the editors, the palette page.
void Register();

} // namespace zephra
