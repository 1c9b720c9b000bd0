// platform/win/MessageQueue.cpp: sending, posting and the message loop
#include "platform/win/MessageQueue.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/Thread.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowRecords.h"

#include <deque>
#include <mutex>

namespace win {

using namespace detail;

namespace {

// One message waiting in the post queue. Time is taken from GetTickCount when the message is
// posted; the cursor position is not stored but is read when the message is fetched.
struct TPosted {
    HWND Wnd;
    UINT Msg;
    WPARAM W;
    LPARAM L;
    DWORD Time;
};

// Guards only the post queue, because PostMessage is the one call other threads make. The quit
// flag, message time and message position are touched only from main-thread calls.
std::mutex GPostLock;
std::deque<TPosted>& Posted() {
    static rtl::TNoDestroy<std::deque<TPosted>> Queue;
    return *Queue;
}

// The quit request is a flag, not a queued entry, so Fetch hands it out only after every matching
// posted message is gone. A second PostQuitMessage before retrieval just replaces the exit code.
bool GQuit = false;
int GQuitCode = 0;
std::function<void(std::exception_ptr)>& DispatchHandler() {
    static rtl::TNoDestroy<std::function<void(std::exception_ptr)>> Handler;
    return *Handler;
}
LONG GMessageTime = 0;
POINT GMessagePos{0, 0};

// All bits set: the (HWND)-1 filter, which MatchesFilter lets match only messages posted with a
// null window.
const HWND ThreadOnly = reinterpret_cast<HWND>(~uintptr_t(0));

// Scans in posting order and returns the first entry that fits both filter and range, which may
// sit behind entries that do not. Entries for dead windows are erased along the way, even when
// only peeking.
bool FetchPosted(MSG* AMsg, HWND AFilter, UINT AMin, UINT AMax, bool ARemove) {
    std::lock_guard Lock(GPostLock);
    auto& Queue = Posted();
    for (auto It = Queue.begin(); It != Queue.end();) {
        // Messages for windows that died meanwhile are dropped.
        if (It->Wnd && !Lookup(It->Wnd)) {
            It = Queue.erase(It);
            continue;
        }
        if (MatchesFilter(It->Wnd, AFilter) && InRange(It->Msg, AMin, AMax)) {
            *AMsg = MSG{It->Wnd, It->Msg, It->W, It->L, It->Time, POINT{}, 0};
            GetCursorPos(&AMsg->pt);
            if (ARemove)
                Queue.erase(It);
            return true;
        }
        ++It;
    }
    return false;
}

// Runs queued Synchronize calls and lets the back end turn native events into input before
// looking. It then tries each source in the fixed order, and the first one that yields a message
// wins.
bool Fetch(MSG* AMsg, HWND AFilter, UINT AMin, UINT AMax, bool ARemove) {
    rtl::TThread::CheckSynchronize(0);
    GetBackend().ProcessEvents();
    if (FetchPosted(AMsg, AFilter, AMin, AMax, ARemove))
        return true;
    // WM_QUIT carries no window, so a filter naming a window never sees it.
    if (GQuit && (!AFilter || AFilter == ThreadOnly) && InRange(WM_QUIT, AMin, AMax)) {
        *AMsg = MSG{nullptr, WM_QUIT, WPARAM(GQuitCode), 0, rtl::GetTickCount(), POINT{}, 0};
        if (ARemove)
            GQuit = false;
        return true;
    }
    if (FetchInput(AMsg, AFilter, AMin, AMax, ARemove))
        return true;
    // WM_PAINT is never removed here, whatever ARemove says; it keeps being produced until the
    // window is validated.
    if (InRange(WM_PAINT, AMin, AMax))
        if (TWindow* W = FindWindowToPaint(AFilter)) {
            *AMsg = MSG{W->Handle, WM_PAINT, 0, 0, rtl::GetTickCount(), POINT{}, 0};
            GetCursorPos(&AMsg->pt);
            return true;
        }
    if (FetchTimer(AMsg, AFilter, AMin, AMax, ARemove)) {
        GetCursorPos(&AMsg->pt);
        return true;
    }
    return false;
}

// Only GetMessage and PeekMessage record the retrieved message; WaitMessage leaves GetMessageTime
// and GetMessagePos unchanged.
void Retrieved(const MSG* AMsg) {
    GMessageTime = LONG(AMsg->time);
    GMessagePos = AMsg->pt;
}

void WaitForWork() {
    GetBackend().Wait(MillisecondsToNextTimer());
}

} // namespace

namespace detail {

// A null filter matches everything and the thread-only filter matches null windows. Any other
// filter matches the window itself or any of its descendants.
bool MatchesFilter(HWND Wnd, HWND AFilter) {
    if (!AFilter)
        return true;
    if (AFilter == ThreadOnly)
        return Wnd == nullptr;
    return Wnd == AFilter || IsChild(AFilter, Wnd);
}

// Both bounds zero means no range at all. Otherwise the range is inclusive, so (WM_KEYFIRST,
// WM_KEYLAST) takes 0x0100 through 0x0109.
bool InRange(UINT AMsg, UINT AMin, UINT AMax) {
    if (AMin == 0 && AMax == 0)
        return true;
    return AMsg >= AMin && AMsg <= AMax;
}

} // namespace detail

LRESULT SendMessage(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    RequireMainThread();
    TWindow* Window = Lookup(Wnd);
    if (!Window)
        return 0;
    TWindowRef Ref(Window);
    return InvokeProc(Window->Proc, Wnd, AMsg, W, L);
}

BOOL PostMessage(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    // Handles can only be checked on the main thread; elsewhere a dead one is dropped later.
    if (Wnd && rtl::TThread::IsMainThread() && !Lookup(Wnd))
        return FALSE;
    {
        std::lock_guard Lock(GPostLock);
        Posted().push_back({Wnd, AMsg, W, L, rtl::GetTickCount()});
    }
    WakeLoop();
    return TRUE;
}

void PostQuitMessage(int AExitCode) {
    RequireMainThread();
    GQuit = true;
    GQuitCode = AExitCode;
}

BOOL GetMessage(MSG* AMsg, HWND Wnd, UINT AMin, UINT AMax) {
    RequireMainThread();
    if (!AMsg)
        return FALSE;
    // Loops until some source yields a message. Before blocking it calls PresentWindows, then
    // waits no longer than the next timer is due.
    for (;;) {
        if (Fetch(AMsg, Wnd, AMin, AMax, true)) {
            Retrieved(AMsg);
            return AMsg->message == WM_QUIT ? FALSE : TRUE;
        }
        PresentWindows();
        WaitForWork();
    }
}

BOOL PeekMessage(MSG* AMsg, HWND Wnd, UINT AMin, UINT AMax, UINT ARemove) {
    RequireMainThread();
    if (!AMsg)
        return FALSE;
    if (Fetch(AMsg, Wnd, AMin, AMax, (ARemove & PM_REMOVE) != 0)) {
        Retrieved(AMsg);
        return TRUE;
    }
    PresentWindows();
    return FALSE;
}

BOOL WaitMessage() {
    RequireMainThread();
    MSG Msg;
    if (Fetch(&Msg, nullptr, 0, 0, false))
        return TRUE;
    PresentWindows();
    WaitForWork();
    return TRUE;
}

// Posts rather than sends, so the character message arrives after the key-down now being
// dispatched. The key message's lParam is copied unchanged.
BOOL TranslateMessage(const MSG* AMsg) {
    if (!AMsg || !AMsg->lPrivate)
        return FALSE;
    if (AMsg->message != WM_KEYDOWN && AMsg->message != WM_SYSKEYDOWN)
        return FALSE;
    return PostMessage(AMsg->hwnd, AMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, WPARAM(AMsg->lPrivate),
                       AMsg->lParam);
}

LRESULT DispatchMessage(const MSG* AMsg) {
    RequireMainThread();
    if (!AMsg)
        return 0;
    try {
        // A WM_TIMER whose lParam holds a TIMERPROC bypasses the window procedure; one with a zero
        // lParam goes to the window as usual.
        if (AMsg->message == WM_TIMER && AMsg->lParam) {
            const auto Proc = reinterpret_cast<TIMERPROC>(AMsg->lParam);
            // The timer may have been killed since the tick was taken.
            if (TimerExists(AMsg->hwnd, UINT_PTR(AMsg->wParam), Proc))
                Proc(AMsg->hwnd, WM_TIMER, UINT_PTR(AMsg->wParam), rtl::GetTickCount());
            return 0;
        }
        if (ScrollTrackerTakes(*AMsg))
            return 0;
        return SendMessage(AMsg->hwnd, AMsg->message, AMsg->wParam, AMsg->lParam);
    } catch (...) {
        // A paint that failed before validating would come back forever.
        if (AMsg->message == WM_PAINT)
            ValidateRect(AMsg->hwnd, nullptr);
        // Without a handler the exception is rethrown, after the WM_PAINT validation above.
        if (!DispatchHandler())
            throw;
        DispatchHandler()(std::current_exception());
        return 0;
    }
}

void SetDispatchExceptionHandler(std::function<void(std::exception_ptr)> AHandler) {
    DispatchHandler() = std::move(AHandler);
}

LONG GetMessageTime() {
    return GMessageTime;
}

// x goes in the low word and y in the high word, each cut to 16 bits. For example, x = -10 becomes
// 0xFFF6, which GET_X_LPARAM turns back into -10.
DWORD GetMessagePos() {
    return DWORD(MAKELONG(WORD(GMessagePos.x), WORD(GMessagePos.y)));
}

} // namespace win
