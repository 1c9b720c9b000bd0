// platform/vcl/Touch.h: the touch settings a control streams (gestures and their options)
#pragma once
#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"

namespace vcl {

enum TInteractiveGesture { igZoom, igPan, igRotate, igTwoFingerTap, igPressAndTap };
RTL_ENUM(TInteractiveGesture, igZoom, igPan, igRotate, igTwoFingerTap, igPressAndTap)
using TInteractiveGestures = rtl::TSet<TInteractiveGesture>;

enum TInteractiveGestureOption {
    igoPanSingleFingerHorizontal,
    igoPanSingleFingerVertical,
    igoPanInertia,
    igoPanGutter,
    igoParentPassthrough,
};
RTL_ENUM(TInteractiveGestureOption, igoPanSingleFingerHorizontal, igoPanSingleFingerVertical, igoPanInertia,
         igoPanGutter, igoParentPassthrough)
using TInteractiveGestureOptions = rtl::TSet<TInteractiveGestureOption>;

// A control's touch settings, kept so that forms setting them read and carry them. Nothing acts on
// them yet: no gesture is recognised and no control changes its behaviour.
class TTouchManager : public rtl::TPersistent {
    RTL_CLASS(TTouchManager, rtl::TPersistent)
public:
    TTouchManager() = default;
    // Copies the settings of another touch manager; anything else raises the usual assign error.
    void Assign(rtl::TPersistent* ASource) override;

    TInteractiveGestures GetInteractiveGestures() const { return FInteractiveGestures; }
    void SetInteractiveGestures(TInteractiveGestures AValue) { FInteractiveGestures = AValue; }
    TInteractiveGestureOptions GetInteractiveGestureOptions() const { return FInteractiveGestureOptions; }
    void SetInteractiveGestureOptions(TInteractiveGestureOptions AValue) { FInteractiveGestureOptions = AValue; }
    bool GetParentTabletOptions() const { return FParentTabletOptions; }
    void SetParentTabletOptions(bool AValue) { FParentTabletOptions = AValue; }

private:
    TInteractiveGestures FInteractiveGestures;
    TInteractiveGestureOptions FInteractiveGestureOptions;
    bool FParentTabletOptions = true;
};

// What a gesture handler would be told. No gesture is ever recognised here: forms stream handlers
// into OnGesture by name and nothing fires them.
struct TGestureEventInfo {
    int GestureID = 0;
    TPoint Location;
    int Flags = 0;
    int Angle = 0;
    int Distance = 0;
};
using TGestureEvent =
    rtl::TEvent<void(rtl::TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled)>;

} // namespace vcl
