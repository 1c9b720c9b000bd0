// platform/win/Gestures.h
// Which touch gestures a window wants or blocks. The list is only kept per window (nothing here
// recognises gestures); a window is asked to set it with WM_GESTURENOTIFY.
#pragma once
#include "platform/base/Types.h"

namespace win {

struct GESTURECONFIG {
    DWORD dwID = 0;    // 0: every gesture
    DWORD dwWant = 0;
    DWORD dwBlock = 0;
};

constexpr DWORD GC_ALLGESTURES = 0x00000001;

// Replaces the window's list with ACount entries; FALSE for a dead window, a null list with a
// count, or a size that is not sizeof(GESTURECONFIG).
BOOL SetGestureConfig(HWND Wnd, DWORD AReserved, UINT ACount, const GESTURECONFIG* AConfigs, UINT ASize);
// Copies up to *ACount entries and sets *ACount to how many the window holds.
BOOL GetGestureConfig(HWND Wnd, DWORD AReserved, DWORD AFlags, UINT* ACount, GESTURECONFIG* AConfigs,
                      UINT ASize);

} // namespace win
