// 32-bit bitmap routines, blur, resampling, glow, the glow option objects, and capturing what
// lies behind a control.
#include "DrawTestSupport.h"
#include "HeadlessSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"
#include "orvanta/ovModernControls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Frames.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/Styles.h"

#include <cstdlib>
#include <functional>

using namespace orvanta;
using namespace drawtest;
using vcl::TColor;
using vcl::TRect;

namespace {

// B, G, R, A as a pixel value.
constexpr uint32_t Bgra(uint8_t B, uint8_t G, uint8_t R, uint8_t A) {
    // Alpha goes in the top byte and blue in the lowest, so Bgra(1, 2, 3, 4) is 0x04030201.
    return uint32_t(A) << 24 | uint32_t(R) << 16 | uint32_t(G) << 8 | B;
}

// Each of the four bytes is compared on its own, so 0xFF000000 against 0xFE000001 passes at
// tolerance 1, because every channel is within one level.
bool Near(uint32_t A, uint32_t B, int ATolerance) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > ATolerance)
            return false;
    return true;
}

// Collects pixels row by row, so two bitmaps of equal size compare as vectors.
std::vector<uint32_t> All(TPixels& P) {
    std::vector<uint32_t> V;
    for (int Y = 0; Y < P.Height(); ++Y)
        for (int X = 0; X < P.Width(); ++X)
            V.push_back(P.At(X, Y));
    return V;
}

// An 8 x 5 bitmap with some structure in every channel.
void Pattern(TPixels& P) {
    // Blue is X * 30, green is Y * 60, and red is X * Y * 17 cut to a byte; at (7, 4) red is 476 &
    // 0xFF = 220, and alpha is always opaque.
    for (int Y = 0; Y < P.Height(); ++Y)
        for (int X = 0; X < P.Width(); ++X)
            P.Set(X, Y, Bgra(uint8_t(X * 30), uint8_t(Y * 60), uint8_t((X * Y * 17) & 0xFF), 255));
}

} // namespace

// At radius 1 the weights are 1, 2, 1 on each axis, over 16 in all, and results truncate: the
// centre gets 255 * 4 / 16 = 63, an edge neighbour 255 * 2 / 16 = 31, a corner 255 / 16 = 15.
TEST(Bitmaps, StackBlurSpreadsAWhiteDotByTriangularWeights) {
    TPixels P(5, 5, Bgra(0, 0, 0, 255));
    P.Set(2, 2, 0xFFFFFFFF);
    StackBlurBitmap(P.Bitmap(), 1);
    const int Expected[3][3] = {{15, 31, 15}, {31, 63, 31}, {15, 31, 15}};
    for (int Y = 0; Y < 5; ++Y)
        for (int X = 0; X < 5; ++X) {
            // Everything outside the 3 x 3 block around (2, 2) is out of reach at radius 1 and
            // stays black.
            const bool Inside = X >= 1 && X <= 3 && Y >= 1 && Y <= 3;
            const uint8_t V = Inside ? uint8_t(Expected[Y - 1][X - 1]) : 0;
            EXPECT_EQ(P.At(X, Y), Bgra(V, V, V, 255)) << X << "," << Y;
        }
}

// Radius 0 and a negative radius must both leave every pixel untouched, including the one pixel
// whose alpha is not 255.
TEST(Bitmaps, StackBlurRadiusBounds) {
    TPixels Zero(8, 5);
    Pattern(Zero);
    Zero.Set(1, 1, Bgra(10, 10, 10, 10)); // alpha stays what it was
    const auto Before = All(Zero);
    StackBlurBitmap(Zero.Bitmap(), 0);
    StackBlurBitmap(Zero.Bitmap(), -3);
    EXPECT_EQ(All(Zero), Before);

    // Both bitmaps start from the same pattern, so any difference after blurring could come only
    // from the radius.
    TPixels Huge(8, 5), Max(8, 5);
    Pattern(Huge);
    Pattern(Max);
    StackBlurBitmap(Huge.Bitmap(), 1000);
    StackBlurBitmap(Max.Bitmap(), 64);
    EXPECT_EQ(All(Huge), All(Max)) << "radii above 64 run as 64";
    // An opaque image stays fully opaque after blurring.
    for (uint32_t V : All(Huge))
        EXPECT_EQ(V >> 24, 255u);
}

TEST(Bitmaps, ResampleRepeatsInterpolatesAndLeavesEmptyTargetsAlone) {
    TPixels One(1, 1, Bgra(10, 20, 30, 255));
    TPixels Two(2, 2);
    // A 1 x 1 source is repeated into every pixel of the larger target.
    ResampleBitmap(One.Bitmap(), Two.Bitmap());
    for (uint32_t V : All(Two))
        EXPECT_EQ(V, Bgra(10, 20, 30, 255));

    TPixels Ramp(2, 1);
    Ramp.Set(0, 0, Bgra(0, 0, 0, 255));
    Ramp.Set(1, 0, Bgra(255, 255, 255, 255));
    TPixels Wider(3, 1);
    // Going from 2 to 3 pixels keeps both end colours, and the middle pixel is expected to land
    // about two thirds of the way, at 170 of 255, within one level.
    ResampleBitmap(Ramp.Bitmap(), Wider.Bitmap());
    EXPECT_EQ(Wider.At(0, 0), Bgra(0, 0, 0, 255));
    EXPECT_TRUE(Near(Wider.At(1, 0), Bgra(170, 170, 170, 255), 1)) << std::hex << Wider.At(1, 0);
    EXPECT_EQ(Wider.At(2, 0), Bgra(255, 255, 255, 255));

    TPixels Same(2, 1);
    // Equal sizes copy the pixels unchanged.
    ResampleBitmap(Ramp.Bitmap(), Same.Bitmap());
    EXPECT_EQ(All(Same), All(Ramp));

    // An empty 32-bit bitmap stays empty as a target, and as a source it leaves the target as it
    // was.
    vcl::TBitmap Empty;
    Empty.SetPixelFormat(vcl::pf32bit);
    ResampleBitmap(Ramp.Bitmap(), &Empty);
    EXPECT_TRUE(Empty.GetEmpty());
    ResampleBitmap(&Empty, Wider.Bitmap());
    EXPECT_EQ(Wider.At(2, 0), Bgra(255, 255, 255, 255)) << "an empty source changes nothing";
}

TEST(Bitmaps, ColorizeTurnsRedIntoPremultipliedCover) {
    // The image is uniform, so blurring changes nothing, and a red level of 128 becomes
    // premultiplied red at half cover: alpha 128 and red 255 * 128 / 255 = 128.
    TPixels P(4, 4, Bgra(0, 0, 128, 255));
    ColorizeBlurBitmap(P.Bitmap(), 2, vcl::clRed);
    for (uint32_t V : All(P))
        EXPECT_EQ(V, Bgra(0, 0, 128, 128)) << std::hex << V;
    EXPECT_EQ(P.Bitmap()->GetAlphaFormat(), vcl::afPremultiplied);
}

TEST(Bitmaps, PixelHelpers) {
    // The alpha argument goes in the top byte, so clRed at 0x80 is 0x80FF0000, and the system
    // colour clBtnFace is expected to resolve to F0F0F0.
    EXPECT_EQ(ColorToARGB(vcl::clRed, 0x80), 0x80FF0000u);
    EXPECT_EQ(ColorToARGB(vcl::clBtnFace, 255), 0xFFF0F0F0u);
    TPixels P(3, 2, Bgra(1, 2, 3, 255));
    EXPECT_FALSE(HasTransparentPixels(P.Bitmap()));
    // Only the alpha byte changes; blue, green and red keep 1, 2 and 3.
    SetBitmapAlpha(P.Bitmap(), 40);
    EXPECT_EQ(P.At(2, 1), Bgra(1, 2, 3, 40));
    EXPECT_TRUE(HasTransparentPixels(P.Bitmap()));
    FillBitmap32(P.Bitmap(), 0xFFFFFFFF);
    EXPECT_EQ(P.At(0, 0), 0xFFFFFFFFu);

    struct TCase {
        int X, Y;
        bool Inside;
    };
    // The right and bottom edges count as inside, so (10, 20) lies in TRect(0, 0, 10, 20), while
    // (10, 21) is one row below it.
    for (const auto& C : {TCase{10, 20, true}, TCase{0, 0, true}, TCase{10, 21, false}, TCase{-1, 5, false}})
        EXPECT_EQ(PointInRectInclusive(TRect(0, 0, 10, 20), vcl::TPoint(C.X, C.Y)), C.Inside)
            << C.X << "," << C.Y;
}

TEST(Bitmaps, FilledRectanglesBlendAtTheirAlpha) {
    // White over black at alpha 100 gives about 255 * 100 / 255 = 100 in each colour channel.
    TPixels P(10, 10, Bgra(0, 0, 0, 255));
    P.Canvas()->GetBrush()->SetColor(vcl::clWhite);
    FillRectAlpha(P.Canvas(), TRect(2, 2, 6, 6), 100);
    EXPECT_TRUE(Near(P.At(3, 3), Bgra(100, 100, 100, 255), 1)) << std::hex << P.At(3, 3);
    EXPECT_EQ(P.At(7, 7), Bgra(0, 0, 0, 255));
    // Left and right are both 5, so the rectangle has no width and nothing is drawn at alpha 255.
    FillRectAlpha(P.Canvas(), TRect(5, 5, 5, 9), 255);
    EXPECT_EQ(P.At(5, 6), Bgra(0, 0, 0, 255)) << "an empty rectangle draws nothing";

    TPixels Small(2, 2, Bgra(0, 0, 255, 255)), Target(8, 8, Bgra(0, 0, 0, 255));
    // The 2 x 2 source is drawn at (1, 1) and scaled to 4 x 4, so it covers pixels 1 to 4; (4, 4)
    // is the last covered pixel and (5, 5) is left black.
    DrawScaledBitmapAlpha(Small.Bitmap(), Target.Canvas(), 1, 1, 255, 2);
    EXPECT_EQ(Target.At(4, 4), Bgra(0, 0, 255, 255)) << "scaled to 4 x 4";
    EXPECT_EQ(Target.At(5, 5), Bgra(0, 0, 0, 255));
}

TEST(Bitmaps, KeyedImageListImagesLoseTheirTopLeftColour) {
    // A 24-bit image list with masking off has no alpha, so drawing keys out the image's top-left
    // colour, lime here.
    vcl::TImageList Images(nullptr);
    Images.SetSize(4, 4);
    Images.SetColorDepth(vcl::cd24Bit);
    Images.SetMasked(false);
    vcl::TBitmap Image;
    Image.SetPixelFormat(vcl::pf24bit);
    Image.SetSize(4, 4);
    Image.GetCanvas()->GetBrush()->SetColor(vcl::clLime);
    Image.GetCanvas()->FillRect(TRect(0, 0, 4, 4));
    Image.GetCanvas()->GetBrush()->SetColor(vcl::clBlue);
    Image.GetCanvas()->FillRect(TRect(1, 1, 3, 3));
    ASSERT_EQ(Images.Add(&Image, nullptr), 0);

    TPixels P(6, 6, Bgra(0, 0, 0, 255));
    // Drawn at (1, 1): target (1, 1) and (4, 2) are the image's lime border at (0, 0) and (3, 1),
    // while (2, 2) is its blue centre at (1, 1).
    DrawImageListImageAlpha(P.Canvas(), 1, 1, &Images, 0, 255);
    EXPECT_EQ(P.At(1, 1), Bgra(0, 0, 0, 255)) << "the key colour is transparent";
    EXPECT_EQ(P.At(4, 2), Bgra(0, 0, 0, 255));
    EXPECT_EQ(P.At(2, 2), Opaque(vcl::clBlue));
    // Index 5 is past the single image; the call is made and nothing is asserted afterwards.
    DrawImageListImageAlpha(P.Canvas(), 1, 1, &Images, 5, 255); // no such image: nothing
}

TEST(Glow, MaskFromTransparentPixelsOrFromTheKeyColour) {
    // A transparent 4 x 2 source with one opaque pixel; a glow of size 3 adds 3 on each side,
    // giving 4 + 6 = 10 by 2 + 6 = 8.
    TPixels Source(4, 2, 0);
    Source.Set(1, 0, Bgra(0, 0, 255, 255));
    vcl::TBitmap Glow;
    MakeGlowBitmap(&Glow, Source.Bitmap(), 3, vcl::clRed);
    ASSERT_EQ(Glow.GetWidth(), 10);
    ASSERT_EQ(Glow.GetHeight(), 8);
    auto* Pixels = static_cast<uint32_t*>(Glow.ScanLine(0));
    // Source (1, 0) moves by the margin of 3 to (4, 3), which is index 3 * 10 + 4.
    const uint32_t Centre = Pixels[3 * 10 + 4]; // the source's (1, 0)
    const uint32_t Far = Pixels[7 * 10 + 9];
    EXPECT_GT(Centre >> 24, Far >> 24) << "brightest over the source's opaque pixel";
    // The low two bytes, blue and green, must be zero for a pure red glow.
    EXPECT_EQ(Centre & 0xFFFF, 0u) << "red only";

    // Every pixel is opaque, so the mask instead comes from the top-left colour: the (9, 9, 9)
    // pixels count as background and only the differing pixel at (2, 2) counts.
    TPixels Opaque24(3, 3, Bgra(9, 9, 9, 255));
    Opaque24.Set(2, 2, Bgra(200, 0, 0, 255));
    vcl::TBitmap Glow2;
    MakeGlowBitmap(&Glow2, Opaque24.Bitmap(), 0, vcl::clWhite);
    auto* P2 = static_cast<uint32_t*>(Glow2.ScanLine(0));
    EXPECT_EQ(P2[0] >> 24, 0u) << "the top-left colour is background";
    // With size 0 there is no spread, so the one foreground pixel stays at full alpha.
    EXPECT_EQ(P2[2 * 3 + 2] >> 24, 255u);
}

TEST(Glow, TextBufferIsBuiltOnlyWhenMissingOrAskedFor) {
    TPixels P(120, 40, Bgra(0, 0, 0, 255));
    const TovGlowTextParams Red{.Offset = 0, .Color = vcl::clRed, .Size = 4, .Intensive = true, .Alpha = 255};
    std::unique_ptr<vcl::TBitmap> Buffer;
    // The second argument is false and the buffer is empty, so a buffer is built: the 50 x 20
    // rectangle plus 4 on each side gives 58 x 28.
    DrawGlowText(Buffer, false, P.Canvas(), TRect(10, 10, 60, 30), "Glow", 0, Red, false, false);
    ASSERT_NE(Buffer, nullptr);
    EXPECT_EQ(Buffer->GetWidth(), 50 + 8);
    EXPECT_EQ(Buffer->GetHeight(), 20 + 8);
    // A marker in the cache survives a repaint and goes with a rebuild.
    static_cast<uint32_t*>(Buffer->ScanLine(0))[0] = 0x12345678;
    DrawGlowText(Buffer, false, P.Canvas(), TRect(10, 10, 60, 30), "Glow", 0, Red, false, false);
    EXPECT_EQ(static_cast<uint32_t*>(Buffer->ScanLine(0))[0], 0x12345678u);
    // Passing true forces a rebuild even though a buffer exists, which overwrites the marker.
    DrawGlowText(Buffer, true, P.Canvas(), TRect(10, 10, 60, 30), "Glow", 0, Red, false, false);
    EXPECT_NE(static_cast<uint32_t*>(Buffer->ScanLine(0))[0], 0x12345678u);

    // Huge glows are clamped, small rectangles grow to twice the glow.
    DrawGlowText(Buffer, true, P.Canvas(), TRect(0, 0, 4, 4), "G", 0,
                 {.Offset = 0, .Color = vcl::clRed, .Size = 200, .Intensive = false, .Alpha = 255}, false, false);
    // A requested size of 200 on a 4-pixel rectangle gives a width of 256, not anything derived
    // from 200.
    EXPECT_EQ(Buffer->GetWidth(), 128 + 128);
    Buffer.reset();
    // After the reset the buffer is missing, yet empty text still leaves it null.
    DrawGlowText(Buffer, false, P.Canvas(), TRect(0, 0, 40, 20), "", 0, Red, false, false);
    EXPECT_EQ(Buffer, nullptr) << "nothing for an empty text";
}

// The styled getters adjust alpha and colour to the current look, while the plain getters return
// the stored values.
TEST(Glow, EffectStylesItsAlphaAndColour) {
    TovGlowEffect Effect;
    Effect.SetAlphaValue(200);
    {
        TLookScope Look(TLook::Classic);
        // In the classic look a stored alpha of 200 is reported as 120.
        EXPECT_EQ(Effect.GetStyledAlphaValue(), 120);
        EXPECT_EQ(Effect.GetAlphaValue(), 200) << "the property keeps what was set";
    }
    {
        TLookScope Look(TLook::System);
        EXPECT_EQ(Effect.GetStyledAlphaValue(), 200);
        EXPECT_EQ(Effect.GetStyledColor(), vcl::clHighlight);
    }
    {
        TLookScope Look(TLook::Custom);
        EXPECT_EQ(Effect.GetStyledAlphaValue(), 200);
        EXPECT_EQ(Effect.GetStyledColor(), Look->GetSystemColor(vcl::clHighlight));
        // With style colours off, even a custom style reports the plain clHighlight.
        Effect.SetStyleColors(false);
        EXPECT_EQ(Effect.GetStyledColor(), vcl::clHighlight);
    }
    Effect.SetAlphaValue(170);
    // This scope lasts until the end of the test, so the button checks below also run in the
    // classic look.
    TLookScope Look(TLook::Classic);
    EXPECT_EQ(Effect.GetStyledAlphaValue(), 170) << "only above 170";

    TovButtonGlowEffect Button;
    Button.SetPressedColor(vcl::clHighlight);
    Button.SetPressedAlphaValue(210);
    // The pressed alpha follows its own rule in the classic look: 210 comes back as 160, while 200
    // is kept.
    EXPECT_EQ(Button.GetStyledPressedAlphaValue(), 160);
    Button.SetPressedAlphaValue(200);
    EXPECT_EQ(Button.GetStyledPressedAlphaValue(), 200);
}

namespace {

// Counts OnChange calls so the test can see which setters report a change.
struct TChangeCounter : rtl::TObject {
    int Count = 0;
    void Changed(rtl::TObject*) { ++Count; }
};

} // namespace

TEST(Glow, ChangesAreReportedOnlyWhileEnabled) {
    TovButtonGlowEffect Effect;
    TChangeCounter Counter;
    Effect.OnChange = rtl::MakeEvent<&TChangeCounter::Changed>(&Counter);
    // While the effect is disabled the colour is still stored, as the copy below shows, but no
    // change is reported.
    Effect.SetColor(vcl::clRed);
    EXPECT_EQ(Counter.Count, 0) << "off: quiet";
    Effect.SetEnabled(true);
    EXPECT_EQ(Counter.Count, 1);
    Effect.SetGlowSize(9);
    Effect.SetHotColor(vcl::clBlue);
    Effect.SetStates({ovsHot});
    // Enabling counted 1, and the three setters each add one, for a total of 4.
    EXPECT_EQ(Counter.Count, 4);
    Effect.SetGlowSize(9);
    EXPECT_EQ(Counter.Count, 4) << "the same value again";
    Effect.SetEnabled(false);
    EXPECT_EQ(Counter.Count, 5) << "switching off is reported";
    Effect.SetColor(vcl::clLime);
    EXPECT_EQ(Counter.Count, 5);

    TovButtonGlowEffect Copy;
    // Assign copies the colour set while disabled (clLime); PressedColor was never set and keeps
    // its default, clNone.
    Copy.Assign(&Effect);
    EXPECT_EQ(Copy.GetColor(), vcl::clLime);
    EXPECT_EQ(Copy.GetGlowSize(), 9);
    EXPECT_EQ(Copy.GetHotColor(), vcl::clBlue);
    EXPECT_EQ(Copy.GetStates(), TovsCtrlStates{ovsHot});
    EXPECT_EQ(Copy.GetPressedColor(), vcl::clNone);
}

// --- what lies behind a control

namespace {

// A graphic control that fills its client area, counts its paints, and records whether its last
// paint happened during a copy.
class TFilledGraphic : public vcl::TGraphicControl {
    RTL_CLASS(TFilledGraphic, vcl::TGraphicControl)
public:
    explicit TFilledGraphic(rtl::TComponent* AOwner) : vcl::TGraphicControl(AOwner) {}
    TColor Fill = vcl::clBlue;
    bool SawPaintCopy = false;
    int Paints = 0;

protected:
    void Paint() override {
        ++Paints;
        // csPaintCopy is set only while a background is being copied for another control, so this
        // tells an ordinary paint from a copy.
        SawPaintCopy = GetControlState().Contains(vcl::csPaintCopy);
        Canvas()->GetBrush()->SetColor(Fill);
        Canvas()->FillRect(GetClientRect());
    }
};
RTL_DESCRIBE(TFilledGraphic, B) {}

// A windowed control with no painting of its own, used as the control whose background is drawn.
class TPlainBox : public vcl::TCustomControl {
    RTL_CLASS(TPlainBox, vcl::TCustomControl)
public:
    explicit TPlainBox(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}
};
RTL_DESCRIBE(TPlainBox, B) {}

// A container the drawing unit has never heard of: it answers at the stage a test picks by
// filling its background lime with a red marker at (35, 15) of whatever coordinates it is given.
class TOwnBackgroundPanel : public vcl::TCustomControl {
    RTL_CLASS(TOwnBackgroundPanel, vcl::TCustomControl)
public:
    explicit TOwnBackgroundPanel(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}
    vcl::TParentBackgroundStage AnswerAt = vcl::pbParent;
    bool MarkedPaintCopy = false;

protected:
    // Any stage other than AnswerAt goes to the base class; at the chosen stage it records
    // csPaintCopy and paints, returning true.
    bool PaintChildBackground(vcl::TControl* AChild, win::HDC ADC, vcl::TParentBackgroundStage AStage) override {
        if (AStage != AnswerAt)
            return vcl::TCustomControl::PaintChildBackground(AChild, ADC, AStage);
        MarkedPaintCopy = GetControlState().Contains(vcl::csPaintCopy);
        // The fill runs from -100 to 200 so it covers the whole 120 x 80 panel whatever offset the
        // DC carries.
        Fill(ADC, TRect(-100, -100, 200, 200), vcl::clLime);
        Fill(ADC, TRect(35, 15, 40, 20), vcl::clRed);
        return true;
    }

private:
    // The brush is created and deleted within each call, so no GDI object outlives the fill.
    static void Fill(win::HDC ADC, const TRect& ARect, TColor AColor) {
        const win::HBRUSH Brush = gdi::CreateSolidBrush(win::COLORREF(vcl::ColorToRGB(AColor)));
        const win::RECT Rc = ARect;
        gdi::FillRect(ADC, &Rc, Brush);
        gdi::DeleteObject(Brush);
    }
};
RTL_DESCRIBE(TOwnBackgroundPanel, B) {}

} // namespace

// The form is yellow; Shown is blue at (20, 20)-(40, 40), Hidden is red at (40, 20)-(60, 40) but
// invisible, Away sits at (150, 60), and Box covers (30, 10)-(70, 40).
TEST(ParentBackground, TheParentAndTheVisibleGraphicsBelowTheControl) {
    rtl::Owned<vcl::TForm> Form(rtl::Create<vcl::TForm>(nullptr));
    Form->SetBorderStyle(vcl::bsNone);
    Form->SetBounds(50, 50, 200, 100);
    Form->SetColor(vcl::clYellow);
    auto* Shown = rtl::Create<TFilledGraphic>(Form.get());
    Shown->SetParent(Form.get());
    Shown->SetBounds(20, 20, 20, 20);
    auto* Hidden = rtl::Create<TFilledGraphic>(Form.get());
    Hidden->SetParent(Form.get());
    Hidden->SetBounds(40, 20, 20, 20);
    Hidden->Fill = vcl::clRed;
    Hidden->SetVisible(false);
    auto* Away = rtl::Create<TFilledGraphic>(Form.get());
    Away->SetParent(Form.get());
    Away->SetBounds(150, 60, 10, 10);
    auto* Box = rtl::Create<TPlainBox>(Form.get());
    Box->SetParent(Form.get());
    Box->SetBounds(30, 10, 40, 30);
    Form->Show();

    // Cleared after Show, so only paints caused by the background copy are counted.
    Away->Paints = 0;
    // The buffer matches Box's 40 x 30 and starts at 0, so any pixel left unpainted would not
    // match a colour.
    TPixels P(40, 30, 0);
    DrawParentBackground(Box, P.Canvas());
    // Box pixel (5, 15) is form (35, 25), which lies inside Shown.
    EXPECT_EQ(P.At(5, 15), Opaque(vcl::clBlue)) << "the graphic at (35, 25) of the form";
    EXPECT_TRUE(Shown->SawPaintCopy);
    EXPECT_FALSE(Shown->GetControlState().Contains(vcl::csPaintCopy));
    // Box (25, 15) is form (55, 25), inside Hidden's bounds, yet it stays yellow because Hidden is
    // not visible.
    EXPECT_EQ(P.At(25, 15), Opaque(vcl::clYellow)) << "the hidden graphic stays out";
    EXPECT_EQ(P.At(5, 2), Opaque(vcl::clYellow));
    EXPECT_EQ(Away->Paints, 0) << "graphics that do not overlap are not painted";
    // The flag is set only for the copy and must be cleared again on both the graphic and the
    // form.
    EXPECT_FALSE(Form->GetControlState().Contains(vcl::csPaintCopy));
}

TEST(ParentBackground, AContainerOfItsOwnPaintsAtTheStageItAnswers) {
    struct Case {
        vcl::TParentBackgroundStage AnswerAt;
        vcl::TPoint Marker;       // where (35, 15) of the container's coordinates lands in the child
        TColor UnderSibling;      // the graphic sibling is painted only over a parent-stage answer
        bool MarkedPaintCopy;
    };
    // Box sits at (30, 10) in the panel: a parent-stage answer lands at (35 - 30, 15 - 10) = (5,
    // 5), while a child-stage answer uses the child's own coordinates; Box (5, 15) is panel (35,
    // 25), inside the sibling.
    const Case Cases[] = {
        {vcl::pbChild, vcl::TPoint(35, 15), vcl::clLime, false},
        {vcl::pbParent, vcl::TPoint(5, 5), vcl::clBlue, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.AnswerAt == vcl::pbChild ? "child stage" : "parent stage");
        rtl::Owned<vcl::TForm> Form(rtl::Create<vcl::TForm>(nullptr));
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetBounds(50, 50, 200, 100);
        auto* Panel = rtl::Create<TOwnBackgroundPanel>(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(0, 0, 120, 80);
        Panel->AnswerAt = C.AnswerAt;
        auto* Sibling = rtl::Create<TFilledGraphic>(Panel);
        Sibling->SetParent(Panel);
        Sibling->SetBounds(20, 20, 20, 20);
        auto* Box = rtl::Create<TPlainBox>(Panel);
        Box->SetParent(Panel);
        Box->SetBounds(30, 10, 40, 30);
        Form->Show();

        TPixels P(40, 30, 0);
        DrawParentBackground(Box, P.Canvas());
        EXPECT_EQ(P.At(C.Marker.X, C.Marker.Y), Opaque(vcl::clRed));
        // Box (20, 25) is panel (50, 35), outside the sibling, so it shows the panel's lime in
        // both cases.
        EXPECT_EQ(P.At(20, 25), Opaque(vcl::clLime));
        EXPECT_EQ(P.At(5, 15), Opaque(C.UnderSibling));
        EXPECT_EQ(Panel->MarkedPaintCopy, C.MarkedPaintCopy);
        EXPECT_FALSE(Panel->GetControlState().Contains(vcl::csPaintCopy));
    }
}

namespace {

// The containers a transparent pack control is placed on; each returns the control to parent it to.
struct TContainerCase {
    const char* Name;
    // Builds the container on the given form and returns the control the label is parented to.
    std::function<vcl::TWinControl*(vcl::TForm*)> Make;
};

// Ownership goes to the parent's owner when there is one, so controls placed on a panel still
// belong to the form; a form without an owner owns them itself.
template <class T> T* Placed(vcl::TWinControl* AParent, const TRect& ABounds) {
    auto* C = rtl::Create<T>(AParent->GetOwner() ? AParent->GetOwner() : AParent);
    C->SetParent(AParent);
    C->SetBounds(ABounds.Left, ABounds.Top, ABounds.Width(), ABounds.Height());
    return C;
}

const TContainerCase Containers[] = {
    {"form", [](vcl::TForm* F) -> vcl::TWinControl* { return F; }},
    {"panel", [](vcl::TForm* F) -> vcl::TWinControl* { return Placed<TovPanel>(F, TRect(10, 10, 310, 90)); }},
    {"status bar",
     [](vcl::TForm* F) -> vcl::TWinControl* {
         auto* Bar = rtl::Create<TovStatusBar>(F);
         Bar->SetParent(F);
         Bar->GetPanels()->Add()->SetWidth(280);
         Bar->GetPanels()->Add();
         return Bar;
     }},
    {"tool bar",
     [](vcl::TForm* F) -> vcl::TWinControl* {
         auto* Bar = rtl::Create<TovToolBar>(F);
         Bar->SetParent(F);
         Bar->SetHeight(30);
         return Bar;
     }},
    {"cool bar",
     [](vcl::TForm* F) -> vcl::TWinControl* {
         auto* Bar = rtl::Create<TovCoolBar>(F);
         // AutoSize is turned off so the fixed height of 30 set below applies.
         Bar->SetAutoSize(false);
         Bar->SetParent(F);
         Bar->SetHeight(30);
         return Bar;
     }},
    {"scroll box",
     [](vcl::TForm* F) -> vcl::TWinControl* { return Placed<TovScrollBox>(F, TRect(10, 10, 310, 90)); }},
    {"page viewer page",
     [](vcl::TForm* F) -> vcl::TWinControl* {
         auto* Viewer = Placed<TovPageViewer>(F, TRect(10, 10, 310, 90));
         // The label goes on the page control, not on the viewer.
         return Viewer->GetPages()->Add()->GetPage();
     }},
    {"frame",
     [](vcl::TForm* F) -> vcl::TWinControl* { return Placed<vcl::TFrame>(F, TRect(10, 10, 310, 90)); }},
    {"frame showing its parent",
     [](vcl::TForm* F) -> vcl::TWinControl* {
         auto* Panel = Placed<TovPanel>(F, TRect(10, 10, 310, 90));
         auto* Frame = Placed<vcl::TFrame>(Panel, TRect(5, 5, 295, 75));
         // This frame is set to show the panel behind it rather than its own background.
         Frame->SetParentBackground(true);
         return Frame;
     }},
};

} // namespace

TEST(ParentBackground, ATransparentLabelShowsTheBackgroundOfEveryContainerInEveryLook) {
    const char* Looks[] = {"dark", "system", "classic"};
    for (const char* Look : Looks) {
        const std::string L = Look;
        if (L == "dark")
            vcl::TStyleManager::SetStyle("Dark");
        else
            vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
        vcl::TStyleManager::SetSystemThemeEnabled(L != "classic");
        for (const TContainerCase& C : Containers) {
            SCOPED_TRACE(L + ", " + C.Name);
            rtl::Owned<vcl::TForm> Form(rtl::Create<vcl::TForm>(nullptr));
            Form->SetBorderStyle(vcl::bsNone);
            Form->SetPosition(vcl::poDesigned);
            Form->SetBounds(40, 40, 360, 140);
            vcl::TWinControl* Container = C.Make(Form.get());
            auto* Label = rtl::Create<TovLabel>(Form.get());
            // An empty caption draws no text, so the area the label covers should look exactly
            // like the container around it.
            Label->SetCaption("");
            Label->SetParent(Container);
            Label->SetBounds(100, 4, 60, 14);
            Form->Show();
            pumpsupport::Pump();

            auto Shot = headlesssupport::GrabWindowBitmap(Form->GetHandle());
            auto At = [&](int X, int Y) {
                // Container coordinates go through screen coordinates into form coordinates, then
                // into the shot; the mask drops the alpha byte.
                const vcl::TPoint P = Form->ScreenToClient(Container->ClientToScreen(vcl::TPoint(X, Y)));
                return static_cast<const uint32_t*>(Shot->ScanLine(P.Y))[P.X] & 0xFFFFFF;
            };
            for (int Y : {6, 10, 15}) {
                SCOPED_TRACE(testing::Message() << "row " << Y);
                // The label spans X 100 to 160 and Y 4 to 18, so 150 and 104 lie under it, while
                // 166 and 94 lie just outside, on the same rows.
                EXPECT_EQ(At(150, Y), At(166, Y)) << "under the label against beside it";
                EXPECT_EQ(At(104, Y), At(94, Y));
            }
        }
    }
    // Restores themes and the system style so later tests start from the default look.
    vcl::TStyleManager::SetSystemThemeEnabled(true);
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}
