// zephra/ZPControlCapture.h
// The capture of a control and its windowed children into a bitmap as they look on screen, with
// the version probes and themed painters it needs.
#pragma once
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/win/Messages.h"

#include <string>

namespace zephra {

// The style engine's capture messages; a hook that painted the frame answers SE_RESULT.
inline constexpr win::UINT CM_SEPAINT = 0xB1C8;
inline constexpr win::UINT CM_SENCPAINT = 0xB1C9;
inline constexpr win::LRESULT SE_RESULT = 0x3233;
static_assert(CM_SEPAINT == win::CM_SEPAINT && CM_SENCPAINT == win::CM_SENCPAINT &&
                  SE_RESULT == win::SE_RESULT,
              "the kit and the window system must agree on the capture messages");

// The device context of the capture in progress; null otherwise.
extern win::HDC CurDC;

// ---- Operating-system probes, from the version the system reports to the process
// 6.2 and later (the name's spelling is the interface's).
bool IsWindos8Plus();
bool IsWindows10Plus();
// The run-time library's build number, else the extended version query's.
int GetWindows10BuildNumber();
bool IsWindows11();

// ---- Themed painters (device pixels)
void DrawThemeBorderW11(win::HDC DC, const vcl::TRect& R);
void DrawThemeBorderBackgroundW11(win::HDC DC, const vcl::TRect& R);
bool CanDrawThemeBorder(vcl::TControl* AControl);
void DrawThemeBorder(win::HDC DC, const vcl::TRect& R, vcl::TControl* AControl);
void DrawThemeEditBorder(win::HDC DC, const vcl::TRect& R, bool AFocused, vcl::TControl* AControl);
void DrawThemeMemoBorderW11(win::HDC DC, const vcl::TRect& R, bool AFocused);
void DrawTabFrame(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TControl* AControl);
void DrawTabBackground(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TControl* AControl);
void DrawFormBackground(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TControl* AControl);

// Offset of a windowed control's client area inside its outer bounds; (0, 0) for others.
vcl::TPoint GetClientOrigin(vcl::TControl* AControl);
// WS_BORDER or WS_EX_CLIENTEDGE.
bool HasBorder(win::HWND AHandle);

// ---- Styled parts. A control whose hook paints in a custom style has parts that only the hook
// paints on screen; these hooks paint them into a capture's DC. Each is made for one control and
// used for one paint.

class TGrabScrollBarStyleHook : public vcl::TScrollBarStyleHook {
    RTL_CLASS(TGrabScrollBarStyleHook, vcl::TScrollBarStyleHook)
public:
    explicit TGrabScrollBarStyleHook(vcl::TWinControl* AControl) : vcl::TScrollBarStyleHook(AControl) {}
    void GrabVertDrawScroll(win::HDC DC) { VertDrawScroll(DC); }
    void GrabHorzDrawScroll(win::HDC DC) { HorzDrawScroll(DC); }
};

class TGrabScrollingStyleHook : public vcl::TScrollingStyleHook {
    RTL_CLASS(TGrabScrollingStyleHook, vcl::TScrollingStyleHook)
public:
    explicit TGrabScrollingStyleHook(vcl::TWinControl* AControl) : vcl::TScrollingStyleHook(AControl) {}
    vcl::TRect GrabVertScrollRect() const { return VertScrollRect(); }
    vcl::TRect GrabHorzScrollRect() const { return HorzScrollRect(); }
    // The bar in its resting look onto DC (origin at the window's top-left), whatever its present
    // state: track, thumb, and arrows that are disabled while there is no thumb.
    void DrawHorzScroll(win::HDC DC) override;
    void DrawVertScroll(win::HDC DC) override;

private:
    void DrawScroll(win::HDC DC, bool AVertical);
};

class TGrabListViewStyleHook : public vcl::TListViewStyleHook {
    RTL_CLASS(TGrabListViewStyleHook, vcl::TListViewStyleHook)
public:
    explicit TGrabListViewStyleHook(vcl::TWinControl* AControl) : vcl::TListViewStyleHook(AControl) {}
    void DrawHeaderSection(vcl::TCanvas* ACanvas, const vcl::TRect& R, int Index, const std::string& Text,
                           bool IsHot, bool IsPressed, bool IsBackground) override {
        vcl::TListViewStyleHook::DrawHeaderSection(ACanvas, R, Index, Text, IsHot, IsPressed, IsBackground);
    }
};

class TGrabComboBoxExStyleHook : public vcl::TComboBoxExStyleHook {
    RTL_CLASS(TGrabComboBoxExStyleHook, vcl::TComboBoxExStyleHook)
public:
    explicit TGrabComboBoxExStyleHook(vcl::TWinControl* AControl) : vcl::TComboBoxExStyleHook(AControl) {}
    void DrawComboBox(win::HDC DC) override { vcl::TComboBoxExStyleHook::DrawComboBox(DC); }
};

class TGrabComboBoxStyleHook : public vcl::TComboBoxStyleHook {
    RTL_CLASS(TGrabComboBoxStyleHook, vcl::TComboBoxStyleHook)
public:
    explicit TGrabComboBoxStyleHook(vcl::TWinControl* AControl) : vcl::TComboBoxStyleHook(AControl) {}
    void PaintBorder(vcl::TCanvas* ACanvas) override { vcl::TComboBoxStyleHook::PaintBorder(ACanvas); }
    void DrawItem(vcl::TCanvas* ACanvas, int Index, const vcl::TRect& R, bool Selected) override {
        vcl::TComboBoxStyleHook::DrawItem(ACanvas, Index, R, Selected);
    }
    vcl::TRect ButtonRect() override { return vcl::TComboBoxStyleHook::ButtonRect(); }
    // The control's combo style; for a window of another kind, read from its CBS_ bits.
    vcl::TComboBoxStyle Style() const;
};

// Styled-part painters of the capture, onto DC whose origin is the control's top-left. Each does
// nothing when the control lacks the style elements it paints, and all but DrawStyledScrollBars
// nothing under csOverrideStylePaint.
// A scroll-bar control's bar (seClient).
void DrawStyledScrollBar(vcl::TControl* AControl, win::HDC DC);
// The window's scroll bars and the corner between them (seBorder).
void DrawStyledScrollBars(vcl::TControl* AControl, win::HDC DC);
// The header's sections in display order and the empty rest (seBorder); DC's origin is the list
// view's client top-left, where its header sits. False when it painted nothing.
bool DrawStyledListViewHeader(vcl::TControl* AControl, win::HDC DC);
// The face of an extended combo box around its edit, if any (seBorder, seClient).
void DrawStyledComboBoxEx(vcl::TControl* AControl, win::HDC DC);
// A combo box's border and button, and its current item unless an edit shows it (seClient, seBorder).
void DrawStyledComboBox(vcl::TControl* AControl, win::HDC DC);

namespace ZPControls {
// Paints into ADest (origin at the control's top-left) what the control's parent shows behind it:
// the parent's background and client, then the parent's visible graphic controls below it.
void GetParentImage(vcl::TControl* AControl, vcl::TCanvas* ADest);
} // namespace ZPControls

// Paints AControl with its top-left at (X, Y) of ABitmap, then its visible windowed children, each
// over a copy of what lies beneath it and cut at the control's client area.
void ZPGrabControlToBitmap(vcl::TBitmap* ABitmap, int X, int Y, vcl::TControl* AControl);

} // namespace zephra
