// platform/win/Timers.cpp: window timers on the monotonic clock
#include "platform/win/Timers.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WindowRecords.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace win {

using namespace detail;

namespace {

// Keeps every timer in one process-wide list keyed by window and id, with deadlines in seconds on
// the monotonic clock. SetTimer adds or restarts an entry and KillTimer removes it. The message
// queue calls FetchTimer to turn the earliest due entry into a WM_TIMER message, and
// MillisecondsToNextTimer to learn how long it may sleep. Timers of dead windows are dropped by
// FetchTimer and KillWindowTimers and never count in TimerExists. The timer's Proc travels to the
// dispatcher in the message's lParam.
struct TTimer {
    HWND Wnd;
    UINT_PTR Id;
    double Period; // seconds
    TIMERPROC Proc;
    double Due;
};

std::vector<TTimer>& Timers() {
    static rtl::TNoDestroy<std::vector<TTimer>> List;
    return *List;
}

// Source of ids for timers with no window; it only grows, and zero is skipped when ids are handed
// out.
UINT_PTR GNextThreadTimerId = 1;

TTimer* Find(HWND Wnd, UINT_PTR AId) {
    for (TTimer& T : Timers())
        if (T.Wnd == Wnd && T.Id == AId)
            return &T;
    return nullptr;
}

} // namespace

UINT_PTR SetTimer(HWND Wnd, UINT_PTR AId, UINT AElapse, TIMERPROC AProc) {
    RequireMainThread();
    // A handle that no longer resolves gets 0 and no timer.
    if (Wnd && !Lookup(Wnd))
        return 0;
    // A thread timer keeps AId only if it already names one; otherwise a fresh id is drawn,
    // skipping zero and ids still in use.
    if (!Wnd && (AId == 0 || !Find(nullptr, AId))) {
        do
            AId = GNextThreadTimerId++;
        while (AId == 0 || Find(nullptr, AId));
    }
    // A requested period of 0 ms becomes 10 ms, that is 0.01 s.
    const double Period = std::clamp<UINT>(AElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM) / 1000.0;
    const double Due = rtl::MonotonicSeconds() + Period;
    if (TTimer* T = Find(Wnd, AId)) {
        T->Period = Period;
        T->Proc = AProc;
        T->Due = Due;
    } else {
        Timers().push_back({Wnd, AId, Period, AProc, Due});
    }
    return AId ? AId : 1;
}

BOOL KillTimer(HWND Wnd, UINT_PTR AId) {
    RequireMainThread();
    auto& List = Timers();
    auto It =
        std::find_if(List.begin(), List.end(), [&](const TTimer& T) { return T.Wnd == Wnd && T.Id == AId; });
    if (It == List.end())
        return FALSE;
    List.erase(It);
    return TRUE;
}

namespace detail {

bool FetchTimer(MSG* AMsg, HWND AFilter, UINT AMin, UINT AMax, bool ARemove) {
    if (!InRange(WM_TIMER, AMin, AMax))
        return false;
    auto& List = Timers();
    const double Now = rtl::MonotonicSeconds();
    // Deadlines sums of periods may miss an equal clock reading by rounding.
    const double Slack = 1e-7;
    TTimer* Best = nullptr;
    for (auto It = List.begin(); It != List.end();) {
        // Timers whose window has died are pruned during the scan.
        if (It->Wnd && !Lookup(It->Wnd)) {
            It = List.erase(It);
            continue;
        }
        // Among due timers that pass the window filter, the one with the earliest deadline wins.
        if (It->Due <= Now + Slack && MatchesFilter(It->Wnd, AFilter) && (!Best || It->Due < Best->Due))
            Best = &*It;
        ++It;
    }
    if (!Best)
        return false;
    *AMsg =
        MSG{Best->Wnd, WM_TIMER, WPARAM(Best->Id), reinterpret_cast<LPARAM>(Best->Proc), rtl::GetTickCount(),
            POINT{},   0};
    // However late, one tick: the next one is a whole period from now.
    if (ARemove)
        Best->Due = Now + Best->Period;
    return true;
}

int MillisecondsToNextTimer() {
    auto& List = Timers();
    if (List.empty())
        return -1;
    double Due = List.front().Due;
    for (const TTimer& T : List)
        Due = std::min(Due, T.Due);
    const double Wait = (Due - rtl::MonotonicSeconds()) * 1000.0;
    // Example: a deadline 15.3 ms away gives 16; one already past, or within a tenth of a
    // microsecond, gives 0; no timers at all gives -1.
    if (Wait <= 1e-4)
        return 0;
    return int(std::min(std::ceil(Wait), 2147483647.0));
}

void KillWindowTimers(HWND Wnd) {
    auto& List = Timers();
    List.erase(std::remove_if(List.begin(), List.end(), [Wnd](const TTimer& T) { return T.Wnd == Wnd; }),
               List.end());
}

bool TimerExists(HWND Wnd, UINT_PTR AId, TIMERPROC AProc) {
    const TTimer* T = Find(Wnd, AId);
    return T && T->Proc == AProc && (!Wnd || Lookup(Wnd));
}

} // namespace detail

} // namespace win
