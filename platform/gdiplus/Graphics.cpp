// platform/gdiplus/Graphics.cpp: TGPGraphics: state, transforms, clip, and the calls handed to the back end
#include "platform/gdiplus/Graphics.h"

#include "platform/gdi/Surface.h"
#include "platform/gdiplus/Backend.h"

#include <array>
#include <cmath>
#include <vector>

namespace gdip {

using detail::Finite;
using detail::TRequest;
using detail::ValidBox;

namespace {

// Far enough outside any surface to stand for "everything" in clip arithmetic.
const QRectF Everything(-(1 << 22), -(1 << 22), 1 << 23, 1 << 23);

// Fails for a null array, fewer than AMinimum points, or any non-finite coordinate.
bool ValidPoints(const TGPPointF* APoints, INT ACount, INT AMinimum) {
    if (!APoints || ACount < AMinimum)
        return false;
    for (INT I = 0; I < ACount; ++I)
        if (!Finite({APoints[I].X, APoints[I].Y}))
            return false;
    return true;
}

// Coordinates are packed as X,Y pairs for the request's arguments, so even a refused request
// carries what was passed. A null array or a count of zero or less gives an empty list.
std::vector<REAL> Flatten(const TGPPointF* APoints, INT ACount) {
    std::vector<REAL> Args;
    if (!APoints || ACount <= 0)
        return Args;
    Args.reserve(size_t(ACount) * 2);
    for (INT I = 0; I < ACount; ++I) {
        Args.push_back(APoints[I].X);
        Args.push_back(APoints[I].Y);
    }
    return Args;
}

// Needs a non-null array with at least one point; callers reach it only after ValidPoints.
QPainterPath PolyPath(const TGPPointF* APoints, INT ACount, bool AClose) {
    QPainterPath Path;
    Path.moveTo(APoints[0].X, APoints[0].Y);
    for (INT I = 1; I < ACount; ++I)
        Path.lineTo(APoints[I].X, APoints[I].Y);
    if (AClose)
        Path.closeSubpath();
    return Path;
}

// A linear gradient without a direction cannot paint; a path gradient on another path than an
// ellipse is accepted and paints nothing.
bool BrushUsable(const TGPBrush* ABrush) {
    // Null is refused. Only a linear gradient is checked for paint; solid and path-gradient
    // brushes always pass.
    return ABrush && (ABrush->GetType() != BrushTypeLinearGradient || detail::BrushPaints(ABrush->GetData()));
}

// Combines the current clip with a shape. No clip means everything, stood in for by the Everything
// rectangle. AResultHasClip ends false only for a union with no clip, since everything united with
// anything is still everything.
QPainterPath Combine(bool AHasClip, const QPainterPath& AClip, const QPainterPath& AShape, CombineMode AMode,
                     bool& AResultHasClip) {
    AResultHasClip = true;
    QPainterPath All;
    All.addRect(Everything);
    const QPainterPath& Current = AHasClip ? AClip : All;
    switch (AMode) {
    case CombineModeIntersect:
        // Intersecting everything with a shape gives the shape itself. Replace reaches the default
        // case, which also returns the shape.
        return AHasClip ? Current.intersected(AShape) : AShape;
    case CombineModeUnion:
        if (!AHasClip) {
            AResultHasClip = false;
            return {};
        }
        return Current.united(AShape);
    case CombineModeXor:
        return Current.subtracted(AShape).united(AShape.subtracted(Current));
    case CombineModeExclude:
        // With no clip and an even-odd shape, the trick keeps the exact outside. A winding shape
        // is subtracted from the Everything rectangle instead.
        if (!AHasClip && AShape.fillRule() == Qt::OddEvenFill) {
            // The shape inside a frame that reaches everywhere, filled even-odd, is its outside.
            QPainterPath Outside = AShape;
            Outside.addRect(Everything);
            return Outside;
        }
        return Current.subtracted(AShape);
    case CombineModeComplement:
        // With no clip, Current is everything, so the complement of a shape inside it is empty.
        return AShape.subtracted(Current);
    default:
        return AShape;
    }
}

} // namespace

// A graphics on a DC without a surface is kept but marked invalid, and Submit then refuses each
// request it sends.
TGPGraphics::TGPGraphics(HDC DC) : FState(std::make_unique<detail::TGraphicsState>()) {
    detail::EnsureStarted();
    FState->DC = DC;
    if (!DC || !gdi::GetDCSurface(DC)) {
        FState->Valid = false;
        FLastStatus = InvalidParameter;
    }
}

TGPGraphics::TGPGraphics(TGPImage* AImage) : FState(std::make_unique<detail::TGraphicsState>()) {
    detail::EnsureStarted();
    FState->Image = AImage;
    if (!AImage || AImage->Impl().Image.isNull()) {
        FState->Valid = false;
        FLastStatus = InvalidParameter;
    }
}

TGPGraphics::~TGPGraphics() = default;

// Same rule as brushes: only failures are stored, and the status is passed back unchanged.
Status TGPGraphics::Done(Status AStatus) {
    if (AStatus != Ok)
        FLastStatus = AStatus;
    return AStatus;
}

Status TGPGraphics::GetLastStatus() {
    const Status Result = FLastStatus;
    FLastStatus = Ok;
    return Result;
}

namespace {

// Runs one request through this thread's back end; refused requests are logged too. A graphics
// made on a bad DC or image refuses everything.
Status Submit(detail::TGraphicsState& AState, TRequest& ARequest) {
    // The caller's own check has already set Result. An invalid graphics overrides only Ok, so a
    // more specific error survives. The back end runs refused requests too.
    if (!AState.Valid && ARequest.Result == Ok)
        ARequest.Result = InvalidParameter;
    detail::CurrentBackend().Run(AState, ARequest);
    return ARequest.Result;
}

// The one argument lives on this stack frame; the span points into it and is valid only while
// Submit runs.
Status SetMode(detail::TGraphicsState& AState, TGPOp AOp, int AValue, bool AValid) {
    const REAL Arg = REAL(AValue);
    TRequest R;
    R.Op = AOp;
    R.Args = std::span<const REAL>(&Arg, 1);
    R.Result = AValid ? Ok : InvalidParameter;
    return Submit(AState, R);
}

} // namespace

Status TGPGraphics::SetSmoothingMode(gdip::SmoothingMode AMode) {
    // The state changes only for a value in range, but the request is sent either way so a refusal
    // still reaches the back end.
    const bool Valid = AMode >= SmoothingModeDefault && AMode <= SmoothingModeAntiAlias8x8;
    if (Valid)
        FState->SmoothingMode = AMode;
    return Done(SetMode(*FState, TGPOp::SetSmoothingMode, AMode, Valid));
}
SmoothingMode TGPGraphics::GetSmoothingMode() const {
    return FState->SmoothingMode;
}

Status TGPGraphics::SetPixelOffsetMode(gdip::PixelOffsetMode AMode) {
    const bool Valid = AMode >= PixelOffsetModeDefault && AMode <= PixelOffsetModeHalf;
    if (Valid)
        FState->PixelOffsetMode = AMode;
    return Done(SetMode(*FState, TGPOp::SetPixelOffsetMode, AMode, Valid));
}
PixelOffsetMode TGPGraphics::GetPixelOffsetMode() const {
    return FState->PixelOffsetMode;
}

Status TGPGraphics::SetTextRenderingHint(gdip::TextRenderingHint AHint) {
    const bool Valid = AHint >= TextRenderingHintSystemDefault && AHint <= TextRenderingHintClearTypeGridFit;
    if (Valid)
        FState->TextRenderingHint = AHint;
    return Done(SetMode(*FState, TGPOp::SetTextRenderingHint, AHint, Valid));
}
TextRenderingHint TGPGraphics::GetTextRenderingHint() const {
    return FState->TextRenderingHint;
}

Status TGPGraphics::SetCompositingMode(gdip::CompositingMode AMode) {
    // Only the two defined compositing modes are accepted; any other value is refused.
    const bool Valid = AMode == CompositingModeSourceOver || AMode == CompositingModeSourceCopy;
    if (Valid)
        FState->CompositingMode = AMode;
    return Done(SetMode(*FState, TGPOp::SetCompositingMode, AMode, Valid));
}
CompositingMode TGPGraphics::GetCompositingMode() const {
    return FState->CompositingMode;
}

Status TGPGraphics::SetCompositingQuality(gdip::CompositingQuality AQuality) {
    const bool Valid = AQuality >= CompositingQualityDefault && AQuality <= CompositingQualityAssumeLinear;
    if (Valid)
        FState->CompositingQuality = AQuality;
    return Done(SetMode(*FState, TGPOp::SetCompositingQuality, AQuality, Valid));
}
CompositingQuality TGPGraphics::GetCompositingQuality() const {
    return FState->CompositingQuality;
}

Status TGPGraphics::SetInterpolationMode(gdip::InterpolationMode AMode) {
    const bool Valid = AMode >= InterpolationModeDefault && AMode <= InterpolationModeHighQualityBicubic;
    if (Valid)
        FState->InterpolationMode = AMode;
    return Done(SetMode(*FState, TGPOp::SetInterpolationMode, AMode, Valid));
}
InterpolationMode TGPGraphics::GetInterpolationMode() const {
    return FState->InterpolationMode;
}

Status TGPGraphics::TranslateTransform(REAL DX, REAL DY, MatrixOrder AOrder) {
    const std::array<REAL, 2> Args{DX, DY};
    TRequest R;
    R.Op = TGPOp::TranslateTransform;
    R.Args = Args;
    R.Result = Finite({DX, DY}) ? Ok : InvalidParameter;
    if (R.Result == Ok)
        FState->World = AOrder == MatrixOrderAppend ? FState->World * QTransform::fromTranslate(DX, DY)
                                                    : QTransform::fromTranslate(DX, DY) * FState->World;
    return Done(Submit(*FState, R));
}

Status TGPGraphics::ScaleTransform(REAL SX, REAL SY, MatrixOrder AOrder) {
    const std::array<REAL, 2> Args{SX, SY};
    TRequest R;
    R.Op = TGPOp::ScaleTransform;
    R.Args = Args;
    // A zero scale is refused because it would collapse the world transform.
    R.Result = Finite({SX, SY}) && SX != 0 && SY != 0 ? Ok : InvalidParameter;
    if (R.Result == Ok)
        FState->World = AOrder == MatrixOrderAppend ? FState->World * QTransform::fromScale(SX, SY)
                                                    : QTransform::fromScale(SX, SY) * FState->World;
    return Done(Submit(*FState, R));
}

Status TGPGraphics::RotateTransform(REAL AAngle, MatrixOrder AOrder) {
    const std::array<REAL, 1> Args{AAngle};
    TRequest R;
    R.Op = TGPOp::RotateTransform;
    R.Args = Args;
    R.Result = Finite({AAngle}) ? Ok : InvalidParameter;
    if (R.Result == Ok) {
        QTransform Rotation;
        Rotation.rotate(AAngle); // clockwise on screen, like the API
        FState->World = AOrder == MatrixOrderAppend ? FState->World * Rotation : Rotation * FState->World;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::ResetTransform() {
    // The world transform becomes the identity before the request is sent.
    FState->World.reset();
    TRequest R;
    R.Op = TGPOp::ResetTransform;
    return Done(Submit(*FState, R));
}

Status TGPGraphics::SetClip(const TGPGraphicsPath* APath, CombineMode AMode) {
    const std::array<REAL, 1> Args{REAL(AMode)};
    TRequest R;
    R.Op = TGPOp::SetClipPath;
    R.Args = Args;
    R.Path = APath;
    // Any combine mode from Replace to Complement is accepted; a null path is refused.
    R.Result = APath && AMode >= CombineModeReplace && AMode <= CombineModeComplement ? Ok : InvalidParameter;
    if (R.Result == Ok) {
        // The shape is mapped through the current world transform, so the clip is kept in device
        // terms and later transform changes do not move it.
        const QPainterPath Shape = FState->World.map(detail::BuildPath(APath->GetData()));
        bool HasClip = true;
        FState->Clip = Combine(FState->HasClip, FState->Clip, Shape, AMode, HasClip);
        FState->HasClip = HasClip;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::SetClip(const TGPRectF& ARect, CombineMode AMode) {
    const std::array<REAL, 5> Args{ARect.X, ARect.Y, ARect.Width, ARect.Height, REAL(AMode)};
    TRequest R;
    R.Op = TGPOp::SetClipRect;
    R.Args = Args;
    // A negative width or height is refused, but a zero one is allowed and yields an empty shape.
    const bool Valid = Finite({ARect.X, ARect.Y, ARect.Width, ARect.Height}) && ARect.Width >= 0 &&
                       ARect.Height >= 0 && AMode >= CombineModeReplace && AMode <= CombineModeComplement;
    R.Result = Valid ? Ok : InvalidParameter;
    if (Valid) {
        QPainterPath Shape;
        Shape.addRect(QRectF(ARect.X, ARect.Y, ARect.Width, ARect.Height));
        bool HasClip = true;
        FState->Clip = Combine(FState->HasClip, FState->Clip, FState->World.map(Shape), AMode, HasClip);
        FState->HasClip = HasClip;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::ResetClip() {
    FState->HasClip = false;
    // Dropping the clip means everything again, not an empty clip.
    FState->Clip = QPainterPath();
    TRequest R;
    R.Op = TGPOp::ResetClip;
    return Done(Submit(*FState, R));
}

bool TGPGraphics::IsClipEmpty() const {
    // Having no clip means everything, so the clip counts as empty only when one is set and holds
    // no area.
    return FState->HasClip && FState->Clip.isEmpty();
}

// Clear has nothing to check, so only an invalid graphics refuses it.
Status TGPGraphics::Clear(ARGB AColor) {
    TRequest R;
    R.Op = TGPOp::Clear;
    R.Color = AColor;
    return Done(Submit(*FState, R));
}

Status TGPGraphics::DrawLine(const TGPPen* APen, REAL X1, REAL Y1, REAL X2, REAL Y2) {
    const std::array<REAL, 4> Args{X1, Y1, X2, Y2};
    TRequest R;
    R.Op = TGPOp::DrawLine;
    R.Args = Args;
    R.Pen = APen;
    R.Result = APen && Finite({X1, Y1, X2, Y2}) ? Ok : InvalidParameter;
    // The shape stays in the caller's coordinates here, unlike clip shapes. R.Shape points at this
    // local and is valid only during Submit.
    QPainterPath Shape;
    if (R.Result == Ok) {
        Shape.moveTo(X1, Y1);
        Shape.lineTo(X2, Y2);
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::DrawLines(const TGPPen* APen, const TGPPointF* APoints, INT ACount) {
    const std::vector<REAL> Args = Flatten(APoints, ACount);
    TRequest R;
    R.Op = TGPOp::DrawLines;
    R.Args = Args;
    R.Pen = APen;
    // Lines need at least two points; FillPolygon asks for three.
    R.Result = APen && ValidPoints(APoints, ACount, 2) ? Ok : InvalidParameter;
    QPainterPath Shape;
    if (R.Result == Ok) {
        Shape = PolyPath(APoints, ACount, false);
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::DrawArc(const TGPPen* APen, REAL X, REAL Y, REAL AWidth, REAL AHeight, REAL AStartAngle,
                            REAL ASweepAngle) {
    const std::array<REAL, 6> Args{X, Y, AWidth, AHeight, AStartAngle, ASweepAngle};
    TRequest R;
    R.Op = TGPOp::DrawArc;
    R.Args = Args;
    R.Pen = APen;
    R.Result =
        APen && ValidBox(X, Y, AWidth, AHeight) && Finite({AStartAngle, ASweepAngle}) ? Ok : InvalidParameter;
    QPainterPath Shape;
    if (R.Result == Ok) {
        detail::AppendArc(Shape, X, Y, AWidth, AHeight, AStartAngle, ASweepAngle, false);
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::DrawEllipse(const TGPPen* APen, REAL X, REAL Y, REAL AWidth, REAL AHeight) {
    const std::array<REAL, 4> Args{X, Y, AWidth, AHeight};
    TRequest R;
    R.Op = TGPOp::DrawEllipse;
    R.Args = Args;
    R.Pen = APen;
    R.Result = APen && ValidBox(X, Y, AWidth, AHeight) ? Ok : InvalidParameter;
    QPainterPath Shape;
    if (R.Result == Ok) {
        Shape.addEllipse(QRectF(X, Y, AWidth, AHeight));
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::DrawRectangle(const TGPPen* APen, REAL X, REAL Y, REAL AWidth, REAL AHeight) {
    const std::array<REAL, 4> Args{X, Y, AWidth, AHeight};
    TRequest R;
    R.Op = TGPOp::DrawRectangle;
    R.Args = Args;
    R.Pen = APen;
    R.Result = APen && ValidBox(X, Y, AWidth, AHeight) ? Ok : InvalidParameter;
    QPainterPath Shape;
    if (R.Result == Ok) {
        Shape.addRect(QRectF(X, Y, AWidth, AHeight));
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::DrawPolygon(const TGPPen* APen, const TGPPointF* APoints, INT ACount) {
    const std::vector<REAL> Args = Flatten(APoints, ACount);
    TRequest R;
    R.Op = TGPOp::DrawPolygon;
    R.Args = Args;
    R.Pen = APen;
    R.Result = APen && ValidPoints(APoints, ACount, 2) ? Ok : InvalidParameter;
    QPainterPath Shape;
    if (R.Result == Ok) {
        Shape = PolyPath(APoints, ACount, true);
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::DrawPath(const TGPPen* APen, const TGPGraphicsPath* APath) {
    TRequest R;
    R.Op = TGPOp::DrawPath;
    R.Pen = APen;
    R.Path = APath;
    R.Result = APen && APath ? Ok : InvalidParameter;
    QPainterPath Shape;
    if (R.Result == Ok) {
        Shape = detail::BuildPath(APath->GetData());
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::FillEllipse(const TGPBrush* ABrush, REAL X, REAL Y, REAL AWidth, REAL AHeight) {
    const std::array<REAL, 4> Args{X, Y, AWidth, AHeight};
    TRequest R;
    R.Op = TGPOp::FillEllipse;
    R.Args = Args;
    R.Brush = ABrush;
    // Ellipse, rectangle, polygon and path fills all accept a brush through the same BrushUsable
    // test.
    R.Result = BrushUsable(ABrush) && ValidBox(X, Y, AWidth, AHeight) ? Ok : InvalidParameter;
    QPainterPath Shape;
    if (R.Result == Ok) {
        Shape.addEllipse(QRectF(X, Y, AWidth, AHeight));
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::FillRectangle(const TGPBrush* ABrush, REAL X, REAL Y, REAL AWidth, REAL AHeight) {
    const std::array<REAL, 4> Args{X, Y, AWidth, AHeight};
    TRequest R;
    R.Op = TGPOp::FillRectangle;
    R.Args = Args;
    R.Brush = ABrush;
    R.Result = BrushUsable(ABrush) && ValidBox(X, Y, AWidth, AHeight) ? Ok : InvalidParameter;
    QPainterPath Shape;
    if (R.Result == Ok) {
        Shape.addRect(QRectF(X, Y, AWidth, AHeight));
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::FillPolygon(const TGPBrush* ABrush, const TGPPointF* APoints, INT ACount,
                                gdip::FillMode AFillMode) {
    const std::vector<REAL> Args = Flatten(APoints, ACount);
    TRequest R;
    R.Op = TGPOp::FillPolygon;
    R.Args = Args;
    R.Brush = ABrush;
    R.Result = BrushUsable(ABrush) && ValidPoints(APoints, ACount, 3) ? Ok : InvalidParameter;
    QPainterPath Shape;
    if (R.Result == Ok) {
        Shape = PolyPath(APoints, ACount, true);
        // Any fill mode other than winding is taken as even-odd.
        Shape.setFillRule(AFillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::FillPath(const TGPBrush* ABrush, const TGPGraphicsPath* APath) {
    TRequest R;
    R.Op = TGPOp::FillPath;
    R.Brush = ABrush;
    R.Path = APath;
    R.Result = BrushUsable(ABrush) && APath ? Ok : InvalidParameter;
    QPainterPath Shape;
    if (R.Result == Ok) {
        Shape = detail::BuildPath(APath->GetData());
        R.Shape = &Shape;
    }
    return Done(Submit(*FState, R));
}

namespace {

// Fails for a null or unavailable font, or a length below -1. Any negative length allowed here
// keeps the whole string. The length counts UTF-16 units after decoding, not bytes: "é" is two
// bytes but one unit.
bool PrepareText(TRequest& R, std::string_view AText, INT ALength, const TGPFont* AFont) {
    if (!AFont || !AFont->IsAvailable() || ALength < -1)
        return false;
    R.Text = QString::fromUtf8(AText.data(), qsizetype(AText.size()));
    if (ALength >= 0 && ALength < R.Text.size())
        R.Text.truncate(ALength);
    return true;
}

} // namespace

Status TGPGraphics::DrawString(std::string_view AText, INT ALength, const TGPFont* AFont,
                               const TGPRectF& ALayoutRect, const TGPStringFormat* AFormat,
                               const TGPBrush* ABrush) {
    const std::array<REAL, 4> Args{ALayoutRect.X, ALayoutRect.Y, ALayoutRect.Width, ALayoutRect.Height};
    TRequest R;
    R.Op = TGPOp::DrawString;
    R.Args = Args;
    R.Font = AFont;
    R.Format = AFormat;
    R.Brush = ABrush;
    R.Layout = ALayoutRect;
    const bool Valid = PrepareText(R, AText, ALength, AFont) && BrushUsable(ABrush) &&
                       Finite({ALayoutRect.X, ALayoutRect.Y, ALayoutRect.Width, ALayoutRect.Height});
    R.Result = Valid ? Ok : InvalidParameter;
    return Done(Submit(*FState, R));
}

Status TGPGraphics::DrawString(std::string_view AText, INT ALength, const TGPFont* AFont,
                               const TGPPointF& AOrigin, const TGPStringFormat* AFormat,
                               const TGPBrush* ABrush) {
    const std::array<REAL, 4> Args{AOrigin.X, AOrigin.Y, 0, 0};
    TRequest R;
    R.Op = TGPOp::DrawString;
    R.Args = Args;
    R.Font = AFont;
    R.Format = AFormat;
    R.Brush = ABrush;
    // Drawing at a point uses a zero-size layout rectangle and sets AtPoint so the back end knows.
    R.Layout = {AOrigin.X, AOrigin.Y, 0, 0};
    R.AtPoint = true;
    const bool Valid =
        PrepareText(R, AText, ALength, AFont) && BrushUsable(ABrush) && Finite({AOrigin.X, AOrigin.Y});
    R.Result = Valid ? Ok : InvalidParameter;
    return Done(Submit(*FState, R));
}

// The bounding box and counts are worked out here by LayoutText; the back end still gets the
// request.
Status TGPGraphics::MeasureString(std::string_view AText, INT ALength, const TGPFont* AFont,
                                  const TGPRectF& ALayoutRect, const TGPStringFormat* AFormat,
                                  TGPRectF* ABoundingBox, INT* ACodepointsFitted, INT* ALinesFilled) {
    const std::array<REAL, 4> Args{ALayoutRect.X, ALayoutRect.Y, ALayoutRect.Width, ALayoutRect.Height};
    TRequest R;
    R.Op = TGPOp::MeasureString;
    R.Args = Args;
    R.Font = AFont;
    R.Format = AFormat;
    R.Layout = ALayoutRect;
    const bool Valid = PrepareText(R, AText, ALength, AFont) && ABoundingBox &&
                       Finite({ALayoutRect.X, ALayoutRect.Y, ALayoutRect.Width, ALayoutRect.Height});
    R.Result = Valid ? Ok : InvalidParameter;
    if (Valid) {
        const TGPStringFormatData Format = AFormat ? AFormat->GetData() : TGPStringFormatData{};
        const QFont Font = detail::RenderFont(*AFont, FState->TextRenderingHint);
        const detail::TTextBlock Block = detail::LayoutText(R.Text, Font, Format, ALayoutRect, false);
        qreal Left = 0;
        if (!Block.Lines.empty()) {
            Left = Block.Lines[0].X;
            for (const detail::TTextLine& Line : Block.Lines)
                Left = std::min(Left, Line.X);
            // The left edge is the leftmost line minus a sixth of an em, e.g. 2 units for a
            // 12-unit em. Top comes from the block.
            Left -= Block.Em / 6;
        }
        *ABoundingBox = {REAL(ALayoutRect.X + Left), REAL(ALayoutRect.Y + Block.Top), REAL(Block.Width),
                         REAL(Block.Height)};
        if (ACodepointsFitted)
            *ACodepointsFitted = Block.CodepointsFitted;
        if (ALinesFilled)
            *ALinesFilled = INT(Block.Lines.size());
    }
    return Done(Submit(*FState, R));
}

Status TGPGraphics::MeasureString(std::string_view AText, INT ALength, const TGPFont* AFont,
                                  const TGPPointF& AOrigin, const TGPStringFormat* AFormat,
                                  TGPRectF* ABoundingBox) {
    // A zero-size layout rectangle at the origin. The fitted-codepoint and line counts are not
    // asked for.
    return MeasureString(AText, ALength, AFont, TGPRectF{AOrigin.X, AOrigin.Y, 0, 0}, AFormat, ABoundingBox);
}

Status TGPGraphics::DrawImage(TGPImage* AImage, const TGPRectF& ADest) {
    // A null image is passed on to the full overload, so the refusal goes through Submit like any
    // other.
    if (!AImage)
        return DrawImage(AImage, ADest, 0, 0, 0, 0);
    // The whole image is the source, and the destination is its pixel size.
    return DrawImage(AImage, ADest, 0, 0, REAL(AImage->GetWidth()), REAL(AImage->GetHeight()));
}

Status TGPGraphics::DrawImage(TGPImage* AImage, REAL X, REAL Y) {
    if (!AImage)
        return DrawImage(AImage, TGPRectF{X, Y, 0, 0});
    return DrawImage(AImage, TGPRectF{X, Y, REAL(AImage->GetWidth()), REAL(AImage->GetHeight())});
}

Status TGPGraphics::DrawImage(TGPImage* AImage, const TGPRectF& ADest, REAL SrcX, REAL SrcY, REAL SrcWidth,
                              REAL SrcHeight, Unit ASrcUnit) {
    const std::array<REAL, 8> Args{ADest.X, ADest.Y, ADest.Width, ADest.Height,
                                   SrcX,    SrcY,    SrcWidth,    SrcHeight};
    TRequest R;
    R.Op = TGPOp::DrawImage;
    R.Args = Args;
    R.Image = AImage;
    R.Dest = ADest;
    R.Source = {SrcX, SrcY, SrcWidth, SrcHeight};
    // Only pixel source units are accepted. The locked-image check comes after the parameter
    // checks, so a locked image with bad boxes reports InvalidParameter, not WrongState.
    if (!AImage || AImage->Impl().Image.isNull() || ASrcUnit != UnitPixel ||
        !ValidBox(ADest.X, ADest.Y, ADest.Width, ADest.Height) || !ValidBox(SrcX, SrcY, SrcWidth, SrcHeight))
        R.Result = InvalidParameter;
    else if (AImage->Impl().Locked)
        R.Result = WrongState;
    return Done(Submit(*FState, R));
}

} // namespace gdip
