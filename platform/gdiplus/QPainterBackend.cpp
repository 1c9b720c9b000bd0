// platform/gdiplus/QPainterBackend.cpp
// Draws requests with QPainter: on a DC it borrows the surface's one painter (shared with gdi),
// on a bitmap it paints with a painter of its own for the length of the call. Every call sets
// the painter state it relies on, since gdi may have used the painter in between; only the clip,
// costly to rasterise, is kept when the surface's painter generation shows nobody else did.
// Fills and strokes on a DC that repeat are laid from the thread's raster cache instead.
#include "platform/gdi/Surface.h"
#include "platform/gdiplus/Backend.h"
#include "platform/gdiplus/RasterCache.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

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

// Sets a clip as described, on a painter whose transform and anti-aliasing hint are already those
// of the call. Leaves the transform as it found it.
void SetClip(QPainter& P, const TPainterClip& AClip) {
    const QTransform World = P.transform();
    P.setTransform(QTransform());
    if (AClip.WholeSurface)
        P.setClipping(false);
    else
        P.setClipRegion(AClip.Base);
    if (AClip.HasClip) {
        P.setTransform(AClip.Device);
        P.setClipPath(AClip.Clip, P.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    for (const TPainterClip::TStep& Step : AClip.Steps) {
        P.setTransform(Step.Transform);
        P.setClipPath(Step.Shape, P.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    P.setTransform(World);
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
            if (Impl.Image.isNull() || Impl.Locked || !FOwn.begin(&Impl.Image))
                return;
            FWant.WholeSurface = true;
            if (Impl.Flipped)
                FDevice = QTransform(1, 0, 0, -1, 0, Impl.Image.height());
            FSize = Impl.Image.size();
            FPainter = &FOwn;
        }
        if (FPainter && !FPainter->isActive())
            FPainter = nullptr;
    }
    ~TPaintScope() {
        if (FOwn.isActive())
            FOwn.end();
    }

    QPainter* Painter() const { return FPainter; }
    QSize Size() const { return FSize; }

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

    // Sets the clip gathered since Prepare, unless the painter already holds exactly that clip
    // from this graphics' previous call. Leaves the transform as it found it.
    void ApplyClip() {
        if (FKept && SameClip(*FKept, FWant))
            return;
        SetClip(*FPainter, FWant);
        if (FSurface) {
            TPainterClip& Kept = FState.PainterClip;
            Kept = std::move(FWant);
            Kept.Surface = FSurface;
            Kept.Generation = FSurface->PainterGeneration();
            FKept = nullptr; // FWant is spent
        }
    }

    // Whether this call may be served by a kept layer: source-over onto a DC surface whose pixels
    // can be written while the painter stays active. Valid after Prepare.
    bool Cacheable() const {
        constexpr qint64 MaxPixels = qint64(4096) * 4096; // the scratch image is the surface's size
        return FSurface && FState.CompositingMode != CompositingModeSourceCopy && FSurface->PainterBits() &&
               FPainter->transform().isAffine() && qint64(FSize.width()) * FSize.height() <= MaxPixels;
    }

    // The call as the cache knows it, once Prepare and every IntersectClip have run.
    TRasterKey Key(const QPainterPath& AShape, const QPen& APen, const QBrush& ABrush) const {
        TRasterKey Key{FSize, FPainter->transform(), AShape, APen, ABrush, FWant};
        Key.Clip.Surface = nullptr;
        Key.Clip.Generation = 0;
        return Key;
    }

    void Lay(const TRasterLayer& ALayer) const {
        ALayer.Blend(static_cast<uint8_t*>(FSurface->PainterBits()), FSurface->Stride());
    }

private:
    TGraphicsState& FState;
    QPainter* FPainter = nullptr;
    QPainter FOwn;
    gdi::TSurface* FSurface = nullptr;
    TPainterClip* FKept = nullptr;
    TPainterClip FWant;
    QTransform FDevice;
    QSize FSize;
};

// Puts a fill or stroke on a painter whose transform, hints and clip are set. Qt walks pens no
// wider than a device pixel as lines that blend the pixels where segments meet twice; stroked as
// an outline and filled, as wider pens are, every pixel is covered once, so a drawing and its kept
// layer agree to the last bit.
void DrawOn(QPainter& P, const QPainterPath& AShape, const QPen& APen, const QBrush& ABrush) {
    if (APen.style() != Qt::NoPen && P.testRenderHint(QPainter::Antialiasing)) {
        const QTransform& T = P.transform();
        const qreal Scale =
            std::sqrt(std::max(T.m11() * T.m11() + T.m21() * T.m21(), T.m12() * T.m12() + T.m22() * T.m22()));
        if (APen.isCosmetic() ? APen.widthF() <= 1 : APen.widthF() * Scale <= 1) {
            P.setPen(Qt::NoPen);
            P.setBrush(APen.brush());
            P.drawPath(QPainterPathStroker(APen).createStroke(AShape));
            return;
        }
    }
    P.setPen(APen);
    P.setBrush(ABrush);
    P.drawPath(AShape);
}

// Where a drawing can put pixels, in surface pixels: its control points as transformed, widened
// by the most a stroke reaches past them (a miter join, at its limit, goes furthest).
QRect Reach(const TRasterKey& AKey) {
    QRectF Box = AKey.Transform.mapRect(AKey.Shape.controlPointRect());
    if (AKey.Pen.style() != Qt::NoPen) {
        const QTransform& T = AKey.Transform;
        const qreal Stretch = AKey.Pen.isCosmetic() ? 1.0
                                                    : std::max(std::abs(T.m11()) + std::abs(T.m21()),
                                                               std::abs(T.m12()) + std::abs(T.m22()));
        const qreal Far =
            std::max<qreal>(AKey.Pen.widthF(), 1) * std::max<qreal>(AKey.Pen.miterLimit(), 1) * Stretch;
        Box.adjust(-Far, -Far, Far, Far);
    }
    Box.adjust(-2, -2, 2, 2);
    if (!std::isfinite(Box.left()) || !std::isfinite(Box.top()) || !std::isfinite(Box.right()) ||
        !std::isfinite(Box.bottom()))
        return QRect(QPoint(0, 0), AKey.Size);
    return Box.intersected(QRectF(QPointF(0, 0), QSizeF(AKey.Size))).toAlignedRect();
}

// A transparent image of the surface's size, kept per thread. Zero everywhere between uses.
QImage& Scratch(QSize ASize) {
    thread_local QImage Image;
    if (Image.size() != ASize) {
        Image = QImage(ASize, QImage::Format_ARGB32_Premultiplied);
        Image.fill(0);
    }
    return Image;
}

// Draws the key's call onto a transparent surface of the same size, with the same transform,
// hints and clip, and keeps what it left; nothing when there is no memory for that surface.
std::optional<TRasterLayer> MakeLayer(const TRasterKey& AKey) {
    const QRect Area = Reach(AKey);
    if (Area.isEmpty())
        return TRasterLayer{};
    QImage& Image = Scratch(AKey.Size);
    if (Image.isNull())
        return std::nullopt;
    {
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing, AKey.Clip.Smooth);
        P.setTransform(AKey.Transform);
        SetClip(P, AKey.Clip);
        DrawOn(P, AKey.Shape, AKey.Pen, AKey.Brush);
    }
    TRasterLayer Layer = TRasterLayer::Extract(Image, Area);
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        std::memset(Image.scanLine(Y) + size_t(Area.left()) * 4, 0, size_t(Area.width()) * 4);
    return Layer;
}

// Fills or strokes the prepared call: the first time directly, a second time by making its layer,
// and from then on by laying that layer, unless the layer was too big to keep.
void DrawShape(TPaintScope& Scope, const QPainterPath& AShape, const QPen& APen, const QBrush& ABrush) {
    if (Scope.Cacheable()) {
        TRasterCache& Cache = ThreadRasterCache();
        const TRasterKey Key = Scope.Key(AShape, APen, ABrush);
        bool Fresh = false;
        TRasterCache::TEntry& Entry = Cache.Find(Key, HashKey(Key), Fresh);
        if (!Fresh && !Entry.Layer && !Entry.Direct) {
            if (std::optional<TRasterLayer> Layer = MakeLayer(Entry.Key)) {
                Scope.Lay(*Layer);
                Cache.Keep(Entry, std::move(*Layer));
                return;
            }
        }
        if (Entry.Layer) {
            Scope.Lay(*Entry.Layer);
            return;
        }
    }
    Scope.ApplyClip();
    DrawOn(*Scope.Painter(), AShape, APen, ABrush);
}

void Fill(TGraphicsState& AState, const TRequest& ARequest) {
    const TGPBrushData& Brush = ARequest.Brush->GetData();
    if (!BrushPaints(Brush) || !ARequest.Shape)
        return;
    TPaintScope Scope(AState);
    if (!Scope.Painter())
        return;
    Scope.Prepare(ShapeShift(AState));
    QPainterPath GradientArea;
    if (GradientClip(Brush, GradientArea))
        Scope.IntersectClip(GradientArea);
    DrawShape(Scope, *ARequest.Shape, Qt::NoPen, MakeQBrush(Brush));
}

void Stroke(TGraphicsState& AState, const TRequest& ARequest) {
    const TGPPenData& Pen = ARequest.Pen->GetData();
    if ((Pen.Brush && !BrushPaints(*Pen.Brush)) || !ARequest.Shape)
        return;
    TPaintScope Scope(AState);
    if (!Scope.Painter())
        return;
    Scope.Prepare(ShapeShift(AState));
    QPainterPath GradientArea;
    if (Pen.Brush && GradientClip(*Pen.Brush, GradientArea))
        Scope.IntersectClip(GradientArea);
    DrawShape(Scope, *ARequest.Shape, MakeQPen(Pen), Qt::NoBrush);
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
