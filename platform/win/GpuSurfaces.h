// platform/win/GpuSurfaces.h
// What swap chains see of windows: a window's top-level surface, where its client area lies in
// it and which of its pixels are visible. Presented pixels reach the screen when the message loop
// next runs out of messages. The application's start-up registers it:
//     d3d::SetSurfaceProvider(&win::GetGpuSurfaceProvider());
// Main thread only, like all window calls.
#pragma once
#include "platform/d3d10/SurfaceProvider.h"

namespace win {

d3d::ISurfaceProvider& GetGpuSurfaceProvider();

} // namespace win
