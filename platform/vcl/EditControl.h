// platform/vcl/EditControl.h
// The platform's edit window (class "EDIT"): single- and multi-line text editing with caret,
// selection, clipboard, one-level undo, word wrap, scrolling and the EN_* notices to its parent.
//
// Positions count code points and every line break counts two (CR LF). Line messages
// (EM_GETLINECOUNT, EM_LINEINDEX, EM_LINEFROMCHAR, EM_GETFIRSTVISIBLELINE, EM_LINESCROLL) count
// display rows, so a wrapped line counts as many lines as it shows.
//
// EN_HSCROLL / EN_VSCROLL follow a scroll caused by input (keys, characters, the mouse and its
// auto-scroll timer, WM_*SCROLL, the wheel), after the scroll information is updated and before
// anything repaints; programmatic scrolls (WM_SETTEXT, EM_SETSEL, EM_SCROLLCARET, EM_LINESCROLL,
// EM_SETRECT) are silent. EN_CHANGE follows every change of the text once.
#pragma once
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

namespace vcl {

// Edit styles.
constexpr win::DWORD ES_LEFT = 0x0000;
constexpr win::DWORD ES_CENTER = 0x0001;
constexpr win::DWORD ES_RIGHT = 0x0002;
constexpr win::DWORD ES_MULTILINE = 0x0004;
constexpr win::DWORD ES_UPPERCASE = 0x0008;
constexpr win::DWORD ES_LOWERCASE = 0x0010;
constexpr win::DWORD ES_PASSWORD = 0x0020;
constexpr win::DWORD ES_AUTOVSCROLL = 0x0040;
constexpr win::DWORD ES_AUTOHSCROLL = 0x0080;
constexpr win::DWORD ES_NOHIDESEL = 0x0100;
constexpr win::DWORD ES_OEMCONVERT = 0x0400;
constexpr win::DWORD ES_READONLY = 0x0800;
constexpr win::DWORD ES_WANTRETURN = 0x1000;
constexpr win::DWORD ES_NUMBER = 0x2000;

// Edit messages.
constexpr win::UINT EM_GETSEL = 0x00B0;
constexpr win::UINT EM_SETSEL = 0x00B1;
constexpr win::UINT EM_GETRECT = 0x00B2;
constexpr win::UINT EM_SETRECT = 0x00B3;
constexpr win::UINT EM_SETRECTNP = 0x00B4;
constexpr win::UINT EM_SCROLL = 0x00B5;
constexpr win::UINT EM_LINESCROLL = 0x00B6;
constexpr win::UINT EM_SCROLLCARET = 0x00B7;
constexpr win::UINT EM_GETMODIFY = 0x00B8;
constexpr win::UINT EM_SETMODIFY = 0x00B9;
constexpr win::UINT EM_GETLINECOUNT = 0x00BA;
constexpr win::UINT EM_LINEINDEX = 0x00BB;
constexpr win::UINT EM_LINELENGTH = 0x00C1;
constexpr win::UINT EM_REPLACESEL = 0x00C2;
constexpr win::UINT EM_GETLINE = 0x00C4;
constexpr win::UINT EM_LIMITTEXT = 0x00C5;
constexpr win::UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr win::UINT EM_CANUNDO = 0x00C6;
constexpr win::UINT EM_UNDO = 0x00C7;
constexpr win::UINT EM_LINEFROMCHAR = 0x00C9;
constexpr win::UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr win::UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr win::UINT EM_SETREADONLY = 0x00CF;
constexpr win::UINT EM_GETLIMITTEXT = 0x00D5;
constexpr win::UINT EM_POSFROMCHAR = 0x00D6;
constexpr win::UINT EM_CHARFROMPOS = 0x00D7;

// Notices (high word of WM_COMMAND's wParam).
constexpr win::WORD EN_SETFOCUS = 0x0100;
constexpr win::WORD EN_KILLFOCUS = 0x0200;
constexpr win::WORD EN_CHANGE = 0x0300;
constexpr win::WORD EN_UPDATE = 0x0400;
constexpr win::WORD EN_MAXTEXT = 0x0501;
constexpr win::WORD EN_HSCROLL = 0x0601;
constexpr win::WORD EN_VSCROLL = 0x0602;

// The window timer of the selection's auto-scroll, clear of the ids the pack and the style hooks
// use.
constexpr win::UINT_PTR EditAutoScrollTimer = 0x7E01;

constexpr const char* EditClassName = "EDIT";

// The edit window's procedure; windows of other classes may use it as their default procedure
// (the vcl edit controls do).
win::LRESULT EditWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers class "EDIT" once; the unit's start-up does it, callers that may run earlier too.
void RegisterEditClass();

// How much work the edit did since the last reset: lines laid out and rows painted.
struct TEditWork {
    int MeasuredLines = 0;
    int PaintedRows = 0;
};
TEditWork GetEditWork(win::HWND Wnd);
void ResetEditWork(win::HWND Wnd);

namespace detail {
// For windows built on the edit: wParam 0 keeps EN_CHANGE from the parent, non-zero lets it go
// again (the rich edit sends it only while its event mask asks for it).
constexpr win::UINT EditSetChangeNotices = win::WM_USER + 0x7F0;
} // namespace detail

} // namespace vcl
