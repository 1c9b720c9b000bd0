// tests/orvanta/ovGPMeterFaceTest.cpp
// The round meter's kept face: what rebuilds it and what does not, pixels equal to the direct
// drawing, and colour events that still answer on every paint.
#include "orvanta/ovGPMeters.h"

#include "MeterTestSupport.h"
#include "demo/DemoMeter.h"
#include "platform/rtl/Rtti.h"
#include "platform/vcl/Styles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace metertest {
// Describes TGradientPanel to the rtl type system with an empty body; the panel is then made
// through rtl::Create and used as a parent whose background differs from point to point.
RTL_DESCRIBE(TGradientPanel, B) {}
} // namespace metertest

namespace orvanta {
namespace {

using demotest::Capture;
using metertest::MaxLevelDifference;
using metertest::TGradientPanel;

// The meter's painting with its face kept, and the same meter drawn directly.
int FaceAgainstDirect(TovGPMeter* AMeter) {
    // Captures the kept face first and then the direct drawing of the same state, so the two
    // pictures differ only in how they were produced; the result is the largest level difference
    // MaxLevelDifference reports, and the tests accept 0 or 1.
    AMeter->SetFaceLayers(true);
    const auto Kept = Capture(AMeter);
    AMeter->SetFaceLayers(false);
    const auto Direct = Capture(AMeter);
    // Turns the kept face back on, so the meter leaves this helper in the mode it is normally
    // tested in; later captures and face-build counts in the same test depend on that.
    AMeter->SetFaceLayers(true);
    return MaxLevelDifference(Kept.get(), Direct.get());
}

// One picture for every index: a filled square in the colour of the index.
class TSquares : public TovCustomImageCollection {
    RTL_CLASS(TSquares, TovCustomImageCollection)
public:
    explicit TSquares(rtl::TComponent* AOwner) : TovCustomImageCollection(AOwner) {}
    // Two pictures, and IsIndexAvailable accepts exactly 0 and 1, so the ImageIndex case that
    // moves from 0 to 1 stays on an available picture.
    int GetCount() const override { return 2; }
    bool IsIndexAvailable(int AIndex) const override { return AIndex >= 0 && AIndex < 2; }
    // Ignores the scale factor and fills a 20 by 20 square at the centre of ARect, fuchsia for
    // index 0 and teal for any other, so switching the index changes pixels the face tests can
    // see.
    void Draw(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, int AIndex, double) override {
        ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
        ACanvas->GetBrush()->SetColor(AIndex == 0 ? vcl::clFuchsia : vcl::clTeal);
        // Integer midpoint of the rectangle: for ARect 0,24,192,96 it is 96,60, and the square
        // covers 86,50 to 106,70.
        const int X = (ARect.Left + ARect.Right) / 2, Y = (ARect.Top + ARect.Bottom) / 2;
        ACanvas->FillRect(vcl::Rect(X - 10, Y - 10, X + 10, Y + 10));
    }
};

// Describes TSquares to the rtl type system with an empty body, beside its RTL_CLASS declaration,
// before rtl::Create makes it in the rebuild test.
RTL_DESCRIBE(TSquares, B) {}

class RoundMeterFace : public testing::Test {
protected:
    // Runs after every test, so a style or theme switched inside it does not carry into the next
    // test; the tests that switch them in a loop also call RestoreLook after each case.
    void TearDown() override { RestoreLook(); }
    static void RestoreLook() {
        // TStyleManager is reached through static calls, so the style and theme it holds are not
        // tied to any one meter or form and must be put back explicitly.
        vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
        vcl::TStyleManager::SetSystemThemeEnabled(true);
    }

    // Wide enough for two meters side by side; the rebuild test places one at x 0 and one at x
    // 210.
    demotest::TMeterForm Host{420, 210};
};

// ---------------------------------------------------------------------------------------------
// What rebuilds the face

struct TPropertyCase {
    // Must equal the property's RTTI name, because the coverage test matches these names against
    // the declared published properties.
    const char* Name;
    // Applied once to the meter being changed and once to a fresh meter drawn directly as the
    // reference.
    std::function<void(TovGPMeter*)> Set;
};

// A change of every published property that shows on the demo meter with an image collection.
std::vector<TPropertyCase> PropertyCases() {
    // Each change must alter the demo meter's pixels by more than 8 levels, Enabled excepted, so
    // some cases set a second property too: the Color and TransparentBackground cases both end on
    // an opaque maroon background, each setting its own property last, and ArrowWidth is set on a
    // line arrow. The ScaleSections case relies on the demo meter having a section at index 0.
    return {
        {"Font", [](TovGPMeter* M) { M->GetFont()->SetName("Tahoma"); }},
        {"TransparentBackground",
         [](TovGPMeter* M) { M->SetColor(vcl::clMaroon), M->SetTransparentBackground(false); }},
        {"AutoSizeFont", [](TovGPMeter* M) { M->SetAutoSizeFont(false); }},
        {"ArrowType", [](TovGPMeter* M) { M->SetArrowType(ovgpatLine); }},
        {"ArrowColor", [](TovGPMeter* M) { M->SetArrowColor(vcl::clBlue); }},
        {"ArrowColorAlpha", [](TovGPMeter* M) { M->SetArrowColorAlpha(90); }},
        {"FrameWidth", [](TovGPMeter* M) { M->SetFrameWidth(6); }},
        {"ArrowWidth", [](TovGPMeter* M) { M->SetArrowType(ovgpatLine), M->SetArrowWidth(9); }},
        {"ArrowShadow", [](TovGPMeter* M) { M->SetArrowShadow(false); }},
        {"CenterFrameColor", [](TovGPMeter* M) { M->SetCenterFrameColor(vcl::clBlue); }},
        {"CenterFrameColorAlpha", [](TovGPMeter* M) { M->SetCenterFrameColorAlpha(60); }},
        {"CenterFillColor", [](TovGPMeter* M) { M->SetCenterFillColor(vcl::clYellow); }},
        {"CenterFillColorAlpha", [](TovGPMeter* M) { M->SetCenterFillColorAlpha(40); }},
        {"CenterFillStyle", [](TovGPMeter* M) { M->SetCenterFillStyle(ovgpsfColor); }},
        {"CenterFillGradientAngle", [](TovGPMeter* M) { M->SetCenterFillGradientAngle(0); }},
        {"CenterFrameWidth", [](TovGPMeter* M) { M->SetCenterFrameWidth(1); }},
        {"DrawTextMode", [](TovGPMeter* M) { M->SetDrawTextMode(ovdtmGDIPlus); }},
        {"ImageCollection", [](TovGPMeter* M) { M->SetImageCollection(nullptr); }},
        {"ImageIndex", [](TovGPMeter* M) { M->SetImageIndex(1); }},
        {"FormatStrValue", [](TovGPMeter* M) { M->SetFormatStrValue("0.00"); }},
        {"FormatStrLabel", [](TovGPMeter* M) { M->SetFormatStrLabel("0.0"); }},
        {"FrameColor", [](TovGPMeter* M) { M->SetFrameColor(vcl::clGreen); }},
        {"FrameShadow", [](TovGPMeter* M) { M->SetFrameShadow(false); }},
        {"FillColor", [](TovGPMeter* M) { M->SetFillColor(vcl::clAqua); }},
        {"FillColorAlpha", [](TovGPMeter* M) { M->SetFillColorAlpha(220); }},
        {"FillStyle", [](TovGPMeter* M) { M->SetFillStyle(ovgpsfColor); }},
        {"FillGradientAngle", [](TovGPMeter* M) { M->SetFillGradientAngle(0); }},
        {"MinValue", [](TovGPMeter* M) { M->SetMinValue(-2000); }},
        {"MaxValue", [](TovGPMeter* M) { M->SetMaxValue(12000); }},
        {"ValueTextColor", [](TovGPMeter* M) { M->SetValueTextColor(vcl::clBlue); }},
        {"ValueHint", [](TovGPMeter* M) { M->SetValueHint("km/h"); }},
        {"ValueHintColor", [](TovGPMeter* M) { M->SetValueHintColor(vcl::clRed); }},
        {"ScaleSteps", [](TovGPMeter* M) { M->SetScaleSteps(4); }},
        {"ScaleSubSteps", [](TovGPMeter* M) { M->SetScaleSubSteps(1); }},
        {"ScaleSections", [](TovGPMeter* M) { M->GetScaleSections()->Items(0)->SetColor(vcl::clBlue); }},
        {"ScaleDivider", [](TovGPMeter* M) { M->SetScaleDivider(100); }},
        {"TicksColor", [](TovGPMeter* M) { M->SetTicksColor(vcl::clRed); }},
        {"TicksColorAlpha", [](TovGPMeter* M) { M->SetTicksColorAlpha(255); }},
        {"TicksWidth", [](TovGPMeter* M) { M->SetTicksWidth(2); }},
        {"TicksSmallWidth", [](TovGPMeter* M) { M->SetTicksSmallWidth(4); }},
        {"ShowValue", [](TovGPMeter* M) { M->SetShowValue(false); }},
        {"ShowScaleTicks", [](TovGPMeter* M) { M->SetShowScaleTicks(false); }},
        {"ShowScaleLabels", [](TovGPMeter* M) { M->SetShowScaleLabels(false); }},
        {"ShowImage", [](TovGPMeter* M) { M->SetShowImage(false); }},
        {"Color", [](TovGPMeter* M) { M->SetTransparentBackground(false), M->SetColor(vcl::clMaroon); }},
        {"Enabled", [](TovGPMeter* M) { M->SetEnabled(false); }},
    };
}

// Published properties that change nothing the meter draws, and those with a test of their own
// (Value must not rebuild the face; the colour events keep their steps dynamic).
const std::set<std::string> NotShown = {"ShowHint",
                                        "PopupMenu",
                                        "TabStop",
                                        "TabOrder",
                                        "Align",
                                        "Value",
                                        "OnGetArrowColor",
                                        "OnGetCenterColor",
                                        "OnGetCenterFrameColor"};

TEST_F(RoundMeterFace, EveryPublishedPropertyIsCoveredByTheRebuildTable) {
    std::set<std::string> Covered;
    for (const TPropertyCase& C : PropertyCases())
        Covered.insert(C.Name);
    // The mask 1u << mvPublished keeps only the published properties declared on TovGPMeter.
    for (const rtl::TRttiProperty* P :
         rtl::GetDeclaredProperties(TovGPMeter::StaticClassInfo(), 1u << rtl::mvPublished)) {
        // A name starting with On counts as an event and needs no case, since rfind from position
        // 0 matches only a prefix; events listed in NotShown pass through NotShown instead.
        const bool IsEvent = P->Name().rfind("On", 0) == 0 && !NotShown.count(P->Name());
        EXPECT_TRUE(Covered.count(P->Name()) || NotShown.count(P->Name()) || IsEvent)
            << P->Name() << " has no case: does changing it rebuild the face?";
    }
}

TEST_F(RoundMeterFace, ChangingAPropertyRebuildsTheFaceToWhatAFreshMeterDraws) {
    // Owned by the host form, so it outlives every meter made and freed in the loop.
    auto* Images = rtl::Create<TSquares>(Host.Form());
    // Both meters get the same images, picture and value, so they differ only in whether the case
    // is applied after a first paint or before any.
    auto Prepare = [&](TovGPMeter* M) {
        M->SetImageCollection(Images);
        M->SetImageIndex(0);
        M->SetValue(3000);
    };
    for (const TPropertyCase& C : PropertyCases()) {
        SCOPED_TRACE(C.Name);
        // A new pair of meters for each case, both freed at the end of the iteration, so no case
        // inherits another's change; the fresh one sits beside it at x 210.
        auto* Changed = Host.AddDemoMeter(0, 0);
        Prepare(Changed);
        const auto Before = Capture(Changed);
        // Read after the first capture has built the face for the unchanged state, so the rise
        // checked below can only come from the change.
        const unsigned Builds = Changed->GetFaceBuilds();
        C.Set(Changed);
        const auto After = Capture(Changed);
        EXPECT_GT(Changed->GetFaceBuilds(), Builds);

        auto* Fresh = Host.AddDemoMeter(210, 0);
        Prepare(Fresh);
        C.Set(Fresh);
        // The fresh meter, changed from the start and with no kept face, is the reference picture.
        Fresh->SetFaceLayers(false);
        const auto Direct = Capture(Fresh);
        // Enabled has no visible effect on this meter, so for it only the rebuild and the match
        // with the reference are checked.
        if (std::string(C.Name) != "Enabled") { // the meter looks the same disabled
            // Without a visible difference, a face that was never rebuilt would still match the
            // reference and the case would prove nothing.
            EXPECT_GT(MaxLevelDifference(Before.get(), After.get()), 8) << "the change does not show";
        }
        // A stale face, or one rebuilt from the wrong state, would differ from the reference by
        // more than one level.
        EXPECT_LE(MaxLevelDifference(After.get(), Direct.get()), 1);
        Changed->Free();
        Fresh->Free();
    }
}

TEST_F(RoundMeterFace, ValueChangesReuseTheFace) {
    TovGPMeter* M = Host.AddDemoMeter();
    // Sets a value first so the face exists; ASSERT_GE then confirms at least one build happened
    // before the count is taken.
    M->SetValue(100);
    const unsigned Builds = M->GetFaceBuilds();
    ASSERT_GE(Builds, 1u);
    for (int I = 0; I < 20; ++I)
        M->SetValue(I * 397.0);
    EXPECT_EQ(M->GetFaceBuilds(), Builds);
    // ... and still draw the needle where the value is.
    EXPECT_LE(FaceAgainstDirect(M), 1);
}

TEST_F(RoundMeterFace, SizeScaleAndLookChangesRebuildTheFace) {
    struct {
        const char* What;
        std::function<void(TovGPMeter*)> Change;
    } const Cases[] = {
        {"resize", [](TovGPMeter* M) { M->SetBounds(0, 0, 150, 150); }},
        {"144 ppi", [](TovGPMeter* M) { M->ScaleForPPI(144); }},
        {"custom style", [](TovGPMeter*) { vcl::TStyleManager::SetStyle("Dark"); }},
        {"classic", [](TovGPMeter*) { vcl::TStyleManager::SetSystemThemeEnabled(false); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        TovGPMeter* M = Host.AddDemoMeter();
        // Paints once so the first face is built before the count is read; otherwise that first
        // build would pass for a rebuild.
        M->RePaintControl();
        const unsigned Builds = M->GetFaceBuilds();
        // The style and theme cases never touch the meter, so the face has to notice a change of
        // the global look on the next paint.
        C.Change(M);
        M->RePaintControl();
        EXPECT_GT(M->GetFaceBuilds(), Builds);
        M->Free();
        // Undoes any style or theme switch before the next case builds its meter.
        RestoreLook();
    }
}

// ---------------------------------------------------------------------------------------------
// Same pixels as the direct drawing

TEST_F(RoundMeterFace, KeptFacePaintsWhatDirectDrawingPaints) {
    struct {
        const char* What;
        std::function<void(TovGPMeter*)> Set;
    } const Cases[] = {
        {"demo meter at 0", [](TovGPMeter* M) { M->SetValue(0); }},
        {"demo meter at 4000", [](TovGPMeter* M) { M->SetValue(4000); }},
        {"demo meter at 8000", [](TovGPMeter* M) { M->SetValue(8000); }},
        {"custom style", [](TovGPMeter*) { vcl::TStyleManager::SetStyle("Dark"); }},
        {"classic", [](TovGPMeter*) { vcl::TStyleManager::SetSystemThemeEnabled(false); }},
        {"opaque", [](TovGPMeter* M) { M->SetTransparentBackground(false); }},
        {"after a resize", [](TovGPMeter* M) { M->SetBounds(0, 0, 131, 131); }},
        {"at 144 ppi", [](TovGPMeter* M) { M->ScaleForPPI(144); }},
        {"text through GDI+", [](TovGPMeter* M) { M->SetDrawTextMode(ovdtmGDIPlus); }},
        {"line arrow", [](TovGPMeter* M) { M->SetArrowType(ovgpatLine), M->SetValue(6100); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        TovGPMeter* M = Host.AddDemoMeter();
        M->SetValue(2500);
        // Builds a face at value 2500 before the case's change, so the comparison checks the face
        // after the change and not a first build.
        M->RePaintControl();
        C.Set(M);
        EXPECT_LE(FaceAgainstDirect(M), 1);
        M->Free();
        RestoreLook();
    }
}

TEST_F(RoundMeterFace, TransparentMeterOverAGradientParent) {
    // The gradient gives the transparent meter a background that changes across the panel, so a
    // background copied from the wrong offset shows as a difference.
    auto* Panel = rtl::Create<TGradientPanel>(Host.Form());
    Panel->SetParent(Host.Form());
    Panel->SetBounds(0, 0, 210, 210);
    auto* M = rtl::Create<TovGPMeter>(Host.Form());
    demotest::ConfigureDemoMeter(M);
    M->SetParent(Panel);
    // The meter sits 9 pixels inside the panel, so its background does not start at the panel's
    // top-left corner.
    M->SetBounds(9, 9, 192, 192);
    // Three needle positions, each compared after the helper has switched the kept face off and on
    // again.
    for (const double Value : {0.0, 4000.0, 8000.0}) {
        SCOPED_TRACE(testing::Message() << "value " << Value);
        M->SetValue(Value);
        EXPECT_LE(FaceAgainstDirect(M), 1);
    }
}

// What a paint shows of the control: the rectangle (in its coordinates) of a target that size.
std::unique_ptr<vcl::TBitmap> CaptureWindow(vcl::TWinControl* AControl, const vcl::TRect& AWindow) {
    auto Bitmap = std::make_unique<vcl::TBitmap>();
    Bitmap->SetPixelFormat(vcl::pf32bit);
    Bitmap->SetSize(AWindow.Width(), AWindow.Height());
    // Painting at the negative of the window's top-left moves that point to the bitmap's origin,
    // and the bitmap's size cuts off the rest: for window 10,60,120,150 the bitmap is 110 by 90
    // and the control is painted at -10,-60.
    AControl->PaintTo(Bitmap->GetCanvas()->GetHandle(), -AWindow.Left, -AWindow.Top);
    // Flushes batched GDI drawing before the caller reads the pixels.
    gdi::GdiFlush();
    return Bitmap;
}

std::unique_ptr<vcl::TBitmap> Crop(vcl::TBitmap* ABitmap, const vcl::TRect& ARect) {
    auto Part = std::make_unique<vcl::TBitmap>();
    Part->SetPixelFormat(vcl::pf32bit);
    Part->SetSize(ARect.Width(), ARect.Height());
    // Copies each row of ARect out of a 32-bit bitmap, ARect.Width() four-byte pixels starting at
    // column ARect.Left; ARect must lie inside the source. For 5,170,60,192 the result is 55 by
    // 22, its row 0 taken from source row 170.
    for (int Y = 0; Y < ARect.Height(); ++Y)
        std::memcpy(Part->ScanLine(Y),
                    static_cast<const uint32_t*>(ABitmap->ScanLine(ARect.Top + Y)) + ARect.Left,
                    size_t(ARect.Width()) * sizeof(uint32_t));
    return Part;
}

// Each part is compared with the same part of a whole direct paint: placement and face both count.
TEST_F(RoundMeterFace, PartlyShownPaintsBuildOnlyWhatTheyShowAndMatchDirectDrawing) {
    // The rows run in order on one meter, so each count depends on what earlier paints built:
    // 40,30,150,120 has the first window's size but is moved, so it builds; 60,50,100,100 lies
    // inside it and reuses; 100,100,192,192 reaches past it; once the whole meter is built,
    // 5,170,60,192 lies inside and builds nothing.
    struct {
        vcl::TRect Window;
        unsigned NewBuilds; // a face covering the window is reused
    } const Paints[] = {
        {vcl::Rect(10, 60, 120, 150), 1},   // the hub and the left of the dial
        {vcl::Rect(40, 30, 150, 120), 1},   // the hub and the top of the dial: moved, the same size
        {vcl::Rect(60, 50, 100, 100), 0},   // inside what was built
        {vcl::Rect(100, 100, 192, 192), 1}, // reaches past it
        {vcl::Rect(0, 0, 192, 192), 1},     // the whole meter
        {vcl::Rect(5, 170, 60, 192), 0},
    };
    // Over a gradient, so a background taken from the wrong place shows.
    auto Place = [&](int ALeft) {
        auto* Panel = rtl::Create<TGradientPanel>(Host.Form());
        Panel->SetParent(Host.Form());
        Panel->SetBounds(ALeft, 0, 205, 205);
        auto* M = rtl::Create<TovGPMeter>(Host.Form());
        demotest::ConfigureDemoMeter(M);
        M->SetParent(Panel);
        // Both meters stand at the same place inside panels of the same size, so each sees the
        // same part of its own gradient.
        M->SetBounds(7, 9, 192, 192);
        M->SetValue(5300);
        return M;
    };
    TovGPMeter* Kept = Place(0);
    // The reference stands on its own panel at x 210, beside the kept one.
    TovGPMeter* Direct = Place(210);
    Direct->SetFaceLayers(false);
    // Captured once; every window below is cropped out of this whole direct paint.
    const auto Whole = Capture(Direct);
    Kept->SetFaceLayers(false); // drops the face the screen paint built
    // Turning layers back on leaves no face, so the first window has to build one.
    Kept->SetFaceLayers(true);
    for (const auto& P : Paints) {
        SCOPED_TRACE(testing::Message() << "window " << P.Window.Left << "," << P.Window.Top << " - "
                                        << P.Window.Right << "," << P.Window.Bottom);
        const unsigned Builds = Kept->GetFaceBuilds();
        const auto Shown = CaptureWindow(Kept, P.Window);
        // Exactly the expected number of new builds, no more and no fewer.
        EXPECT_EQ(Kept->GetFaceBuilds(), Builds + P.NewBuilds);
        // Compares the shown part with the same rectangle of the direct paint, so a face placed at
        // the wrong offset and a face over the wrong background both fail.
        EXPECT_LE(MaxLevelDifference(Shown.get(), Crop(Whole.get(), P.Window).get()), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Colour events

// Answers a different colour on every call.
class TCyclingColors {
public:
    // Both handlers share one counter, so arrow and centre answers continue a single cycle.
    void Arrow(rtl::TObject*, vcl::TColor& AColor, uint8_t& AAlpha) { Next(AColor, AAlpha); }
    void Center(rtl::TObject*, vcl::TColor& AColor, uint8_t& AAlpha) { Next(AColor, AAlpha); }
    // The colour handed out by the latest call, read by the test after each paint to know what
    // must be on screen.
    vcl::TColor Last = vcl::clNone;

private:
    void Next(vcl::TColor& AColor, uint8_t& AAlpha) {
        static constexpr vcl::TColor Colors[] = {vcl::clRed, vcl::clBlue, vcl::clLime};
        // Cycles red, blue, lime: calls 0, 1, 2 and 3 answer red, blue, lime and red.
        AColor = Last = Colors[FCalls++ % 3];
        // Full alpha, so the painted pixel equals the answered colour and can be compared exactly.
        AAlpha = 255;
    }
    int FCalls = 0;
};

// 0xRRGGBB of a TColor.
uint32_t RgbOf(vcl::TColor AColor) {
    // ColorToRGB gives the TColor as an RGB value with red in the low byte; the swap moves red to
    // the high byte to match what demotest::Rgb returns, so clRed's 0x0000FF becomes 0xFF0000.
    const uint32_t C = uint32_t(vcl::ColorToRGB(AColor));
    return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}

TEST_F(RoundMeterFace, ColourEventsAnswerOnEveryPaint) {
    TovGPMeter* M = Host.AddDemoMeter();
    // A single-colour hub, so the pixel at its centre is the handler's answer and not a point on a
    // gradient.
    M->SetCenterFillStyle(ovgpsfColor);
    M->SetValue(4000);   // the needle points straight up
    M->RePaintControl(); // a face without handlers is kept first
    TCyclingColors Colors;
    // Assigned after the face was built, as a form's handler can be at any time.
    M->OnGetCenterColor = TovGetColorEvent::Make<&TCyclingColors::Center>(&Colors);
    // Four paints over a cycle of three: if the first answer were baked into the kept face, the
    // second paint would still show red instead of blue.
    for (int Paint = 0; Paint < 4; ++Paint) {
        SCOPED_TRACE(testing::Message() << "paint " << Paint);
        auto B = Capture(M);
        // 96,96 is the centre of the 192-pixel demo meter's hub.
        EXPECT_EQ(demotest::Rgb(B.get(), 96, 96), RgbOf(Colors.Last));
    }
    // The centre handler goes before the arrow one is set, so the hub must return to its stored
    // colour, showing no centre answer stayed in the face.
    M->OnGetCenterColor = nullptr;
    M->OnGetArrowColor = TovGetColorEvent::Make<&TCyclingColors::Arrow>(&Colors);
    for (int Paint = 0; Paint < 4; ++Paint) {
        SCOPED_TRACE(testing::Message() << "arrow paint " << Paint);
        auto B = Capture(M);
        // 96,50 lies on the upright needle.
        EXPECT_EQ(demotest::Rgb(B.get(), 96, 50), RgbOf(Colors.Last));
        EXPECT_EQ(demotest::Rgb(B.get(), 96, 96), RgbOf(0x00003162)); // the stored hub colour again
    }
}

} // namespace
} // namespace orvanta
