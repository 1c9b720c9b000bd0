// platform/win/Backend.cpp: choosing the back end where top-level windows appear
#include "platform/win/Backend.h"

#include "platform/gdi/SurfaceDC.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Thread.h"
#include "platform/win/WindowRecords.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "platform/win/backends/QtBackend.h"

#include <QImage>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace win {

// Reports one display covering the whole screen with the default 96 ppi. For example, a 1920x1080
// screen gives Bounds and WorkArea both {0, 0, 1920, 1080}. This keeps the "never empty" rule for
// back ends that do not override it.
std::vector<TMonitorRects> Backend::GetMonitors() {
    const SIZE Screen = GetScreenSize();
    TMonitorRects Whole;
    Whole.Bounds = RECT{0, 0, Screen.cx, Screen.cy};
    Whole.WorkArea = Whole.Bounds;
    return {Whole};
}

namespace {

// The back end every caller reaches. It is atomic because WakeLoop reads it from any thread, while
// Install writes it on the main thread.
std::atomic<Backend*> GActive{nullptr};

// The slot that owns the installed back end. GActive only points into it.
std::unique_ptr<Backend>& Owned() {
    // Never destroyed: other threads may still wake the loop while the process exits.
    static rtl::TNoDestroy<std::unique_ptr<Backend>> Slot;
    return *Slot;
}

// Stores the back end in the never-destroyed slot, which destroys any earlier one. It then
// publishes the pointer, routes rtl's main-thread wake-ups to the loop, and hands the back end's
// screen size to the drawing layer.
void Install(std::unique_ptr<Backend> ABackend) {
    Backend* Raw = ABackend.get();
    Owned() = std::move(ABackend);
    GActive.store(Raw);
    rtl::TThread::SetWakeMainThread([] { detail::WakeLoop(); });
    const SIZE Screen = Raw->GetScreenSize();
    gdi::SetScreenSize(Screen.cx, Screen.cy);
}

// A variable that is set but empty counts as absent. Either one being non-empty is enough.
bool HasDisplay() {
    const char* X = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    return (X && *X) || (Wayland && *Wayland);
}

} // namespace

namespace detail {

Backend* ActiveBackend() {
    return GActive.load();
}

// Callable from any thread. Does nothing until a back end has been installed.
void WakeLoop() {
    if (Backend* B = GActive.load())
        B->Wake();
}

} // namespace detail

// Wraps the pixels in place as premultiplied ARGB32, with a stride of four bytes per pixel. An
// image with no width or height fails without touching Qt.
bool TPixelImage::SavePng(const std::string& APath) const {
    if (Width <= 0 || Height <= 0)
        return false;
    const QImage Image(reinterpret_cast<const uchar*>(Pixels.data()), Width, Height, Width * 4,
                       QImage::Format_ARGB32_Premultiplied);
    return Image.save(QString::fromStdString(APath), "PNG");
}

// After the first call this is only an atomic load. The first call must be on the main thread. The
// name comes from PLATFORM_BACKEND if that is non-empty, otherwise from HasDisplay. For example,
// with PLATFORM_BACKEND unset and DISPLAY set, "qt" is tried. If CreateBackend returns null, a
// line goes to stderr and "headless" is used instead.
Backend& GetBackend() {
    if (Backend* B = GActive.load())
        return *B;
    detail::RequireMainThread();
    const char* Requested = std::getenv("PLATFORM_BACKEND");
    const std::string Name = Requested && *Requested ? Requested : (HasDisplay() ? "qt" : "headless");
    std::unique_ptr<Backend> B = CreateBackend(Name);
    if (!B) {
        std::fprintf(stderr, "window back end \"%s\" is not available; using headless\n", Name.c_str());
        B = CreateBackend("headless");
    }
    Install(std::move(B));
    return *GActive.load();
}

// A null back end is ignored. Once any top-level window is recorded, the call throws, since those
// windows were created through the current back end.
void SetBackend(std::unique_ptr<Backend> ABackend) {
    detail::RequireMainThread();
    if (!ABackend)
        return;
    if (!detail::Sys().TopLevels.empty())
        throw rtl::EInvalidOperation("The window back end cannot change while windows exist");
    Install(std::move(ABackend));
}

// Only these two exact, case-sensitive names are known. Any other name gives null.
std::unique_ptr<Backend> CreateBackend(const std::string& AName) {
    if (AName == "headless")
        return CreateHeadlessBackend();
    if (AName == "qt")
        return CreateQtBackend();
    return nullptr;
}

} // namespace win
