// platform/gdiplus/Graphics.h
// TGPGraphics draws on a DC (through the DC's surface, at its origin, inside its clip) or on a
// bitmap. Calls from gdi and from here on one DC land in call order: both borrow the surface's
// one painter, and every call sets up the painter state it needs.
//
// The pixel-offset mode moves shapes: Default, HighSpeed and None put pixel centres on integer
// coordinates, Half and HighQuality pixel edges. Text and images always have pixel edges there.
//
// Bad geometry (a size of 0 or less, a coordinate that is not finite) draws nothing and returns
// InvalidParameter; the graphics stays usable.
#pragma once
#include "platform/gdiplus/Bitmaps.h"
#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Paths.h"
#include "platform/gdiplus/Pens.h"
#include "platform/gdiplus/Text.h"
#include "platform/gdiplus/Types.h"

#include <memory>
#include <string_view>

namespace gdip {

namespace detail {
struct TGraphicsState;
}

class TGPGraphics {
public:
    explicit TGPGraphics(HDC DC);
    explicit TGPGraphics(TGPImage* AImage);
    ~TGPGraphics();
    TGPGraphics(const TGPGraphics&) = delete;
    TGPGraphics& operator=(const TGPGraphics&) = delete;

    Status SetSmoothingMode(gdip::SmoothingMode AMode);
    gdip::SmoothingMode GetSmoothingMode() const;
    Status SetPixelOffsetMode(gdip::PixelOffsetMode AMode);
    gdip::PixelOffsetMode GetPixelOffsetMode() const;
    Status SetTextRenderingHint(gdip::TextRenderingHint AHint);
    gdip::TextRenderingHint GetTextRenderingHint() const;
    Status SetCompositingMode(gdip::CompositingMode AMode);
    gdip::CompositingMode GetCompositingMode() const;
    Status SetCompositingQuality(gdip::CompositingQuality AQuality);
    gdip::CompositingQuality GetCompositingQuality() const;
    Status SetInterpolationMode(gdip::InterpolationMode AMode);
    gdip::InterpolationMode GetInterpolationMode() const;

    Status TranslateTransform(REAL DX, REAL DY, MatrixOrder AOrder = MatrixOrderPrepend);
    Status ScaleTransform(REAL SX, REAL SY, MatrixOrder AOrder = MatrixOrderPrepend);
    Status RotateTransform(REAL AAngle, MatrixOrder AOrder = MatrixOrderPrepend);
    Status ResetTransform();

    // The clip starts as the DC's clip; Replace keeps the inside of the shape, Exclude removes
    // it, ResetClip returns to the DC's clip. The shape is taken through the current transform.
    Status SetClip(const TGPGraphicsPath* APath, CombineMode AMode = CombineModeReplace);
    Status SetClip(const TGPRectF& ARect, CombineMode AMode = CombineModeReplace);
    Status IntersectClip(const TGPRectF& ARect) { return SetClip(ARect, CombineModeIntersect); }
    Status ExcludeClip(const TGPRectF& ARect) { return SetClip(ARect, CombineModeExclude); }
    Status ResetClip();
    bool IsClipEmpty() const;

    // Fills everything inside the clip with AColor, replacing what was there.
    Status Clear(ARGB AColor);

    Status DrawLine(const TGPPen* APen, REAL X1, REAL Y1, REAL X2, REAL Y2);
    Status DrawLine(const TGPPen* APen, const TGPPointF& P1, const TGPPointF& P2) {
        return DrawLine(APen, P1.X, P1.Y, P2.X, P2.Y);
    }
    Status DrawLines(const TGPPen* APen, const TGPPointF* APoints, INT ACount);
    Status DrawArc(const TGPPen* APen, REAL X, REAL Y, REAL AWidth, REAL AHeight, REAL AStartAngle,
                   REAL ASweepAngle);
    Status DrawArc(const TGPPen* APen, const TGPRectF& ARect, REAL AStartAngle, REAL ASweepAngle) {
        return DrawArc(APen, ARect.X, ARect.Y, ARect.Width, ARect.Height, AStartAngle, ASweepAngle);
    }
    Status DrawEllipse(const TGPPen* APen, REAL X, REAL Y, REAL AWidth, REAL AHeight);
    Status DrawEllipse(const TGPPen* APen, const TGPRectF& ARect) {
        return DrawEllipse(APen, ARect.X, ARect.Y, ARect.Width, ARect.Height);
    }
    Status DrawRectangle(const TGPPen* APen, REAL X, REAL Y, REAL AWidth, REAL AHeight);
    Status DrawRectangle(const TGPPen* APen, const TGPRectF& ARect) {
        return DrawRectangle(APen, ARect.X, ARect.Y, ARect.Width, ARect.Height);
    }
    Status DrawPolygon(const TGPPen* APen, const TGPPointF* APoints, INT ACount);
    Status DrawPath(const TGPPen* APen, const TGPGraphicsPath* APath);

    Status FillEllipse(const TGPBrush* ABrush, REAL X, REAL Y, REAL AWidth, REAL AHeight);
    Status FillEllipse(const TGPBrush* ABrush, const TGPRectF& ARect) {
        return FillEllipse(ABrush, ARect.X, ARect.Y, ARect.Width, ARect.Height);
    }
    Status FillRectangle(const TGPBrush* ABrush, REAL X, REAL Y, REAL AWidth, REAL AHeight);
    Status FillRectangle(const TGPBrush* ABrush, const TGPRectF& ARect) {
        return FillRectangle(ABrush, ARect.X, ARect.Y, ARect.Width, ARect.Height);
    }
    Status FillPolygon(const TGPBrush* ABrush, const TGPPointF* APoints, INT ACount,
                       gdip::FillMode AFillMode = FillModeAlternate);
    Status FillPath(const TGPBrush* ABrush, const TGPGraphicsPath* APath);

    // AText is UTF-8; ALength counts UTF-16 units, -1 for all of it. A point origin lays the text
    // out without a box: no wrapping, no clipping, and the point stays the left edge also for
    // right-to-left text (alignment Center and Far centre on it or end at it).
    Status DrawString(std::string_view AText, INT ALength, const TGPFont* AFont, const TGPRectF& ALayoutRect,
                      const TGPStringFormat* AFormat, const TGPBrush* ABrush);
    Status DrawString(std::string_view AText, INT ALength, const TGPFont* AFont, const TGPPointF& AOrigin,
                      const TGPStringFormat* AFormat, const TGPBrush* ABrush);
    // The box the text takes: its widest line plus a third of the em, by its lines times the
    // font's line spacing, at the layout origin.
    Status MeasureString(std::string_view AText, INT ALength, const TGPFont* AFont,
                         const TGPRectF& ALayoutRect, const TGPStringFormat* AFormat, TGPRectF* ABoundingBox,
                         INT* ACodepointsFitted = nullptr, INT* ALinesFilled = nullptr);
    Status MeasureString(std::string_view AText, INT ALength, const TGPFont* AFont, const TGPPointF& AOrigin,
                         const TGPStringFormat* AFormat, TGPRectF* ABoundingBox);

    // Pixel edges of the image map onto the rectangle's edges whatever the pixel-offset mode.
    Status DrawImage(TGPImage* AImage, const TGPRectF& ADest);
    Status DrawImage(TGPImage* AImage, REAL X, REAL Y);
    Status DrawImage(TGPImage* AImage, REAL X, REAL Y, REAL AWidth, REAL AHeight) {
        return DrawImage(AImage, TGPRectF{X, Y, AWidth, AHeight});
    }
    // The part ASource (image pixels) of the image into ADest.
    Status DrawImage(TGPImage* AImage, const TGPRectF& ADest, REAL SrcX, REAL SrcY, REAL SrcWidth,
                     REAL SrcHeight, Unit ASrcUnit = UnitPixel);

    // The last failure, then Ok again.
    Status GetLastStatus();

private:
    Status Done(Status AStatus);

    std::unique_ptr<detail::TGraphicsState> FState;
    Status FLastStatus = Ok;
};

} // namespace gdip
