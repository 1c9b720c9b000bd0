// tests/platform/vcl/stdctrls/RichEditTest.cpp
// The rich edit window: character formats over selections and typing, record sizes, its own
// background and the selection notice; TRichEdit's attributes.
#include "ViewTestSupport.h"

#include "platform/gdi/Objects.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/RichEditControl.h"
#include "platform/win/Input.h"

namespace viewtest {
namespace {

using namespace vcl;
using namespace win;

class RichEdit : public testing::Test {
protected:
    // "aa bb cc" with "bb" bold.
    RichEdit() {
        Wnd = Parent.AddChild(RichEditClassName, ES_MULTILINE, 200, 60);
        SetWindowText(Wnd, "aa bb cc");
        Select(3, 5);
        CHARFORMAT2W Bold;
        // Only the bold bit is in the mask, so the other attributes of the selection stay as they
        // were.
        Bold.dwMask = CFM_BOLD;
        Bold.dwEffects = CFE_BOLD;
        EXPECT_TRUE(SendMessage(Wnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&Bold)));
    }
    // Equal ends put a caret instead of a selection.
    void Select(int AFrom, int ATo) { SendMessage(Wnd, EM_SETSEL, WPARAM(AFrom), LPARAM(ATo)); }
    // The returned mask keeps only attributes that are the same over the whole selection; a mixed
    // one loses its bit.
    CHARFORMAT2W Selected() {
        CHARFORMAT2W Format;
        SendMessage(Wnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&Format));
        return Format;
    }

    TNoticeParent Parent;
    HWND Wnd = nullptr;
};

TEST_F(RichEdit, FormatsFollowSelectionsTypingAndScopes) {
    struct Case {
        const char* Name;
        int From, To;
        DWORD MaskHas, MaskLacks, EffectsHas;
    };
    // At a caret the format is the one of the character before it: at 5 that is bold "b", at 2
    // plain "a"; 1..4 covers plain and bold, so CFM_BOLD is missing.
    const Case Cases[] = {
        {"inside bb", 3, 5, CFM_BOLD | CFM_COLOR, 0, CFE_BOLD},
        {"a b: mixed", 1, 4, CFM_COLOR, CFM_BOLD, 0},
        {"caret after bb", 5, 5, CFM_BOLD, 0, CFE_BOLD},
        {"caret after aa", 2, 2, CFM_BOLD, 0, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Select(C.From, C.To);
        const CHARFORMAT2W F = Selected();
        EXPECT_EQ(F.dwMask & C.MaskHas, C.MaskHas);
        EXPECT_EQ(F.dwMask & C.MaskLacks, 0u);
        EXPECT_EQ(F.dwEffects & CFE_BOLD, C.EffectsHas);
    }

    // Typing after "bb" takes its format; text inserted before it moves the formats along.
    Select(5, 5);
    SendMessage(Wnd, WM_CHAR, 'x', 1);
    Select(0, 0);
    // The 'y' before everything moves the bold run from 3..6 to 4..7, which now covers "bbx".
    SendMessage(Wnd, WM_CHAR, 'y', 1);
    EXPECT_EQ(GetWindowTextString(Wnd), "yaa bbx cc");
    Select(4, 7);
    EXPECT_TRUE(Selected().dwEffects & CFE_BOLD) << "bbx";
    EXPECT_TRUE(Selected().dwMask & CFM_BOLD);
    Select(0, 4);
    EXPECT_FALSE(Selected().dwEffects & CFE_BOLD);

    // Everything red: no automatic colour left anywhere, new text included.
    CHARFORMATW Red;
    Red.dwMask = CFM_COLOR;
    Red.crTextColor = RGB(255, 0, 0);
    // With CFM_COLOR set and dwEffects 0 the automatic-colour flag is cleared, so the explicit red
    // takes effect.
    Red.dwEffects = 0;
    EXPECT_TRUE(SendMessage(Wnd, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&Red)));
    // 0..10 covers the whole 10-character text.
    Select(0, 10);
    CHARFORMAT2W All = Selected();
    EXPECT_TRUE(All.dwMask & CFM_COLOR);
    EXPECT_EQ(All.crTextColor, RGB(255, 0, 0));
    EXPECT_FALSE(All.dwEffects & CFE_AUTOCOLOR);
    CHARFORMAT2W Default;
    // SCF_ALL also sets the default format, so text typed later is red as well.
    SendMessage(Wnd, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&Default));
    EXPECT_EQ(Default.crTextColor, RGB(255, 0, 0));
}

TEST_F(RichEdit, RecordSizesDecideWhatIsReadAndWritten) {
    // The shorter record never gets the back colour, nor anything past its end.
    struct {
        CHARFORMATW Format;
        unsigned char Guard[32];
    } Short;
    std::memset(Short.Guard, 0xAB, sizeof Short.Guard);
    Select(3, 5);
    EXPECT_NE(SendMessage(Wnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&Short.Format)), 0);
    // The back colour exists only in the longer record, so the short one never gets its mask bit.
    EXPECT_FALSE(Short.Format.dwMask & CFM_BACKCOLOR);
    for (unsigned char Byte : Short.Guard)
        ASSERT_EQ(Byte, 0xAB);

    CHARFORMAT2W Back;
    // Setting an explicit back colour clears the automatic back colour flag.
    Back.dwMask = CFM_BACKCOLOR;
    Back.crBackColor = RGB(0, 0, 255);
    SendMessage(Wnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&Back));
    EXPECT_EQ(Selected().crBackColor, RGB(0, 0, 255));
    EXPECT_FALSE(Selected().dwEffects & CFE_AUTOBACKCOLOR);

    CHARFORMATW Bad;
    // A size of 12 matches no record, so both set and get refuse the record and return 0.
    Bad.cbSize = 12;
    Bad.dwMask = CFM_BOLD;
    EXPECT_EQ(SendMessage(Wnd, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&Bad)), 0);
    EXPECT_EQ(SendMessage(Wnd, EM_GETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&Bad)), 0);
    EXPECT_EQ(SendMessage(Wnd, EM_SETCHARFORMAT, SCF_ALL, 0), 0) << "no record at all";
}

TEST_F(RichEdit, PaintsItsOwnBackgroundAndAsksForNoColours) {
    const HBRUSH Magenta = gdi::CreateSolidBrush(RGB(255, 0, 255));
    int ColourQuestions = 0;
    // Any colour question is answered with magenta, so a single magenta pixel or any counted
    // question shows the control asked its parent.
    Parent.OnMessage = [&](UINT AMsg, WPARAM, LPARAM, LRESULT& AResult) {
        if (AMsg != WM_CTLCOLOREDIT && AMsg != WM_CTLCOLORSTATIC)
            return false;
        ++ColourQuestions;
        AResult = reinterpret_cast<LRESULT>(Magenta);
        return true;
    };
    // EM_SETBKGNDCOLOR returns the colour it replaces: first the system window colour, then the
    // green just set.
    EXPECT_EQ(COLORREF(SendMessage(Wnd, EM_SETBKGNDCOLOR, 0, LPARAM(RGB(0, 255, 0)))), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(COLORREF(SendMessage(Wnd, EM_SETBKGNDCOLOR, 0, LPARAM(RGB(255, 255, 0)))), RGB(0, 255, 0));
    InvalidateRect(Wnd, nullptr, TRUE);
    vcltest::Pump();
    const TPixelImage Pixels = vcltest::GrabWindow(Parent.Handle());
    int Yellow = 0;
    for (int Y = 0; Y < 60; ++Y)
        for (int X = 0; X < 200; ++X) {
            ASSERT_NE(Pixels.Rgb(X, Y), 0xFF00FFu) << X << "," << Y;
            Yellow += Pixels.Rgb(X, Y) == 0xFFFF00u;
        }
    // More than half of the 200x60 pixels must be the yellow background, the rest being text and
    // edges.
    EXPECT_GT(Yellow, 200 * 60 / 2);
    EXPECT_EQ(ColourQuestions, 0);
    Parent.OnMessage = nullptr;
    gdi::DeleteObject(Magenta);
}

TEST_F(RichEdit, SelectionChangesAreToldOnceEachWhileAsked) {
    std::vector<std::pair<LONG, LONG>> Ranges;
    Parent.OnNotify = [&](NMHDR* H, std::string&) -> LRESULT {
        if (H->code == EN_SELCHANGE) {
            const auto* N = reinterpret_cast<const SELCHANGE*>(H);
            Ranges.emplace_back(N->chrg.cpMin, N->chrg.cpMax);
        }
        return 0;
    };
    Select(1, 1);
    // The event mask starts empty, so no selection notice comes.
    EXPECT_TRUE(Ranges.empty()) << "the event mask is empty";
    SendMessage(Wnd, EM_SETEVENTMASK, 0, LPARAM(ENM_SELCHANGE));
    // Selecting 1..1 again does not change the selection and adds nothing; then 0..3, End moving
    // the caret to 8 and the typed 'z' moving it to 9 each add one notice.
    Select(1, 1);
    Select(0, 3);
    SendMessage(Wnd, WM_KEYDOWN, VK_END, 1);
    SendMessage(Wnd, WM_CHAR, 'z', 1);
    EXPECT_EQ(Ranges, (std::vector<std::pair<LONG, LONG>>{{0, 3}, {8, 8}, {9, 9}}));
}

// The edit under the rich edit would tell every change; the event mask decides here, for text
// given at creation too.
TEST(RichEditChanges, AreToldOnlyWhileTheEventMaskAsks) {
    TNoticeParent Parent;
    int Changes = 0;
    Parent.OnMessage = [&](UINT AMsg, WPARAM W, LPARAM, LRESULT&) {
        Changes += AMsg == WM_COMMAND && HIWORD(W) == EN_CHANGE;
        return false;
    };
    const HWND Wnd =
        CreateWindowEx(0, RichEditClassName, "created", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 60,
                       Parent.Handle(), reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_TRUE(Wnd);
    // Text given at creation sends no change notice while the mask is empty.
    EXPECT_EQ(Changes, 0) << "creation text with an empty mask";
    EXPECT_EQ(GetWindowTextString(Wnd), "created");

    // Four changes of the text, each a different way in.
    const auto ChangeTextFourWays = [&] {
        // SetWindowText, a typed 'x', EM_REPLACESEL and WM_UNDO each change the text once; the
        // EM_SETSEL only moves the caret.
        SetWindowText(Wnd, "aa bb");
        SendMessage(Wnd, EM_SETSEL, 5, 5);
        SendMessage(Wnd, WM_CHAR, 'x', 1);
        SendMessage(Wnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("yz"));
        // Undo removes the "yz" just inserted, so every pass ends at "aa bbx" and starts from the
        // same text.
        SendMessage(Wnd, WM_UNDO, 0, 0);
    };
    struct Case {
        const char* Name;
        DWORD Mask;
        int Changes;
    };
    // Only ENM_CHANGE brings EN_CHANGE, one per text change; ENM_SELCHANGE alone brings none.
    const Case Cases[] = {
        {"empty mask", ENM_NONE, 0},
        {"ENM_CHANGE", ENM_CHANGE, 4},
        {"ENM_SELCHANGE only", ENM_SELCHANGE, 0},
        {"both", ENM_CHANGE | ENM_SELCHANGE, 4},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        SendMessage(Wnd, EM_SETEVENTMASK, 0, LPARAM(C.Mask));
        EXPECT_EQ(DWORD(SendMessage(Wnd, EM_GETEVENTMASK, 0, 0)), C.Mask);
        Changes = 0;
        ChangeTextFourWays();
        EXPECT_EQ(Changes, C.Changes);
        EXPECT_EQ(GetWindowTextString(Wnd), "aa bbx");
    }
    Parent.OnMessage = nullptr;
}

struct TChangeSink : rtl::TObject {
    // Counts OnChange calls.
    void Change(rtl::TObject*) { ++Changes; }
    int Changes = 0;
};

TEST(RichEditClass, AttributesReadAndWriteTheSelection) {
    auto* Form = rtl::Create<vcltest::TPlainForm>(nullptr);
    auto* Edit = rtl::Create<TRichEdit>(Form);
    Edit->SetParent(Form);
    Form->Show();
    Edit->SetText("plain bold");
    // Start 6, length 4 selects "bold" in "plain bold".
    Edit->SetSelStart(6);
    Edit->SetSelLength(4);
    Edit->GetSelAttributes()->SetStyle({fsBold});
    Edit->GetSelAttributes()->SetColor(clRed);
    EXPECT_EQ(Edit->GetSelAttributes()->GetStyle(), TFontStyles({fsBold}));
    EXPECT_EQ(Edit->GetSelAttributes()->GetColor(), clRed);
    Edit->SetSelStart(3);
    Edit->SetSelLength(5);
    // 3..8 spans plain "in " and bold "bo", so bold is not a consistent attribute there.
    EXPECT_FALSE(Edit->GetSelAttributes()->GetConsistentAttributes() & CFM_BOLD);
    // Formatting leaves the text itself unchanged.
    EXPECT_EQ(Edit->GetLines()->Get(0), "plain bold");

    // The class asks for change notices, so OnChange follows typing.
    TChangeSink Sink;
    Edit->OnChange = rtl::TNotifyEvent::Make<&TChangeSink::Change>(&Sink);
    win::SendMessage(Edit->GetHandle(), WM_CHAR, 'q', 1);
    EXPECT_EQ(Sink.Changes, 1);
    Form->Free();
    // Lets messages queued while the form was freed run before the test ends.
    vcltest::Pump();
}

} // namespace
} // namespace viewtest
