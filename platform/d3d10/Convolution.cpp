// platform/d3d10/Convolution.cpp
// The software driver's one-axis convolution (Convolution.h): the source texture is read once, each
// line (or column strip) is widened to single-precision levels and convolved in place of a pixel
// shader's taps, and the result is uploaded into the target. The work is spread over as many
// threads as the software rasteriser uses.
//
// The sums are single precision like the shader's, so both paths round a sum to the same level
// except at exact ties: a blur that a glow then brightens shows no difference between them. (A
// 16-bit fixed-point kernel ran twice as fast but moved one level in every few dozen texels.)
#include "platform/d3d10/Convolution.h"
#include "platform/d3d10/Objects.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

// The helpers below take and return vectors only inside this file, always inlined: no call passes
// them by value, so the warning about their calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace d3d::impl {

namespace {

// Eight lanes (one AVX register, two SSE ones); the compiler makes one clone of each routine per
// instruction set and the loader picks the machine's. (Sixteen-lane vectors gained nothing with
// AVX-512 and ran four times slower where the compiler had to split them.)
using TLanes = float __attribute__((vector_size(32)));
constexpr int LaneCount = 8;

#define CONVOLUTION_CLONES __attribute__((target_clones("avx512f", "arch=x86-64-v3", "default")))

// Eight floats read where they stand (unaligned, aliasing the float storage): a plain vector load.
// Not a function: clang refuses any call that passes or returns a vector in the clone built without
// AVX, even an inlined one.
using TLanesAt = float __attribute__((vector_size(32), aligned(4), may_alias));
#define LoadLanes(AAt) (*reinterpret_cast<const TLanesAt*>(AAt))

inline uint8_t Narrow(float ASum) {
    return uint8_t(std::clamp(ASum + 0.5f, 0.0f, 255.0f));
}

using TInts = int32_t __attribute__((vector_size(32)));
using TBytes = uint8_t __attribute__((vector_size(8)));

// Narrow for sixteen lanes at once.
[[gnu::always_inline]] inline void StoreLanes(uint8_t* AOut, const TLanes& ASums) {
    const TLanes Zero = {};
    const TLanes Top = Zero + 255.0f;
    TLanes V = ASums + 0.5f;
    V = V < Zero ? Zero : V;
    V = V > Top ? Top : V;
    const TBytes Bytes = __builtin_convertvector(__builtin_convertvector(V, TInts), TBytes);
    std::memcpy(AOut, &Bytes, sizeof Bytes);
}

// AOut[i] for i in 0..ACount-1 from the centre samples ACentre[i] and the samples AStride apart on
// both sides, weighted by AWeights[0..ASide].
CONVOLUTION_CLONES void ConvolveLine(const float* ACentre, ptrdiff_t AStride, const float* AWeights,
                                     int ASide, uint8_t* AOut, int ACount) {
    int I = 0;
    // 32 channels at a time: the four sums stay in registers across all taps.
    for (; I + 4 * LaneCount <= ACount; I += 4 * LaneCount) {
        const float* C = ACentre + I;
        TLanes S0 = AWeights[0] * LoadLanes(C);
        TLanes S1 = AWeights[0] * LoadLanes(C + LaneCount);
        TLanes S2 = AWeights[0] * LoadLanes(C + 2 * LaneCount);
        TLanes S3 = AWeights[0] * LoadLanes(C + 3 * LaneCount);
        for (int K = 1; K <= ASide; ++K) {
            const float W = AWeights[K];
            const float* L = C - K * AStride;
            const float* R = C + K * AStride;
            S0 += W * (LoadLanes(L) + LoadLanes(R));
            S1 += W * (LoadLanes(L + LaneCount) + LoadLanes(R + LaneCount));
            S2 += W * (LoadLanes(L + 2 * LaneCount) + LoadLanes(R + 2 * LaneCount));
            S3 += W * (LoadLanes(L + 3 * LaneCount) + LoadLanes(R + 3 * LaneCount));
        }
        StoreLanes(AOut + I, S0);
        StoreLanes(AOut + I + LaneCount, S1);
        StoreLanes(AOut + I + 2 * LaneCount, S2);
        StoreLanes(AOut + I + 3 * LaneCount, S3);
    }
    for (; I + LaneCount <= ACount; I += LaneCount) {
        const float* C = ACentre + I;
        TLanes S = AWeights[0] * LoadLanes(C);
        for (int K = 1; K <= ASide; ++K)
            S += AWeights[K] * (LoadLanes(C - K * AStride) + LoadLanes(C + K * AStride));
        StoreLanes(AOut + I, S);
    }
    for (; I < ACount; ++I) {
        float S = AWeights[0] * ACentre[I];
        for (int K = 1; K <= ASide; ++K)
            S += AWeights[K] * (ACentre[I - K * AStride] + ACentre[I + K * AStride]);
        AOut[I] = Narrow(S);
    }
}

CONVOLUTION_CLONES void WidenLine(const uint8_t* AFrom, int ACount, float* ATo) {
    int I = 0;
    for (; I + LaneCount <= ACount; I += LaneCount) {
        TBytes Bytes;
        std::memcpy(&Bytes, AFrom + I, sizeof Bytes);
        const TLanes Lanes = __builtin_convertvector(__builtin_convertvector(Bytes, TInts), TLanes);
        std::memcpy(ATo + I, &Lanes, sizeof Lanes);
    }
    for (; I < ACount; ++I)
        ATo[I] = float(AFrom[I]);
}

// What one call convolves: the source's bytes, the target's, and the geometry between them.
struct TPlan {
    const uint8_t* Source;
    int SourceWidth, SourceHeight;
    uint8_t* Target;
    int TargetWidth, TargetHeight;
    int OffsetX, OffsetY;
    std::vector<float> Weights; // centre first
    int Side() const { return int(Weights.size()) - 1; }
};

// Widens the source texels of row ASourceY from column AFirstX into ALine (ACount texels, four
// channels each); texels outside the source are zero.
void WidenRow(const TPlan& APlan, int ASourceY, int AFirstX, int ACount, float* ALine) {
    int From = std::clamp(-AFirstX, 0, ACount);
    int To = std::clamp(APlan.SourceWidth - AFirstX, From, ACount);
    if (ASourceY < 0 || ASourceY >= APlan.SourceHeight)
        From = To = ACount;
    std::fill(ALine, ALine + size_t(From) * 4, 0.0f);
    const uint8_t* Row = APlan.Source + size_t(ASourceY) * size_t(APlan.SourceWidth) * 4;
    if (To > From)
        WidenLine(Row + size_t(AFirstX + From) * 4, (To - From) * 4, ALine + size_t(From) * 4);
    std::fill(ALine + size_t(To) * 4, ALine + size_t(ACount) * 4, 0.0f);
}

// A thread's scratch line, kept for its next task.
float* Scratch(size_t ACount) {
    thread_local std::vector<float> Buffer;
    if (Buffer.size() < ACount)
        Buffer.resize(ACount);
    return Buffer.data();
}

// Target rows AFirst..ALast-1 of a pass along X.
void ConvolveRows(const TPlan& APlan, int AFirst, int ALast) {
    const int Side = APlan.Side();
    const int Width = APlan.TargetWidth;
    float* Line = Scratch(size_t(Width + 2 * Side) * 4);
    for (int Y = AFirst; Y < ALast; ++Y) {
        uint8_t* Out = APlan.Target + size_t(Y) * size_t(Width) * 4;
        WidenRow(APlan, Y - APlan.OffsetY, -APlan.OffsetX - Side, Width + 2 * Side, Line);
        ConvolveLine(Line + size_t(Side) * 4, 4, APlan.Weights.data(), Side, Out, Width * 4);
    }
}

constexpr int StripTexels = 16;

// Target columns of strip AStrip (StripTexels wide) of a pass along Y: the strip's source column
// is widened into a buffer of its own, which stays in cache while every tap reads it.
void ConvolveStrip(const TPlan& APlan, int AStrip) {
    const int Side = APlan.Side();
    const int FirstX = AStrip * StripTexels;
    const int Texels = std::min(StripTexels, APlan.TargetWidth - FirstX);
    const int Rows = APlan.TargetHeight + 2 * Side;
    const ptrdiff_t Stride = StripTexels * 4;
    float* Strip = Scratch(size_t(Rows) * size_t(Stride));
    for (int J = 0; J < Rows; ++J)
        WidenRow(APlan, J - Side - APlan.OffsetY, FirstX - APlan.OffsetX, StripTexels,
                 Strip + size_t(J) * size_t(Stride));
    for (int Y = 0; Y < APlan.TargetHeight; ++Y)
        ConvolveLine(Strip + size_t(Y + Side) * size_t(Stride), Stride, APlan.Weights.data(), Side,
                     APlan.Target + (size_t(Y) * size_t(APlan.TargetWidth) + size_t(FirstX)) * 4, Texels * 4);
}

bool CheckWeights(const D3D10X_CONVOLUTION_DESC& ADesc, std::vector<float>& AWeights) {
    if (ADesc.WeightCount == 0 || ADesc.WeightCount > D3D10X_CONVOLUTION_MAX_WEIGHTS || !ADesc.pWeights)
        return false;
    double Sum = 0;
    for (UINT I = 0; I < ADesc.WeightCount; ++I) {
        const double W = ADesc.pWeights[I];
        if (!std::isfinite(W) || W < 0)
            return false;
        Sum += I == 0 ? W : 2 * W;
    }
    if (Sum > 1.001)
        return false;
    AWeights.assign(ADesc.pWeights, ADesc.pWeights + ADesc.WeightCount);
    return true;
}

// As many threads as the software rasteriser runs with.
unsigned ThreadCount() {
    if (const char* Count = std::getenv("LP_NUM_THREADS"); Count && std::atoi(Count) > 0)
        return unsigned(std::atoi(Count));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

// Threads that wait for the next piece of work; the calling thread works beside them.
class TConvolutionWorkers {
public:
    explicit TConvolutionWorkers(unsigned AThreads) {
        for (unsigned I = 1; I < AThreads; ++I)
            FThreads.emplace_back([this] { Serve(); });
    }
    ~TConvolutionWorkers() {
        {
            std::lock_guard Lock(FLock);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread& Thread : FThreads)
            Thread.join();
    }
    TConvolutionWorkers(const TConvolutionWorkers&) = delete;
    TConvolutionWorkers& operator=(const TConvolutionWorkers&) = delete;

    // ATask(0) .. ATask(ACount - 1), spread over the threads; returns when all have run, false when
    // one of them threw (out of memory).
    bool Run(int ACount, const std::function<void(int)>& ATask) {
        FFailed = false;
        {
            std::lock_guard Lock(FLock);
            FTask = &ATask;
            FCount = ACount;
            FNext = 0;
            FBusy = FThreads.size();
            ++FGeneration;
        }
        FWake.notify_all();
        Work();
        std::unique_lock Lock(FLock);
        FDone.wait(Lock, [this] { return FBusy == 0; });
        FTask = nullptr;
        return !FFailed;
    }

private:
    void Work() {
        for (int I = FNext++; I < FCount; I = FNext++)
            try {
                (*FTask)(I);
            } catch (...) {
                FFailed = true;
            }
    }
    void Serve() {
        uint64_t Seen = 0;
        for (;;) {
            {
                std::unique_lock Lock(FLock);
                FWake.wait(Lock, [&] { return FStop || FGeneration != Seen; });
                if (FStop)
                    return;
                Seen = FGeneration;
            }
            Work();
            {
                std::lock_guard Lock(FLock);
                --FBusy;
            }
            FDone.notify_one();
        }
    }

    std::vector<std::thread> FThreads;
    std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FDone;
    const std::function<void(int)>* FTask = nullptr;
    int FCount = 0;
    std::atomic<int> FNext{0};
    std::atomic<bool> FFailed{false};
    size_t FBusy = 0;
    uint64_t FGeneration = 0;
    bool FStop = false;
};

void TConvolutionWorkersDeleter::operator()(TConvolutionWorkers* AWorkers) const {
    delete AWorkers;
}

bool TDevice::OffersConvolution() const {
    return FDriverType == D3D10_DRIVER_TYPE_WARP && FContext && ConvolutionAvailable();
}

HRESULT TDevice::Convolve(ID3D10ShaderResourceView* pSource, ID3D10RenderTargetView* pTarget,
                          const D3D10X_CONVOLUTION_DESC* pDesc) {
    AssertMainThread();
    auto* Source = Own<TShaderResourceView>(this, pSource);
    auto* Target = Own<TRenderTargetView>(this, pTarget);
    if (!Source || !Target || !pDesc || pDesc->Axis > D3D10X_CONVOLUTION_AXIS_Y)
        return E_INVALIDARG;
    TPlan Plan{};
    if (!CheckWeights(*pDesc, Plan.Weights))
        return E_INVALIDARG;
    TTexture2D* From = Source->Texture();
    TTexture2D* To = Target->Texture();
    if (From->Desc().Format == DXGI_FORMAT_D24_UNORM_S8_UINT ||
        To->Desc().Format == DXGI_FORMAT_D24_UNORM_S8_UINT)
        return E_INVALIDARG;
    if (HRESULT Failure = S_OK; InjectedFailure(FailPoint::Convolve, Failure))
        return Failure;
    if (!MakeCurrent())
        return E_FAIL;

    // Every channel is convolved alike, so the bytes move in the storage's own order (RGBA) both
    // ways: no channel swapping, which costs the software driver more than the copy itself.
    Plan.SourceWidth = int(From->Desc().Width);
    Plan.SourceHeight = int(From->Desc().Height);
    Plan.TargetWidth = int(To->Desc().Width);
    Plan.TargetHeight = int(To->Desc().Height);
    Plan.OffsetX = pDesc->OffsetX;
    Plan.OffsetY = pDesc->OffsetY;
    // The copies only grow: shrinking and growing again would clear them every other call.
    const size_t SourceBytes = size_t(Plan.SourceWidth) * size_t(Plan.SourceHeight) * 4;
    const size_t TargetBytes = size_t(Plan.TargetWidth) * size_t(Plan.TargetHeight) * 4;
    if (FConvolutionSource.size() < SourceBytes)
        FConvolutionSource.resize(SourceBytes);
    if (FConvolutionTarget.size() < TargetBytes)
        FConvolutionTarget.resize(TargetBytes);
    if (!From->Read(FConvolutionSource.data(), UINT(Plan.SourceWidth) * 4, false))
        return E_FAIL;
    Plan.Source = FConvolutionSource.data();
    Plan.Target = FConvolutionTarget.data();

    if (!FConvolutionWorkers)
        FConvolutionWorkers.reset(new TConvolutionWorkers(ThreadCount()));
    bool Done = false;
    if (pDesc->Axis == D3D10X_CONVOLUTION_AXIS_X) {
        constexpr int RowsPerTask = 8;
        const int Tasks = (Plan.TargetHeight + RowsPerTask - 1) / RowsPerTask;
        Done = FConvolutionWorkers->Run(Tasks, [&](int ATask) {
            ConvolveRows(Plan, ATask * RowsPerTask, std::min(Plan.TargetHeight, (ATask + 1) * RowsPerTask));
        });
    } else {
        const int Strips = (Plan.TargetWidth + StripTexels - 1) / StripTexels;
        Done = FConvolutionWorkers->Run(Strips, [&](int AStrip) { ConvolveStrip(Plan, AStrip); });
    }
    if (!Done)
        return E_OUTOFMEMORY;
    To->UploadRegion(0, 0, UINT(Plan.TargetWidth), UINT(Plan.TargetHeight), FConvolutionTarget.data(),
                     UINT(Plan.TargetWidth) * 4, false);
    return S_OK;
}

} // namespace d3d::impl
