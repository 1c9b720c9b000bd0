// platform/win/Windows.cpp
#include "platform/win/Windows.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Surface.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Thread.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/WindowRecords.h"

#include <QMargins>

#include <algorithm>
#include <cstring>
#include <map>

namespace win {

namespace detail {

TSurfaceStore::~TSurfaceStore() = default;

TWindowSystem& Sys() {
    // Never destroyed: windows still alive at exit are simply left behind.
    static auto* System = new TWindowSystem;
    return *System;
}

TWindow* Lookup(HWND Wnd) {
    const auto Value = reinterpret_cast<uintptr_t>(Wnd);
    if (Value == 0 || Value > 0xFFFFFFFFu)
        return nullptr;
    const size_t Index = Value & 0xFFFF;
    const auto Generation = uint16_t(Value >> 16);
    auto& Slots = Sys().Slots;
    if (Index == 0 || Index >= Slots.size())
        return nullptr;
    const auto& Slot = Slots[Index];
    if (Slot.Generation != Generation || !Slot.Window || Slot.Window->Destroyed)
        return nullptr;
    return Slot.Window;
}

TWindowRef::TWindowRef(TWindow* AWindow) : FWindow(AWindow) {
    ++FWindow->Dispatching;
}

TWindowRef::~TWindowRef() {
    if (--FWindow->Dispatching == 0 && FWindow->Destroyed)
        delete FWindow;
}

void RequireMainThread() {
    if (!rtl::TThread::IsMainThread())
        throw rtl::EInvalidOperation("Windows can only be used from the main thread");
}

namespace {

// Object window procedures are handed out as values that are not code: calling one directly
// faults at once instead of running something random, and CallWindowProc recognises them.
constexpr uintptr_t InstanceTag = uintptr_t(0x7A5E) << 48;
constexpr uintptr_t InstanceMask = (uintptr_t(1) << 48) - 1;

struct TObjectInstance {
    TWindowMethod Method;
    int Calls = 0;
    bool Freed = false;
};

std::vector<std::unique_ptr<TObjectInstance>>& Instances() {
    static auto* List = new std::vector<std::unique_ptr<TObjectInstance>>;
    return *List;
}

TObjectInstance* InstanceOf(WNDPROC AProc, size_t* AIndex) {
    const auto Value = reinterpret_cast<uintptr_t>(AProc);
    if ((Value & ~InstanceMask) != InstanceTag)
        return nullptr;
    const size_t Index = (Value & InstanceMask) - 1;
    auto& List = Instances();
    if (Index >= List.size() || !List[Index])
        return nullptr;
    if (AIndex)
        *AIndex = Index;
    return List[Index].get();
}

bool IsInstanceValue(WNDPROC AProc) {
    return (reinterpret_cast<uintptr_t>(AProc) & ~InstanceMask) == InstanceTag;
}

} // namespace

LRESULT InvokeProc(WNDPROC AProc, HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    if (!AProc)
        return 0;
    if (!IsInstanceValue(AProc))
        return AProc(Wnd, AMsg, W, L);
    size_t Index = 0;
    TObjectInstance* Instance = InstanceOf(AProc, &Index);
    if (!Instance || Instance->Freed)
        return 0;
    struct TCallGuard {
        TObjectInstance* Instance;
        size_t Index;
        ~TCallGuard() {
            if (--Instance->Calls == 0 && Instance->Freed)
                Instances()[Index].reset();
        }
    };
    ++Instance->Calls;
    TCallGuard Guard{Instance, Index};
    return Instance->Method(Wnd, AMsg, W, L);
}

// --- geometry -------------------------------------------------------------------------------

TWindow* TopLevelOf(TWindow* W) {
    while (W->Parent)
        W = W->Parent;
    return W;
}

QPoint SurfaceOrigin(const TWindow* W) {
    QPoint Origin(0, 0);
    for (const TWindow* C = W; C->Parent; C = C->Parent)
        Origin += C->Rect.topLeft() + C->Parent->Client.topLeft();
    return Origin;
}

QPoint ScreenOrigin(const TWindow* W) {
    const TWindow* Top = W;
    while (Top->Parent)
        Top = Top->Parent;
    return Top->Rect.topLeft() + SurfaceOrigin(W);
}

QRegion WindowShapeInParent(const TWindow* W) {
    if (!W->Shape)
        return QRegion(W->Rect);
    return W->Shape->translated(W->Rect.topLeft()) & W->Rect;
}

bool IsVisibleChain(const TWindow* W) {
    for (const TWindow* C = W; C; C = C->Parent)
        if (!C->Visible() || (C->Style & WS_MINIMIZE))
            return false;
    return true;
}

bool IsRedrawSuppressed(const TWindow* W) {
    for (const TWindow* C = W; C; C = C->Parent)
        if (C->RedrawOff)
            return true;
    return false;
}

std::vector<TWindow*>& SiblingList(TWindow* W) {
    return W->Parent ? W->Parent->Children : Sys().TopLevels;
}

namespace {

QRegion ComputeVisible(const TWindow* W, bool AClient, bool AClipChildren, bool AHonourRedraw) {
    if (!IsVisibleChain(W) || (AHonourRedraw && IsRedrawSuppressed(W)))
        return {};
    const QPoint Origin = SurfaceOrigin(W);
    QRegion Result(AClient ? W->Client.translated(Origin) : QRect(Origin, W->Rect.size()));
    if (W->Shape)
        Result &= W->Shape->translated(Origin);
    for (const TWindow* C = W; C->Parent && !Result.isEmpty(); C = C->Parent) {
        const TWindow* P = C->Parent;
        const QPoint ParentOrigin = SurfaceOrigin(P);
        Result &= P->Client.translated(ParentOrigin);
        if (P->Shape)
            Result &= P->Shape->translated(ParentOrigin);
        if (C->Style & WS_CLIPSIBLINGS) {
            const QPoint ClientOrigin = ParentOrigin + P->Client.topLeft();
            auto It = std::find(P->Children.begin(), P->Children.end(), C);
            for (++It; It != P->Children.end(); ++It)
                if ((*It)->Visible())
                    Result -= WindowShapeInParent(*It).translated(ClientOrigin);
        }
    }
    const TWindow* Top = W;
    while (Top->Parent)
        Top = Top->Parent;
    Result &= QRect(QPoint(0, 0), Top->Rect.size());
    if (AClipChildren) {
        // Children only ever show inside the client area, so the frame stays ours.
        const QPoint ClientOrigin = Origin + W->Client.topLeft();
        const QRect ClientArea(QPoint(0, 0), W->Client.size());
        for (const TWindow* Child : W->Children)
            if (Child->Visible())
                Result -= (WindowShapeInParent(Child) & ClientArea).translated(ClientOrigin);
    }
    return Result;
}

} // namespace

QRegion VisibleRegion(const TWindow* W, bool AClient, bool AClipChildren) {
    return ComputeVisible(W, AClient, AClipChildren, true);
}

bool HasNativeFrame(DWORD AStyle, bool AChild) {
    // Captioned and sizable top-level windows get their title bar and frame from the host's window
    // manager, outside the rectangle the window system manages.
    return !AChild && (!(AStyle & WS_POPUP) || (AStyle & (WS_DLGFRAME | WS_THICKFRAME)));
}

QMargins FrameInsets(DWORD AStyle, DWORD AExStyle, bool AChild) {
    if (HasNativeFrame(AStyle, AChild))
        return {};
    int Width = 0;
    if (AStyle & WS_BORDER)
        Width += 1;
    if (AExStyle & WS_EX_CLIENTEDGE)
        Width += 2;
    if (AExStyle & WS_EX_STATICEDGE)
        Width += 1;
    return QMargins(Width, Width, Width, Width);
}

void RestackTopLevels() {
    if (Backend* B = ActiveBackend()) {
        std::vector<HWND> Order;
        for (TWindow* T : Sys().TopLevels)
            Order.push_back(T->Handle);
        B->RestackNativeWindows(Order);
    }
}

} // namespace detail

using namespace detail;

namespace {

QRect ToQRect(const RECT& R) {
    return QRect(QPoint(R.left, R.top), QPoint(R.right - 1, R.bottom - 1));
}
RECT ToRECT(const QRect& R) {
    return RECT{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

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
    if (Value != 0 && Value < 0x10000) {
        for (auto& C : Sys().Classes)
            if (C->Atom == Value)
                return C.get();
        return nullptr;
    }
    return FindClass(AName);
}

ATOM GNextAtom = 0xC000;

TWindow* DesktopWindow() {
    auto& S = Sys();
    if (!S.Desktop) {
        // Registered on first use so it never clashes with the application's classes.
        WNDCLASSEX Class;
        Class.lpfnWndProc = DefWindowProc;
        Class.lpszClassName = "#32769";
        RegisterClassEx(&Class);
        auto* W = new TWindow;
        W->Class = FindClass("#32769");
        W->Class->Windows++;
        W->Proc = DefWindowProc;
        W->Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        const SIZE Screen = GetBackend().GetScreenSize();
        W->Rect = QRect(0, 0, Screen.cx, Screen.cy);
        W->Client = QRect(0, 0, Screen.cx, Screen.cy);
        S.Slots.resize(std::max<size_t>(S.Slots.size(), 1));
        S.Slots.push_back({W, 1});
        W->Handle = reinterpret_cast<HWND>((uintptr_t(1) << 16) | (S.Slots.size() - 1));
        S.Desktop = W;
    }
    return S.Desktop;
}

HWND AllocateHandle(TWindow* W) {
    auto& S = Sys();
    if (S.Slots.empty())
        S.Slots.resize(1);
    size_t Index;
    if (S.FreeSlots.size() > 64 || S.Slots.size() >= 0xFFFF) {
        // Reuse the oldest free slot, so a stale handle meets a changed generation.
        if (S.FreeSlots.empty())
            return nullptr;
        Index = S.FreeSlots.front();
        S.FreeSlots.pop_front();
    } else {
        S.Slots.push_back({});
        Index = S.Slots.size() - 1;
    }
    auto& Slot = S.Slots[Index];
    Slot.Window = W;
    return reinterpret_cast<HWND>((uintptr_t(Slot.Generation) << 16) | Index);
}

void FreeHandle(TWindow* W) {
    auto& S = Sys();
    const auto Value = reinterpret_cast<uintptr_t>(W->Handle);
    const size_t Index = Value & 0xFFFF;
    auto& Slot = S.Slots[Index];
    Slot.Window = nullptr;
    Slot.Generation = uint16_t(Slot.Generation == 0xFFFF ? 1 : Slot.Generation + 1);
    S.FreeSlots.push_back(uint16_t(Index));
}

bool IsDesktop(const TWindow* W) {
    return W == Sys().Desktop;
}

// Places W in its sibling list; returns whether its position changed.
bool ApplyZOrder(TWindow* W, HWND AInsertAfter) {
    auto& List = SiblingList(W);
    const auto OldIt = std::find(List.begin(), List.end(), W);
    const auto OldIndex = OldIt - List.begin();
    List.erase(OldIt);
    size_t Index = List.size();
    const bool TopLevel = !W->IsChild();
    if (AInsertAfter == HWND_TOPMOST && TopLevel) {
        W->ExStyle |= WS_EX_TOPMOST;
    } else if (AInsertAfter == HWND_NOTOPMOST && TopLevel) {
        W->ExStyle &= ~WS_EX_TOPMOST;
    } else if (AInsertAfter == HWND_BOTTOM) {
        Index = 0;
        if (TopLevel)
            W->ExStyle &= ~WS_EX_TOPMOST;
    } else if (AInsertAfter != HWND_TOP && AInsertAfter != HWND_TOPMOST && AInsertAfter != HWND_NOTOPMOST) {
        TWindow* After = Lookup(AInsertAfter);
        const auto It = After ? std::find(List.begin(), List.end(), After) : List.end();
        if (It == List.end()) {
            List.insert(List.begin() + OldIndex, W);
            return false;
        }
        Index = size_t(It - List.begin());
        if (TopLevel && (After->ExStyle & WS_EX_TOPMOST) && !(W->ExStyle & WS_EX_TOPMOST))
            W->ExStyle |= WS_EX_TOPMOST;
    }
    if (TopLevel && Index == List.size() && !(W->ExStyle & WS_EX_TOPMOST)) {
        // The top of the non-topmost band is just below the first topmost window.
        Index = size_t(
            std::find_if(List.begin(), List.end(), [](TWindow* T) { return T->ExStyle & WS_EX_TOPMOST; }) -
            List.begin());
    }
    List.insert(List.begin() + std::ptrdiff_t(Index), W);
    if (TopLevel) {
        // Owned windows stay above their owners.
        std::vector<TWindow*> Owned;
        for (TWindow* T : List)
            if (T != W && T->Owner == W)
                Owned.push_back(T);
        for (TWindow* T : Owned) {
            List.erase(std::find(List.begin(), List.end(), T));
            const auto At = std::find(List.begin(), List.end(), W);
            List.insert(At + 1, T);
        }
    }
    return std::find(List.begin(), List.end(), W) - List.begin() != OldIndex;
}

void RecalcClient(TWindow* W) {
    NCCALCSIZE_PARAMS Params;
    Params.rgrc[0] = ToRECT(W->Rect);
    Params.rgrc[1] = Params.rgrc[0];
    Params.rgrc[2] = Params.rgrc[0];
    SendMessage(W->Handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&Params));
    if (W->Destroyed)
        return;
    QRect Client = ToQRect(Params.rgrc[0]).translated(-W->Rect.topLeft());
    Client = Client.intersected(QRect(QPoint(0, 0), W->Rect.size()));
    if (Client.isEmpty())
        Client = QRect(QPoint(0, 0), QSize(0, 0));
    W->Client = Client;
}

QPoint ClientPosInParent(const TWindow* W) {
    return W->Rect.topLeft() + W->Client.topLeft();
}

LPARAM PointParam(QPoint P) {
    return MAKELPARAM(P.x(), P.y());
}

WPARAM SizeKind(const TWindow* W) {
    if (W->Style & WS_MINIMIZE)
        return SIZE_MINIMIZED;
    if (W->Style & WS_MAXIMIZE)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// The window's visible part in its parent's client coordinates. WM_SETREDRAW does not count
// here, so invalidations pile up while painting is off.
QRegion AreaInParent(const TWindow* W) {
    if (!W->Parent)
        return {};
    const TWindow* P = W->Parent;
    return ComputeVisible(W, false, false, false).translated(-(SurfaceOrigin(P) + P->Client.topLeft()));
}

void InvalidateResized(TWindow* W, QSize AOldWindow, QRect AOldClient) {
    const UINT Flags = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN;
    const UINT ClassStyle = W->Class->Info.style;
    const bool Wider = AOldWindow.width() != W->Rect.width();
    const bool Taller = AOldWindow.height() != W->Rect.height();
    if ((Wider && (ClassStyle & CS_HREDRAW)) || (Taller && (ClassStyle & CS_VREDRAW)) ||
        AOldClient.topLeft() != W->Client.topLeft()) {
        InvalidateTree(W, nullptr, Flags | RDW_FRAME);
        return;
    }
    const QRegion NewPart =
        QRegion(QRect(QPoint(0, 0), W->Client.size())) - QRect(QPoint(0, 0), AOldClient.size());
    if (!NewPart.isEmpty())
        InvalidateTree(W, &NewPart, Flags);
    if (W->Client != QRect(QPoint(0, 0), W->Rect.size()))
        W->NcUpdate = true;
}

struct TDeferredPos {
    HWND Wnd;
    HWND After;
    int X, Y, Width, Height;
    UINT Flags;
};

struct TDeferList {
    std::vector<TDeferredPos> Items;
};

} // namespace

// --- classes --------------------------------------------------------------------------------

ATOM RegisterClassEx(const WNDCLASSEX* AClass) {
    RequireMainThread();
    if (!AClass || !AClass->lpszClassName || !*AClass->lpszClassName || !AClass->lpfnWndProc)
        return 0;
    if (FindClass(AClass->lpszClassName))
        return 0;
    auto C = std::make_unique<TWindowClass>();
    C->Name = AClass->lpszClassName;
    C->Info = *AClass;
    C->Info.lpszClassName = C->Name.c_str();
    C->Info.lpszMenuName = nullptr;
    C->Atom = GNextAtom++;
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
    if (!C || C->Windows > 0)
        return FALSE;
    auto& List = Sys().Classes;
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

// --- creation and destruction ---------------------------------------------------------------

HWND CreateWindowEx(DWORD AExStyle, const char* AClassName, const char* AWindowName, DWORD AStyle, int X,
                    int Y, int AWidth, int AHeight, HWND AParent, HMENU AMenu, HINSTANCE AInstance,
                    void* AParam) {
    RequireMainThread();
    TWindowClass* C = ClassByAtomOrName(AClassName);
    if (!C)
        return nullptr;
    TWindow* Parent = nullptr;
    TWindow* Owner = nullptr;
    if (AParent) {
        TWindow* P = Lookup(AParent);
        if (!P)
            return nullptr;
        if (AStyle & WS_CHILD) {
            if (!IsDesktop(P))
                Parent = P;
        } else if (!IsDesktop(P)) {
            Owner = TopLevelOf(P);
        }
    } else if (AStyle & WS_CHILD) {
        return nullptr;
    }
    if (!Parent)
        AStyle &= ~WS_CHILD;
    // Child windows always clip their siblings' area out of their parent's painting; siblings
    // only clip each other when asked (WS_CLIPSIBLINGS).
    if (AWidth == CW_USEDEFAULT || AWidth < 0)
        AWidth = Parent ? 0 : 640;
    if (AHeight == CW_USEDEFAULT || AHeight < 0)
        AHeight = Parent ? 0 : 480;
    if (X == CW_USEDEFAULT) {
        X = Parent ? 0 : 40;
        if (Y == CW_USEDEFAULT)
            Y = X;
    }

    auto* W = new TWindow;
    W->Handle = AllocateHandle(W);
    if (!W->Handle) {
        delete W;
        return nullptr;
    }
    const HWND Handle = W->Handle;
    W->Class = C;
    C->Windows++;
    Sys().LiveWindows++;
    W->Proc = C->Info.lpfnWndProc;
    W->Instance = AInstance;
    W->Style = AStyle & ~WS_VISIBLE;
    W->ExStyle = AExStyle;
    W->Layered = (AExStyle & WS_EX_LAYERED) != 0;
    W->Id = Parent ? reinterpret_cast<LONG_PTR>(AMenu) : 0;
    W->Extra.resize(size_t(std::max(C->Info.cbWndExtra, 0)));
    W->Rect = QRect(X, Y, AWidth, AHeight);
    W->Client = QRect(QPoint(0, 0), W->Rect.size());
    W->RestoreRect = W->Rect;
    if (Parent) {
        W->Parent = Parent;
        Parent->Children.push_back(W);
    } else {
        W->Owner = Owner;
        Sys().TopLevels.push_back(W);
        ApplyZOrder(W, (AExStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
        CreateSurface(W);
        GetBackend().CreateNativeWindow(Handle, ToRECT(W->Rect), AStyle, AExStyle);
        RestackTopLevels();
    }

    TWindowRef Ref(W);
    CREATESTRUCT Create;
    Create.lpCreateParams = AParam;
    Create.hInstance = AInstance;
    Create.hMenu = AMenu;
    Create.hwndParent = AParent;
    Create.x = X;
    Create.y = Y;
    Create.cx = AWidth;
    Create.cy = AHeight;
    Create.style = LONG(AStyle);
    Create.lpszName = AWindowName;
    Create.lpszClass = C->Name.c_str();
    Create.dwExStyle = AExStyle;
    if (!SendMessage(Handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&Create))) {
        DestroyWindow(Handle);
        return nullptr;
    }
    if (!Ref.Alive())
        return nullptr;
    RecalcClient(W);
    if (Ref.Alive() && SendMessage(Handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&Create)) == -1) {
        DestroyWindow(Handle);
        return nullptr;
    }
    if (!Ref.Alive())
        return nullptr;
    SendMessage(Handle, WM_SIZE, SizeKind(W), MAKELPARAM(W->Client.width(), W->Client.height()));
    if (!Ref.Alive())
        return nullptr;
    SendMessage(Handle, WM_MOVE, 0,
                PointParam(Parent ? ClientPosInParent(W) : ScreenOrigin(W) + W->Client.topLeft()));
    if (!Ref.Alive())
        return nullptr;
    if (AStyle & WS_VISIBLE) {
        if (AStyle & WS_MAXIMIZE)
            ShowWindow(Handle, SW_SHOWMAXIMIZED);
        else if (AStyle & WS_MINIMIZE)
            ShowWindow(Handle, SW_SHOWMINIMIZED);
        else
            ShowWindow(Handle, Parent || (AExStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    }
    return Ref.Alive() ? Handle : nullptr;
}

HWND CreateWindow(const char* AClassName, const char* AWindowName, DWORD AStyle, int X, int Y, int AWidth,
                  int AHeight, HWND AParent, HMENU AMenu, HINSTANCE AInstance, void* AParam) {
    return CreateWindowEx(0, AClassName, AWindowName, AStyle, X, Y, AWidth, AHeight, AParent, AMenu,
                          AInstance, AParam);
}

namespace {

void SendDestroyTree(HWND Wnd) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return;
    std::vector<HWND> Children;
    {
        TWindowRef Ref(W);
        W->Destroying = true;
        SendMessage(Wnd, WM_DESTROY, 0, 0);
        if (!Ref.Alive())
            return;
        for (auto It = W->Children.rbegin(); It != W->Children.rend(); ++It)
            Children.push_back((*It)->Handle);
    }
    for (HWND Child : Children)
        SendDestroyTree(Child);
}

void ReleaseRecord(TWindow* W) {
    KillWindowTimers(W->Handle);
    ReleaseWindowDCs(W);
    ForgetWindowInput(W);
    auto& List = SiblingList(W);
    List.erase(std::find(List.begin(), List.end(), W));
    if (!W->IsChild()) {
        for (TWindow* T : Sys().TopLevels)
            if (T->Owner == W)
                T->Owner = nullptr;
        if (Backend* B = ActiveBackend())
            B->DestroyNativeWindow(W->Handle);
        W->Surface.reset();
    }
    W->Parent = nullptr;
    W->Owner = nullptr;
    W->Destroyed = true;
    W->Class->Windows--;
    Sys().LiveWindows--;
    FreeHandle(W);
    if (W->Dispatching == 0)
        delete W;
}

void FinishDestroyTree(HWND Wnd) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return;
    std::vector<HWND> Children;
    for (TWindow* C : W->Children)
        Children.push_back(C->Handle);
    for (HWND Child : Children)
        FinishDestroyTree(Child);
    W = Lookup(Wnd);
    if (!W)
        return;
    {
        TWindowRef Ref(W);
        SendMessage(Wnd, WM_NCDESTROY, 0, 0);
        if (!Ref.Alive())
            return;
        // Children created during WM_DESTROY die with the window all the same.
        while (!W->Children.empty()) {
            const HWND Late = W->Children.back()->Handle;
            DestroyWindow(Late);
            if (Lookup(Late))
                ReleaseRecord(Lookup(Late));
        }
        ReleaseRecord(W);
    }
}

} // namespace

BOOL DestroyWindow(HWND Wnd) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W || W->Destroying || IsDesktop(W))
        return FALSE;
    TWindowRef Ref(W);
    W->Destroying = true;

    std::vector<HWND> Owned;
    for (TWindow* T : Sys().TopLevels)
        if (T->Owner == W)
            Owned.push_back(T->Handle);
    for (HWND T : Owned)
        DestroyWindow(T);
    if (!Ref.Alive())
        return TRUE;

    if (W->Visible()) {
        if (W->IsChild()) {
            const QRegion Covered = AreaInParent(W);
            W->Style &= ~WS_VISIBLE;
            InvalidateParentArea(W->Parent, Covered);
        } else {
            W->Style &= ~WS_VISIBLE;
            if (Backend* B = ActiveBackend())
                B->ShowNativeWindow(Wnd, false, false);
        }
        OnWindowHidden(W);
    }
    ForgetWindowInput(W);
    SendDestroyTree(Wnd);
    FinishDestroyTree(Wnd);
    return TRUE;
}

// --- state ----------------------------------------------------------------------------------

BOOL IsWindow(HWND Wnd) {
    return Lookup(Wnd) != nullptr;
}

BOOL IsWindowVisible(HWND Wnd) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return FALSE;
    for (TWindow* C = W; C; C = C->Parent)
        if (!C->Visible())
            return FALSE;
    return TRUE;
}

BOOL IsWindowEnabled(HWND Wnd) {
    TWindow* W = Lookup(Wnd);
    return W && W->Enabled();
}

BOOL EnableWindow(HWND Wnd, BOOL AEnable) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W)
        return FALSE;
    const BOOL WasDisabled = !W->Enabled();
    if (bool(AEnable) == !WasDisabled)
        return WasDisabled;
    TWindowRef Ref(W);
    if (AEnable) {
        W->Style &= ~WS_DISABLED;
    } else {
        SendMessage(Wnd, WM_CANCELMODE, 0, 0);
        if (!Ref.Alive())
            return WasDisabled;
        W->Style |= WS_DISABLED;
        OnWindowDisabled(W);
    }
    if (Ref.Alive())
        SendMessage(Wnd, WM_ENABLE, AEnable ? TRUE : FALSE, 0);
    return WasDisabled;
}

BOOL IsIconic(HWND Wnd) {
    TWindow* W = Lookup(Wnd);
    return W && (W->Style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND Wnd) {
    TWindow* W = Lookup(Wnd);
    return W && (W->Style & WS_MAXIMIZE);
}

BOOL IsChild(HWND AParent, HWND Wnd) {
    TWindow* P = Lookup(AParent);
    TWindow* W = Lookup(Wnd);
    if (!P || !W)
        return FALSE;
    for (TWindow* C = W->Parent; C; C = C->Parent)
        if (C == P)
            return TRUE;
    return FALSE;
}

// --- position, size, z-order, visibility ----------------------------------------------------

BOOL SetWindowPos(HWND Wnd, HWND AInsertAfter, int X, int Y, int AWidth, int AHeight, UINT AFlags) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W || IsDesktop(W))
        return FALSE;
    TWindowRef Ref(W);
    const bool WasVisible = W->Visible();
    if (WasVisible)
        AFlags &= ~SWP_SHOWWINDOW;
    else
        AFlags &= ~SWP_HIDEWINDOW;
    WINDOWPOS Pos{Wnd, AInsertAfter, X, Y, AWidth, AHeight, AFlags};
    if (AFlags & SWP_NOMOVE) {
        Pos.x = W->Rect.left();
        Pos.y = W->Rect.top();
    }
    if (AFlags & SWP_NOSIZE) {
        Pos.cx = W->Rect.width();
        Pos.cy = W->Rect.height();
    }
    if (!(AFlags & SWP_NOSENDCHANGING)) {
        SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&Pos));
        if (!Ref.Alive())
            return FALSE;
    }
    const UINT Flags = Pos.flags;
    const QRect OldRect = W->Rect;
    const QRect OldClient = W->Client;
    const QRegion OldArea = AreaInParent(W);

    QRect NewRect = OldRect;
    if (!(Flags & SWP_NOMOVE))
        NewRect.moveTo(Pos.x, Pos.y);
    if (!(Flags & SWP_NOSIZE))
        NewRect.setSize(QSize(std::max(Pos.cx, 0), std::max(Pos.cy, 0)));
    const bool Moved = NewRect.topLeft() != OldRect.topLeft();
    const bool Sized = NewRect.size() != OldRect.size();
    W->Rect = NewRect;
    if (Sized || (Flags & SWP_FRAMECHANGED)) {
        RecalcClient(W);
        if (!Ref.Alive())
            return FALSE;
    }
    const bool ZChanged = !(Flags & SWP_NOZORDER) && ApplyZOrder(W, Pos.hwndInsertAfter);
    const bool Shown = (Flags & SWP_SHOWWINDOW) != 0;
    const bool Hidden = (Flags & SWP_HIDEWINDOW) != 0;
    if (Shown)
        W->Style |= WS_VISIBLE;
    if (Hidden)
        W->Style &= ~WS_VISIBLE;
    const bool ClientSized = W->Client.size() != OldClient.size();

    if (!W->IsChild()) {
        Backend& B = GetBackend();
        if (Sized)
            ResizeSurface(W);
        if (Moved || Sized)
            B.SetNativeBounds(Wnd, ToRECT(W->Rect));
        if (ZChanged)
            RestackTopLevels();
        if (Shown) {
            InvalidateTree(W, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            if (!(W->Style & WS_MINIMIZE))
                B.ShowNativeWindow(Wnd, true, !(Flags & SWP_NOACTIVATE));
            OnTopLevelShown(W, !(Flags & SWP_NOACTIVATE));
        } else if (Sized || (Flags & SWP_FRAMECHANGED)) {
            InvalidateResized(W, OldRect.size(), OldClient);
        }
        if (Hidden) {
            B.ShowNativeWindow(Wnd, false, false);
            OnWindowHidden(W);
        }
    } else {
        if (!(Flags & SWP_NOREDRAW)) {
            const QRegion NewArea = AreaInParent(W);
            const QRegion Uncovered = OldArea - NewArea;
            if (!Uncovered.isEmpty())
                InvalidateParentArea(W->Parent, Uncovered);
            if (Shown || Moved || ZChanged)
                InvalidateTree(W, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            else if (Sized || (Flags & SWP_FRAMECHANGED))
                InvalidateResized(W, OldRect.size(), OldClient);
        }
        if (Hidden)
            OnWindowHidden(W);
    }
    if (!Ref.Alive())
        return FALSE;

    Pos.x = W->Rect.left();
    Pos.y = W->Rect.top();
    Pos.cx = W->Rect.width();
    Pos.cy = W->Rect.height();
    Pos.flags = Flags;
    if (!Moved && OldClient.topLeft() == W->Client.topLeft())
        Pos.flags |= SWP_NOMOVE;
    else
        Pos.flags &= ~SWP_NOMOVE;
    if (!Sized && !ClientSized)
        Pos.flags |= SWP_NOSIZE;
    else
        Pos.flags &= ~SWP_NOSIZE;
    if (!ZChanged)
        Pos.flags |= SWP_NOZORDER;
    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&Pos));
    return Ref.Alive() ? TRUE : FALSE;
}

BOOL MoveWindow(HWND Wnd, int X, int Y, int AWidth, int AHeight, BOOL ARepaint) {
    return SetWindowPos(Wnd, nullptr, X, Y, AWidth, AHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (ARepaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND Wnd) {
    return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND Wnd, int ACommand) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W || IsDesktop(W))
        return FALSE;
    TWindowRef Ref(W);
    const BOOL WasVisible = W->Visible() ? TRUE : FALSE;
    const bool TopLevel = !W->IsChild();
    auto Show = [&](UINT AExtra) {
        if (!W->Visible()) {
            SendMessage(Wnd, WM_SHOWWINDOW, TRUE, 0);
            if (!Ref.Alive())
                return;
        }
        UINT Flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | AExtra;
        if (!TopLevel || (Flags & SWP_NOACTIVATE))
            Flags |= SWP_NOZORDER;
        SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, Flags);
    };
    switch (ACommand) {
    case SW_HIDE:
        if (!WasVisible)
            return FALSE;
        SendMessage(Wnd, WM_SHOWWINDOW, FALSE, 0);
        if (Ref.Alive())
            SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case SW_SHOWMAXIMIZED: {
        if (TopLevel && !(W->Style & WS_MAXIMIZE)) {
            if (!(W->Style & WS_MINIMIZE))
                W->RestoreRect = W->Rect;
            W->Style = (W->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            if (Backend* B = ActiveBackend(); B && W->Visible())
                B->ShowNativeWindow(Wnd, true, true);
            RECT Work;
            SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0);
            SetWindowPos(Wnd, HWND_TOP, Work.left, Work.top, Work.right - Work.left, Work.bottom - Work.top,
                         W->Visible() ? 0 : SWP_SHOWWINDOW);
        } else {
            Show(0);
        }
        break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (TopLevel && !(W->Style & WS_MINIMIZE)) {
            if (!(W->Style & WS_MAXIMIZE))
                W->RestoreRect = W->Rect;
            W->Style |= WS_MINIMIZE;
            if (!W->Visible()) {
                Show(SWP_NOACTIVATE);
            } else if (Backend* B = ActiveBackend()) {
                B->ShowNativeWindow(Wnd, false, false);
                OnWindowHidden(W);
            }
            if (Ref.Alive())
                SendMessage(Wnd, WM_SIZE, SIZE_MINIMIZED, 0);
        } else if (!W->Visible()) {
            Show(SWP_NOACTIVATE);
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        if (TopLevel && (W->Style & (WS_MINIMIZE | WS_MAXIMIZE))) {
            const bool WasMaximized = (W->Style & WS_MAXIMIZE) != 0;
            const bool WasMinimized = (W->Style & WS_MINIMIZE) != 0;
            W->Style &= ~WS_MINIMIZE;
            if (WasMinimized && WasMaximized) {
                if (Backend* B = ActiveBackend(); B && W->Visible()) {
                    B->ShowNativeWindow(Wnd, true, true);
                    InvalidateTree(W, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
                }
                SendMessage(Wnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(W->Client.width(), W->Client.height()));
            } else {
                W->Style &= ~WS_MAXIMIZE;
                if (W->Visible() && WasMinimized) {
                    if (Backend* B = ActiveBackend())
                        B->ShowNativeWindow(Wnd, true, true);
                    InvalidateTree(W, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
                }
                const QRect R = W->RestoreRect;
                SetWindowPos(Wnd, HWND_TOP, R.left(), R.top(), R.width(), R.height(), 0);
            }
            if (Ref.Alive())
                Show(0);
        } else {
            Show(0);
        }
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        Show(SWP_NOACTIVATE);
        break;
    default:
        Show(0);
        break;
    }
    return WasVisible;
}

HDWP BeginDeferWindowPos(int ACount) {
    auto* List = new TDeferList;
    List->Items.reserve(size_t(std::max(ACount, 0)));
    return reinterpret_cast<HDWP>(List);
}

HDWP DeferWindowPos(HDWP AInfo, HWND Wnd, HWND AInsertAfter, int X, int Y, int AWidth, int AHeight,
                    UINT AFlags) {
    auto* List = reinterpret_cast<TDeferList*>(AInfo);
    if (!List)
        return nullptr;
    if (!Lookup(Wnd)) {
        delete List;
        return nullptr;
    }
    List->Items.push_back({Wnd, AInsertAfter, X, Y, AWidth, AHeight, AFlags});
    return AInfo;
}

BOOL EndDeferWindowPos(HDWP AInfo) {
    std::unique_ptr<TDeferList> List(reinterpret_cast<TDeferList*>(AInfo));
    if (!List)
        return FALSE;
    for (const auto& I : List->Items)
        SetWindowPos(I.Wnd, I.After, I.X, I.Y, I.Width, I.Height, I.Flags);
    return TRUE;
}

// --- coordinates ----------------------------------------------------------------------------

BOOL GetWindowRect(HWND Wnd, RECT* ARect) {
    TWindow* W = Lookup(Wnd);
    if (!W || !ARect)
        return FALSE;
    *ARect = ToRECT(QRect(ScreenOrigin(W), W->Rect.size()));
    return TRUE;
}

BOOL GetClientRect(HWND Wnd, RECT* ARect) {
    TWindow* W = Lookup(Wnd);
    if (!W || !ARect)
        return FALSE;
    *ARect = RECT{0, 0, W->Client.width(), W->Client.height()};
    return TRUE;
}

BOOL ClientToScreen(HWND Wnd, POINT* APoint) {
    TWindow* W = Lookup(Wnd);
    if (!W || !APoint)
        return FALSE;
    const QPoint O = ScreenOrigin(W) + W->Client.topLeft();
    APoint->x += O.x();
    APoint->y += O.y();
    return TRUE;
}

BOOL ScreenToClient(HWND Wnd, POINT* APoint) {
    TWindow* W = Lookup(Wnd);
    if (!W || !APoint)
        return FALSE;
    const QPoint O = ScreenOrigin(W) + W->Client.topLeft();
    APoint->x -= O.x();
    APoint->y -= O.y();
    return TRUE;
}

int MapWindowPoints(HWND AFrom, HWND ATo, POINT* APoints, UINT ACount) {
    QPoint From(0, 0), To(0, 0);
    if (AFrom) {
        TWindow* W = Lookup(AFrom);
        if (!W)
            return 0;
        From = ScreenOrigin(W) + W->Client.topLeft();
    }
    if (ATo) {
        TWindow* W = Lookup(ATo);
        if (!W)
            return 0;
        To = ScreenOrigin(W) + W->Client.topLeft();
    }
    const QPoint D = From - To;
    for (UINT I = 0; APoints && I < ACount; ++I) {
        APoints[I].x += D.x();
        APoints[I].y += D.y();
    }
    return MAKELONG(WORD(D.x()), WORD(D.y()));
}

BOOL AdjustWindowRectEx(RECT* ARect, DWORD AStyle, BOOL, DWORD AExStyle) {
    if (!ARect)
        return FALSE;
    const QMargins M = FrameInsets(AStyle, AExStyle, (AStyle & WS_CHILD) != 0);
    ARect->left -= M.left();
    ARect->top -= M.top();
    ARect->right += M.right();
    ARect->bottom += M.bottom();
    return TRUE;
}

BOOL AdjustWindowRect(RECT* ARect, DWORD AStyle, BOOL AMenu) {
    return AdjustWindowRectEx(ARect, AStyle, AMenu, 0);
}

// --- relations ------------------------------------------------------------------------------

HWND GetParent(HWND Wnd) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return nullptr;
    if (W->Parent)
        return W->Parent->Handle;
    return W->Owner ? W->Owner->Handle : nullptr;
}

HWND SetParent(HWND Wnd, HWND ANewParent) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W || IsDesktop(W))
        return nullptr;
    TWindow* NewParent = ANewParent ? Lookup(ANewParent) : nullptr;
    if (ANewParent && !NewParent)
        return nullptr;
    if (NewParent && IsDesktop(NewParent))
        NewParent = nullptr;
    for (TWindow* C = NewParent; C; C = C->Parent)
        if (C == W)
            return nullptr;
    TWindow* OldParent = W->Parent;
    const HWND OldHandle = OldParent ? OldParent->Handle : nullptr;
    if (NewParent == OldParent)
        return OldHandle;

    TWindowRef Ref(W);
    const bool WasVisible = W->Visible();
    const QRegion OldArea = AreaInParent(W);
    auto& OldList = SiblingList(W);
    OldList.erase(std::find(OldList.begin(), OldList.end(), W));
    if (OldParent) {
        InvalidateParentArea(OldParent, OldArea);
    } else {
        ReleaseWindowDCs(W);
        if (Backend* B = ActiveBackend())
            B->DestroyNativeWindow(Wnd);
        W->Surface.reset();
        W->Owner = nullptr;
    }
    // Surfaces belong to the old top-level window: DCs of the moved tree go.
    for (TWindow* C : W->Children)
        ReleaseWindowDCs(C);
    ReleaseWindowDCs(W);
    W->Parent = NewParent;
    if (NewParent) {
        W->Style = (W->Style | WS_CHILD) & ~WS_POPUP;
        NewParent->Children.push_back(W);
    } else {
        W->Style &= ~WS_CHILD;
        W->Rect.moveTo(W->Rect.topLeft() +
                       (OldParent ? ScreenOrigin(OldParent) + OldParent->Client.topLeft() : QPoint()));
        Sys().TopLevels.push_back(W);
        ApplyZOrder(W, HWND_TOP);
        CreateSurface(W);
        GetBackend().CreateNativeWindow(Wnd, ToRECT(W->Rect), W->Style, W->ExStyle);
        RestackTopLevels();
        if (WasVisible)
            GetBackend().ShowNativeWindow(Wnd, true, false);
    }
    RecalcClient(W);
    if (Ref.Alive() && WasVisible)
        InvalidateTree(W, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return OldHandle;
}

HWND GetAncestor(HWND Wnd, UINT AFlags) {
    TWindow* W = Lookup(Wnd);
    if (!W || IsDesktop(W))
        return nullptr;
    switch (AFlags) {
    case GA_PARENT:
        return W->Parent ? W->Parent->Handle : DesktopWindow()->Handle;
    case GA_ROOT:
        return TopLevelOf(W)->Handle;
    case GA_ROOTOWNER: {
        TWindow* T = TopLevelOf(W);
        while (T->Owner)
            T = T->Owner;
        return T->Handle;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND Wnd, UINT ARelation) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return nullptr;
    if (ARelation == GW_CHILD) {
        auto& List = IsDesktop(W) ? Sys().TopLevels : W->Children;
        return List.empty() ? nullptr : List.back()->Handle;
    }
    if (ARelation == GW_OWNER)
        return W->Owner ? W->Owner->Handle : nullptr;
    if (IsDesktop(W))
        return nullptr;
    auto& List = SiblingList(W);
    const auto Index = std::find(List.begin(), List.end(), W) - List.begin();
    switch (ARelation) {
    case GW_HWNDFIRST:
        return List.back()->Handle;
    case GW_HWNDLAST:
        return List.front()->Handle;
    case GW_HWNDNEXT:
        return Index > 0 ? List[size_t(Index - 1)]->Handle : nullptr;
    case GW_HWNDPREV:
        return size_t(Index + 1) < List.size() ? List[size_t(Index + 1)]->Handle : nullptr;
    case GW_ENABLEDPOPUP:
        for (auto It = Sys().TopLevels.rbegin(); It != Sys().TopLevels.rend(); ++It)
            if ((*It)->Owner == W && (*It)->Visible() && (*It)->Enabled())
                return (*It)->Handle;
        return nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND Wnd) {
    return GetWindow(Wnd ? Wnd : GetDesktopWindow(), GW_CHILD);
}

HWND GetDesktopWindow() {
    RequireMainThread();
    return DesktopWindow()->Handle;
}

namespace {

bool EnumChildren(TWindow* W, const std::function<BOOL(HWND)>& ACallback) {
    std::vector<HWND> Children;
    for (auto It = W->Children.rbegin(); It != W->Children.rend(); ++It)
        Children.push_back((*It)->Handle);
    for (HWND Child : Children) {
        if (!Lookup(Child))
            continue;
        if (!ACallback(Child))
            return false;
        if (TWindow* C = Lookup(Child); C && !EnumChildren(C, ACallback))
            return false;
    }
    return true;
}

} // namespace

BOOL EnumChildWindows(HWND AParent, const std::function<BOOL(HWND)>& ACallback) {
    TWindow* W = Lookup(AParent);
    if (!W || !ACallback)
        return FALSE;
    return EnumChildren(W, ACallback) ? TRUE : FALSE;
}

BOOL EnumWindows(const std::function<BOOL(HWND)>& ACallback) {
    if (!ACallback)
        return FALSE;
    std::vector<HWND> List;
    for (auto It = Sys().TopLevels.rbegin(); It != Sys().TopLevels.rend(); ++It)
        List.push_back((*It)->Handle);
    for (HWND T : List)
        if (Lookup(T) && !ACallback(T))
            return FALSE;
    return TRUE;
}

HWND ChildWindowFromPointEx(HWND AParent, POINT APoint, UINT AFlags) {
    TWindow* W = Lookup(AParent);
    if (!W)
        return nullptr;
    const QPoint P(APoint.x, APoint.y);
    if (!QRect(QPoint(0, 0), W->Client.size()).contains(P))
        return nullptr;
    for (auto It = W->Children.rbegin(); It != W->Children.rend(); ++It) {
        TWindow* C = *It;
        if ((AFlags & CWP_SKIPINVISIBLE) && !C->Visible())
            continue;
        if ((AFlags & CWP_SKIPDISABLED) && !C->Enabled())
            continue;
        if ((AFlags & CWP_SKIPTRANSPARENT) && (C->ExStyle & WS_EX_TRANSPARENT))
            continue;
        if (WindowShapeInParent(C).contains(P))
            return C->Handle;
    }
    return AParent;
}

HWND ChildWindowFromPoint(HWND AParent, POINT APoint) {
    return ChildWindowFromPointEx(AParent, APoint, CWP_ALL);
}

int GetDlgCtrlID(HWND Wnd) {
    TWindow* W = Lookup(Wnd);
    return W && W->IsChild() ? int(W->Id) : 0;
}

HWND GetDlgItem(HWND ADialog, int AId) {
    TWindow* W = Lookup(ADialog);
    if (!W)
        return nullptr;
    for (TWindow* C : W->Children)
        if (C->Id == AId)
            return C->Handle;
    return nullptr;
}

// --- window words ---------------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND Wnd, int AIndex) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return 0;
    switch (AIndex) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(W->Proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(W->Instance);
    case GWLP_HWNDPARENT:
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
    const LONG_PTR Old = GetWindowLongPtr(Wnd, AIndex);
    switch (AIndex) {
    case GWLP_WNDPROC:
        W->Proc = reinterpret_cast<WNDPROC>(AValue);
        break;
    case GWLP_HINSTANCE:
        W->Instance = reinterpret_cast<HINSTANCE>(AValue);
        break;
    case GWLP_HWNDPARENT:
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
        TWindowRef Ref(W);
        STYLESTRUCT Change{DWORD(Old), DWORD(AValue)};
        SendMessage(Wnd, WM_STYLECHANGING, WPARAM(AIndex), reinterpret_cast<LPARAM>(&Change));
        if (!Ref.Alive())
            return 0;
        if (AIndex == GWL_STYLE) {
            // The parent/child relation is fixed at creation and by SetParent.
            const DWORD Fixed = WS_CHILD;
            W->Style = (Change.styleNew & ~Fixed) | (W->Style & Fixed);
        } else {
            W->ExStyle = Change.styleNew;
            W->Layered = (W->ExStyle & WS_EX_LAYERED) != 0;
        }
        SendMessage(Wnd, WM_STYLECHANGED, WPARAM(AIndex), reinterpret_cast<LPARAM>(&Change));
        break;
    }
    default:
        if (AIndex >= 0 && size_t(AIndex) + sizeof(LONG_PTR) <= W->Extra.size())
            std::memcpy(W->Extra.data() + AIndex, &AValue, sizeof AValue);
        else
            return 0;
        break;
    }
    return Old;
}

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
    return SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(AText ? AText : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND Wnd, char* ABuffer, int AMaxCount) {
    if (!ABuffer || AMaxCount <= 0 || !Lookup(Wnd))
        return 0;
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
    std::string Text(size_t(Length) + 1, '\0');
    Text.resize(size_t(GetWindowText(Wnd, Text.data(), Length + 1)));
    return Text;
}

BOOL SetProp(HWND Wnd, const char* AName, void* AData) {
    TWindow* W = Lookup(Wnd);
    if (!W || !AName)
        return FALSE;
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
            void* Data = It->second;
            W->Props.erase(It);
            return Data;
        }
    return nullptr;
}

// --- regions and layering -------------------------------------------------------------------

int SetWindowRgn(HWND Wnd, HRGN ARegion, BOOL ARedraw) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W)
        return 0;
    std::optional<QRegion> Shape;
    if (ARegion) {
        QRegion R;
        if (!gdi::GetRgnQRegion(ARegion, R))
            return 0;
        Shape = R;
        gdi::DeleteObject(ARegion);
    }
    const QRegion OldArea = AreaInParent(W);
    W->Shape = Shape;
    if (ARedraw) {
        if (W->Parent) {
            const QRegion Uncovered = OldArea - AreaInParent(W);
            if (!Uncovered.isEmpty())
                InvalidateParentArea(W->Parent, Uncovered);
        }
        InvalidateTree(W, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return 1;
}

int GetWindowRgn(HWND Wnd, HRGN ADest) {
    TWindow* W = Lookup(Wnd);
    if (!W || !W->Shape || !ADest)
        return gdi::ERROR;
    HRGN Copy = gdi::CreateRgnFromQRegion(*W->Shape);
    const int Kind = gdi::CombineRgn(ADest, Copy, nullptr, gdi::RGN_COPY);
    gdi::DeleteObject(Copy);
    return Kind;
}

BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF, BYTE AAlpha, DWORD AFlags) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W || !(W->ExStyle & WS_EX_LAYERED) || (AFlags & LWA_COLORKEY) || !(AFlags & LWA_ALPHA))
        return FALSE;
    if (W->IsChild()) {
        // Child windows share their top-level window's surface and paint opaque.
        if (AAlpha != 255)
            return FALSE;
        W->Alpha = 255;
        return TRUE;
    }
    W->Alpha = AAlpha;
    GetBackend().SetNativeAlpha(Wnd, AAlpha);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* AKey, BYTE* AAlpha, DWORD* AFlags) {
    TWindow* W = Lookup(Wnd);
    if (!W || !(W->ExStyle & WS_EX_LAYERED))
        return FALSE;
    if (AKey)
        *AKey = 0;
    if (AAlpha)
        *AAlpha = W->Alpha;
    if (AFlags)
        *AFlags = LWA_ALPHA;
    return TRUE;
}

// --- procedures -----------------------------------------------------------------------------

LRESULT CallWindowProc(WNDPROC AProc, HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    RequireMainThread();
    if (TWindow* Window = Lookup(Wnd)) {
        TWindowRef Ref(Window);
        return InvokeProc(AProc, Wnd, AMsg, W, L);
    }
    return InvokeProc(AProc, Wnd, AMsg, W, L);
}

WNDPROC MakeObjectInstance(TWindowMethod AMethod) {
    auto& List = Instances();
    size_t Index = List.size();
    for (size_t I = 0; I < List.size(); ++I)
        if (!List[I]) {
            Index = I;
            break;
        }
    if (Index == List.size())
        List.emplace_back();
    List[Index] = std::make_unique<TObjectInstance>();
    List[Index]->Method = std::move(AMethod);
    return reinterpret_cast<WNDPROC>(InstanceTag | (Index + 1));
}

void FreeObjectInstance(WNDPROC AProc) {
    size_t Index = 0;
    TObjectInstance* Instance = InstanceOf(AProc, &Index);
    if (!Instance || Instance->Freed)
        return;
    Instance->Freed = true;
    if (Instance->Calls == 0)
        Instances()[Index].reset();
}

UINT RegisterWindowMessage(const char* AName) {
    static std::map<std::string, UINT> Names;
    static UINT Next = 0xC000;
    if (!AName || !*AName)
        return 0;
    const std::string Key = rtl::UpperCase(AName);
    auto It = Names.find(Key);
    if (It != Names.end())
        return It->second;
    Names[Key] = Next;
    return Next++;
}

// --- default procedure ----------------------------------------------------------------------

namespace {

LRESULT DefaultPrint(TWindow* W, HDC DC, LPARAM AFlags) {
    const HWND Wnd = W->Handle;
    if ((AFlags & PRF_CHECKVISIBLE) && !IsWindowVisible(Wnd))
        return 0;
    if (AFlags & PRF_NONCLIENT)
        DrawFrame(W, DC);
    if (!(AFlags & (PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN)))
        return 0;
    TWindowRef Ref(W);
    const int Saved = gdi::SaveDC(DC);
    gdi::OffsetWindowOrgEx(DC, -W->Client.left(), -W->Client.top(), nullptr);
    gdi::IntersectClipRect(DC, 0, 0, W->Client.width(), W->Client.height());
    if (AFlags & PRF_ERASEBKGND)
        SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
    if ((AFlags & PRF_CLIENT) && Ref.Alive())
        SendMessage(Wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), AFlags);
    if ((AFlags & PRF_CHILDREN) && Ref.Alive()) {
        std::vector<HWND> Children;
        for (TWindow* C : W->Children)
            if (C->Visible())
                Children.push_back(C->Handle);
        for (HWND Child : Children) {
            TWindow* C = Lookup(Child);
            if (!C)
                continue;
            const int ChildSaved = gdi::SaveDC(DC);
            gdi::OffsetWindowOrgEx(DC, -C->Rect.left(), -C->Rect.top(), nullptr);
            gdi::IntersectClipRect(DC, 0, 0, C->Rect.width(), C->Rect.height());
            SendMessage(Child, WM_PRINT, reinterpret_cast<WPARAM>(DC), AFlags & ~PRF_CHECKVISIBLE);
            gdi::RestoreDC(DC, ChildSaved);
        }
    }
    gdi::RestoreDC(DC, Saved);
    return 0;
}

LRESULT DefaultHitTest(TWindow* W, LPARAM L) {
    const QPoint P = QPoint(GET_X_LPARAM(L), GET_Y_LPARAM(L)) - ScreenOrigin(W);
    if (!QRect(QPoint(0, 0), W->Rect.size()).contains(P))
        return HTNOWHERE;
    if (W->Shape && !W->Shape->contains(P))
        return HTNOWHERE;
    return W->Client.contains(P) ? HTCLIENT : HTBORDER;
}

} // namespace

LRESULT DefWindowProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    TWindow* Window = Lookup(Wnd);
    if (!Window)
        return 0;
    switch (AMsg) {
    case WM_NCCREATE: {
        const auto* Create = reinterpret_cast<const CREATESTRUCT*>(L);
        if (Create && Create->lpszName)
            Window->Text = Create->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        RECT* R = W ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(L)->rgrc[0] : reinterpret_cast<RECT*>(L);
        if (!R)
            return 0;
        const QMargins M = FrameInsets(Window->Style, Window->ExStyle, Window->IsChild());
        R->left += M.left();
        R->top += M.top();
        R->right = std::max(R->left, R->right - M.right());
        R->bottom = std::max(R->top, R->bottom - M.bottom());
        SubtractScrollBars(Window, *R);
        return 0;
    }
    case WM_NCHITTEST: {
        const LRESULT Hit = DefaultHitTest(Window, L);
        const QPoint P = QPoint(GET_X_LPARAM(L), GET_Y_LPARAM(L)) - ScreenOrigin(Window);
        const LRESULT Bar = Hit == HTBORDER ? ScrollBarHitTest(Window, P) : 0;
        return Bar ? Bar : Hit;
    }
    case WM_NCLBUTTONDOWN:
        StartScrollBarTracking(Window, LRESULT(W), POINT{GET_X_LPARAM(L), GET_Y_LPARAM(L)});
        return 0;
    case WM_NCPAINT: {
        if (Window->Client == QRect(QPoint(0, 0), Window->Rect.size()))
            return 0;
        const HDC DC = GetWindowDC(Wnd);
        DrawFrame(Window, DC);
        ReleaseDC(Wnd, DC);
        return 0;
    }
    case WM_NCACTIVATE:
        return TRUE;
    case WM_ERASEBKGND: {
        if (!Window->Class->Info.hbrBackground)
            return 0;
        EraseWithClassBrush(Window, reinterpret_cast<HDC>(W));
        return 1;
    }
    case WM_PAINT: {
        // A paint into a given DC leaves the update region alone.
        if (W)
            return 0;
        PAINTSTRUCT Paint;
        BeginPaint(Wnd, &Paint);
        EndPaint(Wnd, &Paint);
        return 0;
    }
    case WM_PRINT:
        return DefaultPrint(Window, reinterpret_cast<HDC>(W), L);
    case WM_SETREDRAW:
        Window->RedrawOff = W == 0;
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* Pos = reinterpret_cast<const WINDOWPOS*>(L);
        if (!Pos)
            return 0;
        TWindowRef Ref(Window);
        if (!(Pos->flags & SWP_NOMOVE))
            SendMessage(Wnd, WM_MOVE, 0,
                        PointParam(Window->Parent ? ClientPosInParent(Window)
                                                  : ScreenOrigin(Window) + Window->Client.topLeft()));
        if (!(Pos->flags & SWP_NOSIZE) && Ref.Alive())
            SendMessage(Wnd, WM_SIZE, SizeKind(Window),
                        MAKELPARAM(Window->Client.width(), Window->Client.height()));
        return 0;
    }
    case WM_GETMINMAXINFO: {
        auto* Info = reinterpret_cast<MINMAXINFO*>(L);
        if (Info) {
            const SIZE Screen = GetBackend().GetScreenSize();
            Info->ptMaxSize = POINT{Screen.cx, Screen.cy};
            Info->ptMaxPosition = POINT{0, 0};
            Info->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            Info->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        }
        return 0;
    }
    case WM_SETTEXT: {
        const char* Text = reinterpret_cast<const char*>(L);
        Window->Text = Text ? Text : "";
        if (!Window->IsChild() && !IsDesktop(Window))
            GetBackend().SetNativeTitle(Wnd, Window->Text);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* Buffer = reinterpret_cast<char*>(L);
        if (!Buffer || W == 0)
            return 0;
        const size_t Count = std::min(Window->Text.size(), size_t(W) - 1);
        std::memcpy(Buffer, Window->Text.data(), Count);
        Buffer[Count] = 0;
        return LRESULT(Count);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(Window->Text.size());
    case WM_CLOSE:
        DestroyWindow(Wnd);
        return 0;
    case WM_SETCURSOR: {
        // Parents get the first say; a parent asked about a child only passes the question up.
        if (Window->Parent && SendMessage(Window->Parent->Handle, WM_SETCURSOR, W, L))
            return TRUE;
        if (reinterpret_cast<HWND>(W) != Wnd)
            return FALSE;
        const auto Hit = LRESULT(SHORT(LOWORD(uintptr_t(L))));
        if (Hit == HTCLIENT) {
            if (Window->Class->Info.hCursor) {
                SetCursor(Window->Class->Info.hCursor);
                return TRUE;
            }
            return FALSE;
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if (Window->Parent)
            if (const LRESULT R = SendMessage(Window->Parent->Handle, WM_MOUSEACTIVATE, W, L))
                return R;
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(W) != WA_INACTIVE && !(Window->Style & WS_MINIMIZE))
            SetFocus(Wnd);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
        if (Window->Parent)
            return SendMessage(Window->Parent->Handle, AMsg, W, L);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window.
        if (W == WPARAM(VK_F4) && (HIWORD(uintptr_t(L)) & 0x2000))
            SendMessage(TopLevelOf(Window)->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        switch (W & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(Wnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(Wnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(Wnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(Wnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_NOTIFYFORMAT:
        return NFR_UNICODE;
    default:
        return 0;
    }
}

} // namespace win
