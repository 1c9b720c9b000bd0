// zephra/ZPLayerView.cpp
#include "zephra/ZPLayerView.h"
#include "zephra/ZPStatic.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zephra {

namespace {

// One instance is shared by all layer views. Refs counts the views holding a claim, and ShutDown,
// once FinalizeUnit sets it, stops AcquireLayerBatch from making a new batch.
struct TBatchState {
    std::unique_ptr<TZPLayerBatch> Batch;
    int Refs = 0;
    bool ShutDown = false;
};

// Never destroyed: views freed after the unit's shut-down still find it.
TBatchState& BatchState() {
    static detail::TKitStatic<TBatchState> S;
    return *S;
}

void InitializeUnit() {
    rtl::RegisterClasses({TZPLayerView::StaticClassInfo()});
}

// Frees the batch even while views still hold claims. From then on LayerBatch returns null and
// DoRender returns early.
void FinalizeUnit() {
    TBatchState& S = BatchState();
    S.Batch.reset();
    S.ShutDown = true;
    rtl::UnRegisterClasses({TZPLayerView::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ZPLayerView", {"ZPLayer", "ZPDXView"}, InitializeUnit, FinalizeUnit);

// Every texture slot samples with the sampler of slot 0: the batch's textures share one addressing.
constexpr d3d::D3D10_SAMPLER_SLOT SamplerSlots[] = {
    {0, 0}, {1, 0}, {2, 0},  {3, 0},  {4, 0},  {5, 0},  {6, 0},  {7, 0},
    {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0},
};

} // namespace

// Forms reach the view by class name only.
RTL_KEEP_UNIT;

TZPLayerBatch* LayerBatch() {
    return BatchState().Batch.get();
}

// Only the step from zero claims creates the batch. After shut-down Refs still rises, but Batch
// stays null.
void AcquireLayerBatch() {
    TBatchState& S = BatchState();
    if (S.Refs == 0 && !S.ShutDown)
        S.Batch = std::make_unique<TZPLayerBatch>();
    ++S.Refs;
}

// The Refs guard makes an unmatched release do nothing rather than drive the count negative.
void ReleaseLayerBatch() {
    TBatchState& S = BatchState();
    if (S.Refs > 0 && --S.Refs == 0)
        S.Batch.reset();
}

int LayerBatchFlushCount() {
    const TZPLayerBatch* Batch = LayerBatch();
    return Batch ? Batch->GetFlushBufferCount() : -1;
}

// ---- Batch ------------------------------------------------------------------------------------

RTL_DESCRIBE(TZPLayerBatch, B) {}

// The pixel stage gets a 16-byte buffer whose 4-byte Slot variable, at offset 0, RenderBuffer sets
// before each draw to pick the texture slot.
TZPLayerBatch::TZPLayerBatch()
    : FShader(TDXShader::CreateEmbedded("LayerBatch.vert", "LayerBatch.frag", ZPLayerVertexLayout, SamplerSlots)) {
    FShader->DefineBuffer(ptPixel, 16);
    FShader->DefineVariable(ptPixel, "Slot", 0, 4);
}

TZPLayerBatch::~TZPLayerBatch() = default;

// The flush counter is reset here, so LayerBatchFlushCount reports the current frame only.
void TZPLayerBatch::BeginRender() {
    FCurrentVertex = 0;
    FCurrentIndex = 0;
    FCurrentTexture = nullptr;
    FCurrentTextureIndex = -1;
    FFlushBufferCount = 0;
    FShader->Activate();
}

// Draws whatever quads are still pending before the shader goes inactive.
void TZPLayerBatch::EndRender() {
    RenderBuffer();
    FShader->Deactivate();
}

// The corner goes through the absolute transform at z 0, w 1. It is then scaled by 2/width and
// 2/height (z by m34, or 1 when m34 is 0) and shifted by -1. On an 800-wide target, x 0 gives -1,
// 400 gives 0 and 800 gives 1.
TZPVector3D TZPLayerBatch::Transform(TZPLayer* ALayer, const TZPPoint& P) const {
    const TZPMatrix3D Absolute = ALayer->GetAbsoluteTransform();
    const TZPVector3D V = zephra::Transform(ZPVector3D(P.X, P.Y, 0, 1), Absolute);
    const float Z = Absolute.m34 == 0 ? 1 : Absolute.m34;
    const TZPMatrix3D ToClip = Multiply(
        CreateScaleMatrix(2.0f / float(FRender->GetWidth()), 2.0f / float(FRender->GetHeight()), Z),
        CreateTranslateMatrix(-1, -1, 0));
    return zephra::Transform(V, ToClip);
}

void TZPLayerBatch::AddLayer(TZPLayer* ALayer, TZPTexture* ATexture, const TZPRect& AExtent) {
    if (!ALayer || !ALayer->GetVisible() || !ATexture || !FRender)
        return;
    // Flushes at 999 quads, since the vertex test trips at 3996 + 4 >= 4000. It also flushes once
    // 16 slots are in use, even when the next quad reuses the current texture; the flush clears
    // FCurrentTexture, so that texture is activated again in slot 0.
    if (FCurrentVertex + 4 >= MaxVertices || FCurrentIndex + 6 > MaxIndices - 1 ||
        FCurrentTextureIndex >= MaxTextures - 1)
        RenderBuffer();
    // Only back-to-back quads with the same texture share a slot. A texture that comes back after
    // another one takes a fresh slot.
    if (ATexture != FCurrentTexture) {
        ++FCurrentTextureIndex;
        FCurrentTexture = ATexture;
        FSlots[size_t(FCurrentTextureIndex)] = ATexture;
        FSlotFirstIndex[size_t(FCurrentTextureIndex)] = FCurrentIndex;
        ATexture->Activate(FCurrentTextureIndex);
    }
    // Grown by a pixel and a texel on every side: the border texels are transparent, so a turned
    // quad gets a soft edge instead of a jagged one.
    const float Tw = 1.0f / float(ATexture->GetWidth());
    const float Th = 1.0f / float(ATexture->GetHeight());
    const TZPRect& E = AExtent;
    const TZPPoint Corners[4] = {{E.X - 1, E.Y - 1},
                                 {E.X + E.Width + 1, E.Y - 1},
                                 {E.X + E.Width + 1, E.Y + E.Height + 1},
                                 {E.X - 1, E.Y + E.Height + 1}};
    // The UVs reach one texel past each edge. For a 64-wide texture Tw is 1/64, so u runs from
    // -1/64 to 1 + 1/64.
    const TZPPoint UVs[4] = {{-Tw, -Th}, {1 + Tw, -Th}, {1 + Tw, 1 + Th}, {-Tw, 1 + Th}};
    const int Base = FCurrentVertex;
    for (int I = 0; I < 4; ++I) {
        TZPLayerVertex& V = FVertices[size_t(Base + I)];
        V.Pos = Transform(ALayer, Corners[I]);
        V.UV = UVs[I];
        V.TexUnit = uint32_t(FCurrentTextureIndex);
        V.Opacity = ALayer->GetOpacity();
    }
    // The corners run top-left, top-right, bottom-right, bottom-left, and the two triangles share
    // the 1–3 diagonal.
    const uint16_t Quad[6] = {uint16_t(Base),     uint16_t(Base + 1), uint16_t(Base + 3),
                              uint16_t(Base + 3), uint16_t(Base + 1), uint16_t(Base + 2)};
    std::copy(std::begin(Quad), std::end(Quad), FIndices.begin() + FCurrentIndex);
    FCurrentVertex += 4;
    FCurrentIndex += 6;
}

// An empty buffer draws nothing and does not count as a flush.
void TZPLayerBatch::RenderBuffer() {
    if (FCurrentIndex == 0 || FCurrentVertex == 0)
        return;
    // A slot's quads follow each other, since a new texture always takes the next slot: one draw
    // per slot keeps the order they were added in.
    FRender->UploadTriangles(FVertices.data(), FIndices.data(), FCurrentVertex, FCurrentIndex,
                             int(sizeof(TZPLayerVertex)));
    for (int I = 0; I <= FCurrentTextureIndex; ++I) {
        const int First = FSlotFirstIndex[size_t(I)];
        const int End = I < FCurrentTextureIndex ? FSlotFirstIndex[size_t(I + 1)] : FCurrentIndex;
        FShader->SetInt("Slot", uint32_t(I));
        FRender->DrawTriangles(First, End - First);
    }
    // Each used slot is deactivated at its own index, and its pointer is cleared in the same step.
    for (int I = 0; I <= FCurrentTextureIndex; ++I)
        std::exchange(FSlots[size_t(I)], nullptr)->Deactivate(I);
    FCurrentVertex = 0;
    FCurrentIndex = 0;
    FCurrentTextureIndex = -1;
    FCurrentTexture = nullptr;
    ++FFlushBufferCount;
}

// ---- Tree walks -------------------------------------------------------------------------------

RTL_DESCRIBE(TZPLayerNullContext, B) {}

// Visibility is not checked here, so invisible layers still run their pipelines.
void PreRenderLayer(TZPLayer* ALayer) {
    ALayer->GetOutputImage();
    for (int I = 0; I < ALayer->GetLayers()->Count(); ++I)
        PreRenderLayer(ALayer->GetLayers()->Layers(I));
}

// AddLayer skips an invisible layer's own quad, but its children are still walked.
void RenderLayer(TZPLayerBatch* ABatch, TZPLayer* ALayer) {
    if (TZPImage* Output = ALayer->GetOutputImage())
        ABatch->AddLayer(ALayer, Output->GetTexture(), ALayer->GetOutputExtent());
    for (int I = 0; I < ALayer->GetLayers()->Count(); ++I)
        RenderLayer(ABatch, ALayer->GetLayers()->Layers(I));
}

// ---- Layer view -------------------------------------------------------------------------------

RTL_DESCRIBE(TZPCustomLayerView, B) {}

// The claim is taken before anything can render, and the root's OnUpdate turns any tree change
// into an Invalidate of this view.
TZPCustomLayerView::TZPCustomLayerView(rtl::TComponent* AOwner)
    : TZPCustomDXView(AOwner), FLayer(rtl::MakeOwned<TZPLayer>()) {
    AcquireLayerBatch();
    FLayer->OnUpdate = rtl::TNotifyEvent::Make<&TZPCustomLayerView::DoUpdate>(this);
}

// The tree is freed before the claim is released, so the batch outlives the layers it drew.
TZPCustomLayerView::~TZPCustomLayerView() {
    FLayer.reset();
    ReleaseLayerBatch();
}

void TZPCustomLayerView::DoUpdate(rtl::TObject*) {
    Invalidate();
}

// A transaction with animations off makes the root take its new geometry at once. For a 640×480
// client area it gets position (320, 240) and size 640×480, which with the default 0.5 anchor
// covers the area.
void TZPCustomLayerView::DoLayout() {
    inherited::DoLayout();
    if (!FLayer)
        return;
    TZPTransaction::BeginUpdate(false);
    rtl::TScopeExit Pop([] { TZPTransaction::EndUpdate(); });
    FLayer->SetPosition(ZPPoint(float(GetWidth()) / 2, float(GetHeight()) / 2));
    FLayer->SetSize(ZPSize(float(GetWidth()), float(GetHeight())));
}

void TZPCustomLayerView::DoPreRender() {
    inherited::DoPreRender();
    if (!FLayer)
        return;
    const auto Context = rtl::MakeOwned<TZPLayerNullContext>();
    Context->BeginRender();
    rtl::TScopeExit End([&] { Context->EndRender(); });
    PreRenderLayer(FLayer.get());
}

// The render helper is set every frame, because the one batch serves every layer view.
void TZPCustomLayerView::DoRender() {
    inherited::DoRender();
    TZPLayerBatch* Batch = LayerBatch();
    if (!FLayer || !Batch || !GetRenderWnd())
        return;
    Batch->SetRender(GetRenderWnd()->GetRender());
    Batch->BeginRender();
    rtl::TScopeExit End([&] { Batch->EndRender(); });
    RenderLayer(Batch, FLayer.get());
}

// DoPreRender runs the whole root tree's pipeline even when only ALayer's subtree is drawn.
void TZPCustomLayerView::RenderToBitmap(vcl::TBitmap* ABitmap, TZPLayer* ALayer) {
    TZPLayerBatch* Batch = LayerBatch();
    if (!FLayer || !Batch)
        return;
    DoPreRender();
    auto Texture = rtl::MakeOwned<TDXRenderTexture>(TZPTextureAttrs{taAntialias, taClampBorder},
                                                    ABitmap->GetWidth(), ABitmap->GetHeight(), pfBGRA);
    TDXRenderHelper* Helper = Texture->GetRender();
    Helper->BeginRender();
    {
        rtl::TScopeExit EndTarget([&] { Helper->EndRender(); });
        Helper->Clear(Null);
        Batch->SetRender(Helper);
        Batch->BeginRender();
        // This guard is declared after EndTarget, so it runs first: the batch flushes and detaches
        // before the target's rendering ends, and both finish before Assign copies the texture.
        rtl::TScopeExit EndBatch([&] {
            Batch->EndRender();
            Batch->SetRender(nullptr);
        });
        RenderLayer(Batch, ALayer ? ALayer : FLayer.get());
    }
    ABitmap->Assign(Texture.get());
}

RTL_DESCRIBE(TZPLayerView, B) {
    PublishLayerViewProperties(B);
}

} // namespace zephra
