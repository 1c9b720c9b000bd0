// platform/win/Messages.h
// Message numbers and the records their parameters point at. WM_* carry the platform's
// documented values; CM_* are the component library's own messages (from $B000, each unique);
// CN_* are notifications reflected back to the control that sent them ($BC00 + the WM_ number).
#pragma once
#include "platform/base/Types.h"

namespace win {

// Zero also means "no range" for GetMessage and PeekMessage bounds, so asking for (WM_NULL,
// WM_NULL) returns every message, not just WM_NULL.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// The queue never stores this message. Fetch makes one for a window that needs painting whenever
// WM_PAINT lies in the requested range, after posted messages, WM_QUIT and input.
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
// Comes from PostQuitMessage with a null window and the exit code in wParam. GetMessage returns
// FALSE on it, so a standard loop ends without dispatching it.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_WININICHANGE = 0x001A;
// Same number as WM_WININICHANGE, so a switch cannot have case labels for both.
constexpr UINT WM_SETTINGCHANGE = WM_WININICHANGE;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_FONTCHANGE = 0x001D;
constexpr UINT WM_TIMECHANGE = 0x001E;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_DELETEITEM = 0x002D;
constexpr UINT WM_VKEYTOITEM = 0x002E;
constexpr UINT WM_CHARTOITEM = 0x002F;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_COMPAREITEM = 0x0039;
constexpr UINT WM_GETOBJECT = 0x003D;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_INPUTLANGCHANGE = 0x0051;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_NOTIFYFORMAT = 0x0055;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_SYNCPAINT = 0x0088;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
// Together with WM_KEYLAST this bounds the key range for message filters: 0x0100 to 0x0109 covers
// key-down through WM_UNICHAR, including WM_CHAR and the system-key variants.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
// Posted by TranslateMessage for a key-down whose lPrivate holds a character. wParam is then that
// UTF-32 value, so characters outside the 16-bit range arrive whole.
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
// The WM_SYSKEYDOWN counterpart of WM_CHAR, produced by the same TranslateMessage route.
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_UNICHAR = 0x0109;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
// Made on demand like WM_PAINT. When lParam carries a timer procedure, DispatchMessage calls that
// procedure instead of the window procedure.
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_GESTURE = 0x0119;
constexpr UINT WM_GESTURENOTIFY = 0x011A;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CHANGEUISTATE = 0x0127;
constexpr UINT WM_UPDATEUISTATE = 0x0128;
constexpr UINT WM_QUERYUISTATE = 0x0129;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// The mouse range runs from 0x0200 to 0x020E and ends with the horizontal wheel. A filter of
// WM_MOUSEFIRST to WM_MOUSELAST therefore takes both wheels, but not WM_MOUSELEAVE (0x02A3) or the
// non-client mouse messages (0x00A0 to 0x00A9).
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_TOUCH = 0x0240;
constexpr UINT WM_NCMOUSEHOVER = 0x02A0;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_NCMOUSELEAVE = 0x02A2;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_DPICHANGED = 0x02E0;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
constexpr UINT WM_THEMECHANGED = 0x031A;
constexpr UINT WM_DWMCOMPOSITIONCHANGED = 0x031E;
// Numbers from here to 0x7FFF are free for a window class's own messages; what they mean depends
// on the class that receives them.
constexpr UINT WM_USER = 0x0400;
// Numbers from 0x8000 to 0xBFFF are for application-wide use. CM_BASE (0xB000), the style-engine
// messages and CN_BASE (0xBC00) all lie inside this band.
constexpr UINT WM_APP = 0x8000;

// The component library's messages. Only the two style-engine numbers are fixed (other code
// compares against the literal values); the rest just need to be distinct.
constexpr UINT CM_BASE = 0xB000;
// Each component message is CM_BASE plus an index counting up from 0; for example, CM_MOUSEENTER
// is 0xB000 + 17 = 0xB011.
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
constexpr UINT CM_CANCELMODE = CM_BASE + 4;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 16;
constexpr UINT CM_MOUSEENTER = CM_BASE + 17;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 18;
constexpr UINT CM_MENUCHANGED = CM_BASE + 19;
constexpr UINT CM_APPKEYDOWN = CM_BASE + 20;
constexpr UINT CM_APPSYSCOMMAND = CM_BASE + 21;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 22;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 23;
constexpr UINT CM_ENTER = CM_BASE + 24;
constexpr UINT CM_EXIT = CM_BASE + 25;
constexpr UINT CM_DESIGNHITTEST = CM_BASE + 26;
constexpr UINT CM_ICONCHANGED = CM_BASE + 27;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 28;
constexpr UINT CM_INVOKEHELP = CM_BASE + 29;
constexpr UINT CM_WINDOWHOOK = CM_BASE + 30;
constexpr UINT CM_RELEASE = CM_BASE + 31;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 32;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 33;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 34;
constexpr UINT CM_WININICHANGE = CM_BASE + 35;
constexpr UINT CM_FONTCHANGE = CM_BASE + 36;
constexpr UINT CM_TIMECHANGE = CM_BASE + 37;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 38;
constexpr UINT CM_UIACTIVATE = CM_BASE + 39;
constexpr UINT CM_UIDEACTIVATE = CM_BASE + 40;
constexpr UINT CM_DOCWINDOWACTIVATE = CM_BASE + 41;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 42;
constexpr UINT CM_GETDATALINK = CM_BASE + 43;
constexpr UINT CM_CHILDKEY = CM_BASE + 44;
constexpr UINT CM_DRAG = CM_BASE + 45;
constexpr UINT CM_HINTSHOW = CM_BASE + 46;
constexpr UINT CM_DIALOGHANDLE = CM_BASE + 47;
constexpr UINT CM_ISTOOLCONTROL = CM_BASE + 48;
constexpr UINT CM_RECREATEWND = CM_BASE + 49;
constexpr UINT CM_INVALIDATE = CM_BASE + 50;
constexpr UINT CM_SYSFONTCHANGED = CM_BASE + 51;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 52;
constexpr UINT CM_CHANGED = CM_BASE + 53;
constexpr UINT CM_DOCKCLIENT = CM_BASE + 54;
constexpr UINT CM_UNDOCKCLIENT = CM_BASE + 55;
constexpr UINT CM_FLOAT = CM_BASE + 56;
constexpr UINT CM_BORDERCHANGED = CM_BASE + 57;
constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 58;
constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 59;
constexpr UINT CM_ALLCHILDRENFLIPPED = CM_BASE + 60;
constexpr UINT CM_ACTIONUPDATE = CM_BASE + 61;
constexpr UINT CM_ACTIONEXECUTE = CM_BASE + 62;
constexpr UINT CM_HINTSHOWPAUSE = CM_BASE + 63;
constexpr UINT CM_DOCKNOTIFICATION = CM_BASE + 64;
constexpr UINT CM_MOUSEWHEEL = CM_BASE + 65;
constexpr UINT CM_ISSHORTCUT = CM_BASE + 66;
constexpr UINT CM_INVALIDATEDOCKHOST = CM_BASE + 67;
constexpr UINT CM_SETACTIVECONTROL = CM_BASE + 68;
constexpr UINT CM_POPUPHWNDDESTROY = CM_BASE + 69;
constexpr UINT CM_CREATEPOPUP = CM_BASE + 70;
constexpr UINT CM_DESTROYHANDLE = CM_BASE + 71;
constexpr UINT CM_MOUSEACTIVATE = CM_BASE + 72;
constexpr UINT CM_CONTROLLISTCHANGING = CM_BASE + 73;
constexpr UINT CM_BUFFEREDPRINTCLIENT = CM_BASE + 74;
constexpr UINT CM_UNTHEMECONTROL = CM_BASE + 75;
constexpr UINT CM_DOUBLEBUFFEREDCHANGED = CM_BASE + 76;
constexpr UINT CM_PARENTDOUBLEBUFFEREDCHANGED = CM_BASE + 77;
// 0xB000 + 81 = 0xB051. Indices 78 to 82 are listed out of order, but each index is used exactly
// once.
constexpr UINT CM_STYLECHANGED = CM_BASE + 81; // $B051
constexpr UINT CM_GESTURE = CM_BASE + 79;
constexpr UINT CM_CUSTOMGESTURESCHANGED = CM_BASE + 80;
constexpr UINT CM_GESTUREMANAGERCHANGED = CM_BASE + 78;
constexpr UINT CM_STANDARDGESTURESCHANGED = CM_BASE + 82;
constexpr UINT CM_INPUTLANGCHANGE = CM_BASE + 83;
constexpr UINT CM_TABLETOPTIONSCHANGED = CM_BASE + 84;
constexpr UINT CM_PARENTTABLETOPTIONSCHANGED = CM_BASE + 85;
constexpr UINT CM_CUSTOMSTYLECHANGED = CM_BASE + 86;
constexpr UINT CM_SYSFONTSALLCHANGED = CM_BASE + 87;
constexpr UINT CM_PARENTVISIBLECHANGED = CM_BASE + 88;
constexpr UINT CM_SHOWHINT = CM_BASE + 89;
// CM_SHOWHINT is 0xB000 + 89 = 0xB059. A new message takes index 90 (0xB05A), and this alias must
// follow it so the assertion below checks the real top.
constexpr UINT CM_LAST_ASSIGNED = CM_SHOWHINT; // the highest number above; new ones go after it

// The style engine's client and non-client paint requests; a hook that painted the frame for
// CM_SENCPAINT answers SE_RESULT.
constexpr UINT CM_SEPAINT = 0xB1C8;
// Directly follows CM_SEPAINT, well above the numbered component messages.
constexpr UINT CM_SENCPAINT = 0xB1C9;
// Compared with what the window procedure returned for CM_SENCPAINT.
constexpr LRESULT SE_RESULT = 0x3233;
// Currently 0xB059 < 0xB1C8. The numbers 0xB05A to 0xB1C7 leave room for 366 more component
// messages before the build fails here.
static_assert(CM_LAST_ASSIGNED < CM_SEPAINT, "component messages run into the style engine's");

// Each CN_ number is this base plus the WM_ number, so subtracting 0xBC00 gives back the original
// message: CN_COMMAND is 0xBC00 + 0x0111 = 0xBD11.
constexpr UINT CN_BASE = 0xBC00;
// The largest WM_ number reflected below is WM_CTLCOLORSTATIC (0x0138), giving 0xBD38. That is
// still inside the WM_APP band and well clear of the component block ending at 0xB059.
constexpr UINT CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
constexpr UINT CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_DELETEITEM = CN_BASE + WM_DELETEITEM;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY;
constexpr UINT CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
// Key reflections follow the same rule: CN_KEYDOWN is 0xBD00 and CN_CHAR is 0xBD02.
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;

// WM_ACTIVATE
constexpr WORD WA_INACTIVE = 0;
// Values for the low word of WM_ACTIVATE's wParam; WA_CLICKACTIVE marks activation caused by a
// mouse click rather than by keyboard or code.
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// WM_SIZE
constexpr WPARAM SIZE_RESTORED = 0;
// WM_SIZE's wParam tells how the window was resized, while the new client width and height travel
// in lParam's low and high words.
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// Mouse message wParam flags.
constexpr WPARAM MK_LBUTTON = 0x0001;
// These bits are combined with OR in the wParam of mouse messages. The left button held with Shift
// gives 0x0001 | 0x0004 = 0x0005; for wheel messages, GET_KEYSTATE_WPARAM extracts them.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM MK_XBUTTON1 = 0x0020;
constexpr WPARAM MK_XBUTTON2 = 0x0040;
// One notch of the wheel. TInputEvent::WheelDelta and the wheel messages count in this unit, so
// two notches are 240.
constexpr int WHEEL_DELTA = 120;

// WM_NCHITTEST results.
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
// HTCLIENT means the client area. The values from HTLEFT (10) to HTBOTTOMRIGHT (17) name the frame
// edge or corner under the pointer, which a handler can return to make that spot act as a sizing
// border.
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTGROWBOX = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;
constexpr LRESULT HTHELP = 21;

// WM_MOUSEACTIVATE results.
constexpr LRESULT MA_ACTIVATE = 1;
// The ...ANDEAT answers activate (or do not) as their names say, and in addition discard the click
// that caused the activation.
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// WM_GETDLGCODE results.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// These flags are combined with OR into one answer; for example, DLGC_WANTARROWS | DLGC_WANTCHARS
// is 0x0081.
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// Same bit as DLGC_WANTALLKEYS, so a test for one also matches the other.
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// WM_PRINT / WM_PRINTCLIENT flags.
constexpr LPARAM PRF_CHECKVISIBLE = 0x01;
// These flags are combined with OR in the lParam of WM_PRINT and WM_PRINTCLIENT; PRF_CLIENT |
// PRF_ERASEBKGND | PRF_CHILDREN is 0x1C.
constexpr LPARAM PRF_NONCLIENT = 0x02;
constexpr LPARAM PRF_CLIENT = 0x04;
constexpr LPARAM PRF_ERASEBKGND = 0x08;
constexpr LPARAM PRF_CHILDREN = 0x10;
constexpr LPARAM PRF_OWNED = 0x20;

// List box queries a capture asks a list box window.
constexpr UINT LB_GETCOUNT = 0x018B;

// WM_SYSCOMMAND
constexpr WPARAM SC_SIZE = 0xF000;
// The platform uses the low four bits of these wParam values itself, so compare with (wParam &
// 0xFFF0) == SC_MOVE, not with plain equality.
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_PREVWINDOW = 0xF050;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;

// WM_NOTIFYFORMAT
constexpr LRESULT NFR_ANSI = 1;
// Answers to WM_NOTIFYFORMAT that choose the character set used by later notifications.
constexpr LRESULT NFR_UNICODE = 2;

// WM_NCCALCSIZE results with wParam TRUE.
constexpr LRESULT WVR_VALIDRECTS = 0x0400;
// 0x0100 for horizontal plus 0x0200 for vertical redraw. WVR_VALIDRECTS says that rgrc[1] and
// rgrc[2] of NCCALCSIZE_PARAMS hold valid rectangles.
constexpr LRESULT WVR_REDRAW = 0x0300; // horizontal and vertical redraw

// Each half is cut to 16 bits and the result goes through DWORD, so it is never sign-extended:
// MAKELPARAM(-5, 10) is 0x000AFFFB.
inline constexpr LPARAM MAKELPARAM(int Lo, int Hi) {
    return LPARAM(DWORD(MAKELONG(WORD(Lo), WORD(Hi))));
}
// The same packing for wParam, for example the control id in the low word and the notification
// code in the high word of WM_COMMAND.
inline constexpr WPARAM MAKEWPARAM(int Lo, int Hi) {
    return WPARAM(DWORD(MAKELONG(WORD(Lo), WORD(Hi))));
}
// Signed coordinates packed into a message parameter (screen points left of or above the
// primary screen are negative).
inline constexpr int GET_X_LPARAM(LPARAM L) {
    // Reading the low word through SHORT restores the sign: 0x000AFFFB gives x = -5, and
    // GET_Y_LPARAM gives y = 10.
    return int(SHORT(LOWORD(uintptr_t(L))));
}
inline constexpr int GET_Y_LPARAM(LPARAM L) {
    return int(SHORT(HIWORD(uintptr_t(L))));
}
inline constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM W) {
    // Reads the high word as signed: 0xFF88 gives -120, one notch in the negative direction. The
    // low word holds the MK_ flags.
    return int(SHORT(HIWORD(W)));
}
inline constexpr WORD GET_KEYSTATE_WPARAM(WPARAM W) {
    return LOWORD(W);
}

// Height comes before width and y before x, as in the platform's declaration, so positional brace
// initializers must follow this order.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// What WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED point at in lParam: the target position and
// size, the window to insert after in the z-order, and flags.
struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

// With wParam TRUE, rgrc[0] holds the proposed window rectangle on entry and the client rectangle
// on return, and lppos points at the pending move.
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos = nullptr;
};

// Sizes use x for the width and y for the height; ptMaxPosition is a position rather than a size.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// The styles before and after the change, as passed with WM_STYLECHANGING and WM_STYLECHANGED.
struct STYLESTRUCT {
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};

// WM_NOTIFY's lParam starts with this header.
struct NMHDR {
    // The sender and its control id. code tells which notification this is, and the full record
    // behind lParam depends on that code.
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

} // namespace win
