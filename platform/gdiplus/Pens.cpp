// platform/gdiplus/Pens.cpp: pens: width, caps, joins and dashes
#include "platform/gdiplus/Pens.h"

#include "platform/gdiplus/Backend.h"

namespace gdip {

namespace {

Qt::PenCapStyle ToQtCap(LineCap ACap) {
    // Square and Round have direct Qt equivalents; every other cap is drawn flat.
    switch (ACap) {
    case LineCapSquare:
        return Qt::SquareCap;
    case LineCapRound:
        return Qt::RoundCap;
    default:
        return Qt::FlatCap;
    }
}

Qt::PenJoinStyle ToQtJoin(LineJoin AJoin) {
    // MiterClipped maps to SvgMiterJoin and every unlisted join maps to MiterJoin.
    switch (AJoin) {
    case LineJoinBevel:
        return Qt::BevelJoin;
    case LineJoinRound:
        return Qt::RoundJoin;
    case LineJoinMiterClipped:
        return Qt::SvgMiterJoin; // bevelled past the limit
    default:
        return Qt::MiterJoin; // cut off at the limit
    }
}

} // namespace

namespace detail {

QPen MakeQPen(const TGPPenData& APen) {
    QPen Pen;
    // Widths of 0 or less, which SetWidth accepts, are drawn one unit wide.
    Pen.setWidthF(APen.Width > 0 ? APen.Width : 1.0);
    // A pen holds either brush data or a plain colour; SetBrush stores solid brushes as a colour.
    Pen.setBrush(APen.Brush ? MakeQBrush(*APen.Brush) : QBrush(QColor::fromRgba(APen.Color)));
    // QPen has one cap style for both ends, and it is taken from StartCap; EndCap is not applied
    // to the QPen.
    Pen.setCapStyle(ToQtCap(APen.StartCap));
    Pen.setJoinStyle(ToQtJoin(APen.LineJoin));
    Pen.setMiterLimit(APen.MiterLimit);
    // Qt measures dashes in pen widths, as the API does.
    QList<qreal> Pattern;
    switch (APen.DashStyle) {
    case DashStyleDash:
        Pattern = {3, 1};
        break;
    case DashStyleDot:
        Pattern = {1, 1};
        break;
    case DashStyleDashDot:
        Pattern = {3, 1, 1, 1};
        break;
    case DashStyleDashDotDot:
        Pattern = {3, 1, 1, 1, 1, 1};
        break;
    case DashStyleCustom:
        for (REAL V : APen.DashPattern)
            Pattern.push_back(V);
        // Qt reads the pattern as dash-space pairs, so an odd pattern repeats its last entry: {2,
        // 1, 3} becomes {2, 1, 3, 3}.
        if (Pattern.size() % 2)
            Pattern.push_back(Pattern.back());
        break;
    default:
        break;
    }
    // The pattern stays empty for Solid and for any style not listed above, which leaves the pen
    // solid with no dash offset.
    if (!Pattern.isEmpty()) {
        // Any dash cap other than Flat makes the pen's one cap style round, which replaces the cap
        // taken from StartCap at the line ends as well.
        if (APen.DashCap != DashCapFlat)
            Pen.setCapStyle(Qt::RoundCap);
        Pen.setDashPattern(Pattern);
        Pen.setDashOffset(APen.DashOffset);
    }
    return Pen;
}

} // namespace detail

TGPPen::TGPPen(ARGB AColor, REAL AWidth) {
    FData.Color = AColor;
    // A non-finite width falls back to 1, and the failure stays recorded for GetLastStatus.
    if (SetWidth(AWidth) != Ok)
        FData.Width = 1;
}

TGPPen::TGPPen(const TGPBrush* ABrush, REAL AWidth) {
    // With a null brush SetBrush fails, and the pen keeps its default colour.
    SetBrush(ABrush);
    if (SetWidth(AWidth) != Ok)
        FData.Width = 1;
}

Status TGPPen::Fail(Status AStatus) {
    if (AStatus != Ok)
        FLastStatus = AStatus;
    return AStatus;
}

Status TGPPen::GetLastStatus() {
    const Status Result = FLastStatus;
    FLastStatus = Ok;
    return Result;
}

Status TGPPen::SetColor(ARGB AColor) {
    FData.Color = AColor;
    // Dropping the brush makes the pen colour-only, so GetColor succeeds again.
    FData.Brush.reset();
    return Ok;
}

Status TGPPen::GetColor(ARGB* AColor) const {
    if (!AColor)
        return InvalidParameter;
    if (FData.Brush)
        return WrongState;
    *AColor = FData.Color;
    return Ok;
}

Status TGPPen::SetBrush(const TGPBrush* ABrush) {
    if (!ABrush)
        return Fail(InvalidParameter);
    // A solid brush is reduced to its colour.
    if (ABrush->GetType() == BrushTypeSolidColor) {
        FData.Color = ABrush->GetData().Color;
        FData.Brush.reset();
    } else {
        FData.Color = 0;
        FData.Brush = ABrush->GetData();
    }
    return Ok;
}

Status TGPPen::SetWidth(REAL AWidth) {
    if (!std::isfinite(AWidth))
        return Fail(InvalidParameter);
    FData.Width = AWidth;
    return Ok;
}

Status TGPPen::SetDashStyle(gdip::DashStyle AStyle) {
    // The range check relies on the enumerators from Solid to Custom being contiguous.
    if (AStyle < DashStyleSolid || AStyle > DashStyleCustom)
        return Fail(InvalidParameter);
    FData.DashStyle = AStyle;
    return Ok;
}

Status TGPPen::SetDashPattern(const REAL* APattern, INT ACount) {
    if (!APattern || ACount < 1)
        return Fail(InvalidParameter);
    for (INT I = 0; I < ACount; ++I)
        if (!(APattern[I] > 0) || !std::isfinite(APattern[I]))
            return Fail(InvalidParameter);
    FData.DashPattern.assign(APattern, APattern + ACount);
    // Setting a pattern also switches the style to Custom, so MakeQPen uses it.
    FData.DashStyle = DashStyleCustom;
    return Ok;
}

Status TGPPen::SetDashOffset(REAL AOffset) {
    if (!std::isfinite(AOffset))
        return Fail(InvalidParameter);
    FData.DashOffset = AOffset;
    return Ok;
}

Status TGPPen::SetLineCap(LineCap AStartCap, LineCap AEndCap, gdip::DashCap ADashCap) {
    FData.StartCap = AStartCap;
    FData.EndCap = AEndCap;
    FData.DashCap = ADashCap;
    return Ok;
}

Status TGPPen::SetStartCap(LineCap ACap) {
    FData.StartCap = ACap;
    return Ok;
}

Status TGPPen::SetEndCap(LineCap ACap) {
    FData.EndCap = ACap;
    return Ok;
}

Status TGPPen::SetDashCap(gdip::DashCap ACap) {
    FData.DashCap = ACap;
    return Ok;
}

Status TGPPen::SetLineJoin(gdip::LineJoin AJoin) {
    FData.LineJoin = AJoin;
    return Ok;
}

Status TGPPen::SetMiterLimit(REAL ALimit) {
    if (!std::isfinite(ALimit))
        return Fail(InvalidParameter);
    // Limits below 1 are raised to 1.
    FData.MiterLimit = ALimit < 1 ? 1 : ALimit;
    return Ok;
}

Status TGPPen::SetAlignment(PenAlignment AAlignment) {
    FData.Alignment = AAlignment;
    return Ok;
}

} // namespace gdip
