// tests/platform/vcl/MenusTest.cpp
// The popup menu's modal loop: what ends it, which item it chooses, what stays queued.
#include "VclTestSupport.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"

using namespace vcl;
using namespace vcltest;

namespace {

// Items (client rows of 22 px, separators 9 px): Open 0-22, line 22-31, Disabled 31-53, Save 53-75.
constexpr int MenuX = 300;
constexpr int MenuY = 300;
// Each item's y is the menu top plus one pixel plus its row's middle: 11 for Open, 42 for Disabled
// (31 to 53) and 64 for Save (53 to 75).
constexpr int OpenY = MenuY + 1 + 11;
constexpr int DisabledY = MenuY + 1 + 42;
constexpr int SaveY = MenuY + 1 + 64;

class MenusTest : public testing::Test {
protected:
    // Popped runs Input from OnPopup, so a case's key presses or clicks arrive inside the menu's
    // modal loop.
    void SetUp() override {
        Log().clear();
        Form->SetBounds(0, 0, 200, 150);
        Target = Make<TRecordingControl>(Form);
        Target->Tag = std::string("C"); // not = "C": GCC 12 at -O3 reports a false overlap (-Wrestrict)
        Target->SetBounds(0, 0, 200, 150);
        Target->SetParent(Form);
        Form->Show();
        Pump();
        for (const char* Caption : {"&Open", "-", "Disabled", "&Save"}) {
            auto* Item = Make<TMenuItem>(Menu);
            Item->SetCaption(Caption);
            // Only "Disabled" is disabled. The separator and every other caption stay enabled.
            Item->SetEnabled(std::string(Caption) != "Disabled");
            Item->OnClick = rtl::MakeEvent<&MenusTest::ItemClick>(this);
            Menu->GetItems()->Add(Item);
        }
        Menu->OnPopup = rtl::MakeEvent<&MenusTest::Popped>(this);
        // The log is cleared again after the setup messages, so later traces hold only test
        // traffic.
        Log().clear();
    }
    void TearDown() override {
        Menu->Free();
        Form->Free();
        Pump();
    }

    void ItemClick(rtl::TObject* Sender) {
        Clicks.push_back(static_cast<TMenuItem*>(Sender)->GetCaption());
        // This records whether any OnClick ran while the menu was still up. The tests expect that
        // this never happens.
        ClickedWithMenuOpen = ClickedWithMenuOpen || Menu->IsPoppedUp();
    }
    void Popped(rtl::TObject*) {
        if (Input)
            Input();
    }

    TPlainForm* Form = Make<TPlainForm>(nullptr);
    TRecordingControl* Target = nullptr;
    TPopupMenu* Menu = Make<TPopupMenu>(nullptr);
    std::function<void()> Input;
    std::vector<std::string> Clicks;
    bool ClickedWithMenuOpen = false;
};

TEST_F(MenusTest, PopupEndsWithAnItemEscapeOrAPressOutside) {
    struct TCase {
        const char* Name;
        std::function<void()> Input;
        std::vector<std::string> Clicks;
    };
    auto Key = [](int AKey, char32_t AChar = 0) { Headless().PressKey(AKey, AChar); };
    const TCase Cases[] = {
        {"escape", [&] { Key(win::VK_ESCAPE); }, {}},
        {"down, enter",
         [&] {
             Key(win::VK_DOWN);
             Key(win::VK_RETURN);
         },
         {"&Open"}},
        {"down twice skips the line and the disabled item",
         [&] {
             // The first Down lands on Open. The second skips the separator and the disabled item
             // and reaches Save.
             Key(win::VK_DOWN);
             Key(win::VK_DOWN);
             Key(win::VK_RETURN);
         },
         {"&Save"}},
        {"up from nothing wraps to the last",
         [&] {
             Key(win::VK_UP);
             Key(win::VK_RETURN);
         },
         {"&Save"}},
        {"accelerator", [&] { Key('S', U's'); }, {"&Save"}},
        {"click on an item", [&] { Headless().Click(MenuX + 10, SaveY); }, {"&Save"}},
        {"click on a disabled item, then escape",
         [&] {
             // A click on a disabled item leaves the menu open, so the Escape is still needed to
             // end it.
             Headless().Click(MenuX + 10, DisabledY);
             Key(win::VK_ESCAPE);
         },
         {}},
        {"press outside", [&] { Headless().Click(50, 50); }, {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Clicks.clear();
        Input = Case.Input;
        // Popup returns only after its loop ends, so the checks below see the final outcome.
        Menu->Popup(MenuX, MenuY);
        EXPECT_FALSE(Menu->IsPoppedUp());
        EXPECT_EQ(Clicks, Case.Clicks);
        // Queued input is drained so it cannot reach the next case.
        Pump();
    }
    EXPECT_FALSE(ClickedWithMenuOpen);
}

TEST_F(MenusTest, ThePressThatClosesTheMenuStaysQueuedForTheWindowUnderIt) {
    Input = [this] { Headless().Click(Form->GetLeft() + 50, Form->GetTop() + 50); };
    Menu->Popup(MenuX, MenuY);
    // The press outside ends the menu without being dispatched inside its loop. Pump then delivers
    // both the down and the up to the control tagged "C".
    EXPECT_TRUE(Trace({"WM_LBUTTONDOWN"}).empty());
    Pump();
    EXPECT_EQ(Trace({"WM_LBUTTONDOWN", "WM_LBUTTONUP"}),
              (std::vector<std::string>{"C:WM_LBUTTONDOWN", "C:WM_LBUTTONUP"}));
}

TEST_F(MenusTest, TheSelectedItemIsHighlightedWhileTimersKeepRunning) {
    TFakeClock Clock;
    struct TProbe {
        TPopupMenu* Menu;
        uint32_t Open = 0, Save = 0;
        int Ticks = 0;
        void Tick(rtl::TObject* Sender) {
            ++Ticks;
            static_cast<TTimer*>(Sender)->SetEnabled(false);
            const win::TPixelImage Pixels = GrabWindow(Menu->GetPopupWindow());
            Open = Pixels.Rgb(10, OpenY - MenuY);
            Save = Pixels.Rgb(10, SaveY - MenuY);
            Headless().PressKey(win::VK_ESCAPE);
        }
    } Probe{Menu};
    TOwned<TTimer> Timer(Make<TTimer>(nullptr));
    Timer->SetInterval(10);
    Timer->SetOnTimer(rtl::MakeEvent<&TProbe::Tick>(&Probe));
    // The 10 ms timer is already due, so it fires inside the menu loop. Tick then disables it,
    // grabs the menu's pixels and presses Escape to end the loop.
    Clock.Advance(10);
    Input = [] { Headless().PressKey(win::VK_DOWN); };
    Menu->Popup(MenuX, MenuY);
    EXPECT_EQ(Probe.Ticks, 1);
    // Down selected Open, so it is highlighted while Save keeps the menu colour, and no item was
    // clicked.
    EXPECT_EQ(Probe.Open, Rgb(clHighlight));
    EXPECT_EQ(Probe.Save, Rgb(clMenu));
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(MenusTest, ItemsFollowTheirParentAndGoWithIt) {
    auto* Sub = Make<TMenuItem>(nullptr);
    auto* Leaf = Make<TMenuItem>(nullptr);
    Sub->Add(Leaf);
    Menu->GetItems()->Add(Sub);
    // Leaf finds the menu through Sub. Freeing Leaf removes it from Sub, and deleting the last
    // index removes Sub itself.
    EXPECT_EQ(Leaf->GetMenu(), Menu);
    EXPECT_EQ(Sub->GetParentComponent(), Menu);
    EXPECT_EQ(Leaf->GetParentComponent(), Sub);
    const int Count = Menu->GetItems()->GetCount();
    Leaf->Free();
    EXPECT_EQ(Sub->GetCount(), 0);
    Menu->GetItems()->Delete(Count - 1);
    EXPECT_EQ(Menu->GetItems()->GetCount(), Count - 1);
}

TEST_F(MenusTest, ARadioItemUnchecksItsGroupAndAutoCheckToggles) {
    auto* A = Make<TMenuItem>(nullptr);
    auto* B = Make<TMenuItem>(nullptr);
    for (TMenuItem* I : {A, B}) {
        I->SetRadioItem(true);
        I->SetGroupIndex(3);
        Menu->GetItems()->Add(I);
    }
    A->SetChecked(true);
    // Both items share group 3, so checking B unchecks A.
    B->SetChecked(true);
    EXPECT_FALSE(A->GetChecked());
    B->SetAutoCheck(true);
    // With AutoCheck on, the click toggles B from checked to unchecked.
    B->Click();
    EXPECT_FALSE(B->GetChecked());
}

} // namespace
