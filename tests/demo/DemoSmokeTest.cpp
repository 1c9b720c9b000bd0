// tests/demo/DemoSmokeTest.cpp
// The real program's headless tour: it must exit 0, write its six screenshots, and four of them
// must look as reviewed.
#include "support/Golden.h"

#include "platform/gdi/QtRuntime.h"
#include "platform/vcl/Graphics.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#ifndef VALUETWEEN_PATH
#error "VALUETWEEN_PATH names the demo program"
#endif

namespace {

namespace fs = std::filesystem;

struct TRun {
    int ExitCode = -1;
    std::vector<std::string> Lines;
};

TRun RunTour(const fs::path& ADir) {
    // Two rasteriser threads unless the run says otherwise (none under ThreadSanitizer).
    const std::string Command = "PLATFORM_BACKEND=headless LP_NUM_THREADS=${LP_NUM_THREADS:-2} '" +
                                std::string(VALUETWEEN_PATH) + "' --tour '" + ADir.string() + "'";
    TRun Run;
    FILE* Pipe = popen(Command.c_str(), "r");
    if (!Pipe)
        return Run;
    char Buffer[4096];
    while (std::fgets(Buffer, sizeof Buffer, Pipe)) {
        std::string Line(Buffer);
        while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r'))
            Line.pop_back();
        Run.Lines.push_back(Line);
    }
    const int Status = pclose(Pipe);
    Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return Run;
}

std::unique_ptr<vcl::TBitmap> LoadShot(const fs::path& APath) {
    QImage Image;
    if (!Image.load(QString::fromStdString(APath.string())))
        return nullptr;
    Image = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto Bitmap = std::make_unique<vcl::TBitmap>();
    Bitmap->SetPixelFormat(vcl::pf32bit);
    Bitmap->SetSize(Image.width(), Image.height());
    for (int Y = 0; Y < Image.height(); ++Y)
        std::memcpy(Bitmap->ScanLine(Y), Image.constScanLine(Y), size_t(Image.width()) * 4);
    return Bitmap;
}

// Pixels that differ between two shots inside a rectangle.
int Differing(const QImage& A, const QImage& B, int X0, int Y0, int X1, int Y1) {
    int Count = 0;
    for (int Y = Y0; Y < Y1; ++Y)
        for (int X = X0; X < X1; ++X)
            Count += A.pixel(X, Y) != B.pixel(X, Y);
    return Count;
}

// Where a shot shows anything but the form's background (clBtnFace): the leftmost and rightmost
// columns with ink, and how high the ink reaches within 20 columns of each.
struct TInk {
    int Left = 0, Right = 0;
    int LeftHeight = 0, RightHeight = 0;
};

TInk InkOf(const QImage& AShot) {
    const auto Inked = [&](int X, int Y) {
        const QRgb P = AShot.pixel(X, Y);
        return std::abs(qRed(P) - 240) > 6 || std::abs(qGreen(P) - 240) > 6 || std::abs(qBlue(P) - 240) > 6;
    };
    std::vector<int> Top(size_t(AShot.width()), AShot.height()), Bottom(size_t(AShot.width()), -1);
    for (int X = 0; X < AShot.width(); ++X)
        for (int Y = 0; Y < AShot.height(); ++Y)
            if (Inked(X, Y)) {
                Top[size_t(X)] = std::min(Top[size_t(X)], Y);
                Bottom[size_t(X)] = Y;
            }
    TInk Ink;
    Ink.Left = int(std::find_if(Bottom.begin(), Bottom.end(), [](int B) { return B >= 0; }) - Bottom.begin());
    Ink.Right =
        AShot.width() - 1 -
        int(std::find_if(Bottom.rbegin(), Bottom.rend(), [](int B) { return B >= 0; }) - Bottom.rbegin());
    const auto Height = [&](int X0, int X1) {
        int T = AShot.height(), B = -1;
        for (int X = std::max(X0, 0); X <= std::min(X1, AShot.width() - 1); ++X) {
            T = std::min(T, Top[size_t(X)]);
            B = std::max(B, Bottom[size_t(X)]);
        }
        return B - T;
    };
    Ink.LeftHeight = Height(Ink.Left, Ink.Left + 19);
    Ink.RightHeight = Height(Ink.Right - 19, Ink.Right);
    return Ink;
}

TEST(DemoSmoke, TheTourWritesItsShotsAndExitsCleanly) {
    // The platform's Qt application comes first, as in the program. Qt converts large images on its
    // thread pool; a pool thread started before the application leaves glib data that the
    // application's start-up then copies under glib's own locking, which ThreadSanitizer cannot see.
    gdi::EnsureQtRuntime();
    const fs::path Dir = fs::temp_directory_path() / ("demo_smoke_" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    const TRun Run = RunTour(Dir);
    ASSERT_EQ(Run.ExitCode, 0);

    const std::vector<std::string> Shots = {"01-start",   "02-change-8", "03-change-done",
                                            "04-flip-10", "05-page2",    "06-back"};
    std::vector<std::string> Written;
    bool FirstFrame = false;
    int PeakLines = 0;
    for (const std::string& Line : Run.Lines) {
        if (Line.rfind("first frame after ", 0) == 0 && Line.find(" ms, peak memory ") != std::string::npos &&
            Line.substr(Line.size() - 3) == " MB")
            FirstFrame = true;
        else if (Line.rfind("peak memory after the tour ", 0) == 0 && Line.substr(Line.size() - 3) == " MB")
            ++PeakLines;
        else if (Line.size() > 4 && Line.substr(Line.size() - 4) == ".png")
            Written.push_back(fs::path(Line).stem().string());
    }
    EXPECT_TRUE(FirstFrame);
    EXPECT_EQ(PeakLines, 1);
    EXPECT_EQ(Written, Shots);
    for (const std::string& Shot : Shots)
        ASSERT_TRUE(fs::exists(Dir / (Shot + ".png"))) << Shot;

    const std::pair<const char*, const char*> Goldens[] = {
        {"01-start", "demo_start.png"}, {"03-change-done", "demo_values.png"}, {"04-flip-10", "demo_flip.png"},
        {"05-page2", "demo_page2.png"},  {"06-back", "demo_back.png"}};
    for (const auto& [Shot, Golden] : Goldens) {
        auto Bitmap = LoadShot(Dir / (std::string(Shot) + ".png"));
        ASSERT_NE(Bitmap, nullptr) << Shot;
        EXPECT_TRUE(testsupport::MatchesGolden(Bitmap.get(), Golden, {.MaxLevel = 1, .Fraction = 0})) << Shot;
    }

    QImage Start, Half, Done, Flip, Page2;
    ASSERT_TRUE(Start.load(QString::fromStdString((Dir / "01-start.png").string())));
    ASSERT_TRUE(Half.load(QString::fromStdString((Dir / "02-change-8.png").string())));
    ASSERT_TRUE(Done.load(QString::fromStdString((Dir / "03-change-done.png").string())));
    ASSERT_TRUE(Flip.load(QString::fromStdString((Dir / "04-flip-10.png").string())));
    ASSERT_TRUE(Page2.load(QString::fromStdString((Dir / "05-page2.png").string())));
    // Halfway, the round meter (436, 178, 192 x 192 in the client area) shows neither end.
    const int Dx = Start.width() - 664, Dy = Start.height() - 464; // the frame, if any
    EXPECT_GT(Differing(Half, Start, Dx + 436, Dy + 178, Dx + 628, Dy + 370), 100);
    EXPECT_GT(Differing(Half, Done, Dx + 436, Dy + 178, Dx + 628, Dy + 370), 100);
    // A third of the way through the flip the first page has turned about the vertical axis in
    // perspective: narrower than it stands, and taller at its near edge than at its far one.
    const TInk StartInk = InkOf(Start), FlipInk = InkOf(Flip);
    ASSERT_GT(StartInk.Right - StartInk.Left, Start.width() / 2);
    const int FlipWidth = FlipInk.Right - FlipInk.Left;
    EXPECT_GT(FlipWidth, (StartInk.Right - StartInk.Left) / 3) << "the page stands nearly edge-on";
    EXPECT_LT(FlipWidth, (StartInk.Right - StartInk.Left) * 9 / 10) << "the page has not turned";
    const int Near = std::max(FlipInk.LeftHeight, FlipInk.RightHeight);
    const int Far = std::min(FlipInk.LeftHeight, FlipInk.RightHeight);
    EXPECT_GT(Near * 10, Far * 11) << "no perspective: edges " << FlipInk.LeftHeight << " and "
                                   << FlipInk.RightHeight << " high";
    const int Area = Start.width() * Start.height();
    EXPECT_GT(Differing(Flip, Start, 0, 0, Start.width(), Start.height()), Area / 10);
    EXPECT_GT(Differing(Flip, Page2, 0, 0, Start.width(), Start.height()), Area / 20);
    fs::remove_all(Dir);
}

} // namespace
