// platform/gdiplus/Startup.h
// Start-up and shut-down of the module. The unit start-up ("GdiPlus") calls them on the main
// thread before any form, which also sets up Qt's application object and fonts there. Objects
// made before that still work: they start the module on first use.
#pragma once
#include "platform/gdiplus/Types.h"

#include <cstdint>

namespace gdip {

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1; // the only version there is
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = 0;
    BOOL SuppressExternalCodecs = 0;
};

struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// Every successful start-up hands out its own token, to be given back to GdiplusShutdown once.
Status GdiplusStartup(uintptr_t* AToken, const GdiplusStartupInput* AInput, GdiplusStartupOutput* AOutput);
void GdiplusShutdown(uintptr_t AToken);
// How many start-ups have not been shut down yet.
int GdiplusStartCount();

} // namespace gdip
