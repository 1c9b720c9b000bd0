// platform/rtl/Packages.h: shared objects loaded as packages, their units started and stopped
#pragma once
#include "platform/rtl/Modules.h"
#include "platform/rtl/SysUtils.h"

#include <string>
#include <vector>

namespace rtl {

class TObject;

RTL_EXCEPTION(EPackageError, Exception)

// Opens the shared object at APath (dlopen, RTLD_NOW | RTLD_LOCAL) and starts its units, each after
// what it uses, in the order the package registered them. Raises EPackageError, the package closed
// again with nothing of it left registered:
//   "Package <file> contains unit <unit>, which package <other> already contains"
//   "Can't load package <file>: <message>" (the loader's message, or a unit initializer's)
// <file> and <other> are file names without their folders. Returns the package's module handle.
win::HMODULE LoadPackage(const std::string& APath);

// Refuses with EPackageError "Package <file> is in use" while an object of one of the package's
// classes exists (one whose virtual functions are the package's code) that is a component or was made
// by class reference (TClassInfo::CreateInstance, as a host that knows the package only by its
// classes makes objects), other than what the package's own units hold (below). Otherwise runs the
// unload procedures (last added first), finalizes the package's units in reverse, forgets its units
// and class descriptions, and closes it.
void UnloadPackage(win::HMODULE AModule);

// The address of the package's own exported symbol AName; null when the package does not define it
// (symbols of the objects it needs do not count) or AModule is no loaded package.
void* GetPackageSymbol(win::HMODULE AModule, const char* AName);

// The description a package declares with RTL_PACKAGE_DESCRIPTION; "" when it declares none.
std::string GetPackageDescription(win::HMODULE AModule);

// True while LoadPackage opens a package: its static registrations run then and must not raise.
bool IsLoadingPackage();

// The packages loaded now, in load order.
std::vector<win::HMODULE> LoadedPackages();

// Registries holding entries of other modules (their classes, types, units, names) drop them here
// and purge caches keyed by them: a package loaded later may reuse the addresses.
using TModuleUnloadProc = void (*)(win::HMODULE AModule);
void AddModuleUnloadProc(TModuleUnloadProc AProc);
void RemoveModuleUnloadProc(TModuleUnloadProc AProc);

// What a package's own code makes for itself and frees without the program's help is no use of the
// package: objects made while a TUnitStateScope lives on the thread. Everything a package's loading
// and unit start-up makes is made so.
class TUnitStateScope {
public:
    TUnitStateScope();
    ~TUnitStateScope();
    TUnitStateScope(const TUnitStateScope&) = delete;
    TUnitStateScope& operator=(const TUnitStateScope&) = delete;
};

// FinalizeUnits runs these, last added first, before it unloads the packages still loaded (only when
// there are any): the application frees its forms there, so the components of the packages' classes
// go while their code is mapped. A package still in use after them has its units finalized with the
// rest and stays mapped, for the objects that outlive it.
using TPackageShutDownProc = void (*)();
void AddPackageShutDownProc(TPackageShutDownProc AProc);
void RemovePackageShutDownProc(TPackageShutDownProc AProc);

// Counts the objects UnloadPackage asks about while packages are loaded: components from their
// constructor, objects made by class reference once made; every object leaves from ~TObject.
namespace detail {
void ObjectCreated(TObject* AObject);
void ObjectDestroyed(TObject* AObject);
} // namespace detail

} // namespace rtl

// Once in a package's sources: RTL_PACKAGE_DESCRIPTION("Zephra");
#define RTL_PACKAGE_DESCRIPTION(Text) extern "C" const char RtlPackageDescription[] = Text
