// platform/win/Gestures.cpp: the gesture configuration kept on each window
#include "platform/win/Gestures.h"

#include "platform/win/WindowRecords.h"

#include <algorithm>

namespace win {

using detail::Lookup;
using detail::TWindow;

// A zero ACount with a null list is accepted and empties the window's list. The reserved DWORD is
// ignored.
BOOL SetGestureConfig(HWND Wnd, DWORD, UINT ACount, const GESTURECONFIG* AConfigs, UINT ASize) {
    TWindow* W = Lookup(Wnd);
    if (!W || ASize != sizeof(GESTURECONFIG) || (ACount && !AConfigs))
        return FALSE;
    W->Gestures.assign(AConfigs, AConfigs + ACount);
    return TRUE;
}

BOOL GetGestureConfig(HWND Wnd, DWORD, DWORD, UINT* ACount, GESTURECONFIG* AConfigs, UINT ASize) {
    TWindow* W = Lookup(Wnd);
    if (!W || !ACount || ASize != sizeof(GESTURECONFIG))
        return FALSE;
    // The copy is capped by both the caller's capacity and the stored count. For example, a
    // capacity of 2 with 5 stored copies 2 entries and reports 5, so passing *ACount = 0 with a
    // null list only asks for the size.
    const UINT Copied = std::min<UINT>(*ACount, UINT(W->Gestures.size()));
    if (Copied && !AConfigs)
        return FALSE;
    std::copy_n(W->Gestures.begin(), Copied, AConfigs);
    *ACount = UINT(W->Gestures.size());
    return TRUE;
}

} // namespace win
