// platform/rtl/TypeInfo.cpp: run-time descriptions of reflected types
#include "platform/rtl/TypeInfo.h"

#include "platform/rtl/Object.h"
#include "platform/rtl/SysUtils.h"

namespace rtl {

// Classes keep an empty Name and resolve their class only when asked, through ClassTypeFn; with no
// class (null function or null result) the name falls back to "TObject".
std::string TTypeInfo::TypeName() const {
    if (Kind == tkClass) {
        TClass C = ClassType();
        return C ? C->Name : std::string("TObject");
    }
    return Name;
}

namespace detail {

// Fills only kind, name and size; every other field keeps its default, so Signed is false and the
// range is 0..0 unless the caller overrides it.
TTypeInfo MakeSimpleTypeInfo(TTypeKind AKind, const char* AName, size_t ASize) {
    TTypeInfo Info;
    Info.Kind = AKind;
    Info.Name = AName;
    Info.Size = ASize;
    return Info;
}

TTypeInfo MakeOrdinalTypeInfo(TTypeKind AKind, const char* AName, size_t ASize, bool ASigned, int64_t AMin,
                              int64_t AMax) {
    TTypeInfo Info = MakeSimpleTypeInfo(AKind, AName, ASize);
    Info.Signed = ASigned;
    Info.MinValue = AMin;
    Info.MaxValue = AMax;
    return Info;
}

// Splits the stringized identifier list on commas and trims spaces, newlines and tabs from each
// item. Each non-empty item takes the next ordinal, so a trailing comma adds nothing. Example:
// "False, True" gives names False and True, MinValue 0, MaxValue 1; an empty list gives MaxValue
// -1.
TTypeInfo MakeEnumTypeInfo(const char* AName, const char* AIdentifiers, size_t ASize) {
    TTypeInfo Info = MakeSimpleTypeInfo(tkEnumeration, StripNamespace(AName).c_str(), ASize);
    std::string_view Rest(AIdentifiers);
    while (!Rest.empty()) {
        const size_t Comma = Rest.find(',');
        std::string_view Item = Rest.substr(0, Comma);
        while (!Item.empty() && (Item.front() == ' ' || Item.front() == '\n' || Item.front() == '\t'))
            Item.remove_prefix(1);
        while (!Item.empty() && (Item.back() == ' ' || Item.back() == '\n' || Item.back() == '\t'))
            Item.remove_suffix(1);
        if (!Item.empty())
            Info.EnumNames.emplace_back(Item);
        if (Comma == std::string_view::npos)
            break;
        Rest.remove_prefix(Comma + 1);
    }
    Info.MinValue = 0;
    Info.MaxValue = int64_t(Info.EnumNames.size()) - 1;
    return Info;
}

} // namespace detail

// Linear search with SameText, so the first name that matches wins; a null type has no names and
// yields -1.
int GetEnumValue(const TTypeInfo* AType, std::string_view AName) {
    if (!AType)
        return -1;
    for (size_t I = 0; I < AType->EnumNames.size(); ++I)
        if (SameText(AType->EnumNames[I], AName))
            return int(I);
    return -1;
}

// A null type or an ordinal outside the name list is written as its decimal number instead, e.g. 7
// for a two-name enumeration gives "7".
std::string GetEnumName(const TTypeInfo* AType, int64_t AValue) {
    if (!AType || AValue < 0 || AValue >= int64_t(AType->EnumNames.size()))
        return std::to_string(AValue);
    return AType->EnumNames[size_t(AValue)];
}

// The brackets are optional, but an opening '[' needs a closing ']'. With names akLeft, akTop,
// akRight, " [akTop, akRight] " sets bits 1 and 2 and gives 6. A null set type leaves no element
// names, so any item raises; "" and "[]" give 0.
uint64_t StringToSet(const TTypeInfo* ASetType, std::string_view AText) {
    const TTypeInfo* Element = ASetType ? ASetType->ElementType : nullptr;
    std::string_view Rest = AText;
    auto Trim = [](std::string_view S) {
        while (!S.empty() && S.front() == ' ')
            S.remove_prefix(1);
        while (!S.empty() && S.back() == ' ')
            S.remove_suffix(1);
        return S;
    };
    Rest = Trim(Rest);
    if (!Rest.empty() && Rest.front() == '[') {
        if (Rest.back() != ']')
            throw EConvertError("Invalid set value " + std::string(AText));
        Rest = Rest.substr(1, Rest.size() - 2);
    }
    uint64_t Mask = 0;
    // Tests the trimmed rest, so a trailing comma or blanks end the loop instead of yielding an
    // empty item, while an empty item between two commas matches no name and raises.
    while (!Trim(Rest).empty()) {
        const size_t Comma = Rest.find(',');
        const std::string_view Item = Trim(Rest.substr(0, Comma));
        const int V = GetEnumValue(Element, Item);
        // Ordinals of 64 or more cannot fit the 64-bit mask.
        if (V < 0 || V >= 64)
            throw EConvertError("Invalid set element " + std::string(Item));
        Mask |= uint64_t(1) << V;
        if (Comma == std::string_view::npos)
            break;
        Rest.remove_prefix(Comma + 1);
    }
    return Mask;
}

// Walks bits 0 to 63 in ascending order, joining names with bare commas; a set bit without a name
// is written as its number. Mask 6 gives "[akTop,akRight]", and mask 0 gives "[]".
std::string SetToString(const TTypeInfo* ASetType, uint64_t AMask, bool ABrackets) {
    const TTypeInfo* Element = ASetType ? ASetType->ElementType : nullptr;
    std::string R;
    for (int I = 0; I < 64; ++I) {
        if (!((AMask >> I) & 1u))
            continue;
        if (!R.empty())
            R += ',';
        R += GetEnumName(Element, I);
    }
    return ABrackets ? "[" + R + "]" : R;
}

} // namespace rtl
