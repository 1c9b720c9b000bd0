// zephra/ZPLayerView.h
// Shows a layer tree: every layer's output texture drawn as one 3D-transformed quad, many quads and
// up to 16 textures per draw call through one process-wide batch. Main thread only.
#pragma once
#include "zephra/ZPDXView.h"
#include "zephra/ZPLayer.h"

#include <array>
#include <cstdint>

namespace zephra {

// The batch's vertex: 32 bytes.
struct TZPLayerVertex {
    TZPVector3D Pos;
    TZPPoint UV;
    uint32_t TexUnit = 0;
    float Opacity = 1;
};
static_assert(sizeof(TZPLayerVertex) == 32);

inline constexpr d3d::D3D10_INPUT_ELEMENT_DESC ZPLayerVertexLayout[] = {
    {"POSITION", 0, d3d::DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, d3d::D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, d3d::DXGI_FORMAT_R32G32_FLOAT, 0, 16, d3d::D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"TEXUNIT", 0, d3d::DXGI_FORMAT_R32_UINT, 0, 24, d3d::D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"OPACITY", 0, d3d::DXGI_FORMAT_R32_FLOAT, 0, 28, d3d::D3D10_INPUT_PER_VERTEX_DATA, 0},
};

// Collects layer quads and draws them with as few calls as the vertex buffer and the 16 texture
// slots allow. Between BeginRender and EndRender it belongs to one render helper.
class TZPLayerBatch : public rtl::TObject {
    RTL_CLASS(TZPLayerBatch, rtl::TObject)
public:
    static constexpr int MaxVertices = 4000;
    static constexpr int MaxIndices = 6000;
    static constexpr int MaxTextures = 16;

    TZPLayerBatch();
    ~TZPLayerBatch() override;

    void SetRender(TDXRenderHelper* ARender) { FRender = ARender; }
    TDXRenderHelper* GetRender() const { return FRender; }
    void BeginRender();
    // Nothing for an invisible layer or a nil texture. Flushes first when the quad or a new
    // texture would not fit.
    void AddLayer(TZPLayer* ALayer, TZPTexture* ATexture, const TZPRect& AExtent);
    // Draws what is pending, a draw call per texture slot, and releases the slots it used.
    void RenderBuffer();
    void EndRender();
    // P of the layer's own space to clip space of the render helper's target.
    TZPVector3D Transform(TZPLayer* ALayer, const TZPPoint& P) const;
    // Flushes of pending quads since BeginRender.
    int GetFlushBufferCount() const { return FFlushBufferCount; }

private:
    std::array<TZPLayerVertex, MaxVertices> FVertices{};
    std::array<uint16_t, MaxIndices> FIndices{};
    std::array<TZPTexture*, MaxTextures> FSlots{};
    std::array<int, MaxTextures> FSlotFirstIndex{}; // where each slot's quads start in FIndices
    rtl::Owned<TDXShader> FShader;
    TZPTexture* FCurrentTexture = nullptr;
    int FCurrentTextureIndex = -1;
    int FCurrentVertex = 0;
    int FCurrentIndex = 0;
    TDXRenderHelper* FRender = nullptr;
    int FFlushBufferCount = 0;
};

// The shared batch; null while no layer view lives, and after the unit's shut-down.
TZPLayerBatch* LayerBatch();
// A layer view's claim on the shared batch: the first makes it, the last frees it. Once the unit
// has shut down (and freed it), releasing only counts down.
void AcquireLayerBatch();
void ReleaseLayerBatch();
// Flushes of the batch's last frame; -1 when there is no batch.
int LayerBatchFlushCount();

// The context of the pre-render pass: filters render into their own textures, nothing else.
class TZPLayerNullContext : public TZPContext {
    RTL_CLASS(TZPLayerNullContext, TZPContext)
public:
    TZPLayerNullContext() : TZPContext(nullptr) {}
};

// Runs every layer's pipeline, depth first, parents before children.
void PreRenderLayer(TZPLayer* ALayer);
// Adds the layer's quad, then its children's subtrees in list order.
void RenderLayer(TZPLayerBatch* ABatch, TZPLayer* ALayer);

// A Direct3D view showing the layer tree under its root layer, repainted whenever a layer changes.
class TZPCustomLayerView : public TZPCustomDXView {
    RTL_CLASS(TZPCustomLayerView, TZPCustomDXView)
public:
    explicit TZPCustomLayerView(rtl::TComponent* AOwner);
    ~TZPCustomLayerView() override;

    // The root: centred, covering the client area. Owned.
    TZPLayer* GetLayer() const { return FLayer.get(); }
    // Flushes of the batch's last frame; -1 when there is no batch.
    static int FlushBufferCount() { return LayerBatchFlushCount(); }
    // ALayer's subtree (the root's when nil) drawn onto a transparent bitmap of the bitmap's size.
    void RenderToBitmap(vcl::TBitmap* ABitmap, TZPLayer* ALayer = nullptr);

protected:
    void DoLayout() override;
    void DoPreRender() override;
    void DoRender() override;

private:
    void DoUpdate(rtl::TObject* Sender);

    rtl::Owned<TZPLayer> FLayer;
};

// What a palette layer view publishes of the view besides the platform's usual control members.
template <class T> void PublishLayerViewProperties(rtl::TClassBuilder<T>& B) {
    B.Publish("FillColor").Publish("Transparent");
}

class TZPLayerView : public TZPCustomLayerView {
    RTL_CLASS(TZPLayerView, TZPCustomLayerView)
public:
    explicit TZPLayerView(rtl::TComponent* AOwner) : TZPCustomLayerView(AOwner) {}
};

} // namespace zephra
