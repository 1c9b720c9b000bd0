// platform/d3d10/Views.cpp
// Render-target, depth-stencil and shader-resource views: each names one whole 2D texture, which it
// keeps alive.
#include "platform/d3d10/Objects.h"

namespace d3d::impl {

namespace {

// Hands the view's texture back as a resource with one extra reference, which the caller then
// owns; a null ppResource returns before any reference is added.
void ResourceOf(TTexture2D* Texture, ID3D10Resource** ppResource) {
    if (!ppResource)
        return;
    *ppResource = Texture;
    Texture->AddRef();
}

// The texture behind pResource when it is one of Device's textures bound with BindFlag.
TTexture2D* BindableTexture(TDevice* Device, ID3D10Resource* pResource, UINT BindFlag) {
    // dynamic_cast yields null both for a null pResource and for a resource that is not a
    // TTexture2D. A texture from another device or one lacking BindFlag is turned away too. Every
    // caller maps the null result to E_INVALIDARG.
    auto* Texture = dynamic_cast<TTexture2D*>(pResource);
    if (!Texture || Texture->Device() != Device || !(Texture->Desc().BindFlags & BindFlag))
        return nullptr;
    return Texture;
}

// Accepts only ranges that start at the top mip and take either one level or UINT(-1), meaning all
// levels. For example, {0, 1} passes, while {1, 1} and {0, 2} fail.
bool ValidMipRange(const D3D10_TEX2D_SRV& Range) {
    return Range.MostDetailedMip == 0 && (Range.MipLevels == 1 || Range.MipLevels == UINT(-1));
}

} // namespace

TRenderTargetView::TRenderTargetView(TDevice* Device, TTexture2D* Texture,
                                     const D3D10_RENDER_TARGET_VIEW_DESC& Desc)
    : TChild(Device, ObjectKind::RenderTargetView), FTexture(Texture), FDesc(Desc) {}

void TRenderTargetView::GetResource(ID3D10Resource** ppResource) {
    ResourceOf(FTexture.Get(), ppResource);
}

void TRenderTargetView::GetDesc(D3D10_RENDER_TARGET_VIEW_DESC* pDesc) {
    if (pDesc)
        *pDesc = FDesc;
}

TDepthStencilView::TDepthStencilView(TDevice* Device, TTexture2D* Texture,
                                     const D3D10_DEPTH_STENCIL_VIEW_DESC& Desc)
    : TChild(Device, ObjectKind::DepthStencilView), FTexture(Texture), FDesc(Desc) {}

void TDepthStencilView::GetResource(ID3D10Resource** ppResource) {
    ResourceOf(FTexture.Get(), ppResource);
}

void TDepthStencilView::GetDesc(D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc) {
    if (pDesc)
        *pDesc = FDesc;
}

TShaderResourceView::TShaderResourceView(TDevice* Device, TTexture2D* Texture,
                                         const D3D10_SHADER_RESOURCE_VIEW_DESC1& Desc)
    : TChild(Device, ObjectKind::ShaderResourceView), FTexture(Texture), FDesc(Desc) {}

void TShaderResourceView::GetResource(ID3D10Resource** ppResource) {
    ResourceOf(FTexture.Get(), ppResource);
}

// Converts the stored DESC1 to the older layout. The dimension is fixed to TEXTURE2D because
// creation accepts no other, and the mip range is copied over unchanged.
void TShaderResourceView::GetDesc(D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc) {
    if (!pDesc)
        return;
    pDesc->Format = FDesc.Format;
    pDesc->ViewDimension = D3D10_SRV_DIMENSION_TEXTURE2D;
    pDesc->Texture2D = FDesc.Texture2D;
}

void TShaderResourceView::GetDesc1(D3D10_SHADER_RESOURCE_VIEW_DESC1* pDesc) {
    if (pDesc)
        *pDesc = FDesc;
}

HRESULT TDevice::CreateRenderTargetView(ID3D10Resource* pResource, const D3D10_RENDER_TARGET_VIEW_DESC* pDesc,
                                        ID3D10RenderTargetView** ppRTView) {
    AssertMainThread();
    // The output is cleared before any check, so every failing return leaves *ppRTView null.
    if (!ppRTView)
        return E_INVALIDARG;
    *ppRTView = nullptr;
    TTexture2D* Texture = BindableTexture(this, pResource, D3D10_BIND_RENDER_TARGET);
    if (!Texture)
        return E_INVALIDARG;
    // With no pDesc, the view takes the texture's format, the 2D dimension and mip slice 0. With a
    // pDesc, DXGI_FORMAT_UNKNOWN means the texture's format is inherited.
    D3D10_RENDER_TARGET_VIEW_DESC Desc{Texture->Desc().Format, D3D10_RTV_DIMENSION_TEXTURE2D, {0}};
    if (pDesc) {
        Desc = *pDesc;
        if (Desc.Format == DXGI_FORMAT_UNKNOWN)
            Desc.Format = Texture->Desc().Format;
    }
    // A format that differs from the texture's, even a compatible one, is rejected. Only mip slice
    // 0 of a 2D view passes.
    if (Desc.Format != Texture->Desc().Format || Desc.ViewDimension != D3D10_RTV_DIMENSION_TEXTURE2D ||
        Desc.Texture2D.MipSlice != 0)
        return E_INVALIDARG;
    HRESULT Hr;
    // The injected failure is checked only after validation, so bad arguments still return
    // E_INVALIDARG. When it fires, the method returns the Hr it set and creates nothing.
    if (InjectedFailure(FailPoint::RenderTargetView, Hr))
        return Hr;
    *ppRTView = new TRenderTargetView(this, Texture, Desc);
    return S_OK;
}

HRESULT TDevice::CreateDepthStencilView(ID3D10Resource* pResource, const D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                        ID3D10DepthStencilView** ppDepthStencilView) {
    AssertMainThread();
    if (!ppDepthStencilView)
        return E_INVALIDARG;
    *ppDepthStencilView = nullptr;
    TTexture2D* Texture = BindableTexture(this, pResource, D3D10_BIND_DEPTH_STENCIL);
    if (!Texture)
        return E_INVALIDARG;
    D3D10_DEPTH_STENCIL_VIEW_DESC Desc{Texture->Desc().Format, D3D10_DSV_DIMENSION_TEXTURE2D, {0}};
    if (pDesc) {
        Desc = *pDesc;
        if (Desc.Format == DXGI_FORMAT_UNKNOWN)
            Desc.Format = Texture->Desc().Format;
    }
    // The rules match the render-target case: the texture's exact format, a 2D dimension and mip
    // slice 0.
    if (Desc.Format != Texture->Desc().Format || Desc.ViewDimension != D3D10_DSV_DIMENSION_TEXTURE2D ||
        Desc.Texture2D.MipSlice != 0)
        return E_INVALIDARG;
    HRESULT Hr;
    if (InjectedFailure(FailPoint::DepthStencilView, Hr))
        return Hr;
    *ppDepthStencilView = new TDepthStencilView(this, Texture, Desc);
    return S_OK;
}

HRESULT TDevice::CreateShaderResourceView1(ID3D10Resource* pResource,
                                           const D3D10_SHADER_RESOURCE_VIEW_DESC1* pDesc,
                                           ID3D10ShaderResourceView1** ppSRView) {
    AssertMainThread();
    if (!ppSRView)
        return E_INVALIDARG;
    *ppSRView = nullptr;
    TTexture2D* Texture = BindableTexture(this, pResource, D3D10_BIND_SHADER_RESOURCE);
    if (!Texture)
        return E_INVALIDARG;
    // The default range is mip 0 with one level; an explicit range must pass ValidMipRange.
    D3D10_SHADER_RESOURCE_VIEW_DESC1 Desc{Texture->Desc().Format, D3D10_1_SRV_DIMENSION_TEXTURE2D, {0, 1}};
    if (pDesc) {
        Desc = *pDesc;
        if (Desc.Format == DXGI_FORMAT_UNKNOWN)
            Desc.Format = Texture->Desc().Format;
    }
    if (Desc.Format != Texture->Desc().Format || Desc.ViewDimension != D3D10_1_SRV_DIMENSION_TEXTURE2D ||
        !ValidMipRange(Desc.Texture2D))
        return E_INVALIDARG;
    HRESULT Hr;
    if (InjectedFailure(FailPoint::ShaderResourceView, Hr))
        return Hr;
    *ppSRView = new TShaderResourceView(this, Texture, Desc);
    return S_OK;
}

// This has no AssertMainThread of its own, because CreateShaderResourceView1 performs the check on
// every path that reaches a texture.
HRESULT TDevice::CreateShaderResourceView(ID3D10Resource* pResource,
                                          const D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                          ID3D10ShaderResourceView** ppSRView) {
    if (!ppSRView)
        return E_INVALIDARG;
    *ppSRView = nullptr;
    D3D10_SHADER_RESOURCE_VIEW_DESC1 Desc1{};
    if (pDesc) {
        // Only the 2D dimension can be translated; anything else fails here, before forwarding.
        if (pDesc->ViewDimension != D3D10_SRV_DIMENSION_TEXTURE2D)
            return E_INVALIDARG;
        // Format and mip range carry over unchanged into the DESC1 layout.
        Desc1 = {pDesc->Format, D3D10_1_SRV_DIMENSION_TEXTURE2D, pDesc->Texture2D};
    }
    ID3D10ShaderResourceView1* View = nullptr;
    // A null pDesc stays null, so the defaults of CreateShaderResourceView1 apply.
    const HRESULT Hr = CreateShaderResourceView1(pResource, pDesc ? &Desc1 : nullptr, &View);
    *ppSRView = View;
    return Hr;
}

} // namespace d3d::impl
