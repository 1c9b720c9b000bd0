// platform/vcl/Styles.h
// Style services: how themed elements look, chosen at run time. Three looks exist:
//   - a custom style (any registered style that is not a system style; "Dark" is built in),
//   - the system theme (the system style "Windows" with the theme on, the default),
//   - classic drawing (the system style with the theme off: Enabled is false and DrawElement
//     draws nothing, so callers fall back to system-colour drawing).
// Styles draw with anti-aliasing, scaled by DPI / 96, inside the rectangle and the clip, and keep
// 32-bit targets premultiplied. Main thread only.
#pragma once
#include "platform/base/Types.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ThemedElements.h"

#include <memory>
#include <string>
#include <vector>

namespace vcl {

class TControl;
class TCustomStyleEngine;

RTL_EXCEPTION(ECustomStyleException, rtl::Exception)

enum TElementSize { esMinimum, esActual, esStretch };

enum TElementColor {
    ecBorderColor,
    ecFillColor,
    ecTextColor,
    ecEdgeLightColor,
    ecEdgeShadowColor,
    ecEdgeFillColor,
    ecTransparentColor,
    ecGradientColor1,
    ecGradientColor2,
    ecGlyphColor,
    ecShadowColor,
    ecGlowColor
};

// The style's own colours (backgrounds of whole controls).
enum TStyleColor {
    scBorder,
    scButtonDisabled,
    scButtonFocused,
    scButtonHot,
    scButtonNormal,
    scButtonPressed,
    scComboBox,
    scComboBoxDisabled,
    scEdit,
    scEditDisabled,
    scGenericBackground,
    scGenericGradientBase,
    scGenericGradientEnd,
    scGrid,
    scHintGradientBase,
    scHintGradientEnd,
    scListBox,
    scListBoxDisabled,
    scListView,
    scPanel,
    scPanelDisabled,
    scSplitter,
    scToolBarGradientBase,
    scToolBarGradientEnd,
    scTreeView,
    scWindow,
    scStyleColorCount
};

// The style's text colours.
enum TStyleFont {
    sfButtonTextDisabled,
    sfButtonTextFocused,
    sfButtonTextHot,
    sfButtonTextNormal,
    sfButtonTextPressed,
    sfCaptionTextInactive,
    sfCaptionTextNormal,
    sfCheckBoxTextDisabled,
    sfCheckBoxTextFocused,
    sfCheckBoxTextHot,
    sfCheckBoxTextNormal,
    sfCheckBoxTextPressed,
    sfComboBoxItemDisabled,
    sfComboBoxItemFocused,
    sfComboBoxItemHot,
    sfComboBoxItemNormal,
    sfComboBoxItemSelected,
    sfEditBoxTextDisabled,
    sfEditBoxTextFocused,
    sfEditBoxTextHot,
    sfEditBoxTextNormal,
    sfEditBoxTextSelected,
    sfGridItemFixedHot,
    sfGridItemFixedNormal,
    sfGridItemFixedPressed,
    sfGridItemNormal,
    sfGridItemSelected,
    sfGroupBoxTextDisabled,
    sfGroupBoxTextNormal,
    sfHeaderSectionTextDisabled,
    sfHeaderSectionTextHot,
    sfHeaderSectionTextNormal,
    sfHeaderSectionTextPressed,
    sfListItemTextDisabled,
    sfListItemTextFocused,
    sfListItemTextHot,
    sfListItemTextNormal,
    sfListItemTextSelected,
    sfMenuItemTextDisabled,
    sfMenuItemTextHot,
    sfMenuItemTextNormal,
    sfMenuItemTextSelected,
    sfPanelTextDisabled,
    sfPanelTextNormal,
    sfPopupMenuItemTextDisabled,
    sfPopupMenuItemTextHot,
    sfPopupMenuItemTextNormal,
    sfPopupMenuItemTextSelected,
    sfStatusPanelTextDisabled,
    sfStatusPanelTextNormal,
    sfTabTextActiveDisabled,
    sfTabTextActiveHot,
    sfTabTextActiveNormal,
    sfTabTextInactiveDisabled,
    sfTabTextInactiveHot,
    sfTabTextInactiveNormal,
    sfTextLabelDisabled,
    sfTextLabelFocused,
    sfTextLabelHot,
    sfTextLabelNormal,
    sfToolItemTextDisabled,
    sfToolItemTextHot,
    sfToolItemTextNormal,
    sfToolItemTextSelected,
    sfTreeItemTextDisabled,
    sfTreeItemTextFocused,
    sfTreeItemTextHot,
    sfTreeItemTextNormal,
    sfTreeItemTextSelected,
    sfWindowTextDisabled,
    sfWindowTextNormal,
    sfStyleFontCount
};

// One look. Every call is virtual so tests can install a recording style.
class TCustomStyleServices {
public:
    virtual ~TCustomStyleServices() = default;

    virtual std::string Name() const = 0;
    // A system style follows the system theme; any other style is a custom style.
    virtual bool IsSystemStyle() const = 0;
    // A system style is enabled while the system theme is on; custom styles always are.
    virtual bool Enabled() const;
    virtual bool Available() const { return true; }

    // Draws the element into ARect (logical units of DC), clipped to AClipRect when given. ADpi 0
    // means 96. False when nothing was drawn (disabled style, unknown element).
    virtual bool DrawElement(win::HDC DC, const TThemedElementDetails& ADetails, const TRect& ARect,
                             const TRect* AClipRect = nullptr, int ADpi = 0);
    // Check boxes and radio buttons: MulDiv(13, ADpi, 96) square; other elements have no size.
    virtual bool GetElementSize(win::HDC DC, const TThemedElementDetails& ADetails, TElementSize AKind,
                                TSize& ASize, int ADpi = 0);
    // False when the style has no such colour for the element.
    virtual bool GetElementColor(const TThemedElementDetails& ADetails, TElementColor AKind, TColor& AColor);
    // System colours mapped to the style's; plain colours, clNone and clDefault unchanged.
    virtual TColor GetSystemColor(TColor AColor);
    virtual TColor GetStyleColor(TStyleColor AColor);
    virtual TColor GetStyleFontColor(TStyleFont AFont);
    // An edge of gdi's BDR_* kinds and BF_* flags in the style's (mapped) system colours. With
    // AContentRect, the inside is returned there.
    virtual bool DrawEdge(win::HDC DC, const TThemedElementDetails& ADetails, const TRect& ARect,
                          win::UINT AEdges, win::UINT AFlags, TRect* AContentRect = nullptr);
    // DrawText in the element's text colour (the style's clBtnText when it has none), transparent.
    virtual bool DrawText(win::HDC DC, const TThemedElementDetails& ADetails, const std::string& AText,
                          TRect& ARect, win::UINT AFlags, TColor AColor = clNone);
    // Whether the element leaves pixels of its rectangle undrawn (rounded corners, glyphs).
    virtual bool HasTransparentParts(const TThemedElementDetails& ADetails);
    // Paints into DC what the window's parent shows behind it: the parent (marked csPaintCopy when
    // it is a control) erases and paints into DC, moved by the window's offset in it. With
    // AOnlyIfTransparent and ADetails, only when the element has transparent parts. ABounds clips,
    // in the window's client coordinates.
    virtual bool DrawParentBackground(win::HWND Wnd, win::HDC DC, const TThemedElementDetails* ADetails,
                                      bool AOnlyIfTransparent, const TRect* ABounds = nullptr);

    // Overloads by family value.
    template <class E>
    bool DrawElement(win::HDC DC, E AValue, const TRect& ARect, const TRect* AClipRect = nullptr,
                     int ADpi = 0) {
        return DrawElement(DC, GetElementDetails(AValue), ARect, AClipRect, ADpi);
    }
};

// The built-in looks.
std::unique_ptr<TCustomStyleServices> CreateDarkStyle();   // "Dark"
std::unique_ptr<TCustomStyleServices> CreateSystemStyle(); // "Windows"

// The style registry and the active look.
class TStyleManager {
public:
    // The active style is not a system style.
    static bool IsCustomStyleActive();
    static TCustomStyleServices* ActiveStyle();
    static TCustomStyleServices* SystemStyle();
    // Raises ECustomStyleException "Style 'X' already registered" for a taken name (names compare
    // without regard to case).
    static void RegisterStyle(std::unique_ptr<TCustomStyleServices> AStyle);
    // Frees a registered style; when it is active, the system style becomes active first. The
    // system style cannot be unregistered.
    static void UnRegisterStyle(TCustomStyleServices* AStyle);
    static TCustomStyleServices* FindStyle(const std::string& AName);
    static std::vector<std::string> StyleNames();
    // Raises ECustomStyleException "Style 'X' not found". A change attaches and frees style hooks,
    // sends CM_STYLECHANGED to every control's window and repaints every window before returning.
    static void SetStyle(const std::string& AName);
    static void SetStyle(TCustomStyleServices* AStyle);
    static bool SystemThemeEnabled();
    // Changes whenever the look may have changed (style switch, theme on or off): what was drawn
    // in an older generation may be stale.
    static unsigned long long Generation();
    // Switching the theme off gives classic drawing while no custom style is active.
    static void SetSystemThemeEnabled(bool AValue);
    static TCustomStyleEngine& Engine();
};

// The style for AControl (the active style; per-control style names are not kept).
TCustomStyleServices* StyleServices(const TControl* AControl = nullptr);

} // namespace vcl
