// platform/rtl/Modules.cpp: module handles from load bases
#include "platform/rtl/Modules.h"

#include <dlfcn.h>
#include <sys/auxv.h>

namespace rtl {

win::HMODULE FindHInstance(const void* AAddress) {
    Dl_info Info{};
    if (!AAddress || dladdr(AAddress, &Info) == 0)
        return nullptr;
    return static_cast<win::HMODULE>(Info.dli_fbase);
}

win::HMODULE MainInstance() {
    // The program headers are mapped inside the program's first segment.
    return FindHInstance(reinterpret_cast<const void*>(getauxval(AT_PHDR)));
}

std::string GetModuleFileName(win::HMODULE AModule) {
    // A load base is the mapped ELF header, an address inside the module itself.
    Dl_info Info{};
    if (!AModule || dladdr(AModule, &Info) == 0 || Info.dli_fbase != static_cast<void*>(AModule))
        return "";
    return Info.dli_fname ? Info.dli_fname : "";
}

} // namespace rtl
