// Classic drawing in system colours: edges, frame controls and Frame3D.
#include "support/Pixels.h"

#include "platform/gdi/FrameControl.h"
#include "platform/vcl/Frame3D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;
using namespace testsupport;

namespace {

// Every canvas in this file starts filled with this value, so a pixel that still equals it after a
// call is one the call left alone.
constexpr uint32_t Sentinel = 0xFFFF00FF;

// One row of the edge table: the edge and flags handed to DrawEdge, then the colours expected on
// the outer ring and on the inner ring one pixel in, each split into its top-left and bottom-right
// halves.
struct TEdgeCase {
    const char* Name;
    win::UINT Edge, Flags;
    TColor OuterTopLeft, OuterBottomRight, InnerTopLeft, InnerBottomRight;
};

} // namespace

// On an 8x6 rectangle the outer ring covers columns 0 to 7 and rows 0 to 5, and the inner ring
// covers columns 1 to 6 and rows 1 to 4, which leaves a 4x2 inside. The cases also show what
// BF_SOFT, BF_FLAT and BF_MONO do to the colours of an edge.
TEST(ClassicEdges, RingsTakeTheirColoursAndTheBottomRightOwnsTwoCorners) {
    const TEdgeCase Cases[] = {
        {"raised", gdi::EDGE_RAISED, gdi::BF_RECT, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow},
        {"sunken", gdi::EDGE_SUNKEN, gdi::BF_RECT, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight},
        {"etched", gdi::EDGE_ETCHED, gdi::BF_RECT, clBtnShadow, clBtnHighlight, clBtnHighlight, clBtnShadow},
        {"bump", gdi::EDGE_BUMP, gdi::BF_RECT, cl3DLight, cl3DDkShadow, cl3DDkShadow, cl3DLight},
        {"soft raised", gdi::EDGE_RAISED, gdi::BF_RECT | gdi::BF_SOFT, clBtnHighlight, cl3DDkShadow,
         cl3DLight, clBtnShadow},
        {"soft sunken", gdi::EDGE_SUNKEN, gdi::BF_RECT | gdi::BF_SOFT, cl3DDkShadow, clBtnHighlight,
         clBtnShadow, cl3DLight},
        {"flat", gdi::EDGE_SUNKEN, gdi::BF_RECT | gdi::BF_FLAT, clBtnShadow, clBtnShadow, clBtnFace,
         clBtnFace},
        {"mono", gdi::EDGE_RAISED, gdi::BF_RECT | gdi::BF_MONO, clWindowFrame, clWindowFrame, clWindow,
         clWindow},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A fresh canvas for each case, so no pixel from an earlier edge can pass for this one.
        TPixels P(8, 6, Sentinel);
        win::RECT R{0, 0, 8, 6};
        ASSERT_TRUE(gdi::DrawEdge(P.DC(), &R, C.Edge, C.Flags));
        struct TProbe {
            int X, Y;
            TColor Color;
        };
        // The probes cover a side and a corner of each half-ring, and for the bottom-right halves
        // also the two shared corners. For example, (7, 0) is where the top row meets the right
        // column and (0, 5) is where the left column meets the bottom row; both expect the
        // bottom-right colour, so those corners belong to the bottom-right half.
        const TProbe Probes[] = {
            {3, 0, C.OuterTopLeft},     {0, 3, C.OuterTopLeft},     {0, 0, C.OuterTopLeft},
            {7, 3, C.OuterBottomRight}, {3, 5, C.OuterBottomRight}, {7, 0, C.OuterBottomRight},
            {0, 5, C.OuterBottomRight}, {7, 5, C.OuterBottomRight}, {3, 1, C.InnerTopLeft},
            {1, 2, C.InnerTopLeft},     {1, 1, C.InnerTopLeft},     {6, 3, C.InnerBottomRight},
            {3, 4, C.InnerBottomRight}, {6, 1, C.InnerBottomRight}, {1, 4, C.InnerBottomRight},
        };
        for (const auto& Probe : Probes)
            EXPECT_EQ(P.At(Probe.X, Probe.Y), Opaque(Probe.Color)) << "at " << Probe.X << "," << Probe.Y;
        // (3, 2) lies inside both rings and BF_MIDDLE is not set, so nothing fills it.
        EXPECT_EQ(P.At(3, 2), Sentinel) << "the inside stays";
        // Without BF_ADJUST, DrawEdge leaves the rectangle it was handed as it was.
        EXPECT_EQ(R.left, 0) << "no BF_ADJUST";
    }
}

TEST(ClassicEdges, SidesMiddleAndAdjust) {
    TPixels P(8, 6, Sentinel);
    win::RECT R{0, 0, 8, 6};
    // A sunken edge is two rings deep, and only the left and top sides are asked for. With
    // BF_ADJUST the rectangle shrinks by 2 on the drawn sides and not at all on the others, giving
    // {2, 2, 8, 6}.
    ASSERT_TRUE(gdi::DrawEdge(P.DC(), &R, gdi::EDGE_SUNKEN, gdi::BF_LEFT | gdi::BF_TOP | gdi::BF_ADJUST));
    // No right column or bottom row is drawn, so these pixels keep the sentinel.
    EXPECT_EQ(P.At(7, 3), Sentinel);
    EXPECT_EQ(P.At(3, 5), Sentinel);
    // (7, 0) takes the sunken outer top-left colour, clBtnShadow, because no bottom-right side is
    // drawn to claim it.
    EXPECT_EQ(P.At(7, 0), Opaque(clBtnShadow)) << "without a right side the top row runs to the end";
    EXPECT_EQ(R, (win::RECT{2, 2, 8, 6}));

    TPixels M(8, 6, Sentinel);
    win::RECT R2{0, 0, 8, 6};
    // BDR_RAISEDINNER alone draws a single ring on the outer border. BF_MIDDLE fills everything
    // inside it with clBtnFace, so (3, 2), which stayed untouched in the first test, is filled
    // here.
    ASSERT_TRUE(gdi::DrawEdge(M.DC(), &R2, gdi::BDR_RAISEDINNER, gdi::BF_RECT | gdi::BF_MIDDLE));
    EXPECT_EQ(M.At(3, 2), Opaque(clBtnFace));
    EXPECT_EQ(M.At(0, 0), Opaque(clBtnHighlight)) << "a lone inner ring lies on the border";

    win::RECT R3{0, 0, 8, 6};
    // DrawEdge answers false for BF_DIAGONAL with EDGE_RAISED.
    EXPECT_FALSE(gdi::DrawEdge(M.DC(), &R3, gdi::EDGE_RAISED, gdi::BF_DIAGONAL));
}

// Frame3D draws Width rings of one pixel each, with the top and left sides in the first colour and
// the bottom and right sides in the second. It shrinks the rectangle by one on each side per ring.
// As with DrawEdge, the second colour takes the top-right and bottom-left corners of each ring.
TEST(Frame3D, RingsNestAndTheRectangleEndsAsTheInside) {
    TPixels P(6, 5, Sentinel);
    TRect R(0, 0, 6, 5);
    Frame3D(P.Canvas(), R, clRed, clBlue, 2);
    // Rows run top to bottom: 'T' is clRed, 'B' is clBlue and '.' is untouched. Ring one is row 0,
    // row 4, column 0 and column 5. Ring two is row 1, row 3, column 1 and column 4, which leaves
    // the inside at (2, 2) and (3, 2).
    const char* Expected[] = {
        "TTTTTB", "TTTTBB", "TT..BB", "TBBBBB", "BBBBBB",
    };
    for (int Y = 0; Y < 5; ++Y)
        for (int X = 0; X < 6; ++X) {
            const char C = Expected[Y][X];
            const uint32_t Want = C == 'T' ? Opaque(clRed) : C == 'B' ? Opaque(clBlue) : Sentinel;
            EXPECT_EQ(P.At(X, Y), Want) << "at " << X << "," << Y;
        }
    // Two rings move each side in by 2: left 0 to 2, top 0 to 2, right 6 to 4, bottom 5 to 3.
    EXPECT_EQ(R, TRect(2, 2, 4, 3));
}

namespace {

// Pixels of a DrawFrameControl call next to those of the equivalent edge.
bool SamePixels(TPixels& A, TPixels& B) {
    // Walks A's size only, so callers give both canvases the same size. The first differing pixel
    // ends the walk.
    for (int Y = 0; Y < A.Height(); ++Y)
        for (int X = 0; X < A.Width(); ++X)
            if (A.At(X, Y) != B.At(X, Y))
                return false;
    return true;
}

// Counts the pixels equal to the opaque colour anywhere on the canvas, so a glyph with one stray
// or one missing pixel changes the total.
int CountColor(TPixels& P, TColor AColor) {
    int N = 0;
    for (int Y = 0; Y < P.Height(); ++Y)
        for (int X = 0; X < P.Width(); ++X)
            N += P.At(X, Y) == Opaque(AColor);
    return N;
}

} // namespace

// Each button state is compared with DrawEdge, using the listed edge and flags, on a canvas of the
// same size. A plain push button matches a soft raised edge with its middle filled. DFCS_PUSHED
// and DFCS_CHECKED each match a sunken edge that is not soft.
TEST(FrameControl, PushButtonIsASoftRaisedFaceAndSunkenWhenPushed) {
    struct TCase {
        win::UINT State, Edge, Flags;
    };
    const TCase Cases[] = {
        {gdi::DFCS_BUTTONPUSH, gdi::EDGE_RAISED, gdi::BF_RECT | gdi::BF_SOFT | gdi::BF_MIDDLE},
        {gdi::DFCS_BUTTONPUSH | gdi::DFCS_PUSHED, gdi::EDGE_SUNKEN, gdi::BF_RECT | gdi::BF_MIDDLE},
        {gdi::DFCS_BUTTONPUSH | gdi::DFCS_CHECKED, gdi::EDGE_SUNKEN, gdi::BF_RECT | gdi::BF_MIDDLE},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.State);
        TPixels A(20, 12, Sentinel), B(20, 12, Sentinel);
        win::RECT R{0, 0, 20, 12};
        ASSERT_TRUE(gdi::DrawFrameControl(A.DC(), &R, gdi::DFC_BUTTON, C.State));
        win::RECT R2{0, 0, 20, 12};
        // Its result is left unchecked; a failure would show up as differing pixels.
        gdi::DrawEdge(B.DC(), &R2, C.Edge, C.Flags);
        EXPECT_TRUE(SamePixels(A, B));
    }
}

// In every state, the 13x13 check box shows the sunken colours of the first test at (0, 0), (1, 1)
// and (12, 12). The fill and tick follow the state: DFCS_INACTIVE and DFCS_PUSHED each turn the
// fill to clBtnFace, and DFCS_INACTIVE also turns the tick to clGrayText.
TEST(FrameControl, CheckBoxFillAndTickFollowTheState) {
    struct TCase {
        win::UINT State;
        TColor Inside;
        TColor Tick; // clNone: no tick
    };
    const TCase Cases[] = {
        {0, clWindow, clNone},
        {gdi::DFCS_CHECKED, clWindow, clWindowText},
        {gdi::DFCS_CHECKED | gdi::DFCS_INACTIVE, clBtnFace, clGrayText},
        {gdi::DFCS_INACTIVE, clBtnFace, clNone},
        {gdi::DFCS_PUSHED, clBtnFace, clNone},
        {gdi::DFCS_PUSHED | gdi::DFCS_CHECKED, clBtnFace, clWindowText},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.State);
        TPixels P(13, 13, Sentinel);
        win::RECT R{0, 0, 13, 13};
        ASSERT_TRUE(gdi::DrawFrameControl(P.DC(), &R, gdi::DFC_BUTTON, gdi::DFCS_BUTTONCHECK | C.State));
        EXPECT_EQ(P.At(0, 0), Opaque(clBtnShadow));
        EXPECT_EQ(P.At(1, 1), Opaque(cl3DDkShadow));
        EXPECT_EQ(P.At(12, 12), Opaque(clBtnHighlight));
        EXPECT_EQ(P.At(2, 2), Opaque(C.Inside));
        if (C.Tick == clNone) {
            // (5, 8) is the tick's low point, so without a tick it keeps the fill colour.
            EXPECT_EQ(P.At(5, 8), Opaque(C.Inside));
        } else {
            // Seven columns of three pixels: the low point at (5, 6..8), the right arm up to (9, 2).
            EXPECT_EQ(CountColor(P, C.Tick), 21);
            EXPECT_EQ(P.At(5, 8), Opaque(C.Tick));
            EXPECT_EQ(P.At(9, 2), Opaque(C.Tick));
            // (3, 4) tops the left arm's first column, two columns left of the low point and two
            // rows higher. So the left arm climbs one row per column, as the right arm does from
            // (5, 6) to (9, 2).
            EXPECT_EQ(P.At(3, 4), Opaque(C.Tick));
        }
    }
}

// On a 17x17 scroll button the arrow sits on the push face, drawn in clBtnText, or in clGrayText
// when inactive. DFCS_PUSHED moves the whole arrow one pixel right and one pixel down.
TEST(FrameControl, ScrollArrowIsATriangleOnThePushFace) {
    struct TCase {
        win::UINT State;
        int Shift;
        TColor Glyph;
    };
    const TCase Cases[] = {
        {gdi::DFCS_SCROLLDOWN, 0, clBtnText},
        {gdi::DFCS_SCROLLDOWN | gdi::DFCS_PUSHED, 1, clBtnText},
        {gdi::DFCS_SCROLLDOWN | gdi::DFCS_INACTIVE, 0, clGrayText},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.State);
        TPixels P(17, 17, Sentinel);
        win::RECT R{0, 0, 17, 17};
        ASSERT_TRUE(gdi::DrawFrameControl(P.DC(), &R, gdi::DFC_SCROLL, C.State));
        // Four rows, 1, 3, 5 and 7 wide, the tip at the bottom, centred on (8, 8).
        const int S = C.Shift;
        // The rows lie at y = 7, 8, 9 and 10 and span x 5 to 11, 6 to 10, 7 to 9 and 8 alone. The
        // probes test the tip, the face beside the tip, both ends of the widest row, the face just
        // outside that row and the face above it.
        EXPECT_EQ(P.At(8 + S, 10 + S), Opaque(C.Glyph));
        EXPECT_EQ(P.At(7 + S, 10 + S), Opaque(clBtnFace));
        EXPECT_EQ(P.At(7 + S, 9 + S), Opaque(C.Glyph));
        EXPECT_EQ(P.At(5 + S, 7 + S), Opaque(C.Glyph));
        EXPECT_EQ(P.At(11 + S, 7 + S), Opaque(C.Glyph));
        EXPECT_EQ(P.At(4 + S, 7 + S), Opaque(clBtnFace));
        EXPECT_EQ(P.At(8 + S, 6 + S), Opaque(clBtnFace));
        // 1 + 3 + 5 + 7 = 16 pixels, so any extra or missing pixel in the glyph colour fails.
        EXPECT_EQ(CountColor(P, C.Glyph), 16);
    }
    TPixels P(17, 17, Sentinel);
    win::RECT R{0, 0, 17, 17};
    // DrawFrameControl does not draw type 99, so it returns false.
    EXPECT_FALSE(gdi::DrawFrameControl(P.DC(), &R, 99, 0));
}
