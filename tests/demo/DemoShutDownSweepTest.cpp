// tests/demo/DemoShutDownSweepTest.cpp
// Closing the demo at every moment of its first 200 ms after "Change values" and after "Flip page",
// and while the animation worker waits in Synchronize for a main thread busy painting: each close is
// a child process with the program's start-up, the real worker and the real clock, which must exit
// 0 within 10 s with no sanitizer report.
#include "ShutDownSupport.h"

#include "demo/Unit1.h"

#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/win/MessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace demotest {
namespace {

constexpr const char* kButtonVariable = "DEMO_CLOSE_BUTTON";
constexpr const char* kMomentVariable = "DEMO_CLOSE_MS";

vcl::TControl* ChangeValues() { return demo::Form1->ovGPButton5; }
vcl::TControl* FlipPage() { return demo::Form1->ovGPButton1; }

TEST(DemoShutDownSweep, ClosingAtEachMomentOfAnAnimationOrAFlipExitsCleanly) {
    if (IsChild())
        GTEST_SKIP() << "the parent's case";
    std::vector<TChild> Children;
    for (const char* Button : {"change", "flip"})
        for (int Ms = 0; Ms < 200; Ms += 10)
            Children.push_back({"DemoShutDownSweepChild.CloseAtTheMoment",
                                {{kButtonVariable, Button}, {kMomentVariable, std::to_string(Ms)}}});
    Children.push_back({"DemoShutDownSweepChild.CloseWhileTheWorkerWaitsInSynchronize", {}});
    const std::vector<int> Results = RunChildren(Children, std::chrono::seconds(10), 3);
    for (size_t I = 0; I < Children.size(); ++I) {
        std::string Case = Children[I].Test;
        for (const auto& [Name, Value] : Children[I].Environment)
            Case += " " + Name + "=" + Value;
        EXPECT_EQ(Results[I], 0) << Case << (Results[I] == -1 ? " (killed after 10 s)" : "");
    }
}

// ---- The children --------------------------------------------------------------------------------

TEST(DemoShutDownSweepChild, CloseAtTheMoment) {
    if (!IsChild())
        GTEST_SKIP() << "runs as a child of DemoShutDownSweep";
    const char* Button = std::getenv(kButtonVariable);
    const char* Moment = std::getenv(kMomentVariable);
    ASSERT_TRUE(Button && Moment);
    RunAndCloseAfter(std::string(Button) == "flip" ? FlipPage : ChangeValues, std::atoi(Moment) / 1000.0);
}

// A meter's colour handler that takes 50 ms on the main thread while it paints: the worker's next
// Synchronize waits for it, and WM_CLOSE is posted in the middle of it.
class TSlowColours {
public:
    void GetColor(rtl::TObject*, vcl::TColor&, uint8_t&) {
        Painting = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::atomic<bool> Painting{false};
};

TEST(DemoShutDownSweepChild, CloseWhileTheWorkerWaitsInSynchronize) {
    if (!IsChild())
        GTEST_SKIP() << "runs as a child of DemoShutDownSweep";
    static TSlowColours Slow;
    RunAndClose(
        [] {
            demo::Form1->ovGPHVMeter1->OnGetArrowColor =
                orvanta::TovGetColorEvent::Make<&TSlowColours::GetColor>(&Slow);
            Slow.Painting = false; // from the click's repaints on
            return ChangeValues();
        },
        [](win::HWND AWnd) {
            const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!Slow.Painting && std::chrono::steady_clock::now() < GiveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            win::PostMessage(AWnd, win::WM_CLOSE, 0, 0);
        });
    EXPECT_TRUE(Slow.Painting);
}

} // namespace
} // namespace demotest
