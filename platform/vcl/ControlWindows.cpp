// platform/vcl/ControlWindows.cpp
// Class registration of the platform's control windows.
#include "platform/vcl/ControlWindows.h"

#include "platform/win/Input.h"

namespace vcl::detail {

void RegisterControlClass(const char* AName, win::WNDPROC AProc, win::UINT AStyle) {
    win::WNDCLASS Existing;
    if (win::GetClassInfo(nullptr, AName, &Existing))
        return;
    win::WNDCLASS Class;
    Class.style = AStyle;
    Class.lpfnWndProc = AProc;
    Class.hCursor = win::LoadCursor(nullptr, win::IDC_ARROW);
    Class.lpszClassName = AName;
    win::RegisterClass(&Class);
}

} // namespace vcl::detail
