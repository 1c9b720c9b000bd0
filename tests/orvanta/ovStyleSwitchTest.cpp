// tests/orvanta/ovStyleSwitchTest.cpp
// One program switching its look Dark -> system -> classic -> Dark while the pack's hooked
// controls (memo, rich edit, tree view, list view with its header) are shown and scrolled: hooks
// come with the custom style and go without it, and every control keeps painting in the look of
// the moment (the sanitizer build runs this too).
#include "HeadlessSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovControls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvanta;
using pumpsupport::Pump;

namespace {

// Returns the class name of the hook that the style engine has bound to the control, or "none"
// when GetHook gives null. The expectations compare plain strings, so a failure prints the name of
// the wrong hook.
std::string HookOf(vcl::TControl* AControl) {
    vcl::TStyleHook* Hook = vcl::TCustomStyleEngine::GetHook(AControl);
    return Hook ? Hook->ClassName() : "none";
}

// Maps the client point to the screen and presents the windows so the headless screen is current.
// It then reads that pixel and forces full alpha, so the result compares directly with Opaque.
uint32_t ScreenPixel(vcl::TWinControl* AControl, int X, int Y) {
    win::POINT P{X, Y};
    win::ClientToScreen(AControl->Handle(), &P);
    win::PresentWindows();
    return 0xFF000000u | headlesssupport::Headless().GrabScreen().Rgb(P.x, P.y);
}

// Resolves system colours through ColorToRGB, then swaps the red and blue bytes into the screen's
// order with full alpha. For example, 0x00332211 (red 0x11, blue 0x33) becomes 0xFF112233.
uint32_t Opaque(vcl::TColor AColor) {
    const vcl::TColor C = vcl::ColorToRGB(AColor);
    return 0xFF000000u | uint32_t(C & 0xFF) << 16 | uint32_t(C & 0xFF00) | uint32_t((C >> 16) & 0xFF);
}

TEST(StyleSwitch, DarkSystemClassicDarkWithHookedControlsShown) {
    auto* Form = rtl::Create<vcl::TForm>(nullptr);
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetPosition(vcl::poDesigned);
    Form->SetBounds(50, 50, 420, 260);

    auto* Memo = rtl::Create<TovMemo>(Form);
    Memo->SetBounds(10, 10, 190, 110);
    Memo->SetScrollBars(vcl::ssVertical);
    Memo->SetParent(Form);
    std::string Text;
    for (int I = 0; I < 30; ++I)
        Text.append("memo line ").append(std::to_string(I)).append("\r\n");
    Memo->SetText(Text);
    auto* Rich = rtl::Create<TovRichEdit>(Form);
    Rich->SetBounds(10, 130, 190, 110);
    Rich->SetParent(Form);
    Rich->SetText("rich text");

    auto* Tree = rtl::Create<TovTreeView>(Form);
    Tree->SetBounds(210, 10, 200, 110);
    Tree->SetParent(Form);
    Tree->SetCheckBoxes(true);
    for (int R = 0; R < 8; ++R) {
        vcl::TTreeNode* Root = Tree->GetItems()->Add(nullptr, "root " + std::to_string(R));
        for (int C = 0; C < 3; ++C)
            Tree->GetItems()->AddChild(Root, "child " + std::to_string(C));
    }
    Tree->FullExpand();

    auto* List = rtl::Create<TovListView>(Form);
    List->SetBounds(210, 130, 200, 110);
    List->SetParent(Form);
    List->SetViewStyle(vcl::vsReport);
    for (const char* Caption : {"Name", "Size"}) {
        vcl::TListColumn* Column = List->GetColumns()->Add();
        Column->SetCaption(Caption);
        Column->SetWidth(90);
    }
    for (int I = 0; I < 20; ++I) {
        vcl::TListItem* Item = List->GetItems()->Add();
        Item->SetCaption("item " + std::to_string(I));
        Item->GetSubItems()->Add(std::to_string(I * 10));
    }

    // The Dark style is active before the form first shows, so the first pass checks hooks on
    // controls that were created under a custom style.
    vcl::TStyleManager::SetStyle("Dark");
    Form->Show();
    Pump();

    struct TLook {
        const char* Name;
        bool Dark, Themed;
    };
    const TLook Looks[] = {
        {"dark", true, true}, {"system", false, true}, {"classic", false, false}, {"dark again", true, true}};
    // Each pass sets the theme flag before the style. Every hooked control must have the pack's
    // hook in the dark passes and no hook in the system and classic passes.
    for (const TLook& L : Looks) {
        SCOPED_TRACE(L.Name);
        vcl::TStyleManager::SetSystemThemeEnabled(L.Themed);
        if (L.Dark)
            vcl::TStyleManager::SetStyle("Dark");
        else
            vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
        Pump();
        // The memo is focused and scrolled before the checks, so the hooks and the pixel are
        // judged after a scrolled repaint in the new look.
        Memo->SetFocus();
        win::SendMessage(Memo->Handle(), win::WM_VSCROLL, win::SB_LINEDOWN, 0);
        Pump();
        EXPECT_EQ(HookOf(Memo), L.Dark ? "TovScrollingStyleHook" : "none");
        EXPECT_EQ(HookOf(Rich), L.Dark ? "TovRichEditStyleHook" : "none");
        EXPECT_EQ(HookOf(Tree), L.Dark ? "TovTreeViewStyleHook" : "none");
        EXPECT_EQ(HookOf(List), L.Dark ? "TovListViewStyleHook" : "none");
        // The list and tree scroll once per pass, which exercises their hooks' scrolling paint
        // under each look.
        win::SendMessage(List->Handle(), win::WM_VSCROLL, win::SB_LINEDOWN, 0);
        win::SendMessage(Tree->Handle(), win::WM_VSCROLL, win::SB_LINEDOWN, 0);
        Pump();
        // The memo's empty right end shows the look's window colour.
        EXPECT_EQ(ScreenPixel(Memo, Memo->GetClientWidth() - 8, 40),
                  Opaque(GetStyledSystemColor(vcl::clWindow)));
    }

    // The look is set back to the themed system style so that later tests in the same process
    // start from it.
    Form->Free();
    Pump();
    vcl::TStyleManager::SetSystemThemeEnabled(true);
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

} // namespace
