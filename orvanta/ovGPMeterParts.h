// orvanta/ovGPMeterParts.h
// The machinery the round, 120-degree and linear meters and the slider share: value and scale rules,
// colour asking, sections, text, hub, needles, pointers and the linear layout. Private to the meter units.
#pragma once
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
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::meterparts {

inline bool SameDouble(double A, double B) {
    return A == B || (std::isnan(A) && std::isnan(B));
}

// Text lengths count UTF-16 units, as the font sizing rules were made for.
inline int TextLength(const std::string& AText) {
    int Units = 0;
    for (const unsigned char C : AText)
        if ((C & 0xC0) != 0x80)
            Units += C >= 0xF0 ? 2 : 1;
    return Units;
}

struct TPointD {
    double X = 0;
    double Y = 0;
};

inline gdip::TGPPointF ToGP(const TPointD& P) {
    return {float(P.X), float(P.Y)};
}

// Rounds to whole pixels; what is not a finite number lands at 0 instead of raising mid-paint.
inline int RoundPixel(double AValue) {
    if (!std::isfinite(AValue))
        return 0;
    return int(rtl::Round(std::clamp(AValue, -1e9, 1e9)));
}

// Rounding noise must not decide which side of a row or column a label lies on.
inline double Settle(double AValue) {
    return std::isfinite(AValue) ? std::round(AValue * 1e6) / 1e6 : AValue;
}

inline int64_t TruncSafe(double AValue) {
    return std::isfinite(AValue) ? int64_t(std::trunc(std::clamp(AValue, -1e15, 1e15))) : 0;
}

inline gdip::TGPRectF Inflated(gdip::TGPRectF R, float D) {
    InflateGPRectF(R, D, D);
    return R;
}

// --- the machinery every meter and the slider share

// The value contract animations rely on: NaN gives the maximum, then the maximum is tested
// before the minimum, so crossed bounds settle on the minimum.
inline double ClampValue(double AValue, double AMin, double AMax) {
    if (std::isnan(AValue) || AValue > AMax)
        return AMax;
    if (AValue < AMin)
        return AMin;
    return AValue;
}

// A new lower bound: NaN and the current bound are ignored; the value is raised to it.
inline bool StoreMinValue(double& AMin, double& AValue, double ANew) {
    if (std::isnan(ANew) || ANew == AMin)
        return false;
    AMin = ANew;
    if (AValue < AMin)
        AValue = AMin;
    return true;
}

inline bool StoreMaxValue(double& AMax, double& AValue, double ANew) {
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
inline bool IsScaleSteps(int AValue) {
    return AValue >= 1 && AValue <= 20;
}
inline bool IsScaleSubSteps(int AValue) {
    return AValue >= 1 && AValue <= 10;
}
inline bool IsScaleDivider(double AValue) {
    return AValue >= 1; // NaN fails too
}

template <class T> void StoreIfValid(bool AValid, TovCustomControl* AControl, T& AField, const T& AValue) {
    if (AValid)
        StoreAndRepaint(AControl, AField, AValue);
}

// Copies the given sections into the control's own; its own collection and null change nothing.
inline void AssignSections(TovCustomControl* AControl, TovScaleSections* AOwn, TovScaleSections* AValue) {
    // Assigning a collection to itself would clear it first and copy nothing.
    if (!AValue || AValue == AOwn)
        return;
    AOwn->Assign(AValue);
    AControl->FaceChanged();
    AControl->RePaintControl();
}

// Where a value lies on its scale, 0 at the minimum and 1 at the maximum; an empty or crossed
// range and values that are not numbers land at the minimum, so nothing leaves the scale.
inline double ValueFraction(double AValue, double AMin, double AMax) {
    const double F = (AValue - AMin) / (AMax - AMin);
    if (!std::isfinite(F) || F < 0)
        return 0;
    return std::min(F, 1.0);
}

// (ACX, ACY + AR) rotated about the centre by AAngle degrees.
inline TPointD Radial(double ACX, double ACY, double AR, double AAngle) {
    const double Rad = AAngle * std::numbers::pi / 180;
    return {ACX - std::sin(Rad) * AR, ACY + std::cos(Rad) * AR};
}

// The handler sees the colour about to be painted and may change it, for this paint only.
inline gdip::ARGB AskColor(rtl::TObject* ASender, const TovGetColorEvent& AEvent, vcl::TColor AColor,
                           uint8_t AAlpha) {
    vcl::TColor Color = GetStyledSystemColor(AColor);
    uint8_t Alpha = AAlpha;
    if (AEvent)
        AEvent(ASender, Color, Alpha);
    return ColorToGPColor(Color, Alpha);
}

// The sections that can show, in collection order, with their effective ranges and colours. A
// section under later ones that together let through too little of it to move a pixel by half a
// level is left out (at most the antialiased rim of the band could differ), so a scale with a
// hundred thousand sections paints what shows.
struct TShownSection {
    double Start, End;
    gdip::ARGB Color;
};
std::vector<TShownSection> ShownSections(const TovScaleSections* ASections, double AMin, double AMax);

// Calls ADraw(S, E, Colour) for each section that can show, in collection order.
template <class F> void ForEachSection(const TovScaleSections* ASections, double AMin, double AMax, F ADraw) {
    for (const TShownSection& S : ShownSections(ASections, AMin, AMax))
        ADraw(S.Start, S.End, S.Color);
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
inline int BiggerFontHeight(int ALabelHeight, double AScale) {
    return ALabelHeight < 1 ? ALabelHeight - RoundPixel(4 * AScale) : ALabelHeight + RoundPixel(2 * AScale);
}

// The texts of a scale's two ends.
inline std::string ScaleLabel(const std::string& AFormat, double AValue, double ADivider) {
    return rtl::FormatFloat(AFormat, AValue / ADivider);
}

// Soft shadows round a hub, one call per (size, alpha), from the hub shrunk by 2.
inline void DrawHubShadows(gdip::TGPGraphics& G, const gdip::TGPRectF& AHub,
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

inline void DrawHub(gdip::TGPGraphics& G, rtl::TObject* ASender, const gdip::TGPRectF& AHub,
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
inline void DrawLineNeedle(gdip::TGPGraphics& G, const TPointD& P1, const TPointD& P2, int AWidth,
                           gdip::ARGB AColor, bool AShadow) {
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
inline void DrawWedgeNeedle(gdip::TGPGraphics& G, const TPointD& P1, const TPointD& P2,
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
inline void DrawWedgeShadow(gdip::TGPGraphics& G, const gdip::TGPRectF& AHub, TPointD ASide,
                            const TPointD& P2, int K) {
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

inline void FillControlBackground(TovCustomControl* AControl, vcl::TCanvas* ACanvas) {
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
inline void RunSteps(P& APainter, const TPaintStep<P> (&ASteps)[N], std::optional<TovFacePart> APart) {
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
inline std::vector<gdip::TGPPointF> PointerShape(bool AVertical, TovGPHVMeterScalePosition APosition, float X,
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
inline void DrawPointerShadow(gdip::TGPGraphics& G, bool AVertical, TovGPHVMeterScalePosition APosition,
                              double X, double Y, double ASize, int AShadow) {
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

inline void FillPointer(gdip::TGPGraphics& G, bool AVertical, TovGPHVMeterScalePosition APosition, float X,
                        float Y, float ASize, gdip::ARGB AColor) {
    const std::vector<gdip::TGPPointF> Shape = PointerShape(AVertical, APosition, X, Y, ASize);
    gdip::TGPSolidBrush Brush(AColor);
    G.FillPolygon(&Brush, Shape.data(), int(Shape.size()));
}

} // namespace orvanta::meterparts
