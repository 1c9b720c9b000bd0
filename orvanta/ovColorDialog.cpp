// orvanta/ovColorDialog.cpp: the colour dialog's captions, the title loaded from the system's strings at start-up
#include "orvanta/ovColorDialog.h"

#include "orvanta/ovDlgStrs.h"
#include "platform/rtl/Units.h"
#include "platform/win/Modules.h"

namespace orvanta {

std::string ColorDialogCaption = "Color";
std::string ColorDialogAddCaption = "Add";

namespace {

void InitializeUnit() {
    ColorDialogCaption = "Color";
    ColorDialogAddCaption = "Add";
    const win::HMODULE Module = win::LoadLibraryW("compstui.dll");
    if (!Module)
        return;
    ColorDialogCaption = LoadSystemCaption(Module, 64744, "Color");
    win::FreeLibrary(Module);
}

void FinalizeUnit() {
    ColorDialogCaption.clear();
    ColorDialogAddCaption.clear();
}

const rtl::TUnitRegistration Registration("ovColorDialog", {"ovDlgStrs"}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace orvanta

RTL_KEEP_UNIT;
