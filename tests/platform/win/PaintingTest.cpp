// tests/platform/win/PaintingTest.cpp
#include "WinTestSupport.h"

#include "platform/d3d10/D3D10.h"
#include "platform/win/GpuSurfaces.h"

#include <algorithm>
#include <functional>

namespace wintest {
namespace {

using Painting = WinFixture;

// The visible region as a swap chain gets it: disjoint rectangles.
struct QRegionLike {
    explicit QRegionLike(std::vector<d3d::TSurfaceRect> ARects) : Rects(std::move(ARects)) {}
    // Right and Bottom are exclusive, as in RECT.
    bool Contains(int X, int Y) const {
        for (const auto& R : Rects)
            if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom)
                return true;
        return false;
    }
    // The sum is the true area only because the rectangles are disjoint; overlaps would be counted
    // twice.
    int Area() const {
        int Sum = 0;
        for (const auto& R : Rects)
            Sum += (R.Right - R.Left) * (R.Bottom - R.Top);
        return Sum;
    }
    std::vector<d3d::TSurfaceRect> Rects;
};

// Background colours for the test windows; the tests compare grabbed pixels with them through
// Rgb().
const COLORREF Red = RGB(200, 30, 30), Green = RGB(30, 160, 60), Blue = RGB(40, 60, 210);
const COLORREF Gray = RGB(128, 128, 128), Yellow = RGB(230, 210, 20), Cyan = RGB(20, 200, 210);

// Each case must produce exactly one WM_PAINT. When erasing is requested, WM_ERASEBKGND is logged
// after the paint because it is sent from within BeginPaint at paint depth 1. The second
// UpdateWindow and Pump must find nothing left to paint, because the first paint validated the
// window.
TEST_F(Painting, InvalidateAndUpdatePaintOnceWithTheEraseInsideThePaint) {
    struct TCase {
        BOOL Erase;
        std::vector<std::string> Expected;
    };
    const TCase Cases[] = {
        {TRUE, {"top:WM_PAINT", "top:WM_ERASEBKGND"}},
        {FALSE, {"top:WM_PAINT"}},
    };
    const HWND Top = Create({"top", nullptr, 0, 0, 100, 100});
    Pump();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Erase ? "erase" : "no erase");
        // Clears the log at the start of each case so that the previous case's messages are not
        // counted.
        ClearLog();
        InvalidateRect(Top, nullptr, C.Erase);
        UpdateWindow(Top);
        EXPECT_EQ(Trace({WM_PAINT, WM_ERASEBKGND}), C.Expected);
        for (const TLogEntry& E : Log()) {
            if (E.Msg == WM_ERASEBKGND) {
                EXPECT_EQ(E.PaintDepth, 1) << "erased from within BeginPaint";
            }
        }
        ClearLog();
        UpdateWindow(Top);
        Pump();
        EXPECT_TRUE(Trace({WM_PAINT, WM_ERASEBKGND}).empty()) << "nothing left to paint";
    }
}

// RDW_ALLCHILDREN invalidates the child too, yet UpdateWindow sends WM_PAINT only to the top
// window. The child's paint arrives through the queue on the following Pump.
TEST_F(Painting, UpdateWindowPaintsOnlyTheWindowItself) {
    const HWND Top = Create({"top", nullptr, 0, 0, 200, 200});
    const HWND Child = Create({"child", Top, 10, 10, 50, 50});
    Pump();
    RedrawWindow(Top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    ClearLog();
    UpdateWindow(Top);
    EXPECT_EQ(Trace({WM_PAINT}), (std::vector<std::string>{"top:WM_PAINT"}));
    Pump();
    EXPECT_EQ(Trace({WM_PAINT}), (std::vector<std::string>{"top:WM_PAINT", "child:WM_PAINT"}));
    (void)Child;
}

// With WM_SETREDRAW FALSE on the top window, invalidating, updating and pumping produce no paint,
// erase or frame messages, and turning redraw back on paints nothing by itself. The later
// RedrawWindow then paints the tree parent first, in creation order: top, a, a1, b.
TEST_F(Painting, SetRedrawHoldsPaintingUntilRedrawWindowPaintsParentThenChildren) {
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200, WS_VISIBLE | WS_CLIPCHILDREN});
    const HWND A = Create({"a", Top, 10, 10, 100, 100, WS_VISIBLE | WS_CLIPCHILDREN});
    const HWND A1 = Create({"a1", A, 10, 10, 30, 30});
    const HWND B = Create({"b", Top, 150, 10, 100, 100, WS_VISIBLE | WS_BORDER});
    Pump();
    ClearLog();
    SendMessage(Top, WM_SETREDRAW, FALSE, 0);
    RedrawWindow(Top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    UpdateWindow(Top);
    UpdateWindow(A);
    Pump();
    SendMessage(Top, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(Trace({WM_PAINT, WM_ERASEBKGND, WM_NCPAINT}).empty())
        << "held, and turning it back on paints nothing";
    RedrawWindow(Top, nullptr, nullptr, 0x585);
    // Every window whose whole frame was invalidated hears of it, frame or not.
    EXPECT_EQ(Trace({WM_PAINT, WM_NCPAINT}),
              (std::vector<std::string>{"top:WM_PAINT", "top:WM_NCPAINT", "a:WM_PAINT", "a:WM_NCPAINT",
                                        "a1:WM_PAINT", "a1:WM_NCPAINT", "b:WM_PAINT", "b:WM_NCPAINT"}));
    // Four erases, one for each of the four windows in the tree.
    EXPECT_EQ(Trace({WM_ERASEBKGND}).size(), 4u);
    ClearLog();
    // The RedrawWindow call painted everything, so pumping finds no paint left.
    Pump();
    EXPECT_TRUE(Trace({WM_PAINT}).empty());
    (void)A1;
    (void)B;
}

TEST_F(Painting, ABorderlessWindowHearsOfItsFrameWhenShownAndWhenTheFrameChanges) {
    // Hooks make windows of their own at the first WM_NCPAINT, so a window without any frame must
    // get it too; a partial invalidation of the client must not send it.
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200});
    // A style of 0 makes this child hidden and frameless. Showing it, and SWP_FRAMECHANGED, each
    // send one WM_NCPAINT. Redrawing a 5x5 part of its client with RDW_FRAME sends none.
    const HWND Child = Create({"child", Top, 10, 10, 50, 50, 0});
    Pump();
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        size_t NcPaints;
    };
    const TCase Cases[] = {
        {"show", [&] { ShowWindow(Child, SW_SHOW); }, 1},
        {"frame changed", [&] { SetWindowPos(Child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED); }, 1},
        {"part of the client", [&] {
             const RECT R{0, 0, 5, 5};
             RedrawWindow(Child, &R, nullptr, RDW_INVALIDATE | RDW_FRAME);
         }, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        ClearLog();
        C.Act();
        Pump();
        const auto Got = Trace({WM_NCPAINT});
        // Counts only this child's frame messages; the top window may get its own.
        EXPECT_EQ(std::count(Got.begin(), Got.end(), "child:WM_NCPAINT"), long(C.NcPaints));
    }
}

// b lies over a, as the blue at (90,70) shows, since that point is in both. The colours are then
// changed without any invalidation, so only the area that hiding b uncovers takes the new colours:
// green where a lies beneath, yellow elsewhere. Every other pixel keeps its old colour.
TEST_F(Painting, HidingASiblingRepaintsExactlyWhatItUncovered) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200, WS_VISIBLE | WS_CLIPCHILDREN, 0, Gray});
    const HWND A = Create({"a", Top, 20, 20, 120, 100, WS_VISIBLE | WS_CLIPSIBLINGS, 0, Red});
    const HWND B = Create({"b", Top, 80, 60, 120, 100, WS_VISIBLE | WS_CLIPSIBLINGS, 0, Blue});
    Pump();
    const TPixelImage Before = Screen().GrabWindow(Top);
    ASSERT_EQ(Before.Rgb(90, 70), Rgb(Blue));
    SetColor(Top, Yellow);
    SetColor(A, Green);
    ShowWindow(B, SW_HIDE);
    Pump();
    const TPixelImage After = Screen().GrabWindow(Top);
    int Changed = 0, Wrong = 0;
    for (int Y = 0; Y < After.Height; ++Y)
        for (int X = 0; X < After.Width; ++X) {
            // b spans 80..200 by 60..160 in the top window, and a spans 20..140 by 20..120.
            const bool InB = X >= 80 && X < 200 && Y >= 60 && Y < 160;
            const bool InA = X >= 20 && X < 140 && Y >= 20 && Y < 120;
            const uint32_t Expected = !InB ? Before.Rgb(X, Y) : InA ? Rgb(Green) : Rgb(Yellow);
            Changed += After.Rgb(X, Y) != Before.Rgb(X, Y);
            Wrong += After.Rgb(X, Y) != Expected;
        }
    EXPECT_EQ(Wrong, 0);
    // All 120x100 pixels that b covered changed colour, and no others did.
    EXPECT_EQ(Changed, 120 * 100);
    const TPixelImage Shot = Screen().GrabScreen();
    // Screen position is the window position plus the top window's origin at (100,100). (130,130)
    // lies in a but outside b, so it stays red.
    EXPECT_EQ(Shot.Rgb(100 + 90, 100 + 70), Rgb(Green));
    EXPECT_EQ(Shot.Rgb(100 + 30, 100 + 30), Rgb(Red)) << "a was not repainted outside what b covered";
}

TEST_F(Painting, AChildPaintsOnlyItsVisibleRegion) {
    const HWND Top = Create({"top", nullptr, 100, 100, 300, 200, WS_VISIBLE | WS_CLIPCHILDREN, 0, Gray});
    const HWND Frame =
        Create({"frame", Top, 20, 20, 160, 120, WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN, 0, Yellow});
    // The grandchild starts at (100,60) in the frame's client, which is (221,181) on screen, and
    // reaches past the client's end at (279,239). It is later covered in part by "above", which
    // sits at (231,191)-(251,211) on screen.
    const HWND Grand = Create({"grand", Frame, 100, 60, 100, 100, WS_VISIBLE | WS_CLIPSIBLINGS, 0, Red});
    const HWND Above = Create({"above", Frame, 110, 70, 20, 20, WS_VISIBLE | WS_CLIPSIBLINGS, 0, Cyan});
    // The grandchild floods far beyond its own rectangle.
    On(Grand, [](HWND W, UINT M, WPARAM WP, LPARAM) -> std::optional<LRESULT> {
        // Only a WM_PAINT with a zero wParam is handled here; everything else falls back to the
        // default handling.
        if (M != WM_PAINT || WP)
            return std::nullopt;
        PAINTSTRUCT Paint;
        const HDC DC = BeginPaint(W, &Paint);
        const RECT Everything{-1000, -1000, 1000, 1000};
        const HBRUSH Brush = gdi::CreateSolidBrush(Red);
        gdi::FillRect(DC, &Everything, Brush);
        gdi::DeleteObject(Brush);
        EndPaint(W, &Paint);
        return 0;
    });
    Pump();
    // Painting alone, after everything else, it still must not cover its sibling.
    InvalidateRect(Grand, nullptr, TRUE);
    // The grandchild is repainted after the rest so that nothing painted later could hide an
    // overflow.
    UpdateWindow(Grand);
    Pump();
    const TPixelImage Shot = Screen().GrabScreen();
    struct TProbe {
        int X, Y;
        uint32_t Expected;
        const char* What;
    };
    // Screen: frame at (120, 120), its client at (121, 121) size 158 x 118; grandchild from (221, 181).
    const TProbe Probes[] = {
        {260, 220, Rgb(Red), "inside the grandchild"},
        {215, 200, Rgb(Yellow), "left of the grandchild"},
        {279, 200, 0x646464, "the frame's border cuts the grandchild"},
        {290, 200, Rgb(Gray), "outside the frame's client area"},
        {250, 239, 0x646464, "bottom border"},
        {250, 250, Rgb(Gray), "below the frame"},
        {240, 200, Rgb(Cyan), "the sibling above"},
        {130, 130, Rgb(Yellow), "the frame's client"},
    };
    // A probe outside the grandchild's visible part that shows red would mean its fill escaped the
    // clipping.
    for (const TProbe& P : Probes)
        EXPECT_EQ(Shot.Rgb(P.X, P.Y), P.Expected) << P.What;
    (void)Above;
}

TEST_F(Painting, DefaultFramesDrawBorderAndSunkenEdge) {
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200, WS_VISIBLE | WS_CLIPCHILDREN, 0, Gray});
    // The bordered window's corners (10,10) and (59,49) must be border colour, and (11,11) must
    // already be its red client.
    Create({"border", Top, 10, 10, 50, 40, WS_VISIBLE | WS_BORDER, 0, Red});
    // With WS_EX_CLIENTEDGE the probes at the outer corners and one pixel in show a two-pixel
    // edge, so the client starts at (102,12).
    Create({"edge", Top, 100, 10, 50, 40, WS_VISIBLE, WS_EX_CLIENTEDGE, Red});
    Pump();
    const TPixelImage W = Screen().GrabWindow(Top);
    struct TProbe {
        int X, Y;
        uint32_t Expected;
    };
    const TProbe Probes[] = {
        {10, 10, 0x646464},  {59, 49, 0x646464},  {11, 11, Rgb(Red)},  {100, 10, 0xA0A0A0},
        {101, 11, 0x696969}, {149, 49, 0xFFFFFF}, {148, 48, 0xE3E3E3}, {102, 12, Rgb(Red)},
        {149, 10, 0xFFFFFF}, {100, 49, 0xFFFFFF},
    };
    for (const TProbe& P : Probes)
        EXPECT_EQ(W.Rgb(P.X, P.Y), P.Expected) << P.X << "," << P.Y;
}

TEST_F(Painting, MovingAChildRepaintsItAndWhatItUncovered) {
    const HWND Top = Create({"top", nullptr, 0, 0, 200, 200, WS_VISIBLE | WS_CLIPCHILDREN, 0, Gray});
    const HWND Child = Create({"child", Top, 10, 10, 50, 50, WS_VISIBLE, 0, Red});
    Pump();
    // Moving the child from x 10 to x 30 leaves the strip (10,10)-(30,60) of the parent uncovered,
    // and the child itself is invalidated whole, 50x50.
    SetWindowPos(Child, nullptr, 30, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT Update;
    // FALSE asks for no erase. The call returns nonzero only when an update region exists.
    ASSERT_TRUE(GetUpdateRect(Top, &Update, FALSE));
    EXPECT_EQ(Update, (RECT{10, 10, 30, 60}));
    ASSERT_TRUE(GetUpdateRect(Child, &Update, FALSE));
    EXPECT_EQ(Update, (RECT{0, 0, 50, 50}));
    // After the move the child covers x 30..80, so (15,20) shows the parent and (35,20) and
    // (75,55) show the child.
    Pump();
    const TPixelImage W = Screen().GrabWindow(Top);
    EXPECT_EQ(W.Rgb(15, 20), Rgb(Gray));
    EXPECT_EQ(W.Rgb(35, 20), Rgb(Red));
    EXPECT_EQ(W.Rgb(75, 55), Rgb(Red));
}

// Growing the 50x50 child to 80 wide invalidates only the new columns (50,0)-(80,50) unless its
// class has CS_HREDRAW; CS_VREDRAW does not help for a change of width. Growing it to 70 high
// works the same way with CS_VREDRAW. Shrinking it to 30x30 leaves nothing pending and an empty
// rectangle.
TEST_F(Painting, ResizingInvalidatesTheNewPartUnlessTheClassRedrawsAll) {
    struct TCase {
        UINT ClassStyle;
        int Width, Height;
        BOOL Pending;
        RECT Expected;
    };
    const TCase Cases[] = {
        {0, 80, 50, TRUE, {50, 0, 80, 50}},          {CS_HREDRAW, 80, 50, TRUE, {0, 0, 80, 50}},
        {CS_VREDRAW, 80, 50, TRUE, {50, 0, 80, 50}}, {0, 50, 70, TRUE, {0, 50, 50, 70}},
        {CS_VREDRAW, 50, 70, TRUE, {0, 0, 50, 70}},  {0, 30, 30, FALSE, {0, 0, 0, 0}},
    };
    const HWND Top = Create({"top", nullptr, 0, 0, 200, 200, WS_VISIBLE | WS_CLIPCHILDREN});
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.ClassStyle << " " << C.Width << "x" << C.Height);
        // A fresh child is made for each case because the class style is given at creation. It is
        // destroyed at the end of the case.
        const HWND Child = Create({"child", Top, 10, 10, 50, 50, WS_VISIBLE, 0, Red, C.ClassStyle});
        Pump();
        SetWindowPos(Child, nullptr, 0, 0, C.Width, C.Height, SWP_NOMOVE | SWP_NOZORDER);
        RECT Update;
        EXPECT_EQ(GetUpdateRect(Child, &Update, FALSE), C.Pending);
        EXPECT_EQ(Update, C.Expected);
        DestroyWindow(Child);
        Pump();
    }
}

// The child sits at (10,20) inside a top window at (100,50), so on screen it covers
// (110,70)-(160,110). Repainting it must present exactly that rectangle.
TEST_F(Painting, OnlyWhatWasPaintedIsPresented) {
    const HWND Top = Create({"top", nullptr, 100, 50, 200, 200, WS_VISIBLE | WS_CLIPCHILDREN});
    const HWND Child = Create({"child", Top, 10, 20, 50, 40, WS_VISIBLE, 0, Red});
    Pump();
    // Throws away the rectangles from the first showing.
    Screen().TakePresentedRects();
    InvalidateRect(Child, nullptr, FALSE);
    Pump();
    EXPECT_EQ(Screen().TakePresentedRects(), (std::vector<RECT>{{110, 70, 160, 110}}));
}

// A program that never takes the presented rectangles (the headless demo) keeps only the latest.
TEST_F(Painting, PresentedRectanglesNobodyTakesStayBounded) {
    const HWND Top = Create({"top", nullptr, 0, 0, 200, 200, WS_VISIBLE});
    Pump();
    Screen().TakePresentedRects();
    // Running five times as many frames as are kept, each invalidating one pixel and pumping,
    // forces the buffer to be trimmed. The kept list must stay between kPresentedKept and twice
    // that, and must end with the latest frame.
    const int Frames = int(win::HeadlessBackend::kPresentedKept) * 5;
    for (int I = 0; I < Frames; ++I) {
        // Each frame uses a different 1x1 pixel along the top row, cycling through x 0..199.
        const RECT Pixel{I % 200, 0, I % 200 + 1, 1};
        InvalidateRect(Top, &Pixel, FALSE);
        Pump();
    }
    const std::vector<RECT> Kept = Screen().TakePresentedRects();
    EXPECT_GE(Kept.size(), win::HeadlessBackend::kPresentedKept);
    EXPECT_LE(Kept.size(), 2 * win::HeadlessBackend::kPresentedKept);
    ASSERT_FALSE(Kept.empty());
    // With Frames frames, the last one used x = (Frames - 1) % 200.
    EXPECT_EQ(Kept.back(), (RECT{(Frames - 1) % 200, 0, (Frames - 1) % 200 + 1, 1}));
}

TEST_F(Painting, PrintDrawsTheRequestedPartsIntoAForeignDC) {
    const HWND Top = Create({"top", nullptr, 0, 0, 300, 200, WS_VISIBLE | WS_CLIPCHILDREN, 0, Gray});
    const HWND Child = Create({"child", Top, 10, 10, 100, 80, WS_VISIBLE | WS_BORDER, 0, Yellow});
    const HWND Grand = Create({"grand", Child, 10, 10, 20, 20, WS_VISIBLE, 0, Red});
    Pump();
    gdi::BITMAPINFO Info{};
    Info.bmiHeader.biWidth = 100;
    // A negative height makes the DIB top-down, so row Y sits at Bits + Y * 100 pixels, as Pixel
    // assumes.
    Info.bmiHeader.biHeight = -80;
    Info.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    const HDC DC = gdi::CreateCompatibleDC(nullptr);
    const HBITMAP Bitmap = gdi::CreateDIBSection(DC, &Info, gdi::DIB_RGB_COLORS, &Bits, nullptr, 0);
    const HGDIOBJ Old = gdi::SelectObject(DC, Bitmap);
    // Reads the DIB memory directly. GdiFlush first lets batched drawing land, and the mask drops
    // the top byte.
    auto Pixel = [&](int X, int Y) {
        gdi::GdiFlush();
        return static_cast<const uint32_t*>(Bits)[Y * 100 + X] & 0xFFFFFF;
    };

    ClearLog();
    // With PRF_NONCLIENT alone, only the frame is drawn: the border reaches (0,0), no erase or
    // client print is sent, and (5,5) stays as it was.
    SendMessage(Child, WM_PRINT, reinterpret_cast<WPARAM>(DC), PRF_NONCLIENT);
    EXPECT_EQ(Trace({WM_ERASEBKGND, WM_PRINTCLIENT, WM_PRINT}), (std::vector<std::string>{"child:WM_PRINT"}));
    EXPECT_EQ(Pixel(0, 0), 0x646464u);
    EXPECT_EQ(Pixel(5, 5), 0u) << "the client area is left alone";

    ClearLog();
    // These flags add the client and the children. The child and then the grandchild each get
    // WM_PRINT, an erase and WM_PRINTCLIENT, in that order.
    SendMessage(Child, WM_PRINT, reinterpret_cast<WPARAM>(DC), 30);
    EXPECT_EQ(Trace({WM_ERASEBKGND, WM_PRINTCLIENT, WM_PRINT}),
              (std::vector<std::string>{"child:WM_PRINT", "child:WM_ERASEBKGND", "child:WM_PRINTCLIENT",
                                        "grand:WM_PRINT", "grand:WM_ERASEBKGND", "grand:WM_PRINTCLIENT"}));
    EXPECT_EQ(Pixel(5, 5), Rgb(Yellow));
    // The grandchild's (10,10) in the child's client becomes (11,11) in the DC because of the 1 px
    // border. Its 20x20 extent ends at (30,30), so (31,31) is the child again.
    EXPECT_EQ(Pixel(11, 11), Rgb(Red)) << "the grandchild lands at its place inside the border";
    EXPECT_EQ(Pixel(30, 30), Rgb(Red));
    EXPECT_EQ(Pixel(31, 31), Rgb(Yellow));
    EXPECT_EQ(gdi::SaveDC(DC), 1) << "every saved state was restored";
    gdi::SelectObject(DC, Old);
    gdi::DeleteObject(Bitmap);
    gdi::DeleteDC(DC);
    (void)Grand;
    (void)Top;
}

TEST_F(Painting, LayeredWindowsTakeAlphaOnlyAndChildrenOnlyOpaque) {
    const HWND Top =
        Create({"top", nullptr, 300, 300, 100, 100, WS_VISIBLE, WS_EX_LAYERED, RGB(200, 100, 50)});
    const HWND Plain = Create({"plain", nullptr, 500, 300, 50, 50});
    const HWND Child = Create({"child", Top, 10, 10, 20, 20, WS_VISIBLE, WS_EX_LAYERED});
    struct TCase {
        HWND Wnd;
        BYTE Alpha;
        DWORD Flags;
        BOOL Accepted;
        const char* What;
    };
    // Only a layered window with LWA_ALPHA alone is accepted. A child is accepted only when fully
    // opaque at 255.
    const TCase Cases[] = {
        {Top, 128, LWA_ALPHA, TRUE, "a layered top-level window"},
        {Top, 128, LWA_ALPHA | LWA_COLORKEY, FALSE, "colour keys are not supported"},
        {Plain, 128, LWA_ALPHA, FALSE, "not layered"},
        {Child, 200, LWA_ALPHA, FALSE, "a child must stay opaque"},
        {Child, 255, LWA_ALPHA, TRUE, "an opaque child"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(SetLayeredWindowAttributes(C.Wnd, 0, C.Alpha, C.Flags), C.Accepted) << C.What;
    // The rejected colour-key call must not have overwritten the earlier alpha of 128, which the
    // blended pixel and GetLayeredWindowAttributes both confirm.
    Pump();
    // Half of (200, 100, 50) over the black desktop.
    EXPECT_EQ(Screen().GrabScreen().Rgb(350, 350), 0x643219u);
    BYTE Alpha = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(Top, nullptr, &Alpha, nullptr));
    EXPECT_EQ(Alpha, 128);
}

TEST_F(Painting, AWindowRegionCutsPaintingAndHitTesting) {
    const HWND Top = Create({"top", nullptr, 100, 100, 200, 200, WS_VISIBLE | WS_CLIPCHILDREN, 0, Gray});
    const HWND Round = Create({"round", Top, 50, 50, 100, 100, WS_VISIBLE, 0, Red});
    Pump();
    // The region is given in window coordinates. The window sits at (50,50) in a top window at
    // (100,100), so on screen the ellipse spans (150,150)-(250,250).
    SetWindowRgn(Round, gdi::CreateEllipticRgn(0, 0, 100, 100), TRUE);
    Pump();
    const TPixelImage Shot = Screen().GrabScreen();
    EXPECT_EQ(Shot.Rgb(200, 200), Rgb(Red)) << "the centre";
    EXPECT_EQ(Shot.Rgb(152, 152), Rgb(Gray)) << "a cut corner shows the parent again";
    // Hit testing follows the region: the cut corner at (152,152) goes to the parent.
    EXPECT_EQ(WindowFromPoint(POINT{200, 200}), Round);
    EXPECT_EQ(WindowFromPoint(POINT{152, 152}), Top);
    // GetWindowRgn copies into an existing region, so an empty one is made to receive it.
    const HRGN Copy = gdi::CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(Round, Copy), gdi::ERROR);
    // (2,2) lies outside the ellipse in window coordinates, and the centre (50,50) lies inside.
    EXPECT_FALSE(gdi::PtInRegion(Copy, 2, 2));
    EXPECT_TRUE(gdi::PtInRegion(Copy, 50, 50));
    gdi::DeleteObject(Copy);
}

TEST_F(Painting, SwapChainsSeeTheClientAreaAndVisibleRegionOfTheirWindow) {
    const HWND Top = Create({"top", nullptr, 100, 50, 200, 150, WS_VISIBLE | WS_CLIPCHILDREN});
    const HWND View = Create({"view", Top, 10, 20, 100, 80, WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS});
    Create({"over", Top, 60, 20, 100, 30, WS_VISIBLE | WS_CLIPSIBLINGS});
    Pump();
    d3d::ISurfaceProvider& Provider = GetGpuSurfaceProvider();
    d3d::TWindowSurface S;
    ASSERT_TRUE(Provider.GetSurface(View, S));
    // The surface has the size of the top-level window. The client offset (11,21) is the view's
    // place (10,20) plus its 1 px border, and 98x78 is its 100x80 size less both borders.
    EXPECT_EQ(S.Width, 200);
    EXPECT_EQ(S.Height, 150);
    EXPECT_EQ(S.ClientLeft, 11);
    EXPECT_EQ(S.ClientTop, 21);
    EXPECT_EQ(S.ClientWidth, 98);
    EXPECT_EQ(S.ClientHeight, 78);
    // The client area minus the sibling on top: (11, 21)-(109, 99) without (60, 20)-(160, 50).
    QRegionLike Visible(S.VisibleRegion);
    EXPECT_TRUE(Visible.Contains(20, 30));
    EXPECT_FALSE(Visible.Contains(70, 30));
    EXPECT_TRUE(Visible.Contains(70, 60));
    EXPECT_FALSE(Visible.Contains(10, 30)) << "the border is not the client's";
    // "over" covers x 60..160 and y 20..50, which overlaps the client (11..109, 21..99) in 49x29
    // pixels. That gives 7644 - 1421 = 6223.
    EXPECT_EQ(Visible.Area(), 98 * 78 - 49 * 29);

    // Stride is in bytes and pixels are 32-bit, so a row holds Stride / 4 pixels. This writes the
    // pixel at x 20, y 60 of the surface.
    static_cast<uint32_t*>(S.Bits)[60 * (S.Stride / 4) + 20] = 0xFF102030;
    Screen().TakePresentedRects();
    // Surface coordinates are relative to the top window at (100,50), so the changed pixel (20,60)
    // is presented at screen (120,110).
    Provider.SurfaceChanged(View, {20, 60, 21, 61});
    Pump();
    EXPECT_EQ(Screen().TakePresentedRects(), (std::vector<RECT>{{120, 110, 121, 111}}));
    EXPECT_EQ(Screen().GrabScreen().Rgb(120, 110), 0x102030u);
    // A handle that was never created is not a window to the provider.
    EXPECT_FALSE(Provider.IsWindow(reinterpret_cast<d3d::HWND>(uintptr_t(12345))));
}

// A swap chain on a child window writes only what of the child shows: not under a later sibling
// (clipped by WS_CLIPSIBLINGS), nothing at all for a hidden child.
TEST_F(Painting, SwapChainsPresentOnlyTheVisiblePartOfTheirChild) {
    // On screen the view spans 10..110 by 20..100, and "over" covers it from x 60. Only x 10..59
    // can therefore show the red.
    const HWND Top = Create({"top", nullptr, 0, 0, 200, 150, WS_VISIBLE | WS_CLIPCHILDREN, 0, Gray});
    const HWND View = Create({"view", Top, 10, 20, 100, 80, WS_VISIBLE | WS_CLIPSIBLINGS, 0, Gray});
    Create({"over", Top, 60, 20, 100, 80, WS_VISIBLE | WS_CLIPSIBLINGS, 0, Green});
    const HWND Hidden = Create({"hidden", Top, 10, 110, 40, 30, WS_CLIPSIBLINGS, 0, Gray});
    Pump();
    d3d::SetSurfaceProvider(&GetGpuSurfaceProvider());
    d3d::ComPtr<d3d::ID3D10Device1> Device;
    ASSERT_EQ(d3d::D3D10CreateDevice1(nullptr, d3d::D3D10_DRIVER_TYPE_WARP, nullptr, 0,
                                      d3d::D3D10_FEATURE_LEVEL_10_1, d3d::D3D10_1_SDK_VERSION,
                                      Device.GetAddressOf()),
              d3d::S_OK);
    d3d::ComPtr<d3d::IDXGIFactory> Factory;
    ASSERT_EQ(d3d::CreateDXGIFactory(d3d::IID_IDXGIFactory, reinterpret_cast<void**>(Factory.GetAddressOf())),
              d3d::S_OK);
    // Clears the window's back buffer to red and presents it.
    auto PresentRed = [&](HWND AWnd, UINT AWidth, UINT AHeight) {
        d3d::DXGI_SWAP_CHAIN_DESC Desc{};
        Desc.BufferDesc.Width = AWidth;
        Desc.BufferDesc.Height = AHeight;
        Desc.BufferDesc.Format = d3d::DXGI_FORMAT_R8G8B8A8_UNORM;
        Desc.SampleDesc.Count = 1;
        Desc.BufferUsage = d3d::DXGI_USAGE_RENDER_TARGET_OUTPUT;
        // A single buffer rendered as output is enough, because the buffer is presented once right
        // after the clear.
        Desc.BufferCount = 1;
        Desc.OutputWindow = AWnd;
        Desc.Windowed = 1;
        d3d::ComPtr<d3d::IDXGISwapChain> Chain;
        ASSERT_EQ(Factory->CreateSwapChain(Device.Get(), &Desc, Chain.GetAddressOf()), d3d::S_OK);
        d3d::ComPtr<d3d::ID3D10Texture2D> Buffer;
        ASSERT_EQ(
            Chain->GetBuffer(0, d3d::IID_ID3D10Texture2D, reinterpret_cast<void**>(Buffer.GetAddressOf())),
            d3d::S_OK);
        d3d::ComPtr<d3d::ID3D10RenderTargetView> Target;
        ASSERT_EQ(Device->CreateRenderTargetView(Buffer.Get(), nullptr, Target.GetAddressOf()), d3d::S_OK);
        const float Red[4] = {1, 0, 0, 1};
        Device->ClearRenderTargetView(Target.Get(), Red);
        EXPECT_EQ(Chain->Present(0, 0), d3d::S_OK);
    };
    PresentRed(View, 100, 80);
    // The hidden child presents as well, but nothing of it may reach the screen.
    PresentRed(Hidden, 40, 30);
    Pump();
    d3d::SetSurfaceProvider(nullptr);
    const TPixelImage Shot = Screen().GrabScreen();
    EXPECT_EQ(Shot.Rgb(15, 25), 0xFF0000u) << "the uncovered half";
    // (59,99) is the last column before "over" and the last row of the view.
    EXPECT_EQ(Shot.Rgb(59, 99), 0xFF0000u);
    EXPECT_EQ(Shot.Rgb(60, 25), Rgb(Green)) << "under the later sibling";
    EXPECT_EQ(Shot.Rgb(105, 95), Rgb(Green));
    EXPECT_EQ(Shot.Rgb(20, 120), Rgb(Gray)) << "the hidden child";
}

} // namespace
} // namespace wintest
