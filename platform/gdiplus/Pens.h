// platform/gdiplus/Pens.h
// Pens stroke centred on the outline with flat caps and mitred joins (limit 10) unless told
// otherwise. A width of 0 or less draws one pixel wide; dashes scale with the width. Both ends
// take the start cap (the painter has one cap per pen), and inset pens draw centred.
#pragma once
#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Types.h"

#include <optional>
#include <vector>

namespace gdip {

struct TGPPenData {
    ARGB Color = 0xFF000000;
    REAL Width = 1;
    gdip::DashStyle DashStyle = DashStyleSolid;
    std::vector<REAL> DashPattern; // DashStyleCustom only, in widths
    REAL DashOffset = 0;
    LineCap StartCap = LineCapFlat;
    LineCap EndCap = LineCapFlat;
    gdip::DashCap DashCap = DashCapFlat;
    gdip::LineJoin LineJoin = LineJoinMiter;
    REAL MiterLimit = 10;
    PenAlignment Alignment = PenAlignmentCenter;
    std::optional<TGPBrushData> Brush; // set for pens made from a non-solid brush
};

class TGPPen {
public:
    explicit TGPPen(ARGB AColor, REAL AWidth = 1);
    explicit TGPPen(const TGPBrush* ABrush, REAL AWidth = 1);

    Status SetColor(ARGB AColor);
    // WrongState for a pen that paints with a gradient brush.
    Status GetColor(ARGB* AColor) const;
    Status SetBrush(const TGPBrush* ABrush);
    // Zero or negative draws the thinnest line, one pixel wide; not finite: InvalidParameter.
    Status SetWidth(REAL AWidth);
    REAL GetWidth() const { return FData.Width; }
    Status SetDashStyle(gdip::DashStyle AStyle);
    gdip::DashStyle GetDashStyle() const { return FData.DashStyle; }
    // Lengths in pen widths, alternately dash and gap; switches to DashStyleCustom.
    Status SetDashPattern(const REAL* APattern, INT ACount);
    Status SetDashOffset(REAL AOffset);
    Status SetLineCap(LineCap AStartCap, LineCap AEndCap, gdip::DashCap ADashCap);
    Status SetStartCap(LineCap ACap);
    Status SetEndCap(LineCap ACap);
    Status SetDashCap(gdip::DashCap ACap);
    Status SetLineJoin(gdip::LineJoin AJoin);
    gdip::LineJoin GetLineJoin() const { return FData.LineJoin; }
    Status SetMiterLimit(REAL ALimit);
    REAL GetMiterLimit() const { return FData.MiterLimit; }
    Status SetAlignment(PenAlignment AAlignment);

    const TGPPenData& GetData() const { return FData; }
    // The last failure, then Ok again.
    Status GetLastStatus();

private:
    Status Fail(Status AStatus);

    TGPPenData FData;
    Status FLastStatus = Ok;
};

} // namespace gdip
