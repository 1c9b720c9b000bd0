// platform/gdi/SurfaceDC.cpp: DCs on window surfaces, for the window system
#include "platform/gdi/SurfaceDC.h"

#include "platform/gdi/Records.h"

namespace gdi {

using namespace detail;

// Memory is false here, which SetSurfaceDCTarget requires; the state starts from the non-memory
// defaults.
HDC CreateSurfaceDC(TSurface* ASurface, POINT AOrigin, const QRegion& ASystemClip) {
    if (!ASurface)
        return nullptr;
    auto Record = std::make_shared<TDCRecord>();
    Record->Memory = false;
    Record->WindowSurface = ASurface;
    Record->Offset = QPoint(AOrigin.x, AOrigin.y);
    Record->SystemClip = ASystemClip;
    ResetState(Record->State, false);
    return reinterpret_cast<HDC>(RegisterObject(std::move(Record)));
}

BOOL SetSurfaceDCTarget(HDC DC, TSurface* ASurface, POINT AOrigin, const QRegion& ASystemClip) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || Record->Memory || !ASurface)
        return FALSE;
    // Only a change of surface ends the old surface's painter; retargeting to the same surface
    // leaves it running.
    if (Record->WindowSurface && Record->WindowSurface != ASurface)
        Record->WindowSurface->EndPainter();
    Record->WindowSurface = ASurface;
    Record->Offset = QPoint(AOrigin.x, AOrigin.y);
    Record->SystemClip = ASystemClip;
    return TRUE;
}

// The fresh state uses the DC's own Memory flag, and clearing Saved drops every pushed state.
BOOL ResetDCState(HDC DC) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return FALSE;
    TDCState Fresh;
    ResetState(Fresh, Record->Memory);
    ReplaceState(*Record, std::move(Fresh));
    Record->Saved.clear();
    return TRUE;
}

BOOL SetDCOwner(HDC DC, void* AOwner) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return FALSE;
    Record->Owner = AOwner;
    return TRUE;
}

void* GetDCOwner(HDC DC) {
    TDCRecord* Record = GetDC(DC);
    return Record ? Record->Owner : nullptr;
}

} // namespace gdi
