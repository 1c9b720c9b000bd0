// tests/platform/vcl/VclTestSupport.cpp
#include "VclTestSupport.h"

#include <map>

namespace vcltest {

using namespace vcl;

namespace {

// Before any test: the in-memory screen, whatever the machine has.
class THeadlessEnvironment : public testing::Environment {
public:
    // Installs the in-memory backend only when none is present, so a backend set earlier is kept.
    void SetUp() override {
        if (!win::GetHeadlessBackend())
            win::SetBackend(win::CreateHeadlessBackend());
    }
};

// Registering during static initialisation makes gtest run SetUp before the first test. gtest
// takes ownership of the environment object.
[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new THeadlessEnvironment);

// Points at the live TFakeClock's time so that the captureless lambda passed to SetMonotonicClock
// can read it. It is null while no fake clock exists.
double* GClock = nullptr;

} // namespace

// WM_PAINT with a DC is logged "WM_PAINT(DC)", WM_PRINT with its flags: "WM_PRINT(2)".
void Record(const std::string& ATag, const TMessage& M) {
    // Messages that MessageName does not know are not logged at all.
    std::string Name = MessageName(M.Msg);
    if (Name.empty())
        return;
    if (M.Msg == win::WM_PAINT && M.WParam)
        Name += "(DC)";
    else if (M.Msg == win::WM_PRINT)
        Name.append("(").append(std::to_string(M.LParam)).append(")");
    // Entries take the form "Tag:Name"; Trace later splits them at the first colon.
    Log().push_back(ATag + ":" + Name);
}

// A function-local static: one log shared by every recorder, created on first use and never
// cleared here.
std::vector<std::string>& Log() {
    static std::vector<std::string> Entries;
    return Entries;
}

std::string MessageName(win::UINT AMsg) {
    // Built once. Any message not listed maps to the empty string, which Record treats as "do not
    // log".
    static const std::map<win::UINT, std::string> Names = {
        {win::WM_CREATE, "WM_CREATE"},
        {win::WM_MOVE, "WM_MOVE"},
        {win::WM_SIZE, "WM_SIZE"},
        {win::WM_SETFOCUS, "WM_SETFOCUS"},
        {win::WM_KILLFOCUS, "WM_KILLFOCUS"},
        {win::WM_PAINT, "WM_PAINT"},
        {win::WM_FONTCHANGE, "WM_FONTCHANGE"},
        {win::WM_ERASEBKGND, "WM_ERASEBKGND"},
        {win::WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {win::WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {win::WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {win::WM_NCPAINT, "WM_NCPAINT"},
        {win::WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
        {win::WM_KEYDOWN, "WM_KEYDOWN"},
        {win::WM_KEYUP, "WM_KEYUP"},
        {win::WM_CHAR, "WM_CHAR"},
        {win::WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {win::WM_LBUTTONUP, "WM_LBUTTONUP"},
        {win::WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {win::WM_MOUSELEAVE, "WM_MOUSELEAVE"},
        {win::WM_PRINT, "WM_PRINT"},
        {win::WM_TIMER, "WM_TIMER"},
        {win::CM_MOUSEENTER, "CM_MOUSEENTER"},
        {win::CM_MOUSELEAVE, "CM_MOUSELEAVE"},
        {win::CM_FOCUSCHANGED, "CM_FOCUSCHANGED"},
        {win::CM_DIALOGKEY, "CM_DIALOGKEY"},
        {win::CM_DIALOGCHAR, "CM_DIALOGCHAR"},
        {win::CM_WANTSPECIALKEY, "CM_WANTSPECIALKEY"},
        {win::CM_ENTER, "CM_ENTER"},
        {win::CM_EXIT, "CM_EXIT"},
        {win::CM_COLORCHANGED, "CM_COLORCHANGED"},
        {win::CM_FONTCHANGED, "CM_FONTCHANGED"},
        {win::CM_PARENTCOLORCHANGED, "CM_PARENTCOLORCHANGED"},
        {win::CM_PARENTFONTCHANGED, "CM_PARENTFONTCHANGED"},
        {win::CM_ENABLEDCHANGED, "CM_ENABLEDCHANGED"},
        {win::CM_VISIBLECHANGED, "CM_VISIBLECHANGED"},
        {win::CM_TEXTCHANGED, "CM_TEXTCHANGED"},
        {win::CM_SEPAINT, "CM_SEPAINT"},
        {win::CM_SENCPAINT, "CM_SENCPAINT"},
        {win::CN_COMMAND, "CN_COMMAND"},
        {win::CN_CTLCOLOREDIT, "CN_CTLCOLOREDIT"},
        {win::CN_NOTIFY, "CN_NOTIFY"},
        {win::CN_KEYDOWN, "CN_KEYDOWN"},
        {0x504, "WM_PARENTBGCHANGED"},
    };
    // find rather than operator[], so an unknown message adds no entry to the map.
    const auto It = Names.find(AMsg);
    return It == Names.end() ? std::string() : It->second;
}

// An empty set keeps every entry. Otherwise an entry is kept when its name matches exactly or when
// its text before "(" matches, so "WM_PAINT" selects both "WM_PAINT" and "WM_PAINT(DC)".
std::vector<std::string> Trace(const std::set<std::string>& ANames) {
    std::vector<std::string> Result;
    for (const std::string& E : Log()) {
        // If an entry has no colon, find returns npos, npos + 1 wraps to 0, and the whole entry is
        // taken as the name.
        const std::string Name = E.substr(E.find(':') + 1);
        if (ANames.empty() || ANames.count(Name) || ANames.count(Name.substr(0, Name.find('('))))
            Result.push_back(E);
    }
    return Result;
}

// --- TRecordingControl

RTL_DESCRIBE(TRecordingControl, B) {}

// The message is recorded first, before anything can swallow it. CM_WANTSPECIALKEY is then
// answered from WantSpecialKey when that is nonzero, and Answer may consume the message. Otherwise
// default handling runs.
void TRecordingControl::WndProc(TMessage& Message) {
    Record(Tag, Message);
    if (Message.Msg == win::CM_WANTSPECIALKEY && WantSpecialKey) {
        Message.Result = WantSpecialKey;
        return;
    }
    if (Answer && Answer(Message))
        return;
    inherited::WndProc(Message);
}

// Logs "Tag:Paint", counts the call and fills the client area with Fill before the hook runs, so
// the hook draws on top.
void TRecordingControl::Paint() {
    Log().push_back(Tag + ":Paint");
    ++Paints;
    Canvas()->GetBrush()->SetColor(Fill);
    Canvas()->FillRect(GetClientRect());
    if (OnPaintHook)
        OnPaintHook();
}

// --- TRecordingGraphic

RTL_DESCRIBE(TRecordingGraphic, B) {}

void TRecordingGraphic::WndProc(TMessage& Message) {
    Record(Tag, Message);
    inherited::WndProc(Message);
}

void TRecordingGraphic::Paint() {
    Log().push_back(Tag + ":Paint");
    ++Paints;
    Canvas()->GetBrush()->SetColor(Fill);
    Canvas()->FillRect(GetClientRect());
}

// --- TPlainForm

RTL_DESCRIBE(TPlainForm, B) {}

// Borderless with a designed position, so the bounds 100, 100, 200 x 150 are used as given.
TPlainForm::TPlainForm(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
    SetBounds(100, 100, 200, 150);
}

// --- helpers

void Pump() {
    // Dispatches at most 10000 queued messages, stopping early at WM_QUIT. The bound ends the loop
    // even if handlers keep posting. The windows are then presented so that grabs see the latest
    // drawing.
    win::MSG Msg;
    for (int I = 0; I < 10000 && win::PeekMessage(&Msg, nullptr, 0, 0, win::PM_REMOVE); ++I) {
        if (Msg.message == win::WM_QUIT)
            break;
        win::TranslateMessage(&Msg);
        win::DispatchMessage(&Msg);
    }
    win::PresentWindows();
}

// Only one fake clock can be live at a time, since GClock holds a single pointer.
TFakeClock::TFakeClock() {
    GClock = &FNow;
    rtl::SetMonotonicClock([] { return *GClock; });
}

TFakeClock::~TFakeClock() {
    // The clock is removed before GClock is cleared, so the installed lambda never reads a null
    // pointer.
    rtl::SetMonotonicClock(nullptr);
    GClock = nullptr;
}

void TFakeClock::Advance(double AMilliseconds) {
    // FNow is in seconds; Advance(250) adds 0.25.
    FNow += AMilliseconds / 1000.0;
}

uint32_t Rgb(TColor AColor) {
    const win::COLORREF C = win::COLORREF(ColorToRGB(AColor));
    // Returns 0x00RRGGBB from a COLORREF, which keeps red in its low byte. This matches what
    // BitmapRgb yields from a 32-bit row masked to its low 24 bits.
    return (uint32_t(win::GetRValue(C)) << 16) | (uint32_t(win::GetGValue(C)) << 8) | win::GetBValue(C);
}

uint32_t BitmapRgb(TBitmap* ABitmap, int X, int Y) {
    // Flushes pending GDI drawing so the scan line holds the latest pixels.
    gdi::GdiFlush();
    const auto* Row = static_cast<const uint32_t*>(ABitmap->ScanLine(Y));
    return Row[X] & 0xFFFFFF;
}

win::HeadlessBackend& Headless() {
    return *win::GetHeadlessBackend();
}

win::TPixelImage GrabWindow(win::HWND Wnd) {
    // Presents the windows first so the headless backend grabs the current content.
    win::PresentWindows();
    return Headless().GrabWindow(Wnd);
}

} // namespace vcltest
