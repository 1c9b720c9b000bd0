// platform/gdi/DeviceContexts.h
// Device contexts: what a DC has selected, its colours and modes, its window and viewport
// origins and its clip. Coordinates are logical; device = logical - window origin + viewport
// origin (the only mapping mode is MM_TEXT). The clip region is kept in device coordinates,
// so moving an origin later does not move the clip.
#pragma once
#include "platform/gdi/Regions.h"
#include "platform/gdi/Types.h"

namespace gdi {

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

constexpr int MM_TEXT = 1;

// GetDeviceCaps indices.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int DESKTOPVERTRES = 117;
constexpr int DESKTOPHORZRES = 118;
constexpr int SHADEBLENDCAPS = 120;

constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 1;
constexpr int RC_BITMAP64 = 8;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_STRETCHDIB = 0x2000;
constexpr int SB_PIXEL_ALPHA = 0x01;
constexpr int SB_CONST_ALPHA = 0x02;
constexpr int SB_PREMULT_ALPHA = 0x04;

// A memory DC holding a 1 x 1 monochrome bitmap until a bitmap is selected. ADC is only a hint
// (every surface has the same format).
HDC CreateCompatibleDC(HDC ADC);
// Deletes memory DCs and DCs made with CreateSurfaceDC; the objects it had selected survive.
BOOL DeleteDC(HDC DC);

// Pens, brushes, fonts and (memory DCs only) bitmaps: returns the previous object of that kind.
// A region becomes the clip (a copy) and the region type is returned as a handle value.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ AObject);
HGDIOBJ GetCurrentObject(HDC DC, UINT AType);

// Returns the new saving depth (1 for the first save), 0 on failure.
int SaveDC(HDC DC);
// ASaved > 0 restores the state saved at that depth and drops everything saved after it;
// ASaved < 0 counts back from the latest save (-1 = the latest).
BOOL RestoreDC(HDC DC, int ASaved);

int SetBkMode(HDC DC, int AMode);
int GetBkMode(HDC DC);
COLORREF SetBkColor(HDC DC, COLORREF AColor);
COLORREF GetBkColor(HDC DC);
COLORREF SetTextColor(HDC DC, COLORREF AColor);
COLORREF GetTextColor(HDC DC);
COLORREF SetDCPenColor(HDC DC, COLORREF AColor);
COLORREF GetDCPenColor(HDC DC);
COLORREF SetDCBrushColor(HDC DC, COLORREF AColor);
COLORREF GetDCBrushColor(HDC DC);
int SetROP2(HDC DC, int AMode);
int GetROP2(HDC DC);
int SetPolyFillMode(HDC DC, int AMode);
int GetPolyFillMode(HDC DC);
int SetStretchBltMode(HDC DC, int AMode);
int GetStretchBltMode(HDC DC);
// Only MM_TEXT is supported: other modes fail (return 0) and change nothing.
int SetMapMode(HDC DC, int AMode);
int GetMapMode(HDC DC);

BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* AOld);
BOOL GetWindowOrgEx(HDC DC, POINT* AOrigin);
BOOL OffsetWindowOrgEx(HDC DC, int DX, int DY, POINT* AOld);
BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* AOld);
BOOL GetViewportOrgEx(HDC DC, POINT* AOrigin);
BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, POINT* AOld);
BOOL SetBrushOrgEx(HDC DC, int X, int Y, POINT* AOld);
BOOL GetBrushOrgEx(HDC DC, POINT* AOrigin);
BOOL LPtoDP(HDC DC, POINT* APoints, int ACount);
BOOL DPtoLP(HDC DC, POINT* APoints, int ACount);

// Clip calls take logical coordinates and return the resulting region type (ERROR on failure).
// Without a clip region the DC's whole area is the starting point.
int IntersectClipRect(HDC DC, int ALeft, int ATop, int ARight, int ABottom);
int ExcludeClipRect(HDC DC, int ALeft, int ATop, int ARight, int ABottom);
// ARegion is in device coordinates and copied; null removes the clip (RGN_COPY only).
int SelectClipRgn(HDC DC, HRGN ARegion);
int ExtSelectClipRgn(HDC DC, HRGN ARegion, int AMode);
int OffsetClipRgn(HDC DC, int DX, int DY);
// The bounding box of what can be drawn (the clip within the visible area), in logical units.
int GetClipBox(HDC DC, RECT* ABox);
// 1 and a copy in ARegion (device coordinates) when the DC has a clip region, 0 when not, -1 on error.
int GetClipRgn(HDC DC, HRGN ARegion);
BOOL PtVisible(HDC DC, int X, int Y);
BOOL RectVisible(HDC DC, const RECT* ARect);

int GetDeviceCaps(HDC DC, int AIndex);

// Ends every active painter, so memory read directly afterwards is complete and ordered.
BOOL GdiFlush();

} // namespace gdi
