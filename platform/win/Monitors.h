// platform/win/Monitors.h
// Displays as the back end lists them (the headless one: what tests set, by default one 1920 x 1080
// display; Qt: its screens). A monitor handle names a display by its place in that list, the
// primary one first, so a handle outlives a change of the list only while its place exists.
#pragma once
#include "platform/base/Types.h"

namespace win {

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

// What the From functions answer when nothing contains or overlaps the place.
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;

constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor{};
    RECT rcWork{};
    DWORD dwFlags = 0;
};

// The display that overlaps the rectangle most; with no overlap the one nearest to it (or primary,
// or null, as AFlags says). An empty rectangle counts as the point at its top-left.
HMONITOR MonitorFromRect(const RECT* ARect, DWORD AFlags);
HMONITOR MonitorFromPoint(POINT APoint, DWORD AFlags);
// By the window's screen rectangle; a null or dead window answers as a place on no display.
HMONITOR MonitorFromWindow(HWND Wnd, DWORD AFlags);
// FALSE for a handle that names no display now.
BOOL GetMonitorInfo(HMONITOR AMonitor, MONITORINFO* AInfo);
// The display's pixels per inch; 96 for a handle that names no display now.
int GetMonitorPixelsPerInch(HMONITOR AMonitor);
int GetMonitorCount();

} // namespace win
