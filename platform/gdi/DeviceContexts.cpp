// platform/gdi/DeviceContexts.cpp: device contexts: selections, colours, modes, origins and clip
#include "platform/gdi/DeviceContexts.h"

#include "platform/gdi/FontEnum.h"
#include "platform/gdi/Records.h"

#include <QPainter>

#include <cstring>

namespace gdi {

namespace detail {

TDCRecord::~TDCRecord() {
    if (State.Bitmap && State.Bitmap->SelectedIn == this)
        State.Bitmap->SelectedIn = nullptr;
}

TSurface* TDCRecord::Surface() const {
    if (!Memory)
        return WindowSurface;
    return State.Bitmap ? State.Bitmap->Surface.get() : nullptr;
}

// Gives the surface size in pixels, starting at (0,0). A DC with no surface yields an empty QRect,
// and that makes `EffectiveClip` empty as well.
QRect TDCRecord::SurfaceRect() const {
    const TSurface* S = Surface();
    return S ? QRect(0, 0, S->Width(), S->Height()) : QRect();
}

// Gives the surface pixel that logical (0,0) lands on. It adds `Offset` to viewport origin minus
// window origin. Example: `Offset` (10,20), `ViewportOrg` (5,0) and `WindowOrg` (2,3) give
// (13,17).
QPoint TDCRecord::Origin() const {
    return Offset + QPoint(State.ViewportOrg.x - State.WindowOrg.x, State.ViewportOrg.y - State.WindowOrg.y);
}

// Unlike `Origin`, leaves out `Offset`. The result is in the DC-relative device space where
// `State.Clip` is stored. Example: `WindowOrg` (2,3) and `ViewportOrg` (5,0) map (0,0) to (3,-3).
QPoint TDCRecord::ToDevice(int X, int Y) const {
    return QPoint(X - State.WindowOrg.x + State.ViewportOrg.x, Y - State.WindowOrg.y + State.ViewportOrg.y);
}

// The surface expressed in the same coordinates as `State.Clip`. Clip operations use it as their
// base when no clip is selected.
QRegion TDCRecord::DeviceArea() const {
    return QRegion(SurfaceRect().translated(-Offset));
}

// Builds the clip in surface pixels. A memory DC starts from its whole surface, and a window DC
// from `SystemClip` cut to the surface. A selected clip is stored without `Offset`, so it is
// shifted by `Offset` before the intersection.
QRegion TDCRecord::EffectiveClip() const {
    QRegion Result = Memory ? QRegion(SurfaceRect()) : SystemClip & SurfaceRect();
    if (State.Clip)
        Result &= State.Clip->translated(Offset);
    return Result;
}

// Swaps in a whole state while keeping `SelectedIn` links consistent. The old bitmap is released
// only if it differs from the incoming one and is still marked as this DC's. Stock bitmaps are
// never marked, so one can be selected into several DCs.
void ReplaceState(TDCRecord& DC, TDCState AState) {
    if (DC.State.Bitmap && DC.State.Bitmap != AState.Bitmap && DC.State.Bitmap->SelectedIn == &DC)
        DC.State.Bitmap->SelectedIn = nullptr;
    DC.State = std::move(AState);
    if (DC.State.Bitmap && !DC.State.Bitmap->Stock)
        DC.State.Bitmap->SelectedIn = &DC;
}

int RegionType(const QRegion& ARegion) {
    if (ARegion.isEmpty())
        return NULLREGION;
    return ARegion.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Turns a `RECT` with exclusive right and bottom edges into a `QRect` with inclusive ones.
// Example: {0,0,10,5} covers x 0..9 and y 0..4. An empty or inverted rect becomes a null `QRect`.
QRect ToQRect(const RECT& R) {
    if (R.right <= R.left || R.bottom <= R.top)
        return QRect();
    return QRect(QPoint(R.left, R.top), QPoint(R.right - 1, R.bottom - 1));
}

// Fills `AContext` for one drawing call. It fails for an unknown DC or a missing or zero-sized
// surface. It also fails when the clip is empty, but the context has already been filled by then.
bool BeginDrawing(HDC DC, TDrawContext& AContext) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return false;
    TSurface* Surface = Record->Surface();
    if (!Surface || Surface->Width() <= 0 || Surface->Height() <= 0)
        return false;
    AContext.DC = Record;
    AContext.Surface = Surface;
    AContext.Origin = Record->Origin();
    AContext.Clip = Record->EffectiveClip();
    return !AContext.Clip.isEmpty();
}

// The surface's painter is shared and keeps its settings between calls, so every property that
// drawing code relies on is reset here. Clipping is switched off when the clip is one rectangle
// covering the whole surface. Otherwise the clip region is installed. Callers set their own pen
// and brush afterwards.
QPainter& PreparePainter(const TDrawContext& AContext) {
    QPainter& P = AContext.Surface->Painter();
    P.resetTransform();
    const QRect Whole(0, 0, AContext.Surface->Width(), AContext.Surface->Height());
    if (AContext.Clip.rectCount() == 1 && AContext.Clip.boundingRect() == Whole)
        P.setClipping(false);
    else
        P.setClipRegion(AContext.Clip);
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setRenderHint(QPainter::SmoothPixmapTransform, false);
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    P.setOpacity(1.0);
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::NoBrush);
    P.setBrushOrigin(0, 0);
    return P;
}

// A negative `ACount` means the text is null-terminated. A null pointer gives an empty string.
QString FromUtf8(const char* AText, int ACount) {
    if (!AText)
        return QString();
    return QString::fromUtf8(AText, ACount < 0 ? qsizetype(std::strlen(AText)) : qsizetype(ACount));
}

} // namespace detail

using namespace detail;

namespace {

// Screen size that `GetDeviceCaps` reports. Only `SetScreenSize` changes it.
int GScreenWidth = 1920;
int GScreenHeight = 1080;

// Stores `AValue` into one state field and returns the previous value converted to `TValue`. It
// returns `AFailure` for an unknown handle. Callers check the range of the value before calling.
template <class TValue, class TField>
TValue Exchange(HDC DC, TField TDCState::*AField, TValue AValue, TValue AFailure) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return AFailure;
    TValue Old = TValue(Record->State.*AField);
    Record->State.*AField = AValue;
    return Old;
}

template <class TValue, class TField> TValue Read(HDC DC, TField TDCState::*AField, TValue AFailure) {
    TDCRecord* Record = GetDC(DC);
    return Record ? TValue(Record->State.*AField) : AFailure;
}

// Copies the old point to `AOld` before changing it. With `ARelative` the arguments are added to
// the point instead of replacing it.
BOOL SetPoint(HDC DC, POINT TDCState::*AField, int X, int Y, bool ARelative, POINT* AOld) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return FALSE;
    POINT& P = Record->State.*AField;
    if (AOld)
        *AOld = P;
    if (ARelative) {
        P.x += X;
        P.y += Y;
    } else {
        P = POINT{X, Y};
    }
    return TRUE;
}

BOOL GetPoint(HDC DC, POINT TDCState::*AField, POINT* AResult) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !AResult)
        return FALSE;
    *AResult = Record->State.*AField;
    return TRUE;
}

// When no clip is selected, the combination starts from the whole device area, so `RGN_DIFF`
// carves a hole out of the full surface. An unknown mode returns `ERROR` and leaves the clip as it
// was. An empty result is still stored, so later drawing on this DC is blocked. The returned type
// describes the stored region, not the effective clip.
int CombineClip(TDCRecord& DC, const QRegion& ADeviceRegion, int AMode) {
    const QRegion Base = DC.State.Clip ? *DC.State.Clip : DC.DeviceArea();
    QRegion Result;
    switch (AMode) {
    case RGN_AND:
        Result = Base & ADeviceRegion;
        break;
    case RGN_OR:
        Result = Base | ADeviceRegion;
        break;
    case RGN_XOR:
        Result = Base ^ ADeviceRegion;
        break;
    case RGN_DIFF:
        Result = Base - ADeviceRegion;
        break;
    case RGN_COPY:
        Result = ADeviceRegion;
        break;
    default:
        return ERROR;
    }
    DC.State.Clip = Result;
    return RegionType(Result);
}

// Both corners go through `ToDevice`. Origins only translate, so a logical rectangle stays a
// rectangle. Right and bottom stay exclusive.
QRegion DeviceRect(const TDCRecord& DC, int ALeft, int ATop, int ARight, int ABottom) {
    const QPoint A = DC.ToDevice(ALeft, ATop), B = DC.ToDevice(ARight, ABottom);
    return QRegion(ToQRect(RECT{A.x(), A.y(), B.x(), B.y()}));
}

} // namespace

// `ADC` is ignored. The new record's state is reset by `ResetState` with true, and the handle
// returned is the registered record's.
HDC CreateCompatibleDC(HDC ADC) {
    (void)ADC;
    auto Record = std::make_shared<TDCRecord>();
    ResetState(Record->State, true);
    return reinterpret_cast<HDC>(RegisterObject(std::move(Record)));
}

// Returns `FALSE` for a handle that is not a DC.
BOOL DeleteDC(HDC DC) {
    if (!GetDC(DC))
        return FALSE;
    // The surface may go away with the DC's bitmap: painting on it must end first.
    if (TSurface* S = GetDC(DC)->Surface())
        S->EndPainter();
    return ReleaseHandle(reinterpret_cast<HGDIOBJ>(DC)) ? TRUE : FALSE;
}

// Pens, brushes and fonts keep both the shared record and the handle, and return the previous
// handle. A bitmap can go only into a memory DC, and only when it is not selected into another DC.
// A region becomes the clip, and its region type comes back disguised as a handle. DCs and image
// lists cannot be selected.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ AObject) {
    TDCRecord* Record = GetDC(DC);
    auto Object = FindObject(AObject);
    if (!Record || !Object)
        return nullptr;
    TDCState& S = Record->State;
    HGDIOBJ Old = nullptr;
    switch (Object->Kind) {
    case TObjectKind::Pen:
        Old = S.PenHandle;
        S.Pen = std::static_pointer_cast<TPenRecord>(Object);
        S.PenHandle = AObject;
        return Old;
    case TObjectKind::Brush:
        Old = S.BrushHandle;
        S.Brush = std::static_pointer_cast<TBrushRecord>(Object);
        S.BrushHandle = AObject;
        return Old;
    case TObjectKind::Font:
        Old = S.FontHandle;
        S.Font = std::static_pointer_cast<TFontRecord>(Object);
        S.FontHandle = AObject;
        return Old;
    case TObjectKind::Bitmap: {
        auto Bitmap = std::static_pointer_cast<TBitmapRecord>(Object);
        if (!Record->Memory || (Bitmap->SelectedIn && Bitmap->SelectedIn != Record))
            return nullptr;
        Old = S.BitmapHandle;
        // The old surface stops being the drawing target, so its painter is ended before the
        // bitmap swap.
        if (TSurface* Surface = Record->Surface())
            Surface->EndPainter();
        if (S.Bitmap && S.Bitmap->SelectedIn == Record)
            S.Bitmap->SelectedIn = nullptr;
        S.Bitmap = Bitmap;
        S.BitmapHandle = AObject;
        if (!Bitmap->Stock)
            Bitmap->SelectedIn = Record;
        return Old;
    }
    case TObjectKind::Region: {
        const int Type = SelectClipRgn(DC, AObject);
        return reinterpret_cast<HGDIOBJ>(uintptr_t(Type));
    }
    case TObjectKind::DC:
    case TObjectKind::ImageList:
        return nullptr;
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC DC, UINT AType) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return nullptr;
    switch (AType) {
    case OBJ_PEN:
        return Record->State.PenHandle;
    case OBJ_BRUSH:
        return Record->State.BrushHandle;
    case OBJ_FONT:
        return Record->State.FontHandle;
    case OBJ_BITMAP:
        return Record->State.BitmapHandle;
    default:
        return nullptr;
    }
}

// Pushes a full copy of the state. The returned value is the new stack depth, 1 for the first
// save, and `RestoreDC` addresses levels by these numbers.
int SaveDC(HDC DC) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return 0;
    Record->Saved.push_back(Record->State);
    return int(Record->Saved.size());
}

// A negative `ASaved` counts back from the top. With depth 3, -1 picks level 3 and -3 picks level
// 1. Restoring level L removes it and every level above it, which leaves L-1 saved states.
BOOL RestoreDC(HDC DC, int ASaved) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return FALSE;
    const int Depth = int(Record->Saved.size());
    const int Level = ASaved < 0 ? Depth + 1 + ASaved : ASaved;
    if (Level < 1 || Level > Depth)
        return FALSE;
    const TDCState& Target = Record->Saved[size_t(Level - 1)];
    if (Target.Bitmap != Record->State.Bitmap) {
        // The saved bitmap may have gone to another DC meanwhile; it cannot be in two.
        if (Target.Bitmap && Target.Bitmap->SelectedIn && Target.Bitmap->SelectedIn != Record)
            return FALSE;
        if (TSurface* Surface = Record->Surface())
            Surface->EndPainter();
    }
    // The target is moved out before `resize`, because `resize` destroys the entries from index
    // Level-1 upward.
    TDCState State = std::move(Record->Saved[size_t(Level - 1)]);
    Record->Saved.resize(size_t(Level - 1));
    ReplaceState(*Record, std::move(State));
    return TRUE;
}

// An invalid mode returns 0 and leaves the DC alone, the same value as an unknown handle.
int SetBkMode(HDC DC, int AMode) {
    if (AMode != TRANSPARENT && AMode != OPAQUE)
        return 0;
    return Exchange(DC, &TDCState::BkMode, AMode, 0);
}
int GetBkMode(HDC DC) {
    return Read(DC, &TDCState::BkMode, 0);
}
// Colours are masked to their low 24 bits, so the high byte is dropped. An unknown DC gives
// `CLR_INVALID`.
COLORREF SetBkColor(HDC DC, COLORREF AColor) {
    return Exchange(DC, &TDCState::BkColor, AColor & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC DC) {
    return Read(DC, &TDCState::BkColor, CLR_INVALID);
}
COLORREF SetTextColor(HDC DC, COLORREF AColor) {
    return Exchange(DC, &TDCState::TextColor, AColor & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC DC) {
    return Read(DC, &TDCState::TextColor, CLR_INVALID);
}
COLORREF SetDCPenColor(HDC DC, COLORREF AColor) {
    return Exchange(DC, &TDCState::DCPenColor, AColor & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetDCPenColor(HDC DC) {
    return Read(DC, &TDCState::DCPenColor, CLR_INVALID);
}
COLORREF SetDCBrushColor(HDC DC, COLORREF AColor) {
    return Exchange(DC, &TDCState::DCBrushColor, AColor & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetDCBrushColor(HDC DC) {
    return Read(DC, &TDCState::DCBrushColor, CLR_INVALID);
}
int SetROP2(HDC DC, int AMode) {
    if (AMode < R2_BLACK || AMode > R2_WHITE)
        return 0;
    return Exchange(DC, &TDCState::ROP2, AMode, 0);
}
int GetROP2(HDC DC) {
    return Read(DC, &TDCState::ROP2, 0);
}
int SetPolyFillMode(HDC DC, int AMode) {
    if (AMode != ALTERNATE && AMode != WINDING)
        return 0;
    return Exchange(DC, &TDCState::PolyFillMode, AMode, 0);
}
int GetPolyFillMode(HDC DC) {
    return Read(DC, &TDCState::PolyFillMode, 0);
}
int SetStretchBltMode(HDC DC, int AMode) {
    if (AMode < BLACKONWHITE || AMode > HALFTONE)
        return 0;
    return Exchange(DC, &TDCState::StretchMode, AMode, 0);
}
int GetStretchBltMode(HDC DC) {
    return Read(DC, &TDCState::StretchMode, 0);
}
// Only `MM_TEXT` is accepted, and nothing is stored. Logical and device coordinates differ only by
// translation.
int SetMapMode(HDC DC, int AMode) {
    return GetDC(DC) && AMode == MM_TEXT ? MM_TEXT : 0;
}
int GetMapMode(HDC DC) {
    return GetDC(DC) ? MM_TEXT : 0;
}

// Each origin setter reports the previous point through `AOld` when it is non-null. The `Offset*`
// forms add to the current point.
BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* AOld) {
    return SetPoint(DC, &TDCState::WindowOrg, X, Y, false, AOld);
}
BOOL GetWindowOrgEx(HDC DC, POINT* AOrigin) {
    return GetPoint(DC, &TDCState::WindowOrg, AOrigin);
}
BOOL OffsetWindowOrgEx(HDC DC, int DX, int DY, POINT* AOld) {
    return SetPoint(DC, &TDCState::WindowOrg, DX, DY, true, AOld);
}
BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* AOld) {
    return SetPoint(DC, &TDCState::ViewportOrg, X, Y, false, AOld);
}
BOOL GetViewportOrgEx(HDC DC, POINT* AOrigin) {
    return GetPoint(DC, &TDCState::ViewportOrg, AOrigin);
}
BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, POINT* AOld) {
    return SetPoint(DC, &TDCState::ViewportOrg, DX, DY, true, AOld);
}
BOOL SetBrushOrgEx(HDC DC, int X, int Y, POINT* AOld) {
    return SetPoint(DC, &TDCState::BrushOrg, X, Y, false, AOld);
}
BOOL GetBrushOrgEx(HDC DC, POINT* AOrigin) {
    return GetPoint(DC, &TDCState::BrushOrg, AOrigin);
}

// A null array with a positive count fails. A count of zero succeeds without reading anything.
BOOL LPtoDP(HDC DC, POINT* APoints, int ACount) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || (!APoints && ACount > 0))
        return FALSE;
    for (int I = 0; I < ACount; ++I) {
        const QPoint P = Record->ToDevice(APoints[I].x, APoints[I].y);
        APoints[I] = POINT{P.x(), P.y()};
    }
    return TRUE;
}

// Subtracting the image of (0,0) inverts `ToDevice`, because the mapping is a pure translation.
BOOL DPtoLP(HDC DC, POINT* APoints, int ACount) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || (!APoints && ACount > 0))
        return FALSE;
    const QPoint Shift = Record->ToDevice(0, 0);
    for (int I = 0; I < ACount; ++I)
        APoints[I] = POINT{APoints[I].x - Shift.x(), APoints[I].y - Shift.y()};
    return TRUE;
}

int IntersectClipRect(HDC DC, int ALeft, int ATop, int ARight, int ABottom) {
    TDCRecord* Record = GetDC(DC);
    return Record ? CombineClip(*Record, DeviceRect(*Record, ALeft, ATop, ARight, ABottom), RGN_AND) : ERROR;
}

int ExcludeClipRect(HDC DC, int ALeft, int ATop, int ARight, int ABottom) {
    TDCRecord* Record = GetDC(DC);
    return Record ? CombineClip(*Record, DeviceRect(*Record, ALeft, ATop, ARight, ABottom), RGN_DIFF) : ERROR;
}

int SelectClipRgn(HDC DC, HRGN ARegion) {
    return ExtSelectClipRgn(DC, ARegion, RGN_COPY);
}

// A null region is allowed only with `RGN_COPY`, which removes the clip. It then returns the type
// of the whole device area. A region's coordinates are taken as device coordinates, not mapped
// through the origins. The result is stored as a `QRegion` value, so later changes to the region
// object do not reach the clip.
int ExtSelectClipRgn(HDC DC, HRGN ARegion, int AMode) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return ERROR;
    if (!ARegion) {
        if (AMode != RGN_COPY)
            return ERROR;
        Record->State.Clip.reset();
        return RegionType(Record->DeviceArea());
    }
    auto* Region = Get<TRegionRecord>(ARegion);
    return Region ? CombineClip(*Record, Region->Region, AMode) : ERROR;
}

// With no clip selected, nothing moves and the type of the whole device area is returned.
int OffsetClipRgn(HDC DC, int DX, int DY) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return ERROR;
    if (!Record->State.Clip)
        return RegionType(Record->DeviceArea());
    Record->State.Clip->translate(DX, DY);
    return RegionType(*Record->State.Clip);
}

// The box is in logical coordinates: the effective clip's bounds minus `Origin`, with exclusive
// right and bottom. Example: bounds (10,10)-(19,19) and `Origin` (5,5) give {5,5,15,15}. An empty
// clip gives an all-zero `RECT` and `NULLREGION`.
int GetClipBox(HDC DC, RECT* ABox) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !ABox)
        return ERROR;
    const QRegion Clip = Record->EffectiveClip();
    const QRect Box = Clip.boundingRect().translated(-Record->Origin());
    *ABox = Clip.isEmpty() ? RECT{} : RECT{Box.left(), Box.top(), Box.right() + 1, Box.bottom() + 1};
    return RegionType(Clip);
}

// Returns -1 on a bad handle. It returns 0 when no clip is selected, leaving the region untouched.
// It returns 1 after copying the clip in DC-relative device coordinates, without `Offset` or the
// surface bounds.
int GetClipRgn(HDC DC, HRGN ARegion) {
    TDCRecord* Record = GetDC(DC);
    auto* Region = Get<TRegionRecord>(ARegion);
    if (!Record || !Region)
        return -1;
    if (!Record->State.Clip)
        return 0;
    Region->Region = *Record->State.Clip;
    return 1;
}

// The logical point is moved into surface pixels with `Origin` and then tested against the
// effective clip.
BOOL PtVisible(HDC DC, int X, int Y) {
    TDCRecord* Record = GetDC(DC);
    return Record && Record->EffectiveClip().contains(QPoint(X, Y) + Record->Origin()) ? TRUE : FALSE;
}

BOOL RectVisible(HDC DC, const RECT* ARect) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !ARect)
        return FALSE;
    return Record->EffectiveClip().intersects(ToQRect(*ARect).translated(Record->Origin())) ? TRUE : FALSE;
}

// Physical sizes assume 96 pixels per inch, at 25.4 mm per inch. Example: 1920 * 254 / 960 = 508
// mm.
int GetDeviceCaps(HDC DC, int AIndex) {
    if (!GetDC(DC))
        return 0;
    switch (AIndex) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return GScreenWidth * 254 / 960;
    case VERTSIZE:
        return GScreenHeight * 254 / 960;
    case HORZRES:
    case DESKTOPHORZRES:
        return GScreenWidth;
    case VERTRES:
    case DESKTOPVERTRES:
        return GScreenHeight;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return DeviceLogPixels(*GetDC(DC));
    case SIZEPALETTE:
        return 0;
    case SHADEBLENDCAPS:
        return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_PREMULT_ALPHA;
    default:
        return 0;
    }
}

// Ends every open painter, so painting already issued on any surface is finished.
BOOL GdiFlush() {
    EndAllPainters();
    return TRUE;
}

// Non-positive sizes are ignored and the previous size is kept.
void SetScreenSize(int AWidth, int AHeight) {
    if (AWidth > 0 && AHeight > 0) {
        GScreenWidth = AWidth;
        GScreenHeight = AHeight;
    }
}

TSurface* GetDCSurface(win::HDC DC) {
    TDCRecord* Record = GetDC(DC);
    return Record ? Record->Surface() : nullptr;
}

// Gives the surface pixel of logical (0,0), or (0,0) for an unknown DC.
win::POINT GetDCOrigin(win::HDC DC) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return POINT{};
    const QPoint P = Record->Origin();
    return POINT{P.x(), P.y()};
}

// Gives the clip in surface pixels, the same region drawing is limited to. An unknown DC gives an
// empty region.
QRegion GetDCClipRegion(win::HDC DC) {
    TDCRecord* Record = GetDC(DC);
    return Record ? Record->EffectiveClip() : QRegion();
}

} // namespace gdi
