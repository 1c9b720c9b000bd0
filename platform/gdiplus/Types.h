// platform/gdiplus/Types.h
// Values and records of the vector API: colours, rectangles, points, status codes and the mode
// enumerations. Enumerators are unscoped so callers write gdip::SmoothingModeHighQuality, as the
// libraries name them.
#pragma once
#include "platform/base/Types.h"

#include <cstdint>

namespace gdip {

using win::BOOL;
using win::BYTE;
using win::HBITMAP;
using win::HDC;
using win::HFONT;
using win::HPALETTE;
using win::UINT;

using REAL = float;
using INT = int32_t;
using LANGID = uint16_t;
// The default Language of a string format.
constexpr LANGID LANG_NEUTRAL = 0;

// 0xAARRGGBB with straight (not premultiplied) alpha.
using ARGB = uint32_t;

// Each byte is widened to the 32-bit ARGB before shifting, so alpha moves into the top byte
// without a signed shift; MakeColor(0x80, 0x10, 0x20, 0x30) gives 0x80102030.
constexpr ARGB MakeColor(BYTE A, BYTE R, BYTE G, BYTE B) {
    return (ARGB(A) << 24) | (ARGB(R) << 16) | (ARGB(G) << 8) | ARGB(B);
}
// A three-byte call picks this overload and gets an opaque colour: MakeColor(0x10, 0x20, 0x30) is
// 0xFF102030.
constexpr ARGB MakeColor(BYTE R, BYTE G, BYTE B) {
    return MakeColor(255, R, G, B);
}
// Each getter shifts its byte to the bottom and lets the BYTE cast drop the bits above it; for
// 0x80102030 alpha is 0x80, red 0x10, green 0x20 and blue 0x30.
constexpr BYTE GetAlpha(ARGB C) {
    return BYTE(C >> 24);
}
constexpr BYTE GetRed(ARGB C) {
    return BYTE(C >> 16);
}
constexpr BYTE GetGreen(ARGB C) {
    return BYTE(C >> 8);
}
constexpr BYTE GetBlue(ARGB C) {
    return BYTE(C);
}

// The defaulted equality compares members exactly as floats, with no tolerance, so a point with a
// NaN coordinate never equals anything.
struct TGPPointF {
    REAL X = 0;
    REAL Y = 0;
    friend bool operator==(const TGPPointF&, const TGPPointF&) = default;
};

struct TGPSizeF {
    REAL Width = 0;
    REAL Height = 0;
    friend bool operator==(const TGPSizeF&, const TGPSizeF&) = default;
};

// The float rectangle, compared member by member with exact float equality like TGPPointF.
struct TGPRectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
    friend bool operator==(const TGPRectF&, const TGPRectF&) = default;
};

// The integer rectangle; it is a separate type from TGPRectF, with no conversion between them
// declared here.
struct TGPRect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
    friend bool operator==(const TGPRect&, const TGPRect&) = default;
};

// These helpers only brace-initialise the records in member order.
constexpr TGPPointF MakePoint(REAL X, REAL Y) {
    return {X, Y};
}
constexpr TGPRectF MakeRect(REAL X, REAL Y, REAL AWidth, REAL AHeight) {
    return {X, Y, AWidth, AHeight};
}
// Passing int and float arguments together, as in MakeRect(0, 0, 1.5f, 2), is ambiguous between
// the two overloads and does not compile, so callers must keep all four the same kind.
constexpr TGPRect MakeRect(INT X, INT Y, INT AWidth, INT AHeight) {
    return {X, Y, AWidth, AHeight};
}

// Ok is zero, so any nonzero Status is a failure and a Status can be tested directly as a
// condition.
enum Status : INT {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// The Invalid enumerators are -1 and sit outside the range of the real modes.
enum SmoothingMode : INT {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

// Default, HighSpeed and None put pixel centres on integer coordinates; Half and HighQuality put
// pixel edges there.
enum PixelOffsetMode : INT {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

// Text rendering hints, held as INT like the other mode enumerations.
enum TextRenderingHint : INT {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

// Only two compositing modes exist.
enum CompositingMode : INT {
    CompositingModeSourceOver = 0,
    CompositingModeSourceCopy = 1,
};

enum CompositingQuality : INT {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum InterpolationMode : INT {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum FillMode : INT {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

enum CombineMode : INT {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

enum MatrixOrder : INT {
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1,
};

enum DashStyle : INT {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

// DashCap's values are not contiguous, so code must not treat them as a dense range.
enum DashCap : INT {
    DashCapFlat = 0,
    DashCapRound = 2,
    DashCapTriangle = 3,
};

enum LineCap : INT {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
};

enum LineJoin : INT {
    LineJoinMiter = 0,
    LineJoinBevel = 1,
    LineJoinRound = 2,
    LineJoinMiterClipped = 3,
};

enum PenAlignment : INT {
    PenAlignmentCenter = 0,
    PenAlignmentInset = 1,
};

enum BrushType : INT {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};

enum WrapMode : INT {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4,
};

enum LinearGradientMode : INT {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

// Near and Far follow the reading direction, as TGPStringFormat::SetAlignment describes.
enum StringAlignment : INT {
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2,
};

enum StringTrimming : INT {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

// What each prefix mode does to '&' is described at TGPStringFormat::SetHotkeyPrefix.
enum HotkeyPrefix : INT {
    HotkeyPrefixNone = 0,
    HotkeyPrefixShow = 1,
    HotkeyPrefixHide = 2,
};

// Bits of a string format's flags.
constexpr INT StringFormatFlagsDirectionRightToLeft = 0x0001;
// The flags are single bits and combine with '|', for example NoWrap | NoClip gives 0x5000.
constexpr INT StringFormatFlagsDirectionVertical = 0x0002;
constexpr INT StringFormatFlagsNoFitBlackBox = 0x0004;
constexpr INT StringFormatFlagsDisplayFormatControl = 0x0020;
constexpr INT StringFormatFlagsNoFontFallback = 0x0400;
constexpr INT StringFormatFlagsMeasureTrailingSpaces = 0x0800;
constexpr INT StringFormatFlagsNoWrap = 0x1000;
constexpr INT StringFormatFlagsLineLimit = 0x2000;
constexpr INT StringFormatFlagsNoClip = 0x4000;

// TGPFont reads UnitPixel, UnitWorld and UnitDisplay as pixels and UnitPoint as points at 96 dpi.
enum Unit : INT {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

// Bits of a font's style.
constexpr INT FontStyleRegular = 0;
// Bold and Italic are separate bits, so FontStyleBoldItalic is exactly Bold | Italic, 1 | 2 = 3;
// Underline and Strikeout add further bits.
constexpr INT FontStyleBold = 1;
constexpr INT FontStyleItalic = 2;
constexpr INT FontStyleBoldItalic = 3;
constexpr INT FontStyleUnderline = 4;
constexpr INT FontStyleStrikeout = 8;

// Pixel formats keep their well-known values: bits 8-15 are the bits per pixel.
using PixelFormat = INT;
constexpr PixelFormat PixelFormatUndefined = 0;
// GetPixelFormatSize gives 24 for this format and 32 for the three formats below it.
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// The format is shifted right by 8 and masked to one byte; for 0x00021808 that is 0x218 & 0xFF =
// 0x18, that is 24 bits per pixel.
constexpr UINT GetPixelFormatSize(PixelFormat AFormat) {
    return (UINT(AFormat) >> 8) & 0xFF;
}

// Bits of LockBits' flags.
constexpr UINT ImageLockModeRead = 0x0001;
// The lock modes are bits, so a read-write lock passes ImageLockModeRead | ImageLockModeWrite,
// which is 3.
constexpr UINT ImageLockModeWrite = 0x0002;
constexpr UINT ImageLockModeUserInputBuf = 0x0004;

// Stride is a signed INT and Scan0 is untyped, so code that walks rows does its own byte
// arithmetic, with PixelFormat giving the bits per pixel.
struct TBitmapData {
    UINT Width = 0;
    UINT Height = 0;
    INT Stride = 0;
    gdip::PixelFormat PixelFormat = PixelFormatUndefined;
    void* Scan0 = nullptr;
    uintptr_t Reserved = 0;
};

} // namespace gdip
