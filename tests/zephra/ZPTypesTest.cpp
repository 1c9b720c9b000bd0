// tests/zephra/ZPTypesTest.cpp
#include "zephra/ZPTypes.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace zephra {

// These stream operators let gtest print the records in failure messages. They sit in namespace
// zephra so that argument-dependent lookup finds them from EXPECT_EQ and SCOPED_TRACE.
std::ostream& operator<<(std::ostream& S, const TZPPoint& P) {
    return S << "(" << P.X << ", " << P.Y << ")";
}
std::ostream& operator<<(std::ostream& S, const TZPPoint3D& P) {
    return S << "(" << P.X << ", " << P.Y << ", " << P.Z << ")";
}
std::ostream& operator<<(std::ostream& S, const TZPRect& R) {
    return S << "(" << R.X << ", " << R.Y << ", " << R.Width << ", " << R.Height << ")";
}
std::ostream& operator<<(std::ostream& S, const TZPColorF& C) {
    return S << "(" << C.R << ", " << C.G << ", " << C.B << ", " << C.A << ")";
}
// Prints the matrix row by row with "; " between rows, reading entries through M(row, column) as
// the tests do.
std::ostream& operator<<(std::ostream& S, const TZPMatrix3D& M) {
    S << "[";
    for (int I = 0; I < 4; ++I)
        S << (I ? "; " : "") << M.M(I, 0) << " " << M.M(I, 1) << " " << M.M(I, 2) << " " << M.M(I, 3);
    return S << "]";
}

} // namespace zephra

using namespace zephra;

namespace {

// A quiet NaN compares unequal to everything, itself included, so it probes how each function
// handles an unordered input.
constexpr float Nan = std::numeric_limits<float>::quiet_NaN();

// Message of the rtl::Exception that Fn raises, or "" when it returns normally.
std::string RaisedMessage(const std::function<void()>& Fn) {
    // Only rtl::Exception is caught; any other exception escapes and gtest reports it as an
    // unexpected throw. An empty result means the call returned, so tables use "" to mean success.
    try {
        Fn();
    } catch (const rtl::Exception& E) {
        return E.Message();
    }
    return "";
}

// Not dereferenced: a value only carries the reference.
rtl::TObject* const SomeObject = reinterpret_cast<rtl::TObject*>(uintptr_t(0x10000));

// Fills entries 1..16 row-major, so M(I, J) = 4I + J + 1; for example, M(1, 2) = 7. Each row is
// the previous one plus 4 in every entry, which makes the matrix singular.
TZPMatrix3D SampleMatrix3D() {
    TZPMatrix3D M;
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J)
            M.M(I, J) = float(I * 4 + J + 1);
    return M;
}

// A 3x3 sample with entries 1..9 in brace order, used only as a payload and as an interpolation
// endpoint.
TZPMatrix SampleMatrix() {
    return {1, 2, 3, 4, 5, 6, 7, 8, 9};
}

} // namespace

// Writing through the index views must change the named fields, because V(2) and Z share storage.
TEST(ZPRecords, ViewsMapOntoTheNamedFields) {
    TZPVector3D V{1, 2, 3, 4};
    EXPECT_EQ(V.V(0), 1);
    EXPECT_EQ(V.V(3), 4);
    V.V(2) = 7;
    EXPECT_EQ(V.Z, 7);
    EXPECT_EQ(V.P(), ZPPoint3D(1, 2, 7));

    // Building a rect from a point and a size gives X, Y, Width, Height. SetSize replaces only the
    // last two.
    TZPRect R = ZPRect(ZPPoint(1, 2), ZPSize(3, 4));
    EXPECT_EQ(R, ZPRect(1, 2, 3, 4));
    EXPECT_EQ(R.Pos(), ZPPoint(1, 2));
    R.SetSize(ZPSize(5, 6));
    EXPECT_EQ(R, ZPRect(1, 2, 5, 6));

    // Row by row: M(2, 0) is the x translation of a 3x3 matrix, M(3, 2) the z one of a 4x4.
    const TZPMatrix T = CreateTranslateMatrix(10, 20);
    EXPECT_EQ(T.M(2, 0), 10);
    EXPECT_EQ(T.M(2, 1), 20);
    const TZPMatrix3D T3 = CreateTranslateMatrix(1, 2, 3);
    EXPECT_EQ(T3.M(3, 2), 3);
    // With distance 4 the perspective matrix holds -1/4 in M(2, 3), the entry that feeds z into W.
    EXPECT_EQ(CreatePerspectiveMatrix(4).M(2, 3), -0.25f);

    // Weights takes offsets from -MaxKernelSize to MaxKernelSize. The ends land on the first and
    // last elements of WeightData, so the storage is centred on offset zero.
    TKernel K;
    K.Weights(-MaxKernelSize) = 1;
    K.Weights(MaxKernelSize) = 2;
    EXPECT_EQ(K.WeightData.front(), 1);
    EXPECT_EQ(K.WeightData.back(), 2);
}

// Each pair runs through every record type and every matrix entry, so they all share one rule: a
// tolerance of about 1e-4 that scales with magnitude above one. At 10000 a gap of 0.9 still counts
// as the same but 2 does not. Opposite signs and NaN never match.
TEST(ZPRecords, SameValueToleranceIsRelativeAboveOne) {
    struct Case {
        float A, B;
        bool Same;
    };
    const Case Cases[] = {
        {1, 1.00009f, true},     {1, 1.0002f, false},   {0, 0.0001f, true}, {0, 0.0002f, false},
        {10000, 10000.9f, true}, {10000, 10002, false}, {-5, 5, false},     {Nan, Nan, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.A << " vs " << C.B);
        EXPECT_EQ(SameValue(ZPPoint(C.A, 0), ZPPoint(C.B, 0)), C.Same);
        EXPECT_EQ(SameValue(ZPPoint(0, C.A), ZPPoint(0, C.B)), C.Same);
        EXPECT_EQ(SameValue(ZPSize(0, C.A), ZPSize(0, C.B)), C.Same);
        EXPECT_EQ(SameValue(ZPRect(0, 0, 0, C.A), ZPRect(0, 0, 0, C.B)), C.Same);
        EXPECT_EQ(SameValue(ZPRect(C.A, 0, 0, 0), ZPRect(C.B, 0, 0, 0)), C.Same);
        EXPECT_EQ(SameValue(ZPColorF(0, 0, 0, C.A), ZPColorF(0, 0, 0, C.B)), C.Same);
        // I / 4 and I % 4 visit all 16 entries, so a comparison that skipped any entry fails with
        // that entry's index.
        for (int I = 0; I < 16; ++I) {
            TZPMatrix3D M1 = IdentityMatrix3D, M2 = IdentityMatrix3D;
            M1.M(I / 4, I % 4) = C.A;
            M2.M(I / 4, I % 4) = C.B;
            EXPECT_EQ(SameValue(M1, M2), C.Same) << "entry " << I;
        }
    }
}

TEST(ZPRects, Helpers) {
    struct Case {
        const char* Name;
        TZPRect Result, Expected;
    };
    const TZPRect Wide = ZPRect(0, 0, 200, 100);
    const TZPRect Square = ZPRect(0, 0, 100, 100);
    const TZPPoint Corners[] = {{3, -1}, {-2, 4}, {5, 2}};
    const TZPVector Vectors[] = {{3, -1, 0}, {-2, 4, 100}, {5, 2, -7}};
    // Worked cases. Fitting 200x100 into 100x100 scales by 0.5 to 100x50 and centres it
    // vertically: y = (100 - 50) / 2 = 25. Filling scales by 1 and centres horizontally: x = (100
    // - 200) / 2 = -50. A 10x40 rect fitted into 100x100 at (50, 50) becomes 25x100 at x 37.5, so
    // the bounds origin is ignored there too. A zero or negative source side gives ZeroRect.
    const Case Cases[] = {
        {"fit", AspectFitRect(Wide, Square), ZPRect(0, 25, 100, 50)},
        {"fill", AspectFillRect(Wide, Square), ZPRect(-50, 0, 200, 100)},
        {"fit tall into offset bounds", AspectFitRect(ZPRect(5, 5, 10, 40), ZPRect(50, 50, 100, 100)),
         ZPRect(37.5f, 0, 25, 100)},
        {"fit zero width", AspectFitRect(ZPRect(0, 0, 0, 100), Square), ZeroRect},
        {"fill zero height", AspectFillRect(ZPRect(0, 0, 100, 0), Square), ZeroRect},
        {"fit negative width", AspectFitRect(ZPRect(0, 0, -10, 100), Square), ZeroRect},
        {"center ignores bounds origin", CenterRect(ZPRect(0, 0, 10, 10), ZPRect(50, 50, 30, 30)),
         ZPRect(10, 10, 10, 10)},
        {"local", LocalRect(ZPRect(7, 8, 3, 4)), ZPRect(0, 0, 3, 4)},
        {"offset", OffsetRect(ZPRect(7, 8, 3, 4), -2, 5), ZPRect(5, 13, 3, 4)},
        {"inflate", InflateRect(ZPRect(10, 10, 20, 20), 2, 3), ZPRect(8, 7, 24, 26)},
        {"inflate sides", InflateRect(ZPRect(10, 10, 20, 20), 1, 2, 3, 4), ZPRect(9, 8, 24, 26)},
        {"union overlap", UnionRect(ZPRect(0, 0, 10, 10), ZPRect(5, 5, 10, 10)), ZPRect(0, 0, 15, 15)},
        {"union overlap reversed", UnionRect(ZPRect(5, 5, 10, 10), ZPRect(0, 0, 10, 10)),
         ZPRect(0, 0, 15, 15)},
        {"union contained", UnionRect(ZPRect(0, 0, 20, 20), ZPRect(5, 6, 5, 5)), ZPRect(0, 0, 20, 20)},
        {"union container", UnionRect(ZPRect(5, 6, 5, 5), ZPRect(0, 0, 20, 20)), ZPRect(0, 0, 20, 20)},
        {"union disjoint", UnionRect(ZPRect(-10, 30, 5, 5), ZPRect(10, 0, 5, 5)), ZPRect(-10, 0, 25, 35)},
        {"union with empty counts its origin", UnionRect(ZPRect(10, 10, 5, 5), ZPRect(0, 0, 0, 0)),
         ZPRect(0, 0, 15, 15)},
        {"axis aligned points", AxisAligned(Corners), ZPRect(-2, -1, 7, 5)},
        {"axis aligned vectors ignore W", AxisAligned(Vectors), ZPRect(-2, -1, 7, 5)},
        {"axis aligned nothing", AxisAligned(std::span<const TZPPoint>()), ZeroRect},
        {"axis aligned one point", AxisAligned(std::span(Corners, 1)), ZPRect(3, -1, 0, 0)},
    };
    // The name is streamed so that a failure shows which row broke.
    for (const Case& C : Cases)
        EXPECT_EQ(C.Result, C.Expected) << C.Name;
    // The centre is the origin plus half the size: (10 + 15, 20 + 20).
    EXPECT_EQ(CenterPoint(ZPRect(10, 20, 30, 40)), ZPPoint(25, 40));
}

// Multiply(A, B) applies A first, then B. Translate then scale sends (1, 1) to (11, 1) and then to
// (22, 2). Scale then translate gives (2, 2) and then (12, 2).
TEST(ZPMatrices, ProductAppliesTheLeftMatrixFirst) {
    const TZPMatrix Translate = CreateTranslateMatrix(10, 0);
    const TZPMatrix Scale = CreateScaleMatrix(2, 2);
    EXPECT_EQ(Transform(ZPPoint(1, 1), Multiply(Translate, Scale)), ZPPoint(22, 2));
    EXPECT_EQ(Transform(ZPPoint(1, 1), Multiply(Scale, Translate)), ZPPoint(12, 2));

    // 1 + 10 × 2 = 21, while Y and W pass through unchanged.
    const TZPVector V = Transform(ZPVector(1, 1, 2), Translate);
    EXPECT_EQ(V, ZPVector(21, 1, 2)); // the translation is weighted by W

    // SameValue is used instead of EXPECT_EQ because cos 90° in float is not exactly zero. A
    // positive angle turns x toward y.
    EXPECT_TRUE(SameValue(Transform(ZPPoint(1, 0), CreateRotationMatrix(90)), ZPPoint(0, 1)));
    EXPECT_TRUE(SameValue(Transform(ZPPoint(0, 1), CreateRotationMatrix(90)), ZPPoint(-1, 0)));

    // The 4x4 product on its own: translate then scale then translate.
    const TZPMatrix3D M = Multiply(Multiply(CreateTranslateMatrix(1, 2, 3), CreateScaleMatrix(2, 3, 4)),
                                   CreateTranslateMatrix(-1, 0, 5));
    // Traced: (1, 1, 1) plus (1, 2, 3) gives (2, 3, 4). Scaling by (2, 3, 4) gives (4, 9, 16).
    // Adding (-1, 0, 5) gives (3, 9, 21).
    EXPECT_EQ(Transform(ZPPoint3D(1, 1, 1), M), ZPPoint3D(3, 9, 21));
    const TZPVector3D H = Transform(ZPVector3D(1, 1, 1, 0), M); // a direction ignores translation
    // With W 0 both translations drop out, leaving only the per-axis scale (2, 3, 4) applied to
    // (1, 1, 1).
    EXPECT_EQ(H, ZPVector3D(2, 3, 4, 0));
}

// A 90° turn about each axis carries one basis vector to the next in the cycle x→y (about z), y→z
// (about x), z→x (about y). The 1e-6 tolerance absorbs sine and cosine rounding.
TEST(ZPMatrices, RotationAboutAxes) {
    struct Case {
        TZPPoint3D Axis, Point, Expected;
    };
    const Case Cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, // agrees with the 2D rotation
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& C : Cases) {
        const TZPPoint3D R = Transform(C.Point, CreateRotationMatrix(90, C.Axis));
        SCOPED_TRACE(testing::Message() << "axis " << C.Axis << " gives " << R);
        EXPECT_NEAR(R.X, C.Expected.X, 1e-6);
        EXPECT_NEAR(R.Y, C.Expected.Y, 1e-6);
        EXPECT_NEAR(R.Z, C.Expected.Z, 1e-6);
    }
}

// With distance 100, W becomes 1 - z/100. At z 50 that gives W 0.5, so x, y and z double: (4, 6,
// 50) becomes (8, 12, 100). At z 0, W is 1 and the point is unchanged.
TEST(ZPMatrices, PerspectiveDividesByWUnlessItIsZero) {
    const TZPMatrix3D P = CreatePerspectiveMatrix(100);
    struct Case {
        TZPPoint3D In, Expected;
    };
    const Case Cases[] = {{{0, 0, 50}, {0, 0, 100}}, {{4, 6, 50}, {8, 12, 100}}, {{4, 6, 0}, {4, 6, 0}}};
    for (const Case& C : Cases) {
        const TZPPoint3D R = Transform(C.In, P);
        EXPECT_NEAR(R.X, C.Expected.X, 1e-4) << C.In;
        EXPECT_NEAR(R.Y, C.Expected.Y, 1e-4) << C.In;
        EXPECT_NEAR(R.Z, C.Expected.Z, 1e-4) << C.In;
    }
    // At z equal to the distance, W is 0. The expected result is the point itself, undivided,
    // rather than infinities.
    const TZPPoint3D OnEyePlane = Transform(ZPPoint3D(2, 3, 100), P);
    EXPECT_EQ(OnEyePlane, ZPPoint3D(2, 3, 100));
}

TEST(ZPMatrices, InverseUndoesTheMatrix) {
    const TZPMatrix3D Ms[] = {
        Multiply(Multiply(CreateRotationMatrix(30, ZPPoint3D(0, 0.6f, 0.8f)), CreateScaleMatrix(2, 0.5f, 3)),
                 CreateTranslateMatrix(10, -20, 5)),
        Multiply(CreateTranslateMatrix(-3, 4, 0), CreatePerspectiveMatrix(250)),
        SampleMatrix3D(), // not invertible: its rows are linearly dependent
    };
    // Only the first two matrices are invertible. The third is checked below for the fallback
    // result.
    for (int I = 0; I < 2; ++I) {
        SCOPED_TRACE(testing::Message() << "matrix " << Ms[I]);
        // Both orders of the product must give the identity within SameValue tolerance.
        EXPECT_TRUE(SameValue(Multiply(InverseMatrix(Ms[I]), Ms[I]), IdentityMatrix3D))
            << Multiply(InverseMatrix(Ms[I]), Ms[I]);
        EXPECT_TRUE(SameValue(Multiply(Ms[I], InverseMatrix(Ms[I])), IdentityMatrix3D));
    }
    // A singular input yields the identity rather than an exception or NaNs. The zero matrix and a
    // near-zero determinant give the same result.
    EXPECT_EQ(InverseMatrix(Ms[2]), IdentityMatrix3D);
    EXPECT_EQ(InverseMatrix(TZPMatrix3D{}), IdentityMatrix3D);
    EXPECT_EQ(InverseMatrix(CreateScaleMatrix(0.01f, 0.01f, 0.05f)), IdentityMatrix3D); // det 5e-6
    // Here the determinant is 0.1 × 0.1 × 0.01 = 1e-4 and the matrix is still inverted, so the
    // cut-off lies between 5e-6 and 1e-4.
    EXPECT_TRUE(
        SameValue(InverseMatrix(CreateScaleMatrix(0.1f, 0.1f, 0.01f)), CreateScaleMatrix(10, 10, 100)));
}

// Length uses X, Y and Z only: sqrt(9 + 16 + 144) = 13, ignoring W 9. The expected normalised W is
// 1, and a zero vector comes back unchanged, its W 5 included.
TEST(ZPVectors, Maths) {
    const TZPVector3D A{3, 4, 12, 9};
    EXPECT_EQ(VectorLength(A), 13);
    const TZPVector3D N = Normalize(A);
    EXPECT_TRUE(SameValue(ZPColorF(N.X, N.Y, N.Z, N.W), ZPColorF(3 / 13.f, 4 / 13.f, 12 / 13.f, 1)));
    const TZPVector3D Zero{0, 0, 0, 5};
    EXPECT_EQ(Normalize(Zero), Zero);
    // The dot product uses three components: 3 + 8 + 36 = 47, ignoring W. Combine(A, B, 2, 3) is
    // 2A + 3B, for example 2 × 3 + 3 × 1 = 9. Subtract, Combine and Multiply are all expected to
    // return W 1 whatever W the inputs carry.
    EXPECT_EQ(DotProduct(A, ZPVector3D(1, 2, 3, 100)), 47);
    EXPECT_EQ(Subtract(A, ZPVector3D(1, 1, 1, 1)), ZPVector3D(2, 3, 11, 1));
    EXPECT_EQ(Combine(A, ZPVector3D(1, 0, -1, 7), 2, 3), ZPVector3D(9, 8, 21, 1));
    EXPECT_EQ(Multiply(A, 0.5f), ZPVector3D(1.5f, 2, 6, 1));
}

TEST(ZPVectors, RayCastPlaneIntersect) {
    struct Case {
        const char* Name;
        TZPVector3D Start, Dir;
        bool Hit;
        TZPVector3D Point;
    };
    // The plane z = 10.
    const TZPVector3D PlanePoint{0, 0, 10, 1}, Normal{0, 0, 1, 0};
    const TZPVector3D Untouched{-7, -7, -7, -7};
    // The direction need not be unit length: from z 0, (4, 2, 20) reaches z 10 at a half step,
    // giving (2, 1, 10). A plane behind the start is a miss, and so is a start lying on the plane.
    const Case Cases[] = {
        {"straight on", {1, 2, 0, 1}, {0, 0, 1, 0}, true, {1, 2, 10, 1}},
        {"slanted, long direction", {0, 0, 0, 1}, {4, 2, 20, 0}, true, {2, 1, 10, 1}},
        {"from the other side", {0, 0, 30, 1}, {0, 0, -2, 0}, true, {0, 0, 10, 1}},
        {"parallel", {0, 0, 0, 1}, {1, 1, 0, 0}, false, Untouched},
        {"plane behind", {0, 0, 20, 1}, {0, 0, 1, 0}, false, Untouched},
        {"start on the plane", {3, 3, 10, 1}, {0, 0, 1, 0}, false, Untouched},
    };
    for (const Case& C : Cases) {
        TZPVector3D Point = Untouched;
        EXPECT_EQ(RayCastPlaneIntersect(C.Start, C.Dir, PlanePoint, Normal, Point), C.Hit) << C.Name;
        EXPECT_EQ(Point, C.Point) << C.Name;
    }
}

// Each channel is scaled to 0..255 and rounded half to even, with out-of-range values and
// infinities clamped and NaN giving 0. The packed word is A, R, G, B from high byte to low. For
// example, an alpha of 0.2 × 255 = 51 gives the 0x33 top byte.
TEST(ZPColors, ToBytesRoundsHalfToEvenAndClamps) {
    struct Case {
        TZPColorF In;
        uint32_t Expected;
    };
    const Case Cases[] = {
        {{1, 0.5f, 0, 1}, 0xFFFF8000},          // 127.5 → 128
        {{1.2f, -0.1f, 0.5f, Nan}, 0x00FF0080}, // clamped, NaN → 0
        {{0.25f, 0.75f, 0.0625f, 1}, 0xFF40BF10},
        {{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 1, 0.2f},
         0x33FF00FF},
        {DarkGray, 0xFF68615C},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.In);
        EXPECT_EQ(ZPColor(C.In).Color, C.Expected) << std::hex << ZPColor(C.In).Color;
    }
}

// 0x11223344 reads as A 0x11, R 0x22, G 0x33, B 0x44. HiWord returns the G-B half and LoWord the
// A-R half. SetR rewrites only its own byte.
TEST(ZPColors, ByteViewsAndVclColours) {
    const TZPColor C{0x11223344};
    EXPECT_EQ(C.B(), 0x44);
    EXPECT_EQ(C.G(), 0x33);
    EXPECT_EQ(C.R(), 0x22);
    EXPECT_EQ(C.A(), 0x11);
    EXPECT_EQ(C.HiWord(), 0x3344);
    EXPECT_EQ(C.LoWord(), 0x1122);
    TZPColor D = C;
    D.SetR(0xAB);
    EXPECT_EQ(D.Color, 0x11AB3344u);

    // Building from a packed word reverses ToBytes: 0x80FF4000 gives R 1, G 64/255, B 0, A
    // 128/255.
    EXPECT_EQ(ZPColorF(0x80FF4000), ZPColorF(1, float(64 / 255.0), 0, float(128 / 255.0)));

    struct Case {
        vcl::TColor In;
        TZPColorF Expected;
    };
    // A vcl TColor keeps red in the lowest byte, so 0x00332211 is R 0x11 and B 0x33. System colour
    // constants resolve to fixed RGB values. Every case expects alpha 1.
    const Case Cases[] = {
        {vcl::clRed, Red},
        {0x00332211, {float(0x11 / 255.0), float(0x22 / 255.0), float(0x33 / 255.0), 1}},
        {vcl::clHighlight, {0, float(0x78 / 255.0), float(0xD7 / 255.0), 1}}, // flat theme 0078D7
        {vcl::clBtnFace, {float(0xF0 / 255.0), float(0xF0 / 255.0), float(0xF0 / 255.0), 1}},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(testing::Message() << std::hex << K.In);
        EXPECT_EQ(ColorToZPColorF(K.In), K.Expected);
    }

    // The conversion drops alpha and rounds 0.5 × 255 to 0x80, packing as blue, green, red from
    // high byte to low, which gives 0x0080FF.
    EXPECT_EQ(ZPColorFToColor(ZPColorF(1, 0.5f, 0, 0.25f)), 0x0080FF);
    // 0.2, 0.4 and 0.6 scale to 0x33, 0x66 and 0x99, and blue lands in the high byte: 0x996633.
    EXPECT_EQ(ZPColorF(0.2f, 0.4f, 0.6f, 1).ToColor(), 0x996633);
    EXPECT_EQ(ColorToZPColorF(0x996633).ToColor(), 0x996633);
}

// Every value is paired with every accessor. An accessor must return quietly for the kinds in
// Accepts and otherwise raise rtl::Exception with exactly Message. Float and int accessors also
// accept Null.
TEST(ZPValues, AccessorsAcceptTheirKindsOnly) {
    struct Accessor {
        const char* Name;
        std::function<void(const TZPValue&)> Call;
        std::vector<TZPValueKind> Accepts;
        const char* Message;
    };
    const Accessor Accessors[] = {
        {"AsFloat", [](const TZPValue& V) { V.AsFloat(); }, {ivNull, ivFloat, ivInt}, "Invalid float value"},
        {"AsInt", [](const TZPValue& V) { V.AsInt(); }, {ivNull, ivFloat, ivInt}, "Invalid int value"},
        {"AsObject", [](const TZPValue& V) { V.AsObject(); }, {ivObject}, "Invalid instance value"},
        {"AsColor", [](const TZPValue& V) { V.AsColor(); }, {ivColor}, "Invalid color value"},
        {"AsPoint", [](const TZPValue& V) { V.AsPoint(); }, {ivPoint}, "Invalid Point value"},
        {"AsRect", [](const TZPValue& V) { V.AsRect(); }, {ivRect}, "Invalid Rect value"},
        {"AsSize", [](const TZPValue& V) { V.AsSize(); }, {ivSize}, "Invalid Size value"},
        {"AsMatrix", [](const TZPValue& V) { V.AsMatrix(); }, {ivMatrix}, "Invalid matrix value"},
        {"AsMatrix3D", [](const TZPValue& V) { V.AsMatrix3D(); }, {ivMatrix3D}, "Invalid 3D matrix value"},
    };
    const TZPValue Values[] = {
        TZPValue::Null(),         TZPValue(SomeObject),         TZPValue(1.5f),         TZPValue(7),
        TZPValue(ZPPoint(1, 2)),  TZPValue(ZPRect(1, 2, 3, 4)), TZPValue(ZPSize(5, 6)), TZPValue(Red),
        TZPValue(SampleMatrix()), TZPValue(SampleMatrix3D()),
    };
    // Values must follow the TZPValueKind enum order, because index K is cast to the kind it is
    // expected to hold.
    for (int K = 0; K < 10; ++K)
        EXPECT_EQ(Values[K].Kind(), TZPValueKind(K));
    for (const TZPValue& V : Values)
        for (const Accessor& A : Accessors) {
            const bool Accepted = std::find(A.Accepts.begin(), A.Accepts.end(), V.Kind()) != A.Accepts.end();
            EXPECT_EQ(RaisedMessage([&] { A.Call(V); }), Accepted ? "" : A.Message)
                << A.Name << " of kind " << int(V.Kind());
        }
}

TEST(ZPValues, PayloadRoundTrips) {
    // A default-constructed value is null; an int 0 is not null. nullptr is stored as an object.
    EXPECT_TRUE(TZPValue().IsNull());
    EXPECT_TRUE(TZPValue::Null().IsNull());
    EXPECT_FALSE(TZPValue(0).IsNull());
    EXPECT_EQ(TZPValue(SomeObject).AsObject(), SomeObject);
    EXPECT_EQ(TZPValue(nullptr).Kind(), ivObject);
    EXPECT_EQ(TZPValue(ZPPoint(1, 2)).AsPoint(), ZPPoint(1, 2));
    EXPECT_EQ(TZPValue(ZPRect(1, 2, 3, 4)).AsRect(), ZPRect(1, 2, 3, 4));
    EXPECT_EQ(TZPValue(ZPSize(5, 6)).AsSize(), ZPSize(5, 6));
    EXPECT_EQ(TZPValue(DarkGray).AsColor(), DarkGray);
    EXPECT_EQ(TZPValue(SampleMatrix()).AsMatrix(), SampleMatrix());
    EXPECT_EQ(TZPValue(SampleMatrix3D()).AsMatrix3D(), SampleMatrix3D());

    TZPValue V = ZPPoint(1, 2); // implicit, and re-assignable to another kind
    // Assigning a double stores the kind ivFloat.
    V = 2.5;
    EXPECT_EQ(V.Kind(), ivFloat);
    EXPECT_EQ(V.AsFloat(), 2.5f);
}

TEST(ZPValues, NumberConversions) {
    struct Case {
        TZPValue Value;
        float AsFloat;
        int32_t AsInt;
    };
    // AsInt rounds half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Otherwise it rounds to
    // nearest, so -2.6 gives -3. Null reads as 0 both ways.
    const Case Cases[] = {
        {TZPValue::Null(), 0, 0},     {TZPValue(7), 7, 7},          {TZPValue(-7), -7, -7},
        {TZPValue(0.1), 0.1f, 0},     {TZPValue(2.5f), 2.5f, 2},    {TZPValue(3.5f), 3.5f, 4},
        {TZPValue(-2.5f), -2.5f, -2}, {TZPValue(-2.6f), -2.6f, -3}, {TZPValue(1e9f), 1e9f, 1000000000},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(C.Value.Kind()) << " float " << C.AsFloat);
        EXPECT_EQ(C.Value.AsFloat(), C.AsFloat);
        EXPECT_EQ(C.Value.AsInt(), C.AsInt);
    }
    // 2^24 + 1 has no exact float, so AsFloat returns the nearest value, 2^24.
    EXPECT_EQ(TZPValue(16777217).AsFloat(), 16777216.0f);

    // Values outside the int32 range, the infinities and NaN raise EInvalidOp rather than wrapping
    // or saturating.
    const float Unrepresentable[] = {Nan, std::numeric_limits<float>::infinity(), 3e9f, -3e9f};
    for (float F : Unrepresentable)
        EXPECT_THROW(TZPValue(F).AsInt(), rtl::EInvalidOp) << F;
}

namespace {

// ASSERT_EQ returns from this helper on a kind mismatch, so mismatched payloads are never read.
// Null, object, rect and 3x3 matrix kinds fall to default and only their kind is compared.
void ExpectSameValue(const TZPValue& Actual, const TZPValue& Expected) {
    ASSERT_EQ(Actual.Kind(), Expected.Kind());
    switch (Expected.Kind()) {
    case ivFloat:
        EXPECT_FLOAT_EQ(Actual.AsFloat(), Expected.AsFloat());
        break;
    case ivInt:
        EXPECT_EQ(Actual.AsInt(), Expected.AsInt());
        break;
    case ivPoint:
        EXPECT_TRUE(SameValue(Actual.AsPoint(), Expected.AsPoint())) << Actual.AsPoint();
        break;
    case ivSize:
        EXPECT_TRUE(SameValue(Actual.AsSize(), Expected.AsSize()));
        break;
    case ivColor:
        EXPECT_TRUE(SameValue(Actual.AsColor(), Expected.AsColor())) << Actual.AsColor();
        break;
    case ivMatrix3D:
        EXPECT_TRUE(SameValue(Actual.AsMatrix3D(), Expected.AsMatrix3D())) << Actual.AsMatrix3D();
        break;
    default:
        break;
    }
}

} // namespace

TEST(ZPValues, InterpolateFollowsTheStartKind) {
    struct Case {
        const char* Name;
        TZPValue Start, Stop;
        double Time;
        TZPValue Expected;
        const char* Message;
    };
    // Rects, 3x3 matrices, objects and a null start give Null. For the other kinds, a stop of the
    // wrong kind raises the message of the start kind's accessor, as if that accessor were called
    // on the stop. Time outside 0..1 extrapolates.
    const Case Cases[] = {
        {"floats", 1.0f, 3.0f, 0.25, 1.5f, ""},
        {"float to int", 1.0f, 3, 0.5, 2.0f, ""},
        {"float to null", 2.0f, TZPValue::Null(), 0.25, 1.5f, ""},
        {"floats beyond the end", 0.0f, 1.0f, 1.5, 1.5f, ""},
        {"ints, 2.5 to even", 0, 5, 0.5, 2, ""},
        {"ints, 3.5 to even", 0, 5, 0.7, 4, ""},
        {"int to float stop rounded first", 0, 2.5f, 0.6, 1, ""},
        {"int to null", 10, TZPValue::Null(), 0.26, 7, ""},
        {"points", ZPPoint(0, 10), ZPPoint(10, 30), 0.5, ZPPoint(5, 20), ""},
        {"sizes", ZPSize(10, 20), ZPSize(30, 40), 0.25, ZPSize(15, 25), ""},
        {"colours", Black, White, 0.5, ZPColorF(0.5f, 0.5f, 0.5f, 1), ""},
        {"matrices 3D", IdentityMatrix3D, CreateTranslateMatrix(10, 0, -4), 0.5,
         CreateTranslateMatrix(5, 0, -2), ""},
        {"rects", ZPRect(0, 0, 1, 1), ZPRect(0, 0, 3, 3), 0.5, TZPValue::Null(), ""},
        {"3x3 matrices", IdentityMatrix, SampleMatrix(), 0.5, TZPValue::Null(), ""},
        {"objects", SomeObject, SomeObject, 0.5, TZPValue::Null(), ""},
        {"null start", TZPValue::Null(), 1.0f, 0.5, TZPValue::Null(), ""},
        {"point to float", ZPPoint(0, 0), 1.0f, 0.5, {}, "Invalid Point value"},
        {"size to point", ZPSize(0, 0), ZPPoint(0, 0), 0.5, {}, "Invalid Size value"},
        {"colour to null", Red, TZPValue::Null(), 0.5, {}, "Invalid color value"},
        {"3D matrix to 3x3", IdentityMatrix3D, IdentityMatrix, 0.5, {}, "Invalid 3D matrix value"},
        {"float to point", 1.0f, ZPPoint(0, 0), 0.5, {}, "Invalid float value"},
        {"int to colour", 1, Red, 0.5, {}, "Invalid int value"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZPValue Result;
        EXPECT_EQ(RaisedMessage([&] { Result = Interpolate(C.Start, C.Stop, C.Time); }), C.Message);
        // The result is checked only when no exception was expected, since "" is RaisedMessage's
        // marker for a normal return.
        if (*C.Message == 0)
            ExpectSameValue(Result, C.Expected);
    }
}

TEST(ZPInterpolation, NumbersAndRecords) {
    EXPECT_EQ(Interpolate(1.0, 3.0, 0.75), 2.5);
    // Double precision: single precision would lose the step.
    EXPECT_EQ(Interpolate(1e9, 1e9 + 2, 0.5), 1e9 + 1);
    // At a quarter of the way from (-1, 4) to (1, 0), X moves 0.5 and Y moves 1, giving (-0.5, 3).
    EXPECT_EQ(Interpolate(ZPPoint(-1, 4), ZPPoint(1, 0), 0.25), ZPPoint(-0.5f, 3));
    EXPECT_EQ(Interpolate(ZPColorF(0, 1, 0.5f, 0), ZPColorF(1, 0, 0.5f, 1), 0.75),
              ZPColorF(0.75f, 0.25f, 0.5f, 0.75f));
    const TZPMatrix3D M = Interpolate(TZPMatrix3D{}, SampleMatrix3D(), 0.5);
    for (int I = 0; I < 16; ++I)
        EXPECT_EQ(M.M(I / 4, I % 4), (I + 1) / 2.0f);
}

// A cubic Bézier from P1 to P4. At T 0.5 the weights are 1/8, 3/8, 3/8, 1/8, so X = 3/8 × 0.25 × 2
// + 1/8 = 0.3125 and Y = 3/8 × 0.1 + 3/8 × 1 + 1/8 = 0.5375.
TEST(ZPInterpolation, PointOnBezier) {
    struct Case {
        float T;
        TZPPoint Expected;
    };
    const TZPPoint P1{0, 0}, P2{0.25f, 0.1f}, P3{0.25f, 1}, P4{1, 1};
    const Case Cases[] = {{0, P1}, {1, P4}, {0.5f, {0.3125f, 0.5375f}}, {0.25f, {0.15625f, 0.1984375f}}};
    for (const Case& C : Cases) {
        const TZPPoint P = PointOnBezier(P1, P2, P3, P4, C.T);
        EXPECT_FLOAT_EQ(P.X, C.Expected.X) << "T " << C.T;
        EXPECT_FLOAT_EQ(P.Y, C.Expected.Y) << "T " << C.T;
    }
}

// Size is the half-width, so the weights run over -Size..Size. They must sum to 1, be symmetric,
// peak at 0 and stay positive at the last tap.
TEST(ZPKernel, GaussianSizesAndNormalisation) {
    struct Case {
        float Radius;
        int Size;
    };
    const Case Cases[] = {{0.5f, 1}, {1, 2}, {2, 5}, {5, 14}, {10, 30}, {20, 61}, {40, 97}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "radius " << C.Radius);
        TKernel K;
        MakeGaussianKernel(K, C.Radius);
        EXPECT_EQ(K.Size, C.Size);
        double Sum = 0;
        for (int I = -K.Size; I <= K.Size; ++I)
            Sum += K.Weights(I);
        EXPECT_NEAR(Sum, 1, 1e-6);
        EXPECT_EQ(K.Weights(-1), K.Weights(1));
        EXPECT_GT(K.Weights(0), K.Weights(1));
        EXPECT_GT(K.Weights(K.Size), 0);
        // Neighbours keep the Gaussian's ratio exp(-1 / (2 r²)).
        EXPECT_NEAR(K.Weights(1) / K.Weights(0), std::exp(-0.5 / (double(C.Radius) * C.Radius)), 1e-6);
    }
}

// A reference Gaussian normalised over -100..100 is the yardstick. Size must be the last offset
// whose dropping would push the two-sided tail mass to at least 1/510, half of 1/255. Keeping one
// more pair leaves less than that behind.
TEST(ZPKernel, GaussianTailStopsWithThePairThatCrossesHalfALevel) {
    for (const float Radius : {1.0f, 2.0f, 3.0f, 5.0f, 10.0f, 20.0f, 40.0f}) {
        SCOPED_TRACE(testing::Message() << "radius " << Radius);
        TKernel K;
        MakeGaussianKernel(K, Radius);
        // The untrimmed kernel over -100..100, and what it loses beyond a size.
        std::vector<double> G(101);
        double Sum = 0;
        for (int I = -100; I <= 100; ++I)
            Sum += std::exp(-(I / double(Radius)) * (I / double(Radius)) / 2);
        for (int I = 0; I <= 100; ++I)
            G[size_t(I)] = std::exp(-(I / double(Radius)) * (I / double(Radius)) / 2) / Sum;
        auto Tail = [&](int ASize) {
            double T = 0;
            for (int I = ASize + 1; I <= 100; ++I)
                T += 2 * G[size_t(I)];
            return T;
        };
        EXPECT_GE(Tail(K.Size), 1.0 / 510);
        EXPECT_LT(Tail(K.Size + 1), 1.0 / 510);
    }
}

// Zero, negative and NaN radii give the three-tap identity. Prefilling with 0.5 makes any stale
// weight at ±1 visible.
TEST(ZPKernel, DegenerateRadiusGivesIdentity) {
    const float Radii[] = {0, -3, Nan};
    for (float R : Radii) {
        TKernel K;
        K.WeightData.fill(0.5f);
        MakeGaussianKernel(K, R);
        EXPECT_EQ(K.Size, 1) << R;
        EXPECT_EQ(K.Weights(-1), 0) << R;
        EXPECT_EQ(K.Weights(0), 1) << R;
        EXPECT_EQ(K.Weights(1), 0) << R;
    }
}

TEST(ZPClock, CurTimeIsTheMonotonicClockInSeconds) {
    // Far beyond what a 32-bit float of seconds could still step by milliseconds.
    rtl::SetMonotonicClock([] { return 1e7 + 0.001; });
    const double Time = GetCurTime();
    // The clock is reset with nullptr before any assertion, so a failed check cannot leave the
    // fixed clock in place for the reads below.
    rtl::SetMonotonicClock(nullptr);
    // Exact equality shows the clock value passes through as a double, unrounded.
    EXPECT_EQ(Time, 1e7 + 0.001);
    // Two successive reads of the running clock must not go backwards.
    const double T1 = GetCurTime(), T2 = GetCurTime();
    EXPECT_LE(T1, T2);
}
