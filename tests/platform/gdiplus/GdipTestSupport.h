// tests/platform/gdiplus/GdipTestSupport.h
// A white 32-bit DIB section in a memory DC with a graphics object on it, and pixel probes.
#pragma once
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/GdiPlus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace gdip::test {

// Pixels read back as 0xAARRGGBB (premultiplied, as the DIB holds them).
constexpr uint32_t White = 0xFFFFFFFF;
constexpr int Red(uint32_t P) {
    return int((P >> 16) & 0xFF);
}
constexpr int Green(uint32_t P) {
    return int((P >> 8) & 0xFF);
}
constexpr int Blue(uint32_t P) {
    return int(P & 0xFF);
}
constexpr int Alpha(uint32_t P) {
    return int(P >> 24);
}

class TCanvas {
public:
    explicit TCanvas(int AWidth = 64, int AHeight = 64, uint32_t AFill = White)
        : FWidth(AWidth), FHeight(AHeight) {
        gdi::BITMAPINFO Info{};
        Info.bmiHeader.biWidth = AWidth;
        Info.bmiHeader.biHeight = -AHeight;
        Info.bmiHeader.biBitCount = 32;
        FBitmap = gdi::CreateDIBSection(nullptr, &Info, gdi::DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits),
                                        nullptr, 0);
        FDC = gdi::CreateCompatibleDC(nullptr);
        FOld = gdi::SelectObject(FDC, FBitmap);
        Fill(AFill);
    }
    ~TCanvas() {
        FGraphics.reset();
        gdi::SelectObject(FDC, FOld);
        gdi::DeleteDC(FDC);
        gdi::DeleteObject(FBitmap);
    }
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC DC() const { return FDC; }
    HBITMAP Bitmap() const { return FBitmap; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // One graphics per canvas, made on first use with HighQuality smoothing.
    TGPGraphics& G() {
        if (!FGraphics) {
            FGraphics = std::make_unique<TGPGraphics>(FDC);
            FGraphics->SetSmoothingMode(SmoothingModeHighQuality);
        }
        return *FGraphics;
    }

    uint32_t Pixel(int X, int Y) {
        gdi::GdiFlush();
        return FBits[size_t(Y) * size_t(FWidth) + size_t(X)];
    }
    void Fill(uint32_t P) {
        gdi::GdiFlush();
        std::fill(FBits, FBits + size_t(FWidth) * size_t(FHeight), P);
    }
    bool AllWhite() {
        gdi::GdiFlush();
        return std::all_of(FBits, FBits + size_t(FWidth) * size_t(FHeight),
                           [](uint32_t P) { return P == White; });
    }
    // How much darker than white the pixels of a rectangle are, added up in red levels.
    long Ink(int ALeft, int ATop, int ARight, int ABottom) {
        long Sum = 0;
        for (int Y = ATop; Y < ABottom; ++Y)
            for (int X = ALeft; X < ARight; ++X)
                Sum += 255 - Red(Pixel(X, Y));
        return Sum;
    }
    // The box of pixels that are not white; Right/Bottom exclusive; Left > Right when none.
    gdi::RECT InkBox() {
        gdi::RECT Box{FWidth, FHeight, 0, 0};
        for (int Y = 0; Y < FHeight; ++Y)
            for (int X = 0; X < FWidth; ++X)
                if (Pixel(X, Y) != White) {
                    Box.left = std::min<int>(Box.left, X);
                    Box.top = std::min<int>(Box.top, Y);
                    Box.right = std::max<int>(Box.right, X + 1);
                    Box.bottom = std::max<int>(Box.bottom, Y + 1);
                }
        return Box;
    }

private:
    int FWidth, FHeight;
    uint32_t* FBits = nullptr;
    HBITMAP FBitmap = nullptr;
    HDC FDC = nullptr;
    gdi::HGDIOBJ FOld = nullptr;
    std::unique_ptr<TGPGraphics> FGraphics;
};

} // namespace gdip::test
