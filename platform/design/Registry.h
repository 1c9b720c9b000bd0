// platform/design/Registry.h
// What packages register for the host: palette pages with their components, property editors and
// component editors; and the host's queries over them.
#pragma once
#include "platform/design/ComponentEditors.h"
#include "platform/design/PropertyEditors.h"
#include "platform/win/Modules.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace design {

// Puts AClasses on palette page APage, in order after what the page has, and registers each for
// streaming. A page is listed from its first registration on.
void RegisterComponents(const std::string& APage, std::initializer_list<rtl::TClass> AClasses);
// AEditorClass (a TPropertyEditor descendant) edits properties whose type is APropertyType or,
// for class types, a descendant of it, of AComponentClass or its descendants (null: any class),
// named APropertyName ignoring case ("": any name). Of several registrations that fit, the newest
// wins.
void RegisterPropertyEditor(const rtl::TTypeInfo* APropertyType, rtl::TClass AComponentClass,
                            const std::string& APropertyName, rtl::TClass AEditorClass);
// AEditorClass (a TComponentEditor descendant) edits AComponentClass and its descendants; for a
// component the registration of its most derived class wins, the newest among equals.
void RegisterComponentEditor(rtl::TClass AComponentClass, rtl::TClass AEditorClass);

// Pages in the order they were first registered.
std::vector<std::string> PalettePages();
// The page's components in registration order; none for an unknown page.
std::vector<rtl::TClass> PaletteComponents(std::string_view APage);
// The editor registered for the component's class, else a TDefaultEditor; bound to AComponent
// and ADesigner.
rtl::Owned<TComponentEditor> GetComponentEditor(rtl::TComponent* AComponent, IDesigner* ADesigner);
// The editor registered for the instance's public or published property APropertyName, else
// TComponentProperty for component references and TPropertyEditor for the rest; null when the
// instance has no such property.
rtl::Owned<TPropertyEditor> GetPropertyEditor(rtl::TObject* AInstance, std::string_view APropertyName,
                                              IDesigner* ADesigner);
// The editor's values as the host lists them: sorted ignoring case when the editor asks for
// paSortList, else in the order it gave them.
std::vector<std::string> GetValueList(TPropertyEditor* AEditor);

// Drops everything registered with classes of AModule (the component class for palette entries,
// the editor class for editors), and pages left empty. Packages
// call this when they go.
void UnregisterModule(win::HMODULE AModule);
// The module a class's code lives in: what UnregisterModule compares.
win::HMODULE ClassModule(rtl::TClass AClass);

} // namespace design
