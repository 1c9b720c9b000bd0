// platform/vcl/ColorLists.cpp
// The colour tables and the colour list box and combo box that show them.
#include "platform/vcl/ColorLists.h"

#include "platform/rtl/Units.h"
#include "platform/vcl/Identifiers.h"

#include <cctype>

RTL_KEEP_UNIT;

namespace vcl {

namespace {

// The order of these tables is the order their colours appear in the lists.
constexpr TColor StandardColors[] = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                                     clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                                     clBlue,  clFuchsia, clAqua,   clWhite};
constexpr TColor ExtendedColors[] = {clMoneyGreen, clSkyBlue, clCream, clMedGray};
constexpr TColor SystemColors[] = {clScrollBar,
                                   clBackground,
                                   clActiveCaption,
                                   clInactiveCaption,
                                   clMenu,
                                   clWindow,
                                   clWindowFrame,
                                   clMenuText,
                                   clWindowText,
                                   clCaptionText,
                                   clActiveBorder,
                                   clInactiveBorder,
                                   clAppWorkSpace,
                                   clHighlight,
                                   clHighlightText,
                                   clBtnFace,
                                   clBtnShadow,
                                   clGrayText,
                                   clBtnText,
                                   clInactiveCaptionText,
                                   clBtnHighlight,
                                   cl3DDkShadow,
                                   cl3DLight,
                                   clInfoText,
                                   clInfoBk,
                                   clHotLight,
                                   clGradientActiveCaption,
                                   clGradientInactiveCaption,
                                   clMenuHighlight,
                                   clMenuBar};

rtl::TObject* AsObject(TColor AColor) {
    // The colour's 32 bits ride in the item's object slot; no object exists behind the pointer.
    // AsColor narrows it back to the same bits.
    return reinterpret_cast<rtl::TObject*>(uintptr_t(uint32_t(AColor)));
}

TColor AsColor(rtl::TObject* AObject) {
    return TColor(uint32_t(reinterpret_cast<uintptr_t>(AObject)));
}

void Fill(rtl::TStrings* AItems, TColorBoxStyle AStyle) {
    // The update bracket batches the refill, and clearing first makes each call replace the list.
    AItems->BeginUpdate();
    AItems->Clear();
    for (const TNamedColor& C : ColorListOf(AStyle))
        AItems->AddObject(C.Name, AsObject(C.Color));
    AItems->EndUpdate();
}

int IndexOfColor(rtl::TStrings* AItems, TColor AColor) {
    // Returns the first item whose colour matches, or -1 when the colour is not listed.
    for (int I = 0; I < AItems->GetCount(); ++I)
        if (AsColor(AItems->GetObject(I)) == AColor)
            return I;
    return -1;
}

} // namespace

std::string PrettyColorName(const std::string& AIdent) {
    // Only a leading "cl" is dropped, and idents without one are kept whole. For example,
    // "cl3DDkShadow" becomes "3 D Dk Shadow", since every capital after the first character gets a
    // space.
    std::string Name = AIdent.compare(0, 2, "cl") == 0 ? AIdent.substr(2) : AIdent;
    std::string Result;
    for (size_t I = 0; I < Name.size(); ++I) {
        if (I > 0 && std::isupper(static_cast<unsigned char>(Name[I])))
            Result += ' ';
        Result += Name[I];
    }
    return Result;
}

std::vector<TNamedColor> ColorListOf(TColorBoxStyle AStyle) {
    std::vector<TNamedColor> Result;
    auto Add = [&](TColor AColor) {
        const std::string Ident = ColorToIdent(AColor);
        // Names are the idents from ColorToIdent, made readable only when cbPrettyNames is set.
        Result.push_back({AColor, AStyle.Contains(cbPrettyNames) ? PrettyColorName(Ident) : Ident});
    };
    // The listed order is none, default, standard, extended, then system colours. cbCustomColor,
    // cbCustomColors and cbReserved add nothing here.
    if (AStyle.Contains(cbIncludeNone))
        Add(clNone);
    if (AStyle.Contains(cbIncludeDefault))
        Add(clDefault);
    if (AStyle.Contains(cbStandardColors))
        for (TColor C : StandardColors)
            Add(C);
    if (AStyle.Contains(cbExtendedColors))
        for (TColor C : ExtendedColors)
            Add(C);
    if (AStyle.Contains(cbSystemColors))
        for (TColor C : SystemColors)
            Add(C);
    return Result;
}

void DrawColorItem(TCanvas* ACanvas, const TRect& ARect, TColor AColor, const std::string& AName) {
    // The swatch is a square 2 pixels shorter than the item, inset by 1. For example, a 16-high
    // item gets a 14-pixel swatch at (Left + 1, Top + 1).
    const int Side = std::max(0, ARect.Height() - 2);
    const TRect Swatch(ARect.Left + 1, ARect.Top + 1, ARect.Left + 1 + Side, ARect.Top + 1 + Side);
    // The font colour frames the swatch, and the original brush colour is restored before the text
    // so its background matches the item.
    const TColor Text = ACanvas->GetFont()->GetColor();
    const TColor Back = ACanvas->GetBrush()->GetColor();
    ACanvas->FillRect(ARect);
    // clNone and clDefault have no colour of their own, so their swatch shows the item background.
    ACanvas->GetBrush()->SetColor(AColor == clNone || AColor == clDefault ? Back : AColor);
    ACanvas->FillRect(Swatch);
    ACanvas->GetBrush()->SetColor(Text);
    ACanvas->FrameRect(Swatch);
    ACanvas->GetBrush()->SetColor(Back);
    // The name is centred vertically on the item's height.
    const int Y = ARect.Top + (ARect.Height() - ACanvas->TextHeight(AName)) / 2;
    ACanvas->TextOut(Swatch.Right + 4, Y, AName);
}

// --- TColorListBox ------------------------------------------------------------------------------

RTL_DESCRIBE(TColorListBox, B) {
    B.Published("Style", &TColorListBox::GetStyle,
                static_cast<void (TColorListBox::*)(TColorBoxStyle)>(&TColorListBox::SetStyle))
        .Published("Selected", &TColorListBox::GetSelected, &TColorListBox::SetSelected, TColorTypeInfo())
        .Published("ItemHeight", &TColorListBox::GetItemHeight, &TColorListBox::SetItemHeight);
}

TColorListBox::TColorListBox(rtl::TComponent* AOwner) : TCustomListBox(AOwner) {
    // The base class setter sets the list's drawing style, since this class's SetStyle takes a
    // colour style; the items are filled at construction.
    TCustomListBox::SetStyle(lbOwnerDrawFixed);
    Fill(GetItems(), FStyle);
}

// The selected colour is carried across the refill. If the new style does not list it, nothing
// ends up selected.
void TColorListBox::SetStyle(TColorBoxStyle AValue) {
    if (FStyle == AValue)
        return;
    const TColor Selected = GetSelected();
    FStyle = AValue;
    PopulateList();
    SetSelected(Selected);
}

void TColorListBox::PopulateList() {
    Fill(GetItems(), FStyle);
}

TColor TColorListBox::GetColors(int AIndex) const {
    return AsColor(GetItems()->GetObject(AIndex));
}

TColor TColorListBox::GetSelected() {
    const int Index = GetItemIndex();
    // With nothing selected, this returns clBlack, the same as when clBlack is selected.
    return Index >= 0 ? GetColors(Index) : clBlack;
}

void TColorListBox::SetSelected(TColor AValue) {
    SetItemIndex(IndexOfColor(GetItems(), AValue));
}

void TColorListBox::CreateWnd() {
    inherited::CreateWnd();
    // The list is refilled only when it is empty, so items already present when the window is made
    // are kept.
    if (GetCount() == 0)
        PopulateList();
}

void TColorListBox::DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
    // An OnDrawItem handler takes over the drawing entirely.
    if (OnDrawItem) {
        inherited::DrawItem(AIndex, ARect, AState);
        return;
    }
    DrawColorItem(GetCanvas(), ARect, GetColors(AIndex), GetItems()->Get(AIndex));
}

// --- TColorBox ------------------------------------------------------------------------------

RTL_DESCRIBE(TColorBox, B) {
    B.Published("Style", &TColorBox::GetStyle,
                static_cast<void (TColorBox::*)(TColorBoxStyle)>(&TColorBox::SetStyle))
        .Published("Selected", &TColorBox::GetSelected, &TColorBox::SetSelected, TColorTypeInfo())
        .Published("ItemHeight", &TColorBox::GetItemHeight, &TColorBox::SetItemHeight);
}

TColorBox::TColorBox(rtl::TComponent* AOwner) : TCustomComboBox(AOwner) {
    // As in TColorListBox: the combo's own style goes through the base setter, and the items are
    // filled now.
    TCustomComboBox::SetStyle(csOwnerDrawFixed);
    Fill(GetItems(), FStyle);
}

void TColorBox::SetStyle(TColorBoxStyle AValue) {
    if (FStyle == AValue)
        return;
    // The selected colour survives the refill only if the new style still lists it.
    const TColor Selected = GetSelected();
    FStyle = AValue;
    PopulateList();
    SetSelected(Selected);
}

void TColorBox::PopulateList() {
    Fill(GetItems(), FStyle);
}

TColor TColorBox::GetColors(int AIndex) const {
    return AsColor(GetItems()->GetObject(AIndex));
}

TColor TColorBox::GetSelected() {
    const int Index = GetItemIndex();
    // clBlack stands for "nothing selected" here too.
    return Index >= 0 ? GetColors(Index) : clBlack;
}

void TColorBox::SetSelected(TColor AValue) {
    SetItemIndex(IndexOfColor(GetItems(), AValue));
}

void TColorBox::CreateWnd() {
    inherited::CreateWnd();
    // An empty list is refilled when the window is made; existing items are kept.
    if (GetItems()->GetCount() == 0)
        PopulateList();
}

void TColorBox::DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
    // A user OnDrawItem replaces the swatch drawing.
    if (OnDrawItem) {
        inherited::DrawItem(AIndex, ARect, AState);
        return;
    }
    DrawColorItem(GetCanvas(), ARect, GetColors(AIndex), GetItems()->Get(AIndex));
}

namespace {

void InitializeUnit() {
    // Both colour controls are registered together while the unit is initialised, and FinalizeUnit
    // removes them.
    rtl::RegisterClasses({TColorListBox::StaticClassInfo(), TColorBox::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TColorListBox::StaticClassInfo(), TColorBox::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ColorLists", {"StdListBoxes", "StdComboBoxes"}, InitializeUnit,
                                          FinalizeUnit);

} // namespace

} // namespace vcl
