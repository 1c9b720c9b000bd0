// platform/vcl/Actions.cpp: actions, action lists and the links that tie them to controls
#include "platform/vcl/Actions.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ImageLists.h"

#include <algorithm>

namespace vcl {

// --- TBasicActionLink --------------------------------------------------------------------------

RTL_DESCRIBE(TBasicActionLink, B) {}

TBasicActionLink::TBasicActionLink(rtl::TObject* AClient) : FClient(AClient) {}

// The destructor leaves the action's client list so the action never calls a destroyed link. If
// the action was destroyed first, its destructor has already cleared FAction, and nothing is
// called here.
TBasicActionLink::~TBasicActionLink() {
    if (FAction)
        FAction->UnRegisterChanges(this);
}

bool TBasicActionLink::Execute(rtl::TComponent* AComponent) {
    if (!FAction)
        return false;
    // The action component is set only for the duration of Execute. The guard captures the action
    // by value, so the reset reaches this action even if the handler gives the link another
    // action, and the reset still runs if Execute throws.
    FAction->SetActionComponent(AComponent);
    const rtl::TScopeExit Reset([Action = FAction] { Action->SetActionComponent(nullptr); });
    return FAction->Execute();
}

bool TBasicActionLink::Update() {
    // False both when there is no action and when the action has no OnUpdate handler.
    return FAction && FAction->Update();
}

void TBasicActionLink::SetAction(TBasicAction* AValue) {
    if (AValue == FAction)
        return;
    // The link leaves the old action before joining the new one. A self-assignment returns early,
    // so the link is never left unregistered.
    if (FAction)
        FAction->UnRegisterChanges(this);
    FAction = AValue;
    if (FAction)
        FAction->RegisterChanges(this);
}

void TBasicActionLink::Change() {
    if (OnChange)
        OnChange(this);
}

// --- TBasicAction ------------------------------------------------------------------------------

RTL_DESCRIBE(TBasicAction, B) {
    B.Published("OnExecute", &TBasicAction::GetOnExecute, &TBasicAction::SetOnExecute)
        .Published("OnUpdate", &TBasicAction::OnUpdate, &TBasicAction::OnUpdate);
}

TBasicAction::TBasicAction(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
    // Clients forget the action; a client's own clean-up may unregister others, so take one at a time.
    while (!FClients.empty()) {
        TBasicActionLink* Link = FClients.back();
        FClients.pop_back();
        // Only the link's pointer is cleared. The entry is already popped, so UnRegisterChanges is
        // not needed, and the link's OnChange is not raised.
        Link->FAction = nullptr;
    }
}

bool TBasicAction::Execute() {
    if (!FOnExecute)
        return false;
    // True means a handler was assigned and called; the handler's own outcome is not reported.
    FOnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::SetActionComponent(rtl::TComponent* AValue) {
    // Notification below clears this pointer when the referenced component is removed.
    ReplaceReference(FActionComponent, AValue);
}

void TBasicAction::SetOnExecute(const rtl::TNotifyEvent& AValue) {
    if (FOnExecute == AValue)
        return;
    // Links are walked from a copy because a link's SetOnExecute may register or unregister links.
    // Links are told before FOnExecute changes, so a link that reads GetOnExecute() during the
    // call still gets the old handler.
    const std::vector<TBasicActionLink*> Links = FClients;
    for (TBasicActionLink* Link : Links)
        Link->SetOnExecute(AValue);
    FOnExecute = AValue;
    Change();
}

void TBasicAction::RegisterChanges(TBasicActionLink* ALink) {
    // Duplicates are ignored, so each link appears once and the single erase in UnRegisterChanges
    // removes it fully.
    if (std::find(FClients.begin(), FClients.end(), ALink) == FClients.end())
        FClients.push_back(ALink);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* ALink) {
    auto It = std::find(FClients.begin(), FClients.end(), ALink);
    if (It != FClients.end())
        FClients.erase(It);
}

void TBasicAction::Change() {
    // The loop walks a copy and re-checks membership, so a link that an earlier link's Change
    // unregistered (and may have destroyed) is skipped. Links added during the loop are not told.
    const std::vector<TBasicActionLink*> Links = FClients;
    for (TBasicActionLink* Link : Links)
        if (std::find(FClients.begin(), FClients.end(), Link) != FClients.end())
            Link->Change();
}

void TBasicAction::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation == rtl::opRemove && AComponent == FActionComponent)
        FActionComponent = nullptr;
}

// --- TContainedAction --------------------------------------------------------------------------

RTL_DESCRIBE(TContainedAction, B) {
    B.Published("Category", &TContainedAction::GetCategory, &TContainedAction::SetCategory);
}

TContainedAction::TContainedAction(rtl::TComponent* AOwner) : TBasicAction(AOwner) {}

TContainedAction::~TContainedAction() {
    // Leaving the list here keeps the list from holding a pointer to a destroyed action.
    SetActionList(nullptr);
}

void TContainedAction::SetActionList(TCustomActionList* AValue) {
    if (FActionList == AValue)
        return;
    if (FActionList) {
        auto& List = FActionList->FActions;
        List.erase(std::remove(List.begin(), List.end(), this), List.end());
    }
    FActionList = AValue;
    if (FActionList)
        FActionList->FActions.push_back(this);
}

int TContainedAction::GetIndex() const {
    if (!FActionList)
        return -1;
    const auto& List = FActionList->FActions;
    return int(std::find(List.begin(), List.end(), this) - List.begin());
}

rtl::TComponent* TContainedAction::GetParentComponent() const {
    return FActionList;
}

void TContainedAction::SetParentComponent(rtl::TComponent* AParent) {
    // A parent that is not an action list, or null, is ignored, so streaming never detaches an
    // action this way.
    if (AParent && AParent->Is<TCustomActionList>())
        SetActionList(static_cast<TCustomActionList*>(AParent));
}

// --- TCustomAction -----------------------------------------------------------------------------

RTL_DESCRIBE(TCustomAction, B) {
    B.Public("Caption", &TCustomAction::GetCaption, &TCustomAction::SetCaption)
        .Public("Checked", &TCustomAction::GetChecked, &TCustomAction::SetChecked)
        .Public("Enabled", &TCustomAction::GetEnabled, &TCustomAction::SetEnabled)
        .Public("Visible", &TCustomAction::GetVisible, &TCustomAction::SetVisible)
        .Public("Hint", &TCustomAction::GetHint, &TCustomAction::SetHint)
        .Public("ImageIndex", &TCustomAction::GetImageIndex, &TCustomAction::SetImageIndex)
        .Public("GroupIndex", &TCustomAction::GetGroupIndex, &TCustomAction::SetGroupIndex)
        .Public("AutoCheck", &TCustomAction::GetAutoCheck, &TCustomAction::SetAutoCheck)
        .Public("ShortCut", &TCustomAction::GetShortCut, &TCustomAction::SetShortCut);
}

TCustomAction::TCustomAction(rtl::TComponent* AOwner) : TContainedAction(AOwner) {}

template <class F> void TCustomAction::ForEachLink(F AFunction) {
    // Only TActionLink clients are visited; plain TBasicActionLinks have no property setters. The
    // copy guards against setters that change the client list.
    const std::vector<TBasicActionLink*> Links = Clients();
    for (TBasicActionLink* Link : Links)
        if (Link->Is<TActionLink>())
            AFunction(static_cast<TActionLink*>(Link));
}

bool TCustomAction::Execute() {
    // The toggle happens before the handler, so OnExecute sees the new Checked state. It happens
    // even when no OnExecute is assigned, although false is then returned.
    if (FAutoCheck)
        SetChecked(!FChecked);
    return inherited::Execute();
}

void TCustomAction::SetCaption(const std::string& AValue) {
    if (FCaption == AValue)
        return;
    // Like every setter below, this pushes the value to each TActionLink, then stores it, then
    // calls Change so every link's OnChange fires. An equal value does none of this.
    ForEachLink([&](TActionLink* L) { L->SetCaption(AValue); });
    FCaption = AValue;
    Change();
}

void TCustomAction::SetChecked(bool AValue) {
    if (FChecked == AValue)
        return;
    ForEachLink([&](TActionLink* L) { L->SetChecked(AValue); });
    FChecked = AValue;
    // Example: three actions in one list share GroupIndex 2. Checking one calls SetChecked(false)
    // on the other two, which return early if already unchecked. Unchecking never enters this
    // branch, so nothing cascades. An action without a list excludes nothing.
    if (AValue && FGroupIndex > 0 && GetActionList()) {
        TCustomActionList* List = GetActionList();
        for (int I = 0; I < List->GetActionCount(); ++I) {
            TContainedAction* Other = List->GetAction(I);
            if (Other != this && Other->Is<TCustomAction>()) {
                auto* A = static_cast<TCustomAction*>(Other);
                if (A->FGroupIndex == FGroupIndex)
                    A->SetChecked(false);
            }
        }
    }
    // The unchecked peers have already raised their own Change, so their links hear of it before
    // this action's links do.
    Change();
}

void TCustomAction::SetEnabled(bool AValue) {
    if (FEnabled == AValue)
        return;
    ForEachLink([&](TActionLink* L) { L->SetEnabled(AValue); });
    FEnabled = AValue;
    Change();
}

void TCustomAction::SetVisible(bool AValue) {
    if (FVisible == AValue)
        return;
    ForEachLink([&](TActionLink* L) { L->SetVisible(AValue); });
    FVisible = AValue;
    Change();
}

void TCustomAction::SetHint(const std::string& AValue) {
    if (FHint == AValue)
        return;
    ForEachLink([&](TActionLink* L) { L->SetHint(AValue); });
    FHint = AValue;
    Change();
}

void TCustomAction::SetImageIndex(int AValue) {
    if (FImageIndex == AValue)
        return;
    ForEachLink([&](TActionLink* L) { L->SetImageIndex(AValue); });
    FImageIndex = AValue;
    Change();
}

void TCustomAction::SetGroupIndex(int AValue) {
    if (FGroupIndex == AValue)
        return;
    // Moving an action into a group does not uncheck the group's other checked actions.
    ForEachLink([&](TActionLink* L) { L->SetGroupIndex(AValue); });
    FGroupIndex = AValue;
    Change();
}

void TCustomAction::SetShortCut(uint16_t AValue) {
    if (FShortCut == AValue)
        return;
    ForEachLink([&](TActionLink* L) { L->SetShortCut(AValue); });
    FShortCut = AValue;
    Change();
}

TCustomImageList* TCustomAction::GetImages() const {
    // The image list belongs to the action list, not to the action.
    return GetActionList() ? GetActionList()->GetImages() : nullptr;
}

RTL_DESCRIBE(TAction, B) {
    // TAction makes TCustomAction's public properties published so they stream.
    B.Publish("Caption")
        .Publish("Checked")
        .Publish("Enabled")
        .Publish("Visible")
        .Publish("Hint")
        .Publish("ImageIndex")
        .Publish("GroupIndex")
        .Publish("AutoCheck")
        .Publish("ShortCut");
}

// --- TActionLink -------------------------------------------------------------------------------

RTL_DESCRIBE(TActionLink, B) {}

TCustomAction* TActionLink::CustomAction() const {
    // Null for a link to an action that is not a TCustomAction, so every Is…Linked below answers
    // false for such actions.
    return FAction && FAction->Is<TCustomAction>() ? static_cast<TCustomAction*>(FAction) : nullptr;
}

bool TActionLink::IsCaptionLinked() {
    return CustomAction() != nullptr;
}
bool TActionLink::IsCheckedLinked() {
    return CustomAction() != nullptr;
}
bool TActionLink::IsEnabledLinked() {
    return CustomAction() != nullptr;
}
bool TActionLink::IsHintLinked() {
    return CustomAction() != nullptr;
}
bool TActionLink::IsImageIndexLinked() {
    return CustomAction() != nullptr;
}
bool TActionLink::IsVisibleLinked() {
    return CustomAction() != nullptr;
}
bool TActionLink::IsGroupIndexLinked() {
    return CustomAction() != nullptr;
}
bool TActionLink::IsShortCutLinked() {
    return CustomAction() != nullptr;
}

// --- TCustomActionList -------------------------------------------------------------------------

RTL_DESCRIBE(TCustomActionList, B) {
    B.Public("Images", &TCustomActionList::GetImages, &TCustomActionList::SetImages);
}

// Each SetActionList(nullptr) erases the back action from FActions; that erase is what shrinks the
// vector and ends the loop below.
TCustomActionList::~TCustomActionList() {
    // Actions outliving the list (owned elsewhere) forget it.
    while (!FActions.empty())
        FActions.back()->SetActionList(nullptr);
}

TContainedAction* TCustomActionList::GetAction(int AIndex) const {
    // Example: on a list with 3 actions, GetAction(3) throws EListError with the message "List
    // index out of bounds (3)".
    if (AIndex < 0 || AIndex >= int(FActions.size()))
        throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(AIndex) + ")");
    return FActions[size_t(AIndex)];
}

void TCustomActionList::SetImages(TCustomImageList* AValue) {
    ReplaceReference(FImages, AValue);
}

void TCustomActionList::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    // Once the image list is destroyed, every action's GetImages returns null.
    if (AOperation == rtl::opRemove && AComponent == FImages)
        FImages = nullptr;
}

RTL_DESCRIBE(TActionList, B) {
    B.Publish("Images");
}

} // namespace vcl
