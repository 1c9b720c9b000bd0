// tests/orvanta/ovHintTest.cpp
// The styled hint: its one timer, what it shows and where, the fade, and the application's hints.
#include "DrawTestSupport.h"
#include "HeadlessSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovDrawUtils.h"
#include "orvanta/ovHint.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace vcl;

namespace {

using pumpsupport::Pump;

using headlesssupport::Headless;

TSize TextSize(const std::string& AText, bool ABold = false) {
    TBitmap B;
    B.SetSize(1, 1);
    B.GetCanvas()->GetFont()->Assign(Screen()->GetHintFont());
    if (ABold)
        B.GetCanvas()->GetFont()->SetStyle(TFontStyles{fsBold});
    const TRect R = orvanta::detail::MeasureText(B.GetCanvas(), AText, Rect(0, 0, 0, 0), gdi::DT_NOPREFIX);
    return TSize{R.Width(), R.Height()};
}

// A shown form on one 1920 x 1080 display with a 40-px panel, so placements have a work area.
class HintFixture : public testing::Test {
protected:
    // Sets up one 1920 x 1080 display at 96 dpi whose work area stops at 1040, then shows the form
    // and moves the pointer to (400, 300); the timed hints below expect their left at 400 and
    // their top at 300 plus the cursor height.
    void SetUp() override {
        Headless().SetMonitors({{win::RECT{0, 0, 1920, 1080}, win::RECT{0, 0, 1920, 1040}, 96}});
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 300, 200);
        Form->Show();
        Pump();
        Headless().MoveMouse(400, 300);
        Pump();
    }
    // Frees the hint before the form, then clears the display list so the next test starts with no
    // monitors.
    void TearDown() override {
        Hint->Free();
        Form->Free();
        Headless().SetMonitors({});
        Pump();
    }
    // The fake clock only moves when told to, so pumping after each advance is what lets the
    // timers that are now due fire.
    void Wait(double AMs) {
        Clock.Advance(AMs);
        Pump();
    }
    TovHintWindow* Window() const { return Hint->GetHintWindow(); }
    // Both must hold: the component calls itself visible and its window's handle is really shown.
    bool Showing() const { return Hint->IsVisible() && win::IsWindowVisible(Window()->GetHandle()); }
    TRect WindowRect() const {
        win::RECT R;
        win::GetWindowRect(Window()->GetHandle(), &R);
        return R;
    }

    // Members are built in declaration order, so the clock exists before the form and the hint are
    // created.
    pumpsupport::TFakeClock Clock;
    TForm* Form = rtl::Create<TForm>(nullptr);
    TovHint* Hint = rtl::Create<TovHint>(nullptr);
};

using HintTiming = HintFixture;

// The hint shows at 500 ms and not at 499; "@@" becomes a "\n\r" line break, and the window is the
// two-line text height plus 4. It stays for 2500 ms more, so it is still up at 2499 and gone one
// millisecond later.
TEST_F(HintTiming, ShowsAfterThePauseAndHidesAfterTheHidePause) {
    Hint->ActivateHint("a@@b");
    Wait(499);
    EXPECT_FALSE(Showing());
    ASSERT_NE(Hint->GetHintTimer(), nullptr);
    Wait(1);
    ASSERT_TRUE(Showing());
    EXPECT_EQ(Window()->GetCaption(), "a\n\rb");
    EXPECT_EQ(WindowRect().Height(), TextSize("a\n\rb").cy + 4);
    EXPECT_GT(TextSize("a\n\rb").cy, TextSize("a").cy * 3 / 2) << "two lines";
    EXPECT_EQ(WindowRect().Left, 400);
    EXPECT_EQ(WindowRect().Top, 300 + GetCursorHeight());
    Wait(2499);
    EXPECT_TRUE(Showing());
    Wait(1);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Hint->GetHintTimer(), nullptr) << "the hide timer freed itself in its own handler";
}

// The second call at 200 ms restarts the 500 ms pause: it is still hidden 300 ms later and shows
// 200 ms after that, with only the second text.
TEST_F(HintTiming, ALaterCallReplacesAPendingHint) {
    Hint->ActivateHint("first");
    Wait(200);
    Hint->ActivateHint("second");
    Wait(300);
    EXPECT_FALSE(Showing()) << "the pause starts again";
    Wait(200);
    ASSERT_TRUE(Showing());
    EXPECT_EQ(Window()->GetCaption(), "second");
    Hint->HideHint();
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Hint->GetHintTimer(), nullptr);
}

// A hint given a point shows at that point at once and starts no timer, so it is still up after 10
// s.
TEST_F(HintTiming, ImmediateHintsStayUntilHidden) {
    Hint->ActivateHint(Point(500, 400), "now");
    EXPECT_TRUE(Showing());
    EXPECT_EQ(WindowRect().TopLeft(), Point(500, 400));
    EXPECT_EQ(Hint->GetHintTimer(), nullptr);
    Wait(10000);
    EXPECT_TRUE(Showing());
    Hint->HideHint();
    EXPECT_FALSE(Showing());
}

using HintLayout = HintFixture;

// Expected sizes: a plain hint is the text plus 6 by 4. The extended form adds 4 to the width. A
// bold title takes the wider of the two texts and adds its height plus 10. An image adds 26 to the
// width and makes the height at least 16 + 5. For example, a 60-px text with the image gives 92
// px.
TEST_F(HintLayout, SizeGrowsForTitleAndImage) {
    TImageList Images(nullptr);
    Images.SetWidth(16);
    Images.SetHeight(16);
    TBitmap Glyph;
    Glyph.SetSize(16, 16);
    Images.Add(&Glyph, nullptr);
    const TSize Text = TextSize("Body text");
    const TSize Title = TextSize("Title", true);
    struct Case {
        const char* Name;
        std::string Title;
        int Index;
        TCustomImageList* Images;
        int Width, Height;
    };
    const Case Cases[] = {
        {"plain", "", -1, nullptr, Text.cx + 6, Text.cy + 4},
        {"extended, nothing", "", -1, nullptr, Text.cx + 4 + 6, Text.cy + 4},
        {"title", "Title", -1, nullptr, std::max(Text.cx, Title.cx) + 4 + 6, Text.cy + Title.cy + 10 + 4},
        {"image", "", 0, &Images, Text.cx + 26 + 6, std::max(Text.cy, 16 + 5) + 4},
        {"index outside the list", "", 3, &Images, Text.cx + 4 + 6, Text.cy + 4},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Only the plain case uses the simple call; every other case goes through ActivateHintEx.
        if (std::string(C.Name) == "plain")
            Hint->ActivateHint(Point(300, 300), "Body text");
        else
            Hint->ActivateHintEx(Point(300, 300), C.Title, "Body text", C.Index, C.Images);
        EXPECT_EQ(WindowRect(), Bounds(300, 300, C.Width, C.Height));
        Hint->HideHint();
    }
}

// Placed one pixel past the point where it would fit, the hint flips back by its size plus 2 on
// both axes. With W = 40 its left is 1920 - 40 + 1 - 42 = 1839. Placed where it fits exactly, it
// stays put.
TEST_F(HintLayout, OverflowFlipsAndRectanglesCentreTheHint) {
    const TSize Text = TextSize("Edge");
    const int W = Text.cx + 6, H = Text.cy + 4;
    Hint->ActivateHint(Point(1920 - W + 1, 1040 - H + 1), "Edge");
    EXPECT_EQ(WindowRect(), Bounds(1920 - W + 1 - W - 2, 1040 - H + 1 - H - 2, W, H)) << "back by size + 2";
    Hint->ActivateHint(Point(1920 - W, 1040 - H), "Edge");
    EXPECT_EQ(WindowRect().TopLeft(), Point(1920 - W, 1040 - H)) << "fits exactly";
    Hint->HideHint();

    // The rectangle form waits the usual pause, hence the 500 ms wait. It centres the hint on the
    // rectangle's middle x of 250, above with its bottom on y 500 when asked, otherwise below at
    // 530.
    Hint->ActivateHint(Rect(200, 500, 300, 530), "Edge", true);
    Wait(500);
    EXPECT_EQ(WindowRect(), Bounds(250 - W / 2, 500 - H, W, H)) << "above, bottom on the top";
    Hint->ActivateHint(Rect(200, 500, 300, 530), "Edge", false);
    Wait(500);
    EXPECT_EQ(WindowRect(), Bounds(250 - W / 2, 530, W, H)) << "below";
}

// Pixels one in from the bottom corners must carry the info background. The system colour is split
// into red, green and blue and repacked as 0xRRGGBB to compare with the grabbed pixel.
TEST_F(HintLayout, ClassicHintsKeepTheInfoBackground) {
    drawtest::TLookScope Look(drawtest::TLook::Classic);
    Hint->ActivateHint(Point(300, 300), "Classic");
    Pump();
    win::PresentWindows();
    const win::TPixelImage Pixels = Headless().GrabWindow(Window()->GetHandle());
    ASSERT_GT(Pixels.Width, 4);
    const win::COLORREF Info = win::COLORREF(ColorToRGB(clInfoBk));
    const uint32_t InfoRgb =
        (uint32_t(win::GetRValue(Info)) << 16) | (uint32_t(win::GetGValue(Info)) << 8) | win::GetBValue(Info);
    EXPECT_EQ(Pixels.Rgb(Pixels.Width - 2, Pixels.Height - 2), InfoRgb);
    EXPECT_EQ(Pixels.Rgb(1, Pixels.Height - 2), InfoRgb);
}

// The glyph is a red square with a blue centre, so the golden picture shows where the image lands.
TEST_F(HintLayout, ExtendedHintMatchesItsGoldenPicture) {
    TImageList Images(nullptr);
    Images.SetWidth(16);
    Images.SetHeight(16);
    TBitmap Glyph;
    Glyph.SetSize(16, 16);
    Glyph.GetCanvas()->GetBrush()->SetColor(clRed);
    Glyph.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    Glyph.GetCanvas()->GetBrush()->SetColor(clBlue);
    Glyph.GetCanvas()->FillRect(Rect(4, 4, 12, 12));
    Images.Add(&Glyph, nullptr);
    Hint->ActivateHintEx(Point(300, 300), "Saving", "Writes the file@@to the disk", 0, &Images);
    const auto Shot = headlesssupport::GrabWindowBitmap(Window()->GetHandle());
    // Title in bold over the two lines, the image centred in the height below the title.
    EXPECT_TRUE(
        testsupport::MatchesGolden(Shot.get(), "ov_hint_extended.png", {.MaxLevel = 1, .Fraction = 0}));
}

using HintFade = HintFixture;

// The expected alphas step by a seventh of the target value, rounded down, every 30 ms. For 255
// that is 36, 72 up to 252, then the full 255. For 5, a seventh rounds to nothing and the alpha
// rises by 1 each step.
TEST_F(HintFade, AlphaRisesBySeventhsEveryThirtyMs) {
    struct Case {
        int Value;
        std::vector<int> Alphas;
    };
    const Case Cases[] = {
        {255, {0, 36, 72, 108, 144, 180, 216, 252, 255}},
        {5, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Value);
        Hint->SetAlphaBlend(true);
        Hint->SetAlphaBlendAnimation(true);
        Hint->SetAlphaBlendValue(uint8_t(C.Value));
        Hint->ActivateHint(Point(300, 300), "Fade");
        const win::HWND Wnd = Window()->GetHandle();
        EXPECT_TRUE(win::GetWindowLong(Wnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
        std::vector<int> Seen;
        // Two samples past the expected count show that the last alpha holds. Only changes are
        // recorded, so a held value appears once.
        for (size_t I = 0; I < C.Alphas.size() + 2; ++I) {
            win::BYTE Alpha = 0;
            win::DWORD Flags = 0;
            win::GetLayeredWindowAttributes(Wnd, nullptr, &Alpha, &Flags);
            if (Seen.empty() || Seen.back() != Alpha)
                Seen.push_back(Alpha);
            Wait(30);
        }
        EXPECT_EQ(Seen, C.Alphas);
        Hint->HideHint();
    }
    // Without blending the next hint is opaque again.
    Hint->SetAlphaBlend(false);
    Hint->ActivateHint(Point(300, 300), "Opaque");
    EXPECT_FALSE(win::GetWindowLong(Window()->GetHandle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
}

using ApplicationHint = HintFixture;

// The restorer's destructor resets the hint window class on any exit from the test, an ASSERT
// included.
TEST_F(ApplicationHint, ActiveForApplicationStylesTheApplicationsHints) {
    struct TRestore {
        ~TRestore() { SetHintWindowClass(nullptr); }
    } Restore;
    Hint->SetActiveForApplication(false);
    EXPECT_EQ(GetHintWindowClass(), THintWindow::StaticClassInfo());
    Hint->SetActiveForApplication(true);
    EXPECT_EQ(GetHintWindowClass(), TovHintWindow::StaticClassInfo());
    Hint->SetActiveForApplication(false);
    EXPECT_EQ(GetHintWindowClass(), TovHintWindow::StaticClassInfo()) << "turning it off keeps the class";

    // An application window finds the active component among the main form's and shows below the
    // pointer; without one it shows nothing.
    TovHintWindow* AppWindow = rtl::Create<TovHintWindow>(nullptr);
    // With no main form there is no active component to find, so the window stays hidden.
    AppWindow->ActivateHint(Bounds(10, 10, 50, 20), "App");
    EXPECT_FALSE(AppWindow->GetVisible());
    ASSERT_EQ(Application()->GetMainForm(), nullptr);
    TForm* Main = nullptr;
    Application()->CreateForm(TForm::StaticClassInfo(), Main);
    auto* OnMain = rtl::Create<TovHint>(Main);
    OnMain->SetActiveForApplication(true);
    // Now a TovHint owned by the main form is active. The left comes from the given rectangle
    // (10), but the top comes from the pointer at y 300 set in SetUp.
    AppWindow->ActivateHint(Bounds(10, 10, 50, 20), "App");
    EXPECT_TRUE(AppWindow->GetVisible());
    EXPECT_EQ(AppWindow->GetHintComponent(), OnMain);
    EXPECT_TRUE(AppWindow->IsApplicationHint());
    win::RECT R;
    win::GetWindowRect(AppWindow->GetHandle(), &R);
    EXPECT_EQ(R.left, 10);
    EXPECT_EQ(R.top, 300 + GetCursorHeight()) << "below the pointer, not at the given top";
    // Freeing the form also frees the TovHint it owns, and the window must drop its pointer to it.
    Main->Free();
    EXPECT_EQ(AppWindow->GetHintComponent(), nullptr) << "the component went with its form";
    AppWindow->Free();
}

} // namespace
