// platform/vcl/UpDownControl.h
// The platform's up-down control (class "msctls_updown32"): two arrow halves that step a position
// in a range, with the notices a spin owner expects.
//
// The up half (vertical: rows 0 .. H div 2 - 1) or, with UDS_HORZ, the right half (columns
// W - W div 2 ..) increases; the other half decreases; an odd size's middle row or column belongs
// to neither. A left press takes the capture and steps at once, then after 500 ms every 50 ms on
// window timer UpDownRepeatTimer while the pointer stays on the pressed half. Each step sends
// UDN_DELTAPOS (WM_NOTIFY, NMUPDOWN; non-zero vetoes), then WM_VSCROLL (WM_HSCROLL with UDS_HORZ)
// with SB_THUMBPOSITION and the new position to the parent, lParam the control. At a limit nothing
// happens unless UDS_WRAP, which goes round to the other end; a step past a limit stops at it.
//
// Acceleration (UDM_SETACCEL): a held press steps by the nInc of the last entry whose nSec has
// passed since the press (1, then 5 after 2 s, 20 after 5 s until set otherwise).
//
// Buddy (UDM_SETBUDDY): with UDS_ALIGNRIGHT or UDS_ALIGNLEFT the up-down takes the buddy's height
// and its right (left) end, the buddy giving up that width. With UDS_SETBUDDYINT each change writes
// the position into the buddy's text (thousands split by "," unless UDS_NOTHOUSANDS; base 16 as
// "0x" and hex digits), and UDM_GETPOS/UDM_GETPOS32 read it back from there first, reporting an
// error for text that is no number. With UDS_ARROWKEYS Up and Down in the buddy step as the halves.
#pragma once
#include "platform/vcl/CommCtrl.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

namespace vcl {

// Styles.
constexpr win::DWORD UDS_WRAP = 0x0001;
constexpr win::DWORD UDS_SETBUDDYINT = 0x0002;
constexpr win::DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr win::DWORD UDS_ALIGNLEFT = 0x0008;
constexpr win::DWORD UDS_AUTOBUDDY = 0x0010;
constexpr win::DWORD UDS_ARROWKEYS = 0x0020;
constexpr win::DWORD UDS_HORZ = 0x0040;
constexpr win::DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr win::DWORD UDS_HOTTRACK = 0x0100;

// Messages.
constexpr win::UINT UDM_SETRANGE = win::WM_USER + 101;
constexpr win::UINT UDM_GETRANGE = win::WM_USER + 102;
constexpr win::UINT UDM_SETPOS = win::WM_USER + 103;
constexpr win::UINT UDM_GETPOS = win::WM_USER + 104;
constexpr win::UINT UDM_SETBUDDY = win::WM_USER + 105;
constexpr win::UINT UDM_GETBUDDY = win::WM_USER + 106;
constexpr win::UINT UDM_SETACCEL = win::WM_USER + 107;
constexpr win::UINT UDM_GETACCEL = win::WM_USER + 108;
constexpr win::UINT UDM_SETBASE = win::WM_USER + 109;
constexpr win::UINT UDM_GETBASE = win::WM_USER + 110;
constexpr win::UINT UDM_SETRANGE32 = win::WM_USER + 111;
constexpr win::UINT UDM_GETRANGE32 = win::WM_USER + 112;
constexpr win::UINT UDM_SETPOS32 = win::WM_USER + 113;
constexpr win::UINT UDM_GETPOS32 = win::WM_USER + 114;

struct NMUPDOWN {
    win::NMHDR hdr;
    int iPos = 0;   // the position before the step
    int iDelta = 0; // the step; a handler may change it
};

struct UDACCEL {
    win::UINT nSec = 0;
    win::UINT nInc = 1;
};

// The press-and-hold repeat's window timer.
constexpr win::UINT_PTR UpDownRepeatTimer = 0x7E02;

constexpr const char* UpDownClassName = "msctls_updown32";

win::LRESULT UpDownWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers the class once (also done at start-up).
void RegisterUpDownClass();

} // namespace vcl
