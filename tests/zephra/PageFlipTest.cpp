// tests/zephra/PageFlipTest.cpp
// A page flip end to end on a headless form: the event, the frames on screen at each quarter, the
// view freeing itself, closing mid-flip; and the transition kinds' angles.
#include "ZPLayerTestSupport.h"
#include "support/Golden.h"
#include "platform/vcl/VclTestSupport.h"

#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/GpuSurfaces.h"
#include "zephra/ZPControls.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <string>

namespace {

using namespace zptest;
using vcltest::Make;
using vcltest::Pump;

// A recording OnChangePage that also looks at the form the moment it fires.
class TPageEvents : public rtl::TObject {
public:
    // The probe runs inside the event itself, so it sees the view, the form and the screen exactly
    // as they are when OnChangePage fires.
    void Changed(rtl::TObject*) {
        ++Count;
        if (Probe)
            Probe();
    }
    // Bound to this object, which lives as long as the fixture that holds the view.
    rtl::TNotifyEvent Event() { return rtl::TNotifyEvent::Make<&TPageEvents::Changed>(this); }
    int Count = 0;
    std::function<void()> Probe;
};

vcltest::TRecordingControl* AddBox(vcl::TWinControl* AParent, int X, int Y, int AWidth, int AHeight,
                                   vcl::TColor AColor) {
    // Owned by the parent's owner, so it goes when the form is freed.
    auto* Box = Make<vcltest::TRecordingControl>(AParent->GetOwner());
    Box->Fill = AColor;
    Box->SetBounds(X, Y, AWidth, AHeight);
    Box->SetParent(AParent);
    return Box;
}

// 664 x 464 form, transparent client-aligned page view; page 1 red with a yellow box at (20, 20),
// page 2 blue with a green box at (544, 344). Flips of 1 s on a manual engine.
class PageFlip : public testing::Test {
protected:
    void SetUp() override {
        ResetGpu();
        ResetTransactions();
        // The manual engine's clock reads Now, so time only moves through Step.
        auto E = TZPAnimationThread::CreateManual([this] { return Now; });
        Engine = E.get();
        InstallAnimationThread(std::move(E));
        Form = Make<vcltest::TPlainForm>(nullptr);
        Form->SetColor(vcl::clBtnFace);
        Form->SetBounds(0, 0, 664, 464);
        View = Make<TZPPageView>(Form);
        View->SetParent(Form);
        View->SetAlign(vcl::alClient);
        View->SetTransparent(true);
        View->SetTransitionDuration(1);
        View->SetTransitionKind(TZPPageViewTransitionKind::zppv3DYRotation);
        // Adding a second page at run time flips to it; the scene is set up without flips.
        View->SetTransitionEnabled(false);
        Page1 = View->GetPages()->Add()->GetPage();
        Page1->SetFillColor(vcl::clRed);
        AddBox(Page1, 20, 20, 100, 100, vcl::clYellow);
        Page2 = View->GetPages()->Add()->GetPage();
        Page2->SetFillColor(vcl::clBlue);
        AddBox(Page2, 544, 344, 100, 100, vcl::clLime);
        View->SetPageIndex(0);
        View->SetTransitionEnabled(true);
        View->OnChangePage = Events.Event();
        Form->Show();
        Pump();
    }
    void TearDown() override {
        // A test may already have freed the form and left Form null.
        if (Form)
            Form->Free();
        // Pumping after Free lets the queued messages run before the engine is removed.
        Pump();
        InstallAnimationThread(nullptr);
        ResetTransactions();
    }
    // Advances the clock and the engine's delta by the same amount, runs one tick, then pumps so
    // the form repaints. Eight steps of 0.125 make up the 1 s flip.
    void Step(double ADelta) {
        Now += ADelta;
        Engine->SetDeltaTime(ADelta);
        Engine->ProcessAnimations();
        Pump();
    }
    win::TPixelImage Screen(const std::string& AName) {
        // Each grab is saved to the temporary directory as page-flip-<AName>.png, so it can be
        // looked at after a run.
        win::TPixelImage Image = vcltest::GrabWindow(Form->Handle());
        Image.SavePng((std::filesystem::temp_directory_path() / ("page-flip-" + AName + ".png")).string());
        return Image;
    }
    TZPTransitionView* Transition() {
        // Only the form's direct children are searched. The result is null once the transition
        // view has freed itself.
        for (int I = 0; I < Form->GetControlCount(); ++I)
            if (auto* T = dynamic_cast<TZPTransitionView*>(Form->GetControl(I)))
                return T;
        return nullptr;
    }
    static bool Has(const win::TPixelImage& AImage, uint32_t ARgb) {
        for (uint32_t P : AImage.Pixels)
            if ((P & 0xFFFFFF) == ARgb)
                return true;
        return false;
    }
    // Green is not tested, so yellow counts as red too.
    static bool IsRed(uint32_t ARgb) { return ((ARgb >> 16) & 0xFF) > 128 && (ARgb & 0xFF) < 100; }
    // The height of the red picture in column X.
    static int RedColumn(const win::TPixelImage& AImage, int X) {
        int Run = 0;
        // Counts the matching pixels anywhere in the column, not only a single run.
        for (int Y = 0; Y < AImage.Height; ++Y)
            Run += IsRed(AImage.Rgb(X, Y)) ? 1 : 0;
        return Run;
    }
    // The red picture's first and last column along the middle row.
    static std::pair<int, int> RedSpan(const win::TPixelImage& AImage) {
        int First = -1, Last = -1;
        // Row 232 is half of the form's 464.
        for (int X = 0; X < AImage.Width; ++X)
            if (IsRed(AImage.Rgb(X, 232))) {
                First = First < 0 ? X : First;
                Last = X;
            }
        return {First, Last};
    }

    double Now = 0;
    TZPAnimationThread* Engine = nullptr;
    vcltest::TPlainForm* Form = nullptr;
    TZPPageView* View = nullptr;
    TZPPageViewPage* Page1 = nullptr;
    TZPPageViewPage* Page2 = nullptr;
    TPageEvents Events;
};

const uint32_t Yellow = 0xFFFF00;
const uint32_t RedRgb = 0xFF0000;
const uint32_t BlueRgb = 0x0000FF;

// The probe fires during SetPageIndex. It expects the new index, the transition view as the last
// (top) control and four animations on the engine, while the screen still shows page 1's yellow
// box at (50, 50).
TEST_F(PageFlip, TheEventFiresAtOnceWithTheFlipOnlyBegun) {
    bool Probed = false;
    Events.Probe = [&] {
        Probed = true;
        EXPECT_EQ(View->GetPageIndex(), 1);
        EXPECT_EQ(Form->GetControl(Form->GetControlCount() - 1), Transition()) << "the view lies on top";
        EXPECT_EQ(Engine->Count(), 4);
        EXPECT_EQ(Screen("event").Rgb(50, 50), Yellow) << "the screen still shows page 1";
    };
    View->SetPageIndex(1);
    EXPECT_TRUE(Probed);
    EXPECT_EQ(Events.Count, 1);
    EXPECT_TRUE(Page2->GetVisible());
    EXPECT_FALSE(Page1->GetVisible());
}

TEST_F(PageFlip, FramesAtEachQuarterAndTheEnd) {
    // The colour of the form's face, which shows where the turning page no longer covers it.
    const uint32_t Face = vcltest::Rgb(vcl::clBtnFace);
    View->SetPageIndex(1);
    Pump();
    {
        const win::TPixelImage S = Screen("0");
        EXPECT_EQ(S.Rgb(50, 50), Yellow);
    }
    // Two steps make 0.25 s, a quarter of the flip.
    Step(0.125);
    Step(0.125);
    {
        const win::TPixelImage S = Screen("25");
        std::vector<uint8_t> Bgra(S.Pixels.size() * 4);
        // On this little-endian platform, each 0x00RRGGBB word lies in memory as B, G, R, 0, which
        // is the byte layout ToBitmap is given.
        std::memcpy(Bgra.data(), S.Pixels.data(), Bgra.size());
        EXPECT_TRUE(testsupport::MatchesGolden(ToBitmap(Bgra, S.Width, S.Height).get(), "page-flip-25.png", {1, 0.002}));
        // The centre is still red, while columns 10 and 654 show the face around the narrowed
        // page. No blue means the destination is not drawn yet.
        EXPECT_EQ(S.Rgb(332, 232), RedRgb);
        EXPECT_EQ(S.Rgb(10, 232), Face);
        EXPECT_EQ(S.Rgb(654, 232), Face);
        EXPECT_FALSE(Has(S, BlueRgb));
        // Turning about Y under perspective, one side comes nearer than the other: 20 px inside
        // each edge the picture's heights differ by more than a tenth.
        const auto [First, Last] = RedSpan(S);
        ASSERT_GE(First, 0);
        // Measured 20 columns inside each edge of the red span on the middle row.
        const int Left = RedColumn(S, First + 20);
        const int Right = RedColumn(S, Last - 20);
        EXPECT_GT(std::abs(Left - Right), std::max(Left, Right) / 10) << Left << " vs " << Right;
    }
    Step(0.125);
    Step(0.125);
    {
        const win::TPixelImage S = Screen("50");
        // Half-way, the page is edge-on: any pixel other than the face outside columns 329 to 335
        // counts as stray.
        int Stray = 0;
        for (int Y = 0; Y < S.Height; ++Y)
            for (int X = 0; X < S.Width; ++X)
                if ((X < 329 || X > 335) && S.Rgb(X, Y) != Face)
                    ++Stray;
        EXPECT_EQ(Stray, 0) << "edge-on, only a sliver in the middle columns";
    }
    Step(0.125);
    Step(0.125);
    {
        const win::TPixelImage S = Screen("75");
        // At 0.75 s the blue destination covers the centre and no red is left.
        EXPECT_EQ(S.Rgb(332, 232), BlueRgb);
        EXPECT_FALSE(Has(S, RedRgb));
    }
    // Three steps bring the clock to 1.125 s, past the end. The final Pump lets the view free
    // itself.
    Step(0.125);
    Step(0.125);
    Step(0.125);
    Pump();
    EXPECT_EQ(Transition(), nullptr);
    EXPECT_EQ(TZPCustomLayerView::FlushBufferCount(), -1);
    const win::TPixelImage S = Screen("100");
    // Page 2's green box covers 544 to 644 by 344 to 444, which contains (600, 400).
    EXPECT_EQ(S.Rgb(50, 50), BlueRgb);
    EXPECT_EQ(S.Rgb(600, 400), 0x00FF00u);
}

TEST_F(PageFlip, WithoutFreeOnFinishTheViewStaysOnTheDestination) {
    View->SetPageIndex(1);
    TZPTransitionView* T = Transition();
    ASSERT_NE(T, nullptr);
    // Set after the flip has begun. Ten steps, 1.25 s, then run past its end.
    T->SetFreeOnFinish(false);
    for (int I = 0; I < 10; ++I)
        Step(0.125);
    ASSERT_EQ(Transition(), T);
    const win::TPixelImage S = Screen("kept");
    EXPECT_EQ(S.Rgb(600, 400), 0x00FF00u);
    EXPECT_EQ(S.Rgb(332, 232), BlueRgb);
    // Without FreeOnFinish the pictures are ours as well.
    std::unique_ptr<vcl::TBitmap> Pictures[] = {std::unique_ptr<vcl::TBitmap>(T->GetSourceBitmap()),
                                                std::unique_ptr<vcl::TBitmap>(T->GetDestBitmap()),
                                                std::unique_ptr<vcl::TBitmap>(T->GetBackground())};
    T->Free();
}

TEST_F(PageFlip, FreeingTheFormMidFlipLeavesNothingToTouchIt) {
    View->SetPageIndex(1);
    // A quarter of the way into the flip, the form and the view on it are freed.
    Step(0.125);
    Step(0.125);
    Form->Free();
    Form = nullptr;
    for (int I = 0; I < 10; ++I)
        Step(0.125);
    // Both counts are expected back where they were without a flip, with the form already gone.
    EXPECT_EQ(Engine->Count(), 0);
    EXPECT_EQ(TZPCustomLayerView::FlushBufferCount(), -1);
}

TEST_F(PageFlip, WithTheRealWorkerTheViewIsGoneSoonAfterTheFlip) {
    // Installing null means the next start creates the real worker.
    InstallAnimationThread(nullptr); // the next start makes the real worker
    View->SetPageIndex(1);
    ASSERT_NE(Transition(), nullptr);
    // The flip's 1 s plus half a second to spare, polled every 5 ms with the message loop pumped.
    const double Deadline = GetCurTime() + 1.0 + 0.5;
    while (Transition() && GetCurTime() < Deadline) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Transition(), nullptr);
}

// The program ends mid-flip: the units shut down with a transition view alive on a form that the
// "Forms" unit frees last. Run in a fresh process (the rasteriser's threads do not survive a fork);
// under the sanitizers a double free or a leak fails the exit code.
TEST(PageFlipExit, ShuttingDownMidFlipExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the animation thread is gone after FinalizeUnits, and with 3
    // if it is not. The empty pattern accepts any output on stderr.
    EXPECT_EXIT(
        {
            ResetGpu();
            auto* Form = Make<vcltest::TPlainForm>(vcl::Application());
            Form->SetBounds(0, 0, 200, 150);
            auto* View = Make<TZPPageView>(Form);
            View->SetParent(Form);
            View->SetAlign(vcl::alClient);
            View->SetTransitionEnabled(false);
            View->GetPages()->Add();
            View->GetPages()->Add();
            View->SetPageIndex(0);
            View->SetTransitionEnabled(true);
            Form->Show();
            Pump();
            View->SetPageIndex(1);
            for (int I = 0; I < 5; ++I) {
                // No manual engine is installed here, so the global thread is driven directly:
                // five ticks of 0.1 s, which is half-way through the default flip.
                AnimationThread()->SetDeltaTime(0.1);
                AnimationThread()->ProcessAnimations();
                Pump();
            }
            rtl::FinalizeUnits();
            std::exit(AnimationThread() == nullptr ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST(TransitionView, ANilTargetRaisesBeforeAnythingIsMade) {
    // Both counts are taken before the construction and compared after it, to show that the throw
    // happens before anything is created.
    const size_t Objects = LiveObjects();
    const int Batch = TZPCustomLayerView::FlushBufferCount();
    try {
        TZPTransitionView View(nullptr, nullptr, nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const rtl::Exception& E) {
        EXPECT_STREQ(E.what(), "Target can't be nil");
    }
    EXPECT_EQ(LiveObjects(), Objects);
    EXPECT_EQ(TZPCustomLayerView::FlushBufferCount(), Batch);
}

// The source's angles at the end of the first half, the destination's angles at the start, and the
// owner layer's m11 scale at that moment.
struct KindCase {
    TZPPageViewTransitionKind Kind;
    TZPTransitionKind Expected;
    float SourceEndX, SourceEndY, DestStartX, DestStartY, Scale;
};

TEST_F(PageFlip, KindsMapCrosswiseAndTurnTheirAngles) {
    using enum TZPPageViewTransitionKind;
    using enum TZPTransitionKind;
    const KindCase Cases[] = {
        {zppv3DYRotation, tvYRotation, 0, 90, 0, -90, 0.65f},
        {zppv3DXRotation, tvXRotation, 90, 0, -90, 0, 0.65f},
        {zppv3DYXRotation, tvYXRotation, 90, 90, 45, -90, 0.65f},
        {zppv3DXYRotation, tvXYRotation, 90, -90, -90, 45, 0.65f},
        {zppv3DYRotation270, tvYRotation270, 0, 270, 0, -270, 0.325f},
        {zppv3DXRotation270, tvXRotation270, 270, 0, -270, 0, 0.325f},
        {zppv3DYXRotation270, tvYXRotation270, 270, 270, 45, -270, 0.325f},
        {zppv3DXYRotation270, tvXYRotation270, 270, -270, -270, 45, 0.325f},
    };
    for (const KindCase& C : Cases) {
        SCOPED_TRACE(int(C.Kind));
        EXPECT_EQ(TransitionKindOf(C.Kind), C.Expected);
        View->SetTransitionKind(C.Kind);
        // The index toggles, so every case starts a new flip in the opposite direction from the
        // case before.
        View->SetPageIndex(View->GetPageIndex() == 0 ? 1 : 0);
        TZPTransitionView* T = Transition();
        ASSERT_NE(T, nullptr);
        EXPECT_EQ(T->GetKind(), C.Expected);
        EXPECT_FLOAT_EQ(T->GetDest()->GetXRotationAngle(), C.DestStartX);
        EXPECT_FLOAT_EQ(T->GetDest()->GetYRotationAngle(), C.DestStartY);
        // Half of the 1 s duration, which ends the first half, when the source's end angles and
        // the scale are checked.
        Step(0.5); // the first half ends
        EXPECT_NEAR(T->GetSource()->GetXRotationAngle(), C.SourceEndX, 1e-3);
        EXPECT_NEAR(T->GetSource()->GetYRotationAngle(), C.SourceEndY, 1e-3);
        EXPECT_NEAR(T->GetOwnerLayer()->GetTransform().m11, C.Scale, 1e-4);
        // 0.625 s more brings the clock to 1.125 s, past the end, so the view has freed itself
        // before the next case starts.
        for (int I = 0; I < 5; ++I)
            Step(0.125);
        EXPECT_EQ(Transition(), nullptr);
    }
}

} // namespace
