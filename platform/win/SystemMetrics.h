// platform/win/SystemMetrics.h
// System metrics and parameters from a fixed table (the values of a 96-DPI desktop with the
// built-in flat theme), so layouts are the same on every machine. The screen size is the back
// end's.
//
//   SM_CXSCREEN/SM_CYSCREEN, SM_CXFULLSCREEN/.., SM_CXVIRTUALSCREEN/..   back end's screen
//   SM_CXVSCROLL, SM_CYHSCROLL, SM_CYVSCROLL, SM_CXHSCROLL, SM_CYVTHUMB, SM_CXHTHUMB   17
//   SM_CYCAPTION 23   SM_CYSMCAPTION 23   SM_CYMENU 20   SM_CXSIZE/SM_CYSIZE 36/22
//   SM_CXBORDER/SM_CYBORDER 1   SM_CXEDGE/SM_CYEDGE 2   SM_CXFIXEDFRAME/.. 3   SM_CXFRAME/.. 4
//   SM_CXPADDEDBORDER 4   SM_CXFOCUSBORDER/.. 1   SM_CXICON/SM_CYICON, SM_CXCURSOR/.. 32
//   SM_CXSMICON/SM_CYSMICON 16   SM_CXDOUBLECLK/SM_CYDOUBLECLK 4   SM_CXDRAG/SM_CYDRAG 4
//   SM_CXMENUCHECK/.. 15   SM_CXMIN/SM_CYMIN 136/39   SM_CXMINTRACK/.. 136/39
//   SM_CXMAXTRACK/SM_CYMAXTRACK screen + 12   SM_CXICONSPACING/.. 75
//   SM_MOUSEPRESENT 1   SM_CMOUSEBUTTONS 3   SM_MOUSEWHEELPRESENT 1   SM_CMONITORS the back end's
//   SM_SAMEDISPLAYFORMAT 1   SM_SWAPBUTTON, SM_DEBUG, SM_REMOTESESSION, others 0
#pragma once
#include "platform/base/Types.h"
#include "platform/gdi/Fonts.h"

namespace win {

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYKANJIWINDOW = 18;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_DEBUG = 22;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXICONSPACING = 38;
constexpr int SM_CYICONSPACING = 39;
constexpr int SM_MENUDROPALIGNMENT = 40;
constexpr int SM_CMOUSEBUTTONS = 43;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXMAXTRACK = 59;
constexpr int SM_CYMAXTRACK = 60;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_MOUSEWHEELPRESENT = 75;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
constexpr int SM_SAMEDISPLAYFORMAT = 81;
constexpr int SM_CXFOCUSBORDER = 83;
constexpr int SM_CYFOCUSBORDER = 84;
constexpr int SM_CXPADDEDBORDER = 92;
constexpr int SM_REMOTESESSION = 0x1000;

// 0 for an index the table does not know.
int GetSystemMetrics(int AIndex);
// Test seam: GetSystemMetrics answers AValue for AIndex until the overrides are reset.
void SetSystemMetricOverride(int AIndex, int AValue);
void ResetSystemMetricOverrides();

constexpr UINT SPI_GETBORDER = 0x0005;
constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A;
constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016;
constexpr UINT SPI_GETICONTITLELOGFONT = 0x001F;
constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETHIGHCONTRAST = 0x0042;
constexpr UINT SPI_GETFONTSMOOTHING = 0x004A;
constexpr UINT SPI_GETMOUSEHOVERWIDTH = 0x0062;
constexpr UINT SPI_GETMOUSEHOVERHEIGHT = 0x0064;
constexpr UINT SPI_GETMOUSEHOVERTIME = 0x0066;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT SPI_GETMENUSHOWDELAY = 0x006A;
constexpr UINT SPI_GETWHEELSCROLLCHARS = 0x006C;
constexpr UINT SPI_GETKEYBOARDCUES = 0x100A;
constexpr UINT SPI_GETMENUUNDERLINES = SPI_GETKEYBOARDCUES;
constexpr UINT SPI_GETCOMBOBOXANIMATION = 0x1004;
constexpr UINT SPI_GETLISTBOXSMOOTHSCROLLING = 0x1006;
constexpr UINT SPI_GETGRADIENTCAPTIONS = 0x1008;
constexpr UINT SPI_GETHOTTRACKING = 0x100E;
constexpr UINT SPI_GETMENUFADE = 0x1012;
constexpr UINT SPI_GETSELECTIONFADE = 0x1014;
constexpr UINT SPI_GETTOOLTIPANIMATION = 0x1016;
constexpr UINT SPI_GETTOOLTIPFADE = 0x1018;
constexpr UINT SPI_GETFLATMENU = 0x1022;
constexpr UINT SPI_GETDROPSHADOW = 0x1024;
constexpr UINT SPI_GETCLIENTAREAANIMATION = 0x1042;
constexpr UINT SPI_GETFOCUSBORDERWIDTH = 0x200E;
constexpr UINT SPI_GETFOCUSBORDERHEIGHT = 0x2010;
constexpr UINT SPI_GETCARETWIDTH = 0x2006;

constexpr DWORD HCF_HIGHCONTRASTON = 0x00000001;

struct HIGHCONTRAST {
    UINT cbSize = sizeof(HIGHCONTRAST);
    DWORD dwFlags = 0;
    const char* lpszDefaultScheme = nullptr;
};

struct NONCLIENTMETRICS {
    UINT cbSize = sizeof(NONCLIENTMETRICS);
    int iBorderWidth = 0;
    int iScrollWidth = 0;
    int iScrollHeight = 0;
    int iCaptionWidth = 0;
    int iCaptionHeight = 0;
    gdi::LOGFONT lfCaptionFont;
    int iSmCaptionWidth = 0;
    int iSmCaptionHeight = 0;
    gdi::LOGFONT lfSmCaptionFont;
    int iMenuWidth = 0;
    int iMenuHeight = 0;
    gdi::LOGFONT lfMenuFont;
    gdi::LOGFONT lfStatusFont;
    gdi::LOGFONT lfMessageFont;
    int iPaddedBorderWidth = 0;
};

// Answers the SPI_GET* actions above: BOOL-valued ones write a BOOL, counts and sizes a UINT (or
// int), SPI_GETWORKAREA a RECT (the primary display's work area), SPI_GETNONCLIENTMETRICS a
// NONCLIENTMETRICS whose fonts are Tahoma -11 (bold for captions), SPI_GETICONTITLELOGFONT one such font,
// SPI_GETHIGHCONTRAST a HIGHCONTRAST with the scheme off. FALSE for anything else, including
// every SPI_SET*.
BOOL SystemParametersInfo(UINT AAction, UINT AParam, void* AValue, UINT AWinIni);

} // namespace win
