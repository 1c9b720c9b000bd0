// platform/win/Modules.h
// Loadable modules by name. There is no dynamic loading: the system libraries a program binds by
// name ("user32.dll", "uxtheme.dll", "dwmapi.dll", "kernel32.dll", "netapi32.dll") are built in,
// and each answers GetProcAddress only for the entry points this platform implements completely.
// An entry point that is missing here is missing on purpose: callers treat it as an older system.
#pragma once
#include "platform/base/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace win {

using FARPROC = void (*)();

// Names compare without regard to case; ".dll" may be left out. Each load counts; the handle
// stays valid until as many FreeLibrary calls. Null for an unknown module.
HMODULE LoadLibraryW(const char* AFileName);
HMODULE LoadLibrary(const char* AFileName);
// A loaded module's handle without counting a load; null when it is not loaded.
HMODULE GetModuleHandle(const char* AModuleName);
BOOL FreeLibrary(HMODULE AModule);
// Null for a module that is not loaded or a name it does not export.
FARPROC GetProcAddress(HMODULE AModule, const char* AProcName);

// How the part of the platform that implements an entry point makes it available by name (and
// withdraws it again with null). AModule names a built-in module.
void RegisterModuleExport(std::string_view AModule, std::string_view AProcName, FARPROC AProc);

// The name a module handle stands for: a built-in or provided module's normal name ("user32.dll"),
// a loaded shared object's path; "" for anything else.
std::string GetModuleFileName(HMODULE AModule);

// String tables of system modules the platform has none of (their translations, say). While one is
// installed, LoadLibraryW also loads every module it has, and vcl::LoadResString asks it for
// strings a module's own table lacks. Module names come normalised: lower case, ending in ".dll".
class TStringResourceProvider {
public:
    virtual ~TStringResourceProvider() = default;
    virtual bool HasModule(std::string_view AModuleName) const = 0;
    virtual std::optional<std::string> Find(std::string_view AModuleName, unsigned AId) const = 0;
};

// Installs AProvider (null removes it) and returns the one it replaces. Not owned: the caller keeps
// it alive while installed.
TStringResourceProvider* SetStringResourceProvider(TStringResourceProvider* AProvider);
TStringResourceProvider* GetStringResourceProvider();

} // namespace win
