// platform/vcl/ControlWindows.cpp
// Class registration of the platform's control windows, and the text measure their layouts share.
#include "platform/vcl/ControlWindows.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Text.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"

namespace vcl::detail {

// A class that already exists is left as it is, so every window creation can call this without
// registering twice.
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

// An empty text returns 0 without touching a DC, as does a window whose DC can't be had. The
// previous object is selected back before the DC is released, so the DC goes back as it came.
int TextWidthOn(win::HWND Wnd, win::HFONT AFont, std::string_view AText) {
    if (AText.empty())
        return 0;
    const win::HDC DC = win::GetDC(Wnd);
    if (!DC)
        return 0;
    const gdi::HGDIOBJ Old =
        gdi::SelectObject(DC, AFont ? gdi::HGDIOBJ(AFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    win::SIZE Size{0, 0};
    gdi::GetTextExtentPoint32(DC, AText.data(), int(AText.size()), &Size);
    gdi::SelectObject(DC, Old);
    win::ReleaseDC(Wnd, DC);
    return Size.cx;
}

} // namespace vcl::detail
