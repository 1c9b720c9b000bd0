// tests/demo/DemoFormTest.cpp
// The demo's main form as a user meets it: built from its resource, "Change values" sending the
// four meters to new values over the slider's duration, the colour handlers, the slider and its
// label, the page flips and the link.
#include "DemoFormFixture.h"
#include "support/FocusLooks.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPExtControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Resources.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "zephra/ZPControls.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace demotest {
namespace {

using namespace demo;

// Checks the demo's main form as the program builds it, through the DemoForm fixture: the unit
// start-up order, each streamed component's class, parent and bounds against kComponents,
// published settings read back as text through Prop, and the behaviour of its handlers. The
// behaviour tests reach the form only through Click, Step and Pump, so tweens and page flips
// advance in the fixture's 1/32 s steps, and they replay the shared random generator from a seed
// to predict the values "Change values" picks. A row with Width -1 marks an auto-sized label whose
// size is checked in its own test.
struct TComponentRow {
    const char* Name;
    const char* Class;
    const char* Parent;
    int Left, Top, Width, Height;
};

// Stream order is creation order: page 2 and its panel come before page 1.
const TComponentRow kComponents[] = {
    {"ZPPageView1", "TZPPageView", "Form1", 0, 0, 664, 464},
    {"ZPPageViewPage2", "TZPPageViewPage", "ZPPageView1", 0, 0, 664, 464},
    {"ovPanel1", "TovPanel", "ZPPageViewPage2", 0, 0, 664, 464},
    {"ovLabel28", "TovLabel", "ovPanel1", 85, 21, -1, -1},
    {"ovGPButton2", "TovGPButton", "ovPanel1", 276, 289, 91, 91},
    {"ovLabel1", "TovLabel", "ovPanel1", 94, 98, -1, -1},
    {"ovLabel4", "TovLabel", "ovPanel1", 183, 216, -1, -1},
    {"ovButton10", "TovButton", "ovPanel1", 247, 208, 146, 36},
    {"ZPPageViewPage1", "TZPPageViewPage", "ZPPageView1", 0, 0, 664, 464},
    {"ovGPMeter1201", "TovGPMeter120", "ZPPageViewPage1", 426, 20, 200, 116},
    {"ovGPHVMeter2", "TovGPHVMeter", "ZPPageViewPage1", 349, 23, 66, 358},
    {"ovGPHVMeter1", "TovGPHVMeter", "ZPPageViewPage1", 26, 394, 592, 47},
    {"ovGPButton5", "TovGPButton", "ZPPageViewPage1", 13, 97, 134, 40},
    {"Duration", "TovGPSlider", "ZPPageViewPage1", 6, 43, 256, 32},
    {"DurationLabel", "TovLabel", "ZPPageViewPage1", 20, 15, -1, -1},
    {"ovGPMeter1", "TovGPMeter", "ZPPageViewPage1", 436, 178, 192, 192},
    {"ovGPButton1", "TovGPButton", "ZPPageViewPage1", 168, 96, 134, 40},
    {"ovGPMemo2", "TovGPMemo", "ZPPageViewPage1", 9, 167, 328, 177},
};

// The program's start-up, in link order: the kit's transactions, the pack's drawing unit and GDI+,
// the pack's style hooks, captions and extended controls, and only then the kit's device and its
// filters.
TEST(DemoUnits, StartInTheProgramsLinkOrder) {
    // All started units are filtered down to these, so other units may come between them, but
    // these must appear exactly once each and in this order.
    const std::vector<std::string> Expected = {
        "ZPAnimation",   "ovDrawUtils",   "GdiPlus",          "ovControls", "ovDlgStrs",
        "ovColorDialog", "ovExtControls", "ovModernControls", "ZPRender",   "ZPFilterCore"};
    const std::vector<std::string>& Started = rtl::Units().InitializedUnits();
    std::vector<std::string> Seen;
    for (const std::string& Unit : Started)
        if (std::find(Expected.begin(), Expected.end(), Unit) != Expected.end())
            Seen.push_back(Unit);
    EXPECT_EQ(Seen, Expected);
}

TEST_F(DemoForm, ResourceBuildsEveryComponentInStreamOrder) {
    // The count check comes first so an extra or missing component fails before rows are paired
    // with components by index.
    ASSERT_EQ(Form->GetComponentCount(), int(std::size(kComponents)));
    for (size_t I = 0; I < std::size(kComponents); ++I) {
        const TComponentRow& Row = kComponents[I];
        SCOPED_TRACE(Row.Name);
        auto* C = dynamic_cast<vcl::TControl*>(Form->GetComponent(int(I)));
        ASSERT_NE(C, nullptr);
        EXPECT_EQ(C->GetName(), Row.Name);
        EXPECT_EQ(C->ClassName(), Row.Class);
        EXPECT_EQ(C->GetOwner(), Form);
        ASSERT_NE(C->GetParent(), nullptr);
        EXPECT_EQ(C->GetParent()->GetName(), Row.Parent);
        EXPECT_EQ(C->GetLeft(), Row.Left);
        EXPECT_EQ(C->GetTop(), Row.Top);
        // Auto-sized labels carry -1 here and keep only their position check.
        if (Row.Width >= 0) {
            EXPECT_EQ(C->GetWidth(), Row.Width);
            EXPECT_EQ(C->GetHeight(), Row.Height);
        }
    }
    // The published fields point at the components of their names.
    EXPECT_EQ(Form->ovGPMeter1, Form->FindComponent("ovGPMeter1"));
    EXPECT_EQ(Form->ovGPMemo2, Form->FindComponent("ovGPMemo2"));
    EXPECT_EQ(Form->ZPPageViewPage2, Form->FindComponent("ZPPageViewPage2"));
    EXPECT_EQ(Form->Duration, Form->FindComponent("Duration"));
}

// The streamed sizes were measured with other fonts and another product name; auto size must
// give each label its own measurement of its caption, at its streamed place.
TEST_F(DemoForm, AutoSizedLabelsMeasureThemselvesAtTheirStreamedPlace) {
    // A scratch canvas measures the caption with the label's own font, giving what auto size
    // should have produced.
    vcl::TBitmap Scratch;
    Scratch.SetSize(8, 8);
    vcl::TCanvas* C = Scratch.GetCanvas();
    struct TRow {
        orvanta::TovLabel* Label;
        int Glow; // Offset + 2 x GlowSize
    };
    // The glowing title adds 14 to both its width and height; the other two labels add nothing.
    for (const TRow& Row : {TRow{Form->ovLabel28, 14}, TRow{Form->ovLabel4, 0}, TRow{Form->DurationLabel, 0}}) {
        SCOPED_TRACE(Row.Label->GetName());
        C->SetFont(Row.Label->GetFont());
        EXPECT_EQ(Row.Label->GetWidth(), C->TextWidth(Row.Label->GetCaption()) + Row.Glow);
        EXPECT_EQ(Row.Label->GetHeight(), C->TextHeight(Row.Label->GetCaption()) + Row.Glow);
    }
    // The word-wrapped label keeps to its width (its longest line) and grows to its lines.
    EXPECT_LE(Form->ovLabel1->GetWidth(), 472);
    EXPECT_GT(Form->ovLabel1->GetWidth(), 400);
    C->SetFont(Form->ovLabel1->GetFont());
    EXPECT_GE(Form->ovLabel1->GetHeight(), 2 * C->TextHeight("Wq"));
    EXPECT_EQ(Form->ovLabel28->GetLeft(), 85);
    EXPECT_EQ(Form->DurationLabel->GetTop(), 15);
}

TEST_F(DemoForm, SettingsReadBackByName) {
    const std::pair<const char*, const char*> kRows[] = {
        {"ZPPageView1.TransitionKind", "zppv3DYRotation"},
        {"ZPPageView1.TransitionDuration", "1"},
        {"ZPPageView1.Pages[0].Page", "ZPPageViewPage1"},
        {"ZPPageView1.Pages[1].Page", "ZPPageViewPage2"},
        {"ZPPageView1.ActivePage", "ZPPageViewPage1"},
        {"ZPPageView1.OnChangePage", "ZPPageView1ChangePage"},
        {"ZPPageViewPage2.BackgroundStyle", "zppbColor"},
        {"ZPPageViewPage1.BackgroundStyle", "zppbForm"},
        {"ovPanel1.CaptionGlowEffect.Enabled", "False"},
        {"ovPanel1.DragTopForm", "True"},
        {"ovLabel28.GlowEffect.AlphaValue", "200"},
        {"ovLabel28.GlowEffect.GlowSize", "7"},
        {"ovLabel28.GlowEffect.Color", "clWhite"},
        {"ovLabel28.Font.Style", "[fsBold]"},
        {"ovLabel28.Font.Height", "-27"},
        {"ovGPButton5.Font.Style", "[fsBold]"},
        {"ovLabel1.Caption",
         "Use TZPPageView control to show pages with 3D effects! You can place any controls from Orvanta VCL "
         "to the page for transition! "},
        {"ovLabel1.Font.Color", "$000080FF"},
        {"ovButton10.StyleKind", "ovbsLink"},
        {"ovButton10.Caption", kHomeAddress},
        {"ovButton10.Cursor", "crHandPoint"},
        {"ovButton10.TabStop", "False"},
        {"ovButton10.OnClick", "ovButton10Click"},
        {"ovGPButton2.Options.ShapeStyle", "ovgpRounded"},
        {"ovGPButton2.Options.NormalColor", "clGreen"},
        {"ovGPButton5.Options.NormalColor", "clRed"},
        {"ovGPButton5.Options.NormalColorAlpha", "20"},
        {"ovGPButton5.Options.PressedColorAlpha", "100"},
        {"ovGPButton5.Options.FrameNormalColorAlpha", "100"},
        {"ovGPButton5.Options.ShapeStyle", "ovgpRoundedLeftRight"},
        {"ovGPButton5.Options.ShapeFillGradientPressedAngle", "-90"},
        {"ovGPButton5.OnClick", "ovGPButton5Click"},
        {"ovGPButton1.OnClick", "ovGPButton1Click"},
        {"ovGPButton2.OnClick", "ovGPButton2Click"},
        {"ovGPMeter1.ScaleDivider", "1000"},
        {"ovGPMeter1.ScaleSections[0].StartValue", "6500"},
        {"ovGPMeter1.ScaleSections[0].EndValue", "8000"},
        {"ovGPMeter1.ScaleSections[0].Color", "clRed"},
        {"ovGPMeter1.ScaleSections[0].ColorAlpha", "150"},
        {"ovGPMeter1.ValueHint", "rpm"},
        {"ovGPMeter1201.OnGetArrowColor", "ovGPMeter1201GetArrowColor"},
        {"ovGPMeter1201.ScaleSections[0].ColorAlpha", "30"},
        {"ovGPHVMeter2.ScaleSections[0].StartValue", "-1"},
        {"ovGPHVMeter2.ScaleSections[0].EndValue", "-0.5"},
        {"ovGPHVMeter2.ScaleSections[1].StartValue", "-0.5"},
        {"ovGPHVMeter2.ScaleSections[1].EndValue", "0"},
        {"ovGPHVMeter2.ScaleSections[2].StartValue", "0"},
        {"ovGPHVMeter2.ScaleSections[2].EndValue", "0.32"},
        {"ovGPHVMeter2.ScaleSections[3].StartValue", "0.32"},
        {"ovGPHVMeter2.ScaleSections[3].EndValue", "1"},
        {"ovGPHVMeter2.ScaleSections[3].Color", "$00FF8000"},
        {"ovGPHVMeter1.OnGetProgressColor", "ovGPHVMeter1GetProgressColor"},
        {"ovGPHVMeter1.OnGetArrowColor", "ovGPHVMeter1GetArrowColor"},
        {"Duration.Value", "500"},
        {"Duration.MaxValue", "1000"},
        {"Duration.TabStop", "False"},
        {"Duration.ThumbDisbaledColor", "clBtnShadow"},
        {"Duration.OnChange", "DurationChange"},
        {"ovGPMemo2.ContentMarginLeft", "10"},
        {"ovGPMemo2.ContentMarginTop", "8"},
        {"ovGPMemo2.ContentMarginRight", "8"},
        {"ovGPMemo2.ContentMarginBottom", "8"},
        {"ovGPMemo2.ScrollBarOptions.FillColor", "clNone"},
        {"ovGPMemo2.ScrollBars", "ssBoth"},
        {"ovGPMemo2.Options.ShapeFillGradientAngle", "-90"},
    };
    // Prop's text forms: enum names, "True"/"False", sets as "[fsBold]", colours as identifiers or
    // "$" hex, floats in shortest form and handler names.
    for (const auto& [Path, Expected] : kRows)
        EXPECT_EQ(Prop(Path), Expected) << Path;

    // Ten lines, the third, fifth and last empty.
    const std::string Lines = Prop("ovGPMemo2.Lines");
    std::vector<std::string> Split;
    // Prop ends every line with a newline, so splitting at each newline yields exactly one piece
    // per line with no empty piece after the last.
    for (size_t From = 0, To; (To = Lines.find('\n', From)) != std::string::npos; From = To + 1)
        Split.push_back(Lines.substr(From, To - From));
    ASSERT_EQ(Split.size(), 10u);
    for (int Empty : {2, 4, 9})
        EXPECT_EQ(Split[size_t(Empty)], "") << Empty;
    EXPECT_EQ(Split[0], "You can use TZPValueTween class from Zephra!");
    EXPECT_EQ(Split[5].substr(0, 2), "  ");

    EXPECT_EQ(Form->GetCaption(), "Orvanta + Zephra  - Demo");
    EXPECT_EQ(Form->GetClientWidth(), 664);
    EXPECT_EQ(Form->GetClientHeight(), 464);
    // Prop looks names up with FindComponent on the form, which does not find the form itself, so
    // the form's name gives the error text.
    EXPECT_EQ(Prop("Form1"), "<no component Form1>"); // the root is no component of itself
    EXPECT_EQ(Form->GetBorderStyle(), vcl::bsSingle);
}

TEST_F(DemoForm, StartsOnTheFirstPageWithNothingRunning) {
    EXPECT_EQ(Form->ZPPageView1->GetPageIndex(), 0);
    EXPECT_FALSE(Form->ZPPageViewPage2->GetVisible());
    EXPECT_TRUE(Form->ZPPageViewPage1->GetVisible());
    EXPECT_EQ(TransitionViews(), 0);
    // The form starts with "Change values" focused and both tween globals unset until the first
    // click.
    EXPECT_EQ(Form->GetActiveControl(), Form->ovGPButton5);
    EXPECT_EQ(Form->DurationLabel->GetCaption(), "Duration (500ms):");
    for (const char* Meter : {"ovGPMeter1", "ovGPMeter1201", "ovGPHVMeter1", "ovGPHVMeter2"})
        EXPECT_EQ(Prop(std::string(Meter) + ".Value"), "0") << Meter;
    EXPECT_EQ(Animation1, nullptr);
    EXPECT_EQ(Animation4, nullptr);
    EXPECT_TRUE(Spawns.empty());
}

// A copy of the form's text with one change, read into a form whose own components were freed:
// the reader must name the resource and the line, and leave nothing behind.
TEST_F(DemoForm, BrokenCopiesOfTheResourceRaiseAndLeaveNoComponent) {
    // Each row replaces the first occurrence of one piece of the resource text; Line counts the
    // newlines before the change plus one, so a change at the start of the third line gives 3.
    const vcl::TResource* Resource = vcl::FindResource("TFORM1");
    ASSERT_NE(Resource, nullptr);
    const std::string Text(Resource->Data);
    struct TRow {
        const char* From;
        const char* To;
        const char* Message;
    };
    const TRow kRows[] = {
        {"object ovLabel4: TovLabel", "object ovLabel4: TovLabelX", "TovLabelX"},
        {"OnClick = ovGPButton1Click", "OnClick = ovGPButton1Clik", "ovGPButton1Clik"},
    };
    for (const TRow& Row : kRows) {
        SCOPED_TRACE(Row.To);
        std::string Broken = Text;
        const size_t At = Broken.find(Row.From);
        ASSERT_NE(At, std::string::npos);
        Broken.replace(At, std::strlen(Row.From), Row.To);
        const int Line = int(std::count(Broken.begin(), Broken.begin() + long(At), '\n')) + 1;
        // The form's own components go first; its page handler would focus buttons that are gone.
        if (Form->ZPPageView1)
            Form->ZPPageView1->OnChangePage = nullptr;
        Form->DestroyComponents();
        try {
            // The read must throw EReadError naming the resource and the bad identifier; only the
            // object rows are also checked for the line number in "TFORM1(line)".
            vcl::ReadComponentFromText("TFORM1", Broken, Form);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EReadError& E) {
            EXPECT_EQ(E.Message().rfind("TFORM1(", 0), 0u) << E.Message();
            EXPECT_NE(E.Message().find(Row.Message), std::string::npos) << E.Message();
            if (std::string(Row.From).rfind("object", 0) == 0) {
                EXPECT_EQ(E.Message().rfind("TFORM1(" + std::to_string(Line) + ")", 0), 0u) << E.Message();
            }
        }
        // After the failed read the form must hold no components, none of the partly read ones
        // left behind.
        EXPECT_EQ(Form->GetComponentCount(), 0);
    }
}

// Steps to the targets are the slider's milliseconds at 1/32 s per step: 500 ms gives 16, 250
// gives 8 and 1000 gives 32.
TEST_F(DemoForm, ChangeValuesTweensEveryMeterOverTheSlidersDuration) {
    struct TRow {
        double Slider;
        int Steps; // steps to the targets
    };
    for (const TRow& Row : {TRow{500, 16}, TRow{250, 8}, TRow{1000, 32}}) {
        SCOPED_TRACE(Row.Slider);
        Form->Duration->SetValue(Row.Slider);
        Pump();
        const std::vector<const char*> Names = {"ovGPMeter1", "ovGPMeter1201", "ovGPHVMeter1", "ovGPHVMeter2"};
        std::vector<double> From;
        for (const char* N : Names)
            From.push_back(std::stod(Prop(std::string(N) + ".Value")));
        // The handler draws its targets from the shared generator; replay it from the same seed.
        rtl::SetRandSeed(int32_t(1000 + Row.Steps));
        const double Targets[] = {double(rtl::Random(8000)), double(rtl::Random(100)), double(rtl::Random(100) - 50),
                                  double(rtl::Random(200) - 100) / 100.0};
        rtl::SetRandSeed(int32_t(1000 + Row.Steps));

        std::vector<TPaintSpy::TPaint> Paints;
        // Four spies share one log, so each step must paint each meter exactly once and in the
        // order of Names.
        TPaintSpy Spies[4];
        for (size_t M = 0; M < 4; ++M)
            Spies[M].Attach(static_cast<vcl::TControl*>(Form->FindComponent(Names[M])), &Paints);
        Click(Form->ovGPButton5);
        ASSERT_NE(Animation1, nullptr);
        // Paints caused by the click itself are dropped so only the steps' paints are counted.
        Paints.clear();
        for (int K = 1; K <= Row.Steps; ++K) {
            SCOPED_TRACE(K);
            Step();
            ASSERT_EQ(Paints.size(), 4u);
            for (size_t M = 0; M < 4; ++M) {
                EXPECT_EQ(Paints[M].Control, Names[M]);
                // Each meter should sit at From + (Target - From) x Timing(K / Steps), rounded to
                // float; at K = 8 of 16 the curve is taken at 0.5. The tolerance allows one float
                // epsilon relative to the value plus 1e-6.
                const double Curve = zephra::TZPAnimationThread::Timing(zephra::DefaultTimingFunc, double(K) / Row.Steps);
                const float Expected = float(From[M] + (Targets[M] - From[M]) * Curve);
                const double Actual = std::stod(Prop(std::string(Names[M]) + ".Value"));
                EXPECT_NEAR(Actual, Expected, std::abs(Expected) * std::numeric_limits<float>::epsilon() + 1e-6)
                    << Names[M];
                // The value seen at paint time equals the value after the step, so each paint
                // draws the step's final value.
                EXPECT_DOUBLE_EQ(Paints[M].Value, Actual);
            }
            Paints.clear();
        }
        // At the last step every meter sits exactly on its target as stored in a float.
        for (size_t M = 0; M < 4; ++M)
            EXPECT_EQ(std::stod(Prop(std::string(Names[M]) + ".Value")), double(float(Targets[M]))) << Names[M];
        // One more step empties the engine while the form still holds its finished tween objects.
        Step();
        EXPECT_EQ(Engine->Count(), 0);
        EXPECT_NE(Animation1, nullptr); // the form keeps its finished tweens
        for (TPaintSpy& Spy : Spies)
            Spy.Detach();
    }
}

// With the slider at zero, a step of zero time leaves the meter at 0 and the first step that moves
// time lands it on its target.
TEST_F(DemoForm, ChangeValuesWithTheSliderAtZeroJumpsAtTheFirstStepThatMovesTime) {
    Form->Duration->SetValue(0);
    Pump();
    rtl::SetRandSeed(7);
    const double Target = double(rtl::Random(8000));
    rtl::SetRandSeed(7);
    Click(Form->ovGPButton5);
    Step(0);
    EXPECT_EQ(Form->ovGPMeter1->GetValue(), 0);
    Step();
    EXPECT_EQ(Form->ovGPMeter1->GetValue(), Target);
}

// A second click five steps into a tween must start the new tweens from the meters' current
// values, not from their old start.
TEST_F(DemoForm, ChangeValuesTwiceContinuesFromWhereTheMetersAre) {
    Click(Form->ovGPButton5);
    Steps(5);
    const double Current = Form->ovGPMeter1->GetValue();
    rtl::SetRandSeed(99);
    const double Target = double(rtl::Random(8000));
    rtl::SetRandSeed(99);
    Click(Form->ovGPButton5); // frees the running tweens (ASan watches) and starts new ones
    ASSERT_NE(Animation1, nullptr);
    Step();
    // The stopped records leave at the end of the step; the new ones run on.
    EXPECT_EQ(Engine->Count(), 4);
    const double First = Form->ovGPMeter1->GetValue();
    // The first step lands strictly between where the meter was and the new target, whichever side
    // the target is on.
    EXPECT_GT(First, std::min(Current, Target));
    EXPECT_LT(First, std::max(Current, Target));
}

// The HV meter turns red when its value's size passes 25 (25.5 and plus or minus 30 do, plus or
// minus 25 do not); the 120 meter turns red below 20. Alpha must come back untouched.
TEST_F(DemoForm, ColourHandlersTurnRedOutsideTheirBands) {
    struct TRow {
        const char* Meter;
        double Value;
        bool Red;
    };
    const TRow kRows[] = {
        {"ovGPHVMeter1", 30, true},     {"ovGPHVMeter1", -30, true},  {"ovGPHVMeter1", 25.5, true},
        {"ovGPHVMeter1", 25, false},    {"ovGPHVMeter1", -25, false}, {"ovGPMeter1201", 19.9, true},
        {"ovGPMeter1201", 0, true},     {"ovGPMeter1201", 20, false},
    };
    for (const TRow& Row : kRows) {
        SCOPED_TRACE(std::string(Row.Meter) + " " + std::to_string(Row.Value));
        auto* Meter = Form->FindComponent(Row.Meter);
        rtl::FindProperty(Meter->ClassType(), "Value")->SetFloat(Meter, Row.Value);
        const vcl::TColor Own = 0x000080FF;
        vcl::TColor Color = Own;
        uint8_t Alpha = 123;
        // The HV meter goes through both its arrow and progress handlers, with Color reset in
        // between so each is judged alone.
        if (std::string(Row.Meter) == "ovGPHVMeter1") {
            Form->ovGPHVMeter1GetArrowColor(Meter, Color, Alpha);
            EXPECT_EQ(Color, Row.Red ? vcl::clRed : Own);
            Color = Own;
            Form->ovGPHVMeter1GetProgressColor(Meter, Color, Alpha);
        } else {
            Form->ovGPMeter1201GetArrowColor(Meter, Color, Alpha);
        }
        EXPECT_EQ(Color, Row.Red ? vcl::clRed : Own);
        EXPECT_EQ(Alpha, 123);
    }
}

// The label follows SetValue without a pump: 249.4 and 250.5 show as 249 and 250 ms, and 1200
// shows 1000, the slider's MaxValue.
TEST_F(DemoForm, SliderChangesRewriteTheDurationLabel) {
    struct TRow {
        double Value;
        const char* Caption;
    };
    for (const TRow& Row : {TRow{250, "Duration (250ms):"}, TRow{249.4, "Duration (249ms):"},
                            TRow{250.5, "Duration (250ms):"}, TRow{1200, "Duration (1000ms):"}}) {
        Form->Duration->SetValue(Row.Value);
        EXPECT_EQ(Form->DurationLabel->GetCaption(), Row.Caption) << Row.Value;
    }
}

// The page index and focus change at the click while a transition view runs the flip; 33 steps
// cover the one-second transition, with up to ten more allowed before the view must be gone.
// Flipping back uses the X rotation.
TEST_F(DemoForm, FlipPageTurnsToThePageWithOkAndBack) {
    Click(Form->ovGPButton1);
    EXPECT_EQ(Form->ZPPageView1->GetPageIndex(), 1);
    EXPECT_TRUE(Form->ZPPageViewPage2->GetVisible());
    EXPECT_EQ(Form->GetActiveControl(), Form->ovGPButton2);
    EXPECT_EQ(TransitionViews(), 1);
    Steps(33);
    for (int I = 0; I < 10 && TransitionViews(); ++I)
        Step();
    EXPECT_EQ(TransitionViews(), 0);

    Click(Form->ovGPButton2);
    EXPECT_EQ(Form->ZPPageView1->GetTransitionKind(), zephra::TZPPageViewTransitionKind::zppv3DXRotation);
    EXPECT_EQ(Form->ZPPageView1->GetPageIndex(), 0);
    EXPECT_EQ(Form->GetActiveControl(), Form->ovGPButton5);
    Steps(40);
    EXPECT_EQ(TransitionViews(), 0);
}

// After each of six Tabs the controls drawing a focus look must be exactly the focused ones, and
// each button must be reached twice.
TEST_F(DemoForm, TabbingShowsTheFocusOnExactlyTheFocusedButton) {
    testsupport::TFocusLooks Looks({Form->ovGPButton5, Form->ovGPButton1}, Form->ovGPMemo2, [] { Pump(); });
    Form->ovGPButton5->SetFocus();
    Pump();
    std::vector<std::string> Visited;
    for (int I = 0; I < 6; ++I) {
        win::GetHeadlessBackend()->PressKey(win::VK_TAB);
        win::GetHeadlessBackend()->ReleaseKey(win::VK_TAB);
        Pump();
        SCOPED_TRACE("Tab " + std::to_string(I + 1));
        const std::vector<std::string> Focused = Looks.Focused();
        EXPECT_EQ(Looks.ShowingFocus(), Focused);
        Visited.insert(Visited.end(), Focused.begin(), Focused.end());
    }
    EXPECT_EQ(std::count(Visited.begin(), Visited.end(), "ovGPButton1"), 2)
        << "Tab reached each button twice";
    EXPECT_EQ(std::count(Visited.begin(), Visited.end(), "ovGPButton5"), 2);
}

// The link is on the second page, so the form flips there first; its click must record one spawn
// of xdg-open with the address and an empty directory, and leave focus on ovGPButton2.
TEST_F(DemoForm, TheLinkAsksTheDesktopToOpenItsAddress) {
    Click(Form->ovGPButton1);
    Steps(40);
    Click(Form->ovButton10);
    ASSERT_EQ(Spawns.size(), 1u);
    EXPECT_EQ(Spawns[0].Args, (std::vector<std::string>{"xdg-open", kHomeAddress}));
    EXPECT_EQ(Spawns[0].Directory, "");
    EXPECT_EQ(Form->GetActiveControl(), Form->ovGPButton2);
}

} // namespace
} // namespace demotest
