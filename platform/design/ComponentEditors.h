// platform/design/ComponentEditors.h
// Component editors: the verbs a host offers for a selected component, and running them.
#pragma once
#include "platform/design/Interfaces.h"

#include <string>

namespace design {

class TComponentEditor : public rtl::TObject {
    RTL_CLASS(TComponentEditor, rtl::TObject)
public:
    TComponentEditor() = default;

    // Binds the editor to AComponent under ADesigner (null when the component is edited with no
    // designer); the host does this once, right after creating it.
    void Initialize(rtl::TComponent* AComponent, IDesigner* ADesigner);
    rtl::TComponent* GetComponent() const { return FComponent; }
    IDesigner* GetDesigner() const { return FDesigner; }

    virtual int GetVerbCount() { return 0; }
    // "" for an index without a verb.
    virtual std::string GetVerb(int AIndex);
    virtual void ExecuteVerb(int AIndex);
    // What a double click does: the first verb, when there is one.
    virtual void Edit();

private:
    rtl::TComponent* FComponent = nullptr;
    IDesigner* FDesigner = nullptr;
};

// The editor of every component no other editor was registered for: no verbs.
class TDefaultEditor : public TComponentEditor {
    RTL_CLASS(TDefaultEditor, TComponentEditor)
public:
    TDefaultEditor() = default;
};

} // namespace design
