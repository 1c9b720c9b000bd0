// platform/d3d10/Dxgi.cpp
// Factory, adapter and swap chains. A swap chain's back buffer is an ordinary render-target texture;
// Present copies it into the window's surface through the registered surface provider.
#include "platform/d3d10/Objects.h"
#include "platform/d3d10/SurfaceProvider.h"

#include <algorithm>
#include <cstring>

namespace d3d::impl {

// --- factory and adapter -----------------------------------------------------------------------------

HRESULT TFactory::GetParent(REFIID, void** ppParent) {
    if (ppParent)
        *ppParent = nullptr;
    return E_NOINTERFACE;
}

// Works on a copy of the caller's description, fills zero sides from the window's client area,
// checks the result, then builds the single back buffer; a half-built chain is released rather
// than returned if the back buffer cannot be made.
HRESULT TFactory::CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc,
                                  IDXGISwapChain** ppSwapChain) {
    AssertMainThread();
    if (!ppSwapChain)
        return DXGI_ERROR_INVALID_CALL;
    *ppSwapChain = nullptr;
    if (!pDevice || !pDesc || !pDesc->OutputWindow)
        return DXGI_ERROR_INVALID_CALL;
    ComPtr<TDevice> Device;
    // Only devices of this implementation answer IID_TDevice, so any other IUnknown is refused
    // with E_INVALIDARG.
    if (FAILED(pDevice->QueryInterface(IID_TDevice, reinterpret_cast<void**>(Device.GetAddressOf()))))
        return E_INVALIDARG;

    DXGI_SWAP_CHAIN_DESC Desc = *pDesc;
    ISurfaceProvider* Provider = GetSurfaceProvider();
    // With no provider registered the window is not checked here, but a zero side then fails below
    // because the client size cannot be read.
    if (Provider && !Provider->IsWindow(Desc.OutputWindow))
        return DXGI_ERROR_INVALID_CALL;
    // A client width of 800 turns a zero width into 800; a negative client size clamps to 0 and is
    // then rejected by the range check.
    if (Desc.BufferDesc.Width == 0 || Desc.BufferDesc.Height == 0) {
        TWindowSurface Surface;
        if (!Provider || !Provider->GetSurface(Desc.OutputWindow, Surface))
            return DXGI_ERROR_INVALID_CALL;
        if (Desc.BufferDesc.Width == 0)
            Desc.BufferDesc.Width = UINT(std::max(0, Surface.ClientWidth));
        if (Desc.BufferDesc.Height == 0)
            Desc.BufferDesc.Height = UINT(std::max(0, Surface.ClientHeight));
    }
    const UINT MaxSide = D3D10_REQ_TEXTURE2D_U_OR_V_DIMENSION;
    const DXGI_FORMAT Format = Desc.BufferDesc.Format;
    // BufferCount may be 1 to 16, but only one texture is ever made, which is why GetBuffer
    // accepts only index 0.
    if (Desc.BufferDesc.Width < 1 || Desc.BufferDesc.Width > MaxSide || Desc.BufferDesc.Height < 1 ||
        Desc.BufferDesc.Height > MaxSide || Desc.BufferCount < 1 || Desc.BufferCount > 16 ||
        Desc.SampleDesc.Count != 1 || Desc.SampleDesc.Quality != 0 ||
        (Format != DXGI_FORMAT_R8G8B8A8_UNORM && Format != DXGI_FORMAT_B8G8R8A8_UNORM) ||
        (Desc.SwapEffect != DXGI_SWAP_EFFECT_DISCARD && Desc.SwapEffect != DXGI_SWAP_EFFECT_SEQUENTIAL))
        return DXGI_ERROR_INVALID_CALL;
    HRESULT Hr;
    // InjectedFailure can supply a result in Hr before any object is built.
    if (InjectedFailure(FailPoint::SwapChain, Hr))
        return Hr;
    auto* SwapChain = new TSwapChain(Device.Get(), this, Desc);
    Hr = SwapChain->CreateBackBuffer();
    if (FAILED(Hr)) {
        SwapChain->Release();
        return Hr;
    }
    *ppSwapChain = SwapChain;
    return S_OK;
}

TAdapter::TAdapter(D3D10_DRIVER_TYPE, std::string Description)
    : TObject(ObjectKind::Adapter), FDescription(std::move(Description)) {
    // Attach takes over the new factory's initial reference, so the adapter owns it without an
    // extra AddRef; the driver type is ignored.
    FFactory.Attach(new TFactory());
}

HRESULT TAdapter::GetParent(REFIID Riid, void** ppParent) {
    return FFactory->QueryInterface(Riid, ppParent);
}

HRESULT TAdapter::GetDesc(DXGI_ADAPTER_DESC* pDesc) {
    if (!pDesc)
        return E_INVALIDARG;
    *pDesc = {};
    // The description was zeroed first and at most size minus one characters are copied, so the
    // text always ends in a terminator and longer names are cut short.
    std::strncpy(pDesc->Description, FDescription.c_str(), sizeof pDesc->Description - 1);
    return S_OK;
}

// --- swap chain --------------------------------------------------------------------------------------

TSwapChain::TSwapChain(TDevice* Device, TFactory* Factory, const DXGI_SWAP_CHAIN_DESC& Desc)
    : TObject(ObjectKind::SwapChain), FDevice(Device), FFactory(Factory), FDesc(Desc) {
    // The swap chain keeps the device alive; the destructor drops the back buffer before releasing
    // it.
    FDevice->AddRef();
}

TSwapChain::~TSwapChain() {
    FBackBuffer.Reset();
    FDevice->Release();
}

// Builds one single-mip, single-sample, default-usage texture that is always a render target and
// also a shader resource when BufferUsage asks for it.
HRESULT TSwapChain::CreateBackBuffer() {
    UINT Bind = D3D10_BIND_RENDER_TARGET;
    if (FDesc.BufferUsage & DXGI_USAGE_SHADER_INPUT)
        Bind |= D3D10_BIND_SHADER_RESOURCE;
    const D3D10_TEXTURE2D_DESC Desc{FDesc.BufferDesc.Width,
                                    FDesc.BufferDesc.Height,
                                    1,
                                    1,
                                    FDesc.BufferDesc.Format,
                                    {1, 0},
                                    D3D10_USAGE_DEFAULT,
                                    Bind,
                                    0,
                                    0};
    TTexture2D* Texture = nullptr;
    const HRESULT Hr = FDevice->NewTexture(Desc, nullptr, &Texture);
    // The result is attached even on failure, replacing any earlier back buffer, so after a failed
    // call FBackBuffer holds whatever NewTexture produced.
    FBackBuffer.Attach(Texture);
    return Hr;
}

HRESULT TSwapChain::GetParent(REFIID Riid, void** ppParent) {
    return FFactory->QueryInterface(Riid, ppParent);
}

HRESULT TSwapChain::GetDevice(REFIID Riid, void** ppDevice) {
    return FDevice->QueryInterface(Riid, ppDevice);
}

HRESULT TSwapChain::GetBuffer(UINT Buffer, REFIID Riid, void** ppSurface) {
    AssertMainThread();
    if (!ppSurface)
        return DXGI_ERROR_INVALID_CALL;
    *ppSurface = nullptr;
    // Only buffer 0 exists, whatever BufferCount says.
    if (Buffer != 0)
        return DXGI_ERROR_INVALID_CALL;
    HRESULT Hr;
    if (InjectedFailure(FailPoint::GetBuffer, Hr))
        return Hr;
    return FBackBuffer->QueryInterface(Riid, ppSurface);
}

HRESULT TSwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) {
    if (!pDesc)
        return DXGI_ERROR_INVALID_CALL;
    *pDesc = FDesc;
    return S_OK;
}

// The sync interval is ignored and every path reports S_OK: a test flag, no provider, no GL, no
// surface bits or a failed read all skip drawing silently.
HRESULT TSwapChain::Present(UINT, UINT Flags) {
    AssertMainThread();
    ISurfaceProvider* Provider = GetSurfaceProvider();
    if ((Flags & DXGI_PRESENT_TEST) || !Provider || !FDevice->HasGL())
        return S_OK;
    TWindowSurface Surface;
    if (!Provider->GetSurface(FDesc.OutputWindow, Surface) || !Surface.Bits)
        return S_OK;

    const int Width = int(FDesc.BufferDesc.Width), Height = int(FDesc.BufferDesc.Height);
    // Kept between frames: a view presents many times a second at one size.
    std::vector<uint8_t>& Pixels = FPresentPixels;
    Pixels.resize(size_t(Width) * Height * 4);
    // Rows are packed at Width * 4 bytes, matching the offsets used in the copy below.
    if (!FBackBuffer->Read(Pixels.data(), UINT(Width) * 4, true))
        return S_OK;

    // The part of the client area the back buffer covers, inside the surface.
    const TSurfaceRect Client{
        std::max(Surface.ClientLeft, 0), std::max(Surface.ClientTop, 0),
        std::min(Surface.ClientLeft + std::min(Surface.ClientWidth, Width), Surface.Width),
        std::min(Surface.ClientTop + std::min(Surface.ClientHeight, Height), Surface.Height)};
    // Example: a client area at (10,20) sized 300x200 on a 1000x800 surface with a 256x256 back
    // buffer gives Client {10,20,266,220}, so only the overlap is drawn.
    TSurfaceRect Damage{};
    bool Damaged = false;
    for (const TSurfaceRect& Visible : Surface.VisibleRegion) {
        // Each visible rectangle is clipped to Client and skipped if nothing is left.
        const TSurfaceRect R{std::max(Visible.Left, Client.Left), std::max(Visible.Top, Client.Top),
                             std::min(Visible.Right, Client.Right), std::min(Visible.Bottom, Client.Bottom)};
        if (R.Left >= R.Right || R.Top >= R.Bottom)
            continue;
        // Source offsets are relative to the client origin; in the example, surface row 20 at
        // column 10 reads back-buffer row 0, column 0.
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            std::memcpy(static_cast<uint8_t*>(Surface.Bits) + size_t(Y) * Surface.Stride + size_t(R.Left) * 4,
                        Pixels.data() +
                            (size_t(Y - Surface.ClientTop) * Width + (R.Left - Surface.ClientLeft)) * 4,
                        size_t(R.Right - R.Left) * 4);
        // Damage grows into the bounding box of every copied rectangle, so the provider hears
        // about one rectangle per Present.
        Damage = Damaged ? TSurfaceRect{std::min(Damage.Left, R.Left), std::min(Damage.Top, R.Top),
                                        std::max(Damage.Right, R.Right), std::max(Damage.Bottom, R.Bottom)}
                         : R;
        Damaged = true;
    }
    if (Damaged)
        Provider->SurfaceChanged(FDesc.OutputWindow, Damage);
    return S_OK;
}

// Swap-chain flags are ignored.
HRESULT TSwapChain::ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat, UINT) {
    AssertMainThread();
    // The caller must have given up every reference to the old back buffer.
    if (FBackBuffer && FBackBuffer->PublicRefs() > 1)
        return DXGI_ERROR_INVALID_CALL;
    DXGI_SWAP_CHAIN_DESC Desc = FDesc;
    // A zero count or DXGI_FORMAT_UNKNOWN keeps the current value.
    if (BufferCount)
        Desc.BufferCount = BufferCount;
    if (NewFormat != DXGI_FORMAT_UNKNOWN)
        Desc.BufferDesc.Format = NewFormat;
    // As at creation, a zero side takes the window's client size.
    if (Width == 0 || Height == 0) {
        TWindowSurface Surface;
        ISurfaceProvider* Provider = GetSurfaceProvider();
        if (!Provider || !Provider->GetSurface(FDesc.OutputWindow, Surface))
            return DXGI_ERROR_INVALID_CALL;
        Width = Width ? Width : UINT(std::max(0, Surface.ClientWidth));
        Height = Height ? Height : UINT(std::max(0, Surface.ClientHeight));
    }
    const UINT MaxSide = D3D10_REQ_TEXTURE2D_U_OR_V_DIMENSION;
    // No lower bound on BufferCount is needed: it is either the earlier value, which creation held
    // to at least 1, or a nonzero argument.
    if (Width < 1 || Width > MaxSide || Height < 1 || Height > MaxSide || Desc.BufferCount > 16 ||
        (Desc.BufferDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM &&
         Desc.BufferDesc.Format != DXGI_FORMAT_B8G8R8A8_UNORM))
        return DXGI_ERROR_INVALID_CALL;
    Desc.BufferDesc.Width = Width;
    Desc.BufferDesc.Height = Height;
    // The description must change before CreateBackBuffer, which reads FDesc; on failure the old
    // description is restored and a back buffer rebuilt at the old size, that result ignored and
    // the first error returned.
    const DXGI_SWAP_CHAIN_DESC Old = FDesc;
    FDesc = Desc;
    const HRESULT Hr = CreateBackBuffer();
    if (FAILED(Hr)) {
        FDesc = Old;
        CreateBackBuffer();
    }
    return Hr;
}

} // namespace d3d::impl

namespace d3d {

// A null output gives E_POINTER rather than the DXGI invalid-call code used elsewhere in this
// file.
HRESULT CreateDXGIFactory(REFIID Riid, void** ppFactory) {
    impl::AssertMainThread();
    if (!ppFactory)
        return E_POINTER;
    *ppFactory = nullptr;
    HRESULT Hr;
    if (impl::InjectedFailure(impl::FailPoint::Factory, Hr))
        return Hr;
    auto* Factory = new impl::TFactory();
    Hr = Factory->QueryInterface(Riid, ppFactory);
    // Release drops the reference this function took when creating the factory, so what remains is
    // the reference QueryInterface gave the caller.
    Factory->Release();
    return Hr;
}

} // namespace d3d
