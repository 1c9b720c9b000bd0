// tests/platform/vcl/stdctrls/ViewTestSupport.cpp
#include "ViewTestSupport.h"

#include "platform/gdi/Fonts.h"
#include "platform/gdi/Objects.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/vcl/RichEditControl.h"
#include "platform/vcl/TreeViewControl.h"

#include <algorithm>
#include <map>

namespace viewtest {

using namespace win;

namespace {

constexpr const char* ParentClass = "ViewTestParent";

// Maps each parent window to its object so the static WndProc can reach it. The map is a
// function-local static, created on first use.
std::map<HWND, TNoticeParent*>& Parents() {
    static std::map<HWND, TNoticeParent*> Map;
    return Map;
}

} // namespace

// Passes WM_NOTIFY from a child to OnNotify, logs the code with any note the handler wrote, and
// returns the handler's answer to the child. Other messages, and WM_NOTIFY for an unmapped window
// or a null header, go to OnMessage when it is set. A true answer from OnMessage returns its
// Result; anything else reaches DefWindowProc.
LRESULT TNoticeParent::WndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    if (AMsg == WM_NOTIFY) {
        const auto It = Parents().find(Wnd);
        if (It != Parents().end() && L) {
            TNoticeParent* Parent = It->second;
            auto* Header = reinterpret_cast<NMHDR*>(L);
            TNotice Notice;
            Notice.Code = Header->code;
            LRESULT Result = 0;
            if (Parent->OnNotify)
                Result = Parent->OnNotify(Header, Notice.Note);
            // The handler may have closed the parent.
            if (Parents().count(Wnd))
                Parent->Log.push_back(Notice);
            return Result;
        }
    }
    if (const auto It = Parents().find(Wnd); It != Parents().end() && It->second->OnMessage) {
        LRESULT Result = 0;
        if (It->second->OnMessage(AMsg, W, L, Result))
            return Result;
    }
    return DefWindowProc(Wnd, AMsg, W, L);
}

TNoticeParent::TNoticeParent() {
    vcl::RegisterTreeViewClass();
    vcl::RegisterListViewClass();
    vcl::RegisterRichEditClass();
    WNDCLASS Existing;
    // Registers the window class only once per process. Later parents find it through
    // GetClassInfo.
    if (!GetClassInfo(nullptr, ParentClass, &Existing)) {
        WNDCLASS Class;
        Class.lpfnWndProc = &TNoticeParent::WndProc;
        Class.lpszClassName = ParentClass;
        // By the usual Win32 convention, a system colour index plus one serves as the class
        // background brush.
        Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        RegisterClass(&Class);
    }
    FWnd = CreateWindowEx(0, ParentClass, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300, nullptr,
                          nullptr, nullptr, nullptr);
    // The object is mapped only after CreateWindowEx returns, so messages sent during creation
    // reach DefWindowProc.
    Parents()[FWnd] = this;
    gdi::LOGFONT Log;
    // A negative height asks GDI for a character height of 11 rather than a cell height.
    Log.lfHeight = -11;
    std::snprintf(Log.lfFaceName, sizeof Log.lfFaceName, "%s", "Tahoma");
    Font = gdi::CreateFontIndirect(&Log);
}

TNoticeParent::~TNoticeParent() {
    // Unmapped before destruction, so messages sent while the window is destroyed no longer reach
    // this object. The final pump drains what is still queued.
    Parents().erase(FWnd);
    if (IsWindow(FWnd))
        DestroyWindow(FWnd);
    gdi::DeleteObject(Font);
    vcltest::Pump();
}

HWND TNoticeParent::AddChild(const char* AClass, DWORD AStyle, int AWidth, int AHeight, DWORD AExStyle) {
    // Children are placed at (0, 0) in the parent, then given the shared font and pumped so they
    // have laid out before use.
    const HWND Child = CreateWindowEx(AExStyle, AClass, "", WS_CHILD | WS_VISIBLE | AStyle, 0, 0, AWidth, AHeight,
                                      FWnd, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    SendMessage(Child, WM_SETFONT, reinterpret_cast<WPARAM>(Font), 0);
    vcltest::Pump();
    return Child;
}

// An empty AKeep keeps every code. Codes stay in the order they were logged, with duplicates kept.
std::vector<UINT> TNoticeParent::Codes(const std::vector<UINT>& AKeep) const {
    std::vector<UINT> Out;
    for (const TNotice& N : Log)
        if (AKeep.empty() || std::find(AKeep.begin(), AKeep.end(), N.Code) != AKeep.end())
            Out.push_back(N.Code);
    return Out;
}

// Notices whose handler left no note are skipped.
std::vector<std::string> TNoticeParent::Notes() const {
    std::vector<std::string> Out;
    for (const TNotice& N : Log)
        if (!N.Note.empty())
            Out.push_back(N.Note);
    return Out;
}

void Click(HWND Wnd, int X, int Y) {
    SendMessage(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
    // The button-down may destroy the window, so the button-up is sent only if the window still
    // exists. The same holds for DoubleClick and Key.
    if (IsWindow(Wnd))
        SendMessage(Wnd, WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
}

void DoubleClick(HWND Wnd, int X, int Y) {
    SendMessage(Wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(X, Y));
    if (IsWindow(Wnd))
        SendMessage(Wnd, WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
}

void Key(HWND Wnd, int AVirtualKey) {
    SendMessage(Wnd, WM_KEYDOWN, WPARAM(AVirtualKey), 1);
    if (IsWindow(Wnd))
        SendMessage(Wnd, WM_KEYUP, WPARAM(AVirtualKey), LPARAM(0xC0000001));
}

// Sends only WM_CHAR, with no key-down or key-up around it.
void Char(HWND Wnd, char32_t AChar) {
    SendMessage(Wnd, WM_CHAR, WPARAM(AChar), 1);
}

} // namespace viewtest
