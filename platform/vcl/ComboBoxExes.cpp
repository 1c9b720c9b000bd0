// platform/vcl/ComboBoxExes.cpp
// TComboExItem(s) and TCustomComboBoxEx: the image combo box over the extended combo window.
#include "platform/rtl/Units.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ComboBoxExControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

RTL_KEEP_UNIT;

namespace vcl {

// --- TComboExItem -----------------------------------------------------------------------------

RTL_DESCRIBE(TComboExItem, B) {
    // Each property is read and written through its getter and setter, so a value set through the
    // property also takes the setter's check and its Changed(false).
    B.Published("Caption", &TComboExItem::GetCaption, &TComboExItem::SetCaption)
        .Published("ImageIndex", &TComboExItem::GetImageIndex, &TComboExItem::SetImageIndex)
        .Published("SelectedImageIndex", &TComboExItem::GetSelectedImageIndex,
                   &TComboExItem::SetSelectedImageIndex)
        .Published("OverlayImageIndex", &TComboExItem::GetOverlayImageIndex,
                   &TComboExItem::SetOverlayImageIndex)
        .Published("Indent", &TComboExItem::GetIndent, &TComboExItem::SetIndent);
}

// A source of another type goes to the inherited Assign. A TComboExItem source has all six fields
// copied directly, Data included, which bypasses the setters' comparisons, so exactly one
// Changed(false) reports the whole copy.
void TComboExItem::Assign(rtl::TPersistent* ASource) {
    auto* Source = dynamic_cast<TComboExItem*>(ASource);
    if (!Source) {
        inherited::Assign(ASource);
        return;
    }
    FCaption = Source->FCaption;
    FImageIndex = Source->FImageIndex;
    FSelectedImageIndex = Source->FSelectedImageIndex;
    FOverlayImageIndex = Source->FOverlayImageIndex;
    FIndent = Source->FIndent;
    FData = Source->FData;
    Changed(false);
}

// Only a caption that differs is stored and reported, so assigning the same text raises no Changed
// notice. The other setters below follow the same rule.
void TComboExItem::SetCaption(const std::string& AValue) {
    if (FCaption != AValue) {
        FCaption = AValue;
        Changed(false);
    }
}

void TComboExItem::SetImageIndex(int AValue) {
    if (FImageIndex != AValue) {
        FImageIndex = AValue;
        Changed(false);
    }
}

void TComboExItem::SetSelectedImageIndex(int AValue) {
    if (FSelectedImageIndex != AValue) {
        FSelectedImageIndex = AValue;
        Changed(false);
    }
}

void TComboExItem::SetOverlayImageIndex(int AValue) {
    if (FOverlayImageIndex != AValue) {
        FOverlayImageIndex = AValue;
        Changed(false);
    }
}

void TComboExItem::SetIndent(int AValue) {
    if (FIndent != AValue) {
        FIndent = AValue;
        Changed(false);
    }
}

// --- TComboExItems ----------------------------------------------------------------------------

RTL_DESCRIBE(TComboExItems, B) {}

// FComboBox is the back link that GetOwner returns and that Update uses to reach the window. It
// may be null, and Update checks for that.
TComboExItems::TComboExItems(TCustomComboBoxEx* AComboBox)
    : rtl::TCollection(TComboExItem::StaticClassInfo()), FComboBox(AComboBox) {}

// The six setters run between BeginUpdate and EndUpdate, so the new item's fields are filled as
// one update of the collection. The item is returned so the caller can keep it.
TComboExItem* TComboExItems::AddItem(const std::string& ACaption, int AImageIndex, int ASelectedImageIndex,
                                     int AOverlayImageIndex, int AIndent, void* AData) {
    BeginUpdate();
    TComboExItem* Item = Add();
    Item->SetCaption(ACaption);
    Item->SetImageIndex(AImageIndex);
    Item->SetSelectedImageIndex(ASelectedImageIndex);
    Item->SetOverlayImageIndex(AOverlayImageIndex);
    Item->SetIndent(AIndent);
    Item->SetData(AData);
    EndUpdate();
    return Item;
}

rtl::TPersistent* TComboExItems::GetOwner() const {
    return FComboBox;
}

// The changed item is ignored: any change rebuilds the whole list through UpdateItems. Nothing
// happens without a box, or while the box is being destroyed, when its window is going away.
void TComboExItems::Update(rtl::TCollectionItem*) {
    if (FComboBox && !FComboBox->GetComponentState().Contains(rtl::csDestroying))
        FComboBox->UpdateItems();
}

// --- TCustomComboBoxEx ------------------------------------------------------------------------

RTL_DESCRIBE(TCustomComboBoxEx, B) {
    // These are protected here. TComboBoxEx publishes them by name below. OnChange and the other
    // events use the same member for reading and writing.
    B.Protected("ItemsEx", &TCustomComboBoxEx::GetItemsEx, &TCustomComboBoxEx::SetItemsEx)
        .Protected("Style", &TCustomComboBoxEx::GetStyle, &TCustomComboBoxEx::SetStyle)
        .Protected("Images", &TCustomComboBoxEx::GetImages, &TCustomComboBoxEx::SetImages)
        .Protected("ItemIndex", &TCustomComboBoxEx::GetItemIndex, &TCustomComboBoxEx::SetItemIndex)
        .Protected("OnChange", &TCustomComboBoxEx::OnChange, &TCustomComboBoxEx::OnChange)
        .Protected("OnCloseUp", &TCustomComboBoxEx::OnCloseUp, &TCustomComboBoxEx::OnCloseUp)
        .Protected("OnDropDown", &TCustomComboBoxEx::OnDropDown, &TCustomComboBoxEx::OnDropDown)
        .Protected("OnSelect", &TCustomComboBoxEx::OnSelect, &TCustomComboBoxEx::OnSelect);
}

RTL_DESCRIBE(TComboBoxEx, B) {
    for (const char* Name :
         {"ItemsEx", "Style", "Images", "ItemIndex", "OnChange", "OnCloseUp", "OnDropDown", "OnSelect"})
        B.Publish(Name);
}

// New boxes are 145 x 22 at their current position, take part in tabbing and paint in clWindow
// rather than the parent's color.
TCustomComboBoxEx::TCustomComboBoxEx(rtl::TComponent* AOwner)
    : TWinControl(AOwner), FItemsEx(std::make_unique<TComboExItems>(this)) {
    SetBounds(GetLeft(), GetTop(), 145, 22);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    FControlStyle.Exclude(csSetCaption);
}

// Clearing the image list drops this box's free notification from the list before the box is gone.
TCustomComboBoxEx::~TCustomComboBoxEx() {
    SetImages(nullptr);
}

// The CBS_ kind is only applied in CreateParams, so a new style needs a new window.
void TCustomComboBoxEx::SetStyle(TComboBoxExStyle AValue) {
    if (FStyle == AValue)
        return;
    FStyle = AValue;
    RecreateWnd();
}

// The free notification moves from the old list to the new one. A live window gets the new handle,
// or null, at once. Without a window, CreateWnd sends the list later.
void TCustomComboBoxEx::SetImages(TCustomImageList* AValue) {
    if (FImages == AValue)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = AValue;
    if (FImages)
        FImages->FreeNotification(this);
    if (HandleAllocated())
        win::SendMessage(GetHandle(), CBEM_SETIMAGELIST, 0,
                         reinterpret_cast<win::LPARAM>(FImages ? FImages->GetHandle() : nullptr));
}

// When the image list is freed, the box forgets it, and SetImages also clears it from the window.
void TCustomComboBoxEx::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation == rtl::opRemove && AComponent == FImages)
        SetImages(nullptr);
}

// With a window, the window's current selection is returned. Without one, the index held by
// SetItemIndex or saved by DestroyWnd is returned.
int TCustomComboBoxEx::GetItemIndex() {
    return HandleAllocated() ? int(win::SendMessage(GetHandle(), CB_GETCURSEL, 0, 0)) : FHeldItemIndex;
}

// The index is not checked against the item count, neither here nor when CreateWnd applies a held
// one.
void TCustomComboBoxEx::SetItemIndex(int AValue) {
    if (HandleAllocated())
        win::SendMessage(GetHandle(), CB_SETCURSEL, win::WPARAM(AValue), 0);
    else
        FHeldItemIndex = AValue;
}

// This is false whenever no window exists.
bool TCustomComboBoxEx::GetDroppedDown() {
    return HandleAllocated() && win::SendMessage(GetHandle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBoxEx::SetDroppedDown(bool AValue) {
    win::SendMessage(GetHandle(), CB_SHOWDROPDOWN, AValue, 0);
}

// The text is read from the outer window. Without a window it is empty.
std::string TCustomComboBoxEx::GetText() {
    return HandleAllocated() ? win::GetWindowTextString(GetHandle()) : std::string();
}

// This returns the inner combo box that draws the items, or null when there is no window.
win::HWND TCustomComboBoxEx::GetComboHandle() {
    return HandleAllocated()
               ? reinterpret_cast<win::HWND>(win::SendMessage(GetHandle(), CBEM_GETCOMBOCONTROL, 0, 0))
               : nullptr;
}

// The window's list is rebuilt from the collection. The selection is read first, redraw is turned
// off, the list is emptied, every item is inserted with all six fields, and then the selection is
// put back only if it is still in range. For example, a selection of 4 over three remaining items
// is dropped.
void TCustomComboBoxEx::UpdateItems() {
    if (!HandleAllocated())
        return;
    const win::HWND W = GetHandle();
    const int Selected = GetItemIndex();
    win::SendMessage(W, win::WM_SETREDRAW, 0, 0);
    win::SendMessage(W, CB_RESETCONTENT, 0, 0);
    for (int I = 0; I < FItemsEx->GetCount(); ++I) {
        const TComboExItem* Item = FItemsEx->GetItem(I);
        COMBOBOXEXITEMW Ex;
        Ex.mask =
            CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM;
        Ex.iItem = I;
        // The pointer into the caption only has to live through the synchronous SendMessage below,
        // during which the caption is not changed.
        Ex.pszText = const_cast<char*>(Item->GetCaption().c_str());
        Ex.iImage = Item->GetImageIndex();
        Ex.iSelectedImage = Item->GetSelectedImageIndex();
        Ex.iOverlay = Item->GetOverlayImageIndex();
        Ex.iIndent = Item->GetIndent();
        // The item's Data pointer travels as the item's lParam.
        Ex.lParam = reinterpret_cast<win::LPARAM>(Item->GetData());
        win::SendMessage(W, CBEM_INSERTITEMW, 0, reinterpret_cast<win::LPARAM>(&Ex));
    }
    if (Selected >= 0 && Selected < FItemsEx->GetCount())
        win::SendMessage(W, CB_SETCURSEL, win::WPARAM(Selected), 0);
    win::SendMessage(W, win::WM_SETREDRAW, 1, 0);
    // Redraw was switched on the outer window, but the repaint is asked of the inner combo, which
    // draws the items.
    win::InvalidateRect(GetComboHandle(), nullptr, win::TRUE);
}

// The class is registered on first use. Its window procedure is then copied into the params, and
// CS_HREDRAW and CS_VREDRAW are cleared, so a size change alone does not repaint the whole window.
void TCustomComboBoxEx::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    RegisterComboBoxExClass();
    // FStyle indexes this array, so the enum's order must match it and FStyle must stay within
    // 0..2. For example, an FStyle of 2 picks CBS_DROPDOWNLIST.
    static constexpr win::DWORD Kinds[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST};
    AParams.Style |= Kinds[FStyle];
    win::WNDCLASS Class;
    win::GetClassInfo(nullptr, ComboBoxExClassName, &Class);
    AParams.WindowClass.lpfnWndProc = Class.lpfnWndProc;
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

// The font and image list go in before the items are inserted. UpdateItems restores the new, empty
// window's selection rather than the held one, so the held index has to be applied afterwards.
void TCustomComboBoxEx::CreateWnd() {
    inherited::CreateWnd();
    const win::HWND W = GetHandle();
    win::SendMessage(W, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 0);
    if (FImages)
        win::SendMessage(W, CBEM_SETIMAGELIST, 0, reinterpret_cast<win::LPARAM>(FImages->GetHandle()));
    UpdateItems();
    if (FHeldItemIndex >= 0)
        win::SendMessage(W, CB_SETCURSEL, win::WPARAM(FHeldItemIndex), 0);
}

// The selection is saved while the window still exists, so that a recreated window, for example
// after SetStyle, gets it back in CreateWnd.
void TCustomComboBoxEx::DestroyWnd() {
    if (HandleAllocated())
        FHeldItemIndex = GetItemIndex();
    inherited::DestroyWnd();
}

void TCustomComboBoxEx::Change() {
    if (OnChange)
        OnChange(this);
}

// A selection change fires OnSelect when it is set. Otherwise it goes to OnChange, so only one of
// the two events runs.
void TCustomComboBoxEx::Select() {
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBoxEx::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    // Painting is left to the window class's own procedure, bypassing the inherited dispatch.
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
        DefaultHandler(Message);
        return;
    // Every control-color request is answered with the result of AnswerItemColors for the normal
    // combo box item, whichever part asked.
    case win::CN_CTLCOLORMSGBOX:
    case win::CN_CTLCOLOREDIT:
    case win::CN_CTLCOLORLISTBOX:
    case win::CN_CTLCOLORBTN:
    case win::CN_CTLCOLORDLG:
    case win::CN_CTLCOLORSCROLLBAR:
    case win::CN_CTLCOLORSTATIC:
        Message.Result = reinterpret_cast<win::LRESULT>(AnswerItemColors(
            this, reinterpret_cast<win::HDC>(Message.WParam), scComboBox, sfComboBoxItemNormal));
        return;
    case win::CN_COMMAND:
        // The notification code is in the high word of WParam. Codes other than these four are
        // dropped, and CN_COMMAND never reaches the inherited dispatch.
        switch (win::HIWORD(Message.WParam)) {
        case CBN_SELCHANGE:
            Select();
            break;
        case CBN_EDITCHANGE:
            Change();
            break;
        case CBN_DROPDOWN:
            if (OnDropDown)
                OnDropDown(this);
            break;
        case CBN_CLOSEUP:
            if (OnCloseUp)
                OnCloseUp(this);
            break;
        default:
            break;
        }
        return;
    // The new font reaches the live window with its redraw flag set, and the inherited handling
    // still runs.
    case win::CM_FONTCHANGED:
        if (HandleAllocated())
            win::SendMessage(GetHandle(), win::WM_SETFONT,
                             reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 1);
        inherited::Dispatch(Message);
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

namespace {

const rtl::TUnitRegistration Registration(
    "ComboBoxExes", {"ComboBoxExControl"}, [] { rtl::RegisterClasses({TComboBoxEx::StaticClassInfo()}); },
    [] { rtl::UnRegisterClasses({TComboBoxEx::StaticClassInfo()}); });

} // namespace

} // namespace vcl
