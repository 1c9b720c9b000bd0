// tests/platform/vcl/stdctrls/StdCtrlsTestSupport.cpp
#include "StdCtrlsTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/ListBoxControl.h"

#include <map>

namespace stdtest {

using namespace vcl;

namespace {

// Names a WM_COMMAND code by reading it against the table of its sender's kind, combo codes for
// either combo class and list codes otherwise; a code missing from that table is logged as
// "WM_COMMAND" followed by its number.
std::string CommandName(TWinControl* ASender, win::WORD ACode) {
    static const std::map<win::WORD, std::string> ListNames = {{LBN_SELCHANGE, "LBN_SELCHANGE"},
                                                               {LBN_DBLCLK, "LBN_DBLCLK"},
                                                               {LBN_SELCANCEL, "LBN_SELCANCEL"},
                                                               {LBN_SETFOCUS, "LBN_SETFOCUS"},
                                                               {LBN_KILLFOCUS, "LBN_KILLFOCUS"}};
    static const std::map<win::WORD, std::string> ComboNames = {
        {CBN_SELCHANGE, "CBN_SELCHANGE"},   {CBN_DBLCLK, "CBN_DBLCLK"},
        {CBN_SETFOCUS, "CBN_SETFOCUS"},     {CBN_KILLFOCUS, "CBN_KILLFOCUS"},
        {CBN_EDITCHANGE, "CBN_EDITCHANGE"}, {CBN_EDITUPDATE, "CBN_EDITUPDATE"},
        {CBN_DROPDOWN, "CBN_DROPDOWN"},     {CBN_CLOSEUP, "CBN_CLOSEUP"},
        {CBN_SELENDOK, "CBN_SELENDOK"},     {CBN_SELENDCANCEL, "CBN_SELENDCANCEL"}};
    // When FindControl found no control, both casts yield null and the list table is used.
    const bool Combo = dynamic_cast<TCustomComboBox*>(ASender) || dynamic_cast<TCustomComboBoxEx*>(ASender);
    const auto& Names = Combo ? ComboNames : ListNames;
    const auto It = Names.find(ACode);
    return It == Names.end() ? "WM_COMMAND " + std::to_string(ACode) : It->second;
}

} // namespace

RTL_DESCRIBE(TRecordingForm, B) {}

// Borderless, and poDesigned keeps the form at the (100, 100) position given to SetBounds, with a
// 400 x 300 size.
TRecordingForm::TRecordingForm(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
    SetBounds(100, 100, 400, 300);
}

// compare(0, n, prefix) == 0 is a starts-with test, so the empty default prefix matches every
// notice; names come back in arrival order.
std::vector<std::string> TRecordingForm::Names(const std::string& APrefix) const {
    std::vector<std::string> Result;
    for (const TNotice& N : Notices)
        if (N.Name.compare(0, APrefix.size(), APrefix) == 0)
            Result.push_back(N.Name);
    return Result;
}

// The same starts-with filter as Names, but it returns whole notices so a test can check their
// recorded state.
std::vector<TNotice> TRecordingForm::Only(const std::string& APrefix) const {
    std::vector<TNotice> Result;
    for (const TNotice& N : Notices)
        if (N.Name.compare(0, APrefix.size(), APrefix) == 0)
            Result.push_back(N);
    return Result;
}

// Each notice is recorded before the inherited handler runs, so the recorded state is the sender's
// state as the notice arrived.
void TRecordingForm::WndProc(TMessage& Message) {
    TNotice Notice;
    win::HWND Sender = nullptr;
    switch (Message.Msg) {
    case win::WM_COMMAND: {
        Sender = reinterpret_cast<win::HWND>(Message.LParam);
        TWinControl* Control = TWinControl::FindControl(Sender);
        Notice.Name = CommandName(Control, win::HIWORD(Message.WParam));
        if (dynamic_cast<TCustomComboBox*>(Control) || dynamic_cast<TCustomComboBoxEx*>(Control)) {
            // The current selection is read at notice time; the list counts as shown only when the
            // combo reports a list window and that window is visible.
            Notice.CurSel = int(win::SendMessage(Sender, CB_GETCURSEL, 0, 0));
            COMBOBOXINFO Info;
            win::SendMessage(Sender, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<win::LPARAM>(&Info));
            Notice.ListShown = Info.hwndList && win::IsWindowVisible(Info.hwndList);
        } else {
            Notice.CurSel = int(win::SendMessage(Sender, LB_GETCURSEL, 0, 0));
        }
        break;
    }
    case win::WM_DRAWITEM: {
        const auto* D = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
        Notice.Name = "WM_DRAWITEM";
        Notice.Item = int(D->itemID);
        Notice.State = D->itemState;
        Notice.Action = D->itemAction;
        Sender = D->hwndItem;
        break;
    }
    case win::WM_MEASUREITEM: {
        // No sender is taken for WM_MEASUREITEM, so OnNotice receives a null handle for it.
        const auto* M = reinterpret_cast<const MEASUREITEMSTRUCT*>(Message.LParam);
        Notice.Name = "WM_MEASUREITEM";
        Notice.Item = int(M->itemID);
        break;
    }
    case win::WM_CTLCOLORLISTBOX:
        Notice.Name = "WM_CTLCOLORLISTBOX";
        Sender = reinterpret_cast<win::HWND>(Message.LParam);
        break;
    case win::WM_PARENTNOTIFY:
        // The low word of wParam names the event; any event other than WM_CREATE is logged as a
        // destroy.
        Notice.Name = win::LOWORD(Message.WParam) == win::WM_CREATE ? "WM_PARENTNOTIFY create"
                                                                    : "WM_PARENTNOTIFY destroy";
        Sender = reinterpret_cast<win::HWND>(Message.LParam);
        break;
    default:
        break;
    }
    // Only messages that were given a name are logged, and each is pushed before OnNotice runs, so
    // the handler already finds it in Notices.
    if (!Notice.Name.empty()) {
        Notices.push_back(Notice);
        if (OnNotice)
            OnNotice(Notice, Sender);
    }
    // The inherited handler runs for every message, recorded or not.
    inherited::WndProc(Message);
}

win::POINT ScreenPoint(TWinControl* AControl, int X, int Y) {
    win::POINT P{X, Y};
    win::ClientToScreen(AControl->GetHandle(), &P);
    return P;
}

void ClickAt(TWinControl* AControl, int X, int Y, bool AShift, bool ACtrl) {
    const win::POINT P = ScreenPoint(AControl, X, Y);
    // The modifiers go down before the click and come up in reverse order after a pump, so the
    // click is handled while they are still held.
    if (AShift)
        Headless().PressKey(win::VK_SHIFT);
    if (ACtrl)
        Headless().PressKey(win::VK_CONTROL);
    Headless().Click(P.x, P.y);
    Pump();
    if (ACtrl)
        Headless().ReleaseKey(win::VK_CONTROL);
    if (AShift)
        Headless().ReleaseKey(win::VK_SHIFT);
    // A second pump delivers the key releases before the caller checks anything.
    Pump();
}

void Key(int AVirtualKey, char32_t AChar) {
    // The character goes with the key press only; the release carries the virtual key alone.
    Headless().PressKey(AVirtualKey, AChar);
    Headless().ReleaseKey(AVirtualKey);
    Pump();
}

void UseTestFont(TControl* AControl) {
    AControl->GetFont()->SetName("Tahoma");
    AControl->GetFont()->SetHeight(-11);
}

StdCtrlsFixture::StdCtrlsFixture() {
    Form = rtl::Create<TRecordingForm>(nullptr);
}

StdCtrlsFixture::~StdCtrlsFixture() {
    // Pumping after Free drains whatever messages the form's destruction posted, so none of them
    // reach the next test.
    Form->Free();
    Pump();
}

void StdCtrlsFixture::Show() {
    Form->Show();
    Pump();
}

} // namespace stdtest
