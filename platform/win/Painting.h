// platform/win/Painting.h
// Invalidation, WM_PAINT and window DCs.
//
// Only top-level windows have surfaces; a child paints into its top-level window's surface,
// clipped to its visible region: inside every ancestor's client area, minus the siblings above it
// when it has WS_CLIPSIBLINGS (likewise for each ancestor), minus its children when it has
// WS_CLIPCHILDREN, cut by the window regions on the way. What a window draws reaches the screen
// when the loop next runs out of messages (or at PresentWindows).
//
// A window that got WM_SETREDRAW 0 paints nothing, nor do its descendants: invalidations pile up
// and WM_SETREDRAW 1 paints nothing by itself.
#pragma once
#include "platform/base/Types.h"

namespace win {

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE; // TRUE when the background still needs erasing (WM_ERASEBKGND answered 0)
    RECT rcPaint;        // bounds of the update region, client coordinates
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

// RedrawWindow flags.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// GetDCEx flags.
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_NORESETATTRS = 0x00000004;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;

// ScrollWindowEx flags.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// Sends WM_NCPAINT when the frame is due, takes and validates the update region, and sends
// WM_ERASEBKGND (with the paint DC) when erasing is due. The DC is clipped to the update region
// within the visible region.
HDC BeginPaint(HWND Wnd, PAINTSTRUCT* APaint);
BOOL EndPaint(HWND Wnd, const PAINTSTRUCT* APaint);

// Client coordinates; null: the whole client area. Children are included when the window lacks
// WS_CLIPCHILDREN.
BOOL InvalidateRect(HWND Wnd, const RECT* ARect, BOOL AErase);
BOOL InvalidateRgn(HWND Wnd, HRGN ARegion, BOOL AErase);
BOOL ValidateRect(HWND Wnd, const RECT* ARect);
BOOL ValidateRgn(HWND Wnd, HRGN ARegion);
// Sends WM_PAINT now when the window (not its children) has something to paint.
BOOL UpdateWindow(HWND Wnd);
// With RDW_UPDATENOW paints the window, then (RDW_ALLCHILDREN) its children bottom to top, each
// before its own children. Null Wnd: every top-level window.
BOOL RedrawWindow(HWND Wnd, const RECT* AUpdate, HRGN ARegion, UINT AFlags);
// Bounds of the update region (client coordinates); FALSE when it is empty. AErase sends
// WM_ERASEBKGND first when erasing is due.
BOOL GetUpdateRect(HWND Wnd, RECT* ARect, BOOL AErase);
// Copies the update region into ADest; returns its complexity.
int GetUpdateRgn(HWND Wnd, HRGN ADest, BOOL AErase);

// A DC on the client area (GetDC) or the whole window (GetWindowDC), clipped to the visible
// region. GetDC(null) gives a screen DC for measuring; what is drawn on it goes nowhere.
HDC GetDC(HWND Wnd);
HDC GetWindowDC(HWND Wnd);
// DCX_WINDOW, DCX_CLIPCHILDREN (forces the children out), DCX_INTERSECTRGN / DCX_EXCLUDERGN
// with ARegion in window (DCX_WINDOW) or client coordinates; the other flags are accepted.
HDC GetDCEx(HWND Wnd, HRGN ARegion, DWORD AFlags);
int ReleaseDC(HWND Wnd, HDC DC);
HWND WindowFromDC(HDC DC);

// Moves children with SW_SCROLLCHILDREN (always for ScrollWindow without a rectangle) and
// invalidates the scrolled area (the pixels are repainted rather than copied).
int ScrollWindowEx(HWND Wnd, int DX, int DY, const RECT* AScroll, const RECT* AClip, HRGN AUpdate,
                   RECT* AUpdateRect, UINT AFlags);
BOOL ScrollWindow(HWND Wnd, int DX, int DY, const RECT* AScroll, const RECT* AClip);
// Moves the pixels of AScroll (logical) by DX, DY within the DC, landing only inside AClip when
// given. Only pixels the DC can reach are moved: for a window DC, the visible part of the window
// (none while its redraw is off). AUpdate / AUpdateRect receive, in device coordinates, what of
// the destination area got no copied pixels and must be repainted.
BOOL ScrollDC(HDC DC, int DX, int DY, const RECT* AScroll, const RECT* AClip, HRGN AUpdate,
              RECT* AUpdateRect);

// Hands every top-level window's changed pixels to the back end now.
void PresentWindows();

} // namespace win
