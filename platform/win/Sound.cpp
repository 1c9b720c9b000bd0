// platform/win/Sound.cpp: the counted alert beep
#include "platform/win/Sound.h"

namespace win {

namespace {
// Main thread only, like every caller of the beep (keyboard handlers).
int BeepCount = 0;
UINT LastBeepType = 0;
} // namespace

BOOL MessageBeep(UINT uType) {
    ++BeepCount;
    LastBeepType = uType;
    return TRUE;
}

int MessageBeepCount() {
    return BeepCount;
}

UINT LastMessageBeepType() {
    return LastBeepType;
}

void ResetMessageBeepCount() {
    BeepCount = 0;
    LastBeepType = 0;
}

} // namespace win
