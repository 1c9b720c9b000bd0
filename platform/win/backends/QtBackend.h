// platform/win/backends/QtBackend.h
// Real windows: one QWindow per top-level window, shown through a QBackingStore; Qt's input
// events become window messages, and the message loop sleeps in Qt's event dispatcher.
#pragma once
#include "platform/win/Backend.h"

#include <memory>

namespace win {

// Null when Qt cannot open a window system connection (no display).
std::unique_ptr<Backend> CreateQtBackend();

// For tests of the Qt back end (false when it is not the active one):
// whether the host shows the window (mapped and exposed);
bool IsNativeWindowExposed(HWND Wnd);
// the window's pixels as the window system holds them, read back from the screen.
bool GrabNativeWindow(HWND Wnd, TPixelImage& AImage);

} // namespace win
