// bench/platform/ListBoxBench.cpp
// The list box at 10,000 and 100,000 items beside Qt's item views doing the same work in the same
// program: an owner-drawn repaint, paging, thumb tracking to random rows, and filling the list.
// Both sides are 400 x 300 and paint in every iteration; Qt runs on its offscreen platform.
#include "platform/gdi/FrameControl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Backend.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Both sides share this size. RowHeight is the owner-drawn row height on our side and the
// delegate's sizeHint height on Qt's, so a 300-pixel view shows 16 full rows plus part of a 17th
// (300 / 18 = 16.6).
constexpr int Width = 400, Height = 300, RowHeight = 18;

// Both sides take their texts from here (Qt's through QtItems), so index 42 reads "Item number 42"
// on each.
std::string ItemText(int AIndex) {
    return "Item number " + std::to_string(AIndex);
}

// --- ours

class TListFixture {
public:
    // Installs the headless backend only when none is set, so fixtures made one after another
    // share it. The items are added between BeginUpdate and EndUpdate, and pending messages are
    // handled before returning, so the show and the first paint finish before any timing starts.
    explicit TListFixture(int ACount, bool AOwnerDraw) {
        if (!win::GetHeadlessBackend())
            win::SetBackend(win::CreateHeadlessBackend());
        Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetClientSize(Width, Height);
        List = rtl::Create<vcl::TListBox>(Form);
        List->SetBounds(0, 0, Width, Height);
        List->GetFont()->SetName("Tahoma");
        List->GetFont()->SetHeight(-11);
        if (AOwnerDraw) {
            List->SetStyle(vcl::lbOwnerDrawFixed);
            List->SetItemHeight(RowHeight);
            // DrawItem reaches the list through this fixture's List member, so the handler is
            // valid only while the fixture exists.
            List->OnDrawItem = vcl::TDrawItemEvent::Make<&TListFixture::DrawItem>(this);
        }
        List->SetParent(Form);
        Form->Show();
        List->GetItems()->BeginUpdate();
        for (int I = 0; I < ACount; ++I)
            List->GetItems()->Add(ItemText(I));
        List->GetItems()->EndUpdate();
        // Handles the paints queued by Show and by the fill, so the first timed iteration starts
        // from a window that is already painted.
        vcl::Application()->ProcessMessages();
    }
    // The form is the list's owner and parent. Messages are handled after Free so that work queued
    // by the teardown finishes before the next fixture is built.
    ~TListFixture() {
        Form->Free();
        vcl::Application()->ProcessMessages();
    }
    // RDW_UPDATENOW paints before the call returns, so each call costs one full erase and repaint
    // of the list rather than only marking it invalid.
    void Paint() {
        win::RedrawWindow(List->GetHandle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
    }

    vcl::TForm* Form = nullptr;
    vcl::TListBox* List = nullptr;

private:
    // A fill, a check box's frame, a 16-px image's fill and the text.
    void DrawItem(vcl::TWinControl*, int AIndex, const vcl::TRect& ARect, vcl::TOwnerDrawState) {
        vcl::TCanvas* C = List->GetCanvas();
        C->FillRect(ARect);
        // The brush style and colour are saved here and restored before TextOut. The check box
        // frame and the image fill change them, and the next row's FillRect and the text
        // background rely on the list's own brush.
        const vcl::TBrushStyle Style = C->GetBrush()->GetStyle();
        // GDI excludes the right and bottom edges, so this frames a 13-pixel square. Qt's
        // drawRect(…, 12, 12) with a one-pixel pen also covers 13 pixels.
        C->Rectangle(ARect.Left + 2, ARect.Top + 2, ARect.Left + 15, ARect.Top + 15);
        const vcl::TColor Back = C->GetBrush()->GetColor();
        // Odd rows are teal and even rows maroon, matching the delegate's darkCyan and darkRed by
        // row parity.
        C->GetBrush()->SetColor(AIndex % 2 ? vcl::clTeal : vcl::clMaroon);
        C->FillRect(vcl::TRect(ARect.Left + 18, ARect.Top + 1, ARect.Left + 34, ARect.Top + 17));
        C->GetBrush()->SetColor(Back);
        C->GetBrush()->SetStyle(Style);
        C->TextOut(ARect.Left + 38, ARect.Top + 2, List->GetItems()->Get(AIndex));
    }
};

// Row 5000 is placed at the top so the repainted rows come from the middle of the list. Qt's side
// does the same with scrollTo.
void BM_ListBoxOwnerDraw10k(benchmark::State& AState) {
    TListFixture F(10000, true);
    F.List->SetTopIndex(5000);
    for (auto _ : AState)
        F.Paint();
}

void BM_ListBoxPageScroll10k(benchmark::State& AState) {
    TListFixture F(10000, false);
    const win::HWND W = F.List->GetHandle();
    for (auto _ : AState) {
        // The list wraps to the top while it is still 40 rows from the end, so every SB_PAGEDOWN
        // still moves the list and the timed work never becomes a page-down that does nothing.
        if (F.List->GetTopIndex() >= 10000 - 40)
            F.List->SetTopIndex(0);
        win::SendMessage(W, win::WM_VSCROLL, win::SB_PAGEDOWN, 0);
        // UpdateWindow paints the area the scroll invalidated now, so each iteration includes the
        // repaint, as Qt's side calls Paint.
        win::UpdateWindow(W);
    }
}

void BM_ListBoxThumbTrack100k(benchmark::State& AState) {
    TListFixture F(100000, false);
    const win::HWND W = F.List->GetHandle();
    // Seed 7 gives the same sequence of rows on every run. Qt's side uses the same engine, seed
    // and range.
    std::mt19937 Random(7);
    std::uniform_int_distribution<int> Row(0, 100000 - 1);
    for (auto _ : AState) {
        // Past 16 bits the position travels in the scroll information, as a scroll hook sets it.
        win::SCROLLINFO Info;
        // Only SIF_POS is set, so the call changes nothing but the position.
        Info.fMask = win::SIF_POS;
        Info.nPos = Row(Random);
        win::SetScrollInfo(W, win::SB_VERT, &Info, win::FALSE);
        // MAKEWPARAM puts SB_THUMBPOSITION in the low word and 0 in the high word. Rows up to
        // 99,999 do not fit in those 16 bits, whose largest value is 65,535.
        win::SendMessage(W, win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBPOSITION, 0), 0);
        win::UpdateWindow(W);
    }
}

void BM_ListBoxAdd100k(benchmark::State& AState) {
    // The texts are made beforehand, as Qt's side has its strings ready too.
    std::vector<std::string> Texts;
    for (int I = 0; I < 100000; ++I)
        Texts.push_back(ItemText(I));
    for (auto _ : AState) {
        // Pausing leaves out the fixture's creation, which includes the form, the empty list and
        // their first paint. Only the fill and the repaint after it are timed.
        AState.PauseTiming();
        auto F = std::make_unique<TListFixture>(0, false);
        AState.ResumeTiming();
        rtl::TStrings* Items = F->List->GetItems();
        Items->BeginUpdate();
        for (const std::string& Text : Texts)
            Items->Add(Text);
        Items->EndUpdate();
        // Includes the first paint of the filled list, matching Qt's repaint after its adds.
        win::UpdateWindow(F->List->GetHandle());
        // Pausing leaves the teardown of 100,000 items out of the figure.
        AState.PauseTiming();
        F.reset();
        AState.ResumeTiming();
    }
}

// --- Qt's item views, the same work

class TQtDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override {
        // Draws the same row as TListFixture::DrawItem, with Qt's painter and colours.
        const QRect R = AOption.rect;
        APainter->fillRect(R, AOption.palette.base());
        APainter->setPen(Qt::black);
        APainter->drawRect(R.left() + 2, R.top() + 2, 12, 12);
        APainter->fillRect(QRect(R.left() + 18, R.top() + 1, 16, 16),
                           AIndex.row() % 2 ? Qt::darkCyan : Qt::darkRed);
        APainter->drawText(QRect(R.left() + 38, R.top(), R.width() - 38, R.height()), Qt::AlignVCenter,
                           AIndex.data().toString());
    }
    // Every row is RowHeight tall. With setUniformItemSizes the view can take one row's size for
    // all rows.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(Width, RowHeight);
    }
};

QStringList QtItems(int ACount) {
    QStringList Items;
    Items.reserve(ACount);
    for (int I = 0; I < ACount; ++I)
        Items << QString::fromStdString(ItemText(I));
    return Items;
}

struct TQtListFixture {
    // Model is declared before View, so the view is destroyed before the model it shows.
    explicit TQtListFixture(int ACount, bool ADelegate) : Model(QtItems(ACount)) {
        View.setModel(&Model);
        View.setUniformItemSizes(true);
        View.setFont(QFont("Tahoma", 8));
        if (ADelegate)
            View.setItemDelegate(&Delegate);
        View.resize(Width, Height);
        View.show();
        QApplication::processEvents();
    }
    // repaint() paints at once, unlike update(), to match RDW_UPDATENOW on our side.
    void Paint() { View.viewport()->repaint(); }
    QStringListModel Model;
    QListView View;
    TQtDelegate Delegate;
};

void BM_QListViewDelegate10k(benchmark::State& AState) {
    TQtListFixture F(10000, true);
    F.View.scrollTo(F.Model.index(5000), QAbstractItemView::PositionAtTop);
    for (auto _ : AState)
        F.Paint();
}

void BM_QListViewPageScroll10k(benchmark::State& AState) {
    TQtListFixture F(10000, false);
    QScrollBar* Bar = F.View.verticalScrollBar();
    for (auto _ : AState) {
        // Wraps once the bar is at its maximum, where a further page step would not move the view.
        if (Bar->value() >= Bar->maximum())
            Bar->setValue(0);
        // Applies one page step as a trough click would, changing the bar's value and so scrolling
        // the view. Paint then repaints the view.
        Bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        F.Paint();
    }
}

void BM_QListViewThumbTrack100k(benchmark::State& AState) {
    TQtListFixture F(100000, false);
    QScrollBar* Bar = F.View.verticalScrollBar();
    std::mt19937 Random(7);
    std::uniform_int_distribution<int> Row(0, 100000 - 1);
    for (auto _ : AState) {
        // The bar's maximum is below the row count, so a drawn row past it is clamped to the
        // maximum.
        Bar->setSliderPosition(std::min(Row(Random), Bar->maximum()));
        F.Paint();
    }
}

void BM_QListWidgetAdd100k(benchmark::State& AState) {
    const QStringList Items = QtItems(100000);
    for (auto _ : AState) {
        AState.PauseTiming();
        auto Widget = std::make_unique<QListWidget>();
        Widget->resize(Width, Height);
        Widget->show();
        // Processes the show and its first paint before timing resumes, as the fixture's
        // constructor does on our side.
        QApplication::processEvents();
        AState.ResumeTiming();
        for (const QString& S : Items)
            Widget->addItem(S);
        Widget->viewport()->repaint();
        AState.PauseTiming();
        Widget.reset();
        AState.ResumeTiming();
    }
}

BENCHMARK(BM_ListBoxOwnerDraw10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QListViewDelegate10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxPageScroll10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QListViewPageScroll10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxThumbTrack100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QListViewThumbTrack100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxAdd100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QListWidgetAdd100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // One application for both sides: the platform takes the Qt application that exists.
    static int QtArgc = 3;
    // QApplication keeps references to argc and argv for its lifetime, so they are static.
    // "-platform offscreen" selects Qt's offscreen platform plugin.
    static char Arg0[] = "bench_stdlists", Arg1[] = "-platform", Arg2[] = "offscreen";
    static char* QtArgv[] = {Arg0, Arg1, Arg2, nullptr};
    // The application is built from QtArgv, never from argv, so the benchmark's own flags never
    // reach Qt. benchmark::Initialize then reads those flags.
    QApplication App(QtArgc, QtArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
