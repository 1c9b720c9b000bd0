// tests/platform/d3d10/LayerSemanticsTests.cpp
// The conventions the layer promises on the software driver: orientation, slots, empty bindings,
// formats, clears, constant buffers, depth. Pixels within one level.
#include "GpuTestSupport.h"

#include <cstring>

using namespace d3dtest;

namespace {

// Each test gets a WARP device, with hardware already switched off by ResetSeams, and a quad rig
// built on it.
class LayerSemantics : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSeams();
        Device = CreateDevice(D3D10_DRIVER_TYPE_WARP);
        ASSERT_TRUE(Device);
        // SetUp creates the rig only after the device check, so a failed device stops SetUp before
        // any rig call dereferences it.
        Rig = std::make_unique<TQuadRig>(Device.Get());
    }
    void TearDown() override { ResetSeams(); }

    // Binds one render target and an optional depth view. It sizes the viewport to the target so
    // that NDC -1..1 covers every pixel of it.
    void BindTarget(const TTarget& Target, ID3D10DepthStencilView* Depth = nullptr) {
        ID3D10RenderTargetView* Views[] = {Target.View.Get()};
        Device->OMSetRenderTargets(1, Views, Depth);
        SetViewport(Device.Get(), Target.Width, Target.Height);
    }
    void Clear(const TTarget& Target, float R, float G, float B, float A) {
        const FLOAT Color[4] = {R, G, B, A};
        Device->ClearRenderTargetView(Target.View.Get(), Color);
    }
    // Pixel slot 0 is the binding-16 block that SolidColorShader and the other test shaders read.
    void SetPixelConstants(ID3D10Buffer* Buffer) { Device->PSSetConstantBuffers(0, 1, &Buffer); }
    // The byte width is 4 per float, so {1, 2, 3, 4} gives 16 bytes. The buffer is dynamic with
    // CPU write so it can be filled through a WRITE_DISCARD map.
    ComPtr<ID3D10Buffer> ConstantBuffer(const std::vector<float>& Floats) {
        const D3D10_BUFFER_DESC Desc{UINT(Floats.size() * 4), D3D10_USAGE_DYNAMIC, D3D10_BIND_CONSTANT_BUFFER,
                                     D3D10_CPU_ACCESS_WRITE, 0};
        ComPtr<ID3D10Buffer> Buffer;
        EXPECT_EQ(Device->CreateBuffer(&Desc, nullptr, Buffer.GetAddressOf()), S_OK);
        void* Data = nullptr;
        EXPECT_EQ(Buffer->Map(D3D10_MAP_WRITE_DISCARD, 0, &Data), S_OK);
        std::memcpy(Data, Floats.data(), Floats.size() * 4);
        Buffer->Unmap();
        return Buffer;
    }

    ComPtr<ID3D10Device1> Device;
    std::unique_ptr<TQuadRig> Rig;
};

// One kind of pipeline slot with its setter and getter.
template <class I> struct TSlotKind {
    const char* Name;
    UINT Count;
    void (ID3D10Device::*Set)(UINT, UINT, I* const*);
    void (ID3D10Device::*Get)(UINT, UINT, I**);
};

// The last slot binds and reads back with a reference added; ranges past the slots and missing
// arrays bind nothing; slots past the end read null.
template <class I> void ExpectSlotSemantics(ID3D10Device* Device, const TSlotKind<I>& AKind, I* AObject) {
    SCOPED_TRACE(AKind.Name);
    const UINT Last = AKind.Count - 1;
    // In holds two entries but only one is bound. The second entry can only matter if the setter
    // reads past the count it was given.
    I* In[2] = {AObject, AObject};
    (Device->*AKind.Set)(Last, 1, In);
    I* Out[2] = {};
    (Device->*AKind.Get)(Last, 2, Out);
    EXPECT_EQ(Out[0], AObject);
    EXPECT_EQ(Out[1], nullptr) << "past the last slot";
    if (Out[0]) {
        // The getter's added reference plus the test's own ComPtr make two references, so this
        // Release must leave exactly 1.
        EXPECT_EQ(Out[0]->Release(), 1u) << "the getter added a reference, the test holds the other";
    }

    // The first call's range runs one past the end, and the second passes no array. Neither may
    // change the last slot, which must still hold AObject afterwards.
    I* Nothing[2] = {};
    (Device->*AKind.Set)(Last, 2, Nothing);
    (Device->*AKind.Set)(Last, 1, nullptr);
    (Device->*AKind.Get)(Last, 1, Out);
    EXPECT_EQ(Out[0], AObject) << "a range past the slots or no array binds nothing";
    if (Out[0])
        Out[0]->Release();
    (Device->*AKind.Set)(Last, 1, Nothing);
    (Device->*AKind.Get)(Last, 1, Out);
    EXPECT_EQ(Out[0], nullptr);
}

TEST_F(LayerSemantics, SlotsBindReadBackAndIgnoreRangesPastTheirEnd) {
    auto Buffer = ConstantBuffer({1, 2, 3, 4});
    auto Point = Sampler(Device.Get(), D3D10_FILTER_MIN_MAG_MIP_POINT);
    auto Texture = MakeTexture(Device.Get(), 1, 1, {0, 0, 0, 255});
    auto View = ResourceView(Device.Get(), Texture.Get());
    ExpectSlotSemantics<ID3D10Buffer>(Device.Get(),
                                      {"vertex constants", D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT,
                                       &ID3D10Device::VSSetConstantBuffers, &ID3D10Device::VSGetConstantBuffers},
                                      Buffer.Get());
    ExpectSlotSemantics<ID3D10Buffer>(Device.Get(),
                                      {"pixel constants", D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT,
                                       &ID3D10Device::PSSetConstantBuffers, &ID3D10Device::PSGetConstantBuffers},
                                      Buffer.Get());
    ExpectSlotSemantics<ID3D10SamplerState>(Device.Get(),
                                            {"samplers", D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT,
                                             &ID3D10Device::PSSetSamplers, &ID3D10Device::PSGetSamplers},
                                            Point.Get());
    ExpectSlotSemantics<ID3D10ShaderResourceView>(
        Device.Get(),
        {"textures", D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, &ID3D10Device::PSSetShaderResources,
         &ID3D10Device::PSGetShaderResources},
        View.Get());
}

// The 2×2 source has row 0 red red and row 1 blue blue. On the 4×4 target, v runs 0 to 1 from top
// to bottom, so rows 0–1 read red and rows 2–3 read blue.
TEST_F(LayerSemantics, NdcTopAndTexCoordZeroAreMemoryRowZero) {
    // Row 0 of the source is red, the rest blue; NDC (-1, +1) carries v = 0.
    const std::vector<uint8_t> Source = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    auto Texture = MakeTexture(Device.Get(), 2, 2, Source);
    auto View = ResourceView(Device.Get(), Texture.Get());
    auto Point = Sampler(Device.Get(), D3D10_FILTER_MIN_MAG_MIP_POINT);
    auto Shader = PixelShader(Device.Get(), SampleT0Shader);
    TTarget Target = MakeTarget(Device.Get(), 4, 4);
    BindTarget(Target);
    Clear(Target, 0, 0, 0, 0);
    ID3D10ShaderResourceView* Views[] = {View.Get()};
    ID3D10SamplerState* Samplers[] = {Point.Get()};
    Device->PSSetShaderResources(0, 1, Views);
    Device->PSSetSamplers(0, 1, Samplers);
    Device->PSSetShader(Shader.Get());
    Rig->DrawFull();
    auto Pixels = ReadBack(Device.Get(), Target.Texture.Get());
    ExpectPixel(Pixels, 4, 0, 0, {255, 0, 0, 255}, 0);
    ExpectPixel(Pixels, 4, 3, 1, {255, 0, 0, 255}, 0);
    ExpectPixel(Pixels, 4, 0, 3, {0, 0, 255, 255}, 0);

    // A quad covering exactly pixel (0, 0) in NDC lands at row 0, column 0 and nowhere else.
    Clear(Target, 0, 0, 0, 0);
    // On a 4-pixel target each pixel spans 0.5 in NDC, so x from -1 to -0.5 and y from 1 to 0.5
    // cover only pixel (0, 0). All texture coordinates are 0, so that pixel samples red texel (0,
    // 0).
    Rig->Draw(-1, 1, -0.5f, 0.5f, 0, 0, 0, 0);
    Pixels = ReadBack(Device.Get(), Target.Texture.Get());
    ExpectPixel(Pixels, 4, 0, 0, {255, 0, 0, 255}, 0);
    ExpectPixel(Pixels, 4, 1, 0, {0, 0, 0, 0}, 0);
    ExpectPixel(Pixels, 4, 0, 1, {0, 0, 0, 0}, 0);
    ExpectPixel(Pixels, 4, 0, 3, {0, 0, 0, 0}, 0);
}

TEST_F(LayerSemantics, EmptyTextureSlotReadsTransparentBlack) {
    // Source-over of an unbound t0 onto opaque red must leave the red untouched.
    const D3D10_BLEND_DESC SourceOver{0,
                                      {1, 0, 0, 0, 0, 0, 0, 0},
                                      D3D10_BLEND_ONE,
                                      D3D10_BLEND_INV_SRC_ALPHA,
                                      D3D10_BLEND_OP_ADD,
                                      D3D10_BLEND_ONE,
                                      D3D10_BLEND_INV_SRC_ALPHA,
                                      D3D10_BLEND_OP_ADD,
                                      {15, 15, 15, 15, 15, 15, 15, 15}};
    ComPtr<ID3D10BlendState> Blend;
    ASSERT_EQ(Device->CreateBlendState(&SourceOver, Blend.GetAddressOf()), S_OK);
    auto Shader = PixelShader(Device.Get(), SampleT0Shader);
    TTarget Target = MakeTarget(Device.Get(), 4, 4);
    BindTarget(Target);
    Clear(Target, 1, 0, 0, 1);
    Device->OMSetBlendState(Blend.Get(), nullptr, D3D10_DEFAULT_SAMPLE_MASK);
    Device->PSSetShader(Shader.Get());
    Rig->DrawFull();
    ExpectPixel(ReadBack(Device.Get(), Target.Texture.Get()), 4, 2, 2, {255, 0, 0, 255}, 0);
}

TEST_F(LayerSemantics, TextureSlotSamplesWithTheSamplerSlotItDeclares) {
    // t1 paired with s0: point in s0, linear in s1. A 2-texel black|white texture stretched over
    // 4 pixels is 0,0,255,255 point-sampled and a ramp linearly sampled.
    const char* Source = R"(#version 450 core
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 1) uniform sampler2D Image;
void main() { Color = texture(Image, Uv); }
)";
    // {1, 0} makes t1 sample through s0. The view goes to slot 1 and the point sampler to slot 0,
    // so the point result proves that the declared pair was used.
    auto Shader = PixelShader(Device.Get(), Source, {{1, 0}});
    auto Texture = MakeTexture(Device.Get(), 2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    auto View = ResourceView(Device.Get(), Texture.Get());
    auto Point = Sampler(Device.Get(), D3D10_FILTER_MIN_MAG_MIP_POINT);
    auto Linear = Sampler(Device.Get(), D3D10_FILTER_MIN_MAG_MIP_LINEAR);
    TTarget Target = MakeTarget(Device.Get(), 4, 1);
    BindTarget(Target);
    ID3D10ShaderResourceView* Views[] = {View.Get()};
    Device->PSSetShaderResources(1, 1, Views);
    ID3D10SamplerState* Samplers[] = {Point.Get(), Linear.Get()};
    Device->PSSetSamplers(0, 2, Samplers);
    Device->PSSetShader(Shader.Get());
    Rig->DrawFull();
    auto Pixels = ReadBack(Device.Get(), Target.Texture.Get());
    // Four pixel centres sit at u = 0.125, 0.375, 0.625 and 0.875 over two texels. Point sampling
    // picks texels 0, 0, 1 and 1.
    const int PointExpected[] = {0, 0, 255, 255};
    for (UINT X = 0; X < 4; ++X)
        ExpectPixel(Pixels, 4, X, 0, {PointExpected[X], PointExpected[X], PointExpected[X], 255}, 0);

    // Swapping the samplers makes the same slot linear: pixel 1 sits a quarter of the way along.
    ID3D10SamplerState* Swapped[] = {Linear.Get(), Point.Get()};
    Device->PSSetSamplers(0, 2, Swapped);
    Rig->DrawFull();
    Pixels = ReadBack(Device.Get(), Target.Texture.Get());
    // Linear sampling at u = 0.375 is texel position 0.75 − 0.5 = 0.25, giving 0.25 × 255 ≈ 64. At
    // u = 0.625 the position is 0.75, giving 191.
    ExpectPixel(Pixels, 4, 1, 0, {64, 64, 64, 255});
    ExpectPixel(Pixels, 4, 2, 0, {191, 191, 191, 255});
}

TEST_F(LayerSemantics, EmptySamplerSlotIsLinearAndClamped) {
    auto Shader = PixelShader(Device.Get(), SampleT0Shader);
    auto Texture = MakeTexture(Device.Get(), 2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    auto View = ResourceView(Device.Get(), Texture.Get());
    TTarget Target = MakeTarget(Device.Get(), 8, 1);
    BindTarget(Target);
    ID3D10ShaderResourceView* Views[] = {View.Get()};
    Device->PSSetShaderResources(0, 1, Views);
    Device->PSSetShader(Shader.Get());
    // u runs from -1 to 2: pixel centres at u = -0.81 .. 1.81. Clamped ends stay black and white
    // (wrapping would blend them), the middle is a linear ramp (point sampling would step).
    Rig->Draw(-1, 1, 1, -1, -1, 0, 2, 1);
    auto Pixels = ReadBack(Device.Get(), Target.Texture.Get());
    // The centre of pixel i is at u = −1 + 3(i + 0.5)/8, and its texel position is 2u − 0.5. Pixel
    // 3 has u = 0.3125, position 0.125, giving 32. Pixel 4 has u = 0.6875, position 0.875, giving
    // 223. Pixel 2 has position −0.625 and pixel 5 has 1.625; these clamp to 0 and 255.
    const int Expected[8] = {0, 0, 0, 32, 223, 255, 255, 255};
    for (UINT X = 0; X < 8; ++X)
        ExpectPixel(Pixels, 8, X, 0, {Expected[X], Expected[X], Expected[X], 255});
}

TEST_F(LayerSemantics, BgraTexturesMoveBytesAndBgrxReadsOpaque) {
    struct Case {
        DXGI_FORMAT Format;
        TRgba Sampled;
    };
    // Source bytes B=10 G=20 R=30 A=40.
    const Case Cases[] = {
        {DXGI_FORMAT_B8G8R8A8_UNORM, {30, 20, 10, 40}},
        {DXGI_FORMAT_B8G8R8X8_UNORM, {30, 20, 10, 255}},
        {DXGI_FORMAT_R8G8B8A8_UNORM, {10, 20, 30, 40}},
    };
    auto Shader = PixelShader(Device.Get(), SampleT0Shader);
    TTarget Target = MakeTarget(Device.Get(), 1, 1);
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "format " << C.Format);
        auto Texture = MakeTexture(Device.Get(), 1, 1, {10, 20, 30, 40}, C.Format);
        auto View = ResourceView(Device.Get(), Texture.Get());
        BindTarget(Target);
        ID3D10ShaderResourceView* Views[] = {View.Get()};
        Device->PSSetShaderResources(0, 1, Views);
        Device->PSSetShader(Shader.Get());
        Rig->DrawFull();
        ExpectPixel(ReadBack(Device.Get(), Target.Texture.Get()), 1, 0, 0, C.Sampled, 0);
        // Read back in its own format, the texture gives the bytes it was given.
        if (C.Format != DXGI_FORMAT_B8G8R8X8_UNORM)
            ExpectPixel(ReadBack(Device.Get(), Texture.Get()), 1, 0, 0, {10, 20, 30, 40}, 0);
    }
}

TEST_F(LayerSemantics, ColourClearIgnoresWriteMaskAndScissor) {
    // Blending is off and target 0's write mask is zero. The rasterizer enables depth clipping and
    // scissoring, and the scissor rectangle covers only pixel (0, 0).
    const D3D10_BLEND_DESC NoWrites{0,
                                    {},
                                    D3D10_BLEND_ONE,
                                    D3D10_BLEND_ZERO,
                                    D3D10_BLEND_OP_ADD,
                                    D3D10_BLEND_ONE,
                                    D3D10_BLEND_ZERO,
                                    D3D10_BLEND_OP_ADD,
                                    {0, 0, 0, 0, 0, 0, 0, 0}};
    const D3D10_RASTERIZER_DESC Scissored{D3D10_FILL_SOLID, D3D10_CULL_NONE, 0, 0, 0, 0, 1, 1, 0, 0};
    ComPtr<ID3D10BlendState> Blend;
    ComPtr<ID3D10RasterizerState> Rasterizer;
    ASSERT_EQ(Device->CreateBlendState(&NoWrites, Blend.GetAddressOf()), S_OK);
    ASSERT_EQ(Device->CreateRasterizerState(&Scissored, Rasterizer.GetAddressOf()), S_OK);
    TTarget Target = MakeTarget(Device.Get(), 4, 4);
    BindTarget(Target);
    const D3D10_RECT Corner{0, 0, 1, 1};
    Device->RSSetScissorRects(1, &Corner);
    Device->OMSetBlendState(Blend.Get(), nullptr, D3D10_DEFAULT_SAMPLE_MASK);
    Device->RSSetState(Rasterizer.Get());
    auto Shader = PixelShader(Device.Get(), SampleT0Shader);
    Device->PSSetShader(Shader.Get());
    Rig->DrawFull(); // puts the masks and scissor into effect
    Clear(Target, 0, 1, 0, 1);
    auto Pixels = ReadBack(Device.Get(), Target.Texture.Get());
    // The clear reaches pixel (3, 3), which is outside the scissor, and it ignores the zero write
    // mask, so it is not limited by state that limits the draw.
    ExpectPixel(Pixels, 4, 0, 0, {0, 255, 0, 255}, 0);
    ExpectPixel(Pixels, 4, 3, 3, {0, 255, 0, 255}, 0);
}

TEST_F(LayerSemantics, DepthClearsReachTheBufferWithWritesOffAndGreaterEqualDecides) {
    const D3D10_TEXTURE2D_DESC DepthDesc =
        TextureDesc(4, 4, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D10_USAGE_DEFAULT, D3D10_BIND_DEPTH_STENCIL);
    ComPtr<ID3D10Texture2D> DepthTexture;
    ComPtr<ID3D10DepthStencilView> DepthView;
    ASSERT_EQ(Device->CreateTexture2D(&DepthDesc, nullptr, DepthTexture.GetAddressOf()), S_OK);
    ASSERT_EQ(Device->CreateDepthStencilView(DepthTexture.Get(), nullptr, DepthView.GetAddressOf()), S_OK);
    const D3D10_DEPTH_STENCILOP_DESC Keep{D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP,
                                          D3D10_COMPARISON_ALWAYS};
    // Depth test on with GREATER_EQUAL and depth writes off. The stencil masks are set, but
    // stencil testing is disabled.
    const D3D10_DEPTH_STENCIL_DESC On{
        1, D3D10_DEPTH_WRITE_MASK_ZERO, D3D10_COMPARISON_GREATER_EQUAL, 0, 0xFF, 0xFF, Keep, Keep};
    ComPtr<ID3D10DepthStencilState> DepthState;
    ASSERT_EQ(Device->CreateDepthStencilState(&On, DepthState.GetAddressOf()), S_OK);

    auto Shader = PixelShader(Device.Get(), SolidColorShader);
    auto White = ConstantBuffer({1, 1, 1, 1});
    TTarget Target = MakeTarget(Device.Get(), 4, 4);
    BindTarget(Target, DepthView.Get());
    Device->OMSetDepthStencilState(DepthState.Get(), 0);
    Device->PSSetShader(Shader.Get());
    SetPixelConstants(White.Get());

    struct Step {
        float ClearDepth;
        TRgba Expected;
    };
    // The quad sits at z = 0.5. With depth cleared to 1, 0.5 ≥ 1 fails and the cleared black
    // remains. With depth cleared to 0 the quad passes and draws white. Clearing back to 1 must
    // hide it again, which shows that clears reach the buffer even though depth writes are off.
    const Step Steps[] = {{1.0f, {0, 0, 0, 0}}, {0.0f, {255, 255, 255, 255}}, {1.0f, {0, 0, 0, 0}}};
    for (const Step& S : Steps) {
        SCOPED_TRACE(testing::Message() << "depth cleared to " << S.ClearDepth);
        Clear(Target, 0, 0, 0, 0);
        Device->ClearDepthStencilView(DepthView.Get(), D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, S.ClearDepth,
                                      0);
        Rig->DrawFull(0.5f);
        ExpectPixel(ReadBack(Device.Get(), Target.Texture.Get()), 4, 1, 2, S.Expected, 0);
    }
}

TEST_F(LayerSemantics, DepthClippingFollowsTheRasterizerState) {
    struct Case {
        BOOL DepthClip;
        int Shown;
    };
    // With depth clipping off, a quad at z = 1.5 still reaches the target as white. With clipping
    // on it is clipped away and the cleared zero remains.
    const Case Cases[] = {{0, 255}, {1, 0}};
    auto Shader = PixelShader(Device.Get(), SolidColorShader);
    auto White = ConstantBuffer({1, 1, 1, 1});
    TTarget Target = MakeTarget(Device.Get(), 2, 2);
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "DepthClipEnable " << C.DepthClip);
        const D3D10_RASTERIZER_DESC Desc{D3D10_FILL_SOLID, D3D10_CULL_NONE, 0, 0, 0, 0, C.DepthClip, 0, 0, 0};
        ComPtr<ID3D10RasterizerState> State;
        ASSERT_EQ(Device->CreateRasterizerState(&Desc, State.GetAddressOf()), S_OK);
        BindTarget(Target);
        Clear(Target, 0, 0, 0, 0);
        Device->RSSetState(State.Get());
        Device->PSSetShader(Shader.Get());
        SetPixelConstants(White.Get());
        Rig->DrawFull(1.5f); // beyond the far plane
        ExpectPixel(ReadBack(Device.Get(), Target.Texture.Get()), 2, 0, 0,
                    {C.Shown, C.Shown, C.Shown, C.Shown}, 0);
    }
}

TEST_F(LayerSemantics, ConstantBufferSlotsArePerStageAndOutliveShaderChanges) {
    // The vertex stage's b0 carries red, the pixel stage's b0 green; each stage reads only its own.
    const char* VertexSource = R"(#version 450 core
layout(location = 0) in vec4 Position;
layout(location = 0) out vec4 FromVertex;
layout(std140, binding = 0) uniform VertexParams { vec4 Tint; };
void main() { gl_Position = Position; FromVertex = Tint; }
)";
    // The vertex b0 is read at binding 0 and the pixel b0 at binding 16. Red comes from the vertex
    // stage's buffer only, green from the pixel stage's only, and blue adds both blue values,
    // which are 0.
    const char* PixelSource = R"(#version 450 core
layout(location = 0) in vec4 FromVertex;
layout(location = 0) out vec4 Color;
layout(std140, binding = 16) uniform PixelParams { vec4 Tint; } Pixel;
void main() { Color = vec4(FromVertex.r, Pixel.Tint.g, FromVertex.b + Pixel.Tint.b, 1); }
)";
    auto Blob = ShaderBlob(D3D10_SHADER_STAGE_VERTEX, VertexSource);
    ComPtr<ID3D10VertexShader> VS;
    ASSERT_EQ(Device->CreateVertexShader(Blob->GetBufferPointer(), Blob->GetBufferSize(), VS.GetAddressOf()),
              S_OK);
    auto PS = PixelShader(Device.Get(), PixelSource);
    auto Other = PixelShader(Device.Get(), SampleT0Shader);
    auto Red = ConstantBuffer({0.8f, 0, 0, 0});
    auto Green = ConstantBuffer({0, 0.4f, 0, 0});
    TTarget Target = MakeTarget(Device.Get(), 2, 2);
    BindTarget(Target);
    ID3D10Buffer* VSBuffers[] = {Red.Get()};
    Device->VSSetConstantBuffers(0, 1, VSBuffers);
    SetPixelConstants(Green.Get());
    // Bound before the shaders and across a change of pixel shader.
    Device->PSSetShader(Other.Get());
    // This draw with the sampling shader leaves the rig's quad and input layout bound. The
    // explicit DrawIndexed then uses the test's own shaders, with constants that were bound before
    // either shader was set.
    Rig->DrawFull(); // leaves the rig's quad bound
    Device->VSSetShader(VS.Get());
    Device->PSSetShader(PS.Get());
    Device->DrawIndexed(6, 0, 0);
    // Red is 0.8 × 255 = 204 and green is 0.4 × 255 = 102. If the stages shared slot 0, green or
    // red would read from the other stage's buffer and change.
    ExpectPixel(ReadBack(Device.Get(), Target.Texture.Get()), 2, 1, 1, {204, 102, 0, 255});
}

TEST_F(LayerSemantics, RegisterPackedMatrixAndFloatAt44) {
    // A float3x3 as three column registers and a float at byte 44, as the kit's shaders read them.
    const char* Source = R"(#version 450 core
layout(location = 0) out vec4 Color;
layout(std140, binding = 16) uniform RenderParams { vec4 R[3]; };
void main() {
    mat3 M = mat3(R[0].xyz, R[1].xyz, R[2].xyz);
    float Bias = R[2].w;
    Color = vec4(M[1][0], M[0][1], M[2][2], Bias);
}
)";
    // Under std140, R[i] starts at byte 16i. M[1][0] is R[1].x at byte 16 and M[0][1] is R[0].y at
    // byte 4. M[2][2] is at byte 40 and R[2].w at byte 44. These give 0.2, 0.4, 0.6 and 0.8, which
    // come out as 51, 102, 153 and 204.
    std::vector<float> Params(12, 0.0f);
    Params[16 / 4] = 0.2f; // m12: column 1, row 0
    Params[4 / 4] = 0.4f;  // m21: column 0, row 1
    Params[40 / 4] = 0.6f; // m33
    Params[44 / 4] = 0.8f; // the float at 44
    auto Shader = PixelShader(Device.Get(), Source);
    auto Buffer = ConstantBuffer(Params);
    TTarget Target = MakeTarget(Device.Get(), 1, 1);
    BindTarget(Target);
    Device->PSSetShader(Shader.Get());
    SetPixelConstants(Buffer.Get());
    Rig->DrawFull();
    ExpectPixel(ReadBack(Device.Get(), Target.Texture.Get()), 1, 0, 0, {51, 102, 153, 204});
}

TEST_F(LayerSemantics, MappedRowsFollowTheRoundedPitch) {
    // Three pixels are 12 bytes, the pitch 256: a caller writing packed rows would shear the image.
    const D3D10_TEXTURE2D_DESC Desc = TextureDesc(3, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DYNAMIC,
                                                  D3D10_BIND_SHADER_RESOURCE, D3D10_CPU_ACCESS_WRITE);
    ComPtr<ID3D10Texture2D> Texture;
    ASSERT_EQ(Device->CreateTexture2D(&Desc, nullptr, Texture.GetAddressOf()), S_OK);
    D3D10_MAPPED_TEXTURE2D Mapped{};
    ASSERT_EQ(Texture->Map(0, D3D10_MAP_WRITE_DISCARD, 0, &Mapped), S_OK);
    EXPECT_EQ(Mapped.RowPitch, 256u);
    for (UINT Y = 0; Y < 2; ++Y)
        for (UINT X = 0; X < 3; ++X) {
            // Each row starts at Y × RowPitch, not at Y × 12, so the second row begins 256 bytes
            // in.
            uint8_t* P = static_cast<uint8_t*>(Mapped.pData) + Y * Mapped.RowPitch + X * 4;
            // Levels run 10, 50, …, 210 across the six pixels. Green is the complement and blue
            // the row index, so a sheared row would show up in any channel.
            const uint8_t Level = uint8_t(40 * (Y * 3 + X) + 10);
            P[0] = Level, P[1] = uint8_t(255 - Level), P[2] = uint8_t(Y), P[3] = 255;
        }
    Texture->Unmap(0);

    // Through a draw, so the upload is what the GPU samples.
    auto View = ResourceView(Device.Get(), Texture.Get());
    auto Point = Sampler(Device.Get(), D3D10_FILTER_MIN_MAG_MIP_POINT);
    auto Shader = PixelShader(Device.Get(), SampleT0Shader);
    TTarget Target = MakeTarget(Device.Get(), 3, 2);
    BindTarget(Target);
    ID3D10ShaderResourceView* Views[] = {View.Get()};
    ID3D10SamplerState* Samplers[] = {Point.Get()};
    Device->PSSetShaderResources(0, 1, Views);
    Device->PSSetSamplers(0, 1, Samplers);
    Device->PSSetShader(Shader.Get());
    Rig->DrawFull();
    const auto Pixels = ReadBack(Device.Get(), Target.Texture.Get());
    for (UINT Y = 0; Y < 2; ++Y)
        for (UINT X = 0; X < 3; ++X) {
            const int Level = 40 * int(Y * 3 + X) + 10;
            ExpectPixel(Pixels, 3, X, Y, {Level, 255 - Level, int(Y), 255}, 0);
        }
}

TEST_F(LayerSemantics, ProgramsFollowShaderReplacement) {
    // Each pair is linked once and its program dropped with either shader.
    TTarget Target = MakeTarget(Device.Get(), 1, 1);
    BindTarget(Target);
    for (int Level : {50, 100, 150, 200}) {
        SCOPED_TRACE(testing::Message() << "level " << Level);
        const std::string Source =
            "#version 450 core\nlayout(location = 0) out vec4 Color;\nvoid main() { Color = "
            "vec4(" +
            std::to_string(Level) + ".0 / 255.0, 0, 0, 1); }\n";
        auto Shader = PixelShader(Device.Get(), Source);
        Device->PSSetShader(Shader.Get());
        Rig->DrawFull();
        Rig->DrawFull();
        // LinkedPrograms must stay at 1 across two draws with the same shader pair, so the pair is
        // linked once. It must drop to 0 once the pixel shader is unbound and its last test
        // reference is released.
        EXPECT_EQ(d3d::seams::LinkedPrograms(Device.Get()), 1u);
        Device->PSSetShader(nullptr);
        Shader.Reset();
        EXPECT_EQ(d3d::seams::LinkedPrograms(Device.Get()), 0u);
        // The target still holds the last draw, so red must equal Level after the shader is gone.
        ExpectPixel(ReadBack(Device.Get(), Target.Texture.Get()), 1, 0, 0, {Level, 0, 0, 255});
    }
}

TEST_F(LayerSemantics, RenderTargetLeavesTextureSlotsAndCannotBeReadWhileBound) {
    TTarget Target = MakeTarget(Device.Get(), 2, 2);
    auto View = ResourceView(Device.Get(), Target.Texture.Get());
    ID3D10ShaderResourceView* Views[] = {View.Get(), View.Get()};
    // The target's own texture is bound as input at t3 and t4. Binding it as a render target must
    // then empty both slots.
    Device->PSSetShaderResources(3, 2, Views);
    BindTarget(Target);
    ID3D10ShaderResourceView* Bound[2] = {};
    Device->PSGetShaderResources(3, 2, Bound);
    EXPECT_EQ(Bound[0], nullptr);
    EXPECT_EQ(Bound[1], nullptr);

    // While it is bound for output, binding it for input binds nothing.
    Device->PSSetShaderResources(0, 1, Views);
    Device->PSGetShaderResources(0, 1, Bound);
    EXPECT_EQ(Bound[0], nullptr);
    // Once another target is bound, it reads again.
    TTarget Other = MakeTarget(Device.Get(), 2, 2);
    BindTarget(Other);
    Device->PSSetShaderResources(0, 1, Views);
    Device->PSGetShaderResources(0, 1, Bound);
    // Once the texture is no longer an output, binding it works, and the getter's added reference
    // is released below.
    EXPECT_EQ(Bound[0], View.Get());
    if (Bound[0])
        Bound[0]->Release();
}

} // namespace
