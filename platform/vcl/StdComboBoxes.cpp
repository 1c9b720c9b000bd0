// platform/vcl/StdComboBoxes.cpp
// TCustomComboBox: the combo box control over the platform's combo box window.
#include "platform/vcl/StdCtrls.h"

#include "platform/rtl/Units.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/ControlRecords.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

#include <algorithm>

RTL_KEEP_UNIT;

namespace vcl {

// Kept protected here; TComboBox publishes the same set.
RTL_DESCRIBE(TCustomComboBox, B) {
    B.Protected("DropDownCount", &TCustomComboBox::GetDropDownCount, &TCustomComboBox::SetDropDownCount)
        .Protected("ItemHeight", &TCustomComboBox::GetItemHeight, &TCustomComboBox::SetItemHeight)
        .Protected("ItemIndex", &TCustomComboBox::GetItemIndex, &TCustomComboBox::SetItemIndex)
        .Protected("Items", &TCustomComboBox::GetItems, &TCustomComboBox::SetItems)
        .Protected("Sorted", &TCustomComboBox::GetSorted, &TCustomComboBox::SetSorted)
        .Protected("Style", &TCustomComboBox::GetStyle, &TCustomComboBox::SetStyle)
        .Protected("Text", &TCustomComboBox::GetText, &TCustomComboBox::SetText)
        .Protected("OnChange", &TCustomComboBox::OnChange, &TCustomComboBox::OnChange)
        .Protected("OnCloseUp", &TCustomComboBox::OnCloseUp, &TCustomComboBox::OnCloseUp)
        .Protected("OnDrawItem", &TCustomComboBox::OnDrawItem, &TCustomComboBox::OnDrawItem)
        .Protected("OnDropDown", &TCustomComboBox::OnDropDown, &TCustomComboBox::OnDropDown)
        .Protected("OnMeasureItem", &TCustomComboBox::OnMeasureItem, &TCustomComboBox::OnMeasureItem)
        .Protected("OnSelect", &TCustomComboBox::OnSelect, &TCustomComboBox::OnSelect);
}

RTL_DESCRIBE(TComboBox, B) {
    B.Published("Style", &TComboBox::GetStyle, &TComboBox::SetStyle)
        .Published("DropDownCount", &TComboBox::GetDropDownCount, &TComboBox::SetDropDownCount)
        .Published("ItemHeight", &TComboBox::GetItemHeight, &TComboBox::SetItemHeight)
        .Published("Items", &TComboBox::GetItems, &TComboBox::SetItems)
        .Published("Sorted", &TComboBox::GetSorted, &TComboBox::SetSorted)
        .Published("ItemIndex", &TComboBox::GetItemIndex, &TComboBox::SetItemIndex)
        .Published("Text", &TComboBox::GetText, &TComboBox::SetText)
        .Published("OnChange", &TComboBox::OnChange, &TComboBox::OnChange)
        .Published("OnCloseUp", &TComboBox::OnCloseUp, &TComboBox::OnCloseUp)
        .Published("OnDrawItem", &TComboBox::OnDrawItem, &TComboBox::OnDrawItem)
        .Published("OnDropDown", &TComboBox::OnDropDown, &TComboBox::OnDropDown)
        .Published("OnMeasureItem", &TComboBox::OnMeasureItem, &TComboBox::OnMeasureItem)
        .Published("OnSelect", &TComboBox::OnSelect, &TComboBox::OnSelect);
}

namespace {

// The combo's list messages, handed to the shared item-strings class in the order its TMessages
// record declares them.
const TItemStrings::TMessages ComboBoxMessages{CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING,
                                               CB_RESETCONTENT, CB_GETCOUNT,     CB_GETLBTEXT,
                                               CB_GETLBTEXTLEN, CB_GETITEMDATA,  CB_SETITEMDATA};

} // namespace

TCustomComboBox::TCustomComboBox(rtl::TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TItemStrings>(this, ComboBoxMessages)),
      FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
    // A default size of 145 by 21, with the caption kept out of the window; CreateParams also
    // clears it.
    SetBounds(GetLeft(), GetTop(), 145, 21);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    FControlStyle.Exclude(csSetCaption);
}

TCustomComboBox::~TCustomComboBox() {
    // Unbinds the canvas while the control is still whole, before the members are destroyed.
    FCanvas->SetControl(nullptr);
}

int TCustomComboBox::GetItemIndex() {
    // Without a window the held index is answered; DestroyWnd fills it from the window before the
    // window goes.
    return HandleAllocated() ? int(win::SendMessage(GetHandle(), CB_GETCURSEL, 0, 0)) : FHeldItemIndex;
}

void TCustomComboBox::SetItemIndex(int AValue) {
    if (HandleAllocated())
        win::SendMessage(GetHandle(), CB_SETCURSEL, win::WPARAM(AValue), 0);
    else
        FHeldItemIndex = AValue;
}

void TCustomComboBox::SetStyle(TComboBoxStyle AValue) {
    if (FStyle == AValue)
        return;
    FStyle = AValue;
    // The style sets creation flags, so the window is recreated; DestroyWnd saves and CreateWnd
    // restores items, index and text.
    RecreateWnd();
}

int TCustomComboBox::GetItemHeight() {
    // For standard styles the window's own item height is answered; owner-draw styles answer the
    // stored height.
    if (HandleAllocated() && (FStyle == csDropDown || FStyle == csDropDownList || FStyle == csSimple))
        return int(win::SendMessage(GetHandle(), CB_GETITEMHEIGHT, 0, 0));
    return FItemHeight;
}

void TCustomComboBox::SetItemHeight(int AValue) {
    // Non-positive or unchanged heights are ignored. Only owner-draw styles recreate the window,
    // since only they send CB_SETITEMHEIGHT.
    if (AValue <= 0 || AValue == FItemHeight)
        return;
    FItemHeight = AValue;
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
        RecreateWnd();
}

void TCustomComboBox::SetSorted(bool AValue) {
    if (GetSorted() == AValue)
        return;
    // The items are re-sorted first; CBS_SORT is a creation style, hence the recreate.
    FItems->SetSorted(AValue);
    RecreateWnd();
}

bool TCustomComboBox::GetDroppedDown() {
    return HandleAllocated() && win::SendMessage(GetHandle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool AValue) {
    win::SendMessage(GetHandle(), CB_SHOWDROPDOWN, AValue, 0);
}

std::string TCustomComboBox::GetText() {
    return HandleAllocated() ? win::GetWindowTextString(GetHandle()) : FHeldText;
}

void TCustomComboBox::SetText(const std::string& AValue) {
    // The held copy is always updated, so it stays current even while a window exists.
    FHeldText = AValue;
    if (HandleAllocated())
        win::SetWindowText(GetHandle(), AValue.c_str());
}

void TCustomComboBox::Clear() {
    FItems->Clear();
    SetText("");
}

void TCustomComboBox::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    RegisterComboBoxClass();
    AParams.Caption.clear();
    AParams.Style |= CBS_HASSTRINGS | CBS_AUTOHSCROLL;
    // Indexed by FStyle, so the rows follow TComboBoxStyle's order: drop-down, simple, drop-down
    // list, then both owner-draw kinds as drop-down lists.
    static constexpr win::DWORD Kinds[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST,
                                           CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                           CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
    AParams.Style |= Kinds[FStyle];
    if (GetSorted())
        AParams.Style |= CBS_SORT;
    win::WNDCLASS Combo;
    win::GetClassInfo(nullptr, ComboBoxClassName, &Combo);
    // The control uses the registered combo window's procedure as its own.
    AParams.WindowClass.lpfnWndProc = Combo.lpfnWndProc;
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TCustomComboBox::CreateWnd() {
    inherited::CreateWnd();
    const win::HWND W = GetHandle();
    COMBOBOXINFO Info;
    // The edit and list child handles are read back once the window exists; FEditHandle stays null
    // when the window has no edit.
    win::SendMessage(W, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<win::LPARAM>(&Info));
    FEditHandle = Info.hwndItem;
    FListHandle = Info.hwndList;
    win::SendMessage(W, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 0);
    // Owner-draw heights go in before the items are restored.
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
        win::SendMessage(W, CB_SETITEMHEIGHT, 0, win::LPARAM(FItemHeight));
    FItems->RestoreToWindow();
    // A held selection wins over held text: text is set only with no selection and only where an
    // edit exists to show it.
    if (FHeldItemIndex >= 0)
        win::SendMessage(W, CB_SETCURSEL, win::WPARAM(FHeldItemIndex), 0);
    else if (FEditHandle && !FHeldText.empty())
        win::SetWindowText(W, FHeldText.c_str());
}

void TCustomComboBox::DestroyWnd() {
    // Index, text and items are saved only when the window goes while the control lives on, as in
    // RecreateWnd.
    if (HandleAllocated() && !GetComponentState().Contains(rtl::csDestroying)) {
        FHeldItemIndex = GetItemIndex();
        FHeldText = GetText();
        FItems->SaveFromWindow();
    }
    // Child handles are cleared before the inherited destroy so none outlives its window.
    FEditHandle = FListHandle = nullptr;
    inherited::DestroyWnd();
}

void TCustomComboBox::KeyPress(char32_t& AKey) {
    inherited::KeyPress(AKey);
}

void TCustomComboBox::DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
    if (OnDrawItem) {
        OnDrawItem(this, AIndex, ARect, AState);
        return;
    }
    // The default draws the item's text two pixels in; an index outside the items only fills the
    // rectangle.
    FCanvas->FillRect(ARect);
    if (AIndex >= 0 && AIndex < FItems->GetCount())
        FCanvas->TextOut(ARect.Left + 2, ARect.Top, FItems->Get(AIndex));
}

void TCustomComboBox::MeasureItem(int AIndex, int& AHeight) {
    if (OnMeasureItem)
        OnMeasureItem(this, AIndex, AHeight);
}

void TCustomComboBox::Change() {
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::Select() {
    // With an OnSelect handler a selection no longer raises OnChange; otherwise it falls back to
    // Change.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown() {
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::Dispatch(TMessage& Message) {
    // The combo's own messages are the window's business alone: straight to it.
    if (Message.Msg >= CB_GETEDITSEL && Message.Msg <= CB_GETCOMBOBOXINFO) {
        DefaultHandler(Message);
        return;
    }
    switch (Message.Msg) {
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
        DefaultHandler(Message);
        return;
    // The edit's and the list's colours come from the combo itself.
    case win::WM_CTLCOLORMSGBOX:
    case win::WM_CTLCOLOREDIT:
    case win::WM_CTLCOLORLISTBOX:
    case win::WM_CTLCOLORBTN:
    case win::WM_CTLCOLORDLG:
    case win::WM_CTLCOLORSCROLLBAR:
    case win::WM_CTLCOLORSTATIC:
    case win::CN_CTLCOLORMSGBOX:
    case win::CN_CTLCOLOREDIT:
    case win::CN_CTLCOLORLISTBOX:
    case win::CN_CTLCOLORBTN:
    case win::CN_CTLCOLORDLG:
    case win::CN_CTLCOLORSCROLLBAR:
    case win::CN_CTLCOLORSTATIC:
        // Colour requests from every child kind, direct or reflected, get the same combo colours
        // for the DC in WParam.
        Message.Result = reinterpret_cast<win::LRESULT>(AnswerItemColors(
            this, reinterpret_cast<win::HDC>(Message.WParam), scComboBox, sfComboBoxItemNormal));
        return;
    case win::CN_DRAWITEM:
        // A null record draws nothing but is still reported handled.
        if (const auto* Draw = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam))
            PaintOwnerDrawnItem(this, FCanvas.get(), *Draw, FItems->GetCount(), scComboBox,
                                sfComboBoxItemNormal,
                                [this](int AIndex, const TRect& ARect, TOwnerDrawState AState) {
                                    DrawItem(AIndex, ARect, AState);
                                });
        Message.Result = 1;
        return;
    case win::CN_MEASUREITEM: {
        auto* Measure = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
        // A null record returns without setting a result.
        if (!Measure)
            return;
        // Fixed style uses FItemHeight for every item; variable style lets MeasureItem change it
        // per item. Heights below 1 become 1.
        int Height = FItemHeight;
        if (FStyle == csOwnerDrawVariable)
            MeasureItem(int(Measure->itemID), Height);
        Measure->itemHeight = win::UINT(std::max(Height, 1));
        Message.Result = 1;
        return;
    }
    case win::CN_COMMAND:
        // The notification code is in the high word; codes not listed are ignored.
        switch (win::HIWORD(Message.WParam)) {
        case CBN_SELCHANGE:
            Select();
            break;
        case CBN_EDITCHANGE:
            Change();
            break;
        case CBN_DROPDOWN:
            DropDown();
            break;
        case CBN_CLOSEUP:
            CloseUp();
            break;
        default:
            break;
        }
        return;
    case win::CM_FONTCHANGED:
        // Here the window gets the new font, with a repaint, before the inherited handling runs.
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

void InitializeUnit() {
    rtl::RegisterClasses({TComboBox::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TComboBox::StaticClassInfo());
}

// Depends on ComboBoxControl and StdListBoxes, so those units start up first.
const rtl::TUnitRegistration Registration("StdComboBoxes", {"ComboBoxControl", "StdListBoxes"},
                                          InitializeUnit, FinalizeUnit);

} // namespace

} // namespace vcl
