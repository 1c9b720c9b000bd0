// bench/MeterBench.cpp
// The demo's round meter: one synchronous repaint (every step, anti-aliased, with the blit), and
// one animation step that moves four such meters.
#include "tests/demo/DemoMeter.h"
#include "zephra/ZPAnimation.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_RoundMeterRepaint(benchmark::State& AState) {
    demotest::TMeterForm Host;
    orvanta::TovGPMeter* Meter = Host.AddDemoMeter();
    Meter->SetValue(4000);
    bool Odd = false;
    for (auto _ : AState) {
        Odd = !Odd;
        Meter->SetValue(Odd ? 4001 : 4000); // a change: painted before the setter returns
    }
    AState.SetItemsProcessed(AState.iterations());
}

void BM_AnimationStepFourMeters(benchmark::State& AState) {
    auto Owned = zephra::TZPAnimationThread::CreateManual([] { return 0.0; });
    zephra::TZPAnimationThread* Engine = Owned.get();
    zephra::InstallAnimationThread(std::move(Owned));
    {
        demotest::TMeterForm Host(4 * 200, 200);
        std::vector<rtl::Owned<zephra::TZPValueTween>> Tweens;
        for (int I = 0; I < 4; ++I) {
            orvanta::TovGPMeter* Meter = Host.AddDemoMeter(200 * I, 0);
            Tweens.emplace_back(rtl::Create<zephra::TZPValueTween>(Meter, "Value", zephra::TZPValue(8000.0)));
            Tweens.back()->SetFreeOnFinished(false);
            Tweens.back()->SetDuration(1000); // moves every step, never finishes within the run
            Tweens.back()->SetTimingFunction(zephra::LinearTimingFunc);
            Tweens.back()->Start();
        }
        Engine->SetDeltaTime(1.0 / 60);
        for (auto _ : AState)
            Engine->ProcessAnimations();
        if (Engine->Count() != 4)
            AState.SkipWithError("an animation finished during the run");
        zephra::InstallAnimationThread(nullptr); // lets go of the tweens before they are freed
    }
}

BENCHMARK(BM_RoundMeterRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationStepFourMeters)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
