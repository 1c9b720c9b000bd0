// platform/gdi/Records.h
// gdi's own view of its objects: the records behind the handles, the handle table, and the
// per-call view of a DC that drawing calls work through. Not for use outside platform/gdi.
#pragma once
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QRegion>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QBrush;

namespace gdi::detail {

enum class TObjectKind : uint8_t { Pen, Brush, Font, Bitmap, Region, DC, ImageList };

struct TGdiObject {
    explicit TGdiObject(TObjectKind AKind) : Kind(AKind) {}
    virtual ~TGdiObject() = default;
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;

    const TObjectKind Kind;
    bool Stock = false; // survives DeleteObject
};

struct TPenRecord : TGdiObject {
    static constexpr TObjectKind Tag = TObjectKind::Pen;
    TPenRecord() : TGdiObject(Tag) {}
    int Style = PS_SOLID; // style, cap and join bits
    int Width = 1;
    COLORREF Color = 0;
    bool Extended = false; // made by ExtCreatePen
    bool UsesDCColor = false;
};

struct TBrushRecord : TGdiObject {
    static constexpr TObjectKind Tag = TObjectKind::Brush;
    TBrushRecord() : TGdiObject(Tag) {}
    UINT Style = BS_SOLID;
    COLORREF Color = 0;
    int Hatch = 0;
    QImage Pattern;           // BS_PATTERN: premultiplied ARGB32
    bool MonoPattern = false; // drawn in the DC's text (black bits) and background (white bits) colours
    bool UsesDCColor = false;
};

struct TFontRecord : TGdiObject {
    static constexpr TObjectKind Tag = TObjectKind::Font;
    TFontRecord() : TGdiObject(Tag) {}
    LOGFONT Log;
    QFont Font;
    TEXTMETRIC Metrics;
    QString Key; // identifies the layout the font produces, for the text cache
    size_t KeyHash = 0; // of Key, hashed once
    int UnderlinePos = 1;
    int UnderlineThickness = 1;
    int StrikeOutPos = 3; // above the baseline
    // The font's glyph table, for text drawn at caller-given advances (Text.cpp); made on first use.
    std::once_flag RawMade;
    QRawFont Raw;
};

struct TDCRecord;
// The fonts and resolution of a device other than the screen (FontEnum.cpp).
struct TFontDevice;

struct TBitmapRecord : TGdiObject {
    static constexpr TObjectKind Tag = TObjectKind::Bitmap;
    TBitmapRecord() : TGdiObject(Tag) {}
    int Width = 0;
    int Height = 0;
    int BitsPixel = 32; // 1 for monochrome (still stored as 32-bit pixels)
    bool Dib = false;
    std::unique_ptr<uint32_t[]> Pixels;
    std::unique_ptr<TSurface> Surface;
    const TDCRecord* SelectedIn = nullptr;

    uint32_t* Row(int Y) { return Pixels.get() + size_t(Y) * size_t(Width); }
};

struct TRegionRecord : TGdiObject {
    static constexpr TObjectKind Tag = TObjectKind::Region;
    TRegionRecord() : TGdiObject(Tag) {}
    QRegion Region;
};

struct TImageListRecord : TGdiObject {
    static constexpr TObjectKind Tag = TObjectKind::ImageList;
    TImageListRecord() : TGdiObject(Tag) {}
    int Width = 0;
    int Height = 0;
    UINT Flags = 0;
    COLORREF BkColor = 0xFFFFFFFF;
    std::vector<QImage> Images; // premultiplied ARGB32, Width x Height each
};

// Everything SaveDC keeps.
struct TDCState {
    std::shared_ptr<TPenRecord> Pen;
    HPEN PenHandle = nullptr;
    std::shared_ptr<TBrushRecord> Brush;
    HBRUSH BrushHandle = nullptr;
    std::shared_ptr<TFontRecord> Font;
    HFONT FontHandle = nullptr;
    std::shared_ptr<TBitmapRecord> Bitmap; // memory DCs
    HBITMAP BitmapHandle = nullptr;
    COLORREF TextColor = 0x000000;
    COLORREF BkColor = 0xFFFFFF;
    COLORREF DCPenColor = 0x000000;
    COLORREF DCBrushColor = 0xFFFFFF;
    int BkMode = OPAQUE;
    int ROP2 = R2_COPYPEN;
    int PolyFillMode = ALTERNATE;
    int StretchMode = BLACKONWHITE;
    UINT TextAlign = 0;
    POINT WindowOrg;
    POINT ViewportOrg;
    POINT BrushOrg;
    POINT Position;
    std::optional<QRegion> Clip; // device coordinates
};

struct TDCRecord : TGdiObject {
    static constexpr TObjectKind Tag = TObjectKind::DC;
    TDCRecord() : TGdiObject(Tag) {}
    ~TDCRecord() override;
    bool Memory = true;
    TSurface* WindowSurface = nullptr; // surface DCs
    QPoint Offset;                     // surface pixel of device (0, 0)
    QRegion SystemClip;                // surface pixels (surface DCs)
    TDCState State;
    std::vector<TDCState> Saved;
    void* Owner = nullptr;
    std::shared_ptr<const TFontDevice> Device; // null: the screen

    TSurface* Surface() const;
    QRect SurfaceRect() const;
    // Surface pixel of logical (0, 0).
    QPoint Origin() const;
    QPoint ToDevice(int X, int Y) const;
    // The device-coordinate area a clip starts from when the DC has none.
    QRegion DeviceArea() const;
    // What drawing may touch: clip, system clip and surface, in surface pixels.
    QRegion EffectiveClip() const;
};

// Handle table. Handles are (generation << 20 | slot + 1), so they fit 32 bits and a stale
// handle never reaches a reused slot's new object.
HGDIOBJ RegisterObject(std::shared_ptr<TGdiObject> AObject);
std::shared_ptr<TGdiObject> FindObject(HGDIOBJ AHandle);
TGdiObject* GetObjectRecord(HGDIOBJ AHandle);
bool ReleaseHandle(HGDIOBJ AHandle);

template <class T> T* Get(HGDIOBJ AHandle) {
    TGdiObject* Object = GetObjectRecord(AHandle);
    return Object && Object->Kind == T::Tag ? static_cast<T*>(Object) : nullptr;
}
template <class T> std::shared_ptr<T> Find(HGDIOBJ AHandle) {
    auto Object = FindObject(AHandle);
    return Object && Object->Kind == T::Tag ? std::static_pointer_cast<T>(Object) : nullptr;
}
inline TDCRecord* GetDC(HDC DC) {
    return Get<TDCRecord>(reinterpret_cast<HGDIOBJ>(DC));
}
// LOGPIXELSX/Y of the DC's device (FontEnum.cpp).
int DeviceLogPixels(const TDCRecord& ADC);

// Stock objects, made on first use.
HGDIOBJ StockObject(int AIndex);
// A fresh DC's state; AMemory also selects the default 1 x 1 monochrome bitmap.
void ResetState(TDCState& AState, bool AMemory);
// Makes AState the DC's state, moving the bitmap's ownership mark along.
void ReplaceState(TDCRecord& DC, TDCState AState);
int RegionType(const QRegion& ARegion);

// Font records behind stock fonts and CreateFontIndirect.
std::shared_ptr<TFontRecord> MakeFontRecord(const LOGFONT& ALogFont);
// Bitmap records behind CreateDIBSection and friends; null when the size is unusable.
std::shared_ptr<TBitmapRecord> MakeBitmapRecord(int AWidth, int AHeight, int ABitsPixel);

inline QColor ToQColor(COLORREF C) {
    return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}
// The opaque premultiplied pixel (0xAARRGGBB) of a colour.
inline uint32_t ToPixel(COLORREF C) {
    return 0xFF000000u | (uint32_t(GetRValue(C)) << 16) | (uint32_t(GetGValue(C)) << 8) | GetBValue(C);
}
inline COLORREF FromPixel(uint32_t P) {
    return RGB(BYTE(P >> 16), BYTE(P >> 8), BYTE(P));
}

QRect ToQRect(const RECT& R); // no normalisation: a reversed rectangle is empty

// One drawing call's view of a DC: where logical (0, 0) lands and what may be touched.
struct TDrawContext {
    TDCRecord* DC = nullptr;
    TSurface* Surface = nullptr;
    QPoint Origin;
    QRegion Clip; // surface pixels, never empty

    // Logical coordinates may be any ints. Mapped ones stop at +-MaxMappedCoordinate, past every
    // surface's edge, so a rectangle made of them keeps a width and height that fit an int.
    static constexpr int MaxMappedCoordinate = 1 << 29;
    static int MapCoordinate(int A, int AOrigin) {
        return int(std::clamp<int64_t>(int64_t(A) + AOrigin, -MaxMappedCoordinate, MaxMappedCoordinate));
    }
    QPoint Map(int X, int Y) const {
        return QPoint(MapCoordinate(X, Origin.x()), MapCoordinate(Y, Origin.y()));
    }
    QRect Map(const RECT& R) const {
        return ToQRect(RECT{MapCoordinate(R.left, Origin.x()), MapCoordinate(R.top, Origin.y()),
                            MapCoordinate(R.right, Origin.x()), MapCoordinate(R.bottom, Origin.y())});
    }
};

// False (and nothing to draw) for a bad handle, a DC without pixels or an empty clip.
bool BeginDrawing(HDC DC, TDrawContext& AContext);
// The surface's painter with this context's clip, no transform, no smoothing, source-over.
QPainter& PreparePainter(const TDrawContext& AContext);
// A brush as Qt draws it in this DC (its DC brush colour, background mode and colours); false
// for a null brush.
bool ResolveBrush(const TDCRecord& DC, const TBrushRecord& ABrush, QBrush& AResult);
TBrushRecord* BrushFromHandle(HBRUSH ABrush); // also takes system colour index + 1
// Fills an area (surface pixels) with a brush, honouring the context's clip.
void FillArea(const TDrawContext& AContext, const QRegion& AArea, const TBrushRecord& ABrush);

// Inverts the colour of every pixel of an area (surface pixels) within the context's clip.
void InvertArea(const TDrawContext& AContext, const QRegion& AArea);
// Row Y of a surface's pixels; ends its painter.
uint32_t* PixelRow(TSurface& ASurface, int Y);

// UTF-8 bytes (ACount < 0: up to the NUL) as UTF-16 for Qt.
QString FromUtf8(const char* AText, int ACount);

// Ends the painter of every surface that has one active (GdiFlush).
void EndAllPainters();

} // namespace gdi::detail
