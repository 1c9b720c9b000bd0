// platform/win/Backend.h
// Where top-level windows appear. The window system keeps every window's pixels itself (one
// surface per top-level window); a back end shows those surfaces, feeds input back through
// QueueInput and lets the message loop sleep until something happens.
//
// The back end is chosen on first use: PLATFORM_BACKEND=headless|qt, else Qt when a display is
// there (DISPLAY or WAYLAND_DISPLAY), else headless. Asked for Qt with no display, it says so on
// stderr and runs headless. Qt itself starts on the matching platform whoever starts it first
// (gdi::ChooseQtPlatform), so the order of unit start-up and the first window does not matter.
#pragma once
#include "platform/base/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace win {

// Pixels read back for inspection: 0xAARRGGBB (premultiplied), row 0 first.
struct TPixelImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;

    uint32_t Pixel(int X, int Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
    // 0x00RRGGBB of an opaque pixel, for comparisons with colours.
    uint32_t Rgb(int X, int Y) const { return Pixel(X, Y) & 0xFFFFFF; }
    bool SavePng(const std::string& APath) const;
};

// One display as a back end reports it, in screen coordinates: its whole rectangle and the part
// left to windows (without panels and docks).
struct TMonitorRects {
    RECT Bounds{};
    RECT WorkArea{};
    int PixelsPerInch = 96;
};

// A view of a top-level window's surface memory (32-bit premultiplied BGRA, row 0 first).
struct TSurfacePixels {
    const void* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    int Stride = 0;
};

// What a cursor looks like: a standard id (IDC_*), or 0 with 1-bpp masks (rows padded to 16 bits).
struct TCursorShape {
    int StandardId = 0;
    int Width = 0;
    int Height = 0;
    int HotX = 0;
    int HotY = 0;
    const uint8_t* AndMask = nullptr;
    const uint8_t* XorMask = nullptr;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    // Top-level windows, addressed by their handles. Bounds are the window's screen rectangle as
    // the window system sees it; a native title bar or frame, if any, lies outside it. With
    // AHostPlaces the window was made without a position (CW_USEDEFAULT) and the program has not
    // moved it since: the host chooses where it goes and only the size is asked for; the position
    // in ABounds is the window system's stand-in until the host reports the real one (a Moved
    // input event).
    virtual void CreateNativeWindow(HWND Wnd, const RECT& ABounds, bool AHostPlaces, DWORD AStyle,
                                    DWORD AExStyle) = 0;
    virtual void DestroyNativeWindow(HWND Wnd) = 0;
    virtual void ShowNativeWindow(HWND Wnd, bool AShow, bool AActivate) = 0;
    virtual void SetNativeBounds(HWND Wnd, const RECT& ABounds, bool AHostPlaces) = 0;
    virtual void SetNativeAlpha(HWND Wnd, BYTE AAlpha) = 0;
    virtual void SetNativeTitle(HWND Wnd, const std::string& ATitle) = 0;
    virtual void RestackNativeWindows(const std::vector<HWND>& ABottomToTop) = 0;
    virtual void ActivateNativeWindow(HWND Wnd) = 0;
    // The window that gets the pointer even outside its bounds; null releases.
    virtual void SetNativeCapture(HWND Wnd) = 0;
    // The surface's pixels changed inside ADamage (window pixels): show them.
    virtual void Present(HWND Wnd, const TSurfacePixels& APixels, const std::vector<RECT>& ADamage) = 0;

    // The caret over ATopLevel's pixels (window coordinates), inverted on top of what is presented
    // and never part of the surface; null removes it.
    virtual void SetCaret(HWND ATopLevel, const RECT* ARect) = 0;

    virtual SIZE GetScreenSize() = 0;
    // The displays, the primary one first; never empty. The base reports one display covering the
    // screen, all of it work area.
    virtual std::vector<TMonitorRects> GetMonitors();
    // The cursor shown over AWindow (a top-level window).
    virtual void SetCursorShape(HWND AWindow, const TCursorShape& AShape) = 0;
    virtual void SetCursorPos(POINT APoint) = 0;

    // Handles what the native side has for us (input, exposure) without waiting.
    virtual void ProcessEvents() = 0;
    // Sleeps until Wake, a native event or ATimeoutMs (-1: no limit). A Wake that came since the
    // last wait makes the next one return at once.
    virtual void Wait(int ATimeoutMs) = 0;
    // Any thread.
    virtual void Wake() = 0;
};

// The active back end (chosen on first use).
Backend& GetBackend();
// Replaces the choice; only before the first top-level window exists (raises EInvalidOperation
// afterwards).
void SetBackend(std::unique_ptr<Backend> ABackend);
// "headless" or "qt"; null for an unknown name or when Qt cannot reach a display.
std::unique_ptr<Backend> CreateBackend(const std::string& AName);

} // namespace win
