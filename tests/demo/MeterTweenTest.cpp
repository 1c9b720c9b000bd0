// tests/demo/MeterTweenTest.cpp
// The demo's animation, end to end: value tweens write a meter's "Value" by name on a manual
// engine, and each step clamps and paints the meter (asking its colour events) before it goes on.
#include "DemoMeter.h"

#include "platform/rtl/Math.h"
#include "platform/rtl/Thread.h"
#include "zephra/ZPAnimation.h"
#include "zephra/ZPTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iomanip>
#include <string>
#include <vector>

namespace {

using orvanta::TovGetColorEvent;
using orvanta::TovGPMeter;
using zephra::TZPAnimationThread;
using zephra::TZPValue;
using zephra::TZPValueTween;

// What one colour event saw: which meter, in which step, at which value.
struct TPaint {
    // Index of the sender in FMeters, which is the order of AddMeter calls; a sender not found
    // there gives FMeters.size().
    int Meter;
    // FStep as it stood when the event fired. FStep rises only after ProcessAnimations returns, so
    // a paint in the first step records 0, in the second 1, and so on.
    int Step;
    // The meter's value as read inside the paint, so it shows what that step wrote after any
    // clamping.
    double Value;
};

// Each test gets a manual engine whose clock always reads 0; time moves only through SetDeltaTime,
// 1/32 s per step in Run.
class MeterTween : public testing::Test {
protected:
    void SetUp() override {
        auto Engine = TZPAnimationThread::CreateManual([] { return 0.0; });
        // A raw pointer is kept before ownership moves into InstallAnimationThread. It stays valid
        // until TearDown installs nullptr.
        FEngine = Engine.get();
        zephra::InstallAnimationThread(std::move(Engine));
    }
    void TearDown() override {
        // The engine is uninstalled first, then the tweens the fixture owns are freed.
        zephra::InstallAnimationThread(nullptr);
        Tweens.clear();
    }

    // The meter is registered in FMeters so ArrowColor can turn a sender into an index. The arrow
    // colour event is the fixture's sign that the meter painted.
    TovGPMeter* AddMeter(int ALeft = 0) {
        TovGPMeter* M = Host.AddDemoMeter(ALeft, 0);
        FMeters.push_back(M);
        M->OnGetArrowColor = TovGetColorEvent::Make<&MeterTween::ArrowColor>(this);
        return M;
    }

    // Tweens owns the tween, and SetFreeOnFinished(false) keeps it alive after it finishes. With
    // the default 0.2 s, steps of 1/32 s reach 0.1875 s after six steps and 0.21875 s after seven,
    // so the tween ends on the seventh step.
    TZPValueTween* Animate(TovGPMeter* AMeter, const char* AProperty, double ATo, double ADuration = 0.2) {
        Tweens.emplace_back(rtl::Create<TZPValueTween>(AMeter, AProperty, TZPValue(ATo)));
        TZPValueTween* Tween = Tweens.back().get();
        Tween->SetFreeOnFinished(false);
        Tween->SetDuration(ADuration);
        Tween->Start();
        return Tween;
    }

    // Steps of 1/32 s until no animation is left (at most AMax); returns the steps taken.
    int Run(int AMax = 40) {
        // Steps counts only this call, while FStep keeps counting across calls. AMax caps the loop
        // if the engine never empties.
        int Steps = 0;
        while (FEngine->Count() > 0 && Steps < AMax) {
            FEngine->SetDeltaTime(1.0 / 32);
            FEngine->ProcessAnimations();
            ++Steps;
            ++FStep;
        }
        return Steps;
    }

    // The values painted by the meter with index AMeter, in the order they were painted.
    std::vector<double> ValuesOf(int AMeter) const {
        std::vector<double> Values;
        for (const TPaint& P : Paints)
            if (P.Meter == AMeter)
                Values.push_back(P.Value);
        return Values;
    }

    demotest::TMeterForm Host{420, 200};
    std::vector<rtl::Owned<TZPValueTween>> Tweens;
    std::vector<TPaint> Paints;

private:
    // The colour and alpha are left unchanged; the handler only records the paint.
    void ArrowColor(rtl::TObject* Sender, vcl::TColor&, uint8_t&) {
        const auto It = std::find(FMeters.begin(), FMeters.end(), Sender);
        Paints.push_back({int(It - FMeters.begin()), FStep, static_cast<TovGPMeter*>(Sender)->GetValue()});
    }

    TZPAnimationThread* FEngine = nullptr;
    std::vector<TovGPMeter*> FMeters;
    int FStep = 0;
};

// From 0 to 8000 in 0.2 s takes seven steps, as worked out in Animate. Each step must paint
// exactly once, with a larger value than the step before.
TEST_F(MeterTween, EveryStepPaintsTheMeterOnceOnTheWayUp) {
    TovGPMeter* M = AddMeter();
    M->SetValue(0);
    Paints.clear();
    Animate(M, "Value", 8000);
    EXPECT_EQ(Run(), 7);

    ASSERT_EQ(Paints.size(), 7u);
    for (size_t I = 0; I < Paints.size(); ++I) {
        EXPECT_EQ(Paints[I].Step, int(I)) << "the paint belongs to the step that wrote the value";
        if (I > 0) {
            EXPECT_GT(Paints[I].Value, Paints[I - 1].Value) << I;
        }
    }
    EXPECT_EQ(Paints.back().Value, 8000);
    EXPECT_EQ(M->GetValue(), 8000);
    auto Picture = demotest::Capture(M);
    EXPECT_EQ(demotest::Rgb(Picture.get(), 131, 131), 0xFF8000u);
}

// The target 9000 lies past the meter's 8000. Every painted value must be at most 8000, and the
// first paint at 8000 must be the last one, so later clamped writes cause no repaint.
TEST_F(MeterTween, ValuesPastTheMaximumAreClampedAndPaintedOnce) {
    TovGPMeter* M = AddMeter();
    M->SetValue(0);
    Paints.clear();
    Animate(M, "Value", 9000);
    Run();
    const std::vector<double> Values = ValuesOf(0);
    ASSERT_FALSE(Values.empty());
    for (const double V : Values)
        EXPECT_LE(V, 8000);
    const auto First = std::find(Values.begin(), Values.end(), 8000.0);
    ASSERT_NE(First, Values.end());
    EXPECT_EQ(First + 1, Values.end()) << "painted again after reaching the maximum";
    EXPECT_EQ(M->GetValue(), 8000);
}

// Both tweens last 0.2 s and end on the same step, so there are exactly two paints per step. In
// each pair, the meter whose tween started first paints first.
TEST_F(MeterTween, MetersPaintInTheOrderTheirAnimationsStarted) {
    TovGPMeter* First = AddMeter(0);
    TovGPMeter* Second = AddMeter(200);
    Paints.clear();
    Animate(First, "Value", 5000);
    Animate(Second, "Value", 3000);
    const int Steps = Run();
    ASSERT_EQ(Paints.size(), size_t(2 * Steps));
    for (size_t I = 0; I < Paints.size(); I += 2) {
        EXPECT_EQ(Paints[I].Step, Paints[I + 1].Step);
        EXPECT_EQ(Paints[I].Meter, 0);
        EXPECT_EQ(Paints[I + 1].Meter, 1);
    }
}

// The value is written by name before the tween starts. The first paint must therefore lie
// strictly between that value and the target, and the last paint equals the target.
TEST_F(MeterTween, AnimationStartsFromTheValueSetByName) {
    TovGPMeter* M = AddMeter();
    ASSERT_TRUE(zephra::ZPSetValue(M, "Value", TZPValue(2000.0)));
    EXPECT_EQ(M->GetValue(), 2000);
    Paints.clear();
    Animate(M, "Value", 6000);
    Run();
    ASSERT_FALSE(Paints.empty());
    EXPECT_GT(Paints.front().Value, 2000);
    EXPECT_LT(Paints.front().Value, 6000);
    EXPECT_EQ(Paints.back().Value, 6000);
}

// Whatever the engine does with a tween whose property does not exist, Run stops after at most 40
// steps. The meter must keep its value and never paint.
TEST_F(MeterTween, AMisspelledPropertyWritesNothing) {
    TovGPMeter* M = AddMeter();
    M->SetValue(1234);
    Paints.clear();
    Animate(M, "Valeu", 8000);
    Run();
    EXPECT_TRUE(Paints.empty());
    EXPECT_EQ(M->GetValue(), 1234);
}

// ---------------------------------------------------------------------------------------------
// Targets that go mid-tween: the README's fire-and-forget tween on a meter, and tweens their owner
// keeps, with the meter, its form or both freed while they run. Each tween hears its target go and
// stops at once (its finish handler runs) without another read or write; the engine drops it at the
// next step. Run under AddressSanitizer, a write into the freed meter or form fails the row.

class TweenTarget : public testing::TestWithParam<bool> {
protected:
    // true selects the engine's own worker thread and real clock; false selects the manual engine
    // used by MeterTween.
    bool RealWorker() const { return GetParam(); }
    void SetUp() override {
        if (RealWorker()) {
            zephra::InstallAnimationThread(nullptr); // the first Start makes the worker
            return;
        }
        auto Engine = TZPAnimationThread::CreateManual([] { return 0.0; });
        FEngine = Engine.get();
        zephra::InstallAnimationThread(std::move(Engine));
    }
    void TearDown() override { zephra::InstallAnimationThread(nullptr); }

    // One step on the manual engine; on the real worker, the steps it asks for within ASeconds.
    void Step(double ASeconds = 0.05) {
        // On the manual engine ASeconds is ignored and exactly one 1/32 s step runs.
        if (!RealWorker()) {
            FEngine->SetDeltaTime(1.0 / 32);
            FEngine->ProcessAnimations();
            return;
        }
        // The worker's steps reach this thread through CheckSynchronize, which waits up to 5 ms
        // for each call. The loop keeps running them until ASeconds have passed.
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(ASeconds);
        while (std::chrono::steady_clock::now() < Deadline)
            rtl::TThread::CheckSynchronize(5);
    }
    // This asks whichever engine is installed, so it works for both parameters.
    int Registered() const { return zephra::AnimationThread()->Count(); }

private:
    TZPAnimationThread* FEngine = nullptr;
};

TEST_P(TweenTarget, StopsWithoutWritingWhenItsTargetOrItsFormGoes) {
    enum TFreed { frMeter, frForm };
    struct TRow {
        const char* Name;
        bool OnMeter, OnFormLeft;
        TFreed Freed;
        bool FreeOnFinished; // false: the test owns the tweens and frees them after they stopped
    };
    const TRow Rows[] = {
        {"fire and forget on the meter, meter freed", true, false, frMeter, true},
        {"fire and forget on the meter, form freed", true, false, frForm, true},
        {"fire and forget on the form's Left, form freed", false, true, frForm, true},
        {"meter and form's Left, form freed", true, true, frForm, true},
        {"owned, meter freed", true, false, frMeter, false},
        {"owned, meter and form's Left, form freed", true, true, frForm, false},
    };
    // Every row builds its own form and meter, so one row's frees cannot affect the next.
    demotest::UseHeadlessScreen();
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        auto* Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(20, 20, 240, 240);
        Form->Show();
        // The form is the meter's owner, so freeing the form frees the meter as well. In meter
        // rows the form is freed separately at the end of the row.
        auto* Meter = rtl::Create<TovGPMeter>(Form);
        Meter->SetParent(Form);
        Meter->SetBounds(0, 0, 192, 192);
        demotest::ConfigureDemoMeter(Meter);

        int Finished = 0;
        std::vector<rtl::Owned<TZPValueTween>> Kept;
        const auto Start = [&](rtl::TObject* ATarget, const char* AProperty, double ATo) {
            // The finish handler counts stops. A tween with FreeOnFinished frees itself; any other
            // tween is handed to Kept.
            auto* Tween = new TZPValueTween(ATarget, AProperty, TZPValue(ATo), [&] { ++Finished; });
            // A 10 s tween cannot end on its own here. The first loop runs at most 100 steps,
            // about 3.1 s on the manual engine or 5 s on the worker, and then 4 more follow. Any
            // finish must therefore come from the freed target.
            Tween->SetDuration(10);
            Tween->SetFreeOnFinished(Row.FreeOnFinished);
            Tween->Start();
            if (!Row.FreeOnFinished)
                Kept.emplace_back(Tween);
        };
        if (Row.OnMeter)
            Start(Meter, "Value", 8000);
        if (Row.OnFormLeft)
            Start(Form, "Left", 2000);
        // One or two tweens, depending on the row.
        const int Tweens = int(Row.OnMeter) + int(Row.OnFormLeft);
        // Stepping continues until either target shows a first write, at most 100 times.
        for (int Tries = 0; Tries < 100 && Meter->GetValue() == 0 && Form->GetLeft() == 20; ++Tries)
            Step();
        ASSERT_TRUE(Meter->GetValue() > 0 || Form->GetLeft() > 20) << "no step ran";
        ASSERT_LT(Meter->GetValue(), 8000) << "freed mid-tween";
        ASSERT_EQ(Finished, 0);

        if (Row.Freed == frMeter)
            Meter->Free();
        else
            Form->Free();
        // The handlers must already have run during Free, before any further step.
        EXPECT_EQ(Finished, Tweens) << "each tween stops as its target goes";
        // Four more steps give the engine a chance to drop the stopped tweens.
        for (int I = 0; I < 4; ++I)
            Step();
        EXPECT_EQ(Registered(), 0) << "the stopped tweens left the engine";
        EXPECT_EQ(Finished, Tweens);
        for (const auto& Tween : Kept)
            EXPECT_EQ(Tween->GetTarget(), nullptr) << "a kept tween forgets its target";
        Kept.clear();
        if (Row.Freed == frMeter)
            Form->Free();
    }
}

// The two instances are named after the parameter in the test names.
INSTANTIATE_TEST_SUITE_P(Engines, TweenTarget, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& AInfo) {
                             return AInfo.param ? std::string("RealWorker") : std::string("ManualEngine");
                         });

// ---------------------------------------------------------------------------------------------
// The 120-degree meter, the vertical meter and the slider under the same engine

class LinearTween : public MeterTween {
protected:
    // Every paint of a watched control logs its value; every OnChange logs "change".
    template <class C> void WatchArrow(C* AControl) {
        // Works for both meter types, since each has an OnGetArrowColor event.
        AControl->OnGetArrowColor = TovGetColorEvent::Make<&LinearTween::Painted>(this);
    }
    void WatchSlider(orvanta::TovGPSlider* ASlider) {
        // For the slider, the progress colour event is its paint signal, and OnChange is logged
        // after it.
        ASlider->OnGetProgressColor = TovGetColorEvent::Make<&LinearTween::Painted>(this);
        ASlider->OnChange = rtl::TNotifyEvent::Make<&LinearTween::Changed>(this);
    }
    // Like Animate, but always animates "Value" over 0.2 s.
    TZPValueTween* AnimateControl(rtl::TObject* AControl, double ATo) {
        Tweens.emplace_back(rtl::Create<TZPValueTween>(AControl, "Value", TZPValue(ATo)));
        TZPValueTween* Tween = Tweens.back().get();
        Tween->SetFreeOnFinished(false);
        Tween->SetDuration(0.2);
        Tween->Start();
        return Tween;
    }

    // Painted_ holds values in paint order. Log interleaves "paint" and "change" entries so their
    // order can be checked. Caption mimics the demo's label.
    std::vector<double> Painted_;
    std::vector<std::string> Log;
    std::string Caption;

private:
    // The sender's type decides which GetValue is read; a sender of any other type logs 0.
    void Painted(rtl::TObject* Sender, vcl::TColor&, uint8_t&) {
        double Value = 0;
        if (auto* M = dynamic_cast<orvanta::TovGPMeter120*>(Sender))
            Value = M->GetValue();
        else if (auto* H = dynamic_cast<orvanta::TovGPHVMeter*>(Sender))
            Value = H->GetValue();
        else if (auto* S = dynamic_cast<orvanta::TovGPSlider*>(Sender))
            Value = S->GetValue();
        Painted_.push_back(Value);
        Log.push_back("paint");
    }
    // The demo's duration handler: the caption follows the rounded value.
    void Changed(rtl::TObject* Sender) {
        Log.push_back("change");
        const double Value = static_cast<orvanta::TovGPSlider*>(Sender)->GetValue();
        // The value is rounded before conversion to int, so 250 gives "Duration (250ms):".
        Caption = "Duration (" + std::to_string(int(rtl::Round(Value))) + "ms):";
    }
};

// Each case builds its control on the shared Host, watches its paints, and requires one strictly
// rising paint per step.
TEST_F(LinearTween, MetersRiseStepByStepToTheirTargets) {
    struct {
        const char* Name;
        std::function<rtl::TObject*()> Make;
        double Target;
    } const Cases[] = {
        {"120-degree meter",
         [this]() -> rtl::TObject* {
             auto* M = Host.AddControl<orvanta::TovGPMeter120>(demotest::TDemoBounds{0, 0, 200, 116});
             demotest::ConfigureDemoMeter120(M);
             M->SetValue(0);
             WatchArrow(M);
             return M;
         },
         99},
        {"vertical meter",
         [this]() -> rtl::TObject* {
             auto* M = Host.AddControl<orvanta::TovGPHVMeter>(demotest::TDemoBounds{0, 0, 66, 200});
             demotest::ConfigureDemoHVMeterVertical(M);
             M->SetValue(0);
             WatchArrow(M);
             return M;
         },
         0.99},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        rtl::TObject* Control = C.Make();
        Painted_.clear();
        AnimateControl(Control, C.Target);
        const int Steps = Run();
        // Exactly one paint per step.
        ASSERT_EQ(Painted_.size(), size_t(Steps));
        for (size_t I = 1; I < Painted_.size(); ++I)
            EXPECT_GT(Painted_[I], Painted_[I - 1]) << I;
        // Float values tween in single precision: the target is the nearest float.
        EXPECT_EQ(Painted_.back(), double(float(C.Target))) << std::setprecision(17) << Painted_.back();
        // The case's tweens are freed before the next case starts; its control stays on Host.
        Tweens.clear();
    }
}

// Each step must log exactly one paint followed by one change, and the caption must end at the
// rounded target.
TEST_F(LinearTween, ASliderTweenFiresOnChangeAfterEachPaint) {
    auto* S = Host.AddControl<orvanta::TovGPSlider>(demotest::TDemoBounds{0, 0, 256, 32});
    demotest::ConfigureDemoSlider(S);
    WatchSlider(S);
    AnimateControl(S, 250);
    const int Steps = Run();
    ASSERT_GT(Steps, 1);
    std::vector<std::string> Expected;
    for (int I = 0; I < Steps; ++I)
        Expected.insert(Expected.end(), {"paint", "change"});
    EXPECT_EQ(Log, Expected);
    EXPECT_EQ(S->GetValue(), 250);
    EXPECT_EQ(Caption, "Duration (250ms):");
}

} // namespace
