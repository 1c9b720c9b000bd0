// tests/orvanta/ovGPMetersTest.cpp
// Scale sections and the round meter: property contracts, the call log of a paint, pixel probes
// and a golden picture of the demo's meter.
#include "orvanta/ovGPMeters.h"
#include "orvanta/ovGPControls.h"

#include "demo/DemoMeter.h"
#include "MeterTestSupport.h"
#include "support/Golden.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/rtl/Math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using demotest::Capture;
using demotest::Rgb;
using gdip::TGPCall;
using gdip::TGPCallRecorder;
using gdip::TGPOp;

// Quiet NaN and infinity, written into values, ranges and settings to check how each is clamped or
// refused.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A meter that lets the tests reach its protected parts.
class TTestMeter : public TovGPMeter {
    // Adds nothing to the meter but public access to the protected ChangeScale, which the scaling
    // test calls directly.
    RTL_CLASS(TTestMeter, TovGPMeter)
public:
    explicit TTestMeter(rtl::TComponent* AOwner) : TovGPMeter(AOwner) {}
    using TovGPMeter::ChangeScale;
};

// Describes TTestMeter to the rtl type system with an empty body, beside its RTL_CLASS
// declaration.
RTL_DESCRIBE(TTestMeter, B) {}

// Counts the paints of the meters it watches and logs the colour events they ask.
class TColorSpy {
public:
    // Binds all three colour events to this spy, replacing any earlier handlers; the spy must
    // outlive every paint of the watched meter.
    void Watch(TovGPMeter* AMeter) {
        AMeter->OnGetArrowColor = TovGetColorEvent::Make<&TColorSpy::Arrow>(this);
        AMeter->OnGetCenterFrameColor = TovGetColorEvent::Make<&TColorSpy::CenterFrame>(this);
        AMeter->OnGetCenterColor = TovGetColorEvent::Make<&TColorSpy::Center>(this);
    }

    // Counted only in the arrow handler; the arrow event comes once per paint, so this is the
    // number of paints.
    int Paints = 0;
    std::vector<std::string> Events;
    // The meter's value at each arrow event, read from the sender.
    std::vector<double> Values;
    // What the arrow handler does to the colour; may throw.
    std::function<void(vcl::TColor&, uint8_t&)> OnArrow;

private:
    // Watch only takes a TovGPMeter, so the sender can be cast to one.
    void Arrow(rtl::TObject* Sender, vcl::TColor& AColor, uint8_t& AAlpha) {
        ++Paints;
        Events.push_back("Arrow");
        Values.push_back(static_cast<TovGPMeter*>(Sender)->GetValue());
        // An exception thrown here leaves the paint, which the throwing-handler test relies on.
        if (OnArrow)
            OnArrow(AColor, AAlpha);
    }
    void CenterFrame(rtl::TObject*, vcl::TColor&, uint8_t&) { Events.push_back("CenterFrame"); }
    void Center(rtl::TObject*, vcl::TColor&, uint8_t&) { Events.push_back("Center"); }
};

class RoundMeter : public testing::Test {
protected:
    demotest::TMeterForm Host;
    TColorSpy Spy;

    // The value is set last, so it is clamped against the requested range; the spy is attached
    // only afterwards, so these set-up paints are not counted.
    TTestMeter* NewMeter(double AMin = 0, double AMax = 8000, double AValue = 0) {
        TTestMeter* M = Host.AddMeter<TTestMeter>();
        M->SetMaxValue(AMax);
        M->SetMinValue(AMin);
        M->SetValue(AValue);
        Spy.Watch(M);
        return M;
    }
    // The painter's own calls on every repaint: nothing is kept from an earlier paint.
    static TTestMeter* Direct(TTestMeter* AMeter) {
        AMeter->SetFaceLayers(false);
        return AMeter;
    }
    // The default 4000 puts the demo needle straight up.
    TTestMeter* NewDemoMeter(double AValue = 4000) {
        TTestMeter* M = Host.AddDemoMeter<TTestMeter>();
        M->SetValue(AValue);
        Spy.Watch(M);
        return M;
    }
};

using metertest::Finite;

// The text a repaint draws, copied out of the log so later measuring cannot disturb it.
std::vector<TGPCall> DrawnStrings(TovGPMeter* AMeter) {
    // Find returns pointers into this recorder, which is destroyed on return, so each call is
    // copied by value.
    TGPCallRecorder Recorder;
    AMeter->RePaintControl();
    std::vector<TGPCall> Strings;
    for (const TGPCall* Call : Recorder.Find(TGPOp::DrawString))
        Strings.push_back(*Call);
    return Strings;
}

// Keeps the calls of one kind whose pen has exactly this ARGB; calls without a pen are skipped.
std::vector<const TGPCall*> ByPenColor(const TGPCallRecorder& ARecorder, TGPOp AOp, gdip::ARGB AColor) {
    std::vector<const TGPCall*> Result;
    for (const TGPCall* Call : ARecorder.Find(AOp))
        if (Call->Pen && Call->Pen->Color == AColor)
            Result.push_back(Call);
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Scale sections

TEST_F(RoundMeter, SectionsStartRedOverTheWholeScaleAndKeepTheirOrder) {
    TTestMeter* M = NewMeter();
    TovScaleSections* Sections = M->GetScaleSections();
    // The collection's owner is the meter it belongs to.
    EXPECT_EQ(Sections->GetOwner(), M);
    // A new section runs from 0 to 0 in red at alpha 100; the arc test shows such a section covers
    // the whole scale.
    TovScaleSection* First = Sections->Add();
    EXPECT_EQ(First->GetStartValue(), 0);
    EXPECT_EQ(First->GetEndValue(), 0);
    EXPECT_EQ(First->GetColor(), vcl::clRed);
    EXPECT_EQ(First->GetColorAlpha(), 100);

    First->SetStartValue(1);
    Sections->Add()->SetStartValue(2);
    // Add appends and Insert(0) puts the new item first, so the starts read 3, 1, 2; deleting
    // index 1 then leaves 3, 2.
    Sections->Insert(0)->SetStartValue(3);
    std::vector<double> Order;
    for (int I = 0; I < Sections->Count(); ++I)
        Order.push_back(Sections->Items(I)->GetStartValue());
    EXPECT_EQ(Order, (std::vector<double>{3, 1, 2}));
    Sections->Delete(1);
    EXPECT_EQ(Sections->Count(), 2);
    EXPECT_EQ(Sections->Items(0)->GetStartValue(), 3);
    EXPECT_EQ(Sections->Items(1)->GetStartValue(), 2);
}

TEST_F(RoundMeter, SectionArcsFollowTheEffectiveRange) {
    // Sections map onto a 270-degree sweep from 135 degrees: 6500 to 8000 on 0 to 8000 starts at
    // 135 + 6500/8000 × 270 = 354.375 and sweeps 1500/8000 × 270 = 50.625; an end of 9000 is
    // clipped to 8000, so 7000 starts at 371.25 and sweeps 33.75; -10 to 10 on 0 to 100 is clipped
    // to 0 to 10, a sweep of 27.
    struct {
        double Min, Max, Start, End;
        float ArcStart, Sweep;
    } const Cases[] = {
        {0, 8000, 0, 0, 135, 270}, // as created: the whole scale
        {0, 8000, 6500, 8000, 354.375f, 50.625f},
        {0, 8000, 5, 2, 135, 270},              // reversed: the whole scale
        {0, 8000, NaN, 5, 135, 270},            // unordered: the whole scale
        {0, 100, -10, 10, 135, 27},             // the start is clipped to the minimum
        {0, 8000, 7000, 9000, 371.25f, 33.75f}, // the end to the maximum
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Start << ".." << C.End << " on " << C.Min << ".." << C.Max);
        // Drawn directly, so each repaint records the arc.
        TTestMeter* M = Direct(NewMeter(C.Min, C.Max));
        TovScaleSection* S = M->GetScaleSections()->Add();
        S->SetStartValue(C.Start);
        S->SetEndValue(C.End);
        TGPCallRecorder Recorder;
        M->RePaintControl();
        const auto Arcs = Recorder.Find(TGPOp::DrawArc);
        // A new meter has no section, so the one added here must give the only arc.
        ASSERT_EQ(Arcs.size(), 1u) << Recorder.Dump();
        ASSERT_EQ(Arcs[0]->Args.size(), 6u);
        // Args 4 and 5 are the arc's start angle and sweep, after its x, y, width and height.
        EXPECT_NEAR(Arcs[0]->Args[4], C.ArcStart, 1e-3);
        EXPECT_NEAR(Arcs[0]->Args[5], C.Sweep, 1e-3);
        // Alpha 0x64 is the default ColorAlpha of 100, over the default red.
        EXPECT_EQ(Arcs[0]->Pen->Color, 0x64FF0000u);
        M->Free();
    }
}

TEST_F(RoundMeter, SectionChangesRepaintOnlyWhenSomethingChanged) {
    TTestMeter* M = NewMeter();
    TovScaleSections* Sections = M->GetScaleSections();
    TovScaleSection* S = Sections->Add();
    S->SetEndValue(100);

    // The cases run in order on one section, so each sees what earlier ones left: the two equal
    // cases compare with the defaults 0 and clRed, and the later collection changes act on the
    // items Add and Insert created.
    struct {
        const char* What;
        std::function<void()> Change;
        bool Repaints;
    } const Cases[] = {
        {"equal start", [&] { S->SetStartValue(0); }, false},
        {"equal colour", [&] { S->SetColor(vcl::clRed); }, false},
        {"new start", [&] { S->SetStartValue(5); }, true},
        {"new end", [&] { S->SetEndValue(50); }, true},
        {"new colour", [&] { S->SetColor(vcl::clBlue); }, true},
        {"new alpha", [&] { S->SetColorAlpha(7); }, true},
        {"add", [&] { Sections->Add(); }, true},
        {"insert", [&] { Sections->Insert(0); }, true},
        {"set item", [&] { Sections->SetItem(0, S); }, true},
        {"delete", [&] { Sections->Delete(0); }, true},
        {"clear", [&] { Sections->Clear(); }, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        // Paints are counted through the spy's arrow event, which fires once per paint.
        const int Before = Spy.Paints;
        C.Change();
        if (C.Repaints)
            EXPECT_GE(Spy.Paints, Before + 1);
        else
            EXPECT_EQ(Spy.Paints, Before);
    }
}

TEST_F(RoundMeter, UpdateBracketRepaintsOnce) {
    TTestMeter* M = NewMeter();
    TovScaleSection* S = M->GetScaleSections()->Add();
    const int Before = Spy.Paints;
    // Inside the bracket the three changes paint nothing; EndUpdate paints exactly once for all of
    // them.
    M->GetScaleSections()->BeginUpdate();
    S->SetStartValue(10);
    S->SetEndValue(20);
    S->SetColorAlpha(30);
    EXPECT_EQ(Spy.Paints, Before);
    M->GetScaleSections()->EndUpdate();
    EXPECT_EQ(Spy.Paints, Before + 1);
}

TEST_F(RoundMeter, AssigningSectionsCopiesThemAndRepaintsOnlyTheTarget) {
    TTestMeter* Source = NewMeter();
    TovScaleSection* S = Source->GetScaleSections()->Add();
    S->SetStartValue(6500);
    S->SetEndValue(8000);
    S->SetColor(vcl::clGreen);
    S->SetColorAlpha(150);
    // A second section ending at -1, below the range, checks that values are copied as stored.
    Source->GetScaleSections()->Add()->SetEndValue(-1);

    // Made without NewMeter, so the fixture's spy does not watch it; its own spy counts its paints
    // apart from the source's.
    TTestMeter* Target = Host.AddMeter<TTestMeter>();
    TColorSpy TargetSpy;
    TargetSpy.Watch(Target);
    const int SourcePaints = Spy.Paints;
    // Only the target's collection changes, so the source must not repaint.
    Target->SetScaleSections(Source->GetScaleSections());
    EXPECT_EQ(Spy.Paints, SourcePaints);
    EXPECT_GE(TargetSpy.Paints, 1);
    ASSERT_EQ(Target->GetScaleSections()->Count(), 2);
    const TovScaleSection* Copy = Target->GetScaleSections()->Items(0);
    EXPECT_EQ(Copy->GetStartValue(), 6500);
    EXPECT_EQ(Copy->GetEndValue(), 8000);
    EXPECT_EQ(Copy->GetColor(), vcl::clGreen);
    EXPECT_EQ(Copy->GetColorAlpha(), 150);
    EXPECT_EQ(Target->GetScaleSections()->Items(1)->GetEndValue(), -1);

    // Its own collection or none keeps what is there.
    Target->SetScaleSections(Target->GetScaleSections());
    // Assigning the meter's own collection and assigning none both leave its two sections in
    // place.
    Target->SetScaleSections(nullptr);
    EXPECT_EQ(Target->GetScaleSections()->Count(), 2);
}

TEST_F(RoundMeter, FreeingAMeterWithSectionsPaintsNothing) {
    TTestMeter* M = NewDemoMeter();
    M->GetScaleSections()->Add();
    const int Before = Spy.Paints;
    // Freeing the meter together with its sections must raise no colour event, so no paint ran.
    M->Free();
    EXPECT_EQ(Spy.Paints, Before);

    // The same when the owner goes.
    auto* Form = rtl::Create<vcl::TForm>(nullptr);
    auto* Owned = rtl::Create<TTestMeter>(Form);
    Owned->SetParent(Form);
    Owned->GetScaleSections()->Add();
    Spy.Watch(Owned);
    // Showing the form paints the meter, so the count is taken after it.
    Form->Show();
    const int Shown = Spy.Paints;
    Form->Free();
    EXPECT_EQ(Spy.Paints, Shown);
}

// ---------------------------------------------------------------------------------------------
// Value contract

TEST_F(RoundMeter, ValueClampsAndRepaintsOnlyOnChange) {
    // NaN is stored as the maximum and each infinity as the bound on its side; moving a bound past
    // the stored value drags the value along, and a NaN bound is refused, leaving range and value
    // as they were. A Paints of -1 leaves the exact number open.
    struct {
        const char* What;
        double Min, Max, Stored;
        std::function<void(TovGPMeter*)> Write;
        double Expected;
        int Paints; // -1: at least one
    } const Cases[] = {
        {"above the maximum", 0, 8000, 0, [](TovGPMeter* M) { M->SetValue(9000); }, 8000, 1},
        {"above, already at it", 0, 8000, 8000, [](TovGPMeter* M) { M->SetValue(9000); }, 8000, 0},
        {"below the minimum", 0, 100, 50, [](TovGPMeter* M) { M->SetValue(-5); }, 0, 1},
        {"NaN", 0, 8000, 4000, [](TovGPMeter* M) { M->SetValue(NaN); }, 8000, 1},
        {"+Inf", 0, 8000, 4000, [](TovGPMeter* M) { M->SetValue(Inf); }, 8000, 1},
        {"-Inf", 0, 8000, 4000, [](TovGPMeter* M) { M->SetValue(-Inf); }, 0, 1},
        {"equal", 0, 8000, 4000, [](TovGPMeter* M) { M->SetValue(4000); }, 4000, 0},
        {"maximum below it", 0, 8000, 4000, [](TovGPMeter* M) { M->SetMaxValue(3000); }, 3000, -1},
        {"minimum above it", 0, 8000, 4000, [](TovGPMeter* M) { M->SetMinValue(5000); }, 5000, -1},
        {"NaN minimum", 0, 8000, 4000, [](TovGPMeter* M) { M->SetMinValue(NaN); }, 4000, 0},
        {"NaN maximum", 0, 8000, 4000, [](TovGPMeter* M) { M->SetMaxValue(NaN); }, 4000, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        TTestMeter* M = NewMeter(C.Min, C.Max, C.Stored);
        ASSERT_EQ(M->GetValue(), C.Stored);
        // Zeroed after set-up, so only the write under test is counted.
        Spy.Paints = 0;
        C.Write(M);
        EXPECT_EQ(M->GetValue(), C.Expected);
        if (C.Paints < 0)
            EXPECT_GE(Spy.Paints, 1);
        else
            EXPECT_EQ(Spy.Paints, C.Paints);
        // No case may leave a NaN bound.
        EXPECT_FALSE(std::isnan(M->GetMinValue()) || std::isnan(M->GetMaxValue()));
        M->Free();
    }
}

TEST_F(RoundMeter, StreamingOrderPutsTheRangeBeforeTheValue) {
    std::vector<std::string> Names;
    for (const rtl::TRttiProperty* P : rtl::GetDeclaredProperties(TovGPMeter::StaticClassInfo()))
        Names.push_back(P->Name());
    auto IndexOf = [&](const char* AName) {
        return std::find(Names.begin(), Names.end(), AName) - Names.begin();
    };
    EXPECT_LT(IndexOf("MinValue"), IndexOf("MaxValue"));
    EXPECT_LT(IndexOf("MaxValue"), IndexOf("Value"));
    // IndexOf returns the size when a name is absent, so this also proves Value is declared.
    EXPECT_LT(IndexOf("Value"), std::ptrdiff_t(Names.size()));

    // Set by name in that order, a stored value beyond the default range survives.
    TTestMeter* M = NewMeter(0, 100, 0);
    for (const char* Name : {"MinValue", "MaxValue", "Value"}) {
        const double Stored = std::string(Name) == "MinValue"   ? 0
                              : std::string(Name) == "MaxValue" ? 8000
                                                                : 6500;
        // Set through RTTI by name, the way stored values are set when the meter is loaded.
        rtl::FindProperty(M->ClassType(), Name)->SetFloat(M, Stored);
    }
    EXPECT_EQ(M->GetValue(), 6500);
}

TEST_F(RoundMeter, OutOfRangeSettingsAreIgnored) {
    struct {
        const char* Name;
        double Value;
    } const Cases[] = {
        {"ScaleSteps", 0},     {"ScaleSteps", 21},         {"ScaleSubSteps", 0},
        {"ScaleSubSteps", 11}, {"ScaleDivider", 0.5},      {"ScaleDivider", NaN},
        {"ArrowWidth", 0},     {"TicksWidth", 0},          {"TicksSmallWidth", -1},
        {"ImageIndex", -2},    {"FillGradientAngle", 361}, {"CenterFillGradientAngle", -361},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Name << " = " << C.Value);
        TTestMeter* M = NewMeter();
        const rtl::TRttiProperty* P = rtl::FindProperty(M->ClassType(), C.Name);
        ASSERT_NE(P, nullptr);
        // Float properties go through GetFloat and SetFloat, the rest through the ordinal
        // accessors; both are compared as double.
        const bool IsFloat = P->PropertyType()->Kind == rtl::tkFloat;
        const double Before = IsFloat ? P->GetFloat(M) : double(P->GetOrdinal(M));
        Spy.Paints = 0;
        if (IsFloat)
            P->SetFloat(M, C.Value);
        else
            P->SetOrdinal(M, int64_t(C.Value));
        EXPECT_EQ(IsFloat ? P->GetFloat(M) : double(P->GetOrdinal(M)), Before);
        EXPECT_EQ(Spy.Paints, 0);
        M->Free();
    }
}

TEST_F(RoundMeter, StaysSquareAndScalesItsLineWidths) {
    TTestMeter* M = NewMeter();
    // A width set alone is refused, while a height sets both sides, so the meter stays square.
    EXPECT_EQ(M->GetWidth(), 192);
    M->SetWidth(300);
    EXPECT_EQ(M->GetWidth(), 192);
    EXPECT_EQ(M->GetHeight(), 192);
    M->SetHeight(300);
    EXPECT_EQ(M->GetWidth(), 300);
    EXPECT_EQ(M->GetHeight(), 300);

    TTestMeter* Demo = NewDemoMeter();
    // A 3/2 scale: the tick widths 5 and 2 of the demo paint log become 8 and 3.
    Demo->ChangeScale(3, 2, true);
    EXPECT_EQ(Demo->GetFrameWidth(), 5);
    EXPECT_EQ(Demo->GetCenterFrameWidth(), 6);
    EXPECT_EQ(Demo->GetArrowWidth(), 8);
    EXPECT_EQ(Demo->GetTicksWidth(), 8);
    EXPECT_EQ(Demo->GetTicksSmallWidth(), 3);

    auto* Fresh = rtl::Create<TTestMeter>(Host.Form());
    // Created without the host, the meter keeps its starting size of 150 by 150.
    EXPECT_EQ(Fresh->GetHeight(), 150);
    EXPECT_EQ(Fresh->GetWidth(), 150);
}

// ---------------------------------------------------------------------------------------------
// Colour events

TEST_F(RoundMeter, ColourEventsComeOncePerPaintInOrder) {
    TTestMeter* M = NewDemoMeter();
    Spy.Events.clear();
    M->RePaintControl();
    // One paint asks arrow, then centre frame, then centre, once each.
    EXPECT_EQ(Spy.Events, (std::vector<std::string>{"Arrow", "CenterFrame", "Center"}));
}

TEST_F(RoundMeter, ColourEventChangesLastForOnePaint) {
    TTestMeter* M = NewDemoMeter();
    M->SetTransparentBackground(false);
    M->SetColor(vcl::clWhite);
    // Changes only the colour handed to this paint; the stored ArrowColor stays as it was.
    Spy.OnArrow = [](vcl::TColor& AColor, uint8_t&) { AColor = vcl::clRed; };
    auto Red = Capture(M);
    EXPECT_EQ(Rgb(Red.get(), 96, 50), 0xFF0000u);
    // The stored colour is the orange the next paint shows once the handler is gone.
    EXPECT_EQ(M->GetArrowColor(), vcl::TColor(0x000080FF));

    Spy.OnArrow = nullptr;
    auto Orange = Capture(M);
    EXPECT_EQ(Rgb(Orange.get(), 96, 50), 0xFF8000u);

    // Alpha 0 hides the needle, so the probe at 96,50 sees the dial, where green exceeds red.
    Spy.OnArrow = [](vcl::TColor&, uint8_t& AAlpha) { AAlpha = 0; };
    auto Hidden = Capture(M);
    const uint32_t P = Rgb(Hidden.get(), 96, 50);
    EXPECT_GT((P >> 8) & 0xFF, (P >> 16) & 0xFF) << std::hex << P; // the dial shows through
}

TEST_F(RoundMeter, ThrowingColourEventLeavesTheValueSetAndTheMeterUsable) {
    TTestMeter* M = NewDemoMeter();
    M->SetTransparentBackground(false);
    M->SetColor(vcl::clWhite);
    Spy.OnArrow = [](vcl::TColor&, uint8_t&) { throw rtl::Exception("handler failed"); };
    // SetValue repaints at once, so the handler's exception leaves SetValue, yet the new value is
    // already stored.
    EXPECT_THROW(M->SetValue(5000), rtl::Exception);
    EXPECT_EQ(M->GetValue(), 5000);

    Spy.OnArrow = nullptr;
    M->SetValue(4000);
    auto After = Capture(M);
    // The next paint draws the orange needle at 4000 and the opaque white corner, so the failed
    // paint left nothing that spoils the next.
    EXPECT_EQ(Rgb(After.get(), 96, 50), 0xFF8000u);
    EXPECT_EQ(Rgb(After.get(), 2, 2), 0xFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// The paint, from the log

std::string Hex(gdip::ARGB AColor) {
    char Buffer[16];
    // Eight uppercase hex digits, alpha first, as ARGB values appear in the expected lines.
    std::snprintf(Buffer, sizeof Buffer, "%08X", AColor);
    return Buffer;
}

std::string Num(float AValue) {
    char Buffer[32];
    // Rounds to two decimals and lets %g drop trailing zeros: 354.375 becomes 354.38, 50.625
    // becomes 50.63 and 189.0 becomes 189.
    std::snprintf(Buffer, sizeof Buffer, "%g", std::round(double(AValue) * 100) / 100);
    return Buffer;
}

// The drawing calls of a paint, one line each, as the demo meter's paint should read.
std::vector<std::string> Shapes(const TGPCallRecorder& ARecorder) {
    std::vector<std::string> Lines;
    // One line per drawing call, holding only what the expected list checks.
    for (const TGPCall& Call : ARecorder.Calls()) {
        std::string L = gdip::GetOpName(Call.Op);
        switch (Call.Op) {
        case TGPOp::DrawLine:
            // Lines show only pen colour and width, not their ends.
            L += " " + Hex(Call.Pen->Color) + " w" + Num(Call.Pen->Width);
            break;
        case TGPOp::SetClipPath:
        case TGPOp::FillEllipse:
        case TGPOp::DrawEllipse:
        case TGPOp::DrawArc:
        case TGPOp::FillPath:
            // FillPath prints no arguments; a filled path is told apart by its brush.
            for (size_t I = 0; I < Call.Args.size() && Call.Op != TGPOp::FillPath; ++I)
                L.append(I ? "," : " ").append(Num(Call.Args[I]));
            // A clip path has no call arguments, so the first piece of its first figure supplies
            // the numbers, space-separated, as in 4 80 80 32 32.
            if (Call.Op == TGPOp::SetClipPath)
                for (const float V : Call.Path->Figures[0].Pieces[0].Args)
                    L += " " + Num(V);
            if (Call.Pen)
                L += Call.Pen->Brush ? " shadow pen w" + Num(Call.Pen->Width)
                                     : " " + Hex(Call.Pen->Color) + " w" + Num(Call.Pen->Width);
            // A gradient brush shows both colours, its rectangle and its angle; any other brush
            // its single colour.
            if (Call.Brush && Call.Brush->Type == gdip::BrushTypeLinearGradient)
                L += " " + Hex(Call.Brush->Colors[0]) + ">" + Hex(Call.Brush->Colors[1]) + " over " +
                     Num(Call.Brush->Rect.X) + "," + Num(Call.Brush->Rect.Y) + "," +
                     Num(Call.Brush->Rect.Width) + "," + Num(Call.Brush->Rect.Height) + " at " +
                     Num(Call.Brush->Angle);
            else if (Call.Brush)
                L += " " + Hex(Call.Brush->Color);
            break;
        case TGPOp::ResetClip:
            break;
        default:
            continue; // modes and text
        }
        Lines.push_back(L);
    }
    return Lines;
}

TEST_F(RoundMeter, DemoMeterPaintsItsPartsInOrder) {
    TTestMeter* M = Direct(NewDemoMeter(4000));
    // Major ticks use the system window-text colour at alpha 150 and minor ticks at 75, computed
    // here so the expectation follows the current system colour.
    const std::string Tick = Hex(ColorToGPColor(vcl::clWindowText, 150));
    const std::string Minor = Hex(ColorToGPColor(vcl::clWindowText, 75));
    TGPCallRecorder Recorder;
    M->RePaintControl();

    std::vector<std::string> Expected = {
        "FillEllipse 1.5,1.5,189,189 32007F00>3280FF80 over 0.5,0.5,191,191 at 90",
        "DrawArc 7,7,178,178,354.38,50.63 96FF0000 w8",
    };
    // Eight steps give nine major ticks, each but the last followed by three minor ones: 9 + 24 =
    // 33 lines.
    for (int I = 0; I <= 8; ++I) {
        Expected.push_back("DrawLine " + Tick + " w5");
        for (int J = 0; J < 3 && I < 8; ++J)
            Expected.push_back("DrawLine " + Minor + " w2");
    }
    Expected.insert(Expected.end(), {
                                        "DrawEllipse 74,74,44,44 shadow pen w16",
                                        "DrawEllipse 72,72,48,48 shadow pen w20",
                                        "SetClipPath 4 80 80 32 32",
                                        "FillPath 32000000",
                                        "ResetClip",
                                        "FillPath FFFF8000",
                                        "SetClipPath 0 1.5 1.5 189 189",
                                    });
    // Seven frame-shadow rings, each one pixel further in and fainter: for K = 3 the ring is
    // 5.5,5.5,181,184 in colour 50000000, alpha 80.
    const int Alphas[] = {160, 133, 106, 80, 53, 26, 0};
    for (int K = 0; K < 7; ++K) {
        const std::string Ring =
            Num(2.5f + K) + "," + Num(2.5f + K) + "," + Num(187.0f - 2 * K) + "," + Num(190.0f - 2 * K);
        Expected.push_back("DrawEllipse " + Ring + " " + Hex(gdip::ARGB(Alphas[K]) << 24) + " w1");
    }
    Expected.insert(Expected.end(), {
                                        "ResetClip",
                                        "DrawEllipse 1.5,1.5,189,189 FF006AD5 w3",
                                        "FillEllipse 82,82,28,28 FF815A33>FF4E2700 over 81,81,30,30 at 90",
                                        "DrawEllipse 82,82,28,28 FFFF8000 w4",
                                    });
    EXPECT_EQ(Shapes(Recorder), Expected) << Recorder.Dump();

    // The needle: from beside the hub to the tip, round the hub and back.
    std::vector<const TGPCall*> Needles;
    for (const TGPCall* Fill : Recorder.Find(TGPOp::FillPath))
        if (Fill->Brush->Color == 0xFFFF8000)
            Needles.push_back(Fill);
    // Only one fill uses the needle's orange brush.
    ASSERT_EQ(Needles.size(), 1u);
    const auto& Figure = Needles[0]->Path->Figures.at(0);
    EXPECT_TRUE(Figure.Closed);
    ASSERT_EQ(Figure.Pieces.size(), 2u);
    // The needle figure is a line from beside the hub to the tip and then a 60-degree arc round
    // the hub from 235 degrees, closed back to the start.
    const std::vector<float> Line = Figure.Pieces[0].Args, Arc = Figure.Pieces[1].Args;
    const std::vector<float> LineWanted = {103.5f, 83.01f, 96, 10.4f}, ArcWanted = {81, 81, 30, 30, 235, 60};
    for (size_t I = 0; I < 4; ++I)
        EXPECT_NEAR(Line.at(I), LineWanted[I], 0.01) << I;
    for (size_t I = 0; I < 6; ++I)
        EXPECT_NEAR(Arc.at(I), ArcWanted[I], 0.01) << I;
}

TEST_F(RoundMeter, NeedleTipPointsAtTheValue) {
    struct {
        double Value;
        float X, Y;
    } const Cases[] = {{0, 35.47f, 156.53f}, {4000, 96, 10.4f}, {8000, 156.53f, 156.53f}};
    TTestMeter* M = NewDemoMeter(4000);
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "value " << C.Value);
        M->SetValue(C.Value);
        TGPCallRecorder Recorder;
        M->RePaintControl();
        int Found = 0;
        for (const TGPCall* Fill : Recorder.Find(TGPOp::FillPath))
            if (Fill->Brush->Color == 0xFFFF8000) {
                const auto& Args = Fill->Path->Figures.at(0).Pieces.at(0).Args;
                // Args 2 and 3 are the end of the first piece, the line, which is the tip.
                EXPECT_NEAR(Args.at(2), C.X, 0.01);
                EXPECT_NEAR(Args.at(3), C.Y, 0.01);
                ++Found;
            }
        EXPECT_EQ(Found, 1);
    }
}

// The line arrow starts at the hub's frame; its shadow is two lines dropped below it and three
// soft rings round the hub.
TEST_F(RoundMeter, LineArrowRunsFromTheHubFrameOutwards) {
    // Range 0 to 100 at 50 points the arrow straight up, so every line expected runs at x 96.
    TTestMeter* M = Direct(NewMeter(0, 100, 50));
    M->SetArrowShadow(true);
    const gdip::ARGB Arrow = ColorToGPColor(vcl::clHighlight, 255);
    TGPCallRecorder Recorder;
    M->RePaintControl();
    std::vector<std::vector<float>> Lines;
    std::vector<gdip::ARGB> Colors;
    for (const TGPCall* Line : Recorder.Find(TGPOp::DrawLine))
        if (Line->Pen->Width == 4) {
            Lines.push_back(Line->Args);
            Colors.push_back(Line->Pen->Color);
        }
    // d = 16, centre frame 2, frame 3: from radius 15 to 15 + 96 - 1.8 * 16 - 3, straight up.
    const float Drop1 = 4 / 1.5f, Drop2 = 2;
    const std::vector<std::vector<float>> Expected = {
        {96, 81 + Drop1, 96, 16.8f + Drop1}, {96, 81 + Drop2, 96, 16.8f + Drop2}, {96, 81, 96, 16.8f}};
    ASSERT_EQ(Lines.size(), 3u) << Recorder.Dump();
    for (size_t I = 0; I < 3; ++I)
        for (size_t J = 0; J < 4; ++J)
            EXPECT_NEAR(Lines[I][J], Expected[I][J], 1e-3) << I << "," << J;
    // The shadows first, fainter then stronger, and the arrow last in clHighlight.
    EXPECT_EQ(Colors, (std::vector<gdip::ARGB>{0x14000000, 0x32000000, Arrow}));

    std::vector<std::pair<float, int>> Rings;
    for (const TGPCall* Ellipse : Recorder.Find(TGPOp::DrawEllipse))
        if (Ellipse->Pen->Brush)
            Rings.push_back({Ellipse->Pen->Width, int(Ellipse->Pen->Brush->Color >> 24)});
    // The hub's soft rings are the ellipses drawn with a brush pen, listed as pen width and brush
    // alpha.
    EXPECT_EQ(Rings, (std::vector<std::pair<float, int>>{{8, 255}, {16, 255}, {16, 80}}));
}

TEST_F(RoundMeter, TicksFollowSubStepsAndLabelsNeedTicks) {
    TTestMeter* M = Direct(NewDemoMeter());
    M->SetDrawTextMode(ovdtmGDIPlus);
    struct {
        int SubSteps;
        bool Ticks;
        size_t Lines, Strings;
    } const Cases[] = {{4, true, 33, 11}, {1, true, 9, 11}, {4, false, 0, 2}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.SubSteps << (C.Ticks ? " with ticks" : " without ticks"));
        M->SetScaleSubSteps(C.SubSteps);
        M->SetShowScaleTicks(C.Ticks);
        TGPCallRecorder Recorder;
        M->RePaintControl();
        EXPECT_EQ(Recorder.Count(TGPOp::DrawLine), C.Lines);
        EXPECT_EQ(Recorder.Count(TGPOp::DrawString), C.Strings); // labels, value and hint
    }
}

// ---------------------------------------------------------------------------------------------
// Text

enum TPlace { Left, LeftMiddle, Centre, RightMiddle, Right, Last };

// The origin of a label of size (TW, TH) placed against anchor (AX, AY).
void Origin(TPlace APlace, double AX, double AY, double TW, double TH, double& L, double& T) {
    // Each place takes a fixed share of the text size off the anchor: Left a third of width and
    // height, Centre half the width, Right and RightMiddle two thirds of the width, Last five
    // sixths, and the Middle places half the height.
    switch (APlace) {
    case Left:
        L = AX - TW / 3, T = AY - TH / 3;
        break;
    case LeftMiddle:
        L = AX - TW / 3, T = AY - TH / 2;
        break;
    case Centre:
        L = AX - TW / 2, T = AY - TH / 3;
        break;
    case RightMiddle:
        L = AX - 2 * TW / 3, T = AY - TH / 2;
        break;
    case Right:
        L = AX - 2 * TW / 3, T = AY - TH / 3;
        break;
    case Last:
        L = AX - 5 * TW / 6, T = AY - TH / 3;
        break;
    }
}

// The label font of a 192-pixel meter whose end labels have one character, on a canvas.
struct TLabelFont {
    vcl::TBitmap Bitmap;
    // The canvas font the labels are expected to use: bold Arial at the given height.
    TLabelFont(int AHeight) {
        Bitmap.SetPixelFormat(vcl::pf32bit);
        Bitmap.SetSize(8, 8);
        vcl::TFont* Font = Bitmap.GetCanvas()->GetFont();
        Font->SetName("Arial");
        Font->SetStyle({vcl::fsBold});
        Font->SetHeight(AHeight);
    }
    vcl::TCanvas* Canvas() { return Bitmap.GetCanvas(); }
    // The size the meter measures a text with in vector text mode.
    void Size(const std::string& AText, double& TW, double& TH) {
        vcl::TRect R(0, 0, Canvas()->TextWidth(AText), Canvas()->TextHeight(AText));
        // DT_CALCRECT measures without drawing; starting from the canvas's own text size, the
        // rectangle becomes the size the meter's vector text mode uses.
        GPDrawText(nullptr, nullptr, Canvas(), R, AText, gdi::DT_CALCRECT, 0);
        TW = R.Width();
        TH = R.Height();
    }
};

TEST_F(RoundMeter, LabelsSitBesideTheirTicksByPlacementRow) {
    struct {
        int Steps;
        std::vector<TPlace> Places;
    } const Cases[] = {
        {8, {Left, Left, Left, Left, Centre, Right, Right, Right, Last}},
        {6, {Left, LeftMiddle, Left, Centre, Right, RightMiddle, Last}},
    };
    // 192 / 8 = 24.
    TLabelFont Font(192 / 8);
    const double TH0 = Font.Canvas()->TextHeight("0");
    const double D = 16, FW = 3, C = 96;
    // The anchor circle lies inside the edge by 0.8 of D, half a label height and the frame width,
    // with D = 16 and frame 3 on the demo meter.
    const double AnchorRadius = 96 - 0.8 * D - TH0 / 2 - FW;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Steps << " steps");
        TTestMeter* M = Direct(NewDemoMeter());
        M->SetDrawTextMode(ovdtmGDIPlus);
        M->SetScaleSteps(Case.Steps);
        // A divider of 8000 / steps makes the labels read 0 to steps: with 6 steps each step is
        // 1333.33 and the last label reads 6.
        M->SetScaleDivider(8000.0 / Case.Steps);
        const std::vector<TGPCall> Strings = DrawnStrings(M);
        // The labels come first, then the value and the hint.
        ASSERT_EQ(Strings.size(), Case.Places.size() + 2);
        for (int I = 0; I <= Case.Steps; ++I) {
            SCOPED_TRACE(testing::Message() << "label " << I);
            const TGPCall& S = Strings[size_t(I)];
            EXPECT_EQ(S.Text, std::to_string(I));
            const double A = (45 + I * 270.0 / Case.Steps) * std::numbers::pi / 180;
            double TW = 0, TH = 0, L = 0, T = 0;
            Font.Size(S.Text, TW, TH);
            Origin(Case.Places[size_t(I)], C - std::sin(A) * AnchorRadius, C + std::cos(A) * AnchorRadius, TW,
                   TH, L, T);
            // Labels are drawn at rounded origins with zero width and height.
            EXPECT_EQ(S.Args, (std::vector<float>{float(rtl::Round(L)), float(rtl::Round(T)), 0, 0}));
        }
        M->Free();
    }
}

TEST_F(RoundMeter, ValueTextIsUndividedAndCentredWithTheHintAbove) {
    TTestMeter* M = Direct(NewDemoMeter(4000));
    M->SetDrawTextMode(ovdtmGDIPlus);
    const std::vector<TGPCall> Strings = DrawnStrings(M);
    ASSERT_EQ(Strings.size(), 11u);
    // After the nine labels come the value and then the hint.
    const TGPCall& Value = Strings[9];
    const TGPCall& Hint = Strings[10];
    EXPECT_EQ(Value.Text, "4000");
    EXPECT_EQ(Hint.Text, "rpm");
    EXPECT_EQ(Value.Brush->Color, 0xFFFF8000u);
    // The value is laid out left to right.
    EXPECT_EQ(Value.Format->Flags & gdip::StringFormatFlagsDirectionRightToLeft, 0);

    // Labels at H div 8 = 24, the value 2 larger, the hint as large (H div 7 is not smaller).
    TLabelFont Big(26);
    double TW = 0, TH = 0;
    Big.Size("4000", TW, TH);
    // Centred on x 96 within the half pixel that rounding allows.
    EXPECT_NEAR(Value.Args[0] + TW / 2, 96, 0.51);
    // The value's top is two text heights above the bottom edge.
    EXPECT_NEAR(Value.Args[1], 192 - 2 * TH, 0.51);
    Big.Size("rpm", TW, TH);
    EXPECT_NEAR(Hint.Args[0] + TW / 2, 96, 0.51);
    // The hint's top is a quarter of the height, less half its text height, plus 16.
    EXPECT_NEAR(Hint.Args[1], 192 / 4.0 - TH / 2 + 16, 0.51);
}

// ---------------------------------------------------------------------------------------------
// Image

class TTestImages : public TovCustomImageCollection {
    RTL_CLASS(TTestImages, TovCustomImageCollection)
public:
    explicit TTestImages(rtl::TComponent* AOwner) : TovCustomImageCollection(AOwner) {}
    int GetCount() const override { return 1; }
    bool IsIndexAvailable(int AIndex) const override { return AIndex == 0; }
    void Draw(vcl::TCanvas*, const vcl::TRect& ARect, int AIndex, double AScaleFactor) override {
        // Records each call instead of drawing, so the test can read the rectangle, index and
        // scale the meter asked for.
        Draws.push_back({ARect, AIndex, AScaleFactor});
    }
    struct TDraw {
        vcl::TRect Rect;
        int Index;
        double Scale;
    };
    std::vector<TDraw> Draws;
};

RTL_DESCRIBE(TTestImages, B) {}

TEST_F(RoundMeter, ImageIsDrawnInTheUpperHalfBelowTheLabels) {
    auto* Images = rtl::Create<TTestImages>(Host.Form());
    TTestMeter* M = Direct(NewMeter(0, 100, 0));
    M->SetImageCollection(Images);
    M->SetImageIndex(0);
    Images->Draws.clear();
    M->RePaintControl();
    // 192 / (3 + 7) = 19 in integer arithmetic, the end labels 100 and 0 giving 3 characters.
    TLabelFont Font(192 / (3 + 7)); // end labels "100" and "0"
    ASSERT_EQ(Images->Draws.size(), 1u);
    // The image spans the full width from one label text height down to the middle, 96.
    EXPECT_EQ(Images->Draws[0].Rect, vcl::TRect(0, Font.Canvas()->TextHeight("Wq"), 192, 96));
    EXPECT_EQ(Images->Draws[0].Index, 0);
    EXPECT_EQ(Images->Draws[0].Scale, 1.0);

    struct {
        const char* What;
        std::function<void()> Set;
    } const Silent[] = {
        {"image hidden", [&] { M->SetShowImage(false); }},
        {"index not available", [&] { M->SetShowImage(true), M->SetImageIndex(1); }},
    };
    for (const auto& C : Silent) {
        SCOPED_TRACE(C.What);
        C.Set();
        Images->Draws.clear();
        M->RePaintControl();
        EXPECT_TRUE(Images->Draws.empty());
    }
}

TEST_F(RoundMeter, FreeingAnImageCollectionOwnedElsewhereClearsTheReference) {
    auto* Owner = rtl::Create<rtl::TComponent>(nullptr);
    auto* Images = rtl::Create<TTestImages>(Owner);
    TTestMeter* M = NewMeter();
    M->SetImageCollection(Images);
    M->SetImageIndex(0);
    // The owner frees the collection; the meter has to drop its reference.
    Owner->Free();
    EXPECT_EQ(M->GetImageCollection(), nullptr);
    M->RePaintControl(); // would use the freed collection
    // The paint ran, as the spy's arrow event counts.
    EXPECT_GE(Spy.Paints, 1);
}

// ---------------------------------------------------------------------------------------------
// Degenerate set-ups

TEST_F(RoundMeter, DegenerateSetUpsPaintOnlyFiniteGeometry) {
    struct {
        const char* What;
        std::function<void(TTestMeter*)> Set;
    } const Cases[] = {
        {"empty range", [](TTestMeter* M) { M->SetMinValue(8000); }},
        {"frame shadow without a frame", [](TTestMeter* M) { M->SetFrameWidth(0); }},
        {"ten pixels", [](TTestMeter* M) { M->SetHeight(10); }},
        {"line arrow, ten pixels", [](TTestMeter* M) { M->SetArrowType(ovgpatLine), M->SetHeight(10); }},
        {"frame shadow wider than the dial", [](TTestMeter* M) { M->SetFrameWidth(13421773); }},
        {"largest frame width", [](TTestMeter* M) { M->SetFrameWidth(INT_MAX); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        TTestMeter* M = NewDemoMeter(4000);
        M->SetDrawTextMode(ovdtmGDIPlus);
        C.Set(M);
        TGPCallRecorder Recorder;
        Spy.Paints = 0;
        M->RePaintControl();
        // Exactly one paint, counted through the spy's arrow event.
        EXPECT_EQ(Spy.Paints, 1);
        EXPECT_FALSE(Recorder.Calls().empty());
        for (const TGPCall& Call : Recorder.Calls())
            EXPECT_TRUE(Finite(Call)) << gdip::FormatCall(Call);
        // Shadow rings end where the dial does: the paint's cost follows the control's size. A cold
        // paint draws the part over the needle twice (into the kept face and alone).
        EXPECT_LE(Recorder.Count(TGPOp::DrawEllipse), 2 * size_t(M->GetWidth()));
        // 0xA0000000 is the alpha-160 colour of the outermost frame-shadow ring in the demo paint,
        // so with no frame no such ring may be drawn.
        if (std::string(C.What) == "frame shadow without a frame") {
            EXPECT_TRUE(ByPenColor(Recorder, TGPOp::DrawEllipse, 0xA0000000).empty());
        }
        M->Free();
    }
}

// ---------------------------------------------------------------------------------------------
// Pixels

bool Dial(uint32_t P) {
    // The demo dial is a green gradient, so a dial pixel has more green than red, while the orange
    // needle has more red than green.
    return ((P >> 8) & 0xFF) > ((P >> 16) & 0xFF);
}

TEST_F(RoundMeter, DemoMeterPixelsOverAWhiteBackground) {
    TTestMeter* M = NewDemoMeter(0);
    const int Before = Spy.Paints;
    // Turning the background opaque repaints exactly once.
    M->SetTransparentBackground(false);
    EXPECT_EQ(Spy.Paints, Before + 1);
    M->SetColor(vcl::clWhite);
    const uint32_t Orange = 0xFF8000;
    for (const double Value : {0.0, 4000.0, 8000.0}) {
        SCOPED_TRACE(testing::Message() << "value " << Value);
        M->SetValue(Value);
        auto B = Capture(M);
        auto At = [&](int X, int Y) { return Rgb(B.get(), X, Y); };
        // The corner lies outside the round dial, so it shows the white control colour.
        EXPECT_EQ(At(2, 2), 0xFFFFFFu);
        // The top of the frame, in the frame colour FF006AD5 of the demo paint.
        EXPECT_EQ(At(96, 1), 0x006AD5u);
        // Each probe is orange only when the needle points there: 96,50 up at 4000, 60,131 lower
        // left at 0, 131,131 lower right at 8000.
        EXPECT_EQ(At(96, 50) == Orange, Value == 4000) << std::hex << At(96, 50);
        EXPECT_EQ(At(60, 131) == Orange, Value == 0) << std::hex << At(60, 131);
        EXPECT_EQ(At(131, 131) == Orange, Value == 8000) << std::hex << At(131, 131);
        for (const auto& [X, Y] : {std::pair{96, 50}, {60, 131}, {131, 131}})
            if (At(X, Y) != Orange) {
                EXPECT_TRUE(Dial(At(X, Y))) << X << "," << Y << " " << std::hex << At(X, Y);
            }
        // The hub centre, whose colour must be within 2 of 103, 64, 25 in each channel.
        const uint32_t Hub = At(96, 96);
        EXPECT_NEAR(int(Hub >> 16), 103, 2);
        EXPECT_NEAR(int((Hub >> 8) & 0xFF), 64, 2);
        EXPECT_NEAR(int(Hub & 0xFF), 25, 2);
        // A point in the red section arc from 6500 to 8000 at the lower right: red must exceed
        // green by more than 80.
        const uint32_t Section = At(174, 131);
        EXPECT_GT(int(Section >> 16), int((Section >> 8) & 0xFF) + 80) << std::hex << Section;
        EXPECT_TRUE(Dial(At(183, 80))) << std::hex << At(183, 80);
        if (Value == 0) {
            // The top major tick: clWindowText at alpha 150 over the dial beside it.
            const uint32_t Beside = At(88, 12), Ink = uint32_t(vcl::ColorToRGB(vcl::clWindowText));
            for (const int Shift : {16, 8, 0}) {
                const int Under = int((Beside >> Shift) & 0xFF);
                // TColor keeps red in its low byte, so the ink's channel for Shift comes from
                // shift 16 − Shift.
                const int InkLevel = int((Ink >> (16 - Shift)) & 0xFF); // TColor is BGR
                const int Expected = (InkLevel * 150 + Under * 105 + 127) / 255;
                EXPECT_NEAR(int((At(96, 12) >> Shift) & 0xFF), Expected, 3) << "shift " << Shift;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Golden picture

TEST_F(RoundMeter, DemoMeterMatchesItsGoldenPicture) {
    TTestMeter* M = NewDemoMeter(4000);
    // The demo meter is transparent, so the picture includes what the host paints behind it.
    ASSERT_TRUE(M->GetTransparentBackground());
    auto Actual = Capture(M);
    // The rasteriser draws the same pixels on every run; one level of slack leaves room for rounding
    // in other builds, while a label or the needle one pixel off fails.
    EXPECT_TRUE(testsupport::MatchesGolden(Actual.get(), "round_meter_4000.png",
                                           {.MaxLevel = 1, .Fraction = 0}));
}

} // namespace
} // namespace orvanta
