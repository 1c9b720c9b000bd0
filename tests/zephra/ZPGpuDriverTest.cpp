// tests/zephra/ZPGpuDriverTest.cpp
// Which device the kit's start-up makes, and what happens without one. The choice is made once
// per process, so each test runs in a process of its own (see ZPGpuTests.cmake).
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "zephra/ZPImage.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zephra;
using namespace d3d;
using d3d::seams::DeviceAttempt;

namespace d3d::seams {
// Lets gtest print a DeviceAttempt when a comparison of attempt lists fails. The feature level and
// result are written in hex, and the stream is then set back to decimal.
void PrintTo(const DeviceAttempt& A, std::ostream* Out) {
    *Out << "{driver " << A.DriverType << ", level " << std::hex << A.FeatureLevel << ", result "
         << uint32_t(A.Result) << std::dec << "}";
}
} // namespace d3d::seams

namespace {

constexpr D3D10_FEATURE_LEVEL1 Level10_1 = D3D10_FEATURE_LEVEL_10_1;
constexpr D3D10_FEATURE_LEVEL1 Level10_0 = D3D10_FEATURE_LEVEL_10_0;
constexpr HRESULT Unsupported = DXGI_ERROR_UNSUPPORTED;

// SetUp resets the seams so every driver and feature level starts available. TearDown first shuts
// the units down and then resets, so each test's start-up is undone before the next one.
class KitDevice : public ::testing::Test {
protected:
    void SetUp() override { seams::Reset(); }
    void TearDown() override {
        rtl::FinalizeUnits();
        seams::Reset();
    }
};

TEST_F(KitDevice, HardwareWithAGpu) {
    if (!seams::HardwareDevicePresent())
        GTEST_SKIP() << "no GPU on this machine";
    rtl::InitializeUnits();
    EXPECT_EQ(TDXRenderContext::DriverType(), D3D10_DRIVER_TYPE_HARDWARE);
    EXPECT_NE(TDXRenderContext::CurrentDevice(), nullptr);
}

TEST_F(KitDevice, HardwareUnavailableThenWarp) {
    // Hardware is tried at 10_1 and then at 10_0 before the software driver is tried. Only one
    // device remains alive afterwards.
    seams::SetDriverAvailable(D3D10_DRIVER_TYPE_HARDWARE, false);
    rtl::InitializeUnits();
    EXPECT_EQ(TDXRenderContext::DriverType(), D3D10_DRIVER_TYPE_WARP);
    ASSERT_NE(TDXRenderContext::CurrentDevice(), nullptr);
    EXPECT_EQ(seams::DriverTypeOf(TDXRenderContext::CurrentDevice()), D3D10_DRIVER_TYPE_WARP);
    EXPECT_NE(TDXRenderContext::DXGIFactory(), nullptr);
    // The check's device is released at once; the shared device is made afterwards.
    const std::vector<DeviceAttempt> Expected = {
        {D3D10_DRIVER_TYPE_HARDWARE, Level10_1, Unsupported},
        {D3D10_DRIVER_TYPE_HARDWARE, Level10_0, Unsupported},
        {D3D10_DRIVER_TYPE_WARP, Level10_1, S_OK},
        {D3D10_DRIVER_TYPE_WARP, Level10_1, S_OK},
    };
    EXPECT_EQ(seams::DeviceAttempts(), Expected);
    EXPECT_EQ(seams::LiveObjects(seams::ObjectKind::Device), 1u);
}

TEST_F(KitDevice, HardwareAndWarpUnavailableThenNull) {
    seams::SetDriverAvailable(D3D10_DRIVER_TYPE_HARDWARE, false);
    seams::SetDriverAvailable(D3D10_DRIVER_TYPE_WARP, false);
    rtl::InitializeUnits();
    EXPECT_EQ(TDXRenderContext::DriverType(), D3D10_DRIVER_TYPE_NULL);
    ASSERT_NE(TDXRenderContext::CurrentDevice(), nullptr);
    const std::vector<DeviceAttempt> Expected = {
        {D3D10_DRIVER_TYPE_HARDWARE, Level10_1, Unsupported},
        {D3D10_DRIVER_TYPE_HARDWARE, Level10_0, Unsupported},
        {D3D10_DRIVER_TYPE_WARP, Level10_1, Unsupported},
        {D3D10_DRIVER_TYPE_WARP, Level10_0, Unsupported},
        {D3D10_DRIVER_TYPE_NULL, Level10_1, S_OK},
    };
    EXPECT_EQ(seams::DeviceAttempts(), Expected);
    // The null device accepts everything and draws nothing.
    {
        auto Texture = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, 2, 2, pfBGRA);
        TDXRenderHelper* Helper = Texture->GetRender();
        Helper->BeginRender();
        Helper->Clear(Red);
        Helper->EndRender();
        // The buffer starts at 0xEE, so the all-zero result shows that ReadPixels wrote every
        // byte.
        std::vector<uint8_t> Bytes(16, 0xEE);
        Texture->ReadPixels(Bytes.data(), Texture->GetExtent(), false);
        EXPECT_EQ(Bytes, std::vector<uint8_t>(16, 0));
    }
}

TEST_F(KitDevice, NoDriverThenNullLater) {
    for (D3D10_DRIVER_TYPE Driver :
         {D3D10_DRIVER_TYPE_HARDWARE, D3D10_DRIVER_TYPE_WARP, D3D10_DRIVER_TYPE_NULL})
        seams::SetDriverAvailable(Driver, false);
    // With no driver at all, start-up must not throw. SharedDevice stays null, and DriverType
    // reports the null driver.
    EXPECT_NO_THROW(rtl::InitializeUnits());
    EXPECT_EQ(TDXRenderContext::SharedDevice(), nullptr);
    EXPECT_EQ(TDXRenderContext::DriverType(), D3D10_DRIVER_TYPE_NULL);

    // Every creation raises the message of its first step.
    struct TCase {
        const char* Make;
        std::function<void()> Create;
        const char* Message;
    };
    const TCase Cases[] = {
        {"helper", [] { TDXRenderHelper H(nullptr, nullptr, 2, 2); }, "Can't create vertex buffer"},
        {"render texture", [] { TDXRenderTexture T(ZPTextureAtrr, 2, 2, pfBGRA); },
         "Can't create sampler state"},
        {"map texture", [] { TDXMapTexture T(ZPTextureAtrr, 2, 2, pfBGRA); }, "Can't create texture"},
        {"window", [] { TDXRenderWindow W(reinterpret_cast<HWND>(uintptr_t(1)), {}, 2, 2); },
         "Can't create swapchain"},
        {"shader", [] { TDXShader::CreateEmbedded("PassThrough.vert", "Compose.frag", DefaultVertexLayout); },
         "Can't create vertex shader"},
        {"constant buffer", [] { TDXConstantBuffer B(ptPixel, 16); }, "Can't create shader buffer"},
        {"image", [] { TZPImage::CreateWithBits("\1\2\3\4", pfBGRA, 1, 1); }, "Can't create texture"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Make);
        // Only EDXContextException is caught; any other exception escapes and fails the test.
        try {
            C.Create();
            ADD_FAILURE() << "no exception";
        } catch (const EDXContextException& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
    }
    // After every failed creation, no seam object is left alive, so partly built objects release
    // what they made.
    EXPECT_EQ(seams::LiveObjects(), 0u);

    // Each request tries again with the driver the check chose.
    seams::SetDriverAvailable(D3D10_DRIVER_TYPE_NULL, true);
    // Once the null driver becomes available, the next request makes the device without another
    // start-up.
    ASSERT_NE(TDXRenderContext::SharedDevice(), nullptr);
    EXPECT_EQ(seams::DriverTypeOf(TDXRenderContext::SharedDevice()), D3D10_DRIVER_TYPE_NULL);
}

// Each driver tries 10_1 and then 10_0. The software driver succeeds at 10_0 both for the check
// and for the shared device, and each time it first fails at 10_1.
TEST_F(KitDevice, Level10_1UnavailableThen10_0) {
    seams::SetDriverAvailable(D3D10_DRIVER_TYPE_HARDWARE, false);
    seams::SetFeatureLevelAvailable(Level10_1, false);
    rtl::InitializeUnits();
    ASSERT_NE(TDXRenderContext::CurrentDevice(), nullptr);
    EXPECT_EQ(TDXRenderContext::CurrentDevice()->GetFeatureLevel(), Level10_0);
    const std::vector<DeviceAttempt> Expected = {
        {D3D10_DRIVER_TYPE_HARDWARE, Level10_1, Unsupported},
        {D3D10_DRIVER_TYPE_HARDWARE, Level10_0, Unsupported},
        {D3D10_DRIVER_TYPE_WARP, Level10_1, Unsupported},
        {D3D10_DRIVER_TYPE_WARP, Level10_0, S_OK},
        {D3D10_DRIVER_TYPE_WARP, Level10_1, Unsupported},
        {D3D10_DRIVER_TYPE_WARP, Level10_0, S_OK},
    };
    EXPECT_EQ(seams::DeviceAttempts(), Expected);
}

TEST_F(KitDevice, ShutDownReleasesSharedObjects) {
    seams::SetDriverAvailable(D3D10_DRIVER_TYPE_HARDWARE, false);
    rtl::InitializeUnits();
    auto Texture = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, 2, 2, pfBGRA);
    ASSERT_NE(TDXRenderHelper::ComposeShader(), nullptr);
    // Shut-down clears the current device and the compose shader while the texture still exists.
    rtl::FinalizeUnits();
    EXPECT_EQ(TDXRenderContext::CurrentDevice(), nullptr);
    EXPECT_EQ(TDXRenderHelper::ComposeShader(), nullptr);
    // A helper that outlived the shut-down cannot render, and frees only its own objects.
    TDXRenderHelper* Helper = Texture->GetRender();
    try {
        Helper->BeginRender();
        ADD_FAILURE() << "no exception";
    } catch (const EDXContextException& E) {
        EXPECT_EQ(E.Message(), "Invalid calling conditions");
    }
    // The failed BeginRender leaves the render count at zero.
    EXPECT_EQ(Helper->GetRenderCount(), 0);
    // Releasing the texture after shut-down brings the live objects to zero.
    Texture.reset();
    EXPECT_EQ(seams::LiveObjects(), 0u);
}

} // namespace
