// platform/win/SystemMetrics.cpp: system metrics and parameters from a fixed table
#include "platform/win/SystemMetrics.h"

#include "platform/win/Backend.h"

#include <cstring>
#include <map>

namespace win {

namespace {

// Reads the back end's screen size on every call, so the screen-derived metrics below follow any
// change to it rather than a value cached at start-up.
SIZE Screen() {
    return GetBackend().GetScreenSize();
}

// A negative lfHeight asks GDI for a character height rather than a cell height; only height,
// weight, charset and face are set, so other fields keep their gdi::LOGFONT defaults.
gdi::LOGFONT DefaultFont(bool ABold) {
    gdi::LOGFONT Font;
    Font.lfHeight = -11;
    Font.lfWeight = ABold ? gdi::FW_BOLD : gdi::FW_NORMAL;
    Font.lfCharSet = gdi::DEFAULT_CHARSET;
    std::strcpy(Font.lfFaceName, "Tahoma");
    return Font;
}

// Copies the value byte for byte into the caller's buffer, which must hold at least sizeof(T). A
// null buffer gives FALSE with nothing written.
template <class T> BOOL Put(void* AValue, T AResult) {
    if (!AValue)
        return FALSE;
    std::memcpy(AValue, &AResult, sizeof AResult);
    return TRUE;
}

// A function-local static, so the map exists on first use from any caller. Entries persist until
// ResetSystemMetricOverrides clears them.
std::map<int, int>& Overrides() {
    static std::map<int, int> Map;
    return Map;
}

} // namespace

// Setting the same index again replaces the earlier value.
void SetSystemMetricOverride(int AIndex, int AValue) {
    Overrides()[AIndex] = AValue;
}

void ResetSystemMetricOverrides() {
    Overrides().clear();
}

// Overrides win over the table, including an override of 0. For example, forcing SM_CXVSCROLL to
// 20 widens the scroll bars, but SystemParametersInfo still reports 17.
int GetSystemMetrics(int AIndex) {
    if (const auto It = Overrides().find(AIndex); It != Overrides().end())
        return It->second;
    switch (AIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        return Screen().cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return Screen().cy;
    // Takes 23 (the caption height here) off the screen height, so a 1080-high screen gives 1057.
    case SM_CYFULLSCREEN:
        return Screen().cy - 23;
    // The screen width plus 12, so a 1920-wide screen gives 1932.
    case SM_CXMAXTRACK:
        return Screen().cx + 12;
    case SM_CYMAXTRACK:
        return Screen().cy + 12;
    // A single 17 serves as bar width, arrow length and thumb size. iScrollWidth and iScrollHeight
    // below repeat it, so change both places together.
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
    case SM_CYSMCAPTION:
        return 23;
    case SM_CYMENU:
        return 20;
    case SM_CXSIZE:
        return 36;
    case SM_CYSIZE:
        return 22;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXPADDEDBORDER:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 15;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 39;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_SAMEDISPLAYFORMAT:
        return 1;
    case SM_CMONITORS:
        return int(GetBackend().GetMonitors().size());
    case SM_CMOUSEBUTTONS:
        return 3;
    // Any index not listed, including SM_SWAPBUTTON, SM_DEBUG and SM_REMOTESESSION, answers 0.
    default:
        return 0;
    }
}

// Only AAction and AValue are read; the size parameter and the ini flags are ignored.
BOOL SystemParametersInfo(UINT AAction, UINT, void* AValue, UINT) {
    switch (AAction) {
    case SPI_GETBORDER:
        return Put<int>(AValue, 1);
    case SPI_GETKEYBOARDSPEED:
        return Put<UINT>(AValue, 31);
    case SPI_GETKEYBOARDDELAY:
        return Put<UINT>(AValue, 1);
    case SPI_GETSCREENSAVEACTIVE:
        return Put<BOOL>(AValue, FALSE);
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETKEYBOARDCUES:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETHOTTRACKING:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
    case SPI_GETCLIENTAREAANIMATION:
        return Put<BOOL>(AValue, TRUE);
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
        return Put<UINT>(AValue, 4);
    case SPI_GETMOUSEHOVERTIME:
    case SPI_GETMENUSHOWDELAY:
        return Put<UINT>(AValue, 400);
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS:
        return Put<UINT>(AValue, 3);
    case SPI_GETFOCUSBORDERWIDTH:
    case SPI_GETFOCUSBORDERHEIGHT:
    case SPI_GETCARETWIDTH:
        return Put<UINT>(AValue, 1);
    // Returns the work area of the first monitor in the back end's list.
    case SPI_GETWORKAREA:
        return Put<RECT>(AValue, GetBackend().GetMonitors().front().WorkArea);
    case SPI_GETICONTITLELOGFONT:
        return Put<gdi::LOGFONT>(AValue, DefaultFont(false));
    // Unlike NONCLIENTMETRICS, cbSize is not checked here. Only the flags and the scheme pointer
    // are written, which reports high contrast as off.
    case SPI_GETHIGHCONTRAST: {
        auto* Contrast = static_cast<HIGHCONTRAST*>(AValue);
        if (!Contrast)
            return FALSE;
        Contrast->dwFlags = 0;
        Contrast->lpszDefaultScheme = nullptr;
        return TRUE;
    }
    // cbSize must match exactly, or FALSE is returned and nothing is written. Caption width and
    // height use the SM_CXSIZE/SM_CYSIZE values (36/22), not SM_CYCAPTION's 23. Metric overrides
    // do not reach these fields.
    case SPI_GETNONCLIENTMETRICS: {
        auto* Metrics = static_cast<NONCLIENTMETRICS*>(AValue);
        if (!Metrics || Metrics->cbSize != sizeof(NONCLIENTMETRICS))
            return FALSE;
        Metrics->iBorderWidth = 1;
        Metrics->iScrollWidth = 17;
        Metrics->iScrollHeight = 17;
        Metrics->iCaptionWidth = 36;
        Metrics->iCaptionHeight = 22;
        Metrics->lfCaptionFont = DefaultFont(true);
        Metrics->iSmCaptionWidth = 22;
        Metrics->iSmCaptionHeight = 22;
        Metrics->lfSmCaptionFont = DefaultFont(true);
        Metrics->iMenuWidth = 19;
        Metrics->iMenuHeight = 19;
        Metrics->lfMenuFont = DefaultFont(false);
        Metrics->lfStatusFont = DefaultFont(false);
        Metrics->lfMessageFont = DefaultFont(false);
        Metrics->iPaddedBorderWidth = 4;
        return TRUE;
    }
    // Any SPI_SET* or unknown action returns FALSE and leaves AValue untouched.
    default:
        return FALSE;
    }
}

} // namespace win
