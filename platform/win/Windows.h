// platform/win/Windows.h
// Window classes, window handles and their geometry, styles, z-order, text, regions and the
// default window procedure. Everything here runs on the main thread only.
//
// Handles carry a generation: once a window is destroyed its handle fails every call (IsWindow is
// false at once), even when the slot is reused. A window destroyed inside one of its own handlers
// keeps its record until the last dispatch on it returns; messages sent to it meanwhile return 0
// and messages posted to it are dropped.
//
// Exceptions thrown by a window procedure pass through SendMessage, CallWindowProc, UpdateWindow
// and every other call that sent the message; only DispatchMessage may catch them (see
// SetDispatchExceptionHandler in MessageQueue.h).
#pragma once
#include "platform/base/Types.h"
#include "platform/win/Messages.h"

#include <functional>
#include <string>

namespace win {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
constexpr DWORD WS_EX_RTLREADING = 0x00002000;
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOINHERITLAYOUT = 0x00100000;
constexpr DWORD WS_EX_LAYOUTRTL = 0x00400000;
constexpr DWORD WS_EX_COMPOSITED = 0x02000000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;
constexpr UINT CS_DROPSHADOW = 0x00020000;

constexpr int CW_USEDEFAULT = int(0x80000000);

// Get/SetWindowLongPtr indices; non-negative indices address the class's extra window bytes.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWL_WNDPROC = GWLP_WNDPROC;
constexpr int GWL_ID = GWLP_ID;
constexpr int GWL_USERDATA = GWLP_USERDATA;

// Get/SetClassLongPtr indices.
constexpr int GCLP_MENUNAME = -8;
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_HMODULE = -16;
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCL_STYLE = -26;
constexpr int GCW_ATOM = -32;
constexpr int GCLP_HICONSM = -34;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// WM_SHOWWINDOW lParam.
constexpr LPARAM SW_PARENTCLOSING = 1;
constexpr LPARAM SW_PARENTOPENING = 3;

// SetWindowPos flags and insert-after values.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(uintptr_t(1));
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(~uintptr_t(0));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(~uintptr_t(1));

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;

// GetAncestor
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// ChildWindowFromPointEx
constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

// SetLayeredWindowAttributes
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

struct WNDCLASSEX {
    UINT cbSize = sizeof(WNDCLASSEX);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    // A brush, or a system colour index + 1 cast to HBRUSH.
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr; // UTF-8, compared without regard to case
    HICON hIconSm = nullptr;
};

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

// Returns the class atom, 0 when the name is taken or the record is incomplete.
ATOM RegisterClassEx(const WNDCLASSEX* AClass);
ATOM RegisterClass(const WNDCLASS* AClass);
// Fails while windows of the class exist.
BOOL UnregisterClass(const char* AClassName, HINSTANCE AInstance);
BOOL GetClassInfoEx(HINSTANCE AInstance, const char* AClassName, WNDCLASSEX* AClass);
BOOL GetClassInfo(HINSTANCE AInstance, const char* AClassName, WNDCLASS* AClass);
int GetClassName(HWND Wnd, char* ABuffer, int AMaxCount);
std::string GetClassNameString(HWND Wnd);
ULONG_PTR GetClassLongPtr(HWND Wnd, int AIndex);
ULONG_PTR SetClassLongPtr(HWND Wnd, int AIndex, LONG_PTR AValue);

// Sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and WM_MOVE; a visible window is
// then shown (WM_SHOWWINDOW, WM_WINDOWPOSCHANGING/CHANGED) and invalidated. AMenu is the child's
// id for WS_CHILD windows. Coordinates are screen pixels for top-level windows and parent-client
// pixels for children. Returns null when WM_NCCREATE answers 0 or WM_CREATE answers -1.
HWND CreateWindowEx(DWORD AExStyle, const char* AClassName, const char* AWindowName, DWORD AStyle, int X,
                    int Y, int AWidth, int AHeight, HWND AParent, HMENU AMenu, HINSTANCE AInstance,
                    void* AParam);
HWND CreateWindow(const char* AClassName, const char* AWindowName, DWORD AStyle, int X, int Y, int AWidth,
                  int AHeight, HWND AParent, HMENU AMenu, HINSTANCE AInstance, void* AParam);
// Hides the window, sends WM_DESTROY (parent before children) and WM_NCDESTROY (children before
// parent), and destroys owned windows, timers, properties and posted messages with it.
BOOL DestroyWindow(HWND Wnd);

BOOL IsWindow(HWND Wnd);
// True when the window and every ancestor have WS_VISIBLE.
BOOL IsWindowVisible(HWND Wnd);
BOOL IsWindowEnabled(HWND Wnd);
// Sends WM_ENABLE on a change; disabling the focus window (or its ancestor) takes the focus away.
// Returns whether the window was disabled before.
BOOL EnableWindow(HWND Wnd, BOOL AEnable);
BOOL IsIconic(HWND Wnd);
BOOL IsZoomed(HWND Wnd);
BOOL IsChild(HWND AParent, HWND Wnd);

// Returns whether the window was visible before.
BOOL ShowWindow(HWND Wnd, int ACommand);
// Sends WM_WINDOWPOSCHANGING (whose handler may change the record), applies it, invalidates what
// moved, resized or was uncovered, and sends WM_WINDOWPOSCHANGED, whose default sends WM_MOVE and
// WM_SIZE for what changed. AInsertAfter: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or
// the sibling to go directly below.
BOOL SetWindowPos(HWND Wnd, HWND AInsertAfter, int X, int Y, int AWidth, int AHeight, UINT AFlags);
BOOL MoveWindow(HWND Wnd, int X, int Y, int AWidth, int AHeight, BOOL ARepaint);
BOOL BringWindowToTop(HWND Wnd);

// Collects positions and applies them in order at EndDeferWindowPos.
struct HDWP__;
using HDWP = HDWP__*;
HDWP BeginDeferWindowPos(int ACount);
HDWP DeferWindowPos(HDWP AInfo, HWND Wnd, HWND AInsertAfter, int X, int Y, int AWidth, int AHeight,
                    UINT AFlags);
BOOL EndDeferWindowPos(HDWP AInfo);

// Screen coordinates.
BOOL GetWindowRect(HWND Wnd, RECT* ARect);
// (0, 0, client width, client height).
BOOL GetClientRect(HWND Wnd, RECT* ARect);
BOOL ClientToScreen(HWND Wnd, POINT* APoint);
BOOL ScreenToClient(HWND Wnd, POINT* APoint);
// Converts from AFrom's client coordinates to ATo's (null = screen). Returns the horizontal offset
// in the low word and the vertical one in the high word; 0 on failure.
int MapWindowPoints(HWND AFrom, HWND ATo, POINT* APoints, UINT ACount);
// The outer rectangle a window of these styles needs around the client rectangle ARect.
BOOL AdjustWindowRectEx(RECT* ARect, DWORD AStyle, BOOL AMenu, DWORD AExStyle);
BOOL AdjustWindowRect(RECT* ARect, DWORD AStyle, BOOL AMenu);

// The parent of a child window, the owner of a top-level one.
HWND GetParent(HWND Wnd);
// Moves a window under a new parent (null: becomes top-level) keeping its position relative to
// the new parent's client area; returns the old parent.
HWND SetParent(HWND Wnd, HWND ANewParent);
HWND GetAncestor(HWND Wnd, UINT AFlags);
// GW_CHILD and GW_HWNDFIRST give the topmost window, GW_HWNDNEXT the next one down.
HWND GetWindow(HWND Wnd, UINT ARelation);
HWND GetTopWindow(HWND Wnd);
HWND GetDesktopWindow();
// Enumerates descendants depth first, topmost first at each level, until the callback answers 0.
BOOL EnumChildWindows(HWND AParent, const std::function<BOOL(HWND)>& ACallback);
// Enumerates top-level windows from the top of the z-order.
BOOL EnumWindows(const std::function<BOOL(HWND)>& ACallback);
// The child of AParent whose window rectangle holds APoint (AParent's client coordinates), AParent
// itself when the point is in it but in no child, null when the point is outside.
HWND ChildWindowFromPointEx(HWND AParent, POINT APoint, UINT AFlags);
HWND ChildWindowFromPoint(HWND AParent, POINT APoint);
int GetDlgCtrlID(HWND Wnd);
HWND GetDlgItem(HWND ADialog, int AId);

LONG_PTR GetWindowLongPtr(HWND Wnd, int AIndex);
// GWL_STYLE and GWL_EXSTYLE send WM_STYLECHANGING and WM_STYLECHANGED; changing WS_VISIBLE or
// WS_DISABLED this way only changes the bit.
LONG_PTR SetWindowLongPtr(HWND Wnd, int AIndex, LONG_PTR AValue);
LONG GetWindowLong(HWND Wnd, int AIndex);
LONG SetWindowLong(HWND Wnd, int AIndex, LONG AValue);

// Text travels as UTF-8 through WM_SETTEXT / WM_GETTEXT.
BOOL SetWindowText(HWND Wnd, const char* AText);
int GetWindowText(HWND Wnd, char* ABuffer, int AMaxCount);
int GetWindowTextLength(HWND Wnd);
std::string GetWindowTextString(HWND Wnd);

// Properties: named words kept with a window until removed or the window dies.
BOOL SetProp(HWND Wnd, const char* AName, void* AData);
void* GetProp(HWND Wnd, const char* AName);
void* RemoveProp(HWND Wnd, const char* AName);

// The window region (window coordinates) clips everything the window draws and where the mouse
// finds it. The window owns ARegion afterwards; null removes the region.
int SetWindowRgn(HWND Wnd, HRGN ARegion, BOOL ARedraw);
// Copies the region into ADest; returns its complexity, 0 (ERROR) when the window has none.
int GetWindowRgn(HWND Wnd, HRGN ADest);

// Alpha only (LWA_ALPHA): colour keys are not supported. Needs WS_EX_LAYERED. A layered child
// window paints opaque, so only alpha 255 is accepted for one.
BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF AKey, BYTE AAlpha, DWORD AFlags);
BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* AKey, BYTE* AAlpha, DWORD* AFlags);

// The default handling of every message; unknown messages return 0.
LRESULT DefWindowProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L);
// Calls AProc for Wnd; AProc may be a procedure read from GWLP_WNDPROC, including one made by
// MakeObjectInstance. Always call stored procedures through here, never directly.
LRESULT CallWindowProc(WNDPROC AProc, HWND Wnd, UINT AMsg, WPARAM W, LPARAM L);

// A window procedure that calls AMethod: lets an object be a window's procedure (as class
// procedure, through GWLP_WNDPROC or SetWindowLongPtr subclassing). The value is only meaningful
// to this module: store it and pass it to CallWindowProc, never call it. Free it with
// FreeObjectInstance; a call running at that moment finishes first.
using TWindowMethod = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
WNDPROC MakeObjectInstance(TWindowMethod AMethod);
void FreeObjectInstance(WNDPROC AProc);

// Numbers above 0xC000, equal for equal names (case ignored).
UINT RegisterWindowMessage(const char* AName);

} // namespace win
