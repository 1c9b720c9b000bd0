// bench/FilterBench.cpp
// Filter throughput on the software driver, as a program uses filters on live content: before every
// iteration the input picture is uploaded again (untimed: its pixels count as new, so nothing of a
// previous result can be kept), then the iteration sets an input by name (so the filter renders
// again) and reads one pixel of the result back, which waits for the GPU's work. The Gaussian blurs run
// beside OpenCV's on the same picture and thread count, so their input Mpixel/s compare within one run.
//
// Threads: LP_NUM_THREADS as the environment gives it (unset: every hardware thread), read before
// the device exists; OpenCV gets the same count.
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "zephra/ZPImage.h"

#include <benchmark/benchmark.h>

#ifdef FILTER_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace zephra;

namespace {

int ThreadCount() {
    if (const char* Threads = std::getenv("LP_NUM_THREADS"); Threads && std::atoi(Threads) > 0)
        return std::atoi(Threads);
    return int(std::thread::hardware_concurrency());
}

// Premultiplied BGRA with gradients, edges and translucent parts.
std::vector<uint8_t> Picture(int AWidth, int AHeight) {
    std::vector<uint8_t> Bytes(size_t(AWidth) * size_t(AHeight) * 4);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X) {
            uint8_t* P = &Bytes[(size_t(Y) * size_t(AWidth) + size_t(X)) * 4];
            const int A = ((X / 64 + Y / 64) % 3 == 0) ? 128 : 255;
            P[0] = uint8_t((X * 255 / AWidth) * A / 255);
            P[1] = uint8_t((Y * 255 / AHeight) * A / 255);
            P[2] = uint8_t(((X ^ Y) & 0xFF) * A / 255);
            P[3] = uint8_t(A);
        }
    return Bytes;
}

// One frame of a filter: an input set by name, the output rendered, one pixel read back.
class TFilterRun {
public:
    TFilterRun(const std::string& AName, int AWidth, int AHeight)
        : FPixels(Picture(AWidth, AHeight)), FFilter(TZPFilter::CreateWithName(AName)),
          FRect(ZPRect(0, 0, float(AWidth), float(AHeight))) {
        FImage = TZPImage::CreateWithBits(FPixels.data(), pfBGRA, AWidth, AHeight);
        FHasImage = FFilter->PropertyExists("InputImage");
        if (FHasImage)
            FFilter->SetValue("InputImage", FImage.get());
        else
            FFilter->SetValue("InputRect", FRect);
        if (FFilter->PropertyExists("InputBackgroundImage"))
            FFilter->SetValue("InputBackgroundImage", FImage.get());
    }

    // The picture uploaded again into the input's texture, as a program does with new content.
    void NewContent() {
        auto* Texture = dynamic_cast<TZPMapTexture*>(FImage->GetTexture());
        void* Bits = nullptr;
        int Pitch = 0;
        Texture->Map(Bits, Pitch);
        const int Width = Texture->GetWidth();
        for (int Y = 0; Y < Texture->GetHeight(); ++Y)
            std::memcpy(static_cast<uint8_t*>(Bits) + size_t(Y) * size_t(Pitch),
                        FPixels.data() + size_t(Y) * size_t(Width) * 4, size_t(Width) * 4);
        Texture->Unmap();
    }

    // One frame on new content, the upload left out of the time.
    void Frame(benchmark::State& AState, const char* AInput = nullptr, float AValue = 0) {
        AState.PauseTiming();
        NewContent();
        AState.ResumeTiming();
        Frame(AInput, AValue);
    }

    void Frame(const char* AInput = nullptr, float AValue = 0) {
        if (AInput)
            FFilter->SetValue(AInput, AValue);
        else if (FHasImage)
            FFilter->SetValue("InputImage", FImage.get());
        else
            FFilter->SetValue("InputRect", FRect);
        TZPNullContext Context;
        Context.BeginRender();
        TZPImage* Output = FFilter->GetOutputImage();
        Context.EndRender();
        if (auto* Texture = dynamic_cast<TDXRenderTexture*>(Output->GetTexture()))
            Texture->ReadPixels(FPixel, vcl::Rect(0, 0, 1, 1), false);
        benchmark::DoNotOptimize(FPixel);
    }

private:
    std::vector<uint8_t> FPixels;
    rtl::Owned<TZPFilter> FFilter;
    rtl::Owned<TZPImage> FImage;
    TZPRect FRect;
    bool FHasImage = false;
    uint8_t FPixel[4]{};
};

void SetRate(benchmark::State& AState, int AWidth, int AHeight) {
    AState.counters["Mpixel/s"] = benchmark::Counter(
        double(AWidth) * AHeight * double(AState.iterations()) / 1e6, benchmark::Counter::kIsRate);
    AState.counters["threads"] = ThreadCount();
}

// The kit's Gaussian blur of a full-HD picture, the radius written by name every frame.
void BM_KitGaussian(benchmark::State& AState, const char* AName) {
    const float Radius = float(AState.range(0));
    TFilterRun Run(AName, 1920, 1080);
    // Warm: the first frame compiles the shaders and makes the targets.
    Run.Frame("InputRadius", Radius);
    for (auto _ : AState)
        Run.Frame(AState, "InputRadius", Radius);
    SetRate(AState, 1920, 1080);
}
BENCHMARK_CAPTURE(BM_KitGaussian, GaussianBlur, "GaussianBlur")
    ->Arg(5)
    ->Arg(10)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_KitGaussian, GaussianBlurClamp, "GaussianBlurClamp")
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#ifdef FILTER_BENCH_OPENCV
// OpenCV's Gaussian of the same picture: sigma = radius, kernel size from sigma, transparent
// border, four 8-bit channels.
void BM_OpenCVGaussian(benchmark::State& AState) {
    const double Sigma = double(AState.range(0));
    std::vector<uint8_t> Pixels = Picture(1920, 1080);
    const cv::Mat Source(1080, 1920, CV_8UC4, Pixels.data());
    cv::Mat Result;
    cv::GaussianBlur(Source, Result, cv::Size(0, 0), Sigma, Sigma, cv::BORDER_CONSTANT);
    for (auto _ : AState) {
        cv::GaussianBlur(Source, Result, cv::Size(0, 0), Sigma, Sigma, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(Result.data);
    }
    SetRate(AState, 1920, 1080);
}
BENCHMARK(BM_OpenCVGaussian)->Arg(5)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The glow and the shadow chains with their defaults (radius 5 and 3), on a view-sized and a full-HD
// picture: the view-sized glow's goal is 16 ms on two threads and 5 ms on eight. Each chain's input
// is set by name every frame, so the whole chain renders again.
void BM_Chain(benchmark::State& AState, const char* AName) {
    const int Width = int(AState.range(0));
    const int Height = int(AState.range(1));
    TFilterRun Run(AName, Width, Height);
    Run.Frame();
    for (auto _ : AState)
        Run.Frame(AState);
    SetRate(AState, Width, Height);
}
BENCHMARK_CAPTURE(BM_Chain, Glow, "Glow")
    ->Args({664, 464})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Chain, Shadow, "Shadow")
    ->Args({664, 464})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#ifdef FILTER_BENCH_OPENCV
// The chains' peer: OpenCV's Gaussian of the same picture at the chain's radius (the blur is the
// chain's costly step; the colouring and compositing around it are extra work on the kit's side).
void BM_OpenCVChainBlur(benchmark::State& AState) {
    const int Width = int(AState.range(0));
    const int Height = int(AState.range(1));
    const double Sigma = double(AState.range(2));
    std::vector<uint8_t> Pixels = Picture(Width, Height);
    const cv::Mat Source(Height, Width, CV_8UC4, Pixels.data());
    cv::Mat Result;
    cv::GaussianBlur(Source, Result, cv::Size(0, 0), Sigma, Sigma, cv::BORDER_CONSTANT);
    for (auto _ : AState) {
        cv::GaussianBlur(Source, Result, cv::Size(0, 0), Sigma, Sigma, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(Result.data);
    }
    SetRate(AState, Width, Height);
}
// Glow's radius 5 and Shadow's radius 3 at both sizes.
BENCHMARK(BM_OpenCVChainBlur)
    ->Args({664, 464, 5})
    ->Args({1920, 1080, 5})
    ->Args({664, 464, 3})
    ->Args({1920, 1080, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

// Every registered filter on a view-sized picture.
void BM_Filter(benchmark::State& AState, std::string AName) {
    TFilterRun Run(AName, 664, 464);
    Run.Frame();
    for (auto _ : AState)
        Run.Frame(AState);
    SetRate(AState, 664, 464);
}

} // namespace

int main(int argc, char** argv) {
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
#ifdef FILTER_BENCH_OPENCV
    cv::setNumThreads(ThreadCount());
#else
    std::fprintf(stderr,
                 "bench_filters: built without OpenCV (core and imgproc not found): no reference figures\n");
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    rtl::InitializeUnits();
    rtl::TStrings* Names = TZPFilter::FilterNames();
    for (int I = 0; I < Names->GetCount(); ++I)
        benchmark::RegisterBenchmark(("BM_Filter/" + Names->Get(I)).c_str(), BM_Filter, Names->Get(I))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}
