// platform/win/ScrollBars.h
// The standard scroll bars a window gets with WS_VSCROLL / WS_HSCROLL: their values, geometry,
// painting and the mouse tracker behind them.
//
// A bar sits inside the window's border: the vertical one on the right (on the left with
// WS_EX_LEFTSCROLLBAR), SM_CXVSCROLL wide; the horizontal one at the bottom, SM_CYHSCROLL high;
// the corner between the two belongs to neither. Bars never hide themselves: a control shows or
// hides them with ShowScrollBar, and a bar whose range leaves nothing to scroll is disabled.
//
// Along a bar of length L the arrows are A = min(arrow metric, L div 2) long and the track
// T = L - 2A; the thumb is MulDiv(T, nPage, range + 1) long (at least the thumb metric's half) or
// the thumb metric without a page, and there is none while the bar is disabled or the thumb would
// not fit.
//
// A left press on a bar (the default WM_NCLBUTTONDOWN) starts a tracker that holds the mouse
// capture and takes the window's mouse input until the button is released: arrows and track
// repeat SB_LINE* / SB_PAGE* after 500 ms and then every 50 ms, the thumb sends SB_THUMBTRACK as it
// moves and SB_THUMBPOSITION at the release; SB_ENDSCROLL always ends it, then the capture goes.
//
// A scroll-bar control (SB_CTL) is the same bar filling its client area, vertical with SBS_VERT.
// Its tracker is fed by the control's own mouse messages instead of taking them from the queue,
// so whatever sees the control's messages first (a style hook) sees the tracking input too; its
// requests go to the control's parent with the control in lParam.
#pragma once
#include "platform/win/Types.h"

namespace win {

// Bars.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// WM_HSCROLL / WM_VSCROLL request codes (low word of wParam).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

// SCROLLINFO.fMask
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// EnableScrollBar arrows.
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;
constexpr UINT ESB_DISABLE_LEFT = ESB_DISABLE_LTUP;
constexpr UINT ESB_DISABLE_UP = ESB_DISABLE_LTUP;
constexpr UINT ESB_DISABLE_RIGHT = ESB_DISABLE_RTDN;
constexpr UINT ESB_DISABLE_DOWN = ESB_DISABLE_RTDN;

// GetScrollBarInfo objects and states.
constexpr LONG OBJID_HSCROLL = LONG(0xFFFFFFFA);
constexpr LONG OBJID_VSCROLL = LONG(0xFFFFFFFB);
constexpr LONG OBJID_CLIENT = LONG(0xFFFFFFFC);
constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x00000001;
constexpr DWORD STATE_SYSTEM_PRESSED = 0x00000008;
constexpr DWORD STATE_SYSTEM_INVISIBLE = 0x00008000;
constexpr DWORD STATE_SYSTEM_OFFSCREEN = 0x00010000;

// Scroll-bar control styles: the orientation of an SB_CTL bar.
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

struct SCROLLBARINFO {
    DWORD cbSize = sizeof(SCROLLBARINFO);
    RECT rcScrollBar{};  // screen coordinates
    int dxyLineButton = 0;
    int xyThumbTop = 0;    // relative to the bar
    int xyThumbBottom = 0; // relative to the bar
    int reserved = 0;
    // [0] the bar, [1] the up/left arrow, [2] the page above, [3] the thumb, [4] the page below,
    // [5] the down/right arrow.
    DWORD rgstate[6]{};
};

// Keeps nPage in 0..range + 1 and nPos in nMin..nMax - max(nPage - 1, 0); the values exist even
// while the bar is hidden or has no room. Returns the position.
int SetScrollInfo(HWND Wnd, int ABar, const SCROLLINFO* AInfo, BOOL ARedraw);
// nTrackPos is the thumb's place while it is dragged, else nPos.
BOOL GetScrollInfo(HWND Wnd, int ABar, SCROLLINFO* AInfo);
// Returns the previous position.
int SetScrollPos(HWND Wnd, int ABar, int APos, BOOL ARedraw);
int GetScrollPos(HWND Wnd, int ABar);
BOOL SetScrollRange(HWND Wnd, int ABar, int AMin, int AMax, BOOL ARedraw);
BOOL GetScrollRange(HWND Wnd, int ABar, int* AMin, int* AMax);
// Sets or clears WS_VSCROLL / WS_HSCROLL and recomputes the frame.
BOOL ShowScrollBar(HWND Wnd, int ABar, BOOL AShow);
BOOL EnableScrollBar(HWND Wnd, UINT ABar, UINT AArrows);
// OBJID_CLIENT describes a scroll-bar control.
BOOL GetScrollBarInfo(HWND Wnd, LONG AObject, SCROLLBARINFO* AInfo);

// --- scroll-bar controls (SB_CTL) ---------------------------------------------------------

// The window timer the control's tracker repeats on (it has its own procedure: no WM_TIMER).
constexpr UINT_PTR ScrollBarControlTimer = 0x7E03;

// Paints the control's bar over its client area; DC's origin is the client's top-left.
void PaintScrollBarControl(HWND Wnd, HDC DC);
// A left press at a client point: presses the part under it, sends its first request and holds
// the capture until the release. False when nothing there can be pressed.
BOOL StartScrollBarControlTracking(HWND Wnd, POINT AClient);
// The control's WM_MOUSEMOVE / WM_LBUTTONUP while its tracker runs; false when it does not.
BOOL ScrollBarControlTrackInput(HWND Wnd, UINT AMsg, LPARAM L);
// Ends the control's tracker after a lost capture: SB_ENDSCROLL (when ANotify), no further
// requests.
void CancelScrollBarControlTracking(HWND Wnd, BOOL ANotify = TRUE);
BOOL IsScrollBarControlTracking(HWND Wnd);

} // namespace win
