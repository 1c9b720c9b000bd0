// tests/platform/vcl/MessageHookTest.cpp
// Application.OnMessage: what it sees, in which loops, and what its answers do to the message.
#include "VclTestSupport.h"

#include "platform/vcl/Menus.h"

using namespace vcl;
using namespace vcltest;

namespace {

// WM_APP + 1 lies in the application's private message range.
constexpr win::UINT WM_PROBE = win::WM_APP + 1;

class MessageHook : public testing::Test {
protected:
    void SetUp() override {
        Target->SetBounds(0, 0, 200, 150);
        Target->SetParent(Form.get());
        Target->SetTabStop(true);
        // Target logs these messages as they reach it and answers false to every message.
        Target->Answer = [this](TMessage& M) {
            if (M.Msg == WM_PROBE || M.Msg == win::WM_KEYDOWN || M.Msg == win::CN_KEYDOWN ||
                M.Msg == win::WM_NULL)
                Reached.push_back(M.Msg);
            return false;
        };
        Form->Show();
        Target->SetFocus();
        Pump();
        Application()->OnMessage = rtl::MakeEvent<&MessageHook::Hook>(this);
    }
    void TearDown() override { Application()->OnMessage = nullptr; }

    void Hook(win::MSG& Msg, bool& Handled) {
        // All other messages pass untouched and unlogged, so Seen lists only probes and key downs.
        if (Msg.message != WM_PROBE && Msg.message != win::WM_KEYDOWN)
            return;
        Seen.push_back(Msg.message);
        if (Rule == "handle")
            Handled = true;
        else if (Rule == "null")
            Msg.message = win::WM_NULL;
        else if (Rule == "close menu" && Msg.wParam == win::VK_ESCAPE)
            Msg.message = win::WM_NULL; // the menu never sees Escape
    }

    TOwned<TPlainForm> Form{Make<TPlainForm>(nullptr)};
    TRecordingControl* Target = Make<TRecordingControl>(Form.get());
    std::string Rule;
    std::vector<win::UINT> Seen;
    std::vector<win::UINT> Reached;
};

TEST_F(MessageHook, SeesRetrievedMessagesFirstAndItsAnswerDecidesTheRest) {
    struct Case {
        const char* Rule;
        std::vector<win::UINT> Reached;
    };
    const Case Cases[] = {
        {"pass", {WM_PROBE, win::CN_KEYDOWN, win::WM_KEYDOWN}},
        {"handle", {}},
        {"null", {}}, // not even as WM_NULL
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Rule);
        Rule = C.Rule;
        Seen.clear();
        Reached.clear();
        win::PostMessage(Target->GetHandle(), WM_PROBE, 0, 0);
        Headless().PressKey('A', U'a');
        Application()->ProcessMessages();
        EXPECT_EQ(Seen, (std::vector<win::UINT>{WM_PROBE, win::WM_KEYDOWN}));
        EXPECT_EQ(Reached, C.Reached);
        // The key is released each round, so the next case starts with a fresh press.
        Headless().ReleaseKey('A');
        Application()->ProcessMessages();
    }
}

TEST_F(MessageHook, SentMessagesAndOtherPumpsNeverReachIt) {
    // Perform and SendMessage deliver directly, and the posted copy is dispatched by Pump, so the
    // hook sees none of the three while Target gets all three.
    Target->Perform(WM_PROBE, 0, 0);
    win::SendMessage(Target->GetHandle(), WM_PROBE, 0, 0);
    win::PostMessage(Target->GetHandle(), WM_PROBE, 0, 0);
    Pump(); // a bare loop, not the application's
    EXPECT_TRUE(Seen.empty());
    EXPECT_EQ(Reached, (std::vector<win::UINT>{WM_PROBE, WM_PROBE, WM_PROBE}));
}

TEST_F(MessageHook, RunsInsideAPopupMenusLoop) {
    TOwned<TPopupMenu> Menu(Make<TPopupMenu>(nullptr));
    auto* Item = Make<TMenuItem>(Menu.get());
    Item->SetCaption("Open");
    Menu->GetItems()->Add(Item);
    // Escape would end the menu; the hook hides it, so Down and Enter choose the item.
    Rule = "close menu";
    // The keys are queued before Popup, so the menu's own loop retrieves them and runs the hook on
    // each of the three.
    Headless().PressKey(win::VK_ESCAPE);
    Headless().PressKey(win::VK_DOWN);
    Headless().PressKey(win::VK_RETURN);
    bool Clicked = false;
    struct TClick {
        bool* Flag;
        void Click(rtl::TObject*) { *Flag = true; }
    } Click{&Clicked};
    Item->OnClick = rtl::MakeEvent<&TClick::Click>(&Click);
    Menu->Popup(300, 300);
    EXPECT_TRUE(Clicked);
    EXPECT_EQ(Seen, (std::vector<win::UINT>{win::WM_KEYDOWN, win::WM_KEYDOWN, win::WM_KEYDOWN}));
}

} // namespace
