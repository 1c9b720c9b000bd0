// tests/platform/vcl/realwindow/WindowManagerTest.cpp
// Forms in real windows under a window manager (the session's, else openbox started here on the
// virtual X server): where the manager puts a form of each position kind, and a main form whose
// window another client destroys, which must end the application's loop.
#include "ExposedWindow.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Xlib last: its macros (None, Bool, Status, ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using namespace vcl;

// The X server the Qt back end shows its windows on, seen from a second connection, as another
// program (the window manager, a user's tool) sees it.
class TXServer {
public:
    TXServer() : FDisplay(XOpenDisplay(nullptr)) {}
    ~TXServer() {
        if (FManager > 0) {
            kill(FManager, SIGTERM);
            waitpid(FManager, nullptr, 0);
        }
        if (FDisplay)
            XCloseDisplay(FDisplay);
    }
    explicit operator bool() const { return FDisplay != nullptr; }

    // A window manager runs: the session's, or openbox started for this process. False when none
    // could be had.
    bool EnsureManager() {
        if (HasManager())
            return true;
        char Name[] = "openbox";
        char* Args[] = {Name, nullptr};
        if (posix_spawnp(&FManager, Name, nullptr, nullptr, Args, environ) != 0) {
            FManager = 0;
            return false;
        }
        return WaitFor([this] { return HasManager(); }) && ManagesWindows();
    }

    // The top-level client window whose title is ATitle, at any depth under the root (a manager
    // puts clients into frames of its own); 0 when there is none.
    Window FindClient(const std::string& ATitle) { return Find(DefaultRootWindow(FDisplay), ATitle); }

    // Where the client's area starts on the screen.
    XPoint Origin(Window AWindow) {
        int X = 0, Y = 0;
        Window Child;
        XTranslateCoordinates(FDisplay, AWindow, DefaultRootWindow(FDisplay), 0, 0, &X, &Y, &Child);
        return XPoint{short(X), short(Y)};
    }

    // The manager's frame around the client: left, right, top and bottom widths (all 0 when it
    // says nothing).
    std::vector<long> FrameExtents(Window AWindow) {
        std::vector<long> Result(4, 0);
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        if (XGetWindowProperty(FDisplay, AWindow, XInternAtom(FDisplay, "_NET_FRAME_EXTENTS", False), 0, 4,
                               False, XA_CARDINAL, &Type, &Format, &Count, &After, &Data) == Success &&
            Data && Count == 4)
            for (int I = 0; I < 4; ++I)
                Result[size_t(I)] = reinterpret_cast<long*>(Data)[I];
        if (Data)
            XFree(Data);
        return Result;
    }

    void Destroy(Window AWindow) {
        XDestroyWindow(FDisplay, AWindow);
        XSync(FDisplay, False);
    }

    int ScreenWidth() const { return DisplayWidth(FDisplay, DefaultScreen(FDisplay)); }
    int ScreenHeight() const { return DisplayHeight(FDisplay, DefaultScreen(FDisplay)); }

    // Runs the application's messages until ACondition holds, for at most ten seconds.
    static bool WaitFor(const std::function<bool()>& ACondition) {
        const double Deadline = rtl::MonotonicSeconds() + 10;
        while (!ACondition()) {
            if (rtl::MonotonicSeconds() > Deadline)
                return false;
            Application()->ProcessMessages();
            rtl::Sleep(10);
        }
        return true;
    }

private:
    bool HasManager() {
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        const bool Found =
            XGetWindowProperty(FDisplay, DefaultRootWindow(FDisplay),
                               XInternAtom(FDisplay, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                               XA_WINDOW, &Type, &Format, &Count, &After, &Data) == Success &&
            Data && Count == 1;
        if (Data)
            XFree(Data);
        return Found;
    }

    // A manager announces itself a while before it takes windows in, and a window mapped in between
    // stays unframed: probe windows of this connection are mapped until one ends up in a frame.
    bool ManagesWindows() {
        const Window Root = DefaultRootWindow(FDisplay);
        for (int Attempt = 0; Attempt < 10; ++Attempt) {
            const Window Probe = XCreateSimpleWindow(FDisplay, Root, 0, 0, 10, 10, 0, 0, 0);
            XMapWindow(FDisplay, Probe);
            XSync(FDisplay, False);
            const double Deadline = rtl::MonotonicSeconds() + 1;
            bool Framed = false;
            while (!Framed && rtl::MonotonicSeconds() < Deadline) {
                Window R, Parent, *Children = nullptr;
                unsigned Count = 0;
                Framed = XQueryTree(FDisplay, Probe, &R, &Parent, &Children, &Count) && Parent != Root;
                if (Children)
                    XFree(Children);
                rtl::Sleep(10);
            }
            XDestroyWindow(FDisplay, Probe);
            XSync(FDisplay, False);
            if (Framed)
                return true;
        }
        return false;
    }

    Window Find(Window AParent, const std::string& ATitle) {
        Window Root, Parent, *Children = nullptr;
        unsigned Count = 0;
        if (!XQueryTree(FDisplay, AParent, &Root, &Parent, &Children, &Count))
            return 0;
        Window Result = 0;
        for (unsigned I = 0; I < Count && !Result; ++I) {
            char* Name = nullptr;
            if (XFetchName(FDisplay, Children[I], &Name) && Name) {
                if (ATitle == Name)
                    Result = Children[I];
                XFree(Name);
            }
            if (!Result)
                Result = Find(Children[I], ATitle);
        }
        if (Children)
            XFree(Children);
        return Result;
    }

    Display* FDisplay;
    pid_t FManager = 0;
};

class WindowManager : public testing::Test {
protected:
    void SetUp() override {
        if (!GQtChosen) {
            std::unique_ptr<win::Backend> Qt = win::CreateBackend("qt");
            if (!Qt)
                GTEST_SKIP()
                    << "no display to open a window on: DISPLAY is unset and xvfb-run is not installed";
            win::SetBackend(std::move(Qt));
            GQtChosen = true;
        }
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "the window manager is asked through X; Qt runs on "
                         << QGuiApplication::platformName().toStdString();
        if (!X)
            GTEST_SKIP() << "no second connection to the X server";
        if (!X.EnsureManager())
            GTEST_SKIP() << "no window manager runs and openbox could not be started";
    }

    static inline bool GQtChosen = false;
    TXServer X;
};

struct TPlacementCase {
    const char* Title;
    TPosition Position;
    int Left, Top; // as a form made in code has them
};

TEST_F(WindowManager, PlacesDefaultFormsWhollyOnTheScreenAndKeepsAskedPlaces) {
    const TPlacementCase Cases[] = {
        {"Placed by the manager", poDefaultPosOnly, 0, 0},
        {"Placed as designed", poDesigned, 100, 150},
        {"Placed in the centre", poScreenCenter, 0, 0},
    };
    for (const TPlacementCase& C : Cases) {
        SCOPED_TRACE(C.Title);
        auto* Form = rtl::Create<TForm>(nullptr);
        const rtl::TScopeExit Free([Form] { Form->Free(); });
        Form->SetCaption(C.Title);
        Form->SetPosition(C.Position);
        Form->SetBounds(C.Left, C.Top, 300, 200);
        Form->Show();
        ASSERT_TRUE(vcltest::WaitUntilExposed(Form->Handle()));
        Window Client = 0;
        ASSERT_TRUE(TXServer::WaitFor([&] { return (Client = X.FindClient(C.Title)) != 0; }));
        const XPoint Origin = X.Origin(Client);
        // The form follows where the window ended up.
        EXPECT_TRUE(TXServer::WaitFor([&] {
            return Form->GetLeft() == Origin.x && Form->GetTop() == Origin.y;
        })) << "form at "
            << Form->GetLeft() << ", " << Form->GetTop() << "; window at " << Origin.x << ", " << Origin.y;
        switch (C.Position) {
        case poDefaultPosOnly: {
            const std::vector<long> Frame = X.FrameExtents(Client);
            EXPECT_GE(Origin.x - Frame[0], 0) << "the frame starts left of the screen";
            EXPECT_GE(Origin.y - Frame[2], 0) << "the title bar starts above the screen";
            break;
        }
        case poDesigned:
            EXPECT_EQ(Origin.x, 100);
            EXPECT_EQ(Origin.y, 150);
            break;
        default:
            EXPECT_NEAR(Origin.x, (X.ScreenWidth() - Form->GetWidth()) / 2, 1);
            EXPECT_NEAR(Origin.y, (X.ScreenHeight() - Form->GetHeight()) / 2, 1);
            break;
        }
    }
}

// Ends the loop if it is still running after its interval: the test fails then instead of hanging.
struct TWatchdog {
    bool Fired = false;
    void Fire(rtl::TObject*) {
        Fired = true;
        Application()->Terminate();
    }
};

TEST_F(WindowManager, AMainFormWhoseWindowIsDestroyedFromOutsideEndsTheLoop) {
    TForm* Form = nullptr;
    Application()->CreateForm(Form);
    const rtl::TScopeExit Free([Form] { Form->Free(); });
    ASSERT_EQ(Application()->GetMainForm(), Form);
    Form->SetCaption("Destroyed from outside");
    Form->SetBounds(0, 0, 300, 200);
    Form->Show();
    ASSERT_TRUE(vcltest::WaitUntilExposed(Form->Handle()));
    Window Client = 0;
    ASSERT_TRUE(TXServer::WaitFor([&] { return (Client = X.FindClient("Destroyed from outside")) != 0; }));

    TWatchdog Watchdog;
    auto* Timer = rtl::Create<TTimer>(Form);
    Timer->SetInterval(10000);
    Timer->SetOnTimer(rtl::TNotifyEvent::Make<&TWatchdog::Fire>(&Watchdog));
    X.Destroy(Client);
    Application()->Run();
    EXPECT_FALSE(Watchdog.Fired) << "the loop ran on without the window";
    EXPECT_FALSE(Form->HandleAllocated());
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    rtl::InitializeUnits();
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
