// bench/GPButtonBench.cpp
// The demo's "Change values" button (134 x 40, transparent over clBtnFace) repainting as a program
// sees it, beside plain QPainter drawing the same picture in the same run: state changes that
// build the face again, and the light following the pointer with a ripple over a kept face.
#include "tests/demo/DemoButtons.h"
#include "tests/demo/DemoMeter.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// The button's picture with QPainter alone into a 134 x 40 premultiplied image: the capsule's
// faint red gradient, a ripple and the hover spot clipped to it, the translucent frame and the
// centred bold caption. No project code.
void BM_QPainterButtonReference(benchmark::State& AState) {
    demotest::UseHeadlessScreen(); // the same Qt runtime and fonts as the button's
    demotest::TMeterForm Host;
    QImage Image(134, 40, QImage::Format_ARGB32_Premultiplied);
    QFont Caption("Tahoma");
    Caption.setBold(true);
    Caption.setPixelSize(11);
    int Step = 0, X = 20;
    for (auto _ : AState) {
        Step = (Step + 1) % 11;
        X = X < 110 ? X + 1 : 20;
        Image.fill(QColor(240, 240, 240));
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        P.setRenderHint(QPainter::TextAntialiasing);
        QPainterPath Fill;
        Fill.addRoundedRect(QRectF(2, 2, 130, 36), 18, 18);
        QLinearGradient Gradient(0, 1, 0, 39);
        Gradient.setColorAt(0, QColor(255, 64, 64, 20));
        Gradient.setColorAt(1, QColor(191, 0, 0, 20));
        P.fillPath(Fill, Gradient);
        P.save();
        P.setClipPath(Fill);
        const double K = (10 - Step) / 10.0;
        const double W = 65 * (1 - K) + 65;
        QRadialGradient Ripple(QPointF(X, 25), W / 2);
        Ripple.setColorAt(0, QColor(255, 255, 255, int(70 * K)));
        Ripple.setColorAt(1, QColor(255, 255, 255, 0));
        P.fillRect(QRectF(X - W / 2, 25 - W / 2, W, W), Ripple);
        QRadialGradient Spot(QPointF(X, 20), 65);
        Spot.setColorAt(0, QColor(255, 255, 255, 50));
        Spot.setColorAt(1, QColor(255, 255, 255, 0));
        P.fillRect(QRectF(X - 65, 20 - 65, 130, 130), Spot);
        P.restore();
        P.setPen(QPen(QColor(255, 0, 0, 100), 2));
        P.setBrush(Qt::NoBrush);
        P.drawRoundedRect(QRectF(1, 1, 132, 38), 19, 19);
        P.setFont(Caption);
        P.setPen(Qt::black);
        P.drawText(QRectF(5, 5, 124, 30), Qt::AlignCenter, QStringLiteral("Change values"));
        P.end();
        benchmark::DoNotOptimize(Image.constBits());
    }
}

// The button with its state and light set directly, so every iteration is one repaint.
class TBenchButton : public orvanta::TovGPButton {
    RTL_CLASS(TBenchButton, orvanta::TovGPButton)
public:
    explicit TBenchButton(rtl::TComponent* AOwner) : orvanta::TovGPButton(AOwner) {}
    orvanta::TovsCtrlState State = orvanta::ovsNormal;
    // The pointer at (X, Y) with the ripple at AStep, painted over the kept face.
    void Light(int X, int Y, uint8_t AStep) {
        FMouseIn = true;
        FMouseX = X;
        FMouseY = Y;
        FMouseLDown = true;
        FFluentLightPressedEffectAmount = AStep;
        TovCustomControl::RePaintControl();
    }

protected:
    orvanta::TovsCtrlState GetCtrlState() override { return State; }
};

TBenchButton* AddChangeValues(demotest::TMeterForm& AHost) {
    auto* B = rtl::Create<TBenchButton>(AHost.Form());
    B->SetParent(AHost.Form());
    B->SetBounds(10, 10, 134, 40);
    demotest::ConfigureChangeValues(B);
    B->Repaint();
    return B;
}

// Normal, hot, pressed and focused in turn: each paint builds the face for its state.
void BM_GPButtonStates(benchmark::State& AState) {
    demotest::TMeterForm Host(200, 80);
    TBenchButton* B = AddChangeValues(Host);
    const orvanta::TovsCtrlState Cycle[] = {orvanta::ovsNormal, orvanta::ovsHot, orvanta::ovsPressed,
                                            orvanta::ovsFocused};
    const unsigned Before = B->GetFaceBuilds();
    size_t I = 0;
    for (auto _ : AState) {
        B->State = Cycle[I++ % 4];
        B->RePaintControl();
    }
    if (B->GetFaceBuilds() - Before != unsigned(AState.iterations()))
        AState.SkipWithError("a paint did not build the face");
}

// The light one pixel further and the ripple a step on every iteration; the face is kept.
void BM_GPButtonLight(benchmark::State& AState) {
    demotest::TMeterForm Host(200, 80);
    TBenchButton* B = AddChangeValues(Host);
    B->SetFluentLightEffect(true);
    B->State = orvanta::ovsHot;
    B->Light(20, 20, 0);
    const unsigned Before = B->GetFaceBuilds();
    int Step = 0, X = 20;
    for (auto _ : AState) {
        Step = (Step + 1) % 11;
        X = X < 110 ? X + 1 : 20;
        B->Light(X, 25, uint8_t(Step));
    }
    if (B->GetFaceBuilds() != Before)
        AState.SkipWithError("the light built the face again");
}

} // namespace

RTL_DESCRIBE(TBenchButton, B) {}

BENCHMARK(BM_QPainterButtonReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GPButtonStates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GPButtonLight)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
