// Bitmaps to draw on, pixel probes and golden pictures for the style tests.
#pragma once
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace styletest {

// 0xAARRGGBB of an opaque colour.
inline uint32_t Opaque(vcl::TColor AColor) {
    const vcl::TColor C = vcl::ColorToRGB(AColor);
    return 0xFF000000u | uint32_t(C & 0xFF) << 16 | uint32_t(C & 0xFF00) | uint32_t((C >> 16) & 0xFF);
}

// A 32-bit bitmap with every pixel set to AFill (memory order B, G, R, A).
class TPixels {
public:
    TPixels(int AWidth, int AHeight, uint32_t AFill = 0) {
        FBitmap.SetPixelFormat(vcl::pf32bit);
        FBitmap.SetSize(AWidth, AHeight);
        for (int Y = 0; Y < AHeight; ++Y)
            for (int X = 0; X < AWidth; ++X)
                Row(Y)[X] = AFill;
    }
    vcl::TBitmap& Bitmap() { return FBitmap; }
    vcl::TCanvas* Canvas() { return FBitmap.GetCanvas(); }
    win::HDC DC() { return FBitmap.GetCanvas()->GetHandle(); }
    int Width() const { return FBitmap.GetWidth(); }
    int Height() const { return FBitmap.GetHeight(); }
    uint32_t At(int X, int Y) {
        gdi::GdiFlush();
        return Row(Y)[X];
    }
    uint32_t* Row(int Y) { return static_cast<uint32_t*>(FBitmap.ScanLine(Y)); }

private:
    vcl::TBitmap FBitmap;
};

inline std::string GoldenPath(const std::string& AName) {
    return std::string(VCL_TEST_DIR) + "/../../golden/" + AName;
}

// Compares the pixels with tests/golden/<AName>; every channel within ATolerance. With
// UPDATE_GOLDEN=1 in the environment the golden picture is written instead. On a mismatch the
// picture and a difference map are written next to the test binary.
inline ::testing::AssertionResult MatchesGolden(TPixels& APixels, const std::string& AName, int ATolerance) {
    gdi::GdiFlush();
    QImage Actual(APixels.Width(), APixels.Height(), QImage::Format_ARGB32_Premultiplied);
    for (int Y = 0; Y < APixels.Height(); ++Y)
        for (int X = 0; X < APixels.Width(); ++X)
            Actual.setPixel(X, Y, APixels.At(X, Y));
    const std::string Path = GoldenPath(AName);
    if (const char* Update = std::getenv("UPDATE_GOLDEN"); Update && std::string(Update) == "1") {
        Actual.convertToFormat(QImage::Format_ARGB32).save(QString::fromStdString(Path), "PNG");
        return ::testing::AssertionSuccess();
    }
    QImage Expected;
    if (!Expected.load(QString::fromStdString(Path)))
        return ::testing::AssertionFailure() << Path << " is missing; run with UPDATE_GOLDEN=1 to make it";
    Expected = Expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (Expected.size() != Actual.size())
        return ::testing::AssertionFailure() << AName << ": size differs";
    QImage Diff(Actual.size(), QImage::Format_ARGB32);
    Diff.fill(0xFFFFFFFF);
    int Bad = 0;
    for (int Y = 0; Y < Actual.height(); ++Y)
        for (int X = 0; X < Actual.width(); ++X) {
            const uint32_t A = Actual.pixel(X, Y), E = Expected.pixel(X, Y);
            for (int Shift = 0; Shift < 32; Shift += 8)
                if (std::abs(int((A >> Shift) & 0xFF) - int((E >> Shift) & 0xFF)) > ATolerance) {
                    ++Bad;
                    Diff.setPixel(X, Y, 0xFFFF0000);
                    break;
                }
        }
    if (Bad == 0)
        return ::testing::AssertionSuccess();
    Actual.convertToFormat(QImage::Format_ARGB32).save(QString::fromStdString("actual-" + AName), "PNG");
    Diff.save(QString::fromStdString("diff-" + AName), "PNG");
    return ::testing::AssertionFailure() << AName << ": " << Bad << " pixels differ (actual-" << AName
                                         << " and diff-" << AName << " written)";
}

} // namespace styletest
