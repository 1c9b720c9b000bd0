// platform/vcl/ComboBoxControl.h
// The platform's combo box window (class "COMBOBOX"): a face with an item or an edit, and a list
// (a topmost tool popup that drops down; a child for CBS_SIMPLE).
//
// Creation makes the list, then the edit (not for CBS_DROPDOWNLIST), and announces each to the
// combo itself with WM_PARENTNOTIFY(WM_CREATE) before CreateWindowEx returns, so whoever watches
// the combo's messages can take them over. The list's and the edit's WM_CTLCOLOR*, WM_DRAWITEM and
// WM_MEASUREITEM go on to the combo's parent.
//
// Face geometry for a W x H combo: button (W - 19, 2, W - 2, H - 2); item and edit
// (3, 3, W - 20, H - 3); H is the face item's height + 6. An owner-drawn face is measured as item
// -1 while the combo is made and drawn by WM_DRAWITEM with ODS_COMBOBOXEDIT.
//
// While open the list holds the capture; hovering moves its highlight only, a click or an arrow
// key chooses. Notices: opening CBN_DROPDOWN (before the list shows); choosing CBN_SELCHANGE,
// CBN_SELENDOK, the list hides, CBN_CLOSEUP; a cancel (Escape, a press outside, focus or capture
// lost) CBN_SELENDCANCEL, CBN_CLOSEUP and the selection of the moment it opened. CB_SETCURSEL
// sends nothing.
#pragma once
#include "platform/vcl/ListBoxControl.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

namespace vcl {

// Combo box styles.
constexpr win::DWORD CBS_SIMPLE = 0x0001;
constexpr win::DWORD CBS_DROPDOWN = 0x0002;
constexpr win::DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr win::DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr win::DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr win::DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr win::DWORD CBS_OEMCONVERT = 0x0080;
constexpr win::DWORD CBS_SORT = 0x0100;
constexpr win::DWORD CBS_HASSTRINGS = 0x0200;
constexpr win::DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
constexpr win::DWORD CBS_DISABLENOSCROLL = 0x0800;
constexpr win::DWORD CBS_UPPERCASE = 0x2000;
constexpr win::DWORD CBS_LOWERCASE = 0x4000;

// Combo box messages.
constexpr win::UINT CB_GETEDITSEL = 0x0140;
constexpr win::UINT CB_LIMITTEXT = 0x0141;
constexpr win::UINT CB_SETEDITSEL = 0x0142;
constexpr win::UINT CB_ADDSTRING = 0x0143;
constexpr win::UINT CB_DELETESTRING = 0x0144;
constexpr win::UINT CB_GETCOUNT = 0x0146;
constexpr win::UINT CB_GETCURSEL = 0x0147;
constexpr win::UINT CB_GETLBTEXT = 0x0148;
constexpr win::UINT CB_GETLBTEXTLEN = 0x0149;
constexpr win::UINT CB_INSERTSTRING = 0x014A;
constexpr win::UINT CB_RESETCONTENT = 0x014B;
constexpr win::UINT CB_FINDSTRING = 0x014C;
constexpr win::UINT CB_SELECTSTRING = 0x014D;
constexpr win::UINT CB_SETCURSEL = 0x014E;
constexpr win::UINT CB_SHOWDROPDOWN = 0x014F;
constexpr win::UINT CB_GETITEMDATA = 0x0150;
constexpr win::UINT CB_SETITEMDATA = 0x0151;
constexpr win::UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr win::UINT CB_SETITEMHEIGHT = 0x0153;
constexpr win::UINT CB_GETITEMHEIGHT = 0x0154;
constexpr win::UINT CB_SETEXTENDEDUI = 0x0155;
constexpr win::UINT CB_GETEXTENDEDUI = 0x0156;
constexpr win::UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr win::UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr win::UINT CB_GETTOPINDEX = 0x015B;
constexpr win::UINT CB_SETTOPINDEX = 0x015C;
constexpr win::UINT CB_GETDROPPEDWIDTH = 0x015F;
constexpr win::UINT CB_SETDROPPEDWIDTH = 0x0160;
constexpr win::UINT CB_INITSTORAGE = 0x0161;
constexpr win::UINT CB_GETCOMBOBOXINFO = 0x0164;

constexpr win::LRESULT CB_OKAY = 0;
constexpr win::LRESULT CB_ERR = -1;
constexpr win::LRESULT CB_ERRSPACE = -2;

// Notices (high word of WM_COMMAND's wParam).
constexpr win::WORD CBN_ERRSPACE = win::WORD(-1);
constexpr win::WORD CBN_SELCHANGE = 1;
constexpr win::WORD CBN_DBLCLK = 2;
constexpr win::WORD CBN_SETFOCUS = 3;
constexpr win::WORD CBN_KILLFOCUS = 4;
constexpr win::WORD CBN_EDITCHANGE = 5;
constexpr win::WORD CBN_EDITUPDATE = 6;
constexpr win::WORD CBN_DROPDOWN = 7;
constexpr win::WORD CBN_CLOSEUP = 8;
constexpr win::WORD CBN_SELENDOK = 9;
constexpr win::WORD CBN_SELENDCANCEL = 10;

// CB_GETCOMBOBOXINFO's answer.
constexpr win::DWORD STATE_SYSTEM_COMBOPRESSED = 0x00000008;
struct COMBOBOXINFO {
    win::DWORD cbSize = sizeof(COMBOBOXINFO);
    win::RECT rcItem{};
    win::RECT rcButton{};
    win::DWORD stateButton = 0;
    win::HWND hwndCombo = nullptr;
    win::HWND hwndItem = nullptr;
    win::HWND hwndList = nullptr;
};

// The ids of the combo's children.
constexpr int ComboListId = 1000;
constexpr int ComboEditId = 1001;

constexpr const char* ComboBoxClassName = "COMBOBOX";

// The combo box window's procedure; windows of other classes may use it as their default procedure.
win::LRESULT ComboBoxWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
void RegisterComboBoxClass();

} // namespace vcl
