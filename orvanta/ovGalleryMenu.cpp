// orvanta/ovGalleryMenu.cpp
// The gallery menu: its items, its selection and events, and the popup grid that shows them.
#include "orvanta/ovControls.h"

#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovHint.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ImageLists.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

using namespace vcl;

namespace {

void InitializeUnit() {
    // Both classes are registered so that streamed forms can create them by name.
    rtl::RegisterClasses({TovGalleryMenu::StaticClassInfo(), TovGalleryMenuItem::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TovGalleryMenu::StaticClassInfo(), TovGalleryMenuItem::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("ovGalleryMenu", {"Forms", "ovDrawUtils"}, InitializeUnit,
                                          FinalizeUnit);

// Messages that end the popup: the user went elsewhere.
bool ClosesPopup(win::UINT AMsg) {
    // AppMessage checks every application message against this list while the popup is open. Left
    // presses are absent because MouseDown receives them through the capture.
    switch (AMsg) {
    case win::WM_MOVE:
    case win::WM_SIZE:
    case win::WM_ACTIVATE:
    case win::WM_KILLFOCUS:
    case win::WM_CANCELMODE:
    case win::WM_CHILDACTIVATE:
    case win::WM_NCLBUTTONDOWN:
    case win::WM_NCRBUTTONDOWN:
    case win::WM_NCMBUTTONDOWN:
    case win::WM_SYSKEYDOWN:
    case win::WM_SYSCHAR:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
    case win::WM_PARENTNOTIFY:
        return true;
    default:
        return false;
    }
}

TFont* ScaledFont(TCanvas* ACanvas, TFont* AFont, double AScale) {
    TFont* F = ACanvas->GetFont();
    F->Assign(AFont);
    F->SetHeight(int(rtl::Round(AFont->GetHeight() * AScale)));
    return F;
}

} // namespace

RTL_KEEP_UNIT;

// ---------------------------------------------------------------------------------------------
// Items

RTL_DESCRIBE(TovGalleryMenuItem, B) {
    using I = TovGalleryMenuItem;
    B.Published("ImageIndex", &I::GetImageIndex, &I::SetImageIndex)
        .Published("Caption", &I::GetCaption, &I::SetCaption)
        .Published("Hint", &I::GetHint, &I::SetHint)
        .Published("Button", &I::GetButton, &I::SetButton)
        .Published("Header", &I::GetHeader, &I::SetHeader)
        .Published("Enabled", &I::GetEnabled, &I::SetEnabled)
        .Published("OnClick", &I::OnClick, &I::OnClick);
}

TovGalleryMenuItem::TovGalleryMenuItem(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}

void TovGalleryMenuItem::Assign(rtl::TPersistent* ASource) {
    // Copies the image index, caption, button and header flags and hint from another item; any
    // other source goes to the base Assign.
    if (ASource && ASource->Is<TovGalleryMenuItem>()) {
        const auto* Source = static_cast<const TovGalleryMenuItem*>(ASource);
        FImageIndex = Source->FImageIndex;
        FCaption = Source->FCaption;
        FButton = Source->FButton;
        FHeader = Source->FHeader;
        FHint = Source->FHint;
        return;
    }
    inherited::Assign(ASource);
}

RTL_DESCRIBE(TovGalleryMenuItems, B) {}

TovGalleryMenuItems::TovGalleryMenuItems(TovGalleryMenu* AGalleryMenu)
    : rtl::TCollection(TovGalleryMenuItem::StaticClassInfo()), GalleryMenu(AGalleryMenu) {}

TovGalleryMenuItem* TovGalleryMenuItems::GetItem(int AIndex) const {
    // The collection was created for TovGalleryMenuItem, so its items are cast to that class.
    return static_cast<TovGalleryMenuItem*>(inherited::GetItem(AIndex));
}

void TovGalleryMenuItems::SetItem(int AIndex, TovGalleryMenuItem* AValue) {
    // The item at AIndex stays in place and takes AValue's contents.
    GetItem(AIndex)->Assign(AValue);
}

rtl::TPersistent* TovGalleryMenuItems::GetOwner() const {
    return GalleryMenu;
}

// ---------------------------------------------------------------------------------------------
// The menu

RTL_DESCRIBE(TovGalleryMenu, B) {
    using M = TovGalleryMenu;
    B.Published("Images", &M::GetImages, &M::SetImages)
        .Published("Items", &M::GetItems, &M::SetItems)
        .Published("HeaderStyle", &M::GetHeaderStyle, &M::SetHeaderStyle)
        .Published("HeaderHeight", &M::GetHeaderHeight, &M::SetHeaderHeight)
        .Published("ItemIndex", &M::GetItemIndex, &M::SetItemIndex)
        .Published("HintComponent", &M::GetHintComponent, &M::SetHintComponent)
        .Published("BackgroundStyle", &M::GetBackgroundStyle, &M::SetBackgroundStyle)
        .Published("ItemFont", &M::GetItemFont, &M::SetItemFont)
        .Published("HeaderFont", &M::GetHeaderFont, &M::SetHeaderFont)
        .Published("ColumnsCount", &M::GetColumnsCount, &M::SetColumnsCount)
        .Published("ShowSelectedItem", &M::GetShowSelectedItem, &M::SetShowSelectedItem)
        .Published("ShowHints", &M::GetShowHints, &M::SetShowHints)
        .Published("ButtonLeftAlignment", &M::GetButtonLeftAlignment, &M::SetButtonLeftAlignment)
        .Published("ButtonGlyphLeftAlignment", &M::GetButtonGlyphLeftAlignment,
                   &M::SetButtonGlyphLeftAlignment)
        .Published("OnItemClick", &M::OnItemClick, &M::OnItemClick)
        .Published("OnChange", &M::OnChange, &M::OnChange)
        .Published("OnMenuPopup", &M::OnMenuPopup, &M::OnMenuPopup)
        .Published("OnMenuClose", &M::OnMenuClose, &M::OnMenuClose);
}

TovGalleryMenu::TovGalleryMenu(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner), FItems(std::make_unique<TovGalleryMenuItems>(this)),
      FItemFont(std::make_unique<TFont>()), FHeaderFont(std::make_unique<TFont>()) {}

TovGalleryMenu::~TovGalleryMenu() {
    if (TovGalleryMenuPopupWindow* P = FPopupWindow) {
        // Possibly inside the popup's own input handling: it goes by its posted release.
        P->Hide(false);
    }
    FItems.reset();
    FItemFont.reset();
    FHeaderFont.reset();
}

void TovGalleryMenu::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    // On removal, the image list, hint component or popup pointer that names the departing
    // component is cleared.
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == FHintComponent)
        FHintComponent = nullptr;
    if (AComponent == FPopupWindow)
        FPopupWindow = nullptr;
}

void TovGalleryMenu::SetImages(TCustomImageList* AValue) {
    ReplaceReference(FImages, AValue);
}

void TovGalleryMenu::SetHintComponent(TovHint* AValue) {
    ReplaceReference(FHintComponent, AValue);
}

void TovGalleryMenu::SetColumnsCount(int AValue) {
    // Values outside 1..50 are ignored.
    if (AValue >= 1 && AValue <= 50)
        FColumnsCount = AValue;
}

TovGalleryMenuItem* TovGalleryMenu::GetSelectedItem() const {
    // Negative or past-end indexes give nullptr.
    return FItemIndex >= 0 && FItemIndex < FItems->GetCount() ? FItems->GetItem(FItemIndex) : nullptr;
}

void TovGalleryMenu::SetItemIndex(int AValue) {
    if (AValue == FItemIndex)
        return;
    const int Old = FItemIndex;
    FItemIndex = AValue;
    // An index at or past the count, or one naming a header, is refused and the old one kept;
    // negatives and disabled items are accepted. With [header, A, B], 0 is refused and 2 is
    // stored.
    if (AValue >= FItems->GetCount() || (AValue >= 0 && FItems->GetItem(AValue)->GetHeader()))
        FItemIndex = Old;
    // While loading, the index is stored without events. OnChange follows OnInternalChange only if
    // the menu survived it.
    if (FItemIndex == Old || GetComponentState().Contains(rtl::csLoading))
        return;
    const rtl::TLifeWatch Alive = FLifetime.Watch();
    if (OnInternalChange)
        OnInternalChange(this);
    if (!Alive.expired() && OnChange)
        OnChange(this);
}

void TovGalleryMenu::Popup(int X, int Y) {
    // The point variants pass a zero-size rectangle at the point, and the Ext variants let Place
    // flip the popup.
    Open(Rect(X, Y, X, Y), false, false, false);
}

void TovGalleryMenu::PopupExt(int X, int Y, bool AFromTop, bool AFromRight) {
    Open(Rect(X, Y, X, Y), true, AFromTop, AFromRight);
}

void TovGalleryMenu::PopupFromRect(const TRect& R) {
    Open(R, false, false, false);
}

void TovGalleryMenu::PopupFromRectExt(const TRect& R, bool AFromTop, bool AFromRight) {
    Open(R, true, AFromTop, AFromRight);
}

void TovGalleryMenu::Hide() {
    if (FPopupWindow)
        FPopupWindow->Hide(false);
}

void TovGalleryMenu::Open(const TRect& ARect, bool AExt, bool AFromTop, bool AFromRight) {
    const rtl::TLifeWatch Alive = FLifetime.Watch();
    // Any open popup is closed first, without item events.
    if (FPopupWindow)
        FPopupWindow->Hide(false);
    if (!Alive.expired() && OnMenuPopup)
        OnMenuPopup(this);
    // Without images or items there is nothing to lay out: the menu does not open.
    if (Alive.expired() || !FImages || FImages->GetCount() == 0 || FItems->GetCount() == 0)
        return;
    // The index at opening, which PopupClosed compares against to decide on change events.
    FOldItemIndex = FItemIndex;
    // The popup is created with the menu as owner, so Notification clears FPopupWindow if the
    // popup is freed.
    auto* P = rtl::Create<TovGalleryMenuPopupWindow>(this);
    P->GalleryMenu = this;
    if (FBackgroundStyle == ovgmToolBar)
        P->SetStyleKind(ovpsToolBar);
    else if (FBackgroundStyle == ovgmFormBackground)
        P->SetStyleKind(ovpsFormBackground);
    FPopupWindow = P;
    if (AExt)
        P->ShowExt(ARect, AFromTop, AFromRight);
    else
        P->Show(ARect);
}

void TovGalleryMenu::PopupClosed(bool AProcessEvents) {
    // The popup may be in its own input handling, and a handler below may free this menu: it
    // leaves the menu now and goes by a posted release, owned meanwhile by the application.
    if (TovGalleryMenuPopupWindow* P = FPopupWindow) {
        FPopupWindow = nullptr;
        P->GalleryMenu = nullptr;
        RemoveComponent(P);
        Application()->InsertComponent(P);
        win::PostMessage(P->GetHandle(), win::CM_RELEASE, 0, 0);
    }
    const rtl::TLifeWatch Alive = FLifetime.Watch();
    // Each handler is skipped once an earlier one has freed the menu.
    const auto Fire = [&](const rtl::TNotifyEvent& AEvent) {
        if (!Alive.expired() && AEvent)
            AEvent(this);
    };
    Fire(OnInternalMenuClose);
    Fire(OnMenuClose);
    // Without AProcessEvents only the close events fire.
    if (Alive.expired() || !AProcessEvents)
        return;
    // Only an index that names an item has events: a stored -5 or an index past deleted items has
    // none.
    TovGalleryMenuItem* Item = GetSelectedItem();
    if (!Item)
        return;
    // The item's handler is copied out first, so calling it does not read through Item.
    const rtl::TNotifyEvent ItemClick = Item->OnClick;
    Fire(ItemClick);
    Fire(OnItemClick);
    // Change events here compare against the index at opening, so a popup that ends on the same
    // index fires none.
    if (!Alive.expired() && FItemIndex != FOldItemIndex) {
        Fire(OnInternalChange);
        Fire(OnChange);
    }
}

// ---------------------------------------------------------------------------------------------
// The popup

RTL_DESCRIBE(TovGalleryMenuPopupWindow, B) {}

TovGalleryMenuPopupWindow::TovGalleryMenuPopupWindow(rtl::TComponent* AOwner) : TovPanel(AOwner) {
    SetDrawOnBackground(false);
    SetVisible(false);
    // The popup keeps the mouse itself and has no clicks: a press may close and release it.
    TControlStyle Style = GetControlStyle();
    Style.Exclude(csCaptureMouse);
    Style.Exclude(csClickEvents);
    Style.Include(csNoDesignVisible);
    Style.Include(csReplicatable);
    SetControlStyle(Style);
    SetBorderStyle(ovpbsFlat);
}

TovGalleryMenuPopupWindow::~TovGalleryMenuPopupWindow() {
    // The application's handler is restored only if it is still this popup's own, so a handler
    // installed later is kept.
    if (FShown && Application()->OnMessage == rtl::MakeEvent<&TovGalleryMenuPopupWindow::AppMessage>(this))
        Application()->OnMessage = OldAppMessage;
}

void TovGalleryMenuPopupWindow::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // A popup tool window that clips its children, with the class styles CS_SAVEBITS and
    // CS_DROPSHADOW.
    AParams.Style = win::WS_POPUP | win::WS_CLIPCHILDREN;
    AParams.ExStyle = win::WS_EX_TOOLWINDOW;
    AParams.WindowClass.style |= win::CS_SAVEBITS | win::CS_DROPSHADOW;
}

void TovGalleryMenuPopupWindow::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_MOUSEACTIVATE:
        // Clicks never activate the popup, so the form keeps the focus and keys come in through
        // AppMessage.
        Message.Result = win::MA_NOACTIVATE;
        return;
    case win::WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case win::CM_MOUSEENTER:
        return;
    case win::CM_MOUSELEAVE:
        // Leaving the popup clears the hot item.
        MouseInItem = -1;
        Repaint();
        return;
    case win::CM_RELEASE:
        // Posted by PopupClosed, so the popup frees itself only after the handling that closed it
        // has returned.
        Free();
        return;
    default:
        break;
    }
    inherited::WndProc(Message);
}

bool TovGalleryMenuPopupWindow::Selectable(int AIndex) const {
    if (!GalleryMenu || AIndex < 0 || AIndex >= GalleryMenu->GetItems()->GetCount())
        return false;
    const TovGalleryMenuItem* Item = GalleryMenu->GetItems()->GetItem(AIndex);
    return Item->GetEnabled() && !Item->GetHeader();
}

// Neighbouring cells share an edge, and the inclusive test counts it in both; the lower index
// wins.
int TovGalleryMenuPopupWindow::ItemAtPos(int X, int Y) const {
    if (!GalleryMenu)
        return -1;
    TovGalleryMenuItems* Items = GalleryMenu->GetItems();
    for (int I = 0; I < Items->GetCount(); ++I)
        if (Selectable(I) && PointInRectInclusive(Items->GetItem(I)->ItemRect, Point(X, Y)))
            return I;
    return -1;
}

// With 32 x 32 images at scale 1, S is 10 and cells are 42 square. Three columns give a row end of
// 128: cells start at X 2, 44 and 86, then 128 + 42 > 128 wraps to Y 45, and the width is 130.
void TovGalleryMenuPopupWindow::Layout(int& AWidth, int& AHeight) {
    const double Scale = GalleryMenu->GetScaleFactor();
    TCustomImageList* Images = GalleryMenu->GetImages();
    const int S = int(rtl::Round(Scale * 10));
    const int CW = Images->GetWidth() + S, CH = Images->GetHeight() + S;
    const int Columns = GalleryMenu->GetColumnsCount();
    const int RR = Columns * CW + 2;
    TovGalleryMenuItems* Items = GalleryMenu->GetItems();
    int X = 2, Y = 2;
    for (int I = 0; I < Items->GetCount(); ++I) {
        TovGalleryMenuItem* Item = Items->GetItem(I);
        // Headers and buttons start a new row if the current one has cells, span the whole row and
        // end it.
        if (Item->GetHeader() || Item->GetButton()) {
            if (X != 2)
                Y += CH + 1;
            // Headers take HeaderHeight scaled; buttons take one cell height.
            const int H = Item->GetHeader() ? int(rtl::Round(GalleryMenu->GetHeaderHeight() * Scale)) : CH;
            Item->ItemRect = Rect(2, Y, RR, Y + H);
            Y += H + 1;
            X = 2;
            continue;
        }
        Item->ItemRect = Rect(X, Y, X + CW, Y + CH);
        X += CW;
        if (X + CW > RR) {
            X = 2;
            Y += CH + 1;
        }
    }
    AWidth = Columns * CW + 4;
    // The height runs from the first item's top to the last item's bottom plus 4; it needs at
    // least one item, which Place checks.
    AHeight = Items->GetItem(Items->GetCount() - 1)->ItemRect.Bottom - Items->GetItem(0)->ItemRect.Top + 4;
}

void TovGalleryMenuPopupWindow::Show(const TRect& PopupRect) {
    Place(PopupRect, false, false, false);
}

void TovGalleryMenuPopupWindow::ShowExt(const TRect& PopupRect, bool AFromTop, bool AFromRight) {
    Place(PopupRect, true, AFromTop, AFromRight);
}

void TovGalleryMenuPopupWindow::Place(const TRect& ARect, bool AExt, bool AFromTop, bool AFromRight) {
    if (!GalleryMenu || GalleryMenu->GetItems()->GetCount() == 0 || !GalleryMenu->GetImages())
        return;
    int Width = 0, Height = 0;
    Layout(Width, Height);

    // The work area of the active form's monitor is used, else that of a visible main form, else
    // the screen's.
    TRect Work = Screen()->GetWorkAreaRect();
    if (TCustomForm* Active = Screen()->GetActiveForm())
        Work = Active->GetMonitor()->GetWorkareaRect();
    else if (TCustomForm* Main = Application()->GetMainForm(); Main && Main->GetVisible())
        Work = Main->GetMonitor()->GetWorkareaRect();

    // By default the popup drops below the rectangle's left edge. Ext mode can open it above or
    // right-aligned, falling back when that leaves the work area, and also moves it above when it
    // would run off the bottom.
    int X = ARect.Left, Y = ARect.Bottom;
    if (AExt) {
        if (AFromTop) {
            Y = ARect.Top - Height;
            if (Y < Work.Top)
                Y = ARect.Bottom;
        }
        if (AFromRight) {
            X = ARect.Right - Width;
            if (X < Work.Left)
                X = ARect.Left;
        }
        if (Y + Height > Work.Bottom)
            Y = ARect.Top - Height;
    }
    // The popup shifts left to fit the right edge: with right edge 1920, X 1850 and width 130, X
    // becomes 1790. The top and left clamps come last.
    if (X + Width > Work.Right)
        X -= X + Width - Work.Right;
    X = std::max(X, int(Work.Left));
    Y = std::max(Y, int(Work.Top));

    SetBounds(X, Y, Width, Height);
    // Made topmost and shown without taking activation.
    win::SetWindowPos(GetHandle(), win::HWND_TOPMOST, X, Y, 0, 0,
                      win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE | win::SWP_NOSIZE);
    SetVisible(true);
    Repaint();
    // The previous handler is kept so that Hide and the destructor can put it back.
    OldAppMessage = Application()->OnMessage;
    Application()->OnMessage = rtl::MakeEvent<&TovGalleryMenuPopupWindow::AppMessage>(this);
    FShown = true;
    // While the popup holds the capture, presses outside it arrive in its MouseDown.
    win::SetCapture(GetHandle());
}

void TovGalleryMenuPopupWindow::Hide(bool AProcessEvents) {
    // The window is hidden only once. PopupClosed runs while GalleryMenu is set and clears it, so
    // a second Hide does nothing.
    if (FShown) {
        FShown = false;
        win::SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                          win::SWP_HIDEWINDOW | win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER |
                              win::SWP_NOACTIVATE);
        SetVisible(false);
        HideItemHint();
        Application()->OnMessage = OldAppMessage;
        if (win::GetCapture() == GetHandle())
            win::ReleaseCapture();
    }
    // From here on the menu may free this window: nothing below touches it.
    if (TovGalleryMenu* Menu = GalleryMenu)
        Menu->PopupClosed(AProcessEvents);
}

void TovGalleryMenuPopupWindow::HideItemHint() {
    if (GalleryMenu && GalleryMenu->GetShowHints() && GalleryMenu->GetHintComponent())
        GalleryMenu->GetHintComponent()->HideHint();
}

void TovGalleryMenuPopupWindow::AppMessage(win::MSG& Msg, bool&) {
    // The popup is never active, so keys and wheel turns reach it only through this hook. Both
    // become WM_NULL so their target window ignores them, and keys go on to HandleKey.
    if (ClosesPopup(Msg.message)) {
        Hide(false);
        return;
    }
    if (Msg.message == win::WM_MOUSEWHEEL) {
        Msg.message = win::WM_NULL;
    } else if (Msg.message == win::WM_KEYDOWN) {
        const win::UINT Key = win::UINT(Msg.wParam);
        Msg.message = win::WM_NULL;
        HandleKey(win::WORD(Key));
    }
}

void TovGalleryMenuPopupWindow::SetHotItem(int AIndex) {
    // Repaints only when the hot item changes.
    if (AIndex == MouseInItem)
        return;
    MouseInItem = AIndex;
    Repaint();
}

void TovGalleryMenuPopupWindow::HandleKey(win::WORD AKey) {
    if (!GalleryMenu)
        return;
    TovGalleryMenuItems* Items = GalleryMenu->GetItems();
    const int Count = Items->GetCount();
    auto FirstSelectable = [&] {
        for (int I = 0; I < Count; ++I)
            if (Selectable(I))
                return I;
        return -1;
    };
    auto LastSelectable = [&] {
        for (int I = Count - 1; I >= 0; --I)
            if (Selectable(I))
                return I;
        return -1;
    };
    // Keyboard moves start from the hot item the mouse left, or from none.
    const int Hot = MouseInItem >= 0 && MouseInItem < Count ? MouseInItem : -1;
    // Items a vertical move may land on: lower or higher, a button or in the same column.
    auto InColumn = [&](int I) {
        const TovGalleryMenuItem* Item = Items->GetItem(I);
        return Item->GetButton() || Item->ItemRect.Left == Items->GetItem(Hot)->ItemRect.Left;
    };
    int Target = -1;
    switch (AKey) {
    case win::VK_RETURN:
    case win::VK_SPACE:
        if (Hot >= 0)
            GalleryMenu->SetItemIndex(Hot);
        // SetItemIndex may run a handler that frees the menu, whose destructor closes the popup
        // and clears GalleryMenu; then there is nothing left to hide here.
        if (GalleryMenu)
            Hide(true);
        return;
    case win::VK_ESCAPE:
        Hide(false);
        return;
    case win::VK_LEFT:
        // Left wraps to the last selectable item when there is no hot item, from the first item,
        // or from item 1 behind a header at 0; otherwise it takes the nearest selectable item
        // before. Finding none leaves the hot item unchanged.
        if (Hot < 0 || Hot == 0 || (Hot == 1 && Count > 1 && Items->GetItem(0)->GetHeader()))
            Target = LastSelectable();
        else
            for (int I = Hot - 1; I >= 0 && Target < 0; --I)
                if (Selectable(I))
                    Target = I;
        break;
    case win::VK_RIGHT:
        // Right wraps to the first selectable item from the last item or when there is no hot
        // item.
        if (Hot < 0 || Hot == Count - 1)
            Target = FirstSelectable();
        else
            for (int I = Hot + 1; I < Count && Target < 0; ++I)
                if (Selectable(I))
                    Target = I;
        break;
    case win::VK_UP:
        // Up takes the nearest earlier selectable item that lies in a higher row and is a button
        // or shares the hot item's left edge; it does not wrap.
        if (Hot < 0)
            Target = LastSelectable();
        else
            for (int I = Hot - 1; I >= 0 && Target < 0; --I)
                if (Selectable(I) && Items->GetItem(I)->ItemRect.Top < Items->GetItem(Hot)->ItemRect.Top &&
                    InColumn(I))
                    Target = I;
        break;
    case win::VK_DOWN:
        if (Hot < 0)
            Target = FirstSelectable();
        else
            for (int I = Hot + 1; I < Count && Target < 0; ++I)
                if (Selectable(I) && Items->GetItem(I)->ItemRect.Top > Items->GetItem(Hot)->ItemRect.Top &&
                    InColumn(I))
                    Target = I;
        break;
    default:
        return;
    }
    if (Target >= 0)
        SetHotItem(Target);
}

void TovGalleryMenuPopupWindow::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
    inherited::MouseDown(AButton, AShift, X, Y);
    // With the capture held, a left press outside the popup arrives here and closes it without
    // events.
    if (AButton == mbLeft && win::WindowFromPoint(ClientToScreen(Point(X, Y))) != GetHandle()) {
        Hide(false);
        return;
    }
    FDown = true;
    HideItemHint();
    // FItemDown marks a press that began on a selectable item; DrawItem paints that item pressed.
    FItemDown = ItemAtPos(X, Y) >= 0;
    Repaint();
}

void TovGalleryMenuPopupWindow::MouseMove(TShiftState AShift, int X, int Y) {
    inherited::MouseMove(AShift, X, Y);
    if (!GalleryMenu)
        return;
    MouseInItem = ItemAtPos(X, Y);
    TovHint* Hint = GalleryMenu->GetHintComponent();
    if (Hint && MouseInItem < 0)
        Hint->HideHint();
    // Repaints only when the hot item differs from the one DrawControl last painted.
    if (MouseInItem == OldMouseInItem)
        return;
    Repaint();
    if (GalleryMenu->GetShowHints() && Hint && MouseInItem >= 0) {
        Hint->HideHint();
        const std::string& Text = GalleryMenu->GetItems()->GetItem(MouseInItem)->GetHint();
        // An item with an empty hint shows none.
        if (!Text.empty())
            Hint->ActivateHint(Text);
    }
}

void TovGalleryMenuPopupWindow::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
    inherited::MouseUp(AButton, AShift, X, Y);
    const int Hit = ItemAtPos(X, Y);
    // A release over a selectable item, after a press in the popup, selects it and closes the
    // popup with events.
    if (FDown && Hit >= 0 && GalleryMenu) {
        FDown = false;
        FItemDown = false;
        GalleryMenu->SetItemIndex(Hit);
        // A change handler that freed the menu has already closed this popup.
        if (GalleryMenu)
            Hide(true);
        return;
    }
    // Any other release keeps the popup open, and the capture is taken again so outside presses
    // still come here.
    FDown = false;
    FItemDown = false;
    win::ReleaseCapture();
    win::SetCapture(GetHandle());
    Repaint();
}

// --- painting

void TovGalleryMenuPopupWindow::DrawControl(TCanvas* ACanvas, TovsCtrlState ACtrlState) {
    inherited::DrawControl(ACanvas, ACtrlState);
    if (!GalleryMenu)
        return;
    if (GalleryMenu->GetBackgroundStyle() == ovgmToolBar)
        DrawPopupFrame(ACanvas, Rect(0, 0, GetWidth(), GetHeight()));
    // -1 when ShowSelectedItem is off, so no item counts as selected.
    const int Selected = GalleryMenu->GetShowSelectedItem() ? GalleryMenu->GetItemIndex() : -1;
    for (int I = 0; I < GalleryMenu->GetItems()->GetCount(); ++I) {
        const win::HDC DC = ACanvas->GetHandle();
        // Each item draws between SaveDC and RestoreDC so nothing it selects carries over. Refresh
        // then makes the canvas select its own objects again.
        const int Saved = gdi::SaveDC(DC);
        DrawItem(ACanvas, I, Selected);
        gdi::RestoreDC(DC, Saved);
        ACanvas->Refresh();
    }
    OldMouseInItem = MouseInItem;
}

void TovGalleryMenuPopupWindow::DrawItem(TCanvas* ACanvas, int AIndex, int ASelected) {
    TovGalleryMenuItem* Item = GalleryMenu->GetItems()->GetItem(AIndex);
    if (Item->GetHeader()) {
        DrawHeaderItem(ACanvas, Item);
        return;
    }
    TovsCtrlState State = ovsNormal;
    // The selected item shows pressed unless a press is under way; in that case the hot item does.
    if (AIndex == ASelected && !FItemDown)
        State = ovsPressed;
    else if (AIndex == MouseInItem)
        State = FItemDown ? ovsPressed : ovsHot;
    // Buttons take the disabled state; image items keep theirs and fade the image instead.
    if (Item->GetButton())
        DrawButtonItem(ACanvas, Item, Item->GetEnabled() ? State : ovsDisabled);
    else
        DrawImageItem(ACanvas, Item, State);
}

void TovGalleryMenuPopupWindow::DrawImageItem(TCanvas* ACanvas, TovGalleryMenuItem* AItem,
                                              TovsCtrlState AState) {
    const TRect& R = AItem->ItemRect;
    if (AState == ovsPressed || AState == ovsHot)
        DrawToolButtonFrame(ACanvas, R, AState);
    TCustomImageList* Images = GalleryMenu->GetImages();
    if (!detail::ImageIndexValid(Images, AItem->GetImageIndex()))
        return;
    // The image is centred in the cell: a 42-pixel cell with a 32-pixel image puts it 5 pixels in.
    const int X = R.Left + (R.Width() - Images->GetWidth()) / 2;
    const int Y = R.Top + (R.Height() - Images->GetHeight()) / 2;
    // A virtual image list's disabled images are faded to alpha 100, like the rest of the pack's.
    if (AItem->GetEnabled())
        Images->Draw(ACanvas, X, Y, AItem->GetImageIndex(), true);
    else if (Images->Is<TVirtualImageList>())
        DrawImageListImageAlpha(ACanvas, X, Y, Images, AItem->GetImageIndex(), 100);
    else
        Images->Draw(ACanvas, X, Y, AItem->GetImageIndex(), false);
}

void TovGalleryMenuPopupWindow::DrawButtonItem(TCanvas* ACanvas, TovGalleryMenuItem* AItem,
                                               TovsCtrlState AState) {
    const TRect& Cell = AItem->ItemRect;
    TColor TextColor = GetStyledSystemColor(clBtnText);
    if (AState != ovsNormal) {
        DrawToolButtonFrame(ACanvas, Cell, AState);
        TextColor = GetToolButtonTextColor(AState);
    }
    ScaledFont(ACanvas, GalleryMenu->GetItemFont(), GalleryMenu->GetScaleFactor())->SetColor(TextColor);
    ACanvas->GetBrush()->SetStyle(bsClear);
    const TRect R(Cell.Left + 2, Cell.Top + 2, Cell.Right - 2, Cell.Bottom - 2);
    TCustomImageList* Images = GalleryMenu->GetImages();
    // Glyph-left without left alignment puts the glyph in a square as high as R at its left edge
    // and centres the caption over all of R.
    if (GalleryMenu->GetButtonGlyphLeftAlignment() && !GalleryMenu->GetButtonLeftAlignment()) {
        if (detail::ImageIndexValid(Images, AItem->GetImageIndex()))
            Images->Draw(ACanvas, R.Left + (R.Height() - Images->GetWidth()) / 2,
                         R.Top + (R.Height() - Images->GetHeight()) / 2, AItem->GetImageIndex(),
                         AItem->GetEnabled());
        detail::DrawTextIn(ACanvas, AItem->GetCaption(), R,
                           gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
        return;
    }
    TovImageTextParams P;
    P.Rect = R;
    // Other layouts go through DrawImageAndText, with margin 5 for left alignment and -1
    // otherwise.
    P.Margin = GalleryMenu->GetButtonLeftAlignment() ? 5 : -1;
    P.Spacing = 5;
    P.Layout = blGlyphLeft;
    P.Caption = AItem->GetCaption();
    P.ImageIndex = AItem->GetImageIndex();
    P.Images = Images;
    P.Enabled = AItem->GetEnabled();
    P.ScaleFactor = GalleryMenu->GetScaleFactor();
    DrawImageAndText(ACanvas, P);
}

void TovGalleryMenuPopupWindow::DrawHeaderItem(TCanvas* ACanvas, TovGalleryMenuItem* AItem) {
    const TRect& Cell = AItem->ItemRect;
    TFont* Font = ScaledFont(ACanvas, GalleryMenu->GetHeaderFont(), GalleryMenu->GetScaleFactor());
    TRect R(Cell.Left + 5, Cell.Top + 5, Cell.Right - 5, Cell.Bottom - 5);
    // The default style draws a button frame with the header text colour. Other styles draw two
    // lines along the bottom in a colour mixed from text and face, with the caption sitting just
    // above them.
    if (GalleryMenu->GetHeaderStyle() == ovmhsDefault) {
        DrawButtonFrame(ACanvas, Cell, ovsNormal);
        Font->SetColor(GetHeaderTextColor(ovsNormal));
    } else {
        const bool Custom = IsCustomStyle();
        const TColor Line = Custom
                                ? MixColors(GetStyledSystemColor(clBtnText), GetStyledSystemColor(clBtnFace))
                                : MixColors(clBtnText, clBtnFace);
        // Only a custom style recolours the text; otherwise the header font's colour stays.
        if (Custom)
            Font->SetColor(Line);
        ACanvas->GetPen()->SetStyle(psSolid);
        ACanvas->GetPen()->SetWidth(1);
        ACanvas->GetPen()->SetColor(Line);
        for (int Y : {Cell.Bottom - 1, Cell.Bottom - 2}) {
            ACanvas->MoveTo(Cell.Left + 2, Y);
            ACanvas->LineTo(Cell.Right - 2, Y);
        }
        // "Wg" gives an empty caption the height of a text line, so the text area is always one
        // line plus 6 above R's bottom.
        R.Top = R.Bottom - ACanvas->TextHeight(AItem->GetCaption().empty() ? "Wg" : AItem->GetCaption()) - 6;
    }
    ACanvas->GetBrush()->SetStyle(bsClear);
    detail::DrawTextIn(ACanvas, AItem->GetCaption(), R,
                       DrawTextBiDiModeFlags(gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX));
}

} // namespace orvanta
