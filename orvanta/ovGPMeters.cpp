// orvanta/ovGPMeters.cpp
// Scale sections and the round meter: its geometry, its painter in overlap order, its properties.
#include "orvanta/ovGPMeterParts.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/win/Input.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace orvanta {

namespace {

// Forms name the meters, the slider and the sections by class; the program need not register them
// itself.
void InitializeUnit() {
    // FinalizeUnit unregisters the same five classes, so a class added to this list must also be
    // added to the other.
    rtl::RegisterClasses({TovGPMeter::StaticClassInfo(), TovScaleSection::StaticClassInfo(),
                          TovGPMeter120::StaticClassInfo(), TovGPHVMeter::StaticClassInfo(),
                          TovGPSlider::StaticClassInfo()});
}
void FinalizeUnit() {
    rtl::UnRegisterClasses({TovGPMeter::StaticClassInfo(), TovScaleSection::StaticClassInfo(),
                            TovGPMeter120::StaticClassInfo(), TovGPHVMeter::StaticClassInfo(),
                            TovGPSlider::StaticClassInfo()});
}
const rtl::TUnitRegistration Registration("ovGPMeters", {"ovDrawUtils"}, InitializeUnit, FinalizeUnit);

} // namespace

RTL_KEEP_UNIT;

using namespace meterparts;

// ---------------------------------------------------------------------------------------------
// TovScaleSection

RTL_DESCRIBE(TovScaleSection, B) {
    B.Published("StartValue", &TovScaleSection::GetStartValue, &TovScaleSection::SetStartValue)
        .Published("EndValue", &TovScaleSection::GetEndValue, &TovScaleSection::SetEndValue)
        .Published("Color", &TovScaleSection::GetColor, &TovScaleSection::SetColor, vcl::TColorTypeInfo())
        .Published("ColorAlpha", &TovScaleSection::GetColorAlpha, &TovScaleSection::SetColorAlpha);
}

TovScaleSection::TovScaleSection(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}

// Copies the four fields directly instead of going through the setters, so the copy raises no
// Changed call and no repaint of its own; any source that is not a TovScaleSection is handed to
// the base class.
void TovScaleSection::Assign(rtl::TPersistent* ASource) {
    if (ASource && ASource->Is<TovScaleSection>()) {
        const auto* Source = static_cast<const TovScaleSection*>(ASource);
        FStartValue = Source->FStartValue;
        FEndValue = Source->FEndValue;
        FColor = Source->FColor;
        FColorAlpha = Source->FColorAlpha;
        return;
    }
    inherited::Assign(ASource);
}

// SameDouble lets a value that is equal in its sense cause no change notice; no order between
// start and end is enforced here, because GetScaleSectionRange copes with an inverted or empty
// range when the section is drawn.
void TovScaleSection::SetStartValue(double AValue) {
    if (SameDouble(FStartValue, AValue))
        return;
    FStartValue = AValue;
    Changed(false);
}

void TovScaleSection::SetEndValue(double AValue) {
    if (SameDouble(FEndValue, AValue))
        return;
    FEndValue = AValue;
    Changed(false);
}

void TovScaleSection::SetColor(vcl::TColor AValue) {
    if (FColor == AValue)
        return;
    FColor = AValue;
    Changed(false);
}

void TovScaleSection::SetColorAlpha(uint8_t AValue) {
    if (FColorAlpha == AValue)
        return;
    FColorAlpha = AValue;
    Changed(false);
}

// Worked cases for a scale of 0..100: a section 80..150 comes out as 80..100, a section -20..30 as
// 0..30, and a section 50..50 or 60..40 covers the whole scale, 0..100.
void GetScaleSectionRange(const TovScaleSection* ASection, double AMin, double AMax, double& AStart,
                          double& AEnd) {
    AStart = ASection->GetStartValue();
    AEnd = ASection->GetEndValue();
    // Also true when either end is NaN: such a section covers the whole scale.
    if (!(AEnd > AStart)) {
        AStart = AMin;
        AEnd = AMax;
        return;
    }
    if (AStart < AMin)
        AStart = AMin;
    if (AEnd > AMax)
        AEnd = AMax;
}


namespace meterparts {

// Sections are painted in collection order, so a later section lies over an earlier one; the walk
// goes from the last section down to the first so that each section is tested against everything
// painted over it.
std::vector<TShownSection> ShownSections(const TovScaleSections* ASections, double AMin, double AMax) {
    // The scale in bins, each with the share of light that the later sections let through to it.
    // A section is left out only when every bin it touches is dark; a section darkens only the
    // bins it covers whole, so the test errs on the side of painting.
    constexpr int Bins = 4096;
    constexpr float Dark = 1.0f / 512; // what is under it moves a pixel by less than half a level
    // Every bin starts fully lit (1.0), as nothing has been laid over it yet.
    std::vector<float> Through(Bins, 1.0f);
    // The first bin at or after an index that is not dark yet (Bins when none): dark bins are skipped.
    std::vector<int> NextLight(Bins + 1);
    // Each bin starts as its own root, meaning it is not dark; a bin that goes dark is linked to
    // the next bin.
    std::iota(NextLight.begin(), NextLight.end(), 0);
    // Follows the links to the first bin that is not dark, pointing each visited bin at its
    // grandparent on the way, so a long run of dark bins is crossed in few steps on later calls.
    const auto FindLight = [&](int B) {
        while (NextLight[size_t(B)] != B) {
            NextLight[size_t(B)] = NextLight[size_t(NextLight[size_t(B)])];
            B = NextLight[size_t(B)];
        }
        return B;
    };
    // With MinValue equal to MaxValue or an infinite span there are no bins to map onto, so the
    // occlusion test is skipped and every section is kept.
    const double Span = AMax - AMin;
    const bool Binned = std::isfinite(Span) && Span > 0;
    std::vector<TShownSection> Shown;
    for (int I = ASections->Count() - 1; I >= 0; --I) {
        const TovScaleSection* Section = ASections->GetItem(I);
        double S = 0, E = 0;
        GetScaleSectionRange(Section, AMin, AMax, S, E);
        const gdip::ARGB Color = ColorToGPColor(GetStyledSystemColor(Section->GetColor()), Section->GetColorAlpha());
        // Only a range that lies inside the scale takes part in the light test; any other section
        // is still added to Shown below without darkening a bin.
        if (Binned && S >= AMin && S <= E && E <= AMax) {
            // Fractional bin positions: on a 0..100 scale a section 10..40 gives From = 409.6 and
            // To = 1638.4.
            const double From = (S - AMin) / Span * Bins, To = (E - AMin) / Span * Bins;
            // Clamped to the last bin so that a section starting exactly at MaxValue (From = 4096)
            // still tests a real bin.
            const int Touched = std::min(int(From), Bins - 1);
            // The section is hidden only if the first lit bin at or after its first bin lies at or
            // past its end; Touched + 1 makes a section narrower than one bin still depend on the
            // bin it starts in. Example: if 0..50 at alpha 255 lies over 10..40, bins 0..2047 are
            // dark, FindLight(409) reaches 2048, which is at least 1639, so 10..40 is skipped.
            if (FindLight(Touched) >= std::max(int(std::ceil(To)), Touched + 1))
                continue;
            // The top byte of the ARGB value is the alpha: alpha 255 lets nothing through (0),
            // alpha 128 lets through 127/255, about 0.498.
            const float Pass = 1.0f - float(Color >> 24) / 255;
            // Only bins the section covers whole are darkened (from 410 to 1637 for From 409.6, To
            // 1638.4), and dark bins are jumped over. At alpha 128 a bin reaches Dark after nine
            // layers: 0.498^8 is about 0.0038, still above 1/512, while 0.498^9 is about 0.0019,
            // below it. A bin that reaches Dark is linked to the next one.
            for (int B = FindLight(int(std::ceil(From))); B < int(To); B = FindLight(B + 1))
                if ((Through[size_t(B)] *= Pass) <= Dark)
                    NextLight[size_t(B)] = B + 1;
        }
        // The range is stored already clamped, so the painter does not clamp it again.
        Shown.push_back({S, E, Color});
    }
    // Restores collection order, so the caller draws the first section first and the last one on
    // top.
    std::reverse(Shown.begin(), Shown.end());
    return Shown;
}

} // namespace meterparts

// ---------------------------------------------------------------------------------------------
// TovScaleSections

RTL_DESCRIBE(TovScaleSections, B) {}

// Items are created as TovScaleSection, which is what the casts in Add, Insert and GetItem rely
// on; Control may be null, and RepaintControl then does nothing.
TovScaleSections::TovScaleSections(TovCustomControl* AControl)
    : rtl::TCollection(TovScaleSection::StaticClassInfo()), Control(AControl) {}

rtl::TPersistent* TovScaleSections::GetOwner() const {
    return Control;
}

// FaceChanged comes before RePaintControl, so the repaint that follows does not reuse a face
// painted with the old sections.
void TovScaleSections::RepaintControl() {
    // A control on its way out must not paint: its most derived parts are already gone.
    if (Control && !Control->GetComponentState().Contains(rtl::csDestroying)) {
        Control->FaceChanged();
        Control->RePaintControl();
    }
}

// The changed item is not needed: any change to any item leads to the same full repaint.
void TovScaleSections::Update(rtl::TCollectionItem*) {
    RepaintControl();
}

// The new section is created with the item's default values and the meter is repainted at once.
TovScaleSection* TovScaleSections::Add() {
    auto* Section = static_cast<TovScaleSection*>(inherited::Add());
    RepaintControl();
    return Section;
}

TovScaleSection* TovScaleSections::Insert(int AIndex) {
    auto* Section = static_cast<TovScaleSection*>(inherited::Insert(AIndex));
    RepaintControl();
    return Section;
}

void TovScaleSections::Delete(int AIndex) {
    inherited::Delete(AIndex);
    RepaintControl();
}

void TovScaleSections::Clear() {
    inherited::Clear();
    RepaintControl();
}

// The cast holds because the constructor fixed the item class to TovScaleSection.
TovScaleSection* TovScaleSections::GetItem(int AIndex) const {
    return static_cast<TovScaleSection*>(inherited::GetItem(AIndex));
}

void TovScaleSections::SetItem(int AIndex, TovScaleSection* AValue) {
    inherited::SetItem(AIndex, AValue);
    RepaintControl();
}

// One paint of a meter: the geometry of the current size and properties, then the steps in the
// order they must overlap (frame and hub lie over the needle; ticks and text under it).
class TovGPMeter::TPainter {
public:
    // D is a twelfth of the height in integer division and serves as the hub radius and the unit
    // for most lengths: H = 150 gives D = 12 and a hub 24 pixels across, centred. The third
    // argument to Writer is true only in the ovdtmGDIPlus text mode.
    TPainter(TovGPMeter& AMeter, vcl::TCanvas* ACanvas)
        : M(AMeter), Canvas(ACanvas), W(AMeter.GetWidth()), H(AMeter.GetHeight()), FW(AMeter.FFrameWidth),
          CX(W / 2.0), CY(H / 2.0), D(H / 12), G(ACanvas->GetHandle()),
          Writer(G, ACanvas, AMeter.GetDrawTextMode() == ovdtmGDIPlus) {
        // Antialiased lines and half-pixel offsets give smooth edges to the dial, arcs and ticks.
        G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        G.SetPixelOffsetMode(gdip::PixelOffsetModeHighQuality);
        const gdip::TGPRectF Bounds{0, 0, float(W), float(H)};
        FrameColor = ColorToGPColor(GetStyledSystemColor(M.FFrameColor), 255);
        // The frame pen is centred on its ellipse, so it is inset by half the frame width to stay
        // inside the control: W = H = 150 and FW = 4 give a frame ellipse at (2, 2, 146, 146).
        FrameRect = Inflated(Bounds, -float(FW) / 2);
        // When the frame colour comes out as 0, the dial fills the whole bounds instead of
        // stopping at the frame's line.
        DialRect = FrameColor != 0 ? FrameRect : Bounds;
        HubRect = {float(CX - D), float(CY - D), float(2 * D), float(2 * D)};
    }

    // Every step in overlap order, or only the steps of one part of the look. The value moves the
    // needle and the value text; a colour event may answer differently on every paint, so its step
    // stays dynamic while it is assigned.
    void Run(std::optional<TovFacePart> APart) {
        // Must agree with GetFaceLayout: either hub handler being assigned moves the hub step from
        // the over part to the dynamic part.
        const bool HubAsked = M.OnGetCenterFrameColor || M.OnGetCenterColor;
        // The table order is the paint order; each step is tagged with the part of the look it
        // belongs to, and a partial run keeps only steps of that part, still in this order.
        const struct {
            void (TPainter::*Step)();
            TovFacePart Part;
        } Steps[] = {
            {&TPainter::DrawDial, ovfpUnder},
            {&TPainter::DrawSections, ovfpUnder},
            {&TPainter::DrawTicksAndLabels, ovfpUnder},
            {&TPainter::DrawValueText, ovfpDynamic},
            {&TPainter::DrawImage, ovfpUnder},
            {&TPainter::DrawHint, ovfpUnder},
            {&TPainter::DrawHubShadow, ovfpUnder},
            {&TPainter::DrawArrow, ovfpDynamic},
            {&TPainter::DrawFrameShadow, ovfpOver},
            {&TPainter::DrawFrame, ovfpOver},
            {&TPainter::DrawHub, HubAsked ? ovfpDynamic : ovfpOver},
        };
        // Runs on every call, even one limited to the over or dynamic part, because DrawValueText,
        // DrawImage and DrawHint all read LabelHeight, which only this sets.
        UseLabelFont();
        for (const auto& S : Steps)
            if (!APart || S.Part == *APart)
                (this->*S.Step)();
    }

private:
    // Degrees from the start of the scale.
    double Angle(double AValue) const { return ValueFraction(AValue, M.FMinValue, M.FMaxValue) * 270; }

    // (cx, cy + R) rotated about the centre by A degrees: A = 45 points at the scale's start.
    TPointD Radial(double R, double A) const { return orvanta::Radial(CX, CY, R, A); }

    // The labels' font, which the texts after them start from; each step sets the height it
    // needs, so a step gives the same pixels whichever steps ran before it.
    void UseLabelFont() {
        Canvas->GetFont()->Assign(M.GetFont());
        Canvas->GetFont()->SetColor(GetStyledSystemColor(M.GetFont()->GetColor()));
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
        // Both ends of the scale are formatted with the label format and divider, so the font fits
        // the longer label.
        const std::string MaxText = rtl::FormatFloat(M.FFormatStrLabel, M.FMaxValue / M.FScaleDivider);
        const std::string MinText = rtl::FormatFloat(M.FFormatStrLabel, M.FMinValue / M.FScaleDivider);
        const int N = std::max(TextLength(MaxText), TextLength(MinText));
        // Example: H = 150 with labels "0" and "100" gives N = 3 and a font height of 150 / 10 =
        // 15.
        if (M.FAutoSizeFont)
            Canvas->GetFont()->SetHeight(H / (N + 7));
        // Recorded after any autosize, so later steps can restore the label height or build on it.
        LabelHeight = Canvas->GetFont()->GetHeight();
    }

    // The value text's font height: an em height grows by 4, a cell height by 2 (scaled).
    int BiggerFontHeight() const { return orvanta::BiggerFontHeight(LabelHeight, M.GetScaleFactor()); }

    void DrawDial() {
        // The gradient runs from the fill colour darkened by 50 to the same colour lightened by
        // 50, at FillGradientAngle, and both ends use the fill alpha.
        if (M.FFillStyle == ovgpsfGradient) {
            const vcl::TColor Fill = GetStyledSystemColor(M.FFillColor);
            // The gradient rectangle is one pixel larger than the dial, so the edge pixels of the
            // ellipse do not pick up the colour from the gradient's repeated band.
            gdip::TGPLinearGradientBrush Brush(Inflated(DialRect, 1),
                                               ColorToGPColor(DarkerColor(Fill, 50), M.FFillColorAlpha),
                                               ColorToGPColor(LighterColor(Fill, 50), M.FFillColorAlpha),
                                               float(M.FFillGradientAngle), false);
            G.FillEllipse(&Brush, DialRect);
        } else {
            gdip::TGPSolidBrush Brush(ColorToGPColor(GetStyledSystemColor(M.FFillColor), M.FFillColorAlpha));
            G.FillEllipse(&Brush, DialRect);
        }
    }

    void DrawSections() {
        // The pen is D/2 wide and is centred on an arc inset by D/4 + FW/2, so its outer edge sits
        // FW/2 inside the dial rectangle: D = 12 and FW = 4 give a 6-pixel band inset by 5.
        gdip::TGPPen Pen(gdip::ARGB(0), float(D / 2.0));
        const gdip::TGPRectF ArcRect = Inflated(DialRect, -float(D / 4.0 + FW / 2.0));
        ForEachSection(M.FScaleSections.get(), M.FMinValue, M.FMaxValue,
                       [&](double S, double E, gdip::ARGB C) {
                           Pen.SetColor(C);
                           // GDI+ measures arc angles clockwise from the positive x axis with y
                           // pointing down, so 135 is the lower left where the scale starts, and a
                           // full scale sweeps 270 degrees to the lower right.
                           G.DrawArc(&Pen, ArcRect, float(135 + Angle(S)), float(Angle(E) - Angle(S)));
                       });
    }

    void DrawTicksAndLabels() {
        const gdip::ARGB TickColor = ColorToGPColor(GetStyledSystemColor(M.FTicksColor), M.FTicksColorAlpha);
        // Minor ticks use half the tick alpha: 255 becomes 127.
        const gdip::ARGB MinorColor =
            ColorToGPColor(GetStyledSystemColor(M.FTicksColor), M.FTicksColorAlpha >> 1);
        // Example: 10 steps give 27 degrees between major ticks, and 5 sub-steps give minor ticks
        // 5.4 degrees apart.
        const double StepAngle = 270.0 / M.FScaleSteps;
        const double MinorAngle = StepAngle / M.FScaleSubSteps;
        // With H = 150, D = 12 and FW = 4: major ticks run from radius 61.4 to 71, and minor ticks
        // from 65 to about 72.3, reaching past the major ones by FW/3.
        const double MajorInner = H / 2.0 - 0.8 * D - FW;
        const double MajorOuter = H / 2.0 - FW;
        const double MinorInner = H / 2.0 - D / 2.0 - FW;
        const double MinorOuter = H / 2.0 - FW + FW / 3.0;

        Canvas->GetFont()->SetHeight(LabelHeight);
        Canvas->GetFont()->SetColor(GetStyledSystemColor(M.GetFont()->GetColor()));
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
        // Measured in the label font, so the anchor lies half a text height inside the inner end
        // of the major ticks.
        const double TH0 = Canvas->TextHeight("0");
        const double AnchorRadius = H / 2.0 - 0.8 * D - TH0 / 2 - FW;
        std::unique_ptr<gdip::TGPFont> Font;
        // The label font is built only when both ticks and labels are shown, because labels are
        // drawn only inside the tick loop below.
        if (M.FShowScaleTicks && M.FShowScaleLabels)
            Font = Writer.MakeFont();

        // Hiding the ticks hides the labels as well, since both are drawn in the same loop.
        if (!M.FShowScaleTicks)
            return;
        gdip::TGPPen MajorPen(TickColor, float(M.FTicksWidth));
        gdip::TGPPen MinorPen(MinorColor, float(M.FTicksSmallWidth));
        // Runs ScaleSteps + 1 times, once for each end of every step: 10 steps give 11 major ticks
        // at 45, 72, ... 315 degrees.
        for (int I = 0; I <= M.FScaleSteps; ++I) {
            const double A = 45 + I * StepAngle;
            const TPointD Inner = Radial(MajorInner, A);
            G.DrawLine(&MajorPen, ToGP(Inner), ToGP(Radial(MajorOuter, A)));
            // Minor ticks fill only the gaps after a major tick, so none follow the last one.
            if (M.FScaleSubSteps > 1 && I < M.FScaleSteps)
                for (int J = 1; J < M.FScaleSubSteps; ++J) {
                    const double AM = A + J * MinorAngle;
                    G.DrawLine(&MinorPen, ToGP(Radial(MinorInner, AM)), ToGP(Radial(MinorOuter, AM)));
                }
            if (M.FShowScaleLabels) {
                // Labels are evenly spaced in value: on 0..100 with 10 steps, tick 3 reads 30
                // before the divider is applied.
                const double Value = M.FMinValue + I * (M.FMaxValue - M.FMinValue) / M.FScaleSteps;
                const std::string Text = rtl::FormatFloat(M.FFormatStrLabel, Value / M.FScaleDivider);
                double TW = 0, TH = 0;
                Writer.Size(Text, Font.get(), TW, TH);
                double L = 0, T = 0;
                PlaceLabel(Inner, Radial(AnchorRadius, A), TW, TH, I == M.FScaleSteps, L, T);
                Writer.Draw(Font.get(), L, T, Text, false);
            }
        }
    }

    // Where a label goes relative to its anchor, by the side of the anchor its tick lies on.
    static void PlaceLabel(TPointD P, TPointD A, double TW, double TH, bool ALast, double& L, double& T) {
        // P is the tick's inner end and A the label anchor further in on the same ray, so how P
        // lies against A shows which part of the dial the tick is on.
        P = {Settle(P.X), Settle(P.Y)};
        A = {Settle(A.X), Settle(A.Y)};
        const bool SameRow = TruncSafe(P.Y) == TruncSafe(A.Y);
        const bool SameColumn = TruncSafe(P.X) == TruncSafe(A.X);
        // On the left half of the dial the label starts a third of its width left of the anchor; a
        // tick level with its anchor is also centred on it vertically.
        if (P.X < A.X && SameRow) {
            L = A.X - TW / 3;
            T = A.Y - TH / 2;
        } else if (P.X < A.X && P.Y > A.Y) {
            L = A.X - TW / 3;
            T = A.Y - TH / 3;
        } else if (SameColumn && P.Y < A.Y) {
            L = A.X - TW / 2;
            T = A.Y - TH / 3;
        } else if (P.X < A.X && P.Y < A.Y) {
            L = A.X - TW / 3;
            T = A.Y - TH / 3;
        } else if (P.X > A.X && SameRow) {
            L = A.X - 2 * TW / 3;
            T = A.Y - TH / 2;
        } else if (P.X > A.X && P.Y < A.Y) {
            L = A.X - 2 * TW / 3;
            T = A.Y - TH / 3;
        } else if (ALast) {
            L = A.X - 5 * TW / 6;
            T = A.Y - TH / 3;
        } else {
            L = A.X - 2 * TW / 3;
            T = A.Y - TH / 3;
        }
    }

    void DrawValueText() {
        if (!M.FShowValue)
            return;
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
        // Drawn in the bigger font worked out from LabelHeight, whichever steps ran before this
        // one.
        Canvas->GetFont()->SetHeight(BiggerFontHeight());
        Canvas->GetFont()->SetColor(GetStyledSystemColor(M.FValueTextColor));
        // The value is shown in its own units: the divider only shortens the labels.
        const std::string Text = rtl::FormatFloat(M.FFormatStrValue, M.FValue);
        const std::unique_ptr<gdip::TGPFont> Font = Writer.MakeFont();
        double TW = 0, TH = 0;
        Writer.Size(Text, Font.get(), TW, TH);
        // Centred across the control, with its top two text heights above the bottom edge.
        Writer.Draw(Font.get(), W / 2.0 - TW / 2, H - 2 * TH, Text, false);
    }

    void DrawImage() {
        TovCustomImageCollection* Images = M.FImageCollection;
        if (!M.FShowImage || !Images || !Images->IsIndexAvailable(M.FImageIndex))
            return;
        // The image is fitted into the top half of the control.
        vcl::TRect R(0, 0, W, H / 2);
        // Measured in the font of the text drawn last before it: the value text's, when shown.
        Canvas->GetFont()->SetHeight(M.FShowValue ? BiggerFontHeight() : LabelHeight);
        // When labels are shown, the image box starts one line of text lower so it does not cover
        // the top labels.
        if (M.FShowScaleLabels)
            R.Top += Canvas->TextHeight("Wq");
        Images->Draw(Canvas, R, M.FImageIndex, M.GetScaleFactor());
    }

    void DrawHint() {
        if (M.FValueHint.empty())
            return;
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
        // Autosize caps the hint height at H / (N + 4): a hint of 11 characters on H = 150 gets at
        // most height 10.
        const int N = TextLength(M.FValueHint);
        // The value text's height, whether or not the value is shown.
        int Height = BiggerFontHeight();
        if (M.FAutoSizeFont && H / (N + 4) < Height)
            Height = H / (N + 4);
        Canvas->GetFont()->SetHeight(Height);
        Canvas->GetFont()->SetColor(GetStyledSystemColor(M.FValueHintColor));
        const std::unique_ptr<gdip::TGPFont> Font = Writer.MakeFont();
        double TW = 0, TH = 0;
        Writer.Size(M.FValueHint, Font.get(), TW, TH);
        // Centred across the control, with its middle D below the first quarter of the height;
        // only the hint follows the control's right-to-left setting.
        Writer.Draw(Font.get(), W / 2.0 - TW / 2, H / 4.0 - TH / 2 + D, M.FValueHint, M.IsRightToLeft());
    }

    void DrawHubShadow() {
        if (!M.FArrowShadow)
            return;
        // For the wedge needle the two entries come from D (D = 12 gives 3 and 4 after
        // RoundPixel); for the line needle they come from ArrowWidth, with the last entry at alpha
        // 80.
        if (M.FArrowType == ovgpatArrow)
            DrawHubShadows(G, HubRect, {{RoundPixel(2.0 * D / 8), 255}, {RoundPixel(2.0 * D / 6), 255}});
        else
            DrawHubShadows(G, HubRect, {{M.FArrowWidth / 2, 255}, {M.FArrowWidth, 255}, {M.FArrowWidth, 80}});
    }

    void DrawArrow() {
        // AskColor is given the meter, the handler and the stored colour and alpha, so an assigned
        // OnGetArrowColor can give a different colour on each paint.
        const gdip::ARGB Color = AskColor(&M, M.OnGetArrowColor, M.FArrowColor, M.FArrowColorAlpha);
        // Adding 45 turns a scale angle into Radial's angle, so Radial(r, T + 45) lies on the line
        // to the value.
        const double T = Angle(M.FValue);
        if (M.FArrowType == ovgpatArrow) {
            if (M.FArrowShadow) {
                // Past 120 degrees the shadow hangs from the needle's other side.
                const TPointD P2 = Radial(D + H / 2.0 - 1.5 * D - FW, T + 45);
                DrawWedgeShadow(G, HubRect, Radial(D, T <= 120 ? T + 10 : T + 75), P2,
                                std::max(2, RoundPixel(2.0 * D / 7)));
            }
            // The wedge's tip lies on the value line, its base point 30 degrees round on a circle
            // one pixel inside the hub, and its length is H/2 - 1.4D - FW: 54.2 for H = 150, D =
            // 12 and FW = 4.
            const double Length = H / 2.0 - 1.4 * D - FW;
            DrawWedgeNeedle(G, Radial(D - 1, T + 75), Radial(D - 1 + Length, T + 45), Inflated(HubRect, -1),
                            T + 100, Color);
            return;
        }
        // The line needle is 0.4D shorter than the wedge and starts at the middle of the hub's
        // frame line, D less half the centre frame width.
        const double Length = H / 2.0 - 1.8 * D - FW;
        const double Start = D - M.FCenterFrameWidth / 2.0;
        DrawLineNeedle(G, Radial(Start, T + 45), Radial(Start + Length, T + 45), M.FArrowWidth, Color,
                       M.FArrowShadow);
    }

    void DrawFrameShadow() {
        // The ring alpha divides by the frame width: no frame, no rings.
        if (!M.FFrameShadow || FW <= 0)
            return;
        // The rings are clipped to the dial, so the shadow only darkens inside it.
        gdip::TGPGraphicsPath Dial;
        Dial.AddEllipse(DialRect);
        G.SetClip(&Dial, gdip::CombineModeReplace);
        gdip::TGPRectF Ring = DialRect;
        // The ring starts FW taller than the dial, so its lower part is cut off by the clip and
        // the rings run nearer the top edge than the bottom.
        Ring.Height += float(FW);
        gdip::TGPPen Pen(gdip::ARGB(0), 1);
        // The rings end where they have no size left, so a huge FrameWidth costs no more than the
        // dial allows; the alpha is worked out in 64 bits for the same widths.
        const int64_t Rings = 2 * int64_t(FW);
        for (int64_t K = 0; K <= Rings; ++K) {
            InflateGPRectF(Ring, -1, -1);
            if (Ring.Width <= 0 || Ring.Height <= 0)
                break;
            // The alpha falls in even steps from 160 to 0: FW = 4 gives 9 rings with alphas 160,
            // 140, ... 20, 0.
            Pen.SetColor(gdip::ARGB(((Rings - K) * 80) / FW) << 24);
            G.DrawEllipse(&Pen, Ring);
        }
        // The clip is cleared so that the frame and the hub, drawn after this, are not cut to the
        // dial.
        G.ResetClip();
    }

    void DrawFrame() {
        // A pen FW wide centred on the frame ellipse fills the band from the control's edge to FW
        // inside it.
        gdip::TGPPen Pen(FrameColor, float(FW));
        G.DrawEllipse(&Pen, FrameRect);
    }

    void DrawHub() {
        orvanta::DrawHub(G, &M, HubRect,
                         {M.FCenterFrameColor, M.FCenterFrameColorAlpha, M.OnGetCenterFrameColor,
                          M.FCenterFillColor, M.FCenterFillColorAlpha, M.OnGetCenterColor, M.FCenterFillStyle,
                          M.FCenterFillGradientAngle, M.FCenterFrameWidth});
    }

    // The meter being painted; every step reads its fields directly.
    TovGPMeter& M;
    vcl::TCanvas* Canvas;
    const int W;
    const int H;
    const int FW;
    const double CX;
    const double CY;
    // The unit length, H/12, that most radii and widths are measured in.
    const int D;
    // Draws on the canvas's handle, so its output and the canvas text land on the same surface.
    gdip::TGPGraphics G;
    TMeterText Writer;
    gdip::ARGB FrameColor = 0;
    gdip::TGPRectF FrameRect;
    gdip::TGPRectF DialRect;
    gdip::TGPRectF HubRect;
    // Set only by UseLabelFont, which Run calls before any step.
    int LabelHeight = 0;
};

// ---------------------------------------------------------------------------------------------
// TovGPMeter

// Streaming sets properties in this order, so MinValue and MaxValue come before Value and a
// stored value is clamped against the stored range.
RTL_DESCRIBE(TovGPMeter, B) {
    using M = TovGPMeter;
    // Colour properties carry this type information so they are handled as colours, not plain
    // integers.
    const rtl::TTypeInfo* Color = vcl::TColorTypeInfo();
    // ShowHint, Color and Enabled are published by name only, using accessors the meter inherits.
    B.Publish("ShowHint")
        .Published("AutoSizeFont", &M::GetAutoSizeFont, &M::SetAutoSizeFont)
        .Published("ArrowType", &M::GetArrowType, &M::SetArrowType)
        .Published("ArrowColor", &M::GetArrowColor, &M::SetArrowColor, Color)
        .Published("ArrowColorAlpha", &M::GetArrowColorAlpha, &M::SetArrowColorAlpha)
        .Published("FrameWidth", &M::GetFrameWidth, &M::SetFrameWidth)
        .Published("ArrowWidth", &M::GetArrowWidth, &M::SetArrowWidth)
        .Published("ArrowShadow", &M::GetArrowShadow, &M::SetArrowShadow)
        .Published("CenterFrameColor", &M::GetCenterFrameColor, &M::SetCenterFrameColor, Color)
        .Published("CenterFrameColorAlpha", &M::GetCenterFrameColorAlpha, &M::SetCenterFrameColorAlpha)
        .Published("CenterFillColor", &M::GetCenterFillColor, &M::SetCenterFillColor, Color)
        .Published("CenterFillColorAlpha", &M::GetCenterFillColorAlpha, &M::SetCenterFillColorAlpha)
        .Published("CenterFillStyle", &M::GetCenterFillStyle, &M::SetCenterFillStyle)
        .Published("CenterFillGradientAngle", &M::GetCenterFillGradientAngle, &M::SetCenterFillGradientAngle)
        .Published("CenterFrameWidth", &M::GetCenterFrameWidth, &M::SetCenterFrameWidth)
        .Published("ImageCollection", &M::GetImageCollection, &M::SetImageCollection)
        .Published("ImageIndex", &M::GetImageIndex, &M::SetImageIndex)
        .Published("FormatStrValue", &M::GetFormatStrValue, &M::SetFormatStrValue)
        .Published("FormatStrLabel", &M::GetFormatStrLabel, &M::SetFormatStrLabel)
        .Published("FrameColor", &M::GetFrameColor, &M::SetFrameColor, Color)
        .Published("FrameShadow", &M::GetFrameShadow, &M::SetFrameShadow)
        .Published("FillColor", &M::GetFillColor, &M::SetFillColor, Color)
        .Published("FillColorAlpha", &M::GetFillColorAlpha, &M::SetFillColorAlpha)
        .Published("FillStyle", &M::GetFillStyle, &M::SetFillStyle)
        .Published("FillGradientAngle", &M::GetFillGradientAngle, &M::SetFillGradientAngle)
        .Published("MinValue", &M::GetMinValue, &M::SetMinValue)
        .Published("MaxValue", &M::GetMaxValue, &M::SetMaxValue)
        .Published("Value", &M::GetValue, &M::SetValue)
        .Published("ValueTextColor", &M::GetValueTextColor, &M::SetValueTextColor, Color)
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
        .Published("ShowValue", &M::GetShowValue, &M::SetShowValue)
        .Published("ShowScaleTicks", &M::GetShowScaleTicks, &M::SetShowScaleTicks)
        .Published("ShowScaleLabels", &M::GetShowScaleLabels, &M::SetShowScaleLabels)
        .Published("ShowImage", &M::GetShowImage, &M::SetShowImage)
        .Publish("Color")
        .Publish("Enabled")
        .Published("OnGetArrowColor", &M::OnGetArrowColor, &M::OnGetArrowColor)
        .Published("OnGetCenterColor", &M::OnGetCenterColor, &M::OnGetCenterColor)
        .Published("OnGetCenterFrameColor", &M::OnGetCenterFrameColor, &M::OnGetCenterFrameColor);
}

// The sections collection is owned by the meter and gets the meter as the control it repaints.
TovGPMeter::TovGPMeter(rtl::TComponent* AOwner)
    : TovCustomControl(AOwner), FScaleSections(rtl::MakeOwned<TovScaleSections>(this)) {
    GetFont()->SetName("Arial");
    GetFont()->SetStyle({vcl::fsBold});
    // With SetBounds below keeping the meter square, this gives it a 150 by 150 start.
    SetHeight(150);
    SetFaceLayers(true);
}

TovGPMeter::~TovGPMeter() {
    // The sections go first and quietly: the collection does not repaint while it is freed.
    FScaleSections.reset();
}

// The width passed in is ignored and the height is used for both, so the meter is always square:
// SetBounds(0, 0, 300, 120) gives 120 by 120. The painter works out all its sizes from the height.
void TovGPMeter::SetBounds(int ALeft, int ATop, int, int AHeight) {
    inherited::SetBounds(ALeft, ATop, AHeight, AHeight);
}

void TovGPMeter::SetTransparentBackground(bool AValue) {
    if (AValue == GetTransparentBackground())
        return;
    inherited::SetTransparentBackground(AValue);
    GetParentBG();
    RePaintControl();
}

// Clamped before the comparison, so setting 150 again and again on a 0..100 scale repaints only
// once.
void TovGPMeter::SetValue(double AValue) {
    const double X = ClampValue(AValue, FMinValue, FMaxValue);
    // The value moves only the dynamic part: the kept face stays.
    if (FValue == X)
        return;
    FValue = X;
    RePaintControl();
}

// The labels, ticks and sections all depend on the range, so the kept face must be painted again.
void TovGPMeter::SetMinValue(double AValue) {
    if (!StoreMinValue(FMinValue, FValue, AValue))
        return;
    FaceChanged();
    RePaintControl();
}

void TovGPMeter::SetMaxValue(double AValue) {
    if (!StoreMaxValue(FMaxValue, FValue, AValue))
        return;
    FaceChanged();
    RePaintControl();
}

void TovGPMeter::SetAutoSizeFont(bool AValue) {
    StoreAndRepaint(this, FAutoSizeFont, AValue);
}

void TovGPMeter::SetArrowType(TovGPMeterArrowType AValue) {
    StoreAndRepaint(this, FArrowType, AValue);
}

void TovGPMeter::SetArrowColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FArrowColor, AValue);
}

void TovGPMeter::SetArrowColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FArrowColorAlpha, AValue);
}

void TovGPMeter::SetFrameWidth(int AValue) {
    StoreAndRepaint(this, FFrameWidth, AValue);
}

void TovGPMeter::SetArrowWidth(int AValue) {
    // A width of 0 or less fails the test given to StoreIfValid.
    StoreIfValid(AValue > 0, this, FArrowWidth, AValue);
}

void TovGPMeter::SetArrowShadow(bool AValue) {
    StoreAndRepaint(this, FArrowShadow, AValue);
}

void TovGPMeter::SetCenterFrameColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FCenterFrameColor, AValue);
}

void TovGPMeter::SetCenterFrameColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FCenterFrameColorAlpha, AValue);
}

void TovGPMeter::SetCenterFillColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FCenterFillColor, AValue);
}

void TovGPMeter::SetCenterFillColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FCenterFillColorAlpha, AValue);
}

void TovGPMeter::SetCenterFillStyle(TovGPShapeFillStyle AValue) {
    StoreAndRepaint(this, FCenterFillStyle, AValue);
}

void TovGPMeter::SetCenterFillGradientAngle(int AValue) {
    // Angles outside -360..360 are ignored; the face is marked changed in any case, but a repaint
    // is needed only while the hub is drawn with a gradient.
    if (AValue < -360 || AValue > 360 || AValue == FCenterFillGradientAngle)
        return;
    FCenterFillGradientAngle = AValue;
    FaceChanged();
    if (FCenterFillStyle == ovgpsfGradient)
        RePaintControl();
}

void TovGPMeter::SetCenterFrameWidth(int AValue) {
    StoreAndRepaint(this, FCenterFrameWidth, AValue);
}

void TovGPMeter::SetImageCollection(TovCustomImageCollection* AValue) {
    // Told when the collection goes, whoever owns it, so the reference never dangles.
    if (ReplaceReference(FImageCollection, AValue)) {
        FaceChanged();
        RePaintControl();
    }
}

void TovGPMeter::SetImageIndex(int AValue) {
    // -1 passes the test; DrawImage draws nothing for an index IsIndexAvailable turns down.
    StoreIfValid(AValue >= -1, this, FImageIndex, AValue);
}

void TovGPMeter::SetFormatStrValue(const std::string& AValue) {
    StoreAndRepaint(this, FFormatStrValue, AValue);
}

void TovGPMeter::SetFormatStrLabel(const std::string& AValue) {
    StoreAndRepaint(this, FFormatStrLabel, AValue);
}

void TovGPMeter::SetFrameColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FFrameColor, AValue);
}

void TovGPMeter::SetFrameShadow(bool AValue) {
    StoreAndRepaint(this, FFrameShadow, AValue);
}

void TovGPMeter::SetFillColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FFillColor, AValue);
}

void TovGPMeter::SetFillColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FFillColorAlpha, AValue);
}

void TovGPMeter::SetFillStyle(TovGPShapeFillStyle AValue) {
    StoreAndRepaint(this, FFillStyle, AValue);
}

void TovGPMeter::SetFillGradientAngle(int AValue) {
    if (AValue < -360 || AValue > 360 || AValue == FFillGradientAngle)
        return;
    FFillGradientAngle = AValue;
    FaceChanged();
    if (FFillStyle == ovgpsfGradient)
        RePaintControl();
}

void TovGPMeter::SetValueTextColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FValueTextColor, AValue);
}

void TovGPMeter::SetValueHint(const std::string& AValue) {
    StoreAndRepaint(this, FValueHint, AValue);
}

void TovGPMeter::SetValueHintColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FValueHintColor, AValue);
}

void TovGPMeter::SetScaleSteps(int AValue) {
    StoreIfValid(IsScaleSteps(AValue), this, FScaleSteps, AValue);
}

void TovGPMeter::SetScaleSubSteps(int AValue) {
    StoreIfValid(IsScaleSubSteps(AValue), this, FScaleSubSteps, AValue);
}

void TovGPMeter::SetScaleSections(TovScaleSections* AValue) {
    // The meter keeps the collection it owns; AValue is given to AssignSections together with it.
    AssignSections(this, FScaleSections.get(), AValue);
}

void TovGPMeter::SetScaleDivider(double AValue) {
    StoreIfValid(IsScaleDivider(AValue), this, FScaleDivider, AValue);
}

void TovGPMeter::SetTicksColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FTicksColor, AValue);
}

void TovGPMeter::SetTicksColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FTicksColorAlpha, AValue);
}

void TovGPMeter::SetTicksWidth(int AValue) {
    StoreIfValid(AValue > 0, this, FTicksWidth, AValue);
}

void TovGPMeter::SetTicksSmallWidth(int AValue) {
    StoreIfValid(AValue > 0, this, FTicksSmallWidth, AValue);
}

void TovGPMeter::SetShowValue(bool AValue) {
    StoreAndRepaint(this, FShowValue, AValue);
}

void TovGPMeter::SetShowScaleTicks(bool AValue) {
    StoreAndRepaint(this, FShowScaleTicks, AValue);
}

void TovGPMeter::SetShowScaleLabels(bool AValue) {
    StoreAndRepaint(this, FShowScaleLabels, AValue);
}

void TovGPMeter::SetShowImage(bool AValue) {
    StoreAndRepaint(this, FShowImage, AValue);
}

// Pixel widths follow the scaling: going from 96 to 144 dpi turns a FrameWidth of 4 into 6. The
// kept face is marked changed since every width it was painted with has changed.
void TovGPMeter::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    FFrameWidth = rtl::MulDiv(FFrameWidth, AM, AD);
    FCenterFrameWidth = rtl::MulDiv(FCenterFrameWidth, AM, AD);
    FArrowWidth = rtl::MulDiv(FArrowWidth, AM, AD);
    FTicksWidth = rtl::MulDiv(FTicksWidth, AM, AD);
    FTicksSmallWidth = rtl::MulDiv(FTicksSmallWidth, AM, AD);
    FaceChanged();
}

void TovGPMeter::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    // Only the removal of the image collection the meter refers to clears the reference; the face
    // is marked changed so the image is left out of the next paint.
    if (AOperation == rtl::opRemove && AComponent == FImageCollection) {
        FImageCollection = nullptr;
        FaceChanged();
    }
}

void TovGPMeter::DrawBackground(vcl::TCanvas* ACanvas) {
    // A transparent meter lets the base class draw what lies behind it; otherwise the control's
    // own background is filled.
    if (GetTransparentBackground())
        inherited::DrawBackground(ACanvas);
    else
        FillControlBackground(this, ACanvas);
}

// A full paint: background first, then every step in one painter.
void TovGPMeter::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState) {
    if (!GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(std::nullopt);
}

// Only the under part fills the background, so the over and dynamic parts are painted on top
// without wiping out what lies below them. Each call builds a new painter and so works out the
// geometry again.
void TovGPMeter::DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState, TovFacePart APart) {
    if (APart == ovfpUnder && !GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(APart);
}

// Must agree with HubAsked in TPainter::Run, which puts the hub step in the dynamic part under the
// same test.
unsigned TovGPMeter::GetFaceLayout() const {
    // The hub's step is static only while no handler may recolour it.
    return OnGetCenterFrameColor || OnGetCenterColor ? 1 : 0;
}

} // namespace orvanta
