// tests/platform/gdi/ImageListTests.cpp
#include "GdiTestSupport.h"

using namespace gdi;
using namespace gdi::test;

namespace {

// Written as 0xAARRGGBB, the order Pixel returns, so they compare directly.
constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Magenta = 0xFFFF00FF;
constexpr uint32_t Green = 0xFF00C000;

// Two 2 x 2 images side by side: the first green with a magenta top-left pixel, the second
// half-transparent red (premultiplied).
class StripFixture {
public:
    // The 4 x 2 strip holds image 0 in columns 0-1 and image 1 in columns 2-3.
    StripFixture() : Strip(4, 2, 0) {
        for (int Y = 0; Y < 2; ++Y)
            for (int X = 0; X < 2; ++X) {
                Strip.SetPixelRaw(X, Y, X == 0 && Y == 0 ? Magenta : Green);
                // 0x80800000 is alpha 0x80 with red 0x80, roughly full red premultiplied by one
                // half.
                Strip.SetPixelRaw(X + 2, Y, 0x80800000);
            }
    }
    TBitmapDC Strip;
};

TEST(ImageLists, ColourKeyMakesPixelsTransparent) {
    StripFixture F;
    // An image width of 2 splits the 4-wide strip into two images.
    HIMAGELIST List = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 4, 4);
    ASSERT_NE(List, nullptr);
    // The result is the index of the first image added; magenta pixels become transparent.
    EXPECT_EQ(ImageList_AddMasked(List, F.Strip.Bitmap(), RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(List), 2);
    TBitmapDC Target(6, 4, White);
    ASSERT_TRUE(ImageList_Draw(List, 0, Target.DC(), 1, 1, ILD_TRANSPARENT));
    EXPECT_EQ(Target.Pixel(1, 1), White) << "key colour";
    EXPECT_EQ(Target.Pixel(2, 1), Green);
    EXPECT_EQ(Target.Pixel(2, 2), Green);
    // Drawn at (1, 1), the image covers (1..2, 1..2); the key pixel stays white, leaving 3 inked
    // pixels.
    EXPECT_EQ(Target.CountNot(White, RECT{0, 0, 6, 4}), 3);
    EXPECT_TRUE(ImageList_Destroy(List));
    // A destroyed list reports no images and refuses to draw.
    EXPECT_EQ(ImageList_GetImageCount(List), 0);
    EXPECT_FALSE(ImageList_Draw(List, 0, Target.DC(), 0, 0, ILD_NORMAL));
}

TEST(ImageLists, ThirtyTwoBitImagesKeepTheirAlpha) {
    StripFixture F;
    HIMAGELIST List = ImageList_Create(2, 2, ILC_COLOR32, 4, 4);
    EXPECT_EQ(ImageList_Add(List, F.Strip.Bitmap(), nullptr), 0);
    TBitmapDC Target(2, 2, White);
    // Over white, red is 0x80 + 255 × 127/255 = 255, and green and blue are 255 × 127/255 = 127;
    // the result is opaque.
    ASSERT_TRUE(ImageList_Draw(List, 1, Target.DC(), 0, 0, ILD_NORMAL));
    // Half red over white.
    const uint32_t P = Target.Pixel(1, 1);
    EXPECT_NEAR(int((P >> 16) & 0xFF), 255, 1);
    EXPECT_NEAR(int((P >> 8) & 0xFF), 127, 1);
    EXPECT_NEAR(int(P & 0xFF), 127, 1);
    EXPECT_EQ(P >> 24, 0xFFu);
    // A 24-bit list ignores alpha: the same image is opaque.
    HIMAGELIST Opaque = ImageList_Create(2, 2, ILC_COLOR24, 4, 4);
    ImageList_Add(Opaque, F.Strip.Bitmap(), nullptr);
    ImageList_Draw(Opaque, 1, Target.DC(), 0, 0, ILD_NORMAL);
    // The 24-bit list keeps the stored red 0x80 and discards alpha, so the pixel becomes
    // 0xFF800000.
    EXPECT_EQ(Target.Pixel(0, 0), 0xFF800000u);
    ImageList_Destroy(List);
    ImageList_Destroy(Opaque);
}

TEST(ImageLists, MaskBitmapBackgroundAndBlending) {
    StripFixture F;
    // Each 1-bit row is padded to 16 bits, so four bytes cover two rows of four pixels; 0x80 sets
    // the leftmost bit of row 0.
    const uint8_t MaskBits[4] = {0x80, 0x00, 0x00, 0x00}; // rows of 16 bits: only the top-left pixel white
    HBITMAP Mask = CreateBitmap(4, 2, 1, 1, MaskBits);
    HIMAGELIST List = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_Add(List, F.Strip.Bitmap(), Mask), 0);
    EXPECT_EQ(ImageList_GetImageCount(List), 2);

    TBitmapDC Target(2, 2, White);
    // Where the mask bit is set, the blue background replaces the image pixel.
    ImageList_DrawEx(List, 0, Target.DC(), 0, 0, 0, 0, RGB(0, 0, 255), CLR_NONE, ILD_NORMAL);
    EXPECT_EQ(Target.Pixel(0, 0), 0xFF0000FFu) << "background where the mask is white";
    EXPECT_EQ(Target.Pixel(1, 0), Green);

    Target.Fill(White);
    // With no background the masked pixel keeps the destination; elsewhere green 0xC0 halves to
    // 0x60 and blue 0xFF halves to 0x7F, giving 0xFF00607F.
    ImageList_DrawEx(List, 0, Target.DC(), 0, 0, 0, 0, CLR_NONE, RGB(0, 0, 255), ILD_BLEND50);
    EXPECT_EQ(Target.Pixel(0, 0), White);
    EXPECT_EQ(Target.Pixel(1, 1), 0xFF00607Fu);

    Target.Fill(0xFF808080);
    // Width 1 and height 2 draw only the first column; ILD_MASK paints set mask bits white and
    // clear ones black.
    ImageList_DrawEx(List, 0, Target.DC(), 0, 0, 1, 2, CLR_NONE, CLR_NONE, ILD_MASK);
    EXPECT_EQ(Target.Pixel(0, 0), White);
    EXPECT_EQ(Target.Pixel(0, 1), 0xFF000000u);
    EXPECT_EQ(Target.Pixel(1, 1), 0xFF808080u) << "only the first column was asked for";

    // A mask narrower than the strip masks nothing past its edge.
    HBITMAP Narrow = CreateBitmap(2, 2, 1, 1, MaskBits);
    HIMAGELIST Short = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_Add(Short, F.Strip.Bitmap(), Narrow), 0);
    ImageList_Draw(Short, 1, Target.DC(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(Target.Pixel(0, 0), 0xFF800000u);
    ImageList_Destroy(Short);
    DeleteObject(Narrow);

    // Removing index 0 leaves one image; -1 removes all, and removing from an empty list fails.
    EXPECT_TRUE(ImageList_Remove(List, 0));
    EXPECT_EQ(ImageList_GetImageCount(List), 1);
    EXPECT_TRUE(ImageList_Remove(List, -1));
    EXPECT_EQ(ImageList_GetImageCount(List), 0);
    EXPECT_FALSE(ImageList_Remove(List, 0));
    ImageList_Destroy(List);
    DeleteObject(Mask);
}

} // namespace
