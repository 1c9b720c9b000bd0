// tests/platform/vcl/ImageCollectionTest.cpp
// Image collections: where an item lands in the asked rectangle, that it is laid premultiplied
// over what the canvas holds, that its scaling is smooth, and that a bad index draws nothing.
#include "platform/vcl/ImageCollection.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using TBgra = std::array<int, 4>;

// Left half opaque blue, right half green at alpha 128 (straight).
std::unique_ptr<vcl::TPngImage> BlueAndHalfGreen(int AWidth, int AHeight) {
    // Colour bytes come 3 per pixel in blue, green, red order, and alpha has its own scanline.
    // With width 20, columns 0 to 9 are blue and 10 to 19 green.
    auto Png = std::make_unique<vcl::TPngImage>(vcl::COLOR_RGBALPHA, 8, AWidth, AHeight);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X) {
            const bool Left = X < AWidth / 2;
            uint8_t* P = Png->Scanline(Y) + X * 3;
            P[0] = Left ? 255 : 0;
            P[1] = Left ? 0 : 255;
            P[2] = 0;
            Png->AlphaScanline(Y)[X] = Left ? 255 : 128;
        }
    return Png;
}

// A 32-bit bitmap filled with opaque red.
std::unique_ptr<vcl::TBitmap> RedCanvas(int AWidth, int AHeight) {
    auto Bitmap = std::make_unique<vcl::TBitmap>();
    Bitmap->SetPixelFormat(vcl::pf32bit);
    Bitmap->SetSize(AWidth, AHeight);
    for (int Y = 0; Y < AHeight; ++Y) {
        auto* Row = static_cast<uint8_t*>(Bitmap->ScanLine(Y));
        for (int X = 0; X < AWidth; ++X) {
            // The bytes of each pixel are blue, green, red and alpha, the order At reads back.
            Row[X * 4 + 0] = 0;
            Row[X * 4 + 1] = 0;
            Row[X * 4 + 2] = 255;
            Row[X * 4 + 3] = 255;
        }
    }
    return Bitmap;
}

TBgra At(vcl::TBitmap* ABitmap, int X, int Y) {
    const auto* P = static_cast<const uint8_t*>(ABitmap->ScanLine(Y)) + X * 4;
    return {P[0], P[1], P[2], P[3]};
}

// Each channel may differ by 2 to allow for rounding in blending and scaling.
void ExpectNear(const TBgra& A, const TBgra& E) {
    for (size_t C = 0; C < 4; ++C)
        EXPECT_NEAR(A[C], E[C], 2) << "channel " << C;
}

const TBgra Red{0, 0, 255, 255};
const TBgra Blue{255, 0, 0, 255};
// Green 255 at alpha 128 over red gives green 255 × 128 / 255 ≈ 128 and red 255 × 127 / 255 = 127.
const TBgra GreenOverRed{0, 128, 127, 255};

struct PlaceCase {
    const char* Name;
    vcl::TRect Rect;
    bool Proportional;
    int X, Y;
    TBgra Expected;
};

// Rect(10, 5, 30, 15) is exactly 20 x 10, so the item covers x 10 to 29 and y 5 to 14. (29, 14) is
// its last right-half pixel, and (9, 5) is the column just left of it.
TEST(ImageCollection, ItemsLandFittedOrStretchedAndLayOverTheCanvas) {
    // A 20 x 10 item into 40 x 40 cells: fitted it takes rows 10..29, stretched all of it.
    const PlaceCase Cases[] = {
        {"fitted, above", vcl::Rect(0, 0, 40, 40), true, 5, 9, Red},
        {"fitted, left half", vcl::Rect(0, 0, 40, 40), true, 5, 10, Blue},
        {"fitted, right half", vcl::Rect(0, 0, 40, 40), true, 35, 29, GreenOverRed},
        {"fitted, below", vcl::Rect(0, 0, 40, 40), true, 35, 30, Red},
        {"stretched, top", vcl::Rect(0, 0, 40, 40), false, 5, 0, Blue},
        {"stretched, bottom right", vcl::Rect(0, 0, 40, 40), false, 39, 39, GreenOverRed},
        {"at its own size, offset", vcl::Rect(10, 5, 30, 15), true, 29, 14, GreenOverRed},
        {"at its own size, outside", vcl::Rect(10, 5, 30, 15), true, 9, 5, Red},
    };
    vcl::TImageCollection Images(nullptr);
    Images.Add("Pair", BlueAndHalfGreen(20, 10).get());
    for (const PlaceCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A fresh red canvas for each case, so pixels outside the item must stay red.
        auto Canvas = RedCanvas(40, 40);
        Images.Draw(Canvas->GetCanvas(), C.Rect, 0, C.Proportional);
        ExpectNear(At(Canvas.get(), C.X, C.Y), C.Expected);
    }
}

TEST(ImageCollection, ScalingIsSmooth) {
    // Doubled, the column where blue meets green blends the two instead of copying one.
    vcl::TImageCollection Images(nullptr);
    // Enlarged ten times, blue fills columns 0 to 19 and green 20 to 39, so column 19 borders the
    // seam.
    Images.Add("Pair", BlueAndHalfGreen(4, 4).get());
    auto Canvas = RedCanvas(40, 40);
    Images.Draw(Canvas->GetCanvas(), vcl::Rect(0, 0, 40, 40), 0, false);
    const TBgra Edge = At(Canvas.get(), 19, 20);
    EXPECT_GT(Edge[0], 10);
    EXPECT_LT(Edge[0], 245);
    EXPECT_GT(Edge[1], 10);
}

TEST(ImageCollection, ABadIndexDrawsNothingAndNamesAreFoundWithoutCase) {
    vcl::TImageCollection Images(nullptr);
    Images.Add("First", BlueAndHalfGreen(4, 4).get());
    Images.Add("Second", BlueAndHalfGreen(4, 4).get());
    // -1 lies below the range, 2 is one past the last of two items, and 100 is far beyond.
    for (int Index : {-1, 2, 100}) {
        SCOPED_TRACE(testing::Message() << "index " << Index);
        EXPECT_FALSE(Images.IsIndexAvailable(Index));
        auto Canvas = RedCanvas(8, 8);
        Images.Draw(Canvas->GetCanvas(), vcl::Rect(0, 0, 8, 8), Index, false);
        for (int Y = 0; Y < 8; ++Y)
            for (int X = 0; X < 8; ++X)
                ASSERT_EQ(At(Canvas.get(), X, Y), Red);
    }
    // The lower-case "second" finds "Second", while an unknown name gives -1.
    EXPECT_EQ(Images.GetIndexByName("second"), 1);
    EXPECT_EQ(Images.GetIndexByName("third"), -1);
    // Deleting the first item moves "Second" to index 0.
    Images.Delete(0);
    EXPECT_EQ(Images.Count(), 1);
    EXPECT_EQ(Images.GetNameOf(0), "Second");
}

} // namespace
