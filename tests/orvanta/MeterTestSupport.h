// What the tests of the 120-degree meter, the linear meter and the slider share: a log of colour
// events and paints, a check that a call log holds only finite geometry, and argument matching.
#pragma once
#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPMeters.h"
#include "platform/gdi/Text.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/RecordingBackend.h"
#include "platform/gdiplus/Text.h"
#include "platform/rtl/Rtti.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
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
    int Count(const std::string& AEvent) const {
        return int(std::count(Events.begin(), Events.end(), AEvent));
    }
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
    void MouseUp(rtl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
        Events.push_back("MouseUp");
    }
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
inline void ExpectArgs(const std::vector<float>& AActual, const std::vector<float>& AWanted,
                       const std::string& AWhat) {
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

// The largest difference of any channel of any pixel; -1 when the sizes differ.
inline int MaxLevelDifference(vcl::TBitmap* A, vcl::TBitmap* B) {
    if (A->GetWidth() != B->GetWidth() || A->GetHeight() != B->GetHeight())
        return -1;
    int Worst = 0;
    for (int Y = 0; Y < A->GetHeight(); ++Y) {
        const auto* RowA = static_cast<const uint32_t*>(A->ScanLine(Y));
        const auto* RowB = static_cast<const uint32_t*>(B->ScanLine(Y));
        for (int X = 0; X < A->GetWidth(); ++X)
            for (int Shift = 0; Shift < 32; Shift += 8)
                Worst = std::max(Worst,
                                 std::abs(int((RowA[X] >> Shift) & 0xFF) - int((RowB[X] >> Shift) & 0xFF)));
    }
    return Worst;
}

// A parent that paints a diagonal gradient, for transparent meters over something not flat. Its
// class description lives in ovGPMeterFaceTest.cpp.
class TGradientPanel : public vcl::TCustomControl {
    RTL_CLASS(TGradientPanel, vcl::TCustomControl)
public:
    explicit TGradientPanel(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}
    void Paint() override {
        vcl::TCanvas* C = GetCanvas();
        for (int Y = 0; Y < GetHeight(); ++Y) {
            // TColor is 0x00BBGGRR.
            C->GetPen()->SetColor(vcl::TColor(Y | (255 - Y) << 8 | (128 + Y / 4) << 16));
            C->MoveTo(0, Y);
            C->LineTo(GetWidth(), Y);
        }
    }
};

// The control's painting with its face kept against the same control drawn directly.
inline int FaceAgainstDirect(orvanta::TovCustomControl* AControl,
                             std::unique_ptr<vcl::TBitmap> (*ACapture)(vcl::TWinControl*)) {
    AControl->SetFaceLayers(true);
    const auto Kept = ACapture(AControl);
    AControl->SetFaceLayers(false);
    const auto Direct = ACapture(AControl);
    AControl->SetFaceLayers(true);
    return MaxLevelDifference(Kept.get(), Direct.get());
}

// A change of one published property, made on a control with its face kept.
template <class C> struct TFaceCase {
    const char* Name;
    std::function<void(C*)> Set;
};

// Every published property of C but those in ASkipped has a case; each change builds the face once
// more, and what it then paints is what a fresh control with that setting draws directly.
template <class C>
void ExpectFaceFollowsEveryProperty(const std::function<C*()>& AMake, const std::vector<TFaceCase<C>>& ACases,
                                    const std::set<std::string>& ASkipped,
                                    std::unique_ptr<vcl::TBitmap> (*ACapture)(vcl::TWinControl*)) {
    std::set<std::string> Covered;
    for (const TFaceCase<C>& Case : ACases)
        Covered.insert(Case.Name);
    for (const rtl::TRttiProperty* P :
         rtl::GetDeclaredProperties(C::StaticClassInfo(), 1u << rtl::mvPublished))
        EXPECT_TRUE(Covered.count(P->Name()) || ASkipped.count(P->Name()))
            << P->Name() << " has no case: does changing it rebuild the face?";
    for (const TFaceCase<C>& Case : ACases) {
        SCOPED_TRACE(Case.Name);
        C* Changed = AMake();
        ACapture(Changed);
        const unsigned Builds = Changed->GetFaceBuilds();
        Case.Set(Changed);
        const auto After = ACapture(Changed);
        EXPECT_EQ(Changed->GetFaceBuilds(), Builds + 1);
        C* Fresh = AMake();
        Case.Set(Fresh);
        Fresh->SetFaceLayers(false);
        const auto Direct = ACapture(Fresh);
        EXPECT_LE(MaxLevelDifference(After.get(), Direct.get()), 1);
        Changed->Free();
        Fresh->Free();
    }
}

} // namespace metertest
