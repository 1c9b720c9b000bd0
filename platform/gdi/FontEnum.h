// platform/gdi/FontEnum.h
// Font enumeration of a device: the screen lists the families of Qt's font database (or a table a
// test puts in its place); a device DC made by CreateFontDeviceDC (a printer) lists its own table.
#pragma once
#include "platform/gdi/Fonts.h"

#include <memory>
#include <string>
#include <vector>

namespace gdi {

using win::LPARAM;

constexpr DWORD RASTER_FONTTYPE = 1;
constexpr DWORD DEVICE_FONTTYPE = 2;
constexpr DWORD TRUETYPE_FONTTYPE = 4;

constexpr BYTE OEM_CHARSET = 255;

// Called once per enumerated font; returning 0 stops the enumeration.
using FONTENUMPROC = int (*)(const LOGFONT* ALogFont, const TEXTMETRIC* AMetrics, DWORD AFontType,
                             LPARAM AParam);

// Without a family: one call per family (its first style). With a family (case ignored): one call
// per style, and for a raster family one per strike (lfHeight = the cell, tmInternalLeading = cell
// minus em). Returns the callback's last answer, 1 when it was never called.
int EnumFontFamilies(HDC DC, const char* AFamily, FONTENUMPROC AProc, LPARAM AParam);

// One family of a font table. Strikes are the sizes a raster family exists in.
struct TFontStrike {
    int Cell = 0;            // cell height in pixels
    int InternalLeading = 0; // cell minus em
};

struct TFontFamilyInfo {
    std::string Name;
    BYTE CharSet = ANSI_CHARSET;
    BYTE Pitch = VARIABLE_PITCH; // FIXED_PITCH or VARIABLE_PITCH
    DWORD FontType = TRUETYPE_FONTTYPE;
    std::vector<TFontStrike> Strikes;
    std::vector<std::string> Styles; // "Regular" when empty
};

using TFontTable = std::vector<TFontFamilyInfo>;

// The screen's families as Qt's database has them, one per family: TrueType when a member has a
// glyf or CFF table, raster when no member is scalable, else type 0; fixed pitch when every member
// is; a symbol charset for a symbol-only cmap, ANSI when U+0020-007E and U+00A0-00FF are covered,
// else the default charset. Read from the database on first use.
const TFontTable& ScreenFontTable();

// Tests put a table of their own in place of the screen's fonts; Reset brings the database's back.
// Either change tells every top-level window (WM_FONTCHANGE) through the handler below.
void SetScreenFontTable(TFontTable ATable);
void ResetScreenFontTable();

// Installed by the window system, which sits above this module, to broadcast font changes.
using TFontChangeHandler = void (*)();
void SetFontChangeHandler(TFontChangeHandler AHandler);

// The screen's LOGPIXELSX/LOGPIXELSY (96 until set; values below 1 are ignored).
void SetScreenLogPixels(int ADpi);
int GetScreenLogPixels();

// A memory DC standing for another device (a printer): EnumFontFamilies lists ATable and
// GetDeviceCaps(LOGPIXELSX/Y) answers ADpi. Freed by DeleteDC.
HDC CreateFontDeviceDC(TFontTable ATable, int ADpi);

} // namespace gdi
