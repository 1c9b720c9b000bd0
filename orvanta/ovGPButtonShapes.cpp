// orvanta/ovGPButtonShapes.cpp
// The outlines of the vector-drawn button's 35 shape styles: fill, light clip and frame.
#include "orvanta/ovGPControls.h"

#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Paths.h"
#include "platform/gdiplus/Pens.h"

#include <algorithm>

namespace orvanta {

namespace {

using gdip::TGPRectF;

// TRounded names which corners of an outline get arcs; the corners not named stay square.
enum class TRounded { All, Left, Right, Top, Bottom };

// A closed outline over R whose named corners are arcs of diameter D and whose other side is
// straight. AGrowLower gives a fully rounded outline lower arcs a pixel larger while they do not
// span the whole height, as the pack's rounded rectangles have them.
void AddRoundedOutline(gdip::TGPGraphicsPath& APath, const TGPRectF& R, float D, TRounded ARounded,
                       bool AGrowLower = false) {
    // Arcs use GDI+ angles, measured clockwise from the positive x axis, and are added clockwise.
    // The path joins consecutive arcs with straight sides, and CloseFigure adds the last side.
    const float X = R.X, Y = R.Y, W = R.Width, H = R.Height;
    APath.StartFigure();
    switch (ARounded) {
    case TRounded::All: {
        // For example, a 100 by 30 rectangle with D 8 and AGrowLower gives bottom arcs of diameter
        // 9 at (91, 21) and (0, 21). When D equals the height, as in a pill, nothing grows.
        const float DL = AGrowLower && H > D ? D + 1 : D;
        APath.AddArc(X, Y, D, D, 180, 90);
        APath.AddArc(X + W - D, Y, D, D, 270, 90);
        APath.AddArc(X + W - DL, Y + H - DL, DL, DL, 0, 90);
        APath.AddArc(X, Y + H - DL, DL, DL, 90, 90);
        break;
    }
    case TRounded::Left:
        APath.AddArc(X, Y + H - D, D, D, 90, 90);
        APath.AddArc(X, Y, D, D, 180, 90);
        APath.AddLine(X + W, Y, X + W, Y + H);
        break;
    case TRounded::Right:
        APath.AddArc(X + W - D, Y, D, D, 270, 90);
        APath.AddArc(X + W - D, Y + H - D, D, D, 0, 90);
        APath.AddLine(X, Y + H, X, Y);
        break;
    case TRounded::Top:
        APath.AddArc(X, Y, D, D, 180, 90);
        APath.AddArc(X + W - D, Y, D, D, 270, 90);
        APath.AddLine(X + W, Y + H, X, Y + H);
        break;
    case TRounded::Bottom:
        APath.AddArc(X + W - D, Y + H - D, D, D, 0, 90);
        APath.AddArc(X, Y + H - D, D, D, 90, 90);
        APath.AddLine(X, Y, X + W, Y);
        break;
    }
    APath.CloseFigure();
}

// Moved shifts the origin and keeps the size.
TGPRectF Moved(TGPRectF R, float DX, float DY) {
    R.X += DX;
    R.Y += DY;
    return R;
}

// Grown extends the right and bottom edges only; the origin stays where it is.
TGPRectF Grown(TGPRectF R, float DW, float DH) {
    R.Width += DW;
    R.Height += DH;
    return R;
}

} // namespace

// The geometry is computed once here. Fill, ClipToFill and DrawFrame then replay it and never
// change it.
TovGPButtonShape::TovGPButtonShape(const TovGPButtonShapeParams& AParams) : FParams(AParams) {
    Build();
}

TovGPButtonShape::~TovGPButtonShape() = default;

void TovGPButtonShape::Build() {
    const TovGPButtonShapeStyle S = FParams.Style;
    const float W = float(FParams.Width), H = float(FParams.Height);
    const float FW = float(FParams.FrameWidth), Half = FW / 2;
    const float CR = float(FParams.CornerRadius);
    // A frame colour of 0 counts as no frame, so the fill keeps the whole rectangle.
    const bool Framed = FParams.FrameColor != 0;
    // FFrameR is the pen's centre line, so half the pen lies on each side of it. With an opaque
    // frame the fill reaches that centre line and the pen hides its edge. A translucent frame
    // pushes the fill inside the pen's inner edge so the two do not overlap. For example, with
    // frame width 2 and width 100, the opaque fill spans 1 to 99 and the translucent fill 2 to 98.
    FTranslucent = Framed && FParams.FrameAlpha != 255;
    const bool Opaque = !FTranslucent;

    const TGPRectF R{0, 0, W, H};
    FFrameR = TGPRectF{Half, Half, W - FW, H - FW};
    FFillR = R;
    // The rounded-line styles keep the fill on the full rectangle, because their frame is a bar
    // inside one edge rather than an outline.
    const bool RoundedLine = S >= ovgpLeftRoundedLine && S <= ovgpBottomRoundedLine;
    if (Framed && !RoundedLine)
        FFillR = Opaque ? FFrameR : TGPRectF{FW, FW, W - 2 * FW, H - 2 * FW};

    // A small radius under a wide translucent frame would give the fill a negative diameter, which
    // draws no corner at all; every fill corner is kept at least one pixel wide.
    const float DFill = std::max(1.0f, FTranslucent ? 2 * CR - FW : 2 * CR);
    // For example, radius 4 and frame width 2 under a translucent frame give a fill diameter of 6
    // and a frame diameter of 8.
    const float DFrame = 2 * CR;

    // Each helper records the kind and geometry of the fill or the frame; a later call replaces an
    // earlier one.
    auto FillOutline = [&](const TGPRectF& AR, float AD, TRounded ARounded, bool AGrowLower = false) {
        FFillKind = TKind::Path;
        FFillPath = std::make_unique<gdip::TGPGraphicsPath>();
        AddRoundedOutline(*FFillPath, AR, AD, ARounded, AGrowLower);
    };
    auto FrameOutline = [&](const TGPRectF& AR, float AD, TRounded ARounded, bool AGrowLower = false) {
        FFrameKind = TKind::Path;
        FFramePath = std::make_unique<gdip::TGPGraphicsPath>();
        AddRoundedOutline(*FFramePath, AR, AD, ARounded, AGrowLower);
    };
    auto FillRectangle = [&](const TGPRectF& AR) {
        FFillKind = TKind::Rectangle;
        FFillShape = AR;
    };
    auto FrameRectangle = [&](const TGPRectF& AR) {
        FFrameKind = TKind::Rectangle;
        FFrameShape = AR;
    };

    switch (S) {
    case ovgpRect:
        FillRectangle(FFillR);
        FrameRectangle(FFrameR);
        break;
    case ovgpRoundedRect:
        FillOutline(FFillR, DFill, TRounded::All, true);
        FrameOutline(FFrameR, DFrame, TRounded::All, true);
        break;
    case ovgpRoundedLeftRight:
        // A diameter equal to the height gives semicircular ends, and the lower-arc growth cannot
        // apply there.
        FillOutline(FFillR, FFillR.Height, TRounded::All, true);
        FrameOutline(FFrameR, FFrameR.Height, TRounded::All, true);
        break;
    case ovgpSegmentedLeft:
    case ovgpSegmentedLeftRounded:
    case ovgpTabLeft:
    case ovgpTabLeftRounded: {
        const bool Tab = S == ovgpTabLeft || S == ovgpTabLeftRounded;
        const bool Round = S == ovgpSegmentedLeftRounded || S == ovgpTabLeftRounded;
        // The joint (segment) or open (tab) side is on the right: the frame's right line lies on
        // the control's edge, or outside it.
        const TGPRectF Fill{FFillR.X, FFillR.Y, Tab || Opaque ? W : W - 1.5f * FW, FFillR.Height};
        // For example, with frame width 2 and width 100, the segment's frame ends at 100, so half
        // the pen lies outside the control. The tab's frame ends at 101, so its right side is
        // drawn entirely outside. A translucent segment's fill stops at 99, where that pen begins.
        const TGPRectF Frame = Grown(FFrameR, Tab ? FW : Half, 0);
        FillOutline(Fill, Round ? FFillR.Height : DFill, TRounded::Left);
        FrameOutline(Frame, Round ? FFrameR.Height : DFrame, TRounded::Left);
        break;
    }
    case ovgpSegmentedRight:
    case ovgpSegmentedRightRounded:
    case ovgpTabRight:
    case ovgpTabRightRounded: {
        const bool Tab = S == ovgpTabRight || S == ovgpTabRightRounded;
        const bool Round = S == ovgpSegmentedRightRounded || S == ovgpTabRightRounded;
        // This mirrors the left variants. The frame is moved left by half the pen for a segment,
        // or by the full pen for a tab, and grown by the same amount. The translucent fill starts
        // at Half for a segment so it meets the pen's inner edge.
        const float Left = !Tab && FTranslucent ? Half : 0;
        const float Extra = FTranslucent ? (Tab ? FW : Half) : 0;
        const TGPRectF Fill{Left, FFillR.Y, FFillR.Width + Extra, FFillR.Height};
        const TGPRectF Frame =
            Tab ? Grown(Moved(FFrameR, -FW, 0), FW, 0) : Grown(Moved(FFrameR, -Half, 0), Half, 0);
        FillOutline(Fill, Round ? FFillR.Height : DFill, TRounded::Right);
        FrameOutline(Frame, Round ? FFrameR.Height : DFrame, TRounded::Right);
        break;
    }
    case ovgpSegmentedMiddle:
        // The frame is moved and grown so its two vertical sides are centred on the control's left
        // and right edges, each showing half a pen. The translucent fill is inset by half a pen on
        // both sides.
        FillRectangle(Opaque ? TGPRectF{0, FFillR.Y, W, FFillR.Height}
                             : TGPRectF{Half, FFillR.Y, W - FW, FFillR.Height});
        FrameRectangle(Grown(Moved(FFrameR, -Half, 0), FW, 0));
        break;
    case ovgpSegmentedMiddleVertical:
        // This is the middle segment turned vertical: the horizontal sides are centred on the top
        // and bottom edges.
        FillRectangle(Opaque ? TGPRectF{FFillR.X, 0, FFillR.Width, H}
                             : TGPRectF{FFillR.X, Half, FFillR.Width, H - FW});
        FrameRectangle(Grown(Moved(FFrameR, 0, -Half), 0, FW));
        break;
    case ovgpTabTop:
        // The tab reaches a frame width below the control, so its bottom side is drawn entirely
        // outside and the tab looks open there.
        FillOutline(Grown(FFillR, 0, FTranslucent ? 2 * FW : FW), DFill, TRounded::Top);
        FrameOutline(Grown(FFrameR, 0, FW), DFrame, TRounded::Top);
        break;
    case ovgpTabBottom: {
        TGPRectF Fill = FFillR;
        // The frame starts a frame width above the control, so its top pen lies outside. Its
        // bottom still ends at Height - Half, as an unmoved frame would.
        Fill.Y = -FW;
        Fill.Height += FTranslucent ? 1.5f * FW : FW;
        TGPRectF Frame = FFrameR;
        Frame.Y = -FW;
        Frame.Height += 1.5f * FW;
        FillOutline(Fill, DFill, TRounded::Bottom);
        FrameOutline(Frame, DFrame, TRounded::Bottom);
        break;
    }
    case ovgpSegmentedTop:
    case ovgpSegmentedTopRounded: {
        const bool Round = S == ovgpSegmentedTopRounded;
        // Growing by half a pen puts the joint line's centre on the bottom edge. The rounded
        // variant uses the width as diameter, which makes the top a semicircle.
        FillOutline(Grown(FFillR, 0, FTranslucent ? FW : Half), Round ? FFillR.Width : DFill, TRounded::Top);
        FrameOutline(Grown(FFrameR, 0, Half), Round ? FFrameR.Width : DFrame, TRounded::Top);
        break;
    }
    case ovgpSegmentedBottom:
    case ovgpSegmentedBottomRounded: {
        const bool Round = S == ovgpSegmentedBottomRounded;
        TGPRectF Fill = FFillR;
        Fill.Y = 0;
        if (Opaque)
            Fill.Height += Half;
        TGPRectF Frame = FFrameR;
        // The top line's centre lies on the control's top edge, and the bottom stays at Height -
        // Half.
        Frame.Y = 0;
        Frame.Height += Half;
        FillOutline(Fill, Round ? FFillR.Width : DFill, TRounded::Bottom);
        // The rounded end spans the frame's own width, as the top variant's does.
        FrameOutline(Frame, Round ? FFrameR.Width : DFrame, TRounded::Bottom);
        break;
    }
    case ovgpEllipse:
    case ovgpRounded:
        // The ellipse and rounded styles give the same ellipse for both fill and frame.
        FFillKind = TKind::Ellipse;
        FFillShape = FFillR;
        FFrameKind = TKind::Ellipse;
        FFrameShape = FFrameR;
        break;
    case ovgpLeftRoundedLine:
    case ovgpTopRoundedLine:
    case ovgpRightRoundedLine:
    case ovgpBottomRoundedLine:
        FFillKind = TKind::Path;
        FFillPath = std::make_unique<gdip::TGPGraphicsPath>();
        // The fill is a rounded rectangle over the whole control; the frame becomes a bar drawn by
        // BuildLines.
        AddGPRoundRectPath(FFillPath.get(), R, FParams.CornerRadius);
        FFrameKind = TKind::Bar;
        BuildLines();
        break;
    default: // the straight-line styles
        // Every straight-line style fills the full rectangle and strokes only its lines.
        FillRectangle(R);
        FFrameKind = TKind::Lines;
        BuildLines();
        break;
    }
}

void TovGPButtonShape::BuildLines() {
    const TovGPButtonShapeStyle S = FParams.Style;
    const int W = FParams.Width, H = FParams.Height, LS = FParams.LineSize;
    const float FW = float(FParams.FrameWidth);
    // The single-edge lines sit on the frame rectangle's centre line, so the pen stays inside the
    // control.
    const float Left = FFrameR.X, Top = FFrameR.Y;
    const float Right = FFrameR.X + FFrameR.Width, Bottom = FFrameR.Y + FFrameR.Height;
    // This relies on the four margin styles being consecutive in the enumeration.
    const bool Margins = S >= ovgpLeftLineMargins && S <= ovgpBottomLineMargins;

    if (FFrameKind == TKind::Bar) {
        // A bar inside the named edge from the corner radius to the far corner radius, or centred
        // with the line size.
        const float CR = float(FParams.CornerRadius);
        // Left and right bars run along the height; top and bottom bars run along the width.
        const bool Vertical = S == ovgpLeftRoundedLine || S == ovgpRightRoundedLine;
        const int Extent = Vertical ? H : W;
        // For example, with width 100 a top bar spans 4 to 96 for radius 4 and no line size, or 40
        // to 60 for line size 20. The halving is integer, so width 101 also gives 40.
        const float From = LS > 0 ? float((Extent - LS) / 2) : CR;
        const float To = LS > 0 ? From + float(LS) : float(Extent) - CR;
        switch (S) {
        case ovgpLeftRoundedLine:
            FLines.push_back({0, From, 0, To});
            break;
        case ovgpRightRoundedLine:
            FLines.push_back({float(W) - FW, From, float(W) - FW, To});
            break;
        case ovgpTopRoundedLine:
            FLines.push_back({From, 0, To, 0});
            break;
        default:
            FLines.push_back({From, float(H) - FW, To, float(H) - FW});
            break;
        }
        return;
    }

    // The span of a line along an extent: the whole control, centred LineSize, or a pen width
    // short of both ends for the margin styles.
    auto Span = [&](int AExtent, float& AFrom, float& ATo) {
        if (LS > 0) {
            AFrom = float((AExtent - LS) / 2);
            ATo = AFrom + float(LS);
        } else if (Margins) {
            AFrom = FW;
            ATo = float(AExtent) - FW;
        } else {
            AFrom = 0;
            ATo = float(AExtent);
        }
    };
    float Y1, Y2, X1, X2;
    // For example, with a line size of 0, frame width 2 and a margin style, a height of 40 gives a
    // vertical span of 2 to 38.
    Span(H, Y1, Y2);
    Span(W, X1, X2);
    switch (S) {
    case ovgpLeftLine:
    case ovgpLeftLineMargins:
        FLines.push_back({Left, Y1, Left, Y2});
        break;
    case ovgpRightLine:
    case ovgpRightLineMargins:
        FLines.push_back({Right, Y1, Right, Y2});
        break;
    case ovgpTopLine:
    case ovgpTopLineMargins:
        FLines.push_back({X1, Top, X2, Top});
        break;
    case ovgpBottomLine:
    case ovgpBottomLineMargins:
        FLines.push_back({X1, Bottom, X2, Bottom});
        break;
    // The two-line styles always span the full length, ignoring line size and margins.
    case ovgpLeftRightLine:
        FLines.push_back({Left, 0, Left, float(H)});
        FLines.push_back({Right, 0, Right, float(H)});
        break;
    default: // ovgpTopBottomLine
        FLines.push_back({0, Top, float(W), Top});
        FLines.push_back({0, Bottom, float(W), Bottom});
        break;
    }
}

// Build sets every fill to a rectangle, an ellipse or a path, so the default branch serves paths.
void TovGPButtonShape::Fill(gdip::TGPGraphics* G, const gdip::TGPBrush* ABrush) const {
    switch (FFillKind) {
    case TKind::Rectangle:
        G->FillRectangle(ABrush, FFillShape);
        break;
    case TKind::Ellipse:
        G->FillEllipse(ABrush, FFillShape);
        break;
    default:
        G->FillPath(ABrush, FFillPath.get());
        break;
    }
}

// The fill outline is intersected with the current clip, so a device-context clip from a clipped
// pass still holds. A rectangle sets no clip and returns false, telling the caller not to call
// ResetClip.
bool TovGPButtonShape::ClipToFill(gdip::TGPGraphics* G) const {
    if (FFillKind == TKind::Rectangle)
        return false;
    if (FFillKind == TKind::Ellipse) {
        gdip::TGPGraphicsPath Ellipse;
        Ellipse.AddEllipse(FFillShape);
        G->SetClip(&Ellipse, gdip::CombineModeIntersect);
    } else {
        G->SetClip(FFillPath.get(), gdip::CombineModeIntersect);
    }
    return true;
}

void TovGPButtonShape::DrawFrame(gdip::TGPGraphics* G) const {
    const gdip::ARGB Color = FParams.FrameColor;
    const float FW = float(FParams.FrameWidth);
    // A bar is drawn by FillGPRoundRectColor for each segment, with the frame width passed along.
    if (FFrameKind == TKind::Bar) {
        for (const TSegment& L : FLines)
            FillGPRoundRectColor(G, Color, FW, L.X1, L.Y1, L.X2, L.Y2);
        return;
    }
    // A transparent frame still strokes, invisibly, so every style makes the same calls.
    gdip::TGPPen Pen(Color, FW);
    switch (FFrameKind) {
    case TKind::Rectangle:
        G->DrawRectangle(&Pen, FFrameShape);
        break;
    case TKind::Ellipse:
        G->DrawEllipse(&Pen, FFrameShape);
        break;
    case TKind::Path:
        G->DrawPath(&Pen, FFramePath.get());
        break;
    default:
        // The line styles stroke each stored segment with the same pen.
        for (const TSegment& L : FLines)
            G->DrawLine(&Pen, L.X1, L.Y1, L.X2, L.Y2);
        break;
    }
}

} // namespace orvanta
