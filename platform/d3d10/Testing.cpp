// platform/d3d10/Testing.cpp
// State behind the test seams: injected failures, recorded device creations, live-object counts.
#include "platform/d3d10/Testing.h"
#include "platform/d3d10/Objects.h"

#include <array>

namespace d3d::impl {

namespace {

// Remaining counts down the calls at this point that are still to come, and Result is what the
// call that brings it to zero returns.
struct TPendingFailure {
    unsigned Remaining = 0; // 0: none pending
    HRESULT Result = E_OUTOFMEMORY;
};

// Every seam value lives in one object. Each array is indexed by its enum value and sized by that
// enum's Count member.
struct TTestingState {
    // Changed only by CountObject; Reset leaves these counts alone, so live-object checks survive
    // a Reset between tests.
    std::array<size_t, size_t(ObjectKind::Count)> Live{};
    std::array<TPendingFailure, size_t(FailPoint::Count)> Failures{};
    std::array<size_t, size_t(FailPoint::Count)> Calls{};
    bool HardwareAvailable = true;
    bool WarpAvailable = true;
    bool NullAvailable = true;
    bool Level10_0Available = true;
    bool Level10_1Available = true;
    bool ConvolutionAvailable = true;
    std::vector<seams::DeviceAttempt> Attempts;
};

// A function-local static, so the state is built on first use whichever file calls in first.
TTestingState& State() {
    static TTestingState Instance;
    return Instance;
}

} // namespace

// A Delta of -1 becomes SIZE_MAX as size_t, and unsigned wraparound turns the addition into a
// decrement: 3 + size_t(-1) == 2.
void CountObject(ObjectKind Kind, int Delta) {
    State().Live[size_t(Kind)] += size_t(Delta);
}

// The call is counted before the failure check, so failed calls are included. For example, after
// FailNth(P, 2), the first call moves Remaining from 2 to 1 and returns false, the second moves it
// from 1 to 0 and returns true with Result, and later calls see 0 and pass.
bool InjectedFailure(FailPoint Point, HRESULT& Result) {
    ++State().Calls[size_t(Point)];
    TPendingFailure& Failure = State().Failures[size_t(Point)];
    if (Failure.Remaining == 0 || --Failure.Remaining != 0)
        return false;
    Result = Failure.Result;
    return true;
}

// REFERENCE, SOFTWARE and any other value are never reported available, so creating a device with
// them always fails.
bool DriverAvailable(D3D10_DRIVER_TYPE DriverType) {
    switch (DriverType) {
    case D3D10_DRIVER_TYPE_HARDWARE:
        return State().HardwareAvailable;
    case D3D10_DRIVER_TYPE_WARP:
        return State().WarpAvailable;
    case D3D10_DRIVER_TYPE_NULL:
        return State().NullAvailable;
    default:
        return false;
    }
}

// Any level other than 10_1 reads the 10_0 flag.
bool FeatureLevelAvailable(D3D10_FEATURE_LEVEL1 Level) {
    return Level == D3D10_FEATURE_LEVEL_10_1 ? State().Level10_1Available : State().Level10_0Available;
}

bool ConvolutionAvailable() {
    return State().ConvolutionAvailable;
}

// Appends in call order; entries are removed only by ClearDeviceAttempts or Reset.
void RecordDeviceAttempt(D3D10_DRIVER_TYPE DriverType, D3D10_FEATURE_LEVEL1 Level, HRESULT Result) {
    State().Attempts.push_back({DriverType, Level, Result});
}

} // namespace d3d::impl

namespace d3d::seams {

// Other driver types are ignored, and DriverAvailable already reports them unavailable.
void SetDriverAvailable(D3D10_DRIVER_TYPE DriverType, bool Available) {
    auto& S = impl::State();
    if (DriverType == D3D10_DRIVER_TYPE_HARDWARE)
        S.HardwareAvailable = Available;
    else if (DriverType == D3D10_DRIVER_TYPE_WARP)
        S.WarpAvailable = Available;
    else if (DriverType == D3D10_DRIVER_TYPE_NULL)
        S.NullAvailable = Available;
}

void SetFeatureLevelAvailable(D3D10_FEATURE_LEVEL1 Level, bool Available) {
    auto& S = impl::State();
    (Level == D3D10_FEATURE_LEVEL_10_1 ? S.Level10_1Available : S.Level10_0Available) = Available;
}

void SetConvolutionAvailable(bool Available) {
    impl::State().ConvolutionAvailable = Available;
}

// Overwrites any pending failure for this point. N of 0 leaves Remaining at 0, which cancels the
// failure.
void FailNth(FailPoint Point, unsigned N, HRESULT Result) {
    impl::State().Failures[size_t(Point)] = {N, Result};
}

size_t CallCount(FailPoint Point) {
    return impl::State().Calls[size_t(Point)];
}

void ClearCallCounts() {
    impl::State().Calls = {};
}

const std::vector<DeviceAttempt>& DeviceAttempts() {
    return impl::State().Attempts;
}

void ClearDeviceAttempts() {
    impl::State().Attempts.clear();
}

size_t LiveObjects(ObjectKind Kind) {
    return impl::State().Live[size_t(Kind)];
}

size_t LiveObjects() {
    size_t Total = 0;
    for (size_t Count : impl::State().Live)
        Total += Count;
    return Total;
}

// Live counts are deliberately not touched.
void Reset() {
    auto& S = impl::State();
    S.Failures = {};
    S.Calls = {};
    S.HardwareAvailable = S.WarpAvailable = S.NullAvailable = true;
    S.Level10_0Available = S.Level10_1Available = true;
    S.ConvolutionAvailable = true;
    S.Attempts.clear();
}

// A null device, or one whose QueryInterface does not yield the layer's own device, reports
// D3D10_DRIVER_TYPE_NULL. The ComPtr releases the queried reference on return.
D3D10_DRIVER_TYPE DriverTypeOf(ID3D10Device* Device) {
    ComPtr<impl::TDevice> Impl;
    if (!Device ||
        FAILED(Device->QueryInterface(impl::IID_TDevice, reinterpret_cast<void**>(Impl.GetAddressOf()))))
        return D3D10_DRIVER_TYPE_NULL;
    return Impl->DriverType();
}

// Gives an empty string for a null device or one that is not the layer's own.
std::string RendererOf(ID3D10Device* Device) {
    ComPtr<impl::TDevice> Impl;
    if (!Device ||
        FAILED(Device->QueryInterface(impl::IID_TDevice, reinterpret_cast<void**>(Impl.GetAddressOf()))))
        return {};
    return Impl->Renderer();
}

size_t LinkedPrograms(ID3D10Device* Device) {
    ComPtr<impl::TDevice> Impl;
    if (!Device ||
        FAILED(Device->QueryInterface(impl::IID_TDevice, reinterpret_cast<void**>(Impl.GetAddressOf()))))
        return 0;
    return Impl->LinkedPrograms();
}

bool HardwareDevicePresent() {
    return impl::HardwareDevicePresent();
}

} // namespace d3d::seams
