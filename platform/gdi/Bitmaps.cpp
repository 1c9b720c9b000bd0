// platform/gdi/Bitmaps.cpp: bitmaps: 32-bit premultiplied top-down pixels, DIB sections and bits
#include "platform/gdi/Bitmaps.h"

#include "platform/gdi/Records.h"

#include <climits>
#include <cstring>

namespace gdi {

namespace detail {

// Returns null for a non-positive size or for more than MaxBitmapPixels. The product is taken in
// 64 bits, since 50000 x 50000 = 2.5e9 would overflow int. The () zero-fills the pixels. The byte
// stride AWidth * 4 fits an int because a width is at most MaxBitmapPixels, giving about 1.07e9.
std::shared_ptr<TBitmapRecord> MakeBitmapRecord(int AWidth, int AHeight, int ABitsPixel) {
    if (AWidth <= 0 || AHeight <= 0 || int64_t(AWidth) * AHeight > MaxBitmapPixels)
        return nullptr;
    auto B = std::make_shared<TBitmapRecord>();
    B->Width = AWidth;
    B->Height = AHeight;
    B->BitsPixel = ABitsPixel;
    B->Pixels.reset(new uint32_t[size_t(AWidth) * size_t(AHeight)]());
    B->Surface = std::make_unique<TSurface>(B->Pixels.get(), AWidth, AHeight, AWidth * 4);
    return B;
}

} // namespace detail

using namespace detail;

namespace {

// Monochrome bitmaps hold black and white pixels; anything drawn on them reads as white when
// it is closer to white.
bool IsWhite(uint32_t APixel) {
    // Sums the three channels, ignoring alpha, against 384, an average of 128. Grey 0x80 gives 384
    // and reads white; 0x7F gives 381 and reads black.
    return ((APixel >> 16) & 0xFF) + ((APixel >> 8) & 0xFF) + (APixel & 0xFF) >= 384;
}

// Rows are padded to whole 32-bit words. Width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8
// words, so 32 bytes; at 1 bit the same width takes 4 bytes.
size_t DibStride(int AWidth, int ABitCount) {
    return ((size_t(AWidth) * size_t(ABitCount) + 31) / 32) * 4;
}

// The bitmap row that DIB row ARow (counted in the DIB's own order from AStart) refers to.
int BitmapRow(const TBitmapRecord& B, bool ABottomUp, UINT AStart, UINT ARow) {
    // For a bottom-up DIB of height 100, start 0 and row 0 is bitmap row 99; top-down it is row 0.
    const int Index = int(AStart + ARow);
    return ABottomUp ? B.Height - 1 - Index : Index;
}

// The colour table begins immediately after the header, where bmiColors lies.
RGBQUAD* ColorTable(BITMAPINFO* AInfo) {
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(AInfo) + sizeof(BITMAPINFOHEADER));
}

// Start 90 with 20 lines at height 100 gives 10. A start at or past the height gives 0.
UINT ClampLines(const TBitmapRecord& B, UINT AStart, UINT ALines) {
    if (AStart >= UINT(B.Height))
        return 0;
    return std::min<UINT>(ALines, UINT(B.Height) - AStart);
}

} // namespace

// *ABits is cleared first, so every failure leaves it null. Only 32-bit DIB_RGB_COLORS sections
// without a section handle are made.
HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* AInfo, UINT AUsage, void** ABits, void* ASection,
                         DWORD AOffset) {
    (void)DC;
    (void)AOffset;
    if (ABits)
        *ABits = nullptr;
    if (!AInfo || ASection || AUsage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& H = AInfo->bmiHeader;
    if (H.biBitCount != 32 || (H.biCompression != BI_RGB && H.biCompression != BI_BITFIELDS) ||
        H.biWidth <= 0 || H.biHeight == 0 || H.biHeight == INT32_MIN)
        return nullptr;
    // A negative height only states the row order the caller uses; the memory is top-down either
    // way. INT32_MIN was refused above because negating it overflows.
    auto B = MakeBitmapRecord(H.biWidth, H.biHeight < 0 ? -H.biHeight : H.biHeight, 32);
    if (!B)
        return nullptr;
    B->Dib = true;
    // The pixel pointer is taken before B is moved into RegisterObject, after which B is empty.
    void* Bits = B->Pixels.get();
    HBITMAP Handle = RegisterObject(std::move(B));
    if (Handle && ABits)
        *ABits = Bits;
    return Handle;
}

HBITMAP CreateCompatibleBitmap(HDC DC, int AWidth, int AHeight) {
    (void)DC;
    if (AWidth < 0 || AHeight < 0)
        return nullptr;
    if (AWidth == 0 || AHeight == 0) {
        auto Mono = MakeBitmapRecord(1, 1, 1);
        // The single pixel is opaque black.
        Mono->Pixels[0] = 0xFF000000;
        return RegisterObject(std::move(Mono));
    }
    return RegisterObject(MakeBitmapRecord(AWidth, AHeight, 32));
}

// A null ABits gives an all-black monochrome bitmap or a zeroed 32-bit one.
HBITMAP CreateBitmap(int AWidth, int AHeight, UINT APlanes, UINT ABitCount, const void* ABits) {
    if (APlanes != 1 || (ABitCount != 1 && ABitCount != 32))
        return nullptr;
    auto B = MakeBitmapRecord(AWidth, AHeight, int(ABitCount));
    if (!B)
        return nullptr;
    if (ABitCount == 1) {
        const auto* Src = static_cast<const uint8_t*>(ABits);
        // Each source row is padded to 16 bits: width 10 takes 2 bytes and width 17 takes 4.
        const size_t Stride = ((size_t(AWidth) + 15) / 16) * 2;
        for (int Y = 0; Y < AHeight; ++Y) {
            uint32_t* Row = B->Row(Y);
            for (int X = 0; X < AWidth; ++X) {
                // Bit 0x80 of each byte is the leftmost of its eight pixels, and a set bit is
                // white.
                const bool White = Src && (Src[size_t(Y) * Stride + size_t(X / 8)] & (0x80 >> (X % 8)));
                Row[X] = White ? 0xFFFFFFFF : 0xFF000000;
            }
        }
    } else if (ABits) {
        // The 32-bit bits are copied as one block, so they must be packed top-down rows of exactly
        // AWidth pixels.
        std::memcpy(B->Pixels.get(), ABits, size_t(AWidth) * size_t(AHeight) * 4);
    }
    return RegisterObject(std::move(B));
}

// There are three cases. A null ABits with biBitCount 0 fills in the header from the bitmap. A
// null ABits with a bit count sets only biSizeImage. Otherwise rows are copied out. Both queries
// return the full height.
int GetDIBits(HDC DC, HBITMAP ABitmap, UINT AStart, UINT ALines, void* ABits, BITMAPINFO* AInfo,
              UINT AUsage) {
    (void)DC;
    auto* B = Get<TBitmapRecord>(ABitmap);
    if (!B || !AInfo || AUsage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& H = AInfo->bmiHeader;
    if (!ABits && H.biBitCount == 0) {
        H.biWidth = B->Width;
        H.biHeight = B->Height;
        H.biPlanes = 1;
        H.biBitCount = WORD(B->BitsPixel);
        H.biCompression = BI_RGB;
        // A 1 bpp bitmap of width 10 has a 4-byte stride, so a height of 10 gives biSizeImage 40.
        H.biSizeImage = DWORD(DibStride(B->Width, H.biBitCount) * size_t(B->Height));
        return B->Height;
    }
    if (H.biBitCount != 1 && H.biBitCount != 24 && H.biBitCount != 32)
        return 0;
    // The width must match the bitmap exactly, and the sign of biHeight chooses the row order.
    if (H.biWidth != B->Width || H.biHeight == 0)
        return 0;
    const size_t Stride = DibStride(B->Width, H.biBitCount);
    if (!ABits) {
        H.biSizeImage = DWORD(Stride * size_t(B->Height));
        return B->Height;
    }
    B->Surface->EndPainter();
    const bool BottomUp = H.biHeight > 0;
    const UINT Lines = ClampLines(*B, AStart, ALines);
    auto* Out = static_cast<uint8_t*>(ABits);
    for (UINT K = 0; K < Lines; ++K) {
        const uint32_t* Row = B->Row(BitmapRow(*B, BottomUp, AStart, K));
        uint8_t* Dst = Out + size_t(K) * Stride;
        switch (H.biBitCount) {
        case 32:
            // 32-bit rows are copied as stored: premultiplied, with alpha.
            std::memcpy(Dst, Row, size_t(B->Width) * 4);
            break;
        case 24:
            for (int X = 0; X < B->Width; ++X) {
                // 24-bit output is blue, green, red for each pixel, with alpha dropped.
                Dst[X * 3 + 0] = uint8_t(Row[X]);
                Dst[X * 3 + 1] = uint8_t(Row[X] >> 8);
                Dst[X * 3 + 2] = uint8_t(Row[X] >> 16);
            }
            break;
        case 1:
            // The whole padded row is zeroed first, so only white pixels set bits and the padding
            // stays 0.
            std::memset(Dst, 0, Stride);
            for (int X = 0; X < B->Width; ++X)
                if (IsWhite(Row[X]))
                    Dst[X / 8] |= uint8_t(0x80 >> (X % 8));
            break;
        }
    }
    if (H.biBitCount == 1) {
        // The caller's header is followed by room for the two-entry colour table.
        RGBQUAD* Table = ColorTable(AInfo);
        // Index 0 is black and index 1 is white, matching the bits set for white pixels above.
        Table[0] = RGBQUAD{0, 0, 0, 0};
        Table[1] = RGBQUAD{255, 255, 255, 0};
    }
    return int(Lines);
}

// Unlike CreateDIBSection, this accepts only BI_RGB.
int SetDIBits(HDC DC, HBITMAP ABitmap, UINT AStart, UINT ALines, const void* ABits, const BITMAPINFO* AInfo,
              UINT AUsage) {
    (void)DC;
    auto* B = Get<TBitmapRecord>(ABitmap);
    if (!B || !AInfo || !ABits || AUsage != DIB_RGB_COLORS)
        return 0;
    const BITMAPINFOHEADER& H = AInfo->bmiHeader;
    if ((H.biBitCount != 1 && H.biBitCount != 24 && H.biBitCount != 32) || H.biWidth != B->Width ||
        H.biHeight == 0 || H.biCompression != BI_RGB)
        return 0;
    B->Surface->EndPainter();
    const bool BottomUp = H.biHeight > 0;
    const size_t Stride = DibStride(B->Width, H.biBitCount);
    const UINT Lines = ClampLines(*B, AStart, ALines);
    const auto* In = static_cast<const uint8_t*>(ABits);
    const RGBQUAD* Table = ColorTable(const_cast<BITMAPINFO*>(AInfo));
    for (UINT K = 0; K < Lines; ++K) {
        uint32_t* Row = B->Row(BitmapRow(*B, BottomUp, AStart, K));
        const uint8_t* Src = In + size_t(K) * Stride;
        for (int X = 0; X < B->Width; ++X) {
            uint32_t P;
            if (H.biBitCount == 32) {
                std::memcpy(&P, Src + X * 4, 4);
            } else if (H.biBitCount == 24) {
                // 24-bit input becomes opaque pixels.
                P = 0xFF000000u | (uint32_t(Src[X * 3 + 2]) << 16) | (uint32_t(Src[X * 3 + 1]) << 8) |
                    Src[X * 3];
            } else {
                // Bits are read most significant first, as in CreateBitmap, and each bit picks an
                // entry of the caller's colour table.
                const RGBQUAD& C = Table[(Src[X / 8] >> (7 - X % 8)) & 1];
                P = 0xFF000000u | (uint32_t(C.rgbRed) << 16) | (uint32_t(C.rgbGreen) << 8) | C.rgbBlue;
            }
            // A monochrome target keeps only black or white, using the same threshold as
            // GetDIBits.
            if (B->BitsPixel == 1)
                P = IsWhite(P) ? 0xFFFFFFFF : 0xFF000000;
            Row[X] = P;
        }
    }
    return int(Lines);
}

// Loads the whole DIB into a temporary bitmap, then draws it with StretchBlt, so the destination's
// stretch mode and clip apply. Returns ASrcHeight on success and 0 on any failure.
int StretchDIBits(HDC DC, int XDest, int YDest, int ADestWidth, int ADestHeight, int XSrc, int YSrc,
                  int ASrcWidth, int ASrcHeight, const void* ABits, const BITMAPINFO* AInfo, UINT AUsage,
                  DWORD ARop) {
    if (!AInfo || !ABits || ARop != SRCCOPY)
        return 0;
    const BITMAPINFOHEADER& H = AInfo->bmiHeader;
    if (H.biBitCount != 24 && H.biBitCount != 32)
        return 0;
    const int Height = H.biHeight < 0 ? -H.biHeight : H.biHeight;
    HBITMAP Temp = CreateCompatibleBitmap(DC, H.biWidth, Height);
    if (!Temp || H.biWidth <= 0 || Height <= 0) {
        DeleteObject(Temp);
        return 0;
    }
    int Result = 0;
    // Every row must be transferred, or nothing is drawn.
    if (SetDIBits(DC, Temp, 0, UINT(Height), ABits, AInfo, AUsage) == Height) {
        HDC Src = CreateCompatibleDC(DC);
        HGDIOBJ Old = SelectObject(Src, Temp);
        // A bottom-up DIB's source rectangle is given from its bottom row.
        const int SrcTop = H.biHeight > 0 ? Height - YSrc - ASrcHeight : YSrc;
        if (StretchBlt(DC, XDest, YDest, ADestWidth, ADestHeight, Src, XSrc, SrcTop, ASrcWidth, ASrcHeight,
                       SRCCOPY))
            Result = ASrcHeight;
        SelectObject(Src, Old);
        DeleteDC(Src);
    }
    DeleteObject(Temp);
    return Result;
}

TSurface* GetBitmapSurface(HBITMAP ABitmap) {
    auto* B = Get<TBitmapRecord>(ABitmap);
    return B ? B->Surface.get() : nullptr;
}

} // namespace gdi
