// platform/d3d10/Testing.h
// Seams for tests and benchmarks only: make drivers or calls fail, watch device creation and count
// live objects. Library code never includes this.
#pragma once
#include "platform/d3d10/D3D10.h"

#include <cstddef>
#include <string>
#include <vector>

namespace d3d::seams {

enum class ObjectKind {
    Device,
    Adapter,
    Factory,
    SwapChain,
    Texture2D,
    Buffer,
    RenderTargetView,
    DepthStencilView,
    ShaderResourceView,
    SamplerState,
    RasterizerState,
    BlendState,
    DepthStencilState,
    VertexShader,
    PixelShader,
    InputLayout,
    Blob,
    Count
};

// Calls that an injected failure can hit.
enum class FailPoint {
    Texture2D,
    Buffer,
    RenderTargetView,
    DepthStencilView,
    ShaderResourceView,
    SamplerState,
    RasterizerState,
    BlendState,
    DepthStencilState,
    VertexShader,
    PixelShader,
    InputLayout,
    Factory,
    SwapChain,
    GetBuffer, // IDXGISwapChain::GetBuffer
    MapBuffer,
    MapTexture,
    Convolve, // the software driver's convolution extension
    Count
};

// A driver or feature level made unavailable fails device creation with DXGI_ERROR_UNSUPPORTED.
void SetDriverAvailable(D3D10_DRIVER_TYPE DriverType, bool Available);
void SetFeatureLevelAvailable(D3D10_FEATURE_LEVEL1 Level, bool Available);

// Whether the software driver offers its convolution extension (on by default): off, callers take
// their pixel-shader path as on drivers without it.
void SetConvolutionAvailable(bool Available);

// The N-th call of that kind from now (1 = the next) fails with Result; one pending failure per kind.
void FailNth(FailPoint Point, unsigned N, HRESULT Result = E_OUTOFMEMORY);

// Calls of that kind since the last clear (or Reset), failed ones included: a dry run tells a test
// which N each point can take.
size_t CallCount(FailPoint Point);
void ClearCallCounts();

struct DeviceAttempt {
    D3D10_DRIVER_TYPE DriverType;
    D3D10_FEATURE_LEVEL1 FeatureLevel;
    HRESULT Result;
    friend bool operator==(const DeviceAttempt&, const DeviceAttempt&) = default;
};
// Every D3D10CreateDevice1 call since the last clear, in order.
const std::vector<DeviceAttempt>& DeviceAttempts();
void ClearDeviceAttempts();

size_t LiveObjects(ObjectKind Kind);
size_t LiveObjects(); // all kinds

// Every driver and level available, no pending failure, no recorded attempts or calls.
void Reset();

// What a device of this layer runs on; "" for the null driver.
D3D10_DRIVER_TYPE DriverTypeOf(ID3D10Device* Device);
std::string RendererOf(ID3D10Device* Device);
// Vertex/pixel programs the device has linked and still keeps.
size_t LinkedPrograms(ID3D10Device* Device);

// Whether this machine has a GPU that HARDWARE could use (an EGL device with a DRM node that is not
// Mesa's software device). Does not create a context.
bool HardwareDevicePresent();

} // namespace d3d::seams
