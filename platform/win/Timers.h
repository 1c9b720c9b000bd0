// platform/win/Timers.h
// Window timers on rtl's monotonic clock. A timer is keyed by (window, id): setting the same key
// again restarts its period, and equal ids on two windows are two timers. A tick is made only when
// the queue has nothing else, so late ticks coalesce into one; KillTimer drops a tick not yet
// retrieved; timers die with their window.
#pragma once
#include "platform/base/Types.h"

namespace win {

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Periods below this count as this.
constexpr UINT USER_TIMER_MINIMUM = 10;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Returns AId (for a null window: a fresh id unless AId names an existing thread timer), 0 when
// the window is dead. With AProc, WM_TIMER is dispatched to AProc instead of the window.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR AId, UINT AElapse, TIMERPROC AProc);
BOOL KillTimer(HWND Wnd, UINT_PTR AId);

} // namespace win
