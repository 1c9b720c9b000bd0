// platform/win/TickCount.cpp: the tick count on the real clock, or on a source a test installed
#include "platform/win/TickCount.h"

#include <chrono>

namespace win {

namespace {

constexpr DWORD TickStep = 16;

std::function<DWORD()>& Source() {
    static std::function<DWORD()> Installed;
    return Installed;
}

} // namespace

DWORD GetTickCount() {
    if (Source())
        return Source()();
    const auto Now = std::chrono::steady_clock::now().time_since_epoch();
    const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(Now).count();
    return DWORD(uint64_t(Ms) / TickStep * TickStep);
}

void SetTickCountSource(std::function<DWORD()> ASource) {
    Source() = std::move(ASource);
}

} // namespace win
