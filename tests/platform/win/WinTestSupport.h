// tests/platform/win/WinTestSupport.h
// A recording window class, a fake clock and message pumping for the window-system tests.
#pragma once
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Clock.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wintest {

using namespace win;

struct TLogEntry {
    HWND Wnd;
    UINT Msg;
    WPARAM W;
    LPARAM L;
    int PaintDepth; // how many WM_PAINT handlers were running when the message came
};

// A handler answers a message (a value) or lets the default procedure have it (nullopt).
using THandler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

std::string MessageName(UINT AMsg);

// Every window made through a fixture logs its messages; names given at creation make logs
// readable ("child1:WM_PAINT").
class WinFixture : public ::testing::Test {
protected:
    WinFixture();
    ~WinFixture() override;

    struct TWindowSpec {
        std::string Name;
        HWND Parent = nullptr;
        int X = 0, Y = 0, Width = 100, Height = 100;
        DWORD Style = WS_VISIBLE;
        DWORD ExStyle = 0;
        COLORREF Color = RGB(255, 255, 255); // what the default painter fills the client with
        UINT ClassStyle = 0;
        int Cursor = 0; // a standard cursor id for the class
    };
    // Top-level windows get WS_POPUP (no host frame); children WS_CHILD.
    HWND Create(const TWindowSpec& ASpec);
    // The class Create uses for ClassStyle 0, for windows made by hand.
    static constexpr const char* PlainClass = "WinTest0";
    // Default for every window: WM_PAINT and WM_PRINTCLIENT fill the client area with the window's
    // colour (WM_PAINT with a DC in wParam paints into that DC).
    void On(HWND Wnd, THandler AHandler) { FHandlers[Wnd] = std::move(AHandler); }
    void SetColor(HWND Wnd, COLORREF AColor) { FColors[Wnd] = AColor; }

    // Runs the loop until it has nothing left (bounded), then presents.
    void Pump(int AMaxMessages = 10000);
    void ClearLog() { Log().clear(); }
    // Log entries of the given messages as "name:WM_X" (all messages when the set is empty).
    std::vector<std::string> Trace(const std::set<UINT>& AMessages = {}) const;
    std::string NameOf(HWND Wnd) const;

    // The fake clock, in milliseconds.
    void Advance(double AMilliseconds) { FNow += AMilliseconds / 1000.0; }

    HeadlessBackend& Screen() { return *GetHeadlessBackend(); }
    // 0x00RRGGBB at a screen point, as last presented.
    uint32_t ScreenRgb(int X, int Y);
    static uint32_t Rgb(COLORREF C) {
        return (uint32_t(GetRValue(C)) << 16) | (uint32_t(GetGValue(C)) << 8) | GetBValue(C);
    }

    static std::vector<TLogEntry>& Log();
    int PaintCount(HWND Wnd) const;

private:
    static LRESULT Proc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L);
    static WinFixture* Current;

    std::map<HWND, THandler> FHandlers;
    std::map<HWND, COLORREF> FColors;
    std::map<HWND, std::string> FNames;
    std::vector<HWND> FCreated;
    std::map<std::string, bool> FClasses;
    std::optional<std::pair<std::string, COLORREF>> FPending; // name and colour of the window being created
    double FNow = 1000.0;
    int FPaintDepth = 0;
};

} // namespace wintest
