// bench/AnimationStepBench.cpp
// One animation step of a manual engine: 100 value tweens, each writing a Double property of its own
// object by name on the default curve, none finishing.
#include "zephra/ZPAnimation.h"

#include "platform/rtl/Units.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class TGauge : public rtl::TObject {
    RTL_CLASS(TGauge, rtl::TObject)
public:
    double GetValue() const { return FValue; }
    void SetValue(double AValue) { FValue = AValue; }

private:
    double FValue = 0;
};

RTL_DESCRIBE(TGauge, B) {
    B.Published("Value", &TGauge::GetValue, &TGauge::SetValue);
}

void BM_AnimationStep(benchmark::State& AState) {
    const int Tweens = int(AState.range(0));
    auto Owned = zephra::TZPAnimationThread::CreateManual([] { return 0.0; });
    zephra::TZPAnimationThread* Engine = Owned.get();
    zephra::InstallAnimationThread(std::move(Owned));

    std::vector<rtl::Owned<TGauge>> Gauges;
    for (int I = 0; I < Tweens; ++I) {
        Gauges.push_back(rtl::MakeOwned<TGauge>());
        auto* Tween = new zephra::TZPValueTween(Gauges.back().get(), "Value", zephra::TZPValue(8000.0));
        Tween->SetDuration(1e6); // never finishes within the run
        Tween->SetTimingFunction(zephra::DefaultTimingFunc);
        Tween->Start();
    }
    // The first step starts them all (reading each start value); the measured ones only advance.
    Engine->SetDeltaTime(1e-3);
    Engine->ProcessAnimations();

    for (auto _ : AState) {
        Engine->ProcessAnimations();
        benchmark::ClobberMemory();
    }
    AState.SetItemsProcessed(AState.iterations() * Tweens);

    if (Engine->Count() != Tweens)
        AState.SkipWithError("an animation finished during the run");
    zephra::InstallAnimationThread(nullptr); // frees the tweens before their targets
}

BENCHMARK(BM_AnimationStep)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    rtl::InitializeUnits();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}
