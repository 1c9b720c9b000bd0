// platform/gdiplus/Brushes.cpp: solid, linear-gradient and path-gradient brushes
#include "platform/gdiplus/Brushes.h"

#include "platform/gdiplus/Backend.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <numbers>

namespace gdip {

namespace {

// Angles are kept in degrees and turned into radians only for cos and sin.
constexpr double DegToRad = std::numbers::pi / 180.0;

// QColor::fromRgba reads the value as 0xAARRGGBB, with alpha in the top byte.
QColor ToQColor(ARGB AColor) {
    return QColor::fromRgba(AColor);
}

// The colours sit where the lines through the rectangle's corners, square to the gradient's
// direction, cross the direction through the centre.
bool LinearEnds(const TGPBrushData& B, QPointF& P1, QPointF& P2) {
    // Given points are the gradient's ends as they stand. Non-finite or coincident points fail,
    // because a zero-length gradient has no direction.
    if (B.FromPoints) {
        P1 = QPointF(B.Point1.X, B.Point1.Y);
        P2 = QPointF(B.Point2.X, B.Point2.Y);
        return detail::Finite({B.Point1.X, B.Point1.Y, B.Point2.X, B.Point2.Y}) && P1 != P2;
    }
    const double W = B.Rect.Width, H = B.Rect.Height;
    // The y axis points down, so a positive angle turns the direction clockwise on screen.
    const double A = double(B.Angle) * DegToRad;
    double UX = std::cos(A), UY = std::sin(A);
    // Example: a 200 x 100 rectangle at 45 degrees gives N = (70.7, 141.4), normalised to (0.447,
    // 0.894). That is square to the diagonal from top-right to bottom-left, so those two corners
    // share the middle colour.
    if (B.AngleScalable) {
        // Stretching the square's picture to the rectangle keeps the colour lines through the
        // corners where they were: the direction becomes (H cos, W sin).
        const double NX = H * UX, NY = W * UY, N = std::hypot(NX, NY);
        // N is zero when H cos and W sin are both zero, for example zero width at 90 degrees. The
        // negated test also catches NaN.
        if (!(N > 0))
            return false;
        UX = NX / N;
        UY = NY / N;
    }
    // L is the rectangle's extent along the direction, the distance between the two corner lines.
    // For 200 x 100 it is 200 at 0 degrees, 100 at 90 degrees, and about 212 at 45 degrees
    // unscaled.
    const double L = std::abs(W * UX) + std::abs(H * UY);
    if (!(L > 0) || !std::isfinite(L))
        return false;
    // The ends lie L/2 either side of the centre. Example: rect (0,0,200,100) at 0 degrees gives C
    // = (100,50), P1 = (0,50) and P2 = (200,50).
    const QPointF C(B.Rect.X + W / 2, B.Rect.Y + H / 2);
    const QPointF Half(UX * L / 2, UY * L / 2);
    P1 = C - Half;
    P2 = C + Half;
    return true;
}

} // namespace

namespace detail {

// Tells whether the brush would put any colour down. A linear gradient needs valid ends, and a
// path gradient needs a single-ellipse path and at least one surround colour; P1 and P2 are
// scratch.
bool BrushPaints(const TGPBrushData& ABrush) {
    QPointF P1, P2;
    switch (ABrush.Type) {
    case BrushTypeSolidColor:
        return true;
    case BrushTypeLinearGradient:
        return LinearEnds(ABrush, P1, P2);
    case BrushTypePathGradient:
        return IsSingleEllipse(ABrush.Path, nullptr) && !ABrush.SurroundColors.empty();
    default:
        return false;
    }
}

// Anything that cannot paint becomes Qt::NoBrush instead of failing, so callers can always use the
// result.
QBrush MakeQBrush(const TGPBrushData& ABrush) {
    switch (ABrush.Type) {
    case BrushTypeSolidColor:
        return QBrush(ToQColor(ABrush.Color));
    case BrushTypeLinearGradient: {
        QPointF P1, P2;
        if (!LinearEnds(ABrush, P1, P2))
            return QBrush(Qt::NoBrush);
        QLinearGradient G(P1, P2);
        G.setColorAt(0, ToQColor(ABrush.Colors[0]));
        G.setColorAt(1, ToQColor(ABrush.Colors[1]));
        G.setSpread(QGradient::PadSpread);
        // Component interpolation blends the unpremultiplied channels, giving the straight blend
        // the header promises.
        G.setInterpolationMode(QGradient::ComponentInterpolation);
        return QBrush(G);
    }
    case BrushTypePathGradient: {
        TGPRectF E;
        if (!IsSingleEllipse(ABrush.Path, &E) || ABrush.SurroundColors.empty())
            return QBrush(Qt::NoBrush);
        // A unit-circle gradient whose brush transform lays it onto the ellipse; the focal point
        // is the centre point, so colours blend along the rays from it to the ellipse.
        const double RX = E.Width / 2.0, RY = E.Height / 2.0;
        const double CX = E.X + RX, CY = E.Y + RY;
        QPointF F((ABrush.CenterPoint.X - CX) / RX, (ABrush.CenterPoint.Y - CY) / RY);
        const double Len = std::hypot(F.x(), F.y());
        // A zero radius divides by zero and gives a non-finite length, so the focal point falls
        // back to the centre. A point on or outside the circle is pulled just inside, e.g. (2,0)
        // becomes (0.999,0).
        if (!std::isfinite(Len))
            F = QPointF(0, 0);
        else if (Len > 0.999)
            F *= 0.999 / Len;
        QRadialGradient G(QPointF(0, 0), 1.0, F);
        G.setColorAt(0, ToQColor(ABrush.Color));
        G.setColorAt(1, ToQColor(ABrush.SurroundColors.front()));
        G.setSpread(QGradient::PadSpread);
        G.setInterpolationMode(QGradient::ComponentInterpolation);
        QBrush Brush(G);
        // This scales x by RX and y by RY, then moves to the centre, mapping the unit circle onto
        // the ellipse.
        Brush.setTransform(QTransform(RX, 0, 0, RY, CX, CY));
        return Brush;
    }
    default:
        return QBrush(Qt::NoBrush);
    }
}

// Gives the ellipse as a clip so nothing is painted outside it, where pad spread would otherwise
// carry the surround colour on. Returns false for any other brush and leaves AClip unchanged.
bool GradientClip(const TGPBrushData& ABrush, QPainterPath& AClip) {
    TGPRectF E;
    if (ABrush.Type != BrushTypePathGradient || !IsSingleEllipse(ABrush.Path, &E))
        return false;
    AClip = QPainterPath();
    AClip.addEllipse(QRectF(E.X, E.Y, E.Width, E.Height));
    return true;
}

} // namespace detail

TGPBrush::~TGPBrush() = default;

// Only failures are stored, so an error stays until GetLastStatus reads it. The status is returned
// so callers can write return Fail(...).
Status TGPBrush::Fail(Status AStatus) {
    if (AStatus != Ok)
        FLastStatus = AStatus;
    return AStatus;
}

// Reading the status clears it.
Status TGPBrush::GetLastStatus() {
    const Status Result = FLastStatus;
    FLastStatus = Ok;
    return Result;
}

TGPSolidBrush::TGPSolidBrush(ARGB AColor) : TGPBrush(BrushTypeSolidColor) {
    FData.Color = AColor;
}

Status TGPSolidBrush::GetColor(ARGB* AColor) const {
    if (!AColor)
        return InvalidParameter;
    *AColor = FData.Color;
    return Ok;
}

Status TGPSolidBrush::SetColor(ARGB AColor) {
    FData.Color = AColor;
    return Ok;
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPPointF& APoint1, const TGPPointF& APoint2,
                                               ARGB AColor1, ARGB AColor2)
    : TGPBrush(BrushTypeLinearGradient) {
    FData.FromPoints = true;
    FData.Point1 = APoint1;
    FData.Point2 = APoint2;
    FData.Colors[0] = AColor1;
    FData.Colors[1] = AColor2;
    // The stored rectangle is the points' bounding box, for GetRectangle. Example: (10,20) and
    // (0,5) give (0,5,10,15).
    FData.Rect = {std::min(APoint1.X, APoint2.X), std::min(APoint1.Y, APoint2.Y),
                  std::abs(APoint2.X - APoint1.X), std::abs(APoint2.Y - APoint1.Y)};
    // A constructor cannot return a status, so the failure goes to the last status and the brush
    // still exists. Drawing calls then refuse it through BrushUsable.
    if (!detail::BrushPaints(FData))
        Fail(InvalidParameter);
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& ARect, ARGB AColor1, ARGB AColor2, REAL AAngle,
                                               BOOL AIsAngleScalable)
    : TGPBrush(BrushTypeLinearGradient) {
    FData.Rect = ARect;
    FData.Colors[0] = AColor1;
    FData.Colors[1] = AColor2;
    FData.Angle = AAngle;
    FData.AngleScalable = AIsAngleScalable != 0;
    if (!detail::ValidBox(ARect.X, ARect.Y, ARect.Width, ARect.Height) || !std::isfinite(AAngle))
        Fail(InvalidParameter);
}

// Vertical maps to 90, the diagonals to 45 and 135 with scaling so they run corner to corner, and
// Horizontal or any other value maps to 0.
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& ARect, ARGB AColor1, ARGB AColor2,
                                               LinearGradientMode AMode)
    : TGPLinearGradientBrush(ARect, AColor1, AColor2,
                             AMode == LinearGradientModeVertical           ? 90.0f
                             : AMode == LinearGradientModeForwardDiagonal  ? 45.0f
                             : AMode == LinearGradientModeBackwardDiagonal ? 135.0f
                                                                           : 0.0f,
                             AMode == LinearGradientModeForwardDiagonal ||
                                 AMode == LinearGradientModeBackwardDiagonal) {}

Status TGPLinearGradientBrush::SetLinearColors(ARGB AColor1, ARGB AColor2) {
    FData.Colors[0] = AColor1;
    FData.Colors[1] = AColor2;
    return Ok;
}

Status TGPLinearGradientBrush::GetLinearColors(ARGB* AColors) const {
    if (!AColors)
        return InvalidParameter;
    AColors[0] = FData.Colors[0];
    AColors[1] = FData.Colors[1];
    return Ok;
}

Status TGPLinearGradientBrush::GetRectangle(TGPRectF* ARect) const {
    if (!ARect)
        return InvalidParameter;
    *ARect = FData.Rect;
    return Ok;
}

TGPPathGradientBrush::TGPPathGradientBrush(const TGPGraphicsPath* APath) : TGPBrush(BrushTypePathGradient) {
    // White defaults are set before the null check, so even a brush that failed has a centre
    // colour and one surround colour.
    FData.Color = 0xFFFFFFFF;
    FData.SurroundColors = {0xFFFFFFFF};
    if (!APath) {
        Fail(InvalidParameter);
        return;
    }
    FData.Path = APath->GetData();
    TGPRectF Bounds;
    APath->GetBounds(&Bounds);
    // The centre point defaults to the middle of the path's bounds.
    FData.CenterPoint = {Bounds.X + Bounds.Width / 2, Bounds.Y + Bounds.Height / 2};
}

Status TGPPathGradientBrush::SetCenterColor(ARGB AColor) {
    FData.Color = AColor;
    return Ok;
}

Status TGPPathGradientBrush::GetCenterColor(ARGB* AColor) const {
    if (!AColor)
        return InvalidParameter;
    *AColor = FData.Color;
    return Ok;
}

Status TGPPathGradientBrush::SetSurroundColors(const ARGB* AColors, INT* ACount) {
    // Every given colour is kept; a count below one is refused.
    if (!AColors || !ACount || *ACount < 1)
        return Fail(InvalidParameter);
    FData.SurroundColors.assign(AColors, AColors + *ACount);
    return Ok;
}

Status TGPPathGradientBrush::GetSurroundColors(ARGB* AColors, INT* ACount) const {
    // The caller's capacity in ACount must hold every stored colour. On success ACount is set to
    // the number copied.
    if (!AColors || !ACount || *ACount < INT(FData.SurroundColors.size()))
        return InvalidParameter;
    std::copy(FData.SurroundColors.begin(), FData.SurroundColors.end(), AColors);
    *ACount = INT(FData.SurroundColors.size());
    return Ok;
}

Status TGPPathGradientBrush::SetCenterPoint(const TGPPointF& APoint) {
    if (!detail::Finite({APoint.X, APoint.Y}))
        return Fail(InvalidParameter);
    FData.CenterPoint = APoint;
    return Ok;
}

Status TGPPathGradientBrush::GetCenterPoint(TGPPointF* APoint) const {
    if (!APoint)
        return InvalidParameter;
    *APoint = FData.CenterPoint;
    return Ok;
}

} // namespace gdip
