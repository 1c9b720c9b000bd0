// platform/gdi/Shapes.cpp: filled and outlined shapes by GDI's pixel rules
#include "platform/gdi/Shapes.h"

#include "platform/gdi/Records.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gdi {

using namespace detail;

namespace {

// This is a pen reduced to what drawing needs. Null defaults to true, so a DC without a usable pen
// draws no outlines.
struct TPen {
    bool Null = true;
    int Kind = PS_SOLID;
    int Width = 1;
    COLORREF Color = 0;
    int Flags = 0; // cap and join bits
};

// With no pen, or a PS_NULL style, the default null TPen is returned. A width of 0 becomes 1. A
// DC-colour pen takes the DC's current pen colour at draw time.
TPen ResolvePen(const TDCRecord& DC) {
    TPen Pen;
    const TPenRecord* R = DC.State.Pen.get();
    if (!R || (R->Style & PS_STYLE_MASK) == PS_NULL)
        return Pen;
    Pen.Null = false;
    Pen.Kind = R->Style & PS_STYLE_MASK;
    Pen.Width = std::max(R->Width, 1);
    Pen.Color = R->UsesDCColor ? DC.State.DCPenColor : R->Color;
    Pen.Flags = R->Style & (PS_ENDCAP_MASK | PS_JOIN_MASK);
    // Wide pens made by CreatePen draw solid, whatever dash style they were given.
    if (Pen.Width > 1 && !R->Extended && Pen.Kind != PS_INSIDEFRAME)
        Pen.Kind = PS_SOLID;
    return Pen;
}

// Only these kinds go through DashPattern; solid and inside-frame pens draw continuously.
bool IsStyled(const TPen& APen) {
    return APen.Kind == PS_DASH || APen.Kind == PS_DOT || APen.Kind == PS_DASHDOT ||
           APen.Kind == PS_DASHDOTDOT || APen.Kind == PS_ALTERNATE;
}

// On/off run lengths of the dash styles, in pixels along the line.
std::vector<int> DashPattern(int AKind) {
    // The single-entry default keeps Phase at 0 in DrawThinPolyline, so every pixel goes to the
    // "on" set.
    switch (AKind) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
        return {1, 1};
    default:
        return {1};
    }
}

// Raster operation of a pen on one pixel (RGB); alpha stays when the destination takes part.
uint32_t ApplyRop2(int ARop, uint32_t APen, uint32_t ADest) {
    uint32_t R;
    // The alpha byte is masked off so that it never takes part in the bitwise operations.
    const uint32_t P = APen & 0xFFFFFF, D = ADest & 0xFFFFFF;
    // Operations that ignore the destination produce an opaque pixel; the others keep the
    // destination's alpha.
    bool KeepAlpha = true;
    switch (ARop) {
    case R2_BLACK:
        R = 0;
        KeepAlpha = false;
        break;
    case R2_NOTMERGEPEN:
        R = ~(P | D);
        break;
    case R2_MASKNOTPEN:
        R = ~P & D;
        break;
    case R2_NOTCOPYPEN:
        R = ~P;
        KeepAlpha = false;
        break;
    case R2_MASKPENNOT:
        R = P & ~D;
        break;
    case R2_NOT:
        R = ~D;
        break;
    case R2_XORPEN:
        R = P ^ D;
        break;
    case R2_NOTMASKPEN:
        R = ~(P & D);
        break;
    case R2_MASKPEN:
        R = P & D;
        break;
    case R2_NOTXORPEN:
        R = ~(P ^ D);
        break;
    case R2_NOP:
        // R2_NOP returns the destination untouched, alpha included.
        return ADest;
    case R2_MERGENOTPEN:
        R = ~P | D;
        break;
    case R2_MERGEPENNOT:
        R = P | ~D;
        break;
    case R2_MERGEPEN:
        R = P | D;
        break;
    case R2_WHITE:
        R = 0xFFFFFF;
        KeepAlpha = false;
        break;
    default:
        // R2_COPYPEN and any unknown mode land here and simply write the pen colour.
        R = P;
        KeepAlpha = false;
        break;
    }
    const uint32_t A = KeepAlpha ? ADest >> 24 : 0xFF;
    // Keep the pixel a valid premultiplied value.
    const uint32_t Rc = std::min((R >> 16) & 0xFF, A), Gc = std::min((R >> 8) & 0xFF, A),
                   Bc = std::min(R & 0xFF, A);
    return (A << 24) | (Rc << 16) | (Gc << 8) | Bc;
}

// Fills pixel rectangles (surface pixels) in one colour through the DC's mix mode.
void PaintSpans(const TDrawContext& AContext, const std::vector<QRect>& ASpans, COLORREF AColor) {
    if (ASpans.empty())
        return;
    const int Rop = AContext.DC->State.ROP2;
    // R2_NOP cannot change any pixel, so the spans are skipped entirely.
    if (Rop == R2_NOP)
        return;
    // Plain copy needs no destination value, so it is drawn through the painter. Every other mode
    // reads each pixel and writes it directly, clipped by Context.Clip. The loops use <= because
    // QRect's right and bottom are inclusive.
    if (Rop == R2_COPYPEN) {
        QPainter& P = PreparePainter(AContext);
        const QColor Color = ToQColor(AColor);
        for (const QRect& R : ASpans)
            P.fillRect(R, Color);
        return;
    }
    TSurface& S = *AContext.Surface;
    const uint32_t Pen = ToPixel(AColor);
    for (const QRect& Span : ASpans) {
        for (const QRect& R : QRegion(Span) & AContext.Clip) {
            for (int Y = R.top(); Y <= R.bottom(); ++Y) {
                uint32_t* Row = PixelRow(S, Y);
                for (int X = R.left(); X <= R.right(); ++X)
                    Row[X] = ApplyRop2(Rop, Pen, Row[X]);
            }
        }
    }
}

// Collects plotted pixels into as few rectangles as their order allows.
class TSpanBuilder {
public:
    // Only the last rectangle is considered. A pixel extends it when that rectangle is one row
    // high and the pixel is next to either end, or one column wide and the pixel is above or below
    // it. For example, (3,5), (4,5), (5,5) become one 3x1 rectangle. A 1x1 rectangle matches both
    // tests and grows along whichever axis comes first. A diagonal step starts a new rectangle.
    void Add(int X, int Y) {
        if (!FSpans.empty()) {
            QRect& L = FSpans.back();
            if (L.height() == 1 && Y == L.top() && (X == L.right() + 1 || X == L.left() - 1)) {
                L = L.united(QRect(X, Y, 1, 1));
                return;
            }
            if (L.width() == 1 && X == L.left() && (Y == L.bottom() + 1 || Y == L.top() - 1)) {
                L = L.united(QRect(X, Y, 1, 1));
                return;
            }
        }
        FSpans.emplace_back(X, Y, 1, 1);
    }
    const std::vector<QRect>& Spans() const { return FSpans; }

private:
    std::vector<QRect> FSpans;
};

// Steps from (X0, Y0) towards (X1, Y1), plotting every pixel but the last.
template <class TPlot> void WalkLine(int X0, int Y0, int X1, int Y1, TPlot&& APlot) {
    // This is Bresenham stepping with an integer error term; both axes may step in one pass, which
    // gives a diagonal move. For example, (0,0) to (3,1) plots (0,0), (1,0) and (2,1) and stops at
    // (3,1). A zero-length segment plots nothing.
    const int DX = std::abs(X1 - X0), DY = std::abs(Y1 - Y0);
    const int SX = X0 < X1 ? 1 : -1, SY = Y0 < Y1 ? 1 : -1;
    int Err = DX - DY;
    int X = X0, Y = Y0;
    while (X != X1 || Y != Y1) {
        APlot(X, Y);
        const int E2 = 2 * Err;
        if (E2 > -DY) {
            Err -= DY;
            X += SX;
        }
        if (E2 < DX) {
            Err += DX;
            Y += SY;
        }
    }
}

// Thin (1-pixel) or dashed lines through APoints (surface pixels), each segment without its last
// pixel; the dash pattern runs on from one segment to the next.
void DrawThinPolyline(const TDrawContext& AContext, const TPen& APen, const std::vector<QPoint>& APoints) {
    // An even Phase means an "on" run and an odd Phase an "off" run, and Left counts the pixels
    // left in the current run. For PS_DOT that is 3 on, then 3 off. Phase and Left live outside
    // the lambda, so the pattern carries over segment joints. The final point of the polyline is
    // never plotted.
    TSpanBuilder On, Off;
    const std::vector<int> Pattern = DashPattern(IsStyled(APen) ? APen.Kind : PS_SOLID);
    size_t Phase = 0;
    int Left = Pattern[0];
    for (size_t I = 1; I < APoints.size(); ++I) {
        WalkLine(APoints[I - 1].x(), APoints[I - 1].y(), APoints[I].x(), APoints[I].y(), [&](int X, int Y) {
            (Phase % 2 == 0 ? On : Off).Add(X, Y);
            if (--Left == 0) {
                Phase = (Phase + 1) % Pattern.size();
                Left = Pattern[Phase];
            }
        });
    }
    // The background runs are painted only in OPAQUE mode, and before the pen runs, so a pixel
    // that a self-crossing line puts in both sets ends up in the pen colour.
    if (AContext.DC->State.BkMode == OPAQUE)
        PaintSpans(AContext, Off.Spans(), AContext.DC->State.BkColor);
    PaintSpans(AContext, On.Spans(), APen.Color);
}

// Cap and join bits other than square/flat and bevel/miter fall back to round.
QPen ToQPen(const TPen& APen) {
    QPen Pen(ToQColor(APen.Color), APen.Width);
    switch (APen.Flags & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE:
        Pen.setCapStyle(Qt::SquareCap);
        break;
    case PS_ENDCAP_FLAT:
        Pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        Pen.setCapStyle(Qt::RoundCap);
    }
    switch (APen.Flags & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL:
        Pen.setJoinStyle(Qt::BevelJoin);
        break;
    case PS_JOIN_MITER:
        Pen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        Pen.setJoinStyle(Qt::RoundJoin);
    }
    return Pen;
}

// Any polyline in the DC's pen: thin ones pixel-exact, wide ones through pixel centres.
void DrawPolyline(const TDrawContext& AContext, const TPen& APen, const std::vector<QPoint>& APoints) {
    if (APen.Null || APoints.size() < 2)
        return;
    // A width of 1 covers the styled pens too. Wider pens go through QPainter, and because ToQPen
    // does not pass the dash kind on, those lines are drawn continuously.
    if (APen.Width == 1) {
        DrawThinPolyline(AContext, APen, APoints);
        return;
    }
    QPainter& P = PreparePainter(AContext);
    P.setPen(ToQPen(APen));
    QPolygonF Centres;
    for (const QPoint& Pt : APoints)
        Centres << QPointF(Pt) + QPointF(0.5, 0.5);
    P.drawPolyline(Centres);
}

// Zero width or height returns false, and callers then skip drawing but still report success.
bool Normalize(int& ALeft, int& ATop, int& ARight, int& ABottom) {
    if (ALeft > ARight)
        std::swap(ALeft, ARight);
    if (ATop > ABottom)
        std::swap(ATop, ABottom);
    return ARight > ALeft && ABottom > ATop;
}

// Region of a rectangular frame of the given thickness inside R.
QRegion FrameRegion(const QRect& R, int AThickX, int AThickY) {
    // For example, a 10x6 rectangle with thickness 1 removes an inner 8x4 rectangle. When the
    // thickness reaches half the size, the inset rectangle is invalid, and the whole of R is
    // returned.
    return QRegion(R) - QRegion(R.adjusted(AThickX, AThickY, -AThickX, -AThickY));
}

} // namespace

// This returns 0 only for bad arguments; it returns 1 even when BeginDrawing refuses and nothing
// is drawn.
int FillRect(HDC DC, const RECT* ARect, HBRUSH ABrush) {
    TBrushRecord* Brush = BrushFromHandle(ABrush);
    if (!ARect || !Brush || !GetDC(DC))
        return 0;
    TDrawContext Context;
    if (BeginDrawing(DC, Context))
        FillArea(Context, QRegion(Context.Map(*ARect)), *Brush);
    return 1;
}

int FrameRect(HDC DC, const RECT* ARect, HBRUSH ABrush) {
    TBrushRecord* Brush = BrushFromHandle(ABrush);
    if (!ARect || !Brush || !GetDC(DC))
        return 0;
    TDrawContext Context;
    if (BeginDrawing(DC, Context))
        FillArea(Context, FrameRegion(Context.Map(*ARect), 1, 1), *Brush);
    return 1;
}

namespace {

// Only pixels inside both AArea and the clip are visited. The operation gets a reference to the
// pixel together with its surface coordinates.
template <class TOp> void ForEachPixel(const TDrawContext& AContext, const QRegion& AArea, TOp&& AOp) {
    TSurface& S = *AContext.Surface;
    for (const QRect& R : AArea& AContext.Clip) {
        for (int Y = R.top(); Y <= R.bottom(); ++Y) {
            uint32_t* Row = PixelRow(S, Y);
            for (int X = R.left(); X <= R.right(); ++X)
                AOp(Row[X], X, Y);
        }
    }
}

// Inverts colour within the pixel's own alpha, so premultiplied pixels stay valid.
uint32_t Invert(uint32_t P) {
    const uint32_t A = P >> 24;
    // A valid premultiplied channel never exceeds A, so the subtraction cannot wrap. For example,
    // A 0xFF with red 0x30 gives 0xCF, and a fully transparent pixel stays zero.
    return (A << 24) | ((A - ((P >> 16) & 0xFF)) << 16) | ((A - ((P >> 8) & 0xFF)) << 8) | (A - (P & 0xFF));
}

} // namespace

namespace detail {

// Y must be a row of the surface, so callers clip first. The size_t arithmetic keeps large offsets
// from overflowing int.
uint32_t* PixelRow(TSurface& ASurface, int Y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(ASurface.Bits()) +
                                       size_t(Y) * size_t(ASurface.Stride()));
}

void InvertArea(const TDrawContext& AContext, const QRegion& AArea) {
    // Inversion ignores the DC's mix mode and brush.
    ForEachPixel(AContext, AArea, [](uint32_t& P, int, int) { P = Invert(P); });
}

} // namespace detail

BOOL InvertRect(HDC DC, const RECT* ARect) {
    if (!ARect || !GetDC(DC))
        return FALSE;
    TDrawContext Context;
    if (BeginDrawing(DC, Context))
        InvertArea(Context, QRegion(Context.Map(*ARect)));
    return TRUE;
}

BOOL DrawFocusRect(HDC DC, const RECT* ARect) {
    if (!ARect || !GetDC(DC))
        return FALSE;
    TDrawContext Context;
    if (BeginDrawing(DC, Context)) {
        const QRect R = Context.Map(*ARect);
        ForEachPixel(Context, FrameRegion(R, 1, 1), [&](uint32_t& P, int X, int Y) {
            // The parity is counted from the rectangle's corner, so alternate frame pixels are
            // inverted. Invert undoes itself because A - (A - c) = c, so drawing the same focus
            // rectangle twice restores the pixels.
            if (((X - R.left()) + (Y - R.top())) % 2 == 0)
                P = Invert(P);
        });
    }
    return TRUE;
}

BOOL Rectangle(HDC DC, int ALeft, int ATop, int ARight, int ABottom) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return FALSE;
    TDrawContext Context;
    // An empty rectangle, or a DC that cannot be drawn on, still reports success.
    if (!Normalize(ALeft, ATop, ARight, ABottom) || !BeginDrawing(DC, Context))
        return TRUE;
    const TPen Pen = ResolvePen(*Record);
    const QRect Outer = Context.Map(RECT{ALeft, ATop, ARight, ABottom});
    if (Pen.Null) {
        if (Record->State.Brush)
            FillArea(Context, QRegion(Outer.adjusted(0, 0, -1, -1)), *Record->State.Brush);
        return TRUE;
    }
    // The pen straddles the outline through the outer pixels; an inside-frame pen stays within.
    const int Spill = Pen.Kind == PS_INSIDEFRAME ? 0 : (Pen.Width - 1) / 2;
    // For example, with a 10-pixel outline and width 3, Spill is 1, PenBox spans -1..10 and Inner
    // spans 2..7. When the pen covers everything, Inner is invalid and no fill happens.
    const QRect PenBox = Outer.adjusted(-Spill, -Spill, Spill, Spill);
    const QRect Inner = PenBox.adjusted(Pen.Width, Pen.Width, -Pen.Width, -Pen.Width);
    if (Record->State.Brush && Inner.isValid())
        FillArea(Context, QRegion(Inner), *Record->State.Brush);
    // Styled pens and non-copy mix modes are drawn as a thin closed path through Outer's corners.
    // Each segment omits its last pixel, so every corner is painted exactly once, which matters
    // for XOR.
    if (IsStyled(Pen) || Record->State.ROP2 != R2_COPYPEN) {
        const QPoint A = Outer.topLeft(), B = Outer.bottomRight();
        DrawThinPolyline(Context, Pen, {A, QPoint(B.x(), A.y()), B, QPoint(A.x(), B.y()), A});
    } else {
        std::vector<QRect> Spans;
        // Otherwise the band of PenBox, as thick as the pen, is painted as spans.
        for (const QRect& R : FrameRegion(PenBox, Pen.Width, Pen.Width))
            Spans.push_back(R);
        PaintSpans(Context, Spans, Pen.Color);
    }
    return TRUE;
}

namespace {

// This is shared by Ellipse and RoundRect. ADraw receives the adjusted box and the two extra
// integers.
BOOL DrawQtShape(HDC DC, int ALeft, int ATop, int ARight, int ABottom,
                 void (*ADraw)(QPainter&, const QRectF&, int, int), int AExtra1, int AExtra2) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return FALSE;
    TDrawContext Context;
    if (!Normalize(ALeft, ATop, ARight, ABottom) || !BeginDrawing(DC, Context))
        return TRUE;
    const TPen Pen = ResolvePen(*Record);
    QBrush Brush;
    const bool Filled = Record->State.Brush && ResolveBrush(*Record, *Record->State.Brush, Brush);
    QPainter& P = PreparePainter(Context);
    // The painter is translated so the box can stay in logical coordinates; the brush origin
    // subtracts Context.Origin to cancel that translation.
    P.translate(Context.Origin);
    if (Filled) {
        P.setBrush(Brush);
        const POINT& Org = Record->State.BrushOrg;
        P.setBrushOrigin(QPoint(Org.x, Org.y) + Record->Offset - Context.Origin);
    }
    // In Qt's aliased geometry a shape of size (w - 1, h - 1) at (l, t) outlines pixels l..r-1.
    QRectF Box(ALeft, ATop, ARight - ALeft - 1, ABottom - ATop - 1);
    if (Pen.Null) {
        P.setPen(Qt::NoPen);
    } else {
        QPen QtPen = ToQPen(Pen);
        if (Pen.Width == 1)
            QtPen.setWidth(0); // cosmetic: exactly one pixel
        else if (Pen.Kind == PS_INSIDEFRAME)
            Box.adjust(Pen.Width / 2.0 - 0.5, Pen.Width / 2.0 - 0.5, -(Pen.Width / 2.0 - 0.5),
                       -(Pen.Width / 2.0 - 0.5));
        if (Pen.Width > 1)
            Box.translate(0.5, 0.5);
        P.setPen(QtPen);
    }
    ADraw(P, Box, AExtra1, AExtra2);
    return TRUE;
}

} // namespace

BOOL Ellipse(HDC DC, int ALeft, int ATop, int ARight, int ABottom) {
    return DrawQtShape(
        DC, ALeft, ATop, ARight, ABottom, [](QPainter& P, const QRectF& R, int, int) { P.drawEllipse(R); }, 0,
        0);
}

BOOL RoundRect(HDC DC, int ALeft, int ATop, int ARight, int ABottom, int AEllipseWidth, int AEllipseHeight) {
    return DrawQtShape(
        DC, ALeft, ATop, ARight, ABottom,
        [](QPainter& P, const QRectF& R, int W, int H) {
            // The ellipse sizes are diameters, so they are halved, then clamped to half the box.
            P.drawRoundedRect(R, std::min(W / 2.0, R.width() / 2), std::min(H / 2.0, R.height() / 2),
                              Qt::AbsoluteSize);
        },
        std::abs(AEllipseWidth), std::abs(AEllipseHeight));
}

// The fill uses the DC's fill mode. The outline is then closed by repeating the first point. The
// brush origin is not reduced by Context.Origin here, because the painter is not translated and
// the points are already mapped.
BOOL Polygon(HDC DC, const POINT* APoints, int ACount) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !APoints || ACount < 2)
        return FALSE;
    TDrawContext Context;
    if (!BeginDrawing(DC, Context))
        return TRUE;
    std::vector<QPoint> Points;
    QPolygon Shape;
    for (int I = 0; I < ACount; ++I) {
        Points.push_back(Context.Map(APoints[I].x, APoints[I].y));
        Shape << Points.back();
    }
    QBrush Brush;
    if (Record->State.Brush && ResolveBrush(*Record, *Record->State.Brush, Brush)) {
        QPainter& P = PreparePainter(Context);
        P.setBrush(Brush);
        const POINT& Org = Record->State.BrushOrg;
        P.setBrushOrigin(QPoint(Org.x, Org.y) + Record->Offset);
        P.drawPolygon(Shape, Record->State.PolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    }
    Points.push_back(Points.front());
    DrawPolyline(Context, ResolvePen(*Record), Points);
    return TRUE;
}

// This stores the position in logical coordinates, unmapped, and draws nothing.
BOOL MoveToEx(HDC DC, int X, int Y, POINT* AOld) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return FALSE;
    if (AOld)
        *AOld = Record->State.Position;
    Record->State.Position = POINT{X, Y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC DC, POINT* APosition) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !APosition)
        return FALSE;
    *APosition = Record->State.Position;
    return TRUE;
}

BOOL LineTo(HDC DC, int X, int Y) {
    const POINT To{X, Y};
    // Going through PolylineTo means the current position moves to (X, Y).
    return PolylineTo(DC, &To, 1);
}

// This leaves the current position unchanged.
BOOL Polyline(HDC DC, const POINT* APoints, int ACount) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !APoints || ACount < 2)
        return FALSE;
    TDrawContext Context;
    if (!BeginDrawing(DC, Context))
        return TRUE;
    std::vector<QPoint> Points;
    for (int I = 0; I < ACount; ++I)
        Points.push_back(Context.Map(APoints[I].x, APoints[I].y));
    DrawPolyline(Context, ResolvePen(*Record), Points);
    return TRUE;
}

BOOL PolylineTo(HDC DC, const POINT* APoints, DWORD ACount) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !APoints || ACount == 0)
        return FALSE;
    const POINT From = Record->State.Position;
    // The position is updated before BeginDrawing, so it moves even when nothing can be drawn.
    Record->State.Position = APoints[ACount - 1];
    TDrawContext Context;
    if (!BeginDrawing(DC, Context))
        return TRUE;
    std::vector<QPoint> Points{Context.Map(From.x, From.y)};
    for (DWORD I = 0; I < ACount; ++I)
        Points.push_back(Context.Map(APoints[I].x, APoints[I].y));
    DrawPolyline(Context, ResolvePen(*Record), Points);
    return TRUE;
}

COLORREF SetPixel(HDC DC, int X, int Y, COLORREF AColor) {
    TDrawContext Context;
    if (!BeginDrawing(DC, Context))
        return CLR_INVALID;
    const QPoint P = Context.Map(X, Y);
    // The clip test is what keeps the direct PixelRow write inside the surface. The mix mode is
    // not applied.
    if (!Context.Clip.contains(P))
        return CLR_INVALID;
    // Pixels often come between other painting: keep an active painter rather than end it.
    if (Context.Surface->PainterActive()) {
        QPainter& Painter = PreparePainter(Context);
        Painter.fillRect(QRect(P, QSize(1, 1)), ToQColor(AColor));
    } else {
        PixelRow(*Context.Surface, P.y())[P.x()] = ToPixel(AColor);
    }
    // The high byte is cleared from the returned colour.
    return AColor & 0xFFFFFF;
}

BOOL SetPixelV(HDC DC, int X, int Y, COLORREF AColor) {
    return SetPixel(DC, X, Y, AColor) != CLR_INVALID;
}

COLORREF GetPixel(HDC DC, int X, int Y) {
    TDrawContext Context;
    if (!BeginDrawing(DC, Context))
        return CLR_INVALID;
    const QPoint P = Context.Map(X, Y);
    if (!Context.Clip.contains(P))
        return CLR_INVALID;
    return FromPixel(PixelRow(*Context.Surface, P.y())[P.x()]);
}

BOOL GradientFill(HDC DC, const TRIVERTEX* AVertices, DWORD AVertexCount, const void* AMesh, DWORD AMeshCount,
                  DWORD AMode) {
    // Every mesh index is checked before any drawing, so one bad rectangle draws nothing at all.
    // Only the two rectangle modes are accepted.
    if (!GetDC(DC) || !AVertices || !AMesh ||
        (AMode != GRADIENT_FILL_RECT_H && AMode != GRADIENT_FILL_RECT_V))
        return FALSE;
    const auto* Rects = static_cast<const GRADIENT_RECT*>(AMesh);
    for (DWORD I = 0; I < AMeshCount; ++I)
        if (Rects[I].UpperLeft >= AVertexCount || Rects[I].LowerRight >= AVertexCount)
            return FALSE;
    TDrawContext Context;
    if (!BeginDrawing(DC, Context))
        return TRUE;
    const bool Horizontal = AMode == GRADIENT_FILL_RECT_H;
    for (DWORD I = 0; I < AMeshCount; ++I) {
        TRIVERTEX A = AVertices[Rects[I].UpperLeft], B = AVertices[Rects[I].LowerRight];
        // After the swap, A is the start of the gradient along its axis.
        if ((Horizontal && A.x > B.x) || (!Horizontal && A.y > B.y))
            std::swap(A, B);
        const QRect Area =
            Context.Map(RECT{std::min(A.x, B.x), std::min(A.y, B.y), std::max(A.x, B.x), std::max(A.y, B.y)});
        if (Area.isEmpty())
            continue;
        const int Start = Horizontal ? Area.left() : Area.top();
        const int Span = Horizontal ? Area.width() : Area.height();
        auto Channel = [&](uint16_t From, uint16_t To, int Pos) {
            // The 16-bit channels are interpolated and the high byte is kept. For example, 0x0000
            // to 0xFF00 over a Span of 10 at offset 5 gives 0x7F80, which stores 0x7F. The last
            // pixel sits at offset Span - 1, so it never quite reaches To.
            const int64_t V = From + (int64_t(To) - From) * (Pos - Start) / Span;
            return uint32_t(V >> 8) & 0xFF;
        };
        ForEachPixel(Context, QRegion(Area), [&](uint32_t& P, int X, int Y) {
            const int Pos = Horizontal ? X : Y;
            // Gradient pixels are written opaque and ignore the mix mode.
            P = 0xFF000000u | (Channel(A.Red, B.Red, Pos) << 16) | (Channel(A.Green, B.Green, Pos) << 8) |
                Channel(A.Blue, B.Blue, Pos);
        });
    }
    return TRUE;
}

} // namespace gdi
