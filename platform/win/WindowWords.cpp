// platform/win/WindowWords.cpp: per-window data: window words and styles, text, properties
#include "platform/win/WindowRecords.h"

#include "platform/rtl/SysUtils.h"

#include <cstring>

namespace win {

using namespace detail;

// --- window words ---------------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND Wnd, int AIndex) {
    // Named negative indices come first. Any other non-negative index reads a pointer-sized value
    // from the extra bytes when it fits. For example, with 16 extra bytes and an 8-byte LONG_PTR,
    // index 8 reads bytes 8 to 15, while index 9 gives 0.
    TWindow* W = Lookup(Wnd);
    if (!W)
        return 0;
    switch (AIndex) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(W->Proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(W->Instance);
    case GWLP_HWNDPARENT:
        // This is the parent for a child window and the owner for a top-level window.
        return reinterpret_cast<LONG_PTR>(GetParent(Wnd));
    case GWLP_ID:
        return W->Id;
    case GWL_STYLE:
        return LONG_PTR(W->Style);
    case GWL_EXSTYLE:
        return LONG_PTR(W->ExStyle);
    case GWLP_USERDATA:
        return W->UserData;
    default:
        break;
    }
    if (AIndex >= 0 && size_t(AIndex) + sizeof(LONG_PTR) <= W->Extra.size()) {
        LONG_PTR Value;
        std::memcpy(&Value, W->Extra.data() + AIndex, sizeof Value);
        return Value;
    }
    return 0;
}

LONG_PTR SetWindowLongPtr(HWND Wnd, int AIndex, LONG_PTR AValue) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W)
        return 0;
    // The old value is fetched first because it is what the function returns. A result of 0 cannot
    // tell a failure from an old value of 0.
    const LONG_PTR Old = GetWindowLongPtr(Wnd, AIndex);
    switch (AIndex) {
    case GWLP_WNDPROC:
        W->Proc = reinterpret_cast<WNDPROC>(AValue);
        break;
    case GWLP_HINSTANCE:
        W->Instance = reinterpret_cast<HINSTANCE>(AValue);
        break;
    case GWLP_HWNDPARENT:
        // Only top-level windows take an owner, and the owner is always the top-level window of
        // the given one. Pointing a window at itself, at the desktop or at a dead handle clears
        // the owner.
        if (!W->IsChild()) {
            TWindow* O = Lookup(reinterpret_cast<HWND>(AValue));
            W->Owner = O && O != W && !IsDesktop(O) ? TopLevelOf(O) : nullptr;
        }
        break;
    case GWLP_ID:
        W->Id = AValue;
        break;
    case GWLP_USERDATA:
        W->UserData = AValue;
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // WM_STYLECHANGING may destroy the window. It may also rewrite Change.styleNew, and the
        // rewritten value is what gets stored.
        TWindowRef Ref(W);
        STYLESTRUCT Change{DWORD(Old), DWORD(AValue)};
        SendMessage(Wnd, WM_STYLECHANGING, WPARAM(AIndex), reinterpret_cast<LPARAM>(&Change));
        if (!Ref.Alive())
            return 0;
        if (AIndex == GWL_STYLE) {
            // The parent/child relation is fixed at creation and by SetParent.
            const DWORD Fixed = WS_CHILD;
            // Whatever the new style says, the WS_CHILD bit keeps its current value.
            W->Style = (Change.styleNew & ~Fixed) | (W->Style & Fixed);
        } else {
            W->ExStyle = Change.styleNew;
            // Layered follows the extended style so the painting code sees the change.
            W->Layered = (W->ExStyle & WS_EX_LAYERED) != 0;
        }
        SendMessage(Wnd, WM_STYLECHANGED, WPARAM(AIndex), reinterpret_cast<LPARAM>(&Change));
        break;
    }
    default:
        // Indices that do not fit in the extra bytes give 0 and write nothing.
        if (AIndex >= 0 && size_t(AIndex) + sizeof(LONG_PTR) <= W->Extra.size())
            std::memcpy(W->Extra.data() + AIndex, &AValue, sizeof AValue);
        else
            return 0;
        break;
    }
    return Old;
}

// Non-negative indices read only 4 bytes. With 16 extra bytes, index 12 works here even though a
// pointer-sized read there would not fit.
LONG GetWindowLong(HWND Wnd, int AIndex) {
    if (AIndex >= 0) {
        TWindow* W = Lookup(Wnd);
        if (!W || size_t(AIndex) + sizeof(LONG) > W->Extra.size())
            return 0;
        LONG Value;
        std::memcpy(&Value, W->Extra.data() + AIndex, sizeof Value);
        return Value;
    }
    return LONG(GetWindowLongPtr(Wnd, AIndex));
}

LONG SetWindowLong(HWND Wnd, int AIndex, LONG AValue) {
    if (AIndex >= 0) {
        TWindow* W = Lookup(Wnd);
        if (!W || size_t(AIndex) + sizeof(LONG) > W->Extra.size())
            return 0;
        const LONG Old = GetWindowLong(Wnd, AIndex);
        // Only 4 bytes are written, so the neighbouring extra bytes keep their values.
        std::memcpy(W->Extra.data() + AIndex, &AValue, sizeof AValue);
        return Old;
    }
    // Styles are unsigned 32-bit words: keep them from sign-extending.
    if (AIndex == GWL_STYLE || AIndex == GWL_EXSTYLE)
        return LONG(SetWindowLongPtr(Wnd, AIndex, LONG_PTR(DWORD(AValue))));
    return LONG(SetWindowLongPtr(Wnd, AIndex, AValue));
}

// --- text and properties --------------------------------------------------------------------

BOOL SetWindowText(HWND Wnd, const char* AText) {
    if (!Lookup(Wnd))
        return FALSE;
    // A null text is sent as an empty string. Any nonzero WM_SETTEXT result counts as success.
    return SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(AText ? AText : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND Wnd, char* ABuffer, int AMaxCount) {
    if (!ABuffer || AMaxCount <= 0 || !Lookup(Wnd))
        return 0;
    // Clearing the buffer first leaves an empty string when the procedure copies nothing.
    ABuffer[0] = 0;
    return int(SendMessage(Wnd, WM_GETTEXT, WPARAM(AMaxCount), reinterpret_cast<LPARAM>(ABuffer)));
}

int GetWindowTextLength(HWND Wnd) {
    if (!Lookup(Wnd))
        return 0;
    return int(SendMessage(Wnd, WM_GETTEXTLENGTH, 0, 0));
}

std::string GetWindowTextString(HWND Wnd) {
    const int Length = GetWindowTextLength(Wnd);
    if (Length <= 0)
        return {};
    // One extra byte holds the terminator, and the string is then cut to the count returned. For
    // example, a length of 5 gives 6 bytes, and a return of 5 keeps 5 characters.
    std::string Text(size_t(Length) + 1, '\0');
    Text.resize(size_t(GetWindowText(Wnd, Text.data(), Length + 1)));
    return Text;
}

BOOL SetProp(HWND Wnd, const char* AName, void* AData) {
    TWindow* W = Lookup(Wnd);
    if (!W || !AName)
        return FALSE;
    // Names compare case-insensitively. Setting an existing name replaces its data and keeps the
    // spelling first stored.
    for (auto& P : W->Props)
        if (rtl::SameText(P.first, AName)) {
            P.second = AData;
            return TRUE;
        }
    W->Props.emplace_back(AName, AData);
    return TRUE;
}

void* GetProp(HWND Wnd, const char* AName) {
    TWindow* W = Lookup(Wnd);
    if (!W || !AName)
        return nullptr;
    for (auto& P : W->Props)
        if (rtl::SameText(P.first, AName))
            return P.second;
    return nullptr;
}

void* RemoveProp(HWND Wnd, const char* AName) {
    TWindow* W = Lookup(Wnd);
    if (!W || !AName)
        return nullptr;
    for (auto It = W->Props.begin(); It != W->Props.end(); ++It)
        if (rtl::SameText(It->first, AName)) {
            // Null data stored under a name cannot be told apart from a missing name.
            void* Data = It->second;
            W->Props.erase(It);
            return Data;
        }
    return nullptr;
}

} // namespace win
