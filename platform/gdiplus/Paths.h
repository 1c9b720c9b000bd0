// platform/gdiplus/Paths.h
// Paths keep the pieces they were built from, figure by figure, so the recorder can log them
// as they were added and the painter can build its outline from them.
#pragma once
#include "platform/gdiplus/Types.h"

#include <vector>

namespace gdip {

enum class TGPPathPieceKind {
    Line,      // X1, Y1, X2, Y2
    Lines,     // X0, Y0, X1, Y1, ...
    Arc,       // X, Y, Width, Height, StartAngle, SweepAngle (degrees, clockwise on screen)
    Bezier,    // X1, Y1 .. X4, Y4
    Ellipse,   // X, Y, Width, Height: a closed figure of its own
    Rectangle, // X, Y, Width, Height: a closed figure of its own
    Polygon,   // X0, Y0, X1, Y1, ...: a closed figure of its own
};

struct TGPPathPiece {
    TGPPathPieceKind Kind = TGPPathPieceKind::Line;
    std::vector<REAL> Args;
};

// Within a figure every piece after the first starts with a line from the previous end point.
struct TGPPathFigure {
    std::vector<TGPPathPiece> Pieces;
    bool Closed = false;
};

struct TGPPathData {
    gdip::FillMode FillMode = FillModeAlternate;
    std::vector<TGPPathFigure> Figures;
};

class TGPGraphicsPath {
public:
    explicit TGPGraphicsPath(gdip::FillMode AFillMode = FillModeAlternate);

    // Ends the current figure open; the next piece starts a new one.
    Status StartFigure();
    // Closes the current figure with a line back to its start.
    Status CloseFigure();
    Status Reset();

    Status AddLine(REAL X1, REAL Y1, REAL X2, REAL Y2);
    Status AddLine(const TGPPointF& P1, const TGPPointF& P2) { return AddLine(P1.X, P1.Y, P2.X, P2.Y); }
    Status AddLines(const TGPPointF* APoints, INT ACount);
    // Angles in degrees from the x axis, clockwise on screen, measured on the ellipse itself.
    Status AddArc(REAL X, REAL Y, REAL AWidth, REAL AHeight, REAL AStartAngle, REAL ASweepAngle);
    Status AddArc(const TGPRectF& ARect, REAL AStartAngle, REAL ASweepAngle) {
        return AddArc(ARect.X, ARect.Y, ARect.Width, ARect.Height, AStartAngle, ASweepAngle);
    }
    Status AddBezier(REAL X1, REAL Y1, REAL X2, REAL Y2, REAL X3, REAL Y3, REAL X4, REAL Y4);
    Status AddEllipse(REAL X, REAL Y, REAL AWidth, REAL AHeight);
    Status AddEllipse(const TGPRectF& ARect) {
        return AddEllipse(ARect.X, ARect.Y, ARect.Width, ARect.Height);
    }
    Status AddRectangle(const TGPRectF& ARect);
    Status AddPolygon(const TGPPointF* APoints, INT ACount);

    gdip::FillMode GetFillMode() const { return FData.FillMode; }
    Status SetFillMode(gdip::FillMode AFillMode);
    // The tight bounds of the outline.
    Status GetBounds(TGPRectF* ABounds) const;

    const TGPPathData& GetData() const { return FData; }
    // The last failure, then Ok again.
    Status GetLastStatus();

private:
    Status AddPiece(TGPPathPieceKind AKind, std::vector<REAL> AArgs, bool AOwnFigure);
    Status Fail(Status AStatus);

    TGPPathData FData;
    bool FFigureOpen = false;
    Status FLastStatus = Ok;
};

} // namespace gdip
