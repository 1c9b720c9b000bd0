// platform/rtl/Clock.cpp: the monotonic clock, replaceable for tests
#include "platform/rtl/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace rtl {

namespace {

struct TClockOverride {
    std::atomic<bool> Active{false}; // keeps the lock off the path of the real clock
    std::mutex Lock;
    std::function<double()> Clock;
};

TClockOverride& Override() {
    static TClockOverride State;
    return State;
}

} // namespace

double MonotonicSeconds() {
    TClockOverride& O = Override();
    if (O.Active.load(std::memory_order_acquire)) {
        std::function<double()> Clock;
        {
            std::lock_guard L(O.Lock);
            Clock = O.Clock;
        }
        if (Clock) // called outside the lock: a test clock may itself read the real one
            return Clock();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint32_t GetTickCount() {
    const double Ms = std::floor(MonotonicSeconds() * 1000.0);
    if (!std::isfinite(Ms))
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(std::fmod(Ms, 0x1p32))));
}

void Sleep(unsigned AMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
}

void SetMonotonicClock(std::function<double()> AClock) {
    TClockOverride& O = Override();
    std::lock_guard L(O.Lock);
    O.Active.store(static_cast<bool>(AClock), std::memory_order_release);
    O.Clock = std::move(AClock);
}

} // namespace rtl
