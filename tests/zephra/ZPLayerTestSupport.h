// tests/zephra/ZPLayerTestSupport.h
// Fixtures of the layer tests: a manual animation engine on a clock the test moves, solid images,
// and a tree rendered the way a layer view renders it, into a texture that is read back.
#pragma once
#include "ZPGpuTestSupport.h"
#include "platform/d3d10/SurfaceProvider.h"
#include "platform/win/GpuSurfaces.h"
#include "zephra/ZPLayerView.h"

#include <cstring>
#include <memory>

#include <vector>

namespace zptest {

// Open transactions closed, the default transaction back to its defaults.
inline void ResetTransactions() {
    while (TZPTransaction::IsUpdating())
        TZPTransaction::EndUpdate();
    TZPTransaction* D = TZPTransaction::Default();
    D->Duration = ZPDefaultDuration;
    D->TimingFunction = DefaultTimingFunc;
    D->Delay = 0;
    D->RepeatCount = 0;
    D->Enabled = true;
}

// Injected failures cleared; swap chains present into the headless windows' surfaces.
inline void ResetGpu() {
    ResetSeams();
    d3d::SetSurfaceProvider(&win::GetGpuSurfaceProvider());
}

class LayerTest : public testing::Test {
protected:
    void SetUp() override {
        ResetTransactions();
        auto E = TZPAnimationThread::CreateManual([this] { return Now; });
        Engine = E.get();
        InstallAnimationThread(std::move(E));
    }
    void TearDown() override {
        InstallAnimationThread(nullptr);
        ResetTransactions();
    }
    void Step(double ADelta) {
        Now += ADelta;
        Engine->SetDeltaTime(ADelta);
        Engine->ProcessAnimations();
    }

    double Now = 0;
    TZPAnimationThread* Engine = nullptr;
};

// An image of one colour (B, G, R, A, premultiplied).
inline rtl::Owned<TZPImage> SolidImage(int AWidth, int AHeight, TBgra AColor) {
    std::vector<uint8_t> Bytes;
    for (int I = 0; I < AWidth * AHeight; ++I)
        for (int C : AColor)
            Bytes.push_back(uint8_t(C));
    return TZPImage::CreateWithBits(Bytes.data(), pfBGRA, AWidth, AHeight);
}

// Runs the pipelines of the tree under a null context.
inline void PreRender(TZPLayer* ARoot) {
    const auto Context = rtl::MakeOwned<TZPLayerNullContext>();
    Context->BeginRender();
    PreRenderLayer(ARoot);
    Context->EndRender();
}

// What a layer view's frame does, on a cleared AWidth x AHeight texture: pre-render, then one
// batch. The batch is claimed for the call, as a view would hold it.
struct TRenderedTree {
    std::vector<uint8_t> Pixels;
    int Width = 0;
    int Flushes = 0;
    TBgra At(int X, int Y) const { return PixelAt(Pixels, Width, X, Y); }
};

inline TRenderedTree RenderTree(TZPLayer* ARoot, int AWidth, int AHeight) {
    PreRender(ARoot);
    AcquireLayerBatch();
    TRenderedTree Result;
    Result.Width = AWidth;
    {
        auto Target = MakeRenderTexture(AWidth, AHeight);
        TZPLayerBatch* Batch = LayerBatch();
        Rendering(Target->GetRender(), [&] {
            Target->GetRender()->Clear();
            Batch->SetRender(Target->GetRender());
            Batch->BeginRender();
            RenderLayer(Batch, ARoot);
            Batch->EndRender();
            Batch->SetRender(nullptr);
        });
        Result.Flushes = Batch->GetFlushBufferCount();
        Result.Pixels = ReadAll(Target.get());
    }
    ReleaseLayerBatch();
    return Result;
}

// Packed BGRA rows as a premultiplied 32-bit bitmap, for the golden pictures.
inline std::unique_ptr<vcl::TBitmap> ToBitmap(const std::vector<uint8_t>& ABgra, int AWidth, int AHeight) {
    auto Bitmap = std::make_unique<vcl::TBitmap>();
    Bitmap->SetPixelFormat(vcl::pf32bit);
    Bitmap->SetAlphaFormat(vcl::afPremultiplied);
    Bitmap->SetSize(AWidth, AHeight);
    for (int Y = 0; Y < AHeight; ++Y)
        std::memcpy(Bitmap->ScanLine(Y), ABgra.data() + size_t(Y) * size_t(AWidth) * 4, size_t(AWidth) * 4);
    return Bitmap;
}

// A root covering AWidth x AHeight, as a layer view lays it out.
inline rtl::Owned<TZPLayer> MakeRoot(float AWidth, float AHeight) {
    auto Root = rtl::MakeOwned<TZPLayer>();
    Root->SetPosition(ZPPoint(AWidth / 2, AHeight / 2));
    Root->SetSize(ZPSize(AWidth, AHeight));
    return Root;
}

// A child whose top-left corner sits at (X, Y) of its parent; stored, not animated.
inline TZPLayer* AddChild(TZPLayer* AParent, float X, float Y, float AWidth, float AHeight) {
    TZPTransaction::BeginUpdate(false);
    auto* Child = rtl::Create<TZPLayer>();
    AParent->Add(Child);
    Child->SetSize(ZPSize(AWidth, AHeight));
    Child->SetPosition(ZPPoint(X + AWidth / 2, Y + AHeight / 2));
    TZPTransaction::EndUpdate();
    return Child;
}

} // namespace zptest
