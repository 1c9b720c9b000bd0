// platform/design/PropertyEditors.cpp
// The default property editor and the component-reference editor.
#include "platform/design/PropertyEditors.h"

#include <string>

namespace design {

namespace {

// Every rejected input, whatever its cause, raises this same EPropertyError.
[[noreturn]] void InvalidValue() {
    throw rtl::EPropertyError("Invalid property value");
}

} // namespace

RTL_DESCRIBE(TPropertyEditor, B) {}
RTL_DESCRIBE(TComponentProperty, B) {}

void TPropertyEditor::Initialize(IDesigner* ADesigner, rtl::TObject* AInstance, const rtl::TRttiProperty* AProperty) {
    FDesigner = ADesigner;
    FInstance = AInstance;
    FProperty = AProperty;
}

const std::string& TPropertyEditor::GetName() const {
    // A static empty string lets an editor with no property bound still return a reference.
    static const std::string None;
    return FProperty ? FProperty->Name() : None;
}

void TPropertyEditor::Modified() {
    if (FDesigner)
        FDesigner->Modified();
}

std::string TPropertyEditor::GetValue() {
    if (!FProperty || !FInstance)
        return {};
    const rtl::TTypeInfo* Type = FProperty->PropertyType();
    switch (Type->Kind) {
    case rtl::tkUString:
        return FProperty->GetString(FInstance);
    case rtl::tkInteger:
    case rtl::tkInt64:
        return std::to_string(FProperty->GetOrdinal(FInstance));
    case rtl::tkEnumeration: {
        const int64_t V = FProperty->GetOrdinal(FInstance);
        // An ordinal outside the name list is shown as its number. For example, 5 with three names
        // gives "5".
        return V >= 0 && size_t(V) < Type->EnumNames.size() ? Type->EnumNames[size_t(V)] : std::to_string(V);
    }
    case rtl::tkFloat:
        return rtl::FloatToStr(FProperty->GetFloat(FInstance));
    default:
        // Kinds not handled here, such as class-typed properties, read as "".
        return {};
    }
}

void TPropertyEditor::SetValue(const std::string& AValue) {
    if (!FProperty || !FInstance)
        InvalidValue();
    const rtl::TTypeInfo* Type = FProperty->PropertyType();
    switch (Type->Kind) {
    case rtl::tkUString:
        FProperty->SetString(FInstance, AValue);
        break;
    case rtl::tkInteger:
    case rtl::tkInt64: {
        size_t Used = 0;
        long long V = 0;
        try {
            // stoll raises on text with no number or a value out of range. Used also rejects
            // trailing text: "12px" stops at 2 of 4 characters.
            V = std::stoll(AValue, &Used);
        } catch (const std::exception&) {
            InvalidValue();
        }
        if (Used != AValue.size())
            InvalidValue();
        FProperty->SetOrdinal(FInstance, V);
        break;
    }
    case rtl::tkEnumeration: {
        size_t I = 0;
        // Names match case-insensitively, and the index of the first match becomes the ordinal.
        while (I < Type->EnumNames.size() && !rtl::SameText(Type->EnumNames[I], AValue))
            ++I;
        if (I == Type->EnumNames.size())
            InvalidValue();
        FProperty->SetOrdinal(FInstance, int64_t(I));
        break;
    }
    default:
        // Every other kind, floats included, is rejected, even though GetValue can read floats.
        InvalidValue();
    }
    // Modified runs only after a successful store, since any InvalidValue throws past it.
    Modified();
}

void TPropertyEditor::GetValues(const TGetStrProc& AProc) {
    // Only enumerations offer a value list; every other kind lists nothing.
    if (FProperty && FProperty->PropertyType()->Kind == rtl::tkEnumeration)
        for (const std::string& Name : FProperty->PropertyType()->EnumNames)
            AProc(Name);
}

rtl::TClass TComponentProperty::GetPropertyClass() const {
    const rtl::TRttiProperty* P = GetProperty();
    return P ? P->PropertyType()->ClassType() : nullptr;
}

std::string TComponentProperty::GetValue() {
    if (!GetProperty() || !GetInstance())
        return {};
    // A null object, or one that is not a component, reads as "".
    auto* Referenced = dynamic_cast<rtl::TComponent*>(GetProperty()->GetObject(GetInstance()));
    return Referenced ? Referenced->GetName() : std::string();
}

void TComponentProperty::SetValue(const std::string& AValue) {
    if (!GetProperty() || !GetInstance())
        InvalidValue();
    rtl::TComponent* Component = nullptr;
    // An empty string clears the reference. A non-empty name must resolve through the designer
    // and, when the property's class is known, inherit from it. Without a designer, every name
    // fails.
    if (!AValue.empty()) {
        Component = GetDesigner() ? GetDesigner()->GetComponent(AValue) : nullptr;
        const rtl::TClass Class = GetPropertyClass();
        if (!Component || (Class && !Component->InheritsFrom(Class)))
            InvalidValue();
    }
    GetProperty()->SetObject(GetInstance(), Component);
    Modified();
}

void TComponentProperty::GetValues(const TGetStrProc& AProc) {
    rtl::TComponent* Root = GetDesigner() ? GetDesigner()->GetRoot() : nullptr;
    const rtl::TClass Class = GetPropertyClass();
    if (!Root || !Class)
        return;
    // Only components the root owns are listed, not the root itself. Unnamed ones are skipped
    // because SetValue could not find them by name.
    for (int I = 0; I < Root->GetComponentCount(); ++I) {
        rtl::TComponent* C = Root->GetComponent(I);
        if (!C->GetName().empty() && C->InheritsFrom(Class))
            AProc(C->GetName());
    }
}

} // namespace design
