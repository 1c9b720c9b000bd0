// platform/vcl/StyleHooks.h
// Style hooks: objects that see a control's messages before the control does and paint it in the
// custom style. A hook class is registered for a control class; every control of that class or a
// descendant (the most derived registration wins) gets an instance while its window exists under
// a custom style, unless it is being designed or its ControlStyle has csOverrideStylePaint.
//
// Dispatch: AcceptMessage, then WndProc with Handled cleared. Handled hides the message from the
// control; its Result is the answer. A hook is freed before its window is destroyed, and never
// while its own WndProc runs (a style switch inside it takes effect when it returns).
#pragma once
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Styles.h"

#include <functional>
#include <memory>
#include <vector>

namespace vcl {

class TStyleHook;

// A hook class: its class reference and how to make one for a control.
struct TStyleHookClass {
    rtl::TClass ClassInfo = nullptr;
    TStyleHook* (*Create)(TWinControl* AControl) = nullptr;

    template <class T> static TStyleHookClass Of() {
        return {T::StaticClassInfo(), [](TWinControl* AControl) -> TStyleHook* { return new T(AControl); }};
    }
    explicit operator bool() const { return ClassInfo != nullptr; }
    friend bool operator==(const TStyleHookClass& A, const TStyleHookClass& B) {
        return A.ClassInfo == B.ClassInfo;
    }
};

class TStyleHook : public rtl::TObject {
    RTL_CLASS(TStyleHook, rtl::TObject)
public:
    explicit TStyleHook(TWinControl* AControl);
    ~TStyleHook() override;

    TWinControl* GetControl() const { return FControl; }
    TWinControl* Control() const { return FControl; }
    // The control's window when the hook was made (a hook lives no longer than its window).
    win::HWND GetHandle() const { return FHandle; }
    win::HWND Handle() const { return GetHandle(); }
    bool GetHandled() const { return Handled; }
    TBrush* GetBrush() const { return FBrush.get(); }
    bool GetFocused() const { return FFocused; }

    // AcceptMessage, then WndProc; returns Handled.
    bool HandleMessage(TMessage& Message);

    // Repaints the client area (the frame too for InvalidateNC).
    void Invalidate();
    void InvalidateNC();
    // The control's own handling (its WindowProc), once, without passing through the hook again.
    void CallDefaultProc(TMessage& Message);

protected:
    virtual bool AcceptMessage(TMessage& Message);
    // The base answers WM_PAINT (OverridePaint), WM_ERASEBKGND (OverrideEraseBkgnd: 1), WM_NCPAINT
    // (OverridePaintNC, on the window DC), CM_SENCPAINT (0) and tracks WM_SETFOCUS/WM_KILLFOCUS.
    virtual void WndProc(TMessage& Message);
    virtual void Paint(TCanvas* ACanvas);
    virtual void PaintBackground(TCanvas* ACanvas);
    virtual void PaintNC(TCanvas* ACanvas);
    // WS_BORDER or WS_EX_CLIENTEDGE.
    virtual bool HasBorder();
    // The frame on the window DC: the style's edit frame for a client edge, a line in the styled
    // clWindowFrame for a plain border; with AEraseLRCorner the square between two scroll bars in
    // the style's clBtnFace. What lies inside the frame is left alone.
    void PaintControlBorder(bool AEraseLRCorner);
    // Text in the element's colours (the style's DrawText), with FFontColor when that is set.
    void DrawControlText(TCanvas* ACanvas, const TThemedElementDetails& ADetails, const std::string& AText,
                         TRect& ARect, win::UINT AFlags);
    TCustomStyleServices* StyleServices() const;
    // A system metric at the control's pixel density.
    int GetSystemMetrics(int AIndex) const;

    bool Handled = false;
    bool OverridePaint = false;
    bool OverridePaintNC = false;
    bool OverrideEraseBkgnd = false;
    bool DoubleBuffered = false;
    bool FFocused = false;
    TColor FFontColor = clNone;

private:
    void PaintClient(win::HDC DC);

    TWinControl* FControl;
    win::HWND FHandle;
    std::unique_ptr<TBrush> FBrush;
};

// Hot tracking: the first WM_MOUSEMOVE enters; a 100 ms timer (id $7F01 on the control's window)
// leaves as soon as the window under the cursor is neither the control nor one of its children.
class TMouseTrackControlStyleHook : public TStyleHook {
    RTL_CLASS(TMouseTrackControlStyleHook, TStyleHook)
public:
    static constexpr win::UINT_PTR HotTrackTimerId = 0x7F01;
    static constexpr win::UINT HotTrackInterval = 100;

    explicit TMouseTrackControlStyleHook(TWinControl* AControl);
    ~TMouseTrackControlStyleHook() override;

    bool GetMouseInControl() const { return FMouseInControl; }

protected:
    void WndProc(TMessage& Message) override;
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void DoHotTrackTimer();
    // Windows that count as the control for hot tracking; hooks of controls with popups or
    // non-child parts widen it.
    virtual bool IsChildHandle(win::HWND Wnd) const;
    void StartHotTrackTimer();
    void StopHotTrackTimer();

    bool FMouseInControl = false;

private:
    bool FTimerActive = false;
};

// ---- Hooks of the standard controls. No control class is registered for them: they paint a
// standard control's styled parts on request (the kit's capture derives from them), from the
// control's own geometry (scroll-bar info, CB_GETCOMBOBOXINFO, the header's sections) and the
// style's elements at the control's pixel density.

// The bar of a scroll-bar control (class "SCROLLBAR").
class TScrollBarStyleHook : public TMouseTrackControlStyleHook {
    RTL_CLASS(TScrollBarStyleHook, TMouseTrackControlStyleHook)
public:
    explicit TScrollBarStyleHook(TWinControl* AControl);

protected:
    // The whole bar onto DC, whose origin is the control's top-left: arrows, track and thumb in
    // the bar's present states (pressed while tracked, disabled without room to scroll).
    void VertDrawScroll(win::HDC DC);
    void HorzDrawScroll(win::HDC DC);
};

// The window scroll bars (WS_VSCROLL / WS_HSCROLL) of a scrolling control. Rectangles are in the
// control's window coordinates and empty while the bar is not shown.
class TScrollingStyleHook : public TMouseTrackControlStyleHook {
    RTL_CLASS(TScrollingStyleHook, TMouseTrackControlStyleHook)
public:
    explicit TScrollingStyleHook(TWinControl* AControl);

protected:
    TRect VertScrollRect() const;
    TRect VertUpButtonRect() const;
    TRect VertDownButtonRect() const;
    TRect VertTrackRect() const;
    // Empty while the bar has no thumb (disabled, or no room for one).
    TRect VertSliderRect() const;
    TRect HorzScrollRect() const;
    TRect HorzUpButtonRect() const;
    TRect HorzDownButtonRect() const;
    TRect HorzTrackRect() const;
    TRect HorzSliderRect() const;
    // One bar onto DC (origin at the window's top-left) in its present states.
    virtual void DrawVertScroll(win::HDC DC);
    virtual void DrawHorzScroll(win::HDC DC);
};

// A list view: its bars, and the sections of its header window.
class TListViewStyleHook : public TScrollingStyleHook {
    RTL_CLASS(TListViewStyleHook, TScrollingStyleHook)
public:
    explicit TListViewStyleHook(TWinControl* AControl);

    // The list view's header window (LVM_GETHEADER), null when it has none.
    win::HWND HeaderHandle() const;

protected:
    // Header section Index (its format and image from the header) with Text into R, as the header
    // paints it in the style; IsBackground draws the empty rest of the header (no text).
    virtual void DrawHeaderSection(TCanvas* ACanvas, const TRect& R, int Index, const std::string& Text, bool IsHot,
                                   bool IsPressed, bool IsBackground);
};

// A combo box window ("COMBOBOX"), or any window answering CB_GETCOMBOBOXINFO.
class TComboBoxStyleHook : public TMouseTrackControlStyleHook {
    RTL_CLASS(TComboBoxStyleHook, TMouseTrackControlStyleHook)
public:
    explicit TComboBoxStyleHook(TWinControl* AControl);

    // A TCustomComboBox's own style; for a window of another kind, the last of drop-down, simple,
    // drop-down list, owner-draw fixed and owner-draw variable whose CBS_ bits are all set.
    static TComboBoxStyle ComboBoxStyleOf(TWinControl* AControl);

protected:
    // The drop-down button in client coordinates (the combo's own answer); empty for a simple combo.
    virtual TRect ButtonRect();
    // The face's border and drop-down button elements, disabled, pressed while open, focused.
    virtual void PaintBorder(TCanvas* ACanvas);
    // Item Index into R: an owner-drawn combo draws it itself (WM_DRAWITEM to the control as for
    // its face); others get the style's combo colours and the item's text.
    virtual void DrawItem(TCanvas* ACanvas, int Index, const TRect& R, bool Selected);
};

// An extended combo box ("ComboBoxEx32"): the outer window around its inner combo.
class TComboBoxExStyleHook : public TComboBoxStyleHook {
    RTL_CLASS(TComboBoxExStyleHook, TComboBoxStyleHook)
public:
    explicit TComboBoxExStyleHook(TWinControl* AControl);

protected:
    // The whole face onto DC: border, button, and the current item as the control draws it.
    virtual void DrawComboBox(win::HDC DC);
};

// Watches every windowed control's window: hooks attach when a window is made and go before it is
// destroyed.
class TCustomStyleEngine : public TWindowHandleObserver {
public:
    TCustomStyleEngine() { SetWindowHandleObserver(this); }
    ~TCustomStyleEngine() override { SetWindowHandleObserver(nullptr); }
    TCustomStyleEngine(const TCustomStyleEngine&) = delete;
    TCustomStyleEngine& operator=(const TCustomStyleEngine&) = delete;

    // One hook class per control class: registering another for the same class raises
    // ECustomStyleException "Style hook already registered for X". Windows that exist get their
    // hooks at once.
    void RegisterStyleHook(rtl::TClass AControlClass, TStyleHookClass AHookClass);
    template <class TControlT, class THookT> void RegisterStyleHook() {
        RegisterStyleHook(TControlT::StaticClassInfo(), TStyleHookClass::Of<THookT>());
    }
    void UnRegisterStyleHook(rtl::TClass AControlClass, TStyleHookClass AHookClass);
    template <class TControlT, class THookT> void UnRegisterStyleHook() {
        UnRegisterStyleHook(TControlT::StaticClassInfo(), TStyleHookClass::Of<THookT>());
    }
    // Told of every RegisterStyleHook (ARegister) and UnRegisterStyleHook call as it starts, so the
    // order units bind and unbind their classes can be checked; null stops the reports.
    using TObserver = std::function<void(bool ARegister, rtl::TClass AControlClass, TStyleHookClass AHookClass)>;
    void SetObserver(TObserver AObserver) { FObserver = std::move(AObserver); }

    // The registration for the class or its nearest registered ancestor.
    TStyleHookClass FindStyleHookClass(rtl::TClass AControlClass) const;

    // The hook attached to the control, null when none.
    static TStyleHook* GetHook(const TControl* AControl);
    // Attaches, replaces or frees the control's hook to match the current style and registrations.
    void UpdateHook(TWinControl* AControl);
    // The window system's notifications: a control's window was made, or is about to go.
    void HandleCreated(TWinControl* AControl) override { UpdateHook(AControl); }
    void HandleDestroying(TWinControl* AControl) override;
    // UpdateHook for every control that has a window.
    void UpdateAllHooks();

private:
    struct TRegistration {
        rtl::TClass ControlClass;
        TStyleHookClass HookClass;
    };
    std::vector<TRegistration> FRegistrations;
    TObserver FObserver;
};

} // namespace vcl
