// bench/platform/StdControlsBench.cpp
// The tree and list views at 100,000 items beside Qt's item views doing the same work in the same
// program: filling (ending with the first paint), paging, jumping to a random row and repainting
// a report page. Each side paints 400 x 300 offscreen in every iteration.
#include "platform/gdi/ImageLists.h"
#include "platform/gdi/QtRuntime.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vcl;

// Each side renders into a 400 x 300 area.
constexpr int Width = 400, Height = 300;

// Qt's widgets need a QApplication: made first, on the offscreen platform, so the platform's Qt
// runtime takes it over.
void EnsureApplication() {
    // Returns early when an application already exists, so every fixture can call this and only
    // one application is ever made.
    if (QCoreApplication::instance())
        return;
    static int Argc = 3;
    static char Arg0[] = "bench", Arg1[] = "-platform", Arg2[] = "offscreen";
    static char* Argv[] = {Arg0, Arg1, Arg2, nullptr};
    // Allocated with new and never deleted, so it lives until the process ends.
    new QApplication(Argc, Argv);
    gdi::EnsureQtRuntime();
    if (!win::GetHeadlessBackend())
        win::SetBackend(win::CreateHeadlessBackend());
}

// The same walk through rows on both sides.
int NextRandomRow(unsigned& ASeed, int ACount) {
    // A linear congruential step whose unsigned arithmetic wraps modulo 2^32. From Seed 1 it gives
    // 1103527590.
    ASeed = ASeed * 1103515245u + 12345u;
    // Drops the low 8 bits before the modulo. For example, 1103527590 >> 8 is 4310654, and 4310654
    // % 99984 is 11342, the first row both thumb-track benchmarks visit.
    return int((ASeed >> 8) % unsigned(ACount));
}

// --- our side -----------------------------------------------------------------------------------

struct TFormHost {
    TForm* Form;
    // Builds and shows an empty borderless form and handles its messages, so Add's controls join a
    // form that is already on screen.
    TFormHost() {
        EnsureApplication();
        Form = rtl::Create<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetClientSize(Width, Height);
        Form->Show();
        Application()->ProcessMessages();
    }
    ~TFormHost() {
        Form->Free();
        Application()->ProcessMessages();
    }
    // Each control is created with the form as owner, given a 400 x 300 Tahoma font of height -11,
    // and made the form's child so that it fills the form.
    template <class T> T* Add() {
        T* Control = rtl::Create<T>(Form);
        Control->GetFont()->SetName("Tahoma");
        Control->GetFont()->SetHeight(-11);
        Control->SetBounds(0, 0, Width, Height);
        Control->SetParent(Form);
        return Control;
    }
};

// The same synchronous erase and repaint as RedrawWindow with RDW_UPDATENOW, for any window.
void Paint(win::HWND Wnd) {
    win::RedrawWindow(Wnd, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
}

// Adds 1000 roots with 99 children each: 1000 + 99,000 = 100,000 nodes, all in one BeginUpdate.
void FillTree(TTreeView* Tree) {
    TTreeNodes* Items = Tree->GetItems();
    Items->BeginUpdate();
    for (int R = 0; R < 1000; ++R) {
        TTreeNode* Root = Items->AddChild(nullptr, "Root " + std::to_string(R));
        for (int C = 0; C < 99; ++C)
            Items->AddChild(Root, "Child " + std::to_string(C));
    }
    Items->EndUpdate();
}

// Gives each item a caption and two sub-items. Item 10 becomes "Item 10", "70" and "10", the same
// texts FillQtList makes.
void FillList(TListView* List, int ACount) {
    TListItems* Items = List->GetItems();
    Items->BeginUpdate();
    for (int I = 0; I < ACount; ++I) {
        TListItem* Item = Items->Add();
        Item->SetCaption("Item " + std::to_string(I));
        Item->GetSubItems()->Add(std::to_string(I * 7));
        Item->GetSubItems()->Add(std::to_string(I % 97));
    }
    Items->EndUpdate();
}

// Creates a report view with AColumns columns of 95 pixels each. Four columns total 380 pixels,
// inside the 400-pixel width.
TListView* MakeReport(TFormHost& AHost, int AColumns) {
    TListView* List = AHost.Add<TListView>();
    List->SetViewStyle(vsReport);
    for (int C = 0; C < AColumns; ++C) {
        TListColumn* Column = List->GetColumns()->Add();
        Column->SetCaption("Column " + std::to_string(C));
        Column->SetWidth(95);
    }
    return List;
}

void BM_TreeAdd100k(benchmark::State& AState) {
    for (auto _ : AState) {
        AState.PauseTiming();
        auto Host = std::make_unique<TFormHost>();
        TTreeView* Tree = Host->Add<TTreeView>();
        // Creates the window before timing resumes, so its creation is not part of the fill's
        // cost.
        Tree->HandleNeeded();
        AState.ResumeTiming();
        FillTree(Tree);
        Paint(Tree->GetHandle());
        AState.PauseTiming();
        Host.reset();
        AState.ResumeTiming();
    }
}

void BM_TreeScroll100k(benchmark::State& AState) {
    TFormHost Host;
    TTreeView* Tree = Host.Add<TTreeView>();
    FillTree(Tree);
    // Expands every root so that all 100,000 nodes are rows that paging can reach.
    Tree->FullExpand();
    Paint(Tree->GetHandle());
    const win::HWND Wnd = Tree->GetHandle();
    for (auto _ : AState) {
        win::SendMessage(Wnd, win::WM_VSCROLL, win::SB_PAGEDOWN, 0);
        // The wrap test runs after the page-down and before the paint, in the same order as Qt's
        // side.
        if (win::GetScrollPos(Wnd, win::SB_VERT) >= 99000)
            win::SendMessage(Wnd, win::WM_VSCROLL, win::SB_TOP, 0);
        Paint(Wnd);
    }
}

void BM_ListViewAdd100k(benchmark::State& AState) {
    for (auto _ : AState) {
        AState.PauseTiming();
        auto Host = std::make_unique<TFormHost>();
        TListView* List = MakeReport(*Host, 3);
        List->HandleNeeded();
        AState.ResumeTiming();
        FillList(List, 100000);
        Paint(List->GetHandle());
        AState.PauseTiming();
        Host.reset();
        AState.ResumeTiming();
    }
}

void BM_ListViewReport(benchmark::State& AState) {
    TFormHost Host;
    TListView* List = MakeReport(Host, 4);
    List->SetCheckboxes(true);
    auto* Images = rtl::Create<TImageList>(Host.Form);
    const gdi::HIMAGELIST Handle = Images->GetHandle();
    gdi::ImageList_SetIconSize(Handle, 16, 16);
    List->SetSmallImages(Images);
    FillList(List, 100000);
    for (int I = 0; I < List->GetItems()->GetCount(); ++I)
        List->GetItems()->GetItem(I)->GetSubItems()->Add("x");
    // Scrolls by 850,000 pixels, which is 50000 rows of 17 pixels. Qt's side uses scrollToItem on
    // row 50000.
    List->Scroll(0, 50000 * 17);
    const win::HWND Wnd = List->GetHandle();
    for (auto _ : AState)
        Paint(Wnd);
}

void BM_ListViewThumbTrack100k(benchmark::State& AState) {
    TFormHost Host;
    TListView* List = MakeReport(Host, 3);
    FillList(List, 100000);
    const win::HWND Wnd = List->GetHandle();
    Paint(Wnd);
    // Both thumb-track benchmarks start from seed 1, so they visit the same rows.
    unsigned Seed = 1;
    for (auto _ : AState) {
        // Past 16 bits the message's position is not enough: the bar's position decides.
        win::SetScrollPos(Wnd, win::SB_VERT, NextRandomRow(Seed, 100000 - 16), win::FALSE);
        win::SendMessage(Wnd, win::WM_VSCROLL, win::SB_THUMBPOSITION, 0);
        Paint(Wnd);
    }
}

// --- Qt's side ----------------------------------------------------------------------------------

struct TQtView {
    std::unique_ptr<QTreeWidget> View;
    // A 400 x 300 premultiplied ARGB image that Paint renders into. The Qt views are never shown.
    QImage Target{Width, Height, QImage::Format_ARGB32_Premultiplied};
    explicit TQtView(int AColumns) {
        EnsureApplication();
        View = std::make_unique<QTreeWidget>();
        QFont Font("Tahoma");
        Font.setPixelSize(11);
        View->setFont(Font);
        View->setColumnCount(AColumns);
        View->setUniformRowHeights(true);
        View->resize(Width, Height);
    }
    // render paints the whole widget into Target before it returns. The painter ends when it
    // leaves scope.
    void Paint() {
        QPainter P(&Target);
        View->render(&P);
    }
};

void FillQtTree(QTreeWidget* AView) {
    QList<QTreeWidgetItem*> Roots;
    for (int R = 0; R < 1000; ++R) {
        // Children are created with their root as parent. A single addTopLevelItems call then
        // inserts all 1000 roots.
        auto* Root = new QTreeWidgetItem(QStringList(QString("Root %1").arg(R)));
        for (int C = 0; C < 99; ++C)
            new QTreeWidgetItem(Root, QStringList(QString("Child %1").arg(C)));
        Roots.append(Root);
    }
    AView->addTopLevelItems(Roots);
}

void FillQtList(QTreeWidget* AView, int ACount, bool AChecks) {
    QList<QTreeWidgetItem*> Items;
    Items.reserve(ACount);
    for (int I = 0; I < ACount; ++I) {
        auto* Item = new QTreeWidgetItem(
            QStringList{QString("Item %1").arg(I), QString::number(I * 7), QString::number(I % 97), "x"});
        // Setting a check state makes column 0 show a check box, like SetCheckboxes on our side.
        if (AChecks)
            Item->setCheckState(0, Qt::Unchecked);
        Items.append(Item);
    }
    AView->addTopLevelItems(Items);
}

void BM_QtTreeAdd100k(benchmark::State& AState) {
    for (auto _ : AState) {
        AState.PauseTiming();
        // Building the view is left out of the timing. Only the fill and the render are measured.
        auto Qt = std::make_unique<TQtView>(1);
        AState.ResumeTiming();
        FillQtTree(Qt->View.get());
        Qt->Paint();
        AState.PauseTiming();
        Qt.reset();
        AState.ResumeTiming();
    }
}

void BM_QtTreeScroll100k(benchmark::State& AState) {
    TQtView Qt(1);
    FillQtTree(Qt.View.get());
    // Expands all roots, as FullExpand does on our side.
    Qt.View->expandAll();
    Qt.Paint();
    QScrollBar* Bar = Qt.View->verticalScrollBar();
    for (auto _ : AState) {
        Bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        if (Bar->value() >= Bar->maximum())
            Bar->setValue(0);
        Qt.Paint();
    }
}

void BM_QtListViewAdd100k(benchmark::State& AState) {
    for (auto _ : AState) {
        AState.PauseTiming();
        auto Qt = std::make_unique<TQtView>(3);
        AState.ResumeTiming();
        FillQtList(Qt->View.get(), 100000, false);
        Qt->Paint();
        AState.PauseTiming();
        Qt.reset();
        AState.ResumeTiming();
    }
}

void BM_QtListViewReport(benchmark::State& AState) {
    TQtView Qt(4);
    FillQtList(Qt.View.get(), 100000, true);
    QPixmap Icon(16, 16);
    Icon.fill(Qt::blue);
    // Each item gets its own QIcon made from the same 16 x 16 blue pixmap.
    for (int I = 0; I < Qt.View->topLevelItemCount(); I += 1)
        Qt.View->topLevelItem(I)->setIcon(0, QIcon(Icon));
    Qt.View->scrollToItem(Qt.View->topLevelItem(50000), QAbstractItemView::PositionAtTop);
    for (auto _ : AState)
        Qt.Paint();
}

void BM_QtListViewThumbTrack100k(benchmark::State& AState) {
    TQtView Qt(3);
    FillQtList(Qt.View.get(), 100000, false);
    QScrollBar* Bar = Qt.View->verticalScrollBar();
    unsigned Seed = 1;
    for (auto _ : AState) {
        // setValue keeps the value inside the bar's range, so rows near the end settle at the
        // maximum.
        Bar->setValue(NextRandomRow(Seed, 100000 - 16));
        Qt.Paint();
    }
}

// The fill benchmarks each run exactly 3 iterations, since every iteration builds and frees
// 100,000 items.
BENCHMARK(BM_TreeAdd100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QtTreeAdd100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TreeScroll100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtTreeScroll100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListViewAdd100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QtListViewAdd100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListViewReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtListViewReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListViewThumbTrack100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtListViewThumbTrack100k)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
