// platform/win/Monitors.cpp: which display holds a place, and what each display covers
#include "platform/win/Monitors.h"

#include "platform/win/Backend.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace win {

namespace {

// Handles are 1-based so that null stays free to mean no display: index 0 becomes handle 1.
HMONITOR HandleOf(size_t AIndex) {
    return reinterpret_cast<HMONITOR>(uintptr_t(AIndex + 1));
}

// Reads the back end's list afresh on each call, so a handle is checked against the displays as
// they are now, not as they were when it was issued.
bool Lookup(HMONITOR AMonitor, TMonitorRects& AResult) {
    const auto Index = reinterpret_cast<uintptr_t>(AMonitor);
    const std::vector<TMonitorRects> Monitors = GetBackend().GetMonitors();
    if (Index == 0 || Index > Monitors.size())
        return false;
    AResult = Monitors[Index - 1];
    return true;
}

// Computed in 64 bits so large rectangles cannot overflow. For example, A {0,0,100,100} and B
// {50,50,200,200} give 50 x 50 = 2500. Rectangles that only touch or are apart give 0.
int64_t Overlap(const RECT& A, const RECT& B) {
    const int64_t W = int64_t(std::min(A.right, B.right)) - std::max(A.left, B.left);
    const int64_t H = int64_t(std::min(A.bottom, B.bottom)) - std::max(A.top, B.top);
    return W > 0 && H > 0 ? W * H : 0;
}

// Squared distance between two rectangles; 0 when they touch or overlap.
int64_t Distance(const RECT& A, const RECT& B) {
    // Each axis takes the gap on whichever side it lies, or 0 when the ranges meet. For A.right =
    // 100 and B.left = 130, DX = 30. With DY = 40 the result is 30² + 40² = 2500.
    const int64_t DX = std::max<int64_t>({0, int64_t(B.left) - A.right, int64_t(A.left) - B.right});
    const int64_t DY = std::max<int64_t>({0, int64_t(B.top) - A.bottom, int64_t(A.top) - B.bottom});
    return DX * DX + DY * DY;
}

// MONITOR_DEFAULTTONULL and any unlisted flag value answer null. For nearest, the strict
// comparison lets the earliest display win ties.
HMONITOR Fallback(const RECT& APlace, DWORD AFlags) {
    const std::vector<TMonitorRects> Monitors = GetBackend().GetMonitors();
    if (AFlags == MONITOR_DEFAULTTOPRIMARY)
        return HandleOf(0);
    if (AFlags != MONITOR_DEFAULTTONEAREST)
        return nullptr;
    size_t Best = 0;
    int64_t BestDistance = std::numeric_limits<int64_t>::max();
    for (size_t I = 0; I < Monitors.size(); ++I)
        if (const int64_t D = Distance(APlace, Monitors[I].Bounds); D < BestDistance) {
            Best = I;
            BestDistance = D;
        }
    return HandleOf(Best);
}

} // namespace

HMONITOR MonitorFromRect(const RECT* ARect, DWORD AFlags) {
    // With no rectangle there is nothing to measure distance from, so nearest is answered as
    // primary.
    if (!ARect)
        return Fallback(RECT{}, AFlags == MONITOR_DEFAULTTONEAREST ? MONITOR_DEFAULTTOPRIMARY : AFlags);
    RECT Place = *ARect;
    // Zero-width, zero-height or inverted rectangles are placed by their top-left corner, as the
    // header states.
    if (Place.right <= Place.left || Place.bottom <= Place.top)
        return MonitorFromPoint(POINT{Place.left, Place.top}, AFlags);
    const std::vector<TMonitorRects> Monitors = GetBackend().GetMonitors();
    size_t Best = 0;
    int64_t BestOverlap = 0;
    for (size_t I = 0; I < Monitors.size(); ++I)
        if (const int64_t O = Overlap(Place, Monitors[I].Bounds); O > BestOverlap) {
            Best = I;
            BestOverlap = O;
        }
    return BestOverlap > 0 ? HandleOf(Best) : Fallback(Place, AFlags);
}

HMONITOR MonitorFromPoint(POINT APoint, DWORD AFlags) {
    const std::vector<TMonitorRects> Monitors = GetBackend().GetMonitors();
    for (size_t I = 0; I < Monitors.size(); ++I) {
        const RECT& B = Monitors[I].Bounds;
        // Right and bottom edges are exclusive, so a point on a shared edge belongs to the display
        // to its right or below.
        if (APoint.x >= B.left && APoint.x < B.right && APoint.y >= B.top && APoint.y < B.bottom)
            return HandleOf(I);
    }
    // A zero-size rectangle at the point reuses the rectangle distance for nearest.
    return Fallback(RECT{APoint.x, APoint.y, APoint.x, APoint.y}, AFlags);
}

HMONITOR MonitorFromWindow(HWND Wnd, DWORD AFlags) {
    RECT Bounds{};
    // A null, dead or unmeasurable window is answered like a null rectangle, giving primary or
    // null.
    if (!Wnd || !IsWindow(Wnd) || !GetWindowRect(Wnd, &Bounds))
        return MonitorFromRect(nullptr, AFlags);
    return MonitorFromRect(&Bounds, AFlags);
}

BOOL GetMonitorInfo(HMONITOR AMonitor, MONITORINFO* AInfo) {
    TMonitorRects Rects;
    if (!AInfo || !Lookup(AMonitor, Rects))
        return FALSE;
    AInfo->rcMonitor = Rects.Bounds;
    AInfo->rcWork = Rects.WorkArea;
    // The primary display is the first in the back end's list, so handle 1 is the only one
    // flagged.
    AInfo->dwFlags = AMonitor == HandleOf(0) ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

int GetMonitorPixelsPerInch(HMONITOR AMonitor) {
    TMonitorRects Rects;
    return Lookup(AMonitor, Rects) ? Rects.PixelsPerInch : 96;
}

int GetMonitorCount() {
    return int(GetBackend().GetMonitors().size());
}

} // namespace win
