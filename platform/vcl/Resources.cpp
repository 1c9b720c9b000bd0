// platform/vcl/Resources.cpp: resources and string tables linked into modules, found by module and name
#include "platform/vcl/Resources.h"

#include "platform/rtl/Modules.h"
#include "platform/rtl/SysUtils.h"

#include <list>
#include <mutex>

namespace vcl {

namespace {

struct TStringItem {
    win::HMODULE Module;
    unsigned Id;
    std::string Text; // copied: the table's module may go before a caller is done
    // The registration that added this item; its destructor removes every item pointing back to
    // it, and nothing else.
    const TStringTableRegistration* Owner;
};

// Lists, so entries keep their addresses while others come and go. Function-local, because
// registrations run during static initialisation in no particular order.
struct TRegistry {
    std::mutex Lock;
    std::list<TResource> Entries;
    std::list<TStringItem> Strings;
};

TRegistry& Registry() {
    static TRegistry R;
    return R;
}

// Linear scan in insertion order that returns the first match; with AnyModule the module test is
// skipped. Names are compared with SameText, so "mainform" finds an entry stored as "MAINFORM".
const TResource* Find(TRegistry& R, win::HMODULE AModule, std::string_view AName, int AType, bool AnyModule) {
    for (const TResource& E : R.Entries)
        if ((AnyModule || E.Module == AModule) && E.Type == AType && rtl::SameText(E.Name, AName))
            return &E;
    return nullptr;
}

} // namespace

const TResource* FindResource(std::string_view AName) {
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    // AModule is ignored because AnyModule is true; only RT_RCDATA entries are searched, and the
    // first one registered wins across modules.
    return Find(R, nullptr, AName, RT_RCDATA, true);
}

const TResource* FindResource(win::HMODULE AModule, std::string_view AName, int AType) {
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    // A null module yields nullptr without scanning, unlike the single-argument overload.
    return AModule ? Find(R, AModule, AName, AType, false) : nullptr;
}

std::string LoadResString(win::HMODULE AModule, unsigned AId) {
    if (!AModule)
        return "";
    {
        TRegistry& R = Registry();
        // The lock covers only the table scan and is released before the provider is consulted.
        // The returned text is a copy of the stored string.
        std::lock_guard Guard(R.Lock);
        for (const TStringItem& S : R.Strings)
            if (S.Module == AModule && S.Id == AId)
                return S.Text;
    }
    TStringResourceProvider* Provider = GetStringResourceProvider();
    if (!Provider)
        return "";
    std::string Name = win::GetModuleFileName(AModule);
    // Shared objects are offered to the provider by file name, as system modules are.
    if (const size_t Slash = Name.rfind('/'); Slash != std::string::npos)
        Name.erase(0, Slash + 1);
    if (Name.empty() || !Provider->HasModule(Name))
        return "";
    return Provider->Find(Name, AId).value_or("");
}

TResourceRegistration::TResourceRegistration(const char* AName, const unsigned char* AData, size_t ASize,
                                             int AType) {
    const win::HMODULE Module = rtl::FindHInstance(AData);
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    // When a duplicate is found, FEntry stays nullptr, so the destructor removes nothing and the
    // earlier entry keeps serving lookups.
    if (Find(R, Module, AName, AType, false))
        return;
    // The name is stored upper-cased. Data is a view over the embedded bytes, so it is valid only
    // while the module holding them stays loaded.
    R.Entries.push_back(TResource{rtl::UpperCase(AName),
                                  std::string_view(reinterpret_cast<const char*>(AData), ASize), Module, AType});
    // Safe to keep because std::list elements never move when other entries are added or removed.
    FEntry = &R.Entries.back();
}

TResourceRegistration::~TResourceRegistration() {
    if (!FEntry)
        return;
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    // Removal is by address, so another module's entry with the same name and type is left alone.
    R.Entries.remove_if([this](const TResource& E) { return &E == FEntry; });
}

TStringTableRegistration::TStringTableRegistration(const TStringTableEntry* AEntries, size_t ACount) {
    const win::HMODULE Module = rtl::FindHInstance(AEntries);
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    for (size_t I = 0; I < ACount; ++I)
        R.Strings.push_back(TStringItem{Module, AEntries[I].Id, AEntries[I].Text, this});
}

TStringTableRegistration::~TStringTableRegistration() {
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    R.Strings.remove_if([this](const TStringItem& S) { return S.Owner == this; });
}

} // namespace vcl
