// platform/vcl/ExtCtrls.h
// TTimer: OnTimer every Interval milliseconds while Enabled, fired by the message loop. A new
// Interval starts the period afresh; a timer may be freed inside its own OnTimer.
#pragma once
#include "platform/base/Types.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

namespace vcl {

class TTimer : public rtl::TComponent {
    RTL_CLASS(TTimer, rtl::TComponent)
public:
    explicit TTimer(rtl::TComponent* AOwner);
    ~TTimer() override;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    unsigned GetInterval() const { return FInterval; }
    void SetInterval(unsigned AValue);
    const rtl::TNotifyEvent& GetOnTimer() const { return FOnTimer; }
    void SetOnTimer(const rtl::TNotifyEvent& AValue);

    // Whether a window-system timer runs now (Enabled, a positive Interval and an OnTimer handler).
    bool IsRunning() const { return FId != 0; }

protected:
    // Fires OnTimer.
    virtual void Timer();

private:
    friend struct TTimerDispatch;
    void UpdateTimer();

    bool FEnabled = true;
    unsigned FInterval = 1000;
    rtl::TNotifyEvent FOnTimer;
    win::UINT_PTR FId = 0;
};

} // namespace vcl
