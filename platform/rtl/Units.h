// platform/rtl/Units.h: unit start-up and shut-down in dependency order
#pragma once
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
class TUnitRegistry {
public:
    TUnitRegistry() = default;
    TUnitRegistry(const TUnitRegistry&) = delete;
    TUnitRegistry& operator=(const TUnitRegistry&) = delete;

    // A second registration of the same name raises EUnitError.
    void Register(std::string AName, std::vector<std::string> AUses, TUnitProc AInit, TUnitProc AFini);
    void Initialize(const std::vector<std::string>& AProgramUses = {});
    void Finalize();

    bool IsRegistered(const std::string& AName) const;
    bool IsInitialized(const std::string& AName) const;

private:
    struct TUnit {
        std::string Name;
        std::vector<std::string> Uses;
        TUnitProc Init, Fini;
        bool Initialized = false;
    };
    TUnit* Find(const std::string& AName);
    const TUnit* Find(const std::string& AName) const;
    void Order(TUnit& AUnit, std::vector<TUnit*>& AStack, std::vector<TUnit*>& AOrder);
    void FinalizeFrom(size_t AFirst);

    std::vector<TUnit> FUnits;             // registration order
    std::vector<std::string> FInitialized; // initialization order, by name (FUnits may grow)
};

// The program's registry, created on first use so registration works from any static object.
TUnitRegistry& Units();

void RegisterUnit(std::string AName, std::vector<std::string> AUses, TUnitProc AInit, TUnitProc AFini);
void InitializeUnits(const std::vector<std::string>& AProgramUses = {});
void FinalizeUnits();

// Registers a unit from its source file:
//   static rtl::TUnitRegistration Registration("ZPAnimation", {"ZPTypes"}, Initialize, Finalize);
// The linker keeps a static library's object only when something references it, so the unit must
// also be used by code that is linked in, or be kept with RTL_KEEP_UNIT below.
struct TUnitRegistration {
    TUnitRegistration(std::string AName, std::vector<std::string> AUses, TUnitProc AInit,
                      TUnitProc AFini = {}) {
        RegisterUnit(std::move(AName), std::move(AUses), std::move(AInit), std::move(AFini));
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
