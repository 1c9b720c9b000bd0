// platform/vcl/HintWindow.h
// The small topmost window hints show in, and the class the application makes its hint window of.
#pragma once
#include "platform/vcl/Controls.h"

#include <string>

namespace vcl {

// A bordered tool window that never takes the activation: a click on it leaves the active window
// active. It paints its caption in Screen's hint font on clInfoBk.
class THintWindow : public TCustomControl {
    RTL_CLASS(THintWindow, TCustomControl)
public:
    explicit THintWindow(rtl::TComponent* AOwner);

    // Sets the caption and the bounds (ARect, screen coordinates) and shows the window topmost
    // without activating it.
    virtual void ActivateHint(const TRect& ARect, const std::string& AHint);
    // The bounds AHint needs at (0, 0): the text in the hint font, broken at AMaxWidth, with a
    // margin of 2 left and top, 4 right and bottom, inside the one-pixel border.
    virtual TRect CalcHintRect(int AMaxWidth, const std::string& AHint);

protected:
    void CreateParams(TCreateParams& AParams) override;
    void WndProc(TMessage& Message) override;
    void Paint() override;
};

// The class the application makes its hint window of: THintWindow or a descendant. Null restores
// THintWindow; any other class raises EInvalidCast "Invalid class typecast".
rtl::TClass GetHintWindowClass();
void SetHintWindowClass(rtl::TClass AValue);

} // namespace vcl
