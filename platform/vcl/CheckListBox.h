// platform/vcl/CheckListBox.h
// TCheckListBox: a list box with a check box in front of each item.
#pragma once
#include "platform/vcl/StdCtrls.h"

#include <vector>

namespace vcl {

// Items are owner-drawn at a fixed height; the check box takes the first CheckAreaWidth pixels of
// each item (the last ones right to left). A press inside that area, or Space, toggles the
// focused item's check and fires OnClickCheck.
class TCheckListBox : public TCustomListBox {
    RTL_CLASS(TCheckListBox, TCustomListBox)
public:
    // Unscaled, whatever the control's scale: descendants that draw a larger box move presses into it.
    static constexpr int CheckAreaWidth = 17;

    explicit TCheckListBox(rtl::TComponent* AOwner);

    TCheckBoxState GetState(int AIndex) const;
    void SetState(int AIndex, TCheckBoxState AValue);
    bool GetChecked(int AIndex) const { return GetState(AIndex) == cbChecked; }
    void SetChecked(int AIndex, bool AValue) { SetState(AIndex, AValue ? cbChecked : cbUnchecked); }
    bool GetItemEnabled(int AIndex) const;
    void SetItemEnabled(int AIndex, bool AValue);
    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool AValue) { FAllowGrayed = AValue; }
    void CheckAll(TCheckBoxState AState, bool AAllowGrayed = true, bool AAllowDisabled = true);

    rtl::TNotifyEvent OnClickCheck;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void Dispatch(TMessage& Message) override;
    void KeyPress(char32_t& AKey) override;
    void DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) override;
    void ItemInserted(int AIndex) override;
    void ItemDeleted(int AIndex) override;
    void ItemsCleared() override;
    virtual void ClickCheck();
    // The next state of a toggle: unchecked, checked, then grayed when allowed.
    void Toggle(int AIndex);

private:
    struct TItemCheck {
        TCheckBoxState State = cbUnchecked;
        bool Enabled = true;
    };
    void CheckIndex(int AIndex) const;
    std::vector<TItemCheck> FChecks;
    bool FAllowGrayed = false;
};

} // namespace vcl
