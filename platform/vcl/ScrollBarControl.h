// platform/vcl/ScrollBarControl.h
// The platform's scroll-bar control (class "SCROLLBAR"): one standard bar filling the client area,
// with the window bars' geometry, look and tracker (see platform/win/ScrollBars.h), driven by its
// own mouse messages so that a style hook sees them first. Its requests reach the parent as
// WM_HSCROLL / WM_VSCROLL with the control in lParam; SetScrollInfo and friends take SB_CTL.
//
// Keys while focused: arrows send SB_LINE*, Page Up/Down SB_PAGE*, Home/End SB_TOP/SB_BOTTOM, and
// the key's release SB_ENDSCROLL.
#pragma once
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Types.h"

namespace vcl {

// Styles.
using win::SBS_HORZ;
using win::SBS_VERT;
constexpr win::DWORD SBS_TOPALIGN = 0x0002;
constexpr win::DWORD SBS_LEFTALIGN = 0x0002;
constexpr win::DWORD SBS_BOTTOMALIGN = 0x0004;
constexpr win::DWORD SBS_RIGHTALIGN = 0x0004;

// Messages.
constexpr win::UINT SBM_SETPOS = 0x00E0;
constexpr win::UINT SBM_GETPOS = 0x00E1;
constexpr win::UINT SBM_SETRANGE = 0x00E2;
constexpr win::UINT SBM_GETRANGE = 0x00E3;
constexpr win::UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr win::UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr win::UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr win::UINT SBM_GETSCROLLINFO = 0x00EA;
constexpr win::UINT SBM_GETSCROLLBARINFO = 0x00EB;

constexpr const char* ScrollBarClassName = "SCROLLBAR";

win::LRESULT ScrollBarWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers the class once (also done at start-up).
void RegisterScrollBarClass();

} // namespace vcl
