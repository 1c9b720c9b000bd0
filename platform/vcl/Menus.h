// platform/vcl/Menus.h
// Menu items and popup menus. TPopupMenu::Popup shows the items in a window of their own and runs a
// nested message loop until an item is chosen, Escape is pressed or the mouse is pressed outside
// (that press stays queued for whatever lies under it); the chosen item's OnClick fires after the
// window is gone. Submenus are listed but do not open.
#pragma once
#include "platform/base/Types.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

class TMenu;
class TCustomImageList;

class TMenuItem : public rtl::TComponent {
    RTL_CLASS(TMenuItem, rtl::TComponent)
public:
    explicit TMenuItem(rtl::TComponent* AOwner);
    // Leaves its parent item and frees its own items.
    ~TMenuItem() override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& AValue) { FCaption = AValue; }
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool AValue);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool AValue) { FEnabled = AValue; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool AValue) { FDefault = AValue; }
    bool GetRadioItem() const { return FRadioItem; }
    void SetRadioItem(bool AValue) { FRadioItem = AValue; }
    bool GetAutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool AValue) { FAutoCheck = AValue; }
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int AValue) { FGroupIndex = AValue; }
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue) { FImageIndex = AValue; }
    uint16_t GetShortCut() const { return FShortCut; }
    void SetShortCut(uint16_t AValue) { FShortCut = AValue; }
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& AValue) { FHint = AValue; }
    // A caption of "-" makes the item a separator line.
    bool IsLine() const { return FCaption == "-"; }

    // The item takes AItem over from any other parent; it frees it with itself.
    void Add(TMenuItem* AItem);
    void Insert(int AIndex, TMenuItem* AItem);
    // AItem leaves this item (not freed).
    void Remove(TMenuItem* AItem);
    // Frees the item at AIndex.
    void Delete(int AIndex);
    void Clear();
    int GetCount() const { return int(FItems.size()); }
    int Count() const { return GetCount(); }
    TMenuItem* GetItem(int AIndex) const; // EListError out of range
    TMenuItem* Items(int AIndex) const { return GetItem(AIndex); }
    int IndexOf(const TMenuItem* AItem) const;
    TMenuItem* GetParent() const { return FParent; }
    // The menu whose item tree holds this item, null if none.
    TMenu* GetMenu() const;

    // AutoCheck toggles Checked, then OnClick.
    virtual void Click();

    rtl::TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(rtl::TComponent* AParent) override;

    rtl::TNotifyEvent OnClick;

private:
    friend class TMenu;
    std::string FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FDefault = false;
    bool FRadioItem = false;
    bool FAutoCheck = false;
    int FGroupIndex = 0;
    int FImageIndex = -1;
    uint16_t FShortCut = 0;
    std::string FHint;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr; // set on the root item of a menu
};

class TMenu : public rtl::TComponent {
    RTL_CLASS(TMenu, rtl::TComponent)
public:
    explicit TMenu(rtl::TComponent* AOwner);
    ~TMenu() override;

    // The invisible root item whose items the menu shows.
    TMenuItem* GetItems() const { return FItems; }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* AValue);

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

private:
    TMenuItem* FItems;
    TCustomImageList* FImages = nullptr;
};

enum TPopupAlignment { paLeft, paRight, paCenter };
RTL_ENUM(TPopupAlignment, paLeft, paRight, paCenter)

class TPopupMenu : public TMenu {
    RTL_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(rtl::TComponent* AOwner) : TMenu(AOwner) {}

    // Shows the menu at the screen point (X is its left, right or centre edge by Alignment) and
    // returns once it closed, after the chosen item's OnClick.
    virtual void Popup(int X, int Y);
    // Ends a running Popup without choosing anything.
    void CloseMenu();
    // Whether Popup is running for this menu.
    bool IsPoppedUp() const { return FWindow != nullptr; }
    // The popup window while the menu is shown (for tests and hooks), else null.
    win::HWND GetPopupWindow() const { return FWindow; }

    TPopupAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment AValue) { FAlignment = AValue; }
    bool GetAutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool AValue) { FAutoPopup = AValue; }
    rtl::TComponent* GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(rtl::TComponent* AValue);

    rtl::TNotifyEvent OnPopup;
    rtl::TNotifyEvent OnClose;

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

private:
    TPopupAlignment FAlignment = paLeft;
    bool FAutoPopup = true;
    rtl::TComponent* FPopupComponent = nullptr;
    win::HWND FWindow = nullptr;
    bool FCloseRequested = false;
};

} // namespace vcl
