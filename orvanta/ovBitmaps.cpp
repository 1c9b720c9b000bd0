// orvanta/ovBitmaps.cpp
// 32-bit premultiplied bitmaps: alpha fills and blends, scaling, the stack blur, and the glow
// bitmaps and glow painters built on them.
#include "orvanta/ovBitmaps.h"

#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovTextLayout.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace orvanta {

using namespace vcl;
using namespace detail;

namespace detail {

// Returns a caller-owned bitmap at 32 bits per pixel with the given size.
std::unique_ptr<vcl::TBitmap> Bitmap32(int AWidth, int AHeight) {
    auto B = std::make_unique<vcl::TBitmap>();
    B->SetPixelFormat(pf32bit);
    B->SetSize(AWidth, AHeight);
    return B;
}

// Paints into an off-screen 32-bit buffer the size of the client rect, using the control's font,
// then copies it to DC at 0,0 with a single BitBlt. If the client rect is empty or DC is null,
// APaint is never called.
void PaintThroughBitmap(vcl::TWinControl* AControl, win::HDC DC, const std::function<void(vcl::TCanvas*)>& APaint) {
    const TRect R = AControl->GetClientRect();
    if (R.IsEmpty() || !DC)
        return;
    auto Buffer = Bitmap32(R.Width(), R.Height());
    Buffer->GetCanvas()->SetFont(AControl->GetFont());
    APaint(Buffer->GetCanvas());
    gdi::BitBlt(DC, 0, 0, R.Width(), R.Height(), Buffer->GetCanvas()->GetHandle(), 0, 0, gdi::SRCCOPY);
}

} // namespace detail

namespace {

// The pixels as one array of Width * Height values (rows top-down).
uint32_t* Pixels(vcl::TBitmap* ABitmap) {
    // Flushes GDI before the pixels are read or written, so drawing still queued for this bitmap
    // has reached its memory first.
    gdi::GdiFlush();
    return BitmapPixels(ABitmap);
}

// Multiplies as size_t so a large width times height does not overflow int.
size_t PixelCount(const vcl::TBitmap* ABitmap) {
    return size_t(ABitmap->GetWidth()) * size_t(ABitmap->GetHeight());
}

// Makes the SetPixelFormat call only when the bitmap is not 32-bit already.
void Make32(vcl::TBitmap* ABitmap) {
    if (ABitmap->GetPixelFormat() != pf32bit)
        ABitmap->SetPixelFormat(pf32bit);
}

} // namespace

// Packs the colour as 0xAARRGGBB after ColorToRGB resolves it. For example, pure red at alpha 128
// gives 0x80FF0000.
uint32_t ColorToARGB(TColor AColor, uint8_t AAlpha) {
    const TColor C = ColorToRGB(AColor);
    return uint32_t(AAlpha) << 24 | uint32_t(Red(C)) << 16 | uint32_t(Green(C)) << 8 | Blue(C);
}

// Overwrites only the top byte of each pixel; the colour bytes keep their values and are not
// premultiplied. Nothing happens when there are no pixels.
void SetBitmapAlpha(vcl::TBitmap* ABitmap, uint8_t AAlpha) {
    uint32_t* P = Pixels(ABitmap);
    if (!P)
        return;
    for (size_t I = 0, N = PixelCount(ABitmap); I < N; ++I)
        P[I] = (P[I] & 0x00FFFFFF) | uint32_t(AAlpha) << 24;
}

void FillBitmap32(vcl::TBitmap* ABitmap, uint32_t APixel) {
    uint32_t* P = Pixels(ABitmap);
    if (P)
        std::fill(P, P + PixelCount(ABitmap), APixel);
}

// Returns true at the first pixel whose alpha is not 255. A bitmap with no pixels gives false.
bool HasTransparentPixels(vcl::TBitmap* ABitmap) {
    const uint32_t* P = Pixels(ABitmap);
    if (!P)
        return false;
    for (size_t I = 0, N = PixelCount(ABitmap); I < N; ++I)
        if ((P[I] >> 24) != 255)
            return true;
    return false;
}

// Uses the per-pixel source alpha (AC_SRC_ALPHA), scaled by AAlpha. The source and destination
// rects may differ in size, in which case the image is stretched. A null or empty bitmap, or an
// empty rect, draws nothing.
void AlphaBlendBitmap(vcl::TBitmap* ABitmap, TCanvas* ACanvas, const TRect& ASrcRect, const TRect& ADstRect,
                      uint8_t AAlpha) {
    if (!ABitmap || ABitmap->GetEmpty() || ASrcRect.IsEmpty() || ADstRect.IsEmpty())
        return;
    gdi::BLENDFUNCTION Blend;
    Blend.BlendOp = gdi::AC_SRC_OVER;
    Blend.SourceConstantAlpha = AAlpha;
    Blend.AlphaFormat = gdi::AC_SRC_ALPHA;
    gdi::AlphaBlend(ACanvas->GetHandle(), ADstRect.Left, ADstRect.Top, ADstRect.Width(), ADstRect.Height(),
                    ABitmap->GetCanvas()->GetHandle(), ASrcRect.Left, ASrcRect.Top, ASrcRect.Width(),
                    ASrcRect.Height(), Blend);
}

// Draws the whole bitmap at its natural size with its top-left corner at X,Y.
void DrawBitmapAlpha(vcl::TBitmap* ABitmap, TCanvas* ACanvas, int X, int Y, uint8_t AAlpha) {
    if (!ABitmap)
        return;
    const int W = ABitmap->GetWidth(), H = ABitmap->GetHeight();
    AlphaBlendBitmap(ABitmap, ACanvas, TRect(0, 0, W, H), Bounds(X, Y, W, H), AAlpha);
}

// A scale of exactly 1 draws the bitmap as it is. Any other scale resamples into a temporary
// 32-bit bitmap of the scaled size, for example 20x10 at 1.5 into 30x15, and that copy is freed
// when the function returns.
void DrawScaledBitmapAlpha(vcl::TBitmap* ABitmap, TCanvas* ACanvas, int X, int Y, uint8_t AAlpha,
                           double AScale) {
    if (!ABitmap || ABitmap->GetEmpty())
        return;
    if (AScale == 1) {
        DrawBitmapAlpha(ABitmap, ACanvas, X, Y, AAlpha);
        return;
    }
    auto Scaled = Bitmap32(R(AScale * ABitmap->GetWidth()), R(AScale * ABitmap->GetHeight()));
    ResampleBitmap(ABitmap, Scaled.get());
    DrawBitmapAlpha(Scaled.get(), ACanvas, X, Y, AAlpha);
}

void DrawImageListImageAlpha(TCanvas* ACanvas, int X, int Y, TCustomImageList* AImages, int AIndex,
                             uint8_t AAlpha) {
    // An index that fails ImageIndexValid draws nothing.
    if (!ImageIndexValid(AImages, AIndex))
        return;
    const int W = AImages->GetWidth(), H = AImages->GetHeight();
    auto Image = Bitmap32(W, H);
    // 32-bit image lists carry their own alpha, so the image is copied unchanged.
    if (AImages->GetColorDepth() == cd32Bit) {
        AImages->GetBitmap(AIndex, Image.get());
    } else {
        // No alpha to go by: the top-left pixel's colour is the transparent one.
        auto Keyed = Bitmap32(W, H);
        AImages->GetBitmap(AIndex, Keyed.get());
        const uint32_t* Src = Pixels(Keyed.get());
        uint32_t* Dst = Pixels(Image.get());
        // Each pixel equal to the top-left one becomes 0x00000000, fully transparent. Every other
        // pixel is forced to alpha 255.
        const uint32_t Key = Src[0];
        for (size_t I = 0, N = size_t(W) * size_t(H); I < N; ++I)
            Dst[I] = Src[I] == Key ? 0 : (Src[I] | 0xFF000000u);
    }
    DrawBitmapAlpha(Image.get(), ACanvas, X, Y, AAlpha);
}

// A point lying exactly on Right or Bottom counts as inside.
bool PointInRectInclusive(const TRect& ARect, const TPoint& APoint) {
    return APoint.X >= ARect.Left && APoint.X <= ARect.Right && APoint.Y >= ARect.Top &&
           APoint.Y <= ARect.Bottom;
}

namespace {

// One line of the stack blur: triangular weights Radius + 1 - |i|, as two box sums of Radius + 1
// pixels in a row (edge pixels repeated), divided through the table.
void BlurLine(uint8_t* ALine, int ACount, int AStride, int ARadius, const std::vector<uint8_t>& ATable,
              std::vector<int>& ABox) {
    // At clamps each index to 0..N-1, so positions past either end repeat the edge pixel. The
    // stride lets one routine walk both rows and columns.
    const int N = ACount, Rd = ARadius;
    auto At = [&](int I) { return int(ALine[size_t(std::clamp(I, 0, N - 1)) * size_t(AStride)]); };
    // Box(y) = sum of pixels y .. y + Rd, for y = -Rd .. N - 1.
    ABox.assign(size_t(N + Rd), 0);
    // Box(-Rd) covers positions -Rd..0, which all clamp to the first pixel. For example, with Rd 2
    // the starting sum is three times pixel 0.
    int Sum = 0;
    for (int K = 0; K <= Rd; ++K)
        Sum += At(-Rd + K);
    for (int Y = -Rd; Y < N; ++Y) {
        ABox[size_t(Y + Rd)] = Sum;
        // Slides the window one step: adds the pixel entering at y+Rd+1 and drops pixel y.
        Sum += At(Y + Rd + 1) - At(Y);
    }
    // Triangle(x) = sum of Box(x - Rd .. x).
    int Tri = 0;
    // The triangle for X = 0 is the sum of Box(-Rd..0), which are the first Rd+1 entries of ABox.
    for (int J = 0; J <= Rd; ++J)
        Tri += ABox[size_t(J)];
    for (int X = 0; X < N; ++X) {
        // Tri is at most 255 times (Rd+1)^2, which stays below the table size 256 times Divisor.
        // The table entry is therefore the weighted average.
        ALine[size_t(X) * size_t(AStride)] = ATable[size_t(Tri)];
        // The guard keeps the index X+1+Rd within the N+Rd entries of ABox on the last pixel.
        if (X + 1 < N)
            Tri += ABox[size_t(X + 1 + Rd)] - ABox[size_t(X)];
    }
}

} // namespace

void StackBlurBitmap(vcl::TBitmap* ABitmap, int ARadius) {
    if (!ABitmap || ARadius <= 0 || ABitmap->GetEmpty())
        return;
    // Caps the radius at 64, which also bounds the table at 256 times 65 squared entries.
    const int Radius = std::min(ARadius, 64);
    Make32(ABitmap);
    const int W = ABitmap->GetWidth(), H = ABitmap->GetHeight();
    // The triangular weights add up to (Radius+1)^2. For example, radius 2 has weights 1,2,3,2,1
    // summing to 9.
    const int Divisor = (Radius + 1) * (Radius + 1);
    // Precomputes sum / Divisor for every possible weighted sum, so each output pixel is a table
    // lookup instead of a division.
    std::vector<uint8_t> Table(size_t(256) * size_t(Divisor));
    for (size_t I = 0; I < Table.size(); ++I)
        Table[I] = uint8_t(I / size_t(Divisor));
    auto* Bytes = reinterpret_cast<uint8_t*>(Pixels(ABitmap));
    std::vector<int> Box;
    // Runs the horizontal pass first, over byte offsets 0..2 (B, G, R) with a 4-byte stride. The
    // alpha byte is left out.
    for (int Y = 0; Y < H; ++Y)
        for (int Channel = 0; Channel < 3; ++Channel)
            BlurLine(Bytes + size_t(Y) * size_t(W) * 4 + size_t(Channel), W, 4, Radius, Table, Box);
    // Runs the vertical pass with a stride of one row, W*4 bytes, over the result of the
    // horizontal pass.
    for (int X = 0; X < W; ++X)
        for (int Channel = 0; Channel < 3; ++Channel)
            BlurLine(Bytes + size_t(X) * 4 + size_t(Channel), H, W * 4, Radius, Table, Box);
    // Every pixel's alpha byte is set to 255 after the blur.
    for (size_t I = 0, N = size_t(W) * size_t(H); I < N; ++I)
        Bytes[I * 4 + 3] = 255;
}

void ResampleBitmap(vcl::TBitmap* ASource, vcl::TBitmap* ADest) {
    if (!ASource || !ADest)
        return;
    const int SW = ASource->GetWidth(), SH = ASource->GetHeight();
    const int DW = ADest->GetWidth(), DH = ADest->GetHeight();
    if (SW == 0 || SH == 0 || DW == 0 || DH == 0)
        return;
    // When the sizes already match, the bitmap is copied with Assign instead of being resampled.
    if (SW == DW && SH == DH) {
        ADest->Assign(ASource);
        return;
    }
    Make32(ADest);
    int64_t XStep, YStep;
    // When enlarging, the step divides by DW+K-1 with K = DW/SW, and the same K is used for the
    // height. For example, SW 10 and DW 30 give K 3 and XStep 10*65536/32 = 20480 instead of
    // 21845.
    if (DW > SW) {
        const int K = DW / SW;
        XStep = int64_t(SW) * 65536 / (DW + K - 1);
        YStep = int64_t(SH) * 65536 / (DH + K - 1);
    } else {
        XStep = int64_t(SW) * 65536 / DW;
        YStep = int64_t(SH) * 65536 / DH;
    }
    // The source may share nothing with the destination, but read it first all the same.
    std::vector<uint32_t> Src(Pixels(ASource), Pixels(ASource) + size_t(SW) * size_t(SH));
    uint32_t* Dst = Pixels(ADest);
    for (int Y = 0; Y < DH; ++Y) {
        const int64_t SY = Y * YStep;
        // Clamping keeps both source rows inside the bitmap. On the last row Y1 equals Y0.
        const int Y0 = std::min(int(SY >> 16), SH - 1);
        const int Y1 = std::min(Y0 + 1, SH - 1);
        // FY is the fraction between rows, in units of 1/65536; FX below is the same for columns.
        const int64_t FY = SY & 0xFFFF;
        for (int X = 0; X < DW; ++X) {
            const int64_t SX = X * XStep;
            const int X0 = std::min(int(SX >> 16), SW - 1);
            const int X1 = std::min(X0 + 1, SW - 1);
            const int64_t FX = SX & 0xFFFF;
            const uint32_t P00 = Src[size_t(Y0) * SW + X0], P10 = Src[size_t(Y0) * SW + X1];
            const uint32_t P01 = Src[size_t(Y1) * SW + X0], P11 = Src[size_t(Y1) * SW + X1];
            uint32_t Out = 0;
            // Interpolates each of the four bytes, alpha included, first along X and then along Y
            // in 16.16 fixed point. For example, bytes 0 and 255 with FX = 32768 give Top = 127.
            for (int Shift = 0; Shift < 32; Shift += 8) {
                const int64_t Top =
                    (int64_t((P00 >> Shift) & 0xFF) * (65536 - FX) + int64_t((P10 >> Shift) & 0xFF) * FX) >>
                    16;
                const int64_t Bottom =
                    (int64_t((P01 >> Shift) & 0xFF) * (65536 - FX) + int64_t((P11 >> Shift) & 0xFF) * FX) >>
                    16;
                const int64_t V = (Top * (65536 - FY) + Bottom * FY) >> 16;
                Out |= uint32_t(std::clamp<int64_t>(V, 0, 255)) << Shift;
            }
            Dst[size_t(Y) * DW + X] = Out;
        }
    }
}

// Blurs the bitmap, then keeps the blurred red channel as alpha under a single fixed colour.
// Callers pass white shapes on black, so red measures how much of the shape covers each pixel.
void ColorizeBlurBitmap(vcl::TBitmap* ABitmap, int ARadius, TColor AColor) {
    if (!ABitmap || ABitmap->GetEmpty())
        return;
    Make32(ABitmap);
    // The colours written below are straight; premultiplying them is the last step.
    if (ABitmap->GetAlphaFormat() != afIgnored)
        ABitmap->SetAlphaFormat(afIgnored);
    StackBlurBitmap(ABitmap, ARadius);
    uint32_t* P = Pixels(ABitmap);
    // The colour is packed with alpha 0, and the loop puts each pixel's red byte (bits 16..23)
    // into the alpha byte.
    const uint32_t Color = ColorToARGB(AColor, 0);
    for (size_t I = 0, N = PixelCount(ABitmap); I < N; ++I)
        P[I] = Color | (((P[I] >> 16) & 0xFF) << 24);
    ABitmap->SetAlphaFormat(afPremultiplied);
}

// Makes the destination G pixels larger than the source on each side, fills it opaque black,
// paints the source's shape white at offset G,G, then colorizes and blurs it.
void MakeGlowBitmap(vcl::TBitmap* ADest, vcl::TBitmap* ASource, int ASize, TColor AColor) {
    if (!ADest || !ASource)
        return;
    // Clamps the size to 0..64 to match the radius cap in StackBlurBitmap.
    const int G = std::clamp(ASize, 0, 64);
    const int SW = ASource->GetWidth(), SH = ASource->GetHeight();
    ADest->SetAlphaFormat(afIgnored);
    ADest->SetPixelFormat(pf32bit);
    ADest->SetSize(SW + 2 * G, SH + 2 * G);
    // Opaque black gives red 0 outside the shape, so those pixels end up with alpha 0 after
    // colorizing.
    FillBitmap32(ADest, 0xFF000000u);
    // A source with a zero side leaves the destination all black, and it colorizes to full
    // transparency.
    if (SW > 0 && SH > 0) {
        const int DW = ADest->GetWidth();
        uint32_t* Dst = Pixels(ADest);
        // A 32-bit source with some transparency counts any pixel with nonzero alpha as part of
        // the shape. Other sources are drawn into a 32-bit copy, and the top-left colour serves as
        // the transparent key.
        if (ASource->GetPixelFormat() == pf32bit && HasTransparentPixels(ASource)) {
            const uint32_t* Src = Pixels(ASource);
            for (int Y = 0; Y < SH; ++Y)
                for (int X = 0; X < SW; ++X)
                    if (Src[size_t(Y) * SW + X] >> 24)
                        Dst[size_t(Y + G) * DW + X + G] = 0xFFFFFFFFu;
        } else {
            auto Copy = Bitmap32(SW, SH);
            Copy->GetCanvas()->Draw(0, 0, ASource);
            const uint32_t* Src = Pixels(Copy.get());
            const uint32_t Key = Src[0];
            for (int Y = 0; Y < SH; ++Y)
                for (int X = 0; X < SW; ++X)
                    if (Src[size_t(Y) * SW + X] != Key)
                        Dst[size_t(Y + G) * DW + X + G] = 0xFFFFFFFFu;
        }
    }
    ColorizeBlurBitmap(ADest, G, AColor);
}

// Takes the list entry as a 32-bit image and builds its glow with MakeGlowBitmap. An invalid index
// leaves ADest unchanged.
void MakeImageGlowBitmap(vcl::TBitmap* ADest, TCustomImageList* AImages, int AIndex, int ASize,
                         TColor AColor) {
    if (!ImageIndexValid(AImages, AIndex))
        return;
    auto Image = Bitmap32(AImages->GetWidth(), AImages->GetHeight());
    AImages->GetBitmap(AIndex, Image.get());
    MakeGlowBitmap(ADest, Image.get(), ASize, AColor);
}

void DrawGlowText(std::unique_ptr<vcl::TBitmap>& ABuffer, bool ARecreate, TCanvas* ACanvas, TRect ARect,
                  const std::string& AText, win::UINT AFlags, const TovGlowTextParams& AGlow,
                  bool ARightToLeft, bool ANoPrefix) {
    if (ANoPrefix)
        AFlags |= gdi::DT_NOPREFIX;
    AFlags = AdjustBiDiTextFlags(AFlags, ARightToLeft);
    // The cache is dropped before the empty-text check, so a recreate call with empty text still
    // clears it.
    if (ARecreate)
        ABuffer.reset();
    if (AText.empty())
        return;
    // The cache records no text, rect, font or glow settings. A change to any of them shows only
    // when ARecreate is set.
    const int G = std::clamp(AGlow.Size, 0, 64);
    TRect TextRect = ARect;
    if (!ABuffer) {
        // Widens the text rect to at least 2G on each side. For example, ARect 10x10 with G 7
        // becomes 14x14 inside a 28x28 buffer.
        TextRect.Right = std::max(TextRect.Right, TextRect.Left + 2 * G);
        TextRect.Bottom = std::max(TextRect.Bottom, TextRect.Top + 2 * G);
        const int W = TextRect.Width(), H = TextRect.Height();
        auto Buffer = Bitmap32(W + 2 * G, H + 2 * G);
        FillBitmap32(Buffer.get(), 0xFF000000u);
        TCanvas* C = Buffer->GetCanvas();
        C->SetFont(ACanvas->GetFont());
        C->GetFont()->SetColor(clWhite);
        C->GetBrush()->SetStyle(bsClear);
        const TRect Inside(G, G, G + W, G + H);
        // The intensive glow draws the text four times, one pixel off left, right, up and down,
        // which thickens the shape before the blur.
        if (AGlow.Intensive) {
            for (const TPoint D : {TPoint(-1, 0), TPoint(1, 0), TPoint(0, -1), TPoint(0, 1)})
                DrawTextIn(
                    C, AText,
                    TRect(Inside.Left + D.X, Inside.Top + D.Y, Inside.Right + D.X, Inside.Bottom + D.Y),
                    AFlags);
        } else {
            DrawTextIn(C, AText, Inside, AFlags);
        }
        // Sets every alpha byte to 255 before colorizing. ColorizeBlurBitmap then replaces it with
        // the blurred red value.
        SetBitmapAlpha(Buffer.get(), 255);
        ColorizeBlurBitmap(Buffer.get(), G, AGlow.Color);
        ABuffer = std::move(Buffer);
    } else {
        TextRect = ARect;
    }
    // The buffer is offset by -G so its inner text area lands on ARect moved by Offset in both
    // directions.
    DrawBitmapAlpha(ABuffer.get(), ACanvas, ARect.Left + AGlow.Offset - G, ARect.Top + AGlow.Offset - G,
                    AGlow.Alpha);
    ACanvas->GetBrush()->SetStyle(bsClear);
    // Draws the text on top, with a clear brush, in the canvas's own font and colour.
    DrawTextIn(ACanvas, AText, TextRect, AFlags);
}

void DrawImageGlow(std::unique_ptr<vcl::TBitmap>& ABuffer, bool ARecreate, TCanvas* ACanvas, int X, int Y,
                   TCustomImageList* AImages, int AIndex, const TovGlowTextParams& AGlow) {
    // As in DrawGlowText, the cache is dropped before the validity check.
    if (ARecreate)
        ABuffer.reset();
    if (!ImageIndexValid(AImages, AIndex))
        return;
    const int G = std::clamp(AGlow.Size, 0, 64);
    if (!ABuffer) {
        auto Buffer = std::make_unique<vcl::TBitmap>();
        // G has already been clamped, so the clamp inside MakeGlowBitmap leaves it unchanged.
        MakeImageGlowBitmap(Buffer.get(), AImages, AIndex, G, AGlow.Color);
        ABuffer = std::move(Buffer);
    }
    DrawBitmapAlpha(ABuffer.get(), ACanvas, X + AGlow.Offset - G, Y + AGlow.Offset - G, AGlow.Alpha);
    // Lists that share their images are drawn through their handle with ImageList_DrawEx. Other
    // lists use their own Draw with the image enabled.
    if (AImages->GetShareImages())
        gdi::ImageList_DrawEx(AImages->GetHandle(), AIndex, ACanvas->GetHandle(), X, Y, 0, 0, gdi::CLR_NONE,
                              gdi::CLR_NONE, gdi::ILD_NORMAL);
    else
        AImages->Draw(ACanvas, X, Y, AIndex, true);
}

} // namespace orvanta
