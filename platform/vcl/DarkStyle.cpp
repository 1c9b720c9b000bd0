// platform/vcl/DarkStyle.cpp
// "Dark": the custom style that ships with the platform. Grey surfaces, light text, a blue accent,
// boxes rounded by 2 pixels.
#include "platform/vcl/StylePainter.h"

namespace vcl {

namespace {

// Written RRGGBB for readability; TColor keeps BBGGRR.
constexpr TColor Hex(uint32_t ARgb) {
    return TColor(((ARgb & 0xFF) << 16) | (ARgb & 0xFF00) | ((ARgb >> 16) & 0xFF));
}

TStylePalette DarkPalette() {
    TStylePalette P;
    P.Name = "Dark";
    P.System = false;
    P.Radius = 2;

    const TColor Sys[win::COLOR_MENUBAR + 1] = {
        Hex(0x2B2B2B), // COLOR_SCROLLBAR
        Hex(0x1E1E1E), // COLOR_BACKGROUND
        Hex(0x2B2B2B), // COLOR_ACTIVECAPTION
        Hex(0x333333), // COLOR_INACTIVECAPTION
        Hex(0x2B2B2B), // COLOR_MENU
        Hex(0x2B2B2B), // COLOR_WINDOW
        Hex(0x1A1A1A), // COLOR_WINDOWFRAME
        Hex(0xE0E0E0), // COLOR_MENUTEXT
        Hex(0xE0E0E0), // COLOR_WINDOWTEXT
        Hex(0xE0E0E0), // COLOR_CAPTIONTEXT
        Hex(0x383838), // COLOR_ACTIVEBORDER
        Hex(0x383838), // COLOR_INACTIVEBORDER
        Hex(0x252525), // COLOR_APPWORKSPACE
        Hex(0x0063B1), // COLOR_HIGHLIGHT
        Hex(0xFFFFFF), // COLOR_HIGHLIGHTTEXT
        Hex(0x383838), // COLOR_BTNFACE
        Hex(0x1E1E1E), // COLOR_BTNSHADOW
        Hex(0x7A7A7A), // COLOR_GRAYTEXT
        Hex(0xE0E0E0), // COLOR_BTNTEXT
        Hex(0x9A9A9A), // COLOR_INACTIVECAPTIONTEXT
        Hex(0x5A5A5A), // COLOR_BTNHIGHLIGHT
        Hex(0x141414), // COLOR_3DDKSHADOW
        Hex(0x4A4A4A), // COLOR_3DLIGHT
        Hex(0xE0E0E0), // COLOR_INFOTEXT
        Hex(0x2F2F2F), // COLOR_INFOBK
        Hex(0x000000), // 25
        Hex(0x4CC2FF), // COLOR_HOTLIGHT
        Hex(0x2B2B2B), // COLOR_GRADIENTACTIVECAPTION
        Hex(0x333333), // COLOR_GRADIENTINACTIVECAPTION
        Hex(0x0063B1), // COLOR_MENUHILIGHT
        Hex(0x2B2B2B), // COLOR_MENUBAR
    };
    std::copy(std::begin(Sys), std::end(Sys), P.SysColors);

    P.Face = Hex(0x454545);
    P.FaceHot = Hex(0x505050);
    P.FacePressed = Hex(0x2F2F2F);
    P.FaceDisabled = Hex(0x3C3C3C);
    P.Border = Hex(0x5C5C5C);
    P.BorderHot = Hex(0x7A7A7A);
    P.BorderPressed = Hex(0x7A7A7A);
    P.BorderDisabled = Hex(0x4A4A4A);
    P.Accent = Hex(0x0078D7);
    P.Text = Hex(0xE0E0E0);
    P.TextHot = Hex(0xFFFFFF);
    P.TextDisabled = Hex(0x7A7A7A);
    P.Window = Hex(0x2B2B2B);
    P.WindowText = Hex(0xE0E0E0);
    P.FieldDisabled = Hex(0x333333);
    P.Selection = Hex(0x0063B1);
    P.SelectionText = Hex(0xFFFFFF);
    P.SelectionInactive = Hex(0x3F3F46);
    P.SelectionInactiveText = Hex(0xE0E0E0);
    P.ItemHot = Hex(0x3A3A3A);
    P.Background = Hex(0x383838);
    P.Pane = Hex(0x2F2F2F);
    P.Separator = Hex(0x5C5C5C);
    P.Track = Hex(0x2E2E2E);
    P.Thumb = Hex(0x6E6E6E);
    P.ThumbHot = Hex(0x8A8A8A);
    P.ThumbPressed = Hex(0xA0A0A0);
    P.Chunk = Hex(0x0078D7);
    P.TipFill = Hex(0x3A3A3A);
    P.TipFill2 = Hex(0x2F2F2F);
    P.TipBorder = Hex(0x5C5C5C);
    P.TipText = Hex(0xE0E0E0);
    return P;
}

} // namespace

std::unique_ptr<TCustomStyleServices> CreateDarkStyle() {
    return std::make_unique<TPaintedStyle>(DarkPalette());
}

} // namespace vcl
