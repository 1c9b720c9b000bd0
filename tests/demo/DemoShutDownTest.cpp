// tests/demo/DemoShutDownTest.cpp
// Closing the demo while it animates or flips, with the real worker and clock, and freeing the form
// mid-flip: each case runs in a child process of its own (this program again, told which case by
// its environment), which must exit 0 within 10 s with no sanitizer report.
#include "demo/Unit1.h"

#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/rtl/Clock.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "zephra/ZPAnimation.h"
#include "zephra/ZPControls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kChildVariable = "DEMO_SHUTDOWN_CHILD";

bool IsChild() { return std::getenv(kChildVariable) != nullptr; }

// Runs this program with only AName selected, as a child; its exit status, or -1 after 10 s (the
// child is killed then).
int RunChild(const std::string& AName) {
    const pid_t Pid = fork();
    if (Pid == 0) {
        setenv(kChildVariable, "1", 1);
        const std::string Filter = "--gtest_filter=DemoShutDownChild." + AName;
        execl("/proc/self/exe", "demo_form_tests", Filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int Status = 0;
    while (waitpid(Pid, &Status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > Deadline) {
            kill(Pid, SIGKILL);
            waitpid(Pid, &Status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

TEST(DemoShutDown, ClosingAtAnyMomentExitsCleanly) {
    if (IsChild())
        GTEST_SKIP() << "the parent's case";
    for (const char* Case : {"CloseWhileValuesChange", "CloseWhileFlipping", "FreeFormMidFlipThenStartAgain"}) {
        SCOPED_TRACE(Case);
        EXPECT_EQ(RunChild(Case), 0);
    }
}

// ---- The children --------------------------------------------------------------------------------

void Pump() { vcl::Application()->ProcessMessages(); }

void ClickAt(vcl::TControl* AControl) {
    auto* Screen = win::GetHeadlessBackend();
    const vcl::TPoint At =
        AControl->ClientToScreen(vcl::TPoint{AControl->GetWidth() / 2, AControl->GetHeight() / 2});
    Screen->MoveMouse(At.X, At.Y);
    Pump();
    Screen->PressButton();
    Screen->ReleaseButton();
    Pump();
}

// The program's own loop, closed from another thread after ADelay while AControl's click runs.
void RunAndCloseAfter(vcl::TControl* (*AWhich)(), double ADelay) {
    vcl::Application()->CreateForm(demo::Form1);
    demo::Form1->Show();
    Pump();
    ClickAt(AWhich());
    const win::HWND Wnd = demo::Form1->Handle();
    std::thread Closer([Wnd, ADelay] {
        std::this_thread::sleep_for(std::chrono::duration<double>(ADelay));
        win::PostMessage(Wnd, win::WM_CLOSE, 0, 0);
    });
    vcl::Application()->Run();
    Closer.join();
    // The form goes with the units (main finalizes them), as in the program.
}

TEST(DemoShutDownChild, CloseWhileValuesChange) {
    if (!IsChild())
        GTEST_SKIP() << "runs as a child of DemoShutDown";
    RunAndCloseAfter([]() -> vcl::TControl* { return demo::Form1->ovGPButton5; }, 0.2);
}

TEST(DemoShutDownChild, CloseWhileFlipping) {
    if (!IsChild())
        GTEST_SKIP() << "runs as a child of DemoShutDown";
    RunAndCloseAfter([]() -> vcl::TControl* { return demo::Form1->ovGPButton1; }, 0.3);
}

// A form freed in the middle of a flip leaves nothing animating its transition view; a new form
// then animates as the first did.
TEST(DemoShutDownChild, FreeFormMidFlipThenStartAgain) {
    if (!IsChild())
        GTEST_SKIP() << "runs as a child of DemoShutDown";
    double Now = 0;
    auto E = zephra::TZPAnimationThread::CreateManual([&Now] { return Now; });
    zephra::TZPAnimationThread* Engine = E.get();
    zephra::InstallAnimationThread(std::move(E));
    auto Step = [&] {
        Now += 1.0 / 32;
        Engine->SetDeltaTime(1.0 / 32);
        Engine->ProcessAnimations();
        Pump();
    };
    vcl::Application()->CreateForm(demo::Form1);
    demo::Form1->Show();
    Pump();
    ClickAt(demo::Form1->ovGPButton1);
    for (int I = 0; I < 8; ++I)
        Step();
    demo::Form1->Free();
    demo::Form1 = nullptr;
    for (int I = 0; I < 64; ++I) // two seconds of steps with nothing left to animate
        Step();
    EXPECT_EQ(Engine->Count(), 0);

    vcl::Application()->CreateForm(demo::Form1);
    demo::Form1->Show();
    Pump();
    ClickAt(demo::Form1->ovGPButton5);
    for (int I = 0; I < 17; ++I)
        Step();
    EXPECT_GT(demo::Form1->ovGPMeter1->GetValue(), 0);
    demo::Form1->Free();
    demo::Form1 = nullptr;
    Pump();
    zephra::InstallAnimationThread(nullptr);
}

} // namespace
