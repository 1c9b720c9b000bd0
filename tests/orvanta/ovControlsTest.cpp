// tests/orvanta/ovControlsTest.cpp
// The painted-control base: buffered painting, background capture, the background-changed
// cascade, hot tracking and cross-faded state changes. Runs on the headless back end.
#include "PumpSupport.h"

#include "orvanta/ovControls.h"

#include "platform/gdi/Gdi.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Thread.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/OSVersion.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace orvanta {
namespace {

class THeadlessEnvironment : public testing::Environment {
public:
    // Installs the headless back end only when none is present yet.
    void SetUp() override {
        if (!win::GetHeadlessBackend())
            win::SetBackend(win::CreateHeadlessBackend());
    }
};

// Registered during static initialisation; gtest owns the environment and runs SetUp before any
// test.
[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new THeadlessEnvironment);

win::HeadlessBackend& Headless() {
    return *win::GetHeadlessBackend();
}

// One log shared by every test class. Fixtures clear it, so an entry never outlives its test.
std::vector<std::string>& Log() {
    static std::vector<std::string> Entries;
    return Entries;
}

// Log entries whose event part (after the ':') is one of ANames.
std::vector<std::string> Trace(const std::set<std::string>& ANames) {
    std::vector<std::string> Result;
    // With no ':' in an entry, find returns npos and npos + 1 wraps to 0, so the whole entry is
    // compared. Entries keep their log order.
    for (const std::string& E : Log())
        if (ANames.count(E.substr(E.find(':') + 1)))
            Result.push_back(E);
    return Result;
}

using Lines = std::vector<std::string>;

using pumpsupport::Pump;
using pumpsupport::TFakeClock;

// 0x00RRGGBB of a plain colour.
uint32_t Rgb(vcl::TColor AColor) {
    // Swaps the low and high bytes of the colour value; for example 0x00332211 becomes 0x00112233.
    return ((uint32_t(AColor) & 0xFF) << 16) | (uint32_t(AColor) & 0xFF00) |
           ((uint32_t(AColor) >> 16) & 0xFF);
}

uint32_t BufferRgb(vcl::TBitmap* ABitmap, int X, int Y) {
    // Flushes pending drawing into the bitmap before its pixels are read. Pixels are read row by
    // row at Y * width + X, with the top byte masked off.
    gdi::GdiFlush();
    return vcl::BitmapPixels(ABitmap)[size_t(Y) * size_t(ABitmap->GetWidth()) + size_t(X)] & 0xFFFFFF;
}

// What the screen shows at a point of the control's client area.
uint32_t ScreenRgb(vcl::TControl* AControl, int X, int Y) {
    // Presents the windows to the headless screen first, so the grab shows the latest paint.
    win::PresentWindows();
    const vcl::TPoint P = AControl->ClientToScreen(vcl::TPoint(X, Y));
    return Headless().GrabScreen().Rgb(P.X, P.Y);
}

// Pressed and focused both fall to white, so colour alone tells only normal, hot and disabled
// apart.
vcl::TColor StateColor(TovsCtrlState AState) {
    switch (AState) {
    case ovsNormal:
        return vcl::clRed;
    case ovsHot:
        return vcl::clLime;
    case ovsDisabled:
        return vcl::clGray;
    default:
        return vcl::clWhite;
    }
}

const char* StateName(TovsCtrlState AState) {
    switch (AState) {
    case ovsNormal:
        return "normal";
    case ovsHot:
        return "hot";
    case ovsPressed:
        return "pressed";
    case ovsFocused:
        return "focused";
    case ovsDisabled:
        return "disabled";
    }
    // Reached only by values outside the enumeration.
    return "?";
}

// Paints its left half blue and its right half yellow, so a capture shows where it came from.
void PaintHalves(vcl::TCanvas* ACanvas, int AWidth, int AHeight) {
    ACanvas->GetBrush()->SetColor(vcl::clBlue);
    // For an odd width the right half is one pixel wider. A width of 40 gives blue 0 to 20 and
    // yellow 20 to 40.
    ACanvas->FillRect(vcl::Rect(0, 0, AWidth / 2, AHeight));
    ACanvas->GetBrush()->SetColor(vcl::clYellow);
    ACanvas->FillRect(vcl::Rect(AWidth / 2, 0, AWidth, AHeight));
}

// A plain windowed parent painted in halves; counts its paints.
class TCtlTestParent : public vcl::TCustomControl {
    RTL_CLASS(TCtlTestParent, vcl::TCustomControl)
public:
    // Marks the parent as a container, which the pack's controls may check when they are given
    // children.
    explicit TCtlTestParent(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {
        SetControlStyle(GetControlStyle() + vcl::TControlStyle{vcl::csAcceptsControls});
    }
    int Paints = 0;

protected:
    // Logged as "Parent:Paint" so traces show each time the parent is painted, including paints
    // into a child's capture.
    void Paint() override {
        ++Paints;
        Log().push_back("Parent:Paint");
        PaintHalves(GetCanvas(), GetClientWidth(), GetClientHeight());
    }
};

RTL_DESCRIBE(TCtlTestParent, B) {}

// A graphic control in one colour that logs the background-changed message.
class TCtlTestGraphic : public vcl::TGraphicControl {
    RTL_CLASS(TCtlTestGraphic, vcl::TGraphicControl)
public:
    explicit TCtlTestGraphic(rtl::TComponent* AOwner) : vcl::TGraphicControl(AOwner) {}
    std::string Tag = "G";
    vcl::TColor Fill = vcl::clFuchsia;

protected:
    // Logs the background-changed notice before normal handling, so graphic controls show up in
    // the cascade order too.
    void WndProc(vcl::TMessage& Message) override {
        if (Message.Msg == WM_PARENTBGCHANGED)
            Log().push_back(Tag + ":$504");
        inherited::WndProc(Message);
    }
    void Paint() override {
        GetCanvas()->GetBrush()->SetColor(Fill);
        GetCanvas()->FillRect(GetClientRect());
    }
};

RTL_DESCRIBE(TCtlTestGraphic, B) {}

// Logs captures, draws and the background-changed message; draws its state colour inset by 5
// pixels (or, with Halves, the two-colour pattern over everything).
class TCtlProbe : public TovCustomControl {
    RTL_CLASS(TCtlProbe, TovCustomControl)
public:
    explicit TCtlProbe(rtl::TComponent* AOwner) : TovCustomControl(AOwner) {
        SetControlStyle(GetControlStyle() + vcl::TControlStyle{vcl::csAcceptsControls});
    }

    std::string Tag = "P";
    // Halves paints the two-colour pattern over the drawing rectangle in place of the inset state
    // colour.
    bool Halves = false;
    // Read by CreateParams, so it must be set before the window exists.
    bool Border = false;
    int Draws = 0;
    int Captures = 0;
    TovsCtrlState LastState = ovsNormal;
    // Runs after each draw; a test sets it to throw in order to check the failure path.
    std::function<void()> OnDraw;

    using TovCustomControl::CanDrawOnBackground;
    // Calls the capture directly, without a repaint around it.
    void CaptureBackground() { GetParentBG(); }
    using TovCustomControl::ChangeScale;
    // Sets the protected flag, which tests use as if a WM_PAINT were in progress.
    void SetFromWMPaint(bool AValue) { FFromWMPaint = AValue; }

protected:
    void WndProc(vcl::TMessage& Message) override {
        if (Message.Msg == WM_PARENTBGCHANGED)
            Log().push_back(Tag + ":$504");
        inherited::WndProc(Message);
    }
    void CreateParams(vcl::TCreateParams& AParams) override {
        inherited::CreateParams(AParams);
        if (Border)
            AParams.Style |= win::WS_BORDER;
    }
    // Logs and counts before the inherited capture, so a capture that paints the parent logs
    // "P:GetParentBG" ahead of "Parent:Paint".
    void GetParentBG() override {
        Log().push_back(Tag + ":GetParentBG");
        ++Captures;
        inherited::GetParentBG();
    }
    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState AState) override {
        Log().push_back(Tag + ":DrawControl");
        ++Draws;
        LastState = AState;
        // The client rectangle with DrawInClientRect, otherwise the full bounds. With a border the
        // two differ.
        const vcl::TRect R =
            GetDrawInClientRect() ? GetClientRect() : vcl::Rect(0, 0, GetWidth(), GetHeight());
        if (Halves)
            PaintHalves(ACanvas, R.Width(), R.Height());
        else {
            ACanvas->GetBrush()->SetColor(StateColor(AState));
            // A 40 x 30 control fills 5 to 35 by 5 to 25. The 5-pixel margin keeps showing the
            // background, where tests sample at 2,2.
            ACanvas->FillRect(vcl::Rect(5, 5, R.Right - 5, R.Bottom - 5));
        }
        if (OnDraw)
            OnDraw();
    }
};

RTL_DESCRIBE(TCtlProbe, B) {}

// A borderless form at a designed 100,100, 320 x 240, so screen coordinates are fixed.
class TCtlTestForm : public vcl::TForm {
    RTL_CLASS(TCtlTestForm, vcl::TForm)
public:
    explicit TCtlTestForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetBorderStyle(vcl::bsNone);
        SetPosition(vcl::poDesigned);
        SetBounds(100, 100, 320, 240);
    }
};

RTL_DESCRIBE(TCtlTestForm, B) {}

// A form with a parent painted in halves (blue left of x = 100, yellow right of it).
class PaintedControls : public testing::Test {
protected:
    // The log is cleared before each test; Parent lies at 10,10 in the form.
    void SetUp() override {
        Log().clear();
        Parent = rtl::Create<TCtlTestParent>(Form);
        Parent->SetBounds(10, 10, 200, 150);
        Parent->SetParent(Form);
    }
    // Frees the form and pumps its destruction before clearing the log, so entries from teardown
    // never reach the next test.
    void TearDown() override {
        Form->Free();
        Pump();
        Log().clear();
    }

    template <class T = TCtlProbe>
    T* Add(const std::string& ATag, int L, int T_, int W, int H, vcl::TWinControl* AParent = nullptr) {
        // The form always owns the control and frees it with itself. Only the parent varies,
        // defaulting to Parent.
        auto* C = rtl::Create<T>(Form);
        C->Tag = ATag;
        C->SetBounds(L, T_, W, H);
        C->SetParent(AParent ? AParent : Parent);
        return C;
    }
    // Pumps the first paints, then clears the log and the parent's count, so checks see only what
    // follows.
    void ShowForm() {
        Form->Show();
        Pump();
        Log().clear();
        Parent->Paints = 0;
    }

    // Made in the member initialiser, so it exists before SetUp adds the parent to it.
    TCtlTestForm* Form = rtl::Create<TCtlTestForm>(nullptr);
    TCtlTestParent* Parent = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Buffered painting

TEST(PaintedControlHelpers, IsDigitsOnlyWantsAtLeastOneDigitAndNothingElse) {
    // Twenty digits still pass, so length is not tied to any integer range. A lone sign, a space
    // or a decimal point fails.
    const struct {
        const char* Text;
        bool Expected;
    } Cases[] = {{"", false},        {"0", true},   {"0123456789", true}, {"98765432109876543210", true},
                 {"12a", false},     {" 1", false}, {"-1", false},        {"1.5", false},
                 {"\xd9\xa1", false}};
    for (const auto& C : Cases)
        EXPECT_EQ(IsDigitsOnly(C.Text), C.Expected) << '"' << C.Text << '"';
}

TEST_F(PaintedControls, PaintBufferIsKeptOnlyWhileStorePaintBufferIsSet) {
    TCtlProbe* P = Add("P", 80, 20, 60, 40);
    ShowForm();
    EXPECT_EQ(P->GetPaintBuffer(), nullptr);

    // Turning on StorePaintBuffer alone creates no buffer; the repaint that follows makes one.
    P->SetStorePaintBuffer(true);
    P->RePaintControl();
    vcl::TBitmap* Kept = P->GetPaintBuffer();
    ASSERT_NE(Kept, nullptr);
    EXPECT_EQ(Kept->GetWidth(), 60);
    EXPECT_EQ(Kept->GetHeight(), 40);
    EXPECT_EQ(BufferRgb(Kept, 30, 20), Rgb(vcl::clRed));
    EXPECT_EQ(BufferRgb(Kept, 1, 1), Rgb(vcl::clBlue)); // the captured parent under it

    // A second paint reuses the kept bitmap rather than replacing it.
    P->RePaintControl();
    EXPECT_EQ(P->GetPaintBuffer(), Kept);

    // Turning the setting off frees the kept buffer at once.
    P->SetStorePaintBuffer(false);
    EXPECT_EQ(P->GetPaintBuffer(), nullptr);
}

TEST_F(PaintedControls, FailingPaintFreesTheBufferAndResetsTheRepaintFlags) {
    TCtlProbe* P = Add("P", 80, 20, 60, 40);
    ShowForm();
    // The throw happens inside DrawControl, after the buffer was set up and the repaint flags
    // raised.
    P->OnDraw = [] { throw rtl::EInvalidOperation("draw failed"); };
    // The exception reaches the caller, and the checks below show the buffer and flags were still
    // cleaned up.
    EXPECT_THROW(P->RePaintControl(), rtl::EInvalidOperation);
    EXPECT_EQ(P->GetPaintBuffer(), nullptr);
    EXPECT_FALSE(P->GetForceDraw());
    EXPECT_FALSE(P->GetStopEraseBackground());
    P->OnDraw = nullptr;
    // With the throw gone, the next repaint works normally.
    P->RePaintControl();
    EXPECT_EQ(ScreenRgb(P, 30, 20), Rgb(vcl::clRed));
}

TEST_F(PaintedControls, TransparentControlDrawsOverWhatLiesBehindIt) {
    // Straddles the parent's two halves: x 80..120 of the parent, whose halves meet at 100.
    TCtlProbe* P = Add("P", 80, 20, 40, 30);
    ShowForm();
    // Client 2,2 is parent x 82, left of 100, so blue. Client 37,27 is parent x 117, so yellow.
    // Client 20,15 lies inside the 5-pixel inset, so red.
    EXPECT_EQ(ScreenRgb(P, 2, 2), Rgb(vcl::clBlue));
    EXPECT_EQ(ScreenRgb(P, 37, 27), Rgb(vcl::clYellow));
    EXPECT_EQ(ScreenRgb(P, 20, 15), Rgb(vcl::clRed));

    // An opaque control captures nothing: its buffer stays empty and its margin no longer shows
    // the parent's blue.
    P->SetTransparentBackground(false);
    P->CaptureBackground();
    P->Repaint();
    EXPECT_TRUE(P->GetParentBGBuffer()->GetEmpty());
    EXPECT_EQ(ScreenRgb(P, 20, 15), Rgb(vcl::clRed));
    EXPECT_NE(ScreenRgb(P, 2, 2), Rgb(vcl::clBlue));
}

TEST_F(PaintedControls, RePaintControlPaintsAtOnceWithoutCapturing) {
    TCtlProbe* P = Add("P", 80, 20, 40, 30);
    ShowForm();

    // A direct repaint reuses the last capture, so the parent is not painted again.
    P->RePaintControl();
    EXPECT_EQ(Trace({"GetParentBG", "DrawControl", "Paint"}), Lines{"P:DrawControl"});

    // An ordinary repaint captures the parent afresh.
    Log().clear();
    P->Repaint();
    EXPECT_EQ(Trace({"GetParentBG", "DrawControl", "Paint"}),
              (Lines{"P:GetParentBG", "Parent:Paint", "P:DrawControl"}));
}

TEST_F(PaintedControls, RePaintControlFromAWorkersSynchronizedCallPaintsBeforeItReturns) {
    TCtlProbe* P = Add("P", 80, 20, 40, 30);
    ShowForm();
    std::atomic<bool> Finished{false};
    // Starts at -1, so a call that never ran fails the check.
    int DrawsInCall = -1;
    // Synchronize blocks the worker until the main thread, pumping messages below, runs the call.
    std::thread Worker([&] {
        rtl::TThread::Synchronize([&] {
            const int Before = P->Draws;
            P->RePaintControl();
            DrawsInCall = P->Draws - Before;
        });
        Finished = true;
    });
    // The main thread keeps pumping so the synchronized call can run, polling every millisecond.
    while (!Finished) {
        vcl::Application()->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Worker.join();
    // Exactly one draw inside the call shows the paint happened before RePaintControl returned.
    EXPECT_EQ(DrawsInCall, 1);
    // No parent paint shows that no background was captured.
    EXPECT_EQ(Parent->Paints, 0);
}

TEST_F(PaintedControls, StateChangesRepaintAtOnceWithoutCapturing) {
    struct TCase {
        const char* Name;
        std::function<void(TCtlProbe*)> Change;
        int Draws;
        TovsCtrlState State;
    };
    // Disabling draws the disabled state once. Switching to GDI+ text draws once. Setting ovdtmGDI
    // right after creation counts as no change and draws nothing.
    const TCase Cases[] = {
        {"disable", [](TCtlProbe* P) { P->SetEnabled(false); }, 1, ovsDisabled},
        {"GDI+ text", [](TCtlProbe* P) { P->SetDrawTextMode(ovdtmGDIPlus); }, 1, ovsNormal},
        {"same text mode", [](TCtlProbe* P) { P->SetDrawTextMode(ovdtmGDI); }, 0, ovsNormal},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TCtlProbe* P = Add("P", 80, 20, 40, 30);
        ShowForm();
        P->Draws = P->Captures = 0;
        C.Change(P);
        EXPECT_EQ(P->Draws, C.Draws);
        EXPECT_EQ(P->Captures, 0);
        EXPECT_EQ(Parent->Paints, 0);
        // The state is checked only when something was drawn.
        if (C.Draws) {
            EXPECT_EQ(P->LastState, C.State);
        }
        P->Free();
    }
}

TEST_F(PaintedControls, ZeroSizedControlPaintsAndCapturesNothing) {
    const struct { int W, H; } Cases[] = {{0, 30}, {40, 0}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.W << "x" << C.H);
        TCtlProbe* P = Add("P", 80, 20, C.W, C.H);
        ShowForm();
        P->Repaint();
        // Neither a repaint, the background notice nor a move draws or captures anything for a
        // control with a zero side.
        P->Perform(WM_PARENTBGCHANGED, 0, 0);
        P->SetLeft(90);
        EXPECT_EQ(P->Draws, 0);
        EXPECT_EQ(Parent->Paints, 0);
        EXPECT_TRUE(P->GetParentBGBuffer()->GetEmpty());
        P->Free();
    }
}

// ---------------------------------------------------------------------------------------------
// Background capture and the background-changed cascade

TEST_F(PaintedControls, MovingATransparentControlRecapturesAndTellsItsVisibleChildrenInOrder) {
    // Kept buffers let each child copy its background instead of repainting its parent into it.
    TCtlProbe* A = Add("A", 10, 10, 150, 110);
    // A's kept buffer is the source B copies its background from; B's kept buffer serves C the
    // same way.
    A->SetStorePaintBuffer(true);
    TCtlProbe* B = Add("B", 5, 5, 60, 60, A);
    B->SetStorePaintBuffer(true);
    Add("C", 5, 5, 30, 30, B);
    // H is made visible so its window is created, then hidden after the form is shown.
    TCtlProbe* Hidden = Add("H", 70, 5, 20, 20, A);
    // E is opaque: it receives the notice but does not capture or redraw.
    TCtlProbe* Opaque = Add("E", 70, 40, 20, 20, A);
    Opaque->SetTransparentBackground(false);
    // Added last, yet graphic children come first in the control list.
    Add<TCtlTestGraphic>("G", 100, 70, 20, 20, A);
    // A graphic child made invisible before the form is shown.
    Add<TCtlTestGraphic>("HG", 120, 70, 20, 20, A)->SetVisible(false);
    ShowForm();
    // Hidden after its window was made.
    Hidden->SetVisible(false);
    // The handle exists, so H is skipped because it is hidden, not because it has no window.
    ASSERT_TRUE(Hidden->HandleAllocated());
    Log().clear();

    // A captures and redraws, then notifies its visible children with graphic ones first. G has no
    // window to recapture. B recaptures and redraws and then passes the notice to C. H and HG get
    // nothing, and E only logs the notice.
    A->SetLeft(12);
    EXPECT_EQ(Trace({"GetParentBG", "DrawControl", "$504"}),
              (Lines{"A:GetParentBG", "A:DrawControl", "G:$504", "B:$504", "B:GetParentBG", "B:DrawControl",
                     "C:$504", "C:GetParentBG", "C:DrawControl", "E:$504"}));
}

TEST_F(PaintedControls, ResizingTellsTheChildrenWhenTransparentOrKeepingTheBuffer) {
    struct TCase {
        bool Transparent, Store;
        int Draws;
        Lines Expected;
    };
    // A transparent A only notifies its child. A kept buffer makes A redraw at its new width and
    // then notify. With neither, resizing produces none of the logged events.
    const TCase Cases[] = {
        {true, false, 0, {"C:$504"}},
        {false, true, 1, {"A:DrawControl", "C:$504"}},
        {false, false, 0, {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "transparent " << Case.Transparent << ", store " << Case.Store);
        TCtlProbe* A = Add("A", 10, 10, 150, 110);
        A->SetTransparentBackground(Case.Transparent);
        A->SetStorePaintBuffer(Case.Store);
        // C is opaque, so its notice brings no redraw of its own into the trace.
        Add("C", 5, 5, 30, 30, A)->SetTransparentBackground(false);
        ShowForm();
        A->Draws = 0;
        A->SetWidth(120);
        EXPECT_EQ(Trace({"DrawControl", "$504"}), Case.Expected);
        EXPECT_EQ(A->Draws, Case.Draws);
        // The kept buffer follows the new width of 120.
        if (Case.Store) {
            EXPECT_EQ(A->GetPaintBuffer()->GetWidth(), 120);
        }
        A->Free();
        Log().clear();
    }
}

TEST_F(PaintedControls, ChildCopiesItsBackgroundFromAParentsKeptBufferOfExactlyItsSize) {
    struct TCase {
        const char* Name;
        bool Store;
        bool UpdateParentBuffer;
        bool SmallerBuffer; // a border and a client-sized buffer
        bool Copied;
    };
    // A copy happens only from a kept buffer of exactly the child's parent size, and only when no
    // fresh capture is asked for. Otherwise K is painted again into P's capture.
    const TCase Cases[] = {
        {"kept, same size", true, false, false, true},
        {"kept, fresh capture wanted", true, true, false, false},
        {"not kept", false, false, false, false},
        {"kept, client size only", true, false, true, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto* K = rtl::Create<TCtlProbe>(Form);
        K->Tag = "K";
        K->Halves = true;
        // With a border, K is 202 x 152 but a client-sized buffer is only 200 x 150, so it does
        // not match K's full size.
        K->Border = Case.SmallerBuffer;
        K->SetDrawInClientRect(Case.SmallerBuffer);
        K->SetTransparentBackground(false);
        K->SetStorePaintBuffer(Case.Store);
        K->SetBounds(0, 0, Case.SmallerBuffer ? 202 : 200, Case.SmallerBuffer ? 152 : 150);
        K->SetParent(Parent);
        // P at 80,20 inside K: client 2,2 is K x 82 (blue) and client 37,27 is K x 117 (yellow).
        TCtlProbe* P = Add("P", 80, 20, 40, 30, K);
        ShowForm();
        ASSERT_EQ(K->GetClientWidth(), 200);

        K->Draws = 0;
        P->SetUpdateParentBuffer(Case.UpdateParentBuffer);
        P->Perform(WM_PARENTBGCHANGED, 0, 0);
        // Zero draws of K means the background was copied from its buffer, not repainted.
        EXPECT_EQ(K->Draws, Case.Copied ? 0 : 1);
        // The fresh-capture request is used once and then reset.
        EXPECT_FALSE(P->GetUpdateParentBuffer());
        EXPECT_EQ(BufferRgb(P->GetParentBGBuffer(), 2, 2), Rgb(vcl::clBlue));
        EXPECT_EQ(BufferRgb(P->GetParentBGBuffer(), 37, 27), Rgb(vcl::clYellow));
        EXPECT_EQ(ScreenRgb(P, 2, 2), Rgb(vcl::clBlue));

        // Over a kept buffer the background may be shifted.
        P->SetBackgroundLeft(10);
        // Client x 25 is K x 105, yellow. Over a kept buffer the shift of 10 samples K x 95, blue.
        // Without a kept buffer the shift has no effect and yellow stays.
        P->RePaintControl();
        EXPECT_EQ(ScreenRgb(P, 25, 2), Rgb(Case.Store ? vcl::clBlue : vcl::clYellow));
        K->Free();
        Log().clear();
    }
}

TEST_F(PaintedControls, VisibleGraphicSiblingsUnderTheControlAppearInItsBackground) {
    const struct {
        bool Visible;
        vcl::TColor Expected;
    } Cases[] = {{true, vcl::clFuchsia}, {false, vcl::clBlue}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Visible ? "visible" : "hidden");
        // G is added first, at 81,21 and 10 x 10, so it lies under P's top-left corner.
        auto* G = Add<TCtlTestGraphic>("G", 81, 21, 10, 10);
        G->SetVisible(C.Visible);
        TCtlProbe* P = Add("P", 80, 20, 40, 30);
        ShowForm();
        P->Perform(WM_PARENTBGCHANGED, 0, 0);
        // Client 3,3 is parent 83,23, inside G: fuchsia while G is visible, the parent's blue
        // while it is hidden.
        EXPECT_EQ(BufferRgb(P->GetParentBGBuffer(), 3, 3), Rgb(C.Expected));
        // Client 2,20 is parent 82,40, below G, so always blue.
        EXPECT_EQ(BufferRgb(P->GetParentBGBuffer(), 2, 20), Rgb(vcl::clBlue));
        EXPECT_EQ(ScreenRgb(P, 3, 3), Rgb(C.Expected));
        P->Free();
        G->Free();
    }
}

TEST_F(PaintedControls, EraseBackgroundPaintsTheControlOnlyWhenAllowed) {
    struct TCase {
        const char* Name;
        std::function<void(TCtlProbe*)> Setup;
        bool Paints;
    };
    // Only the plain case may paint: a forced draw, a paint in progress, drawing on the background
    // turned off and a paint copy each stop it.
    const TCase Cases[] = {
        {"plain", [](TCtlProbe*) {}, true},
        {"forced draw", [](TCtlProbe* P) { P->SetForceDraw(true); }, false},
        {"inside WM_PAINT", [](TCtlProbe* P) { P->SetFromWMPaint(true); }, false},
        {"not on background", [](TCtlProbe* P) { P->SetDrawOnBackground(false); }, false},
        {"paint copy",
         [](TCtlProbe* P) {
             P->SetControlState(P->GetControlState() + vcl::TControlState{vcl::csPaintCopy});
         },
         false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TCtlProbe* P = Add("P", 80, 20, 40, 30);
        ShowForm();
        P->Draws = 0;
        Case.Setup(P);
        EXPECT_EQ(P->CanDrawOnBackground(), Case.Paints);
        vcl::TBitmap Target(40, 30);
        const win::LRESULT Result =
            P->Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(Target.GetCanvas()->GetHandle()), 0);
        // The message reports the background as erased in every case, painted or not.
        EXPECT_EQ(Result, 1);
        // When allowed, the control draws itself into the given device context, so the red inset
        // shows in Target.
        EXPECT_EQ(P->Draws, Case.Paints ? 1 : 0);
        if (Case.Paints) {
            EXPECT_EQ(BufferRgb(&Target, 20, 15), Rgb(vcl::clRed));
        }
        P->Free();
    }
}

TEST_F(PaintedControls, SetBoundsKeepsPackChildrenFromDrawingIntoEraseDCsOnlyForContainers) {
    struct TRecorder {
        TCtlProbe* Child = nullptr;
        TCtlProbe* Self = nullptr;
        bool ChildForced = false;
        bool SelfForced = false;
        // Called from OnResize, so the flags are read while SetBounds is still running.
        void Resized(rtl::TObject*) {
            ChildForced = Child->GetForceDraw();
            SelfForced = Self->GetForceDraw();
        }
    };
    for (bool Container : {true, false}) {
        SCOPED_TRACE(Container ? "container" : "not a container");
        TCtlProbe* A = Add("A", 10, 10, 150, 110);
        // Removing csAcceptsControls makes A count as not being a container.
        if (!Container)
            A->SetControlStyle(A->GetControlStyle() - vcl::TControlStyle{vcl::csAcceptsControls});
        TRecorder R;
        R.Self = A;
        R.Child = Add("C", 5, 5, 30, 30, A);
        A->OnResize = rtl::MakeEvent<&TRecorder::Resized>(&R);
        ShowForm();
        A->SetBounds(10, 10, 140, 100);
        // During SetBounds the control's own forced draw is always raised. Its child's is raised
        // only when A is a container.
        EXPECT_TRUE(R.SelfForced);
        EXPECT_EQ(R.ChildForced, Container);
        EXPECT_FALSE(A->GetForceDraw());
        // Both flags are lowered again once SetBounds returns.
        EXPECT_FALSE(R.Child->GetForceDraw());
        A->Free();
    }
}

TEST_F(PaintedControls, SetRedrawHoldsPaintingUntilRedrawnWithTheChildren) {
    TCtlProbe* A = Add("A", 10, 10, 150, 110);
    TCtlProbe* C = Add("C", 5, 5, 30, 30, A);
    ShowForm();
    A->Draws = C->Draws = 0;

    // With redraw held, the invalidation and update below draw nothing.
    A->SetRedraw(false, false);
    A->Invalidate();
    A->Update();
    // Releasing redraw without the second flag does not repaint what was invalidated.
    A->SetRedraw(true, false);
    EXPECT_EQ(A->Draws, 0);

    A->SetRedraw(false, false);
    A->Invalidate();
    // The second flag makes the release repaint A and its children, so C shows its red inset
    // again.
    A->SetRedraw(true, true);
    EXPECT_GE(A->Draws, 1);
    EXPECT_GE(C->Draws, 1);
    EXPECT_EQ(ScreenRgb(C, 15, 15), Rgb(vcl::clRed));
}

TEST_F(PaintedControls, RescalingFiresOnChangeScaleOnlyWhenTheFactorChanged) {
    struct TCounter {
        int Calls = 0;
        void Changed(rtl::TObject*) { ++Calls; }
    };
    struct TCase {
        const char* Name;
        std::function<void(TCtlProbe*)> Rescale;
        int Calls;
        double Factor;
        int Width;
    };
    // 96 to 144 dpi is a factor of 1.5, so width 40 becomes 60. The same dpi and 2/2 are a factor
    // of 1 and fire nothing. 1/2 halves the width to 20.
    const TCase Cases[] = {
        {"to 144 dpi", [](TCtlProbe* P) { P->ScaleForPPI(144); }, 1, 1.5, 60},
        {"to the same dpi", [](TCtlProbe* P) { P->ScaleForPPI(96); }, 0, 1.0, 40},
        {"by 2/2", [](TCtlProbe* P) { P->ChangeScale(2, 2, false); }, 0, 1.0, 40},
        {"by 1/2", [](TCtlProbe* P) { P->ChangeScale(1, 2, false); }, 1, 0.5, 20},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TCtlProbe* P = Add("P", 80, 20, 40, 30);
        TCounter Counter;
        P->OnChangeScale = rtl::MakeEvent<&TCounter::Changed>(&Counter);
        Case.Rescale(P);
        EXPECT_EQ(Counter.Calls, Case.Calls);
        EXPECT_DOUBLE_EQ(P->GetScaleFactor(), Case.Factor);
        EXPECT_EQ(P->GetWidth(), Case.Width);
        P->Free();
    }
}

TEST(PaintedControlHelpers, PublishesWhatFormsStreamAndKeepsTheRestPublic) {
    const struct {
        const char* Name;
        rtl::TMemberVisibility Visibility;
    } Cases[] = {
        {"OnChangeScale", rtl::mvPublished},
        {"FluentUIOpaque", rtl::mvPublished},
        {"TransparentBackground", rtl::mvPublished},
        {"DrawTextMode", rtl::mvPublished},
        {"Align", rtl::mvPublished},
        {"Font", rtl::mvPublished},
        {"TabStop", rtl::mvPublished},
        {"OnMouseEnter", rtl::mvPublished},
        {"OnKeyDown", rtl::mvPublished},
        {"StorePaintBuffer", rtl::mvPublic},
    };
    for (const auto& C : Cases) {
        // Looks each property up through the class's run-time type information; a missing name
        // fails the assertion.
        const rtl::TRttiProperty* Prop = rtl::FindProperty(TovCustomControl::StaticClassInfo(), C.Name);
        ASSERT_NE(Prop, nullptr) << C.Name;
        EXPECT_EQ(Prop->Visibility(), C.Visibility) << C.Name;
    }
    // Animation is declared on the active-control class, not the base.
    EXPECT_EQ(rtl::FindProperty(TovCustomActiveControl::StaticClassInfo(), "Animation")->Visibility(),
              rtl::mvPublic);
}

// ---------------------------------------------------------------------------------------------
// Layered-window mode

class FluentUIOpaque : public PaintedControls {
protected:
    void TearDown() override {
        PaintedControls::TearDown();
        // Restores the default identity and re-reads version and build, so later tests see the
        // default OS.
        win::SetOSIdentity(win::TOSIdentity{});
        ReadOSVersion();
        ReadOSBuild();
    }
    // Fake time drives the post-creation redraw timer.
    TFakeClock Clock;
};

TEST_F(FluentUIOpaque, NeedsBuild17134AndRedrawsOnceAfterCreation) {
    for (win::DWORD Build : {17133u, 17134u}) {
        SCOPED_TRACE(Build);
        win::TOSIdentity Identity;
        Identity.Build = Build;
        win::SetOSIdentity(Identity);
        ReadOSVersion();
        ReadOSBuild();
        // Build 17134 is the first one that gets the layered window.
        const bool Layered = Build >= 17134;

        TCtlProbe* P = Add("P", 80, 20, 40, 30);
        ShowForm();
        P->SetFluentUIOpaque(true);
        Pump();
        const win::LONG ExStyle = win::GetWindowLong(P->Handle(), win::GWL_EXSTYLE);
        EXPECT_EQ((ExStyle & win::WS_EX_LAYERED) != 0, Layered);
        // Without layering, the control keeps a transparent background.
        EXPECT_EQ(P->GetTransparentBackground(), !Layered);
        if (Layered) {
            win::BYTE Alpha = 0;
            win::DWORD Flags = 0;
            // The layered window is fully opaque, with only the alpha flag.
            ASSERT_TRUE(win::GetLayeredWindowAttributes(P->Handle(), nullptr, &Alpha, &Flags));
            EXPECT_EQ(Alpha, 255);
            EXPECT_EQ(Flags, win::LWA_ALPHA);
        }

        P->Draws = 0;
        // The one redraw after creation comes within the first 10 ms of fake time.
        Clock.Advance(10);
        Pump();
        EXPECT_EQ(P->Draws, Layered ? 1 : 0);
        // Another 100 ms adds no more redraws.
        Clock.Advance(100);
        Pump();
        EXPECT_EQ(P->Draws, Layered ? 1 : 0);
        EXPECT_EQ(ScreenRgb(P, 20, 15), Rgb(vcl::clRed));
        P->Free();
    }
}

// ---------------------------------------------------------------------------------------------
// Active control

class TCtlActiveProbe : public TovCustomActiveControl {
    RTL_CLASS(TCtlActiveProbe, TovCustomActiveControl)
public:
    explicit TCtlActiveProbe(rtl::TComponent* AOwner) : TovCustomActiveControl(AOwner) {}
    std::string Tag = "A";
    int Draws = 0;
    std::vector<TovsCtrlState> States;

    // Exposes the protected old state, the state the next cross-fade starts from.
    TovsCtrlState OldState() const { return FOldCtrlState; }

protected:
    // Logs the state by name, records it and fills the inset with its colour over the full bounds.
    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState AState) override {
        Log().push_back(Tag + ":DrawControl(" + StateName(AState) + ")");
        ++Draws;
        States.push_back(AState);
        ACanvas->GetBrush()->SetColor(StateColor(AState));
        ACanvas->FillRect(vcl::Rect(5, 5, GetWidth() - 5, GetHeight() - 5));
    }
};

RTL_DESCRIBE(TCtlActiveProbe, B) {}

// Buffered-animation entry points that record their calls and hand out two bitmaps to paint the
// old and the new state into. Restores whatever was bound before.
class TFakeAnimation {
public:
    // Members are initialised before the body, so FSaved already holds the previous bindings when
    // they are replaced. Current allows one live fake at a time.
    explicit TFakeAnimation(int AWidth, int AHeight) : FFrom(AWidth, AHeight), FTo(AWidth, AHeight) {
        FFrom.SetPixelFormat(vcl::pf32bit);
        FTo.SetPixelFormat(vcl::pf32bit);
        Current() = this;
        BeginBufferedAnimation = &Begin;
        EndBufferedAnimation = &End;
        BufferedPaintRenderAnimation = &Render;
        BufferedPaintStopAllAnimations = &StopAll;
    }
    // Restores the saved bindings and clears the current fake.
    ~TFakeAnimation() {
        BeginBufferedAnimation = FSaved.Begin;
        EndBufferedAnimation = FSaved.End;
        BufferedPaintRenderAnimation = FSaved.Render;
        BufferedPaintStopAllAnimations = FSaved.StopAll;
        Current() = nullptr;
    }

    // When false, Begin returns a null handle and hands out no device contexts.
    bool GiveHandle = true;
    // Render's result: when true, the running animation has drawn the frame itself.
    bool AnimationRunning = false;
    int Begins = 0;
    int Ends = 0;
    int Renders = 0;
    int Stops = 0;
    win::HWND StoppedWindow = nullptr;
    // The animation parameters from the last Begin, copied so tests can read them afterwards.
    win::BP_ANIMATIONPARAMS Params;
    win::BP_BUFFERFORMAT Format = win::BPBF_DIB;
    bool PaintParamsGiven = true;
    vcl::TBitmap FFrom;
    vcl::TBitmap FTo;

private:
    struct TSaved {
        win::TBeginBufferedAnimation Begin = BeginBufferedAnimation;
        win::TEndBufferedAnimation End = EndBufferedAnimation;
        win::TBufferedPaintRenderAnimation Render = BufferedPaintRenderAnimation;
        win::TBufferedPaintStopAllAnimations StopAll = BufferedPaintStopAllAnimations;
    } FSaved;

    static TFakeAnimation*& Current() {
        static TFakeAnimation* Instance = nullptr;
        return Instance;
    }
    // Records the call and its arguments, then gives the two bitmaps' canvases as the from and to
    // targets. The fake's own address serves as the handle.
    static win::HANIMATIONBUFFER Begin(win::HWND, win::HDC, const win::RECT*, win::BP_BUFFERFORMAT AFormat,
                                       win::BP_PAINTPARAMS* APaint, win::BP_ANIMATIONPARAMS* AParams,
                                       win::HDC* AFrom, win::HDC* ATo) {
        TFakeAnimation& F = *Current();
        ++F.Begins;
        F.Params = *AParams;
        F.Format = AFormat;
        F.PaintParamsGiven = APaint != nullptr;
        if (!F.GiveHandle)
            return nullptr;
        *AFrom = F.FFrom.GetCanvas()->GetHandle();
        *ATo = F.FTo.GetCanvas()->GetHandle();
        return reinterpret_cast<win::HANIMATIONBUFFER>(&F);
    }
    static win::HRESULT End(win::HANIMATIONBUFFER, win::BOOL) {
        ++Current()->Ends;
        return 0;
    }
    static win::BOOL Render(win::HWND, win::HDC) {
        ++Current()->Renders;
        return Current()->AnimationRunning ? win::TRUE : win::FALSE;
    }
    // Records the window whose animations were stopped.
    static win::HRESULT StopAll(win::HWND Wnd) {
        ++Current()->Stops;
        Current()->StoppedWindow = Wnd;
        return 0;
    }
};

class ActiveControls : public PaintedControls {
protected:
    // At the probes' usual spot, 80,20 and 40 x 30 inside Parent.
    TCtlActiveProbe* AddActive(bool AAnimation) {
        auto* A = rtl::Create<TCtlActiveProbe>(Form);
        A->SetBounds(80, 20, 40, 30);
        A->SetAnimation(AAnimation);
        A->SetParent(Parent);
        return A;
    }
    // Clears the states of the first paints, so checks see only what follows.
    void Show(TCtlActiveProbe* A) {
        ShowForm();
        A->States.clear();
    }
    // A real enter: the poll then finds the cursor over the control and keeps it hot.
    void MouseOnto(TCtlActiveProbe* A) {
        // Client 10,10 of the control, in screen coordinates.
        const vcl::TPoint P = A->ClientToScreen(vcl::TPoint(10, 10));
        Headless().MoveMouse(P.X, P.Y);
        Pump();
    }
    void MouseAway() {
        // Far outside the form, which spans 100 to 420 by 100 to 340.
        Headless().MoveMouse(1500, 900);
        Pump();
    }
    TFakeClock Clock;
};

// A 40 x 30 control treats x 40 and y 30 as inside but x 41 or y 31 as outside, and negative
// coordinates as outside.
TEST_F(ActiveControls, MouseMoveCountsTheRightAndBottomEdgesAsInside) {
    const struct {
        int X, Y;
        bool Inside;
    } Cases[] = {{0, 0, true},    {40, 30, true},  {41, 10, false},
                 {10, 31, false}, {-1, 10, false}, {10, -1, false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.X << "," << C.Y);
        MouseAway();
        TCtlActiveProbe* A = AddActive(false);
        Show(A);
        const win::HWND Wnd = A->Handle();
        // For the outside cases the control is made hot first, so the move out can report a change
        // to normal.
        if (!C.Inside) {
            win::SendMessage(Wnd, win::WM_MOUSEMOVE, 0, win::MAKELPARAM(5, 5));
            ASSERT_TRUE(A->GetMouseIn());
        }
        A->States.clear();
        win::SendMessage(Wnd, win::WM_MOUSEMOVE, 0, win::MAKELPARAM(C.X, C.Y));
        EXPECT_EQ(A->GetMouseIn(), C.Inside);
        // Exactly one state change per move: hot inside, normal outside.
        EXPECT_EQ(A->States, std::vector<TovsCtrlState>{C.Inside ? ovsHot : ovsNormal});
        A->Free();
    }
}

TEST_F(ActiveControls, ThePollNoticesAMissedLeaveOnItsFirstTick) {
    for (bool CursorOver : {false, true}) {
        SCOPED_TRACE(CursorOver ? "cursor over the control" : "cursor elsewhere");
        MouseAway();
        TCtlActiveProbe* A = AddActive(false);
        Show(A);
        // A real cursor move versus an enter message with the cursor left far away, which stands
        // in for a leave that never arrived.
        if (CursorOver)
            MouseOnto(A);
        else
            A->Perform(win::CM_MOUSEENTER, 0, 0);
        ASSERT_TRUE(A->GetMouseIn());
        EXPECT_EQ(ScreenRgb(A, 20, 15), Rgb(vcl::clLime));

        // At 99 ms the poll has not ticked yet.
        Clock.Advance(99);
        Pump();
        EXPECT_TRUE(A->GetMouseIn());
        // The tick frees the timer that fires it.
        Clock.Advance(1);
        // At 100 ms the first tick compares the cursor with the control and drops the hot state if
        // the cursor is elsewhere.
        Pump();
        EXPECT_EQ(A->GetMouseIn(), CursorOver);
        EXPECT_EQ(ScreenRgb(A, 20, 15), Rgb(CursorOver ? vcl::clLime : vcl::clRed));
        // Later time changes nothing, since the tick freed its timer.
        Clock.Advance(300);
        Pump();
        EXPECT_EQ(A->GetMouseIn(), CursorOver);
        A->Free();
    }
}

TEST_F(ActiveControls, LeaveMessageEndsHotTrackingAndRemembersTheStateForTheNextCrossFade) {
    TFakeAnimation Fake(40, 30);
    MouseAway();
    TCtlActiveProbe* A = AddActive(true);
    Show(A);
    A->Perform(win::CM_MOUSEENTER, 0, 0);
    // A second enter while already hot is no change and starts no cross-fade.
    A->Perform(win::CM_MOUSEENTER, 0, 0);
    ASSERT_EQ(Fake.Begins, 1);
    EXPECT_EQ(A->OldState(), ovsHot);

    // Left without a cross-fade: the next one still starts from the state shown last.
    A->SetAnimation(false);
    A->States.clear();
    // Two leaves draw the normal state only once.
    A->Perform(win::CM_MOUSELEAVE, 0, 0);
    A->Perform(win::CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(A->GetMouseIn());
    EXPECT_EQ(A->States, std::vector<TovsCtrlState>{ovsNormal});
    // The old state is updated even when no cross-fade runs.
    EXPECT_EQ(A->OldState(), ovsNormal);

    // The next enter cross-fades again, over the same 150 ms.
    A->SetAnimation(true);
    A->Perform(win::CM_MOUSEENTER, 0, 0);
    ASSERT_EQ(Fake.Begins, 2);
    EXPECT_EQ(Fake.Params.dwDuration, 150u);
}

TEST_F(ActiveControls, WithoutBufferedAnimationStateChangesPaintLikeThePlainControl) {
    // Without a fake bound, the headless platform leaves the entry point null.
    ASSERT_EQ(BeginBufferedAnimation, nullptr); // the platform offers no buffered animation
    MouseAway();
    TCtlActiveProbe* A = AddActive(true);
    Show(A);
    A->Perform(win::CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(ScreenRgb(A, 20, 15), Rgb(vcl::clLime));
    // The corner still shows the parent's blue, so the background was captured as for the plain
    // control.
    EXPECT_EQ(ScreenRgb(A, 2, 2), Rgb(vcl::clBlue));
    A->Perform(win::CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(ScreenRgb(A, 20, 15), Rgb(vcl::clRed));
    EXPECT_EQ(A->States, (std::vector<TovsCtrlState>{ovsHot, ovsNormal}));
}

TEST_F(ActiveControls, AnimationOffMakesNoPhaseAndNoBufferedAnimationCalls) {
    TFakeAnimation Fake(40, 30);
    MouseAway();
    TCtlActiveProbe* A = AddActive(false);
    Show(A);
    A->Perform(win::CM_MOUSEENTER, 0, 0);
    A->Perform(win::CM_MOUSELEAVE, 0, 0);
    // Time passing after the changes brings no animation calls either.
    Clock.Advance(400);
    Pump();
    EXPECT_EQ(Fake.Begins + Fake.Ends + Fake.Renders + Fake.Stops, 0);
    EXPECT_EQ(A->States, (std::vector<TovsCtrlState>{ovsHot, ovsNormal}));
}

TEST_F(ActiveControls, StateChangeCrossFadesFromTheOldStateForAPhase) {
    TFakeAnimation Fake(40, 30);
    MouseAway();
    TCtlActiveProbe* A = AddActive(true);
    Show(A);

    MouseOnto(A);
    ASSERT_TRUE(A->GetMouseIn());
    // Render runs first. It returns false while no animation is running, so a new animation begins
    // and ends in the same paint.
    EXPECT_EQ(Fake.Renders, 1);
    ASSERT_EQ(Fake.Begins, 1);
    EXPECT_EQ(Fake.Ends, 1);
    EXPECT_EQ(Fake.Params.cbSize, 16u);
    EXPECT_EQ(Fake.Params.dwFlags, 0u);
    EXPECT_EQ(Fake.Params.style, win::BPAS_LINEAR);
    EXPECT_EQ(Fake.Params.dwDuration, 150u);
    EXPECT_EQ(Fake.Format, win::BPBF_COMPATIBLEBITMAP);
    // Begin is called with no paint parameters.
    EXPECT_FALSE(Fake.PaintParamsGiven);
    EXPECT_EQ(A->States, (std::vector<TovsCtrlState>{ovsNormal, ovsHot}));
    // The from bitmap holds the old normal state, the to bitmap the hot state over the captured
    // background.
    EXPECT_EQ(BufferRgb(&Fake.FFrom, 20, 15), Rgb(vcl::clRed));
    EXPECT_EQ(BufferRgb(&Fake.FTo, 20, 15), Rgb(vcl::clLime));
    EXPECT_EQ(BufferRgb(&Fake.FTo, 2, 2), Rgb(vcl::clBlue));
    EXPECT_EQ(A->OldState(), ovsHot);

    // Inside the phase without a change: an immediate frame.
    A->RePaintControl();
    // A repaint within the phase begins an animation of zero duration, an immediate frame.
    EXPECT_EQ(Fake.Begins, 2);
    EXPECT_EQ(Fake.Params.dwDuration, 0u);

    // A running animation draws its own frame.
    Fake.AnimationRunning = true;
    A->States.clear();
    // With Render reporting a running animation, neither Begin nor DrawControl runs.
    A->RePaintControl();
    EXPECT_EQ(Fake.Begins, 2);
    EXPECT_TRUE(A->States.empty());
    Fake.AnimationRunning = false;

    // Timer 1 closes the phase and stops the animations; then painting is plain.
    Clock.Advance(350);
    // 350 ms of fake time lets the phase timer fire, which stops the control's animations.
    Pump();
    EXPECT_EQ(Fake.Stops, 1);
    EXPECT_EQ(Fake.StoppedWindow, A->Handle());
    A->States.clear();
    A->RePaintControl();
    EXPECT_EQ(Fake.Begins, 2);
    // After the phase, repainting draws the current state directly.
    EXPECT_EQ(A->States, std::vector<TovsCtrlState>{ovsHot});
    EXPECT_EQ(ScreenRgb(A, 20, 15), Rgb(vcl::clLime));
}

TEST_F(ActiveControls, NoAnimationHandlePaintsPlainly) {
    TFakeAnimation Fake(40, 30);
    Fake.GiveHandle = false;
    MouseAway();
    TCtlActiveProbe* A = AddActive(true);
    Show(A);
    A->Perform(win::CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(Fake.Begins, 1);
    // Without a handle, End is never called and the control draws its state directly.
    EXPECT_EQ(Fake.Ends, 0);
    EXPECT_EQ(A->States, std::vector<TovsCtrlState>{ovsHot});
    EXPECT_EQ(ScreenRgb(A, 20, 15), Rgb(vcl::clLime));
    EXPECT_EQ(A->OldState(), ovsHot);
}

TEST_F(ActiveControls, MovingATransparentControlClosesThePhase) {
    TFakeAnimation Fake(40, 30);
    MouseAway();
    TCtlActiveProbe* A = AddActive(true);
    Show(A);
    A->Perform(win::CM_MOUSEENTER, 0, 0);
    ASSERT_EQ(Fake.Begins, 1);
    A->States.clear();
    // The move recaptures and draws hot directly, starting no cross-fade.
    A->SetLeft(84);
    EXPECT_EQ(Fake.Begins, 1);
    EXPECT_EQ(A->States, std::vector<TovsCtrlState>{ovsHot});
    // The phase has ended, so a later repaint starts no cross-fade either.
    A->RePaintControl();
    EXPECT_EQ(Fake.Begins, 1);
}

} // namespace
} // namespace orvanta
