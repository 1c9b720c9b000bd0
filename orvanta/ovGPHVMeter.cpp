// orvanta/ovGPHVMeter.cpp
// The linear meter: its geometry, its painter in overlap order, its properties.
#include "orvanta/ovGPMeterParts.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/win/Input.h"

#include <memory>

namespace orvanta {

using namespace meterparts;

// ---------------------------------------------------------------------------------------------
// TovGPHVMeter

// One paint of the linear meter: track, sections, ticks and labels, progress, then the arrow with
// its shadow, in that overlap order.
class TovGPHVMeter::TPainter {
public:
    // C is S/8 without labels, (S - 2R)/8 with labels on both sides, and otherwise (S - R)/7 when
    // vertical or (S - R)/6 when horizontal. For example, S = 40 without labels gives C = 5; S =
    // 40 and R = 10 with labels on one side of a horizontal meter gives (40 - 10)/6 = 5. Shadow is
    // three pixels times the scale factor, so 6 at a factor of 2.
    TPainter(TovGPHVMeter& AMeter, vcl::TCanvas* ACanvas)
        : M(AMeter), G(ACanvas->GetHandle()), Text(G, ACanvas, AMeter.GetDrawTextMode() == ovdtmGDIPlus),
          Scale(AMeter, ACanvas, G, Text), Shadow(RoundPixel(3 * AMeter.GetScaleFactor())) {
        const int S = Scale.S, R = Scale.R;
        if (!Scale.Labels)
            C = S / 8;
        else if (M.FScalePosition == ovgpspBoth)
            C = (S - 2 * R) / 8;
        else
            C = (S - R) / (Scale.Vertical ? 7 : 6);
        // DrawArrow draws the arrow 4C long along the scale, so half of it, 2C, must fit beyond
        // each end of the scale or it would be clipped at MinValue and MaxValue; without an arrow
        // only 2 pixels are kept.
        const int ArrowHalf = M.FShowArrow ? 2 * C : 2;
        const int Margin = std::max(Scale.E, ArrowHalf);
        // The scale length is what is left after one Margin at each end: Lc = 250 with Margin = 10
        // leaves 230.
        int Len = Scale.Lc - 2 * Margin;
        int Top = Margin;
        // Room for the arrow's shadow below it.
        if (M.FArrowShadow && Scale.Vertical) {
            // The length shrinks by 2 * Shadow + 4 and the start moves by Shadow + 2, so the same
            // gap is left at both ends. With Shadow = 3, Len loses 10 and Top moves by 5.
            Len -= 2 * Shadow + 4;
            Top += Shadow + 2;
        } else if (M.FArrowShadow && M.FScalePosition == ovgpspBeforeTrack) {
            // A horizontal meter with its scale before the track has no spare length, so the track
            // gives up half a shadow of thickness instead.
            C -= Shadow / 2;
        }
        // The track is centred across the control, and labels push it by R away from their side.
        // With S = 40 and C = 5, integer halves give N0 = 20 - 2 = 18.
        int N0 = S / 2 - C / 2;
        if (Scale.Labels && M.FScalePosition == ovgpspBeforeTrack)
            N0 += R;
        else if (Scale.Labels && M.FScalePosition == ovgpspAfterTrack)
            N0 -= R;
        // The steps read all of this geometry back from Scale, so it must be stored before Run.
        Scale.Start = Top;
        Scale.Len = Len;
        Scale.N0 = N0;
        Scale.Thick = C;
        // Smoothing follows the ticks setting; DrawArrow switches it on for itself when this
        // leaves it off.
        if (M.FSmoothTicks)
            G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        G.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
    }

    // Every step, or those of one part of the face: progress and arrow move with the value.
    void Run(std::optional<TovFacePart> APart) {
        // Nothing to scale along or across: the background stays alone.
        if (Scale.Len <= 0 || C <= 0)
            return;
        // Later entries paint over earlier ones. The flag marks the steps that follow the value;
        // RunSteps receives APart to choose among them.
        const TPaintStep<TPainter> Steps[] = {
            {&TPainter::DrawTrackAndSections, false},
            {&TPainter::DrawTicks, false},
            {&TPainter::DrawProgress, true},
            {&TPainter::DrawArrow, true},
        };
        // Alive goes along so the run can stop once the meter is gone.
        RunSteps(*this, Steps, APart, Alive);
    }

private:
    // The track is filled first so the sections paint over it; N1 = N0 + C is the far edge of the
    // track.
    void DrawTrackAndSections() {
        Scale.FillTrack();
        const double N0 = Scale.N0, N1 = N0 + C;
        Scale.FillSections(N1, N0 - 2 * C, 2 * C);
    }

    // Ticks after the track start at its far edge N1 and are capped at S - R. Ticks before it
    // start at N0 and are floored at R. With C = 5 and N0 = 18, the after side reaches at most 38.
    void DrawTicks() {
        const double N0 = Scale.N0, N1 = N0 + C;
        if (M.FShowScaleTicks) {
            if (Scale.After())
                Scale.DrawTicks(
                    {true, N1, std::min(N0 + 4 * C, double(Scale.S - Scale.R)), N1, N0 + 3 * C, true, N0});
            if (Scale.Before())
                Scale.DrawTicks({false, N0, std::max(N0 - 3 * C, double(Scale.R)), N0, N0 - 2 * C,
                                 M.FScalePosition == ovgpspBeforeTrack, N1});
        }
    }

    // The progress colour may come from OnGetProgressColor, which FillProgress receives.
    void DrawProgress() {
        if (M.FShowProgress)
            Scale.FillProgress(M.OnGetProgressColor);
    }

    // The arrow is 4C long, centred on the value along the scale, and set back K from the track
    // centre across it. K is 2C by default, 1.8C with the scale after the track and 2.2C before
    // it. With C = 5 and N0 = 18, Size = 20 and Across = 18 + 2 - 10 = 10.
    void DrawArrow() {
        if (!M.FShowArrow)
            return;
        // Each paint builds a new painter and the arrow is its last step, so this setting never
        // reaches the ticks.
        if (!M.FSmoothTicks)
            G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        int K = 2 * C;
        if (M.FScalePosition == ovgpspAfterTrack)
            K = RoundPixel(1.8 * C);
        else if (M.FScalePosition == ovgpspBeforeTrack)
            K = RoundPixel(2.2 * C);
        const double Size = 4.0 * C;
        const double Along = Scale.Along(M.FValue) - Size / 2;
        const double Across = Scale.N0 + C / 2 - K;
        // A vertical meter swaps the two axes: along becomes Y and across becomes X.
        const double X = Scale.Vertical ? Across : Along, Y = Scale.Vertical ? Along : Across;
        if (M.FArrowShadow)
            DrawPointerShadow(G, Scale.Vertical, M.FScalePosition, X, Y, Size, Shadow);
        // AskColor may call a handler, and the handler may free the meter. Alive is checked before
        // M is read again.
        const gdip::ARGB Color = AskColor(&M, M.OnGetArrowColor, M.FArrowColor, 255);
        if (Alive.expired())
            return;
        FillPointer(G, Scale.Vertical, M.FScalePosition, float(X), float(Y), float(Size), Color);
    }

    TovGPHVMeter& M;
    // Declared after M, so M is already bound when this initialiser runs.
    const rtl::TLifeWatch Alive = M.GetAliveToken();
    gdip::TGPGraphics G;
    TMeterText Text;
    TLinearScale<TovGPHVMeter> Scale;
    // Shadow offset in pixels, scaled with the control.
    const int Shadow;
    int C = 0; // track thickness
};

// MinValue and MaxValue are listed before Value, so a streamed Value is clamped against bounds
// that have already been read.
RTL_DESCRIBE(TovGPHVMeter, B) {
    using M = TovGPHVMeter;
    // Colour properties carry this type info so they are handled as colours, not as plain
    // integers.
    const rtl::TTypeInfo* Color = vcl::TColorTypeInfo();
    B.Publish("ShowHint")
        .Published("ArrowColor", &M::GetArrowColor, &M::SetArrowColor, Color)
        .Published("ArrowShadow", &M::GetArrowShadow, &M::SetArrowShadow)
        .Published("FormatStrLabel", &M::GetFormatStrLabel, &M::SetFormatStrLabel)
        .Published("MinValue", &M::GetMinValue, &M::SetMinValue)
        .Published("Vertical", &M::GetVertical, &M::SetVertical)
        .Published("MaxValue", &M::GetMaxValue, &M::SetMaxValue)
        .Published("Value", &M::GetValue, &M::SetValue)
        .Published("SmoothTicks", &M::GetSmoothTicks, &M::SetSmoothTicks)
        .Published("ScaleSteps", &M::GetScaleSteps, &M::SetScaleSteps)
        .Published("ScaleSubSteps", &M::GetScaleSubSteps, &M::SetScaleSubSteps)
        .Published("ScaleSections", &M::GetScaleSections, &M::SetScaleSections)
        .Published("ScaleDivider", &M::GetScaleDivider, &M::SetScaleDivider)
        .Published("TicksColor", &M::GetTicksColor, &M::SetTicksColor, Color)
        .Published("TicksColorAlpha", &M::GetTicksColorAlpha, &M::SetTicksColorAlpha)
        .Published("TicksWidth", &M::GetTicksWidth, &M::SetTicksWidth)
        .Published("TicksSmallWidth", &M::GetTicksSmallWidth, &M::SetTicksSmallWidth)
        .Published("TrackColor", &M::GetTrackColor, &M::SetTrackColor, Color)
        .Published("TrackColorAlpha", &M::GetTrackColorAlpha, &M::SetTrackColorAlpha)
        .Published("TrackProgressColor", &M::GetTrackProgressColor, &M::SetTrackProgressColor, Color)
        .Published("TrackProgressColorAlpha", &M::GetTrackProgressColorAlpha, &M::SetTrackProgressColorAlpha)
        .Published("ShowScaleTicks", &M::GetShowScaleTicks, &M::SetShowScaleTicks)
        .Published("ShowScaleLabels", &M::GetShowScaleLabels, &M::SetShowScaleLabels)
        .Published("ShowProgressFromValue", &M::GetShowProgressFromValue, &M::SetShowProgressFromValue)
        .Published("ProgressFromValue", &M::GetProgressFromValue, &M::SetProgressFromValue)
        .Published("ScalePosition", &M::GetScalePosition, &M::SetScalePosition)
        .Published("ShowArrow", &M::GetShowArrow, &M::SetShowArrow)
        .Published("ShowProgress", &M::GetShowProgress, &M::SetShowProgress)
        .Publish("Color")
        .Publish("Enabled")
        .Published("OnGetProgressColor", &M::OnGetProgressColor, &M::OnGetProgressColor)
        .Published("OnGetArrowColor", &M::OnGetArrowColor, &M::OnGetArrowColor);
}

// The sections collection is created with the meter as its owner. The default size is 250 by 40
// with a bold Arial font.
TovGPHVMeter::TovGPHVMeter(rtl::TComponent* AOwner)
    : TovCustomControl(AOwner), FScaleSections(rtl::MakeOwned<TovScaleSections>(this)) {
    GetFont()->SetName("Arial");
    GetFont()->SetStyle({vcl::fsBold});
    SetBounds(GetLeft(), GetTop(), 250, 40);
    SetFaceLayers(true);
}

TovGPHVMeter::~TovGPHVMeter() {
    // Sections are released in the destructor body, before any base-class destructor runs.
    FScaleSections.reset();
}

void TovGPHVMeter::SetTransparentBackground(bool AValue) {
    if (AValue == GetTransparentBackground())
        return;
    inherited::SetTransparentBackground(AValue);
    // The parent background is fetched again after the base change and before the repaint that
    // uses it.
    GetParentBG();
    RePaintControl();
}

void TovGPHVMeter::SetValue(double AValue) {
    // The value is clamped first, so repeated out-of-range sets do not repaint. With a range of 0
    // to 100, setting 150 stores 100, and setting 150 again stops at the equality test.
    const double X = ClampValue(AValue, FMinValue, FMaxValue);
    // The value moves only the dynamic part: the kept face stays.
    if (FValue == X)
        return;
    FValue = X;
    RePaintControl();
}

void TovGPHVMeter::SetMinValue(double AValue) {
    // StoreMinValue also receives FValue and returns false when nothing was stored. Unlike
    // SetValue, this path marks the face changed, because the ticks, labels and sections depend on
    // the range.
    if (!StoreMinValue(FMinValue, FValue, AValue))
        return;
    FaceChanged();
    RePaintControl();
}

void TovGPHVMeter::SetMaxValue(double AValue) {
    if (!StoreMaxValue(FMaxValue, FValue, AValue))
        return;
    FaceChanged();
    RePaintControl();
}

// Each plain property below is stored and repainted through StoreAndRepaint.
void TovGPHVMeter::SetArrowColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FArrowColor, AValue);
}
void TovGPHVMeter::SetArrowShadow(bool AValue) {
    StoreAndRepaint(this, FArrowShadow, AValue);
}
void TovGPHVMeter::SetFormatStrLabel(const std::string& AValue) {
    StoreAndRepaint(this, FFormatStrLabel, AValue);
}
void TovGPHVMeter::SetVertical(bool AValue) {
    StoreAndRepaint(this, FVertical, AValue);
}
void TovGPHVMeter::SetSmoothTicks(bool AValue) {
    StoreAndRepaint(this, FSmoothTicks, AValue);
}
void TovGPHVMeter::SetTicksColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FTicksColor, AValue);
}
void TovGPHVMeter::SetTicksColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FTicksColorAlpha, AValue);
}
void TovGPHVMeter::SetTrackColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FTrackColor, AValue);
}
void TovGPHVMeter::SetTrackColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FTrackColorAlpha, AValue);
}
void TovGPHVMeter::SetTrackProgressColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FTrackProgressColor, AValue);
}
void TovGPHVMeter::SetTrackProgressColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FTrackProgressColorAlpha, AValue);
}
void TovGPHVMeter::SetShowScaleTicks(bool AValue) {
    StoreAndRepaint(this, FShowScaleTicks, AValue);
}
void TovGPHVMeter::SetShowScaleLabels(bool AValue) {
    StoreAndRepaint(this, FShowScaleLabels, AValue);
}
void TovGPHVMeter::SetShowProgressFromValue(bool AValue) {
    StoreAndRepaint(this, FShowProgressFromValue, AValue);
}
void TovGPHVMeter::SetScalePosition(TovGPHVMeterScalePosition AValue) {
    StoreAndRepaint(this, FScalePosition, AValue);
}
void TovGPHVMeter::SetShowArrow(bool AValue) {
    StoreAndRepaint(this, FShowArrow, AValue);
}
void TovGPHVMeter::SetShowProgress(bool AValue) {
    StoreAndRepaint(this, FShowProgress, AValue);
}

void TovGPHVMeter::SetProgressFromValue(double AValue) {
    // NaN is rejected; any other double is stored.
    StoreIfValid(!std::isnan(AValue), this, FProgressFromValue, AValue);
}

void TovGPHVMeter::SetScaleSteps(int AValue) {
    // Out-of-range step counts, sub-step counts and dividers are ignored, and the old value stays.
    StoreIfValid(IsScaleSteps(AValue), this, FScaleSteps, AValue);
}

void TovGPHVMeter::SetScaleSubSteps(int AValue) {
    StoreIfValid(IsScaleSubSteps(AValue), this, FScaleSubSteps, AValue);
}

void TovGPHVMeter::SetScaleSections(TovScaleSections* AValue) {
    AssignSections(this, FScaleSections.get(), AValue);
}

void TovGPHVMeter::SetScaleDivider(double AValue) {
    StoreIfValid(IsScaleDivider(AValue), this, FScaleDivider, AValue);
}

void TovGPHVMeter::SetTicksWidth(int AValue) {
    // Tick widths must be positive; zero or a negative value is ignored.
    StoreIfValid(AValue > 0, this, FTicksWidth, AValue);
}

void TovGPHVMeter::SetTicksSmallWidth(int AValue) {
    StoreIfValid(AValue > 0, this, FTicksSmallWidth, AValue);
}

void TovGPHVMeter::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // Pixel widths follow the DPI change: MulDiv(2, 144, 96) = 3. The face is then marked changed
    // so it is redrawn at the new widths.
    FTicksWidth = rtl::MulDiv(FTicksWidth, AM, AD);
    FTicksSmallWidth = rtl::MulDiv(FTicksSmallWidth, AM, AD);
    FaceChanged();
}

void TovGPHVMeter::DrawBackground(vcl::TCanvas* ACanvas) {
    // An opaque meter fills its own background; a transparent one leaves it to the base class.
    if (GetTransparentBackground())
        inherited::DrawBackground(ACanvas);
    else
        FillControlBackground(this, ACanvas);
}

void TovGPHVMeter::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState) {
    if (!GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    // With no part given, every step runs in one pass.
    Painter.Run(std::nullopt);
}

void TovGPHVMeter::DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState, TovFacePart APart) {
    // Only the Under part gets the background, because the other parts paint over it.
    if (APart == ovfpUnder && !GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(APart);
}

} // namespace orvanta
