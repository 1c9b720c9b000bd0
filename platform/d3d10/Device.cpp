// platform/d3d10/Device.cpp
// Device creation, the tracked pipeline state and draws.
//
// Every binding is recorded in TPipelineState and answered from there by the Get calls; GL sees the
// state only when a draw needs it (dirty bits). Conventions that make GL behave like the imitated
// API, set once per context: glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE) with framebuffer objects
// only, so NDC +y and texture v = 0 are both memory row 0 and nothing is ever flipped.
#include "platform/d3d10/Objects.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace d3d::impl {

// The first call into the layer fixes the main thread, because a function-local static is
// initialised once. From then on, a call from any other thread prints a message and aborts the
// process rather than returning an error.
void AssertMainThread() {
    static const std::thread::id MainThread = std::this_thread::get_id();
    if (std::this_thread::get_id() != MainThread) {
        std::fprintf(stderr, "d3d: the GPU layer was called from a second thread\n");
        std::abort();
    }
}

// These free functions reach the device's reference count and its ID3D10Device base through plain
// calls.
void DeviceAddRef(TDevice* Device) {
    Device->AddRef();
}
void DeviceRelease(TDevice* Device) {
    Device->Release();
}
// An implicit upcast to the ID3D10Device base; no reference is added.
ID3D10Device* DeviceInterface(TDevice* Device) {
    return Device;
}

namespace {

// Used by ApplyRasterizer whenever no rasterizer state is bound: solid fill, back-face culling, no
// bias, and a 1 in the seventh field, DepthClipEnable. With it, an unbound state leaves depth
// clamping off.
const D3D10_RASTERIZER_DESC DefaultRasterizer = {D3D10_FILL_SOLID, D3D10_CULL_BACK, 0, 0, 0, 0, 1, 0, 0, 0};

// Used by ApplyBlend when no blend state is bound. Blending is off on all eight targets, and
// ONE/ZERO with ADD simply replaces. A write mask of 15 sets all four channel bits, so every
// channel is written.
const D3D10_BLEND_DESC DefaultBlend = {0,
                                       {0, 0, 0, 0, 0, 0, 0, 0},
                                       D3D10_BLEND_ONE,
                                       D3D10_BLEND_ZERO,
                                       D3D10_BLEND_OP_ADD,
                                       D3D10_BLEND_ONE,
                                       D3D10_BLEND_ZERO,
                                       D3D10_BLEND_OP_ADD,
                                       {15, 15, 15, 15, 15, 15, 15, 15}};

// Used by ApplyDepthStencil when no depth-stencil state is bound. The depth test is on with LESS
// and writes everything. Stencil is off, with full 0xFF masks, KEEP operations and ALWAYS tests.
const D3D10_DEPTH_STENCIL_DESC DefaultDepthStencil = {
    1,
    D3D10_DEPTH_WRITE_MASK_ALL,
    D3D10_COMPARISON_LESS,
    0,
    0xFF,
    0xFF,
    {D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP, D3D10_COMPARISON_ALWAYS},
    {D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP, D3D10_COMPARISON_ALWAYS}};

// ALWAYS, and any value not listed, maps to GL_ALWAYS, so an unknown comparison passes every
// fragment instead of failing.
GLenum GlComparison(D3D10_COMPARISON_FUNC Func) {
    switch (Func) {
    case D3D10_COMPARISON_NEVER:
        return GL_NEVER;
    case D3D10_COMPARISON_LESS:
        return GL_LESS;
    case D3D10_COMPARISON_EQUAL:
        return GL_EQUAL;
    case D3D10_COMPARISON_LESS_EQUAL:
        return GL_LEQUAL;
    case D3D10_COMPARISON_GREATER:
        return GL_GREATER;
    case D3D10_COMPARISON_NOT_EQUAL:
        return GL_NOTEQUAL;
    case D3D10_COMPARISON_GREATER_EQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// The names cross over: the imitated API's saturating INCR_SAT/DECR_SAT are GL's clamping
// GL_INCR/GL_DECR, and its wrapping INCR/DECR are GL's _WRAP variants. KEEP and unknown values map
// to GL_KEEP.
GLenum GlStencilOp(D3D10_STENCIL_OP Op) {
    switch (Op) {
    case D3D10_STENCIL_OP_ZERO:
        return GL_ZERO;
    case D3D10_STENCIL_OP_REPLACE:
        return GL_REPLACE;
    case D3D10_STENCIL_OP_INCR_SAT:
        return GL_INCR;
    case D3D10_STENCIL_OP_DECR_SAT:
        return GL_DECR;
    case D3D10_STENCIL_OP_INVERT:
        return GL_INVERT;
    case D3D10_STENCIL_OP_INCR:
        return GL_INCR_WRAP;
    case D3D10_STENCIL_OP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

// BLEND_FACTOR maps to GL's constant colour, which ApplyBlend fills from FState.BlendFactor via
// glBlendColor. A value not listed falls out of the switch to GL_ONE.
GLenum GlBlend(D3D10_BLEND Blend) {
    switch (Blend) {
    case D3D10_BLEND_ZERO:
        return GL_ZERO;
    case D3D10_BLEND_ONE:
        return GL_ONE;
    case D3D10_BLEND_SRC_COLOR:
        return GL_SRC_COLOR;
    case D3D10_BLEND_INV_SRC_COLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3D10_BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case D3D10_BLEND_INV_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3D10_BLEND_DEST_ALPHA:
        return GL_DST_ALPHA;
    case D3D10_BLEND_INV_DEST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3D10_BLEND_DEST_COLOR:
        return GL_DST_COLOR;
    case D3D10_BLEND_INV_DEST_COLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3D10_BLEND_SRC_ALPHA_SAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3D10_BLEND_BLEND_FACTOR:
        return GL_CONSTANT_COLOR;
    case D3D10_BLEND_INV_BLEND_FACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ONE;
}

// ADD, and any value not listed, maps to GL_FUNC_ADD.
GLenum GlBlendOp(D3D10_BLEND_OP Op) {
    switch (Op) {
    case D3D10_BLEND_OP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3D10_BLEND_OP_REV_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3D10_BLEND_OP_MIN:
        return GL_MIN;
    case D3D10_BLEND_OP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// TRIANGLELIST and anything unlisted become GL_TRIANGLES. UNDEFINED never reaches here, because
// PrepareDraw refuses to draw with it.
GLenum GlTopology(D3D10_PRIMITIVE_TOPOLOGY Topology) {
    switch (Topology) {
    case D3D10_PRIMITIVE_TOPOLOGY_POINTLIST:
        return GL_POINTS;
    case D3D10_PRIMITIVE_TOPOLOGY_LINELIST:
        return GL_LINES;
    case D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP:
        return GL_LINE_STRIP;
    case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLES;
    }
}

// Binds ppIn's objects to slots StartSlot.. of ASlots; objects of another device bind as null.
// A range past the slots, or a missing array, binds nothing and answers false.
template <class T, size_t N, class I>
bool BindSlots(TDevice* Device, TBinding<T> (&ASlots)[N], UINT StartSlot, UINT Count, I* const* ppIn) {
    // The check is all or nothing. For example, with N = 16, StartSlot 14 and Count 3, the sum 17
    // exceeds 16, so no slot changes and the caller does not mark state dirty. Count 0 with a null
    // array is accepted, binds nothing and answers true.
    if (StartSlot + Count > N || (Count && !ppIn))
        return false;
    for (UINT K = 0; K < Count; ++K)
        ASlots[StartSlot + K] = Own<T>(Device, ppIn[K]);
    return true;
}

// Hands out slots StartSlot.. of ASlots, each with a reference added; slots past the array read null.
template <class T, size_t N, class I>
void CopySlots(const TBinding<T> (&ASlots)[N], UINT StartSlot, UINT Count, I** ppOut) {
    // A null ppOut makes this a no-op. Each entry is nulled before the copy, so with N = 16,
    // StartSlot 15 and Count 2, ppOut[0] gets slot 15 with a new reference and ppOut[1] stays
    // null.
    for (UINT K = 0; K < Count && ppOut; ++K) {
        const UINT Slot = StartSlot + K;
        ppOut[K] = nullptr;
        if (Slot < N)
            ASlots[Slot].CopyTo(&ppOut[K]);
    }
}

} // namespace

// --- lifetime ----------------------------------------------------------------------------------------

TDevice::TDevice(D3D10_DRIVER_TYPE DriverType, D3D10_FEATURE_LEVEL1 Level, UINT Flags,
                 std::unique_ptr<TGLContext> Context)
    : FDriverType(DriverType), FLevel(Level), FFlags(Flags), FContext(std::move(Context)) {
    // The adapter's description uses the context's renderer string, or "Null device" for the null
    // driver. The null driver has no context, so MakeCurrent fails and no GL objects are created
    // for it.
    CountObject(ObjectKind::Device, +1);
    FAdapter.Attach(new TAdapter(DriverType, FContext ? FContext->Renderer() : "Null device"));
    if (MakeCurrent())
        CreateGLObjects();
}

// Teardown order matters. Bindings are released first, then cached programs and the device's own
// GL objects are deleted while the context is current, and only then is the context destroyed. For
// the null driver MakeCurrent fails, and there is nothing on the GL side to delete.
TDevice::~TDevice() {
    // Bound children that nobody else holds die here, while the context still exists.
    FState = TPipelineState();
    if (MakeCurrent()) {
        for (auto& Entry : FPrograms)
            if (Entry.second)
                glDeleteProgram(Entry.second);
        DestroyGLObjects();
    }
    FContext.reset();
    FAdapter.Reset();
    CountObject(ObjectKind::Device, -1);
}

void TDevice::CreateGLObjects() {
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // One vertex array object serves the device's whole life. It is bound here once, and
    // ApplyVertexInput reconfigures it through direct-state-access calls without rebinding.
    glCreateVertexArrays(1, &FVertexArray);
    glBindVertexArray(FVertexArray);
    // The draw framebuffer stays bound to GL_FRAMEBUFFER for every draw. The clear framebuffer is
    // used only by ClearDepthStencilView through named calls, so a clear never disturbs the draw
    // attachments or their dirty tracking.
    glCreateFramebuffers(1, &FDrawFramebuffer);
    glCreateFramebuffers(1, &FClearFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, FDrawFramebuffer);

    // Empty texture slots read this.
    glCreateTextures(GL_TEXTURE_2D, 1, &FTransparentTexture);
    // A 1×1 RGBA8 texture holding zeros, bound by ApplyTextures in place of any empty texture
    // slot.
    glTextureStorage2D(FTransparentTexture, 1, GL_RGBA8, 1, 1);
    const GLubyte Transparent[4] = {0, 0, 0, 0};
    glTextureSubImage2D(FTransparentTexture, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Transparent);

    // Empty sampler slots sample with this.
    glCreateSamplers(1, &FDefaultSampler);
    glSamplerParameteri(FDefaultSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(FDefaultSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum Wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glSamplerParameteri(FDefaultSampler, Wrap, GL_CLAMP_TO_EDGE);

    // Empty constant-buffer slots read zeros.
    glCreateBuffers(1, &FZeroBuffer);
    // Each constant-buffer element is a 16-byte four-component vector. Sizing the zero buffer to
    // the element count times 16 lets an empty slot back a block of the largest allowed size.
    const std::vector<uint8_t> Zeros(D3D10_REQ_CONSTANT_BUFFER_ELEMENT_COUNT * 16, 0);
    glNamedBufferData(FZeroBuffer, GLsizeiptr(Zeros.size()), Zeros.data(), GL_STATIC_DRAW);
}

void TDevice::DestroyGLObjects() {
    // The framebuffer, vertex array and program are detached before their names are deleted,
    // leaving the context with nothing of the device's bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDeleteVertexArrays(1, &FVertexArray);
    glDeleteFramebuffers(1, &FDrawFramebuffer);
    glDeleteFramebuffers(1, &FClearFramebuffer);
    glDeleteTextures(1, &FTransparentTexture);
    glDeleteSamplers(1, &FDefaultSampler);
    glDeleteBuffers(1, &FZeroBuffer);
}

// Every GL-touching path goes through here, so the thread check runs even for the null driver. A
// false answer means there is no context, and the caller skips its GL work.
bool TDevice::MakeCurrent() {
    AssertMainThread();
    if (!FContext)
        return false;
    FContext->MakeCurrent();
    return true;
}

std::string TDevice::Renderer() const {
    return FContext ? FContext->Renderer() : std::string();
}

// The output is cleared before matching, so a failure leaves it null. IID_TDevice hands back the
// concrete object. The convolution interface is offered only where OffersConvolution() agrees, and
// each success adds exactly one reference.
HRESULT TDevice::QueryInterface(REFIID Riid, void** ppObject) {
    if (!ppObject)
        return E_POINTER;
    *ppObject = nullptr;
    if (Riid == IID_TDevice)
        *ppObject = this;
    else if (InterfaceChainHas<ID3D10Device1>(Riid))
        *ppObject = static_cast<ID3D10Device1*>(this);
    else if (InterfaceChainHas<IDXGIDevice>(Riid))
        *ppObject = static_cast<IDXGIDevice*>(this);
    else if (Riid == IID_ID3D10XConvolution && OffersConvolution())
        *ppObject = static_cast<ID3D10XConvolution*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG TDevice::AddRef() {
    return ++FRefs;
}

// The new count is kept in a local before the possible delete, because the member must not be read
// after `delete this`.
ULONG TDevice::Release() {
    const ULONG Refs = --FRefs;
    if (Refs == 0)
        delete this;
    return Refs;
}

// A device's DXGI parent is its adapter; the query, including its failures, is answered by the
// adapter.
HRESULT TDevice::GetParent(REFIID Riid, void** ppParent) {
    return FAdapter->QueryInterface(Riid, ppParent);
}

// The caller receives a new reference to the adapter and must release it.
HRESULT TDevice::GetAdapter(IDXGIAdapter** pAdapter) {
    if (!pAdapter)
        return E_INVALIDARG;
    *pAdapter = FAdapter.Get();
    FAdapter->AddRef();
    return S_OK;
}

// --- binding -----------------------------------------------------------------------------------------

void TDevice::VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppBuffers) {
    AssertMainThread();
    // The dirty bit is set only when BindSlots accepted the range, so a rejected call costs the
    // next draw nothing.
    if (BindSlots(this, FState.VSConstantBuffers, StartSlot, NumBuffers, ppBuffers))
        FDirty |= DirtyConstantBuffers;
}

void TDevice::PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppBuffers) {
    AssertMainThread();
    if (BindSlots(this, FState.PSConstantBuffers, StartSlot, NumBuffers, ppBuffers))
        FDirty |= DirtyConstantBuffers;
}

// Textures are compared, not views, so two different views of one texture still count as the same
// resource.
bool TDevice::IsBoundAsOutput(const TTexture2D* Texture) const {
    for (const auto& Target : FState.RenderTargets)
        if (Target && Target->Texture() == Texture)
            return true;
    return false;
}

// Every pixel-stage slot reading Texture is emptied, releasing that binding. The texture bit is
// raised only when some slot actually changed.
void TDevice::UnbindFromTextureSlots(const TTexture2D* Texture) {
    for (auto& View : FState.PSResources)
        if (View && View->Texture() == Texture) {
            View = nullptr;
            FDirty |= DirtyTextures;
        }
}

void TDevice::PSSetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView* const* ppViews) {
    AssertMainThread();
    // The range is checked by hand, not through BindSlots, because each view must also pass the
    // render-target check below. A range past the slot count ignores the whole call.
    if (StartSlot + NumViews > D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT || (NumViews && !ppViews))
        return;
    for (UINT I = 0; I < NumViews; ++I) {
        TShaderResourceView* View = Own<TShaderResourceView>(this, ppViews[I]);
        // A texture being rendered into cannot be read at the same time: it reads as unbound.
        if (View && IsBoundAsOutput(View->Texture()))
            View = nullptr;
        FState.PSResources[StartSlot + I] = View;
    }
    // The bit is set even when NumViews is 0, which costs only a redundant ApplyTextures.
    FDirty |= DirtyTextures;
}

// Samplers raise the texture bit because ApplyTextures binds each unit's sampler together with its
// texture.
void TDevice::PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState* const* ppSamplers) {
    AssertMainThread();
    if (BindSlots(this, FState.PSSamplers, StartSlot, NumSamplers, ppSamplers))
        FDirty |= DirtyTextures;
}

void TDevice::VSSetShader(ID3D10VertexShader* pVertexShader) {
    AssertMainThread();
    FState.VS = Own<TVertexShader>(this, pVertexShader);
    FDirty |= DirtyProgram;
}

void TDevice::PSSetShader(ID3D10PixelShader* pPixelShader) {
    AssertMainThread();
    FState.PS = Own<TPixelShader>(this, pPixelShader);
    // A new pixel shader can declare different texture slots, which is read by ApplyTextures.
    // Whether any pixel shader is bound also decides the colour write masks in ApplyBlend, hence
    // the three bits.
    FDirty |= DirtyProgram | DirtyTextures | DirtyBlend;
}

void TDevice::IASetInputLayout(ID3D10InputLayout* pInputLayout) {
    AssertMainThread();
    FState.Layout = Own<TInputLayout>(this, pInputLayout);
    FDirty |= DirtyVertexInput;
}

void TDevice::IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppVertexBuffers,
                                 const UINT* pStrides, const UINT* pOffsets) {
    AssertMainThread();
    // When any buffer is bound, strides and offsets are required too. A missing array, or a range
    // past the slot count, ignores the whole call.
    if (StartSlot + NumBuffers > D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT ||
        (NumBuffers && (!ppVertexBuffers || !pStrides || !pOffsets)))
        return;
    for (UINT I = 0; I < NumBuffers; ++I) {
        FState.VertexBuffers[StartSlot + I] = Own<TBuffer>(this, ppVertexBuffers[I]);
        FState.Strides[StartSlot + I] = pStrides[I];
        FState.Offsets[StartSlot + I] = pOffsets[I];
    }
    FDirty |= DirtyVertexInput;
}

void TDevice::IASetIndexBuffer(ID3D10Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) {
    AssertMainThread();
    // A non-null buffer needs a 16- or 32-bit unsigned format, or the call is ignored and the old
    // binding stays. Binding null resets the format to UNKNOWN and the offset to 0, whatever was
    // passed.
    if (pIndexBuffer && Format != DXGI_FORMAT_R16_UINT && Format != DXGI_FORMAT_R32_UINT)
        return;
    FState.IndexBuffer = Own<TBuffer>(this, pIndexBuffer);
    FState.IndexFormat = pIndexBuffer ? Format : DXGI_FORMAT_UNKNOWN;
    FState.IndexOffset = pIndexBuffer ? Offset : 0;
    FDirty |= DirtyVertexInput;
}

void TDevice::IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY Topology) {
    AssertMainThread();
    // Values past TRIANGLESTRIP are ignored and the previous topology stays. No dirty bit is
    // needed, because each draw reads the topology directly through GlTopology.
    if (Topology >= D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED && Topology <= D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP)
        FState.Topology = Topology;
}

void TDevice::OMSetRenderTargets(UINT NumViews, ID3D10RenderTargetView* const* ppRenderTargetViews,
                                 ID3D10DepthStencilView* pDepthStencilView) {
    AssertMainThread();
    if (NumViews > D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT || (NumViews && !ppRenderTargetViews))
        return;
    // All slots are rewritten, so slots at or past NumViews become unbound. Each new target's
    // texture is removed from the texture slots; PSSetShaderResources enforces the same rule from
    // the other side.
    for (UINT I = 0; I < D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT; ++I) {
        TRenderTargetView* View =
            I < NumViews ? Own<TRenderTargetView>(this, ppRenderTargetViews[I]) : nullptr;
        FState.RenderTargets[I] = View;
        if (View)
            UnbindFromTextureSlots(View->Texture());
    }
    FState.DepthStencil = Own<TDepthStencilView>(this, pDepthStencilView);
    FDirty |= DirtyFramebuffer;
}

void TDevice::OMSetBlendState(ID3D10BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) {
    AssertMainThread();
    FState.Blend = Own<TBlendState>(this, pBlendState);
    // A null BlendFactor array stands for (1, 1, 1, 1).
    for (int I = 0; I < 4; ++I)
        FState.BlendFactor[I] = BlendFactor ? BlendFactor[I] : 1.0f;
    FState.SampleMask = SampleMask;
    FDirty |= DirtyBlend;
}

void TDevice::OMSetDepthStencilState(ID3D10DepthStencilState* pDepthStencilState, UINT StencilRef) {
    AssertMainThread();
    FState.DepthStencilState = Own<TDepthStencilState>(this, pDepthStencilState);
    FState.StencilRef = StencilRef;
    FDirty |= DirtyDepthStencil;
}

void TDevice::RSSetState(ID3D10RasterizerState* pRasterizerState) {
    AssertMainThread();
    FState.Rasterizer = Own<TRasterizerState>(this, pRasterizerState);
    FDirty |= DirtyRasterizer;
}

void TDevice::RSSetViewports(UINT NumViewports, const D3D10_VIEWPORT* pViewports) {
    AssertMainThread();
    // NumViewports 0 with a null array is accepted. It leaves no viewport, and PrepareDraw then
    // refuses every draw until viewports are set again.
    if (NumViewports > D3D10_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE ||
        (NumViewports && !pViewports))
        return;
    std::copy(pViewports, pViewports + NumViewports, FState.Viewports);
    FState.NumViewports = NumViewports;
    FDirty |= DirtyViewports;
}

void TDevice::RSSetScissorRects(UINT NumRects, const D3D10_RECT* pRects) {
    AssertMainThread();
    if (NumRects > D3D10_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE || (NumRects && !pRects))
        return;
    std::copy(pRects, pRects + NumRects, FState.Scissors);
    FState.NumScissors = NumRects;
    // Scissor rectangles raise the rasterizer bit because ApplyRasterizer is what programs them.
    FDirty |= DirtyRasterizer;
}

// Replacing the state releases every binding. DirtyAll makes the next draw re-apply everything, so
// the default states reach GL too.
void TDevice::ClearState() {
    AssertMainThread();
    FState = TPipelineState();
    FDirty = DirtyAll;
}

// Without a context, as with the null driver, this does nothing.
void TDevice::Flush() {
    if (MakeCurrent())
        glFlush();
}

// --- Get twins ---------------------------------------------------------------------------------------

void TDevice::VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppBuffers) {
    CopySlots(FState.VSConstantBuffers, StartSlot, NumBuffers, ppBuffers);
}

void TDevice::PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppBuffers) {
    CopySlots(FState.PSConstantBuffers, StartSlot, NumBuffers, ppBuffers);
}

void TDevice::PSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView** ppViews) {
    CopySlots(FState.PSResources, StartSlot, NumViews, ppViews);
}

void TDevice::PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState** ppSamplers) {
    CopySlots(FState.PSSamplers, StartSlot, NumSamplers, ppSamplers);
}

void TDevice::VSGetShader(ID3D10VertexShader** ppVertexShader) {
    FState.VS.CopyTo(ppVertexShader);
}
void TDevice::PSGetShader(ID3D10PixelShader** ppPixelShader) {
    FState.PS.CopyTo(ppPixelShader);
}
void TDevice::IAGetInputLayout(ID3D10InputLayout** ppInputLayout) {
    FState.Layout.CopyTo(ppInputLayout);
}

void TDevice::IAGetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppVertexBuffers,
                                 UINT* pStrides, UINT* pOffsets) {
    // Each output array is optional on its own. Slots past the vertex-buffer count answer a null
    // buffer with stride and offset 0.
    for (UINT I = 0; I < NumBuffers; ++I) {
        const UINT Slot = StartSlot + I;
        const bool Valid = Slot < D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT;
        if (ppVertexBuffers) {
            ppVertexBuffers[I] = nullptr;
            if (Valid)
                FState.VertexBuffers[Slot].CopyTo(&ppVertexBuffers[I]);
        }
        if (pStrides)
            pStrides[I] = Valid ? FState.Strides[Slot] : 0;
        if (pOffsets)
            pOffsets[I] = Valid ? FState.Offsets[Slot] : 0;
    }
}

void TDevice::IAGetIndexBuffer(ID3D10Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset) {
    FState.IndexBuffer.CopyTo(pIndexBuffer);
    if (Format)
        *Format = FState.IndexFormat;
    if (Offset)
        *Offset = FState.IndexOffset;
}

void TDevice::IAGetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY* pTopology) {
    if (pTopology)
        *pTopology = FState.Topology;
}

void TDevice::OMGetRenderTargets(UINT NumViews, ID3D10RenderTargetView** ppRenderTargetViews,
                                 ID3D10DepthStencilView** ppDepthStencilView) {
    // Render targets are always reported from slot 0; there is no start slot to honour.
    CopySlots(FState.RenderTargets, 0, NumViews, ppRenderTargetViews);
    FState.DepthStencil.CopyTo(ppDepthStencilView);
}

void TDevice::OMGetBlendState(ID3D10BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask) {
    FState.Blend.CopyTo(ppBlendState);
    if (BlendFactor)
        std::copy(FState.BlendFactor, FState.BlendFactor + 4, BlendFactor);
    if (pSampleMask)
        *pSampleMask = FState.SampleMask;
}

void TDevice::OMGetDepthStencilState(ID3D10DepthStencilState** ppDepthStencilState, UINT* pStencilRef) {
    FState.DepthStencilState.CopyTo(ppDepthStencilState);
    if (pStencilRef)
        *pStencilRef = FState.StencilRef;
}

void TDevice::RSGetState(ID3D10RasterizerState** ppRasterizerState) {
    FState.Rasterizer.CopyTo(ppRasterizerState);
}

void TDevice::RSGetViewports(UINT* NumViewports, D3D10_VIEWPORT* pViewports) {
    // With an array, exactly *NumViewports entries are written and the count itself is left
    // unchanged. For example, 1 bound and 4 asked gives 1 copy and 3 zeroed entries. With a null
    // array, the count receives the number bound.
    if (!NumViewports)
        return;
    if (pViewports) {
        const UINT N = std::min(*NumViewports, FState.NumViewports);
        std::copy(FState.Viewports, FState.Viewports + N, pViewports);
        std::fill(pViewports + N, pViewports + *NumViewports, D3D10_VIEWPORT{});
    } else {
        *NumViewports = FState.NumViewports;
    }
}

void TDevice::RSGetScissorRects(UINT* NumRects, D3D10_RECT* pRects) {
    if (!NumRects)
        return;
    if (pRects) {
        const UINT N = std::min(*NumRects, FState.NumScissors);
        std::copy(FState.Scissors, FState.Scissors + N, pRects);
        std::fill(pRects + N, pRects + *NumRects, D3D10_RECT{});
    } else {
        *NumRects = FState.NumScissors;
    }
}

// --- clears ------------------------------------------------------------------------------------------

void TDevice::ClearRenderTargetView(ID3D10RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) {
    AssertMainThread();
    auto* View = Own<TRenderTargetView>(this, pRenderTargetView);
    // Nothing happens for a null view, a view Own rejects, a null colour, or a device without a
    // context.
    if (!View || !ColorRGBA || !MakeCurrent())
        return;
    // Clearing the texture itself ignores write masks, scissor and viewport by construction.
    glClearTexImage(View->Texture()->GlTexture(), 0, GL_RGBA, GL_FLOAT, ColorRGBA);
}

void TDevice::ClearDepthStencilView(ID3D10DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                                    UINT8 Stencil) {
    AssertMainThread();
    auto* View = Own<TDepthStencilView>(this, pDepthStencilView);
    const bool ClearDepth = ClearFlags & D3D10_CLEAR_DEPTH;
    const bool ClearStencil = ClearFlags & D3D10_CLEAR_STENCIL;
    if (!View || !(ClearDepth || ClearStencil) || !MakeCurrent())
        return;
    // Depth is clamped into 0..1 before clearing, so a request of 1.5 clears to 1.0.
    const GLfloat D = std::clamp(Depth, 0.0f, 1.0f);
    const GLint S = Stencil;
    // The texture is attached only for the duration of this clear and detached again at the end,
    // so the clear framebuffer never holds a texture between calls.
    glNamedFramebufferTexture(FClearFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, View->Texture()->GlTexture(),
                              0);
    // Framebuffer clears honour these, the imitated clear does not; the next draw restores them.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
    // The flags choose among the combined depth-stencil clear, a depth-only clear and a
    // stencil-only clear; the other plane keeps its contents.
    if (ClearDepth && ClearStencil)
        glClearNamedFramebufferfi(FClearFramebuffer, GL_DEPTH_STENCIL, 0, D, S);
    else if (ClearDepth)
        glClearNamedFramebufferfv(FClearFramebuffer, GL_DEPTH, 0, &D);
    else
        glClearNamedFramebufferiv(FClearFramebuffer, GL_STENCIL, 0, &S);
    glNamedFramebufferTexture(FClearFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    // The scissor test, depth mask and stencil mask changed above belong to the rasterizer and
    // depth-stencil applies, so those bits make the next draw restore them.
    FDirty |= DirtyRasterizer | DirtyDepthStencil;
}

// --- draws -------------------------------------------------------------------------------------------

void TDevice::ApplyFramebuffer() {
    GLenum DrawBuffers[D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT];
    bool Any = false;
    for (UINT I = 0; I < D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT; ++I) {
        const auto& View = FState.RenderTargets[I];
        glNamedFramebufferTexture(FDrawFramebuffer, GL_COLOR_ATTACHMENT0 + I,
                                  View ? View->Texture()->GlTexture() : 0, 0);
        DrawBuffers[I] = View ? GL_COLOR_ATTACHMENT0 + I : GL_NONE;
        Any = Any || View;
    }
    glNamedFramebufferDrawBuffers(FDrawFramebuffer, D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT, DrawBuffers);
    const auto& Depth = FState.DepthStencil;
    glNamedFramebufferTexture(FDrawFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT,
                              Depth ? Depth->Texture()->GlTexture() : 0, 0);
    Any = Any || Depth;
    FFramebufferComplete = Any && glCheckNamedFramebufferStatus(FDrawFramebuffer, GL_DRAW_FRAMEBUFFER) ==
                                      GL_FRAMEBUFFER_COMPLETE;
}

void TDevice::ApplyVertexInput() {
    // Enabled is indexed by attribute location, so every location the layout uses is expected to
    // stay below the vertex slot count.
    bool Enabled[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    if (TInputLayout* Layout = FState.Layout.Get()) {
        for (const TVertexAttribute& A : Layout->Attributes()) {
            const TBuffer* Buffer = FState.VertexBuffers[A.Slot].Get();
            // An attribute without a buffer reads GL's constant default instead of invalid memory.
            if (!Buffer || !Buffer->GlBuffer())
                continue;
            // R32_UINT feeds an integer attribute, and R8G8B8A8_UNORM four normalised bytes. The
            // float formats give 1 to 3 components, and any other format is read as four floats;
            // for example, R32G32_FLOAT gives 2.
            switch (A.Format) {
            case DXGI_FORMAT_R32_UINT:
                glVertexArrayAttribIFormat(FVertexArray, A.Location, 1, GL_UNSIGNED_INT, A.Offset);
                break;
            case DXGI_FORMAT_R8G8B8A8_UNORM:
                glVertexArrayAttribFormat(FVertexArray, A.Location, 4, GL_UNSIGNED_BYTE, GL_TRUE, A.Offset);
                break;
            default: {
                const GLint Components = A.Format == DXGI_FORMAT_R32_FLOAT         ? 1
                                         : A.Format == DXGI_FORMAT_R32G32_FLOAT    ? 2
                                         : A.Format == DXGI_FORMAT_R32G32B32_FLOAT ? 3
                                                                                   : 4;
                glVertexArrayAttribFormat(FVertexArray, A.Location, Components, GL_FLOAT, GL_FALSE, A.Offset);
            }
            }
            glVertexArrayAttribBinding(FVertexArray, A.Location, A.Slot);
            glEnableVertexArrayAttrib(FVertexArray, A.Location);
            Enabled[A.Location] = true;
        }
    }
    // Locations this layout did not enable are switched off, so attributes of an earlier layout do
    // not linger on the shared vertex array.
    for (UINT Location = 0; Location < D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++Location)
        if (!Enabled[Location])
            glDisableVertexArrayAttrib(FVertexArray, Location);
    // Every slot is rebound with its recorded offset and stride, including empty slots, which get
    // buffer 0.
    for (UINT Slot = 0; Slot < D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++Slot) {
        const TBuffer* Buffer = FState.VertexBuffers[Slot].Get();
        glVertexArrayVertexBuffer(FVertexArray, Slot, Buffer ? Buffer->GlBuffer() : 0,
                                  GLintptr(FState.Offsets[Slot]), GLsizei(FState.Strides[Slot]));
    }
    const TBuffer* Index = FState.IndexBuffer.Get();
    // Only the buffer is attached here; the index offset is applied per draw in DrawIndexed.
    glVertexArrayElementBuffer(FVertexArray, Index ? Index->GlBuffer() : 0);
}

// Only the texture units the bound pixel shader declares are touched, and unit numbers equal
// texture slot numbers. Without a pixel shader nothing is bound, and the texture bit is still
// cleared by PrepareDraw.
void TDevice::ApplyTextures() {
    const TPixelShader* PS = FState.PS.Get();
    if (!PS)
        return;
    // Each texture unit gets the sampler of the slot the shader pairs it with, so one sampler may
    // serve several units.
    for (const auto& Texture : PS->Info().Textures) {
        const auto& View = FState.PSResources[Texture.TextureSlot];
        const auto& Sampler = FState.PSSamplers[Texture.SamplerSlot];
        glBindTextureUnit(Texture.TextureSlot, View ? View->Texture()->GlTexture() : FTransparentTexture);
        glBindSampler(Texture.TextureSlot, Sampler ? Sampler->GlSampler() : FDefaultSampler);
    }
}

// Each slot binds twice: the vertex stage at the slot number, the pixel stage at the pixel base
// plus the slot. An empty slot reads the zero buffer, and whole buffers are bound from offset 0.
void TDevice::ApplyConstantBuffers() {
    for (UINT Slot = 0; Slot < D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT; ++Slot) {
        const TBuffer* VSBuffer = FState.VSConstantBuffers[Slot].Get();
        const TBuffer* PSBuffer = FState.PSConstantBuffers[Slot].Get();
        glBindBufferBase(GL_UNIFORM_BUFFER, Slot, VSBuffer ? VSBuffer->GlBuffer() : FZeroBuffer);
        glBindBufferBase(GL_UNIFORM_BUFFER, D3D10_PIXEL_SHADER_CONSTANT_BUFFER_BINDING_BASE + Slot,
                         PSBuffer ? PSBuffer->GlBuffer() : FZeroBuffer);
    }
}

void TDevice::ApplyRasterizer() {
    const D3D10_RASTERIZER_DESC& R = FState.Rasterizer ? FState.Rasterizer->Desc() : DefaultRasterizer;
    glPolygonMode(GL_FRONT_AND_BACK, R.FillMode == D3D10_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    if (R.CullMode == D3D10_CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(R.CullMode == D3D10_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // With the upper-left origin GL's winding is judged on the same picture as the imitated API's.
    glFrontFace(R.FrontCounterClockwise ? GL_CCW : GL_CW);
    // Turning depth clipping off is rendered as GL depth clamping.
    if (R.DepthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    // GL's polygon offset takes the slope factor first and the constant units second, so
    // SlopeScaledDepthBias becomes the factor and DepthBias the units.
    if (R.DepthBias || R.SlopeScaledDepthBias != 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(R.SlopeScaledDepthBias, GLfloat(R.DepthBias));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_POLYGON_OFFSET_LINE);
    }
    // Every viewport index receives a rectangle. Indices past NumScissors get an empty one, and
    // inverted edges clamp to zero width: with left 10 and right 4, the width is max(0, -6) = 0,
    // so nothing there is drawn.
    if (R.ScissorEnable) {
        glEnable(GL_SCISSOR_TEST);
        for (UINT I = 0; I < D3D10_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE; ++I) {
            const D3D10_RECT S = I < FState.NumScissors ? FState.Scissors[I] : D3D10_RECT{};
            glScissorIndexed(I, S.left, S.top, std::max(0, S.right - S.left), std::max(0, S.bottom - S.top));
        }
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void TDevice::ApplyBlend() {
    const D3D10_BLEND_DESC& B = FState.Blend ? FState.Blend->Desc() : DefaultBlend;
    // Enable and write mask are per target, while the one blend function and equation of the
    // description are repeated on every target.
    for (GLuint I = 0; I < D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT; ++I) {
        if (B.BlendEnable[I])
            glEnablei(GL_BLEND, I);
        else
            glDisablei(GL_BLEND, I);
        glBlendFuncSeparatei(I, GlBlend(B.SrcBlend), GlBlend(B.DestBlend), GlBlend(B.SrcBlendAlpha),
                             GlBlend(B.DestBlendAlpha));
        glBlendEquationSeparatei(I, GlBlendOp(B.BlendOp), GlBlendOp(B.BlendOpAlpha));
        // Without a pixel shader nothing is written to colour targets.
        const UINT8 Mask = FState.PS ? B.RenderTargetWriteMask[I] : 0;
        // Mask bits 0 to 3 are red, green, blue and alpha. For example, 15 writes all four
        // channels and 9 writes red and alpha.
        glColorMaski(I, Mask & 1, (Mask >> 1) & 1, (Mask >> 2) & 1, (Mask >> 3) & 1);
    }
    if (B.AlphaToCoverageEnable)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glBlendColor(FState.BlendFactor[0], FState.BlendFactor[1], FState.BlendFactor[2], FState.BlendFactor[3]);
}

void TDevice::ApplyDepthStencil() {
    const D3D10_DEPTH_STENCIL_DESC& D =
        FState.DepthStencilState ? FState.DepthStencilState->Desc() : DefaultDepthStencil;
    if (D.DepthEnable)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthFunc(GlComparison(D.DepthFunc));
    glDepthMask(D.DepthWriteMask == D3D10_DEPTH_WRITE_MASK_ALL ? GL_TRUE : GL_FALSE);
    if (D.StencilEnable)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    // Only the low eight bits of the reference reach GL, so 0x1FF acts as 0xFF. Both faces share
    // the one read mask and the one reference.
    const GLint Ref = GLint(FState.StencilRef & 0xFF);
    glStencilFuncSeparate(GL_FRONT, GlComparison(D.FrontFace.StencilFunc), Ref, D.StencilReadMask);
    glStencilFuncSeparate(GL_BACK, GlComparison(D.BackFace.StencilFunc), Ref, D.StencilReadMask);
    glStencilOpSeparate(GL_FRONT, GlStencilOp(D.FrontFace.StencilFailOp),
                        GlStencilOp(D.FrontFace.StencilDepthFailOp), GlStencilOp(D.FrontFace.StencilPassOp));
    glStencilOpSeparate(GL_BACK, GlStencilOp(D.BackFace.StencilFailOp),
                        GlStencilOp(D.BackFace.StencilDepthFailOp), GlStencilOp(D.BackFace.StencilPassOp));
    glStencilMaskSeparate(GL_FRONT_AND_BACK, D.StencilWriteMask);
}

// Only indices below NumViewports are programmed; higher GL viewport indices keep whatever they
// last held.
void TDevice::ApplyViewports() {
    for (UINT I = 0; I < FState.NumViewports; ++I) {
        const D3D10_VIEWPORT& V = FState.Viewports[I];
        glViewportIndexedf(I, GLfloat(V.TopLeftX), GLfloat(V.TopLeftY), GLfloat(V.Width), GLfloat(V.Height));
        glDepthRangeIndexed(I, V.MinDepth, V.MaxDepth);
    }
}

// A draw is refused without a context (the null driver), without a vertex shader, without a
// viewport, or with an undefined topology. Refusing before the applies leaves their dirty bits
// set, so they take effect on the next draw that goes through.
bool TDevice::PrepareDraw() {
    if (!MakeCurrent() || !FState.VS || FState.NumViewports == 0 ||
        FState.Topology == D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED)
        return false;
    // The framebuffer is applied before anything else because its completeness decides whether any
    // other work is worth doing. Its bit is cleared even when incomplete, so draws stay refused
    // until targets change.
    if (FDirty & DirtyFramebuffer) {
        ApplyFramebuffer();
        FDirty &= ~DirtyFramebuffer;
    }
    if (!FFramebufferComplete)
        return false;
    if (FDirty & DirtyProgram) {
        // ProgramFor answers the linked program for this shader pair, with 0 meaning none. The bit
        // is cleared even then, so draws stay refused until either shader changes.
        FProgram = ProgramFor(FState.VS.Get(), FState.PS.Get());
        glUseProgram(FProgram);
        FDirty &= ~DirtyProgram;
    }
    if (!FProgram)
        return false;
    const std::pair<uint32_t, void (TDevice::*)()> Steps[] = {
        {DirtyVertexInput, &TDevice::ApplyVertexInput},
        {DirtyTextures, &TDevice::ApplyTextures},
        {DirtyConstantBuffers, &TDevice::ApplyConstantBuffers},
        {DirtyRasterizer, &TDevice::ApplyRasterizer},
        {DirtyBlend, &TDevice::ApplyBlend},
        {DirtyDepthStencil, &TDevice::ApplyDepthStencil},
        {DirtyViewports, &TDevice::ApplyViewports},
    };
    // The remaining applies run in table order, and each runs only when its bit is set. Its bit is
    // cleared right after it, so state unchanged since the last draw costs no GL calls.
    for (const auto& [Bit, Apply] : Steps)
        if (FDirty & Bit) {
            (this->*Apply)();
            FDirty &= ~Bit;
        }
    return true;
}

void TDevice::DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) {
    AssertMainThread();
    if (!IndexCount || !FState.IndexBuffer || !PrepareDraw())
        return;
    // Index width follows the recorded format, which IASetIndexBuffer limits to 16 or 32 bits.
    const bool Wide = FState.IndexFormat == DXGI_FORMAT_R32_UINT;
    // The byte offset into the bound element buffer is the binding offset plus the start index
    // times the index size. For example, R16 with offset 64 and start 10 gives 64 + 10 × 2 = 84
    // bytes.
    const uintptr_t Offset = FState.IndexOffset + uintptr_t(StartIndexLocation) * (Wide ? 4 : 2);
    glDrawElementsBaseVertex(GlTopology(FState.Topology), GLsizei(IndexCount),
                             Wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(Offset), BaseVertexLocation);
}

void TDevice::Draw(UINT VertexCount, UINT StartVertexLocation) {
    AssertMainThread();
    // A zero vertex count returns before PrepareDraw, so no dirty state is applied for it.
    if (!VertexCount || !PrepareDraw())
        return;
    glDrawArrays(GlTopology(FState.Topology), GLint(StartVertexLocation), GLsizei(VertexCount));
}

} // namespace d3d::impl

// --- creation ----------------------------------------------------------------------------------------

namespace d3d {

namespace {

// Argument errors answer E_INVALIDARG before the driver type is looked at. An unknown or
// unavailable driver, or an unavailable level, answers DXGI_ERROR_UNSUPPORTED. Known flags are
// accepted and stored on the device, while any unknown bit is rejected. The output is left null on
// every failure.
HRESULT CreateDevice(IDXGIAdapter* pAdapter, D3D10_DRIVER_TYPE DriverType, HMODULE Software, UINT Flags,
                     D3D10_FEATURE_LEVEL1 Level, UINT SDKVersion, ID3D10Device1** ppDevice) {
    if (!ppDevice)
        return E_INVALIDARG;
    *ppDevice = nullptr;
    const UINT KnownFlags = D3D10_CREATE_DEVICE_SINGLETHREADED | D3D10_CREATE_DEVICE_DEBUG |
                            D3D10_CREATE_DEVICE_SWITCH_TO_REF |
                            D3D10_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS |
                            D3D10_CREATE_DEVICE_ALLOW_NULL_FROM_MAP | D3D10_CREATE_DEVICE_BGRA_SUPPORT;
    if (pAdapter || Software || SDKVersion != D3D10_1_SDK_VERSION || (Flags & ~KnownFlags))
        return E_INVALIDARG;
    if (Level != D3D10_FEATURE_LEVEL_10_0 && Level != D3D10_FEATURE_LEVEL_10_1)
        return E_INVALIDARG;
    if (DriverType != D3D10_DRIVER_TYPE_HARDWARE && DriverType != D3D10_DRIVER_TYPE_WARP &&
        DriverType != D3D10_DRIVER_TYPE_NULL)
        return DXGI_ERROR_UNSUPPORTED;
    if (!impl::DriverAvailable(DriverType) || !impl::FeatureLevelAvailable(Level))
        return DXGI_ERROR_UNSUPPORTED;
    std::unique_ptr<impl::TGLContext> Context;
    // The null driver gets no GL context, and every context-dependent path in the device skips its
    // work. A failed context creation returns its own HRESULT unchanged.
    if (DriverType != D3D10_DRIVER_TYPE_NULL) {
        const HRESULT Hr = impl::TGLContext::Create(DriverType, Context);
        if (FAILED(Hr))
            return Hr;
    }
    *ppDevice = new impl::TDevice(DriverType, Level, Flags, std::move(Context));
    return S_OK;
}

} // namespace

HRESULT D3D10CreateDevice1(IDXGIAdapter* pAdapter, D3D10_DRIVER_TYPE DriverType, HMODULE Software, UINT Flags,
                           D3D10_FEATURE_LEVEL1 HardwareLevel, UINT SDKVersion, ID3D10Device1** ppDevice) {
    // The thread check runs before anything else, so the creating thread can become the layer's
    // main thread. Every attempt is recorded with its result, failed ones too.
    impl::AssertMainThread();
    const HRESULT Hr =
        CreateDevice(pAdapter, DriverType, Software, Flags, HardwareLevel, SDKVersion, ppDevice);
    impl::RecordDeviceAttempt(DriverType, HardwareLevel, Hr);
    return Hr;
}

} // namespace d3d
