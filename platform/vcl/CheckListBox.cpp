// platform/vcl/CheckListBox.cpp
// TCheckListBox: check states kept per item, the check box's drawing and its toggles.
#include "platform/vcl/CheckListBox.h"

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/CheckBoxImages.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"

#include <algorithm>

RTL_KEEP_UNIT;

namespace vcl {

// Exposes these properties by name through their getter and setter pairs; each event uses its
// field for both.
RTL_DESCRIBE(TCheckListBox, B) {
    B.Published("AllowGrayed", &TCheckListBox::GetAllowGrayed, &TCheckListBox::SetAllowGrayed)
        .Published("BorderStyle", &TCheckListBox::GetBorderStyle, &TCheckListBox::SetBorderStyle)
        .Published("Columns", &TCheckListBox::GetColumns, &TCheckListBox::SetColumns)
        .Published("ItemHeight", &TCheckListBox::GetItemHeight, &TCheckListBox::SetItemHeight)
        .Published("Items", &TCheckListBox::GetItems, &TCheckListBox::SetItems)
        .Published("Sorted", &TCheckListBox::GetSorted, &TCheckListBox::SetSorted)
        .Published("Style", &TCheckListBox::GetStyle, &TCheckListBox::SetStyle)
        .Published("OnClickCheck", &TCheckListBox::OnClickCheck, &TCheckListBox::OnClickCheck)
        .Published("OnDrawItem", &TCheckListBox::OnDrawItem, &TCheckListBox::OnDrawItem);
}

TCheckListBox::TCheckListBox(rtl::TComponent* AOwner) : TCustomListBox(AOwner) {
    // Owner drawing makes DrawItem run for every item. Height 13 matches the 13-pixel box DrawItem
    // centres.
    SetStyle(lbOwnerDrawFixed);
    SetItemHeight(13);
}

void TCheckListBox::CheckIndex(int AIndex) const {
    // Indices are checked against FChecks, which ItemInserted, ItemDeleted and ItemsCleared keep
    // in step with the items. For example, index 5 gives "List index out of bounds (5)".
    if (AIndex < 0 || AIndex >= int(FChecks.size()))
        throw rtl::EListError(rtl::Format("List index out of bounds (%d)", AIndex));
}

TCheckBoxState TCheckListBox::GetState(int AIndex) const {
    CheckIndex(AIndex);
    return FChecks[size_t(AIndex)].State;
}

void TCheckListBox::SetState(int AIndex, TCheckBoxState AValue) {
    CheckIndex(AIndex);
    // An unchanged state returns without repainting.
    if (FChecks[size_t(AIndex)].State == AValue)
        return;
    FChecks[size_t(AIndex)].State = AValue;
    if (HandleAllocated()) {
        const win::RECT R = ItemRect(AIndex);
        // Only the item's rectangle is repainted, without erasing its background.
        win::InvalidateRect(GetHandle(), &R, win::FALSE);
    }
}

bool TCheckListBox::GetItemEnabled(int AIndex) const {
    CheckIndex(AIndex);
    return FChecks[size_t(AIndex)].Enabled;
}

void TCheckListBox::SetItemEnabled(int AIndex, bool AValue) {
    CheckIndex(AIndex);
    FChecks[size_t(AIndex)].Enabled = AValue;
    if (HandleAllocated())
        Invalidate();
}

// Disabled items change only with AAllowDisabled, and grayed ones only with AAllowGrayed. Changes
// go through SetState, so each repaints, but OnClickCheck is not fired.
void TCheckListBox::CheckAll(TCheckBoxState AState, bool AAllowGrayed, bool AAllowDisabled) {
    for (int I = 0; I < int(FChecks.size()); ++I) {
        const TItemCheck& C = FChecks[size_t(I)];
        if ((C.Enabled || AAllowDisabled) && (C.State != cbGrayed || AAllowGrayed))
            SetState(I, AState);
    }
}

void TCheckListBox::ItemInserted(int AIndex) {
    // The index is clamped, so an out-of-range insert goes at the front or the end. The new entry
    // is unchecked and enabled.
    FChecks.insert(FChecks.begin() + std::clamp(AIndex, 0, int(FChecks.size())), TItemCheck());
}

void TCheckListBox::ItemDeleted(int AIndex) {
    // An out-of-range index leaves the checks untouched.
    if (AIndex >= 0 && AIndex < int(FChecks.size()))
        FChecks.erase(FChecks.begin() + AIndex);
}

void TCheckListBox::ItemsCleared() {
    FChecks.clear();
}

void TCheckListBox::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // The window is forced to owner draw even when the style was set otherwise, since check boxes
    // exist only through DrawItem.
    if (!(AParams.Style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)))
        AParams.Style |= LBS_OWNERDRAWFIXED;
}

void TCheckListBox::Toggle(int AIndex) {
    // Out-of-range indices, such as -1 when Space is pressed with no item focused, and disabled
    // items are ignored.
    if (AIndex < 0 || AIndex >= int(FChecks.size()) || !FChecks[size_t(AIndex)].Enabled)
        return;
    TCheckBoxState Next = cbChecked;
    switch (FChecks[size_t(AIndex)].State) {
    case cbUnchecked:
        Next = cbChecked;
        break;
    case cbChecked:
        // With AllowGrayed, the cycle runs unchecked, checked, grayed and back to unchecked;
        // without it, checked goes straight back to unchecked.
        Next = FAllowGrayed ? cbGrayed : cbUnchecked;
        break;
    case cbGrayed:
        Next = cbUnchecked;
        break;
    }
    SetState(AIndex, Next);
    // OnClickCheck fires after the state is stored, so the handler reads the new state.
    ClickCheck();
}

void TCheckListBox::ClickCheck() {
    if (OnClickCheck)
        OnClickCheck(this);
}

void TCheckListBox::KeyPress(char32_t& AKey) {
    // The inherited handler runs first, so a handler that clears or changes the key stops the
    // toggle.
    inherited::KeyPress(AKey);
    if (AKey == U' ')
        Toggle(GetItemIndex());
}

void TCheckListBox::Dispatch(TMessage& Message) {
    if (Message.Msg != win::WM_LBUTTONDOWN) {
        inherited::Dispatch(Message);
        return;
    }
    // The inherited dispatch can run handlers that free this control; the token is checked before
    // any member is touched afterwards.
    const rtl::TLifeWatch Alive = GetAliveToken();
    const int X = win::GET_X_LPARAM(Message.LParam), Y = win::GET_Y_LPARAM(Message.LParam);
    inherited::Dispatch(Message);
    if (Alive.expired())
        return;
    const int Index = ItemAtPos(TPoint(X, Y), true);
    if (Index < 0)
        return;
    const TRect R = ItemRect(Index);
    const bool RightToLeft = (GetBiDiMode() == bdRightToLeft);
    // Left to right, an item starting at 0 toggles for X 0..16. Right to left, an item ending at
    // 200 toggles for X 183 and up.
    const bool InCheck = RightToLeft ? X >= R.Right - CheckAreaWidth : X - R.Left < CheckAreaWidth;
    if (InCheck)
        Toggle(Index);
}

void TCheckListBox::DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
    TCanvas* Canvas = GetCanvas();
    const bool RightToLeft = (GetBiDiMode() == bdRightToLeft);
    // The check area is CheckAreaWidth wide at the item's leading edge, and the text gets the
    // rest.
    const TRect Area = RightToLeft ? TRect(ARect.Right - CheckAreaWidth, ARect.Top, ARect.Right, ARect.Bottom)
                                   : TRect(ARect.Left, ARect.Top, ARect.Left + CheckAreaWidth, ARect.Bottom);
    TRect Text = ARect;
    if (RightToLeft)
        Text.Right = Area.Left;
    else
        Text.Left = Area.Right;

    // The check area keeps the list's colour whether the item is selected or not.
    const TColor Selection = Canvas->GetBrush()->GetColor();
    TColor TextColor, Back;
    // Only the background colour of a normal, unselected item is used here.
    ItemColorsOf(this, scListBox, sfListItemTextNormal, false, TextColor, Back);
    Canvas->GetBrush()->SetColor(Back);
    Canvas->FillRect(Area);
    // The selection brush is restored so the inherited drawing fills the text part as selected.
    Canvas->GetBrush()->SetColor(Selection);
    const int Size = 13;
    // The 13-pixel box is centred in the area. In a 17-wide, 13-high area it starts 2 pixels in
    // and at the top.
    const TRect Box(Area.Left + (Area.Width() - Size) / 2, Area.Top + (Area.Height() - Size) / 2,
                    Area.Left + (Area.Width() - Size) / 2 + Size,
                    Area.Top + (Area.Height() - Size) / 2 + Size);
    const TItemCheck Check =
        AIndex >= 0 && AIndex < int(FChecks.size()) ? FChecks[size_t(AIndex)] : TItemCheck();
    // The box is drawn disabled when either the item or the whole control is disabled.
    DrawCheckBoxInLook(Canvas->GetHandle(), this, Box, Check.State, Check.Enabled && GetEnabled());
    inherited::DrawItem(AIndex, Text, AState);
}

namespace {

void InitializeUnit() {
    // Registers the class with the rtl class registry while the unit is initialised; FinalizeUnit
    // removes it.
    rtl::RegisterClasses({TCheckListBox::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClass(TCheckListBox::StaticClassInfo());
}

const rtl::TUnitRegistration Registration("CheckListBox", {"StdListBoxes"}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace vcl
