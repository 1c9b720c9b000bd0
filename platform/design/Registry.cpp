// platform/design/Registry.cpp
// The registration tables and the queries the host runs over them.
// First: GCC declares __dso_handle itself, with C++ linkage, once it has compiled a function-local
// static with a destructor, and Modules.h's C declaration then clashes with it.
#include "platform/rtl/Modules.h"

#include "platform/design/Registry.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace design {

namespace {

// One palette slot. A class registered twice, on one page or on several, gets one entry each time,
// because RegisterComponents never checks for an existing one.
struct TPaletteEntry {
    std::string Page;
    rtl::TClass Class;
};

// A null ComponentClass matches an instance of any class, and an empty Name matches any property
// name, as GetPropertyEditor tests them.
struct TPropertyEditorEntry {
    const rtl::TTypeInfo* Type;
    rtl::TClass ComponentClass;
    std::string Name;
    rtl::TClass Editor;
};

struct TComponentEditorEntry {
    rtl::TClass ComponentClass;
    rtl::TClass Editor;
};

// Each vector keeps registration order. GetPropertyEditor reads PropertyEditors from its end, and
// UnregisterModule removes entries without reordering the rest.
struct TTables {
    std::vector<std::string> Pages;
    std::vector<TPaletteEntry> Palette;
    std::vector<TPropertyEditorEntry> PropertyEditors;
    std::vector<TComponentEditorEntry> ComponentEditors;
};

// The tables are made on first use. A registration run from any module's static initialisation
// therefore finds them ready, whatever order the modules initialise in.
TTables& Tables() {
    static TTables* T = new TTables; // never destroyed: packages may unregister during shut-down
    return *T;
}

// Identical type records fit at once. A class type also fits when the actual class descends from
// the registered one, and both must have a class. Any other kind fits only by an equal name.
bool TypeFits(const rtl::TTypeInfo* ARegistered, const rtl::TTypeInfo* AActual) {
    if (ARegistered == AActual)
        return true;
    if (ARegistered->Kind != AActual->Kind)
        return false;
    if (ARegistered->Kind == rtl::tkClass) {
        const rtl::TClass Registered = ARegistered->ClassType();
        const rtl::TClass Actual = AActual->ClassType();
        return Registered && Actual && Actual->InheritsFrom(Registered);
    }
    // Header-inline type information may exist once per module: equal names are the same type.
    return ARegistered->Name == AActual->Name;
}

// How far AClass is from AAncestor, -1 when it does not descend from it.
int Distance(rtl::TClass AClass, rtl::TClass AAncestor) {
    // D counts Parent steps: AClass itself gives 0 and its parent gives 1. Reaching the end of the
    // chain without meeting AAncestor gives -1.
    int D = 0;
    for (rtl::TClass C = AClass; C; C = C->Parent, ++D)
        if (C == AAncestor)
            return D;
    return -1;
}

// If the instance is missing or is not a T, whatever was made is freed and rtl::Exception is
// raised naming the class. On success the caller owns the editor.
template <class T> T* CreateEditor(rtl::TClass AEditorClass) {
    rtl::TObject* Object = AEditorClass->CreateInstance();
    if (auto* Editor = dynamic_cast<T*>(Object))
        return Editor;
    if (Object)
        Object->Free();
    throw rtl::Exception(std::string("Invalid editor class ").append(AEditorClass->Name));
}

} // namespace

// The page is added only once, but each class is appended and registered for streaming again on
// every call.
void RegisterComponents(const std::string& APage, std::initializer_list<rtl::TClass> AClasses) {
    TTables& T = Tables();
    if (std::find(T.Pages.begin(), T.Pages.end(), APage) == T.Pages.end())
        T.Pages.push_back(APage);
    for (rtl::TClass Class : AClasses) {
        rtl::RegisterClass(Class);
        T.Palette.push_back({APage, Class});
    }
}

void RegisterPropertyEditor(const rtl::TTypeInfo* APropertyType, rtl::TClass AComponentClass,
                            const std::string& APropertyName, rtl::TClass AEditorClass) {
    Tables().PropertyEditors.push_back({APropertyType, AComponentClass, APropertyName, AEditorClass});
}

void RegisterComponentEditor(rtl::TClass AComponentClass, rtl::TClass AEditorClass) {
    Tables().ComponentEditors.push_back({AComponentClass, AEditorClass});
}

// Returns a copy, so the caller can keep it while packages register or unregister.
std::vector<std::string> PalettePages() {
    return Tables().Pages;
}

std::vector<rtl::TClass> PaletteComponents(std::string_view APage) {
    std::vector<rtl::TClass> Result;
    for (const TPaletteEntry& E : Tables().Palette)
        if (E.Page == APage)
            Result.push_back(E.Class);
    return Result;
}

// The closest ancestor wins. With one registration for the component's own class (distance 0) and
// one for its parent (distance 1), the first wins whatever order they were made in.
rtl::Owned<TComponentEditor> GetComponentEditor(rtl::TComponent* AComponent, IDesigner* ADesigner) {
    rtl::TClass Best = nullptr;
    int BestDistance = -1;
    for (const TComponentEditorEntry& E : Tables().ComponentEditors) {
        const int D = Distance(AComponent->ClassType(), E.ComponentClass);
        // <= : among registrations for the same class the newest wins.
        if (D >= 0 && (BestDistance < 0 || D <= BestDistance)) {
            Best = E.Editor;
            BestDistance = D;
        }
    }
    rtl::Owned<TComponentEditor> Editor(Best ? CreateEditor<TComponentEditor>(Best)
                                             : rtl::Create<TDefaultEditor>());
    Editor->Initialize(AComponent, ADesigner);
    return Editor;
}

rtl::Owned<TPropertyEditor> GetPropertyEditor(rtl::TObject* AInstance, std::string_view APropertyName,
                                              IDesigner* ADesigner) {
    // A name the class does not have returns null before the tables are searched, so callers must
    // test for it.
    const rtl::TRttiProperty* Property = rtl::FindProperty(AInstance->ClassType(), APropertyName);
    if (!Property)
        return nullptr;
    rtl::TClass Editor = nullptr;
    const auto& Entries = Tables().PropertyEditors;
    // The first fit from the newest end wins, with no ranking by how specific a registration is. A
    // newer registration for any name beats an older one that names the property.
    for (auto It = Entries.rbegin(); It != Entries.rend() && !Editor; ++It) {
        if (!TypeFits(It->Type, Property->PropertyType()))
            continue;
        if (It->ComponentClass && !AInstance->InheritsFrom(It->ComponentClass))
            continue;
        if (!It->Name.empty() && !rtl::SameText(It->Name, Property->Name()))
            continue;
        Editor = It->Editor;
    }
    // With no fitting registration, a class-typed property whose class has TComponent among its
    // ancestors (Distance >= 0) gets TComponentProperty; anything else gets TPropertyEditor.
    rtl::Owned<TPropertyEditor> Result;
    if (Editor)
        Result.reset(CreateEditor<TPropertyEditor>(Editor));
    else if (Property->PropertyType()->Kind == rtl::tkClass &&
             Distance(Property->PropertyType()->ClassType(), rtl::TComponent::StaticClassInfo()) >= 0)
        Result.reset(rtl::Create<TComponentProperty>());
    else
        Result.reset(rtl::Create<TPropertyEditor>());
    // Every editor is bound here, before it is returned.
    Result->Initialize(ADesigner, AInstance, Property);
    return Result;
}

// stable_sort keeps values that differ only in case in the order the editor gave them.
std::vector<std::string> GetValueList(TPropertyEditor* AEditor) {
    std::vector<std::string> Values;
    AEditor->GetValues([&](const std::string& V) { Values.push_back(V); });
    if (AEditor->GetAttributes().Contains(paSortList))
        std::stable_sort(Values.begin(), Values.end(),
                         [](const std::string& A, const std::string& B) { return rtl::CompareText(A, B) < 0; });
    return Values;
}

// A null class gives a null handle.
win::HMODULE ClassModule(rtl::TClass AClass) {
    if (!AClass)
        return nullptr;
    // The factory is instantiated where the class is described, in the class's own module.
    if (AClass->Factory)
        return rtl::FindHInstance(reinterpret_cast<const void*>(AClass->Factory));
    return rtl::FindHInstance(AClass->TypeId);
}

// Editor entries are matched by their editor class only, so an editor from another module
// registered for a class of AModule stays. Pages are pruned last because a page's emptiness
// depends on the palette entries already dropped.
void UnregisterModule(win::HMODULE AModule) {
    TTables& T = Tables();
    std::erase_if(T.Palette, [&](const TPaletteEntry& E) { return ClassModule(E.Class) == AModule; });
    std::erase_if(T.PropertyEditors,
                  [&](const TPropertyEditorEntry& E) { return ClassModule(E.Editor) == AModule; });
    std::erase_if(T.ComponentEditors,
                  [&](const TComponentEditorEntry& E) { return ClassModule(E.Editor) == AModule; });
    std::erase_if(T.Pages, [&](const std::string& Page) {
        return std::none_of(T.Palette.begin(), T.Palette.end(), [&](const TPaletteEntry& E) { return E.Page == Page; });
    });
}

} // namespace design
