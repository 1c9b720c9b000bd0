// The style engine: the three looks, the element catalogue of the built-in styles, and galleries.
#include "support/Golden.h"
#include "support/Pixels.h"

#include "platform/gdi/FrameControl.h"
#include "platform/vcl/Frame3D.h"
#include "platform/vcl/Styles.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace vcl;
using namespace testsupport;

namespace {

// Leaves the system style active with the theme on, whatever a test did.
class StyleFixture : public ::testing::Test {
protected:
    // Runs after every test in the fixture, even one that stopped on a failed assertion. It turns
    // the theme back on first and then selects the system style, undoing what the tests change
    // through SetSystemThemeEnabled and SetStyle.
    ~StyleFixture() override {
        TStyleManager::SetSystemThemeEnabled(true);
        TStyleManager::SetStyle(TStyleManager::SystemStyle());
    }
    // Both helpers are static and fetch the style again on each call, so they return the same
    // services whichever style is currently active.
    static TCustomStyleServices* Dark() { return TStyleManager::FindStyle("Dark"); }
    static TCustomStyleServices* System() { return TStyleManager::SystemStyle(); }
};

// Pushes the details of every enumerator from 0 up to but not including the sentinel, so the
// family's value 0 is included too. For example, a sentinel of 5 contributes values 0, 1, 2, 3 and
// 4.
template <class E> void AddFamily(std::vector<TThemedElementDetails>& AList, E ASentinel) {
    for (int V = 0; V < int(ASentinel); ++V)
        AList.push_back(GetElementDetails(E(V)));
}

// Collects every value of seventeen element families, then adds six whole-element details. The
// containment test draws each entry of this list.
std::vector<TThemedElementDetails> Catalogue() {
    std::vector<TThemedElementDetails> L;
    AddFamily(L, tbButtonSentinel);
    AddFamily(L, tcComboBoxSentinel);
    AddFamily(L, teEditSentinel);
    AddFamily(L, tgGridSentinel);
    AddFamily(L, thHeaderSentinel);
    AddFamily(L, thHintSentinel);
    AddFamily(L, tlListviewSentinel);
    AddFamily(L, tmcMonthCalSentinel);
    AddFamily(L, tpProgressSentinel);
    AddFamily(L, trRebarSentinel);
    AddFamily(L, tsScrollBarSentinel);
    AddFamily(L, tsSpinSentinel);
    AddFamily(L, tsStatusSentinel);
    AddFamily(L, ttTabSentinel);
    AddFamily(L, ttbToolBarSentinel);
    AddFamily(L, tttToolTipSentinel);
    AddFamily(L, ttTreeviewSentinel);
    // These elements are added directly with part 0 and state 0, as whole-element details rather
    // than as family enumerators.
    for (TThemedElement E : {teWindow, teToolBar, tePanel, teStatus, teRebar, teTextLabel})
        L.push_back(GetElementDetails(E, 0, 0));
    return L;
}

// Starts at the first real value of a family, skipping value 0. It checks that each value has a
// Part and State of at least 1, that FamilyValue maps the details back to the same enumerator, and
// that no two values share an (Element, Part, State) triple.
template <class E> void ExpectRoundTrip(E AFirstGroupValue, E ASentinel) {
    std::set<std::tuple<int, int, int>> Seen;
    for (int V = int(AFirstGroupValue); V < int(ASentinel); ++V) {
        const TThemedElementDetails D = GetElementDetails(E(V));
        EXPECT_GE(D.Part, 1) << V;
        EXPECT_GE(D.State, 1) << V;
        EXPECT_EQ(FamilyValue<E>(D), E(V)) << V;
        // set::insert reports false in second when the triple is already present, which is how a
        // repeat is caught.
        EXPECT_TRUE(Seen.insert({D.Element, D.Part, D.State}).second) << "details of " << V << " repeat";
    }
    // Value 0 of a family is expected to map to part 0.
    EXPECT_EQ(GetElementDetails(E(0)).Part, 0);
}

} // namespace

TEST(ThemedElements, EveryValueHasItsOwnPartAndState) {
    ExpectRoundTrip(tbPushButtonNormal, tbButtonSentinel);
    ExpectRoundTrip(tcDropDownButtonNormal, tcComboBoxSentinel);
    ExpectRoundTrip(teEditTextNormal, teEditSentinel);
    ExpectRoundTrip(tgCellNormal, tgGridSentinel);
    ExpectRoundTrip(tsArrowBtnUpNormal, tsScrollBarSentinel);
    ExpectRoundTrip(tsUpNormal, tsSpinSentinel);
    ExpectRoundTrip(ttTabItemNormal, ttTabSentinel);
    ExpectRoundTrip(ttbButtonNormal, ttbToolBarSentinel);
    ExpectRoundTrip(ttItemNormal, ttTreeviewSentinel);
    // Part and state numbering the painters rely on.
    EXPECT_EQ(GetElementDetails(tbCheckBoxMixedDisabled), (TThemedElementDetails{teButton, 3, 12}));
    EXPECT_EQ(GetElementDetails(tsUpHorzHot), (TThemedElementDetails{teSpin, 3, 2}));
    EXPECT_EQ(GetElementDetails(tsStatusRoot), (TThemedElementDetails{teStatus, 0, 0}));
    // FamilyValue answers with the sentinel when the details match no enumerator. That happens for
    // an unused state of a button part, or for details of another element such as teSpin.
    EXPECT_EQ(FamilyValue<TThemedButton>(TThemedElementDetails{teButton, 1, 6}), tbButtonSentinel);
    EXPECT_EQ(FamilyValue<TThemedButton>(TThemedElementDetails{teSpin, 1, 1}), tbButtonSentinel);
}

// Each case selects the style first and then sets the theme flag. Windows with the theme off gives
// the classic look: the style stays the system style but is not enabled. Dark stays custom and
// enabled whichever way the flag is set.
TEST_F(StyleFixture, StyleAndThemeChooseTheLook) {
    struct TCase {
        const char* Style;
        bool Theme;
        bool Custom, Enabled, System;
    };
    // Columns: the style name, the theme flag, then the expected IsCustomStyleActive, Enabled and
    // IsSystemStyle.
    const TCase Cases[] = {
        {"Windows", true, false, true, true},
        {"Windows", false, false, false, true},
        {"Dark", true, true, true, false},
        {"Dark", false, true, true, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Style) + (C.Theme ? " theme on" : " theme off"));
        TStyleManager::SetStyle(C.Style);
        TStyleManager::SetSystemThemeEnabled(C.Theme);
        EXPECT_EQ(TStyleManager::IsCustomStyleActive(), C.Custom);
        EXPECT_EQ(StyleServices()->Enabled(), C.Enabled);
        EXPECT_EQ(StyleServices()->IsSystemStyle(), C.System);
        EXPECT_EQ(StyleServices()->Name(), C.Style);
    }
    // An unknown name throws. Registering another dark style while one is already registered is
    // also expected to throw.
    EXPECT_THROW(TStyleManager::SetStyle("Nonexistent"), ECustomStyleException);
    EXPECT_THROW(TStyleManager::RegisterStyle(CreateDarkStyle()), ECustomStyleException);
}

// Dark turns system colour constants into concrete colours. It passes ordinary colours and the
// clNone and clDefault specials through unchanged. The system style returns clBtnFace itself.
TEST_F(StyleFixture, DarkMapsSystemColoursAndKeepsTheRest) {
    EXPECT_EQ(Dark()->GetSystemColor(clBtnFace), 0x383838);
    EXPECT_EQ(Dark()->GetSystemColor(clRed), clRed);
    EXPECT_EQ(Dark()->GetSystemColor(clNone), clNone);
    EXPECT_EQ(Dark()->GetSystemColor(clDefault), clDefault);
    // A concrete colour is non-negative, so returning the system constant unchanged would fail
    // this check.
    EXPECT_GE(Dark()->GetSystemColor(clWindowText), 0) << "mapped to a plain colour";
    EXPECT_EQ(System()->GetSystemColor(clBtnFace), clBtnFace);
    // The edit style colour must be exactly the mapped window colour.
    EXPECT_EQ(Dark()->GetStyleColor(scEdit), Dark()->GetSystemColor(clWindow));
    EXPECT_NE(Dark()->GetStyleFontColor(sfEditBoxTextNormal),
              Dark()->GetStyleFontColor(sfEditBoxTextDisabled));
}

// Every catalogue element is drawn in both styles at two DPIs into a 40 x 30 bitmap cleared to
// zero. Drawable is the intersection of R and Clip: left max(5, 8) = 8, top max(4, 0) = 4, right
// min(33, 40) = 33, bottom min(24, 20) = 20.
TEST_F(StyleFixture, EveryElementStaysInsideItsRectangleAndClipAndPremultiplied) {
    const TRect R(5, 4, 33, 24);
    const TRect Clip(8, 0, 40, 20);
    const TRect Drawable(8, 4, 33, 20);
    for (TCustomStyleServices* Style : {Dark(), System()})
        for (int Dpi : {96, 144})
            for (const TThemedElementDetails& D : Catalogue()) {
                SCOPED_TRACE(testing::Message() << Style->Name() << " dpi " << Dpi << " element " << D.Element
                                                << " part " << D.Part << " state " << D.State);
                TPixels P(40, 30, 0);
                // The result is checked only for details with a part above 0.
                const bool Drawn = Style->DrawElement(P.DC(), D, R, &Clip, Dpi);
                // Every part is drawn; of the part-0 details only the backgrounds are.
                if (D.Part > 0) {
                    EXPECT_TRUE(Drawn);
                }
                // Since the bitmap starts at zero, any nonzero pixel outside Drawable was written
                // by the element. NotPremultiplied counts pixels in which a colour channel exceeds
                // alpha, which a premultiplied value cannot have; for example alpha 0x80 with red
                // 0x90 is counted.
                int Outside = 0, NotPremultiplied = 0;
                for (int Y = 0; Y < 30; ++Y)
                    for (int X = 0; X < 40; ++X) {
                        const uint32_t Px = P.At(X, Y);
                        if (!Drawable.Contains(Point(X, Y)) && Px != 0)
                            ++Outside;
                        const uint32_t A = Px >> 24;
                        if (((Px >> 16) & 0xFF) > A || ((Px >> 8) & 0xFF) > A || (Px & 0xFF) > A)
                            ++NotPremultiplied;
                    }
                EXPECT_EQ(Outside, 0);
                EXPECT_EQ(NotPremultiplied, 0);
            }
}

// Each case draws the element into a 30 x 20 bitmap and compares one probed pixel with the colour
// the style reports, turned into opaque ARGB.
TEST_F(StyleFixture, ElementsUseTheStyleColours) {
    struct TCase {
        TThemedElementDetails Details;
        int X, Y; // a pixel of the element's fill in a 30 x 20 rectangle
        TElementColor Kind;
    };
    const TCase Cases[] = {
        {GetElementDetails(tbPushButtonNormal), 15, 10, ecFillColor},
        {GetElementDetails(tgCellSelected), 1, 1, ecFillColor},
        {GetElementDetails(teEditTextNormal), 15, 10, ecFillColor},
        {GetElementDetails(ttbButtonHot), 15, 10, ecFillColor},
        {GetElementDetails(teWindow, 0, 0), 0, 0, ecFillColor},
    };
    for (TCustomStyleServices* Style : {Dark(), System()})
        for (const auto& C : Cases) {
            SCOPED_TRACE(testing::Message() << Style->Name() << " element " << C.Details.Element);
            TPixels P(30, 20, 0);
            ASSERT_TRUE(Style->DrawElement(P.DC(), C.Details, TRect(0, 0, 30, 20)));
            TColor Fill = clNone;
            // No element colour is asked for teWindow; its fill is expected to be the style's
            // clBtnFace.
            if (C.Details.Element == teWindow)
                Fill = Style->GetSystemColor(clBtnFace);
            else
                ASSERT_TRUE(Style->GetElementColor(C.Details, C.Kind, Fill));
            // Exact equality, so the probed pixel must be the fill, fully opaque and unblended.
            EXPECT_EQ(P.At(C.X, C.Y), Opaque(Fill));
        }
}

// Every listed detail must give a text colour that is a concrete, non-negative colour.
TEST_F(StyleFixture, DarkHasATextColourForEveryStatefulCaptionElement) {
    const TThemedElementDetails Asked[] = {
        GetElementDetails(tbPushButtonNormal),
        GetElementDetails(tbPushButtonHot),
        GetElementDetails(tbPushButtonPressed),
        GetElementDetails(tbPushButtonDefaulted),
        GetElementDetails(tbPushButtonDisabled),
        GetElementDetails(ttbButtonNormal),
        GetElementDetails(ttbButtonHot),
        GetElementDetails(ttbButtonPressed),
        GetElementDetails(ttbButtonDisabled),
        GetElementDetails(tbCheckBoxUncheckedNormal),
        GetElementDetails(tbCheckBoxUncheckedHot),
        GetElementDetails(tbCheckBoxUncheckedPressed),
        GetElementDetails(tbCheckBoxUncheckedDisabled),
        GetElementDetails(tgFixedCellNormal),
        GetElementDetails(tgFixedCellHot),
        GetElementDetails(tgFixedCellPressed),
        GetElementDetails(ttTabItemNormal),
        GetElementDetails(ttTabItemHot),
        GetElementDetails(ttTabItemSelected),
        GetElementDetails(ttTabItemDisabled),
        GetElementDetails(tgCellSelected),
        GetElementDetails(thHintNormal),
    };
    for (const auto& D : Asked) {
        TColor C = clNone;
        EXPECT_TRUE(Dark()->GetElementColor(D, ecTextColor, C))
            << D.Element << "/" << D.Part << "/" << D.State;
        EXPECT_GE(C, 0);
    }
    TColor Normal = clNone, Disabled = clNone;
    // The return values are not checked here; the loop above already required both lookups to
    // succeed.
    Dark()->GetElementColor(GetElementDetails(tbPushButtonNormal), ecTextColor, Normal);
    Dark()->GetElementColor(GetElementDetails(tbPushButtonDisabled), ecTextColor, Disabled);
    EXPECT_NE(Normal, Disabled);
    TColor None = clNone;
    // The dark style reports no text colour for a vertical scroll-bar thumb.
    EXPECT_FALSE(Dark()->GetElementColor(GetElementDetails(tsThumbBtnVertNormal), ecTextColor, None));
}

// The expected side scales from 13 at 96 dpi: 13 * 120 / 96 = 16.25, expected 16, and 13 * 192 /
// 96 = 26. A dpi of 0 is expected to give the same 13 as 96.
TEST_F(StyleFixture, CheckBoxSizeFollowsTheDpi) {
    struct TCase {
        int Dpi, Side;
    };
    for (const auto& C : {TCase{0, 13}, TCase{96, 13}, TCase{120, 16}, TCase{192, 26}}) {
        for (TCustomStyleServices* Style : {Dark(), System()}) {
            TSize S{};
            ASSERT_TRUE(Style->GetElementSize(nullptr, GetElementDetails(tbCheckBoxCheckedNormal), esActual,
                                              S, C.Dpi));
            EXPECT_EQ(S.cx, C.Side) << C.Dpi;
            EXPECT_EQ(S.cy, C.Side) << C.Dpi;
        }
    }
    TSize S{};
    // The dark style reports no size for a push button.
    EXPECT_FALSE(Dark()->GetElementSize(nullptr, GetElementDetails(tbPushButtonNormal), esActual, S, 96));
}

// With the theme off the system style draws nothing. DrawElement must return false and leave the
// zeroed bitmap untouched, and ASSERT stops the test at the first stray pixel.
TEST_F(StyleFixture, ClassicDrawsNoElement) {
    TStyleManager::SetSystemThemeEnabled(false);
    TPixels P(20, 20, 0);
    EXPECT_FALSE(
        StyleServices()->DrawElement(P.DC(), GetElementDetails(tbPushButtonNormal), TRect(0, 0, 20, 20)));
    for (int Y = 0; Y < 20; ++Y)
        for (int X = 0; X < 20; ++X)
            ASSERT_EQ(P.At(X, Y), 0u);
    // A custom style draws whatever the system theme says.
    EXPECT_TRUE(Dark()->DrawElement(P.DC(), GetElementDetails(tbPushButtonNormal), TRect(0, 0, 20, 20)));
}

// A sunken edge with a filled middle on an 8 x 6 bitmap: top-left is shadow, bottom-right is
// highlight and the centre is face. The two-pixel border gives Inside = (0+2, 0+2, 8-2, 6-2) = (2,
// 2, 6, 4).
TEST_F(StyleFixture, StyledEdgesAndTextUseTheStyleColours) {
    TPixels P(8, 6, 0);
    TRect Inside;
    ASSERT_TRUE(Dark()->DrawEdge(P.DC(), GetElementDetails(tbPushButtonNormal), TRect(0, 0, 8, 6),
                                 gdi::EDGE_SUNKEN, gdi::BF_RECT | gdi::BF_MIDDLE, &Inside));
    EXPECT_EQ(P.At(0, 0), Opaque(Dark()->GetSystemColor(clBtnShadow)));
    EXPECT_EQ(P.At(7, 5), Opaque(Dark()->GetSystemColor(clBtnHighlight)));
    EXPECT_EQ(P.At(3, 3), Opaque(Dark()->GetSystemColor(clBtnFace)));
    EXPECT_EQ(Inside, TRect(2, 2, 6, 4));

    // Disabled text has a colour of its own; on black, the brightest glyph pixel is that colour.
    TPixels T(60, 20, Opaque(clBlack));
    TRect R(0, 0, 60, 20);
    TColor Text = clNone;
    ASSERT_TRUE(Dark()->GetElementColor(GetElementDetails(tbPushButtonDisabled), ecTextColor, Text));
    // Puts the canvas font into the DC before the style draws text through the raw DC handle.
    gdi::SelectObject(T.DC(), T.Canvas()->GetFont()->GetHandle());
    Dark()->DrawText(T.DC(), GetElementDetails(tbPushButtonDisabled), "MMM", R, gdi::DT_SINGLELINE);
    uint32_t Brightest = 0;
    int Hits = 0;
    for (int Y = 0; Y < 20; ++Y)
        for (int X = 0; X < 60; ++X) {
            // Only the lowest byte, blue in 0xAARRGGBB, is compared. Edge pixels blend the text
            // colour toward black, so no pixel's blue exceeds the text colour's blue and the
            // brightest one equals it.
            Brightest = std::max(Brightest, T.At(X, Y) & 0xFF);
            Hits += T.At(X, Y) != Opaque(clBlack);
        }
    EXPECT_EQ(Brightest, Opaque(Text) & 0xFF);
    // More than five changed pixels shows that glyphs were actually drawn.
    EXPECT_GT(Hits, 5);
}

namespace {

// One gallery row: details drawn left to right, each in a Width x Height cell.
struct TGalleryRow {
    std::vector<TThemedElementDetails> Items;
    int Width, Height;
};

std::vector<TGalleryRow> GalleryRows() {
    // The lambda is generic so that one helper takes enumerators of any family.
    auto D = [](auto V) { return GetElementDetails(V); };
    return {
        {{D(tbPushButtonNormal), D(tbPushButtonHot), D(tbPushButtonPressed), D(tbPushButtonDisabled),
          D(tbPushButtonDefaulted)},
         40,
         20},
        {{D(tbCheckBoxUncheckedNormal), D(tbCheckBoxCheckedHot), D(tbCheckBoxMixedPressed),
          D(tbCheckBoxCheckedDisabled), D(tbRadioButtonUncheckedNormal), D(tbRadioButtonCheckedNormal)},
         20,
         20},
        {{D(tsArrowBtnUpNormal), D(tsArrowBtnDownHot), D(tsArrowBtnLeftPressed), D(tsArrowBtnRightDisabled),
          D(tsThumbBtnVertNormal), D(tsUpNormal), D(tsDownHot), D(tsUpHorzPressed), D(tsDownHorzDisabled)},
         17,
         17},
        {{D(teEditTextNormal), D(teEditBorderNoScrollHot), D(teEditBorderNoScrollFocused),
          D(tcDropDownButtonNormal), D(tcReadOnlyHot)},
         40,
         20},
        {{D(ttTabItemNormal), D(ttTabItemHot), D(ttTabItemSelected), D(ttPane), D(tgFixedCellNormal),
          D(tgCellSelected), D(tmcGridCellBackgroundSelectedNotFocused)},
         30,
         20},
        {{D(ttbButtonHot), D(ttbButtonPressed), D(ttbButtonChecked), D(ttbSplitButtonDropDownNormal),
          D(ttbSeparatorNormal), D(tpBar), D(tpChunk), D(tsPane), D(tsGripper), D(trGripper),
          D(thHintNormal)},
         24,
         20},
    };
}

// Rows start 2 pixels in, with 3-pixel gaps, and DrawElement's result is ignored, so an undrawn
// cell shows the background. The widest row has eleven 24-pixel cells and ends at 2 + 11 * 27 - 3
// = 296. The six heights plus gaps reach 2 + 117 + 18 = 137, inside the 300 x 140 bitmap.
void DrawGallery(TCustomStyleServices* AStyle, TPixels& P) {
    int Y = 2;
    for (const auto& Row : GalleryRows()) {
        int X = 2;
        for (const auto& D : Row.Items) {
            AStyle->DrawElement(P.DC(), D, Bounds(X, Y, Row.Width, Row.Height));
            X += Row.Width + 3;
        }
        Y += Row.Height + 3;
    }
}

} // namespace

// Each gallery is painted over its style's own button-face colour. The themed pictures pass a
// tolerance of one level and the classic one none.
TEST_F(StyleFixture, GalleriesMatchTheirPictures) {
    {
        TPixels P(300, 140, Opaque(Dark()->GetSystemColor(clBtnFace)));
        DrawGallery(Dark(), P);
        EXPECT_TRUE(MatchesGolden(P.Bitmap(), "styles-dark.png", {.MaxLevel = 1, .Fraction = 0}));
    }
    {
        TPixels P(300, 140, Opaque(clBtnFace));
        DrawGallery(System(), P);
        EXPECT_TRUE(MatchesGolden(P.Bitmap(), "styles-system.png", {.MaxLevel = 1, .Fraction = 0}));
    }
    {
        // Classic drawing: the frame controls and edges painters fall back to.
        TPixels P(200, 60, Opaque(clBtnFace));
        // Five push and check states in 24 x 16 cells 27 pixels apart on the top row, y 2 to 18.
        const win::UINT Buttons[] = {
            gdi::DFCS_BUTTONPUSH,
            gdi::DFCS_BUTTONPUSH | gdi::DFCS_PUSHED,
            gdi::DFCS_BUTTONCHECK,
            gdi::DFCS_BUTTONCHECK | gdi::DFCS_CHECKED,
            gdi::DFCS_BUTTONCHECK | gdi::DFCS_CHECKED | gdi::DFCS_INACTIVE,
        };
        int X = 2;
        for (win::UINT State : Buttons) {
            win::RECT R{X, 2, X + 24, 18};
            gdi::DrawFrameControl(P.DC(), &R, gdi::DFC_BUTTON, State);
            X += 27;
        }
        X = 2;
        // Four scroll arrows in 17 x 17 cells 20 pixels apart, starting at y 21.
        for (win::UINT State :
             {gdi::DFCS_SCROLLUP, gdi::DFCS_SCROLLDOWN, gdi::DFCS_SCROLLLEFT | gdi::DFCS_PUSHED,
              gdi::DFCS_SCROLLRIGHT | gdi::DFCS_INACTIVE}) {
            win::RECT R{X, 21, X + 17, 38};
            gdi::DrawFrameControl(P.DC(), &R, gdi::DFC_SCROLL, State);
            X += 20;
        }
        X = 2;
        // Four edge kinds in 20 x 17 cells 23 pixels apart at y 41. After the loop X = 2 + 4 * 23
        // = 94, where Frame3D draws a fifth box with a width of 2.
        for (win::UINT Edge : {gdi::EDGE_RAISED, gdi::EDGE_SUNKEN, gdi::EDGE_ETCHED, gdi::EDGE_BUMP}) {
            win::RECT R{X, 41, X + 20, 58};
            gdi::DrawEdge(P.DC(), &R, Edge, gdi::BF_RECT);
            X += 23;
        }
        TRect R(X, 41, X + 20, 58);
        Frame3D(P.Canvas(), R, clBtnShadow, clBtnHighlight, 2);
        EXPECT_TRUE(MatchesGolden(P.Bitmap(), "styles-classic.png", {.MaxLevel = 0, .Fraction = 0}));
    }
}
