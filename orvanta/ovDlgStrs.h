// orvanta/ovDlgStrs.h
// The button captions of the pack's message dialogs, in the language of the running system: the
// unit replaces each English default at start-up with the system's own text when it has one.
#pragma once
#include "platform/base/Types.h"

#include <string>

namespace orvanta {

extern std::string DlgOkCaption;     // "Ok", user32 string 800
extern std::string DlgCancelCaption; // "Cancel", 801
extern std::string DlgAbortCaption;  // "Abort", 802
extern std::string DlgRetryCaption;  // "Retry", 803
extern std::string DlgIgnoreCaption; // "Ignore", 804
extern std::string DlgYesCaption;    // "Yes", 805
extern std::string DlgNoCaption;     // "No", 806
extern std::string DlgHelpCaption;   // "Help", 904
extern std::string DlgCloseCaption;  // "Close", 905

// String AId of the module's string table, or ADefault when the module has no text for it.
std::string LoadSystemCaption(win::HMODULE AModule, unsigned AId, const std::string& ADefault);

} // namespace orvanta
