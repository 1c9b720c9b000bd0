// platform/rtl/Collection.h
// Collections: ordered lists of items of one class that streaming can rebuild, with change
// notification deferred through BeginUpdate/EndUpdate.
#pragma once
#include "platform/rtl/Persistent.h"

#include <string>
#include <vector>

namespace rtl {

class TCollectionItem;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };
RTL_ENUM(TCollectionNotification, cnAdded, cnExtracting, cnDeleting)

class TCollection : public TPersistent {
    RTL_CLASS(TCollection, TPersistent)
public:
    // AItemClass must descend from TCollectionItem and be constructible from a collection.
    explicit TCollection(TClass AItemClass);
    ~TCollection() override;
    // Frees the items without calling Update.
    void BeforeDestruction() override;

    // A new item of the item class, last, with the next ID.
    TCollectionItem* Add();
    TCollectionItem* Insert(int AIndex);
    // Notify(cnDeleting), then frees the item (which leaves with cnExtracting).
    void Delete(int AIndex);
    void Clear();
    TCollectionItem* FindItemID(int AID) const;

    int GetCount() const { return int(FItems.size()); }
    int Count() const { return GetCount(); }
    TCollectionItem* GetItem(int AIndex) const; // EListError out of range
    TCollectionItem* Items(int AIndex) const { return GetItem(AIndex); }
    // Assigns AValue to the item at AIndex.
    void SetItem(int AIndex, TCollectionItem* AValue);
    TClass GetItemClass() const { return FItemClass; }

    // Update waits until the outermost EndUpdate, which calls it once for all items.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    int GetUpdateCount() const { return FUpdateCount; }

    // From another collection: clears this one and adds an item assigned from each of its items.
    void Assign(TPersistent* ASource) override;
    std::string GetNamePath() const override;

protected:
    // An item changed (nullptr: the collection as a whole); not called inside an update.
    virtual void Update(TCollectionItem* AItem);
    virtual void Notify(TCollectionItem* AItem, TCollectionNotification AAction);
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* AItem);
    void RemoveItem(TCollectionItem* AItem);
    void AnnounceItem(TCollectionItem* AItem);
    std::string PropName() const;

    TClass FItemClass;
    std::vector<TCollectionItem*> FItems; // owned
    int FNextID = 0;
    int FUpdateCount = 0;
};

// A collection whose owner (for streaming and the designer) is given at construction.
class TOwnedCollection : public TCollection {
    RTL_CLASS(TOwnedCollection, TCollection)
public:
    TOwnedCollection(TPersistent* AOwner, TClass AItemClass) : TCollection(AItemClass), FOwner(AOwner) {}
    TPersistent* GetOwner() const override { return FOwner; }

private:
    TPersistent* FOwner;
};

// Create items with TCollection::Add, rtl::Create or a class reference: the collection hears of a
// new item (cnAdded) from AfterConstruction, once the item is its most derived class.
class TCollectionItem : public TPersistent {
    RTL_CLASS(TCollectionItem, TPersistent)
public:
    explicit TCollectionItem(TCollection* ACollection);
    ~TCollectionItem() override;

    void AfterConstruction() override;
    // Leaves the collection (cnExtracting) while the item is still whole.
    void BeforeDestruction() override;

    TCollection* GetCollection() const { return FCollection; }
    // Moves the item to another collection (nullptr: none), where it gets a new ID.
    virtual void SetCollection(TCollection* AValue);
    int GetIndex() const; // -1 outside a collection
    virtual void SetIndex(int AValue);
    int GetID() const { return FID; }
    virtual std::string GetDisplayName() const { return ClassName(); }
    virtual void SetDisplayName(const std::string& AValue);

    TPersistent* GetOwner() const override;
    std::string GetNamePath() const override;

protected:
    // Asks the collection to update this item, or all items.
    void Changed(bool AAllItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
    bool FAddPending = false; // in the list, but the collection has not heard of it yet
};

} // namespace rtl
