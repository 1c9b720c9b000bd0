// tests/platform/vcl/stdctrls/ViewTestSupport.h
// A parent window that records the notices its view children send it, answers them as a test
// asks, and hosts the views on the headless screen.
#pragma once
#include "../VclTestSupport.h"

#include "platform/vcl/CommCtrl.h"

#include <functional>
#include <string>
#include <vector>

namespace viewtest {

// One WM_NOTIFY as it arrived, with whatever the test chose to note about it.
struct TNotice {
    win::UINT Code = 0;
    std::string Note;
};

// A 400 x 300 top-level window at (0, 0) of the headless screen whose WM_NOTIFY goes to OnNotify
// (which may answer and add a note) and is logged.
class TNoticeParent {
public:
    TNoticeParent();
    ~TNoticeParent();
    TNoticeParent(const TNoticeParent&) = delete;
    TNoticeParent& operator=(const TNoticeParent&) = delete;

    win::HWND Handle() const { return FWnd; }
    // A child of AClass at (0, 0) of the given size, Tahoma -11, shown.
    win::HWND AddChild(const char* AClass, win::DWORD AStyle, int AWidth, int AHeight, win::DWORD AExStyle = 0);
    // Codes logged since the last Clear, only those in AKeep when it is not empty.
    std::vector<win::UINT> Codes(const std::vector<win::UINT>& AKeep = {}) const;
    std::vector<std::string> Notes() const;
    void Clear() { Log.clear(); }

    std::vector<TNotice> Log;
    // Called for every WM_NOTIFY; its result is the answer, AName a note to log with the code.
    std::function<win::LRESULT(win::NMHDR* AHeader, std::string& ANote)> OnNotify;
    // Any other message: true when it answered (in AResult).
    std::function<bool(win::UINT AMsg, win::WPARAM W, win::LPARAM L, win::LRESULT& AResult)> OnMessage;
    win::HFONT Font = nullptr;

private:
    static win::LRESULT WndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
    win::HWND FWnd = nullptr;
};

// Mouse and key messages sent straight to a window, as the queue would deliver them.
void Click(win::HWND Wnd, int X, int Y);
void DoubleClick(win::HWND Wnd, int X, int Y);
void Key(win::HWND Wnd, int AVirtualKey);
void Char(win::HWND Wnd, char32_t AChar);

} // namespace viewtest
