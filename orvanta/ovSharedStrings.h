// orvanta/ovSharedStrings.h: a process-wide string list, empty from start-up, gone at shut-down
#pragma once
#include "platform/rtl/Strings.h"

namespace orvanta {

// Created by the unit's start-up, freed (and null again) by its shut-down.
extern rtl::TStringList* SharedStrings;

} // namespace orvanta
