// platform/rtl/Component.cpp: components: owner, name, notification, component state
#include "platform/rtl/Component.h"
#include "platform/rtl/Packages.h"

#include "platform/rtl/Rtti.h"

#include <algorithm>

namespace rtl {

// Name and Tag are published, so streaming reads and writes them through these accessors.
RTL_DESCRIBE(TComponent, B) {
    B.Published("Name", &TComponent::GetName, &TComponent::SetName)
        .Published("Tag", &TComponent::GetTag, &TComponent::SetTag);
}

TComponent::TComponent(TComponent* AOwner) {
    detail::ObjectCreated(this);
    if (!AOwner)
        return;
    // Listed at once so that the descendants' constructors see their owner, but announced only
    // once the object is whole.
    AOwner->FComponents.push_back(this);
    FOwner = AOwner;
    FInsertNotificationPending = true;
    if (AOwner->FComponentState.Contains(csDesigning))
        SetDesigning(true);
}

// The pending flag is cleared first, so the owner is told of the insert once; if Remove ran before
// this point the flag is already false and no opInsert is sent.
void TComponent::AfterConstruction() {
    inherited::AfterConstruction();
    if (FInsertNotificationPending) {
        FInsertNotificationPending = false;
        if (FOwner)
            FOwner->Notification(this, opInsert);
    }
}

// Destroying marks the whole owned tree before any owned component is freed.
void TComponent::BeforeDestruction() {
    Destroying();
    DestroyComponents();
    inherited::BeforeDestruction();
}

// After Free the first two calls do nothing: csDestroying is already set and FComponents is empty.
TComponent::~TComponent() {
    // A component deleted without Free gets here with its owned components still alive.
    Destroying();
    DestroyComponents();
    // A partner's Notification may unlink others, so take one partner at a time.
    while (!FFreeNotifies.empty()) {
        TComponent* Partner = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        Partner->UnlinkFreeNotification(this);
        Partner->Notification(this, opRemove);
    }
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::GetComponent(int AIndex) const {
    if (AIndex < 0 || AIndex >= int(FComponents.size()))
        throw EListError("List index out of bounds (" + IntToStr(AIndex) + ")");
    return FComponents[size_t(AIndex)];
}

int TComponent::GetComponentIndex() const {
    if (!FOwner)
        return -1;
    const auto& List = FOwner->FComponents;
    return int(std::find(List.begin(), List.end(), this) - List.begin());
}

// The target is clamped into the list: with 3 components, 10 becomes 2 and -5 becomes 0. After the
// erase the list holds size-1 items, so inserting at Target stays in range.
void TComponent::SetComponentIndex(int AValue) {
    if (!FOwner)
        return;
    auto& List = FOwner->FComponents;
    const int Current = GetComponentIndex();
    const int Target = std::clamp(AValue, 0, int(List.size()) - 1);
    if (Target == Current)
        return;
    List.erase(List.begin() + Current);
    List.insert(List.begin() + Target, this);
}

// An empty name finds nothing, so unnamed components never clash and cannot be looked up.
TComponent* TComponent::FindComponent(std::string_view AName) const {
    if (AName.empty())
        return nullptr;
    for (TComponent* C : FComponents)
        if (SameText(C->FName, AName))
            return C;
    return nullptr;
}

void TComponent::CheckNameFree(std::string_view AName) const {
    if (FindComponent(AName))
        throw EComponentError("A component named " + std::string(AName) + " already exists");
}

void TComponent::ValidateRename(TComponent* AComponent, std::string_view ACurName,
                                std::string_view ANewName) const {
    // Renaming to another case of the same name is no clash with itself.
    if (AComponent && AComponent->FOwner == this && !SameText(ACurName, ANewName))
        CheckNameFree(ANewName);
}

// An empty name skips the identifier check. A component with no owner calls ValidateRename with
// nullptr, which checks nothing, so only owned components are checked for clashes.
void TComponent::SetName(const std::string& ANewName) {
    if (FName == ANewName)
        return;
    if (!ANewName.empty() && !IsValidIdent(ANewName))
        throw EComponentError("\"" + ANewName + "\" is not a valid component name");
    if (FOwner)
        FOwner->ValidateRename(this, FName, ANewName);
    else
        ValidateRename(nullptr, FName, ANewName);
    FName = ANewName;
}

// The name clash is checked before the component leaves its old owner, so a failure leaves it
// where it was.
void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this)
        return;
    CheckNameFree(AComponent->FName);
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    if (FComponentState.Contains(csDesigning))
        AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

// This only unlinks the component from its owner and sends no notification; RemoveComponent adds
// the field clearing and opRemove.
void TComponent::Remove(TComponent* AComponent) {
    auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (It != FComponents.end())
        FComponents.erase(It);
    AComponent->FOwner = nullptr;
    AComponent->FInsertNotificationPending = false;
}

// The order is unlink, clear the form field, then notify, so Notification handlers already see the
// component without an owner.
void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this)
        return;
    Remove(AComponent);
    ClearFieldOf(AComponent);
    Notification(AComponent, opRemove);
}

// A form's published field must not outlive its component: handlers that run while the form
// tears down (a page view reselecting, say) would reach a freed control through it.
void TComponent::ClearFieldOf(TComponent* AComponent) {
    // An unnamed component cannot match a field, so it is skipped.
    if (AComponent->FName.empty())
        return;
    // The field is cleared only if it still points at this component, so a field reused for
    // another object is left alone.
    if (const TRttiField* Field = FindField(ClassType(), AComponent->FName))
        if (Field->GetValue(this) == AComponent)
            Field->SetValue(this, nullptr);
}

// RemoveComponent runs before Free, so the child's destructor finds FOwner null and does not call
// back into this list.
void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* Last = FComponents.back();
        RemoveComponent(Last);
        Last->Free();
    }
}

// The csDestroying flag stops a second pass and keeps the recursion from visiting a subtree twice.
void TComponent::Destroying() {
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent* C : FComponents)
        C->Destroying();
}

// The link goes both ways and is recorded only once, but the csFreeNotification flag is set on
// every call.
void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        AComponent->FFreeNotifies.push_back(this);
    }
    FComponentState.Include(csFreeNotification);
    AComponent->FComponentState.Include(csFreeNotification);
}

// Only this side of the link is removed; RemoveFreeNotification removes both sides.
void TComponent::UnlinkFreeNotification(TComponent* AComponent) {
    auto It = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (It != FFreeNotifies.end())
        FFreeNotifies.erase(It);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent)
        return;
    UnlinkFreeNotification(AComponent);
    AComponent->UnlinkFreeNotification(this);
}

// On opRemove the free-notification link is dropped so no partner keeps a pointer to the leaving
// component; the operation is then passed down to every owned component, last first.
void TComponent::Notification(TComponent* AComponent, TOperation AOperation) {
    if (AOperation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // A handler may free owned components; walk down and recheck the bound.
    for (size_t I = FComponents.size(); I-- > 0;)
        if (I < FComponents.size())
            FComponents[I]->Notification(AComponent, AOperation);
}

// This does nothing here; descendants that have a parent component override it.
void TComponent::SetParentComponent(TComponent*) {}

// Loaded clears csLoading; Updating and Updated set and clear csUpdating.
void TComponent::Loaded() {
    FComponentState.Exclude(csLoading);
}

void TComponent::Updating() {
    FComponentState.Include(csUpdating);
}

void TComponent::Updated() {
    FComponentState.Exclude(csUpdating);
}

// The flag is set on this component, and on its owned components only when ASetChildren is true.
void TComponent::SetDesigning(bool AValue, bool ASetChildren) {
    if (AValue)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    if (ASetChildren)
        for (TComponent* C : FComponents)
            C->SetDesigning(AValue);
}

} // namespace rtl
