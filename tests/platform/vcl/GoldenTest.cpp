// The golden-picture comparison the painting tests share: its tolerance, and the pictures it leaves
// behind when a comparison fails.
#include "support/Golden.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

using namespace testsupport;

namespace {

// MatchesGolden is given this name, and on a failure it writes pictures named from its stem:
// "styles-classic.actual.png", ".expected.png" and ".diff.png" in the working directory.
constexpr const char* Picture = "styles-classic.png";

// Only the exact value "1" turns updating on, so "true", "yes" or an empty value all leave it off.
// Both tests skip when it is on, because they pass deliberately perturbed pictures.
bool Updating() {
    const char* Update = std::getenv("GOLDEN_UPDATE");
    return Update && std::string(Update) == "1";
}

// The golden picture itself (200 x 60), so every comparison starts from a match.
void LoadGolden(TPixels& P) {
    QImage Image;
    // A fatal gtest assertion in a void helper returns only from the helper. The calling test goes
    // on, with the failure recorded.
    ASSERT_TRUE(Image.load(QString::fromStdString(GoldenPath(Picture).string())));
    // After the conversion every scan line holds 4 bytes per pixel, whatever format the PNG was
    // stored in. That lets the copy below read one uint32_t per pixel.
    Image = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A golden picture of another size fails here rather than writing outside P.
    ASSERT_EQ(Image.width(), P.Width());
    ASSERT_EQ(Image.height(), P.Height());
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            P.Set(X, Y, reinterpret_cast<const uint32_t*>(Image.constScanLine(Y))[X]);
}

// A fresh scratch folder as the working directory until the scope ends, where failed comparisons
// leave their pictures.
struct TScratchDir {
    // The process id in the folder name keeps concurrent runs of the test binary apart. remove_all
    // clears anything left by an earlier run that had the same id.
    explicit TScratchDir(const std::string& AName)
        : Path(std::filesystem::temp_directory_path() / (AName + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
        // Failed comparisons write their pictures relative to the working directory, which is why
        // the failure test looks for them under Path.
        std::filesystem::current_path(Path);
    }
    // The old directory is restored before the folder is removed, so the process is not left
    // inside a deleted directory.
    ~TScratchDir() {
        std::filesystem::current_path(Saved);
        std::filesystem::remove_all(Path);
    }
    // The default member initialiser runs before the constructor body, so this holds the directory
    // that was current before the switch.
    const std::filesystem::path Saved = std::filesystem::current_path();
    const std::filesystem::path Path;
};

// Moves the blue channel of the first ACount pixels of row 10 by ALevels, towards the middle.
void Perturb(TPixels& P, int ACount, int ALevels) {
    // Blue values of 128 and up move down and lower ones move up, so the result stays within
    // 0..255 for ALevels up to 128. For example, with 90 levels 200 becomes 110 and 30 becomes
    // 120.
    for (int X = 0; X < ACount; ++X) {
        const uint32_t Pixel = P.At(X, 10);
        const int Blue = int(Pixel & 0xFF);
        const int Moved = Blue >= 128 ? Blue - ALevels : Blue + ALevels;
        P.Set(X, 10, (Pixel & 0xFFFFFF00u) | uint32_t(Moved));
    }
}

} // namespace

TEST(Golden, PixelsBeyondTheLevelCountAgainstTheAllowedFraction) {
    if (Updating())
        GTEST_SKIP() << "GOLDEN_UPDATE=1 would overwrite the picture with a perturbed one";
    // Pixels is how many pixels of row 10 are perturbed and Levels is by how much. Matches is the
    // expected verdict under Tolerance.
    struct Case {
        const char* What;
        int Pixels, Levels;
        TGoldenTolerance Tolerance;
        bool Matches;
    };
    // The picture is 200 x 60: 0.1 % of it is 12 pixels.
    const Case Cases[] = {
        {"unchanged, exact", 0, 0, {.MaxLevel = 0, .Fraction = 0}, true},
        {"one level off, exact", 1, 1, {.MaxLevel = 0, .Fraction = 0}, false},
        {"one level off, one allowed", 12, 1, {.MaxLevel = 1, .Fraction = 0}, true},
        {"two levels off, one allowed", 1, 2, {.MaxLevel = 1, .Fraction = 0}, false},
        {"12 pixels far off, 0.1 % allowed", 12, 90, {.MaxLevel = 2, .Fraction = 0.001}, true},
        {"13 pixels far off, 0.1 % allowed", 13, 90, {.MaxLevel = 2, .Fraction = 0.001}, false},
    };
    // One folder serves every case, because each failing case writes its pictures there.
    const TScratchDir Scratch("golden-tolerance");
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TPixels P(200, 60);
        // Each case reloads the golden picture, so perturbations never pile up from one case to
        // the next.
        LoadGolden(P);
        Perturb(P, C.Pixels, C.Levels);
        EXPECT_EQ(bool(MatchesGolden(P.Bitmap(), Picture, C.Tolerance)), C.Matches);
    }
}

TEST(Golden, AFailureWritesActualExpectedAndDiffPictures) {
    if (Updating())
        GTEST_SKIP() << "GOLDEN_UPDATE=1 would overwrite the picture with a perturbed one";
    const TScratchDir Scratch("golden-failure");
    TPixels P(200, 60);
    LoadGolden(P);
    // Three pixels 40 levels off, against MaxLevel 2 and Fraction 0. Each of the three is beyond
    // the tolerance, so the message counts exactly 3.
    Perturb(P, 3, 40);
    const ::testing::AssertionResult Result =
        MatchesGolden(P.Bitmap(), Picture, {.MaxLevel = 2, .Fraction = 0});

    EXPECT_FALSE(Result);
    EXPECT_NE(std::string(Result.message()).find("3 pixels more than 2 levels off"), std::string::npos)
        << Result.message();
    QImage Actual, Expected, Diff;
    ASSERT_TRUE(Actual.load(QString::fromStdString((Scratch.Path / "styles-classic.actual.png").string())));
    ASSERT_TRUE(
        Expected.load(QString::fromStdString((Scratch.Path / "styles-classic.expected.png").string())));
    ASSERT_TRUE(Diff.load(QString::fromStdString((Scratch.Path / "styles-classic.diff.png").string())));
    // Pixel 0 of row 10 was perturbed and pixel 5 was not, so only the first differs between the
    // actual and expected pictures.
    EXPECT_NE(Actual.pixel(0, 10), Expected.pixel(0, 10));
    EXPECT_EQ(Actual.pixel(5, 10), Expected.pixel(5, 10));
    // Pixel 2 is the last perturbed one and pixel 3 the first untouched one, so together they
    // check the edge of the red area in the diff.
    EXPECT_EQ(Diff.pixel(2, 10), 0xFFFF0000u) << "beyond the tolerance: red";
    EXPECT_EQ(Diff.pixel(3, 10), 0xFF000000u) << "equal: black";

    // With updating off, a missing golden picture fails, and its message names the variable that
    // would create it.
    const ::testing::AssertionResult Missing = MatchesGolden(P.Bitmap(), "no-such-picture.png", {});
    EXPECT_FALSE(Missing);
    EXPECT_NE(std::string(Missing.message()).find("GOLDEN_UPDATE=1"), std::string::npos);
}
