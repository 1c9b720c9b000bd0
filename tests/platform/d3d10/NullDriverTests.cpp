// tests/platform/d3d10/NullDriverTests.cpp
// The null driver: everything is created, validated and bound as elsewhere; no pixel changes.
#include "GpuTestSupport.h"

#include <cstring>
#include <thread>

using namespace d3dtest;

namespace {

// Checks that a null-driver device accepts the same creation, mapping, copies, clears and draws as
// a device with GL behind it, yet changes no pixel. A staging texture filled with 0x7F is copied
// into a 2 x 2 target, which is then cleared red and drawn over, and the target still reads back
// as sixteen zero bytes. Bound state still answers from what was set: PSGetShader returns the
// shader passed in, and the adapter reached through the DXGI device reports a fixed description. A
// death test expects a device call made from a second thread to abort with a message naming that
// thread.
TEST(NullDriver, DrawsAndClearsChangeNothingButStateIsTracked) {
    ResetSeams();
    auto Device = CreateDevice(D3D10_DRIVER_TYPE_NULL);
    ASSERT_TRUE(Device);
    EXPECT_EQ(d3d::seams::DriverTypeOf(Device.Get()), D3D10_DRIVER_TYPE_NULL);
    EXPECT_EQ(d3d::seams::RendererOf(Device.Get()), "");

    // A staging texture written through Map and copied into a render target: the copy does
    // nothing, and the target reads back as zeros.
    const D3D10_TEXTURE2D_DESC StagingDesc =
        TextureDesc(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_STAGING, 0,
                    D3D10_CPU_ACCESS_WRITE | D3D10_CPU_ACCESS_READ);
    ComPtr<ID3D10Texture2D> Staging;
    ASSERT_EQ(Device->CreateTexture2D(&StagingDesc, nullptr, Staging.GetAddressOf()), S_OK);
    D3D10_MAPPED_TEXTURE2D Mapped{};
    ASSERT_EQ(Staging->Map(0, D3D10_MAP_WRITE, 0, &Mapped), S_OK);
    // RowPitch times two rows covers both rows of the 2 x 2 image, whatever padding the pitch
    // includes.
    std::memset(Mapped.pData, 0x7F, Mapped.RowPitch * 2);
    Staging->Unmap(0);

    TTarget Target = MakeTarget(Device.Get(), 2, 2);
    Device->CopyResource(Target.Texture.Get(), Staging.Get());
    auto Shader = PixelShader(Device.Get(), SolidColorShader);
    TQuadRig Rig(Device.Get());
    ID3D10RenderTargetView* Views[] = {Target.View.Get()};
    Device->OMSetRenderTargets(1, Views, nullptr);
    SetViewport(Device.Get(), 2, 2);
    Device->PSSetShader(Shader.Get());
    const FLOAT Red[4] = {1, 0, 0, 1};
    Device->ClearRenderTargetView(Target.View.Get(), Red);
    Rig.DrawFull();
    const auto Pixels = ReadBack(Device.Get(), Target.Texture.Get());
    // Four bytes per R8G8B8A8 texel over 2 x 2 texels gives the 16 zero bytes expected after the
    // copy, clear and draw.
    EXPECT_EQ(Pixels, std::vector<uint8_t>(16, 0));

    ComPtr<ID3D10PixelShader> Bound;
    Device->PSGetShader(Bound.GetAddressOf());
    EXPECT_EQ(Bound.Get(), Shader.Get());
    ComPtr<IDXGIDevice> Dxgi;
    ASSERT_EQ(Device.As(&Dxgi), S_OK);
    ComPtr<IDXGIAdapter> Adapter;
    ASSERT_EQ(Dxgi->GetAdapter(Adapter.GetAddressOf()), S_OK);
    DXGI_ADAPTER_DESC Desc;
    ASSERT_EQ(Adapter->GetDesc(&Desc), S_OK);
    EXPECT_STREQ(Desc.Description, "Null device");
}

} // namespace

namespace {

TEST(MainThreadDeathTest, CallsFromAnotherThreadAbort) {
    // The threadsafe style re-runs the test binary for the child, so the device is created inside
    // the death statement rather than before it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto Device = CreateDevice(D3D10_DRIVER_TYPE_NULL);
            std::thread([&] { Device->ClearState(); }).join();
        },
        "second thread");
}

} // namespace
