// bench/ovBarsBench.cpp
// The frame bar opening and closing all of five frames (seven layout passes each), and the styled
// tool bar's hot tracking, each beside a reference: the same controls moved by hand through the
// same passes, and the platform's own tool bar tracking the mouse without the pack's hook.
#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/TickCount.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void StartUp() {
    static bool Started = false;
    if (Started)
        return;
    Started = true;
    if (!win::GetHeadlessBackend())
        win::SetBackend(win::CreateHeadlessBackend());
    rtl::InitializeUnits();
}

void Pump() {
    win::MSG Msg;
    for (int I = 0; I < 10000 && win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE); ++I) {
        win::TranslateMessage(&Msg);
        win::DispatchMessage(&Msg);
    }
    win::PresentWindows();
}

rtl::Owned<vcl::TForm> MakeForm(int AWidth, int AHeight) {
    rtl::Owned<vcl::TForm> Form(rtl::Create<vcl::TForm>(nullptr));
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetPosition(vcl::poDesigned);
    Form->SetBounds(20, 20, AWidth, AHeight);
    return Form;
}

// A 100-px frame of three controls.
vcl::TCustomFrame* MakeFrame(rtl::TComponent* AOwner) {
    auto* Frame = rtl::Create<vcl::TFrame>(AOwner);
    Frame->SetHeight(100);
    for (int I = 0; I < 3; ++I) {
        auto* Edit = rtl::Create<vcl::TEdit>(AOwner);
        Edit->SetBounds(10, 8 + I * 30, 180, 21);
        Edit->SetParent(Frame);
    }
    return Frame;
}

struct TFrameMaker {
    rtl::TComponent* Owner;
    void Create(rtl::TObject*, vcl::TCustomFrame*& AFrame) { AFrame = MakeFrame(Owner); }
    void Keep(rtl::TObject*, vcl::TCustomFrame*&, bool& ACanDestroy) { ACanDestroy = false; }
};

// A 250 x 700 bar of five items whose frames stay made once made, so a run measures the sliding.
void FrameBarRun(benchmark::State& AState, bool AOpen, bool AFakeTick) {
    StartUp();
    win::DWORD Tick = 0;
    if (AFakeTick)
        win::SetTickCountSource([&Tick] { return Tick += 16; });
    auto Form = MakeForm(260, 710);
    TFrameMaker Maker{Form.get()};
    auto* Bar = rtl::Create<orvanta::TovFrameBar>(Form.get());
    Bar->SetBounds(5, 5, 250, 700);
    Bar->SetParent(Form.get());
    for (int I = 0; I < 5; ++I) {
        orvanta::TovFrameBarItem* Item = Bar->GetItems()->Add();
        Item->OnFrameCreate = rtl::MakeEvent<&TFrameMaker::Create>(&Maker);
        Item->OnFrameDestroy = rtl::MakeEvent<&TFrameMaker::Keep>(&Maker);
    }
    Form->Show();
    Pump();
    Bar->OpenAllFrames();
    Bar->CloseAllFrames();
    for (auto _ : AState) {
        AState.PauseTiming();
        if (AOpen)
            Bar->CloseAllFrames();
        else
            Bar->OpenAllFrames();
        AState.ResumeTiming();
        if (AOpen)
            Bar->OpenAllFrames();
        else
            Bar->CloseAllFrames();
    }
    win::SetTickCountSource(nullptr);
}

void BM_FrameBarOpenAll5(benchmark::State& AState) {
    FrameBarRun(AState, true, true);
}
void BM_FrameBarCloseAll5(benchmark::State& AState) {
    FrameBarRun(AState, false, true);
}
// With the real tick: each animated pass waits for the system tick, as a user sees it.
void BM_FrameBarOpenAll5RealTick(benchmark::State& AState) {
    FrameBarRun(AState, true, false);
}

// Reference: the same five headers and frames moved by hand through seven passes with the redraw
// locked per pass and one full redraw after each, as a program without the bar would.
void BM_HandLaidFramesReference(benchmark::State& AState) {
    StartUp();
    auto Form = MakeForm(260, 710);
    auto* Box = rtl::Create<vcl::TScrollBox>(Form.get());
    Box->SetBounds(5, 5, 250, 700);
    Box->SetParent(Form.get());
    std::vector<vcl::TWinControl*> Headers, Frames;
    for (int I = 0; I < 5; ++I) {
        auto* Header = rtl::Create<vcl::TEdit>(Form.get());
        Header->SetParent(Box);
        Headers.push_back(Header);
        vcl::TCustomFrame* Frame = MakeFrame(Form.get());
        Frame->SetParent(Box);
        Frames.push_back(Frame);
    }
    Form->Show();
    Pump();
    for (auto _ : AState) {
        for (int Q = 0; Q <= 6; ++Q) {
            win::SendMessage(Box->GetHandle(), win::WM_SETREDRAW, win::FALSE, 0);
            int Y = 2;
            for (int I = 0; I < 5; ++I) {
                Headers[size_t(I)]->SetBounds(2, Y, 246, 25);
                Y += 25;
                const int H = 100 * Q / 6;
                Frames[size_t(I)]->SetBounds(2, Y + H - 100, 246, 100);
                Y += H;
            }
            win::SendMessage(Box->GetHandle(), win::WM_SETREDRAW, win::TRUE, 0);
            win::RedrawWindow(Box->GetHandle(), nullptr, nullptr,
                              win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                                  win::RDW_UPDATENOW);
        }
    }
}

// The mouse moves onto the next of 20 buttons and the bar repaints what changed.
void ToolBarHotTrack(benchmark::State& AState, bool AStyled) {
    StartUp();
    vcl::TStyleManager::SetStyle(AStyled ? "Dark" : "Windows");
    auto Form = MakeForm(700, 60);
    vcl::TToolBar* Bar = AStyled ? rtl::Create<orvanta::TovToolBar>(Form.get()) : rtl::Create<vcl::TToolBar>(Form.get());
    Bar->SetParent(Form.get());
    for (int I = 0; I < 20; ++I) {
        auto* Button = rtl::Create<vcl::TToolButton>(Form.get());
        Button->SetParent(Bar);
    }
    Form->Show();
    Pump();
    int Next = 0;
    for (auto _ : AState) {
        win::POINT P{Bar->GetButton(Next)->GetLeft() + 5, Bar->GetButton(Next)->GetTop() + 5};
        win::ClientToScreen(Bar->GetHandle(), &P);
        win::TInputEvent E;
        E.Kind = win::TInputEvent::TKind::MouseMove;
        E.Point = P;
        win::QueueInput(E);
        Pump();
        Next = (Next + 1) % 20;
    }
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

void BM_ovToolBarHotTrack(benchmark::State& AState) {
    ToolBarHotTrack(AState, true);
}
void BM_PlatformToolBarHotTrackReference(benchmark::State& AState) {
    ToolBarHotTrack(AState, false);
}

} // namespace

BENCHMARK(BM_FrameBarOpenAll5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBarCloseAll5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBarOpenAll5RealTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandLaidFramesReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ovToolBarHotTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlatformToolBarHotTrackReference)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
