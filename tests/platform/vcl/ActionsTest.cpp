// tests/platform/vcl/ActionsTest.cpp
// Actions and the controls that follow them.
#include "VclTestSupport.h"

#include "platform/vcl/Actions.h"

using namespace vcl;
using namespace vcltest;

namespace {

// Records which handler ran. During Execute it also reads the action's component, which is the
// control that triggered the action.
struct TCalls {
    std::vector<std::string> Entries;
    rtl::TComponent* ActionComponent = nullptr;
    void Execute(rtl::TObject* Sender) {
        Entries.push_back("execute");
        // Sender must be the action itself for this cast to hold.
        ActionComponent = static_cast<TBasicAction*>(Sender)->GetActionComponent();
    }
    void Other(rtl::TObject*) { Entries.push_back("other"); }
};

// The action and the control have no owner, so TearDown must free both.
class ActionsTest : public testing::Test {
protected:
    void TearDown() override {
        Control->Free();
        Action->Free();
    }
    TAction* Action = Make<TAction>(nullptr);
    TRecordingControl* Control = Make<TRecordingControl>(nullptr);
    TCalls Calls;
};

// Linking copies the action's caption, enabled state and hint to the control, and the control
// follows later changes. Setting the caption on the control directly stops it following the
// action's caption.
TEST_F(ActionsTest, AControlTakesAndFollowsItsActionsState) {
    Action->SetCaption("Go");
    Action->SetEnabled(false);
    Action->SetHint("Goes");
    Control->SetAction(Action);
    EXPECT_EQ(Control->GetCaption(), "Go");
    EXPECT_FALSE(Control->GetEnabled());
    EXPECT_EQ(Control->GetHint(), "Goes");

    Action->SetCaption("Run");
    Action->SetEnabled(true);
    EXPECT_EQ(Control->GetCaption(), "Run");
    EXPECT_TRUE(Control->GetEnabled());

    // A caption set on the control itself is no longer the action's.
    Control->SetCaption("Mine");
    Action->SetCaption("Walk");
    EXPECT_EQ(Control->GetCaption(), "Mine");
}

// With OnClick still the action's handler, Click executes the action, which sees the control as
// its action component. Replacing OnClick after linking runs only the replacement. The action
// component is back to null after the click.
TEST_F(ActionsTest, ClickExecutesTheActionUnlessOnClickIsAnotherHandler) {
    struct TCase {
        const char* Name;
        bool OtherClick;
        std::vector<std::string> Expected;
    };
    const TCase Cases[] = {
        {"the action's handler", false, {"execute"}},
        {"another handler", true, {"other"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Unlinking and clearing OnClick makes each case link to the action from a clean state.
        Calls = TCalls();
        Control->SetAction(nullptr);
        Control->OnClick = nullptr;
        Action->SetOnExecute(rtl::MakeEvent<&TCalls::Execute>(&Calls));
        Control->SetAction(Action);
        if (Case.OtherClick)
            Control->OnClick = rtl::MakeEvent<&TCalls::Other>(&Calls);
        Control->Click();
        EXPECT_EQ(Calls.Entries, Case.Expected);
        if (!Case.OtherClick) {
            EXPECT_EQ(Calls.ActionComponent, Control);
        }
        EXPECT_EQ(Action->GetActionComponent(), nullptr);
    }
}

// Freeing the action clears the control's action and its link, so a later Click has nothing to
// run. A new action is made so TearDown still has one to free.
TEST_F(ActionsTest, AFreedActionLeavesItsControlsWithout) {
    Control->SetAction(Action);
    EXPECT_EQ(Action->GetClientCount(), 1);
    Action->Free();
    Action = Make<TAction>(nullptr);
    EXPECT_EQ(Control->GetAction(), nullptr);
    EXPECT_EQ(Control->GetActionLink(), nullptr);
    Control->Click(); // nothing to run, nothing to crash
}

// Two actions in one list share group index 1, so checking B unchecks A. With AutoCheck set,
// Execute toggles the check even though no OnExecute runs, and it returns false.
TEST_F(ActionsTest, CheckingAGroupedActionUnchecksTheOthersAndAutoCheckToggles) {
    TOwned<TActionList> List(Make<TActionList>(nullptr));
    auto* A = Make<TAction>(List.get());
    auto* B = Make<TAction>(List.get());
    for (TAction* X : {A, B}) {
        X->SetActionList(List.get());
        X->SetGroupIndex(1);
    }
    A->SetChecked(true);
    B->SetChecked(true);
    EXPECT_FALSE(A->GetChecked());
    EXPECT_EQ(B->GetIndex(), 1);
    A->SetAutoCheck(true);
    EXPECT_FALSE(A->Execute()); // no OnExecute: nothing ran, but the check toggled
    EXPECT_TRUE(A->GetChecked());
    EXPECT_FALSE(B->GetChecked());
}

} // namespace
