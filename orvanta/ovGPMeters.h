// orvanta/ovGPMeters.h
// Scale sections (coloured value ranges a meter paints on its scale) and the round meter: a
// 270-degree gauge with a dial, ticks, labels, sections, a needle over a hub, an optional value
// text, image and hint. Every accepted change repaints at once, so a property animation that
// writes "Value" by name sees each step painted before it goes on.
#pragma once
#include "orvanta/ovControls.h"
#include "orvanta/ovGPUtils.h"
#include "orvanta/ovImageCollection.h"
#include "platform/gdiplus/Types.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Events.h"
#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <string>

namespace orvanta {

// Asked while painting, pre-filled with the colour and alpha about to be painted; whatever the
// handler leaves is painted, for that paint only.
using TovGetColorEvent = rtl::TEvent<void(rtl::TObject* Sender, vcl::TColor& AColor, uint8_t& AColorAlpha)>;

enum TovGPMeterArrowType { ovgpatLine, ovgpatArrow };
RTL_ENUM(TovGPMeterArrowType, ovgpatLine, ovgpatArrow)

// Where the scale of a linear meter or slider lies: after the track is right of a vertical one or
// below a horizontal one.
enum TovGPHVMeterScalePosition { ovgpspAfterTrack, ovgpspBeforeTrack, ovgpspBoth };
RTL_ENUM(TovGPHVMeterScalePosition, ovgpspAfterTrack, ovgpspBeforeTrack, ovgpspBoth)

// ---------------------------------------------------------------------------------------------
// Scale sections

class TovScaleSection : public rtl::TCollectionItem {
    RTL_CLASS(TovScaleSection, rtl::TCollectionItem)
public:
    explicit TovScaleSection(rtl::TCollection* ACollection);
    void Assign(rtl::TPersistent* ASource) override;

    // An end not above the start makes the section cover the whole scale.
    double GetStartValue() const { return FStartValue; }
    void SetStartValue(double AValue);
    double GetEndValue() const { return FEndValue; }
    void SetEndValue(double AValue);
    vcl::TColor GetColor() const { return FColor; }
    void SetColor(vcl::TColor AValue);
    uint8_t GetColorAlpha() const { return FColorAlpha; }
    void SetColorAlpha(uint8_t AValue);

private:
    double FStartValue = 0;
    double FEndValue = 0;
    vcl::TColor FColor = vcl::clRed;
    uint8_t FColorAlpha = 100;
};

// The sections of one control; any change repaints that control (after the outermost
// EndUpdate inside an update bracket). Freeing the collection repaints nothing.
class TovScaleSections : public rtl::TCollection {
    RTL_CLASS(TovScaleSections, rtl::TCollection)
public:
    explicit TovScaleSections(TovCustomControl* AControl);

    TovScaleSection* Add();
    TovScaleSection* Insert(int AIndex);
    void Delete(int AIndex);
    void Clear();
    TovScaleSection* GetItem(int AIndex) const;
    TovScaleSection* Items(int AIndex) const { return GetItem(AIndex); }
    void SetItem(int AIndex, TovScaleSection* AValue);

    rtl::TPersistent* GetOwner() const override;

    TovCustomControl* const Control;

protected:
    void Update(rtl::TCollectionItem* AItem) override;

private:
    void RepaintControl();
};

// The range a section covers on a scale from AMin to AMax.
void GetScaleSectionRange(const TovScaleSection* ASection, double AMin, double AMax, double& AStart,
                          double& AEnd);

// ---------------------------------------------------------------------------------------------
// Round meter

class TovGPMeter : public TovCustomControl {
    RTL_CLASS(TovGPMeter, TovCustomControl)
public:
    explicit TovGPMeter(rtl::TComponent* AOwner);
    ~TovGPMeter() override;

    // Always square: the height decides the size.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetTransparentBackground(bool AValue) override;

    // Clamped to MinValue..MaxValue (NaN gives MaxValue); a change repaints before returning.
    double GetValue() const { return FValue; }
    void SetValue(double AValue);
    // NaN is ignored; the value is pulled inside the new bound. Crossed bounds are not checked.
    double GetMinValue() const { return FMinValue; }
    void SetMinValue(double AValue);
    double GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(double AValue);

    bool GetAutoSizeFont() const { return FAutoSizeFont; }
    void SetAutoSizeFont(bool AValue);
    TovGPMeterArrowType GetArrowType() const { return FArrowType; }
    void SetArrowType(TovGPMeterArrowType AValue);
    vcl::TColor GetArrowColor() const { return FArrowColor; }
    void SetArrowColor(vcl::TColor AValue);
    uint8_t GetArrowColorAlpha() const { return FArrowColorAlpha; }
    void SetArrowColorAlpha(uint8_t AValue);
    int GetFrameWidth() const { return FFrameWidth; }
    void SetFrameWidth(int AValue);
    // Values above 0 only.
    int GetArrowWidth() const { return FArrowWidth; }
    void SetArrowWidth(int AValue);
    bool GetArrowShadow() const { return FArrowShadow; }
    void SetArrowShadow(bool AValue);
    vcl::TColor GetCenterFrameColor() const { return FCenterFrameColor; }
    void SetCenterFrameColor(vcl::TColor AValue);
    uint8_t GetCenterFrameColorAlpha() const { return FCenterFrameColorAlpha; }
    void SetCenterFrameColorAlpha(uint8_t AValue);
    vcl::TColor GetCenterFillColor() const { return FCenterFillColor; }
    void SetCenterFillColor(vcl::TColor AValue);
    uint8_t GetCenterFillColorAlpha() const { return FCenterFillColorAlpha; }
    void SetCenterFillColorAlpha(uint8_t AValue);
    TovGPShapeFillStyle GetCenterFillStyle() const { return FCenterFillStyle; }
    void SetCenterFillStyle(TovGPShapeFillStyle AValue);
    // -360..360; repaints only while the hub is filled with a gradient.
    int GetCenterFillGradientAngle() const { return FCenterFillGradientAngle; }
    void SetCenterFillGradientAngle(int AValue);
    int GetCenterFrameWidth() const { return FCenterFrameWidth; }
    void SetCenterFrameWidth(int AValue);
    // A reference only; cleared when the collection is freed.
    TovCustomImageCollection* GetImageCollection() const { return FImageCollection; }
    void SetImageCollection(TovCustomImageCollection* AValue);
    // -1 or above.
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    const std::string& GetFormatStrValue() const { return FFormatStrValue; }
    void SetFormatStrValue(const std::string& AValue);
    const std::string& GetFormatStrLabel() const { return FFormatStrLabel; }
    void SetFormatStrLabel(const std::string& AValue);
    vcl::TColor GetFrameColor() const { return FFrameColor; }
    void SetFrameColor(vcl::TColor AValue);
    bool GetFrameShadow() const { return FFrameShadow; }
    void SetFrameShadow(bool AValue);
    vcl::TColor GetFillColor() const { return FFillColor; }
    void SetFillColor(vcl::TColor AValue);
    uint8_t GetFillColorAlpha() const { return FFillColorAlpha; }
    void SetFillColorAlpha(uint8_t AValue);
    TovGPShapeFillStyle GetFillStyle() const { return FFillStyle; }
    void SetFillStyle(TovGPShapeFillStyle AValue);
    // -360..360; repaints only while the dial is filled with a gradient.
    int GetFillGradientAngle() const { return FFillGradientAngle; }
    void SetFillGradientAngle(int AValue);
    vcl::TColor GetValueTextColor() const { return FValueTextColor; }
    void SetValueTextColor(vcl::TColor AValue);
    const std::string& GetValueHint() const { return FValueHint; }
    void SetValueHint(const std::string& AValue);
    vcl::TColor GetValueHintColor() const { return FValueHintColor; }
    void SetValueHintColor(vcl::TColor AValue);
    // 1..20.
    int GetScaleSteps() const { return FScaleSteps; }
    void SetScaleSteps(int AValue);
    // 1..10.
    int GetScaleSubSteps() const { return FScaleSubSteps; }
    void SetScaleSubSteps(int AValue);
    // Copies the given sections into the meter's own; its own collection and null keep them.
    TovScaleSections* GetScaleSections() const { return FScaleSections.get(); }
    void SetScaleSections(TovScaleSections* AValue);
    // 1 or above; divides the labels, not the value text.
    double GetScaleDivider() const { return FScaleDivider; }
    void SetScaleDivider(double AValue);
    vcl::TColor GetTicksColor() const { return FTicksColor; }
    void SetTicksColor(vcl::TColor AValue);
    uint8_t GetTicksColorAlpha() const { return FTicksColorAlpha; }
    void SetTicksColorAlpha(uint8_t AValue);
    // Values above 0 only.
    int GetTicksWidth() const { return FTicksWidth; }
    void SetTicksWidth(int AValue);
    int GetTicksSmallWidth() const { return FTicksSmallWidth; }
    void SetTicksSmallWidth(int AValue);
    bool GetShowValue() const { return FShowValue; }
    void SetShowValue(bool AValue);
    // Labels are drawn only together with the ticks.
    bool GetShowScaleTicks() const { return FShowScaleTicks; }
    void SetShowScaleTicks(bool AValue);
    bool GetShowScaleLabels() const { return FShowScaleLabels; }
    void SetShowScaleLabels(bool AValue);
    bool GetShowImage() const { return FShowImage; }
    void SetShowImage(bool AValue);

    // Asked in this order once per paint.
    TovGetColorEvent OnGetArrowColor;
    TovGetColorEvent OnGetCenterFrameColor;
    TovGetColorEvent OnGetCenterColor;

protected:
    // Scales the line widths with the control, without repainting.
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void DrawBackground(vcl::TCanvas* ACanvas) override;
    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState AState) override;
    void DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState AState, TovFacePart APart) override;
    unsigned GetFaceLayout() const override;

private:
    class TPainter;

    bool FAutoSizeFont = true;
    TovGPMeterArrowType FArrowType = ovgpatLine;
    vcl::TColor FArrowColor = vcl::clHighlight;
    uint8_t FArrowColorAlpha = 255;
    int FFrameWidth = 3;
    int FArrowWidth = 4;
    bool FArrowShadow = false;
    vcl::TColor FCenterFrameColor = vcl::clBtnText;
    uint8_t FCenterFrameColorAlpha = 255;
    vcl::TColor FCenterFillColor = vcl::clBtnShadow;
    uint8_t FCenterFillColorAlpha = 100;
    TovGPShapeFillStyle FCenterFillStyle = ovgpsfColor;
    int FCenterFillGradientAngle = 90;
    int FCenterFrameWidth = 2;
    TovCustomImageCollection* FImageCollection = nullptr;
    int FImageIndex = -1;
    std::string FFormatStrValue = "##0.0";
    std::string FFormatStrLabel = "##0";
    vcl::TColor FFrameColor = vcl::clBtnText;
    bool FFrameShadow = false;
    vcl::TColor FFillColor = vcl::clWindow;
    uint8_t FFillColorAlpha = 200;
    TovGPShapeFillStyle FFillStyle = ovgpsfColor;
    int FFillGradientAngle = 90;
    double FMinValue = 0;
    double FMaxValue = 100;
    double FValue = 0;
    vcl::TColor FValueTextColor = vcl::clWindowText;
    std::string FValueHint;
    vcl::TColor FValueHintColor = vcl::clWindowText;
    int FScaleSteps = 10;
    int FScaleSubSteps = 2;
    rtl::Owned<TovScaleSections> FScaleSections;
    double FScaleDivider = 1.0;
    vcl::TColor FTicksColor = vcl::clWindowText;
    uint8_t FTicksColorAlpha = 200;
    int FTicksWidth = 2;
    int FTicksSmallWidth = 2;
    bool FShowValue = false;
    bool FShowScaleTicks = true;
    bool FShowScaleLabels = true;
    bool FShowImage = true;
};

// ---------------------------------------------------------------------------------------------
// 120-degree meter

// A flat arc gauge over the top of a circle as wide as the control: band, ticks, labels, a line
// or wedge needle over a hub near the bottom edge, and a hint that can show the value.
class TovGPMeter120 : public TovCustomControl {
    RTL_CLASS(TovGPMeter120, TovCustomControl)
public:
    explicit TovGPMeter120(rtl::TComponent* AOwner);
    ~TovGPMeter120() override;

    // The width decides the size: the height is always Width div 12 + Width div 2.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetTransparentBackground(bool AValue) override;

    // Clamped to MinValue..MaxValue (NaN gives MaxValue); a change repaints before returning.
    double GetValue() const { return FValue; }
    void SetValue(double AValue);
    // NaN is ignored; the value is pulled inside the new bound. Crossed bounds are not checked.
    double GetMinValue() const { return FMinValue; }
    void SetMinValue(double AValue);
    double GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(double AValue);

    bool GetAutoSizeFont() const { return FAutoSizeFont; }
    void SetAutoSizeFont(bool AValue);
    vcl::TColor GetArrowColor() const { return FArrowColor; }
    void SetArrowColor(vcl::TColor AValue);
    uint8_t GetArrowColorAlpha() const { return FArrowColorAlpha; }
    void SetArrowColorAlpha(uint8_t AValue);
    TovGPMeterArrowType GetArrowType() const { return FArrowType; }
    void SetArrowType(TovGPMeterArrowType AValue);
    // Values above 0 only.
    int GetArrowWidth() const { return FArrowWidth; }
    void SetArrowWidth(int AValue);
    bool GetArrowShadow() const { return FArrowShadow; }
    void SetArrowShadow(bool AValue);
    vcl::TColor GetCenterFrameColor() const { return FCenterFrameColor; }
    void SetCenterFrameColor(vcl::TColor AValue);
    uint8_t GetCenterFrameColorAlpha() const { return FCenterFrameColorAlpha; }
    void SetCenterFrameColorAlpha(uint8_t AValue);
    vcl::TColor GetCenterFillColor() const { return FCenterFillColor; }
    void SetCenterFillColor(vcl::TColor AValue);
    uint8_t GetCenterFillColorAlpha() const { return FCenterFillColorAlpha; }
    void SetCenterFillColorAlpha(uint8_t AValue);
    TovGPShapeFillStyle GetCenterFillStyle() const { return FCenterFillStyle; }
    void SetCenterFillStyle(TovGPShapeFillStyle AValue);
    int GetCenterFrameWidth() const { return FCenterFrameWidth; }
    void SetCenterFrameWidth(int AValue);
    // A reference only; cleared when the collection is freed.
    TovCustomImageCollection* GetImageCollection() const { return FImageCollection; }
    void SetImageCollection(TovCustomImageCollection* AValue);
    // -1 or above.
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    const std::string& GetFormatStrLabel() const { return FFormatStrLabel; }
    void SetFormatStrLabel(const std::string& AValue);
    const std::string& GetFormatStrValue() const { return FFormatStrValue; }
    void SetFormatStrValue(const std::string& AValue);
    const std::string& GetValueHint() const { return FValueHint; }
    void SetValueHint(const std::string& AValue);
    vcl::TColor GetValueHintColor() const { return FValueHintColor; }
    void SetValueHintColor(vcl::TColor AValue);
    // 1..20.
    int GetScaleSteps() const { return FScaleSteps; }
    void SetScaleSteps(int AValue);
    // 1..10.
    int GetScaleSubSteps() const { return FScaleSubSteps; }
    void SetScaleSubSteps(int AValue);
    // Copies the given sections into the meter's own.
    TovScaleSections* GetScaleSections() const { return FScaleSections.get(); }
    void SetScaleSections(TovScaleSections* AValue);
    // 1 or above; divides the labels only.
    double GetScaleDivider() const { return FScaleDivider; }
    void SetScaleDivider(double AValue);
    vcl::TColor GetTicksColor() const { return FTicksColor; }
    void SetTicksColor(vcl::TColor AValue);
    uint8_t GetTicksColorAlpha() const { return FTicksColorAlpha; }
    void SetTicksColorAlpha(uint8_t AValue);
    // Values above 0 only.
    int GetTicksWidth() const { return FTicksWidth; }
    void SetTicksWidth(int AValue);
    int GetTicksSmallWidth() const { return FTicksSmallWidth; }
    void SetTicksSmallWidth(int AValue);
    // Labels are drawn only together with the ticks.
    bool GetShowScaleTicks() const { return FShowScaleTicks; }
    void SetShowScaleTicks(bool AValue);
    bool GetShowScaleLabels() const { return FShowScaleLabels; }
    void SetShowScaleLabels(bool AValue);
    bool GetShowImage() const { return FShowImage; }
    void SetShowImage(bool AValue);
    // Shows the value, formatted by FormatStrValue, in place of ValueHint.
    bool GetShowValueAsHint() const { return FShowValueAsHint; }
    void SetShowValueAsHint(bool AValue);

    // Asked in this order once per paint.
    TovGetColorEvent OnGetArrowColor;
    TovGetColorEvent OnGetCenterFrameColor;
    TovGetColorEvent OnGetCenterColor;

protected:
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void DrawBackground(vcl::TCanvas* ACanvas) override;
    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState AState) override;
    void DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState AState, TovFacePart APart) override;
    unsigned GetFaceLayout() const override;

    int CenterFillGradientAngle = 90;

private:
    class TPainter;

    bool FAutoSizeFont = true;
    vcl::TColor FArrowColor = vcl::clHighlight;
    uint8_t FArrowColorAlpha = 255;
    TovGPMeterArrowType FArrowType = ovgpatLine;
    int FArrowWidth = 4;
    bool FArrowShadow = false;
    vcl::TColor FCenterFrameColor = vcl::clBtnText;
    uint8_t FCenterFrameColorAlpha = 255;
    vcl::TColor FCenterFillColor = vcl::clBtnShadow;
    uint8_t FCenterFillColorAlpha = 100;
    TovGPShapeFillStyle FCenterFillStyle = ovgpsfColor;
    int FCenterFrameWidth = 2;
    TovCustomImageCollection* FImageCollection = nullptr;
    int FImageIndex = -1;
    std::string FFormatStrLabel = "##0";
    std::string FFormatStrValue = "##0.0";
    double FMinValue = 0;
    double FMaxValue = 100;
    double FValue = 0;
    std::string FValueHint;
    vcl::TColor FValueHintColor = vcl::clBtnText;
    int FScaleSteps = 10;
    int FScaleSubSteps = 2;
    rtl::Owned<TovScaleSections> FScaleSections;
    double FScaleDivider = 1.0;
    vcl::TColor FTicksColor = vcl::clBtnText;
    uint8_t FTicksColorAlpha = 200;
    int FTicksWidth = 2;
    int FTicksSmallWidth = 2;
    bool FShowScaleTicks = true;
    bool FShowScaleLabels = true;
    bool FShowImage = true;
    bool FShowValueAsHint = false;
};

// ---------------------------------------------------------------------------------------------
// Linear meter

// A straight meter, horizontal or vertical: track, progress from the minimum (or a chosen value)
// to the value, sections, ticks and labels on one side or both, and an arrow at the value.
class TovGPHVMeter : public TovCustomControl {
    RTL_CLASS(TovGPHVMeter, TovCustomControl)
public:
    explicit TovGPHVMeter(rtl::TComponent* AOwner);
    ~TovGPHVMeter() override;

    void SetTransparentBackground(bool AValue) override;

    vcl::TColor GetArrowColor() const { return FArrowColor; }
    void SetArrowColor(vcl::TColor AValue);
    bool GetArrowShadow() const { return FArrowShadow; }
    void SetArrowShadow(bool AValue);
    const std::string& GetFormatStrLabel() const { return FFormatStrLabel; }
    void SetFormatStrLabel(const std::string& AValue);
    // NaN is ignored; the value is pulled inside the new bound. Crossed bounds are not checked.
    double GetMinValue() const { return FMinValue; }
    void SetMinValue(double AValue);
    // Picks the painter only; the size stays.
    bool GetVertical() const { return FVertical; }
    void SetVertical(bool AValue);
    double GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(double AValue);
    // Clamped to MinValue..MaxValue (NaN gives MaxValue); a change repaints before returning.
    double GetValue() const { return FValue; }
    void SetValue(double AValue);
    bool GetSmoothTicks() const { return FSmoothTicks; }
    void SetSmoothTicks(bool AValue);
    // 1..20.
    int GetScaleSteps() const { return FScaleSteps; }
    void SetScaleSteps(int AValue);
    // 1..10.
    int GetScaleSubSteps() const { return FScaleSubSteps; }
    void SetScaleSubSteps(int AValue);
    TovScaleSections* GetScaleSections() const { return FScaleSections.get(); }
    void SetScaleSections(TovScaleSections* AValue);
    // 1 or above.
    double GetScaleDivider() const { return FScaleDivider; }
    void SetScaleDivider(double AValue);
    vcl::TColor GetTicksColor() const { return FTicksColor; }
    void SetTicksColor(vcl::TColor AValue);
    uint8_t GetTicksColorAlpha() const { return FTicksColorAlpha; }
    void SetTicksColorAlpha(uint8_t AValue);
    // Values above 0 only.
    int GetTicksWidth() const { return FTicksWidth; }
    void SetTicksWidth(int AValue);
    int GetTicksSmallWidth() const { return FTicksSmallWidth; }
    void SetTicksSmallWidth(int AValue);
    vcl::TColor GetTrackColor() const { return FTrackColor; }
    void SetTrackColor(vcl::TColor AValue);
    uint8_t GetTrackColorAlpha() const { return FTrackColorAlpha; }
    void SetTrackColorAlpha(uint8_t AValue);
    vcl::TColor GetTrackProgressColor() const { return FTrackProgressColor; }
    void SetTrackProgressColor(vcl::TColor AValue);
    uint8_t GetTrackProgressColorAlpha() const { return FTrackProgressColorAlpha; }
    void SetTrackProgressColorAlpha(uint8_t AValue);
    bool GetShowScaleTicks() const { return FShowScaleTicks; }
    void SetShowScaleTicks(bool AValue);
    bool GetShowScaleLabels() const { return FShowScaleLabels; }
    void SetShowScaleLabels(bool AValue);
    bool GetShowProgressFromValue() const { return FShowProgressFromValue; }
    void SetShowProgressFromValue(bool AValue);
    // Not clamped; NaN is ignored.
    double GetProgressFromValue() const { return FProgressFromValue; }
    void SetProgressFromValue(double AValue);
    TovGPHVMeterScalePosition GetScalePosition() const { return FScalePosition; }
    void SetScalePosition(TovGPHVMeterScalePosition AValue);
    bool GetShowArrow() const { return FShowArrow; }
    void SetShowArrow(bool AValue);
    bool GetShowProgress() const { return FShowProgress; }
    void SetShowProgress(bool AValue);

    // Asked in this order once per paint, each only while its part is shown.
    TovGetColorEvent OnGetProgressColor;
    TovGetColorEvent OnGetArrowColor;

protected:
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void DrawBackground(vcl::TCanvas* ACanvas) override;
    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState AState) override;
    void DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState AState, TovFacePart APart) override;

private:
    class TPainter;

    vcl::TColor FArrowColor = vcl::clBtnText;
    bool FArrowShadow = false;
    std::string FFormatStrLabel = "##0";
    double FMinValue = 0;
    bool FVertical = false;
    double FMaxValue = 100;
    double FValue = 0;
    bool FSmoothTicks = true;
    int FScaleSteps = 10;
    int FScaleSubSteps = 2;
    rtl::Owned<TovScaleSections> FScaleSections;
    double FScaleDivider = 1.0;
    vcl::TColor FTicksColor = vcl::clBtnText;
    uint8_t FTicksColorAlpha = 150;
    int FTicksWidth = 2;
    int FTicksSmallWidth = 2;
    vcl::TColor FTrackColor = vcl::clBtnText;
    uint8_t FTrackColorAlpha = 50;
    vcl::TColor FTrackProgressColor = vcl::clHighlight;
    uint8_t FTrackProgressColorAlpha = 255;
    bool FShowScaleTicks = true;
    bool FShowScaleLabels = true;
    bool FShowProgressFromValue = false;
    double FProgressFromValue = 0;
    TovGPHVMeterScalePosition FScalePosition = ovgpspAfterTrack;
    bool FShowArrow = true;
    bool FShowProgress = true;
};

// ---------------------------------------------------------------------------------------------
// Slider

// The linear meter's layout with a thumb the user drags, clicks towards, turns with the wheel or
// steps with the arrow keys. OnChange follows every accepted change, after its paint; OnLastChange
// comes once per finished gesture that changed the value.
class TovGPSlider : public TovCustomControl {
    RTL_CLASS(TovGPSlider, TovCustomControl)
public:
    explicit TovGPSlider(rtl::TComponent* AOwner);
    ~TovGPSlider() override;

    void SetTransparentBackground(bool AValue) override;

    // Also sets TabStop; no repaint.
    bool GetCanFocused() const { return FCanFocused; }
    void SetCanFocused(bool AValue);
    const std::string& GetFormatStrLabel() const { return FFormatStrLabel; }
    void SetFormatStrLabel(const std::string& AValue);
    // NaN is ignored; the value is pulled inside the new bound without OnChange.
    double GetMinValue() const { return FMinValue; }
    void SetMinValue(double AValue);
    bool GetVertical() const { return FVertical; }
    void SetVertical(bool AValue);
    double GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(double AValue);
    bool GetJumpWhenClick() const { return FJumpWhenClick; }
    void SetJumpWhenClick(bool AValue) { FJumpWhenClick = AValue; }
    // Clamped as the meters' value; an accepted change is painted, then OnChange fires. Not while
    // the form is loading: a handler must not reach components not yet streamed.
    double GetValue() const { return FValue; }
    void SetValue(double AValue);
    // Finite values above 0 only; no repaint.
    double GetValueChangeStep() const { return FValueChangeStep; }
    void SetValueChangeStep(double AValue);
    bool GetValueChangeWithStep() const { return FValueChangeWithStep; }
    void SetValueChangeWithStep(bool AValue) { FValueChangeWithStep = AValue; }
    bool GetSmoothTicks() const { return FSmoothTicks; }
    void SetSmoothTicks(bool AValue);
    int GetScaleSteps() const { return FScaleSteps; }
    void SetScaleSteps(int AValue);
    int GetScaleSubSteps() const { return FScaleSubSteps; }
    void SetScaleSubSteps(int AValue);
    TovScaleSections* GetScaleSections() const { return FScaleSections.get(); }
    void SetScaleSections(TovScaleSections* AValue);
    double GetScaleDivider() const { return FScaleDivider; }
    void SetScaleDivider(double AValue);
    vcl::TColor GetThumbColor() const { return FThumbColor; }
    void SetThumbColor(vcl::TColor AValue);
    // Spelled as streamed.
    vcl::TColor GetThumbDisbaledColor() const { return FThumbDisbaledColor; }
    void SetThumbDisbaledColor(vcl::TColor AValue);
    bool GetThumbShadow() const { return FThumbShadow; }
    void SetThumbShadow(bool AValue);
    vcl::TColor GetTicksColor() const { return FTicksColor; }
    void SetTicksColor(vcl::TColor AValue);
    uint8_t GetTicksColorAlpha() const { return FTicksColorAlpha; }
    void SetTicksColorAlpha(uint8_t AValue);
    int GetTicksWidth() const { return FTicksWidth; }
    void SetTicksWidth(int AValue);
    int GetTicksSmallWidth() const { return FTicksSmallWidth; }
    void SetTicksSmallWidth(int AValue);
    vcl::TColor GetTrackColor() const { return FTrackColor; }
    void SetTrackColor(vcl::TColor AValue);
    uint8_t GetTrackColorAlpha() const { return FTrackColorAlpha; }
    void SetTrackColorAlpha(uint8_t AValue);
    vcl::TColor GetTrackProgressColor() const { return FTrackProgressColor; }
    void SetTrackProgressColor(vcl::TColor AValue);
    uint8_t GetTrackProgressColorAlpha() const { return FTrackProgressColorAlpha; }
    void SetTrackProgressColorAlpha(uint8_t AValue);
    bool GetShowScaleTicks() const { return FShowScaleTicks; }
    void SetShowScaleTicks(bool AValue);
    bool GetShowScaleLabels() const { return FShowScaleLabels; }
    void SetShowScaleLabels(bool AValue);
    bool GetShowProgressFromValue() const { return FShowProgressFromValue; }
    void SetShowProgressFromValue(bool AValue);
    double GetProgressFromValue() const { return FProgressFromValue; }
    void SetProgressFromValue(double AValue);
    TovGPHVMeterScalePosition GetScalePosition() const { return FScalePosition; }
    void SetScalePosition(TovGPHVMeterScalePosition AValue);
    bool GetShowProgress() const { return FShowProgress; }
    void SetShowProgress(bool AValue);

    rtl::TNotifyEvent OnChange;
    rtl::TNotifyEvent OnLastChange;
    // Asked in this order once per paint: progress only while shown, thumb only while enabled.
    TovGetColorEvent OnGetProgressColor;
    TovGetColorEvent OnGetThumbColor;

protected:
    // Fires OnChange.
    virtual void Change();
    // Consulted only for drags, wheel turns and arrow keys.
    virtual bool IsReadOnly();

    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void DrawBackground(vcl::TCanvas* ACanvas) override;
    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState AState) override;
    void DrawControlPart(vcl::TCanvas* ACanvas, TovsCtrlState AState, TovFacePart APart) override;
    void MouseDown(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;
    void MouseMove(vcl::TShiftState AShift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton AButton, vcl::TShiftState AShift, int X, int Y) override;
    bool DoMouseWheel(vcl::TShiftState AShift, int AWheelDelta, vcl::TPoint AMousePos) override;
    void KeyDown(win::WORD& AKey, vcl::TShiftState AShift) override;
    void WndProc(vcl::TMessage& Message) override;

    // The track and thumb of the last paint: the mouse handlers hit-test what was painted.
    gdip::TGPRectF TrackR;
    gdip::TGPRectF ThumbR;
    // The pointer's last coordinate along the track.
    int OMPos = 0;
    bool FDown = false;
    double FDownValue = 0;
    // Set only while user input changes the value.
    bool FCheckIsReadOnly = false;
    // Set while a click gives the slider the focus.
    bool FClicksDisabled = false;

private:
    class TPainter;

    // Sets AValue with the read-only check, as user input does.
    void SetValueByUser(double AValue);
    // Value snapped to the step, plus ASteps steps.
    double Stepped(double AValue, int ASteps) const;
    // The value offset from the thumb centre by the pointer at (X, Y), snapped to the step.
    double SnappedTarget(int X, int Y) const;
    double TrackLength() const;
    void EndDrag();

    bool FCanFocused = false;
    std::string FFormatStrLabel = "##0";
    double FMinValue = 0;
    bool FVertical = false;
    double FMaxValue = 100;
    bool FJumpWhenClick = false;
    double FValue = 0;
    double FValueChangeStep = 1.0;
    bool FValueChangeWithStep = true;
    bool FSmoothTicks = true;
    int FScaleSteps = 10;
    int FScaleSubSteps = 2;
    rtl::Owned<TovScaleSections> FScaleSections;
    double FScaleDivider = 1.0;
    vcl::TColor FThumbColor = vcl::clHighlight;
    vcl::TColor FThumbDisbaledColor = vcl::clBtnShadow;
    bool FThumbShadow = false;
    vcl::TColor FTicksColor = vcl::clBtnText;
    uint8_t FTicksColorAlpha = 150;
    int FTicksWidth = 2;
    int FTicksSmallWidth = 2;
    vcl::TColor FTrackColor = vcl::clBtnText;
    uint8_t FTrackColorAlpha = 50;
    vcl::TColor FTrackProgressColor = vcl::clHighlight;
    uint8_t FTrackProgressColorAlpha = 255;
    bool FShowScaleTicks = true;
    bool FShowScaleLabels = false;
    bool FShowProgressFromValue = false;
    double FProgressFromValue = 0;
    TovGPHVMeterScalePosition FScalePosition = ovgpspAfterTrack;
    bool FShowProgress = true;
    // A drag holds the capture; losing it ends the drag.
    bool FCapturing = false;
    // Follows the focus messages: the window still has the focus while it is told it loses it.
    bool FHasFocus = false;
};

} // namespace orvanta
