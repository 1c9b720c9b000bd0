// platform/gdi/Blits.h
// Pixel transfers between DCs. Source and destination rectangles are logical; whatever reaches
// outside the source surface, the destination surface or the destination's clip is left out.
#pragma once
#include "platform/gdi/Types.h"

namespace gdi {

// Raster operations (the high word is the operation index, the low word its encoding).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD NOMIRRORBITMAP = 0x80000000;
constexpr DWORD CAPTUREBLT = 0x40000000;

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
    BYTE BlendOp = AC_SRC_OVER;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0; // AC_SRC_ALPHA: the source has per-pixel, premultiplied alpha
};

// Any ternary raster operation. SRCCOPY copies all four bytes; operations without the source
// combine the brush with the destination and keep its alpha (DSTINVERT, PATINVERT) or write
// alpha 255 (PATCOPY, BLACKNESS, WHITENESS). Overlapping copies within one surface are safe.
BOOL BitBlt(HDC ADest, int X, int Y, int AWidth, int AHeight, HDC ASource, int XSrc, int YSrc, DWORD ARop);
// Nearest-pixel scaling (HALFTONE stretch mode: smooth scaling); negative sizes mirror.
BOOL StretchBlt(HDC ADest, int X, int Y, int AWidth, int AHeight, HDC ASource, int XSrc, int YSrc,
                int ASrcWidth, int ASrcHeight, DWORD ARop);
BOOL PatBlt(HDC DC, int X, int Y, int AWidth, int AHeight, DWORD ARop);
// Source over destination: with AC_SRC_ALPHA the source is premultiplied and every channel is
// scaled by SourceConstantAlpha / 255 before it is laid over; without it the source counts as
// opaque. Negative sizes fail.
BOOL AlphaBlend(HDC ADest, int X, int Y, int AWidth, int AHeight, HDC ASource, int XSrc, int YSrc,
                int ASrcWidth, int ASrcHeight, BLENDFUNCTION ABlend);
// Copies every source pixel whose colour is not ATransparent (RGB compared), written opaque.
BOOL TransparentBlt(HDC ADest, int X, int Y, int AWidth, int AHeight, HDC ASource, int XSrc, int YSrc,
                    int ASrcWidth, int ASrcHeight, UINT ATransparent);

} // namespace gdi
