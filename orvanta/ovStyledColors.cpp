// orvanta/ovStyledColors.cpp
// Styled colours: system and element colours through the active custom style, and the colour
// arithmetic (darker, lighter, mixed, HSL/HSB) the painters build on.
#include "orvanta/ovStyledColors.h"

#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovOSProbes.h"

#include <algorithm>

namespace orvanta {

using namespace vcl;
using namespace detail;

namespace {

// ColorToRGB resolves system colours first, so the result is the plain mean of the three channels,
// 0 to 255. Example: (255, 128, 0) gives 127.
int Brightness(TColor C) {
    const TColor RGB = ColorToRGB(C);
    return (Red(RGB) + Green(RGB) + Blue(RGB)) / 3;
}

using TStateDetails = TThemedElementDetails[5]; // normal, hot, pressed, focused, disabled

// The details array is indexed by AState, so its five entries must follow the state enum's order.
// Without a custom style, the classic colour is returned.
TColor ElementTextColor(TovsCtrlState AState, const TStateDetails& ADetails) {
    const TColor Classic = AState == ovsDisabled ? clGrayText : clBtnText;
    if (!IsCustomStyle())
        return Classic;
    TColor C = clNone;
    // A style that has no text colour for the element, or reports clNone, falls through to the
    // style's button text colour.
    if (Style()->GetElementColor(ADetails[AState], ecTextColor, C) && C != clNone)
        return C;
    // A style without the colour keeps text readable on its faces.
    return Style()->GetSystemColor(clBtnText);
}

} // namespace

TColor GetStyledSystemColor(TColor AColor) {
    // Without a custom style, the colour comes back unresolved, possibly still a system colour.
    return IsCustomStyle() ? Style()->GetSystemColor(AColor) : AColor;
}

TColor GetEditBackgroundColor(bool ADisabled) {
    if (IsCustomStyle())
        return Style()->GetStyleColor(ADisabled ? scEditDisabled : scEdit);
    return clWindow;
}

TColor GetEditTextColor(TovsCtrlState AState) {
    if (IsCustomStyle())
        return Style()->GetStyleFontColor(AState == ovsNormal ? sfEditBoxTextNormal : sfEditBoxTextDisabled);
    return AState == ovsDisabled ? clGrayText : clWindowText;
}

bool IsDarkFaceColor() {
    // The face counts as dark when its channel mean is below 128. Example: (64, 64, 64) is dark,
    // (200, 200, 200) is not.
    return Brightness(GetStyledSystemColor(clBtnFace)) < 128;
}

bool IsDarkWindowColor() {
    return Brightness(GetStyledSystemColor(clWindow)) < 128;
}

TColor GetSelectionTextColor() {
    // The checks run in order. Unthemed, or XP without a custom style, gives clHighlightText.
    // Windows 11 without a custom style gives clWindowText. Otherwise the selected grid cell's
    // text colour is used, with clHighlightText as the fallback.
    if (!Themed() || (IsWindowsXP() && !IsCustomStyle()))
        return clHighlightText;
    if (IsWindows11OrLater() && !IsCustomStyle())
        return clWindowText;
    TColor C = clNone;
    if (Style()->GetElementColor(GetElementDetails(tgCellSelected), ecTextColor, C) && C != clNone)
        return C;
    return clHighlightText;
}

TColor GetButtonTextColor(TovsCtrlState AState) {
    // The static table is built on the first call only. Buttons use the defaulted element for the
    // focused state.
    static const TStateDetails Details = {
        GetElementDetails(tbPushButtonNormal), GetElementDetails(tbPushButtonHot),
        GetElementDetails(tbPushButtonPressed), GetElementDetails(tbPushButtonDefaulted),
        GetElementDetails(tbPushButtonDisabled)};
    return ElementTextColor(AState, Details);
}

TColor GetToolButtonTextColor(TovsCtrlState AState) {
    // A focused tool button takes the hot element's colour.
    static const TStateDetails Details = {GetElementDetails(ttbButtonNormal), GetElementDetails(ttbButtonHot),
                                          GetElementDetails(ttbButtonPressed),
                                          GetElementDetails(ttbButtonHot),
                                          GetElementDetails(ttbButtonDisabled)};
    return ElementTextColor(AState, Details);
}

TColor GetCheckBoxTextColor(TovsCtrlState AState) {
    // Check boxes use the unchecked elements, with hot standing in for focused.
    static const TStateDetails Details = {
        GetElementDetails(tbCheckBoxUncheckedNormal), GetElementDetails(tbCheckBoxUncheckedHot),
        GetElementDetails(tbCheckBoxUncheckedPressed), GetElementDetails(tbCheckBoxUncheckedHot),
        GetElementDetails(tbCheckBoxUncheckedDisabled)};
    return ElementTextColor(AState, Details);
}

TColor GetHeaderTextColor(TovsCtrlState AState) {
    // The header element has no disabled state; the check box's stands in.
    static const TStateDetails Details = {
        GetElementDetails(tgFixedCellNormal), GetElementDetails(tgFixedCellHot),
        GetElementDetails(tgFixedCellPressed), GetElementDetails(tgFixedCellNormal),
        GetElementDetails(tbCheckBoxUncheckedDisabled)};
    return ElementTextColor(AState, Details);
}

TColor GetTabTextColor(TovsCtrlState AState) {
    // A pressed tab shows the normal tab's colour, and a focused tab shows the selected tab's
    // colour.
    static const TStateDetails Details = {GetElementDetails(ttTabItemNormal), GetElementDetails(ttTabItemHot),
                                          GetElementDetails(ttTabItemNormal),
                                          GetElementDetails(ttTabItemSelected),
                                          GetElementDetails(ttTabItemDisabled)};
    return ElementTextColor(AState, Details);
}

TColor GetTabButtonTextColor(TovsCtrlState AState) {
    // A pressed button is mapped to the focused state, which GetTabTextColor reads from the
    // selected tab element.
    return GetTabTextColor(AState == ovsPressed ? ovsFocused : AState);
}

TColor DarkerColor(TColor AColor, uint8_t APercent) {
    // APercent is an unsigned byte, so P ends up in 0..100.
    const int P = std::min<int>(APercent, 100);
    const TColor C = ColorToRGB(AColor);
    // Each channel loses P percent of itself. Example: 200 at 10 % becomes 180, and 0 stays 0.
    auto Channel = [&](int V) { return V - rtl::MulDiv(V, P, 100); };
    return MakeColor(Channel(Red(C)), Channel(Green(C)), Channel(Blue(C)));
}

TColor LighterColor(TColor AColor, uint8_t APercent) {
    const int P = std::min<int>(APercent, 100);
    const TColor C = ColorToRGB(AColor);
    // Each channel moves P percent of the way toward 255. Example: 155 at 10 % becomes 165, and
    // 255 stays 255.
    auto Channel = [&](int V) { return V + rtl::MulDiv(255 - V, P, 100); };
    return MakeColor(Channel(Red(C)), Channel(Green(C)), Channel(Blue(C)));
}

TColor MixColors(TColor AColor1, TColor AColor2) {
    const TColor A = ColorToRGB(AColor1), B = ColorToRGB(AColor2);
    // Each channel is averaged, and the shift drops the half. Example: 255 and 0 give 127.
    return MakeColor((Red(A) + Red(B)) >> 1, (Green(A) + Green(B)) >> 1, (Blue(A) + Blue(B)) >> 1);
}

void RGBToHSL(TColor AColor, double& AH, double& AS, double& AL) {
    const TColor C = ColorToRGB(AColor);
    const double R = Red(C) / 255.0, G = Green(C) / 255.0, B = Blue(C) / 255.0;
    const double Max = std::max({R, G, B}), Min = std::min({R, G, B});
    // Lightness is the midpoint of the largest and smallest channel, both on a 0 to 1 scale.
    AL = (Max + Min) / 2;
    // Greys have no hue or saturation, which avoids dividing by a zero D below.
    if (Max == Min) {
        AH = 0;
        AS = 0;
        return;
    }
    const double D = Max - Min;
    // Above half lightness the saturation formula divides by the distance to white instead.
    // Example: pure red has L = 0.5 and S = 1 / 1 = 1.
    AS = AL > 0.5 ? D / (2 - Max - Min) : D / (Max + Min);
    if (Max == R)
        AH = (G - B) / D + (G < B ? 6 : 0);
    else if (Max == G)
        AH = (B - R) / D + 2;
    else
        AH = (R - G) / D + 4;
    AH /= 6;
}

void RGBToHSB(TColor AColor, int& AH, int& AS, int& AB) {
    const TColor C = ColorToRGB(AColor);
    const int R = Red(C), G = Green(C), B = Blue(C);
    const int Max = std::max({R, G, B}), Min = std::min({R, G, B});
    // Brightness is the largest channel as a percentage, and saturation is the spread over that
    // largest channel. Example: (255, 128, 0) gives B 100, S 100.
    AB = int(rtl::Round(100.0 * Max / 255));
    AS = Max == 0 ? 0 : int(rtl::Round(100.0 * (Max - Min) / Max));
    if (Max == Min) {
        AH = 0;
        return;
    }
    const double D = Max - Min;
    double H;
    if (Max == R)
        H = 60 * ((G - B) / D);
    else if (Max == G)
        H = 60 * ((B - R) / D + 2);
    else
        H = 60 * ((R - G) / D + 4);
    if (H < 0)
        H += 360;
    // The modulo turns a hue that rounds to 360 back into 0. Example: (255, 0, 1) gives about
    // -0.24, then 359.76, which rounds to 360 and ends as 0.
    AH = int(rtl::Round(H)) % 360;
}

void RGBToHSBFixed(TColor AColor, int& AH, int& AS, int& AB) {
    RGBToHSB(AColor, AH, AS, AB);
    // For coloured input, hue is taken from HSL scaled by 359 rather than 360; greys keep 0.
    // Example: blue gives 2/3 × 359 ≈ 239 here against 240 from RGBToHSB.
    if (AS != 0) {
        double H, S, L;
        RGBToHSL(AColor, H, S, L);
        AH = int(rtl::Round(359 * H));
    }
}

TColor ContrastShade(TColor AColor) {
    int H, S, B;
    RGBToHSB(AColor, H, S, B);
    // Example: (30, 30, 30) has brightness 12, so it is lightened by 10 %.
    return B >= 50 ? DarkerColor(AColor, 10) : LighterColor(AColor, 10);
}

} // namespace orvanta
