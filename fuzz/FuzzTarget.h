// fuzz/FuzzTarget.h
// What the fuzz targets share: each target's one entry point (FuzzOne, in a namespace named after
// the target, so the replay program can hold all of them), the program start-up they need, and a
// reader that turns the input bytes into values.
//
// FuzzOne returns normally for every allowed outcome; anything else (an exception outside the
// allowed set, a leak it can see, a sanitizer report) escapes and counts as a finding.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vcl {
class TBitmap;
class TWinControl;
} // namespace vcl

namespace fuzz {

// The in-memory screen, the GPU's software driver and every unit started; once per process.
void StartProgram();
// Units finalized in reverse, for programs that end normally (the replay).
void EndProgram();

// Consumes the input front to back; past the end every read gives zeros or empty strings.
class TInput {
public:
    TInput(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}
    bool Empty() const { return FPos >= FSize; }
    uint8_t Byte();
    int32_t Int32();
    float Float();
    double Double();
    // Up to AMaxLength bytes, as they come.
    std::string Text(size_t AMaxLength);
    // N values in input order. Arguments of one call are evaluated in an order compilers choose
    // differently, so calls take their values from these arrays and replays read what fuzzing read.
    template <size_t N> std::array<float, N> Floats() {
        std::array<float, N> A;
        for (float& V : A)
            V = Float();
        return A;
    }
    template <size_t N> std::array<int32_t, N> Ints() {
        std::array<int32_t, N> A;
        for (int32_t& V : A)
            V = Int32();
        return A;
    }

private:
    template <class T> T Raw();
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

[[noreturn]] void Finding(const std::string& AWhat);

// Paints AControl into a bitmap, unless one of its controls would need a paint buffer of more than
// 2^22 pixels that still fits the largest bitmap (slow, not faulty). A control larger than the
// largest bitmap cannot have its buffer and says so with EOutOfResources; nothing else may come
// out of painting.
void PaintControl(vcl::TWinControl* AControl, vcl::TBitmap* ATarget);

} // namespace fuzz

namespace fuzz_form_reader {
void FuzzOne(const uint8_t* AData, size_t ASize);
}
namespace fuzz_images {
void FuzzOne(const uint8_t* AData, size_t ASize);
}
namespace fuzz_property_writes {
void FuzzOne(const uint8_t* AData, size_t ASize);
}
namespace fuzz_paint {
void FuzzOne(const uint8_t* AData, size_t ASize);
}
