// tests/orvanta/ovScrollBoxTest.cpp
// The pack's scroll box: which background path paints, when scrolling locks redrawing, the wheel
// step, scrolling into view, the kept buffer children copy from, and the style hook's plain look.
#include "DrawTestSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovExtControls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/vcl/Styles.h"
#include "platform/win/ScrollBars.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvanta;
using pumpsupport::Pump;
using vcl::TRect;

namespace {

// The log is a function-local static shared by the helper classes and the tests, so entries from
// the collections and from the box's message handling interleave in the order they happened. The
// fixture constructor clears it.
std::vector<std::string>& Log() {
    static std::vector<std::string> L;
    return L;
}

// The DC a test hands to WM_ERASEBKGND, so a collection can tell it from a buffer's.
win::HDC GErasingDC = nullptr;

// Logs its drawing: where (straight into the erased DC or into a buffer) and the rectangle.
class TTestCollection : public TovCustomImageCollection {
    RTL_CLASS(TTestCollection, TovCustomImageCollection)
public:
    explicit TTestCollection(rtl::TComponent* AOwner) : TovCustomImageCollection(AOwner) {}
    // Tag is the prefix of every log entry this collection writes, for example "wallpaper" or
    // "custom".
    std::string Tag;
    // IsSolidDrawing returns this value for every index, so a case can turn the wallpaper solid or
    // not without recreating the collection.
    bool Solid = false;
    // With clNone the collection only logs. Any other colour also fills the rectangle it was asked
    // to draw.
    vcl::TColor Fill = vcl::clNone;

    // The collection has exactly one image, at index 0, so only index 0 counts as available.
    int GetCount() const override { return 1; }
    bool IsIndexAvailable(int AIndex) const override { return AIndex == 0; }
    bool IsSolidDrawing(int) const override { return Solid; }
    // The entry depends on the canvas. On the DC the test handed to WM_ERASEBKGND it logs "<Tag>
    // direct WxH". On any other canvas it logs "<Tag> buffered WxH". For example, a wallpaper
    // drawn straight over a 200 x 150 client logs "wallpaper direct 200x150".
    void Draw(vcl::TCanvas* ACanvas, const TRect& ARect, int, double) override {
        Log().push_back(Tag + (ACanvas->GetHandle() == GErasingDC ? " direct " : " buffered ") +
                        std::to_string(ARect.Width()) + "x" + std::to_string(ARect.Height()));
        if (Fill != vcl::clNone) {
            ACanvas->GetBrush()->SetColor(Fill);
            ACanvas->FillRect(ARect);
        }
    }
};
RTL_DESCRIBE(TTestCollection, B) {}

class TLoggedScrollBox : public TovScrollBox {
    RTL_CLASS(TLoggedScrollBox, TovScrollBox)
public:
    explicit TLoggedScrollBox(rtl::TComponent* AOwner) : TovScrollBox(AOwner) {}

protected:
    // WM_SETREDRAW is logged with its flag, giving "REDRAW 0" when redrawing is turned off and
    // "REDRAW 1" when it is turned back on. The two frame messages are logged by name. Logging
    // happens before the inherited handling, so the log keeps the order of arrival, including
    // messages the box sends itself while handling another.
    void WndProc(vcl::TMessage& Message) override {
        if (Message.Msg == win::WM_SETREDRAW)
            Log().push_back("REDRAW " + std::to_string(Message.WParam));
        if (Message.Msg == win::WM_NCCALCSIZE)
            Log().push_back("NCCALCSIZE");
        if (Message.Msg == win::WM_NCPAINT)
            Log().push_back("NCPAINT");
        inherited::WndProc(Message);
    }
};
RTL_DESCRIBE(TLoggedScrollBox, B) {}

// A transparent painted child that shows what it captured behind itself.
class TBackgroundChild : public TovCustomControl {
    RTL_CLASS(TBackgroundChild, TovCustomControl)
public:
    explicit TBackgroundChild(rtl::TComponent* AOwner) : TovCustomControl(AOwner) {}
    // Capture exposes the protected GetParentBG, so a test can make the child copy its parent's
    // background on demand.
    void Capture() { GetParentBG(); }
};
RTL_DESCRIBE(TBackgroundChild, B) {}

class ScrollBox : public testing::Test {
protected:
    // The form is borderless, placed as designed and 400 x 300. The box is 200 x 150 at the form's
    // top-left. The pump lets both windows be created and painted before any test clears the log.
    ScrollBox() {
        Log().clear();
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 400, 300);
        Box->SetBounds(0, 0, 200, 150);
        Box->SetParent(Form);
        Form->Show();
        Pump();
    }
    // The pump after Free lets messages raised by the teardown be handled before the next test
    // builds its form.
    ~ScrollBox() override {
        Form->Free();
        Pump();
    }
    // A child whose far corner is at (ARight, ABottom) in the box's scrolled area.
    TBackgroundChild* AddChild(int ALeft, int ATop, int AWidth = 50, int AHeight = 50) {
        // The child is owned by the form and parented to the box. The pump lets the box handle the
        // new child before the test reads its bars or positions.
        auto* C = rtl::Create<TBackgroundChild>(Form);
        C->SetBounds(ALeft, ATop, AWidth, AHeight);
        C->SetParent(Box);
        Pump();
        return C;
    }
    // The box's WM_ERASEBKGND into a fuchsia bitmap of the box's size.
    std::unique_ptr<vcl::TBitmap> Erase() {
        // The size is clamped to at least 1 x 1 so the empty-client case still gets a DC. The
        // fuchsia fill makes any pixel the box leaves unpainted visible. GErasingDC is set only
        // while the message is being sent, so only drawing done during this erase can log
        // "direct". The reply must be 1.
        auto B = std::make_unique<vcl::TBitmap>();
        B->SetPixelFormat(vcl::pf32bit);
        B->SetSize(std::max(Box->GetWidth(), 1), std::max(Box->GetHeight(), 1));
        B->GetCanvas()->GetBrush()->SetColor(vcl::clFuchsia);
        B->GetCanvas()->FillRect(TRect(0, 0, B->GetWidth(), B->GetHeight()));
        GErasingDC = B->GetCanvas()->GetHandle();
        EXPECT_EQ(
            win::SendMessage(Box->Handle(), win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(GErasingDC), 0),
            1);
        GErasingDC = nullptr;
        return B;
    }

    // The members are initialised before the constructor body runs. The form has no owner and is
    // freed in the destructor. The box is created with the form as its owner.
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    TLoggedScrollBox* Box = rtl::Create<TLoggedScrollBox>(Form);
};

TEST_F(ScrollBox, BackgroundTakesTheWallpaperStraightABufferOrTheStyleAlone) {
    struct Case {
        const char* Name;
        // Store sets the box's StorePaintBuffer, Solid sets the wallpaper's solid flag, FullUpdate
        // and AutoScroll set the box's properties of those names, and EmptyClient shrinks the box
        // to 0 x 0.
        bool Store, Solid, FullUpdate, AutoScroll;
        TovsbBackgroundStyle Style;
        bool EmptyClient;
        std::vector<std::string> Drawn; // sizes are the client's, "WxH"
        bool Kept;
    };
    // In the direct case the wallpaper draws before the custom image. In every buffered case the
    // custom image is logged first and then the wallpaper. Both the auto-scrolling panel and the
    // tab sheet without auto-scroll draw no image at all.
    const Case Cases[] = {
        {"solid wallpaper, nothing kept: straight onto the DC",
         false,
         true,
         true,
         true,
         ovsbsFormBackground,
         false,
         {"wallpaper direct", "custom direct"},
         false},
        {"kept buffer, even under a solid wallpaper",
         true,
         true,
         false,
         false,
         ovsbsPanel,
         false,
         {"custom buffered", "wallpaper buffered"},
         true},
        {"full update: a passing buffer",
         false,
         false,
         true,
         false,
         ovsbsPanel,
         false,
         {"custom buffered", "wallpaper buffered"},
         false},
        {"auto-scrolling form background: a passing buffer",
         false,
         false,
         false,
         true,
         ovsbsFormBackground,
         false,
         {"custom buffered", "wallpaper buffered"},
         false},
        {"auto-scrolling panel: the style alone", false, false, false, true, ovsbsPanel, false, {}, false},
        {"tab pane without auto-scroll: the style alone",
         false,
         false,
         false,
         false,
         ovsbsTabSheet,
         false,
         {},
         false},
        {"no client area: nothing", false, false, true, true, ovsbsPanel, true, {}, false},
    };
    auto* Wallpapers = rtl::Create<TTestCollection>(Form);
    Wallpapers->Tag = "wallpaper";
    auto* Custom = rtl::Create<TTestCollection>(Form);
    Custom->Tag = "custom";
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Box->SetBounds(0, 0, C.EmptyClient ? 0 : 200, C.EmptyClient ? 0 : 150);
        Box->SetColor(vcl::clRed);
        // Switching the store off before applying the case's value drops any buffer kept by the
        // previous case, so Kept reflects this case alone.
        Box->SetStorePaintBuffer(false);
        Box->SetStorePaintBuffer(C.Store);
        Box->SetFullUpdate(C.FullUpdate);
        Box->SetAutoScroll(C.AutoScroll);
        Box->SetBackgroundStyle(C.Style);
        Box->SetWallpapers(Wallpapers);
        Box->SetWallpaperIndex(0);
        Box->SetCustomImages(Custom);
        Box->SetCustomBackgroundImageIndex(0);
        Wallpapers->Solid = C.Solid;
        // Paints caused by the property changes are pumped and then cleared, so the log holds only
        // what the single erase below drew.
        Pump();
        Log().clear();
        const auto Shot = Erase();
        const TRect Client = Box->GetClientRect();
        // Each expected entry gets the current client size appended. For example, "custom
        // buffered" becomes "custom buffered 200x150" when the client is 200 x 150.
        const std::string Size = " " + std::to_string(Client.Width()) + "x" + std::to_string(Client.Height());
        std::vector<std::string> Expected;
        for (const std::string& D : C.Drawn)
            Expected.push_back(D + Size);
        EXPECT_EQ(Log(), Expected);
        EXPECT_EQ(Box->GetPaintBuffer() != nullptr, C.Kept);
        if (C.Kept) {
            EXPECT_EQ(Box->GetPaintBuffer()->GetWidth(), Client.Width());
            EXPECT_EQ(Box->GetPaintBuffer()->GetHeight(), Client.Height());
        }
        // In these cases the collections' Fill is clNone, so any colour at (5, 5) comes from the
        // box, and it must be the red set above.
        if (C.Style == ovsbsPanel && !C.Solid && !C.EmptyClient) {
            EXPECT_EQ(Shot->GetCanvas()->GetPixels(5, 5), vcl::clRed) << "the panel colour";
        }
    }
}

TEST_F(ScrollBox, ScrollMessagesLockRedrawingOnlyWhenAFullUpdateIsWanted) {
    // A 50-pixel child at top 300 lies below the 150-pixel box, which gives the vertical bar
    // something to scroll.
    AddChild(10, 300);
    struct Case {
        const char* Name;
        bool FullUpdate, AutoScroll, IgnoreAutoScroll, Visible;
        bool MessageLocks; // around any scroll message, even one that moves nothing
    };
    const Case Cases[] = {
        {"full update, auto-scroll", true, true, false, true, true},
        {"no full update", false, true, false, true, false},
        {"no auto-scroll", true, false, false, true, false},
        {"no auto-scroll, but ignored", true, false, true, true, true},
        {"hidden", true, true, false, false, false},
    };
    // Unlocking redraws everything, the frame last.
    const std::vector<std::string> Pair{"REDRAW 0", "REDRAW 1", "NCPAINT"};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case starts with auto-scroll on and the position at 0, so the range and position do
        // not depend on the previous case.
        Box->SetAutoScroll(true);
        Box->GetVertScrollBar()->SetPosition(0);
        Box->SetFullUpdate(C.FullUpdate);
        Box->SetIgnoreAutoScroll(C.IgnoreAutoScroll);
        Box->SetVisible(C.Visible);
        if (!C.AutoScroll) {
            // Without auto-scroll the range stays as it was: the bar still scrolls.
            Box->SetAutoScroll(false);
            Box->GetVertScrollBar()->SetRange(350);
        }
        Pump();
        Log().clear();
        // SB_ENDSCROLL moves nothing, so any entries logged here come from the redraw lock alone.
        win::SendMessage(Box->Handle(), win::WM_VSCROLL, win::SB_ENDSCROLL, 0);
        EXPECT_EQ(Log(), C.MessageLocks ? Pair : std::vector<std::string>{}) << "end of scrolling";
        Log().clear();
        // For the line step only FullUpdate decides. Auto-scroll, the ignore flag and visibility
        // do not change whether the step is locked.
        win::SendMessage(Box->Handle(), win::WM_VSCROLL, win::SB_LINEDOWN, 0);
        // Moving the children locks with a full update; a lock inside a lock adds nothing.
        EXPECT_EQ(Log(), C.FullUpdate ? Pair : std::vector<std::string>{}) << "a line down";
        // One line step from 0 leaves the position at 8 in every case, whether or not anything was
        // locked.
        EXPECT_EQ(Box->GetVertScrollBar()->GetPosition(), 8) << "it scrolled either way";
        // The box is shown again so the next case starts visible.
        Box->SetVisible(true);
    }
}

TEST_F(ScrollBox, WheelStepsOneIncrementOnTheBarItPicks) {
    struct Case {
        const char* Name;
        bool Support;
        int ChildLeft, ChildTop; // the child decides which bars show
        win::WPARAM Keys;
        int Delta;
        int Horz, Vert; // positions from 40, 40
    };
    // A delta of -120 is one notch toward the user and +120 one notch away. Each notch moves 8
    // from 40, giving 48 or 32. Shift alone turns the step sideways, while shift with control
    // stays vertical. A child at (300, 10) shows only the horizontal bar, whose position moves
    // while the vertical one reads 0.
    const Case Cases[] = {
        {"down", true, 300, 300, 0, -120, 40, 48},
        {"up", true, 300, 300, 0, 120, 40, 32},
        {"shift alone: sideways", true, 300, 300, win::MK_SHIFT, -120, 48, 40},
        {"shift with control: down", true, 300, 300, win::MK_SHIFT | win::MK_CONTROL, -120, 40, 48},
        {"only a horizontal bar", true, 300, 10, 0, -120, 48, 0},
        {"no wheel support: the platform's events only", false, 300, 300, 0, -120, 40, 40},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TBackgroundChild* Child = AddChild(C.ChildLeft, C.ChildTop);
        Box->SetMouseWheelSupport(C.Support);
        Box->GetHorzScrollBar()->SetPosition(40);
        Box->GetVertScrollBar()->SetPosition(40);
        Pump();
        Log().clear();
        // MAKEWPARAM puts the key flags in the low word and the wheel delta in the high word.
        // (150, 150) travels in lParam as the pointer position.
        win::SendMessage(Box->Handle(), win::WM_MOUSEWHEEL, win::MAKEWPARAM(int(C.Keys), C.Delta),
                         win::MAKELPARAM(150, 150));
        EXPECT_EQ(Box->GetHorzScrollBar()->GetPosition(), C.Horz);
        EXPECT_EQ(Box->GetVertScrollBar()->GetPosition(), C.Vert);
        // With wheel support on, the step is wrapped in exactly one redraw lock and unlock, ending
        // in a frame paint.
        if (C.Support) {
            EXPECT_EQ(Log(), (std::vector<std::string>{"REDRAW 0", "REDRAW 1", "NCPAINT"}))
                << "one locked step";
        }
        // The child is freed and both positions are reset, so the next case's child alone decides
        // which bars show.
        Child->Free();
        Box->GetHorzScrollBar()->SetPosition(0);
        Box->GetVertScrollBar()->SetPosition(0);
        Pump();
    }
}

TEST_F(ScrollBox, ScrollingIntoViewLocksOnlyBeyondTheGrace) {
    // The first child is the one moved and brought into view. The second child, at top 400, only
    // extends the scroll range.
    TBackgroundChild* Child = AddChild(10, 10);
    AddChild(10, 400); // makes the range
    // ClientBottom is read once, after both children exist and any bar has appeared, and serves
    // every case.
    const int ClientBottom = Box->GetClientRect().Bottom;
    struct Case {
        const char* Name;
        int Top;
        bool Locked;
    };
    // The child is 50 pixels high, so a top of ClientBottom - 50 puts its bottom exactly on the
    // client's bottom. The third case puts it 3 pixels past, which already calls for a locked
    // scroll.
    const Case Cases[] = {
        {"inside", 10, false},
        {"touching the bottom", ClientBottom - 50, false},
        {"3 px beyond the bottom", ClientBottom + 3 - 50, true},
        {"far below", 300, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Box->GetVertScrollBar()->SetPosition(0);
        Child->SetTop(C.Top);
        Pump();
        Log().clear();
        Box->ScrollInView(Child);
        EXPECT_EQ(Log(), C.Locked ? (std::vector<std::string>{"REDRAW 0", "REDRAW 1", "NCPAINT"})
                                  : std::vector<std::string>{});
        // Whether or not the scroll was locked, the child's bottom must end at or above the
        // client's bottom.
        EXPECT_LE(Child->GetTop() + Child->GetHeight(), ClientBottom) << "brought in either way";
    }
}

TEST_F(ScrollBox, ChildrenCopyTheKeptBufferOnlyAtTheBoxsClientSize) {
    // Panel style with StorePaintBuffer set makes the erase below keep a buffer the child can copy
    // from.
    Box->SetBackgroundStyle(ovsbsPanel);
    Box->SetColor(vcl::clBlue);
    Box->SetStorePaintBuffer(true);
    // The child is 40 x 40 at (20, 30), covering (20,30)-(60,70) of the box's client, which is
    // exactly the rectangle then painted lime in the kept buffer.
    TBackgroundChild* Child = AddChild(20, 30, 40, 40);
    Erase();
    ASSERT_NE(Box->GetPaintBuffer(), nullptr);
    // A mark in the kept buffer where the child sits shows that the child copied it.
    vcl::TCanvas* Kept = Box->GetPaintBuffer()->GetCanvas();
    Kept->GetBrush()->SetColor(vcl::clLime);
    Kept->FillRect(TRect(20, 30, 60, 70));
    Child->Capture();
    // Pixel (5, 5) of the child's copy corresponds to (25, 35) of the box's kept buffer, inside
    // the lime mark.
    EXPECT_EQ(Child->GetParentBGBuffer()->GetCanvas()->GetPixels(5, 5), vcl::clLime);

    // The kept buffer is resized to 100 x 100, which is not the box's client size, and painted
    // lime all over. The child's next copy must then not be lime at (5, 5).
    Box->GetPaintBuffer()->SetSize(100, 100);
    Box->GetPaintBuffer()->GetCanvas()->GetBrush()->SetColor(vcl::clLime);
    Box->GetPaintBuffer()->GetCanvas()->FillRect(TRect(0, 0, 100, 100));
    Child->Capture();
    EXPECT_NE(Child->GetParentBGBuffer()->GetCanvas()->GetPixels(5, 5), vcl::clLime)
        << "a buffer of another size is not the box's background";
}

TEST_F(ScrollBox, UnderACustomStyleTheHookPaintsThePanelColourAndRefreshesTheFrame) {
    // The hook is registered for TovScrollBox. The lookup further down checks that it also
    // attaches to TLoggedScrollBox. The lime, solid wallpaper would show at once if the box still
    // drew it.
    vcl::TStyleManager::Engine().RegisterStyleHook<TovScrollBox, TovScrollBoxStyleHook>();
    vcl::TStyleManager::SetStyle("Dark");
    auto* Wallpapers = rtl::Create<TTestCollection>(Form);
    Wallpapers->Tag = "wallpaper";
    Wallpapers->Solid = true;
    Wallpapers->Fill = vcl::clLime;
    Box->SetWallpapers(Wallpapers);
    Box->SetWallpaperIndex(0);
    AddChild(10, 300);
    Pump();
    EXPECT_NE(dynamic_cast<TovScrollBoxStyleHook*>(vcl::TCustomStyleEngine::GetHook(Box)), nullptr);
    Log().clear();
    const auto Shot = Erase();
    // The erased pixel must be the style's panel colour, and the empty log shows that neither
    // collection drew.
    EXPECT_EQ(Shot->GetCanvas()->GetPixels(5, 5), vcl::StyleServices()->GetStyleColor(vcl::scPanel));
    EXPECT_TRUE(Log().empty()) << "no wallpaper under the hook";
    // The line step comes before the clear, so only the handling of SB_ENDSCROLL is checked for a
    // new frame layout.
    win::SendMessage(Box->Handle(), win::WM_VSCROLL, win::SB_LINEDOWN, 0);
    Log().clear();
    win::SendMessage(Box->Handle(), win::WM_VSCROLL, win::SB_ENDSCROLL, 0);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "NCCALCSIZE"), Log().end()) << "the frame laid out again";
    // The style and the hook registration are global, so both are restored for the tests that run
    // after this one.
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
    vcl::TStyleManager::Engine().UnRegisterStyleHook<TovScrollBox, TovScrollBoxStyleHook>();
}

TEST_F(ScrollBox, RescalingAndALayeredWindowEachEndInOneFullRedraw) {
    // The fake clock keeps timers from firing until the test advances it, which makes the delayed
    // redraw observable.
    pumpsupport::TFakeClock Clock;
    Log().clear();
    // Rescaling to 144 PPI is pumped and cleared. A second pump must then log nothing, because the
    // full redraw waits for a timer.
    Box->ScaleForPPI(144);
    Pump();
    Log().clear();
    Pump();
    EXPECT_TRUE(Log().empty()) << "nothing before the timer";
    // Ten clock units are enough for the timer. Its redraw ends in one frame paint, and a further
    // 100 units add none, so the timer fires only once.
    Clock.Advance(10);
    Pump();
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "NCPAINT"), 1) << "the full redraw ends in the frame";
    Clock.Advance(100);
    Pump();
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "NCPAINT"), 1) << "one shot";

    // Builds 17133 and 17134 lie on either side of the point where the box becomes layered: only
    // 17134 and later get WS_EX_LAYERED.
    for (const win::DWORD Build : {17133u, 17134u}) {
        SCOPED_TRACE(Build);
        drawtest::TScopedOS System(drawtest::OS(10, 0, Build));
        // Switching the property off and then on makes the box apply it afresh under the faked
        // system. HandleNeeded ensures a window exists before its style is read.
        Box->SetFluentUIOpaque(false);
        Box->SetFluentUIOpaque(true);
        Box->HandleNeeded();
        const bool Layered = win::GetWindowLong(Box->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED;
        EXPECT_EQ(Layered, Build >= 17134);
    }
}

} // namespace
