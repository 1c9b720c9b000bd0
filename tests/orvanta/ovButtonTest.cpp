// tests/orvanta/ovButtonTest.cpp
// How the styled button paints: which painter, state, rectangle and clip each kind gets, with a
// recording style, and classic pixels where the button draws itself.
#include "DrawTestSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovControls.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Input.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using drawtest::TLook;
using drawtest::TRecordingStyle;
using pumpsupport::Pump;
using testsupport::Opaque;
using testsupport::TPixels;

// A button whose painting the tests call directly, in any state.
class TPaintedButton : public TovButton {
    // Only the painting entry point is widened here; the button keeps the rest of TovButton as it
    // is.
    RTL_CLASS(TPaintedButton, TovButton)
public:
    using TovButton::TovButton;
    // Calls the protected DrawControl with a state the test picks, so hot, pressed or focused
    // looks are painted straight into a test bitmap with no pointer input and no window paint
    // cycle.
    void PaintIn(vcl::TCanvas* ACanvas, TovsCtrlState AState) { DrawControl(ACanvas, AState); }
};

RTL_DESCRIBE(TPaintedButton, B) {}

// Also notes the clip box of the device context each element is drawn under.
class TClipRecordingStyle : public TRecordingStyle {
public:
    using TRecordingStyle::TRecordingStyle;
    // One entry per DrawElement call, in call order, so the tests read Clips[i] together with the
    // i-th recorded call.
    std::vector<vcl::TRect> Clips;
    bool DrawElement(win::HDC DC, const vcl::TThemedElementDetails& ADetails, const vcl::TRect& ARect,
                     const vcl::TRect* AClipRect, int ADpi) override {
        // The box is read before the base class draws, so it shows the clip the button set up for
        // this element and not anything the drawing changed later.
        win::RECT Box{};
        gdi::GetClipBox(DC, &Box);
        Clips.push_back(vcl::TRect(Box));
        // Drawing is then passed on unchanged, so the base class still records the call and
        // paints.
        return TRecordingStyle::DrawElement(DC, ADetails, ARect, AClipRect, ADpi);
    }
};

// Installs a clip-recording style for one look.
class TStyleScope {
public:
    explicit TStyleScope(TLook ALook) {
        // The style name is "Button " followed by the look's name, so each look registers under
        // its own name.
        auto Owned = std::make_unique<TClipRecordingStyle>(std::string("Button ") + drawtest::LookName(ALook),
                                                           ALook != TLook::Custom);
        // The raw pointer is taken before the move, because Owned is empty once the style manager
        // has it; FStyle never owns the style.
        FStyle = Owned.get();
        vcl::TStyleManager::RegisterStyle(std::move(Owned));
        // Only the classic look turns the system theme off; System and Custom leave it on.
        vcl::TStyleManager::SetSystemThemeEnabled(ALook != TLook::Classic);
        vcl::TStyleManager::SetStyle(FStyle);
    }
    // Turns the system theme back on whatever the look was, then unregisters the style this scope
    // registered.
    ~TStyleScope() {
        vcl::TStyleManager::SetSystemThemeEnabled(true);
        vcl::TStyleManager::UnRegisterStyle(FStyle);
    }
    // Gives tests direct access to the recording style, as in Style->Calls and Style->Clips.
    TClipRecordingStyle* operator->() const { return FStyle; }

private:
    TClipRecordingStyle* FStyle;
};

// What every text the drawing unit drew looked like: colour, underline, rectangle.
struct TTextLog {
    struct TEntry {
        std::string Text;
        vcl::TColor Color;
        bool Underlined;
        vcl::TRect Rect;
    };
    // Entries and Saved are static because the replacement below is a lambda with no captures,
    // stored as a plain function pointer, and such a lambda can only reach static state.
    static inline std::vector<TEntry> Entries;
    static inline detail::TDrawTextFn Saved = nullptr;
    // Clears the log, keeps the current text function in Saved and puts the logger in its place
    // until the destructor; since Saved is shared, only one TTextLog may be alive at a time, and
    // the tests make one per loop pass.
    TTextLog() {
        Entries.clear();
        Saved = detail::DrawTextFn;
        detail::DrawTextFn = [](win::HDC DC, char* AText, int ACount, win::RECT* ARect, win::UINT AFormat) {
            // DT_CALCRECT calls only measure text, so skipping them keeps Entries to text that was
            // really painted.
            if (!(AFormat & gdi::DT_CALCRECT)) {
                gdi::TEXTMETRIC Metrics{};
                gdi::GetTextMetrics(DC, &Metrics);
                const win::COLORREF C = gdi::GetTextColor(DC);
                // Colour and underline are read from the DC at the moment of drawing, so they show
                // what the button selected for this text and not what the control's font says.
                Entries.push_back({std::string(AText, size_t(ACount)), vcl::TColor(C), Metrics.tmUnderlined != 0,
                                   vcl::TRect(*ARect)});
            }
            // Every call, measuring or not, still goes on to the saved function, so the pixels are
            // drawn as usual.
            return Saved(DC, AText, ACount, ARect, AFormat);
        };
    }
    ~TTextLog() { detail::DrawTextFn = Saved; }
};

class TButtonForm : public vcl::TForm {
    RTL_CLASS(TButtonForm, vcl::TForm)
public:
    explicit TButtonForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetBorderStyle(vcl::bsNone);
        SetPosition(vcl::poDesigned);
        // A borderless form at screen (300, 200), 300 by 200, so a button's client coordinates
        // convert to screen points without a frame offset.
        SetBounds(300, 200, 300, 200);
    }
};

RTL_DESCRIBE(TButtonForm, B) {}

// Runs an action while the popup would be open.
class TPopupProbe : public vcl::TPopupMenu {
    RTL_CLASS(TPopupProbe, vcl::TPopupMenu)
public:
    using vcl::TPopupMenu::TPopupMenu;
    std::function<void()> WhileOpen;
    // Shows no menu: it runs WhileOpen at the point where the button would open its popup, so the
    // callback sees the button in its dropped state, and the menu counts as closed once it
    // returns.
    void Popup(int, int) override {
        if (WhileOpen)
            WhileOpen();
    }
};

RTL_DESCRIBE(TPopupProbe, B) {}

class StyledButton : public testing::Test {
protected:
    // Clears input state such as pressed mouse buttons, so one test's presses do not carry into
    // the next.
    void SetUp() override { win::ResetInputState(); }
    void TearDown() override {
        // The form owns every button and menu created with it as owner, so freeing it cleans them
        // up; the pump then handles the messages the teardown queued.
        Form->Free();
        Pump();
    }
    TPaintedButton* NewButton() {
        auto* B = rtl::Create<TPaintedButton>(Form);
        // The size 100 by 35 matches the TPixels(100, 35) bitmaps the tests paint into, so element
        // rectangles can be compared with the full canvas.
        B->SetBounds(20, 20, 100, 35);
        B->SetParent(Form);
        // Makes the background opaque, so pixel checks do not depend on what lies behind the
        // button.
        B->SetTransparentBackground(false);
        return B;
    }
    void ShowForm() {
        Form->Show();
        Pump();
    }
    // Presses the split part and runs AWhileOpen while the split menu is open.
    void DropSplit(TPaintedButton* AButton, std::function<void()> AWhileOpen) {
        // The menu is owned by the form, and AWhileOpen runs inside the message processing below,
        // before DropSplit returns, so values the callback captures by reference are set when the
        // caller checks them.
        auto* Menu = rtl::Create<TPopupProbe>(Form);
        Menu->WhileOpen = std::move(AWhileOpen);
        AButton->SetDropDownMenu(Menu);
        AButton->SetSplitButton(true);
        // The headless backend takes screen coordinates; the client point is 5 px in from the
        // right edge, which lies inside the split part (x 81 to 100 in the split test), and
        // halfway down the 35 px height.
        const vcl::TPoint P = AButton->ClientToScreen(vcl::Point(AButton->GetWidth() - 5, 17));
        win::GetHeadlessBackend()->MoveMouse(P.X, P.Y);
        win::GetHeadlessBackend()->PressButton();
        // Each of the press and release is processed before the next step, so the button handles a
        // full click on the split part.
        vcl::Application()->ProcessMessages();
        win::GetHeadlessBackend()->ReleaseButton();
        vcl::Application()->ProcessMessages();
    }

    // Created when the fixture is built, with no owner, and freed in TearDown.
    TButtonForm* Form = rtl::Create<TButtonForm>(nullptr);
};

// The caption, title and split menu are all set, so an arrow kind that still drew any of them
// would show up as an extra element call or as logged text.
TEST_F(StyledButton, SpinAndDropDownKindsDrawOnlyTheirArrowButton) {
    const TovButtonStyleKind Kinds[] = {ovbsUpSpinButton, ovbsDownSpinButton, ovbsLeftSpinButton,
                                        ovbsRightSpinButton, ovbsDropDownButton};
    // Installed before the button is made, so all of its painting goes to the recording style.
    TStyleScope Style(TLook::System);
    auto* B = NewButton();
    auto* Menu = rtl::Create<vcl::TPopupMenu>(Form);
    B->SetCaption("Caption");
    B->SetTitle("Title");
    B->SetDropDownMenu(Menu);
    B->SetSplitButton(true);
    for (const TovButtonStyleKind Kind : Kinds) {
        SCOPED_TRACE(int(Kind));
        B->SetStyleKind(Kind);
        TPixels P(100, 35);
        // Style and button are shared across kinds, so the calls are cleared for each kind and a
        // fresh text log is made.
        Style->Calls.clear();
        TTextLog Texts;
        B->PaintIn(P.Canvas(), ovsHot);
        EXPECT_EQ(Style->Calls.size(), 1u);
        // Guards the index, so a wrong call count still reports the mismatch instead of reading
        // past the vector.
        if (!Style->Calls.empty()) {
            EXPECT_EQ(Style->Calls[0].Rect, vcl::Rect(0, 0, 100, 35));
        }
        EXPECT_TRUE(Texts.Entries.empty()) << "drew " << Texts.Entries.size() << " texts";
    }
}

TEST_F(StyledButton, TheMiddleSegmentReachesPastBothEdges) {
    TStyleScope Style(TLook::System);
    auto* B = NewButton();
    B->SetStyleKind(ovbsSegmentedMiddle);
    TPixels P(100, 35);
    Style->Calls.clear();
    B->PaintIn(P.Canvas(), ovsNormal);
    ASSERT_FALSE(Style->Calls.empty());
    // For a 100 px canvas the element runs from -20 to 120, so both side edges of the middle
    // segment fall 20 px outside the button.
    EXPECT_EQ(Style->Calls[0].Rect, vcl::Rect(-20, 0, 120, 35));
}

// The face and the dropped part are each drawn over the full rectangle and kept apart by clip
// boxes; with the face at 0 to 81 and the part at 81 to 100, the pressed look stays off the face.
TEST_F(StyledButton, ADroppedSplitPartIsPaintedPressedAndTheFaceKeepsOffIt) {
    TStyleScope Style(TLook::System);
    auto* B = NewButton();
    ShowForm();
    std::vector<vcl::TRect> Rects, Clips;
    // The repaint is done inside the callback, because only there is the split part still dropped.
    DropSplit(B, [&] {
        Style->Calls.clear();
        Style->Clips.clear();
        B->RePaintControl();
        for (const auto& C : Style->Calls)
            Rects.push_back(C.Rect);
        Clips = Style->Clips;
    });
    // At least two calls are needed: the face first, then the pressed split part.
    ASSERT_GE(Rects.size(), 2u);
    EXPECT_EQ(Rects[0], vcl::Rect(0, 0, 100, 35));
    EXPECT_EQ(Clips[0], vcl::Rect(0, 0, 81, 35)) << "the face";
    EXPECT_EQ(Rects[1], vcl::Rect(0, 0, 100, 35));
    EXPECT_EQ(Clips[1], vcl::Rect(81, 0, 100, 35)) << "the pressed split part";
    // After DropSplit returns the menu is closed, so a new repaint must no longer clip the face.
    Style->Clips.clear();
    B->RePaintControl();
    ASSERT_FALSE(Style->Clips.empty());
    EXPECT_EQ(Style->Clips[0], vcl::Rect(0, 0, 100, 35)) << "no clip left once closed";
}

TEST_F(StyledButton, AColourButtonFillsOnlyItsDroppedSplitPartWithThePressedColour) {
    // The classic look paints the colour button's own fills, so the stored face colours show as
    // plain pixels.
    TStyleScope Style(TLook::Classic);
    auto* B = NewButton();
    B->SetStyleKind(ovbsColorButton);
    // The hot face is lime and the pressed face red; the pointer still rests over the split part,
    // so the face is expected to look hot while only the dropped part uses the pressed colour.
    B->GetColorOptions()->SetStored(TovButtonColorOptions::ckFace, ovsHot, vcl::clLime);
    B->GetColorOptions()->SetStored(TovButtonColorOptions::ckFace, ovsPressed, vcl::clRed);
    ShowForm();
    uint32_t Face = 0, Part = 0;
    DropSplit(B, [&] {
        // Keeps the paint buffer after the repaint, so its pixels can be read while the menu is
        // still open.
        B->SetStorePaintBuffer(true);
        B->RePaintControl();
        // Flushes pending GDI work before the bitmap memory is read directly.
        gdi::GdiFlush();
        vcl::TBitmap* Buffer = B->GetPaintBuffer();
        // Row 6 at column 30 lies on the face and column 84 on the split part, right of 81;
        // setting the top byte makes alpha opaque so only colour is compared.
        Face = static_cast<const uint32_t*>(Buffer->ScanLine(6))[30] | 0xFF000000u;
        Part = static_cast<const uint32_t*>(Buffer->ScanLine(6))[84] | 0xFF000000u;
    });
    EXPECT_EQ(Face, Opaque(vcl::clLime)) << "the face keeps the hot look";
    EXPECT_EQ(Part, Opaque(vcl::clRed));
}

// The focus rectangle is found as the bounding box of pixels that differ between painting with
// another button focused and with this one focused, both in ovsFocused, so only the real focus
// makes the difference.
TEST_F(StyledButton, ASplitButtonDrawsItsFocusRectangleAroundTheMainPart) {
    // With the arrow on the right, the box stops at 80, before the split part; with it at the
    // bottom, the box stays in the upper band; right to left, the split part moves to the left and
    // the box starts at 20.
    const struct {
        TovArrowPosition Position;
        bool RightToLeft;
        vcl::TRect Expected;
    } Cases[] = {
        {ovapRight, false, vcl::Rect(3, 3, 80, 32)},
        {ovapBottom, false, vcl::Rect(3, 3, 97, 15)},
        {ovapRight, true, vcl::Rect(20, 3, 97, 32)},
    };
    TStyleScope Style(TLook::System);
    auto* B = NewButton();
    // A second button, moved to top 100 so it does not overlap, exists only to take focus away
    // from B.
    auto* Other = NewButton();
    Other->SetTop(100);
    B->SetDropDownMenu(rtl::Create<vcl::TPopupMenu>(Form));
    B->SetSplitButton(true);
    ShowForm();
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "position " << int(C.Position) << " rtl " << C.RightToLeft);
        B->SetArrowPosition(C.Position);
        B->SetBiDiMode(C.RightToLeft ? vcl::bdRightToLeft : vcl::bdLeftToRight);
        TPixels Plain(100, 35), Focused(100, 35);
        Other->SetFocus();
        B->PaintIn(Plain.Canvas(), ovsFocused);
        B->SetFocus();
        B->PaintIn(Focused.Canvas(), ovsFocused);
        // Starts inverted, so the first differing pixel sets all four sides; Right and Bottom take
        // X + 1 and Y + 1 because they are exclusive. If no pixel differs, the box stays at its
        // start value and cannot match.
        vcl::TRect Box(1000, 1000, -1, -1);
        for (int Y = 0; Y < 35; ++Y)
            for (int X = 0; X < 100; ++X)
                if (Plain.At(X, Y) != Focused.At(X, Y))
                    Box = vcl::Rect(std::min<int>(Box.Left, X), std::min<int>(Box.Top, Y),
                                    std::max<int>(Box.Right, X + 1), std::max<int>(Box.Bottom, Y + 1));
        EXPECT_EQ(Box, C.Expected);
    }
}

TEST_F(StyledButton, ALinkShowsItsFontColourUnderlinedOnlyWhenLit) {
    TStyleScope Style(TLook::System);
    auto* B = NewButton();
    // The link kind draws no themed face at all, as the check on Calls below shows, so only its
    // text is looked at.
    B->SetStyleKind(ovbsLink);
    B->SetCaption("www");
    B->SetStyleElements({vcl::seClient, vcl::seBorder});
    B->GetFont()->SetColor(vcl::clRed);
    const struct {
        TovsCtrlState State;
        bool Underlined;
    } Cases[] = {{ovsNormal, false}, {ovsHot, true}, {ovsPressed, true}, {ovsFocused, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(int(C.State));
        TPixels P(100, 35);
        Style->Calls.clear();
        TTextLog Texts;
        B->PaintIn(P.Canvas(), C.State);
        EXPECT_TRUE(Style->Calls.empty()) << "a link has no face";
        ASSERT_EQ(Texts.Entries.size(), 1u);
        EXPECT_EQ(Texts.Entries[0].Text, "www");
        // The DC gives a COLORREF, so the expected red goes through ColorToRGB to compare like
        // with like.
        EXPECT_EQ(Texts.Entries[0].Color, vcl::TColor(vcl::ColorToRGB(vcl::clRed)));
        // Only ovsNormal draws without an underline; hot, pressed and focused all underline.
        EXPECT_EQ(Texts.Entries[0].Underlined, C.Underlined);
    }
}

TEST_F(StyledButton, TheSelectedGalleryItemLendsItsCaptionWhenAsked) {
    TStyleScope Style(TLook::System);
    auto* B = NewButton();
    // The gallery menu has two items, so valid item indices are 0 and 1.
    auto* Menu = rtl::Create<TovGalleryMenu>(Form);
    for (const char* Caption : {"One", "Two"})
        Menu->GetItems()->Add()->SetCaption(Caption);
    B->SetCaption("Own");
    B->SetGalleryMenu(Menu);
    // Cases: with the option off the own caption is drawn; with it on, item 1 gives "Two"; both no
    // selection (-1) and an index past the two items (7) fall back to "Own".
    const struct {
        bool Use;
        int ItemIndex;
        const char* Drawn;
    } Cases[] = {{false, 1, "Own"}, {true, 1, "Two"}, {true, -1, "Own"}, {true, 7, "Own"}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "use " << C.Use << " item " << C.ItemIndex);
        B->SetUseGalleryMenuCaption(C.Use);
        Menu->SetItemIndex(C.ItemIndex);
        TPixels P(100, 35);
        TTextLog Texts;
        B->PaintIn(P.Canvas(), ovsNormal);
        ASSERT_FALSE(Texts.Entries.empty());
        // The last text drawn is checked, so any text drawn before the caption does not count.
        EXPECT_EQ(Texts.Entries.back().Text, C.Drawn);
    }
}

TEST_F(StyledButton, ShowCaptionSwitchesToTheWidthKeptForEachLook) {
    auto* B = NewButton();
    // The width kept for the look without a caption is applied as soon as the caption is hidden.
    B->SetWidthWithoutCaption(40);
    B->SetShowCaption(false);
    EXPECT_EQ(B->GetWidth(), 40);
    B->SetShowCaption(true); // WidthWithCaption 0: not used
    EXPECT_EQ(B->GetWidth(), 40);
    // Once a non-zero width with caption is stored, hiding and showing the caption again switches
    // the width to it.
    B->SetWidthWithCaption(120);
    B->SetShowCaption(false);
    B->SetShowCaption(true);
    EXPECT_EQ(B->GetWidth(), 120);
}

TEST_F(StyledButton, ImageMarginPlacesTheGlyphAndTheGlowTakesItsShare) {
    TStyleScope Style(TLook::Classic);
    // A stack list with no owner, so it must be let go from the button before the test returns.
    vcl::TImageList Images(nullptr);
    Images.SetSize(16, 16);
    {
        vcl::TBitmap Image;
        Image.SetPixelFormat(vcl::pf24bit);
        Image.SetSize(16, 16);
        Image.GetCanvas()->GetBrush()->SetColor(vcl::clBlue);
        Image.GetCanvas()->FillRect(vcl::Rect(0, 0, 16, 16));
        // A single solid blue 16 by 16 image at index 0, so the glyph can be found by its colour.
        Images.Add(&Image, nullptr);
    }
    auto* B = NewButton();
    B->SetCaption("Go");
    B->SetImages(&Images);
    B->SetImageIndex(0);
    B->SetImageMargin(40);
    B->SetSpacing(1);
    const struct {
        bool Glow;
        int GlyphLeft; // content left (3, with glow 3 + 7 div 2) + margin (9, with glow 6)
        int TextLeft;  // glyph + 16 + spacing (15 + Spacing, with glow 3 less)
    } Cases[] = {{false, 12, 44}, {true, 12, 41}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Glow ? "glow" : "no glow");
        // The glow size stays 7 in both cases and only Enabled changes, so any shift comes from
        // the glow being on.
        B->GetGlowEffect()->SetGlowSize(7);
        B->GetGlowEffect()->SetEnabled(C.Glow);
        B->GetGlowEffect()->SetStates({});
        TPixels P(100, 35);
        TTextLog Texts;
        B->PaintIn(P.Canvas(), ovsNormal);
        // Scans row 17, the middle of the 35 px button, left to right, and stops at the first
        // opaque blue pixel.
        int Left = -1;
        for (int X = 0; X < 100 && Left < 0; ++X)
            if (P.At(X, 17) == Opaque(vcl::clBlue))
                Left = X;
        EXPECT_EQ(Left, C.GlyphLeft);
        ASSERT_FALSE(Texts.Entries.empty());
        EXPECT_EQ(Texts.Entries.back().Rect.Left, C.TextLeft);
    }
    // The image list lives on the stack but the button lives until the form is freed, so the
    // button must drop its pointer first.
    B->SetImages(nullptr);
}

} // namespace
} // namespace orvanta
