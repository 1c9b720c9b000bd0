// platform/win/TickCount.h: the system tick count, which moves in timer-tick steps
#pragma once
#include "platform/base/Types.h"

#include <functional>

namespace win {

// Milliseconds since an arbitrary start on the real monotonic clock, advancing in 16-ms steps as
// the system timer does, wrapping at 2^32. Unlike rtl::GetTickCount it does not follow rtl's fake
// clock: code that spins until the tick moves must not hang on a stopped fake clock.
DWORD GetTickCount();

// Replaces the source behind GetTickCount (tests step it by hand or count reads); an empty function
// restores the real clock.
void SetTickCountSource(std::function<DWORD()> ASource);

} // namespace win
