// platform/win/MessageQueue.h
// Sending, posting and the message loop. One queue serves the main thread, which owns every
// window. Retrieval order: posted messages, WM_QUIT, input, WM_PAINT, WM_TIMER; WM_PAINT and
// WM_TIMER are made when asked for, so they never pile up.
//
// Every GetMessage, PeekMessage and WaitMessage first runs the calls worker threads queued with
// TThread::Synchronize, and a blocked wait wakes up for them: any loop, nested ones too, keeps
// Synchronize working.
#pragma once
#include "platform/base/Types.h"
#include "platform/win/Messages.h"

#include <exception>
#include <functional>

namespace win {

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    // Key messages: the character the key produces (UTF-32), for TranslateMessage; 0 for none.
    DWORD lPrivate = 0;
};

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Calls the window procedure now and returns its answer; 0 for a dead or stale handle.
// Main thread only (raises EInvalidOperation elsewhere).
LRESULT SendMessage(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L);
// Queues the message; null Wnd posts to the thread itself (the message reaches GetMessage with
// hwnd null). The one call other threads may make. FALSE for a dead handle.
BOOL PostMessage(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L);
// GetMessage returns FALSE with this exit code once the posted messages ahead of it are gone.
void PostQuitMessage(int AExitCode);

// Waits for a message of Wnd (or one of its descendants; null: any; (HWND)-1: thread messages
// only) within [AMin, AMax] (0, 0: all). FALSE for WM_QUIT.
BOOL GetMessage(MSG* AMsg, HWND Wnd, UINT AMin, UINT AMax);
// Like GetMessage without waiting. WM_PAINT stays pending until the window is validated, even
// with PM_REMOVE; a WM_TIMER taken with PM_REMOVE restarts the timer's period.
BOOL PeekMessage(MSG* AMsg, HWND Wnd, UINT AMin, UINT AMax, UINT ARemove);
// Blocks until a message is available (returns at once when one is).
BOOL WaitMessage();
// Posts WM_CHAR (WM_SYSCHAR) for a key-down that produces a character. TRUE when it did.
BOOL TranslateMessage(const MSG* AMsg);
// Hands the message to its window procedure (WM_TIMER with a procedure: to the procedure).
// With a dispatch exception handler installed, an exception from the procedure goes to the
// handler and 0 is returned; without one it propagates to the caller.
LRESULT DispatchMessage(const MSG* AMsg);

// The loop-level catch for exceptions thrown by window procedures (the application's exception
// handler); nullptr removes it.
void SetDispatchExceptionHandler(std::function<void(std::exception_ptr)> AHandler);

// Time (GetTickCount) and cursor position of the message last retrieved.
LONG GetMessageTime();
DWORD GetMessagePos();

} // namespace win
