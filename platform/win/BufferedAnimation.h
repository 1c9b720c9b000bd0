// platform/win/BufferedAnimation.h
// The buffered-animation interface (cross-fading a window between two painted states), as types
// and entry-point signatures only. The platform does not implement it: "uxtheme.dll" exports none
// of these names, so callers bind them with GetProcAddress, find them missing and paint plainly.
// Tests put their own functions into the callers' pointers.
#pragma once
#include "platform/base/Types.h"

namespace gdi {
struct BLENDFUNCTION;
}

namespace win {

struct HANIMATIONBUFFER__;
using HANIMATIONBUFFER = HANIMATIONBUFFER__*;

enum BP_BUFFERFORMAT {
    BPBF_COMPATIBLEBITMAP = 0,
    BPBF_DIB = 1,
    BPBF_TOPDOWNDIB = 2,
    BPBF_TOPDOWNMONODIB = 3
};

enum BP_ANIMATIONSTYLE { BPAS_NONE = 0, BPAS_LINEAR = 1, BPAS_CUBIC = 2, BPAS_SINE = 3 };

constexpr DWORD BPPF_ERASE = 0x0001;
constexpr DWORD BPPF_NOCLIP = 0x0002;
constexpr DWORD BPPF_NONCLIENT = 0x0004;

struct BP_ANIMATIONPARAMS {
    DWORD cbSize = sizeof(BP_ANIMATIONPARAMS);
    DWORD dwFlags = 0;
    BP_ANIMATIONSTYLE style = BPAS_NONE;
    DWORD dwDuration = 0; // milliseconds
};
static_assert(sizeof(BP_ANIMATIONPARAMS) == 16);

struct BP_PAINTPARAMS {
    DWORD cbSize = sizeof(BP_PAINTPARAMS);
    DWORD dwFlags = 0;
    const RECT* prcExclude = nullptr;
    const gdi::BLENDFUNCTION* pBlendFunction = nullptr;
};

// Starts (or continues) the window's animation into ATarget; *AFrom and *ATo are the DCs to paint
// the old and the new state into (null when that state is not needed). Null when no animation
// could be started.
using TBeginBufferedAnimation = HANIMATIONBUFFER (*)(HWND Wnd, HDC ATarget, const RECT* ARect,
                                                     BP_BUFFERFORMAT AFormat, BP_PAINTPARAMS* APaintParams,
                                                     BP_ANIMATIONPARAMS* AAnimationParams, HDC* AFrom,
                                                     HDC* ATo);
using TEndBufferedAnimation = HRESULT (*)(HANIMATIONBUFFER AAnimation, BOOL AUpdateTarget);
// Draws the current frame of a running animation into ADC; FALSE when none is running.
using TBufferedPaintRenderAnimation = BOOL (*)(HWND Wnd, HDC ADC);
using TBufferedPaintStopAllAnimations = HRESULT (*)(HWND Wnd);

} // namespace win
