// tests/platform/gdiplus/BitmapsTest.cpp
#include "GdipTestSupport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <climits>
#include <cstring>
#include <vector>

namespace gdip::test {
namespace {

// The pixels of a whole lock, row by row.
std::vector<uint32_t> LockAll(TGPBitmap& ABitmap, PixelFormat AFormat) {
    // Locks the whole bitmap (null rectangle) in AFormat. It expects a packed top-down buffer
    // whose stride equals Width * 4, and copies Width pixels from each row.
    TBitmapData Data;
    EXPECT_EQ(ABitmap.LockBits(nullptr, ImageLockModeRead, AFormat, &Data), Ok);
    std::vector<uint32_t> Pixels;
    for (UINT Y = 0; Y < Data.Height; ++Y) {
        const auto* Row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(Data.Scan0) + Y * Data.Stride);
        Pixels.insert(Pixels.end(), Row, Row + Data.Width);
    }
    EXPECT_EQ(Data.Stride, INT(Data.Width * 4));
    // The unlock is needed before the bitmap can be locked again or drawn.
    EXPECT_EQ(ABitmap.UnlockBits(&Data), Ok);
    return Pixels;
}

TEST(GdipBitmaps, FromAGdiBitmapIgnoresTheFourthByte) {
    TCanvas Source(2, 1);
    // Finishes pending GDI work before the section's bits are written directly.
    gdi::GdiFlush();
    // Straight from memory: bytes B, G, R and a fourth byte that is not an alpha.
    auto* Bits = static_cast<uint32_t*>(nullptr);
    gdi::DIBSECTION Section;
    // GetObject on the section fills DIBSECTION, whose dsBm.bmBits points at the pixel memory.
    ASSERT_NE(gdi::GetObject(Source.Bitmap(), sizeof(Section), &Section), 0);
    Bits = static_cast<uint32_t*>(Section.dsBm.bmBits);
    ASSERT_NE(Bits, nullptr);
    // Fourth bytes are 0x00 and 0x7F. Read as 32bppRGB, both come back with alpha 0xFF and
    // unchanged colour, since opaque pixels are not scaled by premultiplication.
    Bits[0] = 0x001E140A;
    Bits[1] = 0x7F102030;

    TGPBitmap Bitmap(Source.Bitmap(), nullptr);
    ASSERT_EQ(Bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(Bitmap.GetPixelFormat(), PixelFormat32bppRGB);
    EXPECT_EQ(Bitmap.GetWidth(), 2u);
    EXPECT_EQ(LockAll(Bitmap, PixelFormat32bppPARGB), (std::vector<uint32_t>{0xFF1E140A, 0xFF102030}));

    // A null bitmap handle fails with InvalidParameter, and the failed object refuses locks with
    // the same status.
    TGPBitmap Bad(nullptr, nullptr);
    EXPECT_EQ(Bad.GetLastStatus(), InvalidParameter);
    TBitmapData Data;
    EXPECT_EQ(Bad.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &Data), InvalidParameter);
}

TEST(GdipBitmaps, NegativeStrideKeepsRowZeroAtScan0) {
    // Three rows stored bottom-up: memory row 2 is bitmap row 0.
    std::vector<uint32_t> Memory = {0xFF000003, 0xFF000003, 0xFF000002, 0xFF000002, 0xFF000001, 0xFF000001};
    // Scan0 points at Memory[4], and a stride of -8 steps back two pixels per row. Row 1 is
    // therefore at Memory[2] and row 2 at Memory[0], and the lock returns them in the order 1, 2,
    // 3.
    BYTE* Scan0 = reinterpret_cast<BYTE*>(Memory.data() + 4);
    TGPBitmap Bitmap(2, 3, -8, PixelFormat32bppARGB, Scan0);
    ASSERT_EQ(Bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(
        LockAll(Bitmap, PixelFormat32bppARGB),
        (std::vector<uint32_t>{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002, 0xFF000003, 0xFF000003}));

    // Drawing lands in the caller's memory, row 0 at Scan0, smoothed or not.
    struct Case {
        SmoothingMode Smoothing;
        PixelOffsetMode Offset;
    };
    for (const Case& C : {Case{SmoothingModeHighQuality, PixelOffsetModeHalf},
                          Case{SmoothingModeNone, PixelOffsetModeDefault}}) {
        SCOPED_TRACE(testing::Message() << "smoothing " << C.Smoothing);
        // The rows start black, so any stray write outside pixel (0, 0) shows up.
        std::vector<uint32_t> Rows(6, 0xFF000000);
        TGPBitmap Target(2, 3, -8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(Rows.data() + 4));
        TGPGraphics G(&Target);
        G.SetSmoothingMode(C.Smoothing);
        G.SetPixelOffsetMode(C.Offset);
        TGPSolidBrush White(0xFFFFFFFF);
        ASSERT_EQ(G.FillRectangle(&White, 0, 0, 1, 1), Ok);
        // Bitmap pixel (0, 0) lives at Rows[4], the first pixel at Scan0. It must be the only
        // white pixel in both modes.
        EXPECT_EQ(Rows, (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF,
                                               0xFF000000}));
    }
}

TEST(GdipBitmaps, SizeStrideAndFormatAreChecked) {
    struct Case {
        INT Width, Height, Stride; // stride 0: the bitmap's own memory
        PixelFormat Format;
        Status Expected;
    };
    // Stride 0 passes a null Scan0 so the bitmap allocates its own memory. Otherwise Memory's 64
    // bytes cover every size that should succeed. At 70000 x 70000 a stride of 280000 is a full
    // row, yet the size alone is rejected.
    const Case Cases[] = {
        {3, 2, 0, PixelFormat32bppARGB, Ok},
        // Past the pixel cap gdi bitmaps have, never gigabytes allocated nor 0x0 reported as Ok.
        {100000, 100000, 0, PixelFormat32bppARGB, InvalidParameter},
        {16384, 16385, 0, PixelFormat24bppRGB, InvalidParameter},
        {INT_MAX, INT_MAX, 0, PixelFormat32bppARGB, InvalidParameter},
        {70000, 70000, 280000, PixelFormat32bppARGB, InvalidParameter},
        {2, 2, 8, PixelFormat32bppARGB, Ok},
        {2, 2, 12, PixelFormat32bppPARGB, Ok},
        {2, 2, 4, PixelFormat32bppARGB, InvalidParameter},  // shorter than a row
        {2, 2, 10, PixelFormat32bppARGB, InvalidParameter}, // not a multiple of 4
        {0, 2, 8, PixelFormat32bppARGB, InvalidParameter},
        {2, 2, 8, 0x12345, InvalidParameter},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Width << "x" << C.Height << " stride " << C.Stride);
        std::vector<uint32_t> Memory(16, 0);
        TGPBitmap Bitmap(C.Width, C.Height, C.Stride, C.Format,
                         C.Stride ? reinterpret_cast<BYTE*>(Memory.data()) : nullptr);
        EXPECT_EQ(Bitmap.GetLastStatus(), C.Expected);
        // A failed bitmap reports width 0.
        EXPECT_EQ(Bitmap.GetWidth(), C.Expected == Ok ? UINT(C.Width) : 0u);
    }
}

TEST(GdipBitmaps, LockConvertsBetweenStraightAndPremultiplied) {
    TGPBitmap Bitmap(2, 1, PixelFormat32bppARGB);
    // SetPixel stores straight ARGB. Locking as PARGB scales red by alpha, so 0xFF at alpha 0x80
    // reads about 0xFF * 0x80 / 0xFF = 128, and opaque green is unchanged.
    ASSERT_EQ(Bitmap.SetPixel(0, 0, 0x80FF0000), Ok);
    ASSERT_EQ(Bitmap.SetPixel(1, 0, 0xFF00FF00), Ok);
    const std::vector<uint32_t> Premultiplied = LockAll(Bitmap, PixelFormat32bppPARGB);
    EXPECT_NEAR(Red(Premultiplied[0]), 128, 1);
    EXPECT_EQ(Alpha(Premultiplied[0]), 0x80);
    EXPECT_EQ(Premultiplied[1], 0xFF00FF00u);

    // Written premultiplied, stored straight.
    TBitmapData Data;
    // A write lock on pixel (1, 0) only. The premultiplied red 0x40 at alpha 0x80 is stored
    // straight as 0x40 * 255 / 0x80, about 127.5. Pixel (0, 0) is untouched.
    ASSERT_EQ(Bitmap.LockBits(TGPRect{1, 0, 1, 1}, ImageLockModeWrite, PixelFormat32bppPARGB, &Data), Ok);
    *static_cast<uint32_t*>(Data.Scan0) = 0x80400000;
    ASSERT_EQ(Bitmap.UnlockBits(&Data), Ok);
    ARGB Stored = 0;
    ASSERT_EQ(Bitmap.GetPixel(1, 0, &Stored), Ok);
    EXPECT_EQ(Alpha(Stored), 0x80);
    EXPECT_NEAR(Red(Stored), 0x7F, 1);
    ASSERT_EQ(Bitmap.GetPixel(0, 0, &Stored), Ok);
    EXPECT_EQ(Stored, 0x80FF0000u);
}

TEST(GdipBitmaps, LocksAreExclusiveAndInsideTheBitmap) {
    TGPBitmap Bitmap(4, 4, PixelFormat32bppARGB);
    TBitmapData Data, Other;
    // Unlocking with no lock held is WrongState.
    EXPECT_EQ(Bitmap.UnlockBits(&Data), WrongState);
    // x 2 plus width 3 passes the 4-pixel edge, and the next call's width 0 is empty; both are
    // rejected.
    EXPECT_EQ(Bitmap.LockBits(TGPRect{2, 2, 3, 1}, ImageLockModeRead, PixelFormat32bppARGB, &Data),
              InvalidParameter);
    EXPECT_EQ(Bitmap.LockBits(TGPRect{0, 0, 0, 1}, ImageLockModeRead, PixelFormat32bppARGB, &Data),
              InvalidParameter);
    ASSERT_EQ(Bitmap.LockBits(TGPRect{1, 1, 2, 2}, ImageLockModeRead, PixelFormat32bppARGB, &Data), Ok);
    EXPECT_EQ(Data.Width, 2u);
    // The stride follows the locked width (2 * 4), not the bitmap's 16 bytes.
    EXPECT_EQ(Data.Stride, 8);
    // While a lock is held, a second lock and drawing both fail with WrongState, and both work
    // again after the unlock.
    EXPECT_EQ(Bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &Other), WrongState);
    TCanvas Canvas;
    EXPECT_EQ(Canvas.G().DrawImage(&Bitmap, 0.0f, 0.0f), WrongState);
    EXPECT_EQ(Bitmap.UnlockBits(&Data), Ok);
    EXPECT_EQ(Canvas.G().DrawImage(&Bitmap, 0.0f, 0.0f), Ok);
}

TEST(GdipBitmaps, ThumbnailScalesTheWholeImage) {
    TGPBitmap Bitmap(100, 10, PixelFormat32bppARGB);
    {
        TGPGraphics G(&Bitmap);
        TGPSolidBrush RedBrush(0xFFFF0000), BlueBrush(0xFF0000FF);
        // Half offset makes the rectangles cover whole columns, 0 to 49 red and 50 to 99 blue. The
        // Graphics is destroyed at the end of the block, before the thumbnail is taken.
        G.SetPixelOffsetMode(PixelOffsetModeHalf);
        G.FillRectangle(&RedBrush, 0, 0, 50, 10);
        G.FillRectangle(&BlueBrush, 50, 0, 50, 10);
    }
    std::unique_ptr<TGPBitmap> Thumb = Bitmap.GetThumbnailImage(10, 1);
    ASSERT_TRUE(Thumb);
    EXPECT_EQ(Thumb->GetWidth(), 10u);
    EXPECT_EQ(Thumb->GetHeight(), 1u);
    const std::vector<uint32_t> Pixels = LockAll(*Thumb, PixelFormat32bppARGB);
    // The end pixels lie far from the colour boundary, so scaling leaves them pure.
    EXPECT_EQ(Pixels.front(), 0xFFFF0000u);
    EXPECT_EQ(Pixels.back(), 0xFF0000FFu);

    // A zero width gives no thumbnail and sets the source bitmap's last status.
    EXPECT_FALSE(Bitmap.GetThumbnailImage(0, 5));
    EXPECT_EQ(Bitmap.GetLastStatus(), InvalidParameter);
}

TEST(GdipBitmaps, LoadsFilesWithTheirAlpha) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Name = QDir(Dir.path()).filePath("spot.png");
    QImage Image(3, 2, QImage::Format_ARGB32);
    Image.fill(QColor(0, 0, 255, 255));
    // The one translucent pixel holds straight red at alpha 0x40. Loading must keep it straight
    // rather than premultiplied.
    Image.setPixel(1, 1, qRgba(255, 0, 0, 0x40));
    ASSERT_TRUE(Image.save(Name));

    TGPBitmap Bitmap(Name.toStdString());
    ASSERT_EQ(Bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(Bitmap.GetWidth(), 3u);
    EXPECT_EQ(Bitmap.GetHeight(), 2u);
    EXPECT_EQ(Bitmap.GetPixelFormat(), PixelFormat32bppARGB);
    ARGB Pixel = 0;
    ASSERT_EQ(Bitmap.GetPixel(1, 1, &Pixel), Ok);
    EXPECT_EQ(Pixel, 0x40FF0000u);

    TGPBitmap Missing(QDir(Dir.path()).filePath("none.png").toStdString());
    // A missing file reports FileNotFound and width 0.
    EXPECT_EQ(Missing.GetLastStatus(), FileNotFound);
    EXPECT_EQ(Missing.GetWidth(), 0u);
}

TEST(GdipBitmaps, DrawImageScalesIntoTheRectangleAtTheDCOrigin) {
    // A 2 x 2 image in caller memory whose fourth bytes are not alphas: drawn opaque.
    std::vector<uint32_t> Memory = {0x00FF0000, 0x1200FF00, 0x340000FF, 0x56000000};
    // Read as 32bppRGB, the fourth bytes are ignored, so each pixel is drawn at full alpha.
    TGPBitmap Bitmap(2, 2, 8, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(Memory.data()));
    TCanvas Canvas;
    gdi::SetViewportOrgEx(Canvas.DC(), 10, 10, nullptr);
    Canvas.G().SetInterpolationMode(InterpolationModeNearestNeighbor);
    // The 2 x 2 image is scaled to 16 x 16 at (8, 8) and shifted by the origin to device (18, 18)
    // through (33, 33). Each source pixel covers an 8 x 8 block, and nearest neighbour keeps the
    // blocks unblended. (17, 17) and (34, 34) lie just outside the image.
    ASSERT_EQ(Canvas.G().DrawImage(&Bitmap, TGPRectF{8, 8, 16, 16}), Ok);
    EXPECT_EQ(Canvas.Pixel(18, 18), 0xFFFF0000u);
    EXPECT_EQ(Canvas.Pixel(33, 18), 0xFF00FF00u);
    EXPECT_EQ(Canvas.Pixel(18, 33), 0xFF0000FFu);
    EXPECT_EQ(Canvas.Pixel(33, 33), 0xFF000000u);
    EXPECT_EQ(Canvas.Pixel(17, 17), White);
    EXPECT_EQ(Canvas.Pixel(34, 34), White);
}

} // namespace
} // namespace gdip::test
