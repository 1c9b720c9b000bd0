// Degenerate input to the pack's painters, in every look: empty texts, empty and inverted
// rectangles, huge radii and glow sizes, long digit strings. Nothing may raise, and nothing may be
// drawn outside the target bitmap (the sanitizer build checks the memory side).
#include "orvanta/ovDrawUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Styles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {
namespace {

// Look.Name only labels the trace message. Apply changes the style manager, which is process-wide,
// so every later painter call and every later test sees whichever look was applied last.
struct TLook {
    const char* Name;
    std::function<void()> Apply;
};

// The list is built once, on the first call, as a function-local static. "system" and "classic"
// both select the system style and differ only in whether system theming is enabled, so the order
// in which those two calls run matters.
const std::vector<TLook>& Looks() {
    static const std::vector<TLook> All = {
        {"custom", [] { vcl::TStyleManager::SetStyle("Dark"); }},
        {"system", [] {
             vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
             vcl::TStyleManager::SetSystemThemeEnabled(true);
         }},
        {"classic", [] {
             vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
             vcl::TStyleManager::SetSystemThemeEnabled(false);
         }},
    };
    return All;
}

TEST(Robustness, PaintersAcceptDegenerateInputInEveryLook) {
    // The bitmap is a 40 x 20, 32-bit target. Every rectangle below is empty, inverted or much
    // larger than the bitmap, apart from one single pixel.
    vcl::TBitmap Bitmap;
    Bitmap.SetPixelFormat(vcl::pf32bit);
    Bitmap.SetSize(40, 20);
    vcl::TCanvas* C = Bitmap.GetCanvas();
    // (0,0,0,0) is empty. (30,15,5,2) has Right < Left and Bottom < Top. (-300,-300,300,300)
    // spills past every edge of the 40 x 20 bitmap. (3,3,4,4) is 1 x 1.
    const TRect Rects[] = {vcl::Rect(0, 0, 0, 0), vcl::Rect(30, 15, 5, 2), vcl::Rect(-300, -300, 300, 300),
                           vcl::Rect(3, 3, 4, 4)};
    using TPainter = std::function<void(const TRect&)>;
    // Every lambda captures C by reference, so all painters draw onto the one canvas. The other
    // arguments are extreme as well: scale factors of 0.5, 2, 3 and 100, a focus-rect size of 40,
    // a zero arrow size and a chevron size of 25.
    const std::vector<std::pair<const char*, TPainter>> Painters = {
        {"push button", [&](const TRect& R) { DrawPushButton(C, R, ovsFocused, true, 1.5); }},
        {"push button 11", [&](const TRect& R) { DrawPushButtonW11(C, R, ovsHot, true, 1); }},
        {"segmented", [&](const TRect& R) { DrawSegmentedPushButton(C, R, ovsPressed, true, 2, 1); }},
        {"tool frame", [&](const TRect& R) { DrawToolButtonFrame(C, R, ovsHot); }},
        {"arrows", [&](const TRect& R) {
             DrawUpArrowButton(C, R, ovsNormal, 1);
             DrawDownArrowButton(C, R, ovsDisabled, 3);
             DrawLeftArrowButton(C, R, ovsHot, 1.25);
             DrawRightArrowButton(C, R, ovsPressed, 0.5);
         }},
        {"check boxes", [&](const TRect& R) {
             DrawCenteredCheckBox(C, R, ovsNormal, cbChecked, 1);
             DrawListCheckBox(C, R, ovsDisabled, cbGrayed, 100);
             DrawTreeCheckBox(C, R, ovsHot, cbUnchecked, 1);
         }},
        {"selection", [&](const TRect& R) { DrawSelectionBackground(C, R, false, false); }},
        {"progress", [&](const TRect& R) {
             // The three calls pass three equal values (5, 5, 5), a first argument above the
             // second (10, 0) and a last argument of a million against a range of 0 to 100.
             DrawProgressBar(C, R, 5, 5, 5);
             DrawProgressBar(C, R, 10, 0, 7);
             DrawProgressBar(C, R, 0, 100, 1000000);
         }},
        {"edit, drop-down, popup", [&](const TRect& R) {
             DrawEditBorder(C, R, ovsFocused);
             DrawDropDownButton(C, R, ovsPressed, true, true, 1);
             DrawPopupFrame(C, R);
         }},
        {"tabs, panels", [&](const TRect& R) {
             DrawTabButton(C, R, ovsDisabled);
             DrawTabPaneBackground(C, R);
             DrawPanelBackground(C, R);
             DrawFormBackground(C, R);
         }},
        {"glyphs", [&](const TRect& R) {
             DrawScaledFocusRect(C, R, 40);
             DrawDropDownArrow(C, R, vcl::clRed, 0);
             DrawDownChevron(C, R, vcl::clRed, 25);
             DrawTriangleArrow(C, R, vcl::clRed, 3, 1);
             DrawTreeExpandGlyph(C, R, vcl::clRed, vcl::clBlue, 1, 2, true);
             DrawTreeButtonBox(C, R, true, vcl::clWhite, vcl::clBlack, 1);
         }},
        {"texts", [&](const TRect& R) {
             DrawVCenteredText(C, "", R, true);
             DrawWordWrapText(C, "", R, taCenter, false);
             DrawAlignedText(C, "a very long caption that fits nowhere", R, taRightJustify, true, true);
             DrawFittedText(C, "", R);
             DrawFittedWrapText(C, "word", R, true);
             // Nothing has no caption or image index set. Its spacing is -200, and underline,
             // focus, right-to-left and word wrap are all switched on together.
             TovImageTextParams Nothing;
             Nothing.Rect = R;
             Nothing.Spacing = -200;
             Nothing.Layout = blGlyphTop;
             Nothing.Underline = Nothing.Focused = Nothing.RightToLeft = Nothing.WordWrap = true;
             Nothing.UnderlineColor = vcl::clRed;
             DrawImageAndText(C, Nothing);
             // Missing asks for image index 3 with a margin and spacing of 1000 each, an
             // accelerator caption, disabled state, no underline colour, scale 2 and ellipsis.
             TovImageTextParams Missing;
             Missing.Rect = R;
             Missing.Margin = Missing.Spacing = 1000;
             Missing.Layout = blGlyphRight;
             Missing.Caption = "&Caption";
             Missing.ImageIndex = 3;
             Missing.Enabled = false;
             Missing.UnderlineColor = vcl::clNone;
             Missing.ScaleFactor = 2;
             Missing.ShowEllipsis = true;
             DrawImageAndTextHorz(C, Missing);
         }},
        {"glow", [&](const TRect& R) {
             // Buffer is an lvalue unique_ptr, so DrawGlowText must take it by reference. The
             // second call therefore receives whatever the first call left in it. The two calls
             // pair an empty text with size 100000 and full alpha, and a real text with size -5
             // and zero alpha.
             std::unique_ptr<vcl::TBitmap> Buffer;
             DrawGlowText(Buffer, true, C, R, "", 0, {.Offset = 0, .Color = vcl::clYellow, .Size = 100000,
                                                      .Intensive = true, .Alpha = 255},
                          false, false);
             DrawGlowText(Buffer, true, C, R, "Glow", 0, {.Offset = 2, .Color = vcl::clYellow, .Size = -5,
                                                          .Intensive = false, .Alpha = 0},
                          true, true);
         }},
    };
    // The loops cover every look, every painter and every rectangle: 3 x 13 x 4 = 156 calls. Each
    // call is traced with its look, its painter and the corners of its rectangle, so a failure
    // names its combination.
    for (const TLook& Look : Looks()) {
        Look.Apply();
        for (const auto& [Name, Paint] : Painters)
            for (const TRect& R : Rects) {
                SCOPED_TRACE(testing::Message() << Look.Name << ", " << Name << ", (" << R.Left << "," << R.Top << ","
                                                << R.Right << "," << R.Bottom << ")");
                EXPECT_NO_THROW(Paint(R));
            }
    }
    // The loop ends on "classic". Applying index 1 leaves the global style on the system look with
    // theming on for the tests that run after this one.
    Looks()[1].Apply();
}

TEST(Robustness, BitmapRoutinesAcceptEmptyBitmapsAndHugeSizes) {
    // Empty has a pixel format but no size. Glow has neither and serves only as the output of
    // MakeGlowBitmap.
    vcl::TBitmap Empty;
    Empty.SetPixelFormat(vcl::pf32bit);
    vcl::TBitmap Small;
    Small.SetPixelFormat(vcl::pf32bit);
    Small.SetSize(3, 2);
    vcl::TBitmap Glow;
    // The blur is given radii of 1000 and a million, far beyond the bitmaps' size. The resample
    // runs in both directions between a 3 x 2 bitmap and a sizeless one. The glow gets a size of
    // 100000 and a size of -3.
    EXPECT_NO_THROW(StackBlurBitmap(&Empty, 1000));
    EXPECT_NO_THROW(StackBlurBitmap(&Small, 1000000));
    EXPECT_NO_THROW(ResampleBitmap(&Small, &Empty));
    EXPECT_NO_THROW(ResampleBitmap(&Empty, &Small));
    EXPECT_NO_THROW(MakeGlowBitmap(&Glow, &Small, 100000, vcl::clRed));
    EXPECT_NO_THROW(MakeGlowBitmap(&Glow, &Empty, -3, vcl::clRed));
}

TEST(Robustness, DigitStringsBeyondTheIntegerRangeGiveZero) {
    // 2147483647 is the largest 32-bit int. One more, a run of 400 nines and the empty string must
    // all give 0 rather than wrap around or raise.
    EXPECT_EQ(StrToIntIfDigits("2147483647"), 2147483647);
    EXPECT_EQ(StrToIntIfDigits("2147483648"), 0);
    EXPECT_EQ(StrToIntIfDigits(std::string(400, '9')), 0);
    EXPECT_EQ(StrToIntIfDigits(""), 0);
}

} // namespace
} // namespace orvanta
