// platform/rtl/Math.cpp: checked double-to-integer conversions and MulDiv
#include "platform/rtl/Math.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

namespace rtl {

namespace {

[[noreturn]] void InvalidOp() {
    throw EInvalidOp("Invalid floating point operation");
}

// AValue must already be integral.
int64_t ToInt64(double AValue) {
    // -2^63 is representable and in range; 2^63 is the first double above INT64_MAX.
    if (!(AValue >= -0x1p63 && AValue < 0x1p63))
        InvalidOp();
    return static_cast<int64_t>(AValue);
}

double CheckFinite(double AValue) {
    if (!std::isfinite(AValue))
        InvalidOp();
    return AValue;
}

} // namespace

int64_t Round(double AValue) {
    // x - trunc(x) is exact, so the tie test sees the true fraction; floor(x + 0.5) would round
    // 0.49999999999999994 up and lose the last bit of odd numbers above 2^52.
    double Whole = std::trunc(CheckFinite(AValue));
    const double Fraction = std::fabs(AValue - Whole);
    const double Step = AValue < 0 ? -1.0 : 1.0;
    if (Fraction > 0.5 || (Fraction == 0.5 && std::fmod(Whole, 2.0) != 0))
        Whole += Step;
    return ToInt64(Whole);
}

int64_t Trunc(double AValue) {
    return ToInt64(std::trunc(CheckFinite(AValue)));
}
int64_t Ceil(double AValue) {
    return ToInt64(std::ceil(CheckFinite(AValue)));
}
int64_t Floor(double AValue) {
    return ToInt64(std::floor(CheckFinite(AValue)));
}

int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
    if (C == 0)
        return -1;
    const int64_t Product = int64_t(A) * B;
    int64_t Quotient = Product / C;
    const int64_t Remainder = Product % C;
    if (2 * (Remainder < 0 ? -Remainder : Remainder) >= (C < 0 ? -int64_t(C) : int64_t(C)))
        Quotient += ((Product < 0) == (C < 0)) ? 1 : -1;
    if (Quotient < INT32_MIN || Quotient > INT32_MAX)
        return -1;
    return static_cast<int32_t>(Quotient);
}

bool SameValue(double A, double B, double AEpsilon) {
    if (AEpsilon == 0)
        AEpsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
    return A == B || std::fabs(A - B) <= AEpsilon;
}

namespace {

struct TRandomState {
    std::mutex Lock;
    std::mt19937 Engine{0x5EED};
};

TRandomState& RandomState() {
    static TRandomState State;
    return State;
}

uint32_t NextBits() {
    TRandomState& S = RandomState();
    std::lock_guard L(S.Lock);
    return static_cast<uint32_t>(S.Engine());
}

} // namespace

int32_t Random(int32_t ARange) {
    if (ARange <= 0)
        return 0;
    // Multiply-shift instead of a std distribution: the sequence for a seed is the same everywhere.
    return static_cast<int32_t>((uint64_t(NextBits()) * uint64_t(ARange)) >> 32);
}

double Random() {
    uint64_t High, Low;
    {
        TRandomState& S = RandomState();
        std::lock_guard L(S.Lock);
        High = S.Engine();
        Low = S.Engine();
    }
    return double(((High << 32) | Low) >> 11) * 0x1p-53;
}

int32_t RandomRange(int32_t AFrom, int32_t ATo) {
    const int64_t Low = std::min(AFrom, ATo);
    const int64_t Span = std::max<int64_t>(AFrom, ATo) - Low;
    return static_cast<int32_t>(Low + int64_t((uint64_t(NextBits()) * uint64_t(Span)) >> 32));
}

void Randomize() {
    std::random_device Device;
    const auto Ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    SetRandSeed(Device() ^ static_cast<uint32_t>(Ticks) ^ static_cast<uint32_t>(uint64_t(Ticks) >> 32));
}

void SetRandSeed(uint32_t ASeed) {
    TRandomState& S = RandomState();
    std::lock_guard L(S.Lock);
    S.Engine.seed(ASeed);
}

} // namespace rtl
