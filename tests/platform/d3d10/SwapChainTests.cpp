// tests/platform/d3d10/SwapChainTests.cpp
// Swap chains: creation rules with and without a surface provider, Present into a window's surface.
#include "GpuTestSupport.h"
#include "platform/d3d10/SurfaceProvider.h"

#include <map>

using namespace d3dtest;

namespace {

// Multiplying by 0x100 gives distinct non-null handles for N ≥ 1; FakeWindow(0) is null. The
// handles are compared, never used as real windows.
HWND FakeWindow(uintptr_t N) {
    return reinterpret_cast<HWND>(N * 0x100);
}

// One top-level surface of 8×6 pixels; the window's client area starts at (2, 1).
class TFakeProvider : public ISurfaceProvider {
public:
    // 8 × 6 pixels at 4 bytes each is 192 bytes, filled with 0xEE so any byte that Present didn't
    // write is recognisable.
    TFakeProvider() : Pixels(8 * 6 * 4, 0xEE) {}
    bool IsWindow(HWND Wnd) override { return Wnd == Window; }
    // The client area is 4 × 3 at (2, 1), so it covers columns 2–5 and rows 1–3. Stride is 8 × 4 =
    // 32 bytes.
    bool GetSurface(HWND Wnd, TWindowSurface& Surface) override {
        if (Wnd != Window)
            return false;
        Surface.Bits = Pixels.data();
        Surface.Width = 8;
        Surface.Height = 6;
        Surface.Stride = 32;
        Surface.ClientLeft = 2;
        Surface.ClientTop = 1;
        Surface.ClientWidth = 4;
        Surface.ClientHeight = 3;
        // Visible is copied on every call, so a test can change Provider.Visible between Presents.
        Surface.VisibleRegion = Visible;
        return true;
    }
    // Every damage report is kept in order, so tests can count Present's notices.
    void SurfaceChanged(HWND Wnd, const TSurfaceRect& Damage) override { Changes.push_back({Wnd, Damage}); }

    TRgba SurfacePixel(int X, int Y) const {
        // The byte offset is Y × 32 + X × 4, and the bytes are returned in memory order, not
        // reinterpreted.
        const uint8_t* P = Pixels.data() + Y * 32 + X * 4;
        return {P[0], P[1], P[2], P[3]};
    }

    HWND Window = FakeWindow(1);
    std::vector<uint8_t> Pixels;
    // Rects are left, top, right, bottom with right and bottom exclusive. {2, 1, 6, 4} is exactly
    // the client area.
    std::vector<TSurfaceRect> Visible{{2, 1, 6, 4}};
    std::vector<std::pair<HWND, TSurfaceRect>> Changes;
};

class SwapChains : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSeams();
        Device = CreateDevice(D3D10_DRIVER_TYPE_WARP);
        ASSERT_TRUE(Device);
        ASSERT_EQ(CreateDXGIFactory(IID_IDXGIFactory, reinterpret_cast<void**>(Factory.GetAddressOf())),
                  S_OK);
    }
    // The provider is global state, while each test's TFakeProvider is a local. Clearing it keeps
    // a later test from reaching a destroyed object.
    void TearDown() override {
        SetSurfaceProvider(nullptr);
        ResetSeams();
    }
    // The default 4 × 3 size matches the fake client area. There is one buffer, windowed, with the
    // discard swap effect.
    DXGI_SWAP_CHAIN_DESC Desc(HWND Wnd, UINT Width = 4, UINT Height = 3) {
        DXGI_SWAP_CHAIN_DESC D{};
        D.BufferDesc = {Width,
                        Height,
                        {0, 0},
                        DXGI_FORMAT_R8G8B8A8_UNORM,
                        DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
                        DXGI_MODE_SCALING_UNSPECIFIED};
        D.SampleDesc = {1, 0};
        D.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        D.BufferCount = 1;
        D.OutputWindow = Wnd;
        D.Windowed = 1;
        D.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        return D;
    }
    ComPtr<ID3D10Texture2D> BackBuffer(IDXGISwapChain* SwapChain) {
        ComPtr<ID3D10Texture2D> Buffer;
        EXPECT_EQ(
            SwapChain->GetBuffer(0, IID_ID3D10Texture2D, reinterpret_cast<void**>(Buffer.GetAddressOf())),
            S_OK);
        return Buffer;
    }
    // The view is released on return; the clear has already been issued on the device.
    void ClearBackBuffer(ID3D10Texture2D* Buffer, const FLOAT Color[4]) {
        ComPtr<ID3D10RenderTargetView> View;
        ASSERT_EQ(Device->CreateRenderTargetView(Buffer, nullptr, View.GetAddressOf()), S_OK);
        Device->ClearRenderTargetView(View.Get(), Color);
    }

    ComPtr<ID3D10Device1> Device;
    ComPtr<IDXGIFactory> Factory;
};

TEST_F(SwapChains, CreationRules) {
    TFakeProvider Provider;
    struct Case {
        const char* What;
        bool WithProvider;
        HWND Window;
        DXGI_FORMAT Format;
        UINT Quality;
        HRESULT Expected;
    };
    const Case Cases[] = {
        {"no provider, any handle", false, FakeWindow(7), DXGI_FORMAT_R8G8B8A8_UNORM, 0, S_OK},
        {"no provider, null handle", false, nullptr, DXGI_FORMAT_R8G8B8A8_UNORM, 0, DXGI_ERROR_INVALID_CALL},
        {"provider, its window", true, FakeWindow(1), DXGI_FORMAT_R8G8B8A8_UNORM, 0, S_OK},
        {"provider, unknown window", true, FakeWindow(7), DXGI_FORMAT_R8G8B8A8_UNORM, 0,
         DXGI_ERROR_INVALID_CALL},
        {"provider, null handle", true, nullptr, DXGI_FORMAT_R8G8B8A8_UNORM, 0, DXGI_ERROR_INVALID_CALL},
        {"depth format", false, FakeWindow(7), DXGI_FORMAT_D24_UNORM_S8_UINT, 0, DXGI_ERROR_INVALID_CALL},
        {"quality 4", false, FakeWindow(7), DXGI_FORMAT_R8G8B8A8_UNORM, 4, DXGI_ERROR_INVALID_CALL},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Each case sets or clears the global provider before creating the swap chain, since the
        // outcome depends on it.
        SetSurfaceProvider(C.WithProvider ? &Provider : nullptr);
        DXGI_SWAP_CHAIN_DESC D = Desc(C.Window);
        D.BufferDesc.Format = C.Format;
        D.SampleDesc.Quality = C.Quality;
        ComPtr<IDXGISwapChain> SwapChain;
        EXPECT_EQ(Factory->CreateSwapChain(Device.Get(), &D, SwapChain.GetAddressOf()), C.Expected);
        // The out pointer must be set exactly when the call succeeds and stay null on every
        // refusal.
        EXPECT_EQ(bool(SwapChain), SUCCEEDED(C.Expected));
    }
    // Zero size takes the client size from the provider.
    SetSurfaceProvider(&Provider);
    // A width and height of 0 take the client size from the provider: 4 × 3 here, not the 8 × 6
    // surface.
    DXGI_SWAP_CHAIN_DESC D = Desc(Provider.Window, 0, 0);
    ComPtr<IDXGISwapChain> SwapChain;
    ASSERT_EQ(Factory->CreateSwapChain(Device.Get(), &D, SwapChain.GetAddressOf()), S_OK);
    D3D10_TEXTURE2D_DESC BufferDesc;
    BackBuffer(SwapChain.Get())->GetDesc(&BufferDesc);
    EXPECT_EQ(BufferDesc.Width, 4u);
    EXPECT_EQ(BufferDesc.Height, 3u);
    EXPECT_EQ(BufferDesc.BindFlags & D3D10_BIND_RENDER_TARGET, UINT(D3D10_BIND_RENDER_TARGET));
    ComPtr<ID3D10Texture2D> Other;
    // With BufferCount 1, only buffer index 0 exists.
    EXPECT_EQ(SwapChain->GetBuffer(1, IID_ID3D10Texture2D, reinterpret_cast<void**>(Other.GetAddressOf())),
              DXGI_ERROR_INVALID_CALL);
}

TEST_F(SwapChains, PresentKeepsTheBackBufferWithoutAProvider) {
    DXGI_SWAP_CHAIN_DESC D = Desc(FakeWindow(3));
    ComPtr<IDXGISwapChain> SwapChain;
    ASSERT_EQ(Factory->CreateSwapChain(Device.Get(), &D, SwapChain.GetAddressOf()), S_OK);
    auto Buffer = BackBuffer(SwapChain.Get());
    const FLOAT Color[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    ClearBackBuffer(Buffer.Get(), Color);
    // Without a provider, Present has nowhere to write, yet it still succeeds, twice in a row, and
    // the discard effect does not clear the buffer.
    EXPECT_EQ(SwapChain->Present(0, 0), S_OK);
    EXPECT_EQ(SwapChain->Present(0, 0), S_OK);
    const auto Pixels = ReadBack(Device.Get(), Buffer.Get());
    // The corners (0, 0) and (3, 2) of the 4 × 3 buffer stand for the whole clear.
    ExpectPixel(Pixels, 4, 0, 0, {0, 0, 255, 255}, 0);
    ExpectPixel(Pixels, 4, 3, 2, {0, 0, 255, 255}, 0);
}

TEST_F(SwapChains, PresentWritesBgraIntoTheVisibleClientAreaAndReportsIt) {
    TFakeProvider Provider;
    // The client area's left column is covered by another window.
    Provider.Visible = {{3, 1, 6, 4}};
    SetSurfaceProvider(&Provider);
    DXGI_SWAP_CHAIN_DESC D = Desc(Provider.Window);
    ComPtr<IDXGISwapChain> SwapChain;
    ASSERT_EQ(Factory->CreateSwapChain(Device.Get(), &D, SwapChain.GetAddressOf()), S_OK);
    auto Buffer = BackBuffer(SwapChain.Get());
    // 0.5 rounds to 128 in UNORM.
    const FLOAT Color[4] = {1.0f, 0.5f, 0.0f, 1.0f}; // RGBA 255,128,0,255
    ClearBackBuffer(Buffer.Get(), Color);
    ASSERT_EQ(SwapChain->Present(0, 0), S_OK);

    // (3, 1) and (5, 3) are the first and last visible client pixels. They read as B, G, R, A, the
    // reverse of the back buffer's red and blue.
    EXPECT_EQ(Provider.SurfacePixel(3, 1), (TRgba{0, 128, 255, 255})); // bytes B, G, R, A
    EXPECT_EQ(Provider.SurfacePixel(5, 3), (TRgba{0, 128, 255, 255}));
    // (2, 1) is inside the client area but not in Visible, so clipping uses the visible region and
    // not just the client rect.
    EXPECT_EQ(Provider.SurfacePixel(2, 1), (TRgba{0xEE, 0xEE, 0xEE, 0xEE})); // hidden
    EXPECT_EQ(Provider.SurfacePixel(6, 1), (TRgba{0xEE, 0xEE, 0xEE, 0xEE})); // outside the client area
    EXPECT_EQ(Provider.SurfacePixel(3, 4), (TRgba{0xEE, 0xEE, 0xEE, 0xEE}));
    ASSERT_EQ(Provider.Changes.size(), 1u);
    EXPECT_EQ(Provider.Changes[0].first, Provider.Window);
    // The damage reported is the visible part of the client area, in surface coordinates.
    EXPECT_EQ(Provider.Changes[0].second, (TSurfaceRect{3, 1, 6, 4}));

    // The back buffer is still there for the next frame.
    ExpectPixel(ReadBack(Device.Get(), Buffer.Get()), 4, 1, 1, {255, 128, 0, 255}, 0);

    // A hidden window gets nothing and no notice.
    Provider.Visible.clear();
    // With an empty visible region, Present still returns S_OK. SurfaceChanged is not called
    // again, so the count stays at 1.
    ASSERT_EQ(SwapChain->Present(0, 0), S_OK);
    EXPECT_EQ(Provider.Changes.size(), 1u);
}

TEST_F(SwapChains, ResizeNeedsTheOldBackBufferReleased) {
    DXGI_SWAP_CHAIN_DESC D = Desc(FakeWindow(3));
    ComPtr<IDXGISwapChain> SwapChain;
    ASSERT_EQ(Factory->CreateSwapChain(Device.Get(), &D, SwapChain.GetAddressOf()), S_OK);
    auto Held = BackBuffer(SwapChain.Get());
    // A back buffer still referenced by the test blocks ResizeBuffers. DXGI_FORMAT_UNKNOWN keeps
    // the current format.
    EXPECT_EQ(SwapChain->ResizeBuffers(1, 9, 5, DXGI_FORMAT_UNKNOWN, 0), DXGI_ERROR_INVALID_CALL);
    Held.Reset();
    ASSERT_EQ(SwapChain->ResizeBuffers(1, 9, 5, DXGI_FORMAT_UNKNOWN, 0), S_OK);
    D3D10_TEXTURE2D_DESC BufferDesc;
    BackBuffer(SwapChain.Get())->GetDesc(&BufferDesc);
    EXPECT_EQ(BufferDesc.Width, 9u);
    EXPECT_EQ(BufferDesc.Height, 5u);
}

TEST_F(SwapChains, InjectedFailuresOfSwapChainAndBackBuffer) {
    const size_t Baseline = d3d::seams::LiveObjects();
    DXGI_SWAP_CHAIN_DESC D = Desc(FakeWindow(3));
    ComPtr<IDXGISwapChain> SwapChain;
    // FailNth with 1 makes the next swap chain creation fail, and the call right after it
    // succeeds, so the injection fires once.
    d3d::seams::FailNth(d3d::seams::FailPoint::SwapChain, 1);
    EXPECT_EQ(Factory->CreateSwapChain(Device.Get(), &D, SwapChain.GetAddressOf()), E_OUTOFMEMORY);
    // A failed creation must leave the live object count at its baseline.
    EXPECT_EQ(d3d::seams::LiveObjects(), Baseline);
    ASSERT_EQ(Factory->CreateSwapChain(Device.Get(), &D, SwapChain.GetAddressOf()), S_OK);
    d3d::seams::FailNth(d3d::seams::FailPoint::GetBuffer, 1);
    ComPtr<ID3D10Texture2D> Buffer;
    EXPECT_EQ(SwapChain->GetBuffer(0, IID_ID3D10Texture2D, reinterpret_cast<void**>(Buffer.GetAddressOf())),
              E_OUTOFMEMORY);
    EXPECT_FALSE(Buffer);
    // After the injected GetBuffer failure, the next call returns the buffer normally.
    EXPECT_TRUE(BackBuffer(SwapChain.Get()));
    SwapChain.Reset();
    // Releasing the swap chain, after the temporary back buffer from BackBuffer, brings the count
    // back to the baseline.
    EXPECT_EQ(d3d::seams::LiveObjects(), Baseline);
}

} // namespace
