// bench/DemoBench.cpp
// The demo as its user runs it: one animation step of "Change values" (four meters repainting)
// beside four round-meter sweeps in the same run, one frame of a running page flip beside the same
// frame drawn with bare OpenGL, and the program's start to its first frame with its peak memory.
#include "bench/BareGLFrame.h"
#include "bench/RoundMeterSweep.h"
#include "demo/Unit1.h"

#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "zephra/ZPAnimation.h"
#include "zephra/ZPControls.h"
#include "zephra/ZPTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifndef VALUETWEEN_PATH
#error "VALUETWEEN_PATH names the demo program"
#endif

namespace {

// The streamed form on the headless screen with a manual engine, freed at the end.
class TDemoHost {
public:
    TDemoHost() {
        auto E = zephra::TZPAnimationThread::CreateManual([this] { return FNow; });
        Engine = E.get();
        zephra::InstallAnimationThread(std::move(E));
        vcl::Application()->CreateForm(demo::Form1);
        Form = demo::Form1;
        Form->Show();
        Pump();
    }
    ~TDemoHost() {
        Form->Free();
        demo::Form1 = nullptr;
        Pump();
        zephra::InstallAnimationThread(nullptr);
    }
    void Step(double ADelta) {
        FNow += ADelta;
        Engine->SetDeltaTime(ADelta);
        Engine->ProcessAnimations();
        Pump();
    }
    static void Pump() {
        vcl::Application()->ProcessMessages();
        win::PresentWindows();
    }
    bool Flipping() const {
        for (int I = 0; I < Form->GetControlCount(); ++I)
            if (dynamic_cast<zephra::TZPTransitionView*>(Form->GetControl(I)))
                return true;
        return false;
    }

    demo::TForm1* Form = nullptr;
    zephra::TZPAnimationThread* Engine = nullptr;

private:
    double FNow = 0;
};

// One step of 1/60 s writing all four meters, each repainting, with the targets far enough away
// (a long duration) that every step moves every meter.
void BM_DemoMeterStep(benchmark::State& AState) {
    TDemoHost Host;
    Host.Form->Duration->SetValue(1000);
    int Steps = 0;
    for (auto _ : AState) {
        if (Steps++ % 50 == 0) { // new targets before the tweens slow down at their ends
            AState.PauseTiming();
            Host.Form->ovGPButton5Click(nullptr);
            Host.Pump();
            AState.ResumeTiming();
        }
        Host.Step(1.0 / 60.0);
    }
}

// One frame of a running flip: engine step, paint, present. Flips go back and forth, each started
// outside the timing.
void BM_DemoFlipFrame(benchmark::State& AState) {
    TDemoHost Host;
    bool ToSecond = true;
    for (auto _ : AState) {
        if (!Host.Flipping()) {
            AState.PauseTiming();
            if (ToSecond)
                Host.Form->ovGPButton1Click(nullptr);
            else
                Host.Form->ovGPButton2Click(nullptr);
            ToSecond = !ToSecond;
            Host.Pump();
            AState.ResumeTiming();
        }
        Host.Step(1.0 / 60.0);
    }
}

// The megabytes in the tour's "... peak memory N MB" lines.
double ParseMB(const std::string& ALine) {
    const size_t At = ALine.rfind(" MB");
    const size_t From = ALine.rfind(' ', At - 1) + 1;
    return std::stod(ALine.substr(From, At - From));
}

// The program from its spawn to its first frame, through its own start-up (units, form stream,
// first paint and present); its peak resident memory then and at the tour's end as counters.
void BM_DemoStartup(benchmark::State& AState) {
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "bench_demo_tour";
    const std::string Command = "PLATFORM_BACKEND=headless '" + std::string(VALUETWEEN_PATH) + "' --tour '" +
                                Dir.string() + "'";
    double FirstMB = 0, EndMB = 0;
    for (auto _ : AState) {
        const auto Start = std::chrono::steady_clock::now();
        FILE* Pipe = popen(Command.c_str(), "r");
        if (!Pipe) {
            AState.SkipWithError("cannot start the demo");
            break;
        }
        char Buffer[1024];
        double Seconds = -1;
        while (std::fgets(Buffer, sizeof Buffer, Pipe)) {
            std::string Line(Buffer);
            while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r'))
                Line.pop_back();
            if (Line.rfind("first frame after ", 0) == 0 && Seconds < 0) {
                Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
                FirstMB = ParseMB(Line);
            } else if (Line.rfind("peak memory after the tour ", 0) == 0) {
                EndMB = ParseMB(Line);
            }
        }
        if (pclose(Pipe) != 0 || Seconds < 0) {
            AState.SkipWithError("the tour failed");
            break;
        }
        AState.SetIterationTime(Seconds);
    }
    AState.counters["vmhwm_first_frame_MB"] = FirstMB;
    AState.counters["vmhwm_end_MB"] = EndMB;
    std::filesystem::remove_all(Dir);
}

} // namespace

BENCHMARK(benchcases::BM_RoundMeterSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoMeterStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoFlipFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(benchcases::BM_BareGLFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoStartup)->UseManualTime()->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    win::SetBackend(win::CreateHeadlessBackend());
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    rtl::InitializeUnits({"Unit1"});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}
