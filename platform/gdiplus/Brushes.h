// platform/gdiplus/Brushes.h
// Solid, linear-gradient and path-gradient brushes. A brush is a value (TGPBrushData) behind the
// usual object interface, so pens and the recorder can copy it as it is at the time of a call.
#pragma once
#include "platform/gdiplus/Paths.h"
#include "platform/gdiplus/Types.h"

#include <vector>

namespace gdip {

struct TGPBrushData {
    BrushType Type = BrushTypeSolidColor;
    // Solid colour; for a path gradient the centre colour.
    ARGB Color = 0xFF000000;

    // Linear gradient. Rect is the gradient's rectangle; with FromPoints the gradient runs from
    // Point1 to Point2 instead of being derived from Rect and Angle.
    TGPRectF Rect;
    ARGB Colors[2] = {0, 0};
    REAL Angle = 0;
    bool AngleScalable = false;
    bool FromPoints = false;
    TGPPointF Point1;
    TGPPointF Point2;

    // Path gradient: the path it was made from, its surround colours and its centre point.
    TGPPathData Path;
    std::vector<ARGB> SurroundColors;
    TGPPointF CenterPoint;
};

class TGPBrush {
public:
    virtual ~TGPBrush();
    TGPBrush(const TGPBrush&) = default;
    TGPBrush& operator=(const TGPBrush&) = default;

    BrushType GetType() const { return FData.Type; }
    const TGPBrushData& GetData() const { return FData; }
    // The last failure, then Ok again.
    Status GetLastStatus();

protected:
    explicit TGPBrush(BrushType AType) { FData.Type = AType; }
    Status Fail(Status AStatus);

    TGPBrushData FData;
    Status FLastStatus = Ok;
};

class TGPSolidBrush : public TGPBrush {
public:
    explicit TGPSolidBrush(ARGB AColor);
    Status GetColor(ARGB* AColor) const;
    Status SetColor(ARGB AColor);
};

// The gradient pads: points before the start take the first colour, points past the end the
// second. Colours interpolate straight (not premultiplied).
class TGPLinearGradientBrush : public TGPBrush {
public:
    TGPLinearGradientBrush(const TGPPointF& APoint1, const TGPPointF& APoint2, ARGB AColor1, ARGB AColor2);
    // With AIsAngleScalable false the direction is AAngle itself (degrees, clockwise on screen)
    // and the colours sit where the lines through the rectangle's corners cross the direction
    // through its centre; with true the angle is stretched with the rectangle's aspect.
    TGPLinearGradientBrush(const TGPRectF& ARect, ARGB AColor1, ARGB AColor2, REAL AAngle,
                           BOOL AIsAngleScalable = 0);
    TGPLinearGradientBrush(const TGPRectF& ARect, ARGB AColor1, ARGB AColor2, LinearGradientMode AMode);

    Status SetLinearColors(ARGB AColor1, ARGB AColor2);
    Status GetLinearColors(ARGB* AColors) const;
    Status GetRectangle(TGPRectF* ARect) const;
};

// Painted only for a path that is a single ellipse: a radial blend from the centre colour at the
// centre point to the (first) surround colour on the ellipse, nothing outside the ellipse. Any
// other path paints nothing.
class TGPPathGradientBrush : public TGPBrush {
public:
    explicit TGPPathGradientBrush(const TGPGraphicsPath* APath);

    Status SetCenterColor(ARGB AColor);
    Status GetCenterColor(ARGB* AColor) const;
    // ACount in: colours given; out: colours taken.
    Status SetSurroundColors(const ARGB* AColors, INT* ACount);
    Status GetSurroundColors(ARGB* AColors, INT* ACount) const;
    INT GetSurroundColorCount() const { return INT(FData.SurroundColors.size()); }
    Status SetCenterPoint(const TGPPointF& APoint);
    Status GetCenterPoint(TGPPointF* APoint) const;
};

} // namespace gdip
