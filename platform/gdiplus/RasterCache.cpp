// platform/gdiplus/RasterCache.cpp: rasterise once the fills and strokes a painter repeats
#include "platform/gdiplus/RasterCache.h"

#include <QImage>

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdip::detail {

namespace {

// The layer caps: a few dozen controls' worth of unchanging parts.
constexpr size_t MaxCachedDrawings = 1024;
// Counted through each kept layer's Bytes(); Keep turns away any single layer over a quarter of
// this (4 MiB) and marks its entry Direct instead.
constexpr size_t MaxCachedBytes = size_t(16) << 20;

// Folds values one at a time into a 64-bit running value, so the order of Add calls is part of the
// hash; equal keys must be fed in the same order.
class THasher {
public:
    void Add(uint64_t AValue) { FValue ^= AValue + 0x9E3779B97F4A7C15ull + (FValue << 6) + (FValue >> 2); }
    // Maps -0.0 to 0.0 before taking the bits, since SameKey compares with == and the two zeros
    // compare equal, so they must hash alike.
    void Add(double AValue) { Add(std::bit_cast<uint64_t>(AValue == 0 ? 0.0 : AValue)); }
    void Add(const QTransform& T) {
        for (double V : {T.m11(), T.m12(), T.m13(), T.m21(), T.m22(), T.m23(), T.m31(), T.m32(), T.m33()})
            Add(V);
    }
    void Add(const QPainterPath& P) {
        const int N = P.elementCount();
        // The element count is shifted up one bit to make room for the fill rule. Element types
        // are not hashed; SamePath still compares them, so a collision only costs one extra
        // comparison.
        Add(uint64_t(N) << 1 | uint64_t(P.fillRule()));
        for (int I = 0; I < N; ++I) {
            const QPainterPath::Element E = P.elementAt(I);
            Add(E.x);
            Add(E.y);
        }
    }
    void Add(const QBrush& B) {
        // Style in the upper 32 bits, colour in the lower; gradient stops follow, while a texture
        // brush adds nothing more.
        Add(uint64_t(B.style()) << 32 | B.color().rgba());
        if (const QGradient* G = B.gradient())
            for (const QGradientStop& S : G->stops()) {
                Add(S.first);
                Add(uint64_t(S.second.rgba()));
            }
    }
    uint64_t Value() const { return FValue; }

private:
    uint64_t FValue = 0;
};

// Qt's rounding for x × a / 255 on the four channels of a premultiplied pixel at once.
inline uint32_t ByteMul(uint32_t X, uint32_t A) {
    // Red and blue sit in bits 0–7 and 16–23 of one word, and alpha and green are shifted into the
    // same places, so each product fits its 16-bit lane. For a channel of 255 and A = 128: 32640 +
    // 127 + 128 = 32895, and 32895 >> 8 = 128.
    uint32_t T = (X & 0xFF00FF) * A;
    T = (T + ((T >> 8) & 0xFF00FF) + 0x800080) >> 8;
    T &= 0xFF00FF;
    X = ((X >> 8) & 0xFF00FF) * A;
    X = X + ((X >> 8) & 0xFF00FF) + 0x800080;
    X &= 0xFF00FF00;
    return X | T;
}

// Source-over of a run: dest = source + ByteMul(dest, 255 - source alpha).
void BlendRun(uint32_t* ADest, const uint32_t* ASource, int ALength) {
    int I = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel in a 16-bit lane: the same sums as ByteMul, which stay
    // below 65536 (255 × 255 + 254 + 128).
    const __m128i Zero = _mm_setzero_si128();
    const __m128i Half = _mm_set1_epi16(0x80);
    const __m128i Full = _mm_set1_epi16(0xFF);
    for (; I + 4 <= ALength; I += 4) {
        const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ASource + I));
        const __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ADest + I));
        // 255 - alpha of each source pixel, copied to the pixel's four 16-bit lanes.
        __m128i A = _mm_srli_epi32(S, 24);
        A = _mm_or_si128(A, _mm_slli_epi32(A, 16));
        // A holds each alpha in both 16-bit halves of its pixel; unpacking doubles that to four
        // lanes per pixel: pixels 0–1 in ALow, 2–3 in AHigh.
        const __m128i ALow = _mm_sub_epi16(Full, _mm_unpacklo_epi32(A, A));
        const __m128i AHigh = _mm_sub_epi16(Full, _mm_unpackhi_epi32(A, A));
        __m128i Low = _mm_mullo_epi16(_mm_unpacklo_epi8(D, Zero), ALow);
        __m128i High = _mm_mullo_epi16(_mm_unpackhi_epi8(D, Zero), AHigh);
        Low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(Low, _mm_srli_epi16(Low, 8)), Half), 8);
        High = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(High, _mm_srli_epi16(High, 8)), Half), 8);
        // A 32-bit add across all four channels: for premultiplied pixels each channel of source
        // plus scaled destination stays within 255, so no carry crosses into the next channel.
        const __m128i Result = _mm_add_epi32(S, _mm_packus_epi16(Low, High));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ADest + I), Result);
    }
#endif
    // The pixels left over after the groups of four, or every pixel when SSE2 is unavailable.
    for (; I < ALength; ++I)
        ADest[I] = ASource[I] + ByteMul(ADest[I], 255 - (ASource[I] >> 24));
}

} // namespace

// Exact comparison: a cached layer is reused only for the very transform it was rasterised under.
bool SameTransform(const QTransform& A, const QTransform& B) {
    return A.m11() == B.m11() && A.m12() == B.m12() && A.m13() == B.m13() && A.m21() == B.m21() &&
           A.m22() == B.m22() && A.m23() == B.m23() && A.m31() == B.m31() && A.m32() == B.m32() &&
           A.m33() == B.m33();
}

bool SamePath(const QPainterPath& A, const QPainterPath& B) {
    if (A.elementCount() != B.elementCount() || A.fillRule() != B.fillRule())
        return false;
    for (int I = 0, N = A.elementCount(); I < N; ++I) {
        const QPainterPath::Element EA = A.elementAt(I);
        const QPainterPath::Element EB = B.elementAt(I);
        if (EA.type != EB.type || EA.x != EB.x || EA.y != EB.y)
            return false;
    }
    return true;
}

bool SameClip(const TPainterClip& A, const TPainterClip& B) {
    if (A.Smooth != B.Smooth || A.WholeSurface != B.WholeSurface || A.HasClip != B.HasClip ||
        A.Steps.size() != B.Steps.size())
        return false;
    if (!A.WholeSurface && A.Base != B.Base)
        return false;
    if (A.HasClip && (!SameTransform(A.Device, B.Device) || !SamePath(A.Clip, B.Clip)))
        return false;
    for (size_t I = 0; I < A.Steps.size(); ++I)
        if (!SameTransform(A.Steps[I].Transform, B.Steps[I].Transform) ||
            !SamePath(A.Steps[I].Shape, B.Steps[I].Shape))
            return false;
    return true;
}

// Covers every field SameKey compares. The base region enters only by its bounding box, so regions
// sharing a box collide and are then told apart by SameClip.
size_t HashKey(const TRasterKey& AKey) {
    THasher H;
    H.Add(uint64_t(AKey.Size.width()) << 32 | uint32_t(AKey.Size.height()));
    H.Add(AKey.Transform);
    H.Add(AKey.Shape);
    H.Add(AKey.Pen.widthF());
    H.Add(uint64_t(AKey.Pen.style()) << 16 | uint64_t(AKey.Pen.capStyle()) << 8 |
          uint64_t(AKey.Pen.joinStyle()));
    H.Add(AKey.Pen.brush());
    H.Add(AKey.Brush);
    const TPainterClip& C = AKey.Clip;
    H.Add(uint64_t(C.Smooth) | uint64_t(C.WholeSurface) << 1 | uint64_t(C.HasClip) << 2 |
          uint64_t(C.Steps.size()) << 3);
    if (!C.WholeSurface) {
        const QRect Box = C.Base.boundingRect();
        H.Add(uint64_t(uint32_t(Box.x())) << 32 | uint32_t(Box.y()));
        H.Add(uint64_t(uint32_t(Box.width())) << 32 | uint32_t(Box.height()));
    }
    if (C.HasClip) {
        H.Add(C.Device);
        H.Add(C.Clip);
    }
    for (const TPainterClip::TStep& Step : C.Steps) {
        H.Add(Step.Transform);
        H.Add(Step.Shape);
    }
    return size_t(H.Value());
}

// Pen and Brush use Qt's equality; the rest is compared exactly, element by element.
bool SameKey(const TRasterKey& A, const TRasterKey& B) {
    return A.Size == B.Size && SameTransform(A.Transform, B.Transform) && SamePath(A.Shape, B.Shape) &&
           A.Pen == B.Pen && A.Brush == B.Brush && SameClip(A.Clip, B.Clip);
}

// ---------------------------------------------------------------------------------------------
// TRasterLayer

TRasterLayer TRasterLayer::Extract(const QImage& AImage, const QRect& AArea) {
    TRasterLayer Layer;
    // Clamped to the image, so an area reaching past it reads no pixels outside the image.
    const QRect Area = AArea & AImage.rect();
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
        const auto* Row = reinterpret_cast<const uint32_t*>(AImage.constScanLine(Y));
        int X = Area.left();
        const int End = Area.right() + 1;
        while (X < End) {
            // A zero premultiplied pixel leaves any destination unchanged under source-over, so it
            // takes no run and no storage.
            if (Row[X] == 0) {
                ++X;
                continue;
            }
            // Runs break where opacity changes, so Blend can copy a whole opaque run and blend the
            // others.
            const bool Opaque = Row[X] >= 0xFF000000u;
            const int Start = X;
            while (X < End && Row[X] != 0 && (Row[X] >= 0xFF000000u) == Opaque)
                ++X;
            // Offset is the run's first index into Pixels, where its colours are appended next.
            Layer.Runs.push_back({Start, Y, X - Start, Opaque, Layer.Pixels.size()});
            Layer.Pixels.insert(Layer.Pixels.end(), Row + Start, Row + X);
        }
    }
    Layer.Pixels.shrink_to_fit();
    Layer.Runs.shrink_to_fit();
    return Layer;
}

// Runs hold the coordinates of the image they were extracted from, so ABits must be a 32-bit
// premultiplied buffer at least that large; AStride is in bytes.
void TRasterLayer::Blend(uint8_t* ABits, ptrdiff_t AStride) const {
    for (const TRun& Run : Runs) {
        auto* Dest = reinterpret_cast<uint32_t*>(ABits + Run.Y * AStride) + Run.X;
        const uint32_t* Source = Pixels.data() + Run.Offset;
        if (Run.Opaque) {
            std::memcpy(Dest, Source, size_t(Run.Length) * sizeof(uint32_t));
            continue;
        }
        BlendRun(Dest, Source, Run.Length);
    }
}

// ---------------------------------------------------------------------------------------------
// TRasterCache

TRasterCache::TRasterCache(size_t AMaxEntries, size_t AMaxBytes)
    : FMaxEntries(AMaxEntries), FMaxBytes(AMaxBytes) {}

// Hits move to the front of the list, which runs from most to least recently used. The stats count
// a hit as Uses when a layer is kept, Draws when the entry is Direct, and Makes when it has been
// seen before but has no layer yet. A miss adds a new entry without a layer.
TRasterCache::TEntry& TRasterCache::Find(const TRasterKey& AKey, size_t AHash, bool& AFresh) {
    auto [First, Last] = FIndex.equal_range(AHash);
    for (auto It = First; It != Last; ++It)
        if (SameKey(It->second->Key, AKey)) {
            FEntries.splice(FEntries.begin(), FEntries, It->second);
            AFresh = false;
            ++(It->second->Layer ? FStats.Uses : It->second->Direct ? FStats.Draws : FStats.Makes);
            return *It->second;
        }
    FEntries.push_front(TEntry{AKey, AHash, std::nullopt});
    FIndex.emplace(AHash, FEntries.begin());
    AFresh = true;
    ++FStats.Draws;
    // The new entry is exempt, so the reference returned cannot be evicted at once.
    Trim(&FEntries.front());
    return FEntries.front();
}

void TRasterCache::Keep(TEntry& AEntry, TRasterLayer&& ALayer) {
    // The old layer's bytes come off before the size test, so FBytes stays right whether the entry
    // ends up with a new layer or none.
    if (AEntry.Layer)
        FBytes -= AEntry.Layer->Bytes();
    if (ALayer.Bytes() > FMaxBytes / 4) {
        AEntry.Layer.reset();
        AEntry.Direct = true;
        return;
    }
    AEntry.Layer = std::move(ALayer);
    FBytes += AEntry.Layer->Bytes();
    Trim(&AEntry);
}

void TRasterCache::Clear() {
    FIndex.clear();
    FEntries.clear();
    FBytes = 0;
}

// Evicts from the back, the least recently used, until both caps hold, but stops at AKeep; the
// cache may therefore stay over its caps while AKeep is the oldest entry.
void TRasterCache::Trim(const TEntry* AKeep) {
    while (!FEntries.empty() && (FEntries.size() > FMaxEntries || FBytes > FMaxBytes) &&
           &FEntries.back() != AKeep) {
        TEntry& Old = FEntries.back();
        auto [First, Last] = FIndex.equal_range(Old.Hash);
        // Several entries may share a hash, so the index entry is matched by the entry's address,
        // not by key.
        for (auto It = First; It != Last; ++It)
            if (&*It->second == &Old) {
                FIndex.erase(It);
                break;
            }
        if (Old.Layer)
            FBytes -= Old.Layer->Bytes();
        FEntries.pop_back();
    }
}

TRasterCache& ThreadRasterCache() {
    // One cache per thread, so layers are never shared between threads and the cache takes no
    // lock.
    thread_local TRasterCache Cache(MaxCachedDrawings, MaxCachedBytes);
    return Cache;
}

} // namespace gdip::detail
