// orvanta/ovDlgStrs.cpp: the dialog button captions, loaded from the system's strings at start-up
#include "orvanta/ovDlgStrs.h"

#include "platform/rtl/Units.h"
#include "platform/vcl/Resources.h"
#include "platform/win/Modules.h"

namespace orvanta {

std::string DlgOkCaption = "Ok";
std::string DlgCancelCaption = "Cancel";
std::string DlgAbortCaption = "Abort";
std::string DlgRetryCaption = "Retry";
std::string DlgIgnoreCaption = "Ignore";
std::string DlgYesCaption = "Yes";
std::string DlgNoCaption = "No";
std::string DlgHelpCaption = "Help";
std::string DlgCloseCaption = "Close";

std::string LoadSystemCaption(win::HMODULE AModule, unsigned AId, const std::string& ADefault) {
    std::string Text = vcl::LoadResString(AModule, AId);
    return Text.empty() ? ADefault : Text;
}

namespace {

struct TCaption {
    std::string* Variable;
    unsigned Id;
    const char* Default;
};

// The order the system's own dialogs ask in.
const TCaption Captions[] = {
    {&DlgOkCaption, 800, "Ok"},         {&DlgCancelCaption, 801, "Cancel"}, {&DlgYesCaption, 805, "Yes"},
    {&DlgNoCaption, 806, "No"},         {&DlgRetryCaption, 803, "Retry"},   {&DlgIgnoreCaption, 804, "Ignore"},
    {&DlgAbortCaption, 802, "Abort"},   {&DlgHelpCaption, 904, "Help"},     {&DlgCloseCaption, 905, "Close"},
};

void InitializeUnit() {
    // The defaults again: a start-up after a shut-down (a package loaded anew) begins from English.
    for (const TCaption& C : Captions)
        *C.Variable = C.Default;
    const win::HMODULE User32 = win::LoadLibraryW("user32.dll");
    if (!User32)
        return;
    for (const TCaption& C : Captions)
        *C.Variable = LoadSystemCaption(User32, C.Id, C.Default);
    win::FreeLibrary(User32);
}

void FinalizeUnit() {
    for (const TCaption& C : Captions)
        C.Variable->clear();
}

const rtl::TUnitRegistration Registration("ovDlgStrs", {}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace orvanta

RTL_KEEP_UNIT;
