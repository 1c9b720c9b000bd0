// platform/win/FontChange.cpp: tells every top-level window when the screen's fonts change
#include "platform/gdi/FontEnum.h"
#include "platform/rtl/Units.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

namespace win {

namespace {

// Sent rather than posted: a test that swaps the font table sees the windows updated on return.
void BroadcastFontChange() {
    EnumWindows([](HWND Wnd) {
        SendMessage(Wnd, WM_FONTCHANGE, 0, 0);
        return TRUE;
    });
}

// gdi sits below the window system and cannot call it; the handler is installed while statics are
// made, before any table can change.
const bool Installed = (gdi::SetFontChangeHandler(&BroadcastFontChange), true);

} // namespace

} // namespace win

RTL_KEEP_UNIT;
