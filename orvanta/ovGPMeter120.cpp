// orvanta/ovGPMeter120.cpp
// The 120-degree meter: its geometry, its painter in overlap order, its properties.
#include "orvanta/ovGPMeterParts.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/win/Input.h"

#include <memory>

namespace orvanta {

using namespace meterparts;

// ---------------------------------------------------------------------------------------------
// TovGPMeter120

// One paint of the 120-degree meter. The scale runs clockwise over the top from 210 degrees
// (MinValue) to 330 (MaxValue) round (W/2, W/2), so the hub sits W/12 above the bottom edge.
class TovGPMeter120::TPainter {
public:
    // For W = 200: A = 12, U = 8 and the centre is (100, 100). The scale square shrinks by W/8 =
    // 25 on each side when ticks or sections show, giving 25 to 175, and shrinks further for
    // labels. It then grows by 2U = 16, giving 9 to 191, so R = 91. The needle length with ticks
    // is 91 - 12 - 4 = 75 at a scale factor of 1, and W/2 - 2A = 76 without ticks.
    TPainter(TovGPMeter120& AMeter, vcl::TCanvas* ACanvas)
        : M(AMeter), Canvas(ACanvas), W(AMeter.GetWidth()), H(AMeter.GetHeight()), A(W / 16), U(W / 24),
          CX(W / 2.0), CY(W / 2.0), G(ACanvas->GetHandle()),
          Text(G, ACanvas, AMeter.GetDrawTextMode() == ovdtmGDIPlus) {
        G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        G.SetPixelOffsetMode(gdip::PixelOffsetModeHighQuality);
        G.SetTextRenderingHint(gdip::TextRenderingHintAntiAlias);
        HubRect = {float(CX - A), float(CY - A), float(2 * A), float(2 * A)};
        Canvas->GetFont()->Assign(M.GetFont());
        ScaleRect = {0, 0, float(W), float(W)};
        // Without ticks or sections the scale square keeps the full width before the 2U growth.
        if (M.FShowScaleTicks || M.FScaleSections->Count() > 0) {
            InflateGPRectF(ScaleRect, -float(W / 8), -float(W / 8));
            if (LabelsShown())
                MakeRoomForLabels();
        }
        // This is read after MakeRoomForLabels, which may have resized the canvas font when
        // AutoSizeFont is on.
        LabelHeight = Canvas->GetFont()->GetHeight();
        InflateGPRectF(ScaleRect, float(2 * U), float(2 * U));
        R = ScaleRect.Width / 2.0;
        NeedleLength = M.FShowScaleTicks ? R - A - RoundPixel(4 * M.GetScaleFactor()) : W / 2.0 - 2 * A;
    }

    // Every step, or those of one part of the face. The needle moves, and so does the hint while it
    // shows the value; the hub moves while a handler may recolour it.
    void Run(std::optional<TovFacePart> APart) {
        // The hub shadow is drawn before the needle, and the hub after it, so the hub covers the
        // needle's root.
        const TPaintStep<TPainter> Steps[] = {
            {&TPainter::DrawSections, false},
            {&TPainter::DrawTicksAndLabels, false},
            {&TPainter::DrawImage, false},
            {&TPainter::DrawHint, M.FShowValueAsHint},
            {&TPainter::DrawHubShadow, false},
            {&TPainter::DrawArrow, true},
            {&TPainter::DrawHub, M.OnGetCenterFrameColor || M.OnGetCenterColor},
        };
        RunSteps(*this, Steps, APart, Alive);
    }

private:
    // Labels show only together with ticks; ShowScaleLabels alone draws none.
    bool LabelsShown() const { return M.FShowScaleLabels && M.FShowScaleTicks; }

    // Degrees from the start of the scale.
    double Angle(double AValue) const { return ValueFraction(AValue, M.FMinValue, M.FMaxValue) * 120; }

    // A point at radius AR in the direction of scale angle AAngle.
    TPointD OnScale(double AR, double AAngle) const { return Radial(CX, CY, AR, 120 + AAngle); }

    // N is the longer label length. AutoSizeFont sets the font height to W/(N + 10), which is 15
    // for W = 200 and N = 3. The room taken is the largest of both label widths and a digit's
    // height, times 1.2 for labels of at most two characters. The canvas font colour and clear
    // brush set here stay on the canvas for later text.
    void MakeRoomForLabels() {
        Canvas->GetFont()->SetColor(GetStyledSystemColor(M.GetFont()->GetColor()));
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
        std::string MaxText = ScaleLabel(M.FFormatStrLabel, M.FMaxValue, M.FScaleDivider);
        const std::string MinText = ScaleLabel(M.FFormatStrLabel, M.FMinValue, M.FScaleDivider);
        const int N = std::max(TextLength(MaxText), TextLength(MinText));
        if (M.FAutoSizeFont)
            Canvas->GetFont()->SetHeight(W / (N + 10));
        // A one-digit scale still keeps room for two digits.
        if (N == 1)
            MaxText += "0";
        const double E = std::max({double(Canvas->TextWidth(MaxText)), double(Canvas->TextWidth(MinText)),
                                   double(Canvas->TextHeight("0"))});
        const float Room = float(N <= 2 ? 1.2 * E : E);
        InflateGPRectF(ScaleRect, -Room, -Room);
    }

    void DrawSections() {
        // The pen width is the band width U; its colour is set per section.
        gdip::TGPPen Pen(gdip::ARGB(0), float(U));
        ForEachSection(M.FScaleSections.get(), M.FMinValue, M.FMaxValue,
                       [&](double S, double E, gdip::ARGB C) {
                           Pen.SetColor(C);
                           // GDI+ measures angles clockwise from the x axis, so 210 + Angle puts
                           // MinValue up-left and MaxValue up-right. A section from 20 to 50 on a
                           // 0 to 100 scale starts at 210 + 24 = 234 and sweeps 36 degrees.
                           G.DrawArc(&Pen, ScaleRect, float(210 + Angle(S)), float(Angle(E) - Angle(S)));
                       });
    }

    void DrawTicksAndLabels() {
        if (!M.FShowScaleTicks)
            return;
        const vcl::TColor Ticks = GetStyledSystemColor(M.FTicksColor);
        gdip::TGPPen MajorPen(ColorToGPColor(Ticks, M.FTicksColorAlpha), float(M.FTicksWidth));
        // Minor ticks use half the alpha: 255 >> 1 = 127.
        gdip::TGPPen MinorPen(ColorToGPColor(Ticks, M.FTicksColorAlpha >> 1), float(M.FTicksSmallWidth));
        // With 6 steps and 4 sub-steps, major ticks fall every 20 degrees and minor ticks every 5.
        const double StepAngle = 120.0 / M.FScaleSteps;
        const double MinorAngle = StepAngle / M.FScaleSubSteps;
        double TH0 = 0;
        std::unique_ptr<gdip::TGPFont> Font;
        if (M.FShowScaleLabels) {
            TH0 = Canvas->TextHeight("0");
            Font = Text.MakeFont();
        }
        // The loop is inclusive, so there are ScaleSteps + 1 major ticks. Minor ticks are skipped
        // after the last one.
        for (int I = 0; I <= M.FScaleSteps; ++I) {
            const double At = I * StepAngle;
            // Major ticks run from R - U/2 out to R + U; minor ticks stop at R + U/2.
            G.DrawLine(&MajorPen, ToGP(OnScale(R - U / 2.0, At)), ToGP(OnScale(R + U, At)));
            if (M.FScaleSubSteps > 1 && I < M.FScaleSteps)
                for (int J = 1; J < M.FScaleSubSteps; ++J) {
                    const double Minor = At + J * MinorAngle;
                    G.DrawLine(&MinorPen, ToGP(OnScale(R - U / 2.0, Minor)),
                               ToGP(OnScale(R + U / 2.0, Minor)));
                }
            if (M.FShowScaleLabels) {
                // Each label value is spaced evenly over the range: a range of 0 to 100 with 4
                // steps gives 0, 25, 50, 75 and 100.
                const double Value = M.FMinValue + I * (M.FMaxValue - M.FMinValue) / M.FScaleSteps;
                const std::string Label = ScaleLabel(M.FFormatStrLabel, Value, M.FScaleDivider);
                double TW = 0, TH = 0;
                Text.Size(Label, Font.get(), TW, TH);
                double L = 0, T = 0;
                // The anchor lies at radius W/2 - TH0/2. The reference point lies further out, at
                // W - TH0/2, on the same angle, and only gives the direction.
                PlaceLabel(OnScale(W / 2.0 - TH0 / 2, At), OnScale(W - TH0 / 2, At), TW, TH,
                           I == M.FScaleSteps, L, T);
                Text.Draw(Font.get(), L, T, Label, false);
            }
        }
    }

    // Where a label goes relative to its anchor D, by the direction of the reference point E
    // further out on the same ray.
    static void PlaceLabel(TPointD D, TPointD E, double TW, double TH, bool ALast, double& L, double& T) {
        // Both points are settled before truncation, so the row and column tests compare whole
        // pixels.
        D = {Settle(D.X), Settle(D.Y)};
        E = {Settle(E.X), Settle(E.Y)};
        const bool SameRow = TruncSafe(E.Y) == TruncSafe(D.Y);
        const bool SameColumn = TruncSafe(E.X) == TruncSafe(D.X);
        // By default the label sits two thirds of its width left of the anchor and one third of
        // its height above it. The branches below move it when the ray points left, straight up,
        // or up-left, and move the last label 2 pixels right when it points up-right.
        L = D.X - 2 * TW / 3;
        T = D.Y - TH / 3;
        if (E.X < D.X && SameRow) {
            L = D.X - TW / 3;
            T = D.Y - TH / 2;
        } else if (SameColumn && E.Y < D.Y) {
            L = D.X - TW / 2;
        } else if (E.X < D.X && E.Y < D.Y) {
            L = D.X - TW / 3;
        } else if (E.X > D.X && E.Y < D.Y && ALast) {
            L += 2;
        }
    }

    void DrawImage() {
        TovCustomImageCollection* Images = M.FImageCollection;
        // A missing collection, a hidden image or an index the collection does not have draws
        // nothing.
        if (!M.FShowImage || !Images || !Images->IsIndexAvailable(M.FImageIndex))
            return;
        // The image fills the area above the hub's bottom: 200 by 104 for W = 200, H = 116 and A =
        // 12.
        vcl::TRect Rect(0, 0, W, H - A);
        // The font goes back to the label height, so the text-height offset below measures with
        // the label font.
        Canvas->GetFont()->SetHeight(LabelHeight);
        if (M.FShowScaleLabels)
            Rect.Top += Canvas->TextHeight("Wq") + U / 2;
        Images->Draw(Canvas, Rect, M.FImageIndex, M.GetScaleFactor());
    }

    void DrawHint() {
        if (M.FValueHint.empty() && !M.FShowValueAsHint)
            return;
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
        const std::string Hint =
            M.FShowValueAsHint ? rtl::FormatFloat(M.FFormatStrValue, M.FValue) : M.FValueHint;
        const int N = TextLength(Hint);
        int Height = 0;
        // The height starts from the label font when labels show. Otherwise it comes from the
        // ValueHint length under AutoSizeFont, or from the control font.
        if (LabelsShown())
            Height = BiggerFontHeight(LabelHeight, M.GetScaleFactor());
        else
            Height = M.FAutoSizeFont ? W / (TextLength(M.FValueHint) + 7) : M.GetFont()->GetHeight();
        // AutoSizeFont then caps the height at W/(N + 4), which is 22 for W = 200 and a
        // 5-character hint.
        if (M.FAutoSizeFont && W / (N + 4) < Height)
            Height = W / (N + 4);
        Canvas->GetFont()->SetHeight(Height);
        Canvas->GetFont()->SetColor(GetStyledSystemColor(M.FValueHintColor));
        const std::unique_ptr<gdip::TGPFont> Font = Text.MakeFont();
        double TW = 0, TH = 0;
        Text.Size(Hint, Font.get(), TW, TH);
        // The hint is centred at a quarter of the width down, 50 for W = 200, and moved down by A
        // when labels show.
        const double Y = W / 4.0 - TH / 2 + (M.FShowScaleLabels ? A : 0);
        Text.Draw(Font.get(), W / 2.0 - TW / 2, Y, Hint, M.IsRightToLeft());
    }

    void DrawHubShadow() {
        if (!M.FArrowShadow)
            return;
        if (M.FArrowType == ovgpatArrow) {
            // The arrow type gets two hub shadows of a quarter hub radius each. The other types
            // use half and the full arrow width.
            const int Size = RoundPixel(2.0 * A / 8);
            DrawHubShadows(G, HubRect, {{Size, 255}, {Size, 255}});
        } else {
            DrawHubShadows(G, HubRect, {{M.FArrowWidth / 2, 255}, {M.FArrowWidth, 255}});
        }
    }

    void DrawArrow() {
        const gdip::ARGB Color = AskColor(&M, M.OnGetArrowColor, M.FArrowColor, M.FArrowColorAlpha);
        if (Alive.expired())
            return;
        // T is in degrees from the start of the scale: 25 on a 0 to 100 scale gives 30.
        const double T = Angle(M.FValue);
        if (M.FArrowType == ovgpatLine) {
            // The line needle starts half a frame width inside the hub's edge, so the hub frame
            // covers its root.
            const double Start = A - M.FCenterFrameWidth / 2.0;
            DrawLineNeedle(G, OnScale(Start, T), OnScale(Start + NeedleLength, T), M.FArrowWidth, Color,
                           M.FArrowShadow);
            return;
        }
        // The tip P2 lies on the value's ray; the base P1 sits on the hub edge 30 degrees to one
        // side of it.
        const TPointD P1 = Radial(CX, CY, A - 1, T + 150);
        const TPointD P2 = Radial(CX, CY, A - 1 + NeedleLength, T + 120);
        if (M.FArrowShadow) {
            // Past the middle the shadow hangs from the needle's other side.
            const TPointD Side = T <= 60 ? Radial(CX, CY, A - 1, T + 90) : P1;
            DrawWedgeShadow(G, HubRect, Side, P2, std::max(2, RoundPixel(2.0 * A / 6)));
        }
        DrawWedgeNeedle(G, P1, P2, Inflated(HubRect, -1), T + 180, Color);
    }

    void DrawHub() {
        // The hub gets its frame and fill settings together with both colour handlers, so those
        // handlers can recolour it.
        orvanta::DrawHub(G, &M, HubRect,
                         {M.FCenterFrameColor, M.FCenterFrameColorAlpha, M.OnGetCenterFrameColor,
                          M.FCenterFillColor, M.FCenterFillColorAlpha, M.OnGetCenterColor, M.FCenterFillStyle,
                          M.CenterFillGradientAngle, M.FCenterFrameWidth});
    }

    TovGPMeter120& M;
    // Declared after M, so M is already bound when this initialiser runs.
    const rtl::TLifeWatch Alive = M.GetAliveToken();
    vcl::TCanvas* Canvas;
    const int W;
    const int H;
    const int A; // hub radius
    const int U; // band width
    // CX and CY are both W/2: the hub centre is as far below the top edge as it is from either
    // side edge.
    const double CX;
    const double CY;
    gdip::TGPGraphics G;
    TMeterText Text;
    gdip::TGPRectF HubRect;
    gdip::TGPRectF ScaleRect;
    // Set from the scale square's final width; every tick radius is measured from it.
    double R = 0;
    double NeedleLength = 0;
    int LabelHeight = 0; // the canvas font's height after the label sizing
};

// Streaming sets properties in this order, so MinValue and MaxValue come before Value.
RTL_DESCRIBE(TovGPMeter120, B) {
    using M = TovGPMeter120;
    // Colour properties carry this type info so they are handled as colours.
    const rtl::TTypeInfo* Color = vcl::TColorTypeInfo();
    B.Publish("ShowHint")
        .Published("AutoSizeFont", &M::GetAutoSizeFont, &M::SetAutoSizeFont)
        .Published("ArrowColor", &M::GetArrowColor, &M::SetArrowColor, Color)
        .Published("ArrowColorAlpha", &M::GetArrowColorAlpha, &M::SetArrowColorAlpha)
        .Published("ArrowType", &M::GetArrowType, &M::SetArrowType)
        .Published("ArrowWidth", &M::GetArrowWidth, &M::SetArrowWidth)
        .Published("ArrowShadow", &M::GetArrowShadow, &M::SetArrowShadow)
        .Published("CenterFrameColor", &M::GetCenterFrameColor, &M::SetCenterFrameColor, Color)
        .Published("CenterFrameColorAlpha", &M::GetCenterFrameColorAlpha, &M::SetCenterFrameColorAlpha)
        .Published("CenterFillColor", &M::GetCenterFillColor, &M::SetCenterFillColor, Color)
        .Published("CenterFillColorAlpha", &M::GetCenterFillColorAlpha, &M::SetCenterFillColorAlpha)
        .Published("CenterFillStyle", &M::GetCenterFillStyle, &M::SetCenterFillStyle)
        .Published("CenterFrameWidth", &M::GetCenterFrameWidth, &M::SetCenterFrameWidth)
        .Published("ImageCollection", &M::GetImageCollection, &M::SetImageCollection)
        .Published("ImageIndex", &M::GetImageIndex, &M::SetImageIndex)
        .Published("FormatStrLabel", &M::GetFormatStrLabel, &M::SetFormatStrLabel)
        .Published("FormatStrValue", &M::GetFormatStrValue, &M::SetFormatStrValue)
        .Published("MinValue", &M::GetMinValue, &M::SetMinValue)
        .Published("MaxValue", &M::GetMaxValue, &M::SetMaxValue)
        .Published("Value", &M::GetValue, &M::SetValue)
        .Published("ValueHint", &M::GetValueHint, &M::SetValueHint)
        .Published("ValueHintColor", &M::GetValueHintColor, &M::SetValueHintColor, Color)
        .Published("ScaleSteps", &M::GetScaleSteps, &M::SetScaleSteps)
        .Published("ScaleSubSteps", &M::GetScaleSubSteps, &M::SetScaleSubSteps)
        .Published("ScaleSections", &M::GetScaleSections, &M::SetScaleSections)
        .Published("ScaleDivider", &M::GetScaleDivider, &M::SetScaleDivider)
        .Published("TicksColor", &M::GetTicksColor, &M::SetTicksColor, Color)
        .Published("TicksColorAlpha", &M::GetTicksColorAlpha, &M::SetTicksColorAlpha)
        .Published("TicksWidth", &M::GetTicksWidth, &M::SetTicksWidth)
        .Published("TicksSmallWidth", &M::GetTicksSmallWidth, &M::SetTicksSmallWidth)
        .Published("ShowScaleTicks", &M::GetShowScaleTicks, &M::SetShowScaleTicks)
        .Published("ShowScaleLabels", &M::GetShowScaleLabels, &M::SetShowScaleLabels)
        .Published("ShowImage", &M::GetShowImage, &M::SetShowImage)
        .Published("ShowValueAsHint", &M::GetShowValueAsHint, &M::SetShowValueAsHint)
        .Publish("Color")
        .Publish("Enabled")
        .Published("OnGetArrowColor", &M::OnGetArrowColor, &M::OnGetArrowColor)
        .Published("OnGetCenterColor", &M::OnGetCenterColor, &M::OnGetCenterColor)
        .Published("OnGetCenterFrameColor", &M::OnGetCenterFrameColor, &M::OnGetCenterFrameColor);
}

TovGPMeter120::TovGPMeter120(rtl::TComponent* AOwner)
    : TovCustomControl(AOwner), FScaleSections(rtl::MakeOwned<TovScaleSections>(this)) {
    GetFont()->SetName("Arial");
    GetFont()->SetStyle({vcl::fsBold});
    // Through the SetBounds override, a width of 200 gives a height of 116.
    SetWidth(200);
    SetFaceLayers(true);
}

TovGPMeter120::~TovGPMeter120() {
    // Sections are released in the destructor body, before any base-class destructor runs.
    FScaleSections.reset();
}

void TovGPMeter120::SetBounds(int ALeft, int ATop, int AWidth, int) {
    // The height passed in is ignored and derived from the width: 200 gives 16 + 100 = 116, and
    // 250 gives 20 + 125 = 145.
    inherited::SetBounds(ALeft, ATop, AWidth, AWidth / 12 + AWidth / 2);
}

void TovGPMeter120::SetTransparentBackground(bool AValue) {
    if (AValue == GetTransparentBackground())
        return;
    inherited::SetTransparentBackground(AValue);
    // The parent background is fetched again after the base change and before the repaint.
    GetParentBG();
    RePaintControl();
}

void TovGPMeter120::SetValue(double AValue) {
    // The value is clamped first, so repeating an out-of-range value does not repaint.
    const double X = ClampValue(AValue, FMinValue, FMaxValue);
    // The value moves only the dynamic part: the kept face stays.
    if (FValue == X)
        return;
    FValue = X;
    RePaintControl();
}

void TovGPMeter120::SetMinValue(double AValue) {
    // StoreMinValue also receives FValue. A stored change marks the face changed, because the
    // ticks, labels and sections depend on the range.
    if (!StoreMinValue(FMinValue, FValue, AValue))
        return;
    FaceChanged();
    RePaintControl();
}

void TovGPMeter120::SetMaxValue(double AValue) {
    if (!StoreMaxValue(FMaxValue, FValue, AValue))
        return;
    FaceChanged();
    RePaintControl();
}

// Each plain property below is stored and repainted through StoreAndRepaint.
void TovGPMeter120::SetAutoSizeFont(bool AValue) {
    StoreAndRepaint(this, FAutoSizeFont, AValue);
}
void TovGPMeter120::SetArrowColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FArrowColor, AValue);
}
void TovGPMeter120::SetArrowColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FArrowColorAlpha, AValue);
}
void TovGPMeter120::SetArrowType(TovGPMeterArrowType AValue) {
    StoreAndRepaint(this, FArrowType, AValue);
}
void TovGPMeter120::SetArrowShadow(bool AValue) {
    StoreAndRepaint(this, FArrowShadow, AValue);
}
void TovGPMeter120::SetCenterFrameColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FCenterFrameColor, AValue);
}
void TovGPMeter120::SetCenterFrameColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FCenterFrameColorAlpha, AValue);
}
void TovGPMeter120::SetCenterFillColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FCenterFillColor, AValue);
}
void TovGPMeter120::SetCenterFillColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FCenterFillColorAlpha, AValue);
}
void TovGPMeter120::SetCenterFillStyle(TovGPShapeFillStyle AValue) {
    StoreAndRepaint(this, FCenterFillStyle, AValue);
}
void TovGPMeter120::SetCenterFrameWidth(int AValue) {
    StoreAndRepaint(this, FCenterFrameWidth, AValue);
}
void TovGPMeter120::SetFormatStrLabel(const std::string& AValue) {
    StoreAndRepaint(this, FFormatStrLabel, AValue);
}
void TovGPMeter120::SetFormatStrValue(const std::string& AValue) {
    StoreAndRepaint(this, FFormatStrValue, AValue);
}
void TovGPMeter120::SetValueHint(const std::string& AValue) {
    StoreAndRepaint(this, FValueHint, AValue);
}
void TovGPMeter120::SetValueHintColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FValueHintColor, AValue);
}
void TovGPMeter120::SetTicksColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FTicksColor, AValue);
}
void TovGPMeter120::SetTicksColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FTicksColorAlpha, AValue);
}
void TovGPMeter120::SetShowScaleTicks(bool AValue) {
    StoreAndRepaint(this, FShowScaleTicks, AValue);
}
void TovGPMeter120::SetShowScaleLabels(bool AValue) {
    StoreAndRepaint(this, FShowScaleLabels, AValue);
}
void TovGPMeter120::SetShowImage(bool AValue) {
    StoreAndRepaint(this, FShowImage, AValue);
}
void TovGPMeter120::SetShowValueAsHint(bool AValue) {
    StoreAndRepaint(this, FShowValueAsHint, AValue);
}

void TovGPMeter120::SetArrowWidth(int AValue) {
    // The arrow width must be positive; zero or a negative value is ignored.
    StoreIfValid(AValue > 0, this, FArrowWidth, AValue);
}

void TovGPMeter120::SetImageCollection(TovCustomImageCollection* AValue) {
    // Nothing happens when the reference is unchanged. Otherwise the face is marked changed,
    // because the image is drawn in a static step.
    if (!ReplaceReference(FImageCollection, AValue))
        return;
    FaceChanged();
    RePaintControl();
}

void TovGPMeter120::SetImageIndex(int AValue) {
    // -1 is the lowest index accepted; any lower value is ignored.
    StoreIfValid(AValue >= -1, this, FImageIndex, AValue);
}

void TovGPMeter120::SetScaleSteps(int AValue) {
    // Invalid step counts, sub-step counts and dividers are ignored, and the old value stays.
    StoreIfValid(IsScaleSteps(AValue), this, FScaleSteps, AValue);
}

void TovGPMeter120::SetScaleSubSteps(int AValue) {
    StoreIfValid(IsScaleSubSteps(AValue), this, FScaleSubSteps, AValue);
}

void TovGPMeter120::SetScaleSections(TovScaleSections* AValue) {
    AssignSections(this, FScaleSections.get(), AValue);
}

void TovGPMeter120::SetScaleDivider(double AValue) {
    StoreIfValid(IsScaleDivider(AValue), this, FScaleDivider, AValue);
}

void TovGPMeter120::SetTicksWidth(int AValue) {
    // Tick widths must be positive; zero or a negative value is ignored.
    StoreIfValid(AValue > 0, this, FTicksWidth, AValue);
}

void TovGPMeter120::SetTicksSmallWidth(int AValue) {
    StoreIfValid(AValue > 0, this, FTicksSmallWidth, AValue);
}

void TovGPMeter120::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // All four pixel widths follow the DPI change: MulDiv(4, 144, 96) = 6.
    FCenterFrameWidth = rtl::MulDiv(FCenterFrameWidth, AM, AD);
    FArrowWidth = rtl::MulDiv(FArrowWidth, AM, AD);
    FTicksWidth = rtl::MulDiv(FTicksWidth, AM, AD);
    FTicksSmallWidth = rtl::MulDiv(FTicksSmallWidth, AM, AD);
    FaceChanged();
}

void TovGPMeter120::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    // When the image collection is removed, the pointer is dropped so DrawImage does not reach it.
    // The face is marked changed so the image step is redrawn without it.
    if (AOperation == rtl::opRemove && AComponent == FImageCollection) {
        FImageCollection = nullptr;
        FaceChanged();
    }
}

unsigned TovGPMeter120::GetFaceLayout() const {
    // The hub's step is static only while no handler may recolour it.
    return OnGetCenterFrameColor || OnGetCenterColor ? 1 : 0;
}

void TovGPMeter120::DrawBackground(vcl::TCanvas* ACanvas) {
    // An opaque meter fills its own background; a transparent one leaves it to the base class.
    if (GetTransparentBackground())
        inherited::DrawBackground(ACanvas);
    else
        FillControlBackground(this, ACanvas);
}

void TovGPMeter120::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState) {
    if (!GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    // With no part given, every step runs in one pass.
    Painter.Run(std::nullopt);
}

void TovGPMeter120::DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState, TovFacePart APart) {
    // Only the Under part gets the background, because the other parts paint over it.
    if (APart == ovfpUnder && !GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(APart);
}

} // namespace orvanta
