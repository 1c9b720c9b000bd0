// bench/GpuBench.cpp
// The kit's GPU hot paths on the software driver (two rasteriser threads unless LP_NUM_THREADS
// says otherwise): composing a view-sized texture, and uploading and reading back a full-HD frame.
// Every iteration ends with a read-back, so the GPU's work is inside the measured time.
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "zephra/ZPImage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace zephra;

namespace {

std::vector<uint8_t> Gradient(int AWidth, int AHeight, int ABytesPerPixel) {
    std::vector<uint8_t> Bytes(size_t(AWidth) * AHeight * ABytesPerPixel);
    for (size_t I = 0; I < Bytes.size(); ++I)
        Bytes[I] = uint8_t(I * 7 + I / 1024);
    return Bytes;
}

void ReadOnePixel(TDXRenderTexture* ATexture, std::vector<uint8_t>& ABuffer) {
    ATexture->ReadPixels(ABuffer.data(), vcl::Rect(0, 0, 1, 1), false);
    benchmark::DoNotOptimize(ABuffer.data());
}

// Begin, clear, compose, end: what a view does for its background every frame.
void BM_ComposeRect(benchmark::State& AState) {
    const int Width = int(AState.range(0));
    const int Height = int(AState.range(1));
    const std::vector<uint8_t> Pixels = Gradient(Width, Height, 4);
    auto Image = TZPImage::CreateWithBits(Pixels.data(), pfBGRA, Width, Height);
    auto Target = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, Width, Height, pfBGRA);
    std::vector<uint8_t> Back(size_t(Width) * Height * 4);
    TDXRenderHelper* Render = Target->GetRender();
    const TZPRect Whole = ZPRect(0, 0, float(Width), float(Height));
    for (auto _ : AState) {
        Render->BeginRender();
        Render->Clear();
        Render->ComposeRect(Whole, Image->GetTexture());
        Render->EndRender();
        ReadOnePixel(Target.get(), Back);
    }
}
BENCHMARK(BM_ComposeRect)->Args({664, 464})->Unit(benchmark::kMillisecond);

// A frame into a new image texture, then a whole render texture of the same size back to memory.
void BM_UploadAndReadBack(benchmark::State& AState) {
    const auto Format = TZPPixelFormat(AState.range(0));
    const int Width = 1920, Height = 1080;
    const std::vector<uint8_t> Pixels = Gradient(Width, Height, PixelFormatBytes[Format]);
    auto Image = TZPImage::CreateEmpty();
    auto Target = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, Width, Height, pfBGRA);
    std::vector<uint8_t> Back(size_t(Width) * Height * 4);
    for (auto _ : AState) {
        Image->InitWithBits(Pixels.data(), Format, Width, Height);
        Target->ReadPixels(Back.data(), Target->GetExtent(), false);
        benchmark::DoNotOptimize(Back.data());
    }
    AState.SetLabel(Format == pfBGRA ? "pfBGRA" : "pfRGBA (converted)");
}
BENCHMARK(BM_UploadAndReadBack)->Arg(pfBGRA)->Arg(pfRGBA)->Unit(benchmark::kMillisecond);

// The two halves of the above on their own.
void BM_Upload(benchmark::State& AState) {
    const auto Format = TZPPixelFormat(AState.range(0));
    const int Width = 1920, Height = 1080;
    const std::vector<uint8_t> Pixels = Gradient(Width, Height, PixelFormatBytes[Format]);
    auto Image = TZPImage::CreateEmpty();
    auto Target = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, 1, 1, pfBGRA);
    std::vector<uint8_t> Back(4);
    for (auto _ : AState) {
        Image->InitWithBits(Pixels.data(), Format, Width, Height);
        // Drawing the new texture makes the driver finish taking it.
        Target->GetRender()->BeginRender();
        Target->GetRender()->ComposeRect(ZPRect(0, 0, 1, 1), Image->GetTexture());
        Target->GetRender()->EndRender();
        ReadOnePixel(Target.get(), Back);
    }
    AState.SetLabel(Format == pfBGRA ? "pfBGRA" : "pfRGBA (converted)");
}
BENCHMARK(BM_Upload)->Arg(pfBGRA)->Arg(pfRGBA)->Unit(benchmark::kMillisecond);

void BM_ReadBack(benchmark::State& AState) {
    auto Target = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, 1920, 1080, pfBGRA);
    std::vector<uint8_t> Back(size_t(1920) * 1080 * 4);
    for (auto _ : AState) {
        Target->ReadPixels(Back.data(), Target->GetExtent(), false);
        benchmark::DoNotOptimize(Back.data());
    }
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Mesa reads this when the device is made.
    setenv("LP_NUM_THREADS", "2", 0);
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    rtl::InitializeUnits();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}
