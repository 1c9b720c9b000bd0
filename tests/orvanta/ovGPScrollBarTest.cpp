// tests/orvanta/ovGPScrollBarTest.cpp
// The painted scroll bar: thumb geometry, parameters, dragging, track repeat and thumb states.
#include "DrawTestSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovGPExtControls.h"
#include "platform/gdiplus/RecordingBackend.h"
#include "platform/vcl/Forms.h"

using namespace orvanta;
using pumpsupport::Pump;

namespace {

// A bar whose RePaint draws at once into a bitmap, so the thumb follows every step.
class TTestBar : public TovGPControlScrollBar {
    RTL_CLASS(TTestBar, TovGPControlScrollBar)
public:
    // The bitmap is 20 wide and ATrack+10 tall while the bar's bounds are 11 by ATrack, so every
    // painted pixel of the bar lands inside the bitmap.
    TTestBar(vcl::TWinControl* AControl, int ATrack)
        : TovGPControlScrollBar(AControl, true), FPixels(20, ATrack + 10) {
        SetBoundsRect(TRect(0, 0, 11, ATrack));
    }
    TovGPControlScrollBarOptions* GetOptions() override { return &Options; }
    // Paints at once instead of waiting for the message queue, so a TGPCallRecorder opened around
    // a call sees the thumb's fill calls straight away.
    void RePaint() override {
        ++Paints;
        gdip::TGPGraphics G(FPixels.DC());
        Draw(&G);
    }
    TovGPControlScrollBarOptions Options;
    int Paints = 0;
    std::vector<int> Changes;
    // Stores the position at each OnChange, so tests can tell which setters fire the event and in
    // what order.
    void Changed(rtl::TObject*) { Changes.push_back(GetPosition()); }

private:
    drawtest::TPixels FPixels;
};

RTL_DESCRIBE(TTestBar, B) {}

class GPScrollBar : public testing::Test {
protected:
    GPScrollBar() { Form->SetBounds(0, 0, 100, 100); }
    // The bars are destroyed before the form they were created on, so none outlives its control.
    ~GPScrollBar() override {
        Bars.clear();
        Form->Free();
    }
    // OnChange is wired before SetParams, so any change fired by the initial parameters would be
    // recorded too.
    TTestBar* Bar(int ATrack, int AMin, int AMax, int APage, int APos) {
        Bars.push_back(std::make_unique<TTestBar>(Form, ATrack));
        TTestBar* B = Bars.back().get();
        B->OnChange = rtl::MakeEvent<&TTestBar::Changed>(B);
        B->SetParams(AMin, AMax, APage, APos, true);
        return B;
    }
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    std::vector<std::unique_ptr<TTestBar>> Bars;
};

TEST_F(GPScrollBar, ThumbLengthFollowsThePageWithinTwiceTheThicknessAndTheTrack) {
    struct Case {
        int Track, Page, Length;
    };
    // Track 200 with page 50 of 100 positions gives 200*50/100 = 100; page 1 gives 2, raised to 22
    // (twice the thickness 11); track 20 caps that 22 at 20; page 0 also takes the 22 minimum.
    const Case Cases[] = {{200, 50, 100}, {200, 1, 22}, {20, 1, 20}, {200, 0, 22}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "track " << C.Track << " page " << C.Page);
        TTestBar* B = Bar(C.Track, 0, 99, C.Page, 0);
        EXPECT_EQ(B->ThumbRect.Height(), C.Length);
        EXPECT_EQ(B->ThumbRect.Top, 0);
        EXPECT_EQ(B->ThumbRect.Width(), 11);
    }
}

TEST_F(GPScrollBar, ParamsClampSilentlyAndPositionsStopAtTheLastPage) {
    // Page 150 exceeds the 101 positions of 0..100 and becomes 0, and setting the params records
    // no change.
    TTestBar* B = Bar(200, 0, 100, 150, 20);
    EXPECT_EQ(B->GetPageSize(), 0) << "a page beyond the range is dropped";
    EXPECT_EQ(B->GetPosition(), 20);
    EXPECT_TRUE(B->Changes.empty());
    B->SetPosition(1000, true);
    EXPECT_EQ(B->GetPosition(), 100) << "without a page the last position is the maximum";
    B->SetPosition(-5, true);
    EXPECT_EQ(B->GetPosition(), 0);
    EXPECT_EQ(B->Changes, (std::vector<int>{100, 0}));
    // With page 50 on 0..99 the last position is 99-50+1 = 50, so 70 clamps to 50.
    B->SetParams(0, 99, 50, 70, false);
    EXPECT_EQ(B->GetPosition(), 50);

    // The recorder opens before the empty bar is made: a range of 0..0 hides it and it must issue
    // no drawing calls.
    gdip::TGPCallRecorder Recorder;
    TTestBar* Empty = Bar(200, 0, 0, 0, 0);
    EXPECT_FALSE(Empty->GetVisible());
    EXPECT_EQ(Recorder.Calls().size(), 0u);
}

TEST_F(GPScrollBar, DraggingTheThumbMapsPixelsToPositions) {
    struct Case {
        int By, Position;
    };
    // The thumb is 100 px on a 200 px track, leaving 100 px for positions 0..50, so 2 px per
    // position: 50 px gives 25, while -30 and 400 clamp to 0 and 50.
    const Case Cases[] = {{50, 25}, {-30, 0}, {400, 50}, {0, 0}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.By);
        TTestBar* B = Bar(200, 0, 99, 50, 0);
        // y=10 lies inside the thumb, which spans 0..100.
        B->MouseDown(5, 10);
        EXPECT_EQ(B->FThumbState, ovsPressed);
        B->MouseMove(5, 10 + C.By);
        EXPECT_EQ(B->GetPosition(), C.Position);
        B->MouseUp(5, 10 + C.By);
    }
}

TEST_F(GPScrollBar, TrackPressRepeatsAfterTheDelayUntilTheThumbReachesThePointer) {
    pumpsupport::TFakeClock Clock;
    auto Advance = [&](double AMs) {
        Clock.Advance(AMs);
        Pump();
    };
    // The thumb is 200*100/1000 = 20 px, so y=190 lies on the track below it, and the last
    // position is 999-100+1 = 900.
    TTestBar* B = Bar(200, 0, 999, 100, 0);
    B->MouseDown(5, 190);
    Pump();
    EXPECT_EQ(B->GetPosition(), 0) << "nothing at the press";
    Advance(499);
    EXPECT_EQ(B->GetPosition(), 0);
    Advance(1);
    EXPECT_EQ(B->GetPosition(), 100);
    for (int Expected = 200; Expected <= 900; Expected += 100) {
        Advance(100);
        EXPECT_EQ(B->GetPosition(), Expected);
    }
    // At 900 the thumb spans 180..200 and covers y=190, so no further page step happens.
    Advance(100);
    EXPECT_EQ(B->GetPosition(), 900);
    EXPECT_FALSE(B->FDown) << "the thumb covers the pointer: the repeat ends";
    B->MouseUp(5, 190);

    // Released before the 500 ms delay, the press pages once on release and no timer steps follow.
    TTestBar* Short = Bar(200, 0, 999, 100, 0);
    Short->MouseDown(5, 190);
    Short->MouseUp(5, 190);
    EXPECT_EQ(Short->GetPosition(), 100) << "a short click steps once at the release";
    Advance(600);
    EXPECT_EQ(Short->GetPosition(), 100);
}

TEST_F(GPScrollBar, ThumbStatesPickTheirAlpha) {
    TTestBar* B = Bar(200, 0, 99, 50, 0);
    auto ThumbAlpha = [&] {
        gdip::TGPCallRecorder Recorder;
        B->RePaint();
        const auto Fills = Recorder.Find(gdip::TGPOp::FillRectangle);
        // The last rectangle fill is taken to be the thumb; its alpha is the top byte of the ARGB
        // brush colour.
        return Fills.empty() ? -1 : int(Fills.back()->Brush->Color >> 24);
    };
    // Alpha is 50 at rest, 100 while hovered and 150 while pressed.
    EXPECT_EQ(ThumbAlpha(), 50);
    B->MouseMove(5, 50);
    EXPECT_EQ(ThumbAlpha(), 100);
    B->MouseDown(5, 50);
    EXPECT_EQ(ThumbAlpha(), 150);
    B->MouseUp(5, 50);
    EXPECT_EQ(ThumbAlpha(), 100);
    B->MouseLeave();
    EXPECT_EQ(ThumbAlpha(), 50);
    B->MouseDown(5, 50);
    // y=150 lies outside the thumb at 0..100.
    B->MouseUp(5, 150);
    EXPECT_EQ(B->FThumbState, ovsNormal) << "released off the thumb";
}

TEST_F(GPScrollBar, OptionsGuardTheirLimitsAndAssignFiresNothing) {
    TovGPControlScrollBarOptions A, B;
    int Fired = 0;
    struct TCount {
        int* N;
        void Hit(rtl::TObject*) { ++*N; }
    } Counter{&Fired};
    A.OnChange = rtl::MakeEvent<&TCount::Hit>(&Counter);
    // Size 5 is refused and size stays 11, while border width -1 is clamped to 0; neither fires
    // OnChange.
    A.SetSize(5);
    A.SetBorderWidth(-1);
    EXPECT_EQ(A.GetSize(), 11);
    EXPECT_EQ(A.GetBorderWidth(), 0);
    EXPECT_EQ(Fired, 0);
    A.SetSize(7);
    EXPECT_EQ(Fired, 1);
    B.SetThumbRounded(true);
    B.SetFillColor(vcl::clRed);
    // Assign copies every option from B, its default size 11 included, and fires no OnChange.
    A.Assign(&B);
    EXPECT_EQ(Fired, 1);
    EXPECT_TRUE(A.GetThumbRounded());
    EXPECT_EQ(A.GetFillColor(), vcl::clRed);
    EXPECT_EQ(A.GetSize(), 11);
}

} // namespace
