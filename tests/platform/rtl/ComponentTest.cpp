#include "platform/rtl/Component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace rtl;

namespace component_test {

// Writes what happens to it into a shared log; holds one reference it clears on opRemove.
class TRecorder : public TComponent {
    RTL_CLASS(TRecorder, TComponent)
public:
    explicit TRecorder(TComponent* AOwner) : TComponent(AOwner) {}
    ~TRecorder() override { Write("~" + GetName()); }

    void BeforeDestruction() override {
        Write(GetName() + " before");
        if (OnBeforeDestruction)
            OnBeforeDestruction(this);
        inherited::BeforeDestruction();
    }

    static std::vector<std::string>* Log;
    std::function<void(TRecorder*)> OnBeforeDestruction;
    TComponent* Ref = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override {
        Write(GetName() + (AOperation == opInsert ? ": insert " : ": remove ") + AComponent->GetName() +
              " (" + AComponent->ClassName() + ")");
        if (AOperation == opRemove && AComponent == Ref)
            Ref = nullptr;
        inherited::Notification(AComponent, AOperation);
    }

private:
    void Write(const std::string& AEntry) {
        if (Log)
            Log->push_back(AEntry);
    }
};
std::vector<std::string>* TRecorder::Log = nullptr;

RTL_DESCRIBE(TRecorder, B) {}

class ComponentFixture : public testing::Test {
protected:
    ComponentFixture() { TRecorder::Log = &Log; }
    ~ComponentFixture() override { TRecorder::Log = nullptr; }

    TRecorder* Make(TComponent* AOwner, const std::string& AName) {
        TRecorder* C = Create<TRecorder>(AOwner);
        C->SetName(AName);
        return C;
    }

    std::vector<std::string> Log;
};

using Strings = std::vector<std::string>;

TEST_F(ComponentFixture, FreeingAnOwnerMarksAllDestroyingThenFreesLastFirstWhileItIsWhole) {
    TRecorder* Owner = Make(nullptr, "Owner");
    TRecorder* A = Make(Owner, "A");
    TRecorder* A1 = Make(A, "A1");
    TRecorder* B = Make(Owner, "B");
    bool AllDestroying = false;
    int OwnerCountSeenByB = -1;
    B->OnBeforeDestruction = [&](TRecorder* Self) {
        AllDestroying = true;
        for (TComponent* C : {static_cast<TComponent*>(Owner), static_cast<TComponent*>(A),
                              static_cast<TComponent*>(A1), static_cast<TComponent*>(B)})
            AllDestroying = AllDestroying && C->GetComponentState().Contains(csDestroying);
        EXPECT_EQ(Self->GetOwner(), nullptr);
        OwnerCountSeenByB = Owner->ComponentCount();
        EXPECT_EQ(Owner->FindComponent("a"), A);
    };
    Log.clear();

    Owner->Free();

    EXPECT_TRUE(AllDestroying);
    EXPECT_EQ(OwnerCountSeenByB, 1);
    // Owner's own Notification override still runs: it is whole while its components go.
    EXPECT_EQ(Log, (Strings{"Owner before", "Owner: remove B (TRecorder)", "A: remove B (TRecorder)",
                            "A1: remove B (TRecorder)", "B before", "~B", "Owner: remove A (TRecorder)",
                            "A before", "A: remove A1 (TRecorder)", "A1 before", "~A1", "~A", "~Owner"}));
}

TEST_F(ComponentFixture, ChildFreedAloneLeavesAndOwnerAndSiblingsHearOfIt) {
    // Deleted without Free, B's own overrides cannot run any more (it is no longer a TRecorder when
    // its owned components go and its owner hears of it); the steps are the same.
    struct FreeCase {
        bool DirectDelete;
        Strings Expected;
    };
    const FreeCase Cases[] = {
        {false,
         {"B before", "B: remove B1 (TRecorder)", "B1 before", "~B1", "~B", "Owner: remove B (TComponent)",
          "C: remove B (TComponent)", "A: remove B (TComponent)"}},
        {true,
         {"~B", "B1 before", "~B1", "Owner: remove B (TComponent)", "C: remove B (TComponent)",
          "A: remove B (TComponent)"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.DirectDelete ? "delete" : "Free");
        Owned<TRecorder> Owner(Make(nullptr, "Owner"));
        TRecorder* A = Make(Owner.get(), "A");
        TRecorder* B = Make(Owner.get(), "B");
        Make(B, "B1");
        TRecorder* C = Make(Owner.get(), "C");
        A->Ref = B;
        C->Ref = B;
        Log.clear();

        if (Case.DirectDelete)
            delete B;
        else
            B->Free();

        ASSERT_EQ(Owner->ComponentCount(), 2);
        EXPECT_EQ(Owner->Components(0), A);
        EXPECT_EQ(Owner->Components(1), C);
        EXPECT_EQ(Owner->FindComponent("B"), nullptr);
        EXPECT_EQ(A->Ref, nullptr);
        EXPECT_EQ(C->Ref, nullptr);
        EXPECT_EQ(Log, Case.Expected);
    }
}

TEST_F(ComponentFixture, OwnerHearsOfNewComponentsOnceTheyAreWhole) {
    Owned<TRecorder> Owner(Make(nullptr, "Owner"));
    Owner->SetDesigning(true);
    TRecorder* Sibling = Make(Owner.get(), "Sibling");
    Log.clear();

    // Unnamed yet; the notification goes to the owner, then down its list (the new one included).
    TObject* Made = TRecorder::StaticClassInfo()->CreateInstance(Owner.get());
    EXPECT_EQ(Log, (Strings{"Owner: insert  (TRecorder)", ": insert  (TRecorder)",
                            "Sibling: insert  (TRecorder)"}));
    auto* Child = static_cast<TRecorder*>(Made);
    TRecorder* Grandchild = Make(Child, "Grand");
    Child->SetName("Child");
    EXPECT_EQ(Child->GetOwner(), Owner.get());
    EXPECT_EQ(Child->GetComponentIndex(), 1);
    EXPECT_TRUE(Child->GetComponentState().Contains(csDesigning));
    EXPECT_TRUE(Grandchild->GetComponentState().Contains(csDesigning));

    // Moving a component to another owner: the old one hears opRemove, the new one opInsert.
    Owned<TRecorder> Other(Make(nullptr, "Other"));
    Other->SetDesigning(true);
    Sibling->SetDesigning(false);
    Log.clear();
    Other->InsertComponent(Sibling);
    EXPECT_EQ(Sibling->GetOwner(), Other.get());
    EXPECT_EQ(Owner->ComponentCount(), 1);
    EXPECT_TRUE(Sibling->GetComponentState().Contains(csDesigning));
    EXPECT_EQ(Log, (Strings{"Owner: remove Sibling (TRecorder)", "Child: remove Sibling (TRecorder)",
                            "Grand: remove Sibling (TRecorder)", "Other: insert Sibling (TRecorder)",
                            "Sibling: insert Sibling (TRecorder)"}));
}

TEST_F(ComponentFixture, FreeNotificationReachesPartnersAcrossOwnersAndBetweenSiblings) {
    // X lives in one owner, Y in another; each keeps a reference to the other.
    for (const bool FreeXFirst : {true, false}) {
        SCOPED_TRACE(FreeXFirst ? "X's owner first" : "Y's owner first");
        TRecorder* OwnerX = Make(nullptr, "OwnerX");
        TRecorder* OwnerY = Make(nullptr, "OwnerY");
        TRecorder* X = Make(OwnerX, "X");
        TRecorder* Y = Make(OwnerY, "Y");
        X->Ref = Y;
        Y->Ref = X;
        X->FreeNotification(Y);
        EXPECT_TRUE(X->GetComponentState().Contains(csFreeNotification));

        TRecorder* Survivor = FreeXFirst ? Y : X;
        (FreeXFirst ? OwnerX : OwnerY)->Free();
        EXPECT_EQ(Survivor->Ref, nullptr);
        // The survivor no longer lists the freed partner: freeing it now touches nothing freed.
        (FreeXFirst ? OwnerY : OwnerX)->Free();
    }

    // Siblings referring to each other while their owner is freed.
    TRecorder* Owner = Make(nullptr, "Owner");
    TRecorder* A = Make(Owner, "A");
    TRecorder* B = Make(Owner, "B");
    A->Ref = B;
    B->Ref = A;
    B->FreeNotification(A);
    TComponent* RefOfAWhenFreed = B;
    A->OnBeforeDestruction = [&](TRecorder* Self) { RefOfAWhenFreed = Self->Ref; };
    Log.clear();
    Owner->Free();
    EXPECT_EQ(RefOfAWhenFreed, nullptr); // B goes first, and A heard of it once
    EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                            [](const std::string& E) { return E.starts_with("A: remove B"); }),
              1);
}

TEST_F(ComponentFixture, RemovedFreeNotificationIsNotSent) {
    Owned<TRecorder> X(Make(nullptr, "X"));
    TRecorder* Y = Make(nullptr, "Y");
    X->FreeNotification(Y);
    Y->RemoveFreeNotification(X.get());
    Log.clear();
    Y->Free();
    EXPECT_EQ(Log, (Strings{"Y before", "~Y"}));
}

TEST_F(ComponentFixture, NamesAreIdentifiersUniqueInTheOwnerIgnoringCase) {
    Owned<TRecorder> Owner(Make(nullptr, "Owner"));
    TRecorder* Button = Make(Owner.get(), "Button1");
    TRecorder* Other = Make(Owner.get(), "");
    Make(Owner.get(), ""); // a second unnamed component is fine

    struct NameCase {
        TRecorder* Target;
        const char* NewName;
        const char* Error; // nullptr: accepted
    };
    const NameCase Cases[] = {
        {Other, "BUTTON1", "A component named BUTTON1 already exists"},
        {Other, "1x", "\"1x\" is not a valid component name"},
        {Other, "a b", "\"a b\" is not a valid component name"},
        {Other, "Owner", nullptr}, // the owner's own name is no clash
        {Button, "BUTTON1", nullptr},
        {Button, "", nullptr},
        {Other, "Button1", nullptr},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.NewName);
        const std::string Before = C.Target->GetName();
        if (!C.Error) {
            C.Target->SetName(C.NewName);
            EXPECT_EQ(C.Target->GetName(), C.NewName);
            continue;
        }
        try {
            C.Target->SetName(C.NewName);
            ADD_FAILURE() << "accepted";
        } catch (const EComponentError& E) {
            EXPECT_EQ(E.Message(), C.Error);
        }
        EXPECT_EQ(C.Target->GetName(), Before);
    }
    EXPECT_EQ(Owner->FindComponent("button1"), Other);
    EXPECT_EQ(Owner->FindComponent(""), nullptr);

    // The published Name goes through the same checks; Tag is published too.
    const TRttiProperty* Name = FindProperty(Button->ClassType(), "name");
    EXPECT_THROW(Name->SetString(Button, "bUTTON1"), EComponentError);
    Name->SetString(Button, "Renamed");
    EXPECT_EQ(Owner->FindComponent("RENAMED"), Button);
    FindProperty(Button->ClassType(), "Tag")->SetOrdinal(Button, -5);
    EXPECT_EQ(Button->GetTag(), -5);

    // A component whose name the new owner already has stays where it is.
    Owned<TRecorder> Stranger(Make(nullptr, "Renamed"));
    EXPECT_THROW(Owner->InsertComponent(Stranger.get()), EComponentError);
    EXPECT_EQ(Stranger->GetOwner(), nullptr);
}

TEST_F(ComponentFixture, ListOrderStateAndErrors) {
    Owned<TRecorder> Owner(Make(nullptr, "Owner"));
    TRecorder* A = Make(Owner.get(), "A");
    TRecorder* B = Make(Owner.get(), "B");
    TRecorder* C = Make(Owner.get(), "C");

    C->SetComponentIndex(0);
    A->SetComponentIndex(99); // clamped to the end
    EXPECT_EQ(Owner->Components(0), C);
    EXPECT_EQ(Owner->Components(1), B);
    EXPECT_EQ(Owner->Components(2), A);
    EXPECT_EQ(Owner->GetComponentIndex(), -1);
    try {
        Owner->Components(3);
        ADD_FAILURE() << "no error";
    } catch (const EListError& E) {
        EXPECT_EQ(E.Message(), "List index out of bounds (3)");
    }

    Owner->IncludeComponentState({csLoading, csReading});
    Owner->ExcludeComponentState({csReading});
    Owner->Loaded();
    EXPECT_TRUE(Owner->GetComponentState().Empty());
    Owner->Updating();
    EXPECT_EQ(Owner->GetComponentState(), TComponentState{csUpdating});
    Owner->Updated();
    EXPECT_TRUE(Owner->GetComponentState().Empty());

    EXPECT_EQ(B->GetNamePath(), "B");
    EXPECT_EQ(B->GetParentComponent(), nullptr);
    EXPECT_FALSE(B->HasParent());
    try {
        A->Assign(B);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "Cannot assign a TRecorder to a TRecorder");
    }
    EXPECT_THROW(A->Assign(nullptr), EConvertError);
}

// A form-like owner whose published fields name its components.
class TFieldOwner : public TComponent {
    RTL_CLASS(TFieldOwner, TComponent)
public:
    explicit TFieldOwner(TComponent* AOwner) : TComponent(AOwner) {}
    TComponent* First = nullptr;
    TComponent* Second = nullptr;
};

RTL_DESCRIBE(TFieldOwner, B) {
    B.Field("First", &TFieldOwner::First).Field("Second", &TFieldOwner::Second);
}

// Whatever runs while an owner's components go (their Notification, events of the others) must
// never reach a freed component through the owner's field of its name.
TEST(ComponentFields, ARemovedComponentLeavesNoFieldPointingAtIt) {
    auto* Owner = new TFieldOwner(nullptr);
    auto* First = new TComponent(Owner);
    First->SetName("First");
    auto* Second = new TComponent(Owner);
    Second->SetName("Second");
    Owner->First = First;
    Owner->Second = Second;
    auto* Other = new TComponent(Owner); // a field of another component's name is left alone
    Other->SetName("Other");

    Second->Free();
    EXPECT_EQ(Owner->Second, nullptr);
    EXPECT_EQ(Owner->First, First);

    Owner->Second = Other; // pointing at a component of another name: not cleared
    Owner->RemoveComponent(First);
    EXPECT_EQ(Owner->First, nullptr);
    EXPECT_EQ(Owner->Second, Other);
    First->Free();

    Owner->DestroyComponents();
    EXPECT_EQ(Owner->Second, Other) << "not its name: a form's code owns such a reference";
    Owner->Second = nullptr;
    Owner->Free();
}

} // namespace component_test
