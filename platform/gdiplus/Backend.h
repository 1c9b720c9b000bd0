// platform/gdiplus/Backend.h
// Inside the module: the state a TGPGraphics keeps, the request one call hands to a back end,
// and the conversions to Qt that the back ends share. Not for callers outside platform/gdiplus.
#pragma once
#include "platform/gdiplus/Bitmaps.h"
#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Paths.h"
#include "platform/gdiplus/Pens.h"
#include "platform/gdiplus/RecordingBackend.h"
#include "platform/gdiplus/Text.h"
#include "platform/gdiplus/Types.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

class QPainter;

namespace gdip {

struct TGPImage::TImpl {
    // With Flipped the image's rows run bottom-up: image row 0 is bitmap row Height - 1. That is
    // how caller memory with a negative stride is seen.
    QImage Image;
    gdip::PixelFormat Format = PixelFormatUndefined;
    bool Flipped = false;
    bool Locked = false;
    TGPRect LockRect;
    UINT LockFlags = 0;
    gdip::PixelFormat LockFormat = PixelFormatUndefined;
    std::vector<uint8_t> LockBuffer;
    mutable Status LastStatus = Ok;
};

namespace detail {

inline bool Finite(std::initializer_list<REAL> AValues) {
    for (REAL V : AValues)
        if (!std::isfinite(V))
            return false;
    return true;
}
inline bool ValidBox(REAL X, REAL Y, REAL W, REAL H) {
    return Finite({X, Y, W, H}) && W > 0 && H > 0;
}

// The clip a graphics last left on a DC surface's painter, so the next call on the same surface
// can keep it instead of rasterising it again. Valid only while the surface's painter generation
// is still the one noted right after that call borrowed the painter.
struct TPainterClip {
    struct TStep {
        QPainterPath Shape;
        QTransform Transform;
    };
    const void* Surface = nullptr;
    unsigned long long Generation = 0;
    bool Smooth = false;
    bool WholeSurface = false;
    QRegion Base;
    bool HasClip = false;
    QPainterPath Clip;
    QTransform Device;
    std::vector<TStep> Steps; // intersected after the graphics' clip, in order
};

struct TGraphicsState {
    HDC DC = nullptr;
    TGPImage* Image = nullptr;
    bool Valid = true;
    gdip::SmoothingMode SmoothingMode = SmoothingModeDefault;
    gdip::PixelOffsetMode PixelOffsetMode = PixelOffsetModeDefault;
    gdip::TextRenderingHint TextRenderingHint = TextRenderingHintSystemDefault;
    gdip::CompositingMode CompositingMode = CompositingModeSourceOver;
    gdip::CompositingQuality CompositingQuality = CompositingQualityDefault;
    gdip::InterpolationMode InterpolationMode = InterpolationModeDefault;
    QTransform World;
    // The clip of this graphics on top of the target's own, in target pixels relative to the DC
    // origin; none while HasClip is false.
    bool HasClip = false;
    QPainterPath Clip;
    TPainterClip PainterClip;
};

// One TGPGraphics call as a back end sees it. The pointers refer to the caller's objects for the
// duration of the call; Result is already InvalidParameter when the arguments were refused, and
// then nothing may be drawn.
struct TRequest {
    TGPOp Op = TGPOp::DrawLine;
    Status Result = Ok;
    std::span<const REAL> Args;
    const TGPPen* Pen = nullptr;
    const TGPBrush* Brush = nullptr;
    const TGPGraphicsPath* Path = nullptr;
    const TGPFont* Font = nullptr;
    const TGPStringFormat* Format = nullptr;
    TGPImage* Image = nullptr;
    // What to fill or stroke, in world coordinates.
    const QPainterPath* Shape = nullptr;
    // DrawString: the text after the length cut; layout box (or origin, with AtPoint).
    QString Text;
    TGPRectF Layout;
    bool AtPoint = false;
    // DrawImage: destination and source (image pixels); Clear: the colour.
    TGPRectF Dest;
    TGPRectF Source;
    ARGB Color = 0;
};

class TBackend {
public:
    virtual ~TBackend() = default;
    virtual void Run(TGraphicsState& AState, const TRequest& ARequest) = 0;
};

TBackend& QPainterBackend();
// Where this thread's calls go: the recording back end while a recorder lives.
TBackend& CurrentBackend();

// Start-up on first use, so the module works also where nothing ran the unit start-up.
void EnsureStarted();

// Geometry. Angles are the API's (degrees, clockwise on screen, measured on the ellipse).
void AppendArc(QPainterPath& APath, REAL X, REAL Y, REAL W, REAL H, REAL AStart, REAL ASweep, bool AJoin);
QPainterPath BuildPath(const TGPPathData& AData);
bool IsSingleEllipse(const TGPPathData& AData, TGPRectF* ABounds);

// Paint objects. A path gradient needs its ellipse as a clip: GradientClip says so and fills AClip.
QBrush MakeQBrush(const TGPBrushData& ABrush);
bool GradientClip(const TGPBrushData& ABrush, QPainterPath& AClip);
bool BrushPaints(const TGPBrushData& ABrush);
QPen MakeQPen(const TGPPenData& APen);

// Text. The laid-out lines of one string, positioned relative to the layout origin.
struct TTextLine {
    QString Text;
    std::vector<int> Underlined; // indices into Text
    qreal X = 0;                 // left edge of the line's ink box (padding excluded)
    qreal Width = 0;             // advance of the line
};

struct TTextBlock {
    std::vector<TTextLine> Lines;
    qreal Em = 0;
    qreal LineSpacing = 0;
    qreal Top = 0;    // of the first line, relative to the layout origin
    qreal Width = 0;  // widest line plus the padding on both sides
    qreal Height = 0; // lines times the line spacing
    int CodepointsFitted = 0;
    bool RightToLeft = false;
};

// The font as drawn under a text rendering hint: the anti-aliased hints draw without hinting.
QFont RenderFont(const TGPFont& AFont, gdip::TextRenderingHint AHint);
TTextBlock LayoutText(const QString& AText, const QFont& AFont, const TGPStringFormatData& AFormat,
                      const TGPRectF& ALayout, bool AAtPoint);
void DrawTextBlock(QPainter& APainter, const TTextBlock& ABlock, const QFont& AFont, const QBrush& ABrush,
                   const TGPRectF& ALayout);

// The image ready to be drawn: top row first, opaque formats with their alpha set.
QImage SourceImage(const TGPImage& AImage);

} // namespace detail
} // namespace gdip
