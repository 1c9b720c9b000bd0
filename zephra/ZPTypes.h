// zephra/ZPTypes.h
// The kit's value records, the tagged value TZPValue, colour conversions, rectangle, vector and
// matrix maths, interpolation and the Gaussian kernel builder; pixel formats and conversions; the
// abstract GPU resources that the Direct3D back end (ZPRender) implements.
#pragma once
#include "platform/d3d10/Types.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include <functional>
#include <string_view>
#include <type_traits>

// The kit's build variants. The packages for older hosts set both to 0 (packages/CMakeLists.txt):
// they follow the application's style only, publish no per-control StyleName and have no image
// collections. Everywhere else the kit has both.
#ifndef ZEPHRA_PER_CONTROL_STYLES
#define ZEPHRA_PER_CONTROL_STYLES 1
#endif
#ifndef ZEPHRA_IMAGE_COLLECTIONS
#define ZEPHRA_IMAGE_COLLECTIONS 1
#endif

namespace vcl {
class TPngImage;
class TControl;
} // namespace vcl

namespace zephra {

// Geometry is stored in 32-bit floats; the overlaid array and sub-record views of the records
// are accessors over the named fields, so no storage is shared through unions.

struct TZPPoint {
    float X = 0;
    float Y = 0;

    float V(int I) const { return this->*Members[I]; }
    float& V(int I) { return this->*Members[I]; }
    friend bool operator==(const TZPPoint&, const TZPPoint&) = default;

private:
    static constexpr float TZPPoint::*Members[] = {&TZPPoint::X, &TZPPoint::Y};
};

struct TZPPoint3D {
    float X = 0;
    float Y = 0;
    float Z = 0;

    float V(int I) const { return this->*Members[I]; }
    float& V(int I) { return this->*Members[I]; }
    friend bool operator==(const TZPPoint3D&, const TZPPoint3D&) = default;

private:
    static constexpr float TZPPoint3D::*Members[] = {&TZPPoint3D::X, &TZPPoint3D::Y, &TZPPoint3D::Z};
};

struct TZPSize {
    float Width = 0;
    float Height = 0;

    friend bool operator==(const TZPSize&, const TZPSize&) = default;
};

// Origin plus size: the right edge is X + Width.
struct TZPRect {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;

    TZPPoint Pos() const { return {X, Y}; }
    void SetPos(const TZPPoint& APos) {
        X = APos.X;
        Y = APos.Y;
    }
    TZPSize Size() const { return {Width, Height}; }
    void SetSize(const TZPSize& ASize) {
        Width = ASize.Width;
        Height = ASize.Height;
    }
    friend bool operator==(const TZPRect&, const TZPRect&) = default;
};

// Homogeneous 2D point.
struct TZPVector {
    float X = 0;
    float Y = 0;
    float W = 0;

    float V(int I) const { return this->*Members[I]; }
    float& V(int I) { return this->*Members[I]; }
    friend bool operator==(const TZPVector&, const TZPVector&) = default;

private:
    static constexpr float TZPVector::*Members[] = {&TZPVector::X, &TZPVector::Y, &TZPVector::W};
};

// Homogeneous 3D point.
struct TZPVector3D {
    float X = 0;
    float Y = 0;
    float Z = 0;
    float W = 0;

    float V(int I) const { return this->*Members[I]; }
    float& V(int I) { return this->*Members[I]; }
    TZPPoint3D P() const { return {X, Y, Z}; }
    void SetP(const TZPPoint3D& AP) {
        X = AP.X;
        Y = AP.Y;
        Z = AP.Z;
    }
    float PW() const { return W; }
    friend bool operator==(const TZPVector3D&, const TZPVector3D&) = default;

private:
    static constexpr float TZPVector3D::*Members[] = {&TZPVector3D::X, &TZPVector3D::Y, &TZPVector3D::Z,
                                                      &TZPVector3D::W};
};

// Row-vector convention: a point is the row (x, y, 1) times the matrix, A × B applies A first.
// Translation sits in m31, m32.
struct TZPMatrix {
    float m11 = 0, m12 = 0, m13 = 0;
    float m21 = 0, m22 = 0, m23 = 0;
    float m31 = 0, m32 = 0, m33 = 0;

    // Row I, column J, both from 0.
    float M(int I, int J) const { return this->*Members[I * 3 + J]; }
    float& M(int I, int J) { return this->*Members[I * 3 + J]; }
    friend bool operator==(const TZPMatrix&, const TZPMatrix&) = default;

private:
    static constexpr float TZPMatrix::*Members[] = {&TZPMatrix::m11, &TZPMatrix::m12, &TZPMatrix::m13,
                                                    &TZPMatrix::m21, &TZPMatrix::m22, &TZPMatrix::m23,
                                                    &TZPMatrix::m31, &TZPMatrix::m32, &TZPMatrix::m33};
};

// Row-vector convention as TZPMatrix; translation in m41, m42, m43, perspective term in m34.
struct TZPMatrix3D {
    float m11 = 0, m12 = 0, m13 = 0, m14 = 0;
    float m21 = 0, m22 = 0, m23 = 0, m24 = 0;
    float m31 = 0, m32 = 0, m33 = 0, m34 = 0;
    float m41 = 0, m42 = 0, m43 = 0, m44 = 0;

    // Row I, column J, both from 0.
    float M(int I, int J) const { return this->*Members[I * 4 + J]; }
    float& M(int I, int J) { return this->*Members[I * 4 + J]; }
    friend bool operator==(const TZPMatrix3D&, const TZPMatrix3D&) = default;

private:
    static constexpr float TZPMatrix3D::*Members[] = {
        &TZPMatrix3D::m11, &TZPMatrix3D::m12, &TZPMatrix3D::m13, &TZPMatrix3D::m14,
        &TZPMatrix3D::m21, &TZPMatrix3D::m22, &TZPMatrix3D::m23, &TZPMatrix3D::m24,
        &TZPMatrix3D::m31, &TZPMatrix3D::m32, &TZPMatrix3D::m33, &TZPMatrix3D::m34,
        &TZPMatrix3D::m41, &TZPMatrix3D::m42, &TZPMatrix3D::m43, &TZPMatrix3D::m44};
};

// Straight (not premultiplied) colour, channels 0..1.
struct TZPColorF {
    float R = 0;
    float G = 0;
    float B = 0;
    float A = 0;

    float X() const { return R; }
    float Y() const { return G; }
    float Z() const { return B; }
    float W() const { return A; }
    // R in the low byte, G in the second, B in the third; alpha is dropped.
    vcl::TColor ToColor() const;
    friend bool operator==(const TZPColorF&, const TZPColorF&) = default;
};

// 32-bit BGRA pixel: bytes B, G, R, A in memory order (alpha in bits 24-31).
struct TZPColor {
    uint32_t Color = 0;

    uint8_t B() const { return uint8_t(Color); }
    uint8_t G() const { return uint8_t(Color >> 8); }
    uint8_t R() const { return uint8_t(Color >> 16); }
    uint8_t A() const { return uint8_t(Color >> 24); }
    void SetB(uint8_t AValue) { SetByte(0, AValue); }
    void SetG(uint8_t AValue) { SetByte(8, AValue); }
    void SetR(uint8_t AValue) { SetByte(16, AValue); }
    void SetA(uint8_t AValue) { SetByte(24, AValue); }
    // Named by memory position, not by significance: HiWord covers bytes 0-1 (B, G) and
    // LoWord bytes 2-3 (R, A).
    uint16_t HiWord() const { return uint16_t(Color); }
    uint16_t LoWord() const { return uint16_t(Color >> 16); }
    friend bool operator==(const TZPColor&, const TZPColor&) = default;

private:
    void SetByte(int AShift, uint8_t AValue) {
        Color = (Color & ~(0xFFu << AShift)) | (uint32_t(AValue) << AShift);
    }
};

struct TZPColor24 {
    uint8_t B = 0;
    uint8_t G = 0;
    uint8_t R = 0;

    friend bool operator==(const TZPColor24&, const TZPColor24&) = default;
};

// Vertex of the render helper's quads.
struct TZPVertex {
    TZPPoint Pos;
    TZPPoint UV;

    friend bool operator==(const TZPVertex&, const TZPVertex&) = default;
};

static_assert(sizeof(TZPPoint) == 8 && sizeof(TZPPoint3D) == 12 && sizeof(TZPSize) == 8);
static_assert(sizeof(TZPRect) == 16 && sizeof(TZPVector) == 12 && sizeof(TZPVector3D) == 16);
static_assert(sizeof(TZPMatrix) == 36 && sizeof(TZPMatrix3D) == 64 && sizeof(TZPColorF) == 16);
static_assert(sizeof(TZPColor) == 4 && sizeof(TZPColor24) == 3 && sizeof(TZPVertex) == 16);

constexpr int MaxKernelSize = 100;
using TKernelSize = uint8_t;

// Symmetric convolution weights, indexed -MaxKernelSize..MaxKernelSize; only -Size..Size are used.
struct TKernel {
    TKernelSize Size = 0;
    // WeightData[MaxKernelSize + I] holds Weights(I).
    std::array<float, 2 * MaxKernelSize + 1> WeightData{};

    float Weights(int I) const { return WeightData[MaxKernelSize + I]; }
    float& Weights(int I) { return WeightData[MaxKernelSize + I]; }
};

// Typed constants.
inline constexpr TZPColorF Null{0, 0, 0, 0};
inline constexpr TZPColorF Black{0, 0, 0, 1};
inline constexpr TZPColorF Red{1, 0, 0, 1};
inline constexpr TZPColorF Green{0, 1, 0, 1};
inline constexpr TZPColorF Blue{0, 0, 1, 1};
inline constexpr TZPColorF White{1, 1, 1, 1};
inline constexpr TZPColorF Silver{0.5f, 0.5f, 0.5f, 1};
inline constexpr TZPColorF Background{0.97f, 0.97f, 0.97f, 1};
inline constexpr TZPColorF ChessSilver{0.839f, 0.839f, 0.839f, 1};
inline constexpr TZPColorF DarkGray{float(104 / 255.0), float(97 / 255.0), float(92 / 255.0), 1};
inline constexpr TZPColorF NormalGray{float(114 / 255.0), float(109 / 255.0), float(105 / 255.0), 1};
inline constexpr TZPRect ZeroRect{0, 0, 0, 0};
inline constexpr TZPMatrix IdentityMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr TZPMatrix ConvolutionIdentity{0, 0, 0, 0, 1, 0, 0, 0, 0};
inline constexpr TZPMatrix3D IdentityMatrix3D{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Record builders.
inline constexpr TZPPoint ZPPoint(float X, float Y) {
    return {X, Y};
}
inline constexpr TZPPoint3D ZPPoint3D(float X, float Y, float Z) {
    return {X, Y, Z};
}
inline constexpr TZPSize ZPSize(float Width, float Height) {
    return {Width, Height};
}
inline constexpr TZPVector ZPVector(float X, float Y, float W) {
    return {X, Y, W};
}
inline constexpr TZPVector3D ZPVector3D(float X, float Y, float Z, float W) {
    return {X, Y, Z, W};
}
inline constexpr TZPRect ZPRect(float X, float Y, float Width, float Height) {
    return {X, Y, Width, Height};
}
inline constexpr TZPRect ZPRect(float X, float Y, const TZPSize& ASize) {
    return {X, Y, ASize.Width, ASize.Height};
}
inline constexpr TZPRect ZPRect(const TZPPoint& APos, const TZPSize& ASize) {
    return {APos.X, APos.Y, ASize.Width, ASize.Height};
}
inline constexpr TZPColorF ZPColorF(float R, float G, float B, float A) {
    return {R, G, B, A};
}
// From a 32-bit BGRA pixel value (alpha in bits 24-31, blue in bits 0-7).
TZPColorF ZPColorF(uint32_t ABGRA);

// Colour conversions. Channels are rounded half to even and clamped to 0..255; NaN gives 0.
TZPColor ZPColor(const TZPColorF& AColor);
TZPColorF ColorToZPColorF(vcl::TColor AColor); // system colours resolved, alpha 1
vcl::TColor ZPColorFToColor(const TZPColorF& AColor);

// Whether a custom (non-system) style paints: with no control, the style manager's active style;
// with one, its own style, never while it is being designed. Without per-control styles, always the
// active style, designing or not.
bool IsCustomStyle(const vcl::TControl* AControl = nullptr);
// AColor through the custom style's system colours when IsCustomStyle(AControl), else AColor.
vcl::TColor GetStyleColor(vcl::TColor AColor, const vcl::TControl* AControl = nullptr);

// Component-wise comparison within max(0.0001 × min(|a|, |b|), 0.0001).
bool SameValue(const TZPPoint& A, const TZPPoint& B);
bool SameValue(const TZPSize& A, const TZPSize& B);
bool SameValue(const TZPRect& A, const TZPRect& B);
bool SameValue(const TZPColorF& A, const TZPColorF& B);
bool SameValue(const TZPMatrix3D& A, const TZPMatrix3D& B);

// Rectangle helpers.
TZPRect LocalRect(const TZPRect& ARect);
TZPRect OffsetRect(const TZPRect& ARect, float X, float Y);
TZPRect InflateRect(const TZPRect& ARect, float X, float Y);
TZPRect InflateRect(const TZPRect& ARect, float ALeft, float ATop, float ARight, float ABottom);
// Centred in Bounds' own local frame: Bounds.X and Bounds.Y are not added.
TZPRect CenterRect(const TZPRect& ARect, const TZPRect& ABounds);
TZPPoint CenterPoint(const TZPRect& ARect);
// Rect scaled to fit inside (fill all of) Bounds and centred like CenterRect; ZeroRect for an empty Rect.
TZPRect AspectFitRect(const TZPRect& ARect, const TZPRect& ABounds);
TZPRect AspectFillRect(const TZPRect& ARect, const TZPRect& ABounds);
// Empty rectangles take part like any other.
TZPRect UnionRect(const TZPRect& R1, const TZPRect& R2);
// Bounding boxes; W of the vectors is ignored. ZeroRect for no corners.
TZPRect AxisAligned(std::span<const TZPPoint> ACorners);
TZPRect AxisAligned(std::span<const TZPVector> ACorners);

// Matrix builders, angles in degrees.
TZPMatrix CreateScaleMatrix(float X, float Y);
TZPMatrix CreateTranslateMatrix(float X, float Y);
TZPMatrix CreateRotationMatrix(float AAngle);
TZPMatrix3D CreateTranslateMatrix(float X, float Y, float Z);
TZPMatrix3D CreateScaleMatrix(float X, float Y, float Z);
// AAxis is used as given: callers pass a unit vector.
TZPMatrix3D CreateRotationMatrix(float AAngle, const TZPPoint3D& AAxis);
TZPMatrix3D CreatePerspectiveMatrix(float AZDistance);

// Matrix and vector maths.
TZPMatrix Multiply(const TZPMatrix& AMatrix1, const TZPMatrix& AMatrix2);
TZPMatrix3D Multiply(const TZPMatrix3D& AMatrix1, const TZPMatrix3D& AMatrix2);
TZPVector3D Multiply(const TZPVector3D& AVector, float AFactor); // W becomes 1
TZPPoint Transform(const TZPPoint& P, const TZPMatrix& M);       // no division
TZPVector Transform(const TZPVector& V, const TZPMatrix& M);
TZPVector3D Transform(const TZPVector3D& V, const TZPMatrix3D& M);
// Divided by the resulting W unless W is SameValue 0.
TZPPoint3D Transform(const TZPPoint3D& P, const TZPMatrix3D& M);
// IdentityMatrix3D when the matrix is (nearly) singular.
TZPMatrix3D InverseMatrix(const TZPMatrix3D& M);
float VectorLength(const TZPVector3D& V); // W ignored
TZPVector3D Normalize(const TZPVector3D& V);
float DotProduct(const TZPVector3D& V1, const TZPVector3D& V2);
TZPVector3D Subtract(const TZPVector3D& V1, const TZPVector3D& V2);
TZPVector3D Combine(const TZPVector3D& V1, const TZPVector3D& V2, float F1, float F2);
// False, IntersectPoint untouched, for a ray parallel to the plane or pointing away from it.
bool RayCastPlaneIntersect(const TZPVector3D& ARayStart, const TZPVector3D& ARayVector,
                           const TZPVector3D& APlanePoint, const TZPVector3D& APlaneNormal,
                           TZPVector3D& AIntersectPoint);

// Start + (Stop − Start) × Time in double precision.
double Interpolate(double AStart, double AStop, double ATime);
TZPPoint Interpolate(const TZPPoint& AStart, const TZPPoint& AStop, double ATime);
TZPColorF Interpolate(const TZPColorF& AStart, const TZPColorF& AStop, double ATime);
TZPMatrix3D Interpolate(const TZPMatrix3D& AStart, const TZPMatrix3D& AStop, double ATime);

TZPPoint PointOnBezier(const TZPPoint& P1, const TZPPoint& P2, const TZPPoint& P3, const TZPPoint& P4,
                       float T);

// Normalised Gaussian weights for a standard deviation of ARadius pixels, trimmed where the tail
// no longer matters. A radius <= 0 or NaN gives the identity kernel (Size 1, weights 0, 1, 0).
void MakeGaussianKernel(TKernel& K, float ARadius);

// Seconds of a monotonic clock.
double GetCurTime();

enum TZPValueKind : uint8_t {
    ivNull,
    ivObject,
    ivFloat,
    ivInt,
    ivPoint,
    ivRect,
    ivSize,
    ivColor,
    ivMatrix,
    ivMatrix3D,
};

// Payload bytes per kind. The object entry counts a 32-bit reference; on this target a reference
// is wider, so object values are copied through AsObject, never by this count.
inline constexpr std::array<int, 10> ValueBytes = {0, 4, 4, 4, 8, 16, 8, 16, 36, 64};

// A tagged value: property values of animations and filter inputs set by name. It owns nothing;
// an object value only refers to its object. Accessors of the wrong kind raise rtl::Exception.
class TZPValue {
public:
    TZPValue() noexcept = default;
    TZPValue(float AValue) noexcept { Store(ivFloat, AValue); }
    TZPValue(double AValue) noexcept { Store(ivFloat, float(AValue)); }
    TZPValue(int32_t AValue) noexcept { Store(ivInt, AValue); }
    TZPValue(rtl::TObject* AValue) noexcept { Store(ivObject, AValue); }
    TZPValue(const TZPPoint& AValue) noexcept { Store(ivPoint, AValue); }
    TZPValue(const TZPRect& AValue) noexcept { Store(ivRect, AValue); }
    TZPValue(const TZPSize& AValue) noexcept { Store(ivSize, AValue); }
    TZPValue(const TZPColorF& AValue) noexcept { Store(ivColor, AValue); }
    TZPValue(const TZPMatrix& AValue) noexcept { Store(ivMatrix, AValue); }
    TZPValue(const TZPMatrix3D& AValue) noexcept { Store(ivMatrix3D, AValue); }

    static TZPValue Null() noexcept { return {}; }

    TZPValueKind Kind() const noexcept { return FKind; }
    bool IsNull() const noexcept { return FKind == ivNull; }

    float AsFloat() const; // null gives 0, an integer is converted
    int32_t AsInt() const; // null gives 0, a float is rounded half to even
    rtl::TObject* AsObject() const;
    TZPColorF AsColor() const;
    TZPPoint AsPoint() const;
    TZPRect AsRect() const;
    TZPSize AsSize() const;
    TZPMatrix AsMatrix() const;
    TZPMatrix3D AsMatrix3D() const;

private:
    static constexpr int PayloadSize = 64;

    template <class T> void Store(TZPValueKind AKind, const T& AValue) noexcept {
        static_assert(sizeof(T) <= PayloadSize);
        FKind = AKind;
        std::memcpy(FPayload, &AValue, sizeof(T));
    }
    template <class T> T Load() const noexcept {
        T Result;
        std::memcpy(&Result, FPayload, sizeof(T));
        return Result;
    }
    // The payload as T when the value is of AKind; raises AMessage otherwise.
    template <class T> T LoadKind(TZPValueKind AKind, const char* AMessage) const;

    TZPValueKind FKind = ivNull;
    alignas(8) unsigned char FPayload[PayloadSize] = {};
};

// Kind of Start decides: floats and integers interpolate as numbers (integers rounded half to
// even), points, sizes, colours and 4x4 matrices component by component with Stop read as the
// same kind; every other kind gives a null value.
TZPValue Interpolate(const TZPValue& AStart, const TZPValue& AStop, double ATime);


// ---- Property access by name ----------------------------------------------------------------

// The records a property may carry through TZPValue; all are floats only, so forms write them as
// lists of numbers.
RTL_FLOAT_RECORD(TZPPoint)
RTL_FLOAT_RECORD(TZPSize)
RTL_FLOAT_RECORD(TZPRect)
RTL_FLOAT_RECORD(TZPColorF)
RTL_FLOAT_RECORD(TZPMatrix)
RTL_FLOAT_RECORD(TZPMatrix3D)

// Public and published properties of the instance's actual class and its ancestors, matched
// without regard to case, the most derived declaration first. Proc, when given, sees the property.
bool RttiFindProperty(rtl::TObject* Instance, std::string_view PropertyName,
                      const std::function<void(const rtl::TRttiProperty&)>& Proc = nullptr);
// Writes through the property's own setter. False, and nothing written, when there is no such
// property; "Invalid property type" for kinds a value cannot carry, the accessor's message for a
// value of the wrong kind.
bool ZPSetValue(rtl::TObject* Instance, std::string_view PropertyName, const TZPValue& Value);
// A null value when there is no such property.
TZPValue ZPGetValue(rtl::TObject* Instance, std::string_view PropertyName);

// Base of filters and layers: properties by name, with a hook for names no property has.
class TZPPersistent : public rtl::TPersistent {
    RTL_CLASS(TZPPersistent, rtl::TPersistent)
public:
    TZPPersistent() = default;
    ~TZPPersistent() override;

    TZPValue GetValue(std::string_view AName);
    // Writes the property, else hands the name to DoSetValue; ValueChanged runs in both cases.
    void SetValue(std::string_view AName, const TZPValue& AValue);
    bool PropertyExists(std::string_view AName);
    // The properties the object's own class declares (not its ancestors'), in declaration order.
    rtl::TStrings* PropertyNames();

protected:
    virtual TZPValue DoGetValue(std::string_view AName);
    virtual void DoSetValue(std::string_view AName, const TZPValue& AValue);
    virtual void ValueChanged();

private:
    rtl::Owned<rtl::TStringList> FNames;
};

// Sorted, case-insensitive name to pointer map.
class TZPDictionary : public rtl::TStringList {
    RTL_CLASS(TZPDictionary, rtl::TStringList)
public:
    using TValuePointer = void*;

    TZPDictionary();
    // The list's own Add stays reachable: it stores a key with no value.
    using rtl::TStringList::Add;
    // False, and nothing stored, when the key is present.
    bool Add(const std::string& AKey, void* AValue);
    bool TryGetValue(std::string_view AKey, void*& AValue) const;
    bool ContainsKey(std::string_view AKey) const;
};

// Sorted, case-insensitive name to object map; an owning one frees the objects of the entries it
// deletes, clears or holds when destroyed.
class TZPObjectDictionary : public rtl::TStringList {
    RTL_CLASS(TZPObjectDictionary, rtl::TStringList)
public:
    using TValuePointer = rtl::TObject*;

    explicit TZPObjectDictionary(bool AOwned = false);
    ~TZPObjectDictionary() override;

    // The list's own Add stays reachable: it stores a key with no object.
    using rtl::TStringList::Add;
    // False, and nothing stored, when the key is present: the object stays with the caller.
    bool Add(const std::string& AKey, rtl::TObject* AValue);
    bool TryGetValue(std::string_view AKey, rtl::TObject*& AValue) const;
    bool ContainsKey(std::string_view AKey) const;
    void Remove(std::string_view AKey);
    void RemoveByValue(const rtl::TObject* AValue);
    void Clear() override;
    void Delete(int AIndex) override;
    bool GetOwned() const { return FOwned; }

private:
    void FreeAll();
    bool FOwned;
};

// A dictionary that hands back what its users store in it, TValue, instead of the untyped pointer;
// TBase is TZPDictionary or TZPObjectDictionary. An object dictionary checks the type on the way
// out, so an entry of another class reads as present with a null value.
template <class TBase, class TValue> class TZPTypedDictionary : public TBase {
public:
    using TBase::TBase;
    using TBase::TryGetValue;

    bool TryGetValue(std::string_view AKey, TValue*& AValue) const {
        typename TBase::TValuePointer Value = nullptr;
        const bool Found = TBase::TryGetValue(AKey, Value);
        if constexpr (std::is_same_v<typename TBase::TValuePointer, void*>)
            AValue = static_cast<TValue*>(Value);
        else
            AValue = dynamic_cast<TValue*>(Value);
        return Found;
    }
};

// ---- Pixel formats and pixel conversion -----------------------------------------------------

// Memory layouts of 8-bit channels, named in memory order; X bytes are unused.
enum TZPPixelFormat { pfNone, pfRGB, pfRGBX, pfRGBA, pfBGR, pfBGRX, pfBGRA };
RTL_ENUM(TZPPixelFormat, pfNone, pfRGB, pfRGBX, pfRGBA, pfBGR, pfBGRX, pfBGRA)

inline constexpr std::array<int, 7> PixelFormatBytes = {0, 3, 4, 4, 3, 4, 4};

int ScanlineBytes(TZPPixelFormat APixelFormat, int AWidth);
void* ScanlinePtr(void* ABits, int APitch, int ALine);
void* ScanlinePtr(void* ABits, TZPPixelFormat APixelFormat, int AWidth, int ALine);
void* PixelPtrPitch(void* ABits, TZPPixelFormat APixelFormat, int APitch, int X, int Y);
void* PixelPtr(void* ABits, TZPPixelFormat APixelFormat, int AWidth, int X, int Y);

// Single pixels go through TZPColor (pfBGRA order). Nothing is premultiplied or un-premultiplied on
// the way; X bytes are ignored when read and left as they are when written. pfNone raises
// "Invalid pixel format".
TZPColor ToColor(const void* AInput, TZPPixelFormat AInputFormat);
void FromColor(TZPColor AColor, void* AOutput, TZPPixelFormat AOutputFormat);
void ConvertPixel(const void* AInput, TZPPixelFormat AInputFormat, void* AOutput,
                  TZPPixelFormat AOutputFormat);
// Packed rows; both formats are checked before the first byte is written.
void ConvertScanline(const void* AInput, void* AOutput, int APixelCount, TZPPixelFormat AInputFormat,
                     TZPPixelFormat AOutputFormat);

// The bitmap into the PNG image; a 32-bit bitmap brings its alpha, straightened (clamped to 255)
// when the bitmap is premultiplied.
void CopyPngFromBitmap(vcl::TBitmap* B, vcl::TPngImage* P);

// ---- Abstract GPU resources -----------------------------------------------------------------
//
// A resource makes its device objects in CreateResource and releases them in DestroyResource.
// C++ base constructors and destructors do not reach overrides, so the most derived class calls
// CreateResourceGuarded from its constructor and DestroyResource (which must be idempotent) from
// its destructor; the bases' own calls only reach their empty versions.

enum TZPRenderWindowAttr { waMultisampling, waDepthStencil };
RTL_ENUM(TZPRenderWindowAttr, waMultisampling, waDepthStencil)
using TZPRenderWindowAttrs = rtl::TSet<TZPRenderWindowAttr>;

enum TZPTextureAttr { taAntialias, taMultisampling, taTileRepeat, taClampBorder, taDepthStencil };
RTL_ENUM(TZPTextureAttr, taAntialias, taMultisampling, taTileRepeat, taClampBorder, taDepthStencil)
using TZPTextureAttrs = rtl::TSet<TZPTextureAttr>;

enum TZPCullMode { cmNone, cmFront, cmBack };
RTL_ENUM(TZPCullMode, cmNone, cmFront, cmBack)
enum TZPBlendMode { bmDisable, bmNormal, bmAdditive };
RTL_ENUM(TZPBlendMode, bmDisable, bmNormal, bmAdditive)
enum TZPDepthTest { dtEnabled, dtDisabled };
RTL_ENUM(TZPDepthTest, dtEnabled, dtDisabled)
// The shader stage a constant buffer belongs to.
enum TZPProgramType { ptVertex, ptPixel };
RTL_ENUM(TZPProgramType, ptVertex, ptPixel)

// TZPVertex as the vertex shaders read it.
inline constexpr d3d::D3D10_INPUT_ELEMENT_DESC DefaultVertexLayout[] = {
    {"POSITION", 0, d3d::DXGI_FORMAT_R32G32_FLOAT, 0, 0, d3d::D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, d3d::DXGI_FORMAT_R32G32_FLOAT, 0, 8, d3d::D3D10_INPUT_PER_VERTEX_DATA, 0},
};

// A render target bound to a window.
class TZPRenderWindow : public rtl::TObject {
    RTL_CLASS(TZPRenderWindow, rtl::TObject)
public:
    // "Can't create render window" for a width or height of 0 or less, before anything is made.
    TZPRenderWindow(TZPRenderWindowAttrs AAttrs, int AWidth, int AHeight);
    ~TZPRenderWindow() override;

    TZPRenderWindowAttrs GetAttrs() const { return FAttrs; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }

    // Remakes the resources at the new size; a size of 0 or less, or the current size, does nothing.
    void Resize(int AWidth, int AHeight);

    virtual void CreateResource() {}
    virtual void DestroyResource() {}
    virtual void Present() {}

protected:
    // CreateResource; when it throws, DestroyResource before the exception goes on.
    void CreateResourceGuarded();

private:
    TZPRenderWindowAttrs FAttrs;
    int FWidth = 0;
    int FHeight = 0;
};

// A GPU texture. It never changes size: whoever needs another size makes another texture.
class TZPTexture : public rtl::TPersistent {
    RTL_CLASS(TZPTexture, rtl::TPersistent)
public:
    TZPTexture(TZPTextureAttrs AAttrs, int AWidth, int AHeight, TZPPixelFormat APixelFormat);
    ~TZPTexture() override;

    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    int GetBytesPerPixel() const { return FBytesPerPixel; }
    TZPPixelFormat GetPixelFormat() const { return FPixelFormat; }
    TZPTextureAttrs GetAttrs() const { return FAttrs; }
    vcl::TRect GetExtent() const { return vcl::TRect(0, 0, FWidth, FHeight); }

    virtual void CreateResource() {}
    virtual void DestroyResource() {}
    // Binds the texture and its sampler to texture and sampler slot AChannel; Deactivate unbinds both.
    virtual void Activate(int AChannel);
    virtual void Deactivate(int AChannel);

protected:
    void CreateResourceGuarded();

private:
    TZPTextureAttrs FAttrs;
    int FWidth = 0;
    int FHeight = 0;
    int FBytesPerPixel = 0;
    TZPPixelFormat FPixelFormat = pfNone;
};

// A texture the CPU fills. Map and Unmap raise the abstract-call error unless overridden.
class TZPMapTexture : public TZPTexture {
    RTL_CLASS(TZPMapTexture, TZPTexture)
public:
    using TZPTexture::TZPTexture;

    virtual void Map(void*& ABits, int& APitch);
    virtual void Unmap();
};

// A texture that is rendered into and read back.
class TZPRenderTexture : public TZPTexture {
    RTL_CLASS(TZPRenderTexture, TZPTexture)
public:
    using TZPTexture::TZPTexture;

    // Rect's pixels into ABits, a packed buffer of the whole texture's size; with AFlip, row y of
    // the buffer takes source row Height - 1 - y. Raises the abstract-call error unless overridden.
    virtual void ReadPixels(void* ABits, const vcl::TRect& ARect, bool AFlip);
};

// A vertex and pixel shader pair with constants set by name. Index selects the 16-byte register
// of an array constant. Every operation raises the abstract-call error unless overridden.
class TZPProgram : public rtl::TObject {
    RTL_CLASS(TZPProgram, rtl::TObject)
public:
    TZPProgram() = default;

    virtual void Activate();
    virtual void Deactivate();
    virtual void SetInt(std::string_view AName, uint32_t AValue, int AIndex = 0);
    virtual void SetValue(std::string_view AName, float AValue, int AIndex = 0);
    virtual void SetValue(std::string_view AName, const TZPVector3D& AValue, int AIndex = 0);
    virtual void SetValue(std::string_view AName, const TZPColorF& AValue, int AIndex = 0);
    virtual void SetValue(std::string_view AName, const TZPMatrix& AValue);
    virtual void SetValue(std::string_view AName, const TZPMatrix3D& AValue);
};

} // namespace zephra
