// bench/PageFlipBench.cpp
// A page flip as the demo runs it, on the software driver (two rasteriser threads unless
// LP_NUM_THREADS says otherwise; `make bench` also runs it on all threads): one 664 x 464 frame at
// 25 % (pre-render, clear, a batch of three quads, present), the batch alone, the start of a flip up
// to its first presented frame, and the capture of two demo-like pages. The reference is the same
// frame drawn with bare OpenGL in a context of its own: clear, three textured quads, a 1-pixel read.
#include "orvanta/ovGPMeters.h"
#include "platform/d3d10/SurfaceProvider.h"
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/GpuSurfaces.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "zephra/ZPControls.h"

#include <benchmark/benchmark.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

using namespace zephra;

namespace {

constexpr int Width = 664;
constexpr int Height = 464;

void PumpMessages() {
    win::MSG Msg;
    while (win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE)) {
        win::TranslateMessage(&Msg);
        win::DispatchMessage(&Msg);
    }
}

// The demo's page view: two pages of two meters each on a form, transitions of 1 s.
struct TScene {
    TScene() {
        Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetBounds(0, 0, Width, Height);
        View = rtl::Create<TZPPageView>(Form);
        View->SetParent(Form);
        View->SetAlign(vcl::alClient);
        View->SetTransparent(true);
        View->SetTransitionDuration(1);
        View->SetTransitionEnabled(false);
        for (int P = 0; P < 2; ++P) {
            TZPPageViewPage* Page = View->GetPages()->Add()->GetPage();
            for (int M = 0; M < 2; ++M) {
                auto* Meter = rtl::Create<orvanta::TovGPMeter>(Form);
                Meter->SetBounds(40 + M * 300, 80, 250, 250);
                Meter->SetParent(Page);
                Meter->SetValue(30 + 20 * M);
            }
        }
        View->SetPageIndex(0);
        View->SetTransitionEnabled(true);
        Form->Show();
        PumpMessages();
    }
    ~TScene() {
        Form->Free();
        PumpMessages();
    }
    TZPTransitionView* Transition() const {
        for (int I = 0; I < Form->GetControlCount(); ++I)
            if (auto* T = dynamic_cast<TZPTransitionView*>(Form->GetControl(I)))
                return T;
        return nullptr;
    }
    vcl::TForm* Form = nullptr;
    TZPPageView* View = nullptr;
};

// A manual engine so the flip stands still at the moment measured.
struct TManualEngine {
    TManualEngine() {
        auto E = TZPAnimationThread::CreateManual([this] { return Now; });
        Engine = E.get();
        InstallAnimationThread(std::move(E));
    }
    ~TManualEngine() { InstallAnimationThread(nullptr); }
    void Step(double ADelta) {
        Now += ADelta;
        Engine->SetDeltaTime(ADelta);
        Engine->ProcessAnimations();
    }
    double Now = 0;
    TZPAnimationThread* Engine = nullptr;
};

// A flip held at 25 %.
struct TFlipAt25 {
    TManualEngine Engine;
    TScene Scene;
    TZPTransitionView* View = nullptr;
    TFlipAt25() {
        Scene.View->SetPageIndex(1);
        View = Scene.Transition();
        View->SetFreeOnFinish(false);
        Engine.Step(0.25);
        PumpMessages();
    }
    ~TFlipAt25() {
        // Without FreeOnFinish the pictures are the caller's.
        delete View->GetSourceBitmap();
        delete View->GetDestBitmap();
        delete View->GetBackground();
        View->Free();
        Engine.Step(1);
    }
};

// The whole frame as the view paints it; Present reads the back buffer, which ends the GPU's work.
void BM_PageFlipFrame(benchmark::State& AState) {
    TFlipAt25 Flip;
    for (auto _ : AState)
        Flip.View->Render();
}
BENCHMARK(BM_PageFlipFrame)->Unit(benchmark::kMillisecond);

// Clear and the batch of three quads into the view's back buffer, then a 1-pixel read.
void BM_PageFlipBatch(benchmark::State& AState) {
    TFlipAt25 Flip;
    Flip.View->Render(); // pre-rendered once: the filters' textures exist
    TDXRenderWindow* Window = Flip.View->GetRenderWnd();
    TDXRenderHelper* Helper = Window->GetRender();
    TZPLayerBatch* Batch = LayerBatch();
    uint32_t Pixel = 0;
    for (auto _ : AState) {
        Helper->BeginRender();
        Helper->Clear();
        Batch->SetRender(Helper);
        Batch->BeginRender();
        RenderLayer(Batch, Flip.View->GetLayer());
        Batch->EndRender();
        Helper->EndRender();
        Window->ReadPixels(&Pixel, vcl::Rect(0, 0, 1, 1), false);
        benchmark::DoNotOptimize(Pixel);
    }
    AState.counters["flushes"] = LayerBatchFlushCount();
}
BENCHMARK(BM_PageFlipBatch)->Unit(benchmark::kMillisecond);

// From SetPageIndex to the first presented frame: captures, the view with its swap chain, uploads.
void BM_FlipStart(benchmark::State& AState) {
    TManualEngine Engine;
    TScene Scene;
    for (auto _ : AState) {
        Scene.View->SetPageIndex(1 - Scene.View->GetPageIndex());
        TZPTransitionView* View = Scene.Transition();
        View->Render();
        AState.PauseTiming();
        View->Free();
        Engine.Step(2);
        PumpMessages();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_FlipStart)->Unit(benchmark::kMillisecond);

// Both pages captured, the hidden one shown for its capture.
void BM_CaptureBothPages(benchmark::State& AState) {
    TScene Scene;
    for (auto _ : AState) {
        auto First = Scene.View->GetPages()->Items(0)->GetPage()->GrabToBitmap();
        auto Second = Scene.View->GetPages()->Items(1)->GetPage()->GrabToBitmap();
        benchmark::DoNotOptimize(First.get());
        benchmark::DoNotOptimize(Second.get());
    }
}
BENCHMARK(BM_CaptureBothPages)->Unit(benchmark::kMillisecond);

// ---- The bare OpenGL reference --------------------------------------------------------------------

GLuint Compile(GLenum AType, const char* ASource) {
    const GLuint Shader = glCreateShader(AType);
    glShaderSource(Shader, 1, &ASource, nullptr);
    glCompileShader(Shader);
    return Shader;
}

// Clear, three textured quads blended over each other, a 1-pixel read: the least any frame of the
// flip costs on this driver.
void BM_BareGLFrame(benchmark::State& AState) {
    const EGLDisplay Display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // The kit's device keeps its own context current; it gets it back at the end.
    const EGLDisplay SavedDisplay = eglGetCurrentDisplay();
    const EGLContext Saved = eglGetCurrentContext();
    EGLint Major = 0, Minor = 0;
    if (Display == EGL_NO_DISPLAY || !eglInitialize(Display, &Major, &Minor) || !eglBindAPI(EGL_OPENGL_API)) {
        AState.SkipWithError("no surfaceless EGL display");
        return;
    }
    const EGLint ContextAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLContext Context = eglCreateContext(Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ContextAttrs);
    if (Context == EGL_NO_CONTEXT || !eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context)) {
        AState.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    GLuint Target = 0, Framebuffer = 0;
    glGenTextures(1, &Target);
    glBindTexture(GL_TEXTURE_2D, Target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, Width, Height);
    glGenFramebuffers(1, &Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Target, 0);
    std::vector<uint32_t> Pixels(size_t(Width) * Height, 0xFF3366CC);
    GLuint Textures[3];
    glGenTextures(3, Textures);
    for (GLuint T : Textures) {
        glBindTexture(GL_TEXTURE_2D, T);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, Width, Height);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_BYTE, Pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    const GLuint Program = glCreateProgram();
    glAttachShader(Program, Compile(GL_VERTEX_SHADER, "#version 450 core\n"
                                                      "layout(location = 0) in vec4 P; layout(location = 1) in vec2 T;\n"
                                                      "out vec2 Uv; void main() { gl_Position = P; Uv = T; }\n"));
    glAttachShader(Program, Compile(GL_FRAGMENT_SHADER, "#version 450 core\n"
                                                        "in vec2 Uv; out vec4 C; uniform sampler2D S;\n"
                                                        "void main() { C = texture(S, Uv) * 0.9; }\n"));
    glLinkProgram(Program);
    // Three quads as the flip shows them at 25 %: the background, and two turned pictures.
    const float Quads[] = {
        -1, -1, 0, 1, 0, 0, 1, -1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, -1, 1, 0, 1, 0, 1,
        -0.8f, -0.9f, 0, 1.1f, 0, 0, 0.7f, -0.7f, 0, 0.9f, 1, 0, 0.7f, 0.7f, 0, 0.9f, 1, 1, -0.8f, 0.9f, 0, 1.1f, 0, 1,
        -0.8f, -0.9f, 0, 1.1f, 0, 0, 0.7f, -0.7f, 0, 0.9f, 1, 0, 0.7f, 0.7f, 0, 0.9f, 1, 1, -0.8f, 0.9f, 0, 1.1f, 0, 1,
    };
    const GLushort Indices[] = {0, 1, 3, 3, 1, 2};
    GLuint Vao = 0, Buffers[2];
    glGenVertexArrays(1, &Vao);
    glBindVertexArray(Vao);
    glGenBuffers(2, Buffers);
    glBindBuffer(GL_ARRAY_BUFFER, Buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof Quads, Quads, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof Indices, Indices, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 24, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glUseProgram(Program);
    glViewport(0, 0, Width, Height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uint32_t Pixel = 0;
    for (auto _ : AState) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int Q = 0; Q < 3; ++Q) {
            glBindTexture(GL_TEXTURE_2D, Textures[Q]);
            glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, Q * 4);
        }
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &Pixel);
        benchmark::DoNotOptimize(Pixel);
    }
    eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(Display, Context);
    if (Saved != EGL_NO_CONTEXT)
        eglMakeCurrent(SavedDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, Saved);
}
BENCHMARK(BM_BareGLFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Mesa reads this when the device is made.
    setenv("LP_NUM_THREADS", "2", 0);
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
    win::SetBackend(win::CreateHeadlessBackend());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    rtl::InitializeUnits();
    d3d::SetSurfaceProvider(&win::GetGpuSurfaceProvider());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rtl::FinalizeUnits();
    return 0;
}
