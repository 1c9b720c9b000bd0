// platform/gdi/Text.h
// Text output and measuring with the DC's font, text colour and background mode. Strings are
// UTF-8 and counts are bytes (-1: up to the NUL). Glyphs sit at whole pixels and advance by the
// face's hinted advances (no kerning, no ligatures), as GDI lays text out.
#pragma once
#include "platform/gdi/Types.h"

namespace gdi {

// The widest a line of text is laid out: no screen is wider. A longer line measures about this
// much and shows its start; the rest is neither shaped nor drawn, so a caption of a million
// characters costs what a screen of it costs.
constexpr int MaxLineExtent = 1 << 15;

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004; // with DT_SINGLELINE only
constexpr UINT DT_BOTTOM = 0x00000008;  // with DT_SINGLELINE only
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_RTLREADING = 256;

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
constexpr UINT ETO_RTLREADING = 0x0080;

struct DRAWTEXTPARAMS {
    UINT cbSize = sizeof(DRAWTEXTPARAMS);
    int iTabLength = 8; // in average character widths
    int iLeftMargin = 0;
    int iRightMargin = 0;
    UINT uiLengthDrawn = 0; // bytes processed, set on return
};

// Formats text in ARect and returns its height (with DT_VCENTER or DT_BOTTOM: the offset from
// ARect->top to the bottom of the text); 0 on failure. DT_CALCRECT only measures: ARect's
// right and bottom are set to fit the text (its width grows for words longer than a line).
// Without DT_NOPREFIX, "&x" underlines x and "&&" draws "&". DT_END_ELLIPSIS cuts lines that do
// not fit to the longest prefix followed by "..."; with DT_MODIFYSTRING the cut text is written
// back into AText, which must then have room for ACount + 4 bytes. DT_WORDBREAK breaks at blanks;
// a word longer than the line stays whole and is clipped unless DT_NOCLIP.
int DrawText(HDC DC, const char* AText, int ACount, RECT* ARect, UINT AFormat);
int DrawText(HDC DC, char* AText, int ACount, RECT* ARect, UINT AFormat);
int DrawTextEx(HDC DC, char* AText, int ACount, RECT* ARect, UINT AFormat, DRAWTEXTPARAMS* AParams);

UINT SetTextAlign(HDC DC, UINT AAlign);
UINT GetTextAlign(HDC DC);

// (X, Y) is placed by the DC's text alignment (TA_TOP | TA_LEFT: the top-left of the text cell).
BOOL TextOut(HDC DC, int X, int Y, const char* AText, int ACount);
// ETO_OPAQUE fills ARect with the background colour first; ETO_CLIPPED clips to ARect. ADx, when
// given, holds the advance of each byte (a character advances by the sum over its bytes).
BOOL ExtTextOut(HDC DC, int X, int Y, UINT AOptions, const RECT* ARect, const char* AText, int ACount,
                const int* ADx);
// Tabs move to the stops in ATabs (pixels from ATabOrigin); with one stop, every multiple of it;
// with none, every 8 average character widths. Returns MAKELONG(width, height) of the text.
LONG TabbedTextOut(HDC DC, int X, int Y, const char* AText, int ACount, int ATabCount, const int* ATabs,
                   int ATabOrigin);
DWORD GetTabbedTextExtent(HDC DC, const char* AText, int ACount, int ATabCount, const int* ATabs);

BOOL GetTextExtentPoint32(HDC DC, const char* AText, int ACount, SIZE* ASize);
// AFit: how many bytes fit in AMaxExtent (whole characters); ADx[i]: the extent up to the end
// of the character byte i belongs to. Either may be null.
BOOL GetTextExtentExPoint(HDC DC, const char* AText, int ACount, int AMaxExtent, int* AFit, int* ADx,
                          SIZE* ASize);

} // namespace gdi
