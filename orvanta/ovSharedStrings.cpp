// orvanta/ovSharedStrings.cpp: the process-wide string list's start-up and shut-down
#include "orvanta/ovSharedStrings.h"

#include "platform/rtl/Units.h"

namespace orvanta {

rtl::TStringList* SharedStrings = nullptr;

namespace {

void InitializeUnit() {
    SharedStrings = rtl::Create<rtl::TStringList>();
}

void FinalizeUnit() {
    rtl::TStringList* List = SharedStrings;
    SharedStrings = nullptr;
    if (List)
        List->Free();
}

const rtl::TUnitRegistration Registration("ovSharedStrings", {}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace orvanta

RTL_KEEP_UNIT;
