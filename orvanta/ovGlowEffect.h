// orvanta/ovGlowEffect.h
// The glow settings of labels, panels and buttons.
#pragma once
#include "orvanta/ovDrawTypes.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"

namespace orvanta {

// The glow a label or panel shows behind its caption and glyph. Setters store a change and then,
// while Enabled, fire OnChange; Enabled fires on its own every change.
class TovGlowEffect : public rtl::TPersistent {
    RTL_CLASS(TovGlowEffect, rtl::TPersistent)
public:
    TovGlowEffect() = default;
    void Assign(rtl::TPersistent* ASource) override;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor AValue);
    uint8_t GetAlphaValue() const { return FAlphaValue; }
    void SetAlphaValue(uint8_t AValue);
    uint8_t GetGlowSize() const { return FGlowSize; }
    void SetGlowSize(uint8_t AValue);
    uint8_t GetOffset() const { return FOffset; }
    void SetOffset(uint8_t AValue);
    bool GetIntensive() const { return FIntensive; }
    void SetIntensive(bool AValue);
    bool GetStyleColors() const { return FStyleColors; }
    void SetStyleColors(bool AValue);

    // What painters use: Color through the custom style (with StyleColors); a highlight glow
    // 80 less opaque (above 170) in classic drawing.
    TColor GetStyledColor() const;
    uint8_t GetStyledAlphaValue() const;

    rtl::TNotifyEvent OnChange;

protected:
    void Changed();
    TColor StyledColor(TColor AColor) const;

    bool FEnabled = false;
    TColor FColor = vcl::clHighlight;
    uint8_t FAlphaValue = 255;
    uint8_t FGlowSize = 7;
    uint8_t FOffset = 0;
    bool FIntensive = true;
    bool FStyleColors = true;
};

class TovButtonGlowEffect : public TovGlowEffect {
    RTL_CLASS(TovButtonGlowEffect, TovGlowEffect)
public:
    TovButtonGlowEffect() = default;
    void Assign(rtl::TPersistent* ASource) override;

    TColor GetHotColor() const { return FHotColor; }
    void SetHotColor(TColor AValue);
    TColor GetPressedColor() const { return FPressedColor; }
    void SetPressedColor(TColor AValue);
    TColor GetFocusedColor() const { return FFocusedColor; }
    void SetFocusedColor(TColor AValue);
    uint8_t GetPressedAlphaValue() const { return FPressedAlphaValue; }
    void SetPressedAlphaValue(uint8_t AValue);
    uint8_t GetPressedGlowSize() const { return FPressedGlowSize; }
    void SetPressedGlowSize(uint8_t AValue);
    TovsCtrlStates GetStates() const { return FStates; }
    void SetStates(TovsCtrlStates AValue);

    TColor GetStyledHotColor() const { return StyledColor(FHotColor); }
    TColor GetStyledPressedColor() const { return StyledColor(FPressedColor); }
    TColor GetStyledFocusedColor() const { return StyledColor(FFocusedColor); }
    // 50 less opaque (above 200) for a highlight pressed glow in classic drawing.
    uint8_t GetStyledPressedAlphaValue() const;

private:
    TColor FHotColor = vcl::clNone;
    TColor FPressedColor = vcl::clNone;
    TColor FFocusedColor = vcl::clNone;
    uint8_t FPressedAlphaValue = 255;
    uint8_t FPressedGlowSize = 7;
    TovsCtrlStates FStates{ovsHot, ovsPressed, ovsFocused};
};

} // namespace orvanta
