/*
 * Exercises rtl's TCollection through a test item that counts its live instances and a collection
 * that writes every Notify and Update into a string log. The tests cover IDs, the order of
 * notices, update batching, Assign, error messages and the name path of an owned collection. Each
 * fixture test starts with an empty TTestCollection that logs into Log. TearDown frees it before
 * the fixture's destructor checks that no TTestItem is left alive. Expected logs are compared
 * whole, so the exact order of added, extracting and update notices matters.
 */
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace rtl;

namespace collection_test {

using Strings = std::vector<std::string>;

class TTestItem : public TCollectionItem {
    RTL_CLASS(TTestItem, TCollectionItem)
public:
    // Alive rises and falls with every TTestItem made and destroyed, so tests can see when items
    // are really freed.
    explicit TTestItem(TCollection* ACollection) : TCollectionItem(ACollection) { ++Alive; }
    ~TTestItem() override { --Alive; }

    // Copies Value only from another TTestItem; any other source goes to the inherited Assign.
    void Assign(TPersistent* ASource) override {
        if (ASource && ASource->Is<TTestItem>()) {
            Value = static_cast<TTestItem*>(ASource)->Value;
            return;
        }
        inherited::Assign(ASource);
    }
    // Changed(false) reports a change to this item alone, logged as "update <ID>" when no update
    // is pending.
    void Touch() { Changed(false); }

    int Value = 0;
    static int Alive;
};
int TTestItem::Alive = 0;

RTL_DESCRIBE(TTestItem, B) {
    B.Published("Value", &TTestItem::Value, &TTestItem::Value);
}

// Logs Notify and Update as "added 0" (by item ID), "update all", "update 2".
class TTestCollection : public TCollection {
    RTL_CLASS(TTestCollection, TCollection)
public:
    // The collection makes and accepts only TTestItem, as IndexErrorsAndWrongItemClasses shows, so
    // the cast in AddItem holds.
    TTestCollection() : TCollection(TTestItem::StaticClassInfo()) {}
    TTestItem* AddItem(int AValue) {
        auto* Item = static_cast<TTestItem*>(Add());
        Item->Value = AValue;
        return Item;
    }
    // IDs in index order, showing both which items remain and where they sit.
    std::vector<int> IDs() const {
        std::vector<int> R;
        for (int I = 0; I < Count(); ++I)
            R.push_back(Items(I)->GetID());
        return R;
    }
    // Log stays null until a test sets it, and Write ignores entries until then.
    Strings* Log = nullptr;

protected:
    void Notify(TCollectionItem* AItem, TCollectionNotification AAction) override {
        // Names is indexed by the notification value, so its order must follow
        // TCollectionNotification's.
        static const char* const Names[] = {"added", "extracting", "deleting"};
        // The class name shows whether the item is whole when the collection hears of it.
        Write(std::string(Names[AAction]) + " " + IntToStr(AItem->GetID()) + " " + AItem->ClassName());
    }
    void Update(TCollectionItem* AItem) override {
        Write(AItem ? "update " + IntToStr(AItem->GetID()) : std::string("update all"));
    }

private:
    void Write(const std::string& AEntry) {
        if (Log)
            Log->push_back(AEntry);
    }
};

RTL_DESCRIBE(TTestCollection, B) {}

class CollectionFixture : public testing::Test {
protected:
    // Log is attached right after creation, so even the first Add is logged.
    CollectionFixture() : Items(Create<TTestCollection>()) { Items->Log = &Log; }
    // Runs after TearDown has freed the collection, so by now every item must be destroyed.
    ~CollectionFixture() override { EXPECT_EQ(TTestItem::Alive, 0); }
    void TearDown() override { Items.reset(); }

    Owned<TTestCollection> Items;
    Strings Log;
};

TEST_F(CollectionFixture, AddAnnouncesTheWholeItemWithTheNextID) {
    Items->AddItem(10);
    TCollectionItem* Second = Items->Add();
    EXPECT_EQ(Second->GetCollection(), Items.get());
    EXPECT_EQ(Second->GetIndex(), 1);
    // Each Add gives a notice for the item, then one update for all.
    EXPECT_EQ(Log, (Strings{"added 0 TTestItem", "update all", "added 1 TTestItem", "update all"}));
}

TEST_F(CollectionFixture, IDsSurviveDeletingTheMiddleItem) {
    for (int V : {10, 20, 30})
        Items->AddItem(V);
    Items->Delete(1);
    EXPECT_EQ(Items->IDs(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Items->FindItemID(2), Items->Items(1));
    EXPECT_EQ(Items->FindItemID(1), nullptr);
    // IDs are not reused: after ID 1 is deleted, the next item, inserted at index 0, takes ID 3.
    Items->Insert(0);
    EXPECT_EQ(Items->IDs(), (std::vector<int>{3, 0, 2}));
}

TEST_F(CollectionFixture, UpdatesWaitForTheOutermostEndUpdate) {
    Items->BeginUpdate();
    Items->BeginUpdate();
    for (int V : {1, 2, 3})
        Items->AddItem(V);
    static_cast<TTestItem*>(Items->Items(0))->Touch();
    // While updates are nested, adds are still announced but Touch's update is held. The first
    // EndUpdate only lowers the count to 1.
    Items->EndUpdate();
    EXPECT_EQ(Items->GetUpdateCount(), 1);
    EXPECT_EQ(Log, (Strings{"added 0 TTestItem", "added 1 TTestItem", "added 2 TTestItem"}));
    Items->EndUpdate();
    EXPECT_EQ(Log.back(), "update all");
    // The outermost EndUpdate gives a single update for all, covering the adds and the Touch.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "update all"), 1);

    // Outside an update, an item's change is reported for that item alone; a move for all.
    Log.clear();
    static_cast<TTestItem*>(Items->Items(1))->Touch();
    // Moving ID 2 to index 0 gives the order 2, 0, 1 and one update for all.
    Items->Items(2)->SetIndex(0);
    EXPECT_EQ(Log, (Strings{"update 1", "update all"}));
    EXPECT_EQ(Items->IDs(), (std::vector<int>{2, 0, 1}));
}

TEST_F(CollectionFixture, RemovalsNotifyInOrder) {
    struct RemoveCase {
        const char* How;
        void (*Remove)(TTestCollection*);
        Strings Expected;
    };
    // Delete announces deleting before extracting; the other ways announce only extracting. With
    // delete, TTestItem's destructor has already run when the collection hears, so the item
    // reports its base class name.
    const RemoveCase Cases[] = {
        {"Delete",
         [](TTestCollection* C) { C->Delete(1); },
         {"deleting 1 TTestItem", "extracting 1 TTestItem", "update all"}},
        {"Free", [](TTestCollection* C) { C->Items(1)->Free(); }, {"extracting 1 TTestItem", "update all"}},
        {"delete",
         [](TTestCollection* C) { delete C->Items(1); },
         {"extracting 1 TCollectionItem", "update all"}},
        {"SetCollection(nullptr)",
         [](TTestCollection* C) {
             TCollectionItem* Item = C->Items(1);
             // The item leaves the collection here, which logs the extract; Free then destroys it
             // with no further notice.
             Item->SetCollection(nullptr);
             Item->Free();
         },
         {"extracting 1 TTestItem", "update all"}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.How);
        // Replacing Items destroys the previous collection, whose Log also points at Log, so Log
        // is cleared after the adds. Each new collection starts IDs at 0, so item 1 is the middle
        // one.
        Items = MakeOwned<TTestCollection>();
        Items->Log = &Log;
        for (int V : {10, 20, 30})
            Items->AddItem(V);
        Log.clear();
        C.Remove(Items.get());
        EXPECT_EQ(Log, C.Expected);
        EXPECT_EQ(Items->IDs(), (std::vector<int>{0, 2}));
        // Three were made and one was removed and freed, leaving two alive.
        EXPECT_EQ(TTestItem::Alive, 2);
    }
}

TEST_F(CollectionFixture, FreeingTheCollectionFreesItemsWithoutUpdates) {
    for (int V : {10, 20})
        Items->AddItem(V);
    Log.clear();
    Items.reset();
    // Items are extracted from last to first, and no update follows.
    EXPECT_EQ(Log, (Strings{"extracting 1 TTestItem", "extracting 0 TTestItem"}));
    EXPECT_EQ(TTestItem::Alive, 0);
}

TEST_F(CollectionFixture, ClearAndMovingBetweenCollections) {
    for (int V : {10, 20, 30})
        Items->AddItem(V);
    Owned<TTestCollection> Other(Create<TTestCollection>());
    Other->AddItem(1);
    Log.clear();

    TCollectionItem* Moved = Items->Items(0);
    Moved->SetCollection(Other.get());
    // Other already gave out ID 0. Only Items logs, since Other's Log is null.
    EXPECT_EQ(Moved->GetID(), 1); // the next ID of its new collection
    EXPECT_EQ(Other->Count(), 2);
    EXPECT_EQ(Log, (Strings{"extracting 0 TTestItem", "update all"}));

    Log.clear();
    Items->Clear();
    EXPECT_EQ(Items->Count(), 0);
    // Clear extracts from the last item down, then gives one update for all. The two still alive
    // are the moved item and Other's own.
    EXPECT_EQ(Log, (Strings{"extracting 2 TTestItem", "extracting 1 TTestItem", "update all"}));
    EXPECT_EQ(TTestItem::Alive, 2);
}

TEST_F(CollectionFixture, AssignCopiesItemsInOneUpdateAndRejectsOtherSources) {
    for (int V : {10, 20})
        Items->AddItem(V);
    Strings CopyLog;
    Owned<TTestCollection> Copy(Create<TTestCollection>());
    Copy->AddItem(99);
    // CopyLog is attached after the 99 is added, so it shows only what Assign does.
    Copy->Log = &CopyLog;

    // Assign replaces the 99 with copies of both items, within a single update.
    Copy->Assign(Items.get());
    ASSERT_EQ(Copy->Count(), 2);
    EXPECT_EQ(static_cast<TTestItem*>(Copy->Items(0))->Value, 10);
    EXPECT_EQ(static_cast<TTestItem*>(Copy->Items(1))->Value, 20);
    EXPECT_EQ(std::count(CopyLog.begin(), CopyLog.end(), "update all"), 1);

    Owned<TStringList> List(Create<TStringList>());
    try {
        Copy->Assign(List.get());
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "Cannot assign a TStringList to a TTestCollection");
    }
    // The rejected source leaves the copied items in place.
    EXPECT_EQ(Copy->Count(), 2);
}

TEST_F(CollectionFixture, IndexErrorsAndWrongItemClasses) {
    Items->AddItem(1);
    struct ErrorCase {
        const char* What;
        void (*Action)(TTestCollection*);
        int Index;
    };
    const ErrorCase Cases[] = {
        {"Items", [](TTestCollection* C) { C->Items(1); }, 1},
        {"Delete", [](TTestCollection* C) { C->Delete(-1); }, -1},
        {"SetIndex", [](TTestCollection* C) { C->Items(0)->SetIndex(5); }, 5},
        {"Insert", [](TTestCollection* C) { C->Insert(2); }, 2},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        try {
            C.Action(Items.get());
            ADD_FAILURE() << "no error";
        } catch (const EListError& E) {
            // The message names the offending index, such as -1 for Delete(-1), and the failed
            // action leaves the count at 1.
            EXPECT_EQ(E.Message(), "List index out of bounds (" + IntToStr(C.Index) + ")");
        }
        EXPECT_EQ(Items->Count(), 1);
    }

    // An item of a class the collection does not hold is refused, however it arrives.
    Log.clear();
    TCollection Plain(TCollectionItem::StaticClassInfo());
    // Items holds only TTestItem, so a plain TCollectionItem is refused both when created into it
    // and when moved in. The stray stays in Plain, and nothing is logged.
    EXPECT_THROW(Create<TCollectionItem>(Items.get()), EInvalidCast);
    Owned<TCollectionItem> Stray(Plain.Add());
    EXPECT_THROW(Stray->SetCollection(Items.get()), EInvalidCast);
    EXPECT_EQ(Stray->GetCollection(), &Plain);
    EXPECT_EQ(Items->Count(), 1);
    EXPECT_TRUE(Log.empty());
}

class THolder : public TComponent {
    RTL_CLASS(THolder, TComponent)
public:
    // The holder is the owner of its collection of TTestItem.
    explicit THolder(TComponent* AOwner)
        : TComponent(AOwner), FItems(MakeOwned<TOwnedCollection>(this, TTestItem::StaticClassInfo())) {}
    TOwnedCollection* GetItems() const { return FItems.get(); }

private:
    Owned<TOwnedCollection> FItems;
};

RTL_DESCRIBE(THolder, B) {
    // The property name "Items" is what appears in the items' name path.
    B.Published("Items", &THolder::GetItems);
}

TEST(OwnedCollection, NamePathRunsThroughTheOwnersProperty) {
    Owned<THolder> Holder(Create<THolder>(nullptr));
    Holder->SetName("Holder1");
    Holder->GetItems()->Add();
    TCollectionItem* Item = Holder->GetItems()->Add();
    EXPECT_EQ(Holder->GetItems()->GetOwner(), Holder.get());
    EXPECT_EQ(Item->GetOwner(), Holder->GetItems());
    // The path joins the holder's name, the property name and the item's index, 1.
    EXPECT_EQ(Item->GetNamePath(), "Holder1.Items[1]");
    EXPECT_EQ(TTestItem::Alive, 2);
    // Freeing the holder frees its collection and both items.
    Holder.reset();
    EXPECT_EQ(TTestItem::Alive, 0);
}

} // namespace collection_test
