// bench/ovListBoxBench.cpp
// The styled list box at 10,000 owner-drawn items (a 16-px image and "Title|Body" per item) in each
// look, beside the platform's plain owner-drawn list box drawing the same content straight onto
// the item in the same program: a repaint, a page down, filling the list, and opening the styled
// combo's list under the dark style beside the plain combo's. Everything paints inside each
// iteration; the "items" counter reads how many items one iteration drew.
#include "orvanta/ovControls.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Backend.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The list's outer size, row height and item count. A page is 400 / 20 = 20 rows, which
// PageDown10k steps by, and Count sizes both the text table and a full fill.
constexpr int Width = 240, Height = 400, RowHeight = 20, Count = 10000;

// The looks number 0, 1 and 2 in this order, so DenseRange(Dark, Classic) hands each one to a
// benchmark as range(0), and UseLook and LookName read it back as an int.
enum TLook { Dark, System, Classic };

// Only Classic turns the system theme off; Dark and System both keep it on and differ only in the
// style set. Every benchmark ends with UseLook(System) so the next one starts from the same state.
void UseLook(int ALook) {
    vcl::TStyleManager::SetSystemThemeEnabled(ALook != Classic);
    if (ALook == Dark)
        vcl::TStyleManager::SetStyle("Dark");
    else
        vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

const char* LookName(int ALook) {
    // Any value other than Dark or System is labelled classic, as UseLook treats it as classic
    // too.
    return ALook == Dark ? "dark" : ALook == System ? "system" : "classic";
}

std::string ItemText(int AIndex) {
    // For AIndex 42 this gives "Item 42|The body of this item". The part before '|' is the title
    // that both list classes split off.
    return std::string("Item ").append(std::to_string(AIndex)).append("|The body of this item");
}

const std::vector<std::string>& Texts() {
    // Built once on the first call and shared by every benchmark, so building 10,000 strings is
    // never inside a timed fill. Fill10k calls Texts() before its loop for that reason.
    static const std::vector<std::string> All = [] {
        std::vector<std::string> V;
        for (int I = 0; I < Count; ++I)
            V.push_back(ItemText(I));
        return V;
    }();
    return All;
}

// Counts the items a list drew; the styled list reports them from its content painter.
class TCountingListBox : public orvanta::TovListBox {
    RTL_CLASS(TCountingListBox, orvanta::TovListBox)
public:
    explicit TCountingListBox(rtl::TComponent* AOwner) : orvanta::TovListBox(AOwner) {}
    // Adds up over all iterations. The benchmarks zero it before timing and report it divided by
    // the iteration count.
    long Drawn = 0;
    // Counts the call, then hands it to the base painter unchanged, so the styled drawing being
    // timed is the library's own.
    void DrawItemContent(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, int AIndex,
                         vcl::TOwnerDrawState AState) override {
        ++Drawn;
        orvanta::TovListBox::DrawItemContent(ACanvas, ARect, AIndex, AState);
    }
};
RTL_DESCRIBE(TCountingListBox, B) {}

// The same content on the platform's list: image, bold title, body, straight onto the item.
class TPlainListBox : public vcl::TListBox {
    RTL_CLASS(TPlainListBox, vcl::TListBox)
public:
    explicit TPlainListBox(rtl::TComponent* AOwner) : vcl::TListBox(AOwner) {}
    // Not owned by the list: the fixture makes it with the form as owner. DrawItem dereferences
    // it, so it must be set before the first paint.
    vcl::TCustomImageList* Images = nullptr;
    long Drawn = 0;

protected:
    // Fills the row with the canvas's current brush, then draws image AIndex % image count, so
    // with 4 images item 6 gets image 2. The title goes in bold at x + 23, past the 16-px image at
    // x + 2, and the body goes in plain at x + 100.
    void DrawItem(int AIndex, const vcl::TRect& ARect, vcl::TOwnerDrawState) override {
        ++Drawn;
        vcl::TCanvas* C = GetCanvas();
        C->FillRect(ARect);
        Images->Draw(C, ARect.Left + 2, ARect.Top + 2, AIndex % Images->GetCount());
        const std::string Text = GetItems()->Get(AIndex);
        // Every text from Texts() holds exactly one '|', so the title is the text before it and
        // the body the text after it.
        const size_t Bar = Text.find('|');
        vcl::TFontStyles Bold{vcl::fsBold};
        C->GetFont()->SetStyle(Bold);
        C->TextOut(ARect.Left + 23, ARect.Top + 3, Text.substr(0, Bar));
        // Drops the bold again before the body is drawn.
        C->GetFont()->SetStyle({});
        C->TextOut(ARect.Left + 100, ARect.Top + 3, Text.substr(Bar + 1));
    }
};
RTL_DESCRIBE(TPlainListBox, B) {}

// Paints four 16-px squares in four colours side by side on one 64 x 16 strip and adds the strip
// to a 16 x 16 list, giving one image per square. The list is owned by AOwner and is freed with
// it.
vcl::TImageList* MakeImages(rtl::TComponent* AOwner) {
    auto* Images = rtl::Create<vcl::TImageList>(AOwner);
    Images->SetSize(16, 16);
    vcl::TBitmap Strip;
    Strip.SetSize(64, 16);
    const vcl::TColor Colors[] = {vcl::clTeal, vcl::clMaroon, vcl::clNavy, vcl::clOlive};
    for (int I = 0; I < 4; ++I) {
        Strip.GetCanvas()->GetBrush()->SetColor(Colors[I]);
        Strip.GetCanvas()->FillRect(vcl::TRect(I * 16, 0, I * 16 + 16, 16));
    }
    Images->Add(&Strip, nullptr);
    return Images;
}

template <class TList> class TFixture {
public:
    // Makes a borderless form 20 px larger than the list, so a 10-px margin surrounds it, and sets
    // the list to fixed owner-draw at RowHeight. The styled list gets its images and title divider
    // through its properties; the plain one gets its images through its field.
    explicit TFixture(int AItems) {
        // Reuses the backend if one is already set, which main always does first.
        if (!win::GetHeadlessBackend())
            win::SetBackend(win::CreateHeadlessBackend());
        Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetClientSize(Width + 20, Height + 20);
        List = rtl::Create<TList>(Form);
        List->SetBounds(10, 10, Width, Height);
        List->GetFont()->SetName("Tahoma");
        List->GetFont()->SetHeight(-11);
        List->SetStyle(vcl::lbOwnerDrawFixed);
        List->SetItemHeight(RowHeight);
        // if constexpr compiles the SetImages and SetTitleDivider calls only for the styled list,
        // and the Images field only for the plain one.
        if constexpr (std::is_same_v<TList, TCountingListBox>) {
            List->SetImages(MakeImages(Form));
            List->SetTitleDivider("|");
        } else
            List->Images = MakeImages(Form);
        List->SetParent(Form);
        Form->Show();
        // Fills before ProcessMessages, so the paints queued by Show run with every item present
        // rather than being timed later.
        Fill(AItems);
        vcl::Application()->ProcessMessages();
    }
    ~TFixture() {
        Form->Free();
        vcl::Application()->ProcessMessages();
    }
    // AItems may be 0, as Fill10k passes it, which leaves the list empty. It must not exceed
    // Count, because it indexes Texts().
    void Fill(int AItems) {
        rtl::TStrings* Items = List->GetItems();
        Items->BeginUpdate();
        for (int I = 0; I < AItems; ++I)
            Items->Add(Texts()[size_t(I)]);
        Items->EndUpdate();
    }
    void Paint() {
        // Invalidates and erases the whole list, then paints it before returning, so the paint
        // falls inside the caller's iteration.
        win::RedrawWindow(List->GetHandle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
    }

    vcl::TForm* Form = nullptr;
    TList* List = nullptr;
};

template <class TList> void Repaint10k(benchmark::State& AState) {
    UseLook(int(AState.range(0)));
    AState.SetLabel(LookName(int(AState.range(0))));
    TFixture<TList> F(Count);
    // Puts the middle of the list in view, so the page painted is far from either end.
    F.List->SetTopIndex(5000);
    F.Paint();
    // Zeroed after the untimed first paint, so only timed repaints are counted.
    F.List->Drawn = 0;
    for (auto _ : AState)
        F.Paint();
    // kAvgIterations divides the total drawn by the iteration count, giving the items one repaint
    // drew.
    AState.counters["items"] = benchmark::Counter(double(F.List->Drawn), benchmark::Counter::kAvgIterations);
    UseLook(System);
}

template <class TList> void PageDown10k(benchmark::State& AState) {
    UseLook(int(AState.range(0)));
    AState.SetLabel(LookName(int(AState.range(0))));
    TFixture<TList> F(Count);
    const win::HWND W = F.List->GetHandle();
    const int Page = Height / RowHeight;
    F.List->Drawn = 0;
    for (auto _ : AState) {
        // Moves the top down one page each iteration. From top 9960, for example, Top becomes
        // 9980, which is at least Count - Page, so the list wraps back to 0.
        int Top = int(win::SendMessage(W, vcl::LB_GETTOPINDEX, 0, 0)) + Page;
        if (Top >= Count - Page)
            Top = 0;
        win::SendMessage(W, vcl::LB_SETTOPINDEX, win::WPARAM(Top), 0);
        // Paints only what the scroll invalidated, so the items counter shows what one page step
        // exposed.
        win::UpdateWindow(W);
    }
    AState.counters["items"] = benchmark::Counter(double(F.List->Drawn), benchmark::Counter::kAvgIterations);
    UseLook(System);
}

template <class TList> void Fill10k(benchmark::State& AState) {
    UseLook(int(AState.range(0)));
    AState.SetLabel(LookName(int(AState.range(0))));
    // Builds the text table before the loop, so the first iteration doesn't pay for it.
    Texts();
    for (auto _ : AState) {
        AState.PauseTiming();
        // The empty fixture is built and later torn down with timing paused, leaving only the fill
        // and its paint timed.
        auto F = std::make_unique<TFixture<TList>>(0);
        AState.ResumeTiming();
        F->Fill(Count);
        win::UpdateWindow(F->List->GetHandle());
        AState.PauseTiming();
        // Frees the form while timing is still paused.
        F.reset();
        AState.ResumeTiming();
    }
    UseLook(System);
}

void BM_ovListBoxRepaint10k(benchmark::State& AState) {
    Repaint10k<TCountingListBox>(AState);
}
void BM_PlainListBoxRepaint10k(benchmark::State& AState) {
    Repaint10k<TPlainListBox>(AState);
}
void BM_ovListBoxPageDown10k(benchmark::State& AState) {
    PageDown10k<TCountingListBox>(AState);
}
void BM_PlainListBoxPageDown10k(benchmark::State& AState) {
    PageDown10k<TPlainListBox>(AState);
}
void BM_ovListBoxFill10k(benchmark::State& AState) {
    Fill10k<TCountingListBox>(AState);
}
void BM_PlainListBoxFill10k(benchmark::State& AState) {
    Fill10k<TPlainListBox>(AState);
}

// Opening a 10,000-item combo: the list drops down, paints its items and its bar, and closes.
template <class TCombo> void ComboDropDown10k(benchmark::State& AState) {
    // Runs in the dark look only; these benchmarks are registered without an argument.
    UseLook(Dark);
    if (!win::GetHeadlessBackend())
        win::SetBackend(win::CreateHeadlessBackend());
    auto* Form = rtl::Create<vcl::TForm>(nullptr);
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetClientSize(300, 300);
    auto* Combo = rtl::Create<TCombo>(Form);
    Combo->SetStyle(vcl::csOwnerDrawFixed);
    Combo->SetBounds(10, 10, 200, 22);
    Combo->SetParent(Form);
    Form->Show();
    rtl::TStrings* Items = Combo->GetItems();
    Items->BeginUpdate();
    for (int I = 0; I < Count; ++I)
        Items->Add(Texts()[size_t(I)]);
    Items->EndUpdate();
    // Selects item 5,000, so the list opens scrolled to the middle.
    Combo->SetItemIndex(5000);
    // Lets the paints from setup and fill run before timing starts.
    vcl::Application()->ProcessMessages();
    for (auto _ : AState) {
        // Each iteration opens the list and paints its window, then closes it and paints the combo
        // that it uncovered.
        Combo->SetDroppedDown(true);
        win::UpdateWindow(Combo->GetListHandle());
        Combo->SetDroppedDown(false);
        win::UpdateWindow(Combo->GetHandle());
    }
    Form->Free();
    // Handles the messages that freeing the form posted, before the look is reset.
    vcl::Application()->ProcessMessages();
    UseLook(System);
}

void BM_ovComboDropDown10k(benchmark::State& AState) {
    ComboDropDown10k<orvanta::TovComboBox>(AState);
}
void BM_PlainComboDropDown10k(benchmark::State& AState) {
    ComboDropDown10k<vcl::TComboBox>(AState);
}

} // namespace

// DenseRange(Dark, Classic) runs the looks 0, 1 and 2 in turn; Unit sets only how times are shown.
BENCHMARK(BM_ovListBoxRepaint10k)->DenseRange(Dark, Classic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainListBoxRepaint10k)->DenseRange(Dark, Classic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ovListBoxPageDown10k)->DenseRange(Dark, Classic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainListBoxPageDown10k)->DenseRange(Dark, Classic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ovListBoxFill10k)->DenseRange(Dark, Classic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainListBoxFill10k)->DenseRange(Dark, Classic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ovComboDropDown10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainComboDropDown10k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Sets the backend before the units start, so every fixture finds it already in place.
    win::SetBackend(win::CreateHeadlessBackend());
    rtl::InitializeUnits();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}
