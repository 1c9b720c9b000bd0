// tests/platform/gdi/BitmapTests.cpp
#include "GdiTestSupport.h"

#include <cstring>

using namespace gdi;
using namespace gdi::test;

namespace {

struct DibCase {
    int Height; // as given in the header: either sign makes a top-down bitmap
};

TEST(Bitmaps, DibSectionsAreTopDownWhateverTheHeightSign) {
    const DibCase Cases[] = {{4}, {-4}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "height " << C.Height);
        BITMAPINFO Info{};
        Info.bmiHeader.biWidth = 3;
        Info.bmiHeader.biHeight = C.Height;
        Info.bmiHeader.biBitCount = 32;
        uint32_t* Bits = nullptr;
        HBITMAP Bitmap =
            CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, reinterpret_cast<void**>(&Bits), nullptr, 0);
        ASSERT_NE(Bitmap, nullptr);
        ASSERT_NE(Bits, nullptr);
        EXPECT_EQ(Bits[0], 0u) << "new DIB sections are zeroed";
        HDC DC = CreateCompatibleDC(nullptr);
        HGDIOBJ Old = SelectObject(DC, Bitmap);
        HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
        const RECT Row0{0, 0, 3, 1};
        FillRect(DC, &Row0, Red);
        GdiFlush();
        for (int X = 0; X < 3; ++X)
            EXPECT_EQ(Bits[X], 0xFFFF0000u) << "x " << X;
        EXPECT_EQ(Bits[3], 0u) << "row 1 untouched";

        BITMAP Info2;
        ASSERT_EQ(GetObject(Bitmap, sizeof(Info2), &Info2), int(sizeof(BITMAP)));
        EXPECT_EQ(Info2.bmWidth, 3);
        EXPECT_EQ(Info2.bmHeight, 4);
        EXPECT_EQ(Info2.bmBitsPixel, 32);
        EXPECT_EQ(Info2.bmWidthBytes, 12);
        EXPECT_EQ(Info2.bmBits, Bits);

        SelectObject(DC, Old);
        DeleteDC(DC);
        DeleteObject(Red);
        DeleteObject(Bitmap);
    }
}

TEST(Bitmaps, OnlyThirtyTwoBitDibSections) {
    BITMAPINFO Info{};
    Info.bmiHeader.biWidth = 3;
    Info.bmiHeader.biHeight = 3;
    void* Bits = reinterpret_cast<void*>(1);
    for (WORD Depth : {1, 8, 24}) {
        Info.bmiHeader.biBitCount = Depth;
        EXPECT_EQ(CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0), nullptr) << Depth;
        EXPECT_EQ(Bits, nullptr);
    }
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biWidth = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0), nullptr);
}

struct DibitsCase {
    LONG Height; // sign picks the row order of the transfer
    UINT Start, Lines;
    int Rows;     // rows transferred
    int FirstRow; // bitmap row that lands in the buffer's first row
};

// The bitmap's row Y holds the value Y + 1 in every pixel; the transfer shows which rows arrive
// in which order.
TEST(Bitmaps, GetDIBitsHonoursRowOrderAndStart) {
    const DibitsCase Cases[] = {
        {-4, 0, 4, 4, 0},                   // top-down: row 0 first
        {4, 0, 4, 4, 3},                    // bottom-up: the last row first
        {4, 1, 2, 2, 2},                    // bottom-up from the second row from the bottom
        {-4, 1, 2, 2, 1}, {-4, 2, 9, 2, 2}, // clamped at the end
        {-4, 4, 1, 0, 0},
    };
    TBitmapDC B(2, 4);
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 2; ++X)
            B.SetPixelRaw(X, Y, uint32_t(Y + 1));
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message()
                     << "height " << C.Height << " start " << C.Start << " lines " << C.Lines);
        BITMAPINFO Info{};
        Info.bmiHeader.biWidth = 2;
        Info.bmiHeader.biHeight = C.Height;
        Info.bmiHeader.biBitCount = 32;
        uint32_t Buffer[8] = {};
        EXPECT_EQ(GetDIBits(B.DC(), B.Bitmap(), C.Start, C.Lines, Buffer, &Info, DIB_RGB_COLORS), C.Rows);
        for (int K = 0; K < C.Rows; ++K) {
            const int Row = C.Height < 0 ? C.FirstRow + K : C.FirstRow - K;
            EXPECT_EQ(Buffer[K * 2], uint32_t(Row + 1)) << "buffer row " << K;
        }
        for (int K = C.Rows * 2; K < 8; ++K)
            EXPECT_EQ(Buffer[K], 0u);
    }
}

TEST(Bitmaps, GetDIBitsFillsTheHeaderWhenAsked) {
    TBitmapDC B(5, 7);
    BITMAPINFO Info{};
    EXPECT_EQ(GetDIBits(B.DC(), B.Bitmap(), 0, 0, nullptr, &Info, DIB_RGB_COLORS), 7);
    EXPECT_EQ(Info.bmiHeader.biWidth, 5);
    EXPECT_EQ(Info.bmiHeader.biHeight, 7);
    EXPECT_EQ(Info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(Info.bmiHeader.biSizeImage, 5u * 7u * 4u);
}

TEST(Bitmaps, SetDIBitsConvertsTwentyFourBitRowsToOpaquePixels) {
    TBitmapDC B(2, 2);
    // Bottom-up, rows padded to 4 bytes: the first row in memory is the bitmap's last row.
    const uint8_t Rows[16] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0,
                              0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0};
    BITMAPINFO Info{};
    Info.bmiHeader.biWidth = 2;
    Info.bmiHeader.biHeight = 2;
    Info.bmiHeader.biBitCount = 24;
    EXPECT_EQ(SetDIBits(B.DC(), B.Bitmap(), 0, 2, Rows, &Info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(B.Pixel(0, 1), 0xFF030201u);
    EXPECT_EQ(B.Pixel(1, 1), 0xFF060504u);
    EXPECT_EQ(B.Pixel(0, 0), 0xFF131211u);
    EXPECT_EQ(B.Pixel(1, 0), 0xFF161514u);
}

// A monochrome mask drawn on colour takes the destination's text colour for black bits and its
// background colour for white ones; copying back to monochrome turns the source DC's background
// colour white and everything else black.
TEST(Bitmaps, MonochromeBitmapsConvertThroughTextAndBackgroundColours) {
    const uint8_t Mask[4] = {0xA0, 0x00, 0x50, 0x00}; // rows "1010" and "0101", padded to 16 bits
    HBITMAP Mono = CreateBitmap(4, 2, 1, 1, Mask);
    ASSERT_NE(Mono, nullptr);
    BITMAP Info;
    GetObject(Mono, sizeof(Info), &Info);
    EXPECT_EQ(Info.bmBitsPixel, 1);
    EXPECT_EQ(Info.bmWidthBytes, 2);
    HDC MonoDC = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(MonoDC, Mono);

    TBitmapDC Colour(4, 2);
    SetTextColor(Colour.DC(), RGB(255, 0, 0));
    SetBkColor(Colour.DC(), RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(Colour.DC(), 0, 0, 4, 2, MonoDC, 0, 0, SRCCOPY));
    const uint32_t Red = Opaque(RGB(255, 0, 0)), Blue = Opaque(RGB(0, 0, 255));
    const uint32_t Expected[8] = {Blue, Red, Blue, Red, Red, Blue, Red, Blue};
    for (int I = 0; I < 8; ++I)
        EXPECT_EQ(Colour.Pixel(I % 4, I / 4), Expected[I]) << I;

    SetBkColor(Colour.DC(), RGB(255, 0, 0));
    ASSERT_TRUE(BitBlt(MonoDC, 0, 0, 4, 2, Colour.DC(), 0, 0, SRCCOPY));
    BITMAPINFO Out{};
    Out.bmiHeader.biWidth = 4;
    Out.bmiHeader.biHeight = -2;
    Out.bmiHeader.biBitCount = 32;
    uint32_t Pixels[8];
    ASSERT_EQ(GetDIBits(MonoDC, Mono, 0, 2, Pixels, &Out, DIB_RGB_COLORS), 2);
    for (int I = 0; I < 8; ++I)
        EXPECT_EQ(Pixels[I], Expected[I] == Red ? 0xFFFFFFFFu : 0xFF000000u) << I;

    SelectObject(MonoDC, Old);
    DeleteDC(MonoDC);
    DeleteObject(Mono);
}

TEST(Bitmaps, ABitmapLivesInOneDCAtATime) {
    HBITMAP Bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
    HDC A = CreateCompatibleDC(nullptr), B = CreateCompatibleDC(nullptr);
    HGDIOBJ OldA = SelectObject(A, Bitmap);
    EXPECT_NE(OldA, nullptr);
    EXPECT_EQ(SelectObject(B, Bitmap), nullptr);
    EXPECT_EQ(SelectObject(A, OldA), Bitmap);
    EXPECT_NE(SelectObject(B, Bitmap), nullptr);
    EXPECT_EQ(GetCurrentObject(B, OBJ_BITMAP), Bitmap);
    DeleteDC(B); // releases the bitmap
    EXPECT_NE(SelectObject(A, Bitmap), nullptr);
    DeleteDC(A);
    EXPECT_TRUE(DeleteObject(Bitmap));
}

// A DC keeps what it has selected alive: deleting the bitmap kills its handle at once, while
// drawing through the DC stays safe until the DC lets go.
TEST(Bitmaps, DeletingASelectedBitmapKeepsTheDCSafe) {
    HBITMAP Bitmap = CreateCompatibleBitmap(nullptr, 8, 8);
    HDC DC = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(DC, Bitmap);
    EXPECT_TRUE(DeleteObject(Bitmap));
    EXPECT_EQ(GetObjectType(Bitmap), 0u);
    const RECT R{0, 0, 8, 8};
    EXPECT_EQ(FillRect(DC, &R, HBRUSH(GetStockObject(BLACK_BRUSH))), 1);
    EXPECT_EQ(GetPixel(DC, 3, 3), RGB(0, 0, 0));
    SelectObject(DC, Old);
    DeleteDC(DC);
}

} // namespace
