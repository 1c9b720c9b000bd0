// tests/platform/vcl/stdctrls/realwindow/StdCtrlsRealWindowTest.cpp
// The gallery of standard controls in a real window, driven through the X server as a user would:
// the combo's button and an item of its list, arrows and type-ahead in the list box, Right on a
// tree node, a divider drag in the list view's header and the wheel over the list view. Each step
// is checked by the control's state; the window's pixels are saved as std_controls_real_window.png.
#include "ExposedWindow.h"
#include "Gallery.h"

#include "platform/rtl/Clock.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListViewControl.h"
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
    void MoveTo(int X, int Y) {
        XTestFakeMotionEvent(FDisplay, -1, X, Y, CurrentTime);
        XFlush(FDisplay);
    }
    void Button(unsigned AButton, bool ADown) {
        XTestFakeButtonEvent(FDisplay, AButton, ADown ? True : False, CurrentTime);
        XFlush(FDisplay);
    }
    // One notch towards the user (X's button 5).
    void WheelDown() {
        Button(5, true);
        Button(5, false);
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

// The screen point of a point in a window's client area.
win::POINT OnScreen(win::HWND Wnd, int X, int Y) {
    win::POINT P{X, Y};
    win::ClientToScreen(Wnd, &P);
    return P;
}

TEST(StdCtrlsRealWindow, GalleryFollowsMouseKeysAndWheel) {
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
    // Enough rows for the list view to scroll.
    for (int I = 0; I < 30; ++I)
        Form->ListView->GetItems()->Add()->SetCaption("extra " + std::to_string(I));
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

    // The tree: a click selects the collapsed "Vegetables", Right expands it, Right again moves
    // to its first child.
    TTreeView* Tree = Form->TreeView;
    TTreeNode* Vegetables = Tree->GetItems()->GetFirstNode()->GetNextSibling();
    ASSERT_EQ(Vegetables->GetText(), "Vegetables");
    const TRect Label = Vegetables->DisplayRect(true);
    const win::POINT Node =
        OnScreen(Tree->Handle(), (Label.Left + Label.Right) / 2, (Label.Top + Label.Bottom) / 2);
    X.Click(Node.x, Node.y);
    ASSERT_TRUE(Await([&] { return Tree->Focused() && Tree->GetSelected() == Vegetables; }))
        << "selected " << (Tree->GetSelected() ? Tree->GetSelected()->GetText() : "nothing");
    X.Tap(XK_Right);
    EXPECT_TRUE(Await([&] { return Vegetables->GetExpanded(); })) << "Right did not expand the node";
    X.Tap(XK_Right);
    EXPECT_TRUE(Await([&] { return Tree->GetSelected() == Vegetables->GetFirstChild(); }))
        << "selected " << (Tree->GetSelected() ? Tree->GetSelected()->GetText() : "nothing");

    // The list view's header: column 0's divider dragged 20 pixels right widens it by 20.
    TListView* View = Form->ListView;
    const win::HWND Header =
        reinterpret_cast<win::HWND>(win::SendMessage(View->Handle(), LVM_GETHEADER, 0, 0));
    const int Width = View->GetColumns()->GetItem(0)->GetWidth();
    const win::POINT Divider = OnScreen(Header, Width, 10);
    X.MoveTo(Divider.x, Divider.y);
    Application()->ProcessMessages();
    X.Button(1, true);
    for (int Dx = 5; Dx <= 20; Dx += 5)
        X.MoveTo(Divider.x + Dx, Divider.y);
    X.Button(1, false);
    EXPECT_TRUE(Await([&] { return View->GetColumns()->GetItem(0)->GetWidth() == Width + 20; }))
        << "width " << View->GetColumns()->GetItem(0)->GetWidth();

    // The wheel over the list view: one notch down scrolls three rows.
    const win::POINT Rows = OnScreen(View->Handle(), 60, 60);
    X.Click(Rows.x, Rows.y);
    ASSERT_TRUE(Await([&] { return View->Focused(); })) << "the click did not focus the list view";
    X.WheelDown();
    EXPECT_TRUE(Await([&] { return win::SendMessage(View->Handle(), LVM_GETTOPINDEX, 0, 0) == 3; }))
        << "top " << win::SendMessage(View->Handle(), LVM_GETTOPINDEX, 0, 0);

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
