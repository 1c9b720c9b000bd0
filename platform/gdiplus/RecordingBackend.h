// platform/gdiplus/RecordingBackend.h
// A call log for tests and diagnostics. While a TGPCallRecorder lives, every TGPGraphics call
// made on its thread is logged as a TGPCall: the operation, its arguments as floats, copies of
// the pen, brush, path, font and string format as they were at the time, and the graphics'
// modes. By default the call is also drawn, so one paint yields both the calls and the pixels.
#pragma once
#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Paths.h"
#include "platform/gdiplus/Pens.h"
#include "platform/gdiplus/Text.h"
#include "platform/gdiplus/Types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace gdip {

// Args per operation: shapes as X, Y, Width, Height (arcs add StartAngle, SweepAngle), lines as
// X1, Y1, X2, Y2, point lists as X0, Y0, X1, Y1, ..., strings by their layout rectangle
// (Width = Height = 0 at a point), images by the destination rectangle, transforms by their
// operands, mode setters by the new value, clips by the combine mode after any rectangle.
enum class TGPOp {
    SetSmoothingMode,
    SetPixelOffsetMode,
    SetTextRenderingHint,
    SetCompositingMode,
    SetCompositingQuality,
    SetInterpolationMode,
    TranslateTransform,
    ScaleTransform,
    RotateTransform,
    ResetTransform,
    SetClipPath,
    SetClipRect,
    ResetClip,
    Clear,
    DrawLine,
    DrawLines,
    DrawArc,
    DrawEllipse,
    DrawRectangle,
    DrawPolygon,
    DrawPath,
    FillEllipse,
    FillRectangle,
    FillPolygon,
    FillPath,
    DrawString,
    MeasureString,
    DrawImage,
};

const char* GetOpName(TGPOp AOp);

struct TGPCall {
    TGPOp Op = TGPOp::DrawLine;
    std::vector<REAL> Args;
    std::optional<TGPPenData> Pen;
    std::optional<TGPBrushData> Brush;
    std::optional<TGPPathData> Path;
    std::optional<TGPFontData> Font;
    std::optional<TGPStringFormatData> Format;
    std::string Text; // UTF-8, as drawn or measured
    gdip::SmoothingMode SmoothingMode = SmoothingModeDefault;
    gdip::PixelOffsetMode PixelOffsetMode = PixelOffsetModeDefault;
    gdip::TextRenderingHint TextRenderingHint = TextRenderingHintSystemDefault;
    gdip::CompositingMode CompositingMode = CompositingModeSourceOver;
    Status Result = Ok;
};

// One line per call, for failure messages.
std::string FormatCall(const TGPCall& ACall);

// Recorders nest: the innermost one on a thread takes the calls; when it ends, the one around it
// takes them again. Calls on other threads are not seen.
class TGPCallRecorder {
public:
    // AForward false logs without drawing.
    explicit TGPCallRecorder(bool AForward = true);
    ~TGPCallRecorder();
    TGPCallRecorder(const TGPCallRecorder&) = delete;
    TGPCallRecorder& operator=(const TGPCallRecorder&) = delete;

    bool Forwarding() const { return FForward; }
    const std::vector<TGPCall>& Calls() const { return FCalls; }
    // The calls of one operation, in order.
    std::vector<const TGPCall*> Find(TGPOp AOp) const;
    size_t Count(TGPOp AOp) const;
    void Clear() { FCalls.clear(); }
    std::string Dump() const;

    void Add(TGPCall ACall) { FCalls.push_back(std::move(ACall)); }
    // This thread's innermost recorder, or null.
    static TGPCallRecorder* Current();

private:
    bool FForward;
    TGPCallRecorder* FOuter;
    std::vector<TGPCall> FCalls;
};

} // namespace gdip
