// orvanta/ovListBox.cpp: the styled list and check list boxes and the item painter they share with the combos
#include "orvanta/ovBitmaps.h"
#include "orvanta/ovControls.h"
#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovOSProbes.h"
#include "orvanta/ovStyledColors.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

namespace {

// Timer id that StartFluentUIWindow sets and that HandleFluentUITimer and
// TovCustomListBox::WndProc recognise; these three places must agree on it.
constexpr win::UINT_PTR FluentUITimerId = 101;

// Moves every edge outward by D, so a negative D shrinks the rect. For example, D = -1 turns
// (0,0,10,10) into (1,1,9,9).
TRect Inflated(TRect R, int D) {
    return TRect(R.Left - D, R.Top - D, R.Right + D, R.Bottom + D);
}

bool CustomStyle() {
    return vcl::TStyleManager::IsCustomStyleActive();
}

bool ThemeServicesEnabled() {
    return vcl::StyleServices()->Enabled();
}

// The control canvas on the DC of one WM_DRAWITEM, released again whatever happens.
// Leaves the canvas alone when the item's handler freed the control that owns it.
class TCanvasOnItemDC {
public:
    TCanvasOnItemDC(vcl::TWinControl* AControl, vcl::TCanvas* ACanvas, win::HDC ADC)
        : FCanvas(ACanvas), FControl(AControl->GetAliveToken()) {
        FCanvas->SetHandle(ADC);
    }
    // The canvas belongs to the control, so it is only touched while the control's life token has
    // not expired.
    ~TCanvasOnItemDC() {
        if (!FControl.expired())
            FCanvas->SetHandle(nullptr);
    }
    // Copying is disabled so the canvas handle is released exactly once.
    TCanvasOnItemDC(const TCanvasOnItemDC&) = delete;
    TCanvasOnItemDC& operator=(const TCanvasOnItemDC&) = delete;

private:
    vcl::TCanvas* FCanvas;
    rtl::TLifeWatch FControl;
};

// The off-screen canvas an item is composed on: the item's size, the control's font.
std::unique_ptr<vcl::TBitmap> ItemBitmap(vcl::TWinControl* AControl, int AWidth, int AHeight) {
    auto Bitmap = std::make_unique<vcl::TBitmap>();
    Bitmap->SetSize(AWidth, AHeight);
    // The bitmap is given the control's font, so text measured and drawn off-screen matches the
    // list's own font.
    Bitmap->GetCanvas()->GetFont()->Assign(AControl->GetFont());
    return Bitmap;
}

bool ItemSelected(vcl::TCustomListBox* AList, int AIndex, vcl::TOwnerDrawState AState, bool AItemIndexOnly) {
    // A captured copy has no real selection state: rebuild it from the control.
    if (!AList->GetControlState().Contains(vcl::csPaintCopy))
        return AState.Contains(vcl::odSelected);
    // For a single-select list, or when the caller asks for ItemIndex only, an item counts as
    // selected only when it is the current ItemIndex.
    if (AItemIndexOnly || !AList->GetMultiSelect())
        return AIndex == AList->GetItemIndex();
    // Bounds are checked before GetSelected, so index -1 (an empty list drawing its focus row) or
    // a stale index reads as unselected.
    return AIndex >= 0 && AIndex < AList->GetCount() && AList->GetSelected(AIndex);
}

// Registers the look properties shared by both list classes. The two event properties use the same
// field as both getter and setter.
template <class TList> void DescribeListProperties(rtl::TClassBuilder<TList>& B) {
    B.Published("Images", &TList::GetImages, &TList::SetImages)
        .Published("ImageIndex", &TList::GetImageIndex, &TList::SetImageIndex)
        .Published("WordBreak", &TList::GetWordBreak, &TList::SetWordBreak)
        .Published("TitleDivider", &TList::GetTitleDivider, &TList::SetTitleDivider)
        .Published("LineColor", &TList::GetLineColor, &TList::SetLineColor, vcl::TColorTypeInfo())
        .Published("ShowLines", &TList::GetShowLines, &TList::SetShowLines)
        .Published("SelectionStyle", &TList::GetSelectionStyle, &TList::SetSelectionStyle)
        .Published("ShowFocusRect", &TList::GetShowFocusRect, &TList::SetShowFocusRect)
        .Published("SelectionColor", &TList::GetSelectionColor, &TList::SetSelectionColor,
                   vcl::TColorTypeInfo())
        .Published("SelectionTextColor", &TList::GetSelectionTextColor, &TList::SetSelectionTextColor,
                   vcl::TColorTypeInfo())
        .Published("TabWidths", &TList::GetTabWidths, &TList::SetTabWidths)
        .Published("OnDrawItem", &TList::OnDrawItem, &TList::OnDrawItem)
        .Published("OnGetDrawItemParams", &TList::OnGetDrawItemParams, &TList::OnGetDrawItemParams);
}

// What the content painter needs of one item of either list class.
template <class TList> TovItemContentParams ContentParams(TList* AList, TovItemPainter APainter, int AIndex) {
    TovItemContentParams P;
    P.Painter = APainter;
    // Reads the item's text, so AIndex must be a real item. PaintListBoxItem only calls the
    // content painter when Index >= 0.
    P.Text = AList->GetItems()->Strings(AIndex);
    P.Images = AList->GetImages();
    P.ImageIndex = AList->GetImageIndex();
    P.OnGetDrawItemParams = AList->OnGetDrawItemParams;
    P.TitleDivider = AList->GetTitleDivider();
    P.TabWidths = AList->GetTabWidths();
    P.WordBreak = AList->GetWordBreak();
    P.Enabled = AList->GetEnabled();
    P.RightToLeft = AList->GetBiDiMode() == vcl::bdRightToLeft;
    return P;
}

// Copies only the list's look properties. TovCheckListBox::Dispatch fills CheckList and
// CheckBoxWidth in afterwards.
template <class TList> TovListItemLook ListLook(TList* AList) {
    TovListItemLook L;
    L.SelectionStyle = AList->GetSelectionStyle();
    L.SelectionColor = AList->GetSelectionColor();
    L.SelectionTextColor = AList->GetSelectionTextColor();
    L.ShowFocusRect = AList->GetShowFocusRect();
    L.ShowLines = AList->GetShowLines();
    L.LineColor = AList->GetLineColor();
    return L;
}

// The user's painter when one is assigned, else the list's own content painter.
template <class TList> TovItemContentPainter ListContent(TList* AList) {
    return [AList](vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState) {
        // OnDrawItem is tested when the item is painted, so a handler assigned between paints
        // takes effect on the next one.
        if (AList->OnDrawItem)
            AList->OnDrawItem(AIndex, AState, ACanvas, ARect);
        else
            AList->DrawItemContent(ACanvas, ARect, AIndex, AState);
    };
}

// An unchanged value returns early, so setting a property to its current value causes no repaint.
template <class T, class V> void SetAndInvalidate(vcl::TWinControl* AControl, T& AField, const V& AValue) {
    if (AField == AValue)
        return;
    AField = AValue;
    AControl->Invalidate();
}

} // namespace

// --- Shared item painting

void EraseListBelowItems(vcl::TCustomListBox* AList, win::HDC DC, TColor AColor) {
    // Fills the client area below the last visible row, so painting there is left to this function
    // and the rows are not erased.
    const TRect Client = AList->GetClientRect();
    const int ItemHeight = AList->GetItemHeight();
    const int Count = AList->GetCount();
    int Visible = 0;
    if (Count > 0 && ItemHeight > 0) {
        const int Top = AList->GetTopIndex();
        // Counts the rows from TopIndex down to the last one that fits, including a partly shown
        // row. Example: client height 100, item height 16, TopIndex 2, Count 5 gives min(6+2, 4) -
        // 2 + 1 = 3 rows, so filling starts at y = 48. An empty list or a zero item height leaves
        // Visible at 0, and the whole client area is filled.
        Visible = std::max(0, std::min(Client.Height() / ItemHeight + Top, Count - 1) - Top + 1);
    }
    const win::RECT Below = TRect(0, Visible * ItemHeight, Client.Width(), Client.Height());
    // A brush is created per call and deleted after the fill, so no GDI object outlives the call.
    win::HBRUSH Brush = gdi::CreateSolidBrush(win::COLORREF(vcl::ColorToRGB(AColor)));
    gdi::FillRect(DC, &Below, Brush);
    gdi::DeleteObject(Brush);
}

void SetListItemColors(vcl::TWinControl* AControl, vcl::TCanvas* ACanvas, bool ASelected,
                       TovSelectionStyle ASelectionStyle, TColor ASelectionColor,
                       TColor ASelectionTextColor) {
    vcl::TFont* Font = ACanvas->GetFont();
    vcl::TBrush* Brush = ACanvas->GetBrush();
    const bool Enabled = AControl->GetEnabled();
    const vcl::TStyleElements Elements = AControl->GetStyleElements();
    // A selected item in color style uses SelectionColor and SelectionTextColor. When
    // SelectionColor is clNone, it uses the style's highlight pair instead.
    if (ASelected && ASelectionStyle == ovstColor) {
        if (ASelectionColor == vcl::clNone) {
            Font->SetColor(GetStyledSystemColor(vcl::clHighlightText));
            Brush->SetColor(GetStyledSystemColor(vcl::clHighlight));
        } else {
            Font->SetColor(ASelectionTextColor);
            Brush->SetColor(ASelectionColor);
        }
    } else if (Elements.Contains(vcl::seClient) && CustomStyle()) {
        if (!Enabled)
            Font->SetColor(GetEditTextColor(ovsDisabled));
        else if (Elements.Contains(vcl::seFont))
            Font->SetColor(GetEditTextColor(ovsNormal));
        else
            Font->SetColor(GetStyledSystemColor(AControl->GetFont()->GetColor()));
        Brush->SetColor(GetEditBackgroundColor(false));
    } else {
        // Plain case: the control's own font and background colors, with gray text when the
        // control is disabled.
        Font->SetColor(GetStyledSystemColor(AControl->GetFont()->GetColor()));
        Brush->SetColor(GetStyledSystemColor(AControl->GetColor()));
        if (!Enabled)
            Font->SetColor(CustomStyle() ? GetEditTextColor(ovsDisabled) : vcl::clGrayText);
    }
}

void PaintListBoxItem(vcl::TCustomListBox* AList, const vcl::DRAWITEMSTRUCT& ADraw, const TovListItemLook& ALook,
                      const TovItemContentPainter& AContent) {
    const TRect Item(ADraw.rcItem);
    // An empty item rect returns before the list canvas is attached or anything is drawn.
    if (Item.IsEmpty())
        return;
    const int Index = int(ADraw.itemID);
    vcl::TOwnerDrawState State = vcl::TOwnerDrawState::FromMask(ADraw.itemState);
    // The selection is recomputed, and odSelected in State is forced to match, so the content
    // painter sees the same selection the background shows.
    const bool Selected = ItemSelected(AList, Index, State, ALook.CopySelectsItemIndexOnly);
    if (Selected)
        State.Include(vcl::odSelected);
    else
        State.Exclude(vcl::odSelected);

    // Attaches the list canvas to the message's DC until the end of this function, including the
    // early return after OnDrawItem.
    TCanvasOnItemDC OnDC(AList, AList->GetCanvas(), ADraw.hDC);
    // The whole item is composed on an off-screen bitmap and copied to the list in a single Draw
    // at the end.
    auto Bitmap = ItemBitmap(AList, Item.Width(), Item.Height());
    vcl::TCanvas* Canvas = Bitmap->GetCanvas();
    const int W = Item.Width(), H = Item.Height();
    TRect R(0, 0, W, H);
    const bool RightToLeft = AList->GetBiDiMode() == vcl::bdRightToLeft;
    const double Scale = AList->GetScaleFactor();
    const bool ListFocused = AList->Focused();

    // Check lists first paint the full bitmap in the list background, then narrow R to the text
    // part. Example, left to right with Box 13: the check cell is (2,0,17,H) and R.Left becomes
    // 19. Right to left with W 200: the cell is (183,0,198,H) and R.Right becomes 181. The check
    // column therefore never takes the selection color.
    if (vcl::TCheckListBox* CheckList = ALook.CheckList) {
        const int Box = ALook.CheckBoxWidth;
        const bool StyledClient = AList->GetStyleElements().Contains(vcl::seClient) && CustomStyle();
        Canvas->GetBrush()->SetColor(StyledClient ? GetEditBackgroundColor(false)
                                                  : GetStyledSystemColor(AList->GetColor()));
        Canvas->FillRect(R);
        const TRect Check = RightToLeft ? TRect(W - Box - 4, 0, W - 2, H) : TRect(2, 0, Box + 4, H);
        if (RightToLeft)
            R.Right = W - Box - 6;
        else
            R.Left = Box + 6;
        // The check box is drawn only for an index that names an existing item.
        if (Index >= 0 && Index < AList->GetCount())
            DrawCenteredCheckBox(Canvas, Check, ovsNormal, CheckList->GetChecked(Index) ? cbChecked : cbUnchecked,
                                 Scale);
    }

    SetListItemColors(AList, Canvas, Selected, ALook.SelectionStyle, ALook.SelectionColor,
                      ALook.SelectionTextColor);
    // A color-style selection in a list that has lost focus, with no focus rect shown, is laid at
    // alpha 200 over the list background, so it looks different from the focused selection.
    if (Selected && ALook.SelectionStyle == ovstColor && !ListFocused && !ALook.ShowFocusRect) {
        const TColor Selection = Canvas->GetBrush()->GetColor();
        Canvas->GetBrush()->SetColor(GetStyledSystemColor(AList->GetColor()));
        Canvas->FillRect(R);
        Canvas->GetBrush()->SetColor(Selection);
        FillRectAlpha(Canvas, R, 200);
    } else
        Canvas->FillRect(R);

    // The grid line sits on the bottom pixel row and is left out under the selection.
    if (ALook.ShowLines && !Selected) {
        Canvas->GetPen()->SetColor(GetStyledSystemColor(ALook.LineColor));
        Canvas->MoveTo(0, H - 1);
        Canvas->LineTo(W, H - 1);
    }
    if (Selected && ALook.SelectionStyle == ovstStyled) {
        Canvas->GetFont()->SetColor(GetSelectionTextColor());
        // The themed selection is drawn as focused only when both the item and the list have
        // focus.
        DrawSelectionBackground(Canvas, R, State.Contains(vcl::odFocused) && ListFocused, ALook.ShowFocusRect);
    }
    // With Index < 0 (a focused, empty list), the focus rect is drawn even when ShowFocusRect is
    // off.
    if (ListFocused && State.Contains(vcl::odFocused) && (ALook.ShowFocusRect || Index < 0)) {
        TRect Focus = R;
        // Under native themes (not XP, no custom style) with styled selection, the focus rect is
        // shrunk one pixel on each side.
        if (ThemeServicesEnabled() && !IsWindowsXP() && !CustomStyle() && ALook.SelectionStyle == ovstStyled)
            Focus = Inflated(Focus, -1);
        DrawScaledFocusRect(Canvas, Focus, Scale);
    }

    // A clear brush lets the content text draw over the background already painted.
    Canvas->GetBrush()->SetStyle(vcl::bsClear);
    // Horizontal inset of the content area: check lists use 2 at a scale of 1.5 or more, else 1;
    // plain lists use 1, else 0.
    const int Inset = ALook.CheckList ? (Scale >= 1.5 ? 2 : 1) : (Scale >= 1.5 ? 1 : 0);
    R.Left += Inset;
    R.Right -= Inset;
    if (Index >= 0) {
        // The life token is taken before the content painter runs, because a user OnDrawItem may
        // destroy the list. In that case nothing more may touch it, not even the final copy.
        const rtl::TLifeWatch Alive = AList->GetAliveToken();
        AContent(Canvas, R, Index, State);
        if (Alive.expired())
            return; // OnDrawItem freed the list
    }
    // Copies the finished bitmap to the item's place on the list canvas, which is still attached
    // to the message DC.
    AList->GetCanvas()->Draw(Item.Left, Item.Top, Bitmap.get());
}

void DrawListItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState,
                         const TovItemContentParams& AParams) {
    // True for the list box and check list box painters. Only the combo box painter is excluded.
    const bool ListPainter = AParams.Painter != TovItemPainter::ComboBox;
    vcl::TCustomImageList* Images = AParams.Images;
    int ImageIndex = -1;
    // The callback may swap the image list, choose an image index, or change the canvas before
    // anything is drawn.
    if (AParams.OnGetDrawItemParams)
        AParams.OnGetDrawItemParams(AIndex, AState, ACanvas, Images, ImageIndex);
    // Text keeps 2 px from each side. List painters also keep the bottom pixel, where
    // PaintListBoxItem draws its grid line.
    TRect C(ARect.Left + 2, ARect.Top, ARect.Right - 2, ARect.Bottom - (ListPainter ? 1 : 0));

    if (Images) {
        // The image is centred vertically. Right to left, it is placed against the right edge, 2
        // px in.
        const int X = AParams.RightToLeft ? ARect.Right - Images->GetWidth() - 2 : C.Left;
        const int Y = C.Top + C.Height() / 2 - Images->GetHeight() / 2;
        // When the callback left -1, the ImageIndex property is used. If that is -1 too, the
        // item's own index is used, so item 3 shows image 3.
        if (ImageIndex == -1)
            ImageIndex = AParams.ImageIndex == -1 ? AIndex : AParams.ImageIndex;
        // An out-of-range index draws no image, but space for the image is still reserved below,
        // so text stays aligned across items.
        if (ImageIndex >= 0 && ImageIndex < Images->GetCount()) {
            // Check list items always draw their image enabled. Otherwise, a disabled control
            // draws virtual image list images at alpha 80 and other image lists through their own
            // disabled drawing.
            if (AParams.Enabled || AParams.Painter == TovItemPainter::CheckListBox)
                Images->Draw(ACanvas, X, Y, ImageIndex, true);
            else if (dynamic_cast<vcl::TVirtualImageList*>(Images))
                DrawImageListImageAlpha(ACanvas, X, Y, Images, ImageIndex, 80);
            else
                Images->Draw(ACanvas, X, Y, ImageIndex, false);
        }
        if (AParams.RightToLeft)
            C.Right -= Images->GetWidth() + 5;
        else
            C.Left += Images->GetWidth() + 5;
    }

    std::string Body = AParams.Text;
    // An empty divider disables the title split. Example: text "Name|Info" with divider "|" gives
    // the bold title "Name" and the body "Info".
    const size_t Divider = AParams.TitleDivider.empty() ? std::string::npos : Body.find(AParams.TitleDivider);
    if (Divider != std::string::npos) {
        const std::string Title = Body.substr(0, Divider);
        // The body starts after the whole divider, however long it is.
        Body = Body.substr(Divider + AParams.TitleDivider.size());
        // The title line starts 2 px below the top and is as tall as the text height of "Wq" in
        // the current font.
        const TRect TitleRect(C.Left, C.Top + 2, C.Right, C.Top + 2 + ACanvas->TextHeight("Wq"));
        vcl::TFont* Font = ACanvas->GetFont();
        const vcl::TFontStyles Plain = Font->GetStyle();
        vcl::TFontStyles Bold = Plain;
        Bold.Include(vcl::fsBold);
        // The title is drawn bold, and the caller's font style is restored before the body is
        // drawn.
        Font->SetStyle(Bold);
        DrawVCenteredText(ACanvas, Title, TitleRect, AParams.RightToLeft, true);
        Font->SetStyle(Plain);
        // The body starts under the title and is indented 2 px more.
        C.Top = TitleRect.Bottom;
        C.Left += 2;
    }

    // Tab stops apply only to the two list painters, and only when at least one tab width is set.
    if (ListPainter && AParams.TabWidths && AParams.TabWidths->Count() > 0) {
        DrawTabbedText(Body, AParams.TabWidths, ACanvas, C, 0);
    } else if (AParams.WordBreak) {
        // Returns early so an empty body is never measured or drawn.
        if (Body.empty())
            return;
        // DrawText honours DT_VCENTER only for single-line text, so wrapped text is measured first
        // with DT_CALCRECT and centred by hand.
        win::UINT Measure = gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_VCENTER;
        win::UINT Draw = gdi::DT_WORDBREAK | gdi::DT_VCENTER;
        // Only the list box painter adds DT_NOPREFIX, so "&" prints literally there. The list box
        // and combo box painters draw with DT_NOCLIP.
        if (AParams.Painter == TovItemPainter::ListBox) {
            Measure |= gdi::DT_NOPREFIX;
            Draw |= gdi::DT_NOPREFIX | gdi::DT_NOCLIP;
        } else if (AParams.Painter == TovItemPainter::ComboBox)
            Draw |= gdi::DT_NOCLIP;
        TRect Measured(0, 0, C.Width(), 0);
        detail::CanvasDrawText(ACanvas, Body, Measured, AdjustBiDiTextFlags(Measure, AParams.RightToLeft));
        // Centres the measured block. Example: C.Top 0, C.Height 40 and a measured height of 30
        // give Top 5.
        const int Top = C.Top + C.Height() / 2 - Measured.Height() / 2;
        TRect Text(C.Left, Top, C.Right, Top + Measured.Height());
        detail::CanvasDrawText(ACanvas, Body, Text, AdjustBiDiTextFlags(Draw, AParams.RightToLeft));
    } else
        DrawVCenteredText(ACanvas, Body, C, AParams.RightToLeft, true);
}

// Keeps the most recent value first. An existing entry is moved to the top rather than duplicated,
// an empty value is ignored, and the list is not trimmed.
void AddMRUString(rtl::TStrings* AItems, const std::string& AValue) {
    if (AValue.empty())
        return;
    const int Index = AItems->IndexOf(AValue);
    if (Index >= 0)
        AItems->Move(Index, 0);
    else
        AItems->Insert(0, AValue);
}

// --- Layered-window mode

bool FluentUIInEffect(const vcl::TWinControl* AControl, bool AFlag) {
    // The layered mode applies only when the flag is set, the component is not at design time, and
    // FluentUISupported reports support.
    return AFlag && !AControl->GetComponentState().Contains(rtl::csDesigning) && FluentUISupported();
}

void StartFluentUIWindow(vcl::TWinControl* AControl) {
    // A layered window is not shown until its attributes are set, so the window is made fully
    // opaque at once.
    win::SetLayeredWindowAttributes(AControl->GetHandle(), 0, 255, win::LWA_ALPHA);
    // The one-shot 10 ms timer is started only for a visible control. HandleFluentUITimer then
    // forces a full redraw.
    if (AControl->GetVisible())
        win::SetTimer(AControl->GetHandle(), FluentUITimerId, 10, nullptr);
}

// Returns false for any other message, or when the mode is not in effect, and true once it has
// handled the timer.
bool HandleFluentUITimer(vcl::TWinControl* AControl, bool AFlag, const vcl::TMessage& Message) {
    if (Message.Msg != win::WM_TIMER || Message.WParam != FluentUITimerId ||
        !FluentUIInEffect(AControl, AFlag))
        return false;
    // The timer is killed first, so the redraw happens only once per start.
    win::KillTimer(AControl->GetHandle(), FluentUITimerId);
    win::RedrawWindow(AControl->GetHandle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                          win::RDW_UPDATENOW);
    return true;
}

void FluentUIChanged(vcl::TWinControl* AControl) {
    const rtl::TComponentState State = AControl->GetComponentState();
    // Changes at design time, while loading or while destroying are only stored. CreateWnd picks
    // them up when the window is next made.
    if (State.Contains(rtl::csDesigning) || State.Contains(rtl::csLoading) ||
        State.Contains(rtl::csDestroying))
        return;
    // Recreating the window reruns CreateParams and CreateWnd, which add or drop WS_EX_LAYERED
    // according to the new flag.
    if (FluentUISupported())
        AControl->Perform(win::CM_RECREATEWND, 0, 0);
}

// --- The shared base of the two list classes

template <class TBase>
TovStyledListBase<TBase>::TovStyledListBase(rtl::TComponent* AOwner)
    : TBase(AOwner), FTabWidths(std::make_unique<rtl::TStringList>()) {}

template <class TBase> TovStyledListBase<TBase>::~TovStyledListBase() = default;

template <class TBase> void TovStyledListBase<TBase>::SetImages(vcl::TCustomImageList* AValue) {
    // Invalidates only when ReplaceReference reports that the reference changed.
    if (this->ReplaceReference(FImages, AValue))
        this->Invalidate();
}

template <class TBase> void TovStyledListBase<TBase>::SetImageIndex(int AValue) {
    SetAndInvalidate(this, FImageIndex, AValue);
}
template <class TBase> void TovStyledListBase<TBase>::SetWordBreak(bool AValue) {
    SetAndInvalidate(this, FWordBreak, AValue);
}
template <class TBase> void TovStyledListBase<TBase>::SetTitleDivider(const std::string& AValue) {
    SetAndInvalidate(this, FTitleDivider, AValue);
}
template <class TBase> void TovStyledListBase<TBase>::SetShowLines(bool AValue) {
    SetAndInvalidate(this, FShowLines, AValue);
}
template <class TBase> void TovStyledListBase<TBase>::SetLineColor(TColor AValue) {
    SetAndInvalidate(this, FLineColor, AValue);
}
template <class TBase> void TovStyledListBase<TBase>::SetSelectionStyle(TovSelectionStyle AValue) {
    SetAndInvalidate(this, FSelectionStyle, AValue);
}
template <class TBase> void TovStyledListBase<TBase>::SetSelectionColor(TColor AValue) {
    SetAndInvalidate(this, FSelectionColor, AValue);
}
template <class TBase> void TovStyledListBase<TBase>::SetSelectionTextColor(TColor AValue) {
    SetAndInvalidate(this, FSelectionTextColor, AValue);
}

template <class TBase> void TovStyledListBase<TBase>::SetTabWidths(rtl::TStrings* AValue) {
    // The strings are copied into the list's own FTabWidths, so the caller keeps ownership of
    // AValue. This setter always invalidates, even for equal content.
    FTabWidths->Assign(AValue);
    this->Invalidate();
}

template <class TBase>
void TovStyledListBase<TBase>::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    TBase::Notification(AComponent, AOperation);
    // Clears the pointer when the image list is removed, so painting never reaches a freed image
    // list.
    if (AOperation == rtl::opRemove && AComponent == FImages)
        FImages = nullptr;
}

template <class TBase> void TovStyledListBase<TBase>::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    // The item height is read before the base ChangeScale runs and written back after it, so it
    // ends as the old height times AM/AD. Example: 16 at 96 to 144 DPI gives 24.
    const int Height = rtl::MulDiv(this->GetItemHeight(), AM, AD);
    TBase::ChangeScale(AM, AD, AIsDpiChange);
    this->SetItemHeight(Height);
}

template <class TBase> bool TovStyledListBase<TBase>::HandleEraseAndSize(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_ERASEBKGND:
        // Under a custom style, or with columns, the message is left to other handling. Otherwise
        // only the area below the rows is erased, and Result 1 reports the background as erased.
        if (CustomStyle() || this->GetColumns() != 0)
            return false;
        EraseListBelowItems(this, reinterpret_cast<win::HDC>(Message.WParam),
                            GetStyledSystemColor(this->GetColor()));
        Message.Result = 1;
        return true;
    case win::WM_SIZE:
        // After the base handles the resize, a full Repaint redraws every row at the new width,
        // since each item bitmap is sized to its row.
        TBase::Dispatch(Message);
        this->Repaint();
        return true;
    default:
        return false;
    }
}

// Explicit instantiations for the two bases the list classes derive from.
template class TovStyledListBase<vcl::TCustomListBox>;
template class TovStyledListBase<vcl::TCheckListBox>;

// --- TovCustomListBox

RTL_DESCRIBE(TovCustomListBox, B) {
    DescribeListProperties(B);
    B.Published("FluentUIOpaque", &TovCustomListBox::GetFluentUIOpaque, &TovCustomListBox::SetFluentUIOpaque);
}

RTL_DESCRIBE(TovListBox, B) {
    // Makes these inherited properties published on the concrete list box.
    for (const char* Name : {"BorderStyle", "Columns", "ExtendedSelect", "IntegralHeight", "ItemHeight",
                             "Items", "MultiSelect", "Sorted", "Style", "OnMeasureItem"})
        B.Publish(Name);
}

TovCustomListBox::TovCustomListBox(rtl::TComponent* AOwner) : TovStyledListBase(AOwner) {
    // Owner-draw fixed style makes every item go through CN_DRAWITEM and PaintListBoxItem.
    SetStyle(vcl::lbOwnerDrawFixed);
}

void TovCustomListBox::SetFluentUIOpaque(bool AValue) {
    if (FFluentUIOpaque == AValue)
        return;
    FFluentUIOpaque = AValue;
    // A changed flag recreates the window (when allowed) so the layered style can be added or
    // removed.
    FluentUIChanged(this);
}

bool TovCustomListBox::IsFluentUIOpaque() const {
    return FluentUIInEffect(this, FFluentUIOpaque);
}

void TovCustomListBox::DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex,
                                       vcl::TOwnerDrawState AState) {
    DrawListItemContent(ACanvas, ARect, AIndex, AState, ContentParams(this, TovItemPainter::ListBox, AIndex));
}

void TovCustomListBox::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // WS_EX_LAYERED is set here, and CreateWnd then makes the window opaque and starts the redraw
    // timer.
    if (IsFluentUIOpaque())
        AParams.ExStyle |= win::WS_EX_LAYERED;
}

void TovCustomListBox::CreateWnd() {
    inherited::CreateWnd();
    if (IsFluentUIOpaque())
        StartFluentUIWindow(this);
}

void TovCustomListBox::WndProc(vcl::TMessage& Message) {
    // The timer test is taken from the incoming message before inherited handling runs.
    const bool FluentTimer = Message.Msg == win::WM_TIMER && Message.WParam == FluentUITimerId;
    inherited::WndProc(Message);
    if (FluentTimer)
        HandleFluentUITimer(this, FFluentUIOpaque, Message);
}

void TovCustomListBox::Dispatch(vcl::TMessage& Message) {
    if (HandleEraseAndSize(Message))
        return;
    switch (Message.Msg) {
    case win::CN_DRAWITEM:
        // A null draw structure paints nothing, but Result is still set to 1.
        if (const auto* Draw = reinterpret_cast<const vcl::DRAWITEMSTRUCT*>(Message.LParam))
            PaintListBoxItem(this, *Draw, ListLook(this), ListContent(this));
        Message.Result = 1;
        return;
    case win::CM_ENABLEDCHANGED:
        inherited::Dispatch(Message);
        // Repaints so items switch between enabled and disabled colors.
        Invalidate();
        return;
    default:
        break;
    }
    inherited::Dispatch(Message);
}

// --- TovCheckListBox

RTL_DESCRIBE(TovCheckListBox, B) {
    DescribeListProperties(B);
}

void TovCheckListBox::DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex,
                                      vcl::TOwnerDrawState AState) {
    DrawListItemContent(ACanvas, ARect, AIndex, AState,
                        ContentParams(this, TovItemPainter::CheckListBox, AIndex));
}

void TovCheckListBox::Dispatch(vcl::TMessage& Message) {
    if (HandleEraseAndSize(Message))
        return;
    switch (Message.Msg) {
    case win::CN_DRAWITEM:
        if (const auto* Draw = reinterpret_cast<const vcl::DRAWITEMSTRUCT*>(Message.LParam)) {
            // The check box width is refreshed only for a non-empty item and kept in
            // FCheckBoxWidth, which the click handling below also uses.
            if (!TRect(Draw->rcItem).IsEmpty())
                FCheckBoxWidth = GetCheckBoxSize(GetCanvas(), GetScaleFactor());
            TovListItemLook Look = ListLook(this);
            Look.CheckList = this;
            Look.CheckBoxWidth = FCheckBoxWidth;
            PaintListBoxItem(this, *Draw, Look, ListContent(this));
        }
        Message.Result = 1;
        return;
    case win::WM_LBUTTONDOWN: {
        // The platform toggles only inside its unscaled check area: a press on the larger box this
        // list draws is moved there first.
        int X = win::GET_X_LPARAM(Message.LParam);
        const int Y = win::GET_Y_LPARAM(Message.LParam);
        // Only a check box wider than 13 is remapped. Example, left to right with width 20: a
        // press at X = 18 (under 24) becomes X = 10. Right to left with the item's right edge at
        // 200: a press past 176 becomes X = 190.
        if (FCheckBoxWidth > 13) {
            const int Index = ItemAtPos(TPoint(X, Y), true);
            if (Index >= 0) {
                const TRect Item = ItemRect(Index);
                if (GetBiDiMode() == vcl::bdRightToLeft) {
                    if (X > Item.Right - FCheckBoxWidth - 4)
                        X = Item.Right - 10;
                } else if (X < FCheckBoxWidth + 4)
                    X = 10;
                Message.LParam = win::MAKELPARAM(X, Y);
            }
        }
        // The base handling may free the list, so the life token is checked before the list is
        // used again.
        const rtl::TLifeWatch Alive = GetAliveToken();
        inherited::Dispatch(Message);
        // On XP, the clicked row is repainted. It is found again from the possibly remapped X.
        if (!Alive.expired() && IsWindowsXP()) {
            const int Index = ItemAtPos(TPoint(X, Y), true);
            if (Index >= 0) {
                const win::RECT R = ItemRect(Index);
                win::InvalidateRect(GetHandle(), &R, win::FALSE);
            }
        }
        return;
    }
    default:
        break;
    }
    inherited::Dispatch(Message);
}

void TovCheckListBox::KeyPress(char32_t& AKey) {
    // The key is saved first, since inherited handling may change AKey.
    const char32_t Key = AKey;
    inherited::KeyPress(AKey);
    // On XP, the space key's toggle repaints the current item, but only when a window exists and
    // an item is current.
    if (Key == U' ' && IsWindowsXP() && HandleAllocated() && GetItemIndex() != -1) {
        const win::RECT R = ItemRect(GetItemIndex());
        win::InvalidateRect(GetHandle(), &R, win::FALSE);
    }
}

} // namespace orvanta
