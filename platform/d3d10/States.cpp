// platform/d3d10/States.cpp
// Sampler, rasteriser, blend and depth-stencil states. Samplers become GL sampler objects; the other
// states are kept as descriptors and applied at draw time.
#include "platform/d3d10/Objects.h"

#include <epoxy/gl.h>

#include <cmath>

namespace d3d::impl {

namespace {

// Accepts only the nine filter codes listed; any other combination of the bits, such as 0x02 or
// 0x15 with extra bits set, falls through to false, and CreateSamplerState then returns
// E_INVALIDARG.
bool ValidFilter(D3D10_FILTER Filter) {
    switch (Filter) {
    case D3D10_FILTER_MIN_MAG_MIP_POINT:
    case D3D10_FILTER_MIN_MAG_POINT_MIP_LINEAR:
    case D3D10_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT:
    case D3D10_FILTER_MIN_POINT_MAG_MIP_LINEAR:
    case D3D10_FILTER_MIN_LINEAR_MAG_MIP_POINT:
    case D3D10_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR:
    case D3D10_FILTER_MIN_MAG_LINEAR_MIP_POINT:
    case D3D10_FILTER_MIN_MAG_MIP_LINEAR:
    case D3D10_FILTER_ANISOTROPIC:
        return true;
    }
    return false;
}

// Relies on the address modes being numbered 1 to 5 without gaps, so CLAMP (3) passes while 0 or 6
// fail.
bool ValidAddress(D3D10_TEXTURE_ADDRESS_MODE Mode) {
    return Mode >= D3D10_TEXTURE_ADDRESS_WRAP && Mode <= D3D10_TEXTURE_ADDRESS_MIRROR_ONCE;
}

bool ValidComparison(D3D10_COMPARISON_FUNC Func) {
    return Func >= D3D10_COMPARISON_NEVER && Func <= D3D10_COMPARISON_ALWAYS;
}

// Blend factors 1 to 11 are contiguous, but 12 and 13 are unused and lie outside both tests, so
// they fail while 14 and 15 are accepted by name.
bool ValidBlend(D3D10_BLEND Blend) {
    return (Blend >= D3D10_BLEND_ZERO && Blend <= D3D10_BLEND_SRC_ALPHA_SAT) ||
           Blend == D3D10_BLEND_BLEND_FACTOR || Blend == D3D10_BLEND_INV_BLEND_FACTOR;
}

bool ValidBlendOp(D3D10_BLEND_OP Op) {
    return Op >= D3D10_BLEND_OP_ADD && Op <= D3D10_BLEND_OP_MAX;
}

// Called once for each face. It checks the three stencil operations against the gapless range
// KEEP..DECR (1 to 8) and checks the face's comparison function.
bool ValidStencilOps(const D3D10_DEPTH_STENCILOP_DESC& Ops) {
    auto Valid = [](D3D10_STENCIL_OP Op) {
        return Op >= D3D10_STENCIL_OP_KEEP && Op <= D3D10_STENCIL_OP_DECR;
    };
    return Valid(Ops.StencilFailOp) && Valid(Ops.StencilDepthFailOp) && Valid(Ops.StencilPassOp) &&
           ValidComparison(Ops.StencilFunc);
}

// CLAMP has no case of its own and reaches GL_CLAMP_TO_EDGE through default. Modes arrive here
// only after ValidAddress has passed, so default sees no value outside 1 to 5.
GLint GlAddress(D3D10_TEXTURE_ADDRESS_MODE Mode) {
    switch (Mode) {
    case D3D10_TEXTURE_ADDRESS_WRAP:
        return GL_REPEAT;
    case D3D10_TEXTURE_ADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3D10_TEXTURE_ADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3D10_TEXTURE_ADDRESS_MIRROR_ONCE:
        return GL_MIRROR_CLAMP_TO_EDGE;
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

// Shared tail of the three descriptor-only creators. Validity is tested before InjectedFailure, so
// an invalid descriptor neither bumps the call count nor consumes a pending FailNth countdown. On
// either failure *ppOut keeps the null the caller already stored.
template <class TState, class TDesc>
HRESULT NewState(TDevice* Device, ObjectKind Kind, FailPoint Point, const TDesc& Desc, bool Valid,
                 TState** ppOut) {
    if (!Valid)
        return E_INVALIDARG;
    HRESULT Hr;
    if (InjectedFailure(Point, Hr))
        return Hr;
    *ppOut = new TStateObject<TState, TDesc>(Device, Kind, Desc);
    return S_OK;
}

} // namespace

// When the device's context cannot be made current, the constructor returns before creating any GL
// sampler, so the state object still exists but FSampler is not set here.
TSamplerState::TSamplerState(TDevice* Device, const D3D10_SAMPLER_DESC& Desc)
    : TChild(Device, ObjectKind::SamplerState), FDesc(Desc) {
    if (!Device->MakeCurrent())
        return;
    // Anisotropic filtering is never switched on: it would differ between drivers.
    const bool Anisotropic = Desc.Filter == D3D10_FILTER_ANISOTROPIC;
    // Decodes the filter's bits. For example 0x11 gives MipLinear true, MagLinear false (0x04
    // clear) and MinLinear true, so the sampler gets GL_LINEAR_MIPMAP_LINEAR for minification and
    // GL_NEAREST for magnification. ANISOTROPIC is forced to full linear filtering.
    const bool MipLinear = Anisotropic || (Desc.Filter & 0x01);
    const bool MagLinear = Anisotropic || (Desc.Filter & 0x04);
    const bool MinLinear = Anisotropic || (Desc.Filter & 0x10);
    // The minification filter always names a mipmap mode, even though every texture of this layer
    // has a single level.
    const GLint MinFilter = MinLinear ? (MipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (MipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    // glCreateSamplers returns a sampler with default state, and the direct-state calls below set
    // it without binding it to any unit.
    glCreateSamplers(1, &FSampler);
    glSamplerParameteri(FSampler, GL_TEXTURE_MIN_FILTER, MinFilter);
    glSamplerParameteri(FSampler, GL_TEXTURE_MAG_FILTER, MagLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(FSampler, GL_TEXTURE_WRAP_S, GlAddress(Desc.AddressU));
    glSamplerParameteri(FSampler, GL_TEXTURE_WRAP_T, GlAddress(Desc.AddressV));
    // AddressW feeds GL_TEXTURE_WRAP_R even though only 2D textures exist, so every address field
    // is applied.
    glSamplerParameteri(FSampler, GL_TEXTURE_WRAP_R, GlAddress(Desc.AddressW));
    glSamplerParameterfv(FSampler, GL_TEXTURE_BORDER_COLOR, Desc.BorderColor);
    glSamplerParameterf(FSampler, GL_TEXTURE_LOD_BIAS, Desc.MipLODBias);
    glSamplerParameterf(FSampler, GL_TEXTURE_MIN_LOD, Desc.MinLOD);
    glSamplerParameterf(FSampler, GL_TEXTURE_MAX_LOD, Desc.MaxLOD);
}

// Deleting the sampler needs the device's context. If MakeCurrent fails, the GL sampler is not
// deleted.
TSamplerState::~TSamplerState() {
    if (FSampler && Device()->MakeCurrent())
        glDeleteSamplers(1, &FSampler);
}

// Does not use NewState, because a sampler is a TSamplerState that builds a GL object rather than
// a plain descriptor wrapper. Validation checks MaxAnisotropy only against 16, so 0 passes.
// MipLODBias must be finite, but MinLOD and MaxLOD may be infinite as long as neither is NaN and
// MinLOD <= MaxLOD; for example 0 and D3D10_FLOAT32_MAX pass.
HRESULT TDevice::CreateSamplerState(const D3D10_SAMPLER_DESC* pDesc, ID3D10SamplerState** ppSamplerState) {
    AssertMainThread();
    if (!ppSamplerState || !pDesc)
        return E_INVALIDARG;
    *ppSamplerState = nullptr;
    const D3D10_SAMPLER_DESC& D = *pDesc;
    const bool Valid = ValidFilter(D.Filter) && ValidAddress(D.AddressU) && ValidAddress(D.AddressV) &&
                       ValidAddress(D.AddressW) && D.MaxAnisotropy <= 16 &&
                       ValidComparison(D.ComparisonFunc) && std::isfinite(D.MipLODBias) &&
                       !std::isnan(D.MinLOD) && !std::isnan(D.MaxLOD) && D.MinLOD <= D.MaxLOD;
    if (!Valid)
        return E_INVALIDARG;
    HRESULT Hr;
    if (InjectedFailure(FailPoint::SamplerState, Hr))
        return Hr;
    *ppSamplerState = new TSamplerState(this, D);
    return S_OK;
}

// FillMode must be 2 or 3 and CullMode 1 to 3. DepthBias and the BOOL fields are not checked, and
// only the two float biases must be finite.
HRESULT TDevice::CreateRasterizerState(const D3D10_RASTERIZER_DESC* pDesc,
                                       ID3D10RasterizerState** ppRasterizerState) {
    AssertMainThread();
    if (!ppRasterizerState || !pDesc)
        return E_INVALIDARG;
    *ppRasterizerState = nullptr;
    const D3D10_RASTERIZER_DESC& D = *pDesc;
    const bool Valid = (D.FillMode == D3D10_FILL_SOLID || D.FillMode == D3D10_FILL_WIREFRAME) &&
                       D.CullMode >= D3D10_CULL_NONE && D.CullMode <= D3D10_CULL_BACK &&
                       std::isfinite(D.DepthBiasClamp) && std::isfinite(D.SlopeScaledDepthBias);
    return NewState(this, ObjectKind::RasterizerState, FailPoint::RasterizerState, D, Valid,
                    ppRasterizerState);
}

// All eight targets share one set of factors and operations, and BlendEnable is not checked. Each
// of the eight write masks must be at most 15, so a mask of 0x1F makes the whole descriptor
// invalid.
HRESULT TDevice::CreateBlendState(const D3D10_BLEND_DESC* pDesc, ID3D10BlendState** ppBlendState) {
    AssertMainThread();
    if (!ppBlendState || !pDesc)
        return E_INVALIDARG;
    *ppBlendState = nullptr;
    const D3D10_BLEND_DESC& D = *pDesc;
    bool Valid = ValidBlend(D.SrcBlend) && ValidBlend(D.DestBlend) && ValidBlendOp(D.BlendOp) &&
                 ValidBlend(D.SrcBlendAlpha) && ValidBlend(D.DestBlendAlpha) && ValidBlendOp(D.BlendOpAlpha);
    // Alpha factors may not name colours.
    for (D3D10_BLEND AlphaFactor : {D.SrcBlendAlpha, D.DestBlendAlpha})
        Valid = Valid && AlphaFactor != D3D10_BLEND_SRC_COLOR && AlphaFactor != D3D10_BLEND_INV_SRC_COLOR &&
                AlphaFactor != D3D10_BLEND_DEST_COLOR && AlphaFactor != D3D10_BLEND_INV_DEST_COLOR;
    for (UINT8 Mask : D.RenderTargetWriteMask)
        Valid = Valid && Mask <= D3D10_COLOR_WRITE_ENABLE_ALL;
    return NewState(this, ObjectKind::BlendState, FailPoint::BlendState, D, Valid, ppBlendState);
}

// DepthWriteMask must be exactly 0 or 1. StencilReadMask, StencilWriteMask and the BOOL enables
// are not checked, and both faces are checked even when stencil is off.
HRESULT TDevice::CreateDepthStencilState(const D3D10_DEPTH_STENCIL_DESC* pDesc,
                                         ID3D10DepthStencilState** ppDepthStencilState) {
    AssertMainThread();
    if (!ppDepthStencilState || !pDesc)
        return E_INVALIDARG;
    *ppDepthStencilState = nullptr;
    const D3D10_DEPTH_STENCIL_DESC& D = *pDesc;
    const bool Valid =
        (D.DepthWriteMask == D3D10_DEPTH_WRITE_MASK_ZERO || D.DepthWriteMask == D3D10_DEPTH_WRITE_MASK_ALL) &&
        ValidComparison(D.DepthFunc) && ValidStencilOps(D.FrontFace) && ValidStencilOps(D.BackFace);
    return NewState(this, ObjectKind::DepthStencilState, FailPoint::DepthStencilState, D, Valid,
                    ppDepthStencilState);
}

} // namespace d3d::impl
