// tests/platform/vcl/stdctrls/realwindow/StdCtrlsRealWindowTest.cpp
// The gallery of standard controls in a real window, driven through the X server as a user would:
// the combo's button and an item of its list, arrows and type-ahead in the list box. Each step is
// checked by the control's state; the window's pixels are saved as std_controls_real_window.png.
#include "ExposedWindow.h"
#include "Gallery.h"

#include "platform/rtl/Clock.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/backends/QtBackend.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// Xlib last: its macros (None, Bool, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace vcl;

std::string GOutputDir = ".";

// The X server the Qt back end shows its windows on, driven through XTest.
class TXInput {
public:
    TXInput() : FDisplay(XOpenDisplay(nullptr)) {}
    ~TXInput() {
        if (FDisplay)
            XCloseDisplay(FDisplay);
    }
    TXInput(const TXInput&) = delete;
    TXInput& operator=(const TXInput&) = delete;
    explicit operator bool() const {
        int Event, Error, Major, Minor;
        return FDisplay && XTestQueryExtension(FDisplay, &Event, &Error, &Major, &Minor);
    }
    void Tap(KeySym ASym) {
        const KeyCode Code = XKeysymToKeycode(FDisplay, ASym);
        XTestFakeKeyEvent(FDisplay, Code, True, CurrentTime);
        XTestFakeKeyEvent(FDisplay, Code, False, CurrentTime);
        XFlush(FDisplay);
    }
    // A left click at a screen point.
    void Click(int X, int Y) {
        XTestFakeMotionEvent(FDisplay, -1, X, Y, CurrentTime);
        XTestFakeButtonEvent(FDisplay, 1, True, CurrentTime);
        XTestFakeButtonEvent(FDisplay, 1, False, CurrentTime);
        XFlush(FDisplay);
    }

private:
    Display* FDisplay;
};

// Handles messages until ADone holds, for at most five seconds.
bool Await(const std::function<bool()>& ADone) {
    const double Deadline = rtl::MonotonicSeconds() + 5;
    while (rtl::MonotonicSeconds() < Deadline) {
        Application()->ProcessMessages();
        if (ADone())
            return true;
        rtl::Sleep(5);
    }
    Application()->ProcessMessages();
    return ADone();
}

win::RECT WindowRect(win::HWND Wnd) {
    win::RECT R;
    win::GetWindowRect(Wnd, &R);
    return R;
}

TEST(StdCtrlsRealWindow, ComboAndListBoxFollowMouseAndKeys) {
    std::unique_ptr<win::Backend> Qt = win::CreateBackend("qt");
    if (!Qt)
        GTEST_SKIP() << "no display to open a window on: DISPLAY is unset and xvfb-run is not installed";
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "XTest drives an X server; Qt runs on "
                     << QGuiApplication::platformName().toStdString();
    TXInput X;
    if (!X)
        GTEST_SKIP() << "the X server has no XTest extension";
    win::SetBackend(std::move(Qt));

    auto* Form = rtl::Create<stdgallery::TGalleryForm>(nullptr);
    Form->SetBounds(100, 100, 640, 480);
    Form->Show();
    ASSERT_TRUE(vcltest::WaitUntilExposed(Form->Handle())) << "the window never appeared";

    // The drop-down list: its button opens the list, a click on an item chooses it and closes it.
    TComboBox* Combo = Form->DropDownList;
    const win::RECT Face = WindowRect(Combo->Handle());
    X.Click(Face.right - 10, Face.top + 10);
    ASSERT_TRUE(Await([&] { return Combo->GetDroppedDown(); })) << "the button did not open the list";
    COMBOBOXINFO Info;
    win::SendMessage(Combo->Handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<win::LPARAM>(&Info));
    const win::RECT List = WindowRect(Info.hwndList);
    X.Click(List.left + 20, List.top + 1 + 2 * 13 + 6);
    EXPECT_TRUE(Await([&] { return !Combo->GetDroppedDown() && Combo->GetItemIndex() == 2; }))
        << "item " << Combo->GetItemIndex() << (Combo->GetDroppedDown() ? ", still open" : "");

    // The list box: a click selects and focuses, Down moves, "c" finds Cherry.
    TListBox* Box = Form->ListBox;
    const win::RECT Items = WindowRect(Box->Handle());
    X.Click(Items.left + 20, Items.top + 2 + 6);
    ASSERT_TRUE(Await([&] { return Box->Focused() && Box->GetItemIndex() == 0; }))
        << "item " << Box->GetItemIndex() << (Box->Focused() ? "" : ", not focused");
    X.Tap(XK_Down);
    EXPECT_TRUE(Await([&] { return Box->GetItemIndex() == 1; })) << "item " << Box->GetItemIndex();
    X.Tap(XK_c);
    EXPECT_TRUE(Await([&] { return Box->GetItemIndex() == 3; })) << "item " << Box->GetItemIndex();

    win::TPixelImage Shot;
    ASSERT_TRUE(vcltest::GrabExposedWindow(Form->Handle(), Shot));
    EXPECT_TRUE(Shot.SavePng(GOutputDir + "/std_controls_real_window.png"));
    Form->Free();
    Application()->ProcessMessages();
}

} // namespace

int main(int argc, char** argv) {
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--output-dir=", 13) == 0)
            GOutputDir = argv[I] + 13;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
