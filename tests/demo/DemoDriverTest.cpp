// tests/demo/DemoDriverTest.cpp
// The demo's form on whatever GPU device start-up finds: the null driver, no device at all, and the
// software driver failing each of its calls in turn during a page flip. The device is chosen once
// per process, so CTest runs each case in a process of its own (demo_driver.<case>).
#include "DemoFormFixture.h"

#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Testing.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "zephra/ZPControls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace demotest {
namespace {

using d3d::seams::FailPoint;

// What reaches the application's exception handler.
struct TExceptionLog {
    void Handle(rtl::TObject*, const std::exception& E) { Messages.emplace_back(E.what()); }
    std::vector<std::string> Messages;
};

class DemoDriver : public DemoForm {
protected:
    // Each case starts the units with its own drivers missing, then makes its forms.
    void SetUp() override {}

    void Start(std::initializer_list<d3d::D3D10_DRIVER_TYPE> AMissing) {
        d3d::seams::Reset();
        for (d3d::D3D10_DRIVER_TYPE Driver : AMissing)
            d3d::seams::SetDriverAvailable(Driver, false);
        ASSERT_NO_THROW(rtl::InitializeUnits({"Unit1"}));
        vcl::Application()->OnException = vcl::TExceptionEvent::Make<&TExceptionLog::Handle>(&Raised);
        Started = true;
    }

    // Makes and shows the form as the program does, runs ABody on it and frees it; every window it
    // made goes with it.
    void WithForm(const std::function<void()>& ABody) {
        const size_t Windows = win::seams::LiveWindows();
        DemoForm::SetUp();
        ABody();
        DemoForm::TearDown();
        Form = nullptr;
        EXPECT_EQ(win::seams::LiveWindows(), Windows) << "windows left by the form";
    }

    void TearDown() override {
        vcl::Application()->OnException = nullptr;
        if (Started)
            rtl::FinalizeUnits();
        EXPECT_EQ(d3d::seams::LiveObjects(), 0u) << "GPU objects left after shut-down";
        d3d::seams::Reset();
    }

    // Steps until nothing animates; an exception out of a step would reach the engine's worker in
    // the program, which must never see one.
    void StepUntilIdle(int AMax = 64) {
        for (int I = 0; I < AMax && (Engine->Count() > 0 || TransitionViews() > 0); ++I) {
            try {
                Step();
            } catch (const std::exception& E) {
                ADD_FAILURE() << "a step raised: " << E.what();
                return;
            }
        }
    }

    // "Change values" moves the meters.
    void ExpectValuesChange() {
        const double Before = Form->ovGPMeter1->GetValue() + Form->ovGPMeter1201->GetValue();
        Click(Form->ovGPButton5);
        StepUntilIdle();
        EXPECT_NE(Form->ovGPMeter1->GetValue() + Form->ovGPMeter1201->GetValue(), Before);
    }

    void FailEachCallOfAFlip();

    TExceptionLog Raised;
    bool Started = false;
};

// The null device takes every call and draws nothing: the form works as on any device, and a
// second form leaves exactly what the first left (the kit's shared objects).
TEST_F(DemoDriver, NullDriver) {
    Start({d3d::D3D10_DRIVER_TYPE_HARDWARE, d3d::D3D10_DRIVER_TYPE_WARP});
    ASSERT_TRUE(Started);
    auto Round = [this] {
        ExpectValuesChange();
        Click(Form->ovGPButton1);
        EXPECT_EQ(TransitionViews(), 1);
        StepUntilIdle();
        EXPECT_EQ(TransitionViews(), 0);
        EXPECT_EQ(Form->ZPPageView1->GetPageIndex(), 1);
    };
    WithForm(Round);
    const size_t Shared = d3d::seams::LiveObjects();
    WithForm(Round);
    EXPECT_EQ(d3d::seams::LiveObjects(), Shared);
    EXPECT_TRUE(Raised.Messages.empty()) << Raised.Messages.front();
}

TEST_F(DemoDriver, NoDevice) {
    Start({d3d::D3D10_DRIVER_TYPE_HARDWARE, d3d::D3D10_DRIVER_TYPE_WARP, d3d::D3D10_DRIVER_TYPE_NULL});
    ASSERT_TRUE(Started);
    WithForm([this] {
        EXPECT_TRUE(Raised.Messages.empty()) << "start-up reported: " << Raised.Messages.front();
        ExpectValuesChange();
        EXPECT_TRUE(Raised.Messages.empty()) << Raised.Messages.front();

        Click(Form->ovGPButton1);
        StepUntilIdle();
        ASSERT_EQ(Raised.Messages.size(), 1u);
        EXPECT_EQ(Raised.Messages[0].rfind("Can't create ", 0), 0u) << Raised.Messages[0];
        EXPECT_EQ(Form->ZPPageView1->GetPageIndex(), 0);
        EXPECT_EQ(TransitionViews(), 0);
        ExpectValuesChange();
        EXPECT_EQ(Raised.Messages.size(), 1u);
    });
}

// Every GPU call a flip makes fails once, in turn, on the software driver: the form goes on (the
// failure reported or absorbed), flips back, and nothing leaks.
TEST_F(DemoDriver, FailDuringFlip) {
    Start({d3d::D3D10_DRIVER_TYPE_HARDWARE});
    ASSERT_TRUE(Started);
    WithForm([this] { FailEachCallOfAFlip(); });
}

void DemoDriver::FailEachCallOfAFlip() {
    auto Flip = [this](int APage) {
        Click(APage == 1 ? Form->ovGPButton1 : Form->ovGPButton2);
        StepUntilIdle();
    };
    // Short flips: every failure below costs three or four of them.
    Form->ZPPageView1->SetTransitionDuration(0.25f);
    // The first flips make the kit's shared objects; the dry run then counts each point's calls in
    // one flip as every later flip makes them.
    Flip(1);
    Flip(0);
    d3d::seams::ClearCallCounts();
    Flip(1);
    std::vector<size_t> Calls;
    for (size_t P = 0; P < size_t(FailPoint::Count); ++P)
        Calls.push_back(d3d::seams::CallCount(FailPoint(P)));
    Flip(0);
    ASSERT_TRUE(Raised.Messages.empty()) << Raised.Messages.front();
    ASSERT_EQ(Form->ZPPageView1->GetPageIndex(), 0);
    const size_t SteadyObjects = d3d::seams::LiveObjects();

    size_t Cases = 0;
    for (size_t P = 0; P < Calls.size(); ++P)
        for (size_t K = 1; K <= Calls[P]; ++K) {
            SCOPED_TRACE("fail point " + std::to_string(P) + ", call " + std::to_string(K));
            const size_t Reported = Raised.Messages.size();
            d3d::seams::FailNth(FailPoint(P), unsigned(K));
            Flip(1);
            d3d::seams::FailNth(FailPoint(P), 0);
            ++Cases;
            // The flip either turned the page or was refused with a report; either way the form
            // flips back, and what the failure left a clean flip takes back to the steady set.
            EXPECT_TRUE(Form->ZPPageView1->GetPageIndex() == 1 || Raised.Messages.size() > Reported);
            if (Form->ZPPageView1->GetPageIndex() == 0)
                Flip(1);
            Flip(0);
            EXPECT_EQ(Form->ZPPageView1->GetPageIndex(), 0);
            EXPECT_EQ(TransitionViews(), 0);
            EXPECT_EQ(d3d::seams::LiveObjects(), SteadyObjects);
            if (HasFailure())
                return;
        }
    std::printf("%zu failures injected, %zu reported\n", Cases, Raised.Messages.size());
    EXPECT_GT(Cases, 0u);
    ExpectValuesChange();
}

} // namespace
} // namespace demotest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    win::SetBackend(win::CreateHeadlessBackend());
    return RUN_ALL_TESTS();
}
