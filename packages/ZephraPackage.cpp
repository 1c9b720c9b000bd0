// packages/ZephraPackage.cpp: what a host finds in a kit package besides the kit: its description
// and the entry point it calls once the package's units have started.
#include "platform/rtl/Packages.h"
#include "zephra/design/ZPDesigner.h"

RTL_PACKAGE_DESCRIPTION("Zephra");

extern "C" __attribute__((visibility("default"))) void Register() {
    zephra::Register();
}
