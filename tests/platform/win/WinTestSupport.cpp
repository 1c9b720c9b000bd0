// tests/platform/win/WinTestSupport.cpp
#include "WinTestSupport.h"

#include <algorithm>

namespace wintest {

// Proc is static, so it reaches the running test's maps through this pointer, which is null
// outside a test.
WinFixture* WinFixture::Current = nullptr;

// One log for all windows and fixtures, kept in a function-local static; the fixture constructor
// clears it.
std::vector<TLogEntry>& WinFixture::Log() {
    static std::vector<TLogEntry> Entries;
    return Entries;
}

// Values strictly between WM_USER and WM_APP print as "WM_USER+n"; any other unnamed value prints
// as 0x with at least four hex digits, so 255 gives 0x00FF.
std::string MessageName(UINT AMsg) {
    static const std::map<UINT, const char*> Names = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETREDRAW, "WM_SETREDRAW"},
        {WM_PAINT, "WM_PAINT"},
        {WM_FONTCHANGE, "WM_FONTCHANGE"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"},
        {WM_TIMER, "WM_TIMER"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
        {WM_PRINT, "WM_PRINT"},
        {WM_PRINTCLIENT, "WM_PRINTCLIENT"},
        {WM_USER, "WM_USER"},
    };
    auto It = Names.find(AMsg);
    if (It != Names.end())
        return It->second;
    if (AMsg > WM_USER && AMsg < WM_APP)
        return "WM_USER+" + std::to_string(AMsg - WM_USER);
    return "0x" + [AMsg] {
        char Buffer[16];
        std::snprintf(Buffer, sizeof Buffer, "%04X", AMsg);
        return std::string(Buffer);
    }();
}

WinFixture::WinFixture() {
    // Set first so messages from the Pump below already reach this fixture.
    Current = this;
    Log().clear();
    // FNow is in seconds and starts at 1000.0; Advance adds milliseconds divided by 1000.
    rtl::SetMonotonicClock([this] { return FNow; });
    // Dispatches what the previous test left, drops its presented rectangles and clears the log
    // again, since the pump itself logs.
    Pump();
    Screen().TakePresentedRects();
    Log().clear();
}

WinFixture::~WinFixture() {
    // Reverse order of creation; windows the test already destroyed are still in the list.
    for (auto It = FCreated.rbegin(); It != FCreated.rend(); ++It)
        DestroyWindow(*It);
    ReleaseCapture();
    SetDispatchExceptionHandler(nullptr);
    // Drain whatever input and posted messages the test left behind.
    MSG Msg;
    // Bounded at 10000 so a message that keeps re-queuing cannot hang teardown.
    for (int I = 0; I < 10000 && PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE); ++I) {
    }
    // Parks the pointer in the far corner, away from the test windows, then drains the input that
    // move queued.
    Screen().MoveMouse(1900, 1070);
    for (int I = 0; I < 10000 && PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE); ++I) {
    }
    rtl::SetMonotonicClock(nullptr);
    Current = nullptr;
}

LRESULT WinFixture::Proc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    WinFixture* F = Current;
    if (!F)
        return DefWindowProc(Wnd, AMsg, W, L);
    // CreateWindowEx sends messages before it returns the handle, so the first message from an
    // unnamed window takes the name and colour of the one being created.
    if (F->FPending && !F->FNames.count(Wnd)) {
        F->FNames[Wnd] = F->FPending->first;
        F->FColors[Wnd] = F->FPending->second;
        F->FPending.reset();
    }
    // Logged before any handler, so answered messages appear too.
    Log().push_back({Wnd, AMsg, W, L, F->FPaintDepth});
    if (auto It = F->FHandlers.find(Wnd); It != F->FHandlers.end()) {
        // A copy: the handler may replace itself.
        THandler Handler = It->second;
        if (std::optional<LRESULT> Answer = Handler(Wnd, AMsg, W, L))
            return *Answer;
    }
    // With a DC in wParam, or for WM_PRINTCLIENT, painting goes into that DC without BeginPaint.
    if (AMsg == WM_PRINTCLIENT || (AMsg == WM_PAINT && W != 0)) {
        RECT R;
        GetClientRect(Wnd, &R);
        // operator[] gives 0, black, to a window that never got a colour through Create or
        // SetColor.
        const HBRUSH Brush = gdi::CreateSolidBrush(F->FColors[Wnd]);
        gdi::FillRect(reinterpret_cast<HDC>(W), &R, Brush);
        gdi::DeleteObject(Brush);
        return 0;
    }
    if (AMsg == WM_PAINT && W == 0) {
        // Raised for the BeginPaint..EndPaint span, so messages sent from inside painting are
        // logged with depth 1.
        ++F->FPaintDepth;
        PAINTSTRUCT Paint;
        const HDC DC = BeginPaint(Wnd, &Paint);
        RECT R;
        GetClientRect(Wnd, &R);
        const HBRUSH Brush = gdi::CreateSolidBrush(F->FColors[Wnd]);
        gdi::FillRect(DC, &R, Brush);
        gdi::DeleteObject(Brush);
        EndPaint(Wnd, &Paint);
        --F->FPaintDepth;
        return 0;
    }
    return DefWindowProc(Wnd, AMsg, W, L);
}

HWND WinFixture::Create(const TWindowSpec& ASpec) {
    // One class per class style and cursor: style 0 without cursor gives "WinTest0", PlainClass;
    // style 8 with cursor 5 gives "WinTest8c5".
    std::string ClassName = "WinTest" + std::to_string(ASpec.ClassStyle);
    if (ASpec.Cursor)
        ClassName.append("c").append(std::to_string(ASpec.Cursor));
    // FClasses belongs to the fixture, so a new fixture registers its classes again.
    if (!FClasses[ClassName]) {
        WNDCLASSEX Class;
        Class.style = ASpec.ClassStyle;
        Class.lpfnWndProc = &WinFixture::Proc;
        Class.lpszClassName = ClassName.c_str();
        Class.hCursor = ASpec.Cursor ? LoadCursor(nullptr, ASpec.Cursor) : nullptr;
        RegisterClassEx(&Class); // fails harmlessly when an earlier fixture registered it
        FClasses[ClassName] = true;
    }
    const DWORD Style = ASpec.Style | (ASpec.Parent ? WS_CHILD : WS_POPUP);
    // The first message binds the name and colour, so creation messages are logged by name.
    FPending = std::make_pair(ASpec.Name, ASpec.Color);
    const HWND Wnd =
        CreateWindowEx(ASpec.ExStyle, ClassName.c_str(), ASpec.Name.c_str(), Style, ASpec.X, ASpec.Y,
                       ASpec.Width, ASpec.Height, ASpec.Parent, nullptr, nullptr, nullptr);
    // Cleared even when creation fails; only windows that exist are kept for teardown.
    FPending.reset();
    if (Wnd)
        FCreated.push_back(Wnd);
    return Wnd;
}

void WinFixture::Pump(int AMaxMessages) {
    MSG Msg;
    // Bounded so a handler that keeps posting cannot hang the test; PresentWindows then puts the
    // result on the screen that ScreenRgb reads.
    for (int I = 0; I < AMaxMessages && PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE); ++I) {
        TranslateMessage(&Msg);
        DispatchMessage(&Msg);
    }
    PresentWindows();
}

std::string WinFixture::NameOf(HWND Wnd) const {
    auto It = FNames.find(Wnd);
    // "null" for a null handle, "?" for a window that got no name.
    return It == FNames.end() ? (Wnd ? "?" : "null") : It->second;
}

std::vector<std::string> WinFixture::Trace(const std::set<UINT>& AMessages) const {
    std::vector<std::string> Result;
    for (const TLogEntry& E : Log())
        if (AMessages.empty() || AMessages.count(E.Msg))
            Result.push_back(NameOf(E.Wnd) + ":" + MessageName(E.Msg));
    return Result;
}

int WinFixture::PaintCount(HWND Wnd) const {
    // Counts every WM_PAINT logged for the window, whether or not it carried a DC.
    return int(std::count_if(Log().begin(), Log().end(),
                             [Wnd](const TLogEntry& E) { return E.Wnd == Wnd && E.Msg == WM_PAINT; }));
}

uint32_t WinFixture::ScreenRgb(int X, int Y) {
    // Takes a new screen image for each point.
    return Screen().GrabScreen().Rgb(X, Y);
}

} // namespace wintest
