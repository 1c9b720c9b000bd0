// platform/win/Testing.cpp: the window system's counts read by tests
#include "platform/win/Testing.h"

#include "platform/win/WindowRecords.h"

namespace win::seams {

size_t LiveWindows() { return size_t(detail::Sys().LiveWindows); }

} // namespace win::seams
