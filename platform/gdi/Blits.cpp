// platform/gdi/Blits.cpp: pixel transfers between DCs: BitBlt, StretchBlt, AlphaBlend
#include "platform/gdi/Blits.h"

#include "platform/gdi/Records.h"

#include <QBrush>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace gdi {

using namespace detail;

namespace {

// The ternary operation codes of SRCCOPY and PATCOPY, in the form RopTransfer takes from bits 16
// to 23 of the raster operation.
constexpr uint8_t RopSrcCopy = 0xCC;
constexpr uint8_t RopPatCopy = 0xF0;

// An operand is used when flipping it changes some result bit. The source is bit 1 of the index,
// so each bit is compared with the one two places up: 0xCC gives 0x33 and uses the source, while
// 0xF0 gives 0 and does not.
bool RopUsesSource(uint8_t R) {
    return ((R >> 2) ^ R) & 0x33;
}
// The pattern is bit 2, compared four places up: 0xF0 uses it and 0xCC does not.
bool RopUsesPattern(uint8_t R) {
    return ((R >> 4) ^ R) & 0x0F;
}
// The destination is bit 0, compared one place up: 0xCC gives 0 and ignores the destination.
bool RopUsesDest(uint8_t R) {
    return ((R >> 1) ^ R) & 0x55;
}

// Bit i of the operation code is the result for pattern = bit 2 of i, source = bit 1, dest = bit 0.
uint32_t EvalRop3(uint8_t ACode, uint32_t P, uint32_t S, uint32_t D) {
    // Works on all 32 bits at once, ORing in the minterm of every set code bit. 0xCC sets bits 2,
    // 3, 6 and 7, whose minterms together reduce to S.
    uint32_t R = 0;
    for (int I = 0; I < 8; ++I)
        if (ACode & (1 << I))
            R |= ((I & 4) ? P : ~P) & ((I & 2) ? S : ~S) & ((I & 1) ? D : ~D);
    return R;
}

// The same threshold as the bitmap code: a channel sum of at least 384 is white.
bool IsWhite(uint32_t APixel) {
    return ((APixel >> 16) & 0xFF) + ((APixel >> 8) & 0xFF) + (APixel & 0xFF) >= 384;
}

// Logical operations see opaque colours: SRCCOPY alone moves alpha as it is, operations of
// brush and destination keep the destination's alpha, the rest write opaque pixels.
uint32_t Combine(uint8_t ACode, uint32_t P, uint32_t S, uint32_t D) {
    if (ACode == RopSrcCopy)
        return S;
    const uint32_t Rgb = EvalRop3(ACode, P, S, D) & 0xFFFFFF;
    // Operations that read the source, or that do not read the destination (such as PATCOPY), give
    // opaque pixels.
    if (RopUsesSource(ACode) || !RopUsesDest(ACode))
        return 0xFF000000u | Rgb;
    // For brush-and-destination operations, the destination alpha stays and each channel is capped
    // at it to remain premultiplied. Alpha 0x80 with a red result of 0xFF stores red 0x80.
    const uint32_t A = D >> 24;
    if (A == 0xFF)
        return 0xFF000000u | Rgb;
    const uint32_t R = std::min((Rgb >> 16) & 0xFF, A), G = std::min((Rgb >> 8) & 0xFF, A),
                   B = std::min(Rgb & 0xFF, A);
    return (A << 24) | (R << 16) | (G << 8) | B;
}

// The destination DC's brush as pixels, aligned to its brush origin.
struct TPattern {
    // Valid is false when the DC has no brush or the brush does not resolve. Solid is used when
    // Image is null.
    bool Valid = false;
    uint32_t Solid = 0;
    QImage Image;
    QPoint Origin;

    // The double modulo wraps negative offsets: X - Origin.x() = -1 with W 8 gives (-1 % 8 + 8) %
    // 8 = 7.
    uint32_t At(int X, int Y) const {
        if (Image.isNull())
            return Solid;
        const int W = Image.width(), H = Image.height();
        const int PX = ((X - Origin.x()) % W + W) % W, PY = ((Y - Origin.y()) % H + H) % H;
        return reinterpret_cast<const uint32_t*>(Image.constScanLine(PY))[PX];
    }
};

TPattern MakePattern(const TDrawContext& AContext) {
    TPattern P;
    const TDCRecord& DC = *AContext.DC;
    if (!DC.State.Brush)
        return P;
    QBrush Brush;
    if (!ResolveBrush(DC, *DC.State.Brush, Brush))
        return P;
    P.Valid = true;
    if (Brush.style() == Qt::SolidPattern) {
        // Solid brushes are made opaque whatever their colour's alpha.
        P.Solid = Brush.color().rgba() | 0xFF000000u;
    } else {
        P.Image = Brush.textureImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Origin is in surface pixels (the DC's offset plus its brush origin), so the pattern
        // lines up with the X and Y that RunTransfer passes.
        P.Origin = DC.Offset + QPoint(DC.State.BrushOrg.x, DC.State.BrushOrg.y);
    }
    return P;
}

// Source pixels, read through the colour conversions GDI applies between monochrome and colour
// bitmaps: a monochrome source paints in the destination's text (black bits) and background
// (white bits) colours; a colour source on a monochrome destination gives white exactly where it
// has the source DC's background colour.
struct TSource {
    // Base, Stride and Shift address either the source surface or Copy. Bounds is the source
    // surface's full rectangle.
    const uint32_t* Base = nullptr;
    int Stride = 0; // pixels
    QRect Bounds;   // readable source pixels, in source surface coordinates
    QPoint Shift;   // subtracted from source coordinates before indexing Base
    bool MonoToColor = false;
    uint32_t Fore = 0, Back = 0;
    bool ColorToMono = false;
    uint32_t Key = 0;
    std::vector<uint32_t> Copy; // when source and destination share a surface

    // Returns raw pixels with no colour conversion, for CopyRuns, which runs only when neither
    // conversion is set.
    const uint32_t* Pixels(int X, int Y) const {
        return Base + size_t(Y - Shift.y()) * size_t(Stride) + size_t(X - Shift.x());
    }

    // Shift is zero unless Copy is in use; then it is Copy's top-left in surface coordinates.
    uint32_t At(int X, int Y) const {
        const uint32_t P = Base[size_t(Y - Shift.y()) * size_t(Stride) + size_t(X - Shift.x())];
        if (MonoToColor)
            return IsWhite(P) ? Back : Fore;
        if (ColorToMono)
            return (P & 0xFFFFFF) == Key ? 0xFFFFFFFF : 0xFF000000;
        return P;
    }
};

// Only a memory DC with a 1 bpp bitmap selected counts as monochrome.
bool IsMono(const TDCRecord& DC) {
    return DC.Memory && DC.State.Bitmap && DC.State.Bitmap->BitsPixel == 1;
}

// Where each destination column (or row) reads from: -1 when outside the source.
std::vector<int> AxisMap(int ADestCount, int ASrcStart, int ASrcCount, bool AMirror, int ALow, int AHigh) {
    // Samples at pixel centres: J = (2I + 1) * ASrcCount / (2 * ADestCount). Four destination
    // pixels from two source pixels give J = 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored. Source
    // positions outside [ALow, AHigh) stay -1.
    std::vector<int> Map(size_t(ADestCount), -1);
    for (int I = 0; I < ADestCount; ++I) {
        int J = int((int64_t(I) * 2 + 1) * ASrcCount / (int64_t(ADestCount) * 2));
        if (AMirror)
            J = ASrcCount - 1 - J;
        const int S = ASrcStart + J;
        if (S >= ALow && S < AHigh)
            Map[size_t(I)] = S;
    }
    return Map;
}

// A destination or source rectangle given by corner and signed extent: the pixels it covers
// and whether it runs backwards.
struct TSpan {
    int Start = 0;
    int Count = 0;
    bool Reversed = false;
};

// A negative extent counts back from the corner and includes it: (10, -3) covers 8, 9 and 10,
// reversed.
TSpan MakeSpan(int AStart, int AExtent) {
    if (AExtent >= 0)
        return TSpan{AStart, AExtent, false};
    return TSpan{AStart + AExtent + 1, -AExtent, true};
}

// DestRect is unclipped. Cols and Rows hold one source position per destination column and row,
// indexed from DestRect's top-left, and stay empty without a source.
struct TTransfer {
    TDrawContext Dest;
    QRect DestRect; // surface pixels
    std::vector<int> Cols, Rows;
    TSource Source;
    bool HasSource = false;
};

// Sets up the destination, the source and the pixel maps of a (possibly scaled) transfer.
bool PrepareTransfer(HDC ADest, int X, int Y, int AWidth, int AHeight, HDC ASource, int XSrc, int YSrc,
                     int ASrcWidth, int ASrcHeight, bool ANeedSource, TTransfer& T) {
    // Every false means nothing to draw, and the callers then report success.
    if (!BeginDrawing(ADest, T.Dest))
        return false;
    const TSpan DX = MakeSpan(X, AWidth), DY = MakeSpan(Y, AHeight);
    if (DX.Count == 0 || DY.Count == 0)
        return false;
    T.DestRect = QRect(T.Dest.Map(DX.Start, DY.Start), QSize(DX.Count, DY.Count));
    // Without a source, the transfer only needs the destination rectangle to touch the clip.
    if (!ANeedSource)
        return T.Dest.Clip.intersects(T.DestRect);

    TDCRecord* SrcDC = GetDC(ASource);
    TSurface* SrcSurface = SrcDC ? SrcDC->Surface() : nullptr;
    if (!SrcSurface || SrcSurface->Width() <= 0 || SrcSurface->Height() <= 0)
        return false;
    const TSpan SX = MakeSpan(XSrc, ASrcWidth), SY = MakeSpan(YSrc, ASrcHeight);
    if (SX.Count == 0 || SY.Count == 0)
        return false;
    const QPoint SrcOrigin = SrcDC->Origin();
    const QRect SrcBounds(0, 0, SrcSurface->Width(), SrcSurface->Height());
    // An axis is mirrored when exactly one of the destination and source extents is negative along
    // it.
    T.Cols = AxisMap(DX.Count, SX.Start + SrcOrigin.x(), SX.Count, DX.Reversed != SX.Reversed,
                     SrcBounds.left(), SrcBounds.right() + 1);
    T.Rows = AxisMap(DY.Count, SY.Start + SrcOrigin.y(), SY.Count, DY.Reversed != SY.Reversed,
                     SrcBounds.top(), SrcBounds.bottom() + 1);

    TSource& S = T.Source;
    S.Bounds = SrcBounds;
    // Surface strides are in bytes; S.Stride counts pixels.
    S.Stride = SrcSurface->Stride() / 4;
    S.Base = static_cast<const uint32_t*>(SrcSurface->Bits());
    // The copy covers the bounding box of every source column and row the maps use. A scroll
    // within one surface therefore does not read pixels it has already overwritten.
    if (SrcSurface == T.Dest.Surface) {
        // Overlapping copies within one surface read the pixels as they were before the call.
        int Left = INT32_MAX, Right = -1, Top = INT32_MAX, Bottom = -1;
        for (int C : T.Cols)
            if (C >= 0)
                Left = std::min(Left, C), Right = std::max(Right, C);
        for (int R : T.Rows)
            if (R >= 0)
                Top = std::min(Top, R), Bottom = std::max(Bottom, R);
        // No mapped column or no mapped row means no source pixel is read, so nothing is drawn.
        if (Right < 0 || Bottom < 0)
            return false;
        const int W = Right - Left + 1;
        S.Copy.resize(size_t(W) * size_t(Bottom - Top + 1));
        for (int R = Top; R <= Bottom; ++R)
            std::memcpy(&S.Copy[size_t(R - Top) * size_t(W)],
                        S.Base + size_t(R) * size_t(S.Stride) + size_t(Left), size_t(W) * 4);
        S.Base = S.Copy.data();
        S.Stride = W;
        S.Shift = QPoint(Left, Top);
    }
    const bool DestMono = IsMono(*T.Dest.DC), SrcMono = IsMono(*SrcDC);
    // Monochrome to colour uses the destination DC's text and background colours. Colour to
    // monochrome keys on the source DC's background colour, RGB only.
    if (SrcMono && !DestMono) {
        S.MonoToColor = true;
        S.Fore = ToPixel(T.Dest.DC->State.TextColor);
        S.Back = ToPixel(T.Dest.DC->State.BkColor);
    } else if (DestMono && !SrcMono) {
        S.ColorToMono = true;
        S.Key = ToPixel(SrcDC->State.BkColor) & 0xFFFFFF;
    }
    T.HasSource = true;
    return true;
}

// Runs APixel(dest pixel, source pixel or 0, x, y) over every destination pixel that has a
// source pixel (when there is a source) and lies in the clip.
template <class TOp> void RunTransfer(TTransfer& T, TOp&& APixel) {
    // Clipping intersects DestRect with the clip region, rectangle by rectangle. Pixels whose row
    // or column maps to -1 are left as they are.
    TSurface& D = *T.Dest.Surface;
    auto* Base = static_cast<uint8_t*>(D.Bits());
    const QPoint Org = T.DestRect.topLeft();
    for (const QRect& R : QRegion(T.DestRect) & T.Dest.Clip) {
        for (int Y = R.top(); Y <= R.bottom(); ++Y) {
            const int SrcY = T.HasSource ? T.Rows[size_t(Y - Org.y())] : 0;
            if (SrcY < 0)
                continue;
            auto* Row = reinterpret_cast<uint32_t*>(Base + size_t(Y) * size_t(D.Stride()));
            for (int X = R.left(); X <= R.right(); ++X) {
                if (T.HasSource) {
                    const int SrcX = T.Cols[size_t(X - Org.x())];
                    if (SrcX >= 0)
                        Row[X] = APixel(Row[X], T.Source.At(SrcX, SrcY), X, Y);
                } else {
                    Row[X] = APixel(Row[X], 0u, X, Y);
                }
            }
        }
    }
}

// Plain copies move whole runs of consecutive source pixels at once; the runs are the same on
// every row, so they are found once.
void CopyRuns(TTransfer& T) {
    struct TRun {
        int X;    // first destination column, surface pixels
        int SrcX; // its source column
        int Count;
    };
    std::vector<TRun> Runs;
    const QPoint Org = T.DestRect.topLeft();
    for (int I = 0, N = int(T.Cols.size()); I < N;) {
        if (T.Cols[size_t(I)] < 0) {
            ++I;
            continue;
        }
        int Count = 1;
        // A run grows while source columns rise by one: Cols {5, 6, 7, -1, 9} give a run of 3 from
        // 5 and a run of 1 from 9. A mirrored map falls, so each column becomes its own run.
        while (I + Count < N && T.Cols[size_t(I + Count)] == T.Cols[size_t(I)] + Count)
            ++Count;
        Runs.push_back({Org.x() + I, T.Cols[size_t(I)], Count});
        I += Count;
    }
    TSurface& D = *T.Dest.Surface;
    auto* Base = static_cast<uint8_t*>(D.Bits());
    for (const QRect& R : QRegion(T.DestRect) & T.Dest.Clip) {
        for (int Y = R.top(); Y <= R.bottom(); ++Y) {
            const int SrcY = T.Rows[size_t(Y - Org.y())];
            if (SrcY < 0)
                continue;
            auto* Row = reinterpret_cast<uint32_t*>(Base + size_t(Y) * size_t(D.Stride()));
            for (const TRun& Run : Runs) {
                // Each run is cut to the clip rectangle, and its source column moves by as much as
                // its left edge did.
                const int Left = std::max(R.left(), Run.X);
                const int Right = std::min(R.right(), Run.X + Run.Count - 1);
                if (Left <= Right)
                    std::memmove(Row + Left, T.Source.Pixels(Run.SrcX + (Left - Run.X), SrcY),
                                 size_t(Right - Left + 1) * 4);
            }
        }
    }
}

// Runs after a pixel-wise operation, so a monochrome destination again holds only black or white.
void ForceMono(TTransfer& T) {
    if (IsMono(*T.Dest.DC))
        RunTransfer(T, [](uint32_t D, uint32_t, int, int) { return IsWhite(D) ? 0xFFFFFFFF : 0xFF000000; });
}

BOOL RopTransfer(HDC ADest, int X, int Y, int AWidth, int AHeight, HDC ASource, int XSrc, int YSrc,
                 int ASrcWidth, int ASrcHeight, DWORD ARop) {
    const uint8_t Code = uint8_t(ARop >> 16);
    const bool NeedSource = RopUsesSource(Code);
    // An unknown handle fails with FALSE, while a transfer of which nothing is visible succeeds.
    if (!GetDC(ADest) || (NeedSource && !GetDC(ASource)))
        return FALSE;
    TTransfer T;
    if (!PrepareTransfer(ADest, X, Y, AWidth, AHeight, ASource, XSrc, YSrc, ASrcWidth, ASrcHeight, NeedSource,
                         T))
        return TRUE; // nothing of it visible
    TPattern Pattern;
    if (RopUsesPattern(Code)) {
        Pattern = MakePattern(T.Dest);
        if (!Pattern.Valid)
            return TRUE; // a null brush paints nothing
    }
    // Solid fills go through the painter, which is cheaper than a pixel loop for large areas.
    if (Code == RopPatCopy && Pattern.Image.isNull() && !IsMono(*T.Dest.DC)) {
        FillArea(T.Dest, QRegion(T.DestRect), *T.Dest.DC->State.Brush);
        return TRUE;
    }
    // A SRCCOPY without colour conversion copies runs. Monochrome to monochrome also lands here,
    // since neither conversion is set then.
    if (Code == RopSrcCopy && !T.Source.MonoToColor && !T.Source.ColorToMono) {
        CopyRuns(T);
        return TRUE;
    }
    RunTransfer(T, [&](uint32_t D, uint32_t S, int PX, int PY) {
        // Operations without a pattern get 0 in its place.
        return Combine(Code, Pattern.Valid ? Pattern.At(PX, PY) : 0u, S, D);
    });
    ForceMono(T);
    return TRUE;
}

// a * b / 255, rounded.
inline uint32_t Mul255(uint32_t A, uint32_t B) {
    // Rounds exactly without dividing: 255 * 255 gives 255, and 128 * 255 gives (32768 + 128) >> 8
    // = 128.
    const uint32_t T = A * B + 128;
    return (T + (T >> 8)) >> 8;
}

} // namespace

// Shifting both corners keeps the pixels paired: X 10 with width -4 becomes X 6 with width 4,
// covering 6 to 9, and XSrc moves by the same 4. NOMIRRORBITMAP and CAPTUREBLT are dropped before
// the code is read.
BOOL BitBlt(HDC ADest, int X, int Y, int AWidth, int AHeight, HDC ASource, int XSrc, int YSrc, DWORD ARop) {
    // BitBlt never mirrors: a negative extent just names the rectangle from its other corner.
    if (AWidth < 0) {
        X += AWidth;
        XSrc += AWidth;
        AWidth = -AWidth;
    }
    if (AHeight < 0) {
        Y += AHeight;
        YSrc += AHeight;
        AHeight = -AHeight;
    }
    return RopTransfer(ADest, X, Y, AWidth, AHeight, ASource, XSrc, YSrc, AWidth, AHeight,
                       ARop & ~(NOMIRRORBITMAP | CAPTUREBLT));
}

BOOL StretchBlt(HDC ADest, int X, int Y, int AWidth, int AHeight, HDC ASource, int XSrc, int YSrc,
                int ASrcWidth, int ASrcHeight, DWORD ARop) {
    ARop &= ~(NOMIRRORBITMAP | CAPTUREBLT);
    TDCRecord* Dest = GetDC(ADest);
    // Sizes are compared by magnitude, so a same-size mirror is not scaled and takes the plain
    // transfer.
    const bool Scaled = std::abs(AWidth) != std::abs(ASrcWidth) || std::abs(AHeight) != std::abs(ASrcHeight);
    // Only a scaled SRCCOPY in HALFTONE mode is smoothed. Every other case samples the nearest
    // pixel through RopTransfer.
    if (!Dest || !Scaled || Dest->State.StretchMode != HALFTONE || ARop != SRCCOPY)
        return RopTransfer(ADest, X, Y, AWidth, AHeight, ASource, XSrc, YSrc, ASrcWidth, ASrcHeight, ARop);

    // Smooth scaling: scale the source rectangle once, then copy it pixel for pixel.
    TDCRecord* Src = GetDC(ASource);
    TSurface* SrcSurface = Src ? Src->Surface() : nullptr;
    if (!SrcSurface)
        return FALSE;
    const TSpan SX = MakeSpan(XSrc, ASrcWidth), SY = MakeSpan(YSrc, ASrcHeight);
    const TSpan DX = MakeSpan(X, AWidth), DY = MakeSpan(Y, AHeight);
    if (SX.Count == 0 || SY.Count == 0 || DX.Count == 0 || DY.Count == 0)
        return TRUE;
    const QRect SrcRect = QRect(QPoint(SX.Start, SY.Start) + Src->Origin(), QSize(SX.Count, SY.Count))
                              .intersected(QRect(0, 0, SrcSurface->Width(), SrcSurface->Height()));
    if (SrcRect.isEmpty())
        return TRUE;
    // The mirror flags follow the same rule as PrepareTransfer: one reversed extent on an axis
    // flips it.
    QImage Part = SrcSurface->Image()
                      .copy(SrcRect)
                      .scaled(DX.Count, DY.Count, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .mirrored(DX.Reversed != SX.Reversed, DY.Reversed != SY.Reversed);
    HBITMAP Temp = CreateCompatibleBitmap(ADest, Part.width(), Part.height());
    TSurface* TempSurface = GetBitmapSurface(Temp);
    if (!TempSurface)
        return FALSE;
    // Rows are copied one at a time because the temporary surface's stride need not equal the
    // scaled image's.
    for (int Row = 0; Row < Part.height(); ++Row)
        std::memcpy(static_cast<uint8_t*>(TempSurface->Bits()) + size_t(Row) * size_t(TempSurface->Stride()),
                    Part.constScanLine(Row), size_t(Part.width()) * 4);
    HDC TempDC = CreateCompatibleDC(ADest);
    HGDIOBJ Old = SelectObject(TempDC, Temp);
    // A plain BitBlt from the temporary applies the destination's clip and any monochrome
    // conversion.
    const BOOL Result = BitBlt(ADest, DX.Start, DY.Start, DX.Count, DY.Count, TempDC, 0, 0, SRCCOPY);
    SelectObject(TempDC, Old);
    DeleteDC(TempDC);
    DeleteObject(Temp);
    return Result;
}

BOOL PatBlt(HDC DC, int X, int Y, int AWidth, int AHeight, DWORD ARop) {
    const uint8_t Code = uint8_t(ARop >> 16);
    // Operations that need a source fail here. Negative extents below only name the rectangle from
    // its other corner, as in BitBlt.
    if (RopUsesSource(Code))
        return FALSE;
    if (AWidth < 0) {
        X += AWidth;
        AWidth = -AWidth;
    }
    if (AHeight < 0) {
        Y += AHeight;
        AHeight = -AHeight;
    }
    return RopTransfer(DC, X, Y, AWidth, AHeight, nullptr, 0, 0, 0, 0, ARop);
}

// Premultiplied source-over: each result channel is the source channel plus the destination
// channel times (255 - source alpha) / 255, capped at 255. Negative extents fail, so AlphaBlend
// never mirrors.
BOOL AlphaBlend(HDC ADest, int X, int Y, int AWidth, int AHeight, HDC ASource, int XSrc, int YSrc,
                int ASrcWidth, int ASrcHeight, BLENDFUNCTION ABlend) {
    if (!GetDC(ADest) || !GetDC(ASource) || ABlend.BlendOp != AC_SRC_OVER || AWidth < 0 || AHeight < 0 ||
        ASrcWidth < 0 || ASrcHeight < 0)
        return FALSE;
    TTransfer T;
    if (!PrepareTransfer(ADest, X, Y, AWidth, AHeight, ASource, XSrc, YSrc, ASrcWidth, ASrcHeight, true, T))
        return TRUE;
    const uint32_t Constant = ABlend.SourceConstantAlpha;
    const bool PerPixel = ABlend.AlphaFormat & AC_SRC_ALPHA;
    RunTransfer(T, [&](uint32_t D, uint32_t S, int, int) {
        // Without AC_SRC_ALPHA, the source counts as opaque.
        uint32_t SA = PerPixel ? S >> 24 : 0xFF;
        uint32_t SR = (S >> 16) & 0xFF, SG = (S >> 8) & 0xFF, SB = S & 0xFF;
        // With SourceConstantAlpha 128 and an opaque source, alpha becomes 128 and Keep becomes
        // 127. An opaque white destination then gives alpha 128 + 127 = 255.
        if (Constant != 0xFF) {
            SA = Mul255(SA, Constant);
            SR = Mul255(SR, Constant);
            SG = Mul255(SG, Constant);
            SB = Mul255(SB, Constant);
        }
        const uint32_t Keep = 0xFF - SA;
        const uint32_t A = std::min<uint32_t>(0xFF, SA + Mul255(D >> 24, Keep));
        const uint32_t R = std::min<uint32_t>(0xFF, SR + Mul255((D >> 16) & 0xFF, Keep));
        const uint32_t G = std::min<uint32_t>(0xFF, SG + Mul255((D >> 8) & 0xFF, Keep));
        const uint32_t B = std::min<uint32_t>(0xFF, SB + Mul255(D & 0xFF, Keep));
        return (A << 24) | (R << 16) | (G << 8) | B;
    });
    ForceMono(T);
    return TRUE;
}

// Negative extents fail, so TransparentBlt never mirrors.
BOOL TransparentBlt(HDC ADest, int X, int Y, int AWidth, int AHeight, HDC ASource, int XSrc, int YSrc,
                    int ASrcWidth, int ASrcHeight, UINT ATransparent) {
    if (!GetDC(ADest) || !GetDC(ASource) || AWidth < 0 || AHeight < 0 || ASrcWidth < 0 || ASrcHeight < 0)
        return FALSE;
    TTransfer T;
    if (!PrepareTransfer(ADest, X, Y, AWidth, AHeight, ASource, XSrc, YSrc, ASrcWidth, ASrcHeight, true, T))
        return TRUE;
    // Only RGB is compared, with the key converted by ToPixel into the surface's pixel layout.
    const uint32_t Key = ToPixel(ATransparent) & 0xFFFFFF;
    RunTransfer(
        T, [&](uint32_t D, uint32_t S, int, int) { return (S & 0xFFFFFF) == Key ? D : (S | 0xFF000000u); });
    ForceMono(T);
    return TRUE;
}

} // namespace gdi
