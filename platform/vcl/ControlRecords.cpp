// platform/vcl/ControlRecords.cpp: state the control units share: mouse, capture, canvases with DCs
#include "platform/vcl/ControlRecords.h"

#include "platform/rtl/NoDestroy.h"

namespace vcl::detail {

TControl* GCaptureControl = nullptr;
TControl* GMouseControl = nullptr;
TWinControl* GCreationControl = nullptr;
TWindowHandleObserver* GHandleObserver = nullptr;
int GMessageDepth = 0;
win::UINT_PTR GNextChildId = 1;

std::vector<TControlCanvas*>& CanvasesWithDC() {
    static rtl::TNoDestroy<std::vector<TControlCanvas*>> List;
    return *List;
}

// DCs that canvases made for drawing outside WM_PAINT go back once the outermost message is done.
void FreeDeviceContexts() {
    auto& List = CanvasesWithDC();
    while (!List.empty())
        List.back()->FreeHandle();
}

// AControl is AAncestor or lies inside it.
bool IsChildOf(const TControl* AControl, const TControl* AAncestor) {
    for (const TControl* C = AControl; C; C = C->GetParent())
        if (C == AAncestor)
            return true;
    return false;
}

// Moves the pointer's control from the old one to ANew: CM_MOUSELEAVE, then CM_MOUSEENTER.
void SetMouseControl(TControl* ANew) {
    if (GMouseControl == ANew)
        return;
    TControl* Old = GMouseControl;
    GMouseControl = ANew;
    if (Old)
        Old->Perform(win::CM_MOUSELEAVE, 0, reinterpret_cast<win::LPARAM>(Old));
    // The leave handler may have freed the new control (which clears GMouseControl).
    if (ANew && GMouseControl == ANew)
        ANew->Perform(win::CM_MOUSEENTER, 0, reinterpret_cast<win::LPARAM>(ANew));
}

} // namespace vcl::detail
