// platform/rtl/TypeInfo.h
// Run-time descriptions of the types that reflected properties and fields may have.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rtl {

class TObject;
struct TClassInfo;
using TClass = const TClassInfo*;

enum TTypeKind {
    tkInteger,
    tkInt64,
    tkFloat,
    tkEnumeration,
    tkSet,
    tkUString,
    tkClass,
    tkClassRef,
    tkMethod,
    tkRecord,
    tkPointer,
    tkUnknown
};

enum TFloatType { ftSingle, ftDouble };

struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    std::string Name;      // for classes, see TypeName()
    size_t Size = 0;
    // Ordinals (integers, enumerations, sets as bit masks).
    bool Signed = false;
    int64_t MinValue = 0;
    int64_t MaxValue = 0;
    // Floats.
    TFloatType FloatType = ftDouble;
    // Enumerations: identifiers by ordinal value.
    std::vector<std::string> EnumNames;
    // Sets: the element enumeration.
    const TTypeInfo* ElementType = nullptr;
    // Classes: resolved lazily, so describing a class may name classes not built yet.
    TClass (*ClassTypeFn)() = nullptr;
    // Methods: identity of the call signature; equal pointers mean compatible handlers.
    const void* SignatureId = nullptr;
    // Records made of single-precision numbers only: how many (forms write them as a list).
    int FloatFields = 0;

    TClass ClassType() const { return ClassTypeFn ? ClassTypeFn() : nullptr; }
    std::string TypeName() const;
};

// A set of enumeration values, stored as a bit mask (bit N = ordinal N).
template <class E> class TSet {
    static_assert(std::is_enum_v<E>);

public:
    using ElementType = E;
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> AValues) {
        for (E V : AValues)
            Include(V);
    }
    static constexpr TSet FromMask(uint64_t AMask) {
        TSet S;
        S.FBits = AMask;
        return S;
    }
    constexpr uint64_t ToMask() const { return FBits; }
    constexpr bool Contains(E V) const { return (FBits >> Bit(V)) & 1u; }
    constexpr TSet& Include(E V) {
        FBits |= uint64_t(1) << Bit(V);
        return *this;
    }
    constexpr TSet& Exclude(E V) {
        FBits &= ~(uint64_t(1) << Bit(V));
        return *this;
    }
    constexpr bool Empty() const { return FBits == 0; }
    friend constexpr TSet operator+(TSet A, TSet B) { return FromMask(A.FBits | B.FBits); }
    friend constexpr TSet operator-(TSet A, TSet B) { return FromMask(A.FBits & ~B.FBits); }
    friend constexpr TSet operator*(TSet A, TSet B) { return FromMask(A.FBits & B.FBits); }
    friend constexpr bool operator==(TSet A, TSet B) = default;

private:
    static constexpr unsigned Bit(E V) { return unsigned(static_cast<std::underlying_type_t<E>>(V)); }
    uint64_t FBits = 0;
};

template <class Sig> class TEvent;

namespace detail {
TTypeInfo MakeEnumTypeInfo(const char* AName, const char* AIdentifiers, size_t ASize);
TTypeInfo MakeOrdinalTypeInfo(TTypeKind AKind, const char* AName, size_t ASize, bool ASigned, int64_t AMin,
                              int64_t AMax);
TTypeInfo MakeSimpleTypeInfo(TTypeKind AKind, const char* AName, size_t ASize);

template <class T> struct IsSet : std::false_type {};
template <class E> struct IsSet<TSet<E>> : std::true_type {};
template <class T> struct IsEvent : std::false_type {};
template <class S> struct IsEvent<TEvent<S>> : std::true_type {};

template <class T>
concept HasEnumInfo = requires(T* P) { RtlEnumTypeInfo(P); };
template <class T>
concept HasRecordInfo = requires(T* P) { RtlRecordTypeInfo(P); };
} // namespace detail

// The type information of T. Unsupported types fail to compile.
template <class T> const TTypeInfo* TypeInfo();

// RTL_ENUM(TAlign, alNone, alTop, ...) right after an enumeration declared at namespace scope
// (values 0, 1, 2, ... in that order) makes its identifiers known to streaming and reflection.
#define RTL_ENUM(TEnum, ...)                                                                                 \
    inline const ::rtl::TTypeInfo* RtlEnumTypeInfo(TEnum*) {                                                 \
        static const ::rtl::TTypeInfo Info = ::rtl::detail::MakeEnumTypeInfo(#TEnum, #__VA_ARGS__, sizeof(TEnum)); \
        return &Info;                                                                                        \
    }

// RTL_RECORD(TZPPoint) after a trivially copyable record: a record type reflection can carry.
#define RTL_RECORD(TRec)                                                                                     \
    inline const ::rtl::TTypeInfo* RtlRecordTypeInfo(TRec*) {                                                \
        static_assert(std::is_trivially_copyable_v<TRec> && sizeof(TRec) <= 64);                             \
        static const ::rtl::TTypeInfo Info =                                                                 \
            ::rtl::detail::MakeSimpleTypeInfo(::rtl::tkRecord, #TRec, sizeof(TRec));                         \
        return &Info;                                                                                        \
    }

// RTL_FLOAT_RECORD(TZPPoint) instead, for a record of float fields only: forms may then write it as
// a list of numbers in field order, `ShadowOffset = (0 3)`.
#define RTL_FLOAT_RECORD(TRec)                                                                               \
    inline const ::rtl::TTypeInfo* RtlRecordTypeInfo(TRec*) {                                                \
        static_assert(std::is_trivially_copyable_v<TRec> && sizeof(TRec) <= 64 &&                            \
                      sizeof(TRec) % sizeof(float) == 0);                                                    \
        static const ::rtl::TTypeInfo Info = [] {                                                            \
            ::rtl::TTypeInfo I = ::rtl::detail::MakeSimpleTypeInfo(::rtl::tkRecord, #TRec, sizeof(TRec));    \
            I.FloatFields = int(sizeof(TRec) / sizeof(float));                                               \
            return I;                                                                                        \
        }();                                                                                                 \
        return &Info;                                                                                        \
    }

// A distinct type information for an ordinal alias, e.g. a colour that must not look like a plain
// integer to streaming: `static const TTypeInfo* TColorInfo = TypeInfoAlias<int32_t>("TColor");`
template <class T> TTypeInfo MakeAliasTypeInfo(const char* AName) {
    TTypeInfo Info = *TypeInfo<T>();
    Info.Name = AName;
    return Info;
}

// Enumeration identifiers; GetEnumValue is case-insensitive and gives -1 for an unknown name.
int GetEnumValue(const TTypeInfo* AType, std::string_view AName);
std::string GetEnumName(const TTypeInfo* AType, int64_t AValue);
// Sets as "[akLeft,akTop]"; StringToSet raises EConvertError on an unknown identifier.
uint64_t StringToSet(const TTypeInfo* ASetType, std::string_view AText);
std::string SetToString(const TTypeInfo* ASetType, uint64_t AMask, bool ABrackets = true);

template <class T> const TTypeInfo* TypeInfo() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        static const TTypeInfo Info = detail::MakeEnumTypeInfo("Boolean", "False, True", 1);
        return &Info;
    } else if constexpr (std::is_integral_v<U> && sizeof(U) == 8) {
        static const TTypeInfo Info = detail::MakeOrdinalTypeInfo(
            tkInt64, std::is_signed_v<U> ? "Int64" : "UInt64", 8, std::is_signed_v<U>, INT64_MIN, INT64_MAX);
        return &Info;
    } else if constexpr (std::is_integral_v<U>) {
        static const TTypeInfo Info =
            detail::MakeOrdinalTypeInfo(tkInteger, "Integer", sizeof(U), std::is_signed_v<U>,
                                        int64_t(std::numeric_limits<U>::min()), int64_t(std::numeric_limits<U>::max()));
        return &Info;
    } else if constexpr (std::is_floating_point_v<U>) {
        static const TTypeInfo Info = [] {
            TTypeInfo I = detail::MakeSimpleTypeInfo(tkFloat, sizeof(U) == 4 ? "Single" : "Double", sizeof(U));
            I.FloatType = sizeof(U) == 4 ? ftSingle : ftDouble;
            return I;
        }();
        return &Info;
    } else if constexpr (std::is_enum_v<U>) {
        static_assert(detail::HasEnumInfo<U>, "enumeration without RTL_ENUM");
        return RtlEnumTypeInfo(static_cast<U*>(nullptr));
    } else if constexpr (detail::IsSet<U>::value) {
        static const TTypeInfo Info = [] {
            TTypeInfo I = detail::MakeSimpleTypeInfo(tkSet, "Set", sizeof(U));
            I.ElementType = TypeInfo<typename U::ElementType>();
            I.MinValue = 0;
            I.MaxValue = int64_t((uint64_t(1) << I.ElementType->EnumNames.size()) - 1);
            return I;
        }();
        return &Info;
    } else if constexpr (std::is_same_v<U, std::string>) {
        static const TTypeInfo Info = detail::MakeSimpleTypeInfo(tkUString, "string", sizeof(U));
        return &Info;
    } else if constexpr (std::is_same_v<U, TClass>) {
        static const TTypeInfo Info = detail::MakeSimpleTypeInfo(tkClassRef, "TClass", sizeof(U));
        return &Info;
    } else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<TObject, std::remove_pointer_t<U>>) {
        using C = std::remove_cv_t<std::remove_pointer_t<U>>;
        static const TTypeInfo Info = [] {
            TTypeInfo I = detail::MakeSimpleTypeInfo(tkClass, "", sizeof(U));
            I.ClassTypeFn = &C::StaticClassInfo;
            return I;
        }();
        return &Info;
    } else if constexpr (detail::IsEvent<U>::value) {
        static const TTypeInfo Info = [] {
            TTypeInfo I = detail::MakeSimpleTypeInfo(tkMethod, "Method", sizeof(U));
            I.SignatureId = U::SignatureId();
            return I;
        }();
        return &Info;
    } else if constexpr (detail::HasRecordInfo<U>) {
        return RtlRecordTypeInfo(static_cast<U*>(nullptr));
    } else if constexpr (std::is_pointer_v<U>) {
        static const TTypeInfo Info = detail::MakeSimpleTypeInfo(tkPointer, "Pointer", sizeof(U));
        return &Info;
    } else {
        static_assert(!sizeof(U*), "type has no run-time type information");
    }
}

} // namespace rtl
