// tests/platform/vcl/EditTest.cpp
// The edit window under keyboard input: text, positions, selection, clipboard and undo.
#include "EditTestSupport.h"

#include "platform/win/Clipboard.h"

using namespace vcl;

namespace vcltest {
namespace {

using Edit = EditFixture;

// One key or character.
struct TStep {
    // Virtual-key code that EditFixture::Key presses and then releases.
    int Vk;
    // When nonzero, this is also delivered as a WM_CHAR. 8 and 13 are the characters that
    // Backspace and Enter produce, while navigation keys send none.
    char32_t Ch = 0;
    // Modifiers are held down around the key. Ctrl goes down before Shift and comes up after it.
    bool Ctrl = false;
    bool Shift = false;
};

TEST_F(Edit, KeysAndCharactersEditTheText) {
    struct Case {
        const char* Name;
        std::string Start;
        // Passed to EM_SETSEL, so Anchor is the fixed end and Caret the moving one. Equal values
        // just place the caret.
        int Anchor, Caret;
        std::vector<TStep> Steps;
        std::string Text;
        // As EM_GETSEL reports it, lower position first. In "word right then select to the end",
        // Ctrl+Right moves 0 to 4, then Shift+End keeps 4 as the anchor and reaches 13, giving {4,
        // 13}.
        std::pair<int, int> Selection;
        // EN_CHANGE notices counted after the start state is set. Undo and redo count as changes
        // too, so type, undo, undo gives 3.
        int Changes;
    };
    const Case Cases[] = {
        {"typing", "", 0, 0, {{'A', U'a'}, {'B', U'b'}, {'C', U'c'}}, "abc", {3, 3}, 3},
        {"typing replaces the selection", "abc", 1, 2, {{'X', U'X', false, true}}, "aXc", {2, 2}, 1},
        {"backspace joins lines", "ab\r\ncd", 4, 4, {{win::VK_BACK, 8}}, "abcd", {2, 2}, 1},
        {"backspace takes code points", "a\u00e9\U0001F600b", 3, 3, {{win::VK_BACK, 8}, {win::VK_BACK, 8}}, "ab",
         {1, 1}, 2},
        {"delete takes a break whole", "ab\r\ncd", 2, 2, {{win::VK_DELETE}}, "abcd", {2, 2}, 1},
        {"word right then select to the end", "one two three", 0, 0,
         {{win::VK_RIGHT, 0, true}, {win::VK_END, 0, false, true}}, "one two three", {4, 13}, 0},
        {"word left skips blanks then the word", "one two three", 13, 13, {{win::VK_LEFT, 0, true}, {win::VK_LEFT, 0, true}},
         "one two three", {4, 4}, 0},
        {"down keeps the goal column", "abcdef\r\nab\r\nabcdef", 5, 5, {{win::VK_DOWN}}, "abcdef\r\nab\r\nabcdef", {10, 10}, 0},
        {"down twice comes back to it", "abcdef\r\nab\r\nabcdef", 5, 5, {{win::VK_DOWN}, {win::VK_DOWN}},
         "abcdef\r\nab\r\nabcdef", {17, 17}, 0},
        {"right steps over a break", "ab\r\ncd", 2, 2, {{win::VK_RIGHT}}, "ab\r\ncd", {4, 4}, 0},
        {"enter breaks the line", "abcd", 2, 2, {{win::VK_RETURN, 13}}, "ab\r\ncd", {4, 4}, 1},
        {"ctrl+a selects everything", "ab\r\ncd", 1, 1, {{'A', 0, true}}, "ab\r\ncd", {0, 6}, 0},
        {"undo, then undo again redoes", "abc", 3, 3, {{'D', U'd'}, {'Z', 0, true}, {'Z', 0, true}}, "abcd", {4, 4}, 3},
        {"consecutive typing undoes at once", "", 0, 0, {{'A', U'a'}, {'B', U'b'}, {'Z', 0, true}}, "", {0, 0}, 3},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        MakeMemo(C.Start);
        Select(C.Anchor, C.Caret);
        // Cleared after the selection is placed, so only the steps' own notices are counted.
        Memo->Notices.clear();
        for (const TStep& S : C.Steps)
            Key(S.Vk, S.Ch, S.Ctrl, S.Shift);
        EXPECT_EQ(Text(), C.Text);
        EXPECT_EQ(Selection(), C.Selection);
        EXPECT_EQ(Memo->Count("EN_CHANGE"), C.Changes);
        // Frees each case's memo so that the next MakeMemo builds a fresh one on the same form.
        Memo->Free();
    }
}

TEST_F(Edit, ReadOnlyRefusesChangesButCopies) {
    MakeMemo("abc");
    Memo->SetReadOnly(true);
    Select(0, 2);
    // The clipboard is preloaded so that a paste, if one went through, would visibly change the
    // text.
    win::SetClipboardText("pasted");
    Key('X', U'x');
    Key(win::VK_BACK, 8);
    Key('V', 0, true);
    // Ctrl+X on the selection 0..2 copies "ab", even though nothing is removed.
    Key('X', 0, true);
    Key(win::VK_DELETE);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Memo->Count("EN_CHANGE"), 0);
    EXPECT_EQ(win::GetClipboardText(), "ab") << "Ctrl+X in a read-only edit still copies";
    // Emptied so that the next check proves Ctrl+C copied afresh rather than seeing the earlier
    // cut.
    win::SetClipboardText("");
    Key('C', 0, true);
    EXPECT_EQ(win::GetClipboardText(), "ab");
}

TEST_F(Edit, PasteNormalisesBreaksAndCutTakesTheSelection) {
    MakeMemo("");
    // A lone LF and a lone CR each become CR LF, giving three lines from a single change.
    win::SetClipboardText("a\nb\rc");
    Key('V', 0, true);
    EXPECT_EQ(Text(), "a\r\nb\r\nc");
    EXPECT_EQ(Memo->GetLines()->GetCount(), 3);
    EXPECT_EQ(Memo->Count("EN_CHANGE"), 1);
    Select(1, 4); // the first break and "b"
    // Shift+Delete cuts here. The two-position break plus "b" go to the clipboard, and the text
    // keeps "a" and the last line.
    Key(win::VK_DELETE, 0, false, true);
    EXPECT_EQ(win::GetClipboardText(), "\r\nb");
    EXPECT_EQ(Text(), "a\r\nc");
}

TEST_F(Edit, TypedTextWithoutKeysArrivesAsCodePoints) {
    MakeMemo("");
    // Characters arrive without key events. Three code points move the caret to 3, one step each.
    Headless().TypeText("\u00fc\u20ac\U0001F600");
    Process();
    EXPECT_EQ(Text(), "\u00fc\u20ac\U0001F600");
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
}

TEST_F(Edit, TextIsDecodedAndSingleLineEditsStopAtTheFirstBreak) {
    MakeMemo("");
    // Split into adjacent literals so that "\xff" ends before "b", which would otherwise be read
    // as part of the hex escape. The stray byte becomes U+FFFD and each lone CR or LF becomes CR
    // LF, giving three lines.
    Memo->SetText(std::string("a\xff" "b\r" "c\n" "d"));
    EXPECT_EQ(Text(), "a\ufffdb\r\nc\r\nd");
    EXPECT_EQ(win::SendMessage(Wnd(), EM_GETLINECOUNT, 0, 0), 3);
    TEdit* Single = Make<TEdit>(Form);
    Single->SetParent(Form);
    // A single-line edit keeps only the text before the first break.
    Single->SetText("first\r\nsecond");
    EXPECT_EQ(Single->GetText(), "first");
    // A position inside a break snaps before it.
    Select(4, 4);
    // "a", U+FFFD and "b" take positions 0..2, so the break occupies 3 and 4. Asking for 4 lands
    // between its CR and LF, and the selection comes back as 3.
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
}

TEST_F(Edit, SelectionSurvivesRecreationWithTextAndScroll) {
    std::string Text;
    for (int I = 0; I < 30; ++I)
        Text += "line " + std::to_string(I) + "\r\n";
    MakeMemo(Text, ssVertical);
    Select(12, 20);
    // Scrolls ten lines down, so recreating the window must also restore the first visible line.
    win::SendMessage(Wnd(), EM_LINESCROLL, 0, 10);
    Memo->SetWordWrap(false); // recreates the window
    EXPECT_EQ(Memo->GetText(), Text);
    EXPECT_EQ(Selection(), std::make_pair(12, 20));
    EXPECT_EQ(win::SendMessage(Wnd(), EM_GETFIRSTVISIBLELINE, 0, 0), 10);
    // The break after the last line adds no empty 31st entry.
    EXPECT_EQ(Memo->GetLines()->GetCount(), 30);
}

TEST_F(Edit, TabLeavesAMemoWithoutWantTabsWhileArrowsStay) {
    MakeMemo("ab");
    TEdit* Next = Make<TEdit>(Form);
    // Placed below the 100-pixel-high memo, as the next control to take focus.
    Next->SetBounds(0, 120, 100, 21);
    Next->SetParent(Form);
    Memo->SetFocus();
    Process();
    // An arrow key stays inside the memo and moves the caret to 1.
    Key(win::VK_RIGHT);
    EXPECT_TRUE(Memo->Focused());
    // Without WantTabs, Tab moves focus to the next control and inserts nothing.
    Key(win::VK_TAB, 9);
    EXPECT_TRUE(Next->Focused());
    EXPECT_EQ(Text(), "ab");
    Memo->SetWantTabs(true);
    Memo->SetFocus();
    Process();
    // With WantTabs the memo keeps focus and inserts the tab where the caret stood, between "a"
    // and "b".
    Key(win::VK_TAB, 9);
    EXPECT_TRUE(Memo->Focused());
    EXPECT_EQ(Text(), "a\tb");
}

} // namespace
} // namespace vcltest
