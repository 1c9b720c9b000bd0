// zephra/ZPTypes.cpp
// The kit's shared vocabulary: value records and their maths, the tagged value, pixel conversions,
// dictionaries, property access by name and the abstract GPU resources.
#include "zephra/ZPTypes.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/Styles.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

namespace zephra {

namespace {
// The value types need no start-up work; the unit exists so the kit's units can name it.
const rtl::TUnitRegistration Registration("ZPTypes", {}, nullptr);
} // namespace

namespace {

// Values count as equal within 0.0001 of the smaller magnitude, but never within less than 0.0001.
// For example, 1000 and 1000.05 get a tolerance of 0.1 and match. 0 and 0.00005 fall back to the
// 0.0001 floor and match too.
bool SameFloat(double A, double B) {
    const double Epsilon = std::max(std::min(std::abs(A), std::abs(B)) * 0.0001, 0.0001);
    return std::abs(A - B) <= Epsilon;
}

double Radians(double ADegrees) {
    return ADegrees * std::numbers::pi / 180.0;
}

float Lerp(float AStart, float AStop, double ATime) {
    return float(Interpolate(AStart, AStop, ATime));
}

// Rounds the scaled value, so 1.0 gives 255 and 1.2 clamps to 255. A negative value or -infinity
// gives 0, and NaN is caught first because clamping cannot order it.
uint8_t ChannelByte(float AChannel) {
    if (std::isnan(AChannel))
        return 0;
    // Clamping first keeps infinities and far-out values away from the rounding.
    return uint8_t(rtl::Round(std::clamp(double(AChannel) * 255.0, 0.0, 255.0)));
}

// Only the low byte is used, so callers can pass a shifted word without masking it. For example,
// 0x80 gives about 0.502.
float ByteChannel(uint32_t AByte) {
    return float((AByte & 0xFF) / 255.0);
}

// Rounds in 64 bits first, so a value such as 3e9 is caught and raises instead of wrapping around
// in the narrowing cast.
int32_t RoundToInt(double AValue) {
    const int64_t Result = rtl::Round(AValue);
    if (Result < std::numeric_limits<int32_t>::min() || Result > std::numeric_limits<int32_t>::max())
        throw rtl::EInvalidOp("Invalid floating point operation");
    return int32_t(Result);
}

// Rule of Sarrus on rows R0..R2 and columns C0..C2 of M.
float Minor(const TZPMatrix3D& M, const int (&R)[3], const int (&C)[3]) {
    // Each entry is widened to double, so the six triple products and their sum lose no float
    // precision until the final narrowing.
    auto E = [&](int I, int J) { return double(M.M(R[I], C[J])); };
    return float(E(0, 0) * E(1, 1) * E(2, 2) + E(0, 1) * E(1, 2) * E(2, 0) + E(0, 2) * E(1, 0) * E(2, 1) -
                 E(0, 2) * E(1, 1) * E(2, 0) - E(0, 0) * E(1, 2) * E(2, 1) - E(0, 1) * E(1, 0) * E(2, 2));
}

// Cofactor of entry (I, J): the signed minor without row I and column J.
float Cofactor(const TZPMatrix3D& M, int I, int J) {
    int R[3], C[3];
    for (int K = 0, N = 0; K < 4; ++K)
        if (K != I)
            R[N++] = K;
    for (int K = 0, N = 0; K < 4; ++K)
        if (K != J)
            C[N++] = K;
    const float Value = Minor(M, R, C);
    return (I + J) % 2 == 0 ? Value : -Value;
}

// An empty span gives ZeroRect. Otherwise the result spans the minimum and maximum corners, so its
// width and height are never negative. For example, (1,5) and (3,2) give {1, 2, 2, 3}.
template <class TCorner> TZPRect BoundingBox(std::span<const TCorner> ACorners) {
    if (ACorners.empty())
        return ZeroRect;
    float MinX = FLT_MAX, MinY = FLT_MAX, MaxX = -FLT_MAX, MaxY = -FLT_MAX;
    for (const TCorner& C : ACorners) {
        MinX = std::min(MinX, C.X);
        MinY = std::min(MinY, C.Y);
        MaxX = std::max(MaxX, C.X);
        MaxY = std::max(MaxY, C.Y);
    }
    return {MinX, MinY, MaxX - MinX, MaxY - MinY};
}

} // namespace

// Colours

vcl::TColor TZPColorF::ToColor() const {
    return ZPColorFToColor(*this);
}

// Reads the word as alpha in bits 24–31, red in 16–23, green in 8–15 and blue in 0–7. For example,
// 0x80FF0000 gives R = 1, G = 0, B = 0 and A ≈ 0.502.
TZPColorF ZPColorF(uint32_t ABGRA) {
    return {ByteChannel(ABGRA >> 16), ByteChannel(ABGRA >> 8), ByteChannel(ABGRA), ByteChannel(ABGRA >> 24)};
}

// Each channel goes through ChannelByte, so out-of-range and NaN channels come out clamped rather
// than wrapped.
TZPColor ZPColor(const TZPColorF& AColor) {
    TZPColor Result;
    Result.SetR(ChannelByte(AColor.R));
    Result.SetG(ChannelByte(AColor.G));
    Result.SetB(ChannelByte(AColor.B));
    Result.SetA(ChannelByte(AColor.A));
    return Result;
}

// After vcl::ColorToRGB, red is in the low byte and blue in bits 16–23, the reverse of ZPColorF's
// word. Alpha is always 1.
TZPColorF ColorToZPColorF(vcl::TColor AColor) {
    const uint32_t RGB = uint32_t(vcl::ColorToRGB(AColor));
    return {ByteChannel(RGB), ByteChannel(RGB >> 8), ByteChannel(RGB >> 16), 1};
}

// Alpha is dropped. The channels are packed back with red in the low byte, the layout
// ColorToZPColorF reads.
vcl::TColor ZPColorFToColor(const TZPColorF& AColor) {
    const TZPColor C = ZPColor(AColor);
    return vcl::TColor(uint32_t(C.R()) | uint32_t(C.G()) << 8 | uint32_t(C.B()) << 16);
}

#if ZEPHRA_PER_CONTROL_STYLES
// With no control, the answer comes from the global style manager. A control at design time always
// counts as unstyled. Any other control asks its own style services.
bool IsCustomStyle(const vcl::TControl* AControl) {
    if (!AControl)
        return vcl::TStyleManager::IsCustomStyleActive();
    if (AControl->GetComponentState().Contains(rtl::csDesigning))
        return false;
    return !vcl::StyleServices(AControl)->IsSystemStyle();
}

// Maps AColor through the style's system colours only under a custom style; otherwise it is
// returned unchanged.
vcl::TColor GetStyleColor(vcl::TColor AColor, const vcl::TControl* AControl) {
    return IsCustomStyle(AControl) ? vcl::StyleServices(AControl)->GetSystemColor(AColor) : AColor;
}
#else
// In this build the control is ignored: only the global style manager decides.
bool IsCustomStyle(const vcl::TControl*) {
    return vcl::TStyleManager::IsCustomStyleActive();
}

vcl::TColor GetStyleColor(vcl::TColor AColor, const vcl::TControl*) {
    return IsCustomStyle() ? vcl::StyleServices()->GetSystemColor(AColor) : AColor;
}
#endif

// Comparisons

bool SameValue(const TZPPoint& A, const TZPPoint& B) {
    // Each coordinate is compared with SameFloat's relative tolerance, so large coordinates
    // tolerate larger differences.
    return SameFloat(A.X, B.X) && SameFloat(A.Y, B.Y);
}

bool SameValue(const TZPSize& A, const TZPSize& B) {
    return SameFloat(A.Width, B.Width) && SameFloat(A.Height, B.Height);
}

bool SameValue(const TZPRect& A, const TZPRect& B) {
    return SameValue(A.Pos(), B.Pos()) && SameValue(A.Size(), B.Size());
}

bool SameValue(const TZPColorF& A, const TZPColorF& B) {
    return SameFloat(A.R, B.R) && SameFloat(A.G, B.G) && SameFloat(A.B, B.B) && SameFloat(A.A, B.A);
}

// All sixteen entries must match under SameFloat; the first mismatch ends the comparison.
bool SameValue(const TZPMatrix3D& A, const TZPMatrix3D& B) {
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J)
            if (!SameFloat(A.M(I, J), B.M(I, J)))
                return false;
    return true;
}

// Rectangles

TZPRect LocalRect(const TZPRect& ARect) {
    return {0, 0, ARect.Width, ARect.Height};
}

TZPRect OffsetRect(const TZPRect& ARect, float X, float Y) {
    return {ARect.X + X, ARect.Y + Y, ARect.Width, ARect.Height};
}

TZPRect InflateRect(const TZPRect& ARect, float X, float Y) {
    return InflateRect(ARect, X, Y, X, Y);
}

TZPRect InflateRect(const TZPRect& ARect, float ALeft, float ATop, float ARight, float ABottom) {
    return {ARect.X - ALeft, ARect.Y - ATop, ARect.Width + ALeft + ARight, ARect.Height + ATop + ABottom};
}

// The result is relative to ABounds' own origin: ABounds.X and Y are not added. For example, 20x10
// inside bounds 100x50 at (30,30) gives {40, 20, 20, 10}.
TZPRect CenterRect(const TZPRect& ARect, const TZPRect& ABounds) {
    return {(ABounds.Width - ARect.Width) / 2, (ABounds.Height - ARect.Height) / 2, ARect.Width,
            ARect.Height};
}

TZPPoint CenterPoint(const TZPRect& ARect) {
    return {ARect.X + ARect.Width / 2, ARect.Y + ARect.Height / 2};
}

// A source with zero, negative or NaN size gives ZeroRect before any division. The smaller ratio
// makes the whole rectangle fit. For example, 200x100 in 100x100 scales by 0.5 to 100x50 at
// (0,25).
TZPRect AspectFitRect(const TZPRect& ARect, const TZPRect& ABounds) {
    if (!(ARect.Width > 0 && ARect.Height > 0))
        return ZeroRect;
    const float Scale = std::min(ABounds.Width / ARect.Width, ABounds.Height / ARect.Height);
    return CenterRect({0, 0, ARect.Width * Scale, ARect.Height * Scale}, ABounds);
}

// The larger ratio makes the rectangle cover the bounds and overflow on one axis. For example,
// 200x100 in 100x100 scales by 1 to {-50, 0, 200, 100}.
TZPRect AspectFillRect(const TZPRect& ARect, const TZPRect& ABounds) {
    if (!(ARect.Width > 0 && ARect.Height > 0))
        return ZeroRect;
    const float Scale = std::max(ABounds.Width / ARect.Width, ABounds.Height / ARect.Height);
    return CenterRect({0, 0, ARect.Width * Scale, ARect.Height * Scale}, ABounds);
}

// Grows R1 left and up to R2's origin first, then pushes the right and bottom edges out if R2
// reaches further. For example, {10,10,10,10} with {0,15,5,20} gives {0,10,20,25}. Empty
// rectangles are not skipped, so they still stretch the result.
TZPRect UnionRect(const TZPRect& R1, const TZPRect& R2) {
    TZPRect Result = R1;
    if (R1.X > R2.X) {
        Result.Width += R1.X - R2.X;
        Result.X = R2.X;
    }
    if (R1.Y > R2.Y) {
        Result.Height += R1.Y - R2.Y;
        Result.Y = R2.Y;
    }
    if (R1.X + R1.Width < R2.X + R2.Width)
        Result.Width = R2.X + R2.Width - Result.X;
    if (R1.Y + R1.Height < R2.Y + R2.Height)
        Result.Height = R2.Y + R2.Height - Result.Y;
    return Result;
}

TZPRect AxisAligned(std::span<const TZPPoint> ACorners) {
    return BoundingBox(ACorners);
}

TZPRect AxisAligned(std::span<const TZPVector> ACorners) {
    return BoundingBox(ACorners);
}

// Matrix builders

TZPMatrix CreateScaleMatrix(float X, float Y) {
    // Transform multiplies a row vector by the matrix, so the scale sits on the diagonal and the
    // translation builder below uses the third row.
    TZPMatrix Result = IdentityMatrix;
    Result.m11 = X;
    Result.m22 = Y;
    return Result;
}

TZPMatrix CreateTranslateMatrix(float X, float Y) {
    TZPMatrix Result = IdentityMatrix;
    Result.m31 = X;
    Result.m32 = Y;
    return Result;
}

TZPMatrix CreateRotationMatrix(float AAngle) {
    // AAngle is in degrees. For example, 90 gives m11 ≈ 0, m12 = 1, m21 = -1 and m22 ≈ 0.
    const double A = Radians(AAngle);
    const float C = float(std::cos(A)), S = float(std::sin(A));
    TZPMatrix Result = IdentityMatrix;
    Result.m11 = C;
    Result.m12 = S;
    Result.m21 = -S;
    Result.m22 = C;
    return Result;
}

TZPMatrix3D CreateTranslateMatrix(float X, float Y, float Z) {
    // The translation goes into m41..m43, which a point picks up through its W of 1 in Transform.
    TZPMatrix3D Result = IdentityMatrix3D;
    Result.m41 = X;
    Result.m42 = Y;
    Result.m43 = Z;
    return Result;
}

TZPMatrix3D CreateScaleMatrix(float X, float Y, float Z) {
    TZPMatrix3D Result = IdentityMatrix3D;
    Result.m11 = X;
    Result.m22 = Y;
    Result.m33 = Z;
    return Result;
}

TZPMatrix3D CreateRotationMatrix(float AAngle, const TZPPoint3D& AAxis) {
    // Axis-angle form with the axis used as given: it is not normalised, so a non-unit axis also
    // scales. For example, 90 degrees about (0,0,1) gives the same upper block as the 2D rotation.
    const double A = Radians(AAngle);
    const double C = std::cos(A), S = std::sin(A), T = 1 - C;
    const double X = AAxis.X, Y = AAxis.Y, Z = AAxis.Z;
    TZPMatrix3D Result = IdentityMatrix3D;
    Result.m11 = float(T * X * X + C);
    Result.m12 = float(T * X * Y + S * Z);
    Result.m13 = float(T * X * Z - S * Y);
    Result.m21 = float(T * X * Y - S * Z);
    Result.m22 = float(T * Y * Y + C);
    Result.m23 = float(T * Y * Z + S * X);
    Result.m31 = float(T * X * Z + S * Y);
    Result.m32 = float(T * Y * Z - S * X);
    Result.m33 = float(T * Z * Z + C);
    return Result;
}

TZPMatrix3D CreatePerspectiveMatrix(float AZDistance) {
    // Only m34 is set, to -1/AZDistance, and Transform for points divides by the W this produces.
    // For example, a distance of 1000 gives -0.001.
    TZPMatrix3D Result = IdentityMatrix3D;
    Result.m34 = float(-1.0 / AZDistance);
    return Result;
}

// Matrix and vector maths

TZPMatrix Multiply(const TZPMatrix& AMatrix1, const TZPMatrix& AMatrix2) {
    // The product is AMatrix1 times AMatrix2, accumulated in double. With Transform's row-vector
    // form, transforming by the product applies AMatrix1 first and AMatrix2 second.
    TZPMatrix Result;
    for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 3; ++J) {
            double Sum = 0;
            for (int K = 0; K < 3; ++K)
                Sum += double(AMatrix1.M(I, K)) * AMatrix2.M(K, J);
            Result.M(I, J) = float(Sum);
        }
    return Result;
}

// Same order as the 3x3 product: AMatrix1 acts first on a vector transformed by the result.
TZPMatrix3D Multiply(const TZPMatrix3D& AMatrix1, const TZPMatrix3D& AMatrix2) {
    TZPMatrix3D Result;
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J) {
            double Sum = 0;
            for (int K = 0; K < 4; ++K)
                Sum += double(AMatrix1.M(I, K)) * AMatrix2.M(K, J);
            Result.M(I, J) = float(Sum);
        }
    return Result;
}

// W is reset to 1 rather than scaled.
TZPVector3D Multiply(const TZPVector3D& AVector, float AFactor) {
    return {AVector.X * AFactor, AVector.Y * AFactor, AVector.Z * AFactor, 1};
}

TZPPoint Transform(const TZPPoint& P, const TZPMatrix& M) {
    // The point is given W = 1, so the matrix's third row translates it.
    const TZPVector V = Transform(TZPVector{P.X, P.Y, 1}, M);
    return {V.X, V.Y};
}

// Each output component is the input row vector times column J of M, summed in double.
TZPVector Transform(const TZPVector& V, const TZPMatrix& M) {
    TZPVector Result;
    for (int J = 0; J < 3; ++J)
        Result.V(J) = float(double(V.X) * M.M(0, J) + double(V.Y) * M.M(1, J) + double(V.W) * M.M(2, J));
    return Result;
}

// The 3D version works the same way with four components, including W.
TZPVector3D Transform(const TZPVector3D& V, const TZPMatrix3D& M) {
    TZPVector3D Result;
    for (int J = 0; J < 4; ++J)
        Result.V(J) = float(double(V.X) * M.M(0, J) + double(V.Y) * M.M(1, J) + double(V.Z) * M.M(2, J) +
                            double(V.W) * M.M(3, J));
    return Result;
}

TZPPoint3D Transform(const TZPPoint3D& P, const TZPMatrix3D& M) {
    // The point is given W = 1 and divided by the W that comes out, which is where a perspective
    // matrix takes effect.
    const TZPVector3D V = Transform(TZPVector3D{P.X, P.Y, P.Z, 1}, M);
    // A point on the eye plane has no projection; hand back its coordinates rather than infinities.
    if (SameFloat(V.W, 0))
        return V.P();
    return {V.X / V.W, V.Y / V.W, V.Z / V.W};
}

TZPMatrix3D InverseMatrix(const TZPMatrix3D& M) {
    // The determinant is expanded along row 0. Below 0.00001 the matrix is taken as singular and
    // the identity is returned rather than raising.
    float Det = 0;
    for (int J = 0; J < 4; ++J)
        Det += M.M(0, J) * Cofactor(M, 0, J);
    if (std::abs(Det) < 0.00001f)
        return IdentityMatrix3D;
    // The inverse is the transposed cofactor matrix divided by the determinant, hence Cofactor(M,
    // J, I). For example, scale (2,2,2) has determinant 8 and the inverse scales by 0.5.
    const double Factor = 1.0 / Det;
    TZPMatrix3D Result;
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J)
            Result.M(I, J) = float(Cofactor(M, J, I) * Factor);
    return Result;
}

// W does not count toward the length.
float VectorLength(const TZPVector3D& V) {
    return float(std::sqrt(double(V.X) * V.X + double(V.Y) * V.Y + double(V.Z) * V.Z));
}

// A zero-length vector comes back unchanged, W included. Otherwise Multiply sets W to 1.
TZPVector3D Normalize(const TZPVector3D& V) {
    const float Length = VectorLength(V);
    return Length > 0 ? Multiply(V, 1 / Length) : V;
}

float DotProduct(const TZPVector3D& V1, const TZPVector3D& V2) {
    return float(double(V1.X) * V2.X + double(V1.Y) * V2.Y + double(V1.Z) * V2.Z);
}

TZPVector3D Subtract(const TZPVector3D& V1, const TZPVector3D& V2) {
    return {V1.X - V2.X, V1.Y - V2.Y, V1.Z - V2.Z, 1};
}

// Returns F1·V1 + F2·V2 per axis, computed in double, with W set to 1.
TZPVector3D Combine(const TZPVector3D& V1, const TZPVector3D& V2, float F1, float F2) {
    return {float(double(F1) * V1.X + double(F2) * V2.X), float(double(F1) * V1.Y + double(F2) * V2.Y),
            float(double(F1) * V1.Z + double(F2) * V2.Z), 1};
}

// D is the ray vector dotted with the normal. At or near zero the ray runs parallel to the plane
// and there is no hit. T is the distance along the ray in units of ARayVector.
bool RayCastPlaneIntersect(const TZPVector3D& ARayStart, const TZPVector3D& ARayVector,
                           const TZPVector3D& APlanePoint, const TZPVector3D& APlaneNormal,
                           TZPVector3D& AIntersectPoint) {
    const float D = DotProduct(ARayVector, APlaneNormal);
    if (std::abs(D) <= 1e-30f)
        return false;
    const float T = DotProduct(Subtract(APlanePoint, ARayStart), APlaneNormal) * (1 / D);
    // Only hits strictly ahead of the start count. The negated test also rejects a NaN T. For
    // example, a start of (0,0,-10) with vector (0,0,1) against the plane z = 0 gives T = 10 and a
    // hit at the origin.
    if (!(T > 0))
        return false;
    AIntersectPoint = Combine(ARayStart, ARayVector, 1, T);
    return true;
}

// Interpolation

double Interpolate(double AStart, double AStop, double ATime) {
    return AStart + (AStop - AStart) * ATime;
}

TZPPoint Interpolate(const TZPPoint& AStart, const TZPPoint& AStop, double ATime) {
    return {Lerp(AStart.X, AStop.X, ATime), Lerp(AStart.Y, AStop.Y, ATime)};
}

TZPColorF Interpolate(const TZPColorF& AStart, const TZPColorF& AStop, double ATime) {
    return {Lerp(AStart.R, AStop.R, ATime), Lerp(AStart.G, AStop.G, ATime), Lerp(AStart.B, AStop.B, ATime),
            Lerp(AStart.A, AStop.A, ATime)};
}

TZPMatrix3D Interpolate(const TZPMatrix3D& AStart, const TZPMatrix3D& AStop, double ATime) {
    TZPMatrix3D Result;
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J)
            Result.M(I, J) = Lerp(AStart.M(I, J), AStop.M(I, J), ATime);
    return Result;
}

TZPValue Interpolate(const TZPValue& AStart, const TZPValue& AStop, double ATime) {
    // AStart's kind decides the branch and AStop is read through the matching accessor. A float or
    // int branch accepts a null AStop as 0, while any other branch raises when AStop's kind
    // differs.
    switch (AStart.Kind()) {
    case ivFloat:
        return TZPValue(Interpolate(AStart.AsFloat(), AStop.AsFloat(), ATime));
    case ivInt:
        // An interpolated int outside the int32 range raises through RoundToInt.
        return TZPValue(RoundToInt(Interpolate(AStart.AsInt(), AStop.AsInt(), ATime)));
    case ivPoint:
        return TZPValue(Interpolate(AStart.AsPoint(), AStop.AsPoint(), ATime));
    case ivSize: {
        const TZPSize Start = AStart.AsSize(), Stop = AStop.AsSize();
        return TZPValue(
            TZPSize{Lerp(Start.Width, Stop.Width, ATime), Lerp(Start.Height, Stop.Height, ATime)});
    }
    case ivColor:
        return TZPValue(Interpolate(AStart.AsColor(), AStop.AsColor(), ATime));
    case ivMatrix3D:
        return TZPValue(Interpolate(AStart.AsMatrix3D(), AStop.AsMatrix3D(), ATime));
    case ivNull:
    case ivObject:
    case ivRect:
    case ivMatrix:
        break;
    }
    // Nothing animates rectangles or 3x3 matrices.
    return TZPValue::Null();
}

TZPPoint PointOnBezier(const TZPPoint& P1, const TZPPoint& P2, const TZPPoint& P3, const TZPPoint& P4,
                       float T) {
    // Bernstein weights of a cubic curve: T = 0 gives P1, T = 1 gives P4, and T = 0.5 weights the
    // points 1/8, 3/8, 3/8, 1/8.
    const double S = 1 - double(T), U = T;
    const double B1 = S * S * S, B2 = 3 * U * S * S, B3 = 3 * U * U * S, B4 = U * U * U;
    return {float(B1 * P1.X + B2 * P2.X + B3 * P3.X + B4 * P4.X),
            float(B1 * P1.Y + B2 * P2.Y + B3 * P3.Y + B4 * P4.Y)};
}

// Gaussian kernel

void MakeGaussianKernel(TKernel& K, float ARadius) {
    // A zero, negative or NaN radius gives the identity kernel: the centre weight is 1 and every
    // other weight is 0.
    if (!(ARadius > 0)) {
        K.Size = 1;
        K.WeightData.fill(0);
        K.Weights(0) = 1;
        return;
    }
    double Sum = 0;
    // Weights(I) is indexed from the centre. The first pass samples the bell over the full
    // -MaxKernelSize..MaxKernelSize range, then normalises over that whole range.
    for (int I = -MaxKernelSize; I <= MaxKernelSize; ++I) {
        const double X = double(I) / ARadius;
        K.Weights(I) = float(std::exp(-X * X / 2));
        Sum += K.Weights(I);
    }
    for (float& W : K.WeightData)
        W = float(W / Sum);

    // Drop outer pairs of weights until the dropped tail reaches half a level of an 8-bit channel.
    // The pair that crosses that line is dropped too, so the tail left out is at least half a level
    // (1.13 levels at radius 3, the layer shadow's, 2.3 at radius 1): the blur filters' kernel
    // sizes and weights depend on exactly this rule.
    int Size = MaxKernelSize;
    double Tail = 0;
    // Tail counts both sides of each dropped pair, and the loop stops at Size 1, so at least the
    // centre and its two neighbours survive.
    while (Tail < 1.0 / 510 && Size > 1) {
        Tail += 2.0 * K.Weights(Size);
        --Size;
    }
    K.Size = TKernelSize(Size);

    // The kept weights are renormalised so they sum to 1 again. Weights outside -Size..Size keep
    // their first-pass values.
    Sum = 0;
    for (int I = -Size; I <= Size; ++I)
        Sum += K.Weights(I);
    for (int I = -Size; I <= Size; ++I)
        K.Weights(I) = float(K.Weights(I) / Sum);
}

double GetCurTime() {
    return rtl::MonotonicSeconds();
}

// TZPValue

float TZPValue::AsFloat() const {
    // A null value reads as 0 and an int converts. Every other kind raises.
    switch (FKind) {
    case ivNull:
        return 0;
    case ivFloat:
        return Load<float>();
    case ivInt:
        return float(Load<int32_t>());
    default:
        throw rtl::Exception("Invalid float value");
    }
}

int32_t TZPValue::AsInt() const {
    // A float is rounded with RoundToInt's range check, so 2.5e9 raises rather than wrapping.
    switch (FKind) {
    case ivNull:
        return 0;
    case ivFloat:
        return RoundToInt(Load<float>());
    case ivInt:
        return Load<int32_t>();
    default:
        throw rtl::Exception("Invalid int value");
    }
}

// The kinds must match exactly, with no conversions, so a null value raises here too.
template <class T> T TZPValue::LoadKind(TZPValueKind AKind, const char* AMessage) const {
    if (FKind != AKind)
        throw rtl::Exception(AMessage);
    return Load<T>();
}

rtl::TObject* TZPValue::AsObject() const { return LoadKind<rtl::TObject*>(ivObject, "Invalid instance value"); }

TZPColorF TZPValue::AsColor() const { return LoadKind<TZPColorF>(ivColor, "Invalid color value"); }

TZPPoint TZPValue::AsPoint() const { return LoadKind<TZPPoint>(ivPoint, "Invalid Point value"); }

TZPRect TZPValue::AsRect() const { return LoadKind<TZPRect>(ivRect, "Invalid Rect value"); }

TZPSize TZPValue::AsSize() const { return LoadKind<TZPSize>(ivSize, "Invalid Size value"); }

TZPMatrix TZPValue::AsMatrix() const { return LoadKind<TZPMatrix>(ivMatrix, "Invalid matrix value"); }

TZPMatrix3D TZPValue::AsMatrix3D() const { return LoadKind<TZPMatrix3D>(ivMatrix3D, "Invalid 3D matrix value"); }


// ---- Property access by name ----------------------------------------------------------------

namespace {
// Records in the order a read matches them.
template <class R> bool ReadRecord(const rtl::TRttiProperty& P, rtl::TObject* Instance, TZPValue& Result) {
    // Matches on the exact type information of the property, so a property of any other record
    // type is left for the next candidate.
    if (P.PropertyType() != rtl::TypeInfo<R>())
        return false;
    R Value;
    P.GetRecord(Instance, &Value);
    Result = TZPValue(Value);
    return true;
}

template <class R> bool WriteRecord(const rtl::TRttiProperty& P, rtl::TObject* Instance, R (TZPValue::*Accessor)() const,
                                    const TZPValue& Value) {
    if (P.PropertyType() != rtl::TypeInfo<R>())
        return false;
    // The accessor raises for any other kind (a null value too), before anything is written.
    const R Record = (Value.*Accessor)();
    P.SetRecord(Instance, &Record);
    return true;
}
} // namespace

// A null instance gives false. Proc is optional: the result still tells whether the property
// exists.
bool RttiFindProperty(rtl::TObject* Instance, std::string_view PropertyName,
                      const std::function<void(const rtl::TRttiProperty&)>& Proc) {
    if (!Instance)
        return false;
    const rtl::TRttiProperty* P = rtl::FindProperty(Instance->ClassType(), PropertyName);
    if (P && Proc)
        Proc(*P);
    return P != nullptr;
}

// Returns false only for a null instance or an unknown name. Otherwise it writes the property or
// raises. Integers take AsInt, which rounds floats, and object properties accept only an object
// value.
bool ZPSetValue(rtl::TObject* Instance, std::string_view PropertyName, const TZPValue& Value) {
    if (!Instance)
        return false;
    const rtl::TRttiProperty* P = rtl::FindProperty(Instance->ClassType(), PropertyName);
    if (!P)
        return false;
    switch (P->PropertyType()->Kind) {
    case rtl::tkInteger:
    case rtl::tkInt64:
        P->SetOrdinal(Instance, Value.AsInt());
        break;
    case rtl::tkFloat:
        P->SetFloat(Instance, double(Value.AsFloat()));
        break;
    case rtl::tkClass:
        P->SetObject(Instance, Value.AsObject());
        break;
    case rtl::tkRecord:
        // The property's record type picks the accessor, so a value of any other kind raises
        // before the write.
        if (!WriteRecord<TZPPoint>(*P, Instance, &TZPValue::AsPoint, Value) &&
            !WriteRecord<TZPSize>(*P, Instance, &TZPValue::AsSize, Value) &&
            !WriteRecord<TZPRect>(*P, Instance, &TZPValue::AsRect, Value) &&
            !WriteRecord<TZPColorF>(*P, Instance, &TZPValue::AsColor, Value) &&
            !WriteRecord<TZPMatrix>(*P, Instance, &TZPValue::AsMatrix, Value) &&
            !WriteRecord<TZPMatrix3D>(*P, Instance, &TZPValue::AsMatrix3D, Value))
            throw rtl::Exception("Unsupported structure");
        break;
    default:
        throw rtl::Exception("Invalid property type");
    }
    return true;
}

// A null instance or unknown name gives a null value rather than raising. Properties of other type
// kinds raise.
TZPValue ZPGetValue(rtl::TObject* Instance, std::string_view PropertyName) {
    if (!Instance)
        return TZPValue::Null();
    const rtl::TRttiProperty* P = rtl::FindProperty(Instance->ClassType(), PropertyName);
    if (!P)
        return TZPValue::Null();
    switch (P->PropertyType()->Kind) {
    case rtl::tkInteger:
    case rtl::tkInt64:
        // Only the low 32 bits are kept.
        return TZPValue(int32_t(uint32_t(uint64_t(P->GetOrdinal(Instance)))));
    case rtl::tkFloat:
        return TZPValue(rtl::detail::FloatTo<float>(P->GetFloat(Instance)));
    case rtl::tkClass:
        return TZPValue(P->GetObject(Instance));
    case rtl::tkRecord: {
        TZPValue Result;
        // The first record type that matches the property's type produces the value; unknown
        // record types raise.
        if (ReadRecord<TZPRect>(*P, Instance, Result) || ReadRecord<TZPColorF>(*P, Instance, Result) ||
            ReadRecord<TZPPoint>(*P, Instance, Result) || ReadRecord<TZPSize>(*P, Instance, Result) ||
            ReadRecord<TZPMatrix>(*P, Instance, Result) || ReadRecord<TZPMatrix3D>(*P, Instance, Result))
            return Result;
        throw rtl::Exception("Unsupported structure");
    }
    default:
        throw rtl::Exception("Invalid property type");
    }
}

// ---- TZPPersistent ---------------------------------------------------------------------------

RTL_DESCRIBE(TZPPersistent, B) {}

TZPPersistent::~TZPPersistent() = default;

TZPValue TZPPersistent::GetValue(std::string_view AName) { return ZPGetValue(this, AName); }

// A name that is not a property goes to DoSetValue. ValueChanged runs after either path, but not
// when the write raises.
void TZPPersistent::SetValue(std::string_view AName, const TZPValue& AValue) {
    if (!ZPSetValue(this, AName, AValue))
        DoSetValue(AName, AValue);
    ValueChanged();
}

bool TZPPersistent::PropertyExists(std::string_view AName) { return RttiFindProperty(this, AName); }

// Built on first use and cached for the object's lifetime from the class's declared properties.
// Later calls return the same list.
rtl::TStrings* TZPPersistent::PropertyNames() {
    if (!FNames) {
        FNames = rtl::MakeOwned<rtl::TStringList>();
        for (const rtl::TRttiProperty* P : rtl::GetDeclaredProperties(ClassType()))
            FNames->Add(P->Name());
    }
    return FNames.get();
}

TZPValue TZPPersistent::DoGetValue(std::string_view) { return TZPValue::Null(); }
void TZPPersistent::DoSetValue(std::string_view, const TZPValue&) {}
void TZPPersistent::ValueChanged() {}

// ---- Dictionaries ----------------------------------------------------------------------------

namespace {
// Keys compare case-insensitively, so "Width" and "width" are one entry. The list is kept sorted
// because Find searches it by the sort order.
void MakeDictionaryList(rtl::TStringList& AList) {
    AList.SetCaseSensitive(false);
    AList.SetDuplicates(rtl::dupIgnore);
    AList.SetSorted(true);
}
} // namespace

RTL_DESCRIBE(TZPDictionary, B) {}

TZPDictionary::TZPDictionary() { MakeDictionaryList(*this); }

// The list's object slots carry plain pointers here; they are only stored and handed back.
bool TZPDictionary::Add(const std::string& AKey, void* AValue) {
    int Index;
    if (Find(AKey, Index))
        return false;
    AddObject(AKey, static_cast<rtl::TObject*>(AValue));
    return true;
}

// On a miss AValue is set to null, so callers can test either the result or the pointer.
bool TZPDictionary::TryGetValue(std::string_view AKey, void*& AValue) const {
    int Index;
    if (!Find(AKey, Index)) {
        AValue = nullptr;
        return false;
    }
    AValue = GetObject(Index);
    return true;
}

bool TZPDictionary::ContainsKey(std::string_view AKey) const {
    int Index;
    return Find(AKey, Index);
}

RTL_DESCRIBE(TZPObjectDictionary, B) {}

// AOwned decides whether Delete, Clear, Remove and the destructor free the stored objects.
TZPObjectDictionary::TZPObjectDictionary(bool AOwned) : FOwned(AOwned) { MakeDictionaryList(*this); }

TZPObjectDictionary::~TZPObjectDictionary() { FreeAll(); }

bool TZPObjectDictionary::Add(const std::string& AKey, rtl::TObject* AValue) {
    int Index;
    if (Find(AKey, Index))
        return false;
    AddObject(AKey, AValue);
    return true;
}

bool TZPObjectDictionary::TryGetValue(std::string_view AKey, rtl::TObject*& AValue) const {
    int Index;
    if (!Find(AKey, Index)) {
        AValue = nullptr;
        return false;
    }
    AValue = GetObject(Index);
    return true;
}

bool TZPObjectDictionary::ContainsKey(std::string_view AKey) const {
    int Index;
    return Find(AKey, Index);
}

// A missing key does nothing. With ownership, the removed object is freed.
void TZPObjectDictionary::Remove(std::string_view AKey) {
    int Index;
    if (Find(AKey, Index))
        Delete(Index);
}

// Only the first entry holding AValue is removed.
void TZPObjectDictionary::RemoveByValue(const rtl::TObject* AValue) {
    const int Index = IndexOfObject(AValue);
    if (Index >= 0)
        Delete(Index);
}

void TZPObjectDictionary::Delete(int AIndex) {
    // The bounds test only guards reading the object; the index itself is left for the list's own
    // Delete to handle.
    rtl::TObject* Obj = (FOwned && AIndex >= 0 && AIndex < GetCount()) ? GetObject(AIndex) : nullptr;
    rtl::TStringList::Delete(AIndex);
    // The entry is gone before its object's destructor runs, so the object cannot find itself here.
    if (Obj)
        Obj->Free();
}

void TZPObjectDictionary::Clear() {
    // Owned objects are freed entry by entry first. The list's own Clear then empties what is
    // left, which is everything when the dictionary does not own its objects.
    FreeAll();
    rtl::TStringList::Clear();
}

// Without ownership the entries stay put. With it, entries go from the end, each removed before
// its object is freed.
void TZPObjectDictionary::FreeAll() {
    if (!FOwned)
        return;
    while (GetCount() > 0) {
        rtl::TObject* Obj = GetObject(GetCount() - 1);
        rtl::TStringList::Delete(GetCount() - 1);
        if (Obj)
            Obj->Free();
    }
}

// ---- Pixel formats and pixel conversion -----------------------------------------------------

namespace {

[[noreturn]] void InvalidPixelFormat() {
    throw rtl::Exception("Invalid pixel format");
}

void CheckPixelFormat(TZPPixelFormat AFormat) {
    // Relies on the enum order: valid formats lie after pfNone up to pfBGRA.
    if (AFormat <= pfNone || AFormat > pfBGRA)
        InvalidPixelFormat();
}

uint8_t* Bytes(void* P) {
    return static_cast<uint8_t*>(P);
}

bool RedFirst(TZPPixelFormat AFormat) {
    return AFormat == pfRGB || AFormat == pfRGBX || AFormat == pfRGBA;
}

// Between two different 4-byte formats, as FromColor(ToColor(...)) does it, in 32-bit words: image
// uploads and read-backs convert whole frames this way.
void ConvertScanline32(const uint8_t* AIn, uint8_t* AOut, int APixelCount, TZPPixelFormat AInputFormat,
                       TZPPixelFormat AOutputFormat) {
    // The colour bytes are the low three bytes of a little-endian word, and Swap exchanges bytes 0
    // and 2. For example, RGBA (10,20,30,40) to BGRA gives bytes 30, 20, 10, 40.
    const bool Swap = RedFirst(AInputFormat) != RedFirst(AOutputFormat);
    const bool HasAlpha = AInputFormat == pfRGBA || AInputFormat == pfBGRA;
    const bool KeepFourth = AOutputFormat == pfRGBX || AOutputFormat == pfBGRX;
    for (int I = 0; I < APixelCount; ++I, AIn += 4, AOut += 4) {
        uint32_t V;
        std::memcpy(&V, AIn, 4);
        uint32_t Color = V & 0x00FFFFFFu;
        if (Swap)
            Color = (Color & 0x0000FF00u) | ((Color >> 16) & 0xFFu) | ((Color & 0xFFu) << 16);
        uint32_t Fourth;
        // X output formats keep the destination's fourth byte, as FromColor leaves it. Otherwise
        // it comes from the input's alpha, or is 255 when the input has none.
        if (KeepFourth) {
            std::memcpy(&Fourth, AOut, 4);
            Fourth &= 0xFF000000u;
        } else {
            Fourth = HasAlpha ? V & 0xFF000000u : 0xFF000000u;
        }
        const uint32_t Result = Color | Fourth;
        std::memcpy(AOut, &Result, 4);
    }
}

} // namespace

// Packed rows with no padding. The format indexes PixelFormatBytes unchecked.
int ScanlineBytes(TZPPixelFormat APixelFormat, int AWidth) {
    return AWidth * PixelFormatBytes[APixelFormat];
}

void* ScanlinePtr(void* ABits, int APitch, int ALine) {
    // The offset is computed in ptrdiff_t so pitch times line cannot overflow int on tall images.
    return Bytes(ABits) + ptrdiff_t(APitch) * ALine;
}

void* ScanlinePtr(void* ABits, TZPPixelFormat APixelFormat, int AWidth, int ALine) {
    return ScanlinePtr(ABits, ScanlineBytes(APixelFormat, AWidth), ALine);
}

void* PixelPtrPitch(void* ABits, TZPPixelFormat APixelFormat, int APitch, int X, int Y) {
    return Bytes(ABits) + ptrdiff_t(APitch) * Y + ptrdiff_t(X) * PixelFormatBytes[APixelFormat];
}

void* PixelPtr(void* ABits, TZPPixelFormat APixelFormat, int AWidth, int X, int Y) {
    return PixelPtrPitch(ABits, APixelFormat, ScanlineBytes(APixelFormat, AWidth), X, Y);
}

// Packs the pixel as A in the top byte, then R, G, B. Formats without alpha read three bytes and
// get 255.
TZPColor ToColor(const void* AInput, TZPPixelFormat AInputFormat) {
    const auto* P = static_cast<const uint8_t*>(AInput);
    auto Make = [](uint32_t R, uint32_t G, uint32_t B, uint32_t A) {
        return TZPColor{(A << 24) | (R << 16) | (G << 8) | B};
    };
    switch (AInputFormat) {
    case pfRGB:
    case pfRGBX:
        return Make(P[0], P[1], P[2], 255);
    case pfRGBA:
        return Make(P[0], P[1], P[2], P[3]);
    case pfBGR:
    case pfBGRX:
        return Make(P[2], P[1], P[0], 255);
    case pfBGRA:
        return Make(P[2], P[1], P[0], P[3]);
    default:
        InvalidPixelFormat();
    }
}

// X formats write three bytes and leave the fourth alone; only RGBA and BGRA write alpha.
void FromColor(TZPColor AColor, void* AOutput, TZPPixelFormat AOutputFormat) {
    uint8_t* P = Bytes(AOutput);
    switch (AOutputFormat) {
    case pfRGB:
    case pfRGBX:
        P[0] = AColor.R();
        P[1] = AColor.G();
        P[2] = AColor.B();
        break;
    case pfRGBA:
        P[0] = AColor.R();
        P[1] = AColor.G();
        P[2] = AColor.B();
        P[3] = AColor.A();
        break;
    case pfBGR:
    case pfBGRX:
        P[0] = AColor.B();
        P[1] = AColor.G();
        P[2] = AColor.R();
        break;
    case pfBGRA:
        P[0] = AColor.B();
        P[1] = AColor.G();
        P[2] = AColor.R();
        P[3] = AColor.A();
        break;
    default:
        InvalidPixelFormat();
    }
}

void ConvertPixel(const void* AInput, TZPPixelFormat AInputFormat, void* AOutput,
                  TZPPixelFormat AOutputFormat) {
    CheckPixelFormat(AInputFormat);
    CheckPixelFormat(AOutputFormat);
    // Identical formats are copied byte for byte, with no round trip through TZPColor.
    if (AInputFormat == AOutputFormat)
        std::memcpy(AOutput, AInput, size_t(PixelFormatBytes[AInputFormat]));
    else
        FromColor(ToColor(AInput, AInputFormat), AOutput, AOutputFormat);
}

void ConvertScanline(const void* AInput, void* AOutput, int APixelCount, TZPPixelFormat AInputFormat,
                     TZPPixelFormat AOutputFormat) {
    CheckPixelFormat(AInputFormat);
    CheckPixelFormat(AOutputFormat);
    // The formats are checked first, so an invalid format raises even when there are no pixels to
    // convert.
    if (APixelCount <= 0)
        return;
    if (AInputFormat == AOutputFormat) {
        // memmove allows input and output to overlap when the format is unchanged.
        std::memmove(AOutput, AInput, size_t(APixelCount) * size_t(PixelFormatBytes[AInputFormat]));
        return;
    }
    const auto* In = static_cast<const uint8_t*>(AInput);
    uint8_t* Out = Bytes(AOutput);
    const int InStep = PixelFormatBytes[AInputFormat];
    const int OutStep = PixelFormatBytes[AOutputFormat];
    // Two 4-byte formats take the word-wide path, which gives the same bytes as the per-pixel loop
    // below.
    if (InStep == 4 && OutStep == 4) {
        ConvertScanline32(In, Out, APixelCount, AInputFormat, AOutputFormat);
        return;
    }
    for (int I = 0; I < APixelCount; ++I, In += InStep, Out += OutStep)
        FromColor(ToColor(In, AInputFormat), Out, AOutputFormat);
}

void CopyPngFromBitmap(vcl::TBitmap* B, vcl::TPngImage* P) {
    P->Assign(B);
    // Only non-empty 32-bit bitmaps get an alpha channel; the others stay as Assign produced them.
    if (B->GetPixelFormat() != vcl::pf32bit || B->GetEmpty())
        return;
    P->CreateAlpha();
    const bool Premultiplied = B->GetAlphaFormat() == vcl::afPremultiplied;
    for (int Y = 0; Y < B->GetHeight(); ++Y) {
        const auto* Source = static_cast<const uint8_t*>(B->ScanLine(Y));
        uint8_t* Color = P->Scanline(Y);
        uint8_t* Alpha = P->AlphaScanline(Y);
        for (int X = 0; X < B->GetWidth(); ++X, Source += 4, Color += 3) {
            const uint8_t A = Source[3];
            Alpha[X] = A;
            for (int C = 0; C < 3; ++C) {
                // Premultiplied colour is divided by alpha. For example, 64 at alpha 128 becomes
                // about 127.5 before rounding. Alpha 0 and 255 copy the bytes unchanged, which
                // also avoids dividing by zero.
                if (Premultiplied && A != 0 && A != 255)
                    // A colour byte above its alpha is not premultiplied colour; it saturates.
                    Color[C] = uint8_t(std::min<int64_t>(rtl::Round(Source[C] * 255.0 / A), 255));
                else
                    Color[C] = Source[C];
            }
        }
    }
}

// ---- Abstract GPU resources -----------------------------------------------------------------

RTL_DESCRIBE(TZPRenderWindow, B) {
    B.Public("Width", &TZPRenderWindow::GetWidth).Public("Height", &TZPRenderWindow::GetHeight);
}

// A zero or negative size raises before any resource is made.
TZPRenderWindow::TZPRenderWindow(TZPRenderWindowAttrs AAttrs, int AWidth, int AHeight)
    : FAttrs(AAttrs), FWidth(AWidth), FHeight(AHeight) {
    if (AWidth <= 0 || AHeight <= 0)
        throw rtl::Exception("Can't create render window");
}

// Called from the base destructor, this cannot reach a derived override, so each derived class
// releases its own resources in its own destructor.
TZPRenderWindow::~TZPRenderWindow() {
    DestroyResource();
}

// Non-positive or unchanged sizes are ignored. The new size is stored before recreating, so it
// stays even if CreateResource raises.
void TZPRenderWindow::Resize(int AWidth, int AHeight) {
    if (AWidth <= 0 || AHeight <= 0 || (AWidth == FWidth && AHeight == FHeight))
        return;
    DestroyResource();
    FWidth = AWidth;
    FHeight = AHeight;
    CreateResourceGuarded();
}

void TZPRenderWindow::CreateResourceGuarded() {
    // If CreateResource raises, DestroyResource releases whatever it made before the exception
    // goes on. Release disarms the guard on success.
    rtl::TScopeExit Undo([this] { DestroyResource(); });
    CreateResource();
    Undo.Release();
}

RTL_DESCRIBE(TZPTexture, B) {
    B.Public("Width", &TZPTexture::GetWidth)
        .Public("Height", &TZPTexture::GetHeight)
        .Public("BytesPerPixel", &TZPTexture::GetBytesPerPixel)
        .Public("PixelFormat", &TZPTexture::GetPixelFormat);
}

// An unknown format gives 0 bytes per pixel instead of raising. The size is not checked here,
// unlike the render window's.
TZPTexture::TZPTexture(TZPTextureAttrs AAttrs, int AWidth, int AHeight, TZPPixelFormat APixelFormat)
    : FAttrs(AAttrs), FWidth(AWidth), FHeight(AHeight),
      FBytesPerPixel(APixelFormat >= pfNone && APixelFormat <= pfBGRA ? PixelFormatBytes[APixelFormat] : 0),
      FPixelFormat(APixelFormat) {}

TZPTexture::~TZPTexture() {
    DestroyResource();
}

void TZPTexture::Activate(int) {}

void TZPTexture::Deactivate(int) {}

void TZPTexture::CreateResourceGuarded() {
    rtl::TScopeExit Undo([this] { DestroyResource(); });
    CreateResource();
    Undo.Release();
}

RTL_DESCRIBE(TZPMapTexture, B) {}

// The base raises an abstract error, so each mappable texture overrides both Map and Unmap.
void TZPMapTexture::Map(void*&, int&) {
    rtl::AbstractError();
}

void TZPMapTexture::Unmap() {
    rtl::AbstractError();
}

RTL_DESCRIBE(TZPRenderTexture, B) {}

// The base raises, so a render texture that is read back must override this.
void TZPRenderTexture::ReadPixels(void*, const vcl::TRect&, bool) {
    rtl::AbstractError();
}

RTL_DESCRIBE(TZPProgram, B) {}

// The base program binds nothing and raises. Every setter below also raises until a back end
// overrides it.
void TZPProgram::Activate() {
    rtl::AbstractError();
}

void TZPProgram::Deactivate() {
    rtl::AbstractError();
}

void TZPProgram::SetInt(std::string_view, uint32_t, int) {
    rtl::AbstractError();
}

void TZPProgram::SetValue(std::string_view, float, int) {
    rtl::AbstractError();
}

void TZPProgram::SetValue(std::string_view, const TZPVector3D&, int) {
    rtl::AbstractError();
}

void TZPProgram::SetValue(std::string_view, const TZPColorF&, int) {
    rtl::AbstractError();
}

void TZPProgram::SetValue(std::string_view, const TZPMatrix&) {
    rtl::AbstractError();
}

// Like the other setters, the 4x4 matrix setter raises unless a subclass overrides it.
void TZPProgram::SetValue(std::string_view, const TZPMatrix3D&) {
    rtl::AbstractError();
}

} // namespace zephra
