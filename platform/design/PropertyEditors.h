// platform/design/PropertyEditors.h
// Property editors: the text a host shows for one property of one component, the values it
// offers, and the writing back of an edited text.
#pragma once
#include "platform/design/Interfaces.h"
#include "platform/rtl/Rtti.h"

namespace design {

// The default editor: plain text for strings, numbers and enumerations.
class TPropertyEditor : public rtl::TObject {
    RTL_CLASS(TPropertyEditor, rtl::TObject)
public:
    TPropertyEditor() = default;

    // Binds the editor to AProperty of AInstance; the host does this once, right after creating it.
    void Initialize(IDesigner* ADesigner, rtl::TObject* AInstance, const rtl::TRttiProperty* AProperty);
    IDesigner* GetDesigner() const { return FDesigner; }
    rtl::TObject* GetInstance() const { return FInstance; }
    const rtl::TRttiProperty* GetProperty() const { return FProperty; }
    const std::string& GetName() const;

    virtual TPropertyAttributes GetAttributes() { return {paRevertable}; }
    virtual std::string GetValue();
    // Raises EPropertyError "Invalid property value" for a text the property cannot take.
    virtual void SetValue(const std::string& AValue);
    // Each value the host may offer; the default offers an enumeration's identifiers.
    virtual void GetValues(const TGetStrProc& AProc);

protected:
    // Tells the designer, when there is one, that the edited component changed.
    void Modified();

private:
    IDesigner* FDesigner = nullptr;
    rtl::TObject* FInstance = nullptr;
    const rtl::TRttiProperty* FProperty = nullptr;
};

// A reference to another component of the same root, shown and set by its name.
class TComponentProperty : public TPropertyEditor {
    RTL_CLASS(TComponentProperty, TPropertyEditor)
public:
    TComponentProperty() = default;

    TPropertyAttributes GetAttributes() override { return {paMultiSelect, paValueList, paSortList, paRevertable}; }
    // The referenced component's name; "" for none.
    std::string GetValue() override;
    // "" clears the reference; a name the designer does not know, or one of a component the
    // property cannot hold, raises EPropertyError "Invalid property value".
    void SetValue(const std::string& AValue) override;
    // The named components of the designer's root that the property can hold.
    void GetValues(const TGetStrProc& AProc) override;

protected:
    // The class the property holds.
    rtl::TClass GetPropertyClass() const;
};

} // namespace design
