// platform/gdi/SurfaceDC.h
// The window system's door into gdi: DCs on a window's surface. gdi knows no windows; the
// window system says where the window's logical (0, 0) is on its surface and what of the
// surface the window may touch.
#pragma once
#include "platform/gdi/Types.h"

class QRegion;

namespace gdi {

class TSurface;

// A DC drawing on ASurface with device (0, 0) at AOrigin (surface pixels) and every call clipped
// to ASystemClip (surface pixels; an empty region makes every drawing call a no-op). The surface
// must outlive the DC or be replaced through SetSurfaceDCTarget first. Deleted with DeleteDC.
HDC CreateSurfaceDC(TSurface* ASurface, POINT AOrigin, const QRegion& ASystemClip);
// Points an existing surface DC (a window's own DC kept across paints) at a new place, keeping
// its selected objects, colours, origins and clip.
BOOL SetSurfaceDCTarget(HDC DC, TSurface* ASurface, POINT AOrigin, const QRegion& ASystemClip);
// Back to a fresh DC's state: stock objects, default colours and modes, origins at 0, no clip,
// no saved states.
BOOL ResetDCState(HDC DC);

// A word the window system keeps with a DC (the window it belongs to).
BOOL SetDCOwner(HDC DC, void* AOwner);
void* GetDCOwner(HDC DC);

// The screen size reported by GetDeviceCaps(HORZRES/VERTRES); 1920 x 1080 until set.
void SetScreenSize(int AWidth, int AHeight);

} // namespace gdi
