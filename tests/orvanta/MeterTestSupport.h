// What the tests of the 120-degree meter, the linear meter and the slider share: a log of colour
// events and paints, a check that a call log holds only finite geometry, and argument matching.
#pragma once
#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/gdi/Text.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Text.h"
#include "platform/gdiplus/RecordingBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace metertest {

// Logs the colour events a control asks; a handler per event may change the colour.
class TColorLog {
public:
    template <class C> void WatchArrowAndHub(C* AControl) {
        AControl->OnGetArrowColor = orvanta::TovGetColorEvent::Make<&TColorLog::Arrow>(this);
        AControl->OnGetCenterFrameColor = orvanta::TovGetColorEvent::Make<&TColorLog::CenterFrame>(this);
        AControl->OnGetCenterColor = orvanta::TovGetColorEvent::Make<&TColorLog::Center>(this);
    }
    void WatchLinear(orvanta::TovGPHVMeter* AMeter) {
        AMeter->OnGetProgressColor = orvanta::TovGetColorEvent::Make<&TColorLog::Progress>(this);
        AMeter->OnGetArrowColor = orvanta::TovGetColorEvent::Make<&TColorLog::Arrow>(this);
    }
    // Colours, changes and the mouse: a paint shows as "Progress" (and "Thumb" while enabled).
    void WatchSlider(orvanta::TovGPSlider* ASlider) {
        ASlider->OnGetProgressColor = orvanta::TovGetColorEvent::Make<&TColorLog::Progress>(this);
        ASlider->OnGetThumbColor = orvanta::TovGetColorEvent::Make<&TColorLog::Thumb>(this);
        ASlider->OnChange = rtl::TNotifyEvent::Make<&TColorLog::Changed>(this);
        ASlider->OnLastChange = rtl::TNotifyEvent::Make<&TColorLog::LastChanged>(this);
        ASlider->OnMouseDown = vcl::TMouseEvent::Make<&TColorLog::MouseDown>(this);
        ASlider->OnMouseMove = vcl::TMouseMoveEvent::Make<&TColorLog::MouseMove>(this);
        ASlider->OnMouseUp = vcl::TMouseEvent::Make<&TColorLog::MouseUp>(this);
    }
    int Count(const std::string& AEvent) const { return int(std::count(Events.begin(), Events.end(), AEvent)); }
    // What OnMouseDown saw of the focus.
    std::function<void()> OnMouseDown;

    // The events asked so far, in order.
    std::vector<std::string> Events;
    std::function<void(vcl::TColor&, uint8_t&)> OnArrow;
    std::function<void(vcl::TColor&, uint8_t&)> OnProgress;
    std::vector<uint8_t> AlphasIn;

private:
    void Arrow(rtl::TObject*, vcl::TColor& AColor, uint8_t& AAlpha) {
        Events.push_back("Arrow");
        AlphasIn.push_back(AAlpha);
        if (OnArrow)
            OnArrow(AColor, AAlpha);
    }
    void Progress(rtl::TObject*, vcl::TColor& AColor, uint8_t& AAlpha) {
        Events.push_back("Progress");
        if (OnProgress)
            OnProgress(AColor, AAlpha);
    }
    void Thumb(rtl::TObject*, vcl::TColor&, uint8_t&) { Events.push_back("Thumb"); }
    void Changed(rtl::TObject*) { Events.push_back("Change"); }
    void LastChanged(rtl::TObject*) { Events.push_back("LastChange"); }
    void MouseDown(rtl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
        Events.push_back("MouseDown");
        if (OnMouseDown)
            OnMouseDown();
    }
    void MouseMove(rtl::TObject*, vcl::TShiftState, int, int) { Events.push_back("MouseMove"); }
    void MouseUp(rtl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { Events.push_back("MouseUp"); }
    void CenterFrame(rtl::TObject*, vcl::TColor&, uint8_t&) { Events.push_back("CenterFrame"); }
    void Center(rtl::TObject*, vcl::TColor&, uint8_t&) { Events.push_back("Center"); }
};

// Every coordinate of the call, its path included, is a finite number.
inline bool Finite(const gdip::TGPCall& ACall) {
    auto AllFinite = [](const std::vector<float>& V) {
        return std::all_of(V.begin(), V.end(), [](float F) { return std::isfinite(F); });
    };
    if (!AllFinite(ACall.Args))
        return false;
    if (ACall.Path)
        for (const auto& Figure : ACall.Path->Figures)
            for (const auto& Piece : Figure.Pieces)
                if (!AllFinite(Piece.Args))
                    return false;
    return true;
}

// Compares a call's arguments with the wanted ones to a thousandth.
inline void ExpectArgs(const std::vector<float>& AActual, const std::vector<float>& AWanted, const std::string& AWhat) {
    ASSERT_EQ(AActual.size(), AWanted.size()) << AWhat;
    for (size_t I = 0; I < AWanted.size(); ++I)
        EXPECT_NEAR(AActual[I], AWanted[I], 1e-3) << AWhat << " argument " << I;
}

// The calls of one operation drawn with a pen (or filled with a brush) of the given colour.
inline std::vector<const gdip::TGPCall*> WithColor(const gdip::TGPCallRecorder& ARecorder, gdip::TGPOp AOp,
                                                   gdip::ARGB AColor) {
    std::vector<const gdip::TGPCall*> Result;
    for (const gdip::TGPCall* Call : ARecorder.Find(AOp))
        if ((Call->Pen && Call->Pen->Color == AColor) || (Call->Brush && Call->Brush->Color == AColor))
            Result.push_back(Call);
    return Result;
}

// 0xRRGGBB split into its channels, for tolerant comparisons.
inline void ExpectRgbNear(uint32_t AActual, int R, int G, int B, int ATolerance, const std::string& AWhat) {
    EXPECT_NEAR(int(AActual >> 16), R, ATolerance) << AWhat << std::hex << " got " << AActual;
    EXPECT_NEAR(int((AActual >> 8) & 0xFF), G, ATolerance) << AWhat << std::hex << " got " << AActual;
    EXPECT_NEAR(int(AActual & 0xFF), B, ATolerance) << AWhat << std::hex << " got " << AActual;
}

// The size GDI+ text mode gives a text in AFont with the given height: what a painter measures.
inline vcl::TRect MeasureGP(const vcl::TFont* AFont, int AHeight, const std::string& AText) {
    vcl::TBitmap Bitmap;
    Bitmap.SetPixelFormat(vcl::pf32bit);
    Bitmap.SetSize(8, 8);
    vcl::TCanvas* Canvas = Bitmap.GetCanvas();
    Canvas->GetFont()->Assign(const_cast<vcl::TFont*>(AFont));
    Canvas->GetFont()->SetHeight(AHeight);
    gdip::TGPGraphics G(Canvas->GetHandle());
    gdip::TGPFont Font(Canvas->GetHandle(), Canvas->GetFont()->GetHandle());
    vcl::TRect R(0, 0, Canvas->TextWidth(AText), Canvas->TextHeight(AText));
    orvanta::GPDrawText(&G, &Font, Canvas, R, AText, gdi::DT_CALCRECT, 0);
    return R;
}

} // namespace metertest
