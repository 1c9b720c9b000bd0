// tests/zephra/ZPControlCaptureTest.cpp
// The capture of controls into bitmaps: the message road each kind of control takes (standard
// controls known by class), state kept balanced, children placed and cut as on screen, the version
// probes, and the styled parts (scroll bars, list-view header, combo faces) under a custom style.
#include "ZPLayerTestSupport.h"
#include "platform/vcl/VclTestSupport.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/OSVersion.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Windows.h"
#include "zephra/ZPControlCapture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zptest;
using vcltest::Make;
using vcltest::Pump;
using Strings = std::vector<std::string>;

// A standard control that logs what reaches it, as the recording controls do.
template <class TBase> class TRecorded : public TBase {
public:
    // The owner is passed straight through to the wrapped standard control.
    explicit TRecorded(rtl::TComponent* AOwner) : TBase(AOwner) {}
    std::function<bool(vcl::TMessage&)> Answer;

protected:
    // Each message is logged under "C" before Answer sees it, so swallowed messages still show in
    // the trace. When Answer returns true the base class never receives the message.
    void WndProc(vcl::TMessage& Message) override {
        vcltest::Record("C", Message);
        if (Answer && Answer(Message))
            return;
        TBase::WndProc(Message);
    }
};

// Named like the platform's memo but no memo: the capture must not take it for one.
class TCustomMemo : public vcltest::TRecordingControl {
    RTL_CLASS(TCustomMemo, vcltest::TRecordingControl)
public:
    explicit TCustomMemo(rtl::TComponent* AOwner) : vcltest::TRecordingControl(AOwner) {}
};

// A plain recording control whose window gets the style bits set before it is made.
class TStyledControl : public vcltest::TRecordingControl {
    RTL_CLASS(TStyledControl, vcltest::TRecordingControl)
public:
    explicit TStyledControl(rtl::TComponent* AOwner) : vcltest::TRecordingControl(AOwner) {}
    win::DWORD Style = 0;
    win::DWORD ExStyle = 0;

protected:
    // The extra bits are OR-ed in after the inherited parameters are filled, so they add to the
    // control's usual style rather than replace it.
    void CreateParams(vcl::TCreateParams& AParams) override {
        inherited::CreateParams(AParams);
        AParams.Style |= Style;
        AParams.ExStyle |= ExStyle;
    }
};

RTL_DESCRIBE(TCustomMemo, B) {}
RTL_DESCRIBE(TStyledControl, B) {}

// Every capture and expected picture uses this 32-bit format, so pixels read from different
// bitmaps compare directly.
std::unique_ptr<vcl::TBitmap> Bitmap32(int AWidth, int AHeight) {
    auto B = std::make_unique<vcl::TBitmap>();
    B->SetPixelFormat(vcl::pf32bit);
    B->SetSize(AWidth, AHeight);
    return B;
}

// The active style's element drawn alone into a bitmap of R's size: what the capture must show in R.
template <class E> std::unique_ptr<vcl::TBitmap> ElementAlone(E AElement, const vcl::TRect& R) {
    // The element is drawn at the origin of a bitmap the size of R, so readers must shift by R's
    // top-left to line it up with a capture.
    auto B = Bitmap32(R.Width(), R.Height());
    vcl::StyleServices()->DrawElement(B->GetCanvas()->GetHandle(), AElement,
                                      vcl::TRect(0, 0, R.Width(), R.Height()));
    return B;
}

// A thumb as a bar shows it: over its track.
std::unique_ptr<vcl::TBitmap> ThumbOverTrack(const vcl::TRect& R) {
    auto B = ElementAlone(vcl::tsUpperTrackVertNormal, R);
    vcl::StyleServices()->DrawElement(B->GetCanvas()->GetHandle(), vcl::tsThumbBtnVertNormal,
                                      vcl::TRect(0, 0, R.Width(), R.Height()));
    return B;
}

// Pixels of R in ACapture that differ from AExpected (drawn at R's size).
int DifferencesIn(vcl::TBitmap* ACapture, const vcl::TRect& R, vcl::TBitmap* AExpected) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            N += vcltest::BitmapRgb(ACapture, X, Y) != vcltest::BitmapRgb(AExpected, X - R.Left, Y - R.Top);
    return N;
}

// Pixels of R in ACapture that differ from the screen, where the control's top-left is at AAt.
int DifferencesFromScreen(vcl::TBitmap* ACapture, const vcl::TRect& R, const win::TPixelImage& AScreen,
                          vcl::TPoint AAt) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            N += vcltest::BitmapRgb(ACapture, X, Y) != AScreen.Rgb(AAt.X + X, AAt.Y + Y);
    return N;
}

// A combo face as the style draws it: the border over the whole face, the button on it.
std::unique_ptr<vcl::TBitmap> ComboFace(int AWidth, int AHeight, const vcl::TRect& AButton) {
    auto B = ElementAlone(vcl::tcBorderNormal, vcl::TRect(0, 0, AWidth, AHeight));
    vcl::StyleServices()->DrawElement(B->GetCanvas()->GetHandle(), vcl::tcDropDownButtonNormal, AButton);
    return B;
}

// Pixels of R that differ between two pictures of the same size.
int DifferencesBetween(vcl::TBitmap* A, vcl::TBitmap* B, const vcl::TRect& R) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            N += vcltest::BitmapRgb(A, X, Y) != vcltest::BitmapRgb(B, X, Y);
    return N;
}

// A bar's geometry in its window's coordinates, from the window system.
struct TBar {
    vcl::TRect Bar, Up, Down, Thumb;
};

// Positions come back in screen coordinates and are made relative to the window rectangle, so they
// are measured from the control's outer top-left, including the frame.
TBar BarOf(win::HWND Wnd, win::LONG AObject, bool AVertical) {
    win::SCROLLBARINFO Info;
    win::GetScrollBarInfo(Wnd, AObject, &Info);
    win::RECT W{};
    win::GetWindowRect(Wnd, &W);
    TBar B;
    B.Bar = vcl::TRect(Info.rcScrollBar.left - W.left, Info.rcScrollBar.top - W.top,
                       Info.rcScrollBar.right - W.left, Info.rcScrollBar.bottom - W.top);
    // Both arrow buttons are taken as dxyLineButton long. For example, a vertical bar 96 high with
    // 17-pixel buttons gives Up over 0..17 and Down over 79..96 along the bar.
    const int A = Info.dxyLineButton;
    auto Piece = [&](int From, int To) {
        return AVertical ? vcl::TRect(B.Bar.Left, B.Bar.Top + From, B.Bar.Right, B.Bar.Top + To)
                         : vcl::TRect(B.Bar.Left + From, B.Bar.Top, B.Bar.Left + To, B.Bar.Bottom);
    };
    const int Length = AVertical ? B.Bar.Height() : B.Bar.Width();
    B.Up = Piece(0, A);
    B.Down = Piece(Length - A, Length);
    // The thumb's ends are treated as offsets from the bar's start. A bar without a thumb is
    // expected to yield an empty rectangle here.
    B.Thumb = Piece(Info.xyThumbTop, Info.xyThumbBottom);
    return B;
}

class Capture : public testing::Test {
protected:
    // Every test starts from a shown white 300 by 200 form at the screen origin. Controls placed
    // on it are owned by it, so freeing the form in TearDown frees them.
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
        // The faked OS identity and the style are global, so they are put back here for the next
        // test.
        win::SetOSIdentity({});
        vcl::TStyleManager::SetStyle("Windows");
    }
    // This overload sets the recording control's fill colour after the shared Add has created its
    // window.
    template <class T> T* Add(vcl::TWinControl* AParent, int X, int Y, int W, int H, vcl::TColor AFill) {
        auto* C = Add<T>(AParent, X, Y, W, H);
        C->Fill = AFill;
        return C;
    }
    template <class T> T* Add(vcl::TWinControl* AParent, int X, int Y, int W, int H) {
        // The form owns the control whatever its parent, and HandleNeeded creates the window so
        // messages and window metrics are available right away.
        auto* C = Make<T>(Form);
        C->SetBounds(X, Y, W, H);
        C->SetParent(AParent);
        C->HandleNeeded();
        return C;
    }
    TStyledControl* AddStyled(vcl::TWinControl* AParent, const vcl::TRect& R, vcl::TColor AFill,
                              win::DWORD AStyle, win::DWORD AExStyle) {
        // The style bits must be stored before HandleNeeded, because CreateParams reads them when
        // the window is made.
        auto* C = Make<TStyledControl>(Form);
        C->Fill = AFill;
        C->Style = AStyle;
        C->ExStyle = AExStyle;
        C->SetBounds(R.Left, R.Top, R.Width(), R.Height());
        C->SetParent(AParent);
        C->HandleNeeded();
        return C;
    }
    Strings Grab(vcl::TControl* AControl) {
        // Pending messages are pumped and the log cleared before grabbing, so the trace holds only
        // what the grab itself sent.
        Pump();
        vcltest::Log().clear();
        auto B = Bitmap32(AControl->GetWidth(), AControl->GetHeight());
        ZPGrabControlToBitmap(B.get(), 0, 0, AControl);
        return vcltest::Trace({"CM_SENCPAINT", "CM_SEPAINT", "WM_PRINT", "WM_ERASEBKGND", "WM_PAINT"});
    }
    // Picture grabs like Grab but keeps the pixels and leaves the message log alone.
    std::unique_ptr<vcl::TBitmap> Picture(vcl::TControl* AControl) {
        Pump();
        auto B = Bitmap32(AControl->GetWidth(), AControl->GetHeight());
        ZPGrabControlToBitmap(B.get(), 0, 0, AControl);
        return B;
    }

    vcltest::TPlainForm* Form = nullptr;
};

// The trace Grab returns keeps only the five paint messages in the order the control received
// them, so each expectation fixes both which messages arrive and their order.
TEST_F(Capture, EachKindOfControlTakesItsRoad) {
    auto* Styled = Add<vcltest::TRecordingControl>(Form, 0, 0, 50, 50, vcl::clRed);
    // Answering CM_SENCPAINT with SE_RESULT makes the control count as styled, and the grab then
    // goes through WM_ERASEBKGND and WM_PAINT and ends with CM_SEPAINT instead of sending
    // WM_PRINT.
    Styled->Answer = [](vcl::TMessage& M) {
        if (M.Msg != CM_SENCPAINT)
            return false;
        M.Result = SE_RESULT;
        return true;
    };
    EXPECT_EQ(Grab(Styled), (Strings{"C:CM_SENCPAINT", "C:WM_ERASEBKGND", "C:WM_PAINT(DC)", "C:CM_SEPAINT"}));

    auto* Plain = Add<vcltest::TRecordingControl>(Form, 0, 0, 50, 50, vcl::clRed);
    // The same control left unanswered gets WM_PRINT(2) right after CM_SENCPAINT, ahead of the
    // erase and paint.
    EXPECT_EQ(Grab(Plain), (Strings{"C:CM_SENCPAINT", "C:WM_PRINT(2)", "C:WM_ERASEBKGND", "C:WM_PAINT(DC)"}));
    // Standard controls are known by class: a name alone makes no memo.
    auto* NamedLikeAMemo = Add<TCustomMemo>(Form, 0, 0, 50, 50, vcl::clRed);
    EXPECT_EQ(Grab(NamedLikeAMemo),
              (Strings{"C:CM_SENCPAINT", "C:WM_PRINT(2)", "C:WM_ERASEBKGND", "C:WM_PAINT(DC)"}));

    // The border is removed after the handle exists, so the memo's trace can only differ from the
    // plain road because of its class.
    auto* Memo = Add<TRecorded<vcl::TMemo>>(Form, 0, 0, 50, 50);
    Memo->SetBorderStyle(vcl::bsNone);
    const Strings MemoTrace = Grab(Memo);
    ASSERT_GE(MemoTrace.size(), 2u);
    // Only the first two entries are pinned, because what the memo sends itself after WM_PRINT(30)
    // is left to the platform control.
    EXPECT_EQ((Strings{MemoTrace[0], MemoTrace[1]}), (Strings{"C:CM_SENCPAINT", "C:WM_PRINT(30)"}));
    EXPECT_EQ(std::count(MemoTrace.begin(), MemoTrace.end(), "C:WM_PRINT(2)"), 0);

    // A descendant of a standard class takes its ancestor's road.
    auto* List = Add<TRecorded<vcl::TListBox>>(Form, 0, 0, 50, 50);
    // The list is checked for a border first, so its single WM_PRINT(2) cannot be put down to a
    // borderless control.
    ASSERT_TRUE(HasBorder(List->GetHandle()));
    const Strings ListTrace = Grab(List);
    EXPECT_EQ(std::count(ListTrace.begin(), ListTrace.end(), "C:WM_PAINT(DC)"), 0)
        << "an empty list paints nothing";
    EXPECT_EQ(std::count(ListTrace.begin(), ListTrace.end(), "C:WM_PRINT(2)"), 1);
}

TEST_F(Capture, StateIsPutBackEvenWhenPaintingRaises) {
    // The first WM_PAINT that carries a DC raises, which aborts the grab partway through painting.
    auto* Failing = Add<vcltest::TRecordingControl>(Form, 0, 0, 50, 50, vcl::clRed);
    Failing->Answer = [](vcl::TMessage& M) {
        if (M.Msg == win::WM_PAINT && M.WParam)
            throw rtl::Exception("paint failed");
        return false;
    };
    auto B = Bitmap32(50, 50);
    const win::HDC DC = B->GetCanvas()->GetHandle();
    // Saving and restoring at once reveals the DC's current save level. A balanced grab leaves the
    // next SaveDC returning that same number. For example, if Level is 1, an unmatched save left
    // behind would make After 2.
    const int Level = gdi::SaveDC(DC);
    gdi::RestoreDC(DC, Level);
    EXPECT_THROW(ZPGrabControlToBitmap(B.get(), 0, 0, Failing), rtl::Exception);
    // After the exception the bitmap's canvas must be unlocked, CurDC cleared, and csPaintCopy
    // dropped from both the child and the form.
    EXPECT_EQ(B->GetCanvas()->GetLockCount(), 0);
    EXPECT_EQ(CurDC, nullptr);
    EXPECT_FALSE(Failing->GetControlState().Contains(vcl::csPaintCopy));
    EXPECT_FALSE(Form->GetControlState().Contains(vcl::csPaintCopy));
    const int After = gdi::SaveDC(DC);
    EXPECT_EQ(After, Level) << "every saved state was restored";
    gdi::RestoreDC(DC, After);
}

TEST_F(Capture, ChildrenLandWhereTheScreenShowsThemAndAreCutAtTheClientEdge) {
    // The parent sits at (10,10) and is 120 by 100 with a client edge. The 2-pixel edge on each
    // side leaves a client area of 116 by 96, running from 2 to 118 across and from 2 to 98 down
    // in the parent's picture.
    auto* Parent = AddStyled(Form, vcl::TRect(10, 10, 130, 110), vcl::clRed, 0, win::WS_EX_CLIENTEDGE);
    Add<vcltest::TRecordingControl>(Parent, 10, 10, 20, 20, vcl::clLime);
    // In client coordinates this child spans 100..140 by 70..110. Shifted by the edge that is
    // 102..142 by 72..112 in the picture, and it is cut at 118 and 98.
    Add<vcltest::TRecordingControl>(Parent, 100, 70, 40, 40, vcl::clBlue); // sticks out right and down
    Pump();
    auto B = Bitmap32(120, 100);
    ZPGrabControlToBitmap(B.get(), 0, 0, Parent);
    // The screen is grabbed from the form's window, so a pixel at picture point (X, Y) of the
    // parent is read at (10 + X, 10 + Y).
    const win::TPixelImage Screen = vcltest::GrabWindow(Form->Handle());
    B->SaveToPng(testing::TempDir() + "capture-children.png");
    struct Probe {
        int X, Y;
        uint32_t Rgb;
    };
    // The lime child covers picture pixels 12..31 on both axes, which is why (11,11) and (32,32)
    // just outside it must show the parent's red.
    const Probe Probes[] = {
        {12, 12, 0x00FF00}, // the child, shifted by the 2-pixel edge
        {11, 11, 0xFF0000},  {32, 32, 0xFF0000},
        {110, 80, 0x0000FF}, {117, 97, 0x0000FF}, // the sticking-out child up to the client edge
    };
    // Each probe is checked against the expected colour in both the capture and the screen, so the
    // capture has to agree with the screen as well as with the numbers.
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
    // The parent is placed at the form's origin and the child at (20,20), so picture and parent
    // coordinates coincide.
    auto* Parent = Add<vcltest::TRecordingControl>(Form, 0, 0, 100, 100, vcl::clRed);
    auto* Half = Add<vcltest::TRecordingControl>(Parent, 20, 20, 40, 40, vcl::clBlue);
    // The child claims its background is erased without painting it, then fills only the left 20
    // of its 40 columns. That covers picture x 20..39, and x 40..59 is left to whatever lies
    // beneath.
    Half->Answer = [](vcl::TMessage& M) {
        if (M.Msg == win::WM_ERASEBKGND) {
            M.Result = 1;
            return true;
        }
        if (M.Msg != win::WM_PAINT || !M.WParam)
            return false;
        vcl::TCanvas C;
        C.SetHandle(win::HDC(M.WParam));
        C.GetBrush()->SetColor(vcl::clBlue);
        C.FillRect(vcl::Rect(0, 0, 20, 40));
        C.SetHandle(nullptr);
        return true;
    };
    auto B = Bitmap32(100, 100);
    ZPGrabControlToBitmap(B.get(), 0, 0, Parent);
    // Point (25,30) falls in the painted left half, and (50,30) in the unpainted right half, where
    // the capture must show the parent's red rather than leftover or black pixels.
    EXPECT_EQ(vcltest::BitmapRgb(B.get(), 25, 30), 0x0000FFu);
    EXPECT_EQ(vcltest::BitmapRgb(B.get(), 50, 30), 0xFF0000u)
        << "the parent's pixels under the unpainted half";
}

// Each case is a reported OS identity paired with the answers the three version probes must give
// for it.
struct ProbeCase {
    win::TOSIdentity Identity;
    bool Eight, Ten, Eleven;
};

TEST(VersionProbes, FollowTheReportedVersion) {
    // A 10.0.22000 identity marked as unknown to the library must still count as Windows 11, so
    // the probes go by the reported numbers alone.
    win::TOSIdentity Unknown{10, 0, 22000};
    Unknown.RtlBuildKnown = false;
    // The edges are 6.1 versus 6.2 for the Windows 8 probe, 6.3 versus 10.0 for the Windows 10
    // probe, and builds 21999 versus 22000 for the Windows 11 probe.
    const ProbeCase Cases[] = {
        {{6, 1, 7601}, false, false, false}, {{6, 2, 9200}, true, false, false},
        {{6, 3, 9600}, true, false, false},  {{10, 0, 21999}, true, true, false},
        {{10, 0, 22000}, true, true, true},  {Unknown, true, true, true},
    };
    for (const ProbeCase& C : Cases) {
        SCOPED_TRACE(testing::Message()
                     << C.Identity.Major << "." << C.Identity.Minor << "." << C.Identity.Build
                     << (C.Identity.RtlBuildKnown ? "" : " (build unknown to the library)"));
        win::SetOSIdentity(C.Identity);
        EXPECT_EQ(IsWindos8Plus(), C.Eight);
        EXPECT_EQ(IsWindows10Plus(), C.Ten);
        EXPECT_EQ(IsWindows11(), C.Eleven);
    }
    // The identity is reset here as well, because this plain test has no fixture TearDown to do
    // it.
    win::SetOSIdentity({});
}

TEST_F(Capture, OnWindows11BorderedListsGetTheNewFrameAndEditsNoPrint) {
    // The faked identity is set before the controls are made, and the fixture's TearDown restores
    // it afterwards.
    win::SetOSIdentity({10, 0, 22000});
    auto* List = Add<vcl::TListBox>(Form, 0, 0, 60, 40);
    const auto B = Picture(List);
    EXPECT_EQ(vcltest::BitmapRgb(B.get(), 0, 0), 0x828790u);
    // Pixel (0,0) must be the fixed frame colour and pixel (1,1) already the window colour, so the
    // frame drawn is exactly one pixel wide.
    EXPECT_EQ(vcltest::BitmapRgb(B.get(), 1, 1), vcltest::Rgb(vcl::clWindow));

    auto* Edit = Add<TRecorded<vcl::TEdit>>(Form, 0, 0, 60, 20);
    ASSERT_TRUE(HasBorder(Edit->GetHandle()));
    const Strings Trace = Grab(Edit);
    // A bordered edit must receive no WM_PRINT of any flags, which is why the match is on the
    // substring rather than on one exact entry.
    EXPECT_EQ(std::count_if(Trace.begin(), Trace.end(),
                            [](const std::string& S) { return S.find("WM_PRINT") != std::string::npos; }),
              0);
}

// ---- Styled parts ---------------------------------------------------------------------------------

TEST_F(Capture, WindowScrollBarsShowTheCustomStyleAndOnlyThen) {
    // The window gets both scroll bars and a client edge through style bits OR-ed in before
    // creation.
    auto* Both = AddStyled(Form, vcl::TRect(10, 10, 130, 110), vcl::clYellow,
                           win::WS_VSCROLL | win::WS_HSCROLL, win::WS_EX_CLIENTEDGE);
    win::SCROLLINFO SI;
    SI.fMask = win::SIF_ALL;
    // With a range of 0..99, a page of 20 and a position of 40, the vertical bar has room to
    // scroll and shows a thumb.
    SI.nMax = 99;
    SI.nPage = 20;
    SI.nPos = 40;
    win::SetScrollInfo(Both->GetHandle(), win::SB_VERT, &SI, win::TRUE);
    SI.nPage = 200; // nothing to scroll: the bar stays, disabled and without a thumb
    win::SetScrollInfo(Both->GetHandle(), win::SB_HORZ, &SI, win::TRUE);
    Pump();
    // Both bars are measured from the window system after the pump, so the expected rectangles
    // follow whatever metrics the running system uses.
    const TBar V = BarOf(Both->GetHandle(), win::OBJID_VSCROLL, true);
    const TBar H = BarOf(Both->GetHandle(), win::OBJID_HSCROLL, false);
    ASSERT_FALSE(V.Thumb.IsEmpty());
    ASSERT_TRUE(H.Thumb.IsEmpty());

    // The system look: the window's own bars, as on screen.
    {
        // Under the system look the capture must match the screen pixel for pixel over both bars,
        // and the screen is read with the control's offset of (10,10).
        const auto B = Picture(Both);
        const win::TPixelImage Screen = vcltest::GrabWindow(Form->Handle());
        EXPECT_EQ(DifferencesFromScreen(B.get(), V.Bar, Screen, {10, 10}), 0);
        EXPECT_EQ(DifferencesFromScreen(B.get(), H.Bar, Screen, {10, 10}), 0);
    }

    // Only after the switch to the custom style does the capture have to show style elements,
    // which is the "only then" in the test's name.
    vcl::TStyleManager::SetStyle("Dark");
    const auto B = Picture(Both);
    B->SaveToPng(testing::TempDir() + "capture-styled-bars.png");
    struct Part {
        const char* Name;
        vcl::TRect R;
        std::unique_ptr<vcl::TBitmap> Expected;
    };
    // Each part is compared with the style element drawn alone at that part's size. The thumb is
    // drawn over the track because the bar shows it that way.
    const Part Parts[] = {
        {"thumb", V.Thumb, ThumbOverTrack(V.Thumb)},
        {"up", V.Up, ElementAlone(vcl::tsArrowBtnUpNormal, V.Up)},
        {"down", V.Down, ElementAlone(vcl::tsArrowBtnDownNormal, V.Down)},
        // No thumb: the arrows of a bar with nothing to scroll show disabled.
        {"left", H.Up, ElementAlone(vcl::tsArrowBtnLeftDisabled, H.Up)},
        {"right", H.Down, ElementAlone(vcl::tsArrowBtnRightDisabled, H.Down)},
    };
    for (const Part& P : Parts)
        EXPECT_EQ(DifferencesIn(B.get(), P.R, P.Expected.get()), 0) << P.Name;
    // The track runs between the bottom of the up arrow and the top of the down arrow. Its pixel
    // one row below the up arrow, at mid-width, must match the track element drawn alone.
    const vcl::TRect Track(V.Bar.Left, V.Up.Bottom, V.Bar.Right, V.Down.Top);
    const auto TrackAlone = ElementAlone(vcl::tsUpperTrackVertNormal, Track);
    EXPECT_EQ(vcltest::BitmapRgb(B.get(), Track.Left + Track.Width() / 2, V.Up.Bottom + 1),
              vcltest::BitmapRgb(TrackAlone.get(), Track.Width() / 2, 1));
    // V.Bar.Left falls in the vertical bar's column and H.Bar.Top in the horizontal bar's row, so
    // the point two pixels into both lies in the square where the two bars meet.
    EXPECT_EQ(vcltest::BitmapRgb(B.get(), V.Bar.Left + 2, H.Bar.Top + 2),
              vcltest::Rgb(vcl::StyleServices()->GetSystemColor(vcl::clBtnFace)))
        << "the corner between the bars";
}

TEST_F(Capture, AScrollBarControlShowsTheCustomStyle) {
    // At 17 by 100, with a page of 10 over a range of 0..99 and a position of 45, the bar shows a
    // thumb and two arrows.
    auto* Bar = Add<vcl::TScrollBar>(Form, 10, 10, 17, 100);
    Bar->SetKind(vcl::sbVertical);
    // The bounds are set again after the kind so the bar is 17 wide and 100 tall when captured.
    Bar->SetBounds(10, 10, 17, 100);
    Bar->SetPageSize(10);
    Bar->SetParams(45, 0, 99);
    vcl::TStyleManager::SetStyle("Dark");
    const auto B = Picture(Bar);
    // For a scroll-bar control the bar is its client, so OBJID_CLIENT gives its geometry and the
    // vertical layout applies.
    const TBar L = BarOf(Bar->GetHandle(), win::OBJID_CLIENT, true);
    ASSERT_FALSE(L.Thumb.IsEmpty());
    EXPECT_EQ(DifferencesIn(B.get(), L.Thumb, ThumbOverTrack(L.Thumb).get()), 0);
    EXPECT_EQ(DifferencesIn(B.get(), L.Down, ElementAlone(vcl::tsArrowBtnDownNormal, L.Down).get()), 0);
}

TEST_F(Capture, AListViewsHeaderLooksAsOnScreenInEachLook) {
    struct Case {
        const char* Look;
        vcl::TStyleElements Elements;
    };
    // The third case drops seBorder, which lets the header draw itself even under the custom
    // style, and the capture must follow that too.
    const Case Cases[] = {
        {"Windows", {vcl::seFont, vcl::seClient, vcl::seBorder}},
        {"Dark", {vcl::seFont, vcl::seClient, vcl::seBorder}},
        {"Dark", {vcl::seFont, vcl::seClient}}, // the style leaves the header to itself
    };
    for (const Case& C : Cases) {
        const char* Look = C.Look;
        SCOPED_TRACE(testing::Message()
                     << Look << (C.Elements.Contains(vcl::seBorder) ? "" : " without seBorder"));
        // The style is switched before the list is made, so each list is created under the look it
        // is judged in and is freed at the end of its pass.
        vcl::TStyleManager::SetStyle(Look);
        auto* List = Add<vcl::TListView>(Form, 10, 10, 240, 120);
        List->SetStyleElements(C.Elements);
        List->SetViewStyle(vcl::vsReport);
        for (const char* Caption : {"Name", "Size", "Kind"}) {
            vcl::TListColumn* Column = List->GetColumns()->Add();
            Column->SetCaption(Caption);
            Column->SetWidth(60);
        }
        for (const char* Caption : {"one", "two"})
            List->GetItems()->Add()->SetCaption(Caption);
        const auto B = Picture(List);
        B->SaveToPng(testing::TempDir() + "capture-list-view-" + Look + ".png");
        ASSERT_TRUE(HasBorder(List->GetHandle()));
        // LVM_GETHEADER returns the header window's handle in the message result, hence the cast.
        const auto Header =
            reinterpret_cast<win::HWND>(win::SendMessage(List->GetHandle(), vcl::LVM_GETHEADER, 0, 0));
        ASSERT_NE(Header, nullptr);
        win::RECT HR{};
        win::GetClientRect(Header, &HR);
        ASSERT_GT(HR.bottom, 0);
        const vcl::TPoint Origin = GetClientOrigin(List);
        const win::TPixelImage Screen = vcltest::GrabWindow(Form->Handle());
        // The header's client rectangle is placed at the list's client origin to find where it
        // lies in the list's picture, which sits at (10,10) on the form.
        const vcl::TRect InPicture(Origin.X, Origin.Y, Origin.X + HR.right, Origin.Y + HR.bottom);
        EXPECT_EQ(DifferencesFromScreen(B.get(), InPicture, Screen, {10, 10}), 0);
        List->Free();
    }
}

// Combo faces under the custom style, drawn by the combo hook: its border and button, the current
// item in the style's combo colours; an edit shows itself.
TEST_F(Capture, ComboFacesShowTheCustomStyle) {
    struct Case {
        vcl::TComboBoxStyle Style;
        bool HookItem;  // the item is the hook's
        bool HookFrame; // border and button are the hook's
    };
    // For each combo style the case states whether the hook draws the current item and whether it
    // draws the border and button. A simple combo gets neither, so it is compared with the screen
    // as a whole.
    const Case Cases[] = {
        {vcl::csDropDownList, true, true},
        {vcl::csDropDown, false, true},
        {vcl::csSimple, false, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(C.Style));
        vcl::TStyleManager::SetStyle("Windows");
        auto* Combo = Add<vcl::TComboBox>(Form, 10, 10, 145, 21);
        Combo->SetStyle(C.Style);
        Combo->GetItems()->Add("alpha");
        Combo->GetItems()->Add("beta");
        Combo->SetItemIndex(1);
        // Focus is moved to the form so the combo is drawn unfocused, both on screen and in the
        // capture.
        win::SetFocus(Form->GetHandle());
        Pump();
        // The combo is made and settled under the system look and switched to the custom style
        // only right before the capture.
        vcl::TStyleManager::SetStyle("Dark");
        const auto B = Picture(Combo);
        B->SaveToPng(testing::TempDir() + "capture-combo-" + std::to_string(int(C.Style)) + ".png");
        const win::TPixelImage Screen = vcltest::GrabWindow(Form->Handle());
        vcl::COMBOBOXINFO Info;
        win::SendMessage(Combo->GetHandle(), vcl::CB_GETCOMBOBOXINFO, 0,
                         reinterpret_cast<win::LPARAM>(&Info));
        const vcl::TRect Button(Info.rcButton);
        // The item area starts 3 pixels in from the top-left and stops 2 pixels short of the
        // button, ending where the reported item rectangle ends.
        const vcl::TRect Item(3, 3, Button.Left - 2, Info.rcItem.bottom);
        if (C.HookFrame) {
            // The expected face is the style's border drawn over the whole 145 by 21 with its
            // button at the reported button rectangle.
            const auto Face = ComboFace(145, 21, Button);
            EXPECT_EQ(DifferencesBetween(B.get(), Face.get(), Button), 0) << "the button";
            // The border's left edge between its rounded corners, which show what lies beneath.
            EXPECT_EQ(DifferencesBetween(B.get(), Face.get(), vcl::TRect(0, 4, 2, 17)), 0) << "the border";
        } else {
            EXPECT_EQ(DifferencesFromScreen(B.get(), vcl::TRect(0, 0, Combo->GetWidth(), Combo->GetHeight()),
                                            Screen, {10, 10}),
                      0);
        }
        const uint32_t StyledBack = vcltest::Rgb(vcl::StyleServices()->GetStyleColor(vcl::scComboBox));
        if (C.HookItem) {
            // A point near the item's right edge, away from the text, must carry the style's combo
            // colour.
            EXPECT_EQ(vcltest::BitmapRgb(B.get(), Item.Right - 2, Item.Top + 2), StyledBack);
            int Ink = 0;
            // Counting pixels that differ from the background along the item's middle row, over
            // its first 30 columns, shows that text was drawn. One such pixel is enough.
            for (int X = Item.Left; X < Item.Left + 30; ++X)
                Ink += vcltest::BitmapRgb(B.get(), X, (Item.Top + Item.Bottom) / 2) != StyledBack;
            EXPECT_GT(Ink, 0) << "the item's text";
        } else {
            EXPECT_EQ(DifferencesFromScreen(B.get(), Item, Screen, {10, 10}), 0) << "the edit as on screen";
        }
        Combo->Free();
    }
}

TEST_F(Capture, AnExtendedComboShowsItsItemInTheCustomStyle) {
    for (const vcl::TComboBoxExStyle Style : {vcl::csExDropDownList, vcl::csExDropDown}) {
        SCOPED_TRACE(testing::Message() << "style " << int(Style));
        vcl::TStyleManager::SetStyle("Windows");
        auto* Combo = Add<vcl::TComboBoxEx>(Form, 10, 10, 145, 21);
        Combo->SetStyle(Style);
        // The extended combo's items are added through its own item list with the arguments shown.
        Combo->GetItemsEx()->AddItem("alpha", -1, -1, -1, 0, nullptr);
        Combo->GetItemsEx()->AddItem("beta", -1, -1, -1, 0, nullptr);
        Combo->SetItemIndex(1);
        win::SetFocus(Form->GetHandle());
        Pump();
        vcl::TStyleManager::SetStyle("Dark");
        const auto B = Picture(Combo);
        B->SaveToPng(testing::TempDir() + "capture-combo-ex-" + std::to_string(int(Style)) + ".png");
        const win::TPixelImage Screen = vcltest::GrabWindow(Form->Handle());
        vcl::COMBOBOXINFO Info;
        win::SendMessage(Combo->GetHandle(), vcl::CB_GETCOMBOBOXINFO, 0,
                         reinterpret_cast<win::LPARAM>(&Info));
        const vcl::TRect Button(Info.rcButton);
        // The face uses the combo's actual height rather than 21, since the extended combo may
        // size itself.
        const auto Face = ComboFace(145, Combo->GetHeight(), Button);
        EXPECT_EQ(DifferencesBetween(B.get(), Face.get(), Button), 0) << "the button";
        const vcl::TRect Item(Info.rcItem);
        if (Style == vcl::csExDropDown) {
            EXPECT_EQ(DifferencesFromScreen(B.get(), Item, Screen, {10, 10}), 0) << "the edit as on screen";
        } else {
            // The control draws its own item (as for its face) over the hook's border.
            int Ink = 0;
            // The background is read from the capture itself rather than from the style colour,
            // because the extended combo draws its own item.
            const uint32_t Back = vcltest::BitmapRgb(B.get(), Item.Right - 2, Item.Top + 2);
            for (int X = Item.Left; X < Item.Left + 30; ++X)
                Ink += vcltest::BitmapRgb(B.get(), X, (Item.Top + Item.Bottom) / 2) != Back;
            EXPECT_GT(Ink, 0) << "the item's text";
        }
        Combo->Free();
    }
}

// A window that is no combo control still tells its combo style by its CBS_ bits.
TEST_F(Capture, AForeignComboTellsItsStyleByItsBits) {
    struct Case {
        win::DWORD Bits;
        vcl::TComboBoxStyle Expected;
    };
    // With no style bits the combo counts as a drop-down. The owner-draw bits count only together
    // with the drop-down-list bit, and when both owner-draw bits are set the variable one wins.
    const Case Cases[] = {
        {0, vcl::csDropDown},
        {vcl::CBS_SIMPLE, vcl::csSimple},
        {vcl::CBS_DROPDOWN, vcl::csDropDown},
        {vcl::CBS_DROPDOWNLIST, vcl::csDropDownList},
        {vcl::CBS_DROPDOWNLIST | vcl::CBS_OWNERDRAWFIXED, vcl::csOwnerDrawFixed},
        {vcl::CBS_DROPDOWN | vcl::CBS_OWNERDRAWFIXED, vcl::csDropDown},
        {vcl::CBS_DROPDOWNLIST | vcl::CBS_OWNERDRAWVARIABLE, vcl::csOwnerDrawVariable},
        {vcl::CBS_DROPDOWNLIST | vcl::CBS_OWNERDRAWFIXED | vcl::CBS_OWNERDRAWVARIABLE,
         vcl::csOwnerDrawVariable},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "bits " << C.Bits);
        auto* Foreign = AddStyled(Form, vcl::TRect(0, 0, 100, 21), vcl::clRed, C.Bits, 0);
        // The hook is built over a plain styled control, so its style can come only from the
        // window's bits.
        EXPECT_EQ(TGrabComboBoxStyleHook(Foreign).Style(), C.Expected);
        Foreign->Free();
    }
    auto* Combo = Add<vcl::TComboBox>(Form, 0, 0, 100, 21);
    Combo->SetStyle(vcl::csOwnerDrawVariable);
    // For a real combo control the hook reports the control's own style, which stands apart from
    // the bit cases above.
    EXPECT_EQ(TGrabComboBoxStyleHook(Combo).Style(), vcl::csOwnerDrawVariable)
        << "a combo control says its own";
}

} // namespace
