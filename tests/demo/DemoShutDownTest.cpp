// tests/demo/DemoShutDownTest.cpp
// Closing the demo while it animates or flips, with the real worker and clock, and freeing the form
// mid-flip: each case runs in a child process of its own (this program again, told which case by
// its environment), which must exit 0 within 10 s with no sanitizer report.
#include "ShutDownSupport.h"

#include "demo/Unit1.h"

#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/vcl/Forms.h"
#include "zephra/ZPAnimation.h"
#include "zephra/ZPControls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace demotest {
namespace {

TEST(DemoShutDown, ClosingAtAnyMomentExitsCleanly) {
    if (IsChild())
        GTEST_SKIP() << "the parent's case";
    const std::vector<TChild> Children = {{"DemoShutDownChild.CloseWhileValuesChange", {}},
                                           {"DemoShutDownChild.CloseWhileFlipping", {}},
                                           {"DemoShutDownChild.FreeFormMidFlipThenStartAgain", {}}};
    const std::vector<int> Results = RunChildren(Children, std::chrono::seconds(10), 1);
    for (size_t I = 0; I < Children.size(); ++I)
        EXPECT_EQ(Results[I], 0) << Children[I].Test;
}

// ---- The children --------------------------------------------------------------------------------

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
} // namespace demotest
