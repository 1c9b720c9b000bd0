// platform/gdi/Shapes.h
// Filled and outlined shapes in GDI's pixel rules: a rectangle covers [left, right) x [top,
// bottom), a line leaves out its last pixel, 1-pixel pens draw without smoothing, and outlined
// shapes draw their pen inside the bounding rectangle.
#pragma once
#include "platform/gdi/Types.h"

#include <cstdint>

namespace gdi {

constexpr DWORD GRADIENT_FILL_RECT_H = 0;
constexpr DWORD GRADIENT_FILL_RECT_V = 1;

struct TRIVERTEX {
    LONG x = 0;
    LONG y = 0;
    uint16_t Red = 0; // 16-bit channels; the top byte is used
    uint16_t Green = 0;
    uint16_t Blue = 0;
    uint16_t Alpha = 0;
};

struct GRADIENT_RECT {
    DWORD UpperLeft = 0;
    DWORD LowerRight = 0;
};

// ABrush may also be a system colour index + 1, as window classes give their backgrounds.
int FillRect(HDC DC, const RECT* ARect, HBRUSH ABrush);
int FrameRect(HDC DC, const RECT* ARect, HBRUSH ABrush);
BOOL InvertRect(HDC DC, const RECT* ARect);
// The dotted XOR frame of keyboard focus; drawing it twice restores the pixels.
BOOL DrawFocusRect(HDC DC, const RECT* ARect);

// Outlined with the pen, filled with the brush. With a null pen the filled area is one pixel
// smaller on the right and bottom, as in GDI.
BOOL Rectangle(HDC DC, int ALeft, int ATop, int ARight, int ABottom);
BOOL Ellipse(HDC DC, int ALeft, int ATop, int ARight, int ABottom);
BOOL RoundRect(HDC DC, int ALeft, int ATop, int ARight, int ABottom, int AEllipseWidth, int AEllipseHeight);
// Filled by the DC's polygon fill mode.
BOOL Polygon(HDC DC, const POINT* APoints, int ACount);

BOOL MoveToEx(HDC DC, int X, int Y, POINT* AOld);
BOOL GetCurrentPositionEx(HDC DC, POINT* APosition);
// Draws from the current position up to, not including, (X, Y), which becomes the position.
BOOL LineTo(HDC DC, int X, int Y);
BOOL Polyline(HDC DC, const POINT* APoints, int ACount);
BOOL PolylineTo(HDC DC, const POINT* APoints, DWORD ACount);

// Returns the colour set (CLR_INVALID when clipped or failed).
COLORREF SetPixel(HDC DC, int X, int Y, COLORREF AColor);
BOOL SetPixelV(HDC DC, int X, int Y, COLORREF AColor);
// CLR_INVALID outside the clip or the surface.
COLORREF GetPixel(HDC DC, int X, int Y);

// Rectangles only (horizontal or vertical); every pixel written opaque.
BOOL GradientFill(HDC DC, const TRIVERTEX* AVertices, DWORD AVertexCount, const void* AMesh, DWORD AMeshCount,
                  DWORD AMode);

} // namespace gdi
