// platform/design/Packages.h: design-time packages: loaded, registered with the host, unloaded
#pragma once
#include "platform/rtl/Packages.h"

#include <string>

namespace design {

// rtl::LoadPackage, then the package's exported Register(), which fills the host's tables
// (design/Registry.h). A Register that raises unloads the package again and the exception passes
// on; a package without Register raises EPackageError "Package <file> has no Register procedure".
// Whatever a package registered leaves the tables when it is unloaded.
win::HMODULE LoadDesignPackage(const std::string& APath);

} // namespace design
