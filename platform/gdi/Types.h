// platform/gdi/Types.h
// The shared handle and record types as the gdi namespace sees them, so callers can write
// gdi::HDC, gdi::RECT beside the gdi calls.
#pragma once
#include "platform/base/Types.h"

namespace gdi {

using win::BOOL;
using win::BYTE;
using win::COLORREF;
using win::DWORD;
using win::FALSE;
using win::GetBValue;
using win::GetGValue;
using win::GetRValue;
using win::HBITMAP;
using win::HBRUSH;
using win::HDC;
using win::HFONT;
using win::HGDIOBJ;
using win::HPALETTE;
using win::HPEN;
using win::HRGN;
using win::LONG;
using win::POINT;
using win::RECT;
using win::RGB;
using win::SIZE;
using win::TRUE;
using win::UINT;
using win::WORD;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

} // namespace gdi
