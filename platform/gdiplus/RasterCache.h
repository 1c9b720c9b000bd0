// platform/gdiplus/RasterCache.h
// Inside the module: fills and strokes that repeat are rasterised once. A control paints its
// unchanging parts (dial, rings, frame, hub) again on every change; the second time a drawing is
// seen, what it puts on a transparent surface is kept as a layer, and later calls lay that layer
// over the target with the same rounding as the raster engine, so the pixels stay exactly those
// of a direct draw. Not for callers outside platform/gdiplus.
#pragma once
#include "platform/gdiplus/Backend.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QSize>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

class QImage;

namespace gdip::detail {

// Exact comparisons: equal means a fresh rasterisation would give the very same pixels.
bool SameTransform(const QTransform& A, const QTransform& B);
bool SamePath(const QPainterPath& A, const QPainterPath& B);
// The clips compare by what they cut, not by where they were last applied.
bool SameClip(const TPainterClip& A, const TPainterClip& B);

// Everything that decides what one source-over fill or stroke puts on a surface, apart from the
// pixels already there.
struct TRasterKey {
    QSize Size;
    QTransform Transform; // world to surface pixels
    QPainterPath Shape;
    QPen Pen;     // Qt::NoPen for a fill
    QBrush Brush; // Qt::NoBrush for a stroke
    TPainterClip Clip;
};

size_t HashKey(const TRasterKey& AKey);
bool SameKey(const TRasterKey& A, const TRasterKey& B);

// What a drawing leaves on a transparent surface: its premultiplied pixels in row runs, fully
// opaque runs apart so that laying them is a copy.
struct TRasterLayer {
    struct TRun {
        int X = 0;
        int Y = 0;
        int Length = 0;
        bool Opaque = false;
        size_t Offset = 0; // into Pixels
    };
    std::vector<TRun> Runs;
    std::vector<uint32_t> Pixels;

    // The non-transparent pixels of an ARGB32 premultiplied image within AArea.
    static TRasterLayer Extract(const QImage& AImage, const QRect& AArea);
    // Source-over onto premultiplied 32-bit pixels: each pixel becomes layer + dest × (255 − layer
    // alpha) / 255, rounded as the raster engine rounds its blends.
    void Blend(uint8_t* ABits, ptrdiff_t AStride) const;
    size_t Bytes() const { return Pixels.size() * sizeof(uint32_t) + Runs.size() * sizeof(TRun); }
};

class TRasterCache {
public:
    struct TEntry {
        TRasterKey Key;
        size_t Hash = 0;
        std::optional<TRasterLayer> Layer;
        bool Direct = false; // its layer was too big to keep: always drawn directly
    };
    struct TStats {
        unsigned long long Draws = 0; // first sight: drawn directly
        unsigned long long Makes = 0; // second sight: layer made
        unsigned long long Uses = 0;  // layer laid
    };

    TRasterCache(size_t AMaxEntries, size_t AMaxBytes);
    TRasterCache(const TRasterCache&) = delete;
    TRasterCache& operator=(const TRasterCache&) = delete;

    // The entry for AKey, now the most recent; a new one without a layer when none matched, and
    // then AFresh is true. The reference holds until the next Find or Clear.
    TEntry& Find(const TRasterKey& AKey, size_t AHash, bool& AFresh);
    // Gives AEntry its layer; older entries go while the cache is over its limits. A layer of more
    // than a quarter of the byte limit is not kept, and the entry is marked Direct instead.
    void Keep(TEntry& AEntry, TRasterLayer&& ALayer);
    void Clear();

    size_t Count() const { return FEntries.size(); }
    size_t Bytes() const { return FBytes; }
    TStats& Stats() { return FStats; }

private:
    void Trim(const TEntry* AKeep);

    size_t FMaxEntries;
    size_t FMaxBytes;
    size_t FBytes = 0;
    std::list<TEntry> FEntries; // most recent first
    std::unordered_multimap<size_t, std::list<TEntry>::iterator> FIndex;
    TStats FStats;
};

// This thread's cache: painting stays on the thread that paints.
TRasterCache& ThreadRasterCache();

} // namespace gdip::detail
