// tests/orvanta/registration/RegistrationTest.cpp
// The ovControls unit binds the pack's standard-control classes to the pack's hooks at start-up,
// in its order, wins over hooks bound to their platform ancestors, and unbinds everything at
// shut-down in its own order while live controls keep working; the extended and modern control
// units follow with the scroll box, frame bar and page viewer's pages.
#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"
#include "orvanta/ovModernControls.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Backend.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvanta;

namespace {

// A function-local static so the observer lambda, which captures nothing, can append to it; each
// entry reads "+Class>Hook" on a bind and "-Class>Hook" on an unbind.
std::vector<std::string>& Reports() {
    static std::vector<std::string> List;
    return List;
}

// Stands in for the platform's own hooks of the ancestor classes.
class TStandInHook : public vcl::TStyleHook {
    // Adds nothing to the base hook; its class name is what HookOf reports when a control falls
    // back to a binding made on one of its platform ancestors.
    RTL_CLASS(TStandInHook, vcl::TStyleHook)
public:
    explicit TStandInHook(vcl::TWinControl* AControl) : vcl::TStyleHook(AControl) {}
};
RTL_DESCRIBE(TStandInHook, B) {}

// Dispatches at most 10000 queued messages, so a message that reposts itself cannot keep the loop
// going for ever, then presents the windows.
void Pump() {
    win::MSG Msg;
    for (int I = 0; I < 10000 && win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE); ++I) {
        win::TranslateMessage(&Msg);
        win::DispatchMessage(&Msg);
    }
    win::PresentWindows();
}

// "none" when the engine holds no hook for the control, else the hook's class name.
std::string HookOf(vcl::TControl* AControl) {
    vcl::TStyleHook* Hook = vcl::TCustomStyleEngine::GetHook(AControl);
    return Hook ? Hook->ClassName() : "none";
}

TEST(ovControlsRegistration, StartUpBindsInOrderShutDownUnbindsInItsOwnOrder) {
    vcl::TCustomStyleEngine& Engine = vcl::TStyleManager::Engine();
    Engine.SetObserver([](bool ARegister, rtl::TClass AControl, vcl::TStyleHookClass AHook) {
        Reports().push_back(std::string(ARegister ? "+" : "-") + AControl->Name + ">" + AHook.ClassInfo->Name);
    });
    Engine.RegisterStyleHook<vcl::TScrollBar, TStandInHook>();
    Engine.RegisterStyleHook<vcl::TUpDown, TStandInHook>();
    Engine.RegisterStyleHook<vcl::TStatusBar, TStandInHook>();
    Engine.RegisterStyleHook<vcl::TCustomMemo, TStandInHook>();
    Engine.RegisterStyleHook<vcl::TCustomListBox, TStandInHook>();
    Engine.RegisterStyleHook<vcl::TCustomComboBox, TStandInHook>();
    Engine.RegisterStyleHook<vcl::TCustomTreeView, TStandInHook>();
    Engine.RegisterStyleHook<vcl::TToolBar, TStandInHook>();
    Engine.RegisterStyleHook<vcl::TCoolBar, TStandInHook>();
    Engine.RegisterStyleHook<vcl::TCustomListView, TStandInHook>();
    Reports().clear();

    // The reports show ovControls' classes first, then the extended unit's font pickers, scroll
    // box and frame bar, then the page viewer's page.
    rtl::InitializeUnits();
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "+TovStatusBar>TovStatusBarStyleHook", "+TovCoolBar>TovCoolBarStyleHook",
                             "+TovToolBar>TovToolBarStyleHook", "+TovMemo>TovScrollingStyleHook",
                             "+TovCustomListBox>TovListBoxStyleHook", "+TovListBox>TovListBoxStyleHook",
                             "+TovCheckListBox>TovListBoxStyleHook", "+TovColorListBox>TovListBoxStyleHook",
                             "+TovComboBox>TovComboBoxStyleHook", "+TovColorBox>TovComboBoxStyleHook",
                             "+TovCustomComboBoxEx>TovComboBoxExStyleHook", "+TovComboBoxEx>TovComboBoxExStyleHook",
                             "+TovCustomListView>TovListViewStyleHook", "+TovListView>TovListViewStyleHook",
                             "+TovTreeView>TovTreeViewStyleHook", "+TovUpDown>TovUpDownStyleHook",
                             "+TovScrollBar>TovScrollBarStyleHook", "+TovRichEdit>TovRichEditStyleHook",
                             // ovExtControls: the font pickers first, then the scroll box and frame bar.
                             "+TovFontComboBox>TovComboBoxStyleHook", "+TovFontSizeComboBox>TovComboBoxStyleHook",
                             "+TovFontListBox>TovListBoxStyleHook", "+TovScrollBox>TovScrollBoxStyleHook",
                             "+TovFrameBar>TovScrollBoxStyleHook", "+TovPageViewerPage>TovScrollBoxStyleHook"}));

    // The style is changed before any control exists and set back to the system style on the last
    // line.
    vcl::TStyleManager::SetStyle("Dark");
    auto* Form = rtl::Create<vcl::TForm>(nullptr);
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetPosition(vcl::poDesigned);
    Form->SetBounds(0, 0, 200, 200);
    auto* Bar = rtl::Create<TovScrollBar>(Form);
    Bar->SetParent(Form);
    auto* Spin = rtl::Create<TovUpDown>(Form);
    Spin->SetParent(Form);
    Spin->SetBounds(40, 10, 17, 21);
    auto* Plain = rtl::Create<vcl::TUpDown>(Form);
    Plain->SetParent(Form);
    Plain->SetBounds(80, 10, 17, 21);
    auto* List = rtl::Create<TovListBox>(Form);
    List->SetParent(Form);
    List->SetBounds(10, 40, 80, 60);
    auto* Checks = rtl::Create<TovCheckListBox>(Form);
    Checks->SetParent(Form);
    Checks->SetBounds(100, 40, 80, 60);
    auto* Combo = rtl::Create<TovComboBox>(Form);
    Combo->SetParent(Form);
    Combo->SetBounds(10, 110, 120, 22);
    auto* Colors = rtl::Create<TovColorListBox>(Form);
    Colors->SetParent(Form);
    Colors->SetBounds(10, 150, 60, 40);
    auto* ColorCombo = rtl::Create<TovColorBox>(Form);
    ColorCombo->SetParent(Form);
    ColorCombo->SetBounds(80, 150, 60, 22);
    auto* Images = rtl::Create<TovComboBoxEx>(Form);
    Images->SetParent(Form);
    Images->SetBounds(10, 10, 30, 22);
    auto* Fonts = rtl::Create<TovFontComboBox>(Form);
    Fonts->SetParent(Form);
    Fonts->SetBounds(150, 150, 40, 22);
    auto* PlainList = rtl::Create<vcl::TListBox>(Form);
    PlainList->SetParent(Form);
    PlainList->SetBounds(100, 110, 80, 40);
    auto* Status = rtl::Create<TovStatusBar>(Form);
    Status->SetParent(Form);
    Status->GetPanels()->Add()->SetText("ready");
    auto* Tools = rtl::Create<TovToolBar>(Form);
    Tools->SetParent(Form);
    auto* Cool = rtl::Create<TovCoolBar>(Form);
    Cool->SetParent(Form);
    auto* Frames = rtl::Create<TovFrameBar>(Form);
    Frames->SetParent(Form);
    auto* Viewer = rtl::Create<TovPageViewer>(Form);
    Viewer->SetParent(Form);
    // The page is the control held by a newly added item of the viewer's page collection, and it
    // gets its hook like any other control.
    TovPageViewerPage* Page = Viewer->GetPages()->Add()->GetPage();
    auto* Memo = rtl::Create<TovMemo>(Form);
    Memo->SetParent(Form);
    Memo->SetBounds(10, 40, 80, 40);
    auto* Rich = rtl::Create<TovRichEdit>(Form);
    Rich->SetParent(Form);
    Rich->SetBounds(100, 40, 80, 40);
    auto* PlainMemo = rtl::Create<vcl::TMemo>(Form);
    PlainMemo->SetParent(Form);
    PlainMemo->SetBounds(10, 90, 80, 40);
    auto* Tree = rtl::Create<TovTreeView>(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(10, 40, 100, 80);
    Tree->GetItems()->Add(nullptr, "root");
    auto* PlainTree = rtl::Create<vcl::TTreeView>(Form);
    PlainTree->SetParent(Form);
    PlainTree->SetBounds(110, 40, 80, 80);
    auto* View = rtl::Create<TovListView>(Form);
    View->SetParent(Form);
    View->SetBounds(10, 40, 150, 80);
    auto* PlainView = rtl::Create<vcl::TListView>(Form);
    PlainView->SetParent(Form);
    PlainView->SetBounds(10, 120, 150, 40);
    // Showing and pumping first creates the windows and attaches their hooks before they are read.
    Form->Show();
    Pump();
    EXPECT_EQ(HookOf(Status), "TovStatusBarStyleHook");
    EXPECT_EQ(HookOf(Bar), "TovScrollBarStyleHook");
    EXPECT_EQ(HookOf(Spin), "TovUpDownStyleHook");
    EXPECT_EQ(HookOf(Plain), "TStandInHook");
    EXPECT_EQ(HookOf(Memo), "TovScrollingStyleHook");
    EXPECT_EQ(HookOf(Rich), "TovRichEditStyleHook");
    EXPECT_EQ(HookOf(PlainMemo), "TStandInHook");
    EXPECT_EQ(HookOf(List), "TovListBoxStyleHook");
    EXPECT_EQ(HookOf(Checks), "TovListBoxStyleHook");
    EXPECT_EQ(HookOf(Combo), "TovComboBoxStyleHook");
    EXPECT_EQ(HookOf(PlainList), "TStandInHook");
    EXPECT_EQ(HookOf(Colors), "TovListBoxStyleHook");
    EXPECT_EQ(HookOf(ColorCombo), "TovComboBoxStyleHook");
    EXPECT_EQ(HookOf(Images), "TovComboBoxExStyleHook");
    EXPECT_EQ(HookOf(Fonts), "TovComboBoxStyleHook");
    EXPECT_EQ(HookOf(Tools), "TovToolBarStyleHook");
    EXPECT_EQ(HookOf(Cool), "TovCoolBarStyleHook");
    EXPECT_EQ(HookOf(Frames), "TovScrollBoxStyleHook");
    EXPECT_EQ(HookOf(Page), "TovScrollBoxStyleHook");
    EXPECT_EQ(HookOf(Tree), "TovTreeViewStyleHook");
    EXPECT_EQ(HookOf(PlainTree), "TStandInHook");
    EXPECT_EQ(HookOf(View), "TovListViewStyleHook");
    EXPECT_EQ(HookOf(PlainView), "TStandInHook");

    // Cleared so the list holds only what shut-down unbinds.
    Reports().clear();
    rtl::FinalizeUnits();
    // Shut-down order is not the reverse of start-up: the page viewer's page goes first, then the
    // extended unit, then ovControls, where the toolbar goes before the cool bar and the tree view
    // before the list view, and the scroll bar and rich edit go last.
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "-TovPageViewerPage>TovScrollBoxStyleHook", "-TovFontComboBox>TovComboBoxStyleHook",
                             "-TovFontSizeComboBox>TovComboBoxStyleHook", "-TovFontListBox>TovListBoxStyleHook",
                             "-TovScrollBox>TovScrollBoxStyleHook", "-TovFrameBar>TovScrollBoxStyleHook",
                             "-TovStatusBar>TovStatusBarStyleHook", "-TovToolBar>TovToolBarStyleHook",
                             "-TovCoolBar>TovCoolBarStyleHook", "-TovMemo>TovScrollingStyleHook",
                             "-TovCustomListBox>TovListBoxStyleHook", "-TovListBox>TovListBoxStyleHook",
                             "-TovCheckListBox>TovListBoxStyleHook", "-TovColorListBox>TovListBoxStyleHook",
                             "-TovComboBox>TovComboBoxStyleHook", "-TovColorBox>TovComboBoxStyleHook",
                             "-TovCustomComboBoxEx>TovComboBoxExStyleHook", "-TovComboBoxEx>TovComboBoxExStyleHook",
                             "-TovCustomListView>TovListViewStyleHook", "-TovTreeView>TovTreeViewStyleHook",
                             "-TovListView>TovListViewStyleHook", "-TovUpDown>TovUpDownStyleHook",
                             "-TovScrollBar>TovScrollBarStyleHook", "-TovRichEdit>TovRichEditStyleHook"}));
    EXPECT_EQ(Engine.FindStyleHookClass(TovScrollBar::StaticClassInfo()).ClassInfo,
              TStandInHook::StaticClassInfo());
    EXPECT_EQ(Engine.FindStyleHookClass(TovUpDown::StaticClassInfo()).ClassInfo, TStandInHook::StaticClassInfo());
    // No control is recreated: the hook each control holds has changed by the time the unbinding
    // calls return.
    EXPECT_EQ(HookOf(Bar), "TStandInHook") << "live controls change hooks at once";
    EXPECT_EQ(HookOf(Spin), "TStandInHook");
    EXPECT_EQ(HookOf(Status), "TStandInHook");
    EXPECT_EQ(HookOf(Memo), "TStandInHook");
    EXPECT_EQ(HookOf(Rich), "TStandInHook");
    EXPECT_EQ(HookOf(List), "TStandInHook");
    EXPECT_EQ(HookOf(Checks), "TStandInHook");
    EXPECT_EQ(HookOf(Combo), "TStandInHook");
    EXPECT_EQ(HookOf(Colors), "TStandInHook");
    EXPECT_EQ(HookOf(ColorCombo), "TStandInHook");
    EXPECT_EQ(HookOf(Fonts), "TStandInHook");
    // Unlike the plain combo, the extended combo is left with no hook at all once the pack's
    // binding is gone.
    EXPECT_EQ(HookOf(Images), "none") << "nothing stands in for the extended combo";
    EXPECT_EQ(HookOf(Tools), "TStandInHook");
    EXPECT_EQ(HookOf(Cool), "TStandInHook");
    // The frame bar and the page viewer's page had only pack bindings, so after shut-down the
    // frame bar has no hook and the page's class has no hook class at all.
    EXPECT_EQ(HookOf(Frames), "none") << "no pack binding is left";
    // A class with no binding looks up to a hook class whose class info is null.
    EXPECT_EQ(Engine.FindStyleHookClass(TovPageViewerPage::StaticClassInfo()).ClassInfo, nullptr);
    EXPECT_EQ(HookOf(Tree), "TStandInHook");
    EXPECT_EQ(HookOf(View), "TStandInHook");

    // They still paint and go cleanly.
    Status->Repaint();
    List->Repaint();
    Combo->Repaint();
    Spin->Repaint();
    Bar->Repaint();
    Tools->Repaint();
    Cool->Repaint();
    Memo->Repaint();
    Rich->Repaint();
    Tree->Repaint();
    View->Repaint();
    Pump();
    Form->Free();
    Pump();
    Engine.UnRegisterStyleHook<vcl::TScrollBar, TStandInHook>();
    Engine.UnRegisterStyleHook<vcl::TUpDown, TStandInHook>();
    Engine.UnRegisterStyleHook<vcl::TStatusBar, TStandInHook>();
    Engine.UnRegisterStyleHook<vcl::TCustomMemo, TStandInHook>();
    Engine.UnRegisterStyleHook<vcl::TCustomListBox, TStandInHook>();
    Engine.UnRegisterStyleHook<vcl::TCustomComboBox, TStandInHook>();
    Engine.UnRegisterStyleHook<vcl::TCustomTreeView, TStandInHook>();
    Engine.UnRegisterStyleHook<vcl::TToolBar, TStandInHook>();
    Engine.UnRegisterStyleHook<vcl::TCoolBar, TStandInHook>();
    Engine.UnRegisterStyleHook<vcl::TCustomListView, TStandInHook>();
    Engine.SetObserver(nullptr);
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

} // namespace

// Only the headless back end is set; the test itself starts and shuts down the units, so main does
// neither.
int main(int argc, char** argv) {
    win::SetBackend(win::CreateBackend("headless"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
