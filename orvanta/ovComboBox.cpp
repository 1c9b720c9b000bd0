// orvanta/ovComboBox.cpp: the styled combo box: owner-drawn list items, the push-button face, painting into a
// foreign DC
#include "orvanta/ovControls.h"
#include "orvanta/ovOSProbes.h"
#include "orvanta/ovStyledColors.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"

namespace orvanta {

namespace {

// Implements a styled combo box whose list rows are always owner-drawn at variable height and
// whose closed face can be painted as a push button. Dispatch sees messages first: while
// IsPushButtonFace holds, WM_PAINT and WM_ERASEBKGND go to PaintFace, which draws through
// DrawPushButtonFace into either the DC the message carries or a BeginPaint DC. CN_DRAWITEM rows
// go to DrawListItem, which defers to OnDrawItem or DrawItemContent. FItemHeight is the shared row
// height: setters, font changes and scaling update it, and CN_MEASUREITEM reports it.
// FTempItemIndex carries the list's current choice to the face while the list is open, and WndProc
// holds redraw off around focus and selection changes so only the pack's face shows.
bool CustomStyle() {
    return vcl::TStyleManager::IsCustomStyleActive();
}

// True for the two styles with an edit field; neither the push-button face nor a non-default
// StyleKind applies to them.
bool EditStyle(vcl::TComboBoxStyle AStyle) {
    return AStyle == vcl::csDropDown || AStyle == vcl::csSimple;
}

// Assigns and repaints only when the value really changes, so setting the same value again costs
// nothing; V must compare with and assign to T.
template <class T, class V> void SetAndInvalidate(vcl::TWinControl* AControl, T& AField, const V& AValue) {
    if (AField == AValue)
        return;
    AField = AValue;
    AControl->Invalidate();
}

} // namespace

RTL_DESCRIBE(TovCustomComboBox, B) {
    using C = TovCustomComboBox;
    // FluentUIOpaque is published through its getter and setter.
    B.Published("FluentUIOpaque", &C::GetFluentUIOpaque, &C::SetFluentUIOpaque);
}

RTL_DESCRIBE(TovComboBox, B) {
    using C = TovComboBox;
    B.Published("Style", &C::GetStyle, &C::SetStyle)
        .Published("Sorted", &C::GetSorted, &C::SetSorted)
        .Published("ItemIndex", &C::GetItemIndex, &C::SetItemIndex)
        .Published("Items", &C::GetItems, &C::SetItems)
        .Published("WordBreak", &C::GetWordBreak, &C::SetWordBreak)
        .Published("TitleDivider", &C::GetTitleDivider, &C::SetTitleDivider)
        .Published("SelectionStyle", &C::GetSelectionStyle, &C::SetSelectionStyle)
        .Published("SelectionColor", &C::GetSelectionColor, &C::SetSelectionColor, vcl::TColorTypeInfo())
        .Published("SelectionTextColor", &C::GetSelectionTextColor, &C::SetSelectionTextColor,
                   vcl::TColorTypeInfo())
        .Published("Images", &C::GetImages, &C::SetImages)
        .Published("ImageIndex", &C::GetImageIndex, &C::SetImageIndex)
        .Published("ItemHeight", &C::GetItemHeight, &C::SetItemHeight)
        .Published("StyleKind", &C::GetStyleKind, &C::SetStyleKind)
        .Published("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect)
        .Published("OnDrawItem", &C::OnDrawItem, &C::OnDrawItem)
        .Published("OnGetDrawItemParams", &C::OnGetDrawItemParams, &C::OnGetDrawItemParams)
        .Published("DropDownCount", &C::GetDropDownCount, &C::SetDropDownCount);
    // These inherited properties and events are published by name alone, with no accessors given
    // here.
    for (const char* Name : {"Text", "OnChange", "OnCloseUp", "OnDropDown", "OnMeasureItem", "OnSelect"})
        B.Publish(Name);
}

TovCustomComboBox::TovCustomComboBox(rtl::TComponent* AOwner) : vcl::TCustomComboBox(AOwner) {
    // Pushes the field's starting height into the base control so the two begin equal.
    inherited::SetItemHeight(FItemHeight);
}

TovCustomComboBox::~TovCustomComboBox() = default;

void TovCustomComboBox::SetImages(vcl::TCustomImageList* AValue) {
    // Repaints only when ReplaceReference returns true.
    if (ReplaceReference(FImages, AValue))
        Invalidate();
}

void TovCustomComboBox::SetImageIndex(int AValue) {
    SetAndInvalidate(this, FImageIndex, AValue);
}
void TovCustomComboBox::SetWordBreak(bool AValue) {
    SetAndInvalidate(this, FWordBreak, AValue);
}
void TovCustomComboBox::SetTitleDivider(const std::string& AValue) {
    SetAndInvalidate(this, FTitleDivider, AValue);
}
void TovCustomComboBox::SetSelectionStyle(TovSelectionStyle AValue) {
    SetAndInvalidate(this, FSelectionStyle, AValue);
}
void TovCustomComboBox::SetSelectionColor(TColor AValue) {
    SetAndInvalidate(this, FSelectionColor, AValue);
}
void TovCustomComboBox::SetSelectionTextColor(TColor AValue) {
    SetAndInvalidate(this, FSelectionTextColor, AValue);
}

void TovCustomComboBox::SetItemHeight(int AValue) {
    // Zero, negative and unchanged heights are ignored, so a measured value can be passed in
    // unchecked.
    if (AValue <= 0 || AValue == FItemHeight)
        return;
    FItemHeight = AValue;
    // The platform recreates owner-drawn windows itself; the pack's are owner-drawn whatever the
    // style says, so the others are recreated here.
    const bool PlatformRecreates =
        GetStyle() == vcl::csOwnerDrawFixed || GetStyle() == vcl::csOwnerDrawVariable;
    inherited::SetItemHeight(AValue);
    // Without a handle nothing is recreated; CN_MEASUREITEM reports FItemHeight once a window
    // exists.
    if (!PlatformRecreates && HandleAllocated())
        RecreateWnd();
}

void TovCustomComboBox::SetStyle(vcl::TComboBoxStyle AValue) {
    inherited::SetStyle(AValue);
    // The edit drop-down sizes its rows to the font, e.g. a font whose "Wq" measures 13 pixels
    // gives 15; both edit styles then fall back to the default kind.
    if (AValue == vcl::csDropDown) {
        SetItemHeight(FontItemHeight());
        SetStyleKind(ovscbDefault);
    } else if (AValue == vcl::csSimple)
        SetStyleKind(ovscbDefault);
}

void TovCustomComboBox::SetStyleKind(TovComboStyleKind AValue) {
    // Edit styles always store ovscbDefault whatever AValue is, so a kind is kept only for
    // list-only styles.
    SetAndInvalidate(this, FStyleKind, EditStyle(GetStyle()) ? ovscbDefault : AValue);
}

void TovCustomComboBox::SetFluentUIOpaque(bool AValue) {
    if (FFluentUIOpaque == AValue)
        return;
    FFluentUIOpaque = AValue;
    // Only a real change is reported to FluentUIChanged.
    FluentUIChanged(this);
}

bool TovCustomComboBox::IsFluentUIOpaque() const {
    // The stored flag alone does not decide; FluentUIInEffect says whether it applies to this
    // control.
    return FluentUIInEffect(this, FFluentUIOpaque);
}

int TovCustomComboBox::FontItemHeight() {
    // A scratch bitmap's canvas measures the font, so no window handle is needed; "Wq" spans
    // ascent and descent and 2 pixels of margin are added.
    vcl::TBitmap Measure;
    Measure.GetCanvas()->GetFont()->Assign(GetFont());
    return Measure.GetCanvas()->TextHeight("Wq") + 2;
}

bool TovCustomComboBox::IsPushButtonFace() {
    const vcl::TComboBoxStyle Style = GetStyle();
    // An explicit push-button kind wins for list-only styles; otherwise only a drop-down list gets
    // the face, and only with the system style enabled on an OS other than Windows XP.
    if (FStyleKind == ovscbPushButton && !EditStyle(Style))
        return true;
    return Style == vcl::csDropDownList && !IsWindowsXP() && vcl::TStyleManager::SystemStyle()->Enabled();
}

void TovCustomComboBox::PaintToDC(win::HDC DC, int X, int Y) {
    // csPaintCopy stays set just for this paint; the guard clears it and restores the DC even if
    // painting throws.
    SetControlState(GetControlState() + vcl::TControlState{vcl::csPaintCopy});
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([this, DC, Saved] {
        gdi::RestoreDC(DC, Saved);
        SetControlState(GetControlState() - vcl::TControlState{vcl::csPaintCopy});
    });
    // Moves the origin so the control's (0,0) lands at (X,Y) and clips to its size, so nothing
    // spills onto the rest of the target DC.
    gdi::OffsetViewportOrgEx(DC, X, Y, nullptr);
    gdi::IntersectClipRect(DC, 0, 0, GetWidth(), GetHeight());
    // The DC rides in WParam, and PaintFace paints into it instead of calling BeginPaint.
    Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(DC), 0);
}

void TovCustomComboBox::DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex,
                                        vcl::TOwnerDrawState AState, bool) {
    // Out-of-range indexes, including -1 for no item, draw nothing.
    if (AIndex < 0 || AIndex >= GetItems()->Count())
        return;
    // Gathers the text, image, layout and bidi settings that DrawListItemContent needs to draw one
    // row.
    TovItemContentParams P;
    P.Painter = TovItemPainter::ComboBox;
    P.Text = GetItems()->Strings(AIndex);
    P.Images = FImages;
    P.ImageIndex = FImageIndex;
    P.OnGetDrawItemParams = OnGetDrawItemParams;
    P.TitleDivider = FTitleDivider;
    P.WordBreak = FWordBreak;
    P.Enabled = GetEnabled();
    P.RightToLeft = GetBiDiMode() == vcl::bdRightToLeft;
    DrawListItemContent(ACanvas, ARect, AIndex, AState, P);
}

TovsCtrlState TovCustomComboBox::FaceState() {
    // Checked in priority order: open list, focus without a focus rectangle under a custom style,
    // pointer over the client area, then enabled or disabled.
    if (GetDroppedDown())
        return ovsPressed;
    if (HandleAllocated() && win::GetFocus() == GetHandle() && !FShowFocusRect && CustomStyle())
        return ovsFocused;
    // The hover test is skipped at design time, so the designer never shows the hot face.
    if (HandleAllocated() && !GetComponentState().Contains(rtl::csDesigning)) {
        win::POINT P{};
        win::GetCursorPos(&P);
        // The cursor comes in screen coordinates and is converted before the test against the
        // client rectangle.
        win::ScreenToClient(GetHandle(), &P);
        if (GetClientRect().Contains(TPoint(P.x, P.y)))
            return ovsHot;
    }
    return GetEnabled() ? ovsNormal : ovsDisabled;
}

void TovCustomComboBox::DrawPushButtonFace(vcl::TCanvas* ACanvas) {
    TovComboFaceParams P;
    P.State = FaceState();
    P.Focused = HandleAllocated() && win::GetFocus() == GetHandle();
    // Without a custom style the focus rectangle is always shown, since FaceState then never
    // returns ovsFocused.
    P.ShowFocusRect = FShowFocusRect || !CustomStyle();
    P.W11Button = true;
    P.FocusInset = 1;
    // While the list is open the face shows FTempItemIndex, the choice taken on CBN_DROPDOWN and
    // CBN_SELCHANGE, rather than the committed ItemIndex.
    const int Item = GetDroppedDown() ? FTempItemIndex : GetItemIndex();
    DrawComboPushButtonFace(this, ACanvas, P, [this, Item](vcl::TCanvas* Canvas, const TRect& R) {
        // An index of -1 or past the end leaves the face's item area empty.
        if (Item < 0 || Item >= GetItems()->Count())
            return;
        if (OnDrawItem)
            OnDrawItem(Item, {}, Canvas, R);
        else
            DrawItemContent(Canvas, R, Item, {}, true);
    });
}

void TovCustomComboBox::DrawListItem(const vcl::DRAWITEMSTRUCT& ADraw) {
    // The selection settings go to PaintComboListItem, which calls back once per row; OnDrawItem,
    // when set, replaces the built-in content drawing.
    PaintComboListItem(this, ADraw, {FSelectionStyle, FSelectionColor, FSelectionTextColor},
                       [this](vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState) {
                           if (OnDrawItem)
                               OnDrawItem(AIndex, AState, ACanvas, ARect);
                           else
                               DrawItemContent(ACanvas, ARect, AIndex, AState, false);
                       });
}

void TovCustomComboBox::PaintFace(vcl::TMessage& Message) {
    // A DC in WParam, as PaintToDC sends, is painted into directly; only without one is a
    // BeginPaint/EndPaint pair used.
    const auto DC = reinterpret_cast<win::HDC>(Message.WParam);
    if (DC) {
        vcl::TCanvas Canvas;
        Canvas.SetHandle(DC);
        // The canvas only borrows the DC, so its handle is detached before the canvas is
        // destroyed.
        rtl::TScopeExit Release([&Canvas] { Canvas.SetHandle(nullptr); });
        DrawPushButtonFace(&Canvas);
        return;
    }
    win::PAINTSTRUCT PS;
    const win::HDC PaintDC = win::BeginPaint(GetHandle(), &PS);
    // Guards run in reverse order, so the canvas lets go of the DC before EndPaint runs.
    rtl::TScopeExit End([this, &PS] { win::EndPaint(GetHandle(), &PS); });
    vcl::TCanvas Canvas;
    Canvas.SetHandle(PaintDC);
    rtl::TScopeExit Release([&Canvas] { Canvas.SetHandle(nullptr); });
    DrawPushButtonFace(&Canvas);
}

void TovCustomComboBox::RedrawNow() {
    // RDW_UPDATENOW paints at once instead of waiting for the next WM_PAINT.
    if (HandleAllocated())
        win::RedrawWindow(GetHandle(), nullptr, nullptr, win::RDW_UPDATENOW | win::RDW_INVALIDATE);
}

void TovCustomComboBox::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    // Drops the reference when the image list is removed, so painting never reaches a destroyed
    // list.
    if (AOperation == rtl::opRemove && AComponent == FImages)
        FImages = nullptr;
}

void TovCustomComboBox::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // Every window is owner-drawn variable whatever Style says, so CN_DRAWITEM and CN_MEASUREITEM
    // always arrive here.
    AParams.Style |= vcl::CBS_OWNERDRAWVARIABLE;
    // Layered only while IsFluentUIOpaque holds; CreateWnd uses the same test to start the Fluent
    // window.
    if (IsFluentUIOpaque())
        AParams.ExStyle |= win::WS_EX_LAYERED;
}

void TovCustomComboBox::CreateWnd() {
    inherited::CreateWnd();
    if (IsFluentUIOpaque())
        StartFluentUIWindow(this);
}

void TovCustomComboBox::WndProc(vcl::TMessage& Message) {
    // Only focus changes and CB_SETCURSEL on a visible push-button face are wrapped.
    const bool Quiet = (Message.Msg == win::WM_SETFOCUS || Message.Msg == win::WM_KILLFOCUS ||
                        Message.Msg == vcl::CB_SETCURSEL) &&
                       HandleAllocated() && GetVisible() && IsPushButtonFace();
    if (Quiet) {
        // The window's own painting of the change must never show between the two faces.
        const win::HWND Wnd = GetHandle();
        win::SendMessage(Wnd, win::WM_SETREDRAW, 0, 0);
        // The base handler may destroy this control, so the alive token is checked before the
        // control is touched again.
        const rtl::TLifeWatch Alive = GetAliveToken();
        inherited::WndProc(Message);
        if (Alive.expired())
            return;
        win::SendMessage(Wnd, win::WM_SETREDRAW, 1, 0);
        RedrawNow();
        return;
    }
    // The timer test is taken before the base handler runs; each WM_TIMER then also goes to the
    // Fluent timer handler.
    const bool FluentTimer = Message.Msg == win::WM_TIMER;
    inherited::WndProc(Message);
    if (FluentTimer)
        HandleFluentUITimer(this, FFluentUIOpaque, Message);
}

void TovCustomComboBox::Dispatch(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_PAINT:
        // Without the face the base class paints as usual.
        if (!IsPushButtonFace())
            break;
        PaintFace(Message);
        Message.Result = 0;
        return;
    case win::WM_ERASEBKGND:
        if (!IsPushButtonFace())
            break;
        PaintFace(Message);
        // Returning 1 reports the background as erased, so it is not erased again over the face.
        Message.Result = 1;
        return;
    case WM_PARENTBGCHANGED:
        if (IsPushButtonFace())
            RedrawNow();
        // Never passed to the base class, face or not.
        return;
    case win::CN_DRAWITEM:
        // A null LParam is tolerated and still answered as handled.
        if (const auto* Draw = reinterpret_cast<const vcl::DRAWITEMSTRUCT*>(Message.LParam))
            DrawListItem(*Draw);
        Message.Result = 1;
        return;
    case win::CN_MEASUREITEM: {
        auto* Measure = reinterpret_cast<vcl::MEASUREITEMSTRUCT*>(Message.LParam);
        if (!Measure)
            return;
        // Starts from FItemHeight so MeasureItem may change it; the result is kept at least 1,
        // e.g. 0 or -3 becomes 1.
        int Height = FItemHeight;
        MeasureItem(int(Measure->itemID), Height);
        Measure->itemHeight = win::UINT(std::max(Height, 1));
        Message.Result = 1;
        return;
    }
    case win::CN_COMMAND: {
        const win::WORD Code = win::HIWORD(Message.WParam);
        if (Code == vcl::CBN_DROPDOWN || Code == vcl::CBN_SELCHANGE) {
            // The face shows the list's choice before anyone else hears of it.
            FTempItemIndex = GetItemIndex();
            RedrawNow();
        }
        // Goes on to the base class so the usual notifications still fire.
        break;
    }
    case win::CM_FONTCHANGED:
        inherited::Dispatch(Message);
        // Only the edit drop-down follows the font; other styles keep the height they were given.
        if (GetStyle() == vcl::csDropDown)
            SetItemHeight(FontItemHeight());
        return;
    case win::CM_ENABLEDCHANGED:
        inherited::Dispatch(Message);
        Invalidate();
        return;
    case win::CM_SENCPAINT:
        // Answered with SE_RESULT and not passed on.
        Message.Result = win::SE_RESULT;
        return;
    case win::CM_SEPAINT: {
        const win::HWND Edit = GetEditHandle();
        const auto DC = reinterpret_cast<win::HDC>(Message.WParam);
        // Without an edit window or a DC the base class handles the message.
        if (!Edit || !DC)
            break;
        const int Saved = gdi::SaveDC(DC);
        // The edit paints into the given DC shifted 3 pixels right and down, and the DC state is
        // restored afterwards.
        gdi::OffsetViewportOrgEx(DC, 3, 3, nullptr);
        win::SendMessage(Edit, win::WM_PAINT, reinterpret_cast<win::WPARAM>(DC), 0);
        gdi::RestoreDC(DC, Saved);
        return;
    }
    default:
        break;
    }
    inherited::Dispatch(Message);
}

void TovCustomComboBox::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    // The new height comes from the value before scaling, e.g. 16 at 144/96 becomes 24.
    const int Height = rtl::MulDiv(FItemHeight, AM, AD);
    const int ControlHeight = GetHeight();
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // List-only styles always take the scaled height; edit styles take it only while loading and
    // only if base scaling left the control height unchanged.
    if (!EditStyle(GetStyle()) ||
        (GetHeight() == ControlHeight && GetComponentState().Contains(rtl::csLoading)))
        SetItemHeight(Height);
}

} // namespace orvanta
