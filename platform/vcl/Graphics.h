// platform/vcl/Graphics.h
// Colours of the component library. The canvas, bitmap, font, pen and brush classes join this
// header later; until then it stays header-only and free of Qt.
#pragma once
#include "platform/win/SysColors.h"

#include <cstdint>

namespace vcl {

// 0x00BBGGRR for plain colours; 0xFF0000xx names system colour xx.
using TColor = int32_t;

namespace detail {
constexpr TColor SystemColor(int AIndex) {
    return static_cast<TColor>(0xFF000000u | uint32_t(AIndex));
}
} // namespace detail

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

constexpr TColor clScrollBar = detail::SystemColor(win::COLOR_SCROLLBAR);
constexpr TColor clBackground = detail::SystemColor(win::COLOR_BACKGROUND);
constexpr TColor clActiveCaption = detail::SystemColor(win::COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = detail::SystemColor(win::COLOR_INACTIVECAPTION);
constexpr TColor clMenu = detail::SystemColor(win::COLOR_MENU);
constexpr TColor clWindow = detail::SystemColor(win::COLOR_WINDOW);
constexpr TColor clWindowFrame = detail::SystemColor(win::COLOR_WINDOWFRAME);
constexpr TColor clMenuText = detail::SystemColor(win::COLOR_MENUTEXT);
constexpr TColor clWindowText = detail::SystemColor(win::COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = detail::SystemColor(win::COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = detail::SystemColor(win::COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = detail::SystemColor(win::COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = detail::SystemColor(win::COLOR_APPWORKSPACE);
constexpr TColor clHighlight = detail::SystemColor(win::COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = detail::SystemColor(win::COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = detail::SystemColor(win::COLOR_BTNFACE);
constexpr TColor clBtnShadow = detail::SystemColor(win::COLOR_BTNSHADOW);
constexpr TColor clGrayText = detail::SystemColor(win::COLOR_GRAYTEXT);
constexpr TColor clBtnText = detail::SystemColor(win::COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = detail::SystemColor(win::COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = detail::SystemColor(win::COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = detail::SystemColor(win::COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = detail::SystemColor(win::COLOR_3DLIGHT);
constexpr TColor clInfoText = detail::SystemColor(win::COLOR_INFOTEXT);
constexpr TColor clInfoBk = detail::SystemColor(win::COLOR_INFOBK);
constexpr TColor clHotLight = detail::SystemColor(win::COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = detail::SystemColor(win::COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = detail::SystemColor(win::COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = detail::SystemColor(win::COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = detail::SystemColor(win::COLOR_MENUBAR);

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// Resolves a system colour through the current system colour table; any other value, clNone and
// clDefault included, comes back unchanged.
inline constexpr TColor ColorToRGB(TColor AColor) {
    return AColor < 0 ? static_cast<TColor>(win::GetSysColor(AColor & 0xFF)) : AColor;
}

} // namespace vcl
