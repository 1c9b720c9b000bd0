// The element painters: which element each look asks for, with which rectangle, clip and DPI, and
// classic drawing pixel for pixel against the platform's frame controls.
#include "DrawTestSupport.h"

#include "platform/gdi/FrameControl.h"
#include "platform/vcl/Frame3D.h"

#include <cstdlib>

using namespace orvanta;
using namespace drawtest;
using vcl::GetElementDetails;
using vcl::TColor;
using vcl::TRect;
using vcl::TThemedElementDetails;

namespace {

// Opaque black background for every buffer. Pixels a painter leaves alone keep this value, so
// comparing against Back shows where nothing was drawn.
constexpr uint32_t Back = 0xFF000000;

// The classic picture of a frame control of these flags.
void DirectFrame(TPixels& P, const TRect& R, win::UINT AType, win::UINT AState) {
    // DrawFrameControl takes a pointer to a RECT, so the rectangle is copied into a local first.
    win::RECT Rc = R;
    gdi::DrawFrameControl(P.DC(), &Rc, AType, AState);
}

// Compares all four bytes, alpha included, and fails as soon as one channel differs by more than
// ATolerance. For example, 0xFFAF0000 against 0xFFB00000 differ by 1 in red, so they pass with a
// tolerance of 1.
bool Near(uint32_t A, uint32_t B, int ATolerance) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > ATolerance)
            return false;
    return true;
}

} // namespace

TEST(Painters, PushButtonInEachLook) {
    const TRect R(0, 0, 40, 20);
    // Custom and System draw through the recording look, whose Calls list holds each element
    // request. Classic draws frame controls directly and records nothing.
    for (TLook L : {TLook::Custom, TLook::System, TLook::Classic}) {
        SCOPED_TRACE(LookName(L));
        TLookScope Look(L);
        TPixels P(40, 20, Back), Expected(40, 20, Back);
        P.Canvas()->GetFont()->SetColor(vcl::clWhite);
        Expected.Canvas()->GetFont()->SetColor(vcl::clWhite);
        DrawPushButton(P.Canvas(), R, ovsFocused, true, 1);
        if (L == TLook::Classic) {
            EXPECT_TRUE(Look->Calls.empty());
            DirectFrame(Expected, R, gdi::DFC_BUTTON, gdi::DFCS_BUTTONPUSH);
            // In classic, the focus rectangle is inset by 3 on every side of the 40 x 20 button.
            Expected.Canvas()->DrawFocusRect(TRect(3, 3, 37, 17));
        } else {
            ASSERT_EQ(Look->Calls.size(), 1u);
            EXPECT_EQ(Look->Calls[0].Details, GetElementDetails(vcl::tbPushButtonDefaulted));
            EXPECT_EQ(Look->Calls[0].Rect, R);
            // A recorded DPI of 0 means no DPI was passed with the element.
            EXPECT_EQ(Look->Calls[0].Dpi, 0) << "buttons draw at the default DPI";
            // Focus dots only under the system style.
            if (L == TLook::System)
                DrawScaledFocusRect(Expected.Canvas(), TRect(3, 3, 37, 17), 1);
        }
        EXPECT_TRUE(P.SameAs(Expected));
    }
}

// A scale of 1.25 reaches the look as 120 DPI (96 x 1.25). Under System, the horizontal arrows use
// spin elements, right as tsUpHorzHot and left as tsDownHorzHot, and focused shows as hot.
TEST(Painters, ArrowButtonsUseTheirLooksElementsAtTheControlsDpi) {
    struct TCase {
        TLook Look;
        void (*Painter)(vcl::TCanvas*, const TRect&, TovsCtrlState, double);
        TovsCtrlState State;
        TThemedElementDetails Expected;
    };
    const TCase Cases[] = {
        {TLook::System, &DrawRightArrowButton, ovsHot, GetElementDetails(vcl::tsUpHorzHot)},
        {TLook::Custom, &DrawRightArrowButton, ovsHot, GetElementDetails(vcl::tsArrowBtnRightHot)},
        {TLook::System, &DrawLeftArrowButton, ovsFocused, GetElementDetails(vcl::tsDownHorzHot)},
        {TLook::Custom, &DrawDownArrowButton, ovsPressed, GetElementDetails(vcl::tsArrowBtnDownPressed)},
        {TLook::System, &DrawUpArrowButton, ovsDisabled, GetElementDetails(vcl::tsUpDisabled)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << LookName(C.Look) << " state " << C.State);
        TLookScope Look(C.Look);
        TPixels P(20, 20, Back);
        C.Painter(P.Canvas(), TRect(2, 2, 19, 19), C.State, 1.25);
        ASSERT_EQ(Look->Calls.size(), 1u);
        EXPECT_EQ(Look->Calls[0].Details, C.Expected);
        EXPECT_EQ(Look->Calls[0].Dpi, 120);
    }
}

// Classic arrows are DFC_SCROLL frames. Hot and focused add no flag, pressed adds DFCS_PUSHED and
// disabled adds DFCS_INACTIVE. The 1.25 scale leaves the picture equal to the unscaled frame.
TEST(Painters, ClassicArrowButtonsAreScrollFrameControls) {
    struct TCase {
        void (*Painter)(vcl::TCanvas*, const TRect&, TovsCtrlState, double);
        TovsCtrlState State;
        win::UINT Flags;
    };
    const TCase Cases[] = {
        {&DrawRightArrowButton, ovsHot, gdi::DFCS_SCROLLRIGHT},
        {&DrawUpArrowButton, ovsPressed, gdi::DFCS_SCROLLUP | gdi::DFCS_PUSHED},
        {&DrawLeftArrowButton, ovsDisabled, gdi::DFCS_SCROLLLEFT | gdi::DFCS_INACTIVE},
        {&DrawDownArrowButton, ovsFocused, gdi::DFCS_SCROLLDOWN},
    };
    TLookScope Look(TLook::Classic);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Flags);
        TPixels P(20, 20, Back), Expected(20, 20, Back);
        C.Painter(P.Canvas(), TRect(1, 1, 18, 18), C.State, 1.25);
        DirectFrame(Expected, TRect(1, 1, 18, 18), gdi::DFC_SCROLL, C.Flags);
        EXPECT_TRUE(P.SameAs(Expected));
    }
}

TEST(Painters, ATinySpinButtonKeepsItsTopBorder) {
    TLookScope Look(TLook::System);
    TPixels P(20, 20, Back);
    // The rectangle is only 8 pixels tall (3 to 11). The element is drawn once as given, then
    // again 10 pixels tall (3 to 13), clipped to its top two rows (3 to 5), so the top border
    // still shows.
    DrawUpArrowButton(P.Canvas(), TRect(2, 3, 18, 11), ovsNormal, 1);
    ASSERT_EQ(Look->Calls.size(), 2u);
    EXPECT_EQ(Look->Calls[0].Details, GetElementDetails(vcl::tsUpNormal));
    EXPECT_EQ(Look->Calls[0].Rect, TRect(2, 3, 18, 11));
    EXPECT_FALSE(Look->Calls[0].HasClip);
    EXPECT_EQ(Look->Calls[1].Details, GetElementDetails(vcl::tsUpNormal));
    EXPECT_EQ(Look->Calls[1].Rect, TRect(2, 3, 18, 13));
    ASSERT_TRUE(Look->Calls[1].HasClip);
    EXPECT_EQ(Look->Calls[1].Clip, TRect(2, 3, 18, 5));

    Look->Calls.clear();
    DrawUpArrowButton(P.Canvas(), TRect(2, 3, 18, 13), ovsNormal, 1);
    EXPECT_EQ(Look->Calls.size(), 1u) << "ten pixels are enough";
}

// Under the System look, build 22000 draws the button with the read-only combo's hot face, while
// build 19045 keeps the push button face.
TEST(Painters, PushButtonOfElevenUsesTheReadOnlyComboFace) {
    struct TCase {
        win::DWORD Build;
        TThemedElementDetails Expected;
    };
    for (const auto& C : {TCase{22000, GetElementDetails(vcl::tcReadOnlyHot)},
                          TCase{19045, GetElementDetails(vcl::tbPushButtonHot)}}) {
        TScopedOS Os(OS(10, 0, C.Build));
        TLookScope Look(TLook::System);
        TPixels P(40, 20, Back);
        DrawPushButtonW11(P.Canvas(), TRect(0, 0, 40, 20), ovsHot, false, 1);
        ASSERT_EQ(Look->Calls.size(), 1u) << C.Build;
        EXPECT_EQ(Look->Calls[0].Details, C.Expected) << C.Build;
    }
    // The Custom look at build 22000 still asks for the push button.
    TScopedOS Os(OS(10, 0, 22000));
    TLookScope Custom(TLook::Custom);
    TPixels P(40, 20, Back);
    DrawPushButtonW11(P.Canvas(), TRect(0, 0, 40, 20), ovsHot, false, 1);
    EXPECT_EQ(Custom->Calls.at(0).Details, GetElementDetails(vcl::tbPushButtonHot))
        << "only the system style";
}

TEST(Painters, DropDownInAnEditSharesItsFrame) {
    struct TCase {
        bool RightToLeft;
        TovsCtrlState State;
        TThemedElementDetails Expected;
        TRect Rect;
    };
    // Under System at 1.5 scale (144 DPI), the button grows by one pixel at the top, at the bottom
    // and on its outer side. With right-to-left, (10,10,27,30) becomes (9,9,27,31); with
    // left-to-right it becomes (10,9,28,31).
    const TRect R(10, 10, 27, 30);
    const TCase Cases[] = {
        {true, ovsPressed, GetElementDetails(vcl::tcDropDownButtonLeftPressed), TRect(9, 9, 27, 31)},
        {false, ovsFocused, GetElementDetails(vcl::tcDropDownButtonRightHot), TRect(10, 9, 28, 31)},
    };
    for (const auto& C : Cases) {
        TLookScope Look(TLook::System);
        TPixels P(40, 40, Back);
        DrawDropDownButton(P.Canvas(), R, C.State, true, C.RightToLeft, 1.5);
        ASSERT_EQ(Look->Calls.size(), 1u);
        EXPECT_EQ(Look->Calls[0].Details, C.Expected);
        EXPECT_EQ(Look->Calls[0].Rect, C.Rect);
        EXPECT_EQ(Look->Calls[0].Dpi, 144);
    }
    {
        // The Custom look keeps the rectangle as given and uses the plain drop-down element.
        TLookScope Look(TLook::Custom);
        TPixels P(40, 40, Back);
        DrawDropDownButton(P.Canvas(), R, ovsPressed, true, true, 1.5);
        EXPECT_EQ(Look->Calls.at(0).Details, GetElementDetails(vcl::tcDropDownButtonPressed));
        EXPECT_EQ(Look->Calls.at(0).Rect, R);
    }
    {
        TLookScope Look(TLook::Classic);
        TPixels P(40, 40, Back), Expected(40, 40, Back);
        DrawDropDownButton(P.Canvas(), R, ovsPressed, true, false, 1);
        // Classic draws a pushed button frame and then a triangle arrow in button-text colour.
        DirectFrame(Expected, R, gdi::DFC_BUTTON, gdi::DFCS_BUTTONPUSH | gdi::DFCS_PUSHED);
        DrawTriangleArrow(Expected.Canvas(), R, vcl::clBtnText, 4, 1);
        EXPECT_TRUE(P.SameAs(Expected));
    }
}

TEST(Painters, UnfocusedSelectionInEachLook) {
    const TRect R(2, 2, 22, 12);
    {
        // The Custom look paints into a bitmap of its own at (0,0,20,10), and the result lands
        // faded on the canvas: a red fill comes out near 175. Pixels outside R keep Back.
        TLookScope Look(TLook::Custom);
        Look->Fill = vcl::clRed;
        TPixels P(24, 14, Back);
        DrawSelectionBackground(P.Canvas(), R, false, false);
        ASSERT_EQ(Look->Calls.size(), 1u);
        EXPECT_EQ(Look->Calls[0].Details, GetElementDetails(vcl::tgCellSelected));
        EXPECT_EQ(Look->Calls[0].Rect, TRect(0, 0, 20, 10)) << "drawn into a bitmap of its own";
        EXPECT_TRUE(Near(P.At(5, 5), 0xFFAF0000, 1)) << std::hex << P.At(5, 5) << ": red at 175";
        EXPECT_EQ(P.At(1, 1), Back);
    }
    {
        // Under System, the fourth argument chooses between the not-focused and the selected
        // grid-cell element.
        TLookScope Look(TLook::System);
        TPixels P(24, 14, Back);
        DrawSelectionBackground(P.Canvas(), R, false, false);
        ASSERT_EQ(Look->Calls.size(), 1u);
        EXPECT_EQ(Look->Calls[0].Details, GetElementDetails(vcl::tmcGridCellBackgroundSelectedNotFocused));
        EXPECT_EQ(Look->Calls[0].Rect, R);
        Look->Calls.clear();
        DrawSelectionBackground(P.Canvas(), R, false, true);
        EXPECT_EQ(Look->Calls.at(0).Details, GetElementDetails(vcl::tmcGridCellBackgroundSelected));
    }
    {
        TLookScope Look(TLook::Classic);
        TPixels P(24, 14, Back);
        DrawSelectionBackground(P.Canvas(), R, false, false);
        const uint32_t H = Opaque(vcl::clHighlight);
        auto At200 = [](uint32_t C, int Shift) { return ((C >> Shift) & 0xFF) * 200 / 255; };
        // Each of red, green and blue is scaled by 200/255 with integer division, so 255 becomes
        // 200 and 128 becomes 100. Alpha is set to FF.
        const uint32_t Expected = 0xFF000000u | At200(H, 16) << 16 | At200(H, 8) << 8 | At200(H, 0);
        EXPECT_TRUE(Near(P.At(5, 5), Expected, 1)) << std::hex << P.At(5, 5);
        DrawSelectionBackground(P.Canvas(), R, true, false);
        EXPECT_EQ(P.At(5, 5), H) << "focused: solid";
    }
}

TEST(Painters, ClassicCheckBoxesAreButtonFrameControls) {
    using namespace gdi;
    struct TCase {
        TovsCtrlState State;
        TCheckBoxState Check;
        win::UINT Flags;
        bool Drawn = true;
    };
    // Hot adds no flag. Grayed is drawn as checked plus inactive, and disabled adds inactive. A
    // focused box draws nothing.
    const TCase Cases[] = {
        {ovsNormal, cbUnchecked, DFCS_BUTTONCHECK},
        {ovsHot, cbChecked, DFCS_BUTTONCHECK | DFCS_CHECKED},
        {ovsNormal, cbGrayed, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE},
        {ovsPressed, cbUnchecked, DFCS_BUTTONCHECK | DFCS_PUSHED},
        {ovsPressed, cbChecked, DFCS_BUTTONCHECK | DFCS_PUSHED | DFCS_CHECKED},
        {ovsPressed, cbGrayed, DFCS_BUTTONCHECK | DFCS_PUSHED | DFCS_CHECKED | DFCS_INACTIVE},
        {ovsDisabled, cbUnchecked, DFCS_BUTTONCHECK | DFCS_INACTIVE},
        {ovsDisabled, cbChecked, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE},
        {ovsDisabled, cbGrayed, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE},
        {ovsFocused, cbChecked, 0, false},
    };
    TLookScope Look(TLook::Classic);
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "state " << C.State << " check " << C.Check);
        // A 13-pixel box at the left, centred vertically in 30 x 21.
        TPixels P(30, 21, Back), Expected(30, 21, Back);
        DrawListCheckBox(P.Canvas(), TRect(0, 0, 30, 21), C.State, C.Check, 1);
        if (C.Drawn)
            DirectFrame(Expected, TRect(0, 4, 13, 17), DFC_BUTTON, C.Flags);
        EXPECT_TRUE(P.SameAs(Expected));
        // Centred: from the centre - R(6s) to the centre + R(6s) + 1.
        TPixels Q(30, 21, Back), ExpectedQ(30, 21, Back);
        DrawCenteredCheckBox(Q.Canvas(), TRect(0, 0, 30, 21), C.State, C.Check, 1);
        if (C.Drawn)
            DirectFrame(ExpectedQ, TRect(9, 4, 22, 17), DFC_BUTTON, C.Flags);
        EXPECT_TRUE(Q.SameAs(ExpectedQ));
    }
}

TEST(Painters, ThemedCheckBoxesPlaceTheirElement) {
    TLookScope Look(TLook::System);
    TPixels P(40, 30, Back);
    // At 120 DPI the element is 16 pixels. Centred on the 10-pixel-wide rectangle it would pass x
    // 40, so it is moved left to 24..40. Vertically, (30 - 16) / 2 = 7.
    DrawTreeCheckBox(P.Canvas(), TRect(30, 0, 40, 30), ovsHot, cbChecked, 1.25);
    ASSERT_EQ(Look->Calls.size(), 1u);
    EXPECT_EQ(Look->Calls[0].Details, GetElementDetails(vcl::tbCheckBoxCheckedHot));
    EXPECT_EQ(Look->Calls[0].Rect, TRect(24, 7, 40, 23)) << "16 at 120 DPI, moved left to stay inside";
    EXPECT_EQ(Look->Calls[0].Dpi, 120);

    Look->Calls.clear();
    DrawTreeCheckBox(P.Canvas(), TRect(0, 0, 40, 30), ovsFocused, cbChecked, 1);
    DrawCenteredCheckBox(P.Canvas(), TRect(0, 0, 40, 30), ovsFocused, cbChecked, 1);
    EXPECT_TRUE(Look->Calls.empty()) << "tree and centred boxes draw nothing when focused";
    // A list box shows focused as normal, and grayed is drawn as the mixed element.
    DrawListCheckBox(P.Canvas(), TRect(0, 0, 40, 30), ovsFocused, cbGrayed, 1);
    ASSERT_EQ(Look->Calls.size(), 1u);
    EXPECT_EQ(Look->Calls[0].Details, GetElementDetails(vcl::tbCheckBoxMixedNormal))
        << "a list shows focused as normal";
}

TEST(Painters, LargeCustomCheckBoxesAreScaledBitmapsNeverBelowOne) {
    // The expected results never go below 1.0. A 13-pixel box keeps the 1.25 scale, while 16- and
    // 40-pixel boxes get 1.05 at the same scale.
    EXPECT_NEAR(FitCheckBoxScale(16, 1.25), 1.05, 1e-9);
    EXPECT_NEAR(FitCheckBoxScale(13, 1.25), 1.25, 1e-9) << "a box of the usual size keeps the scale";
    EXPECT_NEAR(FitCheckBoxScale(40, 1.25), 1.05, 1e-9);
    EXPECT_NEAR(FitCheckBoxScale(30, 2), 1.0, 1e-9);
    EXPECT_NEAR(FitCheckBoxScale(30, 0.5), 1.0, 1e-9) << "scales below 1 count as 1";

    TLookScope Look(TLook::Custom);
    Look->CheckBoxSize = 20;
    const double Fit = FitCheckBoxScale(20, 1.25);
    EXPECT_GE(Fit, 1.0);
    EXPECT_LT(Fit, 1.25);
    TPixels P(60, 40, Back);
    DrawListCheckBox(P.Canvas(), TRect(0, 0, 60, 40), ovsNormal, cbChecked, 1.25);
    ASSERT_EQ(Look->Calls.size(), 1u);
    // At 1.25 the box is drawn at 96 DPI into a bitmap, at its look size of 20 and inset by 1.
    EXPECT_EQ(Look->Calls[0].Rect, TRect(1, 1, 21, 21)) << "drawn at 96 DPI into a bitmap, inset by 1";
    EXPECT_EQ(Look->Calls[0].Dpi, 96);

    // ScaledCheckBoxBitmaps is a global. It is set back before the assertion below, so a failed
    // assertion cannot leave it off for later tests.
    ScaledCheckBoxBitmaps = false;
    Look->Calls.clear();
    DrawListCheckBox(P.Canvas(), TRect(0, 0, 60, 40), ovsNormal, cbChecked, 1.25);
    ScaledCheckBoxBitmaps = true;
    ASSERT_EQ(Look->Calls.size(), 1u);
    EXPECT_EQ(Look->Calls[0].Rect.Width(), 20) << "its own size, centred in the scaled box";
}

TEST(Painters, CheckBoxSizeFollowsTheLookAndScale) {
    {
        TLookScope Look(TLook::System);
        EXPECT_EQ(GetCheckBoxSize(nullptr, 1), 13);
        // The theme size follows DPI: 13 at 96 DPI and 16 at 120 DPI.
        EXPECT_EQ(GetCheckBoxSize(nullptr, 1.25), 16) << "the theme scales by DPI";
    }
    {
        TLookScope Look(TLook::Custom);
        EXPECT_EQ(GetCheckBoxSize(nullptr, 1.25), 20) << "R(16 x 1.25)";
    }
    {
        TLookScope Look(TLook::Classic);
        // 13 x 1.5 = 19.5, which rounds half to even and gives 20.
        EXPECT_EQ(GetCheckBoxSize(nullptr, 1.5), 20) << "R(19.5), half to even";
    }
}

TEST(Painters, ProgressBarFillNeverPassesTheBar) {
    struct TCase {
        int Min, Max, Position;
        int ChunkWidth; // 0: no chunk
    };
    // The bar (5,2,105,18) has a 98-pixel inner track starting at x 6. Halfway gives 49, and a
    // position at or past Max is held to 98. Min equal to Max, or a position below Min, draws only
    // the bar. In -50..50, position 0 is halfway, so 49.
    const TCase Cases[] = {
        {0, 100, 50, 49},  {0, 0, 5, 0},      {10, 20, 5, 0},
        {0, 100, 150, 98}, {0, 100, 100, 98}, {-50, 50, 0, 49},
    };
    TLookScope Look(TLook::System);
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Min << ".." << C.Max << " at " << C.Position);
        Look->Calls.clear();
        TPixels P(110, 20, Back);
        DrawProgressBar(P.Canvas(), TRect(5, 2, 105, 18), C.Min, C.Max, C.Position);
        ASSERT_EQ(Look->Calls.size(), C.ChunkWidth ? 2u : 1u);
        EXPECT_EQ(Look->Calls[0].Details, GetElementDetails(vcl::tpBar));
        if (C.ChunkWidth) {
            EXPECT_EQ(Look->Calls[1].Details, GetElementDetails(vcl::tpChunk));
            EXPECT_EQ(Look->Calls[1].Rect, TRect(6, 3, 6 + C.ChunkWidth, 17));
        }
    }
}

TEST(Painters, EditBorderStates) {
    struct TCase {
        TLook Look;
        TovsCtrlState State;
        TThemedElementDetails Expected;
    };
    // Under System, pressed shows the focused border. Under Custom, focused shows the hot border.
    const TCase Cases[] = {
        {TLook::System, ovsNormal, GetElementDetails(vcl::teEditBorderNoScrollNormal)},
        {TLook::System, ovsFocused, GetElementDetails(vcl::teEditBorderNoScrollFocused)},
        {TLook::System, ovsPressed, GetElementDetails(vcl::teEditBorderNoScrollFocused)},
        {TLook::Custom, ovsFocused, GetElementDetails(vcl::teEditBorderNoScrollHot)},
        {TLook::Custom, ovsDisabled, GetElementDetails(vcl::teEditBorderNoScrollDisabled)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << LookName(C.Look) << " " << C.State);
        TLookScope Look(C.Look);
        TPixels P(20, 20, Back);
        DrawEditBorder(P.Canvas(), TRect(0, 0, 20, 20), C.State);
        ASSERT_EQ(Look->Calls.size(), 1u);
        EXPECT_EQ(Look->Calls[0].Details, C.Expected);
        EXPECT_EQ(P.At(0, 0), Opaque(GetStyledSystemColor(vcl::clBtnFace))) << "the old border cleared first";
    }
    TLookScope Look(TLook::Classic);
    TPixels P(20, 20, Back);
    DrawEditBorder(P.Canvas(), TRect(0, 0, 20, 20), ovsNormal);
    // The classic border has two rings: shadow on top and highlight on the right outside, with
    // dark shadow and light inside. The interior is left untouched.
    EXPECT_EQ(P.At(5, 0), Opaque(vcl::clBtnShadow));
    EXPECT_EQ(P.At(19, 5), Opaque(vcl::clBtnHighlight));
    EXPECT_EQ(P.At(5, 1), Opaque(vcl::cl3DDkShadow));
    EXPECT_EQ(P.At(18, 5), Opaque(vcl::cl3DLight));
    EXPECT_EQ(P.At(5, 5), Back);
}

TEST(Painters, Frame3DOfOneRingIsTheCanvasFrame) {
    TPixels A(9, 7, Back), B(9, 7, Back);
    TRect RA(0, 0, 9, 7), RB(0, 0, 9, 7);
    // Each call draws one ring and shrinks the rectangle by a pixel on every side, so 9 x 7 ends
    // as (2,2,7,5) after two calls, matching vcl::Frame3D with width 1.
    DrawFrame3D(A.Canvas(), RA, vcl::clRed, vcl::clBlue);
    DrawFrame3D(A.Canvas(), RA, vcl::clLime, vcl::clYellow);
    vcl::Frame3D(B.Canvas(), RB, vcl::clRed, vcl::clBlue, 1);
    vcl::Frame3D(B.Canvas(), RB, vcl::clLime, vcl::clYellow, 1);
    EXPECT_TRUE(A.SameAs(B));
    EXPECT_EQ(RA, TRect(2, 2, 7, 5));
    EXPECT_EQ(A.At(1, 1), Opaque(vcl::clLime)) << "the second call nests inside the first";
}

TEST(Painters, SegmentsWidenTheirFaceAndEtchTheirJoins) {
    struct TCase {
        int Segment;
        TRect Face;
        bool LeftJoin, RightJoin;
    };
    const TRect R(20, 0, 60, 20);
    // A joined side widens the face by 20 pixels: to the right for segment 1, both ways for
    // segment 2 and to the left for segment 3. The etched joins sit at x 19 and x 59.
    const TCase Cases[] = {
        {0, R, false, false},
        {1, TRect(20, 0, 80, 20), false, true},
        {2, TRect(0, 0, 80, 20), true, true},
        {3, TRect(0, 0, 60, 20), true, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Segment);
        TLookScope Look(TLook::System);
        TPixels P(80, 20, Back);
        DrawSegmentedPushButton(P.Canvas(), R, ovsFocused, false, C.Segment, 1);
        ASSERT_EQ(Look->Calls.size(), 1u);
        EXPECT_EQ(Look->Calls[0].Rect, C.Face);
        EXPECT_EQ(Look->Calls[0].Details, GetElementDetails(vcl::tbPushButtonHot)) << "focused shows hot";
        EXPECT_EQ(P.At(19, 10) != Back, C.LeftJoin);
        EXPECT_EQ(P.At(59, 10) != Back, C.RightJoin);
        EXPECT_EQ(P.At(59, 1), Back) << "separators keep two pixels off the ends";
    }
}

TEST(Painters, TabButtonsGrowWhenSelectedAndFadeWhenDisabled) {
    {
        TLookScope Look(TLook::System);
        TPixels P(40, 30, Back);
        // A selected tab is drawn two pixels taller, 20 becoming 22.
        DrawTabButton(P.Canvas(), TRect(0, 0, 40, 20), ovsPressed);
        EXPECT_EQ(Look->Calls.at(0).Details, GetElementDetails(vcl::ttTabItemSelected));
        EXPECT_EQ(Look->Calls.at(0).Rect, TRect(0, 0, 40, 22));
        Look->Fill = vcl::clRed;
        Look->Calls.clear();
        DrawTabButton(P.Canvas(), TRect(0, 0, 40, 20), ovsDisabled);
        EXPECT_EQ(Look->Calls.at(0).Details, GetElementDetails(vcl::ttTabItemNormal));
        // A disabled tab uses the normal element and is faded, so a red fill comes out near 150.
        EXPECT_TRUE(Near(P.At(10, 10), 0xFF960000, 1)) << std::hex << P.At(10, 10) << ": red at 150";
    }
    TLookScope Look(TLook::Classic);
    TPixels P(40, 30, Back);
    // Without themes, a disabled tab draws nothing, while a normal tab has a highlight on the left
    // and top, dark shadow on the right, and is filled with button face down to the open bottom
    // edge.
    DrawTabButton(P.Canvas(), TRect(0, 0, 40, 20), ovsDisabled);
    EXPECT_EQ(P.At(10, 10), Back) << "nothing without themes";
    DrawTabButton(P.Canvas(), TRect(0, 0, 40, 20), ovsNormal);
    EXPECT_EQ(P.At(10, 1), Back) << "an unselected tab starts two pixels lower";
    EXPECT_EQ(P.At(10, 2), Opaque(vcl::clBtnHighlight));
    EXPECT_EQ(P.At(39, 10), Opaque(vcl::cl3DDkShadow));
    EXPECT_EQ(P.At(10, 19), Opaque(vcl::clBtnFace)) << "open at the bottom";
}

TEST(Painters, BackgroundsPickTheirElements) {
    struct TCase {
        TLook Look;
        void (*Painter)(vcl::TCanvas*, const TRect&);
        TThemedElementDetails Expected;
    };
    // Each background maps to one element under the named look.
    const TCase Cases[] = {
        {TLook::System, &DrawPanelBackground, GetElementDetails(vcl::teToolBar, 0, 0)},
        {TLook::Custom, &DrawFormBackground, GetElementDetails(vcl::teWindow, 0, 0)},
        {TLook::System, &DrawStatusBarBackground, GetElementDetails(vcl::tsStatusRoot)},
        {TLook::Custom, &DrawStatusPaneBackground, GetElementDetails(vcl::tsPane)},
        {TLook::System, &DrawTabPaneBackground, GetElementDetails(vcl::ttPane)},
    };
    for (const auto& C : Cases) {
        TLookScope Look(C.Look);
        TPixels P(10, 10, Back);
        C.Painter(P.Canvas(), TRect(0, 0, 10, 10));
        ASSERT_EQ(Look->Calls.size(), 1u);
        EXPECT_EQ(Look->Calls[0].Details, C.Expected);
    }
    TLookScope Look(TLook::System);
    TPixels P(10, 10, Back);
    // Under System, the form background draws no element and fills with clBtnFace.
    DrawFormBackground(P.Canvas(), TRect(0, 0, 10, 10));
    EXPECT_TRUE(Look->Calls.empty()) << "the form element only under a custom style";
    EXPECT_EQ(P.At(5, 5), Opaque(vcl::clBtnFace));
}
