// orvanta/ovOSProbes.h
// Operating-system probes and optional entry points the drawing unit decides by. Read once when
// the unit starts.
#pragma once
#include "platform/win/BufferedAnimation.h"

#include <string>

namespace rtl {
class TComponent;
} // namespace rtl

namespace orvanta {

// Re-reads the version, then the build (tests call them after changing the OS identity).
void ReadOSVersion();
void ReadOSBuild();

int GetWindowsBuild();
bool IsWindows10OrLater();
bool IsWindows11OrLater(); // build 22000 and later
bool IsWindows8();         // 6.2 and 6.3
bool IsWindowsXP();
// The application's style is a custom style.
bool IsCustomStyle();
// A custom style whose name says it imitates the system's look.
bool IsWindowsStyleName();
// How far the cursor shape reaches below its hot spot, in pixels of the active form's monitor.
int GetCursorHeight();
// AName := Format(AFormat, [1]); with an owner, 2, 3, ... while the owner has a component so named.
void MakeUniqueComponentName(const std::string& AFormat, rtl::TComponent* AOwner, std::string& AName);

// Buffered animation, bound by name at start-up; null when the system lacks it. Callers test for
// null; tests may put their own functions here.
extern win::TBeginBufferedAnimation BeginBufferedAnimation;
extern win::TEndBufferedAnimation EndBufferedAnimation;
extern win::TBufferedPaintRenderAnimation BufferedPaintRenderAnimation;
extern win::TBufferedPaintStopAllAnimations BufferedPaintStopAllAnimations;

} // namespace orvanta
