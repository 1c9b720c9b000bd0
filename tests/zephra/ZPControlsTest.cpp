// tests/zephra/ZPControlsTest.cpp
// The capture of controls into bitmaps (message roads, state kept balanced, children placed and cut
// as on screen), the version probes, and the page view's selection rules.
#include "ZPLayerTestSupport.h"
#include "platform/vcl/VclTestSupport.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/vcl/FormReader.h"
#include "platform/win/OSVersion.h"
#include "platform/win/Windows.h"
#include "platform/win/GpuSurfaces.h"
#include "zephra/ZPControls.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zptest;
using vcltest::Make;
using vcltest::Pump;
using Strings = std::vector<std::string>;

// ---- Capture ------------------------------------------------------------------------------------

// Recording stand-ins of the standard controls the capture tells apart; it knows them by their
// class chain, so these carry the names.
class TCustomMemo : public vcltest::TRecordingControl {
    RTL_CLASS(TCustomMemo, vcltest::TRecordingControl)
public:
    explicit TCustomMemo(rtl::TComponent* AOwner) : vcltest::TRecordingControl(AOwner) {}
};

class TCustomListBox : public vcltest::TRecordingControl {
    RTL_CLASS(TCustomListBox, vcltest::TRecordingControl)
public:
    explicit TCustomListBox(rtl::TComponent* AOwner) : vcltest::TRecordingControl(AOwner) {
        Answer = [](vcl::TMessage& M) {
            if (M.Msg != win::LB_GETCOUNT)
                return false;
            M.Result = 0;
            return true;
        };
    }

protected:
    void CreateParams(vcl::TCreateParams& AParams) override {
        inherited::CreateParams(AParams);
        AParams.Style |= win::WS_BORDER;
    }
};

class TCustomEdit : public vcltest::TRecordingControl {
    RTL_CLASS(TCustomEdit, vcltest::TRecordingControl)
public:
    explicit TCustomEdit(rtl::TComponent* AOwner) : vcltest::TRecordingControl(AOwner) {}

protected:
    void CreateParams(vcl::TCreateParams& AParams) override {
        inherited::CreateParams(AParams);
        AParams.ExStyle |= win::WS_EX_CLIENTEDGE;
    }
};

// A plain recording control with a sunken client edge.
class TFramed : public vcltest::TRecordingControl {
    RTL_CLASS(TFramed, vcltest::TRecordingControl)
public:
    explicit TFramed(rtl::TComponent* AOwner) : vcltest::TRecordingControl(AOwner) {}

protected:
    void CreateParams(vcl::TCreateParams& AParams) override {
        inherited::CreateParams(AParams);
        AParams.ExStyle |= win::WS_EX_CLIENTEDGE;
    }
};

RTL_DESCRIBE(TCustomMemo, B) {}
RTL_DESCRIBE(TCustomListBox, B) {}
RTL_DESCRIBE(TCustomEdit, B) {}
RTL_DESCRIBE(TFramed, B) {}

std::unique_ptr<vcl::TBitmap> Bitmap32(int AWidth, int AHeight) {
    auto B = std::make_unique<vcl::TBitmap>();
    B->SetPixelFormat(vcl::pf32bit);
    B->SetSize(AWidth, AHeight);
    return B;
}

class Capture : public testing::Test {
protected:
    void SetUp() override {
        ResetGpu();
        Form = Make<vcltest::TPlainForm>(nullptr);
        Form->SetColor(vcl::clWhite);
        Form->SetBounds(0, 0, 300, 200);
        Form->Show();
        Pump();
    }
    void TearDown() override {
        Form->Free();
        win::SetOSIdentity({});
    }
    template <class T> T* Add(vcl::TWinControl* AParent, int X, int Y, int W, int H, vcl::TColor AFill) {
        auto* C = Make<T>(Form);
        C->Fill = AFill;
        C->SetBounds(X, Y, W, H);
        C->SetParent(AParent);
        C->HandleNeeded();
        return C;
    }
    Strings Grab(vcl::TControl* AControl) {
        Pump();
        vcltest::Log().clear();
        auto B = Bitmap32(AControl->GetWidth(), AControl->GetHeight());
        ZPGrabControlToBitmap(B.get(), 0, 0, AControl);
        return vcltest::Trace({"CM_SENCPAINT", "CM_SEPAINT", "WM_PRINT", "WM_ERASEBKGND", "WM_PAINT"});
    }

    vcltest::TPlainForm* Form = nullptr;
};

TEST_F(Capture, EachKindOfControlTakesItsRoad) {
    auto* Styled = Add<vcltest::TRecordingControl>(Form, 0, 0, 50, 50, vcl::clRed);
    Styled->Answer = [](vcl::TMessage& M) {
        if (M.Msg != CM_SENCPAINT)
            return false;
        M.Result = SE_RESULT;
        return true;
    };
    EXPECT_EQ(Grab(Styled), (Strings{"C:CM_SENCPAINT", "C:WM_ERASEBKGND", "C:WM_PAINT(DC)", "C:CM_SEPAINT"}));

    auto* Plain = Add<vcltest::TRecordingControl>(Form, 0, 0, 50, 50, vcl::clRed);
    EXPECT_EQ(Grab(Plain), (Strings{"C:CM_SENCPAINT", "C:WM_PRINT(2)", "C:WM_ERASEBKGND", "C:WM_PAINT(DC)"}));

    auto* Memo = Add<TCustomMemo>(Form, 0, 0, 50, 50, vcl::clRed);
    // The erase is the window's own answer to PRF_ERASEBKGND, not a message of the capture's.
    EXPECT_EQ(Grab(Memo), (Strings{"C:CM_SENCPAINT", "C:WM_PRINT(30)", "C:WM_ERASEBKGND"}));

    auto* List = Add<TCustomListBox>(Form, 0, 0, 50, 50, vcl::clRed);
    const Strings ListTrace = Grab(List);
    EXPECT_EQ(std::count(ListTrace.begin(), ListTrace.end(), "C:WM_PAINT(DC)"), 0) << "an empty list paints nothing";
    EXPECT_EQ(std::count(ListTrace.begin(), ListTrace.end(), "C:WM_PRINT(2)"), 1);
}

TEST_F(Capture, StateIsPutBackEvenWhenPaintingRaises) {
    auto* Failing = Add<vcltest::TRecordingControl>(Form, 0, 0, 50, 50, vcl::clRed);
    Failing->Answer = [](vcl::TMessage& M) {
        if (M.Msg == win::WM_PAINT && M.WParam)
            throw rtl::Exception("paint failed");
        return false;
    };
    auto B = Bitmap32(50, 50);
    const win::HDC DC = B->GetCanvas()->GetHandle();
    const int Level = gdi::SaveDC(DC);
    gdi::RestoreDC(DC, Level);
    EXPECT_THROW(ZPGrabControlToBitmap(B.get(), 0, 0, Failing), rtl::Exception);
    EXPECT_EQ(B->GetCanvas()->GetLockCount(), 0);
    EXPECT_EQ(CurDC, nullptr);
    EXPECT_FALSE(Failing->GetControlState().Contains(vcl::csPaintCopy));
    EXPECT_FALSE(Form->GetControlState().Contains(vcl::csPaintCopy));
    const int After = gdi::SaveDC(DC);
    EXPECT_EQ(After, Level) << "every saved state was restored";
    gdi::RestoreDC(DC, After);
}

TEST_F(Capture, ChildrenLandWhereTheScreenShowsThemAndAreCutAtTheClientEdge) {
    auto* Parent = Add<TFramed>(Form, 10, 10, 120, 100, vcl::clRed);
    Add<vcltest::TRecordingControl>(Parent, 10, 10, 20, 20, vcl::clLime);
    Add<vcltest::TRecordingControl>(Parent, 100, 70, 40, 40, vcl::clBlue); // sticks out right and down
    Pump();
    auto B = Bitmap32(120, 100);
    ZPGrabControlToBitmap(B.get(), 0, 0, Parent);
    const win::TPixelImage Screen = vcltest::GrabWindow(Form->Handle());
    B->SaveToFile((std::filesystem::temp_directory_path() / "capture-children.bmp").string());
    struct Probe {
        int X, Y;
        uint32_t Rgb;
    };
    const Probe Probes[] = {
        {12, 12, 0x00FF00}, // the child, shifted by the 2-pixel edge
        {11, 11, 0xFF0000}, {32, 32, 0xFF0000},
        {110, 80, 0x0000FF}, {117, 97, 0x0000FF}, // the sticking-out child up to the client edge
    };
    for (const Probe& P : Probes) {
        SCOPED_TRACE(testing::Message() << "(" << P.X << ", " << P.Y << ")");
        EXPECT_EQ(vcltest::BitmapRgb(B.get(), P.X, P.Y), P.Rgb);
        EXPECT_EQ(Screen.Rgb(10 + P.X, 10 + P.Y), P.Rgb);
    }
    // Nothing of the child lands on the frame: the edge's pixels equal the screen's.
    for (const auto& [X, Y] : {std::pair{118, 98}, std::pair{119, 99}, std::pair{119, 80}})
        EXPECT_EQ(vcltest::BitmapRgb(B.get(), X, Y), Screen.Rgb(10 + X, 10 + Y)) << X << ", " << Y;
}

TEST_F(Capture, AChildPaintingPartOfItselfShowsItsParentInTheRest) {
    auto* Parent = Add<vcltest::TRecordingControl>(Form, 0, 0, 100, 100, vcl::clRed);
    auto* Half = Add<vcltest::TRecordingControl>(Parent, 20, 20, 40, 40, vcl::clBlue);
    Half->Answer = [Half](vcl::TMessage& M) {
        if (M.Msg == win::WM_ERASEBKGND) {
            M.Result = 1;
            return true;
        }
        if (M.Msg != win::WM_PAINT || !M.WParam)
            return false;
        const win::HDC DC = win::HDC(M.WParam);
        vcl::TCanvas C;
        C.SetHandle(DC);
        C.GetBrush()->SetColor(vcl::clBlue);
        C.FillRect(vcl::Rect(0, 0, 20, 40));
        C.SetHandle(nullptr);
        (void)Half;
        return true;
    };
    auto B = Bitmap32(100, 100);
    ZPGrabControlToBitmap(B.get(), 0, 0, Parent);
    EXPECT_EQ(vcltest::BitmapRgb(B.get(), 25, 30), 0x0000FFu);
    EXPECT_EQ(vcltest::BitmapRgb(B.get(), 50, 30), 0xFF0000u) << "the parent's pixels under the unpainted half";
}

struct ProbeCase {
    win::TOSIdentity Identity;
    bool Eight, Ten, Eleven;
};

TEST(VersionProbes, FollowTheReportedVersion) {
    win::TOSIdentity Unknown{10, 0, 22000};
    Unknown.RtlBuildKnown = false;
    const ProbeCase Cases[] = {
        {{6, 1, 7601}, false, false, false}, {{6, 2, 9200}, true, false, false},
        {{6, 3, 9600}, true, false, false},  {{10, 0, 21999}, true, true, false},
        {{10, 0, 22000}, true, true, true},  {Unknown, true, true, true},
    };
    for (const ProbeCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Identity.Major << "." << C.Identity.Minor << "." << C.Identity.Build
                                        << (C.Identity.RtlBuildKnown ? "" : " (build unknown to the library)"));
        win::SetOSIdentity(C.Identity);
        EXPECT_EQ(IsWindos8Plus(), C.Eight);
        EXPECT_EQ(IsWindows10Plus(), C.Ten);
        EXPECT_EQ(IsWindows11(), C.Eleven);
    }
    win::SetOSIdentity({});
}

TEST_F(Capture, OnWindows11BorderedListsGetTheNewFrameAndEditsNoPrint) {
    win::SetOSIdentity({10, 0, 22000});
    auto* List = Add<TCustomListBox>(Form, 0, 0, 60, 40, vcl::clYellow);
    auto B = Bitmap32(60, 40);
    ZPGrabControlToBitmap(B.get(), 0, 0, List);
    EXPECT_EQ(vcltest::BitmapRgb(B.get(), 0, 0), 0x828790u);
    EXPECT_EQ(vcltest::BitmapRgb(B.get(), 1, 1), vcltest::Rgb(vcl::clWindow));

    auto* Edit = Add<TCustomEdit>(Form, 0, 0, 60, 20, vcl::clYellow);
    const Strings Trace = Grab(Edit);
    EXPECT_EQ(std::count_if(Trace.begin(), Trace.end(), [](const std::string& S) { return S.find("WM_PRINT") != std::string::npos; }), 0);
}

// ---- Page view ----------------------------------------------------------------------------------

class TEvents : public rtl::TObject {
public:
    void Changed(rtl::TObject*) { ++Count; }
    int Count = 0;
};

class TRecordingDesigner : public vcl::IDesignerHook {
public:
    rtl::TComponent* GetRoot() const override { return nullptr; }
    void Modified() override { ++Count; }
    int Count = 0;
};

class PageView : public testing::Test {
protected:
    void SetUp() override {
        ResetGpu();
        ResetTransactions();
        auto E = TZPAnimationThread::CreateManual([] { return 0.0; });
        InstallAnimationThread(std::move(E));
        Form = Make<vcltest::TPlainForm>(nullptr);
        Form->SetBounds(0, 0, 200, 150);
        View = Make<TZPPageView>(Form);
        View->SetParent(Form);
        View->SetAlign(vcl::alClient);
        Form->Show();
        Pump();
    }
    void TearDown() override {
        if (Form)
            Form->Free();
        Pump();
        InstallAnimationThread(nullptr);
        ResetTransactions();
    }
    // N pages added without flips, the first current; events recorded from here on.
    void AddPages(int N) {
        View->SetTransitionEnabled(false);
        for (int I = 0; I < N; ++I)
            View->GetPages()->Add();
        View->SetPageIndex(0);
        View->SetTransitionEnabled(true);
        View->OnChangePage = rtl::TNotifyEvent::Make<&TEvents::Changed>(&Events);
    }
    TZPPageViewPage* Page(int I) { return View->GetPages()->Items(I)->GetPage(); }
    int Transitions() {
        int N = 0;
        for (int I = 0; I < Form->GetControlCount(); ++I)
            N += dynamic_cast<TZPTransitionView*>(Form->GetControl(I)) ? 1 : 0;
        return N;
    }

    vcltest::TPlainForm* Form = nullptr;
    TZPPageView* View = nullptr;
    TEvents Events;
};

TEST_F(PageView, SelectingAPage) {
    AddPages(2);
    View->SetPageIndex(1);
    EXPECT_EQ(Transitions(), 1);
    EXPECT_EQ(Events.Count, 1);
    EXPECT_TRUE(Page(1)->GetVisible());
    EXPECT_FALSE(Page(0)->GetVisible());
    EXPECT_EQ(View->GetActivePage(), Page(1));
}

TEST_F(PageView, TheSameOrAMissingIndexChangesNothing) {
    AddPages(2);
    Page(0)->SetVisible(false);
    View->SetPageIndex(0);
    EXPECT_TRUE(Page(0)->GetVisible()) << "the hidden current page is shown again";
    View->SetPageIndex(-1);
    View->SetPageIndex(2);
    EXPECT_EQ(View->GetPageIndex(), 0);
    EXPECT_EQ(Events.Count, 0);
    EXPECT_EQ(Transitions(), 0);
}

TEST_F(PageView, NoFlipWithTransitionsOffOrWhileDesigning) {
    for (const bool Designing : {false, true}) {
        SCOPED_TRACE(Designing ? "designing" : "transitions off");
        TearDown();
        SetUp();
        AddPages(2);
        if (Designing)
            View->SetDesigning(true, false);
        else
            View->SetTransitionEnabled(false);
        View->SetPageIndex(1);
        EXPECT_EQ(View->GetPageIndex(), 1);
        EXPECT_EQ(Transitions(), 0);
        EXPECT_EQ(Events.Count, 1);
        Events.Count = 0;
    }
}

TEST_F(PageView, PagesAddedAtRunTime) {
    View->OnChangePage = rtl::TNotifyEvent::Make<&TEvents::Changed>(&Events);
    View->GetPages()->Add();
    EXPECT_EQ(Transitions(), 0) << "the first page comes without a flip";
    EXPECT_EQ(Events.Count, 1);
    View->GetPages()->Add();
    EXPECT_EQ(Transitions(), 1);
    EXPECT_EQ(Events.Count, 2);
    EXPECT_EQ(View->GetPageIndex(), 1);
    EXPECT_EQ(Page(0)->GetName(), "ZPPageViewPage1");
    EXPECT_EQ(Page(1)->GetName(), "ZPPageViewPage2");
}

TEST_F(PageView, NamingSkipsNamesTheFormHolds) {
    auto* Taken = Make<vcltest::TRecordingControl>(Form);
    Taken->SetName("ZPPageViewPage1");
    View->GetPages()->Add();
    EXPECT_EQ(Page(0)->GetName(), "ZPPageViewPage2");
}

TEST_F(PageView, ShowingAControlOnAHiddenPageSelectsThatPage) {
    AddPages(2);
    View->SetTransitionEnabled(false);
    auto* Box = Make<vcltest::TRecordingControl>(Form);
    Box->SetParent(Page(1));
    Box->SetVisible(false);
    Box->Show();
    EXPECT_EQ(View->GetPageIndex(), 1);
    EXPECT_EQ(Events.Count, 1);
}

TEST_F(PageView, TransitionDurationTakesOnlyZeroToFive) {
    for (const float Value : {0.0f, 6.0f, NAN, -1.0f})
        View->SetTransitionDuration(Value);
    EXPECT_FLOAT_EQ(View->GetTransitionDuration(), 2.0f);
    View->SetTransitionDuration(5);
    EXPECT_FLOAT_EQ(View->GetTransitionDuration(), 5.0f);
}

struct RemovalCase {
    const char* Name;
    int Pages, Current, Removed;
    bool ByFreeingThePage;
    int ExpectedIndex;
    int ExpectedPage; // index before the removal; -1: none
    int Events;
};

TEST_F(PageView, RemovingPagesKeepsOrReplacesTheCurrentOne) {
    const RemovalCase Cases[] = {
        {"one before the current", 3, 2, 0, false, 1, 2, 0},
        {"one before the current, page freed", 3, 2, 0, true, 1, 2, 0},
        {"the current middle one", 3, 1, 1, false, 1, 2, 1},
        {"the current last one", 3, 2, 2, true, 1, 1, 1},
        {"the only one", 1, 0, 0, false, -1, -1, 1},
        {"the only one, page freed", 1, 0, 0, true, -1, -1, 1},
    };
    for (const RemovalCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        AddPages(C.Pages);
        View->SetTransitionEnabled(false);
        View->SetPageIndex(C.Current);
        Events.Count = 0;
        std::vector<TZPPageViewPage*> Before;
        for (int I = 0; I < C.Pages; ++I)
            Before.push_back(Page(I));
        if (C.ByFreeingThePage)
            Page(C.Removed)->Free();
        else
            View->GetPages()->Delete(C.Removed);
        EXPECT_EQ(View->GetPages()->Count(), C.Pages - 1);
        EXPECT_EQ(View->GetPageIndex(), C.ExpectedIndex);
        EXPECT_EQ(View->GetActivePage(), C.ExpectedPage < 0 ? nullptr : Before[size_t(C.ExpectedPage)]);
        if (C.ExpectedPage >= 0) {
            EXPECT_TRUE(Before[size_t(C.ExpectedPage)]->GetVisible());
        }
        EXPECT_EQ(Events.Count, C.Events);
        EXPECT_EQ(Transitions(), 0);
    }
}

TEST_F(PageView, DesigningAddsNamedPagesAndFreesDeletedOnesInUpdate) {
    TRecordingDesigner Designer;
    Form->SetDesigner(&Designer);
    View->SetDesigning(true, false);
    auto* Item = View->GetPages()->Add();
    ASSERT_NE(Item->GetPage(), nullptr);
    EXPECT_EQ(Item->GetPage()->GetName(), "ZPPageViewPage1");
    EXPECT_EQ(View->GetActivePage(), Item->GetPage());
    const rtl::TComponent* Made = Item->GetPage();
    View->GetPages()->Delete(0);
    EXPECT_EQ(Form->FindComponent("ZPPageViewPage1"), nullptr) << "freed in Update";
    EXPECT_EQ(Designer.Count, 1);
    EXPECT_EQ(View->GetPageIndex(), -1);
    (void)Made;
    Form->SetDesigner(nullptr);
}

TEST_F(PageView, AFailedSwapChainChangesNothing) {
    AddPages(2);
    // One flip first, so the kernels and shaders a flip caches for the process already exist.
    View->SetPageIndex(1);
    for (int I = 0; I < Form->GetControlCount(); ++I)
        if (auto* T = dynamic_cast<TZPTransitionView*>(Form->GetControl(I)))
            T->Free();
    View->SetTransitionEnabled(false);
    View->SetPageIndex(0);
    View->SetTransitionEnabled(true);
    Pump();
    Events.Count = 0;
    const size_t Objects = LiveObjects();
    d3d::seams::FailNth(d3d::seams::FailPoint::SwapChain, 1);
    try {
        View->SetPageIndex(1);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& E) {
        EXPECT_STREQ(E.what(), "Can't create swapchain");
    }
    ResetGpu();
    EXPECT_EQ(View->GetPageIndex(), 0);
    EXPECT_TRUE(Page(0)->GetVisible());
    EXPECT_FALSE(Page(1)->GetVisible());
    EXPECT_EQ(Events.Count, 0);
    EXPECT_EQ(Transitions(), 0);
    EXPECT_EQ(LiveObjects(), Objects);
}

// A form streaming the demo's page view: PageIndex before the pages, the active page a reference.
class TStreamedPagesForm : public vcl::TForm {
    RTL_CLASS(TStreamedPagesForm, vcl::TForm)
public:
    explicit TStreamedPagesForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}
    void PagesChangePage(rtl::TObject*) { ++Changes; }

    TZPPageView* Pages = nullptr;
    TZPPageViewPage* Page1 = nullptr;
    TZPPageViewPage* Page2 = nullptr;
    int Changes = 0;
};

RTL_DESCRIBE(TStreamedPagesForm, B) {
    B.Field("Pages", &TStreamedPagesForm::Pages)
        .Field("Page1", &TStreamedPagesForm::Page1)
        .Field("Page2", &TStreamedPagesForm::Page2)
        .Method<&TStreamedPagesForm::PagesChangePage>("PagesChangePage");
}

TEST_F(PageView, AStreamedViewSelectsItsActivePageWithoutFlipOrEvent) {
    const int Batch = TZPCustomLayerView::FlushBufferCount();
    vcltest::TOwned<TStreamedPagesForm> Streamed(Make<TStreamedPagesForm>(nullptr));
    vcl::ReadComponentFromText("TSTREAMEDPAGESFORM", R"(object F: TStreamedPagesForm
  BorderStyle = bsNone
  object Pages: TZPPageView
    Left = 0
    Top = 0
    Width = 120
    Height = 80
    PageIndex = 0
    Pages = <
      item
        Page = Page1
      end
      item
        Page = Page2
      end>
    ActivePage = Page2
    OnChangePage = PagesChangePage
    object Page1: TZPPageViewPage
      FillColor = clRed
    end
    object Page2: TZPPageViewPage
      FillColor = clBlue
    end
  end
end
)",
                               Streamed.get());
    ASSERT_NE(Streamed->Pages, nullptr);
    EXPECT_EQ(Streamed->Pages->GetPageIndex(), 1);
    EXPECT_EQ(Streamed->Pages->GetActivePage(), Streamed->Page2);
    EXPECT_FALSE(Streamed->Page1->GetVisible());
    EXPECT_TRUE(Streamed->Page2->GetVisible());
    EXPECT_EQ(Streamed->Changes, 0);
    int Views = 0;
    for (int I = 0; I < Streamed->GetControlCount(); ++I)
        Views += dynamic_cast<TZPTransitionView*>(Streamed->GetControl(I)) ? 1 : 0;
    EXPECT_EQ(Views, 0);
    EXPECT_EQ(TZPCustomLayerView::FlushBufferCount(), Batch) << "no layer view was made";
    EXPECT_TRUE(Streamed->Pages->OnChangePage.Assigned());
}

} // namespace
