// tests/orvanta/ovListsGoldenTest.cpp
// Pictures of the styled lists, combos, colour and font pickers on one form in the dark style, the
// flat system theme and classic drawing, and of an open combo list with its styled bar.
#include "HeadlessSupport.h"
#include "PumpSupport.h"
#include "support/Golden.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"
#include "platform/gdi/FontEnum.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvanta;
using pumpsupport::Pump;
using vcl::TRect;

namespace {

// Every picture test here compares against its golden with this one tolerance, so changing it
// loosens or tightens all four pictures at once.
const testsupport::TGoldenTolerance Tolerance{.MaxLevel = 2, .Fraction = 0.001};

// Each value gives one instance of the parameterised suite. TLookGuard turns the value into a
// style and a system-theme switch.
enum class TLook { Dark, System, Classic };

// One look for the test's lifetime; the system theme is on again afterwards.
class TLookGuard {
public:
    // Only Classic turns the system theme off. Dark picks the style named "Dark". System and
    // Classic both use the system style, so the theme switch is all that separates them. The
    // switch is set before the style.
    explicit TLookGuard(TLook ALook) {
        vcl::TStyleManager::SetSystemThemeEnabled(ALook != TLook::Classic);
        if (ALook == TLook::Dark)
            vcl::TStyleManager::SetStyle("Dark");
        else
            vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
    }
    // A local's destructor also runs when an ASSERT_* leaves the test body early, so a failed test
    // cannot leave the dark style or the classic drawing on for the tests after it.
    ~TLookGuard() {
        vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
        vcl::TStyleManager::SetSystemThemeEnabled(true);
    }
};

// One 64x16 strip is painted as four 16-pixel squares (teal, maroon, navy, olive), each with a
// white 6x6 centre. The list is sized 16x16 before Add, so the strip gives images 0 to 3, which
// the items below use. The list is owned by AOwner and goes with it.
vcl::TImageList* MakeImages(rtl::TComponent* AOwner) {
    auto* Images = rtl::Create<vcl::TImageList>(AOwner);
    Images->SetSize(16, 16);
    vcl::TBitmap Strip;
    Strip.SetSize(64, 16);
    vcl::TCanvas* C = Strip.GetCanvas();
    const vcl::TColor Colors[] = {vcl::clTeal, vcl::clMaroon, vcl::clNavy, vcl::clOlive};
    // For I = 1 the maroon square fills x 16 to 32, and its white centre fills x 21 to 27, y 5 to
    // 11.
    for (int I = 0; I < 4; ++I) {
        C->GetBrush()->SetColor(Colors[I]);
        C->FillRect(TRect(I * 16, 0, I * 16 + 16, 16));
        C->GetBrush()->SetColor(vcl::clWhite);
        C->FillRect(TRect(I * 16 + 5, 5, I * 16 + 11, 11));
    }
    Images->Add(&Strip, nullptr);
    return Images;
}

// Every control is owned by the form and gets Tahoma with height -11, so the pictures do not
// follow the default font. The bounds are set before the parent, so the window is first made at
// its final place.
template <class T> T* Place(vcl::TForm* AForm, int X, int Y, int W, int H) {
    auto* C = rtl::Create<T>(AForm);
    C->GetFont()->SetName("Tahoma");
    C->GetFont()->SetHeight(-11);
    C->SetBounds(X, Y, W, H);
    C->SetParent(AForm);
    return C;
}

// The form has no owner, so each test must Free it itself. poDesigned keeps the given 20,20
// position. With no border, the grabbed bitmap holds only client drawing.
vcl::TForm* MakeForm() {
    auto* Form = rtl::Create<vcl::TForm>(nullptr);
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetPosition(vcl::poDesigned);
    Form->SetBounds(20, 20, 640, 400);
    Form->GetFont()->SetName("Tahoma");
    Form->GetFont()->SetHeight(-11);
    return Form;
}

// The pickers list faces the build installs. The table calls Liberation Mono a raster face, so the
// pictures show a name without the TrueType mark.
gdi::TFontTable PickerFaces() {
    // Every face is an ANSI-charset family. The two trailing members are left value-initialised.
    const auto Face = [](const char* AName, gdi::BYTE APitch, gdi::DWORD AType) {
        return gdi::TFontFamilyInfo{AName, gdi::ANSI_CHARSET, APitch, AType, {}, {}};
    };
    return {Face("Tahoma", gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE),
            Face("DejaVu Sans", gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE),
            Face("DejaVu Sans Mono", gdi::FIXED_PITCH, gdi::TRUETYPE_FONTTYPE),
            Face("DejaVu Serif", gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE),
            Face("Liberation Mono", gdi::FIXED_PITCH, gdi::RASTER_FONTTYPE),
            Face("Liberation Sans", gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE),
            Face("Liberation Serif", gdi::VARIABLE_PITCH, gdi::TRUETYPE_FONTTYPE)};
}

// The injected fonts for the test's lifetime.
class TFontTableGuard {
public:
    // The table replaces the screen's fonts while the guard lives, and the reset brings back the
    // normal list. In the test this guard is made after TLookGuard, so it is destroyed first.
    TFontTableGuard() { gdi::SetScreenFontTable(PickerFaces()); }
    ~TFontTableGuard() { gdi::ResetScreenFontTable(); }
};

// Three rows: item lists; the font list with tabbed and disabled lists; the combos, extended
// combos and colour pickers.
void BuildForm(vcl::TForm* Form) {
    // Owned by the form, so the image list lives as long as every control that points at it.
    vcl::TImageList* Images = MakeImages(Form);

    // Each item puts the divider between its two parts. The 36-pixel rows leave room for both,
    // next to a 16-pixel image.
    auto* Titles = Place<TovListBox>(Form, 10, 10, 200, 130);
    Titles->SetImages(Images);
    Titles->SetTitleDivider("|");
    Titles->SetShowLines(true);
    Titles->SetItemHeight(36);
    for (const char* S : {"Inbox|3 new messages", "Drafts|Nothing waiting", "Sent|Yesterday at noon",
                          "Archive|1,204 messages", "Trash|Emptied weekly"})
        Titles->GetItems()->Add(S);
    // Selecting "Drafts" puts the selection drawing on a row in the middle, not on the first one.
    Titles->SetItemIndex(1);

    auto* Wrapped = Place<TovListBox>(Form, 220, 10, 200, 130);
    // Colour selection with word break and 32-pixel rows, so the two long strings take two rows
    // and "Short" takes one.
    Wrapped->SetSelectionStyle(ovstColor);
    Wrapped->SetWordBreak(true);
    Wrapped->SetItemHeight(32);
    for (const char* S : {"A long line of text that wraps onto a second row", "Short",
                          "Another item that is long "
                          "enough to wrap",
                          "Fourth", "Fifth item"})
        Wrapped->GetItems()->Add(S);
    Wrapped->SetItemIndex(0);

    auto* Checks = Place<TovCheckListBox>(Form, 430, 10, 200, 130);
    Checks->SetImages(Images);
    Checks->SetItemHeight(20);
    for (const char* S : {"Bold titles", "Styled thumb", "Push faces", "Separator lines", "Tab stops"})
        Checks->GetItems()->Add(S);
    // Items 0 and 2 are checked and item 2 is also selected, so the picture holds checked,
    // checked-and-selected and unchecked rows.
    Checks->SetChecked(0, true);
    Checks->SetChecked(2, true);
    Checks->SetItemIndex(2);

    // The list is filled from the injected table, so TFontTableGuard must be alive before
    // BuildForm runs. The test makes it first.
    auto* Fonts = Place<TovFontListBox>(Form, 10, 148, 200, 120);
    Fonts->SetItemHeight(16);
    Fonts->SetFontName("DejaVu Sans Mono");

    auto* Tabbed = Place<TovListBox>(Form, 220, 148, 200, 120);
    // The tab widths are added as strings. The "\t" in each item lines its columns up with them,
    // and the first item serves as a header row.
    Tabbed->GetTabWidths()->Add("60");
    Tabbed->GetTabWidths()->Add("120");
    Tabbed->SetShowLines(true);
    Tabbed->SetLineColor(vcl::clSilver);
    for (const char* S :
         {"Name\tSize\tKind", "alpha\t12 KB\tText", "beta\t3 MB\tImage", "gamma\t80 KB\tSheet"})
        Tabbed->GetItems()->Add(S);

    auto* Disabled = Place<TovListBox>(Form, 430, 148, 200, 120);
    Disabled->SetImages(Images);
    // A two-character divider. The list is disabled only after it is filled, so its items and
    // images are drawn in the disabled state.
    Disabled->SetTitleDivider("::");
    Disabled->SetItemHeight(34);
    for (const char* S : {"Disabled::Grey text", "Images::drawn disabled", "Third::item"})
        Disabled->GetItems()->Add(S);
    Disabled->SetEnabled(false);

    auto* Push = Place<TovComboBox>(Form, 10, 276, 200, 22);
    // A drop-down list with the push-button face: no edit, only the selected text.
    Push->SetStyle(vcl::csDropDownList);
    Push->SetStyleKind(ovscbPushButton);
    for (const char* S : {"Push-button face", "Second", "Third"})
        Push->GetItems()->Add(S);
    Push->SetItemIndex(0);

    auto* Owner = Place<TovComboBox>(Form, 10, 304, 200, 22);
    // Fixed owner-drawn rows with images. Index 1 shows an item whose image is drawn in the closed
    // combo.
    Owner->SetStyle(vcl::csOwnerDrawFixed);
    Owner->SetImages(Images);
    for (const char* S : {"Owner-drawn item", "With an image", "Third"})
        Owner->GetItems()->Add(S);
    Owner->SetItemIndex(1);

    auto* Edit = Place<TovComboBox>(Form, 10, 332, 200, 22);
    Edit->SetStyle(vcl::csDropDown);
    for (const char* S : {"Editable", "Second"})
        Edit->GetItems()->Add(S);
    // "Editable text" matches no item, so the edit part shows free text.
    Edit->SetText("Editable text");

    auto* FontCombo = Place<TovFontComboBox>(Form, 10, 360, 200, 22);
    // The combo picks "Liberation Serif" out of the injected table.
    FontCombo->SetFontName("Liberation Serif");

    auto* ExFace = Place<TovComboBoxEx>(Form, 220, 276, 200, 22);
    ExFace->SetStyle(vcl::csExDropDownList);
    ExFace->SetStyleKind(ovscbPushButton);
    ExFace->SetImages(Images);
    for (const char* S : {"Extended, push face", "Second"})
        ExFace->GetItemsEx()->AddItem(S, 2, -1, -1, 0, nullptr);
    ExFace->SetItemIndex(0);

    // The simple style keeps its list open under the edit, so the indents show.
    auto* ExIndents = Place<TovComboBoxEx>(Form, 220, 304, 200, 88);
    ExIndents->SetStyle(vcl::csExSimple);
    ExIndents->SetImages(Images);
    // The image index and the indent rise together, 0 to 2, so each deeper row shows a different
    // square.
    const struct {
        const char* Caption;
        int Image, Indent;
    } Tree[] = {{"Indent 0", 0, 0}, {"Indent 1", 1, 1}, {"Indent 2", 2, 2}};
    for (const auto& I : Tree)
        ExIndents->GetItemsEx()->AddItem(I.Caption, I.Image, -1, -1, I.Indent, nullptr);
    // The window took the height of the style it was made with; the simple one shows its list.
    ExIndents->SetBounds(220, 304, 200, 88);
    // Selecting the middle row of the open list.
    ExIndents->SetItemIndex(1);

    auto* ColorFace = Place<TovColorBox>(Form, 430, 276, 200, 22);
    // Teal is both the colour selected here and MakeImages' first square.
    ColorFace->SetStyleKind(ovscbPushButton);
    ColorFace->SetSelected(vcl::clTeal);

    auto* Sizes = Place<TovFontSizeComboBox>(Form, 430, 304, 200, 22);
    // The size text "9" is set before the font name.
    Sizes->SetText("9");
    Sizes->SetFontName("Tahoma");

    // A 60-pixel colour list with maroon selected.
    auto* Colors = Place<TovColorListBox>(Form, 430, 332, 200, 60);
    Colors->SetSelected(vcl::clMaroon);
}

class ListsGolden : public testing::TestWithParam<TLook> {};

// The guards come first, so the style and the fonts are in place before any window is made.
TEST_P(ListsGolden, EveryListAndComboOnOneForm) {
    TLookGuard Look(GetParam());
    TFontTableGuard Fonts;
    vcl::TForm* Form = MakeForm();
    BuildForm(Form);
    // Show and Pump, then a synchronous redraw of the form, its frame and every child, then
    // another Pump. Only after that is the bitmap grabbed.
    Form->Show();
    Pump();
    win::RedrawWindow(Form->GetHandle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                          win::RDW_UPDATENOW);
    Pump();
    // Each look compares against its own golden file.
    const char* Name = GetParam() == TLook::Dark     ? "ov_lists_combos_dark.png"
                       : GetParam() == TLook::System ? "ov_lists_combos_system.png"
                                                     : "ov_lists_combos_classic.png";
    EXPECT_TRUE(testsupport::MatchesGolden(headlesssupport::GrabWindowBitmap(Form->GetHandle()).get(), Name,
                                           Tolerance));
    // The form has no owner and is freed here. The Pump lets its destroy messages run before the
    // guards bring back the default look and fonts.
    Form->Free();
    Pump();
}

// Three instances of the form test, one for each look.
INSTANTIATE_TEST_SUITE_P(Looks, ListsGolden, testing::Values(TLook::Dark, TLook::System, TLook::Classic));

TEST(ComboDropDownGolden, OpenListAtTopFiveWithAHotThumb) {
    TLookGuard Look(TLook::Dark);
    vcl::TForm* Form = MakeForm();
    // Twenty items of 30 pixels with index 7 selected: more than the open list shows, so it has a
    // scroll bar and a thumb.
    auto* Combo = Place<TovComboBox>(Form, 10, 10, 160, 22);
    Combo->SetStyle(vcl::csOwnerDrawFixed);
    Combo->SetItemHeight(30);
    Combo->SetTitleDivider("|");
    for (int I = 0; I < 20; ++I)
        Combo->GetItems()->Add(std::string("Item ").append(std::to_string(I)).append("|body"));
    Combo->SetItemIndex(7);
    Form->Show();
    Pump();
    // The form is already shown. The Pump after dropping down lets the list window come up before
    // its handle is read.
    Combo->SetDroppedDown(true);
    Pump();
    const win::HWND List = Combo->GetListHandle();
    // Sets the top row to 5, so "Item 5" is the first row visible.
    win::SendMessage(List, vcl::LB_SETTOPINDEX, 5, 0);
    // dynamic_cast yields null if the combo's hook is of another type, and the ASSERT then stops
    // the test before the hook is used.
    auto* Hook = dynamic_cast<TovComboBoxStyleHook*>(vcl::TCustomStyleEngine::GetHook(Combo));
    ASSERT_NE(Hook, nullptr);
    const TRect Thumb = Hook->ListBoxVertSliderRect();
    // Moves the pointer to the thumb's horizontal centre, two pixels below its top edge, so the
    // point lies inside the thumb.
    win::SendMessage(List, win::WM_MOUSEMOVE, 0,
                     win::MAKELPARAM((Thumb.Left + Thumb.Right) / 2, Thumb.Top + 2));
    // The picture is only meaningful with the thumb hot, so the test stops here if the move did
    // not mark it.
    ASSERT_EQ(Hook->GetVSliderState(), vcl::tsThumbBtnVertHot);
    // RDW_FRAME repaints the list's non-client part too, and RDW_UPDATENOW paints before the grab.
    win::RedrawWindow(List, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_UPDATENOW);
    Pump();
    EXPECT_TRUE(testsupport::MatchesGolden(headlesssupport::GrabWindowBitmap(List).get(),
                                           "ov_combo_dropdown_dark.png", Tolerance));
    // The list is closed before the form goes away.
    Combo->SetDroppedDown(false);
    Form->Free();
    Pump();
}

} // namespace
