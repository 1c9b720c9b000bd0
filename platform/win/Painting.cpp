// platform/win/Painting.cpp: invalidation, WM_PAINT and window DCs
#include "platform/win/Painting.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blits.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/SurfaceDC.h"
#include "platform/gdi/SystemColors.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WindowRecords.h"

#include <algorithm>
#include <cstring>

namespace win {

using namespace detail;

namespace {

// One entry per DC handed out by MakeDC or GetDCEx. Window is null for screen DCs. WholeWindow
// says whether the DC's origin is the window's top-left or its client area's.
struct TDCEntry {
    HDC DC;
    TWindow* Window;
    bool WholeWindow;
    // What the DC may touch, in its own device coordinates: ScrollDC copies only pixels that
    // were drawn through it.
    QRegion Reach;
};

// DropDC and ReleaseWindowDCs remove entries, and RetargetDCs moves them onto a new surface.
std::vector<TDCEntry>& DCs() {
    static rtl::TNoDestroy<std::vector<TDCEntry>> List;
    return *List;
}

bool IsAncestorOrSelf(const TWindow* AAncestor, const TWindow* W) {
    for (const TWindow* C = W; C; C = C->Parent)
        if (C == AAncestor)
            return true;
    return false;
}

// Client is in window coordinates. For a 100 x 50 window whose client is {2,2} sized 96 x 46, the
// two differ, so the window has a frame.
bool HasFrame(const TWindow* W) {
    return W->Client != QRect(QPoint(0, 0), W->Rect.size());
}

// RDW_ALLCHILDREN forces children in. Otherwise RDW_NOCHILDREN or a WS_CLIPCHILDREN style leaves
// them out.
bool IncludeChildren(const TWindow* W, UINT AFlags) {
    return (AFlags & RDW_ALLCHILDREN) || (!(AFlags & RDW_NOCHILDREN) && !(W->Style & WS_CLIPCHILDREN));
}

// A single pixel is enough for DCs that only measure, and it keeps screen DCs from touching any
// window's pixels.
gdi::TSurface* ScreenSurface() {
    // GetDC(null) measures text and asks device caps; it draws nowhere.
    static uint32_t Pixel = 0;
    static rtl::TNoDestroy<gdi::TSurface> Surface(&Pixel, 1, 1, 4);
    return &*Surface;
}

// AClip is in the top-level surface's coordinates, and Origin places this window there. Reach
// keeps the clip in the DC's own coordinates for ScrollDC. The clip is added to damage up front,
// so whatever is drawn reaches the next PresentWindows. The result is null while the top level has
// no surface.
HDC MakeDC(TWindow* W, bool AWholeWindow, const QRegion& AClip) {
    TWindow* Top = TopLevelOf(W);
    if (!Top->Surface || !Top->Surface->Surface)
        return nullptr;
    const QPoint Origin = SurfaceOrigin(W) + (AWholeWindow ? QPoint(0, 0) : W->Client.topLeft());
    const HDC DC = gdi::CreateSurfaceDC(Top->Surface->Surface.get(), POINT{Origin.x(), Origin.y()}, AClip);
    if (!DC)
        return nullptr;
    gdi::SetDCOwner(DC, W->Handle);
    DCs().push_back({DC, W, AWholeWindow, AClip.translated(-Origin)});
    AddDamage(Top, AClip);
    return DC;
}

// Answers false for a DC not in the list, so ReleaseDC reports 0 and a DC is not deleted twice.
bool DropDC(HDC DC) {
    auto& List = DCs();
    auto It = std::find_if(List.begin(), List.end(), [DC](const TDCEntry& E) { return E.DC == DC; });
    if (It == List.end())
        return false;
    List.erase(It);
    gdi::DeleteDC(DC);
    return true;
}

QRegion ClientVisible(const TWindow* W, bool AClipChildren) {
    return VisibleRegion(W, true, AClipChildren);
}

// Sends WM_ERASEBKGND for a pending erase without painting.
void EraseNow(TWindow* W) {
    TWindowRef Ref(W);
    // WM_NCPAINT goes first, and its handler may destroy the window, hence the Ref check before W
    // is touched again.
    if (W->NcUpdate) {
        W->NcUpdate = false;
        SendMessage(W->Handle, WM_NCPAINT, 1, 0);
        if (!Ref.Alive())
            return;
    }
    if (!W->ErasePending || W->Update.isEmpty())
        return;
    const QPoint Origin = SurfaceOrigin(W) + W->Client.topLeft();
    // Visible client area (surface coordinates) intersected with the update region, moved from
    // client to surface coordinates by Origin.
    const QRegion Clip = ClientVisible(W, W->Style & WS_CLIPCHILDREN) & W->Update.translated(Origin);
    const HDC DC = MakeDC(W, false, Clip);
    if (!DC)
        return;
    const rtl::TScopeExit Release([DC] { DropDC(DC); });
    // The pending erase is cleared only when the handler returns nonzero; otherwise BeginPaint
    // still sees it and sends WM_ERASEBKGND again.
    if (SendMessage(W->Handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0) && Ref.Alive())
        W->ErasePending = false;
}

// Sends WM_PAINT where it is needed, or, for RDW_ERASENOW alone, only the erase. It then recurses
// into children when the flags include them.
void PaintNow(TWindow* W, UINT AFlags) {
    const HWND Wnd = W->Handle;
    {
        TWindowRef Ref(W);
        if (NeedsPaint(W))
            SendMessage(Wnd, WM_PAINT, 0, 0);
        else if ((AFlags & RDW_ERASENOW) && IsVisibleChain(W) && !IsRedrawSuppressed(W))
            EraseNow(W);
        // A handler may have destroyed W, so its pointer is not used past this point unless Ref
        // says it is alive.
        if (!Ref.Alive())
            return;
    }
    if (!IncludeChildren(W, AFlags))
        return;
    // Handles are copied because painting may create or destroy children. Lookup then skips any
    // that died meanwhile.
    std::vector<HWND> Children;
    for (TWindow* C : W->Children)
        Children.push_back(C->Handle);
    for (HWND Child : Children)
        if (TWindow* C = Lookup(Child))
            PaintNow(C, AFlags);
}

// Depth first, parent before children. A hidden or redraw-suppressed window hides its whole
// subtree from the search.
TWindow* FindPaintIn(TWindow* W, HWND AFilter) {
    if (!IsVisibleChain(W) || IsRedrawSuppressed(W))
        return nullptr;
    if (NeedsPaint(W) && MatchesFilter(W->Handle, AFilter))
        return W;
    for (TWindow* C : W->Children)
        if (TWindow* Found = FindPaintIn(C, AFilter))
            return Found;
    return nullptr;
}

} // namespace

namespace detail {

// AClient is in W's client coordinates, and null means the whole client. The region is cut to the
// client rectangle before it is recorded.
void InvalidateTree(TWindow* W, const QRegion* AClient, UINT AFlags) {
    const QRect ClientRect(QPoint(0, 0), W->Client.size());
    const QRegion Area = AClient ? (*AClient & ClientRect) : QRegion(ClientRect);
    // The frame counts when the region reaches outside the client area (or is the whole window).
    bool TouchesFrame = HasFrame(W);
    // The region is moved into window coordinates and cut to the window, then the client area is
    // removed. Anything left lies on the frame.
    if (AClient && TouchesFrame)
        TouchesFrame = !(AClient->translated(W->Client.topLeft()) & QRect(QPoint(0, 0), W->Rect.size()))
                            .subtracted(W->Client)
                            .isEmpty();
    // When both flags are set, invalidation wins; validation is taken only without RDW_INVALIDATE.
    if (AFlags & RDW_INVALIDATE) {
        if (!Area.isEmpty()) {
            W->Update |= Area;
            if (AFlags & RDW_ERASE)
                W->ErasePending = true;
        }
        // A window without a frame still hears of its frame when all of it is invalidated (shown,
        // frame changed, a parent's frame repaint): hooks place windows of their own on WM_NCPAINT.
        if ((AFlags & RDW_FRAME) && (TouchesFrame || (!HasFrame(W) && Area == QRegion(ClientRect))))
            W->NcUpdate = true;
        if (AFlags & RDW_INTERNALPAINT)
            W->InternalPaint = true;
    } else if (AFlags & RDW_VALIDATE) {
        // A null region validates everything that is pending.
        if (AClient)
            W->Update -= Area;
        else
            W->Update = QRegion();
        // Nothing left to paint means nothing left to erase either.
        if ((AFlags & RDW_NOERASE) || W->Update.isEmpty())
            W->ErasePending = false;
        if ((AFlags & RDW_NOFRAME) && TouchesFrame)
            W->NcUpdate = false;
        if (AFlags & RDW_NOINTERNALPAINT)
            W->InternalPaint = false;
    }
    if (!IncludeChildren(W, AFlags))
        return;
    for (TWindow* C : W->Children) {
        // Children are placed in the parent's client coordinates. Without AClient, a child's share
        // is its overlap with the parent's client rectangle.
        QRegion Part = AClient ? (*AClient & C->Rect) : QRegion(ClientRect & C->Rect);
        if (Part.isEmpty())
            continue;
        // From parent client to child client coordinates. For a child at (10,20) with a client
        // offset of (2,2), parent point (15,25) becomes (3,3).
        Part.translate(-(C->Rect.topLeft() + C->Client.topLeft()));
        InvalidateTree(C, &Part, AFlags);
    }
}

// ARegion is in the parent's client coordinates. The frame and every child inside it are included.
void InvalidateParentArea(TWindow* AParent, const QRegion& ARegion) {
    if (ARegion.isEmpty())
        return;
    InvalidateTree(AParent, &ARegion, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

bool NeedsPaint(const TWindow* W) {
    return (!W->Update.isEmpty() || W->NcUpdate || W->InternalPaint) && IsVisibleChain(W) &&
           !IsRedrawSuppressed(W);
}

// Top levels are searched in Sys().TopLevels order, and the first window found is the one painted.
TWindow* FindWindowToPaint(HWND AFilter) {
    for (TWindow* T : Sys().TopLevels)
        if (TWindow* Found = FindPaintIn(T, AFilter))
            return Found;
    return nullptr;
}

// Negative sizes become 0. A zero-area surface gets no pixel memory. The whole surface starts
// damaged, so the first present sends all of it.
void CreateSurface(TWindow* W) {
    auto Store = std::make_unique<TSurfaceStore>();
    Store->Width = std::max(W->Rect.width(), 0);
    Store->Height = std::max(W->Rect.height(), 0);
    // Pixels for at most the largest bitmap: a window larger than that keeps its top rows (more
    // than any screen shows) rather than asking for gigabytes; painting below them is clipped.
    if (int64_t(Store->Width) * Store->Height > gdi::MaxBitmapPixels) {
        Store->Width = int(std::min<int64_t>(Store->Width, gdi::MaxBitmapPixels));
        // When the width alone exceeds the cap, it is cut to the cap and the height becomes 1.
        Store->Height = int(gdi::MaxBitmapPixels / Store->Width);
    }
    const size_t Count = size_t(Store->Width) * size_t(Store->Height);
    if (Count > 0) {
        Store->Pixels = std::make_unique<uint32_t[]>(Count);
        // Opaque white until the window paints.
        std::fill_n(Store->Pixels.get(), Count, 0xFFFFFFFFu);
    }
    Store->Surface =
        std::make_unique<gdi::TSurface>(Store->Pixels.get(), Store->Width, Store->Height, Store->Width * 4);
    Store->Damage = QRegion(0, 0, Store->Width, Store->Height);
    W->Surface = std::move(Store);
}

// Keeps the top-left overlap of the old pixels, row by row, since the two strides differ.
void ResizeSurface(TWindow* W) {
    std::unique_ptr<TSurfaceStore> Old = std::move(W->Surface);
    CreateSurface(W);
    if (Old && Old->Pixels && W->Surface->Pixels) {
        // The old surface's painter is ended first so its memory holds everything drawn into it
        // before it is copied.
        Old->Surface->EndPainter();
        const int Width = std::min(Old->Width, W->Surface->Width);
        const int Height = std::min(Old->Height, W->Surface->Height);
        for (int Y = 0; Y < Height; ++Y)
            std::memcpy(W->Surface->Pixels.get() + size_t(Y) * size_t(W->Surface->Width),
                        Old->Pixels.get() + size_t(Y) * size_t(Old->Width), size_t(Width) * 4);
    }
    // Outstanding DCs still point at the old surface, which is freed when Old goes out of scope,
    // so they must be moved onto the new one.
    RetargetDCs(W);
}

void ReleaseWindowDCs(TWindow* W) {
    auto& List = DCs();
    // Iterates from the end so erasing an entry does not skip the next one. DCs of W and of all
    // its descendants go.
    for (size_t I = List.size(); I-- > 0;)
        if (IsAncestorOrSelf(W, List[I].Window)) {
            const HDC DC = List[I].DC;
            List.erase(List.begin() + std::ptrdiff_t(I));
            gdi::DeleteDC(DC);
        }
}

// Recomputes origin and visible clip for every DC drawing into ATop. Screen DCs have no window and
// are skipped.
void RetargetDCs(TWindow* ATop) {
    for (TDCEntry& E : DCs()) {
        if (!E.Window || TopLevelOf(E.Window) != ATop)
            continue;
        const QPoint Origin =
            SurfaceOrigin(E.Window) + (E.WholeWindow ? QPoint(0, 0) : E.Window->Client.topLeft());
        const QRegion Clip = VisibleRegion(E.Window, !E.WholeWindow, E.Window->Style & WS_CLIPCHILDREN);
        gdi::SetSurfaceDCTarget(E.DC, ATop->Surface->Surface.get(), POINT{Origin.x(), Origin.y()}, Clip);
        E.Reach = Clip.translated(-Origin);
    }
}

void AddDamage(TWindow* ATop, const QRegion& ASurfaceRegion) {
    if (ATop->Surface)
        ATop->Surface->Damage |= ASurfaceRegion;
}

// Rings are drawn from the outside in, and each one shrinks R by a pixel on every side. A bordered
// window with a client edge gets three rings, and then the scroll bars inside them.
void DrawFrame(TWindow* W, HDC DC) {
    if (!HasFrame(W))
        return;
    QRect R(QPoint(0, 0), W->Rect.size());
    auto Fill = [DC](int L, int T, int Rt, int B, int AColor) {
        const RECT Line{L, T, Rt, B};
        gdi::FillRect(DC, &Line, gdi::GetSysColorBrush(AColor));
    };
    // Two colours per ring: top and left, then bottom and right (which own the corners).
    auto Ring = [&](int ATopLeft, int ABottomRight) {
        const int L = R.left(), T = R.top(), Rt = R.left() + R.width(), B = R.top() + R.height();
        // The top row stops one pixel short of the right edge, and the left column one short of
        // the bottom, leaving the corners to the bottom and right colour.
        Fill(L, T, Rt - 1, T + 1, ATopLeft);
        Fill(L, T, L + 1, B - 1, ATopLeft);
        Fill(L, B - 1, Rt, B, ABottomRight);
        Fill(Rt - 1, T, Rt, B, ABottomRight);
        R.adjust(1, 1, -1, -1);
    };
    if (W->Style & WS_BORDER)
        Ring(COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    if (W->ExStyle & WS_EX_CLIENTEDGE) {
        Ring(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        Ring(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    if (W->ExStyle & WS_EX_STATICEDGE)
        Ring(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    PaintScrollBars(W, DC);
}

void EraseWithClassBrush(TWindow* W, HDC DC) {
    HBRUSH Brush = W->Class->Info.hbrBackground;
    const auto Value = reinterpret_cast<uintptr_t>(Brush);
    // Brush values 1 through COLOR_MENUBAR + 1 stand for a system colour index plus one, so value
    // 6 selects index 5. Other values are used as brushes, and a null brush is passed to FillRect
    // unchanged.
    if (Value > 0 && Value <= uintptr_t(COLOR_MENUBAR + 1))
        Brush = gdi::GetSysColorBrush(int(Value) - 1);
    const RECT R{0, 0, W->Client.width(), W->Client.height()};
    gdi::FillRect(DC, &R, Brush);
}

} // namespace detail

// --- public calls ---------------------------------------------------------------------------

HDC BeginPaint(HWND Wnd, PAINTSTRUCT* APaint) {
    // Sends any pending WM_NCPAINT, then takes and clears the update state before painting. A
    // handler that invalidates again during painting therefore queues a new paint rather than
    // being lost.
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W || !APaint)
        return nullptr;
    TWindowRef Ref(W);
    if (W->NcUpdate) {
        W->NcUpdate = false;
        SendMessage(Wnd, WM_NCPAINT, 1, 0);
        if (!Ref.Alive())
            return nullptr;
    }
    const QRegion Update = W->Update;
    const bool Erase = W->ErasePending;
    W->Update = QRegion();
    W->ErasePending = false;
    W->InternalPaint = false;
    const QPoint Origin = SurfaceOrigin(W) + W->Client.topLeft();
    const QRegion Clip = ClientVisible(W, W->Style & WS_CLIPCHILDREN) & Update.translated(Origin);
    // The DC may be null when the top level has no surface; the update state is cleared all the
    // same.
    const HDC DC = MakeDC(W, false, Clip);
    *APaint = PAINTSTRUCT();
    APaint->hdc = DC;
    // rcPaint is the bounding box of the update, in client coordinates.
    APaint->rcPaint = ToRECT(Update.boundingRect());
    // fErase ends up FALSE only when WM_ERASEBKGND was sent and returned nonzero.
    APaint->fErase = TRUE;
    if (Erase && DC)
        APaint->fErase = SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0) ? FALSE : TRUE;
    return DC;
}

// The window argument is unused; the DC alone identifies what to release.
BOOL EndPaint(HWND, const PAINTSTRUCT* APaint) {
    if (!APaint || !APaint->hdc)
        return FALSE;
    DropDC(APaint->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND Wnd, const RECT* ARect, BOOL AErase) {
    return RedrawWindow(Wnd, ARect, nullptr, RDW_INVALIDATE | (AErase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND Wnd, HRGN ARegion, BOOL AErase) {
    return RedrawWindow(Wnd, nullptr, ARegion, RDW_INVALIDATE | (AErase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND Wnd, const RECT* ARect) {
    // Validation reaches only this window, not its children.
    return RedrawWindow(Wnd, ARect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND Wnd, HRGN ARegion) {
    return RedrawWindow(Wnd, nullptr, ARegion, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL UpdateWindow(HWND Wnd) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W)
        return FALSE;
    if (NeedsPaint(W))
        SendMessage(Wnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL RedrawWindow(HWND Wnd, const RECT* AUpdate, HRGN ARegion, UINT AFlags) {
    RequireMainThread();
    // A null window applies to each top level. Handles are copied because redrawing may change the
    // list.
    if (!Wnd) {
        std::vector<HWND> Tops;
        for (TWindow* T : Sys().TopLevels)
            Tops.push_back(T->Handle);
        for (HWND T : Tops)
            RedrawWindow(T, AUpdate, ARegion, AFlags);
        return TRUE;
    }
    TWindow* W = Lookup(Wnd);
    if (!W)
        return FALSE;
    std::optional<QRegion> Area;
    // A region takes precedence over a rectangle. If the region cannot be read, Area stays unset
    // and the whole window is affected.
    if (ARegion) {
        QRegion R;
        if (gdi::GetRgnQRegion(ARegion, R))
            Area = R;
    } else if (AUpdate) {
        Area = QRegion(ToQRect(*AUpdate));
    }
    if (AFlags & (RDW_INVALIDATE | RDW_VALIDATE))
        InvalidateTree(W, Area ? &*Area : nullptr, AFlags);
    if (AFlags & (RDW_UPDATENOW | RDW_ERASENOW))
        PaintNow(W, AFlags & RDW_UPDATENOW ? AFlags : (AFlags & ~RDW_UPDATENOW));
    return TRUE;
}

BOOL GetUpdateRect(HWND Wnd, RECT* ARect, BOOL AErase) {
    TWindow* W = Lookup(Wnd);
    if (!W)
        return FALSE;
    // The erase is sent only when the window would actually paint. A second Lookup follows because
    // the handler may destroy the window.
    if (AErase && W->ErasePending && NeedsPaint(W))
        EraseNow(W);
    if (!(W = Lookup(Wnd)))
        return FALSE;
    if (ARect)
        *ARect = W->Update.isEmpty() ? RECT{} : ToRECT(W->Update.boundingRect());
    return W->Update.isEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND Wnd, HRGN ADest, BOOL AErase) {
    TWindow* W = Lookup(Wnd);
    if (!W || !ADest)
        return gdi::ERROR;
    if (AErase && W->ErasePending && NeedsPaint(W))
        EraseNow(W);
    if (!(W = Lookup(Wnd)))
        return gdi::ERROR;
    // The update region is copied through a temporary region, and the result kind comes from
    // CombineRgn.
    HRGN Copy = gdi::CreateRgnFromQRegion(W->Update);
    const int Kind = gdi::CombineRgn(ADest, Copy, nullptr, gdi::RGN_COPY);
    gdi::DeleteObject(Copy);
    return Kind;
}

HDC GetDC(HWND Wnd) {
    return GetDCEx(Wnd, nullptr, 0);
}

HDC GetWindowDC(HWND Wnd) {
    return GetDCEx(Wnd, nullptr, DCX_WINDOW);
}

HDC GetDCEx(HWND Wnd, HRGN ARegion, DWORD AFlags) {
    RequireMainThread();
    TWindow* W = Wnd ? Lookup(Wnd) : nullptr;
    if (Wnd && !W)
        return nullptr;
    // A null window or the desktop gets a DC on the one-pixel screen surface. It is recorded with
    // a null Window, so WindowFromDC answers null and ReleaseDC still deletes it.
    if (!W || W == Sys().Desktop) {
        const HDC DC = gdi::CreateSurfaceDC(ScreenSurface(), POINT{0, 0}, QRegion());
        DCs().push_back({DC, nullptr, false, QRegion()});
        return DC;
    }
    const bool Whole = AFlags & DCX_WINDOW;
    QRegion Clip = VisibleRegion(W, !Whole, (AFlags & DCX_CLIPCHILDREN) || (W->Style & WS_CLIPCHILDREN));
    if (ARegion && (AFlags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        QRegion R;
        if (gdi::GetRgnQRegion(ARegion, R)) {
            // The caller's region is in the DC's own coordinates (client or window) and is moved
            // into surface coordinates before combining.
            R.translate(SurfaceOrigin(W) + (Whole ? QPoint(0, 0) : W->Client.topLeft()));
            Clip = (AFlags & DCX_INTERSECTRGN) ? Clip & R : Clip - R;
        }
    }
    return MakeDC(W, Whole, Clip);
}

int ReleaseDC(HWND, HDC DC) {
    return DropDC(DC) ? 1 : 0;
}

HWND WindowFromDC(HDC DC) {
    for (const TDCEntry& E : DCs())
        if (E.DC == DC)
            return E.Window ? E.Window->Handle : nullptr;
    return nullptr;
}

// Moves children when asked but copies no pixels; with SW_INVALIDATE the whole scroll area is
// invalidated instead. The returned region and rectangle describe that whole area.
int ScrollWindowEx(HWND Wnd, int DX, int DY, const RECT* AScroll, const RECT* AClip, HRGN AUpdate,
                   RECT* AUpdateRect, UINT AFlags) {
    RequireMainThread();
    TWindow* W = Lookup(Wnd);
    if (!W)
        return gdi::ERROR;
    TWindowRef Ref(W);
    if (AFlags & SW_SCROLLCHILDREN) {
        std::vector<HWND> Children;
        for (TWindow* C : W->Children)
            Children.push_back(C->Handle);
        // SetWindowPos can run window procedures, so handles are copied and each child is looked
        // up again.
        for (HWND Child : Children)
            if (TWindow* C = Lookup(Child))
                SetWindowPos(Child, nullptr, C->Rect.left() + DX, C->Rect.top() + DY, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!Ref.Alive())
        return gdi::ERROR;
    QRegion Area(AScroll ? ToQRect(*AScroll) : QRect(QPoint(0, 0), W->Client.size()));
    if (AClip)
        Area &= ToQRect(*AClip);
    if (AFlags & SW_INVALIDATE)
        InvalidateTree(W, &Area, RDW_INVALIDATE | ((AFlags & SW_ERASE) ? RDW_ERASE : 0) | RDW_ALLCHILDREN);
    if (AUpdate) {
        HRGN Copy = gdi::CreateRgnFromQRegion(Area);
        gdi::CombineRgn(AUpdate, Copy, nullptr, gdi::RGN_COPY);
        gdi::DeleteObject(Copy);
    }
    if (AUpdateRect)
        *AUpdateRect = Area.isEmpty() ? RECT{} : ToRECT(Area.boundingRect());
    // One rectangle makes a simple region, and several make a complex one.
    return Area.isEmpty() ? gdi::NULLREGION
                          : (Area.rectCount() == 1 ? gdi::SIMPLEREGION : gdi::COMPLEXREGION);
}

BOOL ScrollWindow(HWND Wnd, int DX, int DY, const RECT* AScroll, const RECT* AClip) {
    // Children move only when the whole client area scrolls (no AScroll).
    const UINT Flags = SW_INVALIDATE | SW_ERASE | (AScroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(Wnd, DX, DY, AScroll, AClip, nullptr, nullptr, Flags) != gdi::ERROR;
}

// Rectangles are taken into device units through the DC's mapping. For a DC not in the list,
// scroll {0,0,100,100} and DY = 10 copy {0,10,100,100} and leave {0,0,100,10} to repaint. A listed
// screen DC copies nothing.
BOOL ScrollDC(HDC DC, int DX, int DY, const RECT* AScroll, const RECT* AClip, HRGN AUpdate,
              RECT* AUpdateRect) {
    RequireMainThread();
    if (!DC || !AScroll)
        return FALSE;
    auto ToDevice = [DC](const RECT& R) {
        POINT P[2] = {{R.left, R.top}, {R.right, R.bottom}};
        gdi::LPtoDP(DC, P, 2);
        return ToQRect(RECT{P[0].x, P[0].y, P[1].x, P[1].y});
    };
    const QRect Scroll = ToDevice(*AScroll);
    const QRect Area = AClip ? Scroll & ToDevice(*AClip) : Scroll;
    // Window DCs reach only the visible part of their window (nothing while its redraw is off):
    // pixels from elsewhere are not the window's and cannot be moved. Other DCs reach their whole
    // surface.
    QRegion Copied;
    const auto& List = DCs();
    const auto It = std::find_if(List.begin(), List.end(), [DC](const TDCEntry& E) { return E.DC == DC; });
    if (It == List.end()) {
        Copied = QRegion(Scroll.translated(DX, DY) & Area);
    } else if (It->Window) {
        const QRegion Source = It->Reach & Scroll;
        Copied = Source.translated(DX, DY) & It->Reach & Area;
    }
    if (!Copied.isEmpty()) {
        // SaveDC and RestoreDC keep the temporary clip from outliving the blit.
        const int Saved = gdi::SaveDC(DC);
        const rtl::TScopeExit Restore([DC, Saved] { gdi::RestoreDC(DC, Saved); });
        HRGN Clip = gdi::CreateRgnFromQRegion(Copied);
        gdi::SelectClipRgn(DC, Clip);
        gdi::DeleteObject(Clip);
        // The clip is in device units; the blit's rectangles stay logical.
        gdi::BitBlt(DC, AScroll->left + DX, AScroll->top + DY, AScroll->right - AScroll->left,
                    AScroll->bottom - AScroll->top, DC, AScroll->left, AScroll->top, gdi::SRCCOPY);
    }
    const QRegion Uncovered = QRegion(Area) - Copied;
    if (AUpdate) {
        HRGN Copy = gdi::CreateRgnFromQRegion(Uncovered);
        gdi::CombineRgn(AUpdate, Copy, nullptr, gdi::RGN_COPY);
        gdi::DeleteObject(Copy);
    }
    if (AUpdateRect)
        *AUpdateRect = Uncovered.isEmpty() ? RECT{} : ToRECT(Uncovered.boundingRect());
    return TRUE;
}

// With no back end, damage is kept for a later call. Damage is cut to the surface and cleared
// before presenting, so each damaged area is sent once.
void PresentWindows() {
    Backend* B = ActiveBackend();
    if (!B)
        return;
    for (TWindow* T : Sys().TopLevels) {
        TSurfaceStore* S = T->Surface.get();
        if (!S || S->Damage.isEmpty())
            continue;
        const QRegion Damage = S->Damage & QRect(0, 0, S->Width, S->Height);
        S->Damage = QRegion();
        if (Damage.isEmpty() || !S->Surface)
            continue;
        TSurfacePixels Pixels;
        Pixels.Bits = S->Surface->Bits(); // ends the painter, so the memory is complete
        Pixels.Width = S->Width;
        Pixels.Height = S->Height;
        Pixels.Stride = S->Width * 4;
        std::vector<RECT> Rects;
        for (const QRect& R : Damage)
            Rects.push_back(ToRECT(R));
        B->Present(T->Handle, Pixels, Rects);
    }
}

} // namespace win
