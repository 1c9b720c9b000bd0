// orvanta/ovStyledColors.h
// Colours through the active custom style, and colour arithmetic.
#pragma once
#include "orvanta/ovDrawTypes.h"

namespace orvanta {

// Under a custom style the style's colour for a system colour; otherwise AColor unchanged.
TColor GetStyledSystemColor(TColor AColor);
TColor GetEditBackgroundColor(bool ADisabled);
TColor GetEditTextColor(TovsCtrlState AState);
bool IsDarkFaceColor();
bool IsDarkWindowColor();
TColor GetSelectionTextColor();

// Caption colours by state: the custom style's text colour of the state's element, else (and
// without a custom style) clBtnText, clGrayText when disabled.
TColor GetButtonTextColor(TovsCtrlState AState);
TColor GetToolButtonTextColor(TovsCtrlState AState);
TColor GetCheckBoxTextColor(TovsCtrlState AState);
TColor GetHeaderTextColor(TovsCtrlState AState);
TColor GetTabTextColor(TovsCtrlState AState);
// A pressed tab-like button shows the selected tab's colour.
TColor GetTabButtonTextColor(TovsCtrlState AState);

// Percentages above 100 count as 100; results are plain RGB colours.
TColor DarkerColor(TColor AColor, uint8_t APercent);
TColor LighterColor(TColor AColor, uint8_t APercent);
TColor MixColors(TColor AColor1, TColor AColor2);
// 10 % darker for colours whose brightest channel is 127 or more, else 10 % lighter.
TColor ContrastShade(TColor AColor);
// Hue, saturation and lightness in 0..1.
void RGBToHSL(TColor AColor, double& AH, double& AS, double& AL);
// Hue in degrees 0..359, saturation and brightness in whole percent.
void RGBToHSB(TColor AColor, int& AH, int& AS, int& AB);
void RGBToHSBFixed(TColor AColor, int& AH, int& AS, int& AB);

} // namespace orvanta
