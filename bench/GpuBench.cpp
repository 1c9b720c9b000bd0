// bench/GpuBench.cpp
// The kit's GPU hot paths on the software driver (two rasteriser threads unless LP_NUM_THREADS
// says otherwise): composing a view-sized texture beside the same compose in bare OpenGL on the
// same context, uploading and reading back a full-HD frame, and reading back one pixel of it.
// Every iteration ends with a read-back, so the GPU's work is inside the measured time.
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "zephra/ZPImage.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

using namespace zephra;

namespace {

std::vector<uint8_t> Gradient(int AWidth, int AHeight, int ABytesPerPixel) {
    std::vector<uint8_t> Bytes(size_t(AWidth) * AHeight * ABytesPerPixel);
    for (size_t I = 0; I < Bytes.size(); ++I)
        Bytes[I] = uint8_t(I * 7 + I / 1024);
    return Bytes;
}

void ReadOnePixel(TDXRenderTexture* ATexture, std::vector<uint8_t>& ABuffer) {
    ATexture->ReadPixels(ABuffer.data(), vcl::Rect(0, 0, 1, 1), false);
    benchmark::DoNotOptimize(ABuffer.data());
}

// Begin, clear, compose, end: what a view does for its background every frame. The rasteriser's
// threads do most of the work, so these count wall time.
void BM_ComposeRect(benchmark::State& AState) {
    const int Width = int(AState.range(0));
    const int Height = int(AState.range(1));
    const std::vector<uint8_t> Pixels = Gradient(Width, Height, 4);
    auto Image = TZPImage::CreateWithBits(Pixels.data(), pfBGRA, Width, Height);
    auto Target = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, Width, Height, pfBGRA);
    std::vector<uint8_t> Back(size_t(Width) * Height * 4);
    TDXRenderHelper* Render = Target->GetRender();
    const TZPRect Whole = ZPRect(0, 0, float(Width), float(Height));
    for (auto _ : AState) {
        Render->BeginRender();
        Render->Clear();
        Render->ComposeRect(Whole, Image->GetTexture());
        Render->EndRender();
        ReadOnePixel(Target.get(), Back);
    }
}
BENCHMARK(BM_ComposeRect)->Args({664, 464})->UseRealTime()->Unit(benchmark::kMillisecond);

// The GL state the reference changes, put back afterwards so the device finds what it left.
class TGLStateGuard {
public:
    TGLStateGuard() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &FProgram);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &FDraw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &FRead);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &FVertexArray);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &FActive);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &FTexture);
        glGetIntegerv(GL_SAMPLER_BINDING, &FSampler);
        glGetIntegerv(GL_VIEWPORT, FViewport);
        FBlend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC_RGB, &FSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &FDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &FSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &FDstAlpha);
        FScissor = glIsEnabled(GL_SCISSOR_TEST);
        FDepth = glIsEnabled(GL_DEPTH_TEST);
        FCull = glIsEnabled(GL_CULL_FACE);
    }
    ~TGLStateGuard() {
        glUseProgram(GLuint(FProgram));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(FDraw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(FRead));
        glBindVertexArray(GLuint(FVertexArray));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, GLuint(FTexture));
        glBindSampler(0, GLuint(FSampler));
        glActiveTexture(GLenum(FActive));
        glViewport(FViewport[0], FViewport[1], FViewport[2], FViewport[3]);
        Enable(GL_BLEND, FBlend);
        glBlendFuncSeparate(GLenum(FSrcRgb), GLenum(FDstRgb), GLenum(FSrcAlpha), GLenum(FDstAlpha));
        Enable(GL_SCISSOR_TEST, FScissor);
        Enable(GL_DEPTH_TEST, FDepth);
        Enable(GL_CULL_FACE, FCull);
    }

private:
    static void Enable(GLenum ACap, GLboolean AOn) { AOn ? glEnable(ACap) : glDisable(ACap); }
    GLint FProgram = 0, FDraw = 0, FRead = 0, FVertexArray = 0, FActive = 0, FTexture = 0, FSampler = 0;
    GLint FViewport[4] = {};
    GLint FSrcRgb = 0, FDstRgb = 0, FSrcAlpha = 0, FDstAlpha = 0;
    GLboolean FBlend = GL_FALSE, FScissor = GL_FALSE, FDepth = GL_FALSE, FCull = GL_FALSE;
};

GLuint CompileProgram(const char* AVertex, const char* AFragment) {
    const GLuint Program = glCreateProgram();
    for (const auto& [Kind, Source] :
         {std::pair{GL_VERTEX_SHADER, AVertex}, {GL_FRAGMENT_SHADER, AFragment}}) {
        const GLuint Shader = glCreateShader(Kind);
        glShaderSource(Shader, 1, &Source, nullptr);
        glCompileShader(Shader);
        glAttachShader(Program, Shader);
        glDeleteShader(Shader);
    }
    glLinkProgram(Program);
    GLint Linked = 0;
    glGetProgramiv(Program, GL_LINK_STATUS, &Linked);
    return Linked ? Program : 0;
}

// What BM_ComposeRect does, in bare OpenGL on the kit's own context: clear a 664 x 464 target,
// draw one textured quad blended source-over (premultiplied), read one pixel back.
void BM_GLComposeReference(benchmark::State& AState) {
    const int Width = int(AState.range(0));
    const int Height = int(AState.range(1));
    // Any render makes the kit's context current on this thread.
    auto Target = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, 1, 1, pfBGRA);
    Target->GetRender()->BeginRender();
    Target->GetRender()->EndRender();
    TGLStateGuard Guard;
    const GLuint Program = CompileProgram("#version 450 core\n"
                                          "out vec2 UV;\n"
                                          "void main() {\n"
                                          "    vec2 P = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
                                          "    UV = P;\n"
                                          "    gl_Position = vec4(P * 2.0 - 1.0, 0.0, 1.0);\n"
                                          "}\n",
                                          "#version 450 core\n"
                                          "layout(binding = 0) uniform sampler2D Image;\n"
                                          "in vec2 UV;\n"
                                          "out vec4 Color;\n"
                                          "void main() { Color = texture(Image, UV); }\n");
    if (!Program) {
        AState.SkipWithError("the reference shaders do not build");
        return;
    }
    const std::vector<uint8_t> Pixels = Gradient(Width, Height, 4);
    GLuint Textures[2] = {};
    glCreateTextures(GL_TEXTURE_2D, 2, Textures);
    for (const GLuint T : Textures) {
        glTextureStorage2D(T, 1, GL_RGBA8, Width, Height);
        glTextureParameteri(T, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTextureParameteri(T, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glTextureSubImage2D(Textures[0], 0, 0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_BYTE, Pixels.data());
    GLuint Framebuffer = 0, VertexArray = 0;
    glCreateFramebuffers(1, &Framebuffer);
    glNamedFramebufferTexture(Framebuffer, GL_COLOR_ATTACHMENT0, Textures[1], 0);
    glCreateVertexArrays(1, &VertexArray);
    uint8_t Back[4] = {};
    for (auto _ : AState) {
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
        glViewport(0, 0, Width, Height);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(Program);
        glBindVertexArray(VertexArray);
        glBindTextureUnit(0, Textures[0]);
        glBindSampler(0, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, Back);
        benchmark::DoNotOptimize(Back);
    }
    glDeleteVertexArrays(1, &VertexArray);
    glDeleteFramebuffers(1, &Framebuffer);
    glDeleteTextures(2, Textures);
    glDeleteProgram(Program);
}
BENCHMARK(BM_GLComposeReference)->Args({664, 464})->UseRealTime()->Unit(benchmark::kMillisecond);

// A frame into a new image texture, then a whole render texture of the same size back to memory.
void BM_UploadAndReadBack(benchmark::State& AState) {
    const auto Format = TZPPixelFormat(AState.range(0));
    const int Width = 1920, Height = 1080;
    const std::vector<uint8_t> Pixels = Gradient(Width, Height, PixelFormatBytes[Format]);
    auto Image = TZPImage::CreateEmpty();
    auto Target = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, Width, Height, pfBGRA);
    std::vector<uint8_t> Back(size_t(Width) * Height * 4);
    for (auto _ : AState) {
        Image->InitWithBits(Pixels.data(), Format, Width, Height);
        Target->ReadPixels(Back.data(), Target->GetExtent(), false);
        benchmark::DoNotOptimize(Back.data());
    }
    AState.SetLabel(Format == pfBGRA ? "pfBGRA" : "pfRGBA (converted)");
}
BENCHMARK(BM_UploadAndReadBack)->Arg(pfBGRA)->Arg(pfRGBA)->Unit(benchmark::kMillisecond);

// The two halves of the above on their own.
void BM_Upload(benchmark::State& AState) {
    const auto Format = TZPPixelFormat(AState.range(0));
    const int Width = 1920, Height = 1080;
    const std::vector<uint8_t> Pixels = Gradient(Width, Height, PixelFormatBytes[Format]);
    auto Image = TZPImage::CreateEmpty();
    auto Target = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, 1, 1, pfBGRA);
    std::vector<uint8_t> Back(4);
    for (auto _ : AState) {
        Image->InitWithBits(Pixels.data(), Format, Width, Height);
        // Drawing the new texture makes the driver finish taking it.
        Target->GetRender()->BeginRender();
        Target->GetRender()->ComposeRect(ZPRect(0, 0, 1, 1), Image->GetTexture());
        Target->GetRender()->EndRender();
        ReadOnePixel(Target.get(), Back);
    }
    AState.SetLabel(Format == pfBGRA ? "pfBGRA" : "pfRGBA (converted)");
}
BENCHMARK(BM_Upload)->Arg(pfBGRA)->Arg(pfRGBA)->Unit(benchmark::kMillisecond);

void BM_ReadBack(benchmark::State& AState) {
    auto Target = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, 1920, 1080, pfBGRA);
    std::vector<uint8_t> Back(size_t(1920) * 1080 * 4);
    for (auto _ : AState) {
        Target->ReadPixels(Back.data(), Target->GetExtent(), false);
        benchmark::DoNotOptimize(Back.data());
    }
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

// One pixel of a full-HD render texture, as a hit test or a probe reads it.
void BM_ReadPixels1x1(benchmark::State& AState) {
    auto Target = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, 1920, 1080, pfBGRA);
    std::vector<uint8_t> Back(size_t(1920) * 1080 * 4);
    for (auto _ : AState) {
        Target->ReadPixels(Back.data(), vcl::Rect(960, 540, 961, 541), false);
        benchmark::DoNotOptimize(Back.data());
    }
}
BENCHMARK(BM_ReadPixels1x1)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Mesa reads this when the device is made.
    setenv("LP_NUM_THREADS", "2", 0);
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    rtl::InitializeUnits();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}
