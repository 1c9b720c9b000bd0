// platform/win/WindowClasses.cpp: window classes: registration, look-up, class words
#include "platform/win/WindowRecords.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>

namespace win {

namespace detail {

// Keeps registered window classes in the window system's class list, found by a case-insensitive
// name or by the atom handed out at registration. RegisterClassEx copies the caller's description
// into a class record that owns its name and its class extra bytes; the WNDCLASS entry points
// convert to and from the Ex form. Windows reach their class through this record, and a class can
// be unregistered only while no window counts against it. The class-long accessors read or write
// named fields, or values stored in the extra bytes for other indices.
TWindowClass* FindClass(const char* AName) {
    if (!AName)
        return nullptr;
    for (auto& C : Sys().Classes)
        if (rtl::SameText(C->Name, AName))
            return C.get();
    return nullptr;
}

TWindowClass* ClassByAtomOrName(const char* AName) {
    const auto Value = reinterpret_cast<uintptr_t>(AName);
    // A pointer value below 0x10000 is taken as an atom rather than a string, so it never reaches
    // the name comparison.
    if (Value != 0 && Value < 0x10000) {
        for (auto& C : Sys().Classes)
            if (C->Atom == Value)
                return C.get();
        return nullptr;
    }
    return FindClass(AName);
}

} // namespace detail

using namespace detail;

namespace {

// Atoms are handed out in increasing order from here and are not reused after a class is
// unregistered.
ATOM GNextAtom = 0xC000;

} // namespace

ATOM RegisterClassEx(const WNDCLASSEX* AClass) {
    RequireMainThread();
    if (!AClass || !AClass->lpszClassName || !*AClass->lpszClassName || !AClass->lpfnWndProc)
        return 0;
    // Names compare case-insensitively, so a name differing only in case counts as a duplicate and
    // registration returns 0.
    if (FindClass(AClass->lpszClassName))
        return 0;
    auto C = std::make_unique<TWindowClass>();
    C->Name = AClass->lpszClassName;
    C->Info = *AClass;
    // Info points at the record's own copy, so the caller's string may go away once registration
    // returns.
    C->Info.lpszClassName = C->Name.c_str();
    C->Info.lpszMenuName = nullptr;
    C->Atom = GNextAtom++;
    // A negative cbClsExtra gives no extra bytes.
    C->Extra.resize(size_t(std::max(AClass->cbClsExtra, 0)));
    const ATOM Atom = C->Atom;
    Sys().Classes.push_back(std::move(C));
    return Atom;
}

ATOM RegisterClass(const WNDCLASS* AClass) {
    if (!AClass)
        return 0;
    WNDCLASSEX Ex;
    Ex.style = AClass->style;
    Ex.lpfnWndProc = AClass->lpfnWndProc;
    Ex.cbClsExtra = AClass->cbClsExtra;
    Ex.cbWndExtra = AClass->cbWndExtra;
    Ex.hInstance = AClass->hInstance;
    Ex.hIcon = AClass->hIcon;
    Ex.hCursor = AClass->hCursor;
    Ex.hbrBackground = AClass->hbrBackground;
    Ex.lpszClassName = AClass->lpszClassName;
    return RegisterClassEx(&Ex);
}

BOOL UnregisterClass(const char* AClassName, HINSTANCE) {
    RequireMainThread();
    TWindowClass* C = ClassByAtomOrName(AClassName);
    // A class still used by any window stays registered.
    if (!C || C->Windows > 0)
        return FALSE;
    auto& List = Sys().Classes;
    // C was found in this list just above, so the iterator passed to erase is always valid.
    List.erase(std::find_if(List.begin(), List.end(), [C](const auto& P) { return P.get() == C; }));
    return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE, const char* AClassName, WNDCLASSEX* AClass) {
    TWindowClass* C = ClassByAtomOrName(AClassName);
    if (!C || !AClass)
        return FALSE;
    *AClass = C->Info;
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE AInstance, const char* AClassName, WNDCLASS* AClass) {
    WNDCLASSEX Ex;
    if (!AClass || !GetClassInfoEx(AInstance, AClassName, &Ex))
        return FALSE;
    AClass->style = Ex.style;
    AClass->lpfnWndProc = Ex.lpfnWndProc;
    AClass->cbClsExtra = Ex.cbClsExtra;
    AClass->cbWndExtra = Ex.cbWndExtra;
    AClass->hInstance = Ex.hInstance;
    AClass->hIcon = Ex.hIcon;
    AClass->hCursor = Ex.hCursor;
    AClass->hbrBackground = Ex.hbrBackground;
    AClass->lpszMenuName = nullptr;
    AClass->lpszClassName = Ex.lpszClassName;
    return TRUE;
}

std::string GetClassNameString(HWND Wnd) {
    TWindow* W = Lookup(Wnd);
    return W ? W->Class->Name : std::string();
}

int GetClassName(HWND Wnd, char* ABuffer, int AMaxCount) {
    TWindow* W = Lookup(Wnd);
    if (!W || !ABuffer || AMaxCount <= 0)
        return 0;
    // Truncates to leave room for the terminator: a six-character name with AMaxCount 4 copies
    // three characters and returns 3.
    const int Count = std::min<int>(int(W->Class->Name.size()), AMaxCount - 1);
    std::memcpy(ABuffer, W->Class->Name.data(), size_t(Count));
    ABuffer[Count] = 0;
    return Count;
}

ULONG_PTR GetClassLongPtr(HWND Wnd, int AIndex) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return 0;
    const WNDCLASSEX& I = W->Class->Info;
    switch (AIndex) {
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(I.hbrBackground);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(I.hCursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(I.hIcon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(I.hIconSm);
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(I.hInstance);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(I.lpfnWndProc);
    case GCL_STYLE:
        return I.style;
    case GCL_CBWNDEXTRA:
        return ULONG_PTR(I.cbWndExtra);
    case GCL_CBCLSEXTRA:
        return ULONG_PTR(I.cbClsExtra);
    case GCW_ATOM:
        return W->Class->Atom;
    default:
        break;
    }
    auto& Extra = W->Class->Extra;
    // The whole value must fit inside the extra bytes: with 16 bytes and an 8-byte ULONG_PTR,
    // index 8 reads the last value but index 9 returns 0.
    if (AIndex >= 0 && size_t(AIndex) + sizeof(ULONG_PTR) <= Extra.size()) {
        ULONG_PTR Value;
        std::memcpy(&Value, Extra.data() + AIndex, sizeof Value);
        return Value;
    }
    return 0;
}

ULONG_PTR SetClassLongPtr(HWND Wnd, int AIndex, LONG_PTR AValue) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return 0;
    // The old value is read before the switch changes anything, so the return reflects the state
    // before the call.
    const ULONG_PTR Old = GetClassLongPtr(Wnd, AIndex);
    WNDCLASSEX& I = W->Class->Info;
    switch (AIndex) {
    case GCLP_HBRBACKGROUND:
        I.hbrBackground = reinterpret_cast<HBRUSH>(AValue);
        break;
    case GCLP_HCURSOR:
        I.hCursor = reinterpret_cast<HCURSOR>(AValue);
        break;
    case GCLP_HICON:
        I.hIcon = reinterpret_cast<HICON>(AValue);
        break;
    case GCLP_HICONSM:
        I.hIconSm = reinterpret_cast<HICON>(AValue);
        break;
    case GCLP_WNDPROC:
        I.lpfnWndProc = reinterpret_cast<WNDPROC>(AValue);
        break;
    case GCL_STYLE:
        I.style = UINT(AValue);
        break;
    // Indices not handled above, including the ones only GetClassLongPtr answers, are treated as
    // extra-byte offsets; one out of range returns 0 and changes nothing.
    default: {
        auto& Extra = W->Class->Extra;
        if (AIndex >= 0 && size_t(AIndex) + sizeof(ULONG_PTR) <= Extra.size())
            std::memcpy(Extra.data() + AIndex, &AValue, sizeof AValue);
        else
            return 0;
    }
    }
    return Old;
}

} // namespace win
