// tests/platform/win/QtWindowTest.cpp
// The same window tree shown headless and in a real window through Qt must look the same.
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Thread.h"
#include "platform/win/Backend.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "platform/win/backends/QtBackend.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace win;

// Where the PNGs are written; main replaces it from --output-dir=.
std::string GOutputDir = ".";

// Each scene window fills its client with the colour stored in GWLP_USERDATA. WM_ERASEBKGND
// returns 1 so that no separate background is drawn, and a WM_PAINT with a nonzero wParam goes to
// the default procedure.
LRESULT SceneProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    if (AMsg == WM_ERASEBKGND)
        return 1;
    if (AMsg == WM_PAINT && W == 0) {
        PAINTSTRUCT Paint;
        const HDC DC = BeginPaint(Wnd, &Paint);
        RECT R;
        GetClientRect(Wnd, &R);
        const HBRUSH Brush = gdi::CreateSolidBrush(COLORREF(GetWindowLongPtr(Wnd, GWLP_USERDATA)));
        gdi::FillRect(DC, &R, Brush);
        gdi::DeleteObject(Brush);
        EndPaint(Wnd, &Paint);
        return 0;
    }
    return DefWindowProc(Wnd, AMsg, W, L);
}

HWND Make(HWND AParent, int X, int Y, int W, int H, DWORD AStyle, COLORREF AColor) {
    // The window is created without WS_VISIBLE so that its colour is stored before it can first
    // paint. It is shown afterwards: SW_SHOWNA for children, so they are shown without being
    // activated.
    const HWND Wnd = CreateWindowEx(0, "QtScene", "scene", AStyle & ~WS_VISIBLE, X, Y, W, H, AParent, nullptr,
                                    nullptr, nullptr);
    SetWindowLongPtr(Wnd, GWLP_USERDATA, LONG_PTR(AColor));
    if (AStyle & WS_VISIBLE)
        ShowWindow(Wnd, AParent ? SW_SHOWNA : SW_SHOW);
    return Wnd;
}

// A form-like window: a bordered panel whose child sticks out of it, and two overlapping siblings.
HWND BuildScene() {
    // BuildScene runs once per backend, but the class is registered only on the first run.
    static bool Registered = false;
    if (!Registered) {
        WNDCLASSEX Class;
        Class.lpfnWndProc = SceneProc;
        Class.lpszClassName = "QtScene";
        RegisterClassEx(&Class);
        Registered = true;
    }
    const HWND Top =
        Make(nullptr, 100, 100, 200, 150, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RGB(128, 128, 128));
    const HWND Panel =
        Make(Top, 10, 10, 120, 90, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN, RGB(230, 210, 20));
    Make(Panel, 80, 40, 80, 80, WS_CHILD | WS_VISIBLE, RGB(200, 30, 30));
    Make(Top, 140, 20, 50, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RGB(30, 160, 60));
    // The blue sibling is created last and both siblings clip each other, so it lies over the
    // green one where they meet.
    Make(Top, 150, 50, 40, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RGB(40, 60, 210));
    return Top;
}

void Pump() {
    MSG Msg;
    // At most 10000 messages, so a message that keeps reposting itself cannot hang the test.
    // PresentWindows then pushes what was painted to the backend.
    for (int I = 0; I < 10000 && PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE); ++I)
        DispatchMessage(&Msg);
    PresentWindows();
}

// The same scene is built under the headless backend and under Qt, and the two pictures are
// compared pixel by pixel. The test is skipped when Qt opens no window or draws only to its
// offscreen platform.
TEST(QtWindow, ShowsWhatTheHeadlessScreenShows) {
    std::unique_ptr<Backend> Qt = CreateBackend("qt");
    if (!Qt)
        GTEST_SKIP() << "no display to open a window on: DISPLAY is unset and xvfb-run is not installed";
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "Qt runs on its offscreen platform (QT_QPA_PLATFORM), so nothing reaches a screen";

    SetBackend(CreateHeadlessBackend());
    const HWND Reference = BuildScene();
    Pump();
    // The picture is grabbed before the window is destroyed, since the comparison needs it later.
    const TPixelImage Headless = GetHeadlessBackend()->GrabWindow(Reference);
    DestroyWindow(Reference);
    Pump();
    EXPECT_TRUE(Headless.SavePng(GOutputDir + "/win_headless_window.png"));

    SetBackend(std::move(Qt));
    const HWND Real = BuildScene();
    // Waits up to 10 seconds, pumping every 10 ms, for the host to expose the window.
    const double Deadline = rtl::MonotonicSeconds() + 10;
    while (!IsNativeWindowExposed(Real) && rtl::MonotonicSeconds() < Deadline) {
        Pump();
        rtl::Sleep(10);
    }
    ASSERT_TRUE(IsNativeWindowExposed(Real)) << "the window never appeared";
    // Let the host settle, then repaint everything and show it.
    for (int I = 0; I < 10; ++I) {
        Pump();
        rtl::Sleep(10);
    }
    // Invalidates the frame, erase and client of every window, and RDW_UPDATENOW paints them
    // before the grab.
    RedrawWindow(Real, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    TPixelImage Native;
    ASSERT_TRUE(GrabNativeWindow(Real, Native));
    EXPECT_TRUE(Native.SavePng(GOutputDir + "/win_qt_window.png"));
    // The sizes must match before the pixel loop below indexes both images with the same
    // coordinates.
    ASSERT_EQ(Native.Width, Headless.Width);
    ASSERT_EQ(Native.Height, Headless.Height);

    struct TProbe {
        int X, Y;
        uint32_t Expected;
        const char* What;
    };
    // Coordinates are within the 200x150 form. The panel spans 10..130 with a border, and its red
    // child starts at (91,51), cut at the panel's border on x 129. Green spans 140..190 by 20..80,
    // with blue over it from (150,50).
    const TProbe Probes[] = {
        {5, 5, 0x808080, "form"},
        {10, 10, 0x646464, "panel border"},
        {20, 20, 0xE6D214, "panel"},
        {100, 80, 0xC81E1E, "child inside the panel"},
        {129, 80, 0x646464, "child cut at the panel's border"},
        {135, 80, 0x808080, "beyond the panel"},
        {145, 30, 0x1EA03C, "lower sibling"},
        {160, 60, 0x283CD2, "upper sibling over it"},
    };
    for (const TProbe& P : Probes) {
        EXPECT_EQ(Headless.Rgb(P.X, P.Y), P.Expected) << "headless: " << P.What;
        EXPECT_EQ(Native.Rgb(P.X, P.Y), P.Expected) << "real window: " << P.What;
    }
    int Different = 0;
    for (int Y = 0; Y < Native.Height; ++Y)
        for (int X = 0; X < Native.Width; ++X)
            Different += Native.Rgb(X, Y) != Headless.Rgb(X, Y);
    // Beyond the probes, no pixel at all may differ between the two pictures.
    EXPECT_EQ(Different, 0);

    // The loop sleeps in Qt's dispatcher: a timer deadline and a worker's Synchronize both wake it.
    static int Ticks = 0;
    // The callback is a plain function pointer, so it cannot capture and uses the static Ticks
    // instead. Killing the timer in the callback makes a single tick, and the worker quits the
    // loop only after 300 ms, well after the 30 ms deadline.
    SetTimer(Real, 1, 30, [](HWND W, UINT, UINT_PTR Id, DWORD) {
        ++Ticks;
        KillTimer(W, Id);
    });
    std::thread Worker([] {
        rtl::Sleep(300);
        rtl::TThread::Synchronize([] { PostQuitMessage(0); });
    });
    MSG Msg;
    while (GetMessage(&Msg, nullptr, 0, 0))
        DispatchMessage(&Msg);
    Worker.join();
    EXPECT_EQ(Ticks, 1);
    DestroyWindow(Real);
    Pump();
}

} // namespace

int main(int argc, char** argv) {
    // 13 is the length of "--output-dir=", so the value starts just past it. Arguments are scanned
    // before InitGoogleTest.
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--output-dir=", 13) == 0)
            GOutputDir = argv[I] + 13;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
