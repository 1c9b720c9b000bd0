// platform/rtl/Modules.h: module handles for the program and the shared objects it has loaded
#pragma once
#include "platform/base/Types.h"

#include <string>

// Defined by the C runtime in every executable and shared object, hidden, so a reference binds
// to the copy of the object that makes it. Declared as the compiler declares it implicitly.
extern void* __dso_handle __attribute__((visibility("hidden")));

namespace rtl {

// A module handle is the load base of the executable or shared object (what dladdr reports as
// dli_fbase). win's built-in system modules keep their small index handles 1, 2, ..., which never
// collide with a load base.

// The module whose code or data holds AAddress; null for an address outside every loaded object.
win::HMODULE FindHInstance(const void* AAddress);

// The module of the code that calls it: inline, so a shared object's calls read that object's own
// __dso_handle and get its handle, not the platform's.
static inline win::HMODULE HInstance() {
    return FindHInstance(&__dso_handle);
}

// The module of the running program.
win::HMODULE MainInstance();

// The path the loader recorded for the module: the program's is the name it was started by, and
// handles of no loaded object (win's built-in modules among them) give "".
std::string GetModuleFileName(win::HMODULE AModule);

} // namespace rtl
