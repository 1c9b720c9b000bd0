// platform/vcl/ColorLists.h
// TColorListBox and TColorBox: lists of named colours with a swatch in front of each name.
#pragma once
#include "platform/vcl/StdCtrls.h"

namespace vcl {

enum TColorBoxStyleItem {
    cbStandardColors, // the 16 standard colours
    cbExtendedColors, // clMoneyGreen, clSkyBlue, clCream, clMedGray
    cbSystemColors,   // clScrollBar .. clMenuBar
    cbIncludeNone,
    cbIncludeDefault,
    cbCustomColor,
    cbPrettyNames, // "Money Green" for clMoneyGreen
    cbCustomColors,
    cbReserved
};
RTL_ENUM(TColorBoxStyleItem, cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone,
         cbIncludeDefault, cbCustomColor, cbPrettyNames, cbCustomColors, cbReserved)
using TColorBoxStyle = rtl::TSet<TColorBoxStyleItem>;

// The colours a style lists, in order, with their names.
struct TNamedColor {
    TColor Color;
    std::string Name;
};
std::vector<TNamedColor> ColorListOf(TColorBoxStyle AStyle);
// "clMoneyGreen" -> "Money Green": the "cl" goes, a space comes before each inner capital.
std::string PrettyColorName(const std::string& AIdent);

// Draws a colour item: a framed swatch as high as the item, then the name 4 px to its right.
void DrawColorItem(TCanvas* ACanvas, const TRect& ARect, TColor AColor, const std::string& AName);

class TColorListBox : public TCustomListBox {
    RTL_CLASS(TColorListBox, TCustomListBox)
public:
    explicit TColorListBox(rtl::TComponent* AOwner);

    TColorBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TColorBoxStyle AValue);
    TColor GetColors(int AIndex) const;
    std::string GetColorNames(int AIndex) const { return GetItems()->Get(AIndex); }
    // The selected colour; setting one that is not listed selects nothing.
    TColor GetSelected();
    void SetSelected(TColor AValue);

protected:
    void CreateWnd() override;
    void DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) override;

private:
    // Style here is the set of colours listed; the list's own style stays lbOwnerDrawFixed, so its
    // setter is kept out of callers' reach rather than hidden.
    using TCustomListBox::SetStyle;
    void PopulateList();
    TColorBoxStyle FStyle = TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors};
};

class TColorBox : public TCustomComboBox {
    RTL_CLASS(TColorBox, TCustomComboBox)
public:
    explicit TColorBox(rtl::TComponent* AOwner);

    TColorBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TColorBoxStyle AValue);
    TColor GetColors(int AIndex) const;
    std::string GetColorNames(int AIndex) const { return GetItems()->Get(AIndex); }
    TColor GetSelected();
    void SetSelected(TColor AValue);

protected:
    void CreateWnd() override;
    void DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) override;

private:
    // Style here is the set of colours listed; the list's own style stays csOwnerDrawFixed, so its
    // setter is kept out of callers' reach rather than hidden.
    using TCustomComboBox::SetStyle;
    void PopulateList();
    TColorBoxStyle FStyle = TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors};
};

} // namespace vcl
