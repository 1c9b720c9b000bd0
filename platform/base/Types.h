// platform/base/Types.h: the handle and record types every platform module shares.
// They keep the window system's namespace, win, because that is where callers look for HWND and
// RECT; living here, header-only, lets gdi and gdiplus use them without depending on win.
#pragma once
#include <cstdint>

namespace win {

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using COLORREF = uint32_t; // 0x00BBGGRR
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;
using ATOM = uint16_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are opaque pointers to records owned by the module that made them.
struct HWND__;
struct HDC__;
struct HGDIOBJ__;
struct HINSTANCE__;
struct HCURSOR__;
struct HMENU__;
using HWND = HWND__*;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HGDIOBJ;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HRGN = HGDIOBJ;
using HPALETTE = HGDIOBJ;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HCURSOR = HCURSOR__*;
using HICON = HCURSOR;
using HMENU = HMENU__*;

struct POINT {
    LONG x = 0;
    LONG y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

inline constexpr WORD LOWORD(uintptr_t V) {
    return WORD(V & 0xFFFF);
}
inline constexpr WORD HIWORD(uintptr_t V) {
    return WORD((V >> 16) & 0xFFFF);
}
inline constexpr LONG MAKELONG(WORD Lo, WORD Hi) {
    return LONG(DWORD(Lo) | (DWORD(Hi) << 16));
}
inline constexpr BYTE GetRValue(COLORREF C) {
    return BYTE(C & 0xFF);
}
inline constexpr BYTE GetGValue(COLORREF C) {
    return BYTE((C >> 8) & 0xFF);
}
inline constexpr BYTE GetBValue(COLORREF C) {
    return BYTE((C >> 16) & 0xFF);
}
inline constexpr COLORREF RGB(BYTE R, BYTE G, BYTE B) {
    return COLORREF(R) | (COLORREF(G) << 8) | (COLORREF(B) << 16);
}

} // namespace win
