// tests/platform/gdi/GdiTestSupport.h
// A memory DC on a 32-bit DIB section, with pixel probes for the gdi tests.
#pragma once
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace gdi::test {

// 0xAARRGGBB as the pixel sits in memory (B, G, R, A bytes).
constexpr uint32_t Opaque(COLORREF C) {
    // RGB(10, 20, 30) becomes 0xFF0A141E: alpha forced to 0xFF, red in bits 16-23, blue in the low
    // byte.
    return 0xFF000000u | (uint32_t(GetRValue(C)) << 16) | (uint32_t(GetGValue(C)) << 8) | GetBValue(C);
}

// Owns a DIB section selected into a memory DC; copying is deleted because the destructor frees
// both handles.
class TBitmapDC {
public:
    TBitmapDC(int AWidth, int AHeight, uint32_t AFill = 0) : FWidth(AWidth), FHeight(AHeight) {
        BITMAPINFO Info{};
        Info.bmiHeader.biWidth = AWidth;
        // A negative height makes the DIB top-down, so row 0 is the top line and Y * width + X
        // addresses pixel (X, Y).
        Info.bmiHeader.biHeight = -AHeight;
        Info.bmiHeader.biBitCount = 32;
        // FBits receives the section's pixel memory, which every probe below reads or writes
        // directly.
        FBitmap =
            CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
        FDC = CreateCompatibleDC(nullptr);
        // The previous bitmap is kept so the destructor can select it back before deleting
        // FBitmap, since a GDI object should not be deleted while it is selected.
        FOld = SelectObject(FDC, FBitmap);
        Fill(AFill);
    }
    ~TBitmapDC() {
        SelectObject(FDC, FOld);
        DeleteDC(FDC);
        DeleteObject(FBitmap);
    }
    TBitmapDC(const TBitmapDC&) = delete;
    TBitmapDC& operator=(const TBitmapDC&) = delete;

    HDC DC() const { return FDC; }
    HBITMAP Bitmap() const { return FBitmap; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    uint32_t* Bits() {
        // Flushes pending drawing before each access, so reads see finished output and raw writes
        // are not overtaken by queued drawing.
        GdiFlush();
        return FBits;
    }
    // No bounds check: X and Y must lie inside the bitmap.
    uint32_t Pixel(int X, int Y) { return Bits()[size_t(Y) * size_t(FWidth) + size_t(X)]; }
    void SetPixelRaw(int X, int Y, uint32_t P) { Bits()[size_t(Y) * size_t(FWidth) + size_t(X)] = P; }
    void Fill(uint32_t P) {
        uint32_t* B = Bits();
        for (size_t I = 0; I < size_t(FWidth) * size_t(FHeight); ++I)
            B[I] = P;
    }
    std::vector<uint32_t> Snapshot() {
        uint32_t* B = Bits();
        return std::vector<uint32_t>(B, B + size_t(FWidth) * size_t(FHeight));
    }

    // Bounding box of the pixels that differ from ABackground; empty (all zero) when none.
    RECT InkBox(uint32_t ABackground) {
        // Starts inverted so the first differing pixel sets all four sides; right and bottom are
        // exclusive, which is why X + 1 and Y + 1 are used.
        RECT Box{FWidth, FHeight, -1, -1};
        bool Any = false;
        for (int Y = 0; Y < FHeight; ++Y)
            for (int X = 0; X < FWidth; ++X)
                if (Pixel(X, Y) != ABackground) {
                    Any = true;
                    Box.left = std::min<LONG>(Box.left, X);
                    Box.top = std::min<LONG>(Box.top, Y);
                    Box.right = std::max<LONG>(Box.right, X + 1);
                    Box.bottom = std::max<LONG>(Box.bottom, Y + 1);
                }
        // A single differing pixel at (3, 2) gives {3, 2, 4, 3}.
        return Any ? Box : RECT{};
    }
    // The area is clamped to the bitmap and its right and bottom are exclusive; a reversed area
    // counts 0.
    int CountNot(uint32_t ABackground, RECT AArea) {
        int N = 0;
        for (int Y = std::max<LONG>(AArea.top, 0); Y < std::min<LONG>(AArea.bottom, FHeight); ++Y)
            for (int X = std::max<LONG>(AArea.left, 0); X < std::min<LONG>(AArea.right, FWidth); ++X)
                N += Pixel(X, Y) != ABackground;
        return N;
    }

private:
    int FWidth, FHeight;
    uint32_t* FBits = nullptr;
    HBITMAP FBitmap = nullptr;
    HDC FDC = nullptr;
    HGDIOBJ FOld = nullptr;
};

// A font selected into a DC for the lifetime of the object.
class TSelectedFont {
public:
    // The DC must outlive this object, because the destructor selects the old font back into it.
    TSelectedFont(HDC DC, const char* AFace, int AHeight, int AWeight = FW_NORMAL) : FDC(DC) {
        LOGFONT L;
        L.lfHeight = AHeight;
        L.lfWeight = AWeight;
        // The face is truncated to fit LF_FACESIZE and always terminated.
        std::snprintf(L.lfFaceName, LF_FACESIZE, "%s", AFace);
        FFont = CreateFontIndirect(&L);
        FOld = SelectObject(DC, FFont);
    }
    ~TSelectedFont() {
        // Reselects the previous font before deleting, so the font is never deleted while
        // selected.
        SelectObject(FDC, FOld);
        DeleteObject(FFont);
    }
    TSelectedFont(const TSelectedFont&) = delete;
    TSelectedFont& operator=(const TSelectedFont&) = delete;
    HFONT Font() const { return FFont; }

private:
    HDC FDC;
    HFONT FFont = nullptr;
    HGDIOBJ FOld = nullptr;
};

} // namespace gdi::test
