// tests/platform/gdiplus/RecordingTest.cpp
#include "GdipTestSupport.h"

#include "platform/rtl/Units.h"

#include <thread>

namespace gdip::test {
namespace {

TEST(GdipRecording, LogsEachCallWithCopiesOfItsObjects) {
    TCanvas Canvas;
    TGPGraphics& G = Canvas.G();
    // The recorder logs this thread's calls for as long as it exists, so only calls made after
    // this line appear.
    TGPCallRecorder Recorder;
    // This setter is made after the recorder starts, so it is the first logged call, checked at
    // the end.
    G.SetPixelOffsetMode(PixelOffsetModeHighQuality);
    TGPPen Pen(0x96FF0000, 8);
    Pen.SetDashStyle(DashStyleDot);
    // Args keep x, y, width, height, start angle and sweep in the order they were passed.
    ASSERT_EQ(G.DrawArc(&Pen, 10, 12, 40, 42, 135, 270), Ok);
    Pen.SetColor(0xFF000000); // after the call: the log keeps what was drawn with

    TGPGraphicsPath Path;
    Path.AddLine(1, 2, 3, 4);
    Path.AddArc(0, 0, 10, 10, 90, 60);
    Path.CloseFigure();
    TGPLinearGradientBrush Brush(TGPRectF{0.5f, 0.5f, 63, 63}, 0x32007F00, 0x3280FF80, 90);
    ASSERT_EQ(G.FillPath(&Brush, &Path), Ok);

    const auto Arcs = Recorder.Find(TGPOp::DrawArc);
    ASSERT_EQ(Arcs.size(), 1u) << Recorder.Dump();
    EXPECT_EQ(Arcs[0]->Args, (std::vector<REAL>{10, 12, 40, 42, 135, 270}));
    ASSERT_TRUE(Arcs[0]->Pen);
    // This is still the colour at the time of the call, not the black set afterwards, so the log
    // holds its own copy of the pen's state.
    EXPECT_EQ(Arcs[0]->Pen->Color, 0x96FF0000u);
    EXPECT_EQ(Arcs[0]->Pen->Width, 8);
    EXPECT_EQ(Arcs[0]->Pen->DashStyle, DashStyleDot);
    EXPECT_EQ(Arcs[0]->PixelOffsetMode, PixelOffsetModeHighQuality);
    // A stroke carries a pen but no brush.
    EXPECT_FALSE(Arcs[0]->Brush);

    const auto Fills = Recorder.Find(TGPOp::FillPath);
    ASSERT_EQ(Fills.size(), 1u);
    ASSERT_TRUE(Fills[0]->Brush && Fills[0]->Path);
    EXPECT_EQ(Fills[0]->Brush->Type, BrushTypeLinearGradient);
    EXPECT_EQ(Fills[0]->Brush->Colors[0], 0x32007F00u);
    EXPECT_EQ(Fills[0]->Brush->Angle, 90);
    EXPECT_EQ(Fills[0]->Brush->Rect, (TGPRectF{0.5f, 0.5f, 63, 63}));
    // The line and the arc are two pieces of one figure, closed by CloseFigure.
    ASSERT_EQ(Fills[0]->Path->Figures.size(), 1u);
    EXPECT_TRUE(Fills[0]->Path->Figures[0].Closed);
    EXPECT_EQ(Fills[0]->Path->Figures[0].Pieces.size(), 2u);

    // Mode setters are calls too, in order with the drawing.
    ASSERT_GE(Recorder.Calls().size(), 3u);
    EXPECT_EQ(Recorder.Calls()[0].Op, TGPOp::SetPixelOffsetMode);
    // A mode setter's Args hold the mode itself as a REAL.
    EXPECT_EQ(Recorder.Calls()[0].Args, (std::vector<REAL>{REAL(PixelOffsetModeHighQuality)}));
}

TEST(GdipRecording, LogsTextWithItsFormatAndRefusedCallsWithTheirStatus) {
    TCanvas Canvas;
    TGPCallRecorder Recorder;
    TGPFont Font("Arial", 12, FontStyleBold, UnitPixel);
    TGPStringFormat Format(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
    Format.SetAlignment(StringAlignmentFar);
    Format.SetHotkeyPrefix(HotkeyPrefixShow);
    TGPSolidBrush Brush(0xFF000000);
    Canvas.G().SetPixelOffsetMode(PixelOffsetModeDefault);
    // Length -1 takes the whole text.
    ASSERT_EQ(Canvas.G().DrawString("4000", -1, &Font, TGPRectF{1, 2, 30, 40}, &Format, &Brush), Ok);
    // A zero width is refused with InvalidParameter, yet the call is still logged with that result
    // and its arguments.
    EXPECT_EQ(Canvas.G().FillEllipse(&Brush, 0, 0, 0, 10), InvalidParameter);

    const auto Texts = Recorder.Find(TGPOp::DrawString);
    ASSERT_EQ(Texts.size(), 1u);
    EXPECT_EQ(Texts[0]->Text, "4000");
    // For text, Args hold the layout rectangle.
    EXPECT_EQ(Texts[0]->Args, (std::vector<REAL>{1, 2, 30, 40}));
    ASSERT_TRUE(Texts[0]->Format && Texts[0]->Font);
    EXPECT_EQ(Texts[0]->Format->Flags, StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
    EXPECT_EQ(Texts[0]->Format->Alignment, StringAlignmentFar);
    EXPECT_EQ(Texts[0]->Format->HotkeyPrefix, HotkeyPrefixShow);
    EXPECT_EQ(Texts[0]->Font->Size, 12);
    EXPECT_EQ(Texts[0]->Font->Style, FontStyleBold);
    EXPECT_EQ(Texts[0]->PixelOffsetMode, PixelOffsetModeDefault);

    const auto Refused = Recorder.Find(TGPOp::FillEllipse);
    ASSERT_EQ(Refused.size(), 1u);
    EXPECT_EQ(Refused[0]->Result, InvalidParameter);
    EXPECT_EQ(Refused[0]->Args, (std::vector<REAL>{0, 0, 0, 10}));
}

TEST(GdipRecording, ForwardsToThePainterUnlessOnlyListening) {
    for (bool Forward : {true, false}) {
        SCOPED_TRACE(testing::Message() << "forward " << Forward);
        TCanvas Canvas;
        // With Forward false the recorder only listens: the call is logged but not drawn. So pixel
        // (32, 32), inside the 64 by 64 fill, is black exactly when forwarding.
        TGPCallRecorder Recorder(Forward);
        TGPSolidBrush Brush(0xFF000000);
        ASSERT_EQ(Canvas.G().FillRectangle(&Brush, 0, 0, 64, 64), Ok);
        EXPECT_EQ(Recorder.Count(TGPOp::FillRectangle), 1u);
        EXPECT_EQ(Canvas.Pixel(32, 32) == 0xFF000000u, Forward);
    }
}

TEST(GdipRecording, RecordersNestAndStayOnTheirThread) {
    TCanvas Canvas;
    TGPSolidBrush Brush(0xFF000000);
    TGPCallRecorder Outer;
    {
        TGPCallRecorder Inner;
        // The innermost living recorder is current and takes the calls; Outer gets none of them.
        EXPECT_EQ(TGPCallRecorder::Current(), &Inner);
        Canvas.G().FillRectangle(&Brush, 0, 0, 1, 1);
        EXPECT_EQ(Inner.Count(TGPOp::FillRectangle), 1u);
    }
    // Destroying Inner makes Outer current again.
    EXPECT_EQ(TGPCallRecorder::Current(), &Outer);
    EXPECT_EQ(Outer.Count(TGPOp::FillRectangle), 0u);
    Canvas.G().FillRectangle(&Brush, 0, 0, 1, 1);
    EXPECT_EQ(Outer.Count(TGPOp::FillRectangle), 1u);

    // Another thread's calls are not this thread's; there they draw as usual.
    TGPCallRecorder* Seen = &Outer;
    ARGB Drawn = 0;
    std::thread Worker([&] {
        Seen = TGPCallRecorder::Current();
        TGPBitmap Bitmap(4, 4);
        TGPGraphics G(&Bitmap);
        G.FillRectangle(&Brush, 0, 0, 4, 4);
        Bitmap.GetPixel(1, 1, &Drawn);
    });
    Worker.join();
    EXPECT_EQ(Seen, nullptr);
    EXPECT_EQ(Outer.Count(TGPOp::FillRectangle), 1u);
    // The black pixel shows the worker's fill reached its bitmap, while Outer's count stayed at
    // one.
    EXPECT_EQ(Drawn, 0xFF000000u);
}

TEST(GdipStartup, StartsAsAUnitAndCountsItsTokens) {
    EXPECT_TRUE(rtl::Units().IsRegistered("GdiPlus"));
    GdiplusStartupInput Input;
    uintptr_t A = 0, B = 0;
    // Counts are compared with Before, so starts made elsewhere in the process do not matter.
    const int Before = GdiplusStartCount();
    ASSERT_EQ(GdiplusStartup(&A, &Input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&B, &Input, nullptr), Ok);
    // Each start hands out its own token.
    EXPECT_NE(A, B);
    EXPECT_EQ(GdiplusStartCount(), Before + 2);
    GdiplusShutdown(A);
    GdiplusShutdown(A); // a second shut-down of one token does nothing
    EXPECT_EQ(GdiplusStartCount(), Before + 1);
    GdiplusShutdown(B);
    EXPECT_EQ(GdiplusStartCount(), Before);

    Input.GdiplusVersion = 2;
    uintptr_t C = 0;
    // Version 2 is refused with its own status, and a null token pointer is an invalid parameter.
    EXPECT_EQ(GdiplusStartup(&C, &Input, nullptr), UnsupportedGdiplusVersion);
    EXPECT_EQ(GdiplusStartup(nullptr, &Input, nullptr), InvalidParameter);
}

} // namespace
} // namespace gdip::test
