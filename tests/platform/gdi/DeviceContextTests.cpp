// tests/platform/gdi/DeviceContextTests.cpp
#include "GdiTestSupport.h"

#include "platform/gdi/Surface.h"
#include "platform/gdi/SurfaceDC.h"

#include <QRegion>

#include <functional>

using namespace gdi;
using namespace gdi::test;

namespace {

constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Black = 0xFF000000;

// Fills the whole logical area 0..40 in black and returns the box of what got painted.
RECT PaintedBox(TBitmapDC& B) {
    B.Fill(White);
    // A logical -100..100 rectangle covers the whole 40x40 bitmap under every origin used here, so
    // only the clip limits what gets painted.
    const RECT All{-100, -100, 100, 100};
    FillRect(B.DC(), &All, HBRUSH(GetStockObject(BLACK_BRUSH)));
    return B.InkBox(White);
}

struct RestoreCase {
    const char* Name;
    std::function<void(HDC)> AfterSaves; // runs after the two saves
    int Restore;
    RECT Expected; // painted pixels after the restore
};

// State 1: viewport at (2, 3), clip (0, 0)-(10, 10) logical; state 2: window origin and clip moved.
TEST(DeviceContexts, RestoreDCBringsBackOriginAndClip) {
    // State 1 clips pixels (2,3)-(12,13). State 2 moves the window origin to (-3,-3), so logical
    // (0,0)-(5,6) becomes pixels (5,6)-(10,12), which lies inside the first clip. Positive restore
    // levels count from the first save, negative ones back from the latest.
    const RestoreCase Cases[] = {
        {"-1 restores the second save", [](HDC) {}, -1, RECT{5, 6, 10, 12}},
        {"-2 restores the first save", [](HDC) {}, -2, RECT{2, 3, 12, 13}},
        {"1 restores the first save", [](HDC) {}, 1, RECT{2, 3, 12, 13}},
        {"2 restores the second save", [](HDC) {}, 2, RECT{5, 6, 10, 12}},
        {"later changes are undone",
         [](HDC DC) {
             SetViewportOrgEx(DC, 20, 20, nullptr);
             SelectClipRgn(DC, nullptr);
         },
         -1, RECT{5, 6, 10, 12}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TBitmapDC B(40, 40);
        HDC DC = B.DC();
        SetViewportOrgEx(DC, 2, 3, nullptr);
        IntersectClipRect(DC, 0, 0, 10, 10);
        EXPECT_EQ(SaveDC(DC), 1);
        OffsetWindowOrgEx(DC, -3, -3, nullptr);
        IntersectClipRect(DC, 0, 0, 5, 6); // in the moved coordinates: pixels (5, 6)..(10, 12)
        EXPECT_EQ(SaveDC(DC), 2);
        C.AfterSaves(DC);
        // After the saves, both the origin and the clip are spoiled, with everything excluded. A
        // restore that failed to bring them back would paint nothing.
        SetWindowOrgEx(DC, 7, 7, nullptr);
        ExcludeClipRect(DC, -100, -100, 100, 100);
        ASSERT_TRUE(RestoreDC(DC, C.Restore));
        const RECT Box = PaintedBox(B);
        EXPECT_EQ(Box, C.Expected);
        RECT Clip;
        GetClipBox(DC, &Clip);
        POINT Vp, Wo;
        GetViewportOrgEx(DC, &Vp);
        GetWindowOrgEx(DC, &Wo);
        // GetClipBox answers in logical coordinates, and logical plus Shift gives device
        // coordinates. After restoring the first save, Shift is (2,3), so box (2,3)-(12,13)
        // corresponds to a clip of (0,0)-(10,10).
        const POINT Shift{Vp.x - Wo.x, Vp.y - Wo.y};
        EXPECT_EQ(Clip,
                  (RECT{Box.left - Shift.x, Box.top - Shift.y, Box.right - Shift.x, Box.bottom - Shift.y}));
    }
}

TEST(DeviceContexts, SaveDepthBookkeeping) {
    TBitmapDC B(4, 4);
    HDC DC = B.DC();
    EXPECT_FALSE(RestoreDC(DC, -1)) << "nothing saved";
    EXPECT_EQ(SaveDC(DC), 1);
    EXPECT_EQ(SaveDC(DC), 2);
    EXPECT_EQ(SaveDC(DC), 3);
    // With three saves, a level of 4 or -4 is out of range and 0 is invalid. These fail and leave
    // the depth at 3.
    EXPECT_FALSE(RestoreDC(DC, 4));
    EXPECT_FALSE(RestoreDC(DC, -4));
    EXPECT_FALSE(RestoreDC(DC, 0));
    EXPECT_TRUE(RestoreDC(DC, 2)); // drops saves 2 and 3
    EXPECT_EQ(SaveDC(DC), 2);
    // From depth 2, a level of -2 goes back to depth 0, so the following -1 has nothing to
    // restore.
    EXPECT_TRUE(RestoreDC(DC, -2));
    EXPECT_FALSE(RestoreDC(DC, -1));
}

TEST(DeviceContexts, SaveDCKeepsSelectedObjectsAndColours) {
    TBitmapDC B(4, 4);
    HDC DC = B.DC();
    HPEN Pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ OldPen = SelectObject(DC, Pen);
    SetTextColor(DC, RGB(9, 9, 9));
    SetBkMode(DC, TRANSPARENT);
    const int Level = SaveDC(DC);
    SelectObject(DC, GetStockObject(WHITE_PEN));
    SetTextColor(DC, RGB(1, 1, 1));
    SetBkMode(DC, OPAQUE);
    RestoreDC(DC, Level);
    EXPECT_EQ(GetCurrentObject(DC, OBJ_PEN), Pen);
    EXPECT_EQ(GetTextColor(DC), RGB(9, 9, 9));
    EXPECT_EQ(GetBkMode(DC), TRANSPARENT);
    SelectObject(DC, OldPen);
    DeleteObject(Pen);
}

// The clip lives in device coordinates: set through one origin, it stays put when the origin moves.
TEST(DeviceContexts, ClipIsSetInLogicalAndKeptInDeviceCoordinates) {
    TBitmapDC B(40, 40);
    HDC DC = B.DC();
    SetWindowOrgEx(DC, 10, 10, nullptr);
    // With the window origin at (10,10), logical (10,10)-(20,20) is device (0,0)-(10,10). That
    // device rectangle is what remains once the origin returns to 0.
    EXPECT_EQ(IntersectClipRect(DC, 10, 10, 20, 20), SIMPLEREGION);
    SetWindowOrgEx(DC, 0, 0, nullptr);
    EXPECT_EQ(PaintedBox(B), (RECT{0, 0, 10, 10}));
    // Cutting the corner (0,0)-(5,5) from the 10x10 clip leaves an L shape of 100-25 = 75 pixels.
    EXPECT_EQ(ExcludeClipRect(DC, 0, 0, 5, 5), COMPLEXREGION);
    PaintedBox(B);
    EXPECT_EQ(B.CountNot(White, RECT{0, 0, 40, 40}), 75);
    EXPECT_EQ(ExcludeClipRect(DC, 0, 0, 10, 10), NULLREGION);
    RECT Box;
    EXPECT_EQ(GetClipBox(DC, &Box), NULLREGION);
    EXPECT_FALSE(PtVisible(DC, 1, 1));

    HRGN Region = CreateRectRgn(30, 30, 35, 36);
    // SelectClipRgn replaces the empty clip rather than intersecting with it. GetClipRgn returns 1
    // and copies the region while a clip is set, and 0 once the clip is removed.
    EXPECT_EQ(SelectClipRgn(DC, Region), SIMPLEREGION);
    HRGN Copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(DC, Copy), 1);
    EXPECT_TRUE(EqualRgn(Region, Copy));
    EXPECT_EQ(PaintedBox(B), (RECT{30, 30, 35, 36}));
    SelectClipRgn(DC, nullptr);
    EXPECT_EQ(GetClipRgn(DC, Copy), 0);
    EXPECT_EQ(PaintedBox(B), (RECT{0, 0, 40, 40}));
    DeleteObject(Region);
    DeleteObject(Copy);
}

TEST(DeviceContexts, DCPenAndBrushDrawInTheDCColours) {
    TBitmapDC B(10, 10, White);
    HDC DC = B.DC();
    SelectObject(DC, GetStockObject(DC_PEN));
    // The previous colour is returned, and the DC pen starts out black.
    EXPECT_EQ(SetDCPenColor(DC, RGB(255, 0, 0)), RGB(0, 0, 0));
    MoveToEx(DC, 0, 1, nullptr);
    LineTo(DC, 5, 1);
    // The colour is read at drawing time, not when the pen was selected.
    SetDCPenColor(DC, RGB(0, 0, 255));
    MoveToEx(DC, 0, 2, nullptr);
    LineTo(DC, 5, 2);
    EXPECT_EQ(B.Pixel(0, 1), Opaque(RGB(255, 0, 0)));
    EXPECT_EQ(B.Pixel(4, 2), Opaque(RGB(0, 0, 255)));
    EXPECT_EQ(GetDCPenColor(DC), RGB(0, 0, 255));

    SetDCBrushColor(DC, RGB(0, 200, 0));
    const RECT R{0, 5, 2, 6};
    FillRect(DC, &R, HBRUSH(GetStockObject(DC_BRUSH)));
    EXPECT_EQ(B.Pixel(1, 5), Opaque(RGB(0, 200, 0)));
}

TEST(DeviceContexts, StaleHandlesFailEvenAfterTheirSlotIsReused) {
    TBitmapDC B(4, 4);
    HBRUSH Stale = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_TRUE(DeleteObject(Stale));
    std::vector<HBRUSH> Others;
    // Many create-and-delete cycles make the deleted brush's slot likely to be handed out again.
    // Even so, no new handle equals the old one.
    for (int I = 0; I < 3000; ++I) {
        Others.push_back(CreateSolidBrush(RGB(4, 5, 6)));
        DeleteObject(Others.back());
    }
    for (HBRUSH H : Others)
        ASSERT_NE(H, Stale);
    // The stale handle is refused everywhere: no type, no selection, and FillRect returns 0 with
    // or without a rectangle. Pixel (0,0) stays 0.
    EXPECT_EQ(GetObjectType(Stale), 0u);
    EXPECT_EQ(SelectObject(B.DC(), Stale), nullptr);
    EXPECT_EQ(FillRect(B.DC(), nullptr, Stale), 0);
    const RECT R{0, 0, 4, 4};
    EXPECT_EQ(FillRect(B.DC(), &R, Stale), 0);
    EXPECT_EQ(B.Pixel(0, 0), 0u);
    HDC Dead = CreateCompatibleDC(nullptr);
    DeleteDC(Dead);
    // A deleted DC fails SaveDC and SetBkColor, and a second DeleteDC fails too.
    EXPECT_EQ(SaveDC(Dead), 0);
    EXPECT_EQ(SetBkColor(Dead, 0), CLR_INVALID);
    EXPECT_FALSE(DeleteDC(Dead));
    // Stock objects survive deletion.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
    // Handles fit 32 bits (callers keep DCs in 32-bit fields).
    EXPECT_LE(reinterpret_cast<uintptr_t>(Dead), 0x7FFFFFFFu);
}

TEST(DeviceContexts, DeviceCaps) {
    TBitmapDC B(4, 4);
    // Memory DCs report 96 dots per inch and 32 bits per pixel.
    EXPECT_EQ(GetDeviceCaps(B.DC(), LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(B.DC(), LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(B.DC(), BITSPIXEL), 32);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(B.DC())), OBJ_MEMDC);
}

// A window DC: device (0, 0) sits at the window's place in its top-level surface, and nothing
// reaches outside the visible region the window system gives it.
TEST(DeviceContexts, SurfaceDCDrawsAtItsOriginWithinTheSystemClip) {
    // The surface is 30x20 pixels with a stride of 120 bytes. The visible region is the 15x10
    // window at (10,5) with a 3x3 hole at (12,7). The DC origin (10,5) plus the viewport (1,1)
    // gives (11,6).
    std::vector<uint32_t> Memory(30 * 20, 0);
    TSurface Surface(Memory.data(), 30, 20, 30 * 4);
    const QRegion Visible = QRegion(10, 5, 15, 10) - QRegion(12, 7, 3, 3);
    HDC DC = CreateSurfaceDC(&Surface, POINT{10, 5}, Visible);
    ASSERT_NE(DC, nullptr);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(DC)), OBJ_DC);
    EXPECT_EQ(GetDCSurface(DC), &Surface);
    SetViewportOrgEx(DC, 1, 1, nullptr);
    EXPECT_EQ(GetDCOrigin(DC), (POINT{11, 6}));
    IntersectClipRect(DC, -1, -1, 9, 9); // device (0, 0)-(10, 10): pixels (10, 5)-(20, 15)
    EXPECT_EQ(GetDCClipRegion(DC), Visible & QRegion(10, 5, 10, 10));
    const RECT All{-50, -50, 50, 50};
    FillRect(DC, &All, HBRUSH(GetStockObject(BLACK_BRUSH)));
    GdiFlush();
    // Every surface pixel must be black exactly where the clip region contains it. The hole and
    // everything outside the window stay 0.
    for (int Y = 0; Y < 20; ++Y)
        for (int X = 0; X < 30; ++X)
            ASSERT_EQ(Memory[size_t(Y * 30 + X)], GetDCClipRegion(DC).contains(QPoint(X, Y)) ? Black : 0u)
                << X << "," << Y;
    RECT Box;
    // The hole makes the clip complex. The box comes back in logical coordinates, so it is device
    // (0,0)-(10,10) shifted back by the viewport.
    EXPECT_EQ(GetClipBox(DC, &Box), COMPLEXREGION);
    EXPECT_EQ(Box, (RECT{-1, -1, 9, 9}));

    // Moved and re-clipped by the window system, keeping its own state.
    std::fill(Memory.begin(), Memory.end(), 0u);
    // The DC is moved to origin (0,0) with the whole surface visible. Its viewport and clip stay
    // as they were, so device (0,0)-(10,10) now falls on surface pixels (0,0)-(10,10).
    EXPECT_TRUE(SetSurfaceDCTarget(DC, &Surface, POINT{0, 0}, QRegion(0, 0, 30, 20)));
    FillRect(DC, &All, HBRUSH(GetStockObject(BLACK_BRUSH)));
    GdiFlush();
    EXPECT_EQ(Memory[0], Black); // its clip stays in device coordinates: (0, 0)-(10, 10)
    EXPECT_EQ(Memory[size_t(9 * 30 + 9)], Black);
    EXPECT_EQ(Memory[size_t(10 * 30 + 10)], 0u);
    EXPECT_TRUE(DeleteDC(DC));
}

} // namespace
