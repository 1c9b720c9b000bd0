// platform/vcl/ListBoxControl.h
// The platform's list box window (class "LISTBOX", and "ComboLBox" for a combo box's list): items
// with their data, single, multiple and extended selection, owner drawing, scrolling by rows,
// keyboard and type-ahead, and the LBN_* notices to its parent.
//
// Text is UTF-8; sizes count bytes without the terminating zero. The list asks its parent (a
// combo's list: the combo) for WM_CTLCOLORLISTBOX before erasing and drawing plain items. An
// owner-drawn list sends one WM_DRAWITEM (ODA_DRAWENTIRE) per visible item it paints, and for an
// empty focused list one with itemID -1 and ODA_FOCUS. LBN_SELCHANGE follows changes the user
// makes, never LB_SETSEL / LB_SETCURSEL.
#pragma once
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

namespace vcl {

// List box styles.
constexpr win::DWORD LBS_NOTIFY = 0x0001;
constexpr win::DWORD LBS_SORT = 0x0002;
constexpr win::DWORD LBS_NOREDRAW = 0x0004;
constexpr win::DWORD LBS_MULTIPLESEL = 0x0008;
constexpr win::DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr win::DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr win::DWORD LBS_HASSTRINGS = 0x0040;
constexpr win::DWORD LBS_USETABSTOPS = 0x0080;
constexpr win::DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr win::DWORD LBS_MULTICOLUMN = 0x0200;
constexpr win::DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr win::DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr win::DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr win::DWORD LBS_NODATA = 0x2000;
constexpr win::DWORD LBS_NOSEL = 0x4000;
constexpr win::DWORD LBS_COMBOBOX = 0x8000;
constexpr win::DWORD LBS_STANDARD = 0x00A00003; // LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER

// List box messages (LB_GETCOUNT lives with the window messages).
constexpr win::UINT LB_ADDSTRING = 0x0180;
constexpr win::UINT LB_INSERTSTRING = 0x0181;
constexpr win::UINT LB_DELETESTRING = 0x0182;
constexpr win::UINT LB_SELITEMRANGEEX = 0x0183;
constexpr win::UINT LB_RESETCONTENT = 0x0184;
constexpr win::UINT LB_SETSEL = 0x0185;
constexpr win::UINT LB_SETCURSEL = 0x0186;
constexpr win::UINT LB_GETSEL = 0x0187;
constexpr win::UINT LB_GETCURSEL = 0x0188;
constexpr win::UINT LB_GETTEXT = 0x0189;
constexpr win::UINT LB_GETTEXTLEN = 0x018A;
constexpr win::UINT LB_SELECTSTRING = 0x018C;
constexpr win::UINT LB_GETTOPINDEX = 0x018E;
constexpr win::UINT LB_FINDSTRING = 0x018F;
constexpr win::UINT LB_GETSELCOUNT = 0x0190;
constexpr win::UINT LB_GETSELITEMS = 0x0191;
constexpr win::UINT LB_SETTABSTOPS = 0x0192;
constexpr win::UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr win::UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr win::UINT LB_SETCOLUMNWIDTH = 0x0195;
constexpr win::UINT LB_SETTOPINDEX = 0x0197;
constexpr win::UINT LB_GETITEMRECT = 0x0198;
constexpr win::UINT LB_GETITEMDATA = 0x0199;
constexpr win::UINT LB_SETITEMDATA = 0x019A;
constexpr win::UINT LB_SELITEMRANGE = 0x019B;
constexpr win::UINT LB_SETANCHORINDEX = 0x019C;
constexpr win::UINT LB_GETANCHORINDEX = 0x019D;
constexpr win::UINT LB_SETCARETINDEX = 0x019E;
constexpr win::UINT LB_GETCARETINDEX = 0x019F;
constexpr win::UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr win::UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr win::UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr win::UINT LB_SETCOUNT = 0x01A7;
constexpr win::UINT LB_INITSTORAGE = 0x01A8;
constexpr win::UINT LB_ITEMFROMPOINT = 0x01A9;

constexpr win::LRESULT LB_OKAY = 0;
constexpr win::LRESULT LB_ERR = -1;
constexpr win::LRESULT LB_ERRSPACE = -2;

// Notices (high word of WM_COMMAND's wParam).
constexpr win::WORD LBN_ERRSPACE = win::WORD(-2);
constexpr win::WORD LBN_SELCHANGE = 1;
constexpr win::WORD LBN_DBLCLK = 2;
constexpr win::WORD LBN_SELCANCEL = 3;
constexpr win::WORD LBN_SETFOCUS = 4;
constexpr win::WORD LBN_KILLFOCUS = 5;

// Owner drawing: control types, actions and item states.
constexpr win::UINT ODT_MENU = 1;
constexpr win::UINT ODT_LISTBOX = 2;
constexpr win::UINT ODT_COMBOBOX = 3;
constexpr win::UINT ODT_BUTTON = 4;
constexpr win::UINT ODT_STATIC = 5;

constexpr win::UINT ODA_DRAWENTIRE = 0x0001;
constexpr win::UINT ODA_SELECT = 0x0002;
constexpr win::UINT ODA_FOCUS = 0x0004;

constexpr win::UINT ODS_SELECTED = 0x0001;
constexpr win::UINT ODS_GRAYED = 0x0002;
constexpr win::UINT ODS_DISABLED = 0x0004;
constexpr win::UINT ODS_CHECKED = 0x0008;
constexpr win::UINT ODS_FOCUS = 0x0010;
constexpr win::UINT ODS_DEFAULT = 0x0020;
constexpr win::UINT ODS_HOTLIGHT = 0x0040;
constexpr win::UINT ODS_INACTIVE = 0x0080;
constexpr win::UINT ODS_NOACCEL = 0x0100;
constexpr win::UINT ODS_NOFOCUSRECT = 0x0200;
constexpr win::UINT ODS_COMBOBOXEDIT = 0x1000;

struct DRAWITEMSTRUCT {
    win::UINT CtlType = 0;
    win::UINT CtlID = 0;
    win::UINT itemID = 0;
    win::UINT itemAction = 0;
    win::UINT itemState = 0;
    win::HWND hwndItem = nullptr;
    win::HDC hDC = nullptr;
    win::RECT rcItem{};
    win::ULONG_PTR itemData = 0;
};

struct MEASUREITEMSTRUCT {
    win::UINT CtlType = 0;
    win::UINT CtlID = 0;
    win::UINT itemID = 0;
    win::UINT itemWidth = 0;
    win::UINT itemHeight = 0;
    win::ULONG_PTR itemData = 0;
};

// A list or combo item is 1 to 255 pixels high, whatever a WM_MEASUREITEM answer or
// LB_SETITEMHEIGHT asks for; an answer out of that range is clamped into it.
constexpr int MaxListItemHeight = 255;
constexpr int MeasuredItemHeight(win::UINT AHeight) {
    return AHeight < 1 ? 1 : AHeight > win::UINT(MaxListItemHeight) ? MaxListItemHeight : int(AHeight);
}

constexpr const char* ListBoxClassName = "LISTBOX";
constexpr const char* ComboListBoxClassName = "ComboLBox";

// Timers on the list window: the drag auto-scroll. Clear of the pack's and the hooks' ids.
constexpr win::UINT_PTR ListBoxAutoScrollTimer = 0x7E0C;

// The list box window's procedure; windows of other classes may use it as their default procedure
// (the vcl list boxes do). A list created with LBS_COMBOBOX takes its combo box from
// CREATESTRUCT::lpCreateParams and talks to it instead of its parent.
win::LRESULT ListBoxWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers "LISTBOX" and "ComboLBox" once.
void RegisterListBoxClass();

// How much work the list did since the last reset: items painted.
struct TListBoxWork {
    int PaintedItems = 0;
    int ScrollInfoUpdates = 0;
};
TListBoxWork GetListBoxWork(win::HWND Wnd);
void ResetListBoxWork(win::HWND Wnd);

// The combo box's side of its list (private messages between the two windows).
namespace detail {
// Where a navigation key (arrows, Page keys, Home, End) moves the current item AFrom (-1: none) in
// a list of ACount items paging by APage, clamped into the list; -1 for other keys or no items.
int KeyTarget(win::WPARAM AKey, int AFrom, int APage, int ACount);
// wParam: item (-1: none); sent to the combo when the user picks an item by click.
constexpr win::UINT ComboListPicked = win::WM_USER + 0x7E0;
// wParam: item; the user moved the highlight by key while the list is open.
constexpr win::UINT ComboListKeyMoved = win::WM_USER + 0x7E1;
// The list lost its capture to someone else: the combo closes it as a cancel.
constexpr win::UINT ComboListCaptureLost = win::WM_USER + 0x7E2;
// Sent to the list: wParam non-zero while the list is shown as the combo's drop-down.
constexpr win::UINT ComboListSetDropped = win::WM_USER + 0x7E3;
// Sent to the list: wParam = a key the combo forwards while open (Up, Down, Page keys, Home, End).
constexpr win::UINT ComboListKey = win::WM_USER + 0x7E4;
} // namespace detail

} // namespace vcl
