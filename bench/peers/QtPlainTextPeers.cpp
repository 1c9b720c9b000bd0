// bench/peers/QtPlainTextPeers.cpp: Qt's plain-text editor as the edit benchmarks' measuring stick
#include "QtPlainTextPeers.h"

#include "platform/gdi/QtRuntime.h"
#include "platform/rtl/Units.h"
#include "platform/win/Backend.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <memory>

namespace qtpeers {

std::string TenThousandLines() {
    static const std::string Filler = "The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHIJ";
    std::string Text;
    Text.reserve(10000 * 62);
    for (int I = 0; I < 10000; ++I) {
        std::string Line = "line " + std::to_string(I) + " ";
        Line += Filler.substr(0, 60 - Line.size());
        Text += Line;
        if (I < 9999)
            Text += "\r\n";
    }
    return Text;
}

int NextRandomLine(unsigned& ASeed) {
    // A linear congruential step; unsigned arithmetic wraps mod 2^32. Seed 1 on both sides gives
    // the same lines.
    ASeed = ASeed * 1103515245u + 12345u;
    // Drops the low 8 bits and takes the result mod 10000, so the line is always between 0 and
    // 9999.
    return int((ASeed >> 8) % 10000u);
}

void EnsureApplication() {
    // Returns at once if any Qt application already exists.
    if (QCoreApplication::instance())
        return;
    // Static, because QApplication needs argc and argv to stay valid for as long as it lives.
    // "-platform offscreen" renders without a display.
    static int Argc = 3;
    static char Arg0[] = "bench", Arg1[] = "-platform", Arg2[] = "offscreen";
    static char* Argv[] = {Arg0, Arg1, Arg2, nullptr};
    new QApplication(Argc, Argv);
    gdi::EnsureQtRuntime();
}

int RunBesidePeers(int argc, char** argv) {
    // Qt's widgets need their application class; the platform's Qt start-up then uses it.
    EnsureApplication();
    // Sets the in-memory backend by name only after the QApplication exists.
    win::SetBackend(win::CreateBackend("headless"));
    rtl::InitializeUnits();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}

namespace {

struct TEditor {
    std::unique_ptr<QPlainTextEdit> Edit;

    // With ALoad false the editor stays empty, as the load benchmark needs. Either way, Settle
    // runs the layouts and paints queued by show.
    TEditor(int AWidth, int AHeight, bool ALoad = true) {
        EnsureApplication();
        Edit = std::make_unique<QPlainTextEdit>();
        QFont Font("Tahoma");
        Font.setPixelSize(11);
        Edit->setFont(Font);
        Edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        Edit->resize(AWidth, AHeight);
        Edit->show();
        if (ALoad) {
            Edit->setPlainText(QString::fromStdString(TenThousandLines()));
            // Block numbers count from 0, so this is the 5,001st line, the same one the memo
            // selects with EM_LINEINDEX 5000.
            QTextCursor Cursor(Edit->document()->findBlockByNumber(5000));
            Edit->setTextCursor(Cursor);
            Edit->ensureCursorVisible();
        }
        Settle();
    }
    // What the event loop does after input: posted layouts and paints.
    static void Settle() { QCoreApplication::processEvents(); }
    void Key(int AKey, const QString& AText) {
        QKeyEvent Press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
        // sendEvent delivers the press and release at once; the repaint they cause is posted, and
        // Settle runs it.
        QCoreApplication::sendEvent(Edit.get(), &Press);
        QKeyEvent Release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
        QCoreApplication::sendEvent(Edit.get(), &Release);
    }
    // A typed character, then a backspace: the line keeps its length over the run.
    void TypeOrErase(bool AErase) {
        if (AErase)
            Key(Qt::Key_Backspace, QString());
        else
            Key(Qt::Key_X, QStringLiteral("x"));
    }
};

} // namespace

void PlainTextTypeChar10k(benchmark::State& AState) {
    TEditor E(400, 300);
    bool Erase = false;
    for (auto _ : AState) {
        E.TypeOrErase(Erase);
        // Alternating typing and erasing keeps the document's length steady over the whole run.
        Erase = !Erase;
        TEditor::Settle();
    }
}

void PlainTextLineScroll10k(benchmark::State& AState) {
    TEditor E(400, 300);
    QScrollBar* Bar = E.Edit->verticalScrollBar();
    bool Up = false;
    for (auto _ : AState) {
        Bar->triggerAction(Up ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
        Up = !Up;
        TEditor::Settle();
    }
}

void PlainTextPageDown10k(benchmark::State& AState) {
    TEditor E(400, 300);
    for (auto _ : AState) {
        // Near the end the cursor goes back to the start with timing paused, so every timed step
        // is a real page down.
        if (E.Edit->textCursor().blockNumber() >= 9900) {
            AState.PauseTiming();
            E.Edit->moveCursor(QTextCursor::Start);
            TEditor::Settle();
            AState.ResumeTiming();
        }
        E.Key(Qt::Key_PageDown, QString());
        TEditor::Settle();
    }
}

void PlainTextThumbTrack10k(benchmark::State& AState) {
    TEditor E(400, 300);
    QScrollBar* Bar = E.Edit->verticalScrollBar();
    unsigned Seed = 1;
    for (auto _ : AState) {
        // A QPlainTextEdit's vertical scroll bar counts lines, so each value is a line from the
        // shared random sequence.
        Bar->setValue(NextRandomLine(Seed));
        TEditor::Settle();
    }
}

void PlainTextLoad10k(benchmark::State& AState) {
    TEditor E(400, 300, false);
    // Converted once, outside the loop; each iteration replaces the whole document with this text.
    const QString Text = QString::fromStdString(TenThousandLines());
    for (auto _ : AState) {
        E.Edit->setPlainText(Text);
        TEditor::Settle();
    }
}

void PlainTextTypeCharFullRepaint(benchmark::State& AState) {
    TEditor E(328, 177);
    bool Erase = false;
    for (auto _ : AState) {
        E.TypeOrErase(Erase);
        Erase = !Erase;
        // repaint() paints the whole viewport before it returns, instead of leaving it to the
        // event loop.
        E.Edit->viewport()->repaint();
    }
}

void PlainTextPageScrollFullRepaint(benchmark::State& AState) {
    TEditor E(328, 177);
    QScrollBar* Bar = E.Edit->verticalScrollBar();
    for (auto _ : AState) {
        // At the bottom the bar goes back to 0 with timing paused.
        if (Bar->value() >= Bar->maximum()) {
            AState.PauseTiming();
            Bar->setValue(0);
            AState.ResumeTiming();
        }
        Bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        E.Edit->viewport()->repaint();
    }
}

} // namespace qtpeers
