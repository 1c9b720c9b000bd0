// platform/vcl/Touch.cpp: the touch settings a control streams, and how they copy
#include "platform/vcl/Touch.h"

#include "platform/rtl/Rtti.h"

namespace vcl {

// Publishes the three settings under these names, so forms stream them through the getters and
// setters.
RTL_DESCRIBE(TTouchManager, B) {
    B.Published("InteractiveGestures", &TTouchManager::GetInteractiveGestures,
                &TTouchManager::SetInteractiveGestures)
        .Published("InteractiveGestureOptions", &TTouchManager::GetInteractiveGestureOptions,
                   &TTouchManager::SetInteractiveGestureOptions)
        .Published("ParentTabletOptions", &TTouchManager::GetParentTabletOptions,
                   &TTouchManager::SetParentTabletOptions);
}

void TTouchManager::Assign(rtl::TPersistent* ASource) {
    if (ASource && ASource->Is<TTouchManager>()) {
        const auto* S = static_cast<TTouchManager*>(ASource);
        // The fields are copied directly, without the setters. Sources that are not touch managers
        // fall through to the inherited assign.
        FInteractiveGestures = S->FInteractiveGestures;
        FInteractiveGestureOptions = S->FInteractiveGestureOptions;
        FParentTabletOptions = S->FParentTabletOptions;
        return;
    }
    inherited::Assign(ASource);
}

} // namespace vcl
