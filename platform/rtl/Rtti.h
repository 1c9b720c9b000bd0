// platform/rtl/Rtti.h
// Reflection: properties, published methods and fields of registered classes, read and written
// through type-erased values. Included by Object.h; include Object.h rather than this file.
#pragma once
#include "platform/rtl/Object.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypeInfo.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rtl {

// The enumerators' values are bit positions in TVisibilities: mvPrivate is 0 and mvPublished is 3.
enum TMemberVisibility { mvPrivate, mvProtected, mvPublic, mvPublished };
using TVisibilities = unsigned; // bit mask of 1 << TMemberVisibility
// (1 << 2) | (1 << 3) = 12, the default mask for every look-up.
constexpr TVisibilities PublicAndPublished = (1u << mvPublic) | (1u << mvPublished);

// A value with its type: ordinals as int64_t, floats as double, records inline (up to 64 bytes).
// Only strings allocate.
class TValue {
public:
    // A default value is empty: FType is null, so Kind() is tkUnknown and every As* accessor
    // raises EInvalidCast.
    TValue() = default;

    // The type info comes from T unless AType is given. GetValue passes the property's own type so
    // that enumerations and sets keep it.
    template <class T> static TValue From(const T& AValue, const TTypeInfo* AType = nullptr);
    static TValue FromOrdinal(const TTypeInfo* AType, int64_t AValue);
    static TValue FromFloat(const TTypeInfo* AType, double AValue);
    static TValue FromObject(TObject* AValue);
    static TValue FromString(std::string AValue);
    static TValue FromMethod(const TTypeInfo* AType, const TMethod& AValue);
    static TValue FromRecord(const TTypeInfo* AType, const void* AData);

    bool IsEmpty() const { return FType == nullptr; }
    const TTypeInfo* TypeInfo() const { return FType; }
    // Kind() returns tkUnknown for an empty value instead of dereferencing a null type.
    TTypeKind Kind() const { return FType ? FType->Kind : tkUnknown; }

    bool IsOrdinal() const;
    int64_t AsOrdinal() const;     // integers, enumerations, sets
    double AsExtended() const;     // floats and integers
    TObject* AsObject() const;     // classes (nullptr allowed)
    TClass AsClass() const;
    const std::string& AsString() const;
    TMethod AsMethod() const;
    // Points at FData whatever the kind. SetValue relies on it for records, once the type pointer
    // matches.
    const void* GetReferenceToRawData() const { return FData; }

    // Converts to a C++ type, checking the kind or, for a record, the exact type info.
    template <class T> T AsType() const;

private:
    // Null only in an empty value, and Kind() depends on it.
    const TTypeInfo* FType = nullptr;
    // Holds the int64_t ordinals, doubles, object pointers, class references, TMethods and
    // records. Records are limited to 64 bytes, and alignas(16) lets any of them be copied in as
    // is.
    alignas(16) unsigned char FData[64] = {};
    // Used only by string values; empty for every other kind.
    std::string FString;
};

// Subclasses implement every typed accessor. An accessor for a kind the property does not have
// raises EInvalidCast through WrongKind.
class TRttiProperty {
public:
    TRttiProperty(std::string AName, TMemberVisibility AVisibility, const TTypeInfo* AType, TClass AParent)
        : FName(std::move(AName)), FVisibility(AVisibility), FType(AType), FParent(AParent) {}
    virtual ~TRttiProperty() = default;

    const std::string& Name() const { return FName; }
    TMemberVisibility Visibility() const { return FVisibility; }
    const TTypeInfo* PropertyType() const { return FType; }
    TClass Parent() const { return FParent; }
    // False for a property declared without a setter. Setting such a property raises
    // EPropertyError.
    virtual bool IsWritable() const = 0;

    // Failing writes change nothing: an instance of another class raises EInvalidCast, an ordinal
    // out of the type's range ERangeError, a property without a setter EPropertyError.
    TValue GetValue(TObject* AInstance) const;
    // Checks run in a fixed order before any write: instance, then value kind and range.
    void SetValue(TObject* AInstance, const TValue& AValue) const;

    // Typed fast paths (no allocation); a property of another kind raises EInvalidCast.
    virtual int64_t GetOrdinal(TObject* AInstance) const = 0;
    virtual void SetOrdinal(TObject* AInstance, int64_t AValue) const = 0;
    virtual double GetFloat(TObject* AInstance) const = 0;
    virtual void SetFloat(TObject* AInstance, double AValue) const = 0;
    virtual TObject* GetObject(TObject* AInstance) const = 0;
    virtual void SetObject(TObject* AInstance, TObject* AValue) const = 0;
    virtual std::string GetString(TObject* AInstance) const = 0;
    virtual void SetString(TObject* AInstance, const std::string& AValue) const = 0;
    virtual TMethod GetMethod(TObject* AInstance) const = 0;
    virtual void SetMethod(TObject* AInstance, const TMethod& AValue) const = 0;
    virtual void GetRecord(TObject* AInstance, void* AData) const = 0;
    virtual void SetRecord(TObject* AInstance, const void* AData) const = 0;
    virtual TClass GetClassRef(TObject* AInstance) const = 0;
    virtual void SetClassRef(TObject* AInstance, TClass AValue) const = 0;

protected:
    // Raises EInvalidCast unless the instance is non-null and inherits FParent.
    void CheckInstance(const TObject* AInstance) const;
    [[noreturn]] void WrongKind() const;
    [[noreturn]] void ReadOnly() const;
    // Checks the value against the property's type info, as the .cpp describes.
    void CheckRange(int64_t AValue) const;

private:
    std::string FName;
    TMemberVisibility FVisibility;
    const TTypeInfo* FType;
    // The declaring class, or for an alias the publishing class. CheckInstance requires the
    // instance to inherit it.
    TClass FParent;
};

// A published method, bindable to an event of the same signature by name.
class TRttiMethod {
public:
    // ACast converts a TObject* into the pointer the method's class expects. The conversion can
    // change the address when the class is not TObject's first base.
    TRttiMethod(std::string AName, const void* ASignature, void* ACode, const void* AId,
                void* (*ACast)(TObject*))
        : FName(std::move(AName)), FSignature(ASignature), FCode(ACode), FId(AId), FCast(ACast) {}
    const std::string& Name() const { return FName; }
    const void* SignatureId() const { return FSignature; }
    // Pairs the code with the converted instance and keeps the id and signature, so an event can
    // check the signature before calling.
    TMethod Bind(TObject* AInstance) const { return TMethod{FCode, FCast(AInstance), FId, FSignature}; }

private:
    std::string FName;
    const void* FSignature;
    void* FCode;
    const void* FId;
    void* (*FCast)(TObject*);
};

// A published object field (a form's component fields), set by component name when streaming.
class TRttiField {
public:
    // AType is the type info of the field's pointer type, filled in by TFieldImpl.
    TRttiField(std::string AName, const TTypeInfo* AType) : FName(std::move(AName)), FType(AType) {}
    virtual ~TRttiField() = default;
    const std::string& Name() const { return FName; }
    const TTypeInfo* FieldType() const { return FType; }
    virtual TObject* GetValue(TObject* AInstance) const = 0;
    // A null value is accepted and clears the field.
    virtual void SetValue(TObject* AInstance, TObject* AValue) const = 0; // EInvalidCast on a wrong class

private:
    std::string FName;
    const TTypeInfo* FType;
};

// Look-ups, case-insensitive, most derived declaration first. Protected and private members are
// never found.
const TRttiProperty* FindProperty(TClass AClass, std::string_view AName,
                                  TVisibilities AVisibilities = PublicAndPublished);
// The same by walking the class chain without the per-class index (for measurements and tests).
const TRttiProperty* FindPropertyUncached(TClass AClass, std::string_view AName,
                                          TVisibilities AVisibilities = PublicAndPublished);
// Measurement seam: with the index off, FindProperty walks the class chain on every call.
void SetPropertyIndexEnabled(bool AEnabled);
std::vector<const TRttiProperty*> GetDeclaredProperties(TClass AClass,
                                                        TVisibilities AVisibilities = PublicAndPublished);
// Every visible property, ancestors' first, a redeclared name once (at its first place).
std::vector<const TRttiProperty*> GetProperties(TClass AClass, TVisibilities AVisibilities = PublicAndPublished);
const TRttiMethod* FindMethod(TClass AClass, std::string_view AName);
const TRttiField* FindField(TClass AClass, std::string_view AName);

// ---------------------------------------------------------------------------------------------
namespace detail {

// bool and char count as integral, so they are ordinals too; a set type counts through IsSet.
template <class T> constexpr bool IsOrdinalType = std::is_integral_v<T> || std::is_enum_v<T> || IsSet<T>::value;
template <class T>
constexpr bool IsClassPointer =
    std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

// A set becomes its bit mask, so a set holding elements 0 and 2 gives 5. Every other ordinal is
// cast to int64_t.
template <class T> int64_t OrdinalOf(const T& AValue) {
    if constexpr (IsSet<T>::value)
        return int64_t(AValue.ToMask());
    else
        return int64_t(AValue);
}
// bool is tested for non-zero, so 2 becomes true. Sets are rebuilt from the mask. Any other type
// takes a plain static_cast.
template <class T> T OrdinalTo(int64_t AValue) {
    if constexpr (IsSet<T>::value)
        return T::FromMask(uint64_t(AValue));
    else if constexpr (std::is_same_v<T, bool>)
        return AValue != 0;
    else
        return static_cast<T>(AValue);
}
// Double to float without undefined behaviour: out-of-range finite values become infinities.
template <class T> T FloatTo(double AValue) {
    // Narrowing a finite double beyond float's range would be undefined, so 1e39 becomes
    // +infinity. NaN and infinities pass through the cast unchanged.
    if constexpr (std::is_same_v<T, float>) {
        if (std::isfinite(AValue) && std::fabs(AValue) > double(std::numeric_limits<float>::max()))
            return AValue > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<T>(AValue);
}

// decltype(auto) returns a field by reference and a method's result by value. GetterValue strips
// both down to the plain type.
template <class T, class G> decltype(auto) InvokeGetter(T& AObject, const G& AGetter) {
    if constexpr (std::is_member_function_pointer_v<G>)
        return (AObject.*AGetter)();
    else if constexpr (std::is_member_object_pointer_v<G>)
        return (AObject.*AGetter);
    else
        return AGetter(AObject);
}
// The property's value type V is the getter's result with references and cv-qualifiers removed.
template <class T, class G>
using GetterValue = std::remove_cvref_t<decltype(InvokeGetter(std::declval<T&>(), std::declval<const G&>()))>;

// T is the object's class, V the value type, G the getter and S the setter. An S of std::nullptr_t
// marks the property read-only.
template <class T, class V, class G, class S> class TPropertyImpl final : public TRttiProperty {
public:
    TPropertyImpl(std::string AName, TMemberVisibility AVis, const TTypeInfo* AType, TClass AParent, G AGet, S ASet)
        : TRttiProperty(std::move(AName), AVis, AType, AParent), FGet(AGet), FSet(ASet) {}

    // Decided by the setter's type at compile time.
    bool IsWritable() const override { return !std::is_null_pointer_v<S>; }

    // In the branches that call WrongKind, no return is needed because WrongKind never returns.
    int64_t GetOrdinal(TObject* I) const override {
        if constexpr (IsOrdinalType<V>)
            return OrdinalOf(Get(I));
        else
            WrongKind();
    }
    // The instance check and CheckRange both run before the write, so an out-of-range value
    // changes nothing. A float property takes an ordinal through static_cast, with no range check.
    void SetOrdinal(TObject* I, int64_t A) const override {
        if constexpr (IsOrdinalType<V>) {
            CheckInstance(I);
            CheckRange(A);
            Set(I, OrdinalTo<V>(A));
        } else if constexpr (std::is_floating_point_v<V>) {
            Set(I, static_cast<V>(A));
        } else
            WrongKind();
    }
    // Widens to double; kinds other than floating point raise.
    double GetFloat(TObject* I) const override {
        if constexpr (std::is_floating_point_v<V>)
            return double(Get(I));
        else
            WrongKind();
    }
    // Goes through FloatTo, so a double too large for a float property stores an infinity.
    void SetFloat(TObject* I, double A) const override {
        if constexpr (std::is_floating_point_v<V>)
            Set(I, FloatTo<V>(A));
        else
            WrongKind();
    }
    // The const_cast is needed because Get may return a pointer to const.
    TObject* GetObject(TObject* I) const override {
        if constexpr (IsClassPointer<V>)
            return const_cast<TObject*>(static_cast<const TObject*>(Get(I)));
        else
            WrongKind();
    }
    // A null value is allowed. Otherwise the value must inherit the property's class, checked
    // after the instance and before the write.
    void SetObject(TObject* I, TObject* A) const override {
        if constexpr (IsClassPointer<V>) {
            using C = std::remove_cv_t<std::remove_pointer_t<V>>;
            CheckInstance(I);
            if (A && !A->InheritsFrom(C::StaticClassInfo()))
                throw EInvalidCast("Invalid class typecast");
            Set(I, static_cast<C*>(A));
        } else
            WrongKind();
    }
    // Returns a copy of the string.
    std::string GetString(TObject* I) const override {
        if constexpr (std::is_same_v<V, std::string>)
            return Get(I);
        else
            WrongKind();
    }
    void SetString(TObject* I, const std::string& A) const override {
        if constexpr (std::is_same_v<V, std::string>)
            Set(I, A);
        else
            WrongKind();
    }
    // The event is converted to a TMethod through its ToMethod.
    TMethod GetMethod(TObject* I) const override {
        if constexpr (IsEvent<V>::value)
            return Get(I).ToMethod();
        else
            WrongKind();
    }
    // Rebuilds the event from the TMethod with V::FromMethod.
    void SetMethod(TObject* I, const TMethod& A) const override {
        if constexpr (IsEvent<V>::value)
            Set(I, V::FromMethod(A));
        else
            WrongKind();
    }
    // The bytes are copied into the caller's buffer. GetValue passes 64 bytes, so sizeof(V) must
    // fit in that.
    void GetRecord(TObject* I, void* A) const override {
        if constexpr (HasRecordInfo<V>) {
            const V Value = Get(I);
            std::memcpy(A, &Value, sizeof(V));
        } else
            WrongKind();
    }
    // Builds a default-constructed V, overwrites its bytes and hands it to the setter, so V must
    // be default constructible and safe to copy bytewise.
    void SetRecord(TObject* I, const void* A) const override {
        if constexpr (HasRecordInfo<V>) {
            V Value;
            std::memcpy(static_cast<void*>(&Value), A, sizeof(V));
            Set(I, Value);
        } else
            WrongKind();
    }
    // Class references are read as TClass values.
    TClass GetClassRef(TObject* I) const override {
        if constexpr (std::is_same_v<V, TClass>)
            return Get(I);
        else
            WrongKind();
    }
    void SetClassRef(TObject* I, TClass A) const override {
        if constexpr (std::is_same_v<V, TClass>)
            Set(I, A);
        else
            WrongKind();
    }

private:
    // The instance check runs before the static_cast to T, so a wrong class raises instead of
    // being read as T.
    V Get(TObject* I) const {
        CheckInstance(I);
        return InvokeGetter(*static_cast<T*>(I), FGet);
    }
    // A read-only property raises EPropertyError only after the instance check, so a wrong
    // instance still reports EInvalidCast first.
    void Set(TObject* I, const V& A) const {
        CheckInstance(I);
        if constexpr (std::is_null_pointer_v<S>) {
            (void)A;
            ReadOnly();
        } else if constexpr (std::is_member_function_pointer_v<S>)
            (static_cast<T*>(I)->*FSet)(A);
        else if constexpr (std::is_member_object_pointer_v<S>)
            static_cast<T*>(I)->*FSet = A;
        else
            FSet(*static_cast<T*>(I), A);
    }

    // The getter as given: a member pointer or a callable.
    G FGet;
    // The setter as given, or nullptr for a read-only property.
    S FSet;
};

// F is the class of the component the field points to. T is the class the field belongs to.
template <class T, class F> class TFieldImpl final : public TRttiField {
public:
    TFieldImpl(std::string AName, F* T::*AMember) : TRttiField(std::move(AName), TypeInfo<F*>()), FMember(AMember) {}
    TObject* GetValue(TObject* I) const override { return static_cast<T*>(I)->*FMember; }
    // A null value is accepted. Otherwise its class must inherit F before it is stored.
    void SetValue(TObject* I, TObject* A) const override {
        if (A && !A->InheritsFrom(F::StaticClassInfo()))
            throw EInvalidCast("Invalid class typecast");
        static_cast<T*>(I)->*FMember = static_cast<F*>(A);
    }

private:
    F* T::*FMember;
};

TRttiProperty* FindInheritedForPublish(TClass AParent, std::string_view AName);
std::unique_ptr<TRttiProperty> MakePublishedAlias(const TRttiProperty* AOriginal, TClass AOwner);
void RaiseDuplicateMember(const std::string& AClass, std::string_view AName);

template <class T> TClass BuildClassInfo(const char* AName);

} // namespace detail

// Describes a class's members in its RTL_DESCRIBE block. Getters: a const method, a field, or a
// capture-less callable taking the object; setters likewise (none: read-only).
template <class T> class TClassBuilder {
public:
    // Adds to AInfo's member lists in the order the RTL_DESCRIBE block calls it.
    explicit TClassBuilder(TClassInfo& AInfo) : FInfo(AInfo) {}

    // With no setter, S stays std::nullptr_t and the property is read-only. AType overrides the
    // type info deduced from the getter.
    template <class G, class S = std::nullptr_t>
    TClassBuilder& Published(std::string_view AName, G AGetter, S ASetter = nullptr,
                             const TTypeInfo* AType = nullptr) {
        return Add(mvPublished, AName, AGetter, ASetter, AType);
    }
    template <class G, class S = std::nullptr_t>
    TClassBuilder& Public(std::string_view AName, G AGetter, S ASetter = nullptr, const TTypeInfo* AType = nullptr) {
        return Add(mvPublic, AName, AGetter, ASetter, AType);
    }
    template <class G, class S = std::nullptr_t>
    TClassBuilder& Protected(std::string_view AName, G AGetter, S ASetter = nullptr,
                             const TTypeInfo* AType = nullptr) {
        return Add(mvProtected, AName, AGetter, ASetter, AType);
    }

    // Publishes a property an ancestor declared (public or protected) as this class's own.
    TClassBuilder& Publish(std::string_view AName) {
        // The original must be a public or protected member of an ancestor. The alias joins this
        // class's own Properties.
        const TRttiProperty* Original = detail::FindInheritedForPublish(FInfo.Parent, AName);
        FInfo.Properties.push_back(detail::MakePublishedAlias(Original, &FInfo));
        return *this;
    }

    // The address of TMethodTag<M>::Tag is distinct for each method, so it serves as the method's
    // id. The cast goes through T to C so the pointer is adjusted when C is a base of T.
    template <auto M> TClassBuilder& Method(std::string_view AName) {
        using Thunk = detail::TMethodThunk<M>;
        using C = typename Thunk::Class;
        static_assert(std::is_base_of_v<C, T>);
        using Ev = TEvent<typename Thunk::Signature>;
        FInfo.Methods.push_back(std::make_unique<TRttiMethod>(
            std::string(AName), Ev::SignatureId(), reinterpret_cast<void*>(&Thunk::Call),
            &detail::TMethodTag<M>::Tag,
            [](TObject* AObj) -> void* { return static_cast<void*>(static_cast<C*>(static_cast<T*>(AObj))); }));
        return *this;
    }

    // The member pointer's type fixes the class that SetValue checks against.
    template <class F> TClassBuilder& Field(std::string_view AName, F* T::*AMember) {
        FInfo.Fields.push_back(std::make_unique<detail::TFieldImpl<T, F>>(std::string(AName), AMember));
        return *this;
    }

private:
    // Only this class's own declarations are searched for a duplicate, so redeclaring an
    // ancestor's name is allowed and shadows it.
    template <class G, class S>
    TClassBuilder& Add(TMemberVisibility AVis, std::string_view AName, G AGetter, S ASetter, const TTypeInfo* AType) {
        using V = detail::GetterValue<T, G>;
        // Compared case-insensitively, so "color" and "Color" clash.
        for (const auto& P : FInfo.Properties)
            if (SameText(P->Name(), AName))
                detail::RaiseDuplicateMember(FInfo.Name, AName);
        FInfo.Properties.push_back(std::make_unique<detail::TPropertyImpl<T, V, G, S>>(
            std::string(AName), AVis, AType ? AType : rtl::TypeInfo<V>(), &FInfo, AGetter, ASetter));
        return *this;
    }

    TClassInfo& FInfo;
};

// ---------------------------------------------------------------------------------------------
namespace detail {
// The class is described once, through DescribeClass. Its module is the one whose code contains
// DescribeClass, so a package's classes are attributed to that package's module.
template <class T> TClass BuildClassInfo(const char* AName) {
    auto Info = std::make_unique<TClassInfo>();
    Info->Name = StripNamespace(AName);
    Info->TypeId = &typeid(T);
    // Taking DescribeClass's address places the class in the module whose code defines it, whoever
    // calls this.
    Info->Module = FindHInstance(reinterpret_cast<const void*>(&T::DescribeClass));
    if constexpr (!std::is_same_v<T, TObject>)
        Info->Parent = T::inherited::StaticClassInfo();
    if constexpr (!std::is_abstract_v<T>) {
        // A pointer also converts to bool or void*: only a constructor that takes an owner or a
        // collection as such counts, not one any unrelated pointer would reach.
        struct TUnrelated;
        // If T could also be built from a pointer to an incomplete, unrelated type, the
        // constructor takes any pointer (for example bool or void*), so it is not treated as an
        // owner constructor. Owner constructors are tried before collection constructors, and
        // those before the default constructor.
        if constexpr (std::is_constructible_v<T, TComponent*> && !std::is_constructible_v<T, TUnrelated*>) {
            Info->ConstructorKind = TClassInfo::ckOwner;
            Info->Factory = [](void* A) -> TObject* { return new T(static_cast<TComponent*>(A)); };
        } else if constexpr (std::is_constructible_v<T, TCollection*> && !std::is_constructible_v<T, TUnrelated*>) {
            Info->ConstructorKind = TClassInfo::ckCollection;
            Info->Factory = [](void* A) -> TObject* { return new T(static_cast<TCollection*>(A)); };
        } else if constexpr (std::is_default_constructible_v<T>) {
            Info->ConstructorKind = TClassInfo::ckDefault;
            Info->Factory = [](void*) -> TObject* { return new T(); };
        }
    }
    // The builder refers to Info, so members are added before ownership passes to AdoptClassInfo.
    TClassBuilder<T> Builder(*Info);
    T::DescribeClass(Builder);
    return AdoptClassInfo(std::move(Info));
}
} // namespace detail

// Ordinals, floats, objects, strings and events each go to their own factory. A TClass is stored
// as its pointer's bytes, and anything else is copied as a record of its type info's Size.
template <class T> TValue TValue::From(const T& AValue, const TTypeInfo* AType) {
    const TTypeInfo* Type = AType ? AType : rtl::TypeInfo<T>();
    if constexpr (detail::IsOrdinalType<T>)
        return FromOrdinal(Type, detail::OrdinalOf(AValue));
    else if constexpr (std::is_floating_point_v<T>)
        return FromFloat(Type, double(AValue));
    else if constexpr (detail::IsClassPointer<T>)
        return FromObject(const_cast<TObject*>(static_cast<const TObject*>(AValue)));
    else if constexpr (std::is_same_v<T, std::string>)
        return FromString(AValue);
    else if constexpr (detail::IsEvent<T>::value)
        return FromMethod(Type, AValue.ToMethod());
    else if constexpr (std::is_same_v<T, TClass>) {
        TValue V;
        V.FType = Type;
        std::memcpy(V.FData, &AValue, sizeof(AValue));
        return V;
    } else
        return FromRecord(Type, &AValue);
}

// The checks match From's: a class pointer must inherit T's class (null passes), and a record
// needs exactly T's type info pointer before its bytes are copied out.
template <class T> T TValue::AsType() const {
    if constexpr (detail::IsOrdinalType<T>)
        return detail::OrdinalTo<T>(AsOrdinal());
    else if constexpr (std::is_floating_point_v<T>)
        return detail::FloatTo<T>(AsExtended());
    else if constexpr (detail::IsClassPointer<T>) {
        using C = std::remove_cv_t<std::remove_pointer_t<T>>;
        TObject* Obj = AsObject();
        if (Obj && !Obj->InheritsFrom(C::StaticClassInfo()))
            throw EInvalidCast("Invalid class typecast");
        return static_cast<T>(Obj);
    } else if constexpr (std::is_same_v<T, std::string>)
        return AsString();
    else if constexpr (detail::IsEvent<T>::value)
        return T::FromMethod(AsMethod());
    else if constexpr (std::is_same_v<T, TClass>)
        return AsClass();
    else {
        if (FType != rtl::TypeInfo<T>())
            throw EInvalidCast("Invalid class typecast");
        T Result;
        std::memcpy(static_cast<void*>(&Result), FData, sizeof(T));
        return Result;
    }
}

} // namespace rtl
