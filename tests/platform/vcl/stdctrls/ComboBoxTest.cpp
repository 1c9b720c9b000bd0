// tests/platform/vcl/stdctrls/ComboBoxTest.cpp
// The combo box window and TComboBox: face geometry, creation, the drop-down list, notice orders.
#include "StdCtrlsTestSupport.h"

#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Timers.h"

#include <algorithm>

namespace stdtest {

using namespace vcl;

namespace {

// Reads the window's class name into a zero-filled 64-byte buffer, so the returned string always
// ends at the first zero even if the call writes nothing.
std::string ClassOf(win::HWND Wnd) {
    char Name[64] = {};
    win::GetClassName(Wnd, Name, sizeof Name);
    return Name;
}

// Logs what the combo itself receives while it is made: its children's creation notices and the
// measuring of its face.
class TLoggedCombo : public TComboBox {
    RTL_CLASS(TLoggedCombo, TComboBox)
public:
    explicit TLoggedCombo(rtl::TComponent* AOwner) : TComboBox(AOwner) {}
    std::vector<std::string> Seen;

protected:
    // Each entry is logged before the message goes on to the inherited handler, so Seen keeps the
    // order in which the combo receives messages. A WM_PARENTNOTIFY whose low word is WM_CREATE
    // carries the new child's handle in LParam. A CN_MEASUREITEM is tagged " creating" while
    // csCreating is still set.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == win::WM_PARENTNOTIFY && win::LOWORD(Message.WParam) == win::WM_CREATE)
            Seen.push_back("create " + ClassOf(reinterpret_cast<win::HWND>(Message.LParam)));
        if (Message.Msg == win::CN_MEASUREITEM) {
            const auto* M = reinterpret_cast<const MEASUREITEMSTRUCT*>(Message.LParam);
            Seen.push_back("measure " + std::to_string(int(M->itemID)) +
                           (GetControlState().Contains(csCreating) ? " creating" : ""));
        }
        inherited::WndProc(Message);
    }
};

RTL_DESCRIBE(TLoggedCombo, B) {}

class TComboTest : public StdCtrlsFixture {
protected:
    // The style is set before any item is added, and Show runs last so the handle exists when the
    // caller inspects it. Items are named by index: AItems 3 gives "Item 0", "Item 1" and "Item
    // 2".
    TComboBox* MakeCombo(int AItems, TComboBoxStyle AStyle = csDropDownList, int X = 10, int Y = 10) {
        TComboBox* Combo = Add<TComboBox>(X, Y, 145, 21);
        Combo->SetStyle(AStyle);
        for (int I = 0; I < AItems; ++I)
            Combo->GetItems()->Add("Item " + std::to_string(I));
        Show();
        return Combo;
    }
    // Asks the combo window itself for its parts: the button and item rectangles, the edit handle
    // (hwndItem) and the drop-down list (hwndList).
    static COMBOBOXINFO Info(TComboBox* ACombo) {
        COMBOBOXINFO I;
        win::SendMessage(ACombo->GetHandle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<win::LPARAM>(&I));
        return I;
    }
    static win::RECT WindowRect(win::HWND Wnd) {
        win::RECT R;
        win::GetWindowRect(Wnd, &R);
        return R;
    }
    // Opens by a click on the button.
    void Open(TComboBox* ACombo) { ClickAt(ACombo, 135, 10); }
    // Client point of item AIndex in the open list.
    static win::POINT ListPoint(TComboBox* ACombo, int AIndex) {
        // Rows are taken as 13 px, the item height FaceGeometry expects. x 10 and +6 land inside
        // the row: item 3 gives client y 45. That point is then turned into screen coordinates for
        // the headless mouse.
        win::POINT P{10, AIndex * 13 + 6};
        win::ClientToScreen(Info(ACombo).hwndList, &P);
        return P;
    }
};

} // namespace

// For a 145 x 21 face, the button spans 126..143 and the item spans 3..125, one pixel left of the
// button. The editable combo sits at y 40 so it does not overlap the first one.
TEST_F(TComboTest, FaceGeometry) {
    TComboBox* Combo = MakeCombo(3);
    EXPECT_EQ(Combo->GetHeight(), 21); // face item 15 + 6
    const COMBOBOXINFO I = Info(Combo);
    EXPECT_EQ(TRect(I.rcButton), TRect(126, 2, 143, 19));
    EXPECT_EQ(TRect(I.rcItem), TRect(3, 3, 125, 18));
    EXPECT_EQ(I.hwndItem, nullptr) << "a drop-down list has no edit";
    EXPECT_EQ(Combo->GetItemHeight(), 13);

    TComboBox* Editable = MakeCombo(3, csDropDown, 10, 40);
    const COMBOBOXINFO E = Info(Editable);
    ASSERT_NE(E.hwndItem, nullptr);
    win::RECT Edit = WindowRect(E.hwndItem);
    win::POINT Origin{0, 0};
    win::ClientToScreen(Editable->GetHandle(), &Origin);
    // The edit's window rectangle is taken relative to the combo's client origin, so it must
    // reproduce rcItem's left 3, top 3 and right 125.
    EXPECT_EQ(Edit.left - Origin.x, 3);
    EXPECT_EQ(Edit.top - Origin.y, 3);
    EXPECT_EQ(Edit.right - Origin.x, 125);
}

// A plain combo announces its list before its edit. The owner-drawn combo then checks that
// rebuilding the window measures items before the list is announced.
TEST_F(TComboTest, CreationAnnouncesListThenEditAndMeasuresTheFaceFirst) {
    auto* Combo = Add<TLoggedCombo>(10, 10, 145, 21);
    Show();
    EXPECT_EQ(Combo->Seen, (std::vector<std::string>{"create ComboLBox", "create EDIT"}))
        << testing::PrintToString(Combo->Seen);

    auto* Drawn = Add<TLoggedCombo>(10, 40, 145, 21);
    Drawn->SetStyle(csOwnerDrawFixed);
    // Clearing here drops whatever the first creation and SetStyle logged, so the expectation
    // below sees only what SetItemHeight's rebuild produces.
    Drawn->Seen.clear();
    Drawn->SetItemHeight(18); // makes the window again
    // The list measures its fixed items while it is made, before the combo announces it.
    EXPECT_EQ(Drawn->Seen,
              (std::vector<std::string>{"measure -1 creating", "measure 0 creating", "create ComboLBox"}));
    // The face grows by the same 6 px seen in FaceGeometry, where 15 + 6 gives 21.
    EXPECT_EQ(Drawn->GetHeight(), 24) << "the measured face 18 + 6";
}

// Each case's height is its visible rows times 13 plus 2. 20 items show 8 rows: 8 * 13 + 2 = 106,
// with a scroll bar. 5 items show all 5: 5 * 13 + 2 = 67, with no bar.
TEST_F(TComboTest, TheListDropsBelowOrAboveWithEightRowsAtMost) {
    struct TCase {
        int Items;
        int Height;
        bool Bar;
    };
    const TCase Cases[] = {{20, 106, true}, {5, 67, false}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Items << " items");
        TComboBox* Combo = MakeCombo(C.Items);
        Open(Combo);
        const win::HWND List = Info(Combo).hwndList;
        ASSERT_TRUE(win::IsWindowVisible(List));
        const win::RECT R = WindowRect(List), Face = WindowRect(Combo->GetHandle());
        EXPECT_EQ(R.bottom - R.top, C.Height);
        EXPECT_EQ(R.top, Face.bottom);
        EXPECT_EQ(R.right - R.left, 145);
        EXPECT_EQ((win::GetWindowLong(List, win::GWL_STYLE) & win::WS_VSCROLL) != 0, C.Bar);
        Key(win::VK_ESCAPE);
        // Each case deletes its combo, so the next case starts from a fresh combo at the same
        // place.
        delete Combo;
    }
    win::RECT Work;
    win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &Work, 0);
    // The form is moved to 60 px above the work area's bottom. A 106 px list then has no room
    // below the face and must open above it, ending at the face's top.
    Form->SetBounds(100, Work.bottom - 60, 300, 60);
    TComboBox* Low = MakeCombo(20, csDropDownList, 10, 20);
    Open(Low);
    const win::RECT R = WindowRect(Info(Low).hwndList), Face = WindowRect(Low->GetHandle());
    EXPECT_EQ(R.bottom, Face.top) << "above, near the work area's bottom";
}

// The combo is set to item 1, focused and pumped, then the log is cleared, so only the drop-down's
// own notices are counted. Hovering moves only the list's highlight. A click sends SELCHANGE,
// SELENDOK and CLOSEUP in that order and releases the capture.
TEST_F(TComboTest, ClickingAnItemNotifiesInOrderHoverDoesNot) {
    TComboBox* Combo = MakeCombo(10);
    Combo->SetItemIndex(1);
    Combo->SetFocus();
    Pump();
    Form->Notices.clear();
    Open(Combo);
    ASSERT_EQ(Form->Names("CBN_"), (std::vector<std::string>{"CBN_DROPDOWN"}));
    // Each notice record holds whether the list was visible when the notice arrived.
    EXPECT_FALSE(Form->Only("CBN_")[0].ListShown) << "CBN_DROPDOWN comes before the list shows";
    Form->Notices.clear();

    const win::POINT Hover = ListPoint(Combo, 5);
    Headless().MoveMouse(Hover.x, Hover.y);
    Pump();
    EXPECT_TRUE(Form->Names("CBN_").empty());
    EXPECT_EQ(Combo->GetItemIndex(), 1);
    EXPECT_EQ(win::SendMessage(Info(Combo).hwndList, LB_GETCURSEL, 0, 0), 5) << "the highlight moved";

    const win::POINT Pick = ListPoint(Combo, 3);
    Headless().Click(Pick.x, Pick.y);
    Pump();
    ASSERT_EQ(Form->Names("CBN_"),
              (std::vector<std::string>{"CBN_SELCHANGE", "CBN_SELENDOK", "CBN_CLOSEUP"}));
    // CurSel is taken as each notice arrives, so SELCHANGE already reports the clicked row 3.
    EXPECT_EQ(Form->Only("CBN_")[0].CurSel, 3);
    EXPECT_TRUE(Form->Only("CBN_")[1].ListShown);
    EXPECT_FALSE(Form->Only("CBN_")[2].ListShown);
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_EQ(Combo->GetText(), "Item 3");
}

// Three ways of closing without a pick are checked: Escape, moving the focus away, and a click
// outside the list. Arrow moves inside the open list still send SELCHANGE.
TEST_F(TComboTest, CancelsRestoreTheSelection) {
    TComboBox* Combo = MakeCombo(10);
    TEdit* Other = Add<TEdit>(200, 10, 80, 21);
    Show();
    Combo->SetItemIndex(1);
    Open(Combo);
    Form->Notices.clear();
    Key(win::VK_DOWN);
    Key(win::VK_DOWN);
    EXPECT_EQ(Form->Names("CBN_"), (std::vector<std::string>{"CBN_SELCHANGE", "CBN_SELCHANGE"}));
    // From item 1, two Down presses give 2 and then 3, so the second notice reports 3. Escape
    // later brings the index back to 1.
    EXPECT_EQ(Form->Only("CBN_")[1].CurSel, 3);
    Form->Notices.clear();
    Key(win::VK_ESCAPE);
    EXPECT_EQ(Form->Names("CBN_"), (std::vector<std::string>{"CBN_SELENDCANCEL", "CBN_CLOSEUP"}));
    EXPECT_EQ(Combo->GetItemIndex(), 1);

    Open(Combo);
    Form->Notices.clear();
    Other->SetFocus();
    Pump();
    // Moving the focus closes the list first, so CBN_KILLFOCUS comes after the close-up.
    EXPECT_EQ(Form->Names("CBN_"),
              (std::vector<std::string>{"CBN_SELENDCANCEL", "CBN_CLOSEUP", "CBN_KILLFOCUS"}));
    EXPECT_FALSE(win::IsWindowVisible(Info(Combo).hwndList));

    Open(Combo);
    Form->Notices.clear();
    ClickAt(Other, 5, 5); // outside the open list
    // Only the first notice is pinned here; the notices that follow it are left unchecked.
    EXPECT_EQ(Form->Names("CBN_").at(0), "CBN_SELENDCANCEL");
    EXPECT_FALSE(win::IsWindowVisible(Info(Combo).hwndList));
}

// With no selection, Down on the closed face selects item 0 and notifies. CB_SETCURSEL is silent.
// An index past the end (9 of 5) returns CB_ERR and leaves no selection (-1).
TEST_F(TComboTest, ArrowsOnTheClosedFaceNotifySetCurSelDoesNot) {
    TComboBox* Combo = MakeCombo(5);
    Combo->SetFocus();
    Pump();
    Form->Notices.clear();
    Key(win::VK_DOWN);
    EXPECT_EQ(Form->Names("CBN_"), (std::vector<std::string>{"CBN_SELCHANGE"}));
    EXPECT_EQ(Combo->GetItemIndex(), 0);
    Form->Notices.clear();
    win::SendMessage(Combo->GetHandle(), CB_SETCURSEL, 4, 0);
    EXPECT_TRUE(Form->Names("CBN_").empty());
    EXPECT_EQ(Combo->GetItemIndex(), 4);
    EXPECT_EQ(win::SendMessage(Combo->GetHandle(), CB_SETCURSEL, 9, 0), CB_ERR);
    EXPECT_EQ(Combo->GetItemIndex(), -1);
}

TEST_F(TComboTest, DestroyedInItsOwnSelChangeWhileOpen) {
    TComboBox* Combo = MakeCombo(10);
    Open(Combo);
    const win::HWND List = Info(Combo).hwndList;
    // The handler deletes the combo inside its own CBN_SELCHANGE. Nulling the pointer keeps any
    // later SELCHANGE from deleting it twice and lets the test see that the deletion happened.
    Form->OnNotice = [&](const TNotice& N, win::HWND) {
        if (N.Name == "CBN_SELCHANGE" && Combo) {
            delete Combo;
            Combo = nullptr;
        }
    };
    Key(win::VK_DOWN);
    EXPECT_EQ(Combo, nullptr);
    // The list handle is read before deletion so the test can check that the popup window died
    // with the combo.
    EXPECT_FALSE(win::IsWindow(List)) << "no popup is left behind";
    EXPECT_EQ(win::GetCapture(), nullptr);
}

namespace {

// A hook that takes the list over when the combo announces it, as the pack's does.
class TListTakingHook : public TStyleHook {
    RTL_CLASS(TListTakingHook, TStyleHook)
public:
    explicit TListTakingHook(TWinControl* AControl) : TStyleHook(AControl) {}
    // The list's own procedure is put back before the thunk is freed, and only while the list
    // still exists. That way the list never calls into a freed thunk.
    ~TListTakingHook() override {
        if (FList && win::IsWindow(FList))
            win::SetWindowLongPtr(FList, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(FOldProc));
        if (FInstance)
            win::FreeObjectInstance(FInstance);
    }
    // Static so the test can read and clear it without reaching the hook instance.
    static inline std::vector<std::string> Seen;

protected:
    // Every announced child is logged, but only the first one (the list, per the test) is
    // subclassed. Later children such as the edit are only recorded. The thunk forwards the list's
    // messages to ListProc with this hook bound.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == win::WM_PARENTNOTIFY && win::LOWORD(Message.WParam) == win::WM_CREATE) {
            const auto Child = reinterpret_cast<win::HWND>(Message.LParam);
            Seen.push_back("notice " + ClassOf(Child));
            if (!FList) {
                FList = Child;
                FInstance =
                    win::MakeObjectInstance([this](win::HWND Wnd, win::UINT AMsg, win::WPARAM W,
                                                   win::LPARAM L) { return ListProc(Wnd, AMsg, W, L); });
                FOldProc = reinterpret_cast<win::WNDPROC>(win::SetWindowLongPtr(
                    FList, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(FInstance)));
            }
        }
        TStyleHook::WndProc(Message);
    }

private:
    // WM_NCCALCSIZE with a nonzero wParam shrinks the client area: a 145-wide list keeps 145 - 19
    // = 126 px of client width and loses 2 px of height. WM_NCPAINT and timer 1 are logged and
    // swallowed. LB_SETTOPINDEX is logged and still passed on.
    win::LRESULT ListProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
        switch (AMsg) {
        case win::WM_NCCALCSIZE:
            if (W) {
                // A frame of its own: 1 px around and an 18 px bar on the right.
                auto* P = reinterpret_cast<win::NCCALCSIZE_PARAMS*>(L);
                P->rgrc[0].left += 1;
                P->rgrc[0].top += 1;
                P->rgrc[0].right -= 18;
                P->rgrc[0].bottom -= 1;
                return 0;
            }
            break;
        case win::WM_NCPAINT:
            Seen.push_back("WM_NCPAINT");
            return 0;
        case LB_SETTOPINDEX:
            Seen.push_back("LB_SETTOPINDEX");
            break;
        case win::WM_TIMER:
            if (W == 1) {
                Seen.push_back("WM_TIMER 1");
                // Killing the timer makes it fire once; it is set by the test, not by the list.
                win::KillTimer(Wnd, 1);
                return 0;
            }
            break;
        default:
            break;
        }
        // Anything not returned above reaches the list's replaced procedure, so the list keeps
        // working under the hook.
        return win::CallWindowProc(FOldProc, Wnd, AMsg, W, L);
    }

    // FList is set once, on the first announced child. FInstance is the thunk installed in its
    // place, and FOldProc is the procedure it replaced.
    win::HWND FList = nullptr;
    win::WNDPROC FInstance = nullptr;
    win::WNDPROC FOldProc = nullptr;
};

RTL_DESCRIBE(TListTakingHook, B) {}

// A separate class gives the hook registration a target that no other test's TComboBox matches.
class THookedCombo : public TComboBox {
    RTL_CLASS(THookedCombo, TComboBox)
public:
    explicit THookedCombo(rtl::TComponent* AOwner) : TComboBox(AOwner) {}
};

RTL_DESCRIBE(THookedCombo, B) {}

} // namespace

// Item 12 of 20 is selected before opening, so the list must scroll to show it, which makes
// LB_SETTOPINDEX appear. The client-size checks confirm the hook's 1 + 18 px and 1 + 1 px frame
// survives the open.
TEST_F(TComboTest, AHookSeesTheChildrenAnnouncedAndKeepsTheListItTakes) {
    TCustomStyleEngine& Engine = TStyleManager::Engine();
    Engine.RegisterStyleHook<THookedCombo, TListTakingHook>();
    TStyleManager::SetStyle("Dark");
    TListTakingHook::Seen.clear();
    auto* Combo = Add<THookedCombo>(10, 10, 145, 21);
    for (int I = 0; I < 20; ++I)
        Combo->GetItems()->Add("Item " + std::to_string(I));
    Show();
    EXPECT_EQ(TListTakingHook::Seen, (std::vector<std::string>{"notice ComboLBox", "notice EDIT"}));

    Combo->SetItemIndex(12);
    TListTakingHook::Seen.clear();
    ClickAt(Combo, 135, 10);
    const win::HWND List = Info(Combo).hwndList;
    ASSERT_TRUE(win::IsWindowVisible(List));
    const win::RECT Window = WindowRect(List);
    win::RECT Client;
    win::GetClientRect(List, &Client);
    EXPECT_EQ(Client.right, Window.right - Window.left - 19) << "the hook's frame holds";
    EXPECT_EQ(Client.bottom, Window.bottom - Window.top - 2);
    // A 10 ms timer becomes due once the fake clock moves 20 ms ahead, and the pump delivers it to
    // ListProc.
    win::SetTimer(List, 1, 10, nullptr);
    Clock.Advance(20);
    Pump();
    const auto Has = [&](const std::string& S) {
        return std::find(TListTakingHook::Seen.begin(), TListTakingHook::Seen.end(), S) !=
               TListTakingHook::Seen.end();
    };
    EXPECT_TRUE(Has("WM_NCPAINT"));
    EXPECT_TRUE(Has("LB_SETTOPINDEX"));
    EXPECT_TRUE(Has("WM_TIMER 1"));

    Key(win::VK_ESCAPE);
    delete Combo;
    // Restores the system style and unregisters the hook, so later tests see unhooked combos.
    TStyleManager::SetStyle(TStyleManager::SystemStyle());
    Engine.UnRegisterStyleHook<THookedCombo, TListTakingHook>();
}

} // namespace stdtest

namespace stdtest {

// Twenty items give the list a bar, and a click 9 px in from the right and 6 px up from the bottom
// lands on its down arrow. The top index moves from 0 to 1 while the list stays open and takes the
// capture back.
TEST_F(TComboTest, ThePressOnTheOpenListsBarScrollsAndTheListKeepsTheMouse) {
    TComboBox* Combo = MakeCombo(20);
    Open(Combo);
    const win::HWND List = Info(Combo).hwndList;
    ASSERT_EQ(win::GetCapture(), List);
    const win::RECT R = WindowRect(List);
    // The bar's down arrow: the last 17 px of the bar, inside the 1-px border.
    Headless().Click(R.right - 9, R.bottom - 6);
    Pump();
    EXPECT_TRUE(Combo->GetDroppedDown()) << "the tracker's capture is not a cancel";
    EXPECT_EQ(win::SendMessage(List, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(win::GetCapture(), List) << "the list takes the mouse back";
    Key(win::VK_ESCAPE);
    EXPECT_FALSE(Combo->GetDroppedDown());
}

TEST_F(TComboTest, TextOfADropDownListIsItsItemCutWhole) {
    TComboBox* Combo = MakeCombo(0);
    Combo->GetItems()->Add("a\xC3\xA9z"); // a, e acute (2 bytes), z
    Combo->SetItemIndex(0);
    struct TCase {
        int Size;
        const char* Expected;
    };
    // A buffer of size N holds N - 1 bytes plus the terminator, and a 2-byte character that does
    // not fit whole is dropped. Size 4 fits "a" and both bytes, but size 3 leaves room for only 2,
    // so just "a" remains. Size 1 gives "".
    const TCase Cases[] = {{5, "a\xC3\xA9z"}, {4, "a\xC3\xA9"}, {3, "a"}, {2, "a"}, {1, ""}};
    for (const TCase& C : Cases) {
        // The '#' fill makes a buffer that was left unwritten or unterminated fail the comparison.
        char Buffer[8] = "#######";
        win::SendMessage(Combo->GetHandle(), win::WM_GETTEXT, win::WPARAM(C.Size),
                         reinterpret_cast<win::LPARAM>(Buffer));
        EXPECT_STREQ(Buffer, C.Expected) << "size " << C.Size;
    }
    EXPECT_EQ(Combo->GetText(), "a\xC3\xA9z");
}

} // namespace stdtest
