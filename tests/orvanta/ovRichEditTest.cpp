// tests/orvanta/ovRichEditTest.cpp
// The pack's rich edit under a custom style: the hook's rewriting of the colour messages (what the
// edit receives, never the caller's record), the default text colour set after a style change,
// StyleColors turning all of it off, and the styled bars repainted after a resize or a selection
// change.
#include "DrawTestSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovControls.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/RichEditControl.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace orvanta;
using pumpsupport::Pump;

namespace {

// Keeps the last colour messages that reached the edit past its hook.
class TSpyRichEdit : public TovRichEdit {
    RTL_CLASS(TSpyRichEdit, TovRichEdit)
public:
    explicit TSpyRichEdit(rtl::TComponent* AOwner) : TovRichEdit(AOwner) {}
    // Optional, so a test can reset it and tell whether the message arrived at all.
    std::optional<win::COLORREF> Background;
    std::optional<vcl::CHARFORMAT2W> Format; // only the bytes cbSize names were copied
    // The message's WParam, the scope the format applies to, such as SCF_ALL.
    win::WPARAM FormatScope = 0;

protected:
    // The message is recorded before it is passed on, so what is kept is exactly what came through
    // the hook.
    void WndProc(vcl::TMessage& Message) override {
        if (Message.Msg == vcl::EM_SETBKGNDCOLOR)
            Background = win::COLORREF(Message.LParam);
        if (Message.Msg == vcl::EM_SETCHARFORMAT) {
            // Only min(cbSize, sizeof CHARFORMAT2W) bytes are copied into a zeroed CHARFORMAT2W. A
            // short CHARFORMATW record is thus never read past its end, and the fields it lacks
            // read as zero.
            const auto* Given = reinterpret_cast<const vcl::CHARFORMATW*>(Message.LParam);
            vcl::CHARFORMAT2W Copy;
            std::memset(static_cast<void*>(&Copy), 0, sizeof Copy);
            std::memcpy(static_cast<void*>(&Copy), Given, std::min<size_t>(Given->cbSize, sizeof Copy));
            Format = Copy;
            FormatScope = Message.WParam;
        }
        // Passed on after recording, so the window still applies the format.
        inherited::WndProc(Message);
    }
};
RTL_DESCRIBE(TSpyRichEdit, B) {}

win::COLORREF Rgb(vcl::TColor AColor) {
    // ColorToRGB resolves the colour to plain RGB, which is the form the colour messages carry.
    return win::COLORREF(vcl::ColorToRGB(AColor));
}

// The form and the edit are built and shown in the constructor, so every test starts with a live
// edit window.
class RichEdit : public testing::Test {
protected:
    RichEdit() {
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 300, 200);
        Edit->SetBounds(10, 10, 200, 100);
        Edit->SetParent(Form);
        Edit->SetText("rich text");
        Form->Show();
        Pump();
    }
    ~RichEdit() override {
        Form->Free();
        Pump();
    }
    void SendFormat(void* AFormat) {
        // Reset first, so that ASSERT_TRUE(Edit->Format) tells whether this message arrived.
        Edit->Format.reset();
        win::SendMessage(Edit->Handle(), vcl::EM_SETCHARFORMAT, vcl::SCF_ALL,
                         reinterpret_cast<win::LPARAM>(AFormat));
    }

    // Declared before Form and Edit, so the custom look is active when they are created and
    // outlives them when the fixture is destroyed.
    drawtest::TLookScope Look{drawtest::TLook::Custom};
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    TSpyRichEdit* Edit = rtl::Create<TSpyRichEdit>(Form);
};

TEST_F(RichEdit, CustomStyleGivesTheHook) {
    // The hook registered for the edit under the custom look must be the rich edit's own hook
    // type.
    EXPECT_NE(dynamic_cast<TovRichEditStyleHook*>(vcl::TCustomStyleEngine::GetHook(Edit)), nullptr);
}

TEST_F(RichEdit, BackgroundColourBecomesTheStylesEditColour) {
    struct Case {
        const char* Name;
        bool StyleColors;
        vcl::TStyleElements Elements;
        win::COLORREF Expected;
    };
    // Red passes through unchanged unless StyleColors is on and seClient is among the elements. In
    // that case the style's edit colour takes its place.
    const Case Cases[] = {
        {"styled", true, {vcl::seFont, vcl::seClient, vcl::seBorder}, Rgb(Look->GetStyleColor(vcl::scEdit))},
        {"without seClient", true, {vcl::seFont, vcl::seBorder}, Rgb(vcl::clRed)},
        {"StyleColors off", false, {vcl::seFont, vcl::seClient, vcl::seBorder}, Rgb(vcl::clRed)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit->SetStyleColors(C.StyleColors);
        Edit->SetStyleElements(C.Elements);
        // Reset, so a missing message fails the ASSERT instead of reading an earlier round's
        // colour.
        Edit->Background.reset();
        win::SendMessage(Edit->Handle(), vcl::EM_SETBKGNDCOLOR, 0, win::LPARAM(Rgb(vcl::clRed)));
        ASSERT_TRUE(Edit->Background);
        EXPECT_EQ(*Edit->Background, C.Expected);
    }
}

TEST_F(RichEdit, CharacterColourBecomesTheStylesTextAndBackColours) {
    struct Case {
        const char* Name;
        bool Enabled, StyleColors, FontElement;
        win::DWORD Mask;
        win::COLORREF Text, Back;
        bool AutoColor;
    };
    const win::COLORREF Red = Rgb(vcl::clRed), Blue = Rgb(vcl::clBlue);
    // The hook rewrites the colours only when StyleColors is on, seFont is set and the mask asks
    // for colour. Then it clears CFE_AUTOCOLOR and uses the normal or disabled pair. Otherwise
    // red, blue and the auto flag arrive untouched.
    const Case Cases[] = {
        {"enabled", true, true, true, vcl::CFM_COLOR, Rgb(Look->GetStyleFontColor(vcl::sfEditBoxTextNormal)),
         Rgb(Look->GetStyleColor(vcl::scEdit)), false},
        {"disabled", false, true, true, vcl::CFM_COLOR,
         Rgb(Look->GetStyleFontColor(vcl::sfEditBoxTextDisabled)),
         Rgb(Look->GetStyleColor(vcl::scEditDisabled)), false},
        {"without seFont", true, true, false, vcl::CFM_COLOR, Red, Blue, true},
        {"no colour in the mask", true, true, true, vcl::CFM_BOLD, Red, Blue, true},
        {"StyleColors off", true, false, true, vcl::CFM_COLOR, Red, Blue, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit->SetEnabled(C.Enabled);
        Edit->SetStyleColors(C.StyleColors);
        Edit->SetStyleElements(C.FontElement ? vcl::TStyleElements{vcl::seFont, vcl::seClient, vcl::seBorder}
                                             : vcl::TStyleElements{vcl::seClient, vcl::seBorder});
        vcl::CHARFORMAT2W Given;
        Given.dwMask = C.Mask;
        Given.dwEffects = vcl::CFE_AUTOCOLOR;
        Given.crTextColor = Red;
        Given.crBackColor = Blue;
        SendFormat(&Given);
        ASSERT_TRUE(Edit->Format);
        // The mask is never changed, only the colours and the effects.
        EXPECT_EQ(Edit->Format->dwMask, C.Mask);
        EXPECT_EQ(Edit->Format->crTextColor, C.Text);
        EXPECT_EQ(Edit->Format->crBackColor, C.Back);
        EXPECT_EQ(bool(Edit->Format->dwEffects & vcl::CFE_AUTOCOLOR), C.AutoColor);
        // The hook rewrites a copy, so the caller's record keeps red and its auto flag.
        EXPECT_EQ(Given.crTextColor, Red) << "the caller's record is left alone";
        EXPECT_EQ(Given.dwEffects, vcl::CFE_AUTOCOLOR);
    }
}

TEST_F(RichEdit, ShortFormatRecordGetsItsTextColourAndNothingPastItsEnd) {
    struct {
        vcl::CHARFORMATW Format;
        // Guard bytes sit right after the short record, so any write past its end would change
        // them.
        unsigned char Guard[64];
    } Given;
    std::memset(Given.Guard, 0xAB, sizeof Given.Guard);
    Given.Format.dwMask = vcl::CFM_COLOR;
    Given.Format.crTextColor = Rgb(vcl::clRed);
    SendFormat(&Given.Format);
    ASSERT_TRUE(Edit->Format);
    // The edit receives a record still sized as a CHARFORMATW: the hook kept the short size.
    EXPECT_EQ(Edit->Format->cbSize, sizeof(vcl::CHARFORMATW));
    EXPECT_EQ(Edit->Format->crTextColor, Rgb(Look->GetStyleFontColor(vcl::sfEditBoxTextNormal)));
    // The ASSERT stops at the first guard byte that changed.
    for (unsigned char B : Given.Guard)
        ASSERT_EQ(B, 0xAB);

    // The window took it: the text reads back in the style's colour.
    win::SendMessage(Edit->Handle(), vcl::EM_SETSEL, 0, -1);
    vcl::CHARFORMAT2W Read;
    win::SendMessage(Edit->Handle(), vcl::EM_GETCHARFORMAT, vcl::SCF_SELECTION,
                     reinterpret_cast<win::LPARAM>(&Read));
    EXPECT_EQ(Read.crTextColor, Rgb(Look->GetStyleFontColor(vcl::sfEditBoxTextNormal)));
}

TEST_F(RichEdit, StyleChangeSetsTheFontColourOnAllText) {
    Edit->GetFont()->SetColor(vcl::clGreen);
    // With StyleColors off, the style change sends the font's own green for all text.
    Edit->SetStyleColors(false);
    Edit->Format.reset();
    Edit->Perform(win::CM_STYLECHANGED, 0, 0);
    ASSERT_TRUE(Edit->Format);
    EXPECT_EQ(Edit->FormatScope, vcl::SCF_ALL);
    EXPECT_EQ(Edit->Format->dwMask, vcl::CFM_COLOR);
    EXPECT_EQ(Edit->Format->crTextColor, Rgb(vcl::clGreen));

    // With StyleColors on, the same notice arrives carrying the style's normal text colour
    // instead.
    Edit->SetStyleColors(true);
    Edit->Format.reset();
    Edit->Perform(win::CM_STYLECHANGED, 0, 0);
    ASSERT_TRUE(Edit->Format);
    EXPECT_EQ(Edit->Format->crTextColor, Rgb(Look->GetStyleFontColor(vcl::sfEditBoxTextNormal)))
        << "the hook dresses it in the style";
}

TEST_F(RichEdit, EraseIsAnsweredWithoutPainting) {
    // A 20 x 20 surface filled with one colour shows whether anything was drawn on it.
    drawtest::TPixels P(20, 20, 0xFF123456u);
    // A 1 means the erase was answered, and the unchanged pixel shows that nothing was painted.
    EXPECT_EQ(win::SendMessage(Edit->Handle(), win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(P.DC()), 0),
              1);
    EXPECT_EQ(P.At(5, 5), 0xFF123456u);
}

// --- the styled bars follow the edit

// Notes, for every repaint of the styled bars, which of the edit's messages the hook was handling.
class TScrollPaintSpyHook : public TovRichEditStyleHook {
    RTL_CLASS(TScrollPaintSpyHook, TovRichEditStyleHook)
public:
    explicit TScrollPaintSpyHook(vcl::TWinControl* AControl) : TovRichEditStyleHook(AControl) {}
    // Records the innermost message being handled, or 0 when the paint happens outside WndProc.
    void PaintScroll() override {
        Painted.push_back(Handling.empty() ? 0 : Handling.back());
        inherited::PaintScroll();
    }
    int PaintsDuring(win::UINT AMsg) const { return int(std::count(Painted.begin(), Painted.end(), AMsg)); }
    std::vector<win::UINT> Painted;

protected:
    // Handling works as a stack, pushed before and popped after each message. Nested messages
    // therefore record the innermost one.
    void WndProc(vcl::TMessage& Message) override {
        Handling.push_back(Message.Msg);
        inherited::WndProc(Message);
        Handling.pop_back();
    }

private:
    std::vector<win::UINT> Handling;
};
RTL_DESCRIBE(TScrollPaintSpyHook, B) {}

// A separate class lets the spy hook be registered for it alone, leaving TovRichEdit's hook to the
// other tests.
class TScrolledRichEdit : public TovRichEdit {
    RTL_CLASS(TScrolledRichEdit, TovRichEdit)
public:
    explicit TScrolledRichEdit(rtl::TComponent* AOwner) : TovRichEdit(AOwner) {}
};
RTL_DESCRIBE(TScrolledRichEdit, B) {}

class RichEditBars : public testing::Test {
protected:
    RichEditBars() {
        // Registered first in the constructor body, before the edit is parented and shown.
        vcl::TStyleManager::Engine().RegisterStyleHook<TScrolledRichEdit, TScrollPaintSpyHook>();
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 300, 200);
        Edit->SetBounds(10, 10, 200, 100);
        Edit->SetScrollBars(vcl::ssVertical);
        Edit->SetParent(Form);
        std::string Text;
        // Forty lines give the vertical bar a range to show.
        for (int I = 0; I < 40; ++I)
            Text.append("line ").append(std::to_string(I)).append("\r\n");
        Edit->SetText(Text);
        Form->Show();
        Pump();
        // Null if some other hook is attached. Each test ASSERTs on this before using it.
        Hook = dynamic_cast<TScrollPaintSpyHook*>(vcl::TCustomStyleEngine::GetHook(Edit));
    }
    ~RichEditBars() override {
        Form->Free();
        Pump();
        // Unregistered only after the form and the edit are gone.
        vcl::TStyleManager::Engine().UnRegisterStyleHook<TScrolledRichEdit, TScrollPaintSpyHook>();
    }

    drawtest::TLookScope Look{drawtest::TLook::Custom};
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    TScrolledRichEdit* Edit = rtl::Create<TScrolledRichEdit>(Form);
    TScrollPaintSpyHook* Hook = nullptr;
};

TEST_F(RichEditBars, RepaintAfterASizeChangeButNotAfterAMove) {
    ASSERT_NE(Hook, nullptr);
    struct Case {
        const char* Name;
        int Left, Top, Width, Height, Paints;
    };
    // Only a change of size repaints during WM_WINDOWPOSCHANGED. "moved back" changes just the
    // position, since the size stays 240 x 80, so it expects no paint.
    const Case Cases[] = {
        {"moved", 20, 15, 200, 100, 0},
        {"wider", 20, 15, 240, 100, 1},
        {"lower", 20, 15, 240, 80, 1},
        {"moved back", 10, 10, 240, 80, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Hook->Painted.clear();
        Edit->SetBounds(C.Left, C.Top, C.Width, C.Height);
        EXPECT_EQ(Hook->PaintsDuring(win::WM_WINDOWPOSCHANGED), C.Paints);
    }
}

TEST_F(RichEditBars, RepaintOnEachSelectionChange) {
    ASSERT_NE(Hook, nullptr);
    // The edit's own notices, from moving the selection.
    struct SelCase {
        const char* Name;
        int Start, End, Paints;
    };
    // Setting the same caret again changes nothing, so the edit sends no notice and the bars are
    // not repainted.
    const SelCase Moves[] = {
        {"caret to 3", 3, 3, 1},
        {"the same again", 3, 3, 0},
        {"to the last line", 200, 200, 1},
    };
    for (const SelCase& C : Moves) {
        SCOPED_TRACE(C.Name);
        Hook->Painted.clear();
        win::SendMessage(Edit->Handle(), vcl::EM_SETSEL, win::WPARAM(C.Start), win::LPARAM(C.End));
        // The edit's notices reach it back as CN_NOTIFY, so paints are counted while that message
        // is handled.
        EXPECT_EQ(Hook->PaintsDuring(win::CN_NOTIFY), C.Paints);
    }
    // Only a selection change repaints: other notices reaching the edit do not.
    struct NoticeCase {
        win::UINT Code;
        int Paints;
    };
    // EN_SELCHANGE repaints once and NM_CLICK not at all.
    for (const NoticeCase& C : {NoticeCase{vcl::EN_SELCHANGE, 1}, NoticeCase{vcl::NM_CLICK, 0}}) {
        SCOPED_TRACE(testing::Message() << "code " << int(C.Code));
        Hook->Painted.clear();
        // Zeroed, with only hwndFrom and code set. hwndFrom is what routes the WM_NOTIFY sent to
        // the form on to the edit.
        vcl::SELCHANGE Notice{};
        Notice.nmhdr.hwndFrom = Edit->Handle();
        Notice.nmhdr.code = C.Code;
        win::SendMessage(Form->Handle(), win::WM_NOTIFY, 0, reinterpret_cast<win::LPARAM>(&Notice));
        EXPECT_EQ(Hook->PaintsDuring(win::CN_NOTIFY), C.Paints);
    }
}

} // namespace
