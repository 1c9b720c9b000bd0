// zephra/ZPControlCapture.h
// The capture of a control and its windowed children into a bitmap as they look on screen, with
// the version probes and themed painters it needs.
#pragma once
#include "platform/vcl/Controls.h"
#include "platform/win/Messages.h"

namespace zephra {

// The style engine's capture messages; a hook that painted the frame answers SE_RESULT.
inline constexpr win::UINT CM_SEPAINT = 0xB1C8;
inline constexpr win::UINT CM_SENCPAINT = 0xB1C9;
inline constexpr win::LRESULT SE_RESULT = 0x3233;
static_assert(CM_SEPAINT == win::CM_SEPAINT && CM_SENCPAINT == win::CM_SENCPAINT && SE_RESULT == win::SE_RESULT,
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

namespace ZPControls {
// Paints into ADest (origin at the control's top-left) what the control's parent shows behind it:
// the parent's background and client, then the parent's visible graphic controls below it.
void GetParentImage(vcl::TControl* AControl, vcl::TCanvas* ADest);
} // namespace ZPControls

// Paints AControl with its top-left at (X, Y) of ABitmap, then its visible windowed children, each
// over a copy of what lies beneath it and cut at the control's client area.
void ZPGrabControlToBitmap(vcl::TBitmap* ABitmap, int X, int Y, vcl::TControl* AControl);

} // namespace zephra
