// platform/win/Input.h
// Mouse, keyboard, focus, capture and cursors.
//
// Mouse input goes to the capture window, else to the deepest visible, enabled window under the
// pointer whose WM_NCHITTEST does not answer HTTRANSPARENT (a disabled child passes it to its
// parent). A window that asked TrackMouseEvent(TME_LEAVE) gets WM_MOUSELEAVE before the message
// that crosses out of its client area: into a child, a sibling, its frame or off the window.
// Keys go to the focus window (to the active window as WM_SYSKEY* when nothing has the focus).
#pragma once
#include "platform/base/Types.h"

namespace win {

// Virtual-key codes.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_XBUTTON1 = 0x05;
constexpr int VK_XBUTTON2 = 0x06;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_EXECUTE = 0x2B;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_SLEEP = 0x5F;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD3 = 0x63;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_NUMPAD7 = 0x67;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70; // VK_F1 + n - 1 up to VK_F24
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_F24 = 0x87;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA; // ;:
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF; // /?
constexpr int VK_OEM_3 = 0xC0; // `~
constexpr int VK_OEM_4 = 0xDB; // [{
constexpr int VK_OEM_5 = 0xDC; // \|
constexpr int VK_OEM_6 = 0xDD; // ]}
constexpr int VK_OEM_7 = 0xDE; // '"
// Key events that carry a character without a key of their own (typed text, input methods).
constexpr int VK_PACKET = 0xE7;

// TrackMouseEvent
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = HOVER_DEFAULT;
};

// Standard cursor ids (LoadCursor with a null instance).
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_UPARROW = 32516;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_APPSTARTING = 32650;
constexpr int IDC_HELP = 32651;

struct ICONINFO {
    BOOL fIcon = FALSE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;  // the caller deletes it
    HBITMAP hbmColor = nullptr; // null for monochrome cursors
};

HWND SetCapture(HWND Wnd);
// Sends WM_CAPTURECHANGED (lParam null) to the window that had the capture.
BOOL ReleaseCapture();
HWND GetCapture();

// Sends WM_KILLFOCUS (wParam: the new window) to the old focus window, then WM_SETFOCUS (wParam:
// the old one) to the new; activates the new window's top-level window first when it is not the
// active one. Returns the old focus window.
HWND SetFocus(HWND Wnd);
HWND GetFocus();
// Top-level activation: WM_NCACTIVATE and WM_ACTIVATE to the old and the new window. The default
// handling of WM_ACTIVATE gives the focus to the activated window.
HWND SetActiveWindow(HWND Wnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND Wnd);
HWND GetForegroundWindow();

// High bit: down; low bit: toggled. GetKeyState follows the messages retrieved so far,
// GetAsyncKeyState the input as it arrives.
SHORT GetKeyState(int AVirtualKey);
SHORT GetAsyncKeyState(int AVirtualKey);
BOOL GetKeyboardState(BYTE* AState); // 256 bytes

// The deepest visible, enabled window under the point (screen coordinates) that does not answer
// HTTRANSPARENT.
HWND WindowFromPoint(POINT APoint);
BOOL GetCursorPos(POINT* APoint);
// Moves the pointer; mouse messages follow as for a real move.
BOOL SetCursorPos(int X, int Y);
// TME_LEAVE (client area, or with TME_NONCLIENT the whole window), TME_CANCEL and TME_QUERY;
// TME_HOVER is not supported and fails.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* AEvent);
UINT GetDoubleClickTime();

// Standard cursors are shared and never destroyed.
HCURSOR LoadCursor(HINSTANCE AInstance, int AId);
HCURSOR LoadCursor(HINSTANCE AInstance, const char* AName); // MAKEINTRESOURCE ids only
// AAndMask and AXorMask: AHeight rows of 1-bpp pixels, each row padded to 16 bits.
HCURSOR CreateCursor(HINSTANCE AInstance, int AHotX, int AHotY, int AWidth, int AHeight, const void* AAndMask,
                     const void* AXorMask);
BOOL DestroyCursor(HCURSOR ACursor);
HCURSOR SetCursor(HCURSOR ACursor);
HCURSOR GetCursor();
// The cursor as a monochrome mask bitmap twice the cursor's height: the AND mask above the XOR
// mask (black = 0, white = 1).
BOOL GetIconInfo(HICON AIcon, ICONINFO* AInfo);
// Keeps the display count only; the pointer itself stays visible.
int ShowCursor(BOOL AShow);

// What back ends feed in. Positions are screen pixels; times are GetTickCount milliseconds (0:
// now). Other threads may queue input.
struct TInputEvent {
    // PointerLeft: the pointer left Window (a top-level window) for somewhere the window system
    // does not manage. Activated: the host activated Window. Moved: the host moved or resized
    // Window to Point and Size. Destroyed: the host destroyed Window's native window without
    // asking (no close request came).
    enum class TKind {
        MouseMove,
        MouseDown,
        MouseUp,
        Wheel,
        HWheel,
        KeyDown,
        KeyUp,
        PointerLeft,
        Activated,
        Moved,
        Destroyed
    };
    TKind Kind = TKind::MouseMove;
    POINT Point;        // mouse events, Moved
    SIZE Size;          // Moved
    int Button = 0;     // MouseDown/Up: VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2
    int WheelDelta = 0; // multiples of WHEEL_DELTA per notch
    int VirtualKey = 0; // key events
    DWORD Char = 0;     // KeyDown: the character the key produces (UTF-32), 0 for none
    UINT ScanCode = 0;
    bool Extended = false;
    bool AutoRepeat = false;
    DWORD Time = 0;
    HWND Window = nullptr; // PointerLeft, Activated, Moved, Destroyed
};
void QueueInput(const TInputEvent& AEvent);

// Forgets focus, activation, capture, mouse tracking, the key and button state and any queued
// input at once, sending no messages: the clean slate a test fixture starts from. The pointer
// position is kept.
void ResetInputState();

} // namespace win
