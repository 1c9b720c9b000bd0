// orvanta/ovGPMeters.cpp
// Scale sections and the round meter: its geometry, its painter in overlap order, its properties.
#include "orvanta/ovGPMeters.h"

#include "orvanta/ovDrawUtils.h"
#include "orvanta/ovGPControls.h"
#include "platform/gdi/Text.h"
#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Paths.h"
#include "platform/gdiplus/Pens.h"
#include "platform/gdiplus/Text.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/win/Input.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace orvanta {

namespace {

bool SameDouble(double A, double B) {
    return A == B || (std::isnan(A) && std::isnan(B));
}

// Text lengths count UTF-16 units, as the font sizing rules were made for.
int TextLength(const std::string& AText) {
    int Units = 0;
    for (const unsigned char C : AText)
        if ((C & 0xC0) != 0x80)
            Units += C >= 0xF0 ? 2 : 1;
    return Units;
}

// Forms name the meters, the slider and the sections by class; the program need not register them
// itself.
void InitializeUnit() {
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

// ---------------------------------------------------------------------------------------------
// TovScaleSection

RTL_DESCRIBE(TovScaleSection, B) {
    B.Published("StartValue", &TovScaleSection::GetStartValue, &TovScaleSection::SetStartValue)
        .Published("EndValue", &TovScaleSection::GetEndValue, &TovScaleSection::SetEndValue)
        .Published("Color", &TovScaleSection::GetColor, &TovScaleSection::SetColor, vcl::TColorTypeInfo())
        .Published("ColorAlpha", &TovScaleSection::GetColorAlpha, &TovScaleSection::SetColorAlpha);
}

TovScaleSection::TovScaleSection(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}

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

// ---------------------------------------------------------------------------------------------
// TovScaleSections

RTL_DESCRIBE(TovScaleSections, B) {}

TovScaleSections::TovScaleSections(TovCustomControl* AControl)
    : rtl::TCollection(TovScaleSection::StaticClassInfo()), Control(AControl) {}

rtl::TPersistent* TovScaleSections::GetOwner() const {
    return Control;
}

void TovScaleSections::RepaintControl() {
    // A control on its way out must not paint: its most derived parts are already gone.
    if (Control && !Control->GetComponentState().Contains(rtl::csDestroying)) {
        Control->FaceChanged();
        Control->RePaintControl();
    }
}

void TovScaleSections::Update(rtl::TCollectionItem*) {
    RepaintControl();
}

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

TovScaleSection* TovScaleSections::GetItem(int AIndex) const {
    return static_cast<TovScaleSection*>(inherited::GetItem(AIndex));
}

void TovScaleSections::SetItem(int AIndex, TovScaleSection* AValue) {
    inherited::SetItem(AIndex, AValue);
    RepaintControl();
}

// ---------------------------------------------------------------------------------------------
// Painting

namespace {

struct TPointD {
    double X = 0;
    double Y = 0;
};

gdip::TGPPointF ToGP(const TPointD& P) {
    return {float(P.X), float(P.Y)};
}

// Rounds to whole pixels; what is not a finite number lands at 0 instead of raising mid-paint.
int RoundPixel(double AValue) {
    if (!std::isfinite(AValue))
        return 0;
    return int(rtl::Round(std::clamp(AValue, -1e9, 1e9)));
}

// Rounding noise must not decide which side of a row or column a label lies on.
double Settle(double AValue) {
    return std::isfinite(AValue) ? std::round(AValue * 1e6) / 1e6 : AValue;
}

int64_t TruncSafe(double AValue) {
    return std::isfinite(AValue) ? int64_t(std::trunc(std::clamp(AValue, -1e15, 1e15))) : 0;
}

gdip::TGPRectF Inflated(gdip::TGPRectF R, float D) {
    InflateGPRectF(R, D, D);
    return R;
}

// --- the machinery every meter and the slider share

// The value contract animations rely on: NaN gives the maximum, then the maximum is tested
// before the minimum, so crossed bounds settle on the minimum.
double ClampValue(double AValue, double AMin, double AMax) {
    if (std::isnan(AValue) || AValue > AMax)
        return AMax;
    if (AValue < AMin)
        return AMin;
    return AValue;
}

// A new lower bound: NaN and the current bound are ignored; the value is raised to it.
bool StoreMinValue(double& AMin, double& AValue, double ANew) {
    if (std::isnan(ANew) || ANew == AMin)
        return false;
    AMin = ANew;
    if (AValue < AMin)
        AValue = AMin;
    return true;
}

bool StoreMaxValue(double& AMax, double& AValue, double ANew) {
    if (std::isnan(ANew) || ANew == AMax)
        return false;
    AMax = ANew;
    if (AValue > AMax)
        AValue = AMax;
    return true;
}

// Stores AValue in AField; a change rebuilds the kept face and repaints AControl.
template <class T> void StoreAndRepaint(TovCustomControl* AControl, T& AField, const T& AValue) {
    if (AField == AValue)
        return;
    AField = AValue;
    AControl->FaceChanged();
    AControl->RePaintControl();
}

// The setting rules every scale shares: a value outside them is ignored.
bool IsScaleSteps(int AValue) {
    return AValue >= 1 && AValue <= 20;
}
bool IsScaleSubSteps(int AValue) {
    return AValue >= 1 && AValue <= 10;
}
bool IsScaleDivider(double AValue) {
    return AValue >= 1; // NaN fails too
}

template <class T> void StoreIfValid(bool AValid, TovCustomControl* AControl, T& AField, const T& AValue) {
    if (AValid)
        StoreAndRepaint(AControl, AField, AValue);
}

// Copies the given sections into the control's own; its own collection and null change nothing.
void AssignSections(TovCustomControl* AControl, TovScaleSections* AOwn, TovScaleSections* AValue) {
    // Assigning a collection to itself would clear it first and copy nothing.
    if (!AValue || AValue == AOwn)
        return;
    AOwn->Assign(AValue);
    AControl->FaceChanged();
    AControl->RePaintControl();
}

// Where a value lies on its scale, 0 at the minimum and 1 at the maximum; an empty or crossed
// range and values that are not numbers land at the minimum, so nothing leaves the scale.
double ValueFraction(double AValue, double AMin, double AMax) {
    const double F = (AValue - AMin) / (AMax - AMin);
    if (!std::isfinite(F) || F < 0)
        return 0;
    return std::min(F, 1.0);
}

// (ACX, ACY + AR) rotated about the centre by AAngle degrees.
TPointD Radial(double ACX, double ACY, double AR, double AAngle) {
    const double Rad = AAngle * std::numbers::pi / 180;
    return {ACX - std::sin(Rad) * AR, ACY + std::cos(Rad) * AR};
}

// The handler sees the colour about to be painted and may change it, for this paint only.
gdip::ARGB AskColor(rtl::TObject* ASender, const TovGetColorEvent& AEvent, vcl::TColor AColor,
                    uint8_t AAlpha) {
    vcl::TColor Color = GetStyledSystemColor(AColor);
    uint8_t Alpha = AAlpha;
    if (AEvent)
        AEvent(ASender, Color, Alpha);
    return ColorToGPColor(Color, Alpha);
}

// Calls ADraw(S, E, Colour) for each section in collection order with its effective range.
template <class F> void ForEachSection(const TovScaleSections* ASections, double AMin, double AMax, F ADraw) {
    for (int I = 0; I < ASections->Count(); ++I) {
        const TovScaleSection* Section = ASections->GetItem(I);
        double S = 0, E = 0;
        GetScaleSectionRange(Section, AMin, AMax, S, E);
        ADraw(S, E, ColorToGPColor(GetStyledSystemColor(Section->GetColor()), Section->GetColorAlpha()));
    }
}

// Text in the canvas font, drawn by the canvas or, in GDI+ mode, by GDI+ with a font made from it.
class TMeterText {
public:
    TMeterText(gdip::TGPGraphics& AGraphics, vcl::TCanvas* ACanvas, bool AGdiPlus)
        : G(AGraphics), Canvas(ACanvas), GdiPlus(AGdiPlus) {}

    // The GDI+ font of the canvas font as it is now; null in GDI mode.
    std::unique_ptr<gdip::TGPFont> MakeFont() const {
        if (!GdiPlus)
            return nullptr;
        return std::make_unique<gdip::TGPFont>(Canvas->GetHandle(), Canvas->GetFont()->GetHandle());
    }

    // The size a text takes in the current canvas font, measured as it will be drawn.
    void Size(const std::string& AText, const gdip::TGPFont* AFont, double& TW, double& TH) const {
        TW = Canvas->TextWidth(AText);
        TH = Canvas->TextHeight(AText);
        if (AFont) {
            vcl::TRect R(0, 0, RoundPixel(TW), RoundPixel(TH));
            GPDrawText(&G, AFont, Canvas, R, AText, gdi::DT_CALCRECT, 0);
            TW = R.Width();
            TH = R.Height();
        }
    }

    void Draw(const gdip::TGPFont* AFont, double X, double Y, const std::string& AText,
              bool ARightToLeft) const {
        if (AFont)
            GPDrawTextAt(&G, AFont, Canvas, RoundPixel(X), RoundPixel(Y), AText, ARightToLeft, 255);
        else
            Canvas->TextOut(RoundPixel(X), RoundPixel(Y), AText);
    }

private:
    gdip::TGPGraphics& G;
    vcl::TCanvas* Canvas;
    bool GdiPlus;
};

// The font height of a text after the labels: an em height (negative) grows by 4, a cell height
// by 2, both scaled.
int BiggerFontHeight(int ALabelHeight, double AScale) {
    return ALabelHeight < 1 ? ALabelHeight - RoundPixel(4 * AScale) : ALabelHeight + RoundPixel(2 * AScale);
}

// The texts of a scale's two ends.
std::string ScaleLabel(const std::string& AFormat, double AValue, double ADivider) {
    return rtl::FormatFloat(AFormat, AValue / ADivider);
}

// Soft shadows round a hub, one call per (size, alpha), from the hub shrunk by 2.
void DrawHubShadows(gdip::TGPGraphics& G, const gdip::TGPRectF& AHub,
                    std::initializer_list<std::pair<int, uint8_t>> AShadows) {
    const gdip::TGPRectF R = Inflated(AHub, -2);
    for (const auto& [Size, Alpha] : AShadows)
        DrawGPEllipseShadow(&G, Size, Alpha, R.X, R.Y, R.Width, R.Height);
}

// The hub: a frame ring over a solid or gradient fill, each colour asked from its event.
struct THubStyle {
    vcl::TColor FrameColor;
    uint8_t FrameAlpha;
    const TovGetColorEvent& OnFrameColor;
    vcl::TColor FillColor;
    uint8_t FillAlpha;
    const TovGetColorEvent& OnFillColor;
    TovGPShapeFillStyle FillStyle;
    int GradientAngle;
    int FrameWidth;
};

void DrawHub(gdip::TGPGraphics& G, rtl::TObject* ASender, const gdip::TGPRectF& AHub,
             const THubStyle& AStyle) {
    const gdip::ARGB FrameARGB = AskColor(ASender, AStyle.OnFrameColor, AStyle.FrameColor, AStyle.FrameAlpha);
    gdip::TGPPen Pen(FrameARGB, float(AStyle.FrameWidth));
    const gdip::TGPRectF HubFrame = Inflated(AHub, -float(AStyle.FrameWidth) / 2);
    const gdip::TGPRectF HubFill = FrameARGB != 0 ? HubFrame : AHub;

    vcl::TColor Color = GetStyledSystemColor(AStyle.FillColor);
    uint8_t Alpha = AStyle.FillAlpha;
    if (AStyle.OnFillColor)
        AStyle.OnFillColor(ASender, Color, Alpha);
    if (AStyle.FillStyle == ovgpsfGradient) {
        // Lighter to darker: the reverse of a dial, so the hub looks raised.
        gdip::TGPLinearGradientBrush Brush(
            Inflated(HubFill, 1), ColorToGPColor(LighterColor(Color, 20), Alpha),
            ColorToGPColor(DarkerColor(Color, 20), Alpha), float(AStyle.GradientAngle), false);
        G.FillEllipse(&Brush, HubFill);
    } else {
        gdip::TGPSolidBrush Brush(ColorToGPColor(Color, Alpha));
        G.FillEllipse(&Brush, HubFill);
    }
    G.DrawEllipse(&Pen, HubFrame);
}

// A line needle from P1 to P2; its shadow is the same line dropped twice, fainter further down.
void DrawLineNeedle(gdip::TGPGraphics& G, const TPointD& P1, const TPointD& P2, int AWidth, gdip::ARGB AColor,
                    bool AShadow) {
    gdip::TGPPen Pen(gdip::ARGB(0), float(AWidth));
    if (AShadow) {
        for (const auto& [Drop, Color] : {std::pair{AWidth / 1.5, gdip::ARGB(0x14000000)},
                                          std::pair{AWidth / 2.0, gdip::ARGB(0x32000000)}}) {
            Pen.SetColor(Color);
            G.DrawLine(&Pen, float(P1.X), float(P1.Y + Drop), float(P2.X), float(P2.Y + Drop));
        }
    }
    Pen.SetColor(AColor);
    G.DrawLine(&Pen, ToGP(P1), ToGP(P2));
}

// A wedge needle: from the hub's edge at P1 to the tip P2, back round the hub along an arc.
void DrawWedgeNeedle(gdip::TGPGraphics& G, const TPointD& P1, const TPointD& P2,
                     const gdip::TGPRectF& AArcRect, double AArcStart, gdip::ARGB AColor) {
    gdip::TGPGraphicsPath Path;
    Path.StartFigure();
    Path.AddLine(ToGP(P1), ToGP(P2));
    Path.AddArc(AArcRect, float(AArcStart), 60);
    Path.CloseFigure();
    gdip::TGPSolidBrush Brush(AColor);
    G.FillPath(&Brush, &Path);
}

// The wedge needle's shadow, outside the hub: a sliver below the edge from ASide to the tip P2,
// K pixels deep at the hub and 0.3 K at the tip. ASide is raised by a pixel so the sliver meets
// the needle.
void DrawWedgeShadow(gdip::TGPGraphics& G, const gdip::TGPRectF& AHub, TPointD ASide, const TPointD& P2,
                     int K) {
    gdip::TGPGraphicsPath Hub;
    Hub.AddEllipse(AHub);
    G.SetClip(&Hub, gdip::CombineModeExclude);
    ASide.Y -= 1;
    gdip::TGPGraphicsPath Path;
    Path.StartFigure();
    Path.AddLine(ToGP(ASide), ToGP(P2));
    Path.AddLine(float(P2.X), float(P2.Y + 0.3 * K), float(ASide.X), float(ASide.Y + K));
    Path.CloseFigure();
    gdip::TGPSolidBrush Brush(0x32000000);
    G.FillPath(&Brush, &Path);
    G.ResetClip();
}

void FillControlBackground(TovCustomControl* AControl, vcl::TCanvas* ACanvas) {
    ACanvas->GetBrush()->SetColor(GetStyledSystemColor(AControl->GetColor()));
    ACanvas->FillRect(vcl::Rect(0, 0, AControl->GetWidth(), AControl->GetHeight()));
}

// A painter's step, marked when what it draws may change from paint to paint (the value, or a
// colour event's answer).
template <class P> struct TPaintStep {
    void (P::*Draw)();
    bool Moves;
};

// Runs the steps in overlap order, or only those of one part of a kept face: static steps before
// the first moving one lie under it, those after the last over it, and those between move with them.
template <class P, size_t N>
void RunSteps(P& APainter, const TPaintStep<P> (&ASteps)[N], std::optional<TovFacePart> APart) {
    size_t First = N, Last = 0;
    for (size_t I = 0; I < N; ++I)
        if (ASteps[I].Moves) {
            First = std::min(First, I);
            Last = I;
        }
    size_t I = 0;
    for (const TPaintStep<P>& Step : ASteps) {
        const TovFacePart Part = I < First ? ovfpUnder : I > Last ? ovfpOver : ovfpDynamic;
        ++I;
        if (!APart || Part == *APart)
            (APainter.*Step.Draw)();
    }
}

// --- the layout the linear meter and the slider share

// The track runs along one axis (x of a horizontal control, values growing rightwards; y of a
// vertical one, values growing upwards); ticks, labels and sections lie across it, after the track
// (right or below) or before it. Both controls publish the same scale getters.
template <class C> class TLinearScale {
public:
    TLinearScale(C& AControl, vcl::TCanvas* ACanvas, gdip::TGPGraphics& AGraphics, const TMeterText& AText)
        : Ctl(AControl), Canvas(ACanvas), G(AGraphics), Text(AText), Vertical(AControl.GetVertical()),
          S(Vertical ? AControl.GetWidth() : AControl.GetHeight()),
          Lc(Vertical ? AControl.GetHeight() : AControl.GetWidth()),
          Labels(AControl.GetShowScaleLabels() && AControl.GetShowScaleTicks()) {
        if (!Labels)
            return;
        Canvas->GetFont()->Assign(Ctl.GetFont());
        Canvas->GetFont()->SetColor(GetStyledSystemColor(Ctl.GetFont()->GetColor()));
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
        const int LW = std::max(
            Canvas->TextWidth(ScaleLabel(Ctl.GetFormatStrLabel(), Ctl.GetMaxValue(), Ctl.GetScaleDivider())),
            Canvas->TextWidth(ScaleLabel(Ctl.GetFormatStrLabel(), Ctl.GetMinValue(), Ctl.GetScaleDivider())));
        const int TH = Canvas->TextHeight("0");
        Font = Text.MakeFont();
        R = Vertical ? LW : TH;
        E = Vertical ? TH / 2 : LW / 2;
    }

    bool After() const { return Ctl.GetScalePosition() != ovgpspBeforeTrack; }
    bool Before() const { return Ctl.GetScalePosition() != ovgpspAfterTrack; }

    // The screen coordinate along the track of a value.
    double Along(double AValue) const {
        const double P = Len * ValueFraction(AValue, Ctl.GetMinValue(), Ctl.GetMaxValue());
        return Vertical ? Start + Len - P : Start + P;
    }

    // The rectangle between two coordinates along and two across.
    gdip::TGPRectF Band(double AFrom, double ATo, double ACrossFrom, double ACrossTo) const {
        const float A = float(std::min(AFrom, ATo)), AL = float(std::abs(ATo - AFrom));
        const float X = float(std::min(ACrossFrom, ACrossTo)), XL = float(std::abs(ACrossTo - ACrossFrom));
        return Vertical ? gdip::TGPRectF{X, A, XL, AL} : gdip::TGPRectF{A, X, AL, XL};
    }

    gdip::TGPRectF Track() const { return Band(Start, Start + Len, N0, N0 + Thick); }

    // From the minimum, or from ProgressFromValue, to the value.
    gdip::TGPRectF Progress() const {
        double From = Ctl.GetMinValue();
        if (Ctl.GetShowProgressFromValue())
            From = Ctl.GetProgressFromValue();
        return Band(Along(From), Along(Ctl.GetValue()), N0, N0 + Thick);
    }

    void FillTrack() {
        gdip::TGPSolidBrush Brush(
            ColorToGPColor(GetStyledSystemColor(Ctl.GetTrackColor()), Ctl.GetTrackColorAlpha()));
        G.FillRectangle(&Brush, Track());
    }

    // Bands AWidth across, starting at AAfterFrom after the track and ABeforeFrom before it.
    void FillSections(double AAfterFrom, double ABeforeFrom, double AWidth) {
        gdip::TGPSolidBrush Brush(0);
        ForEachSection(
            Ctl.GetScaleSections(), Ctl.GetMinValue(), Ctl.GetMaxValue(),
            [&](double AS, double AE, gdip::ARGB AColor) {
                Brush.SetColor(AColor);
                if (After())
                    G.FillRectangle(&Brush, Band(Along(AS), Along(AE), AAfterFrom, AAfterFrom + AWidth));
                if (Before())
                    G.FillRectangle(&Brush, Band(Along(AS), Along(AE), ABeforeFrom, ABeforeFrom + AWidth));
            });
    }

    void FillProgress(const TovGetColorEvent& AEvent) {
        gdip::TGPSolidBrush Brush(
            AskColor(&Ctl, AEvent, Ctl.GetTrackProgressColor(), Ctl.GetTrackProgressColorAlpha()));
        G.FillRectangle(&Brush, Progress());
    }

    // One side's ticks across the track; a crossing major tick starts at ACrossFrom instead.
    struct TTicks {
        bool AfterSide;
        double MajorFrom, MajorTo, MinorFrom, MinorTo;
        bool Crossing;
        double CrossFrom;
    };

    void DrawTicks(const TTicks& ASide) {
        const int Steps = Ctl.GetScaleSteps(), SubSteps = Ctl.GetScaleSubSteps();
        const double Min = Ctl.GetMinValue(), Max = Ctl.GetMaxValue();
        const vcl::TColor Color = GetStyledSystemColor(Ctl.GetTicksColor());
        gdip::TGPPen MajorPen(ColorToGPColor(Color, Ctl.GetTicksColorAlpha()), float(Ctl.GetTicksWidth()));
        gdip::TGPPen MinorPen(ColorToGPColor(Color, Ctl.GetTicksColorAlpha() >> 1),
                              float(Ctl.GetTicksSmallWidth()));
        const double Step = Len / Steps, MinorStep = Step / SubSteps;
        const double Towards = Vertical ? -1 : 1; // towards MaxValue on screen
        for (int I = 0; I <= Steps; ++I) {
            const double P = (Vertical ? Start + Len : Start) + Towards * I * Step;
            const double Value = Min + I * (Max - Min) / Steps;
            // Equality would miss ticks such as 0.6 on -1..1 by rounding noise.
            const bool Crosses =
                ASide.Crossing &&
                (I == 0 || I == Steps ||
                 (Ctl.GetShowProgressFromValue() &&
                  std::abs(Value - Ctl.GetProgressFromValue()) <= 1e-9 * std::abs(Max - Min)));
            Line(MajorPen, P, Crosses ? ASide.CrossFrom : ASide.MajorFrom, ASide.MajorTo);
            if (SubSteps > 1 && I < Steps)
                for (int J = 1; J < SubSteps; ++J)
                    Line(MinorPen, P + Towards * J * MinorStep, ASide.MinorFrom, ASide.MinorTo);
            if (Labels)
                DrawLabel(ScaleLabel(Ctl.GetFormatStrLabel(), Value, Ctl.GetScaleDivider()), P, ASide.MajorTo,
                          ASide.AfterSide);
        }
    }

    C& Ctl;
    vcl::TCanvas* Canvas;
    gdip::TGPGraphics& G;
    const TMeterText& Text;
    const bool Vertical;
    const int S;  // extent across
    const int Lc; // extent along
    const bool Labels;
    int R = 0; // label room across
    int E = 0; // label room beyond the track's ends
    std::unique_ptr<gdip::TGPFont> Font;
    // Placed by the control's painter.
    double Start = 0;
    double Len = 0;
    double N0 = 0; // the track's before edge
    double Thick = 0;

private:
    void Line(const gdip::TGPPen& APen, double AAlong, double AFrom, double ATo) {
        if (Vertical)
            G.DrawLine(&APen, float(AFrom), float(AAlong), float(ATo), float(AAlong));
        else
            G.DrawLine(&APen, float(AAlong), float(AFrom), float(AAlong), float(ATo));
    }

    // Beyond the tick's outer end AEnd: centred in a column R wide (vertical) or on the tick
    // (horizontal), 2 pixels away.
    void DrawLabel(const std::string& ALabel, double AAlong, double AEnd, bool AAfterSide) {
        double Width = 0, Height = 0;
        Text.Size(ALabel, Font.get(), Width, Height);
        const int TW = int(Width), LH = int(Height), P = RoundPixel(AAlong), End = RoundPixel(AEnd);
        int Left = 0, Top = 0;
        if (Vertical) {
            Top = P - LH / 2;
            Left = AAfterSide ? End + R / 2 - TW / 2 + 2 : End - R / 2 - TW / 2 - 2;
        } else {
            Left = P - TW / 2;
            Top = AAfterSide ? End + 2 : End - R - 2;
        }
        Text.Draw(Font.get(), Left, Top, ALabel, false);
    }
};

// The pointer of a linear control in its box (X, Y, ASize square): a triangle with its base on
// the box's edge nearer the track and its tip at the middle of the edge facing the scale (after:
// right or down; before: left or up), or for a scale on both sides a diamond.
std::vector<gdip::TGPPointF> PointerShape(bool AVertical, TovGPHVMeterScalePosition APosition, float X,
                                          float Y, float ASize) {
    const float Half = ASize / 2, Far = ASize;
    switch (APosition) {
    case ovgpspAfterTrack:
        if (AVertical)
            return {{X, Y}, {X, Y + Far}, {X + Far, Y + Half}};
        return {{X, Y}, {X + Far, Y}, {X + Half, Y + Far}};
    case ovgpspBeforeTrack:
        if (AVertical)
            return {{X + Far, Y}, {X + Far, Y + Far}, {X, Y + Half}};
        return {{X, Y + Far}, {X + Far, Y + Far}, {X + Half, Y}};
    default:
        return {{X + Half, Y}, {X + Far, Y + Half}, {X + Half, Y + Far}, {X, Y + Half}};
    }
}

// The pointer's shadow: black hairlines below its lower edges, fading with each line down. AShadow
// is the shadow size; the box is (X, Y, ASize square).
void DrawPointerShadow(gdip::TGPGraphics& G, bool AVertical, TovGPHVMeterScalePosition APosition, double X,
                       double Y, double ASize, int AShadow) {
    gdip::TGPPen Pen(gdip::ARGB(0), 1);
    auto Line = [&](int AAlpha, double X1, double Y1, double X2, double Y2) {
        Pen.SetColor(gdip::ARGB(std::clamp(AAlpha, 0, 255)) << 24);
        G.DrawLine(&Pen, float(X1), float(Y1), float(X2), float(Y2));
    };
    const int Sh = std::max(1, AShadow);
    const double Half = ASize / 2;
    // The box shrunk by 1, its top a further half pixel down.
    const double RX = X + 1, RY = Y + 1.5, RW = ASize - 2, RH = ASize - 2.5;
    if (APosition == ovgpspBoth) {
        for (int K = 0; K <= 2 * Sh; ++K) {
            const int Alpha = 80 - K * (80 / (2 * Sh));
            Line(Alpha, RX, RY + RH / 2 + 0.9 * K, RX + RW / 2 - 0.5, RY + RH + 0.9 * K - 0.5);
            Line(Alpha, RX + RW / 2 - 0.4, RY + ASize + 0.9 * K - 0.5, RX + RW, RY + RH / 2 + 0.9 * K);
        }
    } else if (AVertical) {
        const bool AfterSide = APosition == ovgpspAfterTrack;
        const int Last = AfterSide ? 2 * Sh - 1 : 2 * Sh - 2;
        const int Fade = 120 / std::max(1, 2 * Sh - 1);
        for (int K = 0; K <= Last; ++K) {
            if (AfterSide)
                Line(120 - K * Fade, X + 1, Y + ASize + K - 0.5, X + ASize - 2, Y + Half + K - 0.5);
            else
                Line(120 - K * Fade, X + 1, Y + Half + K - 0.5, X + ASize - 1, Y + ASize + K - 0.5);
        }
    } else if (APosition == ovgpspBeforeTrack) {
        for (int K = 0; K < Sh; ++K)
            Line(100 - K * (100 / Sh), X + 1, Y + ASize + K, X + ASize - 1, Y + ASize + K);
    } else {
        const int Fade = 50 / (2 * Sh + 1);
        for (int K = 0; K <= 2 * Sh + 1; ++K) {
            Line(50 - K * Fade, RX, RY + 0.9 * K, RX + RW / 2 - 0.5, RY + RH + 0.9 * K - 0.5);
            Line(50 - K * Fade, RX + RW / 2 - 0.4, RY + ASize + 0.9 * K - 0.5, RX + RW, RY + 0.9 * K);
        }
    }
}

void FillPointer(gdip::TGPGraphics& G, bool AVertical, TovGPHVMeterScalePosition APosition, float X, float Y,
                 float ASize, gdip::ARGB AColor) {
    const std::vector<gdip::TGPPointF> Shape = PointerShape(AVertical, APosition, X, Y, ASize);
    gdip::TGPSolidBrush Brush(AColor);
    G.FillPolygon(&Brush, Shape.data(), int(Shape.size()));
}

} // namespace

// One paint of a meter: the geometry of the current size and properties, then the steps in the
// order they must overlap (frame and hub lie over the needle; ticks and text under it).
class TovGPMeter::TPainter {
public:
    TPainter(TovGPMeter& AMeter, vcl::TCanvas* ACanvas)
        : M(AMeter), Canvas(ACanvas), W(AMeter.GetWidth()), H(AMeter.GetHeight()), FW(AMeter.FFrameWidth),
          CX(W / 2.0), CY(H / 2.0), D(H / 12), G(ACanvas->GetHandle()),
          Writer(G, ACanvas, AMeter.GetDrawTextMode() == ovdtmGDIPlus) {
        G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        G.SetPixelOffsetMode(gdip::PixelOffsetModeHighQuality);
        const gdip::TGPRectF Bounds{0, 0, float(W), float(H)};
        FrameColor = ColorToGPColor(GetStyledSystemColor(M.FFrameColor), 255);
        FrameRect = Inflated(Bounds, -float(FW) / 2);
        DialRect = FrameColor != 0 ? FrameRect : Bounds;
        HubRect = {float(CX - D), float(CY - D), float(2 * D), float(2 * D)};
    }

    // Every step in overlap order, or only the steps of one part of the look. The value moves the
    // needle and the value text; a colour event may answer differently on every paint, so its step
    // stays dynamic while it is assigned.
    void Run(std::optional<TovFacePart> APart) {
        const bool HubAsked = M.OnGetCenterFrameColor || M.OnGetCenterColor;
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
        const std::string MaxText = rtl::FormatFloat(M.FFormatStrLabel, M.FMaxValue / M.FScaleDivider);
        const std::string MinText = rtl::FormatFloat(M.FFormatStrLabel, M.FMinValue / M.FScaleDivider);
        const int N = std::max(TextLength(MaxText), TextLength(MinText));
        if (M.FAutoSizeFont)
            Canvas->GetFont()->SetHeight(H / (N + 7));
        LabelHeight = Canvas->GetFont()->GetHeight();
    }

    // The value text's font height: an em height grows by 4, a cell height by 2 (scaled).
    int BiggerFontHeight() const { return orvanta::BiggerFontHeight(LabelHeight, M.GetScaleFactor()); }

    void DrawDial() {
        if (M.FFillStyle == ovgpsfGradient) {
            const vcl::TColor Fill = GetStyledSystemColor(M.FFillColor);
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
        gdip::TGPPen Pen(gdip::ARGB(0), float(D / 2.0));
        const gdip::TGPRectF ArcRect = Inflated(DialRect, -float(D / 4.0 + FW / 2.0));
        ForEachSection(M.FScaleSections.get(), M.FMinValue, M.FMaxValue,
                       [&](double S, double E, gdip::ARGB C) {
                           Pen.SetColor(C);
                           G.DrawArc(&Pen, ArcRect, float(135 + Angle(S)), float(Angle(E) - Angle(S)));
                       });
    }

    void DrawTicksAndLabels() {
        const gdip::ARGB TickColor = ColorToGPColor(GetStyledSystemColor(M.FTicksColor), M.FTicksColorAlpha);
        const gdip::ARGB MinorColor =
            ColorToGPColor(GetStyledSystemColor(M.FTicksColor), M.FTicksColorAlpha >> 1);
        const double StepAngle = 270.0 / M.FScaleSteps;
        const double MinorAngle = StepAngle / M.FScaleSubSteps;
        const double MajorInner = H / 2.0 - 0.8 * D - FW;
        const double MajorOuter = H / 2.0 - FW;
        const double MinorInner = H / 2.0 - D / 2.0 - FW;
        const double MinorOuter = H / 2.0 - FW + FW / 3.0;

        Canvas->GetFont()->SetHeight(LabelHeight);
        Canvas->GetFont()->SetColor(GetStyledSystemColor(M.GetFont()->GetColor()));
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
        const double TH0 = Canvas->TextHeight("0");
        const double AnchorRadius = H / 2.0 - 0.8 * D - TH0 / 2 - FW;
        std::unique_ptr<gdip::TGPFont> Font;
        if (M.FShowScaleTicks && M.FShowScaleLabels)
            Font = Writer.MakeFont();

        if (!M.FShowScaleTicks)
            return;
        gdip::TGPPen MajorPen(TickColor, float(M.FTicksWidth));
        gdip::TGPPen MinorPen(MinorColor, float(M.FTicksSmallWidth));
        for (int I = 0; I <= M.FScaleSteps; ++I) {
            const double A = 45 + I * StepAngle;
            const TPointD Inner = Radial(MajorInner, A);
            G.DrawLine(&MajorPen, ToGP(Inner), ToGP(Radial(MajorOuter, A)));
            if (M.FScaleSubSteps > 1 && I < M.FScaleSteps)
                for (int J = 1; J < M.FScaleSubSteps; ++J) {
                    const double AM = A + J * MinorAngle;
                    G.DrawLine(&MinorPen, ToGP(Radial(MinorInner, AM)), ToGP(Radial(MinorOuter, AM)));
                }
            if (M.FShowScaleLabels) {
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
        P = {Settle(P.X), Settle(P.Y)};
        A = {Settle(A.X), Settle(A.Y)};
        const bool SameRow = TruncSafe(P.Y) == TruncSafe(A.Y);
        const bool SameColumn = TruncSafe(P.X) == TruncSafe(A.X);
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
        Canvas->GetFont()->SetHeight(BiggerFontHeight());
        Canvas->GetFont()->SetColor(GetStyledSystemColor(M.FValueTextColor));
        // The value is shown in its own units: the divider only shortens the labels.
        const std::string Text = rtl::FormatFloat(M.FFormatStrValue, M.FValue);
        const std::unique_ptr<gdip::TGPFont> Font = Writer.MakeFont();
        double TW = 0, TH = 0;
        Writer.Size(Text, Font.get(), TW, TH);
        Writer.Draw(Font.get(), W / 2.0 - TW / 2, H - 2 * TH, Text, false);
    }

    void DrawImage() {
        TovCustomImageCollection* Images = M.FImageCollection;
        if (!M.FShowImage || !Images || !Images->IsIndexAvailable(M.FImageIndex))
            return;
        vcl::TRect R(0, 0, W, H / 2);
        // Measured in the font of the text drawn last before it: the value text's, when shown.
        Canvas->GetFont()->SetHeight(M.FShowValue ? BiggerFontHeight() : LabelHeight);
        if (M.FShowScaleLabels)
            R.Top += Canvas->TextHeight("Wq");
        Images->Draw(Canvas, R, M.FImageIndex, M.GetScaleFactor());
    }

    void DrawHint() {
        if (M.FValueHint.empty())
            return;
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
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
        Writer.Draw(Font.get(), W / 2.0 - TW / 2, H / 4.0 - TH / 2 + D, M.FValueHint, M.IsRightToLeft());
    }

    void DrawHubShadow() {
        if (!M.FArrowShadow)
            return;
        if (M.FArrowType == ovgpatArrow)
            DrawHubShadows(G, HubRect, {{RoundPixel(2.0 * D / 8), 255}, {RoundPixel(2.0 * D / 6), 255}});
        else
            DrawHubShadows(G, HubRect, {{M.FArrowWidth / 2, 255}, {M.FArrowWidth, 255}, {M.FArrowWidth, 80}});
    }

    void DrawArrow() {
        const gdip::ARGB Color = AskColor(&M, M.OnGetArrowColor, M.FArrowColor, M.FArrowColorAlpha);
        const double T = Angle(M.FValue);
        if (M.FArrowType == ovgpatArrow) {
            if (M.FArrowShadow) {
                // Past 120 degrees the shadow hangs from the needle's other side.
                const TPointD P2 = Radial(D + H / 2.0 - 1.5 * D - FW, T + 45);
                DrawWedgeShadow(G, HubRect, Radial(D, T <= 120 ? T + 10 : T + 75), P2,
                                std::max(2, RoundPixel(2.0 * D / 7)));
            }
            const double Length = H / 2.0 - 1.4 * D - FW;
            DrawWedgeNeedle(G, Radial(D - 1, T + 75), Radial(D - 1 + Length, T + 45), Inflated(HubRect, -1),
                            T + 100, Color);
            return;
        }
        const double Length = H / 2.0 - 1.8 * D - FW;
        const double Start = D - M.FCenterFrameWidth / 2.0;
        DrawLineNeedle(G, Radial(Start, T + 45), Radial(Start + Length, T + 45), M.FArrowWidth, Color,
                       M.FArrowShadow);
    }

    void DrawFrameShadow() {
        // The ring alpha divides by the frame width: no frame, no rings.
        if (!M.FFrameShadow || FW <= 0)
            return;
        gdip::TGPGraphicsPath Dial;
        Dial.AddEllipse(DialRect);
        G.SetClip(&Dial, gdip::CombineModeReplace);
        gdip::TGPRectF Ring = DialRect;
        Ring.Height += float(FW);
        gdip::TGPPen Pen(gdip::ARGB(0), 1);
        // The rings end where they have no size left, so a huge FrameWidth costs no more than the
        // dial allows; the alpha is worked out in 64 bits for the same widths.
        const int64_t Rings = 2 * int64_t(FW);
        for (int64_t K = 0; K <= Rings; ++K) {
            InflateGPRectF(Ring, -1, -1);
            if (Ring.Width <= 0 || Ring.Height <= 0)
                break;
            Pen.SetColor(gdip::ARGB(((Rings - K) * 80) / FW) << 24);
            G.DrawEllipse(&Pen, Ring);
        }
        G.ResetClip();
    }

    void DrawFrame() {
        gdip::TGPPen Pen(FrameColor, float(FW));
        G.DrawEllipse(&Pen, FrameRect);
    }

    void DrawHub() {
        orvanta::DrawHub(G, &M, HubRect,
                         {M.FCenterFrameColor, M.FCenterFrameColorAlpha, M.OnGetCenterFrameColor,
                          M.FCenterFillColor, M.FCenterFillColorAlpha, M.OnGetCenterColor, M.FCenterFillStyle,
                          M.FCenterFillGradientAngle, M.FCenterFrameWidth});
    }

    TovGPMeter& M;
    vcl::TCanvas* Canvas;
    const int W;
    const int H;
    const int FW;
    const double CX;
    const double CY;
    const int D;
    gdip::TGPGraphics G;
    TMeterText Writer;
    gdip::ARGB FrameColor = 0;
    gdip::TGPRectF FrameRect;
    gdip::TGPRectF DialRect;
    gdip::TGPRectF HubRect;
    int LabelHeight = 0;
};

// ---------------------------------------------------------------------------------------------
// TovGPMeter

// Streaming sets properties in this order, so MinValue and MaxValue come before Value and a
// stored value is clamped against the stored range.
RTL_DESCRIBE(TovGPMeter, B) {
    using M = TovGPMeter;
    const rtl::TTypeInfo* Color = vcl::TColorTypeInfo();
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

TovGPMeter::TovGPMeter(rtl::TComponent* AOwner)
    : TovCustomControl(AOwner), FScaleSections(rtl::MakeOwned<TovScaleSections>(this)) {
    GetFont()->SetName("Arial");
    GetFont()->SetStyle({vcl::fsBold});
    SetHeight(150);
    SetFaceLayers(true);
}

TovGPMeter::~TovGPMeter() {
    // The sections go first and quietly: the collection does not repaint while it is freed.
    FScaleSections.reset();
}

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

void TovGPMeter::SetValue(double AValue) {
    const double X = ClampValue(AValue, FMinValue, FMaxValue);
    // The value moves only the dynamic part: the kept face stays.
    if (FValue == X)
        return;
    FValue = X;
    RePaintControl();
}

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
    if (AOperation == rtl::opRemove && AComponent == FImageCollection) {
        FImageCollection = nullptr;
        FaceChanged();
    }
}

void TovGPMeter::DrawBackground(vcl::TCanvas* ACanvas) {
    if (GetTransparentBackground())
        inherited::DrawBackground(ACanvas);
    else
        FillControlBackground(this, ACanvas);
}

void TovGPMeter::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState) {
    if (!GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(std::nullopt);
}

void TovGPMeter::DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState, TovFacePart APart) {
    if (APart == ovfpUnder && !GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(APart);
}

unsigned TovGPMeter::GetFaceLayout() const {
    // The hub's step is static only while no handler may recolour it.
    return OnGetCenterFrameColor || OnGetCenterColor ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// TovGPMeter120

// One paint of the 120-degree meter. The scale runs clockwise over the top from 210 degrees
// (MinValue) to 330 (MaxValue) round (W/2, W/2), so the hub sits W/12 above the bottom edge.
class TovGPMeter120::TPainter {
public:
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
        if (M.FShowScaleTicks || M.FScaleSections->Count() > 0) {
            InflateGPRectF(ScaleRect, -float(W / 8), -float(W / 8));
            if (LabelsShown())
                MakeRoomForLabels();
        }
        LabelHeight = Canvas->GetFont()->GetHeight();
        InflateGPRectF(ScaleRect, float(2 * U), float(2 * U));
        R = ScaleRect.Width / 2.0;
        NeedleLength = M.FShowScaleTicks ? R - A - RoundPixel(4 * M.GetScaleFactor()) : W / 2.0 - 2 * A;
    }

    // Every step, or those of one part of the face. The needle moves, and so does the hint while it
    // shows the value; the hub moves while a handler may recolour it.
    void Run(std::optional<TovFacePart> APart) {
        const TPaintStep<TPainter> Steps[] = {
            {&TPainter::DrawSections, false},
            {&TPainter::DrawTicksAndLabels, false},
            {&TPainter::DrawImage, false},
            {&TPainter::DrawHint, M.FShowValueAsHint},
            {&TPainter::DrawHubShadow, false},
            {&TPainter::DrawArrow, true},
            {&TPainter::DrawHub, M.OnGetCenterFrameColor || M.OnGetCenterColor},
        };
        RunSteps(*this, Steps, APart);
    }

private:
    bool LabelsShown() const { return M.FShowScaleLabels && M.FShowScaleTicks; }

    // Degrees from the start of the scale.
    double Angle(double AValue) const { return ValueFraction(AValue, M.FMinValue, M.FMaxValue) * 120; }

    // A point at radius AR in the direction of scale angle AAngle.
    TPointD OnScale(double AR, double AAngle) const { return Radial(CX, CY, AR, 120 + AAngle); }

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
        gdip::TGPPen Pen(gdip::ARGB(0), float(U));
        ForEachSection(M.FScaleSections.get(), M.FMinValue, M.FMaxValue,
                       [&](double S, double E, gdip::ARGB C) {
                           Pen.SetColor(C);
                           G.DrawArc(&Pen, ScaleRect, float(210 + Angle(S)), float(Angle(E) - Angle(S)));
                       });
    }

    void DrawTicksAndLabels() {
        if (!M.FShowScaleTicks)
            return;
        const vcl::TColor Ticks = GetStyledSystemColor(M.FTicksColor);
        gdip::TGPPen MajorPen(ColorToGPColor(Ticks, M.FTicksColorAlpha), float(M.FTicksWidth));
        gdip::TGPPen MinorPen(ColorToGPColor(Ticks, M.FTicksColorAlpha >> 1), float(M.FTicksSmallWidth));
        const double StepAngle = 120.0 / M.FScaleSteps;
        const double MinorAngle = StepAngle / M.FScaleSubSteps;
        double TH0 = 0;
        std::unique_ptr<gdip::TGPFont> Font;
        if (M.FShowScaleLabels) {
            TH0 = Canvas->TextHeight("0");
            Font = Text.MakeFont();
        }
        for (int I = 0; I <= M.FScaleSteps; ++I) {
            const double At = I * StepAngle;
            G.DrawLine(&MajorPen, ToGP(OnScale(R - U / 2.0, At)), ToGP(OnScale(R + U, At)));
            if (M.FScaleSubSteps > 1 && I < M.FScaleSteps)
                for (int J = 1; J < M.FScaleSubSteps; ++J) {
                    const double Minor = At + J * MinorAngle;
                    G.DrawLine(&MinorPen, ToGP(OnScale(R - U / 2.0, Minor)),
                               ToGP(OnScale(R + U / 2.0, Minor)));
                }
            if (M.FShowScaleLabels) {
                const double Value = M.FMinValue + I * (M.FMaxValue - M.FMinValue) / M.FScaleSteps;
                const std::string Label = ScaleLabel(M.FFormatStrLabel, Value, M.FScaleDivider);
                double TW = 0, TH = 0;
                Text.Size(Label, Font.get(), TW, TH);
                double L = 0, T = 0;
                PlaceLabel(OnScale(W / 2.0 - TH0 / 2, At), OnScale(W - TH0 / 2, At), TW, TH,
                           I == M.FScaleSteps, L, T);
                Text.Draw(Font.get(), L, T, Label, false);
            }
        }
    }

    // Where a label goes relative to its anchor D, by the direction of the reference point E
    // further out on the same ray.
    static void PlaceLabel(TPointD D, TPointD E, double TW, double TH, bool ALast, double& L, double& T) {
        D = {Settle(D.X), Settle(D.Y)};
        E = {Settle(E.X), Settle(E.Y)};
        const bool SameRow = TruncSafe(E.Y) == TruncSafe(D.Y);
        const bool SameColumn = TruncSafe(E.X) == TruncSafe(D.X);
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
        if (!M.FShowImage || !Images || !Images->IsIndexAvailable(M.FImageIndex))
            return;
        vcl::TRect Rect(0, 0, W, H - A);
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
        if (LabelsShown())
            Height = BiggerFontHeight(LabelHeight, M.GetScaleFactor());
        else
            Height = M.FAutoSizeFont ? W / (TextLength(M.FValueHint) + 7) : M.GetFont()->GetHeight();
        if (M.FAutoSizeFont && W / (N + 4) < Height)
            Height = W / (N + 4);
        Canvas->GetFont()->SetHeight(Height);
        Canvas->GetFont()->SetColor(GetStyledSystemColor(M.FValueHintColor));
        const std::unique_ptr<gdip::TGPFont> Font = Text.MakeFont();
        double TW = 0, TH = 0;
        Text.Size(Hint, Font.get(), TW, TH);
        const double Y = W / 4.0 - TH / 2 + (M.FShowScaleLabels ? A : 0);
        Text.Draw(Font.get(), W / 2.0 - TW / 2, Y, Hint, M.IsRightToLeft());
    }

    void DrawHubShadow() {
        if (!M.FArrowShadow)
            return;
        if (M.FArrowType == ovgpatArrow) {
            const int Size = RoundPixel(2.0 * A / 8);
            DrawHubShadows(G, HubRect, {{Size, 255}, {Size, 255}});
        } else {
            DrawHubShadows(G, HubRect, {{M.FArrowWidth / 2, 255}, {M.FArrowWidth, 255}});
        }
    }

    void DrawArrow() {
        const gdip::ARGB Color = AskColor(&M, M.OnGetArrowColor, M.FArrowColor, M.FArrowColorAlpha);
        const double T = Angle(M.FValue);
        if (M.FArrowType == ovgpatLine) {
            const double Start = A - M.FCenterFrameWidth / 2.0;
            DrawLineNeedle(G, OnScale(Start, T), OnScale(Start + NeedleLength, T), M.FArrowWidth, Color,
                           M.FArrowShadow);
            return;
        }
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
        orvanta::DrawHub(G, &M, HubRect,
                         {M.FCenterFrameColor, M.FCenterFrameColorAlpha, M.OnGetCenterFrameColor,
                          M.FCenterFillColor, M.FCenterFillColorAlpha, M.OnGetCenterColor, M.FCenterFillStyle,
                          M.CenterFillGradientAngle, M.FCenterFrameWidth});
    }

    TovGPMeter120& M;
    vcl::TCanvas* Canvas;
    const int W;
    const int H;
    const int A; // hub radius
    const int U; // band width
    const double CX;
    const double CY;
    gdip::TGPGraphics G;
    TMeterText Text;
    gdip::TGPRectF HubRect;
    gdip::TGPRectF ScaleRect;
    double R = 0;
    double NeedleLength = 0;
    int LabelHeight = 0; // the canvas font's height after the label sizing
};

// Streaming sets properties in this order, so MinValue and MaxValue come before Value.
RTL_DESCRIBE(TovGPMeter120, B) {
    using M = TovGPMeter120;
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
    SetWidth(200);
    SetFaceLayers(true);
}

TovGPMeter120::~TovGPMeter120() {
    FScaleSections.reset();
}

void TovGPMeter120::SetBounds(int ALeft, int ATop, int AWidth, int) {
    inherited::SetBounds(ALeft, ATop, AWidth, AWidth / 12 + AWidth / 2);
}

void TovGPMeter120::SetTransparentBackground(bool AValue) {
    if (AValue == GetTransparentBackground())
        return;
    inherited::SetTransparentBackground(AValue);
    GetParentBG();
    RePaintControl();
}

void TovGPMeter120::SetValue(double AValue) {
    const double X = ClampValue(AValue, FMinValue, FMaxValue);
    // The value moves only the dynamic part: the kept face stays.
    if (FValue == X)
        return;
    FValue = X;
    RePaintControl();
}

void TovGPMeter120::SetMinValue(double AValue) {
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
    StoreIfValid(AValue > 0, this, FArrowWidth, AValue);
}

void TovGPMeter120::SetImageCollection(TovCustomImageCollection* AValue) {
    if (!ReplaceReference(FImageCollection, AValue))
        return;
    FaceChanged();
    RePaintControl();
}

void TovGPMeter120::SetImageIndex(int AValue) {
    StoreIfValid(AValue >= -1, this, FImageIndex, AValue);
}

void TovGPMeter120::SetScaleSteps(int AValue) {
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
    StoreIfValid(AValue > 0, this, FTicksWidth, AValue);
}

void TovGPMeter120::SetTicksSmallWidth(int AValue) {
    StoreIfValid(AValue > 0, this, FTicksSmallWidth, AValue);
}

void TovGPMeter120::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    FCenterFrameWidth = rtl::MulDiv(FCenterFrameWidth, AM, AD);
    FArrowWidth = rtl::MulDiv(FArrowWidth, AM, AD);
    FTicksWidth = rtl::MulDiv(FTicksWidth, AM, AD);
    FTicksSmallWidth = rtl::MulDiv(FTicksSmallWidth, AM, AD);
    FaceChanged();
}

void TovGPMeter120::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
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
    if (GetTransparentBackground())
        inherited::DrawBackground(ACanvas);
    else
        FillControlBackground(this, ACanvas);
}

void TovGPMeter120::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState) {
    if (!GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(std::nullopt);
}

void TovGPMeter120::DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState, TovFacePart APart) {
    if (APart == ovfpUnder && !GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(APart);
}

// ---------------------------------------------------------------------------------------------
// TovGPHVMeter

// One paint of the linear meter: track, sections, ticks and labels, progress, then the arrow with
// its shadow, in that overlap order.
class TovGPHVMeter::TPainter {
public:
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
        const int ArrowHalf = M.FShowArrow ? 2 * C : 2;
        const int Margin = std::max(Scale.E, ArrowHalf);
        int Len = Scale.Lc - 2 * Margin;
        int Top = Margin;
        // Room for the arrow's shadow below it.
        if (M.FArrowShadow && Scale.Vertical) {
            Len -= 2 * Shadow + 4;
            Top += Shadow + 2;
        } else if (M.FArrowShadow && M.FScalePosition == ovgpspBeforeTrack) {
            C -= Shadow / 2;
        }
        int N0 = S / 2 - C / 2;
        if (Scale.Labels && M.FScalePosition == ovgpspBeforeTrack)
            N0 += R;
        else if (Scale.Labels && M.FScalePosition == ovgpspAfterTrack)
            N0 -= R;
        Scale.Start = Top;
        Scale.Len = Len;
        Scale.N0 = N0;
        Scale.Thick = C;
        if (M.FSmoothTicks)
            G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        G.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
    }

    // Every step, or those of one part of the face: progress and arrow move with the value.
    void Run(std::optional<TovFacePart> APart) {
        // Nothing to scale along or across: the background stays alone.
        if (Scale.Len <= 0 || C <= 0)
            return;
        const TPaintStep<TPainter> Steps[] = {
            {&TPainter::DrawTrackAndSections, false},
            {&TPainter::DrawTicks, false},
            {&TPainter::DrawProgress, true},
            {&TPainter::DrawArrow, true},
        };
        RunSteps(*this, Steps, APart);
    }

private:
    void DrawTrackAndSections() {
        Scale.FillTrack();
        const double N0 = Scale.N0, N1 = N0 + C;
        Scale.FillSections(N1, N0 - 2 * C, 2 * C);
    }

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

    void DrawProgress() {
        if (M.FShowProgress)
            Scale.FillProgress(M.OnGetProgressColor);
    }

    void DrawArrow() {
        if (!M.FShowArrow)
            return;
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
        const double X = Scale.Vertical ? Across : Along, Y = Scale.Vertical ? Along : Across;
        if (M.FArrowShadow)
            DrawPointerShadow(G, Scale.Vertical, M.FScalePosition, X, Y, Size, Shadow);
        const gdip::ARGB Color = AskColor(&M, M.OnGetArrowColor, M.FArrowColor, 255);
        FillPointer(G, Scale.Vertical, M.FScalePosition, float(X), float(Y), float(Size), Color);
    }

    TovGPHVMeter& M;
    gdip::TGPGraphics G;
    TMeterText Text;
    TLinearScale<TovGPHVMeter> Scale;
    const int Shadow;
    int C = 0; // track thickness
};

RTL_DESCRIBE(TovGPHVMeter, B) {
    using M = TovGPHVMeter;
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

TovGPHVMeter::TovGPHVMeter(rtl::TComponent* AOwner)
    : TovCustomControl(AOwner), FScaleSections(rtl::MakeOwned<TovScaleSections>(this)) {
    GetFont()->SetName("Arial");
    GetFont()->SetStyle({vcl::fsBold});
    SetBounds(GetLeft(), GetTop(), 250, 40);
    SetFaceLayers(true);
}

TovGPHVMeter::~TovGPHVMeter() {
    FScaleSections.reset();
}

void TovGPHVMeter::SetTransparentBackground(bool AValue) {
    if (AValue == GetTransparentBackground())
        return;
    inherited::SetTransparentBackground(AValue);
    GetParentBG();
    RePaintControl();
}

void TovGPHVMeter::SetValue(double AValue) {
    const double X = ClampValue(AValue, FMinValue, FMaxValue);
    // The value moves only the dynamic part: the kept face stays.
    if (FValue == X)
        return;
    FValue = X;
    RePaintControl();
}

void TovGPHVMeter::SetMinValue(double AValue) {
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
    StoreIfValid(!std::isnan(AValue), this, FProgressFromValue, AValue);
}

void TovGPHVMeter::SetScaleSteps(int AValue) {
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
    StoreIfValid(AValue > 0, this, FTicksWidth, AValue);
}

void TovGPHVMeter::SetTicksSmallWidth(int AValue) {
    StoreIfValid(AValue > 0, this, FTicksSmallWidth, AValue);
}

void TovGPHVMeter::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    FTicksWidth = rtl::MulDiv(FTicksWidth, AM, AD);
    FTicksSmallWidth = rtl::MulDiv(FTicksSmallWidth, AM, AD);
    FaceChanged();
}

void TovGPHVMeter::DrawBackground(vcl::TCanvas* ACanvas) {
    if (GetTransparentBackground())
        inherited::DrawBackground(ACanvas);
    else
        FillControlBackground(this, ACanvas);
}

void TovGPHVMeter::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState) {
    if (!GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(std::nullopt);
}

void TovGPHVMeter::DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState, TovFacePart APart) {
    if (APart == ovfpUnder && !GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(APart);
}

// ---------------------------------------------------------------------------------------------
// TovGPSlider

// One paint of the slider: the linear meter's layout with a thumb in place of the arrow. The
// track and thumb rectangles it computes are kept for the mouse handlers.
class TovGPSlider::TPainter {
public:
    TPainter(TovGPSlider& ASlider, vcl::TCanvas* ACanvas)
        : M(ASlider), Canvas(ACanvas), G(ACanvas->GetHandle()),
          Text(G, ACanvas, ASlider.GetDrawTextMode() == ovdtmGDIPlus), Scale(ASlider, ACanvas, G, Text),
          Shadow(RoundPixel(3 * ASlider.GetScaleFactor())) {
        const int S = Scale.S, R = Scale.R;
        const bool Both = M.FScalePosition == ovgpspBoth;
        const int Margin = M.FThumbShadow && !M.FShowScaleTicks ? 10 + Shadow / 2 : 10;
        if (Scale.Labels)
            D = Both ? (S - 2 * R) / 16 : (S - R) / 12;
        else if (M.FShowScaleTicks)
            D = Both ? (S - R - Margin) / 12 : (S - R - Margin) / 10;
        else
            D = (S - Margin) / 6;
        T = 6 * D;
        // Halves stay fractional: the track of a 256-pixel demo slider spans 14.5..241.5.
        Scale.Len = Scale.Lc - std::max(2 * Scale.E, T) - Margin;
        Scale.Start = Margin / 2.0 + std::max(double(Scale.E), T / 2.0);
        double N0 = S / 2 - D / 2;
        if (Scale.Labels)
            N0 += M.FScalePosition == ovgpspBeforeTrack ? R : M.FScalePosition == ovgpspAfterTrack ? -R : 0;
        else if (M.FShowScaleTicks)
            N0 += M.FScalePosition == ovgpspBeforeTrack  ? 2 * D
                  : M.FScalePosition == ovgpspAfterTrack ? -2 * D
                                                         : 0;
        Scale.N0 = N0;
        Scale.Thick = D;
        if (!Valid()) {
            M.TrackR = {};
            M.ThumbR = {};
            return;
        }
        M.TrackR = Scale.Track();
        double Across = N0 + D / 2.0 - T / 2.0;
        const double Scaled = M.GetScaleFactor();
        if (M.FScalePosition == ovgpspAfterTrack)
            Across = RoundPixel(Across + Scaled);
        else if (M.FScalePosition == ovgpspBeforeTrack)
            Across = RoundPixel(Across - Scaled);
        const double Along = Scale.Along(M.FValue) - T / 2.0;
        M.ThumbR = Scale.Vertical ? gdip::TGPRectF{float(Across), float(Along), float(T), float(T)}
                                  : gdip::TGPRectF{float(Along), float(Across), float(T), float(T)};
        if (M.FSmoothTicks)
            G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        G.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
    }

    bool Valid() const { return Scale.Len > 0 && D > 0; }

    // Every step, or those of one part of the face: progress and thumb move with the value; the
    // focus frame of GDI+ text mode lies over them.
    void Run(std::optional<TovFacePart> APart) {
        const TPaintStep<TPainter> Steps[] = {
            {&TPainter::DrawTrackAndTicks, false},
            {&TPainter::DrawProgress, true},
            {&TPainter::DrawThumb, true},
            {&TPainter::DrawFocus, false},
        };
        RunSteps(*this, Steps, APart);
    }

private:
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
        if (Valid() && M.FShowProgress)
            Scale.FillProgress(M.OnGetProgressColor);
    }

    // The dotted focus frame of GDI+ text mode; GDI mode dots the canvas after the paint.
    void DrawFocus() {
        if (!M.FCanFocused || !M.FHasFocus || M.GetDrawTextMode() != ovdtmGDIPlus)
            return;
        const gdip::ARGB Color = ColorToGPColor(GetStyledSystemColor(vcl::clBtnText), 255);
        Canvas->GetFont()->SetColor(GetStyledSystemColor(vcl::clBtnText));
        DrawGPFocusRect(&G, {0, 0, float(M.GetWidth()), float(M.GetHeight())}, Color, M.GetScaleFactor());
    }

    void DrawThumb() {
        if (!Valid())
            return;
        if (!M.FSmoothTicks)
            G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        // A disabled thumb is greyed whatever a handler would say.
        const gdip::ARGB Color = M.GetEnabled()
                                     ? AskColor(&M, M.OnGetThumbColor, M.FThumbColor, 255)
                                     : ColorToGPColor(GetStyledSystemColor(M.FThumbDisbaledColor), 255);
        const gdip::TGPRectF& Thumb = M.ThumbR;
        if (M.FScalePosition != ovgpspBoth) {
            if (M.FThumbShadow)
                DrawPointerShadow(G, Scale.Vertical, M.FScalePosition, Thumb.X, Thumb.Y, T, Shadow);
            FillPointer(G, Scale.Vertical, M.FScalePosition, Thumb.X, Thumb.Y, float(T), Color);
            return;
        }
        if (M.FThumbShadow) {
            const int Step = RoundPixel(20 * M.GetScaleFactor());
            const int Repeats = std::max(1, Step > 0 ? RoundPixel(double(T) / Step) : 1);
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
    vcl::TCanvas* Canvas;
    gdip::TGPGraphics G;
    TMeterText Text;
    TLinearScale<TovGPSlider> Scale;
    const int Shadow;
    int D = 0; // track thickness
    int T = 0; // thumb size
};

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
    GetFont()->SetName("Arial");
    GetFont()->SetStyle({vcl::fsBold});
    SetBounds(GetLeft(), GetTop(), 250, 50);
    SetFaceLayers(true);
}

TovGPSlider::~TovGPSlider() {
    FScaleSections.reset();
}

void TovGPSlider::SetTransparentBackground(bool AValue) {
    if (AValue == GetTransparentBackground())
        return;
    inherited::SetTransparentBackground(AValue);
    GetParentBG();
    RePaintControl();
}

void TovGPSlider::SetValue(double AValue) {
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
    StoreIfValid(!std::isnan(AValue), this, FProgressFromValue, AValue);
}

void TovGPSlider::SetScaleSteps(int AValue) {
    StoreIfValid(IsScaleSteps(AValue), this, FScaleSteps, AValue);
}

void TovGPSlider::SetScaleSubSteps(int AValue) {
    StoreIfValid(IsScaleSubSteps(AValue), this, FScaleSubSteps, AValue);
}

void TovGPSlider::SetScaleSections(TovScaleSections* AValue) {
    AssignSections(this, FScaleSections.get(), AValue);
}

void TovGPSlider::SetScaleDivider(double AValue) {
    StoreIfValid(IsScaleDivider(AValue), this, FScaleDivider, AValue);
}

void TovGPSlider::SetTicksWidth(int AValue) {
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
    return false;
}

void TovGPSlider::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    FTicksWidth = rtl::MulDiv(FTicksWidth, AM, AD);
    FTicksSmallWidth = rtl::MulDiv(FTicksSmallWidth, AM, AD);
    FaceChanged();
}

void TovGPSlider::DrawBackground(vcl::TCanvas* ACanvas) {
    if (GetTransparentBackground())
        inherited::DrawBackground(ACanvas);
    else
        FillControlBackground(this, ACanvas);
}

void TovGPSlider::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState AState) {
    DrawControlParts(ACanvas, AState);
}

void TovGPSlider::DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState, TovFacePart APart) {
    if (APart == ovfpUnder && !GetTransparentBackground())
        FillControlBackground(this, ACanvas);
    {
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

double TovGPSlider::Stepped(double AValue, int ASteps) const {
    // Half to even on doubles: a huge quotient must not raise the way an integer rounding would.
    return std::nearbyint(AValue / FValueChangeStep) * FValueChangeStep + ASteps * FValueChangeStep;
}

double TovGPSlider::SnappedTarget(int X, int Y) const {
    const double Offset =
        FVertical ? ThumbR.Y + ThumbR.Height / 2.0 - Y : X - (ThumbR.X + ThumbR.Width / 2.0);
    return Stepped(FValue + (FMaxValue - FMinValue) * Offset / TrackLength(), 0);
}

void TovGPSlider::SetValueByUser(double AValue) {
    const rtl::TRestore<bool> Checking(FCheckIsReadOnly, true);
    SetValue(AValue);
}

void TovGPSlider::MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    inherited::MouseDown(AButton, AShift, X, Y);
    if (ThumbR.Width <= 0 || ThumbR.Height <= 0)
        return;
    // The edges as painted: left and top inside, right and bottom outside.
    const double Left = std::nearbyint(ThumbR.X), Top = std::nearbyint(ThumbR.Y);
    const double Right = std::nearbyint(ThumbR.X + ThumbR.Width),
                 Bottom = std::nearbyint(ThumbR.Y + ThumbR.Height);
    if (X < Left || X >= Right || Y < Top || Y >= Bottom)
        return;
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
        const int Delta = FVertical ? OMPos - Pos : Pos - OMPos;
        OMPos = Pos;
        // A pointer that fell behind the thumb must first catch up with it.
        const bool Ahead = FVertical ? Y <= ThumbR.Y + ThumbR.Height : X >= ThumbR.X;
        const bool Behind = FVertical ? Y >= ThumbR.Y : X <= ThumbR.X + ThumbR.Width;
        if ((Delta > 0 && Ahead) || (Delta < 0 && Behind)) {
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
    if (FCapturing) {
        FCapturing = false;
        SetMouseCapture(false);
    }
    RePaintControl();
    if (FValue != FDownValue && OnLastChange)
        OnLastChange(this);
}

void TovGPSlider::MouseUp(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) {
    inherited::MouseUp(AButton, AShift, X, Y);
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
        if (FCanFocused && (Message.WParam == win::VK_LEFT || Message.WParam == win::VK_RIGHT ||
                            Message.WParam == win::VK_UP || Message.WParam == win::VK_DOWN))
            Message.Result = 1;
        break;
    case win::WM_SETFOCUS:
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
