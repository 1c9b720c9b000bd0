// tests/demo/DemoRealWindowTest.cpp
// The demo's real start-up on a real screen: the form through Qt looks as it does headless, keeps
// its size, takes a real click on "Flip page" and closes when the window system asks.
#include "demo/Unit1.h"

#include "realwindow/ExposedWindow.h"

#include "orvanta/ovGPControls.h"
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "platform/win/backends/QtBackend.h"
#include "zephra/ZPControls.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Where the two PNGs are written; main replaces it with whatever follows "--output-dir=",
// otherwise the current directory.
std::string GOutputDir = ".";

// Creates the global demo::Form1 through the application, shows it and handles the pending
// messages so it has painted before anyone grabs it, then returns that same global.
demo::TForm1* ShowForm() {
    vcl::Application()->CreateForm(demo::Form1);
    demo::Form1->Show();
    vcl::Application()->ProcessMessages();
    return demo::Form1;
}

// Returns the first visible Qt top-level, or null; the test relies on the form being the only one
// shown.
QWindow* VisibleTopLevel() {
    for (QWindow* W : QGuiApplication::topLevelWindows())
        if (W->isVisible())
            return W;
    return nullptr;
}

// Largest single-channel gap between two 0xRRGGBB values, e.g. 0x102030 against 0x12201F gives
// max(0x30-0x1F=17, 0, 2) = 17.
int LevelDifference(uint32_t A, uint32_t B) {
    int Worst = 0;
    for (int Shift = 0; Shift < 24; Shift += 8)
        Worst = std::max(Worst, std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)));
    return Worst;
}

TEST(DemoRealWindow, TheFormShowsFlipsAndClosesInARealWindow) {
    std::unique_ptr<win::Backend> Qt = win::CreateBackend("qt");
    if (!Qt)
        GTEST_SKIP() << "no display to open a window on: DISPLAY is unset and xvfb-run is not installed";
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "Qt runs on its offscreen platform (QT_QPA_PLATFORM), so nothing reaches a screen";

    // The headless rendering first, as the reference.
    win::SetBackend(win::CreateHeadlessBackend());
    // ShowForm works on the global, so the reference must be freed and Form1 cleared before the Qt
    // run creates it again.
    demo::TForm1* Reference = ShowForm();
    // Composes the headless windows so GrabWindow reads a finished frame.
    win::PresentWindows();
    const win::TPixelImage Headless = win::GetHeadlessBackend()->GrabWindow(Reference->Handle());
    Reference->Free();
    demo::Form1 = nullptr;
    vcl::Application()->ProcessMessages();
    EXPECT_TRUE(Headless.SavePng(GOutputDir + "/demo_headless_form.png"));

    win::SetBackend(std::move(Qt));
    demo::TForm1* Form = ShowForm();
    const win::HWND Wnd = Form->Handle();
    ASSERT_TRUE(vcltest::WaitUntilExposed(Wnd)) << "the window never appeared";
    win::TPixelImage Native;
    ASSERT_TRUE(vcltest::GrabExposedWindow(Wnd, Native));
    EXPECT_TRUE(Native.SavePng(GOutputDir + "/demo_real_form.png"));
    // Sizes must match before the loop, since Headless.Rgb is read at every Native coordinate.
    ASSERT_EQ(Native.Width, Headless.Width);
    ASSERT_EQ(Native.Height, Headless.Height);
    int Off = 0;
    for (int Y = 0; Y < Native.Height; ++Y)
        for (int X = 0; X < Native.Width; ++X)
            Off += LevelDifference(Native.Rgb(X, Y), Headless.Rgb(X, Y)) > 2;
    // At most 0.5% of pixels may differ by more than 2 levels, e.g. 307200 pixels in a 640x480
    // form allow 1536.
    EXPECT_LE(Off, Native.Width * Native.Height / 200) << "pixels off by more than 2 levels";

    QWindow* Window = VisibleTopLevel();
    ASSERT_NE(Window, nullptr);
    EXPECT_EQ(Window->title().toStdString(), Form->GetCaption());
    // Equal minimum and maximum sizes mean the window manager cannot resize the window.
    EXPECT_EQ(Window->minimumSize(), Window->maximumSize()) << "a bsSingle form cannot be resized";

    // A real click on "Flip page", through Qt's event path, with the real animation worker.
    const vcl::TPoint At = Form->ovGPButton1->ClientToScreen(
        vcl::TPoint{Form->ovGPButton1->GetWidth() / 2, Form->ovGPButton1->GetHeight() / 2});
    // Qt wants the event position relative to the window as well as on screen, so the control's
    // screen point is mapped back.
    const QPointF Local = QPointF(Window->mapFromGlobal(QPoint(At.X, At.Y)));
    const QPointF Global(At.X, At.Y);
    QMouseEvent Move(QEvent::MouseMove, Local, Global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window, &Move); // the pointer arrives before it presses
    vcl::Application()->ProcessMessages();
    QMouseEvent Press(QEvent::MouseButtonPress, Local, Global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent Release(QEvent::MouseButtonRelease, Local, Global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window, &Press);
    QCoreApplication::sendEvent(Window, &Release);
    const double Deadline = rtl::MonotonicSeconds() + 5;
    // While the page flip is animating, a TZPTransitionView sits among the form's direct children.
    auto Flipping = [Form] {
        for (int I = 0; I < Form->GetControlCount(); ++I)
            if (dynamic_cast<zephra::TZPTransitionView*>(Form->GetControl(I)))
                return true;
        return false;
    };
    do {
        vcl::Application()->ProcessMessages();
        rtl::Sleep(5);
    } while ((Form->ZPPageView1->GetPageIndex() != 1 || Flipping()) && rtl::MonotonicSeconds() < Deadline);
    EXPECT_EQ(Form->ZPPageView1->GetPageIndex(), 1);
    EXPECT_FALSE(Flipping()) << "the flip did not end within 5 s";

    // The window system's close ends the application's loop.
    QCoreApplication::postEvent(Window, new QCloseEvent);
    // Run returns only when the posted close ends the message loop, so a close that is ignored
    // leaves the test hanging here.
    vcl::Application()->Run();
    SUCCEED();
}

} // namespace

int main(int argc, char** argv) {
    // The prefix is 13 characters long, so the directory is whatever text follows it.
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--output-dir=", 13) == 0)
            GOutputDir = argv[I] + 13;
    testing::InitGoogleTest(&argc, argv);
    // Listing tests needs no units and no driver setup, so it returns before either happens.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Marks the hardware Direct3D 10 driver unavailable before any unit starts.
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    // Unit1 is initialised before the tests and finalised after them, on the same thread.
    rtl::InitializeUnits({"Unit1"});
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
