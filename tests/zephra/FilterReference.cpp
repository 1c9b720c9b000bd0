// tests/zephra/FilterReference.cpp
// The filters' formulas on the CPU, and the comparison of pictures with them.
#include "FilterReference.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace zptest {

namespace {

// Bounds a channel to 0..1; Level depends on it, so a value past either end rounds to level 0 or
// 255 rather than being converted to uint8_t out of range.
double Clamp01(double A) {
    return std::clamp(A, 0.0, 1.0);
}

// The part above the floor, in 0..1 for negative input as well: Frac(-0.25) is 0.75. HueAdjust
// relies on this to wrap a hue turned past either end.
double Frac(double A) {
    return A - std::floor(A);
}

// Clamped, then rounded to the nearest of 256 levels: 0.5 gives 127.5, which lround takes away
// from zero to 128.
uint8_t Level(double A) {
    return uint8_t(std::lround(Clamp01(A) * 255.0));
}

// Alpha is scaled along with the colour, so a premultiplied value stays premultiplied.
TRgba Scaled(const TRgba& C, double F) {
    return {C[0] * F, C[1] * F, C[2] * F, C[3] * F};
}

TRgba Plus(const TRgba& A, const TRgba& B) {
    return {A[0] + B[0], A[1] + B[1], A[2] + B[2], A[3] + B[3]};
}

// The Rec. 709 luma weights. Alpha is left out, but the channels are premultiplied, so the result
// already carries the alpha factor.
double Luminance(const TRgba& C) {
    return 0.2126 * C[0] + 0.7152 * C[1] + 0.0722 * C[2];
}

} // namespace

// ---- Pictures ---------------------------------------------------------------------------------

TRefImage::TRefImage(int AWidth, int AHeight, const TZPRect& AExtent)
    : FWidth(AWidth), FHeight(AHeight), FExtent(AExtent), FPixels(size_t(AWidth) * size_t(AHeight)) {}

// Rows are packed with no padding, four bytes per pixel, so ABytes needs at least AWidth * AHeight
// * 4 bytes. Each byte becomes a level / 255 in 0..1.
TRefImage TRefImage::FromBgra(const std::vector<uint8_t>& ABytes, int AWidth, int AHeight,
                              const TZPRect& AExtent) {
    TRefImage Result(AWidth, AHeight, AExtent);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X) {
            const uint8_t* P = &ABytes[(size_t(Y) * size_t(AWidth) + size_t(X)) * 4];
            // The byte order is B, G, R, A, so P[2] is red. This matches the order ToBgra writes.
            Result.At(X, Y) = {P[2] / 255.0, P[1] / 255.0, P[0] / 255.0, P[3] / 255.0};
        }
    return Result;
}

// Any coordinate off the picture reads as transparent black. Sample, Convolution3X3, Sharpen and
// GaussianPass all get their border behaviour from this.
TRgba TRefImage::Texel(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        return {0, 0, 0, 0};
    return At(X, Y);
}

TRgba TRefImage::Sample(double U, double V) const {
    // Texel centres come out of (i + 0.5) / size a rounding error away; snap them back, so that a
    // read meant for one texel does not take a trace of its neighbour.
    auto Snap = [](double A) { return std::fabs(A - std::round(A)) < 1e-9 ? std::round(A) : A; };
    // Moves from texture space to texel space, where texel i's centre lies at i. With width 4 and
    // U 0.25, X is 0.5, so X0 is 0 and FX is 0.5: half texel 0 and half texel 1. Near U 0, X0 is
    // -1, and the missing neighbour comes back transparent from Texel.
    const double X = Snap(U * FWidth - 0.5);
    const double Y = Snap(V * FHeight - 0.5);
    const int X0 = int(std::floor(X));
    const int Y0 = int(std::floor(Y));
    const double FX = X - X0;
    const double FY = Y - Y0;
    const TRgba Top = Plus(Scaled(Texel(X0, Y0), 1 - FX), Scaled(Texel(X0 + 1, Y0), FX));
    const TRgba Bottom = Plus(Scaled(Texel(X0, Y0 + 1), 1 - FX), Scaled(Texel(X0 + 1, Y0 + 1), FX));
    return Plus(Scaled(Top, 1 - FY), Scaled(Bottom, FY));
}

// Copies the picture, then rounds every channel to an 8-bit level and back. Formulas that run on
// the result therefore see exactly what an 8-bit texture would hold.
TRefImage TRefImage::Stored() const {
    TRefImage Result = *this;
    for (TRgba& P : Result.FPixels)
        for (double& C : P)
            C = Level(C) / 255.0;
    return Result;
}

// Writes B, G, R, A per pixel, the order FromBgra reads. Level saturates channels outside 0..1,
// for example from Sharpen or GammaAdjust.
std::vector<uint8_t> TRefImage::ToBgra() const {
    std::vector<uint8_t> Bytes;
    Bytes.reserve(FPixels.size() * 4);
    for (const TRgba& P : FPixels)
        for (int C : {2, 1, 0, 3})
            Bytes.push_back(Level(P[C]));
    return Bytes;
}

// Needs at least 2 pixels in each direction, because R and G divide by the size less one so that
// they reach 1 at the last column and row. The mark also needs a width of at least about 10 and a
// height of at least 7, since At does no bounds check.
TRefImage Fixture(int AWidth, int AHeight) {
    TRefImage Image(AWidth, AHeight, zephra::ZPRect(0, 0, float(AWidth), float(AHeight)));
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X) {
            // Alpha by column, with AWidth 40: columns 0 to 7 are transparent; columns 8 to 19 are
            // translucent, starting at 96/255 and growing by up to 0.3 down the rows; columns from
            // 20 on are opaque.
            const double A = X < AWidth / 5 ? 0.0 : X < AWidth / 2 ? 96 / 255.0 + 0.3 * Y / AHeight : 1.0;
            const double R = double(X) / (AWidth - 1);
            const double G = double(Y) / (AHeight - 1);
            const double B = 0.5 + 0.5 * std::sin(X * 0.7 + Y * 0.3);
            // Each colour channel is multiplied by A, which keeps rgb <= a as premultiplied colour
            // needs.
            Image.At(X, Y) = {R * A, G * A, B * A, A};
        }
    // The mark: an L, so that turns and flips show.
    const int Left = AWidth / 2 + 2;
    // The vertical stroke covers rows 2 to 6 of column Left. The foot covers columns Left to Left
    // + 3 of row 6. Left is past AWidth / 2, so the mark lies on opaque pixels.
    for (int I = 0; I < 5; ++I) {
        Image.At(Left, 2 + I) = {1, 1, 1, 1};
        if (I < 4)
            Image.At(Left + I, 6) = {1, 1, 1, 1};
    }
    // Rounded to 8 bits, so the picture uploaded to the GPU and the one used as a reference hold
    // the same levels.
    return Image.Stored();
}

// Same size rules as Fixture, with no mark.
TRefImage SecondFixture(int AWidth, int AHeight) {
    TRefImage Image(AWidth, AHeight, zephra::ZPRect(0, 0, float(AWidth), float(AHeight)));
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X) {
            // From row AHeight / 2 down, alpha is 0.6 and the colours are scaled by it.
            const double A = Y < AHeight / 2 ? 1.0 : 0.6;
            // X / 4 alternates the colour every 4 columns: columns 0 to 3 take the second colour,
            // columns 4 to 7 the first.
            Image.At(X, Y) =
                (X / 4) % 2 ? TRgba{0.1 * A, 0.7 * A, 0.3 * A, A} : TRgba{0.9 * A, 0.2 * A, 0.5 * A, A};
        }
    return Image.Stored();
}

// ---- Formulas ---------------------------------------------------------------------------------

TRefImage MapPixels(const TRefImage& AInput, const TPixelFormula& AFormula) {
    // Each pixel is read at its texel centre (X + 0.5) / width. At that coordinate, Sample returns
    // the texel unchanged, so a formula that only reads its own pixel sees it exactly.
    TRefImage Result(AInput.Width(), AInput.Height(), AInput.Extent());
    for (int Y = 0; Y < AInput.Height(); ++Y)
        for (int X = 0; X < AInput.Width(); ++X)
            Result.At(X, Y) = AFormula(AInput, (X + 0.5) / AInput.Width(), (Y + 0.5) / AInput.Height());
    return Result;
}

// In premultiplied form, a - c equals (1 - c / a) * a. The straight colour is inverted, alpha is
// kept, and a transparent pixel stays transparent black.
TRgba ColorInvert(const TRgba& C) {
    return {C[3] - C[0], C[3] - C[1], C[3] - C[2], C[3]};
}

// Luminance, scaled by AIntensity, tints AColor. Alpha passes through, and the luminance already
// carries it.
TRgba ColorMonochrome(const TRgba& C, const TZPColorF& AColor, double AIntensity) {
    const double L = Luminance(C) * AIntensity;
    return {L * AColor.R, L * AColor.G, L * AColor.B, C[3]};
}

// Same as ColorMonochrome, but alpha is scaled by AIntensity too, while the colour is left as
// computed.
TRgba ShadowMonochrome(const TRgba& C, const TZPColorF& AColor, double AIntensity) {
    TRgba Result = ColorMonochrome(C, AColor, AIntensity);
    Result[3] = C[3] * AIntensity;
    return Result;
}

// Each colour channel drops to a multiple of 1 / ALevels: with 4 levels, 0.6 becomes floor(2.4) /
// 4 = 0.5, and 1 stays 1. This works directly on premultiplied values.
TRgba ColorPosterize(const TRgba& C, double ALevels) {
    return {std::floor(C[0] * ALevels) / ALevels, std::floor(C[1] * ALevels) / ALevels,
            std::floor(C[2] * ALevels) / ALevels, C[3]};
}

// The red channel becomes the coverage, and every channel copies it: premultiplied white at that
// alpha.
TRgba MaskToAlpha(const TRgba& C) {
    return {C[0], C[0], C[0], C[0]};
}

// Each row of the sepia matrix is clamped before the intensity is applied. Scaled multiplies alpha
// by AIntensity as well.
TRgba SepiaTone(const TRgba& C, double AIntensity) {
    const double R = Clamp01(0.393 * C[0] + 0.769 * C[1] + 0.189 * C[2]);
    const double G = Clamp01(0.349 * C[0] + 0.686 * C[1] + 0.168 * C[2]);
    const double B = Clamp01(0.272 * C[0] + 0.534 * C[1] + 0.131 * C[2]);
    return Scaled({R, G, B, C[3]}, AIntensity);
}

// Premultiplied over: a foreground with alpha 0.25 lets three quarters of the background through.
TRgba SourceOver(const TRgba& AFore, const TRgba& ABack) {
    return Plus(AFore, Scaled(ABack, 1 - AFore[3]));
}

// Each of the four channels, alpha included, is clamped. The minimum is applied first, so where
// AMin exceeds AMax the result is AMax.
TRgba ColorClamp(const TRgba& C, const TZPColorF& AMin, const TZPColorF& AMax) {
    const double Min[] = {AMin.R, AMin.G, AMin.B, AMin.A};
    const double Max[] = {AMax.R, AMax.G, AMax.B, AMax.A};
    TRgba Result;
    for (int I = 0; I < 4; ++I)
        Result[I] = std::min(std::max(C[I], Min[I]), Max[I]);
    return Result;
}

// Raises the premultiplied colour channels to APower and leaves alpha alone. Zero is kept at zero
// explicitly, since pow(0, 0) is 1 and pow(0, p) is infinite for p < 0.
TRgba GammaAdjust(const TRgba& C, double APower) {
    TRgba Result = C;
    for (int I = 0; I < 3; ++I)
        Result[I] = C[I] == 0 ? 0 : std::pow(C[I], APower);
    return Result;
}

// Finds max, chroma and hue without a chain of comparisons. The result is rebuilt from a pure hue,
// scaled by chroma around L = max - chroma / 2. Pure red gives Q = {1, 0, 0, 0}, chroma 1, hue 0
// and L 0.5, which returns red. With AAngle 120 the hue is 1/3, so Pure is {0, 1, 0}, which is
// green. For a grey, chroma is 0, the 1e-10 keeps the division finite, and every channel returns
// L, the grey itself.
TRgba HueAdjust(const TRgba& C, double AAngle) {
    const double R = C[0], G = C[1], B = C[2];
    const std::array<double, 4> P =
        G < B ? std::array<double, 4>{B, G, -1, 2.0 / 3} : std::array<double, 4>{G, B, 0, -1.0 / 3};
    const std::array<double, 4> Q =
        R < P[0] ? std::array<double, 4>{P[0], P[1], P[3], R} : std::array<double, 4>{R, P[1], P[2], P[0]};
    const double Chroma = Q[0] - std::min(Q[3], Q[1]);
    const double Hue = Frac(std::fabs((Q[3] - Q[1]) / (6 * Chroma + 1e-10) + Q[2]) + AAngle / 360);
    const double L = Q[0] - Chroma / 2;
    const double Pure[] = {Clamp01(std::fabs(6 * Hue - 3) - 1), Clamp01(2 - std::fabs(6 * Hue - 2)),
                           Clamp01(2 - std::fabs(6 * Hue - 4))};
    return {(Pure[0] - 0.5) * Chroma + L, (Pure[1] - 0.5) * Chroma + L, (Pure[2] - 0.5) * Chroma + L, C[3]};
}

// ABias is added to alpha as well as to the colour. AWeights.M(row, column) is indexed by the
// offset plus one, so M(1, 1) weighs the pixel itself and an identity kernel with bias 0 returns
// the input. Every channel is clamped to 0..1 before it is stored.
TRefImage Convolution3X3(const TRefImage& AInput, const TZPMatrix& AWeights, double ABias) {
    TRefImage Result(AInput.Width(), AInput.Height(), AInput.Extent());
    for (int Y = 0; Y < AInput.Height(); ++Y)
        for (int X = 0; X < AInput.Width(); ++X) {
            TRgba Sum{ABias, ABias, ABias, ABias};
            for (int DY = -1; DY <= 1; ++DY)
                for (int DX = -1; DX <= 1; ++DX)
                    Sum = Plus(Sum, Scaled(AInput.Texel(X + DX, Y + DY), AWeights.M(DY + 1, DX + 1)));
            for (double& C : Sum)
                C = Clamp01(C);
            Result.At(X, Y) = Sum;
        }
    return Result;
}

// Each output pixel reads the centre of its AScale-wide cell. With AScale 4, pixel 5 falls in cell
// 1, which starts at 4; its centre lies at 6 in texture space, which is texel 5.5, so the result
// is an even mix of texels 5 and 6.
TRefImage Pixellate(const TRefImage& AInput, double AScale) {
    return MapPixels(AInput, [AScale](const TRefImage& I, double U, double V) {
        const double W = I.Width(), H = I.Height();
        return I.Sample((std::floor(U * W / AScale) * AScale + AScale / 2) / W,
                        (std::floor(V * H / AScale) * AScale + AScale / 2) / H);
    });
}

// Adds AAmount times the difference between the upper-left and lower-right diagonal neighbours to
// the colour. Off the picture those neighbours are transparent. Alpha is kept and the colour is
// not clamped.
TRefImage Sharpen(const TRefImage& AInput, double AAmount) {
    TRefImage Result(AInput.Width(), AInput.Height(), AInput.Extent());
    for (int Y = 0; Y < AInput.Height(); ++Y)
        for (int X = 0; X < AInput.Width(); ++X) {
            const TRgba C = AInput.At(X, Y);
            const TRgba Before = AInput.Texel(X - 1, Y - 1);
            const TRgba After = AInput.Texel(X + 1, Y + 1);
            Result.At(X, Y) = {C[0] + AAmount * (Before[0] - After[0]),
                               C[1] + AAmount * (Before[1] - After[1]),
                               C[2] + AAmount * (Before[2] - After[2]), C[3]};
        }
    return Result;
}

// Sixteen bilinear reads: K runs from 0 to 3 in each of four directions, so K = 0 counts the
// centre four times. The reads step ARadius texels apart, reaching 3 * ARadius.
TRefImage BoxBlur(const TRefImage& AInput, double ARadius) {
    return MapPixels(AInput, [ARadius](const TRefImage& I, double U, double V) {
        const double DX = ARadius / I.Width(), DY = ARadius / I.Height();
        TRgba Sum{};
        for (int K = 0; K < 4; ++K)
            for (const auto& [SU, SV] : {std::pair{U + K * DX, V}, std::pair{U - K * DX, V},
                                         std::pair{U, V + K * DY}, std::pair{U, V - K * DY}})
                Sum = Plus(Sum, I.Sample(SU, SV));
        return Scaled(Sum, 1.0 / 16);
    });
}

// AShape gives only the size and extent. The parity of the cell sum picks the colour: with AWidth
// 8, pixel (10, 3) lies in cells 1 + 0, which is odd, so it takes AColor2. AColor1 and AColor2 are
// used as given.
TRefImage Checkerboard(const TRefImage& AShape, const TZPColorF& AColor1, const TZPColorF& AColor2,
                       double AWidth) {
    return MapPixels(AShape, [&](const TRefImage& I, double U, double V) {
        const int Cells = int(std::floor(U * I.Width() / AWidth) + std::floor(V * I.Height() / AWidth));
        const TZPColorF& C = Cells % 2 == 0 ? AColor1 : AColor2;
        return TRgba{C.R, C.G, C.B, C.A};
    });
}

TRefImage Crop(const TRefImage& AInput, const TZPRect& ARect) {
    // The output size is ARect's size rounded, and ARect becomes the extent.
    TRefImage Result(int(std::lround(ARect.Width)), int(std::lround(ARect.Height)), ARect);
    const TZPRect& In = AInput.Extent();
    for (int Y = 0; Y < Result.Height(); ++Y)
        for (int X = 0; X < Result.Width(); ++X)
            Result.At(X, Y) =
                AInput.Sample((ARect.X + X + 0.5 - In.X) / In.Width, (ARect.Y + Y + 0.5 - In.Y) / In.Height);
    return Result;
}

// With row vectors, (x, y) times M gives (x cos - y sin, x sin + y cos). At 90 degrees, (1, 0)
// goes to (0, 1). The value initialisation leaves the translation m31 and m32 at zero.
TZPMatrix Rotation(double AAngle) {
    const double A = AAngle * std::numbers::pi / 180;
    TZPMatrix M{};
    M.m11 = float(std::cos(A));
    M.m12 = float(std::sin(A));
    M.m21 = -M.m12;
    M.m22 = M.m11;
    M.m33 = 1;
    return M;
}

TRefImage Affine(const TRefImage& AInput, const TZPRect& AOutput, const zephra::TZPSize& AFrame,
                 std::array<double, 2> AInflate, const TZPMatrix& ATransform, std::vector<bool>& ASkip) {
    TRefImage Result(int(std::lround(AOutput.Width)), int(std::lround(AOutput.Height)), AOutput);
    ASkip.assign(size_t(Result.Width()) * size_t(Result.Height()), false);
    const double TW = Result.Width(), TH = Result.Height();
    const double FW = AFrame.Width, FH = AFrame.Height;
    // Row vectors: clip = (x, y, 1) K with K = move, then to frame pixels, transform, and back.
    // The affine part of K maps (x, y) to (x A + y C + E, x B + y D + F).
    const double MX = 2 * AInflate[0] / FW, MY = -2 * AInflate[1] / FH;
    // The transform's cross terms are rescaled so that it acts in frame pixels rather than in clip
    // units of unequal size.
    const double A = ATransform.m11, B = ATransform.m12 * FW / FH, C = ATransform.m21 * FH / FW,
                 D = ATransform.m22;
    const double E = (MX * FW * ATransform.m11 + MY * FH * ATransform.m21 + ATransform.m31) / FW;
    const double F = (MX * FW * ATransform.m12 + MY * FH * ATransform.m22 + ATransform.m32) / FH;
    // The determinant of K's linear part. Each pixel is mapped back through K's inverse, which
    // divides by it.
    const double Det = A * D - B * C;
    const double W = AInput.Width(), H = AInput.Height();
    for (int Y = 0; Y < Result.Height(); ++Y)
        for (int X = 0; X < Result.Width(); ++X) {
            // The pixel centre in clip coordinates (Y up), back through K to the quad.
            const double CX = 2 * (X + 0.5) / TW - 1 - E, CY = 1 - 2 * (Y + 0.5) / TH - F;
            // Solves (QX, QY) times [[A, B], [C, D]] = (CX, CY) for the quad point. With an
            // identity transform, no inflate, and target and frame both the input's size, E and F
            // are 0, and PX comes out as X + 0.5: texel X exactly.
            const double QX = (CX * D - CY * C) / Det, QY = (CY * A - CX * B) / Det;
            // The quad in target pixels (Y down again) and in input texels.
            const double PX = (QX + 1) * TW / 2, PY = (1 - QY) * TH / 2;
            // The distance in pixels to the quad's nearest side, positive inside. The quad is the
            // input's size at the top left.
            const double Edge = std::min({PX, W - PX, PY, H - PY});
            // Pixels whose centres lie on the edge are flagged, so that SamePixels ignores them.
            if (std::fabs(Edge) < 0.01)
                ASkip[size_t(Y) * size_t(Result.Width()) + size_t(X)] = true;
            // Pixels outside keep the zeroed TRgba they were constructed with: transparent.
            if (Edge > 0)
                Result.At(X, Y) = AInput.Sample(PX / W, PY / H);
        }
    return Result;
}

TRefImage GaussianPass(const TRefImage& AInput, const std::vector<double>& AWeights, bool AVertical,
                       int AGrow) {
    const TZPRect& In = AInput.Extent();
    const TZPRect Out = AVertical ? zephra::ZPRect(In.X, In.Y - AGrow, In.Width, In.Height + 2 * AGrow)
                                  : zephra::ZPRect(In.X - AGrow, In.Y, In.Width + 2 * AGrow, In.Height);
    // The output extent grows by AGrow on each side of the pass's axis.
    TRefImage Result(int(std::lround(Out.Width)), int(std::lround(Out.Height)), Out);
    const int Taps = int(AWeights.size());
    for (int Y = 0; Y < Result.Height(); ++Y)
        for (int X = 0; X < Result.Width(); ++X) {
            // Output pixel X reads input pixel X - AGrow along that axis. With AGrow 2, output 0
            // is centred on input -2, which is transparent, and the tap at distance 2 reaches
            // input 0.
            const int SX = AVertical ? X : X - AGrow;
            const int SY = AVertical ? Y - AGrow : Y;
            TRgba Sum = Scaled(AInput.Texel(SX, SY), AWeights[0]);
            for (int I = 1; I < Taps; ++I) {
                const TRgba Pair = AVertical ? Plus(AInput.Texel(SX, SY - I), AInput.Texel(SX, SY + I))
                                             : Plus(AInput.Texel(SX - I, SY), AInput.Texel(SX + I, SY));
                Sum = Plus(Sum, Scaled(Pair, AWeights[size_t(I)]));
            }
            Result.At(X, Y) = Sum;
        }
    return Result;
}

std::vector<double> ExactGaussian(double ASigma) {
    // With ASigma 1, Reach is 4, which gives five weights, centre first.
    const int Reach = int(std::ceil(4 * ASigma));
    std::vector<double> Weights(size_t(Reach) + 1);
    double Sum = 0;
    for (int I = 0; I <= Reach; ++I) {
        Weights[size_t(I)] = std::exp(-double(I) * I / (2 * ASigma * ASigma));
        // Every tap but the centre stands for two texels, so after dividing by this sum the centre
        // plus twice the rest comes to 1.
        Sum += I == 0 ? Weights[0] : 2 * Weights[size_t(I)];
    }
    for (double& W : Weights)
        W /= Sum;
    return Weights;
}

// ---- Comparison -------------------------------------------------------------------------------

testing::AssertionResult SamePixels(const std::vector<uint8_t>& AActual, const TRefImage& AExpected,
                                    int ATolerance, const std::vector<bool>& ASkip) {
    // Rounding the expected picture to bytes gives both sides the same levels, and a size mismatch
    // shows up as a differing byte count.
    const std::vector<uint8_t> Expected = AExpected.ToBgra();
    if (AActual.size() != Expected.size())
        return testing::AssertionFailure()
               << "read " << AActual.size() << " bytes, expected " << Expected.size() << " ("
               << AExpected.Width() << " x " << AExpected.Height() << ")";
    int Mismatches = 0;
    std::ostringstream First;
    for (int Y = 0; Y < AExpected.Height(); ++Y)
        for (int X = 0; X < AExpected.Width(); ++X) {
            const size_t I = size_t(Y) * size_t(AExpected.Width()) + size_t(X);
            // An empty ASkip skips no pixel. A non-empty one is indexed by row times width plus
            // column, one flag per pixel, as Affine fills it.
            if (!ASkip.empty() && ASkip[I])
                continue;
            bool Same = true;
            for (int C = 0; C < 4; ++C)
                Same = Same && std::abs(int(AActual[I * 4 + C]) - int(Expected[I * 4 + C])) <= ATolerance;
            if (Same)
                continue;
            // Every mismatch is counted, but only the first five are described in the message.
            if (++Mismatches <= 5) {
                First << " (" << X << ", " << Y << "): BGRA";
                for (int C = 0; C < 4; ++C)
                    First << ' ' << int(AActual[I * 4 + C]);
                First << " expected";
                for (int C = 0; C < 4; ++C)
                    First << ' ' << int(Expected[I * 4 + C]);
                First << ';';
            }
        }
    if (Mismatches == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << Mismatches << " pixels beyond " << ATolerance << " levels:" << First.str();
}

} // namespace zptest
