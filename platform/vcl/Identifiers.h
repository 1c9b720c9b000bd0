// platform/vcl/Identifiers.h
// Names for integer values that forms write as identifiers: colours (clRed, clBtnFace) and cursors
// (crHandPoint). An integer property whose type information carries one of the registered type
// names ("TColor", "TCursor") accepts those identifiers when a form is read.
#pragma once
#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {
struct TTypeInfo;
}

namespace vcl {

// Identifiers ignore case. The reverse look-ups give an empty string for a value without a name.
bool IdentToColor(std::string_view AIdent, TColor& AColor);
std::string ColorToIdent(TColor AColor);
bool IdentToCursor(std::string_view AIdent, int& ACursor);
std::string CursorToIdent(int ACursor);

// Type information for properties of those types: 32-bit signed "TColor" (the same as Graphics.h's
// TColorTypeInfo), 16-bit signed "TCursor". Publish with it, e.g.
// B.Published("Color", &T::GetColor, &T::SetColor, vcl::ColorTypeInfo()).
const rtl::TTypeInfo* ColorTypeInfo();
const rtl::TTypeInfo* CursorTypeInfo();

// Identifier maps by type name, for the form reader. TColor and TCursor are built in; a later
// registration of a name replaces the earlier one.
using TIdentToInt = bool (*)(std::string_view AIdent, int64_t& AValue);
void RegisterIntegerConsts(std::string_view ATypeName, TIdentToInt AIdentToInt);
TIdentToInt FindIdentToInt(std::string_view ATypeName); // nullptr when the type has none

} // namespace vcl
