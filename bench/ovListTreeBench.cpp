// bench/ovListTreeBench.cpp
// The styled views on the in-memory screen, in each look, beside the platform's own views painting
// the same content: a 10,000-node tree expanded and painted, and repainted in the middle. Every
// iteration redraws through RedrawWindow(INVALIDATE | ERASE | UPDATENOW), as a user's change would.
#include "orvanta/ovControls.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Backend.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr win::UINT RedrawFlags = win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW;

// Arg 0: Dark, 1: the flat system theme, 2: classic drawing.
class TLook {
public:
    explicit TLook(int AArg) {
        vcl::TStyleManager::SetSystemThemeEnabled(AArg != 2);
        if (AArg == 0)
            vcl::TStyleManager::SetStyle("Dark");
        else
            vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
    }
    ~TLook() {
        vcl::TStyleManager::SetSystemThemeEnabled(true);
        vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
    }
};

// A 400 x 300 form holding one tree of 100 roots with 99 children each, collapsed, check boxes and
// lines on.
template <class TTree> class TTreeForm {
public:
    TTreeForm() : Form(rtl::Create<vcl::TForm>(nullptr)) {
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(0, 0, 400, 300);
        Tree = rtl::Create<TTree>(Form.get());
        Tree->SetParent(Form.get());
        Tree->SetAlign(vcl::alClient);
        Tree->GetFont()->SetName("Tahoma");
        Tree->GetFont()->SetHeight(-11);
        SetCheckBoxes(Tree);
        vcl::TTreeNodes* Nodes = Tree->GetItems();
        Nodes->BeginUpdate();
        for (int R = 0; R < 100; ++R) {
            vcl::TTreeNode* Root = Nodes->Add(nullptr, "Root " + std::to_string(R));
            for (int C = 0; C < 99; ++C)
                Nodes->AddChild(Root, "Child " + std::to_string(C));
        }
        Nodes->EndUpdate();
        Form->Show();
        Redraw();
    }
    void Redraw() { win::RedrawWindow(Tree->GetHandle(), nullptr, nullptr, RedrawFlags); }
    int ItemStages() const { return vcl::GetTreeViewWork(Tree->GetHandle()).ItemStages; }
    void ResetWork() { vcl::ResetTreeViewWork(Tree->GetHandle()); }

    rtl::Owned<vcl::TForm> Form;
    TTree* Tree = nullptr;

private:
    static void SetCheckBoxes(orvanta::TovTreeView* ATree) { ATree->SetCheckBoxes(true); }
    // The platform's tree has no property for them: the window style carries them.
    static void SetCheckBoxes(vcl::TTreeView* ATree) {
        const win::HWND Wnd = ATree->GetHandle();
        win::SetWindowLong(Wnd, win::GWL_STYLE, win::GetWindowLong(Wnd, win::GWL_STYLE) | vcl::TVS_CHECKBOXES);
    }
};

void EnsureScreen() {
    if (!win::GetHeadlessBackend())
        win::SetBackend(win::CreateHeadlessBackend());
}

// FullExpand and one paint per iteration; collapsing again is left out of the time.
template <class TTree> void TreeExpand(benchmark::State& AState) {
    EnsureScreen();
    TLook Look(int(AState.range(0)));
    TTreeForm<TTree> F;
    F.ResetWork();
    for (auto _ : AState) {
        F.Tree->FullExpand();
        F.Redraw();
        AState.PauseTiming();
        F.Tree->FullCollapse();
        F.Redraw();
        AState.ResumeTiming();
    }
}

// The tree expanded with node 5,000 at the top, one repaint per iteration. The stage counter
// shows that only the visible rows are asked for.
template <class TTree> void TreeRepaint(benchmark::State& AState) {
    EnsureScreen();
    TLook Look(int(AState.range(0)));
    TTreeForm<TTree> F;
    F.Tree->FullExpand();
    F.Tree->SetTopItem(F.Tree->GetItems()->GetItem(5000));
    F.Redraw();
    F.ResetWork();
    for (auto _ : AState)
        F.Redraw();
    AState.counters["item_stages"] = benchmark::Counter(F.ItemStages(), benchmark::Counter::kAvgIterations);
}

void BM_ovTreeExpand10k(benchmark::State& AState) {
    TreeExpand<orvanta::TovTreeView>(AState);
}
void BM_TreeExpand10k_Platform(benchmark::State& AState) {
    TreeExpand<vcl::TTreeView>(AState);
}
void BM_ovTreeRepaint10k(benchmark::State& AState) {
    TreeRepaint<orvanta::TovTreeView>(AState);
}
void BM_TreeRepaint10k_Platform(benchmark::State& AState) {
    TreeRepaint<vcl::TTreeView>(AState);
}

} // namespace

BENCHMARK(BM_ovTreeExpand10k)->DenseRange(0, 2)->ArgName("look")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeExpand10k_Platform)->DenseRange(0, 2)->ArgName("look")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ovTreeRepaint10k)->DenseRange(0, 2)->ArgName("look")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRepaint10k_Platform)->DenseRange(0, 2)->ArgName("look")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    EnsureScreen();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    rtl::InitializeUnits();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}

// --- the list view

#include "platform/win/MessageQueue.h"

#include <string>
#include <type_traits>

namespace {

// A 400 x 300 report of 10,000 items in 4 columns with alternate rows, grid lines and a progress
// column (the platform's list shows its own grid lines and the numbers as text), item 5,000 at the
// top. Values change every iteration so no row repeats what it showed before.
template <class TList> void ListViewRepaint(benchmark::State& AState) {
    EnsureScreen();
    TLook Look(int(AState.range(0)));
    rtl::Owned<vcl::TForm> Form(rtl::Create<vcl::TForm>(nullptr));
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetPosition(vcl::poDesigned);
    Form->SetBounds(0, 0, 400, 300);
    TList* List = rtl::Create<TList>(Form.get());
    List->SetParent(Form.get());
    List->SetAlign(vcl::alClient);
    List->SetViewStyle(vcl::vsReport);
    for (const int Width : {120, 100, 80, 80}) {
        vcl::TListColumn* Column = List->GetColumns()->Add();
        Column->SetWidth(Width);
        Column->SetCaption("Column");
    }
    List->GetColumns()->GetItem(1)->SetTag(1);
    if constexpr (std::is_same_v<TList, orvanta::TovListView>) {
        List->SetAlternateRow(true);
        List->SetGridLines(true);
        List->SetExtendedColumnDraw(true);
    } else {
        List->SetGridLines(true);
    }
    vcl::TListItems* Items = List->GetItems();
    Items->BeginUpdate();
    for (int I = 0; I < 10000; ++I) {
        vcl::TListItem* Item = Items->Add();
        Item->SetCaption(std::string("Item ").append(std::to_string(I)));
        Item->GetSubItems()->Add(std::to_string(I % 101));
        Item->GetSubItems()->Add(std::string("Text ").append(std::to_string(I)));
        Item->GetSubItems()->Add(std::to_string(I * 7));
    }
    Items->EndUpdate();
    Form->Show();
    const int RowHeight = List->GetItems()->GetItem(0)->DisplayRect(vcl::drBounds).Height();
    win::SendMessage(List->GetHandle(), vcl::LVM_SCROLL, 0, 5000 * RowHeight);
    win::RedrawWindow(List->GetHandle(), nullptr, nullptr, RedrawFlags);
    vcl::ResetListViewWork(List->GetHandle());
    int Step = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        ++Step;
        for (int I = 5000; I < 5020; ++I)
            Items->GetItem(I)->GetSubItems()->Put(0, std::to_string((I + Step) % 101));
        AState.ResumeTiming();
        win::RedrawWindow(List->GetHandle(), nullptr, nullptr, RedrawFlags);
    }
    AState.counters["item_stages"] = benchmark::Counter(vcl::GetListViewWork(List->GetHandle()).ItemStages,
                                                         benchmark::Counter::kAvgIterations);
}

void BM_ovListViewRepaint10k(benchmark::State& AState) {
    ListViewRepaint<orvanta::TovListView>(AState);
}
void BM_ListViewRepaint10k_Platform(benchmark::State& AState) {
    ListViewRepaint<vcl::TListView>(AState);
}

} // namespace

BENCHMARK(BM_ovListViewRepaint10k)->DenseRange(0, 2)->ArgName("look")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListViewRepaint10k_Platform)->DenseRange(0, 2)->ArgName("look")->Unit(benchmark::kMillisecond);
