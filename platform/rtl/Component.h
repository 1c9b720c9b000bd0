// platform/rtl/Component.h
// Components: objects with an owner that frees them, a name unique among the owner's components,
// and notifications when components come and go.
#pragma once
#include "platform/rtl/Persistent.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

enum TOperation { opInsert, opRemove };
RTL_ENUM(TOperation, opInsert, opRemove)

enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};
RTL_ENUM(TComponentStateItem, csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor,
         csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance)
using TComponentState = TSet<TComponentStateItem>;

// Create components with rtl::Create or a class reference: the owner hears of a new component
// (opInsert) from AfterConstruction, once the component is its most derived class. Free them with
// Free (or let the owner do it); a component that is simply deleted tears down the same way, but
// its own overrides of BeforeDestruction do not run.
class TComponent : public TPersistent {
    RTL_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    void AfterConstruction() override;
    // Marks this component and everything it owns csDestroying, then frees the owned components,
    // last first, while this one is still whole. Overrides do their own work first, then call this.
    void BeforeDestruction() override;

    TComponent* GetOwner() const override { return FOwner; }
    std::string GetNamePath() const override { return FName; }

    const std::string& GetName() const { return FName; }
    // Empty, or an identifier no other component of the owner has (ignoring case); else
    // EComponentError.
    virtual void SetName(const std::string& ANewName);
    intptr_t GetTag() const { return FTag; }
    void SetTag(intptr_t AValue) { FTag = AValue; }
    TComponentState GetComponentState() const { return FComponentState; }

    int GetComponentCount() const { return int(FComponents.size()); }
    int ComponentCount() const { return GetComponentCount(); }
    TComponent* GetComponent(int AIndex) const; // EListError out of range
    TComponent* Components(int AIndex) const { return GetComponent(AIndex); }
    // Position in the owner's list, -1 without an owner; the setter clamps to the list.
    int GetComponentIndex() const;
    void SetComponentIndex(int AValue);
    // An owned component by name, ignoring case; nullptr for an empty or unknown name.
    TComponent* FindComponent(std::string_view AName) const;

    // Takes AComponent over from its current owner; it inherits csDesigning.
    void InsertComponent(TComponent* AComponent);
    // AComponent leaves the list; this component and the remaining owned ones get opRemove.
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();
    void Destroying();

    // Mutual: each of the two gets Notification(other, opRemove) when the other goes away, whoever
    // owns them.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);
    // Points AField at AValue, keeping free notification with the referenced component only, so
    // Notification(opRemove) can clear the field when it goes. False when AField already held it.
    template <class T> bool ReplaceReference(T*& AField, T* AValue) {
        if (AField == AValue)
            return false;
        if (AField)
            AField->RemoveFreeNotification(this);
        AField = AValue;
        if (AField)
            AField->FreeNotification(this);
        return true;
    }

    // The visual parent, as streaming and the designer see it (controls override these).
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual bool HasParent() const { return false; }
    virtual void SetParentComponent(TComponent* AParent);

    // Called by the reader once the whole stream is read; the base clears csLoading.
    virtual void Loaded();
    // csUpdating around a change that streams or the designer make to an existing component.
    virtual void Updating();
    virtual void Updated();
    void SetDesigning(bool AValue, bool ASetChildren = true);
    // For the reader and writer, which mark components csLoading, csReading or csWriting.
    void IncludeComponentState(TComponentState AState) { FComponentState = FComponentState + AState; }
    void ExcludeComponentState(TComponentState AState) { FComponentState = FComponentState - AState; }

protected:
    // A component was inserted into or removed from this one, or a free-notification partner is
    // going away. The base forgets a removed partner and passes the call to every owned component.
    virtual void Notification(TComponent* AComponent, TOperation AOperation);
    // Raises EComponentError when ANewName would clash with another component this one owns.
    virtual void ValidateRename(TComponent* AComponent, std::string_view ACurName,
                                std::string_view ANewName) const;

private:
    void Remove(TComponent* AComponent);
    void ClearFieldOf(TComponent* AComponent);
    void CheckNameFree(std::string_view AName) const;
    void UnlinkFreeNotification(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::string FName;
    intptr_t FTag = 0;
    TComponentState FComponentState;
    std::vector<TComponent*> FComponents;    // owned, in creation order
    std::vector<TComponent*> FFreeNotifies;  // partners, each of which lists this one too
    bool FInsertNotificationPending = false; // the owner hears of it from AfterConstruction
};

} // namespace rtl
