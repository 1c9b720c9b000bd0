// orvanta/ovComboBoxEx.cpp: the extended combo box with the pack's face and item painting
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

// Extends the platform's extended combo box with a push-button face and owner-drawn list rows.
// CreateWnd calls HookComboBox, which subclasses the inner combo window with the FComboBoxInstance
// thunk, so ComboBoxWndProc sees its paint, erase, draw-item, focus and mouse messages before the
// saved FDefComboBoxProc does. The face is painted by DrawPushButtonFace through
// DrawComboExFaceItem; rows go from DrawListBoxItem to DrawComboExListItem, which builds each row
// on an offscreen bitmap and copies it to the target DC. FMouseIn follows hover through
// TrackMouseEvent. The destructor destroys the window first and restores the saved procedure only
// if the thunk is still installed; the two free drawing functions take the control as a parameter
// rather than belonging to the class.
bool SystemThemeOn() {
    return vcl::StyleServices()->Enabled() && !IsWindowsXP();
}

// The image list the items' images come from: Images, else the window's own list (none here
// unless someone set one with CBEM_SETIMAGELIST).
struct TItemImages {
    // Set when the control's Images is assigned; it wins over System.
    vcl::TCustomImageList* Images = nullptr;
    // The window's own list, asked for only when Images is null and a handle exists.
    gdi::HIMAGELIST System = nullptr;
    // Both stay 0 when neither list is present.
    int Width = 0, Height = 0;

    explicit TItemImages(vcl::TCustomComboBoxEx* AControl) {
        Images = AControl->GetImages();
        if (Images) {
            Width = Images->GetWidth();
            Height = Images->GetHeight();
        } else if (AControl->HandleAllocated()) {
            System = reinterpret_cast<gdi::HIMAGELIST>(
                win::SendMessage(AControl->GetHandle(), vcl::CBEM_GETIMAGELIST, 0, 0));
            if (System)
                gdi::ImageList_GetIconSize(System, &Width, &Height);
        }
    }
    bool Any() const { return Images || System; }
    void Draw(vcl::TCanvas* ACanvas, int X, int Y, int AIndex, bool AEnabled) const {
        // Indexes outside the chosen list, negative ones included, draw nothing.
        if (Images && AIndex >= 0 && AIndex < Images->GetCount())
            Images->Draw(ACanvas, X, Y, AIndex, AEnabled);
        else if (System && AIndex >= 0 && AIndex < gdi::ImageList_GetImageCount(System))
            gdi::ImageList_DrawEx(System, AIndex, ACanvas->GetHandle(), X, Y, 0, 0, gdi::CLR_NONE,
                                  gdi::CLR_NONE, gdi::ILD_NORMAL);
    }
};

vcl::TComboExItem* ItemAt(vcl::TCustomComboBoxEx* AControl, int AIndex) {
    vcl::TComboExItems* Items = AControl->GetItemsEx();
    // Null for any index outside the items, including -1 for no selection.
    return AIndex >= 0 && AIndex < Items->Count() ? Items->GetItem(AIndex) : nullptr;
}

} // namespace

// --- the face's item, shared with the hook --------------------------------------------------

void DrawComboExFaceItem(vcl::TCustomComboBoxEx* AControl, vcl::TCanvas* ACanvas, TRect R, bool AMirror) {
    // Draws the selected item only; with none selected the face stays empty.
    vcl::TComboExItem* Item = ItemAt(AControl, AControl->GetItemIndex());
    if (!Item)
        return;
    const bool RightToLeft = AControl->GetBiDiMode() == vcl::bdRightToLeft;
    // Mirroring needs both a right-to-left control and the caller's consent.
    const bool Mirror = RightToLeft && AMirror;
    const TItemImages Images(AControl);
    if (Images.Any()) {
        // Unmirrored, the image sits 5 pixels from the canvas origin, not from R.Left, and the
        // text starts 5 pixels after it, e.g. with 16-pixel images R.Left becomes 26.
        const int X = Mirror ? R.Right - Images.Width : 5;
        Images.Draw(ACanvas, X, R.Top + (R.Height() - Images.Height) / 2, Item->GetImageIndex(),
                    AControl->GetEnabled());
        if (Mirror)
            R.Right -= Images.Width + 5;
        else
            R.Left = X + Images.Width + 5;
    } else if (Mirror) {
        R.Right -= 5;
    } else {
        R.Left += 5;
    }
    const win::UINT Flags = gdi::DT_SINGLELINE | gdi::DT_VCENTER;
    // Bidi flags are adjusted only when the caller asked for mirroring.
    detail::DrawTextIn(ACanvas, Item->GetCaption(), R,
                       AMirror ? AdjustBiDiTextFlags(Flags, RightToLeft) : Flags);
}

void DrawComboExListItem(vcl::TCustomComboBoxEx* AControl, win::HDC DC, const TRect& ARect, int AIndex,
                         bool ASelected, const TovComboExItemParams& AParams) {
    vcl::TComboExItem* Item = ItemAt(AControl, AIndex);
    // Missing items and empty rectangles draw nothing; otherwise the row is built on a bitmap
    // sized to ARect, so the target DC only ever receives the finished row.
    if (!Item || ARect.IsEmpty())
        return;
    vcl::TBitmap Bitmap;
    Bitmap.SetSize(ARect.Width(), ARect.Height());
    vcl::TCanvas* Canvas = Bitmap.GetCanvas();
    Canvas->GetFont()->Assign(AControl->GetFont());
    // R is the row in bitmap coordinates, with its origin at 0,0.
    const TRect R(0, 0, ARect.Width(), ARect.Height());
    vcl::TCustomStyleServices* Style = vcl::StyleServices();
    const vcl::TStyleElements Elements = AControl->GetStyleElements();
    if (ASelected && AParams.ColorSelection) {
        // clNone as the selection colour means the styled highlight colours are used for both fill
        // and text.
        const bool Styled = AParams.SelectionColor == vcl::clNone;
        Canvas->GetBrush()->SetColor(Styled ? GetStyledSystemColor(vcl::clHighlight)
                                            : AParams.SelectionColor);
        Canvas->GetFont()->SetColor(Styled ? GetStyledSystemColor(vcl::clHighlightText)
                                           : AParams.SelectionTextColor);
    } else {
        // Otherwise the style's combo colour fills when seClient is among the style elements, else
        // the control's Color; the font colour follows seFont the same way.
        Canvas->GetBrush()->SetColor(Elements.Contains(vcl::seClient) ? Style->GetStyleColor(vcl::scComboBox)
                                                                      : AControl->GetColor());
        if (!Elements.Contains(vcl::seFont))
            Canvas->GetFont()->SetColor(AControl->GetFont()->GetColor());
        else
            Canvas->GetFont()->SetColor(ASelected ? GetSelectionTextColor()
                                                  : Style->GetStyleFontColor(vcl::sfComboBoxItemNormal));
    }
    Canvas->FillRect(R);
    // The styled selection is painted over the plain fill.
    if (ASelected && AParams.StyledSelection)
        DrawSelectionBackground(Canvas, R, false, true);

    const bool RightToLeft = AParams.Mirror && AControl->GetBiDiMode() == vcl::bdRightToLeft;
    // Indent gives 10 pixels per level plus a 5-pixel margin, e.g. indent 2 gives X = 25; indents
    // below 1 give 5.
    int X = Item->GetIndent() < 1 ? 5 : Item->GetIndent() * 10 + 5;
    const TItemImages Images(AControl);
    if (Images.Any()) {
        // Right-to-left mirrors the image across the row, e.g. width 200, X 5 and 16-pixel images
        // give ImageX 179.
        const int ImageX = RightToLeft ? R.Width() - X - Images.Width : X;
        // Vertically centred, never above the row's top.
        Images.Draw(Canvas, ImageX, std::max(0, R.Height() / 2 - Images.Height / 2), Item->GetImageIndex(),
                    AControl->GetEnabled());
        X += Images.Width + 5;
    }
    // Text runs from X to the right edge, or for right-to-left from 5 to the width minus X.
    TRect Text = RightToLeft ? TRect(5, 0, R.Width() - X, R.Height()) : TRect(X, 0, R.Width(), R.Height());
    // A clear brush keeps the text cells from painting over the fill or the selection.
    Canvas->GetBrush()->SetStyle(vcl::bsClear);
    const win::UINT Flags = gdi::DT_SINGLELINE | gdi::DT_VCENTER;
    detail::DrawTextIn(Canvas, Item->GetCaption(), Text,
                       AParams.Mirror ? AdjustBiDiTextFlags(Flags, RightToLeft) : Flags);
    vcl::TCanvas Target;
    Target.SetHandle(DC);
    rtl::TScopeExit Release([&Target] { Target.SetHandle(nullptr); });
    // The borrowed DC is detached before the canvas goes out of scope.
    Target.Draw(ARect.Left, ARect.Top, &Bitmap);
}

// --- TovCustomComboBoxEx ---------------------------------------------------------------------

RTL_DESCRIBE(TovCustomComboBoxEx, B) {
    using C = TovCustomComboBoxEx;
    // Only the pack's own properties are published here; the inherited ones are listed for
    // TovComboBoxEx.
    B.Published("StyleKind", &C::GetStyleKind, &C::SetStyleKind)
        .Published("SelectionStyle", &C::GetSelectionStyle, &C::SetSelectionStyle)
        .Published("SelectionColor", &C::GetSelectionColor, &C::SetSelectionColor, vcl::TColorTypeInfo())
        .Published("SelectionTextColor", &C::GetSelectionTextColor, &C::SetSelectionTextColor,
                   vcl::TColorTypeInfo())
        .Published("DrawSelectionWithStyles", &C::GetDrawSelectionWithStyles, &C::SetDrawSelectionWithStyles)
        .Published("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect);
}

RTL_DESCRIBE(TovComboBoxEx, B) {
    // Inherited properties and events published by name alone.
    for (const char* Name :
         {"ItemsEx", "Style", "Images", "ItemIndex", "OnChange", "OnCloseUp", "OnDropDown", "OnSelect"})
        B.Publish(Name);
}

TovCustomComboBoxEx::TovCustomComboBoxEx(rtl::TComponent* AOwner) : vcl::TCustomComboBoxEx(AOwner) {
    // The thunk acts as a window procedure for the inner combo, wrapping each message in a
    // TMessage for ComboBoxWndProc and returning the Result it sets.
    FComboBoxInstance =
        win::MakeObjectInstance([this](win::HWND, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
            vcl::TMessage Msg{AMsg, W, L, 0};
            ComboBoxWndProc(Msg);
            return Msg.Result;
        });
}

TovCustomComboBoxEx::~TovCustomComboBoxEx() {
    // Hooks chained over the inner combo's procedure go with the window, before ours is undone.
    if (HandleAllocated())
        DestroyHandle();
    // The saved procedure goes back only if the inner window still exists and still points at the
    // thunk; another procedure chained on top is left as it is.
    if (FComboBoxHandle && win::IsWindow(FComboBoxHandle) &&
        reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtr(FComboBoxHandle, win::GWLP_WNDPROC)) ==
            FComboBoxInstance)
        win::SetWindowLongPtr(FComboBoxHandle, win::GWLP_WNDPROC,
                              reinterpret_cast<win::LONG_PTR>(FDefComboBoxProc));
    // The thunk is freed last, after the procedure has been restored.
    win::FreeObjectInstance(FComboBoxInstance);
}

void TovCustomComboBoxEx::SetStyleKind(TovComboStyleKind AValue) {
    // Each setter here repaints only on a real change.
    if (FStyleKind != AValue) {
        FStyleKind = AValue;
        Invalidate();
    }
}

void TovCustomComboBoxEx::SetSelectionStyle(TovSelectionStyle AValue) {
    if (FSelectionStyle != AValue) {
        FSelectionStyle = AValue;
        Invalidate();
    }
}

void TovCustomComboBoxEx::SetSelectionColor(TColor AValue) {
    if (FSelectionColor != AValue) {
        FSelectionColor = AValue;
        Invalidate();
    }
}

void TovCustomComboBoxEx::SetSelectionTextColor(TColor AValue) {
    if (FSelectionTextColor != AValue) {
        FSelectionTextColor = AValue;
        Invalidate();
    }
}

void TovCustomComboBoxEx::SetDrawSelectionWithStyles(bool AValue) {
    if (FDrawSelectionWithStyles != AValue) {
        FDrawSelectionWithStyles = AValue;
        Invalidate();
    }
}

void TovCustomComboBoxEx::SetShowFocusRect(bool AValue) {
    if (FShowFocusRect != AValue) {
        FShowFocusRect = AValue;
        Invalidate();
    }
}

bool TovCustomComboBoxEx::IsPushButtonFace() {
    // The face needs the list-only style together with either the push-button kind or the system
    // theme.
    return GetStyle() == vcl::csExDropDownList && (FStyleKind == ovscbPushButton || SystemThemeOn());
}

bool TovCustomComboBoxEx::DrawsListItems() {
    // Rows are owner-drawn whenever the face is, and also whenever the system theme is on.
    return IsPushButtonFace() || SystemThemeOn();
}

void TovCustomComboBoxEx::BeginUpdate() {
    // Hidden or handleless controls are skipped; EndUpdate applies the same test, so a pair stays
    // balanced only if visibility and the handle do not change in between.
    if (!GetVisible() || !HandleAllocated())
        return;
    // Redraw is switched off on the inner combo that CBEM_GETCOMBOCONTROL returns, not on this
    // window.
    if (const auto Inner =
            reinterpret_cast<win::HWND>(win::SendMessage(GetHandle(), vcl::CBEM_GETCOMBOCONTROL, 0, 0)))
        win::SendMessage(Inner, win::WM_SETREDRAW, 0, 0);
}

void TovCustomComboBoxEx::EndUpdate() {
    if (!GetVisible() || !HandleAllocated())
        return;
    if (const auto Inner =
            reinterpret_cast<win::HWND>(win::SendMessage(GetHandle(), vcl::CBEM_GETCOMBOCONTROL, 0, 0))) {
        win::SendMessage(Inner, win::WM_SETREDRAW, 1, 0);
        // Turning redraw back on does not repaint by itself, so the inner combo is repainted at
        // once.
        win::RedrawWindow(Inner, nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_INVALIDATE);
    }
}

void TovCustomComboBoxEx::CreateWnd() {
    inherited::CreateWnd();
    // Each new window gets its inner combo hooked.
    HookComboBox();
}

void TovCustomComboBoxEx::HookComboBox() {
    // On Windows XP the inner combo keeps its own procedure and none of the hook's painting
    // applies.
    if (IsWindowsXP())
        return;
    const auto Inner =
        reinterpret_cast<win::HWND>(win::SendMessage(GetHandle(), vcl::CBEM_GETCOMBOCONTROL, 0, 0));
    // Hooking the same window twice would save the thunk as the default procedure and loop; this
    // check prevents that.
    if (!Inner || Inner == FComboBoxHandle)
        return;
    FComboBoxHandle = Inner;
    FDefComboBoxProc = reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtr(Inner, win::GWLP_WNDPROC));
    win::SetWindowLongPtr(Inner, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(FComboBoxInstance));
}

void TovCustomComboBoxEx::ComboBoxWndProc(vcl::TMessage& Msg) {
    const win::HWND Wnd = FComboBoxHandle;
    // Every unhandled case ends in Default, which passes the original message to the saved
    // procedure.
    auto Default = [&] {
        Msg.Result = win::CallWindowProc(FDefComboBoxProc, Wnd, Msg.Msg, Msg.WParam, Msg.LParam);
    };
    // Under a custom style every message goes straight to the saved procedure.
    if (IsCustomStyle()) {
        Default();
        return;
    }
    switch (Msg.Msg) {
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
    case vcl::CB_SETCURSEL:
        // Redraw is held off around the default handling so the inner combo's own painting never
        // flashes over the face; IsWindow checks the window survived before redraw is turned back
        // on.
        if (GetVisible() && GetStyle() == vcl::csExDropDownList) {
            win::SendMessage(Wnd, win::WM_SETREDRAW, 0, 0);
            Default();
            if (win::IsWindow(Wnd)) {
                win::SendMessage(Wnd, win::WM_SETREDRAW, 1, 0);
                win::RedrawWindow(Wnd, nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_INVALIDATE);
            }
            return;
        }
        break;
    case win::WM_PAINT:
        if (IsPushButtonFace()) {
            vcl::TCanvas Canvas;
            win::PAINTSTRUCT PS{};
            // WParam 0 is an ordinary paint that needs BeginPaint; otherwise the supplied DC is
            // painted into.
            const bool Own = Msg.WParam == 0;
            const win::HDC DC = Own ? win::BeginPaint(Wnd, &PS) : reinterpret_cast<win::HDC>(Msg.WParam);
            // The guard detaches the canvas before EndPaint.
            rtl::TScopeExit End([&] {
                Canvas.SetHandle(nullptr);
                if (Own)
                    win::EndPaint(Wnd, &PS);
            });
            Canvas.SetHandle(DC);
            DrawPushButtonFace(&Canvas);
            Msg.Result = 0;
            return;
        }
        break;
    case win::WM_ERASEBKGND:
        if (IsPushButtonFace()) {
            vcl::TCanvas Canvas;
            Canvas.SetHandle(reinterpret_cast<win::HDC>(Msg.WParam));
            rtl::TScopeExit Release([&Canvas] { Canvas.SetHandle(nullptr); });
            DrawPushButtonFace(&Canvas);
            Msg.Result = 1;
            return;
        }
        break;
    case win::WM_DRAWITEM:
        if (DrawsListItems()) {
            const auto* D = reinterpret_cast<const vcl::DRAWITEMSTRUCT*>(Msg.LParam);
            // Only the selected bit of the item state is passed on.
            DrawListBoxItem(D->hDC, TRect(D->rcItem), int(D->itemID), D->itemState & vcl::ODS_SELECTED);
            Msg.Result = 1;
            return;
        }
        break;
    case win::WM_MOUSELEAVE:
        // Hover ends here; the next mouse message arms tracking again.
        FMouseIn = false;
        if (IsPushButtonFace())
            win::InvalidateRect(Wnd, nullptr, win::FALSE);
        break;
    default:
        // The first mouse message since the pointer left sets FMouseIn and asks for one
        // WM_MOUSELEAVE.
        if (Msg.Msg >= win::WM_MOUSEMOVE && Msg.Msg <= win::WM_MOUSELAST && !FMouseIn) {
            FMouseIn = true;
            // Nothing else would tell the face that the pointer left: ask for WM_MOUSELEAVE.
            win::TRACKMOUSEEVENT Track;
            Track.dwFlags = win::TME_LEAVE;
            Track.hwndTrack = Wnd;
            win::TrackMouseEvent(&Track);
            if (IsPushButtonFace())
                win::InvalidateRect(Wnd, nullptr, win::FALSE);
        }
        break;
    }
    Default();
}

void TovCustomComboBoxEx::DrawPushButtonFace(vcl::TCanvas* ACanvas) {
    // Focus is tested against the inner combo's handle, not this window's.
    const bool Focused = FComboBoxHandle && win::GetFocus() == FComboBoxHandle;
    TovComboFaceParams P;
    // Priority: open list, focus without a focus rectangle, hover, then enabled state.
    if (GetDroppedDown())
        P.State = ovsPressed;
    else if (Focused && !FShowFocusRect)
        P.State = ovsFocused;
    else if (FMouseIn)
        P.State = ovsHot;
    else
        P.State = GetEnabled() ? ovsNormal : ovsDisabled;
    P.Focused = Focused;
    P.ShowFocusRect = FShowFocusRect;
    DrawComboPushButtonFace(this, ACanvas, P, [this](vcl::TCanvas* ACanvas, const TRect& R) {
        // Passes true so the face item mirrors for right-to-left.
        DrawComboExFaceItem(this, ACanvas, R, true);
    });
}

void TovCustomComboBoxEx::DrawListBoxItem(win::HDC DC, const TRect& ARect, int AIndex, bool ASelected) {
    TovComboExItemParams P;
    // FSelectionStyle chooses a colour fill or a styled selection; any other value leaves both off
    // and the row uses the plain style colours.
    P.ColorSelection = FSelectionStyle == ovstColor;
    P.SelectionColor = FSelectionColor;
    P.SelectionTextColor = FSelectionTextColor;
    P.StyledSelection = FSelectionStyle == ovstStyled;
    DrawComboExListItem(this, DC, ARect, AIndex, ASelected, P);
}

void TovCustomComboBoxEx::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::CM_SENCPAINT:
        // SE_RESULT only while the face applies, otherwise 0.
        Message.Result = IsPushButtonFace() ? win::SE_RESULT : 0;
        return;
    case win::CM_SEPAINT:
        // A zero WParam is consumed without painting.
        if (Message.WParam) {
            vcl::TCanvas Canvas;
            Canvas.SetHandle(reinterpret_cast<win::HDC>(Message.WParam));
            rtl::TScopeExit Release([&Canvas] { Canvas.SetHandle(nullptr); });
            DrawPushButtonFace(&Canvas);
        }
        return;
    case WM_PARENTBGCHANGED:
        // Repainted at once, and only when the face applies and a handle exists.
        if (IsPushButtonFace() && HandleAllocated())
            win::RedrawWindow(GetHandle(), nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_INVALIDATE);
        return;
    default:
        // Every other message goes to the base class unchanged.
        inherited::Dispatch(Message);
    }
}

} // namespace orvanta
