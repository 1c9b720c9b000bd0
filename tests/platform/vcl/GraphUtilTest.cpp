// tests/platform/vcl/GraphUtilTest.cpp
// The canvas gradient fill: exact end colours, a steady ramp between, nothing outside.
#include "platform/vcl/GraphUtil.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::Opaque;
using testsupport::TPixels;

// A shift of 0, 8 or 16 picks the low, middle or high colour byte of a 32-bit pixel.
int Channel(uint32_t APixel, int AShift) {
    return int((APixel >> AShift) & 0xFF);
}

TEST(GradientFillCanvas, EndLinesTakeTheirColoursExactlyAndTheRampClimbsSteadily) {
    const struct {
        vcl::TGradientDirection Direction;
        vcl::TRect Rect;
    } Cases[] = {
        {vcl::gdHorizontal, vcl::Rect(2, 3, 12, 7)},
        {vcl::gdVertical, vcl::Rect(2, 3, 6, 20)},
        {vcl::gdHorizontal, vcl::Rect(4, 4, 6, 6)}, // two columns: nothing between the ends
        {vcl::gdVertical, vcl::Rect(4, 4, 6, 5)},   // one row: the start colour
    };
    const vcl::TColor Start = vcl::TColor(0x102030); // B 0x10, G 0x20, R 0x30
    const vcl::TColor End = vcl::TColor(0xF0D0B0);
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "direction " << int(C.Direction) << " rect " << C.Rect.Left << ','
                                        << C.Rect.Top << ',' << C.Rect.Right << ',' << C.Rect.Bottom);
        // The bitmap starts opaque black, so any write outside the rectangle shows up as a change.
        TPixels P(24, 24, 0xFF000000u);
        vcl::GradientFillCanvas(P.Canvas(), Start, End, C.Rect, C.Direction);
        const bool Horizontal = C.Direction == vcl::gdHorizontal;
        const int Span = Horizontal ? C.Rect.Width() : C.Rect.Height();
        for (int Y = 0; Y < 24; ++Y)
            for (int X = 0; X < 24; ++X) {
                const uint32_t Pixel = P.At(X, Y);
                if (!C.Rect.Contains(vcl::Point(X, Y))) {
                    ASSERT_EQ(Pixel, 0xFF000000u) << X << ',' << Y << " outside";
                    continue;
                }
                const int I = Horizontal ? X - C.Rect.Left : Y - C.Rect.Top;
                // I == 0 is tested first, so a one-line span, where Span - 1 is also 0, must show
                // the start colour.
                if (I == 0)
                    ASSERT_EQ(Pixel, Opaque(Start)) << X << ',' << Y;
                else if (I == Span - 1)
                    ASSERT_EQ(Pixel, Opaque(End)) << X << ',' << Y;
                else
                    for (const int Shift : {0, 8, 16}) {
                        const int From = Channel(Opaque(Start), Shift), To = Channel(Opaque(End), Shift);
                        // Example: a channel going from 16 to 240 over Span 10 expects 16 + 224 *
                        // 3 / 9 = 90.67 at I 3. Only 90 or 91 lie within the tolerance of 1, so
                        // rounding and truncation both pass.
                        const double Expected = From + double(To - From) * I / (Span - 1);
                        ASSERT_LE(std::abs(Channel(Pixel, Shift) - Expected), 1.0) << X << ',' << Y;
                    }
            }
    }
}

// One rectangle has zero width (5 to 5) and the other has right and bottom below left and top.
// Neither may touch a pixel.
TEST(GradientFillCanvas, AnEmptyRectangleDrawsNothing) {
    TPixels P(8, 8, 0xFF000000u);
    vcl::GradientFillCanvas(P.Canvas(), vcl::clRed, vcl::clBlue, vcl::Rect(5, 5, 5, 8), vcl::gdHorizontal);
    vcl::GradientFillCanvas(P.Canvas(), vcl::clRed, vcl::clBlue, vcl::Rect(5, 5, 2, 2), vcl::gdVertical);
    for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 8; ++X)
            EXPECT_EQ(P.At(X, Y), 0xFF000000u);
}

} // namespace
