// bench/BareGLFrame.h
// The least a frame of the demo's page flip costs on this driver: the same 664 x 464 frame drawn
// with bare OpenGL in a context of its own, the peer of the kit's flip frame in the page-flip and
// demo benchmarks.
#pragma once
#include <benchmark/benchmark.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace benchcases {

// Creates a shader object of AType, gives it the one null-terminated source string (the nullptr
// lengths argument), compiles it and returns the handle for the caller to attach to a program.
inline GLuint CompileShader(GLenum AType, const char* ASource) {
    const GLuint Shader = glCreateShader(AType);
    glShaderSource(Shader, 1, &ASource, nullptr);
    glCompileShader(Shader);
    return Shader;
}

// Clear, three textured quads blended over each other, a 1-pixel read: the least any frame of the
// flip costs on this driver.
inline void BM_BareGLFrame(benchmark::State& AState) {
    constexpr int Width = 664;
    constexpr int Height = 464;
    // A surfaceless display has no window or pbuffer, so every draw of the frame goes into the
    // framebuffer object built below.
    const EGLDisplay Display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // The kit's device keeps its own context current; it gets it back at the end.
    const EGLDisplay SavedDisplay = eglGetCurrentDisplay();
    const EGLContext Saved = eglGetCurrentContext();
    EGLint Major = 0, Minor = 0;
    // Any failure skips the benchmark before a context exists; the desktop OpenGL API is bound
    // because the context asks for a core profile rather than GLES.
    if (Display == EGL_NO_DISPLAY || !eglInitialize(Display, &Major, &Minor) || !eglBindAPI(EGL_OPENGL_API)) {
        AState.SkipWithError("no surfaceless EGL display");
        return;
    }
    // Version 4.5 core matches the shaders' "#version 450 core" and provides glTexStorage2D and
    // glDrawElementsBaseVertex.
    const EGLint ContextAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No config and no surfaces: the context is made current with EGL_NO_SURFACE for both draw and
    // read.
    const EGLContext Context = eglCreateContext(Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ContextAttrs);
    if (Context == EGL_NO_CONTEXT || !eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context)) {
        AState.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    // The target is an immutable 664 x 464 RGBA8 texture attached as colour 0 of a framebuffer
    // that stays bound for the whole run, so the clear, the draws and glReadPixels all use it.
    GLuint Target = 0, Framebuffer = 0;
    glGenTextures(1, &Target);
    glBindTexture(GL_TEXTURE_2D, Target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, Width, Height);
    glGenFramebuffers(1, &Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Target, 0);
    // One block of Width * Height 32-bit texels, uploaded as GL_BGRA bytes into each of the three
    // textures once, outside the timing.
    std::vector<uint32_t> Pixels(size_t(Width) * Height, 0xFF3366CC);
    GLuint Textures[3];
    glGenTextures(3, Textures);
    for (GLuint T : Textures) {
        glBindTexture(GL_TEXTURE_2D, T);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, Width, Height);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_BYTE, Pixels.data());
        // Linear filtering, since the turned quads do not map texels to pixels one to one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // The vertex shader passes a vec4 position and a uv through; the fragment shader scales each
    // sample by 0.9, so alpha is below 1 and the blend has real work.
    const GLuint Program = glCreateProgram();
    glAttachShader(Program, CompileShader(GL_VERTEX_SHADER, "#version 450 core\n"
                                                      "layout(location = 0) in vec4 P; layout(location = 1) in vec2 T;\n"
                                                      "out vec2 Uv; void main() { gl_Position = P; Uv = T; }\n"));
    glAttachShader(Program, CompileShader(GL_FRAGMENT_SHADER, "#version 450 core\n"
                                                        "in vec2 Uv; out vec4 C; uniform sampler2D S;\n"
                                                        "void main() { C = texture(S, Uv) * 0.9; }\n"));
    glLinkProgram(Program);
    // Three quads as the flip shows them at 25 %: the background, and two turned pictures.
    const float Quads[] = {
        -1, -1, 0, 1, 0, 0, 1, -1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, -1, 1, 0, 1, 0, 1,
        -0.8f, -0.9f, 0, 1.1f, 0, 0, 0.7f, -0.7f, 0, 0.9f, 1, 0, 0.7f, 0.7f, 0, 0.9f, 1, 1, -0.8f, 0.9f, 0, 1.1f, 0, 1,
        -0.8f, -0.9f, 0, 1.1f, 0, 0, 0.7f, -0.7f, 0, 0.9f, 1, 0, 0.7f, 0.7f, 0, 0.9f, 1, 1, -0.8f, 0.9f, 0, 1.1f, 0, 1,
    };
    // Two triangles over vertices 0..3; glDrawElementsBaseVertex adds Q * 4, so this one index
    // buffer draws quad Q from vertices 4Q..4Q+3.
    const GLushort Indices[] = {0, 1, 3, 3, 1, 2};
    GLuint Vao = 0, Buffers[2];
    glGenVertexArrays(1, &Vao);
    glBindVertexArray(Vao);
    glGenBuffers(2, Buffers);
    glBindBuffer(GL_ARRAY_BUFFER, Buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof Quads, Quads, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof Indices, Indices, GL_STATIC_DRAW);
    // Each vertex is six floats (24 bytes): a vec4 position at offset 0 and a uv at offset 16; the
    // second and third quads use w values 1.1 and 0.9, so they come out turned in perspective.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 24, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glUseProgram(Program);
    glViewport(0, 0, Width, Height);
    glEnable(GL_BLEND);
    // Premultiplied blending: result = source + destination * (1 - source alpha).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uint32_t Pixel = 0;
    for (auto _ : AState) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int Q = 0; Q < 3; ++Q) {
            glBindTexture(GL_TEXTURE_2D, Textures[Q]);
            glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, Q * 4);
        }
        // Reading one pixel waits for the frame's draws to finish, so the GPU's work falls inside
        // the iteration's time; DoNotOptimize keeps the read.
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &Pixel);
        benchmark::DoNotOptimize(Pixel);
    }
    // Only this benchmark's context is destroyed; the kit's context is made current again only if
    // one was current at the start.
    eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(Display, Context);
    if (Saved != EGL_NO_CONTEXT)
        eglMakeCurrent(SavedDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, Saved);
}

} // namespace benchcases
