// platform/rtl/Units.cpp: unit start-up and shut-down in dependency order
#include "platform/rtl/Units.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdio>

namespace rtl {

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

void TUnitRegistry::Register(std::string AName, std::vector<std::string> AUses, TUnitProc AInit,
                             TUnitProc AFini) {
    if (Find(AName))
        throw EUnitError("Unit " + AName + " is registered twice");
    FUnits.push_back({std::move(AName), std::move(AUses), std::move(AInit), std::move(AFini)});
}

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

    std::vector<std::string> Names;
    for (const TUnit* U : Order)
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

void TUnitRegistry::FinalizeFrom(size_t AFirst) {
    while (FInitialized.size() > AFirst) {
        const std::string Name = FInitialized.back();
        FInitialized.pop_back();
        TUnit* U = Find(Name);
        U->Initialized = false;
        try {
            if (U->Fini)
                U->Fini();
        } catch (const std::exception& E) {
            std::fprintf(stderr, "Exception in finalization of unit %s: %s\n", Name.c_str(), E.what());
        } catch (...) {
            std::fprintf(stderr, "Exception in finalization of unit %s\n", Name.c_str());
        }
    }
}

void TUnitRegistry::Finalize() {
    FinalizeFrom(0);
}

TUnitRegistry& Units() {
    static TUnitRegistry Registry;
    return Registry;
}

void RegisterUnit(std::string AName, std::vector<std::string> AUses, TUnitProc AInit, TUnitProc AFini) {
    Units().Register(std::move(AName), std::move(AUses), std::move(AInit), std::move(AFini));
}

void InitializeUnits(const std::vector<std::string>& AProgramUses) {
    Units().Initialize(AProgramUses);
}

void FinalizeUnits() {
    Units().Finalize();
}

} // namespace rtl
