// platform/gdi/ImageLists.h
// Image lists: equally sized images kept as premultiplied 32-bit pixels, drawn by index. Masked
// and colour-keyed images become transparent where their mask is white or their colour is the key.
#pragma once
#include "platform/gdi/Types.h"

namespace gdi {

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_BLEND = ILD_BLEND50;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;

constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

HIMAGELIST ImageList_Create(int AWidth, int AHeight, UINT AFlags, int AInitial, int AGrow);
BOOL ImageList_Destroy(HIMAGELIST AList);
int ImageList_GetImageCount(HIMAGELIST AList);
BOOL ImageList_GetIconSize(HIMAGELIST AList, int* AWidth, int* AHeight);
// Changes the image size and removes every image.
BOOL ImageList_SetIconSize(HIMAGELIST AList, int AWidth, int AHeight);
COLORREF ImageList_SetBkColor(HIMAGELIST AList, COLORREF AColor);
COLORREF ImageList_GetBkColor(HIMAGELIST AList);

// Adds as many images as fit across ABitmap; returns the index of the first, -1 on failure. The
// bitmaps are copied. A 32-bit image with alpha keeps it (premultiplied); otherwise the mask,
// when the list has ILC_MASK and one is given, makes its white pixels transparent.
int ImageList_Add(HIMAGELIST AList, HBITMAP AImage, HBITMAP AMask);
// Pixels of AKey's colour become transparent.
int ImageList_AddMasked(HIMAGELIST AList, HBITMAP AImage, COLORREF AKey);
BOOL ImageList_Replace(HIMAGELIST AList, int AIndex, HBITMAP AImage, HBITMAP AMask);
// AIndex -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST AList, int AIndex);

// Draws image AIndex with its top-left at (X, Y), AWidth x AHeight of it (0: all). ABackground
// (CLR_DEFAULT: the list's background colour; CLR_NONE: none) fills the transparent pixels
// unless AStyle has ILD_TRANSPARENT. ILD_BLEND25 and ILD_BLEND50 mix the image with
// AForeground (CLR_DEFAULT: the highlight colour) by a quarter or a half. ILD_MASK draws the
// mask: black where the image is opaque, white elsewhere.
BOOL ImageList_DrawEx(HIMAGELIST AList, int AIndex, HDC DC, int X, int Y, int AWidth, int AHeight,
                      COLORREF ABackground, COLORREF AForeground, UINT AStyle);
BOOL ImageList_Draw(HIMAGELIST AList, int AIndex, HDC DC, int X, int Y, UINT AStyle);

} // namespace gdi
