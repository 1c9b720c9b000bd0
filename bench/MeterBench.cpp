// bench/MeterBench.cpp
// The demo's round meter as a program sees it, cold, moving and warm, beside plain QPainter drawing
// the same picture in the same run, so every figure reads as a ratio to the reference; the demo
// page's other meters and its slider measured the same ways, as ratios to the round meter.
#include "bench/RoundMeterSweep.h"
#include "platform/vcl/Styles.h"
#include "tests/demo/DemoMeter.h"
#include "zephra/ZPAnimation.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

// The demo meter's primitives, drawn with QPainter alone into a 192 x 192 premultiplied image:
// gradient dial, section arc, 9 major and 24 minor ticks, nine labels, the hint and the value
// text, two hub-shadow rings, the needle's shadow and the needle, seven frame-shadow rings, the
// frame and the gradient hub. No project code.
void BM_QPainterGaugeReference(benchmark::State& AState) {
    demotest::UseHeadlessScreen(); // the same Qt runtime as the meter's
    demotest::TMeterForm Host;     // fonts registered as for the meter
    QImage Image(192, 192, QImage::Format_ARGB32_Premultiplied);
    const QPointF C(96, 96);
    auto Radial = [&](double R, double A) {
        const double Rad = A * std::numbers::pi / 180;
        return QPointF(C.x() - std::sin(Rad) * R, C.y() + std::cos(Rad) * R);
    };
    QFont Label("Arial");
    Label.setBold(true);
    Label.setPixelSize(19);
    QFont Value = Label;
    Value.setPixelSize(21);
    int Step = 0;
    for (auto _ : AState) {
        const double T = (Step = (Step + 37) % 8000) * 270.0 / 8000;
        Image.fill(QColor(240, 240, 240));
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        P.setRenderHint(QPainter::TextAntialiasing);
        const QRectF Dial(1.5, 1.5, 189, 189);
        QLinearGradient Fill(0, 0.5, 0, 191.5);
        Fill.setColorAt(0, QColor(0, 127, 0, 50));
        Fill.setColorAt(1, QColor(128, 255, 128, 50));
        P.setPen(Qt::NoPen);
        P.setBrush(Fill);
        P.drawEllipse(Dial);
        P.setBrush(Qt::NoBrush);
        P.setPen(QPen(QColor(255, 0, 0, 150), 8, Qt::SolidLine, Qt::FlatCap));
        P.drawArc(QRectF(7, 7, 178, 178), int(-354.38 * 16), int(-50.63 * 16));
        for (int I = 0; I <= 8; ++I) {
            const double A = 45 + I * 270.0 / 8;
            P.setPen(QPen(QColor(0, 0, 0, 150), 5, Qt::SolidLine, Qt::FlatCap));
            P.drawLine(Radial(80.2, A), Radial(93, A));
            P.setPen(QPen(QColor(0, 0, 0, 75), 2, Qt::SolidLine, Qt::FlatCap));
            for (int J = 1; J < 4 && I < 8; ++J)
                P.drawLine(Radial(85, A + J * 270.0 / 32), Radial(94, A + J * 270.0 / 32));
            P.setFont(Label);
            P.setPen(Qt::black);
            P.drawText(Radial(68, A) - QPointF(6, -6), QString::number(I));
        }
        P.setFont(Value);
        P.setPen(QColor(0, 0, 0));
        P.drawText(QPointF(84, 58), QStringLiteral("rpm"));
        P.setPen(QColor(255, 128, 0));
        P.drawText(QPointF(78, 152), QString::number(Step));
        P.setBrush(Qt::NoBrush);
        for (const auto& [Width, Rect] :
             {std::pair{16, QRectF(74, 74, 44, 44)}, {20, QRectF(72, 72, 48, 48)}}) {
            QRadialGradient Shadow(C, Rect.width() / 2 + Width / 2.0);
            Shadow.setColorAt(0.6, QColor(0, 0, 0, 60));
            Shadow.setColorAt(1, QColor(0, 0, 0, 0));
            P.setPen(QPen(QBrush(Shadow), Width));
            P.drawEllipse(Rect);
        }
        QPainterPath Hub;
        Hub.addEllipse(QRectF(80, 80, 32, 32));
        QPainterPath Outside;
        Outside.addRect(0, 0, 192, 192);
        P.save();
        P.setClipPath(Outside.subtracted(Hub));
        QPainterPath Shadow;
        Shadow.moveTo(Radial(16, T + 10));
        Shadow.lineTo(Radial(16 + 61, T + 45));
        Shadow.lineTo(Radial(16 + 61, T + 45) + QPointF(0, 1.2));
        Shadow.lineTo(Radial(16, T + 10) + QPointF(0, 4));
        Shadow.closeSubpath();
        P.fillPath(Shadow, QColor(0, 0, 0, 50));
        P.restore();
        QPainterPath Needle;
        Needle.moveTo(Radial(15, T + 75));
        Needle.lineTo(Radial(15 + 62.6, T + 45));
        Needle.arcTo(QRectF(81, 81, 30, 30), -(T + 100), -60);
        Needle.closeSubpath();
        P.fillPath(Needle, QColor(255, 128, 0));
        P.save();
        QPainterPath DialClip;
        DialClip.addEllipse(Dial);
        P.setClipPath(DialClip);
        QRectF Ring(1.5, 1.5, 189, 192);
        for (int K = 0; K <= 6; ++K) {
            Ring.adjust(1, 1, -1, -1);
            P.setPen(QPen(QColor(0, 0, 0, (6 - K) * 80 / 3), 1));
            P.drawEllipse(Ring);
        }
        P.restore();
        P.setPen(QPen(QColor(213, 106, 0), 3));
        P.drawEllipse(Dial);
        QLinearGradient HubFill(0, 81, 0, 111);
        HubFill.setColorAt(0, QColor(129, 90, 51));
        HubFill.setColorAt(1, QColor(78, 39, 0));
        P.setBrush(HubFill);
        P.setPen(QPen(QColor(255, 128, 0), 4));
        P.drawEllipse(QRectF(82, 82, 28, 28));
        P.end();
        benchmark::DoNotOptimize(Image.constBits());
    }
}

// The demo meter at 4000, then one of two changes in turn every iteration.
template <class F> void Alternating(benchmark::State& AState, F&& AChange) {
    demotest::TMeterForm Host;
    orvanta::TovGPMeter* Meter = Host.AddDemoMeter();
    Meter->SetValue(4000);
    bool Odd = false;
    for (auto _ : AState) {
        Odd = !Odd;
        AChange(Meter, Odd);
    }
}

// The kept face made stale (a colour property toggled), then the full repaint that property's
// setter makes: every part drawn and the face built again.
void BM_RoundMeterColdPaint(benchmark::State& AState) {
    Alternating(AState,
                [](orvanta::TovGPMeter* M, bool AOdd) { M->SetFrameColor(AOdd ? 0x00D56A01 : 0x00D56A00); });
}

// The same cold paint of a meter ten times taller than its 320 x 240 form: the form shows 200 x 232
// of it, and only that part should cost anything.
void BM_RoundMeterColdPaintMostlyHidden(benchmark::State& AState) {
    demotest::TMeterForm Host(320, 240);
    orvanta::TovGPMeter* Meter = Host.AddDemoMeter();
    Meter->SetBounds(8, 8, 200, int(AState.range(0)));
    Meter->SetValue(4000);
    bool Odd = false;
    for (auto _ : AState) {
        Odd = !Odd;
        Meter->SetFrameColor(Odd ? 0x00D56A01 : 0x00D56A00);
    }
}

// A size change, then a repaint: the background is captured again and the face rebuilt.
void BM_RoundMeterResize(benchmark::State& AState) {
    Alternating(AState, [](orvanta::TovGPMeter* M, bool AOdd) {
        M->SetBounds(0, 0, 0, AOdd ? 191 : 192);
        M->Repaint();
    });
}

// The active style switched, which repaints every window before it returns.
void BM_RoundMeterStyleSwitch(benchmark::State& AState) {
    Alternating(AState, [](orvanta::TovGPMeter*, bool AOdd) {
        vcl::TStyleManager::SetStyle(AOdd ? "Dark" : "Windows");
    });
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

// Two values in turn: the face is kept and only the needle and value text are drawn.
void BM_RoundMeterRepaintWarm(benchmark::State& AState) {
    Alternating(AState, [](orvanta::TovGPMeter* M, bool AOdd) { M->SetValue(AOdd ? 4001 : 4000); });
}

void BM_AnimationStepFourMeters(benchmark::State& AState) {
    auto Owned = zephra::TZPAnimationThread::CreateManual([] { return 0.0; });
    zephra::TZPAnimationThread* Engine = Owned.get();
    zephra::InstallAnimationThread(std::move(Owned));
    {
        demotest::TMeterForm Host(4 * 200, 200);
        std::vector<rtl::Owned<zephra::TZPValueTween>> Tweens;
        for (int I = 0; I < 4; ++I) {
            orvanta::TovGPMeter* Meter = Host.AddDemoMeter(200 * I, 0);
            Tweens.emplace_back(rtl::Create<zephra::TZPValueTween>(Meter, "Value", zephra::TZPValue(8000.0)));
            Tweens.back()->SetFreeOnFinished(false);
            Tweens.back()->SetDuration(1000); // moves every step, never finishes within the run
            Tweens.back()->SetTimingFunction(zephra::LinearTimingFunc);
            Tweens.back()->Start();
        }
        Engine->SetDeltaTime(1.0 / 60);
        for (auto _ : AState)
            Engine->ProcessAnimations();
        if (Engine->Count() != 4)
            AState.SkipWithError("an animation finished during the run");
        zephra::InstallAnimationThread(nullptr); // lets go of the tweens before they are freed
    }
}

// --- the 120-degree meter, the two linear meters and the slider, as the demo configures them

// Counts the paints of a control through a colour event every paint asks.
struct TPaintCounter {
    void Painted(rtl::TObject*, vcl::TColor&, uint8_t&) { ++Paints; }
    int64_t Paints = 0;
};

struct TDemoControls {
    static orvanta::TovGPMeter120* Meter120(demotest::TMeterForm& AHost, TPaintCounter& ACounter) {
        auto* M = AHost.AddControl<orvanta::TovGPMeter120>(demotest::DemoMeter120Bounds);
        demotest::ConfigureDemoMeter120(M);
        M->OnGetArrowColor = orvanta::TovGetColorEvent::Make<&TPaintCounter::Painted>(&ACounter);
        return M;
    }
    static orvanta::TovGPHVMeter* Vertical(demotest::TMeterForm& AHost, TPaintCounter& ACounter) {
        auto* M = AHost.AddControl<orvanta::TovGPHVMeter>(demotest::DemoHVMeterVerticalBounds);
        demotest::ConfigureDemoHVMeterVertical(M);
        M->OnGetArrowColor = orvanta::TovGetColorEvent::Make<&TPaintCounter::Painted>(&ACounter);
        return M;
    }
    static orvanta::TovGPHVMeter* Horizontal(demotest::TMeterForm& AHost, TPaintCounter& ACounter) {
        auto* M = AHost.AddControl<orvanta::TovGPHVMeter>(demotest::DemoHVMeterHorizontalBounds);
        demotest::ConfigureDemoHVMeterHorizontal(M);
        M->OnGetArrowColor = orvanta::TovGetColorEvent::Make<&TPaintCounter::Painted>(&ACounter);
        return M;
    }
    static orvanta::TovGPSlider* Slider(demotest::TMeterForm& AHost, TPaintCounter& ACounter) {
        auto* S = AHost.AddControl<orvanta::TovGPSlider>(demotest::DemoSliderBounds);
        demotest::ConfigureDemoSlider(S);
        S->OnGetProgressColor = orvanta::TovGetColorEvent::Make<&TPaintCounter::Painted>(&ACounter);
        return S;
    }
};

void ReportPaints(benchmark::State& AState, const TPaintCounter& ACounter) {
    AState.counters["paints"] =
        benchmark::Counter(double(ACounter.Paints), benchmark::Counter::kAvgIterations);
}

// A new Value every iteration, never one painted before in the run (steps of the golden ratio
// over the range), as an animation writes them.
template <class C>
void Sweep(benchmark::State& AState, C* (*AMake)(demotest::TMeterForm&, TPaintCounter&), double AMin,
           double AMax) {
    demotest::TMeterForm Host(664, 464);
    TPaintCounter Counter;
    C* Control = AMake(Host, Counter);
    Control->RePaintControl();
    Counter.Paints = 0;
    double Fraction = 0;
    for (auto _ : AState) {
        Fraction = std::fmod(Fraction + 0.6180339887498949, 1.0);
        Control->SetValue(AMin + (AMax - AMin) * Fraction);
    }
    ReportPaints(AState, Counter);
}

// The kept face made stale by a colour property toggled, then the repaint its setter makes.
template <class C>
void ColdPaint(benchmark::State& AState, C* (*AMake)(demotest::TMeterForm&, TPaintCounter&),
               void (C::*ASetColor)(vcl::TColor)) {
    demotest::TMeterForm Host(664, 464);
    TPaintCounter Counter;
    C* Control = AMake(Host, Counter);
    Control->RePaintControl();
    Counter.Paints = 0;
    bool Odd = false;
    for (auto _ : AState) {
        Odd = !Odd;
        (Control->*ASetColor)(Odd ? 0x00102030 : 0x00102031);
    }
    ReportPaints(AState, Counter);
}

void BM_Meter120Sweep(benchmark::State& AState) {
    Sweep(AState, &TDemoControls::Meter120, 0, 100);
}
void BM_HVMeterVerticalSweep(benchmark::State& AState) {
    Sweep(AState, &TDemoControls::Vertical, -1, 1);
}
void BM_HVMeterHorizontalSweep(benchmark::State& AState) {
    Sweep(AState, &TDemoControls::Horizontal, -50, 50);
}
void BM_SliderSweep(benchmark::State& AState) {
    Sweep(AState, &TDemoControls::Slider, 0, 1000);
}
void BM_Meter120ColdPaint(benchmark::State& AState) {
    ColdPaint(AState, &TDemoControls::Meter120, &orvanta::TovGPMeter120::SetTicksColor);
}
void BM_HVMeterVerticalColdPaint(benchmark::State& AState) {
    ColdPaint(AState, &TDemoControls::Vertical, &orvanta::TovGPHVMeter::SetTicksColor);
}
void BM_HVMeterHorizontalColdPaint(benchmark::State& AState) {
    ColdPaint(AState, &TDemoControls::Horizontal, &orvanta::TovGPHVMeter::SetTicksColor);
}
void BM_SliderColdPaint(benchmark::State& AState) {
    ColdPaint(AState, &TDemoControls::Slider, &orvanta::TovGPSlider::SetTrackColor);
}

// One engine step over the demo page's four meters (round, 120-degree, both linear), all moving.
void BM_AnimationStepDemoMeters(benchmark::State& AState) {
    auto Owned = zephra::TZPAnimationThread::CreateManual([] { return 0.0; });
    zephra::TZPAnimationThread* Engine = Owned.get();
    zephra::InstallAnimationThread(std::move(Owned));
    {
        demotest::TMeterForm Host(664, 464);
        TPaintCounter Counter;
        orvanta::TovGPMeter* Round = Host.AddDemoMeter(436, 178);
        Round->OnGetArrowColor = orvanta::TovGetColorEvent::Make<&TPaintCounter::Painted>(&Counter);
        const std::pair<rtl::TObject*, double> Targets[] = {
            {Round, 8000.0},
            {TDemoControls::Meter120(Host, Counter), 100.0},
            {TDemoControls::Vertical(Host, Counter), 1.0},
            {TDemoControls::Horizontal(Host, Counter), 50.0},
        };
        std::vector<rtl::Owned<zephra::TZPValueTween>> Tweens;
        for (const auto& [Control, Target] : Targets) {
            Tweens.emplace_back(
                rtl::Create<zephra::TZPValueTween>(Control, "Value", zephra::TZPValue(Target)));
            Tweens.back()->SetFreeOnFinished(false);
            Tweens.back()->SetDuration(1000); // moves every step, never finishes within the run
            Tweens.back()->SetTimingFunction(zephra::LinearTimingFunc);
            Tweens.back()->Start();
        }
        Engine->SetDeltaTime(1.0 / 60);
        Engine->ProcessAnimations(); // the faces are built before the timing starts
        Counter.Paints = 0;
        for (auto _ : AState)
            Engine->ProcessAnimations();
        if (Engine->Count() != 4)
            AState.SkipWithError("an animation finished during the run");
        ReportPaints(AState, Counter);
        zephra::InstallAnimationThread(nullptr); // lets go of the tweens before they are freed
    }
}

BENCHMARK(BM_QPainterGaugeReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundMeterColdPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundMeterColdPaintMostlyHidden)->Arg(2010)->Arg(8040)->Unit(benchmark::kMicrosecond);
BENCHMARK(benchcases::BM_RoundMeterSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundMeterResize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundMeterStyleSwitch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundMeterRepaintWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationStepFourMeters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Meter120Sweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HVMeterVerticalSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HVMeterHorizontalSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliderSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Meter120ColdPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HVMeterVerticalColdPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HVMeterHorizontalColdPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliderColdPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationStepDemoMeters)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
