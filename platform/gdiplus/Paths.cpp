// platform/gdiplus/Paths.cpp: paths kept figure by figure as they were built
#include "platform/gdiplus/Paths.h"

#include "platform/gdiplus/Backend.h"

#include <algorithm>
#include <numbers>

namespace gdip {

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

// The API measures an arc's angles on the ellipse itself (the direction of the point from the
// centre); Qt measures the parameter of the ellipse. They agree on circles and on the axes, and
// the parameter never leaves the quarter its angle lies in, so the turn is kept.
double ParameterOfAngle(double ADegrees, double W, double H) {
    // On a circle the parameter and the angle coincide, so the angle is returned as it is and no
    // trigonometry is done.
    if (W == H)
        return ADegrees;
    const double A = ADegrees * DegToRad;
    // A point at parameter T lies at (W/2·cos T, H/2·sin T) from the centre, so its direction A
    // satisfies tan T = W·tan A / H; atan2 of these two terms gives T in the correct quarter, but
    // only within (-180°, 180°].
    double T = std::atan2(W * std::sin(A), H * std::cos(A));
    // Whole turns are added so that T lies within half a turn of A; for example, A = 450° with W 2
    // and H 1 gives atan2 = 90°, round((450-90)/360) = 1, and so T becomes 450°.
    T += 2 * std::numbers::pi * std::round((A - T) / (2 * std::numbers::pi));
    return T / DegToRad;
}

// An empty list counts as all finite.
bool AllFinite(const std::vector<REAL>& AArgs) {
    return std::all_of(AArgs.begin(), AArgs.end(), [](REAL V) { return std::isfinite(V); });
}

// The points are laid out as X0, Y0, X1, Y1, and so on, the order that the Lines and Polygon
// pieces read back; ACount must not be negative, which the callers ensure.
std::vector<REAL> Flatten(const TGPPointF* APoints, INT ACount) {
    std::vector<REAL> Args;
    Args.reserve(size_t(ACount) * 2);
    for (INT I = 0; I < ACount; ++I) {
        Args.push_back(APoints[I].X);
        Args.push_back(APoints[I].Y);
    }
    return Args;
}

// A piece that is not first in its figure starts with a line from the previous end point, while
// the first piece starts a new subpath.
void StartOrJoin(QPainterPath& APath, QPointF APoint, bool AJoin) {
    if (AJoin)
        APath.lineTo(APoint);
    else
        APath.moveTo(APoint);
}

} // namespace

namespace detail {

void AppendArc(QPainterPath& APath, REAL X, REAL Y, REAL W, REAL H, REAL AStart, REAL ASweep, bool AJoin) {
    // More than a full turn draws the full ellipse once.
    const double Sweep = std::clamp(double(ASweep), -360.0, 360.0);
    // Each end is converted on its own, so the sweep in parameter space can differ from ASweep: W
    // 200, H 100, start 0, sweep 45 gives End ≈ 63.43, and Qt receives start 0 and sweep -63.43.
    const double Start = ParameterOfAngle(AStart, W, H);
    const double End = ParameterOfAngle(double(AStart) + Sweep, W, H);
    const QRectF Rect(X, Y, W, H);
    // Qt's angles run counter-clockwise on screen, ours clockwise.
    if (!AJoin)
        APath.arcMoveTo(Rect, -Start);
    APath.arcTo(Rect, -Start, -(End - Start));
}

// Figures become subpaths in the order they were added, and Join is reset at each figure so that
// only its first piece moves.
QPainterPath BuildPath(const TGPPathData& AData) {
    QPainterPath Path;
    // Every fill mode other than Winding maps to odd-even.
    Path.setFillRule(AData.FillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const TGPPathFigure& Figure : AData.Figures) {
        bool Join = false;
        for (const TGPPathPiece& Piece : Figure.Pieces) {
            const std::vector<REAL>& A = Piece.Args;
            switch (Piece.Kind) {
            case TGPPathPieceKind::Line:
                StartOrJoin(Path, QPointF(A[0], A[1]), Join);
                Path.lineTo(A[2], A[3]);
                break;
            case TGPPathPieceKind::Lines:
                StartOrJoin(Path, QPointF(A[0], A[1]), Join);
                // The loop reads pairs only, so an odd trailing value is ignored.
                for (size_t I = 2; I + 1 < A.size(); I += 2)
                    Path.lineTo(A[I], A[I + 1]);
                break;
            case TGPPathPieceKind::Arc:
                AppendArc(Path, A[0], A[1], A[2], A[3], A[4], A[5], Join);
                break;
            case TGPPathPieceKind::Bezier:
                StartOrJoin(Path, QPointF(A[0], A[1]), Join);
                Path.cubicTo(A[2], A[3], A[4], A[5], A[6], A[7]);
                break;
            case TGPPathPieceKind::Ellipse:
                // Ellipse, Rectangle and Polygon start their own subpath without looking at Join;
                // AddPiece always gives them a figure to themselves, so they are first in it.
                Path.addEllipse(QRectF(A[0], A[1], A[2], A[3]));
                break;
            case TGPPathPieceKind::Rectangle:
                Path.addRect(QRectF(A[0], A[1], A[2], A[3]));
                break;
            case TGPPathPieceKind::Polygon:
                Path.moveTo(A[0], A[1]);
                for (size_t I = 2; I + 1 < A.size(); I += 2)
                    Path.lineTo(A[I], A[I + 1]);
                break;
            }
            Join = true;
        }
        // Closed is set by CloseFigure or by AddPiece for pieces that own their figure; a figure
        // with no pieces adds nothing.
        if (Figure.Closed && !Figure.Pieces.empty())
            Path.closeSubpath();
    }
    return Path;
}

bool IsSingleEllipse(const TGPPathData& AData, TGPRectF* ABounds) {
    // The answer is true only for a path whose one figure holds exactly one Ellipse piece; ABounds
    // is written only in that case and only when it is non-null.
    if (AData.Figures.size() != 1 || AData.Figures[0].Pieces.size() != 1)
        return false;
    const TGPPathPiece& Piece = AData.Figures[0].Pieces[0];
    if (Piece.Kind != TGPPathPieceKind::Ellipse)
        return false;
    if (ABounds)
        *ABounds = {Piece.Args[0], Piece.Args[1], Piece.Args[2], Piece.Args[3]};
    return true;
}

} // namespace detail

TGPGraphicsPath::TGPGraphicsPath(gdip::FillMode AFillMode) {
    detail::EnsureStarted();
    // The constructor turns any mode other than Winding into Alternate, whereas SetFillMode
    // rejects such values.
    FData.FillMode = AFillMode == FillModeWinding ? FillModeWinding : FillModeAlternate;
}

Status TGPGraphicsPath::Fail(Status AStatus) {
    // Only failures are stored, so FLastStatus keeps the latest failure until GetLastStatus reads
    // it.
    if (AStatus != Ok)
        FLastStatus = AStatus;
    return AStatus;
}

Status TGPGraphicsPath::GetLastStatus() {
    const Status Result = FLastStatus;
    FLastStatus = Ok;
    return Result;
}

Status TGPGraphicsPath::StartFigure() {
    // The current figure is left open, without a closing line, and the next added piece creates a
    // new figure.
    FFigureOpen = false;
    return Ok;
}

Status TGPGraphicsPath::CloseFigure() {
    // Nothing happens unless a figure is open, so after StartFigure, or after a piece that owns
    // its figure, the previous figure stays as it was.
    if (FFigureOpen && !FData.Figures.empty())
        FData.Figures.back().Closed = true;
    FFigureOpen = false;
    return Ok;
}

Status TGPGraphicsPath::Reset() {
    FData.Figures.clear();
    // Reset also returns the fill mode to Alternate.
    FData.FillMode = FillModeAlternate;
    FFigureOpen = false;
    return Ok;
}

Status TGPGraphicsPath::SetFillMode(gdip::FillMode AFillMode) {
    if (AFillMode != FillModeAlternate && AFillMode != FillModeWinding)
        return Fail(InvalidParameter);
    FData.FillMode = AFillMode;
    return Ok;
}

Status TGPGraphicsPath::AddPiece(TGPPathPieceKind AKind, std::vector<REAL> AArgs, bool AOwnFigure) {
    // A non-finite argument rejects the whole piece and leaves the path unchanged.
    if (!AllFinite(AArgs))
        return Fail(InvalidParameter);
    if (AOwnFigure) {
        // The piece gets a closed figure of its own, and the open figure ends, so a later piece
        // starts a new figure instead of joining this one.
        FData.Figures.push_back({{TGPPathPiece{AKind, std::move(AArgs)}}, true});
        FFigureOpen = false;
        return Ok;
    }
    if (!FFigureOpen) {
        FData.Figures.emplace_back();
        FFigureOpen = true;
    }
    FData.Figures.back().Pieces.push_back({AKind, std::move(AArgs)});
    return Ok;
}

Status TGPGraphicsPath::AddLine(REAL X1, REAL Y1, REAL X2, REAL Y2) {
    return AddPiece(TGPPathPieceKind::Line, {X1, Y1, X2, Y2}, false);
}

Status TGPGraphicsPath::AddLines(const TGPPointF* APoints, INT ACount) {
    // One point is accepted: that piece only moves to it or joins a line to it.
    if (!APoints || ACount < 1)
        return Fail(InvalidParameter);
    return AddPiece(TGPPathPieceKind::Lines, Flatten(APoints, ACount), false);
}

Status TGPGraphicsPath::AddArc(REAL X, REAL Y, REAL AWidth, REAL AHeight, REAL AStartAngle,
                               REAL ASweepAngle) {
    // Writing the test as !(… > 0) also rejects NaN sizes.
    if (!(AWidth > 0 && AHeight > 0))
        return Fail(InvalidParameter);
    return AddPiece(TGPPathPieceKind::Arc, {X, Y, AWidth, AHeight, AStartAngle, ASweepAngle}, false);
}

Status TGPGraphicsPath::AddBezier(REAL X1, REAL Y1, REAL X2, REAL Y2, REAL X3, REAL Y3, REAL X4, REAL Y4) {
    return AddPiece(TGPPathPieceKind::Bezier, {X1, Y1, X2, Y2, X3, Y3, X4, Y4}, false);
}

Status TGPGraphicsPath::AddEllipse(REAL X, REAL Y, REAL AWidth, REAL AHeight) {
    if (!(AWidth > 0 && AHeight > 0))
        return Fail(InvalidParameter);
    return AddPiece(TGPPathPieceKind::Ellipse, {X, Y, AWidth, AHeight}, true);
}

Status TGPGraphicsPath::AddRectangle(const TGPRectF& ARect) {
    if (!(ARect.Width > 0 && ARect.Height > 0))
        return Fail(InvalidParameter);
    return AddPiece(TGPPathPieceKind::Rectangle, {ARect.X, ARect.Y, ARect.Width, ARect.Height}, true);
}

Status TGPGraphicsPath::AddPolygon(const TGPPointF* APoints, INT ACount) {
    if (!APoints || ACount < 3)
        return Fail(InvalidParameter);
    return AddPiece(TGPPathPieceKind::Polygon, Flatten(APoints, ACount), true);
}

Status TGPGraphicsPath::GetBounds(TGPRectF* ABounds) const {
    // A null ABounds is reported without going through Fail, so GetLastStatus does not see it.
    if (!ABounds)
        return InvalidParameter;
    // The outline is rebuilt from the recorded pieces on every call.
    const QRectF R = detail::BuildPath(FData).boundingRect();
    *ABounds = {REAL(R.x()), REAL(R.y()), REAL(R.width()), REAL(R.height())};
    return Ok;
}

} // namespace gdip
