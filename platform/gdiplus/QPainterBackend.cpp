// platform/gdiplus/QPainterBackend.cpp
// Draws requests with QPainter: on a DC it borrows the surface's one painter (shared with gdi),
// on a bitmap it paints with a painter of its own for the length of the call. Every call sets
// the painter state it relies on, since gdi may have used the painter in between; only the clip,
// costly to rasterise, is kept when the surface's painter generation shows nobody else did.
#include "platform/gdi/Surface.h"
#include "platform/gdiplus/Backend.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace gdip::detail {

namespace {

bool Smooth(SmoothingMode AMode) {
    return AMode == SmoothingModeHighQuality || AMode == SmoothingModeAntiAlias ||
           AMode == SmoothingModeAntiAlias8x8;
}

// Default, HighSpeed and None put pixel centres on integer coordinates; Qt's anti-aliased
// rasteriser puts pixel edges there, so shapes move by half a pixel. Without smoothing Qt samples
// each pixel at its integer corner, which lands the other half pixel away. Text and images keep
// pixel edges on integers.
qreal ShapeShift(const TGraphicsState& AState) {
    const bool Half =
        AState.PixelOffsetMode == PixelOffsetModeHalf || AState.PixelOffsetMode == PixelOffsetModeHighQuality;
    return (Half ? 0.0 : 0.5) - (Smooth(AState.SmoothingMode) ? 0.0 : 0.5);
}

// Exact comparisons: a clip kept on the painter must be the very clip a fresh set would give.
bool SameTransform(const QTransform& A, const QTransform& B) {
    return A.m11() == B.m11() && A.m12() == B.m12() && A.m13() == B.m13() && A.m21() == B.m21() &&
           A.m22() == B.m22() && A.m23() == B.m23() && A.m31() == B.m31() && A.m32() == B.m32() &&
           A.m33() == B.m33();
}

bool SamePath(const QPainterPath& A, const QPainterPath& B) {
    if (A.elementCount() != B.elementCount() || A.fillRule() != B.fillRule())
        return false;
    for (int I = 0, N = A.elementCount(); I < N; ++I) {
        const QPainterPath::Element EA = A.elementAt(I);
        const QPainterPath::Element EB = B.elementAt(I);
        if (EA.type != EB.type || EA.x != EB.x || EA.y != EB.y)
            return false;
    }
    return true;
}

bool SameClip(const TPainterClip& A, const TPainterClip& B) {
    if (A.Smooth != B.Smooth || A.WholeSurface != B.WholeSurface || A.HasClip != B.HasClip ||
        A.Steps.size() != B.Steps.size())
        return false;
    if (!A.WholeSurface && A.Base != B.Base)
        return false;
    if (A.HasClip && (!SameTransform(A.Device, B.Device) || !SamePath(A.Clip, B.Clip)))
        return false;
    for (size_t I = 0; I < A.Steps.size(); ++I)
        if (!SameTransform(A.Steps[I].Transform, B.Steps[I].Transform) ||
            !SamePath(A.Steps[I].Shape, B.Steps[I].Shape))
            return false;
    return true;
}

class TPaintScope {
public:
    explicit TPaintScope(TGraphicsState& AState) : FState(AState) {
        if (AState.DC) {
            gdi::TSurface* Surface = gdi::GetDCSurface(AState.DC);
            if (!Surface || Surface->Width() <= 0 || Surface->Height() <= 0)
                return;
            FWant.Base = gdi::GetDCClipRegion(AState.DC);
            if (FWant.Base.isEmpty())
                return;
            FWant.WholeSurface =
                FWant.Base.rectCount() == 1 &&
                FWant.Base.boundingRect() == QRect(0, 0, Surface->Width(), Surface->Height());
            const win::POINT Origin = gdi::GetDCOrigin(AState.DC);
            FDevice = QTransform::fromTranslate(Origin.x, Origin.y);
            FSize = QSize(Surface->Width(), Surface->Height());
            // The painter still holds the clip this graphics left only if nobody borrowed it since.
            TPainterClip& Kept = AState.PainterClip;
            const bool Untouched = Kept.Surface == Surface && Kept.Generation == Surface->PainterGeneration();
            FPainter = &Surface->Painter();
            if (Untouched && FPainter->isActive()) {
                Kept.Generation = Surface->PainterGeneration();
                FKept = &Kept;
            } else {
                Kept.Surface = nullptr;
            }
            FSurface = Surface;
        } else if (AState.Image) {
            TGPImage::TImpl& Impl = AState.Image->Impl();
            if (Impl.Image.isNull() || Impl.Locked || !FOwn.emplace().begin(&Impl.Image))
                return;
            FWant.WholeSurface = true;
            if (Impl.Flipped)
                FDevice = QTransform(1, 0, 0, -1, 0, Impl.Image.height());
            FSize = Impl.Image.size();
            FPainter = &*FOwn;
        }
        if (FPainter && !FPainter->isActive())
            FPainter = nullptr;
    }
    ~TPaintScope() {
        if (FOwn && FOwn->isActive())
            FOwn->end();
    }

    QPainter* Painter() const { return FPainter; }
    QSize Size() const { return FSize; }
    // In device pixels: nothing outside it can be drawn, whatever clip paths narrow it further.
    QRegion ClipRegion() const {
        return FWant.WholeSurface ? QRegion(QRect(QPoint(0, 0), FSize)) : FWant.Base;
    }

    // Transform, hints and composition for one call; AShift moves the world in device pixels after
    // the world transform, as the pixel-offset mode does. The clip follows in ApplyClip, once
    // every narrowing of it is known.
    void Prepare(qreal AShift) {
        QPainter& P = *FPainter;
        P.setOpacity(1.0);
        P.setBackgroundMode(Qt::TransparentMode);
        P.setBrushOrigin(0, 0);
        P.setCompositionMode(FState.CompositingMode == CompositingModeSourceCopy
                                 ? QPainter::CompositionMode_Source
                                 : QPainter::CompositionMode_SourceOver);
        // A clip path is rasterised smoothed or not by the hint in force when it is set.
        FWant.Smooth = Smooth(FState.SmoothingMode);
        P.setRenderHint(QPainter::Antialiasing, FWant.Smooth);
        P.setRenderHint(QPainter::SmoothPixmapTransform,
                        FState.InterpolationMode != InterpolationModeNearestNeighbor);
        P.setRenderHint(QPainter::TextAntialiasing,
                        FState.TextRenderingHint != TextRenderingHintSingleBitPerPixel &&
                            FState.TextRenderingHint != TextRenderingHintSingleBitPerPixelGridFit);
        FWant.HasClip = FState.HasClip;
        if (FState.HasClip) {
            FWant.Clip = FState.Clip;
            FWant.Device = FDevice;
        }
        P.setTransform(FState.World * QTransform::fromTranslate(AShift, AShift) * FDevice);
    }

    // Narrows the clip to a shape in the current world coordinates.
    void IntersectClip(const QPainterPath& AShape) { FWant.Steps.push_back({AShape, FPainter->transform()}); }

    // The graphics' clip path for this call, with what maps it to device pixels; null when none.
    const QPainterPath* ClipPath() const { return FWant.HasClip ? &FWant.Clip : nullptr; }
    const QTransform& ClipPathToDevice() const { return FWant.Device; }
    // Leaves the graphics' clip path out of this call, for a drawing it cannot change.
    void SkipClipPath() { FWant.HasClip = false; }

    // Sets the clip gathered since Prepare, unless the painter already holds exactly that clip
    // from this graphics' previous call. Leaves the transform as it found it.
    void ApplyClip() {
        if (FKept && SameClip(*FKept, FWant))
            return;
        QPainter& P = *FPainter;
        const QTransform World = P.transform();
        P.setTransform(QTransform());
        if (FWant.WholeSurface)
            P.setClipping(false);
        else
            P.setClipRegion(FWant.Base);
        if (FWant.HasClip) {
            P.setTransform(FWant.Device);
            P.setClipPath(FWant.Clip, P.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        for (const TPainterClip::TStep& Step : FWant.Steps) {
            P.setTransform(Step.Transform);
            P.setClipPath(Step.Shape, P.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        P.setTransform(World);
        if (FSurface) {
            TPainterClip& Kept = FState.PainterClip;
            Kept = std::move(FWant);
            Kept.Surface = FSurface;
            Kept.Generation = FSurface->PainterGeneration();
            FKept = nullptr; // FWant is spent
        }
    }

private:
    TGraphicsState& FState;
    QPainter* FPainter = nullptr;
    std::optional<QPainter> FOwn; // only for a bitmap: making a painter allocates
    gdi::TSurface* FSurface = nullptr;
    TPainterClip* FKept = nullptr;
    TPainterClip FWant;
    QTransform FDevice;
    QSize FSize;
};

void Fill(TGraphicsState& AState, const TRequest& ARequest) {
    const TGPBrushData& Brush = ARequest.Brush->GetData();
    if (!BrushPaints(Brush) || !ARequest.Shape)
        return;
    TPaintScope Scope(AState);
    if (!Scope.Painter())
        return;
    Scope.Prepare(ShapeShift(AState));
    QPainterPath GradientArea;
    // Filling the brush's own ellipse stays inside it: a second clip path would only cost time.
    if (GradientClip(Brush, GradientArea) && GradientArea != *ARequest.Shape)
        Scope.IntersectClip(GradientArea);
    Scope.ApplyClip();
    QPainter& P = *Scope.Painter();
    P.setPen(Qt::NoPen);
    P.setBrush(MakeQBrush(Brush));
    P.drawPath(*ARequest.Shape);
}

// Whether an ellipse's outline misses every rectangle of AClip (device pixels) because each lies in
// the ring's hole, as when only the middle of a framed dial is drawn again: building the outline of
// a thick or smooth ring costs far more than rasterising it, and clipping saves only the latter.
// A rectangle maps to a convex figure in world space, so its corners decide.
bool ClipInsideEllipseHole(const TRequest& ARequest, const TGPPenData& APen, const QTransform& AToDevice,
                           const QRegion& AClip) {
    if (ARequest.Op != TGPOp::DrawEllipse || ARequest.Args.size() != 4 || AClip.isEmpty() ||
        AToDevice.type() > QTransform::TxShear)
        return false;
    const qreal M11 = AToDevice.m11(), M12 = AToDevice.m12(), M21 = AToDevice.m21(), M22 = AToDevice.m22();
    const qreal Sum = M11 * M11 + M12 * M12 + M21 * M21 + M22 * M22, Det = M11 * M22 - M12 * M21;
    const qreal SmallestScale =
        std::sqrt(std::max<qreal>(0, (Sum - std::sqrt(std::max<qreal>(0, Sum * Sum - 4 * Det * Det))) / 2));
    if (!(SmallestScale > 1e-6))
        return false;
    // Strokes are centred on the outline and smoothing reaches a pixel past their edge; half a pixel
    // more covers the flattening of the curve.
    const qreal Reach = (APen.Width > 0 ? APen.Width : 1) / 2 + qreal(1.5) / SmallestScale;
    const qreal A = std::abs(ARequest.Args[2]) / 2, B = std::abs(ARequest.Args[3]) / 2;
    // A point at f < 1 in the ellipse's unit coordinates lies at least (1 - f) * min(A, B) from the
    // outline, since mapping the ellipse onto the unit circle shrinks no distance by more than that.
    const qreal Limit = 1 - Reach / std::min(A, B);
    if (!(Limit > 0))
        return false;
    const qreal CX = ARequest.Args[0] + ARequest.Args[2] / 2, CY = ARequest.Args[1] + ARequest.Args[3] / 2;
    const QTransform ToWorld = AToDevice.inverted();
    for (const QRect& R : AClip) {
        const QRectF Box(R);
        for (const QPointF& Corner : {Box.topLeft(), Box.topRight(), Box.bottomLeft(), Box.bottomRight()}) {
            const QPointF P = ToWorld.map(Corner);
            const qreal DX = (P.x() - CX) / A, DY = (P.y() - CY) / B;
            if (!(DX * DX + DY * DY < Limit * Limit))
                return false;
        }
    }
    return true;
}

// Whether APath is exactly the ellipse QPainterPath::addEllipse makes of its box.
bool IsEllipsePath(const QPainterPath& APath, QRectF& ABox) {
    if (APath.elementCount() != 13)
        return false;
    ABox = APath.controlPointRect();
    QPainterPath Ellipse;
    Ellipse.setFillRule(APath.fillRule());
    Ellipse.addEllipse(ABox);
    return SamePath(Ellipse, APath);
}

// Whether an ellipse's outline touches only pixels that a clip ellipse covers whole, so that the
// clip changes none of them and need not be rasterised. Both ellipses are axis-aligned in device
// pixels; every point of the outline must lie far enough inside the clip for half the pen, a
// pixel's diagonal and the flattening of both curves.
bool OutlineInsideClipEllipse(const TRequest& ARequest, const TGPPenData& APen, const QTransform& AToDevice,
                              const QPainterPath& AClip, const QTransform& AClipToDevice,
                              const QRect& ASurface) {
    QRectF Clip;
    if (ARequest.Op != TGPOp::DrawEllipse || ARequest.Args.size() != 4 ||
        AToDevice.type() > QTransform::TxScale || AClipToDevice.type() > QTransform::TxScale ||
        !IsEllipsePath(AClip, Clip))
        return false;
    Clip = AClipToDevice.mapRect(Clip);
    const QRectF Outline = AToDevice.mapRect(
        QRectF(ARequest.Args[0], ARequest.Args[1], ARequest.Args[2], ARequest.Args[3]).normalized());
    const qreal CA = Clip.width() / 2, CB = Clip.height() / 2;
    if (!(CA > 0 && CB > 0))
        return false;
    const qreal HalfPen = (APen.Width > 0 ? APen.Width : 1) / 2 *
                          std::max(std::abs(AToDevice.m11()), std::abs(AToDevice.m22()));
    const qreal Margin = HalfPen + qreal(1.5) + qreal(0.25);
    // An outline reaching past the surface is left to the clip, whose small extent bounds the
    // stroking of a huge ellipse better than the surface does.
    if (!QRectF(ASurface).contains(Outline.adjusted(-Margin, -Margin, Margin, Margin)))
        return false;
    // A point at f < 1 in the clip's unit coordinates lies at least (1 - f) * min(CA, CB) inside it.
    const qreal Limit = 1 - Margin / std::min(CA, CB);
    // In those coordinates the outline is an ellipse about its centre's offset; no point of it lies
    // further out than that offset plus its larger semi-axis.
    const qreal OX = (Outline.center().x() - Clip.center().x()) / CA,
                OY = (Outline.center().y() - Clip.center().y()) / CB;
    const qreal Furthest =
        std::sqrt(OX * OX + OY * OY) + std::max(Outline.width() / 2 / CA, Outline.height() / 2 / CB);
    return Limit > 0 && Furthest < Limit;
}

// Qt's dasher walks every dash of a path, shown or not, and flattens curves finely on the way: a
// long dashed curve reaching far past the surface costs seconds and gigabytes. Past MaxDashes, only
// the stretches of the path that can show (those near the surface) are dashed, each with the dash
// phase it has on the whole path; dashes still too many to tell apart there blend into a solid
// line as faint as the pattern's share of ink.
constexpr qreal MaxDashes = 1 << 16;

qreal DashDuty(const QList<qreal>& APattern, qreal& APeriod) {
    qreal Ink = 0;
    APeriod = 0;
    for (qsizetype I = 0; I < APattern.size(); ++I) {
        APeriod += APattern[I];
        if (I % 2 == 0)
            Ink += APattern[I];
    }
    return APeriod > 0 ? Ink / APeriod : 1;
}

// True when the stroke was drawn here, bounded; false leaves an ordinary stroke to the caller.
bool StrokeBoundedDashes(QPainter& P, const QPainterPath& AShape, const QPen& APen, const QSize& ASurface) {
    if (APen.style() != Qt::CustomDashLine)
        return false;
    const QTransform ToDevice = P.transform();
    const qreal Scale = std::sqrt(std::abs(ToDevice.determinant()));
    const qreal Width = APen.widthF() * Scale;
    qreal Period = 0;
    const qreal Duty = DashDuty(APen.dashPattern(), Period);
    Period *= Width;
    // A period that underflows to 0 makes the count infinite, as it should be.
    if (!(Scale > 0) || !std::isfinite(Width) || ToDevice.map(AShape).length() / Period <= MaxDashes)
        return false;
    const qreal Reach = Width * std::max<qreal>(1, APen.miterLimit()) + 2;
    const QRectF Near = QRectF(QPointF(0, 0), QSizeF(ASurface)).adjusted(-Reach, -Reach, Reach, Reach);
    std::vector<std::pair<qreal, QPolygonF>> Runs; // (path length at the run's start, run)
    qreal NearLength = 0;
    for (const QPolygonF& Polygon : AShape.toSubpathPolygons(ToDevice)) {
        qreal Along = 0;
        bool InRun = false;
        for (qsizetype I = 1; I < Polygon.size(); ++I) {
            const QLineF Segment(Polygon[I - 1], Polygon[I]);
            if (QRectF(Segment.p1(), Segment.p2()).normalized().intersects(Near) ||
                Near.contains(Segment.p1())) {
                if (!InRun)
                    Runs.emplace_back(Along, QPolygonF{Segment.p1()});
                Runs.back().second << Segment.p2();
                NearLength += Segment.length();
                InRun = true;
            } else {
                InRun = false;
            }
            Along += Segment.length();
        }
    }
    P.save();
    P.resetTransform();
    QPen Pen = APen;
    Pen.setWidthF(Width);
    if (!(NearLength / Period <= MaxDashes)) {
        Pen.setStyle(Qt::SolidLine);
        P.setOpacity(P.opacity() * Duty);
    }
    for (const auto& [Start, Run] : Runs) {
        if (Pen.style() == Qt::CustomDashLine)
            Pen.setDashOffset(APen.dashOffset() + Start / Width);
        P.setPen(Pen);
        P.drawPolyline(Run);
    }
    P.restore();
    return true;
}

void Stroke(TGraphicsState& AState, const TRequest& ARequest) {
    const TGPPenData& Pen = ARequest.Pen->GetData();
    if ((Pen.Brush && !BrushPaints(*Pen.Brush)) || !ARequest.Shape)
        return;
    TPaintScope Scope(AState);
    if (!Scope.Painter())
        return;
    Scope.Prepare(ShapeShift(AState));
    if (ClipInsideEllipseHole(ARequest, Pen, Scope.Painter()->transform(), Scope.ClipRegion()))
        return;
    if (const QPainterPath* Clip = Scope.ClipPath();
        Clip && OutlineInsideClipEllipse(ARequest, Pen, Scope.Painter()->transform(), *Clip,
                                         Scope.ClipPathToDevice(), QRect(QPoint(0, 0), Scope.Size())))
        Scope.SkipClipPath();
    QPainterPath GradientArea;
    if (Pen.Brush && GradientClip(*Pen.Brush, GradientArea))
        Scope.IntersectClip(GradientArea);
    Scope.ApplyClip();
    QPainter& P = *Scope.Painter();
    const QPen QtPen = MakeQPen(Pen);
    P.setBrush(Qt::NoBrush);
    if (StrokeBoundedDashes(P, *ARequest.Shape, QtPen, Scope.Size()))
        return;
    P.setPen(QtPen);
    P.drawPath(*ARequest.Shape);
}

void Text(TGraphicsState& AState, const TRequest& ARequest) {
    const TGPBrushData& Brush = ARequest.Brush->GetData();
    if (ARequest.Text.isEmpty() || !BrushPaints(Brush))
        return;
    const TGPStringFormatData Format = ARequest.Format ? ARequest.Format->GetData() : TGPStringFormatData{};
    const QFont Font = RenderFont(*ARequest.Font, AState.TextRenderingHint);
    const TTextBlock Block = LayoutText(ARequest.Text, Font, Format, ARequest.Layout, ARequest.AtPoint);
    if (Block.Lines.empty())
        return;
    TPaintScope Scope(AState);
    if (!Scope.Painter())
        return;
    Scope.Prepare(0);
    const TGPRectF& L = ARequest.Layout;
    if (!ARequest.AtPoint && !(Format.Flags & StringFormatFlagsNoClip) && L.Width > 0 && L.Height > 0) {
        QPainterPath Box;
        Box.addRect(QRectF(L.X, L.Y, L.Width, L.Height));
        Scope.IntersectClip(Box);
    }
    QPainterPath GradientArea;
    if (GradientClip(Brush, GradientArea))
        Scope.IntersectClip(GradientArea);
    Scope.ApplyClip();
    DrawTextBlock(*Scope.Painter(), Block, Font, MakeQBrush(Brush), L);
}

void Image(TGraphicsState& AState, const TRequest& ARequest) {
    // Read before the painter starts: drawing a bitmap onto itself needs the old pixels.
    const QImage Source = SourceImage(*ARequest.Image);
    TPaintScope Scope(AState);
    if (!Scope.Painter())
        return;
    Scope.Prepare(0);
    Scope.ApplyClip();
    const TGPRectF& D = ARequest.Dest;
    const TGPRectF& S = ARequest.Source;
    Scope.Painter()->drawImage(QRectF(D.X, D.Y, D.Width, D.Height), Source,
                               QRectF(S.X, S.Y, S.Width, S.Height));
}

void Clear(TGraphicsState& AState, const TRequest& ARequest) {
    TPaintScope Scope(AState);
    if (!Scope.Painter())
        return;
    Scope.Prepare(0);
    Scope.ApplyClip();
    QPainter& P = *Scope.Painter();
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.setTransform(QTransform()); // the clip stays where it was set
    P.fillRect(QRect(QPoint(0, 0), Scope.Size()), QColor::fromRgba(ARequest.Color));
}

class TQPainterBackend : public TBackend {
public:
    void Run(TGraphicsState& AState, const TRequest& ARequest) override {
        if (ARequest.Result != Ok)
            return;
        switch (ARequest.Op) {
        case TGPOp::FillEllipse:
        case TGPOp::FillRectangle:
        case TGPOp::FillPolygon:
        case TGPOp::FillPath:
            Fill(AState, ARequest);
            break;
        case TGPOp::DrawLine:
        case TGPOp::DrawLines:
        case TGPOp::DrawArc:
        case TGPOp::DrawEllipse:
        case TGPOp::DrawRectangle:
        case TGPOp::DrawPolygon:
        case TGPOp::DrawPath:
            Stroke(AState, ARequest);
            break;
        case TGPOp::DrawString:
            Text(AState, ARequest);
            break;
        case TGPOp::DrawImage:
            Image(AState, ARequest);
            break;
        case TGPOp::Clear:
            Clear(AState, ARequest);
            break;
        default:
            break; // state changes live in the graphics itself
        }
    }
};

} // namespace

TBackend& QPainterBackend() {
    static TQPainterBackend Backend;
    return Backend;
}

} // namespace gdip::detail
