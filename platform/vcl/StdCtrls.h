// platform/vcl/StdCtrls.h
// Edit and memo controls over the platform's edit window.
#pragma once
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBoxControl.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/Styles.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vcl {

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
RTL_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)

// A single-line (or, through TCustomMemo, multi-line) edit. While the window exists the text,
// selection and modified flag are the window's; the control keeps them across recreation.
class TCustomEdit : public TWinControl {
    RTL_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(rtl::TComponent* AOwner);

    // The text as the window holds it (the stored text while there is no window).
    std::string GetText();
    void SetText(const std::string& AValue);
    int GetSelStart();
    void SetSelStart(int AValue);
    int GetSelLength();
    void SetSelLength(int AValue);
    std::string GetSelText();
    void SetSelText(const std::string& AValue);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);
    bool GetModified();
    void SetModified(bool AValue);
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool AValue);
    // 0: no limit.
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int AValue);
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AValue);

    void Clear();
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    bool CanUndo();
    void ClearUndo();

    rtl::TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    // After every change of the text: OnChange.
    virtual void Change();

private:
    bool FReadOnly = false;
    bool FHideSelection = true;
    int FMaxLength = 0;
    TFormBorderStyle FBorderStyle = bsSingle;
    // What the window held, kept while there is none.
    std::string FHeldText;
    int FHeldSelStart = 0;
    int FHeldSelEnd = 0;
    int FHeldFirstLine = 0;
    bool FHeldModified = false;
};

class TEdit : public TCustomEdit {
    RTL_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(rtl::TComponent* AOwner) : TCustomEdit(AOwner) {}
};

class TCustomMemo;

// A memo's lines: the window's text split at its breaks; a final break starts no line.
class TMemoStrings : public rtl::TStrings {
    RTL_CLASS(TMemoStrings, rtl::TStrings)
public:
    explicit TMemoStrings(TCustomMemo* AMemo) : FMemo(AMemo) {}

    int GetCount() const override;
    std::string Get(int AIndex) const override;
    void Put(int AIndex, const std::string& AValue) override;
    void Insert(int AIndex, const std::string& AValue) override;
    void Delete(int AIndex) override;
    void Clear() override;
    std::string GetText() const override;
    void SetText(std::string_view AValue) override;

protected:
    // Between BeginUpdate and EndUpdate the lines are kept here and the window gets them once at
    // the end: a fill of many lines costs one pass over the text, not one per line.
    void SetUpdateState(bool AUpdating) override;

private:
    std::vector<std::string> Split() const;
    void Join(const std::vector<std::string>& ALines);
    // Applies AChange to the lines: the batch while updating, else the window's text.
    void Change(const std::function<void(std::vector<std::string>&)>& AChange);

    TCustomMemo* FMemo;
    bool FBatched = false;
    bool FBatchChanged = false;
    std::vector<std::string> FBatch;
};

class TCustomMemo : public TCustomEdit {
    RTL_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(rtl::TComponent* AOwner);
    ~TCustomMemo() override;

    rtl::TStrings* GetLines() const { return FLines.get(); }
    void SetLines(rtl::TStrings* AValue) { FLines->Assign(AValue); }
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle AValue);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    bool GetWantReturns() const { return FWantReturns; }
    void SetWantReturns(bool AValue) { FWantReturns = AValue; }
    bool GetWantTabs() const { return FWantTabs; }
    void SetWantTabs(bool AValue) { FWantTabs = AValue; }

protected:
    void CreateParams(TCreateParams& AParams) override;
    void Dispatch(TMessage& Message) override;
    void KeyPress(char32_t& AKey) override;

private:
    std::unique_ptr<TMemoStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    TAlignment FAlignment = taLeftJustify;
    bool FWantReturns = true;
    bool FWantTabs = false;
};

class TMemo : public TCustomMemo {
    RTL_CLASS(TMemo, TCustomMemo)
public:
    explicit TMemo(rtl::TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// --- list and combo boxes ---------------------------------------------------------------------

// An owner-drawn item's state; the bits are the window's ODS_* values (odComboBoxEdit is $1000).
enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odReserved1,
    odReserved2,
    odComboBoxEdit
};
RTL_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight,
         odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit)
using TOwnerDrawState = rtl::TSet<TOwnerDrawStateItem>;

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
RTL_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
RTL_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw)

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
RTL_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)

using TDrawItemEvent =
    rtl::TEvent<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = rtl::TEvent<void(TWinControl* Control, int Index, int& Height)>;

// The answer of a list or combo box to WM_CTLCOLOR*: text and background colour set on DC, the
// brush returned. Its Font.Color and Color; under a custom style the style's item colours
// (AItems, AText) where the control keeps the default ones, else its colours through the style.
win::HBRUSH AnswerItemColors(TWinControl* AControl, win::HDC DC, TStyleColor AItems, TStyleFont AText);
// The colours that answer gives, for items drawn on a canvas; ASelected gives the highlight's.
void ItemColorsOf(TWinControl* AControl, TStyleColor AItems, TStyleFont AText, bool ASelected,
                  TColor& ATextColor, TColor& ABackColor);

// Paints an owner-drawn item of a list or combo box from its WM_DRAWITEM: ACanvas on the notice's
// DC with the control's font in the item's colours, then ADrawItem for an item below ACount (a
// plain fill for any other), then the focus rectangle where the item has the focus.
void PaintOwnerDrawnItem(TWinControl* AControl, TControlCanvas* ACanvas, const DRAWITEMSTRUCT& ADraw,
                         int ACount, TStyleColor AItems, TStyleFont AText,
                         const std::function<void(int, const TRect&, TOwnerDrawState)>& ADrawItem);

class TCustomListBox;

// The items of a list or combo box: the window's while it exists, else held by the control, so
// items can be filled before there is a window and survive its recreation.
class TItemStrings : public rtl::TStrings {
    RTL_CLASS(TItemStrings, rtl::TStrings)
public:
    // The messages of the window kind: LB_* for a list box, CB_* for a combo box.
    struct TMessages {
        win::UINT Add, Insert, Delete, Reset, Count, GetText, GetTextLen, GetData, SetData;
    };
    TItemStrings(TWinControl* AControl, const TMessages& AMessages);

    int GetCount() const override;
    std::string Get(int AIndex) const override;
    void Put(int AIndex, const std::string& AValue) override;
    rtl::TObject* GetObject(int AIndex) const override;
    void PutObject(int AIndex, rtl::TObject* AObject) override;
    int Add(const std::string& AValue) override;
    int AddObject(const std::string& AValue, rtl::TObject* AObject) override;
    void Insert(int AIndex, const std::string& AValue) override;
    void InsertObject(int AIndex, const std::string& AValue, rtl::TObject* AObject) override;
    void Delete(int AIndex) override;
    void Clear() override;
    int IndexOf(std::string_view AValue) const override;

    // The control's window went or came: the items move into this object or back.
    void SaveFromWindow();
    void RestoreToWindow();
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool AValue);

protected:
    void SetUpdateState(bool AUpdating) override;

private:
    bool Windowed() const { return FControl->HandleAllocated(); }
    win::HWND Wnd() const { return const_cast<TWinControl*>(FControl)->GetHandle(); }
    void CheckIndex(int AIndex, bool AInsert = false) const;

    TWinControl* FControl;
    // FControl when it is a list box (told its item changes), else null; found once, not per item.
    TCustomListBox* FListBox;
    TMessages FMessages;
    bool FSorted = false;
    std::vector<std::pair<std::string, rtl::TObject*>> FHeld;
};

class TCustomListBox : public TWinControl {
    RTL_CLASS(TCustomListBox, TWinControl)
public:
    explicit TCustomListBox(rtl::TComponent* AOwner);
    ~TCustomListBox() override;

    rtl::TStrings* GetItems() const { return FItems.get(); }
    void SetItems(rtl::TStrings* AValue) { FItems->Assign(AValue); }
    int GetCount() const { return FItems->GetCount(); }
    // -1 when nothing is selected (the focused item with multi-select).
    int GetItemIndex();
    void SetItemIndex(int AValue);
    int GetTopIndex();
    void SetTopIndex(int AValue);
    int GetItemHeight();
    virtual void SetItemHeight(int AValue);
    TListBoxStyle GetStyle() const { return FStyle; }
    virtual void SetStyle(TListBoxStyle AValue);
    bool GetMultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool AValue);
    bool GetExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool AValue);
    bool GetSorted() const { return FItems->GetSorted(); }
    void SetSorted(bool AValue);
    int GetColumns() const { return FColumns; }
    void SetColumns(int AValue);
    bool GetIntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool AValue);
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AValue);
    bool GetSelected(int AIndex);
    void SetSelected(int AIndex, bool AValue);
    int GetSelCount();
    // The canvas owner drawing paints on: bound to the DC of each WM_DRAWITEM.
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    TCanvas* Canvas() const { return FCanvas.get(); }

    // The item under APos (client coordinates); with AExisting -1 beside every item, else the
    // nearest one.
    int ItemAtPos(const TPoint& APos, bool AExisting);
    TRect ItemRect(int AIndex);
    void Clear() { FItems->Clear(); }
    void ClearSelection();
    void SelectAll();

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    // Paints item AIndex on Canvas: OnDrawItem, else a fill and the text.
    virtual void DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState);
    virtual void MeasureItem(int AIndex, int& AHeight);
    // A CN_DRAWITEM for the control: Canvas on the DC, then DrawItem (or the focus of an empty list).
    virtual void DrawItemMessage(const DRAWITEMSTRUCT& ADraw);
    // The item list changed through Items (for descendants keeping data per item).
    virtual void ItemInserted(int) {}
    virtual void ItemDeleted(int) {}
    virtual void ItemsCleared() {}

private:
    // Multi-column lists: the window's column width follows the client width and Columns.
    void UpdateColumnWidth();

    friend class TItemStrings;
    std::unique_ptr<TItemStrings> FItems;
    std::unique_ptr<TControlCanvas> FCanvas;
    TListBoxStyle FStyle = lbStandard;
    int FItemHeight = 16;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    int FColumns = 0;
    bool FIntegralHeight = false;
    TFormBorderStyle FBorderStyle = bsSingle;
    // What the window held, kept across its recreation.
    int FHeldItemIndex = -1;
    int FHeldTopIndex = 0;
    std::vector<int> FHeldSelection;
};

class TListBox : public TCustomListBox {
    RTL_CLASS(TListBox, TCustomListBox)
public:
    explicit TListBox(rtl::TComponent* AOwner) : TCustomListBox(AOwner) {}
};

class TCustomComboBox : public TWinControl {
    RTL_CLASS(TCustomComboBox, TWinControl)
public:
    explicit TCustomComboBox(rtl::TComponent* AOwner);
    ~TCustomComboBox() override;

    rtl::TStrings* GetItems() const { return FItems.get(); }
    void SetItems(rtl::TStrings* AValue) { FItems->Assign(AValue); }
    int GetItemIndex();
    void SetItemIndex(int AValue);
    TComboBoxStyle GetStyle() const { return FStyle; }
    virtual void SetStyle(TComboBoxStyle AValue);
    // The height of the list's items (owner-drawn styles: also the face's item).
    int GetItemHeight();
    virtual void SetItemHeight(int AValue);
    bool GetSorted() const { return FItems->GetSorted(); }
    void SetSorted(bool AValue);
    int GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int AValue) { FDropDownCount = AValue; }
    bool GetDroppedDown();
    void SetDroppedDown(bool AValue);
    std::string GetText();
    void SetText(const std::string& AValue);
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    TCanvas* Canvas() const { return FCanvas.get(); }
    // The windows inside the combo (null before it has a window, the edit for csDropDownList).
    win::HWND GetEditHandle() const { return FEditHandle; }
    win::HWND GetListHandle() const { return FListHandle; }
    void Clear();

    rtl::TNotifyEvent OnChange;
    rtl::TNotifyEvent OnSelect;
    rtl::TNotifyEvent OnDropDown;
    rtl::TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    void KeyPress(char32_t& AKey) override;
    virtual void DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState);
    virtual void MeasureItem(int AIndex, int& AHeight);
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();

private:
    std::unique_ptr<TItemStrings> FItems;
    std::unique_ptr<TControlCanvas> FCanvas;
    TComboBoxStyle FStyle = csDropDown;
    int FItemHeight = 16;
    int FDropDownCount = 8;
    win::HWND FEditHandle = nullptr;
    win::HWND FListHandle = nullptr;
    int FHeldItemIndex = -1;
    std::string FHeldText;
};

class TComboBox : public TCustomComboBox {
    RTL_CLASS(TComboBox, TCustomComboBox)
public:
    explicit TComboBox(rtl::TComponent* AOwner) : TCustomComboBox(AOwner) {}
};

// --- scroll bar ---------------------------------------------------------------------------------

enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
RTL_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
         scEndScroll)

using TScrollEvent = rtl::TEvent<void(rtl::TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// A standalone bar over the platform's "SCROLLBAR" window. Position stays in Min..Max; the window
// gets nPage = PageSize, so with a page the thumb's last place is Max - PageSize + 1.
class TScrollBar : public TWinControl {
    RTL_CLASS(TScrollBar, TWinControl)
public:
    explicit TScrollBar(rtl::TComponent* AOwner);

    TScrollBarKind GetKind() const { return FKind; }
    // Swaps width and height when the orientation changes.
    void SetKind(TScrollBarKind AValue);
    int GetMin() const { return FMin; }
    void SetMin(int AValue) { SetParams(FPosition, AValue, FMax); }
    int GetMax() const { return FMax; }
    void SetMax(int AValue) { SetParams(FPosition, FMin, AValue); }
    int GetPosition() const { return FPosition; }
    void SetPosition(int AValue) { SetParams(AValue, FMin, FMax); }
    int GetPageSize() const { return FPageSize; }
    void SetPageSize(int AValue);
    int GetSmallChange() const { return FSmallChange; }
    void SetSmallChange(int AValue) { FSmallChange = AValue; }
    int GetLargeChange() const { return FLargeChange; }
    void SetLargeChange(int AValue) { FLargeChange = AValue; }
    // Raises EInvalidOperation "Scroll bar property out of range" when AMax < AMin; clamps the
    // position; OnChange when it moved.
    void SetParams(int APosition, int AMin, int AMax);

    rtl::TNotifyEvent OnChange;
    TScrollEvent OnScroll;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    virtual void Change();
    virtual void Scroll(TScrollCode AScrollCode, int& AScrollPos);

private:
    void DoScroll(TMessage& Message);
    void UpdateWindowInfo();
    // Positions from Min to Max; wide, as Min and Max may be any ints.
    int64_t Span() const { return int64_t(FMax) - FMin + 1; }

    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FPageSize = 0;
    int FSmallChange = 1;
    int FLargeChange = 1;
};

} // namespace vcl
