// zephra/design/ZPDesigner.cpp
// The page view's design-time editors and the kit's registration with the host.
// First: GCC declares __dso_handle itself, with C++ linkage, once it has compiled a function-local
// static with a destructor, and Modules.h's C declaration then clashes with it.
#include "platform/rtl/Modules.h"

#include "zephra/design/ZPDesigner.h"

#include "platform/design/Registry.h"
#include "platform/vcl/Resources.h"
#include "zephra/ZPControls.h"
#include "zephra/ZPDXView.h"
#include "zephra/ZPImageView.h"

namespace zephra {

namespace {

TZPPageView* TargetView(rtl::TComponent* AComponent) {
    if (auto* View = dynamic_cast<TZPPageView*>(AComponent))
        return View;
    if (auto* Page = dynamic_cast<TZPPageViewPage*>(AComponent))
        return dynamic_cast<TZPPageView*>(Page->GetParent());
    return nullptr;
}

} // namespace

RTL_DESCRIBE(TZPPageViewActivePageProperty, B) {}
RTL_DESCRIBE(TZPPageViewEditor, B) {}

void TZPPageViewActivePageProperty::GetValues(const design::TGetStrProc& AProc) {
    rtl::TComponent* Root = GetDesigner() ? GetDesigner()->GetRoot() : nullptr;
    if (!Root)
        return;
    for (int I = 0; I < Root->GetComponentCount(); ++I) {
        auto* Page = dynamic_cast<TZPPageViewPage*>(Root->GetComponent(I));
        if (Page && !Page->GetName().empty() && Page->PageView == GetInstance())
            AProc(Page->GetName());
    }
}

std::string TZPPageViewEditor::GetVerb(int AIndex) {
    // The verbs read the strings of the module this unit is linked into: a package's own table.
    switch (AIndex) {
    case 0:
        return vcl::LoadResString(rtl::HInstance(), SNewPage);
    case 1:
        return vcl::LoadResString(rtl::HInstance(), SDeletePage);
    case 2:
        return vcl::LoadResString(rtl::HInstance(), SNextPage);
    case 3:
        return vcl::LoadResString(rtl::HInstance(), SPriorPage);
    default:
        return {};
    }
}

void TZPPageViewEditor::ExecuteVerb(int AIndex) {
    TZPPageView* View = TargetView(GetComponent());
    if (!View)
        return;
    switch (AIndex) {
    case 0:
        View->GetPages()->Add();
        break;
    case 1:
        if (TZPPageViewPage* Page = View->GetActivePage())
            Page->Free();
        break;
    case 2:
        View->SetPageIndex(View->GetPageIndex() + 1);
        break;
    case 3:
        View->SetPageIndex(View->GetPageIndex() - 1);
        break;
    default:
        break;
    }
    if (GetDesigner())
        GetDesigner()->Modified();
}

void Register() {
    rtl::RegisterClass(TZPPageViewPage::StaticClassInfo());
    design::RegisterPropertyEditor(rtl::TypeInfo<TZPPageViewPage*>(), TZPPageView::StaticClassInfo(), "ActivePage",
                                   TZPPageViewActivePageProperty::StaticClassInfo());
    design::RegisterComponentEditor(TZPPageView::StaticClassInfo(), TZPPageViewEditor::StaticClassInfo());
    design::RegisterComponentEditor(TZPPageViewPage::StaticClassInfo(), TZPPageViewEditor::StaticClassInfo());
    // The layer view has palette bitmaps but stays off the palette.
    design::RegisterComponents("Zephra", {TZPDXView::StaticClassInfo(), TZPImageView::StaticClassInfo(),
                                          TZPPageView::StaticClassInfo()});
}

} // namespace zephra
