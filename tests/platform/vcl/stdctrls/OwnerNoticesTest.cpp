// tests/platform/vcl/stdctrls/OwnerNoticesTest.cpp
// What the standard controls rely on below them: children announced to their parent, and
// owner-draw notices a control sends itself coming back to it reflected.
#include "StdCtrlsTestSupport.h"

#include "platform/vcl/ListBoxControl.h"
#include "platform/win/WindowRecords.h"

namespace stdtest {

using namespace vcl;

namespace {

// Shared record of the messages LoggingProc logs, kept in a function-local static so it exists
// before the first window is made; the fixture clears it once the top window exists.
std::vector<std::string>& Trail() {
    static std::vector<std::string> T;
    return T;
}

// Returns the window's caption, at most 31 characters plus the terminator; log entries name
// windows this way, and the test captions are all short.
std::string Name(win::HWND Wnd) {
    char Text[32] = {};
    win::GetWindowText(Wnd, Text, sizeof Text);
    return Text;
}

// Parent notices are logged as "parent:create child id N" or "parent:destroy child id N": the low
// word of W gives the event, the high word the child's id and L the child window. Each window's
// own create and destroy are logged as well, and every message then goes to the default procedure.
win::LRESULT LoggingProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
    if (AMsg == win::WM_PARENTNOTIFY)
        Trail().push_back(Name(Wnd) + ":" + (win::LOWORD(W) == win::WM_CREATE ? "create " : "destroy ") +
                          Name(reinterpret_cast<win::HWND>(L)) + " id " + std::to_string(win::HIWORD(W)));
    else if (AMsg == win::WM_CREATE)
        Trail().push_back(Name(Wnd) + ":WM_CREATE");
    else if (AMsg == win::WM_DESTROY)
        Trail().push_back(Name(Wnd) + ":WM_DESTROY");
    return win::DefWindowProc(Wnd, AMsg, W, L);
}

class TParentNotifyTest : public testing::Test {
protected:
    // Trail is cleared after the top window is made so its own WM_CREATE does not appear in the
    // tests' expected lists.
    TParentNotifyTest() {
        win::WNDCLASS Class;
        Class.lpfnWndProc = LoggingProc;
        Class.lpszClassName = "ParentNotifyProbe";
        win::RegisterClass(&Class);
        Top = win::CreateWindowEx(0, "ParentNotifyProbe", "top", win::WS_POPUP, 0, 0, 200, 200, nullptr,
                                  nullptr, nullptr, nullptr);
        Trail().clear();
    }
    // The top window goes before the class is unregistered, since a class that still has windows
    // cannot be unregistered.
    ~TParentNotifyTest() override {
        win::DestroyWindow(Top);
        win::UnregisterClass("ParentNotifyProbe", nullptr);
    }
    // The id is passed in the menu argument, which for a child window is its control id; this is
    // the number the parent's notice reports in the high word.
    win::HWND Child(const char* AName, win::HWND AParent, win::DWORD AExStyle = 0, int AId = 7) {
        return win::CreateWindowEx(AExStyle, "ParentNotifyProbe", AName, win::WS_CHILD | win::WS_VISIBLE, 0,
                                   0, 50, 50, AParent, reinterpret_cast<win::HMENU>(intptr_t(AId)), nullptr,
                                   nullptr);
    }
    win::HWND Top = nullptr;
};

} // namespace

TEST_F(TParentNotifyTest, TheParentHearsOfAChildAfterItsCreateAndBeforeItsDestroy) {
    const win::HWND A = Child("a", Top);
    const win::HWND Quiet = Child("quiet", Top, win::WS_EX_NOPARENTNOTIFY);
    const win::HWND Inner = Child("inner", A, 0, 9);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"a:WM_CREATE", "top:create a id 7", "quiet:WM_CREATE",
                                                 "inner:WM_CREATE", "a:create inner id 9"}))
        << "only the direct parent, never for WS_EX_NOPARENTNOTIFY";
    Trail().clear();
    win::DestroyWindow(Quiet);
    // Destroying A also destroys Inner. The expected trail shows Top hearing of A before A's
    // WM_DESTROY, and A hearing nothing of Inner.
    win::DestroyWindow(A);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"quiet:WM_DESTROY", "top:destroy a id 7", "a:WM_DESTROY",
                                                 "inner:WM_DESTROY"}))
        << "a parent going itself hears nothing of its children";
    (void)Inner;
}

namespace {

// A control that draws through its own window, as a combo's face or a style hook does.
class TSelfDrawn : public TCustomListBox {
    RTL_CLASS(TSelfDrawn, TCustomListBox)
public:
    explicit TSelfDrawn(rtl::TComponent* AOwner) : TCustomListBox(AOwner) {}
    std::vector<std::string> Reflected;

protected:
    // Reflected draw and measure notices are recorded before every message is passed on, so the
    // list box still handles them; the item id is read from the DRAWITEMSTRUCT in LParam.
    void Dispatch(TMessage& Message) override {
        if (Message.Msg == win::CN_DRAWITEM)
            Reflected.push_back("CN_DRAWITEM " +
                                std::to_string(reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)->itemID));
        if (Message.Msg == win::CN_MEASUREITEM)
            Reflected.push_back("CN_MEASUREITEM");
        inherited::Dispatch(Message);
    }
};

RTL_DESCRIBE(TSelfDrawn, B) {}

} // namespace

using TOwnNotices = StdCtrlsFixture;

TEST_F(TOwnNotices, DrawAndMeasureSentToItselfComeBackReflected) {
    auto* List = Add<TSelfDrawn>(0, 0, 100, 60);
    Show();
    const win::HWND W = List->GetHandle();
    List->Reflected.clear();
    DRAWITEMSTRUCT Draw;
    Draw.CtlType = ODT_LISTBOX;
    Draw.CtlID = win::UINT(win::GetDlgCtrlID(W));
    Draw.itemID = 4;
    Draw.hwndItem = W;
    Draw.hDC = win::GetDC(W);
    // A WM_DRAWITEM whose hwndItem is the control itself comes back as CN_DRAWITEM, and the send
    // returns 1.
    EXPECT_EQ(win::SendMessage(W, win::WM_DRAWITEM, Draw.CtlID, reinterpret_cast<win::LPARAM>(&Draw)), 1);
    win::ReleaseDC(W, Draw.hDC);
    MEASUREITEMSTRUCT Measure;
    Measure.CtlID = Draw.CtlID;
    win::SendMessage(W, win::WM_MEASUREITEM, Measure.CtlID, reinterpret_cast<win::LPARAM>(&Measure));
    EXPECT_EQ(List->Reflected, (std::vector<std::string>{"CN_DRAWITEM 4", "CN_MEASUREITEM"}));

    // Another window's notice is not taken for the control's own.
    Draw.hwndItem = Form->GetHandle();
    List->Reflected.clear();
    // Here hwndItem names the form and the id is offset by 1000, so neither matches the control
    // and nothing should be reflected.
    win::SendMessage(W, win::WM_DRAWITEM, Draw.CtlID + 1000, reinterpret_cast<win::LPARAM>(&Draw));
    EXPECT_TRUE(List->Reflected.empty());
}

} // namespace stdtest
