// platform/d3d10/SurfaceProvider.h
// How swap chains reach window pixels without knowing the window system: the window system
// registers a provider that answers for its handles.
#pragma once
#include "platform/d3d10/Types.h"

#include <vector>

namespace d3d {

struct TSurfaceRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TSurfaceRect&, const TSurfaceRect&) = default;
};

// The top-level surface that holds a window's client area.
struct TWindowSurface {
    void* Bits = nullptr; // 32-bit BGRA, premultiplied, row 0 first
    int Width = 0;
    int Height = 0;
    int Stride = 0;     // bytes per row
    int ClientLeft = 0; // the client area's top-left pixel in the surface
    int ClientTop = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    // Surface pixels the window may write (its visible part); empty when nothing is visible.
    std::vector<TSurfaceRect> VisibleRegion;
};

class ISurfaceProvider {
public:
    // Whether Wnd is a live window (swap chains are refused for anything else).
    virtual bool IsWindow(HWND Wnd) = 0;
    // Fills Surface for Wnd; false when the window has no surface now (Present then writes nothing).
    virtual bool GetSurface(HWND Wnd, TWindowSurface& Surface) = 0;
    // Pixels of Wnd's surface changed inside Damage (surface pixels).
    virtual void SurfaceChanged(HWND Wnd, const TSurfaceRect& Damage) = 0;

protected:
    ~ISurfaceProvider() = default;
};

// One provider at a time; null unregisters. Without one, swap chains accept any non-null handle
// and Present only keeps the back buffer.
void SetSurfaceProvider(ISurfaceProvider* Provider);
ISurfaceProvider* GetSurfaceProvider();

} // namespace d3d
