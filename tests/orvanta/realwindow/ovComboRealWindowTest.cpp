// tests/orvanta/realwindow/ovComboRealWindowTest.cpp
// The styled combos in the dark style on a real window through Qt: a click on the button drops the
// list down, a click on an item chooses it once and closes the list; for the plain combo, the
// extended combo, the colour box and the font combo.
#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Thread.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/ListBoxControl.h"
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

#include <algorithm>
#include <functional>
#include <memory>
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

// One kind of styled combo on the form: the control, the combo window that holds the list (the
// inner one of an extended combo) and where its select event is.
struct TComboUnderTest {
    vcl::TWinControl* Control;
    std::function<win::HWND()> Combo;
    rtl::TNotifyEvent* OnSelect;
};

struct TComboKind {
    const char* Name;
    std::function<TComboUnderTest(vcl::TForm*)> Make;
};

template <class T> T* Place(vcl::TForm* AForm) {
    auto* C = rtl::Create<T>(AForm);
    C->SetBounds(20, 20, 180, 24);
    C->SetParent(AForm);
    return C;
}

const TComboKind Kinds[] = {
    {"combo",
     [](vcl::TForm* F) {
         auto* C = Place<orvanta::TovComboBox>(F);
         C->SetStyle(vcl::csOwnerDrawFixed);
         C->SetItemHeight(18);
         for (int I = 0; I < 10; ++I)
             C->GetItems()->Add(std::string("Item ").append(std::to_string(I)));
         return TComboUnderTest{C, [C] { return C->GetHandle(); }, &C->OnSelect};
     }},
    {"extended combo",
     [](vcl::TForm* F) {
         auto* C = Place<orvanta::TovComboBoxEx>(F);
         C->SetStyle(vcl::csExDropDownList);
         for (int I = 0; I < 10; ++I)
             C->GetItemsEx()->AddItem(std::string("Item ").append(std::to_string(I)), -1, -1, -1, 0, nullptr);
         return TComboUnderTest{C, [C] { return C->GetComboHandle(); }, &C->OnSelect};
     }},
    {"colour box",
     [](vcl::TForm* F) {
         auto* C = Place<orvanta::TovColorBox>(F);
         C->SetStyleKind(orvanta::ovscbPushButton);
         return TComboUnderTest{C, [C] { return C->GetHandle(); }, &C->OnSelect};
     }},
    {"font combo",
     [](vcl::TForm* F) {
         auto* C = Place<orvanta::TovFontComboBox>(F);
         return TComboUnderTest{C, [C] { return C->GetHandle(); }, &C->OnSelect};
     }},
};

// Puts the Qt back end in place the first time; afterwards every kind runs on it. Null when it is
// in place, else why not.
const char* QtBackendMissing() {
    static const char* const Why = [] () -> const char* {
        std::unique_ptr<win::Backend> Qt = win::CreateBackend("qt");
        if (!Qt)
            return "no display to open a window on: DISPLAY is unset and xvfb-run is not installed";
        if (QGuiApplication::platformName() == "offscreen")
            return "Qt runs on its offscreen platform (QT_QPA_PLATFORM), so nothing reaches a screen";
        win::SetBackend(std::move(Qt));
        return nullptr;
    }();
    return Why;
}

bool Dropped(win::HWND ACombo) {
    return win::SendMessage(ACombo, vcl::CB_GETDROPPEDSTATE, 0, 0) != 0;
}

class ovComboRealWindow : public testing::TestWithParam<TComboKind> {};

TEST_P(ovComboRealWindow, DropsDownOnAButtonClickAndTakesAnItemClick) {
    if (const char* Why = QtBackendMissing())
        GTEST_SKIP() << Why;
    vcl::TStyleManager::SetStyle("Dark");

    auto* Form = rtl::Create<vcl::TForm>(nullptr);
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetPosition(vcl::poDesigned);
    Form->SetBounds(100, 100, 300, 300);
    const TComboUnderTest Under = GetParam().Make(Form);
    TSelectCounter Counter;
    *Under.OnSelect = rtl::TNotifyEvent::Make<&TSelectCounter::Select>(&Counter);
    Form->Show();
    const double Deadline = rtl::MonotonicSeconds() + 10;
    while (!win::IsNativeWindowExposed(Form->GetHandle()) && rtl::MonotonicSeconds() < Deadline) {
        Pump();
        rtl::Sleep(10);
    }
    ASSERT_TRUE(win::IsNativeWindowExposed(Form->GetHandle())) << "the window never appeared";
    Settle();
    ASSERT_NE(vcl::TCustomStyleEngine::GetHook(Under.Control), nullptr);
    const win::HWND Combo = Under.Combo();
    ASSERT_NE(Combo, nullptr);

    win::RECT Face{};
    win::GetWindowRect(Under.Control->GetHandle(), &Face);
    Click(Face.right - 8, (Face.top + Face.bottom) / 2);
    ASSERT_TRUE(Dropped(Combo)) << "the button opens the list";

    vcl::COMBOBOXINFO Info;
    win::SendMessage(Combo, vcl::CB_GETCOMBOBOXINFO, 0, reinterpret_cast<win::LPARAM>(&Info));
    ASSERT_NE(Info.hwndList, nullptr);
    win::RECT Item{};
    ASSERT_NE(win::SendMessage(Info.hwndList, vcl::LB_GETITEMRECT, 3, reinterpret_cast<win::LPARAM>(&Item)),
              vcl::LB_ERR);
    win::POINT Centre{Item.left + 30, (Item.top + Item.bottom) / 2};
    win::ClientToScreen(Info.hwndList, &Centre);
    Click(Centre.x, Centre.y);
    EXPECT_EQ(win::SendMessage(Combo, vcl::CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Counter.Selects, 1) << "one CBN_SELCHANGE";
    EXPECT_FALSE(Dropped(Combo));

    Form->Free();
    Settle();
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ovComboRealWindow, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<TComboKind>& AInfo) {
                             std::string Name = AInfo.param.Name;
                             std::replace(Name.begin(), Name.end(), ' ', '_');
                             return Name;
                         });

} // namespace

int main(int argc, char** argv) {
    win::SetBackend(win::CreateHeadlessBackend());
    testing::InitGoogleTest(&argc, argv);
    rtl::InitializeUnits();
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
