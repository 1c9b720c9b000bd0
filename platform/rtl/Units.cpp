// platform/rtl/Units.cpp: unit start-up and shut-down in dependency order
#include "platform/rtl/Units.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdio>

namespace rtl {

// Case-insensitive linear search that returns the first match. The pointer points into FUnits, so
// a later Register can invalidate it.
TUnitRegistry::TUnit* TUnitRegistry::Find(const std::string& AName) {
    for (TUnit& U : FUnits)
        if (SameText(U.Name, AName))
            return &U;
    return nullptr;
}

const TUnitRegistry::TUnit* TUnitRegistry::Find(const std::string& AName) const {
    return const_cast<TUnitRegistry*>(this)->Find(AName);
}

bool TUnitRegistry::IsRegistered(const std::string& AName) const {
    return Find(AName) != nullptr;
}

bool TUnitRegistry::IsInitialized(const std::string& AName) const {
    const TUnit* U = Find(AName);
    return U && U->Initialized;
}

// Duplicate names are refused unless FDeferChecks is set. In that case both entries stay, Find
// keeps returning the earlier one, and FindClash can report the pair later.
void TUnitRegistry::Register(std::string AName, std::vector<std::string> AUses, TUnitProc AInit,
                             TUnitProc AFini, win::HMODULE AModule) {
    if (!FDeferChecks && Find(AName))
        throw EUnitError("Unit " + AName + " is registered twice");
    FUnits.push_back({std::move(AName), std::move(AUses), std::move(AInit), std::move(AFini), AModule});
}

// A unit of AModule clashes with a same-named unit of another module, or with an earlier entry of
// the same module; the address comparison reports a pair inside one module only once, from its
// later entry. Only the first clash found is returned.
bool TUnitRegistry::FindClash(win::HMODULE AModule, std::string& AUnit, win::HMODULE& AOther) const {
    for (const TUnit& U : FUnits) {
        if (U.Module != AModule)
            continue;
        for (const TUnit& Other : FUnits)
            if (&Other != &U && SameText(Other.Name, U.Name) && (Other.Module != AModule || &Other < &U)) {
                AUnit = U.Name;
                AOther = Other.Module;
                return true;
            }
    }
    return false;
}

// Depth-first: each used unit is ordered before its user. Started or already ordered units are
// skipped, and a unit met again while still on the stack is a cycle. Example: A uses B and B uses
// A gives "Circular unit reference: A -> B -> A".
void TUnitRegistry::Order(TUnit& AUnit, std::vector<TUnit*>& AStack, std::vector<TUnit*>& AOrder) {
    if (AUnit.Initialized || std::find(AOrder.begin(), AOrder.end(), &AUnit) != AOrder.end())
        return;
    if (std::find(AStack.begin(), AStack.end(), &AUnit) != AStack.end()) {
        std::string Chain;
        auto From = std::find(AStack.begin(), AStack.end(), &AUnit);
        for (auto It = From; It != AStack.end(); ++It)
            Chain += (*It)->Name + " -> ";
        throw EUnitError("Circular unit reference: " + Chain + AUnit.Name);
    }
    AStack.push_back(&AUnit);
    for (const std::string& Name : AUnit.Uses) {
        TUnit* Used = Find(Name);
        if (!Used)
            throw EUnitError("Unit " + Name + " used by " + AUnit.Name + " is not registered");
        Order(*Used, AStack, AOrder);
    }
    AStack.pop_back();
    AOrder.push_back(&AUnit);
}

// The program's own uses come first and in the given order. Every other registered unit follows,
// sorted with CompareText, so the result does not depend on registration order.
void TUnitRegistry::Initialize(const std::vector<std::string>& AProgramUses) {
    // The whole order is settled first, so a bad graph raises with nothing started.
    std::vector<TUnit*> Order, Stack;
    for (const std::string& Name : AProgramUses) {
        TUnit* U = Find(Name);
        if (!U)
            throw EUnitError("Unit " + Name + " is not registered");
        this->Order(*U, Stack, Order);
    }
    std::vector<TUnit*> Rest;
    for (TUnit& U : FUnits)
        Rest.push_back(&U);
    std::sort(Rest.begin(), Rest.end(),
              [](const TUnit* A, const TUnit* B) { return CompareText(A->Name, B->Name) < 0; });
    for (TUnit* U : Rest)
        this->Order(*U, Stack, Order);

    Start(Order);
}

// Names are collected before ordering. Units of the module that are already initialized are
// skipped by Order.
void TUnitRegistry::InitializeModule(win::HMODULE AModule) {
    std::vector<TUnit*> Order, Stack;
    std::vector<std::string> Names;
    for (TUnit& U : FUnits)
        if (U.Module == AModule)
            Names.push_back(U.Name);
    for (const std::string& Name : Names)
        this->Order(*Find(Name), Stack, Order);
    Start(Order);
}

// Names are copied out because an initializer may register units and reallocate FUnits, leaving
// the pointers in AOrder dangling. When an initializer throws, only the units started by this call
// are finalized, in reverse. The failing unit stays uninitialized, and its finalizer does not run.
void TUnitRegistry::Start(const std::vector<TUnit*>& AOrder) {
    std::vector<std::string> Names;
    for (const TUnit* U : AOrder)
        Names.push_back(U->Name);
    const size_t First = FInitialized.size();
    for (const std::string& Name : Names) {
        TUnit* U = Find(Name); // an initializer may register units and move FUnits
        try {
            if (U->Init)
                U->Init();
        } catch (...) {
            FinalizeFrom(First);
            throw;
        }
        U->Initialized = true;
        FInitialized.push_back(Name);
    }
}

void TUnitRegistry::RemoveModule(win::HMODULE AModule) {
    for (size_t I = FInitialized.size(); I-- > 0;) {
        const TUnit* U = Find(FInitialized[I]);
        if (U && U->Module == AModule) {
            const std::string Name = FInitialized[I];
            FInitialized.erase(FInitialized.begin() + ptrdiff_t(I));
            FinalizeOne(Name);
        }
    }
    std::erase_if(FUnits, [AModule](const TUnit& U) { return U.Module == AModule; });
}

// Last started, first finalized; each name leaves the list before its finalizer runs.
void TUnitRegistry::FinalizeFrom(size_t AFirst) {
    while (FInitialized.size() > AFirst) {
        const std::string Name = FInitialized.back();
        FInitialized.pop_back();
        FinalizeOne(Name);
    }
}

// Initialized is cleared before Fini runs. Exceptions are printed to stderr and swallowed, so the
// remaining units are still finalized.
void TUnitRegistry::FinalizeOne(const std::string& AName) {
    TUnit* U = Find(AName);
    U->Initialized = false;
    try {
        if (U->Fini)
            U->Fini();
    } catch (const std::exception& E) {
        std::fprintf(stderr, "Exception in finalization of unit %s: %s\n", AName.c_str(), E.what());
    } catch (...) {
        std::fprintf(stderr, "Exception in finalization of unit %s\n", AName.c_str());
    }
}

void TUnitRegistry::Finalize() {
    FinalizeFrom(0);
}

// Function-local static, so units registered during static initialisation in any file find the
// registry already built.
TUnitRegistry& Units() {
    static TUnitRegistry Registry;
    return Registry;
}

void RegisterUnit(std::string AName, std::vector<std::string> AUses, TUnitProc AInit, TUnitProc AFini,
                  win::HMODULE AModule) {
    Units().Register(std::move(AName), std::move(AUses), std::move(AInit), std::move(AFini), AModule);
}

namespace {
void (*UnloadPackagesHook)() = nullptr;
} // namespace

void detail::SetUnloadPackagesHook(void (*AHook)()) {
    UnloadPackagesHook = AHook;
}

void InitializeUnits(const std::vector<std::string>& AProgramUses) {
    Units().Initialize(AProgramUses);
}

// The unload hook runs before the remaining units are finalized in reverse start order.
void FinalizeUnits() {
    if (UnloadPackagesHook)
        UnloadPackagesHook();
    Units().Finalize();
}

} // namespace rtl
