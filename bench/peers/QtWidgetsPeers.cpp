// bench/peers/QtWidgetsPeers.cpp
// The Qt column alone: every Qt widget peer of the platform's controls in one program.
#include "QtPlainTextPeers.h"

#include <benchmark/benchmark.h>

// The "Qt/" names match those that EditBench registers, so both programs report the same name for
// each Qt peer.
BENCHMARK(qtpeers::PlainTextTypeChar10k)->Name("Qt/PlainTextTypeChar10k")->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextLineScroll10k)->Name("Qt/PlainTextLineScroll10k")->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextPageDown10k)->Name("Qt/PlainTextPageDown10k")->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextThumbTrack10k)->Name("Qt/PlainTextThumbTrack10k")->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextLoad10k)->Name("Qt/PlainTextLoad10k")->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextTypeCharFullRepaint)
    ->Name("Qt/PlainTextTypeCharFullRepaint")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextPageScrollFullRepaint)
    ->Name("Qt/PlainTextPageScrollFullRepaint")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Only Qt widgets run here, so the application is all that needs setting up: no backend and no
    // units.
    qtpeers::EnsureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
