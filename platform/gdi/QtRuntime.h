// platform/gdi/QtRuntime.h
// Fonts, text and painting come from QtGui, which needs one application object per process.
#pragma once

namespace gdi {

// Chooses the Qt platform plugin ("offscreen", "xcb", "wayland") of the application object that
// EnsureQtRuntime creates. The window system calls it before any drawing; without the call the
// application runs on "offscreen", which needs no display. No effect once the object exists.
void SetQtPlatform(const char* AName);

// Creates the application object when the process has none, and registers the bundled font
// folders with Qt's font database once. Every gdi entry point that needs Qt calls it; cheap
// after the first call. Main thread only for the first call.
void EnsureQtRuntime();

// Adds every TrueType face in AFolder to Qt's font database; returns how many were added.
int RegisterFontFolder(const char* AFolder);

} // namespace gdi
