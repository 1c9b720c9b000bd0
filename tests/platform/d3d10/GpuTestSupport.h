// tests/platform/d3d10/GpuTestSupport.h
// Small helpers for the GPU layer's tests: devices, targets, read-back and a textured-quad rig.
#pragma once
#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/Testing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace d3dtest {

using namespace d3d;

using TRgba = std::array<int, 4>;

// Injected failures and driver switches back to the test programs' default: no GPU driver.
void ResetSeams();

ComPtr<ID3D10Device1> CreateDevice(D3D10_DRIVER_TYPE DriverType = D3D10_DRIVER_TYPE_WARP,
                                   D3D10_FEATURE_LEVEL1 Level = D3D10_FEATURE_LEVEL_10_1);

ComPtr<ID3D10Blob> ShaderBlob(D3D10_SHADER_STAGE Stage, std::string_view Glsl,
                              std::vector<D3D10_SAMPLER_SLOT> SamplerSlots = {});
ComPtr<ID3D10PixelShader> PixelShader(ID3D10Device* Device, std::string_view Glsl,
                                      std::vector<D3D10_SAMPLER_SLOT> SamplerSlots = {});

D3D10_TEXTURE2D_DESC TextureDesc(UINT Width, UINT Height, DXGI_FORMAT Format = DXGI_FORMAT_R8G8B8A8_UNORM,
                                 D3D10_USAGE Usage = D3D10_USAGE_DEFAULT,
                                 UINT Bind = D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET,
                                 UINT CPUAccess = 0);

struct TTarget {
    ComPtr<ID3D10Texture2D> Texture;
    ComPtr<ID3D10RenderTargetView> View;
    UINT Width = 0;
    UINT Height = 0;
};
TTarget MakeTarget(ID3D10Device* Device, UINT Width, UINT Height,
                   DXGI_FORMAT Format = DXGI_FORMAT_R8G8B8A8_UNORM);

// A shader-readable texture holding Bytes (rows of Width × 4 bytes).
ComPtr<ID3D10Texture2D> MakeTexture(ID3D10Device* Device, UINT Width, UINT Height,
                                    const std::vector<uint8_t>& Bytes,
                                    DXGI_FORMAT Format = DXGI_FORMAT_R8G8B8A8_UNORM);
ComPtr<ID3D10ShaderResourceView> ResourceView(ID3D10Device* Device, ID3D10Texture2D* Texture);
ComPtr<ID3D10SamplerState> Sampler(ID3D10Device* Device, D3D10_FILTER Filter,
                                   D3D10_TEXTURE_ADDRESS_MODE Address = D3D10_TEXTURE_ADDRESS_CLAMP);

// The texture's bytes, packed rows, through a staging copy.
std::vector<uint8_t> ReadBack(ID3D10Device* Device, ID3D10Texture2D* Texture);

TRgba PixelAt(const std::vector<uint8_t>& Bytes, UINT Width, UINT X, UINT Y);
// Each channel within Tolerance levels.
void ExpectPixel(const std::vector<uint8_t>& Bytes, UINT Width, UINT X, UINT Y, TRgba Expected,
                 int Tolerance = 1);

void SetViewport(ID3D10Device* Device, UINT Width, UINT Height);

// Draws quads with a pass-through vertex shader: POSITION (NDC x, y) and TEXCOORD, depth Z.
class TQuadRig {
public:
    explicit TQuadRig(ID3D10Device* Device);
    // Binds the rig's vertex shader, layout, buffers and topology; the caller binds the rest.
    void Draw(float X0, float Y0, float X1, float Y1, float U0 = 0, float V0 = 0, float U1 = 1, float V1 = 1,
              float Z = 0.5f);
    // The whole viewport with texture coordinates 0..1.
    void DrawFull(float Z = 0.5f) { Draw(-1, 1, 1, -1, 0, 0, 1, 1, Z); }
    ID3D10VertexShader* VertexShader() const { return FVertexShader.Get(); }

private:
    ID3D10Device* FDevice;
    ComPtr<ID3D10VertexShader> FVertexShader;
    ComPtr<ID3D10InputLayout> FLayout;
    ComPtr<ID3D10Buffer> FVertices;
    ComPtr<ID3D10Buffer> FIndices;
};

// Pixel shaders used by several tests.
extern const char* const SampleT0Shader;   // t0 with its sampler
extern const char* const SolidColorShader; // RenderParams Color (PS slot 0)

} // namespace d3dtest
