// platform/vcl/ListViews.cpp
// TListColumn(s), TListItem(s) and TCustomListView over the platform's list view window.
#include "platform/vcl/ComCtrls.h"

#include "platform/vcl/ViewSupport.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/HeaderControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace vcl {

namespace {

// [[noreturn]] lets range checks call this without a return path; the message names the bad index.
[[noreturn]] void IndexError(int AIndex) {
    throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(AIndex) + ")");
}

// What the window gets for an index that names no image: without it -1 would ask us back.
int WindowImage(int AIndex) {
    // For example, -1 becomes I_IMAGENONE and 3 stays 3.
    return AIndex >= 0 ? AIndex : I_IMAGENONE;
}

// taLeftJustify and any value not listed map to LVCFMT_LEFT.
int FormatOf(TAlignment AAlignment) {
    switch (AAlignment) {
    case taRightJustify: return LVCFMT_RIGHT;
    case taCenter: return LVCFMT_CENTER;
    default: return LVCFMT_LEFT;
    }
}

} // namespace

// Sub-items: the texts of columns 1.. and their images, written through to the window.
class TListSubItems : public rtl::TStrings {
    RTL_CLASS(TListSubItems, rtl::TStrings)
public:
    // FItem is the owning item, not owned here. Every write goes through it to find the window and
    // the row.
    explicit TListSubItems(TListItem* AItem) : FItem(AItem) {}

    int GetCount() const override { return int(FTexts.size()); }
    std::string Get(int AIndex) const override {
        if (AIndex < 0 || AIndex >= GetCount())
            IndexError(AIndex);
        return FTexts[size_t(AIndex)];
    }
    // The stored text changes first, and Send then writes that one cell to the window.
    void Put(int AIndex, const std::string& AValue) override {
        if (AIndex < 0 || AIndex >= GetCount())
            IndexError(AIndex);
        FTexts[size_t(AIndex)] = AValue;
        Send(AIndex);
    }
    // AIndex may equal the count, which appends. A -1 image is inserted alongside so FImages stays
    // as long as FTexts. Every sub-item from AIndex on is resent, because cells are positional and
    // all later ones shift right.
    void Insert(int AIndex, const std::string& AValue) override {
        if (AIndex < 0 || AIndex > GetCount())
            IndexError(AIndex);
        FTexts.insert(FTexts.begin() + AIndex, AValue);
        FImages.insert(FImages.begin() + AIndex, -1);
        SendFrom(AIndex);
    }
    // SendFrom with one extra also resends the old last position. Send clears it, since it is now
    // past the count. For example, with 3 sub-items, deleting 0 sends 0, 1 and 2, and 2 goes out
    // empty.
    void Delete(int AIndex) override {
        if (AIndex < 0 || AIndex >= GetCount())
            IndexError(AIndex);
        FTexts.erase(FTexts.begin() + AIndex);
        FImages.erase(FImages.begin() + AIndex);
        SendFrom(AIndex, 1);
    }
    // The old count is kept so that every formerly filled cell is sent once more, now empty.
    void Clear() override {
        const int Old = GetCount();
        FTexts.clear();
        FImages.clear();
        SendFrom(0, Old);
    }
    int GetImage(int AIndex) const {
        if (AIndex < 0 || AIndex >= GetCount())
            IndexError(AIndex);
        return FImages[size_t(AIndex)];
    }
    void SetImage(int AIndex, int AValue) {
        if (AIndex < 0 || AIndex >= GetCount())
            IndexError(AIndex);
        FImages[size_t(AIndex)] = AValue;
        Send(AIndex);
    }
    // Every sub-item from AFrom, and AExtra cleared ones after them.
    void SendFrom(int AFrom, int AExtra = 0) {
        for (int I = AFrom; I < GetCount() + AExtra; ++I)
            Send(I);
    }

private:
    // Without a window nothing is sent. The texts stay in FTexts, and CreateItem sends them all
    // once the item is placed. iSubItem is AIndex + 1 because column 0 holds the caption. The text
    // is copied to a local because pszText is a non-const pointer.
    void Send(int AIndex) {
        const win::HWND Wnd = FItem->Window();
        if (!Wnd)
            return;
        std::string Text = AIndex < GetCount() ? FTexts[size_t(AIndex)] : std::string();
        LVITEMW Item;
        Item.mask = LVIF_TEXT | LVIF_IMAGE;
        Item.iItem = FItem->GetIndex();
        Item.iSubItem = AIndex + 1;
        Item.pszText = Text.data();
        Item.iImage = WindowImage(AIndex < GetCount() ? FImages[size_t(AIndex)] : -1);
        win::SendMessage(Wnd, LVM_SETITEMW, 0, reinterpret_cast<win::LPARAM>(&Item));
    }

    TListItem* FItem;
    std::vector<std::string> FTexts;
    std::vector<int> FImages; // beside FTexts, -1 for none
};

RTL_DESCRIBE(TListSubItems, B) {}

// --- TListColumn --------------------------------------------------------------------------------

RTL_DESCRIBE(TListColumn, B) {
    B.Published("Alignment", &TListColumn::GetAlignment, &TListColumn::SetAlignment)
        .Published("Caption", &TListColumn::GetCaption, &TListColumn::SetCaption)
        .Published("ImageIndex", &TListColumn::GetImageIndex, &TListColumn::SetImageIndex)
        .Published("Tag", &TListColumn::GetTag, &TListColumn::SetTag)
        .Published("Width", &TListColumn::GetWidth, &TListColumn::SetWidth);
}

TListColumn::TListColumn(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}

// Width is read through GetWidth, so a live report column gives its current, possibly
// user-dragged, width. Sources that are not columns go to the inherited Assign.
void TListColumn::Assign(rtl::TPersistent* ASource) {
    auto* Source = dynamic_cast<TListColumn*>(ASource);
    if (!Source) {
        inherited::Assign(ASource);
        return;
    }
    FCaption = Source->FCaption;
    FWidth = Source->GetWidth();
    FAlignment = Source->FAlignment;
    FImageIndex = Source->FImageIndex;
    FTag = Source->FTag;
    Changed(false);
}

// The result is null when the column sits in a collection other than TListColumns.
TCustomListView* TListColumn::ListView() const {
    auto* Columns = dynamic_cast<TListColumns*>(GetCollection());
    return Columns ? Columns->GetListView() : nullptr;
}

// Without a list or handle only the fields change, and ApplyColumns sends them when the window is
// created. LVCFMT_IMAGE is added only for a non-negative image index. The column's position in the
// collection is its index in the window.
void TListColumn::Apply() const {
    TCustomListView* List = ListView();
    if (!List || !List->HandleAllocated())
        return;
    LVCOLUMNW Column;
    Column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_IMAGE;
    Column.fmt = FormatOf(FAlignment) | (FImageIndex >= 0 ? LVCFMT_IMAGE : 0);
    Column.cx = FWidth;
    std::string Caption = FCaption;
    Column.pszText = Caption.data();
    Column.iImage = FImageIndex;
    win::SendMessage(List->Wnd(), LVM_SETCOLUMNW, win::WPARAM(GetIndex()), reinterpret_cast<win::LPARAM>(&Column));
}

void TListColumn::SetCaption(const std::string& AValue) {
    FCaption = AValue;
    Apply();
}

// The window is asked only in report view with a handle, so a width the user dragged is read live.
// Otherwise the stored FWidth stands.
int TListColumn::GetWidth() const {
    TCustomListView* List = ListView();
    if (List && List->HandleAllocated() && List->FViewStyle == vsReport && GetIndex() >= 0)
        return int(win::SendMessage(List->Wnd(), LVM_GETCOLUMNWIDTH, win::WPARAM(GetIndex()), 0));
    return FWidth;
}

void TListColumn::SetWidth(int AValue) {
    FWidth = AValue;
    Apply();
}

void TListColumn::SetAlignment(TAlignment AValue) {
    FAlignment = AValue;
    Apply();
}

void TListColumn::SetImageIndex(int AValue) {
    FImageIndex = AValue;
    Apply();
}

RTL_DESCRIBE(TListColumns, B) {}

TListColumns::TListColumns(TCustomListView* AOwner)
    : rtl::TCollection(TListColumn::StaticClassInfo()), FListView(AOwner) {}

rtl::TPersistent* TListColumns::GetOwner() const {
    return FListView;
}

// Columns are not reapplied while the list view is being destroyed.
void TListColumns::Update(rtl::TCollectionItem*) {
    if (FListView && !FListView->GetComponentState().Contains(rtl::csDestroying))
        FListView->ApplyColumns();
}

// --- TListItem ----------------------------------------------------------------------------------

RTL_DESCRIBE(TListItem, B) {}

// The sub-item list gets this item as its back pointer, and FSubItems is always a TListSubItems
// from here on.
TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(std::make_unique<TListSubItems>(this)) {}

TListItem::~TListItem() = default;

TCustomListView* TListItem::GetListView() const {
    return FOwner->GetListView();
}

// The result is null when there is no list, no handle, or the item has no index yet. Every
// write-through method checks it, so edits made before the window exists only change fields.
win::HWND TListItem::Window() const {
    TCustomListView* List = GetListView();
    return List && List->HandleAllocated() && FIndex >= 0 ? List->Wnd() : nullptr;
}

int TListItem::GetIndex() const {
    return FIndex;
}

// The text goes straight from FCaption. The row index travels in wParam and iSubItem 0 names the
// caption.
void TListItem::SetCaption(const std::string& AValue) {
    FCaption = AValue;
    if (const win::HWND Wnd = Window()) {
        LVITEMW Item;
        Item.iSubItem = 0;
        Item.pszText = FCaption.data();
        win::SendMessage(Wnd, LVM_SETITEMTEXTW, win::WPARAM(FIndex), reinterpret_cast<win::LPARAM>(&Item));
    }
}

void TListItem::SetSubItems(rtl::TStrings* AValue) {
    FSubItems->Assign(AValue);
}

void TListItem::SetImageIndex(int AValue) {
    FImageIndex = AValue;
    if (const win::HWND Wnd = Window()) {
        LVITEMW Item;
        Item.mask = LVIF_IMAGE;
        Item.iItem = FIndex;
        Item.iImage = WindowImage(AValue);
        win::SendMessage(Wnd, LVM_SETITEMW, 0, reinterpret_cast<win::LPARAM>(&Item));
    }
}

// The cast holds because the constructor always creates a TListSubItems and SetSubItems assigns
// into it instead of replacing it.
int TListItem::GetSubItemImage(int AIndex) const {
    return static_cast<const TListSubItems*>(FSubItems.get())->GetImage(AIndex);
}

void TListItem::SetSubItemImage(int AIndex, int AValue) {
    static_cast<TListSubItems*>(FSubItems.get())->SetImage(AIndex, AValue);
}

// With a window, the live state is read. Otherwise the cached FState is masked.
win::UINT TListItem::GetState(win::UINT AMask) const {
    if (const win::HWND Wnd = Window())
        return win::UINT(win::SendMessage(Wnd, LVM_GETITEMSTATE, win::WPARAM(FIndex), win::LPARAM(AMask)));
    return FState & AMask;
}

// The cache is updated even with a window, so the state survives until CreateItem or CreateWnd
// sends it. For example, FState 0x2002 with state 0 and mask LVIS_SELECTED gives 0x2000.
void TListItem::SetState(win::UINT AState, win::UINT AMask) {
    FState = (FState & ~AMask) | (AState & AMask);
    if (const win::HWND Wnd = Window()) {
        LVITEMW Item;
        Item.state = AState;
        Item.stateMask = AMask;
        win::SendMessage(Wnd, LVM_SETITEMSTATE, win::WPARAM(FIndex), reinterpret_cast<win::LPARAM>(&Item));
    }
}

// Bits 12 to 15 give the index; 0, meaning no state image, is returned as -1. A state of 0x2000
// gives 2.
int TListItem::GetStateIndex() const {
    const int Image = int(GetState(LVIS_STATEIMAGEMASK) >> 12);
    return Image > 0 ? Image : -1;
}

// The value is clamped to 0 to 15 to fit four bits, so -1 stores 0, which is no state image.
void TListItem::SetStateIndex(int AValue) {
    SetState(win::UINT(std::clamp(AValue, 0, 15)) << 12, LVIS_STATEIMAGEMASK);
}

bool TListItem::GetSelected() const {
    return GetState(LVIS_SELECTED) != 0;
}

void TListItem::SetSelected(bool AValue) {
    SetState(AValue ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

bool TListItem::GetFocused() const {
    return GetState(LVIS_FOCUSED) != 0;
}

void TListItem::SetFocused(bool AValue) {
    SetState(AValue ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
}

// LVM_GETITEMRECT reads the portion code from left on input. Without a window, or when the message
// fails, an empty rectangle is returned.
TRect TListItem::DisplayRect(TDisplayCode ACode) const {
    const win::HWND Wnd = Window();
    if (!Wnd)
        return TRect();
    win::RECT R;
    R.left = int(ACode);
    if (!win::SendMessage(Wnd, LVM_GETITEMRECT, win::WPARAM(FIndex), reinterpret_cast<win::LPARAM>(&R)))
        return TRect();
    return TRect(R.left, R.top, R.right, R.bottom);
}

void TListItem::MakeVisible(bool APartialOK) {
    if (const win::HWND Wnd = Window())
        win::SendMessage(Wnd, LVM_ENSUREVISIBLE, win::WPARAM(FIndex), APartialOK);
}

void TListItem::Update() {
    if (const win::HWND Wnd = Window())
        win::SendMessage(Wnd, LVM_UPDATE, win::WPARAM(FIndex), 0);
}

// Deletion goes through the owner so both the list and the window drop the item.
void TListItem::Delete() {
    FOwner->Delete(FIndex);
}

// --- TListItems ---------------------------------------------------------------------------------

RTL_DESCRIBE(TListItems, B) {}

TListItems::~TListItems() = default;

TListItem* TListItems::GetItem(int AIndex) const {
    if (AIndex < 0 || AIndex >= GetCount())
        IndexError(AIndex);
    return FItems[size_t(AIndex)].get();
}

// The cached FIndex is returned without a search. Items of another list give -1.
int TListItems::IndexOf(const TListItem* AItem) const {
    return AItem && AItem->FOwner == this ? AItem->FIndex : -1;
}

// FIndex must equal the item's position, because every message an item sends uses it as the row
// number. A negative start is treated as 0.
void TListItems::Renumber(int AFrom) {
    for (int I = std::max(0, AFrom); I < GetCount(); ++I)
        FItems[size_t(I)]->FIndex = I;
}

// lParam holds the TListItem pointer, which FollowWindowOrder and AlphaSort use to map window rows
// back to items. The state mask leaves out selection and focus; CreateWnd sets those in a second
// pass. Sub-items are sent only after the row exists.
void TListItems::CreateItem(TListItem* AItem, int AIndex) {
    if (!FOwner->HandleAllocated())
        return;
    const win::HWND Wnd = FOwner->Wnd();
    LVITEMW Item;
    Item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    Item.iItem = AIndex;
    Item.pszText = AItem->FCaption.data();
    Item.iImage = WindowImage(AItem->FImageIndex);
    Item.lParam = reinterpret_cast<win::LPARAM>(AItem);
    Item.state = AItem->FState;
    Item.stateMask = LVIS_STATEIMAGEMASK | LVIS_CUT | LVIS_DROPHILITED;
    win::SendMessage(Wnd, LVM_INSERTITEMW, 0, reinterpret_cast<win::LPARAM>(&Item));
    static_cast<TListSubItems*>(AItem->FSubItems.get())->SendFrom(0);
}

// An index out of range appends. A passed item is adopted and owned from here. Renumber runs
// before CreateItem so the new item's FIndex is right when its sub-items are sent.
TListItem* TListItems::AddItem(TListItem* AItem, int AIndex) {
    const int Index = AIndex < 0 || AIndex > GetCount() ? GetCount() : AIndex;
    std::unique_ptr<TListItem> Owned(AItem ? AItem : new TListItem(this));
    TListItem* Item = Owned.get();
    Item->FOwner = this;
    FItems.insert(FItems.begin() + Index, std::move(Owned));
    Renumber(Index);
    CreateItem(Item, Index);
    return Item;
}

TListItem* TListItems::Add() {
    return AddItem(nullptr, -1);
}

TListItem* TListItems::Insert(int AIndex) {
    return AddItem(nullptr, AIndex);
}

void TListItems::Delete(int AIndex) {
    if (AIndex < 0 || AIndex >= GetCount())
        IndexError(AIndex);
    // Without a window, OnDeletion is called directly. With one, it arrives through
    // LVN_DELETEITEM.
    if (FOwner->HandleAllocated()) {
        // The window's notice tells OnDeletion while the item is still whole.
        win::SendMessage(FOwner->Wnd(), LVM_DELETEITEM, win::WPARAM(AIndex), 0);
    } else {
        FOwner->Delete(FItems[size_t(AIndex)].get());
    }
    // A deletion handler may have shrunk the list. When AIndex no longer names an entry, nothing
    // is left to erase.
    if (AIndex >= GetCount())
        return;
    FItems.erase(FItems.begin() + AIndex);
    Renumber(AIndex);
}

// Redraw stays off for the whole clear. FItems is emptied only after the window's notice or the
// direct calls, so OnDeletion still sees every item.
void TListItems::Clear() {
    BeginUpdate();
    if (FOwner->HandleAllocated())
        win::SendMessage(FOwner->Wnd(), LVM_DELETEALLITEMS, 0, 0);
    else
        for (auto& Item : FItems)
            FOwner->Delete(Item.get());
    FItems.clear();
    EndUpdate();
}

// Calls nest through FUpdateCount. Only the first turns redraw off.
void TListItems::BeginUpdate() {
    if (FUpdateCount++ == 0 && FOwner->HandleAllocated())
        win::SendMessage(FOwner->Wnd(), win::WM_SETREDRAW, win::FALSE, 0);
}

// An EndUpdate with no matching BeginUpdate is ignored. The last one turns redraw back on and
// invalidates the whole client with erasing.
void TListItems::EndUpdate() {
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FOwner->HandleAllocated()) {
        win::SendMessage(FOwner->Wnd(), win::WM_SETREDRAW, win::TRUE, 0);
        win::InvalidateRect(FOwner->Wnd(), nullptr, win::TRUE);
    }
}

// The window has already reordered its rows. Each row's lParam gives its item, whose FIndex still
// names its old slot, so the item moves into the new position. Renumber then makes FIndex match
// again. This needs a handle, and every row must carry an item of this list.
void TListItems::FollowWindowOrder() {
    const win::HWND Wnd = FOwner->Wnd();
    std::vector<std::unique_ptr<TListItem>> Sorted(FItems.size());
    for (int I = 0; I < GetCount(); ++I) {
        LVITEMW Item;
        Item.mask = LVIF_PARAM;
        Item.iItem = I;
        win::SendMessage(Wnd, LVM_GETITEMW, 0, reinterpret_cast<win::LPARAM>(&Item));
        auto* Owned = reinterpret_cast<TListItem*>(Item.lParam);
        Sorted[size_t(I)] = std::move(FItems[size_t(Owned->FIndex)]);
    }
    FItems = std::move(Sorted);
    Renumber(0);
}

// --- TIconOptions -------------------------------------------------------------------------------

RTL_DESCRIBE(TIconOptions, B) {
    B.Published("AutoArrange", &TIconOptions::GetAutoArrange, &TIconOptions::SetAutoArrange)
        .Published("WrapText", &TIconOptions::GetWrapText, &TIconOptions::SetWrapText);
}

rtl::TPersistent* TIconOptions::GetOwner() const {
    return FOwner;
}

// The style bit is inverted: wrapping clears LVS_NOLABELWRAP.
void TIconOptions::SetWrapText(bool AValue) {
    FWrapText = AValue;
    FOwner->SetStyleBits(LVS_NOLABELWRAP, AValue ? 0 : LVS_NOLABELWRAP);
}

void TIconOptions::SetAutoArrange(bool AValue) {
    FAutoArrange = AValue;
    FOwner->SetStyleBits(LVS_AUTOARRANGE, AValue ? LVS_AUTOARRANGE : 0);
}

// --- TCustomListView ----------------------------------------------------------------------------

RTL_DESCRIBE(TCustomListView, B) {
    B.Protected("ViewStyle", &TCustomListView::GetViewStyle, &TCustomListView::SetViewStyle)
        .Protected("Checkboxes", &TCustomListView::GetCheckboxes, &TCustomListView::SetCheckboxes)
        .Protected("RowSelect", &TCustomListView::GetRowSelect, &TCustomListView::SetRowSelect)
        .Protected("GridLines", &TCustomListView::GetGridLines, &TCustomListView::SetGridLines)
        .Protected("MultiSelect", &TCustomListView::GetMultiSelect, &TCustomListView::SetMultiSelect)
        .Protected("HideSelection", &TCustomListView::GetHideSelection, &TCustomListView::SetHideSelection)
        .Protected("ReadOnly", &TCustomListView::GetReadOnly, &TCustomListView::SetReadOnly)
        .Protected("ShowColumnHeaders", &TCustomListView::GetShowColumnHeaders,
                   &TCustomListView::SetShowColumnHeaders)
        .Protected("GroupView", &TCustomListView::GetGroupView, &TCustomListView::SetGroupView)
        .Protected("BorderStyle", &TCustomListView::GetBorderStyle, &TCustomListView::SetBorderStyle)
        .Protected("SmallImages", &TCustomListView::GetSmallImages, &TCustomListView::SetSmallImages)
        .Protected("LargeImages", &TCustomListView::GetLargeImages, &TCustomListView::SetLargeImages)
        .Protected("StateImages", &TCustomListView::GetStateImages, &TCustomListView::SetStateImages)
        .Protected("Columns", &TCustomListView::GetColumns, &TCustomListView::SetColumns)
        .Protected("IconOptions", &TCustomListView::GetIconOptions, &TCustomListView::SetIconOptions)
        .Protected("OnChange", &TCustomListView::OnChange, &TCustomListView::OnChange)
        .Protected("OnChanging", &TCustomListView::OnChanging, &TCustomListView::OnChanging)
        .Protected("OnSelectItem", &TCustomListView::OnSelectItem, &TCustomListView::OnSelectItem)
        .Protected("OnItemChecked", &TCustomListView::OnItemChecked, &TCustomListView::OnItemChecked)
        .Protected("OnDeletion", &TCustomListView::OnDeletion, &TCustomListView::OnDeletion)
        .Protected("OnInsert", &TCustomListView::OnInsert, &TCustomListView::OnInsert)
        .Protected("OnColumnClick", &TCustomListView::OnColumnClick, &TCustomListView::OnColumnClick)
        .Protected("OnCompare", &TCustomListView::OnCompare, &TCustomListView::OnCompare)
        .Protected("OnCustomDraw", &TCustomListView::OnCustomDraw, &TCustomListView::OnCustomDraw)
        .Protected("OnCustomDrawItem", &TCustomListView::OnCustomDrawItem, &TCustomListView::OnCustomDrawItem)
        .Protected("OnCustomDrawSubItem", &TCustomListView::OnCustomDrawSubItem,
                   &TCustomListView::OnCustomDrawSubItem)
        .Protected("OnAdvancedCustomDraw", &TCustomListView::OnAdvancedCustomDraw,
                   &TCustomListView::OnAdvancedCustomDraw)
        .Protected("OnAdvancedCustomDrawItem", &TCustomListView::OnAdvancedCustomDrawItem,
                   &TCustomListView::OnAdvancedCustomDrawItem)
        .Protected("OnAdvancedCustomDrawSubItem", &TCustomListView::OnAdvancedCustomDrawSubItem,
                   &TCustomListView::OnAdvancedCustomDrawSubItem);
}

RTL_DESCRIBE(TListView, B) {
    B.Publish("Align")
        .Publish("Anchors")
        .Publish("BorderStyle")
        .Publish("Checkboxes")
        .Publish("Color")
        .Publish("Columns")
        .Publish("Enabled")
        .Publish("Font")
        .Publish("GridLines")
        .Publish("GroupView")
        .Publish("HideSelection")
        .Publish("IconOptions")
        .Publish("LargeImages")
        .Publish("MultiSelect")
        .Publish("ParentFont")
        .Publish("ReadOnly")
        .Publish("RowSelect")
        .Publish("ShowColumnHeaders")
        .Publish("SmallImages")
        .Publish("StateImages")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("ViewStyle")
        .Publish("Visible")
        .Publish("OnAdvancedCustomDraw")
        .Publish("OnAdvancedCustomDrawItem")
        .Publish("OnAdvancedCustomDrawSubItem")
        .Publish("OnChange")
        .Publish("OnChanging")
        .Publish("OnColumnClick")
        .Publish("OnCompare")
        .Publish("OnCustomDraw")
        .Publish("OnCustomDrawItem")
        .Publish("OnCustomDrawSubItem")
        .Publish("OnDeletion")
        .Publish("OnInsert")
        .Publish("OnItemChecked")
        .Publish("OnSelectItem");
}

TCustomListView::TCustomListView(rtl::TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TListItems>(this)),
      FColumns(std::make_unique<TListColumns>(this)), FIconOptions(std::make_unique<TIconOptions>(this)),
      FCanvas(std::make_unique<TCanvas>()) {
    // New list views start 250 by 150, take part in tab order and use the window colour.
    SetBounds(GetLeft(), GetTop(), 250, 150);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

TCustomListView::~TCustomListView() = default;

void TCustomListView::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    RegisterListViewClass();
    // Views is indexed by TViewStyle, so its order must follow the enum: icon, small icon, list,
    // report.
    static const win::DWORD Views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    AParams.Style |= Views[FViewStyle] | (FMultiSelect ? 0 : LVS_SINGLESEL) | (FHideSelection ? 0 : LVS_SHOWSELALWAYS) |
                     (FShowColumnHeaders ? 0 : LVS_NOCOLUMNHEADER) | (FIconOptions->GetWrapText() ? 0 : LVS_NOLABELWRAP) |
                     (FIconOptions->GetAutoArrange() ? LVS_AUTOARRANGE : 0) | LVS_SHAREIMAGELISTS;
    if (FBorderStyle == bsSingle)
        AParams.ExStyle |= win::WS_EX_CLIENTEDGE;
    // RegisterListViewClass runs first so GetClassInfo finds the class whose window procedure the
    // control borrows. CS_HREDRAW and CS_VREDRAW are removed so resizing does not repaint the
    // whole client.
    win::WNDCLASS List;
    win::GetClassInfo(nullptr, ListViewClassName, &List);
    AParams.WindowClass.lpfnWndProc = List.lpfnWndProc;
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TCustomListView::ApplyExStyle() {
    if (!HandleAllocated())
        return;
    // Sub-item images always show: a sub-item without one (-1) looks as before.
    const win::DWORD Ex = (FCheckboxes ? LVS_EX_CHECKBOXES : 0) | (FRowSelect ? LVS_EX_FULLROWSELECT : 0) |
                          (FGridLines ? LVS_EX_GRIDLINES : 0) | LVS_EX_SUBITEMIMAGES;
    // The wParam mask names just these four bits, so other extended styles are left as they are.
    win::SendMessage(Wnd(), LVM_SETEXTENDEDLISTVIEWSTYLE,
                     LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES,
                     win::LPARAM(Ex));
}

void TCustomListView::ApplyColors() {
    if (!HandleAllocated())
        return;
    // The text background is set to the view background. Paint then skips a separate label fill,
    // since the two colours match.
    const win::COLORREF Back = ViewBackColor(this, GetColor());
    win::SendMessage(Wnd(), LVM_SETBKCOLOR, 0, win::LPARAM(Back));
    win::SendMessage(Wnd(), LVM_SETTEXTBKCOLOR, 0, win::LPARAM(Back));
    win::SendMessage(Wnd(), LVM_SETTEXTCOLOR, 0, win::LPARAM(ViewTextColor(this, GetFont()->GetColor())));
}

void TCustomListView::ApplyImages() {
    if (!HandleAllocated())
        return;
    const std::pair<win::WPARAM, TCustomImageList*> Lists[] = {
        {LVSIL_NORMAL, FLargeImages}, {LVSIL_SMALL, FSmallImages}, {LVSIL_STATE, FStateImages}};
    // A missing component clears its slot in the window.
    for (const auto& [Slot, List] : Lists)
        win::SendMessage(Wnd(), LVM_SETIMAGELIST, Slot, reinterpret_cast<win::LPARAM>(List ? List->GetHandle() : nullptr));
}

// The window's columns follow the collection: same count, same fields.
void TCustomListView::ApplyColumns() {
    if (!HandleAllocated())
        return;
    const win::HWND Wnd = GetHandle();
    // Window columns at or beyond the collection's count are deleted. For example, with 5 in the
    // window and 3 in the collection, index 3 is deleted twice.
    while (true) {
        LVCOLUMNW Probe;
        Probe.mask = LVCF_WIDTH;
        if (!win::SendMessage(Wnd, LVM_GETCOLUMNW, win::WPARAM(FColumns->GetCount()), reinterpret_cast<win::LPARAM>(&Probe)))
            break;
        win::SendMessage(Wnd, LVM_DELETECOLUMN, win::WPARAM(FColumns->GetCount()), 0);
    }
    // Missing columns are inserted with their width, and Apply then sends every field for each
    // column.
    for (int I = 0; I < FColumns->GetCount(); ++I) {
        LVCOLUMNW Probe;
        Probe.mask = LVCF_WIDTH;
        if (!win::SendMessage(Wnd, LVM_GETCOLUMNW, win::WPARAM(I), reinterpret_cast<win::LPARAM>(&Probe))) {
            LVCOLUMNW Column;
            Column.mask = LVCF_WIDTH;
            Column.cx = FColumns->GetItem(I)->FWidth;
            win::SendMessage(Wnd, LVM_INSERTCOLUMNW, win::WPARAM(I), reinterpret_cast<win::LPARAM>(&Column));
        }
        FColumns->GetItem(I)->Apply();
    }
}

void TCustomListView::CreateWnd() {
    // The window is set up in order: font, extended style, images, colors, group view and columns,
    // then the items, so rows go into a fully configured window.
    inherited::CreateWnd();
    const win::HWND Wnd = GetHandle();
    win::SendMessage(Wnd, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 0);
    ApplyExStyle();
    ApplyImages();
    ApplyColors();
    if (FGroupView)
        win::SendMessage(Wnd, LVM_ENABLEGROUPVIEW, win::TRUE, 0);
    ApplyColumns();
    // A recreated window gets its items back without telling anyone: nothing changed.
    FRestoring = true;
    win::SendMessage(Wnd, win::WM_SETREDRAW, win::FALSE, 0);
    // Rows are inserted first, then selection and focus, which CreateItem's state mask leaves out,
    // are set in a second pass.
    for (int I = 0; I < FItems->GetCount(); ++I)
        FItems->CreateItem(FItems->GetItem(I), I);
    for (int I = 0; I < FItems->GetCount(); ++I) {
        TListItem* Item = FItems->GetItem(I);
        if (Item->FState & (LVIS_SELECTED | LVIS_FOCUSED)) {
            LVITEMW State;
            State.state = Item->FState;
            State.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            win::SendMessage(Wnd, LVM_SETITEMSTATE, win::WPARAM(I), reinterpret_cast<win::LPARAM>(&State));
        }
    }
    // Redraw comes back only if no BeginUpdate is still open.
    if (FItems->FUpdateCount == 0)
        win::SendMessage(Wnd, win::WM_SETREDRAW, win::TRUE, 0);
    // The top row saved by DestroyWnd is restored only in report view. It scrolls by that many
    // rows times the height of row 0, so 4 saved rows of 17 pixels scroll 68.
    if (FSavedTop > 0 && FViewStyle == vsReport) {
        win::RECT R;
        R.left = LVIR_BOUNDS;
        if (win::SendMessage(Wnd, LVM_GETITEMRECT, 0, reinterpret_cast<win::LPARAM>(&R)))
            win::SendMessage(Wnd, LVM_SCROLL, 0, win::LPARAM(FSavedTop * (R.bottom - R.top)));
    }
    FSavedTop = 0;
    FRestoring = false;
}

void TCustomListView::DestroyWnd() {
    if (HandleAllocated()) {
        const win::HWND Wnd = GetHandle();
        // Each item keeps its full state, the column widths are read live, and the top row is
        // saved, so CreateWnd can rebuild the same view.
        for (int I = 0; I < FItems->GetCount(); ++I)
            FItems->GetItem(I)->FState =
                win::UINT(win::SendMessage(Wnd, LVM_GETITEMSTATE, win::WPARAM(I), 0xFFFF));
        for (int I = 0; I < FColumns->GetCount(); ++I)
            FColumns->GetItem(I)->FWidth = FColumns->GetItem(I)->GetWidth();
        FSavedTop = int(win::SendMessage(Wnd, LVM_GETTOPINDEX, 0, 0));
        // Deleting the window's items is no deletion of the control's.
        FRestoring = true;
        win::SendMessage(Wnd, LVM_DELETEALLITEMS, 0, 0);
        FRestoring = false;
    }
    inherited::DestroyWnd();
}

// A removed image list is dropped from whichever slot held it, clearing it in the window as well.
void TCustomListView::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FSmallImages)
        SetSmallImages(nullptr);
    if (AComponent == FLargeImages)
        SetLargeImages(nullptr);
    if (AComponent == FStateImages)
        SetStateImages(nullptr);
}

// Without a handle nothing happens here. The callers' fields already hold the setting, and
// CreateParams builds the style from them.
void TCustomListView::SetStyleBits(win::DWORD AMask, win::DWORD ABits) {
    if (!HandleAllocated())
        return;
    const win::DWORD Style = win::DWORD(win::GetWindowLong(Wnd(), win::GWL_STYLE));
    win::SetWindowLong(Wnd(), win::GWL_STYLE, win::LONG((Style & ~AMask) | ABits));
    win::InvalidateRect(Wnd(), nullptr, win::TRUE);
}

void TCustomListView::SetViewStyle(TViewStyle AValue) {
    FViewStyle = AValue;
    static const win::DWORD Views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    SetStyleBits(LVS_TYPEMASK, Views[AValue]);
}

void TCustomListView::SetCheckboxes(bool AValue) {
    FCheckboxes = AValue;
    ApplyExStyle();
}

void TCustomListView::SetRowSelect(bool AValue) {
    FRowSelect = AValue;
    ApplyExStyle();
}

void TCustomListView::SetGridLines(bool AValue) {
    FGridLines = AValue;
    ApplyExStyle();
}

void TCustomListView::SetMultiSelect(bool AValue) {
    FMultiSelect = AValue;
    SetStyleBits(LVS_SINGLESEL, AValue ? 0 : LVS_SINGLESEL);
}

void TCustomListView::SetHideSelection(bool AValue) {
    FHideSelection = AValue;
    SetStyleBits(LVS_SHOWSELALWAYS, AValue ? 0 : LVS_SHOWSELALWAYS);
}

// The change is applied by recreating the window. The equality test avoids a needless recreation,
// and DestroyWnd and CreateWnd carry the items across.
void TCustomListView::SetShowColumnHeaders(bool AValue) {
    if (FShowColumnHeaders == AValue)
        return;
    FShowColumnHeaders = AValue;
    RecreateWnd();
}

void TCustomListView::SetGroupView(bool AValue) {
    FGroupView = AValue;
    if (HandleAllocated())
        win::SendMessage(Wnd(), LVM_ENABLEGROUPVIEW, AValue, 0);
}

// As with the header, a border change recreates the window only when the value really changes.
void TCustomListView::SetBorderStyle(TFormBorderStyle AValue) {
    if (FBorderStyle == AValue)
        return;
    FBorderStyle = AValue;
    RecreateWnd();
}

void TCustomListView::SetSmallImages(TCustomImageList* AValue) {
    if (ReplaceReference(FSmallImages, AValue))
        ApplyImages();
}

void TCustomListView::SetLargeImages(TCustomImageList* AValue) {
    if (ReplaceReference(FLargeImages, AValue))
        ApplyImages();
}

void TCustomListView::SetStateImages(TCustomImageList* AValue) {
    if (ReplaceReference(FStateImages, AValue))
        ApplyImages();
}

// The result is the first selected item, or null when none is selected.
TListItem* TCustomListView::GetSelected() const {
    const int I = GetItemIndex();
    return I >= 0 ? FItems->GetItem(I) : nullptr;
}

void TCustomListView::SetSelected(TListItem* AValue) {
    // Item by item, so each one that loses the selection is told (ClearSelection tells once).
    if (HandleAllocated()) {
        for (int I = int(win::SendMessage(Wnd(), LVM_GETNEXTITEM, win::WPARAM(-1), LVNI_SELECTED)); I >= 0;
             I = int(win::SendMessage(Wnd(), LVM_GETNEXTITEM, win::WPARAM(I), LVNI_SELECTED)))
            if (FItems->GetItem(I) != AValue)
                FItems->GetItem(I)->SetSelected(false);
    } else {
        ClearSelection();
    }
    // The new item becomes both selected and focused, then is scrolled into view. A null value
    // only clears the selection.
    if (AValue) {
        AValue->SetState(LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        AValue->MakeVisible();
    }
}

int TCustomListView::GetItemIndex() const {
    // Without a window, the cached states are scanned for the first selected item.
    if (!HandleAllocated()) {
        for (int I = 0; I < FItems->GetCount(); ++I)
            if (FItems->GetItem(I)->FState & LVIS_SELECTED)
                return I;
        return -1;
    }
    return int(win::SendMessage(Wnd(), LVM_GETNEXTITEM, win::WPARAM(-1), LVNI_SELECTED));
}

void TCustomListView::SetItemIndex(int AValue) {
    SetSelected(AValue >= 0 && AValue < FItems->GetCount() ? FItems->GetItem(AValue) : nullptr);
}

// Without a window there is no focus to report, so the result is null.
TListItem* TCustomListView::GetItemFocused() const {
    if (!HandleAllocated())
        return nullptr;
    const int I = int(win::SendMessage(Wnd(), LVM_GETNEXTITEM, win::WPARAM(-1), LVNI_FOCUSED));
    return I >= 0 && I < FItems->GetCount() ? FItems->GetItem(I) : nullptr;
}

void TCustomListView::SetItemFocused(TListItem* AValue) {
    if (AValue)
        AValue->SetFocused(true);
}

// Without a window, selected items are counted from the cached states. Otherwise the window is
// asked.
int TCustomListView::GetSelCount() const {
    if (!HandleAllocated())
        return int(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                                 [](const auto& I) { return (I->FState & LVIS_SELECTED) != 0; }));
    return int(win::SendMessage(Wnd(), LVM_GETSELECTEDCOUNT, 0, 0));
}

TListItem* TCustomListView::GetTopItem() const {
    if (!HandleAllocated() || FItems->GetCount() == 0)
        return nullptr;
    const int I = int(win::SendMessage(Wnd(), LVM_GETTOPINDEX, 0, 0));
    return I >= 0 && I < FItems->GetCount() ? FItems->GetItem(I) : nullptr;
}

// An item is returned only when the hit test reports LVHT_ONITEM for a valid index.
TListItem* TCustomListView::GetItemAt(int X, int Y) const {
    if (!HandleAllocated())
        return nullptr;
    LVHITTESTINFO Info;
    Info.pt = win::POINT{X, Y};
    const int I = int(win::SendMessage(Wnd(), LVM_HITTEST, 0, reinterpret_cast<win::LPARAM>(&Info)));
    return I >= 0 && I < FItems->GetCount() && (Info.flags & LVHT_ONITEM) ? FItems->GetItem(I) : nullptr;
}

void TCustomListView::Scroll(int ADx, int ADy) {
    if (HandleAllocated())
        win::SendMessage(Wnd(), LVM_SCROLL, win::WPARAM(ADx), win::LPARAM(ADy));
}

// Index -1 applies the state to every row. Without a window this does nothing.
void TCustomListView::SelectAll() {
    if (!HandleAllocated())
        return;
    LVITEMW State;
    State.state = LVIS_SELECTED;
    State.stateMask = LVIS_SELECTED;
    win::SendMessage(Wnd(), LVM_SETITEMSTATE, win::WPARAM(-1), reinterpret_cast<win::LPARAM>(&State));
}

// Without a window, the selected bit is cleared from every cached state.
void TCustomListView::ClearSelection() {
    if (!HandleAllocated()) {
        for (auto& Item : FItems->FItems)
            Item->FState &= ~LVIS_SELECTED;
        return;
    }
    LVITEMW State;
    State.state = 0;
    State.stateMask = LVIS_SELECTED;
    win::SendMessage(Wnd(), LVM_SETITEMSTATE, win::WPARAM(-1), reinterpret_cast<win::LPARAM>(&State));
}

// LVM_SORTITEMS takes the context in wParam and the compare function in lParam. It passes each
// row's lParam, the item pointer from CreateItem, to Compare. OnCompare gets 0 as its data and
// sets Result. Without a handler, captions are compared with CompareText. FollowWindowOrder then
// brings the item list into the new order.
bool TCustomListView::AlphaSort() {
    if (!HandleAllocated())
        return false;
    struct TSortContext {
        TCustomListView* List;
        static int Compare(win::LPARAM A, win::LPARAM B, win::LPARAM AContext) {
            auto* Self = reinterpret_cast<TSortContext*>(AContext)->List;
            auto* ItemA = reinterpret_cast<TListItem*>(A);
            auto* ItemB = reinterpret_cast<TListItem*>(B);
            int Result = 0;
            if (Self->OnCompare)
                Self->OnCompare(Self, ItemA, ItemB, 0, Result);
            else
                Result = rtl::CompareText(ItemA->FCaption, ItemB->FCaption);
            return Result;
        }
    } Context{this};
    win::SendMessage(Wnd(), LVM_SORTITEMS, reinterpret_cast<win::WPARAM>(&Context),
                     reinterpret_cast<win::LPARAM>(&TSortContext::Compare));
    FItems->FollowWindowOrder();
    return true;
}

// The prepaint stage counts with either the simple or the advanced handler. Other stages count
// only with the advanced one.
bool TCustomListView::IsCustomDrawn(TCustomDrawTarget ATarget, TCustomDrawStage AStage) const {
    switch (ATarget) {
    case dtControl:
        return AStage == cdPrePaint ? (OnCustomDraw.Assigned() || OnAdvancedCustomDraw.Assigned())
                                    : OnAdvancedCustomDraw.Assigned();
    case dtItem:
        return AStage == cdPrePaint ? (OnCustomDrawItem.Assigned() || OnAdvancedCustomDrawItem.Assigned())
                                    : OnAdvancedCustomDrawItem.Assigned();
    default:
        return AStage == cdPrePaint ? (OnCustomDrawSubItem.Assigned() || OnAdvancedCustomDrawSubItem.Assigned())
                                    : OnAdvancedCustomDrawSubItem.Assigned();
    }
}

bool TCustomListView::CanChange(TListItem* AItem, TItemChange AChange) {
    bool Allow = true;
    if (OnChanging)
        OnChanging(this, AItem, AChange, Allow);
    return Allow;
}

void TCustomListView::Change(TListItem* AItem, TItemChange AChange) {
    if (OnChange)
        OnChange(this, AItem, AChange);
}

void TCustomListView::ColClick(TListColumn* AColumn) {
    if (OnColumnClick)
        OnColumnClick(this, AColumn);
}

void TCustomListView::Delete(TListItem* AItem) {
    if (OnDeletion)
        OnDeletion(this, AItem);
}

bool TCustomListView::CustomDraw(const TRect& ARect, TCustomDrawStage AStage) {
    return AskCustomDraw(this, OnCustomDraw, OnAdvancedCustomDraw, ARect, AStage);
}

// The simple handler runs only at prepaint. The advanced one runs after it and sees the
// DefaultDraw the simple one left.
bool TCustomListView::CustomDrawItem(TListItem* AItem, TCustomDrawState AState, TCustomDrawStage AStage) {
    bool DefaultDraw = true;
    if (AStage == cdPrePaint && OnCustomDrawItem)
        OnCustomDrawItem(this, AItem, AState, DefaultDraw);
    if (OnAdvancedCustomDrawItem)
        OnAdvancedCustomDrawItem(this, AItem, AState, AStage, DefaultDraw);
    return DefaultDraw;
}

bool TCustomListView::CustomDrawSubItem(TListItem* AItem, int ASubItem, TCustomDrawState AState,
                                        TCustomDrawStage AStage) {
    bool DefaultDraw = true;
    if (AStage == cdPrePaint && OnCustomDrawSubItem)
        OnCustomDrawSubItem(this, AItem, ASubItem, AState, DefaultDraw);
    if (OnAdvancedCustomDrawSubItem)
        OnAdvancedCustomDrawSubItem(this, AItem, ASubItem, AState, AStage, DefaultDraw);
    return DefaultDraw;
}

win::LRESULT TCustomListView::CustomDrawNotice(void* ADraw) {
    auto* Cd = static_cast<NMLVCUSTOMDRAW*>(ADraw);
    const win::DWORD Stage = Cd->nmcd.dwDrawStage;
    // Only the low word decides the step, so control, item and sub-item postpaint stages all count
    // as postpaint. CDDS_SUBITEM | CDDS_ITEMPOSTPAINT has low word CDDS_POSTPAINT.
    const TCustomDrawStage Step = (Stage & 0xFFFF) == CDDS_POSTPAINT ? cdPostPaint : cdPrePaint;
    const TRect R(Cd->nmcd.rc.left, Cd->nmcd.rc.top, Cd->nmcd.rc.right, Cd->nmcd.rc.bottom);
    if (!(Stage & CDDS_ITEM)) {
        if (Step == cdPostPaint) {
            if (IsCustomDrawn(dtControl, cdPostPaint)) {
                TCanvasOnDC On(FCanvas.get(), Cd->nmcd.hdc);
                CustomDraw(R, cdPostPaint);
            }
            return CDRF_DODEFAULT;
        }
        // A control prepaint handler that refuses default drawing skips the whole paint. Otherwise
        // item notices are asked for when any item or sub-item handler exists, and postpaint when
        // an advanced control handler exists.
        if (IsCustomDrawn(dtControl, cdPrePaint)) {
            TCanvasOnDC On(FCanvas.get(), Cd->nmcd.hdc);
            FCanvas->SetFont(GetFont());
            FCanvas->GetBrush()->SetColor(GetColor());
            if (!CustomDraw(R, cdPrePaint))
                return CDRF_SKIPDEFAULT;
        }
        win::LRESULT Result = CDRF_DODEFAULT;
        if (IsCustomDrawn(dtItem, cdPrePaint) || IsCustomDrawn(dtSubItem, cdPrePaint))
            Result |= CDRF_NOTIFYITEMDRAW;
        if (IsCustomDrawn(dtControl, cdPostPaint))
            Result |= CDRF_NOTIFYPOSTPAINT;
        return Result;
    }
    const int Index = int(Cd->nmcd.dwItemSpec);
    // Stage notices for rows outside the item list get default drawing.
    if (Index < 0 || Index >= FItems->GetCount())
        return CDRF_DODEFAULT;
    TListItem* Item = FItems->GetItem(Index);
    const TCustomDrawState State = TCustomDrawState::FromMask(Cd->nmcd.uItemState);
    const bool Sub = Stage & CDDS_SUBITEM;
    const TCustomDrawTarget Target = Sub ? dtSubItem : dtItem;
    if (!IsCustomDrawn(Target, Step)) {
        // An item with no item handler still asks for sub-item notices when a sub-item handler
        // exists.
        if (!Sub && Step == cdPrePaint && IsCustomDrawn(dtSubItem, cdPrePaint))
            return CDRF_NOTIFYSUBITEMDRAW;
        return CDRF_DODEFAULT;
    }
    TCanvasOnDC On(FCanvas.get(), Cd->nmcd.hdc);
    FCanvas->SetFont(GetFont());
    FCanvas->GetFont()->SetColor(TColor(Cd->clrText));
    FCanvas->GetBrush()->SetColor(TColor(Cd->clrTextBk));
    // The colours are read back after they are set, so any conversion by the canvas does not count
    // as a change by the handler.
    const TColor TextBefore = FCanvas->GetFont()->GetColor(), BackBefore = FCanvas->GetBrush()->GetColor();
    const bool DefaultDraw =
        Sub ? CustomDrawSubItem(Item, Cd->iSubItem, State, Step) : CustomDrawItem(Item, State, Step);
    if (Step == cdPostPaint)
        return CDRF_DODEFAULT;
    // Only colours the handler changed are written back into the structure, where Paint's DrawItem
    // uses them for the row and its cells.
    if (FCanvas->GetFont()->GetColor() != TextBefore)
        Cd->clrText = win::COLORREF(ColorToRGB(FCanvas->GetFont()->GetColor()));
    if (FCanvas->GetBrush()->GetColor() != BackBefore)
        Cd->clrTextBk = win::COLORREF(ColorToRGB(FCanvas->GetBrush()->GetColor()));
    win::LRESULT Result = IsCustomDrawn(Target, cdPostPaint) ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
    if (!Sub && IsCustomDrawn(dtSubItem, cdPrePaint))
        Result |= CDRF_NOTIFYSUBITEMDRAW;
    if (!DefaultDraw)
        Result |= CDRF_SKIPDEFAULT;
    return Result;
}

void TCustomListView::CNNotify(TMessage& Message) {
    auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
    if (!Header)
        return;
    if (Header->code == NM_CUSTOMDRAW) {
        Message.Result = CustomDrawNotice(Header);
        return;
    }
    // Apart from custom draw, notices are ignored while the window is being refilled or emptied,
    // so no handler sees a rebuild as a change.
    if (FRestoring)
        return;
    auto* N = reinterpret_cast<NMLISTVIEW*>(Header);
    auto ItemOf = [this](int AIndex) { return AIndex >= 0 && AIndex < FItems->GetCount() ? FItems->GetItem(AIndex) : nullptr; };
    switch (Header->code) {
    case LVN_ITEMCHANGING:
        // A result of 1 refuses the state change.
        if (N->uChanged & LVIF_STATE)
            Message.Result = CanChange(ItemOf(N->iItem), ctState) ? 0 : 1;
        return;
    case LVN_ITEMCHANGED: {
        if (!(N->uChanged & LVIF_STATE))
            return;
        // Each handler may destroy the control, so the alive token is checked after each one. The
        // cached state is updated first so handlers read the new state.
        const rtl::TLifeWatch Alive = GetAliveToken();
        TListItem* Item = ItemOf(N->iItem);
        if (Item)
            Item->FState = N->uNewState;
        Change(Item, ctState);
        if (Alive.expired())
            return;
        if ((N->uOldState ^ N->uNewState) & LVIS_SELECTED) {
            if (OnSelectItem)
                OnSelectItem(this, Item, (N->uNewState & LVIS_SELECTED) != 0);
            if (Alive.expired())
                return;
        }
        // OnItemChecked fires only when the old state already had a state image. Going from 0 to a
        // check box image is not a check.
        if (((N->uOldState ^ N->uNewState) & LVIS_STATEIMAGEMASK) && (N->uOldState & LVIS_STATEIMAGEMASK) && OnItemChecked)
            OnItemChecked(this, Item);
        return;
    }
    case LVN_DELETEITEM:
        if (TListItem* Item = ItemOf(N->iItem))
            Delete(Item);
        return;
    case LVN_DELETEALLITEMS:
        // Every item gets OnDeletion here, before FItems is cleared.
        for (int I = 0; I < FItems->GetCount(); ++I)
            Delete(FItems->GetItem(I));
        Message.Result = 1; // told them all already
        return;
    case LVN_INSERTITEM:
        if (OnInsert)
            if (TListItem* Item = ItemOf(N->iItem))
                OnInsert(this, Item);
        return;
    case LVN_COLUMNCLICK:
        // Clicks on indices outside the column collection are ignored.
        if (N->iSubItem >= 0 && N->iSubItem < FColumns->GetCount())
            ColClick(FColumns->GetItem(N->iSubItem));
        return;
    default:
        return;
    }
}

void TCustomListView::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    // The window paints itself.
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
        DefaultHandler(Message);
        return;
    case win::CN_NOTIFY:
        CNNotify(Message);
        return;
    case win::CM_FONTCHANGED:
        // WM_SETFONT asks for a redraw. The colors are reapplied because the text color comes from
        // the font's color.
        if (HandleAllocated())
            win::SendMessage(Wnd(), win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 1);
        ApplyColors();
        inherited::Dispatch(Message);
        return;
    case win::CM_COLORCHANGED:
    case win::CM_STYLECHANGED:
        ApplyColors();
        inherited::Dispatch(Message);
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

} // namespace vcl
