// platform/vcl/ThemedElements.h
// The catalogue of themed elements. Each family enum lists its parts in groups of states; a value's
// details are its family's element, the 1-based number of its group (the part) and its 1-based
// position in the group (the state). The values before a family's first group (the "don't care"
// and root values) have part 0 and state 0, as have raw details such as (teToolBar, 0, 0), which
// stand for an element's background.
//
// New values go at the end of their group or as a new group before the family's sentinel; the
// painters read parts and states through the same group tables, so nothing else changes.
#pragma once
#include <cstddef>

namespace vcl {

// The element each details value names; teElementCount follows the last element, so its value is
// the number of elements.
enum TThemedElement {
    teButton,
    teComboBox,
    teEdit,
    teGrid,
    teHeader,
    teHint,
    teListView,
    teMonthCal,
    teProgress,
    teRebar,
    teScrollBar,
    teSpin,
    teStatus,
    teTab,
    teToolBar,
    teToolTip,
    teTreeview,
    teWindow,
    tePanel,
    teTextLabel,
    teElementCount
};

// An element, part and state triple as GetElementDetails builds it; a default value is teButton
// with part 0 and state 0, and equality compares all three members.
struct TThemedElementDetails {
    TThemedElement Element = teButton;
    int Part = 0;
    int State = 0;
    friend constexpr bool operator==(const TThemedElementDetails&, const TThemedElementDetails&) = default;
};

// clang-format off
enum TThemedButton {
    // DontCare and Root come before the first group start, so GetElementDetails maps both to part
    // 0, state 0; from here on, for example, tbPushButtonHot (value 3, group start 2) becomes part
    // 1, state 2.
    tbButtonDontCare,
    tbButtonRoot,
    tbPushButtonNormal, tbPushButtonHot, tbPushButtonPressed, tbPushButtonDisabled, tbPushButtonDefaulted,
    // The unchecked and checked radio states form one group of eight: tbRadioButtonCheckedHot is
    // value 12 against the group start 7, so it is part 2, state 6.
    tbRadioButtonUncheckedNormal, tbRadioButtonUncheckedHot, tbRadioButtonUncheckedPressed,
    tbRadioButtonUncheckedDisabled, tbRadioButtonCheckedNormal, tbRadioButtonCheckedHot,
    tbRadioButtonCheckedPressed, tbRadioButtonCheckedDisabled,
    // Unchecked, checked and mixed check boxes form one group of twelve (part 3);
    // tbCheckBoxMixedNormal is value 23 against the start 15, so state 9.
    tbCheckBoxUncheckedNormal, tbCheckBoxUncheckedHot, tbCheckBoxUncheckedPressed, tbCheckBoxUncheckedDisabled,
    tbCheckBoxCheckedNormal, tbCheckBoxCheckedHot, tbCheckBoxCheckedPressed, tbCheckBoxCheckedDisabled,
    tbCheckBoxMixedNormal, tbCheckBoxMixedHot, tbCheckBoxMixedPressed, tbCheckBoxMixedDisabled,
    tbGroupBoxNormal, tbGroupBoxDisabled,
    // The sentinel ends the last group; GetElementDetails gives it part 0, state 0, and
    // FamilyValue returns it for details that name no value.
    tbButtonSentinel
};

enum TThemedComboBox {
    tcComboBoxDontCare,
    tcComboBoxRoot,
    tcDropDownButtonNormal, tcDropDownButtonHot, tcDropDownButtonPressed, tcDropDownButtonDisabled,
    tcBorderNormal, tcBorderHot, tcBorderFocused, tcBorderDisabled,
    tcReadOnlyNormal, tcReadOnlyHot, tcReadOnlyPressed, tcReadOnlyDisabled,
    tcDropDownButtonRightNormal, tcDropDownButtonRightHot, tcDropDownButtonRightPressed,
    tcDropDownButtonRightDisabled,
    tcDropDownButtonLeftNormal, tcDropDownButtonLeftHot, tcDropDownButtonLeftPressed, tcDropDownButtonLeftDisabled,
    tcComboBoxSentinel
};

enum TThemedEdit {
    teEditDontCare,
    teEditRoot,
    // Part 1 with seven states; teEditTextFocused is state 5.
    teEditTextNormal, teEditTextHot, teEditTextSelected, teEditTextDisabled, teEditTextFocused,
    teEditTextReadOnly, teEditTextAssist,
    teEditBorderNoScrollNormal, teEditBorderNoScrollHot, teEditBorderNoScrollFocused,
    teEditBorderNoScrollDisabled,
    teEditBorderHVScrollNormal, teEditBorderHVScrollHot, teEditBorderHVScrollFocused,
    teEditBorderHVScrollDisabled,
    teEditSentinel
};

enum TThemedGrid {
    tgGridDontCare,
    tgGridRoot,
    tgCellNormal, tgCellSelected, tgCellRowSelectedLeft, tgCellRowSelectedCenter, tgCellRowSelectedRight,
    tgFixedCellNormal, tgFixedCellHot, tgFixedCellPressed,
    tgGridSentinel
};

enum TThemedHeader {
    thHeaderDontCare,
    thHeaderRoot,
    thHeaderItemNormal, thHeaderItemHot, thHeaderItemPressed,
    thHeaderItemRightNormal, thHeaderItemRightHot, thHeaderItemRightPressed,
    // The two sort arrows make part 3, with SortedUp as state 1 and SortedDown as state 2.
    thHeaderSortArrowSortedUp, thHeaderSortArrowSortedDown,
    thHeaderSentinel
};

enum TThemedHint {
    thHintDontCare,
    thHintRoot,
    thHintNormal, thHintBalloon,
    thHintSentinel
};

enum TThemedListView {
    tlListviewDontCare,
    tlListviewRoot,
    tlListItemNormal, tlListItemHot, tlListItemSelected, tlListItemDisabled, tlListItemSelectedNotFocus,
    tlListItemHotSelected,
    tlListviewSentinel
};

enum TThemedMonthCal {
    tmcMonthCalDontCare,
    tmcMonthCalRoot,
    tmcGridCellBackgroundSelected, tmcGridCellBackgroundHot, tmcGridCellBackgroundSelectedHot,
    tmcGridCellBackgroundSelectedNotFocused, tmcGridCellBackgroundToday,
    tmcMonthCalSentinel
};

enum TThemedProgress {
    tpProgressDontCare,
    tpProgressRoot,
    // Each progress value is a group of its own, so each is a separate part with state 1: tpChunk
    // is part 3, state 1.
    tpBar,
    tpBarVert,
    tpChunk,
    tpChunkVert,
    tpProgressSentinel
};

enum TThemedRebar {
    trRebarDontCare,
    trRebarRoot,
    trGripper,
    trGripperVert,
    trBand,
    trRebarSentinel
};

enum TThemedScrollBar {
    tsScrollBarDontCare,
    tsScrollBarRoot,
    // The four arrow directions share one group of sixteen states (part 1), since only
    // tsArrowBtnUpNormal starts a group; tsArrowBtnLeftHot is value 11 against the start 2, so
    // state 10.
    tsArrowBtnUpNormal, tsArrowBtnUpHot, tsArrowBtnUpPressed, tsArrowBtnUpDisabled,
    tsArrowBtnDownNormal, tsArrowBtnDownHot, tsArrowBtnDownPressed, tsArrowBtnDownDisabled,
    tsArrowBtnLeftNormal, tsArrowBtnLeftHot, tsArrowBtnLeftPressed, tsArrowBtnLeftDisabled,
    tsArrowBtnRightNormal, tsArrowBtnRightHot, tsArrowBtnRightPressed, tsArrowBtnRightDisabled,
    tsThumbBtnHorzNormal, tsThumbBtnHorzHot, tsThumbBtnHorzPressed, tsThumbBtnHorzDisabled,
    tsThumbBtnVertNormal, tsThumbBtnVertHot, tsThumbBtnVertPressed, tsThumbBtnVertDisabled,
    tsLowerTrackHorzNormal, tsLowerTrackHorzHot, tsLowerTrackHorzPressed, tsLowerTrackHorzDisabled,
    tsUpperTrackHorzNormal, tsUpperTrackHorzHot, tsUpperTrackHorzPressed, tsUpperTrackHorzDisabled,
    tsLowerTrackVertNormal, tsLowerTrackVertHot, tsLowerTrackVertPressed, tsLowerTrackVertDisabled,
    tsUpperTrackVertNormal, tsUpperTrackVertHot, tsUpperTrackVertPressed, tsUpperTrackVertDisabled,
    tsGripperHorzNormal, tsGripperHorzHot, tsGripperHorzPressed, tsGripperHorzDisabled,
    tsGripperVertNormal, tsGripperVertHot, tsGripperVertPressed, tsGripperVertDisabled,
    // These two values are one group, the last part (10), so tsSizeBoxLeftAlign is part 10, state
    // 2.
    tsSizeBoxRightAlign, tsSizeBoxLeftAlign,
    tsScrollBarSentinel
};

// Spin buttons: "Horz" up points right, "Horz" down points left.
enum TThemedSpin {
    tsSpinDontCare,
    tsSpinRoot,
    tsUpNormal, tsUpHot, tsUpPressed, tsUpDisabled,
    tsDownNormal, tsDownHot, tsDownPressed, tsDownDisabled,
    tsUpHorzNormal, tsUpHorzHot, tsUpHorzPressed, tsUpHorzDisabled,
    tsDownHorzNormal, tsDownHorzHot, tsDownHorzPressed, tsDownHorzDisabled,
    tsSpinSentinel
};

enum TThemedStatus {
    tsStatusDontCare,
    tsStatusRoot,
    tsPane,
    tsGripperPane,
    tsGripper,
    tsStatusSentinel
};

enum TThemedTab {
    ttTabDontCare,
    ttTabRoot,
    // The five tab item states are part 1; ttPane and ttBody are parts 2 and 3 with state 1 each.
    ttTabItemNormal, ttTabItemHot, ttTabItemSelected, ttTabItemDisabled, ttTabItemFocused,
    ttPane,
    ttBody,
    ttTabSentinel
};

enum TThemedToolBar {
    ttbToolBarDontCare,
    ttbToolBarRoot,
    // The six button states are part 1, so ttbButtonChecked is state 5; each later run of states
    // is its own part, in the order the family table lists them.
    ttbButtonNormal, ttbButtonHot, ttbButtonPressed, ttbButtonDisabled, ttbButtonChecked, ttbButtonCheckedHot,
    ttbDropDownButtonNormal, ttbDropDownButtonHot, ttbDropDownButtonPressed, ttbDropDownButtonDisabled,
    ttbDropDownButtonChecked, ttbDropDownButtonCheckedHot,
    ttbSplitButtonNormal, ttbSplitButtonHot, ttbSplitButtonPressed, ttbSplitButtonDisabled,
    ttbSplitButtonChecked, ttbSplitButtonCheckedHot,
    ttbSplitButtonDropDownNormal, ttbSplitButtonDropDownHot, ttbSplitButtonDropDownPressed,
    ttbSplitButtonDropDownDisabled, ttbSplitButtonDropDownChecked, ttbSplitButtonDropDownCheckedHot,
    ttbSeparatorNormal, ttbSeparatorHot, ttbSeparatorPressed, ttbSeparatorDisabled, ttbSeparatorChecked,
    ttbSeparatorCheckedHot,
    ttbSeparatorVertNormal, ttbSeparatorVertHot, ttbSeparatorVertPressed, ttbSeparatorVertDisabled,
    ttbSeparatorVertChecked, ttbSeparatorVertCheckedHot,
    ttbDropDownButtonGlyphNormal, ttbDropDownButtonGlyphHot, ttbDropDownButtonGlyphPressed,
    ttbDropDownButtonGlyphDisabled,
    ttbToolBarSentinel
};

enum TThemedToolTip {
    tttToolTipDontCare,
    tttToolTipRoot,
    // Standard and balloon tips are parts 1 and 2; tttBalloonLink is part 2, state 2.
    tttStandardNormal, tttStandardLink,
    tttBalloonNormal, tttBalloonLink,
    tttToolTipSentinel
};

enum TThemedTreeview {
    ttTreeviewDontCare,
    ttTreeviewRoot,
    // Items are part 1, plain glyphs part 2 and hot glyphs part 3, so ttHotGlyphOpened is part 3,
    // state 2.
    ttItemNormal, ttItemHot, ttItemSelected, ttItemDisabled, ttItemSelectedNotFocus, ttItemHotSelected,
    ttGlyphClosed, ttGlyphOpened,
    ttHotGlyphClosed, ttHotGlyphOpened,
    ttTreeviewSentinel
};

// clang-format on

namespace detail {

// Group starts of each family, in part order.
template <class E> struct TFamily;

// Builds a family's table. Starts must list every group's first value in ascending enum order and
// must leave out DontCare and Root: a start left out merges its group into the states of the one
// before, and the lookups rely on the order.
#define VCL_THEMED_FAMILY(TEnum, AElement, ASentinel, ...)                                                   \
    template <> struct TFamily<TEnum> {                                                                      \
        static constexpr TThemedElement Element = AElement;                                                  \
        static constexpr TEnum Sentinel = ASentinel;                                                         \
        static constexpr TEnum Starts[] = {__VA_ARGS__};                                                     \
    };

// Each line gives the family's element, its sentinel, then its group starts; a family's part
// number is a start's 1-based position in this list.
VCL_THEMED_FAMILY(TThemedButton, teButton, tbButtonSentinel, tbPushButtonNormal, tbRadioButtonUncheckedNormal,
                  tbCheckBoxUncheckedNormal, tbGroupBoxNormal)
VCL_THEMED_FAMILY(TThemedComboBox, teComboBox, tcComboBoxSentinel, tcDropDownButtonNormal, tcBorderNormal,
                  tcReadOnlyNormal, tcDropDownButtonRightNormal, tcDropDownButtonLeftNormal)
VCL_THEMED_FAMILY(TThemedEdit, teEdit, teEditSentinel, teEditTextNormal, teEditBorderNoScrollNormal,
                  teEditBorderHVScrollNormal)
VCL_THEMED_FAMILY(TThemedGrid, teGrid, tgGridSentinel, tgCellNormal, tgFixedCellNormal)
VCL_THEMED_FAMILY(TThemedHeader, teHeader, thHeaderSentinel, thHeaderItemNormal, thHeaderItemRightNormal,
                  thHeaderSortArrowSortedUp)
VCL_THEMED_FAMILY(TThemedHint, teHint, thHintSentinel, thHintNormal)
VCL_THEMED_FAMILY(TThemedListView, teListView, tlListviewSentinel, tlListItemNormal)
VCL_THEMED_FAMILY(TThemedMonthCal, teMonthCal, tmcMonthCalSentinel, tmcGridCellBackgroundSelected)
VCL_THEMED_FAMILY(TThemedProgress, teProgress, tpProgressSentinel, tpBar, tpBarVert, tpChunk, tpChunkVert)
VCL_THEMED_FAMILY(TThemedRebar, teRebar, trRebarSentinel, trGripper, trGripperVert, trBand)
VCL_THEMED_FAMILY(TThemedScrollBar, teScrollBar, tsScrollBarSentinel, tsArrowBtnUpNormal,
                  tsThumbBtnHorzNormal, tsThumbBtnVertNormal, tsLowerTrackHorzNormal, tsUpperTrackHorzNormal,
                  tsLowerTrackVertNormal, tsUpperTrackVertNormal, tsGripperHorzNormal, tsGripperVertNormal,
                  tsSizeBoxRightAlign)
VCL_THEMED_FAMILY(TThemedSpin, teSpin, tsSpinSentinel, tsUpNormal, tsDownNormal, tsUpHorzNormal,
                  tsDownHorzNormal)
VCL_THEMED_FAMILY(TThemedStatus, teStatus, tsStatusSentinel, tsPane, tsGripperPane, tsGripper)
VCL_THEMED_FAMILY(TThemedTab, teTab, ttTabSentinel, ttTabItemNormal, ttPane, ttBody)
VCL_THEMED_FAMILY(TThemedToolBar, teToolBar, ttbToolBarSentinel, ttbButtonNormal, ttbDropDownButtonNormal,
                  ttbSplitButtonNormal, ttbSplitButtonDropDownNormal, ttbSeparatorNormal,
                  ttbSeparatorVertNormal, ttbDropDownButtonGlyphNormal)
VCL_THEMED_FAMILY(TThemedToolTip, teToolTip, tttToolTipSentinel, tttStandardNormal, tttBalloonNormal)
VCL_THEMED_FAMILY(TThemedTreeview, teTreeview, ttTreeviewSentinel, ttItemNormal, ttGlyphClosed,
                  ttHotGlyphClosed)

#undef VCL_THEMED_FAMILY

} // namespace detail

// Scans the starts from last to first and takes the first start at or below AValue: the part is
// that start's position + 1 and the state is the distance from it + 1. Values below the first
// start, and the sentinel itself, reach the final return.
template <class E> constexpr TThemedElementDetails GetElementDetails(E AValue) {
    using F = detail::TFamily<E>;
    // The group count comes from the array size, so it matches whatever the family line lists.
    constexpr size_t Count = sizeof(F::Starts) / sizeof(F::Starts[0]);
    for (size_t I = Count; I-- > 0;)
        if (AValue >= F::Starts[I] && AValue < F::Sentinel)
            return {F::Element, int(I) + 1, int(AValue) - int(F::Starts[I]) + 1};
    // DontCare, Root and the sentinel land here, with the family's element and part 0, state 0.
    return {F::Element, 0, 0};
}

// Raw details: an element's part and state by number (part 0: the element's background).
constexpr TThemedElementDetails GetElementDetails(TThemedElement AElement, int APart, int AState) {
    // The part and state are not checked against any family table; FamilyValue turns values
    // outside a group into the sentinel.
    return {AElement, APart, AState};
}

// The family value of a detail, for painters that work by name: the value whose details these are,
// or the family's sentinel when none is.
template <class E> constexpr E FamilyValue(const TThemedElementDetails& ADetails) {
    using F = detail::TFamily<E>;
    // The same group count as GetElementDetails, taken from the same table, so the two functions
    // agree.
    constexpr size_t Count = sizeof(F::Starts) / sizeof(F::Starts[0]);
    // Wrong element, part 0 or a part past the last group, and state 0 or below all give the
    // sentinel, as do raw background details.
    if (ADetails.Element != F::Element || ADetails.Part < 1 || size_t(ADetails.Part) > Count ||
        ADetails.State < 1)
        return F::Sentinel;
    // The value is the group's start plus the state - 1: (teButton, 2, 6) gives 7 + 5 = 12,
    // tbRadioButtonCheckedHot.
    const int Value = int(F::Starts[ADetails.Part - 1]) + ADetails.State - 1;
    // A group ends where the next group starts, and the last group ends at the sentinel.
    const int End = size_t(ADetails.Part) < Count ? int(F::Starts[ADetails.Part]) : int(F::Sentinel);
    // A state past its group's end gives the sentinel: (teButton, 1, 6) gives 7, which is the next
    // group's start, so it is refused. For a value v inside any group, FamilyValue of
    // GetElementDetails(v) is v again.
    return Value < End ? E(Value) : F::Sentinel;
}

} // namespace vcl
