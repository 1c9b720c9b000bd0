// orvanta/ovGPSlider.cpp
// The slider: the linear layout with a thumb, its painter, its properties and its input.
#include "orvanta/ovGPMeterParts.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/win/Input.h"

#include <memory>

namespace orvanta {

using namespace meterparts;

// ---------------------------------------------------------------------------------------------
// TovGPSlider

// One paint of the slider: the linear meter's layout with a thumb in place of the arrow. The
// track and thumb rectangles it computes are kept for the mouse handlers.
class TovGPSlider::TPainter {
public:
    // Works out the track thickness D and the square thumb side T from the scale's S and R. It
    // then gives the linear scale its length, start, cross offset and thickness, and writes TrackR
    // and ThumbR onto the slider, so the mouse handlers hit-test the rectangles of the latest
    // paint.
    TPainter(TovGPSlider& ASlider, vcl::TCanvas* ACanvas)
        : M(ASlider), Canvas(ACanvas), G(ACanvas->GetHandle()),
          Text(G, ACanvas, ASlider.GetDrawTextMode() == ovdtmGDIPlus), Scale(ASlider, ACanvas, G, Text),
          Shadow(RoundPixel(3 * ASlider.GetScaleFactor())) {
        const int S = Scale.S, R = Scale.R;
        const bool Both = M.FScalePosition == ovgpspBoth;
        // The base margin is 10 pixels, and a shadowed thumb without ticks gets half the shadow
        // more. At scale factor 1 Shadow is 3, so the margin is 10 + 3 / 2 = 11 by integer
        // division.
        const int Margin = M.FThumbShadow && !M.FShowScaleTicks ? 10 + Shadow / 2 : 10;
        // D takes a fixed share of what is left of S, and the share is smaller when labels or
        // ticks stand on both sides. With labels on one side, S = 50 and R = 14 give D = 36 / 12 =
        // 3 by integer division.
        if (Scale.Labels)
            D = Both ? (S - 2 * R) / 16 : (S - R) / 12;
        else if (M.FShowScaleTicks)
            D = Both ? (S - R - Margin) / 12 : (S - R - Margin) / 10;
        else
            D = (S - Margin) / 6;
        // The thumb is six track thicknesses square, so D = 3 gives an 18-pixel thumb.
        T = 6 * D;
        // Halves stay fractional: the track of a 256-pixel demo slider spans 14.5..241.5.
        Scale.Len = Scale.Lc - std::max(2 * Scale.E, T) - Margin;
        // Start leaves half the margin plus the larger of Scale.E and half a thumb before the
        // track. Len takes the same amount off each end, so a thumb centred on either end of the
        // track keeps that room.
        Scale.Start = Margin / 2.0 + std::max(double(Scale.E), T / 2.0);
        // N0 starts with the track centred in S using integer halves, so S = 50 and D = 3 give 25
        // - 1 = 24. It then moves by R with labels or by 2 D with ticks: plus for a scale before
        // the track, minus for one after it. A scale on both sides leaves it centred.
        double N0 = S / 2 - D / 2;
        if (Scale.Labels)
            N0 += M.FScalePosition == ovgpspBeforeTrack ? R : M.FScalePosition == ovgpspAfterTrack ? -R : 0;
        else if (M.FShowScaleTicks)
            N0 += M.FScalePosition == ovgpspBeforeTrack  ? 2 * D
                  : M.FScalePosition == ovgpspAfterTrack ? -2 * D
                                                         : 0;
        Scale.N0 = N0;
        Scale.Thick = D;
        // With no room to paint, both rectangles are emptied. MouseDown and the click jump test
        // their width and give up, and TrackLength falls back to 1.
        if (!Valid()) {
            M.TrackR = {};
            M.ThumbR = {};
            return;
        }
        M.TrackR = Scale.Track();
        // Across puts the thumb's centre on the track's centre line. With the scale on one side it
        // moves by one scale-factor pixel (plus when the scale is after the track, minus when
        // before) and is rounded to a whole pixel. A both-sides thumb keeps its fractional
        // position.
        double Across = N0 + D / 2.0 - T / 2.0;
        const double Scaled = M.GetScaleFactor();
        if (M.FScalePosition == ovgpspAfterTrack)
            Across = RoundPixel(Across + Scaled);
        else if (M.FScalePosition == ovgpspBeforeTrack)
            Across = RoundPixel(Across - Scaled);
        // The thumb is centred on the position Scale.Along gives for the current value.
        const double Along = Scale.Along(M.FValue) - T / 2.0;
        // A vertical slider swaps the axes, so Across becomes X and Along becomes Y.
        M.ThumbR = Scale.Vertical ? gdip::TGPRectF{float(Across), float(Along), float(T), float(T)}
                                  : gdip::TGPRectF{float(Along), float(Across), float(T), float(T)};
        // With SmoothTicks the whole paint is anti-aliased; otherwise DrawThumb turns smoothing on
        // for the thumb alone. The half-pixel offset applies to every step.
        if (M.FSmoothTicks)
            G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        G.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
    }

    bool Valid() const { return Scale.Len > 0 && D > 0; }

    // Every step, or those of one part of the face: progress and thumb move with the value; the
    // focus frame of GDI+ text mode lies over them.
    void Run(std::optional<TovFacePart> APart) {
        // The table order is the paint order: track and ticks at the bottom, progress over them,
        // the thumb over the progress and the focus frame last.
        const TPaintStep<TPainter> Steps[] = {
            {&TPainter::DrawTrackAndTicks, false},
            {&TPainter::DrawProgress, true},
            {&TPainter::DrawThumb, true},
            {&TPainter::DrawFocus, false},
        };
        RunSteps(*this, Steps, APart, Alive);
    }

private:
    // Sections are filled over the band from 4 D before N0 to 4 D after it. The after-side ticks
    // reach no further than S - R and the before-side ones no lower than R, so a thick track
    // cannot push them past those bounds.
    void DrawTrackAndTicks() {
        if (!Valid())
            return;
        Scale.FillTrack();
        const double N0 = Scale.N0;
        Scale.FillSections(N0 + 4 * D, N0 - 4 * D, D);
        if (M.FShowScaleTicks) {
            if (Scale.After())
                Scale.DrawTicks({true, N0 + 4 * D, std::min(N0 + 7 * D, double(Scale.S - Scale.R)),
                                 N0 + 4 * D, N0 + 6 * D, false, 0});
            if (Scale.Before())
                Scale.DrawTicks({false, N0 - 3 * D, std::max(N0 - 6 * D, double(Scale.R)), N0 - 3 * D,
                                 N0 - 5 * D, false, 0});
        }
    }

    void DrawProgress() {
        // The progress colour handler is passed on to the scale together with the fill.
        if (Valid() && M.FShowProgress)
            Scale.FillProgress(M.OnGetProgressColor);
    }

    // The dotted focus frame of GDI+ text mode; GDI mode dots the canvas after the paint.
    void DrawFocus() {
        // Only GDI+ text mode draws the frame here; GDI mode draws it in DrawControlPart once the
        // painter is gone.
        if (!M.FCanFocused || !M.FHasFocus || M.GetDrawTextMode() != ovdtmGDIPlus)
            return;
        const gdip::ARGB Color = ColorToGPColor(GetStyledSystemColor(vcl::clBtnText), 255);
        Canvas->GetFont()->SetColor(GetStyledSystemColor(vcl::clBtnText));
        DrawGPFocusRect(&G, {0, 0, float(M.GetWidth()), float(M.GetHeight())}, Color, M.GetScaleFactor());
    }

    void DrawThumb() {
        if (!Valid())
            return;
        // Without SmoothTicks the constructor left smoothing at the graphics' default, so it is
        // switched on here; the thumb is always drawn anti-aliased.
        if (!M.FSmoothTicks)
            G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        // A disabled thumb is greyed whatever a handler would say.
        const gdip::ARGB Color = M.GetEnabled()
                                     ? AskColor(&M, M.OnGetThumbColor, M.FThumbColor, 255)
                                     : ColorToGPColor(GetStyledSystemColor(M.FThumbDisbaledColor), 255);
        // AskColor may run OnGetThumbColor. A handler that freed the slider would leave M
        // dangling, so the paint stops here.
        if (Alive.expired())
            return;
        const gdip::TGPRectF& Thumb = M.ThumbR;
        // With the scale on one side, the thumb is a pointer shape aimed by FScalePosition; with
        // the scale on both sides, it is a filled circle.
        if (M.FScalePosition != ovgpspBoth) {
            if (M.FThumbShadow)
                DrawPointerShadow(G, Scale.Vertical, M.FScalePosition, Thumb.X, Thumb.Y, T, Shadow);
            FillPointer(G, Scale.Vertical, M.FScalePosition, Thumb.X, Thumb.Y, float(T), Color);
            return;
        }
        if (M.FThumbShadow) {
            // Repeated semi-transparent passes darken the shadow of bigger thumbs. At scale 1 the
            // step is 20, so an 18-pixel thumb gets round(0.9) = 1 pass and a 48-pixel one gets
            // round(2.4) = 2. The Step test guards the division when rounding makes it 0.
            const int Step = RoundPixel(20 * M.GetScaleFactor());
            const int Repeats = std::max(1, Step > 0 ? RoundPixel(double(T) / Step) : 1);
            // The opaque pass starts one pixel inside the thumb, so its band begins under the
            // thumb's rim; the fill that follows covers the part inside.
            const gdip::TGPRectF Inner = Inflated(Thumb, -1);
            for (int I = 0; I < Repeats; ++I) {
                DrawGPEllipseShadow(&G, Shadow, 150, Thumb.X, Thumb.Y, Thumb.Width, Thumb.Height);
                DrawGPEllipseShadow(&G, Shadow, 255, Inner.X, Inner.Y, Inner.Width, Inner.Height);
            }
        }
        gdip::TGPSolidBrush Brush(Color);
        G.FillEllipse(&Brush, Thumb);
    }

    TovGPSlider& M;
    // Initialised from M, which is declared first. Members are initialised in declaration order,
    // so moving this above M would read an unbound reference.
    const rtl::TLifeWatch Alive = M.GetAliveToken();
    vcl::TCanvas* Canvas;
    gdip::TGPGraphics G;
    TMeterText Text;
    TLinearScale<TovGPSlider> Scale;
    // Three pixels times the scale factor, rounded. The margin and both shadow shapes use it.
    const int Shadow;
    int D = 0; // track thickness
    int T = 0; // thumb size
};

// Properties with accessors are read and set through the getters and setters below, so the
// setters' checks apply to every assignment through this table. Colour properties carry the colour
// type info, and events are published as the event fields themselves.
RTL_DESCRIBE(TovGPSlider, B) {
    using M = TovGPSlider;
    const rtl::TTypeInfo* Color = vcl::TColorTypeInfo();
    B.Published("CanFocused", &M::GetCanFocused, &M::SetCanFocused)
        .Publish("ShowHint")
        .Published("FormatStrLabel", &M::GetFormatStrLabel, &M::SetFormatStrLabel)
        .Published("MinValue", &M::GetMinValue, &M::SetMinValue)
        .Published("Vertical", &M::GetVertical, &M::SetVertical)
        .Published("MaxValue", &M::GetMaxValue, &M::SetMaxValue)
        .Published("JumpWhenClick", &M::GetJumpWhenClick, &M::SetJumpWhenClick)
        .Published("Value", &M::GetValue, &M::SetValue)
        .Published("ValueChangeStep", &M::GetValueChangeStep, &M::SetValueChangeStep)
        .Published("ValueChangeWithStep", &M::GetValueChangeWithStep, &M::SetValueChangeWithStep)
        .Published("SmoothTicks", &M::GetSmoothTicks, &M::SetSmoothTicks)
        .Published("ScaleSteps", &M::GetScaleSteps, &M::SetScaleSteps)
        .Published("ScaleSubSteps", &M::GetScaleSubSteps, &M::SetScaleSubSteps)
        .Published("ScaleSections", &M::GetScaleSections, &M::SetScaleSections)
        .Published("ScaleDivider", &M::GetScaleDivider, &M::SetScaleDivider)
        .Published("ThumbColor", &M::GetThumbColor, &M::SetThumbColor, Color)
        .Published("ThumbDisbaledColor", &M::GetThumbDisbaledColor, &M::SetThumbDisbaledColor, Color)
        .Published("ThumbShadow", &M::GetThumbShadow, &M::SetThumbShadow)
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
        .Published("ShowProgress", &M::GetShowProgress, &M::SetShowProgress)
        .Publish("Color")
        .Publish("Enabled")
        .Published("OnChange", &M::OnChange, &M::OnChange)
        .Published("OnLastChange", &M::OnLastChange, &M::OnLastChange)
        .Published("OnGetProgressColor", &M::OnGetProgressColor, &M::OnGetProgressColor)
        .Published("OnGetThumbColor", &M::OnGetThumbColor, &M::OnGetThumbColor);
}

TovGPSlider::TovGPSlider(rtl::TComponent* AOwner)
    : TovCustomControl(AOwner), FScaleSections(rtl::MakeOwned<TovScaleSections>(this)) {
    // The slider captures the mouse for every drag itself, whatever the button.
    FControlStyle.Exclude(vcl::csCaptureMouse);
    // The default look is bold Arial at 250 x 50; SetBounds keeps the current position.
    GetFont()->SetName("Arial");
    GetFont()->SetStyle({vcl::fsBold});
    SetBounds(GetLeft(), GetTop(), 250, 50);
    SetFaceLayers(true);
}

// The sections made for this slider are freed first, while the slider is still whole.
TovGPSlider::~TovGPSlider() {
    FScaleSections.reset();
}

void TovGPSlider::SetTransparentBackground(bool AValue) {
    // Only a real change reaches the base setter, GetParentBG and the repaint.
    if (AValue == GetTransparentBackground())
        return;
    inherited::SetTransparentBackground(AValue);
    GetParentBG();
    RePaintControl();
}

void TovGPSlider::SetValue(double AValue) {
    // The value goes through ClampValue with FMinValue and FMaxValue before the comparison, so a
    // request that ends up on the current value does nothing. The read-only test only counts while
    // SetValueByUser has raised FCheckIsReadOnly, and OnChange comes after the repaint.
    const double X = ClampValue(AValue, FMinValue, FMaxValue);
    if (X == FValue || (FCheckIsReadOnly && IsReadOnly()))
        return;
    FValue = X;
    RePaintControl();
    // A form still streaming may set the value before the components a handler reads.
    if (!GetComponentState().Contains(rtl::csLoading))
        Change();
}

void TovGPSlider::SetMinValue(double AValue) {
    // StoreMinValue also receives FValue. When it reports no change, the face and control are left
    // as they were.
    if (!StoreMinValue(FMinValue, FValue, AValue))
        return;
    FaceChanged();
    RePaintControl();
}

void TovGPSlider::SetMaxValue(double AValue) {
    if (!StoreMaxValue(FMaxValue, FValue, AValue))
        return;
    FaceChanged();
    RePaintControl();
}

void TovGPSlider::SetCanFocused(bool AValue) {
    if (FCanFocused == AValue)
        return;
    FCanFocused = AValue;
    // The tab stop follows the flag, and the face is marked changed because the focus frame
    // depends on it.
    SetTabStop(AValue);
    FaceChanged();
}

void TovGPSlider::SetValueChangeStep(double AValue) {
    // An infinite step would snap every value to NaN.
    if (std::isfinite(AValue) && AValue > 0)
        FValueChangeStep = AValue;
}

void TovGPSlider::SetFormatStrLabel(const std::string& AValue) {
    StoreAndRepaint(this, FFormatStrLabel, AValue);
}
void TovGPSlider::SetVertical(bool AValue) {
    StoreAndRepaint(this, FVertical, AValue);
}
void TovGPSlider::SetSmoothTicks(bool AValue) {
    StoreAndRepaint(this, FSmoothTicks, AValue);
}
void TovGPSlider::SetThumbColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FThumbColor, AValue);
}
void TovGPSlider::SetThumbDisbaledColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FThumbDisbaledColor, AValue);
}
void TovGPSlider::SetThumbShadow(bool AValue) {
    StoreAndRepaint(this, FThumbShadow, AValue);
}
void TovGPSlider::SetTicksColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FTicksColor, AValue);
}
void TovGPSlider::SetTicksColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FTicksColorAlpha, AValue);
}
void TovGPSlider::SetTrackColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FTrackColor, AValue);
}
void TovGPSlider::SetTrackColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FTrackColorAlpha, AValue);
}
void TovGPSlider::SetTrackProgressColor(vcl::TColor AValue) {
    StoreAndRepaint(this, FTrackProgressColor, AValue);
}
void TovGPSlider::SetTrackProgressColorAlpha(uint8_t AValue) {
    StoreAndRepaint(this, FTrackProgressColorAlpha, AValue);
}
void TovGPSlider::SetShowScaleTicks(bool AValue) {
    StoreAndRepaint(this, FShowScaleTicks, AValue);
}
void TovGPSlider::SetShowScaleLabels(bool AValue) {
    StoreAndRepaint(this, FShowScaleLabels, AValue);
}
void TovGPSlider::SetShowProgressFromValue(bool AValue) {
    StoreAndRepaint(this, FShowProgressFromValue, AValue);
}
void TovGPSlider::SetScalePosition(TovGPHVMeterScalePosition AValue) {
    StoreAndRepaint(this, FScalePosition, AValue);
}
void TovGPSlider::SetShowProgress(bool AValue) {
    StoreAndRepaint(this, FShowProgress, AValue);
}

void TovGPSlider::SetProgressFromValue(double AValue) {
    // Only NaN is refused; any other number, infinities included, is stored.
    StoreIfValid(!std::isnan(AValue), this, FProgressFromValue, AValue);
}

void TovGPSlider::SetScaleSteps(int AValue) {
    StoreIfValid(IsScaleSteps(AValue), this, FScaleSteps, AValue);
}

void TovGPSlider::SetScaleSubSteps(int AValue) {
    StoreIfValid(IsScaleSubSteps(AValue), this, FScaleSubSteps, AValue);
}

void TovGPSlider::SetScaleSections(TovScaleSections* AValue) {
    // FScaleSections stays the slider's own collection; AValue is only handed to AssignSections
    // alongside it.
    AssignSections(this, FScaleSections.get(), AValue);
}

void TovGPSlider::SetScaleDivider(double AValue) {
    StoreIfValid(IsScaleDivider(AValue), this, FScaleDivider, AValue);
}

void TovGPSlider::SetTicksWidth(int AValue) {
    // Zero or negative widths are ignored.
    StoreIfValid(AValue > 0, this, FTicksWidth, AValue);
}

void TovGPSlider::SetTicksSmallWidth(int AValue) {
    StoreIfValid(AValue > 0, this, FTicksSmallWidth, AValue);
}

void TovGPSlider::Change() {
    if (OnChange)
        OnChange(this);
}

bool TovGPSlider::IsReadOnly() {
    // The slider itself refuses no value, so SetValueByUser's check lets every change through
    // here.
    return false;
}

void TovGPSlider::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // Tick widths follow the scaling through MulDiv: a width of 2 going from 96 to 144 becomes 2 *
    // 144 / 96 = 3.
    FTicksWidth = rtl::MulDiv(FTicksWidth, AM, AD);
    FTicksSmallWidth = rtl::MulDiv(FTicksSmallWidth, AM, AD);
    FaceChanged();
}

void TovGPSlider::DrawBackground(vcl::TCanvas* ACanvas) {
    // A transparent slider lets the base draw what lies behind it; an opaque one fills its own
    // background.
    if (GetTransparentBackground())
        inherited::DrawBackground(ACanvas);
    else
        FillControlBackground(this, ACanvas);
}

void TovGPSlider::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState AState) {
    DrawControlParts(ACanvas, AState);
}

void TovGPSlider::DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState, TovFacePart APart) {
    // Only the under part lays down the background; later parts paint over what is already there.
    if (APart == ovfpUnder && !GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    {
        // The painter lives in this block alone and is built anew for each part from the current
        // properties.
        TPainter Painter(*this, ACanvas);
        Painter.Run(APart);
    }
    // GDI text mode dots the frame on the canvas, after the graphics are done with it.
    if (APart == ovfpOver && FCanFocused && FHasFocus && GetDrawTextMode() == ovdtmGDI) {
        ACanvas->GetFont()->SetColor(GetStyledSystemColor(vcl::clBtnText));
        DrawScaledFocusRect(ACanvas, vcl::Rect(0, 0, GetWidth(), GetHeight()), GetScaleFactor());
    }
}

// --- input

double TovGPSlider::TrackLength() const {
    // A track too short to paint still must not divide by zero.
    return std::max(1.0, double(FVertical ? TrackR.Height : TrackR.Width));
}

// Rounds to the nearest multiple of the step, then adds ASteps steps. With step 5, value 12 gives
// 2.4, then 2, then 10, and one step up gives 15; 12.5 gives 2.5, which rounds half to even to 2,
// so 10. Keeping the result in range is left to SetValue.
double TovGPSlider::Stepped(double AValue, int ASteps) const {
    // Half to even on doubles: a huge quotient must not raise the way an integer rounding would.
    return std::nearbyint(AValue / FValueChangeStep) * FValueChangeStep + ASteps * FValueChangeStep;
}

// The pointer's distance from the thumb centre along the track becomes a value change of range
// times distance over track length; upwards counts as positive when vertical. With range 0..100, a
// 200-pixel track, the centre at x 110 and a click at x 150, the change is +20, so 30 becomes 50
// before snapping.
double TovGPSlider::SnappedTarget(int X, int Y) const {
    const double Offset =
        FVertical ? ThumbR.Y + ThumbR.Height / 2.0 - Y : X - (ThumbR.X + ThumbR.Width / 2.0);
    return Stepped(FValue + (FMaxValue - FMinValue) * Offset / TrackLength(), 0);
}

void TovGPSlider::SetValueByUser(double AValue) {
    // FCheckIsReadOnly is raised only for this SetValue call and then restored, so assignments
    // from code skip the read-only test.
    const rtl::TRestore<bool> Checking(FCheckIsReadOnly, true);
    SetValue(AValue);
}

void TovGPSlider::MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    inherited::MouseDown(AButton, AShift, X, Y);
    // Any button can start a drag, but only a press on the thumb does; an unpainted slider has an
    // empty thumb and ignores presses.
    if (ThumbR.Width <= 0 || ThumbR.Height <= 0)
        return;
    // The edges as painted: left and top inside, right and bottom outside.
    const double Left = std::nearbyint(ThumbR.X), Top = std::nearbyint(ThumbR.Y);
    const double Right = std::nearbyint(ThumbR.X + ThumbR.Width),
                 Bottom = std::nearbyint(ThumbR.Y + ThumbR.Height);
    // Worked example: ThumbR.X 14.5 and width 18 round, half to even, to edges 14 and 32, so X
    // from 14 to 31 hits.
    if (X < Left || X >= Right || Y < Top || Y >= Bottom)
        return;
    // The press position, the value at the press (compared by EndDrag for OnLastChange) and the
    // capture are taken together. FCapturing tells EndDrag whether the capture is still the
    // slider's to release.
    OMPos = FVertical ? Y : X;
    FDown = true;
    FDownValue = FValue;
    FCapturing = true;
    SetMouseCapture(true);
    RePaintControl();
}

void TovGPSlider::MouseMove(vcl::TShiftState AShift, int X, int Y) {
    if (FDown) {
        const int Pos = FVertical ? Y : X;
        // Delta counts towards larger values: rightwards when horizontal, upwards when vertical.
        // OMPos moves on every event, so Delta covers one event even when the value does not
        // change.
        const int Delta = FVertical ? OMPos - Pos : Pos - OMPos;
        OMPos = Pos;
        // A pointer that fell behind the thumb must first catch up with it.
        const bool Ahead = FVertical ? Y <= ThumbR.Y + ThumbR.Height : X >= ThumbR.X;
        const bool Behind = FVertical ? Y >= ThumbR.Y : X <= ThumbR.X + ThumbR.Width;
        // Moving right counts only from the thumb's left edge onwards, and moving left only from
        // its right edge back. A vertical slider works the same way with its bottom and top edges.
        if ((Delta > 0 && Ahead) || (Delta < 0 && Behind)) {
            // Stepped mode sets the snapped value under the pointer. Free mode adds the move: 4
            // pixels on a 200-pixel track over a range of 100 adds 2.
            if (FValueChangeWithStep)
                SetValueByUser(SnappedTarget(X, Y));
            else
                SetValueByUser(FValue + Delta * (FMaxValue - FMinValue) / TrackLength());
        }
    }
    inherited::MouseMove(AShift, X, Y);
}

void TovGPSlider::EndDrag() {
    FDown = false;
    // When WM_CAPTURECHANGED has already cleared FCapturing the capture is gone, so it is not
    // released twice.
    if (FCapturing) {
        FCapturing = false;
        SetMouseCapture(false);
    }
    RePaintControl();
    // OnLastChange fires once per drag, and only if the value at release differs from the one at
    // the press.
    if (FValue != FDownValue && OnLastChange)
        OnLastChange(this);
}

void TovGPSlider::MouseUp(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    inherited::MouseUp(AButton, AShift, X, Y);
    // A release that ends a drag does only that. Any other release is a click that, with
    // JumpWhenClick, moves the value to the pointer snapped to the step.
    if (FDown) {
        EndDrag();
        return;
    }
    if (!FJumpWhenClick || ThumbR.Width <= 0)
        return;
    const double Before = FValue;
    SetValue(SnappedTarget(X, Y));
    if (FValue != Before && OnLastChange)
        OnLastChange(this);
}

bool TovGPSlider::DoMouseWheel(vcl::TShiftState AShift, int AWheelDelta, vcl::TPoint AMousePos) {
    // The base handler's result is ignored and the wheel always counts as used. Forward (a
    // positive delta) takes one step down, backward one step up.
    inherited::DoMouseWheel(AShift, AWheelDelta, AMousePos);
    const double Before = FValue;
    SetValueByUser(Stepped(FValue, AWheelDelta > 0 ? -1 : 1));
    if (FValue != Before && OnLastChange)
        OnLastChange(this);
    return true;
}

void TovGPSlider::KeyDown(win::WORD& AKey, vcl::TShiftState AShift) {
    inherited::KeyDown(AKey, AShift);
    int Steps = 0;
    // Left and Down step down, Right and Up step up; every other key leaves the value alone.
    if (AKey == win::VK_LEFT || AKey == win::VK_DOWN)
        Steps = -1;
    else if (AKey == win::VK_RIGHT || AKey == win::VK_UP)
        Steps = 1;
    if (Steps == 0)
        return;
    const double Before = FValue;
    SetValueByUser(Stepped(FValue, Steps));
    if (FValue != Before && OnLastChange)
        OnLastChange(this);
}

void TovGPSlider::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
        // A press on an unfocused, focusable slider at run time first asks for the focus.
        // FClicksDisabled stays raised while SetFocus runs, so CN_COMMAND messages arriving
        // meanwhile are dropped.
        if (FCanFocused && !GetComponentState().Contains(rtl::csDesigning) && !Focused()) {
            {
                const rtl::TRestore<bool> Disabled(FClicksDisabled, true);
                if (CanFocus())
                    SetFocus();
            }
            // A slider that passed the focus on does not take the press either.
            if (!Focused())
                return;
        }
        break;
    case win::CN_COMMAND:
        if (FClicksDisabled)
            return;
        break;
    case win::CM_ENABLEDCHANGED:
        // The thumb greys out: before the base repaints.
        FaceChanged();
        break;
    case win::WM_CAPTURECHANGED:
        // Losing the capture mid-drag ends the drag as a release would.
        if (FCapturing) {
            // FCapturing is cleared before EndDrag, so EndDrag does not release a capture the
            // slider no longer holds.
            FCapturing = false;
            if (FDown)
                EndDrag();
        }
        break;
    default:
        break;
    }
    inherited::WndProc(Message);
    switch (Message.Msg) {
    case win::CM_WANTSPECIALKEY:
        // Claiming the arrow keys makes them reach KeyDown instead of moving the focus; an
        // unfocusable slider leaves them to the form.
        if (FCanFocused && (Message.WParam == win::VK_LEFT || Message.WParam == win::VK_RIGHT ||
                            Message.WParam == win::VK_UP || Message.WParam == win::VK_DOWN))
            Message.Result = 1;
        break;
    case win::WM_SETFOCUS:
        // FHasFocus is set after the base handling. Only a focusable slider redraws for it: GDI+
        // mode by invalidating, GDI mode by repainting at once.
        FHasFocus = true;
        if (FCanFocused) {
            FaceChanged();
            SetUpdateParentBuffer(true);
            if (GetDrawTextMode() == ovdtmGDIPlus)
                Invalidate();
            else
                Repaint();
        }
        break;
    case win::WM_KILLFOCUS:
        FHasFocus = false;
        if (FCanFocused) {
            FaceChanged();
            RePaintControl();
        }
        break;
    default:
        break;
    }
}

} // namespace orvanta
