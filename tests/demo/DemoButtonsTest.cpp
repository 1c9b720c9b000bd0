// tests/demo/DemoButtonsTest.cpp
// The demo's vector buttons as its form streams them onto a clBtnFace panel: their faces in every
// state against golden strips, the pixels that decide the "Change values" look, and clicks that
// reach the form's handlers.
#include "DemoButtons.h"
#include "DemoMeter.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovGPControls.h"
#include "platform/rtl/Object.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Input.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using orvanta::TovGPButton;

// Streams the demo's three vector buttons from the "TDEMOBUTTONS" resource into a small form and
// checks them as a reader of the stream and as a user would see them. The fixture creates the
// form, reads the resource into it (the stream fills the published button fields and binds each
// OnClick to a counting handler through the names registered in RTL_DESCRIBE), shows it on the
// headless screen and parks focus on a spare edit. Each test then drives the headless backend's
// pointer or keys, calls Pump so messages are handled and windows presented, and either reads the
// click counters or captures buttons to compare with a button built in code, with fixed colours or
// with golden strips.
class TDemoButtonsForm : public vcl::TForm {
    RTL_CLASS(TDemoButtonsForm, vcl::TForm)
public:
    explicit TDemoButtonsForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}
    orvanta::TovPanel* ovPanel1 = nullptr;
    TovGPButton* ovGPButton5 = nullptr;
    TovGPButton* ovGPButton1 = nullptr;
    TovGPButton* ovGPButton2 = nullptr;
    int ChangeClicks = 0, FlipClicks = 0, OkClicks = 0;

    void ovGPButton5Click(rtl::TObject*) { ++ChangeClicks; }
    void ovGPButton1Click(rtl::TObject*) { ++FlipClicks; }
    void ovGPButton2Click(rtl::TObject*) { ++OkClicks; }
};

} // namespace

// These names are what the form stream matches: each streamed object whose name is listed here is
// stored into that field, and each OnClick value is looked up among these method names, so the
// SetUp assertion on the three buttons and the click counters depend on them.
RTL_DESCRIBE(TDemoButtonsForm, B) {
    B.Field("ovPanel1", &TDemoButtonsForm::ovPanel1)
        .Field("ovGPButton5", &TDemoButtonsForm::ovGPButton5)
        .Field("ovGPButton1", &TDemoButtonsForm::ovGPButton1)
        .Field("ovGPButton2", &TDemoButtonsForm::ovGPButton2)
        .Method<&TDemoButtonsForm::ovGPButton5Click>("ovGPButton5Click")
        .Method<&TDemoButtonsForm::ovGPButton1Click>("ovGPButton1Click")
        .Method<&TDemoButtonsForm::ovGPButton2Click>("ovGPButton2Click");
}

namespace {

class DemoButtons : public testing::Test {
protected:
    // The resource is read into a form that already exists, so the streamed children belong to it;
    // poDesigned plus SetBounds pins the form at (20, 20) with its streamed size, so the screen
    // points MoveTo and Click compute are fixed.
    void SetUp() override {
        demotest::UseHeadlessScreen();
        Form.reset(rtl::Create<TDemoButtonsForm>(nullptr));
        ASSERT_TRUE(vcl::ReadComponentRes("TDEMOBUTTONS", Form.get()));
        ASSERT_TRUE(Form->ovGPButton5 && Form->ovGPButton1 && Form->ovGPButton2);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(20, 20, Form->GetWidth(), Form->GetHeight());
        // Somewhere for the focus to be when no button should have it.
        Elsewhere = rtl::Create<vcl::TEdit>(Form.get());
        Elsewhere->SetParent(Form.get());
        Elsewhere->SetBounds(300, 120, 100, 20);
        Form->Show();
        // Focus goes to the edit only after Show, so no button starts focused and the first shots
        // show unfocused faces.
        Elsewhere->SetFocus();
        Pump();
    }

    // Messages are handled before presenting, so a capture taken after Pump sees what the latest
    // input painted.
    static void Pump() {
        vcl::Application()->ProcessMessages();
        win::PresentWindows();
    }
    static win::HeadlessBackend& Input() { return *win::GetHeadlessBackend(); }
    // The headless backend moves the pointer in screen coordinates, so the client point is
    // converted first; pumping lets the control see the pointer arrive and repaint hot.
    void MoveTo(vcl::TControl* AControl, int X, int Y) {
        const vcl::TPoint P = AControl->ClientToScreen(vcl::Point(X, Y));
        Input().MoveMouse(P.X, P.Y);
        Pump();
    }
    // Two pixels in from the form's bottom-right corner lies outside every button, so no button
    // stays hot.
    void MoveAway() { MoveTo(Form.get(), Form->GetWidth() - 2, Form->GetHeight() - 2); }

    // The button in normal, hot, pressed, focused and disabled state, side by side.
    std::unique_ptr<vcl::TBitmap> Strip(TovGPButton* B) {
        // Five shots, normal, hot, pressed, focused and disabled, each drawn at Slot * W; a 134 x
        // 40 button gives a 670 x 40 strip with the pressed face at x = 268. The pointer leaves
        // before SetFocus so the focused face shows without hover, focus moves to Elsewhere before
        // disabling, and the button is enabled again so later strips find it usable.
        const int W = B->GetWidth(), H = B->GetHeight();
        auto Result = std::make_unique<vcl::TBitmap>();
        Result->SetPixelFormat(vcl::pf32bit);
        Result->SetSize(5 * W, H);
        int Slot = 0;
        auto Take = [&] {
            const auto Shot = demotest::Capture(B);
            Result->GetCanvas()->Draw(Slot++ * W, 0, Shot.get());
        };
        MoveAway();
        Take();
        MoveTo(B, W / 2, H / 2);
        Take();
        Input().PressButton();
        Pump();
        Take();
        Input().ReleaseButton();
        MoveAway();
        B->SetFocus();
        Pump();
        Take();
        Elsewhere->SetFocus();
        B->SetEnabled(false);
        Pump();
        Take();
        B->SetEnabled(true);
        return Result;
    }

    rtl::Owned<TDemoButtonsForm> Form;
    vcl::TEdit* Elsewhere = nullptr;
};

TEST_F(DemoButtons, StreamAsTheDemoSetsThem) {
    TovGPButton* B = Form->ovGPButton5;
    EXPECT_EQ(B->GetCaption(), "Change values");
    EXPECT_EQ(B->GetOptions()->GetShapeStyle(), orvanta::ovgpRoundedLeftRight);
    EXPECT_EQ(B->GetOptions()->GetFrameNormalColorAlpha(), 100);
    EXPECT_EQ(B->GetOptions()->GetShapeFillStyle(), orvanta::ovgpsfGradient);
    EXPECT_EQ(Form->ovGPButton2->GetWidth(), 91);
    EXPECT_EQ(Form->ovGPButton2->GetHeight(), 91);
    EXPECT_TRUE(B->OnClick);

    // The same button set up in code paints the same pixels: every streamed property arrived.
    auto* Coded = rtl::Create<TovGPButton>(Form.get());
    // The twin sits 90 pixels lower on the same panel so both paint over the same background; its
    // 10 x 10 bounds are replaced by ConfigureChangeValues with 134 x 40 at the same place, the
    // size the loop below compares over.
    Coded->SetParent(Form->ovPanel1);
    Coded->SetBounds(B->GetLeft(), B->GetTop() + 90, 10, 10);
    demotest::ConfigureChangeValues(Coded);
    Pump();
    const auto Streamed = demotest::Capture(B);
    const auto FromCode = demotest::Capture(Coded);
    // ASSERT_EQ stops at the first differing pixel, so a mismatch reports one coordinate instead
    // of thousands.
    for (int Y = 0; Y < B->GetHeight(); ++Y)
        for (int X = 0; X < B->GetWidth(); ++X)
            ASSERT_EQ(demotest::Rgb(Streamed.get(), X, Y), demotest::Rgb(FromCode.get(), X, Y))
                << "at " << X << ", " << Y;
}

// A round button streams square: its stored width gives way to its height once it is loaded.
TEST_F(DemoButtons, RoundButtonsLoadSquare) {
    // A second form read from inline text: a rounded button stored as 100 x 35 must come out 35 x
    // 35.
    rtl::Owned<TDemoButtonsForm> Other(rtl::Create<TDemoButtonsForm>(nullptr));
    vcl::ReadComponentFromText("TROUNDBUTTON", R"(object DemoButtonsForm: TDemoButtonsForm
  object Round: TovGPButton
    Left = 4
    Top = 4
    Width = 100
    Height = 35
    Options.ShapeStyle = ovgpRounded
  end
end
)",
                               Other.get());
    // A missing name gives null from FindComponent and another class gives null from dynamic_cast;
    // either fails the assertion.
    auto* Round = dynamic_cast<TovGPButton*>(Other->FindComponent("Round"));
    ASSERT_NE(Round, nullptr);
    EXPECT_EQ(Round->GetWidth(), 35);
    EXPECT_EQ(Round->GetHeight(), 35);
}

// The pixels that decide the look: background outside the capsule, the translucent red frame
// (opaque when hot), the faint gradient fill.
TEST_F(DemoButtons, ChangeValuesShowsTheSchemeColours) {
    TovGPButton* B = Form->ovGPButton5;
    // Splits a 0xRRGGBB value into channels and compares each within Tolerance; 0xF69292 is (246,
    // 146, 146) and passes the frame check below with tolerance 3.
    auto Near = [](uint32_t Rgb, int R, int G, int Bl, int Tolerance) {
        return std::abs(int(Rgb >> 16 & 0xFF) - R) <= Tolerance &&
               std::abs(int(Rgb >> 8 & 0xFF) - G) <= Tolerance && std::abs(int(Rgb & 0xFF) - Bl) <= Tolerance;
    };
    MoveAway();
    auto Normal = demotest::Capture(B);
    // A corner point outside the capsule's rounded end, so it must show the panel's background
    // exactly.
    EXPECT_EQ(demotest::Rgb(Normal.get(), 1, 1), 0xF0F0F0u);
    // The top frame at mid-width: at alpha 100 the red frame blends with the background into a
    // pale red.
    EXPECT_TRUE(Near(demotest::Rgb(Normal.get(), 67, 1), 246, 146, 146, 3))
        << std::hex << demotest::Rgb(Normal.get(), 67, 1);
    // Inside the fill near the left end, where the alpha-20 gradient leaves almost the background
    // with a faint red cast.
    EXPECT_TRUE(Near(demotest::Rgb(Normal.get(), 10, 20), 239, 224, 224, 3))
        << std::hex << demotest::Rgb(Normal.get(), 10, 20);
    // Hovering switches to the hot frame, expected fully red within one step per channel.
    MoveTo(B, 60, 20);
    auto Hot = demotest::Capture(B);
    EXPECT_TRUE(Near(demotest::Rgb(Hot.get(), 67, 1), 255, 0, 0, 1))
        << std::hex << demotest::Rgb(Hot.get(), 67, 1);
}

TEST_F(DemoButtons, ClicksReachTheFormsHandlers) {
    // Each button gets its own move, click and pump, so each handler must run exactly once; a
    // click reaching a neighbour would show as a count of two or zero.
    for (TovGPButton* B : {Form->ovGPButton5, Form->ovGPButton1, Form->ovGPButton2}) {
        const vcl::TPoint P = B->ClientToScreen(vcl::Point(B->GetWidth() / 2, B->GetHeight() / 2));
        Input().MoveMouse(P.X, P.Y);
        Input().Click(P.X, P.Y);
        Pump();
    }
    EXPECT_EQ(Form->ChangeClicks, 1);
    EXPECT_EQ(Form->FlipClicks, 1);
    EXPECT_EQ(Form->OkClicks, 1);
}

// Reviewed by eye: whole outlines, centred captions, the pressed gradient reversed.
TEST_F(DemoButtons, FacesMatchTheGoldenStrips) {
    // Pointers to members let the table name the buttons before resolving them against the live
    // form; the tolerance options go unchanged to MatchesGolden.
    const struct {
        TovGPButton* TDemoButtonsForm::*Button;
        const char* Golden;
    } Cases[] = {{&TDemoButtonsForm::ovGPButton5, "gp_button_change_values.png"},
                 {&TDemoButtonsForm::ovGPButton1, "gp_button_flip_page.png"},
                 {&TDemoButtonsForm::ovGPButton2, "gp_button_ok.png"}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Golden);
        const auto Picture = Strip(Form.get()->*C.Button);
        EXPECT_TRUE(testsupport::MatchesGolden(Picture.get(), C.Golden, {.MaxLevel = 1, .Fraction = 0}));
    }
}

} // namespace
