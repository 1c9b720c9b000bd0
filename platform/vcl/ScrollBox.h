// platform/vcl/ScrollBox.h
// Windowed controls that scroll their children: the scroll bars' settings, the auto-scrolling
// base and the scroll box.
#pragma once
#include "platform/vcl/Controls.h"

namespace vcl {

class TScrollingWinControl;

enum TScrollBarKind { sbHorizontal, sbVertical };
RTL_ENUM(TScrollBarKind, sbHorizontal, sbVertical)

// One of a scrolling control's bars, in pixels of the scrolled area.
class TControlScrollBar : public rtl::TPersistent {
    RTL_CLASS(TControlScrollBar, rtl::TPersistent)
public:
    TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind) : FControl(AControl), FKind(AKind) {}
    void Assign(rtl::TPersistent* ASource) override;

    TScrollBarKind GetKind() const { return FKind; }
    // 0 .. Range - the client size; moving scrolls the children.
    int GetPosition() const { return FPosition; }
    void SetPosition(int AValue);
    // The scrolled area's size; AutoScroll sets it from the children.
    int GetRange() const { return FRange; }
    void SetRange(int AValue);
    int GetIncrement() const { return FIncrement; }
    void SetIncrement(int AValue) { FIncrement = std::max(AValue, 1); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool AValue);
    // Scroll while the thumb is dragged, not only when it is let go.
    bool GetTracking() const { return FTracking; }
    void SetTracking(bool AValue) { FTracking = AValue; }
    // Shown: visible and a range beyond the client.
    bool IsScrollBarVisible() const;

private:
    friend class TScrollingWinControl;
    int ClientSize() const;
    void ScrollMessage(win::WPARAM W);
    void Update();

    TScrollingWinControl* FControl;
    TScrollBarKind FKind;
    int FPosition = 0;
    int FRange = 0;
    int FIncrement = 8;
    bool FVisible = true;
    bool FTracking = false;
};

class TScrollingWinControl : public TWinControl {
    RTL_CLASS(TScrollingWinControl, TWinControl)
public:
    explicit TScrollingWinControl(rtl::TComponent* AOwner);
    ~TScrollingWinControl() override;

    TControlScrollBar* GetHorzScrollBar() const { return FHorzScrollBar.get(); }
    void SetHorzScrollBar(TControlScrollBar* AValue) { FHorzScrollBar->Assign(AValue); }
    TControlScrollBar* GetVertScrollBar() const { return FVertScrollBar.get(); }
    void SetVertScrollBar(TControlScrollBar* AValue) { FVertScrollBar->Assign(AValue); }
    bool GetAutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool AValue);

    // Moves the children by (ADeltaX, ADeltaY) through the window system's scrolling.
    virtual void ScrollBy(int ADeltaX, int ADeltaY);
    // Scrolls as little as brings AControl (a descendant) whole into the client area.
    virtual void ScrollInView(TControl* AControl);
    // The scroll bars after a change of the children or the client size.
    void UpdateScrollBars();

protected:
    // A descendant took the focus.
    virtual void AutoScrollInView(TControl* AControl);
    void AlignControls(TControl* AControl, TRect& ARect) override;
    void ControlBoundsChanged(TControl* AControl) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;

private:
    std::unique_ptr<TControlScrollBar> FHorzScrollBar;
    std::unique_ptr<TControlScrollBar> FVertScrollBar;
    bool FAutoScroll = true;
    bool FUpdating = false;
};

class TScrollBox : public TScrollingWinControl {
    RTL_CLASS(TScrollBox, TScrollingWinControl)
public:
    explicit TScrollBox(rtl::TComponent* AOwner);
};

} // namespace vcl
