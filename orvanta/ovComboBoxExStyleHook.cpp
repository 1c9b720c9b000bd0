// orvanta/ovComboBoxExStyleHook.cpp: the extended combo's hook under a custom style, painting its inner combo
#include "orvanta/ovControls.h"
#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovDrawUtils.h"

#include "platform/gdi/Text.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/ComboBoxExControl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

namespace orvanta {

namespace {

// Returns a rectangle of the same size shifted by DX and DY. Used only to nudge caption text when
// painting for a capture.
TRect Moved(TRect R, int DX, int DY) {
    return TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

// A negative D shrinks the rectangle: Inflated((0,0,100,20), -3) gives (3,3,97,17).
TRect Inflated(TRect R, int D) {
    return TRect(R.Left - D, R.Top - D, R.Right + D, R.Bottom + D);
}

// The hook reads the system style's state, not the active custom one's.
bool SystemThemeOn() {
    // Also false on Windows XP, whatever the system style reports.
    return vcl::TStyleManager::SystemStyle()->Enabled() && !IsWindowsXP();
}

// The control's own image list takes precedence. Without it, the width comes from the system image
// list, and it is 0 when there is neither.
int ImagesWidth(vcl::TCustomComboBoxEx* AControl, gdi::HIMAGELIST ASystem) {
    if (AControl->GetImages())
        return AControl->GetImages()->GetWidth();
    int W = 0, H = 0;
    if (ASystem)
        gdi::ImageList_GetIconSize(ASystem, &W, &H);
    return W;
}

} // namespace

RTL_DESCRIBE(TovComboBoxExStyleHook, B) {}

// Default painting is left alone for the outer window. The visible face is drawn through the inner
// combo's subclass and the CM_SEPAINT path.
TovComboBoxExStyleHook::TovComboBoxExStyleHook(vcl::TWinControl* AControl) : TovComboBoxStyleHook(AControl) {
    OverridePaint = false;
    OverridePaintNC = false;
    // The thunk is built here but only installed by HookComboBox. It wraps each raw message in a
    // TMessage with Result 0 and returns whatever ComboBoxWndProc leaves in Result.
    FComboBoxInstance =
        win::MakeObjectInstance([this](win::HWND, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
            vcl::TMessage Msg{AMsg, W, L, 0};
            ComboBoxWndProc(Msg);
            return Msg.Result;
        });
}

TovComboBoxExStyleHook::~TovComboBoxExStyleHook() {
    // Undone before the control's own subclass (which sits under ours), so the chain stays whole.
    if (FComboBoxHandle && win::IsWindow(FComboBoxHandle) &&
        reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtr(FComboBoxHandle, win::GWLP_WNDPROC)) ==
            FComboBoxInstance)
        win::SetWindowLongPtr(FComboBoxHandle, win::GWLP_WNDPROC,
                              reinterpret_cast<win::LONG_PTR>(FDefComboBoxProc));
    // The thunk is freed in every case, after the window procedure has been put back when ours was
    // still on top.
    win::FreeObjectInstance(FComboBoxInstance);
}

// Asks the extended combo for its inner combo window. If none exists yet, FComboBoxHandle stays
// null, so WndProc tries again on the next WM_NCPAINT.
void TovComboBoxExStyleHook::HookComboBox() {
    const auto Inner =
        reinterpret_cast<win::HWND>(win::SendMessage(Handle(), vcl::CBEM_GETCOMBOCONTROL, 0, 0));
    if (!Inner)
        return;
    FComboBoxHandle = Inner;
    // The previous procedure is saved before the thunk goes in, so ComboBoxWndProc's Default can
    // chain to it from the first message on.
    FDefComboBoxProc = reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtr(Inner, win::GWLP_WNDPROC));
    win::SetWindowLongPtr(Inner, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(FComboBoxInstance));
    // On XP, SWP_FRAMECHANGED forces a fresh WM_NCCALCSIZE and WM_NCPAINT. The inner combo's XP
    // handling in ComboBoxWndProc then takes effect at once.
    if (IsWindowsXP())
        win::SetWindowPos(Inner, nullptr, 0, 0, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE |
                              win::SWP_FRAMECHANGED);
}

// Does nothing before the inner combo is hooked. On XP the repaint, children included, is only
// queued. Elsewhere RDW_UPDATENOW repaints synchronously before returning.
void TovComboBoxExStyleHook::RedrawInner() {
    if (!FComboBoxHandle)
        return;
    win::RedrawWindow(FComboBoxHandle, nullptr, nullptr,
                      IsWindowsXP() ? win::RDW_INVALIDATE | win::RDW_ALLCHILDREN
                                    : win::RDW_INVALIDATE | win::RDW_UPDATENOW);
}

void TovComboBoxExStyleHook::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_NCPAINT:
        // WM_NCPAINT serves as the lazy hook point. The message still goes on to the inherited
        // handler.
        if (!FComboBoxHandle)
            HookComboBox();
        break;
    case win::CM_SENCPAINT:
        // Nonclient painting by the style engine is reported as done and nothing is drawn.
        Message.Result = win::SE_RESULT;
        Handled = true;
        return;
    case win::CM_SEPAINT:
        // WParam carries a DC to paint into. Painting happens only when the control has an edit,
        // and the message counts as handled either way.
        if (Message.WParam && win::SendMessage(Handle(), vcl::CBEM_GETEDITCONTROL, 0, 0)) {
            // FPaintCopy tells DrawComboBox to shift captions to where the edit draws its text.
            // The scope guard clears it again even if drawing throws.
            FPaintCopy = true;
            rtl::TScopeExit Done([this] { FPaintCopy = false; });
            DrawComboBox(reinterpret_cast<win::HDC>(Message.WParam));
        }
        Handled = true;
        return;
    case win::WM_PARENTNOTIFY:
        // With the system style disabled, the notice returns here without being marked handled and
        // without reaching the inherited handler.
        if (!vcl::TStyleManager::SystemStyle()->Enabled())
            return;
        break;
    case win::WM_COMMAND: {
        // Default processing runs first so that GetItemIndex below already reflects the new
        // selection.
        CallDefaultProc(Message);
        auto* Ex = dynamic_cast<vcl::TCustomComboBoxEx*>(Control());
        switch (win::HIWORD(Message.WParam)) {
        case vcl::CBN_SELCHANGE:
            // While the list is open, FTempItemIndex follows the highlighted item. DrawComboBox
            // shows that item instead of ItemIndex.
            if (FDroppedDown && Ex)
                FTempItemIndex = Ex->GetItemIndex();
            RedrawInner();
            break;
        case vcl::CBN_SETFOCUS:
        case vcl::CBN_KILLFOCUS:
        case vcl::CBN_SELENDOK:
            RedrawInner();
            break;
        case vcl::CBN_DROPDOWN:
            // The index is captured before FDroppedDown is set, so the face keeps showing the
            // current item while the list opens.
            if (Ex)
                FTempItemIndex = Ex->GetItemIndex();
            FDroppedDown = true;
            RedrawInner();
            break;
        case vcl::CBN_CLOSEUP:
            FDroppedDown = false;
            RedrawInner();
            break;
        default:
            break;
        }
        // Every WM_COMMAND is marked handled here, including codes not matched above, after the
        // default procedure has already seen it.
        Handled = true;
        return;
    }
    default:
        break;
    }
    inherited::WndProc(Message);
}

// Adds the extended combo's edit window, queried afresh on each call, to the children the base
// hook recognises.
bool TovComboBoxExStyleHook::IsChildHandle(win::HWND Wnd) const {
    if (inherited::IsChildHandle(Wnd))
        return true;
    const win::HWND Edit =
        reinterpret_cast<win::HWND>(win::SendMessage(GetHandle(), vcl::CBEM_GETEDITCONTROL, 0, 0));
    return Edit && Wnd == Edit;
}

void TovComboBoxExStyleHook::DoHotTrackTimer() {
    win::POINT P{};
    win::GetCursorPos(&P);
    const win::HWND Under = win::WindowFromPoint(P);
    // The pointer counts as still inside while it is over the inner combo or any recognised child.
    // Otherwise hot tracking ends and the leave is painted.
    if (Under != FComboBoxHandle && !IsChildHandle(Under)) {
        StopHotTrackTimer();
        FMouseInControl = false;
        MouseLeave();
    }
}

// Replaces the base leave handling: button hover is cleared and only the inner combo is repainted.
void TovComboBoxExStyleHook::MouseLeave() {
    FMouseOnButton = false;
    RedrawInner();
}

void TovComboBoxExStyleHook::PaintInner(vcl::TMessage& Msg) {
    win::PAINTSTRUCT PS{};
    // WParam 0 means a genuine WM_PAINT, which needs the BeginPaint/EndPaint pair. A non-zero
    // WParam is a DC supplied by the sender, and it is used as is.
    const bool Own = Msg.WParam == 0;
    const win::HDC DC = Own ? win::BeginPaint(FComboBoxHandle, &PS) : reinterpret_cast<win::HDC>(Msg.WParam);
    const win::HWND Wnd = FComboBoxHandle;
    rtl::TScopeExit End([&] {
        if (Own)
            win::EndPaint(Wnd, &PS);
    });
    DrawComboBox(DC);
}

void TovComboBoxExStyleHook::ComboBoxWndProc(vcl::TMessage& Msg) {
    const win::HWND Wnd = FComboBoxHandle;
    auto Default = [&] {
        Msg.Result = win::CallWindowProc(FDefComboBoxProc, Wnd, Msg.Msg, Msg.WParam, Msg.LParam);
    };
    switch (Msg.Msg) {
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
    // Default processing of these messages would make the inner combo paint itself natively.
    // Redraw is switched off around it, then a styled repaint is forced.
    case vcl::CB_SETCURSEL:
        if (Control()->GetVisible()) {
            win::SendMessage(Wnd, win::WM_SETREDRAW, 0, 0);
            Default();
            // The default procedure may have destroyed the window, so redraw is restored only if
            // it still exists. A hidden control takes the plain default path.
            if (win::IsWindow(Wnd)) {
                win::SendMessage(Wnd, win::WM_SETREDRAW, 1, 0);
                win::RedrawWindow(Wnd, nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_INVALIDATE);
            }
            return;
        }
        break;
    case win::WM_PAINT:
    case win::WM_ERASEBKGND:
        if (Msg.Msg == win::WM_ERASEBKGND)
            DrawComboBox(reinterpret_cast<win::HDC>(Msg.WParam));
        else
            PaintInner(Msg);
        // Both messages paint the whole face. WM_ERASEBKGND answers 1 to report the background
        // erased, and neither reaches the default procedure.
        Msg.Result = Msg.Msg == win::WM_ERASEBKGND ? 1 : 0;
        return;
    case win::WM_DRAWITEM: {
        const auto* D = reinterpret_cast<const vcl::DRAWITEMSTRUCT*>(Msg.LParam);
        // List items are owner drawn by the hook. Returning 1 reports the item as drawn.
        DrawListBoxItem(D->hDC, TRect(D->rcItem), int(D->itemID), D->itemState & vcl::ODS_SELECTED);
        Msg.Result = 1;
        return;
    }
    case win::WM_NCCALCSIZE:
        if (IsWindowsXP()) {
            // On XP, default calculation is skipped: the proposed rectangle is left unchanged, so
            // the client area covers the whole window.
            Msg.Result = win::WVR_REDRAW;
            return;
        }
        break;
    case win::WM_NCPAINT:
        if (IsWindowsXP()) {
            Msg.Result = 1;
            return;
        }
        break;
    case win::WM_CTLCOLORLISTBOX:
        // The list's colour request carries the drop-down list handle in LParam. The first one
        // hooks the list through the base class, and the message still goes to the default
        // procedure.
        if (!FListHandle && Msg.LParam)
            HookListBox(reinterpret_cast<win::HWND>(Msg.LParam));
        break;
    case win::WM_MOUSEMOVE: {
        if (!FMouseInControl) {
            FMouseInControl = true;
            // The first move starts the hot-track timer. DoHotTrackTimer then polls the pointer to
            // detect leaving.
            StartHotTrackTimer();
            MouseEnter();
        }
        const TPoint P(win::GET_X_LPARAM(Msg.LParam), win::GET_Y_LPARAM(Msg.LParam));
        const TRect Button = GetButtonRect();
        const bool OnButton = Button.Contains(P);
        // Only a change of button hover invalidates, and only the button rectangle, without
        // erasing.
        if (OnButton != FMouseOnButton) {
            FMouseOnButton = OnButton;
            const win::RECT R = Button;
            win::InvalidateRect(Wnd, &R, win::FALSE);
        }
        break;
    }
    default:
        break;
    }
    Default();
}

void TovComboBoxExStyleHook::DrawPushButtonFace(vcl::TCanvas* ACanvas) {
    auto* Ex = dynamic_cast<vcl::TCustomComboBoxEx*>(Control());
    if (!Ex)
        return;
    auto* Ov = dynamic_cast<TovCustomComboBoxEx*>(Ex);
    const bool ShowFocusRect = !Ov || Ov->GetShowFocusRect();
    const bool Focused = FComboBoxHandle && win::GetFocus() == FComboBoxHandle;
    TovComboFaceParams P;
    // The checks run in priority order: open list, then focus without a focus rectangle, then
    // hover, then enabled state. A focused, hovered combo that shows a focus rectangle gets
    // ovsHot.
    if (FDroppedDown)
        P.State = ovsPressed;
    else if (Focused && !ShowFocusRect)
        P.State = ovsFocused;
    else if (FMouseInControl)
        P.State = ovsHot;
    else
        P.State = Ex->GetEnabled() ? ovsNormal : ovsDisabled;
    P.Focused = Focused;
    P.ShowFocusRect = ShowFocusRect;
    P.W11Button = false;
    // A combo outside the pack gets a visible focus rectangle and a scale of 1.0.
    P.ButtonScale = Ov ? Ov->GetScaleFactor() : 1.0;
    DrawComboPushButtonFace(Ex, ACanvas, P, [Ex](vcl::TCanvas* ACanvas, const TRect& R) {
        DrawComboExFaceItem(Ex, ACanvas, R, false);
    });
}

void TovComboBoxExStyleHook::DrawListBoxItem(win::HDC DC, const TRect& ARect, int AIndex, bool ASelected) {
    auto* Ex = dynamic_cast<vcl::TCustomComboBoxEx*>(Control());
    if (!Ex)
        return;
    auto* Ov = dynamic_cast<TovCustomComboBoxEx*>(Ex);
    TovComboExItemParams P;
    // A combo outside the pack uses colour selection with the parameters' default colours. Pack
    // combos use exactly one of the two flags for ovstColor or ovstStyled, and neither for any
    // other selection style.
    P.ColorSelection = !Ov || Ov->GetSelectionStyle() == ovstColor;
    if (Ov) {
        P.SelectionColor = Ov->GetSelectionColor();
        P.SelectionTextColor = Ov->GetSelectionTextColor();
    }
    P.StyledSelection = Ov && Ov->GetSelectionStyle() == ovstStyled;
    P.Mirror = false;
    DrawComboExListItem(Ex, DC, ARect, AIndex, ASelected, P);
}

void TovComboBoxExStyleHook::DrawComboBox(win::HDC DC) {
    auto* Ex = dynamic_cast<vcl::TCustomComboBoxEx*>(Control());
    vcl::TCustomStyleServices* Style = StyleServices();
    const int W = Control()->GetWidth(), H = Control()->GetHeight();
    // Nothing is drawn without an extended combo, a DC, a positive size or an available style.
    if (!Ex || !DC || W <= 0 || H <= 0 || !Style->Available())
        return;
    auto* Ov = dynamic_cast<TovCustomComboBoxEx*>(Ex);
    vcl::TCanvas Target;
    Target.SetHandle(DC);
    rtl::TScopeExit Release([&Target] { Target.SetHandle(nullptr); });
    const vcl::TComboBoxExStyle ExStyle = Ex->GetStyle();
    // A pack drop-down list that does not draw selection with styles, while the system theme is
    // on, is drawn as a push-button face instead.
    if (Ov && ExStyle == vcl::csExDropDownList && !Ov->GetDrawSelectionWithStyles() && SystemThemeOn()) {
        DrawPushButtonFace(&Target);
        return;
    }

    const int Count = Ex->GetItemsEx()->Count();
    // While the list is open, the tracked index is shown. An index at or past the count is treated
    // as no item: with 3 items, index 5 becomes -1.
    int Item = FDroppedDown ? FTempItemIndex : Ex->GetItemIndex();
    if (Item >= Count)
        Item = -1;
    const bool Enabled = Ex->GetEnabled();
    // Focus counts whether the base hook recorded it or the inner combo holds keyboard focus.
    const bool Focused = FFocused || (FComboBoxHandle && win::GetFocus() == FComboBoxHandle);
    const vcl::TStyleElements Elements = Ex->GetStyleElements();
    // Everything is composed in a bitmap the size of the control and copied to the DC in one blit
    // at the end.
    vcl::TBitmap Bitmap;
    Bitmap.SetSize(W, H);
    vcl::TCanvas* Canvas = Bitmap.GetCanvas();
    const win::HDC BDC = Canvas->GetHandle();
    const TRect Client(0, 0, W, H);
    const TRect Button = GetButtonRect();
    Style->DrawElement(BDC,
                       !Enabled          ? vcl::tcBorderDisabled
                       : Focused         ? vcl::tcBorderFocused
                       : FMouseInControl ? vcl::tcBorderHot
                                         : vcl::tcBorderNormal,
                       Client);
    // Without seClient, the control's own colour fills the interior left of the button. At 120x22
    // with the button starting at 100, the fill is (3,3,99,19).
    if (!Elements.Contains(vcl::seClient)) {
        TRect Fill = Inflated(Client, -3);
        Fill.Right = Button.Left - 1;
        Canvas->GetBrush()->SetColor(Ex->GetColor());
        Canvas->FillRect(Fill);
    }
    // Simple combos have no drop-down button.
    if (ExStyle != vcl::csExSimple)
        Style->DrawElement(BDC,
                           !Enabled         ? vcl::tcDropDownButtonDisabled
                           : FDroppedDown   ? vcl::tcDropDownButtonPressed
                           : FMouseOnButton ? vcl::tcDropDownButtonHot
                                            : vcl::tcDropDownButtonNormal,
                           Button);

    // T is the caption area, the same rectangle as the fill above. It moves right past any image
    // further down.
    TRect T = Inflated(Client, -3);
    T.Right = Button.Left - 1;
    Canvas->GetFont()->Assign(Ex->GetFont());
    if (Elements.Contains(vcl::seFont))
        Canvas->GetFont()->SetColor(
            Style->GetStyleFontColor(Enabled ? vcl::sfComboBoxItemNormal : vcl::sfComboBoxItemDisabled));
    // Only the drop-down list style paints a selection or focus background here. Other styles keep
    // what was drawn above.
    if (ExStyle == vcl::csExDropDownList) {
        if (Focused && Item != -1) {
            if (Ov && Ov->GetSelectionStyle() == ovstStyled) {
                DrawSelectionBackground(Canvas, T, false, true);
                Canvas->GetFont()->SetColor(GetSelectionTextColor());
            } else {
                // The pack's own selection colours apply when SelectionColor is not clNone.
                // Otherwise the styled highlight colours are used.
                const bool Own = Ov && Ov->GetSelectionColor() != vcl::clNone;
                Canvas->GetBrush()->SetColor(Own ? Ov->GetSelectionColor()
                                                 : GetStyledSystemColor(vcl::clHighlight));
                Canvas->GetFont()->SetColor(Own ? Ov->GetSelectionTextColor()
                                                : GetStyledSystemColor(vcl::clHighlightText));
                Canvas->FillRect(T);
            }
        } else if (Focused) {
            DrawScaledFocusRect(Canvas, T, 1.0);
        } else {
            // Unfocused, the caption area takes the brush colour kept by the base hook.
            Canvas->GetBrush()->SetColor(GetBrush()->GetColor());
            Canvas->FillRect(T);
        }
    }

    if (ExStyle != vcl::csExSimple) {
        // The system image list is asked for only when the control has no Images of its own.
        const gdi::HIMAGELIST System =
            Ex->GetImages()
                ? nullptr
                : reinterpret_cast<gdi::HIMAGELIST>(win::SendMessage(Handle(), vcl::CBEM_GETIMAGELIST, 0, 0));
        const bool HasImages = Ex->GetImages() || System;
        const bool HasEdit = FEditHandle || win::SendMessage(Handle(), vcl::CBEM_GETEDITCONTROL, 0, 0) != 0;
        // A clear brush makes the caption draw transparently over the background already painted.
        Canvas->GetBrush()->SetStyle(vcl::bsClear);
        if (Item != -1) {
            vcl::TComboExItem* ItemEx = Ex->GetItemsEx()->GetItem(Item);
            const int Index = ItemEx->GetImageIndex();
            if (HasImages) {
                const int IW = ImagesWidth(Ex, System);
                int IH = 0;
                if (Ex->GetImages())
                    IH = Ex->GetImages()->GetHeight();
                else {
                    int Ignored = 0;
                    gdi::ImageList_GetIconSize(System, &Ignored, &IH);
                }
                // The image is centred vertically: T.Top 3, height 16 and icon height 16 give Y 3.
                const int Y = T.Top + (T.Height() - IH) / 2;
                if (Ex->GetImages()) {
                    // An image index outside the list is not drawn, but the caption still moves
                    // right.
                    if (Index >= 0 && Index < Ex->GetImages()->GetCount())
                        Ex->GetImages()->Draw(Canvas, 5, Y, Index, Enabled);
                } else if (Index >= 0 && Index < gdi::ImageList_GetImageCount(System)) {
                    gdi::ImageList_DrawEx(System, Index, BDC, 5, Y, 0, 0, gdi::CLR_NONE, gdi::CLR_NONE,
                                          gdi::ILD_NORMAL);
                }
                // The caption starts 5 pixels past the image: a 16-pixel image puts T.Left at 26.
                T.Left = 5 + IW + 5;
            } else {
                T.Left += 5;
            }
            // A capture shows the edit's text where the edit itself would draw it.
            if (FPaintCopy && HasEdit)
                T = Moved(T, HasImages ? -2 : -4, HasImages ? 1 : 2);
            detail::DrawTextIn(Canvas, ItemEx->GetCaption(), T, gdi::DT_SINGLELINE | gdi::DT_VCENTER);
        } else {
            T.Left += 5;
            // With no item, text is drawn only for a capture with an edit, and it is the control's
            // Text. With images, it moves right by the image width.
            if (FPaintCopy && HasEdit) {
                if (HasImages)
                    T = Moved(T, ImagesWidth(Ex, System), 1);
                else
                    T = Moved(T, -4, 2);
                detail::DrawTextIn(Canvas, Ex->GetText(), T, gdi::DT_SINGLELINE | gdi::DT_VCENTER);
            }
        }
    }
    // The single blit onto the target DC is the only drawing that touches it.
    Target.Draw(0, 0, &Bitmap);
}

} // namespace orvanta
