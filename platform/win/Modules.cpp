// platform/win/Modules.cpp: loadable modules by name and the procedures they export
#include "platform/win/Modules.h"

#include "platform/rtl/Modules.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/win/OSVersion.h"

#include <map>
#include <string>
#include <vector>

namespace win {

namespace {

// One record per module. LoadCount gates GetModuleHandle, GetProcAddress and the name
// GetModuleFileName gives. Exports is keyed by the exact procedure name, so unlike module names,
// procedure lookups are case-sensitive.
struct TModule {
    std::string Name; // lower case, with ".dll"
    std::map<std::string, FARPROC> Exports;
    int LoadCount = 0;
};

// Only ASCII A-Z are lowered, and the ".dll" test runs after lowering. So "User32" becomes
// "user32.dll", "UXTHEME.DLL" becomes "uxtheme.dll", and "a" (shorter than four characters)
// becomes "a.dll".
std::string NormalName(std::string_view AName) {
    std::string Result;
    Result.reserve(AName.size() + 4);
    for (char C : AName)
        Result += (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C;
    if (Result.size() < 4 || Result.compare(Result.size() - 4, 4, ".dll") != 0)
        Result += ".dll";
    return Result;
}

// Lets functions of different signatures share one Exports map. Whoever gets a FARPROC must cast
// it back to the right signature before calling it.
template <class F> FARPROC Proc(F AFunction) {
    return reinterpret_cast<FARPROC>(AFunction);
}

// Built once, on first use. A handle is a position in this vector, and entries are only appended
// (by LoadLibraryW), so a handle keeps naming the same module. A push_back can move entries, so
// TModule pointers are held only within one call.
std::vector<TModule>& Modules() {
    static rtl::TNoDestroy<std::vector<TModule>> List([] {
        std::vector<TModule> L;
        L.push_back({"kernel32.dll",
                     {{"GetVersion", Proc(&GetVersion)},
                      {"GetVersionExW", Proc(static_cast<BOOL (*)(OSVERSIONINFOEXW*)>(&GetVersionExW))}}});
        L.push_back(
            {"netapi32.dll",
             {{"NetWkstaGetInfo", Proc(&NetWkstaGetInfo)}, {"NetApiBufferFree", Proc(&NetApiBufferFree)}}});
        // With an empty map, loading succeeds but GetProcAddress answers null until
        // RegisterModuleExport adds an entry point.
        L.push_back({"user32.dll", {}});
        // Buffered animation and the composition calls are not implemented; the modules exist
        // so that binding them by name fails the way it does on a system that lacks them.
        L.push_back({"uxtheme.dll", {}});
        L.push_back({"dwmapi.dll", {}});
        return L;
    }());
    return *List;
}

// Handles are 1-based indices into the module list, so they are never null.
HMODULE HandleOf(size_t AIndex) {
    // Index 0 (kernel32.dll) becomes handle 1, and index 4 (dwmapi.dll) becomes handle 5.
    return reinterpret_cast<HMODULE>(uintptr_t(AIndex + 1));
}

// Reverses HandleOf, rejecting 0 and anything past the current end. It does not look at LoadCount;
// each caller decides what an unloaded module answers.
TModule* ModuleOf(HMODULE AModule) {
    const uintptr_t Index = reinterpret_cast<uintptr_t>(AModule);
    auto& List = Modules();
    if (Index == 0 || Index > List.size())
        return nullptr;
    return &List[Index - 1];
}

// Linear search by normalised name. AIndex receives the position so the caller can turn it into a
// handle.
TModule* FindModule(std::string_view AName, size_t* AIndex = nullptr) {
    const std::string Name = NormalName(AName);
    auto& List = Modules();
    for (size_t I = 0; I < List.size(); ++I)
        if (List[I].Name == Name) {
            if (AIndex)
                *AIndex = I;
            return &List[I];
        }
    return nullptr;
}

// Not owned; swapped by SetStringResourceProvider and asked only when a name is not already in the
// list.
TStringResourceProvider* Provider = nullptr;

} // namespace

HMODULE LoadLibraryW(const char* AFileName) {
    if (!AFileName)
        return nullptr;
    size_t Index = 0;
    TModule* M = FindModule(AFileName, &Index);
    // The provider is asked only for names not already listed. Once appended, the module is found
    // by FindModule like a built-in one, so a second load reuses it, and it stays in the list
    // after the provider is removed.
    if (!M && Provider && Provider->HasModule(NormalName(AFileName))) {
        // A module known only for its strings: it exports nothing.
        Modules().push_back({NormalName(AFileName), {}});
        Index = Modules().size() - 1;
        M = &Modules().back();
    }
    if (!M)
        return nullptr;
    // Every successful load counts, so the handle answers until an equal number of FreeLibrary
    // calls.
    ++M->LoadCount;
    return HandleOf(Index);
}

HMODULE LoadLibrary(const char* AFileName) {
    return LoadLibraryW(AFileName);
}

HMODULE GetModuleHandle(const char* AModuleName) {
    if (!AModuleName)
        return nullptr;
    size_t Index = 0;
    TModule* M = FindModule(AModuleName, &Index);
    // Does not ask the provider, so a provided module that LoadLibraryW has not yet added answers
    // null here.
    return M && M->LoadCount > 0 ? HandleOf(Index) : nullptr;
}

BOOL FreeLibrary(HMODULE AModule) {
    TModule* M = ModuleOf(AModule);
    // Extra frees fail with FALSE instead of taking the count below zero.
    if (!M || M->LoadCount == 0)
        return FALSE;
    --M->LoadCount;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE AModule, const char* AProcName) {
    TModule* M = ModuleOf(AModule);
    // A freed handle still maps to its entry, but lookups fail once the count reaches zero.
    if (!M || M->LoadCount == 0 || !AProcName)
        return nullptr;
    auto It = M->Exports.find(AProcName);
    return It == M->Exports.end() ? nullptr : It->second;
}

std::string GetModuleFileName(HMODULE AModule) {
    // A handle in the module list's range gives the name only while the module is loaded, and ""
    // otherwise. Any other handle is passed to the run-time library.
    if (const TModule* M = ModuleOf(AModule))
        return M->LoadCount > 0 ? M->Name : "";
    return rtl::GetModuleFileName(AModule);
}

TStringResourceProvider* SetStringResourceProvider(TStringResourceProvider* AProvider) {
    // The previous provider is returned so a caller can put it back afterwards.
    TStringResourceProvider* Old = Provider;
    Provider = AProvider;
    return Old;
}

TStringResourceProvider* GetStringResourceProvider() {
    return Provider;
}

// Unknown module names are ignored. Registering again replaces the entry, and null removes it.
// Loaded handles see the change on their next GetProcAddress.
void RegisterModuleExport(std::string_view AModule, std::string_view AProcName, FARPROC AProc) {
    TModule* M = FindModule(AModule);
    if (!M)
        return;
    if (AProc)
        M->Exports[std::string(AProcName)] = AProc;
    else
        M->Exports.erase(std::string(AProcName));
}

} // namespace win
