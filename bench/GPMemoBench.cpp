// bench/GPMemoBench.cpp
// The demo's GDI+ memo (328 x 177, gradient fill, rounded frame, painted bars, transparent) with
// 10,000 lines: a typed character redrawn whole through its buffer, and a page scroll under its
// redraw lock, against Qt's plain-text editor repainting its whole viewport after the same step.
#include "peers/QtPlainTextPeers.h"

#include "orvanta/ovGPExtControls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvanta;

// Fields initialise in declaration order before the constructor body, so Form exists when Memo is
// created with it as owner; the destructor frees the form, and with it the memo it owns, then
// drains the queue.
struct TGPMemoSetup {
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    TovGPMemo* Memo = rtl::Create<TovGPMemo>(Form);
    win::HWND Wnd = nullptr;

    TGPMemoSetup() {
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetClientSize(346, 360);
        Memo->GetFont()->SetName("Tahoma");
        Memo->GetFont()->SetHeight(-11);
        Memo->GetFont()->SetColor(vcl::clBtnText);
        Memo->SetBounds(9, 167, 328, 177);
        Memo->SetTransparent(true);
        Memo->SetWordWrap(false);
        Memo->SetScrollBars(vcl::ssBoth);
        Memo->SetContentMarginLeft(10);
        Memo->SetContentMarginRight(8);
        Memo->SetContentMarginTop(8);
        Memo->SetContentMarginBottom(8);
        TovGPMemoOptions* O = Memo->GetOptions();
        O->SetFrameNormalColor(vcl::clBtnText);
        O->SetFrameWidth(2);
        // A pointer-to-member loop sets the normal, hot, focused and disabled colours to the same
        // yellow.
        for (auto Set : {&TovGPMemoOptions::SetNormalColor, &TovGPMemoOptions::SetHotColor,
                         &TovGPMemoOptions::SetFocusedColor, &TovGPMemoOptions::SetDisabledColor})
            (O->*Set)(vcl::clYellow);
        O->SetNormalColorAlpha(80);
        O->SetHotColorAlpha(100);
        O->SetFocusedColorAlpha(100);
        O->SetShapeFillStyle(ovgpsfGradient);
        O->SetShapeFillGradientAngle(-90);
        O->SetShapeFillGradientBeginColorOffset(25);
        O->SetShapeFillGradientEndColorOffset(40);
        O->SetShapeCornerRadius(10);
        TovGPControlScrollBarOptions* B = Memo->GetScrollBarOptions();
        B->SetBorderWidth(2);
        B->SetFillColor(vcl::clNone);
        B->SetThumbColor(vcl::clWindowText);
        B->SetThumbColorAlpha(50);
        B->SetThumbRounded(true);
        B->SetSize(11);
        Memo->SetParent(Form);
        Form->Show();
        // The handle is taken after Show; both benchmarks send their key and scroll messages
        // straight to it.
        Wnd = Memo->Handle();
        Memo->SetText(qtpeers::TenThousandLines());
        Memo->SetFocus();
        // Drains the messages from showing, filling and focusing, so none of them is handled
        // inside the timed loop.
        Settle();
    }
    ~TGPMemoSetup() {
        Form->Free();
        Settle();
    }
    // Removes and dispatches messages until the queue is empty, then presents, so no pending paint
    // carries over.
    static void Settle() {
        win::MSG Msg;
        while (win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE))
            win::DispatchMessage(&Msg);
        win::PresentWindows();
    }
};

void BM_GPMemoTypeChar(benchmark::State& AState) {
    TGPMemoSetup S;
    // Alternating 'X' and backspace keeps the text the same length over the run instead of
    // growing.
    bool Erase = false;
    for (auto _ : AState) {
        // The memo redraws itself whole through its buffer after the key's messages.
        const int Key = Erase ? win::VK_BACK : 'X';
        // Keydown, char (8 for backspace) and keyup, in the order typed input arrives.
        win::SendMessage(S.Wnd, win::WM_KEYDOWN, win::WPARAM(Key), 1);
        win::SendMessage(S.Wnd, win::WM_CHAR, Erase ? 8 : 'x', 1);
        win::SendMessage(S.Wnd, win::WM_KEYUP, win::WPARAM(Key), win::LPARAM(0xC0000001));
        Erase = !Erase;
        // Paints any invalid region synchronously, inside the timing.
        win::UpdateWindow(S.Wnd);
    }
}

void BM_GPMemoPageScroll(benchmark::State& AState) {
    TGPMemoSetup S;
    for (auto _ : AState) {
        win::SCROLLINFO SI;
        SI.fMask = win::SIF_ALL;
        win::GetScrollInfo(S.Wnd, win::SB_VERT, &SI);
        // When the next page would pass the end, for example nPos 85 + nPage 20 > nMax 100, the
        // view returns to the top untimed, so every timed page-down moves.
        if (SI.nPos + int(SI.nPage) > SI.nMax) {
            AState.PauseTiming();
            win::SendMessage(S.Wnd, win::WM_VSCROLL, win::SB_TOP, 0);
            win::UpdateWindow(S.Wnd);
            AState.ResumeTiming();
        }
        win::SendMessage(S.Wnd, win::WM_VSCROLL, win::SB_PAGEDOWN, 0);
        win::UpdateWindow(S.Wnd);
    }
}

// Each memo benchmark is registered beside its Qt peer, the peer named with a "Qt/" prefix.
BENCHMARK(BM_GPMemoTypeChar)->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextTypeCharFullRepaint)
    ->Name("Qt/PlainTextTypeCharFullRepaint")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GPMemoPageScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextPageScrollFullRepaint)
    ->Name("Qt/PlainTextPageScrollFullRepaint")
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qtpeers::RunBesidePeers(argc, argv);
}
