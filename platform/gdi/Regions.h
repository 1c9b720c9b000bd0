// platform/gdi/Regions.h
// Regions (on QRegion: sets of pixel rectangles) and the calls that paint them.
#pragma once
#include "platform/gdi/Types.h"

class QRegion;

namespace gdi {

// Region complexity, returned by the region and clip calls.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Rectangles exclude their right and bottom edges; reversed corners are swapped.
HRGN CreateRectRgn(int ALeft, int ATop, int ARight, int ABottom);
HRGN CreateRectRgnIndirect(const RECT* ARect);
HRGN CreateEllipticRgn(int ALeft, int ATop, int ARight, int ABottom);
HRGN CreateEllipticRgnIndirect(const RECT* ARect);
HRGN CreateRoundRectRgn(int ALeft, int ATop, int ARight, int ABottom, int AEllipseWidth, int AEllipseHeight);
HRGN CreatePolygonRgn(const POINT* APoints, int ACount, int AFillMode);

// ADest must exist already; it may be one of the sources.
int CombineRgn(HRGN ADest, HRGN ASource1, HRGN ASource2, int AMode);
BOOL EqualRgn(HRGN A, HRGN B);
BOOL PtInRegion(HRGN ARegion, int X, int Y);
BOOL RectInRegion(HRGN ARegion, const RECT* ARect);
int GetRgnBox(HRGN ARegion, RECT* ABox);
int OffsetRgn(HRGN ARegion, int DX, int DY);
BOOL SetRectRgn(HRGN ARegion, int ALeft, int ATop, int ARight, int ABottom);

// The region is in the DC's logical coordinates.
BOOL FillRgn(HDC DC, HRGN ARegion, HBRUSH ABrush);
BOOL PaintRgn(HDC DC, HRGN ARegion);
BOOL FrameRgn(HDC DC, HRGN ARegion, HBRUSH ABrush, int AWidth, int AHeight);
BOOL InvertRgn(HDC DC, HRGN ARegion);

// Bridges for the window system, which keeps window regions as QRegion.
HRGN CreateRgnFromQRegion(const QRegion& ARegion);
bool GetRgnQRegion(HRGN ARegion, QRegion& AResult);

} // namespace gdi
