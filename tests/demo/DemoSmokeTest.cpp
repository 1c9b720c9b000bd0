// tests/demo/DemoSmokeTest.cpp
// The real program's headless tour: it must exit 0, write its six screenshots, and four of them
// must look as reviewed.
#include "support/Golden.h"

#include "platform/gdi/QtRuntime.h"
#include "platform/vcl/Graphics.h"

#include <QImage>

#include <gtest/gtest.h>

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

TEST(DemoSmoke, TheTourWritesItsShotsAndExitsCleanly) {
    // The platform's Qt application comes first, as in the program. Qt converts large images on its
    // thread pool; a pool thread started before the application leaves glib data that the
    // application's start-up then copies under glib's own locking, which ThreadSanitizer cannot see.
    gdi::EnsureQtRuntime();
    const fs::path Dir = fs::temp_directory_path() / ("demo_smoke_" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    const TRun Run = RunTour(Dir);
    ASSERT_EQ(Run.ExitCode, 0);

    const std::vector<std::string> Shots = {"01-start", "02-change-8", "03-change-done",
                                            "04-flip-16", "05-page2",   "06-back"};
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
        {"01-start", "demo_start.png"}, {"03-change-done", "demo_values.png"},
        {"05-page2", "demo_page2.png"}, {"06-back", "demo_back.png"}};
    for (const auto& [Shot, Golden] : Goldens) {
        auto Bitmap = LoadShot(Dir / (std::string(Shot) + ".png"));
        ASSERT_NE(Bitmap, nullptr) << Shot;
        EXPECT_TRUE(testsupport::MatchesGolden(Bitmap.get(), Golden, {.MaxLevel = 1, .Fraction = 0})) << Shot;
    }

    QImage Start, Half, Done, Flip, Page2;
    ASSERT_TRUE(Start.load(QString::fromStdString((Dir / "01-start.png").string())));
    ASSERT_TRUE(Half.load(QString::fromStdString((Dir / "02-change-8.png").string())));
    ASSERT_TRUE(Done.load(QString::fromStdString((Dir / "03-change-done.png").string())));
    ASSERT_TRUE(Flip.load(QString::fromStdString((Dir / "04-flip-16.png").string())));
    ASSERT_TRUE(Page2.load(QString::fromStdString((Dir / "05-page2.png").string())));
    // Halfway, the round meter (436, 178, 192 x 192 in the client area) shows neither end.
    const int Dx = Start.width() - 664, Dy = Start.height() - 464; // the frame, if any
    EXPECT_GT(Differing(Half, Start, Dx + 436, Dy + 178, Dx + 628, Dy + 370), 100);
    EXPECT_GT(Differing(Half, Done, Dx + 436, Dy + 178, Dx + 628, Dy + 370), 100);
    // Halfway through the flip the pages stand edge-on: neither shows, the background does.
    const int Area = Start.width() * Start.height();
    int Background = 0;
    for (int Y = 0; Y < Flip.height(); ++Y)
        for (int X = 0; X < Flip.width(); ++X) {
            const QRgb P = Flip.pixel(X, Y);
            Background += std::abs(qRed(P) - 240) <= 2 && std::abs(qGreen(P) - 240) <= 2 && std::abs(qBlue(P) - 240) <= 2;
        }
    EXPECT_GE(Background, Area * 9 / 10);
    EXPECT_GT(Differing(Flip, Start, 0, 0, Start.width(), Start.height()), Area / 10);
    EXPECT_GT(Differing(Flip, Page2, 0, 0, Start.width(), Start.height()), Area / 20);
    fs::remove_all(Dir);
}

} // namespace
