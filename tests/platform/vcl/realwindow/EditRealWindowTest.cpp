// tests/platform/vcl/realwindow/EditRealWindowTest.cpp
// A memo in a real window, driven through the X server as a user would: keys (one with no key of
// its own), the clipboard, a mouse drag, the wheel. What the memo holds afterwards, and the
// clipboard Qt sees, must follow.
#include "ExposedWindow.h"

#include "platform/rtl/Units.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/QtBackend.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

// Xlib last: its macros (None, Bool, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
    explicit operator bool() const {
        int Event, Error, Major, Minor;
        return FDisplay && XTestQueryExtension(FDisplay, &Event, &Error, &Major, &Minor);
    }
    Display* Get() const { return FDisplay; }

    // At a typist's pace: the client handles each event before the next comes.
    void Key(KeySym ASym, bool ADown) {
        XTestFakeKeyEvent(FDisplay, KeycodeOf(ASym), ADown, CurrentTime);
        XSync(FDisplay, False);
        Pause();
    }
    void Tap(KeySym ASym, KeySym AModifier = NoSymbol) {
        if (AModifier != NoSymbol)
            Key(AModifier, true);
        Key(ASym, true);
        Key(ASym, false);
        if (AModifier != NoSymbol)
            Key(AModifier, false);
    }
    void MoveTo(int X, int Y) {
        XTestFakeMotionEvent(FDisplay, -1, X, Y, CurrentTime);
        XSync(FDisplay, False);
        Pause();
    }
    void Button(unsigned AButton, bool ADown) {
        XTestFakeButtonEvent(FDisplay, AButton, ADown, CurrentTime);
        XSync(FDisplay, False);
        Pause();
    }

private:
    static void Pause() {
        for (int I = 0; I < 3; ++I) {
            Application()->ProcessMessages();
            rtl::Sleep(5);
        }
    }

    // A key symbol the keyboard map lacks (ö on a US map) is put on a spare key code first.
    KeyCode KeycodeOf(KeySym ASym) {
        if (const KeyCode Code = XKeysymToKeycode(FDisplay, ASym))
            return Code;
        int Min, Max;
        XDisplayKeycodes(FDisplay, &Min, &Max);
        int PerCode = 0;
        KeySym* Map = XGetKeyboardMapping(FDisplay, KeyCode(Min), Max - Min + 1, &PerCode);
        KeyCode Spare = 0;
        for (int Code = Max; Code >= Min && !Spare; --Code) {
            bool Empty = true;
            for (int I = 0; I < PerCode; ++I)
                Empty = Empty && Map[(Code - Min) * PerCode + I] == NoSymbol;
            if (Empty)
                Spare = KeyCode(Code);
        }
        XFree(Map);
        KeySym Syms[2] = {ASym, ASym};
        XChangeKeyboardMapping(FDisplay, Spare, 2, Syms, 1);
        XSync(FDisplay, False);
        // The client sees the new map once it has handled the mapping notice.
        for (int I = 0; I < 20; ++I) {
            Application()->ProcessMessages();
            rtl::Sleep(10);
        }
        return Spare;
    }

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

// Lets the input reach the memo when there is no state to wait for.
void Settle() {
    for (int I = 0; I < 10; ++I) {
        Application()->ProcessMessages();
        rtl::Sleep(10);
    }
}

std::pair<int, int> Selection(win::HWND Wnd) {
    win::DWORD Start = 0, End = 0;
    win::SendMessage(Wnd, EM_GETSEL, reinterpret_cast<win::WPARAM>(&Start),
                     reinterpret_cast<win::LPARAM>(&End));
    return {int(Start), int(End)};
}

std::string Line(TMemo* M, int AIndex) {
    return M->GetLines()->Get(AIndex);
}

TEST(EditRealWindow, TypingClipboardMouseAndWheelReachTheMemo) {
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

    TForm* Form = nullptr;
    Application()->CreateForm(Form);
    Form->SetBorderStyle(bsNone);
    Form->SetPosition(poDesigned);
    Form->SetBounds(100, 100, 320, 220);
    auto* Memo = rtl::Create<TMemo>(Form);
    Memo->GetFont()->SetName("Tahoma");
    Memo->GetFont()->SetHeight(-11);
    Memo->SetWordWrap(false);
    Memo->SetScrollBars(ssVertical);
    Memo->SetBounds(10, 10, 300, 200);
    Memo->SetParent(Form);
    std::string Text;
    for (int I = 1; I <= 40; ++I)
        Text += "\r\nline " + std::to_string(I);
    Memo->SetText(Text);
    Form->Show();
    const win::HWND Wnd = Memo->Handle();
    ASSERT_TRUE(vcltest::WaitUntilExposed(Form->Handle())) << "the window never appeared";

    win::RECT R;
    win::GetWindowRect(Wnd, &R);
    // X input goes to the window under the pointer when no window manager gives the focus.
    X.MoveTo(R.left + 150, R.top + 100);
    X.Button(1, true);
    X.Button(1, false);
    ASSERT_TRUE(Await([&] { return Memo->Focused(); })) << "the click did not focus the memo";
    // Keys reach Qt's window once the server has given it the input focus.
    ASSERT_TRUE(Await([] { return QGuiApplication::focusWindow() != nullptr; }))
        << "the window never got the focus";
    win::SendMessage(Wnd, EM_SETSEL, 0, 0);

    // "Hello wörld": ö has no virtual key and arrives as a packet.
    for (const KeySym S : {XK_H, XK_e, XK_l, XK_l, XK_o, XK_space, XK_w, XK_odiaeresis, XK_r, XK_l, XK_d})
        X.Tap(S, S == XK_H ? XK_Shift_L : NoSymbol);
    ASSERT_TRUE(Await([&] { return Line(Memo, 0) == "Hello wörld"; })) << "typed: " << Line(Memo, 0);

    for (int I = 0; I < 5; ++I)
        X.Tap(XK_Left, XK_Shift_L);
    ASSERT_TRUE(Await([&] { return Selection(Wnd) == std::make_pair(6, 11); }))
        << "selection " << Selection(Wnd).first << ".." << Selection(Wnd).second;
    X.Tap(XK_c, XK_Control_L);
    EXPECT_TRUE(Await([] { return QGuiApplication::clipboard()->text() == QString::fromUtf8("wörld"); }))
        << "Qt's clipboard: " << QGuiApplication::clipboard()->text().toStdString();
    X.Tap(XK_End);
    X.Tap(XK_v, XK_Control_L);
    EXPECT_TRUE(Await([&] { return Line(Memo, 0) == "Hello wörldwörld"; })) << "pasted: " << Line(Memo, 0);
    EXPECT_EQ(Selection(Wnd), std::make_pair(16, 16));

    // A drag over the second line selects within it.
    const int LineHeight = Memo->GetFont()->GetHeight() < 0 ? 13 : Memo->GetFont()->GetHeight();
    const int Y = R.top + 2 + 1 * LineHeight + LineHeight / 2;
    X.MoveTo(R.left + 3, Y);
    Settle();
    X.Button(1, true);
    Settle();
    X.MoveTo(R.left + 40, Y);
    Settle();
    X.Button(1, false);
    const int Line1 = int(win::SendMessage(Wnd, EM_LINEINDEX, 1, 0));
    EXPECT_TRUE(Await([&] {
        const auto [Start, End] = Selection(Wnd);
        return Start == Line1 && End > Line1 && End <= Line1 + 6;
    })) << "selection "
        << Selection(Wnd).first << ".." << Selection(Wnd).second;

    // One notch down scrolls three lines; the down arrow leaves the drag's line.
    X.Button(5, true);
    X.Button(5, false);
    EXPECT_TRUE(Await([&] { return win::SendMessage(Wnd, EM_GETFIRSTVISIBLELINE, 0, 0) == 3; }))
        << "first line " << win::SendMessage(Wnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    X.Tap(XK_Down);
    EXPECT_TRUE(Await([&] { return win::SendMessage(Wnd, EM_LINEFROMCHAR, win::WPARAM(-1), 0) == 2; }))
        << "caret line " << win::SendMessage(Wnd, EM_LINEFROMCHAR, win::WPARAM(-1), 0);

    // An input method's commit types its text where the caret is; it asks first whether text is taken.
    QWindow* Native = QGuiApplication::focusWindow();
    ASSERT_NE(Native, nullptr);
    QInputMethodQueryEvent Query(Qt::ImEnabled);
    QCoreApplication::sendEvent(Native, &Query);
    EXPECT_TRUE(Query.value(Qt::ImEnabled).toBool()) << "a caret exists";
    const std::string Before = Line(Memo, 2);
    QInputMethodEvent Commit;
    Commit.setCommitString(QString::fromUtf8("ü€"));
    QCoreApplication::sendEvent(Native, &Commit);
    EXPECT_TRUE(Await([&] { return Line(Memo, 2).find("ü€") != std::string::npos; }))
        << "line 2: " << Before << " -> " << Line(Memo, 2);

    // What the X server shows of the window.
    Settle();
    win::GetWindowRect(Form->Handle(), &R);
    XImage* Image = XGetImage(X.Get(), DefaultRootWindow(X.Get()), R.left, R.top, unsigned(R.right - R.left),
                              unsigned(R.bottom - R.top), AllPlanes, ZPixmap);
    ASSERT_NE(Image, nullptr);
    QImage Shot(Image->width, Image->height, QImage::Format_RGB32);
    for (int Row = 0; Row < Image->height; ++Row)
        for (int Col = 0; Col < Image->width; ++Col)
            Shot.setPixel(Col, Row, uint32_t(XGetPixel(Image, Col, Row)) | 0xFF000000u);
    XDestroyImage(Image);
    EXPECT_TRUE(Shot.save(QString::fromStdString(GOutputDir + "/edit_real_window.png")));
    Form->Free();
    Application()->ProcessMessages();
}

} // namespace

int main(int argc, char** argv) {
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--output-dir=", 13) == 0)
            GOutputDir = argv[I] + 13;
    testing::InitGoogleTest(&argc, argv);
    rtl::InitializeUnits();
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
