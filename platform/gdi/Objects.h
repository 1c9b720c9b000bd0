// platform/gdi/Objects.h
// Pens, brushes and stock objects; the object calls common to every GDI object. Handles carry a
// generation: a handle whose object was deleted fails every call, even after its slot is reused.
#pragma once
#include "platform/gdi/Types.h"

#include <cstdint>

namespace gdi {

// GetObjectType results.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
constexpr DWORD OBJ_EXTPEN = 11;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_ALTERNATE = 8;
constexpr int PS_STYLE_MASK = 0x0000000F;
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;

constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// GetStockObject indices.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18; // draws in the DC's SetDCBrushColor colour
constexpr int DC_PEN = 19;   // draws in the DC's SetDCPenColor colour

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth;
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0; // hatch style, or the pattern's HBITMAP for BS_PATTERN
};

HPEN CreatePen(int AStyle, int AWidth, COLORREF AColor);
HPEN CreatePenIndirect(const LOGPEN* ALogPen);
// Solid-brush pens only; the style bits carry dash, cap and join.
HPEN ExtCreatePen(DWORD AStyle, DWORD AWidth, const LOGBRUSH* ABrush, DWORD AStyleCount,
                  const DWORD* AStyles);

HBRUSH CreateSolidBrush(COLORREF AColor);
HBRUSH CreateHatchBrush(int AHatch, COLORREF AColor);
// The pattern is copied: the bitmap may be deleted afterwards.
HBRUSH CreatePatternBrush(HBITMAP ABitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* ALogBrush);

HGDIOBJ GetStockObject(int AIndex);
// Stock objects ignore deletion (and report success). An object still selected into a DC stays
// alive until the DC lets go of it, but its handle dies at once.
BOOL DeleteObject(HGDIOBJ AObject);
// Objects and device contexts alive now, every kind together; two counts around a piece of work
// show whether it left any behind.
DWORD GetGdiObjectCount();
// LOGPEN, LOGBRUSH, LOGFONT, BITMAP or DIBSECTION by the object's type; with a null buffer, the
// size needed. 0 for an invalid handle or a buffer too small.
int GetObject(HGDIOBJ AObject, int ASize, void* ABuffer);
// 0 for an invalid or stale handle.
DWORD GetObjectType(HGDIOBJ AObject);

} // namespace gdi
