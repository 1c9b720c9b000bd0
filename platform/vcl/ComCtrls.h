// platform/vcl/ComCtrls.h
// The common controls' vcl classes over the platform's control windows.
#pragma once
#include "platform/rtl/Collection.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RichEditControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TreeViewControl.h"

namespace vcl {

// Custom drawing: the stage a handler is called at, and the item's state (bit for bit CDIS_*).
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
RTL_ENUM(TCustomDrawStage, cdPrePaint, cdPostPaint, cdPreErase, cdPostErase)

enum TCustomDrawStateItem {
    cdsSelected,
    cdsGrayed,
    cdsDisabled,
    cdsChecked,
    cdsFocused,
    cdsDefault,
    cdsHot,
    cdsMarked,
    cdsIndeterminate,
    cdsShowKeyboardCues,
    cdsNearHot,
    cdsOtherSideHot,
    cdsDropHilited
};
RTL_ENUM(TCustomDrawStateItem, cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot,
         cdsMarked, cdsIndeterminate, cdsShowKeyboardCues, cdsNearHot, cdsOtherSideHot, cdsDropHilited)
using TCustomDrawState = rtl::TSet<TCustomDrawStateItem>;

enum TCustomDrawTarget { dtControl, dtItem, dtSubItem };

// Asks a control's pair of whole-control custom-draw events: the plain one at the pre-paint stage
// only, then the advanced one at every stage. Drawing goes on unless a handler says otherwise.
template <class TSender, class TPlain, class TAdvanced>
bool AskCustomDraw(TSender* ASender, const TPlain& APlain, const TAdvanced& AAdvanced, const TRect& ARect,
                   TCustomDrawStage AStage) {
    bool DefaultDraw = true;
    if (AStage == cdPrePaint && APlain)
        APlain(ASender, ARect, DefaultDraw);
    if (AAdvanced)
        AAdvanced(ASender, ARect, AStage, DefaultDraw);
    return DefaultDraw;
}
RTL_ENUM(TCustomDrawTarget, dtControl, dtItem, dtSubItem)

// --- bars and spin: up-down, status bar, tool bar, cool bar ---------------------------------------

enum TUDOrientation { udHorizontal, udVertical };
RTL_ENUM(TUDOrientation, udHorizontal, udVertical)

enum TUDBtnType { btNext, btPrev };
RTL_ENUM(TUDBtnType, btNext, btPrev)

enum TUDAlignButton { udLeft, udRight };
RTL_ENUM(TUDAlignButton, udLeft, udRight)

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
    // Each step's size: the window's acceleration, one entry.
    int GetIncrement() const { return FIncrement; }
    void SetIncrement(int AValue);
    TUDOrientation GetOrientation() const { return FOrientation; }
    // Swaps width and height when the orientation changes.
    void SetOrientation(TUDOrientation AValue);
    bool GetWrap() const { return FWrap; }
    void SetWrap(bool AValue);
    bool GetArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool AValue);
    // The control whose text shows the position (the window's buddy): the up-down sits at its
    // AlignButton end, and with ArrowKeys its Up and Down keys step.
    TWinControl* GetAssociate() const { return FAssociate; }
    void SetAssociate(TWinControl* AValue);
    TUDAlignButton GetAlignButton() const { return FAlignButton; }
    void SetAlignButton(TUDAlignButton AValue);
    // Thousands split by "," in the associate's text.
    bool GetThousands() const { return FThousands; }
    void SetThousands(bool AValue);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    virtual bool CanChange();
    virtual void Click(TUDBtnType AButton);

private:
    // Click here names the button; the control's plain Click stays out of callers' reach rather
    // than hidden.
    using TWinControl::Click;
    void SendAccel();
    // Makes the associate the window's buddy, first undoing the width the last placement took,
    // so a recreated window does not narrow it twice.
    void SendBuddy();

    TWinControl* FAssociate = nullptr;
    TRect FAssociateBefore, FAssociateAfter; // its bounds around the last placement
    TUDAlignButton FAlignButton = udRight;
    bool FThousands = true;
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
    // The status window draws its whole client, background included, into ADC.
    void PaintWindow(win::HDC ADC) override;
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
    void SetBorderWidth(int AValue); // ignores values outside 0..win::MaxWindowCoordinate

protected:
    void Dispatch(TMessage& Message) override;
    // The bar's window draws its whole client, background included, into ADC.
    void PaintWindow(win::HDC ADC) override;
    // The frame outside the client area; DC's origin is the window's top-left.
    void PaintFrame(win::HDC DC);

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
// Custom drawing of a tool bar: the window's TBCDRF_* answers a button handler may give.
enum TTBCustomDrawFlag { tbNoEdges, tbHiliteHotTrack, tbNoOffset, tbNoMark, tbNoEtchedEffect };
RTL_ENUM(TTBCustomDrawFlag, tbNoEdges, tbHiliteHotTrack, tbNoOffset, tbNoMark, tbNoEtchedEffect)
using TTBCustomDrawFlags = rtl::TSet<TTBCustomDrawFlag>;

using TTBCustomDrawEvent = rtl::TEvent<void(TToolBar* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTBCustomDrawBtnEvent =
    rtl::TEvent<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawEvent =
    rtl::TEvent<void(TToolBar* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawBtnEvent =
    rtl::TEvent<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                     TTBCustomDrawFlags& Flags, bool& DefaultDraw)>;

struct NMTBCUSTOMDRAW;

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

    // Bound to the paint DC while a custom-draw handler runs.
    TCanvas* GetCanvas() const;
    TCanvas* Canvas() const { return GetCanvas(); }

    // Custom drawing: the bar's handlers at the paint's start (DefaultDraw False leaves the whole
    // bar to them) and, advanced, also after it; the button handlers around each button's drawing.
    TTBCustomDrawEvent OnCustomDraw;
    TTBCustomDrawBtnEvent OnCustomDrawButton;
    TTBAdvancedCustomDrawEvent OnAdvancedCustomDraw;
    TTBAdvancedCustomDrawBtnEvent OnAdvancedCustomDrawButton;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;
    bool IsCustomDrawn(TCustomDrawTarget ATarget, TCustomDrawStage AStage) const;
    // Each runs the handlers for its stage; false when they leave the drawing to themselves.
    virtual bool CustomDraw(const TRect& ARect, TCustomDrawStage AStage);
    virtual bool CustomDrawButton(TToolButton* AButton, TCustomDrawState AState, TCustomDrawStage AStage,
                                  TTBCustomDrawFlags& AFlags);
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
    win::LRESULT CustomDrawNotice(NMTBCUSTOMDRAW& ADraw);

    std::unique_ptr<TControlCanvas> FCanvas;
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

// Cool bar.

class TCoolBar;

// One band of a TCoolBar: a header (gripper, image, text) and the control beside it, which must be
// a child of the bar.
class TCoolBand : public rtl::TCollectionItem {
    RTL_CLASS(TCoolBand, rtl::TCollectionItem)
public:
    explicit TCoolBand(rtl::TCollection* ACollection);
    ~TCoolBand() override;
    void Assign(rtl::TPersistent* ASource) override;

    TWinControl* GetControl() const { return FControl; }
    // Makes the control a child of the bar.
    void SetControl(TWinControl* AValue);
    const std::string& GetText() const { return FText; }
    void SetText(const std::string& AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    // The control's height across the band. These sizes ignore values outside
    // 0..win::MaxWindowCoordinate.
    int GetMinHeight() const { return FMinHeight; }
    void SetMinHeight(int AValue);
    int GetMinWidth() const { return FMinWidth; }
    void SetMinWidth(int AValue);
    // The band's width as the window has it now.
    int GetWidth() const;
    void SetWidth(int AValue);
    bool GetBreak() const { return FBreak; }
    void SetBreak(bool AValue);
    bool GetFixedSize() const { return FFixedSize; }
    void SetFixedSize(bool AValue);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool AValue);
    TCoolBar* GetCoolBar() const;

private:
    friend class TCoolBar;
    TWinControl* FControl = nullptr;
    std::string FText;
    int FImageIndex = -1;
    int FMinHeight = 25;
    int FMinWidth = 0;
    int FWidth = 0;
    bool FBreak = true;
    bool FFixedSize = false;
    bool FVisible = true;
};

class TCoolBands : public rtl::TCollection {
    RTL_CLASS(TCoolBands, rtl::TCollection)
public:
    explicit TCoolBands(TCoolBar* ACoolBar);

    TCoolBand* Add() { return static_cast<TCoolBand*>(inherited::Add()); }
    TCoolBand* GetItem(int AIndex) const { return static_cast<TCoolBand*>(inherited::GetItem(AIndex)); }
    TCoolBand* Items(int AIndex) const { return GetItem(AIndex); }
    // The band holding AControl, or null.
    TCoolBand* FindBand(const TControl* AControl) const;
    rtl::TPersistent* GetOwner() const override;
    TCoolBar* GetCoolBar() const { return FCoolBar; }

protected:
    void Update(rtl::TCollectionItem* AItem) override;

private:
    TCoolBar* FCoolBar;
};

// A cool bar over the platform's cool bar window, aligned to the top. Its bands are sent to the
// window again after every change; with AutoSize the bar takes the height its rows need.
class TCoolBar : public TToolWindow {
    RTL_CLASS(TCoolBar, TToolWindow)
public:
    explicit TCoolBar(rtl::TComponent* AOwner);
    ~TCoolBar() override;

    TCoolBands* GetBands() const { return FBands.get(); }
    void SetBands(TCoolBands* AValue) { FBands->Assign(AValue); }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* AValue);
    bool GetVertical() const { return FVertical; }
    void SetVertical(bool AValue);
    // bsSingle draws etched lines between the bands.
    TFormBorderStyle GetBandBorderStyle() const { return FBandBorderStyle; }
    void SetBandBorderStyle(TFormBorderStyle AValue);
    bool GetFixedOrder() const { return FFixedOrder; }
    void SetFixedOrder(bool AValue);
    bool GetFixedSize() const { return FFixedSize; }
    void SetFixedSize(bool AValue);
    bool GetShowText() const { return FShowText; }
    void SetShowText(bool AValue);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);

    // Gives the window the bands as they are now.
    void UpdateBands();

    rtl::TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

private:
    void AdjustSize();

    std::unique_ptr<TCoolBands> FBands;
    TCustomImageList* FImages = nullptr;
    bool FVertical = false;
    TFormBorderStyle FBandBorderStyle = bsSingle;
    bool FFixedOrder = false;
    bool FFixedSize = false;
    bool FShowText = true;
    bool FAutoSize = false;
    bool FUpdating = false;
};

// --- end of bars and spin -------------------------------------------------------------------------

// --- views: tree view, list view, rich edit -------------------------------------------------------

// --- tree view

class TTreeNode;
class TTreeNodes;
class TCustomTreeView;

using TTVChangingEvent = rtl::TEvent<void(rtl::TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = rtl::TEvent<void(rtl::TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent = rtl::TEvent<void(rtl::TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = rtl::TEvent<void(rtl::TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = rtl::TEvent<void(rtl::TObject* Sender, TTreeNode* Node)>;
using TTVCustomDrawEvent = rtl::TEvent<void(TCustomTreeView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTVCustomDrawItemEvent =
    rtl::TEvent<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw)>;
using TTVAdvancedCustomDrawEvent =
    rtl::TEvent<void(TCustomTreeView* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTVAdvancedCustomDrawItemEvent =
    rtl::TEvent<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage,
                     bool& PaintImages, bool& DefaultDraw)>;

// One item of a tree view. While the window exists it holds the node's expansion, selection and
// state image; the node keeps them over recreation. Nodes are owned by their TTreeNodes.
class TTreeNode : public rtl::TPersistent {
    RTL_CLASS(TTreeNode, rtl::TPersistent)
public:
    explicit TTreeNode(TTreeNodes* AOwner);
    ~TTreeNode() override;

    TTreeNodes* GetNodes() const { return FOwner; }
    TCustomTreeView* GetTreeView() const;
    // The window's handle of the item, null while there is no window.
    HTREEITEM GetItemId() const { return FItemId; }
    TTreeNode* GetParent() const { return FParent; }
    int GetLevel() const;
    std::string GetText() const { return FText; }
    void SetText(const std::string& AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    int GetSelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int AValue);
    int GetExpandedImageIndex() const { return FExpandedImageIndex; }
    void SetExpandedImageIndex(int AValue);
    // The state image (1 unchecked, 2 checked with check boxes), -1 for none; written through.
    int GetStateIndex() const;
    void SetStateIndex(int AValue);
    void* GetData() const { return FData; }
    void SetData(void* AValue) { FData = AValue; }
    bool GetExpanded() const;
    void SetExpanded(bool AValue);
    bool GetSelected() const;
    void SetSelected(bool AValue);
    bool GetFocused() const { return GetSelected(); }
    bool GetHasChildren() const { return !FChildren.empty() || FHasChildren; }
    void SetHasChildren(bool AValue);

    int GetCount() const { return int(FChildren.size()); }
    TTreeNode* GetItem(int AIndex) const;
    int GetIndex() const;
    int GetAbsoluteIndex() const;
    TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
    TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    // Depth first over the whole tree.
    TTreeNode* GetNext() const;
    TTreeNode* GetPrev() const;
    TTreeNode* GetNextVisible() const;
    TTreeNode* GetPrevVisible() const;
    bool HasAsParent(const TTreeNode* AValue) const;
    bool IsVisible() const;

    void Expand(bool ARecurse);
    void Collapse(bool ARecurse);
    void MakeVisible();
    // The text box (ATextOnly) or the whole row, in client coordinates; empty when hidden.
    TRect DisplayRect(bool ATextOnly) const;
    void Delete();
    void DeleteChildren();
    // Expires when the node is deleted, as a drawing handler may do to the node it is given.
    rtl::TLifeWatch GetAliveToken() const { return FLifetime.Watch(); }

private:
    friend class TTreeNodes;
    friend class TCustomTreeView;
    win::HWND Window() const;
    void UpdateItem(win::UINT AMask);
    std::vector<std::unique_ptr<TTreeNode>>& Siblings() const;

    TTreeNodes* FOwner;
    TTreeNode* FParent = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> FChildren;
    std::string FText;
    int FImageIndex = 0;
    int FSelectedIndex = 0;
    int FExpandedImageIndex = -1;
    int FStateIndex = -1;
    void* FData = nullptr;
    bool FExpanded = false;
    bool FHasChildren = false;
    bool FDeleting = false;
    HTREEITEM FItemId = nullptr;
    rtl::TLifetime FLifetime;
};

// The nodes of a tree view, in the window's order.
class TTreeNodes : public rtl::TPersistent {
    RTL_CLASS(TTreeNodes, rtl::TPersistent)
public:
    explicit TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner) {}
    ~TTreeNodes() override;

    TCustomTreeView* GetTreeView() const { return FOwner; }
    // Total number of nodes.
    int GetCount() const { return FCount; }
    // By absolute (depth-first) index; EListError out of range.
    TTreeNode* GetItem(int AIndex) const;
    TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }
    // The node of a window item, nullptr for an unknown one.
    TTreeNode* GetNode(HTREEITEM AItem) const;

    // Last sibling of ASibling (a root without it).
    TTreeNode* Add(TTreeNode* ASibling, const std::string& AText);
    TTreeNode* AddObject(TTreeNode* ASibling, const std::string& AText, void* AData);
    TTreeNode* AddFirst(TTreeNode* ASibling, const std::string& AText);
    TTreeNode* AddChild(TTreeNode* AParent, const std::string& AText);
    TTreeNode* AddChildObject(TTreeNode* AParent, const std::string& AText, void* AData);
    TTreeNode* AddChildFirst(TTreeNode* AParent, const std::string& AText);
    // Before ASibling.
    TTreeNode* Insert(TTreeNode* ASibling, const std::string& AText);
    void Delete(TTreeNode* ANode);
    void Clear();
    // Redrawing stops until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TTreeNode;
    friend class TCustomTreeView;
    TTreeNode* InsertNode(TTreeNode* AParent, int AIndex, const std::string& AText, void* AData);
    void CreateItem(TTreeNode* ANode, HTREEITEM AAfter);
    void CreateAllItems();
    void ForgetItems();
    std::vector<std::unique_ptr<TTreeNode>>& ChildrenOf(TTreeNode* AParent) { return AParent ? AParent->FChildren : FRoots; }

    TCustomTreeView* FOwner;
    std::vector<std::unique_ptr<TTreeNode>> FRoots;
    int FCount = 0;
    int FUpdateCount = 0;
};

enum THitTest { htAbove, htBelow, htNowhere, htOnItem, htOnButton, htOnIcon, htOnIndent, htOnLabel, htOnRight,
                htOnStateIcon, htToLeft, htToRight };
RTL_ENUM(THitTest, htAbove, htBelow, htNowhere, htOnItem, htOnButton, htOnIcon, htOnIndent, htOnLabel, htOnRight,
         htOnStateIcon, htToLeft, htToRight)
using THitTests = rtl::TSet<THitTest>;

// A tree view over the platform's tree view window.
class TCustomTreeView : public TWinControl {
    RTL_CLASS(TCustomTreeView, TWinControl)
public:
    explicit TCustomTreeView(rtl::TComponent* AOwner);
    ~TCustomTreeView() override;

    TTreeNodes* GetItems() const { return FNodes.get(); }
    TTreeNode* GetSelected() const;
    void SetSelected(TTreeNode* AValue);
    TTreeNode* GetTopItem() const;
    void SetTopItem(TTreeNode* AValue);
    int GetIndent() const;
    void SetIndent(int AValue);
    bool GetShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool AValue);
    bool GetShowLines() const { return FShowLines; }
    void SetShowLines(bool AValue);
    bool GetShowRoot() const { return FShowRoot; }
    void SetShowRoot(bool AValue);
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool AValue);
    bool GetRowSelect() const { return FRowSelect; }
    void SetRowSelect(bool AValue);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue) { FReadOnly = AValue; }
    bool GetRightClickSelect() const { return FRightClickSelect; }
    void SetRightClickSelect(bool AValue) { FRightClickSelect = AValue; }
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AValue);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* AValue);
    TCustomImageList* GetStateImages() const { return FStateImages; }
    void SetStateImages(TCustomImageList* AValue);
    // The custom-draw DC while a custom-draw event runs.
    TCanvas* GetCanvas() const { return FCanvas.get(); }

    void FullExpand();
    void FullCollapse();
    TTreeNode* GetNodeAt(int X, int Y) const;
    THitTests GetHitTestInfoAt(int X, int Y) const;
    void AlphaSort(bool ARecurse = true);
    bool IsCustomDrawn(TCustomDrawTarget ATarget, TCustomDrawStage AStage) const;

    TTVChangedEvent OnChange;
    TTVChangingEvent OnChanging;
    TTVExpandingEvent OnExpanding;
    TTVExpandedEvent OnExpanded;
    TTVCollapsingEvent OnCollapsing;
    TTVExpandedEvent OnCollapsed;
    TTVExpandedEvent OnDeletion;
    TTVCustomDrawEvent OnCustomDraw;
    TTVCustomDrawItemEvent OnCustomDrawItem;
    TTVAdvancedCustomDrawEvent OnAdvancedCustomDraw;
    TTVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    virtual bool CanChange(TTreeNode* ANode);
    virtual void Change(TTreeNode* ANode);
    virtual bool CanExpand(TTreeNode* ANode);
    virtual void Expand(TTreeNode* ANode);
    virtual bool CanCollapse(TTreeNode* ANode);
    virtual void Collapse(TTreeNode* ANode);
    virtual void Delete(TTreeNode* ANode);
    virtual bool CustomDraw(const TRect& ARect, TCustomDrawStage AStage);
    virtual bool CustomDrawItem(TTreeNode* ANode, TCustomDrawState AState, TCustomDrawStage AStage, bool& APaintImages);
    // WM_NOTIFY from the window, as CN_NOTIFY.
    virtual void CNNotify(TMessage& Message);

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    // The window, for callers that made sure it exists.
    win::HWND Wnd() const { return const_cast<TCustomTreeView*>(this)->GetHandle(); }
    win::LRESULT CustomDrawNotice(void* ADraw);
    void SetStyleBit(win::DWORD ABit, bool AOn);
    void ApplyImages();
    void ApplyColors();

    std::unique_ptr<TTreeNodes> FNodes;
    std::unique_ptr<TCanvas> FCanvas;
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FStateImages = nullptr;
    int FIndent = 19;
    bool FShowButtons = true;
    bool FShowLines = true;
    bool FShowRoot = true;
    bool FHideSelection = true;
    bool FRowSelect = false;
    bool FReadOnly = false;
    bool FRightClickSelect = false;
    TFormBorderStyle FBorderStyle = bsSingle;
    // Kept over recreation.
    TTreeNode* FSavedSelected = nullptr;
    TTreeNode* FSavedTop = nullptr;
    bool FRestoring = false;
};

class TTreeView : public TCustomTreeView {
    RTL_CLASS(TTreeView, TCustomTreeView)
public:
    explicit TTreeView(rtl::TComponent* AOwner) : TCustomTreeView(AOwner) {}
};

// --- list view

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
RTL_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)

enum TItemChange { ctText, ctImage, ctState };
RTL_ENUM(TItemChange, ctText, ctImage, ctState)

enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };
RTL_ENUM(TDisplayCode, drBounds, drIcon, drLabel, drSelectBounds)

class TListItem;
class TListItems;
class TListColumn;
class TCustomListView;

using TLVChangeEvent = rtl::TEvent<void(rtl::TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent =
    rtl::TEvent<void(rtl::TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVSelectItemEvent = rtl::TEvent<void(rtl::TObject* Sender, TListItem* Item, bool Selected)>;
using TLVCheckedItemEvent = rtl::TEvent<void(rtl::TObject* Sender, TListItem* Item)>;
using TLVDeletedEvent = rtl::TEvent<void(rtl::TObject* Sender, TListItem* Item)>;
using TLVColumnClickEvent = rtl::TEvent<void(rtl::TObject* Sender, TListColumn* Column)>;
using TLVCompareEvent =
    rtl::TEvent<void(rtl::TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare)>;
using TLVCustomDrawEvent = rtl::TEvent<void(TCustomListView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TLVCustomDrawItemEvent =
    rtl::TEvent<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVCustomDrawSubItemEvent = rtl::TEvent<void(TCustomListView* Sender, TListItem* Item, int SubItem,
                                                   TCustomDrawState State, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawEvent =
    rtl::TEvent<void(TCustomListView* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawItemEvent = rtl::TEvent<void(TCustomListView* Sender, TListItem* Item,
                                                        TCustomDrawState State, TCustomDrawStage Stage,
                                                        bool& DefaultDraw)>;
using TLVAdvancedCustomDrawSubItemEvent =
    rtl::TEvent<void(TCustomListView* Sender, TListItem* Item, int SubItem, TCustomDrawState State,
                     TCustomDrawStage Stage, bool& DefaultDraw)>;

class TListColumn : public rtl::TCollectionItem {
    RTL_CLASS(TListColumn, rtl::TCollectionItem)
public:
    explicit TListColumn(rtl::TCollection* ACollection);
    void Assign(rtl::TPersistent* ASource) override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    // The window's width while it exists (the user may have dragged it).
    int GetWidth() const;
    void SetWidth(int AValue);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    int GetTag() const { return FTag; }
    void SetTag(int AValue) { FTag = AValue; }

private:
    friend class TCustomListView;
    TCustomListView* ListView() const;
    void Apply() const;

    std::string FCaption;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    int FImageIndex = -1;
    int FTag = 0;
};

class TListColumns : public rtl::TCollection {
    RTL_CLASS(TListColumns, rtl::TCollection)
public:
    explicit TListColumns(TCustomListView* AOwner);

    TListColumn* Add() { return static_cast<TListColumn*>(inherited::Add()); }
    TListColumn* GetItem(int AIndex) const { return static_cast<TListColumn*>(inherited::GetItem(AIndex)); }
    TListColumn* Items(int AIndex) const { return GetItem(AIndex); }
    rtl::TPersistent* GetOwner() const override;
    TCustomListView* GetListView() const { return FListView; }

protected:
    void Update(rtl::TCollectionItem* AItem) override;

private:
    TCustomListView* FListView;
};

// One item of a list view: caption, sub-items and images live here; while the window exists
// selection, focus and the state image are the window's, kept here over recreation.
class TListItem : public rtl::TPersistent {
    RTL_CLASS(TListItem, rtl::TPersistent)
public:
    explicit TListItem(TListItems* AOwner);
    ~TListItem() override;

    TListItems* GetItems() const { return FOwner; }
    TCustomListView* GetListView() const;
    int GetIndex() const;
    std::string GetCaption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    rtl::TStrings* GetSubItems() const { return FSubItems.get(); }
    void SetSubItems(rtl::TStrings* AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    // The image shown beside sub-item AIndex's text in the report view, -1 for none (the default);
    // EStringListError, as SubItems gives, for an index outside them.
    int GetSubItemImage(int AIndex) const;
    void SetSubItemImage(int AIndex, int AValue);
    // The state image, -1 for none; with check boxes 1 is unchecked and 2 checked.
    int GetStateIndex() const;
    void SetStateIndex(int AValue);
    bool GetChecked() const { return GetStateIndex() == 2; }
    void SetChecked(bool AValue) { SetStateIndex(AValue ? 2 : 1); }
    bool GetSelected() const;
    void SetSelected(bool AValue);
    bool GetFocused() const;
    void SetFocused(bool AValue);
    void* GetData() const { return FData; }
    void SetData(void* AValue) { FData = AValue; }

    TRect DisplayRect(TDisplayCode ACode) const;
    void MakeVisible(bool APartialOK = false);
    void Update();
    void Delete();

private:
    friend class TListItems;
    friend class TCustomListView;
    friend class TListSubItems;
    win::HWND Window() const;
    win::UINT GetState(win::UINT AMask) const;
    void SetState(win::UINT AState, win::UINT AMask);

    TListItems* FOwner;
    std::string FCaption;
    std::unique_ptr<rtl::TStrings> FSubItems;
    int FImageIndex = -1;
    win::UINT FState = 0; // kept while there is no window
    void* FData = nullptr;
    int FIndex = -1;      // cached position, valid while FOwner's indexes are
};

class TListItems : public rtl::TPersistent {
    RTL_CLASS(TListItems, rtl::TPersistent)
public:
    explicit TListItems(TCustomListView* AOwner) : FOwner(AOwner) {}
    ~TListItems() override;

    TCustomListView* GetListView() const { return FOwner; }
    int GetCount() const { return int(FItems.size()); }
    int Count() const { return GetCount(); }
    // EListError out of range.
    TListItem* GetItem(int AIndex) const;
    TListItem* Items(int AIndex) const { return GetItem(AIndex); }
    TListItem* Add();
    TListItem* AddItem(TListItem* AItem, int AIndex = -1);
    TListItem* Insert(int AIndex);
    void Delete(int AIndex);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    int IndexOf(const TListItem* AItem) const;

private:
    friend class TListItem;
    friend class TCustomListView;
    void CreateItem(TListItem* AItem, int AIndex);
    void Renumber(int AFrom);
    // After the window reordered its items.
    void FollowWindowOrder();

    TCustomListView* FOwner;
    std::vector<std::unique_ptr<TListItem>> FItems;
    int FUpdateCount = 0;
};

class TIconOptions : public rtl::TPersistent {
    RTL_CLASS(TIconOptions, rtl::TPersistent)
public:
    explicit TIconOptions(TCustomListView* AOwner) : FOwner(AOwner) {}
    bool GetWrapText() const { return FWrapText; }
    void SetWrapText(bool AValue);
    bool GetAutoArrange() const { return FAutoArrange; }
    void SetAutoArrange(bool AValue);
    rtl::TPersistent* GetOwner() const override;

private:
    TCustomListView* FOwner;
    bool FWrapText = true;
    bool FAutoArrange = false;
};

// A list view over the platform's list view window.
class TCustomListView : public TWinControl {
    RTL_CLASS(TCustomListView, TWinControl)
public:
    explicit TCustomListView(rtl::TComponent* AOwner);
    ~TCustomListView() override;

    TListItems* GetItems() const { return FItems.get(); }
    TListColumns* GetColumns() const { return FColumns.get(); }
    void SetColumns(TListColumns* AValue) { FColumns->Assign(AValue); }
    TIconOptions* GetIconOptions() const { return FIconOptions.get(); }
    void SetIconOptions(TIconOptions* AValue) { FIconOptions->Assign(AValue); }
    TViewStyle GetViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle AValue);
    bool GetCheckboxes() const { return FCheckboxes; }
    void SetCheckboxes(bool AValue);
    bool GetRowSelect() const { return FRowSelect; }
    void SetRowSelect(bool AValue);
    bool GetGridLines() const { return FGridLines; }
    void SetGridLines(bool AValue);
    bool GetMultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool AValue);
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool AValue);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue) { FReadOnly = AValue; }
    bool GetShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool AValue);
    bool GetGroupView() const { return FGroupView; }
    void SetGroupView(bool AValue);
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AValue);
    TCustomImageList* GetSmallImages() const { return FSmallImages; }
    void SetSmallImages(TCustomImageList* AValue);
    TCustomImageList* GetLargeImages() const { return FLargeImages; }
    void SetLargeImages(TCustomImageList* AValue);
    TCustomImageList* GetStateImages() const { return FStateImages; }
    void SetStateImages(TCustomImageList* AValue);
    // The custom-draw DC while a custom-draw event runs.
    TCanvas* GetCanvas() const { return FCanvas.get(); }

    TListItem* GetSelected() const;
    void SetSelected(TListItem* AValue);
    int GetItemIndex() const;
    void SetItemIndex(int AValue);
    TListItem* GetItemFocused() const;
    void SetItemFocused(TListItem* AValue);
    int GetSelCount() const;
    TListItem* GetTopItem() const;
    TListItem* GetItemAt(int X, int Y) const;
    void Scroll(int ADx, int ADy);
    void SelectAll();
    void ClearSelection();
    void Clear() { FItems->Clear(); }
    // Sorts by caption without regard to case (OnCompare decides when assigned); stable.
    bool AlphaSort();
    bool IsCustomDrawn(TCustomDrawTarget ATarget, TCustomDrawStage AStage) const;

    TLVChangeEvent OnChange;
    TLVChangingEvent OnChanging;
    TLVSelectItemEvent OnSelectItem;
    TLVCheckedItemEvent OnItemChecked;
    TLVDeletedEvent OnDeletion;
    TLVDeletedEvent OnInsert;
    TLVColumnClickEvent OnColumnClick;
    TLVCompareEvent OnCompare;
    TLVCustomDrawEvent OnCustomDraw;
    TLVCustomDrawItemEvent OnCustomDrawItem;
    TLVCustomDrawSubItemEvent OnCustomDrawSubItem;
    TLVAdvancedCustomDrawEvent OnAdvancedCustomDraw;
    TLVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;
    TLVAdvancedCustomDrawSubItemEvent OnAdvancedCustomDrawSubItem;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    virtual bool CanChange(TListItem* AItem, TItemChange AChange);
    virtual void Change(TListItem* AItem, TItemChange AChange);
    virtual void ColClick(TListColumn* AColumn);
    virtual void Delete(TListItem* AItem);
    virtual bool CustomDraw(const TRect& ARect, TCustomDrawStage AStage);
    virtual bool CustomDrawItem(TListItem* AItem, TCustomDrawState AState, TCustomDrawStage AStage);
    virtual bool CustomDrawSubItem(TListItem* AItem, int ASubItem, TCustomDrawState AState, TCustomDrawStage AStage);
    // WM_NOTIFY from the window, as CN_NOTIFY.
    virtual void CNNotify(TMessage& Message);

private:
    friend class TListItem;
    friend class TListItems;
    friend class TListColumn;
    friend class TListColumns;
    friend class TIconOptions;
    win::HWND Wnd() const { return const_cast<TCustomListView*>(this)->GetHandle(); }
    win::LRESULT CustomDrawNotice(void* ADraw);
    void ApplyColors();
    void ApplyExStyle();
    void ApplyImages();
    void ApplyColumns();
    void SetStyleBits(win::DWORD AMask, win::DWORD ABits);

    std::unique_ptr<TListItems> FItems;
    std::unique_ptr<TListColumns> FColumns;
    std::unique_ptr<TIconOptions> FIconOptions;
    std::unique_ptr<TCanvas> FCanvas;
    TViewStyle FViewStyle = vsIcon;
    bool FCheckboxes = false;
    bool FRowSelect = false;
    bool FGridLines = false;
    bool FMultiSelect = false;
    bool FHideSelection = true;
    bool FReadOnly = false;
    bool FShowColumnHeaders = true;
    bool FGroupView = false;
    TFormBorderStyle FBorderStyle = bsSingle;
    TCustomImageList* FSmallImages = nullptr;
    TCustomImageList* FLargeImages = nullptr;
    TCustomImageList* FStateImages = nullptr;
    int FSavedTop = 0;
    bool FRestoring = false;
};

class TListView : public TCustomListView {
    RTL_CLASS(TListView, TCustomListView)
public:
    explicit TListView(rtl::TComponent* AOwner) : TCustomListView(AOwner) {}
};

// --- rich edit

class TCustomRichEdit;

enum TAttributeType { atSelected, atDefaultText };
RTL_ENUM(TAttributeType, atSelected, atDefaultText)

// The character format of the selection (atSelected) or of new text (atDefaultText), read from
// and written to the window.
class TTextAttributes : public rtl::TPersistent {
    RTL_CLASS(TTextAttributes, rtl::TPersistent)
public:
    TTextAttributes(TCustomRichEdit* AEdit, TAttributeType AType) : FEdit(AEdit), FType(AType) {}

    TColor GetColor() const;
    void SetColor(TColor AValue);
    TFontStyles GetStyle() const;
    void SetStyle(TFontStyles AValue);
    std::string GetName() const;
    void SetName(const std::string& AValue);
    // Points.
    int GetSize() const;
    void SetSize(int AValue);
    // The mask bits the format holds (a mixed selection clears those that differ).
    win::DWORD GetConsistentAttributes() const;
    void Assign(rtl::TPersistent* ASource) override;

private:
    CHARFORMAT2W Get() const;
    void Set(CHARFORMAT2W& AFormat) const;

    TCustomRichEdit* FEdit;
    TAttributeType FType;
};

// A memo over the platform's rich edit window: formats per character, its own background.
class TCustomRichEdit : public TCustomMemo {
    RTL_CLASS(TCustomRichEdit, TCustomMemo)
public:
    explicit TCustomRichEdit(rtl::TComponent* AOwner);
    ~TCustomRichEdit() override;

    TTextAttributes* GetSelAttributes() const { return FSelAttributes.get(); }
    void SetSelAttributes(TTextAttributes* AValue) { FSelAttributes->Assign(AValue); }
    TTextAttributes* GetDefAttributes() const { return FDefAttributes.get(); }
    void SetDefAttributes(TTextAttributes* AValue) { FDefAttributes->Assign(AValue); }

    rtl::TNotifyEvent OnSelectionChange;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    virtual void SelectionChange();

private:
    std::unique_ptr<TTextAttributes> FSelAttributes;
    std::unique_ptr<TTextAttributes> FDefAttributes;
};

class TRichEdit : public TCustomRichEdit {
    RTL_CLASS(TRichEdit, TCustomRichEdit)
public:
    explicit TRichEdit(rtl::TComponent* AOwner) : TCustomRichEdit(AOwner) {}
};

// --- end of views ---------------------------------------------------------------------------------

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
