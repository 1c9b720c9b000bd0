// bench/ovControlsBench.cpp
// A transparent painted control repainted in full: its parent's background captured, the control
// drawn into its buffer and the buffer blitted to the window.
#include "orvanta/ovControls.h"
#include "platform/rtl/Object.h"
#include "platform/vcl/Forms.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <benchmark/benchmark.h>

namespace {

class TBenchControl : public orvanta::TovCustomControl {
    RTL_CLASS(TBenchControl, orvanta::TovCustomControl)
public:
    explicit TBenchControl(rtl::TComponent* AOwner) : orvanta::TovCustomControl(AOwner) {}
    int Draws = 0;
    int Captures = 0;

protected:
    void GetParentBG() override {
        ++Captures;
        orvanta::TovCustomControl::GetParentBG();
    }
    void DrawControl(vcl::TCanvas* ACanvas, orvanta::TovsCtrlState) override {
        ++Draws;
        ACanvas->GetBrush()->SetColor(vcl::clHighlight);
        ACanvas->FillRect(vcl::Rect(4, 4, GetWidth() - 4, GetHeight() - 4));
    }
};
RTL_DESCRIBE(TBenchControl, B) {}

void BM_TransparentControlFullRepaint(benchmark::State& AState) {
    if (!win::GetHeadlessBackend())
        win::SetBackend(win::CreateHeadlessBackend());
    rtl::Owned<vcl::TForm> Form(rtl::Create<vcl::TForm>(nullptr));
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetColor(vcl::clBtnFace);
    Form->SetBounds(20, 20, 300, 100);
    Form->Show();
    TBenchControl* Control = rtl::Create<TBenchControl>(Form.get());
    Control->SetParent(Form.get());
    Control->SetBounds(10, 10, 200, 40);
    Control->SetTransparentBackground(true);
    Control->Draws = Control->Captures = 0;
    for (auto _ : AState)
        Control->Repaint(); // a plain paint captures the background again
    // Both read 1 per iteration when every repaint really captured and drew.
    AState.counters["draws"] = benchmark::Counter(Control->Draws, benchmark::Counter::kAvgIterations);
    AState.counters["captures"] = benchmark::Counter(Control->Captures, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_TransparentControlFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
