// platform/win/WindowPlacement.cpp: window geometry: position, size, z-order, showing, regions
#include "platform/win/WindowRecords.h"

#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMetrics.h"

#include <QMargins>
#include <algorithm>

namespace win {

namespace detail {

// Computes and changes window geometry: where a window sits on its top-level surface and on
// screen, which part of it is visible, its place among its siblings, and its shown, minimised or
// maximised state. SetWindowPos carries every change: it sends WM_WINDOWPOSCHANGING, updates the
// record, recalculates the client area through WM_NCCALCSIZE and applies Z order. It then tells
// the host backend about top-level changes or invalidates what a child uncovered, and ends with
// WM_WINDOWPOSCHANGED. Messages can destroy the window, so each later step checks it is still
// alive.
TWindow* TopLevelOf(TWindow* W) {
    while (W->Parent)
        W = W->Parent;
    return W;
}

// Sums each window's offset in its parent plus that parent's client offset, stopping at the top
// level, whose own position is left out. Example: a child at (10,20) in a top-level window whose
// client starts at (3,4) has origin (13,24).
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
    // Adding the top-level window's own position turns the surface offset into screen coordinates.
    return Top->Rect.topLeft() + SurfaceOrigin(W);
}

QRegion WindowShapeInParent(const TWindow* W) {
    if (!W->Shape)
        return QRegion(W->Rect);
    // The shape is in window coordinates; it is moved into parent coordinates and clipped to the
    // window rectangle.
    return W->Shape->translated(W->Rect.topLeft()) & W->Rect;
}

QRect ClampedWindowRect(int X, int Y, int AWidth, int AHeight) {
    return QRect(ClampCoordinate(X), ClampCoordinate(Y), ClampExtent(AWidth), ClampExtent(AHeight));
}

bool IsVisibleChain(const TWindow* W) {
    // A minimised window or ancestor hides the whole chain even with WS_VISIBLE set.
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

// Builds the part of W that can show on its top-level surface, in surface coordinates. It starts
// from the client or whole window rectangle and cuts it by W's shape. Walking up, it clips to each
// parent's client area and shape and, under WS_CLIPSIBLINGS, removes siblings above. It then clips
// to the surface and, if asked, removes visible children. A hidden chain, or suppressed redraw
// when AHonourRedraw is set, gives an empty region.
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
        if (Result.isEmpty())
            break;
        if (C->Style & WS_CLIPSIBLINGS) {
            // Only siblings that reach what is left can take from it: a parent with a great many
            // children out of view costs a rectangle test for each of them.
            const QPoint ClientOrigin = ParentOrigin + P->Client.topLeft();
            // Bounds is in the parent's client coordinates, the same ones sibling rectangles use.
            const QRect Bounds = Result.boundingRect().translated(-ClientOrigin);
            auto It = std::find(P->Children.begin(), P->Children.end(), C);
            // Only siblings after C in the list are subtracted, since later entries lie higher in
            // Z order.
            for (++It; It != P->Children.end(); ++It)
                if ((*It)->Visible() && (*It)->Rect.intersects(Bounds))
                    Result -= WindowShapeInParent(*It).translated(ClientOrigin);
        }
    }
    const TWindow* Top = W;
    while (Top->Parent)
        Top = Top->Parent;
    // Clipping to the top-level window's size drops whatever hangs off the surface.
    Result &= QRect(QPoint(0, 0), Top->Rect.size());
    if (AClipChildren) {
        // Children only ever show inside the client area, so the frame stays ours.
        const QPoint ClientOrigin = Origin + W->Client.topLeft();
        const QRect ClientArea(QPoint(0, 0), W->Client.size());
        for (const TWindow* Child : W->Children)
            if (Child->Visible() && Child->Rect.intersects(ClientArea))
                Result -= (WindowShapeInParent(Child) & ClientArea).translated(ClientOrigin);
    }
    return Result;
}

} // namespace

QRegion VisibleRegion(const TWindow* W, bool AClient, bool AClipChildren) {
    return ComputeVisible(W, AClient, AClipChildren, true);
}

// Top-level windows without WS_POPUP, and popups with a dialog or sizing frame, count as natively
// framed.
bool HasNativeFrame(DWORD AStyle, bool AChild) {
    // Captioned and sizable top-level windows get their title bar and frame from the host's window
    // manager, outside the rectangle the window system manages.
    return !AChild && (!(AStyle & WS_POPUP) || (AStyle & (WS_DLGFRAME | WS_THICKFRAME)));
}

QMargins FrameInsets(DWORD AStyle, DWORD AExStyle, bool AChild) {
    if (HasNativeFrame(AStyle, AChild))
        return {};
    // Widths add up: WS_BORDER with WS_EX_CLIENTEDGE gives 3 pixels on every side.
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
    // Sends the top-level handles bottom to top; without an active backend nothing happens.
    if (Backend* B = ActiveBackend()) {
        std::vector<HWND> Order;
        for (TWindow* T : Sys().TopLevels)
            Order.push_back(T->Handle);
        B->RestackNativeWindows(Order);
    }
}

QRect ToQRect(const RECT& R) {
    // RECT right and bottom are exclusive while QRect's are inclusive: RECT {0,0,100,50} becomes a
    // 100 by 50 QRect ending at (99,49).
    return QRect(QPoint(R.left, R.top), QPoint(R.right - 1, R.bottom - 1));
}
RECT ToRECT(const QRect& R) {
    return RECT{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

// Places W in its sibling list; returns whether its position changed.
bool ApplyZOrder(TWindow* W, HWND AInsertAfter) {
    // W is taken out first so the indices below refer to the list without it; OldIndex lets a
    // failed placement put it back where it was.
    auto& List = SiblingList(W);
    const auto OldIt = std::find(List.begin(), List.end(), W);
    const auto OldIndex = OldIt - List.begin();
    List.erase(OldIt);
    // The default place is the end of the list, which is the top.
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
        // An unknown window, or one that is not a sibling, leaves the order as it was and reports
        // no change.
        if (It == List.end()) {
            List.insert(List.begin() + OldIndex, W);
            return false;
        }
        // Inserting at After's index puts W just below After; a window placed below a topmost one
        // joins the topmost band.
        Index = size_t(It - List.begin());
        if (TopLevel && (After->ExStyle & WS_EX_TOPMOST) && !(W->ExStyle & WS_EX_TOPMOST))
            W->ExStyle |= WS_EX_TOPMOST;
    }
    // For a non-topmost window, HWND_TOP and HWND_NOTOPMOST land just below the first topmost
    // window rather than at the very end.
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
        // Only windows owned directly by W are moved, each reinserted right above W.
        for (TWindow* T : List)
            if (T != W && T->Owner == W)
                Owned.push_back(T);
        for (TWindow* T : Owned) {
            List.erase(std::find(List.begin(), List.end(), T));
            const auto At = std::find(List.begin(), List.end(), W);
            List.insert(At + 1, T);
        }
    }
    // Reports a change only when W's final index differs from where it started.
    return std::find(List.begin(), List.end(), W) - List.begin() != OldIndex;
}

void RecalcClient(TWindow* W) {
    // All three rectangles start as the window rectangle in parent coordinates; the handler
    // shrinks rgrc[0] to the client area.
    NCCALCSIZE_PARAMS Params;
    Params.rgrc[0] = ToRECT(W->Rect);
    Params.rgrc[1] = Params.rgrc[0];
    Params.rgrc[2] = Params.rgrc[0];
    SendMessage(W->Handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&Params));
    // The handler may have destroyed the window, in which case the record is left as it was.
    if (W->Destroyed)
        return;
    // Converted back to window-relative coordinates and clipped to the window; an empty result
    // becomes a zero-size client at the origin.
    QRect Client = ToQRect(Params.rgrc[0]).translated(-W->Rect.topLeft());
    Client = Client.intersected(QRect(QPoint(0, 0), W->Rect.size()));
    if (Client.isEmpty())
        Client = QRect(QPoint(0, 0), QSize(0, 0));
    W->Client = Client;
}

QPoint ClientPosInParent(const TWindow* W) {
    return W->Rect.topLeft() + W->Client.topLeft();
}

// MAKELPARAM keeps only the low 16 bits of each coordinate.
LPARAM PointParam(QPoint P) {
    return MAKELPARAM(P.x(), P.y());
}

WPARAM SizeKind(const TWindow* W) {
    // A window carrying both bits reports SIZE_MINIMIZED.
    if (W->Style & WS_MINIMIZE)
        return SIZE_MINIMIZED;
    if (W->Style & WS_MAXIMIZE)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// The window's visible part in its parent's client coordinates. WM_SETREDRAW does not count
// here, so invalidations pile up while painting is off.
QRegion AreaInParent(const TWindow* W) {
    // A top-level window has no parent area and gives an empty region.
    if (!W->Parent)
        return {};
    const TWindow* P = W->Parent;
    return ComputeVisible(W, false, false, false).translated(-(SurfaceOrigin(P) + P->Client.topLeft()));
}
} // namespace detail

using namespace detail;

namespace {

void InvalidateResized(TWindow* W, QSize AOldWindow, QRect AOldClient, bool AFrameChanged) {
    const UINT Flags = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN;
    const UINT ClassStyle = W->Class->Info.style;
    const bool Wider = AOldWindow.width() != W->Rect.width();
    const bool Taller = AOldWindow.height() != W->Rect.height();
    // A size change along a CS_HREDRAW or CS_VREDRAW dimension, or a moved client origin, repaints
    // everything including the frame.
    if ((Wider && (ClassStyle & CS_HREDRAW)) || (Taller && (ClassStyle & CS_VREDRAW)) ||
        AOldClient.topLeft() != W->Client.topLeft()) {
        InvalidateTree(W, nullptr, Flags | RDW_FRAME);
        return;
    }
    // Otherwise only newly exposed client area is invalidated: a client growing from 100x50 to
    // 120x50 invalidates the strip from x 100 to 119.
    const QRegion NewPart =
        QRegion(QRect(QPoint(0, 0), W->Client.size())) - QRect(QPoint(0, 0), AOldClient.size());
    if (!NewPart.isEmpty())
        InvalidateTree(W, &NewPart, Flags);
    // A changed frame is repainted even when the window has none: hooks place windows of their own
    // on WM_NCPAINT.
    if (AFrameChanged || W->Client != QRect(QPoint(0, 0), W->Rect.size()))
        W->NcUpdate = true;
}

// Set while the window system follows a move the host made.
bool GFollowingHost = false;

// One queued SetWindowPos call, replayed in order by EndDeferWindowPos.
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

BOOL SetWindowPos(HWND Wnd, HWND AInsertAfter, int X, int Y, int AWidth, int AHeight, UINT AFlags) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W || IsDesktop(W))
        return FALSE;
    TWindowRef Ref(W);
    const bool WasVisible = W->Visible();
    // Show and hide flags that would not change visibility are dropped before the handler sees
    // them.
    if (WasVisible)
        AFlags &= ~SWP_SHOWWINDOW;
    else
        AFlags &= ~SWP_HIDEWINDOW;
    WINDOWPOS Pos{Wnd, AInsertAfter, X, Y, AWidth, AHeight, AFlags};
    // With SWP_NOMOVE or SWP_NOSIZE the message carries the current geometry rather than the
    // caller's ignored values.
    if (AFlags & SWP_NOMOVE) {
        Pos.x = W->Rect.left();
        Pos.y = W->Rect.top();
    }
    if (AFlags & SWP_NOSIZE) {
        Pos.cx = W->Rect.width();
        Pos.cy = W->Rect.height();
    }
    if (!(AFlags & SWP_NOSENDCHANGING)) {
        // The handler may rewrite Pos, flags included; everything below reads the values it left.
        SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&Pos));
        if (!Ref.Alive())
            return FALSE;
    }
    const UINT Flags = Pos.flags;
    const QRect OldRect = W->Rect;
    const QRect OldClient = W->Client;
    // Captured before the change so the child path can invalidate what the window no longer
    // covers.
    const QRegion OldArea = AreaInParent(W);

    const QRect NewRect =
        ClampedWindowRect(Flags & SWP_NOMOVE ? OldRect.left() : Pos.x, Flags & SWP_NOMOVE ? OldRect.top() : Pos.y,
                          Flags & SWP_NOSIZE ? OldRect.width() : Pos.cx, Flags & SWP_NOSIZE ? OldRect.height() : Pos.cy);
    const bool Moved = NewRect.topLeft() != OldRect.topLeft();
    const bool Sized = NewRect.size() != OldRect.size();
    // A move the program makes takes placement away from the host; moves followed from the host
    // keep it there.
    if (Moved && !GFollowingHost)
        W->HostPlaces = false;
    W->Rect = NewRect;
    // The client area is recalculated only when the size or frame changed; a pure move keeps it.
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

    // Top-level windows go through the host backend for surface resize, native bounds, restacking
    // and native show or hide; SWP_NOREDRAW has no effect on this path.
    if (!W->IsChild()) {
        Backend& B = GetBackend();
        if (Sized)
            ResizeSurface(W);
        if (Moved || Sized)
            B.SetNativeBounds(Wnd, ToRECT(W->Rect), W->HostPlaces);
        if (ZChanged)
            RestackTopLevels();
        if (Shown) {
            InvalidateTree(W, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            if (!(W->Style & WS_MINIMIZE))
                B.ShowNativeWindow(Wnd, true, !(Flags & SWP_NOACTIVATE));
            OnTopLevelShown(W, !(Flags & SWP_NOACTIVATE));
        } else if (Sized || (Flags & SWP_FRAMECHANGED)) {
            InvalidateResized(W, OldRect.size(), OldClient, (Flags & SWP_FRAMECHANGED) != 0);
        }
        if (Hidden) {
            B.ShowNativeWindow(Wnd, false, false);
            OnWindowHidden(W);
        }
    } else {
        // Children share their top-level surface, so unless SWP_NOREDRAW they invalidate the
        // parent area they uncovered and their own area.
        if (!(Flags & SWP_NOREDRAW)) {
            const QRegion NewArea = AreaInParent(W);
            const QRegion Uncovered = OldArea - NewArea;
            if (!Uncovered.isEmpty())
                InvalidateParentArea(W->Parent, Uncovered);
            if (Shown || Moved || ZChanged)
                InvalidateTree(W, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            else if (Sized || (Flags & SWP_FRAMECHANGED))
                InvalidateResized(W, OldRect.size(), OldClient, (Flags & SWP_FRAMECHANGED) != 0);
        }
        if (Hidden)
            OnWindowHidden(W);
    }
    if (!Ref.Alive())
        return FALSE;

    // WM_WINDOWPOSCHANGED reports the final geometry, with flags that describe what actually
    // changed.
    Pos.x = W->Rect.left();
    Pos.y = W->Rect.top();
    Pos.cx = W->Rect.width();
    Pos.cy = W->Rect.height();
    Pos.flags = Flags;
    // SWP_NOMOVE is set only when neither the window nor its client origin moved, SWP_NOSIZE only
    // when neither the window nor its client changed size.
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

void detail::FollowHostBounds(HWND Wnd, POINT APoint, SIZE ASize) {
    TWindow* W = Lookup(Wnd);
    if (!W || W->IsChild())
        return;
    GFollowingHost = true;
    // The guard clears the flag on every exit, including an exception from SetWindowPos.
    const rtl::TScopeExit Done([] { GFollowingHost = false; });
    // Z order and activation are left alone because the host has already placed the window.
    SetWindowPos(Wnd, nullptr, APoint.x, APoint.y, ASize.cx, ASize.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL MoveWindow(HWND Wnd, int X, int Y, int AWidth, int AHeight, BOOL ARepaint) {
    // With ARepaint false a child gets no invalidation; top-level windows ignore the flag.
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
    // The return value is this earlier visibility, not whether the command succeeded.
    const BOOL WasVisible = W->Visible() ? TRUE : FALSE;
    const bool TopLevel = !W->IsChild();
    // Shows W and raises it; WM_SHOWWINDOW goes out only if it was hidden, and children or
    // non-activating shows keep their Z order.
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
        // Hiding an already hidden window sends nothing and returns FALSE.
        if (!WasVisible)
            return FALSE;
        SendMessage(Wnd, WM_SHOWWINDOW, FALSE, 0);
        if (Ref.Alive())
            SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case SW_SHOWMAXIMIZED: {
        if (TopLevel && !(W->Style & WS_MAXIMIZE)) {
            // RestoreRect is saved only from the normal state, so maximising a minimised window
            // keeps the normal rectangle.
            if (!(W->Style & WS_MINIMIZE))
                W->RestoreRect = W->Rect;
            W->Style = (W->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            if (Backend* B = ActiveBackend(); B && W->Visible())
                B->ShowNativeWindow(Wnd, true, true);
            RECT Work;
            // The maximised size is the work area; a hidden window is shown by the same call.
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
            // WS_VISIBLE stays set while minimised; the minimise bit alone takes the window out of
            // the visible chain.
            W->Style |= WS_MINIMIZE;
            if (!W->Visible()) {
                Show(SWP_NOACTIVATE);
            } else if (Backend* B = ActiveBackend()) {
                B->ShowNativeWindow(Wnd, false, false);
                OnWindowHidden(W);
            }
            // WM_SIZE is sent directly with a zero size because no geometry change goes through
            // SetWindowPos here.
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
            // A window minimised from the maximised state goes back to maximised: only the
            // minimise bit clears, and WM_SIZE reports the current client size.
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
                // Otherwise the window returns to the rectangle saved before it was minimised or
                // maximised.
                const QRect R = W->RestoreRect;
                SetWindowPos(Wnd, HWND_TOP, R.left(), R.top(), R.width(), R.height(), 0);
            }
            // The final Show makes it visible and activates it if it was not already shown.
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
    // A negative count reserves nothing; the handle is the list itself.
    List->Items.reserve(size_t(std::max(ACount, 0)));
    return reinterpret_cast<HDWP>(List);
}

HDWP DeferWindowPos(HDWP AInfo, HWND Wnd, HWND AInsertAfter, int X, int Y, int AWidth, int AHeight,
                    UINT AFlags) {
    auto* List = reinterpret_cast<TDeferList*>(AInfo);
    if (!List)
        return nullptr;
    // A dead window frees the whole list and returns null, so the old handle must not be passed on
    // afterwards.
    if (!Lookup(Wnd)) {
        delete List;
        return nullptr;
    }
    List->Items.push_back({Wnd, AInsertAfter, X, Y, AWidth, AHeight, AFlags});
    return AInfo;
}

BOOL EndDeferWindowPos(HDWP AInfo) {
    // The list is freed here on every path; the result is TRUE even when single moves fail.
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
    // A null handle stands for the screen, whose origin is (0,0).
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
    // Example: client origins (100,50) and (30,20) give a shift of (70,30); each component is kept
    // as 16 bits in the result.
    return MAKELONG(WORD(D.x()), WORD(D.y()));
}

BOOL AdjustWindowRectEx(RECT* ARect, DWORD AStyle, BOOL, DWORD AExStyle) {
    if (!ARect)
        return FALSE;
    // The menu argument is ignored, and a natively framed style leaves the rectangle unchanged.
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

// --- regions and layering -------------------------------------------------------------------

int SetWindowRgn(HWND Wnd, HRGN ARegion, BOOL ARedraw) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W)
        return 0;
    std::optional<QRegion> Shape;
    // On success the passed region is deleted, so the caller must not use it again; a region that
    // cannot be read returns 0 and is left alone; a null region clears the shape.
    if (ARegion) {
        QRegion R;
        if (!gdi::GetRgnQRegion(ARegion, R))
            return 0;
        Shape = R;
        gdi::DeleteObject(ARegion);
    }
    const QRegion OldArea = AreaInParent(W);
    W->Shape = Shape;
    // Without ARedraw nothing is invalidated, even the area the new shape uncovers.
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
    // A window without a shape reports ERROR and leaves ADest unchanged.
    if (!W || !W->Shape || !ADest)
        return gdi::ERROR;
    HRGN Copy = gdi::CreateRgnFromQRegion(*W->Shape);
    // ADest receives a copy, so the window keeps its own shape.
    const int Kind = gdi::CombineRgn(ADest, Copy, nullptr, gdi::RGN_COPY);
    gdi::DeleteObject(Copy);
    return Kind;
}

BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF, BYTE AAlpha, DWORD AFlags) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    // Only constant alpha is supported: a colour key or a missing LWA_ALPHA fails, as does a
    // window without WS_EX_LAYERED.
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
    // Reports a zero key and LWA_ALPHA, matching the only mode the setter accepts.
    if (AKey)
        *AKey = 0;
    if (AAlpha)
        *AAlpha = W->Alpha;
    if (AFlags)
        *AFlags = LWA_ALPHA;
    return TRUE;
}

} // namespace win
