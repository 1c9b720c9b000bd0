// platform/vcl/StatusBarControl.h
// The platform's status window (class "msctls_statusbar32"): a row of parts, each with a text, or
// one simple text across the whole bar.
//
// Parts are given by their right edges (SB_SETPARTS; -1 reaches the client's right edge). Part i
// spans (previous right + 2, 2, right, client height), part 0 from x 0; SB_GETRECT fails past the
// last part. Texts are UTF-8 also in the "W" messages; SB_GETTEXT* answer MAKELONG(length in bytes,
// SBT_* type) and copy the text with its terminating zero. A text's tabs split it into a left, a
// centred and a right piece. An SBT_OWNERDRAW part keeps the lParam it was given instead of a text
// and is drawn by the parent on WM_DRAWITEM (DRAWITEMSTRUCT: CtlType 0, ODA_DRAWENTIRE, itemID the
// part, itemData that lParam).
#pragma once
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/ListBoxControl.h" // the owner-draw record
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

namespace vcl {

// Styles.
constexpr win::DWORD SBARS_SIZEGRIP = 0x0100;
constexpr win::DWORD SBARS_TOOLTIPS = 0x0800;

// Messages.
constexpr win::UINT SB_SETTEXTA = win::WM_USER + 1;
constexpr win::UINT SB_GETTEXTA = win::WM_USER + 2;
constexpr win::UINT SB_GETTEXTLENGTHA = win::WM_USER + 3;
constexpr win::UINT SB_SETPARTS = win::WM_USER + 4;
constexpr win::UINT SB_GETPARTS = win::WM_USER + 6;
constexpr win::UINT SB_GETBORDERS = win::WM_USER + 7;
constexpr win::UINT SB_SETMINHEIGHT = win::WM_USER + 8;
constexpr win::UINT SB_SIMPLE = win::WM_USER + 9;
constexpr win::UINT SB_GETRECT = win::WM_USER + 10;
constexpr win::UINT SB_SETTEXTW = win::WM_USER + 11;
constexpr win::UINT SB_GETTEXTLENGTHW = win::WM_USER + 12;
constexpr win::UINT SB_GETTEXTW = win::WM_USER + 13;
constexpr win::UINT SB_ISSIMPLE = win::WM_USER + 14;
constexpr win::UINT SB_SETTEXT = SB_SETTEXTW;
constexpr win::UINT SB_GETTEXT = SB_GETTEXTW;
constexpr win::UINT SB_GETTEXTLENGTH = SB_GETTEXTLENGTHW;

// Text types (SB_SETTEXT's wParam with the part in the low byte).
constexpr win::UINT SBT_NOBORDERS = 0x0100;
constexpr win::UINT SBT_POPOUT = 0x0200;
constexpr win::UINT SBT_RTLREADING = 0x0400;
constexpr win::UINT SBT_NOTABPARSING = 0x0800;
constexpr win::UINT SBT_OWNERDRAW = 0x1000;

// The part number of the simple text.
constexpr win::UINT SB_SIMPLEID = 0x00FF;

// SB_GETBORDERS: horizontal border, vertical border, gap between parts.
constexpr int StatusBorderX = 0;
constexpr int StatusBorderY = 2;
constexpr int StatusGap = 2;

constexpr const char* StatusClassName = "msctls_statusbar32";

win::LRESULT StatusBarWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers the class once (also done at start-up).
void RegisterStatusBarClass();

} // namespace vcl
