// platform/rtl/Clock.h: the monotonic clock and tick count
#pragma once
#include <cstdint>
#include <functional>

namespace rtl {

// Seconds on a clock that never steps backwards (on Linux, time since boot).
double MonotonicSeconds();

// Milliseconds of the same clock, wrapping at 2^32.
uint32_t GetTickCount();

void Sleep(unsigned AMilliseconds);

// Replaces the clock behind MonotonicSeconds and GetTickCount for every thread, so tests can step
// time by hand; nullptr restores the real clock. Sleep always sleeps in real time.
void SetMonotonicClock(std::function<double()> AClock);

} // namespace rtl
