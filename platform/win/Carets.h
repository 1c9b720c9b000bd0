// platform/win/Carets.h
// The caret: one per program, owned by a window, shown as an inversion over what the back end
// presents and never drawn into any surface (so WM_PRINT and captures never contain it).
//
// Hiding counts: every HideCaret needs its ShowCaret; a new caret starts hidden once. While shown
// it blinks on rtl's clock (on for the blink time, off for as long), restarting "on" whenever it
// moves or shows again.
#pragma once
#include "platform/win/Types.h"

namespace win {

// A solid AWidth x AHeight caret (a size of 0 counts as 1; ABitmap is ignored). Destroys any
// previous caret.
BOOL CreateCaret(HWND Wnd, HBITMAP ABitmap, int AWidth, int AHeight);
BOOL DestroyCaret();
// Client coordinates of the caret's window.
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(POINT* APoint);
// Null means the caret's own window; fails for another window.
BOOL HideCaret(HWND Wnd);
BOOL ShowCaret(HWND Wnd);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT AMilliseconds);

} // namespace win
