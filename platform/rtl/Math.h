// platform/rtl/Math.h: checked double-to-integer conversions and MulDiv
#pragma once
#include <cstdint>

namespace rtl {

// Double to integer conversions. Each is exact for every double in range and raises EInvalidOp
// ("Invalid floating point operation") on NaN, infinities and results outside int64_t.
int64_t Round(double AValue); // half to even: 0.5 -> 0, 1.5 -> 2, -2.5 -> -2
int64_t Trunc(double AValue);
int64_t Ceil(double AValue);
int64_t Floor(double AValue);

// A * B / C on the exact 64-bit product, rounded half away from zero; -1 when C is 0 or the result
// does not fit int32_t (callers test for -1, so the error is not an exception).
int32_t MulDiv(int32_t A, int32_t B, int32_t C);

// Equal within AEpsilon; 0 picks an epsilon relative to the smaller magnitude (1e-12 of it, at
// least 1e-12).
bool SameValue(double A, double B, double AEpsilon = 0);

// One process-wide generator, safe to call from any thread. Seeded with a fixed value at start-up,
// so a program that never calls Randomize repeats its sequence.
int32_t Random(int32_t ARange);                  // 0 <= result < ARange; 0 when ARange <= 0
double Random();                                 // 0 <= result < 1
int32_t RandomRange(int32_t AFrom, int32_t ATo); // from the smaller up to, excluding, the larger
void Randomize();                                // seeds from the clock and the system's entropy
void SetRandSeed(uint32_t ASeed);

} // namespace rtl
