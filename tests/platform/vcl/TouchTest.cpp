// Touch settings: copying them between controls.
#include "platform/vcl/Touch.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

TEST(TouchManager, AssignCopiesEverySettingAndRefusesOtherClasses) {
    TTouchManager Source;
    Source.SetInteractiveGestures({igRotate, igTwoFingerTap});
    Source.SetInteractiveGestureOptions({igoPanGutter});
    Source.SetParentTabletOptions(false);

    TTouchManager Target;
    // After Assign, the target must report the gestures, options and tablet flag that were set on
    // Source.
    Target.Assign(&Source);
    EXPECT_EQ(Target.GetInteractiveGestures(), (TInteractiveGestures{igRotate, igTwoFingerTap}));
    EXPECT_EQ(Target.GetInteractiveGestureOptions(), TInteractiveGestureOptions{igoPanGutter});
    EXPECT_FALSE(Target.GetParentTabletOptions());

    TPen Pen;
    // Assigning an unrelated class must throw. Reaching ADD_FAILURE means nothing was thrown, and
    // the check after the catch shows the refused call left the gestures as they were.
    try {
        Target.Assign(&Pen);
        ADD_FAILURE() << "a pen was assigned to touch settings";
    } catch (const rtl::EConvertError& E) {
        EXPECT_EQ(E.Message(), "Cannot assign a TPen to a TTouchManager");
    }
    EXPECT_EQ(Target.GetInteractiveGestures(), (TInteractiveGestures{igRotate, igTwoFingerTap}))
        << "a refused assign changes nothing";
}

} // namespace
