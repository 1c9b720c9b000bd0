// platform/vcl/ToolBarControl.h
// The platform's tool bar window (class "ToolbarWindow32"): a row of buttons and separators with
// images from image lists, check and drop-down buttons, hot tracking on flat bars.
//
// Layout: from the indent, left to right in rows ButtonHeight high; a separator is iBitmap wide (8
// when 0), a button ButtonWidth (23 × 22 by default), a drop-down button with
// TBSTYLE_EX_DRAWDDARROWS, or a whole drop-down, 15 more for its arrow part. A button with
// TBSTATE_WRAP ends its row, as does, with TBSTYLE_WRAPABLE, a button that would cross the client's
// right edge. Hidden buttons take no room.
//
// TBSTYLE_LIST puts the text right of the image: a button with text is then 5 + image + 3 + text +
// 5 wide, at least ButtonWidth; without BTNS_AUTOSIZE every such button takes the widest one's
// width, with it each keeps its own.
//
// Custom draw: every paint asks the parent (NM_CUSTOMDRAW, NMTBCUSTOMDRAW) at CDDS_PREPAINT; with
// CDRF_NOTIFYITEMDRAW each button but separators in the paint's clip gets CDDS_ITEMPREPAINT
// (dwItemSpec = the command id, rc = its rectangle), whose answer may skip its drawing, drop its
// edges (TBCDRF_NOEDGES) or the pressed shift (TBCDRF_NOOFFSET), change clrText, and ask for
// CDDS_ITEMPOSTPAINT; CDRF_NOTIFYPOSTPAINT asks for CDDS_POSTPAINT after all buttons.
//
// Mouse: a press on an enabled button shows it pressed while the pointer stays on it; the release
// there checks a check button (a check group keeps one checked) and sends WM_COMMAND(id) to the
// parent. A press on a drop-down's arrow part, or anywhere on a whole drop-down, sends TBN_DROPDOWN
// (NMTOOLBAR, iItem = the command id) instead and no command. Texts are UTF-8.
#pragma once
#include "platform/gdi/ImageLists.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

namespace vcl {

// Styles (window style).
constexpr win::DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr win::DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr win::DWORD TBSTYLE_ALTDRAG = 0x0400;
constexpr win::DWORD TBSTYLE_FLAT = 0x0800;
constexpr win::DWORD TBSTYLE_LIST = 0x1000;
constexpr win::DWORD TBSTYLE_CUSTOMERASE = 0x2000;
constexpr win::DWORD TBSTYLE_REGISTERDROP = 0x4000;
constexpr win::DWORD TBSTYLE_TRANSPARENT = 0x8000;

// Extended styles (TB_SETEXTENDEDSTYLE).
constexpr win::DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;
constexpr win::DWORD TBSTYLE_EX_MIXEDBUTTONS = 0x0008;
constexpr win::DWORD TBSTYLE_EX_HIDECLIPPEDBUTTONS = 0x0010;
constexpr win::DWORD TBSTYLE_EX_DOUBLEBUFFER = 0x0080;

// Button styles (TBBUTTON::fsStyle).
constexpr win::BYTE BTNS_BUTTON = 0x00;
constexpr win::BYTE BTNS_SEP = 0x01;
constexpr win::BYTE BTNS_CHECK = 0x02;
constexpr win::BYTE BTNS_GROUP = 0x04;
constexpr win::BYTE BTNS_CHECKGROUP = BTNS_GROUP | BTNS_CHECK;
constexpr win::BYTE BTNS_DROPDOWN = 0x08;
constexpr win::BYTE BTNS_AUTOSIZE = 0x10;
constexpr win::BYTE BTNS_NOPREFIX = 0x20;
constexpr win::BYTE BTNS_SHOWTEXT = 0x40;
constexpr win::BYTE BTNS_WHOLEDROPDOWN = 0x80;

// Button states (TBBUTTON::fsState).
constexpr win::BYTE TBSTATE_CHECKED = 0x01;
constexpr win::BYTE TBSTATE_PRESSED = 0x02;
constexpr win::BYTE TBSTATE_ENABLED = 0x04;
constexpr win::BYTE TBSTATE_HIDDEN = 0x08;
constexpr win::BYTE TBSTATE_INDETERMINATE = 0x10;
constexpr win::BYTE TBSTATE_WRAP = 0x20;
constexpr win::BYTE TBSTATE_ELLIPSES = 0x40;
constexpr win::BYTE TBSTATE_MARKED = 0x80;

// Messages.
constexpr win::UINT TB_ENABLEBUTTON = win::WM_USER + 1;
constexpr win::UINT TB_CHECKBUTTON = win::WM_USER + 2;
constexpr win::UINT TB_PRESSBUTTON = win::WM_USER + 3;
constexpr win::UINT TB_HIDEBUTTON = win::WM_USER + 4;
constexpr win::UINT TB_INDETERMINATE = win::WM_USER + 5;
constexpr win::UINT TB_MARKBUTTON = win::WM_USER + 6;
constexpr win::UINT TB_ISBUTTONENABLED = win::WM_USER + 9;
constexpr win::UINT TB_ISBUTTONCHECKED = win::WM_USER + 10;
constexpr win::UINT TB_ISBUTTONPRESSED = win::WM_USER + 11;
constexpr win::UINT TB_ISBUTTONHIDDEN = win::WM_USER + 12;
constexpr win::UINT TB_SETSTATE = win::WM_USER + 17;
constexpr win::UINT TB_GETSTATE = win::WM_USER + 18;
constexpr win::UINT TB_ADDBUTTONSA = win::WM_USER + 20;
constexpr win::UINT TB_INSERTBUTTONA = win::WM_USER + 21;
constexpr win::UINT TB_DELETEBUTTON = win::WM_USER + 22;
constexpr win::UINT TB_GETBUTTON = win::WM_USER + 23;
constexpr win::UINT TB_BUTTONCOUNT = win::WM_USER + 24;
constexpr win::UINT TB_COMMANDTOINDEX = win::WM_USER + 25;
constexpr win::UINT TB_GETITEMRECT = win::WM_USER + 29;
constexpr win::UINT TB_BUTTONSTRUCTSIZE = win::WM_USER + 30;
constexpr win::UINT TB_SETBUTTONSIZE = win::WM_USER + 31;
constexpr win::UINT TB_SETBITMAPSIZE = win::WM_USER + 32;
constexpr win::UINT TB_AUTOSIZE = win::WM_USER + 33;
constexpr win::UINT TB_GETROWS = win::WM_USER + 40;
constexpr win::UINT TB_SETCMDID = win::WM_USER + 42;
constexpr win::UINT TB_GETBUTTONTEXTA = win::WM_USER + 45;
constexpr win::UINT TB_SETINDENT = win::WM_USER + 47;
constexpr win::UINT TB_SETIMAGELIST = win::WM_USER + 48;
constexpr win::UINT TB_GETIMAGELIST = win::WM_USER + 49;
constexpr win::UINT TB_GETRECT = win::WM_USER + 51;
constexpr win::UINT TB_SETHOTIMAGELIST = win::WM_USER + 52;
constexpr win::UINT TB_GETHOTIMAGELIST = win::WM_USER + 53;
constexpr win::UINT TB_SETDISABLEDIMAGELIST = win::WM_USER + 54;
constexpr win::UINT TB_GETDISABLEDIMAGELIST = win::WM_USER + 55;
constexpr win::UINT TB_SETSTYLE = win::WM_USER + 56;
constexpr win::UINT TB_GETSTYLE = win::WM_USER + 57;
constexpr win::UINT TB_GETBUTTONSIZE = win::WM_USER + 58;
constexpr win::UINT TB_SETBUTTONWIDTH = win::WM_USER + 59;
constexpr win::UINT TB_SETMAXTEXTROWS = win::WM_USER + 60;
constexpr win::UINT TB_GETTEXTROWS = win::WM_USER + 61;
constexpr win::UINT TB_GETBUTTONINFOW = win::WM_USER + 63;
constexpr win::UINT TB_SETBUTTONINFOW = win::WM_USER + 64;
constexpr win::UINT TB_GETBUTTONINFOA = win::WM_USER + 65;
constexpr win::UINT TB_SETBUTTONINFOA = win::WM_USER + 66;
constexpr win::UINT TB_INSERTBUTTONW = win::WM_USER + 67;
constexpr win::UINT TB_ADDBUTTONSW = win::WM_USER + 68;
constexpr win::UINT TB_HITTEST = win::WM_USER + 69;
constexpr win::UINT TB_GETHOTITEM = win::WM_USER + 71;
constexpr win::UINT TB_SETHOTITEM = win::WM_USER + 72;
constexpr win::UINT TB_GETBUTTONTEXTW = win::WM_USER + 75;
constexpr win::UINT TB_SETEXTENDEDSTYLE = win::WM_USER + 84;
constexpr win::UINT TB_GETEXTENDEDSTYLE = win::WM_USER + 85;
constexpr win::UINT TB_GETITEMDROPDOWNRECT = win::WM_USER + 103;
constexpr win::UINT TB_ADDBUTTONS = TB_ADDBUTTONSW;
constexpr win::UINT TB_INSERTBUTTON = TB_INSERTBUTTONW;
constexpr win::UINT TB_GETBUTTONINFO = TB_GETBUTTONINFOW;
constexpr win::UINT TB_SETBUTTONINFO = TB_SETBUTTONINFOW;
constexpr win::UINT TB_GETBUTTONTEXT = TB_GETBUTTONTEXTW;

// TBBUTTONINFO::dwMask.
constexpr win::DWORD TBIF_IMAGE = 0x00000001;
constexpr win::DWORD TBIF_TEXT = 0x00000002;
constexpr win::DWORD TBIF_STATE = 0x00000004;
constexpr win::DWORD TBIF_STYLE = 0x00000008;
constexpr win::DWORD TBIF_LPARAM = 0x00000010;
constexpr win::DWORD TBIF_COMMAND = 0x00000020;
constexpr win::DWORD TBIF_SIZE = 0x00000040;
constexpr win::DWORD TBIF_BYINDEX = 0x80000000;

// WM_COMMAND's notice from a button.
constexpr win::WORD BN_CLICKED = 0;

struct TBBUTTON {
    int iBitmap = 0;
    int idCommand = 0;
    win::BYTE fsState = 0;
    win::BYTE fsStyle = 0;
    win::BYTE bReserved[6]{};
    win::ULONG_PTR dwData = 0;
    // The button's text (a UTF-8 string), or 0 for none.
    win::LONG_PTR iString = 0;
};

struct TBBUTTONINFO {
    win::UINT cbSize = sizeof(TBBUTTONINFO);
    win::DWORD dwMask = 0;
    int idCommand = 0;
    int iImage = 0;
    win::BYTE fsState = 0;
    win::BYTE fsStyle = 0;
    win::WORD cx = 0;
    win::ULONG_PTR lParam = 0;
    char* pszText = nullptr; // UTF-8
    int cchText = 0;         // bytes the buffer holds, the zero included
};
using TBBUTTONINFOW = TBBUTTONINFO;

struct NMTOOLBAR {
    NMHDR hdr;
    int iItem = 0; // the button's command id
    TBBUTTON tbButton;
    int cchText = 0;
    char* pszText = nullptr;
    win::RECT rcButton{};
};

// Custom draw: what an item stage's answer may add.
constexpr win::LRESULT TBCDRF_NOEDGES = 0x00010000;
constexpr win::LRESULT TBCDRF_HILITEHOTTRACK = 0x00020000;
constexpr win::LRESULT TBCDRF_NOOFFSET = 0x00040000;
constexpr win::LRESULT TBCDRF_NOMARK = 0x00080000;
constexpr win::LRESULT TBCDRF_NOETCHEDEFFECT = 0x00100000;

struct NMTBCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    win::COLORREF clrText = 0; // the button's text colour; a pre-paint answer may change it
    win::RECT rcText{};        // where the text goes
};

// TBN_DROPDOWN's answers.
constexpr win::LRESULT TBDDRET_DEFAULT = 0;
constexpr win::LRESULT TBDDRET_NODEFAULT = 1;
constexpr win::LRESULT TBDDRET_TREATPRESSED = 2;

// The arrow part's width.
constexpr int ToolBarDropDownWidth = 15;
// List style: the image's and the text's margins from the button's sides, the gap between them.
constexpr int ToolBarListMargin = 5;
constexpr int ToolBarListGap = 3;

constexpr const char* ToolBarClassName = "ToolbarWindow32";

win::LRESULT ToolBarWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers the class once (also done at start-up).
void RegisterToolBarClass();

} // namespace vcl
