// platform/base/SysColors.h: the system colour indices and the built-in flat theme's colour table.
// The table is fixed, so painters and tests can rely on exact values.
#pragma once
#include "platform/base/Types.h"

namespace win {

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
// 25 is unassigned.
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;

namespace detail {

constexpr COLORREF FromRRGGBB(uint32_t V) {
    return RGB(BYTE(V >> 16), BYTE(V >> 8), BYTE(V));
}

// The flat theme, written RRGGBB for readability:
//   ScrollBar C8C8C8   Background 000000   ActiveCaption 99B4D1   InactiveCaption BFCDDB
//   Menu F0F0F0        Window FFFFFF       WindowFrame 646464     MenuText 000000
//   WindowText 000000  CaptionText 000000  ActiveBorder B4B4B4    InactiveBorder F4F7FC
//   AppWorkspace ABABAB  Highlight 0078D7  HighlightText FFFFFF   BtnFace F0F0F0
//   BtnShadow A0A0A0   GrayText 6D6D6D     BtnText 000000         InactiveCaptionText 000000
//   BtnHighlight FFFFFF  3DDkShadow 696969 3DLight E3E3E3         InfoText 000000
//   InfoBk FFFFE1      (25) 000000         HotLight 0066CC        GradientActiveCaption B9D1EA
//   GradientInactiveCaption D7E4F2         MenuHilight 0078D7     MenuBar F0F0F0
inline constexpr COLORREF FlatThemeColors[COLOR_MENUBAR + 1] = {
    FromRRGGBB(0xC8C8C8), FromRRGGBB(0x000000), FromRRGGBB(0x99B4D1), FromRRGGBB(0xBFCDDB),
    FromRRGGBB(0xF0F0F0), FromRRGGBB(0xFFFFFF), FromRRGGBB(0x646464), FromRRGGBB(0x000000),
    FromRRGGBB(0x000000), FromRRGGBB(0x000000), FromRRGGBB(0xB4B4B4), FromRRGGBB(0xF4F7FC),
    FromRRGGBB(0xABABAB), FromRRGGBB(0x0078D7), FromRRGGBB(0xFFFFFF), FromRRGGBB(0xF0F0F0),
    FromRRGGBB(0xA0A0A0), FromRRGGBB(0x6D6D6D), FromRRGGBB(0x000000), FromRRGGBB(0x000000),
    FromRRGGBB(0xFFFFFF), FromRRGGBB(0x696969), FromRRGGBB(0xE3E3E3), FromRRGGBB(0x000000),
    FromRRGGBB(0xFFFFE1), FromRRGGBB(0x000000), FromRRGGBB(0x0066CC), FromRRGGBB(0xB9D1EA),
    FromRRGGBB(0xD7E4F2), FromRRGGBB(0x0078D7), FromRRGGBB(0xF0F0F0),
};

} // namespace detail

// COLORREF (0x00BBGGRR) of a system colour index; 0 for an index outside the table.
inline constexpr COLORREF GetSysColor(int AIndex) {
    return AIndex >= 0 && AIndex <= COLOR_MENUBAR ? detail::FlatThemeColors[AIndex] : 0;
}

} // namespace win
