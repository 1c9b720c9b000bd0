// platform/rtl/Rtti.cpp: the reflection registry: properties, methods and fields by name
#include "platform/rtl/Rtti.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace rtl {

// ---- TValue ---------------------------------------------------------------------------------

TValue TValue::FromOrdinal(const TTypeInfo* AType, int64_t AValue) {
    // The int64_t's bytes go into FData through memcpy, and AsOrdinal copies them back the same
    // way, so the buffer is never read through a cast pointer.
    TValue V;
    V.FType = AType;
    std::memcpy(V.FData, &AValue, sizeof(AValue));
    return V;
}

// A float is always stored as a double, even for a float-typed property. The type info keeps the
// declared type.
TValue TValue::FromFloat(const TTypeInfo* AType, double AValue) {
    TValue V;
    V.FType = AType;
    std::memcpy(V.FData, &AValue, sizeof(AValue));
    return V;
}

// The type is always that of TObject*, whatever the object's class, so Kind() reports tkClass for
// any object, null included.
TValue TValue::FromObject(TObject* AValue) {
    TValue V;
    V.FType = rtl::TypeInfo<TObject*>();
    std::memcpy(V.FData, &AValue, sizeof(AValue));
    return V;
}

// A string is the only value kept outside FData. FData stays zeroed, and AsString returns FString.
TValue TValue::FromString(std::string AValue) {
    TValue V;
    V.FType = rtl::TypeInfo<std::string>();
    V.FString = std::move(AValue);
    return V;
}

TValue TValue::FromMethod(const TTypeInfo* AType, const TMethod& AValue) {
    TValue V;
    V.FType = AType;
    std::memcpy(V.FData, &AValue, sizeof(AValue));
    return V;
}

// AType->Size bytes are copied from AData into FData, so a record type's Size must not exceed the
// 64 bytes of FData.
TValue TValue::FromRecord(const TTypeInfo* AType, const void* AData) {
    TValue V;
    V.FType = AType;
    std::memcpy(V.FData, AData, AType->Size);
    return V;
}

// Sets count as ordinals because they are stored as their bit masks.
bool TValue::IsOrdinal() const {
    const TTypeKind K = Kind();
    return K == tkInteger || K == tkInt64 || K == tkEnumeration || K == tkSet;
}

int64_t TValue::AsOrdinal() const {
    if (!IsOrdinal())
        throw EInvalidCast("Invalid class typecast");
    int64_t R;
    std::memcpy(&R, FData, sizeof(R));
    return R;
}

// A float comes back as stored. Integers and Int64 are converted to double. Enumerations and sets
// raise even though they are ordinals.
double TValue::AsExtended() const {
    if (Kind() == tkFloat) {
        double R;
        std::memcpy(&R, FData, sizeof(R));
        return R;
    }
    if (Kind() == tkInteger || Kind() == tkInt64)
        return double(AsOrdinal());
    throw EInvalidCast("Invalid class typecast");
}

TObject* TValue::AsObject() const {
    if (Kind() != tkClass)
        throw EInvalidCast("Invalid class typecast");
    TObject* R;
    std::memcpy(&R, FData, sizeof(R));
    return R;
}

TClass TValue::AsClass() const {
    if (Kind() != tkClassRef)
        throw EInvalidCast("Invalid class typecast");
    TClass R;
    std::memcpy(&R, FData, sizeof(R));
    return R;
}

const std::string& TValue::AsString() const {
    if (Kind() != tkUString)
        throw EInvalidCast("Invalid class typecast");
    return FString;
}

TMethod TValue::AsMethod() const {
    if (Kind() != tkMethod)
        throw EInvalidCast("Invalid class typecast");
    TMethod R;
    std::memcpy(static_cast<void*>(&R), FData, sizeof(R));
    return R;
}

// ---- TRttiProperty --------------------------------------------------------------------------

void TRttiProperty::CheckInstance(const TObject* AInstance) const {
    if (!AInstance || !AInstance->InheritsFrom(FParent))
        throw EInvalidCast("Invalid class typecast");
}

void TRttiProperty::WrongKind() const { throw EInvalidCast("Invalid class typecast"); }

void TRttiProperty::ReadOnly() const { throw EPropertyError("Property " + FName + " is read-only"); }

// For a set, any bit outside the mask in MaxValue raises: with MaxValue 7, the value 8 fails.
// Int64 is not checked, since int64_t holds all of its values. Every other kind must lie within
// MinValue..MaxValue.
void TRttiProperty::CheckRange(int64_t AValue) const {
    if (FType->Kind == tkSet) {
        if (uint64_t(AValue) & ~uint64_t(FType->MaxValue))
            throw ERangeError("Range check error");
        return;
    }
    if (FType->Kind == tkInt64)
        return;
    // Unsigned 32-bit types keep their range in int64_t as well.
    if (AValue < FType->MinValue || AValue > FType->MaxValue)
        throw ERangeError("Range check error");
}

// Dispatches on the property's declared kind to the matching typed getter, which checks the
// instance. A record is read into a local 64-byte buffer that FromRecord then copies.
TValue TRttiProperty::GetValue(TObject* AInstance) const {
    switch (FType->Kind) {
    case tkInteger:
    case tkInt64:
    case tkEnumeration:
    case tkSet:
        return TValue::FromOrdinal(FType, GetOrdinal(AInstance));
    case tkFloat:
        return TValue::FromFloat(FType, GetFloat(AInstance));
    case tkClass:
        return TValue::FromObject(GetObject(AInstance));
    case tkUString:
        return TValue::FromString(GetString(AInstance));
    case tkMethod:
        return TValue::FromMethod(FType, GetMethod(AInstance));
    case tkClassRef:
        return TValue::From<TClass>(GetClassRef(AInstance), FType);
    case tkRecord: {
        alignas(16) unsigned char Buffer[64];
        GetRecord(AInstance, Buffer);
        return TValue::FromRecord(FType, Buffer);
    }
    default:
        WrongKind();
    }
}

// The TValue's As* accessor raises EInvalidCast when the value's kind does not fit. A float
// property also takes integer values, through AsExtended. A record needs exactly the same type
// info pointer as the property.
void TRttiProperty::SetValue(TObject* AInstance, const TValue& AValue) const {
    switch (FType->Kind) {
    case tkInteger:
    case tkInt64:
    case tkEnumeration:
    case tkSet:
        SetOrdinal(AInstance, AValue.AsOrdinal());
        return;
    case tkFloat:
        SetFloat(AInstance, AValue.AsExtended());
        return;
    case tkClass:
        SetObject(AInstance, AValue.AsObject());
        return;
    case tkUString:
        SetString(AInstance, AValue.AsString());
        return;
    case tkMethod:
        SetMethod(AInstance, AValue.AsMethod());
        return;
    case tkClassRef:
        SetClassRef(AInstance, AValue.AsClass());
        return;
    case tkRecord:
        if (AValue.TypeInfo() != FType)
            WrongKind();
        SetRecord(AInstance, AValue.GetReferenceToRawData());
        return;
    default:
        WrongKind();
    }
}

// ---- Look-ups -------------------------------------------------------------------------------

namespace {

// Lower-case ASCII letters are folded to upper case before each byte is mixed in, so names
// differing only in letter case hash alike. TFoldEqual needs that to treat them as one key.
// is_transparent lets find take a string_view directly.
struct TFoldHash {
    using is_transparent = void;
    size_t operator()(std::string_view S) const noexcept {
        size_t H = 1469598103934665603ull;
        for (char C : S) {
            const unsigned char U = (C >= 'a' && C <= 'z') ? C - 'a' + 'A' : C;
            H = (H ^ U) * 1099511628211ull;
        }
        return H;
    }
};
// Compares with SameText, which FindPropertyUncached also uses, so the indexed and uncached
// look-ups match the same names.
struct TFoldEqual {
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const noexcept { return SameText(A, B); }
};

// Protected and private properties are never visible, whatever the mask. A public or published one
// is visible only when its bit is set: a mask of 1 << mvPublished hides public properties.
bool Visible(const TRttiProperty& P, TVisibilities AVisibilities) {
    const TMemberVisibility V = P.Visibility();
    return (V == mvPublic || V == mvPublished) && (AVisibilities & (1u << V));
}

// One mutex serialises the lazy index builds of all classes. Look-ups in an index that is already
// built do not take it.
std::mutex& IndexMutex() {
    static std::mutex M;
    return M;
}

} // namespace

// Keys are string_views into the properties' own names, so they stay valid only as long as the
// class's property objects do.
struct TClassInfo::TIndex {
    std::unordered_map<std::string_view, const TRttiProperty*, TFoldHash, TFoldEqual> Properties;
};

TClassInfo::TClassInfo() = default;
TClassInfo::~TClassInfo() = default;

// Walks from AClass toward the root, and the first name match ends the search. A hidden
// redeclaration therefore yields null rather than an ancestor's visible property of that name.
const TRttiProperty* FindPropertyUncached(TClass AClass, std::string_view AName, TVisibilities AVisibilities) {
    for (TClass C = AClass; C; C = C->Parent)
        for (const auto& P : C->Properties)
            if (SameText(P->Name(), AName)) {
                // The most derived declaration decides, even when it is not visible.
                return Visible(*P, AVisibilities) ? P.get() : nullptr;
            }
    return nullptr;
}

namespace {
std::atomic<bool> PropertyIndexEnabled{true};
}

// Relaxed store. Indexes already built stay, and FindProperty skips them while this is off.
void SetPropertyIndexEnabled(bool AEnabled) { PropertyIndexEnabled.store(AEnabled, std::memory_order_relaxed); }

// Index builds are double-checked under IndexMutex. The walk goes from derived to base and
// try_emplace keeps the first entry, so each name maps to its most derived declaration. Visibility
// is applied after the look-up, as in FindPropertyUncached, so a hidden override shadows a visible
// ancestor here too.
const TRttiProperty* FindProperty(TClass AClass, std::string_view AName, TVisibilities AVisibilities) {
    if (!AClass)
        return nullptr;
    if (!PropertyIndexEnabled.load(std::memory_order_relaxed))
        return FindPropertyUncached(AClass, AName, AVisibilities);
    if (!AClass->Index) {
        std::lock_guard Lock(IndexMutex());
        if (!AClass->Index) {
            auto Index = std::make_unique<TClassInfo::TIndex>();
            for (TClass C = AClass; C; C = C->Parent)
                for (const auto& P : C->Properties)
                    Index->Properties.try_emplace(P->Name(), P.get());
            AClass->Index = std::move(Index);
        }
    }
    auto It = AClass->Index->Properties.find(AName);
    if (It == AClass->Index->Properties.end() || !Visible(*It->second, AVisibilities))
        return nullptr;
    return It->second;
}

// Only AClass's own declarations, in the order they were added; a null class gives an empty list.
std::vector<const TRttiProperty*> GetDeclaredProperties(TClass AClass, TVisibilities AVisibilities) {
    std::vector<const TRttiProperty*> R;
    if (AClass)
        for (const auto& P : AClass->Properties)
            if (Visible(*P, AVisibilities))
                R.push_back(P.get());
    return R;
}

// Chain is built root first. For each name, FindProperty supplies the most derived visible
// declaration, and std::find keeps only its first occurrence. If a base declares Color and a
// derived class redeclares it, Color appears once, at the base's position, as the derived
// property.
std::vector<const TRttiProperty*> GetProperties(TClass AClass, TVisibilities AVisibilities) {
    std::vector<TClass> Chain;
    for (TClass C = AClass; C; C = C->Parent)
        Chain.insert(Chain.begin(), C);
    std::vector<const TRttiProperty*> R;
    for (TClass C : Chain)
        for (const auto& P : C->Properties) {
            const TRttiProperty* Found = FindProperty(AClass, P->Name(), AVisibilities);
            if (Found && std::find(R.begin(), R.end(), Found) == R.end())
                R.push_back(Found);
        }
    return R;
}

// Methods have no visibility, so the first name match from the most derived class is returned.
const TRttiMethod* FindMethod(TClass AClass, std::string_view AName) {
    for (TClass C = AClass; C; C = C->Parent)
        for (const auto& M : C->Methods)
            if (SameText(M->Name(), AName))
                return M.get();
    return nullptr;
}

// Like FindMethod: the first field named AName, from the most derived class up.
const TRttiField* FindField(TClass AClass, std::string_view AName) {
    for (TClass C = AClass; C; C = C->Parent)
        for (const auto& F : C->Fields)
            if (SameText(F->Name(), AName))
                return F.get();
    return nullptr;
}

// ---- Publishing inherited properties -------------------------------------------------------

namespace detail {

namespace {
// Republishes an inherited property under the same name and type, with published visibility and
// the publishing class as parent. Every access is forwarded to the original, so the instance check
// uses the ancestor's class, which instances of the publishing class pass.
class TAliasProperty final : public TRttiProperty {
public:
    TAliasProperty(const TRttiProperty* AOriginal, TClass AOwner)
        : TRttiProperty(AOriginal->Name(), mvPublished, AOriginal->PropertyType(), AOwner), FOriginal(AOriginal) {}
    bool IsWritable() const override { return FOriginal->IsWritable(); }
    int64_t GetOrdinal(TObject* I) const override { return FOriginal->GetOrdinal(I); }
    void SetOrdinal(TObject* I, int64_t A) const override { FOriginal->SetOrdinal(I, A); }
    double GetFloat(TObject* I) const override { return FOriginal->GetFloat(I); }
    void SetFloat(TObject* I, double A) const override { FOriginal->SetFloat(I, A); }
    TObject* GetObject(TObject* I) const override { return FOriginal->GetObject(I); }
    void SetObject(TObject* I, TObject* A) const override { FOriginal->SetObject(I, A); }
    std::string GetString(TObject* I) const override { return FOriginal->GetString(I); }
    void SetString(TObject* I, const std::string& A) const override { FOriginal->SetString(I, A); }
    TMethod GetMethod(TObject* I) const override { return FOriginal->GetMethod(I); }
    void SetMethod(TObject* I, const TMethod& A) const override { FOriginal->SetMethod(I, A); }
    void GetRecord(TObject* I, void* A) const override { FOriginal->GetRecord(I, A); }
    void SetRecord(TObject* I, const void* A) const override { FOriginal->SetRecord(I, A); }
    TClass GetClassRef(TObject* I) const override { return FOriginal->GetClassRef(I); }
    void SetClassRef(TObject* I, TClass A) const override { FOriginal->SetClassRef(I, A); }

private:
    const TRttiProperty* FOriginal;
};
} // namespace

// The search starts at the parent, so only ancestors' declarations count. Private ones are
// skipped, and the first public or protected match wins. Without one, EPropertyError is raised.
TRttiProperty* FindInheritedForPublish(TClass AParent, std::string_view AName) {
    for (TClass C = AParent; C; C = C->Parent)
        for (const auto& P : C->Properties)
            if (SameText(P->Name(), AName) && P->Visibility() != mvPrivate)
                return P.get();
    throw EPropertyError("Property " + std::string(AName) + " does not exist");
}

// Ownership passes to the caller, which stores the alias in the publishing class's Properties.
std::unique_ptr<TRttiProperty> MakePublishedAlias(const TRttiProperty* AOriginal, TClass AOwner) {
    return std::make_unique<TAliasProperty>(AOriginal, AOwner);
}

// The message names the class and the member, for example "Property TFoo.Color declared twice".
void RaiseDuplicateMember(const std::string& AClass, std::string_view AName) {
    throw EPropertyError("Property " + AClass + "." + std::string(AName) + " declared twice");
}

// Raised as EInvalidCast, the same error as every other kind mismatch here.
void RaiseSignatureMismatch() { throw EInvalidCast("Invalid class typecast"); }

} // namespace detail

} // namespace rtl
