// platform/vcl/Actions.h
// Actions: commands shared by several controls. An action keeps the caption, enabled state, check
// mark and image a command shows, and runs OnExecute; every client follows it through an action link.
#pragma once
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

#include <string>
#include <vector>

namespace vcl {

class TBasicAction;
class TCustomImageList;
class TCustomActionList;

// The client's end of the connection to an action. The action tells its links about every change;
// a link hands the changes on to its client (see TActionLink and TControlActionLink).
class TBasicActionLink : public rtl::TObject {
    RTL_CLASS(TBasicActionLink, rtl::TObject)
public:
    explicit TBasicActionLink(rtl::TObject* AClient);
    ~TBasicActionLink() override;

    // Runs the action; AComponent becomes its ActionComponent for the call. False without an action.
    virtual bool Execute(rtl::TComponent* AComponent = nullptr);
    virtual bool Update();

    TBasicAction* GetAction() const { return FAction; }
    virtual void SetAction(TBasicAction* AValue);
    rtl::TObject* GetClient() const { return FClient; }

    // Whether the client's OnExecute-like event follows the action's.
    virtual bool IsOnExecuteLinked() { return true; }
    virtual void SetOnExecute(const rtl::TNotifyEvent&) {}

    rtl::TNotifyEvent OnChange;

protected:
    friend class TBasicAction;
    virtual void Change();

    rtl::TObject* FClient;
    TBasicAction* FAction = nullptr;
};

class TBasicAction : public rtl::TComponent {
    RTL_CLASS(TBasicAction, rtl::TComponent)
public:
    explicit TBasicAction(rtl::TComponent* AOwner);
    ~TBasicAction() override;

    // OnExecute when assigned; returns whether anything ran.
    virtual bool Execute();
    // OnUpdate when assigned; returns whether anything ran.
    virtual bool Update();

    rtl::TComponent* GetActionComponent() const { return FActionComponent; }
    void SetActionComponent(rtl::TComponent* AValue);
    const rtl::TNotifyEvent& GetOnExecute() const { return FOnExecute; }
    void SetOnExecute(const rtl::TNotifyEvent& AValue);
    rtl::TNotifyEvent OnUpdate;

    void RegisterChanges(TBasicActionLink* ALink);
    void UnRegisterChanges(TBasicActionLink* ALink);
    int GetClientCount() const { return int(FClients.size()); }

protected:
    // Tells every link that the action changed.
    virtual void Change();
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    const std::vector<TBasicActionLink*>& Clients() const { return FClients; }

private:
    std::vector<TBasicActionLink*> FClients;
    rtl::TComponent* FActionComponent = nullptr;
    rtl::TNotifyEvent FOnExecute;
};

// An action that lives in an action list (its parent when streamed).
class TContainedAction : public TBasicAction {
    RTL_CLASS(TContainedAction, TBasicAction)
public:
    explicit TContainedAction(rtl::TComponent* AOwner);
    ~TContainedAction() override;

    TCustomActionList* GetActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* AValue);
    const std::string& GetCategory() const { return FCategory; }
    void SetCategory(const std::string& AValue) { FCategory = AValue; }
    int GetIndex() const;

    rtl::TComponent* GetParentComponent() const override;
    bool HasParent() const override { return FActionList != nullptr; }
    void SetParentComponent(rtl::TComponent* AParent) override;

private:
    TCustomActionList* FActionList = nullptr;
    std::string FCategory;
};

class TCustomAction : public TContainedAction {
    RTL_CLASS(TCustomAction, TContainedAction)
public:
    explicit TCustomAction(rtl::TComponent* AOwner);

    // With AutoCheck, toggles Checked first.
    bool Execute() override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    bool GetChecked() const { return FChecked; }
    // Checking an action of a group (GroupIndex > 0) unchecks the others of its action list.
    void SetChecked(bool AValue);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool AValue);
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int AValue);
    bool GetAutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool AValue) { FAutoCheck = AValue; }
    uint16_t GetShortCut() const { return FShortCut; }
    void SetShortCut(uint16_t AValue);

    // The image list of the action's list, null without one.
    TCustomImageList* GetImages() const;

private:
    template <class F> void ForEachLink(F AFunction);

    std::string FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    std::string FHint;
    int FImageIndex = -1;
    int FGroupIndex = 0;
    bool FAutoCheck = false;
    uint16_t FShortCut = 0;
};

class TAction : public TCustomAction {
    RTL_CLASS(TAction, TCustomAction)
public:
    explicit TAction(rtl::TComponent* AOwner) : TCustomAction(AOwner) {}
};

// What a client of a TCustomAction follows. The Is…Linked answers decide which of the client's
// properties the action overrides; the setters apply a change to the client (no-ops here).
class TActionLink : public TBasicActionLink {
    RTL_CLASS(TActionLink, TBasicActionLink)
public:
    explicit TActionLink(rtl::TObject* AClient) : TBasicActionLink(AClient) {}

    virtual bool IsCaptionLinked();
    virtual bool IsCheckedLinked();
    virtual bool IsEnabledLinked();
    virtual bool IsHintLinked();
    virtual bool IsImageIndexLinked();
    virtual bool IsVisibleLinked();
    virtual bool IsGroupIndexLinked();
    virtual bool IsShortCutLinked();

    virtual void SetCaption(const std::string&) {}
    virtual void SetChecked(bool) {}
    virtual void SetEnabled(bool) {}
    virtual void SetHint(const std::string&) {}
    virtual void SetImageIndex(int) {}
    virtual void SetVisible(bool) {}
    virtual void SetGroupIndex(int) {}
    virtual void SetShortCut(uint16_t) {}

protected:
    TCustomAction* CustomAction() const;
};

class TCustomActionList : public rtl::TComponent {
    RTL_CLASS(TCustomActionList, rtl::TComponent)
public:
    explicit TCustomActionList(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}
    ~TCustomActionList() override;

    int GetActionCount() const { return int(FActions.size()); }
    TContainedAction* GetAction(int AIndex) const;
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* AValue);

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

private:
    friend class TContainedAction;
    std::vector<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr;
};

class TActionList : public TCustomActionList {
    RTL_CLASS(TActionList, TCustomActionList)
public:
    explicit TActionList(rtl::TComponent* AOwner) : TCustomActionList(AOwner) {}
};

} // namespace vcl
