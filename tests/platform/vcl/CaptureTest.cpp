// tests/platform/vcl/CaptureTest.cpp
// Painting a control tree into a bitmap: PaintTo, a capture that walks the tree the way the kit's
// page capture does, and the screen must agree pixel for pixel.
#include "VclTestSupport.h"

#include <cstdio>

using namespace vcl;
using namespace vcltest;

namespace {

// Adds WS_BORDER, which sends this control down the bordered branch of Capture.
class TBorderedControl : public TRecordingControl {
    RTL_CLASS(TBorderedControl, TRecordingControl)
public:
    explicit TBorderedControl(rtl::TComponent* AOwner) : TRecordingControl(AOwner) {}

protected:
    void CreateParams(TCreateParams& AParams) override {
        inherited::CreateParams(AParams);
        AParams.Style |= win::WS_BORDER;
    }
};

RTL_DESCRIBE(TBorderedControl, B) {}

// Offset of the client area inside the window.
TPoint ClientOffset(TWinControl* AControl) {
    // Both corners are in screen coordinates, so the difference is the client origin inside the
    // window. For example, a client at (101,51) in a window at (100,50) gives (1,1).
    win::POINT Client{0, 0};
    win::RECT Window;
    win::ClientToScreen(AControl->Handle(), &Client);
    win::GetWindowRect(AControl->Handle(), &Window);
    return TPoint(Client.x - Window.left, Client.y - Window.top);
}

bool HasBorder(win::HWND Wnd) {
    return (win::GetWindowLongPtr(Wnd, win::GWL_STYLE) & win::WS_BORDER) ||
           (win::GetWindowLongPtr(Wnd, win::GWL_EXSTYLE) & win::WS_EX_CLIENTEDGE);
}

// The recursive capture: each windowed control paints itself through the message sequence a
// capture uses; children are captured into their own bitmaps, seeded with what lies behind them,
// and copied back cut at the parent's client edge.
void Capture(TBitmap* ABitmap, int X, int Y, TWinControl* AControl) {
    // Saved brackets every origin shift and clip below, so the DC is left as it was found.
    // SaveDepth later checks this.
    const win::HDC DC = ABitmap->GetCanvas()->GetHandle();
    const win::HWND Wnd = AControl->Handle();
    const auto DCParam = reinterpret_cast<win::WPARAM>(DC);
    const TPoint Origin = ClientOffset(AControl);
    const TRect Client = AControl->GetClientRect();
    // Moves the origin to the client area and clips to its size before erase and paint, so a
    // client painting from (0,0) lands inside the frame.
    auto PaintClient = [&] {
        gdi::OffsetWindowOrgEx(DC, -Origin.X, -Origin.Y, nullptr);
        gdi::IntersectClipRect(DC, 0, 0, Client.Width(), Client.Height());
        win::SendMessage(Wnd, win::WM_ERASEBKGND, DCParam, 0);
        win::SendMessage(Wnd, win::WM_PAINT, DCParam, 0);
    };
    const int Saved = gdi::SaveDC(DC);
    gdi::OffsetWindowOrgEx(DC, -X, -Y, nullptr);
    // There are three paths. A control that answers SE_RESULT paints its client and then draws its
    // own frame through CM_SEPAINT. A borderless control gets WM_PRINT for its non-client area,
    // then its client. A bordered control also gets its frame ring through PaintTo, which is why
    // B's trace shows WM_PRINT, erase and paint twice.
    if (win::SendMessage(Wnd, win::CM_SENCPAINT, DCParam, 0) == win::SE_RESULT) {
        const int Inner = gdi::SaveDC(DC);
        PaintClient();
        win::SendMessage(Wnd, win::CM_SEPAINT, DCParam, 0);
        gdi::RestoreDC(DC, Inner);
    } else if (!HasBorder(Wnd)) {
        win::SendMessage(Wnd, win::WM_PRINT, DCParam, win::PRF_NONCLIENT);
        const int Inner = gdi::SaveDC(DC);
        PaintClient();
        gdi::RestoreDC(DC, Inner);
    } else {
        win::SendMessage(Wnd, win::WM_PRINT, DCParam, win::PRF_NONCLIENT);
        const int Frame = gdi::SaveDC(DC);
        // For a control 100 by 80 this excludes (2,2)-(98,78), so PaintTo can only draw the
        // two-pixel ring.
        gdi::ExcludeClipRect(DC, 2, 2, AControl->GetWidth() - 2, AControl->GetHeight() - 2);
        AControl->PaintTo(DC, 0, 0);
        gdi::RestoreDC(DC, Frame);
        const int Inner = gdi::SaveDC(DC);
        PaintClient();
        gdi::RestoreDC(DC, Inner);
    }
    gdi::RestoreDC(DC, Saved);

    for (int I = 0; I < AControl->ControlCount(); ++I) {
        // Windowless children fail the cast and are skipped here.
        auto* Child = dynamic_cast<TWinControl*>(AControl->Controls(I));
        if (!Child || !Child->GetVisible())
            continue;
        // The buffer is seeded with what is already drawn at the child's place, so any part the
        // child leaves unpainted shows what lies behind it. For example, with a client offset of 1
        // and a child left of 70, PX = 0 + 1 + 70 = 71.
        TBitmap Buffer(Child->GetWidth(), Child->GetHeight());
        const int PX = X + Origin.X + Child->GetLeft();
        const int PY = Y + Origin.Y + Child->GetTop();
        const win::HDC BufferDC = Buffer.GetCanvas()->GetHandle();
        gdi::BitBlt(BufferDC, 0, 0, Child->GetWidth(), Child->GetHeight(), DC, PX, PY, gdi::SRCCOPY);
        Capture(&Buffer, 0, 0, Child);
        // The grandchild spans 70 + 60 = 130 pixels across, wider than its parent's 100-pixel
        // window, so it is not inside. The copy back is clipped to the parent's client, which cuts
        // it off at the edge.
        const bool Inside = Child->GetLeft() >= 0 && Child->GetTop() >= 0 &&
                            Child->GetLeft() + Child->GetWidth() <= Client.Width() &&
                            Child->GetTop() + Child->GetHeight() <= Client.Height();
        const int Cut = gdi::SaveDC(DC);
        if (!Inside)
            gdi::IntersectClipRect(DC, X + Origin.X, Y + Origin.Y, X + Origin.X + Client.Width(),
                                   Y + Origin.Y + Client.Height());
        gdi::BitBlt(DC, PX, PY, Child->GetWidth(), Child->GetHeight(), BufferDC, 0, 0, gdi::SRCCOPY);
        gdi::RestoreDC(DC, Cut);
    }
}

// SaveDC returns the new save level, and restoring it at once leaves the DC unchanged. A result of
// 1 means no earlier save is still open.
int SaveDepth(TBitmap* ABitmap) {
    const win::HDC DC = ABitmap->GetCanvas()->GetHandle();
    const int Depth = gdi::SaveDC(DC);
    gdi::RestoreDC(DC, Depth);
    return Depth;
}

class CaptureTest : public testing::Test {
protected:
    // Builds the scene. B sits on the form with GC overhanging its client, and the windowless U
    // lies partly under B. S2 overlaps S1 and answers CM_SENCPAINT with SE_RESULT, so it takes the
    // self-painting path. The log is cleared after showing and pumping, so tests see only their
    // own messages.
    void SetUp() override {
        Log().clear();
        Bordered = Child<TBorderedControl>("B", Form, 20, 20, 100, 80, clYellow);
        Grandchild = Child<TRecordingControl>("GC", Bordered, 70, 50, 60, 40, clLime);
        auto* Under = Make<TRecordingGraphic>(Form);
        Under->Tag = std::string("U"); // not = "U": GCC 12 at -O3 reports a false overlap (-Wrestrict)
        Under->SetBounds(10, 10, 40, 40);
        Under->Fill = clBlue;
        Under->SetParent(Form);
        Lower = Child<TRecordingControl>("S1", Form, 130, 30, 50, 50, clRed);
        Upper = Child<TRecordingControl>("S2", Form, 150, 60, 40, 60, clFuchsia);
        Upper->Answer = [](TMessage& M) {
            if (M.Msg != win::CM_SENCPAINT)
                return false;
            M.Result = win::SE_RESULT;
            return true;
        };
        Form->Show();
        Pump();
        Log().clear();
    }
    // Pumping after the free lets the destruction messages be handled before the next test.
    void TearDown() override {
        Form->Free();
        Pump();
    }

    // Every control is owned by Form, whatever its parent, so freeing the form frees them all.
    template <class T>
    T* Child(const std::string& ATag, TWinControl* AParent, int L, int T_, int W, int H, TColor AFill) {
        auto* C = Make<T>(Form);
        C->Tag = ATag;
        C->Fill = AFill;
        C->SetBounds(L, T_, W, H);
        C->SetParent(AParent);
        return C;
    }

    TPlainForm* Form = Make<TPlainForm>(nullptr);
    TBorderedControl* Bordered = nullptr;
    TRecordingControl* Grandchild = nullptr;
    TRecordingControl* Lower = nullptr;
    TRecordingControl* Upper = nullptr;
};

// Counts every pixel that differs but reports only the first five, so a bad image cannot flood the
// output.
int Mismatches(TBitmap* ABitmap, const win::TPixelImage& AScreen, const char* AWhat) {
    int Count = 0;
    for (int Y = 0; Y < ABitmap->GetHeight(); ++Y)
        for (int X = 0; X < ABitmap->GetWidth(); ++X)
            if (BitmapRgb(ABitmap, X, Y) != AScreen.Rgb(X, Y) && Count++ < 5)
                ADD_FAILURE() << AWhat << " differs at " << X << "," << Y << ": " << std::hex
                              << BitmapRgb(ABitmap, X, Y) << " vs " << AScreen.Rgb(X, Y);
    return Count;
}

// The screen, PaintTo and the recursive capture must match at every pixel, and both bitmaps must
// be left with no DC save open. The images are saved to the temp directory for inspection.
TEST_F(CaptureTest, PaintToTheRecursiveCaptureAndTheScreenAgreePixelForPixel) {
    TBitmap Painted(200, 150);
    Form->PaintTo(Painted.GetCanvas(), 0, 0);
    TBitmap Captured(200, 150);
    Capture(&Captured, 0, 0, Form);
    const win::TPixelImage Screen = GrabWindow(Form->Handle());
    ASSERT_EQ(Screen.Width, 200);
    ASSERT_EQ(Screen.Height, 150);

    struct TProbe {
        const char* What;
        int X, Y;
        uint32_t Expected;
    };
    // 0x646464 is the border colour. Point (125,85) lies right of B, which covers x 20 to 119, so
    // the part of the grandchild cut off there shows the form's face colour.
    const TProbe Probes[] = {
        {"border, top left", 20, 20, 0x646464},
        {"border, right", 119, 50, 0x646464},
        {"border, bottom under the grandchild", 100, 99, 0x646464},
        {"bordered client", 30, 30, Rgb(clYellow)},
        {"grandchild", 100, 80, Rgb(clLime)},
        {"grandchild up to the client edge", 118, 98, Rgb(clLime)},
        {"grandchild cut off outside", 125, 85, Rgb(clBtnFace)},
        {"windowless control", 15, 15, Rgb(clBlue)},
        {"windowless control under the bordered one", 25, 25, Rgb(clYellow)},
        {"lower sibling", 140, 40, Rgb(clRed)},
        {"covered part of the lower sibling", 160, 70, Rgb(clFuchsia)},
        {"form", 5, 140, Rgb(clBtnFace)},
    };
    for (const TProbe& P : Probes) {
        SCOPED_TRACE(P.What);
        EXPECT_EQ(Screen.Rgb(P.X, P.Y), P.Expected);
        EXPECT_EQ(BitmapRgb(&Painted, P.X, P.Y), P.Expected);
        EXPECT_EQ(BitmapRgb(&Captured, P.X, P.Y), P.Expected);
    }
    EXPECT_EQ(Mismatches(&Painted, Screen, "PaintTo"), 0);
    EXPECT_EQ(Mismatches(&Captured, Screen, "capture"), 0);
    EXPECT_EQ(SaveDepth(&Painted), 1);
    EXPECT_EQ(SaveDepth(&Captured), 1);

    const std::string Dir = testing::TempDir();
    Screen.SavePng(Dir + "vcl_capture_screen.png");
    Painted.SaveToPng(Dir + "vcl_capture_paintto.png");
}

TEST_F(CaptureTest, EachControlGetsTheCaptureSequenceOfItsKind) {
    TBitmap Captured(200, 150);
    Capture(&Captured, 0, 0, Form);
    const std::set<std::string> Steps{"CM_SENCPAINT", "WM_PRINT", "WM_ERASEBKGND", "WM_PAINT", "CM_SEPAINT"};
    // An rfind at position 0 tests for the "Tag:" prefix, which is then stripped.
    auto Of = [&](const std::string& ATag) {
        std::vector<std::string> Result;
        for (const std::string& E : Trace(Steps))
            if (E.rfind(ATag + ":", 0) == 0)
                Result.push_back(E.substr(ATag.size() + 1));
        return Result;
    };
    EXPECT_EQ(Of("S1"),
              (std::vector<std::string>{"CM_SENCPAINT", "WM_PRINT(2)", "WM_ERASEBKGND", "WM_PAINT(DC)"}));
    EXPECT_EQ(Of("S2"),
              (std::vector<std::string>{"CM_SENCPAINT", "WM_ERASEBKGND", "WM_PAINT(DC)", "CM_SEPAINT"}));
    // A bordered control paints its frame ring through PaintTo, then its client.
    EXPECT_EQ(Of("B"),
              (std::vector<std::string>{"CM_SENCPAINT", "WM_PRINT(2)", "WM_PRINT(2)", "WM_ERASEBKGND",
                                        "WM_PAINT(DC)", "WM_ERASEBKGND", "WM_PAINT(DC)"}));
}

// S2 sits at (150,60) and S1 at (130,30) with size 50 by 50. Their overlap in S1's coordinates is
// therefore (20,30)-(50,50), and only S1 repaints, clipped to that area. Point (185,100) was
// covered only by S2 and now shows the form.
TEST_F(CaptureTest, HidingTheUpperSiblingRepaintsExactlyWhatItUncovered) {
    TRect LowerClip;
    Lower->OnPaintHook = [&] { LowerClip = Lower->Canvas()->GetClipRect(); };
    Upper->Hide();
    Pump();
    EXPECT_EQ(Trace({"Paint"}), std::vector<std::string>{"S1:Paint"});
    EXPECT_EQ(LowerClip, Rect(20, 30, 50, 50)); // the overlap, in the lower sibling's coordinates

    TBitmap Painted(200, 150);
    Form->PaintTo(Painted.GetCanvas(), 0, 0);
    EXPECT_EQ(Mismatches(&Painted, GrabWindow(Form->Handle()), "after hiding"), 0);
    EXPECT_EQ(BitmapRgb(&Painted, 185, 100), Rgb(clBtnFace));
    // The hook captures a local of this test, so it is removed before the test returns.
    Lower->OnPaintHook = nullptr;
}

} // namespace
