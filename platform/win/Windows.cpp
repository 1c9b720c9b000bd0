// platform/win/Windows.cpp: creating and destroying windows, their state, the parent/owner tree
#include "platform/win/Windows.h"

#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/WindowRecords.h"

#include <algorithm>

namespace win {

using namespace detail;

// --- creation and destruction ---------------------------------------------------------------

HWND CreateWindowEx(DWORD AExStyle, const char* AClassName, const char* AWindowName, DWORD AStyle, int X,
                    int Y, int AWidth, int AHeight, HWND AParent, HMENU AMenu, HINSTANCE AInstance,
                    void* AParam) {
    // The window record and its native window exist before any message is sent. The window then
    // gets WM_NCCREATE, WM_CREATE, WM_PARENTNOTIFY, WM_SIZE and WM_MOVE in that order, and is
    // shown last. After each message the window may be gone, and creation then returns null.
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
        // A child of the desktop becomes a top-level window. A non-child given a parent becomes
        // owned by that parent's top-level window.
        if (AStyle & WS_CHILD) {
            if (!IsDesktop(P))
                Parent = P;
        } else if (!IsDesktop(P)) {
            Owner = TopLevelOf(P);
        }
    } else if (AStyle & WS_CHILD) {
        // WS_CHILD without a parent window fails.
        return nullptr;
    }
    if (!Parent)
        AStyle &= ~WS_CHILD;
    // Child windows always clip their siblings' area out of their parent's painting; siblings
    // only clip each other when asked (WS_CLIPSIBLINGS).
    if (AWidth == CW_USEDEFAULT || AWidth < 0)
        AWidth = Parent ? 0 : 640;
    // A default or negative size is 0 for a child and 640 by 480 for a top-level window.
    if (AHeight == CW_USEDEFAULT || AHeight < 0)
        AHeight = Parent ? 0 : 480;
    // Y follows X only when both are defaulted. For example, a default X with Y = 100 on a
    // top-level window gives (40, 100).
    const bool DefaultPosition = X == CW_USEDEFAULT;
    if (X == CW_USEDEFAULT) {
        X = Parent ? 0 : 40;
        if (Y == CW_USEDEFAULT)
            Y = X;
    }

    auto* W = new TWindow;
    W->Handle = AllocateHandle(W);
    // When the handle table is full, the record is deleted before anything else refers to it.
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
    // WS_VISIBLE is held back so the window only becomes visible through ShowWindow at the end,
    // after its creation messages.
    W->Style = AStyle & ~WS_VISIBLE;
    W->ExStyle = AExStyle;
    W->Layered = (AExStyle & WS_EX_LAYERED) != 0;
    // Only children keep the menu argument, and they keep it as their id.
    W->Id = Parent ? reinterpret_cast<LONG_PTR>(AMenu) : 0;
    // A negative cbWndExtra gives no extra bytes.
    W->Extra.resize(size_t(std::max(C->Info.cbWndExtra, 0)));
    W->Rect = ClampedWindowRect(X, Y, AWidth, AHeight);
    // The client area covers the whole window until RecalcClient asks the window for its own.
    W->Client = QRect(QPoint(0, 0), W->Rect.size());
    W->RestoreRect = W->Rect;
    // Only top-level windows made without a position let the host choose their place.
    W->HostPlaces = !Parent && DefaultPosition;
    if (Parent) {
        W->Parent = Parent;
        Parent->Children.push_back(W);
    } else {
        W->Owner = Owner;
        Sys().TopLevels.push_back(W);
        // WS_EX_TOPMOST windows start in the topmost band, and the others go to the top of their
        // band.
        ApplyZOrder(W, (AExStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
        CreateSurface(W);
        GetBackend().CreateNativeWindow(Handle, ToRECT(W->Rect), W->HostPlaces, AStyle, AExStyle);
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
    // A zero WM_NCCREATE result destroys the window and fails creation. WM_CREATE fails it only on
    // -1.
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
    // The parent hears of a new child once it is made, before it is sized and shown.
    if (Parent && !(AExStyle & WS_EX_NOPARENTNOTIFY)) {
        SendMessage(Parent->Handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, int(W->Id)),
                    reinterpret_cast<LPARAM>(Handle));
        if (!Ref.Alive())
            return nullptr;
    }
    SendMessage(Handle, WM_SIZE, SizeKind(W), MAKELPARAM(W->Client.width(), W->Client.height()));
    if (!Ref.Alive())
        return nullptr;
    SendMessage(Handle, WM_MOVE, 0,
                PointParam(Parent ? ClientPosInParent(W) : ScreenOrigin(W) + W->Client.topLeft()));
    if (!Ref.Alive())
        return nullptr;
    // Children and WS_EX_NOACTIVATE windows are shown without being activated.
    if (AStyle & WS_VISIBLE) {
        if (AStyle & WS_MAXIMIZE)
            ShowWindow(Handle, SW_SHOWMAXIMIZED);
        else if (AStyle & WS_MINIMIZE)
            ShowWindow(Handle, SW_SHOWMINIMIZED);
        else
            ShowWindow(Handle, Parent || (AExStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    }
    // ShowWindow's messages may destroy the window as well.
    return Ref.Alive() ? Handle : nullptr;
}

HWND CreateWindow(const char* AClassName, const char* AWindowName, DWORD AStyle, int X, int Y, int AWidth,
                  int AHeight, HWND AParent, HMENU AMenu, HINSTANCE AInstance, void* AParam) {
    return CreateWindowEx(0, AClassName, AWindowName, AStyle, X, Y, AWidth, AHeight, AParent, AMenu,
                          AInstance, AParam);
}

namespace {

// WM_DESTROY reaches a window before its children. Destroying is set first, so DestroyWindow calls
// from handlers refuse this window. Children are collected as handles, top to bottom, so ones
// destroyed meanwhile drop out at Lookup.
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

// Timers, DCs and input state go first, then the sibling-list entry. A top-level window also frees
// its owned windows of their owner and loses its native window and surface. The handle dies at
// once, but a record still being dispatched is only marked Destroyed, and is deleted later when
// Dispatching drops to 0.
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

// WM_NCDESTROY reaches children before their parent, the reverse of WM_DESTROY. The window is
// looked up again afterwards because the children's handlers may have destroyed it.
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
            // Each pass removes the topmost child, either through DestroyWindow or, when that
            // refuses because the child is already Destroying, through ReleaseRecord directly, so
            // the loop ends.
            const HWND Late = W->Children.back()->Handle;
            DestroyWindow(Late);
            if (Lookup(Late))
                ReleaseRecord(Lookup(Late));
        }
        ReleaseRecord(W);
    }
}

} // namespace

// The result is FALSE for a dead handle, a window already being destroyed, or the desktop.
// Otherwise it is TRUE, even when a handler finishes the window off partway through.
BOOL DestroyWindow(HWND Wnd) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W || W->Destroying || IsDesktop(W))
        return FALSE;
    TWindowRef Ref(W);
    W->Destroying = true;

    // Owned top-level windows are destroyed first. Their handles are collected beforehand because
    // each destruction edits TopLevels.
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
            // The covered area is taken while the window still counts as visible, so the parent
            // repaints exactly what it uncovers.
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
    // Only the parent of the window being destroyed hears of it; a parent that goes too does not.
    if (W->IsChild() && !(W->ExStyle & WS_EX_NOPARENTNOTIFY) && !W->Parent->Destroying) {
        SendMessage(W->Parent->Handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, int(W->Id)),
                    reinterpret_cast<LPARAM>(Wnd));
        if (!Ref.Alive())
            return TRUE;
    }
    // The two passes send WM_DESTROY top-down, then WM_NCDESTROY bottom-up, releasing records as
    // they go.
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
    // A window counts as visible only when it and every parent carry WS_VISIBLE.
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
    // The result is the previous disabled state. Asking for the current state sends nothing. For
    // example, enabling an enabled window returns FALSE at once.
    const BOOL WasDisabled = !W->Enabled();
    if (bool(AEnable) == !WasDisabled)
        return WasDisabled;
    TWindowRef Ref(W);
    if (AEnable) {
        W->Style &= ~WS_DISABLED;
    } else {
        // WM_CANCELMODE goes out while the window is still enabled, before the style changes.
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
    // Only the Parent chain counts, so owned windows are not children and no window is its own
    // child.
    for (TWindow* C = W->Parent; C; C = C->Parent)
        if (C == P)
            return TRUE;
    return FALSE;
}
// --- relations ------------------------------------------------------------------------------

HWND GetParent(HWND Wnd) {
    // A child window gives its parent, a top-level window gives its owner, and an unowned
    // top-level window gives null.
    TWindow* W = Lookup(Wnd);
    if (!W)
        return nullptr;
    if (W->Parent)
        return W->Parent->Handle;
    return W->Owner ? W->Owner->Handle : nullptr;
}

// The call refuses the desktop, a dead new parent, and any new parent inside the window's own
// subtree. A desktop or null new parent makes the window top-level. The result is the old parent,
// which is null for a top-level window.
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
    // The old area is taken before unlinking so the old parent repaints what the window covered.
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
        // Becoming a child also drops WS_POPUP.
        W->Style = (W->Style | WS_CHILD) & ~WS_POPUP;
        NewParent->Children.push_back(W);
    } else {
        W->Style &= ~WS_CHILD;
        // The position turns from the old parent's client coordinates into screen coordinates: the
        // old parent's screen origin plus its client offset.
        W->Rect.moveTo(W->Rect.topLeft() +
                       (OldParent ? ScreenOrigin(OldParent) + OldParent->Client.topLeft() : QPoint()));
        Sys().TopLevels.push_back(W);
        ApplyZOrder(W, HWND_TOP);
        CreateSurface(W);
        GetBackend().CreateNativeWindow(Wnd, ToRECT(W->Rect), W->HostPlaces, W->Style, W->ExStyle);
        RestackTopLevels();
        if (WasVisible)
            GetBackend().ShowNativeWindow(Wnd, true, false);
    }
    // RecalcClient may destroy the window, so the repaint depends on the reference still being
    // alive.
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
        // A top-level window's parent here is the desktop, unlike GetParent. GA_ROOTOWNER then
        // follows owners to the end.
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
    // Lists run bottom to top, so the last entry is the topmost. The desktop's children are the
    // top-level windows.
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
        // GW_HWNDNEXT is the window below, at the lower index, and GW_HWNDPREV is the one above.
        return Index > 0 ? List[size_t(Index - 1)]->Handle : nullptr;
    case GW_HWNDPREV:
        return size_t(Index + 1) < List.size() ? List[size_t(Index + 1)]->Handle : nullptr;
    case GW_ENABLEDPOPUP:
        // This scans from the top for the first visible, enabled window owned by W.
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

// Children are visited top to bottom, each before its own children. A false callback stops the
// whole walk, and windows destroyed meanwhile are skipped.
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

// Top-level windows are visited from the top. The handles are taken first, so windows destroyed by
// the callback are skipped.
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
    // The point is in the parent's client coordinates. A point outside the client area gives null,
    // and one inside it that hits no child gives the parent itself.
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
        // Only direct children are tried, topmost first, each cut by its window region.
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
    // Top-level windows give 0, since their id holds no menu.
    return W && W->IsChild() ? int(W->Id) : 0;
}

HWND GetDlgItem(HWND ADialog, int AId) {
    TWindow* W = Lookup(ADialog);
    if (!W)
        return nullptr;
    // Only direct children are searched, and the lowest window with the id wins.
    for (TWindow* C : W->Children)
        if (C->Id == AId)
            return C->Handle;
    return nullptr;
}

} // namespace win
