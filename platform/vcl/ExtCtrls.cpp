// platform/vcl/ExtCtrls.cpp: TTimer on the window system's timers
#include "platform/vcl/ExtCtrls.h"

#include "platform/rtl/NoDestroy.h"
#include "platform/win/Timers.h"

#include <unordered_map>

namespace vcl {

namespace {

// Live timers by their window-system id; a tick for an id that is gone finds nothing.
std::unordered_map<win::UINT_PTR, TTimer*>& Timers() {
    static rtl::TNoDestroy<std::unordered_map<win::UINT_PTR, TTimer*>> Map;
    return *Map;
}

} // namespace

struct TTimerDispatch {
    static void TimerProc(win::HWND, win::UINT, win::UINT_PTR AId, win::DWORD) {
        auto It = Timers().find(AId);
        if (It == Timers().end())
            return;
        // The handler may free the timer: nothing touches it afterwards.
        It->second->Timer();
    }
};

RTL_DESCRIBE(TTimer, B) {
    B.Published("Enabled", &TTimer::GetEnabled, &TTimer::SetEnabled)
        .Published("Interval", &TTimer::GetInterval, &TTimer::SetInterval)
        .Published("OnTimer", &TTimer::GetOnTimer, &TTimer::SetOnTimer);
}

TTimer::TTimer(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TTimer::~TTimer() {
    FEnabled = false;
    UpdateTimer();
}

void TTimer::SetEnabled(bool AValue) {
    if (FEnabled == AValue)
        return;
    FEnabled = AValue;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned AValue) {
    if (FInterval == AValue)
        return;
    FInterval = AValue;
    UpdateTimer();
}

void TTimer::SetOnTimer(const rtl::TNotifyEvent& AValue) {
    if (FOnTimer == AValue)
        return;
    FOnTimer = AValue;
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    if (FId) {
        win::KillTimer(nullptr, FId);
        Timers().erase(FId);
        FId = 0;
    }
    if (!FEnabled || FInterval == 0 || !FOnTimer)
        return;
    FId = win::SetTimer(nullptr, 0, FInterval, &TTimerDispatch::TimerProc);
    if (FId)
        Timers()[FId] = this;
}

void TTimer::Timer() {
    if (FEnabled && FOnTimer)
        FOnTimer(this);
}

} // namespace vcl
