// tests/orvanta/ovFrameBarTest.cpp
// The frame bar: header clicks and their events, frames made on demand, kept or freed, the sliding
// passes paced by the system tick, layout and scrolling, scaling, streaming of the open index, and
// the frame adapter.
#include "DrawTestSupport.h"
#include "HeadlessSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovExtControls.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/TickCount.h"
#include "platform/win/Windows.h"

#include <string>
#include <vector>

using namespace orvanta;
using pumpsupport::Pump;
using vcl::TRect;

namespace {

class TTestFrameBar : public TovFrameBar {
    RTL_CLASS(TTestFrameBar, TovFrameBar)
public:
    explicit TTestFrameBar(rtl::TComponent* AOwner) : TovFrameBar(AOwner) {}
    using TovFrameBar::ChangeScale;
    using TovFrameBar::Loaded;
};
RTL_DESCRIBE(TTestFrameBar, B) {}

// Fixture that builds a borderless form with a 250 x 480 bar of three items. Every frame event and
// change event writes to Log, and all tick reads go through OnTick, so paced waits are counted and
// can be watched.
class FrameBar : public testing::Test {
protected:
    FrameBar() {
        win::ResetInputState();
        // The tick source is set to nullptr in the destructor, after the form is freed, so a later
        // test never calls into this fixture's OnTick.
        win::SetTickCountSource([this] { return OnTick(); });
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 300, 500);
        Bar->SetParent(Form);
        Bar->SetBounds(10, 10, 250, 480);
        for (int I = 0; I < 3; ++I) {
            TovFrameBarItem* Item = Bar->GetItems()->Add();
            Item->SetCaption("Item " + std::to_string(I));
            Hook(Item);
        }
        Bar->OnFrameChanging = rtl::MakeEvent<&FrameBar::Changing>(this);
        Bar->OnFrameChange = rtl::MakeEvent<&FrameBar::Change>(this);
        Form->Show();
        Pump();
    }
    // The bar and every frame made in Create are owned by Form, so freeing Form frees them too.
    // The pump lets the pending window messages run before the tick source and input state are
    // reset.
    ~FrameBar() override {
        Form->Free();
        Pump();
        win::SetTickCountSource(nullptr);
        win::ResetInputState();
    }

    // Used both for the three items made in the constructor and for the items added to the
    // streamed bar, so both log the same way.
    void Hook(TovFrameBarItem* AItem) {
        AItem->OnFrameCreate = rtl::MakeEvent<&FrameBar::Create>(this);
        AItem->OnFrameDestroy = rtl::MakeEvent<&FrameBar::Destroy>(this);
        AItem->OnFrameShow = rtl::MakeEvent<&FrameBar::Show>(this);
        AItem->OnFrameClose = rtl::MakeEvent<&FrameBar::Close>(this);
        AItem->OnClick = rtl::MakeEvent<&FrameBar::Click>(this);
    }
    // Assumes the sender is a TovFrameBarItem, which holds for the per-item handlers that Hook
    // installs.
    static int IndexOf(rtl::TObject* AItem) { return static_cast<TovFrameBarItem*>(AItem)->GetIndex(); }
    void Create(rtl::TObject* Sender, vcl::TCustomFrame*& AFrame) {
        Log.push_back("Create(" + std::to_string(IndexOf(Sender)) + ")");
        // Each frame is 120 high, which is the full amount Showing reaches once a slide has
        // finished.
        AFrame = rtl::Create<vcl::TFrame>(Form);
        AFrame->SetHeight(120);
    }
    void Destroy(rtl::TObject* Sender, vcl::TCustomFrame*&, bool& ACanDestroy) {
        Log.push_back("Destroy(" + std::to_string(IndexOf(Sender)) + ")");
        // Clearing ACanDestroy keeps the frame, so the kept-frame test can check that the same
        // object is hidden and later reused.
        ACanDestroy = !KeepFrames;
    }
    void Show(rtl::TObject* Sender) { Log.push_back("Show(" + std::to_string(IndexOf(Sender)) + ")"); }
    void Close(rtl::TObject* Sender) { Log.push_back("Close(" + std::to_string(IndexOf(Sender)) + ")"); }
    void Click(rtl::TObject*) { Log.push_back("Click"); }
    void Changing(rtl::TObject*, TovFrameBarItem*) { Log.push_back("Changing"); }
    void Change(rtl::TObject*, TovFrameBarItem* AItem) { Log.push_back("Change(" + std::to_string(AItem->GetIndex()) + ")"); }

    // Every read moves the tick, so a paced wait ends at its first look; each read may probe.
    win::DWORD OnTick() {
        ++TickReads;
        if (Probe)
            Probe();
        // Each read advances the tick by 16, so the first read returns 1016. Probe runs before the
        // value is returned, so it sees the bar as it is at that read.
        return Tick += 16;
    }

    void ClickHeader(int AIndex) {
        TovFrameBarItemButton* Button = Bar->GetItems()->GetItem(AIndex)->FrameButton;
        // The centre of the header in client coordinates, made into screen coordinates because
        // queued input is placed on the screen.
        win::POINT P{Button->GetWidth() / 2, Button->GetHeight() / 2};
        win::ClientToScreen(Button->GetHandle(), &P);
        for (auto Kind : {win::TInputEvent::TKind::MouseMove, win::TInputEvent::TKind::MouseDown,
                          win::TInputEvent::TKind::MouseUp}) {
            win::TInputEvent E;
            E.Kind = Kind;
            E.Point = P;
            E.Button = win::VK_LBUTTON;
            win::QueueInput(E);
            // Pumping after each of move, down and up lets the button handle each one before the
            // next is queued.
            Pump();
        }
    }
    TovFrameBarItem* Item(int AIndex) const { return Bar->GetItems()->GetItem(AIndex); }
    // How much of the item's frame shows below its header, from where the frame lies.
    int Showing(int AIndex) const {
        TovFrameBarItem* I = Item(AIndex);
        // A missing or hidden frame counts as nothing showing.
        if (!I->Frame || !I->Frame->GetVisible())
            return 0;
        const int HeaderBottom = I->FrameButton->GetTop() + I->FrameButton->GetHeight();
        // The frame's bottom below the header's bottom: with a header bottom of 52 and a frame top
        // of -48, 120 high, this gives -48 - 52 + 120 = 20.
        return I->Frame->GetTop() - HeaderBottom + I->Frame->GetHeight();
    }
    // The frame's window region as "top..bottom", "whole" without one.
    std::string Region(int AIndex) const {
        // An empty region that only receives a copy of the window region; it is deleted before
        // returning.
        win::HRGN R = gdi::CreateRectRgn(0, 0, 0, 0);
        const int Kind = win::GetWindowRgn(Item(AIndex)->Frame->GetHandle(), R);
        win::RECT Box{};
        gdi::GetRgnBox(R, &Box);
        gdi::DeleteObject(R);
        // GetWindowRgn returns ERROR when the window has no region, which means the whole frame is
        // visible.
        return Kind == gdi::ERROR ? "whole" : std::to_string(Box.top) + ".." + std::to_string(Box.bottom);
    }

    pumpsupport::TFakeClock Clock;
    // Owned by no one and freed in the destructor; Bar is owned by it.
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    TTestFrameBar* Bar = rtl::Create<TTestFrameBar>(Form);
    std::vector<std::string> Log;
    bool KeepFrames = false;
    win::DWORD Tick = 1000;
    int TickReads = 0;
    // Optional; when set it runs on every tick read.
    std::function<void()> Probe;
};

TEST_F(FrameBar, HeaderClicksOpenCloseAndReportInOrder) {
    struct TCase {
        const char* Name;
        bool CanOpenAll, CanCloseAll, Freeze;
        int Click;
        std::vector<std::string> Events;
        std::vector<TovFrameState> States;
    };
    const TCase Cases[] = {
        {"open another, one at a time", false, true, false, 1,
         {"Click", "Changing", "Create(1)", "Change(1)", "Destroy(0)", "Show(1)", "Close(0)"},
         {ovfsFrameClosed, ovfsFrameOpened, ovfsFrameClosed}},
        {"close the only open one, closing all refused", true, false, false, 0, {"Click", "Changing"},
         {ovfsFrameOpened, ovfsFrameClosed, ovfsFrameClosed}},
        {"close the only open one", true, true, false, 0, {"Click", "Changing", "Destroy(0)", "Close(0)"},
         {ovfsFrameClosed, ovfsFrameClosed, ovfsFrameClosed}},
        {"frozen", true, true, true, 1, {"Click"}, {ovfsFrameOpened, ovfsFrameClosed, ovfsFrameClosed}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case starts from the same state: open and close-all are allowed, so item 0 opens,
        // and then the case's own flags are applied.
        Bar->CloseAllFrames();
        Bar->SetCanOpenAll(true);
        Bar->SetCanCloseAll(true);
        Bar->OpenFrame(0);
        Bar->SetCanOpenAll(C.CanOpenAll);
        Bar->SetCanCloseAll(C.CanCloseAll);
        // The frozen case shows that a frozen header logs only its Click: no Changing, and nothing
        // opens or closes.
        Item(C.Click)->SetFreezeState(C.Freeze);
        Pump();
        Log.clear();
        // The events are compared in order: the new frame is created before Change, and the old
        // one's Destroy and Close come after the new one is shown.
        ClickHeader(C.Click);
        EXPECT_EQ(Log, C.Events);
        for (int I = 0; I < 3; ++I)
            EXPECT_EQ(Item(I)->FrameState, C.States[size_t(I)]) << "item " << I;
        // Unfrozen before the next case resets the bar.
        Item(C.Click)->SetFreezeState(false);
    }
}

TEST_F(FrameBar, OpeningAndClosingSlideInPacedPassesWithTheHeaderLeftAlone) {
    std::vector<std::string> Seen;
    bool AfterPlacing = false;
    // The header above the sliding frame, as the screen shows it before anything moves.
    TovFrameBarItemButton* Header1 = Item(1)->FrameButton;
    win::POINT HeaderPoint{Header1->GetWidth() / 2, Header1->GetHeight() / 2};
    win::ClientToScreen(Header1->GetHandle(), &HeaderPoint);
    win::ScreenToClient(Form->GetHandle(), &HeaderPoint);
    auto HeaderRow = [&] {
        auto Shot = headlesssupport::GrabWindowBitmap(Form->GetHandle());
        const auto* Row = static_cast<const uint32_t*>(Shot->ScanLine(HeaderPoint.y));
        // Samples the header row from 20 px to 20 px short of twice the centre's x, so the strip
        // stays centred and clear of the ends.
        return std::vector<uint32_t>(Row + 20, Row + HeaderPoint.x * 2 - 20);
    };
    const std::vector<uint32_t> HeaderBefore = HeaderRow();
    int HeaderDamaged = 0;
    Probe = [&] {
        // Reads alternate: before placing a pass, then the paced wait after it.
        if (AfterPlacing && Item(1)->Frame) {
            Seen.push_back(std::to_string(Showing(1)) + " " + Region(1));
            // A bool adds 1 for each pass in which the header strip differs from how it looked
            // before opening.
            HeaderDamaged += HeaderRow() != HeaderBefore;
        }
        AfterPlacing = !AfterPlacing;
    };
    Bar->OpenFrame(1);
    EXPECT_EQ(HeaderDamaged, 0) << "the frame slides out from under its header";
    // Two reads per pass, one before placing and one for the wait, over seven passes going from 0
    // to 120 in steps of 20.
    EXPECT_EQ(TickReads, 14) << "seven paced waits";
    // The window region keeps only the frame's bottom rows: showing 20 of 120 is rows 100..120.
    // The region is removed once the frame is fully out.
    EXPECT_EQ(Seen, (std::vector<std::string>{"0 0..0", "20 100..120", "40 80..120", "60 60..120", "80 40..120",
                                              "100 20..120", "120 whole"}));
    const TRect Header = Item(1)->FrameButton->GetBoundsRect();
    // Headers are 25 high: item 0 fills y 2..27 and item 1 starts at 27, inset 2 px at each side.
    EXPECT_EQ(Header, TRect(2, 27, 2 + Bar->GetClientWidth() - 4, 52)) << "headers stack from y 2";

    Seen.clear();
    TickReads = 0;
    AfterPlacing = false;
    Bar->CloseFrame(1);
    // Closing passes go from 120 down to 20; releasing the frame after the last pass reads no
    // tick.
    EXPECT_EQ(TickReads, 12) << "six paced waits, none for the release";
    EXPECT_EQ(Seen, (std::vector<std::string>{"120 whole", "100 20..120", "80 40..120", "60 60..120", "40 80..120",
                                              "20 100..120"}));
    EXPECT_EQ(Item(1)->Frame, nullptr) << "released";
    // 2 + 3 x 25 + 2 = 79 once every frame is closed.
    EXPECT_EQ(Bar->GetVertScrollBar()->GetRange(), 79) << "three headers, 2 px above and below";
}

TEST_F(FrameBar, WithoutAnimationOrWhileHiddenNothingSlides) {
    Bar->SetAnimation(false);
    Bar->OpenFrame(1);
    EXPECT_EQ(TickReads, 0);
    EXPECT_EQ(Showing(1), 120);
    EXPECT_EQ(Bar->GetActiveFrameIndex(), 1);
    // A direct OpenFrame logs no Changing, unlike a header click.
    EXPECT_EQ(Log, (std::vector<std::string>{"Create(1)", "Change(1)", "Show(1)"}));

    Bar->CloseAllFrames();
    Bar->SetAnimation(true);
    Bar->SetVisible(false);
    Bar->OpenFrame(1);
    // While the bar is hidden, OpenFrame opens nothing and reads no tick.
    EXPECT_EQ(Bar->GetActiveFrameIndex(), -1);
    EXPECT_EQ(TickReads, 0);
}

TEST_F(FrameBar, AKeptFrameIsHiddenReusedAndOfferedAgainOnEveryLayout) {
    KeepFrames = true;
    Bar->OpenFrame(0);
    vcl::TCustomFrame* Frame = Item(0)->Frame;
    Bar->CloseFrame(0);
    EXPECT_EQ(Item(0)->Frame, Frame);
    EXPECT_FALSE(Frame->GetVisible());
    Log.clear();
    // Every layout offers the kept frame of a closed item to OnFrameDestroy again, one call per
    // AdjustControls.
    Bar->AdjustControls(false);
    Bar->AdjustControls(false);
    EXPECT_EQ(Log, (std::vector<std::string>{"Destroy(0)", "Destroy(0)"}));
    Log.clear();
    Bar->OpenFrame(0);
    EXPECT_EQ(Item(0)->Frame, Frame);
    EXPECT_TRUE(Frame->GetVisible());
    EXPECT_EQ(Log, (std::vector<std::string>{"Show(0)"})) << "no second OnFrameCreate, no OnFrameChange";
}

TEST_F(FrameBar, IndexesOutOfRange) {
    // An out-of-range index is ignored without raising events, but CloseFrame raises EListError
    // for it.
    Bar->SetActiveFrameIndex(5);
    EXPECT_EQ(Bar->GetActiveFrameIndex(), -1);
    EXPECT_TRUE(Log.empty());
    try {
        Bar->CloseFrame(5);
        FAIL() << "no exception";
    } catch (const rtl::EListError& E) {
        EXPECT_STREQ(E.what(), "List index out of bounds (5)");
    }
}

TEST_F(FrameBar, WheelScrollsByOneHeaderAndScalingScalesHeadersAndFont) {
    Bar->SetMouseWheelSupport(true);
    Bar->SetAnimation(false);
    Bar->SetHeight(200);
    Bar->OpenAllFrames();
    // With every frame open in a 200 high bar, the content is taller than the client, so the wheel
    // can scroll.
    ASSERT_GT(Bar->GetVertScrollBar()->GetRange(), Bar->GetClientHeight());
    // WORD(-120) puts one downward notch into the high word; it moves the scroll position by one
    // 25 px header.
    win::SendMessage(Bar->GetHandle(), win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, win::WORD(-120)), 0);
    EXPECT_EQ(Bar->GetVertScrollBar()->GetPosition(), 25);
    win::SendMessage(Bar->GetHandle(), win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Bar->GetVertScrollBar()->GetPosition(), 0);

    // ChangeScale(3, 2) scales by 3/2: the 25 px header height becomes 37.5, rounded to 38.
    Bar->ChangeScale(3, 2, false);
    EXPECT_EQ(Bar->GetButonHeight(), 38);
    EXPECT_EQ(Bar->GetScalePercent(), 150);
    EXPECT_EQ(Bar->GetButtonFont()->GetHeight(), -17);
}

TEST_F(FrameBar, MarginAndSpacingReachHiddenHeadersToo) {
    // A hidden item's header still takes the bar's margin and spacing.
    Item(2)->SetVisible(false);
    Bar->SetButtonMargin(4);
    Bar->SetButtonSpacing(7);
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Item(I)->FrameButton->GetMargin(), 4) << I;
        EXPECT_EQ(Item(I)->FrameButton->GetSpacing(), 7) << I;
    }
}

TEST_F(FrameBar, TheOpenIndexStreamedBeforeTheItemsOpensItsItem) {
    auto* Loaded = rtl::Create<TTestFrameBar>(Form);
    // Loading and reading are set so that SetActiveFrameIndex(1) arrives before any item exists,
    // as when a stream is read.
    Loaded->IncludeComponentState(rtl::TComponentState{rtl::csLoading, rtl::csReading});
    // Shares the fixture's handler so that Change(1) is logged for this bar too.
    Loaded->OnFrameChange = Bar->OnFrameChange;
    Loaded->SetActiveFrameIndex(1);
    for (int I = 0; I < 3; ++I)
        Hook(Loaded->GetItems()->Add());
    Loaded->SetParent(Form);
    // Reading is cleared while loading stays set, and then Loaded is called; Loaded opens item 1
    // at once, without paced passes.
    Loaded->ExcludeComponentState(rtl::TComponentState{rtl::csReading});
    Loaded->Loaded();
    EXPECT_EQ(Loaded->GetActiveFrameIndex(), 1);
    EXPECT_EQ(Loaded->GetItems()->GetItem(1)->FrameState, ovfsFrameOpened);
    ASSERT_NE(Loaded->GetItems()->GetItem(1)->Frame, nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"Create(1)", "Change(1)", "Show(1)"}));
    EXPECT_EQ(TickReads, 0) << "opened without passes";
}

TEST_F(FrameBar, AFrameFreedByItsOwnerClosesItsItem) {
    Bar->SetAnimation(false);
    Bar->OpenFrame(0);
    Bar->OpenFrame(1);
    // The frame is freed behind the bar's back; the item must clear its frame, adapter and height
    // and be laid out again.
    Item(0)->Frame->Free();
    EXPECT_EQ(Item(0)->Frame, nullptr);
    EXPECT_EQ(Item(0)->FrameAdapter, nullptr);
    EXPECT_EQ(Item(0)->FrameHeight, 0);
    EXPECT_EQ(Item(0)->FrameState, ovfsFrameClosed);
    // With frame 0 gone, item 1's header sits right below item 0's header.
    EXPECT_EQ(Item(1)->FrameButton->GetTop(), 27) << "laid out again without the frame";
}

TEST_F(FrameBar, TheAdapterShowsTheParentBackgroundOnlyInTheClassicLookAndGivesTheWindowProcBack) {
    Bar->SetAnimation(false);
    Bar->OpenFrame(0);
    vcl::TCustomFrame* Frame = Item(0)->Frame;
    ASSERT_NE(Item(0)->FrameAdapter, nullptr);
    for (const drawtest::TLook Look : {drawtest::TLook::Classic, drawtest::TLook::System}) {
        SCOPED_TRACE(drawtest::LookName(Look));
        // The look holds only for this pass of the loop, so each look erases under its own
        // setting.
        drawtest::TLookScope Scope(Look);
        Frame->SetColor(vcl::clRed);
        Form->SetColor(vcl::clLime);
        drawtest::TPixels Pixels(Frame->GetWidth(), Frame->GetHeight());
        // WM_ERASEBKGND goes straight to the frame, drawing into a bitmap the frame's size; the
        // pixel at 5,5 shows who erased it.
        win::SendMessage(Frame->GetHandle(), win::WM_ERASEBKGND, win::WPARAM(Pixels.DC()), 0);
        const uint32_t Got = Pixels.At(5, 5);
        if (Look == drawtest::TLook::Classic)
            EXPECT_NE(Got, drawtest::Opaque(vcl::clRed)) << "the parent's background, not the frame's colour";
        else
            EXPECT_EQ(Got, drawtest::Opaque(vcl::clRed)) << "the frame erases itself";
    }
    const vcl::TWndMethod Adapted = Frame->GetWindowProc();
    // The item still holds the pointer after Free, so it is cleared by hand.
    Item(0)->FrameAdapter->Free();
    Item(0)->FrameAdapter = nullptr;
    EXPECT_NE(Frame->GetWindowProc(), Adapted) << "its own window procedure back";
    // Repainting with the frame's own window procedure back in place.
    Frame->Repaint();
}

} // namespace
