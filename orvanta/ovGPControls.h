// orvanta/ovGPControls.h
// Text drawn with the vector API, as the vector-drawn controls of the pack draw their captions,
// labels and values: at a point, in a rectangle driven by the classic DrawText flags, and a
// caption beside an image-list glyph. Then the vector-drawn push button: its shapes, its look per
// state (options), its badge and the button itself.
//
// Each routine takes the caller's graphics or none (it then makes one on the canvas's DC), and a
// font or none (it then makes one from the canvas font). A given graphics draws the text in the
// default pixel-offset mode and gets its own mode back before the routine returns. Text is
// anti-aliased without hinting, in the canvas font colour; an alpha of 0 or less means opaque.
#pragma once
#include "orvanta/ovDrawUtils.h"
#include "orvanta/ovGPUtils.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImageLists.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {

// One line with its layout origin at (X, Y): no clipping, wrapping or trimming. Right-to-left
// text keeps (X, Y) as its left edge.
void GPDrawTextAt(gdip::TGPGraphics* G, const gdip::TGPFont* AFont, vcl::TCanvas* ACanvas, int X, int Y,
                  const std::string& AText, bool ARightToLeft, int AAlpha);

// Text laid out in R by DrawText flags (DT_WORDBREAK, DT_RTLREADING, DT_NOPREFIX, DT_RIGHT,
// DT_CENTER, DT_VCENTER, DT_END_ELLIPSIS; the rest are ignored). DT_CALCRECT draws nothing and
// sets R's right and bottom to the measured size; an empty text measures (0, 0, 0, 0).
void GPDrawText(gdip::TGPGraphics* G, const gdip::TGPFont* AFont, vcl::TCanvas* ACanvas, vcl::TRect& R,
                const std::string& AText, uint32_t AFlags, int AAlpha);

// A glyph and a caption laid out like the classic button content (AParams' underline is not
// drawn); an empty caption still draws the glyph, Focused dots the text's rectangle, ShowEllipsis
// cuts the text with "..." and ACenterAlignment centres it in its box beside the glyph.
void GPDrawImageAndText(gdip::TGPGraphics* G, vcl::TCanvas* ACanvas, const TovImageTextParams& AParams,
                        bool ACenterAlignment);

// --- The vector-drawn push button

enum TovGPArrowType { ovgpatDefault, ovgpatModern };
RTL_ENUM(TovGPArrowType, ovgpatDefault, ovgpatModern)

// Segmented styles fit edge to edge into one control (each neighbour paints half of the joint
// line); tab styles leave their open side without a frame line; line styles mark a flat button
// with one or two lines.
enum TovGPButtonShapeStyle {
    ovgpRect,
    ovgpRoundedRect,
    ovgpRoundedLeftRight,
    ovgpSegmentedLeft,
    ovgpSegmentedLeftRounded,
    ovgpSegmentedRight,
    ovgpSegmentedRightRounded,
    ovgpSegmentedMiddle,
    ovgpTabLeft,
    ovgpTabLeftRounded,
    ovgpTabRight,
    ovgpTabRightRounded,
    ovgpTabTop,
    ovgpTabBottom,
    ovgpEllipse,
    ovgpRounded,
    ovgpLeftLine,
    ovgpRightLine,
    ovgpTopLine,
    ovgpBottomLine,
    ovgpLeftLineMargins,
    ovgpRightLineMargins,
    ovgpTopLineMargins,
    ovgpBottomLineMargins,
    ovgpLeftRightLine,
    ovgpTopBottomLine,
    ovgpLeftRoundedLine,
    ovgpTopRoundedLine,
    ovgpRightRoundedLine,
    ovgpBottomRoundedLine,
    ovgpSegmentedTop,
    ovgpSegmentedBottom,
    ovgpSegmentedTopRounded,
    ovgpSegmentedBottomRounded,
    ovgpSegmentedMiddleVertical,
};
RTL_ENUM(TovGPButtonShapeStyle, ovgpRect, ovgpRoundedRect, ovgpRoundedLeftRight, ovgpSegmentedLeft,
         ovgpSegmentedLeftRounded, ovgpSegmentedRight, ovgpSegmentedRightRounded, ovgpSegmentedMiddle,
         ovgpTabLeft, ovgpTabLeftRounded, ovgpTabRight, ovgpTabRightRounded, ovgpTabTop, ovgpTabBottom,
         ovgpEllipse, ovgpRounded, ovgpLeftLine, ovgpRightLine, ovgpTopLine, ovgpBottomLine,
         ovgpLeftLineMargins, ovgpRightLineMargins, ovgpTopLineMargins, ovgpBottomLineMargins,
         ovgpLeftRightLine, ovgpTopBottomLine, ovgpLeftRoundedLine, ovgpTopRoundedLine, ovgpRightRoundedLine,
         ovgpBottomRoundedLine, ovgpSegmentedTop, ovgpSegmentedBottom, ovgpSegmentedTopRounded,
         ovgpSegmentedBottomRounded, ovgpSegmentedMiddleVertical)

// What decides a button's outline, in pixels of the control.
struct TovGPButtonShapeParams {
    TovGPButtonShapeStyle Style = ovgpRect;
    int Width = 0;
    int Height = 0;
    int FrameWidth = 1;
    int CornerRadius = 10;
    int LineSize = 0; // 0: line styles run along the whole side
    // 0 draws no frame (a separator pass, or clNone); FrameAlpha is the state's frame alpha.
    gdip::ARGB FrameColor = 0;
    uint8_t FrameAlpha = 255;
};

// The outlines of one shape style: what the fill brush paints, where the light effect may show
// and what the frame pen strokes. A translucent frame must not lie over the fill (the two would
// mix), so the fill then stops at the frame's inner edge; an opaque frame covers the fill's rim.
class TovGPButtonShape {
public:
    explicit TovGPButtonShape(const TovGPButtonShapeParams& AParams);
    ~TovGPButtonShape();
    TovGPButtonShape(const TovGPButtonShape&) = delete;
    TovGPButtonShape& operator=(const TovGPButtonShape&) = delete;

    // The rectangle a gradient spans and the light effect is sized by.
    const gdip::TGPRectF& GetFillRect() const { return FFillR; }
    const gdip::TGPRectF& GetFrameRect() const { return FFrameR; }
    bool IsFrameTranslucent() const { return FTranslucent; }

    void Fill(gdip::TGPGraphics* G, const gdip::TGPBrush* ABrush) const;
    // Limits G to the filled outline where it is not a plain rectangle; true when a clip was set
    // (ResetClip then returns to the DC's own clip).
    bool ClipToFill(gdip::TGPGraphics* G) const;
    // A pen of FrameWidth in FrameColor; the rounded-line styles fill a bar in that colour instead.
    void DrawFrame(gdip::TGPGraphics* G) const;

private:
    enum class TKind { Rectangle, Ellipse, Path, Lines, Bar };
    struct TSegment {
        float X1, Y1, X2, Y2;
    };

    void Build();
    void BuildLines();

    TovGPButtonShapeParams FParams;
    bool FTranslucent = false;
    gdip::TGPRectF FFillR{};
    gdip::TGPRectF FFrameR{};
    TKind FFillKind = TKind::Rectangle;
    gdip::TGPRectF FFillShape{};
    std::unique_ptr<gdip::TGPGraphicsPath> FFillPath;
    TKind FFrameKind = TKind::Rectangle;
    gdip::TGPRectF FFrameShape{};
    std::unique_ptr<gdip::TGPGraphicsPath> FFramePath;
    std::vector<TSegment> FLines; // the frame's lines, or the bar's two ends
};

} // namespace orvanta
