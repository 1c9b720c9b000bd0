// bench/RoundMeterSweep.h
// The demo's round meter moving as an animation moves it, shared by the meter benchmarks and the
// demo's, which measures its four-meter step against four of these.
#pragma once
#include "tests/demo/DemoMeter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace benchcases {

// Every accepted Value change paints before the setter returns; a new value every iteration, as
// an animation writes it.
inline void BM_RoundMeterSweep(benchmark::State& AState) {
    demotest::TMeterForm Host;
    orvanta::TovGPMeter* Meter = Host.AddDemoMeter();
    double Value = 0;
    for (auto _ : AState) {
        Value = std::fmod(Value + 37, 8000);
        Meter->SetValue(Value);
    }
}

} // namespace benchcases
