// tests/platform/d3d10/DriverTests.cpp
// Device creation per driver and feature level. Each test runs in a process of its own (see
// CMakeLists.txt), so no earlier device or display of the process can mask what a row checks.
#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/Testing.h"

#include <gtest/gtest.h>

using namespace d3d;
using d3d::seams::DeviceAttempt;

namespace d3d::seams {
// gtest finds this PrintTo through argument-dependent lookup in d3d::seams, so a failed comparison
// of DeviceAttempt vectors prints each attempt's driver, its level and result in hex, and then
// std::dec puts the stream back to decimal.
void PrintTo(const DeviceAttempt& A, std::ostream* Out) {
    *Out << "{driver " << A.DriverType << ", level " << std::hex << A.FeatureLevel << ", result "
         << uint32_t(A.Result) << std::dec << "}";
}
} // namespace d3d::seams

namespace {

// ReleaseAndGetAddressOf empties Device before the call writes to it, so one ComPtr can be reused
// across attempts. After a failed attempt the pointer is empty rather than still holding an
// earlier device, which the EXPECT_FALSE(Device) checks depend on.
HRESULT Create(D3D10_DRIVER_TYPE Driver, ComPtr<ID3D10Device1>& Device,
               D3D10_FEATURE_LEVEL1 Level = D3D10_FEATURE_LEVEL_10_1) {
    return D3D10CreateDevice1(nullptr, Driver, nullptr, D3D10_CREATE_DEVICE_BGRA_SUPPORT, Level,
                              D3D10_1_SDK_VERSION, Device.ReleaseAndGetAddressOf());
}

// Telling devices apart by the renderer string: a renderer containing "llvmpipe" counts as
// software. The hardware test expects the opposite.
bool IsSoftware(const std::string& Renderer) {
    return Renderer.find("llvmpipe") != std::string::npos;
}

class Drivers : public ::testing::Test {
protected:
    // Reset runs on both ends, so availability switches a test flips start from and return to
    // whatever Reset sets.
    void SetUp() override { d3d::seams::Reset(); }
    void TearDown() override { d3d::seams::Reset(); }
};

TEST_F(Drivers, HardwareWithAGpu) {
    // Each of the two hardware tests depends on the real machine, and exactly one of them runs
    // while the other skips.
    if (!d3d::seams::HardwareDevicePresent())
        GTEST_SKIP() << "no GPU on this machine";
    ComPtr<ID3D10Device1> Device;
    ASSERT_EQ(Create(D3D10_DRIVER_TYPE_HARDWARE, Device), S_OK);
    EXPECT_EQ(d3d::seams::DriverTypeOf(Device.Get()), D3D10_DRIVER_TYPE_HARDWARE);
    EXPECT_FALSE(IsSoftware(d3d::seams::RendererOf(Device.Get())));
}

TEST_F(Drivers, HardwareWithoutAGpuFailsCleanly) {
    if (d3d::seams::HardwareDevicePresent())
        GTEST_SKIP() << "this machine has a GPU";
    ComPtr<ID3D10Device1> Device;
    EXPECT_EQ(Create(D3D10_DRIVER_TYPE_HARDWARE, Device), DXGI_ERROR_UNSUPPORTED);
    EXPECT_FALSE(Device);
    // A refused hardware attempt must leave no object of any kind alive. The software attempt that
    // follows must still succeed.
    EXPECT_EQ(d3d::seams::LiveObjects(), 0u);
    // The failed attempt leaves the software driver working.
    ASSERT_EQ(Create(D3D10_DRIVER_TYPE_WARP, Device), S_OK);
    EXPECT_TRUE(IsSoftware(d3d::seams::RendererOf(Device.Get())));
}

TEST_F(Drivers, HardwareUnavailableThenWarp) {
    // This switch makes the hardware driver refuse on any machine, so the fallback order can be
    // checked without depending on the GPU.
    d3d::seams::SetDriverAvailable(D3D10_DRIVER_TYPE_HARDWARE, false);
    ComPtr<ID3D10Device1> Device;
    EXPECT_EQ(Create(D3D10_DRIVER_TYPE_HARDWARE, Device), DXGI_ERROR_UNSUPPORTED);
    ASSERT_EQ(Create(D3D10_DRIVER_TYPE_WARP, Device), S_OK);
    EXPECT_EQ(d3d::seams::DriverTypeOf(Device.Get()), D3D10_DRIVER_TYPE_WARP);
    EXPECT_TRUE(IsSoftware(d3d::seams::RendererOf(Device.Get())));
    EXPECT_EQ(Device->GetFeatureLevel(), D3D10_FEATURE_LEVEL_10_1);
    // DeviceAttempts logs each creation call in order. Comparing the whole vector means an extra,
    // missing or reordered attempt fails the test as well as a wrong result.
    const std::vector<DeviceAttempt> Expected = {
        {D3D10_DRIVER_TYPE_HARDWARE, D3D10_FEATURE_LEVEL_10_1, DXGI_ERROR_UNSUPPORTED},
        {D3D10_DRIVER_TYPE_WARP, D3D10_FEATURE_LEVEL_10_1, S_OK}};
    EXPECT_EQ(d3d::seams::DeviceAttempts(), Expected);
}

TEST_F(Drivers, HardwareAndWarpUnavailableThenNull) {
    d3d::seams::SetDriverAvailable(D3D10_DRIVER_TYPE_HARDWARE, false);
    d3d::seams::SetDriverAvailable(D3D10_DRIVER_TYPE_WARP, false);
    ComPtr<ID3D10Device1> Device;
    EXPECT_EQ(Create(D3D10_DRIVER_TYPE_HARDWARE, Device), DXGI_ERROR_UNSUPPORTED);
    EXPECT_EQ(Create(D3D10_DRIVER_TYPE_WARP, Device), DXGI_ERROR_UNSUPPORTED);
    ASSERT_EQ(Create(D3D10_DRIVER_TYPE_NULL, Device), S_OK);
    EXPECT_EQ(d3d::seams::DriverTypeOf(Device.Get()), D3D10_DRIVER_TYPE_NULL);
    // Three attempts are logged: hardware and WARP refused, then NULL accepted as the last entry.
    EXPECT_EQ(d3d::seams::DeviceAttempts().size(), 3u);
    EXPECT_EQ(d3d::seams::DeviceAttempts().back().Result, S_OK);
}

TEST_F(Drivers, AllUnavailableThenNullAgain) {
    for (auto Driver : {D3D10_DRIVER_TYPE_HARDWARE, D3D10_DRIVER_TYPE_WARP, D3D10_DRIVER_TYPE_NULL})
        d3d::seams::SetDriverAvailable(Driver, false);
    ComPtr<ID3D10Device1> Device;
    for (auto Driver : {D3D10_DRIVER_TYPE_HARDWARE, D3D10_DRIVER_TYPE_WARP, D3D10_DRIVER_TYPE_NULL}) {
        EXPECT_EQ(Create(Driver, Device), DXGI_ERROR_UNSUPPORTED);
        EXPECT_FALSE(Device);
    }
    EXPECT_EQ(d3d::seams::LiveObjects(), 0u);
    // Switching NULL back on after it was refused shows that availability can be restored. The
    // kind-filtered count then rises from 0 to exactly 1 device.
    d3d::seams::SetDriverAvailable(D3D10_DRIVER_TYPE_NULL, true);
    EXPECT_EQ(Create(D3D10_DRIVER_TYPE_NULL, Device), S_OK);
    EXPECT_EQ(d3d::seams::LiveObjects(d3d::seams::ObjectKind::Device), 1u);
}

TEST_F(Drivers, Level10_1UnavailableThen10_0) {
    // Only the level is switched off here, not the driver. WARP refuses 10_1, then accepts 10_0
    // and reports 10_0 as its level.
    d3d::seams::SetFeatureLevelAvailable(D3D10_FEATURE_LEVEL_10_1, false);
    ComPtr<ID3D10Device1> Device;
    EXPECT_EQ(Create(D3D10_DRIVER_TYPE_WARP, Device, D3D10_FEATURE_LEVEL_10_1), DXGI_ERROR_UNSUPPORTED);
    ASSERT_EQ(Create(D3D10_DRIVER_TYPE_WARP, Device, D3D10_FEATURE_LEVEL_10_0), S_OK);
    EXPECT_EQ(Device->GetFeatureLevel(), D3D10_FEATURE_LEVEL_10_0);
    EXPECT_TRUE(IsSoftware(d3d::seams::RendererOf(Device.Get())));
    const std::vector<DeviceAttempt> Expected = {
        {D3D10_DRIVER_TYPE_WARP, D3D10_FEATURE_LEVEL_10_1, DXGI_ERROR_UNSUPPORTED},
        {D3D10_DRIVER_TYPE_WARP, D3D10_FEATURE_LEVEL_10_0, S_OK}};
    EXPECT_EQ(d3d::seams::DeviceAttempts(), Expected);
}

// Each row breaks one rule in an otherwise ordinary NULL-driver call. Bad arguments must give
// E_INVALIDARG. The reference row has valid arguments but a driver the layer does not offer, so it
// gives DXGI_ERROR_UNSUPPORTED instead.
TEST_F(Drivers, CreationArgumentsAreChecked) {
    struct Case {
        const char* What;
        IDXGIAdapter* Adapter;
        D3D10_DRIVER_TYPE Driver;
        HMODULE Software;
        UINT Flags;
        // Level is an int so that a row can hold a value that is not a D3D10_FEATURE_LEVEL1
        // enumerator, such as the 9.3 row. It is cast only at the call.
        int Level;
        UINT Sdk;
        HRESULT Expected;
    };
    // This handle is only needed to be non-null, and the test never dereferences it.
    HMODULE SomeModule = reinterpret_cast<HMODULE>(0x1000);
    const Case Cases[] = {
        {"software module", nullptr, D3D10_DRIVER_TYPE_NULL, SomeModule, 0, D3D10_FEATURE_LEVEL_10_1, 32,
         E_INVALIDARG},
        {"SDK version", nullptr, D3D10_DRIVER_TYPE_NULL, nullptr, 0, D3D10_FEATURE_LEVEL_10_1, 31,
         E_INVALIDARG},
        {"unknown flag", nullptr, D3D10_DRIVER_TYPE_NULL, nullptr, 0x8000, D3D10_FEATURE_LEVEL_10_1, 32,
         E_INVALIDARG},
        {"level 9.3", nullptr, D3D10_DRIVER_TYPE_NULL, nullptr, 0, 0x9300, 32, E_INVALIDARG},
        {"reference driver", nullptr, D3D10_DRIVER_TYPE_REFERENCE, nullptr, 0, D3D10_FEATURE_LEVEL_10_1, 32,
         DXGI_ERROR_UNSUPPORTED},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // The output starts non-null, so the nullptr check proves that a rejected call writes null
        // rather than leaving the pointer untouched.
        ID3D10Device1* Device = reinterpret_cast<ID3D10Device1*>(1);
        EXPECT_EQ(D3D10CreateDevice1(C.Adapter, C.Driver, C.Software, C.Flags, D3D10_FEATURE_LEVEL1(C.Level),
                                     C.Sdk, &Device),
                  C.Expected);
        EXPECT_EQ(Device, nullptr);
    }
    // Rejected calls are still logged, one attempt per row, so argument checks are not skipped by
    // the log.
    EXPECT_EQ(d3d::seams::DeviceAttempts().size(), std::size(Cases));
}

} // namespace
