// platform/vcl/CheckBoxImages.h
// Check boxes drawn in a control's current look: one box on a DC, and the state image lists that
// views with check boxes draw their items' boxes from.
#pragma once
#include "platform/gdi/ImageLists.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

class TControl;

// Draws a check box filling ABox as AControl's look draws one now: its custom style or the system
// theme, else the classic frame control. A disabled or grayed classic box is drawn inactive.
void DrawCheckBoxInLook(win::HDC DC, const TControl* AControl, const TRect& ABox, TCheckBoxState AState,
                        bool AEnabled = true);

// The state images of a view with check boxes, by state image index: 0 nothing, 1 unchecked,
// 2 checked. Each is Round(16 * AScale) square with a Round(13 * AScale) box in its middle,
// transparent around it. The caller owns the list; the look is the one current when it is made, so
// a view makes a new list when its look changes.
gdi::HIMAGELIST CreateCheckBoxStateImages(const TControl* AControl, double AScale = 1.0);

} // namespace vcl
