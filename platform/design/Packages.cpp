// platform/design/Packages.cpp: loading a design-time package and calling its registration
#include "platform/design/Packages.h"

#include "platform/design/Registry.h"

namespace design {

namespace {

// The host's tables forget a package's classes and editors before its code goes.
const bool UnloadHooked = (rtl::AddModuleUnloadProc(&UnregisterModule), true);

std::string FileNameOf(const std::string& APath) {
    const size_t Slash = APath.rfind('/');
    return Slash == std::string::npos ? APath : APath.substr(Slash + 1);
}

} // namespace

win::HMODULE LoadDesignPackage(const std::string& APath) {
    (void)UnloadHooked;
    const win::HMODULE Module = rtl::LoadPackage(APath);
    auto* Register = reinterpret_cast<void (*)()>(rtl::GetPackageSymbol(Module, "Register"));
    try {
        if (!Register)
            throw rtl::EPackageError("Package " + FileNameOf(APath) + " has no Register procedure");
        Register();
    } catch (...) {
        rtl::UnloadPackage(Module);
        throw;
    }
    return Module;
}

} // namespace design
