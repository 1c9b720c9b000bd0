// platform/vcl/StdListBoxes.cpp
// TItemStrings and TCustomListBox: the list box control over the platform's list box window.
#include "platform/vcl/StdCtrls.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ControlRecords.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

#include <algorithm>

RTL_KEEP_UNIT;

namespace vcl {

// Picks an item's text and back colours. A selected item takes the highlight pair. An unselected
// item takes the control's own colour and font colour. Under a non-system style, the default
// clWindow and clWindowText are swapped for the style's item colours, but only when seClient or
// seFont is set. Any other colour goes through GetSystemColor. For example, a clRed control keeps
// its red as the style maps it.
void ItemColorsOf(TWinControl* AControl, TStyleColor AItems, TStyleFont AText, bool ASelected,
                  TColor& ATextColor, TColor& ABackColor) {
    TCustomStyleServices* Style = StyleServices(AControl);
    const bool Custom = Style && !Style->IsSystemStyle();
    // A selected item ignores the control's colours entirely.
    if (ASelected) {
        ATextColor = Custom ? Style->GetSystemColor(clHighlightText) : clHighlightText;
        ABackColor = Custom ? Style->GetSystemColor(clHighlight) : clHighlight;
        return;
    }
    ABackColor = AControl->GetColor();
    ATextColor = AControl->GetFont()->GetColor();
    // Under the system style the control's colours are used as they are.
    if (!Custom)
        return;
    const TStyleElements Elements = AControl->GetStyleElements();
    ABackColor = Elements.Contains(seClient) && ABackColor == clWindow ? Style->GetStyleColor(AItems)
                                                                       : Style->GetSystemColor(ABackColor);
    ATextColor = Elements.Contains(seFont) && ATextColor == clWindowText ? Style->GetStyleFontColor(AText)
                                                                         : Style->GetSystemColor(ATextColor);
}

namespace {

// Sets the canvas up for one item. It copies the font only when a drawn property differs, then
// always sets the colours.
void PrepareItemCanvas(TCanvas* ACanvas, TFont* AFont, TColor ATextColor, TColor ABackColor) {
    TFont* F = ACanvas->GetFont();
    // A font that changes makes its handle again: items drawn in a row keep the one they share.
    const bool Same = F->GetName() == AFont->GetName() && F->GetHeight() == AFont->GetHeight() &&
                      F->GetStyle() == AFont->GetStyle() && F->GetCharset() == AFont->GetCharset() &&
                      F->GetPitch() == AFont->GetPitch() && F->GetQuality() == AFont->GetQuality() &&
                      F->GetOrientation() == AFont->GetOrientation();
    if (!Same)
        F->Assign(AFont);
    // The colour is set after Assign, because Assign would bring the control font's colour instead
    // of the chosen one.
    F->SetColor(ATextColor);
    ACanvas->GetBrush()->SetColor(ABackColor);
    ACanvas->GetBrush()->SetStyle(bsSolid);
}

} // namespace

// Handles one draw request. It binds the canvas to the request's DC, sets fonts and colours for
// the item's selection state, then lets ADrawItem paint. An ID outside 0..ACount-1 is only filled
// with the back colour. That includes the -1 that itemID becomes when a list box draws focus on an
// empty list.
void PaintOwnerDrawnItem(TWinControl* AControl, TControlCanvas* ACanvas, const DRAWITEMSTRUCT& ADraw,
                         int ACount, TStyleColor AItems, TStyleFont AText,
                         const std::function<void(int, const TRect&, TOwnerDrawState)>& ADrawItem) {
    const TOwnerDrawState State = TOwnerDrawState::FromMask(ADraw.itemState);
    detail::TCanvasOnDC OnDC(ACanvas, ADraw.hDC);
    TColor Text, Back;
    ItemColorsOf(AControl, AItems, AText, State.Contains(odSelected), Text, Back);
    PrepareItemCanvas(ACanvas, AControl->GetFont(), Text, Back);
    const TRect R(ADraw.rcItem);
    const int Index = int(ADraw.itemID);
    if (Index >= 0 && Index < ACount)
        ADrawItem(Index, R, State);
    else
        ACanvas->FillRect(R);
    // The focus rectangle comes last so that it sits over whatever the callback drew.
    if (State.Contains(odFocused))
        ACanvas->DrawFocusRect(R);
}

// Answers a colour query for unselected items. The stock DC brush has its colour set on this DC,
// so no brush object is made or freed per message.
win::HBRUSH AnswerItemColors(TWinControl* AControl, win::HDC DC, TStyleColor AItems, TStyleFont AText) {
    TColor Text, Back;
    ItemColorsOf(AControl, AItems, AText, false, Text, Back);
    gdi::SetTextColor(DC, ColorToRGB(Text));
    gdi::SetBkColor(DC, ColorToRGB(Back));
    gdi::SetDCBrushColor(DC, ColorToRGB(Back));
    return reinterpret_cast<win::HBRUSH>(gdi::GetStockObject(gdi::DC_BRUSH));
}

// --- TItemStrings -----------------------------------------------------------------------------

RTL_DESCRIBE(TItemStrings, B) {}

// Made in the control's constructor, where its type is already the list box's (or the combo's).
TItemStrings::TItemStrings(TWinControl* AControl, const TMessages& AMessages)
    : FControl(AControl), FListBox(dynamic_cast<TCustomListBox*>(AControl)), FMessages(AMessages) {}

// Reading allows indexes 0..Count-1, while inserting also allows Count, which appends. With 3
// items, Get accepts 0..2 and Insert accepts 0..3.
void TItemStrings::CheckIndex(int AIndex, bool AInsert) const {
    if (AIndex < 0 || AIndex > GetCount() - (AInsert ? 0 : 1))
        throw rtl::EStringListError(rtl::Format("List index out of bounds (%d)", AIndex));
}

int TItemStrings::GetCount() const {
    // With a window the window's list is the store, otherwise FHeld is.
    return Windowed() ? int(win::SendMessage(Wnd(), FMessages.Count, 0, 0)) : int(FHeld.size());
}

std::string TItemStrings::Get(int AIndex) const {
    CheckIndex(AIndex);
    if (!Windowed())
        return FHeld[size_t(AIndex)].first;
    // The buffer gets one extra byte for the terminator the window writes, then is trimmed back. A
    // negative length is treated as empty.
    const int Length = int(win::SendMessage(Wnd(), FMessages.GetTextLen, win::WPARAM(AIndex), 0));
    std::string Text(size_t(std::max(Length, 0)) + 1, '\0');
    win::SendMessage(Wnd(), FMessages.GetText, win::WPARAM(AIndex),
                     reinterpret_cast<win::LPARAM>(Text.data()));
    Text.resize(size_t(std::max(Length, 0)));
    return Text;
}

// Replaces an item by deleting and re-inserting it, keeping its object. The selection is read
// first because deleting the item clears it, and it is put back only if it was on this item.
void TItemStrings::Put(int AIndex, const std::string& AValue) {
    rtl::TObject* Object = GetObject(AIndex);
    const int Selected =
        FControl->HandleAllocated() && FListBox ? FListBox->GetItemIndex() : -1;
    Delete(AIndex);
    InsertObject(AIndex, AValue, Object);
    if (Selected == AIndex)
        FListBox->SetItemIndex(AIndex);
}

rtl::TObject* TItemStrings::GetObject(int AIndex) const {
    CheckIndex(AIndex);
    if (!Windowed())
        return FHeld[size_t(AIndex)].second;
    return reinterpret_cast<rtl::TObject*>(
        win::SendMessage(Wnd(), FMessages.GetData, win::WPARAM(AIndex), 0));
}

void TItemStrings::PutObject(int AIndex, rtl::TObject* AObject) {
    CheckIndex(AIndex);
    if (!Windowed())
        FHeld[size_t(AIndex)].second = AObject;
    else
        win::SendMessage(Wnd(), FMessages.SetData, win::WPARAM(AIndex),
                         reinterpret_cast<win::LPARAM>(AObject));
}

int TItemStrings::Add(const std::string& AValue) {
    return AddObject(AValue, nullptr);
}

int TItemStrings::AddObject(const std::string& AValue, rtl::TObject* AObject) {
    int Index;
    if (Windowed()) {
        // The window chooses the position (a sorted window places the text in order), so its
        // returned index is the one reported.
        Index = int(win::SendMessage(Wnd(), FMessages.Add, 0, reinterpret_cast<win::LPARAM>(AValue.c_str())));
        // A negative answer is the window's error or out-of-space result.
        if (Index < 0)
            throw rtl::EOutOfResources("Insufficient space in list");
        if (AObject)
            win::SendMessage(Wnd(), FMessages.SetData, win::WPARAM(Index),
                             reinterpret_cast<win::LPARAM>(AObject));
    } else {
        Index = int(FHeld.size());
        // Held items stay sorted by a case-insensitive upper bound, so equal texts go after
        // existing ones. With "a","c" held, adding "B" lands at index 1.
        if (FSorted)
            Index = int(std::upper_bound(FHeld.begin(), FHeld.end(), AValue,
                                         [](const std::string& A, const auto& B) {
                                             return rtl::CompareText(A, B.first) < 0;
                                         }) -
                        FHeld.begin());
        FHeld.insert(FHeld.begin() + Index, {AValue, AObject});
    }
    // Tells the list box which index gained an item.
    if (TCustomListBox* List = FListBox)
        List->ItemInserted(Index);
    return Index;
}

void TItemStrings::Insert(int AIndex, const std::string& AValue) {
    InsertObject(AIndex, AValue, nullptr);
}

// Places the item at AIndex as asked. Without a window, this is done even when the strings are
// sorted.
void TItemStrings::InsertObject(int AIndex, const std::string& AValue, rtl::TObject* AObject) {
    CheckIndex(AIndex, true);
    if (Windowed()) {
        const int Index = int(win::SendMessage(Wnd(), FMessages.Insert, win::WPARAM(AIndex),
                                               reinterpret_cast<win::LPARAM>(AValue.c_str())));
        if (Index < 0)
            throw rtl::EOutOfResources("Insufficient space in list");
        if (AObject)
            win::SendMessage(Wnd(), FMessages.SetData, win::WPARAM(Index),
                             reinterpret_cast<win::LPARAM>(AObject));
    } else {
        FHeld.insert(FHeld.begin() + AIndex, {AValue, AObject});
    }
    if (TCustomListBox* List = FListBox)
        List->ItemInserted(AIndex);
}

void TItemStrings::Delete(int AIndex) {
    CheckIndex(AIndex);
    if (Windowed())
        win::SendMessage(Wnd(), FMessages.Delete, win::WPARAM(AIndex), 0);
    else
        FHeld.erase(FHeld.begin() + AIndex);
    if (TCustomListBox* List = FListBox)
        List->ItemDeleted(AIndex);
}

// Empties both stores, since FHeld may hold items saved for a coming window.
void TItemStrings::Clear() {
    if (Windowed())
        win::SendMessage(Wnd(), FMessages.Reset, 0, 0);
    FHeld.clear();
    if (TCustomListBox* List = FListBox)
        List->ItemsCleared();
}

// Linear, case-insensitive search that returns the first match or -1. With a window, each item
// costs two messages.
int TItemStrings::IndexOf(std::string_view AValue) const {
    const int N = GetCount();
    for (int I = 0; I < N; ++I)
        if (rtl::CompareText(Get(I), AValue) == 0)
            return I;
    return -1;
}

// Turning sorting on re-sorts what is held at once. Turning it off leaves the current order.
void TItemStrings::SetSorted(bool AValue) {
    if (FSorted == AValue)
        return;
    FSorted = AValue;
    // Sorting from now on: what is held (no window, or saved for the next one) is sorted too.
    if (FSorted)
        std::stable_sort(FHeld.begin(), FHeld.end(),
                         [](const auto& A, const auto& B) { return rtl::CompareText(A.first, B.first) < 0; });
}

// BeginUpdate / EndUpdate switch the window's redraw off and on: inserts then touch no layout.
void TItemStrings::SetUpdateState(bool AUpdating) {
    // Without a window there is no redraw to switch.
    if (!Windowed())
        return;
    win::SendMessage(Wnd(), win::WM_SETREDRAW, AUpdating ? 0 : 1, 0);
    // Ending an update repaints everything, since redraw was off while items changed.
    if (!AUpdating)
        win::InvalidateRect(Wnd(), nullptr, win::TRUE);
}

// Copies every window item, text and object, into FHeld, replacing anything held before. It runs
// before the window goes away.
void TItemStrings::SaveFromWindow() {
    if (!Windowed())
        return;
    const int N = GetCount();
    std::vector<std::pair<std::string, rtl::TObject*>> Items;
    Items.reserve(size_t(N));
    for (int I = 0; I < N; ++I)
        Items.emplace_back(Get(I), GetObject(I));
    FHeld = std::move(Items);
}

// Refills a new window from FHeld, then empties FHeld so the window is again the only store.
void TItemStrings::RestoreToWindow() {
    if (!Windowed())
        return;
    const win::HWND W = Wnd();
    // Sorting happens here because appending at -1 does not sort even in a sorted list box.
    if (FSorted)
        std::stable_sort(FHeld.begin(), FHeld.end(),
                         [](const auto& A, const auto& B) { return rtl::CompareText(A.first, B.first) < 0; });
    // Redraw stays off while the window is emptied and filled, so it is not repainted for each
    // item.
    win::SendMessage(W, win::WM_SETREDRAW, 0, 0);
    win::SendMessage(W, FMessages.Reset, 0, 0);
    for (const auto& [Text, Object] : FHeld) {
        // Held items are in their order already; inserting at the end keeps it even when sorted.
        const win::LRESULT Index = win::SendMessage(W, FMessages.Insert, win::WPARAM(-1),
                                                    reinterpret_cast<win::LPARAM>(Text.c_str()));
        // The object is attached only when the insert gave a valid index.
        if (Object && Index >= 0)
            win::SendMessage(W, FMessages.SetData, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(Object));
    }
    FHeld.clear();
    win::SendMessage(W, win::WM_SETREDRAW, 1, 0);
}

// --- TCustomListBox ---------------------------------------------------------------------------

RTL_DESCRIBE(TCustomListBox, B) {
    B.Protected("BorderStyle", &TCustomListBox::GetBorderStyle, &TCustomListBox::SetBorderStyle)
        .Protected("Columns", &TCustomListBox::GetColumns, &TCustomListBox::SetColumns)
        .Protected("ExtendedSelect", &TCustomListBox::GetExtendedSelect, &TCustomListBox::SetExtendedSelect)
        .Protected("IntegralHeight", &TCustomListBox::GetIntegralHeight, &TCustomListBox::SetIntegralHeight)
        .Protected("ItemHeight", &TCustomListBox::GetItemHeight, &TCustomListBox::SetItemHeight)
        .Protected("Items", &TCustomListBox::GetItems, &TCustomListBox::SetItems)
        .Protected("MultiSelect", &TCustomListBox::GetMultiSelect, &TCustomListBox::SetMultiSelect)
        .Protected("Sorted", &TCustomListBox::GetSorted, &TCustomListBox::SetSorted)
        .Protected("Style", &TCustomListBox::GetStyle, &TCustomListBox::SetStyle)
        .Protected("OnDrawItem", &TCustomListBox::OnDrawItem, &TCustomListBox::OnDrawItem)
        .Protected("OnMeasureItem", &TCustomListBox::OnMeasureItem, &TCustomListBox::OnMeasureItem);
}

RTL_DESCRIBE(TListBox, B) {
    B.Published("BorderStyle", &TListBox::GetBorderStyle, &TListBox::SetBorderStyle)
        .Published("Columns", &TListBox::GetColumns, &TListBox::SetColumns)
        .Published("ExtendedSelect", &TListBox::GetExtendedSelect, &TListBox::SetExtendedSelect)
        .Published("IntegralHeight", &TListBox::GetIntegralHeight, &TListBox::SetIntegralHeight)
        .Published("ItemHeight", &TListBox::GetItemHeight, &TListBox::SetItemHeight)
        .Published("Items", &TListBox::GetItems, &TListBox::SetItems)
        .Published("MultiSelect", &TListBox::GetMultiSelect, &TListBox::SetMultiSelect)
        .Published("Sorted", &TListBox::GetSorted, &TListBox::SetSorted)
        .Published("Style", &TListBox::GetStyle, &TListBox::SetStyle)
        .Published("OnDrawItem", &TListBox::OnDrawItem, &TListBox::OnDrawItem)
        .Published("OnMeasureItem", &TListBox::OnMeasureItem, &TListBox::OnMeasureItem);
}

namespace {

// The list box's messages, in the order of the TMessages fields, so TItemStrings can drive this
// window through them.
const TItemStrings::TMessages ListBoxMessages{LB_ADDSTRING,    LB_INSERTSTRING,  LB_DELETESTRING,
                                              LB_RESETCONTENT, win::LB_GETCOUNT, LB_GETTEXT,
                                              LB_GETTEXTLEN,   LB_GETITEMDATA,   LB_SETITEMDATA};

} // namespace

// The canvas is tied to this control so owner drawing paints on it. New list boxes are 121 by 97
// and use clWindow rather than the parent's colour.
TCustomListBox::TCustomListBox(rtl::TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TItemStrings>(this, ListBoxMessages)),
      FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
    SetBounds(GetLeft(), GetTop(), 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

// Detaches the canvas before the control goes away.
TCustomListBox::~TCustomListBox() {
    FCanvas->SetControl(nullptr);
}

// Without a window this returns the held index. A multi-select list reports its caret item, or -1
// when it has no items.
int TCustomListBox::GetItemIndex() {
    if (!HandleAllocated())
        return FHeldItemIndex;
    const win::HWND W = GetHandle();
    if (FMultiSelect)
        return GetCount() ? int(win::SendMessage(W, LB_GETCARETINDEX, 0, 0)) : -1;
    return int(win::SendMessage(W, LB_GETCURSEL, 0, 0));
}

// Without a window the value is kept and applied in CreateWnd.
void TCustomListBox::SetItemIndex(int AValue) {
    if (!HandleAllocated()) {
        FHeldItemIndex = AValue;
        return;
    }
    if (FMultiSelect)
        win::SendMessage(GetHandle(), LB_SETCARETINDEX, win::WPARAM(AValue), 0);
    else
        win::SendMessage(GetHandle(), LB_SETCURSEL, win::WPARAM(AValue), 0);
}

int TCustomListBox::GetTopIndex() {
    return HandleAllocated() ? int(win::SendMessage(GetHandle(), LB_GETTOPINDEX, 0, 0)) : FHeldTopIndex;
}

void TCustomListBox::SetTopIndex(int AValue) {
    if (HandleAllocated())
        win::SendMessage(GetHandle(), LB_SETTOPINDEX, win::WPARAM(AValue), 0);
    else
        FHeldTopIndex = AValue;
}

// A standard list reports its window's item height. Owner-drawn styles, or a list with no window,
// use the stored value.
int TCustomListBox::GetItemHeight() {
    if (HandleAllocated() && FStyle == lbStandard)
        return int(win::SendMessage(GetHandle(), LB_GETITEMHEIGHT, 0, 0));
    return FItemHeight;
}

// Values of zero or less are ignored. Recreating the window lets CreateWnd and measuring apply the
// new height.
void TCustomListBox::SetItemHeight(int AValue) {
    if (AValue <= 0 || FItemHeight == AValue)
        return;
    FItemHeight = AValue;
    RecreateWnd();
}

// Style, selection mode, sorting, columns, integral height and border are window creation flags,
// so each setter recreates the window when its value changes.
void TCustomListBox::SetStyle(TListBoxStyle AValue) {
    if (FStyle == AValue)
        return;
    FStyle = AValue;
    RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool AValue) {
    if (FMultiSelect == AValue)
        return;
    FMultiSelect = AValue;
    RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool AValue) {
    if (FExtendedSelect == AValue)
        return;
    FExtendedSelect = AValue;
    RecreateWnd();
}

void TCustomListBox::SetSorted(bool AValue) {
    if (GetSorted() == AValue)
        return;
    // The strings are switched first. RecreateWnd then saves the items, and RestoreToWindow sorts
    // them under the new setting.
    FItems->SetSorted(AValue);
    RecreateWnd();
}

void TCustomListBox::SetColumns(int AValue) {
    // Negative counts are ignored; 0 means a single, non-column list.
    if (FColumns == AValue || AValue < 0)
        return;
    FColumns = AValue;
    RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool AValue) {
    if (FIntegralHeight == AValue)
        return;
    FIntegralHeight = AValue;
    RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TFormBorderStyle AValue) {
    if (FBorderStyle == AValue)
        return;
    FBorderStyle = AValue;
    RecreateWnd();
}

// A negative answer means the index is out of range and raises EListError.
bool TCustomListBox::GetSelected(int AIndex) {
    const win::LRESULT R = win::SendMessage(GetHandle(), LB_GETSEL, win::WPARAM(AIndex), 0);
    if (R < 0)
        throw rtl::EListError(rtl::Format("List index out of bounds (%d)", AIndex));
    return R != 0;
}

// A multi-select list sets the item's own flag. A single-select list selects the item, or
// deselects it only when it is the current item.
void TCustomListBox::SetSelected(int AIndex, bool AValue) {
    const win::HWND W = GetHandle();
    if (FMultiSelect) {
        if (win::SendMessage(W, LB_SETSEL, AValue, win::LPARAM(AIndex)) < 0)
            throw rtl::EListError(rtl::Format("List index out of bounds (%d)", AIndex));
        return;
    }
    if (AValue)
        SetItemIndex(AIndex);
    else if (GetItemIndex() == AIndex)
        SetItemIndex(-1);
}

int TCustomListBox::GetSelCount() {
    return HandleAllocated() ? int(win::SendMessage(GetHandle(), LB_GETSELCOUNT, 0, 0)) : 0;
}

// LB_ITEMFROMPOINT gives the nearest item in the low word and a nonzero high word when the point
// lies outside the client area. With AExisting false the nearest item is returned anyway.
int TCustomListBox::ItemAtPos(const TPoint& APos, bool AExisting) {
    const win::LRESULT R =
        win::SendMessage(GetHandle(), LB_ITEMFROMPOINT, 0, win::MAKELPARAM(APos.X, APos.Y));
    const bool Outside = win::HIWORD(win::DWORD(R)) != 0;
    if (AExisting && Outside)
        return -1;
    return win::LOWORD(win::DWORD(R));
}

TRect TCustomListBox::ItemRect(int AIndex) {
    win::RECT R{};
    win::SendMessage(GetHandle(), LB_GETITEMRECT, win::WPARAM(AIndex), reinterpret_cast<win::LPARAM>(&R));
    return TRect(R);
}

// An lParam of -1 applies LB_SETSEL to every item.
void TCustomListBox::ClearSelection() {
    if (FMultiSelect)
        win::SendMessage(GetHandle(), LB_SETSEL, 0, -1);
    else
        SetItemIndex(-1);
}

// A single-select list is left as it is.
void TCustomListBox::SelectAll() {
    if (FMultiSelect)
        win::SendMessage(GetHandle(), LB_SETSEL, 1, -1);
}

// Builds the creation flags from the fields. Sorting, selection mode, owner drawing, columns,
// integral height and border are all fixed here.
void TCustomListBox::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    RegisterListBoxClass();
    AParams.Style |= win::WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY;
    if (GetSorted())
        AParams.Style |= LBS_SORT;
    if (FMultiSelect)
        AParams.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (FStyle == lbOwnerDrawFixed || FStyle == lbVirtualOwnerDraw)
        AParams.Style |= LBS_OWNERDRAWFIXED;
    else if (FStyle == lbOwnerDrawVariable)
        AParams.Style |= LBS_OWNERDRAWVARIABLE;
    // A multi-column list scrolls by columns, sideways.
    if (FColumns > 0)
        AParams.Style |= LBS_MULTICOLUMN | win::WS_HSCROLL;
    if (!FIntegralHeight)
        AParams.Style |= LBS_NOINTEGRALHEIGHT;
    if (FBorderStyle == bsSingle)
        AParams.ExStyle |= win::WS_EX_CLIENTEDGE;
    // The class takes the system list box's window procedure, so the platform's list behaviour
    // handles the window.
    win::WNDCLASS List;
    win::GetClassInfo(nullptr, ListBoxClassName, &List);
    AParams.WindowClass.lpfnWndProc = List.lpfnWndProc;
    // Resizing does not repaint the whole window.
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

// The steps run in order: set the font, set the fixed item height, set the column width, restore
// the items, then restore selection, current index and top index. The last three refer to items,
// so they must come after the items.
void TCustomListBox::CreateWnd() {
    inherited::CreateWnd();
    const win::HWND W = GetHandle();
    win::SendMessage(W, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 0);
    if (FStyle != lbStandard)
        win::SendMessage(W, LB_SETITEMHEIGHT, 0, win::LPARAM(FItemHeight));
    UpdateColumnWidth();
    // A recreated window gets back what the old one held.
    FItems->RestoreToWindow();
    win::SendMessage(W, win::WM_SETREDRAW, 0, 0);
    if (FMultiSelect)
        for (int I : FHeldSelection)
            win::SendMessage(W, LB_SETSEL, 1, win::LPARAM(I));
    SetItemIndex(FHeldItemIndex);
    // A negative held top index is clamped to 0.
    win::SendMessage(W, LB_SETTOPINDEX, win::WPARAM(std::max(FHeldTopIndex, 0)), 0);
    win::SendMessage(W, win::WM_SETREDRAW, 1, 0);
    FHeldSelection.clear();
}

// Columns is how many columns the client shows side by side; the bar never takes width from it.
void TCustomListBox::UpdateColumnWidth() {
    if (FColumns <= 0 || !HandleAllocated())
        return;
    win::RECT Client{};
    win::GetClientRect(GetHandle(), &Client);
    const int Width = std::max(1, int(Client.right) / FColumns);
    win::SendMessage(GetHandle(), LB_SETCOLUMNWIDTH, win::WPARAM(Width), 0);
}

// Before a window that will be recreated is destroyed, its current index, top index,
// multi-selection and items are kept for CreateWnd.
void TCustomListBox::DestroyWnd() {
    // A control going for good has no later window to give the items to.
    if (HandleAllocated() && !GetComponentState().Contains(rtl::csDestroying)) {
        const win::HWND W = GetHandle();
        // The handle still exists here, so this reads the window, not the held value.
        FHeldItemIndex = GetItemIndex();
        FHeldTopIndex = int(win::SendMessage(W, LB_GETTOPINDEX, 0, 0));
        FHeldSelection.clear();
        if (FMultiSelect)
            for (int I = 0, N = GetCount(); I < N; ++I)
                if (win::SendMessage(W, LB_GETSEL, win::WPARAM(I), 0) > 0)
                    FHeldSelection.push_back(I);
        FItems->SaveFromWindow();
    }
    inherited::DestroyWnd();
}

// An OnDrawItem handler replaces the default drawing. The default fills the rectangle and writes
// the text 2 pixels in.
void TCustomListBox::DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
    if (OnDrawItem) {
        OnDrawItem(this, AIndex, ARect, AState);
        return;
    }
    FCanvas->FillRect(ARect);
    if (AIndex >= 0 && AIndex < GetCount())
        FCanvas->TextOut(ARect.Left + 2, ARect.Top, FItems->Get(AIndex));
}

// Without a handler the height stays as given.
void TCustomListBox::MeasureItem(int AIndex, int& AHeight) {
    if (OnMeasureItem)
        OnMeasureItem(this, AIndex, AHeight);
}

// Hands draw requests to the shared painter, with DrawItem as the callback and the list box style
// colours.
void TCustomListBox::DrawItemMessage(const DRAWITEMSTRUCT& ADraw) {
    PaintOwnerDrawnItem(
        this, FCanvas.get(), ADraw, GetCount(), scListBox, sfListItemTextNormal,
        [this](int AIndex, const TRect& ARect, TOwnerDrawState AState) { DrawItem(AIndex, ARect, AState); });
}

void TCustomListBox::Dispatch(TMessage& Message) {
    // The list's own messages are the window's business alone: straight to it.
    if (Message.Msg >= LB_ADDSTRING && Message.Msg <= LB_ITEMFROMPOINT) {
        DefaultHandler(Message);
        return;
    }
    switch (Message.Msg) {
    // The list window paints itself and asks for its colours.
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
        DefaultHandler(Message);
        return;
    case win::CN_DRAWITEM: {
        if (const auto* Draw = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam))
            DrawItemMessage(*Draw);
        // A result of 1 tells the sender that the item was drawn.
        Message.Result = 1;
        return;
    }
    case win::CN_MEASUREITEM: {
        auto* Measure = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
        if (!Measure)
            return;
        // Fixed styles use FItemHeight. Only the variable style asks MeasureItem per item. A
        // height below 1 is raised to 1.
        int Height = FItemHeight;
        if (FStyle == lbOwnerDrawVariable)
            MeasureItem(int(Measure->itemID), Height);
        Measure->itemHeight = win::UINT(std::max(Height, 1));
        Message.Result = 1;
        return;
    }
    case win::CN_COMMAND:
        // The notification code is in the high word of WParam.
        switch (win::HIWORD(Message.WParam)) {
        case LBN_SELCHANGE:
            Click();
            break;
        case LBN_DBLCLK:
            DblClick();
            break;
        default:
            break;
        }
        return;
    // The returned brush and the colours set on the DC paint the list's background and text.
    case win::CN_CTLCOLORLISTBOX:
        Message.Result = reinterpret_cast<win::LRESULT>(AnswerItemColors(
            this, reinterpret_cast<win::HDC>(Message.WParam), scListBox, sfListItemTextNormal));
        return;
    case win::WM_SIZE:
        // The new size is processed first, so the column width is computed from the updated client
        // area.
        inherited::Dispatch(Message);
        UpdateColumnWidth();
        return;
    case win::CM_FONTCHANGED:
        // The new font goes to the window with redraw on, so the list repaints in it.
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

// Registers TListBox so it can be found by its class name.
void InitializeUnit() {
    rtl::RegisterClasses({TListBox::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TListBox::StaticClassInfo());
}

// Ties the register and unregister steps to this unit's start and end.
const rtl::TUnitRegistration Registration("StdListBoxes", {"ListBoxControl"}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace vcl
