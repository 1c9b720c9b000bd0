// tests/orvanta/ovButtonBehaviourTest.cpp
// The push-button behaviour every button class of the pack shares, run on each class through a
// probe that reads its state: mouse and keys, toggles and groups, dialog roles, drop-downs, the
// split part, repeated clicks, and the glow parameters. Headless, fake clock, queued input.
//
// A button class joins by declaring its probe with OV_BUTTON_PROBE and adding it to ButtonProbes.
#include "PumpSupport.h"
#include "support/FocusLooks.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovGPControls.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using pumpsupport::TFakeClock;

// A button class with its state and glow helpers reachable from the tests.
#define OV_BUTTON_PROBE(Probe, Button)                                                                       \
    class Probe : public Button {                                                                            \
        RTL_CLASS(Probe, Button)                                                                             \
    public:                                                                                                  \
        using Button::Button;                                                                                \
        TovsCtrlState State() { return this->GetCtrlState(); }                                               \
        using Button::CheckGlowBufferParams;                                                                 \
        using Button::GetGlowParams;                                                                         \
    };                                                                                                       \
    RTL_DESCRIBE(Probe, B) {}

OV_BUTTON_PROBE(TButtonProbe, TovButton)
OV_BUTTON_PROBE(TGPButtonProbe, TovGPButton)

using ButtonProbes = testing::Types<TButtonProbe, TGPButtonProbe>;

const char* StateName(TovsCtrlState AState) {
    static const char* const Names[] = {"normal", "hot", "pressed", "focused", "disabled"};
    return Names[AState];
}

// Borderless form at fixed bounds 400x300, so the screen position of every child button is
// predictable under the headless backend.
class TBehaviourForm : public vcl::TForm {
    RTL_CLASS(TBehaviourForm, vcl::TForm)
public:
    // poDesigned keeps the bounds set here when the form is shown, so the screen origin (200,100)
    // is fixed.
    explicit TBehaviourForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetBorderStyle(vcl::bsNone);
        SetPosition(vcl::poDesigned);
        SetBounds(200, 100, 400, 300);
    }
};

RTL_DESCRIBE(TBehaviourForm, B) {}

// Counts OnClick and OnCloseUp calls by sender.
struct TEventLog {
    // Keyed by sender, so one log serves every button. operator[] makes a sender that never
    // clicked read as zero.
    std::map<rtl::TObject*, int> Clicks;
    // Kept in call order with the accept flag, so a test can check both which control closed up
    // and whether it accepted.
    std::vector<std::pair<rtl::TObject*, bool>> CloseUps;
    void Clicked(rtl::TObject* Sender) { ++Clicks[Sender]; }
    void ClosedUp(rtl::TObject* Sender, bool AAccept) { CloseUps.emplace_back(Sender, AAccept); }
};

// Notes where it was asked to show and what the button looked like then; shows nothing.
class TRecordingPopup : public vcl::TPopupMenu {
    RTL_CLASS(TRecordingPopup, vcl::TPopupMenu)
public:
    using vcl::TPopupMenu::TPopupMenu;
    struct TCall {
        vcl::TPoint Point;
        TovsCtrlState State;
    };
    std::vector<TCall> Calls;
    // Tests set this to sample the button while Popup runs. If it is left empty, each call records
    // ovsNormal.
    std::function<TovsCtrlState()> StateOf;
    // Records the requested screen point and the button's state at that moment. The base Popup is
    // not called, so no menu window appears and control returns to the button straight away.
    void Popup(int X, int Y) override { Calls.push_back({vcl::Point(X, Y), StateOf ? StateOf() : ovsNormal}); }
};

RTL_DESCRIBE(TRecordingPopup, B) {}

// P is a probe class. Each test gets a fresh form, fake clock and event log. Input fed to the
// headless backend only takes effect when Run pumps the application loop.
template <class P> class ButtonBehaviour : public testing::Test {
protected:
    void SetUp() override {
        // Resets input and parks the pointer at the screen origin, so no hover or held key carries
        // over from the previous test.
        win::ResetInputState();
        Screen().MoveMouse(0, 0);
        Run();
    }
    void TearDown() override {
        // The form owns every button, menu and image list made through the helpers, so freeing it
        // frees them too. The last Run lets pending messages drain before the next test.
        Form->Free();
        Run();
    }

    static win::HeadlessBackend& Screen() { return *win::GetHeadlessBackend(); }
    // Through the application's loop, as a program runs: keys become dialog keys there.
    static void Run() {
        vcl::Application()->ProcessMessages();
        win::PresentWindows();
    }

    // Every button is 100x35, owned by the form and parented to it unless AParent is given. Its
    // OnClick feeds Log, which is what Clicks reads.
    P* NewButton(int ALeft, int ATop, vcl::TWinControl* AParent = nullptr) {
        auto* B = rtl::Create<P>(Form);
        B->SetBounds(ALeft, ATop, 100, 35);
        B->SetParent(AParent ? AParent : Form);
        B->SetCaption("Button");
        B->OnClick = rtl::MakeEvent<&TEventLog::Clicked>(&Log);
        return B;
    }
    void ShowForm() {
        Form->Show();
        Run();
    }
    // Reads through operator[], so a button that never clicked gets a zero entry and the call
    // returns 0.
    int Clicks(rtl::TObject* AButton) { return Log.Clicks[AButton]; }

    // Pointer moves and buttons at a point of a control.
    void MoveTo(vcl::TControl* AControl, int X, int Y) {
        // The backend moves the pointer in screen space, so client points are converted first. For
        // example, (50,17) lies near the centre of a 100x35 button.
        const vcl::TPoint At = AControl->ClientToScreen(vcl::Point(X, Y));
        Screen().MoveMouse(At.X, At.Y);
        Run();
    }
    void Away() {
        // (5,5) is outside the form, which starts at screen (200,100), so the pointer is over no
        // control.
        Screen().MoveMouse(5, 5);
        Run();
    }
    void Press(int AButton = win::VK_LBUTTON) {
        Screen().PressButton(AButton);
        Run();
    }
    void Release(int AButton = win::VK_LBUTTON) {
        Screen().ReleaseButton(AButton);
        Run();
    }
    void ClickOn(vcl::TControl* AControl) {
        // Enters near the centre before pressing, so the button is also hot when clicked.
        MoveTo(AControl, 50, 17);
        Press();
        Release();
    }
    void KeyDown(int AKey, win::DWORD AChar = 0) {
        Screen().PressKey(AKey, AChar);
        Run();
    }
    void KeyUp(int AKey) {
        Screen().ReleaseKey(AKey);
        Run();
    }
    // Pumps after the key goes down and again after it goes up, so the handlers for both key
    // messages run.
    void Tap(int AKey, win::DWORD AChar = 0) {
        KeyDown(AKey, AChar);
        KeyUp(AKey);
    }

    // Tests advance this clock to cross time limits, such as the drop-down close guard and the
    // repeat interval, without real waiting.
    TFakeClock Clock;
    // Built before SetUp runs. It has no owner, so TearDown frees it explicitly.
    TBehaviourForm* Form = rtl::Create<TBehaviourForm>(nullptr);
    TEventLog Log;
};

TYPED_TEST_SUITE(ButtonBehaviour, ButtonProbes);

// ---------------------------------------------------------------------------------------------
// Mouse and keys

TYPED_TEST(ButtonBehaviour, MouseClicksOnlyWhenTheLeftButtonIsReleasedOverIt) {
    // e enter, l leave, d / u left down / up, D / U right down / up, 2 a double click.
    const struct {
        // Steps is read one character at a time by the switch below. Clicks and State are the
        // expected results after the whole sequence.
        const char* Steps;
        int Clicks;
        TovsCtrlState State;
    } Cases[] = {
        {"edu", 1, ovsHot}, {"edlu", 0, ovsNormal}, {"edleu", 1, ovsHot}, {"eDU", 0, ovsHot}, {"e2", 2, ovsHot},
    };
    auto* B = this->NewButton(20, 20);
    auto* Other = this->NewButton(20, 100);
    this->ShowForm();
    Other->SetFocus();
    // Each case starts with the pointer away, the log empty and focus on Other, so hover or focus
    // from one case cannot leak into the next.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Steps);
        this->Away();
        this->Log.Clicks.clear();
        for (const char* S = C.Steps; *S; ++S) {
            switch (*S) {
            case 'e':
                this->MoveTo(B, 50, 17);
                break;
            case 'l':
                // (50,80) is below the 35-pixel-high button, so this leaves it while any mouse
                // button stays held.
                this->MoveTo(B, 50, 80);
                break;
            case 'd':
                this->Press();
                break;
            case 'u':
                this->Release();
                break;
            case 'D':
                this->Press(win::VK_RBUTTON);
                break;
            case 'U':
                this->Release(win::VK_RBUTTON);
                break;
            // Two press and release pairs at the same point. The table expects 2 clicks, so the
            // second pair counts as a click too.
            case '2':
                for (int I = 0; I < 2; ++I) {
                    this->Press();
                    this->Release();
                }
                break;
            }
        }
        EXPECT_EQ(this->Clicks(B), C.Clicks);
        // No case turns on toggle mode, so Down must stay false after every sequence.
        EXPECT_FALSE(B->GetDown());
        // A left press focuses the button; only the pointer decides between hot and the rest.
        const TovsCtrlState Seen = B->State();
        EXPECT_EQ(Seen == ovsFocused ? ovsNormal : Seen, C.State) << StateName(Seen);
        Other->SetFocus();
    }
}

TYPED_TEST(ButtonBehaviour, SpaceClicksOnReleaseAndEnterAtOnce) {
    auto* B = this->NewButton(20, 20);
    this->ShowForm();
    B->SetFocus();
    this->Run();
    // Space puts the button in the pressed state, but OnClick waits for the key to come up.
    this->KeyDown(win::VK_SPACE, ' ');
    EXPECT_EQ(this->Clicks(B), 0);
    EXPECT_EQ(B->State(), ovsPressed);
    this->KeyUp(win::VK_SPACE);
    EXPECT_EQ(this->Clicks(B), 1);
    EXPECT_EQ(B->State(), ovsFocused);
    // Enter clicks on the key going down and leaves the state focused. The KeyUp afterwards only
    // releases the key.
    this->KeyDown(win::VK_RETURN, '\r');
    EXPECT_EQ(this->Clicks(B), 2);
    EXPECT_EQ(B->State(), ovsFocused);
    this->KeyUp(win::VK_RETURN);
}

TYPED_TEST(ButtonBehaviour, TabbingShowsTheFocusOnExactlyTheFocusedButton) {
    std::vector<vcl::TWinControl*> Buttons;
    for (int I = 0; I < 4; ++I) {
        // Two columns of two: I=0..3 gives (20,20), (140,20), (20,70) and (140,70). The edit is
        // created after the buttons.
        auto* B = this->NewButton(20 + (I % 2) * 120, 20 + (I / 2) * 50);
        // Appended rather than "B" + std::to_string(I), which GCC 12's -O3 restrict check rejects.
        std::string Name = "B";
        Name += std::to_string(I);
        B->SetName(Name);
        Buttons.push_back(B);
    }
    auto* Edit = rtl::Create<vcl::TEdit>(this->Form);
    Edit->SetName("Edit");
    Edit->SetParent(this->Form);
    Edit->SetBounds(20, 150, 100, 20);
    this->ShowForm();
    this->Away();
    // Gets the four buttons, the edit, and a callback that pumps messages between its checks.
    testsupport::TFocusLooks Looks(Buttons, Edit, [this] { this->Run(); });
    Buttons[0]->SetFocus();
    this->Run();
    EXPECT_EQ(Looks.ShowingFocus(), (std::vector<std::string>{"B0"}));
    // Starting on B0, six tabs visit B1, B2, B3, the edit (where no button shows focus), then wrap
    // to B0 and B1.
    const std::vector<std::string> Expected[] = {{"B1"}, {"B2"}, {"B3"}, {}, {"B0"}, {"B1"}};
    for (const std::vector<std::string>& Showing : Expected) {
        this->Tap(win::VK_TAB);
        SCOPED_TRACE(Showing.empty() ? "on the edit" : Showing.front());
        EXPECT_EQ(Looks.Focused(), Showing);
        EXPECT_EQ(Looks.ShowingFocus(), Showing);
    }
}

TYPED_TEST(ButtonBehaviour, AToggleButtonLatchesOnOneClickAndLiftsOnTheNext) {
    auto* B = this->NewButton(20, 20);
    B->SetToggleMode(true);
    this->ShowForm();
    this->ClickOn(B);
    EXPECT_EQ(this->Clicks(B), 1);
    EXPECT_TRUE(B->GetDown());
    // While latched, a toggle button reports pressed even though the pointer only hovers. Once
    // lifted, it reports hot.
    EXPECT_EQ(B->State(), ovsPressed);
    this->ClickOn(B);
    EXPECT_EQ(this->Clicks(B), 2);
    EXPECT_FALSE(B->GetDown());
    EXPECT_EQ(B->State(), ovsHot);
}

TYPED_TEST(ButtonBehaviour, GroupButtonsLiftTheirSiblingsWithoutClickingThem) {
    auto* A = this->NewButton(20, 20);
    auto* B = this->NewButton(20, 60);
    // Sharing a non-zero group index puts A and B in one group: putting one down lifts the other,
    // and the lifted one gets no OnClick.
    A->SetGroupIndex(1);
    B->SetGroupIndex(1);
    this->ShowForm();
    this->ClickOn(A);
    this->ClickOn(B);
    this->ClickOn(B); // cannot be lifted without AllowAllUp
    EXPECT_EQ(this->Clicks(A), 1);
    EXPECT_EQ(this->Clicks(B), 1);
    EXPECT_FALSE(A->GetDown());
    EXPECT_TRUE(B->GetDown());

    // Counts restart for the AllowAllUp half.
    this->Log.Clicks.clear();
    B->SetAllowAllUp(true);
    A->SetAllowAllUp(true);
    // With AllowAllUp, the first click puts A down, which lifts B without clicking it. The second
    // click lifts A. Both clicks count.
    this->ClickOn(A);
    this->ClickOn(A);
    EXPECT_EQ(this->Clicks(A), 2);
    EXPECT_FALSE(A->GetDown());
    EXPECT_EQ(this->Clicks(B), 0);
}

TYPED_TEST(ButtonBehaviour, DownSetInCodeClicksOnceAndNotWhileLoading) {
    auto* B = this->NewButton(20, 20);
    this->ShowForm();
    // Going from up to down clicks once. The repeated true changes nothing and does not click
    // again.
    B->SetDown(true);
    B->SetDown(true);
    EXPECT_EQ(this->Clicks(B), 1);
    B->SetDown(false);
    EXPECT_EQ(this->Clicks(B), 1) << "lifting in code does not click";

    auto* Loading = this->NewButton(20, 60);
    // While csLoading is set, SetDown stores the value without firing OnClick, and the value is
    // still there after loading ends.
    Loading->IncludeComponentState({rtl::csLoading});
    Loading->SetDown(true);
    Loading->ExcludeComponentState({rtl::csLoading});
    EXPECT_EQ(this->Clicks(Loading), 0);
    EXPECT_TRUE(Loading->GetDown());
}

TYPED_TEST(ButtonBehaviour, CancelAnswersEscapeWithoutModifiers) {
    const struct {
        // The modifier is held across the Escape tap. Only the case without a modifier clicks the
        // cancel button.
        int Modifier; // 0: none
        int Clicks;
    } Cases[] = {{0, 1}, {win::VK_SHIFT, 0}, {win::VK_CONTROL, 0}};
    auto* Cancel = this->NewButton(20, 20);
    auto* Focus = this->NewButton(20, 60);
    Cancel->SetCancel(true);
    this->ShowForm();
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Modifier);
        // Focus sits on another button, which must never click on Escape itself.
        Focus->SetFocus();
        this->Log.Clicks.clear();
        if (C.Modifier)
            this->KeyDown(C.Modifier);
        // Sends 0x1B as the character that comes with the Escape key.
        this->Tap(win::VK_ESCAPE, 0x1B);
        if (C.Modifier)
            this->KeyUp(C.Modifier);
        EXPECT_EQ(this->Clicks(Cancel), C.Clicks);
        EXPECT_EQ(this->Clicks(Focus), 0);
    }
}

TYPED_TEST(ButtonBehaviour, EnterClicksTheActiveDefaultButtonUnlessAnotherButtonHasTheFocus) {
    auto* Default = this->NewButton(20, 20);
    auto* Plain = this->NewButton(20, 60);
    // A panel serves as the focused control that is not a button, so no focused button takes the
    // Enter key first.
    auto* Field = rtl::Create<TovPanel>(this->Form);
    Field->SetBounds(20, 100, 100, 20);
    Field->SetParent(this->Form);
    Default->SetDefault(true);
    this->ShowForm();

    Field->SetFocus();
    this->Run();
    EXPECT_EQ(Default->State(), ovsHot) << "an active default button shows hot";
    this->Tap(win::VK_RETURN, '\r');
    EXPECT_EQ(this->Clicks(Default), 1);

    Plain->SetFocus();
    this->Run();
    // Once another button has focus, the default button stops showing hot, and Enter goes to the
    // focused button instead.
    EXPECT_EQ(Default->State(), ovsNormal);
    this->Tap(win::VK_RETURN, '\r');
    EXPECT_EQ(this->Clicks(Default), 1);
    EXPECT_EQ(this->Clicks(Plain), 1) << "the focused button clicks itself";
}

TYPED_TEST(ButtonBehaviour, ADefaultButtonThatCannotTakeTheFocusIgnoresEnter) {
    auto* Page = rtl::Create<TovPanel>(this->Form);
    Page->SetBounds(0, 0, 200, 100);
    Page->SetParent(this->Form);
    auto* Default = this->NewButton(20, 20, Page);
    auto* Field = rtl::Create<TovPanel>(this->Form);
    Field->SetBounds(20, 150, 100, 20);
    Field->SetParent(this->Form);
    Default->SetDefault(true);
    this->ShowForm();
    Field->SetFocus();
    // Hiding the parent page leaves the default button unable to take focus, so Enter after this
    // must not click it.
    Page->SetVisible(false);
    this->Run();
    this->Tap(win::VK_RETURN, '\r');
    EXPECT_EQ(this->Clicks(Default), 0);
}

TYPED_TEST(ButtonBehaviour, TheAcceleratorFocusesAndClicksAndModalSettingSetsTheFormsResult) {
    auto* B = this->NewButton(20, 20);
    auto* Other = this->NewButton(20, 60);
    // The ampersand makes G the accelerator, reached below with Alt (VK_MENU) held.
    B->SetCaption("&Go");
    B->SetModalResult(vcl::mrOk);
    this->ShowForm();
    Other->SetFocus();
    this->KeyDown(win::VK_MENU);
    this->Tap('G', 'g');
    this->KeyUp(win::VK_MENU);
    EXPECT_EQ(this->Clicks(B), 1);
    EXPECT_TRUE(B->Focused());
    EXPECT_EQ(B->State(), ovsFocused);
    EXPECT_EQ(this->Form->GetModalResult(), vcl::mrNone) << "ModalSetting is off";

    // With ModalSetting on, a click copies the button's ModalResult to the form.
    B->SetModalSetting(true);
    this->ClickOn(B);
    EXPECT_EQ(this->Clicks(B), 2);
    EXPECT_EQ(this->Form->GetModalResult(), vcl::mrOk);
}

// ---------------------------------------------------------------------------------------------
// Drop-downs

TYPED_TEST(ButtonBehaviour, APopupMenuOpensBelowThePressedButtonAndTheClosingPressIsSwallowed) {
    auto* B = this->NewButton(20, 20);
    auto* Menu = rtl::Create<TRecordingPopup>(this->Form);
    // Samples the button while the menu is asked to open, to check that it shows pressed during
    // the drop-down.
    Menu->StateOf = [B] { return B->State(); };
    B->SetDropDownMenu(Menu);
    this->ShowForm();
    this->MoveTo(B, 50, 17);
    this->Press();
    ASSERT_EQ(Menu->Calls.size(), 1u);
    // With the default alignment, the menu opens at the button's bottom-left corner: client (0,35)
    // for a 35-pixel-high button.
    EXPECT_EQ(Menu->Calls[0].Point, B->ClientToScreen(vcl::Point(0, 35)));
    EXPECT_EQ(Menu->Calls[0].State, ovsPressed);
    this->Release();
    // The press that opened the menu does not click, even after release over the button.
    EXPECT_EQ(this->Clicks(B), 0);

    // Within 50 ms of the menu's return a press only closes it.
    this->Clock.Advance(30);
    // This press and release are consumed: no new popup and no click, and the button is left hot.
    this->Press();
    this->Release();
    EXPECT_EQ(Menu->Calls.size(), 1u);
    EXPECT_EQ(this->Clicks(B), 0);
    EXPECT_EQ(B->State(), ovsHot);

    // Another 30 ms puts this press 60 ms after the menu returned, past the 50 ms window, so it
    // opens the menu again.
    this->Clock.Advance(30);
    this->Run();
    this->Press();
    this->Release();
    EXPECT_EQ(Menu->Calls.size(), 2u);
}

TYPED_TEST(ButtonBehaviour, ThePopupPointFollowsAlignmentReadingOrderAndArrowDirection) {
    const struct {
        vcl::TPopupAlignment Alignment;
        bool RightToLeft;
        TovArrowDirection Direction;
        vcl::TPoint Expected;
    } Cases[] = {
        {vcl::paLeft, false, ovadDefault, vcl::Point(0, 35)},
        {vcl::paCenter, false, ovadDefault, vcl::Point(50, 35)},
        {vcl::paRight, false, ovadDefault, vcl::Point(100, 35)},
        {vcl::paLeft, true, ovadDefault, vcl::Point(100, 35)},
        {vcl::paLeft, false, ovadRight, vcl::Point(100, 0)},
        // The menu's alignment and the reading order come before the arrow's direction.
        {vcl::paCenter, false, ovadRight, vcl::Point(50, 35)},
        {vcl::paRight, false, ovadRight, vcl::Point(100, 35)},
        {vcl::paLeft, true, ovadRight, vcl::Point(100, 35)},
    };
    auto* B = this->NewButton(20, 20);
    auto* Menu = rtl::Create<TRecordingPopup>(this->Form);
    B->SetDropDownMenu(Menu);
    this->ShowForm();
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << int(C.Alignment) << " rtl " << C.RightToLeft
                                        << " direction " << int(C.Direction));
        Menu->Calls.clear();
        Menu->SetAlignment(C.Alignment);
        B->SetBiDiMode(C.RightToLeft ? vcl::bdRightToLeft : vcl::bdLeftToRight);
        B->SetArrowDirection(C.Direction);
        this->MoveTo(B, 50, 17);
        this->Press();
        this->Release();
        // Waits 60 ms past the close guard so the next case's press is not swallowed.
        this->Clock.Advance(60);
        this->Run();
        ASSERT_EQ(Menu->Calls.size(), 1u);
        EXPECT_EQ(Menu->Calls[0].Point, B->ClientToScreen(C.Expected));
    }
}

TYPED_TEST(ButtonBehaviour, ASplitButtonOpensOnlyFromItsSplitPart) {
    const struct {
        TovArrowPosition Position;
        bool RightToLeft;
        int X, Y;
        bool Opens;
    } Cases[] = {
        // Outside the split part of every class: the vector button's part is 26 pixels by default.
        {ovapRight, false, 95, 17, true},  {ovapRight, false, 70, 17, false}, {ovapBottom, false, 50, 30, true},
        {ovapBottom, false, 50, 5, false},  {ovapRight, true, 5, 17, true},    {ovapRight, true, 95, 17, false},
    };
    auto* B = this->NewButton(20, 20);
    auto* Menu = rtl::Create<TRecordingPopup>(this->Form);
    Menu->StateOf = [B] { return B->State(); };
    B->SetDropDownMenu(Menu);
    B->SetSplitButton(true);
    this->ShowForm();
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "at " << C.X << ',' << C.Y << " rtl " << C.RightToLeft);
        Menu->Calls.clear();
        this->Log.Clicks.clear();
        B->SetArrowPosition(C.Position);
        B->SetBiDiMode(C.RightToLeft ? vcl::bdRightToLeft : vcl::bdLeftToRight);
        this->MoveTo(B, C.X, C.Y);
        this->Press();
        this->Release();
        this->Clock.Advance(60);
        this->Run();
        ASSERT_EQ(Menu->Calls.size(), C.Opens ? 1u : 0u);
        if (C.Opens) {
            EXPECT_EQ(Menu->Calls[0].State, ovsHot) << "a dropped split part shows hot";
        }
        // A press outside the split part is an ordinary click and opens nothing.
        EXPECT_EQ(this->Clicks(B), C.Opens ? 0 : 1);
    }
}

TYPED_TEST(ButtonBehaviour, ACustomDropDownEndsWithCloseUp) {
    auto* B = this->NewButton(20, 20);
    int DropDowns = 0;
    // OnDropDown is bound to a member function of an object, so a small local struct counts
    // through a pointer to DropDowns.
    struct TCounter {
        int* Count;
        void DroppedDown(rtl::TObject*) { ++*Count; }
    } Counter{&DropDowns};
    B->SetCustomDropDown(true);
    B->OnDropDown = rtl::MakeEvent<&TCounter::DroppedDown>(&Counter);
    B->OnCloseUp = rtl::MakeEvent<&TEventLog::ClosedUp>(&this->Log);
    this->ShowForm();
    this->MoveTo(B, 50, 17);
    this->Press();
    this->Release();
    EXPECT_EQ(DropDowns, 1);
    EXPECT_EQ(B->State(), ovsPressed) << "held down while the drop-down is open";
    this->Press();
    this->Release();
    EXPECT_EQ(DropDowns, 1) << "presses wait for the close-up";
    // CloseUp(true) ends the custom drop-down, reports the sender and true to OnCloseUp, and
    // returns the button to hot without firing OnClick.
    B->CloseUp(true);
    ASSERT_EQ(this->Log.CloseUps.size(), 1u);
    EXPECT_EQ(this->Log.CloseUps[0], std::make_pair(static_cast<rtl::TObject*>(B), true));
    EXPECT_EQ(B->State(), ovsHot);
    EXPECT_EQ(this->Clicks(B), 0);
    // After the close-up, a press drops down again without the clock being advanced.
    this->Press();
    EXPECT_EQ(DropDowns, 2);
    this->Release();
}

// A three-column gallery of AItems 16-px images (none: an empty image list and no items).
TovGalleryMenu* NewGallery(rtl::TComponent* AOwner, int AItems) {
    auto* Images = rtl::Create<vcl::TImageList>(AOwner);
    Images->SetSize(16, 16);
    auto* Menu = rtl::Create<TovGalleryMenu>(AOwner);
    Menu->SetColumnsCount(3);
    if (AItems == 0)
        return Menu;
    vcl::TBitmap Glyph;
    Glyph.SetSize(16, 16);
    Glyph.GetCanvas()->GetBrush()->SetColor(vcl::clRed);
    Glyph.GetCanvas()->FillRect(vcl::Rect(0, 0, 16, 16));
    // A single red 16x16 glyph at index 0, which every item uses.
    Images->Add(&Glyph, nullptr);
    Menu->SetImages(Images);
    for (int I = 0; I < AItems; ++I)
        Menu->GetItems()->Add()->SetImageIndex(0);
    return Menu;
}

// GetWindowRect gives screen coordinates, so the popup and button rectangles can be compared
// directly.
vcl::TRect WindowRect(vcl::TWinControl* AControl) {
    win::RECT R{};
    win::GetWindowRect(AControl->GetHandle(), &R);
    return R;
}

TYPED_TEST(ButtonBehaviour, AGalleryOpensUnderOrAboveTheButtonAndAPickDoesNotClick) {
    auto* B = this->NewButton(20, 120);
    TovGalleryMenu* Menu = NewGallery(this->Form, 5);
    B->SetGalleryMenu(Menu);
    this->ShowForm();
    const vcl::TRect Button = WindowRect(B);
    for (const bool FromTop : {false, true}) {
        SCOPED_TRACE(FromTop ? "from the top" : "below");
        B->SetShowGalleryMenuFromTop(FromTop);
        this->MoveTo(B, 50, 17);
        this->Press();
        this->Release();
        ASSERT_NE(Menu->GetPopupWindow(), nullptr);
        const vcl::TRect Popup = WindowRect(Menu->GetPopupWindow());
        // Both are left-aligned with the button. Below: the popup's top meets the button's bottom.
        // From the top: the popup's bottom meets the button's top.
        EXPECT_EQ(Popup.Left, Button.Left);
        if (FromTop) {
            EXPECT_EQ(Popup.Bottom, Button.Top);
        } else {
            EXPECT_EQ(Popup.Top, Button.Bottom);
        }
        EXPECT_EQ(B->State(), ovsPressed) << "held down while the gallery is open";

        // ItemRect is relative to the popup window, so the popup's screen origin is added. The
        // click lands 5 px inside item 1.
        const vcl::TRect Item = Menu->GetItems()->GetItem(1)->ItemRect;
        this->Screen().Click(Popup.Left + Item.Left + 5, Popup.Top + Item.Top + 5);
        this->Run();
        // Picking an item closes the gallery, selects that item and frees the button without
        // firing OnClick.
        EXPECT_EQ(Menu->GetPopupWindow(), nullptr);
        EXPECT_EQ(Menu->GetItemIndex(), 1);
        EXPECT_EQ(this->Clicks(B), 0);
        EXPECT_NE(B->State(), ovsPressed);
    }
}

TYPED_TEST(ButtonBehaviour, AGalleryWithNothingToShowLeavesTheButtonFree) {
    auto* B = this->NewButton(20, 120);
    TovGalleryMenu* Menu = NewGallery(this->Form, 0);
    B->SetGalleryMenu(Menu);
    this->ShowForm();
    this->MoveTo(B, 50, 17);
    this->Press();
    this->Release();
    // With nothing to show, no popup appears and the button goes back to hot instead of staying
    // pressed.
    EXPECT_EQ(Menu->GetPopupWindow(), nullptr);
    EXPECT_EQ(B->State(), ovsHot);

    // The next press is not swallowed: once there is something to show, it opens.
    TovGalleryMenu* Filled = NewGallery(this->Form, 2);
    // Borrows the filled gallery's images and adds one item to the original menu. The press comes
    // without advancing the clock.
    Menu->SetImages(Filled->GetImages());
    Menu->GetItems()->Add()->SetImageIndex(0);
    this->Press();
    this->Release();
    EXPECT_NE(Menu->GetPopupWindow(), nullptr);
    // Closes the open gallery before TearDown.
    Menu->Hide();
    this->Run();
}

TYPED_TEST(ButtonBehaviour, WithAPopupMenuAndAGalleryThePopupMenuComesFirst) {
    auto* B = this->NewButton(20, 120);
    auto* Popup = rtl::Create<TRecordingPopup>(this->Form);
    TovGalleryMenu* Gallery = NewGallery(this->Form, 3);
    B->SetDropDownMenu(Popup);
    B->SetGalleryMenu(Gallery);
    this->ShowForm();
    B->SetFocus();
    this->Run();
    const struct {
        // Every input opens the popup menu exactly once. Only arrow down also opens the gallery,
        // and only space also fires OnClick.
        const char* Input;
        std::function<void()> Do;
        bool GalleryOpens;
        int Clicks;
    } Cases[] = {
        {"left press",
         [this, B] {
             this->MoveTo(B, 50, 17);
             this->Press();
             this->Release();
             this->Away();
         },
         false, 0},
        {"arrow down", [this] { this->Tap(win::VK_DOWN); }, true, 0},
        {"space", [this] { this->Tap(win::VK_SPACE, ' '); }, false, 1},
        {"enter", [this] { this->Tap(win::VK_RETURN, '\r'); }, false, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Input);
        Popup->Calls.clear();
        this->Log.Clicks.clear();
        C.Do();
        EXPECT_EQ(Popup->Calls.size(), 1u);
        EXPECT_EQ(Gallery->GetPopupWindow() != nullptr, C.GalleryOpens);
        EXPECT_EQ(this->Clicks(B), C.Clicks);
        // Closing the gallery, waiting 60 ms past the close guard and refocusing give every case
        // the same starting point.
        Gallery->Hide();
        this->Clock.Advance(60);
        this->Run();
        B->SetFocus();
        this->Run();
    }
}

TYPED_TEST(ButtonBehaviour, AFreedGalleryIsForgottenAndAFreedButtonIsNotCalledBack) {
    auto* B = this->NewButton(20, 120);
    auto* Other = this->NewButton(20, 200);
    TovGalleryMenu* Menu = NewGallery(this->Form, 3);
    B->SetGalleryMenu(Menu);
    this->ShowForm();
    // Frees the button while the menu still refers to it. The SetItemIndex call then checks that
    // the menu does not call back into it.
    B->Free();
    Menu->SetItemIndex(2); // would reach the freed button
    Other->SetGalleryMenu(Menu);
    Menu->Free();
    // Freeing the menu clears the reference Other held to it.
    EXPECT_EQ(Other->GetGalleryMenu(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Repeated clicks

TYPED_TEST(ButtonBehaviour, HoldingTheButtonRepeatsClicksWhileThePointerIsOverIt) {
    auto* B = this->NewButton(20, 20);
    B->SetRepeatClick(true);
    // Repeats come 100 ms apart.
    B->SetRepeatClickInterval(100);
    this->ShowForm();
    this->MoveTo(B, 50, 17);
    std::vector<int> ClickTimes;
    int Now = 0;
    // Moves the fake clock in steps of at most 10 ms and pumps after each step. Each new click is
    // stamped with the time it was seen, so AdvanceTo(850) from 0 takes 85 steps.
    auto AdvanceTo = [&](int AMs) {
        while (Now < AMs) {
            const int Step = std::min(10, AMs - Now);
            this->Clock.Advance(Step);
            Now += Step;
            const int Before = this->Clicks(B);
            this->Run();
            for (int I = Before; I < this->Clicks(B); ++I)
                ClickTimes.push_back(Now);
        }
    };
    this->Press();
    AdvanceTo(850);
    this->MoveTo(B, 50, 80); // leave
    AdvanceTo(1500);
    this->MoveTo(B, 50, 17); // back while held
    AdvanceTo(2150);
    const int Before = this->Clicks(B);
    this->Release();
    for (int I = Before; I < this->Clicks(B); ++I)
        ClickTimes.push_back(Now);
    // While held from 0: clicks at 600, 700 and 800. Off the button from 850 to 1500: none. Back
    // from 1500: the next comes at 2100. Releasing over the button at 2150 adds the final click.
    EXPECT_EQ(ClickTimes, (std::vector<int>{600, 700, 800, 2100, 2150}));
}

// ---------------------------------------------------------------------------------------------
// Glow

TYPED_TEST(ButtonBehaviour, GlowParametersFollowTheStateAndItsFallbacks) {
    auto* B = this->NewButton(20, 20);
    TovButtonGlowEffect* G = B->GetGlowEffect();
    G->SetColor(vcl::clRed);
    // With clNone as the hot colour, the hot state falls back to Color, as the clRed row expects.
    G->SetHotColor(vcl::clNone);
    G->SetPressedColor(vcl::clLime);
    G->SetAlphaValue(200);
    G->SetGlowSize(6);
    G->SetPressedGlowSize(9);
    G->SetPressedAlphaValue(120);
    // Only these three states glow. The other states return false and leave the outputs untouched.
    G->SetStates({ovsHot, ovsPressed, ovsDisabled});
    const struct {
        TovsCtrlState State;
        bool Result;
        vcl::TColor Color;
        int Size, Alpha;
    } Cases[] = {
        {ovsHot, true, vcl::clRed, 6, 200},      {ovsPressed, true, vcl::clLime, 9, 120},
        {ovsDisabled, true, vcl::clRed, 6, 100}, {ovsNormal, false, vcl::clYellow, 1, 2},
        {ovsFocused, false, vcl::clYellow, 1, 2},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(StateName(C.State));
        // Yellow, 1 and 2 are sentinels. For the states that do not glow, they must come back
        // unchanged.
        vcl::TColor Color = vcl::clYellow;
        uint8_t Size = 1, Alpha = 2;
        EXPECT_EQ(B->GetGlowParams(C.State, Color, Size, Alpha), C.Result);
        EXPECT_EQ(Color, C.Color);
        EXPECT_EQ(Size, C.Size);
        EXPECT_EQ(Alpha, C.Alpha);
    }
}

TYPED_TEST(ButtonBehaviour, TheGlowCacheIsRebuiltOnlyWhenAnInputChanged) {
    auto* B = this->NewButton(20, 20);
    vcl::TBitmap Scratch;
    vcl::TCanvas* Canvas = Scratch.GetCanvas();
    const vcl::TRect R = vcl::Rect(3, 3, 97, 32);
    // Returns true when the cached glow buffer has to be rebuilt. The first call has nothing
    // cached, so it returns true; the identical second call returns false.
    EXPECT_TRUE(B->CheckGlowBufferParams(Canvas, vcl::clRed, 7, 255, R, -1, nullptr)) << "first build";
    EXPECT_FALSE(B->CheckGlowBufferParams(Canvas, vcl::clRed, 7, 255, R, -1, nullptr));
    // Each row keeps every earlier change and adds one more. The first three change arguments; the
    // rest change the caption, the canvas font, the width or the spacing between the two calls.
    const struct {
        const char* Change;
        std::function<void()> Apply;
        vcl::TColor Color;
        int Size;
        vcl::TRect Rect;
    } Cases[] = {
        {"glow colour", [] {}, vcl::clBlue, 7, R},
        {"glow size", [] {}, vcl::clBlue, 8, R},
        {"rectangle", [] {}, vcl::clBlue, 8, vcl::Rect(3, 3, 90, 32)},
        {"caption", [B] { B->SetCaption("Other"); }, vcl::clBlue, 8, vcl::Rect(3, 3, 90, 32)},
        {"font", [Canvas] { Canvas->GetFont()->SetSize(20); }, vcl::clBlue, 8, vcl::Rect(3, 3, 90, 32)},
        {"width", [B] { B->SetWidth(120); }, vcl::clBlue, 8, vcl::Rect(3, 3, 90, 32)},
        {"spacing", [B] { B->SetSpacing(4); }, vcl::clBlue, 8, vcl::Rect(3, 3, 90, 32)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Change);
        C.Apply();
        // True shows the change forced a rebuild. False on the repeat shows the new inputs were
        // stored in the cache.
        EXPECT_TRUE(B->CheckGlowBufferParams(Canvas, C.Color, C.Size, 255, C.Rect, -1, nullptr));
        EXPECT_FALSE(B->CheckGlowBufferParams(Canvas, C.Color, C.Size, 255, C.Rect, -1, nullptr));
    }
}

} // namespace
} // namespace orvanta
