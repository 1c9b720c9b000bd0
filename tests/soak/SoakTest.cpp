// tests/soak/SoakTest.cpp
// The demo's form driven for a long time: ten thousand value tweens and a thousand page flips.
// Whatever the form, the window system, GDI, the GPU layer and the engine hold after warm-up they
// must hold at every tenth of the run and at its end; the heap and the resident size stay flat.
#include "demo/DemoFormFixture.h"

#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/d3d10/Testing.h"
#include "platform/gdi/Objects.h"
#include "platform/win/Testing.h"
#include "zephra/ZPControls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>

namespace demotest {
namespace {

// Everything that must come back to the same figure, and the two memory readings that may drift
// a little.
struct TReading {
    size_t Windows = 0;
    size_t GdiObjects = 0;
    size_t GpuObjects = 0;
    int Components = 0;
    int Animations = 0;
    size_t HeapInUse = 0;
    size_t ResidentKB = 0;
};

size_t ResidentKB() {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("VmRSS:", 0) == 0)
            return std::stoul(Line.substr(6));
    return 0;
}

class DemoSoak : public DemoForm {
protected:
    TReading Read() const {
        TReading R;
        R.Windows = win::seams::LiveWindows();
        R.GdiObjects = gdi::GetGdiObjectCount();
        R.GpuObjects = d3d::seams::LiveObjects();
        R.Components = Form->GetComponentCount();
        R.Animations = Engine->Count();
        R.HeapInUse = mallinfo2().uordblks;
        // The allocator keeps the pages of freed chunks, so without this the resident size reads the
        // heap's high-water mark: a flip's texture-sized blocks (about 1.2 MB each) land in
        // different holes from run to run, and once in a while the heap grows by two of them with
        // nothing more in use. Handing the free pages back first leaves the pages that hold live
        // data, plus everything outside the heap (the driver's mappings, code, stacks).
        malloc_trim(0);
        R.ResidentKB = ResidentKB();
        return R;
    }

    // Runs AWarmUp rounds, reads, then ARounds rounds with a reading every tenth; every count must
    // equal the warm-up's, and at the end the heap and the resident size may have grown a little.
    void Soak(const char* AWhat, int AWarmUp, int ARounds, const std::function<void()>& ARound) {
        for (int I = 0; I < AWarmUp && !HasFatalFailure(); ++I)
            ARound();
        const TReading Base = Read();
        const auto Start = std::chrono::steady_clock::now();
        const double StartNow = Now;
        TReading Last = Base;
        for (int Tenth = 1; Tenth <= 10; ++Tenth) {
            for (int I = 0; I < ARounds / 10 && !HasFatalFailure(); ++I)
                ARound();
            if (HasFatalFailure())
                return;
            Last = Read();
            std::printf("%s, tenth %d: heap in use %zu B, VmRSS %zu kB\n", AWhat, Tenth, Last.HeapInUse,
                        Last.ResidentKB);
            SCOPED_TRACE(std::string(AWhat) + ", tenth " + std::to_string(Tenth));
            EXPECT_EQ(Last.Windows, Base.Windows);
            EXPECT_EQ(Last.GdiObjects, Base.GdiObjects);
            EXPECT_EQ(Last.GpuObjects, Base.GpuObjects);
            EXPECT_EQ(Last.Components, Base.Components);
            EXPECT_EQ(Last.Animations, Base.Animations);
        }
        EXPECT_LE(Last.HeapInUse, Base.HeapInUse + 64 * 1024)
            << "heap in use " << Base.HeapInUse << " -> " << Last.HeapInUse;
        EXPECT_LE(Last.ResidentKB, Base.ResidentKB + 2 * 1024)
            << "VmRSS " << Base.ResidentKB << " kB -> " << Last.ResidentKB << " kB";
        const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        const double Steps = (Now - StartNow) / kStep;
        std::printf("%s: %d rounds, %.0f engine steps in %.1f s (%.0f steps/s, %.1f rounds/s); heap %+lld B, "
                    "VmRSS %+lld kB\n",
                    AWhat, ARounds, Steps, Seconds, Steps / Seconds, ARounds / Seconds,
                    static_cast<long long>(Last.HeapInUse) - static_cast<long long>(Base.HeapInUse),
                    static_cast<long long>(Last.ResidentKB) - static_cast<long long>(Base.ResidentKB));
    }

    // Steps until nothing animates (or AMax steps went by, which the counts then show).
    void StepUntilIdle(int AMax) {
        for (int I = 0; I < AMax && (Engine->Count() > 0 || TransitionViews() > 0); ++I)
            Step();
    }
};

// 2,500 presses of "Change values" at 125 ms: four tweens each, four steps each.
TEST_F(DemoSoak, TenThousandTweenCyclesLeaveMemoryFlat) {
    Form->Duration->SetValue(125);
    ASSERT_EQ(Form->Duration->GetValue(), 125);
    Soak("value tweens", 100, 2500, [this] {
        Click(Form->ovGPButton5);
        ASSERT_EQ(Engine->Count(), 4);
        StepUntilIdle(16);
    });
}

// 1,000 flips, alternately "Flip page" and "Ok", each run until its transition view is gone.
TEST_F(DemoSoak, AThousandPageFlipsLeaveMemoryFlat) {
    Form->ZPPageView1->SetTransitionDuration(0.25f);
    bool Forward = true;
    Soak("page flips", 10, 1000, [this, &Forward] {
        Click(Forward ? Form->ovGPButton1 : Form->ovGPButton2);
        ASSERT_EQ(Form->ZPPageView1->GetPageIndex(), Forward ? 1 : 0);
        Forward = !Forward;
        StepUntilIdle(40);
        ASSERT_EQ(TransitionViews(), 0);
    });
}

} // namespace
} // namespace demotest
