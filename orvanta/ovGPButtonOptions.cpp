// orvanta/ovGPButtonOptions.cpp
// The vector button's look per state (TovGPButtonOptions) and its badge (TovGPButtonBadge).
#include "orvanta/ovGPControls.h"

#include "orvanta/ovStyledColors.h"

namespace orvanta {

// --- TovGPButtonOptions -------------------------------------------------------------------------

RTL_DESCRIBE(TovGPButtonOptions, B) {
    using T = TovGPButtonOptions;
#define OV_PUB_COLOR(Name) .Published(#Name, &T::Get##Name, &T::Set##Name, vcl::TColorTypeInfo())
#define OV_PUB(Name) .Published(#Name, &T::Get##Name, &T::Set##Name)
    // clang-format off
    B OV_PUB_COLOR(NormalColor) OV_PUB_COLOR(HotColor) OV_PUB_COLOR(PressedColor) OV_PUB_COLOR(FocusedColor)
      OV_PUB_COLOR(DisabledColor)
      OV_PUB_COLOR(NormalColor2) OV_PUB_COLOR(HotColor2) OV_PUB_COLOR(PressedColor2) OV_PUB_COLOR(FocusedColor2)
      OV_PUB_COLOR(DisabledColor2)
      OV_PUB_COLOR(FrameNormalColor) OV_PUB_COLOR(FrameHotColor) OV_PUB_COLOR(FramePressedColor)
      OV_PUB_COLOR(FrameFocusedColor) OV_PUB_COLOR(FrameDisabledColor)
      OV_PUB(FrameWidth)
      OV_PUB_COLOR(FontNormalColor) OV_PUB_COLOR(FontHotColor) OV_PUB_COLOR(FontPressedColor)
      OV_PUB_COLOR(FontFocusedColor) OV_PUB_COLOR(FontDisabledColor)
      OV_PUB(NormalColorAlpha) OV_PUB(HotColorAlpha) OV_PUB(PressedColorAlpha) OV_PUB(FocusedColorAlpha)
      OV_PUB(DisabledColorAlpha)
      OV_PUB(NormalColor2Alpha) OV_PUB(HotColor2Alpha) OV_PUB(PressedColor2Alpha) OV_PUB(FocusedColor2Alpha)
      OV_PUB(DisabledColor2Alpha)
      OV_PUB(FrameNormalColorAlpha) OV_PUB(FrameHotColorAlpha) OV_PUB(FramePressedColorAlpha)
      OV_PUB(FrameFocusedColorAlpha) OV_PUB(FrameDisabledColorAlpha)
      OV_PUB(StyleColors)
      OV_PUB(ShapeCornerRadius) OV_PUB(ShapeStyle) OV_PUB(ShapeFillStyle) OV_PUB(ShapeFillGradientAngle)
      OV_PUB(ShapeFillGradientPressedAngle) OV_PUB(ShapeFillGradientColorOffset)
      OV_PUB(ArrowSize) OV_PUB(ArrowAreaSize) OV_PUB(ArrowType) OV_PUB(ArrowThickness) OV_PUB(ArrowThicknessScaled)
      OV_PUB_COLOR(ArrowNormalColor) OV_PUB(ArrowNormalColorAlpha) OV_PUB_COLOR(ArrowHotColor)
      OV_PUB(ArrowHotColorAlpha) OV_PUB_COLOR(ArrowPressedColor) OV_PUB(ArrowPressedColorAlpha)
      OV_PUB_COLOR(ArrowFocusedColor) OV_PUB(ArrowFocusedColorAlpha) OV_PUB_COLOR(ArrowDisabledColor)
      OV_PUB(ArrowDisabledColorAlpha)
      OV_PUB(PressedHotColors) OV_PUB(ShapeStyleLineSize);
    // clang-format on
#undef OV_PUB_COLOR
#undef OV_PUB
    // The painter sets the state and the owner wires the change event; neither is streamed.
    B.Public("State", &T::GetState, &T::SetState).Public("OnChange", &T::OnChange, &T::OnChange);
}

// Changed notifies the owner through OnChange, with this options object as sender, and does
// nothing when no handler is attached. Each setter below calls it only after a new value has been
// stored.
void TovGPButtonOptions::Changed() {
    if (OnChange)
        OnChange(this);
}

// OV_SET builds a setter that returns without effect when Guard is false or the value equals the
// stored F-field. Otherwise it stores the value and calls Changed. Guard is evaluated with AValue
// in scope. So SetFrameWidth(0) is dropped, and setting the same colour twice fires OnChange only
// once.
#define OV_SET(Name, Type, Guard)                                                                            \
    void TovGPButtonOptions::Set##Name(Type AValue) {                                                        \
        if (!(Guard) || F##Name == AValue)                                                                   \
            return;                                                                                          \
        F##Name = AValue;                                                                                    \
        Changed();                                                                                           \
    }
// Colour, alpha and flag setters accept any value. FrameWidth and ShapeCornerRadius must be
// positive, and ArrowSize must be above 6 (so 6 is dropped and 7 is kept). These, ArrowAreaSize
// and ShapeStyleLineSize must also pass win::IsExtent. ShapeStyle must lie between ovgpRect and
// ovgpSegmentedMiddleVertical. ShapeFillStyle and ArrowType must be one of their two named values.
OV_SET(NormalColor, TColor, true)
OV_SET(HotColor, TColor, true)
OV_SET(PressedColor, TColor, true)
OV_SET(FocusedColor, TColor, true)
OV_SET(DisabledColor, TColor, true)
OV_SET(NormalColor2, TColor, true)
OV_SET(HotColor2, TColor, true)
OV_SET(PressedColor2, TColor, true)
OV_SET(FocusedColor2, TColor, true)
OV_SET(DisabledColor2, TColor, true)
OV_SET(FrameNormalColor, TColor, true)
OV_SET(FrameHotColor, TColor, true)
OV_SET(FramePressedColor, TColor, true)
OV_SET(FrameFocusedColor, TColor, true)
OV_SET(FrameDisabledColor, TColor, true)
OV_SET(FrameWidth, int, AValue > 0 && win::IsExtent(AValue))
OV_SET(FontNormalColor, TColor, true)
OV_SET(FontHotColor, TColor, true)
OV_SET(FontPressedColor, TColor, true)
OV_SET(FontFocusedColor, TColor, true)
OV_SET(FontDisabledColor, TColor, true)
OV_SET(NormalColorAlpha, uint8_t, true)
OV_SET(HotColorAlpha, uint8_t, true)
OV_SET(PressedColorAlpha, uint8_t, true)
OV_SET(FocusedColorAlpha, uint8_t, true)
OV_SET(DisabledColorAlpha, uint8_t, true)
OV_SET(NormalColor2Alpha, uint8_t, true)
OV_SET(HotColor2Alpha, uint8_t, true)
OV_SET(PressedColor2Alpha, uint8_t, true)
OV_SET(FocusedColor2Alpha, uint8_t, true)
OV_SET(DisabledColor2Alpha, uint8_t, true)
OV_SET(FrameNormalColorAlpha, uint8_t, true)
OV_SET(FrameHotColorAlpha, uint8_t, true)
OV_SET(FramePressedColorAlpha, uint8_t, true)
OV_SET(FrameFocusedColorAlpha, uint8_t, true)
OV_SET(FrameDisabledColorAlpha, uint8_t, true)
OV_SET(StyleColors, bool, true)
OV_SET(ShapeCornerRadius, int, AValue > 0 && win::IsExtent(AValue))
OV_SET(ShapeStyle, TovGPButtonShapeStyle, AValue >= ovgpRect && AValue <= ovgpSegmentedMiddleVertical)
OV_SET(ShapeFillStyle, TovGPShapeFillStyle, AValue == ovgpsfColor || AValue == ovgpsfGradient)
OV_SET(ArrowSize, int, AValue > 6 && win::IsExtent(AValue))
OV_SET(ArrowAreaSize, int, win::IsExtent(AValue))
OV_SET(ArrowType, TovGPArrowType, AValue == ovgpatDefault || AValue == ovgpatModern)
OV_SET(ArrowThicknessScaled, bool, true)
OV_SET(ArrowNormalColor, TColor, true)
OV_SET(ArrowNormalColorAlpha, uint8_t, true)
OV_SET(ArrowHotColor, TColor, true)
OV_SET(ArrowHotColorAlpha, uint8_t, true)
OV_SET(ArrowPressedColor, TColor, true)
OV_SET(ArrowPressedColorAlpha, uint8_t, true)
OV_SET(ArrowFocusedColor, TColor, true)
OV_SET(ArrowFocusedColorAlpha, uint8_t, true)
OV_SET(ArrowDisabledColor, TColor, true)
OV_SET(ArrowDisabledColorAlpha, uint8_t, true)
OV_SET(PressedHotColors, bool, true)
OV_SET(ShapeStyleLineSize, int, win::IsExtent(AValue))
#undef OV_SET

// Settings that show only with the gradient fill (or the stroked arrow) store without a repaint
// otherwise.
#define OV_SET_SHOWN_WITH(Name, Type, Guard, Shown)                                                          \
    void TovGPButtonOptions::Set##Name(Type AValue) {                                                        \
        if (!(Guard) || F##Name == AValue)                                                                   \
            return;                                                                                          \
        F##Name = AValue;                                                                                    \
        if (Shown)                                                                                           \
            Changed();                                                                                       \
    }
OV_SET_SHOWN_WITH(ShapeFillGradientAngle, int, AValue >= -360 && AValue <= 360,
                  FShapeFillStyle == ovgpsfGradient)
OV_SET_SHOWN_WITH(ShapeFillGradientPressedAngle, int, AValue >= -360 && AValue <= 360,
                  FShapeFillStyle == ovgpsfGradient)
OV_SET_SHOWN_WITH(ShapeFillGradientColorOffset, uint8_t, true, FShapeFillStyle == ovgpsfGradient)
OV_SET_SHOWN_WITH(ArrowThickness, uint8_t, AValue > 0, FArrowType == ovgpatModern)
#undef OV_SET_SHOWN_WITH

void TovGPButtonOptions::Assign(rtl::TPersistent* ASource) {
    // A source that is not a TovGPButtonOptions is passed to the inherited Assign, which decides
    // how to handle it.
    auto* S = dynamic_cast<TovGPButtonOptions*>(ASource);
    if (!S) {
        inherited::Assign(ASource);
        return;
    }
    // Fields are copied directly rather than through the setters. No guard is re-checked, and this
    // method fires no OnChange. The state and the change handler are left as they were.
    FNormalColor = S->FNormalColor;
    FHotColor = S->FHotColor;
    FPressedColor = S->FPressedColor;
    FFocusedColor = S->FFocusedColor;
    FDisabledColor = S->FDisabledColor;
    FFrameNormalColor = S->FFrameNormalColor;
    FFrameHotColor = S->FFrameHotColor;
    FFramePressedColor = S->FFramePressedColor;
    FFrameFocusedColor = S->FFrameFocusedColor;
    FFrameDisabledColor = S->FFrameDisabledColor;
    FFrameWidth = S->FFrameWidth;
    FFontNormalColor = S->FFontNormalColor;
    FFontHotColor = S->FFontHotColor;
    FFontPressedColor = S->FFontPressedColor;
    FFontFocusedColor = S->FFontFocusedColor;
    FFontDisabledColor = S->FFontDisabledColor;
    FNormalColorAlpha = S->FNormalColorAlpha;
    FHotColorAlpha = S->FHotColorAlpha;
    FPressedColorAlpha = S->FPressedColorAlpha;
    FFocusedColorAlpha = S->FFocusedColorAlpha;
    FDisabledColorAlpha = S->FDisabledColorAlpha;
    FFrameNormalColorAlpha = S->FFrameNormalColorAlpha;
    FFrameHotColorAlpha = S->FFrameHotColorAlpha;
    FFramePressedColorAlpha = S->FFramePressedColorAlpha;
    FFrameFocusedColorAlpha = S->FFrameFocusedColorAlpha;
    FFrameDisabledColorAlpha = S->FFrameDisabledColorAlpha;
    FShapeStyle = S->FShapeStyle;
    FShapeCornerRadius = S->FShapeCornerRadius;
    FArrowSize = S->FArrowSize;
    FArrowAreaSize = S->FArrowAreaSize;
    FShapeFillStyle = S->FShapeFillStyle;
    FStyleColors = S->FStyleColors;
    FArrowNormalColor = S->FArrowNormalColor;
    FArrowNormalColorAlpha = S->FArrowNormalColorAlpha;
    FArrowHotColor = S->FArrowHotColor;
    FArrowHotColorAlpha = S->FArrowHotColorAlpha;
    FArrowPressedColor = S->FArrowPressedColor;
    FArrowPressedColorAlpha = S->FArrowPressedColorAlpha;
    FArrowFocusedColor = S->FArrowFocusedColor;
    FArrowFocusedColorAlpha = S->FArrowFocusedColorAlpha;
    FArrowDisabledColor = S->FArrowDisabledColor;
    FArrowDisabledColorAlpha = S->FArrowDisabledColorAlpha;
    FShapeStyleLineSize = S->FShapeStyleLineSize;
}

namespace {

// ByState returns the argument matching AState. Every state other than hot, pressed, focused and
// disabled, including the normal one, falls back to ANormal.
template <class T> T ByState(TovsCtrlState AState, T ANormal, T AHot, T APressed, T AFocused, T ADisabled) {
    switch (AState) {
    case ovsHot:
        return AHot;
    case ovsPressed:
        return APressed;
    case ovsFocused:
        return AFocused;
    case ovsDisabled:
        return ADisabled;
    default:
        return ANormal;
    }
}

} // namespace

// Each colour getter below passes its result through here. With StyleColors on, the colour is
// mapped by GetStyledSystemColor; otherwise it is returned unchanged. Alpha getters are never
// mapped.
TColor TovGPButtonOptions::Styled(TColor AColor) const {
    return FStyleColors ? GetStyledSystemColor(AColor) : AColor;
}

// The result depends on the last SetState, which the painter calls before it reads anything. For
// example, after SetState(ovsPressed) this returns the styled FPressedColor.
TColor TovGPButtonOptions::GetColor() const {
    return Styled(ByState(FState, FNormalColor, FHotColor, FPressedColor, FFocusedColor, FDisabledColor));
}

// The painter treats a clNone result as "derive both gradient ends from GetColor".
TColor TovGPButtonOptions::GetColor2() const {
    return Styled(
        ByState(FState, FNormalColor2, FHotColor2, FPressedColor2, FFocusedColor2, FDisabledColor2));
}

// The frame colour can be asked for a state other than FState. The painter uses this to draw a
// pressed frame while the fill uses the hot colours.
TColor TovGPButtonOptions::GetFrameColorOf(TovsCtrlState AState) const {
    return Styled(ByState(AState, FFrameNormalColor, FFrameHotColor, FFramePressedColor, FFrameFocusedColor,
                          FFrameDisabledColor));
}

TColor TovGPButtonOptions::GetFrameColor() const {
    return GetFrameColorOf(FState);
}

TColor TovGPButtonOptions::GetFontColor() const {
    return Styled(ByState(FState, FFontNormalColor, FFontHotColor, FFontPressedColor, FFontFocusedColor,
                          FFontDisabledColor));
}

TColor TovGPButtonOptions::GetArrowColor() const {
    return Styled(ByState(FState, FArrowNormalColor, FArrowHotColor, FArrowPressedColor, FArrowFocusedColor,
                          FArrowDisabledColor));
}

// Alphas are returned raw, 0 to 255 as stored, with no styling.
uint8_t TovGPButtonOptions::GetColorAlpha() const {
    return ByState(FState, FNormalColorAlpha, FHotColorAlpha, FPressedColorAlpha, FFocusedColorAlpha,
                   FDisabledColorAlpha);
}

uint8_t TovGPButtonOptions::GetColor2Alpha() const {
    return ByState(FState, FNormalColor2Alpha, FHotColor2Alpha, FPressedColor2Alpha, FFocusedColor2Alpha,
                   FDisabledColor2Alpha);
}

// This is the frame alpha for an explicit state, paired with GetFrameColorOf so colour and opacity
// come from the same state.
uint8_t TovGPButtonOptions::GetFrameColorAlphaOf(TovsCtrlState AState) const {
    return ByState(AState, FFrameNormalColorAlpha, FFrameHotColorAlpha, FFramePressedColorAlpha,
                   FFrameFocusedColorAlpha, FFrameDisabledColorAlpha);
}

uint8_t TovGPButtonOptions::GetFrameColorAlpha() const {
    return GetFrameColorAlphaOf(FState);
}

uint8_t TovGPButtonOptions::GetArrowColorAlpha() const {
    return ByState(FState, FArrowNormalColorAlpha, FArrowHotColorAlpha, FArrowPressedColorAlpha,
                   FArrowFocusedColorAlpha, FArrowDisabledColorAlpha);
}

// --- TovGPButtonBadge ---------------------------------------------------------------------------

RTL_DESCRIBE(TovGPButtonBadge, B) {
    using T = TovGPButtonBadge;
    // Only OnChange is public; the other badge properties are published, and Color carries the
    // colour type info.
    B.Published("Color", &T::GetColor, &T::SetColor, vcl::TColorTypeInfo())
        .Published("ColorAlpha", &T::GetColorAlpha, &T::SetColorAlpha)
        .Published("Font", &T::GetFont, &T::SetFont)
        .Published("Text", &T::GetText, &T::SetText)
        .Published("Visible", &T::GetVisible, &T::SetVisible)
        .Public("OnChange", &T::OnChange, &T::OnChange);
}

// The badge owns its font and sets defaults of bold white text. A negative Height sets the
// character height in pixels, as the VCL font convention defines.
TovGPButtonBadge::TovGPButtonBadge() : FFont(rtl::MakeOwned<vcl::TFont>()) {
    FFont->SetName("Tahoma");
    FFont->SetStyle({vcl::fsBold});
    FFont->SetColor(vcl::clWhite);
    FFont->SetHeight(-11);
    // Any edit to the owned font, including one made through SetFont's Assign, reaches Changed
    // through this event.
    FFont->OnChange = rtl::MakeEvent<&TovGPButtonBadge::FontChanged>(this);
}

TovGPButtonBadge::~TovGPButtonBadge() = default;

// As with the options, a source of another type goes to the inherited Assign.
void TovGPButtonBadge::Assign(rtl::TPersistent* ASource) {
    auto* S = dynamic_cast<TovGPButtonBadge*>(ASource);
    if (!S) {
        inherited::Assign(ASource);
        return;
    }
    FColor = S->FColor;
    FColorAlpha = S->FColorAlpha;
    FText = S->FText;
    FFont->Assign(S->FFont.get());
    FVisible = S->FVisible;
    // After copying, OnChange fires whenever a handler is set, even for a hidden badge. Changed
    // would stay silent in that case.
    if (OnChange)
        OnChange(this);
}

// A hidden badge's colour, text or font changes need no repaint, so they notify only while
// FVisible is true.
void TovGPButtonBadge::Changed() {
    if (FVisible && OnChange)
        OnChange(this);
}

// This adapts the font's OnChange signature to Changed; the sender is ignored.
void TovGPButtonBadge::FontChanged(rtl::TObject*) {
    Changed();
}

void TovGPButtonBadge::SetColor(TColor AValue) {
    if (FColor == AValue)
        return;
    FColor = AValue;
    Changed();
}

void TovGPButtonBadge::SetColorAlpha(uint8_t AValue) {
    if (FColorAlpha == AValue)
        return;
    FColorAlpha = AValue;
    Changed();
}

void TovGPButtonBadge::SetText(const std::string& AValue) {
    if (FText == AValue)
        return;
    FText = AValue;
    Changed();
}

// The given font's settings are copied into the owned font rather than keeping the pointer. A null
// argument is ignored. Any notification arrives through FontChanged.
void TovGPButtonBadge::SetFont(vcl::TFont* AValue) {
    if (AValue)
        FFont->Assign(AValue);
}

// A visibility change notifies directly. Routing it through Changed would miss hiding, since
// FVisible is already false by then.
void TovGPButtonBadge::SetVisible(bool AValue) {
    if (FVisible == AValue)
        return;
    FVisible = AValue;
    if (OnChange)
        OnChange(this);
}

} // namespace orvanta
