// platform/vcl/ScreenMonitors.cpp: the screen's displays and hint font, and the display of a form
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Objects.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Monitors.h"
#include "platform/win/SystemMetrics.h"

namespace vcl {

namespace {

win::MONITORINFO InfoOf(win::HMONITOR AHandle) {
    win::MONITORINFO Info;
    // Each TMonitor getter queries the monitor again on every call, so bounds, work area and flags
    // follow display changes. The result of GetMonitorInfo is not checked.
    win::GetMonitorInfo(AHandle, &Info);
    return Info;
}

// Values other than mdNull and mdPrimary map to the nearest display.
win::DWORD FlagsOf(TMonitorDefaultTo ADefault) {
    switch (ADefault) {
    case mdNull:
        return win::MONITOR_DEFAULTTONULL;
    case mdPrimary:
        return win::MONITOR_DEFAULTTOPRIMARY;
    default:
        return win::MONITOR_DEFAULTTONEAREST;
    }
}

} // namespace

TRect TMonitor::GetBoundsRect() const {
    return InfoOf(FHandle).rcMonitor;
}

TRect TMonitor::GetWorkareaRect() const {
    return InfoOf(FHandle).rcWork;
}

int TMonitor::GetPixelsPerInch() const {
    return win::GetMonitorPixelsPerInch(FHandle);
}

bool TMonitor::GetPrimary() const {
    return (InfoOf(FHandle).dwFlags & win::MONITORINFOF_PRIMARY) != 0;
}

// Screen-owned TMonitor objects are created on first lookup and reused for the same handle, so
// repeated queries give the same pointer. A null handle, which mdNull can produce, gives nullptr.
TMonitor* TScreen::MonitorOf(win::HMONITOR AHandle) {
    if (!AHandle)
        return nullptr;
    for (const auto& M : FMonitors)
        if (M->GetHandle() == AHandle)
            return M.get();
    FMonitors.push_back(std::make_unique<TMonitor>(AHandle));
    return FMonitors.back().get();
}

int TScreen::GetMonitorCount() const {
    return win::GetMonitorCount();
}

// The index is checked against the live display count on every call. Index 0 maps to handle 1,
// index 1 to handle 2.
TMonitor* TScreen::GetMonitor(int AIndex) {
    if (AIndex < 0 || AIndex >= GetMonitorCount())
        throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(AIndex) + ")");
    // Handles count the displays from 1 in the back end's order.
    return MonitorOf(reinterpret_cast<win::HMONITOR>(uintptr_t(AIndex) + 1));
}

TMonitor* TScreen::MonitorFromPoint(const TPoint& APoint, TMonitorDefaultTo ADefault) {
    return MonitorOf(win::MonitorFromPoint(APoint, FlagsOf(ADefault)));
}

TMonitor* TScreen::MonitorFromRect(const TRect& ARect, TMonitorDefaultTo ADefault) {
    // The monitor query takes a pointer to a win::RECT, so ARect is copied into one first.
    const win::RECT R = ARect;
    return MonitorOf(win::MonitorFromRect(&R, FlagsOf(ADefault)));
}

TMonitor* TScreen::MonitorFromWindow(win::HWND AWnd, TMonitorDefaultTo ADefault) {
    return MonitorOf(win::MonitorFromWindow(AWnd, FlagsOf(ADefault)));
}

TRect TScreen::GetWorkAreaRect() const {
    win::RECT Work{};
    win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &Work, 0);
    return Work;
}

void TScreen::CreateHintFont() {
    FHintFont = std::make_unique<TFont>();
    win::NONCLIENTMETRICS Metrics;
    // If the metrics query fails, the hint font keeps TFont's defaults; the info-text colour is
    // set either way.
    if (win::SystemParametersInfo(win::SPI_GETNONCLIENTMETRICS, 0, &Metrics, 0)) {
        const win::HFONT Status = gdi::CreateFontIndirect(&Metrics.lfStatusFont);
        FHintFont->SetHandle(Status);
        gdi::DeleteObject(Status);
    }
    FHintFont->SetColor(clInfoText);
}

void TScreen::SetHintFont(TFont* AValue) {
    // FHintFont keeps its own object and only takes AValue's settings; the pointer itself is never
    // replaced.
    FHintFont->Assign(AValue);
}

TMonitor* TCustomForm::GetMonitor() {
    return Screen()->MonitorFromWindow(GetHandle());
}

} // namespace vcl
