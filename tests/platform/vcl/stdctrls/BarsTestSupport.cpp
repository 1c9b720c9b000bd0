// tests/platform/vcl/stdctrls/BarsTestSupport.cpp
#include "BarsTestSupport.h"

#include "platform/rtl/Clock.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/RebarControl.h"
#include "platform/vcl/ScrollBarControl.h"
#include "platform/vcl/StatusBarControl.h"
#include "platform/vcl/ToolBarControl.h"
#include "platform/vcl/UpDownControl.h"
#include "platform/win/Backend.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <map>

namespace barstest {

namespace {

// Global test environment that puts the headless back end in place before any test runs and
// registers the bar and spin window classes that the tests create.
class THeadlessEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // A headless back end that is already installed is kept, not replaced, so windows made
        // through it stay valid.
        if (!win::GetHeadlessBackend())
            win::SetBackend(win::CreateHeadlessBackend());
        // Test programs start no units, so the window classes are registered here.
        vcl::RegisterScrollBarClass();
        vcl::RegisterUpDownClass();
        vcl::RegisterStatusBarClass();
        vcl::RegisterToolBarClass();
        vcl::RegisterRebarClass();
    }
};

// Registering from a namespace-scope initializer means linking this file is enough. gtest takes
// ownership of the environment object.
[[maybe_unused]] testing::Environment* const Environment = testing::AddGlobalTestEnvironment(new THeadlessEnvironment);

// GNow and GStart are in seconds, because the clock lambda hands GNow to rtl. Stamp and Elapsed
// report milliseconds, rounded: GNow 1000.0126 gives 12.6 + 0.5, truncated to 13.
double GNow = 1000.0;
double GStart = 1000.0;
bool GFakeClock = false; // without one, every entry is stamped 0

// Static map from parent handle to its recorder, so the static Proc can find the object. Entries
// are added by the constructor and erased by the destructor.
std::map<win::HWND, TRecordingParent*>& Parents() {
    static std::map<win::HWND, TRecordingParent*> Map;
    return Map;
}

// Registered once by the first TRecordingParent. Later constructors find it through GetClassInfo
// and skip registration.
constexpr const char* ParentClass = "BarsTestParent";

std::string Stamp() {
    return GFakeClock ? std::to_string(int((GNow - GStart) * 1000.0 + 0.5)) + " " : "0 ";
}

// The reinterpret_casts rely on each notify record beginning with its NMHDR, with the code
// deciding which record it is. Codes not handled here print as a signed number after "NOTIFY ".
std::string DescribeNotify(const win::NMHDR& H) {
    std::string S = "NOTIFY ";
    if (H.code == vcl::UDN_DELTAPOS) {
        const auto& N = reinterpret_cast<const vcl::NMUPDOWN&>(H);
        return S + "UDN_DELTAPOS " + std::to_string(N.iPos) + " " + std::to_string(N.iDelta);
    }
    if (H.code == vcl::TBN_DROPDOWN) {
        const auto& N = reinterpret_cast<const vcl::NMTOOLBAR&>(H);
        return S + "TBN_DROPDOWN " + std::to_string(N.iItem);
    }
    if (H.code == vcl::RBN_HEIGHTCHANGE)
        return S + "RBN_HEIGHTCHANGE";
    if (H.code == vcl::RBN_CHEVRONPUSHED) {
        const auto& N = reinterpret_cast<const vcl::NMREBARCHEVRON&>(H);
        return S + "RBN_CHEVRONPUSHED " + std::to_string(N.uBand) + " " + std::to_string(N.wID) + " " +
               std::to_string(N.rc.left) + "," + std::to_string(N.rc.top) + "," + std::to_string(N.rc.right) +
               "," + std::to_string(N.rc.bottom);
    }
    if (H.code == vcl::NM_CUSTOMDRAW) {
        const auto& N = reinterpret_cast<const vcl::NMCUSTOMDRAW&>(H);
        // Only exact stage values are named; any other combination prints "?".
        const char* Stage = N.dwDrawStage == vcl::CDDS_PREPAINT        ? "PREPAINT"
                            : N.dwDrawStage == vcl::CDDS_POSTPAINT     ? "POSTPAINT"
                            : N.dwDrawStage == vcl::CDDS_ITEMPREPAINT  ? "ITEMPREPAINT"
                            : N.dwDrawStage == vcl::CDDS_ITEMPOSTPAINT ? "ITEMPOSTPAINT"
                                                                       : "?";
        std::string Line = S + "CUSTOMDRAW " + Stage;
        // Item stages, those with the CDDS_ITEM bit, add the item spec and state. For example
        // "CUSTOMDRAW ITEMPREPAINT 2 0".
        if (N.dwDrawStage & vcl::CDDS_ITEM)
            Line.append(" ").append(std::to_string(N.dwItemSpec)).append(" ").append(std::to_string(N.uItemState));
        return Line;
    }
    return S + std::to_string(int(H.code));
}

} // namespace

TRecordingParent::TRecordingParent(int AWidth, int AHeight) {
    win::WNDCLASS Existing;
    if (!win::GetClassInfo(nullptr, ParentClass, &Existing)) {
        win::WNDCLASS Class;
        Class.lpfnWndProc = Proc;
        Class.lpszClassName = ParentClass;
        win::RegisterClass(&Class);
    }
    // The map entry is added only after CreateWindowEx returns. Messages sent during creation
    // therefore find no Self in Proc and go to DefWindowProc unlogged.
    FWnd = win::CreateWindowEx(0, ParentClass, "", win::WS_POPUP | win::WS_VISIBLE | win::WS_CLIPCHILDREN, 100,
                               100, AWidth, AHeight, nullptr, nullptr, nullptr, nullptr);
    Parents()[FWnd] = this;
}

// The window is unmapped before it is destroyed, so messages sent during DestroyWindow go to
// DefWindowProc rather than to this dying object. IsWindow guards against a window already gone.
TRecordingParent::~TRecordingParent() {
    Parents().erase(FWnd);
    if (win::IsWindow(FWnd))
        win::DestroyWindow(FWnd);
    win::ResetInputState();
}

// For a WS_CHILD window the menu argument is the control id, hence the cast of 1. WS_CHILD and
// WS_VISIBLE are always added to the given style.
win::HWND TRecordingParent::Child(const char* AClass, win::DWORD AStyle, int X, int Y, int AWidth, int AHeight) {
    return win::CreateWindowEx(0, AClass, "", AStyle | win::WS_CHILD | win::WS_VISIBLE, X, Y, AWidth, AHeight, FWnd,
                               reinterpret_cast<win::HMENU>(1), nullptr, nullptr);
}

// OnMessage sees every message for a mapped window before the switch, including those finally
// answered by DefWindowProc.
win::LRESULT TRecordingParent::Proc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
    const auto It = Parents().find(Wnd);
    TRecordingParent* Self = It == Parents().end() ? nullptr : It->second;
    if (!Self)
        return win::DefWindowProc(Wnd, AMsg, W, L);
    if (Self->OnMessage)
        Self->OnMessage(AMsg, W, L);
    switch (AMsg) {
    case win::WM_VSCROLL:
    case win::WM_HSCROLL: {
        // For scroll messages lParam is the sending bar's handle. When it is zero or not a direct
        // child of this window, the entry ends in " from?", for example "VSCROLL 5 0 from?".
        const bool FromChild = L && win::GetParent(reinterpret_cast<win::HWND>(L)) == Wnd;
        Self->Log.push_back(Stamp() + (AMsg == win::WM_VSCROLL ? "VSCROLL " : "HSCROLL ") +
                            std::to_string(win::LOWORD(W)) + " " + std::to_string(win::HIWORD(W)) +
                            (FromChild ? "" : " from?"));
        return 0;
    }
    case win::WM_NOTIFY: {
        const auto& H = *reinterpret_cast<const win::NMHDR*>(L);
        // Custom draw is filtered before NotifyAnswer, so with LogCustomDraw off the answer
        // callback never sees it.
        if (H.code == vcl::NM_CUSTOMDRAW && !Self->LogCustomDraw)
            return 0;
        Self->Log.push_back(Stamp() + DescribeNotify(H));
        return Self->NotifyAnswer ? Self->NotifyAnswer(H) : 0;
    }
    case win::WM_COMMAND:
        Self->Log.push_back(Stamp() + "COMMAND " + std::to_string(win::LOWORD(W)) + " " +
                            std::to_string(win::HIWORD(W)));
        return 0;
    case win::WM_DRAWITEM: {
        const auto& D = *reinterpret_cast<const vcl::DRAWITEMSTRUCT*>(L);
        Self->Log.push_back(Stamp() + "DRAWITEM " + std::to_string(D.itemID) + " " + std::to_string(D.itemData));
        // Returning 1 reports the item as drawn.
        return 1;
    }
    default:
        return win::DefWindowProc(Wnd, AMsg, W, L);
    }
}

// Both values reset to 1000 s, so Elapsed starts at 0 for each clock. From here on rtl reads GNow
// through the lambda.
TFakeClock::TFakeClock() {
    GNow = GStart = 1000.0;
    GFakeClock = true;
    rtl::SetMonotonicClock([] { return GNow; });
}

// GNow is left as is; clearing GFakeClock makes Stamp fall back to "0 ".
TFakeClock::~TFakeClock() {
    rtl::SetMonotonicClock(nullptr);
    GFakeClock = false;
}

// Milliseconds become seconds: Advance(250) moves GNow by 0.25. Pump then runs whatever the new
// time made due.
void TFakeClock::Advance(double AMilliseconds) {
    GNow += AMilliseconds / 1000.0;
    Pump();
}

int TFakeClock::Elapsed() const {
    return int((GNow - GStart) * 1000.0 + 0.5);
}

// No owner is given, so nothing frees the form but the test. Pump lets the show and its first
// paint finish before the caller looks.
vcl::TForm* MakeForm() {
    auto* Form = rtl::Create<vcl::TForm>(nullptr);
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetPosition(vcl::poDesigned);
    Form->SetBounds(100, 100, 400, 300);
    Form->Show();
    Pump();
    return Form;
}

// The whole root window is grabbed, then the child's client area is cut out at its offset within
// the root's frame. Example: frame left 100, client origin x 112, so column X reads root column 12
// + X. Pixels outside the grab become 0.
win::TPixelImage GrabClient(win::HWND Wnd) {
    Pump();
    win::PresentWindows();
    const win::HWND Root = win::GetAncestor(Wnd, win::GA_ROOT);
    const win::TPixelImage Whole = win::GetHeadlessBackend()->GrabWindow(Root);
    win::RECT Client, Frame;
    win::GetClientRect(Wnd, &Client);
    win::GetWindowRect(Root, &Frame);
    win::POINT Origin{0, 0};
    win::ClientToScreen(Wnd, &Origin);
    win::TPixelImage Part;
    // The client rectangle's left and top are 0, so right and bottom are its width and height.
    Part.Width = Client.right;
    Part.Height = Client.bottom;
    for (int Y = 0; Y < Part.Height; ++Y)
        for (int X = 0; X < Part.Width; ++X) {
            const int WX = Origin.x - Frame.left + X, WY = Origin.y - Frame.top + Y;
            const bool Inside = WX >= 0 && WY >= 0 && WX < Whole.Width && WY < Whole.Height;
            Part.Pixels.push_back(Inside ? Whole.Pixel(WX, WY) : 0);
        }
    return Part;
}

void Pump() {
    win::MSG Msg;
    // The 10000-message cap stops a control that keeps posting to itself from hanging the test.
    for (int I = 0; I < 10000 && win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE); ++I) {
        win::TranslateMessage(&Msg);
        win::DispatchMessage(&Msg);
    }
}

namespace {

// Points are converted to screen coordinates before queueing, and every event uses the left
// button. Pump runs after each event so it is handled before the next one is queued.
void Mouse(win::TInputEvent::TKind AKind, win::HWND Wnd, int X, int Y) {
    win::POINT P{X, Y};
    win::ClientToScreen(Wnd, &P);
    win::TInputEvent E;
    E.Kind = AKind;
    E.Point = P;
    E.Button = win::VK_LBUTTON;
    win::QueueInput(E);
    Pump();
}

} // namespace

void Press(win::HWND Wnd, int X, int Y) {
    // The move comes first so the pointer is over the press point when the button goes down.
    Mouse(win::TInputEvent::TKind::MouseMove, Wnd, X, Y);
    Mouse(win::TInputEvent::TKind::MouseDown, Wnd, X, Y);
}

void Release(win::HWND Wnd, int X, int Y) {
    Mouse(win::TInputEvent::TKind::MouseUp, Wnd, X, Y);
}

void MoveTo(win::HWND Wnd, int X, int Y) {
    Mouse(win::TInputEvent::TKind::MouseMove, Wnd, X, Y);
}

} // namespace barstest
