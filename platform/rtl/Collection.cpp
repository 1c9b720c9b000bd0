// platform/rtl/Collection.cpp: collections of items with deferred change notification
#include "platform/rtl/Collection.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>

namespace rtl {

namespace {
// Marked noreturn because it always throws, so index checks can call it without a following
// return.
[[noreturn]] void IndexError(int AIndex) {
    throw EListError("List index out of bounds (" + IntToStr(AIndex) + ")");
}
} // namespace

// ---- TCollection ----------------------------------------------------------------------------

RTL_DESCRIBE(TCollection, B) {
    // Count is registered with only a getter, so it is read-only.
    B.Public("Count", &TCollection::GetCount);
}

// The item class is not checked here; an item is checked against it in AfterConstruction and
// SetCollection.
TCollection::TCollection(TClass AItemClass) : FItemClass(AItemClass) {}

// The count is never lowered again, so FUpdateCount stays above zero and neither Changed nor an
// item's Changed can reach Update while the items are freed.
void TCollection::BeforeDestruction() {
    // Counted as an update for good: the items leave one by one and nobody wants to hear of it.
    ++FUpdateCount;
    Clear();
    inherited::BeforeDestruction();
}

// After Free, BeforeDestruction has already emptied FItems, and Clear then returns at once.
TCollection::~TCollection() {
    // Deleted without Free: the items still have to go.
    ++FUpdateCount;
    Clear();
}

// The item's constructor puts it in FItems, so Add itself never touches the list.
TCollectionItem* TCollection::Add() {
    return static_cast<TCollectionItem*>(FItemClass->CreateInstance(this));
}

// AIndex equal to Count appends. With 3 items, Insert(3) adds the item at 3 and SetIndex(3)
// returns early; Insert(1) moves it from 3 to 1 and calls Changed(true).
TCollectionItem* TCollection::Insert(int AIndex) {
    if (AIndex < 0 || AIndex > GetCount())
        IndexError(AIndex);
    TCollectionItem* Item = Add();
    Item->SetIndex(AIndex);
    return Item;
}

// GetItem throws on a bad index before Notify runs, so no notification is sent for an index that
// does not exist.
void TCollection::Delete(int AIndex) {
    TCollectionItem* Item = GetItem(AIndex);
    Notify(Item, cnDeleting);
    Item->Free();
}

// Each Free takes the item out of FItems through RemoveItem, so the loop shrinks the list to
// empty; taking the back item avoids shifting the rest.
void TCollection::Clear() {
    if (FItems.empty())
        return;
    auto Updating = UpdateScope(this);
    while (!FItems.empty())
        FItems.back()->Free();
}

// IDs come from FNextID, which only grows, so within one collection a match is unique.
TCollectionItem* TCollection::FindItemID(int AID) const {
    for (TCollectionItem* Item : FItems)
        if (Item->FID == AID)
            return Item;
    return nullptr;
}

TCollectionItem* TCollection::GetItem(int AIndex) const {
    if (AIndex < 0 || AIndex >= GetCount())
        IndexError(AIndex);
    return FItems[size_t(AIndex)];
}

// The item already at AIndex is kept and takes AValue's contents through Assign; AValue itself
// does not enter the list.
void TCollection::SetItem(int AIndex, TCollectionItem* AValue) {
    GetItem(AIndex)->Assign(AValue);
}

void TCollection::BeginUpdate() {
    ++FUpdateCount;
}

// An unbalanced EndUpdate leaves the count at zero and still calls Changed, which then runs
// Update(nullptr).
void TCollection::EndUpdate() {
    if (FUpdateCount > 0)
        --FUpdateCount;
    Changed();
}

void TCollection::Changed() {
    if (FUpdateCount == 0)
        Update(nullptr);
}

// Update and Notify do nothing here; descendants override them.
void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

// The whole rebuild runs inside an update scope, so the added items do not each call Update one by
// one.
void TCollection::Assign(TPersistent* ASource) {
    if (ASource && ASource->Is<TCollection>()) {
        auto* Source = static_cast<TCollection*>(ASource);
        auto Updating = UpdateScope(this);
        Clear();
        for (TCollectionItem* Item : Source->FItems)
            Add()->Assign(Item);
        return;
    }
    inherited::Assign(ASource);
}

// This finds the owner's published class-type property that holds this collection; it uses Owner
// without a null check, and GetNamePath only calls it after checking Owner.
std::string TCollection::PropName() const {
    TPersistent* Owner = GetOwner();
    for (const TRttiProperty* P : GetProperties(Owner->ClassType(), 1u << mvPublished))
        if (P->PropertyType()->Kind == tkClass && P->GetObject(Owner) == this)
            return P->Name();
    return {};
}

// With an owner whose path is "Form1" and a property "Columns", the result is "Form1.Columns";
// with no owner, an empty owner path or no matching property, it is the class name.
std::string TCollection::GetNamePath() const {
    const TPersistent* Owner = GetOwner();
    if (!Owner)
        return ClassName();
    const std::string OwnerPath = Owner->GetNamePath();
    const std::string Prop = OwnerPath.empty() ? std::string() : PropName();
    return Prop.empty() ? ClassName() : OwnerPath + "." + Prop;
}

// The ID is assigned here, so an item moved into another collection gets a new ID there.
void TCollection::InsertItem(TCollectionItem* AItem) {
    FItems.push_back(AItem);
    AItem->FCollection = this;
    AItem->FID = FNextID++;
}

void TCollection::AnnounceItem(TCollectionItem* AItem) {
    Notify(AItem, cnAdded);
    Changed();
}

// An item that was never announced leaves silently, with no cnExtracting and no Changed, matching
// the cnAdded it never got.
void TCollection::RemoveItem(TCollectionItem* AItem) {
    const bool Announced = !AItem->FAddPending;
    if (Announced)
        Notify(AItem, cnExtracting);
    auto It = std::find(FItems.begin(), FItems.end(), AItem);
    if (It != FItems.end())
        FItems.erase(It);
    AItem->FCollection = nullptr;
    AItem->FAddPending = false;
    if (Announced)
        Changed();
}

RTL_DESCRIBE(TOwnedCollection, B) {}

// ---- TCollectionItem ------------------------------------------------------------------------

RTL_DESCRIBE(TCollectionItem, B) {
    // Index can be read and written, ID only read.
    B.Public("Index", &TCollectionItem::GetIndex, &TCollectionItem::SetIndex)
        .Public("ID", &TCollectionItem::GetID)
        .Public("DisplayName", &TCollectionItem::GetDisplayName, &TCollectionItem::SetDisplayName);
}

TCollectionItem::TCollectionItem(TCollection* ACollection) {
    if (!ACollection)
        return;
    // Listed with its ID at once, announced from AfterConstruction.
    ACollection->InsertItem(this);
    FAddPending = true;
}

// The item-class check waits until here, when the object is its most derived class; on failure the
// item leaves the list unannounced before the exception is thrown.
void TCollectionItem::AfterConstruction() {
    inherited::AfterConstruction();
    if (!FAddPending)
        return;
    TCollection* Collection = FCollection;
    if (!InheritsFrom(Collection->FItemClass)) {
        Collection->RemoveItem(this);
        throw EInvalidCast("Invalid class typecast");
    }
    FAddPending = false;
    Collection->AnnounceItem(this);
}

void TCollectionItem::BeforeDestruction() {
    SetCollection(nullptr);
    inherited::BeforeDestruction();
}

TCollectionItem::~TCollectionItem() {
    if (FCollection)
        FCollection->RemoveItem(this);
}

// The class check comes before the item is removed, so a rejected move leaves the item where it
// was.
void TCollectionItem::SetCollection(TCollection* AValue) {
    if (AValue == FCollection)
        return;
    if (AValue && !InheritsFrom(AValue->FItemClass))
        throw EInvalidCast("Invalid class typecast");
    if (FCollection)
        FCollection->RemoveItem(this);
    // The object is already whole here, so it is inserted and announced at once.
    if (AValue) {
        AValue->InsertItem(this);
        AValue->AnnounceItem(this);
    }
}

int TCollectionItem::GetIndex() const {
    if (!FCollection)
        return -1;
    const auto& List = FCollection->FItems;
    return int(std::find(List.begin(), List.end(), this) - List.begin());
}

// An item outside a collection ignores the call. In a list of 4, SetIndex(0) on the item at 3
// erases it and reinserts it first, shifting the others down by one; SetIndex(4) throws.
void TCollectionItem::SetIndex(int AValue) {
    const int Current = GetIndex();
    if (Current < 0 || Current == AValue)
        return;
    auto& List = FCollection->FItems;
    if (AValue < 0 || AValue >= int(List.size()))
        IndexError(AValue);
    List.erase(List.begin() + Current);
    List.insert(List.begin() + AValue, this);
    Changed(true);
}

// The value is not stored; only Changed(false) runs.
void TCollectionItem::SetDisplayName(const std::string&) {
    Changed(false);
}

// Inside an update nothing happens; otherwise true updates the whole collection (nullptr) and
// false updates this item.
void TCollectionItem::Changed(bool AAllItems) {
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(AAllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const {
    return FCollection;
}

// For an item at index 2 of "Form1.Columns" this gives "Form1.Columns[2]".
std::string TCollectionItem::GetNamePath() const {
    if (!FCollection)
        return ClassName();
    return FCollection->GetNamePath() + "[" + IntToStr(GetIndex()) + "]";
}

} // namespace rtl
