// orvanta/ovListView.cpp: the styled list view: its properties and its own item painting in the four views
#include "orvanta/ovControls.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageLists.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

using namespace vcl;

namespace {

// Id of the one-shot timer that CreateWnd starts for an opaque layered window. WndProc matches
// this id, kills the timer on its first tick and then calls FullRedraw.
constexpr win::UINT_PTR FluentUITimerId = 101;

// Shifts R by DX, DY. It moves rectangles into the selection bitmap's coordinates: a label at
// (50,20,120,38) with S.Left 40 and S.Top 18 becomes (10,2,80,20).
TRect Moved(TRect R, int DX, int DY) {
    return TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

// True when no custom style is active but system theming is on. It selects the whole-bounds
// icon-view selection and the 1-pixel focus-rect inset in PaintListItem.
bool ThemedClassic() {
    return !IsCustomStyle() && vcl::StyleServices()->Enabled();
}

// Sets the brush to bsSolid before filling, because caption and sub-item drawing leave it at
// bsClear for transparent text.
void FillWith(TCanvas* ACanvas, const TRect& R, TColor AColor) {
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->FillRect(R);
}

} // namespace

RTL_DESCRIBE(TovCustomListView, B) {
    using C = TovCustomListView;
    const rtl::TTypeInfo* Color = vcl::TColorTypeInfo();
    B.Protected("ExtendedColumnDraw", &C::GetExtendedColumnDraw, &C::SetExtendedColumnDraw)
        .Protected("SelectionStyle", &C::GetSelectionStyle, &C::SetSelectionStyle)
        .Protected("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect)
        .Protected("AlternateRow", &C::GetAlternateRow, &C::SetAlternateRow)
        .Protected("GridLines", &C::GetGridLines, &C::SetGridLines)
        .Protected("DefaultDraw", &C::GetDefaultDraw, &C::SetDefaultDraw)
        .Protected("SelectionColor", &C::GetSelectionColor, &C::SetSelectionColor, Color)
        .Protected("SelectionTextColor", &C::GetSelectionTextColor, &C::SetSelectionTextColor, Color)
        .Protected("FluentUIOpaque", &C::GetFluentUIOpaque, &C::SetFluentUIOpaque)
        .Protected("OnDrawSubItem", &C::OnDrawSubItem, &C::OnDrawSubItem)
        .Protected("OnDrawItemImage", &C::OnDrawItemImage, &C::OnDrawItemImage);
}

// The item custom-draw event stays unpublished: the control's own painter occupies it.
RTL_DESCRIBE(TovListView, B) {
    // clang-format off
    for (const char* Name :
         {"Align", "Anchors", "BorderStyle", "Checkboxes", "Color", "Columns", "Enabled", "Font", "GroupView",
          "HideSelection", "IconOptions", "LargeImages", "MultiSelect", "ParentFont", "ReadOnly", "RowSelect",
          "ShowColumnHeaders", "SmallImages", "StateImages", "TabOrder", "TabStop", "ViewStyle", "Visible",
          "OnAdvancedCustomDraw", "OnAdvancedCustomDrawSubItem", "OnChange", "OnChanging", "OnColumnClick",
          "OnCompare", "OnCustomDraw", "OnCustomDrawItem", "OnCustomDrawSubItem", "OnDeletion", "OnInsert",
          "OnItemChecked", "OnSelectItem", "ExtendedColumnDraw", "SelectionStyle", "ShowFocusRect", "AlternateRow",
          "GridLines", "DefaultDraw", "SelectionColor", "SelectionTextColor", "FluentUIOpaque", "OnDrawSubItem",
          "OnDrawItemImage"})
        B.Publish(Name);
    // clang-format on
}

// Sets up OnAdvancedCustomDrawItem from the starting FDefaultDraw and the current style before any
// window exists.
TovCustomListView::TovCustomListView(rtl::TComponent* AOwner) : TCustomListView(AOwner) {
    UpdateItemPainter();
}

TovCustomListView::~TovCustomListView() = default;

// --- properties

void TovCustomListView::SetDefaultDraw(bool AValue) {
    // An unchanged value returns early, so the painter is not reinstalled and nothing repaints.
    if (FDefaultDraw == AValue)
        return;
    FDefaultDraw = AValue;
    // The painter is swapped before Invalidate so the repaint already goes through the new
    // handler, or through none.
    UpdateItemPainter();
    Invalidate();
}

// Generates setters whose only side effect is a repaint. The equality test skips Invalidate when
// the value is unchanged.
#define OV_LISTVIEW_SETTER(Name, Type, Field)                                                                \
    void TovCustomListView::Set##Name(Type AValue) {                                                         \
        if (Field == AValue)                                                                                 \
            return;                                                                                          \
        Field = AValue;                                                                                      \
        Invalidate();                                                                                        \
    }
OV_LISTVIEW_SETTER(SelectionStyle, TovSelectionStyle, FSelectionStyle)
OV_LISTVIEW_SETTER(ShowFocusRect, bool, FShowFocusRect)
OV_LISTVIEW_SETTER(SelectionColor, TColor, FSelectionColor)
OV_LISTVIEW_SETTER(SelectionTextColor, TColor, FSelectionTextColor)
OV_LISTVIEW_SETTER(ExtendedColumnDraw, bool, FExtendedColumnDraw)
#undef OV_LISTVIEW_SETTER

void TovCustomListView::SetAlternateRow(bool AValue) {
    // Alternate rows are painted only in report view, so other views skip the repaint. The field
    // still takes effect once the view becomes vsReport.
    if (FAlternateRow == AValue)
        return;
    FAlternateRow = AValue;
    if (GetViewStyle() == vsReport)
        Invalidate();
}

// Grid lines are drawn only in report view, so only that view needs a repaint now.
void TovCustomListView::SetGridLines(bool AValue) {
    if (FGridLines == AValue)
        return;
    FGridLines = AValue;
    if (GetViewStyle() == vsReport)
        Invalidate();
}

void TovCustomListView::SetFluentUIOpaque(bool AValue) {
    if (FFluentUIOpaque == AValue)
        return;
    FFluentUIOpaque = AValue;
    // While designing, loading or destroying, only the field changes. CreateParams reads it the
    // next time the window is created.
    const rtl::TComponentState State = GetComponentState();
    if (State.Contains(rtl::csDesigning) || State.Contains(rtl::csLoading) ||
        State.Contains(rtl::csDestroying))
        return;
    // WS_EX_LAYERED is added only in CreateParams, so switching the mode needs a new window rather
    // than a repaint.
    if (FluentUISupported())
        Perform(win::CM_RECREATEWND, 0, 0);
}

// Layering applies only at run time and where FluentUISupported agrees. CreateParams, CreateWnd
// and the WM_TIMER branch all decide through this test.
bool TovCustomListView::IsFluentUIOpaque() const {
    return FFluentUIOpaque && !GetComponentState().Contains(rtl::csDesigning) && FluentUISupported();
}

// Invalidates and erases the client, frame and child windows, then repaints them synchronously. It
// does nothing while no handle exists.
void TovCustomListView::FullRedraw() {
    if (HandleAllocated())
        win::RedrawWindow(GetHandle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                              win::RDW_UPDATENOW);
}

// --- window

void TovCustomListView::UpdateItemPainter() {
    // The own painter runs when a custom style is active or default drawing is off. Otherwise the
    // event is cleared and the native control paints items. PaintListItem repeats the same test.
    if (IsCustomStyle() || !FDefaultDraw)
        OnAdvancedCustomDrawItem = rtl::MakeEvent<&TovCustomListView::PaintListItem>(this);
    else
        OnAdvancedCustomDrawItem = {};
}

// Without seClient the brush keeps whatever colour it has. With seClient, the control colour is
// mapped through the style.
void TovCustomListView::ApplyBrushColor() {
    if (GetStyleElements().Contains(seClient))
        GetBrush()->SetColor(GetStyledSystemColor(GetColor()));
}

void TovCustomListView::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // The layered extended style is requested only in opaque Fluent mode; CreateWnd then gives it
    // alpha attributes.
    if (IsFluentUIOpaque())
        AParams.ExStyle |= win::WS_EX_LAYERED;
}

void TovCustomListView::CreateWnd() {
    inherited::CreateWnd();
    // The window's grid lines would show between ours.
    win::SendMessage(GetHandle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, 0);
    // Brush colour and painter are reapplied on every window creation, because the style may have
    // changed since the last one.
    ApplyBrushColor();
    UpdateItemPainter();
    if (!IsFluentUIOpaque())
        return;
    // Alpha 255 makes the layered window fully opaque. A layered window shows nothing until its
    // attributes are set.
    win::SetLayeredWindowAttributes(GetHandle(), 0, 255, win::LWA_ALPHA);
    // A 10 ms timer schedules one FullRedraw after creation. It is started only while the control
    // is visible.
    if (GetVisible())
        win::SetTimer(GetHandle(), FluentUITimerId, 10, nullptr);
}

void TovCustomListView::Loaded() {
    inherited::Loaded();
    // On Windows XP, double buffering is switched off once loading ends, overriding any streamed
    // value.
    if (IsWindowsXP())
        SetDoubleBuffered(false);
}

void TovCustomListView::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case win::CM_COLORCHANGED:
        // The inherited handler runs first so GetColor already returns the new colour when the
        // brush is updated.
        inherited::WndProc(Message);
        if (GetStyleElements().Contains(seClient)) {
            ApplyBrushColor();
            Invalidate();
        }
        return;
    case win::CM_STYLECHANGED:
        inherited::WndProc(Message);
        // While loading, this work is skipped; CreateWnd applies the brush colour and the painter
        // anyway.
        if (GetComponentState().Contains(rtl::csLoading))
            return;
        ApplyBrushColor();
        UpdateItemPainter();
        // The header takes its sections again in the new look.
        if (GetViewStyle() == vsReport && HandleAllocated()) {
            GetColumns()->BeginUpdate();
            GetColumns()->EndUpdate();
        }
        return;
    case win::WM_TIMER:
        // Only this control's timer, and only in opaque mode, is handled here. The timer is killed
        // before the redraw so it fires once. Other timers go to the inherited handler.
        if (Message.WParam == FluentUITimerId && IsFluentUIOpaque()) {
            win::KillTimer(GetHandle(), FluentUITimerId);
            FullRedraw();
            return;
        }
        break;
    default:
        break;
    }
    inherited::WndProc(Message);
}

// --- item painting

int TovCustomListView::ColumnWidth(int AIndex) const {
    // Reads the width from the window rather than from TListColumn, so it reflects live resizing.
    // It needs an allocated handle. The const_cast exists only because GetHandle is not const.
    return int(win::SendMessage(const_cast<TovCustomListView*>(this)->GetHandle(), LVM_GETCOLUMNWIDTH,
                                win::WPARAM(AIndex), 0));
}

// Caches the image list held by the window itself: the normal list for icon view, the small list
// otherwise. With no list, size and count stay 0, so DrawItemImage rejects every index.
void TovCustomListView::LoadThirdImages(bool AIconView) {
    FThirdImages = reinterpret_cast<gdi::HIMAGELIST>(
        win::SendMessage(GetHandle(), LVM_GETIMAGELIST, AIconView ? LVSIL_NORMAL : LVSIL_SMALL, 0));
    FThirdImageWidth = FThirdImageHeight = FThirdImagesCount = 0;
    if (!FThirdImages)
        return;
    gdi::ImageList_GetIconSize(FThirdImages, &FThirdImageWidth, &FThirdImageHeight);
    FThirdImagesCount = gdi::ImageList_GetImageCount(FThirdImages);
}

void TovCustomListView::DrawSpecialCell(TCanvas* ACanvas, const TRect& ACell, const std::string& AText,
                                        int ATag) {
    // A cell text of "-" leaves the cell blank, whichever tag applies.
    if (AText == "-")
        return;
    // Tag 1 draws a 0–100 progress bar with the text as its value: "45" fills 45%, and non-digit
    // text gives 0. Any other tag (only 2 reaches here) draws a centred check box, checked only
    // for the text "1".
    if (ATag == 1) {
        const TRect Bar(ACell.Left + 3, ACell.Top + 2, ACell.Right - 2, ACell.Bottom - 2);
        DrawProgressBar(ACanvas, Bar, 0, 100, IsDigitsOnly(AText) ? StrToIntIfDigits(AText) : 0);
    } else {
        DrawCenteredCheckBox(ACanvas, ACell, GetEnabled() ? ovsNormal : ovsDisabled,
                             AText == "1" ? vcl::cbChecked : vcl::cbUnchecked, GetScaleFactor());
    }
}

void TovCustomListView::DrawCaption(TCanvas* ACanvas, TListItem* Item, const TRect& ALabel, bool AOnBitmap) {
    const TViewStyle View = GetViewStyle();
    std::string Caption = Item->GetCaption();
    ACanvas->GetBrush()->SetStyle(bsClear);
    if (View == vsReport) {
        TListColumns* Columns = GetColumns();
        // In report view, the first column's Tag decides how the caption cell is drawn. Without
        // columns Tag is 0, which leads to plain fitted text.
        const int Tag = Columns->GetCount() > 0 ? Columns->GetItem(0)->GetTag() : 0;
        if (FExtendedColumnDraw && (Tag == 1 || Tag == 2))
            DrawSpecialCell(ACanvas, ALabel, Caption, Tag);
        else
            DrawFittedText(ACanvas, Caption, TRect(ALabel.Left + 3, ALabel.Top, ALabel.Right, ALabel.Bottom));
        return;
    }
    if (View == vsIcon && GetIconOptions()->GetWrapText()) {
        // On the selection bitmap the caption breaks between characters; plainly drawn it ends in an
        // ellipsis.
        DrawFittedWrapText(ACanvas, Caption, TRect(ALabel.Left, ALabel.Top, ALabel.Right - 4, ALabel.Bottom),
                           AOnBitmap);
        return;
    }
    // In list view, PaintListItem already narrowed L to the text width plus 2, so the full width
    // is used. Other views keep 2 pixels back for the Left + 2 text offset.
    CutTextToWidth(ACanvas, Caption, View == vsList ? ALabel.Width() : ALabel.Width() - 2);
    DrawVCenteredText(ACanvas, Caption, TRect(ALabel.Left + 2, ALabel.Top, ALabel.Right, ALabel.Bottom),
                      IsRightToLeft());
}

void TovCustomListView::DrawSubItems(TCanvas* ACanvas, TListItem* Item, TCustomDrawState State,
                                     const TRect& ABounds, TColor ABack, bool AOnBitmap) {
    rtl::TStrings* Subs = Item->GetSubItems();
    TListColumns* Columns = GetColumns();
    int Left = ABounds.Left;
    for (int I = 0; I < Subs->GetCount() && I + 1 < Columns->GetCount(); ++I) {
        // Left accumulates the widths of columns 0..I. With widths 100 and 80, sub-item 0 spans
        // ABounds.Left+100 to ABounds.Left+180.
        Left += ColumnWidth(I);
        TRect Cell(Left, ABounds.Top, Left + ColumnWidth(I + 1), ABounds.Bottom);
        // On the selection bitmap the selection is the cell's background.
        if (!AOnBitmap)
            FillWith(ACanvas, Cell, ABack);
        Cell.Left += 3;
        Cell.Right -= 3;
        // Grid lines take the row's last pixel, so the cell's content area ends one pixel higher.
        if (FGridLines)
            --Cell.Bottom;
        ACanvas->GetBrush()->SetStyle(bsClear);
        const std::string Text = Subs->Get(I);
        TListColumn* Column = Columns->GetItem(I + 1);
        // A set OnDrawSubItem replaces all built-in drawing for every sub-item, including special
        // cells and images. The cell has already been filled and padded.
        if (OnDrawSubItem) {
            OnDrawSubItem(this, Item, I, State, ACanvas, Cell);
            continue;
        }
        if (FExtendedColumnDraw && (Column->GetTag() == 1 || Column->GetTag() == 2)) {
            DrawSpecialCell(ACanvas, Cell, Text, Column->GetTag());
            continue;
        }
        TCustomImageList* Images = GetSmallImages();
        const int Image = Item->GetSubItemImage(I);
        // Sub-item images come only from SmallImages. A missing list or an out-of-range index
        // draws no image and keeps the text's left edge.
        if (Images && Image >= 0 && Image < Images->GetCount()) {
            Images->Draw(ACanvas, Cell.Left, Cell.Top, Image);
            Cell.Left += Images->GetWidth() + 3;
        }
        std::string Shown = Text;
        // The text is trimmed to the width left after any image, then aligned by the column's
        // alignment.
        CutTextToWidth(ACanvas, Shown, Cell.Width());
        DrawAlignedText(ACanvas, Shown, Cell, Column->GetAlignment(), IsRightToLeft(), false);
    }
}

// Returns the image's x, -1 when none was drawn (the icon view's check box sits left of it).
int TovCustomListView::DrawItemImage(TCanvas* ACanvas, TListItem* Item, const TRect& AIcon, TColor ABack,
                                     bool ABackFill) {
    const bool Icon = GetViewStyle() == vsIcon;
    const int Index = Item->GetImageIndex();
    // A set OnDrawItemImage replaces image drawing entirely. The -1 it returns makes the icon-view
    // check box sit above the label.
    if (OnDrawItemImage) {
        OnDrawItemImage(Item, ACanvas, AIcon);
        return -1;
    }
    // The window's own image list, cached by LoadThirdImages, is used only when neither image list
    // component is set.
    if (!GetSmallImages() && !GetLargeImages()) {
        if (!FThirdImages || Index < 0 || Index >= FThirdImagesCount)
            return -1;
        int X = AIcon.Left, Y = AIcon.Top;
        if (Icon) {
            // In icon view the image is centred horizontally and placed 2 pixels below the top: a
            // 32-pixel image in a 76-pixel rect lands at Left+22.
            X = AIcon.Left + (AIcon.Width() - FThirdImageWidth) / 2;
            Y = AIcon.Top + 2;
        } else if (ABackFill) {
            FillWith(ACanvas, TRect(X, Y, X + FThirdImageWidth, Y + FThirdImageHeight), ABack);
        }
        gdi::ImageList_DrawEx(FThirdImages, Index, ACanvas->GetHandle(), X, Y, 0, 0, gdi::CLR_NONE,
                              gdi::CLR_NONE, gdi::ILD_TRANSPARENT);
        return X;
    }
    TCustomImageList* Images = Icon ? GetLargeImages() : GetSmallImages();
    if (!Images || Index < 0 || Index >= Images->GetCount())
        return -1;
    // Outside icon view the image is centred vertically: a 16-pixel image in a 20-pixel rect lands
    // at Top+2.
    int X = AIcon.Left, Y = AIcon.Top + (AIcon.Height() - Images->GetHeight()) / 2;
    if (Icon) {
        X = AIcon.Left + (AIcon.Width() - Images->GetWidth()) / 2;
        Y = AIcon.Top + 2;
    }
    // Passing GetEnabled draws the images in their disabled form when the control is disabled.
    Images->Draw(ACanvas, X, Y, Index, GetEnabled());
    return X;
}

void TovCustomListView::DrawItemCheckBox(TCanvas* ACanvas, TListItem* Item, const TRect& AIcon, int AImageX,
                                         const TRect& ALabel, const TRect& ABounds) {
    // C is the check box side, 13 pixels scaled: at scale 1.25, 16.25 rounds to 16.
    const int C = int(rtl::Round(13 * GetScaleFactor()));
    const TViewStyle View = GetViewStyle();
    TRect K;
    if (View != vsIcon) {
        // Outside icon view the box takes the full row height in the gap left of the icon, ending
        // 1 pixel before it.
        K = TRect(AIcon.Left - C - 2, ABounds.Top, AIcon.Left - 1, ABounds.Bottom);
    } else if (AImageX >= 0) {
        // In icon view with a drawn image, the box sits just left of the image. On Windows XP it
        // is aligned to the icon's bottom; otherwise it spans the icon's height.
        K = IsWindowsXP() ? TRect(AImageX - C - 3, AIcon.Bottom - C - 3, AImageX - 3, AIcon.Bottom)
                          : TRect(AImageX - C - 3, AIcon.Top, AImageX - 3, AIcon.Bottom);
    } else {
        // With no image drawn, the box is centred horizontally above the label.
        const int Middle = (ABounds.Left + ABounds.Right) / 2;
        K = TRect(Middle - (C + 3) / 2, ALabel.Top - C - 2, Middle - (C + 3) / 2 + C + 3, ALabel.Top);
    }
    const TovsCtrlState State = GetEnabled() ? ovsNormal : ovsDisabled;
    const TCheckBoxState Check = Item->GetChecked() ? vcl::cbChecked : vcl::cbUnchecked;
    if (View == vsReport) {
        // In report view the box moves left by up to 2 pixels, but never past x 0: Left 1 moves by
        // 1, Left 5 by 2, a negative Left not at all.
        K = Moved(K, -std::min(2, std::max(0, K.Left)), 0);
        DrawCenteredCheckBox(ACanvas, K, State, Check, GetScaleFactor());
    } else {
        DrawListCheckBox(ACanvas, K, State, Check, GetScaleFactor());
    }
}

void TovCustomListView::DrawGridLines(TCanvas* ACanvas, TListItem* Item, const TRect& ABounds, TColor AGrid) {
    ACanvas->GetPen()->SetColor(AGrid);
    ACanvas->GetPen()->SetWidth(1);
    int X = ABounds.Left;
    for (int I = 0; I < GetColumns()->GetCount(); ++I) {
        X += ColumnWidth(I);
        ACanvas->MoveTo(X - 1, ABounds.Top);
        ACanvas->LineTo(X - 1, ABounds.Bottom);
    }
    const int Width = GetClientWidth();
    ACanvas->MoveTo(ABounds.Left, ABounds.Bottom - 1);
    ACanvas->LineTo(Width, ABounds.Bottom - 1);
    if (Item->GetIndex() == 0) {
        ACanvas->MoveTo(ABounds.Left, ABounds.Top - 1);
        ACanvas->LineTo(Width, ABounds.Top - 1);
    }
}

void TovCustomListView::PaintListItem(TCustomListView*, TListItem* Item, TCustomDrawState State,
                                      TCustomDrawStage Stage, bool& DefaultDraw) {
    const bool Custom = IsCustomStyle();
    // This mirrors the test in UpdateItemPainter. Drawing happens only in the post-paint stage
    // with an item, over what the window already painted.
    if (Stage != cdPostPaint || !Item || (FDefaultDraw && !Custom))
        return;
    DefaultDraw = false;
    TCanvas* Canvas = GetCanvas();
    const TViewStyle View = GetViewStyle();
    const bool Report = View == vsReport;
    const bool Enabled = GetEnabled();
    const double Scale = GetScaleFactor();
    const int C = int(rtl::Round(13 * Scale));

    // 1. Colours: text, background B, alternate A, grid G.
    const TStyleElements Elements = GetStyleElements();
    // A disabled control uses the style's disabled edit text colour, or clGrayText. An enabled
    // control takes the style's text colour only under a custom style with seFont.
    if (!Enabled)
        Canvas->GetFont()->SetColor(Custom ? GetEditTextColor(ovsDisabled) : clGrayText);
    else if (Custom && Elements.Contains(seFont))
        Canvas->GetFont()->SetColor(GetEditTextColor(ovsNormal));
    // ColorToRGB turns system colours into plain RGB before they are mixed and shaded.
    const TColor Text = ColorToRGB(Canvas->GetFont()->GetColor());
    const TColor Back =
        ColorToRGB(Custom && Elements.Contains(seClient) ? GetStyledSystemColor(GetColor()) : GetColor());
    const TColor Alternate = ContrastShade(Back);
    // The grid colour is derived only from the text and background colours, so it follows both the
    // style and the disabled state.
    const TColor Grid = MixColors(MixColors(MixColors(Text, Back), Back), Back);
    // Rows with odd indexes (1, 3, 5, …) take the alternate colour, and only in report view.
    const bool Odd = Item->GetIndex() % 2 == 1;
    const TColor RowBack = FAlternateRow && Report && Odd ? Alternate : Back;

    // 2. The window's own images when no image list component is set.
    if (!GetSmallImages() && !GetLargeImages())
        LoadThirdImages(View == vsIcon);

    // 3. Label L, icon I, bounds Bd.
    TRect L = Item->DisplayRect(drLabel);
    if (View == vsList)
        L.Right = L.Left + Canvas->TextWidth(Item->GetCaption()) + 2;
    TRect I = Item->DisplayRect(drIcon);
    if (View == vsIcon)
        L = Moved(L, 2, 0);
    const TRect Bd = Item->DisplayRect(drBounds);
    // The whole item is first cleared with the background, covering what the window painted
    // beneath.
    FillWith(Canvas, Bd, Back);

    // 4. Selection rectangle S.
    bool BoundsSelection = false;
    TRect S = Item->DisplayRect(drSelectBounds);
    if (View == vsList) {
        S = L;
        // A list-view selection with an empty caption gets a 20-pixel block so it stays visible;
        // otherwise it extends 4 pixels past the label.
        S.Right += Item->GetCaption().empty() ? 20 : 4;
    } else if (View == vsIcon) {
        S = L;
        // In icon view under themed classic drawing, other than on Windows XP, any style except
        // ovstColor selects the whole bounds. BoundsSelection then turns off the image backfill.
        if (!Custom && ThemedClassic() && !IsWindowsXP() && FSelectionStyle != ovstColor) {
            S = Bd;
            BoundsSelection = true;
        }
    } else {
        // In report view the selection starts at the label, leaving the icon and check box outside
        // it.
        S.Left = L.Left;
    }

    // 5./6. The row with its caption: a selected item through a bitmap of S, else straight.
    const bool Selected = State.Contains(cdsSelected);
    // A selected item with a zero-width selection takes the plain path, so no empty bitmap is
    // made.
    const bool RowOnBitmap = Selected && S.Width() > 0;
    const int ClientWidth = GetClientWidth();
    if (RowOnBitmap) {
        // With grid lines, the selection gives up its last column and row of pixels so it does not
        // cover the lines.
        if (FGridLines && Report) {
            --S.Right;
            --S.Bottom;
        }
        TBitmap Buffer;
        Buffer.SetPixelFormat(pf32bit);
        // The bitmap is at least 1×1, even for a selection height of 0.
        Buffer.SetSize(std::max(1, S.Width()), std::max(1, S.Height()));
        TCanvas* B = Buffer.GetCanvas();
        B->SetFont(GetFont());
        const TRect Whole(0, 0, S.Width(), S.Height());
        const bool ControlFocused = Focused();
        if (FSelectionStyle == ovstColor) {
            const bool Default = FSelectionColor == clDefault;
            const TColor Fill = GetStyledSystemColor(Default ? clHighlight : FSelectionColor);
            B->GetFont()->SetColor(GetStyledSystemColor(Default ? clHighlightText : FSelectionTextColor));
            // The colour style paints a solid fill when focused or when the focus rect is shown.
            // Otherwise the fill is blended over the background at alpha 200.
            if (ControlFocused || FShowFocusRect) {
                FillWith(B, Whole, Fill);
            } else {
                FillWith(B, Whole, Back);
                B->GetBrush()->SetColor(Fill);
                FillRectAlpha(B, Whole, 200);
            }
        } else {
            FillWith(B, Whole, Back);
            B->GetFont()->SetColor(GetSelectionTextColor());
            // With multi-select, only the focused item looks focused. With single select, the item
            // looks focused whenever the control has focus.
            const bool AsFocused =
                GetMultiSelect() ? State.Contains(cdsFocused) && ControlFocused : ControlFocused;
            DrawSelectionBackground(B, Whole, AsFocused, FShowFocusRect);
        }
        // The focus rect goes only on the focused item when several can be selected.
        if (ControlFocused && FShowFocusRect && (State.Contains(cdsFocused) || !GetMultiSelect())) {
            TRect Focus = Whole;
            if (ThemedClassic() && FSelectionStyle == ovstStyled && !IsWindowsXP())
                Focus = TRect(1, 1, Whole.Right - 1, Whole.Bottom - 1);
            DrawScaledFocusRect(B, Focus, Scale);
        }
        // The label is moved into bitmap coordinates. The caption is drawn with AOnBitmap set,
        // which changes how wrapped icon text breaks.
        DrawCaption(B, Item, Moved(L, -S.Left, -S.Top), true);
        // With row select, the selection spans the sub-items, so they are drawn onto the bitmap
        // over the selection instead of being filled.
        const bool SubItemsOnBitmap = Report && GetRowSelect() && Item->GetSubItems()->GetCount() > 0;
        if (SubItemsOnBitmap)
            DrawSubItems(B, Item, State, Moved(Bd, -S.Left, -S.Top), RowBack, true);
        // Alternate-row colour fills the full client width before the bitmap is copied, so the
        // selection lands on top of it.
        if (FAlternateRow && Report)
            FillWith(Canvas, TRect(Bd.Left, Bd.Top, ClientWidth, Bd.Bottom), RowBack);
        Canvas->Draw(S.Left, S.Top, &Buffer);
        // Without row select, the sub-items are drawn straight on the canvas after the selection
        // bitmap.
        if (Report && !SubItemsOnBitmap)
            DrawSubItems(Canvas, Item, State, Bd, RowBack, false);
    } else {
        // The bottom pixel is left for the row line. Only alternate rows without grid lines fill
        // the full height, and alternate rows reach the client width.
        TRect Row(Bd.Left, Bd.Top, Bd.Right, Bd.Bottom - 1);
        if (FAlternateRow && Report) {
            Row.Right = ClientWidth;
            if (!FGridLines)
                Row.Bottom = Bd.Bottom;
        }
        FillWith(Canvas, Row, RowBack);
        DrawCaption(Canvas, Item, L, false);
        if (Report)
            DrawSubItems(Canvas, Item, State, Bd, RowBack, false);
    }

    // 7. Check boxes make room in the small-icon and icon views.
    if (GetCheckboxes() && !IsWindowsXP()) {
        // Except on Windows XP, the icon moves right to make room for the box: by C + 3 in
        // small-icon view and by half of C plus 1 in icon view.
        if (View == vsSmallIcon)
            I = Moved(I, C + 3, 0);
        else if (View == vsIcon)
            I = Moved(I, C / 2 + 1, 0);
    }

    // 8. The image.
    const int ImageX = DrawItemImage(Canvas, Item, I, RowBack, !BoundsSelection);

    // 9. The check box.
    if (GetCheckboxes())
        DrawItemCheckBox(Canvas, Item, I, ImageX, L, Bd);

    // 11. Grid lines.
    if (FGridLines && Report && GetColumns()->GetCount() > 0)
        DrawGridLines(Canvas, Item, Bd, Grid);
}

} // namespace orvanta
