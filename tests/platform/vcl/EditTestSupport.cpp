// tests/platform/vcl/EditTestSupport.cpp
#include "EditTestSupport.h"

#include "platform/win/Clipboard.h"

namespace vcltest {

using namespace vcl;

// Adds no published properties of its own.
RTL_DESCRIBE(TLoggedMemo, B) {}

// Counts exact matches, so a name never logged gives 0.
int TLoggedMemo::Count(const std::string& AName) const {
    return int(std::count(Notices.begin(), Notices.end(), AName));
}

void TLoggedMemo::WndProc(TMessage& Message) {
    // Edit notifications reflected back from the parent arrive as CN_COMMAND, with the
    // notification code in the high word of WParam. Codes outside the table are not logged.
    if (Message.Msg == win::CN_COMMAND) {
        static const std::map<win::WORD, std::string> Names = {
            {EN_CHANGE, "EN_CHANGE"},     {EN_VSCROLL, "EN_VSCROLL"},   {EN_HSCROLL, "EN_HSCROLL"},
            {EN_SETFOCUS, "EN_SETFOCUS"}, {EN_KILLFOCUS, "EN_KILLFOCUS"}, {EN_MAXTEXT, "EN_MAXTEXT"}};
        if (const auto It = Names.find(win::HIWORD(Message.WParam)); It != Names.end())
            Notices.push_back(It->second);
    } else if (Message.Msg == win::WM_PAINT) {
        Notices.push_back("paint");
    } else if (Message.Msg == win::CN_CTLCOLOREDIT && NullBrush) {
        gdi::SetBkMode(reinterpret_cast<win::HDC>(Message.WParam), gdi::TRANSPARENT);
        Message.Result = reinterpret_cast<win::LRESULT>(gdi::GetStockObject(gdi::NULL_BRUSH));
        return;
    }
    // Logged messages still reach the inherited handler, so logging changes no behaviour.
    inherited::WndProc(Message);
}

EditFixture::EditFixture() {
    Form = Make<TPlainForm>(nullptr);
    Form->SetBounds(100, 100, 300, 200);
}

EditFixture::~EditFixture() {
    // Frees the form, the owner given to every memo and edit made here, then pumps so messages
    // left behind are drained before the next test.
    Form->Free();
    Pump();
}

// Font, bounds, scroll bars and wrapping are set before the memo is parented and the form shown,
// and the text after that. Notices are cleared at the end, so the setup's changes and paints never
// count toward a test's expectations.
TLoggedMemo* EditFixture::MakeMemo(const std::string& AText, TScrollStyle ABars, bool AWordWrap) {
    Memo = Make<TLoggedMemo>(Form);
    Memo->GetFont()->SetName("Tahoma");
    Memo->GetFont()->SetHeight(-11);
    Memo->SetBounds(0, 0, 200, 100);
    Memo->SetScrollBars(ABars);
    Memo->SetWordWrap(AWordWrap);
    Memo->SetParent(Form);
    Form->Show();
    Memo->SetText(AText);
    Memo->SetFocus();
    Process();
    Memo->Notices.clear();
    return Memo;
}

void EditFixture::Process() {
    Application()->ProcessMessages();
    Pump();
}

// Ctrl and Shift go down before the key and come up after it in reverse order. Process then
// delivers the resulting messages before returning.
void EditFixture::Key(int AVirtualKey, char32_t AChar, bool ACtrl, bool AShift) {
    if (ACtrl)
        Headless().PressKey(win::VK_CONTROL);
    if (AShift)
        Headless().PressKey(win::VK_SHIFT);
    Headless().PressKey(AVirtualKey, AChar);
    Headless().ReleaseKey(AVirtualKey);
    if (AShift)
        Headless().ReleaseKey(win::VK_SHIFT);
    if (ACtrl)
        Headless().ReleaseKey(win::VK_CONTROL);
    Process();
}

void EditFixture::Type(const std::string& AText) {
    // Upper-casing gives the virtual-key code for letters: 'a' is sent as key 'A' with the
    // character 'a'.
    for (char C : AText)
        Key(std::toupper(static_cast<unsigned char>(C)), char32_t(C));
}

void EditFixture::Select(int AAnchor, int ACaret) {
    // The anchor travels in WPARAM and the caret in LPARAM.
    win::SendMessage(Wnd(), EM_SETSEL, win::WPARAM(AAnchor), win::LPARAM(ACaret));
}

std::pair<int, int> EditFixture::Selection() {
    win::DWORD Start = 0, End = 0;
    // EM_GETSEL writes start and end through the two pointers.
    win::SendMessage(Wnd(), EM_GETSEL, reinterpret_cast<win::WPARAM>(&Start), reinterpret_cast<win::LPARAM>(&End));
    return {int(Start), int(End)};
}

} // namespace vcltest
