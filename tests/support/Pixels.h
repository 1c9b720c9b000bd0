// tests/support/Pixels.h
// A 32-bit bitmap to draw on and read back pixel by pixel, shared by every painting test.
#pragma once
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// 0xAARRGGBB of an opaque colour, as a pixel of a 32-bit bitmap reads.
inline uint32_t Opaque(vcl::TColor AColor) {
    const vcl::TColor C = vcl::ColorToRGB(AColor);
    return 0xFF000000u | uint32_t(C & 0xFF) << 16 | uint32_t(C & 0xFF00) | uint32_t((C >> 16) & 0xFF);
}

// A 32-bit bitmap with every pixel set to AFill (memory order B, G, R, A). Reads and writes flush
// the drawing queued on its canvas first.
class TPixels {
public:
    TPixels(int AWidth, int AHeight, uint32_t AFill = 0) {
        FBitmap.SetPixelFormat(vcl::pf32bit);
        FBitmap.SetSize(AWidth, AHeight);
        for (int Y = 0; Y < AHeight; ++Y)
            for (int X = 0; X < AWidth; ++X)
                Row(Y)[X] = AFill;
    }
    vcl::TBitmap* Bitmap() { return &FBitmap; }
    vcl::TCanvas* Canvas() { return FBitmap.GetCanvas(); }
    win::HDC DC() { return FBitmap.GetCanvas()->GetHandle(); }
    int Width() const { return FBitmap.GetWidth(); }
    int Height() const { return FBitmap.GetHeight(); }
    uint32_t At(int X, int Y) {
        gdi::GdiFlush();
        return Row(Y)[X];
    }
    void Set(int X, int Y, uint32_t APixel) {
        gdi::GdiFlush();
        Row(Y)[X] = APixel;
    }
    uint32_t* Row(int Y) { return static_cast<uint32_t*>(FBitmap.ScanLine(Y)); }

    // One character per pixel: ALegend maps pixel values to characters, '?' for any other value.
    std::vector<std::string> Map(const std::map<uint32_t, char>& ALegend) {
        std::vector<std::string> Rows;
        for (int Y = 0; Y < Height(); ++Y) {
            std::string S;
            for (int X = 0; X < Width(); ++X) {
                auto It = ALegend.find(At(X, Y));
                S += It == ALegend.end() ? '?' : It->second;
            }
            Rows.push_back(S);
        }
        return Rows;
    }
    bool SameAs(TPixels& AOther) {
        for (int Y = 0; Y < Height(); ++Y)
            for (int X = 0; X < Width(); ++X)
                if (At(X, Y) != AOther.At(X, Y))
                    return false;
        return true;
    }

private:
    vcl::TBitmap FBitmap;
};

} // namespace testsupport
