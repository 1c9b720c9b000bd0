// tests/zephra/ZPFilterGeometryTest.cpp
// Crop, affine transform, affine clamp and rotation: output extents with and without a context,
// and the pixels against the turned or cut picture.
#include "FilterTestSupport.h"

namespace {

using namespace zptest;

// Compares X, Y, Width and Height each within 0.01, so rounded extents such as -20.7107 match the
// computed ones. A failure message prints both rectangles.
testing::AssertionResult SameExtent(const TZPRect& A, const TZPRect& E) {
    if (std::fabs(A.X - E.X) < 0.01f && std::fabs(A.Y - E.Y) < 0.01f &&
        std::fabs(A.Width - E.Width) < 0.01f && std::fabs(A.Height - E.Height) < 0.01f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << A.X << ", " << A.Y << ", " << A.Width << ", " << A.Height << "), expected (" << E.X
           << ", " << E.Y << ", " << E.Width << ", " << E.Height << ")";
}

// An opaque picture: every pixel of its transform is opaque unless cut.
TRefImage Opaque(int AWidth, int AHeight) {
    // Sets the alpha of every fixture pixel to 1 through the reference that At returns.
    TRefImage Picture = Fixture(AWidth, AHeight);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X)
            Picture.At(X, Y)[3] = 1;
    return Picture;
}

// Each case holds a filter name and its inputs, the picture it runs on, the extent the filter must
// report, and a reference that may mark pixels to skip in its bool vector.
struct TGeometryCase {
    const char* Name;
    TInputs Inputs;
    TRefImage Input;
    TZPRect Extent;
    // The expected pixels, with the pixels to skip.
    std::function<TRefImage(const TRefImage&, std::vector<bool>&)> Expected;
};

// What the affine transform draws: over its grown extent, in that extent's proportions.
auto Transformed(const TZPMatrix& ATransform, const TZPRect& AExtent) {
    // Passes Affine the extent, its size, and the input's origin relative to the extent's origin.
    // For Rotation 90 on the 200×100 picture, the extent is (50, -50), giving an offset of (-50,
    // 50).
    return [=](const TRefImage& I, std::vector<bool>& S) {
        return Affine(I, AExtent, AExtent.Size(), {I.Extent().X - AExtent.X, I.Extent().Y - AExtent.Y},
                      ATransform, S);
    };
}

TEST(FilterGeometry, ExtentsWithAndWithoutAContextAndTheirPixels) {
    const TRefImage Wide = Fixture(200, 100);
    const TRefImage Square = Fixture(100, 100);
    // A 100×100 square turned 45 degrees about its centre (50, 50) reaches 70.7107 in each
    // direction. The extent starts at 50 - 70.7107 = -20.7107 and is 141.4214 wide.
    const TZPRect Diagonal = ZPRect(-20.7107f, -20.7107f, 141.4214f, 141.4214f);
    const TGeometryCase Cases[] = {
        {"Crop",
         {{"InputRect", ZPRect(50, 0, 100, 100)}},
         Wide,
         ZPRect(50, 0, 100, 100),
         [&](const TRefImage& I, std::vector<bool>&) { return Crop(I, ZPRect(50, 0, 100, 100)); }},
        {"Crop",
         {{"InputRect", ZPRect(-10, -10, 220, 120)}},
         Wide,
         ZPRect(-10, -10, 220, 120),
         [&](const TRefImage& I, std::vector<bool>&) { return Crop(I, ZPRect(-10, -10, 220, 120)); }},
        {"AffineTransform",
         {},
         Square,
         ZPRect(0, 0, 100, 100),
         [](const TRefImage& I, std::vector<bool>&) { return I; }},
        {"Rotation",
         {{"InputAngle", 90.0f}},
         Wide,
         ZPRect(50, -50, 100, 200),
         Transformed(Rotation(90), ZPRect(50, -50, 100, 200))},
        {"Rotation", {{"InputAngle", 45.0f}}, Square, Diagonal, Transformed(Rotation(45), Diagonal)},
        // The clamp works in the proportions of its InputRect, here the input's own.
        {"AffineClamp",
         {{"InputTransform", Rotation(45)}},
         Square,
         ZPRect(0, 0, 100, 100),
         [](const TRefImage& I, std::vector<bool>& S) {
             return Affine(I, ZPRect(0, 0, 100, 100), TZPSize{100, 100}, {0, 0}, Rotation(45), S);
         }},
        {"AffineTransform",
         {{"InputTransform", CreateTranslateMatrix(0, 20)}},
         Opaque(100, 100),
         ZPRect(0, -10, 100, 100),
         Transformed(CreateTranslateMatrix(0, 20), ZPRect(0, -10, 100, 100))},
        {"AffineTransform",
         {{"InputTransform", CreateTranslateMatrix(20, 0)}},
         Opaque(100, 100),
         ZPRect(10, 0, 100, 100),
         Transformed(CreateTranslateMatrix(20, 0), ZPRect(10, 0, 100, 100))},
    };
    // The extent is checked twice: first from GetOutputImage before any rendering, then on the
    // rendered result.
    for (const TGeometryCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Name << " to (" << C.Extent.X << ", " << C.Extent.Y << ")");
        auto Input = Upload(C.Input);
        auto Filter = MakeFilter(C.Name, C.Inputs);
        Filter->SetValue("InputImage", Input.get());
        EXPECT_TRUE(SameExtent(Filter->GetOutputImage()->GetExtent(), C.Extent)) << "without a context";
        const TRefImage Output = Render(Filter.get());
        EXPECT_TRUE(SameExtent(Output.Extent(), C.Extent)) << "rendered";
        std::vector<bool> Skip;
        // The reference fills Skip, and SamePixels leaves out the marked pixels.
        const TRefImage Expected = C.Expected(C.Input, Skip);
        EXPECT_TRUE(SamePixels(Output.ToBgra(), Expected, 1, Skip));
    }
}

TEST(FilterGeometry, TurnsAreCounterClockwiseAndTranslationsCutNothing) {
    const TRefImage Wide = Fixture(200, 100);
    auto Input = Upload(Wide);
    auto Quarter = MakeFilter("Rotation", {{"InputAngle", 90.0f}});
    Quarter->SetValue("InputImage", Input.get());
    // After a quarter turn, the output's top-left pixel is the input's top-right one at (199, 0).
    EXPECT_EQ(Render(Quarter.get()).At(0, 0), Wide.At(199, 0));

    // The 45-degree turn keeps the whole picture (the corners touch the output's edges) and clamps
    // cut the corners.
    auto Square = Upload(Opaque(100, 100));
    auto Turned = MakeFilter("Rotation", {{"InputAngle", 45.0f}});
    Turned->SetValue("InputImage", Square.get());
    const TRefImage Whole = Render(Turned.get());
    // (70, 70) lies near the centre of the 141-pixel output and is opaque. (2, 2) lies outside the
    // turned square and is transparent.
    EXPECT_EQ(Whole.At(70, 70)[3], 1.0);
    EXPECT_EQ(Whole.At(2, 2)[3], 0.0);
    auto Clamp = MakeFilter("AffineClamp", {{"InputTransform", Rotation(45)}});
    Clamp->SetValue("InputImage", Square.get());
    const TRefImage Cut = Render(Clamp.get());
    EXPECT_EQ(Cut.At(50, 50)[3], 1.0);
    EXPECT_EQ(Cut.At(1, 1)[3], 0.0);

    for (const TZPMatrix& Shift : {CreateTranslateMatrix(0, 20), CreateTranslateMatrix(20, 0)}) {
        auto Affine = MakeFilter("AffineTransform", {{"InputTransform", Shift}});
        Affine->SetValue("InputImage", Square.get());
        const TRefImage Moved = Render(Affine.get());
        // Counts pixels whose alpha is not exactly 1. A shift by whole pixels must leave every
        // output pixel opaque.
        int Translucent = 0;
        for (int Y = 0; Y < Moved.Height(); ++Y)
            for (int X = 0; X < Moved.Width(); ++X)
                Translucent += Moved.At(X, Y)[3] != 1.0;
        EXPECT_EQ(Translucent, 0) << Shift.m31 << ", " << Shift.m32;
    }
}

// With its default angle, the filter must reproduce the picture exactly (tolerance 0). Setting
// InputAngle by name afterwards must change both the extent and the pixels of the next render.
TEST(FilterGeometry, AnAngleSetByNameRendersAgain) {
    const TRefImage Wide = Fixture(200, 100);
    auto Input = Upload(Wide);
    auto Turning = MakeFilter("Rotation");
    Turning->SetValue("InputImage", Input.get());
    const TRefImage Straight = Render(Turning.get());
    EXPECT_TRUE(SamePicture(Straight, Wide, 0));
    Turning->SetValue("InputAngle", 90.0f);
    const TRefImage Turned = Render(Turning.get());
    EXPECT_TRUE(SameExtent(Turned.Extent(), ZPRect(50, -50, 100, 200)));
    EXPECT_EQ(Turned.At(0, 0), Wide.At(199, 0));
}

} // namespace
