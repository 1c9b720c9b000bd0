// orvanta/ovComboBoxStyleHook.cpp: the custom style's hook for the pack's combos and their drop-down list
// window
#include "orvanta/ovControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <memory>

namespace orvanta {

namespace {

// A negative D shrinks the rectangle on every side.
TRect Inflated(TRect R, int D) {
    return TRect(R.Left - D, R.Top - D, R.Right + D, R.Bottom + D);
}

TRect Offset(TRect R, int DX, int DY) {
    return TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

// True for the two styles that have an edit field.
bool EditStyle(vcl::TComboBoxStyle AStyle) {
    return AStyle == vcl::csDropDown || AStyle == vcl::csSimple;
}

// What the list's window procedure thunk refers to. The thunk may outlive the hook (a later
// subclass of the list still holds it): it then passes everything to the list's old procedure
// and frees itself when the list goes.
struct TListLink {
    // Nulled by UnhookListBox. From then on, the thunk forwards every message to DefProc.
    TovComboBoxStyleHook* Hook = nullptr;
    // The list's window procedure from before the thunk was installed.
    win::WNDPROC DefProc = nullptr;
    // The thunk's address. It is set to null once freed, so it is never freed twice.
    win::WNDPROC Instance = nullptr;
};

} // namespace

RTL_DESCRIBE(TovComboBoxStyleHook, B) {}

TovComboBoxStyleHook::TovComboBoxStyleHook(vcl::TWinControl* AControl)
    : vcl::TMouseTrackControlStyleHook(AControl) {
    // Simple combos take over background erasing.
    if (GetComboBoxStyle() == vcl::csSimple)
        OverrideEraseBkgnd = true;
    // Brush and font colours are set before any painting can need them.
    UpdateColors();
    // A hook made for a combo that already has its windows (a style switched on later) never sees
    // their creation notices: it takes them from the control.
    if (auto* Combo = dynamic_cast<vcl::TCustomComboBox*>(AControl); Combo && Combo->HandleAllocated()) {
        // The list is hooked and the edit handle stored. The edit handle may be null for a
        // drop-down list.
        if (Combo->GetListHandle())
            HookListBox(Combo->GetListHandle());
        FEditHandle = Combo->GetEditHandle();
    }
}

TovComboBoxStyleHook::~TovComboBoxStyleHook() {
    // The timer is killed only while one is running: StopListBoxTimer leaves the code at -1, and
    // any positive code means running.
    if (FListBoxTimerCode > 0 && FListHandle && win::IsWindow(FListHandle))
        win::KillTimer(FListHandle, ListBoxTimerId);
    UnhookListBox();
}

// --- Shared queries

vcl::TComboBoxStyle TovComboBoxStyleHook::GetComboBoxStyle() {
    return vcl::TComboBoxStyleHook::ComboBoxStyleOf(GetControl());
}

// Uses the VCL property when possible, otherwise asks the window. It is false without a handle.
bool TovComboBoxStyleHook::IsDroppedDown() {
    if (auto* Combo = dynamic_cast<vcl::TCustomComboBox*>(GetControl()))
        return Combo->GetDroppedDown();
    return GetHandle() && win::SendMessage(GetHandle(), vcl::CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// The button is the client rectangle inset by 2, as wide as a scroll bar, on the right, or on the
// left for right-to-left. A client of 120x22 with a width of 17 gives (102,2,118,20).
TRect TovComboBoxStyleHook::GetButtonRect() {
    TRect R = Inflated(GetControl()->GetClientRect(), -2);
    const int B = GetSystemMetrics(win::SM_CXVSCROLL);
    if (GetControl()->GetBiDiMode() == vcl::bdRightToLeft)
        R.Right = R.Left + B - 1;
    else
        R.Left = R.Right - B + 1;
    return R;
}

// Called at construction and when enablement changes. Each colour comes from the style only when
// the matching style element is on.
void TovComboBoxStyleHook::UpdateColors() {
    vcl::TWinControl* Control = GetControl();
    vcl::TCustomStyleServices* Style = StyleServices();
    const bool Enabled = Control->GetEnabled();
    if (Control->GetStyleElements().Contains(vcl::seClient))
        GetBrush()->SetColor(Style->GetStyleColor(Enabled ? vcl::scComboBox : vcl::scComboBoxDisabled));
    else
        GetBrush()->SetColor(Control->GetColor());
    if (Control->GetStyleElements().Contains(vcl::seFont))
        FFontColor =
            Style->GetStyleFontColor(Enabled ? vcl::sfComboBoxItemNormal : vcl::sfComboBoxItemDisabled);
    else
        FFontColor = Control->GetFont()->GetColor();
}

bool TovComboBoxStyleHook::AcceptMessage(vcl::TMessage&) {
    // The hook handles a message only while the control's StyleElements include seBorder.
    return GetControl()->GetStyleElements().Contains(vcl::seBorder);
}

bool TovComboBoxStyleHook::IsChildHandle(win::HWND Wnd) const {
    // The edit counts as part of the control for mouse tracking.
    return (FEditHandle && Wnd == FEditHandle) || vcl::TMouseTrackControlStyleHook::IsChildHandle(Wnd);
}

void TovComboBoxStyleHook::MouseEnter() {
    Invalidate();
}

void TovComboBoxStyleHook::MouseLeave() {
    // Button hover is kept while the list is open, so the button stays pressed-looking.
    if (!IsDroppedDown())
        FMouseOnButton = false;
    Invalidate();
}

// --- The combo window

void TovComboBoxStyleHook::WndProc(vcl::TMessage& Message) {
    const win::UINT Msg = Message.Msg;
    // Covers both the raw colour requests and their reflected CN_ forms. The brush colour is
    // recomputed on every request, using scEditDisabled rather than scComboBoxDisabled when
    // disabled.
    if ((Msg >= win::WM_CTLCOLORMSGBOX && Msg <= win::WM_CTLCOLORSTATIC) ||
        (Msg >= win::CN_CTLCOLORMSGBOX && Msg <= win::CN_CTLCOLORSTATIC)) {
        vcl::TWinControl* Control = GetControl();
        if (Control->GetStyleElements().Contains(vcl::seClient))
            GetBrush()->SetColor(StyleServices()->GetStyleColor(Control->GetEnabled() ? vcl::scComboBox
                                                                                      : vcl::scEditDisabled));
        else
            GetBrush()->SetColor(Control->GetColor());
        const auto DC = reinterpret_cast<win::HDC>(Message.WParam);
        gdi::SetTextColor(DC, win::COLORREF(vcl::ColorToRGB(FFontColor)));
        gdi::SetBkColor(DC, win::COLORREF(vcl::ColorToRGB(GetBrush()->GetColor())));
        // The child paints its background with this brush handle.
        Message.Result = reinterpret_cast<win::LRESULT>(GetBrush()->GetHandle());
        Handled = true;
        return;
    }
    switch (Msg) {
    case win::CM_FOCUSCHANGED:
        Invalidate();
        break;
    case win::CM_ENABLEDCHANGED:
        UpdateColors();
        break;
    case win::WM_PARENTNOTIFY:
        // The first child created while no list is hooked is taken as the list, and the next one
        // as the edit.
        if (win::LOWORD(Message.WParam) == win::WM_CREATE) {
            const auto Child = reinterpret_cast<win::HWND>(Message.LParam);
            if (!FListHandle)
                HookListBox(Child);
            else if (!FEditHandle)
                FEditHandle = Child;
        }
        break;
    case win::WM_MOUSEMOVE: {
        // Default processing and the inherited hot tracking run first. Only then is button hover
        // updated, invalidating just the button rectangle.
        CallDefaultProc(Message);
        inherited::WndProc(Message);
        const TRect Button = GetButtonRect();
        const bool OnButton =
            Button.Contains(TPoint(win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)));
        if (OnButton != FMouseOnButton) {
            FMouseOnButton = OnButton;
            const win::RECT R = Button;
            win::InvalidateRect(GetHandle(), &R, win::FALSE);
        }
        Handled = true;
        return;
    }
    case win::WM_DRAWITEM:
    case win::CN_DRAWITEM:
        // Owner drawing goes only to the default procedure, bypassing the inherited handler.
        CallDefaultProc(Message);
        Handled = true;
        return;
    case win::WM_COMMAND:
    case win::CN_COMMAND:
        switch (win::HIWORD(Message.WParam)) {
        case vcl::CBN_DROPDOWN:
        case vcl::CBN_SELCHANGE:
            // The current selection is recorded so that PaintCombo shows it while the list is
            // open.
            FTempItemIndex = int(win::SendMessage(GetHandle(), vcl::CB_GETCURSEL, 0, 0));
            [[fallthrough]];
        case vcl::CBN_CLOSEUP:
        case vcl::CBN_SELENDOK:
        case vcl::CBN_SELENDCANCEL:
            // Each of these codes stops a paging timer, clears button hover and repaints. The
            // message then still reaches the inherited handler.
            if (FListBoxTimerCode > 0)
                StopListBoxTimer();
            FMouseOnButton = false;
            Invalidate();
            break;
        default:
            break;
        }
        break;
    case win::WM_ERASEBKGND: {
        auto* Pack = dynamic_cast<TovCustomComboBox*>(GetControl());
        // Pack combos without a push-button face and without an edit are painted fully during
        // erase, which reports 1.
        if (Pack && !Pack->IsPushButtonFace() && !EditStyle(Pack->GetStyle())) {
            PaintCombo(reinterpret_cast<win::HDC>(Message.WParam));
            Message.Result = 1;
            Handled = true;
            return;
        }
        break;
    }
    case win::WM_PAINT: {
        auto* Pack = dynamic_cast<TovCustomComboBox*>(GetControl());
        // A push-button-faced pack combo returns without being marked handled.
        if (Pack && Pack->IsPushButtonFace())
            return;
        // WParam 0 makes PaintCombo open its own BeginPaint/EndPaint pair.
        PaintCombo(reinterpret_cast<win::HDC>(Message.WParam));
        Message.Result = 0;
        Handled = true;
        return;
    }
    default:
        break;
    }
    inherited::WndProc(Message);
}

void TovComboBoxStyleHook::PaintCombo(win::HDC ADC) {
    win::PAINTSTRUCT PS{};
    const win::HDC DC = ADC ? ADC : win::BeginPaint(GetHandle(), &PS);
    rtl::TScopeExit End([this, ADC, &PS] {
        if (!ADC)
            win::EndPaint(GetHandle(), &PS);
    });
    vcl::TCanvas Canvas;
    Canvas.SetHandle(DC);
    rtl::TScopeExit Release([&Canvas] { Canvas.SetHandle(nullptr); });
    {
        // PaintBorder excludes clip rectangles. The saved state is restored before the item is
        // drawn, so the item area can be painted.
        const int Saved = gdi::SaveDC(DC);
        rtl::TScopeExit Restore([DC, Saved] { gdi::RestoreDC(DC, Saved); });
        PaintBorder(&Canvas);
    }
    // With an edit or the simple style, the text is painted by the edit and not here.
    if (GetComboBoxStyle() == vcl::csSimple || FEditHandle)
        return;
    const TRect Button = GetButtonRect();
    // The item area is the client rectangle inset by 3, up to the button. A client of 120x22 with
    // a button at (102,2,118,20) gives (3,3,101,19).
    TRect Item = Inflated(GetControl()->GetClientRect(), -3);
    if (GetControl()->GetBiDiMode() == vcl::bdRightToLeft)
        Item.Left = Button.Right + 1;
    else
        Item.Right = Button.Left - 1;
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([DC, Saved] { gdi::RestoreDC(DC, Saved); });
    // Clipping keeps owner drawing from painting over the border and button.
    gdi::IntersectClipRect(DC, Item.Left, Item.Top, Item.Right, Item.Bottom);
    const int Index =
        IsDroppedDown() ? FTempItemIndex : int(win::SendMessage(GetHandle(), vcl::CB_GETCURSEL, 0, 0));
    DrawItem(&Canvas, Index, Item, FFocused);
}

void TovComboBoxStyleHook::PaintBorder(vcl::TCanvas* ACanvas) {
    vcl::TCustomStyleServices* Style = StyleServices();
    if (!Style->Available())
        return;
    vcl::TWinControl* Control = GetControl();
    const bool Enabled = Control->GetEnabled();
    const bool Dropped = IsDroppedDown();
    // The button shows disabled, then pressed while open, then hot, then normal.
    const vcl::TThemedComboBox ButtonElement = !Enabled         ? vcl::tcDropDownButtonDisabled
                                               : Dropped        ? vcl::tcDropDownButtonPressed
                                               : FMouseOnButton ? vcl::tcDropDownButtonHot
                                                                : vcl::tcDropDownButtonNormal;
    const vcl::TThemedComboBox BorderElement = !Enabled          ? vcl::tcBorderDisabled
                                               : FFocused        ? vcl::tcBorderFocused
                                               : FMouseInControl ? vcl::tcBorderHot
                                                                 : vcl::tcBorderNormal;
    const int W = Control->GetWidth(), H = Control->GetHeight();
    if (W <= 0 || H <= 0)
        return;
    vcl::TBitmap Bitmap;
    Bitmap.SetSize(W, H);
    vcl::TCanvas* Canvas = Bitmap.GetCanvas();
    const win::HDC BDC = Canvas->GetHandle();
    const vcl::TComboBoxStyle ComboStyle = GetComboBoxStyle();
    // A simple combo's list sits inside it, so the border covers only the rows above the list. The
    // strip below the list takes the button face colour: with H 100 and the list ending 2 pixels
    // above the combo, that strip is rows 98 to 100.
    if (ComboStyle == vcl::csSimple && FListHandle) {
        win::RECT Combo{}, List{};
        win::GetWindowRect(GetHandle(), &Combo);
        win::GetWindowRect(FListHandle, &List);
        Style->DrawElement(BDC, BorderElement, TRect(0, 0, W, List.top - Combo.top));
        Canvas->GetBrush()->SetColor(Style->GetSystemColor(vcl::clBtnFace));
        Canvas->FillRect(TRect(0, H + List.bottom - Combo.bottom, W, H));
    } else
        Style->DrawElement(BDC, BorderElement, TRect(0, 0, W, H));

    const TRect Button = GetButtonRect();
    TRect Item = Inflated(Control->GetClientRect(), -3);
    // This bound is one pixel short of the one PaintCombo uses for the item.
    Item.Right = Button.Left - 2;
    if (!Control->GetStyleElements().Contains(vcl::seClient) && !FEditHandle) {
        Canvas->GetBrush()->SetColor(Control->GetColor());
        Canvas->FillRect(Item);
    }
    if (ComboStyle != vcl::csSimple)
        Style->DrawElement(BDC, ButtonElement, Button);

    const win::HDC Target = ACanvas->GetHandle();
    // With a selection and no edit, the item area is left out of the blit for PaintCombo to draw.
    // With an edit, the edit's window rectangle, converted to combo window coordinates, is left
    // out.
    if (!FEditHandle && win::SendMessage(GetHandle(), vcl::CB_GETCURSEL, 0, 0) >= 0)
        gdi::ExcludeClipRect(Target, Item.Left, Item.Top, Item.Right, Item.Bottom);
    else if (FEditHandle) {
        win::RECT Combo{}, Edit{};
        win::GetWindowRect(GetHandle(), &Combo);
        win::GetWindowRect(FEditHandle, &Edit);
        gdi::ExcludeClipRect(Target, Edit.left - Combo.left, Edit.top - Combo.top, Edit.right - Combo.left,
                             Edit.bottom - Combo.top);
    }
    gdi::BitBlt(Target, 0, 0, W, H, BDC, 0, 0, gdi::SRCCOPY);
}

// The control paints the item itself: the same owner drawing its list uses.
void TovComboBoxStyleHook::DrawItem(vcl::TCanvas* ACanvas, int AIndex, const TRect& ARect, bool ASelected) {
    vcl::DRAWITEMSTRUCT D{};
    D.CtlType = vcl::ODT_COMBOBOX;
    D.CtlID = win::UINT(win::GetDlgCtrlID(GetHandle()));
    D.itemAction = vcl::ODA_DRAWENTIRE;
    // A negative index wraps to the unsigned maximum. Item data is fetched only for a real index.
    D.itemID = win::UINT(AIndex);
    D.itemState = ASelected ? vcl::ODS_SELECTED | vcl::ODS_FOCUS : 0;
    D.hwndItem = GetHandle();
    D.hDC = ACanvas->GetHandle();
    D.rcItem = ARect;
    D.itemData =
        AIndex >= 0
            ? win::ULONG_PTR(win::SendMessage(GetHandle(), vcl::CB_GETITEMDATA, win::WPARAM(AIndex), 0))
            : 0;
    // The message is sent to the combo itself. Its WM_DRAWITEM handling passes it to the default
    // procedure, which reaches the control's owner drawing.
    win::SendMessage(GetHandle(), win::WM_DRAWITEM, D.CtlID, reinterpret_cast<win::LPARAM>(&D));
}

// --- The drop-down list window

void TovComboBoxStyleHook::HookListBox(win::HWND AListHandle) {
    // Only one list at a time: a null handle, or a list already hooked, is ignored.
    if (!AListHandle || FListHandle)
        return;
    FListHandle = AListHandle;
    // The thunk's lambda holds its own reference to the link, so the link lives as long as the
    // thunk does, even after the hook is gone.
    auto Link = std::make_shared<TListLink>();
    Link->Hook = this;
    Link->DefProc = reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtr(AListHandle, win::GWLP_WNDPROC));
    Link->Instance = win::MakeObjectInstance(
        [Link](win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L) -> win::LRESULT {
            if (Link->Hook) {
                vcl::TMessage Msg{AMsg, W, L, 0};
                Link->Hook->ListBoxWndProc(Msg);
                return Msg.Result;
            }
            const win::LRESULT Result = win::CallWindowProc(Link->DefProc, Wnd, AMsg, W, L);
            // Once the hook is gone, the thunk frees itself when the list's final message passes
            // through.
            if (AMsg == win::WM_NCDESTROY && Link->Instance) {
                win::FreeObjectInstance(Link->Instance);
                Link->Instance = nullptr;
            }
            return Result;
        });
    FListBoxInstance = Link->Instance;
    FDefListBoxProc = Link->DefProc;
    FListLink = Link;
    // All fields are set before installation, so the first message through the thunk finds them.
    win::SetWindowLongPtr(AListHandle, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(FListBoxInstance));
}

void TovComboBoxStyleHook::UnhookListBox() {
    if (!FListLink)
        return;
    auto Link = std::static_pointer_cast<TListLink>(FListLink);
    // Cleared first, so from here on the thunk only forwards.
    Link->Hook = nullptr;
    const bool Alive = FListHandle && win::IsWindow(FListHandle);
    // Only when our thunk is still the window's procedure can the old one be put back and the
    // thunk freed. If the window is gone, the thunk is just freed.
    if (Alive && reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtr(FListHandle, win::GWLP_WNDPROC)) ==
                     Link->Instance) {
        win::SetWindowLongPtr(FListHandle, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(Link->DefProc));
        win::FreeObjectInstance(Link->Instance);
        Link->Instance = nullptr;
    } else if (!Alive && Link->Instance) {
        win::FreeObjectInstance(Link->Instance);
        Link->Instance = nullptr;
    }
    // Otherwise a later subclass still calls the thunk: it forwards and frees itself with the list.
    FListLink.reset();
    FListBoxInstance = nullptr;
    // Clearing the handle lets a later list, for instance from remade windows, be hooked.
    FListHandle = nullptr;
}

void TovComboBoxStyleHook::CallDefListProc(vcl::TMessage& Msg) {
    Msg.Result = win::CallWindowProc(FDefListBoxProc, FListHandle, Msg.Msg, Msg.WParam, Msg.LParam);
}

int TovComboBoxStyleHook::ListTopIndex() {
    return int(win::SendMessage(FListHandle, vcl::LB_GETTOPINDEX, 0, 0));
}

int TovComboBoxStyleHook::ListCount() {
    return int(win::SendMessage(FListHandle, win::LB_GETCOUNT, 0, 0));
}

int TovComboBoxStyleHook::ListItemHeight() {
    // A negative error result becomes 0.
    return std::max(0, int(win::SendMessage(FListHandle, vcl::LB_GETITEMHEIGHT, 0, 0)));
}

int TovComboBoxStyleHook::ListPageRows() {
    win::RECT Client{};
    win::GetClientRect(FListHandle, &Client);
    const int ItemHeight = ListItemHeight();
    // Whole rows in the client area: 160 pixels at 16 per row gives 10. The result is 0 when the
    // height is unknown.
    return ItemHeight > 0 ? (Client.bottom - Client.top) / ItemHeight : 0;
}

bool TovComboBoxStyleHook::ListHasVScroll() {
    return FListHandle && (win::GetWindowLong(FListHandle, win::GWL_STYLE) & win::WS_VSCROLL) != 0;
}

TRect TovComboBoxStyleHook::ListWindowRect() {
    win::RECT R{};
    if (FListHandle)
        win::GetWindowRect(FListHandle, &R);
    // The list's size at origin 0,0, which is window coordinates. It is empty when there is no
    // list.
    return TRect(0, 0, R.right - R.left, R.bottom - R.top);
}

TRect TovComboBoxStyleHook::ListBoxVertScrollRect() {
    const TRect Window = ListWindowRect();
    // At 150x200 with a scroll-bar width of 17, this gives (2,2,150,200) and then (133,2,150,200).
    // Taller than 30, it shifts to (132,1,149,199).
    TRect S = Offset(Inflated(Window, -1), 1, 1);
    const int B = GetSystemMetrics(win::SM_CXVSCROLL);
    if (GetControl()->GetBiDiMode() == vcl::bdRightToLeft)
        S.Right = S.Left + B;
    else
        S.Left = S.Right - B;
    if (Window.Height() > 30)
        S = Offset(S, -1, -1);
    return S;
}

TRect TovComboBoxStyleHook::ListBoxVertUpButtonRect() {
    TRect S = ListBoxVertScrollRect();
    if (S.Height() <= 0)
        return TRect();
    // Each arrow is the thumb metric high, but never more than half the bar. A 20-pixel bar gets
    // two 10-pixel arrows.
    S.Bottom = S.Top + std::min(GetSystemMetrics(win::SM_CYVTHUMB), S.Height() / 2);
    return S;
}

TRect TovComboBoxStyleHook::ListBoxVertDownButtonRect() {
    TRect S = ListBoxVertScrollRect();
    if (S.Height() <= 0)
        return TRect();
    S.Top = S.Bottom - std::min(GetSystemMetrics(win::SM_CYVTHUMB), S.Height() / 2);
    return S;
}

TRect TovComboBoxStyleHook::ListBoxVertTrackRect() {
    TRect S = ListBoxVertScrollRect();
    if (S.Width() <= 0)
        return TRect();
    const int Thumb = GetSystemMetrics(win::SM_CYVTHUMB);
    // The full thumb metric is used here even when the arrows were halved.
    S.Top += Thumb;
    S.Bottom -= Thumb;
    return S;
}

TRect TovComboBoxStyleHook::ListBoxVertTrackRectUp() {
    TRect Track = ListBoxVertTrackRect();
    const TRect Thumb = ListBoxVertSliderRect();
    // These two halves of the track are the paging hit areas. A zero-height thumb leaves the whole
    // track.
    if (Thumb.Height() > 0)
        Track.Bottom = Thumb.Top;
    return Track;
}

TRect TovComboBoxStyleHook::ListBoxVertTrackRectDown() {
    TRect Track = ListBoxVertTrackRect();
    const TRect Thumb = ListBoxVertSliderRect();
    if (Thumb.Height() > 0)
        Track.Top = Thumb.Bottom;
    return Track;
}

TRect TovComboBoxStyleHook::ListBoxVertScrollArea() {
    // Empty when the list has no WS_VSCROLL. ListBoxWndProc then passes everything to the list
    // unchanged.
    if (!ListHasVScroll())
        return TRect();
    TRect R = ListWindowRect();
    if (GetControl()->GetBiDiMode() == vcl::bdRightToLeft)
        R.Right = R.Left + GetSystemMetrics(win::SM_CYVSCROLL);
    else
        R.Left = R.Right - GetSystemMetrics(win::SM_CYVSCROLL) - 1;
    return R;
}

TRect TovComboBoxStyleHook::ListBoxVertSliderRect() {
    const TRect S = ListBoxVertScrollRect();
    const TRect Up = ListBoxVertUpButtonRect();
    const TRect Down = ListBoxVertDownButtonRect();
    TRect T(S.Left, Up.Bottom, S.Right, Down.Top);
    int H = T.Height();
    // Without a list, the whole track between the arrows is returned.
    if (!FListHandle)
        return T;
    const int I = ListTopIndex();
    const int N = ListCount();
    if (N * H == 0)
        return T;
    // The thumb's top is proportional to the top index: with 160 pixels of track, 40 items and top
    // index 10, it sits 40 pixels below the up arrow.
    T.Top += int(rtl::Round(double(I) / N * H));

    const int ItemHeight = ListItemHeight();
    const int WindowHeight = ListWindowRect().Height();
    const int Total = 1 + N * ItemHeight;
    FInvsibleCount = 0;
    // Counts the items that do not fit in the window, which is what thumb dragging scales by.
    // Items of 16 pixels in a 200-pixel window fit 12, so 40 items leave 28. All fitting leaves 0.
    for (int K = 0; K < N; ++K)
        if (1 + (K + 1) * ItemHeight > WindowHeight) {
            FInvsibleCount = N - K;
            break;
        }
    const int Limit = WindowHeight - (GetComboBoxStyle() == vcl::csSimple ? 4 : 2);
    int V = 0;
    int G = I;
    // Adds item heights from the top index until they reach the visible limit. G ends on the last
    // visible item, or on N if the list runs out first.
    for (; G < N; ++G) {
        V += ItemHeight;
        if (V >= Limit)
            break;
    }
    // With 13 visible items of 16 pixels (V = 208) and Total 641, a 160-pixel track gives a thumb
    // of round(51.9) = 52.
    T.Bottom = T.Top + int(rtl::Round(double(V) / Total * H));

    // A very long list still gets a thumb that can be caught.
    const int MinThumb = GetSystemMetrics(win::SM_CXVSCROLL) / 2;
    if (T.Height() < MinThumb) {
        // The proportional range shrinks to leave room for the enlarged thumb: a 3-pixel thumb
        // with a minimum of 8 turns a 160-pixel range into 154.
        H += T.Height() - MinThumb - 1;
        T.Top = Up.Bottom + int(rtl::Round(double(I) / N * H));
        T.Bottom = T.Top + MinThumb;
    }
    // With the last item in view the thumb sits on the down arrow.
    if (G == N - 1 && T.Bottom != Down.Top) {
        const int Height = T.Height();
        T.Bottom = Down.Top;
        T.Top = T.Bottom - Height;
    }
    // Stored for callers.
    FSliderSize = T.Height();
    return T;
}

void TovComboBoxStyleHook::StartListBoxTimer(int ACode) {
    if (FListBoxTimerCode != 0 && FListHandle)
        win::KillTimer(FListHandle, ListBoxTimerId);
    FListBoxTimerCode = ACode;
    // Codes 1 to 4 (arrow up, arrow down, page up, page down) wait 300 ms. The repeating codes 5
    // to 8 fire every 50 ms. The code is stored even without a list.
    if (FListHandle)
        win::SetTimer(FListHandle, ListBoxTimerId, ACode <= 3 ? 300 : 50, nullptr);
}

void TovComboBoxStyleHook::StopListBoxTimer() {
    // Stopping leaves -1, not 0. Callers test for a positive code to see whether paging is
    // running.
    FListBoxTimerCode = -1;
    if (FListHandle)
        win::KillTimer(FListHandle, ListBoxTimerId);
}

void TovComboBoxStyleHook::DrawListBoxVertScroll(win::HDC DC) {
    // The bar is drawn only while the list is open and has a vertical scroll bar.
    if (!FListHandle || !IsDroppedDown() || !ListHasVScroll())
        return;
    const TRect S = ListBoxVertScrollRect();
    if (S.Width() <= 0 || S.Height() <= 0)
        return;
    // Without a supplied DC, a window DC is taken and released by the guard.
    const win::HDC Target = DC ? DC : win::GetWindowDC(FListHandle);
    rtl::TScopeExit Release([this, DC, Target] {
        if (!DC)
            win::ReleaseDC(FListHandle, Target);
    });
    vcl::TBitmap Bitmap;
    Bitmap.SetSize(S.Width(), S.Height());
    const win::HDC BDC = Bitmap.GetCanvas()->GetHandle();
    vcl::TCustomStyleServices* Style = StyleServices();
    if (Style->Available()) {
        // Parts are drawn in coordinates local to the bar bitmap. Each part's look comes from its
        // FV*State.
        const auto Local = [&S](TRect R) { return Offset(R, -S.Left, -S.Top); };
        Style->DrawElement(BDC, vcl::tsUpperTrackVertNormal, Local(S));
        Style->DrawElement(BDC, FVSliderState, Local(ListBoxVertSliderRect()));
        Style->DrawElement(BDC, FVUpState, Local(ListBoxVertUpButtonRect()));
        Style->DrawElement(BDC, FVDownState, Local(ListBoxVertDownButtonRect()));
    }
    gdi::BitBlt(Target, S.Left, S.Top, S.Width(), S.Height(), BDC, 0, 0, gdi::SRCCOPY);
}

void TovComboBoxStyleHook::DrawListBoxBorder() {
    if (!FListHandle)
        return;
    const TRect Window = ListWindowRect();
    // The frame is painted only when the list is under 5000 pixels each way. The scroll bar is
    // drawn in every case.
    if (Window.Width() < 5000 && Window.Height() < 5000) {
        const win::HDC DC = win::GetWindowDC(FListHandle);
        win::RECT Screen{};
        win::GetWindowRect(FListHandle, &Screen);
        win::RECT Client{};
        win::GetClientRect(FListHandle, &Client);
        win::POINT Origin{0, 0};
        win::ClientToScreen(FListHandle, &Origin);
        const int CX = Origin.x - Screen.left, CY = Origin.y - Screen.top;
        // The client origin, converted to window coordinates, excludes the client area. The fill
        // then covers only the border and the bar region.
        gdi::ExcludeClipRect(DC, CX, CY, CX + Client.right, CY + Client.bottom);
        const win::RECT All = Window;
        win::HBRUSH Brush = gdi::CreateSolidBrush(
            win::COLORREF(vcl::ColorToRGB(StyleServices()->GetSystemColor(vcl::clWindowFrame))));
        gdi::FillRect(DC, &All, Brush);
        gdi::DeleteObject(Brush);
        win::ReleaseDC(FListHandle, DC);
    }
    DrawListBoxVertScroll(nullptr);
}

void TovComboBoxStyleHook::RepaintListBar() {
    // The list's own repaint does not include the custom bar, so the bar is drawn straight after.
    win::RedrawWindow(FListHandle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    DrawListBoxVertScroll(nullptr);
}

void TovComboBoxStyleHook::SetListTopIndex(int AIndex) {
    if (AIndex == ListTopIndex())
        return;
    // Redraw is off while the top index moves, so the list does not paint natively in between.
    win::SendMessage(FListHandle, win::WM_SETREDRAW, 0, 0);
    win::SendMessage(FListHandle, vcl::LB_SETTOPINDEX, win::WPARAM(AIndex), 0);
    win::SendMessage(FListHandle, win::WM_SETREDRAW, 1, 0);
    RepaintListBar();
}

bool TovComboBoxStyleHook::ResetPartStates() {
    // Returns true only when a state changed, so callers redraw the bar only then.
    if (FVSliderState == vcl::tsThumbBtnVertNormal && FVUpState == vcl::tsArrowBtnUpNormal &&
        FVDownState == vcl::tsArrowBtnDownNormal)
        return false;
    FVSliderState = vcl::tsThumbBtnVertNormal;
    FVUpState = vcl::tsArrowBtnUpNormal;
    FVDownState = vcl::tsArrowBtnDownNormal;
    return true;
}

TPoint TovComboBoxStyleHook::ListPoint(win::LPARAM L) {
    return TPoint(win::GET_X_LPARAM(L), win::GET_Y_LPARAM(L));
}

void TovComboBoxStyleHook::ListNCCalcSize(vcl::TMessage& Msg) {
    const win::LONG Style = win::GetWindowLong(FListHandle, win::GWL_STYLE);
    const win::LONG Bars = win::LONG(win::WS_VSCROLL | win::WS_HSCROLL);
    auto* Params = Msg.WParam ? reinterpret_cast<win::NCCALCSIZE_PARAMS*>(Msg.LParam) : nullptr;
    const win::RECT Window = Params ? Params->rgrc[0] : win::RECT{};
    if (Style & Bars) {
        // Scroll-bar styles are removed for the default calculation so that no space is reserved
        // for native bars. The flag makes ListBoxWndProc swallow the style-change notices this
        // causes.
        FIgnoreStyleChanged = true;
        win::SetWindowLong(FListHandle, win::GWL_STYLE, Style & ~Bars);
        CallDefListProc(Msg);
        win::SetWindowLong(FListHandle, win::GWL_STYLE, Style);
        FIgnoreStyleChanged = false;
    } else
        CallDefListProc(Msg);
    // Without NCCALCSIZE_PARAMS only the default result stands.
    if (Params) {
        // The client area is the window less a 1-pixel border, and the bar width plus 1 on the
        // scroll-bar side. A 17-pixel bar takes 18 pixels from the right, or from the left for
        // right-to-left.
        const int Bar = (Style & win::WS_VSCROLL) ? ListBoxVertScrollRect().Width() + 1 : 1;
        const bool RightToLeft = GetControl()->GetBiDiMode() == vcl::bdRightToLeft;
        win::RECT Client = Window;
        Client.top += 1;
        Client.bottom -= 1;
        Client.left += RightToLeft ? Bar : 1;
        Client.right -= RightToLeft ? 1 : Bar;
        Params->rgrc[0] = Client;
        Params->rgrc[1] = Client;
    }
    Msg.Result = 0;
}

void TovComboBoxStyleHook::ListButtonDown(vcl::TMessage& Msg, TPoint P) {
    FDownPos = P;
    // A press is also where the pointer is: paging checks it before any move.
    FMovePos = P;
    FListBoxDown = true;
    const TRect Area = ListBoxVertScrollArea();
    // A press outside the bar clears any hover and records the top index. The list then handles it
    // as a normal click.
    if (!Area.Contains(P)) {
        if (ResetPartStates())
            DrawListBoxVertScroll(nullptr);
        FOldIdx = ListTopIndex();
        CallDefListProc(Msg);
        return;
    }
    if (GetComboBoxStyle() == vcl::csSimple)
        win::SetCapture(FListHandle);
    const int I = ListTopIndex();
    // Paging keeps one row of overlap: 10 rows per page gives a step of 9.
    const int Step = std::max(ListPageRows() - 1, 1);
    if (ListBoxVertDownButtonRect().Contains(P)) {
        FListBoxDownBtnDown = true;
        FVDownState = vcl::tsArrowBtnDownPressed;
        DrawListBoxVertScroll(nullptr);
        SetListTopIndex(I + 1);
        StartListBoxTimer(2);
    } else if (ListBoxVertUpButtonRect().Contains(P)) {
        FListBoxUpBtnDown = true;
        FVUpState = vcl::tsArrowBtnUpPressed;
        DrawListBoxVertScroll(nullptr);
        SetListTopIndex(std::max(0, I - 1));
        StartListBoxTimer(1);
    } else if (const TRect Thumb = ListBoxVertSliderRect(); Thumb.Contains(P)) {
        FVSliderState = vcl::tsThumbBtnVertPressed;
        // Remembers where within the thumb it was grabbed, so dragging keeps that point under the
        // pointer.
        FDownSliderPos = FDownPos.Y - Thumb.Top;
        DrawListBoxVertScroll(nullptr);
    } else if (ListBoxVertTrackRectUp().Contains(P)) {
        SetListTopIndex(std::max(0, I - Step));
        StartListBoxTimer(3);
    } else if (ListBoxVertTrackRectDown().Contains(P)) {
        SetListTopIndex(std::min(I + Step, ListCount() - 1));
        StartListBoxTimer(4);
    } else
        FOldIdx = I;
    Msg.Result = 0;
}

void TovComboBoxStyleHook::ListMouseMove(vcl::TMessage& Msg, TPoint P) {
    FMovePos = P;
    const TRect Up = ListBoxVertUpButtonRect();
    const TRect Down = ListBoxVertDownButtonRect();
    if (FVSliderState == vcl::tsThumbBtnVertPressed) {
        const TRect Thumb = ListBoxVertSliderRect();
        const int Free = ListBoxVertScrollRect().Height() - Up.Height() - Down.Height() - Thumb.Height();
        if (Free > 0) {
            // Maps the thumb's new top onto the hidden items: 54 pixels into a free range of 108,
            // with 28 hidden items, gives top index 14.
            int Top = int(rtl::Round(double(P.Y - FDownSliderPos - Up.Bottom) / Free * FInvsibleCount));
            if (Top != ListTopIndex())
                SetListTopIndex(std::clamp(Top, 0, std::max(0, ListCount() - 1)));
        }
        Msg.Result = 0;
        return;
    }
    if (FListBoxUpBtnDown || FListBoxDownBtnDown) {
        const bool IsUp = FListBoxUpBtnDown;
        vcl::TThemedScrollBar& State = IsUp ? FVUpState : FVDownState;
        const vcl::TThemedScrollBar Normal = IsUp ? vcl::tsArrowBtnUpNormal : vcl::tsArrowBtnDownNormal;
        const vcl::TThemedScrollBar Pressed = IsUp ? vcl::tsArrowBtnUpPressed : vcl::tsArrowBtnDownPressed;
        const bool On = (IsUp ? Up : Down).Contains(P);
        // Leaving a held arrow pauses its repeat. Coming back restarts it straight at the fast
        // rate, with code 5 or 6.
        if (!On && State == Pressed) {
            State = Normal;
            DrawListBoxVertScroll(nullptr);
            StopListBoxTimer();
        } else if (On && State == Normal) {
            State = Pressed;
            DrawListBoxVertScroll(nullptr);
            StartListBoxTimer(IsUp ? 5 : 6);
        }
        Msg.Result = 0;
        return;
    }
    // Over the bar, each part switches between normal and hot, and the bar is redrawn only on a
    // change.
    if (ListBoxVertScrollArea().Contains(P)) {
        const auto Hover = [&](vcl::TThemedScrollBar& AState, const TRect& ARect,
                               vcl::TThemedScrollBar ANormal, vcl::TThemedScrollBar AHot) {
            const bool On = ARect.Contains(P);
            if (On && AState == ANormal)
                AState = AHot;
            else if (!On && AState == AHot)
                AState = ANormal;
            else
                return;
            DrawListBoxVertScroll(nullptr);
        };
        Hover(FVSliderState, ListBoxVertSliderRect(), vcl::tsThumbBtnVertNormal, vcl::tsThumbBtnVertHot);
        Hover(FVUpState, Up, vcl::tsArrowBtnUpNormal, vcl::tsArrowBtnUpHot);
        Hover(FVDownState, Down, vcl::tsArrowBtnDownNormal, vcl::tsArrowBtnDownHot);
        Msg.Result = 0;
        return;
    }
    // Outside the bar, paging stops, hover clears, and the list handles the move itself.
    if (FListBoxTimerCode > 0)
        StopListBoxTimer();
    if (ResetPartStates())
        DrawListBoxVertScroll(nullptr);
    CallDefListProc(Msg);
}

void TovComboBoxStyleHook::ListButtonUp(vcl::TMessage& Msg, TPoint P) {
    // Every press flag is cleared before the part states are recomputed from the release point.
    FListBoxUpBtnDown = FListBoxDownBtnDown = FListBoxTrackUpDown = FListBoxTrackDownDown = FListBoxDown =
        false;
    const TRect Area = ListBoxVertScrollArea();
    // Capture is released only for a simple combo whose press started on the bar, matching where
    // ListButtonDown took it.
    if (GetComboBoxStyle() == vcl::csSimple && Area.Contains(FDownPos))
        win::ReleaseCapture();
    FVSliderState = ListBoxVertSliderRect().Contains(P) ? vcl::tsThumbBtnVertHot : vcl::tsThumbBtnVertNormal;
    FVUpState = ListBoxVertUpButtonRect().Contains(P) ? vcl::tsArrowBtnUpHot : vcl::tsArrowBtnUpNormal;
    FVDownState =
        ListBoxVertDownButtonRect().Contains(P) ? vcl::tsArrowBtnDownHot : vcl::tsArrowBtnDownNormal;
    DrawListBoxVertScroll(nullptr);
    if (FListBoxTimerCode > 0)
        StopListBoxTimer();
    // A release on the bar goes no further. Elsewhere the list handles it.
    if (Area.Contains(P))
        Msg.Result = 0;
    else
        CallDefListProc(Msg);
}

void TovComboBoxStyleHook::ListTimer() {
    const int Code = FListBoxTimerCode;
    if (Code >= 1 && Code <= 4) {
        // The first tick only switches to the fast repeat.
        StartListBoxTimer(Code + 4);
        return;
    }
    const int I = ListTopIndex();
    const int Step = std::max(ListPageRows() - 1, 1);
    switch (Code) {
    case 5:
        SetListTopIndex(std::max(0, I - 1));
        break;
    case 6:
        SetListTopIndex(I + 1);
        break;
    case 7: {
        const TRect Thumb = ListBoxVertSliderRect();
        // Page-up repeat stops once the thumb has reached the pointer, meaning the pointer is
        // inside it or below its bottom.
        if (Thumb.Contains(FMovePos) || FMovePos.Y >= Thumb.Bottom)
            StopListBoxTimer();
        else
            SetListTopIndex(std::max(0, I - Step));
        break;
    }
    case 8: {
        const TRect Thumb = ListBoxVertSliderRect();
        // Page-down repeat continues only while the pointer is below the thumb's top and outside
        // the thumb.
        if (!Thumb.Contains(FMovePos) && FMovePos.Y >= Thumb.Top)
            SetListTopIndex(std::min(I + Step, ListCount() - 1));
        else
            StopListBoxTimer();
        break;
    }
    default:
        break;
    }
}

void TovComboBoxStyleHook::ListBoxWndProc(vcl::TMessage& Msg) {
    const win::HWND List = FListHandle;
    // The first switch applies whether or not the list has a scroll bar. The second applies only
    // when it does.
    switch (Msg.Msg) {
    case win::WM_NCCALCSIZE:
        ListNCCalcSize(Msg);
        return;
    case win::WM_PRINT:
        CallDefListProc(Msg);
        // After the list prints itself, the frame and bar are painted over its nonclient part in
        // the same DC. Everything inside a 1-pixel inset is excluded, and the DC state is restored
        // before the bar is drawn.
        if ((Msg.LParam & win::PRF_NONCLIENT) && Msg.WParam) {
            const auto DC = reinterpret_cast<win::HDC>(Msg.WParam);
            const TRect Window = ListWindowRect();
            const int Saved = gdi::SaveDC(DC);
            gdi::ExcludeClipRect(DC, 1, 1, Window.Right - 1, Window.Bottom - 1);
            const win::RECT All = Window;
            win::HBRUSH Brush = gdi::CreateSolidBrush(
                win::COLORREF(vcl::ColorToRGB(StyleServices()->GetSystemColor(vcl::clWindowFrame))));
            gdi::FillRect(DC, &All, Brush);
            gdi::DeleteObject(Brush);
            gdi::RestoreDC(DC, Saved);
            DrawListBoxVertScroll(DC);
        }
        return;
    case win::WM_NCPAINT:
        // Native nonclient painting is replaced entirely.
        DrawListBoxBorder();
        Msg.Result = 0;
        return;
    case win::WM_TIMER:
        // Only our own running timer is handled. Any other timer goes on.
        if (Msg.WParam == ListBoxTimerId && FListBoxTimerCode > 0) {
            ListTimer();
            return;
        }
        break;
    case win::WM_NCDESTROY: {
        // The combo is remaking its windows: the next creation notices bring the new ones.
        CallDefListProc(Msg);
        // The edit is forgotten along with the list, since both come back through creation
        // notices.
        UnhookListBox();
        FEditHandle = nullptr;
        return;
    }
    default:
        break;
    }
    // A list without a vertical scroll bar gets default handling for everything that follows.
    if (ListBoxVertScrollArea().IsEmpty()) {
        CallDefListProc(Msg);
        return;
    }
    switch (Msg.Msg) {
    case win::WM_STYLECHANGING:
    case win::WM_STYLECHANGED:
        if (FIgnoreStyleChanged) {
            Msg.Result = 0;
            return;
        }
        break;
    case win::WM_NCMOUSEMOVE:
    // These never reach the list, so its native scroll bar does not react.
    case win::WM_NCLBUTTONUP:
    case win::WM_UPDATEUISTATE:
        Msg.Result = 0;
        return;
    case win::WM_NCHITTEST:
        if (GetComboBoxStyle() == vcl::csSimple) {
            // A simple combo's list reports every point as client. Clicks on the bar then arrive
            // as WM_LBUTTONDOWN and friends, handled below.
            Msg.Result = win::HTCLIENT;
            return;
        }
        break;
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case vcl::LB_SETTOPINDEX:
        // While the list is open, any change of view is followed by redrawing the bar.
        if (IsDroppedDown()) {
            CallDefListProc(Msg);
            DrawListBoxVertScroll(nullptr);
            return;
        }
        break;
    case win::WM_MOUSEWHEEL: {
        const int I = ListTopIndex();
        // One row per wheel message whatever the delta. A negative delta scrolls down.
        const int Top = win::GET_WHEEL_DELTA_WPARAM(Msg.WParam) < 0 ? I + 1 : std::max(0, I - 1);
        win::SendMessage(List, win::WM_SETREDRAW, 0, 0);
        win::SendMessage(List, vcl::LB_SETTOPINDEX, win::WPARAM(Top), 0);
        win::SendMessage(List, win::WM_SETREDRAW, 1, 0);
        RepaintListBar();
        Msg.Result = 0;
        return;
    }
    case win::WM_LBUTTONDOWN:
        ListButtonDown(Msg, ListPoint(Msg.LParam));
        return;
    case win::WM_NCLBUTTONDOWN:
    case win::WM_NCLBUTTONDBLCLK: {
        win::POINT P{win::GET_X_LPARAM(Msg.LParam), win::GET_Y_LPARAM(Msg.LParam)};
        win::ScreenToClient(List, &P);
        if (Msg.Msg == win::WM_NCLBUTTONDOWN) {
            // Capture makes the following moves and the release arrive as client messages, handled
            // by ListMouseMove and ListButtonUp.
            if (GetComboBoxStyle() != vcl::csSimple)
                win::SetCapture(List);
            vcl::TMessage Down{win::WM_LBUTTONDOWN, Msg.WParam, win::MAKELPARAM(P.x, P.y), 0};
            ListButtonDown(Down, TPoint(P.x, P.y));
            Msg.Result = 0;
            return;
        }
        const int I = ListTopIndex();
        // A nonclient double-click steps one row on an arrow and then goes on to the list.
        // Anywhere else it is swallowed.
        if (ListBoxVertUpButtonRect().Contains(TPoint(P.x, P.y)))
            SetListTopIndex(std::max(0, I - 1));
        else if (ListBoxVertDownButtonRect().Contains(TPoint(P.x, P.y)))
            SetListTopIndex(I + 1);
        else {
            Msg.Result = 0;
            return;
        }
        break;
    }
    case win::WM_MOUSEMOVE:
        ListMouseMove(Msg, ListPoint(Msg.LParam));
        return;
    case win::WM_LBUTTONUP:
        ListButtonUp(Msg, ListPoint(Msg.LParam));
        return;
    case win::WM_NCMOUSELEAVE:
    case win::WM_MOUSELEAVE:
        // Only simple combos reset the bar parts when the pointer leaves.
        if (GetComboBoxStyle() == vcl::csSimple) {
            ResetPartStates();
            DrawListBoxVertScroll(nullptr);
        }
        break;
    default:
        break;
    }
    CallDefListProc(Msg);
}

} // namespace orvanta
