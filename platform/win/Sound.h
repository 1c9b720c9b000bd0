// platform/win/Sound.h
// The alert beep. Nothing is played: the calls are counted so that callers' refusals can be seen.
#pragma once
#include "platform/base/Types.h"

namespace win {

// Counts the call; always succeeds.
BOOL MessageBeep(UINT uType);
// How many beeps since start-up or the last reset, and the type of the last one.
int MessageBeepCount();
UINT LastMessageBeepType();
void ResetMessageBeepCount();

} // namespace win
