// bench/PageFlipBench.cpp
// A page flip as the demo runs it, on the software driver (two rasteriser threads unless
// LP_NUM_THREADS says otherwise; `make bench` also runs it on all threads): one 664 x 464 frame at
// 25 % (pre-render, clear, a batch of three quads, present), the batch alone, the start of a flip up
// to its first presented frame, and the capture of two demo-like pages. The reference is the same
// frame drawn with bare OpenGL in a context of its own: clear, three textured quads, a 1-pixel read.
#include "bench/BareGLFrame.h"
#include "orvanta/ovGPMeters.h"
#include "platform/d3d10/SurfaceProvider.h"
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/GpuSurfaces.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "zephra/ZPControls.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

using namespace zephra;

namespace {

constexpr int Width = 664;
constexpr int Height = 464;

void PumpMessages() {
    win::MSG Msg;
    while (win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE)) {
        win::TranslateMessage(&Msg);
        win::DispatchMessage(&Msg);
    }
}

// The demo's page view: two pages of two meters each on a form, transitions of 1 s.
struct TScene {
    TScene() {
        Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetBounds(0, 0, Width, Height);
        View = rtl::Create<TZPPageView>(Form);
        View->SetParent(Form);
        View->SetAlign(vcl::alClient);
        View->SetTransparent(true);
        View->SetTransitionDuration(1);
        View->SetTransitionEnabled(false);
        for (int P = 0; P < 2; ++P) {
            TZPPageViewPage* Page = View->GetPages()->Add()->GetPage();
            for (int M = 0; M < 2; ++M) {
                auto* Meter = rtl::Create<orvanta::TovGPMeter>(Form);
                Meter->SetBounds(40 + M * 300, 80, 250, 250);
                Meter->SetParent(Page);
                Meter->SetValue(30 + 20 * M);
            }
        }
        View->SetPageIndex(0);
        View->SetTransitionEnabled(true);
        Form->Show();
        PumpMessages();
    }
    ~TScene() {
        Form->Free();
        PumpMessages();
    }
    TZPTransitionView* Transition() const {
        for (int I = 0; I < Form->GetControlCount(); ++I)
            if (auto* T = dynamic_cast<TZPTransitionView*>(Form->GetControl(I)))
                return T;
        return nullptr;
    }
    vcl::TForm* Form = nullptr;
    TZPPageView* View = nullptr;
};

// A manual engine so the flip stands still at the moment measured.
struct TManualEngine {
    TManualEngine() {
        auto E = TZPAnimationThread::CreateManual([this] { return Now; });
        Engine = E.get();
        InstallAnimationThread(std::move(E));
    }
    ~TManualEngine() { InstallAnimationThread(nullptr); }
    void Step(double ADelta) {
        Now += ADelta;
        Engine->SetDeltaTime(ADelta);
        Engine->ProcessAnimations();
    }
    double Now = 0;
    TZPAnimationThread* Engine = nullptr;
};

// A flip held at 25 %.
struct TFlipAt25 {
    TManualEngine Engine;
    TScene Scene;
    TZPTransitionView* View = nullptr;
    TFlipAt25() {
        Scene.View->SetPageIndex(1);
        View = Scene.Transition();
        View->SetFreeOnFinish(false);
        Engine.Step(0.25);
        PumpMessages();
    }
    ~TFlipAt25() {
        // Without FreeOnFinish the pictures are the caller's.
        delete View->GetSourceBitmap();
        delete View->GetDestBitmap();
        delete View->GetBackground();
        View->Free();
        Engine.Step(1);
    }
};

// The whole frame as the view paints it; Present reads the back buffer, which ends the GPU's work.
void BM_PageFlipFrame(benchmark::State& AState) {
    TFlipAt25 Flip;
    for (auto _ : AState)
        Flip.View->Render();
}
BENCHMARK(BM_PageFlipFrame)->Unit(benchmark::kMillisecond);

// Clear and the batch of three quads into the view's back buffer, then a 1-pixel read.
void BM_PageFlipBatch(benchmark::State& AState) {
    TFlipAt25 Flip;
    Flip.View->Render(); // pre-rendered once: the filters' textures exist
    TDXRenderWindow* Window = Flip.View->GetRenderWnd();
    TDXRenderHelper* Helper = Window->GetRender();
    TZPLayerBatch* Batch = LayerBatch();
    uint32_t Pixel = 0;
    for (auto _ : AState) {
        Helper->BeginRender();
        Helper->Clear();
        Batch->SetRender(Helper);
        Batch->BeginRender();
        RenderLayer(Batch, Flip.View->GetLayer());
        Batch->EndRender();
        Helper->EndRender();
        Window->ReadPixels(&Pixel, vcl::Rect(0, 0, 1, 1), false);
        benchmark::DoNotOptimize(Pixel);
    }
    AState.counters["flushes"] = LayerBatchFlushCount();
}
BENCHMARK(BM_PageFlipBatch)->Unit(benchmark::kMillisecond);

// From SetPageIndex to the first presented frame: captures, the view with its swap chain, uploads.
void BM_FlipStart(benchmark::State& AState) {
    TManualEngine Engine;
    TScene Scene;
    for (auto _ : AState) {
        Scene.View->SetPageIndex(1 - Scene.View->GetPageIndex());
        TZPTransitionView* View = Scene.Transition();
        View->Render();
        AState.PauseTiming();
        View->Free();
        Engine.Step(2);
        PumpMessages();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_FlipStart)->Unit(benchmark::kMillisecond);

// Both pages captured, the hidden one shown for its capture.
void BM_CaptureBothPages(benchmark::State& AState) {
    TScene Scene;
    for (auto _ : AState) {
        auto First = Scene.View->GetPages()->Items(0)->GetPage()->GrabToBitmap();
        auto Second = Scene.View->GetPages()->Items(1)->GetPage()->GrabToBitmap();
        benchmark::DoNotOptimize(First.get());
        benchmark::DoNotOptimize(Second.get());
    }
}
BENCHMARK(BM_CaptureBothPages)->Unit(benchmark::kMillisecond);

BENCHMARK(benchcases::BM_BareGLFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Mesa reads this when the device is made.
    setenv("LP_NUM_THREADS", "2", 0);
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    win::SetBackend(win::CreateHeadlessBackend());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    rtl::InitializeUnits();
    d3d::SetSurfaceProvider(&win::GetGpuSurfaceProvider());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}
