// orvanta/ovColorDialog.h
// The captions of the pack's colour dialog: the title in the language of the running system (taken
// from its printer-interface strings at start-up), the add button's in English.
#pragma once
#include <string>

namespace orvanta {

extern std::string ColorDialogCaption;    // "Color", compstui string 64744
extern std::string ColorDialogAddCaption; // "Add"

} // namespace orvanta
