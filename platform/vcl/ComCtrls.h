// platform/vcl/ComCtrls.h
// The common controls' vcl classes over the platform's control windows.
#pragma once
#include "platform/rtl/Collection.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/Menus.h"

namespace vcl {

// --- bars and spin: up-down, status bar, tool bar, cool bar ---------------------------------------

enum TUDOrientation { udHorizontal, udVertical };
RTL_ENUM(TUDOrientation, udHorizontal, udVertical)

enum TUDBtnType { btNext, btPrev };
RTL_ENUM(TUDBtnType, btNext, btPrev)

using TUDClickEvent = rtl::TEvent<void(rtl::TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = rtl::TEvent<void(rtl::TObject* Sender, bool& AllowChange)>;

// A spin over the platform's up-down window. Each step of the window moves Position by Increment
// (OnChanging may refuse it), then OnClick tells which half stepped.
class TCustomUpDown : public TWinControl {
    RTL_CLASS(TCustomUpDown, TWinControl)
public:
    explicit TCustomUpDown(rtl::TComponent* AOwner);

    int GetMin() const { return FMin; }
    void SetMin(int AValue);
    int GetMax() const { return FMax; }
    void SetMax(int AValue);
    // The window's position while it exists.
    int GetPosition();
    void SetPosition(int AValue);
    int GetIncrement() const { return FIncrement; }
    void SetIncrement(int AValue) { FIncrement = AValue; }
    TUDOrientation GetOrientation() const { return FOrientation; }
    // Swaps width and height when the orientation changes.
    void SetOrientation(TUDOrientation AValue);
    bool GetWrap() const { return FWrap; }
    void SetWrap(bool AValue);
    bool GetArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool AValue);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    virtual bool CanChange();
    virtual void Click(TUDBtnType AButton);

private:
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FIncrement = 1;
    TUDOrientation FOrientation = udVertical;
    bool FWrap = false;
    bool FArrowKeys = true;
};

class TUpDown : public TCustomUpDown {
    RTL_CLASS(TUpDown, TCustomUpDown)
public:
    explicit TUpDown(rtl::TComponent* AOwner) : TCustomUpDown(AOwner) {}
};

// Status bar.

class TCustomStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };
RTL_ENUM(TStatusPanelStyle, psText, psOwnerDraw)

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
RTL_ENUM(TStatusPanelBevel, pbNone, pbLowered, pbRaised)

// One part of a status bar; any change updates the bar's window.
class TStatusPanel : public rtl::TCollectionItem {
    RTL_CLASS(TStatusPanel, rtl::TCollectionItem)
public:
    explicit TStatusPanel(rtl::TCollection* ACollection);
    void Assign(rtl::TPersistent* ASource) override;

    const std::string& GetText() const { return FText; }
    void SetText(const std::string& AValue);
    int GetWidth() const { return FWidth; }
    void SetWidth(int AValue);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    TStatusPanelStyle GetStyle() const { return FStyle; }
    void SetStyle(TStatusPanelStyle AValue);
    TStatusPanelBevel GetBevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel AValue);

private:
    std::string FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelStyle FStyle = psText;
    TStatusPanelBevel FBevel = pbLowered;
};

class TStatusPanels : public rtl::TCollection {
    RTL_CLASS(TStatusPanels, rtl::TCollection)
public:
    explicit TStatusPanels(TCustomStatusBar* AStatusBar);

    TStatusPanel* Add() { return static_cast<TStatusPanel*>(inherited::Add()); }
    TStatusPanel* GetItem(int AIndex) const { return static_cast<TStatusPanel*>(inherited::GetItem(AIndex)); }
    TStatusPanel* Items(int AIndex) const { return GetItem(AIndex); }
    rtl::TPersistent* GetOwner() const override;

protected:
    void Update(rtl::TCollectionItem* AItem) override;

private:
    TCustomStatusBar* FStatusBar;
};

using TDrawPanelEvent = rtl::TEvent<void(TCustomStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

// A status bar over the platform's status window, aligned to the bottom, 19 high. Panels become
// the window's parts (a panel's alignment as leading tabs, an owner-drawn panel drawn through
// OnDrawPanel on Canvas); SimplePanel shows SimpleText across the bar instead. UseSystemFont takes
// the screen's hint font; ChangeScale scales neither the panel widths nor that font.
class TCustomStatusBar : public TWinControl {
    RTL_CLASS(TCustomStatusBar, TWinControl)
public:
    explicit TCustomStatusBar(rtl::TComponent* AOwner);
    ~TCustomStatusBar() override;

    TStatusPanels* GetPanels() const { return FPanels.get(); }
    void SetPanels(TStatusPanels* AValue) { FPanels->Assign(AValue); }
    bool GetSimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool AValue);
    const std::string& GetSimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& AValue);
    bool GetSizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool AValue);
    bool GetUseSystemFont() const { return FUseSystemFont; }
    void SetUseSystemFont(bool AValue);
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    TCanvas* Canvas() const { return FCanvas.get(); }

    TDrawPanelEvent OnDrawPanel;

    // Sends the panels to the window (parts, texts); the panels' collection calls it on changes.
    void UpdatePanels();

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    virtual void DrawPanel(TStatusPanel* APanel, const TRect& ARect);

private:
    void UpdateSimpleText();
    void ApplySystemFont();

    std::unique_ptr<TStatusPanels> FPanels;
    std::unique_ptr<TControlCanvas> FCanvas;
    bool FSimplePanel = false;
    std::string FSimpleText;
    bool FSizeGrip = true;
    bool FUseSystemFont = true;
};

class TStatusBar : public TCustomStatusBar {
    RTL_CLASS(TStatusBar, TCustomStatusBar)
public:
    explicit TStatusBar(rtl::TComponent* AOwner) : TCustomStatusBar(AOwner) {}
};

// Tool bar.

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton };
RTL_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton)

enum TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
RTL_ENUM(TEdgeBorder, ebLeft, ebTop, ebRight, ebBottom)
using TEdgeBorders = rtl::TSet<TEdgeBorder>;

enum TEdgeStyle { esNone, esRaised, esLowered };
RTL_ENUM(TEdgeStyle, esNone, esRaised, esLowered)

// Scoped: the image lists' TDrawingStyle has a dsNormal too.
enum class TTBDrawingStyle { dsNormal, dsGradient };
RTL_ENUM(TTBDrawingStyle, dsNormal, dsGradient)

// A bar that frames itself: EdgeBorders sides get the EdgeOuter and EdgeInner edges (1 px each)
// outside BorderWidth, all in the non-client area.
class TToolWindow : public TWinControl {
    RTL_CLASS(TToolWindow, TWinControl)
public:
    explicit TToolWindow(rtl::TComponent* AOwner);

    TEdgeBorders GetEdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders AValue);
    TEdgeStyle GetEdgeInner() const { return FEdgeInner; }
    void SetEdgeInner(TEdgeStyle AValue);
    TEdgeStyle GetEdgeOuter() const { return FEdgeOuter; }
    void SetEdgeOuter(TEdgeStyle AValue);
    int GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue);

protected:
    void Dispatch(TMessage& Message) override;

private:
    int FrameInset(TEdgeBorder ASide) const;
    void FrameChanged();

    TEdgeBorders FEdgeBorders = TEdgeBorders{ebTop};
    TEdgeStyle FEdgeInner = esRaised;
    TEdgeStyle FEdgeOuter = esLowered;
    int FBorderWidth = 0;
};

// A button of a TToolBar: the bar's window draws and works it; the control only keeps its place
// (the window's button rectangle) and its properties. Its command id is its index on the bar.
class TToolButton : public TGraphicControl {
    RTL_CLASS(TToolButton, TGraphicControl)
public:
    explicit TToolButton(rtl::TComponent* AOwner);

    TToolButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TToolButtonStyle AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    // Checked, for check buttons.
    bool GetDown() const;
    void SetDown(bool AValue);
    bool GetGrouped() const { return FGrouped; }
    void SetGrouped(bool AValue);
    bool GetWrap() const { return FWrap; }
    void SetWrap(bool AValue);
    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* AValue);
    // Its place on the bar, -1 while on none.
    int GetIndex() const;
    TToolBar* GetToolBar() const;

    void SetParent(TWinControl* AParent) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Click() override;

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void Dispatch(TMessage& Message) override;

private:
    friend class TToolBar;
    void Changed();

    TToolButtonStyle FStyle = tbsButton;
    int FImageIndex = -1;
    bool FDown = false;
    bool FGrouped = false;
    bool FWrap = false;
    TPopupMenu* FDropdownMenu = nullptr;
};

// A tool bar over the platform's tool bar window, aligned to the top. Its buttons are the
// TToolButton children in their order; the window gets them again after every change. It pops a
// drop-down button's DropdownMenu below it, modally, from the window's TBN_DROPDOWN.
class TToolBar : public TToolWindow {
    RTL_CLASS(TToolBar, TToolWindow)
public:
    explicit TToolBar(rtl::TComponent* AOwner);
    ~TToolBar() override;

    int GetButtonCount() const { return int(FButtons.size()); }
    TToolButton* GetButton(int AIndex) const;
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* AValue);
    TCustomImageList* GetHotImages() const { return FHotImages; }
    void SetHotImages(TCustomImageList* AValue);
    TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TCustomImageList* AValue);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool AValue);
    bool GetShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool AValue);
    bool GetAllowTextButtons() const { return FAllowTextButtons; }
    void SetAllowTextButtons(bool AValue);
    bool GetWrapable() const { return FWrapable; }
    void SetWrapable(bool AValue);
    bool GetList() const { return FList; }
    void SetList(bool AValue);
    TTBDrawingStyle GetDrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TTBDrawingStyle AValue);
    int GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int AValue);
    int GetButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int AValue);
    int GetIndent() const { return FIndent; }
    void SetIndent(int AValue);

    // Gives the window the buttons as they are now and places the button controls on them.
    void UpdateButtons();

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    // Pops the button's DropdownMenu below it; false when it has none.
    virtual bool CheckMenuDropdown(TToolButton* AButton);

private:
    friend class TToolButton;
    void InsertButton(TToolButton* AButton);
    void RemoveButton(TToolButton* AButton);
    void SendImageLists();
    void ImageListChange(rtl::TObject* Sender);
    void SetImageList(TCustomImageList*& ASlot, TCustomImageList* AValue);

    std::vector<TToolButton*> FButtons;
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FHotImages = nullptr;
    TCustomImageList* FDisabledImages = nullptr;
    bool FFlat = true;
    bool FShowCaptions = false;
    bool FAllowTextButtons = false;
    bool FWrapable = true;
    bool FList = false;
    TTBDrawingStyle FDrawingStyle = TTBDrawingStyle::dsNormal;
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    int FIndent = 0;
    bool FUpdating = false;
};

// --- end of bars and spin -------------------------------------------------------------------------

// --- extended combo box ---------------------------------------------------------------------------

enum TComboBoxExStyle { csExDropDown, csExSimple, csExDropDownList };
RTL_ENUM(TComboBoxExStyle, csExDropDown, csExSimple, csExDropDownList)

class TCustomComboBoxEx;

// One item of an extended combo box; any change updates the combo's window.
class TComboExItem : public rtl::TCollectionItem {
    RTL_CLASS(TComboExItem, rtl::TCollectionItem)
public:
    explicit TComboExItem(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}
    void Assign(rtl::TPersistent* ASource) override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    int GetSelectedImageIndex() const { return FSelectedImageIndex; }
    void SetSelectedImageIndex(int AValue);
    int GetOverlayImageIndex() const { return FOverlayImageIndex; }
    void SetOverlayImageIndex(int AValue);
    int GetIndent() const { return FIndent; }
    void SetIndent(int AValue);
    void* GetData() const { return FData; }
    void SetData(void* AValue) { FData = AValue; }

private:
    std::string FCaption;
    int FImageIndex = -1;
    int FSelectedImageIndex = -1;
    int FOverlayImageIndex = -1;
    int FIndent = -1;
    void* FData = nullptr;
};

class TComboExItems : public rtl::TCollection {
    RTL_CLASS(TComboExItems, rtl::TCollection)
public:
    explicit TComboExItems(TCustomComboBoxEx* AComboBox);

    TComboExItem* Add() { return static_cast<TComboExItem*>(inherited::Add()); }
    TComboExItem* AddItem(const std::string& ACaption, int AImageIndex, int ASelectedImageIndex,
                          int AOverlayImageIndex, int AIndent, void* AData);
    TComboExItem* GetItem(int AIndex) const { return static_cast<TComboExItem*>(inherited::GetItem(AIndex)); }
    TComboExItem* Items(int AIndex) const { return GetItem(AIndex); }
    rtl::TPersistent* GetOwner() const override;

protected:
    void Update(rtl::TCollectionItem* AItem) override;

private:
    TCustomComboBoxEx* FComboBox;
};

// An image combo box over the platform's extended combo window (an outer window around an inner
// owner-drawn combo, CBEM_GETCOMBOCONTROL). Items come from ItemsEx, images from Images.
class TCustomComboBoxEx : public TWinControl {
    RTL_CLASS(TCustomComboBoxEx, TWinControl)
public:
    explicit TCustomComboBoxEx(rtl::TComponent* AOwner);
    ~TCustomComboBoxEx() override;

    TComboExItems* GetItemsEx() const { return FItemsEx.get(); }
    void SetItemsEx(TComboExItems* AValue) { FItemsEx->Assign(AValue); }
    TComboBoxExStyle GetStyle() const { return FStyle; }
    void SetStyle(TComboBoxExStyle AValue);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* AValue);
    int GetItemIndex();
    void SetItemIndex(int AValue);
    bool GetDroppedDown();
    void SetDroppedDown(bool AValue);
    std::string GetText();
    // The inner combo box window (null without a window).
    win::HWND GetComboHandle();

    rtl::TNotifyEvent OnChange;
    rtl::TNotifyEvent OnSelect;
    rtl::TNotifyEvent OnDropDown;
    rtl::TNotifyEvent OnCloseUp;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    virtual void Change();
    virtual void Select();

private:
    friend class TComboExItems;
    // Gives the window the items again (ItemsEx changed), keeping the selection.
    void UpdateItems();

    std::unique_ptr<TComboExItems> FItemsEx;
    TComboBoxExStyle FStyle = csExDropDown;
    TCustomImageList* FImages = nullptr;
    int FHeldItemIndex = -1;
};

class TComboBoxEx : public TCustomComboBoxEx {
    RTL_CLASS(TComboBoxEx, TCustomComboBoxEx)
public:
    explicit TComboBoxEx(rtl::TComponent* AOwner) : TCustomComboBoxEx(AOwner) {}
};

// --- end of extended combo box --------------------------------------------------------------------

} // namespace vcl
