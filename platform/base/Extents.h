// platform/base/Extents.h: the range every position and size on a surface is kept in.
#pragma once
#include <algorithm>
#include <cstdint>

namespace win {

// Positions lie within +-MaxWindowCoordinate and sizes (widths, heights, margins, line widths, item
// heights) within 0..MaxWindowCoordinate: far past any screen, yet a position plus a few sizes, or
// the origins of windows nested a hundred deep, still fit an int. Setters store values clamped or
// refuse them by these; arithmetic on values so kept cannot overflow.
constexpr int MaxWindowCoordinate = 1 << 24;

constexpr int ClampCoordinate(int64_t AValue) {
    return int(std::clamp<int64_t>(AValue, -MaxWindowCoordinate, MaxWindowCoordinate));
}
constexpr int ClampExtent(int64_t AValue) {
    return int(std::clamp<int64_t>(AValue, 0, MaxWindowCoordinate));
}
constexpr bool IsExtent(int64_t AValue) {
    return AValue >= 0 && AValue <= MaxWindowCoordinate;
}
constexpr bool IsCoordinate(int64_t AValue) {
    return AValue >= -MaxWindowCoordinate && AValue <= MaxWindowCoordinate;
}

} // namespace win
