// platform/gdi/Fonts.h
// Logical fonts, resolved through Qt's font database. A negative lfHeight is the em size in
// pixels, a positive one the cell height (ascent + descent). Metrics come from the face's OS/2
// table (winAscent and winDescent scaled to the em and rounded), not from Qt's rounded metrics,
// so text boxes have the heights the libraries were laid out with.
#pragma once
#include "platform/gdi/Types.h"

class QFont;
class QGlyphRun;
class QPainter;
class QPointF;
class QRawFont;

namespace gdi {

constexpr int LF_FACESIZE = 32;

// The largest em in pixels a font is made at (a larger lfHeight gives this size): one glyph of
// it already fills the largest bitmap there can be.
constexpr int MaxFontEm = 16384;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;

constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;

constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// tmPitchAndFamily bits (note: TMPF_FIXED_PITCH set means a variable-pitch font).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0; // tenths of a degree, counter-clockwise; TextOut and ExtTextOut rotate
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = DEFAULT_PITCH;
    char lfFaceName[LF_FACESIZE] = {}; // UTF-8, NUL-terminated
};

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    char16_t tmFirstChar = 0;
    char16_t tmLastChar = 0;
    char16_t tmDefaultChar = 0;
    char16_t tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

// The face name picks a family: "Arial" is drawn with Liberation Sans (same metrics), "Times New
// Roman" with Liberation Serif, "Courier New" with Liberation Mono, the dialog aliases and an
// empty name with Tahoma; other names take the font database's best match.
HFONT CreateFontIndirect(const LOGFONT* ALogFont);
HFONT CreateFont(int AHeight, int AWidth, int AEscapement, int AOrientation, int AWeight, DWORD AItalic,
                 DWORD AUnderline, DWORD AStrikeOut, DWORD ACharSet, DWORD AOutPrecision,
                 DWORD AClipPrecision, DWORD AQuality, DWORD APitchAndFamily, const char* AFaceName);

// Metrics of the DC's selected font.
BOOL GetTextMetrics(HDC DC, TEXTMETRIC* AMetrics);
// Copies the selected font's face name (as the caller asked for it); returns the bytes copied
// without the NUL, or the size needed with a null buffer.
int GetTextFace(HDC DC, int ASize, char* AName);

// The family Qt actually draws a face name with, after the substitutions above.
const char* ResolveFaceName(const char* AFaceName);
// The Qt font an HFONT draws with (pixel size = em), for the drawing modules above gdi.
bool GetFontQFont(HFONT AFont, QFont& AResult);

// Some packaged bold faces carry their regular face's outlines under bold metrics (the font
// folder's Tahoma bold does). Their glyphs are drawn again shifted right by this many pixels, as
// GDI emboldens a face that has no bold, so the text keeps the face's own advances; 0 for every
// face with outlines of its own.
int SyntheticBoldOverstrike(const QRawFont& AFont);
// Draws ARun at AOrigin with the painter's pen, overstruck as above.
void DrawGlyphRunWeighted(QPainter& P, const QPointF& AOrigin, const QGlyphRun& ARun);

} // namespace gdi
