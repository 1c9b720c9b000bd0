// orvanta/ovGPButtonPainter.cpp
// The vector button's painter: background, shape, light, menu arrow, content and badge.
#include "orvanta/ovGPControls.h"

#include "orvanta/ovStyledColors.h"
#include "orvanta/ovTextLayout.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Text.h"
#include "platform/gdiplus/Brushes.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace orvanta {

// This is the width of the split or arrow part: ArrowAreaSize when it is positive, otherwise 3 *
// ArrowSize - FrameWidth. For example, ArrowSize 8 and FrameWidth 2 with no area size give 22.
int GPButtonSplitWidth(const TovGPButtonOptions& AOptions) {
    return AOptions.GetArrowAreaSize() > 0 ? AOptions.GetArrowAreaSize()
                                           : 3 * AOptions.GetArrowSize() - AOptions.GetFrameWidth();
}

namespace {

// All four sides are inset by D; a negative D grows the rectangle. A D above half the width leaves
// Right less than Left.
void Shrink(vcl::TRect& R, int D) {
    R.Left += D;
    R.Top += D;
    R.Right -= D;
    R.Bottom -= D;
}

// One pass of the painter over a clip of its own: the whole button, or a part of a split one.
class TPass {
public:
    // The pass keeps references, not copies. O is the shared options object from P, and the pass
    // mutates it through SetState.
    TPass(vcl::TCanvas* ACanvas, const TovGPButtonPaintParams& P, TovsCtrlState AState, bool AContent,
          bool ASeparatorOnly)
        : FCanvas(ACanvas), P(P), FState(AState), FContent(AContent), FSeparator(ASeparatorOnly),
          O(*P.Options) {}

    // False when the content handler freed the button: nothing of it may be read again.
    bool Run(TovFacePart APart) {
        // The state is set first so every getter in this pass reads it. In a dropped split button
        // the same options object receives hot, pressed and then the real state, one pass after
        // another.
        O.SetState(FState);
        switch (APart) {
        case ovfpUnder:
            Under();
            return true;
        case ovfpDynamic:
            Light();
            return true;
        case ovfpOver:
            return Over();
        }
        return true;
    }

private:
    // The GDI+ graphics over the canvas handle is created only on first use, so a pass that draws
    // nothing through GDI+ creates none. Half pixel offset places pixel centres on half
    // coordinates, which keeps odd pen widths sharp.
    gdip::TGPGraphics& Graphics() {
        if (!FGraphics) {
            FGraphics = std::make_unique<gdip::TGPGraphics>(FCanvas->GetHandle());
            FGraphics->SetSmoothingMode(gdip::SmoothingModeHighQuality);
            FGraphics->SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
        }
        return *FGraphics;
    }

    // This collects the shape geometry from the options and the pass state. The result is rebuilt
    // on each use rather than cached.
    TovGPButtonShapeParams ShapeParams() const {
        TovGPButtonShapeParams S;
        S.Style = O.GetShapeStyle();
        S.Width = P.Width;
        S.Height = P.Height;
        S.FrameWidth = O.GetFrameWidth();
        S.CornerRadius = O.GetShapeCornerRadius();
        S.LineSize = O.GetShapeStyleLineSize();
        // A down button under the mouse with PressedHotColors shows hot colours in a pressed frame.
        const TovsCtrlState FrameState = P.MouseIn && P.Down && O.GetPressedHotColors() ? ovsPressed : FState;
        // Frame alpha and colour come from the same FrameState.
        S.FrameAlpha = O.GetFrameColorAlphaOf(FrameState);
        // The separator pass gives frame colour 0. TovGPButtonShape treats 0 as unframed, so the
        // fill covers the whole rectangle and the frame pen is fully transparent.
        S.FrameColor = FSeparator ? 0 : ColorToGPColor(O.GetFrameColorOf(FrameState), S.FrameAlpha);
        return S;
    }

    // Under paints the background and then the face fill of the shape.
    void Under() {
        // Unless the background is transparent, the whole rectangle is first cleared to the styled
        // button face. Translucent fills then blend over that colour rather than over old pixels.
        if (!P.TransparentBackground) {
            FCanvas->GetBrush()->SetStyle(vcl::bsSolid);
            FCanvas->GetBrush()->SetColor(GetStyledSystemColor(vcl::clBtnFace));
            FCanvas->FillRect(vcl::Rect(0, 0, P.Width, P.Height));
        }
        const TovGPButtonShape Shape(ShapeParams());
        // The separator strip is filled with the font colour at alpha 50. A colour-filled face
        // uses the state colour and alpha, and the method returns before any gradient work.
        if (FSeparator || O.GetShapeFillStyle() == ovgpsfColor) {
            const gdip::ARGB Fill = FSeparator ? ColorToGPColor(O.GetFontColor(), 50)
                                               : ColorToGPColor(O.GetColor(), O.GetColorAlpha());
            gdip::TGPSolidBrush Brush(Fill);
            Shape.Fill(&Graphics(), &Brush);
            return;
        }
        const vcl::TColor Color = O.GetColor(), Color2 = O.GetColor2();
        gdip::ARGB C1, C2;
        // When the second colour is clNone, the gradient runs from a lighter to a darker shade of
        // Color, offset by ShapeFillGradientColorOffset. Otherwise it uses both state colours,
        // each with its own alpha.
        if (Color2 == vcl::clNone) {
            const uint8_t Offset = O.GetShapeFillGradientColorOffset();
            C1 = ColorToGPColor(LighterColor(Color, Offset), O.GetColorAlpha());
            C2 = ColorToGPColor(DarkerColor(Color, Offset), O.GetColorAlpha());
        } else {
            C1 = ColorToGPColor(Color, O.GetColorAlpha());
            C2 = ColorToGPColor(Color2, O.GetColor2Alpha());
        }
        // The gradient rectangle is grown past the fill by 1, or by the frame width for top and
        // bottom tabs, whose fill reaches that far beyond the control.
        gdip::TGPRectF Span = Shape.GetFillRect();
        const TovGPButtonShapeStyle Style = O.GetShapeStyle();
        const float Grow = Style == ovgpTabTop || Style == ovgpTabBottom ? float(O.GetFrameWidth()) : 1.0f;
        InflateGPRectF(Span, Grow, Grow);
        // Pressed has its own angle, so the gradient direction can change while the button is
        // down.
        const int Angle =
            FState == ovsPressed ? O.GetShapeFillGradientPressedAngle() : O.GetShapeFillGradientAngle();
        gdip::TGPLinearGradientBrush Brush(Span, C1, C2, float(Angle), false);
        Shape.Fill(&Graphics(), &Brush);
    }

    // Light draws only with the fluent effect, never during menu tracking, and only while a ripple
    // runs or the mouse is inside. Both effects are clipped to the fill outline.
    void Light() {
        if (!P.FluentLightEffect || P.MenuTracking || (!P.Ripple && !P.MouseIn))
            return;
        const TovGPButtonShape Shape(ShapeParams());
        gdip::TGPGraphics& G = Graphics();
        const bool Clipped = Shape.ClipToFill(&G);
        if (P.Ripple)
            DrawGPRipple(&G, Shape.GetFillRect(), P.MouseX, P.MouseY, P.RippleStep);
        if (P.MouseIn)
            FillGPLightSpotAt(&G, Shape.GetFillRect(), P.MouseX);
        // ClipToFill sets no clip for rectangle fills, so ResetClip runs only when a clip was
        // actually set.
        if (Clipped)
            G.ResetClip();
    }

    // The frame is drawn before the arrow and content. MenuArrow shrinks R so the content keeps
    // clear of the arrow. A pass without content reports true.
    bool Over() {
        TovGPButtonShape(ShapeParams()).DrawFrame(&Graphics());
        vcl::TRect R = vcl::Rect(0, 0, P.Width, P.Height);
        if (P.ShowMenuArrow && !FSeparator && P.AnyMenu)
            MenuArrow(R);
        return !FContent || Content(R);
    }

    // MenuArrow picks the arrow's top-left X and Y and takes the arrow's room from R. With the
    // arrow on the right, width 100, S 8 and no area size, R.Right becomes 84 and X is 84. With an
    // area of 20, R.Right becomes 80 and X is 80 + (20 - 8) / 2 = 86.
    void MenuArrow(vcl::TRect& R) {
        const int S = O.GetArrowSize(), A = O.GetArrowAreaSize();
        const bool Rounded = O.GetShapeStyle() == ovgpRounded;
        int X, Y;
        if (P.ArrowAtBottom) {
            X = P.Width / 2 - S / 2;
            if (A > 0) {
                R.Bottom -= A;
                Y = R.Bottom + A / 2 - int(rtl::Round(S / 1.4));
                // The rounded (ellipse) style gives part or all of the reserved height back to the
                // content, because the ellipse narrows there anyway.
                if (Rounded)
                    R.Bottom += A / 2;
            } else {
                R.Bottom -= 2 * S;
                Y = R.Bottom;
                if (Rounded)
                    R.Bottom += 2 * S;
            }
        } else {
            // The arrow is centred vertically, one pixel high. The bottom tab lifts it by the
            // frame width to match its frame's offset.
            Y = P.Height / 2 - S / 2 - 1;
            if (A > 0) {
                if (P.RightToLeft) {
                    X = R.Left + A - (A + S) / 2;
                    R.Left += A;
                } else {
                    R.Right -= A;
                    X = R.Right + (A - S) / 2;
                }
            } else if (P.RightToLeft) {
                R.Left += 2 * S;
                X = R.Left - S;
            } else {
                R.Right -= 2 * S;
                X = R.Right;
            }
            if (O.GetShapeStyle() == ovgpTabBottom)
                Y -= O.GetFrameWidth();
        }
        const gdip::ARGB Color = ColorToGPColor(O.GetArrowColor(), O.GetArrowColorAlpha());
        const float FX = float(X), FY = float(Y), FS = float(S);
        // The modern arrow is stroked with ArrowThickness in an S by S box. The box is nudged one
        // pixel down for a right-pointing arrow and one pixel up for a down-pointing one.
        if (O.GetArrowType() == ovgpatModern) {
            const float Shift = P.ArrowPointsRight ? 1.0f : -1.0f;
            const gdip::TGPRectF Box{FX, FY + Shift, FS, FS};
            if (P.ArrowPointsRight)
                DrawGPRightArrow(&Graphics(), Box, Color, 1, O.GetArrowThickness());
            else
                DrawGPDownArrow(&Graphics(), Box, Color, 1, O.GetArrowThickness());
            return;
        }
        // The default arrow is a filled triangle with Half = round(S / 2). For S 8 pointing down,
        // the points are (X, Y+4), (X+4, Y+8) and (X+8, Y+4), so it fills the lower half of the
        // box.
        const float Half = float(rtl::Round(S / 2.0));
        gdip::TGPSolidBrush Brush(Color);
        if (P.ArrowPointsRight) {
            const gdip::TGPPointF Points[3] = {{FX + Half, FY}, {FX + FS, FY + Half}, {FX + Half, FY + FS}};
            Graphics().FillPolygon(&Brush, Points, 3);
        } else {
            const gdip::TGPPointF Points[3] = {{FX, FY + Half}, {FX + FS / 2, FY + FS}, {FX + FS, FY + Half}};
            Graphics().FillPolygon(&Brush, Points, 3);
        }
    }

    // Hot uses HotImageIndex, while pressed and focused fall back to the hot index when their own
    // is negative. Any negative result falls back to ImageIndex. For example, pressed with pressed
    // -1, hot -1 and image 2 gives 2.
    int ImageIndexOfState() const {
        int Index = P.ImageIndex;
        switch (FState) {
        case ovsHot:
            Index = P.HotImageIndex;
            break;
        case ovsPressed:
            Index = P.PressedImageIndex >= 0 ? P.PressedImageIndex : P.HotImageIndex;
            break;
        case ovsFocused:
            Index = P.FocusedImageIndex >= 0 ? P.FocusedImageIndex : P.HotImageIndex;
            break;
        default:
            break;
        }
        return Index >= 0 ? Index : P.ImageIndex;
    }

    // R arrives by value, already reduced by MenuArrow when that ran.
    bool Content(vcl::TRect R) {
        const int S = O.GetArrowSize(), FW = O.GetFrameWidth();
        // A split button with a menu and no arrow area reserves a further ArrowSize on the arrow
        // side.
        if (P.SplitButton && P.SplitMenu && O.GetArrowAreaSize() == 0) {
            if (P.ArrowAtBottom)
                R.Bottom -= S;
            else if (P.RightToLeft)
                R.Left += S;
            else
                R.Right -= S;
        }
        FCanvas->GetBrush()->SetStyle(vcl::bsClear);
        if (P.Font)
            FCanvas->GetFont()->Assign(P.Font);
        FCanvas->GetFont()->SetColor(O.GetFontColor());
        // Content is inset by the frame width plus 3 and by half the glow size.
        Shrink(R, FW + 3);
        // The bottom tab draws its top frame line above the control, so its content may start at
        // the top edge.
        if (O.GetShapeStyle() == ovgpTabBottom)
            R.Top = 0;
        if (P.GlowSize > 0)
            Shrink(R, P.GlowSize / 2);

        TovImageTextParams T;
        T.Rect = R;
        T.Caption = P.Caption;
        T.Images = P.Images;
        T.ImageIndex = ImageIndexOfState();
        T.Layout = P.Layout;
        // Right-to-left mirrors the horizontal glyph layouts; vertical layouts are unchanged.
        if (P.RightToLeft && T.Layout == blGlyphLeft)
            T.Layout = blGlyphRight;
        else if (P.RightToLeft && T.Layout == blGlyphRight)
            T.Layout = blGlyphLeft;
        T.Margin = P.Margin;
        T.Spacing = P.Spacing;
        if (P.ImageMargin > 0 && P.Images) {
            // The glyph centred in a column of ImageMargin pixels, the caption after it.
            const int ImagesWidth = P.Images->GetWidth();
            // For example, ImageMargin 40, image width 16, no glow and Spacing 4 give Margin 20 -
            // 8 - 3 = 9 and Spacing 40 + 4 - 9 - 16 = 19. The caption then starts 44 pixels, that
            // is ImageMargin + Spacing, after R.Left. A negative Spacing is passed on as -101.
            T.Margin = P.ImageMargin / 2 - ImagesWidth / 2 - 3 - P.GlowSize / 2;
            T.Spacing =
                P.Spacing < 0 ? -101 : P.ImageMargin + P.Spacing - T.Margin - ImagesWidth - P.GlowSize / 2;
        }
        T.Enabled = FState != ovsDisabled;
        T.RightToLeft = P.RightToLeft;
        T.ScaleFactor = P.ScaleFactor;
        T.WordWrap = P.WordWrap;

        // A custom content handler replaces all drawing below. It receives R, not T, and its
        // result is returned unchanged.
        if (P.PaintContent)
            return P.PaintContent(FCanvas, R, FState);
        if (P.DrawTextMode == ovdtmGDIPlus) {
            GPDrawImageAndText(&Graphics(), FCanvas, T, P.CaptionCenterAlignment);
            return true;
        }
        // In GDI mode the lazily made GDI+ graphics is released first, so GDI text is not drawn
        // while a GDI+ graphics object holds the same device context.
        FGraphics.reset();
        // A glow handler may draw the content itself; its true result skips the plain drawing.
        if (P.GlowContent && P.GlowContent(FCanvas, T, FState))
            return true;
        // Vertical glyph layouts and centred captions use DrawImageAndText; the other layouts use
        // the horizontal variant.
        if (T.Layout == blGlyphTop || T.Layout == blGlyphBottom || P.CaptionCenterAlignment)
            DrawImageAndText(FCanvas, T);
        else
            DrawImageAndTextHorz(FCanvas, T);
        return true;
    }

    vcl::TCanvas* FCanvas;
    const TovGPButtonPaintParams& P;
    // FState is the state this pass paints, which may differ from P.State in a dropped split
    // button.
    TovsCtrlState FState;
    // FContent is true only in passes that draw the caption and image.
    bool FContent;
    // FSeparator is set in the separator-strip pass. That pass fills with the faint font colour,
    // draws no visible frame and no arrow.
    bool FSeparator;
    TovGPButtonOptions& O;
    std::unique_ptr<gdip::TGPGraphics> FGraphics;
};

// A pass limited to a rectangle of the canvas; the device context's clip is restored after it.
// False when the content handler freed the button.
bool ClippedPass(vcl::TCanvas* ACanvas, const TovGPButtonPaintParams& P, TovFacePart APart,
                 const vcl::TRect& AClip, TovsCtrlState AState, bool AContent, bool ASeparatorOnly) {
    // SaveDC and RestoreDC keep each pass's clip narrowing from reaching the next pass. The scope
    // guard restores even when the pass throws. The temporary TPass, with its GDI+ graphics, is
    // destroyed before the restore runs.
    const win::HDC DC = ACanvas->GetHandle();
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
    gdi::IntersectClipRect(DC, AClip.Left, AClip.Top, AClip.Right, AClip.Bottom);
    return TPass(ACanvas, P, AState, AContent, ASeparatorOnly).Run(APart);
}

// The strip is half the frame width thick, at least 1, on the inner edge of the split part and
// inset by the frame width at both ends. For example, frame width 2, split width 22 and width 100
// give the rectangle (78, 2, 79, Height - 2).
vcl::TRect SeparatorStrip(const TovGPButtonPaintParams& P, int ASplitWidth) {
    const int FW = P.Options->GetFrameWidth();
    const int Strip = std::max(FW / 2, 1);
    if (P.ArrowAtBottom) {
        const int Y = P.Height - ASplitWidth;
        return vcl::Rect(FW, Y, P.Width - FW, Y + Strip);
    }
    if (P.RightToLeft)
        return vcl::Rect(ASplitWidth - Strip, FW, ASplitWidth, P.Height - FW);
    const int X = P.Width - ASplitWidth;
    return vcl::Rect(X, FW, X + Strip, P.Height - FW);
}

// The badge height is 1.5 times the height of "Qq". Its width is the text width plus half that
// height, but never less than the height. With a text height of 14 and one narrow 7-pixel digit,
// this gives a 21 by 21 badge. The rectangle is stored on the badge: top right, or top left for
// right-to-left.
void DrawBadge(vcl::TCanvas* ACanvas, const TovGPButtonPaintParams& P) {
    TovGPButtonBadge& Badge = *P.Badge;
    const bool Styled = P.Options->GetStyleColors();
    vcl::TCanvas& C = *ACanvas;
    C.GetFont()->Assign(Badge.GetFont());
    const vcl::TColor Color = Styled ? GetStyledSystemColor(Badge.GetColor()) : Badge.GetColor();
    // With style colours on, both the badge fill and its font colour are mapped. The font colour
    // is set after Assign so the mapping is not overwritten.
    if (Styled)
        C.GetFont()->SetColor(GetStyledSystemColor(Badge.GetFont()->GetColor()));
    const int H0 = C.TextHeight("Qq");
    const int H = H0 + H0 / 2;
    const int W = std::max(C.TextWidth(Badge.GetText()) + H0 / 2, H);
    Badge.ControlRect = P.RightToLeft ? vcl::Rect(0, 0, W, H) : vcl::Rect(P.Width - W, 0, P.Width, H);
    {
        gdip::TGPGraphics G(C.GetHandle());
        G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        G.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
        // The shape is built at the origin and translated to the badge's left edge. Frame colour 0
        // gives a frameless pill. The inner scope releases the GDI+ graphics before the GDI text
        // below.
        G.TranslateTransform(float(Badge.ControlRect.Left), 0);
        TovGPButtonShapeParams S;
        S.Style = ovgpRoundedLeftRight;
        S.Width = W;
        S.Height = H;
        S.FrameColor = 0;
        gdip::TGPSolidBrush Brush(ColorToGPColor(Color, Badge.GetColorAlpha()));
        TovGPButtonShape(S).Fill(&G, &Brush);
    }
    C.GetBrush()->SetStyle(vcl::bsClear);
    vcl::TRect R = Badge.ControlRect;
    // GDI+ mode centres the text in the badge rectangle. Otherwise it is centred by measuring and
    // placing it with TextOut.
    if (P.DrawTextMode == ovdtmGDIPlus) {
        GPDrawText(nullptr, nullptr, ACanvas, R, Badge.GetText(), gdi::DT_CENTER | gdi::DT_VCENTER, 255);
        return;
    }
    C.TextOut(R.Left + (R.Width() - C.TextWidth(Badge.GetText())) / 2,
              R.Top + (R.Height() - C.TextHeight(Badge.GetText())) / 2, Badge.GetText());
}

} // namespace

// Nothing is drawn for an empty size or missing options. Every pass paints only the part named by
// APart, and the badge is added only on the over part.
void PaintGPButtonPart(vcl::TCanvas* ACanvas, const TovGPButtonPaintParams& P, TovFacePart APart) {
    if (P.Width <= 0 || P.Height <= 0 || !P.Options)
        return;
    const int SW = GPButtonSplitWidth(*P.Options);
    // A dropped split button is painted in three clipped passes: the main part as hot with
    // content, the split part as pressed without content, and the separator strip in the real
    // state. For example, width 100 and split width 22 give a main part of 0 to 78 and a split
    // part of 78 to 100.
    if (P.SplitButton && P.SplitDropped) {
        vcl::TRect Main, Split;
        if (P.ArrowAtBottom) {
            Main = vcl::Rect(0, 0, P.Width, P.Height - SW);
            Split = vcl::Rect(0, P.Height - SW, P.Width, P.Height);
        } else if (P.RightToLeft) {
            Main = vcl::Rect(SW, 0, P.Width, P.Height);
            Split = vcl::Rect(0, 0, SW, P.Height);
        } else {
            Main = vcl::Rect(0, 0, P.Width - SW, P.Height);
            Split = vcl::Rect(P.Width - SW, 0, P.Width, P.Height);
        }
        // If the content handler freed the button, nothing more of it may be read, so painting
        // stops here.
        if (!ClippedPass(ACanvas, P, APart, Main, ovsHot, true, false))
            return;
        ClippedPass(ACanvas, P, APart, Split, ovsPressed, false, false);
        ClippedPass(ACanvas, P, APart, SeparatorStrip(P, SW), P.State, false, true);
    } else {
        if (!TPass(ACanvas, P, P.State, true, false).Run(APart))
            return;
        // An undropped split button with a menu shows the separator only while it is hot.
        if (P.SplitButton && P.SplitMenu && P.State == ovsHot)
            ClippedPass(ACanvas, P, APart, SeparatorStrip(P, SW), P.State, false, true);
    }
    // The badge is drawn last, over the content, and only when it is visible and has text.
    if (APart == ovfpOver && P.Badge && P.Badge->GetVisible() && !P.Badge->GetText().empty())
        DrawBadge(ACanvas, P);
}

} // namespace orvanta
