// platform/vcl/SystemTheme.cpp
// "Windows": the built-in flat system theme. The same painters as the custom styles, in the system
// colours: square 1-pixel borders, solid fills, a light list selection. GetSystemColor leaves
// every colour as it is.
#include "platform/vcl/StylePainter.h"

namespace vcl {

namespace {

constexpr TColor Hex(uint32_t ARgb) {
    return TColor(((ARgb & 0xFF) << 16) | (ARgb & 0xFF00) | ((ARgb >> 16) & 0xFF));
}

// AWeight / 256 of B over A, per channel.
TColor Blend(TColor A, TColor B, int AWeight) {
    const TColor CA = ColorToRGB(A), CB = ColorToRGB(B);
    TColor Result = 0;
    for (int Shift = 0; Shift < 24; Shift += 8) {
        const int X = (CA >> Shift) & 0xFF, Y = (CB >> Shift) & 0xFF;
        Result |= TColor((X + (Y - X) * AWeight / 256) & 0xFF) << Shift;
    }
    return Result;
}

TStylePalette SystemPalette() {
    TStylePalette P;
    P.Name = "Windows";
    P.System = true;
    P.Radius = 0;
    for (int I = 0; I <= win::COLOR_MENUBAR; ++I)
        P.SysColors[I] = TColor(win::GetSysColor(I));

    P.Face = clBtnFace;
    P.FaceHot = Blend(clBtnFace, clHighlight, 40);
    P.FacePressed = Blend(clBtnFace, clHighlight, 80);
    P.FaceDisabled = clBtnFace;
    P.Border = clBtnShadow;
    P.BorderHot = clHighlight;
    P.BorderPressed = clHighlight;
    P.BorderDisabled = cl3DLight;
    P.Accent = clHighlight;
    P.Text = clBtnText;
    P.TextHot = clBtnText;
    P.TextDisabled = clGrayText;
    P.Window = clWindow;
    P.WindowText = clWindowText;
    P.FieldDisabled = clBtnFace;
    P.Selection = Hex(0xCCE8FF);
    P.SelectionText = clWindowText;
    P.SelectionInactive = Hex(0xD9D9D9);
    P.SelectionInactiveText = clWindowText;
    P.ItemHot = Hex(0xE5F3FF);
    P.Background = clBtnFace;
    P.Pane = clWindow;
    P.Separator = clBtnShadow;
    P.Track = Hex(0xF0F0F0);
    P.Thumb = Hex(0xCDCDCD);
    P.ThumbHot = Hex(0xA6A6A6);
    P.ThumbPressed = Hex(0x606060);
    P.Chunk = Hex(0x06B025);
    P.TipFill = clInfoBk;
    P.TipFill2 = clInfoBk;
    P.TipBorder = clWindowFrame;
    P.TipText = clInfoText;
    return P;
}

} // namespace

std::unique_ptr<TCustomStyleServices> CreateSystemStyle() {
    return std::make_unique<TPaintedStyle>(SystemPalette());
}

} // namespace vcl
