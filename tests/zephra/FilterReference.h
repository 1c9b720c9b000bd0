// tests/zephra/FilterReference.h
// The filters' pixel formulas computed on the CPU, independently of the shaders: premultiplied RGBA
// in doubles, reads at texel centres with transparent black outside the picture, 8-bit rounding
// where a GPU pass would store its result.
#pragma once
#include "zephra/ZPTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zptest {

using zephra::TZPColorF;
using zephra::TZPMatrix;
using zephra::TZPRect;

// Premultiplied R, G, B, A in 0..1 (values outside stay until the picture is rounded).
using TRgba = std::array<double, 4>;

class TRefImage {
public:
    TRefImage() = default;
    TRefImage(int AWidth, int AHeight, const TZPRect& AExtent);
    // Packed BGRA bytes of AWidth x AHeight.
    static TRefImage FromBgra(const std::vector<uint8_t>& ABytes, int AWidth, int AHeight,
                              const TZPRect& AExtent);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    const TZPRect& Extent() const { return FExtent; }
    TRgba& At(int X, int Y) { return FPixels[size_t(Y) * size_t(FWidth) + size_t(X)]; }
    const TRgba& At(int X, int Y) const { return FPixels[size_t(Y) * size_t(FWidth) + size_t(X)]; }
    // Transparent black outside the picture.
    TRgba Texel(int X, int Y) const;
    // Bilinear at a texture coordinate (texel centres at (i + 0.5) / size).
    TRgba Sample(double U, double V) const;
    // As an 8-bit target stores it: clamped to 0..1 and rounded to levels.
    TRefImage Stored() const;
    std::vector<uint8_t> ToBgra() const;

private:
    int FWidth = 0;
    int FHeight = 0;
    TZPRect FExtent;
    std::vector<TRgba> FPixels;
};

// The test pictures: gradients with rgb <= a over transparent, translucent and opaque columns, and
// an asymmetric white mark near the top left of the opaque part.
TRefImage Fixture(int AWidth, int AHeight);
// Another one, for a second input: opaque stripes of two colours and a translucent lower half.
TRefImage SecondFixture(int AWidth, int AHeight);

// ---- The formulas ---------------------------------------------------------------------------

// One output pixel from the input and its texture coordinate; the output has the input's extent.
using TPixelFormula = std::function<TRgba(const TRefImage& AInput, double U, double V)>;
TRefImage MapPixels(const TRefImage& AInput, const TPixelFormula& AFormula);

TRgba ColorInvert(const TRgba& C);
TRgba ColorMonochrome(const TRgba& C, const TZPColorF& AColor, double AIntensity);
TRgba ShadowMonochrome(const TRgba& C, const TZPColorF& AColor, double AIntensity);
TRgba ColorPosterize(const TRgba& C, double ALevels);
TRgba MaskToAlpha(const TRgba& C);
TRgba SepiaTone(const TRgba& C, double AIntensity);
TRgba SourceOver(const TRgba& AFore, const TRgba& ABack);
TRgba ColorClamp(const TRgba& C, const TZPColorF& AMin, const TZPColorF& AMax);
TRgba GammaAdjust(const TRgba& C, double APower);
TRgba HueAdjust(const TRgba& C, double AAngle);
TRefImage Convolution3X3(const TRefImage& AInput, const TZPMatrix& AWeights, double ABias);
TRefImage Pixellate(const TRefImage& AInput, double AScale);
TRefImage Sharpen(const TRefImage& AInput, double AAmount);
TRefImage BoxBlur(const TRefImage& AInput, double ARadius);
TRefImage Checkerboard(const TRefImage& AShape, const TZPColorF& AColor1, const TZPColorF& AColor2,
                       double AWidth);

// The part of the input inside ARect, transparent where the input does not reach.
TRefImage Crop(const TRefImage& AInput, const TZPRect& ARect);
// The affine kernel's drawing: the input as a quad of its own size at the top left of a target of
// AOutput's size (rounded), moved right and down by AInflate, then turned Y up and multiplied by
// ATransform in the pixel proportions of AFrame (around the target's centre), and rasterised at
// pixel centres with bilinear reads. Pixels whose centre lies within 0.01 px of the quad's edge are
// marked in ASkip (one flag per pixel). The result has AOutput as its extent.
TRefImage Affine(const TRefImage& AInput, const TZPRect& AOutput, const zephra::TZPSize& AFrame,
                 std::array<double, 2> AInflate, const TZPMatrix& ATransform, std::vector<bool>& ASkip);
// The 2D rotation by AAngle degrees, counter-clockwise with Y up.
TZPMatrix Rotation(double AAngle);

// One Gaussian pass along X or Y with weights centre first, taps one texel apart; with AGrow the
// output extends AGrow pixels beyond the input on both sides of that axis.
TRefImage GaussianPass(const TRefImage& AInput, const std::vector<double>& AWeights, bool AVertical,
                       int AGrow);
// The exact Gaussian of ASigma, centre first, out to 4 sigma, normalised.
std::vector<double> ExactGaussian(double ASigma);

// ---- Comparison -----------------------------------------------------------------------------

// Every channel within ATolerance levels of the expected 8-bit picture, except flagged pixels.
// The message names the mismatches' count and the first few.
testing::AssertionResult SamePixels(const std::vector<uint8_t>& AActual, const TRefImage& AExpected,
                                    int ATolerance, const std::vector<bool>& ASkip = {});

} // namespace zptest
