// tests/platform/vcl/ControlsTest.cpp
// The control model: message sequences, painting, handles, alignment, propagation, input, focus.
#include "VclTestSupport.h"

#include "platform/rtl/Thread.h"
#include "platform/win/SystemMetrics.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace vcl;
using namespace vcltest;

namespace {

// Each test gets a fresh TPlainForm, made when the fixture is built. SetUp clears the shared
// message log. TearDown frees the form and pumps the queue before clearing the log, so messages
// posted while freeing do not reach the next test.
class ControlsTest : public testing::Test {
protected:
    void SetUp() override { Log().clear(); }
    void TearDown() override {
        Form->Free();
        Pump();
        Log().clear();
    }

    // A recording control on AParent (the form by default).
    TRecordingControl* Add(const std::string& ATag, int L, int T, int W, int H,
                           TWinControl* AParent = nullptr) {
        // Make gets the form as owner, and AParent decides where the control shows. The tag names
        // the control in log entries such as "C:WM_PAINT". Bounds are set before the control is
        // placed in its parent.
        auto* C = Make<TRecordingControl>(Form);
        C->Tag = ATag;
        C->SetBounds(L, T, W, H);
        C->SetParent(AParent ? AParent : Form);
        return C;
    }
    TRecordingGraphic* AddGraphic(const std::string& ATag, int L, int T, int W, int H,
                                  TWinControl* AParent = nullptr) {
        // Works like Add, but makes a windowless recording control.
        auto* G = Make<TRecordingGraphic>(Form);
        G->Tag = ATag;
        G->SetBounds(L, T, W, H);
        G->SetParent(AParent ? AParent : Form);
        return G;
    }
    // Shows the form, pumps what the showing queued and clears the log, so a test sees only the
    // messages that follow.
    void ShowForm() {
        Form->Show();
        Pump();
        Log().clear();
    }

    TPlainForm* Form = Make<TPlainForm>(nullptr);
};

// Names come out in list order, so two lists compare by the order of their controls.
std::vector<std::string> Names(const std::vector<TControl*>& AControls) {
    std::vector<std::string> Result;
    for (TControl* C : AControls)
        Result.push_back(C->GetName());
    return Result;
}

// Returns the parent's list in index order, the order the tests compare against.
std::vector<TControl*> ControlsOf(TWinControl* AParent) {
    std::vector<TControl*> Result;
    for (int I = 0; I < AParent->ControlCount(); ++I)
        Result.push_back(AParent->Controls(I));
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Message sequences

TEST_F(ControlsTest, InvalidateThenUpdatePaintsOnceErasingUnlessOpaque) {
    // A control without csOpaque gets WM_ERASEBKGND between WM_PAINT and its Paint; with csOpaque
    // the erase is skipped. A second Update with nothing invalid logs nothing, which is what makes
    // the paint happen once.
    struct TCase {
        bool Opaque;
        std::vector<std::string> Expected;
    };
    const TCase Cases[] = {
        {false, {"C:WM_PAINT", "C:WM_ERASEBKGND", "C:Paint"}},
        {true, {"C:WM_PAINT", "C:Paint"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Opaque ? "opaque" : "not opaque");
        // The control is made with no owner and held by TOwned for one iteration, so each case
        // starts with a new control.
        TOwned<TRecordingControl> C(Make<TRecordingControl>(nullptr));
        C->SetBounds(10, 10, 50, 40);
        // The style is added before SetParent, while the control has no window yet.
        if (Case.Opaque)
            C->SetControlStyle(C->GetControlStyle() + TControlStyle{csOpaque});
        C->SetParent(Form);
        ShowForm();

        C->Invalidate();
        C->Update();
        EXPECT_EQ(Trace({"WM_PAINT", "WM_ERASEBKGND", "Paint"}), Case.Expected);
        Log().clear();
        C->Update();
        EXPECT_TRUE(Log().empty());
    }
}

// A Repaint called through Synchronize from a worker runs on the main thread and paints before
// Synchronize returns. An exception thrown by the paint reaches the worker as an rtl::Exception
// with its message.
TEST_F(ControlsTest, RepaintInsideSynchronizePaintsBeforeReturningAndPassesFailures) {
    TRecordingControl* C = Add("C", 10, 10, 50, 40);
    ShowForm();
    std::atomic<bool> Finished{false};
    // -1 tells a block that never ran apart from one that painted nothing.
    int PaintedDuringRepaint = -1;
    std::string Failure;
    std::thread Worker([&] {
        rtl::TThread::Synchronize([&] {
            const int Before = C->Paints;
            C->Repaint();
            PaintedDuringRepaint = C->Paints - Before;
        });
        try {
            rtl::TThread::Synchronize([&] {
                C->OnPaintHook = [] { throw rtl::EInvalidOperation("paint failed"); };
                C->Repaint();
            });
        } catch (const rtl::Exception& E) {
            Failure = E.Message();
        }
        Finished = true;
    });
    // The main thread keeps processing messages while the worker waits in Synchronize. Finished
    // ends the loop after both calls, and join follows, so the captured locals outlive the worker.
    while (!Finished) {
        Application()->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Worker.join();
    // The throwing hook is cleared before the control paints again.
    C->OnPaintHook = nullptr;
    EXPECT_EQ(PaintedDuringRepaint, 1);
    EXPECT_EQ(Failure, "paint failed");
}

// While WM_SETREDRAW is 0, invalidating P and its children and then calling Update or pumping
// produces no WM_PAINT, and turning redraw back on paints nothing by itself. RedrawWindow with
// flags 0x585 then paints P first, and C1 and C2 after it.
TEST_F(ControlsTest, SuppressedRedrawPilesUpUntilRedrawWindowPaintsParentThenChildren) {
    TRecordingControl* P = Add("P", 10, 10, 150, 100);
    TRecordingControl* C1 = Add("C1", 0, 0, 50, 50, P);
    TRecordingControl* C2 = Add("C2", 60, 0, 50, 50, P);
    ShowForm();

    win::SendMessage(P->Handle(), win::WM_SETREDRAW, 0, 0);
    P->Invalidate();
    C1->Invalidate();
    C2->Invalidate();
    P->Update();
    C1->Update();
    Pump();
    win::SendMessage(P->Handle(), win::WM_SETREDRAW, 1, 0);
    EXPECT_EQ(Trace({"WM_PAINT", "Paint"}), std::vector<std::string>{});

    win::RedrawWindow(P->Handle(), nullptr, nullptr, 0x585);
    EXPECT_EQ(Trace({"WM_PAINT"}), (std::vector<std::string>{"P:WM_PAINT", "C1:WM_PAINT", "C2:WM_PAINT"}));
}

// A WM_PAINT carrying a device context in WParam paints into that context. The bitmap gets P's
// lime fill and G's blue square at G's bounds, and Paint runs for P and then G. P's window keeps
// its update region, since GetUpdateRect still reports one.
TEST_F(ControlsTest, PaintWithForeignDCDrawsWindowlessChildrenAndKeepsTheUpdateRegion) {
    TRecordingControl* P = Add("P", 0, 0, 100, 80);
    P->Fill = clLime;
    TRecordingGraphic* G = AddGraphic("G", 10, 10, 20, 20, P);
    G->Fill = clBlue;
    ShowForm();
    P->Invalidate();

    TBitmap Bitmap(100, 80);
    P->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(Bitmap.GetCanvas()->GetHandle()), 0);

    EXPECT_EQ(BitmapRgb(&Bitmap, 5, 5), Rgb(clLime));
    EXPECT_EQ(BitmapRgb(&Bitmap, 15, 15), Rgb(clBlue));
    EXPECT_EQ(BitmapRgb(&Bitmap, 30, 30), Rgb(clLime)); // the child's clip ends at its bounds
    EXPECT_EQ(Trace({"Paint"}), (std::vector<std::string>{"P:Paint", "G:Paint"}));
    win::RECT Pending;
    EXPECT_TRUE(win::GetUpdateRect(P->Handle(), &Pending, win::FALSE));
}

// Before the form shows, C has no window, so Repaint paints nothing. Creating the window sends
// WM_SIZE and then WM_MOVE before the last WM_PAINT; other traced messages may come between them,
// hence the size check.
TEST_F(ControlsTest, HandleCreationSizesBeforePaintingAndSetBoundsRunsTheWindowPositionSequence) {
    auto* C = Make<TRecordingControl>(Form);
    C->SetBounds(10, 10, 50, 40);
    C->SetParent(Form);
    EXPECT_FALSE(C->HandleAllocated());
    C->Repaint(); // nothing to paint in yet
    EXPECT_EQ(C->Paints, 0);

    Form->Show();
    Pump();
    const auto Created = Trace({"WM_SIZE", "WM_MOVE", "WM_PAINT"});
    ASSERT_GE(Created.size(), 3u);
    EXPECT_EQ(Created[0], "C:WM_SIZE");
    EXPECT_EQ(Created[1], "C:WM_MOVE");
    EXPECT_EQ(Created.back(), "C:WM_PAINT");
    // The window is a child that clips both its siblings and its own children.
    const auto Style = win::GetWindowLongPtr(C->Handle(), win::GWL_STYLE);
    EXPECT_EQ(Style & (win::WS_CHILD | win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN),
              win::LONG_PTR(win::WS_CHILD | win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN));

    Log().clear();
    C->SetBounds(20, 15, 60, 45);
    EXPECT_EQ(Trace({"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_MOVE", "WM_SIZE"}),
              (std::vector<std::string>{"C:WM_WINDOWPOSCHANGING", "C:WM_WINDOWPOSCHANGED", "C:WM_MOVE",
                                        "C:WM_SIZE"}));
    win::RECT R;
    win::GetWindowRect(C->Handle(), &R);
    // GetWindowRect gives screen coordinates. The window sits at (20, 15) in the form's client
    // area, which this expectation places at (100, 100) on the screen.
    EXPECT_EQ(TRect(R), Bounds(100 + 20, 100 + 15, 60, 45));
    // GetBoundsRect stays in the parent's client coordinates.
    EXPECT_EQ(C->GetBoundsRect(), Bounds(20, 15, 60, 45));
}

// Message 0x504 answers 0 both through Perform and through the window, and CM_SENCPAINT answers 0
// for both the windowed and the windowless control. The trace shows that each delivery reached the
// recording control.
TEST_F(ControlsTest, UnknownMessagesAnswerZero) {
    TRecordingControl* C = Add("C", 0, 0, 40, 40);
    TRecordingGraphic* G = AddGraphic("G", 50, 0, 40, 40);
    ShowForm();
    TBitmap Bitmap(40, 40);
    const auto DC = reinterpret_cast<win::WPARAM>(Bitmap.GetCanvas()->GetHandle());
    EXPECT_EQ(C->Perform(0x504, 0, 0), 0);
    EXPECT_EQ(win::SendMessage(C->Handle(), 0x504, 0, 0), 0);
    EXPECT_EQ(win::SendMessage(C->Handle(), win::CM_SENCPAINT, DC, 0), 0);
    EXPECT_EQ(G->Perform(win::CM_SENCPAINT, DC, 0), 0);
    EXPECT_EQ(Trace({"WM_PARENTBGCHANGED", "CM_SENCPAINT"}),
              (std::vector<std::string>{"C:WM_PARENTBGCHANGED", "C:WM_PARENTBGCHANGED", "C:CM_SENCPAINT",
                                        "G:CM_SENCPAINT"}));
}

// P turns WM_COMMAND, WM_CTLCOLOREDIT and WM_NOTIFY from a child window into CN_COMMAND,
// CN_CTLCOLOREDIT and CN_NOTIFY sent to that child, and returns the child's result. The child is
// found from the handle in LParam, or from the header's sender for WM_NOTIFY.
TEST_F(ControlsTest, NotificationsToTheParentAreReflectedToTheSender) {
    TRecordingControl* P = Add("P", 0, 0, 150, 100);
    TRecordingControl* C = Add("C", 10, 10, 50, 50, P);
    // Answer returns true for the messages it sets a result for, and false for the rest.
    C->Answer = [](TMessage& M) {
        if (M.Msg == win::CN_COMMAND)
            M.Result = 77;
        else if (M.Msg == win::CN_CTLCOLOREDIT)
            M.Result = 0x1234;
        else if (M.Msg == win::CN_NOTIFY)
            M.Result = reinterpret_cast<const win::NMHDR*>(M.LParam)->code;
        else
            return false;
        return true;
    };
    ShowForm();
    const auto Child = reinterpret_cast<win::LPARAM>(C->Handle());
    EXPECT_EQ(win::SendMessage(P->Handle(), win::WM_COMMAND, win::MAKEWPARAM(5, 0), Child), 77);
    EXPECT_EQ(win::SendMessage(P->Handle(), win::WM_CTLCOLOREDIT, 0, Child), 0x1234);
    // An NMHDR holds the sender's handle, an id and a code. The child answers with the code, so
    // getting 42 back shows it read this header.
    win::NMHDR Header{C->Handle(), 0, 42};
    EXPECT_EQ(win::SendMessage(P->Handle(), win::WM_NOTIFY, 0, reinterpret_cast<win::LPARAM>(&Header)), 42);
    // A notice from a window that is not a control goes to the default procedure.
    EXPECT_EQ(
        win::SendMessage(P->Handle(), win::WM_COMMAND, 0, reinterpret_cast<win::LPARAM>(Form->Handle())), 0);
    EXPECT_EQ(Trace({"CN_COMMAND", "CN_CTLCOLOREDIT", "CN_NOTIFY"}),
              (std::vector<std::string>{"C:CN_COMMAND", "C:CN_CTLCOLOREDIT", "C:CN_NOTIFY"}));
}

// The style hook sees messages before the control does and handles only WM_PAINT, so the control
// logs neither WM_PAINT nor Paint. CM_TEXTCHANGED, which the hook declines, still reaches the
// control.
TEST_F(ControlsTest, StyleHookSeesMessagesFirstAndKeepsWhatItHandles) {
    struct THook : TStyleHookSlot {
        win::HWND Wnd = nullptr;
        std::vector<win::UINT>* Seen;
        bool HandleMessage(TMessage& M) override {
            Seen->push_back(M.Msg);
            if (M.Msg != win::WM_PAINT)
                return false;
            // Without this, the update region would stay, and Windows keeps sending WM_PAINT while
            // a window has one.
            win::ValidateRect(Wnd, nullptr);
            return true;
        }
    };
    TRecordingControl* C = Add("C", 0, 0, 40, 40);
    ShowForm();
    std::vector<win::UINT> Seen;
    auto Hook = std::make_unique<THook>();
    Hook->Wnd = C->Handle();
    Hook->Seen = &Seen;
    C->SetStyleHook(std::move(Hook));

    C->Repaint();
    C->Perform(win::CM_TEXTCHANGED, 0, 0);
    EXPECT_EQ(Trace({"WM_PAINT", "Paint", "CM_TEXTCHANGED"}), std::vector<std::string>{"C:CM_TEXTCHANGED"});
    EXPECT_NE(std::find(Seen.begin(), Seen.end(), win::WM_PAINT), Seen.end());

    // With the hook removed, Repaint reaches Paint again.
    C->SetStyleHook(nullptr);
    Log().clear();
    C->Repaint();
    EXPECT_EQ(Trace({"Paint"}), std::vector<std::string>{"C:Paint"});
}

// ---------------------------------------------------------------------------------------------
// Children, handles, alignment

TEST_F(ControlsTest, ControlsListsWindowlessChildrenFirstThenWindowedEachBottomToTop) {
    // The form's Controls list holds windowless children first and windowed ones after, each group
    // in the order added. BringToFront moves G1 to the end of the windowless group, and SendToBack
    // moves W2 to the start of the windowed group. The window z-order lists the topmost child
    // first, so W1 now leads and W2 follows.
    ShowForm();
    TRecordingControl* W1 = Add("W1", 0, 0, 20, 20);
    W1->SetName("W1");
    TRecordingGraphic* G1 = AddGraphic("G1", 0, 30, 20, 20);
    G1->SetName("G1");
    TRecordingControl* W2 = Add("W2", 30, 0, 20, 20);
    W2->SetName("W2");
    TRecordingGraphic* G2 = AddGraphic("G2", 30, 30, 20, 20);
    G2->SetName("G2");
    EXPECT_EQ(Names(ControlsOf(Form)), (std::vector<std::string>{"G1", "G2", "W1", "W2"}));

    G1->BringToFront();
    W2->SendToBack();
    EXPECT_EQ(Names(ControlsOf(Form)), (std::vector<std::string>{"G2", "G1", "W2", "W1"}));
    const win::HWND Top = win::GetWindow(Form->Handle(), win::GW_CHILD);
    EXPECT_EQ(Top, W1->Handle());
    EXPECT_EQ(win::GetWindow(Top, win::GW_HWNDNEXT), W2->Handle());
}

TEST_F(ControlsTest, AWindowMadeLaterTakesItsPlaceInTheZOrder) {
    // Lower is added first but hidden, so it has no window when the form shows. When it shows
    // later, its window goes below Upper, matching its earlier place in the list, rather than on
    // top.
    TRecordingControl* Lower = Add("L", 0, 0, 20, 20);
    Lower->SetVisible(false);
    TRecordingControl* Upper = Add("U", 10, 10, 20, 20);
    ShowForm();
    EXPECT_FALSE(Lower->HandleAllocated());
    Lower->SetVisible(true);
    ASSERT_TRUE(Lower->HandleAllocated());
    EXPECT_EQ(win::GetWindow(Form->Handle(), win::GW_CHILD), Upper->Handle());
    EXPECT_EQ(win::GetWindow(Upper->Handle(), win::GW_HWNDNEXT), Lower->Handle());
}

TEST_F(ControlsTest, HandlesComeOnDemandParentsFirstAndRecreateKeepsTheChildren) {
    // HandleNeeded on the innermost control first makes the form's window and P's window, which
    // C's window goes inside. RecreateWnd on P destroys both old windows and makes new ones. C is
    // again inside P, FindControl maps its new handle back to it and its bounds are kept.
    TRecordingControl* P = Add("P", 0, 0, 100, 100);
    TRecordingControl* C = Add("C", 10, 10, 30, 30, P);
    EXPECT_FALSE(Form->HandleAllocated());
    C->HandleNeeded();
    EXPECT_TRUE(Form->HandleAllocated());
    EXPECT_TRUE(P->HandleAllocated());
    EXPECT_EQ(win::GetParent(C->Handle()), P->Handle());

    const win::HWND OldParent = P->Handle();
    const win::HWND OldChild = C->Handle();
    P->RecreateWnd();
    EXPECT_FALSE(win::IsWindow(OldParent));
    EXPECT_FALSE(win::IsWindow(OldChild));
    ASSERT_TRUE(P->HandleAllocated());
    ASSERT_TRUE(C->HandleAllocated());
    EXPECT_EQ(win::GetParent(C->Handle()), P->Handle());
    EXPECT_EQ(TWinControl::FindControl(C->Handle()), C);
    EXPECT_EQ(C->GetBoundsRect(), Bounds(10, 10, 30, 30));
}

// A window made for a child of a form that has a window but was never shown would be made at
// whatever size the child has when it is placed; it waits for the form to show instead.
TEST_F(ControlsTest, ChildrenPlacedInAHiddenFormGetTheirWindowsWhenItShows) {
    TRecordingControl* P = Add("P", 0, 0, 100, 100);
    P->HandleNeeded();
    ASSERT_FALSE(win::IsWindowVisible(Form->Handle()));
    auto* Late = Make<TRecordingControl>(Form);
    Late->SetParent(P);
    EXPECT_FALSE(Late->HandleAllocated()) << "placed in a parent that does not show";
    Late->SetBounds(5, 6, 40, 30);
    // This control is hidden before it is placed, so showing the form gives it no window.
    auto* Hidden = Make<TRecordingControl>(Form);
    Hidden->SetVisible(false);
    Hidden->SetParent(P);
    ShowForm();
    ASSERT_TRUE(Late->HandleAllocated());
    win::RECT R{};
    // A client size of 40x30 shows the window was made with the bounds set after placing.
    win::GetClientRect(Late->Handle(), &R);
    EXPECT_EQ(R.right - R.left, 40);
    EXPECT_EQ(R.bottom - R.top, 30);
    EXPECT_EQ(win::GetParent(Late->Handle()), P->Handle());
    EXPECT_FALSE(Hidden->HandleAllocated()) << "a hidden child still waits";
    // Added after the form shows, this control gets its window at once.
    auto* Shown = Add("S", 0, 0, 10, 10, P);
    EXPECT_TRUE(Shown->HandleAllocated()) << "placed in a parent that shows";
}

// A child's alignment, the bounds it starts with and the bounds it should have after alignment.
struct TAlignChild {
    TAlign Align;
    TRect Start;
    TRect Expected;
};

TEST_F(ControlsTest, AlignControlsFillsTheClientAreaSideBySide) {
    struct TCase {
        const char* Name;
        int Padding;
        std::vector<TAlignChild> Children;
    };
    // In the 200x100 parent, top and bottom children take the full width first. Left and right
    // share the 70 rows between them, and the right child starts at 200 - 40 = 160. The client
    // child gets the rest: 130 by 70 at (30, 20). Two tops stack by their starting top, not by
    // list order. Padding 5 leaves (5, 5) to (195, 95).
    const TCase Cases[] = {
        {"one of each",
         0,
         {{alTop, Bounds(0, 0, 10, 20), Bounds(0, 0, 200, 20)},
          {alBottom, Bounds(0, 0, 10, 10), Bounds(0, 90, 200, 10)},
          {alLeft, Bounds(0, 0, 30, 10), Bounds(0, 20, 30, 70)},
          {alRight, Bounds(0, 0, 40, 10), Bounds(160, 20, 40, 70)},
          {alClient, Bounds(0, 0, 10, 10), Bounds(30, 20, 130, 70)},
          {alNone, Bounds(5, 6, 7, 8), Bounds(5, 6, 7, 8)}}},
        {"two tops in order of position",
         0,
         {{alTop, Bounds(0, 50, 10, 10), Bounds(0, 20, 200, 10)},
          {alTop, Bounds(0, 0, 10, 20), Bounds(0, 0, 200, 20)}}},
        {"padding",
         5,
         {{alLeft, Bounds(0, 0, 30, 10), Bounds(5, 5, 30, 90)},
          {alClient, Bounds(0, 0, 10, 10), Bounds(35, 5, 160, 90)}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // P has no parent here, so alignment runs without any window.
        TOwned<TRecordingControl> P(Make<TRecordingControl>(nullptr));
        P->SetBounds(0, 0, 200, 100);
        P->GetPadding()->SetLeft(Case.Padding);
        P->GetPadding()->SetTop(Case.Padding);
        P->GetPadding()->SetRight(Case.Padding);
        P->GetPadding()->SetBottom(Case.Padding);
        // With alignment off, every child is placed with its start bounds and alignment before any
        // layout. EnableAlign then lays out the whole set at once, so the two tops are ordered by
        // their start positions.
        P->DisableAlign();
        std::vector<TControl*> Children;
        for (const TAlignChild& A : Case.Children) {
            auto* C = Make<TRecordingGraphic>(P.get());
            C->SetBoundsRect(A.Start);
            C->SetParent(P.get());
            C->SetAlign(A.Align);
            Children.push_back(C);
        }
        P->EnableAlign();
        for (size_t I = 0; I < Children.size(); ++I)
            EXPECT_EQ(Children[I]->GetBoundsRect(), Case.Children[I].Expected) << "child " << I;
    }
}

// A hidden aligned child takes no space; showing it, resizing the parent and ending a load each
// realign. Corner, anchored right and bottom, keeps its 30- and 20-pixel gaps, so at 260x130 it
// moves to (210, 90). Stretch, anchored left and right, grows by the same 60 pixels as the parent:
// 100 to 160.
TEST_F(ControlsTest, RealignsWhenAChildShowsOrTheParentResizesButNotWhileLoading) {
    TRecordingControl* P = Add("P", 0, 0, 200, 100);
    TRecordingGraphic* Top = AddGraphic("T", 0, 0, 10, 20, P);
    Top->SetAlign(alTop);
    Top->SetVisible(false);
    TRecordingControl* Client = Add("C", 0, 0, 10, 10, P);
    Client->SetAlign(alClient);
    TRecordingGraphic* Corner = AddGraphic("R", 150, 60, 20, 20, P);
    Corner->SetAnchors(TAnchors{akRight, akBottom});
    TRecordingGraphic* Stretch = AddGraphic("S", 10, 50, 100, 10, P);
    Stretch->SetAnchors(TAnchors{akLeft, akRight, akTop});
    ShowForm();
    EXPECT_EQ(Client->GetBoundsRect(), Bounds(0, 0, 200, 100));

    Top->SetVisible(true);
    EXPECT_EQ(Client->GetBoundsRect(), Bounds(0, 20, 200, 80));

    P->SetBounds(0, 0, 260, 130);
    EXPECT_EQ(Client->GetBoundsRect(), Bounds(0, 20, 260, 110));
    EXPECT_EQ(Corner->GetBoundsRect(), Bounds(210, 90, 20, 20));
    EXPECT_EQ(Stretch->GetBoundsRect(), Bounds(10, 50, 160, 10));

    // While P has csLoading, adding an aligned child and resizing it does not realign. Loaded then
    // puts Late at the bottom, y = 130 - 30 = 100, and Client shrinks to 130 - 20 - 30 = 80 tall.
    P->IncludeComponentState(rtl::TComponentState{rtl::csLoading});
    TRecordingGraphic* Late = AddGraphic("L", 0, 0, 10, 10, P);
    Late->SetAlign(alBottom);
    Late->SetHeight(30);
    EXPECT_EQ(Late->GetBoundsRect(), Bounds(0, 0, 10, 30));
    static_cast<rtl::TComponent*>(P)->Loaded(); // as the form reader does
    EXPECT_EQ(Late->GetBoundsRect(), Bounds(0, 100, 260, 30));
    EXPECT_EQ(Client->GetBoundsRect(), Bounds(0, 20, 260, 80));
}

// P's colour reaches C, and through C reaches G, while they keep ParentColor. Each child gets
// CM_PARENTCOLORCHANGED and then its own CM_COLORCHANGED, parents before children. Setting C's
// colour clears ParentColor for C only, so G follows C. Fonts work the same way: once G changes
// its style, P's height stops at C.
TEST_F(ControlsTest, ParentColorAndFontFlowDownUntilAChildSetsItsOwn) {
    TRecordingControl* P = Add("P", 0, 0, 100, 100);
    TRecordingControl* C = Add("C", 0, 0, 50, 50, P);
    // G's parent is C, not P.
    TRecordingGraphic* G = AddGraphic("G", 60, 0, 20, 20, C);
    P->SetColor(clYellow);
    EXPECT_EQ(C->GetColor(), clYellow);
    EXPECT_EQ(G->GetColor(), clYellow);
    EXPECT_TRUE(C->GetParentColor());

    Log().clear();
    P->SetColor(clLime);
    EXPECT_EQ(Trace({"CM_COLORCHANGED", "CM_PARENTCOLORCHANGED"}),
              (std::vector<std::string>{"P:CM_COLORCHANGED", "C:CM_PARENTCOLORCHANGED", "C:CM_COLORCHANGED",
                                        "G:CM_PARENTCOLORCHANGED", "G:CM_COLORCHANGED"}));
    EXPECT_EQ(G->GetColor(), clLime);

    C->SetColor(clRed);
    EXPECT_FALSE(C->GetParentColor());
    P->SetColor(clAqua);
    EXPECT_EQ(C->GetColor(), clRed);
    EXPECT_EQ(G->GetColor(), clRed);

    P->GetFont()->SetHeight(-20);
    EXPECT_EQ(C->GetFont()->GetHeight(), -20);
    EXPECT_EQ(G->GetFont()->GetHeight(), -20);
    EXPECT_TRUE(G->GetParentFont());
    G->GetFont()->SetStyle(TFontStyles{fsBold});
    EXPECT_FALSE(G->GetParentFont());
    P->GetFont()->SetHeight(-9);
    EXPECT_EQ(C->GetFont()->GetHeight(), -9);
    EXPECT_EQ(G->GetFont()->GetHeight(), -20);
}

// ScaleForPPI(144) scales by 144 / 96 = 1.5. P's 10, 10, 100, 50 becomes 15, 15, 150, 75; C's 4,
// 6, 20, 10 becomes 6, 9, 30, 15; and a font height of -12 becomes -18. C is scaled along with its
// parent and takes the new PPI.
TEST_F(ControlsTest, ScaleForPPIScalesBoundsFontAndChildren) {
    TRecordingControl* P = Add("P", 10, 10, 100, 50);
    TRecordingGraphic* C = AddGraphic("C", 4, 6, 20, 10, P);
    P->GetFont()->SetHeight(-12);
    EXPECT_EQ(P->GetScaleFactor(), 1.0);
    EXPECT_EQ(P->GetCurrentPPI(), 96);

    P->ScaleForPPI(144);
    EXPECT_EQ(P->GetBoundsRect(), Bounds(15, 15, 150, 75));
    EXPECT_EQ(C->GetBoundsRect(), Bounds(6, 9, 30, 15));
    EXPECT_EQ(P->GetScaleFactor(), 1.5);
    EXPECT_EQ(C->GetCurrentPPI(), 144);
    EXPECT_EQ(P->GetFont()->GetHeight(), -18);
    EXPECT_EQ(C->GetFont()->GetHeight(), -18); // follows its parent
}

// ---------------------------------------------------------------------------------------------
// Mouse

struct TMouseLog {
    // Each entry holds the sender's name, the event and client coordinates, so the attached
    // controls need names set.
    std::vector<std::string> Entries;
    void Down(rtl::TObject* S, TMouseButton, TShiftState Shift, int X, int Y) {
        Entries.push_back(Name(S) + " down " + std::to_string(X) + "," + std::to_string(Y) +
                          (Shift.Contains(ssDouble) ? " double" : ""));
    }
    void Up(rtl::TObject* S, TMouseButton, TShiftState, int X, int Y) {
        Entries.push_back(Name(S) + " up " + std::to_string(X) + "," + std::to_string(Y));
    }
    void Move(rtl::TObject* S, TShiftState, int X, int Y) {
        Entries.push_back(Name(S) + " move " + std::to_string(X) + "," + std::to_string(Y));
    }
    void Click(rtl::TObject* S) { Entries.push_back(Name(S) + " click"); }
    // The cast holds because Attach only hooks the events of a TControl, which passes itself as
    // sender.
    static std::string Name(rtl::TObject* S) { return static_cast<TControl*>(S)->GetName(); }
    void Attach(TControl* C) {
        C->OnMouseDown = rtl::MakeEvent<&TMouseLog::Down>(this);
        C->OnMouseUp = rtl::MakeEvent<&TMouseLog::Up>(this);
        C->OnMouseMove = rtl::MakeEvent<&TMouseLog::Move>(this);
        C->OnClick = rtl::MakeEvent<&TMouseLog::Click>(this);
    }
};

// The press at (25, 30) in P falls in G, which spans 20 to 50, so G gets (5, 10) and takes the
// capture. Moves and the release then reach G in its own coordinates, even at (90, 90). The click
// is logged before the up, and only for a release over G; a press outside G goes to P itself.
TEST_F(ControlsTest, MouseMessagesReachTheWindowlessChildUnderThePointerWhichKeepsTheCapture) {
    TRecordingControl* P = Add("P", 0, 0, 100, 100);
    P->SetName("P");
    TRecordingGraphic* G = AddGraphic("G", 20, 20, 30, 30, P);
    G->SetName("G");
    ShowForm();
    TMouseLog Mouse;
    Mouse.Attach(P);
    Mouse.Attach(G);
    const win::HWND Wnd = P->Handle();

    win::SendMessage(Wnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(25, 30));
    EXPECT_EQ(GetCaptureControl(), G);
    win::SendMessage(Wnd, win::WM_MOUSEMOVE, win::MK_LBUTTON, win::MAKELPARAM(90, 90));
    // (26, 31) lies inside G, so this release clicks.
    win::SendMessage(Wnd, win::WM_LBUTTONUP, 0, win::MAKELPARAM(26, 31));
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // Released outside: no click.
    win::SendMessage(Wnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(25, 30));
    win::SendMessage(Wnd, win::WM_LBUTTONUP, 0, win::MAKELPARAM(95, 95));
    // Outside every windowless child: the control itself.
    win::SendMessage(Wnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(80, 5));
    win::SendMessage(Wnd, win::WM_LBUTTONUP, 0, win::MAKELPARAM(80, 5));

    EXPECT_EQ(Mouse.Entries,
              (std::vector<std::string>{"G down 5,10", "G move 70,70", "G click", "G up 6,11", "G down 5,10",
                                        "G up 75,75", "P down 80,5", "P click", "P up 80,5"}));
}

// Moving the real pointer across A, B and the windowless G, and then off the form, sends each
// control CM_MOUSELEAVE before the next one gets CM_MOUSEENTER. GetMouseControl follows the
// control under the pointer and is cleared once the pointer leaves the form.
TEST_F(ControlsTest, CrossingControlsLeavesTheOldOneBeforeEnteringTheNew) {
    TRecordingControl* A = Add("A", 10, 10, 50, 50);
    TRecordingControl* B = Add("B", 70, 10, 50, 50);
    TRecordingGraphic* G = AddGraphic("G", 10, 70, 50, 40);
    ShowForm();
    const int X = Form->GetLeft(), Y = Form->GetTop();
    auto MoveTo = [&](int AX, int AY) {
        // Pumps after each move, so one move's messages are handled before the next move.
        Headless().MoveMouse(AX, AY);
        Pump();
    };
    MoveTo(X + 20, Y + 20);
    MoveTo(X + 80, Y + 20);
    MoveTo(X + 20, Y + 80);
    EXPECT_EQ(GetMouseControl(), G);
    MoveTo(X - 30, Y - 30);
    EXPECT_EQ(Trace({"CM_MOUSEENTER", "CM_MOUSELEAVE"}),
              (std::vector<std::string>{"A:CM_MOUSEENTER", "A:CM_MOUSELEAVE", "B:CM_MOUSEENTER",
                                        "B:CM_MOUSELEAVE", "G:CM_MOUSEENTER", "G:CM_MOUSELEAVE"}));
    EXPECT_EQ(GetMouseControl(), nullptr);
    (void)A;
    (void)B;
}

// The cursor comes from the innermost control under the pointer: crHandPoint over G, crCross over
// the rest of P. A screen cursor other than crDefault overrides both, as the wait cursor over G
// shows, so it is reset at the end.
TEST_F(ControlsTest, TheCursorIsTheOneOfTheControlUnderThePointer) {
    TRecordingControl* P = Add("P", 0, 0, 100, 100);
    TRecordingGraphic* G = AddGraphic("G", 50, 50, 40, 40, P);
    G->SetCursor(crHandPoint);
    P->SetCursor(crCross);
    ShowForm();
    struct TCase {
        int X, Y;
        int Expected;
    };
    const TCase Cases[] = {{60, 60, win::IDC_HAND}, {10, 10, win::IDC_CROSS}};
    for (const TCase& Case : Cases) {
        Headless().MoveMouse(Form->GetLeft() + Case.X, Form->GetTop() + Case.Y);
        Pump();
        EXPECT_EQ(win::GetCursor(), win::LoadCursor(nullptr, Case.Expected)) << Case.X;
    }
    Screen()->SetCursor(crHourGlass);
    Headless().MoveMouse(Form->GetLeft() + 61, Form->GetTop() + 61);
    Pump();
    EXPECT_EQ(win::GetCursor(), win::LoadCursor(nullptr, win::IDC_WAIT));
    Screen()->SetCursor(crDefault);
}

// Each click handler frees its sender. After both clicks, one windowed and one windowless, the
// form has no controls and no capture is held, and the place where D stood finds the form.
TEST_F(ControlsTest, AControlFreedInItsOwnClickIsNotTouchedAgain) {
    struct TFreer {
        int Clicks = 0;
        void Click(rtl::TObject* Sender) {
            ++Clicks;
            Sender->Free();
        }
    } Freer;
    TRecordingControl* Doomed = Add("D", 10, 10, 40, 40);
    TRecordingGraphic* DoomedGraphic = AddGraphic("DG", 60, 10, 40, 40);
    Doomed->OnClick = rtl::MakeEvent<&TFreer::Click>(&Freer);
    DoomedGraphic->OnClick = rtl::MakeEvent<&TFreer::Click>(&Freer);
    ShowForm();
    Headless().Click(Form->GetLeft() + 20, Form->GetTop() + 20);
    Headless().Click(Form->GetLeft() + 70, Form->GetTop() + 20);
    Pump();
    EXPECT_EQ(Freer.Clicks, 2);
    EXPECT_EQ(Form->ControlCount(), 0);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(FindVCLWindow(TPoint(Form->GetLeft() + 20, Form->GetTop() + 20)), Form);
}

// Disabling P disables its window and stops C from taking focus, while C's own Enabled stays true.
// A click at C's place then delivers no WM_LBUTTONDOWN; once P is enabled again, the same click
// reaches C.
TEST_F(ControlsTest, ADisabledControlGetsNoInputAndItsChildrenCannotTakeTheFocus) {
    TRecordingControl* P = Add("P", 0, 0, 100, 100);
    TRecordingControl* C = Add("C", 10, 10, 50, 50, P);
    C->SetTabStop(true);
    ShowForm();
    EXPECT_TRUE(C->CanFocus());
    EXPECT_EQ(FindVCLWindow(TPoint(Form->GetLeft() + 20, Form->GetTop() + 20)), C);
    P->SetEnabled(false);
    EXPECT_FALSE(win::IsWindowEnabled(P->Handle()));
    EXPECT_FALSE(C->CanFocus());
    EXPECT_TRUE(C->GetEnabled());
    Log().clear();
    Headless().Click(Form->GetLeft() + 20, Form->GetTop() + 20);
    Pump();
    EXPECT_TRUE(Trace({"WM_LBUTTONDOWN"}).empty());
    P->SetEnabled(true);
    Headless().Click(Form->GetLeft() + 20, Form->GetTop() + 20);
    Pump();
    EXPECT_EQ(Trace({"WM_LBUTTONDOWN"}), std::vector<std::string>{"C:WM_LBUTTONDOWN"});
}

// ---------------------------------------------------------------------------------------------
// Focus and keys

TEST_F(ControlsTest, FocusChangesAreAnnouncedToEveryControlOfTheForm) {
    // CM_FOCUSCHANGED goes to each control of the form, including the windowless G and the nested
    // I, which comes after its parent B. When focus moves, only the control losing it gets CM_EXIT
    // and only the control taking it gets CM_ENTER; B, I's parent, gets neither. SetFocus on a
    // hidden control raises EInvalidOperation.
    TRecordingControl* A = Add("A", 0, 0, 30, 30);
    TRecordingControl* B = Add("B", 40, 0, 30, 30);
    TRecordingControl* Inner = Add("I", 0, 0, 10, 10, B);
    AddGraphic("G", 0, 40, 10, 10);
    B->SetTabStop(true); // the form's first tab stop takes the focus when it shows
    ShowForm();
    ASSERT_TRUE(B->Focused());

    A->SetFocus();
    EXPECT_TRUE(A->Focused());
    EXPECT_EQ(Form->GetActiveControl(), A);
    EXPECT_EQ(Trace({"CM_FOCUSCHANGED"}),
              (std::vector<std::string>{"G:CM_FOCUSCHANGED", "A:CM_FOCUSCHANGED", "B:CM_FOCUSCHANGED",
                                        "I:CM_FOCUSCHANGED"}));
    Log().clear();
    Inner->SetFocus();
    EXPECT_EQ(Trace({"CM_EXIT", "CM_ENTER"}), (std::vector<std::string>{"A:CM_EXIT", "I:CM_ENTER"}));

    Inner->SetVisible(false);
    EXPECT_THROW(Inner->SetFocus(), rtl::EInvalidOperation);
}

// A answers CM_WANTSPECIALKEY with Want. An answer of 0 lets Tab, Right and Down move focus to B
// with no WM_KEYDOWN reaching A; an answer of 1 keeps the focus and gives A the key. Return and
// Escape do not move the focus here. Each key asks A exactly once.
TEST_F(ControlsTest, DialogKeysMoveTheFocusUnlessTheControlWantsThem) {
    struct TCase {
        int Key;
        win::LRESULT Want;
        bool FocusMoves;
    };
    const TCase Cases[] = {
        {win::VK_TAB, 0, true},     {win::VK_RIGHT, 0, true}, {win::VK_DOWN, 0, true},
        {win::VK_RIGHT, 1, false},  {win::VK_TAB, 1, false},  {win::VK_RETURN, 0, false},
        {win::VK_ESCAPE, 0, false},
    };
    TRecordingControl* A = Add("A", 0, 0, 30, 30);
    TRecordingControl* B = Add("B", 40, 0, 30, 30);
    A->SetTabStop(true);
    B->SetTabStop(true);
    ShowForm();
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        // Each case starts with A focused, since an earlier case may have moved focus to B.
        A->SetFocus();
        A->WantSpecialKey = Case.Want;
        // Pending focus messages are handled before the log is cleared, so they stay out of the
        // trace.
        Application()->ProcessMessages();
        Log().clear();
        Headless().PressKey(Case.Key);
        Headless().ReleaseKey(Case.Key);
        Application()->ProcessMessages();
        EXPECT_EQ(B->Focused(), Case.FocusMoves);
        const auto KeyDowns = Trace({"WM_KEYDOWN"});
        EXPECT_EQ(KeyDowns.empty(), Case.FocusMoves);
        EXPECT_EQ(Trace({"CM_WANTSPECIALKEY"}), std::vector<std::string>{"A:CM_WANTSPECIALKEY"});
    }
}

// Each typed character is first offered to the form's controls as CM_DIALOGCHAR, A first and then
// B. B answers 1 for 'x', which ends it there. Nobody takes 'y', so it reaches A as WM_CHAR.
TEST_F(ControlsTest, CharactersTheControlDoesNotWantGoToTheFormAsDialogChars) {
    TRecordingControl* A = Add("A", 0, 0, 30, 30);
    TRecordingControl* B = Add("B", 40, 0, 30, 30);
    A->SetTabStop(true);
    B->Answer = [](TMessage& M) {
        if (M.Msg != win::CM_DIALOGCHAR || M.WParam != 'x')
            return false;
        M.Result = 1;
        return true;
    };
    ShowForm();
    A->SetFocus();
    Log().clear();
    for (char32_t Ch : {U'x', U'y'}) {
        // For a letter the virtual-key code is its upper-case character, so 'x' presses 'X'.
        Headless().PressKey('A' + int(Ch - U'a'), Ch);
        Headless().ReleaseKey('A' + int(Ch - U'a'));
    }
    Application()->ProcessMessages();
    EXPECT_EQ(Trace({"CM_DIALOGCHAR", "WM_CHAR"}),
              (std::vector<std::string>{"A:CM_DIALOGCHAR", "B:CM_DIALOGCHAR", "A:CM_DIALOGCHAR",
                                        "B:CM_DIALOGCHAR", "A:WM_CHAR"}));
}

// Records each wheel event and answers Handled from the two flags set for the case.
struct TWheelLog {
    std::vector<std::string> Entries;
    bool WheelHandles = false, UpDownHandles = false;
    void Wheel(rtl::TObject*, TShiftState AShift, int ADelta, TPoint APos, bool& AHandled) {
        Entries.push_back("wheel " + std::to_string(ADelta) + " at " + std::to_string(APos.X) + "," +
                          std::to_string(APos.Y) + (AShift.Contains(ssCtrl) ? " ctrl" : ""));
        AHandled = WheelHandles;
    }
    void Down(rtl::TObject*, TShiftState, TPoint, bool& AHandled) {
        Entries.push_back("down");
        AHandled = UpDownHandles;
    }
    void Up(rtl::TObject*, TShiftState, TPoint, bool& AHandled) {
        Entries.push_back("up");
        AHandled = UpDownHandles;
    }
};

// A wheel turn asks the control's events first; only a turn nobody handled travels on through the
// window procedure, whose default hands it to the parent.
TEST_F(ControlsTest, WheelEventsHandleTheTurnOrLetItReachTheParent) {
    struct Case {
        const char* Name;
        bool WheelHandles, UpDownHandles;
        int Delta;
        std::vector<std::string> Events;
        bool ParentSees;
    };
    // When the wheel event handles the turn, nothing else runs. Otherwise the sign picks the next
    // event: -240 calls the down event and 120 the up event. WM_MOUSEWHEEL reaches P only when
    // neither event handles the turn. The LParam position is passed as it stands, and MK_CONTROL
    // gives ssCtrl.
    const Case Cases[] = {
        {"wheel handles", true, false, -120, {"wheel -120 at 300,400 ctrl"}, false},
        {"down handles", false, true, -240, {"wheel -240 at 300,400 ctrl", "down"}, false},
        {"up handles", false, true, 120, {"wheel 120 at 300,400 ctrl", "up"}, false},
        {"nobody", false, false, 120, {"wheel 120 at 300,400 ctrl", "up"}, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRecordingControl* P = Add("P", 0, 0, 100, 100);
        TRecordingControl* Child = Add("C", 10, 10, 50, 50, P);
        ShowForm();
        TWheelLog Events;
        Events.WheelHandles = C.WheelHandles;
        Events.UpDownHandles = C.UpDownHandles;
        Child->OnMouseWheel = rtl::MakeEvent<&TWheelLog::Wheel>(&Events);
        Child->OnMouseWheelDown = rtl::MakeEvent<&TWheelLog::Down>(&Events);
        Child->OnMouseWheelUp = rtl::MakeEvent<&TWheelLog::Up>(&Events);
        Log().clear();
        // The delta goes into WParam's high word as a signed short, so -120 is stored as 0xFF88
        // and read back as -120.
        win::SendMessage(Child->Handle(), win::WM_MOUSEWHEEL,
                         win::MAKEWPARAM(win::WORD(win::MK_CONTROL), win::WORD(win::SHORT(C.Delta))), win::MAKELPARAM(300, 400));
        EXPECT_EQ(Events.Entries, C.Events);
        EXPECT_EQ(Trace({"WM_MOUSEWHEEL"}), C.ParentSees
                                                ? (std::vector<std::string>{"C:WM_MOUSEWHEEL", "P:WM_MOUSEWHEEL"})
                                                : std::vector<std::string>{"C:WM_MOUSEWHEEL"});
        // P is freed after each case, so the next case gets a fresh parent and child with fresh
        // event hooks.
        P->Free();
    }
}

// The metric follows the control's PPI: 17 at 96 becomes 17 × 144 / 96 = 25.5 at 144. SM_CXEDGE
// reads 3 at the new PPI.
TEST_F(ControlsTest, SystemMetricsFollowTheControlsPixelsPerInch) {
    TRecordingControl* C = Add("C", 0, 0, 50, 50);
    EXPECT_EQ(C->GetSystemMetrics(win::SM_CXVSCROLL), 17);
    C->ScaleForPPI(144);
    EXPECT_EQ(C->GetSystemMetrics(win::SM_CXVSCROLL), 26); // 25.5 rounds away from zero
    EXPECT_EQ(C->GetSystemMetrics(win::SM_CXEDGE), 3);
}

} // namespace

namespace {

// SetParentWindow places Guest inside another control's window without making it a child control.
// Its window is a visible WS_CHILD of Host's window at (5, 6) from Host's client origin, yet
// GetParent is nullptr and Host's list stays empty. A new parent window moves that same window,
// and nullptr destroys it.
TEST_F(ControlsTest, AControlInAForeignWindowIsItsChildAndInNoControlsList) {
    ShowForm();
    TRecordingControl* Host = Add("host", 10, 10, 200, 150);
    TRecordingControl* Other = Add("other", 220, 10, 100, 100);
    TOwned<TRecordingControl> Guest(Make<TRecordingControl>(nullptr));
    Guest->SetBounds(5, 6, 40, 30);
    Guest->SetParentWindow(Host->Handle());
    ASSERT_TRUE(Guest->HandleAllocated()) << "made at once while visible";
    const win::HWND Wnd = Guest->Handle();
    EXPECT_EQ(win::GetParent(Wnd), Host->Handle());
    EXPECT_TRUE(win::GetWindowLong(Wnd, win::GWL_STYLE) & win::WS_CHILD);
    EXPECT_TRUE(win::IsWindowVisible(Wnd));
    EXPECT_EQ(Guest->GetParent(), nullptr);
    EXPECT_EQ(Host->ControlCount(), 0);
    win::POINT Origin{0, 0};
    win::ClientToScreen(Wnd, &Origin);
    win::POINT HostOrigin{0, 0};
    win::ClientToScreen(Host->Handle(), &HostOrigin);
    EXPECT_EQ(Origin.x - HostOrigin.x, 5);
    EXPECT_EQ(Origin.y - HostOrigin.y, 6);

    Guest->SetParentWindow(Other->Handle());
    EXPECT_EQ(Guest->Handle(), Wnd) << "the window moves, it is not made again";
    EXPECT_EQ(win::GetParent(Wnd), Other->Handle());

    Guest->SetParentWindow(nullptr);
    EXPECT_FALSE(Guest->HandleAllocated());
    EXPECT_FALSE(win::IsWindow(Wnd));
}

} // namespace
