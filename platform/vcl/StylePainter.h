// platform/vcl/StylePainter.h
// The vector painters both built-in styles share. A style is a palette: the system colours it maps
// to, its style and font colours, and the few roles every element's fill, border, text and glyph
// come from. The dark style rounds its boxes; the flat system theme draws square 1-pixel borders
// and solid fills in system colours.
#pragma once
#include "platform/vcl/Styles.h"

#include <string>

namespace vcl {

struct TStylePalette {
    std::string Name;
    bool System = false;
    double Radius = 0; // corner radius at 96 DPI

    TColor SysColors[win::COLOR_MENUBAR + 1] = {};

    // Buttons, spin and scroll buttons, combo boxes, check and radio boxes.
    TColor Face = clNone, FaceHot = clNone, FacePressed = clNone, FaceDisabled = clNone;
    TColor Border = clNone, BorderHot = clNone, BorderPressed = clNone, BorderDisabled = clNone;
    TColor Accent = clNone; // focus, default button, checked boxes
    TColor Text = clNone, TextHot = clNone, TextDisabled = clNone;
    // Fields and lists.
    TColor Window = clNone, WindowText = clNone, FieldDisabled = clNone;
    TColor Selection = clNone, SelectionText = clNone;
    TColor SelectionInactive = clNone, SelectionInactiveText = clNone, ItemHot = clNone;
    // Backgrounds of forms, panels, tool bars and status bars; tab panes.
    TColor Background = clNone, Pane = clNone, Separator = clNone;
    TColor Track = clNone, Thumb = clNone, ThumbHot = clNone, ThumbPressed = clNone;
    TColor Chunk = clNone;
    TColor TipFill = clNone, TipFill2 = clNone, TipBorder = clNone, TipText = clNone;
};

class TPaintedStyle : public TCustomStyleServices {
public:
    explicit TPaintedStyle(TStylePalette APalette);

    std::string Name() const override { return FPalette.Name; }
    bool IsSystemStyle() const override { return FPalette.System; }
    bool DrawElement(win::HDC DC, const TThemedElementDetails& ADetails, const TRect& ARect,
                     const TRect* AClipRect = nullptr, int ADpi = 0) override;
    bool GetElementColor(const TThemedElementDetails& ADetails, TElementColor AKind, TColor& AColor) override;
    TColor GetSystemColor(TColor AColor) override;
    TColor GetStyleColor(TStyleColor AColor) override;
    TColor GetStyleFontColor(TStyleFont AFont) override;
    bool HasTransparentParts(const TThemedElementDetails& ADetails) override;

    const TStylePalette& Palette() const { return FPalette; }

private:
    TStylePalette FPalette;
    TColor FStyleColors[scStyleColorCount];
    TColor FFontColors[sfStyleFontCount];
};

} // namespace vcl
