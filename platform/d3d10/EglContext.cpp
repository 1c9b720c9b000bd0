// platform/d3d10/EglContext.cpp
// The drivers: OpenGL 4.5 core contexts through EGL without any surface.
//
// HARDWARE is an EGL device with a DRM node whose context is not a software renderer; WARP is Mesa's
// software device (llvmpipe), or failing that the surfaceless platform when it renders in software.
// Displays stay initialised for the life of the process: terminating one would destroy the contexts
// of every other device on it.
#include "platform/d3d10/Objects.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>
#include <map>
#include <sstream>

namespace d3d::impl {

namespace {

// Splits the list on whitespace and compares whole words, so a name that is only a prefix of a
// longer one, such as "EGL_EXT_device_drm" inside "EGL_EXT_device_drm_render_node", does not
// match. A null list, which EGL queries return on failure, counts as having no extensions.
bool HasExtension(const char* List, std::string_view Name) {
    if (!List)
        return false;
    std::istringstream Words(List);
    std::string Word;
    while (Words >> Word)
        if (Word == Name)
            return true;
    return false;
}

// A substring test on the GL_RENDERER string, so a renderer named "llvmpipe (LLVM ...)" counts as
// software. The names are matched case-sensitively.
bool IsSoftwareRenderer(const std::string& Renderer) {
    for (const char* Name : {"llvmpipe", "softpipe", "swrast", "Software"})
        if (Renderer.find(Name) != std::string::npos)
            return true;
    return false;
}

// Uses the two-call form: the first call only reports how many devices exist, and the second fills
// the vector. It returns empty when enumeration is not offered, when there are no devices, or when
// either call fails.
std::vector<EGLDeviceEXT> QueryDevices() {
    if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_device_enumeration"))
        return {};
    EGLint Count = 0;
    if (!eglQueryDevicesEXT(0, nullptr, &Count) || Count <= 0)
        return {};
    std::vector<EGLDeviceEXT> Devices(static_cast<size_t>(Count));
    if (!eglQueryDevicesEXT(Count, Devices.data(), &Count))
        return {};
    // The second call may report fewer devices than the first, so the vector is trimmed to what
    // was actually written.
    Devices.resize(size_t(Count));
    return Devices;
}

bool IsSoftwareDevice(EGLDeviceEXT Device) {
    return HasExtension(eglQueryDeviceStringEXT(Device, EGL_EXTENSIONS), "EGL_MESA_device_software");
}

// Either DRM extension is enough to count the device as backed by a kernel node.
bool HasDrmNode(EGLDeviceEXT Device) {
    const char* Extensions = eglQueryDeviceStringEXT(Device, EGL_EXTENSIONS);
    return HasExtension(Extensions, "EGL_EXT_device_drm") ||
           HasExtension(Extensions, "EGL_EXT_device_drm_render_node");
}

// Initialised displays by (platform, native handle).
EGLDisplay InitializedDisplay(EGLenum Platform, void* Native) {
    // Caches failures as well: a platform whose display could not be got or initialised is stored
    // as EGL_NO_DISPLAY, so it is not retried on every later Create. Entries are never removed,
    // which keeps each display initialised for the process.
    static std::map<std::pair<EGLenum, void*>, EGLDisplay> Displays;
    const auto Key = std::make_pair(Platform, Native);
    if (auto It = Displays.find(Key); It != Displays.end())
        return It->second;
    EGLDisplay Display = eglGetPlatformDisplayEXT(Platform, Native, nullptr);
    EGLint Major = 0, Minor = 0;
    // A display that fails eglInitialize is treated as no display at all, so callers never see a
    // half-initialised handle.
    if (Display != EGL_NO_DISPLAY && !eglInitialize(Display, &Major, &Minor))
        Display = EGL_NO_DISPLAY;
    Displays[Key] = Display;
    return Display;
}

} // namespace

// Collects candidate displays first and then tries them in order. Device-platform displays come
// first; for WARP the Mesa surfaceless display is added last as a fallback. A HARDWARE request
// keeps only devices that are not software and have a DRM node.
HRESULT TGLContext::Create(D3D10_DRIVER_TYPE DriverType, std::unique_ptr<TGLContext>& Context) {
    const bool Software = DriverType == D3D10_DRIVER_TYPE_WARP;
    std::vector<EGLDisplay> Candidates;
    const char* ClientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(ClientExtensions, "EGL_EXT_platform_device"))
        for (EGLDeviceEXT Device : QueryDevices())
            if (Software ? IsSoftwareDevice(Device) : (!IsSoftwareDevice(Device) && HasDrmNode(Device)))
                if (EGLDisplay Display = InitializedDisplay(EGL_PLATFORM_DEVICE_EXT, Device);
                    Display != EGL_NO_DISPLAY)
                    Candidates.push_back(Display);
    if (Software && HasExtension(ClientExtensions, "EGL_MESA_platform_surfaceless"))
        if (EGLDisplay Display = InitializedDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
            Display != EGL_NO_DISPLAY)
            Candidates.push_back(Display);

    // Requests a 4.5 core-profile context; no config or surface is needed, because of the two
    // extensions checked below.
    const EGLint Attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    for (EGLDisplay Display : Candidates) {
        const char* Extensions = eglQueryString(Display, EGL_EXTENSIONS);
        // A display lacking either extension cannot host a context without a config and a surface,
        // so it is skipped rather than failing the whole search.
        if (!HasExtension(Extensions, "EGL_KHR_surfaceless_context") ||
            !HasExtension(Extensions, "EGL_KHR_no_config_context"))
            continue;
        // The bound API is per-thread state. It is set before each eglCreateContext, and a failure
        // ends the search with E_FAIL instead of trying the next display.
        if (!eglBindAPI(EGL_OPENGL_API))
            return E_FAIL;
        EGLContext Handle = eglCreateContext(Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, Attributes);
        if (Handle == EGL_NO_CONTEXT)
            continue;
        std::unique_ptr<TGLContext> Candidate(new TGLContext());
        Candidate->FDisplay = Display;
        Candidate->FContext = Handle;
        // The context must be current before glGetString can answer. If the renderer check below
        // rejects it, the unique_ptr destroys the candidate, and its destructor unbinds it first
        // because it is current.
        Candidate->MakeCurrent();
        const auto* Renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        Candidate->FRenderer = Renderer ? Renderer : "";
        // Both directions are checked. A HARDWARE request that gets "llvmpipe" is rejected, and so
        // is a WARP request that gets a GPU renderer; the loop then moves on to the next display.
        if (IsSoftwareRenderer(Candidate->FRenderer) == Software) {
            Context = std::move(Candidate);
            return S_OK;
        }
    }
    return DXGI_ERROR_UNSUPPORTED;
}

TGLContext::~TGLContext() {
    // Unbinds before destroying so this thread is not left current on a destroyed context.
    if (eglGetCurrentContext() == FContext)
        eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(FDisplay, FContext);
}

void TGLContext::MakeCurrent() {
    // Skips the EGL call when this context is already current on the thread.
    if (eglGetCurrentContext() != FContext)
        eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, FContext);
}

// Only enumerates devices and reads their extension strings: it initialises no display and creates
// no context, so it is cheaper than Create(HARDWARE). It does not check whether a 4.5 core context
// would be accepted.
bool HardwareDevicePresent() {
    if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_device_query"))
        return false;
    for (EGLDeviceEXT Device : QueryDevices())
        if (!IsSoftwareDevice(Device) && HasDrmNode(Device))
            return true;
    return false;
}

} // namespace d3d::impl
