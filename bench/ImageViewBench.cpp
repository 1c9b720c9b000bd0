// bench/ImageViewBench.cpp
// The image view on the software driver (two rasteriser threads unless LP_NUM_THREADS says
// otherwise): a 664 x 464 frame of a turning 512 x 384 picture over the checkerboard with its
// shadow, and switching between two 512 x 512 collection items drawn at 200 x 200. Every iteration
// ends with a 1-pixel read, which waits for the GPU's work. The item switch has its peer in the
// same program: Qt's smooth scaling of the same picture, which is what the item draw costs at
// least before any upload.
#include "platform/d3d10/SurfaceProvider.h"
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageCollection.h"
#include "platform/win/Backend.h"
#include "platform/win/GpuSurfaces.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "zephra/ZPImageView.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdlib>
#include <memory>

using namespace zephra;

namespace {

void PumpMessages() {
    win::MSG Msg;
    while (win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE)) {
        win::TranslateMessage(&Msg);
        win::DispatchMessage(&Msg);
    }
}

// A picture with something in every pixel: a diagonal gradient, half transparent at the right.
std::unique_ptr<vcl::TPngImage> Picture(int AWidth, int AHeight, int ASeed) {
    auto Png = std::make_unique<vcl::TPngImage>(vcl::COLOR_RGBALPHA, 8, AWidth, AHeight);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X) {
            uint8_t* P = Png->Scanline(Y) + X * 3;
            P[0] = uint8_t((X + ASeed) & 0xFF);
            P[1] = uint8_t((Y * 2) & 0xFF);
            P[2] = uint8_t((X + Y + ASeed * 3) & 0xFF);
            Png->AlphaScanline(Y)[X] = X < AWidth / 2 ? 255 : 160;
        }
    return Png;
}

struct TScene {
    TScene() {
        Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetBounds(0, 0, 664, 464);
        View = rtl::Create<TZPImageView>(Form);
        View->SetBounds(0, 0, 664, 464);
        View->SetParent(Form);
        // Each frame shows the angle it was given: no animation in between.
        View->SetAnimatable(false);
        Form->Show();
        PumpMessages();
    }
    ~TScene() {
        Form->Free();
        PumpMessages();
    }
    void ReadOnePixel() {
        uint32_t Pixel = 0;
        View->GetRenderWnd()->ReadPixels(&Pixel, vcl::Rect(0, 0, 1, 1), false);
        benchmark::DoNotOptimize(Pixel);
    }
    vcl::TForm* Form = nullptr;
    TZPImageView* View = nullptr;
};

// The picture turns by a degree a frame: the pre-render pass redoes the shadow and the batch draws
// background, shadow and picture.
void BM_ImageViewFrame(benchmark::State& AState) {
    TScene Scene;
    Scene.View->SetBackgroundMode(TZPBackgroundMode::bmCheckerboard);
    Scene.View->SetContentMode(TZPContentMode::cmAspectFit);
    Scene.View->SetShowShadow(true);
    Scene.View->GetPicture()->SetGraphic(Picture(512, 384, 0).get());
    Scene.View->Render();
    float Angle = 0;
    for (auto _ : AState) {
        Angle += 1;
        Scene.View->SetYRotationAngle(Angle);
        Scene.View->Render();
        Scene.ReadOnePixel();
    }
}
BENCHMARK(BM_ImageViewFrame)->Unit(benchmark::kMillisecond);

// Every switch draws the item into a 200 x 200 bitmap, uploads it and shows it.
void BM_ImageViewCollectionItem(benchmark::State& AState) {
    TScene Scene;
    auto* Images = rtl::Create<vcl::TImageCollection>(Scene.Form);
    Images->Add("first", Picture(512, 512, 0).get());
    Images->Add("second", Picture(512, 512, 7).get());
    Scene.View->SetImageCollection(Images);
    int Index = 0;
    for (auto _ : AState) {
        Index = 1 - Index;
        Scene.View->SetImageIndex(Index);
        Scene.View->Render();
        Scene.ReadOnePixel();
    }
}
BENCHMARK(BM_ImageViewCollectionItem)->Unit(benchmark::kMillisecond);

// The peer: the same 512 x 512 premultiplied picture scaled smoothly to 200 x 200 by Qt.
void BM_QtSmoothScale512To200(benchmark::State& AState) {
    QImage Source(512, 512, QImage::Format_ARGB32_Premultiplied);
    for (int Y = 0; Y < 512; ++Y)
        for (int X = 0; X < 512; ++X)
            Source.setPixel(X, Y, qPremultiply(qRgba(X & 0xFF, (Y * 2) & 0xFF, (X + Y) & 0xFF, X < 256 ? 255 : 160)));
    for (auto _ : AState) {
        QImage Scaled = Source.scaled(200, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(Scaled.constBits());
    }
}
BENCHMARK(BM_QtSmoothScale512To200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Mesa reads this when the device is made.
    setenv("LP_NUM_THREADS", "2", 0);
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    win::SetBackend(win::CreateHeadlessBackend());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    rtl::InitializeUnits();
    d3d::SetSurfaceProvider(&win::GetGpuSurfaceProvider());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}
