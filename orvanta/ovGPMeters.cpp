// orvanta/ovGPMeters.cpp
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
#include "platform/rtl/Units.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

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

// Forms name the meter and its sections by class; the program need not register them itself.
void InitializeUnit() {
    rtl::RegisterClasses({TovGPMeter::StaticClassInfo(), TovScaleSection::StaticClassInfo()});
}
void FinalizeUnit() {
    rtl::UnRegisterClasses({TovGPMeter::StaticClassInfo(), TovScaleSection::StaticClassInfo()});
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

} // namespace

// One paint of a meter: the geometry of the current size and properties, then the steps in the
// order they must overlap (frame and hub lie over the needle; ticks and text under it).
class TovGPMeter::TPainter {
public:
    TPainter(TovGPMeter& AMeter, vcl::TCanvas* ACanvas)
        : M(AMeter), Canvas(ACanvas), W(AMeter.GetWidth()), H(AMeter.GetHeight()), FW(AMeter.FFrameWidth),
          CX(W / 2.0), CY(H / 2.0), D(H / 12), G(ACanvas->GetHandle()) {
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
    // Degrees from the start of the scale; 0 where the range is empty or not finite.
    double Angle(double AValue) const {
        const double Span = M.FMaxValue - M.FMinValue;
        if (Span == 0)
            return 0;
        const double A = (AValue - M.FMinValue) / Span * 270;
        return std::isfinite(A) ? A : 0;
    }

    // (cx, cy + R) rotated about the centre by A degrees: A = 45 points at the scale's start.
    TPointD Radial(double R, double A) const {
        const double Rad = A * std::numbers::pi / 180;
        return {CX - std::sin(Rad) * R, CY + std::cos(Rad) * R};
    }

    bool GdiPlusText() const { return M.GetDrawTextMode() == ovdtmGDIPlus; }

    std::unique_ptr<gdip::TGPFont> MakeFont() const {
        return std::make_unique<gdip::TGPFont>(Canvas->GetHandle(), Canvas->GetFont()->GetHandle());
    }

    // The size a text takes in the current canvas font, measured as it will be drawn.
    void TextSize(const std::string& AText, const gdip::TGPFont* AFont, double& TW, double& TH) {
        TW = Canvas->TextWidth(AText);
        TH = Canvas->TextHeight(AText);
        if (AFont) {
            vcl::TRect R(0, 0, RoundPixel(TW), RoundPixel(TH));
            GPDrawText(&G, AFont, Canvas, R, AText, gdi::DT_CALCRECT, 0);
            TW = R.Width();
            TH = R.Height();
        }
    }

    void DrawText(const gdip::TGPFont* AFont, double X, double Y, const std::string& AText,
                  bool ARightToLeft) {
        if (AFont)
            GPDrawTextAt(&G, AFont, Canvas, RoundPixel(X), RoundPixel(Y), AText, ARightToLeft, 255);
        else
            Canvas->TextOut(RoundPixel(X), RoundPixel(Y), AText);
    }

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
    int BiggerFontHeight() const {
        const double Scale = M.GetScaleFactor();
        return LabelHeight < 1 ? LabelHeight - RoundPixel(4 * Scale) : LabelHeight + RoundPixel(2 * Scale);
    }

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
        TovScaleSections* Sections = M.FScaleSections.get();
        if (Sections->Count() == 0)
            return;
        gdip::TGPPen Pen(gdip::ARGB(0), float(D / 2.0));
        const gdip::TGPRectF ArcRect = Inflated(DialRect, -float(D / 4.0 + FW / 2.0));
        for (int I = 0; I < Sections->Count(); ++I) {
            const TovScaleSection* Section = Sections->GetItem(I);
            double S = 0, E = 0;
            GetScaleSectionRange(Section, M.FMinValue, M.FMaxValue, S, E);
            Pen.SetColor(ColorToGPColor(GetStyledSystemColor(Section->GetColor()), Section->GetColorAlpha()));
            G.DrawArc(&Pen, ArcRect, float(135 + Angle(S)), float(Angle(E) - Angle(S)));
        }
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
        if (M.FShowScaleTicks && M.FShowScaleLabels && GdiPlusText())
            Font = MakeFont();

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
                TextSize(Text, Font.get(), TW, TH);
                double L = 0, T = 0;
                PlaceLabel(Inner, Radial(AnchorRadius, A), TW, TH, I == M.FScaleSteps, L, T);
                DrawText(Font.get(), L, T, Text, false);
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
        std::unique_ptr<gdip::TGPFont> Font;
        if (GdiPlusText())
            Font = MakeFont();
        double TW = 0, TH = 0;
        TextSize(Text, Font.get(), TW, TH);
        DrawText(Font.get(), W / 2.0 - TW / 2, H - 2 * TH, Text, false);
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
        std::unique_ptr<gdip::TGPFont> Font;
        if (GdiPlusText())
            Font = MakeFont();
        double TW = 0, TH = 0;
        TextSize(M.FValueHint, Font.get(), TW, TH);
        DrawText(Font.get(), W / 2.0 - TW / 2, H / 4.0 - TH / 2 + D, M.FValueHint, M.IsRightToLeft());
    }

    void DrawHubShadow() {
        if (!M.FArrowShadow)
            return;
        const gdip::TGPRectF R = Inflated(HubRect, -2);
        auto Shadow = [&](int ASize, uint8_t AAlpha) {
            DrawGPEllipseShadow(&G, ASize, AAlpha, R.X, R.Y, R.Width, R.Height);
        };
        if (M.FArrowType == ovgpatArrow) {
            Shadow(RoundPixel(2.0 * D / 8), 255);
            Shadow(RoundPixel(2.0 * D / 6), 255);
        } else {
            Shadow(M.FArrowWidth / 2, 255);
            Shadow(M.FArrowWidth, 255);
            Shadow(M.FArrowWidth, 80);
        }
    }

    // The handler sees the colour about to be painted and may change it, for this paint only.
    gdip::ARGB AskColor(const TovGetColorEvent& AEvent, vcl::TColor AColor, uint8_t AAlpha) {
        vcl::TColor Color = GetStyledSystemColor(AColor);
        uint8_t Alpha = AAlpha;
        if (AEvent)
            AEvent(&M, Color, Alpha);
        return ColorToGPColor(Color, Alpha);
    }

    void DrawArrow() {
        const gdip::ARGB ArrowColor = AskColor(M.OnGetArrowColor, M.FArrowColor, M.FArrowColorAlpha);
        const double T = Angle(M.FValue);
        if (M.FArrowType == ovgpatArrow) {
            if (M.FArrowShadow)
                DrawNeedleShadow(T);
            const double Length = H / 2.0 - 1.4 * D - FW;
            const TPointD P1 = Radial(D - 1, T + 75);
            const TPointD P2 = Radial(D - 1 + Length, T + 45);
            gdip::TGPGraphicsPath Path;
            Path.StartFigure();
            Path.AddLine(ToGP(P1), ToGP(P2));
            Path.AddArc(Inflated(HubRect, -1), float(T + 100), 60);
            Path.CloseFigure();
            gdip::TGPSolidBrush Brush(ArrowColor);
            G.FillPath(&Brush, &Path);
            return;
        }
        const double Length = H / 2.0 - 1.8 * D - FW;
        const double Start = D - M.FCenterFrameWidth / 2.0;
        const TPointD P1 = Radial(Start, T + 45);
        const TPointD P2 = Radial(Start + Length, T + 45);
        gdip::TGPPen Pen(gdip::ARGB(0), float(M.FArrowWidth));
        if (M.FArrowShadow) {
            for (const auto& [Drop, Color] : {std::pair{M.FArrowWidth / 1.5, gdip::ARGB(0x14000000)},
                                              std::pair{M.FArrowWidth / 2.0, gdip::ARGB(0x32000000)}}) {
                Pen.SetColor(Color);
                G.DrawLine(&Pen, float(P1.X), float(P1.Y + Drop), float(P2.X), float(P2.Y + Drop));
            }
        }
        Pen.SetColor(ArrowColor);
        G.DrawLine(&Pen, ToGP(P1), ToGP(P2));
    }

    void DrawNeedleShadow(double T) {
        const double Length = H / 2.0 - 1.5 * D - FW;
        TPointD P1 = Radial(D, T + 75);
        const TPointD P2 = Radial(D + Length, T + 45);
        TPointD P3 = Radial(D, T + 10);
        gdip::TGPGraphicsPath Hub;
        Hub.AddEllipse(HubRect);
        G.SetClip(&Hub, gdip::CombineModeExclude);
        const int K = std::max(2, RoundPixel(2.0 * D / 7));
        // Past 120 degrees the shadow hangs from the needle's other side.
        if (T <= 120) {
            P3.Y -= 1;
        } else {
            P1.Y -= 1;
            P3 = P1;
        }
        gdip::TGPGraphicsPath Path;
        Path.StartFigure();
        Path.AddLine(ToGP(P3), ToGP(P2));
        Path.AddLine(float(P2.X), float(P2.Y + 0.3 * K), float(P3.X), float(P3.Y + K));
        Path.CloseFigure();
        gdip::TGPSolidBrush Brush(0x32000000);
        G.FillPath(&Brush, &Path);
        G.ResetClip();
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
        const int CFW = M.FCenterFrameWidth;
        const gdip::ARGB FrameARGB =
            AskColor(M.OnGetCenterFrameColor, M.FCenterFrameColor, M.FCenterFrameColorAlpha);
        gdip::TGPPen Pen(FrameARGB, float(CFW));
        const gdip::TGPRectF HubFrame = Inflated(HubRect, -float(CFW) / 2);
        const gdip::TGPRectF HubFill = FrameARGB != 0 ? HubFrame : HubRect;

        vcl::TColor Color = GetStyledSystemColor(M.FCenterFillColor);
        uint8_t Alpha = M.FCenterFillColorAlpha;
        if (M.OnGetCenterColor)
            M.OnGetCenterColor(&M, Color, Alpha);
        if (M.FCenterFillStyle == ovgpsfGradient) {
            // Lighter to darker: the reverse of the dial, so the hub looks raised.
            gdip::TGPLinearGradientBrush Brush(
                Inflated(HubFill, 1), ColorToGPColor(LighterColor(Color, 20), Alpha),
                ColorToGPColor(DarkerColor(Color, 20), Alpha), float(M.FCenterFillGradientAngle), false);
            G.FillEllipse(&Brush, HubFill);
        } else {
            gdip::TGPSolidBrush Brush(ColorToGPColor(Color, Alpha));
            G.FillEllipse(&Brush, HubFill);
        }
        G.DrawEllipse(&Pen, HubFrame);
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

template <class T> void TovGPMeter::Change(T& AField, const T& AValue) {
    if (AField == AValue)
        return;
    AField = AValue;
    FaceChanged();
    RePaintControl();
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
    double X = AValue;
    if (std::isnan(X) || X > FMaxValue)
        X = FMaxValue;
    else if (X < FMinValue)
        X = FMinValue;
    // The value moves only the dynamic part: the kept face stays.
    if (FValue == X)
        return;
    FValue = X;
    RePaintControl();
}

void TovGPMeter::SetMinValue(double AValue) {
    if (std::isnan(AValue) || AValue == FMinValue)
        return;
    FMinValue = AValue;
    FaceChanged();
    if (FValue < FMinValue)
        FValue = FMinValue;
    RePaintControl();
}

void TovGPMeter::SetMaxValue(double AValue) {
    if (std::isnan(AValue) || AValue == FMaxValue)
        return;
    FMaxValue = AValue;
    FaceChanged();
    if (FValue > FMaxValue)
        FValue = FMaxValue;
    RePaintControl();
}

void TovGPMeter::SetAutoSizeFont(bool AValue) {
    Change(FAutoSizeFont, AValue);
}

void TovGPMeter::SetArrowType(TovGPMeterArrowType AValue) {
    Change(FArrowType, AValue);
}

void TovGPMeter::SetArrowColor(vcl::TColor AValue) {
    Change(FArrowColor, AValue);
}

void TovGPMeter::SetArrowColorAlpha(uint8_t AValue) {
    Change(FArrowColorAlpha, AValue);
}

void TovGPMeter::SetFrameWidth(int AValue) {
    Change(FFrameWidth, AValue);
}

void TovGPMeter::SetArrowWidth(int AValue) {
    if (AValue > 0)
        Change(FArrowWidth, AValue);
}

void TovGPMeter::SetArrowShadow(bool AValue) {
    Change(FArrowShadow, AValue);
}

void TovGPMeter::SetCenterFrameColor(vcl::TColor AValue) {
    Change(FCenterFrameColor, AValue);
}

void TovGPMeter::SetCenterFrameColorAlpha(uint8_t AValue) {
    Change(FCenterFrameColorAlpha, AValue);
}

void TovGPMeter::SetCenterFillColor(vcl::TColor AValue) {
    Change(FCenterFillColor, AValue);
}

void TovGPMeter::SetCenterFillColorAlpha(uint8_t AValue) {
    Change(FCenterFillColorAlpha, AValue);
}

void TovGPMeter::SetCenterFillStyle(TovGPShapeFillStyle AValue) {
    Change(FCenterFillStyle, AValue);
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
    Change(FCenterFrameWidth, AValue);
}

void TovGPMeter::SetImageCollection(TovCustomImageCollection* AValue) {
    // Told when the collection goes, whoever owns it, so the reference never dangles.
    if (ReplaceReference(FImageCollection, AValue)) {
        FaceChanged();
        RePaintControl();
    }
}

void TovGPMeter::SetImageIndex(int AValue) {
    if (AValue >= -1)
        Change(FImageIndex, AValue);
}

void TovGPMeter::SetFormatStrValue(const std::string& AValue) {
    Change(FFormatStrValue, AValue);
}

void TovGPMeter::SetFormatStrLabel(const std::string& AValue) {
    Change(FFormatStrLabel, AValue);
}

void TovGPMeter::SetFrameColor(vcl::TColor AValue) {
    Change(FFrameColor, AValue);
}

void TovGPMeter::SetFrameShadow(bool AValue) {
    Change(FFrameShadow, AValue);
}

void TovGPMeter::SetFillColor(vcl::TColor AValue) {
    Change(FFillColor, AValue);
}

void TovGPMeter::SetFillColorAlpha(uint8_t AValue) {
    Change(FFillColorAlpha, AValue);
}

void TovGPMeter::SetFillStyle(TovGPShapeFillStyle AValue) {
    Change(FFillStyle, AValue);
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
    Change(FValueTextColor, AValue);
}

void TovGPMeter::SetValueHint(const std::string& AValue) {
    Change(FValueHint, AValue);
}

void TovGPMeter::SetValueHintColor(vcl::TColor AValue) {
    Change(FValueHintColor, AValue);
}

void TovGPMeter::SetScaleSteps(int AValue) {
    if (AValue >= 1 && AValue <= 20)
        Change(FScaleSteps, AValue);
}

void TovGPMeter::SetScaleSubSteps(int AValue) {
    if (AValue >= 1 && AValue <= 10)
        Change(FScaleSubSteps, AValue);
}

void TovGPMeter::SetScaleSections(TovScaleSections* AValue) {
    // Assigning a collection to itself would clear it first and copy nothing.
    if (!AValue || AValue == FScaleSections.get())
        return;
    FScaleSections->Assign(AValue);
    FaceChanged();
    RePaintControl();
}

void TovGPMeter::SetScaleDivider(double AValue) {
    if (AValue >= 1)
        Change(FScaleDivider, AValue);
}

void TovGPMeter::SetTicksColor(vcl::TColor AValue) {
    Change(FTicksColor, AValue);
}

void TovGPMeter::SetTicksColorAlpha(uint8_t AValue) {
    Change(FTicksColorAlpha, AValue);
}

void TovGPMeter::SetTicksWidth(int AValue) {
    if (AValue > 0)
        Change(FTicksWidth, AValue);
}

void TovGPMeter::SetTicksSmallWidth(int AValue) {
    if (AValue > 0)
        Change(FTicksSmallWidth, AValue);
}

void TovGPMeter::SetShowValue(bool AValue) {
    Change(FShowValue, AValue);
}

void TovGPMeter::SetShowScaleTicks(bool AValue) {
    Change(FShowScaleTicks, AValue);
}

void TovGPMeter::SetShowScaleLabels(bool AValue) {
    Change(FShowScaleLabels, AValue);
}

void TovGPMeter::SetShowImage(bool AValue) {
    Change(FShowImage, AValue);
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

void TovGPMeter::FillBackground(vcl::TCanvas* ACanvas) {
    ACanvas->GetBrush()->SetColor(GetStyledSystemColor(GetColor()));
    ACanvas->FillRect(vcl::Rect(0, 0, GetWidth(), GetHeight()));
}

void TovGPMeter::DrawBackground(vcl::TCanvas* ACanvas) {
    if (GetTransparentBackground())
        inherited::DrawBackground(ACanvas);
    else
        FillBackground(ACanvas);
}

void TovGPMeter::DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState) {
    if (!GetTransparentBackground())
        FillBackground(ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(std::nullopt);
}

void TovGPMeter::DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState, TovFacePart APart) {
    if (APart == ovfpUnder && !GetTransparentBackground())
        FillBackground(ACanvas);
    TPainter Painter(*this, ACanvas);
    Painter.Run(APart);
}

unsigned TovGPMeter::GetFaceLayout() const {
    // The hub's step is static only while no handler may recolour it.
    return OnGetCenterFrameColor || OnGetCenterColor ? 1 : 0;
}

} // namespace orvanta
