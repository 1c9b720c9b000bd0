// platform/win/Testing.h
// Seams for tests only: what the window system holds right now. Library code never includes this.
#pragma once
#include <cstddef>

namespace win::seams {

// Windows created and not yet destroyed, on every thread's screen.
size_t LiveWindows();

} // namespace win::seams
