// bench/HugeContentBench.cpp
// Forms with huge content, each loaded from its form text and painted once per iteration: captions,
// texts, format strings and prompts of a million characters, list and combo items, memo lines,
// bands, frame-bar items and meter sections by the hundred thousand. Beside them, Qt doing the same
// work in the same program: QPainter drawing the million-character caption in the same box, a list
// view, a combo box and a plain-text editor given the same hundred thousand lines.
#include "peers/QtPlainTextPeers.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Painting.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Chars = 1000000, Lines = 100000;

enum class TContent {
    Text,     // the property holds Count characters, a blank after every seven
    Strings,  // the string list holds Count lines "Line <n>"
    OneLine,  // the string list holds one line of Count characters
    Items,    // the collection holds Count items, each with ItemProperty "Item <n>" when given
    ItemText, // the collection holds one item whose ItemProperty has Count characters
};

struct THugeCase {
    const char* Class;
    const char* Property;
    TContent Content;
    int Count;
    const char* ItemProperty = nullptr;
    const char* Extra = nullptr; // more property lines of the control
};

const THugeCase Cases[] = {
    {"TovLabel", "Caption", TContent::Text, Chars, nullptr, "WordWrap = True"},
    {"TovPanel", "Caption", TContent::Text, Chars, nullptr, "ShowCaption = True"},
    {"TovButton", "Caption", TContent::Text, Chars},
    {"TovGPButton", "Caption", TContent::Text, Chars},
    {"TEdit", "Text", TContent::Text, Chars},
    {"TComboBox", "Text", TContent::Text, Chars},
    {"TovStatusBar", "SimpleText", TContent::Text, Chars, nullptr, "SimplePanel = True"},
    {"TovGPMeter", "FormatStrLabel", TContent::Text, Chars},
    {"TovGPMeter120", "FormatStrLabel", TContent::Text, Chars},
    {"TovGPHVMeter", "FormatStrLabel", TContent::Text, Chars},
    {"TovMemo", "PromptText", TContent::Text, Chars},
    {"TovGPMemo", "PromptText", TContent::Text, Chars},
    {"TListBox", "Items", TContent::OneLine, Chars},
    {"TovListBox", "Items", TContent::OneLine, Chars, nullptr, "WordBreak = True"},
    {"TovStatusBar", "Panels", TContent::ItemText, Chars, "Text"},
    {"TovCoolBar", "Bands", TContent::ItemText, Chars, "Text"},
    {"TovFrameBar", "Items", TContent::ItemText, Chars, "Caption"},
    {"TMemo", "Lines", TContent::Strings, Lines},
    {"TovMemo", "Lines", TContent::Strings, Lines},
    {"TovGPMemo", "Lines", TContent::Strings, Lines},
    {"TovRichEdit", "Lines", TContent::Strings, Lines},
    {"TListBox", "Items", TContent::Strings, Lines},
    {"TovListBox", "Items", TContent::Strings, Lines},
    {"TComboBox", "Items", TContent::Strings, Lines},
    {"TovComboBox", "Items", TContent::Strings, Lines},
    {"TCoolBar", "Bands", TContent::Items, Lines, "Text"},
    {"TovCoolBar", "Bands", TContent::Items, Lines, "Text"},
    // Each item owns a header button: still quadratic in the owner's notices, so ten thousand.
    {"TovFrameBar", "Items", TContent::Items, Lines / 10, "Caption"},
    {"TovGPMeter", "ScaleSections", TContent::Items, Lines},
    {"TovGPMeter120", "ScaleSections", TContent::Items, Lines},
    {"TovGPHVMeter", "ScaleSections", TContent::Items, Lines},
    {"TovGPSlider", "ScaleSections", TContent::Items, Lines},
};

std::string LongText(int ACount) {
    std::string Text(size_t(ACount), ' ');
    for (int I = 0; I < ACount; ++I)
        if (I % 8 != 7)
            Text[size_t(I)] = char('a' + I % 26);
    return Text;
}

std::string FormText(const THugeCase& C) {
    std::string T = "object HugeForm: TForm\n  ClientWidth = 420\n  ClientHeight = 320\n  object Huge: ";
    T.append(C.Class).append("\n    Left = 10\n    Top = 10\n    Width = 300\n    Height = 200\n");
    if (C.Extra)
        T.append("    ").append(C.Extra).append("\n");
    const std::string Name = std::string("    ") + C.Property;
    switch (C.Content) {
    case TContent::Text:
        T.append(Name).append(" = '").append(LongText(C.Count)).append("'\n");
        break;
    case TContent::Strings:
        T.append(Name).append(".Strings = (\n");
        for (int I = 0; I < C.Count; ++I)
            T.append("      'Line ").append(std::to_string(I)).append("'\n");
        T.append("    )\n");
        break;
    case TContent::OneLine:
        T.append(Name).append(".Strings = (\n      '").append(LongText(C.Count)).append("')\n");
        break;
    case TContent::Items:
        T.append(Name).append(" = <");
        for (int I = 0; I < C.Count; ++I) {
            T.append("\n      item\n");
            if (C.ItemProperty)
                T.append("        ")
                    .append(C.ItemProperty)
                    .append(" = 'Item ")
                    .append(std::to_string(I))
                    .append("'\n");
            T.append("      end");
        }
        T.append(">\n");
        break;
    case TContent::ItemText:
        T.append(Name).append(" = <\n      item\n        ").append(C.ItemProperty).append(" = '");
        T.append(LongText(C.Count)).append("'\n      end>\n");
        break;
    }
    return T.append("  end\nend\n");
}

// Load and paint: the form is read, shown and painted whole; freeing it is not timed.
void BM_LoadAndPaint(benchmark::State& AState, const THugeCase* ACase) {
    const std::string Text = FormText(*ACase);
    for (auto _ : AState) {
        auto* Form = rtl::Create<vcl::TForm>(nullptr);
        vcl::ReadComponentFromText("HUGEFORM", Text, Form);
        Form->Show();
        vcl::Application()->ProcessMessages();
        win::RedrawWindow(Form->GetHandle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
        AState.PauseTiming();
        Form->Free();
        vcl::Application()->ProcessMessages();
        AState.ResumeTiming();
    }
}

// The caption in the same box with plain QPainter: one line, vertically centred, in Tahoma 8.
void BM_QPainterCaption1M(benchmark::State& AState) {
    const QString Text = QString::fromStdString(LongText(Chars));
    QImage Image(300, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState) {
        Image.fill(Qt::white);
        QPainter P(&Image);
        P.setFont(QFont("Tahoma", 8));
        P.drawText(QRect(0, 0, 300, 200), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
    }
}

QStringList QtLines() {
    QStringList Result;
    Result.reserve(Lines);
    for (int I = 0; I < Lines; ++I)
        Result << QStringLiteral("Line %1").arg(I);
    return Result;
}

// Show and paint a fresh widget; destroying it is not timed.
template <class TWidget, class TFill> void QtLoadAndPaint(benchmark::State& AState, const TFill& AFill) {
    for (auto _ : AState) {
        auto Widget = std::make_unique<TWidget>();
        AFill(*Widget);
        Widget->resize(300, 200);
        Widget->show();
        QApplication::processEvents();
        Widget->repaint();
        AState.PauseTiming();
        Widget.reset();
        AState.ResumeTiming();
    }
}

void BM_QListView100k(benchmark::State& AState) {
    QStringListModel Model(QtLines());
    QtLoadAndPaint<QListView>(AState, [&](QListView& AView) { AView.setModel(&Model); });
}

void BM_QComboBox100k(benchmark::State& AState) {
    const QStringList Items = QtLines();
    QtLoadAndPaint<QComboBox>(AState, [&](QComboBox& ACombo) { ACombo.addItems(Items); });
}

void BM_QPlainTextEdit100k(benchmark::State& AState) {
    const QString Text = QtLines().join(QLatin1Char('\n'));
    QtLoadAndPaint<QPlainTextEdit>(AState, [&](QPlainTextEdit& AEdit) { AEdit.setPlainText(Text); });
}

} // namespace

int main(int argc, char** argv) {
    for (const THugeCase& C : Cases) {
        const std::string Name =
            std::string("BM_LoadAndPaint/") + C.Class + "." + C.Property + "/" +
            std::to_string(C.Count);
        benchmark::RegisterBenchmark(Name.c_str(), BM_LoadAndPaint, &C)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_QPainterCaption1M", BM_QPainterCaption1M)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QListView100k", BM_QListView100k)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QComboBox100k", BM_QComboBox100k)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QPlainTextEdit100k", BM_QPlainTextEdit100k)
        ->Unit(benchmark::kMillisecond);
    return qtpeers::RunBesidePeers(argc, argv);
}
