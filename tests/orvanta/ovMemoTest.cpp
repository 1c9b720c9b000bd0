// tests/orvanta/ovMemoTest.cpp
// The pack's memo: the redraw switching around scrolls, keys and drags, one line per wheel
// message, the prompt, where a transparent memo takes its background from and how often, the
// disabled text, the colour answer, the layered window, and its picture in the three looks.
#include "DrawTestSupport.h"
#include "HeadlessSupport.h"
#include "PumpSupport.h"
#include "support/Golden.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"
#include "orvanta/ovImageCollection.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using namespace orvanta;
using drawtest::TPixels;
using pumpsupport::Pump;
using vcl::TRect;

namespace {

// Records the redraw switches ("0", "1") and the buffered redraws ("redraw") of the memo.
class TSpyMemo : public TovMemo {
    RTL_CLASS(TSpyMemo, TovMemo)
public:
    explicit TSpyMemo(rtl::TComponent* AOwner) : TovMemo(AOwner) {}
    std::vector<std::string> Log;
    std::vector<int> Scrolls; // SB_* codes of WM_VSCROLL
    using TovMemo::SetRedrawState;

protected:
    // Each message is logged before inherited handles it. A message the memo sends itself while
    // handling another one therefore shows up after the outer entry, so Log is in the order the
    // messages arrived. "redraw" is logged for each WM_ERASEBKGND that arrives while FStopDraw is
    // set.
    void WndProc(vcl::TMessage& Message) override {
        if (Message.Msg == win::WM_SETREDRAW)
            Log.push_back(Message.WParam ? "1" : "0");
        if (Message.Msg == win::WM_ERASEBKGND && FStopDraw)
            Log.push_back("redraw");
        if (Message.Msg == win::WM_VSCROLL)
            Scrolls.push_back(win::LOWORD(Message.WParam));
        inherited::WndProc(Message);
    }
};
RTL_DESCRIBE(TSpyMemo, B) {}

// A plain parent in one colour that counts the paints a child's background capture asks of it.
class TCountingPanel : public vcl::TCustomControl {
    RTL_CLASS(TCountingPanel, vcl::TCustomControl)
public:
    explicit TCountingPanel(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}
    // Only paints marked csPaintCopy count, which are the ones made to copy into a child. The
    // panel's ordinary paints add nothing.
    int Captures = 0;
    vcl::TColor Fill = vcl::clLime;

protected:
    void Paint() override {
        if (GetControlState().Contains(vcl::csPaintCopy))
            ++Captures;
        Canvas()->GetBrush()->SetColor(Fill);
        Canvas()->FillRect(GetClientRect());
    }
};
RTL_DESCRIBE(TCountingPanel, B) {}

// A pack parent in one colour that notes whether it was told a child captures it.
class TPackParent : public TovCustomControl {
    RTL_CLASS(TPackParent, TovCustomControl)
public:
    // Turning the transparent background off makes the parent paint itself solid aqua in
    // DrawControl, instead of copying its own parent.
    explicit TPackParent(rtl::TComponent* AOwner) : TovCustomControl(AOwner) {
        SetTransparentBackground(false);
    }
    // Paints counts every DrawControl call. CaptureFlags records what GetControlBG reads during
    // each one.
    int Paints = 0;
    std::vector<bool> CaptureFlags;

protected:
    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState) override {
        ++Paints;
        CaptureFlags.push_back(GetControlBG());
        ACanvas->GetBrush()->SetColor(vcl::clAqua);
        ACanvas->FillRect(TRect(0, 0, GetWidth(), GetHeight()));
    }
};
RTL_DESCRIBE(TPackParent, B) {}

// Horizontal bands in two of the look's colours, so a transparent child shows what it copied.
class TStripedPanel : public vcl::TCustomControl {
    RTL_CLASS(TStripedPanel, vcl::TCustomControl)
public:
    explicit TStripedPanel(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}

protected:
    // Bands 8 pixels high: Y 0 is button face, Y 8 is button shadow, Y 16 is face again. Both
    // colours go through the current look, so the stripes change with it.
    void Paint() override {
        const TRect R = GetClientRect();
        for (int Y = 0; Y < R.Bottom; Y += 8) {
            Canvas()->GetBrush()->SetColor(
                GetStyledSystemColor((Y / 8) % 2 ? vcl::clBtnShadow : vcl::clBtnFace));
            Canvas()->FillRect(TRect(0, Y, R.Right, Y + 8));
        }
    }
};
RTL_DESCRIBE(TStripedPanel, B) {}

std::string NumberedLines(int ACount) {
    std::string Text;
    for (int I = 0; I < ACount; ++I)
        Text.append("line ").append(std::to_string(I)).append(I + 1 < ACount ? "\r\n" : "");
    return Text;
}

// The redraw switches of a trace, without the redraws.
std::vector<std::string> SwitchesIn(const std::vector<std::string>& ALog) {
    std::vector<std::string> Switches;
    std::copy_if(ALog.begin(), ALog.end(), std::back_inserter(Switches),
                 [](const std::string& S) { return S != "redraw"; });
    return Switches;
}

// Each test gets a new, unowned form. The destructor frees it and pumps, and every control made
// with the form as owner goes with it.
class Memo : public testing::Test {
protected:
    Memo() {
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 400, 300);
    }
    ~Memo() override {
        Form->Free();
        Pump();
    }
    // The owner is always the form, while the parent may be another control. The vertical scroll
    // bar and no word wrap make each text line one row. The text is set after the parent, once the
    // window exists.
    TSpyMemo* MakeMemo(vcl::TWinControl* AParent, const std::string& AText, int ATop = 10) {
        auto* M = rtl::Create<TSpyMemo>(Form);
        M->GetFont()->SetName("Tahoma");
        M->GetFont()->SetHeight(-11);
        M->SetBounds(10, ATop, 200, 100);
        M->SetScrollBars(vcl::ssVertical);
        M->SetWordWrap(false);
        M->SetParent(AParent ? AParent : Form);
        M->SetText(AText);
        return M;
    }
    // Shows the form, then gives the memo focus. A Pump after each step lets their messages settle
    // before the test starts logging.
    void Show(TovMemo* M) {
        Form->Show();
        Pump();
        M->SetFocus();
        Pump();
    }
    int FirstLine(TovMemo* M) {
        // EM_GETFIRSTVISIBLELINE returns the zero-based index of the top row.
        return int(win::SendMessage(M->Handle(), vcl::EM_GETFIRSTVISIBLELINE, 0, 0));
    }

    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
};

// --- redraw switching

TEST_F(Memo, ScrollsSwitchRedrawingOffAndRedrawOnceAfter) {
    // Forty lines give room to scroll. Clearing Log after Show keeps only the scroll's own trace.
    TSpyMemo* M = MakeMemo(nullptr, NumberedLines(40));
    Show(M);
    M->Log.clear();
    win::SendMessage(M->Handle(), win::WM_VSCROLL, win::SB_LINEDOWN, 0);
    // Redrawing is switched off with a redraw while off, then switched on with one more redraw.
    // The first line moves from 0 to 1.
    EXPECT_EQ(M->Log, (std::vector<std::string>{"0", "redraw", "1", "redraw"}));
    EXPECT_EQ(FirstLine(M), 1);
}

TEST_F(Memo, TypedEnterThatScrollsEndsWithRedrawingOnAndCapturesNothing) {
    auto* Panel = rtl::Create<TCountingPanel>(Form);
    Panel->SetBounds(0, 0, 400, 300);
    Panel->SetParent(Form);
    TSpyMemo* M = MakeMemo(Panel, NumberedLines(12));
    Show(M);
    // The memo is made transparent after it is shown. The caret is put at the very end, so the
    // Enter adds a line below the last one.
    M->SetTransparent(true);
    M->SetSelStart(int(M->GetText().size()));
    const int Before = FirstLine(M);
    Panel->Captures = 0;
    M->Log.clear();
    win::SendMessage(M->Handle(), win::WM_KEYDOWN, win::VK_RETURN, 0);
    // The key-down trace is dropped, so only the WM_CHAR's own switches are checked.
    M->Log.clear();
    win::SendMessage(M->Handle(), win::WM_CHAR, '\r', 0);
    ASSERT_GT(FirstLine(M), Before) << "the new line scrolled the memo";
    const std::vector<std::string> Char = M->Log;
    ASSERT_GE(Char.size(), 2u);
    EXPECT_NE(std::find(Char.begin(), Char.end(), "0"), Char.end()) << "the scroll switched redrawing off";
    // The scroll's notice comes before the text's: the change turns redrawing on again, and the
    // key ends with a buffered redraw.
    EXPECT_EQ(SwitchesIn(Char), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Char.back(), "redraw");
    M->Log.clear();
    win::SendMessage(M->Handle(), win::WM_KEYUP, win::VK_RETURN, 0);
    // The key-up ends with one redraw and no switch.
    EXPECT_EQ(M->Log, std::vector<std::string>{"redraw"});
    // No capture at any step of the key: typing never asks the panel to paint for the memo's
    // background.
    EXPECT_EQ(Panel->Captures, 0);
}

TEST_F(Memo, ButtonUpAfterADragThatAutoScrolledTurnsRedrawingBackOn) {
    // Under the fake clock, the auto-scroll timer fires only when the test advances time.
    pumpsupport::TFakeClock Clock;
    TSpyMemo* M = MakeMemo(nullptr, NumberedLines(40));
    Show(M);
    win::SendMessage(M->Handle(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(20, 20));
    ASSERT_EQ(win::GetCapture(), M->Handle());
    // The auto-scroll reads the pointer itself: it goes below the memo.
    win::POINT Below{20, 150};
    win::ClientToScreen(M->Handle(), &Below);
    // Screen coordinates 150 pixels below the top of a 100-pixel memo, so the pointer is under it.
    headlesssupport::Headless().MoveMouse(Below.x, Below.y);
    Pump();
    M->Log.clear();
    // Advancing 60 ms of fake time and pumping lets the auto-scroll run while the button is still
    // down.
    Clock.Advance(60);
    Pump();
    ASSERT_GT(FirstLine(M), 0) << "the drag scrolled";
    const std::vector<std::string> Switches = SwitchesIn(M->Log);
    ASSERT_FALSE(Switches.empty());
    EXPECT_EQ(Switches.back(), "0") << "the scroll left redrawing off";
    M->Log.clear();
    win::SendMessage(M->Handle(), win::WM_LBUTTONUP, 0, win::MAKELPARAM(20, 150));
    // The button-up switches redrawing on, then does one redraw.
    EXPECT_EQ(M->Log, (std::vector<std::string>{"1", "redraw"}));
    win::ReleaseCapture();
}

TEST_F(Memo, SwitchesOnlyWhenTheStateChangesAndSizeChangesStartWithOn) {
    TSpyMemo* M = MakeMemo(nullptr, NumberedLines(200));
    Show(M);
    M->Log.clear();
    M->SetSelStart(int(M->GetText().size()) - 3);
    EXPECT_TRUE(M->Log.empty()) << "a scroll made in code switches nothing";
    EXPECT_GT(FirstLine(M), 100);

    // SetRedrawState is reachable through the using-declaration in TSpyMemo. A second false logs
    // nothing, because the state did not change.
    M->SetRedrawState(false);
    EXPECT_EQ(M->Log, std::vector<std::string>{"0"});
    M->Log.clear();
    M->SetRedrawState(false);
    EXPECT_TRUE(M->Log.empty());

    // A resize switches redrawing on before anything else.
    M->SetBounds(10, 10, 220, 110);
    ASSERT_FALSE(M->Log.empty());
    EXPECT_EQ(M->Log.front(), "1");
}

TEST_F(Memo, EachWheelMessageScrollsOneLine) {
    TSpyMemo* M = MakeMemo(nullptr, NumberedLines(40));
    Show(M);
    win::SendMessage(M->Handle(), vcl::EM_LINESCROLL, 0, 5);
    ASSERT_EQ(FirstLine(M), 5);
    struct Case {
        short Delta;
        int Code, Line;
    };
    const Case Cases[] = {{120, win::SB_LINEUP, 4}, {-360, win::SB_LINEDOWN, 5}, {-30, win::SB_LINEDOWN, 6}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Delta);
        M->Scrolls.clear();
        // MAKEWPARAM puts the delta in the high word and zero key flags in the low word.
        win::SendMessage(M->Handle(), win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, win::WORD(C.Delta)), 0);
        EXPECT_EQ(M->Scrolls, std::vector<int>{C.Code});
        EXPECT_EQ(FirstLine(M), C.Line);
    }
}

// --- painting

// The pixel farthest from AGround inside R: where the text is darkest.
uint32_t InkOf(TPixels& P, const TRect& R, uint32_t AGround) {
    // The distance is the sum of the absolute differences of the three low bytes. For ground
    // 0xFFFFFF and pixel 0x808080 that is 3 × 127 = 381. Ties keep the first pixel found. If every
    // pixel equals AGround, AGround itself is returned, so comparing the result with it tells
    // whether there is any ink.
    uint32_t Best = AGround;
    int BestDistance = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X) {
            const uint32_t C = P.At(X, Y);
            int D = 0;
            for (int Shift = 0; Shift < 24; Shift += 8)
                D += std::abs(int((C >> Shift) & 0xFF) - int((AGround >> Shift) & 0xFF));
            if (D > BestDistance) {
                BestDistance = D;
                Best = C;
            }
        }
    return Best;
}

// The memo's client area as a paint with a DC gives it.
void Render(TovMemo* M, TPixels& P) {
    // The DC travels in wParam, so the memo paints its client area into P instead of the screen.
    win::SendMessage(M->Handle(), win::WM_PAINT, reinterpret_cast<win::WPARAM>(P.DC()), 0);
}

uint32_t PixelOf(vcl::TBitmap* ABitmap, int X, int Y) {
    // Flushes pending GDI drawing before the bits are read. The pixel is read as 32 bits from scan
    // line Y.
    gdi::GdiFlush();
    return static_cast<const uint32_t*>(ABitmap->ScanLine(Y))[X];
}

TEST_F(Memo, PromptShowsOnlyWhileEmptyAndNotHiddenByFocus) {
    struct Case {
        const char* Text;
        bool Focused, Hide, Shown;
    };
    // The prompt shows when the memo is empty: unfocused, or focused without the hide flag. It is
    // hidden when the memo is focused with the flag set, and whenever there is text.
    const Case Cases[] = {{"", false, false, true},
                          {"", true, false, true},
                          {"", true, true, false},
                          {"x", false, false, false}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << '"' << C.Text << "\" focused " << C.Focused << " hide " << C.Hide);
        // A second edit takes the focus away in the unfocused cases.
        auto* Other = rtl::Create<vcl::TEdit>(Form);
        Other->SetBounds(250, 10, 80, 20);
        Other->SetParent(Form);
        TSpyMemo* M = MakeMemo(nullptr, C.Text);
        M->SetColor(vcl::clWhite);
        M->SetPromptText("Prompt");
        M->SetHidePromptTextIfFocused(C.Hide);
        Show(M);
        if (!C.Focused)
            Other->SetFocus();
        Pump();
        TPixels P(M->GetClientWidth(), M->GetClientHeight());
        Render(M, P);
        // "x" sits at the text's left edge; the prompt's word reaches further right.
        const uint32_t Ink = InkOf(P, TRect(20, 0, 60, 16), drawtest::Opaque(vcl::clWhite));
        EXPECT_EQ(Ink != drawtest::Opaque(vcl::clWhite), C.Shown);
        // Both controls are freed in each case, so the next case starts with a new memo and a new
        // edit.
        M->Free();
        Other->Free();
    }
}

TEST_F(Memo, PromptColourComesFromThePropertyTheStyleOrGrayText) {
    struct Case {
        const char* Name;
        bool Dark, Transparent;
        vcl::TColor Property;
    };
    // The property's colour wins when it is set. Otherwise the system look uses clGrayText, and
    // the dark look uses the disabled edit text colour, or the disabled check-box text colour when
    // the memo is transparent.
    const Case Cases[] = {{"system", false, false, vcl::clDefault},
                          {"property", false, false, vcl::clRed},
                          {"dark", true, false, vcl::clDefault},
                          {"dark, transparent", true, true, vcl::clDefault}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.Dark)
            vcl::TStyleManager::SetStyle("Dark");
        else
            vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
        TSpyMemo* M = MakeMemo(nullptr, "");
        M->SetPromptText("Prompt");
        M->SetPromptTextColor(C.Property);
        Show(M);
        M->SetTransparent(C.Transparent);
        Pump();
        const vcl::TColor Expected = C.Property != vcl::clDefault ? C.Property
                                     : !C.Dark                    ? vcl::clGrayText
                                     : C.Transparent              ? GetCheckBoxTextColor(ovsDisabled)
                                                                  : GetEditTextColor(ovsDisabled);
        TPixels P(M->GetClientWidth(), M->GetClientHeight());
        Render(M, P);
        // The ground is sampled at (150,80), far below the prompt on the first row, so it is the
        // memo's background in every look.
        const uint32_t Ground = P.At(150, 80);
        const uint32_t Ink = InkOf(P, TRect(3, 0, 60, 16), Ground);
        EXPECT_LE(testsupport::detail::LevelDifference(Ink, drawtest::Opaque(Expected)), 24)
            << std::hex << Ink << " vs " << drawtest::Opaque(Expected);
        M->Free();
    }
    // Back to the system style, so the dark look from the last cases does not reach the next test.
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

TEST_F(Memo, DisabledMemoDrawsTheLinesThatFitFromTheFirstVisibleOne) {
    std::string Text;
    for (int I = 0; I < 20; ++I)
        Text.append(std::string(size_t(I + 1), 'W')).append("\r\n");
    TSpyMemo* M = MakeMemo(nullptr, Text);
    // No border and no scroll bars, so the whole 96 pixels are client area for text.
    M->SetBorderStyle(vcl::bsNone);
    M->SetScrollBars(vcl::ssNone);
    M->SetBounds(10, 10, 300, 96);
    M->SetColor(vcl::clWhite);
    Show(M);
    win::SendMessage(M->Handle(), vcl::EM_LINESCROLL, 0, 5);
    ASSERT_EQ(FirstLine(M), 5);
    M->SetEnabled(false);
    ASSERT_EQ(M->GetClientHeight(), 96);

    vcl::TBitmap Measure;
    Measure.SetSize(1, 1);
    Measure.GetCanvas()->GetFont()->Assign(M->GetFont());
    // The line height is measured on a 1x1 bitmap with the memo's own font, using "Wq".
    const int H = Measure.GetCanvas()->TextHeight("Wq");
    ASSERT_GT(H, 0);
    // Only whole lines: for H = 13, Lines is 7, the bands fill Y 1 to 91, and Y 92 to 95 must stay
    // white.
    const int Lines = 96 / H;
    TPixels P(M->GetClientWidth(), M->GetClientHeight());
    Render(M, P);
    const uint32_t White = drawtest::Opaque(vcl::clWhite);
    for (int I = 0; I < Lines; ++I) {
        SCOPED_TRACE(I);
        // The band's ink: its right end tells which line it is.
        int Left = P.Width(), Right = -1;
        for (int Y = 1 + I * H; Y < 1 + (I + 1) * H; ++Y)
            for (int X = 0; X < P.Width(); ++X)
                if (P.At(X, Y) != White) {
                    Left = std::min(Left, X);
                    Right = std::max(Right, X);
                }
        ASSERT_GE(Right, 0);
        EXPECT_GE(Left, 4);
        const int Width = Measure.GetCanvas()->TextWidth(std::string(size_t(5 + I + 1), 'W'));
        // The ink starts at x 4 or later and must end within 2 pixels of 4 + Width - 1.
        EXPECT_NEAR(Right, 4 + Width - 1, 2);
        EXPECT_LE(
            testsupport::detail::LevelDifference(InkOf(P, TRect(0, 1 + I * H, 300, 1 + (I + 1) * H), White),
                                                 drawtest::Opaque(vcl::clGrayText)),
            24);
    }
    // The rows left below the last whole line stay white: a partly fitting line is not drawn.
    for (int Y = 1 + Lines * H; Y < 96; ++Y)
        for (int X = 0; X < P.Width(); ++X)
            ASSERT_EQ(P.At(X, Y), White) << "no line past those that fit, at " << X << "," << Y;
}

// Index I fills its rectangle with Colors[I]; the wallpaper collection only covers a corner.
class TFillCollection : public TovCustomImageCollection {
    RTL_CLASS(TFillCollection, TovCustomImageCollection)
public:
    explicit TFillCollection(rtl::TComponent* AOwner) : TovCustomImageCollection(AOwner) {}
    // Each index fills its rectangle with Colors at that index. Corner limits the fill to the
    // 10x10 top-left square.
    std::vector<vcl::TColor> Colors;
    bool Corner = false;
    int GetCount() const override { return int(Colors.size()); }
    bool IsIndexAvailable(int AIndex) const override { return AIndex >= 0 && AIndex < GetCount(); }
    void Draw(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, double) override {
        ACanvas->GetBrush()->SetColor(Colors[size_t(AIndex)]);
        ACanvas->FillRect(Corner ? TRect(ARect.Left, ARect.Top, ARect.Left + 10, ARect.Top + 10) : ARect);
    }
};
RTL_DESCRIBE(TFillCollection, B) {}

TEST_F(Memo, StateImageByStateAndTheWallpaperOverIt) {
    auto* Images = rtl::Create<TFillCollection>(Form);
    Images->Colors = {vcl::clRed, vcl::clLime, vcl::clBlue};
    auto* Wallpapers = rtl::Create<TFillCollection>(Form);
    Wallpapers->Colors = {vcl::clYellow};
    Wallpapers->Corner = true;
    auto* Other = rtl::Create<vcl::TEdit>(Form);
    Other->SetBounds(250, 10, 80, 20);
    Other->SetParent(Form);
    TSpyMemo* M = MakeMemo(nullptr, "");
    M->SetCustomImages(Images);
    // Indexes 0, 1 and 2 give red, lime and blue. The focused case expects lime from index 1.
    M->SetCustomBackgroundImageNormalIndex(0);
    M->SetCustomBackgroundImageHotIndex(1);
    M->SetCustomBackgroundImageDisabledIndex(2);
    M->SetWallpapers(Wallpapers);
    M->SetWallpaperIndex(0);
    Show(M);
    struct Case {
        const char* Name;
        bool Focused, Enabled;
        vcl::TColor Image;
    };
    const Case Cases[] = {{"normal", false, true, vcl::clRed},
                          {"focused", true, true, vcl::clLime},
                          {"disabled", false, false, vcl::clBlue}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        M->SetEnabled(C.Enabled);
        if (C.Focused)
            M->SetFocus();
        else
            Other->SetFocus();
        TPixels P(M->GetClientWidth(), M->GetClientHeight());
        Render(M, P);
        // The point (100,60) lies in the state image, away from the corner. The wallpaper's
        // corner, yellow at (3,3), is drawn over the state image in every state.
        EXPECT_EQ(P.At(100, 60), drawtest::Opaque(C.Image));
        EXPECT_EQ(P.At(3, 3), drawtest::Opaque(vcl::clYellow));
    }
    // The last case left the memo disabled, so once the wallpapers are freed the corner shows the
    // blue disabled image.
    Wallpapers->Free();
    TPixels P(M->GetClientWidth(), M->GetClientHeight());
    Render(M, P);
    EXPECT_EQ(P.At(3, 3), drawtest::Opaque(vcl::clBlue)) << "a freed collection is forgotten";
}

// --- background

TEST_F(Memo, TransparentMemoTakesItsBackgroundFromTheFirstSourceThatFits) {
    const uint32_t Red = drawtest::Opaque(vcl::clRed);
    {
        SCOPED_TRACE("scroll box with a client-sized buffer, then one of another size");
        auto* Box = rtl::Create<TovScrollBox>(Form);
        Box->SetBackgroundStyle(ovsbsPanel);
        Box->SetColor(vcl::clLime);
        // A kept paint buffer the size of the box's client area is the first source the memo looks
        // for.
        Box->SetStorePaintBuffer(true);
        Box->SetBounds(0, 0, 300, 200);
        Box->SetParent(Form);
        TSpyMemo* M = MakeMemo(Box, "");
        Show(M);
        ASSERT_NE(Box->GetClientSizedPaintBuffer(), nullptr);
        // The buffer is painted red by hand, so a copy from it can be told apart from a fresh
        // paint of the lime box.
        Box->GetPaintBuffer()->GetCanvas()->GetBrush()->SetColor(vcl::clRed);
        Box->GetPaintBuffer()->GetCanvas()->FillRect(TRect(0, 0, 300, 200));
        M->SetTransparent(true);
        EXPECT_EQ(PixelOf(M->GetParentBGBuffer(), 5, 5), Red) << "copied from the box's buffer";
        // Once the buffer is no longer client sized, the memo paints the box into its background
        // instead.
        Box->GetPaintBuffer()->SetSize(10, 10);
        win::SendMessage(M->Handle(), WM_PARENTBGCHANGED, 0, 0);
        EXPECT_EQ(PixelOf(M->GetParentBGBuffer(), 5, 5), drawtest::Opaque(vcl::clLime)) << "painted";
        Box->Free();
    }
    {
        SCOPED_TRACE("pack parent keeping its buffer, then one that keeps none");
        auto* Parent = rtl::Create<TPackParent>(Form);
        Parent->SetStorePaintBuffer(true);
        Parent->SetBounds(0, 0, 300, 200);
        Parent->SetParent(Form);
        TSpyMemo* M = MakeMemo(Parent, "");
        Show(M);
        ASSERT_NE(Parent->GetPaintBuffer(), nullptr);
        Parent->GetPaintBuffer()->GetCanvas()->GetBrush()->SetColor(vcl::clRed);
        Parent->GetPaintBuffer()->GetCanvas()->FillRect(TRect(0, 0, 300, 200));
        // Paints is reset, so a red copy with no paint shows the kept buffer was read, not
        // redrawn.
        Parent->Paints = 0;
        M->SetTransparent(true);
        EXPECT_EQ(PixelOf(M->GetParentBGBuffer(), 5, 5), Red);
        EXPECT_EQ(Parent->Paints, 0);

        // Without a kept buffer the parent must paint for the capture. GetControlBG is true during
        // that paint and false afterwards.
        Parent->SetStorePaintBuffer(false);
        Parent->CaptureFlags.clear();
        win::SendMessage(M->Handle(), WM_PARENTBGCHANGED, 0, 0);
        EXPECT_EQ(PixelOf(M->GetParentBGBuffer(), 5, 5), drawtest::Opaque(vcl::clAqua));
        EXPECT_EQ(Parent->CaptureFlags, std::vector<bool>{true}) << "told while it paints for the capture";
        EXPECT_FALSE(Parent->GetControlBG()) << "and no longer after";
        Parent->Free();
    }
}

TEST_F(Memo, BackgroundIsCapturedOnMovesAndParentChangesButNotOnTyping) {
    auto* Panel = rtl::Create<TCountingPanel>(Form);
    Panel->SetBounds(0, 0, 400, 300);
    Panel->SetParent(Form);
    TSpyMemo* M = MakeMemo(Panel, "abc");
    Show(M);
    struct Case {
        const char* Name;
        void (*Act)(TSpyMemo*);
        int Captures;
    };
    // Making the memo transparent, moving it and a parent-background notice each capture once.
    // Typing and text set in code capture nothing.
    const Case Cases[] = {
        {"Transparent := True", [](TSpyMemo* AMemo) { AMemo->SetTransparent(true); }, 1},
        {"typing",
         [](TSpyMemo* AMemo) {
             win::SendMessage(AMemo->Handle(), win::WM_KEYDOWN, 'A', 0);
             win::SendMessage(AMemo->Handle(), win::WM_CHAR, 'a', 0);
             win::SendMessage(AMemo->Handle(), win::WM_KEYUP, 'A', 0);
         },
         0},
        {"text set in code", [](TSpyMemo* AMemo) { AMemo->GetLines()->Add("more"); }, 0},
        {"move", [](TSpyMemo* AMemo) { AMemo->SetBounds(20, 30, 200, 100); }, 1},
        {"parent background changed",
         [](TSpyMemo* AMemo) { win::SendMessage(AMemo->Handle(), WM_PARENTBGCHANGED, 0, 0); }, 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Panel->Captures = 0;
        C.Act(M);
        EXPECT_EQ(Panel->Captures, C.Captures);
    }
    // The typed 'a' went in before "abc". Lines->Add then appended "more" as a new line with its
    // own trailing break.
    EXPECT_EQ(M->GetText(), "aabc\r\nmore\r\n");
}

TEST_F(Memo, ColourAnswerLeavesTheBackgroundToTheMemo) {
    struct Case {
        const char* Name;
        bool Custom, FontElement, UseFontColor, Transparent;
        vcl::TColor Expected; // clNone: the check-box text colour
    };
    drawtest::TLookScope Look(drawtest::TLook::Custom);
    // The expected colours are read from the custom look, so the cases do not depend on its
    // values.
    const vcl::TColor StyledWindowText = Look->GetSystemColor(vcl::clWindowText);
    const vcl::TColor StyledFont = Look->GetSystemColor(vcl::clHotLight);
    // With no custom style, or without seFont, the font's own clHotLight stays. With seFont the
    // style's window text is used, or the style's colour for the font's colour when UseFontColor
    // is on. A transparent memo uses the normal check-box text colour.
    const Case Cases[] = {
        {"no custom style", false, true, false, false, vcl::clHotLight},
        {"without seFont", true, false, false, false, vcl::clHotLight},
        {"style's window text", true, true, false, false, StyledWindowText},
        {"styled font colour", true, true, true, false, StyledFont},
        {"transparent", true, true, false, true, vcl::clNone},
    };
    TSpyMemo* M = MakeMemo(nullptr, "text");
    M->GetFont()->SetColor(vcl::clHotLight);
    Show(M);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        vcl::TStyleManager::SetStyle(C.Custom ? Look.Style() : vcl::TStyleManager::SystemStyle());
        M->SetStyleElements(C.FontElement ? vcl::TStyleElements{vcl::seFont, vcl::seClient, vcl::seBorder}
                                          : vcl::TStyleElements{vcl::seClient, vcl::seBorder});
        M->SetUseFontColorToStyleColor(C.UseFontColor);
        M->SetTransparent(C.Transparent);
        TPixels P(4, 4);
        // Every case answers with the null brush and a transparent background mode, so the memo
        // paints its own background. Only the text colour differs.
        const win::LRESULT Brush = M->Perform(win::CN_CTLCOLOREDIT, reinterpret_cast<win::WPARAM>(P.DC()),
                                              reinterpret_cast<win::LPARAM>(M->Handle()));
        EXPECT_EQ(Brush, reinterpret_cast<win::LRESULT>(gdi::GetStockObject(gdi::NULL_BRUSH)));
        EXPECT_EQ(gdi::GetBkMode(P.DC()), gdi::TRANSPARENT);
        const vcl::TColor Expected = C.Expected == vcl::clNone ? GetCheckBoxTextColor(ovsNormal) : C.Expected;
        EXPECT_EQ(gdi::GetTextColor(P.DC()), win::COLORREF(vcl::ColorToRGB(Expected)));
    }
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

TEST_F(Memo, LayeredWindowOnAnyWindows10AndRecreatedOnlyFromBuild17134) {
    struct Case {
        win::DWORD Major, Build;
        bool Layered, RecreatedOnChange;
    };
    const Case Cases[] = {
        {10, 17000, true, false}, {10, 17133, true, false}, {10, 17134, true, true}, {6, 9600, false, false}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Major << "." << C.Build);
        // Version 6 is faked as 6.3. Version 10 is faked with minor version 0 and the case's
        // build.
        drawtest::TScopedOS OS(drawtest::OS(C.Major, C.Major == 6 ? 3 : 0, C.Build));
        // Set before the window is made: a later change recreates only from build 17134 on.
        auto* M = rtl::Create<TSpyMemo>(Form);
        M->SetTransparent(true);
        M->SetFluentUIOpaque(true);
        M->SetBounds(10, 10, 200, 100);
        M->SetParent(Form);
        Show(M);
        // A layered memo reports Transparent as false, even though it was set to true before the
        // window was made.
        const bool Layered = win::GetWindowLongPtr(M->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED;
        EXPECT_EQ(Layered, C.Layered);
        EXPECT_EQ(M->GetTransparent(), !C.Layered) << "a layered memo is never transparent";
        // The handle is compared before and after the flag change to tell whether the window was
        // rebuilt.
        const win::HWND Before = M->Handle();
        M->SetFluentUIOpaque(false);
        EXPECT_EQ(M->Handle() != Before, C.RecreatedOnChange);
        M->Free();
    }
}

TEST_F(Memo, LayeredMemoRedrawsOnceTenMillisecondsAfterItsWindowIsMade) {
    pumpsupport::TFakeClock Clock;
    struct Case {
        win::DWORD Major, Build;
        bool Layered;
    };
    const Case Cases[] = {{10, 17000, true}, {6, 9600, false}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Major << "." << C.Build);
        drawtest::TScopedOS OS(drawtest::OS(C.Major, C.Major == 6 ? 3 : 0, C.Build));
        TSpyMemo* M = MakeMemo(nullptr, "layered");
        M->SetFluentUIOpaque(true);
        Show(M);
        // Counts only "redraw" entries, so redraw switches do not count.
        const auto Redraws = [M] { return std::count(M->Log.begin(), M->Log.end(), "redraw"); };
        M->Log.clear();
        // After 9 ms nothing has been drawn. The tenth millisecond fires the timer on a layered
        // memo only.
        Clock.Advance(9);
        Pump();
        EXPECT_EQ(Redraws(), 0) << "not before 10 ms";
        Clock.Advance(1);
        Pump();
        if (C.Layered)
            EXPECT_GT(Redraws(), 0) << "timer 101 redraws the memo through its bitmap";
        else
            EXPECT_EQ(Redraws(), 0);
        M->Log.clear();
        // Fifty more milliseconds bring no redraw.
        Clock.Advance(50);
        Pump();
        EXPECT_EQ(Redraws(), 0) << "the timer fires once";
        M->Free();
    }
}

// --- the picture in the three looks

TEST_F(Memo, MatchesTheGoldenInEachLook) {
    auto* Panel = rtl::Create<TStripedPanel>(Form);
    Panel->SetBounds(0, 0, 300, 170);
    Panel->SetParent(Form);
    Form->SetBounds(100, 100, 300, 170);

    // One transparent memo over the stripes, one empty memo showing the prompt, and one with 30
    // lines and a vertical scroll bar.
    TSpyMemo* Clear = MakeMemo(Panel, "Transparent memo\r\nover a striped parent\r\nthird line");
    Clear->SetBorderStyle(vcl::bsNone);
    Clear->SetScrollBars(vcl::ssNone);
    Clear->SetBounds(10, 10, 150, 60);
    Clear->SetTransparent(true);
    TSpyMemo* Prompt = MakeMemo(Panel, "");
    Prompt->SetScrollBars(vcl::ssNone);
    Prompt->SetBounds(10, 90, 150, 60);
    Prompt->SetPromptText("Type a note here");
    TSpyMemo* Long = MakeMemo(Panel, NumberedLines(30));
    Long->SetBounds(175, 10, 110, 140);
    Form->Show();
    // No memo has the focus: a blinking caret has no place in a golden picture.
    win::SetFocus(Form->Handle());
    Pump();
    ASSERT_FALSE(Clear->Focused() || Prompt->Focused() || Long->Focused());

    struct TLook {
        const char* Name;
        const char* Golden;
    };
    const TLook Looks[] = {
        {"dark", "ov_memo_dark.png"}, {"system", "ov_memo_system.png"}, {"classic", "ov_memo_classic.png"}};
    for (const TLook& L : Looks) {
        SCOPED_TRACE(L.Name);
        if (std::string(L.Name) == "dark")
            vcl::TStyleManager::SetStyle("Dark");
        else
            vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
        // Classic is the system style with the system theme off.
        vcl::TStyleManager::SetSystemThemeEnabled(std::string(L.Name) != "classic");
        Pump();
        // After the look changes, the transparent memo is told its parent's background changed, so
        // it copies the new stripes before the grab.
        win::SendMessage(Clear->Handle(), WM_PARENTBGCHANGED, 0, 0);
        Pump();
        auto Shot = headlesssupport::GrabWindowBitmap(Form->Handle());
        // The tolerance is written out here, with MaxLevel 2 and Fraction 0.001.
        EXPECT_TRUE(testsupport::MatchesGolden(Shot.get(), L.Golden, {.MaxLevel = 2, .Fraction = 0.001}));
    }
    // The theme is turned back on and the system style restored, so the next test does not start
    // in the last look, which is classic.
    vcl::TStyleManager::SetSystemThemeEnabled(true);
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

} // namespace
