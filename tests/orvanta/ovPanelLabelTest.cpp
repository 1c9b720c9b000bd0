// tests/orvanta/ovPanelLabelTest.cpp
// The panel's borders, client insets, empty and wallpaper looks; the label's auto size, accelerator
// underline and accelerator focus. Runs on the headless back end.
#include "PumpSupport.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovImageCollection.h"

#include "support/Pixels.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanta {
namespace {

using pumpsupport::Pump;
using testsupport::Opaque;

// Reads one pixel after flushing pending GDI drawing, since drawing still queued may not have
// reached the bitmap's memory yet. X and Y must lie inside the bitmap.
uint32_t PixelAt(vcl::TBitmap* ABitmap, int X, int Y) {
    gdi::GdiFlush();
    // The alpha byte is forced to 0xFF so a pixel compares equal to an Opaque colour whatever
    // alpha the painter left in the buffer.
    return static_cast<const uint32_t*>(ABitmap->ScanLine(Y))[X] | 0xFF000000u;
}

// A borderless form at 50,50 with a size of 320 x 240 keeps screen coordinates predictable. Its
// white colour is what shows through where an empty panel leaves the parent's pixels.
class TPanelTestForm : public vcl::TForm {
    RTL_CLASS(TPanelTestForm, vcl::TForm)
public:
    explicit TPanelTestForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetBorderStyle(vcl::bsNone);
        SetPosition(vcl::poDesigned);
        SetBounds(50, 50, 320, 240);
        SetColor(vcl::clWhite);
    }
};

RTL_DESCRIBE(TPanelTestForm, B) {}

// Exposes what a descendant may change.
class TTestPanel : public TovPanel {
    RTL_CLASS(TTestPanel, TovPanel)
public:
    using TovPanel::TovPanel;
    void SetCanEmpty(bool AValue) { CanEmpty = AValue; }
};

RTL_DESCRIBE(TTestPanel, B) {}

// Fills the left half of its rectangle in clYellow; says whether it covers everything.
class THalfWallpaper : public TovCustomImageCollection {
    RTL_CLASS(THalfWallpaper, TovCustomImageCollection)
public:
    using TovCustomImageCollection::TovCustomImageCollection;
    // The test flips this between paints. IsSolidDrawing reports it for index 0 only.
    bool Solid = false;
    int GetCount() const override { return 1; }
    bool IsIndexAvailable(int AIndex) const override { return AIndex == 0; }
    bool IsSolidDrawing(int AIndex) const override { return Solid && AIndex == 0; }
    // Ignores the index and the last argument and fills only the left half. For a 40-wide
    // rectangle at Left 0, columns 0 to 19 turn yellow and the rest is left as it was.
    void Draw(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, int, double) override {
        ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
        ACanvas->GetBrush()->SetColor(vcl::clYellow);
        ACanvas->FillRect(vcl::Rect(ARect.Left, ARect.Top, ARect.Left + ARect.Width() / 2, ARect.Bottom));
    }
};

RTL_DESCRIBE(THalfWallpaper, B) {}

class PanelAndLabel : public testing::Test {
protected:
    // Each test starts from a reset input state, so the drag and accelerator tests do not inherit
    // held buttons or keys from an earlier test.
    void SetUp() override { win::ResetInputState(); }
    void TearDown() override {
        // Pumping after the free lets messages queued by the teardown be handled before the next
        // test runs.
        Form->Free();
        Pump();
    }
    // The bounds are set before the parent. The height parameter is named T_ because a parameter
    // named T would clash with the template parameter.
    template <class T> T* Add(int L, int T_, int W, int H) {
        auto* C = rtl::Create<T>(Form);
        C->SetBounds(L, T_, W, H);
        C->SetParent(Form);
        return C;
    }
    void ShowForm() {
        Form->Show();
        // The pump lets the show and the first paints finish before any probe is read.
        Pump();
    }
    // The control's look as its next paint leaves it.
    static vcl::TBitmap* Painted(TovCustomControl* AControl) {
        // Storing is switched on before the repaint, so the paint leaves its buffer readable
        // through GetPaintBuffer.
        AControl->SetStorePaintBuffer(true);
        AControl->RePaintControl();
        return AControl->GetPaintBuffer();
    }

    // Created during construction, before SetUp runs. With no owner, only TearDown frees it.
    TPanelTestForm* Form = rtl::Create<TPanelTestForm>(nullptr);
};

// ---------------------------------------------------------------------------------------------
// Panel

// Probes, in this order, on a 30 x 20 panel: corners, just inside the corners, the middle of the
// top and bottom edges and the row inside them, the left and right edges and the column inside
// them, the rows either side of the vertical centre, the columns either side of the horizontal
// centre, and the remaining inside corners.
const vcl::TPoint BorderProbes[] = {{0, 0},  {29, 0},  {0, 19}, {29, 19}, {1, 1},  {28, 18}, {15, 0},
                                    {15, 1}, {15, 19}, {15, 18}, {0, 5},  {1, 5},  {29, 5},  {28, 5},
                                    {5, 9},  {5, 10},  {14, 5}, {15, 5},  {28, 1}, {1, 18}};

// One row per border style. Character i of Probes describes BorderProbes[i], and the insets are
// the distances from the panel's edges to its client area.
struct TBorderCase {
    TovPanelBorderStyle Style;
    const char* Probes; // L light, S shadow, '.' the panel's colour
    int InsetLeft, InsetTop, InsetRight, InsetBottom;
};

TEST_F(PanelAndLabel, EachBorderStyleDrawsItsLinesAndInsetsTheClientArea) {
    // As a trace, ovpbsRaised lights (0,0) and shades the other three corners. Its insets of 1
    // each give the child the rectangle (1,1,29,19).
    const TBorderCase Cases[] = {
        {ovpbsNone, "....................", 0, 0, 0, 0},
        {ovpbsFlat, "SSSS..S.S.S.S.......", 1, 1, 1, 1},
        {ovpbsRaised, "LSSS..L.S.L.S.......", 1, 1, 1, 1},
        {ovpbsLowered, "SLLL..S.L.S.L.......", 1, 1, 1, 1},
        {ovpbsLoweredBevel, "SLLLLSSLLSSLLS....SS", 2, 2, 2, 2},
        {ovpbsRaisedBevel, "LSSSSLLSSLLSSL....LL", 2, 2, 2, 2},
        {ovpbsTopBevel, "SS..L.SL..........L.", 0, 2, 0, 0},
        {ovpbsBottomBevel, "..LL.S..LS.........S", 0, 0, 0, 2},
        {ovpbsTopLightLine, "LL....L.............", 0, 1, 0, 0},
        {ovpbsTopShadowLine, "SS....S.............", 0, 1, 0, 0},
        {ovpbsBottomLightLine, "..LL....L...........", 0, 0, 0, 1},
        {ovpbsBottomShadowLine, "..SS....S...........", 0, 0, 0, 1},
        {ovpbsLeftBevel, "S.S.L.....SL.......L", 2, 0, 0, 0},
        {ovpbsRightBevel, ".L.L.S......LS....S.", 0, 0, 2, 0},
        {ovpbsLeftLightLine, "L.L.......L.........", 1, 0, 0, 0},
        {ovpbsLeftShadowLine, "S.S.......S.........", 1, 0, 0, 0},
        {ovpbsRightLightLine, ".L.L........L.......", 0, 0, 1, 0},
        {ovpbsRightShadowLine, ".S.S........S.......", 0, 0, 1, 0},
        {ovpbsHorzCenterBevel, "..............SL....", 0, 0, 0, 0},
        {ovpbsVertCenterBevel, "......LLLL......SL..", 0, 0, 0, 0},
    };
    auto* Panel = Add<TovPanel>(10, 10, 30, 20);
    // Lime, red and blue are distinct, so each probe maps to exactly one letter. Any other colour
    // becomes '?' and fails the string comparison.
    Panel->SetColor(vcl::clLime);
    Panel->SetLightBorderColor(vcl::clRed);
    Panel->SetShadowBorderColor(vcl::clBlue);
    // A client-aligned child follows the panel's client area, so its bounds reveal the insets
    // without reading the panel's internals.
    auto* Child = rtl::Create<TovPanel>(Form);
    Child->SetParent(Panel);
    Child->SetAlign(vcl::alClient);
    ShowForm();
    // All styles run in turn on the same panel, so each SetBorderStyle must recompute both the
    // look and the insets from whatever style came before.
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "border style " << int(C.Style));
        Panel->SetBorderStyle(C.Style);
        // Painted is called again in every round; it repaints the panel with the style just set.
        vcl::TBitmap* Picture = Painted(Panel);
        std::string Seen;
        for (const vcl::TPoint P : BorderProbes) {
            const uint32_t Pixel = PixelAt(Picture, P.X, P.Y);
            Seen += Pixel == Opaque(vcl::clRed)    ? 'L'
                    : Pixel == Opaque(vcl::clBlue) ? 'S'
                    : Pixel == Opaque(vcl::clLime) ? '.'
                                                   : '?';
        }
        EXPECT_EQ(Seen, C.Probes);
        // For ovpbsTopBevel, the insets 0,2,0,0 give the expected rectangle (0,2,30,20).
        EXPECT_EQ(Child->GetBoundsRect(),
                  vcl::Rect(C.InsetLeft, C.InsetTop, 30 - C.InsetRight, 20 - C.InsetBottom));
    }
}

// The kind can override the border's insets. ovpsToolBar with ovpbsLowered gets no inset, although
// Lowered alone insets by 1 in the test above. ovpsEdit insets by 2 even with ovpbsNone.
TEST_F(PanelAndLabel, ClientInsetsFollowTheStyleKind) {
    const struct {
        TovPanelStyleKind Kind;
        TovPanelBorderStyle Border;
        vcl::TRect Client;
    } Cases[] = {
        {ovpsFormBackground, ovpbsLowered, vcl::Rect(1, 1, 29, 19)},
        {ovpsTransparent, ovpbsTopBevel, vcl::Rect(0, 2, 30, 20)},
        {ovpsToolBar, ovpbsLowered, vcl::Rect(0, 0, 30, 20)},
        {ovpsHeader, ovpbsRaisedBevel, vcl::Rect(0, 0, 30, 20)},
        {ovpsEdit, ovpbsNone, vcl::Rect(2, 2, 28, 18)},
    };
    auto* Panel = Add<TovPanel>(10, 10, 30, 20);
    auto* Child = rtl::Create<TovPanel>(Form);
    Child->SetParent(Panel);
    Child->SetAlign(vcl::alClient);
    ShowForm();
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(C.Kind));
        // The border is set before the kind in each round, so the expected rectangle shows what
        // the kind makes of that border.
        Panel->SetBorderStyle(C.Border);
        Panel->SetStyleKind(C.Kind);
        EXPECT_EQ(Child->GetBoundsRect(), C.Client);
    }
}

TEST_F(PanelAndLabel, AnEmptyPanelLeavesTheParentsPixelsUnlessItMayNotBeEmpty) {
    for (const bool CanEmpty : {true, false}) {
        SCOPED_TRACE(CanEmpty ? "may be empty" : "may not be empty");
        // A fresh panel is created each round and freed at its end, so the first round's state
        // cannot carry into the second.
        auto* Panel = Add<TTestPanel>(20, 20, 40, 30);
        Panel->SetColor(vcl::clRed);
        Panel->SetStyleKind(ovpsEmpty);
        Panel->SetCanEmpty(CanEmpty);
        ShowForm();
        // Repaint followed by PresentWindows puts the composed result on the headless screen. The
        // screen is read, not a paint buffer, because the parent's pixels under an empty panel
        // appear only there.
        Panel->Repaint();
        win::PresentWindows();
        // The point (20,15) is the centre of the 40 x 30 panel.
        const vcl::TPoint P = Panel->ClientToScreen(vcl::TPoint(20, 15));
        const uint32_t Seen = win::GetHeadlessBackend()->GrabScreen().Rgb(P.X, P.Y);
        // Opaque includes an alpha byte; the mask drops it to compare with the screen's RGB value.
        // White means the form shows through, and red means the panel painted.
        EXPECT_EQ(Seen, (CanEmpty ? Opaque(vcl::clWhite) : Opaque(vcl::clRed)) & 0xFFFFFF);
        Panel->Free();
    }
}

TEST_F(PanelAndLabel, ASolidWallpaperReplacesTheBackgroundAndOthersLieUnderTheBorder) {
    // Owned by the form, but freed by hand at the end to check that the panel forgets it.
    auto* Wallpaper = rtl::Create<THalfWallpaper>(Form);
    auto* Panel = Add<TovPanel>(10, 10, 40, 20);
    Panel->SetColor(vcl::clRed);
    Panel->SetShadowBorderColor(vcl::clBlue);
    // Both border colours are blue, so any border pixel reads blue whether the style draws it as
    // light or as shadow.
    Panel->SetLightBorderColor(vcl::clBlue);
    Panel->SetBorderStyle(ovpbsFlat);
    Panel->SetWallpapers(Wallpaper);
    Panel->SetWallpaperIndex(0);
    ShowForm();
    for (const bool Solid : {false, true}) {
        SCOPED_TRACE(Solid ? "solid" : "not solid");
        Wallpaper->Solid = Solid;
        // The painter starts on a black buffer: where nothing was drawn it stays black.
        vcl::TBitmap* Picture = Painted(Panel);
        // Column 5 lies in the yellow left half of the 40-wide panel in both rounds.
        EXPECT_EQ(PixelAt(Picture, 5, 10), Opaque(vcl::clYellow));
        // Column 30 lies in the right half, which the wallpaper leaves alone. When the wallpaper
        // is not solid, the red background is painted under it. When it is solid, the background
        // is skipped and the untouched black remains.
        EXPECT_EQ(PixelAt(Picture, 30, 10), Solid ? Opaque(vcl::clBlack) : Opaque(vcl::clRed));
        EXPECT_EQ(PixelAt(Picture, 0, 10), Opaque(vcl::clBlue)) << "the border over the picture";
        // The next round's Painted call switches storing on again before it repaints.
        Panel->SetStorePaintBuffer(false);
    }
    Wallpaper->Free();
    // Freeing the collection must clear the panel's reference to it.
    EXPECT_EQ(Panel->GetWallpapers(), nullptr);
}

// The normal round runs before the maximized one on the same form.
TEST_F(PanelAndLabel, DraggingByThePanelMovesTheFormUnlessItIsMaximized) {
    auto* Panel = Add<TovPanel>(10, 10, 100, 60);
    Panel->SetDragForm(true);
    ShowForm();
    auto* Screen = win::GetHeadlessBackend();
    for (const bool Maximized : {false, true}) {
        SCOPED_TRACE(Maximized ? "maximized" : "normal");
        Form->SetWindowState(Maximized ? vcl::wsMaximized : vcl::wsNormal);
        // The pump applies the new window state before the bounds are read as the starting point.
        Pump();
        const vcl::TRect Before = Form->GetBoundsRect();
        // The point (20,20) lies inside the 100 x 60 panel, so the press lands on the drag area.
        const vcl::TPoint Start = Panel->ClientToScreen(vcl::Point(20, 20));
        Screen->MoveMouse(Start.X, Start.Y);
        // Press, move and release are pumped one at a time, so each input is handled in order.
        Screen->PressButton();
        Pump();
        Screen->MoveMouse(Start.X + 20, Start.Y + 15);
        Pump();
        Screen->ReleaseButton();
        Pump();
        const vcl::TRect After = Form->GetBoundsRect();
        // A normal form moves by exactly the mouse's delta of (20,15). A maximized form stays
        // where it is.
        EXPECT_EQ(After.Left - Before.Left, Maximized ? 0 : 20);
        EXPECT_EQ(After.Top - Before.Top, Maximized ? 0 : 15);
        // The width stays the same, so the drag moves the form rather than resizing it.
        EXPECT_EQ(After.Width(), Before.Width());
    }
}

// ---------------------------------------------------------------------------------------------
// Label

TEST_F(PanelAndLabel, AutoSizeGrowsByTheGlowAndKeepsARightJustifiedRightEdge) {
    for (const TAlignment Alignment : {taLeftJustify, taRightJustify}) {
        SCOPED_TRACE(Alignment == taLeftJustify ? "left" : "right");
        // The 10 x 10 size given here is replaced by auto size once the caption is set.
        auto* Label = Add<TovLabel>(100, 40, 10, 10);
        Label->SetAlignment(Alignment);
        Label->SetCaption("Hello");
        const vcl::TRect Plain = Label->GetBoundsRect();
        // These lower bounds only check that the caption was measured at all.
        EXPECT_GT(Plain.Width(), 20);
        EXPECT_GT(Plain.Height(), 8);
        Label->GetGlowEffect()->SetGlowSize(7);
        // With a glow size of 7 and an offset of 0, the label grows by 7 on every side: 2 × 7 = 14
        // in width and in height.
        Label->GetGlowEffect()->SetOffset(0);
        Label->GetGlowEffect()->SetEnabled(true);
        const vcl::TRect Glowing = Label->GetBoundsRect();
        EXPECT_EQ(Glowing.Width(), Plain.Width() + 14);
        EXPECT_EQ(Glowing.Height(), Plain.Height() + 14);
        // A right-justified label keeps its Right edge, while a left-justified one keeps its Left
        // of 100.
        if (Alignment == taRightJustify)
            EXPECT_EQ(Glowing.Right, Plain.Right);
        else
            EXPECT_EQ(Glowing.Left, Plain.Left);
        Label->Free();
    }
}

TEST_F(PanelAndLabel, TheAcceleratorIsUnderlinedInPlaceOfItsAmpersand) {
    for (const bool Glow : {false, true}) {
        SCOPED_TRACE(Glow ? "with glow" : "without glow");
        std::vector<vcl::TBitmap*> Pictures;
        int SWidth = 0;
        // The two labels differ only in the ampersand. Each is freed at the end of its round.
        auto* Marked = Add<TovLabel>(10, 10, 10, 10);
        auto* Plain = Add<TovLabel>(10, 60, 10, 10);
        for (TovLabel* Label : {Marked, Plain}) {
            // A negative font height asks for a character height of 16 pixels in the GDI sense.
            Label->GetFont()->SetHeight(-16);
            Label->GetFont()->SetColor(vcl::clBlack);
            Label->GetGlowEffect()->SetEnabled(Glow);
        }
        Marked->SetCaption("&Save");
        Plain->SetCaption("Save");
        ShowForm();
        // The ampersand must not add width. The ASSERT stops the test before bitmaps of different
        // sizes are compared pixel by pixel.
        ASSERT_EQ(Marked->GetBoundsRect().Width(), Plain->GetBoundsRect().Width());
        vcl::TBitmap* A = Painted(Marked);
        vcl::TBitmap* B = Painted(Plain);
        {
            // A scratch bitmap measures "S" in the label's font. Its scope destroys it straight
            // after.
            vcl::TBitmap Scratch;
            Scratch.GetCanvas()->SetFont(Marked->GetFont());
            SWidth = Scratch.GetCanvas()->TextWidth("S");
        }
        // Reach is the margin right of the S where differences may still appear. With glow the
        // underline's halo spreads further: a glow size of 3 gives Reach 7.
        const int Reach = Glow ? 2 * Marked->GetGlowEffect()->GetGlowSize() + 1 : 1;
        int Differences = 0, Outside = 0;
        for (int Y = 0; Y < A->GetHeight(); ++Y)
            for (int X = 0; X < A->GetWidth(); ++X)
                if (PixelAt(A, X, Y) != PixelAt(B, X, Y)) {
                    ++Differences;
                    // A difference right of the S plus Reach can only mean the rest of the caption
                    // shifted.
                    if (X > SWidth + Reach)
                        ++Outside;
                }
        EXPECT_GT(Differences, 0) << "no underline";
        EXPECT_EQ(Outside, 0) << "the text moved: the ampersand was drawn";
        Marked->Free();
        Plain->Free();
    }
}

TEST_F(PanelAndLabel, TheAcceleratorFocusesTheFocusControl) {
    auto* Target = Add<TovPanel>(10, 100, 50, 20);
    auto* Other = Add<TovPanel>(10, 130, 50, 20);
    auto* Label = Add<TovLabel>(10, 10, 10, 10);
    Label->SetCaption("&Save");
    Label->SetFocusControl(Target);
    ShowForm();
    // Other holds focus first, so any move to Target is caused by the accelerator.
    Other->SetFocus();
    Pump();

    // 'x' is not the accelerator, so the label answers 0 and the focus stays where it was.
    EXPECT_EQ(Label->Perform(win::CM_DIALOGCHAR, 'x', 0), 0);
    EXPECT_TRUE(Other->Focused());

    auto* Screen = win::GetHeadlessBackend();
    Screen->PressKey(win::VK_MENU);
    // Alt+S goes in through the headless backend. PressKey gets both the key and the character it
    // types.
    Screen->PressKey('S', 's');
    Screen->ReleaseKey('S');
    Screen->ReleaseKey(win::VK_MENU);
    // Through the application's loop, which turns key messages into dialog characters.
    vcl::Application()->ProcessMessages();
    EXPECT_TRUE(Target->Focused());

    Other->SetFocus();
    // The lowercase 's' matches the caption's "&S" and is answered with 1, so the match ignores
    // case.
    EXPECT_EQ(Label->Perform(win::CM_DIALOGCHAR, 's', 0), 1);
    EXPECT_TRUE(Target->Focused());

    Target->Free();
    // Freeing the focus control must clear the label's reference to it.
    EXPECT_EQ(Label->GetFocusControl(), nullptr);
}

} // namespace
} // namespace orvanta
