// tests/platform/d3d10/GpuTestSupport.cpp
#include "GpuTestSupport.h"

#include <cstring>

namespace d3dtest {

// Samples binding 0 at the interpolated Uv and writes the texel unchanged. Tests pair it with t0
// and sampler s0, or with no sampler to see the default.
const char* const SampleT0Shader = R"(#version 450 core
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Image;
void main() { Color = texture(Image, Uv); }
)";

// The pixel stage's constant slot 0 appears to GLSL at binding 16. This is why the tests fill Fill
// by binding a buffer with PSSetConstantBuffers(0, ...).
const char* const SolidColorShader = R"(#version 450 core
layout(location = 0) out vec4 Color;
layout(std140, binding = 16) uniform RenderParams { vec4 Fill; };
void main() { Color = Fill; }
)";

namespace {

// Passes the position through as clip coordinates with w = 1, as Draw supplies it, so X and Y act
// directly as NDC. It forwards TexCoord as Uv at location 0, which the pixel shaders read.
const char* const QuadVertexShader = R"(#version 450 core
layout(location = 0) in vec4 Position;
layout(location = 1) in vec2 TexCoord;
layout(location = 0) out vec2 Uv;
void main() {
    gl_Position = Position;
    Uv = TexCoord;
}
)";

// 24 bytes per vertex. It matches the rig's input layout: POSITION is four floats at offset 0, and
// TEXCOORD is appended at offset 16.
struct TQuadVertex {
    float X, Y, Z, W, U, V;
};

} // namespace

// After Reset the hardware driver is switched off. Every test program then runs on WARP whether or
// not the machine has a GPU, so pixel expectations do not vary by host.
void ResetSeams() {
    seams::Reset();
    seams::SetDriverAvailable(D3D10_DRIVER_TYPE_HARDWARE, false);
}

// A failure is only a non-fatal expectation here and returns an empty pointer. Callers such as the
// fixture's SetUp must ASSERT_TRUE before using the device.
ComPtr<ID3D10Device1> CreateDevice(D3D10_DRIVER_TYPE DriverType, D3D10_FEATURE_LEVEL1 Level) {
    ComPtr<ID3D10Device1> Device;
    const HRESULT Hr = D3D10CreateDevice1(nullptr, DriverType, nullptr, D3D10_CREATE_DEVICE_BGRA_SUPPORT,
                                          Level, D3D10_1_SDK_VERSION, Device.GetAddressOf());
    EXPECT_EQ(Hr, S_OK);
    return Device;
}

// The vector is passed as data and count, so an empty vector gives count 0. Each entry pairs a
// texture slot with the sampler slot it samples with; for example {1, 0} makes t1 use s0.
ComPtr<ID3D10Blob> ShaderBlob(D3D10_SHADER_STAGE Stage, std::string_view Glsl,
                              std::vector<D3D10_SAMPLER_SLOT> SamplerSlots) {
    ComPtr<ID3D10Blob> Blob;
    EXPECT_EQ(D3D10CreateShaderBlob(Stage, Glsl, SamplerSlots.data(), UINT(SamplerSlots.size()),
                                    Blob.GetAddressOf()),
              S_OK);
    return Blob;
}

ComPtr<ID3D10PixelShader> PixelShader(ID3D10Device* Device, std::string_view Glsl,
                                      std::vector<D3D10_SAMPLER_SLOT> SamplerSlots) {
    ComPtr<ID3D10Blob> Blob = ShaderBlob(D3D10_SHADER_STAGE_PIXEL, Glsl, std::move(SamplerSlots));
    ComPtr<ID3D10PixelShader> Shader;
    // If compilation failed the blob is empty and its failure is already reported. Skipping
    // creation then returns an empty shader instead of dereferencing null.
    if (Blob) {
        EXPECT_EQ(
            Device->CreatePixelShader(Blob->GetBufferPointer(), Blob->GetBufferSize(), Shader.GetAddressOf()),
            S_OK);
    }
    return Shader;
}

D3D10_TEXTURE2D_DESC TextureDesc(UINT Width, UINT Height, DXGI_FORMAT Format, D3D10_USAGE Usage, UINT Bind,
                                 UINT CPUAccess) {
    // One mip level, one array slice, one sample at quality 0 and no misc flags. With the default
    // Bind, a texture can be both rendered to and sampled.
    return {Width, Height, 1, 1, Format, {1, 0}, Usage, Bind, CPUAccess, 0};
}

TTarget MakeTarget(ID3D10Device* Device, UINT Width, UINT Height, DXGI_FORMAT Format) {
    TTarget Target;
    Target.Width = Width;
    Target.Height = Height;
    const D3D10_TEXTURE2D_DESC Desc = TextureDesc(Width, Height, Format);
    EXPECT_EQ(Device->CreateTexture2D(&Desc, nullptr, Target.Texture.GetAddressOf()), S_OK);
    // The view is created only over a texture that exists, so a failed texture gives a TTarget
    // with both members empty.
    if (Target.Texture) {
        EXPECT_EQ(Device->CreateRenderTargetView(Target.Texture.Get(), nullptr, Target.View.GetAddressOf()),
                  S_OK);
    }
    return Target;
}

ComPtr<ID3D10Texture2D> MakeTexture(ID3D10Device* Device, UINT Width, UINT Height,
                                    const std::vector<uint8_t>& Bytes, DXGI_FORMAT Format) {
    const D3D10_TEXTURE2D_DESC Desc =
        TextureDesc(Width, Height, Format, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE);
    // The row pitch of Width × 4 assumes 4-byte texels, and slice pitch 0 is ignored for 2D. Bytes
    // must hold Width × Height × 4 bytes; a 2×2 texture, for example, needs 16.
    const D3D10_SUBRESOURCE_DATA Data{Bytes.data(), Width * 4, 0};
    ComPtr<ID3D10Texture2D> Texture;
    EXPECT_EQ(Device->CreateTexture2D(&Desc, &Data, Texture.GetAddressOf()), S_OK);
    return Texture;
}

ComPtr<ID3D10ShaderResourceView> ResourceView(ID3D10Device* Device, ID3D10Texture2D* Texture) {
    ComPtr<ID3D10ShaderResourceView> View;
    EXPECT_EQ(Device->CreateShaderResourceView(Texture, nullptr, View.GetAddressOf()), S_OK);
    return View;
}

ComPtr<ID3D10SamplerState> Sampler(ID3D10Device* Device, D3D10_FILTER Filter,
                                   D3D10_TEXTURE_ADDRESS_MODE Address) {
    // One address mode for u, v and w. The other values are mip bias 0, anisotropy 16, comparison
    // never and a transparent black border. The LOD range is unbounded, so no mip level is
    // excluded.
    const D3D10_SAMPLER_DESC Desc{Filter,
                                  Address,
                                  Address,
                                  Address,
                                  0,
                                  16,
                                  D3D10_COMPARISON_NEVER,
                                  {0, 0, 0, 0},
                                  -D3D10_FLOAT32_MAX,
                                  D3D10_FLOAT32_MAX};
    ComPtr<ID3D10SamplerState> State;
    EXPECT_EQ(Device->CreateSamplerState(&Desc, State.GetAddressOf()), S_OK);
    return State;
}

std::vector<uint8_t> ReadBack(ID3D10Device* Device, ID3D10Texture2D* Texture) {
    D3D10_TEXTURE2D_DESC Desc;
    Texture->GetDesc(&Desc);
    // A default-usage texture cannot be mapped. The data is copied into a same-sized staging
    // texture with CPU read access, and that copy is mapped.
    const D3D10_TEXTURE2D_DESC StagingDesc =
        TextureDesc(Desc.Width, Desc.Height, Desc.Format, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ);
    ComPtr<ID3D10Texture2D> Staging;
    EXPECT_EQ(Device->CreateTexture2D(&StagingDesc, nullptr, Staging.GetAddressOf()), S_OK);
    // Sized and zeroed before any failure can return. A failed read then still yields Width ×
    // Height × 4 bytes, and PixelAt stays within the vector.
    std::vector<uint8_t> Bytes(size_t(Desc.Width) * Desc.Height * 4);
    if (!Staging)
        return Bytes;
    Device->CopyResource(Staging.Get(), Texture);
    D3D10_MAPPED_TEXTURE2D Mapped{};
    EXPECT_EQ(Staging->Map(0, D3D10_MAP_READ, 0, &Mapped), S_OK);
    if (!Mapped.pData)
        return Bytes;
    // Copied row by row because RowPitch can exceed Width × 4; a 3-pixel row is 12 bytes but the
    // pitch is 256. Row Y lands packed at Y × Width × 4.
    for (UINT Y = 0; Y < Desc.Height; ++Y)
        std::memcpy(Bytes.data() + size_t(Y) * Desc.Width * 4,
                    static_cast<const uint8_t*>(Mapped.pData) + size_t(Y) * Mapped.RowPitch, Desc.Width * 4);
    Staging->Unmap(0);
    return Bytes;
}

TRgba PixelAt(const std::vector<uint8_t>& Bytes, UINT Width, UINT X, UINT Y) {
    // Index (Y × Width + X) × 4; for example, pixel (3, 1) of a 4-wide image starts at byte 28. X
    // must be below Width and Y inside the image.
    const uint8_t* P = Bytes.data() + (size_t(Y) * Width + X) * 4;
    return {P[0], P[1], P[2], P[3]};
}

void ExpectPixel(const std::vector<uint8_t>& Bytes, UINT Width, UINT X, UINT Y, TRgba Expected,
                 int Tolerance) {
    const TRgba Actual = PixelAt(Bytes, Width, X, Y);
    // Each channel is checked on its own, and each failure message prints all four actual
    // channels, so one bad channel shows the whole pixel.
    for (int C = 0; C < 4; ++C)
        EXPECT_NEAR(Actual[C], Expected[C], Tolerance)
            << "pixel (" << X << ", " << Y << ") channel " << C << ": got " << Actual[0] << "," << Actual[1]
            << "," << Actual[2] << "," << Actual[3];
}

void SetViewport(ID3D10Device* Device, UINT Width, UINT Height) {
    // The viewport's top-left is at 0, 0 and its depth range is 0 to 1. A full-size viewport maps
    // NDC -1..1 exactly onto the target's pixels.
    const D3D10_VIEWPORT Viewport{0, 0, Width, Height, 0, 1};
    Device->RSSetViewports(1, &Viewport);
}

TQuadRig::TQuadRig(ID3D10Device* Device) : FDevice(Device) {
    // The vertex shader and the input layout come from the same blob, so the layout is matched
    // against that shader's inputs.
    ComPtr<ID3D10Blob> Blob = ShaderBlob(D3D10_SHADER_STAGE_VERTEX, QuadVertexShader);
    EXPECT_EQ(Device->CreateVertexShader(Blob->GetBufferPointer(), Blob->GetBufferSize(),
                                         FVertexShader.GetAddressOf()),
              S_OK);
    const D3D10_INPUT_ELEMENT_DESC Layout[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D10_APPEND_ALIGNED_ELEMENT,
         D3D10_INPUT_PER_VERTEX_DATA, 0},
    };
    EXPECT_EQ(Device->CreateInputLayout(Layout, 2, Blob->GetBufferPointer(), Blob->GetBufferSize(),
                                        FLayout.GetAddressOf()),
              S_OK);
    // The vertex buffer is dynamic and CPU-writable and holds four vertices, because each Draw
    // rewrites it. The immutable index buffer holds two triangles, 0-1-2 and 0-2-3, which share
    // the diagonal from vertex 0 to 2.
    const D3D10_BUFFER_DESC VertexDesc{4 * sizeof(TQuadVertex), D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER,
                                       D3D10_CPU_ACCESS_WRITE, 0};
    EXPECT_EQ(Device->CreateBuffer(&VertexDesc, nullptr, FVertices.GetAddressOf()), S_OK);
    const uint16_t Indices[] = {0, 1, 2, 0, 2, 3};
    const D3D10_BUFFER_DESC IndexDesc{sizeof Indices, D3D10_USAGE_IMMUTABLE, D3D10_BIND_INDEX_BUFFER, 0, 0};
    const D3D10_SUBRESOURCE_DATA IndexData{Indices, 0, 0};
    EXPECT_EQ(Device->CreateBuffer(&IndexDesc, &IndexData, FIndices.GetAddressOf()), S_OK);
}

void TQuadRig::Draw(float X0, float Y0, float X1, float Y1, float U0, float V0, float U1, float V1, float Z) {
    // Clockwise on screen: top-left, top-right, bottom-right, bottom-left.
    const TQuadVertex Quad[4] = {
        {X0, Y0, Z, 1, U0, V0}, {X1, Y0, Z, 1, U1, V0}, {X1, Y1, Z, 1, U1, V1}, {X0, Y1, Z, 1, U0, V1}};
    void* Data = nullptr;
    // WRITE_DISCARD hands back fresh memory on each map, so rewriting the quad does not disturb
    // earlier draws. On failure, ASSERT_EQ returns from Draw before the copy.
    ASSERT_EQ(FVertices->Map(D3D10_MAP_WRITE_DISCARD, 0, &Data), S_OK);
    std::memcpy(Data, Quad, sizeof Quad);
    FVertices->Unmap();
    ID3D10Buffer* Buffers[] = {FVertices.Get()};
    const UINT Stride = sizeof(TQuadVertex), Offset = 0;
    // All input-assembler state and the rig's vertex shader are rebound on every Draw. A test can
    // therefore bind its own vertex shader between draws, and the next Draw restores the rig's.
    FDevice->IASetVertexBuffers(0, 1, Buffers, &Stride, &Offset);
    FDevice->IASetIndexBuffer(FIndices.Get(), DXGI_FORMAT_R16_UINT, 0);
    FDevice->IASetInputLayout(FLayout.Get());
    FDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    FDevice->VSSetShader(FVertexShader.Get());
    // Six indices from index 0 with base vertex 0 draw the two triangles that make up the quad.
    FDevice->DrawIndexed(6, 0, 0);
}

} // namespace d3dtest
