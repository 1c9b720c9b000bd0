// platform/gdi/Bitmaps.h
// Bitmaps. Every colour bitmap is 32-bit premultiplied BGRA, top-down: row 0 starts the memory
// and the stride is positive, whatever the sign of the height asked for. Monochrome bitmaps
// (1 bit per pixel, for masks) are held as black and white 32-bit pixels and report 1 bpp.
#pragma once
#include "platform/gdi/Types.h"

#include <cstdint>

namespace gdi {

class TSurface;

// The most pixels a bitmap may have (about 2^28): a surface is a QImage, whose byte count must fit
// an int. Larger sizes fail to create rather than ask for gigabytes.
constexpr int64_t MaxBitmapPixels = INT32_MAX / 8;

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0; // negative: rows top-down; positive: bottom-up (GetDIBits/SetDIBits)
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr; // DIB sections only
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3] = {};
    void* dshSection = nullptr;
    DWORD dsOffset = 0;
};

// 32 bits per pixel only; the memory is zeroed (transparent black) and owned by the bitmap.
HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* AInfo, UINT AUsage, void** ABits, void* ASection,
                         DWORD AOffset);
// A 32-bit bitmap (zeroed); a zero size gives a 1 x 1 monochrome bitmap, as in GDI.
HBITMAP CreateCompatibleBitmap(HDC DC, int AWidth, int AHeight);
// 1 or 32 bits per pixel. ABits, if given, holds rows top-down, each padded to 16 bits.
HBITMAP CreateBitmap(int AWidth, int AHeight, UINT APlanes, UINT ABitCount, const void* ABits);

// Transfers ALines rows starting at AStart, counted from the bottom row for a bottom-up
// (positive height) request and from the top for a top-down one, in 32 or 24 bits per pixel
// (GetDIBits also 1). With null ABits and biBitCount 0, GetDIBits fills in the header.
// Returns the rows transferred, 0 on failure.
int GetDIBits(HDC DC, HBITMAP ABitmap, UINT AStart, UINT ALines, void* ABits, BITMAPINFO* AInfo, UINT AUsage);
int SetDIBits(HDC DC, HBITMAP ABitmap, UINT AStart, UINT ALines, const void* ABits, const BITMAPINFO* AInfo,
              UINT AUsage);
// Draws a 32- or 24-bit DIB held in memory, stretched like StretchBlt; SRCCOPY only.
int StretchDIBits(HDC DC, int XDest, int YDest, int ADestWidth, int ADestHeight, int XSrc, int YSrc,
                  int ASrcWidth, int ASrcHeight, const void* ABits, const BITMAPINFO* AInfo, UINT AUsage,
                  DWORD ARop);

// The pixels of a bitmap as a drawing surface (null for an invalid handle).
TSurface* GetBitmapSurface(HBITMAP ABitmap);

} // namespace gdi
