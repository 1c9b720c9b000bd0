// bench/platform/EditBench.cpp
// The memo on the platform's edit window against Qt's plain-text editor, both 400 x 300 with
// Tahoma 11 px, no wrap, 10,000 lines of 60 characters and the caret in line 5,000: typing,
// scrolling by line, page and thumb, and loading, each with the paint it causes.
#include "peers/QtPlainTextPeers.h"

#include "platform/vcl/EditControl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <benchmark/benchmark.h>

namespace {

struct TMemoSetup {
    // Members start in declaration order, so Form exists before Memo takes it as owner.
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    vcl::TMemo* Memo = rtl::Create<vcl::TMemo>(Form);
    win::HWND Wnd = nullptr;

    explicit TMemoSetup(bool ALoad = true) {
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetClientSize(420, 320);
        Memo->GetFont()->SetName("Tahoma");
        Memo->GetFont()->SetHeight(-11);
        Memo->SetWordWrap(false);
        Memo->SetScrollBars(vcl::ssBoth);
        Memo->SetBounds(10, 10, 400, 300);
        Memo->SetParent(Form);
        Form->Show();
        // The handle is read after Show, once the memo's window exists.
        Wnd = Memo->Handle();
        if (ALoad) {
            Memo->SetText(qtpeers::TenThousandLines());
            const auto Line5000 = win::SendMessage(Wnd, vcl::EM_LINEINDEX, 5000, 0);
            win::SendMessage(Wnd, vcl::EM_SETSEL, win::WPARAM(Line5000), Line5000);
            win::SendMessage(Wnd, vcl::EM_SCROLLCARET, 0, 0);
        }
        Memo->SetFocus();
        Settle();
    }
    ~TMemoSetup() {
        Form->Free();
        Settle();
    }
    // Paints what the step invalidated.
    void Paint() { win::UpdateWindow(Wnd); }
    // Dispatches every queued message, then presents the windows, leaving nothing pending for the
    // next timed step.
    static void Settle() {
        win::MSG Msg;
        while (win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE))
            win::DispatchMessage(&Msg);
        win::PresentWindows();
    }
    void Key(int AKey, char32_t AChar) {
        // Mirrors a real keystroke. An AChar of 0 sends no WM_CHAR, as for page down. The key-up
        // lParam has repeat count 1 with the transition and previous-state bits set.
        win::SendMessage(Wnd, win::WM_KEYDOWN, win::WPARAM(AKey), 1);
        if (AChar)
            win::SendMessage(Wnd, win::WM_CHAR, win::WPARAM(AChar), 1);
        win::SendMessage(Wnd, win::WM_KEYUP, win::WPARAM(AKey), win::LPARAM(0xC0000001));
    }
};

void BM_MemoTypeChar10k(benchmark::State& AState) {
    TMemoSetup S;
    bool Erase = false;
    for (auto _ : AState) {
        // A character, then a backspace: the line keeps its length over the run.
        if (Erase)
            S.Key(win::VK_BACK, 8);
        else
            S.Key('X', U'x');
        Erase = !Erase;
        S.Paint();
    }
}

void BM_MemoLineScroll10k(benchmark::State& AState) {
    TMemoSetup S;
    bool Up = false;
    for (auto _ : AState) {
        win::SendMessage(S.Wnd, win::WM_VSCROLL, Up ? win::SB_LINEUP : win::SB_LINEDOWN, 0);
        Up = !Up;
        S.Paint();
    }
}

void BM_MemoPageDown10k(benchmark::State& AState) {
    TMemoSetup S;
    for (auto _ : AState) {
        // EM_LINEFROMCHAR with -1 gives the caret's line. At 9,900, the same threshold as the Qt
        // peer, the caret goes back to the start with timing paused.
        if (win::SendMessage(S.Wnd, vcl::EM_LINEFROMCHAR, win::WPARAM(-1), 0) >= 9900) {
            AState.PauseTiming();
            win::SendMessage(S.Wnd, vcl::EM_SETSEL, 0, 0);
            win::SendMessage(S.Wnd, vcl::EM_SCROLLCARET, 0, 0);
            S.Paint();
            AState.ResumeTiming();
        }
        S.Key(win::VK_NEXT, 0);
        S.Paint();
    }
}

void BM_MemoThumbTrack10k(benchmark::State& AState) {
    TMemoSetup S;
    unsigned Seed = 1;
    for (auto _ : AState) {
        const int Line = qtpeers::NextRandomLine(Seed);
        // MAKEWPARAM puts SB_THUMBTRACK in the low word and the line in the high word.
        win::SendMessage(S.Wnd, win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBTRACK, Line), 0);
        S.Paint();
    }
}

void BM_MemoLoad10k(benchmark::State& AState) {
    TMemoSetup S(false);
    const std::string Text = qtpeers::TenThousandLines();
    for (auto _ : AState) {
        // Replaces the whole text each iteration with the same string, which is built once before
        // the loop.
        win::SendMessage(S.Wnd, win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(Text.c_str()));
        S.Paint();
    }
}

// Each memo benchmark is registered beside its Qt peer, so they appear in pairs in the output.
BENCHMARK(BM_MemoTypeChar10k)->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextTypeChar10k)->Name("Qt/PlainTextTypeChar10k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoLineScroll10k)->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextLineScroll10k)->Name("Qt/PlainTextLineScroll10k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoPageDown10k)->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextPageDown10k)->Name("Qt/PlainTextPageDown10k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoThumbTrack10k)->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextThumbTrack10k)->Name("Qt/PlainTextThumbTrack10k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoLoad10k)->Unit(benchmark::kMillisecond);
BENCHMARK(qtpeers::PlainTextLoad10k)->Name("Qt/PlainTextLoad10k")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Creates the QApplication before the backend and units start, as the Qt peers need.
    return qtpeers::RunBesidePeers(argc, argv);
}
