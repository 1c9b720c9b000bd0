// platform/rtl/Units.h: unit start-up and shut-down in dependency order
#pragma once
#include "platform/rtl/Modules.h"

#include <functional>
#include <string>
#include <vector>

namespace rtl {

using TUnitProc = std::function<void()>;

// Start-up and shut-down of units in dependency order. Units register while static objects are
// constructed, before main; nothing runs until the program asks for it:
//   - InitializeUnits(ProgramUses) walks the program's uses depth first in the given order, each
//     unit's uses before the unit, each unit once; registered units nobody listed follow, by name.
//     Unknown names and cycles raise EUnitError before anything runs.
//   - A throwing initializer finalizes, in reverse, the units this call had initialized (not the
//     thrower) and the exception propagates.
//   - A later call initializes only units registered since (a loaded package).
//   - FinalizeUnits runs the finalizers in the exact reverse of initialization; one that throws is
//     reported on stderr and the rest still run.
// Unit names compare ignoring ASCII case. Call from one thread at a time.
//
// Every unit records the module (program or shared object) that registered it. While a package is
// being opened its static registrations are only recorded, clashes included, because nothing may
// raise out of the loader; CheckModule finds the clash afterwards, and the package's units start
// with InitializeModule, not with the next Initialize.
class TUnitRegistry {
public:
    TUnitRegistry() = default;
    TUnitRegistry(const TUnitRegistry&) = delete;
    TUnitRegistry& operator=(const TUnitRegistry&) = delete;

    // A second registration of the same name raises EUnitError, except while deferred (above).
    void Register(std::string AName, std::vector<std::string> AUses, TUnitProc AInit, TUnitProc AFini,
                  win::HMODULE AModule = nullptr);
    void Initialize(const std::vector<std::string>& AProgramUses = {});
    void Finalize();

    void SetDeferChecks(bool AValue) { FDeferChecks = AValue; }
    // The first unit of AModule whose name another module also registered, with that module; or
    // false when the module's units are all its own.
    bool FindClash(win::HMODULE AModule, std::string& AUnit, win::HMODULE& AOther) const;
    // Starts AModule's units in registration order, each after what it uses, as Initialize does
    // (a raising initializer finalizes what this call started and propagates).
    void InitializeModule(win::HMODULE AModule);
    // Finalizes AModule's started units in reverse and forgets all its units.
    void RemoveModule(win::HMODULE AModule);

    bool IsRegistered(const std::string& AName) const;
    bool IsInitialized(const std::string& AName) const;
    // The started units, in the order they started.
    const std::vector<std::string>& InitializedUnits() const { return FInitialized; }

private:
    struct TUnit {
        std::string Name;
        std::vector<std::string> Uses;
        TUnitProc Init, Fini;
        win::HMODULE Module = nullptr;
        bool Initialized = false;
    };
    TUnit* Find(const std::string& AName);
    const TUnit* Find(const std::string& AName) const;
    void Order(TUnit& AUnit, std::vector<TUnit*>& AStack, std::vector<TUnit*>& AOrder);
    void Start(const std::vector<TUnit*>& AOrder);
    void FinalizeFrom(size_t AFirst);
    void FinalizeOne(const std::string& AName);

    std::vector<TUnit> FUnits;             // registration order
    std::vector<std::string> FInitialized; // initialization order, by name (FUnits may grow)
    bool FDeferChecks = false;
};

// The program's registry, created on first use so registration works from any static object.
TUnitRegistry& Units();

void RegisterUnit(std::string AName, std::vector<std::string> AUses, TUnitProc AInit, TUnitProc AFini,
                  win::HMODULE AModule = nullptr);
void InitializeUnits(const std::vector<std::string>& AProgramUses = {});
// Unloads loaded packages first (rtl/Packages.h), then finalizes the rest.
void FinalizeUnits();

namespace detail {
// Set by the package loader: FinalizeUnits runs it before finalizing anything.
void SetUnloadPackagesHook(void (*AHook)());
} // namespace detail

// Registers a unit from its source file:
//   static rtl::TUnitRegistration Registration("ZPAnimation", {"ZPTypes"}, Initialize, Finalize);
// The linker keeps a static library's object only when something references it, so the unit must
// also be used by code that is linked in, or be kept with RTL_KEEP_UNIT below.
struct TUnitRegistration {
    TUnitRegistration(std::string AName, std::vector<std::string> AUses, TUnitProc AInit,
                      TUnitProc AFini = {}) {
        // This object lives in the module that declares the unit.
        RegisterUnit(std::move(AName), std::move(AUses), std::move(AInit), std::move(AFini), FindHInstance(this));
    }
};

} // namespace rtl

// A unit that programs may reach only by name (a control a form resource names, nothing else
// calling it) writes `RTL_KEEP_UNIT;` once at file scope in its source. Every program linking the
// unit's library then keeps the unit's object, so its start-up registration runs. project_library
// (cmake/ProjectTarget.cmake) gives each source of a library its own RTL_UNIT_ANCHOR and tells the
// linker to keep it; elsewhere the macro does not exist, so misuse fails to compile.
#ifdef RTL_UNIT_ANCHOR
#define RTL_KEEP_UNIT extern "C" const int RTL_UNIT_ANCHOR = 0
#endif
