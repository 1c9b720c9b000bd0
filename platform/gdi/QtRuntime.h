// platform/gdi/QtRuntime.h
// Fonts, text and painting come from QtGui, which needs one application object per process.
#pragma once

#include <string>

namespace gdi {

// The Qt platform plugin the process runs on, read from the environment so that whoever starts Qt
// first (fonts, the GDI+ layer, the window back end) starts it on the same one:
// PLATFORM_BACKEND=headless gives "offscreen"; otherwise QT_QPA_PLATFORM when set, else "xcb" with
// DISPLAY, "wayland" with WAYLAND_DISPLAY, and "offscreen" with no display at all.
std::string ChooseQtPlatform();

// The platform real windows would open on: as ChooseQtPlatform but whatever PLATFORM_BACKEND says;
// empty when there is no display to open them on.
std::string DisplayQtPlatform();

// Creates the application object when the process has none, and registers the bundled font
// folders with Qt's font database once. Every gdi entry point that needs Qt calls it; cheap
// after the first call. Main thread only for the first call.
void EnsureQtRuntime();

// The name of the Qt application, which is also the class of its windows on X11; the program's
// file name until set. Setting it before or after Qt starts both work.
std::string GetQtApplicationName();
void SetQtApplicationName(const std::string& AName);

// Adds every TrueType face in AFolder to Qt's font database; returns how many were added.
int RegisterFontFolder(const char* AFolder);

} // namespace gdi
