// orvanta/ovGlowEffect.cpp
// The glow settings a label, panel or button keeps: TovGlowEffect and TovButtonGlowEffect.
#include "orvanta/ovGlowEffect.h"

#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovOSProbes.h"
#include "orvanta/ovStyledColors.h"

namespace orvanta {

using namespace vcl;
using namespace detail;

// Registers the properties with the class description: each published property pairs a getter with
// its setter, and colour properties carry TColorTypeInfo. OnChange is registered as Public, with
// the event field used for both reading and writing.
RTL_DESCRIBE(TovGlowEffect, B) {
    B.Published("Enabled", &TovGlowEffect::GetEnabled, &TovGlowEffect::SetEnabled)
        .Published("Color", &TovGlowEffect::GetColor, &TovGlowEffect::SetColor, TColorTypeInfo())
        .Published("AlphaValue", &TovGlowEffect::GetAlphaValue, &TovGlowEffect::SetAlphaValue)
        .Published("GlowSize", &TovGlowEffect::GetGlowSize, &TovGlowEffect::SetGlowSize)
        .Published("Offset", &TovGlowEffect::GetOffset, &TovGlowEffect::SetOffset)
        .Published("Intensive", &TovGlowEffect::GetIntensive, &TovGlowEffect::SetIntensive)
        .Published("StyleColors", &TovGlowEffect::GetStyleColors, &TovGlowEffect::SetStyleColors)
        .Public("OnChange", &TovGlowEffect::OnChange, &TovGlowEffect::OnChange);
}

// Every setter except SetEnabled funnels through here. While the effect is disabled, changes are
// stored without any notification, so the owner is not asked to repaint a glow it does not draw.
void TovGlowEffect::Changed() {
    if (FEnabled && OnChange)
        OnChange(this);
}

// Copies every field before calling Changed, so a listener sees the complete new state and never a
// half-copied one.
void TovGlowEffect::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TovGlowEffect*>(ASource)) {
        FEnabled = Source->FEnabled;
        FColor = Source->FColor;
        FAlphaValue = Source->FAlphaValue;
        FGlowSize = Source->FGlowSize;
        FOffset = Source->FOffset;
        FIntensive = Source->FIntensive;
        FStyleColors = Source->FStyleColors;
        Changed();
        return;
    }
    // Sources that are not a TovGlowEffect are handed to the base class unchanged.
    inherited::Assign(ASource);
}

// A call with the current value returns without notifying. Both switching on and switching off
// reach OnChange.
void TovGlowEffect::SetEnabled(bool AValue) {
    if (FEnabled == AValue)
        return;
    FEnabled = AValue;
    // Switching off must reach the owner too, so it is not gated by Enabled.
    if (OnChange)
        OnChange(this);
}

// Generates the setters. An equal value returns early, so reassigning a property never fires a
// notification; otherwise the field is stored and Changed decides whether OnChange runs.
#define OV_GLOW_SETTER(TClass, Name, TValue, Field)                                                          \
    void TClass::Set##Name(TValue AValue) {                                                                  \
        if (Field == AValue)                                                                                 \
            return;                                                                                          \
        Field = AValue;                                                                                      \
        Changed();                                                                                           \
    }

// The button setters use the protected Changed, so they are also silent while Enabled is false.
OV_GLOW_SETTER(TovGlowEffect, Color, TColor, FColor)
OV_GLOW_SETTER(TovGlowEffect, AlphaValue, uint8_t, FAlphaValue)
OV_GLOW_SETTER(TovGlowEffect, GlowSize, uint8_t, FGlowSize)
OV_GLOW_SETTER(TovGlowEffect, Offset, uint8_t, FOffset)
OV_GLOW_SETTER(TovGlowEffect, Intensive, bool, FIntensive)
OV_GLOW_SETTER(TovGlowEffect, StyleColors, bool, FStyleColors)
OV_GLOW_SETTER(TovButtonGlowEffect, HotColor, TColor, FHotColor)
OV_GLOW_SETTER(TovButtonGlowEffect, PressedColor, TColor, FPressedColor)
OV_GLOW_SETTER(TovButtonGlowEffect, FocusedColor, TColor, FFocusedColor)
OV_GLOW_SETTER(TovButtonGlowEffect, PressedAlphaValue, uint8_t, FPressedAlphaValue)
OV_GLOW_SETTER(TovButtonGlowEffect, PressedGlowSize, uint8_t, FPressedGlowSize)
OV_GLOW_SETTER(TovButtonGlowEffect, States, TovsCtrlStates, FStates)

#undef OV_GLOW_SETTER

TColor TovGlowEffect::StyledColor(TColor AColor) const {
    // && binds tighter than ?:, so mapping through GetStyledSystemColor needs both StyleColors and
    // an active custom style; in any other case the stored colour is returned as is.
    return FStyleColors && IsCustomStyle() ? GetStyledSystemColor(AColor) : AColor;
}

TColor TovGlowEffect::GetStyledColor() const {
    return StyledColor(FColor);
}

// For example, clHighlight at 255 with no custom style and no theme gives 175. A value of 170 or
// less is returned unchanged. Because the value must exceed 170, subtracting 80 cannot wrap below
// zero.
uint8_t TovGlowEffect::GetStyledAlphaValue() const {
    // A highlight glow at full strength is too heavy on classic system colours.
    if (FColor == clHighlight && FAlphaValue > 170 && !IsCustomStyle() && !Themed())
        return uint8_t(FAlphaValue - 80);
    return FAlphaValue;
}

// Lists only the properties TovButtonGlowEffect adds.
RTL_DESCRIBE(TovButtonGlowEffect, B) {
    B.Published("HotColor", &TovButtonGlowEffect::GetHotColor, &TovButtonGlowEffect::SetHotColor,
                TColorTypeInfo())
        .Published("PressedColor", &TovButtonGlowEffect::GetPressedColor,
                   &TovButtonGlowEffect::SetPressedColor, TColorTypeInfo())
        .Published("FocusedColor", &TovButtonGlowEffect::GetFocusedColor,
                   &TovButtonGlowEffect::SetFocusedColor, TColorTypeInfo())
        .Published("PressedAlphaValue", &TovButtonGlowEffect::GetPressedAlphaValue,
                   &TovButtonGlowEffect::SetPressedAlphaValue)
        .Published("PressedGlowSize", &TovButtonGlowEffect::GetPressedGlowSize,
                   &TovButtonGlowEffect::SetPressedGlowSize)
        .Published("States", &TovButtonGlowEffect::GetStates, &TovButtonGlowEffect::SetStates);
}

// The button fields are copied first; the base Assign below then copies the shared fields and
// fires Changed once with everything in place.
void TovButtonGlowEffect::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TovButtonGlowEffect*>(ASource)) {
        FHotColor = Source->FHotColor;
        FPressedColor = Source->FPressedColor;
        FFocusedColor = Source->FFocusedColor;
        FPressedAlphaValue = Source->FPressedAlphaValue;
        FPressedGlowSize = Source->FPressedGlowSize;
        FStates = Source->FStates;
    }
    // Runs whether or not the cast succeeded, so a plain TovGlowEffect source still supplies the
    // shared fields.
    inherited::Assign(ASource);
}

uint8_t TovButtonGlowEffect::GetStyledPressedAlphaValue() const {
    // For example, 255 becomes 205 and 201 becomes 151. Values of 200 or less are kept, and the
    // greater-than-200 check stops the subtraction of 50 from wrapping.
    if (FPressedColor == clHighlight && FPressedAlphaValue > 200 && !IsCustomStyle() && !Themed())
        return uint8_t(FPressedAlphaValue - 50);
    return FPressedAlphaValue;
}

} // namespace orvanta
