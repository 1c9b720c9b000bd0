// tests/platform/d3d10/ShaderTests.cpp
// Shader containers and what they declare, shader creation, input layouts, embedded sources.
#include "GpuTestSupport.h"
#include "platform/d3d10/EmbeddedShaders.h"

#include <stdexcept>
#include <string>

using namespace d3dtest;

namespace {

D3D10_SHADER_BLOB_INFO Reflect(ID3D10Blob* Blob) {
    D3D10_SHADER_BLOB_INFO Info;
    EXPECT_EQ(D3D10ReflectShaderBlob(Blob->GetBufferPointer(), Blob->GetBufferSize(), &Info), S_OK);
    return Info;
}

// Each GLSL declaration is expected to turn into one entry of the reflected info: vertex inputs by
// location, uniform blocks as constant buffers, and samplers as texture slots paired with sampler
// slots.
TEST(ShaderBlob, DeclarationsBecomeSlots) {
    const char* Vertex = R"(#version 450 core
// layout(location = 9) in vec2 Commented;
layout(location = 0) in vec4 Position;
layout(location = 2) in uint TexUnit;
layout(location = 3) in float Opacity;
layout(std140, binding = 1) uniform Transform { vec4 Rows[3]; };
void helper(in vec2 NotAnInput) {}
void main() { gl_Position = Position * Opacity + float(TexUnit); }
)";
    // The commented-out input at location 9 and the `in` parameter of helper are not vertex
    // inputs, so only locations 0, 2 and 3 are expected, in ascending order.
    const auto VS = Reflect(ShaderBlob(D3D10_SHADER_STAGE_VERTEX, Vertex).Get());
    EXPECT_EQ(VS.Stage, D3D10_SHADER_STAGE_VERTEX);
    ASSERT_EQ(VS.Inputs.size(), 3u);
    EXPECT_EQ(VS.Inputs[0].Location, 0u);
    EXPECT_FALSE(VS.Inputs[0].Integer);
    EXPECT_EQ(VS.Inputs[1].Location, 2u);
    // Integer tells a uint input (TexUnit) apart from float inputs, which the input layout check
    // later relies on.
    EXPECT_TRUE(VS.Inputs[1].Integer);
    ASSERT_EQ(VS.ConstantBuffers.size(), 1u);
    EXPECT_EQ(VS.ConstantBuffers[0].Name, "Transform");
    // In the vertex stage, binding 1 maps straight to constant buffer slot 1.
    EXPECT_EQ(VS.ConstantBuffers[0].Slot, 1u);
    // The container carries the exact source text, which shader creation compiles later.
    EXPECT_EQ(VS.Source, Vertex);

    const char* Pixel = R"(#version 450 core
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(std140, binding = 16) uniform RenderParams { vec4 Opacity[1]; };
layout(binding = 0) uniform sampler2D InputImage;
layout(binding = 1) uniform sampler2D InputBackgroundImage;
layout(binding = 4) uniform sampler2D Layers[3];
void main() { Color = texture(InputImage, Uv) + texture(InputBackgroundImage, Uv) + texture(Layers[1], Uv); }
)";
    // The extra pairs {5, 0} and {6, 0} choose sampler slots for texture slots 5 and 6, which the
    // Layers[3] array at binding 4 also covers (4, 5, 6).
    const auto PS = Reflect(ShaderBlob(D3D10_SHADER_STAGE_PIXEL, Pixel, {{5, 0}, {6, 0}}).Get());
    EXPECT_TRUE(PS.Inputs.empty()); // a pixel shader's inputs are varyings, not vertex data
    ASSERT_EQ(PS.ConstantBuffers.size(), 1u);
    // Pixel-stage block bindings start at 16, so binding 16 reflects as slot 0; the malformed
    // cases show a pixel block at binding 0, or a vertex block at 16, is refused.
    EXPECT_EQ(PS.ConstantBuffers[0].Slot, 0u);
    struct Expected {
        UINT Texture, Sampler;
    };
    // Without an explicit pair, a texture samples with the sampler of the same slot: 0→0, 1→1,
    // 4→4. Slots 5 and 6 take sampler 0 from the pairs passed above.
    const Expected Textures[] = {{0, 0}, {1, 1}, {4, 4}, {5, 0}, {6, 0}};
    ASSERT_EQ(PS.Textures.size(), std::size(Textures));
    for (size_t I = 0; I < std::size(Textures); ++I) {
        EXPECT_EQ(PS.Textures[I].TextureSlot, Textures[I].Texture) << I;
        EXPECT_EQ(PS.Textures[I].SamplerSlot, Textures[I].Sampler) << I;
    }
}

// Every case must return E_INVALIDARG and leave no blob behind.
TEST(ShaderBlob, MalformedDeclarationsAreRefused) {
    struct Case {
        const char* What;
        D3D10_SHADER_STAGE Stage;
        const char* Source;
        std::vector<D3D10_SAMPLER_SLOT> Slots;
    };
    // Texture and sampler slots stop at 15, since 16 is refused for both. A sampler pair must name
    // a texture slot the source declares: slot 1 here has none.
    const Case Cases[] = {
        {"input without location", D3D10_SHADER_STAGE_VERTEX, "in vec2 P;", {}},
        {"input array", D3D10_SHADER_STAGE_VERTEX, "layout(location = 0) in vec2 P[2];", {}},
        {"two inputs at one location",
         D3D10_SHADER_STAGE_VERTEX,
         "layout(location = 1) in vec2 A; layout(location = 1) in vec2 B;",
         {}},
        {"block without std140", D3D10_SHADER_STAGE_PIXEL, "layout(binding = 16) uniform B { vec4 X; };", {}},
        {"block without binding", D3D10_SHADER_STAGE_PIXEL, "uniform B { vec4 X; };", {}},
        {"pixel block at a vertex binding",
         D3D10_SHADER_STAGE_PIXEL,
         "layout(std140, binding = 0) uniform B { vec4 X; };",
         {}},
        {"vertex block at a pixel binding",
         D3D10_SHADER_STAGE_VERTEX,
         "layout(std140, binding = 16) uniform B { vec4 X; };",
         {}},
        {"texture without binding", D3D10_SHADER_STAGE_PIXEL, "uniform sampler2D T;", {}},
        {"texture slot 16", D3D10_SHADER_STAGE_PIXEL, "layout(binding = 16) uniform sampler2D T;", {}},
        {"texture in the vertex stage",
         D3D10_SHADER_STAGE_VERTEX,
         "layout(binding = 0) uniform sampler2D T;",
         {}},
        {"sampler for an undeclared slot",
         D3D10_SHADER_STAGE_PIXEL,
         "layout(binding = 0) uniform sampler2D T;",
         {{1, 0}}},
        {"sampler slot 16", D3D10_SHADER_STAGE_PIXEL, "layout(binding = 0) uniform sampler2D T;", {{0, 16}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        ComPtr<ID3D10Blob> Blob;
        // An empty Slots vector passes its data() pointer with a count of 0.
        EXPECT_EQ(D3D10CreateShaderBlob(C.Stage, C.Source, C.Slots.data(), UINT(C.Slots.size()),
                                        Blob.GetAddressOf()),
                  E_INVALIDARG);
        EXPECT_FALSE(Blob);
    }
}

// SetUp resets the d3d::seams state so object counts and injected failures from earlier tests
// don't leak in, then requires a WARP device.
class Shaders : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSeams();
        Device = CreateDevice(D3D10_DRIVER_TYPE_WARP);
        ASSERT_TRUE(Device);
    }
    ComPtr<ID3D10Device1> Device;
};

TEST_F(Shaders, CreationChecksStageContainerAndCompilation) {
    auto PSBlob = ShaderBlob(D3D10_SHADER_STAGE_PIXEL, SampleT0Shader);
    ComPtr<ID3D10VertexShader> VS;
    // A pixel-stage container handed to CreateVertexShader is refused for its stage.
    EXPECT_EQ(
        Device->CreateVertexShader(PSBlob->GetBufferPointer(), PSBlob->GetBufferSize(), VS.GetAddressOf()),
        E_INVALIDARG);
    const char Garbage[] = "not a shader container";
    ComPtr<ID3D10PixelShader> PS;
    EXPECT_EQ(Device->CreatePixelShader(Garbage, sizeof Garbage, PS.GetAddressOf()), E_INVALIDARG);
    // One byte short of the real size is enough for the container to be refused.
    EXPECT_EQ(
        Device->CreatePixelShader(PSBlob->GetBufferPointer(), PSBlob->GetBufferSize() - 1, PS.GetAddressOf()),
        E_INVALIDARG);

    // ShaderBlob still builds a container from source that doesn't compile, so the failure shows
    // up only at creation. There it is E_FAIL, unlike the E_INVALIDARG returned for container
    // errors.
    auto Broken =
        ShaderBlob(D3D10_SHADER_STAGE_PIXEL, "#version 450 core\nvoid main() { undeclared = 1; }\n");
    EXPECT_EQ(
        Device->CreatePixelShader(Broken->GetBufferPointer(), Broken->GetBufferSize(), PS.GetAddressOf()),
        E_FAIL);
    EXPECT_FALSE(PS);
    // A failed creation leaves no pixel shader alive, not even one half built.
    EXPECT_EQ(d3d::seams::LiveObjects(d3d::seams::ObjectKind::PixelShader), 0u);
}

TEST_F(Shaders, InputLayoutMustSupplyEveryVertexInput) {
    const char* Source = R"(#version 450 core
layout(location = 0) in vec4 Position;
layout(location = 1) in vec2 TexCoord;
layout(location = 2) in uint TexUnit;
layout(location = 3) in float Opacity;
void main() { gl_Position = Position + vec4(TexCoord, float(TexUnit), Opacity); }
)";
    auto Blob = ShaderBlob(D3D10_SHADER_STAGE_VERTEX, Source);
    // Offsets follow the sizes: POSITION 16 bytes at 0, TEXCOORD 8 bytes at 16, TEXUNIT 4 bytes at
    // 24, OPACITY at 28.
    const D3D10_INPUT_ELEMENT_DESC Position{
        "POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0};
    const D3D10_INPUT_ELEMENT_DESC TexCoord{
        "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D10_INPUT_PER_VERTEX_DATA, 0};
    const D3D10_INPUT_ELEMENT_DESC TexUnit{
        "TEXUNIT", 0, DXGI_FORMAT_R32_UINT, 0, 24, D3D10_INPUT_PER_VERTEX_DATA, 0};
    const D3D10_INPUT_ELEMENT_DESC TexUnitAsFloat{
        "TEXUNIT", 0, DXGI_FORMAT_R32_FLOAT, 0, 24, D3D10_INPUT_PER_VERTEX_DATA, 0};
    // The lowercase name still satisfies the Opacity input in the "complete" case, so semantics
    // match input names without regard to case.
    const D3D10_INPUT_ELEMENT_DESC Opacity{
        "opacity", 0, DXGI_FORMAT_R32_FLOAT, 0, 28, D3D10_INPUT_PER_VERTEX_DATA, 0};
    // An element that matches no shader input is refused, so a layout may not carry extras.
    const D3D10_INPUT_ELEMENT_DESC Unknown{
        "NORMAL", 0, DXGI_FORMAT_R32_FLOAT, 0, 32, D3D10_INPUT_PER_VERTEX_DATA, 0};
    // Only semantic index 0 is accepted, even when TEXCOORD itself exists.
    const D3D10_INPUT_ELEMENT_DESC SecondTexCoord{
        "TEXCOORD", 1, DXGI_FORMAT_R32G32_FLOAT, 0, 32, D3D10_INPUT_PER_VERTEX_DATA, 0};
    struct Case {
        const char* What;
        std::vector<D3D10_INPUT_ELEMENT_DESC> Elements;
        HRESULT Expected;
    };
    // Only the complete set with matching integer and float formats succeeds. Each other case
    // drops, mistypes, adds or repeats one element.
    const Case Cases[] = {
        {"complete", {Position, TexCoord, TexUnit, Opacity}, S_OK},
        {"OPACITY missing", {Position, TexCoord, TexUnit}, E_INVALIDARG},
        {"integer input from a float format", {Position, TexCoord, TexUnitAsFloat, Opacity}, E_INVALIDARG},
        {"unknown semantic", {Position, TexCoord, TexUnit, Opacity, Unknown}, E_INVALIDARG},
        {"semantic index 1", {Position, TexCoord, TexUnit, Opacity, SecondTexCoord}, E_INVALIDARG},
        {"one location twice", {Position, TexCoord, TexUnit, Opacity, Position}, E_INVALIDARG},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        ComPtr<ID3D10InputLayout> Layout;
        EXPECT_EQ(Device->CreateInputLayout(C.Elements.data(), UINT(C.Elements.size()),
                                            Blob->GetBufferPointer(), Blob->GetBufferSize(),
                                            Layout.GetAddressOf()),
                  C.Expected);
    }
}

TEST_F(Shaders, IntegerInputsReachTheShaderAsIntegers) {
    // TEXUNIT is R32_UINT: 3 must arrive as the integer 3, not as the float with those bits.
    const char* Vertex = R"(#version 450 core
layout(location = 0) in vec2 Position;
layout(location = 2) in uint TexUnit;
layout(location = 0) flat out uint Unit;
void main() { gl_Position = vec4(Position, 0.5, 1); Unit = TexUnit; }
)";
    const char* Pixel = R"(#version 450 core
layout(location = 0) flat in uint Unit;
layout(location = 0) out vec4 Color;
void main() { Color = vec4(float(Unit) / 255.0, 0, 0, 1); }
)";
    auto VSBlob = ShaderBlob(D3D10_SHADER_STAGE_VERTEX, Vertex);
    ComPtr<ID3D10VertexShader> VS;
    ASSERT_EQ(
        Device->CreateVertexShader(VSBlob->GetBufferPointer(), VSBlob->GetBufferSize(), VS.GetAddressOf()),
        S_OK);
    auto PS = PixelShader(Device.Get(), Pixel);
    // D3D10_APPEND_ALIGNED_ELEMENT puts TEXUNIT right after the 8-byte POSITION, at offset 8,
    // matching TVertex.
    const D3D10_INPUT_ELEMENT_DESC Elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"TEXUNIT", 0, DXGI_FORMAT_R32_UINT, 0, D3D10_APPEND_ALIGNED_ELEMENT, D3D10_INPUT_PER_VERTEX_DATA,
         0}};
    ComPtr<ID3D10InputLayout> Layout;
    ASSERT_EQ(Device->CreateInputLayout(Elements, 2, VSBlob->GetBufferPointer(), VSBlob->GetBufferSize(),
                                        Layout.GetAddressOf()),
              S_OK);
    struct TVertex {
        float X, Y;
        uint32_t Unit;
    };
    // One oversized triangle covers the whole [-1, 1] clip square, so every pixel of the target is
    // shaded with Unit 3.
    const TVertex Triangle[] = {{-1, 3, 3}, {3, -1, 3}, {-1, -1, 3}};
    const D3D10_BUFFER_DESC Desc{sizeof Triangle, D3D10_USAGE_IMMUTABLE, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    const D3D10_SUBRESOURCE_DATA Data{Triangle, 0, 0};
    ComPtr<ID3D10Buffer> Buffer;
    ASSERT_EQ(Device->CreateBuffer(&Desc, &Data, Buffer.GetAddressOf()), S_OK);

    TTarget Target = MakeTarget(Device.Get(), 2, 2);
    ID3D10RenderTargetView* Views[] = {Target.View.Get()};
    Device->OMSetRenderTargets(1, Views, nullptr);
    SetViewport(Device.Get(), 2, 2);
    // Culling is off so the triangle's winding cannot drop it. DepthClipEnable is 1 and all other
    // flags are 0.
    const D3D10_RASTERIZER_DESC NoCull{D3D10_FILL_SOLID, D3D10_CULL_NONE, 0, 0, 0, 0, 1, 0, 0, 0};
    ComPtr<ID3D10RasterizerState> Rasterizer;
    ASSERT_EQ(Device->CreateRasterizerState(&NoCull, Rasterizer.GetAddressOf()), S_OK);
    Device->RSSetState(Rasterizer.Get());
    ID3D10Buffer* Buffers[] = {Buffer.Get()};
    const UINT Stride = sizeof(TVertex), Offset = 0;
    Device->IASetVertexBuffers(0, 1, Buffers, &Stride, &Offset);
    Device->IASetInputLayout(Layout.Get());
    Device->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    Device->VSSetShader(VS.Get());
    Device->PSSetShader(PS.Get());
    Device->Draw(3, 0);
    // Red is Unit / 255, so the byte reads exactly 3 only if TEXUNIT arrived as the integer 3. The
    // tolerance is 0.
    ExpectPixel(ReadBack(Device.Get(), Target.Texture.Get()), 2, 1, 1, {3, 0, 0, 255}, 0);
}

TEST(EmbeddedShaders, BuildEmbedsTheCheckedSourcesByFileName) {
    const std::string_view Probe = FindEmbeddedShader("Probe.frag");
    ASSERT_FALSE(Probe.empty());
    // 17 is the length of "#version 450 core", so the source must start with that directive.
    EXPECT_EQ(Probe.substr(0, 17), "#version 450 core");
    EXPECT_NE(Probe.find("ProbeColor"), std::string_view::npos);
    // An unknown name yields an empty view rather than an error.
    EXPECT_TRUE(FindEmbeddedShader("Missing.frag").empty());
    // The embedded source is a usable pixel shader.
    ComPtr<ID3D10Blob> Blob;
    // The string_view goes straight in as source, with no sampler pairs (null and 0).
    EXPECT_EQ(D3D10CreateShaderBlob(D3D10_SHADER_STAGE_PIXEL, Probe, nullptr, 0, Blob.GetAddressOf()), S_OK);
}

TEST(EmbeddedShaders, ADuplicateNameIsRefusedByName) {
    // Fresh repeats a name within one batch. Taken pairs a new name with Probe.frag, which the
    // build already embeds.
    const TEmbeddedShader Fresh[] = {{"DuplicateTest.frag", "fresh"}, {"DuplicateTest.frag", "again"}};
    const TEmbeddedShader Taken[] = {{"UniqueTest.frag", "first"}, {"Probe.frag", "other"}};
    struct {
        const char* What;
        const TEmbeddedShader* Batch;
        const char* Name;
    } const Cases[] = {
        {"twice in one batch", Fresh, "DuplicateTest.frag"},
        {"already embedded", Taken, "Probe.frag"},
    };
    const std::string_view ProbeBefore = FindEmbeddedShader("Probe.frag");
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        try {
            // 2 is the length of each batch. Each registration must throw std::logic_error, not
            // return.
            RegisterEmbeddedShaders(C.Batch, 2);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& E) {
            // The message names the duplicate itself, not the first entry of the batch.
            EXPECT_EQ(std::string(E.what()),
                      "Embedded shader \"" + std::string(C.Name) + "\" is registered twice");
        }
    }
    // A refused batch leaves nothing of itself behind and the first source in place.
    EXPECT_TRUE(FindEmbeddedShader("DuplicateTest.frag").empty());
    // UniqueTest.frag came before the duplicate in its batch and is still absent, so registration
    // is all-or-nothing.
    EXPECT_TRUE(FindEmbeddedShader("UniqueTest.frag").empty());
    EXPECT_EQ(FindEmbeddedShader("Probe.frag"), ProbeBefore);
}

} // namespace
