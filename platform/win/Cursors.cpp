// platform/win/Cursors.cpp: cursor shapes, the current cursor and its display
#include "platform/win/Input.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/win/WindowRecords.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace win {

using namespace detail;

namespace {

// A monochrome cursor. Standard ones are 32x32 and drawn from shape tests; created ones copy the
// caller's masks. Its address serves as the HCURSOR.
struct TCursor {
    int StandardId = 0;
    int Width = 32;
    int Height = 32;
    int HotX = 0;
    int HotY = 0;
    std::vector<uint8_t> AndMask; // rows padded to 16 bits
    std::vector<uint8_t> XorMask;
    // Width rounded up to whole 16-bit words, in bytes. For example, a width of 32 gives 4, a
    // width of 20 gives 4, and a width of 1 gives 2.
    int RowBytes() const { return (Width + 15) / 16 * 2; }
};

// Owns every cursor and is never destroyed. Cursors sit behind unique_ptr, so their addresses,
// which are the handles, stay fixed when the vector grows.
std::vector<std::unique_ptr<TCursor>>& Cursors() {
    static rtl::TNoDestroy<std::vector<std::unique_ptr<TCursor>>> List;
    return *List;
}

// Linear search that validates a handle. Unknown or destroyed handles give null.
TCursor* CursorOf(HCURSOR ACursor) {
    for (auto& C : Cursors())
        if (reinterpret_cast<HCURSOR>(C.get()) == ACursor)
            return C.get();
    return nullptr;
}

// Null means no cursor has been chosen. ShowCurrentCursor then sends an empty shape.
HCURSOR GCurrentCursor = nullptr;
// ShowCursor only adjusts and returns this count.
int GCursorShowCount = 0;

// Bits run most significant first within a byte. For example, X=10 touches byte 1 of the row with
// mask 0x20.
void SetBit(std::vector<uint8_t>& AMask, int ARowBytes, int X, int Y, bool AValue) {
    uint8_t& Byte = AMask[size_t(Y * ARowBytes + X / 8)];
    const auto Bit = uint8_t(0x80 >> (X % 8));
    Byte = AValue ? uint8_t(Byte | Bit) : uint8_t(Byte & ~Bit);
}

using TShapeTest = std::function<bool(double X, double Y)>;

// Even-odd ray casting. Inside flips for every edge that crosses the horizontal line through Y to
// the right of X. J starts at the last point so the closing edge is included.
bool InPolygon(std::initializer_list<QPointF> APoints, double X, double Y) {
    bool Inside = false;
    const std::vector<QPointF> P(APoints);
    for (size_t I = 0, J = P.size() - 1; I < P.size(); J = I++)
        if ((P[I].y() > Y) != (P[J].y() > Y) &&
            X < (P[J].x() - P[I].x()) * (Y - P[I].y()) / (P[J].y() - P[I].y()) + P[I].x())
            Inside = !Inside;
    return Inside;
}

// Half-open: the left and top edges count, the right and bottom do not.
bool InBox(double X, double Y, double L, double T, double R, double B) {
    return X >= L && X < R && Y >= T && Y < B;
}

// Closed ring: both radii count as inside.
bool InRing(double X, double Y, double CX, double CY, double Inner, double Outer) {
    const double D = std::hypot(X - CX, Y - CY);
    return D >= Inner && D <= Outer;
}

// A double-headed arrow along the unit direction (DX, DY) through the centre.
bool InDoubleArrow(double X, double Y, double DX, double DY) {
    // U runs along the arrow and V across it, both measured from the centre (16,16). Within 6 of
    // the centre the shaft is 3 wide. Beyond that the head narrows linearly: at A=7 the half-width
    // is 4.5, and at 11 it is 0.5.
    const double U = (X - 16) * DX + (Y - 16) * DY;  // along
    const double V = -(X - 16) * DY + (Y - 16) * DX; // across
    const double A = std::abs(U);
    if (A > 11)
        return false;
    if (A > 6)
        return std::abs(V) <= (11 - A) + 0.5;
    return std::abs(V) <= 1.5;
}

// Ink is the shape; its rim is drawn black, its inside white, the rest is transparent.
std::unique_ptr<TCursor> MakeCursor(int AId, int AHotX, int AHotY, const TShapeTest& AInk) {
    auto C = std::make_unique<TCursor>();
    C->StandardId = AId;
    C->HotX = AHotX;
    C->HotY = AHotY;
    const int Row = C->RowBytes();
    // Starts fully transparent: AND bits all set and XOR bits all clear.
    C->AndMask.assign(size_t(Row * C->Height), 0xFF);
    C->XorMask.assign(size_t(Row * C->Height), 0x00);
    auto Ink = [&](int X, int Y) {
        // Samples pixel centres. Pixels outside the grid count as no ink, so ink on the border
        // becomes rim.
        return X >= 0 && Y >= 0 && X < C->Width && Y < C->Height && AInk(X + 0.5, Y + 0.5);
    };
    for (int Y = 0; Y < C->Height; ++Y)
        for (int X = 0; X < C->Width; ++X) {
            if (!Ink(X, Y))
                continue;
            // An ink pixel with a 4-neighbour lacking ink is rim and drawn black (AND 0, XOR 0).
            // Other ink pixels are drawn white (AND 0, XOR 1).
            const bool Rim = !Ink(X - 1, Y) || !Ink(X + 1, Y) || !Ink(X, Y - 1) || !Ink(X, Y + 1);
            SetBit(C->AndMask, Row, X, Y, false);
            SetBit(C->XorMask, Row, X, Y, !Rim);
        }
    return C;
}

std::unique_ptr<TCursor> MakeStandardCursor(int AId) {
    // The arrow shape, also reused by IDC_APPSTARTING and IDC_HELP, with the hotspot at its tip.
    const auto Arrow = [](double X, double Y) {
        return InPolygon({{0, 0}, {0, 17}, {4.5, 13}, {7.5, 19.5}, {10, 18.5}, {7, 12}, {12.5, 12}}, X, Y);
    };
    switch (AId) {
    case IDC_ARROW:
        return MakeCursor(AId, 0, 0, Arrow);
    case IDC_IBEAM:
        return MakeCursor(AId, 15, 15, [](double X, double Y) {
            return InBox(X, Y, 14, 6, 17, 26) || InBox(X, Y, 11, 5, 20, 7) || InBox(X, Y, 11, 25, 20, 27);
        });
    case IDC_WAIT:
        return MakeCursor(AId, 15, 15, [](double X, double Y) {
            return InPolygon({{8, 4}, {24, 4}, {17, 16}, {24, 28}, {8, 28}, {15, 16}}, X, Y);
        });
    case IDC_CROSS:
        return MakeCursor(AId, 15, 15, [](double X, double Y) {
            return InBox(X, Y, 14, 4, 17, 28) || InBox(X, Y, 4, 14, 28, 17);
        });
    case IDC_UPARROW:
        return MakeCursor(AId, 15, 2, [](double X, double Y) {
            return InPolygon({{15.5, 2}, {23, 11}, {18, 11}, {18, 28}, {13, 28}, {13, 11}, {8, 11}}, X, Y);
        });
    case IDC_SIZENS:
        return MakeCursor(AId, 15, 15, [](double X, double Y) { return InDoubleArrow(X, Y, 0, 1); });
    case IDC_SIZEWE:
        return MakeCursor(AId, 15, 15, [](double X, double Y) { return InDoubleArrow(X, Y, 1, 0); });
    case IDC_SIZENWSE:
        return MakeCursor(AId, 15, 15,
                          [](double X, double Y) { return InDoubleArrow(X, Y, M_SQRT1_2, M_SQRT1_2); });
    case IDC_SIZENESW:
        return MakeCursor(AId, 15, 15,
                          [](double X, double Y) { return InDoubleArrow(X, Y, M_SQRT1_2, -M_SQRT1_2); });
    case IDC_SIZEALL:
        return MakeCursor(AId, 15, 15, [](double X, double Y) {
            return InDoubleArrow(X, Y, 0, 1) || InDoubleArrow(X, Y, 1, 0);
        });
    case IDC_NO:
        return MakeCursor(AId, 15, 15, [](double X, double Y) {
            // A ring between radii 7 and 11 around the centre, plus a diagonal bar 4 wide inside
            // radius 8.
            const double U = (X - 16) * M_SQRT1_2 - (Y - 16) * M_SQRT1_2;
            return InRing(X, Y, 16, 16, 7, 11) || (std::abs(U) <= 2 && std::hypot(X - 16, Y - 16) < 8);
        });
    case IDC_HAND:
        return MakeCursor(AId, 9, 1, [](double X, double Y) {
            return InBox(X, Y, 7, 1, 12, 16) || InBox(X, Y, 7, 12, 22, 26) || InBox(X, Y, 12, 10, 22, 14);
        });
    case IDC_APPSTARTING:
        return MakeCursor(AId, 0, 0, [Arrow](double X, double Y) {
            return Arrow(X, Y) ||
                   InPolygon({{16, 16}, {28, 16}, {23, 23}, {28, 30}, {16, 30}, {21, 23}}, X, Y);
        });
    case IDC_HELP:
        return MakeCursor(AId, 0, 0, [Arrow](double X, double Y) {
            return Arrow(X, Y) || (InRing(X, Y, 21, 8, 2.5, 5) && Y < 10) || InBox(X, Y, 20, 11, 23, 15) ||
                   InBox(X, Y, 20, 17, 23, 20);
        });
    // Unknown ids give null, so LoadCursor gives null for them too.
    default:
        return nullptr;
    }
}

// A null cursor gives the default shape with no masks. The mask pointers point into the cursor's
// vectors, so they last only as long as the cursor.
TCursorShape ShapeOf(const TCursor* C) {
    TCursorShape Shape;
    if (!C)
        return Shape;
    Shape.StandardId = C->StandardId;
    Shape.Width = C->Width;
    Shape.Height = C->Height;
    Shape.HotX = C->HotX;
    Shape.HotY = C->HotY;
    Shape.AndMask = C->AndMask.data();
    Shape.XorMask = C->XorMask.data();
    return Shape;
}

} // namespace

namespace detail {

// The shape goes only to the top-level window under the pointer, and only while that window is
// alive.
void ShowCurrentCursor() {
    Backend* B = ActiveBackend();
    if (B && Live(Sys().Input.HoverTop))
        B->SetCursorShape(Sys().Input.HoverTop, ShapeOf(CursorOf(GCurrentCursor)));
}

} // namespace detail

// Each standard cursor is built once and cached, so later loads of the same id return the same
// handle.
HCURSOR LoadCursor(HINSTANCE, int AId) {
    for (auto& C : Cursors())
        if (C->StandardId == AId)
            return reinterpret_cast<HCURSOR>(C.get());
    auto C = MakeStandardCursor(AId);
    if (!C)
        return nullptr;
    Cursors().push_back(std::move(C));
    return reinterpret_cast<HCURSOR>(Cursors().back().get());
}

HCURSOR LoadCursor(HINSTANCE AInstance, const char* AName) {
    // Only integer ids from 1 to 0xFFFF are accepted. A real name string gives null.
    const auto Value = reinterpret_cast<uintptr_t>(AName);
    return Value != 0 && Value < 0x10000 ? LoadCursor(AInstance, int(Value)) : nullptr;
}

HCURSOR CreateCursor(HINSTANCE, int AHotX, int AHotY, int AWidth, int AHeight, const void* AAndMask,
                     const void* AXorMask) {
    // Sizes must be 1 to 256, and both masks are required. Each mask is read as RowBytes times
    // Height bytes; for example, 32x32 reads 128 bytes from each. The hotspot is clamped into the
    // cursor.
    if (AWidth <= 0 || AHeight <= 0 || AWidth > 256 || AHeight > 256 || !AAndMask || !AXorMask)
        return nullptr;
    auto C = std::make_unique<TCursor>();
    C->Width = AWidth;
    C->Height = AHeight;
    C->HotX = std::clamp(AHotX, 0, AWidth - 1);
    C->HotY = std::clamp(AHotY, 0, AHeight - 1);
    const size_t Size = size_t(C->RowBytes() * AHeight);
    C->AndMask.assign(static_cast<const uint8_t*>(AAndMask), static_cast<const uint8_t*>(AAndMask) + Size);
    C->XorMask.assign(static_cast<const uint8_t*>(AXorMask), static_cast<const uint8_t*>(AXorMask) + Size);
    Cursors().push_back(std::move(C));
    return reinterpret_cast<HCURSOR>(Cursors().back().get());
}

BOOL DestroyCursor(HCURSOR ACursor) {
    TCursor* C = CursorOf(ACursor);
    // Only created cursors can be destroyed; standard ones return FALSE.
    if (!C || C->StandardId != 0)
        return FALSE;
    // Switching to the arrow first keeps GCurrentCursor from holding a freed handle.
    if (GCurrentCursor == ACursor) {
        GCurrentCursor = LoadCursor(nullptr, IDC_ARROW);
        ShowCurrentCursor();
    }
    auto& List = Cursors();
    List.erase(std::find_if(List.begin(), List.end(), [C](const auto& P) { return P.get() == C; }));
    return TRUE;
}

HCURSOR SetCursor(HCURSOR ACursor) {
    const HCURSOR Old = GCurrentCursor;
    // An unknown non-null handle leaves everything unchanged. Null is allowed and clears the
    // cursor.
    if (ACursor && !CursorOf(ACursor))
        return Old;
    // The back end is told only when the cursor actually changes.
    if (ACursor != Old) {
        GCurrentCursor = ACursor;
        ShowCurrentCursor();
    }
    return Old;
}

HCURSOR GetCursor() {
    return GCurrentCursor;
}

BOOL GetIconInfo(HICON AIcon, ICONINFO* AInfo) {
    TCursor* C = CursorOf(AIcon);
    if (!C || !AInfo)
        return FALSE;
    // The mask bitmap stacks the AND rows above the XOR rows, so it is monochrome and twice the
    // cursor's height. No colour bitmap is made.
    std::vector<uint8_t> Bits(C->AndMask);
    Bits.insert(Bits.end(), C->XorMask.begin(), C->XorMask.end());
    AInfo->fIcon = FALSE;
    AInfo->xHotspot = DWORD(C->HotX);
    AInfo->yHotspot = DWORD(C->HotY);
    AInfo->hbmColor = nullptr;
    AInfo->hbmMask = gdi::CreateBitmap(C->Width, C->Height * 2, 1, 1, Bits.data());
    return AInfo->hbmMask ? TRUE : FALSE;
}

// Only a counter. For example, two calls with FALSE starting from 0 return -1 and then -2.
int ShowCursor(BOOL AShow) {
    GCursorShowCount += AShow ? 1 : -1;
    return GCursorShowCount;
}

} // namespace win
