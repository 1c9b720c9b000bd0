// platform/gdiplus/RecordingBackend.cpp: the call log of GDI+ drawing for tests and diagnostics
#include "platform/gdiplus/RecordingBackend.h"

#include "platform/gdiplus/Backend.h"

#include <cstdio>

namespace gdip {

namespace {

// The innermost recorder on this thread, or null when none is alive. Each thread has its own, so a
// recorder never sees another thread's calls; the outer ones stay reachable through each
// recorder's FOuter.
thread_local TGPCallRecorder* GCurrent = nullptr;

// Pen, brush, path and font are copied through GetData, so later changes to those objects leave
// the logged call as it was. Format and text are taken only for DrawString and MeasureString; a
// missing format logs as default format data.
TGPCall Snapshot(const detail::TGraphicsState& AState, const detail::TRequest& ARequest) {
    TGPCall Call;
    Call.Op = ARequest.Op;
    Call.Args.assign(ARequest.Args.begin(), ARequest.Args.end());
    if (ARequest.Pen)
        Call.Pen = ARequest.Pen->GetData();
    if (ARequest.Brush)
        Call.Brush = ARequest.Brush->GetData();
    if (ARequest.Path)
        Call.Path = ARequest.Path->GetData();
    if (ARequest.Font)
        Call.Font = ARequest.Font->GetData();
    if (ARequest.Op == TGPOp::DrawString || ARequest.Op == TGPOp::MeasureString) {
        Call.Format = ARequest.Format ? ARequest.Format->GetData() : TGPStringFormatData{};
        Call.Text = ARequest.Text.toStdString();
    }
    // Clear logs its colour instead of any geometry, as alpha, red, green, blue; for example
    // $80FF0000 logs as (128, 255, 0, 0).
    if (ARequest.Op == TGPOp::Clear)
        Call.Args = {REAL(GetAlpha(ARequest.Color)), REAL(GetRed(ARequest.Color)),
                     REAL(GetGreen(ARequest.Color)), REAL(GetBlue(ARequest.Color))};
    Call.SmoothingMode = AState.SmoothingMode;
    Call.PixelOffsetMode = AState.PixelOffsetMode;
    Call.TextRenderingHint = AState.TextRenderingHint;
    Call.CompositingMode = AState.CompositingMode;
    Call.Result = ARequest.Result;
    return Call;
}

// Logs to this thread's recorder and, unless it only listens, draws as usual.
class TRecordingBackend : public detail::TBackend {
public:
    // The call is logged before it is drawn, so it shows up in the log even if drawing it goes
    // wrong.
    void Run(detail::TGraphicsState& AState, const detail::TRequest& ARequest) override {
        if (TGPCallRecorder* Recorder = GCurrent) {
            Recorder->Add(Snapshot(AState, ARequest));
            // A listening recorder ends the call here: the target's pixels stay untouched.
            if (!Recorder->Forwarding())
                return;
        }
        detail::QPainterBackend().Run(AState, ARequest);
    }
};

// "$" and eight upper-case hex digits, for example $FF00FF00; nine characters and the terminator
// fit the 16-byte buffer.
std::string Hex(ARGB AColor) {
    char Buffer[16];
    std::snprintf(Buffer, sizeof(Buffer), "$%08X", unsigned(AColor));
    return Buffer;
}

// %g keeps six significant digits: 0.5 gives "0.5" and 1234567 gives "1.23457e+06", so logged
// numbers read at that precision.
std::string Number(double AValue) {
    char Buffer[32];
    std::snprintf(Buffer, sizeof(Buffer), "%g", AValue);
    return Buffer;
}

// Only part of each brush is shown. A linear brush shows its first two colours, its rectangle and
// its angle. A path brush shows its centre colour and its first surround colour, or "?" when it
// has none. Any other type shows just "brush".
std::string FormatBrush(const TGPBrushData& B) {
    switch (B.Type) {
    case BrushTypeSolidColor:
        return "solid " + Hex(B.Color);
    case BrushTypeLinearGradient:
        return "linear " + Hex(B.Colors[0]) + "->" + Hex(B.Colors[1]) + " over (" + Number(B.Rect.X) + "," +
               Number(B.Rect.Y) + "," + Number(B.Rect.Width) + "," + Number(B.Rect.Height) + ") at " +
               Number(B.Angle);
    case BrushTypePathGradient:
        return "path " + Hex(B.Color) + "->" +
               (B.SurroundColors.empty() ? "?" : Hex(B.SurroundColors.front()));
    default:
        return "brush";
    }
}

} // namespace

namespace detail {

// The recording backend is chosen only while this thread has a recorder. It holds no state of its
// own and reads GCurrent on each call, so one shared instance serves every thread.
TBackend& CurrentBackend() {
    static TRecordingBackend Recording;
    return GCurrent ? static_cast<TBackend&>(Recording) : QPainterBackend();
}

} // namespace detail

// A value outside the enumerators gives "?".
const char* GetOpName(TGPOp AOp) {
    switch (AOp) {
    case TGPOp::SetSmoothingMode:
        return "SetSmoothingMode";
    case TGPOp::SetPixelOffsetMode:
        return "SetPixelOffsetMode";
    case TGPOp::SetTextRenderingHint:
        return "SetTextRenderingHint";
    case TGPOp::SetCompositingMode:
        return "SetCompositingMode";
    case TGPOp::SetCompositingQuality:
        return "SetCompositingQuality";
    case TGPOp::SetInterpolationMode:
        return "SetInterpolationMode";
    case TGPOp::TranslateTransform:
        return "TranslateTransform";
    case TGPOp::ScaleTransform:
        return "ScaleTransform";
    case TGPOp::RotateTransform:
        return "RotateTransform";
    case TGPOp::ResetTransform:
        return "ResetTransform";
    case TGPOp::SetClipPath:
        return "SetClipPath";
    case TGPOp::SetClipRect:
        return "SetClipRect";
    case TGPOp::ResetClip:
        return "ResetClip";
    case TGPOp::Clear:
        return "Clear";
    case TGPOp::DrawLine:
        return "DrawLine";
    case TGPOp::DrawLines:
        return "DrawLines";
    case TGPOp::DrawArc:
        return "DrawArc";
    case TGPOp::DrawEllipse:
        return "DrawEllipse";
    case TGPOp::DrawRectangle:
        return "DrawRectangle";
    case TGPOp::DrawPolygon:
        return "DrawPolygon";
    case TGPOp::DrawPath:
        return "DrawPath";
    case TGPOp::FillEllipse:
        return "FillEllipse";
    case TGPOp::FillRectangle:
        return "FillRectangle";
    case TGPOp::FillPolygon:
        return "FillPolygon";
    case TGPOp::FillPath:
        return "FillPath";
    case TGPOp::DrawString:
        return "DrawString";
    case TGPOp::MeasureString:
        return "MeasureString";
    case TGPOp::DrawImage:
        return "DrawImage";
    }
    return "?";
}

// Example: a FillRectangle over (0, 0, 10, 20) with a solid red brush gives "FillRectangle(0, 0,
// 10, 20) brush solid $FFFF0000". A pen shows its brush when it has one, otherwise its colour. The
// dash style shows only when it is not solid, a path shows only its figure and piece counts, and
// the status shows only when it is not Ok.
std::string FormatCall(const TGPCall& ACall) {
    std::string S = GetOpName(ACall.Op);
    S += "(";
    for (size_t I = 0; I < ACall.Args.size(); ++I)
        S += (I ? ", " : "") + Number(ACall.Args[I]);
    S += ")";
    if (!ACall.Text.empty())
        S += " \"" + ACall.Text + "\"";
    if (ACall.Pen) {
        S += " pen " + (ACall.Pen->Brush ? FormatBrush(*ACall.Pen->Brush) : Hex(ACall.Pen->Color)) +
             " width " + Number(ACall.Pen->Width);
        if (ACall.Pen->DashStyle != DashStyleSolid)
            S += " dash " + Number(ACall.Pen->DashStyle);
    }
    if (ACall.Brush)
        S += " brush " + FormatBrush(*ACall.Brush);
    if (ACall.Path) {
        size_t Pieces = 0;
        for (const TGPPathFigure& F : ACall.Path->Figures)
            Pieces += F.Pieces.size();
        S += " path " + Number(double(ACall.Path->Figures.size())) + " figures/" + Number(double(Pieces)) +
             " pieces";
    }
    if (ACall.Result != Ok)
        S += " -> status " + Number(ACall.Result);
    return S;
}

// The recorder links in as the innermost one and the destructor puts the outer one back. Recorders
// must therefore end in reverse order, on the thread that made them.
TGPCallRecorder::TGPCallRecorder(bool AForward) : FForward(AForward), FOuter(GCurrent) {
    GCurrent = this;
}

TGPCallRecorder::~TGPCallRecorder() {
    GCurrent = FOuter;
}

TGPCallRecorder* TGPCallRecorder::Current() {
    return GCurrent;
}

// The pointers point into FCalls and hold only until the next Add or Clear.
std::vector<const TGPCall*> TGPCallRecorder::Find(TGPOp AOp) const {
    std::vector<const TGPCall*> Result;
    for (const TGPCall& Call : FCalls)
        if (Call.Op == AOp)
            Result.push_back(&Call);
    return Result;
}

// Each matching call adds the bool true as 1.
size_t TGPCallRecorder::Count(TGPOp AOp) const {
    size_t N = 0;
    for (const TGPCall& Call : FCalls)
        N += Call.Op == AOp;
    return N;
}

// Each call gives one line ending in a newline; no calls give an empty string.
std::string TGPCallRecorder::Dump() const {
    std::string S;
    for (const TGPCall& Call : FCalls)
        S += FormatCall(Call) + "\n";
    return S;
}

} // namespace gdip
