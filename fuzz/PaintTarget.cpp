// fuzz/PaintTarget.cpp
// Painting with values from the input. Each record starts with an operation byte:
//   0  a round meter property by name, from a number of the property's type
//   1  the meter's font height or size
//   2  the meter painted
//   3  a GDI+ path (lines, arcs, Béziers, ellipses) filled and stroked
//   4  a GDI+ pen (width, dash style, join, caps, any of them out of range) drawing lines
//   5  GDI+ text in a layout box with a format's flags, trimming and alignment, drawn and measured
//   6  a GDI+ bitmap of any size, drawn when it was made
//   7  GDI+ gradient brushes filling rectangles
//   8  GDI+ graphics modes and transforms
// Allowed: success, the documented statuses of GDI+ calls, and rtl::Exception from a property's
// setter; painting itself must not throw. Run with -timeout=1: every paint is bounded in time.
#include "FuzzTarget.h"

#include "orvanta/ovGPMeters.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdiplus/Bitmaps.h"
#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Paths.h"
#include "platform/gdiplus/Pens.h"
#include "platform/gdiplus/Text.h"
#include "platform/rtl/Rtti.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

#include <string>

namespace fuzz_paint {

namespace {

using namespace gdip;

const char* const MeterProperties[] = {
    "Width",          "Height",         "FrameWidth",      "ArrowWidth",       "CenterFrameWidth",
    "TicksWidth",     "TicksSmallWidth", "ScaleSteps",     "ScaleSubSteps",    "ScaleDivider",
    "ImageIndex",     "FillGradientAngle", "CenterFillGradientAngle", "MinValue", "MaxValue",
    "Value",          "FrameColor",     "FillColor",       "ArrowColor",       "TicksColor",
    "CenterFillColor", "CenterFrameColor", "ValueTextColor", "ValueHintColor", "Color",
    "ArrowColorAlpha", "FillColorAlpha", "TicksColorAlpha", "CenterFillColorAlpha", "CenterFrameColorAlpha",
    "FrameShadow",    "AutoSizeFont",   "ShowValue",       "ShowScaleTicks",   "ShowScaleLabels",
    "ArrowShadow",    "ShowImage",      "ArrowType",       "FillStyle",        "CenterFillStyle",
    "FormatStrValue", "FormatStrLabel", "ValueHint",
};

void WriteMeterProperty(fuzz::TInput& AIn, orvanta::TovGPMeter* AMeter) {
    const char* Name = MeterProperties[AIn.Byte() % std::size(MeterProperties)];
    const rtl::TRttiProperty* P = rtl::FindProperty(AMeter->ClassType(), Name);
    if (!P)
        fuzz::Finding(std::string("the meter lost its property ") + Name);
    const rtl::TTypeInfo* T = P->PropertyType();
    try {
        switch (T->Kind) {
        case rtl::tkFloat:
            P->SetFloat(AMeter, AIn.Double());
            break;
        case rtl::tkUString:
            P->SetString(AMeter, AIn.Text(40));
            break;
        case rtl::tkEnumeration:
            // Only values a form could name: out-of-range enumerations are the property writes' matter.
            P->SetOrdinal(AMeter, int64_t(AIn.Byte()) % int64_t(T->EnumNames.size()));
            break;
        default: {
            const int64_t V = AIn.Int32();
            if (V >= T->MinValue && V <= T->MaxValue)
                P->SetOrdinal(AMeter, V);
            break;
        }
        }
    } catch (const rtl::Exception&) {
        // A setter that refuses a value says so with its message.
    }
}

TGPRectF Rect(fuzz::TInput& AIn) {
    const auto F = AIn.Floats<4>();
    return {F[0], F[1], F[2], F[3]};
}

void DrawPath(fuzz::TInput& AIn, TGPGraphics& G) {
    TGPGraphicsPath Path(FillMode(AIn.Byte() % 3));
    for (int Pieces = AIn.Byte() % 8; Pieces > 0; --Pieces) {
        const uint8_t Kind = AIn.Byte() % 5;
        const auto F = AIn.Floats<8>();
        switch (Kind) {
        case 0:
            Path.AddLine(F[0], F[1], F[2], F[3]);
            break;
        case 1:
            Path.AddArc(F[0], F[1], F[2], F[3], F[4], F[5]);
            break;
        case 2:
            Path.AddBezier(F[0], F[1], F[2], F[3], F[4], F[5], F[6], F[7]);
            break;
        case 3:
            Path.AddEllipse(F[0], F[1], F[2], F[3]);
            break;
        default:
            Path.CloseFigure();
            break;
        }
    }
    const auto C = AIn.Ints<3>();
    const auto F = AIn.Floats<3>();
    TGPSolidBrush Brush{ARGB(C[0])};
    TGPPen Pen{ARGB(C[1]), F[0]};
    G.FillPath(&Brush, &Path);
    G.DrawPath(&Pen, &Path);
    TGPPathGradientBrush Gradient(&Path);
    Gradient.SetCenterColor(ARGB(C[2]));
    Gradient.SetCenterPoint({F[1], F[2]});
    G.FillPath(&Gradient, &Path);
}

void DrawWithPen(fuzz::TInput& AIn, TGPGraphics& G) {
    const auto I = AIn.Ints<7>();
    const auto F = AIn.Floats<19>();
    TGPPen Pen{ARGB(I[0]), F[0]};
    // Raw 32-bit values: setters must answer InvalidParameter for anything outside their enumeration.
    Pen.SetDashStyle(DashStyle(I[1]));
    Pen.SetLineJoin(LineJoin(I[2]));
    Pen.SetLineCap(LineCap(I[3]), LineCap(I[4]), DashCap(I[5]));
    Pen.SetMiterLimit(F[1]);
    Pen.SetAlignment(PenAlignment(I[6]));
    Pen.SetDashOffset(F[2]);
    const REAL Pattern[] = {F[3], F[4], F[5]};
    Pen.SetDashPattern(Pattern, 1 + AIn.Byte() % 3);
    G.DrawLine(&Pen, F[6], F[7], F[8], F[9]);
    G.DrawArc(&Pen, F[10], F[11], F[12], F[13], F[14], F[15]);
    G.DrawRectangle(&Pen, F[16], F[17], F[18], F[6]);
}

void DrawText(fuzz::TInput& AIn, TGPGraphics& G) {
    const auto I = AIn.Ints<8>();
    const auto F = AIn.Floats<7>();
    const TGPFont Font("Tahoma", F[0], I[0], Unit(I[1]));
    TGPStringFormat Format(I[2]);
    Format.SetTrimming(StringTrimming(I[3]));
    Format.SetAlignment(StringAlignment(I[4]));
    Format.SetLineAlignment(StringAlignment(I[5]));
    Format.SetHotkeyPrefix(HotkeyPrefix(I[6]));
    const TGPRectF Box{F[1], F[2], F[3], F[4]};
    const std::string Text = AIn.Text(64);
    TGPSolidBrush Brush{ARGB(I[7])};
    G.DrawString(Text, -1, &Font, Box, &Format, &Brush);
    TGPRectF Bounds;
    INT Fitted = 0, Lines = 0;
    G.MeasureString(Text, -1, &Font, Box, &Format, &Bounds, &Fitted, &Lines);
    G.DrawString(Text, -1, &Font, TGPPointF{F[5], F[6]}, &Format, &Brush);
}

void DrawBitmap(fuzz::TInput& AIn, TGPGraphics& G) {
    const auto I = AIn.Ints<3>();
    const INT W = I[0], H = I[1];
    const PixelFormat Format = I[2];
    const TGPRectF Dest = Rect(AIn);
    // Sizes under the cap but this large would only measure memory bandwidth, not find faults.
    if (W > 0 && H > 0 && int64_t(W) * H <= gdi::MaxBitmapPixels && int64_t(W) * H > (1 << 20))
        return;
    TGPBitmap Bitmap(W, H, Format);
    const Status S = Bitmap.GetLastStatus();
    if (S == Ok && (Bitmap.GetWidth() != UINT(W) || Bitmap.GetHeight() != UINT(H)))
        fuzz::Finding("a bitmap reported Ok without its size");
    if (S == Ok)
        G.DrawImage(&Bitmap, Dest);
}

void FillGradients(fuzz::TInput& AIn, TGPGraphics& G) {
    const auto I = AIn.Ints<7>();
    const auto F = AIn.Floats<21>();
    const TGPRectF R{F[0], F[1], F[2], F[3]};
    TGPLinearGradientBrush ByAngle(R, ARGB(I[0]), ARGB(I[1]), F[4], I[6] & 1);
    G.FillRectangle(&ByAngle, F[5], F[6], F[7], F[8]);
    TGPLinearGradientBrush ByMode(R, ARGB(I[2]), ARGB(I[3]), LinearGradientMode(I[6] >> 1));
    G.FillRectangle(&ByMode, F[9], F[10], F[11], F[12]);
    TGPLinearGradientBrush ByPoints(TGPPointF{F[13], F[14]}, TGPPointF{F[15], F[16]}, ARGB(I[4]), ARGB(I[5]));
    G.FillEllipse(&ByPoints, F[17], F[18], F[19], F[20]);
}

void SetModes(fuzz::TInput& AIn, TGPGraphics& G) {
    const auto I = AIn.Ints<7>();
    const auto F = AIn.Floats<9>();
    G.SetSmoothingMode(SmoothingMode(I[0]));
    G.SetPixelOffsetMode(PixelOffsetMode(I[1]));
    G.SetTextRenderingHint(TextRenderingHint(I[2]));
    G.SetCompositingMode(CompositingMode(I[3]));
    G.SetInterpolationMode(InterpolationMode(I[4]));
    G.TranslateTransform(F[0], F[1]);
    G.ScaleTransform(F[2], F[3]);
    G.RotateTransform(F[4], MatrixOrder(I[5]));
    G.SetClip(TGPRectF{F[5], F[6], F[7], F[8]}, CombineMode(I[6]));
}

} // namespace

void FuzzOne(const uint8_t* AData, size_t ASize) {
    fuzz::TInput In(AData, ASize);
    rtl::Owned<vcl::TForm> Form(rtl::Create<vcl::TForm>(nullptr));
    Form->SetBounds(0, 0, 240, 240);
    auto* Meter = new orvanta::TovGPMeter(Form.get());
    Meter->SetParent(Form.get());
    Meter->SetBounds(8, 8, 200, 200);
    vcl::TBitmap Target(96, 96);
    TGPGraphics G(Target.GetCanvas()->GetHandle());

    for (int Records = 0; Records < 32 && !In.Empty(); ++Records) {
        switch (In.Byte() % 9) {
        case 0:
            WriteMeterProperty(In, Meter);
            break;
        case 1: {
            const bool Height = In.Byte() & 1;
            const int32_t Value = In.Int32();
            if (Height)
                Meter->GetFont()->SetHeight(Value);
            else
                Meter->GetFont()->SetSize(Value);
            break;
        }
        case 2:
            fuzz::PaintControl(Meter, &Target);
            break;
        case 3:
            DrawPath(In, G);
            break;
        case 4:
            DrawWithPen(In, G);
            break;
        case 5:
            DrawText(In, G);
            break;
        case 6:
            DrawBitmap(In, G);
            break;
        case 7:
            FillGradients(In, G);
            break;
        default:
            SetModes(In, G);
            break;
        }
    }
    fuzz::PaintControl(Meter, &Target);
}

} // namespace fuzz_paint
