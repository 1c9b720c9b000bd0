// platform/rtl/Packages.cpp: loading and unloading packages with their units, classes and registrations
#include "platform/rtl/Packages.h"

#include "platform/rtl/Object.h"
#include "platform/rtl/Units.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace rtl {

namespace {

struct TPackage {
    win::HMODULE Module;
    void* Handle; // dlopen's
    std::string FileName;
};

std::vector<TPackage>& Packages() {
    static std::vector<TPackage> List;
    return List;
}

std::vector<TModuleUnloadProc>& UnloadProcs() {
    static std::vector<TModuleUnloadProc> Procs;
    return Procs;
}

std::vector<TPackageShutDownProc>& ShutDownProcs() {
    static std::vector<TPackageShutDownProc> Procs;
    return Procs;
}

// The objects counted while a package is loaded, outside a unit's state. Off with no package loaded,
// when no object can be of a package's class, so a program without packages pays an atomic load.
struct TCensus {
    std::atomic<bool> Counting{false};
    std::atomic<size_t> Size{0};
    std::mutex Lock;
    std::unordered_set<TObject*> Objects;
};

TCensus& Census() {
    static TCensus* Live = new TCensus; // objects may outlive static destruction
    return *Live;
}

thread_local int UnitStateDepth = 0;

void UpdateCounting() {
    Census().Counting.store(!Packages().empty(), std::memory_order_relaxed);
}

std::string FileNameOf(const std::string& APath) {
    const size_t Slash = APath.rfind('/');
    return Slash == std::string::npos ? APath : APath.substr(Slash + 1);
}

std::string ModuleFileName(win::HMODULE AModule) {
    for (const TPackage& P : Packages())
        if (P.Module == AModule)
            return P.FileName;
    return FileNameOf(GetModuleFileName(AModule));
}

// An object is the package's when its virtual functions are: freeing it runs the package's code.
bool InUse(win::HMODULE AModule) {
    TCensus& C = Census();
    std::lock_guard Guard(C.Lock);
    std::unordered_map<const void*, win::HMODULE> ModuleOfTable;
    for (TObject* Object : C.Objects) {
        const void* Table = *reinterpret_cast<const void* const*>(Object);
        auto [It, New] = ModuleOfTable.try_emplace(Table, nullptr);
        if (New)
            It->second = FindHInstance(Table);
        if (It->second == AModule)
            return true;
    }
    return false;
}

// The module's entries leave the other registries, newest registry first, while its code and class
// descriptions are still whole; then its units finalize (using what they like of the package), and
// only then go its class descriptions, which hold the package's code.
void Forget(win::HMODULE AModule) {
    const std::vector<TModuleUnloadProc> Procs = UnloadProcs();
    for (auto It = Procs.rbegin(); It != Procs.rend(); ++It)
        (*It)(AModule);
    Units().RemoveModule(AModule);
    detail::RemoveModuleClasses(AModule);
}

bool Loading = false;

// At shut-down: what the program holds goes first, then the packages, newest first. One still in
// use has its units finalized while what they use is up, and stays mapped for its objects.
void UnloadAll() {
    if (Packages().empty())
        return;
    const std::vector<TPackageShutDownProc> Procs = ShutDownProcs();
    for (auto It = Procs.rbegin(); It != Procs.rend(); ++It)
        (*It)();
    while (!Packages().empty()) {
        const TPackage Package = Packages().back();
        if (!InUse(Package.Module)) {
            UnloadPackage(Package.Module);
            continue;
        }
        std::fprintf(stderr, "Package %s is in use at shut-down; it stays loaded\n",
                     Package.FileName.c_str());
        Packages().pop_back();
        UpdateCounting();
        Units().RemoveModule(Package.Module);
    }
}

} // namespace

win::HMODULE LoadPackage(const std::string& APath) {
    const std::string FileName = FileNameOf(APath);
    TUnitRegistry& Registry = Units();
    // Static registrations inside dlopen must not raise: they are checked once it returns.
    Registry.SetDeferChecks(true);
    Loading = true;
    // What the package makes while it loads and starts is its units' state.
    const TUnitStateScope UnitState;
    Census().Counting.store(true, std::memory_order_relaxed);
    void* Handle = dlopen(APath.c_str(), RTLD_NOW | RTLD_LOCAL);
    Loading = false;
    Registry.SetDeferChecks(false);
    if (!Handle) {
        UpdateCounting();
        const char* Error = dlerror();
        throw EPackageError("Can't load package " + FileName + ": " + (Error ? Error : "unknown error"));
    }
    link_map* Link = nullptr;
    dlinfo(Handle, RTLD_DI_LINKMAP, &Link);
    // The dynamic section lies inside the object, so it leads to the module's load base.
    const win::HMODULE Module = Link ? FindHInstance(Link->l_ld) : nullptr;
    for (const TPackage& P : Packages())
        if (P.Module == Module) {
            dlclose(Handle); // loaded already: one load, one handle
            return Module;
        }

    // Undoes the load: what the package registered goes, then the object.
    auto Abandon = [&] {
        Forget(Module);
        dlclose(Handle);
        UpdateCounting();
    };
    std::string Unit;
    win::HMODULE Other = nullptr;
    if (!Module || Registry.FindClash(Module, Unit, Other)) {
        const std::string OtherName = ModuleFileName(Other);
        Abandon();
        if (!Module)
            throw EPackageError("Can't load package " + FileName + ": not a loaded object");
        throw EPackageError("Package " + FileName + " contains unit " + Unit + ", which package " + OtherName +
                            " already contains");
    }
    try {
        Registry.InitializeModule(Module);
    } catch (const std::exception& E) {
        const std::string Message = E.what();
        Abandon();
        throw EPackageError("Can't load package " + FileName + ": " + Message);
    }
    Packages().push_back({Module, Handle, FileName});
    detail::SetUnloadPackagesHook(&UnloadAll);
    return Module;
}

void UnloadPackage(win::HMODULE AModule) {
    auto& List = Packages();
    auto It = std::find_if(List.begin(), List.end(), [AModule](const TPackage& P) { return P.Module == AModule; });
    if (It == List.end())
        throw EPackageError("Module is not a loaded package");
    if (InUse(AModule))
        throw EPackageError("Package " + It->FileName + " is in use");
    const TPackage Package = *It;
    List.erase(It);
    Forget(AModule);
    dlclose(Package.Handle);
    UpdateCounting();
}

void* GetPackageSymbol(win::HMODULE AModule, const char* AName) {
    for (const TPackage& P : Packages())
        if (P.Module == AModule) {
            void* Symbol = dlsym(P.Handle, AName);
            // Only the package's own: the lookup also reaches the objects the package needs.
            return Symbol && FindHInstance(Symbol) == AModule ? Symbol : nullptr;
        }
    return nullptr;
}

std::string GetPackageDescription(win::HMODULE AModule) {
    const auto* Text = static_cast<const char*>(GetPackageSymbol(AModule, "RtlPackageDescription"));
    return Text ? Text : "";
}

bool IsLoadingPackage() {
    return Loading;
}

std::vector<win::HMODULE> LoadedPackages() {
    std::vector<win::HMODULE> Result;
    for (const TPackage& P : Packages())
        Result.push_back(P.Module);
    return Result;
}

void AddModuleUnloadProc(TModuleUnloadProc AProc) {
    auto& Procs = UnloadProcs();
    if (std::find(Procs.begin(), Procs.end(), AProc) == Procs.end())
        Procs.push_back(AProc);
}

void RemoveModuleUnloadProc(TModuleUnloadProc AProc) {
    std::erase(UnloadProcs(), AProc);
}

void AddPackageShutDownProc(TPackageShutDownProc AProc) {
    auto& Procs = ShutDownProcs();
    if (std::find(Procs.begin(), Procs.end(), AProc) == Procs.end())
        Procs.push_back(AProc);
}

void RemovePackageShutDownProc(TPackageShutDownProc AProc) {
    std::erase(ShutDownProcs(), AProc);
}

TUnitStateScope::TUnitStateScope() {
    ++UnitStateDepth;
}

TUnitStateScope::~TUnitStateScope() {
    --UnitStateDepth;
}

void detail::ObjectCreated(TObject* AObject) {
    TCensus& C = Census();
    if (!C.Counting.load(std::memory_order_relaxed) || UnitStateDepth > 0)
        return;
    std::lock_guard Guard(C.Lock);
    C.Objects.insert(AObject);
    C.Size.store(C.Objects.size(), std::memory_order_relaxed);
}

void detail::ObjectDestroyed(TObject* AObject) {
    TCensus& C = Census();
    if (C.Size.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard Guard(C.Lock);
    C.Objects.erase(AObject);
    C.Size.store(C.Objects.size(), std::memory_order_relaxed);
}

} // namespace rtl
