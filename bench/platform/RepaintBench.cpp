// bench/platform/RepaintBench.cpp
// A full repaint of a 664 x 464 form holding 20 painted controls whose Paint draws nothing: the
// cost of the control model and the window system around the painting itself.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <benchmark/benchmark.h>

namespace {

class TEmptyControl : public vcl::TCustomControl {
    RTL_CLASS(TEmptyControl, vcl::TCustomControl)
public:
    explicit TEmptyControl(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}
};

RTL_DESCRIBE(TEmptyControl, B) {}

void FullRepaint(benchmark::State& AState) {
    if (!win::GetHeadlessBackend())
        win::SetBackend(win::CreateHeadlessBackend());
    auto* Form = rtl::Create<vcl::TForm>(nullptr);
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetClientSize(664, 464);
    for (int I = 0; I < 20; ++I) {
        auto* C = rtl::Create<TEmptyControl>(Form);
        C->SetBounds(10 + (I % 5) * 130, 10 + (I / 5) * 110, 120, 100);
        C->SetParent(Form);
    }
    Form->Show();
    vcl::Application()->ProcessMessages();
    const win::HWND Wnd = Form->Handle();
    constexpr win::UINT Flags =
        win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW;
    for (auto _ : AState)
        win::RedrawWindow(Wnd, nullptr, nullptr, Flags);
    Form->Free();
    vcl::Application()->ProcessMessages();
}

BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
