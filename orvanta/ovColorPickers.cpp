// orvanta/ovColorPickers.cpp: the colour list box and colour combo with the pack's item painting
#include "orvanta/ovControls.h"
#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovDrawUtils.h"

#include "platform/gdi/Text.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/Frame3D.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

namespace orvanta {

namespace {

// A negative D shrinks the rectangle by that amount on every side.
TRect InflatedBy(TRect R, int D) {
    return TRect(R.Left - D, R.Top - D, R.Right + D, R.Bottom + D);
}

bool CustomStyle() {
    return IsCustomStyle();
}

// The control is repainted only when the value actually changes.
template <class T, class V> void SetAndInvalidate(vcl::TWinControl* AControl, T& AField, const V& AValue) {
    if (AField != AValue) {
        AField = AValue;
        AControl->Invalidate();
    }
}

// Swatch and name of a colour item; the face's swatch is a pixel smaller on each side.
void DrawColorItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, const std::string& AName,
                          bool ASmallerSwatch) {
    // Example for ARect = (0, 0, 100, 20): the rectangle shrinks to (1, 1, 99, 19), then the trims
    // give R = (2, 1, 98, 18). The swatch becomes the square (2, 2, 18, 18), or (3, 3, 17, 17)
    // when it is the smaller one. The name is drawn from x = 22 to x = 98.
    TRect R = ARect;
    R = InflatedBy(R, -1);
    R.Left += 1;
    R.Right -= 1;
    R.Bottom -= 1;
    TRect Swatch = R;
    Swatch.Top += 1;
    Swatch.Right = Swatch.Left + Swatch.Height();
    if (ASmallerSwatch)
        Swatch = InflatedBy(Swatch, -1);
    // The font colour is read before the brush changes because it also serves as the swatch's
    // frame colour. Only the brush style is restored afterwards; the brush colour is left at
    // AColor.
    const TColor FontColor = ACanvas->GetFont()->GetColor();
    const vcl::TBrushStyle OldStyle = ACanvas->GetBrush()->GetStyle();
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->FillRect(Swatch);
    TRect Frame = Swatch;
    vcl::Frame3D(ACanvas, Frame, FontColor, FontColor, 1);
    ACanvas->GetBrush()->SetStyle(vcl::bsClear);
    DrawVCenteredText(ACanvas, AName, TRect(Swatch.Right + 4, R.Top, R.Right, R.Bottom), false, true);
    ACanvas->GetBrush()->SetStyle(OldStyle);
}

// An item canvas bound to the DC of a draw message for the length of one paint.
class TDrawTarget {
public:
    // The canvas is attached to the DC only while this object lives. The destructor detaches it,
    // so the canvas does not hold the DC after the paint.
    TDrawTarget(vcl::TCanvas* ACanvas, win::HDC DC) : FCanvas(ACanvas) { FCanvas->SetHandle(DC); }
    ~TDrawTarget() { FCanvas->SetHandle(nullptr); }
    TDrawTarget(const TDrawTarget&) = delete;
    TDrawTarget& operator=(const TDrawTarget&) = delete;

private:
    vcl::TCanvas* FCanvas;
};

} // namespace

// --- TovColorListBox -------------------------------------------------------------------------

RTL_DESCRIBE(TovColorListBox, B) {
    using C = TovColorListBox;
    B.Published("SelectionStyle", &C::GetSelectionStyle, &C::SetSelectionStyle)
        .Published("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect)
        .Published("SelectionColor", &C::GetSelectionColor, &C::SetSelectionColor, vcl::TColorTypeInfo())
        .Published("SelectionTextColor", &C::GetSelectionTextColor, &C::SetSelectionTextColor,
                   vcl::TColorTypeInfo());
}

TovColorListBox::TovColorListBox(rtl::TComponent* AOwner) : vcl::TColorListBox(AOwner) {}

// These setters, and the TovColorBox ones below, share SetAndInvalidate, so setting a value that
// is already in place causes no repaint.
void TovColorListBox::SetSelectionStyle(TovSelectionStyle AValue) {
    SetAndInvalidate(this, FSelectionStyle, AValue);
}
void TovColorListBox::SetShowFocusRect(bool AValue) {
    SetAndInvalidate(this, FShowFocusRect, AValue);
}
void TovColorListBox::SetSelectionColor(TColor AValue) {
    SetAndInvalidate(this, FSelectionColor, AValue);
}
void TovColorListBox::SetSelectionTextColor(TColor AValue) {
    SetAndInvalidate(this, FSelectionTextColor, AValue);
}

// Indexes outside the item list draw nothing. Index -1, for example, simply returns.
void TovColorListBox::DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex,
                                      vcl::TOwnerDrawState) {
    if (AIndex < 0 || AIndex >= GetItems()->Count())
        return;
    DrawColorItemContent(ACanvas, ARect, GetColors(AIndex), GetItems()->Get(AIndex), false);
}

// The look is copied from the control's fields on every item paint. PaintListBoxItem paints the
// selection and focus, and it calls back into DrawItemContent for the swatch and the name.
void TovColorListBox::DrawListItem(const vcl::DRAWITEMSTRUCT& ADraw) {
    TovListItemLook Look;
    Look.SelectionStyle = FSelectionStyle;
    Look.SelectionColor = FSelectionColor;
    Look.SelectionTextColor = FSelectionTextColor;
    Look.ShowFocusRect = FShowFocusRect;
    Look.CopySelectsItemIndexOnly = true;
    PaintListBoxItem(this, ADraw, Look,
                     [this](vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState) {
                         DrawItemContent(ACanvas, ARect, AIndex, AState);
                     });
}

// Owner-draw items are painted here and marked as handled with a result of 1. Without a custom
// style, the background erase covers only the area below the items, in the styled colour. A custom
// style leaves the erase to the inherited handler.
void TovColorListBox::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::CN_DRAWITEM:
        if (const auto* Draw = reinterpret_cast<const vcl::DRAWITEMSTRUCT*>(Message.LParam))
            DrawListItem(*Draw);
        Message.Result = 1;
        return;
    case win::WM_ERASEBKGND:
        if (CustomStyle())
            break;
        EraseListBelowItems(this, reinterpret_cast<win::HDC>(Message.WParam),
                            GetStyledSystemColor(GetColor()));
        Message.Result = 1;
        return;
    case win::WM_SIZE:
        inherited::Dispatch(Message);
        // After the inherited size handling, the control repaints at once. An enabled change only
        // invalidates the control.
        Repaint();
        return;
    case win::CM_ENABLEDCHANGED:
        inherited::Dispatch(Message);
        Invalidate();
        return;
    default:
        break;
    }
    inherited::Dispatch(Message);
}

// The item height is read before the inherited scaling and set afterwards, so the final height is
// the old height times AM / AD. For example, MulDiv(16, 144, 96) gives 24.
void TovColorListBox::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    const int Height = rtl::MulDiv(GetItemHeight(), AM, AD);
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    SetItemHeight(Height);
}

// --- TovColorBox -----------------------------------------------------------------------------

RTL_DESCRIBE(TovColorBox, B) {
    using C = TovColorBox;
    B.Published("SelectionStyle", &C::GetSelectionStyle, &C::SetSelectionStyle)
        .Published("SelectionColor", &C::GetSelectionColor, &C::SetSelectionColor, vcl::TColorTypeInfo())
        .Published("SelectionTextColor", &C::GetSelectionTextColor, &C::SetSelectionTextColor,
                   vcl::TColorTypeInfo())
        .Published("StyleKind", &C::GetStyleKind, &C::SetStyleKind)
        .Published("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect);
}

TovColorBox::TovColorBox(rtl::TComponent* AOwner) : vcl::TColorBox(AOwner) {}

void TovColorBox::SetSelectionStyle(TovSelectionStyle AValue) {
    SetAndInvalidate(this, FSelectionStyle, AValue);
}
void TovColorBox::SetSelectionColor(TColor AValue) {
    SetAndInvalidate(this, FSelectionColor, AValue);
}
void TovColorBox::SetSelectionTextColor(TColor AValue) {
    SetAndInvalidate(this, FSelectionTextColor, AValue);
}
void TovColorBox::SetStyleKind(TovComboStyleKind AValue) {
    SetAndInvalidate(this, FStyleKind, AValue);
}
void TovColorBox::SetShowFocusRect(bool AValue) {
    SetAndInvalidate(this, FShowFocusRect, AValue);
}

// The smaller swatch is used only when a push-button combo draws its selected item on the face.
void TovColorBox::DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState,
                                  bool AComboBoxEdit) {
    if (AIndex < 0 || AIndex >= GetItems()->Count())
        return;
    DrawColorItemContent(ACanvas, ARect, GetColors(AIndex), GetItems()->Get(AIndex),
                         FStyleKind == ovscbPushButton && AComboBoxEdit);
}

// The cursor position comes in screen coordinates and is converted to client coordinates. Without
// a handle the answer is false.
bool TovColorBox::PointerInClient() {
    if (!HandleAllocated())
        return false;
    win::POINT P{};
    win::GetCursorPos(&P);
    win::ScreenToClient(GetHandle(), &P);
    return GetClientRect().Contains(TPoint(P.x, P.y));
}

// The face state is chosen in this order of priority. A dropped list gives pressed. Focus gives
// focused, but only under a custom style with ShowFocusRect off. A cursor over the control gives
// hot, except at design time. Anything else gives normal, or disabled when the control is
// disabled.
void TovColorBox::DrawPushButtonFace(vcl::TCanvas* ACanvas) {
    const bool Focused = HandleAllocated() && win::GetFocus() == GetHandle();
    TovComboFaceParams P;
    if (GetDroppedDown())
        P.State = ovsPressed;
    else if (Focused && !FShowFocusRect && CustomStyle())
        P.State = ovsFocused;
    else if (PointerInClient() && !GetComponentState().Contains(rtl::csDesigning))
        P.State = ovsHot;
    else
        P.State = GetEnabled() ? ovsNormal : ovsDisabled;
    P.Focused = Focused;
    // Outside custom styles the focus rectangle is always allowed, whatever ShowFocusRect says.
    P.ShowFocusRect = FShowFocusRect || !CustomStyle();
    P.W11Button = false;
    P.FocusInset = 2;
    // While the list is dropped, the face shows FTempItemIndex, which CN_COMMAND refreshes on
    // drop-down and on each selection change. Otherwise it shows ItemIndex.
    const int Item = GetDroppedDown() ? FTempItemIndex : GetItemIndex();
    DrawComboPushButtonFace(this, ACanvas, P, [this, Item](vcl::TCanvas* Canvas, const TRect& R) {
        if (Item >= 0 && Item < GetItems()->Count())
            DrawItemContent(Canvas, R, Item, {}, true);
    });
}

void TovColorBox::DrawListItem(const vcl::DRAWITEMSTRUCT& ADraw) {
    PaintComboListItem(this, ADraw, {FSelectionStyle, FSelectionColor, FSelectionTextColor},
                       [this](vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState) {
                           DrawItemContent(ACanvas, ARect, AIndex, AState, false);
                       });
}

void TovColorBox::RedrawNow() {
    if (HandleAllocated())
        win::RedrawWindow(GetHandle(), nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_INVALIDATE);
}

// Only the push-button style, with a handle and while visible, needs the quiet path. It covers
// focus changes and CB_SETCURSEL; every other message goes straight to the inherited handler.
void TovColorBox::WndProc(vcl::TMessage& Message) {
    const bool Quiet = FStyleKind == ovscbPushButton && HandleAllocated() && GetVisible() &&
                       (Message.Msg == win::WM_SETFOCUS || Message.Msg == win::WM_KILLFOCUS ||
                        Message.Msg == vcl::CB_SETCURSEL);
    if (!Quiet) {
        inherited::WndProc(Message);
        return;
    }
    // The platform's own painting of the change never shows between the two states of the face.
    const win::HWND Wnd = GetHandle();
    win::SendMessage(Wnd, win::WM_SETREDRAW, 0, 0);
    inherited::WndProc(Message);
    // The message may destroy the window. Redraw is switched back on, with an immediate repaint,
    // only if the window still exists.
    if (win::IsWindow(Wnd)) {
        win::SendMessage(Wnd, win::WM_SETREDRAW, 1, 0);
        win::RedrawWindow(Wnd, nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_INVALIDATE);
    }
}

void TovColorBox::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    // Only the push-button style paints its own face; other kinds fall through to the inherited
    // handler. A DC passed in WParam is painted directly. Otherwise BeginPaint supplies one, and
    // EndPaint runs when End goes out of scope.
    case win::WM_PAINT:
        if (FStyleKind != ovscbPushButton)
            break;
        if (const auto DC = reinterpret_cast<win::HDC>(Message.WParam)) {
            vcl::TCanvas Canvas;
            TDrawTarget On(&Canvas, DC);
            DrawPushButtonFace(&Canvas);
        } else {
            win::PAINTSTRUCT PS{};
            const win::HWND Wnd = GetHandle();
            const win::HDC PaintDC = win::BeginPaint(Wnd, &PS);
            // On is declared after End, so it is destroyed first. That detaches the canvas from
            // the DC before EndPaint releases it.
            rtl::TScopeExit End([Wnd, &PS] { win::EndPaint(Wnd, &PS); });
            vcl::TCanvas Canvas;
            TDrawTarget On(&Canvas, PaintDC);
            DrawPushButtonFace(&Canvas);
        }
        Message.Result = 0;
        return;
    // Both notifications store the current index and repaint the face at once. They then still
    // reach the inherited handler.
    case win::CN_COMMAND: {
        const int Code = win::HIWORD(Message.WParam);
        if (Code == vcl::CBN_DROPDOWN || Code == vcl::CBN_SELCHANGE) {
            FTempItemIndex = GetItemIndex();
            RedrawNow();
        }
        break;
    }
    case win::CN_DRAWITEM:
        if (const auto* Draw = reinterpret_cast<const vcl::DRAWITEMSTRUCT*>(Message.LParam))
            DrawListItem(*Draw);
        Message.Result = 1;
        return;
    case win::CM_ENABLEDCHANGED:
        inherited::Dispatch(Message);
        Invalidate();
        return;
    default:
        break;
    }
    inherited::Dispatch(Message);
}

// This works as in TovColorListBox: the old item height times AM / AD is applied after the
// inherited scaling.
void TovColorBox::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    const int Height = rtl::MulDiv(GetItemHeight(), AM, AD);
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    SetItemHeight(Height);
}

} // namespace orvanta
