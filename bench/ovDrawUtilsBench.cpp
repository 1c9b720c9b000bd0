// bench/ovDrawUtilsBench.cpp
// The stack blur behind the pack's glow and blurred backgrounds.
#include "orvanta/ovDrawUtils.h"
#include "platform/vcl/Graphics.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Blurs a 256 x 256 32-bit bitmap with radius 10.
void BM_StackBlurRadius10(benchmark::State& AState) {
    vcl::TBitmap Bitmap;
    Bitmap.SetPixelFormat(vcl::pf32bit);
    Bitmap.SetSize(256, 256);
    // Fills the bitmap with a checkerboard of 16-pixel squares. For example, (20, 5) gives 1 + 0,
    // which is odd, so it takes the first value, and this leaves sharp edges for the blur.
    for (int Y = 0; Y < 256; ++Y) {
        auto* Row = static_cast<uint32_t*>(Bitmap.ScanLine(Y));
        for (int X = 0; X < 256; ++X)
            Row[X] = ((X / 16 + Y / 16) % 2) ? 0xFFFFFFFFu : 0xFF000000u;
    }
    // Each iteration blurs the previous result in place.
    for (auto _ : AState)
        orvanta::StackBlurBitmap(&Bitmap, 10);
}

} // namespace

BENCHMARK(BM_StackBlurRadius10)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
