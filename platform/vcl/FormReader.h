// platform/vcl/FormReader.h
// Builds components from text forms:
//
//   object Form1: TForm1
//     Caption = 'It''s' + #233
//     object Panel1: TPanel
//       Align = alClient
//       Font.Style = [fsBold]
//       Lines.Strings = ( 'first' '' )
//       Items = < item Page = Page1 end >
//       OnClick = Panel1Click
//     end
//   end
//
// The root object is the component passed in; every other object is created from its class, found
// among the types of the root's published fields or else in the class registry, owned by the root,
// and given its enclosing object as parent before any property.
// Component references are resolved once the root is read, then every component gets Loaded,
// root first. Events bind to the root's published methods by name.
//
// Nothing is skipped: an unknown class, property, value or handler raises rtl::EReadError
// "<resource>(<line>): <message>", and the components read so far are freed again.
#pragma once
#include "platform/rtl/TypeInfo.h"

#include <string_view>

namespace rtl {
class TComponent;
}

namespace vcl {

// Reads AText into ARoot; AResourceName names the text in error messages.
void ReadComponentFromText(std::string_view AResourceName, std::string_view AText, rtl::TComponent* ARoot);

// Reads the linked resource AResourceName into ARoot; false, reading nothing, when there is none.
bool ReadComponentRes(std::string_view AResourceName, rtl::TComponent* ARoot);

// Reads the resource named after AInstance's class in upper case or, failing that, after the
// nearest ancestor that has one, stopping below ARootAncestor; false when none has. Forms call it
// once they are their most derived class (from AfterConstruction), so the class name is the real one.
bool InitInheritedComponent(rtl::TComponent* AInstance, rtl::TClass ARootAncestor);

} // namespace vcl
