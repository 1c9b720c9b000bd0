// tests/zephra/ZPFilterFamilyTest.cpp
// The one-pass filters against their formulas, their ranged inputs, and the generators.
#include "FilterTestSupport.h"
#include "support/Golden.h"
#include "support/Pixels.h"

#include <cmath>
#include <limits>

namespace {

using namespace zptest;

// The pictures every one-pass filter is run on: an odd and an even size.
const std::pair<int, int> Sizes[] = {{37, 23}, {64, 48}};

struct TFamilyCase {
    const char* Name;
    TInputs Inputs;
    // The expected output from the input (and the second picture, for compositing).
    std::function<TRefImage(const TRefImage& AInput, const TRefImage& ASecond)> Expected;
};

// Builds the expected picture by applying AFormula to the input's sample at each output position
// through MapPixels. It suits the filters whose output pixel depends only on the input pixel at
// the same place.
TRefImage PerPixel(const TRefImage& AInput, const std::function<TRgba(const TRgba&)>& AFormula) {
    return MapPixels(AInput,
                     [&](const TRefImage& I, double U, double V) { return AFormula(I.Sample(U, V)); });
}

// The matrix is value-initialised by {}, so every weight but m11 is zero. With this kernel,
// Convolution3X3 gives each pixel the value of its up-left neighbour, which KnownResults checks
// against Texel(X - 1, Y - 1).
TZPMatrix OnlyTopLeft() {
    TZPMatrix M{};
    M.m11 = 1;
    return M;
}

// Every case runs on both entries of Sizes, against a reference computed on the CPU from the same
// fixture that is uploaded, so any difference comes from the filter and not from the data.
TEST(FilterFamily, MatchesTheFormulasOnOddAndEvenSizes) {
    // The ColorMonochrome case captures Tint by reference, so its filter input and its formula use
    // the same colour.
    const TZPColorF Tint = ZPColorF(0.2f, 0.5f, 1, 1);
    // A case with empty Inputs checks a filter's defaults. ColorPosterize without inputs is held
    // to 10 levels, and BoxBlur without inputs to radius 10, so a change to either default fails
    // here. A name may appear more than once with different inputs.
    const TFamilyCase Cases[] = {
        {"ColorInvert", {}, [](auto& I, auto&) { return PerPixel(I, ColorInvert); }},
        {"MaskToAlpha", {}, [](auto& I, auto&) { return PerPixel(I, MaskToAlpha); }},
        {"SourceOverCompositing",
         {},
         [](auto& I, auto& S) {
             // SourceOver puts the input's pixel over the second fixture's pixel at the same (U,
             // V). The loop below uploads that second fixture as InputBackgroundImage.
             return MapPixels(I, [&](const TRefImage&, double U, double V) {
                 return SourceOver(I.Sample(U, V), S.Sample(U, V));
             });
         }},
        {"ColorMonochrome",
         {{"InputColor", Tint}, {"InputIntensity", 3.0f}},
         [&](auto& I, auto&) {
             // The intensity 3 lies below the 4 that a written 5 clamps to in the ranged-input
             // test, so the filter uses the same value the formula gets.
             return PerPixel(I, [&](const TRgba& C) { return ColorMonochrome(C, Tint, 3); });
         }},
        {"SepiaTone",
         {},
         [](auto& I, auto&) { return PerPixel(I, [](const TRgba& C) { return SepiaTone(C, 1); }); }},
        {"SepiaTone",
         {{"InputIntensity", 0.0f}},
         [](auto& I, auto&) { return PerPixel(I, [](const TRgba& C) { return SepiaTone(C, 0); }); }},
        {"ColorPosterize",
         {{"InputLevels", 1.0f}},
         [](auto& I, auto&) { return PerPixel(I, [](const TRgba& C) { return ColorPosterize(C, 1); }); }},
        {"ColorPosterize",
         {},
         [](auto& I, auto&) { return PerPixel(I, [](const TRgba& C) { return ColorPosterize(C, 10); }); }},
        {"ColorClamp",
         {{"InputMinColor", ZPColorF(0.1f, 0.1f, 0.1f, 0.1f)}, {"InputMaxColor", ZPColorF(0.8f, 0.9f, 1, 1)}},
         [](auto& I, auto&) {
             return PerPixel(I, [](const TRgba& C) {
                 // These bounds repeat the case's InputMinColor and InputMaxColor literally; the
                 // two must be changed together.
                 return ColorClamp(C, ZPColorF(0.1f, 0.1f, 0.1f, 0.1f), ZPColorF(0.8f, 0.9f, 1, 1));
             });
         }},
        {"GammaAdjust",
         {{"InputPower", 0.25f}},
         [](auto& I, auto&) { return PerPixel(I, [](const TRgba& C) { return GammaAdjust(C, 0.25); }); }},
        {"GammaAdjust",
         {{"InputPower", 4.0f}},
         [](auto& I, auto&) { return PerPixel(I, [](const TRgba& C) { return GammaAdjust(C, 4); }); }},
        {"HueAdjust",
         {{"InputAngle", 180.0f}},
         [](auto& I, auto&) { return PerPixel(I, [](const TRgba& C) { return HueAdjust(C, 180); }); }},
        {"HueAdjust",
         {{"InputAngle", -70.0f}},
         [](auto& I, auto&) { return PerPixel(I, [](const TRgba& C) { return HueAdjust(C, -70); }); }},
        {"Convolution3X3", {}, [](auto& I, auto&) { return Convolution3X3(I, ConvolutionIdentity, 0); }},
        {"Convolution3X3",
         {{"InputWeights", OnlyTopLeft()}},
         [](auto& I, auto&) { return Convolution3X3(I, OnlyTopLeft(), 0); }},
        {"Convolution3X3",
         {{"InputWeights", TZPMatrix{0, -1, 0, -1, 5, -1, 0, -1, 0}}, {"InputBias", 0.05f}},
         [](auto& I, auto&) {
             // The weights sum to 1 (centre 5, four neighbours -1), so a flat area keeps its value
             // before the 0.05 bias is added.
             return Convolution3X3(I, TZPMatrix{0, -1, 0, -1, 5, -1, 0, -1, 0}, 0.05);
         }},
        {"Pixellate", {}, [](auto& I, auto&) { return Pixellate(I, 8); }},
        {"Sharpen", {{"InputAmount", 2.0f}}, [](auto& I, auto&) { return Sharpen(I, 2); }},
        {"BoxBlur", {{"InputRadius", 2.0f}}, [](auto& I, auto&) { return BoxBlur(I, 2); }},
        {"BoxBlur", {}, [](auto& I, auto&) { return BoxBlur(I, 10); }},
    };
    for (const auto& [Width, Height] : Sizes) {
        // Picture stays on the CPU as the reference, and Input is its uploaded copy. Both are made
        // once per size and shared by every case.
        const TRefImage Picture = Fixture(Width, Height);
        const TRefImage Second = SecondFixture(Width, Height);
        auto Input = Upload(Picture);
        auto Background = Upload(Second);
        for (const TFamilyCase& C : Cases) {
            // The input count is traced because several cases share a filter name and differ only
            // in their inputs.
            SCOPED_TRACE(testing::Message() << C.Name << " " << Width << " x " << Height << ", "
                                            << C.Inputs.size() << " inputs");
            auto Filter = MakeFilter(C.Name, C.Inputs);
            Filter->SetValue("InputImage", Input.get());
            // Only the compositing filters have a background property. Checking PropertyExists
            // keeps the others from being given an input they lack.
            if (Filter->PropertyExists("InputBackgroundImage"))
                Filter->SetValue("InputBackgroundImage", Background.get());
            EXPECT_TRUE(SamePicture(Render(Filter.get()), C.Expected(Picture, Second), 1));
        }
    }
}

// The cases the formulas single out, checked on the bytes themselves.
TEST(FilterFamily, KnownResults) {
    const TRefImage Picture = Fixture(37, 23);
    auto Input = Upload(Picture);
    // Makes the named filter with AInputs, attaches AImage as its input and returns the rendered
    // picture, so each check below is a single call.
    auto Run = [&](const char* AName, const TInputs& AInputs, TZPImage* AImage) {
        auto Filter = MakeFilter(AName, AInputs);
        Filter->SetValue("InputImage", AImage);
        return Render(Filter.get());
    };

    const TRefImage Sepia = Run("SepiaTone", {{"InputIntensity", 0.0f}}, Input.get());
    // Every byte is checked, alpha included: zero intensity leaves a fully transparent black
    // picture.
    for (uint8_t B : Sepia.ToBgra())
        ASSERT_EQ(B, 0) << "no intensity, nothing left";

    const std::vector<uint8_t> Before = Picture.ToBgra();
    const std::vector<uint8_t> Posterized =
        Run("ColorPosterize", {{"InputLevels", 1.0f}}, Input.get()).ToBgra();
    // With one level, a colour byte becomes 255 only where it already was 255, and 0 everywhere
    // else. Every fourth byte (I % 4 == 3) is alpha in BGRA order and is skipped.
    for (size_t I = 0; I < Before.size(); ++I) {
        if (I % 4 == 3)
            continue;
        ASSERT_EQ(Posterized[I], Before[I] == 255 ? 255 : 0) << "byte " << I;
    }

    // A 1×1 opaque red pixel in BGRA order (B 0, G 0, R 255, A 255). Turning its hue by 180 gives
    // cyan: B 255, G 255, R 0.
    auto Red = Upload(TRefImage::FromBgra({0, 0, 255, 255}, 1, 1, ZPRect(0, 0, 1, 1)));
    EXPECT_EQ(Run("HueAdjust", {{"InputAngle", 180.0f}}, Red.get()).ToBgra(),
              (std::vector<uint8_t>{255, 255, 0, 255}));

    TZPMatrix TopLeft{};
    TopLeft.m11 = 1;
    const TRefImage Shifted = Run("Convolution3X3", {{"InputWeights", TopLeft}}, Input.get());
    // The loop covers the first row and column too. There the expected value is Texel at -1, so
    // the filter must match what the reference gives outside the picture.
    for (int Y = 0; Y < Picture.Height(); ++Y)
        for (int X = 0; X < Picture.Width(); ++X)
            ASSERT_EQ(Shifted.At(X, Y), Picture.Texel(X - 1, Y - 1)) << X << ", " << Y;
}

// Each case writes a value and reads it back. Written values outside the range come back as the
// nearest bound: ColorPosterize levels 500 become 100 and 0 becomes 1, and HueAdjust 270 becomes
// 180. NaN comes back as the lower bound. The bounds differ per filter: BoxBlur radius 150 reads
// 100, while GaussianBlur radius 150 stays 150.
TEST(FilterFamily, RangedInputsClampWhenWrittenAndKeepTheirRange) {
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct TCase {
        const char* Filter;
        const char* Input;
        float Written, Read;
    };
    const TCase Cases[] = {
        {"ColorPosterize", "InputLevels", 0, 1},       {"ColorPosterize", "InputLevels", 500, 100},
        {"ColorPosterize", "InputLevels", NaN, 1},     {"GammaAdjust", "InputPower", 0.1f, 0.25f},
        {"HueAdjust", "InputAngle", 270, 180},         {"BoxBlur", "InputRadius", 150, 100},
        {"ColorMonochrome", "InputIntensity", 5, 4},   {"SepiaTone", "InputIntensity", -1, 0},
        {"Pixellate", "InputScale", 0.5f, 1},          {"Sharpen", "InputAmount", 3, 2},
        {"CheckerboardGenerator", "InputWidth", 0, 1}, {"GaussianBlur", "InputRadius", -3, 0},
        {"GaussianBlur", "InputRadius", NaN, 0},       {"GaussianBlur", "InputRadius", 150, 150},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Filter << "." << C.Input << " := " << C.Written);
        auto Filter = MakeFilter(C.Filter, {{C.Input, C.Written}});
        // Exact float equality works because a clamped value is set to the bound itself.
        EXPECT_EQ(Filter->GetValue(C.Input).AsFloat(), C.Read);
    }
    // The bounds can be read as properties of their own, named after the input with _Min and _Max.
    auto Levels = MakeFilter("ColorPosterize");
    EXPECT_EQ(Levels->GetValue("InputLevels_Min").AsFloat(), 1);
    EXPECT_EQ(Levels->GetValue("InputLevels_Max").AsFloat(), 100);
}

// ---- Generators ---------------------------------------------------------------------------------

TEST(FilterGenerators, CheckerboardCountsCellsFromItsRectanglesCorner) {
    struct TCase {
        TZPRect Rect;
        int CellX; // a pixel in the second cell of the first row
    };
    // The reference Checkerboard is drawn on a TRefImage whose extent is C.Rect, so the reference
    // and the filter count cells from the same corner. CellX picks a pixel past the first cell's
    // width in the first row.
    for (const TCase& C : {TCase{ZPRect(0, 0, 100, 100), 15}, TCase{ZPRect(5, 7, 64, 48), 10}}) {
        SCOPED_TRACE(C.Rect.X);
        auto Filter = MakeFilter("CheckerboardGenerator", {{"InputRect", C.Rect}});
        const TRefImage Output = Render(Filter.get());
        EXPECT_TRUE(SamePicture(
            Output, Checkerboard(TRefImage(int(C.Rect.Width), int(C.Rect.Height), C.Rect), White, Black, 10),
            1));
        // The cell at the rectangle's corner is opaque white, and the next one along the row is
        // opaque black.
        EXPECT_EQ(Output.At(0, 0), (TRgba{1, 1, 1, 1}));
        EXPECT_EQ(Output.At(C.CellX, 0), (TRgba{0, 0, 0, 1}));
    }
}

TEST(FilterGenerators, ColorGeneratorFillsItsRectangle) {
    auto Filter = MakeFilter(
        "ColorGenerator", {{"InputColor", ZPColorF(0.2f, 0.6f, 0.8f, 1)}, {"InputRect", ZPRect(0, 0, 3, 2)}});
    const TRefImage Output = Render(Filter.get());
    // The 3×2 rectangle gives six pixels, and the extent must match it exactly.
    EXPECT_TRUE(SameValue(Output.Extent(), ZPRect(0, 0, 3, 2)));
    // Filled by index: growing it by inserts trips a false -Wstringop-overflow of GCC 12 at -O3.
    std::vector<uint8_t> Expected(6 * 4);
    // Each BGRA quad holds the colour scaled to bytes: B 0.8 × 255 = 204, G 0.6 × 255 = 153, R 0.2
    // × 255 = 51, A 255.
    for (size_t I = 0; I < Expected.size(); I += 4) {
        Expected[I] = 204;
        Expected[I + 1] = 153;
        Expected[I + 2] = 51;
        Expected[I + 3] = 255;
    }
    EXPECT_EQ(Output.ToBgra(), Expected);
}

TEST(FilterGenerators, RandomGeneratorIsOpaqueEvenAndRepeatable) {
    auto Filter = MakeFilter("RandomGenerator", {{"InputRect", ZPRect(0, 0, 64, 64)}});
    const std::vector<uint8_t> First = Render(Filter.get()).ToBgra();
    // Writing the same rectangle again must still mark the filter unrendered. The assertion
    // ensures the second render below really draws again rather than returning the first result.
    Filter->SetValue("InputRect", ZPRect(0, 0, 64, 64));
    ASSERT_FALSE(Filter->GetRendered());
    EXPECT_EQ(Render(Filter.get()).ToBgra(), First);
    std::array<double, 3> Sum{};
    for (size_t I = 0; I < First.size(); I += 4) {
        ASSERT_EQ(First[I + 3], 255);
        for (int C = 0; C < 3; ++C)
            Sum[size_t(C)] += First[I + size_t(C)] / 255.0;
    }
    for (double S : Sum) {
        // The picture has 64 × 64 = 4096 pixels. Each channel's mean must lie within 0.05 of one
        // half.
        const double Mean = S / (64 * 64);
        EXPECT_GE(Mean, 0.45);
        EXPECT_LE(Mean, 0.55);
    }
}

} // namespace

namespace {

// ---- The gallery ------------------------------------------------------------------------------

// Every filter but the noise on the fixture, each in a cell of its own with the input's origin at
// the same place, so that growth and turns show; composed over grey, since a PNG cannot hold the
// colours brighter than their alpha that some filters make.
TEST(FilterGallery, EveryFilterOnTheFixture) {
    const TRefImage Picture = Fixture(37, 23);
    const TRefImage Second = SecondFixture(37, 23);
    auto Input = Upload(Picture);
    auto Background = Upload(Second);
    // The grid is 5 columns by 5 rows of 80×64 cells, 400×320 in all. (OriginX, OriginY) is where
    // the input's (0, 0) lands inside each cell.
    constexpr int CellWidth = 80, CellHeight = 64, Columns = 5, OriginX = 21, OriginY = 20;
    testsupport::TPixels Gallery(CellWidth * Columns, CellHeight * 5, 0xFF808080u);
    // RandomGenerator is the only name skipped. Filters without an InputImage property are
    // generators and get the picture's extent as InputRect.
    rtl::TStrings* Names = TZPFilter::FilterNames();
    int Cell = 0;
    for (int I = 0; I < Names->GetCount(); ++I) {
        const std::string Name = Names->Get(I);
        if (Name == "RandomGenerator")
            continue;
        auto Filter = MakeFilter(Name);
        if (Filter->PropertyExists("InputImage"))
            Filter->SetValue("InputImage", Input.get());
        else
            Filter->SetValue("InputRect", Picture.Extent());
        if (Filter->PropertyExists("InputBackgroundImage"))
            Filter->SetValue("InputBackgroundImage", Background.get());
        // These inputs are set after InputImage and override the filters' defaults, so that cuts,
        // turns and shears show in the gallery.
        if (Name == "Crop")
            Filter->SetValue("InputRect", ZPRect(5, 3, 24, 16));
        if (Name == "Rotation")
            Filter->SetValue("InputAngle", 30.0f);
        if (Name == "AffineTransform" || Name == "AffineClamp")
            Filter->SetValue("InputTransform", TZPMatrix{1, 0, 0, 0.4f, 1, 0, 0, 0, 1});
        const TRefImage Output = Render(Filter.get());
        const std::vector<uint8_t> Bytes = Output.ToBgra();
        const int Left = Cell % Columns * CellWidth, Top = Cell / Columns * CellHeight;
        for (int Y = 0; Y < Output.Height(); ++Y)
            for (int X = 0; X < Output.Width(); ++X) {
                // The output is placed by the floor of its extent's origin. For example, the
                // Crop's extent X of 5 puts its first column at 21 + 5 = 26 in its cell.
                const int GX = OriginX + int(std::floor(Output.Extent().X)) + X;
                const int GY = OriginY + int(std::floor(Output.Extent().Y)) + Y;
                // Pixels that would fall outside the cell are dropped, so grown or turned outputs
                // do not spill into neighbouring cells.
                if (GX < 0 || GY < 0 || GX >= CellWidth || GY >= CellHeight)
                    continue;
                const uint8_t* P = &Bytes[(size_t(Y) * size_t(Output.Width()) + size_t(X)) * 4];
                uint32_t Pixel = 0xFF000000u;
                for (int C = 0; C < 3; ++C)
                    Pixel |= uint32_t(std::min(255, P[C] + (255 - P[3]) * 128 / 255)) << (8 * C);
                Gallery.Set(Left + GX, Top + GY, Pixel);
            }
        ++Cell;
    }
    // Every one of the 25 cells of the 5×5 grid is filled. Adding or removing a filter changes
    // this count and the golden picture.
    EXPECT_EQ(Cell, 25);
    EXPECT_TRUE(testsupport::MatchesGolden(Gallery.Bitmap(), "filters-gallery.png", {1, 0}));
}

} // namespace
