// tests/platform/vcl/realwindow/RealWindowTest.cpp
// The streamed main form shown headless and in a real window through Qt must look the same.
#include "ExposedWindow.h"
#include "StreamedForm.h"

#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "platform/win/backends/QtBackend.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace vcl;
using namespace vcltest;

std::string GOutputDir = ".";

// Turns a colour, system colours included, into the 0x00RRGGBB layout that TPixelImage::Rgb
// returns; COLORREF keeps red in its low byte, so the channels are shifted into place, e.g.
// clYellow gives 0xFFFF00.
uint32_t Rgb(TColor AColor) {
    const win::COLORREF C = win::COLORREF(ColorToRGB(AColor));
    return (uint32_t(win::GetRValue(C)) << 16) | (uint32_t(win::GetGValue(C)) << 8) | win::GetBValue(C);
}

// Processing messages after Show lets the form's first paint happen before the caller presents or
// grabs it.
TStreamedForm* ShowStreamedForm() {
    TStreamedForm* Form = nullptr;
    Application()->CreateForm(Form);
    Form->Show();
    Application()->ProcessMessages();
    return Form;
}

TEST(RealWindow, TheStreamedFormLooksAsItDoesHeadless) {
    std::unique_ptr<win::Backend> Qt = win::CreateBackend("qt");
    if (!Qt)
        GTEST_SKIP() << "no display to open a window on: DISPLAY is unset and xvfb-run is not installed";
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "Qt runs on its offscreen platform (QT_QPA_PLATFORM), so nothing reaches a screen";
    // Done before either form is built from its stream, since both back ends build the same form.
    RegisterStreamedClasses();

    // The headless back end goes first: its grab is the reference the real window must match,
    // while the Qt back end waits unused in Qt.
    win::SetBackend(win::CreateHeadlessBackend());
    TStreamedForm* Reference = ShowStreamedForm();
    win::PresentWindows();
    // The grab has to come before Free, because freeing the form destroys its window.
    const win::TPixelImage Headless = win::GetHeadlessBackend()->GrabWindow(Reference->Handle());
    Reference->Free();
    Application()->ProcessMessages();
    EXPECT_TRUE(Headless.SavePng(GOutputDir + "/vcl_headless_form.png"));

    // Moves the Qt back end in, so Qt is empty from here on.
    win::SetBackend(std::move(Qt));
    TStreamedForm* Form = ShowStreamedForm();
    const win::HWND Wnd = Form->Handle();
    ASSERT_TRUE(WaitUntilExposed(Wnd)) << "the window never appeared";
    win::TPixelImage Native;
    ASSERT_TRUE(GrabExposedWindow(Wnd, Native));
    EXPECT_TRUE(Native.SavePng(GOutputDir + "/vcl_real_form.png"));
    // Both sizes are asserted first because the loops below read the two images at the same
    // coordinates.
    ASSERT_EQ(Native.Width, 240);
    ASSERT_EQ(Native.Height, 120);
    ASSERT_EQ(Headless.Width, 240);
    ASSERT_EQ(Headless.Height, 120);

    struct TProbe {
        int X, Y;
        uint32_t Expected;
        const char* What;
    };
    const TProbe Probes[] = {
        {200, 15, Rgb(clBtnFace), "top panel"},
        {120, 80, Rgb(clYellow), "client panel"},
    };
    for (const TProbe& P : Probes) {
        EXPECT_EQ(Headless.Rgb(P.X, P.Y), P.Expected) << "headless: " << P.What;
        EXPECT_EQ(Native.Rgb(P.X, P.Y), P.Expected) << "real window: " << P.What;
    }
    // Different counts the pixels where the two images differ. Ink counts the headless pixels in
    // the top 30 rows that are not button face, so two blank images cannot pass.
    int Ink = 0, Different = 0;
    for (int Y = 0; Y < Native.Height; ++Y)
        for (int X = 0; X < Native.Width; ++X) {
            Different += Native.Rgb(X, Y) != Headless.Rgb(X, Y);
            Ink += Y < 30 && Headless.Rgb(X, Y) != Rgb(clBtnFace);
        }
    EXPECT_GT(Ink, 10) << "the caption of the top panel";
    EXPECT_EQ(Different, 0);

    // Closing the main form ends Run.
    win::PostMessage(Wnd, win::WM_CLOSE, 0, 0);
    // Run handles the posted WM_CLOSE and returns; the form is freed afterwards.
    Application()->Run();
    Form->Free();
    Application()->ProcessMessages();
}

} // namespace

// --output-dir= is 13 characters, so argv[I] + 13 is the directory itself.
int main(int argc, char** argv) {
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--output-dir=", 13) == 0)
            GOutputDir = argv[I] + 13;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
