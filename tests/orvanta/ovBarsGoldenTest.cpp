// tests/orvanta/ovBarsGoldenTest.cpp
// The pack's bars together on one form, as each look draws them: status bar with its grip, tool
// bar with a check, a drop-down and a separator, a cool bar with two bands, a frame bar with its
// second item open and a page viewer.
#include "HeadlessSupport.h"
#include "PumpSupport.h"
#include "support/Golden.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"
#include "orvanta/ovModernControls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Styles.h"

#include <string>

using namespace orvanta;
using pumpsupport::Pump;

namespace {

// The constructor builds the whole form, shows it, opens a frame and pumps messages, so a capture
// can be taken at once; the destructor frees the form.
class TBarsForm {
public:
    TBarsForm() {
        // No border, a designed position and fixed bounds keep the captured picture the same size
        // and layout on every run.
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(20, 20, 640, 360);

        // The cool bar is created first so the tool bar can be placed directly under it by its
        // height.
        auto* Cool = rtl::Create<TovCoolBar>(Form);
        Cool->SetParent(Form);
        for (const char* Text : {"Find", "Go"}) {
            auto* Edit = rtl::Create<vcl::TEdit>(Form);
            Edit->SetParent(Cool);
            // The loop variable is a pointer to a literal, so it is compared by content through
            // std::string rather than by address.
            Edit->SetText(Text == std::string("Find") ? "frames" : "page 1");
            vcl::TCoolBand* Band = Cool->GetBands()->Add();
            Band->SetControl(Edit);
            Band->SetText(Text);
            Band->SetWidth(300);
        }

        auto* Tools = rtl::Create<TovToolBar>(Form);
        Tools->SetParent(Form);
        Tools->SetTop(Cool->GetHeight());
        Tools->SetShowCaptions(true);
        Tools->SetButtonWidth(60);
        // Only the drop-down button is given this menu; it has no items because the picture is
        // taken without opening it.
        Menu = rtl::Create<vcl::TPopupMenu>(Form);
        const struct {
            vcl::TToolButtonStyle Style;
            const char* Caption;
        } Buttons[] = {{vcl::tbsButton, "Open"}, {vcl::tbsCheck, "Bold"}, {vcl::tbsSeparator, ""},
                       {vcl::tbsDropDown, "More"}, {vcl::tbsButton, "Close"}};
        for (const auto& B : Buttons) {
            auto* Button = rtl::Create<vcl::TToolButton>(Form);
            Button->SetStyle(B.Style);
            Button->SetCaption(B.Caption);
            Button->SetParent(Tools);
            // The check button is set down so it is drawn in its pressed state.
            if (B.Style == vcl::tbsCheck)
                Button->SetDown(true);
            if (B.Style == vcl::tbsDropDown)
                Button->SetDropdownMenu(Menu);
        }

        auto* Status = rtl::Create<TovStatusBar>(Form);
        Status->SetParent(Form);
        Status->GetPanels()->Add()->SetWidth(120);
        Status->GetPanels()->GetItem(0)->SetText("Ready");
        Status->GetPanels()->Add()->SetWidth(200);
        Status->GetPanels()->GetItem(1)->SetText("Frame 2 of 3");
        // The third panel gets no width and no text.
        Status->GetPanels()->Add();

        Frames = rtl::Create<TovFrameBar>(Form);
        // Animation is off so that opening a frame completes without an animation before the
        // picture is taken.
        Frames->SetAnimation(false);
        Frames->SetAlign(vcl::alLeft);
        Frames->SetWidth(220);
        Frames->SetParent(Form);
        for (const char* Caption : {"General", "Layout", "Colours"}) {
            TovFrameBarItem* Item = Frames->GetItems()->Add();
            Item->SetCaption(Caption);
            // Each item builds its frame through MakeFrame when it is opened.
            Item->OnFrameCreate = rtl::MakeEvent<&TBarsForm::MakeFrame>(this);
        }

        auto* Viewer = rtl::Create<TovPageViewer>(Form);
        Viewer->SetAlign(vcl::alClient);
        Viewer->SetParent(Form);
        for (const char* Text : {"first page", "second page"}) {
            // Each page entry carries a page control, and the edits are parented to that.
            TovPageViewerPage* Page = Viewer->GetPages()->Add()->GetPage();
            auto* Edit = rtl::Create<vcl::TEdit>(Form);
            Edit->SetBounds(20, 20, 160, 21);
            Edit->SetText(Text);
            Edit->SetParent(Page);
        }
        Viewer->SetPageIndex(0);
        Form->Show();
        // Index 1 opens the "Layout" item only after Show; Pump then processes pending messages so
        // painting is finished before the capture.
        Frames->OpenFrame(1);
        Pump();
    }
    // The form owns every control created above, so freeing it removes them all; pumping lets the
    // destruction messages run before the next look begins.
    ~TBarsForm() {
        Form->Free();
        Pump();
    }

    // Handler for OnFrameCreate: it creates a 90-pixel-high frame owned by the form, holding a
    // single edit.
    void MakeFrame(rtl::TObject*, vcl::TCustomFrame*& AFrame) {
        AFrame = rtl::Create<vcl::TFrame>(Form);
        AFrame->SetHeight(90);
        // Frames have no hook of their own: take the look's face colour as a program would.
        AFrame->SetColor(vcl::StyleServices()->GetSystemColor(vcl::clBtnFace));
        auto* Edit = rtl::Create<vcl::TEdit>(Form);
        Edit->SetText("grid 8 px");
        Edit->SetBounds(10, 10, 150, 21);
        Edit->SetParent(AFrame);
    }

    // Declared first, so Form is initialised before the constructor body uses it as owner and
    // parent.
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    TovFrameBar* Frames = nullptr;
    vcl::TPopupMenu* Menu = nullptr;
};

// Each pass sets a look, builds a fresh form, compares it with that look's picture, then restores
// the default look.
TEST(ovBarsGolden, TheBarsMatchTheirPictureInEachLook) {
    struct TLook {
        const char* Name;
        const char* Golden;
    };
    const TLook Looks[] = {{"dark", "ov_bars_dark.png"}, {"system", "ov_bars_system.png"},
                           {"classic", "ov_bars_classic.png"}};
    for (const TLook& L : Looks) {
        SCOPED_TRACE(L.Name);
        const std::string Name = L.Name;
        // Only the dark look switches style; system and classic both use the system style and
        // differ only in whether themes are enabled.
        if (Name == "dark")
            vcl::TStyleManager::SetStyle("Dark");
        else
            vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
        vcl::TStyleManager::SetSystemThemeEnabled(Name != "classic");
        {
            // The inner block frees the form before the style is reset, so no form is alive while
            // the look changes.
            TBarsForm Bars;
            // Confirms the second item is open, since a mismatch in the picture would otherwise be
            // hard to trace back to that.
            ASSERT_EQ(Bars.Frames->GetActiveFrameIndex(), 1);
            auto Shot = headlesssupport::GrabWindowBitmap(Bars.Form->GetHandle());
            // Text comes from the rasteriser: two levels of slack, a few pixels beyond.
            EXPECT_TRUE(testsupport::MatchesGolden(Shot.get(), L.Golden, {.MaxLevel = 2, .Fraction = 0.001}));
        }
        // Restores themes and the system style so later tests start from the default look.
        vcl::TStyleManager::SetSystemThemeEnabled(true);
        vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
    }
}

} // namespace
