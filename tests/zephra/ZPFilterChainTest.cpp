// tests/zephra/ZPFilterChainTest.cpp
// Glow and shadow chains: extents, each inner pass against its formula on its real input, and
// re-rendering when an input is set by name.
#include "FilterTestSupport.h"

namespace {

using namespace zptest;

// An opaque white square of ASide at (AAt, AAt) in a transparent picture of ASize.
TRefImage SquareIn(int ASize, int AAt, int ASide) {
    // The extent covers the whole picture. Only the square's pixels are set.
    TRefImage Picture(ASize, ASize, ZPRect(0, 0, float(ASize), float(ASize)));
    for (int Y = AAt; Y < AAt + ASide; ++Y)
        for (int X = AAt; X < AAt + ASide; ++X)
            Picture.At(X, Y) = {1, 1, 1, 1};
    return Picture;
}

// Samples both pictures at the same U, V, so it is only meaningful when fore and back share one
// frame, as the two crops do.
TRefImage Composed(const TRefImage& AFore, const TRefImage& ABack) {
    return MapPixels(AFore, [&](const TRefImage&, double U, double V) {
        return SourceOver(AFore.Sample(U, V), ABack.Sample(U, V));
    });
}

TEST(FilterChains, ExtentsGrowByTheBlurOnlyWithoutClamp) {
    struct TCase {
        const char* Name;
        TInputs Inputs;
        TZPRect Extent;
    };
    // Unclamped chains grow the same amount per side: 100 + 2·9 = 118 for Shadow, 100 + 2·15 = 130
    // for Glow. The default shadow offset adds 3 rows at the bottom (121). An offset of (-4, 5)
    // widens the left by 4 (-13, 122) and the bottom by 5 (123). Clamped variants keep the input's
    // extent.
    const TCase Cases[] = {
        {"Shadow", {}, ZPRect(-9, -9, 118, 121)},
        {"Shadow", {{"InputOffset", TZPPoint{0, 0}}}, ZPRect(-9, -9, 118, 118)},
        {"Shadow", {{"InputOffset", TZPPoint{-4, 5}}}, ZPRect(-13, -9, 122, 123)},
        {"Glow", {}, ZPRect(-15, -15, 130, 130)},
        {"GlowClamp", {}, ZPRect(0, 0, 100, 100)},
        {"ShadowClamp", {}, ZPRect(0, 0, 100, 100)},
    };
    auto Input = Upload(Fixture(100, 100));
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Filter = MakeFilter(C.Name, C.Inputs);
        Filter->SetValue("InputImage", Input.get());
        EXPECT_TRUE(SameValue(Render(Filter.get()).Extent(), C.Extent));
    }
}

// Blend over crop of the input and crop of the coloured blur; each stage from its actual input.
TEST(FilterChains, ShadowStagesFollowTheirFormulas) {
    const TRefImage Picture = Fixture(64, 48);
    auto Input = Upload(Picture);
    for (const TZPPoint Offset : {TZPPoint{0, 3}, TZPPoint{0, 0}, TZPPoint{-4, 5}}) {
        SCOPED_TRACE(testing::Message() << Offset.X << ", " << Offset.Y);
        // The chain is blend(crop of input, crop of the coloured blur), where the coloured blur is
        // a monochrome of the blurred input.
        auto Shadow =
            MakeFilter("Shadow", {{"InputOffset", Offset}, {"InputColor", ZPColorF(0.2f, 0.4f, 1, 1)}});
        Shadow->SetValue("InputImage", Input.get());
        TZPImage* Output = RenderOutput(Shadow.get());
        TZPImage* Fore = InputOf(Output, "InputImage");
        TZPImage* Back = InputOf(Output, "InputBackgroundImage");
        TZPImage* Coloured = InputOf(Back, "InputImage");
        TZPImage* Blurred = InputOf(Coloured, "InputImage");
        ASSERT_TRUE(Fore && Back && Coloured && Blurred);
        // Both crops are cut to the output frame, so every stage below is compared on that frame.
        const TZPRect Frame = Output->GetExtent();

        const TRefImage BlurredPixels = ReadImage(Blurred);
        const TRefImage ColouredPixels = ReadImage(Coloured);
        const TRefImage ForePixels = ReadImage(Fore);
        const TRefImage BackPixels = ReadImage(Back);
        EXPECT_TRUE(SamePicture(ColouredPixels,
                                MapPixels(BlurredPixels,
                                          [](const TRefImage& I, double U, double V) {
                                              // The third argument, 0.5, is the default opacity.
                                              // The next test checks it on its own.
                                              return ShadowMonochrome(I.Sample(U, V),
                                                                      ZPColorF(0.2f, 0.4f, 1, 1), 0.5);
                                          }),
                                1))
            << "coloured blur";
        // The shadow crop reads the coloured blur at the frame moved back by the offset, which
        // shifts the shadow by the offset. A pure copy, so no tolerance.
        EXPECT_TRUE(SamePicture(BackPixels, Crop(ColouredPixels, OffsetRect(Frame, -Offset.X, -Offset.Y)), 0))
            << "shadow frame";
        EXPECT_TRUE(SamePicture(ForePixels, Crop(Picture, Frame), 0)) << "input frame";
        EXPECT_TRUE(SamePicture(ReadImage(Output), Composed(ForePixels, BackPixels), 1)) << "composed";
    }
}

TEST(FilterChains, AShadowIsHalfAsOpaqueAsItsBlurByDefault) {
    auto Input = Upload(SquareIn(40, 10, 20));
    auto Shadow = MakeFilter("Shadow", {{"InputOffset", TZPPoint{0, 0}}});
    Shadow->SetValue("InputImage", Input.get());
    TZPImage* Output = RenderOutput(Shadow.get());
    const TRefImage Result = ReadImage(Output);
    const TRefImage Blurred =
        ReadImage(InputOf(InputOf(InputOf(Output, "InputBackgroundImage"), "InputImage"), "InputImage"));
    ASSERT_TRUE(SameValue(Result.Extent(), Blurred.Extent()));
    // Left of the square, where only the shadow lies.
    for (int X = 0; X < 18; ++X) {
        // The blurred alpha is halved and rounded to a level: 0.4 gives 0.4·255·0.5 = 51, with one
        // level of slack.
        const double Expected = std::round(Blurred.At(X, 29)[3] * 255 * 0.5);
        EXPECT_NEAR(Result.At(X, 29)[3] * 255, Expected, 1) << X;
    }
}

TEST(FilterChains, ShadowClampMovesTheShadowInsideTheInputsExtent) {
    auto Input = Upload(SquareIn(60, 20, 20));
    // Moved uses the default offset and Under uses none. Comparing them isolates what the offset
    // does inside the fixed 60 x 60 extent.
    auto Moved = MakeFilter("ShadowClamp");
    auto Under = MakeFilter("ShadowClamp", {{"InputOffset", TZPPoint{0, 0}}});
    Moved->SetValue("InputImage", Input.get());
    Under->SetValue("InputImage", Input.get());
    const TRefImage A = Render(Moved.get());
    const TRefImage B = Render(Under.get());
    ASSERT_TRUE(SameValue(A.Extent(), ZPRect(0, 0, 60, 60)));
    // Outside the square: the shadow three rows further down, nothing coming in from above.
    for (int X = 0; X < 60; ++X) {
        for (int Y = 0; Y < 3; ++Y)
            ASSERT_EQ(A.At(X, Y)[3], 0.0) << X << ", " << Y;
        for (int Y = 3; Y < 60; ++Y) {
            // Rows 20..42 cover the square (20..39) and the three rows just under it. There the
            // moved shadow sits where Under's square was, so the pixels cannot match.
            const bool InSquare = X >= 20 && X < 40 && Y >= 20 && Y < 43;
            if (InSquare)
                continue;
            // Everywhere else the moved result equals the unmoved one three rows up.
            ASSERT_EQ(A.At(X, Y), B.At(X, Y - 3)) << X << ", " << Y;
        }
    }
    // At (30, 42) the moved shadow is still full under the square while the unmoved one is fading,
    // so its alpha is higher.
    EXPECT_GT(A.At(30, 42)[3], B.At(30, 42)[3]) << "darker under the square";
}

TEST(FilterChains, GlowFeedsItsMonochromeThroughItsClampingWriter) {
    auto Input = Upload(Fixture(37, 23));
    for (const char* Name : {"Glow", "GlowClamp"}) {
        SCOPED_TRACE(Name);
        auto Glow = MakeFilter(Name, {{"InputIntensity", 5.0f}});
        Glow->SetValue("InputImage", Input.get());
        TZPImage* Output = RenderOutput(Glow.get());
        TZPImage* Coloured = InputOf(Output, "InputBackgroundImage");
        ASSERT_NE(Coloured, nullptr);
        // A glow intensity of 5 reaches the inner monochrome as 4.
        EXPECT_EQ(Coloured->GetFilter()->GetValue("InputIntensity").AsFloat(), 4.0f);
        const TRefImage Blurred = ReadImage(InputOf(Coloured, "InputImage"));
        // The coloured stage is checked against a red monochrome of its own blurred input at that
        // intensity of 4.
        EXPECT_TRUE(
            SamePicture(ReadImage(Coloured),
                        MapPixels(Blurred, [](const TRefImage& I, double U,
                                              double V) { return ColorMonochrome(I.Sample(U, V), Red, 4); }),
                        1));
    }
}

TEST(FilterChains, AnInputSetByNameRendersTheWholeChainAgain) {
    auto Input = Upload(Fixture(37, 23));
    auto Shadow = MakeFilter("Shadow");
    Shadow->SetValue("InputImage", Input.get());
    TZPImage* Output = RenderOutput(Shadow.get());
    std::vector<TZPFilter*> Stages;
    std::vector<TZPImage*> Pending{Output};
    // A depth-first walk over the image inputs that collects every filter stage feeding the
    // output.
    while (!Pending.empty()) {
        TZPImage* Image = Pending.back();
        Pending.pop_back();
        // A missing input or a plain source image has no filter and ends that branch.
        if (!Image || !Image->GetFilter())
            continue;
        Stages.push_back(Image->GetFilter());
        for (const char* Name : {"InputImage", "InputBackgroundImage"})
            if (Image->GetFilter()->PropertyExists(Name))
                Pending.push_back(InputOf(Image, Name));
    }
    ASSERT_EQ(Stages.size(), 6u) << "blend, two crops, monochrome, two blur passes";
    for (TZPFilter* Stage : Stages)
        ASSERT_TRUE(Stage->GetRendered());

    // Setting a value by name must mark all six stages unrendered, not only the outer one.
    Shadow->SetValue("InputOffset", TZPPoint{5, 0});
    for (TZPFilter* Stage : Stages)
        EXPECT_FALSE(Stage->GetRendered()) << Stage->ClassName();
    // The new offset (5, 0) on the 37 x 23 input: x runs from -9 to 37 + 9 + 5 = 51, a width of
    // 60. y runs from -9 to 32, a height of 41.
    EXPECT_TRUE(SameValue(Render(Shadow.get()).Extent(), ZPRect(-9, -9, 60, 41)));
}

} // namespace
