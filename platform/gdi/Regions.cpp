// platform/gdi/Regions.cpp: regions on QRegion and the calls that paint them
#include "platform/gdi/Regions.h"

#include "platform/gdi/Records.h"

#include <QPainterPath>
#include <QPolygon>

namespace gdi {

using namespace detail;

namespace {

// Every creator below ends here: the region is stored in a new TRegionRecord, and RegisterObject
// turns that record into the returned handle.
HRGN MakeRegion(const QRegion& ARegion) {
    auto R = std::make_shared<TRegionRecord>();
    R->Region = ARegion;
    return RegisterObject(std::move(R));
}

// Reversed corners are swapped before conversion, so (10, 5, 2, 1) becomes (2, 1, 10, 5). Equal
// edges stay equal, which gives a rectangle with zero width or height.
QRect NormalRect(int ALeft, int ATop, int ARight, int ABottom) {
    if (ALeft > ARight)
        std::swap(ALeft, ARight);
    if (ATop > ABottom)
        std::swap(ATop, ABottom);
    return ToQRect(RECT{ALeft, ATop, ARight, ABottom});
}

// What may be drawn of a region given in logical coordinates.
bool MapRegion(HDC DC, HRGN ARegion, TDrawContext& AContext, QRegion& AArea) {
    // This fails when the handle is not a region or when BeginDrawing refuses, and AArea is left
    // untouched in that case. On success the region is shifted by the context origin, which moves
    // it from logical coordinates onto the surface.
    auto* Region = Get<TRegionRecord>(ARegion);
    if (!Region || !BeginDrawing(DC, AContext))
        return false;
    AArea = Region->Region.translated(AContext.Origin);
    return true;
}

} // namespace

HRGN CreateRectRgn(int ALeft, int ATop, int ARight, int ABottom) {
    return MakeRegion(QRegion(NormalRect(ALeft, ATop, ARight, ABottom)));
}

HRGN CreateRectRgnIndirect(const RECT* ARect) {
    return ARect ? CreateRectRgn(ARect->left, ARect->top, ARect->right, ARect->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int ALeft, int ATop, int ARight, int ABottom) {
    const QRect R = NormalRect(ALeft, ATop, ARight, ABottom);
    // An empty box gives an empty region rather than a null handle, and the ellipse constructor is
    // never given a degenerate rectangle.
    return MakeRegion(R.isEmpty() ? QRegion() : QRegion(R, QRegion::Ellipse));
}

HRGN CreateEllipticRgnIndirect(const RECT* ARect) {
    return ARect ? CreateEllipticRgn(ARect->left, ARect->top, ARect->right, ARect->bottom) : nullptr;
}

// The radii are half the ellipse sizes, clamped to half the box. For example, a 20x10 box with a
// 30x30 ellipse gives RX = min(15, 10) = 10 and RY = min(15, 5) = 5. The curve is flattened and
// then rounded to integer points, so the corners are approximate.
HRGN CreateRoundRectRgn(int ALeft, int ATop, int ARight, int ABottom, int AEllipseWidth, int AEllipseHeight) {
    const QRect R = NormalRect(ALeft, ATop, ARight, ABottom);
    if (R.isEmpty())
        return MakeRegion(QRegion());
    QPainterPath Path;
    const qreal RX = std::min(std::abs(AEllipseWidth) / 2.0, R.width() / 2.0);
    const qreal RY = std::min(std::abs(AEllipseHeight) / 2.0, R.height() / 2.0);
    Path.addRoundedRect(QRectF(R.x(), R.y(), R.width(), R.height()), RX, RY);
    return MakeRegion(QRegion(Path.toFillPolygon().toPolygon()));
}

HRGN CreatePolygonRgn(const POINT* APoints, int ACount, int AFillMode) {
    // A null array, a negative count or an unknown fill mode gives a null handle. A count of zero
    // still creates a region, built from an empty polygon.
    if (!APoints || ACount < 0 || (AFillMode != ALTERNATE && AFillMode != WINDING))
        return nullptr;
    QPolygon Polygon;
    for (int I = 0; I < ACount; ++I)
        Polygon << QPoint(APoints[I].x, APoints[I].y);
    // ALTERNATE maps to Qt's odd-even rule and WINDING to the winding rule.
    return MakeRegion(QRegion(Polygon, AFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

// RGN_COPY reads only the first source, so ASource2 is validated only for the other modes. Each
// result is computed from the source values before it is assigned, so ADest may alias a source. An
// unknown mode returns ERROR and leaves ADest unchanged.
int CombineRgn(HRGN ADest, HRGN ASource1, HRGN ASource2, int AMode) {
    auto* Dest = Get<TRegionRecord>(ADest);
    auto* A = Get<TRegionRecord>(ASource1);
    if (!Dest || !A)
        return ERROR;
    if (AMode == RGN_COPY) {
        Dest->Region = A->Region;
        return RegionType(Dest->Region);
    }
    auto* B = Get<TRegionRecord>(ASource2);
    if (!B)
        return ERROR;
    switch (AMode) {
    case RGN_AND:
        Dest->Region = A->Region & B->Region;
        break;
    case RGN_OR:
        Dest->Region = A->Region | B->Region;
        break;
    case RGN_XOR:
        Dest->Region = A->Region ^ B->Region;
        break;
    case RGN_DIFF:
        Dest->Region = A->Region - B->Region;
        break;
    default:
        return ERROR;
    }
    return RegionType(Dest->Region);
}

BOOL EqualRgn(HRGN A, HRGN B) {
    auto* RA = Get<TRegionRecord>(A);
    auto* RB = Get<TRegionRecord>(B);
    // Invalid handles never compare equal, not even two invalid handles.
    return RA && RB && RA->Region == RB->Region ? TRUE : FALSE;
}

BOOL PtInRegion(HRGN ARegion, int X, int Y) {
    auto* R = Get<TRegionRecord>(ARegion);
    return R && R->Region.contains(QPoint(X, Y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN ARegion, const RECT* ARect) {
    auto* R = Get<TRegionRecord>(ARegion);
    // Any overlap counts, not containment; the rectangle is normalised first.
    return R && ARect &&
                   R->Region.intersects(NormalRect(ARect->left, ARect->top, ARect->right, ARect->bottom))
               ? TRUE
               : FALSE;
}

int GetRgnBox(HRGN ARegion, RECT* ABox) {
    auto* R = Get<TRegionRecord>(ARegion);
    if (!R || !ABox)
        return ERROR;
    const QRect B = R->Region.boundingRect();
    *ABox = R->Region.isEmpty() ? RECT{} : RECT{B.left(), B.top(), B.right() + 1, B.bottom() + 1};
    return RegionType(R->Region);
}

int OffsetRgn(HRGN ARegion, int DX, int DY) {
    auto* R = Get<TRegionRecord>(ARegion);
    if (!R)
        return ERROR;
    // The region is moved in place, so the handle stays the same.
    R->Region.translate(DX, DY);
    return RegionType(R->Region);
}

BOOL SetRectRgn(HRGN ARegion, int ALeft, int ATop, int ARight, int ABottom) {
    auto* R = Get<TRegionRecord>(ARegion);
    if (!R)
        return FALSE;
    R->Region = QRegion(NormalRect(ALeft, ATop, ARight, ABottom));
    return TRUE;
}

BOOL FillRgn(HDC DC, HRGN ARegion, HBRUSH ABrush) {
    TBrushRecord* Brush = BrushFromHandle(ABrush);
    // Validation is separate from MapRegion, so a DC that BeginDrawing refuses still reports TRUE,
    // with nothing drawn.
    if (!Brush || !GetDC(DC) || !Get<TRegionRecord>(ARegion))
        return FALSE;
    TDrawContext Context;
    QRegion Area;
    if (MapRegion(DC, ARegion, Context, Area))
        FillArea(Context, Area, *Brush);
    return TRUE;
}

BOOL PaintRgn(HDC DC, HRGN ARegion) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !Get<TRegionRecord>(ARegion))
        return FALSE;
    TDrawContext Context;
    QRegion Area;
    // This uses the DC's selected brush. With no brush selected, nothing is painted but the call
    // still succeeds.
    if (Record->State.Brush && MapRegion(DC, ARegion, Context, Area))
        FillArea(Context, Area, *Record->State.Brush);
    return TRUE;
}

BOOL FrameRgn(HDC DC, HRGN ARegion, HBRUSH ABrush, int AWidth, int AHeight) {
    TBrushRecord* Brush = BrushFromHandle(ABrush);
    if (!Brush || !GetDC(DC) || !Get<TRegionRecord>(ARegion) || AWidth < 0 || AHeight < 0)
        return FALSE;
    TDrawContext Context;
    QRegion Area;
    if (MapRegion(DC, ARegion, Context, Area)) {
        // The frame is what erosion by the brush size removes from the region.
        const QRegion Inner = Area & Area.translated(AWidth, 0) & Area.translated(-AWidth, 0) &
                              Area.translated(0, AHeight) & Area.translated(0, -AHeight);
        // For example, a 10x10 square with width 2 and height 1 keeps columns 2..7 and rows 1..8
        // as its inner part, so the frame is 2 pixels at the sides and 1 pixel at the top and
        // bottom. A width of 0 leaves no side bands.
        FillArea(Context, Area - Inner, *Brush);
    }
    return TRUE;
}

BOOL InvertRgn(HDC DC, HRGN ARegion) {
    if (!GetDC(DC) || !Get<TRegionRecord>(ARegion))
        return FALSE;
    TDrawContext Context;
    QRegion Area;
    if (MapRegion(DC, ARegion, Context, Area))
        InvertArea(Context, Area);
    return TRUE;
}

HRGN CreateRgnFromQRegion(const QRegion& ARegion) {
    return MakeRegion(ARegion);
}

bool GetRgnQRegion(HRGN ARegion, QRegion& AResult) {
    auto* R = Get<TRegionRecord>(ARegion);
    if (!R)
        return false;
    // AResult is only written when the handle is a region.
    AResult = R->Region;
    return true;
}

} // namespace gdi
