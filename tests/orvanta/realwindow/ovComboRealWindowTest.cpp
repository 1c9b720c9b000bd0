// tests/orvanta/realwindow/ovComboRealWindowTest.cpp
// A styled combo in the dark style on a real window through Qt: a click on its button drops the
// list down, a click on an item chooses it once and closes the list.
#include "orvanta/ovControls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Thread.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "platform/win/backends/QtBackend.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

void Pump() {
    win::MSG Msg;
    for (int I = 0; I < 10000 && win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE); ++I) {
        win::TranslateMessage(&Msg);
        win::DispatchMessage(&Msg);
    }
    win::PresentWindows();
}

// Lets the host deliver what it has for a while.
void Settle(int ATimes = 10) {
    for (int I = 0; I < ATimes; ++I) {
        Pump();
        rtl::Sleep(10);
    }
}

void Mouse(win::TInputEvent::TKind AKind, int X, int Y) {
    win::TInputEvent E;
    E.Kind = AKind;
    E.Point = win::POINT{X, Y};
    E.Button = win::VK_LBUTTON;
    win::QueueInput(E);
    Settle(3);
}

// Moves the pointer there first, so the press lands in the window under it.
void Click(int X, int Y) {
    Mouse(win::TInputEvent::TKind::MouseMove, X, Y);
    Mouse(win::TInputEvent::TKind::MouseDown, X, Y);
    Mouse(win::TInputEvent::TKind::MouseUp, X, Y);
}

class TSelectCounter : public rtl::TObject {
    RTL_CLASS(TSelectCounter, rtl::TObject)
public:
    int Selects = 0;
    void Select(rtl::TObject*) { ++Selects; }
};
RTL_DESCRIBE(TSelectCounter, B) {}

TEST(ovComboRealWindow, DropsDownOnAButtonClickAndTakesAnItemClick) {
    std::unique_ptr<win::Backend> Qt = win::CreateBackend("qt");
    if (!Qt)
        GTEST_SKIP() << "no display to open a window on: DISPLAY is unset and xvfb-run is not installed";
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "Qt runs on its offscreen platform (QT_QPA_PLATFORM), so nothing reaches a screen";
    win::SetBackend(std::move(Qt));
    vcl::TStyleManager::SetStyle("Dark");

    auto* Form = rtl::Create<vcl::TForm>(nullptr);
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetPosition(vcl::poDesigned);
    Form->SetBounds(100, 100, 300, 300);
    auto* Combo = rtl::Create<orvanta::TovComboBox>(Form);
    Combo->SetStyle(vcl::csOwnerDrawFixed);
    Combo->SetItemHeight(18);
    Combo->SetBounds(20, 20, 160, 24);
    Combo->SetParent(Form);
    for (int I = 0; I < 10; ++I)
        Combo->GetItems()->Add("Item " + std::to_string(I));
    TSelectCounter Counter;
    Combo->OnSelect = rtl::TNotifyEvent::Make<&TSelectCounter::Select>(&Counter);
    Form->Show();
    const double Deadline = rtl::MonotonicSeconds() + 10;
    while (!win::IsNativeWindowExposed(Form->GetHandle()) && rtl::MonotonicSeconds() < Deadline) {
        Pump();
        rtl::Sleep(10);
    }
    ASSERT_TRUE(win::IsNativeWindowExposed(Form->GetHandle())) << "the window never appeared";
    Settle();
    ASSERT_NE(vcl::TCustomStyleEngine::GetHook(Combo), nullptr);

    win::RECT Face{};
    win::GetWindowRect(Combo->GetHandle(), &Face);
    Click(Face.right - 8, (Face.top + Face.bottom) / 2);
    ASSERT_TRUE(Combo->GetDroppedDown()) << "the button opens the list";

    win::RECT List{};
    win::GetWindowRect(Combo->GetListHandle(), &List);
    Click(List.left + 30, List.top + 1 + 3 * 18 + 9);
    EXPECT_EQ(win::SendMessage(Combo->GetHandle(), vcl::CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Counter.Selects, 1) << "one CBN_SELCHANGE";
    EXPECT_FALSE(Combo->GetDroppedDown());

    Form->Free();
    Settle();
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

} // namespace

int main(int argc, char** argv) {
    win::SetBackend(win::CreateHeadlessBackend());
    testing::InitGoogleTest(&argc, argv);
    rtl::InitializeUnits();
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
