// fuzz/FuzzSupport.cpp
#include "FuzzTarget.h"

#include "platform/d3d10/Testing.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

void StartProgram() {
    static const bool Started = [] {
        win::SetBackend(win::CreateBackend("headless"));
        // The software rasteriser is the driver every machine has; a GPU would make runs differ.
        d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
        rtl::InitializeUnits();
        return true;
    }();
    (void)Started;
}

void EndProgram() {
    rtl::FinalizeUnits();
}

template <class T> T TInput::Raw() {
    T Value{};
    if (FPos < FSize) {
        const size_t N = std::min(sizeof(T), FSize - FPos);
        std::memcpy(&Value, FData + FPos, N);
        FPos += N;
    }
    return Value;
}

uint8_t TInput::Byte() {
    return Raw<uint8_t>();
}
int32_t TInput::Int32() {
    return Raw<int32_t>();
}
float TInput::Float() {
    return Raw<float>();
}
double TInput::Double() {
    return Raw<double>();
}

std::string TInput::Text(size_t AMaxLength) {
    const size_t Length = std::min<size_t>(Byte(), AMaxLength);
    std::string S;
    while (S.size() < Length && !Empty())
        S += char(Byte());
    return S;
}

namespace {

// A control whose paint buffer or window surface is this large costs seconds of filling memory
// (surfaces are capped at the largest bitmap, paint buffers fail past it): the cost follows the
// size, as it should, and says nothing about faults.
bool HasHugeBuffer(const vcl::TControl* AControl) {
    const int64_t Area = int64_t(AControl->GetWidth()) * AControl->GetHeight();
    if (Area > (int64_t(1) << 22) && (Area <= gdi::MaxBitmapPixels || !AControl->GetParent()))
        return true;
    if (const auto* Parent = dynamic_cast<const vcl::TWinControl*>(AControl))
        for (int I = 0; I < Parent->ControlCount(); ++I)
            if (HasHugeBuffer(Parent->Controls(I)))
                return true;
    return false;
}

} // namespace

void PaintControl(vcl::TWinControl* AControl, vcl::TBitmap* ATarget) {
    if (HasHugeBuffer(AControl))
        return;
    try {
        AControl->PaintTo(ATarget->GetCanvas(), 0, 0);
    } catch (const rtl::EOutOfResources&) {
        // Documented for bitmaps past the pixel cap; the control stays usable.
    }
}

void Finding(const std::string& AWhat) {
    std::fprintf(stderr, "FINDING: %s\n", AWhat.c_str());
    std::abort();
}

} // namespace fuzz
