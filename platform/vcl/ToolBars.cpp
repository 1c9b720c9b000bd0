// platform/vcl/ToolBars.cpp
// TToolButton and TToolBar over the platform's tool bar window.
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ControlRecords.h"
#include "platform/vcl/ToolBarControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

#include <algorithm>

namespace vcl {

// --- TToolButton --------------------------------------------------------------------------------

RTL_DESCRIBE(TToolButton, B) {
    // Properties that need more than storing a value are published with their getter and setter:
    // each setter here ends in Changed or a bar call, so a value streamed in or set from the
    // inspector reaches the window at once.
    B.Published("DropdownMenu", &TToolButton::GetDropdownMenu, &TToolButton::SetDropdownMenu)
        .Published("Down", &TToolButton::GetDown, &TToolButton::SetDown)
        .Published("Grouped", &TToolButton::GetGrouped, &TToolButton::SetGrouped)
        .Published("ImageIndex", &TToolButton::GetImageIndex, &TToolButton::SetImageIndex)
        .Published("Style", &TToolButton::GetStyle, &TToolButton::SetStyle)
        .Published("Wrap", &TToolButton::GetWrap, &TToolButton::SetWrap)
        .Publish("Caption")
        .Publish("Enabled")
        .Publish("Hint")
        .Publish("Visible")
        .Publish("Width")
        .Publish("OnClick");
}

// 23 × 22 is the window's own default button size; SetStyle treats a width still at 23 as
// untouched when it turns a button into a separator.
TToolButton::TToolButton(rtl::TComponent* AOwner) : TGraphicControl(AOwner) {
    inherited::SetBounds(0, 0, 23, 22);
}

TToolBar* TToolButton::GetToolBar() const {
    return dynamic_cast<TToolBar*>(GetParent());
}

// The position in the bar's FButtons is also the command id that UpdateButtons gives the window's
// button, so every TB_* call made for this button passes it; -1 means the button is not on a tool
// bar.
int TToolButton::GetIndex() const {
    const TToolBar* Bar = GetToolBar();
    if (!Bar)
        return -1;
    const auto It = std::find(Bar->FButtons.begin(), Bar->FButtons.end(), this);
    return It == Bar->FButtons.end() ? -1 : int(It - Bar->FButtons.begin());
}

// Any change rebuilds every button of the bar, not just this one; off a bar nothing happens until
// SetParent inserts the button.
void TToolButton::Changed() {
    if (TToolBar* Bar = GetToolBar())
        Bar->UpdateButtons();
}

void TToolButton::SetStyle(TToolButtonStyle AValue) {
    if (FStyle == AValue)
        return;
    FStyle = AValue;
    // A separator is as wide as its width (UpdateButtons passes it as iBitmap), so an untouched 23
    // becomes 8; a width set by hand, such as 30, stays as it is.
    if ((AValue == tbsSeparator || AValue == tbsDivider) && GetWidth() == 23)
        inherited::SetBounds(GetLeft(), GetTop(), 8, GetHeight());
    Changed();
}

void TToolButton::SetImageIndex(int AValue) {
    if (FImageIndex == AValue)
        return;
    FImageIndex = AValue;
    Changed();
}

bool TToolButton::GetDown() const {
    const TToolBar* Bar = GetToolBar();
    const int Index = GetIndex();
    // While the window exists it holds the truth, since a click checks a button in the window
    // without touching FDown; the const_casts exist only because HandleAllocated and GetHandle are
    // not const.
    if (Bar && Index >= 0 && const_cast<TToolBar*>(Bar)->HandleAllocated())
        return win::SendMessage(const_cast<TToolBar*>(Bar)->GetHandle(), TB_ISBUTTONCHECKED, win::WPARAM(Index), 0) != 0;
    return FDown;
}

void TToolButton::SetDown(bool AValue) {
    // There is no equality check, so setting the same value still rebuilds the bar; FDown only
    // shows as checked for tbsCheck buttons.
    FDown = AValue;
    Changed();
}

void TToolButton::SetGrouped(bool AValue) {
    if (FGrouped == AValue)
        return;
    FGrouped = AValue;
    Changed();
}

void TToolButton::SetWrap(bool AValue) {
    if (FWrap == AValue)
        return;
    FWrap = AValue;
    Changed();
}

void TToolButton::SetDropdownMenu(TPopupMenu* AValue) {
    if (FDropdownMenu == AValue)
        return;
    // The free notification makes Notification clear the pointer if the menu is freed first; the
    // old menu's notification is dropped so it no longer reports to this button.
    if (FDropdownMenu)
        FDropdownMenu->RemoveFreeNotification(this);
    FDropdownMenu = AValue;
    if (AValue)
        AValue->FreeNotification(this);
}

void TToolButton::SetParent(TWinControl* AParent) {
    // The old bar is read before the parent changes and the new one after, because GetToolBar
    // derives the bar from the current parent; moving to the same bar neither removes nor
    // re-inserts the button.
    TToolBar* Old = GetToolBar();
    if (Old && AParent != Old)
        Old->RemoveButton(this);
    inherited::SetParent(AParent);
    if (TToolBar* Bar = GetToolBar(); Bar && Bar != Old)
        Bar->InsertButton(this);
}

void TToolButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The bar places its buttons; only a separator's width is the button's own.
    TToolBar* Bar = GetToolBar();
    // Compared before the inherited call, which makes the two widths equal.
    const bool Resized = AWidth != GetWidth();
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
    // UpdateButtons sets every button's bounds with FUpdating raised, so those calls never start
    // another rebuild; only a user resize of a separator does.
    if (Bar && !Bar->FUpdating && Resized && (FStyle == tbsSeparator || FStyle == tbsDivider))
        Bar->UpdateButtons();
}

void TToolButton::Click() {
    // Runs from the bar's CN_COMMAND after FDown has been synced with the window, so an OnClick
    // handler reads the new Down.
    inherited::Click();
}

void TToolButton::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation == rtl::opRemove && AComponent == FDropdownMenu)
        FDropdownMenu = nullptr;
}

void TToolButton::Dispatch(TMessage& Message) {
    // Visibility, enabled state and caption feed fsState and the text in UpdateButtons, so each of
    // these changes rebuilds the bar.
    inherited::Dispatch(Message);
    switch (Message.Msg) {
    case win::CM_VISIBLECHANGED:
    case win::CM_ENABLEDCHANGED:
    case win::CM_TEXTCHANGED:
        Changed();
        break;
    default:
        break;
    }
}

// --- TToolBar -----------------------------------------------------------------------------------

RTL_DESCRIBE(TToolBar, B) {
    B.Published("AllowTextButtons", &TToolBar::GetAllowTextButtons, &TToolBar::SetAllowTextButtons)
        .Publish("BorderWidth")
        .Published("ButtonHeight", &TToolBar::GetButtonHeight, &TToolBar::SetButtonHeight)
        .Published("ButtonWidth", &TToolBar::GetButtonWidth, &TToolBar::SetButtonWidth)
        .Published("DisabledImages", &TToolBar::GetDisabledImages, &TToolBar::SetDisabledImages)
        .Published("DrawingStyle", &TToolBar::GetDrawingStyle, &TToolBar::SetDrawingStyle)
        .Publish("EdgeBorders")
        .Publish("EdgeInner")
        .Publish("EdgeOuter")
        .Published("Flat", &TToolBar::GetFlat, &TToolBar::SetFlat)
        .Published("HotImages", &TToolBar::GetHotImages, &TToolBar::SetHotImages)
        .Published("Images", &TToolBar::GetImages, &TToolBar::SetImages)
        .Published("Indent", &TToolBar::GetIndent, &TToolBar::SetIndent)
        .Published("List", &TToolBar::GetList, &TToolBar::SetList)
        .Published("ShowCaptions", &TToolBar::GetShowCaptions, &TToolBar::SetShowCaptions)
        .Published("Wrapable", &TToolBar::GetWrapable, &TToolBar::SetWrapable)
        .Publish("Align")
        .Publish("Anchors")
        .Publish("Color")
        .Publish("Enabled")
        .Publish("Font")
        .Publish("ParentFont")
        .Publish("ShowHint")
        .Publish("Visible")
        .Published("OnCustomDraw", &TToolBar::OnCustomDraw, &TToolBar::OnCustomDraw)
        .Published("OnCustomDrawButton", &TToolBar::OnCustomDrawButton, &TToolBar::OnCustomDrawButton)
        .Published("OnAdvancedCustomDraw", &TToolBar::OnAdvancedCustomDraw, &TToolBar::OnAdvancedCustomDraw)
        .Published("OnAdvancedCustomDrawButton", &TToolBar::OnAdvancedCustomDrawButton,
                   &TToolBar::OnAdvancedCustomDrawButton);
}

TToolBar::TToolBar(rtl::TComponent* AOwner)
    : TToolWindow(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
    // The canvas has no device context of its own; CustomDrawNotice puts it on the DC that each
    // custom draw notice carries.
    FCanvas->SetControl(this);
    // csAcceptsControls lets buttons be placed on the bar; mouse capture is left to the window,
    // which tracks presses itself.
    FControlStyle.Include(csAcceptsControls);
    FControlStyle.Include(csOpaque);
    FControlStyle.Exclude(csSetCaption);
    FControlStyle.Exclude(csCaptureMouse);
    SetBounds(GetLeft(), GetTop(), 150, 29);
    SetAlign(alTop);
    SetParentColor(false);
    SetColor(clBtnFace);
}

TToolBar::~TToolBar() {
    // FButtons holds pointers the bar does not own; clearing it frees no button.
    FButtons.clear();
}

TToolButton* TToolBar::GetButton(int AIndex) const {
    if (AIndex < 0 || AIndex >= int(FButtons.size()))
        throw rtl::EListError(rtl::Format("List index out of bounds (%d)", AIndex));
    return FButtons[size_t(AIndex)];
}

void TToolBar::InsertButton(TToolButton* AButton) {
    // Buttons are appended, so their order on the bar is the order in which they were parented;
    // inserting a button twice adds nothing but still rebuilds.
    if (std::find(FButtons.begin(), FButtons.end(), AButton) == FButtons.end()) {
        FButtons.push_back(AButton);
        // A button freed while on the bar leaves it through Notification.
        AButton->FreeNotification(this);
    }
    UpdateButtons();
}

void TToolBar::RemoveButton(TToolButton* AButton) {
    // Erases every copy of the pointer, then stops hearing of the button's destruction.
    FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), AButton), FButtons.end());
    AButton->RemoveFreeNotification(this);
    UpdateButtons();
}

// Shared by the three image list setters: the slot is passed by reference so one body manages
// notifications for FImages, FHotImages and FDisabledImages.
void TToolBar::SetImageList(TCustomImageList*& ASlot, TCustomImageList* AValue) {
    if (ASlot == AValue)
        return;
    if (ASlot)
        ASlot->RemoveFreeNotification(this);
    ASlot = AValue;
    if (AValue)
        AValue->FreeNotification(this);
    SendImageLists();
}

void TToolBar::SetImages(TCustomImageList* AValue) {
    SetImageList(FImages, AValue);
}

void TToolBar::SetHotImages(TCustomImageList* AValue) {
    SetImageList(FHotImages, AValue);
}

void TToolBar::SetDisabledImages(TCustomImageList* AValue) {
    SetImageList(FDisabledImages, AValue);
}

void TToolBar::SendImageLists() {
    // Without a window there is nothing to send; CreateWnd sends all three lists once the window
    // exists.
    if (!HandleAllocated())
        return;
    const win::HWND Wnd = GetHandle();
    auto Handle = [](TCustomImageList* AList) {
        return reinterpret_cast<win::LPARAM>(AList ? AList->GetHandle() : nullptr);
    };
    // All three are sent each time; a missing list sends a null handle, which clears that list in
    // the window.
    win::SendMessage(Wnd, TB_SETIMAGELIST, 0, Handle(FImages));
    win::SendMessage(Wnd, TB_SETHOTIMAGELIST, 0, Handle(FHotImages));
    win::SendMessage(Wnd, TB_SETDISABLEDIMAGELIST, 0, Handle(FDisabledImages));
}

void TToolBar::SetFlat(bool AValue) {
    if (FFlat == AValue)
        return;
    FFlat = AValue;
    // Flat, Wrapable and List become window styles only in CreateParams, so a change needs a new
    // window; CreateWnd then rebuilds the buttons.
    RecreateWnd();
}

void TToolBar::SetShowCaptions(bool AValue) {
    if (FShowCaptions == AValue)
        return;
    FShowCaptions = AValue;
    // Captions reach the window only as the buttons' texts, so the whole button set is rebuilt.
    UpdateButtons();
}

void TToolBar::SetAllowTextButtons(bool AValue) {
    if (FAllowTextButtons == AValue)
        return;
    FAllowTextButtons = AValue;
    UpdateButtons();
}

void TToolBar::SetWrapable(bool AValue) {
    if (FWrapable == AValue)
        return;
    FWrapable = AValue;
    RecreateWnd();
}

void TToolBar::SetList(bool AValue) {
    if (FList == AValue)
        return;
    FList = AValue;
    RecreateWnd();
}

void TToolBar::SetDrawingStyle(TTBDrawingStyle AValue) {
    if (FDrawingStyle == AValue)
        return;
    FDrawingStyle = AValue;
    Invalidate();
}

void TToolBar::SetButtonWidth(int AValue) {
    // Zero and negative sizes are ignored; both sizes always go together, e.g. width 23 and height
    // 22 pack as MAKELONG(23, 22), each cut to 16 bits.
    if (FButtonWidth == AValue || AValue <= 0)
        return;
    FButtonWidth = AValue;
    if (HandleAllocated())
        win::SendMessage(GetHandle(), TB_SETBUTTONSIZE, 0, win::MAKELONG(win::WORD(FButtonWidth), win::WORD(FButtonHeight)));
    UpdateButtons();
}

void TToolBar::SetButtonHeight(int AValue) {
    if (FButtonHeight == AValue || AValue <= 0)
        return;
    FButtonHeight = AValue;
    if (HandleAllocated())
        win::SendMessage(GetHandle(), TB_SETBUTTONSIZE, 0, win::MAKELONG(win::WORD(FButtonWidth), win::WORD(FButtonHeight)));
    UpdateButtons();
}

void TToolBar::SetIndent(int AValue) {
    if (FIndent == AValue)
        return;
    FIndent = AValue;
    if (HandleAllocated())
        win::SendMessage(GetHandle(), TB_SETINDENT, win::WPARAM(AValue), 0);
    UpdateButtons();
}

void TToolBar::UpdateButtons() {
    // FUpdating stops the re-entry that each button's SetBounds could start, and a bar being
    // destroyed skips the rebuild.
    if (!HandleAllocated() || FUpdating || GetComponentState().Contains(rtl::csDestroying))
        return;
    FUpdating = true;
    const rtl::TScopeExit Done([this] { FUpdating = false; });
    const win::HWND Wnd = GetHandle();
    // Deletes index 0 until the window reports no buttons, so the window's list is rebuilt from
    // FButtons alone and ids always equal current indexes.
    while (win::SendMessage(Wnd, TB_BUTTONCOUNT, 0, 0) > 0)
        win::SendMessage(Wnd, TB_DELETEBUTTON, 0, 0);
    // The window reads the texts through iString pointers; Captions is sized once up front and
    // lives until the function ends, so each c_str stays valid through TB_ADDBUTTONS.
    std::vector<std::string> Captions(FButtons.size());
    std::vector<TBBUTTON> Records(FButtons.size());
    for (size_t I = 0; I < FButtons.size(); ++I) {
        const TToolButton* B = FButtons[I];
        TBBUTTON& R = Records[I];
        const bool Separator = B->FStyle == tbsSeparator || B->FStyle == tbsDivider;
        R.idCommand = int(I);
        // For a separator the window takes iBitmap as its width (8 when 0), not as an image index.
        R.iBitmap = Separator ? B->GetWidth() : B->FImageIndex;
        R.fsState = 0;
        if (B->GetEnabled())
            R.fsState |= TBSTATE_ENABLED;
        // FDown only checks tbsCheck buttons; a Down button of another style is shown unpressed.
        if (B->FDown && B->FStyle == tbsCheck)
            R.fsState |= TBSTATE_CHECKED;
        if (!B->GetVisible())
            R.fsState |= TBSTATE_HIDDEN;
        if (B->FWrap)
            R.fsState |= TBSTATE_WRAP;
        switch (B->FStyle) {
        case tbsCheck:
            R.fsStyle = B->FGrouped ? BTNS_CHECKGROUP : BTNS_CHECK;
            break;
        case tbsDropDown:
            R.fsStyle = BTNS_DROPDOWN;
            break;
        case tbsSeparator:
        case tbsDivider:
            R.fsStyle = BTNS_SEP;
            break;
        case tbsTextButton:
            R.fsStyle = BTNS_BUTTON | BTNS_SHOWTEXT;
            break;
        default:
            R.fsStyle = BTNS_BUTTON;
            break;
        }
        // Texts show on every button with ShowCaptions, otherwise only on tbsTextButton buttons
        // with AllowTextButtons; an empty caption sends no text.
        const bool ShowText = FShowCaptions || (FAllowTextButtons && B->FStyle == tbsTextButton);
        if (!Separator && ShowText && !B->GetCaption().empty()) {
            Captions[I] = B->GetCaption();
            R.iString = reinterpret_cast<win::LONG_PTR>(Captions[I].c_str());
        }
    }
    if (!Records.empty())
        win::SendMessage(Wnd, TB_ADDBUTTONS, win::WPARAM(Records.size()), reinterpret_cast<win::LPARAM>(Records.data()));
    // The graphic buttons are moved onto the rectangles the window laid out, so their bounds
    // follow the window's wrapping, list widths and drop-down arrows.
    for (size_t I = 0; I < FButtons.size(); ++I) {
        win::RECT R{};
        win::SendMessage(Wnd, TB_GETITEMRECT, win::WPARAM(I), reinterpret_cast<win::LPARAM>(&R));
        FButtons[I]->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    }
    Invalidate();
}

void TToolBar::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // Registering first makes GetClassInfo below find the class even before the unit's start-up
    // code has run.
    RegisterToolBarClass();
    // CCS_NOPARENTALIGN and CCS_NORESIZE leave size and position to the control's own Align and
    // bounds instead of the window's.
    AParams.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (FFlat)
        AParams.Style |= TBSTYLE_FLAT;
    if (FWrapable)
        AParams.Style |= TBSTYLE_WRAPABLE;
    if (FList)
        AParams.Style |= TBSTYLE_LIST;
    win::WNDCLASS Bar;
    win::GetClassInfo(nullptr, ToolBarClassName, &Bar);
    // The control keeps its own window class but runs the tool bar class's window procedure;
    // dropping the redraw styles avoids repainting the whole bar on every resize.
    AParams.WindowClass.lpfnWndProc = Bar.lpfnWndProc;
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TToolBar::CreateWnd() {
    inherited::CreateWnd();
    const win::HWND Wnd = GetHandle();
    // Buttons come last, after font, extended style, sizes, indent and image lists, so their first
    // layout already uses all of them; DRAWDDARROWS gives drop-down buttons their separate arrow
    // part.
    win::SendMessage(Wnd, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 0);
    win::SendMessage(Wnd, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    win::SendMessage(Wnd, TB_SETBUTTONSIZE, 0, win::MAKELONG(win::WORD(FButtonWidth), win::WORD(FButtonHeight)));
    win::SendMessage(Wnd, TB_SETINDENT, win::WPARAM(FIndent), 0);
    SendImageLists();
    UpdateButtons();
}

void TToolBar::WndProc(TMessage& Message) {
    // The window works its buttons itself: mouse input must not be routed to the button controls
    // that sit on them.
    if (detail::IsMouseMessage(Message.Msg)) {
        TControl::WndProc(Message);
        return;
    }
    inherited::WndProc(Message);
}

TCanvas* TToolBar::GetCanvas() const {
    return FCanvas.get();
}

// The pre-paint stage is served by either the simple or the advanced handler; post-paint stages
// only by the advanced one.
bool TToolBar::IsCustomDrawn(TCustomDrawTarget ATarget, TCustomDrawStage AStage) const {
    if (ATarget == dtControl)
        return AStage == cdPrePaint ? (OnCustomDraw.Assigned() || OnAdvancedCustomDraw.Assigned())
                                    : OnAdvancedCustomDraw.Assigned();
    return AStage == cdPrePaint ? (OnCustomDrawButton.Assigned() || OnAdvancedCustomDrawButton.Assigned())
                                : OnAdvancedCustomDrawButton.Assigned();
}

bool TToolBar::CustomDraw(const TRect& ARect, TCustomDrawStage AStage) {
    return AskCustomDraw(this, OnCustomDraw, OnAdvancedCustomDraw, ARect, AStage);
}

bool TToolBar::CustomDrawButton(TToolButton* AButton, TCustomDrawState AState, TCustomDrawStage AStage,
                                TTBCustomDrawFlags& AFlags) {
    bool DefaultDraw = true;
    // The simple handler only hears pre-paint and runs first; the advanced handler then sees its
    // DefaultDraw and may change it again.
    if (AStage == cdPrePaint && OnCustomDrawButton)
        OnCustomDrawButton(this, AButton, AState, DefaultDraw);
    if (OnAdvancedCustomDrawButton)
        OnAdvancedCustomDrawButton(this, AButton, AState, AStage, AFlags, DefaultDraw);
    return DefaultDraw;
}

namespace {

// The window's TBCDRF_* bits for each flag, in the flags' order.
constexpr win::LRESULT CustomDrawFlagBits[] = {TBCDRF_NOEDGES, TBCDRF_HILITEHOTTRACK, TBCDRF_NOOFFSET,
                                               TBCDRF_NOMARK, TBCDRF_NOETCHEDEFFECT};

} // namespace

win::LRESULT TToolBar::CustomDrawNotice(NMTBCUSTOMDRAW& ADraw) {
    const NMCUSTOMDRAW& Cd = ADraw.nmcd;
    // Every stage other than post-paint, erase stages included, is treated as pre-paint.
    const TCustomDrawStage Stage = (Cd.dwDrawStage & 0xFFFF) == CDDS_POSTPAINT ? cdPostPaint : cdPrePaint;
    const TRect R(Cd.rc.left, Cd.rc.top, Cd.rc.right, Cd.rc.bottom);
    const TCustomDrawTarget Target = (Cd.dwDrawStage & CDDS_ITEM) ? dtItem : dtControl;
    // Every paint asks: a bar without handlers answers before touching its canvas.
    if (!IsCustomDrawn(dtItem, cdPrePaint) && (Target == dtItem || !IsCustomDrawn(dtControl, cdPrePaint)))
        return CDRF_DODEFAULT;
    const detail::TCanvasOnDC On(FCanvas.get(), Cd.hdc);
    FCanvas->GetFont()->Assign(GetFont());
    FCanvas->GetBrush()->SetColor(GetColor());
    if (Target == dtControl) {
        if (Stage == cdPostPaint) {
            if (IsCustomDrawn(dtControl, cdPostPaint))
                CustomDraw(R, cdPostPaint);
            return CDRF_DODEFAULT;
        }
        // A control handler that declines default drawing skips the window's painting entirely, so
        // no item stages are asked either.
        if (IsCustomDrawn(dtControl, cdPrePaint) && !CustomDraw(R, cdPrePaint))
            return CDRF_SKIPDEFAULT;
        win::LRESULT Result = CDRF_DODEFAULT;
        if (IsCustomDrawn(dtItem, cdPrePaint))
            Result |= CDRF_NOTIFYITEMDRAW;
        if (IsCustomDrawn(dtControl, cdPostPaint))
            Result |= CDRF_NOTIFYPOSTPAINT;
        return Result;
    }
    // Ids equal indexes on this bar.
    const int Index = int(Cd.dwItemSpec);
    // An id outside FButtons or a stage with no handler falls back to default drawing.
    if (Index < 0 || Index >= int(FButtons.size()) || !IsCustomDrawn(dtItem, Stage))
        return CDRF_DODEFAULT;
    TToolButton* Button = FButtons[size_t(Index)];
    // The canvas font takes the window's text colour and is read back, so the comparison below is
    // in the canvas's own terms; clrText is rewritten only if a handler changed the colour.
    FCanvas->GetFont()->SetColor(TColor(ADraw.clrText));
    const TColor TextBefore = FCanvas->GetFont()->GetColor();
    TTBCustomDrawFlags Flags;
    const bool DefaultDraw =
        CustomDrawButton(Button, TCustomDrawState::FromMask(Cd.uItemState), Stage, Flags);
    // In post-paint the flags and colour a handler sets have no effect.
    if (Stage == cdPostPaint)
        return CDRF_DODEFAULT;
    if (FCanvas->GetFont()->GetColor() != TextBefore)
        ADraw.clrText = win::COLORREF(ColorToRGB(FCanvas->GetFont()->GetColor()));
    // The advanced handler hears the post-paint stage whether the button was drawn by default or not.
    win::LRESULT Result = IsCustomDrawn(dtItem, cdPostPaint) ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
    if (!DefaultDraw)
        Result |= CDRF_SKIPDEFAULT;
    // The table is indexed by the flag's value, so the enum's values from tbNoEdges through
    // tbNoEtchedEffect must be 0 onward in the table's order.
    for (int F = tbNoEdges; F <= tbNoEtchedEffect; ++F)
        if (Flags.Contains(TTBCustomDrawFlag(F)))
            Result |= CustomDrawFlagBits[F];
    return Result;
}

bool TToolBar::CheckMenuDropdown(TToolButton* AButton) {
    TPopupMenu* Menu = AButton ? AButton->GetDropdownMenu() : nullptr;
    if (!Menu)
        return false;
    // The menu opens at the button's bottom-left corner, turned into screen coordinates.
    const TPoint P = ClientToScreen(TPoint(AButton->GetLeft(), AButton->GetTop() + AButton->GetHeight()));
    // The menu runs modally; a chosen item may free this bar, so nothing of it is touched after.
    Menu->Popup(P.X, P.Y);
    return true;
}

void TToolBar::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
        // Painting and erasing go straight to the window, which draws the buttons and sends the
        // custom draw notices handled below.
        DefaultHandler(Message);
        return;
    case win::WM_SIZE:
        inherited::Dispatch(Message);
        // With TBSTYLE_WRAPABLE the rows depend on the client's width, so each resize re-reads
        // every button's rectangle.
        UpdateButtons();
        return;
    case win::CN_COMMAND: {
        // The command id is the button's index, as set in UpdateButtons.
        const int Index = win::LOWORD(Message.WParam);
        if (Index >= 0 && Index < int(FButtons.size())) {
            TToolButton* Button = FButtons[size_t(Index)];
            // FDown is synced from the window before Click so it matches what the window shows.
            if (Button->FStyle == tbsCheck && HandleAllocated())
                Button->FDown = win::SendMessage(GetHandle(), TB_ISBUTTONCHECKED, win::WPARAM(Index), 0) != 0;
            Button->Click();
        }
        Message.Result = 0;
        return;
    }
    case win::CN_NOTIFY: {
        const auto* Header = reinterpret_cast<const win::NMHDR*>(Message.LParam);
        if (Header->code == NM_CUSTOMDRAW) {
            Message.Result = CustomDrawNotice(*reinterpret_cast<NMTBCUSTOMDRAW*>(Message.LParam));
            return;
        }
        if (Header->code != TBN_DROPDOWN) {
            inherited::Dispatch(Message);
            return;
        }
        const int Index = reinterpret_cast<const NMTOOLBAR*>(Message.LParam)->iItem;
        // The window gets TBDDRET_DEFAULT whether or not a menu was shown.
        Message.Result = TBDDRET_DEFAULT;
        if (Index >= 0 && Index < int(FButtons.size()))
            CheckMenuDropdown(FButtons[size_t(Index)]);
        return;
    }
    case win::CM_FONTCHANGED:
        inherited::Dispatch(Message);
        if (HandleAllocated())
            win::SendMessage(GetHandle(), win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 1);
        return;
    default:
        inherited::Dispatch(Message);
    }
}

void TToolBar::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    bool Lists = false;
    // One image list may fill several slots; each such slot is cleared and all lists are sent
    // once.
    for (TCustomImageList** Slot : {&FImages, &FHotImages, &FDisabledImages})
        if (*Slot == AComponent) {
            *Slot = nullptr;
            Lists = true;
        }
    if (Lists)
        SendImageLists();
    const auto It = std::find(FButtons.begin(), FButtons.end(), AComponent);
    // A freed button is only erased; RemoveButton is not used, since it calls back into the button
    // being destroyed.
    if (It != FButtons.end()) {
        FButtons.erase(It);
        UpdateButtons();
    }
}

namespace {

void InitializeUnit() {
    // Both classes are registered on the unit's start and unregistered in FinalizeUnit.
    rtl::RegisterClasses({TToolBar::StaticClassInfo(), TToolButton::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TToolBar::StaticClassInfo(), TToolButton::StaticClassInfo()});
}

// Ties InitializeUnit and FinalizeUnit to the unit named ToolBars, which lists ToolBarControl
// beside it.
const rtl::TUnitRegistration Registration("ToolBars", {"ToolBarControl"}, InitializeUnit, FinalizeUnit);

} // namespace

RTL_KEEP_UNIT;

} // namespace vcl
